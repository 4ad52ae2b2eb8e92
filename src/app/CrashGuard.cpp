#include "app/CrashGuard.h"

#include "app/StackWalker.h"
#include "kernel/Log.h"
#include "platform/stackwalk/CallStack.h"

#include <typeinfo>

namespace Tarvo
{
namespace
{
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
        StackWalker walker(Internal::StackWalker::OptionsAll, nullptr, 0, nullptr);
        walker.ShowCallstack();
    }
    LogError(kLogFile, __LINE__, kLogFunction, 1, "Exception: %s", DescribeException(exception).c_str());
    BlankLines();
}
} // namespace Tarvo
