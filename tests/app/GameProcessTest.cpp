// The real game executable, run as a child process on a copy of the demo:
// start-up and a clean end on an interrupt, the refused second instance, and
// the report of a memory fault inside a frame.
#include "support/AtlasBytes.h"
#include "support/TempDir.h"
#include "support/Files.h"
#include "support/VirtualDisplay.h"

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iostream>
#include <optional>
#include <poll.h>
#include <regex>
#include <spawn.h>
#include <sstream>
#include <string>
#include <sys/inotify.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

// Last: it brings the X11 headers, whose macros clash with much.
#include "GameProcess.h"

extern char** environ;

namespace
{
namespace fs = std::filesystem;
using Tarvo::Test::Clock;
using Tarvo::Test::GameFolder;
using Tarvo::Test::DescribeStatus;
using Tarvo::Test::GameProcess;
using Tarvo::Test::kBound;
#if defined(TARVO_HAVE_X11)
using Tarvo::Test::FindWindowNamed;
#endif

using Tarvo::Test::ReadFile;
using Tarvo::Test::VirtualDisplay;

const std::vector<std::string> kArguments = {"-resolution", "800", "600", "-location", "hall", "-renderer", "Null"};
const std::string kStarted = "Start-up scene: Hall (hall.kelmmap)";
const std::string kLoadingDone = "Project: Async loading done";

// "Project closed after N updates and M renders; longest time step X s": N and X.
bool ParseClosedLine(const std::string& log, int& updates, double& longest)
{
    static const std::regex line("Project closed after ([0-9]+) updates and [0-9]+ renders; longest time step "
                                 "([0-9]+\\.[0-9]+) s");
    std::smatch match;
    if (!std::regex_search(log, match, line))
        return false;
    updates = std::stoi(match[1].str());
    longest = std::stod(match[2].str());
    return true;
}
} // namespace

TEST(GameProcess, StartsOnTheDemoAndEndsCleanlyOnAnInterrupt)
{
    GameFolder folder;
    GameProcess game(folder, kArguments);
    ASSERT_TRUE(game.Started());
    ASSERT_TRUE(game.WaitForLog({"Core was successfully initialized.",
                                 "Project file \"demo.kelmproject\" was loaded successfully.",
                                 "Startup hierarchy changed to Hall", kStarted, "Application got focus."}))
        << game.LogText() << game.Output();
    // (The interrupt may come before the first frame: frames are counted by
    // the application's own tests.)
    ASSERT_EQ(kill(game.Pid(), SIGINT), 0);
    const std::optional<int> status = game.WaitForExit();
    ASSERT_TRUE(status.has_value()) << "the game did not end";
    EXPECT_TRUE(WIFEXITED(*status) && WEXITSTATUS(*status) == 0) << DescribeStatus(*status) << "\n" << game.Output();

    const std::string log = game.LogText();
    int updates = 0;
    double longest = -1.0;
    ASSERT_TRUE(ParseClosedLine(log, updates, longest)) << log;
    EXPECT_GE(longest, 0.0);
    EXPECT_LE(longest, 0.1);
    EXPECT_NE(log.find("Tarvo core destroying finished"), std::string::npos) << log;
    EXPECT_EQ(log.find("KelmCrash"), std::string::npos) << log;
    // A normal run of the demo finds every file it reads: no error line.
    static const std::regex errorLine(R"(\]:E:[0-9]+: [^\n]*)");
    std::smatch error;
    EXPECT_FALSE(std::regex_search(log, error, errorLine)) << error.str();
}

