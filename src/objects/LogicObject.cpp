/*
 * Fires the location events of scene objects and turns the player's use of an object into its
 * scripted actions. Entering and leaving run the panel base first, then the first-time event, then
 * the ordinary one. One bit of the object flags tells whether the first stay is still open, and
 * loading reads the same bit to restore the visited mark. The interactive subclass reaches
 * comments, item selection and hints through the installed game services.
 */
#include "objects/LogicObject.h"

#include "io/IHierarchy.h"
#include "kernel/Log.h"
#include "kernel/Profiler.h"
#include "objects/GameServices.h"
#include "reflection/ClassField.h"
#include "reflection/ClassFieldImpl.h"
#include "reflection/ClassRegistration.h"
#include "reflection/ClassTypeInfo.h"
#include "scene/PropertyGroups.h"
#include "widgets/HUDLink.h"
#include "widgets/Widget.h"

namespace Tarvo
{
namespace
{
const std::string kEmptyText;

// An event anchor of the location events: key prefix "Events", the action
// classes offered by the editor, the current default group.
void AddLocationEvent(const std::shared_ptr<CClassTypeInfo>& type, const char* name)
{
    SetFieldListProvider(
        ApplyFieldFlags(type->AddField(CreateTriggerField(kEventsPrefix, name)), kFieldDropDown),
        &ListActionClasses);
}

void MarkVisited(const CHierarchyObject& object)
{
    if (const std::shared_ptr<IHierarchy> hierarchy = object.GetHierarchy())
        hierarchy->SetVisited();
}
} // namespace

TARVO_IMPLEMENT_CLASS(CLogicObject, 0)
TARVO_IMPLEMENT_CLASS(CGameObject, 0)

bool CLogicObject::RegisterFields(const std::shared_ptr<CClassTypeInfo>& type)
{
    // The group applies to fields added after this call, so the four events fall under "Logic" and
    // the flag field, added after the second call, does not.
    SetDefaultFieldGroup("Logic");
    AddLocationEvent(type, "OnEnter");
    AddLocationEvent(type, "OnFirstEnter");
    AddLocationEvent(type, "OnLeave");
    AddLocationEvent(type, "OnFirstLeave");
    SetDefaultFieldGroup("");
    type->AddField(
        CreateClassFlagField("", "FirstEnterLeave", &CLogicObject::m_objectFlags, kFirstEnterLeaveFlag));
    return true;
}

bool CGameObject::RegisterFields(const std::shared_ptr<CClassTypeInfo>& type)
{
    type->AddField(CreateClassFlagField("", "No glimmering", &CGameObject::m_objectFlags, kNoGlimmeringFlag));
    return true;
}

CLogicObject::CLogicObject()
{
    // A new object still has its first stay ahead of it; LeaveLocation clears the bit.
    m_objectFlags |= kFirstEnterLeaveFlag;
}

CLogicObject::~CLogicObject() = default;

bool CLogicObject::IsActive()
{
    return false;
}

bool CLogicObject::IsInActiveZoom()
{
    const std::shared_ptr<CHierarchyObject> own = GetZoomContent();
    if (!own || own != GetGameObjectServices().GetShownZoomContent())
        return false;
    // Content that is no CLogicObject counts as inactive, and so does a plain CLogicObject, whose
    // IsActive answers false until a subclass overrides it.
    const auto content = std::dynamic_pointer_cast<CLogicObject>(own);
    return content && content->IsActive();
}

void CLogicObject::UseObject(bool /*fromScript*/) {}

void CLogicObject::UseOnObject(const std::shared_ptr<CItem>& /*item*/) {}

void CLogicObject::EnterLocation()
{
    CPanel::EnterLocation();
    Profiler::Scope sample("LogicObject::EnterLocation");
    if (IsFirstEnterLeave())
    {
        // The bit stays set here because the first stay lasts until LeaveLocation. The hierarchy
        // is marked before either event is fired.
        MarkVisited(*this);
        FireActionsOfProperty("OnFirstEnter");
    }
    FireActionsOfProperty("OnEnter");
}

void CLogicObject::LeaveLocation()
{
    CPanel::LeaveLocation();
    if (IsFirstEnterLeave())
    {
        FireActionsOfProperty("OnFirstLeave");
        // Cleared once OnFirstLeave has been fired, so the next EnterLocation fires OnEnter alone
        // and the next LeaveLocation fires OnLeave alone.
        m_objectFlags &= ~kFirstEnterLeaveFlag;
    }
    FireActionsOfProperty("OnLeave");
}

void CLogicObject::OnLoad()
{
    CPanel::OnLoad();
    // A cleared bit means the first stay had already ended when the state was saved, so the mark
    // is set again; otherwise it waits for EnterLocation.
    if (!IsFirstEnterLeave())
        MarkVisited(*this);
}

CGameObject::CGameObject() = default;
CGameObject::~CGameObject() = default;

bool CGameObject::IsActive()
{
    return IsVisible() && AcceptsInput() && IsEnabled();
}

void CGameObject::Activate()
{
    // Lifts just one of the three conditions of IsActive: a hidden or disabled object stays
    // inactive.
    SetNoInput(false);
}

void CGameObject::Deactivate()
{
    SetNoInput(true);
}

void CGameObject::SetActive(bool active)
{
    if (active)
        Activate();
    else
        Deactivate();
}

bool CGameObject::CanGlimmer()
{
    return IsActive() && !IsNoGlimmering();
}

const std::string& CGameObject::GetGPActionHint()
{
    return kEmptyText;
}

const std::string& CGameObject::GetHintTextOnSwitcher()
{
    return kEmptyText;
}

const std::string& CGameObject::GetPickUpHint()
{
    return kEmptyText;
}

// The hint system lives above this layer: the installed services reach it.
void CGameObject::CancelHint()
{
    GetGameObjectServices().CancelHint();
}

bool CGameObject::UseItem(const std::shared_ptr<CItemV2Instance>& item)
{
    if (!item)
        return false;
    IGameObjectServices& services = GetGameObjectServices();
    services.HideAllComments();
    services.SelectItemInstance(item);
    // The item is the selected one while OnUseItem is fired. The selection is dropped afterwards
    // whether or not anything fired, and the result tells which.
    const bool fired = FireActionsOfProperty("OnUseItem");
    services.SelectItemInstance(nullptr);
    return fired;
}

void CGameObject::ExecuteFastForwardUseItem(const std::shared_ptr<CItemV2Instance>& item)
{
    if (item)
        UseItem(item);
}

void CGameObject::ExecuteFastForwardAction(const std::shared_ptr<CItem>& item)
{
    if (item)
    {
        // With an item the click below is not reached, even when GetSelf is empty and nothing is
        // done.
        if (const std::shared_ptr<CHierarchyObject2D> self = GetSelf())
            GetGameObjectServices().FastForwardUseItem(item, self);
        return;
    }
    Click(ClickLeft, vec2(0.0f, 0.0f));
}

void CGameObject::SetGlimmering(bool glimmering)
{
    if (glimmering)
        m_objectFlags &= ~kNoGlimmeringFlag;
    else
        m_objectFlags |= kNoGlimmeringFlag;
}

void CGameObject::StartFadeIn()
{
    FadeIn(m_fadeTime);
}

void CGameObject::StartFadeOut()
{
    FadeOut(m_fadeTime);
}

void RegisterLogicObjectClasses()
{
    CLogicObject::GetStaticTypeInfo();
    CGameObject::GetStaticTypeInfo();
}
void CGameObject::GatherCursorContextFontText(std::vector<std::pair<std::string, std::string>>& pairs,
                                              const std::string& text)
{
    const std::shared_ptr<IHUDLink> hud = GetHUDLink();
    if (!hud)
        return;
    std::string font;
    // Having no HUD ends the call silently, while a HUD without the font logs an error; both leave
    // pairs as it was.
    if (!hud->GetCursorContextFontName(font))
    {
        TARVO_LOG_ERROR(1, "[GatherFontTexts] Unable to get font name for CursorContext from HUD in %s!",
                        GetFullName().c_str());
        return;
    }
    pairs.emplace_back(font, text);
}
} // namespace Tarvo
