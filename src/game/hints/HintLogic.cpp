#include "game/hints/HintLogic.h"

#include "game/services/ZoomService.h"
#include "kernel/Log.h"
#include "kernel/Profiler.h"
#include "objects/GameServices.h"
#include "objects/LogicObject.h"
#include "scene/ActionLogic.h"
#include "scene/HierarchyObject.h"
#include "scene/ObjectCollection.h"
#include "scene2d/Scene2DGameState.h"

namespace Tarvo
{
namespace
{
// Marks the root's zoom content force-visible while it lives, so that the
// objects of a zoom that is not open answer as active while they are tested.
class CHintForceVisibleScope
{
public:
    explicit CHintForceVisibleScope(const std::shared_ptr<CHierarchyObject>& root)
        : m_content(std::dynamic_pointer_cast<IZoomContent>(root->GetZoomContent()))
    {
        if (m_content)
        {
            m_previous = m_content->GetForceVisible();
            m_content->SetForceVisible(true);
        }
    }
    ~CHintForceVisibleScope()
    {
        if (m_content)
            m_content->SetForceVisible(m_previous);
    }
    CHintForceVisibleScope(const CHintForceVisibleScope&) = delete;
    CHintForceVisibleScope& operator=(const CHintForceVisibleScope&) = delete;

private:
    std::shared_ptr<IZoomContent> m_content;
    bool m_previous = false;
};
} // namespace

bool CPAHintLogic::SearchHint(const Root& root, bool allowLocationChange, HintList& results, bool randomise)
{
    Profiler::Scope profile("SearchHint");
    m_randomise = randomise;
    CActionLogic::SetDryRunMode(true);
    ClearResults();
    bool found = SearchHintInRoot(root);
    if (!found)
        found = SearchHintOnLocationSwitchers(root, !allowLocationChange);
    if (!found)
        found = SearchHintOnCloseZoom();
    CActionLogic::SetDryRunMode(false);
    if (found)
        results.insert(results.end(), m_results.begin(), m_results.end());
    m_items.clear();
    m_objects.clear();
    m_pickups.clear();
    m_rootObjects.clear();
    ClearResults();
    CActionLogic::ResetDryRun();
    return found;
}

bool CPAHintLogic::SearchHintInRoot(const Root& root)
{
    if (!root)
        return false;
    CHintForceVisibleScope forceVisible(root);
    if (SearchFor_HoInstanceHint(root))
        return true;
    CollectCandidates(root);
    return SearchFor_MinigameHint() || SearchFor_UseItemV2OnObjectHint() || SearchFor_UseItemOnObjectHint() ||
           SearchFor_UseHint() || SearchFor_CollectObject();
}

void CPAHintLogic::CollectCandidates(const Root& root)
{
    m_items.clear();
    m_objects.clear();
    m_pickups.clear();
    for (const std::shared_ptr<CGameObject>& object : GetRootObjects(root))
    {
        if (!object->IsActive())
            continue;
        object->GetRelatedItems(m_items);
        m_objects.push_back(object);
    }
    // The second item system's pickups and the inventory's items join these
    // lists once those systems exist.
    if (m_randomise)
    {
        Shuffle(m_items);
        Shuffle(m_objects);
        Shuffle(m_pickups);
    }
}

bool CPAHintLogic::SearchFor_HoInstanceHint(const Root& /*root*/)
{
    // No hidden-object scenes exist yet: nothing to find.
    return false;
}

bool CPAHintLogic::SearchFor_MinigameHint()
{
    // No minigame answers "playable" to the hint search yet.
    return false;
}

bool CPAHintLogic::SearchFor_UseItemV2OnObjectHint()
{
    // No item-v2 instances exist yet.
    return false;
}

bool CPAHintLogic::SearchFor_UseItemOnObjectHint()
{
    // Without an inventory no item can be made the picked one.
    return false;
}

bool CPAHintLogic::SearchFor_UseHint()
{
    for (const std::shared_ptr<CGameObject>& object : m_objects)
    {
        // Something to use by itself now, else a click that would act.
        bool found = object->OffersUseHint();
        if (!found)
        {
            CActionLogic::ResetDryRun();
            object->DryRunUseObject();
            found = CActionLogic::WasDryRunHit();
        }
        if (!found)
            continue;
        auto hint = std::make_shared<SHintData>();
        hint->Type = int32_t(EHintType::UseObject);
        hint->Object = object;
        AddResult(hint);
        if (m_logFoundHints)
            TARVO_LOG_INFO(1, "Found Hint Use Object: %s", object->GetName().c_str());
        return true;
    }
    return false;
}

bool CPAHintLogic::SearchFor_CollectObject()
{
    // The item objects exist; the rule that finds an item to pick up among
    // them comes with the hint search's item rules, not built yet.
    return false;
}

bool CPAHintLogic::SearchHintOnCloseZoom()
{
    if (m_probeOnly || !GetScene2DGameState().IsZoomShown())
        return false;
    auto hint = std::make_shared<SHintData>();
    hint->Type = int32_t(EHintType::CloseZoom);
    AddResult(hint);
    if (m_logFoundHints)
    {
        const std::shared_ptr<CHierarchyObject> content = GetGameObjectServices().GetShownZoomContent();
        TARVO_LOG_INFO(1, "Found Hint On Close zoom: %s", content ? content->GetName().c_str() : "");
    }
    return true;
}

const CPAHintLogic::ObjectList& CPAHintLogic::GetRootObjects(const Root& root)
{
    static const ObjectList s_none;
    if (!root)
        return s_none;
    auto [entry, inserted] = m_rootObjects.try_emplace(root.get());
    if (!inserted)
        return entry->second.objects;
    entry->second.root = root;
    const std::shared_ptr<IHierarchyObjectCollection> found =
        root->FindObjectsOfType(CGameObject::GetStaticTypeInfo());
    const int count = found ? found->GetCount() : 0;
    for (int i = 0; i < count; ++i)
        if (auto object = std::dynamic_pointer_cast<CGameObject>(found->GetObject(i)))
            entry->second.objects.push_back(std::move(object));
    return entry->second.objects;
}
} // namespace Tarvo
