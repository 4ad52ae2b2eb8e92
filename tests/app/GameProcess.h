#pragma once
// The real game executable run as a child process on a copy of the demo, for
// the application tests. Every wait is woken by an event (a change in the log
// folder, through inotify, or the end of the process, through its pidfd) and
// bounded by kBound; none sleeps.
#include "support/Files.h"
#include "support/PlayerData.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <optional>
#include <poll.h>
#include <spawn.h>
#include <sstream>
#include <string>
#include <sys/inotify.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

extern char** environ;

namespace Tarvo::Test
{
using Clock = std::chrono::steady_clock;
// The bound of every wait on the game, counted in the processor time the game
// itself gets: on a machine busy with other work the game gets less of it per
// second, and the wait lasts longer in wall time accordingly, up to kWallBound.
constexpr auto kBound = std::chrono::seconds(20);
constexpr auto kWallBound = std::chrono::seconds(150);

// A copy of the demo with the game beside its settings file ("tarvo_game.kelm")
// and the "out" folder the game logs into (the folder is left out on request).
// The demo is the folder as scripts/play lays it out (the build lays it once:
// the demo with its scenes compiled to their twins, which the game loads
// instead of the XML), so that the tests play what a player plays.
class GameFolder
{
public:
    enum class Setup
    {
        Demo,
        // The demo with a returning player, so that the intro's profile check
        // asks for no name.
        DemoWithPlayer,
        DemoWithoutLogFolder,
        // Nothing but the process outputs; the game runs from RunFrom's folder.
        Empty,
    };

    explicit GameFolder(Setup setup = Setup::Demo)
        : m_working(m_dir.Path()), m_executable(m_dir.Path() / "tarvo_game")
    {
        if (setup == Setup::Empty)
            return;
        CopyGame(DemoLayout(), setup != Setup::DemoWithoutLogFolder);
        // The demo starts in its window, as a returning player's would.
        if (setup == Setup::DemoWithPlayer)
            Tarvo::Test::WriteReturningPlayer(DataHome(), "Tarvo Demo");
        else
            Tarvo::Test::WriteWindowedGlobalProfile(DataHome(), "Tarvo Demo");
    }

    // Copies a game folder here beside a link to the executable (a copy
    // where no link can be made), with the log folder when asked.
    void CopyGame(const std::filesystem::path& game, bool withLogFolder = true)
    {
        std::filesystem::copy(game, Path(), std::filesystem::copy_options::recursive);
        std::error_code linked;
        std::filesystem::create_hard_link(TARVO_GAME_EXE, Executable(), linked);
        if (linked)
            std::filesystem::copy_file(TARVO_GAME_EXE, Executable());
        if (withLogFolder)
            std::filesystem::create_directories(Path() / "out");
    }

    // The demo as the play command lays it out (its scenes compiled); the
    // demo's own folder where the build lays out none.
    static std::filesystem::path DemoLayout()
    {
#ifdef TARVO_DEMO_LAYOUT
        return TARVO_DEMO_LAYOUT;
#else
        return TARVO_DEMO_DIR;
#endif
    }

    // Removes the compiled twins of the copy's scenes, so that the game reads
    // their XML (a developer's road: scenes edited without compiling them).
    void UseSceneXml()
    {
        std::error_code error;
        std::vector<std::filesystem::path> twins;
        for (std::filesystem::recursive_directory_iterator walk(Path() / "Game", error), end; !error && walk != end;
             walk.increment(error))
            if (walk->path().extension() == ".kelmbin")
                twins.push_back(walk->path());
        for (const std::filesystem::path& twin : twins)
            std::filesystem::remove(twin, error);
    }

    // Replaces a scene of the copy's "Game" folder with the text and removes
    // the scene's compiled twin, so that the game reads the replacement (a
    // test's own content; the play command would compile its twin, and
    // twins are the same game as their XML: app.DemoTwinScenes).
    void WriteScene(const std::string& file, const std::string& text)
    {
        const std::filesystem::path scene = Path() / "Game" / file;
        std::ofstream(scene, std::ios::binary | std::ios::trunc) << text;
        std::error_code missing;
        std::filesystem::path twin = scene;
        twin.replace_extension(".kelmbin");
        std::filesystem::remove(twin, missing);
    }

    // The player's data folder of the runs (XDG_DATA_HOME).
    std::filesystem::path DataHome() const { return m_dir.Path() / "userdata"; }

