// Faders: the fade-out before a location switch (whose end arms the switch)
// and the fade-in after it, chosen by the kind of the scene they play in.
#include "io/IHierarchy.h"
#include "kernel/Log.h"
#include "objects/Scenario.h"
#include "project/Project.h"
#include "reflection/Trigger.h"
#include "widgets/Widget.h"

#include <cctype>

namespace Tarvo
{
namespace
{
constexpr const char* kNotifyOnFadeOutEnd = "NotifyOnFadeOutEnd";

bool ValidKey(int direction, int type)
{
    return direction >= 0 && direction <= 1 && type >= 0 && type <= 2;
}

bool EqualsIgnoringCase(const std::string& text, const char* word)
{
    size_t i = 0;
    for (; i < text.size() && word[i] != '\0'; ++i)
        if (std::tolower(static_cast<unsigned char>(text[i])) != std::tolower(static_cast<unsigned char>(word[i])))
            return false;
    return i == text.size() && word[i] == '\0';
}

// The fader kind of the scene of a node: 1 cut scene, 2 main menu, else 0.
int FaderTypeOf(const std::shared_ptr<CProject_Hierarchy>& node)
{
    if (std::dynamic_pointer_cast<CProject_CutScene>(node))
        return 1;
    if (node && (node->GetClassName() == "CProject_MainMenu" || EqualsIgnoringCase(node->GetName(), "mainmenu")))
        return 2;
    return 0;
}
} // namespace

void CProject::RegisterFader(const std::shared_ptr<IHierarchyObject>& object)
{
    const auto fader = std::dynamic_pointer_cast<CFaderScenario>(object);
    if (!fader)
        return;
    const int type = fader->GetType();
    const int direction = fader->GetDirection();
    const std::shared_ptr<CFaderScenario> previous = GetFader(direction, type);
    if (previous == fader)
        return;
    if (previous)
    {
        TARVO_LOG_WARNING(3, "Registering of fader scenario will overwrite previous data");
        TARVO_LOG_WARNING(4, "  previous: %s", previous->GetFullName().c_str());
        TARVO_LOG_WARNING(4, "  new:      %s", fader->GetFullName().c_str());
    }
    if (ValidKey(direction, type))
        m_faders[size_t(direction)][size_t(type)] = fader;
    TARVO_LOG_INFO(2, "Scenario was registered: %s", fader->GetFullName().c_str());
}

void CProject::UnregisterFader(const std::shared_ptr<IHierarchyObject>& object)
{
    const auto fader = std::dynamic_pointer_cast<CFaderScenario>(object);
    if (!fader)
        return;
    const int type = fader->GetType();
    const int direction = fader->GetDirection();
    if (GetFader(direction, type) != fader)
    {
        TARVO_LOG_WARNING(3, "Try to unregister not registered scenario");
        TARVO_LOG_WARNING(4, "  scenario: %s", fader->GetFullName().c_str());
        return;
    }
    m_faders[size_t(direction)][size_t(type)].reset();
    TARVO_LOG_INFO(2, "Scenario was unregistered: %s", fader->GetFullName().c_str());
}

std::shared_ptr<CFaderScenario> CProject::GetFader(int direction, int type) const
{
    if (!ValidKey(direction, type))
        return nullptr;
    return m_faders[size_t(direction)][size_t(type)].lock();
}

float CProject::GetFaderDuration(int direction, int type)
{
    if (const std::shared_ptr<CFaderScenario> fader = GetFader(direction, type))
        return fader->CalculateDuration();
    return 0.5f;
}

void CProject::PlayFader(int direction, const std::shared_ptr<CProject_Hierarchy>& node)
{
    // Only the fader of the scene's own kind: a kind without one (a cut scene
    // whose content names none) fades out at once and fades in not at all.
    const std::shared_ptr<CFaderScenario> fader = GetFader(direction, FaderTypeOf(node));
    // The fader's holder is drawn above its siblings.
    if (fader)
        if (const std::shared_ptr<CHierarchyObject> parent = fader->GetParentObject())
            while (parent->GetParentObject() && parent->MoveDown())
            {
            }
    // Only a fader of the scene that runs now plays.
    const bool playable = fader && m_activeScene && fader->GetHierarchy() == m_activeScene;
    if (direction == 0)
    {
        if (playable)
            fader->Play();
        return;
    }
    if (direction != 1)
        return;
    m_fadeOutPending = true;
    if (!playable)
    {
        TARVO_LOG_WARNING(2, "Call NotifyOnFadeOutEnd");
        NotifyOnFadeOutEnd(SEventCallInfo());
        return;
    }
    m_fadeOutFader = fader;
    fader->ConnectUniqueTriggerTo("OnEnd", GetSharedSelf(), kNotifyOnFadeOutEnd);
    if (const auto holder = std::dynamic_pointer_cast<CVisibleObject>(fader->GetParentObject());
        holder && std::dynamic_pointer_cast<CWidget>(holder))
        holder->Show();
    fader->Play();
    TARVO_LOG_INFO(3, "Play FadeOut fader");
}

void CProject::NotifyOnFadeOutEnd(const SEventCallInfo& info)
{
    if (const auto sender = std::dynamic_pointer_cast<IHierarchyObject>(info.sender))
        sender->DisconnectTriggerFrom("OnEnd", GetSharedSelf(),
                                      kNotifyOnFadeOutEnd);
    m_fadeOutPending = false;
    m_fadeOutFader.reset();
    if (ConnectUniqueTriggerTo("SwitchMap", GetSharedSelf(), "DoSwitchMap"))
        TARVO_LOG_INFO(2, "Trigger SwitchMap connected");
    else
        TARVO_LOG_ERROR(3, "Failed to connect trigger SwitchMap");
}
} // namespace Tarvo
