#include "app/CrashGuard.h"

#include "app/StackWalker.h"
#include "kernel/Log.h"

#include <cstdlib>
#include <cxxabi.h>
#include <typeinfo>

namespace Tarvo
{
namespace
{
constexpr const char* kLogFile = "GameApp";
constexpr const char* kLogFunction = "Application::SehExceptionFilter";

std::string TypeName(const std::type_info& type)
{
    int status = 0;
    char* readable = abi::__cxa_demangle(type.name(), nullptr, nullptr, &status);
    std::string name = (status == 0 && readable != nullptr) ? readable : type.name();
    std::free(readable);
    return name;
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
