#pragma once
// The visit-once puzzle: one token stepped from slot to linked slot of a
// graph, entering every slot exactly once.
// Its board, slots and token: VisitOnceBoard.h.
//
// CVisitOnceMinigame: the slots below "Slots Root" (else below itself), in
// pre-order: the first is the start slot, the last the final slot, which
// with "Final slot starts inactive" opens ("OnFinalSlotActivated") once
// every other slot is visited. Solved when every slot is visited. Each step
// lays copies of "Visited Path Template" along the link walked and of
// "Blocked Path Template" along every other link of the slot left that led
// to a free slot (listed in "Paths", drawn beneath the board). A reset clears
// the paths and the visits, closes the final slot again
// ("OnFinalSlotDeactivated" when it had opened) and puts the token back on
// the start slot. A skip ends a move under way where the token stands, then
// visits every slot and puts the token on the final slot.
// In an editor hierarchy "Graph Connections" (see ParseVisitOnceGraph) is
// turned into the slots' links whenever the scene loads or the text, "Slots
// Root" or "Refresh" changes; its problems and the slot numbers are shown as
// debug text, never logged.
//
#include "minigames/core/BaseMinigame.h"
#include "minigames/visit_once/VisitOnceBoard.h"

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace Tarvo
{
class CVisitOnceMinigame : public CBaseMinigame
{
    TARVO_DECLARE_CLASS(CVisitOnceMinigame, CBaseMinigame)

public:
    CVisitOnceMinigame();
    ~CVisitOnceMinigame() override;

    static void CollectSlots(const std::shared_ptr<IHierarchyObject>& root,
                             std::vector<std::weak_ptr<CVisitOnceMGSlot>>& slots);
    std::shared_ptr<CVisitOnceMinigame> GetSelf();
    // "Token Speed"; one error names the minigame the first time it is not above 0.
    float GetTokenSpeed();
    void CheckFinalSlotActivation();
    void CheckSolved();
    void AddPathPieces(const std::shared_ptr<CVisitOnceMGSlot>& previous,
                       const std::shared_ptr<CVisitOnceMGSlot>& next);
    void ClearPaths();
    bool OnSlotClicked(const std::shared_ptr<CVisitOnceMGSlot>& slot);
    void ClearSlotLinks();
    void ParseGraphConnections();
    virtual void PlayTokenStartMoveSound();
    virtual void PlayTokenEndMoveSound();
    // The living slots of the list, in order.
    std::vector<std::shared_ptr<CVisitOnceMGSlot>> GetSlots() const;
    std::vector<std::shared_ptr<CPanel>> GetPaths();
    const std::string& GetGraphReport() const { return m_graphReport; }

    // ---- Overrides
    void UpdateDrawOrder() override;
    void OnLoad() override;
    void OnPropertyChange(const std::shared_ptr<CClassField>& field) override;
    void StartGame() override;
    void AutoSolve() override;
    void ResetGame() override;
    void Destroy() override;

private:
    bool InEditor() const;
    void GatherSlots();
    void HandSlotsOver();
    void PutTokenOnStart();
    std::shared_ptr<CPanel> LayPathPiece(const std::shared_ptr<CPanel>& pattern, const vec2& from, const vec2& to);

    std::string m_startSound;
    std::string m_endSound;
    std::string m_graphReport;
    std::vector<std::weak_ptr<CVisitOnceMGSlot>> m_slots;
    std::string m_graphConnections;
    reference_ptr<CWidget> m_slotsRoot;
    std::vector<reference_ptr<CPanel>> m_paths;
    std::string m_visitedSlotTexture;
    int32_t m_visitedTextureMode = 2;
    reference_ptr<CPanel> m_visitedPathTemplate;
    reference_ptr<CPanel> m_blockedPathTemplate;
    reference_ptr<CVisitOnceMGToken> m_token;
    float m_tokenSpeed = 400.0f;
    bool m_refresh = false;
    bool m_finalSlotStartsInactive = false;
    bool m_speedReported = false;
};

void RegisterVisitOnceClasses();
} // namespace Tarvo
