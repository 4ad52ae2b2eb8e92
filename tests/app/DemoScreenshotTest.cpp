// Print Screen in the running game: on an X server of the test's own, the key
// released in the game's window saves the next frame as "Screenshot000.bmp"
// in the user's pictures folder (XDG_PICTURES_DIR), and a second press the
// next number. Each BMP is read here by a reader of the test's own and its
// pixels are compared with the window's as read over X (outside the playing
// movie, which moves on between the two).
#include "DemoPictures.h"

#include <fstream>

#if defined(TARVO_HAVE_X11) && defined(TARVO_HAVE_LIBPNG)
namespace
{
using namespace Tarvo::Test::Demo;
using Tarvo::Test::DescribeStatus;
using Tarvo::Test::ExpectCleanExitOnInterrupt;
using Tarvo::Test::WaitForGameWindow;
using Tarvo::Test::GameFolder;
using Tarvo::Test::GameProcess;
using Tarvo::Test::IgnoreXError;
using Tarvo::Test::RunXdotool;

size_t CountSaved(const std::string& log)
{
    size_t count = 0;
    for (size_t at = log.find("Screenshot saved to '"); at != std::string::npos;
         at = log.find("Screenshot saved to '", at + 1))
        ++count;
    return count;
}
} // namespace

TEST(DemoScreenshot, PrintScreenSavesTheWindowAsANumberedBmpInThePicturesFolder)
{
    Tarvo::Test::VirtualDisplay server;
    ASSERT_FALSE(server.Name().empty()) << "Xvfb did not start (scripts/install-deps installs it)";
    Display* display = XOpenDisplay(server.Name().c_str());
    ASSERT_NE(display, nullptr);
    const XErrorHandler previous = XSetErrorHandler(&IgnoreXError);

    GameFolder folder(GameFolder::Setup::DemoWithPlayer);
    const std::filesystem::path pictures = folder.Path() / "pictures";
    std::filesystem::create_directories(pictures);
    const SPicture expected = ComposeIntro(folder, true, "clear_up.png");
    ASSERT_EQ(expected.width, kWidth);

    GameProcess game(folder, {"-resolution", "1024", "768"},
                     {"SDL_VIDEODRIVER=x11", "DISPLAY=" + server.Name(), "LIBGL_ALWAYS_SOFTWARE=1",
                      "XDG_PICTURES_DIR=" + pictures.string()});
    Window window = 0;
    ASSERT_NO_FATAL_FAILURE(WaitForGameWindow(game, display, window));

    // The window shows the intro: the frames the key saves are the game's.
    long shown = -1;
    const SPicture intro = GrabUntil(display, window,
                                     [&](const SPicture& picture)
                                     {
                                         shown = CountBeyond(picture, expected, kTolerance, kMovie);
                                         return shown >= 0 && shown <= kAllowed;
                                     });
    KeepPicture("intro", intro);
    ASSERT_GE(shown, 0);
    ASSERT_LE(shown, kAllowed) << "the window does not show the intro\n" << game.LogText();

    const std::string id = std::to_string(window);
    for (const char* name : {"Screenshot000.bmp", "Screenshot001.bmp"})
    {
        SCOPED_TRACE(name);
        const size_t before = CountSaved(game.LogText());
        ASSERT_EQ(RunXdotool(server.Name(), {"key", "--window", id, "Print"}), 0)
            << "xdotool failed (scripts/install-deps installs it)";
        ASSERT_TRUE(game.WaitForLogWhere([&](const std::string& log) { return CountSaved(log) > before; }))
            << game.LogText() << game.Output();
        const std::filesystem::path path = pictures / name;
        EXPECT_NE(game.LogText().find("Screenshot saved to '" + path.string() + "'"), std::string::npos)
            << game.LogText();

        std::string fault;
        const SPicture shot = ReadBmp(path, fault);
        ASSERT_EQ(fault, "");
        ASSERT_EQ(shot.width, kWidth);
        ASSERT_EQ(shot.height, kHeight);
        // The window's pixels as X has them now: the same frame but the movie.
        const SPicture now = Grab(display, window);
        const long beyond = CountBeyond(shot, now, kTolerance, kMovie);
        KeepPicture(std::string(name) + "_shot", shot);
        KeepPicture(std::string(name) + "_window", now);
        EXPECT_GE(beyond, 0);
        EXPECT_LE(beyond, kAllowed) << "pixels of the screenshot beyond the tolerance from the window's";
        // And the intro as composed from its sources.
        EXPECT_LE(CountBeyond(shot, expected, kTolerance, kMovie), kAllowed);
    }
    // Nothing else in the folder: no temporary file was left behind.
    size_t files = 0;
    for (const auto& entry : std::filesystem::directory_iterator(pictures))
    {
        ++files;
        EXPECT_EQ(entry.path().filename().string().rfind("Screenshot00", 0), 0u) << entry.path();
    }
    EXPECT_EQ(files, 2u);

    ASSERT_NO_FATAL_FAILURE(ExpectCleanExitOnInterrupt(game));

    XSetErrorHandler(previous);
    XCloseDisplay(display);
}
#endif