TEST(GameProcess, ASecondInstanceIsRefusedBeforeItStartsAndLeavesTheFirstUntouched)
{
    GameFolder folder;
    GameProcess first(folder, kArguments);
    ASSERT_TRUE(first.Started());
    // Fully up and quiet: the start-up scene entered, the loading task done and
    // the window's first records handled (the size comes last).
    ASSERT_TRUE(
        first.WaitForLog({kStarted, kLoadingDone, "Application got focus.", "WM_SIZE: SIZE_RESTORED"}))
        << first.LogText() << first.Output();
    const fs::path firstLog = first.Log();
    ASSERT_FALSE(firstLog.empty());

    const std::string before = ReadFile(firstLog);
    int secondStatus = 0;
    std::string secondLog;
    {
        GameProcess second(folder, kArguments);
        ASSERT_TRUE(second.Started());
        const std::optional<int> status = second.WaitForExit();
        ASSERT_TRUE(status.has_value()) << "the second instance did not end";
        secondStatus = *status;
        secondLog = second.LogText();
    }
    const std::string after = ReadFile(firstLog);

    EXPECT_TRUE(WIFEXITED(secondStatus) && WEXITSTATUS(secondStatus) == 255) << DescribeStatus(secondStatus);
    EXPECT_NE(secondLog.find("Another instance of an application is already running. Application will be closed."),
              std::string::npos)
        << secondLog;
    // The lock comes first: the refused instance started no engine and saved nothing.
    EXPECT_EQ(secondLog.find("Core was successfully initialized."), std::string::npos) << secondLog;
    EXPECT_EQ(secondLog.find("Project closed"), std::string::npos) << secondLog;
    EXPECT_TRUE(before == after) << "the first instance's log changed";

    ASSERT_EQ(kill(first.Pid(), SIGINT), 0);
    const std::optional<int> status = first.WaitForExit();
    ASSERT_TRUE(status.has_value());
    EXPECT_TRUE(WIFEXITED(*status) && WEXITSTATUS(*status) == 0) << DescribeStatus(*status);
}

TEST(GameProcess, AMemoryFaultInAFrameIsReportedAndNothingIsSaved)
{
    GameFolder folder;
    folder.AddSettings("\t<OPTION NAME=\"Debug\">\n\t\t<OPTION NAME=\"CrashOnUpdate\">3</OPTION>\n\t</OPTION>\n");
    GameProcess game(folder, kArguments);
    ASSERT_TRUE(game.Started());
    const std::optional<int> status = game.WaitForExit();
    ASSERT_TRUE(status.has_value()) << "the game did not end";
    EXPECT_FALSE(WIFEXITED(*status) && WEXITSTATUS(*status) == 0) << DescribeStatus(*status);

    const std::string log = game.LogText();
    EXPECT_NE(log.find(kStarted), std::string::npos) << log;
    const std::string header = "KelmCrash, callstack:\n";
    const size_t at = log.find(header);
    ASSERT_NE(at, std::string::npos) << log << game.Output();
    // Frame lines follow the header, up to the closing blank lines.
    const size_t frames = at + header.size();
    const size_t closing = log.find("  \n  \n  \n", frames);
    ASSERT_NE(closing, std::string::npos) << log;
    EXPECT_GT(closing, frames) << "no frame lines:\n" << log;
    EXPECT_NE(log.find("UpdateProject", frames), std::string::npos) << "the faulting frame is named:\n" << log;
    // The normal shutdown did not run: nothing was closed or saved.
    EXPECT_EQ(log.find("Project closed"), std::string::npos) << log;
    EXPECT_EQ(log.find("Tarvo finalization"), std::string::npos) << log;
}

#if defined(TARVO_HAVE_X11)
#include <X11/Xlib.h>
#include <X11/Xutil.h>

