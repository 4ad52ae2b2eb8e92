#pragma once
// The logger's view of the debug console: where coloured log lines go when a
// console exists. The console itself is made by the application shell; until a
// factory is installed (and in every test and CI run) there is none.
#include <memory>

namespace Tarvo
{
class IConsoleSink
{
public:
    virtual ~IConsoleSink() = default;
    // One log message, as formatted (not converted); may block while the console is behind.
    virtual void Write(const char* file, int line, const char* function, int kind, int level,
                       const char* message) = 0;
    // Shows or hides the console's window; a console without one ignores it.
    virtual void SetVisible(bool /*visible*/) {}
    virtual bool IsVisible() const { return false; }
};

using ConsoleFactory = std::shared_ptr<IConsoleSink> (*)();

// Installs the function that makes the console; must happen before the first log call.
void SetConsoleFactory(ConsoleFactory factory);
// Makes the console on the first call through the installed factory; empty when none.
std::shared_ptr<IConsoleSink> GetConsoleImpl();
// Puts another console in the place of the process's one for the window
// operations below and later GetConsoleImpl calls (the logger keeps writing
// to the one it started with); returns the one it replaces. For tests.
std::shared_ptr<IConsoleSink> ExchangeConsoleImpl(std::shared_ptr<IConsoleSink> console);
// Shows the console's window when it is hidden and hides it when it is
// shown; false, and nothing happens, when the process has no console.
bool ToggleConsoleWindow();
} // namespace Tarvo