    // The folder of the process outputs (and of the demo copy, when made).
    const std::filesystem::path& Path() const { return m_dir.Path(); }
    std::filesystem::path Executable() const { return m_executable; }
    // The working folder the game starts in.
    const std::filesystem::path& WorkingFolder() const { return m_working; }
    // Runs the given executable from the given working folder instead.
    void RunFrom(const std::filesystem::path& working, const std::filesystem::path& executable)
    {
        m_working = working;
        m_executable = executable;
    }

    // Adds settings to the game's settings file.
    void AddSettings(const std::string& options)
    {
        const std::filesystem::path settings = Path() / "tarvo_game.kelm";
        std::string text = Tarvo::Test::ReadFile(settings);
        const size_t end = text.rfind("</Config>");
        ASSERT_NE(end, std::string::npos);
        text.insert(end, options);
        std::ofstream(settings, std::ios::binary | std::ios::trunc) << text;
    }

    // Turns the developer switch on (the console, the cheat words and the
    // developer keys), which the shipped settings leave off.
    void AddDeveloperSwitch()
    {
        AddSettings("\t<OPTION NAME=\"Cheats\">\n\t\t<OPTION NAME=\"Enabled\">1</OPTION>\n\t</OPTION>\n");
    }

    // The text log of the process (out/log_<date>_<time>_<pid>.txt), or empty.
    std::filesystem::path LogOf(pid_t pid) const
    {
        const std::string suffix = "_" + std::to_string(pid) + ".txt";
        std::error_code missing;
        for (const auto& entry : std::filesystem::directory_iterator(WorkingFolder() / "out", missing))
        {
            const std::string name = entry.path().filename().string();
            if (name.rfind("log_", 0) == 0 && name.size() > suffix.size() &&
                name.compare(name.size() - suffix.size(), suffix.size(), suffix) == 0)
                return entry.path();
        }
        return {};
    }

private:
    Tarvo::Test::TempDir m_dir;
    std::filesystem::path m_working;
    std::filesystem::path m_executable;
};

// One run of the game; killed and reaped when the test leaves it running.
class GameProcess
{
public:
    // The environment is the test's own, with SDL's dummy video and audio
    // drivers, the leak checker's list of system-library leaks and the game
    // folder as the runtime folder (so that the lock file of a run that is
    // killed goes with the folder), and then
    // the given "NAME=value" entries (which replace) and "NAME" entries (which
    // remove).
    // With quitSignalsIgnored the game starts with the interrupt and the
    // termination request ignored, as a program started in the background of
    // a script inherits them; else both have their default action.
    GameProcess(const GameFolder& folder, const std::vector<std::string>& arguments,
                const std::vector<std::string>& environment = {}, bool quitSignalsIgnored = false)
        : m_folder(folder)
    {
        const std::string executable = folder.Executable().string();
        std::vector<std::string> args{executable};
        args.insert(args.end(), arguments.begin(), arguments.end());
        std::vector<char*> argv;
        for (std::string& a : args)
            argv.push_back(a.data());
        argv.push_back(nullptr);

        std::vector<std::string> variables;
        for (char** e = environ; *e != nullptr; ++e)
        {
            const std::string variable = *e;
            if (variable.rfind("SDL_VIDEODRIVER=", 0) != 0 && variable.rfind("SDL_AUDIODRIVER=", 0) != 0 &&
                variable.rfind("LSAN_OPTIONS=", 0) != 0 && variable.rfind("XDG_DATA_HOME=", 0) != 0 &&
                variable.rfind("XDG_RUNTIME_DIR=", 0) != 0)
                variables.push_back(variable);
        }
        variables.push_back("XDG_RUNTIME_DIR=" + folder.Path().string());
        variables.push_back("SDL_VIDEODRIVER=dummy");
        variables.push_back("SDL_AUDIODRIVER=dummy");
        variables.push_back(LeakOptions());
        variables.push_back("XDG_DATA_HOME=" + folder.DataHome().string());
        for (const std::string& entry : environment)
        {
            const size_t equals = entry.find('=');
            const std::string name = equals == std::string::npos ? entry + "=" : entry.substr(0, equals + 1);
            std::erase_if(variables, [&](const std::string& v) { return v.rfind(name, 0) == 0; });
            if (equals != std::string::npos)
                variables.push_back(entry);
        }
        std::vector<char*> envp;
        for (std::string& v : variables)
            envp.push_back(v.data());
        envp.push_back(nullptr);

        // Changes in the log folder (when there is one) and in the process's
        // output wake the waits below.
        m_changes = inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
        const uint32_t changes = IN_CREATE | IN_MODIFY | IN_CLOSE_WRITE;
        std::error_code missing;
        if (m_changes < 0 || inotify_add_watch(m_changes, folder.Path().c_str(), changes) < 0 ||
            (std::filesystem::is_directory(folder.WorkingFolder() / "out", missing) &&
             inotify_add_watch(m_changes, (folder.WorkingFolder() / "out").c_str(), changes) < 0))
            ADD_FAILURE() << "inotify: " << std::strerror(errno);

        const std::string output = (folder.Path() / ("output_" + std::to_string(s_runs++) + ".txt")).string();
        m_outputPath = output;
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_addchdir_np(&actions, folder.WorkingFolder().c_str());
        posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, output.c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                         0600);
        posix_spawn_file_actions_adddup2(&actions, STDOUT_FILENO, STDERR_FILENO);
        // The interrupt has its default action in the child (a test runner
        // may ignore it), unless the test asks for it ignored.
        posix_spawnattr_t attributes;
        posix_spawnattr_init(&attributes);
        sigset_t defaults;
        sigemptyset(&defaults);
        struct sigaction ignore = {};
        ignore.sa_handler = SIG_IGN;
        struct sigaction oldInterrupt = {};
        struct sigaction oldTermination = {};
        if (quitSignalsIgnored)
        {
            // Ignored here for the spawn only: an ignored signal stays ignored in the child.
            sigaction(SIGINT, &ignore, &oldInterrupt);
            sigaction(SIGTERM, &ignore, &oldTermination);
        }
        else
        {
            sigaddset(&defaults, SIGINT);
            sigaddset(&defaults, SIGTERM);
        }
        sigset_t none;
        sigemptyset(&none);
        posix_spawnattr_setsigdefault(&attributes, &defaults);
        posix_spawnattr_setsigmask(&attributes, &none);
        posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGDEF | POSIX_SPAWN_SETSIGMASK);
        const int error = posix_spawn(&m_pid, argv[0], &actions, &attributes, argv.data(), envp.data());
        if (quitSignalsIgnored)
        {
            sigaction(SIGINT, &oldInterrupt, nullptr);
            sigaction(SIGTERM, &oldTermination, nullptr);
        }
        posix_spawn_file_actions_destroy(&actions);
        posix_spawnattr_destroy(&attributes);
        if (error != 0)
        {
            ADD_FAILURE() << "posix_spawn: " << std::strerror(error);
            m_pid = -1;
        }
        // Readable once the process has ended.
        m_ended = m_pid > 0 ? int(syscall(SYS_pidfd_open, m_pid, 0)) : -1;
        if (m_pid > 0 && m_ended < 0)
            ADD_FAILURE() << "pidfd_open: " << std::strerror(errno);
    }

    ~GameProcess()
    {
        if (m_pid > 0 && !m_status)
        {
            kill(m_pid, SIGKILL);
            int status = 0;
            waitpid(m_pid, &status, 0);
        }
        for (int fd : {m_changes, m_ended})
            if (fd >= 0)
                close(fd);
    }
    GameProcess(const GameProcess&) = delete;
    GameProcess& operator=(const GameProcess&) = delete;

    pid_t Pid() const { return m_pid; }
    bool Started() const { return m_pid > 0; }
    std::string Output() const { return Tarvo::Test::ReadFile(m_outputPath); }

    // The leak checker's options for the game: leaks wholly inside system
    // libraries (the message bus, the GL driver, X11) are not the game's. The
    // checker's own record of dynamically loaded libraries' thread storage is
    // off: with this C library it can hold a range that is not memory, and
    // the checker then crashes at exit instead of reporting (the storage
    // itself is still scanned through the threads).
    static std::string LeakOptions()
    {
        return std::string("LSAN_OPTIONS=suppressions=")
            .append(TARVO_LSAN_SUPPRESSIONS)
            .append(":print_suppressions=0:intercept_tls_get_addr=0");
    }

    // Changes in this folder wake the waits too.
    void Watch(const std::filesystem::path& folder)
    {
        if (m_changes < 0 || inotify_add_watch(m_changes, folder.c_str(), IN_CREATE | IN_MODIFY | IN_CLOSE_WRITE) < 0)
            ADD_FAILURE() << "inotify on " << folder.string() << ": " << std::strerror(errno);
    }

    // Waits (within the bound) until the process output holds the text; false
    // when it does not, or when the process ended first without it.
    bool WaitForOutput(const std::string& text)
    {
        bool found = false;
        WaitFor([&] { return (found = Output().find(text) != std::string::npos) || m_status.has_value(); });
        return found || Output().find(text) != std::string::npos;
    }

    // The wait status once the process ended within the bound.
    std::optional<int> WaitForExit()
    {
        WaitFor([this] { return m_status.has_value(); });
        return m_status;
    }

    // Waits within the bound until done() holds, asking again whenever the log
    // folder changes or the process ends; false when the bound passed first.
    // The bound is the game's processor time: the wait ends once the game has
    // used kBound of it since the wait began (or at kWallBound of wall time).
    bool WaitFor(const std::function<bool()>& done)
    {
        const auto start = Clock::now();
        const auto wallDeadline = start + kWallBound;
        const std::optional<Clock::duration> cpuAtStart = CpuTime();
        for (;;)
        {
            if (done())
                return true;
            const auto now = Clock::now();
            if (m_pid <= 0 || now >= wallDeadline)
                return false;
            // Without a readable processor time (the process has ended, or no
            // /proc), the bound is plain wall time.
            const std::optional<Clock::duration> cpu = CpuTime();
            const Clock::duration used = (cpu && cpuAtStart) ? *cpu - *cpuAtStart : now - start;
            if (used >= kBound)
                return false;
            // Look again at least once a second so that the processor time is
            // followed while nothing changes in the log folder.
            const auto left = std::min<Clock::duration>({kBound - used, wallDeadline - now, std::chrono::seconds(1)});
            const int waitMs = int(std::chrono::duration_cast<std::chrono::milliseconds>(left).count()) + 1;
            pollfd events[2] = {{m_changes, POLLIN, 0}, {m_status ? -1 : m_ended, POLLIN, 0}};
            poll(events, 2, waitMs);
            char buffer[4096];
            while (m_changes >= 0 && read(m_changes, buffer, sizeof(buffer)) > 0)
            {
            }
            int status = 0;
            if (!m_status && (events[1].revents & POLLIN) != 0 && waitpid(m_pid, &status, 0) == m_pid)
                m_status = status;
        }
    }

    // The processor time (user and system) the running game has used so far;
    // empty once it has ended or when /proc cannot tell.
    std::optional<Clock::duration> CpuTime() const
    {
        if (m_pid <= 0 || m_status)
            return std::nullopt;
        std::ifstream stat("/proc/" + std::to_string(m_pid) + "/stat");
        std::string text((std::istreambuf_iterator<char>(stat)), std::istreambuf_iterator<char>());
        // The command name (field 2) is in parentheses and may hold spaces:
        // the fields are counted after its closing one.
        const size_t close = text.rfind(')');
        if (close == std::string::npos)
            return std::nullopt;
        std::istringstream fields(text.substr(close + 1));
        std::string field;
        unsigned long long user = 0;
        unsigned long long system = 0;
        // Fields 3..13 come first; utime and stime are fields 14 and 15.
        for (int index = 3; index <= 13 && (fields >> field); ++index)
        {
        }
        if (!(fields >> user >> system))
            return std::nullopt;
        const long ticks = sysconf(_SC_CLK_TCK);
        if (ticks <= 0)
            return std::nullopt;
        return std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(double(user + system) / double(ticks)));
    }

    std::filesystem::path Log() const { return m_folder.LogOf(m_pid); }
    std::string LogText() const
    {
        const std::filesystem::path path = Log();
        return path.empty() ? std::string() : Tarvo::Test::ReadFile(path);
    }

    // Waits (within the bound) until the log holds every text; false when it
    // does not, or when the process ended first.
    bool WaitForLog(const std::vector<std::string>& texts)
    {
        return WaitForLogWhere(
            [&](const std::string& log)
            {
                for (const std::string& text : texts)
                    if (log.find(text) == std::string::npos)
                        return false;
                return true;
            });
    }
    bool WaitForLogWhere(const std::function<bool(const std::string&)>& holds)
    {
        bool found = false;
        WaitFor([&] { return (found = holds(LogText())) || m_status.has_value(); });
        return found;
    }

