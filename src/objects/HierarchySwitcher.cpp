#include "objects/HierarchySwitcher.h"

#include "io/IHierarchy.h"
#include "objects/GameServices.h"
#include "objects/Scenario.h"
#include "reflection/Property.h"
#include "reflection/ClassField.h"
#include "reflection/ClassFieldImpl.h"
#include "reflection/ClassRegistration.h"
#include "reflection/ClassTypeInfo.h"
#include "reflection/FunctionImpl.h"
#include "reflection/TriggerImpl.h"
#include "scene/PropertyGroups.h"

namespace Tarvo
{
namespace
{
const std::string kConditions = "Conditions";
constexpr const char* kProjectClassName = "CProject";
} // namespace

TARVO_IMPLEMENT_CLASS(CHierarchySwitcher, 0)
TARVO_IMPLEMENT_CLASS(CLocationSwitcher, 0)
TARVO_IMPLEMENT_CLASS(CBackSwitcher, 0)
TARVO_IMPLEMENT_CLASS(CExitGameSwitcher, 0)
TARVO_IMPLEMENT_CLASS(CForceNewGameSwitcher, 0)

bool CHierarchySwitcher::RegisterFields(const std::shared_ptr<CClassTypeInfo>& type)
{
    using C = CHierarchySwitcher;
    type->AddField(CreateClassField("", "Target", &C::m_target));
    type->AddField(CreateClassField("", "Cursor", &C::m_cursor));
    type->AddField(CreateClassField("", "Custom Cursor", &C::m_customCursor));
    type->AddField(CreateClassField("", "Hint Image", &C::m_hintImage));
    type->AddField(CreateClassField("", "Cursor Context Text", &C::m_cursorContextText));
    type->AddField(CreateClassField("", "Switch sound", &C::m_switchSound));
    type->AddField(CreateClassField("", "On Switch Target Scenario", &C::m_switchScenario));
    type->AddField(CreateClassField("", "OnHighlightScenario", &C::m_highlightScenario));
    type->AddField(CreateClassFlagField("", "Active", &C::m_objectFlags, kActiveFlag));
    type->AddField(CreateClassFlagField("", "NoFade", &C::m_objectFlags, kNoFadeFlag));
    type->AddField(CreateClassFlagField("", "FixedSwitcher", &C::m_objectFlags, kFixedSwitcherFlag));
    type->AddField(CreateClassField("Zooming On Switch", "Enable", &C::m_zoomEnable));
    type->AddField(CreateClassField("Zooming On Switch", "Target Scale", &C::m_zoomTargetScale));
    type->AddField(CreateClassField("Zooming On Switch", "Custom Offset Enable", &C::m_customOffsetEnable));
    type->AddField(CreateClassField("Zooming On Switch", "Custom Offset", &C::m_customOffset));
    type->AddField(CreateTriggerField("", kConditions));
    type->AddFunction(CreateFunctionDef("SwitchToTarget", &C::SwitchToTarget, 0));
    type->AddFunction(CreateFunctionDef("DoSwitchTarget", &C::DoSwitchTarget, 0));
    type->AddTrigger(CreateTriggerDef<void()>("AfterEnterTarget"));
    return true;
}

bool CLocationSwitcher::RegisterFields(const std::shared_ptr<CClassTypeInfo>& /*type*/)
{
    return true;
}

bool CBackSwitcher::RegisterFields(const std::shared_ptr<CClassTypeInfo>& /*type*/)
{
    return true;
}

bool CExitGameSwitcher::RegisterFields(const std::shared_ptr<CClassTypeInfo>& /*type*/)
{
    return true;
}

bool CForceNewGameSwitcher::RegisterFields(const std::shared_ptr<CClassTypeInfo>& /*type*/)
{
    return true;
}

CHierarchySwitcher::CHierarchySwitcher() = default;
CHierarchySwitcher::~CHierarchySwitcher() = default;

void CHierarchySwitcher::DoSwitchTarget()
{
    m_objectFlags |= kActiveFlag;
}

void CHierarchySwitcher::SwitchToTarget()
{
    const std::shared_ptr<IHierarchy> target = GetTargetHierarchy();
    if (target && target == GetHierarchy())
        return;
    if (!CheckConditions())
        return;
    DoSwitchTarget();
}

void CHierarchySwitcher::SetTarget(const std::shared_ptr<CHierarchyObject>& node)
{
    if (!node)
        return;
    if (const std::shared_ptr<IProperty> property = FindProperty("Target", ""))
        property->SetValue(node->GetGUID());
}

std::shared_ptr<CHierarchyObject> CHierarchySwitcher::GetTarget()
{
    return m_target.lock();
}

std::shared_ptr<IHierarchy> CHierarchySwitcher::GetTargetHierarchy()
{
    const std::shared_ptr<CHierarchyObject> node = GetTarget();
    if (!node)
        return nullptr;
    for (std::shared_ptr<IHierarchyObject> at = node->GetParent(); at; at = at->GetParent())
    {
        if (at->GetClassName() != kProjectClassName)
            continue;
        const auto project = std::dynamic_pointer_cast<IHierarchyProject>(at);
        return project ? project->GetNodeHierarchy(node) : nullptr;
    }
    return nullptr;
}

std::string CHierarchySwitcher::GetHintImage()
{
    return m_hintImage;
}

std::string CHierarchySwitcher::GetEffectiveCursor() const
{
    return m_customCursor.empty() ? m_cursor : m_customCursor;
}

bool CHierarchySwitcher::CheckConditions()
{
    return CheckConditionGroup(*this, kConditions, true);
}

bool CHierarchySwitcher::IsSwitchAllowed()
{
    return !GetGameObjectServices().IsItemPicked();
}

void CHierarchySwitcher::ShowContextTextAt(const std::shared_ptr<CHierarchyObject>& /*container*/,
                                           const vec2& /*position*/)
{
}

bool CHierarchySwitcher::ShowTouchHighlight()
{
    return false;
}

void CHierarchySwitcher::HideTouchHighlight()
{
    m_touchHighlighted = false;
}

bool CHierarchySwitcher::HandleTouchTap()
{
    return false;
}

void CHierarchySwitcher::AllowSwitchOnSave()
{
    if (IsActiveRequest())
        m_objectFlags |= kSwitchOnSaveFlag;
}

void CHierarchySwitcher::Initialize(const std::shared_ptr<IHierarchy>& hierarchy)
{
    CGameObject::Initialize(hierarchy);
}

void CHierarchySwitcher::Update(float timeStep)
{
    CGameObject::Update(timeStep);
}

void CHierarchySwitcher::OnCreate(bool loading)
{
    CGameObject::OnCreate(loading);
    if (!loading)
        m_objectFlags |= kFixedSwitcherFlag;
}

void CHierarchySwitcher::OnPropertyChange(const std::shared_ptr<CClassField>& field)
{
    CGameObject::OnPropertyChange(field);
    if (field && field->GetName() == "Active")
        m_objectFlags &= ~kSwitchOnSaveFlag;
}

void CHierarchySwitcher::GlobalInputOnObjectClick(const std::shared_ptr<CHierarchyObject>& widget,
                                                  const vec2& position, int button, int modifiers)
{
    CGameObject::GlobalInputOnObjectClick(widget, position, button, modifiers);
}

void CHierarchySwitcher::EnterLocation()
{
    CGameObject::EnterLocation();
}

void CHierarchySwitcher::LeaveLocation()
{
    CGameObject::LeaveLocation();
}

void CHierarchySwitcher::MouseEnter(const std::shared_ptr<CWidget>& previous, const vec2& position)
{
    CGameObject::MouseEnter(previous, position);
}

void CHierarchySwitcher::MouseLeave(const std::shared_ptr<CWidget>& next, const vec2& position)
{
    CGameObject::MouseLeave(next, position);
}

void CHierarchySwitcher::Click(int kind, const vec2& position)
{
    CGameObject::Click(kind, position);
    if (kind == ClickLeft && IsSwitchAllowed())
        SwitchToTarget();
}

void CHierarchySwitcher::GetExpectedGestures(std::set<int>& kinds)
{
    CGameObject::GetExpectedGestures(kinds);
    kinds.insert(0);
    kinds.insert(5);
}

bool CHierarchySwitcher::GetTextFontName(const std::string& property, int contentType,
                                         std::vector<std::string>& fonts, const std::string& text)
{
    return CGameObject::GetTextFontName(property, contentType, fonts, text);
}

void CHierarchySwitcher::GatherFontTexts(std::vector<std::pair<std::string, std::string>>& pairs)
{
    CGameObject::GatherFontTexts(pairs);
}

CLocationSwitcher::CLocationSwitcher()
{
    m_objectFlags |= kHintExclusionFlag;
    m_showContextText = true;
    m_firstTapHighlight = 1;
}

CLocationSwitcher::~CLocationSwitcher() = default;

CBackSwitcher::CBackSwitcher()
{
    m_back = true;
    m_backToHOAllowed = true;
}

CBackSwitcher::~CBackSwitcher() = default;

void CBackSwitcher::SetTarget(const std::shared_ptr<CHierarchyObject>& node)
{
    if (node && node->GetClassName() == "CProject_HOGame" && !m_backToHOAllowed)
        return;
    CLocationSwitcher::SetTarget(node);
}

void CBackSwitcher::MouseEnter(const std::shared_ptr<CWidget>& previous, const vec2& position)
{
    CLocationSwitcher::MouseEnter(previous, position);
}

void CBackSwitcher::MouseLeave(const std::shared_ptr<CWidget>& next, const vec2& position)
{
    CLocationSwitcher::MouseLeave(next, position);
}

CExitGameSwitcher::CExitGameSwitcher()
{
    m_exitGame = true;
}

CExitGameSwitcher::~CExitGameSwitcher() = default;

CForceNewGameSwitcher::CForceNewGameSwitcher()
{
    m_forceNewGame = true;
}

CForceNewGameSwitcher::~CForceNewGameSwitcher() = default;

void RegisterSwitcherClasses()
{
    CHierarchySwitcher::GetStaticTypeInfo();
    CLocationSwitcher::GetStaticTypeInfo();
    CBackSwitcher::GetStaticTypeInfo();
    CExitGameSwitcher::GetStaticTypeInfo();
    CForceNewGameSwitcher::GetStaticTypeInfo();
}
} // namespace Tarvo
