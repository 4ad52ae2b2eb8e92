// The intro's story, a two-step cutscene, in the real game on an X server of
// the test's own, frame by frame (fixed frame step 1/64 s, clicks and keys
// posted after chosen frames, screenshots of chosen frames). The story button
// starts it: the night picture fades in over one second and stays for
// another (the first step), then the words fade in over one second and stay
// for two more (the second). While it plays it covers the intro and shows its
// skip button; a click on it steps to the next scene at once, the skip button
// ends it, and so does the end of its last scene; then the intro is seen
// again as it was. The developer console's key opens the console over the
// intro: its dark panel over the upper part of the screen, the light strip of
// its input line and the prompt naming the intro's root.
// Every screenshot is compared with a picture composed here from the source
// pictures, the font and the rules of the intro's file (DemoPictures.h).
#include "DemoPictures.h"

#include <cmath>
#include <optional>

#if defined(TARVO_HAVE_X11) && defined(TARVO_HAVE_LIBPNG)
namespace
{
using namespace Tarvo::Test::Demo;
using Tarvo::Test::DescribeStatus;
using Tarvo::Test::GameFolder;
using Tarvo::Test::GameProcess;

// The story's pictures, as intro.kelmmap places them: the night picture over
// the whole screen, the skip button at the top right, the words (the "Title"
// font, white) at 40:96.
constexpr SRect kSkipButton{880, 24, 120, 48};
inline const char* const kWords = "The lamp guides the ships home.";
constexpr int kWordsLeft = 40;
constexpr int kWordsTop = 96;

// The intro is at rest from frame 255 (the title's slide is over). The
// click after frame 300 is handled in frame 301, where the story starts.
constexpr int kStoryClick = 300;
// Just over a second into the first step: the night picture fully shown, no
// words yet.
constexpr int kNightShot = kStoryClick + 68;
// The skip button, in the first step (a click on the story would only lead
// to the second).
constexpr int kSkipClick = kNightShot + 2;
constexpr int kAfterSkipShot = kSkipClick + 10;
// Once more: the first step again hides the words the skipped story left
// shown at its end.
constexpr int kAgainClick = kAfterSkipShot + 10;
constexpr int kAgainNightShot = kAgainClick + 68;
// A click on the story itself, long before the first step's end (two
// seconds in): the second step starts at once.
constexpr int kPageClick = kAgainNightShot + 2;
// Just over a second into the second step: the words fully shown (without
// the click they would not be there yet).
constexpr int kWordsShot = kPageClick + 70;
// The story ends by itself three seconds into the second step.
constexpr int kAfterEndShot = kPageClick + 192 + 40;

std::string ClickAt(int frame, const SRect& rect)
{
    return std::to_string(frame) + "@" + std::to_string(rect.left + rect.width / 2) + "," +
           std::to_string(rect.top + rect.height / 2);
}

// The black bars the intro's HUD shows while the story plays (intro.kelmmap:
// blackbar.png stretched over 1024 x 56 at the top and at the bottom).
constexpr int kBarHeight = 56;

// The story's picture: the night, the words when shown, the black bars, the
// skip button.
SPicture ComposeStory(const GameFolder& folder, bool words)
{
    const std::filesystem::path game = folder.Path() / "Game";
    SPicture picture = ReadPng((game / "story.png").string());
    if (picture.width != kWidth || picture.height != kHeight)
        return {};
    if (words && !DrawText(picture, (game / "DejaVuSansMono.ttf").string(), kWords, kTitleSize, kWordsLeft,
                           kWordsTop))
        return {};
    for (int y = 0; y < kHeight; ++y)
        if (y < kBarHeight || y >= kHeight - kBarHeight)
            for (int x = 0; x < kWidth; ++x)
            {
                uint8_t* const pixel = picture.At(x, y);
                pixel[0] = pixel[1] = pixel[2] = 0;
            }
    if (!Place(picture, (game / "skip_up.png").string(), kSkipButton.left, kSkipButton.top))
        return {};
    return picture;
}

// Runs the game on a fresh copy of the demo in a window of the test's X
// server to its frame limit; the screenshots in frame order.
std::vector<SPicture> RunAndShoot(GameFolder& folder, const std::vector<int>& frames,
                                  const std::vector<std::string>& extra, std::string& log)
{
    Tarvo::Test::VirtualDisplay server;
    EXPECT_FALSE(server.Name().empty()) << "Xvfb did not start (scripts/install-deps installs it)";
    const std::filesystem::path pictures = folder.Path() / "pictures";
    std::filesystem::create_directories(pictures);
    std::string shots;
    for (int frame : frames)
        shots += (shots.empty() ? "" : ";") + std::to_string(frame);
    std::vector<std::string> arguments = {"-resolution",  "1024",
                                          "768",          "-fixed_step",
                                          "1/64",         "-frame_limit",
                                          std::to_string(frames.back() + 1), "-screenshot_frames",
                                          shots};
    arguments.insert(arguments.end(), extra.begin(), extra.end());
    GameProcess game(folder, arguments,
                     {"SDL_VIDEODRIVER=x11", "DISPLAY=" + server.Name(), "LIBGL_ALWAYS_SOFTWARE=1",
                      "XDG_PICTURES_DIR=" + pictures.string()});
    EXPECT_TRUE(game.Started());
    // Hundreds of frames drawn in software and saved: several bounds.
    std::optional<int> status;
    for (int bound = 0; bound < 6 && !status; ++bound)
        status = game.WaitForExit();
    EXPECT_TRUE(status.has_value()) << "the game did not end at its frame limit\n" << game.LogText();
    if (status)
    {
        EXPECT_TRUE(WIFEXITED(*status) && WEXITSTATUS(*status) == 0) << DescribeStatus(*status) << game.Output();
    }
    log = game.LogText();
    std::vector<SPicture> shotsTaken;
    for (size_t i = 0; i < frames.size(); ++i)
    {
        char name[48];
        std::snprintf(name, sizeof name, "Screenshot%03zu.bmp", i % 1000);
        std::string fault;
        shotsTaken.push_back(ReadBmp(pictures / name, fault));
        EXPECT_EQ(fault, "") << name << " (frame " << frames[i] << ")";
    }
    return shotsTaken;
}
} // namespace