namespace
{

// The processor time the process has used so far, in seconds; -1 when the
// process is gone.
double CpuSeconds(pid_t pid)
{
    const std::string stat = ReadFile("/proc/" + std::to_string(pid) + "/stat");
    // The fields after the command name (which is in parentheses).
    const size_t name = stat.rfind(')');
    if (name == std::string::npos)
        return -1.0;
    std::istringstream fields(stat.substr(name + 1));
    std::string field;
    unsigned long long user = 0, system = 0;
    for (int i = 3; i <= 15 && fields >> field; ++i)
    {
        if (i == 14)
            user = std::stoull(field);
        if (i == 15)
            system = std::stoull(field);
    }
    return double(user + system) / double(sysconf(_SC_CLK_TCK));
}

// How often the process's main thread has given up the processor by itself
// (waited or slept), or -1 when the process is gone. A thread that rests in a
// wait for events barely counts; a frame loop wakes at every frame.
long long MainThreadWakeUps(pid_t pid)
{
    std::istringstream status(ReadFile("/proc/" + std::to_string(pid) + "/status"));
    std::string line;
    while (std::getline(status, line))
        if (line.rfind("voluntary_ctxt_switches:", 0) == 0)
            return std::stoll(line.substr(line.find(':') + 1));
    return -1;
}

// Saves a window image as a binary PPM file; false when it cannot be written.
bool SavePpm(XImage* image, const fs::path& path)
{
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << "P6\n" << image->width << " " << image->height << "\n255\n";
    for (int y = 0; y < image->height; ++y)
    {
        for (int x = 0; x < image->width; ++x)
        {
            const unsigned long pixel = XGetPixel(image, x, y);
            const char rgb[3] = {char((pixel & image->red_mask) >> 16), char((pixel & image->green_mask) >> 8),
                                 char(pixel & image->blue_mask)};
            out.write(rgb, 3);
        }
    }
    return bool(out);
}

// The leak reports (one per allocation stack) of a sanitizer's output whose
// stack passes through the game's own code; leaks wholly inside system
// libraries are left out.
std::vector<std::string> LeaksThroughTheGame(const std::string& output)
{
    std::vector<std::string> leaks;
    std::istringstream lines(output);
    std::string line;
    std::string report;
    bool ours = false;
    auto finish = [&]
    {
        if (!report.empty() && ours)
            leaks.push_back(report);
        report.clear();
        ours = false;
    };
    while (std::getline(lines, line))
    {
        if (line.find("Direct leak of") != std::string::npos || line.find("Indirect leak of") != std::string::npos)
        {
            finish();
            report = line + "\n";
        }
        else if (!report.empty() && line.empty())
            finish();
        else if (!report.empty())
        {
            report += line + "\n";
            if (line.find("tarvo_game+0x") != std::string::npos || line.find(" in Tarvo::") != std::string::npos ||
                line.find(" in main ") != std::string::npos)
                ours = true;
        }
    }
    finish();
    return leaks;
}

size_t Count(const std::string& text, const std::string& what)
{
    size_t count = 0;
    for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + what.size()))
        ++count;
    return count;
}
} // namespace

// The game in a window on an X server of the test's own. With a real window
// the system's GL driver and message bus are loaded, and some of them keep
// allocations until exit; a driver may even be unloaded before the leak check
// runs, so its frames cannot be named. The leak report is read instead
// (ExpectNoLeaksThroughTheGame): only leaks allocated through the game's own
// code fail a test.
#define START_GAME_IN_A_WINDOW(server, folder, game)                                                              \
    VirtualDisplay server;                                                                                       \
    ASSERT_FALSE(server.Name().empty()) << "Xvfb did not start (scripts/install-deps installs it)";              \
    GameFolder folder;                                                                                           \
    GameProcess game(folder, kArguments,                                                                         \
                     {"SDL_VIDEODRIVER=x11", "DISPLAY=" + server.Name(), "LSAN_OPTIONS=exitcode=0"});          \
    ASSERT_TRUE(game.Started());                                                                                 \
    ASSERT_TRUE(game.WaitForLog({kStarted, "Application got focus."})) << game.LogText() << game.Output()

static void ExpectNoLeaksThroughTheGame(const GameProcess& game)
{
    for (const std::string& leak : LeaksThroughTheGame(game.Output()))
        ADD_FAILURE() << "the game leaked:\n" << leak;
}

// The window test's leak filter: a leak through the game's code is kept, one
// wholly inside system libraries (or an unloaded driver) is not.
TEST(GameProcess, LeakReportsThroughTheGameAreKept)
{
    const std::string output = "==1==ERROR: LeakSanitizer: detected memory leaks\n"
                               "\n"
                               "Direct leak of 128 byte(s) in 1 object(s) allocated from:\n"
                               "    #0 0x7f01 in __interceptor_malloc ../../../../src/libsanitizer/asan/x.cpp:69\n"
                               "    #1 0x7f02  (<unknown module>)\n"
                               "\n"
                               "Direct leak of 16 byte(s) in 1 object(s) allocated from:\n"
                               "    #0 0x7f01 in operator new(unsigned long) x.cpp:95\n"
                               "    #1 0x5601  (/tmp/game/tarvo_game+0x1234)\n"
                               "\n"
                               "Indirect leak of 8 byte(s) in 1 object(s) allocated from:\n"
                               "    #0 0x7f01 in operator new(unsigned long) x.cpp:95\n"
                               "    #1 0x5602 in Tarvo::CProject::LoadProject() src/project/Project.cpp:10\n"
                               "\n"
                               "Direct leak of 1032 byte(s) in 1 object(s) allocated from:\n"
                               "    #0 0x7f01 in __interceptor_realloc x.cpp:85\n"
                               "    #1 0x7f03  (/lib/x86_64-linux-gnu/libdbus-1.so.3+0x34b24)\n"
                               "\n"
                               "SUMMARY: AddressSanitizer: 1184 byte(s) leaked in 4 allocation(s).\n";
    const std::vector<std::string> leaks = LeaksThroughTheGame(output);
    ASSERT_EQ(leaks.size(), 2u);
    EXPECT_EQ(leaks[0].rfind("Direct leak of 16 byte(s)", 0), 0u) << leaks[0];
    EXPECT_EQ(leaks[1].rfind("Indirect leak of 8 byte(s)", 0), 0u) << leaks[1];
}

