// The demo's start-up scene reacts and moves in the game's window, on an X
// server of the test's own: a real pointer press and release (sent by xdotool
// through the server) shows the button's down picture and then, through the
// connection the scene file stores from the button's click to the title
// label, clears the title; the movie panel's rectangle changes while the clip
// plays. Expected pictures are composed from the source pictures and the
// title's glyphs (DemoPictures.h).
#include "DemoPictures.h"

#if defined(TARVO_HAVE_X11) && defined(TARVO_HAVE_LIBPNG)
namespace
{
using namespace Tarvo::Test::Demo;
using Tarvo::Test::WaitForGameWindow;
using Tarvo::Test::GameFolder;
using Tarvo::Test::GameProcess;
using Tarvo::Test::IgnoreXError;
using Tarvo::Test::RunXdotool;

// The game on a server of its own, its window found and its intro drawn.
class DemoScene : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_FALSE(m_server.Name().empty()) << "Xvfb did not start (scripts/install-deps installs it)";
        m_display = XOpenDisplay(m_server.Name().c_str());
        ASSERT_NE(m_display, nullptr);
        m_previous = XSetErrorHandler(&IgnoreXError);
        m_game.emplace(m_folder, std::vector<std::string>{"-resolution", "1024", "768"},
                       std::vector<std::string>{"SDL_VIDEODRIVER=x11", "DISPLAY=" + m_server.Name(),
                                                "LIBGL_ALWAYS_SOFTWARE=1"});
        ASSERT_NO_FATAL_FAILURE(WaitForGameWindow(*m_game, m_display, m_window));
        ASSERT_TRUE(ShowsIntro(true, "clear_up.png", "intro"));
    }

    void TearDown() override
    {
        m_game.reset();
        if (m_display != nullptr)
        {
            XSetErrorHandler(m_previous);
            XCloseDisplay(m_display);
        }
    }

    // Whether the window comes to show the intro composed with or without
    // its title and with the given button picture (outside the movie's
    // rectangle) within the bound; a failure names the picture kept.
    ::testing::AssertionResult ShowsIntro(bool withTitle, const std::string& buttonImage, const std::string& name)
    {
        const SPicture expected = ComposeIntro(m_folder, withTitle, buttonImage);
        if (expected.width != kWidth)
            return ::testing::AssertionFailure() << "the demo's pictures could not be read";
        long beyond = -1;
        const SPicture actual = GrabUntil(m_display, m_window,
                                          [&](const SPicture& picture)
                                          {
                                              beyond = CountBeyond(picture, expected, kTolerance, kMovie);
                                              return beyond >= 0 && beyond <= kAllowed;
                                          });
        KeepPicture(name + "_actual", actual);
        KeepPicture(name + "_expected", expected);
        if (beyond >= 0 && beyond <= kAllowed)
            return ::testing::AssertionSuccess();
        return ::testing::AssertionFailure() << name << ": " << beyond << " pixels beyond the tolerance\n"
                                             << m_game->LogText();
    }

    Tarvo::Test::VirtualDisplay m_server;
    Display* m_display = nullptr;
    XErrorHandler m_previous = nullptr;
    GameFolder m_folder{GameFolder::Setup::DemoWithPlayer};
    std::optional<GameProcess> m_game;
    Window m_window = 0;
};

} // namespace

TEST_F(DemoScene, AClickShowsTheDownPictureAndThenClearsTheTitle)
{
    const std::string window = std::to_string(m_window);
    const int x = kButton.left + kButton.width / 2;
    const int y = kButton.top + kButton.height / 2;
    ASSERT_EQ(RunXdotool(m_server.Name(), {"mousemove", "--window", window, std::to_string(x), std::to_string(y)}),
              0)
        << "xdotool failed (scripts/install-deps installs it)";
    EXPECT_TRUE(ShowsIntro(true, "clear_over.png", "over"));

    ASSERT_EQ(RunXdotool(m_server.Name(), {"mousedown", "1"}), 0);
    // Pressed: the down picture, and the title still stands.
    EXPECT_TRUE(ShowsIntro(true, "clear_down.png", "down"));

    ASSERT_EQ(RunXdotool(m_server.Name(), {"mouseup", "1"}), 0);
    // Released over the button: the click cleared the title, and the pointer
    // still over the button shows its over picture.
    EXPECT_TRUE(ShowsIntro(false, "clear_over.png", "clicked"));
}

TEST_F(DemoScene, TheMoviePanelPlaysItsClip)
{
    const SPicture background = ComposeIntro(m_folder, true, "clear_up.png");
    ASSERT_EQ(background.width, kWidth);
    // Most of the movie's rectangle covers the background once the clip shows.
    const long most = long(kMovie.width) * kMovie.height / 2;
    const SPicture first = GrabUntil(m_display, m_window,
                                     [&](const SPicture& picture)
                                     {
                                         return picture.width == kWidth &&
                                                DifferingIn(picture, background, kMovie, 8) > most;
                                     });
    ASSERT_EQ(first.width, kWidth);
    ASSERT_GT(DifferingIn(first, background, kMovie, 8), most) << "the clip never showed\n" << m_game->LogText();

    // The clip's frames are fields of changing colour: later, most of the
    // rectangle shows another colour, and still not the background.
    SPicture later = GrabUntil(m_display, m_window,
                               [&](const SPicture& picture)
                               {
                                   return picture.width == kWidth && DifferingIn(picture, first, kMovie, 8) > most;
                               });
    KeepPicture("movie_first", first);
    KeepPicture("movie_later", later);
    ASSERT_EQ(later.width, kWidth);
    EXPECT_GT(DifferingIn(later, first, kMovie, 8), most) << "the clip did not move\n" << m_game->LogText();
    EXPECT_GT(DifferingIn(later, background, kMovie, 8), most);
}
#endif
