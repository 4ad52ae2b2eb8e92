#pragma once
// The positions puzzle: tokens dragged along tracks of slots.
//
// CPositionsMinigameElement: a panel standing on one slot of its own chain
// ("Slots", positions in the parent's space) with one solution slot ("Final
// position"). The player drags it one neighbouring slot at a time, along
// straight lines or cubic Bezier curves ("Bezier path"); released past the
// middle of a step it moves on, else it goes back (a step takes two seconds;
// "Animate move" off makes every move a jump). "Starting position" is its
// current slot and is saved with the scene.
//
// CPositionsMinigame: its "Elements" in check order. A check is started by
// content (CPositionMGCheckStateAction): each element shows Correct, Near (at
// most "Near Distance" slots off) or Wrong and fires "OnCheckState"; with an
// "OnCheck FX" the effect plays on each element in turn and the next element
// waits for the effect's "OnStop". A check that finds every element on its
// solution finishes the game; finishing (and a skip) first puts the elements
// on their solutions, up to the first entry of "Elements" that does not
// resolve. A check passes such an entry over, so a check always ends.
//
// Main thread only.
#include "minigames/core/BaseMinigame.h"
#include "reflection/Reference.h"
#include "scene/ActionLogic.h"
#include "widgets/Panel.h"

#include <memory>
#include <set>
#include <string>
#include <vector>

namespace Tarvo
{
class CParticleEffect2D;
class CPositionsMinigame;

class CPositionsMinigameElement : public CPanel
{
    TARVO_DECLARE_CLASS(CPositionsMinigameElement, CPanel)

public:
    static constexpr int kDefaultState = 0;
    static constexpr int kCorrectState = 1;
    static constexpr int kNearState = 2;
    static constexpr int kWrongState = 3;

    CPositionsMinigameElement();
    ~CPositionsMinigameElement() override;

    // A random solution slot other than the current one; an element with one
    // slot keeps that slot, one without slots gets -1.
    virtual int RandomizeFinalPosition();
    // A random start slot (-1 without slots), jumped to at once.
    virtual int RandomizeStartingPosition();
    // The point at t of a path of two (straight) or four (Bezier) points;
    // (0, 0) for any other count.
    virtual vec2 EvaluatePath(std::vector<vec2> points, float t) const;
    virtual vec2 GetPathPosition(int from, int to, float t) const;
    // At once (also without "Animate move"): on the slot, "End Move Sound";
    // else an animated move towards it. An index outside the slots is ignored.
    virtual void MoveToSlot(int index, bool immediate);
    virtual int GetCurrentSlot() const { return m_currentSlot; }
    virtual int GetFinalPosition() const { return m_finalSlot; }
    // The texture of the state the distance to the solution gives.
    virtual void UpdateStateTexture();
    // Whether the element stands on its solution; with show, it first shows
    // its state and fires "OnCheckState".
    virtual bool CheckState(bool show);
    virtual vec2 GetSlotPosition(unsigned index) const;
    virtual unsigned GetSlotCount() const { return unsigned(m_slots.size()); }

    // The control points between two slots (empty for an invalid index).
    std::vector<vec2> BuildPath(int from, int to) const;
    // Where the point lies along the path from one slot to another, judged by
    // its end points; -1 when the path is not valid or the point off it.
    float GetPathProgress(int from, int to, const vec2& point) const;
    bool IsMoving() const { return m_moving; }
    int GetCurrentTexture() const { return m_currentTexture; }
    void SetSlots(std::vector<vec2> slots) { m_slots = std::move(slots); }
    void SetBezier(bool bezier) { m_bezier = bezier; }
    void SetSlotIndices(int current, int final);
    std::shared_ptr<CPositionsMinigame> GetMinigame() const { return m_minigame.lock(); }
    void SetMinigame(const std::shared_ptr<CPositionsMinigame>& minigame);
    void ShowTexture(int state);

