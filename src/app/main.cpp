// The game's entry point.
#include "app/Application.h"
#include "app/ConsoleTerminal.h"
#include "app/ObjectsLibrary.h"
#include "platform/win32/CrashSignals.h"

#include <string>
#include <vector>

int main(int argc, char** argv)
{
    Tarvo::InstallTerminalConsole();
    Tarvo::Os::InstallCrashSignalHandlers();
    Tarvo::RegisterExternalObjectsClasses();
    std::vector<std::string> arguments;
    for (int i = 1; i < argc; ++i)
        arguments.emplace_back(argv[i]);
    return Tarvo::RunApplication(arguments);
}
