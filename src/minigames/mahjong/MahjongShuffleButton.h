#pragma once
// CMahjongShuffleButton: the button that asks the one mahjong board of its
// hierarchy to shuffle (none, or two boards: no shuffle). After a left click
// (or a touch) it plays its "Use scenario", then the "Recharge scenario"
// stretched to "Recharge time" seconds, and takes no input while either
// plays. Without scenarios it stays usable.
//
// Main thread only.
#include "reflection/Reference.h"
#include "widgets/Button.h"

#include <memory>

namespace Tarvo
{
class CMahjongMinigame;
class CScenario;

class CMahjongShuffleButton : public CButton
{
    TARVO_DECLARE_CLASS(CMahjongShuffleButton, CButton)

public:
    CMahjongShuffleButton();
    ~CMahjongShuffleButton() override;

    // The hierarchy's only mahjong board, or empty.
    std::shared_ptr<CMahjongMinigame> GetMinigame();

    void Update(float timeStep) override;
    void Click(int kind, const vec2& position) override;

private:
    float m_rechargeTime = 15.0f;
    reference_ptr<CScenario> m_rechargeScenario;
    reference_ptr<CScenario> m_useScenario;
};
} // namespace Tarvo
