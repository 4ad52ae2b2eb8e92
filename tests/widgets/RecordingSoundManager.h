#pragma once
// A sound manager for widget tests: every Play by name is recorded (and handed
// to onPlay when set); everything else does nothing.
#include "support/QuietSoundManager.h"

#include <functional>
#include <string>
#include <vector>

namespace Tarvo::Test
{
class RecordingSoundManager final : public QuietSoundManager
{
public:
    std::weak_ptr<ISoundInstance> Play(const std::string& name) override
    {
        played.push_back(name);
        if (onPlay)
            onPlay(name);
        return {};
    }

    std::vector<std::string> played;
    std::function<void(const std::string&)> onPlay;
};
} // namespace Tarvo::Test
