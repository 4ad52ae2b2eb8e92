#pragma once
// CBasicAchievement: the rule-driven achievement. It counts the game events
// that match its pattern ("Type", "Attribute", "Category") and come from its
// context objects (with "Strict", also from the container's innermost scope),
// optionally from the event objects in list order, within the instance and
// overall time limits, and completes at "Count" of them. Accept gives the
// verdict on one event (the finish achievements replace it); Notify applies
// the verdict to the run state ("Last State", "Repetition Count", the start
// times), which is saved with the achievement so that a run goes on after a
// restart.
//
// CEventAchievement: completes when content collects it (Collect, from
// CCollectAchievementAction): the Collect event takes the ordinary road, so the
// achievement completes at the next broadcast.
#include "core/AchievementEvents.h"
#include "game/achievements/Achievement.h"
#include "reflection/ClassField.h"
#include "reflection/Reference.h"

#include <vector>

namespace Tarvo
{
class CBasicAchievement : public CAchievement
{
    TARVO_DECLARE_CLASS(CBasicAchievement, CAchievement)

public:
    CBasicAchievement();
    ~CBasicAchievement() override;

    int Notify(const std::shared_ptr<CAchievementContainer>& container, const SAchievementEvent& event) override;
    // The run reset: no repetitions, both start times 0.
    void OnProgressChanged() override;
    void OnPropertyChange(const std::shared_ptr<CClassField>& field) override;
    // A read "Count" below 1 becomes 1 and a "Last State" that names no state
    // becomes Pending, each with a line naming the achievement: a count that
    // never comes, or a state no rule knows, would keep it from completing.
    void OnLoad() override;

    virtual int GetLastState() const { return m_runState; }
    // The verdict on one event (EAchievementState), without side effects.
    virtual int Accept(const std::shared_ptr<CAchievementContainer>& container, const SAchievementEvent& event);
    bool IsObjectInContext(const std::shared_ptr<CAchievementContainer>& container,
                           const std::shared_ptr<CHierarchyObject>& object) const;

    int GetType() const { return m_patternType; }
    int GetAttribute() const { return m_patternAttribute; }
    int GetCategory() const { return m_patternCategory; }
    int GetCount() const { return m_count; }
    int GetRepetitionCount() const { return m_repetitionCount; }
    float GetStartTime() const { return m_startTime; }
    float GetInstanceStartTime() const { return m_instanceStartTime; }
    const std::vector<reference_ptr<CHierarchyObject>>& GetEventObjects() const { return m_eventObjects; }
    bool IsStrict() const { return m_strict; }
    // Whether Notify would answer Pending and change nothing: a run waiting
    // (Pending) and an event that does not match "Type", "Attribute" and
    // "Category" (only for the classes that keep the basic rules).
    bool IgnoresAtOnce(const SAchievementEvent& event) const;
    bool IsContinuous() const { return m_continuous; }
    // Each reports a change through the property machinery (OnPropertyChange).
    void SetType(int type);
    void SetAttribute(int attribute);
    void SetCategory(int category);

protected:
    int DoHandleAcceptedState(const SAchievementEvent& event, bool fromPending);
    int DoHandlePossibleState(const SAchievementEvent& event);
    int DoHandleRejectedState();
    // The open instance is dropped, the run kept: Pending.
    int DoHandleCancelledState();

private:
    // "Type", "Attribute", "Category" and "Last State" are kept in the base,
    // beside what the container reads for every event.
    std::vector<reference_ptr<CHierarchyObject>> m_eventObjects;
    std::vector<reference_ptr<CHierarchyObject>> m_contextObjects;
    bool m_strict = false;
    int m_count = 1;
    bool m_inOrder = false;
    bool m_continuous = false;
    float m_overall = 0.0f;
    float m_instance = 0.0f;
    int m_repetitionCount = 0;
    float m_startTime = 0.0f;
    float m_instanceStartTime = 0.0f;

    static CStaticFieldRef s_typeField;
    static CStaticFieldRef s_attributeField;
    static CStaticFieldRef s_categoryField;
};

inline bool CBasicAchievement::IgnoresAtOnce(const SAchievementEvent& event) const
{
    return m_plainPattern && m_runState == 3 &&
           (event.event != m_patternType || event.attribute != m_patternAttribute || event.category != m_patternCategory);
}

class CEventAchievement : public CAchievement
{
    TARVO_DECLARE_CLASS(CEventAchievement, CAchievement)

public:
    // This object as its own class; empty when no shared pointer holds it.
    std::shared_ptr<CEventAchievement> GetSelf();

    int Notify(const std::shared_ptr<CAchievementContainer>& container, const SAchievementEvent& event) override;
    // Posts one Collect event about the achievement (at the play time in
    // seconds); nothing when completed.
    void Collect();
};
} // namespace Tarvo
