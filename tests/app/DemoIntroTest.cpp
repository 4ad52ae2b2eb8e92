// The demo's intro, frame by frame: the real game on an X server of the
// test's own, run with the fixed frame step 1/64 s and a frame limit, saves
// chosen frames as screenshots. First the opening pictures of the demo's
// game.json play over the whole screen; when they end, the intro's timer
// starts, and when it runs out it starts the title's scenario, which slides the
// "Title" label up into its place while its colour fades in. The intro's
// scene also shows a line of the dictionary through a text overlay, a line
// above its film saying what the film's number counts, and the version
// label docked at its bottom right corner.
// Each screenshot's title region is compared with a picture composed here from
// the sources: the background picture, the two lines and the title's glyphs
// as FreeType renders them from the demo's font, the title blended in at the
// label's position and alpha for that frame, as the intro's timer and keys
// give them.
#include "DemoPictures.h"

#include <algorithm>
#include <cmath>
#include <fstream>

#if defined(TARVO_HAVE_X11) && defined(TARVO_HAVE_LIBPNG)
namespace
{
using namespace Tarvo::Test::Demo;
using Tarvo::Test::DescribeStatus;
using Tarvo::Test::GameFolder;
using Tarvo::Test::GameProcess;

// The opening pictures as game.json gives them: each fades in over 16 frames
// of 1/64 s (0.25 s) from its background colour, is held for 48 (0.75 s)
// counted from the frame in which its fade-in ends, and fades out over 16:
// 79 frames. The next begins in the frame in which the one before ends, so
// the second fades in over frames 80..95 and the last ends in frame 158.
constexpr int kPictureFrames = 79;
constexpr int kFadeFrames = 16;
constexpr int kSplashFrames = 2 * kPictureFrames;
// The intro as intro.kelmmap gives it: the splash screen's end starts the
// timer (in frame 158, before the timer's own update of that frame), which
// runs out after 32 frames, in frame 189, and starts the scenario in that
// frame; from there the title moves from kFrom to its place (kTitleLeft,
// kTitleTop) and its alpha from 0 to 1, linearly over kSlideFrames frames.
constexpr int kTimerFrames = kSplashFrames + 31;
constexpr int kSlideFrames = 64;
constexpr int kFromLeft = kTitleLeft;
constexpr int kFromTop = 136;
// The label's height, and the region the title passes through.
constexpr int kLabelHeight = 60;
constexpr SRect kTitleRegion{0, kTitleTop, kWidth, kFromTop + kLabelHeight - kTitleTop};

// The title's glyphs, white at the alpha, over the picture with the label's
// top left corner at (left, top) (as DrawTitle places them at the label's place).
bool DrawTitleAt(SPicture& picture, const std::string& fontPath, float left, float top, float alpha)
{
    // The glyphs drawn at full coverage into a copy, then blended in by alpha.
    SPicture white;
    white.width = picture.width;
    white.height = picture.height;
    white.rgb.assign(picture.rgb.size(), 0);
    if (!DrawTitle(white, fontPath))
        return false;
    const int dx = int(std::lround(left)) - kTitleLeft;
    const int dy = int(std::lround(top)) - kTitleTop;
    for (int y = 0; y < picture.height; ++y)
        for (int x = 0; x < picture.width; ++x)
        {
            const int sx = x - dx;
            const int sy = y - dy;
            if (sx < 0 || sy < 0 || sx >= white.width || sy >= white.height)
                continue;
            // Drawn over black, the glyph's coverage is its brightness.
            const float coverage = float(white.At(sx, sy)[0]) / 255.0f * alpha;
            uint8_t* out = picture.At(x, y);
            for (int channel = 0; channel < 3; ++channel)
                out[channel] =
                    uint8_t(std::lround(255.0f * coverage + float(out[channel]) * (1.0f - coverage)));
        }
    return true;
}

// The intro at a frame: the background, and the title where the timer and
// the scenario put it.
SPicture ComposeFrame(const GameFolder& folder, int frame)
{
    const std::filesystem::path game = folder.Path() / "Game";
    SPicture picture = ComposeIntro(folder, false, "clear_up.png");
    if (picture.width == 0)
        return {};
    const int played = frame - kTimerFrames;
    if (played < 0)
        return picture; // not yet started: the title is not to be seen
    const float t = std::min(1.0f, float(played) / float(kSlideFrames));
    const float left = float(kFromLeft) + t * float(kTitleLeft - kFromLeft);
    const float top = float(kFromTop) + t * float(kTitleTop - kFromTop);
    if (!DrawTitleAt(picture, (game / "DejaVuSansMono.ttf").string(), left, top, t))
        return {};
    return picture;
}
// An opening picture at the alpha over its background colour, as the blending
// of the picture's quad over the background's gives it.
SPicture ComposeSplash(const GameFolder& folder, const std::string& name, const uint8_t (&background)[3],
                       float alpha)
{
    SPicture picture = ReadPng((folder.Path() / "Game" / name).string());
    if (picture.width != kWidth || picture.height != kHeight)
        return {};
    for (size_t i = 0; i < picture.rgb.size(); ++i)
        picture.rgb[i] =
            uint8_t(std::lround(float(picture.rgb[i]) * alpha + float(background[i % 3]) * (1.0f - alpha)));
    return picture;
}
} // namespace

