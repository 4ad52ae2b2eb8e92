// The hall's sparkles in the game's window, on an X server of the test's own:
// the game starts in a hall of the test's own that holds only the demo's walls
// (one flat colour, hall.png) and the demo's sparkles (the demo's hall has
// other moving things in it);
// the particle effect "Sparkles" (sparkles.tarvoeffect, written by
// demo/tools/make_sparkles.py) emits from a filled rectangle of 240 x 140
// units around (512, 300). Every pixel that differs from the walls must lie
// inside that rectangle grown by what a particle can drift (4 units a second
// for at most 1.2 s) and half its largest size (14 units); the sparkles must
// show, spread over the rectangle, and change from frame to frame. The run
// uses the engine's random sequence as it starts (seed 1).
#include "DemoPictures.h"

#if defined(TARVO_HAVE_X11) && defined(TARVO_HAVE_LIBPNG)
namespace
{
using namespace Tarvo::Test::Demo;
using Tarvo::Test::GameFolder;
using Tarvo::Test::GameProcess;
using Tarvo::Test::IgnoreXError;
using Tarvo::Test::WaitForGameWindow;

constexpr int kCentreX = 512;
constexpr int kCentreY = 300;
constexpr int kFieldWidth = 240;
constexpr int kFieldHeight = 140;
constexpr int kMargin = 13; // 4 x 1.2 + 7, rounded up, and one pixel of filtering
constexpr SRect kArea{kCentreX - kFieldWidth / 2 - kMargin, kCentreY - kFieldHeight / 2 - kMargin,
                      kFieldWidth + 2 * kMargin, kFieldHeight + 2 * kMargin};

constexpr const char* kWallsAndSparkles = R"(<?xml version="1.0" encoding="utf-8"?>
<HIERARCHY>
  <OBJECT NAME="Hall" CLASSNAME="CHierarchyRoot" GUID="4096:2:0:0:0:0:0:0:0:1:0">
    <OBJECT NAME="Screen" CLASSNAME="CBaseScene2D" GUID="4096:2:0:0:0:0:0:0:0:4:0">
      <OBJECT NAME="Walls" CLASSNAME="CPanel" GUID="4096:2:0:0:0:0:0:0:0:5:0">
        <SCHEMA>
          <PROPERTY NAME="Texture Name">hall.png</PROPERTY>
          <PROPERTY NAME="Width">1024</PROPERTY>
          <PROPERTY NAME="Height">768</PROPERTY>
        </SCHEMA>
      </OBJECT>
      <OBJECT NAME="Sparkles" CLASSNAME="CParticleEffect2D" GUID="4096:2:0:0:0:0:0:0:0:6:0">
        <SCHEMA>
          <PROPERTY NAME="Transformation.Position">512:300</PROPERTY>
          <PROPERTY NAME="Effect File">sparkles.tarvoeffect</PROPERTY>
          <PROPERTY NAME="Autostart">1</PROPERTY>
          <PROPERTY NAME="Looped">1</PROPERTY>
        </SCHEMA>
      </OBJECT>
    </OBJECT>
  </OBJECT>
</HIERARCHY>
)";

struct SSparkleCount
{
    long inside = 0;
    long outside = 0;
    int left = kWidth, right = -1, top = kHeight, bottom = -1;
};

