#pragma once
// CAchievementContainer: the root of an achievement tree in the achievements
// scene that the project keeps per player. It registers the achievements below
// it, hands each game event that the project broadcasts to every active
// achievement, records the state each reports and queues the completed ones,
// which it then presents one after another: it fills the template labels and
// icons, clones the presentation scenario under the target widget of the
// active scene and plays the clone, whose end starts the next presentation.
// It keeps a stack of the scopes that Enter events opened and Leave events
// closed (only while a game content runs), which the achievements read.
// Banners never overlap: while one plays, the next waits for its end.
//
// Event delivery is indexed: a basic achievement that waits (it reported
// Pending here and its run is Pending) answers an event outside its pattern
// ("Type", "Attribute", "Category") with Pending and no change, so the waiting
// ones are kept in groups by pattern and an event visits only the group of its
// own pattern and the achievements that are not waiting, in the order of the
// active list. The index follows registration, unregistration, every state an
// achievement reports and every field change an achievement hears of; when it
// changes while an event is delivered (by another achievement's doing), the
// rest of that event is delivered to the whole list as it stood.
//
// It installs itself in the project's achievements node when it is created or
// loaded and takes itself out when it is destroyed. Main thread only.
#include "core/AchievementEvents.h"
#include "project/Achievements.h"
#include "reflection/Reference.h"
#include "scene/HierarchyObject.h"

#include <cstdint>
#include <deque>
#include <memory>
#include <unordered_map>
#include <vector>

namespace Tarvo
{
class CAchievement;
class CLabel;
class CPanel;
class CScenario;
class CWidget;
class CProject;

class CAchievementContainer : public CHierarchyObject, public IAchievementContainer
{
    TARVO_DECLARE_CLASS(CAchievementContainer, CHierarchyObject)

public:
    // One scope: the Enter events (their subjects) of one category.
    using Scope = std::vector<SAchievementEvent>;

    CAchievementContainer();
    ~CAchievementContainer() override;

    // ---- Events (IAchievementContainer)
    // True when an achievement changed to Completed during the event.
    bool NotifyAchievements(const SAchievementEvent& event) override;
    void PushAllProgress() override;
    void PullAllProgress();
    void ResetUncompletedProgress() override { ResetIncompleteProgress(); }
    void ResetIncompleteProgress();
    void CompleteAll() override { CompleteAllAchievements(); }
    void CompleteAllAchievements();
    const std::vector<Scope>& GetScopeStack() const { return m_scopes; }
    const std::vector<std::shared_ptr<CAchievement>>& GetActiveAchievements() const { return m_active; }
    const std::vector<std::shared_ptr<CAchievement>>& GetRegisteredAchievements() const { return m_registered; }
    const std::deque<std::shared_ptr<CAchievement>>& GetPresentationQueue() const { return m_queue; }
    // The state the achievement reported last (Pending when none).
    int GetLastState(const std::shared_ptr<CAchievement>& achievement) const;

    // ---- Registration (the achievements call them); a second registration
    // of one achievement changes nothing.
    void RegisterAchievement(const std::shared_ptr<CAchievement>& achievement);
    void UnregisterAchievement(const std::shared_ptr<CAchievement>& achievement);

    // ---- Presentation (also script functions)
    void PresentNextAchievement();
    void PresentNextAchievementEnd();
    void DebugPresentFirstAchievement();
    bool IsPresenting() const { return m_presenting; }

    void AttachToProject();

    // ---- Delivery index (what an event visits; see the top)
    // The achievement's fields changed: it moves to the group it now belongs to.
    void OnAchievementChanged(CAchievement& achievement);
    // The number of achievements an event of that pattern visits.
    size_t GetDeliveryCount(int event, int attribute, int category) const;

    // ---- Object
    void GatherFontTexts(std::vector<std::pair<std::string, std::string>>& pairs) override;
    void Destroy() override;
    void OnCreate(bool loading) override;
    void OnLoad() override;
    void OnPropertyChange(const std::shared_ptr<CClassField>&) override {}

private:
    struct SIndexEntry
    {
        CAchievement* achievement;
        uint64_t order; // its place in the active list (rising)
    };
    struct SPattern
    {
        int event;
        int attribute;
        int category;
        bool operator==(const SPattern&) const = default;
    };
    struct SPatternHash
    {
        size_t operator()(const SPattern& pattern) const;
    };
    // One event being delivered: the active list as it stood, kept when the
    // list changes during the delivery.
    struct SDelivery
    {
        std::vector<SIndexEntry> list;
        bool kept = false;
    };

    bool IsWaiting(const CAchievement& achievement) const;
    void AddToIndex(CAchievement* achievement, uint64_t order);
    void RemoveFromIndex(CAchievement* achievement, uint64_t order);
    // Moves the achievement to its group; true when it moved. outside: not
    // the delivery's own update of the achievement it just notified.
    bool Reindex(CAchievement* achievement, uint64_t order, bool outside);
    // Its order in the active list, 0 when not active.
    uint64_t OrderOf(const CAchievement* achievement) const;
    void KeepActiveLists();
    // One achievement's turn in an event (the change count at the start given).
    bool Deliver(CAchievement* achievement, uint64_t order, const SAchievementEvent& event, uint64_t changes,
                 std::shared_ptr<CAchievementContainer>& self, const std::shared_ptr<CProject>& project);
    void ReleaseIndex();

    std::shared_ptr<CProject> Project() const;
    std::shared_ptr<CWidget> Target();
    bool InActiveScene(const std::shared_ptr<CWidget>& target) const;

    bool m_enabled = true;
    bool m_enabledInExtras = false;
    std::vector<std::shared_ptr<CAchievement>> m_registered;
    std::vector<std::shared_ptr<CAchievement>> m_active;
    std::deque<std::shared_ptr<CAchievement>> m_queue;
    std::vector<Scope> m_scopes;
    // The states last reported are kept in the achievements (the container
    // they reported to and the state), so that an event costs no look-up.
    uint64_t m_listChanges = 0;
    std::vector<uint64_t> m_activeOrders; // beside m_active
    uint64_t m_nextOrder = 0;
    std::unordered_map<SPattern, std::vector<SIndexEntry>, SPatternHash> m_waiting;
    std::vector<SIndexEntry> m_others;
    uint64_t m_indexChanges = 0;
    std::vector<SDelivery*> m_deliveries;
    std::vector<SIndexEntry> m_candidates; // memory reused by the next event
    reference_ptr<CWidget> m_scenarioTarget;
    reference_ptr<CWidget> m_secondaryScenarioTarget;
    reference_ptr<CScenario> m_scenario;
    reference_ptr<CLabel> m_titleLabel;
    reference_ptr<CLabel> m_descriptionLabel;
    reference_ptr<CLabel> m_completedDescriptionLabel;
    reference_ptr<CPanel> m_icon;
    reference_ptr<CPanel> m_completedIcon;
    bool m_presenting = false;
    bool m_entered = false;
    // The clone that presents now.
    std::weak_ptr<CScenario> m_playing;
};
} // namespace Tarvo
