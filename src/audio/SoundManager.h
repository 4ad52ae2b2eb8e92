#pragma once
// The sound manager: the engine's one entry point for sound effects, ambient
// loops and voice-overs. It keeps a registry of sound definitions read from
// sound scripts (".snd" XML, see SoundComponents.h), plays copies of them,
// advances the playing copies every frame and applies three levels to them:
// master (0.7), ambient (1.0, only for copies whose script is "Ambient") and
// voice-over (0.7, instead of the master level for voice-over copies).
//
// It is a process-wide singleton that the engine core makes at start-up,
// right after the audio device, and releases at shutdown. Callers get weak
// handles: a handle expires once its copy has finished and left the list. At
// most 10 live objects of one definition exist (the definition counts as
// one); a play beyond that is refused with the error line "More than 10
// instances of sound '%s' are playing already - skipping play!".
//
// The manager owns the sound trace settings (the work trace and the observer
// stream); it keeps a stream it opened itself (console "teststream") alive and
// completes it when another observer replaces it or the manager goes.
// Main thread only.
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace Tarvo
{
class ISoundInstance;
class CSoundInstance;
class IStreamReader;
class IStreamWriter;

class ISoundManager
{
public:
    virtual ~ISoundManager();
    // Plays a fresh copy of the instance (a CSoundInstance), sharing its
    // loaded sample data; empty for any other instance.
    virtual std::weak_ptr<ISoundInstance> PlaySoundResource(const std::shared_ptr<ISoundInstance>& instance) = 0;
    // Plays the named script (loading and registering it once); empty handle
    // when nothing could be played. A missing script logs "Failed to open file %s".
    virtual std::weak_ptr<ISoundInstance> Play(const std::string& name) = 0;
    // Reads the text as a sound script and plays it once (not registered).
    virtual std::weak_ptr<ISoundInstance> CreateCustomSound(const std::string& script) = 0;
    // Every playing copy of that name: stopped at once and removed, or with
    // forceEnd faded out over its forced-end time (it leaves once silent).
    virtual void StopSound(const std::string& name, bool forceEnd) = 0;
    virtual void StopAllSounds() = 0;
    // False pauses every playing copy and suspends updates; true resumes.
    virtual void SetActive(bool active) = 0;
    // Rereads every registered script.
    virtual void LoadAllSounds() = 0;
    // Advances the ambient ramp and every playing copy; drops finished copies.
    virtual void Update(float seconds) = 0;
    // Clamped to [0, 1].
    virtual void SetMasterVolume(float volume) = 0;
    // Ramps the ambient level linearly to volume (clamped) over seconds; at once for 0.
    virtual void SetAmbientMasterVolume(float volume, float seconds) = 0;
    virtual void SetVoiceoverMasterVolume(float volume) = 0;
    // Loads the script (reporting a missing file); true when a definition came out.
    virtual bool PreloadSound(const std::string& name) = 0;
    // The observer of the sound trace (kept weakly).
    virtual void SetObserver(const std::weak_ptr<IStreamWriter>& observer) = 0;
    // Appends the file names of the script's sample files (silent when the
    // script is missing). On iOS and on the devices "kindle_fire" and "metro"
    // a name appended here that ends in ".wav" (any case) ends in ".caf". Always true.
    virtual bool LoadSoundScript(const std::string& name, std::vector<std::string>& files) = 0;

    // Not paused by SetActive(false).
    virtual bool IsActive() = 0;
    // True once the manager was disabled (it then loads nothing new).
    virtual bool IsDisabled() = 0;
};

class CSoundManager final : public ISoundManager
{
public:
    // Makes the singleton when none exists (a second call does nothing).
    static void CreateInstance();
    // The singleton; empty before CreateInstance and after ReleaseInstance.
    static std::shared_ptr<CSoundManager> GetInstance();
    // Releases the singleton (it goes once no caller holds it any more).
    static void ReleaseInstance();

    CSoundManager();
    ~CSoundManager() override;
    CSoundManager(const CSoundManager&) = delete;
    CSoundManager& operator=(const CSoundManager&) = delete;

    // ISoundManager
    std::weak_ptr<ISoundInstance> PlaySoundResource(const std::shared_ptr<ISoundInstance>& instance) override;
    std::weak_ptr<ISoundInstance> Play(const std::string& name) override;
    std::weak_ptr<ISoundInstance> CreateCustomSound(const std::string& script) override;
    void StopSound(const std::string& name, bool forceEnd) override;
    void StopAllSounds() override;
    void SetActive(bool active) override;
    void LoadAllSounds() override;
    void Update(float seconds) override;
    void SetMasterVolume(float volume) override;
    void SetAmbientMasterVolume(float volume, float seconds) override;
    void SetVoiceoverMasterVolume(float volume) override;
    bool PreloadSound(const std::string& name) override;
    void SetObserver(const std::weak_ptr<IStreamWriter>& observer) override;
    bool LoadSoundScript(const std::string& name, std::vector<std::string>& files) override;
    bool IsActive() override { return !m_paused; }
    bool IsDisabled() override { return m_soundsDisabled; }

    // Registered: rereads the script into the same definition; else GetOrLoadSound.
    std::shared_ptr<CSoundInstance> ReloadSound(const std::string& name);
    // Stops every sound; from then on no new script is loaded by playing.
    void Disable();
    void UnloadSound(const std::shared_ptr<CSoundInstance>& instance);
    float GetMasterVolume() const { return m_masterVolume; }
    // The target while a ramp runs, else the current level.
    float GetAmbientMasterVolume() const;
    float GetVoiceoverMasterVolume() const { return m_voiceoverVolume; }
    void UnloadAllSamples();
    void LoadPlayingSamples();
    // Developer console: "unloaddata", "loaddata", "logwork N", "teststream", "disable".
    void ExecuteCommand(const std::string& command);
    void SetLogging(bool on) { m_logPlayingSounds = on; }
    bool ToggleLogging();
    void DisplayStats();
    std::shared_ptr<CSoundInstance> GetOrLoadSound(const std::string& name, bool reportMissingFile);
    // Starts a copy; refused (empty) beyond 10 live objects of its definition.
    std::weak_ptr<ISoundInstance> PlaySound(const std::shared_ptr<CSoundInstance>& copy, bool loadSamples);
    std::weak_ptr<ISoundInstance> PlayByName(const std::string& name, bool reportMissingFile);
    std::weak_ptr<ISoundInstance> PlayAsVoiceover(const std::string& name, bool reportMissingFile);
    void ForceEndAllSounds();
    void HoldAllSounds(bool hold);
    std::shared_ptr<CSoundInstance> DoLoadSound(const std::shared_ptr<IStreamReader>& reader,
                                                const std::string& name);
    std::shared_ptr<CSoundInstance> DoLoadSound(const std::string& name, bool reportMissingFile);
    std::shared_ptr<CSoundInstance> FindSound(const std::string& name) const;
    bool ForgetSound(const std::string& name);
    void ApplyAmbientMasterVolume(float volume);

    // A fixed-step run hands the game time out faster or slower than the
    // device mixes. With on, sample files measure how far they have played
    // on the game's clock (the seconds Update is given) and end there, so a
    // copy leaves the list, and stops counting towards the limit of live
    // copies, when the game time its files last has passed, however far the
    // device is; songs too measure their play on the game's clock, so the
    // music changes song (and draws its random delay) after the same game
    // time. Off (the default) asks the device.
    void SetFollowsGameClock(bool on);
    bool FollowsGameClock() const;

    // The copies that play, in start order.
    size_t GetPlayingCount() const { return m_playing.size(); }
    float GetCurrentAmbientLevel() const { return m_ambientVolume; }

private:
    std::shared_ptr<CSoundInstance> PlayableDefinition(const std::string& name, bool reportMissingFile);
    // Completes and lets go of the stream "teststream" opened.
    void CloseOwnedObserver();

    std::map<std::string, std::shared_ptr<CSoundInstance>> m_definitions;
    std::vector<std::shared_ptr<CSoundInstance>> m_playing;
    bool m_soundsDisabled = false;
    bool m_paused = false;
    bool m_logPlayingSounds = false;
    float m_masterVolume = 0.7f;
    float m_ambientVolume = 1.0f;
    float m_ambientTarget = 1.0f;
    float m_ambientRate = 0.0f;
    float m_voiceoverVolume = 0.7f;
    uint32_t m_playCounter = 0;
    std::weak_ptr<IStreamWriter> m_observer;
    // The stream "teststream" opened: the observer is weak, so it lives here.
    std::shared_ptr<IStreamWriter> m_ownedObserver;
};

// Update on the singleton when it exists.
void UpdateSoundManager(float seconds);
} // namespace Tarvo
