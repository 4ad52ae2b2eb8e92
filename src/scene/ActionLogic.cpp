/*
 * Fires actions behind a nesting limit and a check of their conditions, either for real or as a
 * dry run that looks for a game-play action without carrying out the action. The firing depth, the
 * dry-run mode, its hit and its visit counts are shared by every action in the process.
 * SetDryRunMode changes the mode alone, so ResetDryRun has to come before a new search, or the old
 * hit ends it at once. Conditions give their own answer, which Evaluate may reverse.
 */
#include "scene/ActionLogic.h"

#include "kernel/Log.h"
#include "reflection/ClassField.h"
#include "reflection/ClassFieldImpl.h"
#include "reflection/ClassRegistration.h"
#include "reflection/RttiSystem.h"
#include "scene/PropertyGroups.h"

#include <map>

namespace Tarvo
{
TARVO_IMPLEMENT_CLASS(CActionLogic, 32)
TARVO_IMPLEMENT_CLASS(CCondition, 64)

namespace
{
// Names the registered field and is also the key for the group checks, so the two must stay the
// same.
const std::string kConditions = "Conditions";

// The process-wide dry run (main thread only).
bool s_dryRunMode = false;
bool s_dryRunHit = false;
// Visits of objects within the current dry run, keyed weakly.
std::map<std::weak_ptr<CHierarchyObject>, int, std::owner_less<std::weak_ptr<CHierarchyObject>>> s_dryRunVisits;
// Firings in progress (nested through groups, triggers, delays ...).
int s_firingDepth = 0;
// A firing was refused for its depth since the outermost firing began: the
// other firings refused in the same runaway chain log nothing more.
bool s_depthReported = false;

// Counts one firing for as long as it is in scope, so every return from FireAction lowers the
// depth again. When the outermost one ends, the next runaway chain may log once more. A copy would
// lower the count twice for one raise, hence no copying.
struct SFiringDepth
{
    SFiringDepth() { ++s_firingDepth; }
    ~SFiringDepth()
    {
        if (--s_firingDepth == 0)
            s_depthReported = false;
    }
    SFiringDepth(const SFiringDepth&) = delete;
    SFiringDepth& operator=(const SFiringDepth&) = delete;
};
} // namespace

CStaticFieldRef CActionLogic::s_conditionsField;

bool CActionLogic::RegisterFields(const std::shared_ptr<CClassTypeInfo>& type)
{
    SetFieldDescription(type->AddField(CreateClassFlagField("", "All conditions must be true",
                                                            &CActionLogic::m_objectFlags, kAllConditionsFlag)),
                        "Indicates that all of the conditions must be true to fire the action.");
    SetStaticFieldRef(s_conditionsField,
                      SetFieldListProvider(ApplyFieldFlags(type->AddField(CreateTriggerField("", kConditions)),
                                                           kFieldDropDown),
                                           &ListConditionClasses));
    return true;
}

CActionLogic::CActionLogic()
{
    // Set at construction, so a new action needs all its conditions until told otherwise.
    m_objectFlags |= kAllConditionsFlag;
}

CActionLogic::~CActionLogic() = default;

bool CActionLogic::FireAction()
{
    // Tested before the guard is made, so a refused firing is not counted. Exactly kMaxFiringDepth
    // firings can be in progress; the next one returns false.
    if (s_firingDepth >= kMaxFiringDepth)
    {
        if (!s_depthReported)
        {
            s_depthReported = true;
            TARVO_LOG_ERROR(1, "%s: actions nested more than %d deep; not fired", GetFullName().c_str(),
                            kMaxFiringDepth);
        }
        return false;
    }
    const SFiringDepth depth;
    // Runs inside the guard, so whatever the conditions fire counts as nested. Dry runs check
    // conditions too, and a blocked action is no hit.
    if (!CheckConditions())
        return false;
    if (!s_dryRunMode)
        return DoFireAction();
    // Once something has hit, the answer is known, and the remaining actions return true without
    // being examined.
    if (s_dryRunHit)
        return true;
    if (IsGamePlayAction())
    {
        s_dryRunHit = true;
        return true;
    }
    // The game-play test may itself have fired something that hit.
    if (s_dryRunHit)
        return true;
    // Not a game-play action itself, so the dry-run variant gets its turn and supplies the result.
    return DoFakeFireAction();
}

bool CActionLogic::CheckConditions()
{
    return CheckConditionGroup(*this, kConditions, GetAllConditionsMustBeTrue());
}

bool CActionLogic::IsGamePlayAction()
{
    return IsGamePlayGroup(*this, kConditions);
}

std::shared_ptr<CHierarchyObject> CActionLogic::GetOwnerLogicObject()
{
    const std::shared_ptr<CClassTypeInfo> logicType = CRTTISystem::Get().FindType("CLogicObject");
    std::shared_ptr<CHierarchyObject> object = GetParentObject();
    // The limit ends the walk even if the parent chain is longer than allowed or loops. The kind
    // test comes before the widget test, so a widget that is itself a logic object is returned;
    // any other widget ends the search.
    for (int depth = 0; object && depth <= kMaxHierarchyDepth; ++depth)
    {
        if (logicType && object->IsKindOf(logicType))
            return object;
        if (object->IsWidget())
            return nullptr;
        object = object->GetParentObject();
    }
    return nullptr;
}

std::shared_ptr<CHierarchyObject> CActionLogic::PickObjectAtPoint(const vec2& /*point*/, bool /*all*/, bool& found)
{
    found = false;
    return nullptr;
}

void CActionLogic::SetAllConditionsMustBeTrue(bool all)
{
    m_objectFlags = all ? (m_objectFlags | kAllConditionsFlag) : (m_objectFlags & ~kAllConditionsFlag);
}

void CActionLogic::SetDryRunMode(bool on)
{
    // Only a second start is refused; switching off is accepted at any time.
    if (on && s_dryRunMode)
    {
        // A second search would share the running one's hit: the running one keeps it.
        TARVO_LOG_ERROR(1, "%s", "A dry run was started while another one is running");
        return;
    }
    s_dryRunMode = on;
}

bool CActionLogic::IsDryRunMode()
{
    return s_dryRunMode;
}

bool CActionLogic::WasDryRunHit()
{
    return s_dryRunHit;
}

void CActionLogic::ResetDryRun()
{
    s_dryRunHit = false;
    s_dryRunVisits.clear();
}

int CActionLogic::NoteDryRunVisit(const std::shared_ptr<CHierarchyObject>& object)
{
    // Returns the number of earlier visits: 0 for the first call with an object, then 1, then 2.
    // The weak key does not keep the object alive, and ordering by owner stays valid after it has
    // expired.
    const auto [entry, added] = s_dryRunVisits.try_emplace(object, 0);
    if (!added)
        ++entry->second;
    return entry->second;
}

bool CCondition::RegisterFields(const std::shared_ptr<CClassTypeInfo>& type)
{
    type->AddField(CreateClassFlagField("", "Reverse", &CCondition::m_objectFlags, kReverseFlag));
    return true;
}

CCondition::CCondition() = default;
CCondition::~CCondition() = default;

bool CCondition::Evaluate()
{
    // The inequality works as an exclusive or: a failed check with the reverse flag set gives
    // true, and a passed one gives false.
    return CheckCondition() != IsReversed();
}

void CCondition::SetReversed(bool reverse)
{
    m_objectFlags = reverse ? (m_objectFlags | kReverseFlag) : (m_objectFlags & ~kReverseFlag);
}
} // namespace Tarvo
