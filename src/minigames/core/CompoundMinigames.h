#pragma once
// Minigames built from other minigames, referenced by GUID:
//
// CStageMinigame ("Minigames", a list): plays its stages one after another.
// Its start launches the first stage that is neither active nor finished
// ("OnStageStarted_<n>" first); a finished stage fires "OnStageFinished_<n>"
// and, with "Autostart next stage", launches the next; the parent finishes
// when no stage is left. Events exist for the first five stages; later
// stages are played and followed all the same. A skip skips the active
// stage ("No Skip in Active Stage": finishes it instead) and, with "Start
// and Finish all MG on Skip", launches and skips every remaining stage; a
// skip with nothing left to skip finishes the parent. Stored fields
// "Minigame 1" ... "Minigame 8" load as entries of "Minigames".
//
// CMultiMinigame ("Minigame 1" ... "Minigame 5"): runs its children at once
// and finishes when every referenced child has finished ("OnMGFinished_<n>"
// as each does). A skip launches and skips every unfinished child; a skip
// that finds no unfinished child finishes the parent at once.
//
// Both take the HUD from their children ("Dont touch HUD" set on each).
//
// Main thread only.
#include "minigames/core/BaseMinigame.h"

#include <array>

namespace Tarvo
{
struct SEventCallInfo;

class CStageMinigame : public CBaseMinigame
{
    TARVO_DECLARE_CLASS(CStageMinigame, CBaseMinigame)

public:
    static constexpr int kStageEvents = 5;

    CStageMinigame();
    ~CStageMinigame() override;

    // Launches the next stage: false while one is active or none is left.
    bool StartNextStage();
    std::shared_ptr<CBaseMinigame> FindActiveStage();
    std::shared_ptr<CBaseMinigame> FindNextStage(int& index);
    bool HasNextStage();
    void MinigameHasFinished(const SEventCallInfo& info);

    void InitializeGame() override;
    void StartGame() override;
    void AutoSolve() override;
    // The active stage is stopped with it; the next start takes it up again.
    void OnPutAside() override;
    void ShowHint() override;
    std::shared_ptr<CClassField> FindDynamicField(const std::string& name, const std::string& prefix,
                                                  bool& wholeValue) override;

private:
    std::vector<reference_ptr<CBaseMinigame>> m_stages;
    bool m_autostart = true;
    bool m_skipAll = false;
    bool m_noSkipInActive = false;
};

class CMultiMinigame : public CBaseMinigame
{
    TARVO_DECLARE_CLASS(CMultiMinigame, CBaseMinigame)

public:
    static constexpr int kChildren = 5;

    CMultiMinigame();
    ~CMultiMinigame() override;

    void MinigameFinished(const SEventCallInfo& info);
    bool FindChildIndex(const std::shared_ptr<CRttiClass>& sender, int& index) const;
    bool AreAllChildrenFinished();

    void InitializeGame() override;
    void StartGame() override;
    void AutoSolve() override;
    // The playing children are stopped with it; the next start launches them
    // again.
    void OnPutAside() override;

private:
    // The five references in number order.
    std::array<reference_ptr<CBaseMinigame>*, kChildren> Children();

    reference_ptr<CBaseMinigame> m_child1;
    reference_ptr<CBaseMinigame> m_child2;
    reference_ptr<CBaseMinigame> m_child3;
    reference_ptr<CBaseMinigame> m_child4;
    reference_ptr<CBaseMinigame> m_child5;
};

void RegisterCompoundMinigameClasses();
} // namespace Tarvo
