#pragma once
// Render targets: what a frame is drawn into. The game window
// (CGfxRenderWindow) and off-screen render textures (CGfxRenderTexture), both
// on CGfxRenderTarget, which registers every live target process-wide so that
// the renderer can release and restore device targets around a device switch.
// Each holds the device renderer's own target (IRenderTarget).
//
// Targets are made only by the renderer (CreateRenderWindow,
// CreateRenderTexture), which sets their weak self pointer. A render window
// shows the device's default target unless given a window handle of its own;
// a render texture makes its device target in LoadResources and, while
// loaded, fills the image manager's slot image of its name, so that image
// drawables show its picture under that name.
#include "kernel/Matrix4.h"

#include <cstdint>
#include <memory>
#include <string>

namespace Tarvo
{
class IGfxViewport;
class IRenderTarget;

class IGfxRenderTarget
{
public:
    virtual ~IGfxRenderTarget();
    // Targets keep no viewports: false.
    virtual bool AddViewport(const std::shared_ptr<IGfxViewport>& viewport) = 0;
    virtual bool RemoveViewport(const std::shared_ptr<IGfxViewport>& viewport) = 0;
    virtual bool ClearViewports() = 0;
    virtual uint32_t GetWidth() = 0;
    virtual uint32_t GetHeight() = 0;
    // Asks the renderer to draw this target in the current frame; false
    // without a renderer.
    virtual bool Enqueue() = 0;
    // Draw the renderer's debug scene into this target.
    virtual bool GetDebugFlag() = 0;
    virtual bool SetDebugFlag(bool on) = 0;
};

class IGfxRenderWindow : public virtual IGfxRenderTarget
{
public:
    ~IGfxRenderWindow() override;
    virtual void* GetWindowHandle() = 0;
    // 0 (null) means the device's own window.
    virtual bool SetWindowHandle(void* handle) = 0;
    virtual bool Resize(uint32_t width, uint32_t height) = 0;
};

class IGfxRenderTexture : public virtual IGfxRenderTarget
{
public:
    ~IGfxRenderTexture() override;
    virtual const std::string& GetName() = 0;
    virtual bool SetViewTransform(const matrix4& view) = 0;
    virtual bool LoadResources() = 0;
    virtual bool ReleaseResources() = 0;
    virtual bool IsLoaded() = 0;
};

class CGfxRenderTarget : public virtual IGfxRenderTarget
{
public:
    CGfxRenderTarget();
    ~CGfxRenderTarget() override;
    CGfxRenderTarget(const CGfxRenderTarget&) = delete;
    CGfxRenderTarget& operator=(const CGfxRenderTarget&) = delete;

    bool AddViewport(const std::shared_ptr<IGfxViewport>& viewport) final { return DoAddViewport(viewport); }
    bool RemoveViewport(const std::shared_ptr<IGfxViewport>& viewport) final { return DoRemoveViewport(viewport); }
    bool ClearViewports() final { return DoClearViewports(); }
    uint32_t GetWidth() final { return DoGetWidth(); }
    uint32_t GetHeight() final { return DoGetHeight(); }
    bool Enqueue() final { return DoEnqueue(); }
    bool GetDebugFlag() final { return m_debug; }
    bool SetDebugFlag(bool on) final
    {
        m_debug = on;
        return true;
    }

    virtual std::shared_ptr<IRenderTarget> GetDeviceTarget() = 0;
    // Given to the device as view transform; identity in the base.
    virtual matrix4 GetViewTransform() { return matrix4(); }
    virtual void ReleaseDeviceTarget() {}
    virtual void RestoreDeviceTarget() {}

    void SetSelf(const std::weak_ptr<CGfxRenderTarget>& self) { m_self = self; }
    std::shared_ptr<CGfxRenderTarget> GetSelf() const { return m_self.lock(); }

    // The registry walks of a device switch.
    static void ReleaseAllDeviceTargets();
    static void RestoreAllDeviceTargets();

protected:
    virtual bool DoAddViewport(const std::shared_ptr<IGfxViewport>&) { return false; }
    virtual bool DoRemoveViewport(const std::shared_ptr<IGfxViewport>&) { return false; }
    virtual bool DoClearViewports() { return false; }
    virtual uint32_t DoGetWidth() { return 0; }
    virtual uint32_t DoGetHeight() { return 0; }
    virtual bool DoEnqueue();

private:
    std::weak_ptr<CGfxRenderTarget> m_self;
    bool m_debug = false;
};

class CGfxRenderWindow final : public CGfxRenderTarget, public IGfxRenderWindow
{
public:
    // Takes the device's default render target when a device exists.
    CGfxRenderWindow();

    std::shared_ptr<IRenderTarget> GetDeviceTarget() override { return m_target; }
    void ReleaseDeviceTarget() override;
    // Makes the device target again for the stored handle.
    void RestoreDeviceTarget() override;

    void* GetWindowHandle() override { return m_window; }
    // Same handle: nothing changes. Otherwise releases the device target and
    // takes a new one (a device window for a handle, the default target for
    // null). True when the window then has a device target (false without a
    // device renderer, or when the device refuses the window).
    bool SetWindowHandle(void* handle) override;
    // The device target's answer; false without one.
    bool Resize(uint32_t width, uint32_t height) override;

protected:
    uint32_t DoGetWidth() override;
    uint32_t DoGetHeight() override;

private:
    std::shared_ptr<IRenderTarget> m_target;
    void* m_window = nullptr;
};

class CGfxRenderTexture final : public CGfxRenderTarget, public IGfxRenderTexture
{
public:
    CGfxRenderTexture(const std::string& name, int width, int height, bool backup);
    // Unbinds the image of its name when still loaded.
    ~CGfxRenderTexture() override;

    std::shared_ptr<IRenderTarget> GetDeviceTarget() override { return m_target; }
    matrix4 GetViewTransform() override { return m_view; }

    const std::string& GetName() override { return m_name; }
    bool SetViewTransform(const matrix4& view) override;
    // Loaded: true. Otherwise logs "Creating Render Texture (%dx%d), name: %s",
    // makes the device render texture ("Failed to create Render Texture!" and
    // false when refused; false without a device), sets its backup, and fills
    // the image manager's slot image of its name.
    bool LoadResources() override;
    // Empties the image slot of its name, drops the device target; true.
    bool ReleaseResources() override;
    bool IsLoaded() override { return m_loaded; }
    // A device switch: a loaded texture gives its device target up (it belongs
    // to the device going away) and makes a new one on the next device, where
    // its picture is empty until it is drawn again.
    void ReleaseDeviceTarget() override;
    void RestoreDeviceTarget() override;

protected:
    uint32_t DoGetWidth() override { return m_width > 0 ? uint32_t(m_width) : 0; }
    uint32_t DoGetHeight() override { return m_height > 0 ? uint32_t(m_height) : 0; }

private:
    bool m_loaded = false;
    bool m_reloadAfterSwitch = false;
    bool m_backup;
    int m_width;
    int m_height;
    std::string m_name;
    std::shared_ptr<IRenderTarget> m_target;
    matrix4 m_view;
};
} // namespace Tarvo
