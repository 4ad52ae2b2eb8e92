#pragma once
// CKeyTrigger: a widget without a look of its own that fires its event
// "OnKeyPressed" when the key "Character" is released (once per release; a
// press does nothing), visible or not. "Debug mode only" is stored and loaded
// but changes nothing: the trigger's debug-keys switch is always on, so a
// trigger fires on its key whatever the field holds (the project's developer
// switch is not asked). "Character" starts at -1, a code no key reports, so
// an unset trigger never fires.
//
// Main thread only.
#include "widgets/Widget.h"

namespace Tarvo
{
class CKeyTrigger : public CWidget
{
    TARVO_DECLARE_CLASS(CKeyTrigger, CWidget)

public:
    static constexpr int kNoKey = -1;

    CKeyTrigger();
    ~CKeyTrigger() override;

    void KeyboardKeyUp(int key) override;
    void KeyboardChar(int /*character*/) override {}

private:
    int32_t m_character = kNoKey;
    bool m_debugModeOnly = true; // stored and loaded only
};
} // namespace Tarvo
