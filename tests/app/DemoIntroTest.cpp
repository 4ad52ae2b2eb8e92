// The demo's intro, frame by frame: the real game on an X server of the
// test's own, run with the fixed frame step 1/64 s and a frame limit, saves
// chosen frames as screenshots. The intro's timer starts the title's scenario,
// which slides the "Title" label up into its place while its colour fades in.
// Each screenshot's title region is compared with a picture composed here from
// the sources: the background picture and the title's glyphs as FreeType
// renders them from the demo's font, blended in at the label's position and
// alpha for that frame, as the intro's timer and keys give them.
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

// The intro as intro.kelmmap gives it: the timer runs out after kTimerFrames
// frames of 1/64 s and starts the scenario in that frame; from there the
// title moves from kFrom to its place (kTitleLeft, kTitleTop) and its alpha
// from 0 to 1, linearly over kSlideFrames frames.
constexpr int kTimerFrames = 32;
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
} // namespace

TEST(DemoIntro, TheTimerStartsTheTitlesSlideAndFadeFrameByFrame)
{
    Tarvo::Test::VirtualDisplay server;
    ASSERT_FALSE(server.Name().empty()) << "Xvfb did not start (scripts/install-deps installs it)";

    // Before the timer, half-way through the slide, and after it.
    const int frames[] = {kTimerFrames - 8, kTimerFrames + kSlideFrames / 2,
                          kTimerFrames + kSlideFrames + 20};
    GameFolder folder;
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
        // The rest of the screen is the intro's, the movie and the lamp aside.
        EXPECT_LE(CountBeyond(shot, expected, kTolerance, kMovie), kAllowed);
    }
}
#endif
