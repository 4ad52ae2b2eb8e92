#pragma once
// The watch-and-repeat puzzle. The scene holds a row of clickable objects,
// each with a child scenario that animates it (its first child that is a
// CScenario). The prepared sequences are CSequenceList objects grouped under
// the minigame's "Sequences" entry; the start draws one (the kernel's
// NextRandom) and keeps it in "Selected Sequence". The show plays the first
// "Used Count" objects' scenarios one after another, each forward and then
// backward, while the objects take no input; then the player clicks them in
// the same order. A good click fires "OnGoodMove" and raises "Sequence Step";
// a wrong one fires "OnWrongMove". Either plays the clicked object's
// scenario. When no scenario plays any more, a wrong attempt is reset
// (everything plays back to its start, then the show again unless "Show
// Sequence After Reset" is off); "Used Count" good clicks solve it.
//
// Malformed content (no sequence list, a list without objects, "Used Count"
// below 1) logs an error naming the minigame at the start; such a minigame
// never finishes by itself, a skip still works. A list whose objects do not
// all have a scenario logs so and is played without a show.
// The attempt ("Sequence Step", "Selected Sequence") survives a save (whose
// fast forward only lets the playing scenarios end; the automatic
// play-through's puts a begun attempt back); after a load the tune is shown
// again before the bells take input, and the attempt goes on at its step: the
// show's end leaves the bells already rung lit as their rings left them.
//
// Main thread only.
#include "minigames/core/BaseMinigame.h"
#include "reflection/Reference.h"
#include "scene/HierarchyObject.h"

#include <memory>
#include <vector>

namespace Tarvo
{
class CDropDownList;
class CScenario;
class CWidget;
struct SEventCallInfo;

class CSequenceList : public CHierarchyObject
{
    TARVO_DECLARE_CLASS(CSequenceList, CHierarchyObject)

public:
    CSequenceList();
    ~CSequenceList() override;

    // This object as its own class; empty when no shared pointer holds it.
    std::shared_ptr<CSequenceList> GetSelf();

    std::vector<reference_ptr<CWidget>>& GetSequence() { return m_sequence; }
    int GetUsedCount() const { return m_usedCount; }

private:
    std::vector<reference_ptr<CWidget>> m_sequence;
    int m_usedCount = 0;
};

class CSequenceMinigame : public CBaseMinigame
{
    TARVO_DECLARE_CLASS(CSequenceMinigame, CBaseMinigame)

public:
    CSequenceMinigame();
    ~CSequenceMinigame() override;

    // This object as its own class; empty when no shared pointer holds it.
    std::shared_ptr<CSequenceMinigame> GetSelf();

    // Connected to each sequence object's "OnClick": the sender is the object.
    void OnClickObject(const SEventCallInfo& info);
    // Connected to a shown scenario's "OnEnd" (the sender): the reverse step
    // and the step to the next object.
    void PlayReversed(const SEventCallInfo& info);
    void PlayNext(const SEventCallInfo& info);
    void ShowSequence();
    // The editor's list of the "Sequences" entry: "CSequenceList" and its subclasses.
    static std::shared_ptr<CDropDownList> FillSequenceClassList();

    // The object's first child that is a scenario; empty when none is.
    static std::shared_ptr<CScenario> FindObjectScenario(const std::shared_ptr<IHierarchyObject>& object);
    static std::shared_ptr<CScenario> GetObjectScenario(const std::shared_ptr<IHierarchyObject>& object)
    {
        return FindObjectScenario(object);
    }
    bool IsAnyScenarioPlaying() const;
    // Every object's scenario plays back from where it stands to its start.
    void RewindObjects();

    int GetSequenceStep() const { return m_sequenceStep; }
    bool IsShowing() const { return m_showing; }
    std::shared_ptr<CSequenceList> GetSelectedSequence() { return m_selected.lock(); }

    // ---- Overrides
    using CBaseMinigame::IsBusy;
    bool IsBusy(float* time) const override;
    void FastForward() override;
    void Update(float timeStep) override;
    void OnLoad() override;
    void FinishGame() override;
    void StartGame() override;
    void AutoSolve() override;
    void ResetGame() override;
    void Destroy() override;

private:
    // Rebuilds the element and scenario lists and the click connections from
    // the selected list (emptied first: appended to, a second start or a
    // later show's rebinding listed every object twice); false when the
    // content cannot make a puzzle (the reason in problem).
    bool BindSelected(std::string& problem);
    void SetSequenceInput(bool on);
    void UnhookScenarios();
    // The show ends when nothing follows the element at the index.
    void PlayElement(size_t index);
    // The objects of the attempt's good clicks stand as their rings left
    // them (their scenarios at the end).
    void RelightRungObjects();

    bool m_showAfterReset = true;
    bool m_rewindAfterFinish = false;
    float m_showDelay = 0.0f;
    int m_sequenceStep = 0;
    reference_ptr<CSequenceList> m_selected;

    bool m_showing = false;
    // The element the show plays now: a tune may name one object twice, so
    // the next element follows from this index, not from the object found.
    size_t m_showIndex = 0;
    bool m_showPending = false;
    // Set by a load: the first update ends the rings still playing.
    bool m_settleAfterLoad = false;
    // Set by a load of a begun attempt: the end of the show lights the
    // objects already rung again.
    bool m_relightAfterShow = false;
    bool m_allCorrect = true;
    // The content makes a puzzle: only then can it be solved by play.
    bool m_playable = false;
    // Every object of the drawn list has a scenario: only then is it shown.
    bool m_allHaveScenarios = false;
    float m_countdown = 0.0f;
    std::vector<std::weak_ptr<CWidget>> m_elements;
    std::vector<std::weak_ptr<CScenario>> m_scenarios;
};

void RegisterSequenceMinigameClasses();
} // namespace Tarvo
