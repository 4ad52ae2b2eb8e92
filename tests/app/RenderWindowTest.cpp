// The game's window as the device renderer leaves it: on an X server of the
// test's own the game, left to its default renderer type, opens its window
// through the Direct3D 9 back end and clears it every frame to the main
// viewport's colour (opaque black); "Null" and the types that map to it still
// run on the null renderer, which never touches the window.
#include "support/VirtualDisplay.h"

#include <gtest/gtest.h>

#include <chrono>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

// Last: it brings the X11 headers, whose macros clash with much.
#include "GameWindow.h"

#if defined(TARVO_HAVE_X11)
namespace
{
using Tarvo::Test::Clock;
using Tarvo::Test::WaitForGameWindow;
using Tarvo::Test::GameFolder;
using Tarvo::Test::GameProcess;
using Tarvo::Test::IgnoreXError;
using Tarvo::Test::kBound;
constexpr int kWidth = 800;
constexpr int kHeight = 600;

// How many pixels of the drawable's rectangle differ from the colour (0xRRGGBB);
// -1 when the rectangle cannot be read.
long CountOtherThan(Display* display, Drawable drawable, int x, int y, int width, int height, unsigned long rgb)
{
    XImage* image = XGetImage(display, drawable, x, y, unsigned(width), unsigned(height), AllPlanes, ZPixmap);
    if (image == nullptr)
        return -1;
    long others = 0;
    for (int row = 0; row < image->height; ++row)
        for (int column = 0; column < image->width; ++column)
        {
            const unsigned long pixel = XGetPixel(image, column, row);
            const unsigned long value = (pixel & image->red_mask) | (pixel & image->green_mask) |
                                        (pixel & image->blue_mask);
            if (value != rgb)
                ++others;
        }
    XDestroyImage(image);
    return others;
}

const std::vector<std::string> kWindowed = {"-resolution", "800", "600", "-location", "hall"};
} // namespace

TEST(RenderWindow, TheDefaultRendererClearsTheGameWindowToTheViewportColourEveryFrame)
{
    Tarvo::Test::VirtualDisplay server;
    ASSERT_FALSE(server.Name().empty()) << "Xvfb did not start (scripts/install-deps installs it)";

    // The screen shows magenta wherever nobody draws: a window the game never
    // drew would show it too (its windows have no background of their own).
    Display* display = XOpenDisplay(server.Name().c_str());
    ASSERT_NE(display, nullptr);
    const XErrorHandler previous = XSetErrorHandler(&IgnoreXError);
    constexpr unsigned long kMagenta = 0xFF00FF;
    XSetWindowBackground(display, DefaultRootWindow(display), kMagenta);
    XClearWindow(display, DefaultRootWindow(display));
    XSync(display, False);
    const int screenWidth = DisplayWidth(display, DefaultScreen(display));
    const int screenHeight = DisplayHeight(display, DefaultScreen(display));
    ASSERT_EQ(CountOtherThan(display, DefaultRootWindow(display), 0, 0, screenWidth, screenHeight, kMagenta), 0);

    GameFolder folder;
    // A hall that draws nothing (the demo's hall has things in it); the
    // HUD's menu button (96 x 40 at 16:16 of the HUD's 1024 x 768, hud.kelmmap)
    // stands over it, scaled to the window (75 x 31.25 at 12.5:12.5), its
    // filtered edges two pixels wide at most; so do its hint button, charge
    // bar and compass (860:676 to 1008:760, in the window 671.9:528.1 to
    // 787.5:593.75), and the diary button above them (888:620 to 1008:668, in
    // the window 693.75:484.4 to 787.5:521.9), and the map button (72 x 72 at
    // 16:600, in the window 12.5:468.75 to 68.75:525).
    folder.WriteScene("hall.kelmmap",
                      "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<HIERARCHY>\n"
                      "  <OBJECT NAME=\"Hall\" CLASSNAME=\"CHierarchyRoot\" GUID=\"4096:2:0:0:0:0:0:0:0:1:0\"/>\n"
                      "</HIERARCHY>\n");
    GameProcess game(folder, kWindowed,
                     {"SDL_VIDEODRIVER=x11", "DISPLAY=" + server.Name(), "LIBGL_ALWAYS_SOFTWARE=1"});
    Window window = 0;
    ASSERT_NO_FATAL_FAILURE(WaitForGameWindow(game, display, window));

    // The window's contents raise no event, so the picture is read again (each
    // read is a round trip to the server) until it is the viewport's black or
    // the bound passes.
    long others = -1;
    const auto deadline = Clock::now() + kBound;
    do
        others = CountOtherThan(display, window, 0, 0, kWidth, kHeight, 0x000000) -
                 CountOtherThan(display, window, 10, 10, 80, 36, 0x000000) -
                 CountOtherThan(display, window, 670, 482, 120, 118, 0x000000) -
                 CountOtherThan(display, window, 10, 466, 62, 62, 0x000000);
    while (others != 0 && Clock::now() < deadline);
    EXPECT_EQ(others, 0) << "pixels of the window that are not the viewport's black\n" << game.LogText();

    const std::string log = game.LogText();
    EXPECT_NE(log.find("Direct3D 9 Info:"), std::string::npos) << log;
    EXPECT_NE(log.find("Device created !"), std::string::npos) << log;
    EXPECT_EQ(log.find("Null renderer initialized"), std::string::npos) << log;
    EXPECT_EQ(log.find("RenderSystem failed"), std::string::npos) << log;

    XSetErrorHandler(previous);
    XCloseDisplay(display);
}

// The null renderer is chosen by its own name and by the types that map to it,
// and it leaves the window alone.
TEST(RenderWindow, NullAndTheTypesThatMapToItRunOnTheNullRenderer)
{
    for (const char* type : {"Null", "OpenGL", "OpenGLSL"})
    {
        SCOPED_TRACE(type);
        std::vector<std::string> arguments = kWindowed;
        arguments.insert(arguments.end(), {"-renderer", type});
        GameFolder folder;
        GameProcess game(folder, arguments);
        ASSERT_TRUE(game.Started());
        ASSERT_TRUE(game.WaitForLog({"Null renderer initialized"})) << game.LogText() << game.Output();
        const std::string log = game.LogText();
        EXPECT_EQ(log.find("Direct3D 9 Info:"), std::string::npos) << log;
        EXPECT_EQ(log.find("RenderSystem failed"), std::string::npos) << log;
    }
}
#endif