SSparkleCount CountSparkles(const SPicture& picture, const SPicture& walls)
{
    SSparkleCount count;
    if (picture.width != walls.width || picture.height != walls.height)
    {
        count.outside = -1;
        return count;
    }
    for (int y = 0; y < picture.height; ++y)
        for (int x = 0; x < picture.width; ++x)
        {
            bool differs = false;
            for (int channel = 0; channel < 3; ++channel)
                differs = differs || std::abs(int(picture.At(x, y)[channel]) - int(walls.At(x, y)[channel])) > 8;
            // The HUD's menu button, hint button, compass, diary button and map button stand over every
            // location.
            if (!differs || kMenuButton.Holds(x, y) || kHintButton.Holds(x, y) || kHintCharge.Holds(x, y) ||
                kHintCompass.Holds(x, y) || kDiaryButton.Holds(x, y) || kMapButton.Holds(x, y))
                continue;
            if (!kArea.Holds(x, y))
            {
                ++count.outside;
                continue;
            }
            ++count.inside;
            count.left = std::min(count.left, x);
            count.right = std::max(count.right, x);
            count.top = std::min(count.top, y);
            count.bottom = std::max(count.bottom, y);
        }
    return count;
}
} // namespace

TEST(DemoSparkles, TheHallSparklesOnlyInsideTheEmittersArea)
{
    Tarvo::Test::VirtualDisplay server;
    ASSERT_FALSE(server.Name().empty()) << "Xvfb did not start (scripts/install-deps installs it)";
    Display* display = XOpenDisplay(server.Name().c_str());
    ASSERT_NE(display, nullptr);
    const XErrorHandler previous = XSetErrorHandler(&IgnoreXError);

    GameFolder folder;
    folder.WriteScene("hall.kelmmap", kWallsAndSparkles);
    const SPicture walls = ReadPng((folder.Path() / "Game" / "hall.png").string());
    ASSERT_EQ(walls.width, kWidth);
    ASSERT_EQ(walls.height, kHeight);

    {
        GameProcess game(folder, {"-resolution", "1024", "768", "-location", "hall"},
                         {"SDL_VIDEODRIVER=x11", "DISPLAY=" + server.Name(), "LIBGL_ALWAYS_SOFTWARE=1"});
        Window window = 0;
        ASSERT_NO_FATAL_FAILURE(WaitForGameWindow(game, display, window));

        // The walls come up and sparkles appear on them.
        SSparkleCount first;
        SPicture shown = GrabUntil(display, window,
                                   [&](const SPicture& picture)
                                   {
                                       first = CountSparkles(picture, walls);
                                       return first.outside >= 0 && first.outside <= 16 && first.inside >= 200;
                                   });
        KeepPicture("hall_sparkles", shown);
        ASSERT_GE(first.inside, 200) << "no sparkles in the hall\n" << game.LogText();

        // Over the next twelve shown pictures (each grab waits, within the
        // bound, for the window to show a picture other than the last one, so
        // a fast machine that grabs twice between frames does not count a
        // still scene): nothing outside the area, sparkles spread over it, and
        // moving.
        std::vector<uint8_t> previousPixels = shown.rgb;
        int changed = 0;
        int left = kWidth, right = -1, top = kHeight, bottom = -1;
        for (int frame = 0; frame < 12; ++frame)
        {
            const SPicture picture =
                GrabUntil(display, window, [&](const SPicture& grabbed) { return grabbed.rgb != previousPixels; });
            const SSparkleCount count = CountSparkles(picture, walls);
            EXPECT_EQ(count.outside, 0) << "frame " << frame;
            if (count.outside != 0)
                KeepPicture("hall_sparkles_outside_" + std::to_string(frame), picture);
            EXPECT_GT(count.inside, 0) << "frame " << frame;
            left = std::min(left, count.left);
            right = std::max(right, count.right);
            top = std::min(top, count.top);
            bottom = std::max(bottom, count.bottom);
            if (picture.rgb != previousPixels)
                ++changed;
            previousPixels = picture.rgb;
        }
        EXPECT_EQ(changed, 12) << "the sparkles stood still";
        // Spread: across most of the rectangle, not one spot.
        EXPECT_GE(right - left, kFieldWidth * 3 / 4);
        EXPECT_GE(bottom - top, kFieldHeight * 3 / 4);
        Tarvo::Test::ExpectCleanExitOnInterrupt(game);
    }
    XSetErrorHandler(previous);
    XCloseDisplay(display);
}
#endif
