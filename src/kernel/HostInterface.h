#pragma once
// The kernel's handle on the application that embeds the engine. The
// application implements IHost; the engine core registers it at start-up and
// withdraws it (sets null) at shutdown.

namespace Tarvo
{
class IHost
{
public:
    virtual ~IHost();
    // The application's main window: an opaque handle (an SDL_Window*), or null.
    virtual void* GetWindowHandle() = 0;
    // The window size the application chose at start-up.
    virtual int GetWidth() = 0;
    virtual int GetHeight() = 0;
};

namespace HostInterface
{
// Stores the host (null too) and marks the host as set.
void SetHost(IHost* host);
// The stored host. Before the first SetHost this logs an error and returns null;
// after SetHost(nullptr) it returns null quietly.
IHost* GetHost();
} // namespace HostInterface
} // namespace Tarvo
