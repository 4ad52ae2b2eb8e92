#pragma once
// Test classes of the widget tests: an event log that content-style trigger
// connections call (one function per event name, with the event's
// arguments), and widgets that also note the action lists they fire (the
// engine's actions live above the widgets).
#include "widgets/Button.h"
#include "widgets/Panel.h"
#include "widgets/ProgressBar.h"

#include "scene/HierarchyObject.h"

#include <memory>
#include <string>
#include <vector>

namespace Tarvo::Test
{
// The one ordered log every test class writes to.
std::vector<std::string>& WidgetEventLog();

class CEventRecorder : public CHierarchyObject
{
    TARVO_DECLARE_CLASS(CEventRecorder, CHierarchyObject)

public:
    // Connects every event of the object that the recorder knows to it.
    void Listen(const std::shared_ptr<CRttiClass>& object);

    template <int N> void Note(const SEventCallInfo& info);
    void NoteClick(const SEventCallInfo& info, vec2 position);
    void NoteToggled(const SEventCallInfo& info, bool on);
};

#define TARVO_LOGGED_WIDGET(Name, Base)                                                                      \
    class Name : public Base                                                                                 \
    {                                                                                                        \
        TARVO_DECLARE_CLASS(Name, Base)                                                                      \
                                                                                                             \
    public:                                                                                                  \
        using Base::FireActionsOfProperty;                                                                   \
        void FireActionsOfProperty(const std::string& property) override                                    \
        {                                                                                                    \
            WidgetEventLog().push_back(GetName() + " actions " + property);                                  \
            Base::FireActionsOfProperty(property);                                                           \
        }                                                                                                    \
    };

TARVO_LOGGED_WIDGET(CLoggedButton, CButton)
TARVO_LOGGED_WIDGET(CLoggedToggleButton, CToggleButton)
TARVO_LOGGED_WIDGET(CLoggedCheckbox, CCheckbox)
TARVO_LOGGED_WIDGET(CLoggedRadioGroup, CRadioGroup)
TARVO_LOGGED_WIDGET(CLoggedPanel, CPanel)
TARVO_LOGGED_WIDGET(CLoggedProgressBar, CProgressBar)

void RegisterWidgetTestClasses();
} // namespace Tarvo::Test
