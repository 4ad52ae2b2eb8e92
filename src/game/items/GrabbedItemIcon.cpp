/*
 * Shows a picture that follows a scene object, on touch devices only. The static calls act on the
 * icon initialized last and do nothing without touch input or without such an icon. ShowIcon
 * prepares the child panel and remembers the object to follow; Update then moves the icon to it
 * every frame until HideIcon forgets it.
 */
#include "game/items/GrabbedItemIcon.h"

#include "core/Kelm.h"
#include "input/Input.h"
#include "io/IHierarchy.h"
#include "reflection/ClassRegistration.h"
#include "reflection/ClassTypeInfo.h"
#include "scene/PropertyGroups.h"
#include "widgets/Panel.h"

namespace Tarvo
{
TARVO_IMPLEMENT_CLASS(CGrabbedItemIcon, 0)

namespace GrabbedItemIconState
{
// Held weakly, so the scene alone decides how long the icon lives; a later Initialize replaces it.
std::weak_ptr<CGrabbedItemIcon> s_instance;
bool s_finalizeRegistered = false;

void Forget()
{
    s_instance.reset();
}

// A missing engine or input object counts as no touch, so calls made too early or too late are
// ignored.
bool HasTouch()
{
    IKelm* const kelm = CKelm::Kelm();
    const std::shared_ptr<IInput> input = kelm != nullptr ? kelm->GetInput() : nullptr;
    return input && input->HasTouch();
}
} // namespace GrabbedItemIconState

bool CGrabbedItemIcon::RegisterFields(const std::shared_ptr<CClassTypeInfo>& type)
{
    AddActionGroupField(type, kEventsPrefix, "OnShowIcon");
    AddActionGroupField(type, kEventsPrefix, "OnHideIcon");
    // The flag keeps the finalize callback from being added twice should the fields be registered
    // again.
    if (!GrabbedItemIconState::s_finalizeRegistered)
    {
        GrabbedItemIconState::s_finalizeRegistered = true;
        CKelm::AddFinalizeCallback(&GrabbedItemIconState::Forget);
    }
    return true;
}

CGrabbedItemIcon::CGrabbedItemIcon() = default;
CGrabbedItemIcon::~CGrabbedItemIcon() = default;

std::shared_ptr<CGrabbedItemIcon> CGrabbedItemIcon::GetInstance()
{
    return GrabbedItemIconState::s_instance.lock();
}

std::shared_ptr<CPanel> CGrabbedItemIcon::GetIconPanel() const
{
    // Null when the child is missing or is not a panel; the callers then skip the picture but
    // still switch the icon's visibility and fire its actions.
    return std::dynamic_pointer_cast<CPanel>(FindChildByName(kIconPanelName));
}

void CGrabbedItemIcon::ShowIcon(const std::string& image, const vec2& scale,
                                const std::shared_ptr<CHierarchyObject2D>& follow)
{
    if (!GrabbedItemIconState::HasTouch())
        return;
    const std::shared_ptr<CGrabbedItemIcon> icon = GetInstance();
    if (!icon)
        return;
    icon->SetScale(scale);
    if (const std::shared_ptr<CPanel> panel = icon->GetIconPanel())
    {
        // The texture is set before the fit, which takes its size from it. The centred pivot at
        // (0, 0) then puts the picture's middle on the icon's origin, the point Update moves.
        panel->SetTextureName(image);
        panel->FitSizeToTexture();
        panel->SetCenterPivot(true);
        panel->SetPosition(vec2(0.0f, 0.0f));
    }
    icon->SetVisible(true);
    icon->FireActionsOfProperty("OnShowIcon");
    // Stored after the actions have fired; the icon takes the object's position at its next
    // Update. An empty pointer leaves it where it stands.
    icon->m_followed = follow;
}

void CGrabbedItemIcon::HideIcon()
{
    if (!GrabbedItemIconState::HasTouch())
        return;
    const std::shared_ptr<CGrabbedItemIcon> icon = GetInstance();
    if (!icon)
        return;
    if (const std::shared_ptr<CPanel> panel = icon->GetIconPanel())
        panel->SetTextureName("");
    icon->SetVisible(false);
    icon->FireActionsOfProperty("OnHideIcon");
    icon->m_followed.reset();
}

bool CGrabbedItemIcon::IsShowing()
{
    if (!GrabbedItemIconState::HasTouch())
        return false;
    const std::shared_ptr<CGrabbedItemIcon> icon = GetInstance();
    return icon && icon->IsVisible();
}

void CGrabbedItemIcon::Initialize(const std::shared_ptr<IHierarchy>& hierarchy)
{
    CWidget::Initialize(hierarchy);
    GrabbedItemIconState::s_instance = std::static_pointer_cast<CGrabbedItemIcon>(GetSelf());
}

void CGrabbedItemIcon::OnLoad()
{
    const std::shared_ptr<IHierarchy> hierarchy = GetHierarchy();
    if (hierarchy && hierarchy->IsEditorHierarchy())
        return;
    SetNoInput(true);
    SetVisible(false);
}

void CGrabbedItemIcon::Update(float timeStep)
{
    CWidget::Update(timeStep);
    // When the followed object is gone the icon stays at its last position, still visible until
    // HideIcon is called.
    if (const std::shared_ptr<CHierarchyObject2D> followed = m_followed.lock())
        SetGlobalPosition(followed->GetGlobalPosition());
}
} // namespace Tarvo
