#pragma once
// CPAHintLogic: finds the one useful next step in the scene in front of the
// player. It tries a fixed list of rules on a search root (the zoom content
// shown, else the root object of the scene the player is in): a hidden-object
// scene, a playable minigame, an item-v2 use, an inventory-item use, a plain
// use or click, something to pick up. Each rule tests candidates without
// changing the game: their actions run in the action layer's dry-run mode,
// which only records whether a game-play action would have run. When the
// root holds nothing, a breadth-first walk over the active switchers looks
// for the nearest root that does and names the first switcher on the way;
// as a last resort the zoom that is shown is to be closed.
//
// The hidden-object runs, the second item system and the game map are
// reached through the answers their areas install (HintSources.h), the
// inventory through HintInventory.h, a minigame through its game object's
// IsPlayableMinigame. The candidate lists are built and shuffled in their
// fixed order (items, objects, pickups), so a seeded search draws the same
// numbers whatever the rules find.
//
// A search started while one runs (a rule's question that asks for a hint)
// logs an error and finds nothing; the outer search goes on unchanged. The
// dry-run mode, the held item and the close-ups' force-visible marks are put
// back on every way out of a search.
//
// Main thread only.
#include "objects/HintSearch.h"

#include <map>
#include <memory>
#include <vector>

namespace Tarvo
{
class CGameObject;
class CHierarchyObject;
class CHierarchyObject2D;
class CHierarchySwitcher;
class CItem;
class CItemV2Instance;
class IHierarchyObject;

// One switcher the walk may follow: a hierarchy switcher (location, back,
// exit, new-game) or a zoom switcher (a close-up or a pop-up); exactly one
// is set.
class CSwitcherHolder
{
public:
    explicit CSwitcherHolder(std::shared_ptr<CHierarchySwitcher> switcher) : m_switcher(std::move(switcher)) {}
    // A zoom switcher (an object for which IsZoomSwitcher holds).
    struct Zoom
    {
    };
    CSwitcherHolder(std::shared_ptr<CGameObject> zoomSwitcher, Zoom) : m_zoomSwitcher(std::move(zoomSwitcher)) {}

    // The root the switcher leads to: the zoom content a zoom switcher opens,
    // else the root object of the scene a hierarchy switcher leads to; empty
    // when it leads nowhere now (no target, target not loaded).
    std::shared_ptr<CHierarchyObject> GetTarget() const;
    const std::shared_ptr<CHierarchySwitcher>& GetSwitcher() const { return m_switcher; }
    const std::shared_ptr<CGameObject>& GetZoomSwitcher() const { return m_zoomSwitcher; }

private:
    std::shared_ptr<CHierarchySwitcher> m_switcher;
    std::shared_ptr<CGameObject> m_zoomSwitcher;
};

// The object is there for the player to click: drawn with some alpha (its
// own colour and its parents' up to root, excluded), taking input when it is
// a widget, and not under the HUD at its centre (its widgets, the item bar's
// slide-up zone). Every hint target passes it
// besides being active: objects to use, to use an item on or to pick up,
// minigames, item pickups and the switchers the walk follows.
bool IsThereForThePlayer(CHierarchyObject2D& object, const CHierarchyObject* root);

class CPAHintLogic
{
public:
    using Root = std::shared_ptr<CHierarchyObject>;
    using ObjectList = std::vector<std::shared_ptr<CGameObject>>;

    CPAHintLogic() = default;

    // The whole search from one root: dry-run mode on, the root's rules, the
    // switcher walk, the close-zoom rule; afterwards dry-run mode off and
    // reset, lists and cache emptied. When found, the hints are appended to
    // results (the last one is the step to take); true when one was found.
    bool SearchHint(const Root& root, bool allowLocationChange, HintList& results, bool randomise);
    // A search runs now.
    bool IsSearching() const { return m_searching; }
    // Whether the root holds something to use or pick up now (no switchers,
    // no shuffle, nothing recorded or logged); asked inside a search.
    bool HasUseOrCollectHintIn(const Root& root);
    // A hidden-object run belongs to the root: same scene, and when the run
    // lies in a close-up, the root is that close-up.
    static bool IsInSearchArea(const std::shared_ptr<CHierarchyObject>& object, const Root& root);

