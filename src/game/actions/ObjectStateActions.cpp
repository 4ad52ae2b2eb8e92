/*
 * Carries out small state changes on objects that content points at. Each RegisterFields ties
 * field names to members; a firing then resolves the target reference into a shared pointer, makes
 * one kind of call on it and answers. The references are locked again at each firing, so a target
 * that has gone since the last one is noticed rather than used. No state is kept between firings
 * beyond the registered fields.
 */
#include "game/actions/ObjectStateActions.h"

#include "core/Kelm.h"
#include "core/KelmEnums.h"
#include "objects/LogicObject.h"
#include "objects/WideScene2D.h"
#include "reflection/ClassField.h"
#include "reflection/ClassFieldImpl.h"
#include "reflection/ClassRegistration.h"
#include "reflection/ClassTypeInfo.h"
#include "reflection/DropDownList.h"
#include "reflection/TypeInfo.h"
#include "widgets/Button.h"

namespace Tarvo
{
TARVO_IMPLEMENT_CLASS(CToggleButtonAction, 0)
TARVO_IMPLEMENT_CLASS(CResetRadioGroupAction, 0)
TARVO_IMPLEMENT_CLASS(CToggleGlimmeringAction, 0)
TARVO_IMPLEMENT_CLASS(CMoveObjectAction, 0)
TARVO_IMPLEMENT_CLASS(CSwapBackgroundAction, 0)
TARVO_IMPLEMENT_CLASS(CDestroyKelmObjectAction, 0)

// ---- CToggleButtonAction

namespace
{
// The numbers repeat EOperation and the texts repeat GetOperationTypeText. A new operation has to
// be added in all three places, in CreateOperationTypeList and in both chains of DoFireAction.
constexpr SEnumListItem kToggleOperationNames[] = {{0, "Switch"}, {1, "Turn on"}, {2, "Turn off"}};

std::shared_ptr<CDropDownList> ToggleOperationList()
{
    // Starts null; the list handed back is whatever FillDropDownList puts into this pointer.
    std::shared_ptr<CDropDownList> list;
    FillDropDownList(kToggleOperationNames, list);
    return list;
}
} // namespace

// "Operation type" is a plain int to the reflection system; the enumerated flag and the list
// provider are what give its numbers their texts.
bool CToggleButtonAction::RegisterFields(const std::shared_ptr<CClassTypeInfo>& type)
{
    type->AddField(CreateClassField("", "Button", &CToggleButtonAction::m_button));
    SetFieldListProvider(
        ApplyFieldFlags(type->AddField(CreateClassField("", "Operation type", &CToggleButtonAction::m_operationType)),
                        kFieldEnumerated),
        &ToggleOperationList);
    return true;
}

CToggleButtonAction::CToggleButtonAction() = default;
CToggleButtonAction::~CToggleButtonAction() = default;

// Tries the button as two unrelated widget kinds, one after the other. A failed cast or an
// unresolved reference gives null and skips that part, so the answer stays true. With operation 0
// a toggled button becomes untoggled; an operation such as 7 matches no branch and leaves the
// state alone.
bool CToggleButtonAction::DoFireAction()
{
    // The shared pointer keeps the widget alive while SetToggled runs, even if an event handler
    // drops it from the scene.
    const std::shared_ptr<CWidget> button = m_button.lock();
    if (const auto toggle = std::dynamic_pointer_cast<CToggleButton>(button))
    {
        if (m_operationType == kSwitch)
            toggle->SetToggled(!toggle->IsToggled());
        else if (m_operationType == kTurnOn)
            toggle->SetToggled(true);
        else if (m_operationType == kTurnOff)
            toggle->SetToggled(false);
    }
    // Asked again: the toggle's events may have replaced or removed the button.
    if (const auto box = std::dynamic_pointer_cast<CCheckbox>(m_button.lock()))
    {
        if (m_operationType == kSwitch)
            box->Toggle();
        else if (m_operationType == kTurnOn)
            box->Check();
        else if (m_operationType == kTurnOff)
            box->Uncheck();
    }
    return true;
}

std::shared_ptr<CDropDownList> CToggleButtonAction::CreateOperationTypeList()
{
    // The current core makes the list when there is one; without a core the list is created
    // directly, so the texts can be had before the engine is up.
    CKelm* const core = CKelm::GetCurrent();
    std::shared_ptr<CDropDownList> list =
        core ? core->CreateDropDownList(kTypeIdInt32) : CDropDownList::CreateShared(kTypeIdInt32);
    if (!list)
        return nullptr;
    for (const int operation : {int(kSwitch), int(kTurnOn), int(kTurnOff)})
        list->AddItem(operation, GetOperationTypeText(operation));
    return list;
}

// Takes an int rather than EOperation because the field may hold any number; the default case
// covers those outside 0 to 2.
std::string CToggleButtonAction::GetOperationTypeText(int operation)
{
    switch (operation)
    {
    case kSwitch:
        return "Switch";
    case kTurnOn:
        return "Turn on";
    case kTurnOff:
        return "Turn off";
    default:
        return "Unknown";
    }
}

// ---- CResetRadioGroupAction

bool CResetRadioGroupAction::RegisterFields(const std::shared_ptr<CClassTypeInfo>& type)
{
    type->AddField(CreateClassField("", "RadioGroup", &CResetRadioGroupAction::m_radioGroup));
    return true;
}

CResetRadioGroupAction::CResetRadioGroupAction() = default;
CResetRadioGroupAction::~CResetRadioGroupAction() = default;

bool CResetRadioGroupAction::DoFireAction()
{
    // Locked once and held, so the group cannot go away between the null check and Reset.
    const std::shared_ptr<CRadioGroup> group = m_radioGroup.lock();
    if (!group)
        return false;
    group->Reset();
    return true;
}

// ---- CToggleGlimmeringAction

bool CToggleGlimmeringAction::RegisterFields(const std::shared_ptr<CClassTypeInfo>& type)
{
    type->AddField(CreateClassField("", "Enable Glimmering", &CToggleGlimmeringAction::m_enableGlimmering));
    type->AddField(CreateClassField("", "Target Object", &CToggleGlimmeringAction::m_targetObject));
    return true;
}

CToggleGlimmeringAction::CToggleGlimmeringAction() = default;
CToggleGlimmeringAction::~CToggleGlimmeringAction() = default;

bool CToggleGlimmeringAction::DoFireAction()
{
    const std::shared_ptr<CGameObject> object = m_targetObject.lock();
    if (!object)
        return false;
    // The flag is passed on as it is, so firing twice with the same setting asks for the same
    // state and does not flip it.
    object->SetGlimmering(m_enableGlimmering);
    return true;
}

// ---- CMoveObjectAction

bool CMoveObjectAction::RegisterFields(const std::shared_ptr<CClassTypeInfo>& type)
{
    type->AddField(CreateClassField("", "Target", &CMoveObjectAction::m_target));
    type->AddField(CreateClassField("", "Moves Count", &CMoveObjectAction::m_movesCount));
    return true;
}

CMoveObjectAction::CMoveObjectAction() = default;
CMoveObjectAction::~CMoveObjectAction() = default;

bool CMoveObjectAction::DoFireAction()
{
    // Both loops below work on this one pointer, so the moves all go to the same object even if
    // the reference changes meanwhile.
    const std::shared_ptr<IHierarchyObject> target = m_target.lock();
    if (!target)
        return false;
    // Counted towards zero from either side, never negated: the smallest
    // count has no positive counterpart.
    for (int left = m_movesCount; left > 0 && target->MoveDown(); --left)
    {
    }
    // At most one of the two loops runs, since each tests the sign of the count. A count of 3 asks
    // for up to three MoveDown calls, -2 for up to two MoveUp calls, and 0 for none. The steps are
    // counted in a local, so the field keeps its value for the next firing.
    for (int left = m_movesCount; left < 0 && target->MoveUp(); ++left)
    {
    }
    return true;
}

// ---- CSwapBackgroundAction

bool CSwapBackgroundAction::RegisterFields(const std::shared_ptr<CClassTypeInfo>& type)
{
    type->AddField(CreateClassField("", "Target", &CSwapBackgroundAction::m_target));
    return true;
}

CSwapBackgroundAction::CSwapBackgroundAction() = default;
CSwapBackgroundAction::~CSwapBackgroundAction() = default;

bool CSwapBackgroundAction::DoFireAction()
{
    // Only an object that resolves as a wide scene is flipped; otherwise the firing fails before
    // anything is touched.
    const std::shared_ptr<CWideScene2D> scene = m_target.lock();
    if (!scene)
        return false;
    scene->SwapBackground();
    return true;
}

// ---- CDestroyKelmObjectAction

bool CDestroyKelmObjectAction::RegisterFields(const std::shared_ptr<CClassTypeInfo>& type)
{
    type->AddField(CreateClassField("", "Target", &CDestroyKelmObjectAction::m_target));
    return true;
}

CDestroyKelmObjectAction::CDestroyKelmObjectAction() = default;
CDestroyKelmObjectAction::~CDestroyKelmObjectAction() = default;
} // namespace Tarvo
