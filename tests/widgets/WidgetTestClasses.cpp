/*
 * Keeps the text log that widget tests read back, plus an animation that is stepped by hand. The
 * recorder registers its functions under event names, and Listen connects an object's triggers to
 * the functions of the same name. A fired trigger then appends a line starting with the sender's
 * name to one shared log. The logged widgets write their action lists to that log too, so events
 * and actions stand in the order they happened.
 */
#include "WidgetTestClasses.h"

#include "reflection/ClassRegistration.h"
#include "reflection/FunctionImpl.h"
#include "reflection/Property.h"
#include "reflection/Trigger.h"

#include <array>

namespace Tarvo::Test
{
namespace
{
// The events without arguments the recorder notes.
constexpr std::array<const char*, 24> kEvents = {
    "OnMouseEnter",  "OnMouseLeave",    "OnMouseButtonDown", "OnMouseLeftButtonDown", "OnMouseButtonUp",
    "OnMouseLeftButtonUp", "OnMouseClick", "OnMouseLeftClick", "OnMouseRightClick", "OnTouchClick",
    "OnButtonToggled", "OnCheck",        "OnUncheck",         "OnStart",               "OnStop",
    "OnLoop",        "OnEnd",           "OnAccept",          "OnShow",                "OnHide",
    "OnDone",        "OnFadeInFinished", "OnFadeOutFinished", "OnValueChanged"};

std::string Sender(const SEventCallInfo& info)
{
    return info.sender ? info.sender->GetName() : std::string("?");
}

// The recursion runs at compile time and makes one Note<N> per name, so each function carries its
// event in N. At N = 24 the if constexpr drops the body, which keeps kEvents[24] from being read.
template <int N> void AddNotes(const std::shared_ptr<CClassTypeInfo>& type)
{
    if constexpr (N < int(kEvents.size()))
    {
        type->AddFunction(CreateFunctionDef(kEvents[N], &CEventRecorder::Note<N>, 0));
        AddNotes<N + 1>(type);
    }
}
} // namespace

std::vector<std::string>& WidgetEventLog()
{
    // Built on first use and handed out by reference, so TakeLog can swap the lines out.
    static std::vector<std::string> log;
    return log;
}

template <int N> void CEventRecorder::Note(const SEventCallInfo& info)
{
    WidgetEventLog().push_back(Sender(info) + " " + kEvents[N]);
}

void CEventRecorder::NoteClick(const SEventCallInfo& info, vec2 position)
{
    // The casts cut toward zero: (12.7, -0.5) is logged as OnClick(12,0).
    WidgetEventLog().push_back(Sender(info) + " OnClick(" + std::to_string(int(position.x)) + "," +
                               std::to_string(int(position.y)) + ")");
}

void CEventRecorder::NoteToggled(const SEventCallInfo& info, bool on)
{
    WidgetEventLog().push_back(Sender(info) + " OnCheckboxToggled(" + (on ? "true" : "false") + ")");
}

void CEventRecorder::NoteBlend(const SEventCallInfo& info)
{
    // Read during the call, so the line holds the mode at the time of the event; a missing sender
    // or property gives "?".
    const std::shared_ptr<IProperty> mode = info.sender ? info.sender->FindProperty("Alpha Blend Mode", "") : nullptr;
    WidgetEventLog().push_back(Sender(info) + " blend " + (mode ? std::to_string(mode->GetValueAsInt()) : "?"));
}

void CEventRecorder::Listen(const std::shared_ptr<CRttiClass>& object)
{
    const std::shared_ptr<IHierarchyObject> self = GetSharedSelf();
    // One name picks both the trigger and the recorder's function, so kEvents is for events
    // without arguments; the two connected below pass arguments and have functions of their own.
    for (const char* event : kEvents)
        object->ConnectTriggerToSilent(event, self, event);
    object->ConnectTriggerToSilent("OnClick", self, "OnClick");
    object->ConnectTriggerToSilent("OnCheckboxToggled", self, "OnCheckboxToggled");
}

TARVO_IMPLEMENT_CLASS(CEventRecorder, 0)
bool CEventRecorder::RegisterFields(const std::shared_ptr<CClassTypeInfo>& type)
{
    AddNotes<0>(type);
    type->AddFunction(CreateFunctionDef("OnClick", &CEventRecorder::NoteClick, 0));
    type->AddFunction(CreateFunctionDef("OnCheckboxToggled", &CEventRecorder::NoteToggled, 0));
    type->AddFunction(CreateFunctionDef("NoteBlend", &CEventRecorder::NoteBlend, 0));
    return true;
}

#define TARVO_IMPLEMENT_LOGGED_WIDGET(Name)                                                                  \
    TARVO_IMPLEMENT_CLASS(Name, 0)                                                                           \
    bool Name::RegisterFields(const std::shared_ptr<CClassTypeInfo>&)                                        \
    {                                                                                                        \
        return true;                                                                                         \
    }

TARVO_IMPLEMENT_LOGGED_WIDGET(CLoggedButton)
TARVO_IMPLEMENT_LOGGED_WIDGET(CLoggedToggleButton)
TARVO_IMPLEMENT_LOGGED_WIDGET(CLoggedCheckbox)
TARVO_IMPLEMENT_LOGGED_WIDGET(CLoggedRadioGroup)
TARVO_IMPLEMENT_LOGGED_WIDGET(CLoggedPanel)
TARVO_IMPLEMENT_LOGGED_WIDGET(CLoggedProgressBar)
TARVO_IMPLEMENT_LOGGED_WIDGET(CLoggedEditBox)

bool CFakeAnimation::Play(bool looped)
{
    // A paused animation still counts as playing, so Play returns false and leaves it paused;
    // after Stop it starts again from frame 0.
    if (m_playing)
        return false;
    m_playing = true;
    m_paused = false;
    m_looped = looped;
    m_frame = 0;
    return true;
}

bool CFakeAnimation::Stop()
{
    m_playing = m_paused = false;
    return true;
}

bool CFakeAnimation::Pause()
{
    // Pausing a stopped animation changes nothing and returns false.
    m_paused = m_playing;
    return m_paused;
}

bool CFakeAnimation::SetLooped(bool looped)
{
    m_looped = looped;
    return true;
}

bool CFakeAnimation::SetFrame(int frame)
{
    // With 400 frames, 399 is kept and 400 goes back to 0.
    m_frame = frame < m_frameCount ? frame : 0;
    return true;
}

void CFakeAnimation::Advance()
{
    // Cleared even when stopped or paused, so a loop or end report lasts for one step.
    m_hasLooped = m_hasEnded = false;
    if (!m_playing || m_paused)
        return;
    // With 3 frames, steps from 0 give 1 and 2; the third goes back to 0 when looped, or stays on
    // 2 and stops.
    if (++m_frame < m_frameCount)
        return;
    if (m_looped)
    {
        m_frame = 0;
        m_hasLooped = true;
        return;
    }
    m_frame = m_frameCount - 1;
    m_playing = false;
    m_hasEnded = true;
}

TARVO_IMPLEMENT_CLASS(CAnimatedTestPanel, 0)
bool CAnimatedTestPanel::RegisterFields(const std::shared_ptr<CClassTypeInfo>&)
{
    return true;
}

void RegisterWidgetTestClasses()
{
    CAnimatedTestPanel::GetStaticTypeInfo();
    CEventRecorder::GetStaticTypeInfo();
    CLoggedButton::GetStaticTypeInfo();
    CLoggedToggleButton::GetStaticTypeInfo();
    CLoggedCheckbox::GetStaticTypeInfo();
    CLoggedRadioGroup::GetStaticTypeInfo();
    CLoggedPanel::GetStaticTypeInfo();
    CLoggedProgressBar::GetStaticTypeInfo();
    CLoggedEditBox::GetStaticTypeInfo();
}
} // namespace Tarvo::Test
