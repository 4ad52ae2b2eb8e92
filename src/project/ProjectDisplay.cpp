// The project's frame and display: drawing a frame, the window's paint, the
// game window and full-screen sizes, switching between window and full
// screen, the two letterbox requesters, the input transform from window
// pixels to game pixels, the widescreen and base sizes, and the two frame
// requests it forwards to the renderer (render to bitmap, screenshot).
#include "project/Project.h"

#include "core/DeviceTypes.h"
#include "core/Kelm.h"
#include "gfx/GfxRenderer.h"
#include "input/Cursor.h"
#include "input/Input.h"
#include "input/InputPositionsTransformer.h"
#include "input/LowLevelInputSource.h"
#include "io/Config.h"
#include "io/IHierarchy.h"
#include "kernel/HostInterface.h"
#include "kernel/Log.h"
#include "kernel/Platform.h"
#include "kernel/Profiler.h"
#include "objects/DebugConsole.h"
#include "scene/Hierarchy.h"

#include <array>
#include <cstdio>
#include <cstring>

namespace Tarvo
{
namespace
{
constexpr int kBaseHeight = 768;
constexpr float kFourByThree = 1.3333334f;

std::shared_ptr<IGfxRenderer> CurrentRenderer()
{
    CKelm* core = CKelm::GetCurrent();
    return core ? core->GetRenderer() : nullptr;
}

// The debug console's overlay follows its state once a frame.
void RefreshConsoleOverlay()
{
    CConsole::GetInstance()->Refresh();
}

// The device's own widescreen test for a screen of that size: an iOS device
// is wide unless it is an iPad; every other device is wide when its screen is
// wider than 4:3 (without a display, all 0, it is not).
bool DeviceIsWide(int screenWidth, int screenHeight)
{
    CKelm* core = CKelm::GetCurrent();
    const std::shared_ptr<IDeviceTypeInfo> device = core ? core->GetDeviceTypeInfo() : nullptr;
    if (device && device->GetDeviceType() == 2)
    {
        const char* name = device->GetName();
        return name == nullptr || std::strcmp(name, "ipad") != 0;
    }
    if (screenWidth <= 0 || screenHeight <= 0)
        return false;
    return float(screenWidth) / float(screenHeight) > kFourByThree;
}
} // namespace

vec2 GetBaseResolution()
{
    static const std::array<vec2, 3> kBaseResolutions = {vec2(1024.0f, 768.0f), vec2(1280.0f, 768.0f),
                                                         vec2(1366.0f, 768.0f)};
    const std::shared_ptr<CProject> project = CProject::GetInstance();
    if (!project)
        return kBaseResolutions[0];
    const unsigned index = project->GetNativeResolution();
    // A value without an entry takes the 1280 x 768 one, as the base width does.
    return index < kBaseResolutions.size() ? kBaseResolutions[index] : kBaseResolutions[1];
}

// ---- Frames

void CProject::RenderProject()
{
    ++m_renders;
    const uint64_t start = Platform::GetPerformanceCounter();
    // A fast-forward run without resources draws nothing: a frame costs the
    // update only.
    if (!IsFastForwardingWithoutResources())
    {
        RefreshConsoleOverlay();
        Profiler::Scope sample("CProject::RenderProject");
        const std::shared_ptr<IGfxRenderer> renderer = CurrentRenderer();
        if (m_activeScene)
        {
            if (auto* scene = dynamic_cast<CHierarchy*>(m_activeScene.get()))
            {
                int64_t drawCount = 0;
                scene->RenderWithStats(&m_renderStats[0], &m_renderStats[1], &drawCount);
                m_renderStats[2] = uint64_t(drawCount);
            }
            else
            {
                m_activeScene->Render();
            }
        }
        else if (renderer)
        {
            // Nothing to draw yet: the renderer still presents its frame.
            renderer->Render();
        }

        int width = 0;
        int height = 0;
        if (renderer && renderer->GetDisplaySize(width, height) &&
            (width != m_fullscreenWidth || height != m_fullscreenHeight))
        {
            TARVO_LOG_WARNING(1, "Renderer fullscreen resolution has changed - reconfigure input");
            SetFullscreenSize(width, height);
        }
    }
    const uint64_t frequency = Platform::GetPerformanceFrequency();
    m_lastRenderTime = frequency != 0 ? int64_t((Platform::GetPerformanceCounter() - start) * 1000u / frequency) : 0;
    // The frame timings the update reports: render total, then the scene's
    // measured render (pre-render and render) and its render part.
    m_frameTimings[2] = uint64_t(m_lastRenderTime);
    m_frameTimings[3] = m_renderStats[0] + m_renderStats[1];
    m_frameTimings[4] = m_renderStats[1];
}

void CProject::PaintWindow()
{
    TARVO_LOG_INFO(1, "PaintWindow");
    if (!m_fullscreen)
        return;
    if (const std::shared_ptr<IGfxRenderer> renderer = CurrentRenderer())
        renderer->RepaintWindow();
}

// ---- Display sizes

void CProject::SetSizeOverride(int width, int height, int third, bool fullscreenAllowed)
{
    m_sizeOverride = true;
    m_overrideWidth = width;
    m_overrideHeight = height;
    m_overrideThird = third;
    m_overrideFullscreenAllowed = fullscreenAllowed;
}

void CProject::InitScreenSettings()
{
    if (m_sizeOverride)
    {
        m_gameWindowWidth = m_overrideWidth;
        m_gameWindowHeight = m_overrideHeight;
    }
    else
    {
        m_gameWindowWidth = GetBaseWidth();
        m_gameWindowHeight = GetBaseHeight();
    }
    CKelm* core = CKelm::GetCurrent();
    if (const std::shared_ptr<IConfig> config = core ? core->GetConfig() : nullptr)
    {
        bool disabled = false;
        if (config->GetBool("DISABLE_FULLSCREEN", disabled))
            m_fullscreenDisabled = disabled;
    }
    if (m_sizeOverride)
        m_fullscreenDisabled = !m_overrideFullscreenAllowed;
}

void CProject::UpdateWindowLayout()
{
    UpdateFullscreenDimensions();
    if (const std::shared_ptr<IGfxRenderer> renderer = CurrentRenderer())
        renderer->SetFullScreenMode(GetFullscreenWidth(), GetFullscreenHeight(), m_gameWindowWidth,
                                    m_gameWindowHeight);
    UpdateInputTransform();
}

void CProject::SetupDisplaySizes()
{
    InitScreenSettings();
    UpdateWindowLayout();
}

void CProject::UpdateFullscreenDimensions()
{
    int screenWidth = 0;
    int screenHeight = 0;
    int workWidth = 0;
    int workHeight = 0;
    Platform::GetDesktopMetrics(HostInterface::GetHost(), screenWidth, screenHeight, workWidth, workHeight);
    m_fullscreenWidth = screenWidth;
    m_fullscreenHeight = screenHeight;
    TARVO_LOG_INFO(1, "Screen(%d, %d), WorkArea(%d, %d)", screenWidth, screenHeight, workWidth, workHeight);
    int modeWidth = 0;
    int modeHeight = 0;
    const std::shared_ptr<IGfxRenderer> renderer = CurrentRenderer();
    if (renderer && screenWidth > 0 && screenHeight > 0 &&
        renderer->FindDisplayMode(screenWidth, screenHeight, 0, modeWidth, modeHeight))
    {
        TARVO_LOG_INFO(1, "Selected mode for fullscreen: %dx%d", modeWidth, modeHeight);
        m_fullscreenWidth = modeWidth;
        m_fullscreenHeight = modeHeight;
    }
    m_deviceWide = DeviceIsWide(screenWidth, screenHeight) ? 1 : 0;
    // Without a display (all metrics 0) nothing argues against a window.
    const bool noDisplay = screenWidth <= 0 && screenHeight <= 0 && workWidth <= 0 && workHeight <= 0;
    m_windowedAvailable = noDisplay || (workWidth >= m_gameWindowWidth && workHeight >= m_gameWindowHeight);
}

void CProject::SetFullscreenSize(int width, int height)
{
    m_fullscreenWidth = width;
    m_fullscreenHeight = height;
    UpdateInputTransform();
}

bool CProject::IsWindowedModeAvailable()
{
    return m_windowedAvailable;
}

// ---- Modes

void CProject::SetFullscreen(bool fullscreen)
{
    if (m_fullscreenDisabled)
        return;
    const bool want = fullscreen || !m_windowedAvailable;
    UpdateFullscreenDimensions();
    if ((!want && !m_windowedAvailable) || want == m_fullscreen)
        return;
    if (m_application != nullptr && m_application->RequestFullscreenToggle())
        return;
    OnModeSwitched(RequestRendererModeSwitch());
}

bool CProject::RequestRendererModeSwitch()
{
    const std::shared_ptr<IGfxRenderer> renderer = CurrentRenderer();
    return renderer && renderer->SetFullScreen(!m_fullscreen);
}

void CProject::OnModeSwitched(bool switched)
{
    if (!switched)
        return;
    m_fullscreen = !m_fullscreen;
    CKelm* core = CKelm::GetCurrent();
    if (const std::shared_ptr<ICursor> cursor = core ? core->GetCursor() : nullptr)
        cursor->RefreshPlatformCursor();
    UpdateInputTransform();
}

bool CProject::SetAspectCorrection(bool value)
{
    const std::shared_ptr<IGfxRenderer> renderer = CurrentRenderer();
    if (!renderer || !renderer->SetKeepAspect(value || m_forcedAspectCorrection))
        return false;
    m_aspectCorrection = value;
    UpdateInputTransform();
    return true;
}

bool CProject::SetForcedAspectCorrection(bool value)
{
    const std::shared_ptr<IGfxRenderer> renderer = CurrentRenderer();
    if (!renderer || !renderer->SetKeepAspect(value || m_aspectCorrection))
        return false;
    m_forcedAspectCorrection = value;
    UpdateInputTransform();
    return true;
}

void CProject::UpdateInputTransform()
{
    CKelm* core = CKelm::GetCurrent();
    const std::shared_ptr<IInput> input = core ? core->GetInput() : nullptr;
    IInputPositionsTransformer* transformer = input ? input->GetPositionsTransformer() : nullptr;
    if (!transformer)
        return;
    const float gameWidth = float(m_gameWindowWidth);
    const float gameHeight = float(m_gameWindowHeight);
    vec2 offset(0.0f, 0.0f);
    vec2 scale(1.0f, 1.0f);
    vec2 clampMin(0.0f, 0.0f);
    vec2 clampMax(gameWidth, gameHeight);
    // Sizes not known yet (no display, before the display sizes are set up)
    // leave the window's pixels as they are.
    if (m_fullscreen && m_gameWindowWidth > 0 && m_gameWindowHeight > 0)
    {
        int displayWidth = 0;
        int displayHeight = 0;
        const std::shared_ptr<IGfxRenderer> renderer = core->GetRenderer();
        if (!renderer || !renderer->GetDisplaySize(displayWidth, displayHeight))
        {
            displayWidth = m_fullscreenWidth;
            displayHeight = m_fullscreenHeight;
        }
        if (displayWidth <= 0 || displayHeight <= 0)
        {
            displayWidth = m_gameWindowWidth;
            displayHeight = m_gameWindowHeight;
        }
        const float w = float(displayWidth);
        const float h = float(displayHeight);
        float a = 0.0f;
        float b = 0.0f;
        // The letterbox as the picture has it: the renderer's flag (the
        // requesters' union once either was set; the renderer's own default
        // before), the requesters' without a renderer.
        const bool letterbox =
            renderer ? renderer->GetKeepAspect() : (m_aspectCorrection || m_forcedAspectCorrection);
        if (letterbox)
        {
            const float gameRatio = gameWidth / gameHeight;
            const float displayRatio = w / h;
            if (gameRatio < displayRatio)
            {
                a = (w - h * gameRatio) * 0.5f;
                scale = vec2(gameWidth / (w - 2.0f * a), gameHeight / h);
            }
            else
            {
                b = (h - w / gameRatio) * 0.5f;
                scale = vec2(gameWidth / w, gameHeight / (h - 2.0f * b));
            }
        }
        else
        {
            scale = vec2(gameWidth / w, gameHeight / h);
        }
        offset = vec2(a, b);
        clampMin = vec2(-a, -b);
        clampMax = vec2((w - a) * scale.x - 6.0f, (h - b) * scale.y - 6.0f);
    }
    transformer->SetClampRect(clampMin, clampMax);
    transformer->SetValidRect(vec2(0.0f, 0.0f), vec2(gameWidth, gameHeight));
    transformer->SetOffset(offset);
    transformer->SetScale(scale);
}

bool CProject::HasAspectMismatch() const
{
    if (!m_fullscreen || m_fullscreenHeight == 0 || m_gameWindowHeight == 0)
        return false;
    return float(m_fullscreenWidth) / float(m_fullscreenHeight) !=
           float(m_gameWindowWidth) / float(m_gameWindowHeight);
}

// ---- Widescreen and base sizes

bool CProject::IsWidescreen() const
{
    if (!m_widescreenProject)
        return false;
    // The screen is asked once (scenes ask often); a refresh of the
    // full-screen dimensions asks again.
    if (m_deviceWide < 0)
    {
        int screenWidth = 0;
        int screenHeight = 0;
        int workWidth = 0;
        int workHeight = 0;
        Platform::GetDesktopMetrics(HostInterface::GetHost(), screenWidth, screenHeight, workWidth, workHeight);
        m_deviceWide = DeviceIsWide(screenWidth, screenHeight) ? 1 : 0;
    }
    return m_deviceWide == 1;
}

int CProject::GetWidescreenMode() const
{
    if (!IsWidescreen())
        return 0;
    return m_nativeResolution == 2 ? 2 : 1;
}

int CProject::GetBaseWidth() const
{
    if (!IsWidescreen())
        return 1024;
    return m_nativeResolution == 2 ? 1366 : 1280;
}

int CProject::GetBaseHeight() const
{
    return kBaseHeight;
}

vec2 CProject::GetBaseSize() const
{
    return vec2(float(GetBaseWidth()), float(GetBaseHeight()));
}

vec2 CProject::GetDisplaySize() const
{
    if (!m_fullscreen)
    {
        CKelm* core = CKelm::GetCurrent();
        const std::shared_ptr<IInput> input = core ? core->GetInput() : nullptr;
        if (const std::shared_ptr<ILowLevelInputSource> source = input ? input->GetLowLevelInputSource() : nullptr)
            return source->GetClientSize();
    }
    return GetBaseSize();
}

float CProject::GetPreferredAspectRatio()
{
    // The base size's ratio, so that the window the application sizes by it
    // has the shape of the game window and of the scenes' logical size.
    if (!IsWidescreen())
        return kFourByThree;
    return float(GetBaseWidth()) / float(GetBaseHeight());
}

// ---- Frame requests

void CProject::QueryRenderToBitmap()
{
    if (const std::shared_ptr<IGfxRenderer> renderer = CurrentRenderer())
        renderer->RequestRenderToBitmap();
}

bool CProject::TakeScreenshot()
{
    if (const std::shared_ptr<IGfxRenderer> renderer = CurrentRenderer())
        renderer->RequestScreenshot();
    CKelm* core = CKelm::GetCurrent();
    const std::shared_ptr<IConfig> config = core ? core->GetConfig() : nullptr;
    std::string stem;
    if (config && config->GetString(kDumpSceneAtScreenshotKey, stem) && !stem.empty())
    {
        char number[16];
        std::snprintf(number, sizeof(number), "%03d", m_sceneDumps++);
        WriteActiveScene(stem + number + ".xml", kDumpSceneAtScreenshotKey);
    }
    return true;
}

void CProject::UpdateRenderToBitmapCountdown(float dt)
{
    if (!(m_renderToBitmapCountdown > 0.0f))
        return;
    m_renderToBitmapCountdown -= dt;
    if (m_renderToBitmapCountdown <= 0.0f)
        QueryRenderToBitmap();
}

} // namespace Tarvo
