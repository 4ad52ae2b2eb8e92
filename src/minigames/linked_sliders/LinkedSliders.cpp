/*
 * Turns pointer drags into knob positions on straight tracks and finishes the minigame once the
 * knobs stand on their marks. DragStart takes the owner's pick-up lock and records an anchor,
 * DragUpdate projects the pointer onto the track and pushes the linked knobs, and DragEnd frees
 * the lock and asks the owner to check the board. Drag updates, pushes, start moves and skip moves
 * all end in CheckPositionAndFireEvents, which turns a change of place into an event. The owner
 * holds its knobs weakly, collected by InitializeGame, so that must run before a check or a skip
 * can reach them.
 */
#include "minigames/linked_sliders/LinkedSliders.h"

#include "core/Kelm.h"
#include "gfx/GfxRenderer.h"
#include "input/Cursor.h"
#include "input/CursorPreset.h"
#include "input/GestureEvents.h"
#include "kernel/Log.h"
#include "minigames/core/MinigameLookup.h"
#include "minigames/core/MinigameObject.h"
#include "reflection/ClassField.h"
#include "reflection/ClassFieldImpl.h"
#include "reflection/ClassRegistration.h"
#include "reflection/FunctionImpl.h"
#include "io/IHierarchy.h"
#include "widgets/WidgetSupport.h"

#include <cmath>

