#pragma once
// The door puzzle: a handle that makes a quarter turn per click and four
// corner panels around it. "HandleClicked" (content-wired) turns the handle
// by a quarter over 2 s whenever it is called (the puzzle's state is not
// asked), and cross-fades two opposite corners: the one the handle points
// towards before the turn fades in, the opposite one out. The launch spins
// the handle one and a half turns and flashes the panels. A new fade on a
// corner takes over from the opacity the corner shows. The puzzle keeps no
// solution: content decides when the door is open (a finish action of its
// own) or the player skips it. Without all five pieces nothing moves, and
// the launch warns once, naming the missing ones.
//
// Main thread only.
#include "minigames/core/BaseMinigame.h"
#include "reflection/Reference.h"
#include "widgets/Panel.h"

namespace Tarvo
{
class CDoorPuzzleMinigame : public CBaseMinigame
{
    TARVO_DECLARE_CLASS(CDoorPuzzleMinigame, CBaseMinigame)

public:
    static constexpr float kQuarterTurnSeconds = 2.0f;
    static constexpr float kSpinSeconds = 1.5f;

    CDoorPuzzleMinigame();
    ~CDoorPuzzleMinigame() override;

    void HandleClicked();

    void StartGame() override;

private:
    struct SPieces
    {
        std::shared_ptr<CPanel> handle, topLeft, topRight, bottomLeft, bottomRight;
    };
    // All five pieces, or false when one does not resolve.
    bool ResolvePieces(SPieces& pieces);

    reference_ptr<CPanel> m_handle;
    reference_ptr<CPanel> m_topLeft;
    reference_ptr<CPanel> m_topRight;
    reference_ptr<CPanel> m_bottomLeft;
    reference_ptr<CPanel> m_bottomRight;
};

void RegisterDoorPuzzleClasses();
} // namespace Tarvo
