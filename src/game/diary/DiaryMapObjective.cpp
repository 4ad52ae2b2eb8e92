/*
 * Decides whether a marker on the diary's map is shown. Update hides it in the expert difficulties
 * and otherwise watches the parent, calling RefreshVisibility when the parent goes from hidden to
 * shown. RefreshVisibility turns the listed project nodes into loaded scenes and puts the question
 * to the hint service. The field that RegisterFields stores in s_mapHierarchiesField is the one
 * FindDynamicField later hands out for the older name.
 */
#include "game/diary/DiaryMapObjective.h"

#include "game/services/HintService.h"
#include "project/Profile.h"
#include "project/ProfileManager.h"
#include "project/Project.h"
#include "project/ProjectNodes.h"
#include "reflection/ClassField.h"
#include "reflection/ClassFieldImpl.h"
#include "reflection/ClassRegistration.h"

namespace Tarvo
{
TARVO_IMPLEMENT_CLASS(CDiaryMapObjective, 0)

namespace
{
CStaticFieldRef s_mapHierarchiesField;

// The difficulties in which the game counts as expert mode.
bool IsExpertDifficultyForMap()
{
    // Without a manager or a current profile the difficulty counts as 0, which is not expert.
    const std::shared_ptr<IProfileManager> manager = CProfileManager::GetInstance();
    const std::shared_ptr<IProfile> profile = manager ? manager->GetCurrentProfile() : nullptr;
    const int32_t difficulty = profile ? profile->GetDifficulty() : 0;
    return difficulty == 2 || difficulty == 3;
}
} // namespace

bool CDiaryMapObjective::RegisterFields(const std::shared_ptr<CClassTypeInfo>& type)
{
    SetStaticFieldRef(
        s_mapHierarchiesField,
        SetFieldDescription(type->AddField(CreateClassVectorField("", "Hierarchies", &CDiaryMapObjective::m_hierarchies)),
                            "A reference to Hierarchies, about which the information is provided."));
    return true;
}

CDiaryMapObjective::CDiaryMapObjective() = default;
CDiaryMapObjective::~CDiaryMapObjective() = default;

void CDiaryMapObjective::Update(float timeStep)
{
    CPanel::Update(timeStep);
    if (IsExpertDifficultyForMap())
    {
        // Tested at every update, so a marker that something else has made visible is hidden again
        // at the next one.
        if (IsVisible())
            SetVisible(false);
        return;
    }
    const std::shared_ptr<IHierarchyObject> parent = GetParent();
    // A missing parent, or one that is not a CHierarchyObject, counts as hidden.
    const auto* const parentObject = dynamic_cast<const CHierarchyObject*>(parent.get());
    const bool shown = parentObject != nullptr && parentObject->IsVisible();
    // Only the change asks the hints: a parent seen as hidden, shown, shown, hidden, shown causes
    // a refresh at the second and the fifth update. As m_parentShown starts false, a parent
    // visible from the start causes one at the first update.
    if (shown && !m_parentShown)
        RefreshVisibility();
    m_parentShown = shown;
}

void CDiaryMapObjective::RefreshVisibility()
{
    // Without a hint system the markers stay as the content shows them.
    if (!GetHintService().HasHintSystem())
        return;
    for (reference_ptr<CProject_Hierarchy>& entry : m_hierarchies)
    {
        const std::shared_ptr<CProject_Hierarchy> node = entry.lock();
        const std::shared_ptr<CProject> project = node ? std::dynamic_pointer_cast<CProject>(node->GetProject()) : nullptr;
        const std::shared_ptr<IHierarchy> scene = project ? project->GetHierarchy(node) : nullptr;
        if (scene)
            SetVisible(GetHintService().HasHintIn(scene));
    }
}

std::shared_ptr<CClassField> CDiaryMapObjective::FindDynamicField(const std::string& name, const std::string& prefix,
                                                                  bool& wholeValue)
{
    // Only the name without a prefix is redirected; other names, and this one while the field is
    // not registered, go on to CPanel.
    if (prefix.empty() && name == "Hierarchy")
        if (std::shared_ptr<CClassField> field = s_mapHierarchiesField.Get())
        {
            wholeValue = false;
            return field;
        }
    return CPanel::FindDynamicField(name, prefix, wholeValue);
}
} // namespace Tarvo
