#pragma once
// The achievements that judge one play-through of a hidden-object scene or a
// minigame, from its Start to its Finish inside one scope of the container
// (the depth of the scope stack is remembered when the start is accepted; an
// event about a subject on the stack is judged at the depth of the scope its
// subject was entered in, so that a run and the board it hosts count whichever
// of them entered first):
//
//  - CFinishHiddenObjectAchievement: optionally without hints, skips or more
//    than "Allowed Mistakes" wrong moves;
//  - CFinishMiniGameAchievement: optionally without hints, wrong moves (of
//    category Action), skips or retries;
//  - CFinishHOMiniGameAchievement: a minigame achievement that, without
//    "Allow Continue", takes only starts of HO minigames whose instance is new.
//
// Their event pattern is fixed (Finish, no attribute, their category): a change
// through the property interface is set back with an error line.
#include "game/achievements/BasicAchievement.h"

namespace Tarvo
{
class CFinishHiddenObjectAchievement : public CBasicAchievement
{
    TARVO_DECLARE_CLASS(CFinishHiddenObjectAchievement, CBasicAchievement)

public:
    CFinishHiddenObjectAchievement() { m_plainPattern = false; }
    void OnPropertyChange(const std::shared_ptr<CClassField>& field) override;
    void OnProgressChanged() override;
    int Accept(const std::shared_ptr<CAchievementContainer>& container, const SAchievementEvent& event) override;
    int GetMistakeCount() const { return m_mistakeCount; }
    int GetContextDepth() const { return m_contextDepth; }

private:
    int Reset();

    bool m_allowHints = true;
    bool m_allowSkip = true;
    bool m_allowContinue = true;
    int m_allowedMistakes = 0;
    int m_mistakeCount = 0;
    int m_contextDepth = 0;
};

class CFinishMiniGameAchievement : public CBasicAchievement
{
    TARVO_DECLARE_CLASS(CFinishMiniGameAchievement, CBasicAchievement)

public:
    CFinishMiniGameAchievement() { m_plainPattern = false; }
    void OnPropertyChange(const std::shared_ptr<CClassField>& field) override;
    int Accept(const std::shared_ptr<CAchievementContainer>& container, const SAchievementEvent& event) override;
    int GetContextDepth() const { return m_contextDepth; }

private:
    bool m_allowHints = true;
    bool m_allowWrongMoves = true;
    bool m_allowSkip = true;
    bool m_allowRetry = true;
    int m_contextDepth = 0;
};

class CFinishHOMiniGameAchievement : public CFinishMiniGameAchievement
{
    TARVO_DECLARE_CLASS(CFinishHOMiniGameAchievement, CFinishMiniGameAchievement)

public:
    int Accept(const std::shared_ptr<CAchievementContainer>& container, const SAchievementEvent& event) override;

private:
    bool m_allowContinue = true;
};
} // namespace Tarvo