// The opening pictures cover the screen, each fading in from its background
// colour and then held; after them the intro shows, still without its title.
TEST(DemoIntro, TheOpeningPicturesPlayBeforeTheIntro)
{
    Tarvo::Test::VirtualDisplay server;
    ASSERT_FALSE(server.Name().empty()) << "Xvfb did not start (scripts/install-deps installs it)";

    const int half = kFadeFrames / 2;
    // Half-way into the first picture's fade-in, in its hold, the same for the
    // second, and after both.
    const int frames[] = {half, 40, kPictureFrames + half, 120, kSplashFrames + 10};
    GameFolder folder(GameFolder::Setup::DemoWithPlayer);
    const std::filesystem::path pictures = folder.Path() / "pictures";
    std::filesystem::create_directories(pictures);
    std::string list;
    for (int frame : frames)
        list += (list.empty() ? "" : ";") + std::to_string(frame);
    folder.AddSettings("\t<OPTION NAME=\"Debug\">\n"
                       "\t\t<OPTION NAME=\"FixedFrameStep\">1/64</OPTION>\n"
                       "\t\t<OPTION NAME=\"FrameLimit\">" +
                       std::to_string(frames[std::size(frames) - 1] + 1) +
                       "</OPTION>\n"
                       "\t\t<OPTION NAME=\"ScreenshotFrames\">" +
                       list + "</OPTION>\n\t</OPTION>\n");

    GameProcess game(folder, {"-resolution", "1024", "768"},
                     {"SDL_VIDEODRIVER=x11", "DISPLAY=" + server.Name(), "LIBGL_ALWAYS_SOFTWARE=1",
                      "XDG_PICTURES_DIR=" + pictures.string()});
    ASSERT_TRUE(game.Started());
    const std::optional<int> status = game.WaitForExit();
    ASSERT_TRUE(status.has_value()) << "the game did not end at its frame limit\n" << game.LogText();
    EXPECT_TRUE(WIFEXITED(*status) && WEXITSTATUS(*status) == 0) << DescribeStatus(*status) << game.Output();
    EXPECT_NE(game.LogText().find("Found 2 splashscreens in game.json configuration file."),
              std::string::npos);

    const uint8_t black[3] = {0, 0, 0};
    const uint8_t white[3] = {255, 255, 255};
    const SPicture expected[] = {
        ComposeSplash(folder, "splash_studio.png", black, 0.5f),
        ComposeSplash(folder, "splash_studio.png", black, 1.0f),
        ComposeSplash(folder, "splash_notice.png", white, 0.5f),
        ComposeSplash(folder, "splash_notice.png", white, 1.0f),
        ComposeIntro(folder, false, "clear_up.png"),
    };
    for (size_t i = 0; i < std::size(frames); ++i)
    {
        SCOPED_TRACE(testing::Message() << "frame " << frames[i]);
        char name[48];
        std::snprintf(name, sizeof name, "Screenshot%03zu.bmp", i);
        std::string fault;
        const SPicture shot = ReadBmp(pictures / name, fault);
        ASSERT_EQ(shot.width, kWidth) << "no screenshot " << name << ": " << fault << "\n" << game.LogText();
        ASSERT_EQ(expected[i].width, kWidth);
        KeepPicture("splash_frame_" + std::to_string(frames[i]) + "_shot", shot);
        KeepPicture("splash_frame_" + std::to_string(frames[i]) + "_expected", expected[i]);
        // Half-way through a fade the picture's alpha is a byte of its vertex colour.
        const int tolerance = frames[i] % kPictureFrames == half ? kTolerance + 1 : kTolerance;
        // Over the pictures nothing of the intro shows, its movie neither.
        const SRect skipped = i + 1 == std::size(frames) ? kMovie : SRect{};
        EXPECT_LE(CountBeyond(shot, expected[i], tolerance, skipped), kAllowed);
        // The intro's text overlay and docked version label stay under the
        // pictures, and show once they are over.
        for (const SRect& region : {kNoteRegion, kVersionRegion})
            EXPECT_LE(DifferingIn(shot, expected[i], region, tolerance), long(region.width) * region.height / 200)
                << "the line at " << region.left << ":" << region.top << " differs";
    }
}

