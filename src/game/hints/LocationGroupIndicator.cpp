/*
 * Turns groups of location pointers into a found or not-found state that fires an action when it
 * flips. OnLoad resolves the pointers into weak references, Update runs a countdown, and
 * FindActions matches the groups against this panel's own scene and queries the hint system. Until
 * OnLoad has filled the groups, and again after Destroy, a check finds nothing.
 */
#include "game/hints/LocationGroupIndicator.h"

#include "game/hints/HintSystem.h"
#include "game/services/HintSources.h"
#include "io/IHierarchy.h"
#include "project/Project.h"
#include "project/ProjectNodes.h"
#include "reflection/ClassField.h"
#include "reflection/ClassFieldImpl.h"
#include "reflection/ClassRegistration.h"
#include "scene/PropertyGroups.h"

namespace Tarvo
{
TARVO_IMPLEMENT_CLASS(CLocationGroupResolvedIndicator, 0)

namespace
{
constexpr const char* kActionsFound = "OnActionsFound";
constexpr const char* kNoActionsFound = "OnNoActionsFound";
constexpr float kCheckInterval = 1.0f;
} // namespace

bool CLocationGroupResolvedIndicator::RegisterFields(const std::shared_ptr<CClassTypeInfo>& type)
{
    using C = CLocationGroupResolvedIndicator;
    ApplyFieldFlags(type->AddField(CreateClassField("", "indicate", &C::m_indicate)), kFieldReadOnly);
    for (const char* event : {kNoActionsFound, kActionsFound})
        AddActionGroupField(type, kEventsPrefix, event);
    return true;
}

CLocationGroupResolvedIndicator::CLocationGroupResolvedIndicator() = default;
CLocationGroupResolvedIndicator::~CLocationGroupResolvedIndicator() = default;

void CLocationGroupResolvedIndicator::OnLoad()
{
    CPanel::OnLoad();
    m_groups.clear();
    IHintHighlight& pointers = GetHintHighlight();
    for (const std::shared_ptr<CHierarchyObject>& child : GetChildren())
    {
        // A child without resolvable pointers still gets an entry, but an empty group cannot match
        // a scene and is passed over.
        std::vector<std::weak_ptr<CHierarchyObject>>& group = m_groups.emplace_back();
        for (const std::shared_ptr<CHierarchyObject>& pointer : child->GetChildren())
            if (std::shared_ptr<CHierarchyObject> node = pointers.GetPointedLocation(*pointer))
                group.push_back(node);
    }
}

void CLocationGroupResolvedIndicator::Destroy()
{
    CPanel::Destroy();
    m_groups.clear();
}

bool CLocationGroupResolvedIndicator::FindActions()
{
    const auto project = std::dynamic_pointer_cast<CProject>(GetProject());
    const std::shared_ptr<IHierarchy> own = GetHierarchy();
    if (!project || !own)
        return false;
    const auto sceneOf = [&](const std::weak_ptr<CHierarchyObject>& entry)
    { return project->GetHierarchy(std::dynamic_pointer_cast<CProject_Hierarchy>(entry.lock())); };
    for (const std::vector<std::weak_ptr<CHierarchyObject>>& group : m_groups)
    {
        bool current = false;
        for (const std::weak_ptr<CHierarchyObject>& entry : group)
            if (const std::shared_ptr<IHierarchy> scene = sceneOf(entry); scene && scene->GetGUID() == own->GetGUID())
            {
                current = true;
                break;
            }
        if (!current)
            continue;
        const std::shared_ptr<CHintSystem> hints = CHintSystem::GetInstance();
        if (!hints)
            return false;
        for (const std::weak_ptr<CHierarchyObject>& entry : group)
            if (const std::shared_ptr<IHierarchy> scene = sceneOf(entry); scene && hints->HasHintIn(scene))
                return true;
        // The first matching group settles the answer; later groups are not tried, even if they
        // name this scene too.
        return false;
    }
    return false;
}

void CLocationGroupResolvedIndicator::Update(float timeStep)
{
    CPanel::Update(timeStep);
    if (!GetProject())
        return;
    m_checkTimer -= timeStep;
    // The timer starts at 0, so the first update with a positive step checks at once: 0 - 0.016 is
    // below 0. A timer at exactly 0 waits for another update.
    if (!(m_checkTimer < 0.0f))
        return;
    m_checkTimer = kCheckInterval;
    const bool found = FindActions();
    // The two flags have opposite senses, so equal values mean a change. With m_indicate true,
    // found true flips it to false and fires OnActionsFound; found false leaves everything as it
    // is.
    if (found != m_indicate)
        return;
    m_indicate = !m_indicate;
    FireActionsOfProperty(m_indicate ? kNoActionsFound : kActionsFound);
}
} // namespace Tarvo
