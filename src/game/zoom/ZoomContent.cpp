/*
 * Opens, closes and re-parents the panels that a zoom scene displays. Show fills the content's
 * SZoomShowParams, makes the content the scene's current one and starts the scene's opening; the
 * scene reads the same parameters again when it closes. Hide merely passes the request to the
 * scene, which later reports back through the notification methods. The expiry counter, the shown
 * flag and the force-visible flag decide whether a content may open and what it reports as its
 * state. The subclasses differ in sounds, in where their close button is looked up and in how a
 * pop-up loads its drawables.
 */
#include "game/zoom/ZoomContent.h"
#include "game/services/HiddenObjectService.h"

#include "game/zoom/ZoomScene.h"
#include "io/IHierarchy.h"
#include "kernel/Log.h"
#include "objects/GameServices.h"
#include "reflection/RttiSystem.h"
#include "scene2d/HierarchyObject2D.h"
#include "scene2d/VisibilityBoundResources.h"
#include "widgets/Widget.h"
#include "project/Project.h"
#include "reflection/ClassField.h"
#include "reflection/ClassFieldImpl.h"
#include "reflection/ClassRegistration.h"
#include "reflection/ClassTypeInfo.h"
#include "reflection/FunctionImpl.h"
#include "reflection/TriggerImpl.h"
#include "scene/ObjectCollection.h"
#include "scene/PropertyGroups.h"
#include "widgets/WidgetSupport.h"

#include <cstdio>

