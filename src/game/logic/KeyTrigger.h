#pragma once
// CKeyTrigger: a widget without a look of its own that fires its event
// "OnKeyPressed" when the key "Character" is released (once per release; a
// press does nothing), visible or not. With "Debug mode only" set it fires
// only while the developer switch of the project is on. "Character" starts at
// -1, a code no key reports, so an unset trigger never fires.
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
    bool IsDeveloperSwitchOn() const;

    int32_t m_character = kNoKey;
    bool m_debugModeOnly = true;
};
} // namespace Tarvo
