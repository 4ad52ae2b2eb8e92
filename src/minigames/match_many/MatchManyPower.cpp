// The power-up bars of the match-many board: charging from destroyed objects,
// carrying by the pointer, the release that blasts and shakes the board; and
// the board's side of it (its list of bars, the nearest object, the shake).
#include "minigames/match_many/MatchMany.h"

#include "core/DeviceTypes.h"
#include "core/Kelm.h"
#include "effects/ParticleEffect2D.h"
#include "gfx/GfxImage2D.h"
#include "input/ActiveWidgetsFilter.h"
#include "input/Cursor.h"
#include "input/GestureEvents.h"
#include "input/Input.h"
#include "input/WidgetsInput.h"
#include "minigames/core/MinigameLookup.h"
#include "minigames/core/MinigameObject.h"
#include "objects/Scenario.h"
#include "objects/Track.h"
#include "project/Project.h"
#include "reflection/ClassField.h"
#include "reflection/ClassFieldImpl.h"
#include "reflection/ClassRegistration.h"
#include "reflection/ClassTypeInfo.h"
#include "reflection/FunctionImpl.h"
#include "scene/ObjectCollection.h"
#include "widgets/WidgetHelpers.h"
#include "widgets/WidgetSupport.h"

#include <cmath>
#include <string>

