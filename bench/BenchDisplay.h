#pragma once
// The X server of a benchmark's own and SDL video on it with software OpenGL,
// started once per program and ended when the program exits (SDL video first,
// then the server), so that no server outlives the program that started it.
#include "support/VirtualDisplay.h"

#include <SDL.h>

#include <cstdlib>
#include <string>

namespace Tarvo::Bench
{
namespace Detail
{
struct SBenchDisplay
{
    Tarvo::Test::VirtualDisplay server;
    bool video = false;
    std::string error;

    SBenchDisplay()
    {
        if (server.Name().empty())
        {
            error = "no Xvfb: install it (scripts/install-deps) to run this benchmark";
            return;
        }
        setenv("DISPLAY", server.Name().c_str(), 1);
        setenv("SDL_VIDEODRIVER", "x11", 1);
        setenv("LIBGL_ALWAYS_SOFTWARE", "1", 1);
        if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0)
        {
            error = std::string("SDL video: ") + SDL_GetError();
            return;
        }
        video = true;
    }
    ~SBenchDisplay()
    {
        // The connection to the server closes before the server ends.
        if (video)
            SDL_QuitSubSystem(SDL_INIT_VIDEO);
    }
    SBenchDisplay(const SBenchDisplay&) = delete;
    SBenchDisplay& operator=(const SBenchDisplay&) = delete;
};
} // namespace Detail

// Starts the X server and SDL video on first use; empty when ready, else why not.
inline const std::string& Display()
{
    static Detail::SBenchDisplay display;
    return display.error;
}
} // namespace Tarvo::Bench