    // ---- Overrides
    // In an editor hierarchy: a moved element takes its track along, and a
    // changed start or track puts the element on its start slot.
    void OnPropertyChange(const std::shared_ptr<CClassField>& field) override;
    void Update(float timeStep) override;
    // In an editor hierarchy the element also draws its chain: green steps
    // (a Bezier step in pieces of about 10 units) and a yellow cross on each
    // slot, in screen space.
    void UpdateDrawOrder() override;
    void GetExpectedGestures(std::set<int>& kinds) override;
    void DragStart(SDragGestureEventInfo* info) override;
    void DragUpdate(SDragGestureEventInfo* info) override;
    void DragEnd(SDragGestureEventInfo* info) override;
    void DragCancel(SDragGestureEventInfo* info) override;

private:
    // The minigame when it takes drags: resolved, active and not checking.
    std::shared_ptr<CPositionsMinigame> DragOwner() const;
    // The drag's pointer in the parent's space.
    vec2 PointerInParent(const SDragGestureEventInfo& info) const;
    // Whether the point on the path to the next slot is nearer than the one
    // on the path to the previous slot.
    bool NextIsNearer(const vec2& previousPoint, const vec2& nextPoint, const vec2& pointer) const;
    bool IsSlot(int index) const { return index >= 0 && index < int(m_slots.size()); }

    std::vector<vec2> m_slots;
    int m_finalSlot = 0;
    int m_currentSlot = 0;
    int m_targetSlot = 0;
    bool m_bezier = false;
    bool m_moving = false;
    bool m_animate = true;
    float m_handleFactor = 0.4f;
    float m_progress = -1.0f;
    // Resolving a reference updates its cache, also in const answers.
    mutable reference_ptr<CPositionsMinigame> m_minigame;
    int m_currentTexture = 0;
    // The editor drawing has logged a step too long to draw in full.
    bool m_farStepLogged = false;
};

class CPositionsMinigame : public CBaseMinigame
{
    TARVO_DECLARE_CLASS(CPositionsMinigame, CBaseMinigame)

public:
    CPositionsMinigame();
    ~CPositionsMinigame() override;

    // This object as its own class; empty when no shared pointer holds it.
    std::shared_ptr<CPositionsMinigame> GetSelf();

    // Judges the next element of the running check; past the last one the
    // check ends (and finishes the game when every element was right). Called
    // by content outside a check, it judges the element at the check index
    // all the same.
    virtual void PerformCheck();
    // Entry state of "Element textures"; empty outside the list.
    virtual std::string GetElementTexture(int state) const;
    virtual void PlayStartMoveSound();
    virtual void PlayEndMoveSound();
    // Moves the check effect to the position and plays it from its start.
    virtual void PlayCheckFX(const vec2& position);
    // Only while active.
    virtual void StartCheck();
    // Once: binds every element, puts it on its slot with its saved texture
    // and wires the check effect's "OnStop" to "PerformCheck".
    virtual void InitializeElements();
    // In list order, up to the first entry that does not resolve.
    virtual void ApplySolution();
    virtual bool IsChecking() const { return m_checking; }
    virtual int GetNearDistance() const { return m_nearDistance; }

    // In an editor hierarchy: shows in yellow debug texts what is wrong with
    // the set-up (no elements below the minigame, an empty entry of
    // "Elements", an element below it not listed, an element with two
    // neighbouring slots on one point, a state texture not given).
    void ValidateConfiguration();


    // ---- Overrides
    void OnPropertyChange(const std::shared_ptr<CClassField>& field) override;
    // Binds the elements once (InitializeElements) and, in an editor
    // hierarchy, checks the set-up (ValidateConfiguration).
    void UpdateDrawOrder() override;
    void StartGame() override;
    void FinishGame() override;
    void AutoSolve() override;
    void ResetGame() override;

private:
    std::vector<reference_ptr<CPositionsMinigameElement>> m_elements;
    bool m_randomizeStart = true;
    bool m_randomizeSolution = true;
    bool m_displayErrors = true;
    bool m_initialized = false;
    int m_nearDistance = 1;
    std::vector<std::string> m_elementTextures{"", "", "", ""};
    std::string m_startMoveSound;
    std::string m_endMoveSound;
    reference_ptr<CParticleEffect2D> m_checkEffect;
    bool m_allCorrect = false;
    size_t m_checkIndex = 0;
    bool m_checking = false;
};

// Starts a check of its "Minigame"; answers true also when it does not
// resolve (nothing is checked then).
class CPositionMGCheckStateAction : public CActionLogic
{
    TARVO_DECLARE_CLASS(CPositionMGCheckStateAction, CActionLogic)

public:
    CPositionMGCheckStateAction();
    ~CPositionMGCheckStateAction() override;

    bool DoFireAction() override;

private:
    reference_ptr<CPositionsMinigame> m_minigame;
};

void RegisterPositionsClasses();
} // namespace Tarvo
