#pragma once
// CProject_Song: one piece of music of the project, a scene object that names
// a music file ("Filename") and starts it after a delay (the requested one
// plus a random extra between "Min Delay" and just under "Max Delay"), fades it
// in, fades it out and stops it. The music manager tells songs when to play
// and stop; the scene's update advances their delay and fade every frame.
// The gain given to the music object is always "Volume" x fade volume x the
// manager's volume. A start requested while the song fades out waits until
// the fade-out has ended and then runs without looping.
//
// How far a song has played, and whether it has ended, is the device's answer,
// or, while the sound manager follows the game's clock
// (CSoundManager::SetFollowsGameClock), the game seconds its updates have been
// given since it started playing unpaused (wrapping round a looping song); a
// song played out on the game's clock stops the device sound if that still
// plays. So the music manager moves to the next song after the same game time
// however fast the device plays.
// Main thread only.
#include "scene/HierarchyObject.h"

#include <memory>
#include <string>

namespace Tarvo
{
class IMusicLow;

class CProject_Song : public CHierarchyObject
{
    TARVO_DECLARE_CLASS(CProject_Song, CHierarchyObject)

public:
    CProject_Song() = default;
    ~CProject_Song() override;

    // Starts (or, during a fade-out, queues) the song; false when there is no
    // music object to play and no delay to wait.
    bool Play(bool loop, float fadeSeconds, float delaySeconds, float startPosition);
    // Cancels a pending start; fades out over the seconds or stops at once.
    // False without a music object.
    bool Stop(float fadeSeconds);
    // The music manager's volume multiplier x volume.
    void SetVolume(float managerVolume);
    void PauseSound();
    // Resumes a paused song (the device's Play; on the game's clock a song
    // not paused there is left as it is).
    void ResumeSound();
    // True while a start is pending, else whether the music object plays.
    bool IsPlaying() const;
    bool IsFadingOut() const { return m_fading && m_fadeRate < 0.0f; }
    float GetTimeLeft() const;
    // Seconds played while the music object plays, else 0.
    float GetPosition() const;
    const std::shared_ptr<IMusicLow>& GetSound() const { return m_sound; }
    void LoadAudioData();
    void UnloadAudioData();
    // "Filename"; on iOS a name containing ".ogg" ends in "caf" instead.
    std::string GetAudioFileName() const;

    // Scene object hooks.
    void Update(float seconds) override;
    virtual void UpdateFade(float seconds);
    void OnLoad() override;
    void Destroy() override;
    void OnPropertyChange(const std::shared_ptr<CClassField>& field) override;

    const std::string& GetFilename() const { return m_filename; }
    void SetFilename(const std::string& name) { m_filename = name; }
    float GetSongVolume() const { return m_volume; }
    void SetSongVolume(float volume) { m_volume = volume; }
    void SetDelayRange(float minimum, float maximum)
    {
        m_minDelay = minimum;
        m_maxDelay = maximum;
    }
    float GetFadeVolume() const { return m_fadeVolume; }
    bool IsStartPending() const { return m_startPending; }

private:
    // Starts the song now (the request Play makes once no fade-out is in the way).
    bool Start(bool loop, float fadeSeconds, float delaySeconds, float startPosition);
    // Ends the sound at once, without a log line (the end of a fade-out).
    void Silence();
    void ApplyGain();
    // The music object's play state: the device's, or the game clock's.
    bool SoundPlays() const;
    bool SoundPaused() const;
    float SoundPosition() const;
    // Plays the music object from the position (the game's clock starts there) or stops it.
    void PlaySoundFrom(float seconds);
    void StopSound();
    // The game's clock of the song, moved on by an update.
    void AdvanceClock(float seconds);

    // The song's play state on the game's clock (kept whichever clock is on).
    struct SClock
    {
        float position = 0.0f;
        bool running = false;
        bool paused = false;
    };

    float m_delayRemaining = 0.0f;
    bool m_startPending = false;
    bool m_fading = false;
    float m_fadeRate = 1.0f;
    float m_fadeVolume = 1.0f;
    float m_managerVolume = 1.0f;
    float m_volume = 1.0f;
    float m_minDelay = 0.0f;
    float m_maxDelay = 0.0f;
    float m_savedPosition = 0.0f;
    std::string m_filename;
    std::shared_ptr<IMusicLow> m_sound;
    bool m_queuedStart = false;
    float m_queuedFade = 0.0f;
    float m_queuedDelay = 0.0f;
    float m_startPosition = 0.0f;
    SClock m_clock;
};
} // namespace Tarvo
