#pragma once
// CTrapDoorMinigame: a trap door held by up to six sickles (CSickleSet). The
// player drags a handle round its sickle: "OnDragStart" of each handle grabs
// it ("SicklePressed"), "OnDragUpdate" checks that the pointer is still on
// it and not over an undocked handle of a higher index ("SickleCheckFocus"),
// "OnDragEnd" lets it go ("SickleLostFocus"). A docking fires
// "OnSickleInserted", a sickle let go early springs back and fires
// "OnSickleDrop". While a sickle is held and turned, "Sound on rotate" plays
// every "Time to fire sound" seconds. The minigame finishes once every image
// stands at least at its final angle. The handles take input only while the
// minigame plays and until they dock. A skip turns the remaining sickles over
// 3 s and the update then finishes.
//
// Main thread only.
#include "minigames/core/BaseMinigame.h"
#include "minigames/sickles/SickleSet.h"
#include "reflection/Reference.h"

#include <memory>
#include <string>

namespace Tarvo
{
struct SDragGestureEventInfo;

class CTrapDoorMinigame : public CBaseMinigame
{
    TARVO_DECLARE_CLASS(CTrapDoorMinigame, CBaseMinigame)

public:
    CTrapDoorMinigame();
    ~CTrapDoorMinigame() override;

    void SicklePressed(const SEventCallInfo& info);
    void SickleCheckFocus(const SEventCallInfo& info, SDragGestureEventInfo* drag);
    void SickleLostFocus(const SEventCallInfo& info);

    // The pointer angle round the handle's image (0 without image).
    float GetPointerAngle(const std::shared_ptr<CMinigameObject>& handle) const;
    bool AreAllSicklesInPlace() const { return m_sickles.AllInPlace(m_finals); }
    const CSickleSet& GetSickles() const { return m_sickles; }
    // How often "Sound on rotate" has been started.
    int GetRotateSoundCount() const { return m_rotateSoundCount; }

    void Update(float timeStep) override;
    void Destroy() override;
    void ResetCursor() override;
    void InitializeGame() override;
    void StartGame() override;
    void AutoSolve() override;

private:
    void LoseFocus(bool springBack);

    reference_ptr<IHierarchyObject> m_handlesParent;
    reference_ptr<IHierarchyObject> m_imagesParent;
    float m_factor = 0.8f;
    float m_dockTime = 0.5f;
    std::string m_rotateSound;
    float m_soundInterval = 0.2f;
    CSickleSet::FinalAngles m_finals{120.0f, 120.0f, 120.0f, 120.0f, 120.0f, 120.0f};

    CSickleSet m_sickles;
    float m_soundClock = 0.0f;
    int m_rotateSoundCount = 0;
};

void RegisterTrapDoorClasses();
} // namespace Tarvo