namespace Tarvo
{
TARVO_IMPLEMENT_CLASS(CMMPowerExplosion, 0)

namespace
{
// Names both the trigger on the project and the function registered on this class. Connecting,
// disconnecting and registering must use the same text, or the dialog would no longer reach
// OnOpenDialog.
constexpr const char* kPowerOpenDialog = "OnOpenDialog";
constexpr int kPowerDragGesture = 1;
constexpr int kPowerGrabGesture = 2;
// The grab ended without a drop.
constexpr int32_t kPowerGrabCancelled = 1;

// The shared pointer to the input is released on return while the filter comes back as a raw
// pointer, so callers use it at once and don't store it. Null when there is no kelm or no input.
IActiveWidgetsFilter* PowerInputFilter()
{
    IKelm* const kelm = CKelm::Kelm();
    const std::shared_ptr<IInput> input = kelm ? kelm->GetInput() : nullptr;
    return input ? input->GetActiveWidgetsFilter() : nullptr;
}

void PowerRemoveCursorLayer()
{
    if (const std::shared_ptr<ICursor> cursor = MinigameCursor())
        cursor->RemoveLayer(CMMPowerExplosion::kCursorLayer);
}

float PowerDistance(const vec2& a, const vec2& b)
{
    const float dx = a.x - b.x;
    const float dy = a.y - b.y;
    return std::sqrt(dx * dx + dy * dy);
}

// Gives null both for a reference that was never set and for one whose object is gone, so callers
// need a single test.
template <class T> std::shared_ptr<T> PowerLock(reference_ptr<T>& reference)
{
    return reference.IsNull() ? nullptr : reference.lock();
}
// Lines the animated objects and the 2D keys of the scenario up with the
// target: its y (vertical) or its x.
void PowerAlignTracks(CScenario& use, const vec2& target, bool vertical)
{
    for (unsigned i = 0; i < use.GetTrackCount(); ++i)
    {
        const std::shared_ptr<CTrack> track = use.GetTrack(i);
        if (!track)
            continue;
        // The cast skips targets that are not 2D objects; the keys of such a track are still
        // visited below.
        if (const auto moved = std::dynamic_pointer_cast<CHierarchyObject2D>(track->GetTarget()))
        {
            const vec2 at = moved->GetGlobalPosition();
            moved->SetGlobalPosition(vertical ? vec2(at.x, target.y) : vec2(target.x, at.y));
        }
        for (unsigned key = 0; key < track->GetKeyCount(); ++key)
        {
            vec2 value(0.0f, 0.0f);
            // A key that does not hold a 2D value refuses the read and is left as it was.
            if (!track->GetKeyValue(key, value))
                continue;
            // One coordinate is replaced and the other kept. With a target of (300, 120), a key at
            // (50, 400) becomes (50, 120) when vertical and (300, 400) otherwise.
            if (vertical)
                value.y = target.y;
            else
                value.x = target.x;
            track->SetKeyValue(key, value);
        }
    }
}
} // namespace

bool CMMPowerExplosion::RegisterFields(const std::shared_ptr<CClassTypeInfo>& type)
{
    using C = CMMPowerExplosion;
    type->AddField(CreateClassField("", "Activation object count", &C::m_activationCount));
    ApplyFieldFlags(type->AddField(CreateClassField("", "corrent_objects_count", &C::m_count)), kFieldReadOnly);
    type->AddField(CreateClassField("", "Object template", &C::m_objectTemplate));
    type->AddField(CreateClassField("", "Shake power", &C::m_shakePower));
    type->AddField(CreateClassField("", "Shake count", &C::m_shakeCount));
    type->AddField(CreateClassField("", "Shake interval", &C::m_shakeInterval));
    SetFieldListProvider(
        ApplyFieldFlags(type->AddField(CreateClassField("", "Explosion type", &C::m_explosionType)), kFieldEnumerated),
        &CreateMMExplosionTypeList);
    type->AddField(CreateClassField("", "Explosion size", &C::m_explosionSize));
    type->AddField(CreateClassField("", "Explosion max offset", &C::m_explosionMaxOffset));
    type->AddField(CreateClassField("", "Explosion particle effect", &C::m_effect));
    type->AddField(CreateClassField("", "Center particle effect", &C::m_centerEffect));
    type->AddField(CreateClassField("", "OnFull scenario", &C::m_onFullScenario));
    type->AddField(CreateClassField("", "OnUse scenario", &C::m_onUseScenario));
    type->AddField(CreateClassField("", "Progress scenario", &C::m_progressScenario));
    type->AddField(CreateClassField("", "Set powerup to mouse height", &C::m_toPointerHeight));
    type->AddField(CreateClassField("", "Set powerup to mouse X", &C::m_toPointerX));
    type->AddField(CreateClassField("", "Delay to explosion", &C::m_explosionDelay));
    // The group is a default that stays in force until changed, so it is put back to empty once
    // the action list is added.
    SetDefaultFieldGroup("Events");
    AddActionListField(type, "OnPowerUpFull");
    SetDefaultFieldGroup("");
    type->AddFunction(CreateFunctionDef(kPowerOpenDialog, &C::OnOpenDialog, 0));
    return true;
}

CMMPowerExplosion::CMMPowerExplosion() = default;
CMMPowerExplosion::~CMMPowerExplosion() = default;

std::shared_ptr<CMatchManyMinigame> CMMPowerExplosion::GetMinigame()
{
    return FindOwningMinigame(*this, m_minigame);
}

// ---- Loading and the location

void CMMPowerExplosion::OnLoad()
{
    CProgressBar::OnLoad();
    // The bar divides by the number: below 1 it is taken as 1.
    if (m_activationCount < 1)
        m_activationCount = 1;
    // Runs after the activation count has been corrected, since that is the upper bound. A saved
    // count of 12 with the number since lowered to 8 loads as 8, a full bar.
    if (m_count > m_activationCount)
        m_count = m_activationCount;
    if (m_count < 0)
        m_count = 0;
    // The loaded position becomes the home, which is why the save methods must never write the
    // position of a carried bar.
    m_homePosition = GetGlobalPosition();
    SetValue(float(m_count) / float(m_activationCount));
}

void CMMPowerExplosion::OnPropertyChange(const std::shared_ptr<CClassField>& field)
{
    CProgressBar::OnPropertyChange(field);
    if (m_activationCount < 1)
        m_activationCount = 1;
}

// Raises the connected flag as it connects, so Update, which calls this for a pending hook that is
// not yet connected, does so once.
void CMMPowerExplosion::ConnectDialogHook()
{
    m_dialogHookConnected = true;
    m_dialogHookPending = false;
    if (const auto project = std::dynamic_pointer_cast<CProject>(GetProject()))
        project->ConnectUniqueTriggerTo(kPowerOpenDialog, GetSharedSelf(), kPowerOpenDialog);
}

void CMMPowerExplosion::EnterLocation()
{
    CProgressBar::EnterLocation();
    ConnectDialogHook();
}

void CMMPowerExplosion::LeaveLocation()
{
    CProgressBar::LeaveLocation();
    if (const auto project = std::dynamic_pointer_cast<CProject>(GetProject()))
        project->DisconnectTriggerFrom(kPowerOpenDialog, GetSharedSelf(), kPowerOpenDialog);
    // Both flags are lowered: the next EnterLocation connects afresh, and Update does not connect
    // a bar whose location has been left.
    m_dialogHookConnected = false;
    m_dialogHookPending = false;
}

// ---- Saving

template <class F> bool CMMPowerExplosion::SaveAtHome(F save)
{
    // A carried bar is put at its home for the length of the save and then back under the pointer.
    // OnLoad takes the stored position as home, so saving the carried place would move the bar for
    // good.
    if (!m_held)
        return save();
    const vec2 carried = GetGlobalPosition();
    SetGlobalPosition(m_homePosition);
    const bool saved = save();
    SetGlobalPosition(carried);
    return saved;
}

bool CMMPowerExplosion::SaveToNode(const std::shared_ptr<IXMLNode>& node)
{
    return SaveAtHome([&] { return CProgressBar::SaveToNode(node); });
}

bool CMMPowerExplosion::SaveToStream(const std::shared_ptr<IStreamWriter>& writer, uint32_t& bytes)
{
    return SaveAtHome([&] { return CProgressBar::SaveToStream(writer, bytes); });
}

bool CMMPowerExplosion::SaveToChunks(CGameSaver& saver)
{
    return SaveAtHome([&] { return CProgressBar::SaveToChunks(saver); });
}

// ---- Charging

bool CMMPowerExplosion::IsChargedBy(const std::shared_ptr<CMMObject>& object)
{
    // Objects are matched by the design they were copied from, not by their own GUID.
    // CMMTile::PrepareCopy records that design; an object without one charges nothing.
    if (!object || m_objectTemplate.IsNull())
        return false;
    const std::shared_ptr<CMMObject> source = object->GetTemplateObject();
    return source && source->GetGUID() == m_objectTemplate.GetGuid();
}

// Sets the bar and moves the progress scenario to the same fraction of its length. A count of 3
// out of 4 gives 0.75, and a scenario lasting 2 seconds is set to 1.5.
void CMMPowerExplosion::ShowCharge()
{
    const float fraction = float(m_count) / float(m_activationCount < 1 ? 1 : m_activationCount);
    SetValue(fraction);
    if (const std::shared_ptr<CScenario> progress = PowerLock(m_progressScenario))
        progress->SetTime(progress->GetDuration() * fraction);
}

void CMMPowerExplosion::CountDestroyedObject(const std::shared_ptr<CMMObject>& object)
{
    if (IsChargedBy(object) && m_count < m_activationCount)
    {
        // Tested before the count goes up, so it holds once per charge, on the step that fills the
        // bar. With 5 needed that is the object arriving at a count of 4; later ones fail the
        // outer test. While the scenario starts and the actions run, the count still reads one
        // below full.
        if (m_count + 1 == m_activationCount)
            if (const std::shared_ptr<CScenario> full = PowerLock(m_onFullScenario))
            {
                full->Play();
                FireActionsOfProperty("OnPowerUpFull");
            }
        ++m_count;
    }
    if (m_count > m_activationCount)
        m_count = m_activationCount;
    ShowCharge();
}

void CMMPowerExplosion::ResetCharge()
{
    m_count = 0;
    ShowCharge();
}

// Adds nothing unless the bar is exactly full, so a charging bar cannot be picked up. Desktop asks
// for the grab and mobile for the drag, so one of the two handler families below serves a given
// platform.
void CMMPowerExplosion::GetExpectedGestures(std::set<int>& kinds)
{
    const std::shared_ptr<CMatchManyMinigame> minigame = GetMinigame();
    if (!minigame || minigame->IsHintScreenVisible() || m_count != m_activationCount)
        return;
    if (IsDesktopPlatform())
        kinds.insert(kPowerGrabGesture);
    else if (IsMobilePlatform())
        kinds.insert(kPowerDragGesture);
}

// ---- Carrying

void CMMPowerExplosion::ClearInputFilter()
{
    if (IActiveWidgetsFilter* const filter = PowerInputFilter())
        filter->ClearLevel(MATCHMANY);
}

// Clears the level first so that repeated holds don't pile up entries. CWidget is then blocked and
// the four board classes are let through; ClearInputFilter undoes both when the hold ends.
void CMMPowerExplosion::BeginHold()
{
    ClearInputFilter();
    if (IActiveWidgetsFilter* const filter = PowerInputFilter())
    {
        filter->AddBlockedClass("CWidget", MATCHMANY);
        for (const char* name : {"CMMGem", "CMMShield", "CMMObject", "CMMPowerExplosion"})
            filter->AddAllowedClass(name, MATCHMANY);
    }
}

void CMMPowerExplosion::PickUp()
{
    // The home is taken before the first gesture update moves the bar. ReturnHome, Drop and the
    // save methods all rely on it.
    m_homePosition = GetGlobalPosition();
    if (const std::shared_ptr<ICursor> cursor = MinigameCursor())
        cursor->SetLayerVisible(kCursorLayer, false);
    BeginHold();
    m_held = true;
}

// Undoes everything PickUp set. The cancel handlers call it without testing m_held, so it must
// also work for a bar that is already at home.
void CMMPowerExplosion::ReturnHome()
{
    m_held = false;
    SetGlobalPosition(m_homePosition);
    PowerRemoveCursorLayer();
    ClearInputFilter();
}

// Ends a hold from the game's side while the player may still be pressing, so the press has to be
// cancelled too. The bar is put home first, so a gesture callback caused by the cancel finds
// m_held already false.
void CMMPowerExplosion::SendHome()
{
    ReturnHome();
    IKelm* const kelm = CKelm::Kelm();
    const std::shared_ptr<IInput> input = kelm ? kelm->GetInput() : nullptr;
    if (const std::shared_ptr<IWidgetsInputManager> widgets = input ? input->GetWidgetsInputManager() : nullptr)
        widgets->CancelPress();
}

void CMMPowerExplosion::OnOpenDialog()
{
    if (m_held)
        SendHome();
}

void CMMPowerExplosion::DragStart(SDragGestureEventInfo* /*info*/)
{
    PickUp();
}

void CMMPowerExplosion::GrabStart(SGrabGestureEventInfo* /*info*/)
{
    PickUp();
}

void CMMPowerExplosion::DragUpdate(SDragGestureEventInfo* info)
{
    // Updates that still arrive after SendHome are ignored; otherwise they would pull the bar off
    // its home again.
    if (m_held && info)
        SetGlobalPosition(info->position + info->offset);
}

void CMMPowerExplosion::GrabUpdate(SGrabGestureEventInfo* info)
{
    if (m_held && info)
        SetGlobalPosition(info->position + info->offset);
}

void CMMPowerExplosion::DragEnd(SDragGestureEventInfo* info)
{
    if (!m_held)
        return;
    // Lowered before Drop, because Drop raises it again when it refuses. ReturnHome then lowers it
    // for good.
    m_held = false;
    // A refused drag goes home still full.
    if (!info || !Drop(info->position + info->offset))
        ReturnHome();
}

void CMMPowerExplosion::GrabEnd(SGrabGestureEventInfo* info)
{
    if (!m_held)
        return;
    if (!info || info->grabPhase == kPowerGrabCancelled)
    {
        ReturnHome();
        return;
    }
    // After a refusal Drop has set m_held back to true, so with keepGrabbed set GrabUpdate goes on
    // moving the bar. After an accepted release it stays false.
    m_held = false;
    // A refused grab goes on: the player lets go elsewhere.
    if (!Drop(info->position + info->offset))
        info->keepGrabbed = true;
}

void CMMPowerExplosion::DragCancel(SDragGestureEventInfo* /*info*/)
{
    ReturnHome();
}

void CMMPowerExplosion::GrabCancel(SGrabGestureEventInfo* /*info*/)
{
    ReturnHome();
}

void CMMPowerExplosion::UpdateDrawOrder()
{
    CProgressBar::UpdateDrawOrder();
    // Comes after the base class has set its own order, which would otherwise overwrite the raised
    // one.
    if (m_held)
        SetDrawOrder(kHeldDrawOrder);
}

void CMMPowerExplosion::ApplyDrawOrder(bool changed)
{
    CProgressBar::ApplyDrawOrder(changed);
    if (!m_held)
        return;
    // The images get consecutive orders from back to front: for a held order of N, background N,
    // bar N + 1, foreground N + 2. A missing image uses up no number.
    uint32_t order = uint32_t(GetDrawOrder());
    for (const std::shared_ptr<IGfxImage2D>& image : {GetBackgroundImage(), GetBarImage(), GetForegroundImage()})
        if (image)
            image->SetDrawOrder(order++);
}

// ---- The release

bool CMMPowerExplosion::Drop(const vec2& point)
{
    // Stored in a member because the release outlives this call: a delayed explosion reads it from
    // Update, and the scenario alignment reads it too.
    m_dropPoint = point;
    const std::shared_ptr<CMatchManyMinigame> minigame = GetMinigame();
    vec2 target;
    // No board, or no object on it: nothing to blast, the release is refused.
    if (!minigame || !minigame->FindNearestObjectPosition(m_dropPoint, target) ||
        !(PowerDistance(target, m_dropPoint) < kDropDistance))
    {
        // The callers have already lowered the flag. Raising it here leaves the choice to them:
        // DragEnd sends the bar home, GrabEnd carries on. The charge, the filter and the effects
        // are untouched on this path.
        m_held = true;
        return false;
    }
    // Both alignments rewrite the tracks of the OnUse scenario, so they have to come before it is
    // played below.
    if (m_toPointerHeight)
        AlignUseScenarioHeight();
    if (m_toPointerX)
        AlignUseScenarioX();
    // The bar goes home at once; the blast works from m_dropPoint and does not need it to stay.
    SetGlobalPosition(m_homePosition);
    ClearInputFilter();
    if (const std::shared_ptr<CParticleEffect2D> effect = PowerLock(m_effect))
    {
        if (m_centerEffect)
            effect->SetGlobalPosition(m_dropPoint);
        effect->Play();
    }
    if (const std::shared_ptr<CScenario> use = PowerLock(m_onUseScenario))
        use->Play();
    PowerRemoveCursorLayer();
    // Emptied before the explosion, so that objects destroyed by the blast can count towards the
    // next charge. Emptied afterwards, that charge would be wiped.
    ResetCharge();
    // Zero arms the timer that Update advances; without a delay the blast happens within this
    // call.
    if (m_explosionDelay > 0.0f)
        m_explosionTimer = 0.0f;
    else
        FireExplosion();
    return true;
}

void CMMPowerExplosion::AlignUseScenarioHeight()
{
    AlignUseScenarioAlong(true);
}

void CMMPowerExplosion::AlignUseScenarioX()
{
    AlignUseScenarioAlong(false);
}

void CMMPowerExplosion::AlignUseScenarioAlong(bool height)
{
    // Looks up the nearest object again from m_dropPoint, so that point must be set first. Without
    // a scenario, a board or an object the tracks keep their values.
    const std::shared_ptr<CScenario> use = PowerLock(m_onUseScenario);
    const std::shared_ptr<CMatchManyMinigame> minigame = use ? GetMinigame() : nullptr;
    vec2 target;
    if (minigame && minigame->FindNearestObjectPosition(m_dropPoint, target))
        PowerAlignTracks(*use, target, height);
}

void CMMPowerExplosion::FireExplosion()
{
    const std::shared_ptr<CMatchManyMinigame> minigame = GetMinigame();
    if (!minigame)
        return;
    // The blast is centred on the point of release, not on the nearest object that allowed the
    // drop.
    minigame->ExplodeAt(m_explosionType, m_dropPoint, m_explosionSize);
    minigame->ShakeBoard(m_shakePower);
}

void CMMPowerExplosion::Update(float timeStep)
{
    CProgressBar::Update(timeStep);
    if (m_held)
    {
        const std::shared_ptr<CMatchManyMinigame> minigame = GetMinigame();
        // A hold cannot outlast the running board: a stop, a busy minigame or a zero time step
        // sends the bar home. The rest of the update is skipped for that frame.
        if (!minigame || !minigame->IsBoardRunning() || minigame->IsMinigameBusy() || timeStep == 0.0f)
        {
            SendHome();
            return;
        }
    }
    if (m_dialogHookPending && !m_dialogHookConnected)
        ConnectDialogHook();
    // A negative timer means that no explosion is waiting. With a delay of 0.5 and steps of 0.2
    // the timer reads 0.2, 0.4, 0.6, and the blast comes on the third step.
    if (m_explosionTimer >= 0.0f)
    {
        m_explosionTimer += timeStep;
        if (m_explosionTimer > m_explosionDelay)
        {
            // Disarmed before firing, so the same release cannot explode again on the next update.
            m_explosionTimer = -1.0f;
            FireExplosion();
        }
    }
}

// ---- The board's side

void CMatchManyMinigame::CollectPowerExplosions()
{
    // The list is rebuilt from nothing, so calling this again adds no duplicates; without a root
    // it ends up empty.
    m_powerExplosions.clear();
    const auto root = std::dynamic_pointer_cast<CHierarchyObject>(GetSelf());
    const std::shared_ptr<IHierarchyObjectCollection> found =
        root ? root->FindObjectsOfType(CMMPowerExplosion::GetStaticTypeInfo()) : nullptr;
    for (int i = 0; found && i < found->GetCount(); ++i)
        if (const auto bar = std::dynamic_pointer_cast<CMMPowerExplosion>(found->GetObject(i)))
            m_powerExplosions.push_back(bar);
}

bool CMatchManyMinigame::FindNearestObjectPosition(const vec2& point, vec2& position) const
{
    // When there is no object, position is left as the caller passed it, so the result must be
    // tested before it is used.
    const std::shared_ptr<CMMObject> nearest = FindNearestObject(point);
    if (!nearest)
        return false;
    position = nearest->GetGlobalPosition();
    return true;
}

void CMatchManyMinigame::FindBoardBody()
{
    // A reference that is set ends the search even if its object is gone; ShakeBoard resets a dead
    // one before calling. The loop does not stop at a match, so with several such children the
    // last is kept.
    if (!m_boardBody.IsNull())
        return;
    for (const std::shared_ptr<CHierarchyObject>& child : GetChildren())
        if (child && child->GetClassName() == "CPhysicsObject2D")
            m_boardBody.SetGuid(child->GetGUID());
}

void CMatchManyMinigame::ShakeBoard(float power)
{
    if (m_boardBody.IsNull() || !m_boardBody.lock())
    {
        m_boardBody.Reset();
        FindBoardBody();
    }
    const std::shared_ptr<CPhysicsObject2D> body = m_boardBody.IsNull() ? nullptr : m_boardBody.lock();
    if (!body)
        return;
    // Picks a direction from a full turn in radians; the length of the impulse is the given power.
    // A draw of 0.25 gives about 1.5708, which pushes along y.
    const float angle = RandomFloat01() * 6.2831855f;
    const vec2 direction(std::cos(angle), std::sin(angle));
    // An impulse acts on the body's next step only.
    body->AddImpulse(vec2(direction.x * power, direction.y * power));
}
} // namespace Tarvo
