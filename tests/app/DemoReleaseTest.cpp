// The demo's release road: the game writes the resource lists of its project
// ("-write_used_lists"), the scene compiler writes the scenes' compiled
// twins, the package tool packs the main folder (the scenes in their twins)
// and the language folder by those lists, the loose data goes, and the game
// then runs from the two packages alone in a window of an X server of the
// test's own.
// The intro must show its background, title and button (composed from the
// source files as in the other picture tests), its animated lamp (red and blue
// frames in turn) and its playing clip, with every file found; the intro's
// music (the theme, from the package) is heard, while a start-up sound named
// in the settings plays nothing.
#include "DemoPictures.h"

#if defined(TARVO_HAVE_X11) && defined(TARVO_HAVE_LIBPNG) && defined(TARVO_PACKAGE_TOOL) && defined(TARVO_SCENE_COMPILER)
#include <cstdlib>
#include <fstream>
#include <regex>
#include <set>
#include <sstream>

namespace
{
using namespace Tarvo::Test::Demo;
using Tarvo::Test::DescribeStatus;
using Tarvo::Test::ExpectCleanExitOnInterrupt;
using Tarvo::Test::FindWindowNamed;
using Tarvo::Test::GameFolder;
using Tarvo::Test::GameProcess;
using Tarvo::Test::IgnoreXError;
using Tarvo::Test::ReadFile;
namespace fs = std::filesystem;

// The intro's animated lamp, as intro.kelmmap places it, and its two frames'
// colours as beacon.png holds them.
constexpr SRect kLamp{184, 680, 24, 24};
constexpr uint8_t kRed[3] = {220, 40, 40};
constexpr uint8_t kBlue[3] = {40, 40, 220};

// The names a resource list holds (the "name" of every element).
std::set<std::string> ListedNames(const fs::path& list)
{
    std::set<std::string> names;
    const std::string text = ReadFile(list);
    static const std::regex name(R"(name="([^"]*)\")");
    for (auto it = std::sregex_iterator(text.begin(), text.end(), name); it != std::sregex_iterator(); ++it)
        names.insert((*it)[1].str());
    return names;
}

// The entry names of a package, through the tool's listing.
std::set<std::string> PackedNames(const fs::path& folder, const std::string& package)
{
    const fs::path out = folder / ("listing_" + package + ".txt");
    const std::string command = "cd '" + folder.string() + "' && '" + TARVO_PACKAGE_TOOL + "' --list " +
                                package + " > '" + out.string() + "' 2>&1";
    std::set<std::string> names;
    if (std::system(command.c_str()) != 0)
        return names;
    std::istringstream lines(ReadFile(out));
    for (std::string line; std::getline(lines, line);)
    {
        const size_t last = line.rfind(' ');
        if (last != std::string::npos)
            names.insert(line.substr(last + 1));
    }
    return names;
}

// Pixels of the rectangle within the tolerance of the colour.
long PixelsOfColour(const SPicture& picture, const SRect& rect, const uint8_t (&colour)[3], int tolerance)
{
    long count = 0;
    for (int y = rect.top; y < rect.top + rect.height; ++y)
        for (int x = rect.left; x < rect.left + rect.width; ++x)
        {
            bool close = true;
            for (int channel = 0; channel < 3; ++channel)
                close = close && std::abs(int(picture.At(x, y)[channel]) - int(colour[channel])) <= tolerance;
            count += close ? 1 : 0;
        }
    return count;
}

// The expected picture with the lamp's rectangle taken from the actual one
// (the lamp is checked on its own: its frame depends on the moment).
long BeyondOutsideLampAndMovie(const SPicture& actual, SPicture expected)
{
    if (actual.width != expected.width || actual.height != expected.height)
        return -1;
    for (int y = kLamp.top; y < kLamp.top + kLamp.height; ++y)
        for (int x = kLamp.left; x < kLamp.left + kLamp.width; ++x)
            for (int channel = 0; channel < 3; ++channel)
                expected.At(x, y)[channel] = actual.At(x, y)[channel];
    return CountBeyond(actual, expected, kTolerance, kMovie);
}

bool RunTool(const fs::path& folder, const std::string& arguments, std::string& output)
{
    const fs::path out = folder / "package_tool.txt";
    const std::string command = "cd '" + folder.string() + "' && '" + TARVO_PACKAGE_TOOL + "' " + arguments +
                                " > '" + out.string() + "' 2>&1";
    const int status = std::system(command.c_str());
    output = ReadFile(out);
    return status == 0;
}
} // namespace

TEST(DemoRelease, TheGameRunsFromThePackagesBuiltByItsUsedResourceLists)
{
    GameFolder folder(GameFolder::Setup::DemoWithPlayer);
    const fs::path root = folder.Path();
    // A picture no scene uses: the lists must keep it out of the package.
    fs::copy_file(root / "Game" / "clear_up.png", root / "Game" / "unused_sketch.png");

    // 1. The game writes the lists of its project and ends.
    {
        GameProcess lists(folder, {"-write_used_lists", "-renderer", "Null"});
        ASSERT_TRUE(lists.Started());
        const std::optional<int> status = lists.WaitForExit();
        ASSERT_TRUE(status.has_value()) << "the game did not end\n" << lists.LogText();
        ASSERT_TRUE(WIFEXITED(*status) && WEXITSTATUS(*status) == 0) << DescribeStatus(*status) << "\n"
                                                                     << lists.LogText() << lists.Output();
        EXPECT_NE(lists.LogText().find("Used resource lists written"), std::string::npos) << lists.LogText();
    }
    // The reports for the authors beside them: the textures', the
    // hidden-object items with their pictures, the missing texts, the sounds
    // and music, the texts in use.
    const fs::path dumps = root / "dumps";
    for (const char* report :
         {"texturesDump.html", "hoItems.html", "missingTexts.html", "usedSoundsAndMusic.html", "usedTexts.xml"})
        EXPECT_TRUE(fs::is_regular_file(dumps / report)) << report << " was not written";
    EXPECT_NE(ReadFile(dumps / "hoItems.html").find("images/_mj_fan.png"), std::string::npos)
        << ReadFile(dumps / "hoItems.html");
    EXPECT_TRUE(fs::is_regular_file(dumps / "images" / "_mj_fan.png"));
    // Pictures and movies in use (the clip through its description), the
    // cursor's picture and the splash pictures of game.json; not the unused
    // picture, not the frames' descriptor.
    const std::set<std::string> textures = ListedNames(root / "usedtextures.dump");
    for (const char* name : {"intro.png", "beacon.png", "clear_up.png", "clear_over.png", "clear_down.png",
                             "clip.tarvomovie", "arrow.png", "splash_studio.png", "splash_notice.png",
                             "story.png", "story_up.png", "story_over.png", "story_down.png", "skip_up.png",
                             "skip_over.png", "skip_down.png"})
        EXPECT_EQ(textures.count(name), 1u) << name << " is not in the used-texture list";
    EXPECT_EQ(textures.count("unused_sketch.png"), 0u);
    EXPECT_EQ(textures.count("beacon.kelmimage"), 0u);
    // No sound script plays at start-up, so none is listed for it; the
    // theme is listed as the song of the locations' playlist.
    const std::set<std::string> sounds = ListedNames(root / "usedsounds.dump");
    EXPECT_EQ(sounds.count("intro.snd"), 0u) << "intro.snd is in the used-sound list";
    // The doors' switch sound (a plain text field) with what it plays, and the
    // theme as the song of the locations' playlist.
    for (const char* name : {"knock.snd", "door.wav", "theme.ogg"})
        EXPECT_EQ(sounds.count(name), 1u) << name << " is not in the used-sound list";

    // The expected picture, composed from the sources before they go.
    const SPicture expected = ComposeIntro(folder, true, "clear_up.png");
    ASSERT_EQ(expected.width, kWidth);
    const SPicture background = ReadPng((root / "Game" / "intro.png").string());
    ASSERT_EQ(background.width, kWidth);

    // 2. The scenes' compiled twins, then the main and the language package
    // by the lists: a scene is packed in its twin, the XML stays out.
    const std::string compile =
        std::string("'") + TARVO_SCENE_COMPILER + "' --quiet '" + (root / "Game").string() + "'";
    ASSERT_EQ(std::system(compile.c_str()), 0) << compile;
    std::string output;
    ASSERT_TRUE(RunTool(root,
                        "--quiet --device windows --used-list usedtextures.dump --used-list usedsounds.dump "
                        "Game Game_en",
                        output))
        << output;
    const std::set<std::string> main = PackedNames(root, "Game.kls");
    for (const char* name : {"intro.png", "beacon.png", "beacon.kelmimage", "clip.tarvomovie", "clip.webm",
                             "intro.kelmbin", "hud.kelmbin", "demo.kelmproject",
                             "kelm.kelmfont", "DejaVuSansMono.ttf", "splash_studio.png", "splash_notice.png"})
        EXPECT_EQ(main.count(name), 1u) << name << " is not in Game.kls";
    EXPECT_EQ(main.count("unused_sketch.png"), 0u);
    EXPECT_EQ(main.count("intro.snd"), 0u);
    EXPECT_EQ(main.count("intro.kelmmap"), 0u);
    EXPECT_EQ(PackedNames(root, "Game_en.kls"), (std::set<std::string>{"text.xml"}));

    // 3. The loose data goes; the game may read packages only.
    fs::remove_all(root / "Game");
    fs::remove_all(root / "Game_en");
    for (const char* list : {"usedtextures.dump", "usedsounds.dump"})
        fs::remove(root / list);
    std::ofstream(root / "tarvo_game.kelm", std::ios::binary | std::ios::trunc)
        << "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<Config>\n"
           "\t<OPTION NAME=\"FileSystem\"><OPTION NAME=\"RootPaths\">Game</OPTION>"
           "<OPTION NAME=\"OnlyPacks\">1</OPTION></OPTION>\n"
           "\t<OPTION NAME=\"STARTUP_PROJECT\">demo.kelmproject</OPTION>\n"
           "\t<OPTION NAME=\"STARTUP_SOUND\">intro.snd</OPTION>\n</Config>\n";

    // 4. The game from the packages, in a window.
    Tarvo::Test::VirtualDisplay server;
    ASSERT_FALSE(server.Name().empty()) << "Xvfb did not start (scripts/install-deps installs it)";
    Display* display = XOpenDisplay(server.Name().c_str());
    ASSERT_NE(display, nullptr);
    const XErrorHandler previous = XSetErrorHandler(&IgnoreXError);

    // SDL's disk driver writes what the audio device mixes into a file.
    const fs::path audio = root / "audio.raw";
    GameProcess game(folder, {"-resolution", "1024", "768"},
                     {"SDL_VIDEODRIVER=x11", "DISPLAY=" + server.Name(), "LIBGL_ALWAYS_SOFTWARE=1",
                      "SDL_AUDIODRIVER=disk",
                      "SDL_DISKAUDIOFILE=" + audio.string()});
    ASSERT_TRUE(game.Started());
    ASSERT_TRUE(game.WaitForLog({"Main package loaded: Game.kls", "Game_en.kls", "Force loading from bin: intro.kelmbin",
                                 "Application got focus."}))
        << game.LogText() << game.Output();
    const std::optional<Window> window = FindWindowNamed(display, "Demo");
    ASSERT_TRUE(window.has_value()) << game.LogText();

    // Background, title and button.
    long beyond = -1;
    const SPicture actual = GrabUntil(display, *window,
                                      [&](const SPicture& picture)
                                      {
                                          beyond = BeyondOutsideLampAndMovie(picture, expected);
                                          return beyond >= 0 && beyond <= kAllowed;
                                      });
    KeepPicture("release_actual", actual);
    KeepPicture("release_expected", expected);
    EXPECT_GE(beyond, 0);
    EXPECT_LE(beyond, kAllowed) << "pixels beyond the tolerance\n" << game.LogText();

    // The lamp shows its red frame and later its blue one.
    const long most = long(kLamp.width) * kLamp.height / 2;
    for (const auto* colour : {&kRed, &kBlue})
    {
        const SPicture frame = GrabUntil(display, *window,
                                         [&](const SPicture& picture) {
                                             return picture.width == kWidth &&
                                                    PixelsOfColour(picture, kLamp, *colour, 24) > most;
                                         });
        ASSERT_EQ(frame.width, kWidth);
        KeepPicture(std::string("release_lamp_") + std::to_string(int((*colour)[0])), frame);
        EXPECT_GT(PixelsOfColour(frame, kLamp, *colour, 24), most)
            << "the lamp never showed the frame of colour " << int((*colour)[0]) << "," << int((*colour)[2])
            << "\n"
            << game.LogText();
    }

    // The clip covers its rectangle and moves.
    const long movieMost = long(kMovie.width) * kMovie.height / 2;
    const SPicture first = GrabUntil(display, *window,
                                     [&](const SPicture& picture) {
                                         return picture.width == kWidth &&
                                                DifferingIn(picture, background, kMovie, 8) > movieMost;
                                     });
    ASSERT_EQ(first.width, kWidth);
    EXPECT_GT(DifferingIn(first, background, kMovie, 8), movieMost) << "the clip never showed\n"
                                                                    << game.LogText();
    const SPicture later =
        GrabUntil(display, *window,
                  [&](const SPicture& picture)
                  { return picture.width == kWidth && DifferingIn(picture, first, kMovie, 8) > movieMost; });
    ASSERT_EQ(later.width, kWidth);
    EXPECT_GT(DifferingIn(later, first, kMovie, 8), movieMost) << "the clip did not move\n" << game.LogText();

    ASSERT_NO_FATAL_FAILURE(ExpectCleanExitOnInterrupt(game));

    // The settings name a start-up sound, which the engine does not play
    // (the splash pictures come silent); the intro plays the theme: the last
    // half of the output holds the song (silent before the intro had music).
    const std::string mixed = ReadFile(audio);
    ASSERT_GT(mixed.size(), 4u * 22050u) << "the audio device wrote too little";
    long loud = 0;
    long samples = 0;
    for (size_t i = mixed.size() / 2 & ~size_t(1); i + 1 < mixed.size(); i += 2, ++samples)
    {
        const int sample =
            int16_t(uint16_t(uint8_t(mixed[i])) | uint16_t(uint16_t(uint8_t(mixed[i + 1])) << 8));
        loud += std::abs(sample) > 256 ? 1 : 0;
    }
    EXPECT_GT(loud, samples / 50) << "the last half of the audio output (" << mixed.size() << " bytes) holds "
                                  << loud << " loud samples of " << samples;
    EXPECT_NE(game.LogText().find("Song Play ... OK vol"), std::string::npos) << game.LogText();
    // (A player's profile files that were never written are looked for too:
    // those lines are not about the release's files.)
    std::string log;
    {
        std::istringstream lines(game.LogText());
        for (std::string line; std::getline(lines, line);)
            if (line.find("CProfile::LoadProfile") == std::string::npos)
                log += line + "\n";
    }
    for (const char* unexpected : {"Can't load audio file", "does not exist", "not found", "Failed to load"})
        EXPECT_EQ(log.find(unexpected), std::string::npos) << unexpected << "\n" << log;
    // No error at all: remaking the device window and the memory surface a
    // kept frame is read through are routine.
    static const std::regex errorLine(R"(\]:E:[0-9]+: [^\n]*)");
    for (auto it = std::sregex_iterator(log.begin(), log.end(), errorLine); it != std::sregex_iterator();
         ++it)
        ADD_FAILURE() << it->str();

    XSetErrorHandler(previous);
    XCloseDisplay(display);
}
#endif