TEST(GameProcess, UnderAnXServerTheWindowHasTheChosenSizeAndRestsWhileUnfocused)
{
    const auto started = Clock::now();
    START_GAME_IN_A_WINDOW(server, folder, game);

    Display* display = XOpenDisplay(server.Name().c_str());
    ASSERT_NE(display, nullptr);
    const std::optional<Window> window = FindWindowNamed(display, "Demo");
    ASSERT_TRUE(window.has_value()) << "no window titled \"Demo\"";
    XWindowAttributes attributes;
    ASSERT_NE(XGetWindowAttributes(display, *window, &attributes), 0);
    EXPECT_EQ(attributes.width, 800);
    EXPECT_EQ(attributes.height, 600);
    // A screenshot of the real window at its size, in the test's folder.
    XImage* image = XGetImage(display, *window, 0, 0, 800, 600, AllPlanes, ZPixmap);
    ASSERT_NE(image, nullptr) << "the window cannot be captured at 800x600";
    EXPECT_EQ(image->width, 800);
    EXPECT_EQ(image->height, 600);
    EXPECT_TRUE(SavePpm(image, folder.Path() / "game-window-800x600.ppm"));
    XDestroyImage(image);

    // Focus taken away: the game rests, waiting for events, until it comes back.
    XSetInputFocus(display, None, RevertToNone, CurrentTime);
    XFlush(display);
    ASSERT_TRUE(game.WaitForLog({"Application lost focus."})) << game.LogText();
    const auto restFrom = Clock::now();
    const double before = CpuSeconds(game.Pid());
    const long long wakeUpsBefore = MainThreadWakeUps(game.Pid());
    std::this_thread::sleep_for(std::chrono::seconds(5));
    const long long wakeUps = MainThreadWakeUps(game.Pid()) - wakeUpsBefore;
    const double after = CpuSeconds(game.Pid());
    const auto restUntil = Clock::now();
    ASSERT_GE(wakeUpsBefore, 0) << "the game ended";
    std::cout << "Main thread wake-ups over 5 s without focus: " << wakeUps << "\n";
    // Paced frames would wake it 300 times.
    EXPECT_LT(wakeUps, 100) << "the game kept running frames without focus";
    ASSERT_GE(before, 0.0) << "the game ended";
    ASSERT_GE(after, 0.0) << "the game ended";
    const double idle = after - before;
    std::cout << "Processor time over 5 s without focus: " << idle << " s\n";
    RecordProperty("idle_cpu_seconds_over_5s", std::to_string(idle));
    EXPECT_LT(idle, 1.0) << "the game kept running frames without focus";

    XSetInputFocus(display, *window, RevertToParent, CurrentTime);
    XFlush(display);
    game.WaitForLogWhere([](const std::string& log) { return Count(log, "Application got focus.") >= 2; });
    EXPECT_EQ(Count(game.LogText(), "Application got focus."), 2u) << game.LogText();
    XCloseDisplay(display);

    ASSERT_EQ(kill(game.Pid(), SIGINT), 0);
    const std::optional<int> status = game.WaitForExit();
    ASSERT_TRUE(status.has_value()) << "the game did not end";
    EXPECT_TRUE(WIFEXITED(*status) && WEXITSTATUS(*status) == 0) << DescribeStatus(*status) << "\n" << game.Output();
    ExpectNoLeaksThroughTheGame(game);
    int updates = 0;
    double longest = -1.0;
    ASSERT_TRUE(ParseClosedLine(game.LogText(), updates, longest)) << game.LogText();
    EXPECT_LE(longest, 0.1);
    // Frames are paced to at most 60 a second and none run while the game
    // rests, so the updates are bounded by the time it had the focus (frames
    // that kept running without focus would add about 300).
    const auto seconds = [](auto span) { return std::chrono::duration<double>(span).count(); };
    const double focused = seconds(Clock::now() - started) - seconds(restUntil - restFrom);
    EXPECT_LE(updates, int(60.0 * focused) + 60) << "updates in " << focused << " s with the focus";
}

