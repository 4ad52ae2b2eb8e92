/*
 * Runs the mirror puzzle in the scene: the player moves mirrors between boxes, and the beams are
 * traced and drawn anew after each change. A box's mirror reference records where a mirror
 * belongs; the mirror's own position is just where it is shown. Gestures enter at the mirror,
 * which changes the boxes' references and then calls UpdateLasers. That copies the boxes to a
 * plain board, has it traced, clones laser panels and particles along the beams, and updates the
 * targets. InitializeGame must have collected the objects before StartGame draws the first beams,
 * and the game finishes once the targets are correctly lit.
 */
#include "minigames/move_mirrors/MoveMirrors.h"

#include "core/DeviceTypes.h"
#include "core/Kelm.h"
#include "effects/ParticleEffect2D.h"
#include "gfx/GfxRenderer.h"
#include "input/GestureEvents.h"
#include "input/Input.h"
#include "input/WidgetsInput.h"
#include "io/IHierarchy.h"
#include "kernel/Log.h"
#include "minigames/core/DescriptionLimits.h"
#include "minigames/core/MinigameLookup.h"
#include "reflection/ClassField.h"
#include "reflection/ClassFieldImpl.h"
#include "reflection/ClassRegistration.h"
#include "widgets/Panel.h"
#include "widgets/Widget.h"
#include "widgets/WidgetSupport.h"

#include <algorithm>
#include <cmath>
#include <string>

