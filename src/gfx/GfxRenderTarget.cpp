/*
 * Creates, releases and restores the device targets behind the game window and the off-screen
 * textures. A target enters a process-wide registry on construction and leaves it on destruction;
 * around a device switch the renderer walks that registry, first to release and then to restore.
 * Across the switch a window keeps its handle and a texture remembers whether it was loaded.
 * Loading a texture also binds it to the image slot of its name.
 */
#include "gfx/GfxRenderTarget.h"

#include "gfx/GfxImageResource.h"
#include "gfx/GfxInternal.h"
#include "gfx/GfxRenderer.h"
#include "render/IRenderer.h"
#include "render/RenderTypes.h"

#include <set>
#include <vector>

namespace Tarvo
{
namespace
{
// Built on the first call, so a target constructed during static initialisation finds it ready.
// The raw pointers own nothing.
std::set<CGfxRenderTarget*>& RenderTargetRegistry()
{
    static std::set<CGfxRenderTarget*> registry;
    return registry;
}

using GfxInternal::Device;
} // namespace

IGfxRenderTarget::~IGfxRenderTarget() = default;
IGfxRenderWindow::~IGfxRenderWindow() = default;
IGfxRenderTexture::~IGfxRenderTexture() = default;

CGfxRenderTarget::CGfxRenderTarget()
{
    RenderTargetRegistry().insert(this);
}

CGfxRenderTarget::~CGfxRenderTarget()
{
    RenderTargetRegistry().erase(this);
}

bool CGfxRenderTarget::DoEnqueue()
{
    const std::shared_ptr<CGfxRenderer> renderer = CGfxRenderer::GetInstance();
    if (!renderer)
        return false;
    // The queue holds weak pointers, so enqueuing does not keep a target alive. A target without a
    // self pointer hands over null, which EnqueueTarget ignores.
    renderer->EnqueueTarget(m_self.lock());
    return true;
}

void CGfxRenderTarget::ReleaseAllDeviceTargets()
{
    // The loop runs over a copy, so a target registered meanwhile is not visited. The set is
    // ordered by address: no target may rely on another being released first.
    const std::vector<CGfxRenderTarget*> targets(RenderTargetRegistry().begin(), RenderTargetRegistry().end());
    for (CGfxRenderTarget* target : targets)
        target->ReleaseDeviceTarget();
}

void CGfxRenderTarget::RestoreAllDeviceTargets()
{
    const std::vector<CGfxRenderTarget*> targets(RenderTargetRegistry().begin(), RenderTargetRegistry().end());
    for (CGfxRenderTarget* target : targets)
        target->RestoreDeviceTarget();
}

// ---- Window

CGfxRenderWindow::CGfxRenderWindow()
{
    if (const std::shared_ptr<IRenderer> device = Device())
        m_target = device->GetDefaultRenderTarget();
}

void CGfxRenderWindow::ReleaseDeviceTarget()
{
    m_target.reset();
}

void CGfxRenderWindow::RestoreDeviceTarget()
{
    void* const old = m_window;
    // A different value, so that SetWindowHandle makes the target again.
    m_window = old == nullptr ? reinterpret_cast<void*>(uintptr_t(4)) : nullptr;
    SetWindowHandle(old);
}

bool CGfxRenderWindow::SetWindowHandle(void* handle)
{
    if (handle == m_window)
        return m_target != nullptr;
    // Stored before the target is made, so the window keeps the new handle on failure too. Passing
    // the same handle again then returns false without another attempt; RestoreDeviceTarget does
    // make one.
    m_window = handle;
    m_target.reset();
    const std::shared_ptr<IRenderer> device = Device();
    if (!device)
        return false;
    if (handle != nullptr)
    {
        const OsWinData window(handle);
        m_target = device->CreateRenderWindow(&window);
    }
    else
        m_target = device->GetDefaultRenderTarget();
    return m_target != nullptr;
}

bool CGfxRenderWindow::Resize(uint32_t width, uint32_t height)
{
    // The device target takes 16-bit sides, so neither may exceed 65535.
    return m_target && m_target->Resize(uint16_t(width), uint16_t(height));
}

uint32_t CGfxRenderWindow::DoGetWidth()
{
    return m_target ? m_target->GetWidth() : 0;
}

uint32_t CGfxRenderWindow::DoGetHeight()
{
    return m_target ? m_target->GetHeight() : 0;
}

// ---- Texture

CGfxRenderTexture::CGfxRenderTexture(const std::string& name, int width, int height, bool backup)
    : m_backup(backup), m_width(width), m_height(height), m_name(name)
{
}

CGfxRenderTexture::~CGfxRenderTexture()
{
    // Only a loaded texture fills the slot. Emptying it regardless could take the picture from
    // another texture loaded under the same name.
    if (!m_loaded)
        return;
    if (const std::shared_ptr<CGfxRenderer> renderer = CGfxRenderer::GetInstance())
        if (const std::shared_ptr<CGfxImageManager> images = renderer->GetImageManager())
            images->UnbindRenderTexture(m_name);
}

bool CGfxRenderTexture::SetViewTransform(const matrix4& view)
{
    m_view = view;
    return true;
}

bool CGfxRenderTexture::LoadResources()
{
    if (m_loaded)
        return true;
    const std::shared_ptr<IRenderer> device = Device();
    if (!device)
        return false;
    TARVO_RENDERER_LOG(1, "Creating Render Texture (%dx%d), name: %s", m_width, m_height, m_name.c_str());
    m_target = device->CreateRenderTexture(m_width, m_height, m_name.c_str());
    if (!m_target)
    {
        TARVO_RENDERER_LOG(3, "Failed to create Render Texture!");
        return false;
    }
    m_target->EnableBackup(m_backup);
    // Target and flag are in place before the bind, which is handed this object itself.
    m_loaded = true;
    if (const std::shared_ptr<CGfxRenderer> renderer = CGfxRenderer::GetInstance())
        if (const std::shared_ptr<CGfxImageManager> images = renderer->GetImageManager())
            images->BindRenderTexture(*this);
    return true;
}

bool CGfxRenderTexture::ReleaseResources()
{
    if (const std::shared_ptr<CGfxRenderer> renderer = CGfxRenderer::GetInstance())
        if (const std::shared_ptr<CGfxImageManager> images = renderer->GetImageManager())
            images->UnbindRenderTexture(m_name);
    m_loaded = false;
    m_target.reset();
    return true;
}

void CGfxRenderTexture::ReleaseDeviceTarget()
{
    // Noted before ReleaseResources clears m_loaded. A second release in a row would note false
    // and lose the reload; DoResetRenderer avoids that by freeing resources only while the device
    // is initialised.
    m_reloadAfterSwitch = m_loaded;
    if (m_loaded)
        ReleaseResources();
}

void CGfxRenderTexture::RestoreDeviceTarget()
{
    if (m_reloadAfterSwitch)
        LoadResources();
    m_reloadAfterSwitch = false;
}
} // namespace Tarvo
