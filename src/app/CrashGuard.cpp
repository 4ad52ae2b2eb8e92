#include "app/CrashGuard.h"

#include "app/StackWalker.h"
#include "kernel/Log.h"
#include "platform/stackwalk/CallStack.h"

#include <cstring>
#include <exception>
#include <dlfcn.h>
#include <typeinfo>

namespace
{
// Where the calling thread last threw: the thrown object and the stack at the
// throw, so that a report made after the unwinding shows the throwing code.
constexpr size_t kThrowSiteFrames = 128;
struct SThrowSite
{
    void* object = nullptr;
    size_t count = 0;
    void* frames[kThrowSiteFrames];
};
thread_local SThrowSite t_throwSite;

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
    SThrowSite& site = t_throwSite;
    site.object = object;
    site.count = Tarvo::Os::CaptureCallStack(site.frames, kThrowSiteFrames);
    if (const ThrowFunction next = NextThrow())
        next(object, type, destructor);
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
        // (or an earlier throw's record) where it is reported.
        StackWalker walker(Internal::StackWalker::OptionsAll, nullptr, 0, nullptr);
        const SThrowSite& site = t_throwSite;
        const bool thrownHere = exception && site.count > 0 && site.object == ThrownObject(exception);
        if (!thrownHere || !walker.ShowCapturedCallstack(site.frames, site.count))
            walker.ShowCallstack();
    }
    LogError(kLogFile, __LINE__, kLogFunction, 1, "Exception: %s", DescribeException(exception).c_str());
    BlankLines();
}
} // namespace Tarvo
