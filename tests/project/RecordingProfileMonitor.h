#pragma once
// A profile monitor that notes, one line each, the starts and finishes of
// games and the difficulty changes it hears: "started <player> <content>",
// "finished <player> <content>", "difficulty <player> <level>".
#include "project/Profile.h"
#include "project/ProfileManager.h"

#include <memory>
#include <string>
#include <vector>

namespace Tarvo::Test
{
class RecordingMonitor final : public CProfileMonitorBase
{
public:
    void OnGameStarted(const std::shared_ptr<IProfile>& profile, int32_t content) override
    {
        events.push_back("started " + profile->GetName() + " " + std::to_string(content));
    }
    void OnGameFinished(const std::shared_ptr<IProfile>& profile, int32_t content) override
    {
        events.push_back("finished " + profile->GetName() + " " + std::to_string(content));
    }
    void OnDifficultyChanged(const std::shared_ptr<IProfile>& profile, int32_t difficulty) override
    {
        events.push_back("difficulty " + profile->GetName() + " " + std::to_string(difficulty));
    }
    std::vector<std::string> events;
};
} // namespace Tarvo::Test
