/*
 * Answers yes-or-no questions about a close-up or a location for the action logic. A check locks
 * its weak reference, asks the target for its present state and stores nothing, so the answer
 * follows the target from call to call. An unresolved target makes the check return IsReversed().
 * The location check also climbs from the node to its project to find the scene loaded for it.
 */
#include "game/zoom/ZoomConditions.h"

#include "game/zoom/ZoomContent.h"
#include "io/IHierarchy.h"
#include "project/Project.h"
#include "project/ProjectNodes.h"
#include "reflection/ClassField.h"
#include "reflection/ClassFieldImpl.h"
#include "reflection/ClassRegistration.h"
#include "reflection/ClassTypeInfo.h"

namespace Tarvo
{
namespace
{
constexpr const char* kZoomText = "A ZoomContent object to be checked by this condition.";
} // namespace

TARVO_IMPLEMENT_CLASS(CZoomFinishedCondition, 0)
TARVO_IMPLEMENT_CLASS(CZoomShownCondition, 0)
TARVO_IMPLEMENT_CLASS(CZoomCurrentlyOpenCondition, 0)
TARVO_IMPLEMENT_CLASS(CIsLocationVisitedCondition, 0)

bool CZoomFinishedCondition::RegisterFields(const std::shared_ptr<CClassTypeInfo>& type)
{
    SetFieldDescription(type->AddField(CreateClassField("", "Zoom", &CZoomFinishedCondition::m_zoom)), kZoomText);
    return true;
}

bool CZoomShownCondition::RegisterFields(const std::shared_ptr<CClassTypeInfo>& type)
{
    SetFieldDescription(type->AddField(CreateClassField("", "Zoom", &CZoomShownCondition::m_zoom)), kZoomText);
    return true;
}

bool CZoomCurrentlyOpenCondition::RegisterFields(const std::shared_ptr<CClassTypeInfo>& type)
{
    SetFieldDescription(type->AddField(CreateClassField("", "Zoom", &CZoomCurrentlyOpenCondition::m_zoom)),
                        kZoomText);
    return true;
}

bool CIsLocationVisitedCondition::RegisterFields(const std::shared_ptr<CClassTypeInfo>& type)
{
    SetFieldDescription(type->AddField(CreateClassField("", "Location", &CIsLocationVisitedCondition::m_location)),
                        "A Project_Location target to be checked by this condition.");
    return true;
}

CZoomFinishedCondition::CZoomFinishedCondition() = default;
CZoomFinishedCondition::~CZoomFinishedCondition() = default;
CZoomShownCondition::CZoomShownCondition() = default;
CZoomShownCondition::~CZoomShownCondition() = default;
CZoomCurrentlyOpenCondition::CZoomCurrentlyOpenCondition() = default;
CZoomCurrentlyOpenCondition::~CZoomCurrentlyOpenCondition() = default;
CIsLocationVisitedCondition::CIsLocationVisitedCondition() = default;
CIsLocationVisitedCondition::~CIsLocationVisitedCondition() = default;

bool CZoomFinishedCondition::CheckCondition()
{
    const std::shared_ptr<CZoomContent> zoom = m_zoom.lock();
    // With no target a plain condition returns false. A reversed one returns true, which the
    // reversal turns into false, so neither form passes on a broken reference.
    return zoom ? zoom->IsExpired() : IsReversed();
}

bool CZoomShownCondition::CheckCondition()
{
    const std::shared_ptr<CZoomContent> zoom = m_zoom.lock();
    // The flag read here is set by the first opening and stays set after the content closes.
    return zoom ? zoom->WasShown() : IsReversed();
}

bool CZoomCurrentlyOpenCondition::CheckCondition()
{
    const std::shared_ptr<CZoomContent> zoom = m_zoom.lock();
    return zoom ? zoom->IsVisible() : IsReversed();
}

bool CIsLocationVisitedCondition::CheckCondition()
{
    const std::shared_ptr<CProject_Location> location = m_location.lock();
    if (!location)
        return IsReversed();
    // The climb starts at the node's parent and stops at the nearest ancestor that is a project;
    // folders in between are skipped.
    for (std::shared_ptr<IHierarchyObject> at = location->GetParent(); at; at = at->GetParent())
    {
        const auto project = std::dynamic_pointer_cast<IHierarchyProject>(at);
        if (!project)
            continue;
        // No hierarchy for the node means the answer is unknown, not "unvisited", so a reversed
        // condition does not pass either.
        const std::shared_ptr<IHierarchy> scene = project->GetNodeHierarchy(location);
        return scene ? scene->IsVisited() : IsReversed();
    }
    return IsReversed();
}

void RegisterZoomConditionClasses()
{
    // The results are dropped; the calls are made so that the type infos exist.
    CZoomFinishedCondition::GetStaticTypeInfo();
    CZoomShownCondition::GetStaticTypeInfo();
    CZoomCurrentlyOpenCondition::GetStaticTypeInfo();
    CIsLocationVisitedCondition::GetStaticTypeInfo();
}
} // namespace Tarvo
