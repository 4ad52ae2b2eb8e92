#pragma once
// The music manager: plays the game's background music, song after song of
// the current playlist. It holds the current playlist, the song that plays
// and the one that follows, and moves between them by fading the old song out
// (the playlist's "Fade Out Time", which is also how long before its end a
// song gives way) and starting the next after "Delay Time" with a fade-in. A
// forced playlist overrides the current one and gives the saved playlist back
// when it runs out or its location is left.
//
// It is a process-wide singleton that the engine core makes at start-up,
// after the sound manager, and releases at shutdown before the audio device
// goes. It never loads songs or playlists: they are scene objects
// (CProject_Song, CProject_MusicPlaylist) that register themselves when they
// load. A song that cannot start is passed over; when a whole playlist
// cannot start, that is logged once ("No song of playlist '%s' can be
// played") and the manager stops trying until a playlist is set, forced or
// played again.
// Main thread only.
#include "render/movie/AVSyncTimer.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace Tarvo
{
class CProject_MusicPlaylist;
class CProject_Song;

class IMusicManager
{
public:
    virtual ~IMusicManager();
    // Starts the current song of the current playlist (or restarts a paused one).
    virtual void Play() = 0;
    // Stops (with a fade) and goes back to a saved playlist.
    virtual void StopAll() = 0;
    virtual void SetPlaylist(const std::shared_ptr<CProject_MusicPlaylist>& playlist, bool replaceImmediately,
                             bool forceNewTrack) = 0;
    virtual void ForcePlaylist(const std::shared_ptr<CProject_MusicPlaylist>& playlist, bool stopOnLocationLeave) = 0;
    virtual void NextSong() = 0;
    // The application gained (true) or lost (false) the focus: the playing
    // song resumes or pauses. Nothing changes while no song plays.
    virtual void SetActive(bool active) = 0;
    virtual bool IsDisabled() = 0;

    // The focus state last applied to a playing song; true until then.
    virtual bool IsActive() = 0;
};

class CMusicManager final : public IMusicManager
{
public:
    // Makes the singleton when none exists (a second call does nothing).
    static void CreateInstance();
    // The singleton; empty before CreateInstance and after ReleaseInstance.
    static std::shared_ptr<CMusicManager> GetInstance();
    // Stops the music and releases the singleton.
    static void ReleaseInstance();
    static void UpdateInstance(float seconds);
    static void RegisterSong(const std::shared_ptr<CProject_Song>& song);
    static void UnregisterSong(const std::shared_ptr<CProject_Song>& song);

    CMusicManager();
    ~CMusicManager() override;
    CMusicManager(const CMusicManager&) = delete;
    CMusicManager& operator=(const CMusicManager&) = delete;

    // IMusicManager
    void Play() override;
    void StopAll() override { Stop(true); }
    void SetPlaylist(const std::shared_ptr<CProject_MusicPlaylist>& playlist, bool replaceImmediately,
                     bool forceNewTrack) override;
    void ForcePlaylist(const std::shared_ptr<CProject_MusicPlaylist>& playlist, bool stopOnLocationLeave) override;
    void NextSong() override;
    void SetActive(bool active) override;
    bool IsDisabled() override { return m_disabled; }
    bool IsActive() override { return m_applicationActive; }

    void Stop(bool restoreSavedPlaylist);
    void Pause();
    // Fades the song out, stays silent for the seconds, then restarts it.
    void PauseFor(float seconds);
    void OnLocationLeave();
    void Update(float seconds);
    void RegisterPlaylist(const std::shared_ptr<CProject_MusicPlaylist>& playlist);
    // Play then starts nothing, for the rest of the manager's life.
    void Disable() { m_disabled = true; }
    std::shared_ptr<CProject_MusicPlaylist> GetPlaylist() const { return m_currentPlaylist.lock(); }
    // Clamped to [0, 1].
    void SetVolume(float volume);
    void SetVolumeMultiplier(float multiplier);
    float GetVolumeMultiplier() const { return m_volumeMultiplier; }
    float GetVolume() const { return m_volume; }
    // The current song's position in seconds; 0 while it waits, is stopped or absent.
    float GetSongPosition() const;
    void UnloadData();
    void LoadData();
    // Developer console (the text after "music "): "unloaddata", "loaddata", "next", "disable".
    void ExecuteCommand(const std::string& command);

    float GetNextSongDelay() const;
    float GetNextSongStartPosition() const;
    bool IsPlaying() const { return m_playing; }
    bool IsPaused() const { return m_paused; }
    bool IsOverrideActive() const { return m_overrideActive; }
    std::shared_ptr<CProject_Song> GetCurrentSong() const { return m_currentSong.lock(); }
    std::shared_ptr<CProject_Song> GetNextSong() const { return m_nextSong.lock(); }
    std::shared_ptr<CProject_MusicPlaylist> GetSavedPlaylist() const { return m_savedPlaylist.lock(); }
    // Whether the in-game menu of the playlist's project is open (for
    // "Sync with Cutscene" playlists); closed when no probe is set.
    void SetInGameMenuProbe(std::function<bool(const CProject_MusicPlaylist&)> probe)
    {
        m_inGameMenuProbe = std::move(probe);
    }

private:
    void StopSongWithFade(const std::shared_ptr<CProject_Song>& song);
    void NoteSongStart(const std::shared_ptr<CProject_Song>& song, bool started,
                       const std::shared_ptr<CProject_MusicPlaylist>& playlist);
    void StopPlayingSongsAtOnce(bool logEach);
    void SwitchToCurrentPlaylist();
    void TakeTimesFrom(const std::shared_ptr<CProject_MusicPlaylist>& oldPlaylist,
                       const std::shared_ptr<CProject_MusicPlaylist>& newPlaylist);

    std::vector<std::weak_ptr<CProject_MusicPlaylist>> m_registeredPlaylists;
    std::weak_ptr<CProject_MusicPlaylist> m_currentPlaylist;
    std::weak_ptr<CProject_MusicPlaylist> m_savedPlaylist;
    std::weak_ptr<CProject_Song> m_currentSong;
    std::weak_ptr<CProject_Song> m_nextSong;
    bool m_playing = false;
    bool m_paused = false;
    bool m_stopOnLocationLeave = false;
    bool m_disabled = false;
    bool m_overrideActive = false;
    float m_fadeInTime = 0.0f;
    float m_fadeOutTime = 0.0f;
    float m_delay = 0.0f;
    float m_volume = 0.7f;
    float m_volumeMultiplier = 1.0f;
    float m_fadeOutRemaining = 0.0f;
    std::vector<std::weak_ptr<CProject_Song>> m_registeredSongs;
    bool m_applicationActive = true;
    // Songs passed over in a row because they could not start; once a whole
    // playlist's worth failed, the manager stops trying (logged once).
    size_t m_failedStarts = 0;
    std::function<bool(const CProject_MusicPlaylist&)> m_inGameMenuProbe;
};

// The clock a movie can follow (render/movie/AVSyncTimer.h): the music
// manager's song position plus an offset.
class CAVSyncTimer final : public IAVSyncTimer
{
public:
    explicit CAVSyncTimer(float offset) : m_offset(offset) {}
    // The song position plus the offset, never below 0; 0 without a music manager.
    float GetTime() override;
    // True while the engine core has an audio device that does not answer
    // IsNullDevice true (no device does).
    bool IsValid() override;

private:
    float m_offset;
};
} // namespace Tarvo
