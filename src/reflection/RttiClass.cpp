/*
 * Answers generic questions about a reflected object and manages its triggers. Fields, functions
 * and trigger definitions are read from the class descriptor that GetClassTypeInfo() returns,
 * while the object itself holds its trigger list and its set of fields hidden in the editor.
 * Trigger calls first settle on a definition, either by looking up a name in the descriptor or by
 * checking that a given definition belongs to the class, and then hand it to m_triggers. The
 * connect overloads all funnel into ConnectByName or ConnectByDefinition, which differ from call
 * to call only in the unique and report flags.
 */
#include "reflection/RttiClass.h"

#include "kernel/Log.h"
#include "kernel/Matrix4.h"
#include "reflection/ClassField.h"
#include "reflection/ClassRegistration.h"
#include "reflection/FieldProperty.h"
#include "reflection/Function.h"
#include "reflection/Trigger.h"

#include <algorithm>

namespace Tarvo
{
namespace
{
// Allocated once and never freed, so the returned reference stays valid even while other static
// objects are being destroyed at exit.
const std::string& EmptyString()
{
    static const std::string* const empty = new std::string;
    return *empty;
}
} // namespace

const std::string& CNullImplClass::GetName() const
{
    return EmptyString();
}

// The result is a reference, so the identity matrix needs static storage; a local one would be
// gone when the caller reads it.
const matrix4& CNullImplClass::GetGlobalTransform() const
{
    static constexpr matrix4 identity = matrix4::Identity();
    return identity;
}

TARVO_IMPLEMENT_CLASS(CRttiClass, kClassHiddenInLists)

bool CRttiClass::RegisterFields(const std::shared_ptr<CClassTypeInfo>&)
{
    // Adds no fields to the descriptor it is given.
    return true;
}

CRttiClass::CRttiClass() = default;

namespace Reflection
{
// Atomic, so that it can be updated and read from several threads without a lock.
std::atomic<uint64_t> g_objectLifeEnds{0};
} // namespace Reflection

// Every end is counted here; the creator's deleter counts its objects' ends
// once more, earlier (before the destructors run).
void CRttiClass::SetFieldHiddenInEditor(const CClassField* field, bool hidden)
{
    // A null field is ignored, so the list never holds a null entry.
    if (field == nullptr)
        return;
    // The list is allocated only when a first field is hidden. Until then the pointer stays null,
    // and a request to show a field ends here because nothing can be hidden.
    if (!m_hiddenInEditor)
    {
        if (!hidden)
            return;
        m_hiddenInEditor = std::make_unique<std::vector<const CClassField*>>();
    }
    std::vector<const CClassField*>& fields = *m_hiddenInEditor;
    // Fields are matched by descriptor address. The search keeps each one in the list at most
    // once, which is why a single erase is enough to show it again: hiding a field twice and
    // showing it once leaves it visible. The emptied vector stays allocated for later use.
    const auto at = std::find(fields.begin(), fields.end(), field);
    if (hidden && at == fields.end())
        fields.push_back(field);
    else if (!hidden && at != fields.end())
        fields.erase(at);
}

bool CRttiClass::IsFieldHiddenInEditor(const CClassField* field) const
{
    // The null test must come first, since an object that never hid a field has no list to search.
    return m_hiddenInEditor && std::find(m_hiddenInEditor->begin(), m_hiddenInEditor->end(), field) !=
                                   m_hiddenInEditor->end();
}

CRttiClass::~CRttiClass()
{
    // As the base destructor, this runs after the destructors of derived classes, but before
    // members such as m_triggers are destroyed.
    Reflection::NoteObjectLifeEnd();
}

// The name is dropped without any sign to the caller.
void CRttiClass::SetName(const std::string&) {}

// ---- Properties

int CRttiClass::GetPropertyCount() const
{
    return int(GetClassTypeInfo()->GetFieldCount());
}

std::shared_ptr<IProperty> CRttiClass::GetProperty(int index)
{
    const std::shared_ptr<CClassTypeInfo>& type = GetClassTypeInfo();
    // With three fields, indices 0 to 2 pass, while -1 and 3 give null.
    if (index < 0 || size_t(index) >= type->GetFieldCount())
        return nullptr;
    // No property object is stored in this class; each request goes through CreateFieldProperty
    // with this object and the field's descriptor.
    return CreateFieldProperty(*this, type->GetField(size_t(index)));
}

int CRttiClass::GetPropertyFlags(int index) const
{
    const std::shared_ptr<CClassTypeInfo>& type = GetClassTypeInfo();
    // An index out of range yields 0, so the result alone does not tell a caller whether the index
    // was valid.
    if (index < 0 || size_t(index) >= type->GetFieldCount())
        return 0;
    return type->GetField(size_t(index))->GetEditorKind();
}

std::shared_ptr<IProperty> CRttiClass::FindProperty(const std::string& name, const std::string& prefix)
{
    const std::shared_ptr<CClassField> field = GetClassTypeInfo()->FindField(name, prefix);
    if (!field)
        return nullptr;
    return CreateFieldProperty(*this, field);
}

bool CRttiClass::HasFieldPrefix(const std::string& prefix) const
{
    // Exact, case-sensitive comparison: an empty prefix matches only a field whose own prefix is
    // empty. The scan stops at the first match.
    for (const std::shared_ptr<CClassField>& field : GetClassTypeInfo()->GetFields())
    {
        if (field->GetPrefix() == prefix)
            return true;
    }
    return false;
}

// ---- Schema

const std::string& CRttiClass::GetClassName() const
{
    return GetClassTypeInfo()->GetName();
}

int CRttiClass::GetFunctionCount() const
{
    return int(GetClassTypeInfo()->GetFunctionCount());
}

std::shared_ptr<CFunctionDef> CRttiClass::GetFunction(int index) const
{
    // Negative indices are stopped here because the cast to size_t would turn -1 into the largest
    // possible index. The upper bound is left to the descriptor.
    return index < 0 ? nullptr : GetClassTypeInfo()->GetFunction(size_t(index));
}

std::shared_ptr<CFunctionDef> CRttiClass::FindFunction(const std::string& name) const
{
    return GetClassTypeInfo()->FindFunction(name);
}

std::shared_ptr<CFunctionDef> CRttiClass::FindFunction(const std::string& name,
                                                       const std::shared_ptr<CFunctionType>& type) const
{
    return GetClassTypeInfo()->FindFunction(name, type);
}

int CRttiClass::GetTriggerDefCount() const
{
    // Counts the definitions the class offers. GetTriggerCount instead counts what this object's
    // own trigger list holds, so an index for one is not valid for the other.
    return int(GetClassTypeInfo()->GetTriggerCount());
}

std::shared_ptr<CTriggerDef> CRttiClass::GetTriggerDef(int index) const
{
    return index < 0 ? nullptr : GetClassTypeInfo()->GetTrigger(size_t(index));
}

int CRttiClass::GetTriggerCount() const
{
    return m_triggers.GetCount();
}

std::shared_ptr<CTrigger> CRttiClass::GetTrigger(int index) const
{
    return m_triggers.GetAt(index);
}

// Signatures match when both sides point to the same CFunctionType object; equal but separate
// descriptors would not match. Names are appended and the vector is never cleared, so the result
// says whether it holds anything at the end. Pass an empty vector if true should mean that a match
// was found.
bool CRttiClass::GetFunctionNamesOfType(const std::shared_ptr<CFunctionType>& type,
                                        std::vector<std::string>& names) const
{
    if (!type)
        return false;
    const std::shared_ptr<CClassTypeInfo>& cls = GetClassTypeInfo();
    for (size_t i = 0; i < cls->GetFunctionCount(); ++i)
    {
        const std::shared_ptr<CFunctionDef> function = cls->GetFunction(i);
        if (function->GetFunctionType() == type)
            names.push_back(function->GetName());
    }
    return !names.empty();
}

bool CRttiClass::GetFunctionNamesForTriggerDef(const std::shared_ptr<CTriggerDef>& definition,
                                               std::vector<std::string>& names) const
{
    // A null definition gives false before its signature is read, and leaves the names untouched.
    return definition && GetFunctionNamesOfType(definition->GetSignatureType(), names);
}

bool CRttiClass::GetFunctionNamesForTrigger(const std::shared_ptr<ITrigger>& trigger,
                                            std::vector<std::string>& names) const
{
    return trigger && GetFunctionNamesOfType(trigger->GetSignatureType(), names);
}

// The reverse search: starting from a function, it collects the triggers of this class whose
// signature is that function's type. The same pointer comparison and appending rules apply as in
// GetFunctionNamesOfType.
bool CRttiClass::GetTriggerNamesOfType(const std::shared_ptr<CFunctionDef>& function,
                                       std::vector<std::string>& names) const
{
    if (!function)
        return false;
    const std::shared_ptr<CClassTypeInfo>& cls = GetClassTypeInfo();
    for (size_t i = 0; i < cls->GetTriggerCount(); ++i)
    {
        const std::shared_ptr<CTriggerDef> trigger = cls->GetTrigger(i);
        if (trigger->GetSignatureType() == function->GetFunctionType())
            names.push_back(trigger->GetName());
    }
    return !names.empty();
}

bool CRttiClass::IsKindOf(const std::shared_ptr<CClassTypeInfo>& type) const
{
    return type && GetClassTypeInfo()->IsKindOf(*type);
}

bool CRttiClass::IsExactlyOfType(const std::shared_ptr<CClassTypeInfo>& type) const
{
    return type && GetClassTypeInfo()->IsSameType(*type);
}

bool CRttiClass::IsKindOfClassOf(const std::shared_ptr<CRttiClass>& other) const
{
    // This object's class is the one asked and the other's class is the argument, so swapping the
    // two objects can change the answer.
    return other && GetClassTypeInfo()->IsKindOf(*other->GetClassTypeInfo());
}

bool CRttiClass::IsSameClassAs(const std::shared_ptr<CRttiClass>& other) const
{
    return other && GetClassTypeInfo()->IsSameType(*other->GetClassTypeInfo());
}

// ---- Triggers

bool CRttiClass::AcceptsDefinition(const CTriggerDef* definition) const
{
    // Gate for definitions handed in from outside: one that is null or has no owner class is
    // refused, and otherwise this object's class must be a kind of the owner. A definition
    // declared by a base class therefore passes, while one from an unrelated class does not.
    const CClassTypeInfo* owner = definition ? definition->GetOwnerClassRaw() : nullptr;
    return owner && GetClassTypeInfo()->IsKindOf(*owner);
}

std::shared_ptr<CTrigger> CRttiClass::FindTrigger(const std::shared_ptr<CTriggerDef>& definition) const
{
    // Only looks, never creates: null can mean a refused definition or simply that the list has no
    // trigger for it.
    return AcceptsDefinition(definition.get()) ? m_triggers.Find(definition.get()) : nullptr;
}

std::shared_ptr<CTrigger> CRttiClass::FindTrigger(const std::string& name) const
{
    const std::shared_ptr<CTriggerDef> definition = GetClassTypeInfo()->FindTriggerDef(name);
    // No AcceptsDefinition check is needed, since the definition was found through this object's
    // own descriptor.
    return definition ? m_triggers.Find(definition.get()) : nullptr;
}

std::shared_ptr<CTrigger> CRttiClass::FindTrigger(const std::string& name,
                                                  const std::shared_ptr<CFunctionType>& type) const
{
    const std::shared_ptr<CTriggerDef> definition = GetClassTypeInfo()->FindTriggerDef(name);
    // A null type means any signature will do. Otherwise the definition must carry that very
    // CFunctionType object, or the name counts as not found.
    if (!definition || (type && definition->GetSignatureType() != type))
        return nullptr;
    return m_triggers.Find(definition.get());
}

std::shared_ptr<CTrigger> CRttiClass::GetOrCreateTrigger(const std::shared_ptr<CTriggerDef>& definition)
{
    // The dereference relies on AcceptsDefinition having refused null.
    return AcceptsDefinition(definition.get()) ? m_triggers.GetOrCreate(*definition) : nullptr;
}

std::shared_ptr<CTrigger> CRttiClass::GetOrCreateTrigger(const std::string& name)
{
    const std::shared_ptr<CTriggerDef> definition = GetClassTypeInfo()->FindTriggerDef(name);
    return definition ? m_triggers.GetOrCreate(*definition) : nullptr;
}

std::shared_ptr<CTrigger> CRttiClass::GetOrCreateTrigger(const std::string& name,
                                                         const std::shared_ptr<CFunctionType>& type)
{
    const std::shared_ptr<CTriggerDef> definition = GetClassTypeInfo()->FindTriggerDef(name);
    if (!definition || (type && definition->GetSignatureType() != type))
        return nullptr;
    // The signature is checked before this point, so a mismatch does not leave a newly created
    // trigger behind.
    return m_triggers.GetOrCreate(*definition);
}

bool CRttiClass::BindFunction(const std::string& functionName, IFunctionBase* connection)
{
    if (!connection)
        return false;
    // The lookup uses the connection's own signature along with the name, so a function that
    // shares only the name is not bound.
    const std::shared_ptr<CFunctionDef> function = FindFunction(functionName, connection->GetFunctionType());
    if (!function)
        return false;
    // The object is identified to the function definition by its GUID, not by a pointer to it.
    return function->BindCaller(connection, m_guid);
}

// FireTrigger: with the firing code (Trigger.cpp).

bool CRttiClass::ConnectByDefinition(const std::shared_ptr<CTriggerDef>& definition,
                                     const std::shared_ptr<IHierarchyObject>& target,
                                     const std::string& functionName, bool unique, bool report)
{
    // The definition is checked before the list is touched, so a refused one changes nothing. A
    // null target is not refused here; it is passed on to m_triggers, whereas ConnectByName turns
    // it away itself.
    if (!AcceptsDefinition(definition.get()))
    {
        if (report)
        {
            LogError(__FILE__, __LINE__,
                     unique ? "Tarvo::CRttiClass::ConnectUniqueTriggerTo"
                            : "Tarvo::CRttiClass::ConnectTriggerTo",
                     0, "Can't connect trigger - given definition is not from %s",
                     target ? target->GetName().c_str() : "");
        }
        return false;
    }
    return unique ? m_triggers.ConnectUniqueTo(definition, target, functionName)
                  : m_triggers.ConnectTo(definition, target, functionName);
}

bool CRttiClass::ConnectByName(const std::string& triggerName,
                               const std::shared_ptr<IHierarchyObject>& target,
                               const std::string& functionName, bool unique, bool report)
{
    // The log entry names the public method, as this shared helper serves both the plain and the
    // unique form.
    const char* function =
        unique ? "Tarvo::CRttiClass::ConnectUniqueTriggerTo" : "Tarvo::CRttiClass::ConnectTriggerTo";
    // Must precede the definition lookup, because the message for an unknown trigger name reads
    // the target's name.
    if (!target)
    {
        if (report)
            LogError(__FILE__, __LINE__, function, 0,
                     "Can't connect trigger - no target given for trigger %s", triggerName.c_str());
        return false;
    }
    const std::shared_ptr<CTriggerDef> definition = GetClassTypeInfo()->FindTriggerDef(triggerName);
    if (!definition)
    {
        if (report)
            LogError(__FILE__, __LINE__, function, 0,
                     "Can't connect trigger - no definition of trigger %s in %s", triggerName.c_str(),
                     target->GetName().c_str());
        return false;
    }
    // The report flag travels along, so a silent call stays silent in the second helper too.
    return ConnectByDefinition(definition, target, functionName, unique, report);
}

bool CRttiClass::ConnectTriggerTo(const std::shared_ptr<CTriggerDef>& definition,
                                  const std::shared_ptr<IHierarchyObject>& target,
                                  const std::string& functionName)
{
    // The two flags are unique, then report: here duplicates are left to the plain ConnectTo, and
    // refusals are logged.
    return ConnectByDefinition(definition, target, functionName, false, true);
}

bool CRttiClass::ConnectTriggerTo(const std::string& triggerName,
                                  const std::shared_ptr<IHierarchyObject>& target,
                                  const std::string& functionName)
{
    return ConnectByName(triggerName, target, functionName, false, true);
}

bool CRttiClass::ConnectUniqueTriggerTo(const std::shared_ptr<CTriggerDef>& definition,
                                        const std::shared_ptr<IHierarchyObject>& target,
                                        const std::string& functionName)
{
    // With unique set, the request ends in ConnectUniqueTo instead of ConnectTo; the checks before
    // it are the same.
    return ConnectByDefinition(definition, target, functionName, true, true);
}

bool CRttiClass::ConnectUniqueTriggerTo(const std::string& triggerName,
                                        const std::shared_ptr<IHierarchyObject>& target,
                                        const std::string& functionName)
{
    return ConnectByName(triggerName, target, functionName, true, true);
}

bool CRttiClass::ConnectTriggerToSilent(const std::shared_ptr<CTriggerDef>& definition,
                                        const std::shared_ptr<IHierarchyObject>& target,
                                        const std::string& functionName)
{
    // Silence covers the messages of the two helpers above. The return value is then the only sign
    // of a refusal, so a caller that cares must test it.
    return ConnectByDefinition(definition, target, functionName, false, false);
}

bool CRttiClass::ConnectTriggerToSilent(const std::string& triggerName,
                                        const std::shared_ptr<IHierarchyObject>& target,
                                        const std::string& functionName)
{
    return ConnectByName(triggerName, target, functionName, false, false);
}

bool CRttiClass::ConnectUniqueTriggerToSilent(const std::shared_ptr<CTriggerDef>& definition,
                                              const std::shared_ptr<IHierarchyObject>& target,
                                              const std::string& functionName)
{
    return ConnectByDefinition(definition, target, functionName, true, false);
}

bool CRttiClass::ConnectUniqueTriggerToSilent(const std::string& triggerName,
                                              const std::shared_ptr<IHierarchyObject>& target,
                                              const std::string& functionName)
{
    // For an unknown trigger name, ConnectByName finds no definition, skips the log and returns
    // false without reaching m_triggers.
    return ConnectByName(triggerName, target, functionName, true, false);
}

bool CRttiClass::DisconnectTriggerFrom(const std::shared_ptr<CTriggerDef>& definition,
                                       const std::shared_ptr<IHierarchyObject>& target,
                                       const std::string& functionName)
{
    // The ownership test runs first, so a foreign or null definition never reaches the list.
    // Failures are not logged in either overload.
    return AcceptsDefinition(definition.get()) && m_triggers.DisconnectFrom(definition, target, functionName);
}

bool CRttiClass::DisconnectTriggerFrom(const std::string& triggerName,
                                       const std::shared_ptr<IHierarchyObject>& target,
                                       const std::string& functionName)
{
    const std::shared_ptr<CTriggerDef> definition = GetClassTypeInfo()->FindTriggerDef(triggerName);
    // False covers both an unknown trigger name and a request the list itself answers with false.
    return definition && m_triggers.DisconnectFrom(definition, target, functionName);
}

bool CRttiClass::RemoveTrigger(const std::shared_ptr<CTriggerDef>& definition)
{
    // The trigger is found by the definition's address alone, with no target or function name,
    // unlike DisconnectTriggerFrom, which names one connection.
    return AcceptsDefinition(definition.get()) && m_triggers.Remove(definition.get());
}

bool CRttiClass::RemoveTrigger(const std::string& triggerName)
{
    const std::shared_ptr<CTriggerDef> definition = GetClassTypeInfo()->FindTriggerDef(triggerName);
    // The local shared_ptr keeps the definition alive for the length of the call, while the list
    // is given only the raw pointer.
    return definition && m_triggers.Remove(definition.get());
}
} // namespace Tarvo
