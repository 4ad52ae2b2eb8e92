#pragma once
// A sound manager for widget tests: every Play by name is recorded (and handed
// to onPlay when set); everything else does nothing.
#include "audio/SoundManager.h"

#include <functional>
#include <string>
#include <vector>

namespace Tarvo::Test
{
class RecordingSoundManager final : public ISoundManager
{
public:
    std::weak_ptr<ISoundInstance> PlaySoundResource(const std::shared_ptr<ISoundInstance>&) override { return {}; }
    std::weak_ptr<ISoundInstance> Play(const std::string& name) override
    {
        played.push_back(name);
        if (onPlay)
            onPlay(name);
        return {};
    }
    std::weak_ptr<ISoundInstance> CreateCustomSound(const std::string&) override { return {}; }
    void StopSound(const std::string&, bool) override {}
    void StopAllSounds() override {}
    void SetActive(bool) override {}
    void LoadAllSounds() override {}
    void Update(float) override {}
    void SetMasterVolume(float) override {}
    void SetAmbientMasterVolume(float, float) override {}
    void SetVoiceoverMasterVolume(float) override {}
    bool PreloadSound(const std::string&) override { return false; }
    void SetObserver(const std::weak_ptr<IStreamWriter>&) override {}
    bool LoadSoundScript(const std::string&, std::vector<std::string>&) override { return true; }
    bool IsActive() override { return true; }
    bool IsDisabled() override { return false; }

    std::vector<std::string> played;
    std::function<void(const std::string&)> onPlay;
};
} // namespace Tarvo::Test