TEST(DemoCutscene, TheStoryButtonPlaysTheStoryAClickStepsAndTheSkipButtonEndsIt)
{
    GameFolder folder(GameFolder::Setup::DemoWithPlayer);
    const std::string clicks = ClickAt(kStoryClick, kStoryButton) + ";" + ClickAt(kSkipClick, kSkipButton) + ";" +
                               ClickAt(kAgainClick, kStoryButton) + ";" + std::to_string(kPageClick) + "@512,600";
    const std::vector<int> frames = {kNightShot, kAfterSkipShot, kAgainNightShot, kWordsShot, kAfterEndShot};
    std::string log;
    const std::vector<SPicture> shots = RunAndShoot(folder, frames, {"-click_frames", clicks}, log);
    ASSERT_EQ(shots.size(), frames.size());
    for (int frame : {kStoryClick, kSkipClick, kAgainClick, kPageClick})
        EXPECT_NE(log.find("after frame " + std::to_string(frame) + "."), std::string::npos)
            << "the click after frame " << frame << " was not posted\n"
            << log;

    const SPicture night = ComposeStory(folder, false);
    const SPicture words = ComposeStory(folder, true);
    const SPicture intro = ComposeIntro(folder, true, "clear_up.png");
    ASSERT_EQ(night.width, kWidth);
    ASSERT_EQ(words.width, kWidth);
    ASSERT_EQ(intro.width, kWidth);
    const struct
    {
        const char* name;
        const SPicture& expected;
        SRect skipped; // the intro's movie plays on
    } expected[] = {
        {"night", night, {}}, {"after_skip", intro, kMovie}, {"again_night", night, {}},
        {"words", words, {}}, {"after_end", intro, kMovie},
    };
    for (size_t i = 0; i < frames.size(); ++i)
    {
        SCOPED_TRACE(testing::Message() << expected[i].name << " (frame " << frames[i] << ")");
        KeepPicture(std::string("story_") + expected[i].name + "_shot", shots[i]);
        KeepPicture(std::string("story_") + expected[i].name + "_expected", expected[i].expected);
        ASSERT_EQ(shots[i].width, kWidth) << log;
        const long beyond = CountBeyond(shots[i], expected[i].expected, kTolerance, expected[i].skipped);
        EXPECT_GE(beyond, 0);
        EXPECT_LE(beyond, kAllowed) << "pixels beyond the tolerance";
    }
    // The words are the second step's alone: the first step of the second
    // story hides what the first story left shown.
    EXPECT_GT(DifferingIn(words, night, {kWordsLeft, kWordsTop, 600, 50}, kTolerance), 1000)
        << "the words must show in the composed picture";
}

