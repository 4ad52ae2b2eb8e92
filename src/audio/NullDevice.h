#pragma once
// The silent audio device (device kind 2) and its sound object: every call is
// accepted and nothing plays. Sounds report loaded, never playing, duration 0,
// volume 1 and pitch 0; the device keeps the master volume it is given
// unclamped (0 until set). Like every device it answers IsNullDevice false.
#include "audio/AudioDevice.h"

namespace Tarvo
{
class CNullSound final : public ISoundLow, public IMusicLow
{
public:
    bool Load(const std::string& fileName) override;
    void Unload() override {}
    bool PlayFrom(float seconds) override;
    bool Play() override { return true; }
    void Stop() override {}
    void Pause() override {}
    void Reserved(uint32_t /*value*/) override {}
    bool IsPlaying() override { return false; }
    bool IsPaused() override { return false; }
    bool IsLoaded() override { return true; }
    bool IsLooping() override { return false; }
    float GetDuration() override { return 0.0f; }
    float GetPosition() override { return 0.0f; }
    float GetPitch() override { return 0.0f; }
    float GetPan() override { return 0.0f; }
    float GetVolume() override { return 1.0f; }
    void SetVolume(float /*volume*/) override {}
    void SetPitch(float /*pitch*/) override {}
    void SetPan(float /*pan*/) override {}
    void SetLooping(bool /*looping*/) override {}
};

class CNullDevice final : public IAudioDevice
{
public:
    bool Initialize(const std::shared_ptr<IFileSystem>& fileSystem) override;
    bool Finalize() override { return true; }
    std::shared_ptr<ISoundLow> CreateSound() override;
    std::shared_ptr<IMusicLow> CreateMusic() override;
    // Stores the value as given; a value that is not finite is refused.
    void SetVolume(float volume) override;
    float GetVolume() override { return m_volume; }
    void FadeOut(float /*seconds*/) override {}
    void FadeIn(float /*seconds*/) override {}

private:
    float m_volume = 0.0f;
};
} // namespace Tarvo
