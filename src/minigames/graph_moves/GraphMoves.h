#pragma once
// What the graph puzzles share, whose pieces move between linked places (the
// tokens' slots, the ships' harbours):
//
// - links kept two-way and free of duplicates while content edits them:
//   RemoveInvalidLinks drops a link to the place itself and every repeat of
//   a target (links that do not resolve count as one target, so only the
//   first of them stays), keeping the order of what stays; LinkBack then
//   gives every linked place a link back;
// - a drag along the segment between two places (ProjectOnSegment), and the
//   half-way rule at its release (CompletesMove: the move goes on when at
//   most half of the way remains, or when both places stand on one spot);
// - the travel at a constant speed (Travel): a step of speed x dt toward the
//   target, arriving in the update whose step is longer than the way left
//   (a step that ends exactly on the target moves the piece there, and the
//   next update is the arrival); a frame of no time moves
//   nothing, and a speed of 0 or less arrives at once (a move that could
//   never end would hold the piece forever);
// - the motion of one piece (TPieceMotion): at rest, dragged (a target, not
//   moving) or travelling (a target, moving), with the drag's start, update
//   and release and the frame's step, and the over cursor it shows;
// - the piece itself (TPiece): a panel on its current place that follows a
//   drag, travels, arrives and shows its over cursor, the same for the
//   puzzles' tokens and ships (each keeps its own rules for which move a
//   tap or drag starts and what a move changes on the places);
// - the place itself (TPlace): a panel with its links, the piece that holds
//   it, the piece a skip puts on it, its minigame and its lock, the same for
//   the slots and harbours (each keeps its own rules for what a piece
//   leaving or arriving fires);
// - the skip (SkipToSolution): every move under way ends where its piece
//   stands (no arrival follows), each place takes the piece a skip puts on
//   it, a place whose piece went elsewhere is left empty and every other
//   piece stands at rest on the place that holds it;
// - the report of such a speed, once per minigame object;
// - in an editor hierarchy only, each link drawn as an arrow of the
//   renderer's debug lines: a green shaft 5 units to the left of the line
//   between the two places, a red head at the far end (so links both ways
//   show as two arrows 10 units apart).
//
// Main thread only.
#include "input/GestureEvents.h"
#include "io/IHierarchy.h"
#include "minigames/core/MinigameLookup.h"
#include "reflection/ClassField.h"
#include "reflection/Reference.h"
#include "scene2d/HierarchyObject2D.h"
#include "values/MathTypes.h"
#include "widgets/Panel.h"

#include <algorithm>
#include <cstdint>

#include <memory>
#include <vector>

