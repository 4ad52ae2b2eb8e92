/*
 * Binds a native window to a render window made by the current core's renderer.
 */
#include "objects/RenderWindow.h"

#include "core/Kelm.h"
#include "gfx/GfxRenderTarget.h"
#include "gfx/GfxRenderer.h"

namespace Tarvo
{
CRenderWindow::CRenderWindow() = default;
CRenderWindow::~CRenderWindow() = default;

bool CRenderWindow::Initialize(void* window)
{
    IKelm* const kelm = CKelm::GetCurrent();
    const std::shared_ptr<IGfxRenderer> renderer = kelm != nullptr ? kelm->GetRenderer() : nullptr;
    if (!renderer)
        return false;
    std::shared_ptr<IGfxRenderWindow> made = renderer->CreateRenderWindow();
    if (!made || !made->SetWindowHandle(window))
        return false;
    // Stored only after both steps succeed, so a failed call leaves the window of an earlier
    // successful one in place.
    m_window = std::move(made);
    return true;
}
} // namespace Tarvo