// ---- Another program destroys the game window: a close, with the normal shutdown.

TEST(GameProcess, AWindowDestroyedByAnotherProgramClosesTheGameThroughItsShutdown)
{
    START_GAME_IN_A_WINDOW(server, folder, game);

    Display* display = XOpenDisplay(server.Name().c_str());
    ASSERT_NE(display, nullptr);
    const std::optional<Window> window = FindWindowNamed(display, "Demo");
    ASSERT_TRUE(window.has_value()) << "no window titled \"Demo\"";
    XDestroyWindow(display, *window);
    XSync(display, False);
    XCloseDisplay(display);

    const std::optional<int> status = game.WaitForExit();
    ASSERT_TRUE(status.has_value()) << "the game did not end";
    EXPECT_TRUE(WIFEXITED(*status) && WEXITSTATUS(*status) == 0) << DescribeStatus(*status) << "\n" << game.Output();
    const std::string log = game.LogText();
    int updates = 0;
    double longest = -1.0;
    EXPECT_TRUE(ParseClosedLine(log, updates, longest)) << log;
    EXPECT_NE(log.find("Tarvo core destroying finished"), std::string::npos) << log;
    EXPECT_EQ(game.Output().find("X Error"), std::string::npos) << game.Output();
    ExpectNoLeaksThroughTheGame(game);
}
#endif

// ---- A shipped game: the main package alone, with its load information and atlas.

#if defined(TARVO_PACKAGE_TOOL)
namespace
{
// The binary load information, written by hand: the language "en" and one
// device record "windows" that mounts the package "Game".
std::string ShippedLoadInfo()
{
    using namespace Tarvo::Test;
    Bytes record;
    PutS32(record, 1);
    PutString(record, "Game"); // packages
    PutS32(record, 0);         // localized packages
    PutS32(record, 1);
    PutString(record, "text.xml");
    PutString(record, "kelm.kelmfont");
    PutString(record, "ogv");
    PutS32(record, 0); // atlas format
    PutS32(record, 36);
    for (int i = 0; i < 9; ++i)
        PutFloat(record, 1.0f);
    Bytes file;
    PutS32(file, 1);
    PutS32(file, 1);
    PutString(file, "en");
    PutS32(file, 0);
    PutS32(file, 1);
    PutString(file, "windows");
    PutS32(file, int32_t(record.size()));
    file.insert(file.end(), record.begin(), record.end());
    return std::string(file.begin(), file.end());
}
} // namespace

