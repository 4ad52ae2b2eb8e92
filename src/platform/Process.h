#pragma once
// Other programs, system randomness and dynamic libraries.
#include <cstddef>
#include <string>
#include <vector>

namespace Tarvo::Os
{
// Starts program (looked up on PATH when it has no "/") with the given
// arguments, each passed as one argument exactly as written: no shell is
// involved, so nothing in them is interpreted. The child runs in a session of
// its own and is reaped in the background; nobody waits for it. True when the
// program was started.
bool SpawnDetached(const std::string& program, const std::vector<std::string>& arguments);

// Fills the buffer with bytes from the kernel's random source, retrying
// interrupted and short reads a few times. False when it could not be filled.
bool FillRandom(void* buffer, size_t size);

// Dynamic libraries. OpenLibrary gives null on failure; error (when not null)
// then receives the loader's reason.
void* OpenLibrary(const char* name, std::string* error = nullptr);
// True when the library was released.
bool CloseLibrary(void* library);
void* FindSymbol(void* library, const char* name);
} // namespace Tarvo::Os
