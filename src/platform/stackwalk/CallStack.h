#pragma once
// Call stacks of the calling thread: return addresses, their symbols, and a
// crash-time writer that only uses async-signal-safe calls.
#include <cstddef>
#include <cstdint>
#include <string>

namespace Tarvo::Os
{
// Loads what the unwinder needs (the first capture may allocate and load a
// library), so that later captures work inside a signal handler. Safe to call
// more than once and from any thread. True when a capture works.
bool PrepareCallStackCapture();

// Writes up to maxFrames return addresses of the calling thread into frames,
// innermost first, leaving out this function's own frame and skipFrames more.
// Returns the number of addresses written.
size_t CaptureCallStack(void** frames, size_t maxFrames, size_t skipFrames = 0);

// Writes up to maxFrames return addresses of another thread of this process
// (its kernel id), innermost first, starting at the code the thread was
// running: the thread is interrupted by a signal whose handler captures its
// stack, and the caller waits for that capture (at most about two seconds).
// Returns the number of addresses written; 0 when the thread does not exist,
// is the calling thread, or did not answer.
size_t CaptureThreadCallStack(uint32_t threadId, void** frames, size_t maxFrames);

// What is known about one code address.
struct AddressSymbol
{
    std::string modulePath;     // the loaded file that holds the address; empty when unknown
    uint64_t moduleBase = 0;    // where that file is loaded
    std::string symbolName;     // the symbol as the linker knows it; empty when unknown
    std::string demangledName;  // readable form of symbolName (equal to it for C names)
    uint64_t symbolAddress = 0; // start of the symbol (of the part that holds the address)
};

// Resolves one code address. A return address should be passed minus one so
// that the call instruction, not the following one, is looked up. False when
// the address lies in no loaded module; a module without a symbol for the
// address gives true with empty name fields. The exported symbols are looked up
// first; code that exports none (a function local to its file, the part of a
// function the optimiser split off, "name.cold") is named from the module's
// whole symbol table (see ResolveTableSymbol). A split-off part carries its
// function's name. Takes a lock and allocates: not for a signal handler.
bool ResolveAddress(const void* address, AddressSymbol& out);

// The function symbol of a code address from its module's whole symbol table,
// local symbols included, as the linker wrote it (a split-off part keeps its
// ".cold" ending), and the start of that symbol; false where the module has no
// function symbol for the address or libdw is missing. Takes a lock and
// allocates: not for a signal handler.
bool ResolveTableSymbol(const void* address, std::string& name, uint64_t& start);

// The source file and line of a code address (pass a return address minus
// one), from the debug information of its module; false where the module has
// no line information or the debug-information library (libdw) is missing.
// Takes a lock and allocates: not for a signal handler.
bool ResolveSourceLine(const void* address, std::string& file, int& line);

// The readable form of a C++ symbol or type name (std::type_info::name());
// the name itself when it is not a mangled C++ name.
std::string DemangleName(const char* name);

// A loaded module of the process.
struct LoadedModule
{
    const char* path; // never null, valid during the visit; the executable's own path for the main program
    uint64_t base;
    uint64_t size; // bytes from base to the end of its last loaded segment
};
using ModuleVisitor = void (*)(const LoadedModule& module, void* userData);
// Calls visit for every loaded module, the executable first. Returns the count.
size_t EnumerateLoadedModules(ModuleVisitor visit, void* userData);

// The id of this process.
uint32_t CurrentProcessId();

// Writes the calling thread's call stack as text lines to fd, using only calls
// that are safe inside a signal handler (once PrepareCallStackCapture has run,
// which happens at start-up).
void WriteCallStackToFd(int fd);
} // namespace Tarvo::Os
