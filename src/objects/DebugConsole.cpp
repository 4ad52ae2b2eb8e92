#include "objects/DebugConsole.h"

#include "io/IHierarchy.h"
#include "kernel/Log.h"
#include "reflection/Schema.h"

#include <algorithm>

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

struct CConsole::SDrawables
{
};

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

CConsole::CConsole() = default;
CConsole::~CConsole() = default;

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

void CConsole::SetActive(bool active)
{
    m_active = active;
}

void CConsole::RemoveLastInputCharacter()
{
    if (!m_inputLine.empty())
        m_inputLine.pop_back();
}

void CConsole::AddLine(const std::string& text, const color& colour, bool addToHistory)
{
    m_lines.push_back(SConsoleLine{text, colour});
    if (addToHistory)
    {
        m_history.push_back(text);
        m_historyIndex = int(m_history.size());
    }
    while (m_lines.size() > kMaxLines)
        m_lines.pop_front();
}

void CConsole::HistoryPrevious()
{
    if (m_history.empty())
        return;
    m_historyIndex = std::max(0, std::min(m_historyIndex - 1, int(m_history.size()) - 1));
    m_inputLine = m_history[size_t(m_historyIndex)];
}

void CConsole::HistoryNext()
{
    if (m_history.empty())
        return;
    m_historyIndex = std::max(0, std::min(m_historyIndex + 1, int(m_history.size()) - 1));
    m_inputLine = m_history[size_t(m_historyIndex)];
}

void CConsole::ScrollBack(int lines)
{
    SetScroll(m_scroll + lines);
}

void CConsole::ScrollForward(int lines)
{
    m_scroll = std::max(0, m_scroll - lines);
}

void CConsole::SetScroll(int lines)
{
    const int limit = m_lines.empty() ? 0 : int(m_lines.size()) - 1;
    m_scroll = std::clamp(lines, 0, limit);
}

const std::string& CConsole::GetVisibleLineText(int row) const
{
    const long index = long(m_lines.size()) - long(m_scroll) - long(row) - 1;
    if (index < 0 || size_t(index) >= m_lines.size())
        return m_emptyText;
    return m_lines[size_t(index)].text;
}

color CConsole::GetVisibleLineColor(int row) const
{
    const long index = long(m_lines.size()) - long(m_scroll) - long(row) - 1;
    if (index < 0 || size_t(index) >= m_lines.size())
        return color{0.0f, 0.0f, 0.0f, 1.0f};
    return m_lines[size_t(index)].colour;
}

void CConsole::SetActiveHierarchy(const std::weak_ptr<IHierarchy>& hierarchy)
{
    m_activeHierarchy = hierarchy;
    if (const std::shared_ptr<IHierarchy> scene = hierarchy.lock())
        m_currentObject = scene->GetRoot();
}

void CConsole::EnsureCurrentObject()
{
    if (!m_currentObject.expired())
        return;
    if (const std::shared_ptr<IHierarchy> scene = m_activeHierarchy.lock())
        if (std::shared_ptr<IHierarchyObject> root = scene->GetRoot())
            m_currentObject = root;
}

void CConsole::GoToParent()
{
    if (const std::shared_ptr<IHierarchyObject> current = m_currentObject.lock())
        if (std::shared_ptr<IHierarchyObject> parent = current->GetParent())
            m_currentObject = parent;
}

std::string CConsole::GetCurrentPath() const
{
    const std::shared_ptr<IHierarchyObject> current = m_currentObject.lock();
    return current ? current->GetFullName() : std::string();
}

std::string CConsole::GetPromptLine() const
{
    return GetCurrentPath() + " > " + m_inputLine;
}

void CConsole::ExecuteCommand(const std::string& /*line*/)
{
    // The command parser is being built.
}

void CConsole::ChangeLanguage(const std::string& /*code*/)
{
}

void CConsole::Refresh()
{
}
} // namespace Tarvo