TEST(GameProcess, AShippedGameStartsFromItsMainPackageWithLoadInformationAndAtlas)
{
    using namespace Tarvo::Test;
    GameFolder folder;
    const fs::path game = folder.Path() / "Game";
    std::ofstream(game / "loadinfo.binldinfo", std::ios::binary) << ShippedLoadInfo();
    const Bytes atlas = AtlasFile({AtlasPack(
        {AtlasTexture("atlas_game_0.dds", 256, 256, {AtlasImage("ui/only_in_atlas.png", 0, 64, 0, 32, false)})})});
    std::ofstream(game / "atlas_Game.tarvoatlas", std::ios::binary) << std::string(atlas.begin(), atlas.end());

    // The package tool packs the folder into Game.kls; the folder then goes.
    const std::string command = std::string("cd '") + folder.Path().string() + "' && '" + TARVO_PACKAGE_TOOL +
                                "' --quiet --all --device windows Game > package_tool.txt 2>&1";
    ASSERT_EQ(std::system(command.c_str()), 0) << ReadFile(folder.Path() / "package_tool.txt");
    ASSERT_TRUE(fs::exists(folder.Path() / "Game.kls"));
    fs::remove_all(game);
    std::ofstream(folder.Path() / "tarvo_game.kelm", std::ios::binary | std::ios::trunc)
        << "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<Config>\n"
           "\t<OPTION NAME=\"FileSystem\"><OPTION NAME=\"RootPaths\">Game</OPTION></OPTION>\n"
           "\t<OPTION NAME=\"STARTUP_PROJECT\">demo.kelmproject</OPTION>\n"
           "\t<OPTION NAME=\"UseAtlas\">1</OPTION>\n</Config>\n";

    GameProcess process(folder, kArguments);
    ASSERT_TRUE(process.Started());
    ASSERT_TRUE(process.WaitForLog({"Main package loaded: Game.kls",
                                    "Atlas description atlas_Game.tarvoatlas read: 1 images in atlases",
                                    "Core was successfully initialized.", kStarted}))
        << process.LogText() << process.Output();
    ASSERT_EQ(kill(process.Pid(), SIGINT), 0);
    const std::optional<int> status = process.WaitForExit();
    ASSERT_TRUE(status.has_value()) << "the game did not end";
    EXPECT_TRUE(WIFEXITED(*status) && WEXITSTATUS(*status) == 0) << DescribeStatus(*status) << "\n" << process.Output();
    const std::string log = process.LogText();
    // The load information chose the packages: no plain search folders, no missing package.
    EXPECT_EQ(log.find("Adding search directories"), std::string::npos) << log;
    EXPECT_EQ(log.find("no_packs"), std::string::npos) << log;
    EXPECT_EQ(log.find("Load info for device"), std::string::npos) << log;
    static const std::regex errorLine(R"(\]:E:[0-9]+: [^\n]*)");
    std::smatch error;
    EXPECT_FALSE(std::regex_search(log, error, errorLine)) << error.str();
}
#endif

// ---- A simulated build on the plain folders: the default build is made and its file written.

TEST(GameProcess, ASimulatedDefaultBuildWritesTheBuildSettingsBesideTheProject)
{
    GameFolder folder;
    const fs::path settings = folder.Path() / "Game" / "demo.tarvobuilds";
    ASSERT_FALSE(fs::exists(settings));
    std::vector<std::string> arguments = kArguments;
    arguments.insert(arguments.end(), {"-build", "default_pc"});
    GameProcess game(folder, arguments);
    ASSERT_TRUE(game.Started());
    ASSERT_TRUE(game.WaitForLog({"Simulation of build default_pc enabled", kStarted})) << game.LogText()
                                                                                        << game.Output();
    ASSERT_EQ(kill(game.Pid(), SIGINT), 0);
    const std::optional<int> status = game.WaitForExit();
    ASSERT_TRUE(status.has_value()) << "the game did not end";
    EXPECT_TRUE(WIFEXITED(*status) && WEXITSTATUS(*status) == 0) << DescribeStatus(*status) << "\n" << game.Output();
    // The default set names "fonts.kelmfont", which the demo does not have;
    // the build settings themselves raise no error.
    const std::string log = game.LogText();
    for (const char* unexpected : {"STARTUP_PROJECT not set", "Resources Set not found", "could not be"})
        EXPECT_EQ(log.find(unexpected), std::string::npos) << unexpected << "\n" << log;
    ASSERT_TRUE(fs::exists(settings));
    const std::string text = ReadFile(settings);
    EXPECT_NE(text.find("NAME=\"BuildsDefinitons\""), std::string::npos) << text;
    EXPECT_NE(text.find("NAME=\"ResourcesSetsDefinitons\""), std::string::npos) << text;

    // A build that is neither stored nor a default one fails the simulation.
    GameProcess other(folder, {"-resolution", "800", "600", "-location", "hall", "-renderer", "Null", "-build",
                               "release"});
    ASSERT_TRUE(other.WaitForLog({"Simulation of build release failed", kStarted})) << other.LogText();
    ASSERT_EQ(kill(other.Pid(), SIGINT), 0);
    ASSERT_TRUE(other.WaitForExit().has_value());
}
