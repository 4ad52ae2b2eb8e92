// Source files and lines of code addresses, from the debug information of the
// loaded modules, and the symbols of their whole symbol tables, read with
// elfutils' libdw. The library is loaded at run time (dlopen), so the game
// starts and runs where it is missing: addresses then simply have no line, and
// only the exported symbols dladdr finds have a name.
#include "platform/stackwalk/CallStack.h"

#include <elfutils/libdwfl.h>

#include <cstdint>
#include <dlfcn.h>
#include <mutex>
#include <type_traits>
#include <unistd.h>

namespace Tarvo::Os
{
namespace
{
struct SDwarfLines
{
    decltype(&dwfl_begin) begin = nullptr;
    decltype(&dwfl_report_begin) reportBegin = nullptr;
    decltype(&dwfl_linux_proc_report) procReport = nullptr;
    decltype(&dwfl_report_end) reportEnd = nullptr;
    decltype(&dwfl_addrmodule) addrModule = nullptr;
    decltype(&dwfl_module_getsrc) moduleSource = nullptr;
    decltype(&dwfl_lineinfo) lineInfo = nullptr;
    decltype(&dwfl_module_addrinfo) addrInfo = nullptr;
    Dwfl_Callbacks callbacks = {};
    char* debugInfoPath = nullptr;
    Dwfl* session = nullptr;
    bool tried = false;

    // Loads the library and reads the process's modules; false without it.
    bool Open()
    {
        if (tried)
            return session != nullptr;
        tried = true;
        void* library = dlopen("libdw.so.1", RTLD_NOW | RTLD_LOCAL);
        if (library == nullptr)
            return false;
        const auto take = [library](auto& pointer, const char* name)
        {
            pointer = reinterpret_cast<std::remove_reference_t<decltype(pointer)>>(dlsym(library, name));
            return pointer != nullptr;
        };
        decltype(&dwfl_linux_proc_find_elf) findElf = nullptr;
        decltype(&dwfl_standard_find_debuginfo) findDebugInfo = nullptr;
        if (!take(begin, "dwfl_begin") || !take(reportBegin, "dwfl_report_begin") ||
            !take(procReport, "dwfl_linux_proc_report") || !take(reportEnd, "dwfl_report_end") ||
            !take(addrModule, "dwfl_addrmodule") || !take(moduleSource, "dwfl_module_getsrc") ||
            !take(lineInfo, "dwfl_lineinfo") || !take(addrInfo, "dwfl_module_addrinfo") || !take(findElf, "dwfl_linux_proc_find_elf") ||
            !take(findDebugInfo, "dwfl_standard_find_debuginfo"))
            return false; // the library stays loaded: it is small and may be asked again
        callbacks.find_elf = findElf;
        callbacks.find_debuginfo = findDebugInfo;
        callbacks.debuginfo_path = &debugInfoPath;
        session = begin(&callbacks);
        if (session == nullptr)
            return false;
        return Report();
    }

    // (Again) the modules the process has loaded now.
    bool Report()
    {
        reportBegin(session);
        const bool reported = procReport(session, getpid()) == 0;
        reportEnd(session, nullptr, nullptr);
        return reported;
    }
};

std::mutex g_linesLock;
SDwarfLines g_lines;

// The module holding a code address, reading the module list again for one
// loaded since the last look. Called with g_linesLock held.
Dwfl_Module* ModuleAt(Dwarf_Addr at)
{
    Dwfl_Module* module = g_lines.addrModule(g_lines.session, at);
    if (module == nullptr && g_lines.Report())
        module = g_lines.addrModule(g_lines.session, at);
    return module;
}

// The module holding a code address, the session opened first; the address
// as the library reads it. Called with g_linesLock held.
Dwfl_Module* OpenModuleAt(const void* address, Dwarf_Addr& at)
{
    if (address == nullptr || !g_lines.Open())
        return nullptr;
    at = Dwarf_Addr(reinterpret_cast<uintptr_t>(address));
    return ModuleAt(at);
}
} // namespace

bool ResolveSourceLine(const void* address, std::string& file, int& line)
{
    std::lock_guard<std::mutex> lock(g_linesLock);
    Dwarf_Addr at = 0;
    Dwfl_Module* module = OpenModuleAt(address, at);
    if (module == nullptr)
        return false;
    Dwfl_Line* found = g_lines.moduleSource(module, at);
    if (found == nullptr)
        return false;
    int number = 0;
    const char* source = g_lines.lineInfo(found, nullptr, &number, nullptr, nullptr, nullptr);
    if (source == nullptr || source[0] == '\0')
        return false;
    file = source;
    line = number;
    return true;
}

bool ResolveTableSymbol(const void* address, std::string& name, uint64_t& start)
{
    std::lock_guard<std::mutex> lock(g_linesLock);
    Dwarf_Addr at = 0;
    Dwfl_Module* module = OpenModuleAt(address, at);
    if (module == nullptr)
        return false;
    GElf_Off offset = 0;
    GElf_Sym symbol{};
    const char* found = g_lines.addrInfo(module, at, &offset, &symbol, nullptr, nullptr, nullptr);
    // Only code: a data symbol's range says nothing of a function.
    if (found == nullptr || found[0] == '\0' || GELF_ST_TYPE(symbol.st_info) != STT_FUNC)
        return false;
    name = found;
    start = uint64_t(at - offset);
    return true;
}
} // namespace Tarvo::Os
