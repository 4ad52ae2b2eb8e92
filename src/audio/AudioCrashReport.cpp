#include "audio/AudioCrashReport.h"

#include "kernel/Log.h"
#include "kernel/StackWalker.h"
#include "kernel/Utilities.h"

#include <cinttypes>
#include <cstdio>
#include <cstdlib>
#include <string>

namespace Tarvo
{
namespace
{
// Probes each candidate by opening it for reading; the first that does not
// exist is the report's name.
std::string FreeReportName(const char* folder)
{
    std::string base = folder != nullptr ? folder : "";
    if (!base.empty() && base.back() != '/')
        base += '/';
    char name[32];
    for (int number = 0;; ++number)
    {
        std::snprintf(name, sizeof(name), "AudioCrash%03d.txt", number);
        const std::string path = base + name;
        FILE* existing = std::fopen(path.c_str(), "rb");
        if (existing == nullptr)
            return path;
        std::fclose(existing);
    }
}

// Writes every walker line to stderr and, when it exists, to the report file.
class CReportWalker final : public Internal::StackWalker
{
public:
    explicit CReportWalker(FILE* file) : StackWalker(OptionsAll, nullptr, 0, nullptr), m_file(file) {}

protected:
    void OnSymbolsInitialized(const char* searchPath, uint32_t symbolOptions) override
    {
        const char* user = std::getenv("USER");
        Write(Util::Format("SymInit: Symbol-SearchPath: '%s', symOptions: %u, UserName: '%s'\n", searchPath,
                           symbolOptions, user != nullptr ? user : ""));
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
    void OnHeader() override
    {
        if (m_file != nullptr)
            std::fputs("callstack:\n", m_file);
        std::fputs("callstack:\n", stderr);
    }
    void OnOutput(const char* text) override
    {
        std::fprintf(stderr, "%s\n", text);
        if (m_file != nullptr)
            std::fprintf(m_file, "%s\n", text);
    }

private:
    void Write(const std::string& line)
    {
        std::fputs(line.c_str(), stderr);
        if (m_file != nullptr)
            std::fputs(line.c_str(), m_file);
    }

    FILE* m_file;
};
} // namespace

int WriteAudioCrashReport(const char* reason, const char* folder)
{
    const std::string path = FreeReportName(folder);
    FILE* file = std::fopen(path.c_str(), "w");
    TARVO_LOG_ERROR(0, "The audio worker failed (%s); crash report '%s'%s", reason != nullptr ? reason : "",
                    path.c_str(), file != nullptr ? "" : " could not be written");
    if (file != nullptr)
        std::fputs("\n\n", file);
    {
        CReportWalker walker(file);
        walker.ShowCallstack();
    }
    if (file != nullptr)
        std::fclose(file);
    return kAudioCrashHandled;
}
} // namespace Tarvo