private:
    static inline int s_runs = 0;
    const GameFolder& m_folder;
    pid_t m_pid = -1;
    int m_changes = -1; // inotify on the log folder
    int m_ended = -1;   // the process's pidfd
    std::optional<int> m_status;
    std::string m_outputPath;
};

// A wait status in words ("exit code 0", "signal 11"), for failure messages.
// The lines of the text (a log, an output) that hold the part.
inline std::vector<std::string> LinesWith(const std::string& text, const std::string& part)
{
    std::vector<std::string> lines;
    std::istringstream stream(text);
    std::string line;
    while (std::getline(stream, line))
        if (line.find(part) != std::string::npos)
            lines.push_back(line);
    return lines;
}

inline std::string DescribeStatus(int status)
{
    if (WIFEXITED(status))
        return "exit code " + std::to_string(WEXITSTATUS(status));
    if (WIFSIGNALED(status))
        return "signal " + std::to_string(WTERMSIG(status));
    return "status " + std::to_string(status);
}

// Waits for a run to end by itself (its frame limit or its own quit), for up
// to three times the bound, and expects it to have ended through its normal
// shutdown with exit code 0; false when it did not end.
inline ::testing::AssertionResult EndsCleanly(GameProcess& game)
{
    std::optional<int> status;
    for (int bound = 0; bound < 3 && !status; ++bound)
        status = game.WaitForExit();
    if (!status)
        return ::testing::AssertionFailure() << "the game did not end by itself\n" << game.LogText();
    if (!WIFEXITED(*status) || WEXITSTATUS(*status) != 0)
        return ::testing::AssertionFailure() << DescribeStatus(*status) << "\n" << game.Output();
    return ::testing::AssertionSuccess();
}