namespace Tarvo
{
TARVO_IMPLEMENT_CLASS(CLinkedSlider, 0)
TARVO_IMPLEMENT_CLASS(CLinkedSlidersMinigame, 0)

namespace
{
// These names serve twice: RegisterFields creates the action lists under them and FireKnobEvent
// picks the list to run by them. Both sides must keep using the same constant.
constexpr const char* kKnobCorrect = "OnCorrectPosition";
constexpr const char* kKnobIncorrect = "OnIncorrectPosition";
constexpr const char* kKnobPickedUp = "OnSliderPickedUp";
constexpr const char* kKnobDropped = "OnSliderDropped";
constexpr int kKnobDragGesture = 1;
constexpr int32_t kKnobDrawPriority = 7;
constexpr int kKnobCursorLayer = 8;

float KnobDot(const vec2& a, const vec2& b)
{
    return a.x * b.x + a.y * b.y;
}

float KnobLength(const vec2& v)
{
    return std::sqrt(KnobDot(v, v));
}

void SetKnobCursor(const std::string& name)
{
    if (const std::shared_ptr<ICursor> cursor = MinigameCursor())
        cursor->SetLayerCursor(kKnobCursorLayer, name);
}
} // namespace

// ---- CLinkedSlider

bool CLinkedSlider::RegisterFields(const std::shared_ptr<CClassTypeInfo>& type)
{
    using C = CLinkedSlider;
    type->AddField(CreateClassVectorField("", "Linked Sliders", &C::m_linked));
    type->AddField(CreateClassVectorField("", "Reverse Linked Sliders", &C::m_reverseLinked));
    type->AddField(CreateClassField("", "Top Position", &C::m_top));
    type->AddField(CreateClassField("", "Bottom Position", &C::m_bottom));
    type->AddField(CreateClassField("", "Correct Percentage", &C::m_correctFraction));
    type->AddField(CreateClassField("", "Start Percentage", &C::m_startFraction));
    type->AddField(CreateClassField("", "Tolerance in pixels", &C::m_tolerance));
    AddActionListField(type, kKnobCorrect);
    AddActionListField(type, kKnobIncorrect);
    AddActionListField(type, kKnobPickedUp);
    AddActionListField(type, kKnobDropped);
    MarkCursorKindField(type->AddField(CreateClassField("", "Cursor", &C::m_cursor)));
    return true;
}

CLinkedSlider::CLinkedSlider() = default;
CLinkedSlider::~CLinkedSlider() = default;

std::shared_ptr<CLinkedSlidersMinigame> CLinkedSlider::GetMinigame()
{
    return FindOwningMinigame(*this, m_owner);
}

// Projects the point onto the track and clamps to its ends. With top (0, 0), bottom (0, 200) and
// point (30, 50), q is 40000 and t is 10000 / 40000 = 0.25, which gives (0, 50).
vec2 CLinkedSlider::ClosestPointOnTrack(const vec2& point, const vec2& top, const vec2& bottom)
{
    const vec2 d = bottom - top;
    const float q = KnobDot(d, d);
    // Top and bottom coincide, so the division below would have a zero divisor.
    if (q == 0.0f)
        return top;
    const float t = KnobDot(point - top, d) / q;
    // Not a number (a pointer at infinity) counts as before the top.
    if (!(t >= 0.0f))
        return top;
    if (t > 1.0f)
        return bottom;
    return top + t * d;
}

// The fraction is not clamped: 1.25 gives a point a quarter of the track beyond the bottom. The
// debug overlay uses this to draw a tolerance that reaches past an end.
vec2 CLinkedSlider::PointAt(float fraction) const
{
    return m_top + fraction * (m_bottom - m_top);
}

// Measured from the position itself, not from m_inPlace, and the limit is inclusive. With the mark
// at the bottom of a 200 pixel track and a tolerance of 50, a knob 150 pixels from the top is in
// place and one at 149 is not.
bool CLinkedSlider::IsInCorrectPosition() const
{
    const float distance = KnobLength(GetPosition() - PointAt(m_correctFraction));
    return distance <= m_tolerance;
}

void CLinkedSlider::FireKnobEvent(const char* name)
{
    FireActionsOfProperty(name);
}

// Compares the place now with the one remembered from the last check, so staying in or staying out
// fires nothing. m_inPlace begins false: a first check off the mark is silent, a first check on it
// fires the correct event.
void CLinkedSlider::CheckPositionAndFireEvents()
{
    const bool inPlace = IsInCorrectPosition();
    if (m_inPlace && !inPlace)
    {
        TARVO_LOG_INFO(1, "%s", kKnobIncorrect);
        FireKnobEvent(kKnobIncorrect);
    }
    else if (!m_inPlace && inPlace)
    {
        TARVO_LOG_INFO(1, "%s", kKnobCorrect);
        FireKnobEvent(kKnobCorrect);
    }
    m_inPlace = inPlace;
}

void CLinkedSlider::MoveToStart()
{
    SetPosition(PointAt(m_startFraction));
    CheckPositionAndFireEvents();
}

void CLinkedSlider::MoveToCorrect()
{
    SetPosition(PointAt(m_correctFraction));
    CheckPositionAndFireEvents();
}

// Works in fractions so that the same pixel distance suits tracks of different length. On a 200
// pixel track a knob at 150 has t = 0.75; pushed 80 toward the bottom it reaches 1.15 and is held
// at 1, pushed 80 toward the top it lands at 0.35.
void CLinkedSlider::MoveAlongTrack(float distance, bool towardBottom)
{
    const float length = KnobLength(m_bottom - m_top);
    // A track of no length has no fraction to compute; the knob stays put and only its place is
    // checked.
    if (length > 0.0f)
    {
        float t = KnobLength(GetPosition() - m_top) / length;
        // A knob standing at no finite place would spread that to every
        // later position (and into the save).
        if (!std::isfinite(t))
            t = 0.0f;
        t += (towardBottom ? distance : -distance) / length;
        // Only the end the knob moves toward holds it.
        if (!towardBottom && t < 0.0f)
            t = 0.0f;
        else if (towardBottom && t > 1.0f)
            t = 1.0f;
        SetPosition(PointAt(t));
    }
    CheckPositionAndFireEvents();
}

void CLinkedSlider::MoveTowardTop(float distance)
{
    MoveAlongTrack(distance, false);
}

void CLinkedSlider::MoveTowardBottom(float distance)
{
    MoveAlongTrack(distance, true);
}

void CLinkedSlider::GetExpectedGestures(std::set<int>& kinds)
{
    kinds.insert(kKnobDragGesture);
}

void CLinkedSlider::DragStart(SDragGestureEventInfo* info)
{
    if (!info)
        return;
    info->drawPriority = kKnobDrawPriority;
    const std::shared_ptr<CLinkedSlidersMinigame> owner = GetMinigame();
    // A refused drag leaves m_held false, and that is what makes the later update and end calls of
    // the same gesture do nothing for this knob.
    if (!owner || !owner->IsPickUpAllowed() || !owner->IsActive())
        return;
    owner->SetPickUpAllowed(false);
    m_held = true;
    // The knob keeps its offset from the pointer's touch-down point, so it
    // follows the whole way the pointer travels, also the part the gesture
    // spends before it is recognized as a drag: led to the pick-up point from
    // the first update on, it would jump under the pointer and then lag the
    // pointer by the way the gesture took to be recognized.
    vec2 pressed;
    ParentToLocal(pressed, info->position, false);
    // Example: a knob at (0, 100) pressed at (5, 90) gets the anchor (-5, 10); with the pointer at
    // (5, 130) the point to project is (0, 140).
    m_dragAnchor = GetPosition() - pressed;
    TARVO_LOG_INFO(1, "%s", kKnobPickedUp);
    FireKnobEvent(kKnobPickedUp);
}

void CLinkedSlider::DragUpdate(SDragGestureEventInfo* info)
{
    if (!info)
        return;
    const std::shared_ptr<CLinkedSlidersMinigame> owner = GetMinigame();
    if (!owner || !owner->IsActive() || !m_held)
        return;
    vec2 pointer;
    ParentToLocal(pointer, info->position, false);
    const vec2 next = ClosestPointOnTrack(pointer + m_dragAnchor, m_top, m_bottom);
    // Read before SetPosition below, since both the distance and the direction passed to the links
    // come from the old position.
    const vec2 now = GetPosition();
    const float distance = KnobLength(next - now);
    const vec2 fromTopNow = now - m_top;
    const vec2 fromTopNext = next - m_top;
    // Squared lengths are enough to compare. An update that leaves the knob where it is gives
    // equal lengths and counts as toward the bottom, with a distance of 0.
    const bool towardTop = KnobDot(fromTopNow, fromTopNow) > KnobDot(fromTopNext, fromTopNext);
    SetPosition(next);
    // The distance is what this knob really moved, so once it rests at its end the links get no
    // further push. A link stopped at its own end loses the rest of a push: on a 200 pixel track,
    // from 0.9 pushed 40 down it stops at 1, and 40 back up brings it to 0.8.
    for (reference_ptr<CLinkedSlider>& link : m_linked)
        if (const std::shared_ptr<CLinkedSlider> knob = link.lock())
            towardTop ? knob->MoveTowardTop(distance) : knob->MoveTowardBottom(distance);
    for (reference_ptr<CLinkedSlider>& link : m_reverseLinked)
        if (const std::shared_ptr<CLinkedSlider> knob = link.lock())
            towardTop ? knob->MoveTowardBottom(distance) : knob->MoveTowardTop(distance);
    CheckPositionAndFireEvents();
}

// Frees the lock without asking whether this knob took it, so DragEnd tests m_held first;
// otherwise the end of a refused drag would free the lock under another knob.
void CLinkedSlider::Release()
{
    m_held = false;
    if (const std::shared_ptr<CLinkedSlidersMinigame> owner = GetMinigame())
        owner->SetPickUpAllowed(true);
}

void CLinkedSlider::DragEnd(SDragGestureEventInfo* /*info*/)
{
    const std::shared_ptr<CLinkedSlidersMinigame> owner = GetMinigame();
    if (!owner || !m_held)
        return;
    Release();
    // A drop while the minigame does not play only lets go.
    if (!owner->IsActive())
        return;
    // The check comes before the drop event, so on the solving drop FinishGame is called ahead of
    // the "OnSliderDropped" actions.
    owner->CheckSolution();
    TARVO_LOG_INFO(1, "%s", kKnobDropped);
    FireKnobEvent(kKnobDropped);
}

// A cancelled drag counts as a full drop: the knob stays where it is, the board is checked and the
// drop event fires.
void CLinkedSlider::DragCancel(SDragGestureEventInfo* info)
{
    DragEnd(info);
}

void CLinkedSlider::MouseEnter(const std::shared_ptr<CWidget>& previous, const vec2& position)
{
    CPanel::MouseEnter(previous, position);
    if (!GetNoInput() && m_cursor != 0)
        SetKnobCursor(CursorTypeToString(uint32_t(m_cursor)));
}

void CLinkedSlider::MouseLeave(const std::shared_ptr<CWidget>& next, const vec2& position)
{
    CPanel::MouseLeave(next, position);
    // Unlike MouseEnter this does not ask GetNoInput, so a knob that stops taking input while
    // hovered does not leave its cursor on the layer.
    if (m_cursor != 0)
        SetKnobCursor(std::string());
}

void CLinkedSlider::DrawDebugOverlay()
{
    IKelm* const kelm = CKelm::GetCurrent();
    const std::shared_ptr<IGfxRenderer> renderer = kelm ? kelm->GetRenderer() : nullptr;
    if (!renderer)
        return;
    // The track points live in the parent's frame and are converted before they are drawn.
    const auto global = [this](const vec2& point)
    {
        vec2 out;
        LocalToParent(out, point, false);
        return out;
    };
    const auto line = [&](const vec2& from, const vec2& to, const color& tint)
    { renderer->AddDebugLine(global(from), global(to), tint); };
    const auto cross = [&](const vec2& at, const color& tint)
    {
        line(at - vec2(5.0f, 5.0f), at + vec2(5.0f, 5.0f), tint);
        line(at + vec2(-5.0f, 5.0f), at + vec2(5.0f, -5.0f), tint);
    };
    const color green(0.0f, 1.0f, 0.0f, 1.0f);
    const color blue(0.0f, 0.0f, 1.0f, 1.0f);
    const color red(1.0f, 0.0f, 0.0f, 1.0f);
    const vec2 correct = PointAt(m_correctFraction);
    cross(m_top, green);
    cross(m_bottom, green);
    cross(correct, blue);
    cross(PointAt(m_startFraction), red);
    const float length = KnobLength(m_bottom - m_top);
    if (length > 0.0f)
    {
        // The tolerance as a fraction of the track: 50 pixels on a 200 pixel track is 0.25, so a
        // mark at 0.5 gets lines to 0.25 and 0.75.
        const float r = m_tolerance / length;
        line(correct, PointAt(m_correctFraction + r), blue);
        line(correct, PointAt(m_correctFraction - r), blue);
    }
}

void CLinkedSlider::UpdateDrawOrder()
{
    CPanel::UpdateDrawOrder();
    // The track and its places are drawn for the editor only.
    const std::shared_ptr<IHierarchy> hierarchy = GetHierarchy();
    if (hierarchy && hierarchy->IsEditorHierarchy())
        DrawDebugOverlay();
}

// ---- CLinkedSlidersMinigame

bool CLinkedSlidersMinigame::RegisterFields(const std::shared_ptr<CClassTypeInfo>& type)
{
    using C = CLinkedSlidersMinigame;
    ApplyFieldFlags(type->AddField(CreateClassField("", "loadedfromsave", &C::m_loadedFromSave)), kFieldReadOnly);
    type->AddFunction(CreateFunctionDef("ResetSliders", &C::ResetSliders, 0));
    return true;
}

CLinkedSlidersMinigame::CLinkedSlidersMinigame() = default;
CLinkedSlidersMinigame::~CLinkedSlidersMinigame() = default;

void CLinkedSlidersMinigame::InitializeGame()
{
    m_sliders.clear();
    CollectOfClass<CLinkedSlider>(*this, m_sliders);
    if (m_loadedFromSave)
        return;
    for (const std::weak_ptr<CLinkedSlider>& entry : m_sliders)
        if (const std::shared_ptr<CLinkedSlider> knob = entry.lock())
            knob->MoveToStart();
    // Set by the first set-up as well as by a save, so a repeated InitializeGame collects the
    // knobs again but leaves them where they stand.
    m_loadedFromSave = true;
}

void CLinkedSlidersMinigame::StartGame()
{
    CBaseMinigame::StartGame();
    CheckSolution();
}

// A board without knobs is not finished here. Entries whose knob is gone are skipped, and one knob
// off its mark ends the check.
void CLinkedSlidersMinigame::CheckSolution()
{
    if (m_sliders.empty())
        return;
    for (const std::weak_ptr<CLinkedSlider>& entry : m_sliders)
        if (const std::shared_ptr<CLinkedSlider> knob = entry.lock())
            if (!knob->IsInCorrectPosition())
                return;
    FinishGame();
}

void CLinkedSlidersMinigame::AutoSolve()
{
    for (const std::weak_ptr<CLinkedSlider>& entry : m_sliders)
        if (const std::shared_ptr<CLinkedSlider> knob = entry.lock())
            knob->MoveToCorrect();
    // Called without CheckSolution, so a skip also finishes a board that has no knobs.
    FinishGame();
}

// Moves the knobs through MoveToStart, so those leaving their mark fire the incorrect event. The
// board is not checked for a solution here.
void CLinkedSlidersMinigame::ResetSliders()
{
    if (!IsActive())
        return;
    for (const std::weak_ptr<CLinkedSlider>& entry : m_sliders)
        if (const std::shared_ptr<CLinkedSlider> knob = entry.lock())
            knob->MoveToStart();
}

void CLinkedSlidersMinigame::Destroy()
{
    m_sliders.clear();
    CBaseMinigame::Destroy();
}

void RegisterLinkedSlidersClasses()
{
    CLinkedSlider::GetStaticTypeInfo();
    CLinkedSlidersMinigame::GetStaticTypeInfo();
}
} // namespace Tarvo
