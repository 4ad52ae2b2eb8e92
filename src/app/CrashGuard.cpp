#include "app/CrashGuard.h"

#include "app/StackWalker.h"
#include "kernel/Log.h"
#include "platform/stackwalk/CallStack.h"

#include <algorithm>
#include <cstring>
#include <exception>
#include <mutex>
#include <dlfcn.h>
#include <typeinfo>

namespace
{
// The stacks of the throws whose exceptions still live, each taken while the
// throwing code was still on the stack, so that a report made after the
// unwinding shows the throwing code. A record belongs to its exception alone:
// it is made at the throw and forgotten when that exception is destroyed (the
// throw hands the runtime a destructor that forgets the record, then runs the
// exception's own), so an exception given a destroyed one's memory later,
// thrown or made without a throw, never shows the earlier throw's stack. An
// exception may be reported on another thread than the one that threw it. A
// few live at once (one caught while the next is thrown, one held for a
// report); while every record is taken, a throw goes unrecorded and its report
// shows where it is reported.
constexpr size_t kThrowSiteFrames = 128;
constexpr size_t kThrowSites = 32;
struct SThrowSite
{
    void* object = nullptr; // null: a free record
    void (*destructor)(void*) = nullptr;
    size_t count = 0;
    void* frames[kThrowSiteFrames];
};
std::mutex g_throwSitesLock;
SThrowSite g_throwSites[kThrowSites];

// The destructor every recorded throw hands on: forgets the exception's record,
// then destroys it as its throw asked.
void ForgetThrowSite(void* object)
{
    void (*destructor)(void*) = nullptr;
    {
        std::lock_guard<std::mutex> lock(g_throwSitesLock);
        for (SThrowSite& site : g_throwSites)
        {
            if (site.object == object)
            {
                destructor = site.destructor;
                site.object = nullptr;
                site.destructor = nullptr;
                site.count = 0;
                break;
            }
        }
    }
    if (destructor != nullptr)
        destructor(object);
}

// Copies the stack of the throw of a live exception's object into frames; 0
// when the object was not thrown or its throw went unrecorded.
size_t CopyThrowSite(const void* object, void** frames)
{
    std::lock_guard<std::mutex> lock(g_throwSitesLock);
    for (const SThrowSite& site : g_throwSites)
    {
        if (site.object != nullptr && site.object == object)
        {
            std::copy(site.frames, site.frames + site.count, frames);
            return site.count;
        }
    }
    return 0;
}

using ThrowFunction = void (*)(void*, void*, void (*)(void*));
ThrowFunction NextThrow()
{
    static const ThrowFunction next = reinterpret_cast<ThrowFunction>(dlsym(RTLD_NEXT, "__cxa_throw"));
    return next;
}
} // namespace

// Every throw of the program passes here first: the stack is taken while the
// throwing code is still on it, then the runtime's own throw goes on.
extern "C" [[noreturn]] void __cxa_throw(void* object, void* type, void (*destructor)(void*))
{
    void* frames[kThrowSiteFrames];
    const size_t count = Tarvo::Os::CaptureCallStack(frames, kThrowSiteFrames);
    void (*handedOn)(void*) = destructor;
    if (count > 0)
    {
        std::lock_guard<std::mutex> lock(g_throwSitesLock);
        for (SThrowSite& site : g_throwSites)
        {
            if (site.object == nullptr)
            {
                site.object = object;
                site.destructor = destructor;
                site.count = count;
                std::copy(frames, frames + count, site.frames);
                handedOn = &ForgetThrowSite;
                break;
            }
        }
    }
    if (const ThrowFunction next = NextThrow())
        next(object, type, handedOn);
    // No runtime throw to hand on to (a runtime linked in statically): the
    // exception cannot be raised.
    std::terminate();
}

namespace Tarvo
{
namespace
{
// The object an exception pointer holds (the one __cxa_throw was given).
void* ThrownObject(const std::exception_ptr& exception)
{
    static_assert(sizeof(std::exception_ptr) == sizeof(void*), "an exception pointer holds one object pointer");
    void* object = nullptr;
    std::memcpy(&object, static_cast<const void*>(&exception), sizeof(object));
    return object;
}

constexpr const char* kLogFile = "GameApp";
constexpr const char* kLogFunction = "Application::SehExceptionFilter";

std::string TypeName(const std::type_info& type)
{
    return Os::DemangleName(type.name());
}

void BlankLines()
{
    for (int i = 0; i < 3; ++i)
        LogError(kLogFile, __LINE__, kLogFunction, 1, "  ");
}
} // namespace

std::string DescribeException(const std::exception_ptr& exception)
{
    if (!exception)
        return "no exception";
    try
    {
        std::rethrow_exception(exception);
    }
    catch (const std::exception& e)
    {
        return TypeName(typeid(e)) + ": " + e.what();
    }
    catch (...)
    {
        return "unknown exception";
    }
}

void ReportCrash(const std::exception_ptr& exception)
{
    BlankLines();
    {
        // A thrown exception is shown where it was thrown; one made otherwise
        // where it is reported.
        StackWalker walker(Internal::StackWalker::OptionsAll, nullptr, 0, nullptr);
        void* frames[kThrowSiteFrames];
        const size_t count = exception ? CopyThrowSite(ThrownObject(exception), frames) : 0;
        if (count == 0 || !walker.ShowCapturedCallstack(frames, count))
            walker.ShowCallstack();
    }
    // One line more than the frames: the stack shows where the exception was
    // thrown but not what it said, and without its message a player's log of
    // a crash could not be told from another at the same place.
    LogError(kLogFile, __LINE__, kLogFunction, 1, "Exception: %s", DescribeException(exception).c_str());
    BlankLines();
}
} // namespace Tarvo