// The first player's difficulty in a demo copy's profile (0 to 3), written
// before the game starts.
inline void SetDemoDifficulty(const GameFolder& folder, int level)
{
    const std::filesystem::path profile =
        folder.DataHome() / "Halcyon Forge" / "Tarvo Demo" / "CE" / "profile" / "Profile_01.prf";
    std::string body = Tarvo::Test::ReadFile(profile);
    const std::string from = "<Difficulty>0</Difficulty>";
    const size_t at = body.find(from);
    ASSERT_NE(at, std::string::npos) << body;
    body.replace(at, from.size(), "<Difficulty>" + std::to_string(level) + "</Difficulty>");
    std::ofstream(profile, std::ios::binary | std::ios::trunc) << body;
}

// How often the text occurs in a run's log (overlapping occurrences count).
inline size_t CountInLog(const std::string& log, const std::string& text)
{
    size_t count = 0;
    for (size_t at = log.find(text); at != std::string::npos; at = log.find(text, at + 1))
        ++count;
    return count;
}

// The text of an element of a player file ("<missing>" without it).
inline std::string XmlField(const std::string& xml, const std::string& tag)
{
    const std::string open = "<" + tag + ">";
    const size_t at = xml.find(open);
    const size_t close = xml.find("</" + tag + ">");
    if (at == std::string::npos || close == std::string::npos || close < at)
        return "<missing>";
    return xml.substr(at + open.size(), close - at - open.size());
}

