// The real game executable, run as a child process on a copy of the demo:
// start-up and a clean end on an interrupt, the refused second instance, and
// the report of a memory fault inside a frame.
#include "support/AtlasBytes.h"
#include "support/TempDir.h"
#include "support/Files.h"
#include "support/VirtualDisplay.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iostream>
#include <map>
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
#include "GameWindow.h"

extern char** environ;

namespace
{
namespace fs = std::filesystem;
using Tarvo::Test::Clock;
using Tarvo::Test::GameFolder;
using Tarvo::Test::DescribeStatus;
using Tarvo::Test::ExpectCleanExitOnInterrupt;
using Tarvo::Test::GameProcess;
using Tarvo::Test::LinesWith;
using Tarvo::Test::kBound;
#if defined(TARVO_HAVE_X11)
using Tarvo::Test::FindWindowNamed;
#endif

using Tarvo::Test::ReadFile;
using Tarvo::Test::VirtualDisplay;

const std::vector<std::string> kArguments = {"-resolution", "800", "600", "-location", "hall", "-renderer", "Null"};
const std::string kStarted = "Start-up scene: Standard.Hall (hall.kelmmap)";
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
                                 "Startup hierarchy changed to Standard.Hall", kStarted, "Application got focus."}))
        << game.LogText() << game.Output();
    // (The interrupt may come before the first frame: frames are counted by
    // the application's own tests.)
    ASSERT_NO_FATAL_FAILURE(ExpectCleanExitOnInterrupt(game));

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
    // Fully up and quiet: the start-up scene entered, the loading task done,
    // the window's first records handled (the size comes last) and, two seconds
    // of game time after the entry, the entered scene's picture kept as a
    // bitmap (which the null device cannot read back).
    ASSERT_TRUE(first.WaitForLog({kStarted, kLoadingDone, "Application got focus.", "WM_SIZE: SIZE_RESTORED",
                                  "No frame rendered to a bitmap"}))
        << first.LogText() << first.Output();
    const fs::path firstLog = first.Log();
    ASSERT_FALSE(firstLog.empty());
    // The lock file the first instance holds open.
    fs::path lock;
    for (const auto& entry : fs::directory_iterator("/proc/" + std::to_string(first.Pid()) + "/fd"))
    {
        std::error_code error;
        const fs::path target = fs::read_symlink(entry.path(), error);
        if (!error && target.filename().string().rfind("tarvo-", 0) == 0 && target.extension() == ".lock")
            lock = target;
    }
    ASSERT_FALSE(lock.empty()) << "the first instance holds its lock file";

    const std::string before = ReadFile(firstLog);
    int secondStatus = 0;
    std::string secondLog;
    std::string secondOutput;
    {
        GameProcess second(folder, kArguments);
        ASSERT_TRUE(second.Started());
        const std::optional<int> status = second.WaitForExit();
        ASSERT_TRUE(status.has_value()) << "the second instance did not end";
        secondStatus = *status;
        secondLog = second.LogText();
        secondOutput = second.Output();
    }
    const std::string after = ReadFile(firstLog);

    EXPECT_TRUE(WIFEXITED(secondStatus) && WEXITSTATUS(secondStatus) == 255) << DescribeStatus(secondStatus);
    // The person who started it reads why on stderr, and where its log is.
    EXPECT_NE(secondOutput.find("tarvo_game: start-up failed: another instance of the game is already running. Log: " +
                                (folder.Path() / "out" / "log_").string()),
              std::string::npos)
        << secondOutput;
    EXPECT_NE(secondLog.find("Another instance of an application is already running. Application will be closed."),
              std::string::npos)
        << secondLog;
    // The lock comes first: the refused instance started no engine and saved nothing.
    EXPECT_EQ(secondLog.find("Core was successfully initialized."), std::string::npos) << secondLog;
    EXPECT_EQ(secondLog.find("Project closed"), std::string::npos) << secondLog;
    // The first instance goes on and may log on; its log is neither cut nor
    // written to by the refused one.
    ASSERT_GE(after.size(), before.size()) << "the first instance's log was cut";
    EXPECT_EQ(after.substr(0, before.size()), before) << "the first instance's log was rewritten";
    const std::string added = after.substr(before.size());
    EXPECT_EQ(added.find("Another instance"), std::string::npos) << added;
    EXPECT_EQ(added.find("initialization"), std::string::npos) << added;
    EXPECT_TRUE(fs::exists(lock)) << "the refused instance leaves the holder's lock file";

    ASSERT_EQ(kill(first.Pid(), SIGINT), 0);
    const std::optional<int> status = first.WaitForExit();
    ASSERT_TRUE(status.has_value());
    EXPECT_TRUE(WIFEXITED(*status) && WEXITSTATUS(*status) == 0) << DescribeStatus(*status);
    EXPECT_FALSE(fs::exists(lock)) << "a normal exit removes the lock file " << lock;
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
// allocations until exit: the leak checker's suppression list (GameProcess)
// leaves out leaks wholly inside those libraries, and the sanitizer build
// keeps the GL driver loaded so that its leaks name it. Any other leak makes
// the exit code non-zero; the report is read too (ExpectNoLeaksThroughTheGame),
// to show a leak through the game's own code.
// The leak checker's options for a game whose window is taken away or
// destroyed by another program: the GL driver then frees and reallocates from
// code built without frame pointers, where the fast unwinder stops after one
// unnamed frame and leaves no library name for the suppressions to match, so
// these runs record whole allocation stacks (slower, so only here).
static std::string WholeStackLeakOptions()
{
    return GameProcess::LeakOptions() + ":fast_unwind_on_malloc=0";
}

