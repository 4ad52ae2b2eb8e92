// The game's window as the device renderer leaves it: on an X server of the
// test's own the game, left to its default renderer type, opens its window
// through the Direct3D 9 back end and clears it every frame to the main
// viewport's colour (opaque black); "Null" and the types that map to it still
// run on the null renderer, which never touches the window.
#include "support/Files.h"
#include "support/TempDir.h"
#include "support/VirtualDisplay.h"

#include <gtest/gtest.h>

#if defined(TARVO_HAVE_X11)
#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <chrono>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <optional>
#include <spawn.h>
#include <string>
#include <sys/wait.h>
#include <thread>
#include <vector>

extern char** environ;

namespace
{
namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;
constexpr auto kBound = std::chrono::seconds(30);
constexpr int kWidth = 800;
constexpr int kHeight = 600;

// A copy of the demo with the game beside its settings, run once with the
// given arguments and environment entries; interrupted and reaped at the end.
class GameRun
{
public:
    GameRun(const std::vector<std::string>& arguments, const std::vector<std::string>& environment)
    {
        fs::copy(TARVO_DEMO_DIR, m_dir.Path(), fs::copy_options::recursive);
        fs::copy_file(TARVO_GAME_EXE, m_dir.Path() / "tarvo_game");
        fs::create_directories(m_dir.Path() / "out");

        std::vector<std::string> args{(m_dir.Path() / "tarvo_game").string()};
        args.insert(args.end(), arguments.begin(), arguments.end());
        std::vector<std::string> variables;
        for (char** e = environ; *e != nullptr; ++e)
            variables.emplace_back(*e);
        for (const std::string& entry : environment)
        {
            const std::string name = entry.substr(0, entry.find('=') + 1);
            std::erase_if(variables, [&](const std::string& v) { return v.rfind(name, 0) == 0; });
            variables.push_back(entry);
        }
        std::vector<char*> argv;
        for (std::string& a : args)
            argv.push_back(a.data());
        argv.push_back(nullptr);
        std::vector<char*> envp;
        for (std::string& v : variables)
            envp.push_back(v.data());
        envp.push_back(nullptr);

        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_addchdir_np(&actions, m_dir.Path().c_str());
        const std::string output = (m_dir.Path() / "output.txt").string();
        posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, output.c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                         0600);
        posix_spawn_file_actions_adddup2(&actions, STDOUT_FILENO, STDERR_FILENO);
        posix_spawnattr_t attributes;
        posix_spawnattr_init(&attributes);
        sigset_t defaults;
        sigemptyset(&defaults);
        sigaddset(&defaults, SIGINT);
        sigset_t none;
        sigemptyset(&none);
        posix_spawnattr_setsigdefault(&attributes, &defaults);
        posix_spawnattr_setsigmask(&attributes, &none);
        posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGDEF | POSIX_SPAWN_SETSIGMASK);
        if (posix_spawn(&m_pid, argv[0], &actions, &attributes, argv.data(), envp.data()) != 0)
            m_pid = -1;
        posix_spawn_file_actions_destroy(&actions);
        posix_spawnattr_destroy(&attributes);
    }
    ~GameRun()
    {
        if (m_pid > 0)
        {
            kill(m_pid, SIGINT);
            const auto deadline = Clock::now() + kBound;
            int status = 0;
            while (waitpid(m_pid, &status, WNOHANG) == 0)
            {
                if (Clock::now() > deadline)
                {
                    kill(m_pid, SIGKILL);
                    waitpid(m_pid, &status, 0);
                    break;
                }
                std::this_thread::sleep_for(std::chrono::milliseconds(20));
            }
        }
    }
    GameRun(const GameRun&) = delete;
    GameRun& operator=(const GameRun&) = delete;

    bool Started() const { return m_pid > 0; }
    bool Running() const { return m_pid > 0 && waitpid(m_pid, nullptr, WNOHANG) == 0; }
    std::string Output() const { return Tarvo::Test::ReadFile(m_dir.Path() / "output.txt"); }
    std::string Log() const
    {
        const std::string suffix = "_" + std::to_string(m_pid) + ".txt";
        for (const auto& entry : fs::directory_iterator(m_dir.Path() / "out"))
        {
            const std::string name = entry.path().filename().string();
            if (name.size() > suffix.size() && name.compare(name.size() - suffix.size(), suffix.size(), suffix) == 0)
                return Tarvo::Test::ReadFile(entry.path());
        }
        return {};
    }

    // Asks again (every few milliseconds, within the bound) until done()
    // holds; false when the bound passed or the game ended first.
    template <typename Condition>
    bool Until(Condition done) const
    {
        const auto deadline = Clock::now() + kBound;
        while (Clock::now() < deadline)
        {
            if (done())
                return true;
            if (!Running())
                return done();
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        return false;
    }
    bool UntilLogHas(const std::string& text) const
    {
        return Until([&] { return Log().find(text) != std::string::npos; });
    }

private:
    Tarvo::Test::TempDir m_dir;
    pid_t m_pid = -1;
};

int IgnoreXError(Display*, XErrorEvent*)
{
    return 0;
}

// The top-level window of that title, or nothing.
std::optional<Window> FindWindow(Display* display, const std::string& title)
{
    Window root = 0, parent = 0;
    Window* children = nullptr;
    unsigned count = 0;
    std::optional<Window> found;
    if (XQueryTree(display, DefaultRootWindow(display), &root, &parent, &children, &count) == 0)
        return found;
    for (unsigned i = 0; i < count && !found; ++i)
    {
        char* name = nullptr;
        if (XFetchName(display, children[i], &name) != 0 && name != nullptr)
        {
            if (title == name)
                found = children[i];
            XFree(name);
        }
    }
    if (children != nullptr)
        XFree(children);
    return found;
}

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

    GameRun game(kWindowed, {"SDL_VIDEODRIVER=x11", "SDL_AUDIODRIVER=dummy", "DISPLAY=" + server.Name(),
                             "LIBGL_ALWAYS_SOFTWARE=1", "LSAN_OPTIONS=exitcode=0"});
    ASSERT_TRUE(game.Started());
    ASSERT_TRUE(game.UntilLogHas("Application got focus.")) << game.Log() << game.Output();
    std::optional<Window> window;
    ASSERT_TRUE(game.Until([&] { return (window = FindWindow(display, "Demo")).has_value(); }));

    long others = -1;
    const bool black = game.Until(
        [&]
        {
            others = CountOtherThan(display, *window, 0, 0, kWidth, kHeight, 0x000000);
            return others == 0;
        });
    EXPECT_TRUE(black) << others << " pixels of the window are not the viewport's black\n" << game.Log();

    const std::string log = game.Log();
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
        GameRun game(arguments, {"SDL_VIDEODRIVER=dummy", "SDL_AUDIODRIVER=dummy"});
        ASSERT_TRUE(game.Started());
        ASSERT_TRUE(game.UntilLogHas("Null renderer initialized")) << game.Log() << game.Output();
        const std::string log = game.Log();
        EXPECT_EQ(log.find("Direct3D 9 Info:"), std::string::npos) << log;
        EXPECT_EQ(log.find("RenderSystem failed"), std::string::npos) << log;
    }
}
#endif
