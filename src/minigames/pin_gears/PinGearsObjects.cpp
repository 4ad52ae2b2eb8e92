// The pieces of the pin-gears boards: pins, gears, put-down areas and the
// lock actions.
#include "core/Kelm.h"
#include "core/PortingManager.h"
#include "effects/ParticleEffect2D.h"
#include "gfx/GfxRenderer.h"
#include "input/Cursor.h"
#include "input/GestureEvents.h"
#include "input/Input.h"
#include "io/IHierarchy.h"
#include "minigames/core/MinigameLookup.h"
#include "minigames/core/MinigameObject.h"
#include "minigames/pin_gears/PinGears.h"
#include "project/Project.h"
#include "reflection/ClassField.h"
#include "reflection/ClassFieldImpl.h"
#include "reflection/ClassRegistration.h"
#include "scene/Hierarchy.h"
#include "scene2d/BaseScene2D.h"
#include "widgets/WidgetSupport.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace Tarvo
{
// Lets the player carry gears between pins and put-down areas and spreads the turn of motor gears
// through meshed neighbours. A gesture marks the gear as grabbed, stores where it came from in
// m_home and has the owning minigame rebuild the meshing; the end of the gesture asks the minigame
// for a pin or an area and falls back to that home. For turning, a train id is flooded through the
// neighbour links, DriveTrain hands out pending angles or reports a jam, and ApplyPendingRotation
// turns the gear and clears that state. The two gear families share this base but keep m_home in
// different spaces and treat the pin differently while a gear is carried.
TARVO_IMPLEMENT_CLASS(CGear2Pin, 0)
TARVO_IMPLEMENT_CLASS(CGears3Pin, 0)
TARVO_IMPLEMENT_CLASS(CGear2Object, 0)
TARVO_IMPLEMENT_CLASS(CGears3Object, 0)
TARVO_IMPLEMENT_CLASS(CGear2PutDownArea, 0)
TARVO_IMPLEMENT_CLASS(CGears3PutDownArea, 0)
TARVO_IMPLEMENT_CLASS(CGears2MGChangeGearLockedAction, 0)
TARVO_IMPLEMENT_CLASS(CGears3MGChangeGearLockedAction, 0)

namespace
{
// Gesture kinds that the gears put into the set in GetExpectedGestures.
constexpr int kPinGearsTap = 0;
constexpr int kPinGearsDrag = 1;
constexpr int kPinGearsGrab = 2;
// A mouse key number, compared in MouseButtonDown. It equals kPinGearsGrab only by value; the two
// belong to different numberings and must not be swapped.
constexpr int kPinGearsRightKey = 2;
// Draw priorities are applied recursively, so a gear's children move with it between the carried
// and the resting value.
constexpr int kPinGearsCarriedPriority = 13;
constexpr int kPinGearsRestPriority = 7;
constexpr int kPinGearsOutlineSegments = 50;
const color kPinGearsGreen{0.0f, 1.0f, 0.0f, 1.0f};

// Set while the fields are registered, one for each gear class, so that the shared
// OnPropertyChange can announce the radius field of the right class through RadiusField().
CStaticFieldRef s_gear2RadiusField;
CStaticFieldRef s_gears3RadiusField;

bool PinGearsInEditor(const CHierarchyObject& object)
{
    // An object without a hierarchy counts as not being in the editor.
    const std::shared_ptr<IHierarchy> hierarchy = object.GetHierarchy();
    return hierarchy && hierarchy->IsEditorHierarchy();
}

// A call-off that keeps the gear for the player: under a dialog open over
// the object's scene, or the one of a save's preparation.
bool PinGearsKeepsHeld(const CHierarchyObject& object)
{
    // Either part may be missing: an object outside a CHierarchy, or no project instance, just
    // makes its half of the test false.
    const auto scene = std::dynamic_pointer_cast<CHierarchy>(object.GetHierarchy());
    const std::shared_ptr<CProject> project = CProject::GetInstance();
    return (scene && scene->GetTopDialog() != nullptr) || (project && project->IsPuttingHeldAside());
}

std::shared_ptr<IGfxRenderer> PinGearsRenderer()
{
    IKelm* const kelm = CKelm::Kelm();
    return kelm ? kelm->GetRenderer() : nullptr;
}

std::shared_ptr<IInput> PinGearsInput()
{
    IKelm* const kelm = CKelm::Kelm();
    return kelm ? kelm->GetInput() : nullptr;
}

bool PinGearsHasTouch()
{
    const std::shared_ptr<IInput> input = PinGearsInput();
    return input && input->HasTouch();
}

vec2 PinGearsDragOffset()
{
    IKelm* const kelm = CKelm::Kelm();
    const std::shared_ptr<IPortingManager> porting = kelm ? kelm->GetPortingManager() : nullptr;
    // Without a porting manager the offset is zero, so the gear sits right at the finger.
    return porting ? porting->GetDragOffset() : vec2();
}

void PinGearsCircle(IGfxRenderer& renderer, const vec2& centre, float radius)
{
    // This is the point for angle 0, since sin 0 is 0 and cos 0 is 1. The loop can therefore start
    // at 1, and its last step, i = 50, reaches a full turn and closes the ring; each segment spans
    // 360 / 50 = 7.2 degrees.
    vec2 previous = centre + vec2(0.0f, radius);
    for (int i = 1; i <= kPinGearsOutlineSegments; ++i)
    {
        const float angle = float(i) * 2.0f * std::numbers::pi_v<float> / float(kPinGearsOutlineSegments);
        const vec2 next = centre + vec2(std::sin(angle) * radius, std::cos(angle) * radius);
        renderer.AddDebugLine(previous, next, kPinGearsGreen);
        previous = next;
    }
}

void PinGearsCentrePivot(CHierarchyObject2D& object, bool loading)
{
    // The pivot is set only on a fresh creation; during a load this leaves the pivot alone.
    if (!loading)
        object.SetCenterPivot(true);
}

// A grab that carried the gear by a drag (a touch drag); the mouse's click
// to take and click to place counts as none.
bool PinGearsDragged(const SGrabGestureEventInfo* info)
{
    // Both tests must hold: a touch grab in phase 4 counts as a drag, while a touch grab in phase
    // 2, a mouse grab in phase 4 and a null info do not.
    return info && info->device == GestureDeviceTouch && info->grabPhase >= 3 && info->grabPhase <= 5;
}

template <class T> void PinGearsRefer(reference_ptr<T>& reference, const std::shared_ptr<T>& object)
{
    // The reference is stored by GUID and not as a pointer, so it keeps no object alive; a null
    // object empties it.
    if (object)
        reference.SetGuid(object->GetGUID());
    else
        reference.Reset();
}

template <class Pin> std::shared_ptr<Pin> PinGearsPinOf(const std::shared_ptr<CPinGearPin>& pin)
{
    // Gives null for a pin of the other board's class as well as for a null pin, and the callers
    // treat both as no pin.
    return std::dynamic_pointer_cast<Pin>(pin);
}
} // namespace

// ---- Pins

void CPinGearPin::RegisterPinFields(const std::shared_ptr<CClassTypeInfo>& type)
{
    type->AddField(
        CreateClassField("", "Allowed Gears Mask", static_cast<int32_t CPinGearPin::*>(&CPinGearPin::m_allowedMask)));
    AddActionListField(type, kOnGearAttached);
    AddActionListField(type, kOnGearDetached);
}

void CPinGearPin::OnCreate(bool loading)
{
    CPanel::OnCreate(loading);
    PinGearsCentrePivot(*this, loading);
}

bool CGear2Pin::RegisterFields(const std::shared_ptr<CClassTypeInfo>& type)
{
    RegisterPinFields(type);
    return true;
}

CGear2Pin::CGear2Pin() = default;
CGear2Pin::~CGear2Pin() = default;

bool CGears3Pin::RegisterFields(const std::shared_ptr<CClassTypeInfo>& type)
{
    RegisterPinFields(type);
    return true;
}

CGears3Pin::CGears3Pin() = default;
CGears3Pin::~CGears3Pin() = default;

bool CGears3Pin::IsInPutDownArea() const
{
    // The walk starts at the parent and goes up to the root, so the area may be several levels
    // above the pin. Only the exact area class matches, not a class derived from it.
    const std::shared_ptr<CClassTypeInfo>& area = CGears3PutDownArea::GetStaticTypeInfo();
    for (std::shared_ptr<CHierarchyObject> node = GetParentObject(); node; node = node->GetParentObject())
        if (node->IsExactlyOfType(area))
            return true;
    return false;
}

// ---- Gears: shared

template <class Gear, class Pin> void CPinGear::RegisterGearFields(const std::shared_ptr<CClassTypeInfo>& type)
{
    // A pointer to an inherited member has the base class in its type, so the casts turn it into a
    // member of Gear, the class whose fields are being registered. The two pin references need no
    // cast.
    type->AddField(CreateClassField("", "Gear Locked", static_cast<bool Gear::*>(&Gear::m_locked)));
    SetFieldStep(
        SetFieldPrecision(
            ApplyFieldFlags(
                type->AddField(CreateClassField("", "Rotation Speed", static_cast<float Gear::*>(&Gear::m_speed))), 2),
            2),
        0.01f);
    type->AddField(CreateClassField("", "Gear Bit Mask", static_cast<int32_t Gear::*>(&Gear::m_bitMask)));
    type->AddField(CreateClassField("", "Skip Attach Pin", &Gear::m_skipPin));
    // Keeps the field in the static that belongs to this gear class; RadiusField() returns the
    // same one later.
    SetStaticFieldRef(
        std::is_same_v<Gear, CGear2Object> ? s_gear2RadiusField : s_gears3RadiusField,
        ApplyFieldFlags(type->AddField(CreateClassField("", "Radius", static_cast<float Gear::*>(&Gear::m_radius))),
                        1));
    type->AddField(CreateClassField("", "attached Pin", &Gear::m_attachedPin));
    // Kept with a save so that a gear carried at the save goes home at load.
    ApplyFieldFlags(type->AddField(CreateClassField("", "carried", static_cast<bool Gear::*>(&Gear::m_grabbed))),
                    kFieldReadOnly);
    ApplyFieldFlags(type->AddField(CreateClassField("", "carried from", static_cast<vec2 Gear::*>(&Gear::m_home))),
                    kFieldReadOnly);
    AddActionListField(type, kOnAttachFailed);
    static_cast<void>(sizeof(Pin));
}

void CPinGear::ClearTrainState()
{
    // Id 0 means that the gear is in no train, which lets a later SetTrainId take it up again.
    m_trainId = 0;
    m_pendingAngle = 0.0f;
    m_turnReached = false;
}

void CPinGear::SetTrainId(int32_t id)
{
    // The first id wins. With A and B linked, SetTrainId(1) on A also marks B, and a later
    // SetTrainId(2) on B returns here.
    if (m_trainId != 0 || id == 0)
        return;
    // Every gear reached through the links, with a list of its own rather
    // than by recursion, so that a long train needs no deeper stack.
    m_trainId = id;
    std::vector<std::shared_ptr<CPinGear>> open;
    // Marks a neighbour as soon as it is found and not when it is taken from the list, so a gear
    // linked from two sides enters the list once and a ring of gears comes to an end.
    const auto reach = [&open, id](const CPinGear& gear) {
        for (const std::weak_ptr<CPinGear>& link : gear.m_neighbours)
            if (std::shared_ptr<CPinGear> neighbour = link.lock())
                if (neighbour->m_trainId == 0)
                {
                    neighbour->m_trainId = id;
                    open.push_back(std::move(neighbour));
                }
    };
    reach(*this);
    while (!open.empty())
    {
        // Moved out before the pop because reach() appends to the same vector while it reads this
        // gear's links.
        const std::shared_ptr<CPinGear> gear = std::move(open.back());
        open.pop_back();
        reach(*gear);
    }
}

bool CPinGear::DriveTrain(float dt)
{
    // Only a motor starts a turn; for other gears there is nothing that could jam.
    if (!IsMotor())
        return true;
    // Must be set before the links are followed, since a ring can lead back to this motor, which
    // is then compared with this angle. At speed 2 and a step of 0.05 it is 0.1.
    m_pendingAngle = m_speed * dt;
    // Stops at the first conflict. The gears reached by then keep their pending angles, as nothing
    // is taken back here.
    for (const std::weak_ptr<CPinGear>& link : m_neighbours)
        if (const std::shared_ptr<CPinGear> neighbour = link.lock())
            if (!neighbour->TurnBy(m_pendingAngle, m_radius))
                return false;
    return true;
}

CPinGear::ETurnStep CPinGear::MeetDriver(float driverAngle, float driverRadius)
{
    // A gear without a radius meshes with nothing; should one be reached it
    // neither turns nor blocks.
    if (!(m_radius > 0.0f))
        return ETurnStep::Done;
    // Meshed rims cover the same arc in opposite directions. A driver of radius 40 turning by 0.1
    // makes a gear of radius 20 turn by -(40 / 20) * 0.1 = -0.2. The test above keeps a zero
    // radius out of the division.
    const float wanted = -(driverRadius / m_radius) * driverAngle;
    // A gear reached before (also one whose angle came out as 0) or a motor
    // only has to agree.
    if (IsMotor() || m_turnReached || m_pendingAngle != 0.0f)
        return std::fabs(m_pendingAngle - wanted) < kJamTolerance ? ETurnStep::Done : ETurnStep::Jammed;
    // The first driver to arrive decides the angle; later ones are only checked against it. In a
    // ring of three equal gears with a motor at 0.1, the second gets -0.1 and the third 0.1, which
    // asks the motor for -0.1: a difference of 0.2, to be held against kJamTolerance.
    m_pendingAngle = wanted;
    m_turnReached = true;
    return ETurnStep::PassOn;
}

bool CPinGear::TurnBy(float driverAngle, float driverRadius)
{
    // The first gear is handled apart because only its driver comes in as arguments; inside the
    // loop the driver is the gear on top of the path.
    const ETurnStep first = MeetDriver(driverAngle, driverRadius);
    if (first != ETurnStep::PassOn)
        return first == ETurnStep::Done;
    // Depth first through the links in their order, as far as the first
    // conflict, with a list of its own rather than by recursion.
    struct SVisit
    {
        CPinGear* gear;
        std::shared_ptr<CPinGear> held; // keeps a gear reached through a link
        size_t next;
    };
    // This gear is entered with a raw pointer and nothing held, as the caller keeps it alive for
    // the length of the call.
    std::vector<SVisit> path{{this, nullptr, 0}};
    while (!path.empty())
    {
        // This reference into the vector is dead after the push_back below; it must not be used
        // past that point. The driver reference stays good because it refers to the gear itself.
        SVisit& top = path.back();
        CPinGear& driver = *top.gear;
        if (top.next >= driver.m_neighbours.size())
        {
            path.pop_back();
            continue;
        }
        // The index moves on before the neighbour is pushed, so when the path comes back to this
        // gear it goes on with the following link.
        std::shared_ptr<CPinGear> neighbour = driver.m_neighbours[top.next++].lock();
        if (!neighbour)
            continue;
        const ETurnStep step = neighbour->MeetDriver(driver.m_pendingAngle, driver.m_radius);
        if (step == ETurnStep::Jammed)
            return false;
        if (step == ETurnStep::PassOn)
        {
            // Taken before the move, which leaves neighbour empty.
            CPinGear* const next = neighbour.get();
            path.push_back(SVisit{next, std::move(neighbour), 0});
        }
    }
    return true;
}

void CPinGear::ApplyPendingRotation()
{
    // A gear outside a train or with no angle to turn by is left as it is, its state included.
    if (m_trainId == 0 || m_pendingAngle == 0.0f)
        return;
    RotateBy(m_pendingAngle);
    // Cleared after the turn so that the same angle is not applied twice.
    ClearTrainState();
}

void CPinGear::AttachToSkipPin()
{
    // Goes through the virtual attach with the event on, so the pin's attach actions run as they
    // do for a gear seated by hand.
    if (const std::shared_ptr<CPinGearPin> pin = GetSkipPin())
        AttachToPin(pin, true);
}

void CPinGear::StartSelectionFx()
{
    std::vector<std::shared_ptr<CParticleEffect2D>> effects;
    // The effects are gathered anew on each call and picked by name, so other particle effects
    // under the gear are left alone.
    CollectOfClass<CParticleEffect2D>(*this, effects);
    for (const std::shared_ptr<CParticleEffect2D>& effect : effects)
        if (effect->GetName() == kSelectedFxName)
            effect->Restart();
}

void CPinGear::StopSelectionFx()
{
    std::vector<std::shared_ptr<CParticleEffect2D>> effects;
    CollectOfClass<CParticleEffect2D>(*this, effects);
    for (const std::shared_ptr<CParticleEffect2D>& effect : effects)
        if (effect->GetName() == kSelectedFxName)
            effect->Stop();
}

std::shared_ptr<CPinGear> CPinGear::SelfGear()
{
    return std::dynamic_pointer_cast<CPinGear>(GetSharedSelf());
}

bool CPinGear::TakesGestures() const
{
    // Asked when a gesture begins. The end handlers test m_grabbed instead, so a gear that gets
    // locked while it is carried can still be put down.
    const std::shared_ptr<CPinGearsMinigame> owner = GetOwner();
    return !m_locked && owner && owner->IsActive();
}

void CPinGear::FirePinEvent(const char* event)
{
    // A gear without an attached pin fires nothing.
    if (const std::shared_ptr<CPinGearPin> pin = GetAttachedPin())
        pin->FireActionsOfProperty(event);
}

void CPinGear::OnCreate(bool loading)
{
    CPanel::OnCreate(loading);
    PinGearsCentrePivot(*this, loading);
}

void CPinGear::OnPropertyChange(const std::shared_ptr<CClassField>& field)
{
    CPanel::OnPropertyChange(field);
    // Only a change of the size matters here, because the radius is derived from it.
    if (!IsStaticFieldRef(s_widthField, field) && !IsStaticFieldRef(s_heightField, field))
        return;
    // The smaller side decides, so a panel of 120 by 80 gets a radius of 40 and the circle stays
    // inside the panel.
    const float radius = 0.5f * std::min(GetWidth(), GetHeight());
    if (radius == m_radius)
        return;
    // Stored before the change is announced, so that whoever reacts to the radius field reads the
    // new value.
    m_radius = radius;
    if (const std::shared_ptr<CClassField>& radiusField = RadiusField().GetHeld())
        PropertyChanged(radiusField);
}

void CPinGear::UpdateDrawOrder()
{
    CPanel::UpdateDrawOrder();
    if (!PinGearsInEditor(*this))
        return;
    const std::shared_ptr<IGfxRenderer> renderer = PinGearsRenderer();
    if (!renderer)
        return;
    // Asked through OutlineRadius() and not read from m_radius, since a gear class may convert the
    // radius for drawing.
    const float radius = OutlineRadius();
    PinGearsCircle(*renderer, GetGlobalPosition(), radius);
    PinGearsCircle(*renderer, GetGlobalPosition(), 0.75f * radius);
}

void CPinGear::MouseEnter(const std::shared_ptr<CWidget>& previous, const vec2& position)
{
    CPanel::MouseEnter(previous, position);
    if (!TakesGestures())
        return;
    if (const std::shared_ptr<ICursor> cursor = MinigameCursor())
        cursor->SetLayerCursorById(CMinigameObject::kMinigameCursorLayer, CMinigameObject::kHandCursor);
}

void CPinGear::MouseLeave(const std::shared_ptr<CWidget>& next, const vec2& position)
{
    CPanel::MouseLeave(next, position);
    // Not guarded by TakesGestures as the entry is, so it also runs for a gear that was locked
    // while the pointer rested on it.
    if (const std::shared_ptr<ICursor> cursor = MinigameCursor())
        cursor->SetLayerCursor(CMinigameObject::kMinigameCursorLayer, std::string());
}

// ---- CGear2Object

bool CGear2Object::RegisterFields(const std::shared_ptr<CClassTypeInfo>& type)
{
    RegisterGearFields<CGear2Object, CGear2Pin>(type);
    return true;
}

CGear2Object::CGear2Object() = default;
CGear2Object::~CGear2Object() = default;

const CStaticFieldRef& CGear2Object::RadiusField() const
{
    return s_gear2RadiusField;
}

std::shared_ptr<CGears2Minigame> CGear2Object::Minigame() const
{
    return std::dynamic_pointer_cast<CGears2Minigame>(GetOwner());
}

void CGear2Object::AttachToPin(const std::shared_ptr<CPinGearPin>& pin, bool fireEvent)
{
    const std::shared_ptr<CGear2Pin> own = PinGearsPinOf<CGear2Pin>(pin);
    // The reference is set before the test, so a null pin or one of the wrong class leaves the
    // gear unattached and where it stands.
    PinGearsRefer(m_attachedPin, own);
    if (!own)
        return;
    SetGlobalPosition(own->GetGlobalPosition());
    if (fireEvent)
        own->FireActionsOfProperty(CPinGearPin::kOnGearAttached);
}

void CGear2Object::PlaceInArea(const std::shared_ptr<CHierarchyObject2D>& area, const vec2& globalPosition)
{
    // The pin is forgotten even when there is no area to move to.
    m_attachedPin.Reset();
    if (area)
        SetGlobalPosition(globalPosition);
}

void CGear2Object::TakeOverHome(const vec2& position, const std::shared_ptr<CPinGearPin>& pin)
{
    // Replaces the gear's own home with the given one. m_pendingAttach then makes the next
    // GrabStart keep this home instead of storing the current position, and lets that grab through
    // without asking TakesGestures.
    m_home = position;
    PinGearsRefer(m_attachedPin, PinGearsPinOf<CGear2Pin>(pin));
    m_pendingAttach = true;
}

void CGear2Object::GoHomeAfterLoad()
{
    // Without the events: the pin search of the load seats it again.
    SetPosition(m_home);
}

void CGear2Object::ReturnHome()
{
    // The move comes first so that the meshing is rebuilt with the gear back at home, and the
    // pin's event is fired last. Callers have already cleared m_grabbed. The pin is still known
    // here because picking up this kind of gear does not drop the reference.
    SetPosition(m_home);
    if (const std::shared_ptr<CGears2Minigame> minigame = Minigame())
        minigame->UpdateMeshing();
    FirePinEvent(CPinGearPin::kOnGearAttached);
}

void CGear2Object::Update(float timeStep)
{
    CPanel::Update(timeStep);
    const int priority = m_grabbed ? kPinGearsCarriedPriority : kPinGearsRestPriority;
    // The recursive call runs only when the priority changes, not on each update.
    if (priority == m_appliedDrawPriority)
        return;
    SetDrawPriorityRecursive(priority);
    m_appliedDrawPriority = priority;
}

bool CGear2Object::HitTest(float x, float y)
{
    const vec2 at = GetGlobalPosition();
    // The hit area is a circle, so the panel's corners do not count: on an 80 by 80 gear a corner
    // is about 56.6 from the centre, beyond the radius of 40. A point exactly on the rim misses
    // too.
    return std::hypot(x - at.x, y - at.y) < m_radius;
}

void CGear2Object::GetExpectedGestures(std::set<int>& kinds)
{
    if (!TakesGestures())
        return;
    // On a touch device this gear asks for both the drag and the grab; the other gear class asks
    // for one or the other.
    if (PinGearsHasTouch())
        kinds.insert(kPinGearsDrag);
    kinds.insert(kPinGearsGrab);
}

void CGear2Object::GrabStart(SGrabGestureEventInfo* info)
{
    // A locked gear, or any gear of a finished board, stays put, however the
    // press came (one where the pointer rests starts a grab with no hover
    // first); a gear pushed off its pin is handed over all the same.
    if (!m_pendingAttach && !TakesGestures())
        return;
    // A gear that was handed over already has its home from TakeOverHome; overwriting it with the
    // current position would lose the place it has to return to.
    if (m_pendingAttach)
        m_pendingAttach = false;
    else
        m_home = GetPosition();
    m_grabbed = true;
    if (info)
        info->offset = vec2();
    if (const std::shared_ptr<CGears2Minigame> minigame = Minigame())
    {
        // Done after m_grabbed is set, so the minigame sees the gear as carried while it rebuilds
        // the meshing.
        minigame->UpdateMeshing();
        if (info && info->device == GestureDeviceTouch)
        {
            StartSelectionFx();
            minigame->ShowSelection(SelfGear());
            // Records the touched gear so that a drag started on another gear can find it and put
            // it down first.
            minigame->SetCurrentGear(SelfGear());
        }
    }
    // The attached pin reference stays set while the gear is carried, which is how ReturnHome can
    // later fire the attach event on the same pin.
    FirePinEvent(CPinGearPin::kOnGearDetached);
}

void CGear2Object::GrabUpdate(SGrabGestureEventInfo* info)
{
    if (!m_grabbed)
        return;
    CPanel::GrabUpdate(info);
    // Phase 3 is the first one that PinGearsDragged counts as a drag, so the selection display
    // ends once the touch has become a carry.
    if (info && info->grabPhase == 3)
    {
        StopSelectionFx();
        if (const std::shared_ptr<CGears2Minigame> minigame = Minigame())
            minigame->HideSelection();
    }
}

void CGear2Object::GrabEnd(SGrabGestureEventInfo* info)
{
    if (!m_grabbed)
        return;
    // Taken as released first; the two ways out that leave the gear in hand set the flag again and
    // tell the gesture through keepGrabbed.
    m_grabbed = false;
    StopSelectionFx();
    const std::shared_ptr<CGears2Minigame> minigame = Minigame();
    if (!minigame)
        return;
    minigame->SetCurrentGear(nullptr);
    minigame->HideSelection();
    const std::shared_ptr<CGear2Object> self = std::dynamic_pointer_cast<CGear2Object>(SelfGear());
    const vec2 at = info ? info->position : GetGlobalPosition();
    const bool dragged = PinGearsDragged(info);
    // The click to put it down landed on the HUD's menu button: the gear
    // stays in hand and the menu opens (its dialog then calls the grab off).
    if (!dragged && !m_grabCancelled && info && minigame->OpenHudMenuAt(info->dropTarget))
    {
        m_grabbed = true;
        info->keepGrabbed = true;
        return;
    }
    // A pin is tried first and an area only if no pin takes the gear. A drag passes no grab info,
    // as nothing remains in hand once the finger is lifted.
    const bool placed =
        minigame->PlaceGear(self, at, dragged ? nullptr : info) || minigame->PutDownGear(self, at, false);
    if (placed)
        return;
    if (dragged)
    {
        ReturnHome();
        return;
    }
    // A cancelled grab may not end with the gear in hand, so the area is asked once more with the
    // last argument true, and home is the last resort.
    if (m_grabCancelled)
    {
        m_grabCancelled = false;
        const bool down = minigame->PutDownGear(self, at, true);
        if (!down)
            ReturnHome();
        return;
    }
    // A click that found no place leaves the gear in hand for another try.
    m_grabbed = true;
    if (info)
        info->keepGrabbed = true;
}

void CGear2Object::GrabCancel(SGrabGestureEventInfo* info)
{
    // A dialog opening or a save calls the grab off: the gear goes back
    // where it was taken from, and into the player's hand again once the game
    // goes on.
    const std::shared_ptr<CGears2Minigame> minigame = Minigame();
    if (m_grabbed && minigame && PinGearsKeepsHeld(*this))
    {
        // Cleared before ReturnHome, which rebuilds the meshing and should find the gear at rest.
        m_grabbed = false;
        StopSelectionFx();
        minigame->SetCurrentGear(nullptr);
        minigame->HideSelection();
        ReturnHome();
        minigame->TakeUpAgainLater(std::dynamic_pointer_cast<CGear2Object>(SelfGear()));
        return;
    }
    // Tells GrabEnd why it runs: without the flag it would keep the gear in hand after a failed
    // drop. It is reset afterwards because several ways out of GrabEnd leave it set.
    m_grabCancelled = true;
    GrabEnd(info);
    m_grabCancelled = false;
}

void CGear2Object::DragStart(SDragGestureEventInfo* info)
{
    if (!TakesGestures())
        return;
    const std::shared_ptr<CGears2Minigame> minigame = Minigame();
    // Another gear may still be in hand from a touch. It is put down where it is, on a pin if one
    // takes it and otherwise in an area, before this drag begins, so that two gears are not
    // carried at once.
    if (minigame)
        if (const auto current = std::dynamic_pointer_cast<CGear2Object>(minigame->GetCurrentGear()))
            if (current.get() != this)
            {
                const vec2 at = current->GetGlobalPosition();
                if (!minigame->PlaceGear(current, at, nullptr))
                    minigame->PutDownGear(current, at, true);
                current->m_grabbed = false;
                minigame->SetCurrentGear(nullptr);
            }
    // Stored in the parent's space by GetPosition, the same space that SetPosition uses in
    // ReturnHome.
    m_home = GetPosition();
    m_grabbed = true;
    if (info)
        info->offset = PinGearsDragOffset();
    if (minigame)
        minigame->UpdateMeshing();
    FirePinEvent(CPinGearPin::kOnGearDetached);
}

void CGear2Object::DragEnd(SDragGestureEventInfo* info)
{
    if (!m_grabbed)
        return;
    m_grabbed = false;
    const std::shared_ptr<CGears2Minigame> minigame = Minigame();
    if (!minigame)
        return;
    const std::shared_ptr<CGear2Object> self = std::dynamic_pointer_cast<CGear2Object>(SelfGear());
    // The drop point is where the gear is shown and not where the finger is: a finger at (300,
    // 200) with an offset of (0, -40) drops at (300, 160).
    const vec2 at = info ? info->position + info->offset : GetGlobalPosition();
    const bool placed = minigame->PlaceGear(self, at, nullptr) || minigame->PutDownGear(self, at, false);
    if (!placed)
        ReturnHome();
}

void CGear2Object::DragCancel(SDragGestureEventInfo* info)
{
    // A dialog opening or a save calls a touch drag off: no drop where the
    // finger is, the gear goes back where it was taken from.
    if (m_grabbed && PinGearsKeepsHeld(*this))
    {
        m_grabbed = false;
        ReturnHome();
        return;
    }
    // A drag called off for another reason ends like a normal drop; DragEnd itself ignores a gear
    // that is not carried.
    DragEnd(info);
}

void CGear2Object::MouseButtonDown(int key, const vec2& position)
{
    CPanel::MouseButtonDown(key, position);
    // The right key means putting the gear down, and only while it is carried.
    if (key != kPinGearsRightKey || !m_grabbed)
        return;
    StopSelectionFx();
    m_grabbed = false;
    const std::shared_ptr<CGears2Minigame> minigame = Minigame();
    if (!minigame)
        return;
    minigame->SetCurrentGear(nullptr);
    minigame->HideSelection();
    const std::shared_ptr<CGear2Object> self = std::dynamic_pointer_cast<CGear2Object>(SelfGear());
    // Goes straight to the areas at the pointer without trying a pin first.
    const bool down = minigame->PutDownGear(self, position, true);
    // Without an area to take it the gear goes back where it was picked up.
    if (!down)
        ReturnHome();
}

// ---- CGears3Object

bool CGears3Object::RegisterFields(const std::shared_ptr<CClassTypeInfo>& type)
{
    RegisterGearFields<CGears3Object, CGears3Pin>(type);
    return true;
}

CGears3Object::CGears3Object() = default;
CGears3Object::~CGears3Object() = default;

const CStaticFieldRef& CGears3Object::RadiusField() const
{
    return s_gears3RadiusField;
}

float CGears3Object::OutlineRadius() const
{
    vec2 out;
    // Converts the radius by the gear's transform, so that under a plain scale of 1.5 a radius of
    // 40 is drawn as 60.
    LocalToGlobalVector(out, vec2(m_radius, m_radius));
    return out.x;
}

std::shared_ptr<CGears3Minigame> CGears3Object::Minigame() const
{
    return std::dynamic_pointer_cast<CGears3Minigame>(GetOwner());
}

void CGears3Object::GoHomeAfterLoad()
{
    // This class keeps m_home in the minigame's space, so it has to be converted; setting it as a
    // local position would be wrong for a gear under another parent.
    SetGlobalPosition(HomeGlobal());
}

vec2 CGears3Object::HomeGlobal() const
{
    // Starts as the stored value, which is what comes back when there is no minigame to convert
    // it.
    vec2 out = m_home;
    if (const std::shared_ptr<CGears3Minigame> minigame = Minigame())
        minigame->LocalToGlobal(out, m_home, false);
    return out;
}

void CGears3Object::Detach(bool fireEvent)
{
    if (const std::shared_ptr<CGears3Pin> pin = m_attachedPin.lock())
    {
        // Pin and gear refer to each other here. The pin's side is cleared only while it still
        // names this gear, so a gear that has since taken the pin is not thrown off. This comes
        // before the event, so the pin's actions find this gear gone.
        if (pin->GetAttachedGear().get() == this)
            pin->SetAttachedGear(nullptr);
        if (fireEvent)
            pin->FireActionsOfProperty(CPinGearPin::kOnGearDetached);
    }
    m_attachedPin.Reset();
}

void CGears3Object::AttachToPin(const std::shared_ptr<CPinGearPin>& pin, bool fireEvent)
{
    // Leaves the old pin silently first, so that no pin goes on naming a gear that has moved
    // elsewhere.
    Detach(false);
    const std::shared_ptr<CGears3Pin> own = PinGearsPinOf<CGears3Pin>(pin);
    PinGearsRefer(m_attachedPin, own);
    if (!own)
        return;
    // A pin holds one gear. The previous one is detached with its event before the pin names the
    // new gear; it is not moved here.
    if (const std::shared_ptr<CGears3Object> previous = own->GetAttachedGear())
        if (previous.get() != this)
            previous->Detach(true);
    own->SetAttachedGear(std::dynamic_pointer_cast<CGears3Object>(SelfGear()));
    SetGlobalPosition(own->GetGlobalPosition());
    if (fireEvent)
        own->FireActionsOfProperty(CPinGearPin::kOnGearAttached);
}

void CGears3Object::PlaceInArea(const std::shared_ptr<CHierarchyObject2D>& area, const vec2& globalPosition)
{
    // The pin is released even without an area, and without firing its detach event.
    Detach(false);
    if (area)
        SetGlobalPosition(globalPosition);
}

void CGears3Object::GetExpectedGestures(std::set<int>& kinds)
{
    if (!TakesGestures())
        return;
    if (PinGearsHasTouch())
    {
        // With touch a gear is moved by dragging it or by tapping it and then a target; the grab
        // is left to devices without touch.
        kinds.insert(kPinGearsDrag);
        kinds.insert(kPinGearsTap);
    }
    else
        kinds.insert(kPinGearsGrab);
}

void CGears3Object::PutDown(const vec2& at, const vec2& fallback, bool handOver, bool tryAt)
{
    const std::shared_ptr<CGears3Minigame> minigame = Minigame();
    if (!minigame)
        return;
    const std::shared_ptr<CGears3Object> self = std::dynamic_pointer_cast<CGears3Object>(SelfGear());
    // Tries the places in order: the drop point if tryAt allows it, then the place the gear came
    // from, then an area near the fallback. Each step runs only when the one before found nothing,
    // so a cancelled gesture, with tryAt false, begins at the home.
    if (!(tryAt && minigame->PlaceGear(self, at, handOver)) && !minigame->PlaceGear(self, HomeGlobal(), false))
        minigame->PutDownGear(self, fallback, true);
    // Cleared only now, because HomeGlobal() above still needs it.
    m_home = vec2();
}

void CGears3Object::GrabStart(SGrabGestureEventInfo* info)
{
    // A locked gear, or any gear of a finished board, stays put.
    if (!TakesGestures())
        return;
    if (info)
        info->offset = vec2();
    m_grabbed = true;
    // The pin is given up at once, unlike in the other gear class, so the way back has to find a
    // pin again through m_home.
    Detach(true);
    if (const std::shared_ptr<CGears3Minigame> minigame = Minigame())
    {
        // The home is taken from the pointer if there is one and converted to the minigame's
        // space, the form that HomeGlobal() expects.
        minigame->GlobalToLocal(m_home, info ? info->position : GetGlobalPosition(), false);
        minigame->UpdateMeshing();
    }
}

void CGears3Object::GrabEnd(SGrabGestureEventInfo* info)
{
    if (!m_grabbed)
        return;
    m_grabbed = false;
    const vec2 at = info ? info->position : GetGlobalPosition();
    // Only the end of a grab allows the hand-over; drags and cancelled gestures pass false.
    PutDown(at, at, true, true);
}

void CGears3Object::GrabCancel(SGrabGestureEventInfo* info)
{
    if (!m_grabbed)
        return;
    m_grabbed = false;
    const vec2 at = info ? info->position : GetGlobalPosition();
    PutDown(at, at, false, false);
}

void CGears3Object::DragStart(SDragGestureEventInfo* info)
{
    if (!TakesGestures())
        return;
    m_grabbed = true;
    Detach(true);
    if (info)
        info->offset = PinGearsDragOffset();
    // The priority is switched in the gesture handlers, since this class has no Update that
    // derives it from m_grabbed.
    SetDrawPriorityRecursive(kPinGearsCarriedPriority);
    const std::shared_ptr<CGears3Minigame> minigame = Minigame();
    if (!minigame)
        return;
    minigame->GlobalToLocal(m_home, info ? info->position : GetGlobalPosition(), false);
    if (const std::shared_ptr<CPinGear> current = minigame->GetCurrentGear())
    {
        current->StopSelectionFx();
        minigame->HideSelection();
        if (const std::shared_ptr<CPinGearPin> pin = current->GetAttachedPin())
            pin->FireActionsOfProperty(CPinGearPin::kOnGearAttached);
        minigame->SetCurrentGear(nullptr);
    }
    minigame->UpdateMeshing();
}

void CGears3Object::DragEnd(SDragGestureEventInfo* info)
{
    if (!m_grabbed)
        return;
    SetDrawPriorityRecursive(kPinGearsRestPriority);
    m_grabbed = false;
    const vec2 at = info ? info->position + info->offset : GetGlobalPosition();
    PutDown(at, at, false, true);
}

void CGears3Object::DragCancel(SDragGestureEventInfo* info)
{
    if (!m_grabbed)
        return;
    SetDrawPriorityRecursive(kPinGearsRestPriority);
    m_grabbed = false;
    // With tryAt false this point serves only as the place to look for an area, after the home has
    // failed.
    const vec2 at = info ? info->position + info->offset : GetGlobalPosition();
    PutDown(at, at, false, false);
}

void CGears3Object::Click(int kind, const vec2& position)
{
    CPanel::Click(kind, position);
    const std::shared_ptr<CGears3Minigame> minigame = Minigame();
    if (kind != ClickTouch || !minigame)
        return;
    const std::shared_ptr<CGears3Object> self = std::dynamic_pointer_cast<CGears3Object>(SelfGear());
    const auto current = std::dynamic_pointer_cast<CGears3Object>(minigame->GetCurrentGear());
    // The first tap takes a gear in hand. The lock is asked only here, so a later tap on a locked
    // gear can still name the target for the one in hand.
    if (!current)
    {
        if (!TakesGestures())
            return;
        minigame->SetCurrentGear(self);
        SetDrawPriorityRecursive(kPinGearsCarriedPriority);
        StartSelectionFx();
        minigame->ShowSelection(self);
        Detach(true);
        m_grabbed = true;
        // Uses the gear's own position and not the tapped point, so the home is exactly where the
        // gear sat.
        minigame->GlobalToLocal(m_home, GetGlobalPosition(), false);
        minigame->UpdateMeshing();
        return;
    }
    current->StopSelectionFx();
    minigame->HideSelection();
    current->m_grabbed = false;
    current->SetDrawPriorityRecursive(kPinGearsRestPriority);
    minigame->SetCurrentGear(nullptr);
    // The gear in hand goes to where the tapped gear is, with its own position as the fallback. A
    // second tap on the same gear therefore tries to put it down where it stands.
    current->PutDown(GetGlobalPosition(), current->GetGlobalPosition());
    m_home = vec2();
}

// ---- Put-down areas

bool CGear2PutDownArea::RegisterFields(const std::shared_ptr<CClassTypeInfo>& /*type*/)
{
    return true;
}

CGear2PutDownArea::CGear2PutDownArea() = default;
CGear2PutDownArea::~CGear2PutDownArea() = default;

void CGear2PutDownArea::OnCreate(bool loading)
{
    CHierarchyObject2D::OnCreate(loading);
    PinGearsCentrePivot(*this, loading);
}

void CGear2PutDownArea::UpdateDrawOrder()
{
    CHierarchyObject2D::UpdateDrawOrder();
    if (!PinGearsInEditor(*this))
        return;
    const std::shared_ptr<CBaseScene2D> scene = GetParentScene();
    const std::shared_ptr<IGfxRenderer> renderer = PinGearsRenderer();
    if (!scene || !renderer)
        return;
    // The size is converted to the screen's scale before it is halved; at a scale of 1 an area of
    // 200 by 100 reaches 100 to each side and 50 up and down.
    const vec2 size = scene->SceneToScreenScale(vec2(GetWidth(), GetHeight()));
    // Taken as the middle of the rectangle, which relies on the centred pivot set in OnCreate.
    const vec2 c = GetGlobalPosition();
    const float w = size.x * 0.5f;
    const float h = size.y * 0.5f;
    renderer->AddDebugLine(vec2(c.x - w, c.y - h), vec2(c.x - w, c.y + h), kPinGearsGreen);
    renderer->AddDebugLine(vec2(c.x - w, c.y + h), vec2(c.x + w, c.y + h), kPinGearsGreen);
    renderer->AddDebugLine(vec2(c.x + w, c.y + h), vec2(c.x + w, c.y - h), kPinGearsGreen);
    renderer->AddDebugLine(vec2(c.x + w, c.y - h), vec2(c.x - w, c.y - h), kPinGearsGreen);
}

bool CGears3PutDownArea::RegisterFields(const std::shared_ptr<CClassTypeInfo>& /*type*/)
{
    return true;
}

CGears3PutDownArea::CGears3PutDownArea() = default;
CGears3PutDownArea::~CGears3PutDownArea() = default;

void CGears3PutDownArea::OnCreate(bool loading)
{
    CHierarchyObject2D::OnCreate(loading);
    PinGearsCentrePivot(*this, loading);
}

// ---- Lock actions

template <class Gear>
template <class Action>
void TPinGearsLockAction<Gear>::RegisterLockFields(const std::shared_ptr<CClassTypeInfo>& type)
{
    // The casts serve the same purpose as those for the gear fields: the members come from the
    // shared template, while the fields are registered for the concrete action.
    SetFieldDescription(type->AddField(CreateClassField("", "Value", static_cast<bool Action::*>(&Action::m_value))),
                        "Value of 'Gear locked' field to be set by this action");
    // The reference is typed by the gear class, so each action can only target gears of its own
    // board.
    type->AddField(CreateClassField("", "Target", static_cast<reference_ptr<Gear> Action::*>(&Action::m_target)));
}

bool CGears2MGChangeGearLockedAction::RegisterFields(const std::shared_ptr<CClassTypeInfo>& type)
{
    RegisterLockFields<CGears2MGChangeGearLockedAction>(type);
    return true;
}

CGears2MGChangeGearLockedAction::CGears2MGChangeGearLockedAction() = default;
CGears2MGChangeGearLockedAction::~CGears2MGChangeGearLockedAction() = default;

bool CGears3MGChangeGearLockedAction::RegisterFields(const std::shared_ptr<CClassTypeInfo>& type)
{
    RegisterLockFields<CGears3MGChangeGearLockedAction>(type);
    return true;
}

CGears3MGChangeGearLockedAction::CGears3MGChangeGearLockedAction() = default;
CGears3MGChangeGearLockedAction::~CGears3MGChangeGearLockedAction() = default;
} // namespace Tarvo
