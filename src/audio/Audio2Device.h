#pragma once
// The output device (every device kind but the silent one): sound and music
// objects over the audio system (AudioSystem.h), which mixes through the
// DirectSound stand-in on SDL audio and opens audio files through the engine's
// file system. Each sound object (CAudio2Sound, both ISoundLow and IMusicLow)
// keeps its own volume, pan, pitch and looping and pushes them to its one
// sound controller when it plays; music objects may stream large files.
// Main thread only; the controllers take the audio lock themselves.
#include "audio/AudioDevice.h"

namespace Tarvo
{
class cAudioSystem;
class ISoundControler;

class CAudio2Device final : public IAudioDevice
{
public:
    CAudio2Device();
    ~CAudio2Device() override;

    // Starts an audio system on the engine core's main window (see
    // GetAudioDeviceCore) and installs the engine file system for audio files.
    // False when the file system is empty, the device was initialised before,
    // there is no core or the audio system does not start.
    bool Initialize(const std::shared_ptr<IFileSystem>& fileSystem) override;
    // Finalises and drops the audio system; the file system is kept, so the
    // device refuses a second Initialize.
    bool Finalize() override;
    std::shared_ptr<ISoundLow> CreateSound() override;
    std::shared_ptr<IMusicLow> CreateMusic() override;
    void SetVolume(float volume) override;
    // 1 without an audio system.
    float GetVolume() override;
    void FadeOut(float seconds) override;
    void FadeIn(float seconds) override;

    // The audio system, empty before Initialize and after Finalize.
    const std::shared_ptr<cAudioSystem>& GetAudioSystem() const { return m_audioSystem; }

private:
    std::shared_ptr<IFileSystem> m_fileSystem;
    std::shared_ptr<cAudioSystem> m_audioSystem;
};

class CAudio2Sound final : public ISoundLow, public IMusicLow
{
public:
    explicit CAudio2Sound(std::weak_ptr<cAudioSystem> audioSystem);
    ~CAudio2Sound() override;

    bool Load(const std::string& fileName) override;
    void Unload() override;
    bool PlayFrom(float seconds) override;
    bool Play() override;
    void Stop() override;
    void Pause() override;
    void Reserved(uint32_t value) override;
    bool IsPlaying() override;
    bool IsPaused() override { return m_paused; }
    bool IsLoaded() override { return m_controler != nullptr; }
    bool IsLooping() override;
    float GetDuration() override { return m_duration; }
    float GetPosition() override;
    float GetPitch() override { return m_pitch; }
    float GetPan() override { return m_pan; }
    float GetVolume() override { return m_volume; }
    void SetVolume(float volume) override;
    void SetPitch(float pitch) override;
    void SetPan(float pan) override;
    void SetLooping(bool looping) override;
    std::shared_ptr<ISoundLow> Clone() override;

    // Music objects may stream files above 256 KiB; sounds only above 5 MiB.
    virtual void SetMusic(bool music);

private:
    void ApplyVolume();
    // Also re-reads the duration, which follows the pitch.
    void ApplyPitch();
    void ApplyPan();
    void ApplyLooping();

    std::shared_ptr<ISoundControler> m_controler;
    std::weak_ptr<cAudioSystem> m_audioSystem;
    float m_duration = 0.0f;
    float m_volume = 1.0f;
    float m_pan = 0.0f;
    float m_pitch = 1.0f;
    bool m_paused = false;
    bool m_music = false;
    bool m_looping = false;
    float m_pausePosition = 0.0f;
};
} // namespace Tarvo