// The startup fixture's game beside a link to the executable, with its log
// folder.
inline void PrepareStartupGame(GameFolder& folder)
{
    folder.CopyGame(std::filesystem::path(TARVO_TEST_FIXTURES) / "startup");
}

// Interrupts the game (the game turns the interrupt into a close request) and expects
// it to end through its normal shutdown with exit code 0.
inline void ExpectCleanExitOnInterrupt(GameProcess& game)
{
    ASSERT_EQ(kill(game.Pid(), SIGINT), 0);
    const std::optional<int> status = game.WaitForExit();
    ASSERT_TRUE(status.has_value()) << "the game did not end\n" << game.LogText();
    EXPECT_TRUE(WIFEXITED(*status) && WEXITSTATUS(*status) == 0) << DescribeStatus(*status) << "\n"
                                                                 << game.Output();
}

// Runs xdotool on the X server of the given display and waits for it to end;
// its exit status, or -1 when it could not run.
inline int RunXdotool(const std::string& display, std::vector<std::string> arguments)
{
    arguments.insert(arguments.begin(), "xdotool");
    std::vector<char*> argv;
    for (std::string& a : arguments)
        argv.push_back(a.data());
    argv.push_back(nullptr);
    std::vector<std::string> variables;
    for (char** e = environ; *e != nullptr; ++e)
        if (std::strncmp(*e, "DISPLAY=", 8) != 0)
            variables.emplace_back(*e);
    variables.push_back("DISPLAY=" + display);
    std::vector<char*> envp;
    for (std::string& v : variables)
        envp.push_back(v.data());
    envp.push_back(nullptr);
    pid_t pid = -1;
    if (posix_spawnp(&pid, "xdotool", nullptr, nullptr, argv.data(), envp.data()) != 0)
        return -1;
    int status = 0;
    if (waitpid(pid, &status, 0) != pid || !WIFEXITED(status))
        return -1;
    return WEXITSTATUS(status);
}

} // namespace Tarvo::Test
