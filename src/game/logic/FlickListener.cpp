#include "game/logic/FlickListener.h"

#include "core/Gestures.h"
#include "core/Kelm.h"
#include "input/GestureEvents.h"
#include "input/Input.h"
#include "input/WidgetsInput.h"
#include "reflection/ClassField.h"
#include "reflection/ClassFieldImpl.h"
#include "reflection/ClassRegistration.h"
#include "reflection/ClassTypeInfo.h"
#include "scene/Hierarchy.h"
#include "scene/PropertyGroups.h"
#include "values/TextUtils.h"

namespace Tarvo
{
namespace
{
std::shared_ptr<IWidgetsInputManager> WidgetsInputManager()
{
    IKelm* const kelm = CKelm::Kelm();
    const std::shared_ptr<IInput> input = kelm ? kelm->GetInput() : nullptr;
    return input ? input->GetWidgetsInputManager() : nullptr;
}
} // namespace

TARVO_IMPLEMENT_CLASS(CFlickListener, 0)

bool CFlickListener::RegisterFields(const std::shared_ptr<CClassTypeInfo>& type)
{
    ApplyFieldFlags(type->AddField(CreateClassField("", "Direction", &CFlickListener::m_direction)), kFieldEnumerated);
    SetFieldDescription(type->AddField(CreateClassField("", "Input Active", &CFlickListener::m_inputActive)),
                        "When this option is enabled, object gets input and can be activated or deactivated by "
                        "changing NoInput flag. Otherwise object should have NoInput flag selected.");
    type->AddField(CreateClassField("", "Blocked By Dialogs", &CFlickListener::m_blockedByDialogs));
    AddActionGroupField(type, kEventsPrefix, "OnFlick");
    return true;
}

CFlickListener::CFlickListener() = default;

CFlickListener::~CFlickListener() = default;

void CFlickListener::RequestRegistration(bool deferred)
{
    m_active = true;
    if (deferred || m_registered || IsInEditorHierarchy())
        return;
    const std::shared_ptr<IWidgetsInputManager> manager = WidgetsInputManager();
    const std::shared_ptr<IHierarchyObject> self = GetSharedSelf();
    if (!manager || !self)
        return;
    manager->AddGlobalInputListener(self, {EGestureType::Flick});
    m_registered = true;
}

void CFlickListener::Unregister()
{
    m_active = false;
    if (!m_registered)
        return;
    m_registered = false;
    if (const std::shared_ptr<IWidgetsInputManager> manager = WidgetsInputManager())
        if (const std::shared_ptr<IHierarchyObject> self = GetSharedSelf())
            manager->RemoveGlobalInputListener(self);
}

// ---- Overrides

void CFlickListener::Update(float timeStep)
{
    CWidget::Update(timeStep);
    if (m_active && !m_registered && !IsInEditorHierarchy())
        RequestRegistration(false);
}

void CFlickListener::EnterLocation()
{
    CWidget::EnterLocation();
    if (IsVisible())
        RequestRegistration(true);
}

void CFlickListener::LeaveLocation()
{
    CWidget::LeaveLocation();
    Unregister();
}

void CFlickListener::Destroy()
{
    CWidget::Destroy();
    Unregister();
}

void CFlickListener::UpdateVisibility()
{
    CWidget::UpdateVisibility();
    if (IsVisible())
        RequestRegistration(true);
    else
        Unregister();
}

void CFlickListener::Show()
{
    CWidget::Show();
    RequestRegistration(true);
}

void CFlickListener::Hide()
{
    CWidget::Hide();
    Unregister();
}

void CFlickListener::GlobalInputOnGesture(const std::shared_ptr<CHierarchyObject>& widget, const SGestureInfo& gesture)
{
    if (m_blockedByDialogs)
    {
        const auto hierarchy = std::dynamic_pointer_cast<CHierarchy>(GetHierarchy());
        if (hierarchy && hierarchy->GetTopDialog())
            return;
    }
    if (m_inputActive && GetNoInput())
        return;
    if (!IsVisible() || !IsEnabled() || widget || gesture.kind != EGestureType::Flick)
        return;
    if (!HitTest(gesture.position.x, gesture.position.y))
        return;
    if (m_direction == kAnyDirection || GetMainDirection(gesture.flick) == m_direction)
        FireActionsOfProperty("OnFlick");
}
} // namespace Tarvo
