/*
 * Turns the calling thread's stack walk into one string, then picks a file name and writes the
 * string in a single call. The walker's callbacks all go through one write helper, which copies
 * each line to stderr and appends it to a string owned by the entry function. The walk runs first,
 * so the call stack reaches stderr before any folder or file is touched. A written and an
 * unwritten report both end in one logged error, and the return value is the same.
 */
#include "audio/AudioCrashReport.h"

#include "io/DurableWrite.h"
#include "kernel/Log.h"
#include "kernel/StackWalker.h"
#include "kernel/Utilities.h"
#include "platform/ProcessInfo.h"

#include <cinttypes>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

namespace Tarvo
{
namespace
{
// The report numbers tried before giving up.
constexpr int kReportNames = 1000;

// The first "AudioCrash%03d.txt" of the folder (relative to the working
// folder) that nothing has, readable or not; empty when every name is taken
// or the working folder is unknown.
std::string FreeReportName(const char* folder, IDurableFileOps& files)
{
    std::error_code error;
    // The error_code overload reports an unknown working folder through error instead of throwing.
    // A null or empty folder falls back to the working folder itself.
    const std::filesystem::path base =
        std::filesystem::absolute(folder != nullptr && *folder != '\0' ? folder : ".", error);
    if (error)
        return std::string();
    char name[32];
    for (int number = 0; number < kReportNames; ++number)
    {
        // The name takes 17 characters and a terminator, within the 32 bytes, because number stays
        // below 1000 and so fills exactly three digits.
        std::snprintf(name, sizeof(name), "AudioCrash%03d.txt", number);
        const std::string path = (base / name).string();
        // The lowest free number wins, so gaps are filled: with 000 and 002 taken, the path ending
        // in AudioCrash001.txt is returned.
        if (!files.Exists(path))
            return path;
    }
    return std::string();
}

// Writes every walker line to stderr and to the report's text.
class CReportWalker final : public Internal::StackWalker
{
public:
    explicit CReportWalker(std::string& report) : StackWalker(OptionsAll, nullptr, 0, nullptr), m_report(report) {}

protected:
    void OnSymbolsInitialized(const char* searchPath, uint32_t symbolOptions) override
    {
        // getenv gives null when the variable is unset, and null must not reach a %s, hence the
        // empty text below.
        const char* user = std::getenv("USER");
        Write(Util::Format("SymInit: Symbol-SearchPath: '%s', symOptions: %u, UserName: '%s'\n", searchPath,
                           symbolOptions, user != nullptr ? user : ""));
        // The service-pack numbers of the format have no counterpart here: 0.
        Os::SOsVersion os;
        Os::GetOsVersion(os);
        Write(Util::Format("OS-Version: %d.%d.%d (%s) 0x%x-0x%x\n", os.major, os.minor, os.build, os.name.c_str(), 0u,
                           0u));
    }
    void OnModuleLoaded(const char* imageName, const char* moduleName, uint64_t baseAddress, uint32_t size,
                        uint32_t result, const char* symbolType, const char* symbolFileName,
                        uint64_t /*fileVersion*/) override
    {
        Write(Util::Format("%s:%s (%p), size: %u (result: %u), SymType: '%s', PDB: '%s'\n", imageName,
                           moduleName, reinterpret_cast<void*>(uintptr_t(baseAddress)), size, result,
                           symbolType, symbolFileName));
    }
    void OnLibraryError(const char* functionName, uint32_t errorCode, uint64_t address) override
    {
        Write(Util::Format("ERROR: %s, GetLastError: %u (Address: %p)\n", functionName, errorCode,
                           reinterpret_cast<void*>(uintptr_t(address))));
    }
    void OnHeader() override { Write("callstack:\n"); }
    void OnOutput(const char* text) override { Write(std::string(text) + "\n"); }

private:
    void Write(const std::string& line)
    {
        // Printing comes before the append, so the line is already on stderr if growing the report
        // throws.
        std::fputs(line.c_str(), stderr);
        m_report += line;
    }

    // Borrowed, not owned: the string must outlive the walker.
    std::string& m_report;
};
} // namespace

int WriteAudioCrashReport(const char* reason, const char* folder, IDurableFileOps* ops)
{
    std::string report = "\n\n";
    {
        // The inner scope ends the walker before the report is read, so nothing appends to it once
        // the write has begun.
        CReportWalker walker(report);
        walker.ShowCallstack();
    }
    IDurableFileOps& files = ops != nullptr ? *ops : GetDefaultDurableFileOps();
    const std::string path = FreeReportName(folder, files);
    SDurableWriteOptions options;
    // A null ops is passed on as it is; only the name search needs the resolved reference.
    options.ops = ops;
    const bool written = !path.empty() && DurableWriteFile(path, report.data(), report.size(), options);
    const char* const why = reason != nullptr ? reason : "";
    if (path.empty())
        TARVO_LOG_ERROR(0, "The audio worker failed (%s); no crash report could be written in '%s' (no free name)",
                        why, folder != nullptr ? folder : "");
    else
        TARVO_LOG_ERROR(0, "The audio worker failed (%s); crash report '%s'%s", why, path.c_str(),
                        written ? "" : " could not be written");
    return kAudioCrashHandled;
}
} // namespace Tarvo
