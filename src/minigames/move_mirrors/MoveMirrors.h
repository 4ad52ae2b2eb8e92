#pragma once
// The move-mirrors laser puzzle.
//
// A board of boxes (CMoveMirrorsMGBox, each one cell, "Board position X/Y");
// a box holds at most one thing: an emitter (CMoveMirrorsMGEmiter, sends a
// beam of its "Emiter color" to the right), a target (CMoveMirrorsMGTarget,
// lit while a beam of its "Proper color" ends in its box) or a mirror
// (CMoveMirrorsMGMirror). A mirror's four side switches decide how a beam
// turns in its box. The player drags (or grabs) mirrors: onto an empty box
// the mirror moves there, onto another mirror the two change boxes, anywhere
// else it goes back. A held mirror lets beams through. Every pick-up, drop or
// cancel traces the beams anew (UpdateLasers): one copy of the "Laser" panel
// per straight piece, tinted with the emitter's colour, and one copy of the
// "Particle" effect where a beam ends off a target. Every target lit
// finishes the game; a skip puts every box's "Proper mirror" into it. The
// beams are traced on a plain board of cells (LaserBoard.h).
//
// In an editing hierarchy a change of "Board width" or "Board height"
// rebuilds the "Boxes" group: Box_<x>_<y>, row by row.
//
// Main thread only.
#include "minigames/core/BaseMinigame.h"
#include "minigames/core/MinigameObject.h"
#include "minigames/move_mirrors/LaserBoard.h"
#include "reflection/Reference.h"
#include "values/MathTypes.h"

#include <array>
#include <cstdint>
#include <memory>
#include <set>
#include <vector>

namespace Tarvo
{
class CMoveMirrorsMinigame;
class CMoveMirrorsMGMirror;
class CMoveMirrorsMGEmiter;
class CMoveMirrorsMGTarget;
class CPanel;
class CParticleEffect2D;

class CMoveMirrorsMGEmiter : public CMinigameObject
{
    TARVO_DECLARE_CLASS(CMoveMirrorsMGEmiter, CMinigameObject)

public:
    CMoveMirrorsMGEmiter();
    ~CMoveMirrorsMGEmiter() override;
    color GetEmiterColor() const { return m_color; }

private:
    color m_color{0.0f, 0.0f, 1.0f, 1.0f};
};

class CMoveMirrorsMGTarget : public CMinigameObject
{
    TARVO_DECLARE_CLASS(CMoveMirrorsMGTarget, CMinigameObject)

public:
    CMoveMirrorsMGTarget();
    ~CMoveMirrorsMGTarget() override;
    color GetProperColor() const { return m_color; }
    bool IsCorrectlyLit() const { return m_lit; }
    void SetCorrectlyLit(bool on) { m_lit = on; }
    bool IsSolved() override { return IsCorrectlyLit(); }

private:
    color m_color{0.0f, 0.0f, 1.0f, 1.0f};
    bool m_lit = false;
};

class CMoveMirrorsMGBox : public CMinigameObject
{
    TARVO_DECLARE_CLASS(CMoveMirrorsMGBox, CMinigameObject)

public:
    CMoveMirrorsMGBox();
    ~CMoveMirrorsMGBox() override;

    std::shared_ptr<CMoveMirrorsMGMirror> GetMirror();
    std::shared_ptr<CMoveMirrorsMGEmiter> GetEmiter();
    std::shared_ptr<CMoveMirrorsMGTarget> GetTarget();
    // Refused (false) for a null mirror or a box holding anything.
    bool InsertMirror(const std::shared_ptr<CMoveMirrorsMGMirror>& mirror);
    void RemoveMirror();
    void SetBoardPosition(int x, int y) { m_x = x, m_y = y; }
    MoveMirrors::SCell GetBoardPosition() const { return {m_x, m_y}; }
    void SetBeamMark(bool on) { m_beamMark = on; }
    bool GetBeamMark() const { return m_beamMark; }
    // The skip: "Proper mirror" becomes the box's mirror and stands on it.
    void ApplyProperMirror();
    void Solve() override { ApplyProperMirror(); }

    void OnLoad() override;
    void UpdateDrawOrder() override;

private:
    void PlaceOnBox(CHierarchyObject2D& content) const;

    reference_ptr<CMoveMirrorsMGEmiter> m_emiter;
    reference_ptr<CMoveMirrorsMGMirror> m_mirror;
    reference_ptr<CMoveMirrorsMGTarget> m_target;
    reference_ptr<CMoveMirrorsMGMirror> m_proper;
    int m_x = 0;
    int m_y = 0;
    bool m_beamMark = false;
};

class CMoveMirrorsMGMirror : public CMinigameObject
{
    TARVO_DECLARE_CLASS(CMoveMirrorsMGMirror, CMinigameObject)

public:
    static constexpr int kDragGesture = 1;
    static constexpr int kGrabGesture = 2;

