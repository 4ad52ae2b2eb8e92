#include "objects/DebugConsole.h"

#include "io/IHierarchy.h"
#include "kernel/Log.h"

namespace Tarvo
{
namespace
{
std::shared_ptr<CConsole>& Instance()
{
    static std::shared_ptr<CConsole> instance;
    return instance;
}
} // namespace

std::shared_ptr<CConsole> CConsole::GetInstance()
{
    std::shared_ptr<CConsole>& instance = Instance();
    if (!instance)
        instance = std::make_shared<CConsole>();
    return instance;
}

void CConsole::ReleaseInstance()
{
    Instance().reset();
}

void CConsole::Initialize(const std::shared_ptr<IGfxRenderer>& renderer)
{
    if (!renderer)
    {
        TARVO_LOG_ERROR(1, "%s", "The debug console needs a renderer");
        return;
    }
    m_renderer = renderer;
    m_backgroundTexture = kBackgroundTexture;
    m_inputStripTexture = kInputStripTexture;
    m_prompt = kPrompt;
    m_initialized = true;
}

void CConsole::SetActiveHierarchy(const std::weak_ptr<IHierarchy>& hierarchy)
{
    m_activeHierarchy = hierarchy;
    if (const std::shared_ptr<IHierarchy> scene = hierarchy.lock())
        m_currentObject = scene->GetRoot();
}
} // namespace Tarvo
