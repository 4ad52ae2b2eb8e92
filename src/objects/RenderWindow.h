#pragma once
// CRenderWindow: a window the engine renders into besides its own, made by
// IKelm::CreateRenderWindow with the host's native window handle (on this
// platform an SDL_Window*; null means the device's own window); the core keeps
// the windows that initialise. It holds the graphics layer's render window
// bound to that window (a swap chain of its own on the Direct3D 9 back end),
// which the hierarchy that draws into it renders through.
#include <memory>

namespace Tarvo
{
class IGfxRenderWindow;

class CRenderWindow
{
public:
    CRenderWindow();
    virtual ~CRenderWindow();

    // Makes the core renderer's render window and binds it to the native
    // window. False (and nothing kept) without a core, renderer or device, or
    // when the device cannot draw into that window.
    bool Initialize(void* window);
    // The window of the successful Initialize, or empty.
    const std::shared_ptr<IGfxRenderWindow>& GetGfxRenderWindow() const { return m_window; }

private:
    std::shared_ptr<IGfxRenderWindow> m_window;
};
} // namespace Tarvo
