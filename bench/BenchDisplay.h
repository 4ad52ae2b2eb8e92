#pragma once
// The X server of a benchmark's own and SDL video on it with software OpenGL,
// started once per program.
#include "support/VirtualDisplay.h"

#include <SDL.h>

#include <cstdlib>
#include <string>

namespace Tarvo::Bench
{
// Starts the X server and SDL video on first use; empty when ready, else why not.
inline const std::string& Display()
{
    static Tarvo::Test::VirtualDisplay* server = nullptr;
    static const std::string error = []() -> std::string
    {
        server = new Tarvo::Test::VirtualDisplay();
        if (server->Name().empty())
            return "no Xvfb: install it (scripts/install-deps) to run this benchmark";
        setenv("DISPLAY", server->Name().c_str(), 1);
        setenv("SDL_VIDEODRIVER", "x11", 1);
        setenv("LIBGL_ALWAYS_SOFTWARE", "1", 1);
        if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0)
            return std::string("SDL video: ") + SDL_GetError();
        return std::string();
    }();
    return error;
}
} // namespace Tarvo::Bench
