#pragma once
// CFinishGameAchievement: play a game content through to its end on a chosen
// difficulty ("Game Mode": 0 any, 1 casual, 2 advanced, 3 expert) without
// changing the difficulty. Its profile monitor tells it when a content starts
// and finishes for the current player; between the two it counts the
// Change/Difficulty events; at the finish it decides, and the Finish/Game
// event that follows completes it. A profile difficulty outside 0-3 counts as
// advanced.
#include "game/achievements/Achievement.h"
#include "project/ProfileManager.h"

namespace Tarvo
{
class CFinishGameAchievement;
} // namespace Tarvo

// The achievement's profile monitor (outside the engine namespace): passes
// the current player's starts and finishes of a game content on to it.
class FinishGameAchievementProfileMonitor : public Tarvo::CProfileMonitorBase
{
public:
    explicit FinishGameAchievementProfileMonitor(Tarvo::CFinishGameAchievement* achievement)
        : m_achievement(achievement)
    {
    }
    void OnGameStarted(const std::shared_ptr<Tarvo::IProfile>& profile, int32_t content) override;
    void OnGameFinished(const std::shared_ptr<Tarvo::IProfile>& profile, int32_t content) override;

private:
    // Not owned: the achievement owns the monitor.
    Tarvo::CFinishGameAchievement* m_achievement;
};

namespace Tarvo
{
class CFinishGameAchievement : public CAchievement
{
    TARVO_DECLARE_CLASS(CFinishGameAchievement, CAchievement)

public:
    CFinishGameAchievement();
    ~CFinishGameAchievement() override;

    int Notify(const std::shared_ptr<CAchievementContainer>& container, const SAchievementEvent& event) override;
    void InitializePlatformAchievement() override;
    // Stops watching the run.
    void OnProgressChanged() override;
    void Destroy() override;

    void NotifyGameStarted(const std::shared_ptr<IProfile>& profile, int32_t contentType);
    void NotifyGameFinished(const std::shared_ptr<IProfile>& profile, int32_t contentType);

    int GetGameContentType() const { return m_gameContentType; }
    int GetDifficultyChangeCount() const { return m_difficultyChangeCount; }
    const std::shared_ptr<FinishGameAchievementProfileMonitor>& GetMonitor() const { return m_monitor; }

private:
    int m_gameMode = 0;
    int m_gameContentType = 4;
    int m_difficultyChangeCount = 0;
    std::shared_ptr<FinishGameAchievementProfileMonitor> m_monitor;
    int m_pendingVerdict = 3;
};
} // namespace Tarvo
