#pragma once
// CDoorLockMinigame: a door lock of up to six sickles (CSickleSet). Any mouse
// button pressed on a handle grabs it ("SicklePressed" on "OnMouseButtonDown");
// the button's release or the pointer leaving the handle lets it go
// ("SickleLostFocus" on "OnMouseButtonUp" and "OnMouseLeave"), and a sickle
// not yet docked springs back. The turn follows the input's pointer. The lock
// opens (the minigame finishes) once every image stands at least at its
// final angle; it fires no events of its own. A skip turns the remaining
// sickles over 3 s and the update then finishes.
//
// Main thread only.
#include "minigames/core/BaseMinigame.h"
#include "minigames/sickles/SickleSet.h"
#include "reflection/Reference.h"

#include <memory>

namespace Tarvo
{
class CDoorLockMinigame : public CBaseMinigame
{
    TARVO_DECLARE_CLASS(CDoorLockMinigame, CBaseMinigame)

public:
    CDoorLockMinigame();
    ~CDoorLockMinigame() override;

    void SicklePressed(const SEventCallInfo& info);
    void SickleLostFocus(const SEventCallInfo& info);

    // The input's pointer angle round the handle's image (0 without image).
    float GetCursorAngle(const std::shared_ptr<CMinigameObject>& handle) const;
    bool IsSolved() const { return m_sickles.AllInPlace(m_finals); }
    const CSickleSet& GetSickles() const { return m_sickles; }

    void Update(float timeStep) override;
    void Destroy() override;
    void ResetCursor() override;
    void InitializeGame() override;
    void StartGame() override;
    void AutoSolve() override;

private:
    reference_ptr<IHierarchyObject> m_handlesParent;
    reference_ptr<IHierarchyObject> m_imagesParent;
    float m_factor = 0.8f;
    float m_dockTime = 0.5f;
    CSickleSet::FinalAngles m_finals{120.0f, 120.0f, 120.0f, 120.0f, 120.0f, 120.0f};

    CSickleSet m_sickles;
};

void RegisterDoorLockClasses();
} // namespace Tarvo