    // The scene rules on one root, in their order; true at the first find.
    bool SearchHintInRoot(const Root& root);
    // Objects, Items and Pickups of the root (shuffled when Randomise is set).
    void CollectCandidates(const Root& root);
    bool SearchFor_HoInstanceHint(const Root& root);
    bool SearchFor_MinigameHint();
    bool SearchFor_UseItemV2OnObjectHint();
    bool SearchFor_UseItemOnObjectHint();
    bool SearchFor_UseHint();
    bool SearchFor_CollectObject();
    // A zoom is shown (and this is no probe): the hint is to close it.
    bool SearchHintOnCloseZoom();
    // The breadth-first walk over the switchers (SwitcherSearch.cpp).
    bool SearchHintOnLocationSwitchers(const Root& root, bool skipLocationChange);
    // The walk's line for the switcher it found, written from this file like
    // the other searches' lines; target: the switcher's target or close-up.
    void LogSwitcherHint(const SHintData& hint, const std::shared_ptr<CHierarchyObject>& target) const;
    // The active switchers of the root: the zoom switchers first (the one
    // found last first, never shuffled), then the hierarchy switchers in
    // scene order, shuffled when Randomise is set; with skipLocationChange
    // only the hierarchy switchers that stay in the location.
    void CollectSwitchers(const Root& root, std::vector<std::shared_ptr<CSwitcherHolder>>& list,
                          bool skipLocationChange);

    // The root's game objects (the root and its descendants of class
    // CGameObject or derived, in scene order), cached for one search.
    const ObjectList& GetRootObjects(const Root& root);

    void AddResult(const std::shared_ptr<SHintData>& hint) { m_results.push_back(hint); }
    void ClearResults() { m_results.clear(); }
    const HintList& GetResults() const { return m_results; }

    void SetProbeOnly(bool probeOnly) { m_probeOnly = probeOnly; }
    void SetLogFoundHints(bool log) { m_logFoundHints = log; }
    bool GetRandomise() const { return m_randomise; }

    // Shuffles the part of the list from index first on with HintRandom:
    // for k from 1 to n - 1, j = HintRandom(k + 1) mod (k + 1), swap k and j.
    // Fewer than two elements draw nothing.
    template <class T> static void Shuffle(std::vector<T>& list, size_t first = 0)
    {
        const size_t n = list.size() > first ? list.size() - first : 0;
        for (size_t k = 1; k < n; ++k)
        {
            const int32_t bound = int32_t(k + 1);
            const size_t j = size_t(HintRandom(bound) % bound);
            std::swap(list[first + k], list[first + j]);
        }
    }

private:
    // Keyed by the root's identity; the entry holds the root so that the key
    // stays valid for the search.
    struct SRootEntry
    {
        Root root;
        ObjectList objects;
        // The objects of the second item system's pickup class, when it
        // names one (else it walks the root itself).
        std::vector<std::shared_ptr<CHierarchyObject>> pickupCandidates;
        bool pickupsGathered = false;
    };
    const SRootEntry& GetRootEntry(const Root& root);
    std::map<const CHierarchyObject*, SRootEntry> m_rootObjects;
    bool m_probeOnly = false;
    bool m_logFoundHints = true;
    bool m_randomise = true;
    bool m_searching = false;
    ObjectList m_objects;
    std::vector<std::shared_ptr<CItem>> m_items;
    std::vector<std::shared_ptr<CHierarchyObject>> m_pickups;
    std::vector<std::shared_ptr<CItemV2Instance>> m_itemV2Instances;
    HintList m_results;
};
} // namespace Tarvo