    CMoveMirrorsMGMirror();
    ~CMoveMirrorsMGMirror() override;

    MoveMirrors::SideSwitches GetSides() const { return {m_top, m_bottom, m_left, m_right}; }
    void SetSides(bool top, bool bottom, bool left, bool right);
    bool CanReflect(int direction) const { return MoveMirrors::CanReflect(GetSides(), direction); }
    int Reflect(int direction) const { return MoveMirrors::Reflect(GetSides(), direction); }
    bool IsPicked() const { return m_picked; }
    bool IsGrabPending() const { return m_grabPending; }
    void SetGrabPending() { m_grabPending = true; }
    std::shared_ptr<CMoveMirrorsMinigame> GetMinigame() const;
    // This mirror, from its weak self pointer.
    std::shared_ptr<CMoveMirrorsMGMirror> GetSelf();

    void GetExpectedGestures(std::set<int>& kinds) override;
    void DragStart(SDragGestureEventInfo* info) override;
    void DragUpdate(SDragGestureEventInfo* info) override;
    void DragEnd(SDragGestureEventInfo* info) override;
    void DragCancel(SDragGestureEventInfo* info) override;
    void GrabStart(SGrabGestureEventInfo* info) override;
    void GrabUpdate(SGrabGestureEventInfo* info) override;
    void GrabEnd(SGrabGestureEventInfo* info) override;
    void GrabCancel(SGrabGestureEventInfo* info) override;

private:
    bool GateOpen() const;
    void PickUp(const vec2& startPosition);
    // Into the drop target's box, a swap with the mirror dropped on, or back.
    void PutDown(const std::shared_ptr<IHierarchyObject>& dropTarget);
    // Into the target box, or back where it was picked up.
    void MoveInto(const std::shared_ptr<CMoveMirrorsMGBox>& sourceBox, const std::shared_ptr<CMoveMirrorsMGBox>& targetBox);
    // A grab put down on another mirror: this one takes the other's box, the
    // other belongs to this one's former box, keeps its place on screen and
    // is the next mirror the player holds. Without both boxes: back.
    void HandOver(const std::shared_ptr<CMoveMirrorsMGBox>& sourceBox, const std::shared_ptr<CMoveMirrorsMGMirror>& other);
    // Not held any more: the beams traced again, "OnDropped".
    void Release();
    void Cancel();

    vec2 m_startPosition;
    bool m_top = false;
    bool m_bottom = false;
    bool m_left = false;
    bool m_right = false;
    bool m_picked = false;
    bool m_grabPending = false;
};

class CMoveMirrorsMinigame : public CBaseMinigame
{
    TARVO_DECLARE_CLASS(CMoveMirrorsMinigame, CBaseMinigame)

public:
    CMoveMirrorsMinigame();
    ~CMoveMirrorsMinigame() override;

    void UpdateLasers();
    std::shared_ptr<CMoveMirrorsMGBox> GetBoxAt(int x, int y) const;
    std::shared_ptr<CMoveMirrorsMGBox> FindBoxOfEmiter(const std::shared_ptr<CMoveMirrorsMGEmiter>& emiter) const;
    std::shared_ptr<CMoveMirrorsMGBox> FindBoxOfMirror(const std::shared_ptr<CMoveMirrorsMGMirror>& mirror) const;
    size_t GetBoxCount() const { return m_boxes.size(); }
    // The beams of the last run, each the list of its cells.
    const std::vector<std::vector<MoveMirrors::SCell>>& GetLastBeams() const { return m_lastBeams; }

    void Destroy() override;
    void OnPropertyChange(const std::shared_ptr<CClassField>& field) override;
    void FinishGame() override;
    void InitializeGame() override;
    void StartGame() override;
    void AutoSolve() override;

private:
    void RebuildBoxes();
    std::shared_ptr<CHierarchyObject> RenewGroup(const char* name);

    uint32_t m_width = 5;
    uint32_t m_height = 5;
    float m_boxSize = 80.0f;
    float m_padding = 0.0f;
    std::vector<std::weak_ptr<CMoveMirrorsMGMirror>> m_mirrors;
    std::vector<std::weak_ptr<CMoveMirrorsMGBox>> m_boxes;
    std::vector<std::weak_ptr<CMoveMirrorsMGEmiter>> m_emiters;
    std::vector<std::weak_ptr<CMoveMirrorsMGTarget>> m_targets;
    reference_ptr<CPanel> m_laser;
    reference_ptr<CParticleEffect2D> m_particle;
    float m_marginEdge = 0.0f;
    float m_marginMirror = 0.0f;
    float m_marginEmiter = 0.0f;
    float m_marginTarget = 0.0f;
    std::vector<std::vector<MoveMirrors::SCell>> m_lastBeams;
};

void RegisterMoveMirrorsClasses();
} // namespace Tarvo
