/*
 * Gives the top object of a scene its name and its enter and leave events. Registration stores the
 * trigger definitions in statics shared by all roots, and the location calls fire them on the
 * object. Two bits in the object flags carry the visit history from one entry to the next.
 */
#include "scene/HierarchyRoot.h"

#include "kernel/Log.h"
#include "reflection/ClassFieldImpl.h"
#include "reflection/ClassRegistration.h"
#include "reflection/TriggerImpl.h"
#include "io/IHierarchy.h"

namespace Tarvo
{
// Weak links: they don't keep the definitions alive, so each firing locks them anew.
std::weak_ptr<CTriggerDef> CHierarchyRoot::s_onLeaveLocation;
std::weak_ptr<CTriggerDef> CHierarchyRoot::s_onEnterLocation;
std::weak_ptr<CTriggerDef> CHierarchyRoot::s_onFirstEnterLocation;

TARVO_IMPLEMENT_CLASS(CHierarchyRoot, 16)

bool CHierarchyRoot::RegisterFields(const std::shared_ptr<CClassTypeInfo>& type)
{
    ApplyFieldFlags(
        type->AddField(CreateClassFlagField("", "FirstEnter", &CHierarchyRoot::m_objectFlags, kFirstEnterFlag)),
        kFieldReadOnly);
    ApplyFieldFlags(type->AddField(CreateClassFlagField("", "FirstEnterPassed", &CHierarchyRoot::m_objectFlags,
                                                        kFirstEnterPassedFlag)),
                    kFieldReadOnly);
    s_onLeaveLocation = type->AddTrigger(CreateTriggerDef<void()>("OnLeaveLocation"));
    s_onEnterLocation = type->AddTrigger(CreateTriggerDef<void()>("OnEnterLocation"));
    s_onFirstEnterLocation = type->AddTrigger(CreateTriggerDef<void()>("OnFirstEnterLocation"));
    return true;
}

CHierarchyRoot::CHierarchyRoot()
{
    m_objectFlags |= kFirstEnterFlag;
}

const std::string& CHierarchyRoot::GetName() const
{
    // A non-empty hierarchy name wins over the object's own, which serves as the fallback.
    if (const std::shared_ptr<IHierarchy> hierarchy = GetHierarchy())
    {
        const std::string& name = hierarchy->GetName();
        if (!name.empty())
            return name;
    }
    return CHierarchyObject::GetName();
}

void CHierarchyRoot::EnterLocation()
{
    FireTrigger(s_onEnterLocation.lock());
    if (IsFirstEnterPassed())
    {
        // The first entry leaves this bit set; the second clears it, so it holds throughout the
        // first visit.
        m_objectFlags &= ~kFirstEnterFlag;
        return;
    }
    FireTrigger(s_onFirstEnterLocation.lock());
    // Set after both triggers have fired, so the test above fails on the first entry only.
    m_objectFlags |= kFirstEnterPassedFlag;
}

void CHierarchyRoot::LeaveLocation()
{
    FireTrigger(s_onLeaveLocation.lock());
}

void CHierarchyRoot::SetParent(const std::shared_ptr<CHierarchyObject>& parent)
{
    if (parent)
        LogError(__FILE__, __LINE__, "CHierarchyRoot::SetParent", 1, "Root can't have parent!");
    CHierarchyObject::SetParent(parent);
}
} // namespace Tarvo
