/*
 * Answers questions about the current state of active elements and helps an editor offer valid
 * state names. Each CheckCondition locks its references, compares what GetCurrentState returns,
 * and falls back to IsReversed when an element is missing. Separately, OnLoad and OnPropertyChange
 * lead to NotifyStateNameChanged, which signals the editor's listener, while GetStateNameList
 * builds the choices from the element referenced at that time.
 */
#include "game/logic/ElementStateConditions.h"

#include "core/Kelm.h"
#include "game/logic/ActiveElement.h"
#include "kernel/Log.h"
#include "reflection/ClassField.h"
#include "reflection/ClassFieldImpl.h"
#include "reflection/ClassRegistration.h"
#include "reflection/DropDownList.h"
#include "reflection/Property.h"
#include "reflection/TypeInfo.h"

namespace Tarvo
{
TARVO_IMPLEMENT_CLASS(CIsAEInStateCondition, 0)
TARVO_IMPLEMENT_CLASS(CCompareStatesCondition, 0)

namespace
{
const std::string kDefaultState = "Default";
// The field names are shared by the registration and the lookups by name, which must match exactly
// for the change notification to work.
const std::string kActiveElementField = "Active Element";
const std::string kStateNameField = "State name";

// Logs the error about the condition's missing target and gives the
// undecided result. Kept out of the check, which runs often.
[[gnu::cold, gnu::noinline]] bool ReportMissingTarget(const CCondition& condition, const char* message)
{
    TARVO_LOG_ERROR(1, "%s: %s", condition.GetFullName().c_str(), message);
    // Reversal is applied to the result afterwards, so this comes out as false either way: not
    // reversed, false stays false; reversed, true is turned into false.
    return condition.IsReversed();
}
} // namespace

// ---- CIsAEInStateCondition

bool CIsAEInStateCondition::RegisterFields(const std::shared_ptr<CClassTypeInfo>& type)
{
    using C = CIsAEInStateCondition;
    SetFieldDescription(type->AddField(CreateClassField("", kActiveElementField, &C::m_element)),
                        "An ActiveElement object to be checked by this condition.");
    SetFieldIntOption(ApplyFieldFlags(type->AddField(CreateClassField("", kStateNameField, &C::m_stateName)),
                                      kFieldEnumerated),
                      0);
    return true;
}

CIsAEInStateCondition::CIsAEInStateCondition() = default;
CIsAEInStateCondition::~CIsAEInStateCondition() = default;

// Evaluated often (every frame by some owners): the reference lock is
// compiled into the check.
[[gnu::flatten]] bool CIsAEInStateCondition::CheckCondition()
{
    const std::shared_ptr<CActiveElement> element = m_element.lock();
    if (!element)
        return ReportMissingTarget(*this, "Condition target is empty!");
    return element->GetCurrentState() == m_stateName;
}

void CIsAEInStateCondition::OnLoad()
{
    CCondition::OnLoad();
    NotifyStateNameChanged();
}

void CIsAEInStateCondition::OnPropertyChange(const std::shared_ptr<CClassField>& field)
{
    CCondition::OnPropertyChange(field);
    // Only a change of element alters the available states; a null field is ignored.
    if (field && field->GetName() == kActiveElementField)
        NotifyStateNameChanged();
}

void CIsAEInStateCondition::NotifyStateNameChanged()
{
    if (!FindProperty(kStateNameField, ""))
        return;
    CKelm* const core = CKelm::GetCurrent();
    IEditorModeListner* const listener = core ? core->GetEditorModeListener() : nullptr;
    if (!listener)
        return;
    // The notification names the object; the listener interface carries no
    // property object, and "State name" is the condition's only field with choices.
    listener->OnEditorEvent3(GetSelf(), nullptr);
}

std::shared_ptr<CDropDownList>
CIsAEInStateCondition::GetStateNameList(const std::shared_ptr<CRttiClass>& object)
{
    // The kind is checked first because the static_cast below checks nothing itself.
    if (!object || !object->IsKindOf(GetStaticTypeInfo()))
        return nullptr;
    auto& condition = static_cast<CIsAEInStateCondition&>(*object);
    CKelm* const core = CKelm::GetCurrent();
    std::shared_ptr<CDropDownList> list =
        core ? core->CreateDropDownList(kTypeIdString) : CDropDownList::CreateShared(kTypeIdString);
    if (!list)
        return list;
    const std::shared_ptr<CActiveElement> element = condition.m_element.lock();
    // An unresolved element gives an empty list, not null; null here would mean the wrong kind of
    // object.
    if (!element)
        return list;
    std::vector<std::string> names;
    element->GetStateNames(names);
    for (const std::string& name : names)
        list->AddItem(name, name);
    // Keeps a stored name that the element no longer knows selectable. With "Open" stored and
    // unknown, the entry has the value "Open" and the label "[!] Open", so choosing it leaves the
    // stored name unmarked. "Default" is exempt without asking FindState.
    if (condition.m_stateName != kDefaultState && !element->FindState(condition.m_stateName))
        list->AddItem(condition.m_stateName, "[!] " + condition.m_stateName);
    return list;
}

// ---- CCompareStatesCondition

bool CCompareStatesCondition::RegisterFields(const std::shared_ptr<CClassTypeInfo>& type)
{
    using C = CCompareStatesCondition;
    type->AddField(CreateClassField("", "Equal", &C::m_equal));
    type->AddField(CreateClassField("", "Target A", &C::m_targetA));
    type->AddField(CreateClassField("", "Target B", &C::m_targetB));
    return true;
}

CCompareStatesCondition::CCompareStatesCondition() = default;
CCompareStatesCondition::~CCompareStatesCondition() = default;

bool CCompareStatesCondition::CheckCondition()
{
    const std::shared_ptr<CActiveElement> a = m_targetA.lock();
    const std::shared_ptr<CActiveElement> b = m_targetB.lock();
    // One missing element is enough to leave the comparison undecided, whichever way m_equal is
    // set.
    if (!a || !b)
        return IsReversed();
    const bool same = a->GetCurrentState() == b->GetCurrentState();
    // With A in "Open" and B in "Closed", same is false: the result is false with m_equal set and
    // true with it clear.
    return m_equal ? same : !same;
}
} // namespace Tarvo
