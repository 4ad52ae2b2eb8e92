// The game's entry point.
#include "app/Application.h"
#include "app/CommandLine.h"
#include "app/ConsoleTerminal.h"
#include "app/ObjectsLibrary.h"
#include "app/StartupReport.h"
#include "platform/win32/CrashSignals.h"
#include "platform/win32/QuitSignals.h"

#include <cstdio>
#include <string>
#include <vector>

int main(int argc, char** argv)
{
    std::vector<std::string> arguments;
    for (int i = 1; i < argc; ++i)
        arguments.emplace_back(argv[i]);
    if (Tarvo::IsHelpRequested(arguments))
    {
        std::fputs(Tarvo::CommandLineHelp(Tarvo::ProgramName()).c_str(), stdout);
        return 0;
    }
    Tarvo::InstallTerminalConsole();
    // Before the first log line: the log files go where the user can find them.
    Tarvo::SetUpLogLocation();
    Tarvo::Os::InstallCrashSignalHandlers();
    // An interrupt or a termination request ends the game through its normal
    // shutdown, whatever disposition the signals were inherited with.
    Tarvo::Os::InstallQuitSignalHandlers();
    Tarvo::RegisterExternalObjectsClasses();
    return Tarvo::RunApplication(arguments);
}
