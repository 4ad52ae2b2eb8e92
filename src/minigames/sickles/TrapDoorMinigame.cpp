/*
 * Connects the drag triggers of the trap door's handles with the shared sickle set. InitializeGame
 * gathers the handles and images and leaves the handles without input until StartGame. The
 * triggers only decide which handle is held; Update reads that handle's last pointer position at
 * each step, turns the image, notices a docking and paces the turn sound. An early let-go passes
 * through LoseFocus, which keeps the spring-back and the drop actions together.
 */
#include "minigames/sickles/TrapDoorMinigame.h"

#include "audio/SoundManager.h"
#include "core/Kelm.h"
#include "input/GestureEvents.h"
#include "io/IHierarchy.h"
#include "kernel/Log.h"
#include "minigames/MinigamesLibrary.h"
#include "minigames/core/MinigameObject.h"
#include "minigames/core/ArrayFields.h"
#include "reflection/ClassField.h"
#include "reflection/ClassFieldImpl.h"
#include "reflection/ClassRegistration.h"
#include "reflection/FunctionImpl.h"
#include "widgets/WidgetSupport.h"

#include <cmath>

namespace Tarvo
{
TARVO_IMPLEMENT_CLASS(CTrapDoorMinigame, 0)

namespace
{
// RegisterFields publishes the handlers under these names and InitializeGame connects the handles'
// triggers to them, so both sides must use the same text.
constexpr const char* kTrapSicklePressed = "SicklePressed";
constexpr const char* kTrapSickleCheckFocus = "SickleCheckFocus";
constexpr const char* kTrapSickleLostFocus = "SickleLostFocus";
constexpr float kTrapDegreesPerRadian = 180.0f / 3.1415927f;
} // namespace

bool CTrapDoorMinigame::RegisterFields(const std::shared_ptr<CClassTypeInfo>& type)
{
    using C = CTrapDoorMinigame;
    type->AddField(CreateClassField("", "Sickle MG objects", &C::m_handlesParent));
    type->AddField(CreateClassField("", "Sickle images", &C::m_imagesParent));
    type->AddField(CreateClassField("", "Minimum Angle factor", &C::m_factor));
    type->AddField(CreateClassField("", "Dock sickle time", &C::m_dockTime));
    type->AddField(CreateClassField("", "Sound on rotate", &C::m_rotateSound));
    type->AddField(CreateClassField("", "Time to fire sound", &C::m_soundInterval));
    AddArrayElementFields(type, "", "Sickle Final Angle ", &C::m_finals);
    AddActionListField(type, "OnSickleDrop");
    AddActionListField(type, "OnSickleInserted");
    type->AddFunction(CreateFunctionDef(kTrapSicklePressed, &C::SicklePressed, 0));
    type->AddFunction(CreateFunctionDef(kTrapSickleCheckFocus, &C::SickleCheckFocus, 0));
    type->AddFunction(CreateFunctionDef(kTrapSickleLostFocus, &C::SickleLostFocus, 0));
    return true;
}

CTrapDoorMinigame::CTrapDoorMinigame() = default;
CTrapDoorMinigame::~CTrapDoorMinigame() = default;

float CTrapDoorMinigame::GetPointerAngle(const std::shared_ptr<CMinigameObject>& handle) const
{
    // With the image at (100, 100) and the pointer at (100, 50) the unit vector is (0, -1), which
    // gives atan2(1, 0), a quarter turn.
    const std::shared_ptr<CMinigameObject> image = m_sickles.GetSickleImage(handle);
    return image ? CSickleSet::PointerAngle(handle->GetLastPointerPosition(), image->GetGlobalPosition()) : 0.0f;
}

void CTrapDoorMinigame::InitializeGame()
{
    // Gathered at every set-up, while the triggers below are connected only at the first one.
    m_sickles.Gather(*this, m_handlesParent.lock(), m_imagesParent.lock(), m_finals, m_factor);
    if (!IsFirstTimeInitialized())
        return;
    const std::shared_ptr<IHierarchyObject> self = GetSharedSelf();
    for (const std::shared_ptr<CMinigameObject>& handle : m_sickles.Handles())
    {
        // The drag serves only to report the pointer: the handle stays where it is and Update
        // turns the image.
        handle->SetDragEnabled(true);
        handle->SetMoveWithDrag(false);
        handle->DisableInput();
        handle->ConnectUniqueTriggerTo("OnDragStart", self, kTrapSicklePressed);
        handle->ConnectUniqueTriggerTo("OnDragUpdate", self, kTrapSickleCheckFocus);
        handle->ConnectUniqueTriggerTo("OnDragEnd", self, kTrapSickleLostFocus);
    }
}

void CTrapDoorMinigame::StartGame()
{
    // A docked sickle stays out of reach.
    const std::vector<std::shared_ptr<CMinigameObject>>& handles = m_sickles.Handles();
    for (size_t i = 0; i < handles.size(); ++i)
        if (!m_sickles.IsDocked(i))
            handles[i]->EnableInput();
}

void CTrapDoorMinigame::SicklePressed(const SEventCallInfo& info)
{
    if (!IsActive())
        return;
    const auto handle = std::dynamic_pointer_cast<CMinigameObject>(info.sender);
    // One sickle at a time: a press during a hold is ignored, so the held one keeps the angle it
    // is measured from.
    if (!handle || m_sickles.Held())
        return;
    m_sickles.Grab(handle, GetPointerAngle(handle));
    TARVO_LOG_INFO(1, "Sickle start angle = %f", double(m_sickles.StartAngle() * kTrapDegreesPerRadian));
}

void CTrapDoorMinigame::SickleCheckFocus(const SEventCallInfo& info, SDragGestureEventInfo* drag)
{
    const std::shared_ptr<CMinigameObject> held = m_sickles.Held();
    if (!IsActive() || !held || info.sender != held)
        return;
    // Without drag data this test is skipped and only the overlap test below can drop the sickle.
    if (drag && !held->HitTest(drag->position.x, drag->position.y))
    {
        LoseFocus(true);
        return;
    }
    // An undocked sickle of a higher index lies on top and takes precedence.
    const std::shared_ptr<IHierarchy> hierarchy = GetHierarchy();
    if (!hierarchy)
        return;
    const auto picked =
        std::dynamic_pointer_cast<CMinigameObject>(hierarchy->PickObjectAtPoint(held->GetLastPointerPosition(), false));
    const size_t over = m_sickles.GetSickleIndex(picked);
    if (!picked || picked == held || over == CSickleSet::kNoSickle)
        return;
    // Holding handle 1, an undocked handle 3 under the pointer drops it; handle 0 or a docked
    // handle 3 does not.
    if (!m_sickles.IsDocked(over) && m_sickles.GetSickleIndex(held) < over)
        LoseFocus(true);
}

void CTrapDoorMinigame::SickleLostFocus(const SEventCallInfo& info)
{
    if (!IsActive() || !m_sickles.Held())
        return;
    if (info.sender == m_sickles.Held())
        ResetCursor();
}

void CTrapDoorMinigame::LoseFocus(bool springBack)
{
    // Asked before Release, which empties the held handle. A handle without an image is let go
    // without drop actions.
    const bool hadImage = m_sickles.GetSickleImage(m_sickles.Held()) != nullptr;
    if (m_sickles.Release(*this, springBack) && springBack && hadImage)
        FireActionsOfProperty("OnSickleDrop");
}

void CTrapDoorMinigame::ResetCursor()
{
    // When nothing is held any more, Release returns false and no second "OnSickleDrop" is fired.
    CBaseMinigame::ResetCursor();
    LoseFocus(true);
}

void CTrapDoorMinigame::Update(float timeStep)
{
    CBaseMinigame::Update(timeStep);
    if (!IsActive() || IsInEditorHierarchy() || IsFinished())
        return;
    // The finish lets the held sickle go (the cursor is reset), so the steps
    // below then only stop the turn sound's clock.
    if (AreAllSicklesInPlace())
    {
        // A skip ends here too, once its turning images have reached their final angles.
        SetInputOnAll(m_sickles.Handles(), false);
        FinishGame();
    }
    // A copy, because a docking empties the set's held pointer inside Turn and the handle is still
    // needed afterwards.
    const std::shared_ptr<CMinigameObject> held = m_sickles.Held();
    if (!held || !m_sickles.GetSickleImage(held))
    {
        m_soundClock = 0.0f;
        return;
    }
    // With the default factor 0.8 and a final angle of 120 degrees the sickle docks from a turn of
    // 96 degrees on.
    const CSickleSet::ETurn turn = m_sickles.Turn(*this, GetPointerAngle(held), m_finals, m_factor, m_dockTime);
    if (turn == CSickleSet::ETurn::Docked)
    {
        held->SetDragEnabled(false);
        FireActionsOfProperty("OnSickleInserted");
        return;
    }
    // A turn of 0 adds no time to the sound clock but does not clear it either.
    if (turn != CSickleSet::ETurn::Turned || m_sickles.LastTurn() == 0.0f)
        return;
    // With an interval of 0.2 s and steps of 0.08 s the sound starts at the third turned step
    // (0.24 s); the extra 0.04 s is dropped.
    m_soundClock += timeStep;
    if (m_soundClock < m_soundInterval)
        return;
    m_soundClock = 0.0f;
    IKelm* const kelm = TarvoMinigamesObjectsLibrary::GetKelm();
    if (const std::shared_ptr<ISoundManager> sounds = kelm ? kelm->GetSoundManager() : nullptr)
    {
        sounds->Play(m_rotateSound);
        ++m_rotateSoundCount;
    }
}

void CTrapDoorMinigame::AutoSolve()
{
    // Input goes first, so that no handle can be grabbed while the skip turns the images.
    SetInputOnAll(m_sickles.Handles(), false);
    m_sickles.Skip(*this, m_finals);
}

void CTrapDoorMinigame::Destroy()
{
    m_sickles.Clear();
    CBaseMinigame::Destroy();
}

void RegisterTrapDoorClasses()
{
    CTrapDoorMinigame::GetStaticTypeInfo();
}
} // namespace Tarvo
