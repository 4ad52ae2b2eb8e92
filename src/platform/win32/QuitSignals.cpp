#include "platform/win32/QuitSignals.h"

#include <SDL.h>

#include <csignal>
#include <initializer_list>

#include <signal.h>

namespace Tarvo::Os
{
namespace
{
volatile std::sig_atomic_t g_quitSignal = 0;

void OnQuitSignal(int signal)
{
    g_quitSignal = signal;
}
} // namespace

bool InstallQuitSignalHandlers()
{
    // SDL would install its own handlers only over a default disposition.
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    bool installed = true;
    for (int signal : {SIGINT, SIGTERM})
    {
        struct sigaction action = {};
        action.sa_handler = &OnQuitSignal;
        sigemptyset(&action.sa_mask);
        // Once: a second signal takes the default action and ends the process.
        action.sa_flags = SA_RESETHAND;
        if (sigaction(signal, &action, nullptr) != 0)
            installed = false;
    }
    return installed;
}

int TakeQuitSignal()
{
    const int signal = g_quitSignal;
    if (signal != 0)
        g_quitSignal = 0;
    return signal;
}

const char* QuitSignalName(int signal)
{
    switch (signal)
    {
    case SIGINT:
        return "SIGINT";
    case SIGTERM:
        return "SIGTERM";
    default:
        return "signal";
    }
}
} // namespace Tarvo::Os
