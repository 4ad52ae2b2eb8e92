#pragma once
// A sound manager for tests that does nothing: nothing plays, scripts load
// with no sample files, it is active and enabled. Tests derive from it and
// override only what they observe.
#include "audio/SoundManager.h"

#include <string>
#include <vector>

namespace Tarvo::Test
{
class QuietSoundManager : public ISoundManager
{
public:
    std::weak_ptr<ISoundInstance> PlaySoundResource(const std::shared_ptr<ISoundInstance>&) override { return {}; }
    std::weak_ptr<ISoundInstance> Play(const std::string&) override { return {}; }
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
};
} // namespace Tarvo::Test
