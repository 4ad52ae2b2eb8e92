#pragma once
// The debug console's surface on a terminal: coloured lines (24-bit ANSI
// colours on the console's dark background) written to the terminal device.
// While the console is hidden the lines wait and appear when it is shown;
// beyond kTerminalBacklogLines the oldest make room, and a line in their
// place says how many are only in the log file.
#include <cstddef>
#include <memory>

namespace Tarvo
{
class IConsoleSurface;

constexpr size_t kTerminalBacklogLines = 4096;

// A surface writing to the file at path ("/dev/tty", the process's terminal,
// by default). Its Open fails when the file cannot be opened for writing.
std::unique_ptr<IConsoleSurface> MakeTerminalConsoleSurface(const char* path = "/dev/tty");

// Makes the kernel's console, when the first log call asks for it, a console
// over the process's terminal (none without a terminal). Call it before the
// first log call of the process.
void InstallTerminalConsole();
} // namespace Tarvo