namespace Tarvo
{
namespace
{
// The first ancestor whose class is exactly the zoom scene's, or empty.
std::shared_ptr<IHierarchyObject> FindSceneAbove(const CHierarchyObject& object)
{
    for (std::shared_ptr<IHierarchyObject> at = object.GetParent(); at; at = at->GetParent())
        if (at->GetClassName() == ZoomClassNames::kZoomScene)
            return at;
    return nullptr;
}

std::string Vec2Text(const vec2& value)
{
    // A point (512, 384) becomes "512:384". %g prints at most six significant digits, so two
    // floats fit easily in the buffer.
    char text[64];
    std::snprintf(text, sizeof text, "%g:%g", double(value.x), double(value.y));
    return text;
}
} // namespace

TARVO_IMPLEMENT_CLASS(CZoomContent, 0)
TARVO_IMPLEMENT_CLASS(CPopUpContent, 0)
TARVO_IMPLEMENT_CLASS(CMiniZoomContent, 0)
TARVO_IMPLEMENT_CLASS(CZoomGroup, 0)

bool CZoomContent::RegisterFields(const std::shared_ptr<CClassTypeInfo>& type)
{
    using C = CZoomContent;
    // The group applies to the fields added after it, so it is set back to empty below, before the
    // action lists are added.
    SetDefaultFieldGroup("Logic");
    SetFieldDescription(type->AddField(CreateClassField("", "Content Node", &C::m_contentNode)),
                        "The node where the content of a Zoom will be displayed.");
    SetFieldDescription(type->AddField(CreateClassField("", "Expired Counter", &C::m_expiredCounter)),
                        "When this value reaches 0, the Zoom will be closed and deactivated automatically. This "
                        "value can be decremented using actions.");
    SetFieldDescription(type->AddField(CreateClassField("", "Shared", &C::m_shared)),
                        "Select this flag to indicate that this ZoomContent is shared among different locations.");
    SetFieldDescription(type->AddField(CreateClassField("", "Position Offset", &C::m_positionOffset)),
                        "An offset applied to default Zoom position for this ZoomContent object.");
    // Exposes one bit of m_objectFlags as a field. It is read-only because Show sets it.
    ApplyFieldFlags(type->AddField(CreateClassFlagField("", "Shown", &C::m_objectFlags, kShownFlag)), kFieldReadOnly);
    SetDefaultFieldGroup("");
    // These are action lists, run with FireActionsOfProperty. The triggers added below are a
    // separate mechanism run with FireTrigger; "OnHiding" exists as both, and CZoomScene::Hide
    // fires both.
    for (const char* event : {"OnExpired", "OnShow", "OnFirstShow", "OnHiding", "OnHide"})
        AddActionListField(type, event);
    type->AddFunction(CreateFunctionDef("DecExpiredCounter", &C::DecExpiredCounter, 0));
    type->AddTrigger(CreateTriggerDef<void()>("AfterShow"));
    type->AddTrigger(CreateTriggerDef<void()>("OnHiding"));
    return true;
}

bool CPopUpContent::RegisterFields(const std::shared_ptr<CClassTypeInfo>& /*type*/)
{
    return true;
}

bool CMiniZoomContent::RegisterFields(const std::shared_ptr<CClassTypeInfo>& /*type*/)
{
    return true;
}

bool CZoomGroup::RegisterFields(const std::shared_ptr<CClassTypeInfo>& type)
{
    const std::shared_ptr<CClassField> field = type->AddField(CreateClassField("", "Filename", &CZoomGroup::m_fileName));
    SetFieldDescription(field, "Hierarchy filename.");
    ApplyFieldFlags(field, kFieldFileName);
    SetFieldFileFilter(field, "KELM map (*.kelmmap)");
    return true;
}

CZoomContent::CZoomContent()
{
    // A new content starts as never shown, whatever flags the base class begins with.
    m_objectFlags &= ~kShownFlag;
}

CZoomContent::~CZoomContent() = default;

CPopUpContent::CPopUpContent()
{
    // The sound members belong to the base class, which has already given them the zoom sounds, so
    // they are replaced in the constructor body.
    m_showSound = "Pop-Up_in_Generic";
    m_hideSound = "Pop-Up_out_Generic";
}

CPopUpContent::~CPopUpContent() = default;
CMiniZoomContent::CMiniZoomContent() = default;
CMiniZoomContent::~CMiniZoomContent() = default;
CZoomGroup::CZoomGroup() = default;
CZoomGroup::~CZoomGroup() = default;

// ---- Showing and hiding

void CZoomContent::Show()
{
    // Without a source the content opens from the fixed start point.
    Show(nullptr);
}

void CZoomContent::Show(const std::shared_ptr<IHierarchyObject>& sourceObject)
{
    // The scene is looked up among the ancestors first. A shared content that is already adopted
    // finds its scene here and skips the adoption.
    std::shared_ptr<CZoomScene> scene = std::dynamic_pointer_cast<CZoomScene>(FindSceneAbove(*this));
    if (!scene && m_shared)
    {
        // A shared content is adopted by the zoom scene of the current location.
        const auto project = std::dynamic_pointer_cast<CProject>(GetProject());
        const std::shared_ptr<IHierarchy> hierarchy = project ? project->GetActiveSceneHierarchy() : nullptr;
        if (hierarchy)
        {
            // When the location holds several zoom scenes, the first one found adopts the content.
            const std::shared_ptr<IHierarchyObjectCollection> found =
                hierarchy->FindObjectsOfType(CZoomScene::GetStaticTypeInfo());
            if (found && found->GetCount() > 0)
                scene = std::dynamic_pointer_cast<CZoomScene>(found->GetObject(0));
        }
        if (scene)
        {
            // A shared content may still be marked visible in its group. Hiding it first keeps the
            // IsVisible test below from taking it for one that is already open.
            SetPropertyValue(*this, "Visible", false);
            AddToZoomScene(scene);
        }
    }
    if (IsExpired() || IsVisible())
        return;
    TARVO_LOG_WARNING(1, "Attempt to show zoom %s", GetFullName().c_str());
    const auto source = std::dynamic_pointer_cast<CWidget>(sourceObject);
    // The authored offset is turned into global axes by the scene; without a scene it is used as
    // it stands.
    vec2 offset = m_positionOffset;
    if (scene)
        scene->LocalToGlobalVector(offset, m_positionOffset);

    SZoomShowParams& params = m_showParams;
    // The parameters are a member because the scene reads them again on closing. They are reset
    // here so that nothing from an earlier opening survives.
    params = SZoomShowParams();
    params.source = source;
    params.hasStartPosition = true;
    // A source at (300, 200) with an offset of (10, -20) gives the start (310, 180). Without a
    // source the offset is not applied.
    params.startPosition = source ? source->GetGlobalPosition() + offset : vec2(512.0f, 384.0f);
    // The content fills in the parameters before the source does, so what the source writes
    // stands.
    PrepareZoomShow(&params);
    if (source)
        source->PrepareZoomShow(&params);

    const std::shared_ptr<IHierarchyObject> parent = GetParent();
    if (parent)
        TARVO_LOG_WARNING(1, "Parent: %s", parent->GetName().c_str());
    if (const auto parentWidget = std::dynamic_pointer_cast<CWidget>(parent))
        TARVO_LOG_WARNING(1, "Parent AbsolutePosition: %s", Vec2Text(parentWidget->GetGlobalPosition()).c_str());
    TARVO_LOG_WARNING(1, "Show Position %s", Vec2Text(params.startPosition).c_str());
    TARVO_LOG_WARNING(1, "AbsolutePosition %s", Vec2Text(GetGlobalPosition()).c_str());
    TARVO_LOG_WARNING(1, "Position %s", Vec2Text(GetPosition()).c_str());
    if (!scene)
    {
        TARVO_LOG_ERROR(3, "Failed to find CZoomScene for object: %s", GetFullName().c_str());
        return;
    }
    const std::shared_ptr<CZoomContent> current = scene->GetCurrentContent();
    // Asking for a pop-up while a pop-up is current closes the current one and opens nothing, even
    // if the two are different objects. Other kinds pass this test.
    if (current && current->GetClassName() == GetClassName() && GetClassName() == ZoomClassNames::kPopUp)
    {
        TARVO_LOG_WARNING(2, "Can not show two same zoom windows");
        scene->Hide();
        return;
    }
    const auto self = std::dynamic_pointer_cast<CZoomContent>(GetSelf());
    // The positions move into the scene's frame (a mini-zoom's only when the
    // scene animates it with keys).
    if (GetClassName() != ZoomClassNames::kMiniZoom || scene->GetFirstPositionKey(self))
    {
        // A mini-zoom without a first key skips this block. Its start position stays global, which
        // is what CZoomScene::Show needs when it calls SetGlobalPosition.
        vec2 local;
        params.startPosition = scene->GlobalToLocal(local, params.startPosition, true);
        params.targetPosition = scene->GlobalToLocal(local, params.targetPosition, true);
        TARVO_LOG_WARNING(1, "ZoomScenePosAbs %s", Vec2Text(scene->GetGlobalPosition()).c_str());
    }
    // The scene's Show works on its current content, so the content must be handed over first. The
    // hidden-object flag must also be set before that call, because the scene picks the frame by
    // it.
    scene->SetZoomContent(self);
    params.containsHOInstance = ContainsHOInstance();
    scene->Show();
    GetGameObjectServices().CancelHint();
    FireActionsOfProperty("OnShow");
    // The flag is set after "OnShow" has been fired and before "OnFirstShow". The first opening
    // fires both lists, later ones "OnShow" alone.
    if (!WasShown())
    {
        m_objectFlags |= kShownFlag;
        FireActionsOfProperty("OnFirstShow");
    }
    PlayGameSound(m_showSound);
}

void CZoomContent::Hide()
{
    const std::shared_ptr<IHierarchyObject> found = FindSceneAbove(*this);
    if (!found)
    {
        TARVO_LOG_ERROR(3, "Failed to find CZoomScene for object: %s", GetFullName().c_str());
        return;
    }
    const auto scene = std::dynamic_pointer_cast<CZoomScene>(found);
    // A content covered by another one is not the current one, so hiding it does nothing. The
    // scene may also drop the request while a transition runs.
    if (scene && scene->GetCurrentContent().get() == this)
    {
        TARVO_LOG_WARNING(1, "Exe HideZoomScene!");
        scene->Hide();
    }
}

// ---- Adoption by a zoom scene

void CZoomContent::AddToZoomScene(const std::shared_ptr<CZoomScene>& scene)
{
    if (!scene)
        return;
    // The origin is recorded only when none resolves. A node set in the data, or one remembered
    // from an earlier adoption, is kept, so a pop-up taken over by another scene still returns to
    // its first place.
    if (!m_contentNode.lock())
        if (const std::shared_ptr<IHierarchyObject> parent = GetParent())
            m_contentNode.SetGuid(parent->GetGUID());
    m_objectFlags &= ~kVisibleFlag;
    const std::string& kind = GetClassName();
    // The node is chosen by exact class name. When there is none, the content stays under its old
    // parent, hidden.
    const std::shared_ptr<IHierarchyObject> node = scene->GetNodeForContent(kind);
    if (!node)
    {
        TARVO_LOG_ERROR(1, "Failed to get ContentNode for class: %s", kind.c_str());
        return;
    }
    MoveTo(node, false);
    if (kind == ZoomClassNames::kPopUp)
    {
        TARVO_LOG_WARNING(1, "  Added PopUpContent %s", GetFullName().c_str());
        // The position is relative to the new parent, so it is set after the move.
        SetPosition(vec2(0.0f, 0.0f));
    }
    else if (kind == ZoomClassNames::kZoom)
    {
        TARVO_LOG_WARNING(1, "  Added ZoomContent %s", GetFullName().c_str());
        if (scene->AllowsCustomSizeZooms())
        {
            const vec2& size = scene->GetDefaultZoomSize();
            // Centres the content within the default size: for a default of 800x600 and a content
            // of 600x400 it moves by (100, 100). A larger content moves by a negative amount.
            MoveBy(vec2((size.x - GetWidth()) * 0.5f, (size.y - GetHeight()) * 0.5f));
        }
    }
    else if (kind == ZoomClassNames::kMiniZoom)
    {
        TARVO_LOG_WARNING(1, "  Added MiniZoomContent %s", GetFullName().c_str());
        SetPosition(vec2(0.0f, 0.0f));
    }
}

void CZoomContent::ReturnToContentNode()
{
    // A place that is gone keeps the content where it is.
    if (const std::shared_ptr<IHierarchyObject> node = m_contentNode.lock())
        MoveTo(node, false);
    // The reference is cleared even if it did not resolve, so the next adoption records the parent
    // the content has then.
    m_contentNode.Reset();
}

// ---- Notifications, sounds, expiry

namespace
{
// Runs the call on the logic objects found in the content, nested ones included, and tells whether
// there was at least one. A null collection ends the loop at once and gives false.
template <class F> bool ForEachLogicObject(CZoomContent& content, F call)
{
    const std::shared_ptr<IHierarchyObjectCollection> found =
        content.FindObjectsOfType(CLogicObject::GetStaticTypeInfo());
    bool any = false;
    for (int i = 0; found && i < found->GetCount(); ++i)
        if (auto object = std::dynamic_pointer_cast<CLogicObject>(found->GetObject(i)))
        {
            call(*object);
            any = true;
        }
    return any;
}
} // namespace

bool CZoomContent::NotifyZoomShowed()
{
    return ForEachLogicObject(*this, [](CLogicObject& object) { object.OnZoomShowed(); });
}

bool CZoomContent::NotifyZoomHidden()
{
    return ForEachLogicObject(*this, [](CLogicObject& object) { object.OnZoomHidden(); });
}

void CZoomContent::PlayHideSound()
{
    PlayGameSound(m_hideSound);
}

void CZoomContent::DecExpiredCounter()
{
    // A counter of -1 never counts and one at 0 has already expired. From 2, the first call leaves
    // 1 and returns; the second reaches 0, hides the content and fires "OnExpired". Further calls
    // do nothing.
    if (m_expiredCounter <= 0)
        return;
    --m_expiredCounter;
    TARVO_LOG_WARNING(1, "DecExpiredCounter: %i", m_expiredCounter);
    if (m_expiredCounter != 0)
        return;
    TARVO_LOG_WARNING(1, "Try to hide zoom");
    // This starts the closing at most, so "OnExpired" is fired before the scene's AfterHide runs.
    // It is fired even when the content is not the current one and nothing closes.
    Hide();
    FireActionsOfProperty("OnExpired");
}

void CZoomContent::FakeDecExpiredCounter()
{
    // Fires the expiry actions when one step is left but leaves the counter at 1, so the content
    // neither expires nor closes here.
    if (m_expiredCounter == 1)
        FireActionsOfProperty("OnExpired");
}

// ---- Visibility

bool CZoomContent::IsVisible() const
{
    // The forced state wins over the object's own flags, here and in the two tests below.
    return m_forceVisible || CLogicObject::IsVisible();
}

bool CZoomContent::IsEnabled() const
{
    return m_forceVisible || CLogicObject::IsEnabled();
}

bool CZoomContent::AcceptsInput() const
{
    return m_forceVisible || (m_objectFlags & kNoInputFlag) == 0;
}

bool CZoomContent::IsActive()
{
    return IsVisible();
}

void CZoomContent::ResumeHOEffects()
{
    // CZoomScene::Hide calls this before it disables anything or fires "OnHiding", so that the
    // finds are complete by then.
    GetHiddenObjectService().CompleteInventoryEffects();
}

bool CZoomContent::ContainsHOInstance()
{
    // The class is looked up by name, so this code needs no header of it.
    const std::shared_ptr<CClassTypeInfo> type = CRTTISystem::Get().FindType("CHOInstance");
    if (!type)
        return false;
    const std::shared_ptr<IHierarchyObjectCollection> found = FindObjectsOfType(type);
    return found && found->GetCount() > 0;
}

std::shared_ptr<CHierarchyObject2D> CZoomContent::FindButtonUnder(const std::shared_ptr<IHierarchyObject>& root)
{
    const auto object = std::dynamic_pointer_cast<CHierarchyObject>(root);
    if (!object)
        return nullptr;
    // The whole subtree is searched for image buttons before plain buttons are considered, so an
    // image button wins even over a plain button that comes earlier.
    for (const char* className : {"CImageButton", "CButton"})
    {
        const std::shared_ptr<CClassTypeInfo> type = CRTTISystem::Get().FindType(className);
        const std::shared_ptr<IHierarchyObjectCollection> found = type ? object->FindObjectsOfType(type) : nullptr;
        for (int i = 0; found && i < found->GetCount(); ++i)
            if (auto button = std::dynamic_pointer_cast<CHierarchyObject2D>(found->GetObject(i)))
                return button;
    }
    return nullptr;
}

std::shared_ptr<CHierarchyObject2D> CZoomContent::FindOwnButton()
{
    for (const char* className : {"CImageButton", "CButton"})
    {
        const std::shared_ptr<CClassTypeInfo> type = CRTTISystem::Get().FindType(className);
        if (!type)
            continue;
        // The loop walks a copy of the child list, which keeps the children alive and is not
        // disturbed if the list changes.
        for (const std::shared_ptr<CHierarchyObject>& child : std::vector(GetChildren()))
            if (child && child->IsKindOf(type))
                if (auto button = std::dynamic_pointer_cast<CHierarchyObject2D>(child))
                    return button;
    }
    return nullptr;
}

std::shared_ptr<CHierarchyObject2D> CZoomContent::GetFrameButton()
{
    // Without an active scene, or with no button in its frame, the content's direct children are
    // tried.
    const std::shared_ptr<CZoomScene> scene = CZoomScene::GetActiveZoomScene();
    const std::shared_ptr<CHierarchyObject2D> frame = scene ? FindButtonUnder(scene->GetContentFrame()) : nullptr;
    return frame ? frame : FindOwnButton();
}

std::shared_ptr<CHierarchyObject2D> CMiniZoomContent::GetFrameButton()
{
    const std::shared_ptr<CZoomScene> scene = CZoomScene::GetActiveZoomScene();
    // The frame of a mini-zoom lies beside its node, so the search starts at the node's parent.
    const std::shared_ptr<IHierarchyObject> node = scene ? scene->GetMiniZoomNode() : nullptr;
    const std::shared_ptr<CHierarchyObject2D> frame = node ? FindButtonUnder(node->GetParent()) : nullptr;
    return frame ? frame : FindOwnButton();
}

std::shared_ptr<CHierarchyObject2D> CPopUpContent::GetFrameButton()
{
    // Unlike the other kinds, a pop-up searches its own subtree at any depth.
    if (std::shared_ptr<CHierarchyObject2D> button =
            FindButtonUnder(std::dynamic_pointer_cast<IHierarchyObject>(GetSelf())))
        return button;
    // A pop-up without a button that a click on it closes (its "OnClick"
    // actions) is its own close control.
    const std::shared_ptr<CClassField> click = GetClassTypeInfo()->FindField("OnClick", kEventsPrefix);
    const std::shared_ptr<IHierarchyObjectCollection> actions =
        click ? CollectGroupChildren(std::dynamic_pointer_cast<IHierarchyObject>(GetSelf()), click) : nullptr;
    // An empty action list or a pop-up that takes no input gives no close control.
    if (actions && actions->GetCount() > 0 && !GetNoInput())
        return std::dynamic_pointer_cast<CHierarchyObject2D>(GetSelf());
    return nullptr;
}

void CPopUpContent::LoadResources()
{
    LoadDrawablesWhileVisible(*this);
}

void CPopUpContent::UpdateVisibility()
{
    // The base class settles the visibility first; the drawables then follow the new state.
    CZoomContent::UpdateVisibility();
    FollowVisibilityWithDrawables(*this);
}

void CZoomContent::OnCreate(bool loading)
{
    CLogicObject::OnCreate(loading);
    // Whichever kind is created declares the sounds of them all.
    if (IsDataOnlyObject(*this))
        for (const char* sound : {"Zoom_in", "Zoom_out", "Pop-Up_in_Generic", "Pop-Up_out_Generic"})
            RegisterGameSound(sound);
}

void RegisterZoomContentClasses()
{
    CZoomContent::GetStaticTypeInfo();
    CPopUpContent::GetStaticTypeInfo();
    CMiniZoomContent::GetStaticTypeInfo();
    CZoomGroup::GetStaticTypeInfo();
}
} // namespace Tarvo
