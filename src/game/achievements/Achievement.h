#pragma once
// CAchievement: one achievement of the player: its identifiers on the outside
// platforms, the texts and icons shown when it is presented, a score, its
// presentation and reset flags, its progress (0 to 1) and where it was posted.
// It lives, at any depth, below a CAchievementContainer, which registers it,
// feeds it game events (Notify) and presents it when it completes. The base
// answers every event with Pending; the variants evaluate them.
//
// The progress is mirrored into a platform achievement (UnifiedAchievement of
// the platforms that know the identifier) when the engine core has platform
// services; without them the progress lives in "Progress" alone and the
// achievement is completed at progress 1.
//
// Registration follows the achievement: it is registered with the container
// above it once initialised, moves with re-parenting and with moves of an
// ancestor, and leaves when destroyed. The achievement remembers the container
// it joined, so it always leaves that one, and a repeated registration counts
// once.
#include "core/PlatformServices.h"
#include "scene/HierarchyObject.h"

#include <memory>
#include <string>
#include <vector>

namespace Tarvo
{
class CAchievementContainer;
struct SAchievementEvent;

// The platform achievements of several platforms as one: queries are answered
// by the first, changes go to all; each goes back to its service at the end.
class UnifiedAchievement : public IAchievement
{
public:
    ~UnifiedAchievement() override;
    // A new one standing for the list; empty when the list is empty.
    static std::shared_ptr<UnifiedAchievement> Create(std::vector<std::shared_ptr<IAchievement>> achievements);
    // False for an empty list; otherwise keeps a copy of it.
    bool Initialize(const std::vector<std::shared_ptr<IAchievement>>& achievements);
    std::shared_ptr<IAchievementService> GetService() override;
    std::string GetPlatformIdentifier() override;
    bool IsPlatformHidden() override;
    bool IsCompleted() override;
    void ResetPlatformProgress() override;
    void SetProgress(float progress) override;
    float GetProgress() override;
    const std::vector<std::shared_ptr<IAchievement>>& GetAchievements() const { return m_achievements; }

private:
    std::vector<std::shared_ptr<IAchievement>> m_achievements;
};

class CAchievement : public CHierarchyObject
{
    TARVO_DECLARE_CLASS(CAchievement, CHierarchyObject)

public:
    CAchievement();
    ~CAchievement() override;

    // ---- Evaluation (the variants override)
    // The state after the event (EAchievementState); Pending here.
    virtual int Notify(const std::shared_ptr<CAchievementContainer>& container, const SAchievementEvent& event);
    // Hook after the progress was reset or pulled; nothing here.
    virtual void OnProgressChanged() {}

    // ---- Progress
    // Sends "Progress" to the platform achievement, when there is one.
    virtual void PushProgress();
    // Takes the platform achievement's progress (when there is one, as it
    // comes), then OnProgressChanged.
    virtual void PullProgress();
    // Nothing for a "Persistent" achievement; otherwise progress 0 (also on
    // the platform), then OnProgressChanged.
    virtual void ResetProgress();
    // The platform achievement's answer, else "Progress" equals 1.
    virtual bool IsCompleted() const;
    // Clamps to [0, 1]; raises "Progress" (and pushes it) only when higher.
    virtual void SetProgress(float value);
    // Progress 1 and a Collect event about the achievement; nothing when completed.
    void Complete();

    // ---- Fields
    virtual const std::string& GetIdentifier() const { return m_identifier; }
    virtual const std::string& GetTitle() const { return m_title; }
    virtual const std::string& GetDescription() const { return m_description; }
    virtual const std::string& GetCompletedDescription() const { return m_completedDescription; }
    virtual const std::string& GetIconName() const { return m_iconName; }
    virtual const std::string& GetCompletedIconName() const { return m_completedIconName; }
    virtual int GetScore() const { return m_score; }
    virtual bool IsHidden() const { return m_hidden; }
    virtual float GetProgress() const { return m_progress; }
    virtual bool IsPresentOnNextEnterEvent() const { return m_presentOnNextEnterEvent; }
    bool IsPersistent() const { return m_persistent; }
    virtual int GetWasPosted() const { return m_wasPosted; }
    // "WasPosted" |= bits, then PushProgress.
    virtual void MarkPosted(int bits);

    // ---- Platform binding and registration
    // Sets the registered flag, builds the platform achievement, registers.
    virtual void InitializePlatformAchievement();
    void BuildPlatformAchievement();
    void ReleasePlatformAchievement();
    const std::shared_ptr<IAchievement>& GetPlatformAchievement() const { return m_platformAchievement; }
    // The nearest CAchievementContainer above the achievement, or empty.
    std::shared_ptr<CAchievementContainer> FindContainer() const;
    void RegisterWithContainer();
    void UnregisterFromContainer();
    // The container the achievement is registered with, or empty.
    std::shared_ptr<CAchievementContainer> GetContainer() const { return m_container.lock(); }

    // ---- Object
    void OnCreate(bool loading) override;
    void OnLoad() override;
    void SetParent(const std::shared_ptr<CHierarchyObject>& parent) override;
    void OnParentMoved() override;
    void Destroy() override;
    void OnPropertyChange(const std::shared_ptr<CClassField>& field) override;

private:
    bool AddPlatformAchievement(int type, std::vector<std::shared_ptr<IAchievement>>& list);
    // The achievement service of a platform type; empty without platform
    // services or when the platform offers none.
    static std::shared_ptr<IAchievementService> GetAchievementService(int type);

    bool m_registered = false;
    std::shared_ptr<IAchievement> m_platformAchievement;
    int m_primaryType = 0;
    std::string m_identifier;
    std::string m_gameCenterId;
    std::string m_facebookId;
    std::string m_title;
    std::string m_description;
    std::string m_completedDescription;
    std::string m_iconName;
    std::string m_completedIconName;
    int m_score = 0;
    bool m_hidden = false;
    bool m_presentOnNextEnterEvent = false;
    bool m_persistent = false;
    float m_progress = 0.0f;
    int m_wasPosted = 0;
    std::weak_ptr<CAchievementContainer> m_container;

    // What the container reads of every achievement for every event, side by
    // side: the state the achievement last reported and to which container
    // (another container counts it as Pending) ...
    friend class CAchievementContainer;
    const CAchievementContainer* m_reportedTo = nullptr;
    int m_reportedState = 3;
    // The containers whose active list holds it, and the one that keeps it
    // among its waiting achievements (only when it is active in one).
    int m_activeIn = 0;
    CAchievementContainer* m_waitingIn = nullptr;
    int m_waitingPattern[3] = {0, 0, 0};

protected:
    // ... whether, for an event that does not match its pattern, Notify
    // answers Pending and changes nothing (the basic achievement's own rules:
    // the container then passes such an event by without calls), and the
    // basic achievement's pattern ("Type", "Attribute", "Category") and
    // "Last State".
    bool m_plainPattern = false;
    int m_patternType = 0;
    int m_patternAttribute = 0;
    int m_patternCategory = 0;
    int m_runState = 3;
};
} // namespace Tarvo