namespace Tarvo
{
TARVO_IMPLEMENT_CLASS(CMoveMirrorsMGMirror, 0)
TARVO_IMPLEMENT_CLASS(CMoveMirrorsMGBox, 0)
TARVO_IMPLEMENT_CLASS(CMoveMirrorsMGTarget, 0)
TARVO_IMPLEMENT_CLASS(CMoveMirrorsMGEmiter, 0)
TARVO_IMPLEMENT_CLASS(CMoveMirrorsMinigame, 0)

namespace
{
using MoveMirrors::SCell;

// Each event name serves both to register the action list and to fire it, so the two cannot drift
// apart.
constexpr const char* kOnPicked = "OnPicked";
constexpr const char* kOnDropped = "OnDropped";
constexpr const char* kOnCorrectLaserEnter = "OnCorrectLaserEnter";
constexpr const char* kOnCorrectLaserLeave = "OnCorrectLaserLeave";
// RenewGroup and RebuildBoxes find the previous group by these names, so a changed name would
// leave the old group in saved content standing.
constexpr const char* kBoxesGroup = "Boxes";
constexpr const char* kLasersGroup = "Lasers";
constexpr const char* kParticlesGroup = "Particles";

// The returned pointers keep the objects alive while the caller loops, even if an action destroys
// one. Dead entries are dropped, so an index into the result need not match an index into the
// list.
template <class T> std::vector<std::shared_ptr<T>> LockAll(const std::vector<std::weak_ptr<T>>& list)
{
    std::vector<std::shared_ptr<T>> out;
    for (const std::weak_ptr<T>& entry : list)
        if (std::shared_ptr<T> live = entry.lock())
            out.push_back(std::move(live));
    return out;
}

} // namespace

// ---- Emitter and target

bool CMoveMirrorsMGEmiter::RegisterFields(const std::shared_ptr<CClassTypeInfo>& type)
{
    // Compared for exact equality with a target's "Proper color", and also used to tint the drawn
    // beam.
    SetFieldDescription(type->AddField(CreateClassField("", "Emiter color", &CMoveMirrorsMGEmiter::m_color)),
                        "Color of the laser");
    return true;
}

CMoveMirrorsMGEmiter::CMoveMirrorsMGEmiter() = default;
CMoveMirrorsMGEmiter::~CMoveMirrorsMGEmiter() = default;

bool CMoveMirrorsMGTarget::RegisterFields(const std::shared_ptr<CClassTypeInfo>& type)
{
    SetFieldDescription(type->AddField(CreateClassField("", "Proper color", &CMoveMirrorsMGTarget::m_color)),
                        "Proper laser color");
    AddActionListField(type, kOnCorrectLaserEnter);
    AddActionListField(type, kOnCorrectLaserLeave);
    return true;
}

CMoveMirrorsMGTarget::CMoveMirrorsMGTarget() = default;
CMoveMirrorsMGTarget::~CMoveMirrorsMGTarget() = default;

// ---- Box

bool CMoveMirrorsMGBox::RegisterFields(const std::shared_ptr<CClassTypeInfo>& type)
{
    using C = CMoveMirrorsMGBox;
    SetFieldDescription(type->AddField(CreateClassField("", "Mirror in box", &C::m_mirror)),
                        "Mirror that should be inserted to the box at game start");
    SetFieldDescription(type->AddField(CreateClassField("", "Emiter in box", &C::m_emiter)),
                        "Emiter that should be inserted to the box at game start");
    SetFieldDescription(type->AddField(CreateClassField("", "Target in box", &C::m_target)),
                        "Target that should be inserted to the box at game start");
    // Read by ApplyProperMirror alone; during play it has no influence on what the box accepts.
    SetFieldDescription(type->AddField(CreateClassField("", "Proper mirror", &C::m_proper)),
                        "Mirror that should be inserted to the box on skip");
    // Column and row counted from 0. They place the box on the traced board independently of its
    // position in pixels.
    SetFieldDescription(type->AddField(CreateClassField("", "Board position X", &C::m_x)), "Position on the board");
    SetFieldDescription(type->AddField(CreateClassField("", "Board position Y", &C::m_y)), "Position on the board");
    return true;
}

CMoveMirrorsMGBox::CMoveMirrorsMGBox() = default;
CMoveMirrorsMGBox::~CMoveMirrorsMGBox() = default;

std::shared_ptr<CMoveMirrorsMGMirror> CMoveMirrorsMGBox::GetMirror()
{
    return m_mirror.lock();
}

std::shared_ptr<CMoveMirrorsMGEmiter> CMoveMirrorsMGBox::GetEmiter()
{
    return m_emiter.lock();
}

std::shared_ptr<CMoveMirrorsMGTarget> CMoveMirrorsMGBox::GetTarget()
{
    return m_target.lock();
}

// Moves the content, not the box, which is why this can be const. The position is copied without
// any conversion.
void CMoveMirrorsMGBox::PlaceOnBox(CHierarchyObject2D& content) const
{
    content.SetPosition(GetPosition());
}

// A box holds one thing at most: a null mirror or a box with a mirror, emitter or target is
// refused and nothing changes. The mirror's former box is not touched, so the caller has to clear
// that one.
bool CMoveMirrorsMGBox::InsertMirror(const std::shared_ptr<CMoveMirrorsMGMirror>& mirror)
{
    if (!mirror || GetMirror() || GetEmiter() || GetTarget())
        return false;
    m_mirror.SetGuid(mirror->GetGUID());
    PlaceOnBox(*mirror);
    return true;
}

// Clears the reference only; the mirror object stays where it is shown until another box places
// it.
void CMoveMirrorsMGBox::RemoveMirror()
{
    m_mirror.Reset();
}

// Skips the checks of InsertMirror on purpose of the skip: the old mirror is dropped first, and a
// box without a proper mirror ends up empty. While AutoSolve goes through the boxes, two of them
// may briefly name the same mirror.
void CMoveMirrorsMGBox::ApplyProperMirror()
{
    const std::shared_ptr<CMoveMirrorsMGMirror> proper = m_proper.lock();
    m_mirror.Reset();
    if (!proper)
        return;
    m_mirror.SetGuid(proper->GetGUID());
    PlaceOnBox(*proper);
}

// Snaps the contents to the box after loading, so a position stored with the mirror, emitter or
// target does not count.
void CMoveMirrorsMGBox::OnLoad()
{
    CMinigameObject::OnLoad();
    if (const auto mirror = GetMirror())
        PlaceOnBox(*mirror);
    if (const auto emiter = GetEmiter())
        PlaceOnBox(*emiter);
    if (const auto target = GetTarget())
        PlaceOnBox(*target);
}

void CMoveMirrorsMGBox::UpdateDrawOrder()
{
    CMinigameObject::UpdateDrawOrder();
    const std::shared_ptr<IHierarchy> hierarchy = GetHierarchy();
    IKelm* const kelm = CKelm::Kelm();
    // The diagonal cross is a help for the editor, where a box would otherwise show nothing of its
    // extent; in the game this returns here.
    if (!hierarchy || !hierarchy->IsEditorHierarchy() || !kelm)
        return;
    const std::shared_ptr<IGfxRenderer> renderer = kelm->GetRenderer();
    if (!renderer)
        return;
    const vec2 pivot = GetPivot();
    const auto corner = [&](float x, float y)
    {
        vec2 out;
        // Local points are measured from the pivot. With a 60 by 60 box and its pivot at (30, 30),
        // the corner (0, 0) becomes (-30, -30).
        return LocalToGlobal(out, vec2(x, y) - pivot, false);
    };
    const color blue(0.0f, 0.0f, 1.0f, 1.0f);
    renderer->AddDebugLine(corner(0.0f, 0.0f), corner(GetWidth(), GetHeight()), blue);
    renderer->AddDebugLine(corner(0.0f, GetHeight()), corner(GetWidth(), 0.0f), blue);
}

// ---- Mirror

bool CMoveMirrorsMGMirror::RegisterFields(const std::shared_ptr<CClassTypeInfo>& type)
{
    using C = CMoveMirrorsMGMirror;
    // The four switches follow the order top, bottom, left, right that the tracing uses for its
    // directions. A beam needs its entry side open to be reflected, and a second open side to
    // leave by.
    SetFieldDescription(type->AddField(CreateClassField("", "Reflect top laser", &C::m_top)),
                        "Defines if mirror can reflect laser to/from top position");
    SetFieldDescription(type->AddField(CreateClassField("", "Reflect bottom laser", &C::m_bottom)),
                        "Defines if mirror can reflect laser to/from bottom position");
    SetFieldDescription(type->AddField(CreateClassField("", "Reflect left laser", &C::m_left)),
                        "Defines if mirror can reflect laser to/from left position");
    SetFieldDescription(type->AddField(CreateClassField("", "Reflect right laser", &C::m_right)),
                        "Defines if mirror can reflect laser to/from right position");
    AddActionListField(type, kOnPicked);
    AddActionListField(type, kOnDropped);
    return true;
}

CMoveMirrorsMGMirror::CMoveMirrorsMGMirror() = default;
CMoveMirrorsMGMirror::~CMoveMirrorsMGMirror() = default;

void CMoveMirrorsMGMirror::SetSides(bool top, bool bottom, bool left, bool right)
{
    m_top = top, m_bottom = bottom, m_left = left, m_right = right;
}

// Null when the mirror has no parent minigame or one of another class.
std::shared_ptr<CMoveMirrorsMinigame> CMoveMirrorsMGMirror::GetMinigame() const
{
    return std::dynamic_pointer_cast<CMoveMirrorsMinigame>(GetParentMinigame());
}

// The boxes are searched by comparing shared pointers, so the mirror needs its own shared pointer
// to find or enter a box.
std::shared_ptr<CMoveMirrorsMGMirror> CMoveMirrorsMGMirror::GetSelf()
{
    return std::dynamic_pointer_cast<CMoveMirrorsMGMirror>(GetSharedSelf());
}

// Also vouches for a non-null GetMinigame, which PickUp, PutDown, HandOver and Release use without
// testing again.
bool CMoveMirrorsMGMirror::GateOpen() const
{
    const std::shared_ptr<CMoveMirrorsMinigame> minigame = GetMinigame();
    return minigame && minigame->IsActive();
}

void CMoveMirrorsMGMirror::GetExpectedGestures(std::set<int>& kinds)
{
    if (!GateOpen())
        return;
    kinds.insert(kDragGesture);
    // Click-and-carry is offered next to dragging except on mobile platforms, where dragging is
    // the one way to move a mirror.
    if (!IsMobilePlatform())
        kinds.insert(kGrabGesture);
}

// The box keeps naming the mirror while it is held, so that it can go back. The picked flag has to
// be set before the beams are updated, since it is what lets them pass through that box. Clearing
// the pending flag completes a hand-over begun by HandOver.
void CMoveMirrorsMGMirror::PickUp(const vec2& startPosition)
{
    m_startPosition = startPosition;
    m_picked = true;
    m_grabPending = false;
    GetMinigame()->UpdateLasers();
    FireActionsOfProperty(kOnPicked);
}

// The source is cleared only after the target has accepted the mirror, so a refusal cannot leave
// it without a box. A missing box, the same box or an occupied one sends it back to its start
// position.
void CMoveMirrorsMGMirror::MoveInto(const std::shared_ptr<CMoveMirrorsMGBox>& sourceBox,
                                    const std::shared_ptr<CMoveMirrorsMGBox>& targetBox)
{
    if (sourceBox && targetBox && sourceBox != targetBox && targetBox->InsertMirror(GetSelf()))
        sourceBox->RemoveMirror();
    else
        SetPosition(m_startPosition);
}

// Ends a drag. Another box takes the mirror if it is free, another mirror swaps places with it,
// and anything else, including no target, sends it back. Every branch goes on to Release.
void CMoveMirrorsMGMirror::PutDown(const std::shared_ptr<IHierarchyObject>& dropTarget)
{
    const std::shared_ptr<CMoveMirrorsMinigame> minigame = GetMinigame();
    const std::shared_ptr<CMoveMirrorsMGMirror> self = GetSelf();
    const auto targetBox = std::dynamic_pointer_cast<CMoveMirrorsMGBox>(dropTarget);
    const auto targetMirror = std::dynamic_pointer_cast<CMoveMirrorsMGMirror>(dropTarget);
    const std::shared_ptr<CMoveMirrorsMGBox> sourceBox = minigame->FindBoxOfMirror(self);
    if (sourceBox && targetBox && sourceBox != targetBox)
        MoveInto(sourceBox, targetBox);
    else if (targetMirror && targetMirror != self)
    {
        const std::shared_ptr<CMoveMirrorsMGBox> otherBox = minigame->FindBoxOfMirror(targetMirror);
        if (sourceBox && otherBox)
        {
            // Both boxes are emptied first because InsertMirror refuses an occupied one. With A
            // from box 1 dropped on B in box 2, box 1 then receives B and box 2 receives A, each
            // placed by the insertion.
            sourceBox->RemoveMirror();
            otherBox->RemoveMirror();
            sourceBox->InsertMirror(targetMirror);
            otherBox->InsertMirror(self);
        }
        else
            SetPosition(m_startPosition);
    }
    else
        SetPosition(m_startPosition);
    Release();
}

// Exchanges the boxes as a swap does, but leaves the other mirror in the player's hand. It already
// belongs to the source box while carried, so cancelling the new grab has a place to return it to.
void CMoveMirrorsMGMirror::HandOver(const std::shared_ptr<CMoveMirrorsMGBox>& sourceBox,
                                    const std::shared_ptr<CMoveMirrorsMGMirror>& other)
{
    const std::shared_ptr<CMoveMirrorsMGBox> otherBox = GetMinigame()->FindBoxOfMirror(other);
    if (!sourceBox || !otherBox)
    {
        // Nothing to change boxes with: back, as a drag put down there goes,
        // so that the mirror is shown at the box it still belongs to.
        SetPosition(m_startPosition);
        return;
    }
    otherBox->RemoveMirror();
    otherBox->InsertMirror(GetSelf());
    sourceBox->RemoveMirror();
    // Taken before the insertion below, which moves the other mirror to the source box.
    const vec2 kept = other->GetPosition();
    sourceBox->InsertMirror(other);
    IKelm* const kelm = CKelm::Kelm();
    const std::shared_ptr<IInput> input = kelm ? kelm->GetInput() : nullptr;
    const std::shared_ptr<IWidgetsInputManager> manager = input ? input->GetWidgetsInputManager() : nullptr;
    // Where no grab can be handed on (no input, or a platform without the
    // grab gesture) the other mirror stands in its new box at once: a mirror
    // left pending would stay invisible to the beams for good.
    if (manager && manager->GrabWidget(other))
    {
        // The grabbed mirror goes back to where the player clicked it rather than jumping to its
        // new box. The pending flag hides it from the beams until its own GrabStart reaches
        // PickUp.
        other->SetPosition(kept);
        other->SetGrabPending();
    }
}

// Called after the boxes are settled. The flag is cleared before the update so that the beams meet
// the mirror again. "OnDropped" comes last, after target events and a possible finish of the game,
// and also fires when the mirror merely went back.
void CMoveMirrorsMGMirror::Release()
{
    m_picked = false;
    GetMinigame()->UpdateLasers();
    FireActionsOfProperty(kOnDropped);
}

// The boxes were not changed while the mirror was held, so restoring the position is enough.
// Unlike Release this may run with the minigame gone or inactive, hence the test before the beams
// are updated.
void CMoveMirrorsMGMirror::Cancel()
{
    SetPosition(m_startPosition);
    m_picked = false;
    if (GateOpen())
        GetMinigame()->UpdateLasers();
    FireActionsOfProperty(kOnDropped);
}

void CMoveMirrorsMGMirror::DragStart(SDragGestureEventInfo* info)
{
    // Cleared even when the drag is then refused, so the offset does not depend on the minigame's
    // state.
    if (info)
        info->offset = vec2(0.0f, 0.0f);
    if (!GateOpen())
        return;
    // Read before the base handler runs, so that nothing it does to the position can alter the
    // place to return to.
    const vec2 start = GetPosition();
    CMinigameObject::DragStart(info);
    PickUp(start);
}

void CMoveMirrorsMGMirror::DragUpdate(SDragGestureEventInfo* info)
{
    // A drag refused at its start leaves the flag false, and its later updates are ignored.
    if (m_picked)
        CMinigameObject::DragUpdate(info);
}

void CMoveMirrorsMGMirror::DragEnd(SDragGestureEventInfo* info)
{
    if (!GateOpen() || !m_picked)
        return;
    CMinigameObject::DragEnd(info);
    // Without info there is no drop target, and PutDown returns the mirror to its start.
    PutDown(info ? info->dropTarget : nullptr);
}

void CMoveMirrorsMGMirror::DragCancel(SDragGestureEventInfo* info)
{
    // The gate is not asked here: a mirror in hand must be put back even if the minigame has
    // stopped being active.
    if (!m_picked)
        return;
    CMinigameObject::DragCancel(info);
    Cancel();
}

void CMoveMirrorsMGMirror::GrabStart(SGrabGestureEventInfo* info)
{
    if (!GateOpen())
        return;
    SetChangeCursorOnGrab(true);
    const std::shared_ptr<CMoveMirrorsMGBox> box = GetMinigame()->FindBoxOfMirror(GetSelf());
    // A mirror handed over is shown under the pointer, away from its box. If it is at (300, 100)
    // and its box at (100, 100), the place to return to must be (100, 100); its own position
    // serves only when no box names it.
    const vec2 start = box ? box->GetPosition() : GetPosition();
    CMinigameObject::GrabStart(info);
    PickUp(start);
}

void CMoveMirrorsMGMirror::GrabUpdate(SGrabGestureEventInfo* info)
{
    if (m_picked)
        CMinigameObject::GrabUpdate(info);
}

// A grab let go with the right or middle button puts the mirror back; one
// let go on another mirror hands that mirror to the player.
void CMoveMirrorsMGMirror::GrabEnd(SGrabGestureEventInfo* info)
{
    if (!GateOpen() || !m_picked)
        return;
    CMinigameObject::GrabEnd(info);
    const std::shared_ptr<IHierarchyObject> dropTarget = info ? info->dropTarget : nullptr;
    const std::shared_ptr<CMoveMirrorsMGMirror> self = GetSelf();
    const auto targetMirror = std::dynamic_pointer_cast<CMoveMirrorsMGMirror>(dropTarget);
    const std::shared_ptr<CMoveMirrorsMGBox> sourceBox = GetMinigame()->FindBoxOfMirror(self);
    // Missing info counts as an ordinary drop. Touch is accepted beside the left button.
    if (info && info->button != ClickLeft && info->button != ClickTouch)
        SetPosition(m_startPosition);
    else if (targetMirror && targetMirror != self)
        HandOver(sourceBox, targetMirror);
    else
        MoveInto(sourceBox, std::dynamic_pointer_cast<CMoveMirrorsMGBox>(dropTarget));
    // Ends the hold of this mirror only. One just handed over is still pending, so the update made
    // here leaves it out of the beams.
    Release();
}

void CMoveMirrorsMGMirror::GrabCancel(SGrabGestureEventInfo* info)
{
    if (!m_picked)
        return;
    CMinigameObject::GrabCancel(info);
    Cancel();
}

// ---- Minigame

bool CMoveMirrorsMinigame::RegisterFields(const std::shared_ptr<CClassTypeInfo>& type)
{
    using C = CMoveMirrorsMinigame;
    // OnPropertyChange and the board size checks refer to the two size fields by these exact
    // names, so a rename has to be made there too.
    SetFieldDescription(type->AddField(CreateClassField("", "Board width", &C::m_width)),
                        "Board width (number of fields in row)");
    SetFieldDescription(type->AddField(CreateClassField("", "Board height", &C::m_height)),
                        "Board height (number of fields in column)");
    SetFieldDescription(type->AddField(CreateClassField("", "Box size", &C::m_boxSize)), "Size of the box in pixels");
    SetFieldDescription(type->AddField(CreateClassField("", "Box padding", &C::m_padding)),
                        "Margin between boxes in pixels");
    // This panel is a pattern that UpdateLasers clones for each straight leg. The horizontal
    // texture matters because the clone is stretched in width and then rotated.
    SetFieldDescription(type->AddField(CreateClassField("", "Laser", &C::m_laser)),
                        "Reference to a panel with laser texture. This texture should show horizontal laser.");
    SetFieldDescription(type->AddField(CreateClassField("", "Particle", &C::m_particle)),
                        "Reference to a particle effect that should be used on end of the laser");
    SetFieldDescription(type->AddField(CreateClassField("", "Laser margin edge", &C::m_marginEdge)),
                        "Margin in pixels for laser which hits the edge");
    SetFieldDescription(type->AddField(CreateClassField("", "Laser margin mirror", &C::m_marginMirror)),
                        "Margin in pixels for laser which hits a mirror from the wrong side");
    SetFieldDescription(type->AddField(CreateClassField("", "Laser margin emiter", &C::m_marginEmiter)),
                        "Margin in pixels for laser which hits an emiter");
    SetFieldDescription(type->AddField(CreateClassField("", "Laser margin target", &C::m_marginTarget)),
                        "Margin in pixels for laser which hits the target");
    return true;
}

CMoveMirrorsMinigame::CMoveMirrorsMinigame() = default;
CMoveMirrorsMinigame::~CMoveMirrorsMinigame() = default;

std::shared_ptr<CMoveMirrorsMGBox> CMoveMirrorsMinigame::GetBoxAt(int x, int y) const
{
    // Boxes sharing a cell are settled by list order: the first one found stands for it, as in
    // UpdateLasers.
    for (const std::weak_ptr<CMoveMirrorsMGBox>& entry : m_boxes)
        if (const std::shared_ptr<CMoveMirrorsMGBox> box = entry.lock())
            if (box->GetBoardPosition() == SCell{x, y})
                return box;
    return nullptr;
}

std::shared_ptr<CMoveMirrorsMGBox>
CMoveMirrorsMinigame::FindBoxOfEmiter(const std::shared_ptr<CMoveMirrorsMGEmiter>& emiter) const
{
    // An empty box returns a null emitter, so a null argument would match the first box without
    // one.
    if (!emiter)
        return nullptr;
    for (const std::shared_ptr<CMoveMirrorsMGBox>& box : LockAll(m_boxes))
        if (box->GetEmiter() == emiter)
            return box;
    return nullptr;
}

// Searches the boxes because a mirror does not store which one it is in. Null means that no
// collected box names it, and the callers then put the mirror back. The null test keeps an empty
// box from matching a null mirror.
std::shared_ptr<CMoveMirrorsMGBox>
CMoveMirrorsMinigame::FindBoxOfMirror(const std::shared_ptr<CMoveMirrorsMGMirror>& mirror) const
{
    if (!mirror)
        return nullptr;
    for (const std::shared_ptr<CMoveMirrorsMGBox>& box : LockAll(m_boxes))
        if (box->GetMirror() == mirror)
            return box;
    return nullptr;
}

// Replaces the group together with everything cloned into it by the previous update. The result is
// null if the child cannot be created as a group, which the caller has to test.
std::shared_ptr<CHierarchyObject> CMoveMirrorsMinigame::RenewGroup(const char* name)
{
    const std::shared_ptr<IHierarchy> hierarchy = GetHierarchy();
    if (const std::shared_ptr<IHierarchyObject> old = FindChildByName(name))
        if (hierarchy)
            hierarchy->DestroyObject(old);
    return std::dynamic_pointer_cast<CHierarchyObject>(GetSharedSelf()->CreateChild(name, "CGroup"));
}

// Rebuilds everything from the boxes' current references, so callers change boxes and mirror flags
// first and call this last. It may finish the game and fires target actions.
void CMoveMirrorsMinigame::UpdateLasers()
{
    // The laser panel is a precondition for the whole update: without it the targets keep their
    // state and nothing is traced.
    const std::shared_ptr<CPanel> laser = m_laser.lock();
    if (!laser)
        return;
    IKelm* const kelm = CKelm::Kelm();
    // No return may be placed between the two switches, or the editor mode would stay on.
    if (kelm)
        kelm->SetEditorMode(true);
    const std::shared_ptr<CHierarchyObject> lasers = RenewGroup(kLasersGroup);
    const std::shared_ptr<CHierarchyObject> particles = RenewGroup(kParticlesGroup);
    if (kelm)
        kelm->SetEditorMode(false);

    const std::vector<std::shared_ptr<CMoveMirrorsMGTarget>> targets = LockAll(m_targets);
    // The old states are kept by index into targets, so that events can be fired on a change
    // rather than on each update.
    std::vector<bool> wasLit;
    for (const std::shared_ptr<CMoveMirrorsMGTarget>& target : targets)
    {
        wasLit.push_back(target->IsCorrectlyLit());
        target->SetCorrectlyLit(false);
    }
    const std::vector<std::shared_ptr<CMoveMirrorsMGBox>> boxes = LockAll(m_boxes);
    int columns = 0;
    int rows = 0;
    for (const std::shared_ptr<CMoveMirrorsMGBox>& box : boxes)
    {
        box->SetBeamMark(false);
        // A box at column 6 needs 7 columns. The plain board takes the larger of this and the set
        // width, so boxes beyond the ring still have a cell.
        columns = std::max(columns, box->GetBoardPosition().x + 1);
        rows = std::max(rows, box->GetBoardPosition().y + 1);
    }
    // The plain board: the first box of a cell stands for it.
    MoveMirrors::SLaserBoard board(int(m_width), int(m_height), columns, rows);
    // Runs parallel to board.cells and links each traced cell back to its scene box.
    std::vector<std::shared_ptr<CMoveMirrorsMGBox>> boxOfCell(board.cells.size());
    for (const std::shared_ptr<CMoveMirrorsMGBox>& box : boxes)
    {
        const SCell at = box->GetBoardPosition();
        if (at.x < 0 || at.y < 0)
            continue;
        // Row by row: with 5 columns, the box at (2, 1) has index 1 * 5 + 2 = 7.
        const size_t index = size_t(at.y) * size_t(board.columns) + size_t(at.x);
        if (boxOfCell[index])
            continue;
        boxOfCell[index] = box;
        MoveMirrors::SBoardCell& cell = board.cells[index];
        cell.present = true;
        if (const std::shared_ptr<CMoveMirrorsMGMirror> mirror = box->GetMirror())
        {
            cell.mirror = true;
            // A mirror in hand or waiting for its grab stays named by the box but does not stop a
            // beam.
            cell.usable = !mirror->IsPicked() && !mirror->IsGrabPending();
            cell.sides = mirror->GetSides();
        }
        cell.emitter = box->GetEmiter() != nullptr;
        cell.target = box->GetTarget() != nullptr;
    }
    // The lookup in the board comes first, as it rejects cells out of range before the index is
    // used.
    const auto boxAt = [&](const SCell& at) -> std::shared_ptr<CMoveMirrorsMGBox>
    { return board.At(at) ? boxOfCell[size_t(at.y) * size_t(board.columns) + size_t(at.x)] : nullptr; };

    // Both lists grow together, so beam i belongs to senders[i]. An emitter that no collected box
    // names sends no beam and must be missing from both.
    std::vector<SCell> starts;
    std::vector<std::shared_ptr<CMoveMirrorsMGEmiter>> senders;
    for (const std::shared_ptr<CMoveMirrorsMGEmiter>& emiter : LockAll(m_emiters))
        if (const std::shared_ptr<CMoveMirrorsMGBox> box = FindBoxOfEmiter(emiter))
        {
            starts.push_back(box->GetBoardPosition());
            senders.push_back(emiter);
        }
    const MoveMirrors::SBeams beams = MoveMirrors::TraceAll(board, starts);
    for (size_t index = 0; index < board.cells.size(); ++index)
        if (boxOfCell[index])
            boxOfCell[index]->SetBeamMark(board.cells[index].mark);
    m_lastBeams = beams.beams;

    // The order has to match the members of SMargins: edge, mirror, emitter, target.
    const MoveMirrors::SMargins margins{m_marginEdge, m_marginMirror, m_marginEmiter, m_marginTarget};
    const std::shared_ptr<IHierarchy> hierarchy = GetHierarchy();
    for (size_t i = 0; i < beams.beams.size(); ++i)
    {
        const std::vector<SCell>& beam = beams.beams[i];
        const vec2 offset = MoveMirrors::EndOffset(board, beams, i, margins);
        const std::shared_ptr<CMoveMirrorsMGBox> endBox = boxAt(beam.back());
        const color tint = senders[i]->GetEmiterColor();
        const std::shared_ptr<CMoveMirrorsMGTarget> target = endBox ? endBox->GetTarget() : nullptr;
        if (target)
        {
            // One beam of the right colour is enough: a beam of another colour ending here does
            // not take the light away again.
            if (tint == target->GetProperColor())
                target->SetCorrectlyLit(true);
        }
        else if (endBox && hierarchy && particles)
            if (const std::shared_ptr<CParticleEffect2D> effect = m_particle.lock())
                if (const auto copy =
                        std::dynamic_pointer_cast<CParticleEffect2D>(hierarchy->CloneObject(effect, particles)))
                {
                    copy->SetPosition(endBox->GetPosition() + offset);
                    // The effect stays in the group until the next update renews it.
                    copy->SetAutoDelete(false);
                    copy->Play();
                }
        const std::shared_ptr<CPanel> pattern = m_laser.lock();
        if (!pattern || !hierarchy || !lasers)
            continue;
        // Each pair of neighbouring corners is one straight leg and gets its own panel.
        for (size_t k = 1; k < beam.size(); ++k)
        {
            const std::shared_ptr<CMoveMirrorsMGBox> from = boxAt(beam[k - 1]);
            const std::shared_ptr<CMoveMirrorsMGBox> to = boxAt(beam[k]);
            if (!from || !to)
                continue;
            if (kelm)
                kelm->SetEditorMode(true);
            if (const auto copy = std::dynamic_pointer_cast<CWidget>(hierarchy->CloneObject(pattern, lasers)))
            {
                const vec2 p = from->GetPosition();
                // The offset past the centre applies to the last leg alone; the others run from
                // centre to centre. A beam turned at a mirror with no cell beyond has a last leg
                // of no length, and the offset then gives it a short stub.
                const vec2 q = to->GetPosition() + (k + 1 == beam.size() ? offset : vec2(0.0f, 0.0f));
                // With the pivot in the middle of the left edge, the panel grows and turns about
                // the start of the leg. From (0, 0) to (0, 120) the width becomes 120 and the
                // angle a quarter turn.
                copy->SetPivot(vec2(0.0f, copy->GetHeight() * 0.5f));
                copy->SetWidth(std::hypot(q.x - p.x, q.y - p.y));
                copy->SetRotation(std::atan2(q.y - p.y, q.x - p.x));
                copy->SetPosition(p);
                copy->SetColor(tint);
                copy->SetVisible(true);
            }
            if (kelm)
                kelm->SetEditorMode(false);
        }
    }

    // The locked list leaves out destroyed targets, so the full list is checked first: a puzzle
    // that has lost a target does not count as solved.
    bool solved = true;
    for (size_t i = 0; i < m_targets.size(); ++i)
        if (m_targets[i].expired())
            solved = false;
    for (size_t i = 0; i < targets.size(); ++i)
    {
        const bool lit = targets[i]->IsCorrectlyLit();
        solved = solved && lit;
        // A target that stays lit through an update fires nothing, even though its flag was
        // cleared and set again in between.
        if (lit == wasLit[i])
            continue;
        const char* event = lit ? kOnCorrectLaserEnter : kOnCorrectLaserLeave;
        targets[i]->FireActionsOfProperty(event);
        TARVO_LOG_INFO(0, "%s", event);
    }
    // Tested after the target events, so the actions of the last target to light up run before the
    // game finishes.
    if (solved)
        FinishGame();
}

// Lays out a full grid of new boxes. Those in the old group are destroyed with their mirror,
// emitter and target references, and the new ones start empty.
void CMoveMirrorsMinigame::RebuildBoxes()
{
    // A size past a board's limits lays out no boxes (those there stay).
    if (!CheckContentBoard(*this, "Board width", "Board height", double(m_width), double(m_height)))
        return;
    const std::shared_ptr<IHierarchy> hierarchy = GetHierarchy();
    if (const std::shared_ptr<IHierarchyObject> old = FindChildByName(kBoxesGroup))
        hierarchy->DestroyObject(old);
    const std::shared_ptr<IHierarchyObject> group = GetSharedSelf()->CreateChild(kBoxesGroup, "CGroup");
    if (!group)
        return;
    // With a size of 60 and a padding of 4 the pitch is 64, so the box at (2, 1) has its centre at
    // (128, 64).
    const float pitch = m_boxSize + m_padding;
    for (uint32_t y = 0; y < m_height; ++y)
        for (uint32_t x = 0; x < m_width; ++x)
        {
            const auto box = std::dynamic_pointer_cast<CMoveMirrorsMGBox>(
                group->CreateChild("Box_" + std::to_string(x) + "_" + std::to_string(y), "CMoveMirrorsMGBox"));
            if (!box)
                continue;
            box->SetBoardPosition(int(x), int(y));
            box->SetWidth(m_boxSize);
            box->SetHeight(m_boxSize);
            // The centre pivot first: switching it on moves the box, and the
            // position names the box's centre.
            box->SetCenterPivot(true);
            box->SetPosition(vec2(float(x) * pitch, float(y) * pitch));
        }
    // The group climbs among its siblings until MoveUp returns false, which is also what ends the
    // loop.
    while (group->MoveUp())
    {
    }
}

void CMoveMirrorsMinigame::OnPropertyChange(const std::shared_ptr<CClassField>& field)
{
    CBaseMinigame::OnPropertyChange(field);
    const std::shared_ptr<IHierarchy> hierarchy = GetHierarchy();
    // Limited to the editor, as a rebuild discards the boxes and what was set in them; a change of
    // size in the running game must not do that.
    if (!hierarchy || !hierarchy->IsEditorHierarchy())
        return;
    if (field && (field->GetName() == "Board width" || field->GetName() == "Board height"))
        RebuildBoxes();
}

void CMoveMirrorsMinigame::InitializeGame()
{
    CBaseMinigame::InitializeGame();
    CollectOfClass<CMoveMirrorsMGMirror>(*this, m_mirrors);
    CollectOfClass<CMoveMirrorsMGBox>(*this, m_boxes);
    // The beams are traced on a board of the board's size and its boxes'
    // places: a size or a box past a board's limits would make it of any
    // size. Such a size is taken as 0 (the boxes give the board its size)
    // and such a box is left out. A box before the first column or row has
    // no cell on that board either: left out too, rather than found by the
    // lookups while the beams pass it by.
    if (!CheckContentBoard(*this, "Board width", "Board height", double(m_width), double(m_height)))
    {
        m_width = 0;
        m_height = 0;
    }
    // This takes boxes off the list, not out of the scene. A mirror in such a box is found in no
    // box, so when dropped it goes back to where it was picked up. Destroyed entries may stay,
    // since the lookups skip them.
    std::erase_if(m_boxes,
                  [](const std::weak_ptr<CMoveMirrorsMGBox>& entry)
                  {
                      const std::shared_ptr<CMoveMirrorsMGBox> box = entry.lock();
                      if (!box)
                          return false;
                      const SCell at = box->GetBoardPosition();
                      if (at.x < 0 || at.y < 0)
                      {
                          TARVO_LOG_ERROR(1,
                                          "%s: its \"Board position X\" %d and \"Board position Y\" %d lie before "
                                          "the board's first column or row; the box is left out",
                                          box->GetFullName().c_str(), at.x, at.y);
                          return true;
                      }
                      if (at.x < int(kMaxBoardSide) && at.y < int(kMaxBoardSide))
                          return false;
                      TARVO_LOG_ERROR(1,
                                      "%s: its \"Board position X\" %d and \"Board position Y\" %d lie past the %zu "
                                      "columns or rows a board may have; the box is left out",
                                      box->GetFullName().c_str(), at.x, at.y, kMaxBoardSide);
                      return true;
                  });
    // Emitters and targets carry no board position; they are located through the boxes kept above,
    // so one in a box left out takes no part in the tracing.
    CollectOfClass<CMoveMirrorsMGEmiter>(*this, m_emiters);
    CollectOfClass<CMoveMirrorsMGTarget>(*this, m_targets);
}

// The first beams are drawn once the base class has started the game, because a board that is
// already solved finishes it right here.
void CMoveMirrorsMinigame::StartGame()
{
    CBaseMinigame::StartGame();
    UpdateLasers();
}

void CMoveMirrorsMinigame::FinishGame()
{
    CBaseMinigame::FinishGame();
    // Input is taken from the mirrors themselves, so the solved arrangement stays as it is.
    for (const std::shared_ptr<CMoveMirrorsMGMirror>& mirror : LockAll(m_mirrors))
        mirror->SetNoInput(true);
}

// All boxes receive their mirrors before the single update, so no half-finished arrangement is
// traced. The explicit finish ends the game even if the proper mirrors leave a target unlit.
void CMoveMirrorsMinigame::AutoSolve()
{
    for (const std::shared_ptr<CMoveMirrorsMGBox>& box : LockAll(m_boxes))
        box->ApplyProperMirror();
    UpdateLasers();
    FinishGame();
}

void CMoveMirrorsMinigame::Destroy()
{
    // The lists hold weak pointers and own nothing. Emptying them before the base class tears down
    // makes later lookups find no box.
    m_mirrors.clear();
    m_boxes.clear();
    m_emiters.clear();
    m_targets.clear();
    CBaseMinigame::Destroy();
}

// Asks for each class's type information once, ahead of any use by name such as the box creation
// in RebuildBoxes.
void RegisterMoveMirrorsClasses()
{
    CMoveMirrorsMGMirror::GetStaticTypeInfo();
    CMoveMirrorsMGBox::GetStaticTypeInfo();
    CMoveMirrorsMGTarget::GetStaticTypeInfo();
    CMoveMirrorsMGEmiter::GetStaticTypeInfo();
    CMoveMirrorsMinigame::GetStaticTypeInfo();
}
} // namespace Tarvo