#define START_GAME_IN_A_WINDOW(server, folder, game)                                                              \
    VirtualDisplay server;                                                                                       \
    ASSERT_FALSE(server.Name().empty()) << "Xvfb did not start (scripts/install-deps installs it)";              \
    GameFolder folder;                                                                                           \
    GameProcess game(folder, kArguments,                                                                         \
                     {"SDL_VIDEODRIVER=x11", "DISPLAY=" + server.Name(), WholeStackLeakOptions()});            \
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

    ASSERT_NO_FATAL_FAILURE(ExpectCleanExitOnInterrupt(game));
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
    ASSERT_NO_FATAL_FAILURE(ExpectCleanExitOnInterrupt(game));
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

// ---- Start-ups that go wrong, run as a user would: each says why on stderr.

namespace
{
// The regular files below a folder (or only those directly in it), each with
// its content, and the folders by name. What is named in skip (directly in the
// folder) is left out.
std::map<std::string, std::string> Snapshot(const fs::path& root, bool recursive,
                                            const std::vector<std::string>& skip = {})
{
    std::map<std::string, std::string> files;
    std::error_code error;
    if (!fs::is_directory(root, error))
        return files;
    const auto add = [&](const fs::directory_entry& entry)
    {
        const std::string relative = fs::relative(entry.path(), root).string();
        const std::string top = relative.substr(0, relative.find('/'));
        if (std::find(skip.begin(), skip.end(), top) != skip.end())
            return;
        if (entry.is_directory(error))
            files[relative + "/"] = "";
        else if (entry.is_regular_file(error))
            files[relative] = ReadFile(entry.path());
    };
    if (recursive)
    {
        for (const auto& entry : fs::recursive_directory_iterator(root, error))
            add(entry);
    }
    else
    {
        for (const auto& entry : fs::directory_iterator(root, error))
            add(entry);
    }
    return files;
}

// Every file of before is still there unchanged; what is new is a log file
// of the game or the output the test keeps.
void ExpectOnlyLogsAdded(const std::map<std::string, std::string>& before,
                         const std::map<std::string, std::string>& after, const std::string& where)
{
    for (const auto& [name, content] : before)
    {
        const auto found = after.find(name);
        if (found == after.end())
            ADD_FAILURE() << where << ": " << name << " is gone";
        else if (found->second != content)
            ADD_FAILURE() << where << ": " << name << " was changed";
    }
    // (A game that ran writes the players' global profile when it ends: a new
    // file in the players' folder, never a changed one.)
    static const std::regex allowed(
        R"((^|.*/)(out/|tarvo_game/logs/)(log_[0-9_]+\.(txt|html))?$|^output_[0-9]+\.txt$|^(tarvo_game/|tarvo_game/logs/|out/)$)"
        R"(|^Halcyon Forge/(Tarvo Demo/(CE/(profile/(GlobalProfile\.prf)?)?)?)?$)");
    for (const auto& [name, content] : after)
        if (before.count(name) == 0 && !std::regex_match(name, allowed))
            ADD_FAILURE() << where << ": " << name << " was made";
}

// The path after "Log: " or "the log goes to " at the end of a line; empty when there is none.
fs::path LogNamedIn(const std::string& line, const std::string& marker)
{
    const size_t at = line.rfind(marker);
    return at == std::string::npos ? fs::path() : fs::path(line.substr(at + marker.size()));
}
} // namespace

