#pragma once
// The memory game of face-down pairs.
//
// CMemoMinigame: at its first start every widget below "Objects Root" (at any
// depth, pre-order) is a placeholder. The placeholders are shuffled with the
// kernel's NextRandom (one draw per placeholder); an even number of them is
// replaced, in the shuffled order, by copies of "Piece Template" that take the
// placeholder's name, position and rotation. Dealing positions 2j and 2j + 1
// form pair j: both show "Textures"[j mod n] on their "GFX" panel and carry
// the tag "Type <j mod n>"; an odd last placeholder stays untouched. "Pairs"
// counts the pairs still to collect.
//
// The player clicks two pieces; each plays its "Select" scenario. When the
// second one's scenario ends the tags are compared: a pair ("PAIR") empties
// both tags, plays their "End" scenarios (whose ends fly a copy of "Collect
// Effect" to "Flight Destination Object"; each copy is destroyed 10 s after
// it was made, a save and load keeping the time it has left), fires
// "OnPairCollected" and finishes the game with the last pair; two different
// pieces ("FAIL") play "Select" backward. Leaving the location keeps a piece
// turned up alone face up and selected (so does a save); two pieces not yet
// compared turn back at once.
//
// Only the first start deals: a launch after a stop keeps the board. A copy of
// the template that cannot be made ends the deal with an error; "Pairs" then
// counts the pairs dealt. A skip finishes at once; a reset is not supported.
//
// Main thread only.
#include "minigames/core/BaseMinigame.h"
#include "reflection/Reference.h"

#include <memory>
#include <string>
#include <vector>

namespace Tarvo
{
class CHierarchyObject2D;
class CScenario;
class CWidget;
struct SEventCallInfo;

class CMemoMinigame : public CBaseMinigame
{
    TARVO_DECLARE_CLASS(CMemoMinigame, CBaseMinigame)

public:
    // Seconds a collect-effect copy lives, its flight's length and amplitude.
    static constexpr float kEffectLifetime = 10.0f;
    static constexpr float kFlightTime = 1.5f;
    static constexpr float kFlightAmplitude = 100.0f;

    CMemoMinigame();
    ~CMemoMinigame() override;

    // Connected to each piece's "OnClick": the sender is the piece.
    void ObjectSelected(const SEventCallInfo& info);
    // Compares the two selected pieces (the end of the second one's "Select").
    void CheckSelected();
    // Connected to a collected piece's "End" end: the sender is that scenario.
    void DoCollectEffect(const SEventCallInfo& info);

    // The owner's first child scenario of the name: stopped, then played
    // backward or forward. Empty when there is none.
    static std::shared_ptr<CScenario> PlaySelectScenario(const std::shared_ptr<CHierarchyObject>& owner,
                                                         const std::string& name, bool backward);
    // The owner's first child scenario of the name is playing.
    static bool IsPieceScenarioPlaying(const std::shared_ptr<CHierarchyObject>& owner, const std::string& name);

    int GetPairs() const { return m_pairs; }
    std::shared_ptr<CWidget> GetSelected1() { return m_selected1.lock(); }
    std::shared_ptr<CWidget> GetSelected2() { return m_selected2.lock(); }
    size_t GetCollectEffectCount() const { return m_effectCopies.size(); }

    // ---- Overrides
    void Update(float timeStep) override;
    void LeaveLocation() override;
    void StartGame() override;
    void AutoSolve() override;
    void ResetGame() override;
    void Destroy() override;

private:
    void Deal();
    // Every sparkle of the pairs taken goes out at once (its copy destroyed).
    void EndCollectEffects();
    void PlaySoundNamed(const std::string& sound) const;
    // Turns the selected piece back ("Select" backward, its end unhooked).
    void TurnBack(reference_ptr<CWidget>& selected, bool atOnce);

    reference_ptr<CWidget> m_selected1;
    reference_ptr<CWidget> m_selected2;
    // The collect effects' copies and the seconds each has left, saved, so
    // that a copy made before a save goes when its time is over after a load.
    std::vector<reference_ptr<CHierarchyObject2D>> m_effectCopies;
    std::vector<float> m_effectSeconds;
    reference_ptr<CHierarchyObject> m_objectsRoot;
    reference_ptr<CWidget> m_pieceTemplate;
    std::vector<std::string> m_textures;
    int m_pairs = 0;
    std::string m_selectSound;
    std::string m_properSelectSound;
    std::string m_wrongSelectSound;
    reference_ptr<CHierarchyObject2D> m_collectEffect;
    reference_ptr<CHierarchyObject2D> m_flightDestination;
};

void RegisterMemoClasses();
} // namespace Tarvo
