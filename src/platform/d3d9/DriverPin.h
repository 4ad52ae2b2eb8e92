#pragma once
// Keeps the process's OpenGL driver libraries loaded until the process ends.
namespace Tarvo::Os
{
// In builds with the address sanitizer's leak checker, marks every loaded
// OpenGL driver library (the GLX/EGL vendor library, the DRI driver, the
// shader compiler it uses) as never to be unloaded. A driver unloaded before
// the leak check leaves reports of its own allocations without a module name,
// which no suppression can match; kept, they name their library. Elsewhere
// it does nothing. Call it once a context exists (the driver is loaded then).
void KeepGraphicsDriverLoaded();
} // namespace Tarvo::Os
