/*
 * Lets the player carry parts between slots until the slots hold what they require. A slot and its
 * part refer to each other, and InsertObject and PullOutObject update both sides, so moves should
 * go through them. A gesture's start picks the part up and empties its slot; its end looks for a
 * slot that accepts the part, sends an occupant home if needed, or falls back to the slot the part
 * came from. Each change of a part's slot makes the board check for a win, so an insertion can
 * finish the game before it returns.
 */
#include "minigames/statue/Statue.h"

#include "core/DeviceTypes.h"
#include "core/Kelm.h"
#include "core/PortingManager.h"
#include "effects/ParticleEffect2D.h"
#include "input/Cursor.h"
#include "input/GestureEvents.h"
#include "io/IHierarchy.h"
#include "minigames/core/MinigameLookup.h"
#include "minigames/core/MinigameObject.h"
#include "project/Project.h"
#include "reflection/ClassField.h"
#include "reflection/ClassFieldImpl.h"
#include "reflection/ClassRegistration.h"
#include "widgets/WidgetSupport.h"

namespace Tarvo
{
TARVO_IMPLEMENT_CLASS(CStatueObjectSlot, 0)
TARVO_IMPLEMENT_CLASS(CStatueObject, 0)
TARVO_IMPLEMENT_CLASS(CStatueMinigame, 0)

namespace
{
constexpr int kStatueCursorLayer = 8;
constexpr int kStatueHandCursor = 2;
constexpr int kStatueDragGesture = 1;
constexpr int kStatueGrabGesture = 2;

void ShowStatueCursorLayer(bool visible)
{
    if (const std::shared_ptr<ICursor> cursor = MinigameCursor())
        cursor->SetLayerVisible(kStatueCursorLayer, visible);
}

void ClearStatueCursorLayer()
{
    if (const std::shared_ptr<ICursor> cursor = MinigameCursor())
        cursor->SetLayerCursor(kStatueCursorLayer, std::string());
}


// Slots and parts refer to each other by GUID and are locked at each use. A null object gives an
// empty reference instead of being asked for its GUID.
template <class T> reference_ptr<T> StatueReferenceTo(const std::shared_ptr<T>& object)
{
    return object ? reference_ptr<T>(object->GetGUID()) : reference_ptr<T>();
}
} // namespace

// ---- CStatueObjectSlot

bool CStatueObjectSlot::RegisterFields(const std::shared_ptr<CClassTypeInfo>& type)
{
    using C = CStatueObjectSlot;
    type->AddField(CreateClassField("", "Allowed Mask", &C::m_allowedMask));
    type->AddField(CreateClassField("", "Allowed Only Start Object", &C::m_allowedOnlyStartObject));
    type->AddField(CreateClassField("", "Start Object", &C::m_startObject));
    type->AddField(CreateClassField("", "Required Object", &C::m_requiredObject));
    ApplyFieldFlags(type->AddField(CreateClassField("", "Cur Object", &C::m_curObject)), kFieldReadOnly);
    ApplyFieldFlags(type->AddField(CreateClassField("", "First Load", &C::m_firstLoad)), kFieldReadOnly);
    for (const char* event :
         {"OnInserted", "OnGoodInserted", "OnBadInserted", "OnPulledOut", "OnGoodPulledOut", "OnBadPulledOut"})
        AddActionListField(type, event);
    return true;
}

CStatueObjectSlot::CStatueObjectSlot() = default;
CStatueObjectSlot::~CStatueObjectSlot() = default;

std::shared_ptr<CStatueObjectSlot> CStatueObjectSlot::GetSelf()
{
    return std::dynamic_pointer_cast<CStatueObjectSlot>(GetSharedSelf());
}

std::shared_ptr<CStatueObject> CStatueObjectSlot::GetRequiredObject()
{
    return m_requiredObject.lock();
}

std::shared_ptr<CStatueObject> CStatueObjectSlot::GetCurObject()
{
    return m_curObject.lock();
}

std::shared_ptr<CStatueObject> CStatueObjectSlot::GetStartObject()
{
    return m_startObject.lock();
}

// One shared bit is enough: an object mask of 6 fits an allowed mask of 3 through bit 2, while 4
// does not. A mask of 0 on either side fits nothing. An occupied slot refuses even the part it
// already holds, which MakeRoom and ReturnToStartSlot rely on.
bool CStatueObjectSlot::CanInsertObject(const std::shared_ptr<CStatueObject>& object)
{
    return !GetCurObject() && object && (object->GetObjectMask() & m_allowedMask) != 0;
}

// A slot that requires nothing counts as solved, whether it is empty or holds some part.
bool CStatueObjectSlot::IsSolved()
{
    const std::shared_ptr<CStatueObject> required = GetRequiredObject();
    return !required || GetCurObject() == required;
}

bool CStatueObjectSlot::InsertObject(const std::shared_ptr<CStatueObject>& object)
{
    if (!CanInsertObject(object))
        return false;
    // Held for the whole insertion: the solution check may finish the game.
    const std::shared_ptr<CStatueObjectSlot> self = GetSelf();
    // Set before SetCurrentSlot below, which makes the board check for a win: that check asks this
    // slot for its object, and would miss the winning part if this came later.
    m_curObject = StatueReferenceTo(object);
    // The part takes the slot's size; PickUp gives it its own size back.
    object->SetWidth(GetWidth());
    object->SetHeight(GetHeight());
    object->SetCurrentSlot(self);
    object->SetGlobalPosition(GetGlobalPosition());
    // The start object keeps its default look in this slot; other parts change to their inserted
    // look.
    if (object != GetStartObject())
        object->ApplyInsertedTexture();
    // Runs after the win check, so when this part completes the board, the insert actions come
    // after the finish.
    FireInsertEvents(object == GetRequiredObject());
    return true;
}

void CStatueObjectSlot::FireInsertEvents(bool good)
{
    FireActionsOfProperty("OnInserted");
    FireActionsOfProperty(good ? "OnGoodInserted" : "OnBadInserted");
}

std::shared_ptr<CStatueObject> CStatueObjectSlot::PullOutObject()
{
    const std::shared_ptr<CStatueObject> object = GetCurObject();
    if (!object)
        return nullptr;
    // The actions run while the part is still in the slot, so they can find both sides as they
    // were.
    FireActionsOfProperty("OnPulledOut");
    FireActionsOfProperty(object == GetRequiredObject() ? "OnGoodPulledOut" : "OnBadPulledOut");
    object->SetCurrentSlot(nullptr);
    // The texture is restored here but the size is not: PickUp sets the default size, and an
    // insertion elsewhere sets that slot's size.
    object->ApplyDefaultTexture();
    m_curObject = reference_ptr<CStatueObject>();
    return object;
}

// True when the slot is empty or its part could go home. A part resting in its own start slot
// cannot be moved aside: its home is occupied, by itself, so the return fails and the slot stays
// taken.
bool CStatueObjectSlot::MakeRoom()
{
    const std::shared_ptr<CStatueObject> object = GetCurObject();
    return !object || object->ReturnToStartSlot();
}

bool CStatueObjectSlot::InsertRequiredObject()
{
    const std::shared_ptr<CStatueObject> required = GetRequiredObject();
    if (!required)
        return false;
    // A wrong part blocks the slot. If the required part is already here, InsertObject refuses it
    // as the slot is occupied, so false does not mean that the slot is unsolved.
    const std::shared_ptr<CStatueObject> current = GetCurObject();
    if (current && current != required)
        return false;
    return InsertObject(required);
}

void CStatueObjectSlot::PlaceStartObject()
{
    if (!m_firstLoad || IsDataOnlyObject(*this))
        return;
    // The part learns its home only if the insertion worked. One whose mask does not fit gets no
    // start slot from here, and the attempt is not repeated, because m_firstLoad is cleared either
    // way.
    if (const std::shared_ptr<CStatueObject> start = GetStartObject(); start && InsertObject(start))
        start->SetStartSlot(GetSelf());
    m_firstLoad = false;
}

void CStatueObjectSlot::Update(float timeStep)
{
    CWidget::Update(timeStep);
    PlaceStartObject();
}

void CStatueObjectSlot::OnCreate(bool loading)
{
    CWidget::OnCreate(loading);
    // A slot that is being loaded skips these defaults. Without input it is not found by the
    // pointer's pick, which is why Drop asks the board for the slot under a point.
    if (loading)
        return;
    SetCenterPivot(true);
    SetNoInput(true);
}

// ---- CStatueObject

bool CStatueObject::RegisterFields(const std::shared_ptr<CClassTypeInfo>& type)
{
    using C = CStatueObject;
    type->AddField(CreateClassField("", "Object Mask", &C::m_objectMask));
    AddImageFileField(type, CreateClassField("", "Inserted Texture", &C::m_insertedTexture));
    ApplyFieldFlags(type->AddField(CreateClassField("", "Start Slot", &C::m_startSlot)), kFieldReadOnly);
    ApplyFieldFlags(type->AddField(CreateClassField("", "Default Texture", &C::m_defaultTexture)), kFieldReadOnly);
    ApplyFieldFlags(type->AddField(CreateClassField("", "Current Slot", &C::m_currentSlot)), kFieldReadOnly);
    ApplyFieldFlags(type->AddField(CreateClassField("", "Correct Pos", &C::m_correctPos)), kFieldReadOnly);
    ApplyFieldFlags(type->AddField(CreateClassField("", "Default Size", &C::m_defaultSize)), kFieldReadOnly);
    ApplyFieldFlags(type->AddField(CreateClassField("", "Post Load Init", &C::m_postLoadInit)), kFieldReadOnly);
    type->AddField(CreateClassField("", "Particle Effect", &C::m_particleEffect));
    // Saved so that a part carried when the game was saved is put back.
    ApplyFieldFlags(type->AddField(CreateClassField("", "Carried", &C::m_carried)), kFieldReadOnly);
    ApplyFieldFlags(type->AddField(CreateClassField("", "Taken From", &C::m_previousSlot)), kFieldReadOnly);
    return true;
}

CStatueObject::CStatueObject() = default;
CStatueObject::~CStatueObject() = default;

std::shared_ptr<CStatueObject> CStatueObject::GetSelf()
{
    return std::dynamic_pointer_cast<CStatueObject>(GetSharedSelf());
}

std::shared_ptr<CStatueObjectSlot> CStatueObject::GetCurrentSlot()
{
    return m_currentSlot.lock();
}

std::shared_ptr<CStatueObjectSlot> CStatueObject::GetStartSlot()
{
    return m_startSlot.lock();
}

void CStatueObject::ApplyDefaultTexture()
{
    SetTextureName(m_defaultTexture);
}

void CStatueObject::ApplyInsertedTexture()
{
    SetTextureName(m_insertedTexture);
}

void CStatueObject::SetStartSlot(const std::shared_ptr<CStatueObjectSlot>& slot)
{
    m_startSlot = StatueReferenceTo(slot);
}

// Changes the part's side only; the slot's own reference is set by InsertObject and cleared by
// PullOutObject. The win check here can finish the game, which also empties the board's list of
// parts.
void CStatueObject::SetCurrentSlot(const std::shared_ptr<CStatueObjectSlot>& slot)
{
    m_currentSlot = StatueReferenceTo(slot);
    m_correctPos = slot && slot->GetRequiredObject() == GetSelf();
    if (const std::shared_ptr<CStatueMinigame> minigame = GetMinigame())
        minigame->CheckSolved();
}

bool CStatueObject::ReturnToStartSlot()
{
    const std::shared_ptr<CStatueObjectSlot> home = GetStartSlot();
    const std::shared_ptr<CStatueObject> self = GetSelf();
    // Asked before the part leaves its present slot, so a refusal changes nothing. It is refused
    // when there is no home, or when the home is taken, also by this part itself.
    if (!home || !home->CanInsertObject(self))
        return false;
    // The old slot is emptied first; otherwise it would go on naming a part that lies elsewhere
    // and refuse others.
    if (const std::shared_ptr<CStatueObjectSlot> current = GetCurrentSlot(); current && current != home)
        current->PullOutObject();
    home->InsertObject(self);
    return true;
}

bool CStatueObject::GiveSlotTo(const std::shared_ptr<CStatueObject>& other)
{
    // Kept in a local, because after the return home the current slot is the start slot, not the
    // one to hand over.
    const std::shared_ptr<CStatueObjectSlot> slot = GetCurrentSlot();
    // The mask is compared before the part moves, so it is not sent home for a part that could not
    // take its place.
    if (!slot || !other || (other->GetObjectMask() & slot->GetAllowedMask()) == 0)
        return false;
    if (!ReturnToStartSlot())
        return false;
    return slot->InsertObject(other);
}

bool CStatueObject::Playing() const
{
    const std::shared_ptr<CStatueMinigame> minigame = GetMinigame();
    return minigame && minigame->IsActive();
}

void CStatueObject::PickUp()
{
    m_carried = true;
    ApplyDefaultTexture();
    SetWidth(m_defaultSize.x);
    SetHeight(m_defaultSize.y);
    if (const std::shared_ptr<CStatueObjectSlot> slot = GetCurrentSlot())
    {
        // Remembered before the pull-out, which clears the current slot. Drop and PutBackIfCarried
        // return the part here when it finds no other place.
        m_previousSlot.SetGuid(slot->GetGUID());
        slot->PullOutObject();
        m_currentSlot = reference_ptr<CStatueObjectSlot>();
    }
    ShowStatueCursorLayer(false);
}

void CStatueObject::DragStart(SDragGestureEventInfo* info)
{
    // A drag takes its offset from the platform, whereas a grab sets it to zero. Without info, or
    // without a porting manager, the part is still picked up.
    if (info)
        if (IKelm* const kelm = CKelm::Kelm())
            if (const std::shared_ptr<IPortingManager> porting = kelm->GetPortingManager())
                info->offset = porting->GetDragOffset();
    PickUp();
}

void CStatueObject::GrabStart(SGrabGestureEventInfo* info)
{
    if (info)
        info->offset = vec2(0.0f, 0.0f);
    PickUp();
    if (IsMobilePlatform())
        StartCarryEffect();
}

void CStatueObject::GrabUpdate(SGrabGestureEventInfo* info)
{
    CPanel::GrabUpdate(info);
    // Follows after the base class has handled the update, so the effect gets the part's position
    // as this update leaves it.
    if (m_carryEffect)
        m_carryEffect->SetGlobalPosition(GetGlobalPosition());
}

void CStatueObject::StartCarryEffect()
{
    // One copy at a time: a grab that began without an end stops its own first.
    StopCarryEffect();
    const std::shared_ptr<CParticleEffect2D> effect = m_particleEffect.lock();
    const std::shared_ptr<IHierarchy> hierarchy = GetHierarchy();
    if (!effect || !hierarchy)
        return;
    const std::shared_ptr<IHierarchyObject> parent = effect->GetParentObject();
    // The referenced effect serves as a template: a copy is made under the same parent and played,
    // and the original is left as it is.
    m_carryEffect = std::dynamic_pointer_cast<CParticleEffect2D>(hierarchy->CloneObject(effect, parent));
    if (!m_carryEffect)
        return;
    // Stopping it takes it out of the scene, so grabs leave no copies behind.
    m_carryEffect->SetAutoDelete(true);
    m_carryEffect->SetGlobalPosition(GetGlobalPosition());
    m_carryEffect->Play();
}

void CStatueObject::StopCarryEffect()
{
    // Moving the pointer out empties the member before Stop is called, so a further call finds
    // nothing to stop.
    const std::shared_ptr<CParticleEffect2D> effect = std::move(m_carryEffect);
    if (effect)
        effect->Stop();
}

void CStatueObject::PutBackIfCarried()
{
    if (!m_carried)
        return;
    // The flag and the remembered slot are cleared before the insertion, which can run actions and
    // finish the game. The slot is locked into a local first, or the reset would lose it.
    m_carried = false;
    const std::shared_ptr<CStatueObject> self = GetSelf();
    const std::shared_ptr<CStatueObjectSlot> from = m_previousSlot.lock();
    m_previousSlot.Reset();
    // If the slot is gone or has been filled meanwhile, the start slot is the next choice.
    if (from && from->CanInsertObject(self) && from->InsertObject(self))
        return;
    ReturnToStartSlot();
}

void CStatueObject::Drop(const std::shared_ptr<IHierarchyObject>& target, const vec2& point)
{
    // Cleared at once, so a second end of the same gesture is ignored by DragEnd and GrabEnd.
    m_carried = false;
    ShowStatueCursorLayer(true);
    const std::shared_ptr<CStatueObject> self = GetSelf();
    auto slot = std::dynamic_pointer_cast<CStatueObjectSlot>(target);
    auto other = std::dynamic_pointer_cast<CStatueObject>(target);
    // The part itself can be reported as the target; it must not be asked to give its slot to
    // itself.
    if (other == self)
        other.reset();
    // Slots take no input, so the pick passes through them: the slot under
    // the point stands in for a target that is neither a slot nor a part.
    if (!slot && !other)
        if (const std::shared_ptr<CStatueMinigame> minigame = GetMinigame())
            slot = minigame->SlotAt(point);
    // The order of the tests matters. The mask comes before MakeRoom, because MakeRoom already
    // sends the occupant home: a part with mask 4 over a slot that allows 3 must not disturb what
    // lies there.
    if (slot && (slot->GetAllowedMask() & m_objectMask) != 0 && slot->MakeRoom() && slot->InsertObject(self))
        return;
    if (other && other->GiveSlotTo(self))
        return;
    // Reached when nothing accepted the part, so it goes back where this carry began.
    if (const std::shared_ptr<CStatueObjectSlot> previous = m_previousSlot.lock())
        previous->InsertObject(self);
}

void CStatueObject::DragEnd(SDragGestureEventInfo* info)
{
    // Only a carried part is set down: an end without a carry (a second end,
    // or one after a hand-back already put the part away) would otherwise
    // move a part that lies in a slot into another one.
    if (!m_carried)
        return;
    if (info)
        CPanel::DragEnd(info);
    // The slot is looked up at the part's own position rather than the pointer's. Without info
    // there is no target, and that position alone decides.
    Drop(info ? info->dropTarget : nullptr, GetGlobalPosition());
}

void CStatueObject::GrabEnd(SGrabGestureEventInfo* info)
{
    // As DragEnd: only a carried part is set down.
    if (!m_carried)
    {
        // The effect is stopped on this path too, or it would go on playing after a grab whose
        // part was already put away.
        StopCarryEffect();
        return;
    }
    if (info)
        CPanel::GrabEnd(info);
    Drop(info ? info->dropTarget : nullptr, GetGlobalPosition());
    StopCarryEffect();
}

// True means the part has been put back and the cancel is done; false leaves the caller to treat
// the cancel as an ordinary end of the gesture.
bool CStatueObject::PutBackForHandBack()
{
    // The hand-back of an exit's save (or of a dialog) sets nothing down
    // where the pointer is: the part goes back to the slot it came from.
    const std::shared_ptr<CProject> project = CProject::GetInstance();
    if (!m_carried || !project || !project->IsPuttingHeldAside())
        return false;
    // PickUp hid the cursor layer, and Drop, which would show it again, is not run on this path.
    ShowStatueCursorLayer(true);
    PutBackIfCarried();
    return true;
}

void CStatueObject::DragCancel(SDragGestureEventInfo* info)
{
    if (!PutBackForHandBack())
        DragEnd(info);
    ClearStatueCursorLayer();
}

void CStatueObject::GrabCancel(SGrabGestureEventInfo* info)
{
    if (PutBackForHandBack())
        StopCarryEffect();
    else
        GrabEnd(info);
    ClearStatueCursorLayer();
}

void CStatueObject::MouseEnter(const std::shared_ptr<CWidget>& previous, const vec2& position)
{
    CPanel::MouseEnter(previous, position);
    if (Playing())
        if (const std::shared_ptr<ICursor> cursor = MinigameCursor())
            cursor->SetLayerCursorById(kStatueCursorLayer, kStatueHandCursor);
}

void CStatueObject::MouseLeave(const std::shared_ptr<CWidget>& next, const vec2& position)
{
    CPanel::MouseLeave(next, position);
    // Cleared without asking whether the game is being played, so the hand cursor set on entering
    // does not stay when the board finishes under the pointer.
    ClearStatueCursorLayer();
}

void CStatueObject::GetExpectedGestures(std::set<int>& kinds)
{
    // Outside play the part adds no gestures of its own here.
    if (!Playing())
        return;
    kinds.insert(kStatueDragGesture);
    kinds.insert(kStatueGrabGesture);
}

void CStatueObject::OnCreate(bool loading)
{
    CPanel::OnCreate(loading);
    if (!loading)
        SetCenterPivot(true);
}

void CStatueObject::OnLoad()
{
    CPanel::OnLoad();
    // The look and size are recorded once. On a later load the part may lie in a slot with that
    // slot's size and its inserted texture, and recording those would make them the defaults that
    // PickUp restores.
    if (IsDataOnlyObject(*this) || m_postLoadInit)
        return;
    if (m_defaultTexture.empty())
        m_defaultTexture = GetTextureName();
    // Must follow the line that fills the default texture: a part without an inserted picture then
    // looks the same in and out of a slot.
    if (m_insertedTexture.empty())
        m_insertedTexture = m_defaultTexture;
    m_defaultSize = vec2(GetWidth(), GetHeight());
    m_postLoadInit = true;
}

// ---- CStatueMinigame

bool CStatueMinigame::RegisterFields(const std::shared_ptr<CClassTypeInfo>& /*type*/)
{
    return true;
}

CStatueMinigame::CStatueMinigame() = default;
CStatueMinigame::~CStatueMinigame() = default;

void CStatueMinigame::OnLoad()
{
    CBaseMinigame::OnLoad();
    if (IsDataOnlyObject(*this))
        return;
    m_objects.clear();
    CollectOfClass<CStatueObject>(*this, m_objects);
    const auto self = GetSelf();
    // The parts reach the board through this link: Playing, the slot lookup in Drop and the win
    // check in SetCurrentSlot use it.
    for (const std::weak_ptr<CStatueObject>& entry : m_objects)
        if (const std::shared_ptr<CStatueObject> object = entry.lock())
            object->SetMinigame(self);
}

void CStatueMinigame::InitializeGame()
{
    CBaseMinigame::InitializeGame();
    // A part that was being carried when the game was saved lies in no slot, so it is put back
    // before play begins.
    for (const std::weak_ptr<CStatueObject>& entry : m_objects)
        if (const std::shared_ptr<CStatueObject> object = entry.lock())
            object->PutBackIfCarried();
}

void CStatueMinigame::StartGame()
{
    // Insertions made while the board was not active were not checked, so a board that is already
    // solved is noticed here.
    CheckSolved();
}

void CStatueMinigame::CheckSolved()
{
    if (!IsActive())
        return;
    std::vector<std::shared_ptr<CStatueObjectSlot>> slots;
    CollectOfClass<CStatueObjectSlot>(*this, slots);
    // A board without slots would pass the loop below with nothing to refuse it, and would finish
    // at once.
    if (slots.empty())
        return;
    for (const std::shared_ptr<CStatueObjectSlot>& slot : slots)
        if (!slot->IsSolved())
            return;
    FinishGame();
}

std::shared_ptr<CStatueObjectSlot> CStatueMinigame::SlotAt(const vec2& point)
{
    std::vector<std::shared_ptr<CStatueObjectSlot>> slots;
    CollectOfClass<CStatueObjectSlot>(*this, slots);
    // Goes backwards, so where slots overlap the last one collected wins. Hidden slots are passed
    // over.
    for (auto it = slots.rbegin(); it != slots.rend(); ++it)
        // The rectangle itself: a widget without input answers every point.
        if ((*it)->IsVisible() && (*it)->CHierarchyObject2D::IsPointInside(point))
            return *it;
    return nullptr;
}

void CStatueMinigame::FinishGame()
{
    // Makes a second finish harmless: in AutoSolve the last insertion can already have finished
    // the board before its own call comes.
    if (!IsActive())
        return;
    CBaseMinigame::FinishGame();
    m_objects.clear();
}

void CStatueMinigame::Destroy()
{
    CBaseMinigame::Destroy();
    m_objects.clear();
}

void CStatueMinigame::ResetGame()
{
    if (!IsActive())
        return;
    // A copy: a return home can finish the game, which empties the list.
    const std::vector<std::weak_ptr<CStatueObject>> objects = m_objects;
    for (const std::weak_ptr<CStatueObject>& entry : objects)
        if (const std::shared_ptr<CStatueObject> object = entry.lock())
            object->ReturnToStartSlot();
}

void CStatueMinigame::AutoSolve()
{
    if (!IsActive())
        return;
    // The parts go home first, because InsertRequiredObject does not push a wrong part out of a
    // slot. The finish at the end does not depend on how many insertions succeeded.
    ResetGame();
    std::vector<std::shared_ptr<CStatueObjectSlot>> slots;
    CollectOfClass<CStatueObjectSlot>(*this, slots);
    for (const std::shared_ptr<CStatueObjectSlot>& slot : slots)
        slot->InsertRequiredObject();
    FinishGame();
}

void RegisterStatueClasses()
{
    CStatueObjectSlot::GetStaticTypeInfo();
    CStatueObject::GetStaticTypeInfo();
    CStatueMinigame::GetStaticTypeInfo();
}

std::shared_ptr<CStatueMinigame> CStatueMinigame::GetSelf()
{
    return std::dynamic_pointer_cast<CStatueMinigame>(GetSharedSelf());
}
} // namespace Tarvo
