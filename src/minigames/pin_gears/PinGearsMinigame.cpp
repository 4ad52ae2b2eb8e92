// The pin-gears minigames: the rotation pass, the finish, placement on pins
// and in put-down areas.
#include "core/Kelm.h"
#include "effects/ParticleEffect2D.h"
#include "game/hud/HUD.h"
#include "input/GestureEvents.h"
#include "input/Input.h"
#include "input/WidgetsInput.h"
#include "io/IHierarchy.h"
#include "kernel/Log.h"
#include "minigames/core/MinigameLookup.h"
#include "minigames/pin_gears/PinGears.h"
#include "reflection/ClassField.h"
#include "reflection/ClassFieldImpl.h"
#include "reflection/ClassRegistration.h"
#include "reflection/TriggerImpl.h"
#include "scene2d/BaseScene2D.h"
#include "widgets/Widget.h"

#include <algorithm>
#include <cmath>

namespace Tarvo
{
// Runs two variants of a puzzle in which gears are dropped on pins and turned by motors until the
// finish gears run. LoadBoard sorts the scene into pins, areas and gears and seats the gears;
// UpdateMeshing then links gears whose circles overlap, and has to run again after a move because
// the rotation pass relies on those links. Each frame Update drives one train per motor, tests the
// finish gears, applies the turns and wipes the train marks. Drops go through PlaceGear for pins
// and PutDownGear for areas, where the variants differ mainly in what happens to a gear that is
// pushed off its pin.
TARVO_IMPLEMENT_CLASS(CGears2Minigame, 0)
TARVO_IMPLEMENT_CLASS(CGears3Minigame, 0)

namespace
{
// Start value for a nearest-pin search. A pin must also lie closer than the gear's radius, so this
// bound decides nothing for gears of a smaller radius than this.
constexpr float kPinGearsSearchStart = 100000.0f;
// Compared with distances between global positions while loading, not with scene coordinates as
// the drop tests are.
constexpr float kPinGearsSeatDistance = 5.0f;
// Share of the smaller radius by which two seated gears may overlap before a drop is refused.
constexpr float kPinGearsOverlapShare = 0.25f;
// Limits for the marker's size before it is used as a divisor, so a marker of zero width or height
// cannot cause a division by zero.
constexpr float kPinGearsMarkerMin = 0.1f;
constexpr float kPinGearsMarkerMax = 10000.0f;
constexpr const char* kPinGearsEffectFilter = "Effect (*.tarvoeffect)";

float PinGearsDistance(const vec2& a, const vec2& b)
{
    return std::hypot(a.x - b.x, a.y - b.y);
}

std::shared_ptr<IWidgetsInputManager> PinGearsInputManager()
{
    // Each link of the chain may be null; callers get a null manager then and have to test for it.
    IKelm* const kelm = CKelm::Kelm();
    const std::shared_ptr<IInput> input = kelm ? kelm->GetInput() : nullptr;
    return input ? input->GetWidgetsInputManager() : nullptr;
}

bool PinGearsTouch()
{
    IKelm* const kelm = CKelm::Kelm();
    const std::shared_ptr<IInput> input = kelm ? kelm->GetInput() : nullptr;
    // Without a kelm or an input object this answers false, so PlaceGear takes its non-touch
    // branch.
    return input && input->HasTouch();
}

bool PinGearsMasksMeet(const CPinGear& gear, const CPinGearPin& pin)
{
    // One shared bit is enough: gear mask 2 (binary 010) fits a pin allowing 6 (110) but not one
    // allowing 5 (101). A mask of 0 on either side fits nothing.
    return (gear.GetGearBitMask() & pin.GetAllowedGearsMask()) != 0;
}
} // namespace

// ---- Shared minigame

template <class Gear, class Minigame>
void CPinGearsMinigame::RegisterCommonFields(const std::shared_ptr<CClassTypeInfo>& type, bool described)
{
    using C = Minigame;
    // Variant 3 registers with descriptions and variant 2 without; the same flag also picks the
    // place of the highlight field below.
    const auto describe = [described](const std::shared_ptr<CClassField>& field, const char* text)
    {
        if (described)
            SetFieldDescription(field, text);
    };
    type->AddField(CreateClassVectorField("", "Finish Gears", &C::m_finishGears));
    const auto addHighlight = [&]
    {
        // A pointer to an inherited member has the base class in its type, so the cast makes the
        // field belong to the concrete minigame class C instead.
        describe(SetFieldFileFilter(type->AddField(CreateClassField(
                                        "", "Selected Gear Highlight",
                                        static_cast<reference_ptr<CParticleEffect2D> C::*>(&C::m_highlight))),
                                    kPinGearsEffectFilter),
                 "Particle effect displayed when gear is selected");
    };
    // Variant 3 lists the highlight before the marker, variant 2 after it.
    if (described)
        addHighlight();
    describe(
        type->AddField(CreateClassField("", "Selection", static_cast<reference_ptr<CWidget> C::*>(&C::m_selection))),
        "Additional widget displayed over selected gear");
    describe(type->AddField(CreateClassField("", "Scale Selection", static_cast<bool C::*>(&C::m_scaleSelection))),
             "If set to true 'selection' widget will be scalled to match size of gear");
    if (!described)
        addHighlight();
    // Uses the otherwise unneeded template parameter. It produces no run-time work but does
    // require Gear to be a complete type.
    static_cast<void>(sizeof(Gear));
}

std::shared_ptr<CPinGearsMinigame> CPinGearsMinigame::SelfMinigame()
{
    // Yields null when the shared object is not a pin-gears minigame.
    return std::dynamic_pointer_cast<CPinGearsMinigame>(GetSharedSelf());
}

template <class Gear>
std::vector<std::shared_ptr<CPinGear>> CPinGearsMinigame::ResolveAll(std::vector<reference_ptr<Gear>>& list)
{
    // Keeps the order of the list and drops entries that do not resolve, so the result can be
    // shorter than the list. Callers that must tell an empty list from a broken one compare with
    // GetFinishEntryCount.
    std::vector<std::shared_ptr<CPinGear>> out;
    for (reference_ptr<Gear>& entry : list)
        if (const std::shared_ptr<Gear> gear = entry.lock())
            out.push_back(gear);
    return out;
}

template <class Gear, class Pin, class Area> bool CPinGearsMinigame::LoadBoard()
{
    const std::shared_ptr<IHierarchy> hierarchy = GetHierarchy();
    // In the editor the board is left untouched: nothing is collected, moved or seated, and false
    // tells OnLoad to skip its remaining steps.
    if (hierarchy && hierarchy->IsEditorHierarchy())
        return false;
    // Emptied first so that loading a second time does not list the same objects twice.
    m_motors.clear();
    m_gears.clear();
    m_pins.clear();
    m_areas.clear();
    m_current = nullptr;
    std::vector<std::shared_ptr<CHierarchyObject>> subtree;
    CollectSubtree(subtree);
    for (const std::shared_ptr<CHierarchyObject>& object : subtree)
    {
        // The first matching cast wins, so an object lands in exactly one list, and objects of
        // other classes are ignored. The casts use the variant's own classes, which keeps the
        // other variant's pieces out.
        if (auto pin = std::dynamic_pointer_cast<Pin>(object))
            m_pins.push_back(pin);
        else if (auto area = std::dynamic_pointer_cast<Area>(object))
            m_areas.push_back(area);
        else if (auto gear = std::dynamic_pointer_cast<Gear>(object))
            m_gears.push_back(gear);
    }
    const std::shared_ptr<CPinGearsMinigame> self = SelfMinigame();
    for (const std::shared_ptr<CPinGear>& gear : m_gears)
    {
        // Hand state is undone before seating: a carried gear goes home first because the seat
        // test below measures from its position. IsCarried is asked before SetGrabbed(false)
        // changes the grab state.
        gear->StopSelectionFx();
        if (gear->IsCarried())
            gear->GoHomeAfterLoad();
        gear->SetGrabbed(false);
        // The motor list is built here and not refreshed during play, so a change to IsMotor after
        // loading does not add or remove a train head.
        if (gear->IsMotor())
            m_motors.push_back(gear);
        gear->SetOwner(self);
        // Seated, without the event, on every pin within 5 units in turn (the
        // last of them keeps it); a gear near no pin whose "attached Pin" is
        // set (one carried when the board was saved) goes back onto that pin.
        bool seated = false;
        for (const std::shared_ptr<CPinGearPin>& pin : m_pins)
            if (PinGearsDistance(pin->GetGlobalPosition(), gear->GetGlobalPosition()) < kPinGearsSeatDistance)
            {
                gear->AttachToPin(pin, false);
                seated = true;
            }
        // Runs after the distance test, so a pin the gear actually stands on takes precedence over
        // the stored one.
        if (!seated)
            if (const std::shared_ptr<CPinGearPin> pin = gear->GetAttachedPin())
                gear->AttachToPin(pin, false);
    }
    // Finish gears that all fail to resolve are broken content (the win test
    // counts none of them, so the board is solved in its first running
    // frame); an empty list is a board only the skip ends.
    if (!ResolveFinishGears().empty())
        return true;
    if (GetFinishEntryCount() > 0)
        TARVO_LOG_ERROR(0,
                        "Pin gears minigame %s: none of its %zu \"Finish Gears\" is a gear of the scene; it is "
                        "solved in its first running frame.",
                        GetFullName().c_str(), GetFinishEntryCount());
    else
        TARVO_LOG_WARNING(0, "Pin gears minigame %s has no \"Finish Gears\"; only a skip can end it.",
                          GetFullName().c_str());
    return true;
}

void CPinGearsMinigame::StopTrain(int32_t id)
{
    // Takes the whole train out of the running when its motor could not drive it, so its gears do
    // not count as running in the finish test of the same frame.
    for (const std::shared_ptr<CPinGear>& gear : m_gears)
        if (gear->GetTrainId() == id)
            gear->ClearTrainState();
}

void CPinGearsMinigame::ShowSelection(const std::shared_ptr<CPinGear>& gear)
{
    const std::shared_ptr<CWidget> marker = m_selection.lock();
    if (!gear || !marker)
        return;
    // Without scaling, the marker keeps whatever size it has and is just moved and shown.
    marker->SetGlobalPosition(gear->GetGlobalPosition());
    marker->SetVisible(true);
    if (!m_scaleSelection)
        return;
    const float w = std::clamp(marker->GetWidth(), kPinGearsMarkerMin, kPinGearsMarkerMax);
    const float h = std::clamp(marker->GetHeight(), kPinGearsMarkerMin, kPinGearsMarkerMax);
    // The factor is gear size over marker size per axis: a gear 120 wide with a marker 60 wide
    // gives 2. The two axes are computed separately, so a marker of other proportions is
    // stretched.
    marker->SetScale(vec2(gear->GetWidth() / w, gear->GetHeight() / h));
}

void CPinGearsMinigame::HideSelection()
{
    if (const std::shared_ptr<CWidget> marker = m_selection.lock())
        marker->SetVisible(false);
}

void CPinGearsMinigame::UpdateMeshing()
{
    // Without a scene the old neighbour lists stay as they are, since clearing happens inside the
    // loop.
    const std::shared_ptr<CBaseScene2D> scene = GetParentScene();
    if (!scene)
        return;
    for (const std::shared_ptr<CPinGear>& a : m_gears)
    {
        // Cleared before the checks, so a gear that has just left its pin also loses its old
        // links.
        a->ClearNeighbours();
        // A held gear keeps a list of its own but is in nobody else's.
        if (!a->GetAttachedPin() || !(a->GetRadius() > 0.0f))
            continue;
        // Positions are taken to scene coordinates because the radii they are compared with are in
        // that space.
        const vec2 at = scene->ScreenToScene(a->GetGlobalPosition());
        for (const std::shared_ptr<CPinGear>& b : m_gears)
        {
            // The held gear is filtered as b but not as a, which makes the links one-way while a
            // gear is in hand. The negated comparison rejects a radius of zero and also one that
            // is not a number.
            if (b == a || b->IsGrabbed() || !b->GetAttachedPin() || !(b->GetRadius() > 0.0f))
                continue;
            // Radii 30 and 20 link at a distance of 49 but not at 50, as the comparison is strict.
            if (PinGearsDistance(at, scene->ScreenToScene(b->GetGlobalPosition())) < a->GetRadius() + b->GetRadius())
                a->AddNeighbour(b);
        }
    }
}

bool CPinGearsMinigame::AreFinishGearsRunning()
{
    // Entries that do not resolve are not counted.
    if (GetFinishEntryCount() == 0 || !IsActive())
        return false;
    const std::vector<std::shared_ptr<CPinGear>> finish = ResolveFinishGears();
    return std::all_of(finish.begin(), finish.end(),
                       [](const std::shared_ptr<CPinGear>& gear) { return gear->IsInTrain(); });
}

std::shared_ptr<CHierarchyObject2D> CPinGearsMinigame::FindArea(const CPinGear& gear, const vec2& position, bool forced,
                                                                vec2& placed) const
{
    const std::shared_ptr<CBaseScene2D> scene = GetParentScene();
    if (!scene)
        return nullptr;
    const vec2 point = scene->ScreenToScene(position);
    const float r = gear.GetRadius();
    std::shared_ptr<CHierarchyObject2D> best;
    float bestDistance = 0.0f;
    vec2 bestSize;
    for (const std::weak_ptr<CHierarchyObject2D>& link : m_areas)
    {
        const std::shared_ptr<CHierarchyObject2D> area = link.lock();
        if (!area)
            continue;
        const vec2 d = area->GetGlobalPosition() - point;
        const vec2 s = scene->SceneToScreenScale(vec2(area->GetWidth(), area->GetHeight()));
        // With forced set no area is ruled out by distance, so the nearest one is taken however
        // far away it is; otherwise the gear's bounding box has to overlap the area's box.
        if (!forced && !(std::fabs(d.x) < r + s.x * 0.5f && std::fabs(d.y) < r + s.y * 0.5f))
            continue;
        const float distance = std::hypot(d.x, d.y);
        // The strict comparison keeps the earlier area of two at equal distance.
        if (!best || distance < bestDistance)
            best = area, bestDistance = distance, bestSize = s;
    }
    if (!best)
        return nullptr;
    // The point clamped so that the circle stays inside, the upper bound
    // first: a gear wider than the area ends at its lower bound.
    const vec2 c = best->GetGlobalPosition();
    // For centre 100, size 80 and radius 10 the allowed range is 70 to 130, so 150 becomes 130 and
    // 20 becomes 70. With radius 50 the bounds cross at 90 and 110, and the outer max returns 110.
    const auto clampAxis = [r](float value, float centre, float size)
    { return std::max(std::min(value, centre + size * 0.5f - r), centre - size * 0.5f + r); };
    // Written just on success; when null is returned the caller's value is unchanged.
    placed = vec2(clampAxis(position.x, c.x, bestSize.x), clampAxis(position.y, c.y, bestSize.y));
    return best;
}

void CPinGearsMinigame::NoteAttachFailed(const std::shared_ptr<CPinGear>& gear)
{
    if (gear)
        gear->FireActionsOfProperty(CPinGear::kOnAttachFailed);
}

void CPinGearsMinigame::Update(float timeStep)
{
    // The base update runs even for a zero-length frame; the trains, and with them the win test,
    // do not.
    CBaseMinigame::Update(timeStep);
    if (timeStep == 0.0f)
        return;
    // Train ids are handed out afresh every frame from 1, which works because the train state is
    // wiped at the end of the pass.
    int32_t next = 1;
    for (const std::shared_ptr<CPinGear>& motor : m_motors)
    {
        // A motor unlocked since loading still heads its train: its gears
        // count as driven though its drive turns nothing.
        if (motor->IsInTrain())
            continue;
        // A motor already reached by an earlier motor's train is skipped above and uses up no id:
        // if the first of three motors also drives the second, the third gets id 2.
        const int32_t id = next++;
        motor->SetTrainId(id);
        if (!motor->DriveTrain(timeStep))
            StopTrain(id);
    }
    // Has to be read before ClearTrainState below, since the answer rests on the train marks of
    // this frame.
    const bool solved = AreFinishGearsRunning();
    // Turns are applied in a pass of their own, after every motor has had its go, so no train is
    // driven against gears that have already moved in this frame.
    for (const std::shared_ptr<CPinGear>& gear : m_gears)
        gear->ApplyPendingRotation();
    for (const std::shared_ptr<CPinGear>& gear : m_gears)
        gear->ClearTrainState();
    // Comes last, so the winning frame's rotation is still applied before the gears are locked.
    if (solved)
        FinishGame();
}

void CPinGearsMinigame::Destroy()
{
    // The lists hold shared pointers to gears and pins; emptying them releases the board's hold on
    // those objects.
    CBaseMinigame::Destroy();
    m_gears.clear();
    m_motors.clear();
    m_pins.clear();
    m_areas.clear();
    m_current = nullptr;
}

void CPinGearsMinigame::FinishGame()
{
    // Gears are locked before the base class finishes the game, so whatever the base call sets off
    // finds them locked.
    for (const std::shared_ptr<CPinGear>& gear : m_gears)
        gear->LockGear();
    CBaseMinigame::FinishGame();
}

void CPinGearsMinigame::StartGame()
{
    CBaseMinigame::StartGame();
    const std::shared_ptr<CParticleEffect2D> effect = m_highlight.lock();
    const std::shared_ptr<IHierarchy> hierarchy = GetHierarchy();
    // A board without a highlight effect starts normally, its gears merely get no copy.
    if (!effect || !hierarchy)
        return;
    for (const std::shared_ptr<CPinGear>& gear : m_gears)
    {
        bool present = false;
        // Looks for a copy by name, so starting again, or starting with gears that already have
        // one, does not add a second effect.
        for (int i = 0; i < gear->GetChildCount() && !present; ++i)
            if (const std::shared_ptr<IHierarchyObject> child = gear->GetChild(i))
                present = child->GetName() == CPinGear::kSelectedFxName;
        if (present)
            continue;
        if (const auto copy = std::dynamic_pointer_cast<CParticleEffect2D>(hierarchy->CloneObject(effect, gear)))
        {
            copy->SetPosition(vec2());
            // The name is what the search above looks for; without it the next start would clone
            // the effect again.
            copy->Rename(CPinGear::kSelectedFxName);
            copy->Stop();
            gear->ForgetAppliedDrawPriority();
        }
    }
}

void CPinGearsMinigame::AutoSolve()
{
    bool carried = false;
    for (const std::shared_ptr<CPinGear>& gear : m_gears)
    {
        // Remembered before SetGrabbed(false) wipes the grab state, because the pending press may
        // be cancelled only after the loop.
        carried = carried || gear->IsGrabbed();
        gear->SetGrabbed(false);
        gear->StopSelectionFx();
    }
    m_current = nullptr;
    HideSelection();
    // The press is cancelled just when a gear was in hand, so a skip started by some other press
    // leaves that press alone.
    if (carried)
        if (const std::shared_ptr<IWidgetsInputManager> manager = PinGearsInputManager())
            manager->CancelPress();
    // Every gear is released before the first one is moved, and meshing is rebuilt once after the
    // last. FinishGame is then called directly, without the running test, so a skip ends boards
    // that have no finish gears too.
    for (const std::shared_ptr<CPinGear>& gear : m_gears)
        gear->AttachToSkipPin();
    UpdateMeshing();
    FinishGame();
}

// ---- CGears2Minigame

bool CGears2Minigame::RegisterFields(const std::shared_ptr<CClassTypeInfo>& type)
{
    type->AddField(CreateClassField("", "Use Pins", &CGears2Minigame::m_usePins));
    RegisterCommonFields<CGear2Object, CGears2Minigame>(type, false);
    // Kept with a save: the gear a dialog (the in-game menu) took out of the
    // player's hand, taken up again once the game goes on.
    ApplyFieldFlags(type->AddField(CreateClassField("", "Take Up Again", &CGears2Minigame::m_takeUpAgain)),
                    kFieldReadOnly);
    return true;
}

CGears2Minigame::CGears2Minigame() = default;
CGears2Minigame::~CGears2Minigame() = default;

std::vector<std::shared_ptr<CPinGear>> CGears2Minigame::ResolveFinishGears() const
{
    return ResolveAll(m_finishGears);
}

void CGears2Minigame::OnLoad()
{
    CBaseMinigame::OnLoad();
    if (!LoadBoard<CGear2Object, CGear2Pin, CGear2PutDownArea>())
        return;
    // Has to follow LoadBoard, because a gear without a pin gets no neighbours.
    UpdateMeshing();
}

bool CGears2Minigame::OpenHudMenuAt(const std::shared_ptr<IHierarchyObject>& target)
{
    const std::shared_ptr<CHUD> hud = GetHud();
    const std::shared_ptr<CWidget> menu = hud ? hud->GetMenuButton() : nullptr;
    // Anything but the HUD's menu button is declined with false, and no action is fired for it.
    if (!menu || !target || target != std::static_pointer_cast<IHierarchyObject>(menu))
        return false;
    // Both routes of a click are fired, the actions attached to the property and the trigger,
    // since this stands in for a real click on the button.
    menu->FireActionsOfProperty("OnClick");
    menu->FireTrigger("OnClick", menu->GetGlobalPosition());
    return true;
}

void CGears2Minigame::TakeUpAgainLater(const std::shared_ptr<CGear2Object>& gear)
{
    // Stores the GUID rather than a pointer; passing null withdraws an earlier request.
    if (gear)
        m_takeUpAgain.SetGuid(gear->GetGUID());
    else
        m_takeUpAgain.Reset();
}

void CGears2Minigame::Update(float timeStep)
{
    CPinGearsMinigame::Update(timeStep);
    // Not in the zero-length frames of a fast forward, and only while the
    // board takes the player's hand.
    if (m_takeUpAgain.IsNull() || timeStep <= 0.0f || !IsGameGoingOn() || !IsActive() || IsFinished())
        return;
    const std::shared_ptr<CGear2Object> gear = m_takeUpAgain.lock();
    // The request is used up before the checks below, so a gear that is gone, locked or already
    // held is not tried again in later frames.
    m_takeUpAgain.Reset();
    if (!gear || gear->IsGrabbed() || gear->IsGearLocked())
        return;
    // One gear in hand at a time: if the player has picked up another one meanwhile, the request
    // lapses.
    for (const std::shared_ptr<CPinGear>& other : m_gears)
        if (other->IsGrabbed())
            return;
    if (const std::shared_ptr<IWidgetsInputManager> manager = PinGearsInputManager())
        manager->GrabWidget(gear);
}

void CGears2Minigame::FinishGame()
{
    // Drops a waiting request, so a finished board does not keep a gear to hand back.
    m_takeUpAgain.Reset();
    CPinGearsMinigame::FinishGame();
}

// Tries to seat the gear on the nearest fitting pin and reports whether it did. A null grab means
// no player's drop is behind the call: an occupant is then not pushed off but fails the overlap
// test, so the pin counts as taken.
bool CGears2Minigame::PlaceGear(const std::shared_ptr<CGear2Object>& gear, const vec2& position,
                                         SGrabGestureEventInfo* grab)
{
    const std::shared_ptr<CBaseScene2D> scene = GetParentScene();
    if (!gear || !scene)
        return false;
    const vec2 point = scene->ScreenToScene(position);
    std::shared_ptr<CPinGearPin> chosen;
    if (m_usePins)
    {
        float nearest = kPinGearsSearchStart;
        for (const std::shared_ptr<CPinGearPin>& pin : m_pins)
        {
            if (!pin->IsEnabled() || !PinGearsMasksMeet(*gear, *pin))
                continue;
            const float d = PinGearsDistance(scene->ScreenToScene(pin->GetGlobalPosition()), point);
            // With radius 40 and pins at distances 35 and 20 the second is chosen; a pin at
            // exactly 40 is out of reach.
            if (d < gear->GetRadius() && d < nearest)
                nearest = d, chosen = pin;
        }
    }
    // Also reached when pins are switched off, as the search is skipped then and each drop is
    // refused.
    if (!chosen)
    {
        NoteAttachFailed(gear);
        return false;
    }
    // The gear is moved before the room checks, so after a refusal below it stands at the pin's
    // position without being attached to it by this call.
    gear->SetGlobalPosition(chosen->GetGlobalPosition());
    const vec2 at = scene->ScreenToScene(chosen->GetGlobalPosition());
    std::shared_ptr<CGear2Object> displaced;
    for (const std::shared_ptr<CPinGear>& other : m_gears)
    {
        if (other == gear || !other->GetAttachedPin())
            continue;
        // The occupant of the chosen pin is left out of the overlap test because it is about to
        // leave.
        if (other->GetAttachedPin() == chosen && grab)
        {
            displaced = std::dynamic_pointer_cast<CGear2Object>(other);
            continue;
        }
        const float overlap = gear->GetRadius() + other->GetRadius() -
                              PinGearsDistance(at, scene->ScreenToScene(other->GetGlobalPosition()));
        // For radii 40 and 20 the limit is 5: centres 55 apart overlap by exactly 5 and pass,
        // centres 50 apart overlap by 10 and are refused.
        if (overlap > kPinGearsOverlapShare * std::min(gear->GetRadius(), other->GetRadius()))
        {
            NoteAttachFailed(gear);
            return false;
        }
    }
    // No other pin may lie under the gear.
    for (const std::shared_ptr<CPinGearPin>& pin : m_pins)
        if (pin != chosen && PinGearsDistance(at, scene->ScreenToScene(pin->GetGlobalPosition())) < gear->GetRadius())
        {
            NoteAttachFailed(gear);
            return false;
        }
    if (displaced)
    {
        // Must precede AttachToPin below: the dropped gear's attached pin is read here as the
        // place it came from and would be the chosen pin afterwards.
        displaced->TakeOverHome(gear->GetGrabStartPosition(), gear->GetAttachedPin());
        if (PinGearsTouch())
        {
            // The raw start position serves as it is when the displaced gear has no 2D parent;
            // otherwise it is converted from that parent's space to global.
            vec2 home = gear->GetGrabStartPosition();
            if (const std::shared_ptr<CHierarchyObject2D> parent = displaced->GetParent2D())
                parent->LocalToGlobal(home, gear->GetGrabStartPosition(), false);
            // The null grab keeps this from going deeper, since the nested call cannot displace a
            // third gear. If the old place refuses the gear, the nearest area takes it.
            if (!PlaceGear(displaced, home, nullptr))
                PutDownGear(displaced, home, true);
        }
        else if (const std::shared_ptr<IWidgetsInputManager> manager = PinGearsInputManager())
            manager->GrabWidget(displaced);
    }
    // Seated with the event, unlike at load. The meshing rebuild after it is needed even if a
    // nested placement has already done one, because this gear was not yet on its new pin then.
    gear->AttachToPin(chosen, true);
    UpdateMeshing();
    return true;
}

bool CGears2Minigame::PutDownGear(const std::shared_ptr<CPinGear>& gear, const vec2& position, bool forced)
{
    if (!gear || !GetParentScene())
        return false;
    vec2 placed;
    const std::shared_ptr<CHierarchyObject2D> area = FindArea(*gear, position, forced, placed);
    if (!area)
    {
        NoteAttachFailed(gear);
        return false;
    }
    // FindArea has already pulled the position inside the area, so the gear may land away from
    // where it was let go.
    gear->PlaceInArea(area, placed);
    UpdateMeshing();
    return true;
}

// ---- CGears3Minigame

bool CGears3Minigame::RegisterFields(const std::shared_ptr<CClassTypeInfo>& type)
{
    RegisterCommonFields<CGears3Object, CGears3Minigame>(type, true);
    return true;
}

CGears3Minigame::CGears3Minigame() = default;
CGears3Minigame::~CGears3Minigame() = default;

std::vector<std::shared_ptr<CPinGear>> CGears3Minigame::ResolveFinishGears() const
{
    return ResolveAll(m_finishGears);
}

void CGears3Minigame::OnLoad()
{
    CBaseMinigame::OnLoad();
    if (!LoadBoard<CGears3Object, CGears3Pin, CGears3PutDownArea>())
        return;
    // The board itself takes the input because a held gear is put down through its Click; the pins
    // are made deaf to input for the same reason.
    SetNoInput(false);
    for (const std::shared_ptr<CPinGearPin>& pin : m_pins)
        pin->SetNoInput(true);
    HideSelection();
    UpdateMeshing();
}

void CGears3Minigame::FinishGame()
{
    for (const std::shared_ptr<CPinGear>& gear : m_gears)
    {
        // The base method locks the gears as well; what this variant adds is that they stop taking
        // input.
        gear->LockGear();
        gear->SetNoInput(true);
    }
    CPinGearsMinigame::FinishGame();
}

void CGears3Minigame::Click(int kind, const vec2& position)
{
    CBaseMinigame::Click(kind, position);
    const auto current = std::dynamic_pointer_cast<CGears3Object>(m_current);
    // Other kinds of click, and clicks with an empty hand, end here after the base class has seen
    // them.
    if (kind != ClickTouch || !current)
        return;
    current->SetDrawPriorityRecursive(7);
    current->StopSelectionFx();
    HideSelection();
    // The hand is emptied before PutDown is called, so a gear that comes into the hand as a result
    // of the drop is not cleared away afterwards.
    m_current = nullptr;
    current->SetGrabbed(false);
    vec2 home;
    // The start position is converted from the minigame's own space, so PutDown receives both
    // points as global positions.
    LocalToGlobal(home, current->GetGrabStartPosition(), false);
    current->PutDown(position, home);
}

bool CGears3Minigame::PlaceGear(const std::shared_ptr<CGears3Object>& gear, const vec2& position,
                                         bool handOver)
{
    const std::shared_ptr<CBaseScene2D> scene = GetParentScene();
    if (!gear || !scene)
        return false;
    // The permission is taken and cleared on entry, so a nested PlaceGear finds it off and sends
    // any gear it pushes off to an area instead of starting a chain. The destructor puts the old
    // value back on every return path.
    const bool guard = m_allowDisplacedToHome;
    m_allowDisplacedToHome = false;
    struct SRestore
    {
        bool& flag;
        bool value;
        ~SRestore() { flag = value; }
    } restore{m_allowDisplacedToHome, guard};

    // (1) A gear let go over an area goes into it.
    const vec2 before = gear->GetGlobalPosition();
    // The gear is moved to the drop point just for the overlap test, which works on its current
    // position, and goes back afterwards if no area is hit.
    gear->SetGlobalPosition(position);
    for (const std::weak_ptr<CHierarchyObject2D>& link : m_areas)
        if (const std::shared_ptr<CHierarchyObject2D> area = link.lock())
            if (area->OverlapsObject(gear, false))
                return PutDownGear(gear, position, true);
    gear->SetGlobalPosition(before);

    // (2) The nearest pin that takes it.
    const vec2 point = scene->ScreenToScene(position);
    std::shared_ptr<CPinGearPin> chosen;
    float nearest = kPinGearsSearchStart;
    for (const std::shared_ptr<CPinGearPin>& pin : m_pins)
    {
        if (!pin->IsEnabled() || !PinGearsMasksMeet(*gear, *pin))
            continue;
        // A pin holding a locked gear is passed over, so the search can settle on a free pin
        // farther away that is still within the radius.
        const std::shared_ptr<CGears3Object> held = pin->GetAttachedGear();
        if (held && held->IsGearLocked())
            continue;
        const float d = PinGearsDistance(scene->ScreenToScene(pin->GetGlobalPosition()), point);
        if (d < gear->GetRadius() && d < nearest)
            nearest = d, chosen = pin;
    }
    if (!chosen)
    {
        NoteAttachFailed(gear);
        return false;
    }

    // (3) On the pin; room on the board.
    gear->SetGlobalPosition(chosen->GetGlobalPosition());
    const vec2 at = scene->ScreenToScene(chosen->GetGlobalPosition());
    // Pins inside a put-down area skip the room checks, so gears parked there may overlap their
    // neighbours.
    if (!chosen->IsInPutDownArea())
    {
        const std::shared_ptr<CGears3Object> held = chosen->GetAttachedGear();
        for (const std::shared_ptr<CPinGear>& other : m_gears)
        {
            // The gear now on the chosen pin is ignored because it will be pushed off in step 4.
            if (other == gear || other == held)
                continue;
            const std::shared_ptr<CPinGearPin> pin = other->GetAttachedPin();
            if (!pin || !pin->IsEnabled())
                continue;
            const float overlap = gear->GetRadius() + other->GetRadius() -
                                  PinGearsDistance(at, scene->ScreenToScene(other->GetGlobalPosition()));
            if (overlap > kPinGearsOverlapShare * std::min(gear->GetRadius(), other->GetRadius()))
            {
                NoteAttachFailed(gear);
                return false;
            }
        }
        for (const std::shared_ptr<CPinGearPin>& pin : m_pins)
            if (pin != chosen &&
                PinGearsDistance(at, scene->ScreenToScene(pin->GetGlobalPosition())) < gear->GetRadius())
            {
                NoteAttachFailed(gear);
                return false;
            }
    }

    // (4) Seated; a gear that sat there is pushed off.
    std::shared_ptr<CGears3Object> displaced = chosen->GetAttachedGear();
    // A gear dropped back on its own pin is its own occupant and must not be pushed off. The
    // occupant is read before AttachToPin, while the pin still reports it.
    if (displaced == gear)
        displaced = nullptr;
    gear->AttachToPin(chosen, true);

    // (5) The pushed-off gear: to the player, to the dropped gear's home, or into an area.
    if (displaced)
    {
        // Without handOver there is no manager, so the nested call skips the player's hand and
        // goes straight to the fallbacks.
        const std::shared_ptr<IWidgetsInputManager> manager = handOver ? PinGearsInputManager() : nullptr;
        if (!manager || !manager->GrabWidget(displaced))
        {
            vec2 home;
            LocalToGlobal(home, gear->GetGrabStartPosition(), false);
            // Home is tried only if the flag was set on entry. The last resort is forced, so
            // distance does not rule out an area.
            if (!(guard && PlaceGear(displaced, home, false)))
                PutDownGear(displaced, displaced->GetGlobalPosition(), true);
        }
    }
    UpdateMeshing();
    return true;
}

// Prefers a free pin inside one of the areas and falls back to a loose spot in the nearest area
// when there is none.
bool CGears3Minigame::PutDownGear(const std::shared_ptr<CGears3Object>& gear, const vec2& position, bool forced)
{
    const std::shared_ptr<CBaseScene2D> scene = GetParentScene();
    if (!gear || !scene)
        return false;
    const vec2 point = scene->ScreenToScene(position);
    const float r = gear->GetRadius();
    std::shared_ptr<CGears3Pin> parking;
    float nearest = 0.0f;
    for (const std::weak_ptr<CHierarchyObject2D>& link : m_areas)
    {
        const std::shared_ptr<CHierarchyObject2D> area = link.lock();
        if (!area)
            continue;
        std::vector<std::shared_ptr<CGears3Pin>> pins;
        CollectOfClass<CGears3Pin>(*area, pins);
        for (const std::shared_ptr<CGears3Pin>& pin : pins)
        {
            // Occupied pins are skipped, so putting a gear down here does not push another one
            // off.
            if (pin->GetAttachedGear())
                continue;
            const vec2 d = pin->GetGlobalPosition() - point;
            const vec2 s = scene->SceneToScreenScale(vec2(pin->GetWidth(), pin->GetHeight()));
            if (!forced && !(std::fabs(d.x) < r + s.x * 0.5f && std::fabs(d.y) < r + s.y * 0.5f))
                continue;
            const float distance = std::hypot(d.x, d.y);
            // The search runs across the pins of every area together, so the nearest pin wins
            // regardless of which area it belongs to.
            if (!parking || distance < nearest)
                parking = pin, nearest = distance;
        }
    }
    if (parking)
    {
        gear->AttachToPin(parking, true);
        UpdateMeshing();
        return true;
    }
    vec2 placed;
    const std::shared_ptr<CHierarchyObject2D> area = FindArea(*gear, position, forced, placed);
    if (!area)
    {
        NoteAttachFailed(gear);
        return false;
    }
    gear->PlaceInArea(area, placed);
    UpdateMeshing();
    return true;
}

void RegisterPinGearsClasses()
{
    // The returned type infos are discarded; the calls are made for their effect. The list covers
    // the pins, gears, areas and lock actions of both variants as well as the minigames.
    CGear2Pin::GetStaticTypeInfo();
    CGear2Object::GetStaticTypeInfo();
    CGears2Minigame::GetStaticTypeInfo();
    CGears2MGChangeGearLockedAction::GetStaticTypeInfo();
    CGear2PutDownArea::GetStaticTypeInfo();
    CGears3Minigame::GetStaticTypeInfo();
    CGears3Object::GetStaticTypeInfo();
    CGears3Pin::GetStaticTypeInfo();
    CGears3PutDownArea::GetStaticTypeInfo();
    CGears3MGChangeGearLockedAction::GetStaticTypeInfo();
}
} // namespace Tarvo