TEST(DemoIntro, TheTimerStartsTheTitlesSlideAndFadeFrameByFrame)
{
    Tarvo::Test::VirtualDisplay server;
    ASSERT_FALSE(server.Name().empty()) << "Xvfb did not start (scripts/install-deps installs it)";

    // Before the timer, half-way through the slide, and after it.
    const int frames[] = {kTimerFrames - 8, kTimerFrames + kSlideFrames / 2,
                          kTimerFrames + kSlideFrames + 20};
    GameFolder folder(GameFolder::Setup::DemoWithPlayer);
    const std::filesystem::path pictures = folder.Path() / "pictures";
    std::filesystem::create_directories(pictures);
    folder.AddSettings("\t<OPTION NAME=\"Debug\">\n"
                       "\t\t<OPTION NAME=\"FixedFrameStep\">1/64</OPTION>\n"
                       "\t\t<OPTION NAME=\"FrameLimit\">" +
                       std::to_string(frames[2] + 1) +
                       "</OPTION>\n"
                       "\t\t<OPTION NAME=\"ScreenshotFrames\">" +
                       std::to_string(frames[0]) + ";" + std::to_string(frames[1]) + ";" +
                       std::to_string(frames[2]) + "</OPTION>\n\t</OPTION>\n");

    GameProcess game(folder, {"-resolution", "1024", "768"},
                     {"SDL_VIDEODRIVER=x11", "DISPLAY=" + server.Name(), "LIBGL_ALWAYS_SOFTWARE=1",
                      "XDG_PICTURES_DIR=" + pictures.string()});
    ASSERT_TRUE(game.Started());
    const std::optional<int> status = game.WaitForExit();
    ASSERT_TRUE(status.has_value()) << "the game did not end at its frame limit\n" << game.LogText();
    EXPECT_TRUE(WIFEXITED(*status) && WEXITSTATUS(*status) == 0) << DescribeStatus(*status) << game.Output();

    const char* const names[] = {"Screenshot000.bmp", "Screenshot001.bmp", "Screenshot002.bmp"};
    // Pixels of the title region allowed beyond the tolerance (0.5%).
    const long allowed = long(kTitleRegion.width) * kTitleRegion.height / 200;
    for (size_t i = 0; i < std::size(frames); ++i)
    {
        SCOPED_TRACE(testing::Message() << "frame " << frames[i]);
        std::string fault;
        const SPicture shot = ReadBmp(pictures / names[i], fault);
        ASSERT_EQ(shot.width, kWidth) << "no screenshot " << names[i] << ": " << fault << "\n" << game.LogText();
        ASSERT_EQ(shot.height, kHeight);
        const SPicture expected = ComposeFrame(folder, frames[i]);
        ASSERT_EQ(expected.width, kWidth);
        KeepPicture("intro_frame_" + std::to_string(frames[i]) + "_shot", shot);
        KeepPicture("intro_frame_" + std::to_string(frames[i]) + "_expected", expected);
        EXPECT_LE(DifferingIn(shot, expected, kTitleRegion, 3), allowed) << "the title region differs";
        // The text overlays' lines (the note, and the film's, which says what
        // its number counts) and the docked version label, each on its own.
        for (const SRect& region : {kNoteRegion, kClipNoteRegion, kVersionRegion})
            EXPECT_LE(DifferingIn(shot, expected, region, 3), long(region.width) * region.height / 200)
                << "the line at " << region.left << ":" << region.top << " differs";
        // The rest of the screen is the intro's, the movie and the lamp aside.
        EXPECT_LE(CountBeyond(shot, expected, kTolerance, kMovie), kAllowed);
    }
}
#endif
