/*
 * Lets the player turn sickles by dragging: mouse triggers on the handles grab and release, and
 * each update feeds the pointer's angle to the held sickle. The set in m_sickles holds the objects
 * and the grab, while this class supplies the angles, the settings and the game state. Docking and
 * skipping only start rotations; the finish is decided in Update alone, from where the images
 * stand. The objects have to be gathered before triggers or cursors can be set on them.
 */
#include "minigames/sickles/DoorLockMinigame.h"

#include "core/Kelm.h"
#include "input/Input.h"
#include "kernel/Log.h"
#include "minigames/MinigamesLibrary.h"
#include "minigames/core/MinigameObject.h"
#include "minigames/core/ArrayFields.h"
#include "reflection/ClassField.h"
#include "reflection/ClassFieldImpl.h"
#include "reflection/ClassRegistration.h"
#include "reflection/FunctionImpl.h"

namespace Tarvo
{
TARVO_IMPLEMENT_CLASS(CDoorLockMinigame, 0)

namespace
{
constexpr const char* kLockSicklePressed = "SicklePressed";
constexpr const char* kLockSickleLostFocus = "SickleLostFocus";
// Used for the log line only; the angles themselves stay in radians.
constexpr float kLockDegreesPerRadian = 180.0f / 3.1415927f;
} // namespace

bool CDoorLockMinigame::RegisterFields(const std::shared_ptr<CClassTypeInfo>& type)
{
    using C = CDoorLockMinigame;
    type->AddField(CreateClassField("", "Sickle MG objects", &C::m_handlesParent));
    type->AddField(CreateClassField("", "Sickle images", &C::m_imagesParent));
    type->AddField(CreateClassField("", "Minimum Angle factor", &C::m_factor));
    type->AddField(CreateClassField("", "Dock sickle time", &C::m_dockTime));
    AddArrayElementFields(type, "", "Sickle Final Angle ", &C::m_finals);
    type->AddFunction(CreateFunctionDef(kLockSicklePressed, &C::SicklePressed, 0));
    type->AddFunction(CreateFunctionDef(kLockSickleLostFocus, &C::SickleLostFocus, 0));
    return true;
}

CDoorLockMinigame::CDoorLockMinigame() = default;
CDoorLockMinigame::~CDoorLockMinigame() = default;

float CDoorLockMinigame::GetCursorAngle(const std::shared_ptr<CMinigameObject>& handle) const
{
    // The angle is taken round the image and not round the handle, since it is the image that
    // turns under the pointer.
    const std::shared_ptr<CMinigameObject> image = m_sickles.GetSickleImage(handle);
    IKelm* const kelm = TarvoMinigamesObjectsLibrary::GetKelm();
    const std::shared_ptr<IInput> input = kelm ? kelm->GetInput() : nullptr;
    if (!image || !input)
        return 0.0f;
    return CSickleSet::PointerAngle(input->GetPointerPosition(), image->GetGlobalPosition());
}

void CDoorLockMinigame::InitializeGame()
{
    m_sickles.Gather(*this, m_handlesParent.lock(), m_imagesParent.lock(), m_finals, m_factor);
    // The objects are gathered on each initialization, but the triggers are connected on the first
    // one only.
    if (!IsFirstTimeInitialized())
        return;
    const std::shared_ptr<IHierarchyObject> self = GetSharedSelf();
    for (const std::shared_ptr<CMinigameObject>& handle : m_sickles.Handles())
    {
        handle->ConnectUniqueTriggerTo("OnMouseButtonDown", self, kLockSicklePressed);
        handle->ConnectUniqueTriggerTo("OnMouseButtonUp", self, kLockSickleLostFocus);
        handle->ConnectUniqueTriggerTo("OnMouseLeave", self, kLockSickleLostFocus);
    }
}

void CDoorLockMinigame::StartGame()
{
    SetOverCursorForAll(m_sickles.Handles(), true);
}

void CDoorLockMinigame::SicklePressed(const SEventCallInfo& info)
{
    if (!IsActive())
        return;
    const auto handle = std::dynamic_pointer_cast<CMinigameObject>(info.sender);
    // While one sickle is held, a press on another handle is ignored and the first grab keeps its
    // start angle.
    if (!handle || m_sickles.Held())
        return;
    m_sickles.Grab(handle, GetCursorAngle(handle));
    TARVO_LOG_INFO(1, "Sickle start angle = %f", double(m_sickles.StartAngle() * kLockDegreesPerRadian));
}

void CDoorLockMinigame::SickleLostFocus(const SEventCallInfo& info)
{
    // Docking drops the hold by itself, so the button release that follows ends here and does not
    // spring the docked sickle back.
    if (!IsActive() || !m_sickles.Held())
        return;
    // Only the held handle can end the grab; the pointer leaving some other handle changes
    // nothing.
    if (info.sender == m_sickles.Held())
        ResetCursor();
}

// Doubles as the release of a sickle, so a cursor reset from elsewhere also lets go of the held
// one and springs it back.
void CDoorLockMinigame::ResetCursor()
{
    CBaseMinigame::ResetCursor();
    m_sickles.Release(*this, true);
}

void CDoorLockMinigame::Update(float timeStep)
{
    CBaseMinigame::Update(timeStep);
    if (!IsActive() || IsInEditorHierarchy() || IsFinished())
        return;
    // Tested before the turn, so a rotation that completes the lock is noticed on a later update.
    // With no images the test holds at once and the first active update finishes.
    if (IsSolved())
    {
        SetOverCursorForAll(m_sickles.Handles(), false);
        FinishGame();
        return;
    }
    if (const std::shared_ptr<CMinigameObject> held = m_sickles.Held())
        m_sickles.Turn(*this, GetCursorAngle(held), m_finals, m_factor, m_dockTime);
}

void CDoorLockMinigame::AutoSolve()
{
    // Starts the remaining rotations and returns; the game stays unfinished until Update finds the
    // images in place.
    m_sickles.Skip(*this, m_finals);
}

void CDoorLockMinigame::Destroy()
{
    m_sickles.Clear();
    CBaseMinigame::Destroy();
}

void RegisterDoorLockClasses()
{
    CDoorLockMinigame::GetStaticTypeInfo();
}
} // namespace Tarvo
