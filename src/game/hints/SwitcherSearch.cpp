// The switcher walk of the hint search: when nothing can be done in the
// search root, a breadth-first walk follows every active switcher to the
// root it leads to (another scene, or the close-up a zoom switcher opens),
// searches that root with the scene rules and goes on from
// there until one root holds a hint. The hint names the first switcher on the
// way from the start, so the player is sent one step toward the nearest goal.
#include "game/hints/HintLogic.h"

#include "game/services/HintSources.h"
#include "game/services/ZoomService.h"
#include "io/IHierarchy.h"
#include "objects/HierarchySwitcher.h"
#include "scene/HierarchyObject.h"

#include <algorithm>

namespace Tarvo
{
namespace
{
// One root reached by the walk and the first switcher on the way to it
// (empty for the starting root).
struct SRootInfo
{
    std::shared_ptr<CHierarchyObject> root;
    std::shared_ptr<CSwitcherHolder> firstSwitcher;
};

// Whether the switcher takes the player out of the current location (the
// walk of a probe stays inside it); a way into a hidden-object scene never does.
bool ChangesLocation(CHierarchySwitcher& switcher)
{
    return !GetHintHiddenObjects().IsHoSwitcher(switcher) && switcher.GetHintExclusionFlag();
}
} // namespace

std::shared_ptr<CHierarchyObject> CSwitcherHolder::GetTarget() const
{
    if (m_zoomSwitcher)
        return GetZoomSwitcherContent(*m_zoomSwitcher);
    if (!m_switcher)
        return nullptr;
    const std::shared_ptr<IHierarchy> hierarchy = m_switcher->GetTargetHierarchy();
    return hierarchy ? std::dynamic_pointer_cast<CHierarchyObject>(hierarchy->GetRoot()) : nullptr;
}

void CPAHintLogic::CollectSwitchers(const Root& root, std::vector<std::shared_ptr<CSwitcherHolder>>& list,
                                    bool skipLocationChange)
{
    const ObjectList& objects = GetRootObjects(root);
    if (objects.empty())
        return;
    // The objects of a close-up that is not open answer as active while the
    // switchers are listed.
    const CForceVisibleScope forceVisible(root->GetZoomContent());
    // Zoom and hidden-object switchers go to the front, each before the ones
    // found earlier; the others are listed in scene order.
    size_t front = list.size();
    const std::shared_ptr<CClassTypeInfo>& switcherClass = CHierarchySwitcher::GetStaticTypeInfo();
    for (const std::shared_ptr<CGameObject>& object : objects)
    {
        if (IsZoomSwitcher(*object))
        {
            if (object->IsActive() && IsThereForThePlayer(*object, root.get()))
            {
                list.insert(list.begin(), std::make_shared<CSwitcherHolder>(object, CSwitcherHolder::Zoom{}));
                ++front;
            }
            continue;
        }
        // The reflected kind test spares a cast of every object.
        if (!object->IsKindOf(switcherClass))
            continue;
        auto switcher = std::static_pointer_cast<CHierarchySwitcher>(object);
        if (!switcher->IsActive() || !IsThereForThePlayer(*switcher, root.get()))
            continue;
        if (skipLocationChange && ChangesLocation(*switcher))
            continue;
        if (GetHintHiddenObjects().IsHoSwitcher(*switcher))
        {
            list.insert(list.begin(), std::make_shared<CSwitcherHolder>(std::move(switcher)));
            ++front;
        }
        else
            list.push_back(std::make_shared<CSwitcherHolder>(std::move(switcher)));
    }
    if (m_randomise)
        Shuffle(list, front);
}

bool CPAHintLogic::SearchHintOnLocationSwitchers(const Root& root, bool skipLocationChange)
{
    if (!root)
        return false;
    // The queue only grows and doubles as the set of roots already reached.
    std::vector<SRootInfo> queue{SRootInfo{root, nullptr}};
    std::shared_ptr<CSwitcherHolder> found;
    for (size_t position = 0; position < queue.size() && !found; ++position)
    {
        // Copied: the queue grows below.
        const SRootInfo entry = queue[position];
        std::vector<std::shared_ptr<CSwitcherHolder>> switchers;
        CollectSwitchers(entry.root, switchers, skipLocationChange);
        for (const std::shared_ptr<CSwitcherHolder>& holder : switchers)
        {
            const std::shared_ptr<CHierarchyObject> target = holder->GetTarget();
            if (!target)
                continue;
            if (std::any_of(queue.begin(), queue.end(), [&](const SRootInfo& info) { return info.root == target; }))
                continue;
            const std::shared_ptr<CSwitcherHolder> first = entry.firstSwitcher ? entry.firstSwitcher : holder;
            if (SearchHintInRoot(target))
            {
                found = first;
                break;
            }
            queue.push_back(SRootInfo{target, first});
        }
    }
    if (!found)
        return false;

    auto hint = std::make_shared<SHintData>();
    hint->Switcher = found->GetSwitcher();
    hint->ZoomSwitcher = found->GetZoomSwitcher();
    if (std::dynamic_pointer_cast<CMinigameSwitcher>(hint->Switcher))
        hint->Type = int32_t(EHintType::MinigameSwitcher);
    else
        hint->Type = int32_t(hint->Switcher ? EHintType::LocationSwitcher : EHintType::ZoomSwitcher);
    AddResult(hint);
    if (m_logFoundHints)
        LogSwitcherHint(*hint, hint->Switcher ? hint->Switcher->GetTarget() : found->GetTarget());
    return true;
}
} // namespace Tarvo
