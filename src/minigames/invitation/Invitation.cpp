#include "minigames/invitation/Invitation.h"

#include "game/items/Inventory.h"
#include "game/items/ItemCalls.h"
#include "io/IHierarchy.h"
#include "minigames/core/Tasks.h"
#include "reflection/ClassField.h"
#include "reflection/ClassFieldImpl.h"
#include "reflection/ClassRegistration.h"
#include "values/MathTypes.h"
#include "widgets/WidgetSupport.h"

#include <algorithm>
#include <cmath>

namespace Tarvo
{
TARVO_IMPLEMENT_CLASS(CInvitationMinigame, 0)
TARVO_IMPLEMENT_CLASS(CInvitationGear, 0)
TARVO_IMPLEMENT_CLASS(CInvitationPin, 0)

namespace
{
constexpr float kInvitationFullTurn = 6.2831855f;

// The pins among the children of a group, in child order.
std::vector<std::shared_ptr<CInvitationPin>> InvitationPinsOf(reference_ptr<CHierarchyObject>& group)
{
    std::vector<std::shared_ptr<CInvitationPin>> pins;
    if (const std::shared_ptr<CHierarchyObject> node = group.lock())
        for (const std::shared_ptr<CHierarchyObject>& child : node->GetChildren())
            if (auto pin = std::dynamic_pointer_cast<CInvitationPin>(child))
                pins.push_back(std::move(pin));
    return pins;
}

// The first scene child of a slot when it is an item. The box's own display
// panel and the event groups of its actions (plain objects) are passed over.
std::shared_ptr<CItem> InvitationChildGear(const CHierarchyObject& slot)
{
    for (const std::shared_ptr<CHierarchyObject>& child : slot.GetChildren())
    {
        if (!std::dynamic_pointer_cast<CHierarchyObject2D>(child) || child->GetName() == CItemBox::kDisplayPanelName)
            continue;
        return std::dynamic_pointer_cast<CItem>(child);
    }
    return nullptr;
}

// The item already sits in the box that is its owner.
bool InvitationGearIsInItsBox(const std::shared_ptr<CItem>& gear)
{
    const auto box = std::dynamic_pointer_cast<CItemBox>(gear->GetOwnerSlot());
    return box && box->GetItem() == gear;
}
} // namespace

// ---- The gear

bool CInvitationGear::RegisterFields(const std::shared_ptr<CClassTypeInfo>& /*type*/)
{
    return true;
}

CInvitationGear::CInvitationGear() = default;
CInvitationGear::~CInvitationGear() = default;

void CInvitationGear::OnReturnedToMap()
{
    if (GetObjectState() != -1)
        FireActionsOfProperty("OnReturnedToMap");
    if (const std::shared_ptr<CHierarchyObject2D> box = GetHolder())
        CallItemFunction(*box, "ItemFlightEnd", std::static_pointer_cast<CItem>(GetSelf()));
}

// ---- The pin

bool CInvitationPin::RegisterFields(const std::shared_ptr<CClassTypeInfo>& type)
{
    SetFieldDescription(type->AddField(CreateClassField("", "Valid gear", &CInvitationPin::m_validGear)),
                        "Gear required to solve the puzzle");
    SetFieldDescription(
        type->AddField(CreateClassField("", "Rotation direction", &CInvitationPin::m_rotationDirection)),
        "Should it rotate clockwise");
    return true;
}

CInvitationPin::CInvitationPin() = default;
CInvitationPin::~CInvitationPin() = default;

std::shared_ptr<CItem> CInvitationPin::GetValidGear() const
{
    if (m_validGear.IsNull())
        return nullptr;
    return const_cast<reference_ptr<CItem>&>(m_validGear).lock();
}

bool CInvitationPin::HasValidGear() const
{
    return GetItem() == GetValidGear();
}

void CInvitationPin::InsertChildGear()
{
    const std::shared_ptr<CItem> gear = InvitationChildGear(*this);
    // A gear that sits in a box already (a launch after a stop) stays there.
    if (gear && !InvitationGearIsInItsBox(gear))
        InsertItem(gear);
}

void CInvitationPin::OnLoad()
{
    CItemBox::OnLoad();
    m_ownHitmapFile = GetHitmapFile();
}

void CInvitationPin::RestoreOwnHitmap()
{
    SetHitmapFile(m_ownHitmapFile);
    LoadHitmap();
}

bool CInvitationPin::InsertItem(const std::shared_ptr<CItem>& item)
{
    if (!CItemBox::InsertItem(item))
        return false;
    SetHitmapFile(item->GetHitmapFile());
    LoadHitmap();
    // Tested once the gear is seated, not in the acceptance check: there a
    // wrong gear on the last pin, or a mere question whether a pin would take
    // a gear, solved the board.
    if (const std::shared_ptr<CInvitationMinigame> minigame = GetMinigame())
        minigame->CheckSolved();
    return true;
}

void CInvitationPin::GrabStart(SGrabGestureEventInfo* info)
{
    if (const std::shared_ptr<CItem> gear = GetItem())
        if (const auto owner = std::dynamic_pointer_cast<CInvitationPin>(gear->GetOwnerSlot()))
        {
            owner->SetHitmapFile(m_ownHitmapFile);
            owner->LoadHitmap();
        }
    CItemBox::GrabStart(info);
}

void CInvitationPin::UseObject(bool fromScript)
{
    const bool held = GetItem() != nullptr;
    CItemBox::UseObject(fromScript);
    // A click takes the gear off as a grab does.
    if (held && !GetItem())
        RestoreOwnHitmap();
}

bool CInvitationPin::CanInsertItem(const std::shared_ptr<CItem>& item)
{
    if (!CItemBox::CanInsertItem(item))
        return false;
    const std::shared_ptr<CInvitationMinigame> minigame = GetMinigame();
    if (!minigame)
        return true;
    const auto self = std::static_pointer_cast<CInvitationPin>(GetSelf());
    return minigame->CanPlaceGear(self, item);
}

bool CInvitationPin::AcceptsPickedItem()
{
    const std::shared_ptr<CInventory> inventory = CInventory::GetInstance();
    const std::shared_ptr<CItem> held = inventory ? inventory->GetPickedItem() : nullptr;
    return held && held == GetValidGear() && GetItem() != held && CanInsertItem(held);
}

void CInvitationPin::StartRotation(float duration, float turns)
{
    if (const std::shared_ptr<CItem> valid = GetValidGear(); valid && GetItem() != valid)
        InsertItemToBox(valid);
    SetNoInput(true);
    InitRotation(duration, turns);
}

void CInvitationPin::InitRotation(float duration, float turns)
{
    m_rotationElapsed = 0.0f;
    m_rotationDuration = duration;
    m_startAngle = GetRotation();
    const float sweep = kInvitationFullTurn * turns;
    m_endAngle = m_rotationDirection ? m_startAngle + sweep : m_startAngle - sweep;
    m_rotating = duration > 0.0f;
    if (!m_rotating)
        ApplyRotation(1.0f);
}

void CInvitationPin::ApplyRotation(float progress)
{
    const std::shared_ptr<CInvitationMinigame> minigame = GetMinigame();
    const std::shared_ptr<CItem> gear = GetItem();
    if (!minigame || !gear)
        return;
    const float k = minigame->GetGearSizeRatio(gear->GetWidth()) * (m_endAngle - m_startAngle);
    float eased = 1.0f;
    if (progress < 1.0f)
    {
        const float duration = m_rotationDuration;
        eased = CatmullRomFloat(-0.02f, 0.0f, duration, duration + 0.02f, progress) / duration;
    }
    SetRotation(eased * k + m_startAngle);
}

void CInvitationPin::FinishRotation()
{
    if (!m_rotating)
        return;
    m_rotating = false;
    ApplyRotation(1.0f);
}

void CInvitationPin::Update(float timeStep)
{
    CItemBox::Update(timeStep);
    // A frame as long as the whole turn moves nothing.
    if (!m_rotating || !(timeStep < m_rotationDuration))
        return;
    m_rotationElapsed += timeStep;
    if (m_rotationElapsed < m_rotationDuration)
    {
        ApplyRotation(m_rotationElapsed / m_rotationDuration);
        return;
    }
    // The turning ends on its end angle, not on the last frame's angle before
    // it: the gear turns its whole share whatever the frame times, and a
    // finish that a save cuts short lands where the whole turn does.
    m_rotating = false;
    ApplyRotation(1.0f);
}

// ---- The minigame

bool CInvitationMinigame::RegisterFields(const std::shared_ptr<CClassTypeInfo>& type)
{
    using C = CInvitationMinigame;
    SetFieldDescription(type->AddField(CreateClassField("", "Left pin Group", &C::m_leftPinGroup)),
                        "A group containing all of pins on left side");
    SetFieldDescription(type->AddField(CreateClassField("", "Right pin Group", &C::m_rightPinGroup)),
                        "A group containing all of pins on right side");
    SetFieldDescription(type->AddField(CreateClassField("", "Left container", &C::m_leftContainer)),
                        "A left group containing slots to fill with their child items");
    SetFieldDescription(type->AddField(CreateClassField("", "Right container", &C::m_rightContainer)),
                        "A right group containing slots to fill with their child items");
    SetFieldDescription(type->AddField(CreateClassField("", "Tolerance", &C::m_tolerance)),
                        "Distance tolerance, so gears could overlap");
    SetFieldDescription(type->AddField(CreateClassField("", "Rotation time", &C::m_rotationTime)),
                        "Time for gears to rotate after solved");
    SetFieldDescription(type->AddField(CreateClassField("", "Rotation length", &C::m_rotationLength)),
                        "How many times should gears rotate");
    SetFieldDescription(type->AddField(CreateClassField("", "Skip flight time", &C::m_skipFlightTime)),
                        "How long should it take for a gear to fly to correct place after skipping minigame");
    ApplyFieldFlags(type->AddField(CreateClassField("", "Skip flying", &C::m_skipFlying)), kFieldReadOnly);
    ApplyFieldFlags(type->AddField(CreateClassVectorField("", "Skip return gears", &C::m_skipReturnGears)),
                    kFieldReadOnly);
    ApplyFieldFlags(type->AddField(CreateClassVectorField("", "Skip return slots", &C::m_skipReturnSlots)),
                    kFieldReadOnly);
    return true;
}

CInvitationMinigame::CInvitationMinigame() = default;
CInvitationMinigame::~CInvitationMinigame() = default;

void CInvitationMinigame::InitializeGame()
{
    const auto self = std::static_pointer_cast<CInvitationMinigame>(GetSelf());
    m_leftPins = InvitationPinsOf(m_leftPinGroup);
    m_rightPins = InvitationPinsOf(m_rightPinGroup);
    for (const auto* pins : {&m_leftPins, &m_rightPins})
        for (const std::shared_ptr<CInvitationPin>& pin : *pins)
            pin->SetMinigame(self);
    // Measured here too: a minigame loaded from a save is initialized again
    // but not started again. The gears stay children of their slots.
    for (auto* container : {&m_leftContainer, &m_rightContainer})
        for (const std::shared_ptr<CInvitationPin>& slot : InvitationPinsOf(*container))
            if (const std::shared_ptr<CItem> gear = InvitationChildGear(*slot))
                m_maxGearWidth = std::max(m_maxGearWidth, gear->GetWidth());
}

void CInvitationMinigame::StartGame()
{
    CBaseMinigame::StartGame();
    for (auto* container : {&m_leftContainer, &m_rightContainer})
        for (const std::shared_ptr<CInvitationPin>& slot : InvitationPinsOf(*container))
        {
            slot->InsertChildGear();
            if (const std::shared_ptr<CItem> gear = InvitationChildGear(*slot))
                m_maxGearWidth = std::max(m_maxGearWidth, gear->GetWidth());
        }
}

float CInvitationMinigame::GetGearSizeRatio(float width) const
{
    if (!(m_maxGearWidth > 0.0f))
        return 1.0f;
    return width / m_maxGearWidth;
}

bool CInvitationMinigame::CanPlaceGear(const std::shared_ptr<CInvitationPin>& pin,
                                       const std::shared_ptr<CItem>& gear) const
{
    if (!pin || !gear)
        return false;
    const float radius = gear->GetWidth() * 0.5f;
    for (const auto* pins : {&m_leftPins, &m_rightPins})
        for (const std::shared_ptr<CInvitationPin>& other : *pins)
        {
            if (other == pin)
                continue;
            // Measured in the minigame's own frame: positions relative to
            // two different group parents would compare points of different
            // frames, refusing or letting through gears by where the groups
            // stand rather than where the pins are.
            vec2 delta;
            GlobalToLocalVector(delta, other->GetGlobalPosition() - pin->GetGlobalPosition());
            float distance = std::sqrt(delta.x * delta.x + delta.y * delta.y);
            if (const std::shared_ptr<CItem> held = other->GetItem())
                distance -= held->GetWidth() * 0.5f - m_tolerance;
            if (radius > distance)
                return false;
        }
    return true;
}

void CInvitationMinigame::CheckSolved()
{
    if (EveryPinHoldsItsGear())
        m_solved = true;
}

void CInvitationMinigame::StartTurning()
{
    if (m_rotationStarted)
        return;
    m_rotationStarted = true;
    for (const auto* pins : {&m_leftPins, &m_rightPins})
        for (const std::shared_ptr<CInvitationPin>& pin : *pins)
            pin->StartRotation(m_rotationTime, m_rotationLength);
}

bool CInvitationMinigame::EveryPinHoldsItsGear() const
{
    bool any = false;
    for (const auto* pins : {&m_leftPins, &m_rightPins})
        for (const std::shared_ptr<CInvitationPin>& pin : *pins)
        {
            if (!pin->HasValidGear())
                return false;
            any = true;
        }
    return any;
}

void CInvitationMinigame::Update(float timeStep)
{
    CBaseMinigame::Update(timeStep);
    EndCutSkip();
    UpdateSkipFlights(false);
    // A game saved while the gears turned comes back with every gear on its
    // pin but without the solved state, which is not saved: it turns again.
    if (!m_solved && m_skipFlights.empty() && IsActive() && !IsFinished() && EveryPinHoldsItsGear())
        m_solved = true;
    if (!m_solved)
        return;
    m_solvedTime += timeStep;
    StartTurning();
    if (m_solvedTime > m_rotationTime)
        FinishGame();
}

void CInvitationMinigame::AddSkipFlight(const std::shared_ptr<CItem>& gear, const vec2& target)
{
    gear->SetVisible(true);
    // A flight of no time places the gear at once and starts no task.
    if (std::shared_ptr<CPathWalker> flight = MoveObject(gear, target, m_skipFlightTime))
        m_skipFlights.push_back(std::move(flight));
}

void CInvitationMinigame::ReleaseFromBox(CInvitationPin& box, const std::shared_ptr<CItem>& gear)
{
    // The gear leaves the box for the hand and the hand lets it go where it
    // is; a box that could not hand it over (no inventory, a busy hand)
    // forgets it, so that the gear can go into another box.
    box.UseObject(false);
    if (const std::shared_ptr<CInventory> inventory = CInventory::GetInstance())
        inventory->ReleaseSceneItem(gear);
    if (box.GetItem() == gear)
        box.ForgetItem();
}

void CInvitationMinigame::SolveSide(const std::vector<std::shared_ptr<CInvitationPin>>& pins,
                                    reference_ptr<CHierarchyObject>& container)
{
    // The gears on the wrong pins leave them.
    std::vector<std::shared_ptr<CItem>> displaced(pins.size());
    for (size_t index = 0; index < pins.size(); ++index)
    {
        const std::shared_ptr<CInvitationPin>& pin = pins[index];
        if (pin->HasValidGear())
            continue;
        displaced[index] = pin->GetItem();
        if (displaced[index])
            ReleaseFromBox(*pin, displaced[index]);
    }
    // The valid gears fly from where they are shown to their pins.
    for (const std::shared_ptr<CInvitationPin>& pin : pins)
    {
        const std::shared_ptr<CItem> valid = pin->GetValidGear();
        if (!valid || pin->HasValidGear())
            continue;
        if (const auto owner = std::dynamic_pointer_cast<CInvitationPin>(valid->GetOwnerSlot()))
        {
            if (owner->GetItem() == valid)
                ReleaseFromBox(*owner, valid);
            valid->SetGlobalPosition(owner->GetGlobalPosition());
        }
        AddSkipFlight(valid, pin->GetGlobalPosition());
        const auto found = std::find(displaced.begin(), displaced.end(), valid);
        if (found != displaced.end())
            displaced.erase(found);
    }
    // The other gears fly back to free slots of the container.
    const std::shared_ptr<CHierarchyObject> node = container.lock();
    if (!node)
        return;
    const std::vector<std::shared_ptr<CHierarchyObject>> children = node->GetChildren();
    std::vector<bool> marked(children.size(), false);
    for (std::shared_ptr<CItem>& gear : displaced)
    {
        // A gear some pin wants flies to that pin in its own pass.
        if (!gear || IsValidGearOfAnyPin(gear))
            continue;
        for (size_t index = 0; index < children.size(); ++index)
        {
            const auto slot = std::dynamic_pointer_cast<CInvitationPin>(children[index]);
            if (!slot || slot->GetItem() || marked[index])
                continue;
            marked[index] = true;
            AddSkipFlight(gear, slot->GetGlobalPosition());
            m_skipReturns.emplace_back(gear, slot);
            gear.reset();
            break;
        }
    }
}

void CInvitationMinigame::AutoSolve()
{
    SetNoInput(true);
    SolveSide(m_leftPins, m_leftContainer);
    SolveSide(m_rightPins, m_rightContainer);
    // Nothing flies: the gears go onto their pins, turn, and the minigame
    // finishes at once.
    if (!m_skipFlights.empty())
    {
        m_skipFlying = true;
        m_skipReturnGears.clear();
        m_skipReturnSlots.clear();
        for (const auto& [gear, slot] : m_skipReturns)
            if (gear.lock() && slot.lock())
            {
                m_skipReturnGears.emplace_back(gear.lock()->GetGUID());
                m_skipReturnSlots.emplace_back(slot.lock()->GetGUID());
            }
        return;
    }
    EndSkipFlights();
    StartTurning();
    FinishGame();
}

bool CInvitationMinigame::IsValidGearOfAnyPin(const std::shared_ptr<CItem>& gear) const
{
    for (const auto* pins : {&m_leftPins, &m_rightPins})
        for (const std::shared_ptr<CInvitationPin>& pin : *pins)
            if (pin->GetValidGear() == gear)
                return true;
    return false;
}

void CInvitationMinigame::EndCutSkip()
{
    if (!m_skipFlying || !m_skipFlights.empty() || !IsActive() || IsFinished())
        return;
    // The gears stand where their flights end (the framework lands them).
    m_skipReturns.clear();
    for (size_t i = 0; i < m_skipReturnGears.size() && i < m_skipReturnSlots.size(); ++i)
        m_skipReturns.emplace_back(std::dynamic_pointer_cast<CItem>(m_skipReturnGears[i].lock()),
                                   std::dynamic_pointer_cast<CInvitationPin>(m_skipReturnSlots[i].lock()));
    EndSkipFlights();
}

void CInvitationMinigame::EndSkipFlights()
{
    m_skipFlying = false;
    m_skipReturnGears.clear();
    m_skipReturnSlots.clear();
    // The gears that flew back show in their slots again.
    for (const auto& [weakGear, weakSlot] : m_skipReturns)
    {
        const std::shared_ptr<CItem> gear = weakGear.lock();
        const std::shared_ptr<CInvitationPin> slot = weakSlot.lock();
        if (gear && slot && !slot->GetItem() && slot->InsertItem(gear))
            gear->SetVisible(false);
    }
    m_skipReturns.clear();
    for (const auto* pins : {&m_leftPins, &m_rightPins})
        for (const std::shared_ptr<CInvitationPin>& pin : *pins)
            if (const std::shared_ptr<CItem> valid = pin->GetValidGear())
                valid->SetVisible(false);
    m_skipFlights.clear();
    m_solved = true;
}

void CInvitationMinigame::UpdateSkipFlights(bool finishNow)
{
    if (m_skipFlights.empty())
        return;
    bool allFinished = true;
    for (const std::shared_ptr<CForwarder>& flight : m_skipFlights)
    {
        if (finishNow)
            flight->Finish();
        allFinished = flight->IsFinished() && allFinished;
    }
    if (allFinished)
        EndSkipFlights();
}

void CInvitationMinigame::FastForward()
{
    CBaseMinigame::FastForward();
    // Flights still under way end here and solve the board.
    UpdateSkipFlights(true);
    if (!m_solved)
        return;
    // The turning puts every valid gear onto its pin, and ends where it ends:
    // a save keeps the pins turned, not where the save cut their turn.
    StartTurning();
    for (const auto* pins : {&m_leftPins, &m_rightPins})
        for (const std::shared_ptr<CInvitationPin>& pin : *pins)
            pin->FinishRotation();
    m_solved = false;
    FinishGame();
}

bool CInvitationMinigame::IsBusy(float* time) const
{
    if (IsMinigameBusy())
    {
        if (time)
            *time = 0.0f;
        return true;
    }
    return CBaseMinigame::IsBusy(time);
}

bool CInvitationMinigame::IsMinigameBusy() const
{
    // Flying after a skip, or solved and turning until the finish; a
    // finished minigame is not busy.
    return !m_skipFlights.empty() || (m_solved && !IsFinished());
}

void CInvitationMinigame::ClearRuntime()
{
    m_leftPins.clear();
    m_rightPins.clear();
    m_skipFlights.clear();
    m_skipReturns.clear();
}

void CInvitationMinigame::Destroy()
{
    CBaseMinigame::Destroy();
    ClearRuntime();
}

void RegisterInvitationClasses()
{
    CInvitationMinigame::GetStaticTypeInfo();
    CInvitationGear::GetStaticTypeInfo();
    CInvitationPin::GetStaticTypeInfo();
}
} // namespace Tarvo
