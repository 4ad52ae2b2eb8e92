#pragma once
// The triggers instantiated on one object: a singly linked list, newest first,
// with at most one trigger per trigger definition (found by the definition's
// identity). Main thread only.
#include "reflection/ReflectionFwd.h"

#include <memory>
#include <string>

namespace Tarvo
{
class CTriggersList
{
public:
    CTriggersList() = default;
    ~CTriggersList();
    CTriggersList(const CTriggersList&) = delete;
    CTriggersList& operator=(const CTriggersList&) = delete;

    std::shared_ptr<CTrigger> Find(const ITriggerDef* definition) const;
    // The same without taking a reference: valid while the trigger is listed.
    // Used by the firing code only (defined with it).
    inline CTrigger* FindRaw(const ITriggerDef* definition) const;
    // The existing trigger or a new one (put at the front). The definition must not be null.
    std::shared_ptr<CTrigger> GetOrCreate(const CTriggerDef& definition);
    int GetCount() const;
    bool IsEmpty() const { return !m_first; }
    std::shared_ptr<CTrigger> GetAt(int index) const;
    // Unlinks the trigger of that definition; false when there is none. While
    // a firing runs on this thread (it may be walking the trigger) the
    // unlinked trigger lives on until the outermost firing returns.
    bool Remove(const ITriggerDef* definition);
    std::shared_ptr<CTrigger> GetFirst() const { return m_first; }

    // Connects the target's function of that name (fitting the definition's
    // signature) to the trigger of the definition, made when missing. Logs
    // "Can't connect trigger - no function %s in %s" when the target has none.
    bool ConnectTo(const std::shared_ptr<CTriggerDef>& definition,
                   const std::shared_ptr<IHierarchyObject>& target, const std::string& functionName);
    // As ConnectTo, but a connection to the same function of the same target is not made twice.
    bool ConnectUniqueTo(const std::shared_ptr<CTriggerDef>& definition,
                         const std::shared_ptr<IHierarchyObject>& target, const std::string& functionName);
    // Removes one matching connection; a trigger left without connections leaves the list.
    bool DisconnectFrom(const std::shared_ptr<CTriggerDef>& definition,
                        const std::shared_ptr<IHierarchyObject>& target, const std::string& functionName);

private:
    bool Connect(const std::shared_ptr<CTriggerDef>& definition,
                 const std::shared_ptr<IHierarchyObject>& target, const std::string& functionName,
                 bool unique);

    std::shared_ptr<CTrigger> m_first;
};
} // namespace Tarvo
