#pragma once
// The report of an exception that escaped a guarded frame or window message:
// three blank error lines, "KelmCrash, callstack:" with one line per stack
// frame, the exception, and three blank error lines. The guard then destroys
// the window, and the game ends through its normal shutdown. (Fatal signals
// take another road: platform/win32/CrashSignals.h.)
#include <exception>
#include <string>

namespace Tarvo
{
void ReportCrash(const std::exception_ptr& exception);
// "type: what" for a standard exception, "unknown exception" otherwise.
std::string DescribeException(const std::exception_ptr& exception);
} // namespace Tarvo