TEST(DemoCutscene, TheConsoleKeyOpensTheConsoleOverTheIntro)
{
    GameFolder folder(GameFolder::Setup::DemoWithPlayer);
    folder.AddDeveloperSwitch();
    constexpr int kKeyFrame = 300;
    constexpr int kShot = kKeyFrame + 10;
    std::string log;
    const std::vector<SPicture> shots =
        RunAndShoot(folder, {kShot}, {"-key_frames", std::to_string(kKeyFrame) + "@`"}, log);
    ASSERT_EQ(shots.size(), 1u);
    ASSERT_EQ(shots[0].width, kWidth) << log;
    EXPECT_NE(log.find("Developer run: the key ` after frame 300."), std::string::npos) << log;

    // The console's panel: its black texture at half alpha over the top 384
    // rows; its input strip: white at a fifth over the rows from 370.
    constexpr int kPanelHeight = 384;
    constexpr int kInputTop = 370;
    constexpr int kInputHeight = 14;
    SPicture expected = ComposeIntro(folder, true, "clear_up.png");
    ASSERT_EQ(expected.width, kWidth);
    for (int y = 0; y < kPanelHeight; ++y)
        for (int x = 0; x < kWidth; ++x)
            for (int channel = 0; channel < 3; ++channel)
            {
                uint8_t& value = expected.At(x, y)[channel];
                double shown = double(value) * 0.5;
                if (y >= kInputTop && y < kInputTop + kInputHeight)
                    shown = shown * 0.8 + 255.0 * 0.2;
                value = uint8_t(std::lround(shown));
            }
    // The prompt: the intro's root and " > " (the "Small" font, white, at the
    // strip's left end).
    ASSERT_TRUE(DrawText(expected, (folder.Path() / "Game" / "DejaVuSansMono.ttf").string(), "intro > ", kSmallSize,
                         0, kInputTop));
    KeepPicture("console_shot", shots[0]);
    KeepPicture("console_expected", expected);
    // The whole screen but the playing movie, the prompt's glyphs with a
    // little more tolerance for their edges.
    const SRect prompt{0, kInputTop, 120, kInputHeight + 6};
    EXPECT_LE(CountBeyond(shots[0], expected, kTolerance + 1, kMovie) -
                  DifferingIn(shots[0], expected, prompt, kTolerance + 1),
              kAllowed);
    EXPECT_LE(DifferingIn(shots[0], expected, prompt, 8), prompt.width * prompt.height / 100)
        << "the prompt is not \"intro > \"";
    // Without the console the top of the intro would be bright.
    const SPicture intro = ComposeIntro(folder, true, "clear_up.png");
    EXPECT_GT(DifferingIn(shots[0], intro, {0, 0, kWidth, kPanelHeight}, 8), kWidth * kPanelHeight / 2);
}
#endif

// The new game's story in the real game (headless, null renderer, fixed 1/64
// s frames, each click a press and a release some frames apart, as a
// player's): New game (menu.kelmmap, 392:224, 240 x 48) after frame 30 starts
// it; each click on the story steps one scene (the night two seconds, the
// words three, the second line three), so the game starts at the gate only
// after a click in the last scene, or at its end. Told by the log's switch to
// the gate and the second line in the scene the game ends in.
TEST(DemoCutscene, EachClickStepsTheNewGamesStoryOneScene)
{
    struct SCase
    {
        const char* what;
        std::string presses;
        int frameLimit;
        bool atTheGate;
        bool secondLineShown;
    };
    const std::string newGame = "30@512,248@34";
    const SCase cases[] = {
        {"a click in the words", newGame + ";200@512,500@204", 260, false, true},
        {"a click in the night, one in the words", newGame + ";60@512,500@64;100@512,500@104", 160, false, true},
        {"a click in each scene", newGame + ";60@512,500@64;100@512,500@104;140@512,500@144", 200, true, false},
        {"no click, before the last scene", newGame, 300, false, false},
    };
    for (const SCase& c : cases)
    {
        SCOPED_TRACE(c.what);
        Tarvo::Test::GameFolder folder(Tarvo::Test::GameFolder::Setup::DemoWithPlayer);
        const std::filesystem::path dump = folder.Path() / "dump.xml";
        folder.AddSettings("\t<OPTION NAME=\"Debug\">\n\t\t<OPTION NAME=\"DumpSceneAtExit\">" + dump.string() +
                           "</OPTION>\n\t</OPTION>\n");
        Tarvo::Test::GameProcess game(folder, {"-resolution", "1024", "768", "-renderer", "Null", "-fixed_step", "1/64",
                                               "-frame_limit", std::to_string(c.frameLimit), "-location", "menu",
                                               "-drag_frames", c.presses});
        ASSERT_TRUE(game.Started());
        const std::optional<int> status = game.WaitForExit();
        ASSERT_TRUE(status.has_value()) << "the game did not end at its frame limit\n" << game.LogText();
        const std::string log = game.LogText();
        EXPECT_EQ(log.find("Switch to Standard.Gate") != std::string::npos, c.atTheGate) << log;
        if (c.atTheGate)
            continue;
        // The second line: shown while it has a colour of its own whose
        // alpha is above 0.
        const std::string text = Tarvo::Test::ReadFile(dump);
        const size_t line = text.find("NAME=\"Story Line 2\"");
        ASSERT_NE(line, std::string::npos) << log;
        const std::string object = text.substr(line, text.find("</OBJECT>", line) - line);
        const std::string colour = "<PROPERTY NAME=\"Color\">1:1:1:";
        const size_t at = object.find(colour);
        const bool shown = at == std::string::npos || std::stof(object.substr(at + colour.size())) > 0.0f;
        EXPECT_EQ(shown, c.secondLineShown) << object;
    }
}