namespace Tarvo
{
class CHierarchyObject;

namespace GraphMoves
{
template <class T> using LinkList = std::vector<reference_ptr<T>>;

// The places (or pieces) of a list that still live, in order.
template <class T> std::vector<std::shared_ptr<T>> Living(const std::vector<std::weak_ptr<T>>& list)
{
    std::vector<std::shared_ptr<T>> living;
    for (const std::weak_ptr<T>& entry : list)
        if (std::shared_ptr<T> object = entry.lock())
            living.push_back(std::move(object));
    return living;
}

// The arrow of a link from one global position to another.
void DrawLinkArrow(const vec2& from, const vec2& to);
// The arrows of every link of the place that resolves, when the place
// stands in an editor hierarchy.
template <class T> void DrawLinks(const T& place, LinkList<T>& links)
{
    const std::shared_ptr<IHierarchy> hierarchy = place.GetHierarchy();
    if (!hierarchy || !hierarchy->IsEditorHierarchy())
        return;
    for (reference_ptr<T>& link : links)
        if (const std::shared_ptr<T> other = link.lock())
            DrawLinkArrow(place.GetGlobalPosition(), other->GetGlobalPosition());
}

// Drops the links to self and every later link to a target already listed.
template <class T> void RemoveInvalidLinks(const T* self, LinkList<T>& links)
{
    for (size_t i = 0; i < links.size();)
    {
        const std::shared_ptr<T> target = links[i].lock();
        if (target && target.get() == self)
        {
            links.erase(links.begin() + std::ptrdiff_t(i));
            continue;
        }
        for (size_t j = i + 1; j < links.size();)
        {
            if (links[j].lock() == target)
                links.erase(links.begin() + std::ptrdiff_t(j));
            else
                ++j;
        }
        ++i;
    }
}

// Cleans self's links, then gives every place it links a link back (a link
// back that was there already stays single). Links elsewhere stay as they are.
// The list is a member of T or of a base of it.
template <class T, class Owner> void LinkBack(T& self, LinkList<T> Owner::*links)
{
    RemoveInvalidLinks(&self, self.*links);
    const LinkList<T> own = self.*links;
    for (reference_ptr<T> link : own)
        if (const std::shared_ptr<T> other = link.lock())
        {
            (other.get()->*links).push_back(reference_ptr<T>(self.GetGUID()));
            RemoveInvalidLinks(other.get(), other.get()->*links);
        }
}

float Length(const vec2& v);
// The point of the segment from..to nearest the pointer's projection on it.
vec2 ProjectOnSegment(const vec2& from, const vec2& to, const vec2& pointer);
// A piece released at "at" on its way from..to goes on to "to".
bool CompletesMove(const vec2& from, const vec2& to, const vec2& at);

struct STravelStep
{
    vec2 position;
    bool arrived = false;
};
STravelStep Travel(const vec2& at, const vec2& target, float speed, float timeStep);

// Logs, once per flag, that the minigame's speed field is 0 or less.
void ReportSpeed(const CHierarchyObject& minigame, const char* field, float speed, bool& reported);

// The pointer over a piece shows its cursor kind on cursor layer 6 (over) or
// clears that layer again; kind 0 leaves the cursor alone.
void ShowOverCursor(int32_t cursorKind, bool over);

// True while the project hands back what the player holds (a dialog opens,
// the game is saved to be left): a drag called off then is no release.
bool GraphMovesHandingBack();

enum class ERelease
{
    None, // no drag under way: nothing happens
    On,   // at most half of the way left: the piece goes on to the target
    Back, // more left: the piece travels back to where it came from
};

// The motion of a piece between places of class Place (2D objects).
template <class Place> class TPieceMotion
{
public:
    bool IsMoving() const { return m_moving; }
    bool IsUnderWay() const { return m_moving || !m_target.expired(); }
    std::shared_ptr<Place> GetTarget() const { return m_target.lock(); }
    float GetSpeed() const { return m_speed; }
    void SetSpeed(float speed) { m_speed = speed; }
    // At rest where the piece stands.
    void Halt()
    {
        m_moving = false;
        m_target.reset();
    }
    // A click's move: travelling to the place.
    void Send(const std::shared_ptr<Place>& place)
    {
        m_target = place;
        m_moving = true;
    }
    // A drag's start: aimed at the place, the pointer's offset dropped.
    void Aim(const std::shared_ptr<Place>& place, SDragGestureEventInfo* info)
    {
        if (info)
            info->offset = vec2(0.0f, 0.0f);
        m_target = place;
    }
    // A drag's update: the piece at the pointer's foot on the segment from
    // its place to the target (written back into the drag's position). A
    // travelling piece is not pulled back: it would not arrive while held.
    void Follow(CHierarchyObject2D& piece, const std::shared_ptr<Place>& from, SDragGestureEventInfo* info)
    {
        const std::shared_ptr<Place> target = m_target.lock();
        if (!info || m_moving || !from || !target)
            return;
        info->position = ProjectOnSegment(from->GetGlobalPosition(), target->GetGlobalPosition(), info->position);
        piece.SetGlobalPosition(info->position);
    }
    // A drag's end: travelling on, or back to the place it came from (a
    // piece whose own place is gone goes on).
    ERelease Release(const CHierarchyObject2D& piece, const std::shared_ptr<Place>& from)
    {
        const std::shared_ptr<Place> target = m_target.lock();
        if (m_moving || !target)
            return ERelease::None;
        m_moving = true;
        if (from && !CompletesMove(from->GetGlobalPosition(), target->GetGlobalPosition(), piece.GetGlobalPosition()))
        {
            m_target = from;
            return ERelease::Back;
        }
        return ERelease::On;
    }
    // The frame's step of a travelling piece: the place it arrived at (at
    // rest there), else empty. A target that is gone holds the piece where
    // it stands, still travelling.
    std::shared_ptr<Place> Advance(CHierarchyObject2D& piece, float timeStep)
    {
        const std::shared_ptr<Place> target = m_moving ? m_target.lock() : nullptr;
        if (!target)
            return nullptr;
        const STravelStep step = Travel(piece.GetGlobalPosition(), target->GetGlobalPosition(), m_speed, timeStep);
        piece.SetGlobalPosition(step.position);
        if (!step.arrived)
            return nullptr;
        Halt();
        return target;
    }

private:
    std::weak_ptr<Place> m_target;
    bool m_moving = false;
    float m_speed = 400.0f;
};

// A piece moved between places of class Place: a panel with its current
// place, its motion and its "Over cursor" (a cursor kind, 0 none) shown on
// cursor layer 6 while the pointer is over it. A drag's update follows the
// segment to the target, a cancelled drag ends as a released one, and a
// piece made fresh in the editor has its pivot at its centre. Self, the
// piece's class, answers OnArrived(place) after the frame in which the piece
// came to rest on the place it travelled to (then its current place), and
// registers the fields of m_currentPlace and m_overCursor (setting
// s_currentPlaceField when an entry's new place is reported); it registers
// itself as a CPanel.
template <class Self, class Place> class TPiece : public CPanel
{
public:
    static constexpr int kTapGesture = 0;
    static constexpr int kDragGesture = 1;

    bool IsMoving() const { return m_motion.IsMoving(); }
    // Dragged or travelling.
    bool IsUnderWay() const { return m_motion.IsUnderWay(); }
    std::shared_ptr<Place> GetCurrentPlace() { return m_currentPlace.lock(); }
    std::shared_ptr<Place> GetTargetPlace() const { return m_motion.GetTarget(); }
    float GetMoveSpeed() const { return m_motion.GetSpeed(); }
    // At rest on the place at once: its position, the current place, no target.
    void StandOn(const std::shared_ptr<Place>& place)
    {
        m_motion.Halt();
        if (!place)
            return;
        SetCurrentPlace(place);
        SetGlobalPosition(place->GetGlobalPosition());
    }
    // Ends a move under way where the piece stands, without an arrival.
    void Halt() { m_motion.Halt(); }
    // The location entered with the piece on the place: it belongs there (a
    // new place reported as in AssignCurrentPlace), stands on its position
    // and is at rest.
    void EnterPlace(const std::shared_ptr<Place>& place)
    {
        AssignCurrentPlace(place);
        if (place)
            SetGlobalPosition(place->GetGlobalPosition());
        m_motion.Halt();
    }

    // ---- Overrides
    void Update(float timeStep) override
    {
        CPanel::Update(timeStep);
        if (const std::shared_ptr<Place> arrived = m_motion.Advance(*this, timeStep))
        {
            SetCurrentPlace(arrived);
            static_cast<Self&>(*this).OnArrived(arrived);
        }
    }
    void DragUpdate(SDragGestureEventInfo* info) override { m_motion.Follow(*this, GetCurrentPlace(), info); }
    void DragCancel(SDragGestureEventInfo* info) override
    {
        // Handed back, the piece stands on its place again, its move not made.
        const std::shared_ptr<Place> place = GetCurrentPlace();
        if (GraphMovesHandingBack() && !m_motion.IsMoving() && place)
        {
            m_motion.Halt();
            SetGlobalPosition(place->GetGlobalPosition());
            return;
        }
        DragEnd(info);
    }
    void MouseEnter(const std::shared_ptr<CWidget>& previous, const vec2& position) override
    {
        CPanel::MouseEnter(previous, position);
        ShowOverCursor(m_overCursor, true);
    }
    void MouseLeave(const std::shared_ptr<CWidget>& next, const vec2& position) override
    {
        CPanel::MouseLeave(next, position);
        ShowOverCursor(m_overCursor, false);
    }
    void OnCreate(bool loading) override
    {
        CPanel::OnCreate(loading);
        if (!loading)
            SetCenterPivot(true);
    }

protected:
    // The place when it is not the one the piece has, that change reported
    // as a property change of the field whose handle Self keeps in
    // s_currentPlaceField (no report when Self keeps none).
    void AssignCurrentPlace(const std::shared_ptr<Place>& place)
    {
        if (m_currentPlace.lock() == place)
            return;
        SetCurrentPlace(place);
        PropertyChanged(s_currentPlaceField.Get());
    }
    void SetCurrentPlace(const std::shared_ptr<Place>& place)
    {
        if (!place)
        {
            m_currentPlace.Reset();
            return;
        }
        if (m_currentPlace.lock() != place)
            m_currentPlace = reference_ptr<Place>(place->GetGUID());
    }

    static inline CStaticFieldRef s_currentPlaceField;

    reference_ptr<Place> m_currentPlace;
    int32_t m_overCursor = 0;
    TPieceMotion<Place> m_motion;
};

// A place of pieces of class Piece under a minigame of class Minigame: a
// panel with its links (kept two-way and free of repeats while content edits
// them, drawn as arrows in an editor hierarchy), the piece that holds it, its
// minigame and its lock. Entering the location puts its piece on it at rest;
// a place made fresh in the editor has its pivot at its centre. Self, the
// place's class, registers the fields of m_links (setting s_linksField),
// m_piece, m_skipPiece and m_locked; it registers itself as a CPanel.
template <class Self, class Piece, class Minigame> class TPlace : public CPanel
{
public:
    void SetMinigame(const std::shared_ptr<Minigame>& minigame) { m_minigame = minigame; }
    std::shared_ptr<Minigame> GetMinigame() const { return m_minigame.lock(); }
    void SetLocked(bool locked) { m_locked = locked; }
    bool IsLocked() const { return m_locked; }
    LinkList<Self>& GetLinks() { return m_links; }
    void RemoveInvalidLinks() { GraphMoves::RemoveInvalidLinks(static_cast<Self*>(this), m_links); }
    std::shared_ptr<Piece> GetPiece() { return m_piece.lock(); }
    // The place empty at once, without events.
    void ClearPiece() { m_piece.Reset(); }
    std::shared_ptr<Piece> GetSkipPiece() { return m_skipPiece.lock(); }

    // ---- Overrides
    void UpdateDrawOrder() override
    {
        CPanel::UpdateDrawOrder();
        DrawLinks(static_cast<Self&>(*this), m_links);
    }
    void EnterLocation() override
    {
        CPanel::EnterLocation();
        if (const std::shared_ptr<Piece> piece = GetPiece())
            piece->EnterPlace(std::dynamic_pointer_cast<Self>(GetSharedSelf()));
    }
    void OnCreate(bool loading) override
    {
        CPanel::OnCreate(loading);
        if (!loading)
            SetCenterPivot(true);
    }
    void OnPropertyChange(const std::shared_ptr<CClassField>& field) override
    {
        CPanel::OnPropertyChange(field);
        if (IsStaticFieldRef(s_linksField, field))
            LinkBack(static_cast<Self&>(*this), &TPlace::m_links);
    }

protected:
    static inline CStaticFieldRef s_linksField;

    LinkList<Self> m_links;
    reference_ptr<Piece> m_piece;
    reference_ptr<Piece> m_skipPiece;
    std::weak_ptr<Minigame> m_minigame;
    bool m_locked = true;
};

// The skip of a minigame whose pieces (of class Piece, found in its subtree)
// stand on the places (TPlace). placeSkipPiece is the place's own skip: it
// makes the place hold its skip piece, without events.
template <class Piece, class Place>
void SkipToSolution(CHierarchyObject& minigame, const std::vector<std::shared_ptr<Place>>& places,
                    void (Place::*placeSkipPiece)())
{
    std::vector<std::shared_ptr<Piece>> pieces;
    CollectOfClass<Piece>(minigame, pieces);
    for (const std::shared_ptr<Piece>& piece : pieces)
        piece->Halt();
    std::vector<std::shared_ptr<Piece>> placed;
    for (const std::shared_ptr<Place>& place : places)
        if (place->GetSkipPiece())
        {
            (place.get()->*placeSkipPiece)();
            placed.push_back(place->GetPiece());
        }
    for (const std::shared_ptr<Place>& place : places)
    {
        const std::shared_ptr<Piece> piece = place->GetPiece();
        if (!piece)
            continue;
        if (!place->GetSkipPiece() && std::find(placed.begin(), placed.end(), piece) != placed.end())
            place->ClearPiece();
        else
            piece->StandOn(place);
    }
}
} // namespace GraphMoves
} // namespace Tarvo
