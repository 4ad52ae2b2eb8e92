/*
 * Shows or hides a button by comparing scene GUIDs at the moment its parent becomes visible.
 * Update detects that moment with m_parentWasVisible, and RefreshVisibility then resolves the node
 * to its loaded scene and calls SetVisible.
 */
#include "game/logic/CurrentLocationNotifier.h"

#include "project/Project.h"
#include "project/ProjectNodes.h"
#include "reflection/ClassField.h"
#include "reflection/ClassFieldImpl.h"
#include "reflection/ClassRegistration.h"
#include "reflection/ClassTypeInfo.h"

namespace Tarvo
{
TARVO_IMPLEMENT_CLASS(CCurrentLocationNotifier, 0)

bool CCurrentLocationNotifier::RegisterFields(const std::shared_ptr<CClassTypeInfo>& type)
{
    SetFieldDescription(type->AddField(CreateClassField("", "Hierarchy", &CCurrentLocationNotifier::m_node)),
                        "Select a Hierarchy object.");
    return true;
}

CCurrentLocationNotifier::CCurrentLocationNotifier() = default;
CCurrentLocationNotifier::~CCurrentLocationNotifier() = default;

void CCurrentLocationNotifier::Update(float timeStep)
{
    CButton::Update(timeStep);
    const std::shared_ptr<CHierarchyObject> parent = GetParentObject();
    const bool visible = parent && parent->IsVisible();
    if (visible && !m_parentWasVisible)
        RefreshVisibility();
    // Stored on each update, also when the parent is hidden or gone, so the next showing counts as
    // new. Parent visibility of false, true, true, false, true refreshes on the second and fifth
    // updates.
    m_parentWasVisible = visible;
}

void CCurrentLocationNotifier::RefreshVisibility()
{
    const std::shared_ptr<CProject_Hierarchy> node = m_node.lock();
    if (!node)
        return;
    const auto project = std::dynamic_pointer_cast<CProject>(node->GetProject());
    const std::shared_ptr<IHierarchy> loaded = project ? project->GetHierarchy(node) : nullptr;
    const std::shared_ptr<IHierarchy> own = GetHierarchy();
    if (!loaded || !own)
        return;
    SetVisible(own->GetGUID() == loaded->GetGUID());
}
} // namespace Tarvo
