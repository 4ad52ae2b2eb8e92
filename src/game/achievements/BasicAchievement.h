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

    virtual int GetLastState() const { return m_lastState; }
    // The verdict on one event (EAchievementState), without side effects.
    virtual int Accept(const std::shared_ptr<CAchievementContainer>& container, const SAchievementEvent& event);
    bool IsObjectInContext(const std::shared_ptr<CAchievementContainer>& container,
                           const std::shared_ptr<CHierarchyObject>& object) const;

    int GetType() const { return m_type; }
    int GetAttribute() const { return m_attribute; }
    int GetCategory() const { return m_category; }
    int GetCount() const { return m_count; }
    int GetRepetitionCount() const { return m_repetitionCount; }
    float GetStartTime() const { return m_startTime; }
    float GetInstanceStartTime() const { return m_instanceStartTime; }
    const std::vector<reference_ptr<CHierarchyObject>>& GetEventObjects() const { return m_eventObjects; }
    bool IsStrict() const { return m_strict; }
    bool IsContinuous() const { return m_continuous; }
    // Each reports a change through the property machinery (OnPropertyChange).
    void SetType(int type);
    void SetAttribute(int attribute);
    void SetCategory(int category);

protected:
    int DoHandleAcceptedState(const SAchievementEvent& event, bool fromPending);
    int DoHandlePossibleState(const SAchievementEvent& event);
    int DoHandleRejectedState();

private:
    int m_type = 0;
    int m_attribute = 0;
    std::vector<reference_ptr<CHierarchyObject>> m_eventObjects;
    int m_category = 0;
    std::vector<reference_ptr<CHierarchyObject>> m_contextObjects;
    bool m_strict = false;
    int m_count = 1;
    bool m_inOrder = false;
    bool m_continuous = false;
    float m_overall = 0.0f;
    float m_instance = 0.0f;
    int m_lastState = 3;
    int m_repetitionCount = 0;
    float m_startTime = 0.0f;
    float m_instanceStartTime = 0.0f;

    static CStaticFieldRef s_typeField;
    static CStaticFieldRef s_attributeField;
    static CStaticFieldRef s_categoryField;
};

class CEventAchievement : public CAchievement
{
    TARVO_DECLARE_CLASS(CEventAchievement, CAchievement)

public:
    int Notify(const std::shared_ptr<CAchievementContainer>& container, const SAchievementEvent& event) override;
    // Posts one Collect event about the achievement (at the play time in
    // seconds); nothing when completed.
    void Collect();
};
} // namespace Tarvo
