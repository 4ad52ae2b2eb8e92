#include "platform/Process.h"

#include <cerrno>
#include <dlfcn.h>
#include <spawn.h>
#include <sys/random.h>
#include <sys/types.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

extern char** environ;

namespace Tarvo::Os
{
bool SpawnDetached(const std::string& program, const std::vector<std::string>& arguments)
{
    if (program.empty())
        return false;

    std::vector<char*> argv;
    argv.reserve(arguments.size() + 2);
    argv.push_back(const_cast<char*>(program.c_str()));
    for (const std::string& argument : arguments)
        argv.push_back(const_cast<char*>(argument.c_str()));
    argv.push_back(nullptr);

    posix_spawnattr_t attributes;
    if (posix_spawnattr_init(&attributes) != 0)
        return false;
    // A session of its own: a terminal's Ctrl+C aimed at the game does not
    // reach the started program.
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSID);

    pid_t child = 0;
    int result = posix_spawnp(&child, program.c_str(), nullptr, &attributes, argv.data(), environ);
    posix_spawnattr_destroy(&attributes);
    if (result != 0)
        return false;

    // Reap the child when it ends, so that it does not linger as a zombie.
    try
    {
        std::thread(
            [child]()
            {
                int status = 0;
                while (waitpid(child, &status, 0) < 0 && errno == EINTR)
                {
                }
            })
            .detach();
    }
    catch (...)
    {
        // No thread to spare: the child is still running; it stays a zombie
        // after it ends, which is harmless.
    }
    return true;
}

bool FillRandom(void* buffer, size_t size)
{
    auto* bytes = static_cast<unsigned char*>(buffer);
    size_t filled = 0;
    for (int attempt = 0; attempt < 8 && filled < size; ++attempt)
    {
        ssize_t got = getrandom(bytes + filled, size - filled, 0);
        if (got > 0)
            filled += size_t(got);
        else if (got < 0 && errno != EINTR && errno != EAGAIN)
            return false;
    }
    return filled == size;
}

void* OpenLibrary(const char* name, std::string* error)
{
    if (name == nullptr || name[0] == '\0')
    {
        if (error)
            *error = "no library name";
        return nullptr;
    }
    void* library = dlopen(name, RTLD_NOW | RTLD_LOCAL);
    if (library == nullptr && error)
    {
        const char* reason = dlerror();
        *error = reason ? reason : "unknown error";
    }
    return library;
}

bool CloseLibrary(void* library)
{
    return library != nullptr && dlclose(library) == 0;
}

void* FindSymbol(void* library, const char* name)
{
    if (library == nullptr || name == nullptr)
        return nullptr;
    return dlsym(library, name);
}
} // namespace Tarvo::Os
