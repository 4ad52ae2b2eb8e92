/*
 * Decides where the log goes and tells the user about it on stderr. SetUpLogLocation tries "out"
 * in the working folder, then the user's log folder, and falls back to stderr, remembering the
 * outcome in two globals. DescribeLogLocation combines that outcome with the logger's current
 * state, so it should be asked after the set-up; a start-up failure ends with its sentence.
 */
#include "app/StartupReport.h"

#include "kernel/Log.h"
#include "kernel/LoggerImpl.h"
#include "kernel/Platform.h"
#include "platform/ProcessInfo.h"

#include <cstdio>
#include <filesystem>
#include <memory>
#include <system_error>

namespace Tarvo
{
namespace
{
constexpr const char* kSource = "GameApp";
constexpr const char* kDefaultProgramName = "tarvo_game";

// Where the user's log folder would have been, for the line that says none could be made.
std::string g_userLogFolder;
// Set when the log falls back to stderr, and read by DescribeLogLocation.
bool g_noLogFolder = false;

// The log lines on stderr, for a run where no log file can be written.
class StderrLogStream final : public ILogStream
{
public:
    void Write(const char* text) override { std::fputs(text, stderr); }
    void Put(char character) override { std::fputc(character, stderr); }
};

// Builds the path without touching the disk: "/data" and "game" give "/data/game/logs/". An
// unknown data folder gives an empty string, which callers take as no folder.
std::string UserLogFolder(const std::string& userDataFolder, const std::string& executableName)
{
    if (userDataFolder.empty())
        return {};
    std::string folder = userDataFolder;
    if (folder.back() != '/')
        folder.push_back('/');
    return folder + (executableName.empty() ? std::string(kDefaultProgramName) : executableName) + "/logs/";
}

void PrintLine(const std::string& line)
{
    std::fprintf(stderr, "%s: %s\n", ProgramName().c_str(), line.c_str());
    std::fflush(stderr);
}
} // namespace

bool CanMakeFileIn(const std::string& folder)
{
    // The process id keeps two running copies from colliding on the same probe name.
    const std::filesystem::path probe =
        std::filesystem::path(folder) / (".write-test-" + std::to_string(Os::ProcessId()));
    // Made exclusively ("x"): a file of that name already there is never
    // opened, truncated or removed, and the test says no.
    std::FILE* file = std::fopen(probe.c_str(), "wbx");
    if (file == nullptr)
        return false;
    // The write is buffered, so only the flush shows whether the disk took the byte. The probe is
    // removed whether or not that worked.
    const bool made = std::fputc('\n', file) != EOF && std::fflush(file) == 0;
    std::fclose(file);
    std::error_code error;
    std::filesystem::remove(probe, error);
    return made;
}

std::string ChooseLogFolder(const std::string& workingFolder, const std::string& userDataFolder,
                            const std::string& executableName,
                            const std::function<bool(const std::string& folder)>& canMakeFile)
{
    std::error_code error;
    const std::filesystem::path out = std::filesystem::path(workingFolder) / "out";
    // An empty working folder must be ruled out first, since the path would otherwise become a
    // relative "out". The error-code overload turns a failed query into a plain no.
    if (!workingFolder.empty() && std::filesystem::is_directory(out, error) && canMakeFile(out.string()))
        return "out/";
    const std::string folder = UserLogFolder(userDataFolder, executableName);
    // A relative folder is refused, as it would be created under whatever the current folder is.
    if (folder.empty() || folder[0] != '/')
        return {};
    // The result is not used because it is also false when the folder already exists; the
    // directory check below decides. Whether a file can be made there is left to the caller.
    std::filesystem::create_directories(folder, error);
    if (!std::filesystem::is_directory(folder, error))
        return {};
    return folder;
}

void SetUpLogLocation()
{
    std::error_code error;
    const std::string working = std::filesystem::current_path(error).string();
    const std::string data = Platform::GetProgramDataPath();
    const std::string name = ProgramName();
    g_userLogFolder = UserLogFolder(data, name);
    // If the current folder could not be read, an empty string makes the choice skip "out".
    const std::string folder = ChooseLogFolder(error ? std::string() : working, data, name);
    LoggerImpl* const logger = GetLogger();
    if (folder == "out/")
        return;
    // A log file switched off (TK_LOG_CONFIG) is the user's choice.
    if ((GetLogSinks() & LogSinkFile) == 0)
    {
        // The folder is still passed on, but nothing is printed and there is no fallback to
        // stderr.
        if (!folder.empty())
            logger->SetFolder(folder);
        return;
    }
    // Only selects the wording: if "out" exists and was still not chosen, the probe in it failed.
    const bool outThere = !error && std::filesystem::is_directory(std::filesystem::path(working) / "out", error);
    const std::string why =
        outThere ? "no file can be made in the \"out\" folder here" : "there is no \"out\" folder here";
    // The order matters: the folder must be set before the descriptor can tell whether a file is
    // open in it.
    if (!folder.empty() && logger->SetFolder(folder) && logger->GetTextFileDescriptor() >= 0)
    {
        PrintLine(why + "; the log goes to " + logger->GetTextPath());
        // In the log as well, for whoever reads it there.
        TARVO_LOG_WARNING(0, "%s; the log goes to %s", why.c_str(), logger->GetTextPath().c_str());
        return;
    }
    // No file can hold the log: it goes to stderr instead of nowhere.
    g_noLogFolder = true;
    EnableLogSinks(LogSinkStream);
    AddLogStream(std::make_shared<StderrLogStream>());
    PrintLine("no log file can be written (" + why + " and " +
              (g_userLogFolder.empty() ? std::string("the user's data folder is unknown")
                                       : "\"" + g_userLogFolder + "\" cannot be made") +
              "); the log goes to stderr.");
}

std::string ProgramName()
{
    const std::string name = Platform::GetExecutableName(false);
    return name.empty() ? std::string(kDefaultProgramName) : name;
}

std::string DescribeLogLocation()
{
    LoggerImpl* const logger = GetLogger();
    // An open file settles the answer first. The switched-off case comes before the fallback, so
    // the user's own choice is not reported as a failure.
    if (logger->GetTextFileDescriptor() >= 0)
    {
        std::error_code error;
        // Made absolute so the user can find the file from any folder; if that fails, the logger's
        // own path is shown.
        const std::filesystem::path absolute = std::filesystem::absolute(logger->GetTextPath(), error);
        return "Log: " + (error ? logger->GetTextPath() : absolute.lexically_normal().string());
    }
    if ((GetLogSinks() & LogSinkFile) == 0)
        return "The log file is switched off (TK_LOG_CONFIG).";
    if (g_noLogFolder)
        return "No log file could be written; the log went to stderr.";
    return "The log file " + logger->GetTextPath() + " could not be written.";
}

void ReportStartupFailure(const std::string& cause)
{
    LogError(kSource, __LINE__, "Application::Initialize", 0, "Start-up failed: %s.", cause.c_str());
    PrintLine("start-up failed: " + cause + ". " + DescribeLogLocation());
}

void ReportStartupWarning(const std::string& text, bool alreadyLogged)
{
    // The flag prevents a second log entry; the line on stderr is printed either way.
    if (!alreadyLogged)
        LogWarning(kSource, __LINE__, "Application::Initialize", 0, "%s", text.c_str());
    PrintLine(text);
}
} // namespace Tarvo
