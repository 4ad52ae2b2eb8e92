// The demo's start-up scene in the game's window: on an X server of the test's
// own the game draws the intro's background picture, its title line and its
// button through the Direct3D 9 back end. The expected picture is composed
// here from the picture files (read with libpng) and the title's glyphs as
// FreeType renders them from the demo's font, white over the background at the
// label's place, and compared with the window's pixels outside the playing
// movie's rectangle.
#include "DemoPictures.h"

#if defined(TARVO_HAVE_X11) && defined(TARVO_HAVE_LIBPNG)
namespace
{
using namespace Tarvo::Test::Demo;
using Tarvo::Test::WaitForGameWindow;
using Tarvo::Test::GameFolder;
using Tarvo::Test::GameProcess;
using Tarvo::Test::IgnoreXError;
} // namespace

TEST(DemoPicture, TheIntroShowsItsBackgroundAndTitleInTheWindow)
{
    Tarvo::Test::VirtualDisplay server;
    ASSERT_FALSE(server.Name().empty()) << "Xvfb did not start (scripts/install-deps installs it)";
    Display* display = XOpenDisplay(server.Name().c_str());
    ASSERT_NE(display, nullptr);
    const XErrorHandler previous = XSetErrorHandler(&IgnoreXError);

    GameFolder folder(GameFolder::Setup::DemoWithPlayer);
    const SPicture expected = ComposeIntro(folder, true, "clear_up.png");
    ASSERT_EQ(expected.width, kWidth);

    GameProcess game(folder, {"-resolution", "1024", "768"},
                     {"SDL_VIDEODRIVER=x11", "DISPLAY=" + server.Name(), "LIBGL_ALWAYS_SOFTWARE=1"});
    Window window = 0;
    ASSERT_NO_FATAL_FAILURE(WaitForGameWindow(game, display, window));

    long beyond = -1;
    const SPicture actual = GrabUntil(display, window,
                                      [&](const SPicture& picture)
                                      {
                                          beyond = CountBeyond(picture, expected, kTolerance, kMovie);
                                          return beyond >= 0 && beyond <= kAllowed;
                                      });
    KeepPicture("actual", actual);
    KeepPicture("expected", expected);
    EXPECT_GE(beyond, 0);
    EXPECT_LE(beyond, kAllowed) << "pixels beyond the tolerance\n" << game.LogText();

    XSetErrorHandler(previous);
    XCloseDisplay(display);
}
#endif
