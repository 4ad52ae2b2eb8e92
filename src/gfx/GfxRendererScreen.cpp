/*
 * Runs full screen by drawing the game at the back size into a texture and showing that texture as
 * a picture on a display of the front size. SetFullScreen switches the device and then builds or
 * drops the set that does this: the texture, a 2D scene, a picture image and a cursor image. While
 * the set exists, PrepareFullScreenFrame redirects the window's passes into the texture and lays
 * out picture and cursor for the frame. SetFullScreenMode stores the two sizes that the rest
 * relies on, so they have to be set before a switch.
 */
#include "gfx/GfxRenderer.h"

#include "gfx/GfxDebugText.h" // Translation
#include "gfx/GfxImage2D.h"
#include "gfx/GfxRenderTarget.h"
#include "gfx/GfxScene.h"
#include "kernel/Log.h"
#include "render/IRenderer.h"
#include "render/d3d9/RendererFactory.h"

#include <algorithm>
#include <vector>

// The renderer's full screen: the game drawn into a texture scaled onto the
// display, the software cursor on top, and the choice of display modes.
namespace Tarvo
{
namespace
{
// The render texture the game is drawn into in full screen.
constexpr const char* kFullScreenTexture = "__FS_TEX__";
} // namespace

// ---- Full screen and display modes

bool CGfxRenderer::SetFullScreenMode(int frontWidth, int frontHeight, int backWidth, int backHeight)
{
    TARVO_RENDERER_LOG(0, "SetFullScreenMode: front(%d, %d), back(%d, %d)", frontWidth, frontHeight, backWidth,
                       backHeight);
    // Compared before the members are overwritten; afterwards the old back size is lost and the
    // texture would never be rebuilt.
    const bool backChanged = backWidth != m_backWidth || backHeight != m_backHeight;
    m_frontWidth = frontWidth;
    m_frontHeight = frontHeight;
    m_backWidth = backWidth;
    m_backHeight = backHeight;
    // Negative sizes are clamped first, because -1 converted to uint32_t would become 4294967295.
    if (m_defaultWindow)
        m_defaultWindow->Resize(uint32_t(std::max(backWidth, 0)), uint32_t(std::max(backHeight, 0)));
    // The texture exists only while the full screen set does, so a windowed game just records the
    // sizes. The old texture is released before its successor is made under the same name, the
    // name by which the picture image refers to it.
    if (m_fullScreenTexture && backChanged)
    {
        m_fullScreenTexture->ReleaseResources();
        m_fullScreenTexture.reset();
        TARVO_RENDERER_LOG(0, "## Creating render texture (%dx%d) ##", m_backWidth, m_backHeight);
        m_fullScreenTexture = CreateRenderTexture(kFullScreenTexture, m_backWidth, m_backHeight, false);
        m_fullScreenTexture->LoadResources();
    }
    return true;
}

// Switches the device and returns true when it ends in the requested state. Success is judged by
// asking the device through IsFullScreen after the call, and a device that asks for a reset gets
// one more try. On failure m_fullScreen follows the device, not the request.
bool CGfxRenderer::SetFullScreen(bool full)
{
    TARVO_RENDERER_LOG(0, "SetFullScreen(%s)", full ? "true" : "false");
    if (full == m_fullScreen)
        return true;
    // The wish is recorded even when there is no device yet, although the call then returns false.
    m_fullScreen = full;
    if (!m_device)
        return false;
    // The null device has no screen to fill: a first start that asks for
    // full screen there (headless runs) is no fault, so it is told, not
    // reported as an error.
    const bool noScreen = m_device->GetRendererType() == int(RendererType::Null);
    // Rendering stays off while device, window and set are changing. Both ways out below turn it
    // on again, and a new early return would have to do the same.
    m_renderEnabled = false;
    const int width = full ? m_frontWidth : m_backWidth;
    const int height = full ? m_frontHeight : m_backHeight;
    m_device->SetFullScreen(full, width, height);
    bool actual = m_device->IsFullScreen();
    if (actual != full && m_device->IsResetRequested())
    {
        TARVO_RENDERER_LOG(2, "Renderer require reset");
        // Cleared while the reset runs and set again once the new device is there. The width and
        // height worked out above are reused for the second attempt.
        m_fullScreen = false;
        if (DoResetRenderer(RendererType::Direct3D9))
        {
            TARVO_RENDERER_LOG(1, "Renderer reset succeded");
            m_fullScreen = full;
            m_device->SetFullScreen(full, width, height);
            actual = m_device->IsFullScreen();
        }
        else
        {
            // The old device is gone with the failed reset: the game keeps a
            // windowed device, of the type it ran, else the null device.
            TARVO_RENDERER_LOG(3, "Renderer reset failed: going back to type %d", m_type);
            // The null device is tried only if the former type fails too, and m_type changes only
            // if the null device came up. After both fail m_device may be empty, hence the check
            // in the next statement and in the one after this block.
            if (!DoResetRenderer(NormalizeRendererType(m_type)) &&
                DoResetRenderer(NormalizeRendererType(RendererType::Null)))
                m_type = RendererType::Null;
            actual = m_device && m_device->IsFullScreen();
        }
    }
    if (!m_device || actual != full)
    {
        // Storing the real state keeps a retry possible: after a failed SetFullScreen(true) this
        // is false, so the next SetFullScreen(true) does not stop at the early return for an
        // unchanged state.
        m_fullScreen = actual;
        m_renderEnabled = true;
        TARVO_RENDERER_LOG(noScreen ? 1 : 3, "EnableFullscreen failed changing to %s", actual ? "false" : "true");
        return false;
    }
    if (full)
    {
        const std::shared_ptr<IRenderTarget> target = m_device->GetDefaultRenderTarget();
        TARVO_RENDERER_LOG(1, "Changed to fullscreen mode with resolution %dx%d, desired res was %dx%d",
                           target ? int(target->GetWidth()) : 0, target ? int(target->GetHeight()) : 0, width,
                           height);
        TARVO_RENDERER_LOG(0, "## Resize window (%dx%d)##", m_frontWidth, m_frontHeight);
        if (m_defaultWindow)
            m_defaultWindow->Resize(uint32_t(m_frontWidth), uint32_t(m_frontHeight));
        CreateFullScreenSet();
    }
    else
    {
        TARVO_RENDERER_LOG(1, "Changed to window mode with resolution %dx%d", width, height);
        ReleaseFullScreenSet();
        TARVO_RENDERER_LOG(0, "## Resize window (%dx%d) ##", m_backWidth, m_backHeight);
        if (m_defaultWindow)
            m_defaultWindow->Resize(uint32_t(m_backWidth), uint32_t(m_backHeight));
    }
    m_renderEnabled = true;
    return true;
}

// Builds the set at the back size. The texture comes first, since the picture image names it and
// then loads. Priorities 0 and 15 keep the cursor above the picture, and the cursor stays hidden
// until a frame has one to show.
void CGfxRenderer::CreateFullScreenSet()
{
    TARVO_RENDERER_LOG(0, "## Creating render texture (%dx%d) ##", m_backWidth, m_backHeight);
    m_fullScreenTexture = CreateRenderTexture(kFullScreenTexture, m_backWidth, m_backHeight, false);
    m_fullScreenTexture->LoadResources();
    m_fullScreenScene = std::dynamic_pointer_cast<CGfxScene2D>(CreateScene2D());
    m_fullScreenImage = CreateImage2D();
    m_fullScreenImage->SetTextureName(kFullScreenTexture);
    m_fullScreenImage->LoadResources();
    m_fullScreenImage->SetDrawPriority(0);
    m_fullScreenImage->SetBlendMode(0);
    m_fullScreenCursor = CreateImage2D();
    m_fullScreenCursor->LoadResources();
    m_fullScreenCursor->SetDrawPriority(15);
    m_fullScreenCursor->SetVisible(false);
    // The scene keeps weak references, so it is the two members that hold the picture and the
    // cursor alive.
    m_fullScreenScene->AddObject(std::dynamic_pointer_cast<CGfxObject>(m_fullScreenImage));
    m_fullScreenScene->AddObject(std::dynamic_pointer_cast<CGfxObject>(m_fullScreenCursor));
    m_fullScreenScene->SetCutOff(false);
}

// Frees device data before dropping the pointers, the picture ahead of the texture it shows. Each
// part is checked, so a second call or a call without a set does nothing but log.
void CGfxRenderer::ReleaseFullScreenSet()
{
    TARVO_RENDERER_LOG(0, "## Releasing render texture ##");
    if (m_fullScreenImage)
        m_fullScreenImage->UnloadResources();
    if (m_fullScreenTexture)
        m_fullScreenTexture->ReleaseResources();
    if (m_fullScreenCursor)
        m_fullScreenCursor->UnloadResources();
    m_fullScreenTexture.reset();
    m_fullScreenScene.reset();
    m_fullScreenImage.reset();
    m_fullScreenCursor.reset();
}

void CGfxRenderer::FitPicture(int backWidth, int backHeight, int displayWidth, int displayHeight, bool keepAspect,
                              int& width, int& height)
{
    width = displayWidth;
    height = displayHeight;
    // Without a usable aspect ratio the picture fills the display; this check also keeps zero out
    // of the divisions below.
    if (!keepAspect || backWidth <= 0 || backHeight <= 0 || displayWidth <= 0 || displayHeight <= 0)
        return;
    // The side that would overflow stays at the display size and the other is computed and
    // rounded. A game of 800x600 on 1920x1080 has aspect 1.33 against 1.78, so the height stays
    // 1080 and the width becomes 1440. A game of 1920x1080 on 1280x1024 keeps the width and gets
    // height 720.
    const float aspect = float(backWidth) / float(backHeight);
    if (aspect < float(displayWidth) / float(displayHeight))
        width = int(float(displayHeight) * aspect + 0.5f);
    else
        height = int(float(displayWidth) / aspect + 0.5f);
}

void CGfxRenderer::PrepareFullScreenFrame()
{
    auto texture = std::dynamic_pointer_cast<CGfxRenderTarget>(m_fullScreenTexture);
    const auto window = std::static_pointer_cast<CGfxRenderTarget>(m_defaultWindow);
    if (!texture || !m_fullScreenScene || !m_fullScreenImage)
        return;
    // The game's passes are turned to the texture before the composing scene is requested for the
    // window, so that request keeps the window as its target.
    for (SGfxRenderPass& pass : m_passes)
        if (pass.target == window)
            pass.target = texture;
    m_fullScreenTexture->Enqueue();
    RenderToTarget(m_defaultWindow, nullptr, m_fullScreenScene);

    // The device's own target gives the true display size, which can differ from the requested
    // front size; the latter serves when there is no target.
    const std::shared_ptr<IRenderTarget> display = m_device ? m_device->GetDefaultRenderTarget() : nullptr;
    const int displayWidth = display ? int(display->GetWidth()) : m_frontWidth;
    const int displayHeight = display ? int(display->GetHeight()) : m_frontHeight;
    int width = 0;
    int height = 0;
    FitPicture(m_backWidth, m_backHeight, displayWidth, displayHeight, m_keepAspect, width, height);
    // Centred: what is left over is shared equally (half a pixel when odd).
    const float left = float(displayWidth - width) * 0.5f;
    const float top = float(displayHeight - height) * 0.5f;
    m_fullScreenImage->SetSize(float(width), float(height));
    m_fullScreenImage->SetAbsoluteTransform(Translation(left, top));

    // The software cursor is drawn at its own size, its hot spot (the cursor
    // offset) where the scaled picture shows the game's cursor position.
    const std::shared_ptr<IGfxImage2D> cursor = m_cursorImage.lock();
    auto* cursorObject = dynamic_cast<CGfxObject*>(cursor.get());
    // An expired cursor image gives a null cast, tested first so that the calls on cursor are not
    // reached.
    if (cursorObject == nullptr || !cursor->IsVisible() || !m_fullScreenCursor)
        return;
    // The game's cursor image is hidden while its substitute in the full screen scene shows the
    // same texture, colour, size and frame.
    cursor->SetVisible(false);
    m_fullScreenCursor->SetVisible(true);
    const float sx = m_backWidth > 0 ? float(width) / float(m_backWidth) : 1.0f;
    const float sy = m_backHeight > 0 ? float(height) / float(m_backHeight) : 1.0f;
    const matrix4* global = cursorObject->GetGlobalTransform();
    const matrix4 placed = global != nullptr ? *global : matrix4();
    const float hotX = placed.m[3][0] + m_cursorOffset.x;
    const float hotY = placed.m[3][1] + m_cursorOffset.y;
    // Moves the cursor without scaling it. With 800x600 on 1920x1080, left is 240 and sx is 1.8: a
    // cursor at x 98 with offset 2 has hotX 100 and shifts by 240 + 180 - 100 = 320. Its hot spot
    // lands on 420, which is 240 + 100 * 1.8.
    m_fullScreenCursor->SetAbsoluteTransform(placed * Translation(left + hotX * sx - hotX, top + hotY * sy - hotY));
    m_fullScreenCursor->SetBlendMode(1);
    m_fullScreenCursor->SetColor(cursor->GetColor());
    m_fullScreenCursor->SetTextureName(cursor->GetTextureName());
    m_fullScreenCursor->SetSize(cursor->GetWidth(), cursor->GetHeight());
    m_fullScreenCursor->SetFrame(cursor->GetFrame());
}

bool CGfxRenderer::FindDisplayMode(int width, int height, int adapter, int& outWidth, int& outHeight)
{
    std::vector<SDisplayMode> modes;
    return EnumDisplayModes(modes) && ChooseDisplayMode(std::move(modes), width, height, adapter, outWidth, outHeight);
}

// Sorts its own copy from widest to narrowest, then takes the first mode of the adapter that fits
// in both directions. Width outranks area: for a limit of 1300x1000, 1280x720 is chosen before
// 1152x864. The outputs are left alone when nothing fits.
bool CGfxRenderer::ChooseDisplayMode(std::vector<SDisplayMode> modes, int width, int height, int adapter,
                                     int& outWidth, int& outHeight)
{
    std::sort(modes.begin(), modes.end(), [](const SDisplayMode& a, const SDisplayMode& b)
              { return a.width != b.width ? a.width > b.width : a.height > b.height; });
    for (const SDisplayMode& mode : modes)
    {
        if (mode.width <= uint32_t(width) && mode.height <= uint32_t(height) && mode.adapter == uint32_t(adapter))
        {
            outWidth = int(mode.width);
            outHeight = int(mode.height);
            return true;
        }
    }
    return false;
}

std::shared_ptr<IGfxRenderWindow> CGfxRenderer::GetMainRenderWindow()
{
    return m_mainWindow.lock();
}

bool CGfxRenderer::SetMainRenderWindow(const std::shared_ptr<IGfxRenderWindow>& window)
{
    // Held weakly, so the getter returns empty once the window is gone. A null window, or one of
    // another class, clears the entry and still returns true.
    m_mainWindow = std::dynamic_pointer_cast<CGfxRenderWindow>(window);
    return true;
}

// Reports the size the device really has, and in full screen only; on false the outputs are
// untouched.
bool CGfxRenderer::GetDisplaySize(int& width, int& height)
{
    if (!m_fullScreen || !m_device)
        return false;
    const std::shared_ptr<IRenderTarget> target = m_device->GetDefaultRenderTarget();
    if (!target)
        return false;
    width = target->GetWidth();
    height = target->GetHeight();
    return true;
}

bool CGfxRenderer::EnumDisplayModes(std::vector<SDisplayMode>& modes)
{
    return m_device && m_device->EnumDisplayModes(modes);
}
} // namespace Tarvo
