#include "project/Project.h"

#include "core/Kelm.h"
#include "gfx/GfxRenderer.h"
#include "io/AsyncTask.h"
#include "io/Config.h"
#include "io/IOManager.h"
#include "kernel/HostInterface.h"
#include "kernel/Log.h"
#include "kernel/Platform.h"
#include "kernel/Profiler.h"
#include "reflection/ClassFieldImpl.h"
#include "reflection/ClassRegistration.h"
#include "reflection/Trigger.h"
#include "reflection/TriggerImpl.h"
#include "io/IHierarchy.h"
#include "scene/Hierarchy.h"
#include "scene/HierarchyObject.h"
#include "input/Cursor.h"
#include "input/Input.h"
#include "input/InputPositionsTransformer.h"
#include "scene2d/CursorObject.h"

#include <algorithm>

namespace Tarvo
{
float CProject::GetPreferredAspectRatio()
{
    CKelm* core = CKelm::GetCurrent();
    const std::shared_ptr<IConfig> config = core ? core->GetConfig() : nullptr;
    if (config && config->IsWidescreen(false))
        return float(config->GetDefaultWidth()) / float(config->GetDefaultHeight());
    return 1.3333334f;
}

int CProject::GetWidescreenMode() const
{
    CKelm* core = CKelm::GetCurrent();
    const std::shared_ptr<IConfig> config = core ? core->GetConfig() : nullptr;
    return config && config->IsWidescreen(false) ? 1 : 0;
}

void CProject::RenderProject()
{
    ++m_renders;
}

void CProject::PaintWindow()
{
    TARVO_LOG_DEBUG(5, "PaintWindow");
}

bool CProject::IsWindowedModeAvailable()
{
    UpdateFullscreenDimensions();
    return m_windowedAvailable;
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
    CKelm* core = CKelm::GetCurrent();
    const std::shared_ptr<IGfxRenderer> renderer = core ? core->GetRenderer() : nullptr;
    int modeWidth = 0;
    int modeHeight = 0;
    if (renderer && screenWidth > 0 && screenHeight > 0 &&
        renderer->FindDisplayMode(screenWidth, screenHeight, 0, modeWidth, modeHeight))
    {
        TARVO_LOG_INFO(1, "Selected mode for fullscreen: %dx%d", modeWidth, modeHeight);
        m_fullscreenWidth = modeWidth;
        m_fullscreenHeight = modeHeight;
    }
    // Without a display (no metrics) nothing argues against a window.
    m_windowedAvailable = workWidth <= 0 || workHeight <= 0 ||
                          (float(workWidth) >= m_screenSize.x && float(workHeight) >= m_screenSize.y);
}

void CProject::SetupDisplaySizes()
{
    UpdateFullscreenDimensions();
    // A project without a game window (tools, tests) leaves the renderer alone.
    if (m_screenSize.x < 1.0f || m_screenSize.y < 1.0f)
        return;
    CKelm* core = CKelm::GetCurrent();
    if (const std::shared_ptr<IGfxRenderer> renderer = core ? core->GetRenderer() : nullptr)
        renderer->SetFullScreenMode(GetFullscreenWidth(), GetFullscreenHeight(), int(m_screenSize.x),
                                    int(m_screenSize.y));
    UpdateInputTransform();
}

void CProject::UpdateInputTransform()
{
    CKelm* core = CKelm::GetCurrent();
    const std::shared_ptr<IInput> input = core ? core->GetInput() : nullptr;
    IInputPositionsTransformer* transformer = input ? input->GetPositionsTransformer() : nullptr;
    if (!transformer)
        return;
    const float gameWidth = m_screenSize.x;
    const float gameHeight = m_screenSize.y;
    vec2 offset{0.0f, 0.0f};
    vec2 scale{1.0f, 1.0f};
    vec2 clampMax{gameWidth, gameHeight};
    const std::shared_ptr<IGfxRenderer> renderer = core->GetRenderer();
    if (m_fullscreen)
    {
        int displayWidth = 0;
        int displayHeight = 0;
        if (!renderer || !renderer->GetDisplaySize(displayWidth, displayHeight) || displayWidth <= 0 ||
            displayHeight <= 0)
        {
            displayWidth = GetFullscreenWidth();
            displayHeight = GetFullscreenHeight();
        }
        const float w = float(displayWidth);
        const float h = float(displayHeight);
        float a = 0.0f;
        float b = 0.0f;
        if (w > 0.0f && h > 0.0f && gameWidth > 0.0f && gameHeight > 0.0f)
        {
            if (renderer && renderer->GetKeepAspect())
            {
                const float gameRatio = gameWidth / gameHeight;
                if (gameRatio < w / h)
                    a = (w - h * gameRatio) * 0.5f;
                else
                    b = (h - w / gameRatio) * 0.5f;
            }
            scale = vec2{gameWidth / (w - 2.0f * a), gameHeight / (h - 2.0f * b)};
        }
        offset = vec2{a, b};
        transformer->SetClampRect(vec2{-a, -b}, vec2{(w - a) * scale.x - 6.0f, (h - b) * scale.y - 6.0f});
    }
    else
    {
        transformer->SetClampRect(vec2{0.0f, 0.0f}, clampMax);
    }
    transformer->SetValidRect(vec2{0.0f, 0.0f}, vec2{gameWidth, gameHeight});
    transformer->SetOffset(offset);
    transformer->SetScale(scale);
}

bool CProject::IsWidescreen() const
{
    return GetWidescreenMode() != 0;
}

void CProject::SetSizeOverride(int width, int height, int third, bool fullscreenAllowed)
{
    m_sizeOverride = true;
    m_overrideWidth = width;
    m_overrideHeight = height;
    m_overrideThird = third;
    m_overrideFullscreenAllowed = fullscreenAllowed;
}

void CProject::InitScreenSettings() {}

void CProject::UpdateWindowLayout() {}

void CProject::SetFullscreen(bool /*fullscreen*/) {}

bool CProject::RequestRendererModeSwitch()
{
    CKelm* core = CKelm::GetCurrent();
    const std::shared_ptr<IGfxRenderer> renderer = core ? core->GetRenderer() : nullptr;
    return renderer && renderer->SetFullScreen(!m_fullscreen);
}

void CProject::OnModeSwitched(bool switched)
{
    if (!switched)
        return;
    m_fullscreen = !m_fullscreen;
    UpdateInputTransform();
}

bool CProject::SetAspectCorrection(bool /*value*/)
{
    return false;
}

bool CProject::SetForcedAspectCorrection(bool /*value*/)
{
    return false;
}

bool CProject::HasAspectMismatch() const
{
    return false;
}

int CProject::GetBaseWidth() const
{
    return 1024;
}

int CProject::GetBaseHeight() const
{
    return 768;
}

vec2 CProject::GetBaseSize() const
{
    return vec2{float(GetBaseWidth()), float(GetBaseHeight())};
}

vec2 CProject::GetDisplaySize() const
{
    return GetBaseSize();
}

void CProject::QueryRenderToBitmap() {}

bool CProject::TakeScreenshot()
{
    CKelm* core = CKelm::GetCurrent();
    if (const std::shared_ptr<IGfxRenderer> renderer = core ? core->GetRenderer() : nullptr)
        renderer->RequestScreenshot();
    return true;
}

void CProject::UpdateRenderToBitmapCountdown(float /*dt*/) {}

} // namespace Tarvo