TEST(GameProcess, BadStartUpsSayWhyOnStderrAndChangeNoUserFile)
{
    const fs::path repository = fs::path(TARVO_DEMO_DIR).parent_path();
    const fs::path gameFolder = fs::path(TARVO_GAME_EXE).parent_path();
    using Setup = GameFolder::Setup;
    struct Case
    {
        const char* name;
        Setup setup;
        std::function<void(GameFolder&)> prepare;
        std::vector<std::string> environment;
        bool runs;        // false: the start-up fails (exit code 255)
        std::string line; // what the line on stderr says
        bool logInData;   // the log is in the user's data folder (there is no "out" folder)
    };
    const std::vector<Case> cases = {
        {"the binary run from the repository root", Setup::Empty,
         [&](GameFolder& folder) { folder.RunFrom(repository, TARVO_GAME_EXE); }, {}, false,
         "start-up failed: the settings file \"" + (gameFolder / "tarvo_game.kelm").string() +
             "\" does not exist, so the game does not know which project to load (the default "
             "\"project_test.kelmproject\" is not in the game data)",
         !fs::is_directory(repository / "out")},
        {"no out folder", Setup::DemoWithoutLogFolder, [](GameFolder&) {}, {}, true,
         "there is no \"out\" folder here; the log goes to ", true},
        {"no settings file", Setup::Demo,
         [](GameFolder& folder) { fs::remove(folder.Path() / "tarvo_game.kelm"); }, {}, false,
         "start-up failed: the settings file \"{folder}/tarvo_game.kelm\" does not exist, so the game does not "
         "know which project to load (the default \"project_test.kelmproject\" is not in the game data)",
         false},
        {"empty settings file", Setup::Demo,
         [](GameFolder& folder) { Tarvo::Test::WriteFile(folder.Path() / "tarvo_game.kelm", ""); }, {}, false,
         "start-up failed: the settings file \"{folder}/tarvo_game.kelm\" is not well-formed XML, so the game does not "
         "know which project to load (the default \"project_test.kelmproject\" is not in the game data)",
         false},
        {"garbage settings file", Setup::Demo,
         [](GameFolder& folder)
         { Tarvo::Test::WriteFile(folder.Path() / "tarvo_game.kelm", std::string("<Config>\0\x01<<", 12)); },
         {}, false,
         "start-up failed: the settings file \"{folder}/tarvo_game.kelm\" is not well-formed XML, so the game does not "
         "know which project to load (the default \"project_test.kelmproject\" is not in the game data)",
         false},
        // Tests may run as root, whom no file mode keeps from reading: a folder
        // in place of the settings file is what cannot be read here.
        {"unreadable settings file", Setup::Demo,
         [](GameFolder& folder)
         {
             fs::remove(folder.Path() / "tarvo_game.kelm");
             fs::create_directory(folder.Path() / "tarvo_game.kelm");
         },
         {}, false,
         "start-up failed: the settings file \"{folder}/tarvo_game.kelm\" cannot be read, so the game does not "
         "know which project to load (the default \"project_test.kelmproject\" is not in the game data)",
         false},
        {"no data folder", Setup::Demo, [](GameFolder& folder) { fs::remove_all(folder.Path() / "Game"); }, {},
         false,
         "start-up failed: the data folder \"{folder}/Game\" does not exist, so the project \"demo.kelmproject\" "
         "could not be loaded (no such file in the game data)",
         false},
        {"a damaged game package alone", Setup::Demo,
         [](GameFolder& folder)
         {
             // The game's files only in its package, which is damaged.
             for (const auto& entry : fs::directory_iterator(folder.Path() / "Game"))
                 fs::remove_all(entry.path());
             Tarvo::Test::WriteFile(folder.Path() / "Game.kls", "not a package");
             const fs::path settings = folder.Path() / "tarvo_game.kelm";
             std::string text = ReadFile(settings);
             const std::string noPacks = "<OPTION NAME=\"NoPacks\">1</OPTION>";
             ASSERT_NE(text.find(noPacks), std::string::npos);
             text.replace(text.find(noPacks), noPacks.size(), "<OPTION NAME=\"NoPacks\">0</OPTION>");
             Tarvo::Test::WriteFile(settings, text);
         },
         {}, false,
         "start-up failed: the game package Game.kls (the file is too short to hold a header and a trailer) was "
         "refused, so the game cannot start without it",
         false},
        {"garbage project file", Setup::Demo,
         [](GameFolder& folder) { Tarvo::Test::WriteFile(folder.Path() / "Game" / "demo.kelmproject", "<?xml"); },
         {}, false,
         "start-up failed: the project \"demo.kelmproject\" could not be loaded (its file is not a valid project)",
         false},
        {"garbage start-up scene", Setup::Demo,
         [](GameFolder& folder) { folder.WriteScene("intro.kelmmap", "<Hier"); },
         {}, true, "The start-up scene Intro (intro.kelmmap) failed to load; the window stays empty. Log: ",
         false},
        {"no sound output", Setup::Demo, [](GameFolder&) {}, {"SDL_AUDIODRIVER=no_such_sound_driver"}, true,
         "no sound output could be opened: the game runs without sound", false},
        {"no display", Setup::Demo, [](GameFolder&) {}, {"SDL_VIDEODRIVER", "DISPLAY", "WAYLAND_DISPLAY"}, true,
         "there is no display (DISPLAY is not set or cannot be opened): the game runs headless with the Null "
         "renderer until it is interrupted (Ctrl+C).",
         false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        Tarvo::Test::TempDir data;
        GameFolder folder(c.setup);
        c.prepare(folder);
        std::string expected = c.line;
        if (const size_t at = expected.find("{folder}"); at != std::string::npos)
        {
            expected.replace(at, 8, folder.Path().string());
        }
        const fs::path dataLogs = data.Path() / "tarvo_game" / "logs";
        // The user's files: the folder the game runs from (only the top of the
        // repository, without the build trees) and the user's data folder.
        const bool fromRepository = folder.WorkingFolder() == repository;
        // The executable itself is no user file (and large under the sanitizers).
        const auto working = [&]
        { return Snapshot(folder.WorkingFolder(), !fromRepository, {"build", ".git", "tarvo_game"}); };
        const auto before = working();
        const auto dataBefore = Snapshot(data.Path(), true);

        std::vector<std::string> environment = c.environment;
        environment.push_back("XDG_DATA_HOME=" + data.Path().string());
        GameProcess game(folder, {"-renderer", "Null", "-resolution", "800", "600"}, environment);
        ASSERT_TRUE(game.Started());
        if (c.runs)
        {
            ASSERT_TRUE(game.WaitForOutput(expected)) << game.Output() << game.LogText();
            // Interrupted once the window is there (SDL then turns the interrupt into a quit).
            const fs::path running = c.logInData ? LogNamedIn(LinesWith(game.Output(), expected).at(0),
                                                               "the log goes to ")
                                                  : game.Log();
            ASSERT_FALSE(running.empty()) << game.Output();
            game.Watch(running.parent_path());
            ASSERT_TRUE(game.WaitFor(
                [&] { return ReadFile(running).find("was loaded successfully.") != std::string::npos; }))
                << game.Output() << ReadFile(running);
            ASSERT_EQ(kill(game.Pid(), SIGINT), 0);
        }
        const std::optional<int> status = game.WaitForExit();
        ASSERT_TRUE(status.has_value()) << "the game did not end";
        const std::string output = game.Output();
        const int code = c.runs ? 0 : 255;
        EXPECT_TRUE(WIFEXITED(*status) && WEXITSTATUS(*status) == code)
            << DescribeStatus(*status) << ", expected exit code " << code << "\n" << output;

        // One line says it, naming the log, which holds the same.
        const std::vector<std::string> lines = LinesWith(output, expected);
        ASSERT_EQ(lines.size(), 1u) << output;
        EXPECT_EQ(lines[0].rfind("tarvo_game: ", 0), 0u) << lines[0];
        EXPECT_EQ(LinesWith(output, "start-up failed").size(), c.runs ? 0u : 1u) << output;
        fs::path log = LogNamedIn(lines[0], "Log: ");
        if (log.empty())
            log = LogNamedIn(lines[0], "the log goes to ");
        if (log.empty())
            log = game.Log();
        ASSERT_TRUE(fs::is_regular_file(log)) << "no log at \"" << log.string() << "\"\n" << output;
        EXPECT_EQ(log.parent_path(), c.logInData ? dataLogs : folder.WorkingFolder() / "out") << log.string();
        const std::string logText = ReadFile(log);
        if (!c.runs)
        {
            const std::string cause = expected.substr(std::string("start-up failed: ").size());
            EXPECT_NE(logText.find(":E:0: Start-up failed: " + cause), std::string::npos) << logText;
        }
        else
        {
            EXPECT_NE(logText.find("Project closed after"), std::string::npos) << logText;
        }
        // A scene that did not load is never reported as started.
        const bool sceneFails = std::string(c.name) == "garbage start-up scene";
        EXPECT_EQ(logText.find("Start-up scene: Intro (intro.kelmmap)") != std::string::npos, c.runs && !sceneFails)
            << logText;
        if (sceneFails)
        {
            EXPECT_NE(logText.find(":E:1: Start-up scene Intro (intro.kelmmap) failed to load."), std::string::npos)
                << logText;
        }
        if (std::string(c.name) == "no display")
        {
            EXPECT_NE(logText.find("Null renderer initialized"), std::string::npos) << logText;
        }

        ExpectOnlyLogsAdded(before, working(), "working folder");
        ExpectOnlyLogsAdded(dataBefore, Snapshot(data.Path(), true), "data folder");
    }
}
