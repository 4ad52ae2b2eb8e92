/*
 * Runs the game's music from a single process-wide manager that plays the songs of a current
 * playlist one after another with fades and delays. Update drives it: it counts down the running
 * fade-out and calls NextSong when the current song has only its fade-out time left. SetPlaylist
 * changes the playlist, while ForcePlaylist overrides it and remembers the earlier one, which
 * returns when the forced playlist or its location ends. Songs and playlists are locked at each
 * use, and one that no longer exists is treated as absent. m_playing and m_paused decide which
 * calls have an effect.
 */
#include "audio/MusicManager.h"

#include "audio/AudioInternal.h"
#include "audio/AudioDevice.h"
#include "audio/Playlist.h"
#include "audio/Song.h"
#include "audio/SoundComponents.h"
#include "core/DeviceTypes.h"
#include "core/Kelm.h"
#include "kernel/Log.h"

#include <algorithm>
#include <cmath>

namespace Tarvo
{
namespace
{
// A function-local static is built on first use, so the manager can be asked for at any moment of
// start-up. The pointer stays null until CreateInstance.
std::shared_ptr<CMusicManager>& Instance()
{
    static std::shared_ptr<CMusicManager> instance;
    return instance;
}

using AudioInternal::Clamp01;

// The source the manager's own log lines are filed under.
const char* const kMusicManagerSource = "core/Source/Audio/Music/MusicManager";

std::string SongName(const std::shared_ptr<CProject_Song>& song)
{
    return song ? song->GetName() : std::string("<no song>");
}
} // namespace

IMusicManager::~IMusicManager() = default;

void CMusicManager::CreateInstance()
{
    if (!Instance())
        Instance() = std::make_shared<CMusicManager>();
}

std::shared_ptr<CMusicManager> CMusicManager::GetInstance()
{
    return Instance();
}

// The music is stopped before the reference is dropped, since another holder of the shared pointer
// could keep the manager alive.
void CMusicManager::ReleaseInstance()
{
    if (Instance())
        Instance()->StopAll();
    Instance().reset();
}

void CMusicManager::UpdateInstance(float seconds)
{
    if (const std::shared_ptr<CMusicManager> manager = GetInstance())
        manager->Update(seconds);
}

void CMusicManager::RegisterSong(const std::shared_ptr<CProject_Song>& song)
{
    if (const std::shared_ptr<CMusicManager> manager = GetInstance())
        manager->m_registeredSongs.push_back(song);
}

// Removes the first entry for the song, so a song registered twice must be unregistered twice.
// Entries of destroyed songs met on the way are erased too; the index stays put after an erase
// because the next entry has moved into its place.
void CMusicManager::UnregisterSong(const std::shared_ptr<CProject_Song>& song)
{
    const std::shared_ptr<CMusicManager> manager = GetInstance();
    if (!manager)
        return;
    auto& songs = manager->m_registeredSongs;
    for (size_t i = 0; i < songs.size();)
    {
        const std::shared_ptr<CProject_Song> entry = songs[i].lock();
        if (!entry)
        {
            songs.erase(songs.begin() + std::ptrdiff_t(i));
            continue;
        }
        if (entry == song)
        {
            songs.erase(songs.begin() + std::ptrdiff_t(i));
            return;
        }
        ++i;
    }
}

CMusicManager::CMusicManager() = default;
CMusicManager::~CMusicManager() = default;

// On mobile the next song waits until the old one has faded out, while elsewhere the two may
// overlap. With a delay of 1 s and 3 s of fade left, mobile waits 3 s and other platforms 1 s.
float CMusicManager::GetNextSongDelay() const
{
    return IsMobilePlatform() ? std::max(m_delay, m_fadeOutRemaining) : m_delay;
}

// Makes up for the longer mobile wait by skipping into the song. With a delay of 1 s and 3 s of
// fade left it starts at 2 s, where it would have been had it started after 1 s.
float CMusicManager::GetNextSongStartPosition() const
{
    return IsMobilePlatform() ? std::max(0.0f, m_fadeOutRemaining - m_delay) : 0.0f;
}

// The longest fade still running is kept, so a short fade does not hide an earlier, longer one.
// GetNextSongDelay and GetNextSongStartPosition read this value, so call this before them.
void CMusicManager::StopSongWithFade(const std::shared_ptr<CProject_Song>& song)
{
    if (!song)
        return;
    song->Stop(m_fadeOutTime);
    m_fadeOutRemaining = std::max(m_fadeOutRemaining, m_fadeOutTime);
}

// Does nothing while disabled, already playing or without a playlist. After a pause the song
// continues with no fade-in or delay; otherwise it starts with the playlist's times.
void CMusicManager::Play()
{
    if (m_disabled || m_playing)
        return;
    const std::shared_ptr<CProject_MusicPlaylist> playlist = m_currentPlaylist.lock();
    if (!playlist)
        return;
    m_failedStarts = 0;
    std::shared_ptr<CProject_Song> song = m_currentSong.lock();
    if (!song)
    {
        TARVO_LOG_INFO(0, "Song isn't set yet ... setting from playlist %s", playlist->GetFullName().c_str());
        // The current song is read before AdvanceSong moves the playlist on, here and wherever the
        // pair is filled.
        song = playlist->GetCurrentSong();
        m_currentSong = song;
        m_nextSong = playlist->AdvanceSong();
    }
    if (song)
    {
        if (m_paused)
            m_playing = song->Play(false, 0.0f, 0.0f, 0.0f);
        else
            m_playing = song->Play(true, m_fadeInTime, GetNextSongDelay(), GetNextSongStartPosition());
        song->SetVolume(m_volumeMultiplier * m_volume);
        // NoteSongStart may clear m_playing again, so the log line below reports the final state.
        if (m_playing)
            NoteSongStart(song, true, playlist);
    }
    m_paused = false;
    TARVO_LOG_INFO(0, "Song Play ... %s vol : %f (%s)", m_playing ? "OK" : "Fail",
                   double(m_volumeMultiplier * m_volume), SongName(song).c_str());
}

// Acts only while music plays. The fade goes on after m_playing is cleared, and Update still
// counts it down.
void CMusicManager::Stop(bool restoreSavedPlaylist)
{
    TARVO_LOG_INFO(0, "Song Stop");
    if (!m_playing)
        return;
    StopSongWithFade(m_currentSong.lock());
    m_playing = false;
    m_paused = false;
    if (restoreSavedPlaylist)
    {
        const std::shared_ptr<CProject_MusicPlaylist> saved = m_savedPlaylist.lock();
        if (saved)
        {
            // The override must end first, or SetPlaylist would only save the playlist again.
            // Since m_playing is already false, SetPlaylist picks the songs without starting them.
            m_overrideActive = false;
            SetPlaylist(saved, false, false);
        }
        m_savedPlaylist.reset();
    }
}

void CMusicManager::Pause()
{
    TARVO_LOG_INFO(0, "Pause Song");
    if (!m_playing)
        return;
    if (const std::shared_ptr<CProject_Song> song = m_currentSong.lock())
        song->PauseSound();
    // Update leaves the music alone while m_playing is false, and m_paused tells the next Play to
    // continue without a fade.
    m_playing = false;
    m_paused = true;
}

// Fades the current song out and starts the same one again at position 0 after the given seconds.
// m_playing stays true throughout.
void CMusicManager::PauseFor(float seconds)
{
    TARVO_LOG_INFO(0, "Song pause for %f sec", double(seconds));
    if (!m_playing)
        return;
    if (const std::shared_ptr<CProject_Song> song = m_currentSong.lock())
    {
        StopSongWithFade(song);
        song->Play(false, m_fadeInTime, seconds, 0.0f);
    }
}

// Moves the next song into the current place, draws a new next one from the playlist and starts
// the current one. Does nothing unless music is playing.
void CMusicManager::NextSong()
{
    // Steps over entries whose song is gone; bounded by the entries walked.
    for (size_t guard = 0; guard < 100000; ++guard)
    {
        TARVO_LOG_INFO(0, "Next Song ...");
        if (!m_playing)
            return;
        // The fade-out is started first so that the delay and start position computed below take
        // it into account.
        StopSongWithFade(m_currentSong.lock());
        m_currentSong = m_nextSong;
        const std::shared_ptr<CProject_MusicPlaylist> playlist = m_currentPlaylist.lock();
        m_nextSong = playlist ? playlist->AdvanceSong() : nullptr;
        const std::shared_ptr<CProject_Song> song = m_currentSong.lock();
        if (!song)
        {
            // The current song is gone but another follows, so the loop steps on. When both are
            // missing the playlist has ended.
            if (m_nextSong.lock())
                continue;
            m_overrideActive = false;
            if (playlist)
                TARVO_LOG_INFO(0, "Playlist '%s' end", playlist->GetName().c_str());
            if (const std::shared_ptr<CProject_MusicPlaylist> saved = m_savedPlaylist.lock())
            {
                // m_playing is still true here, so SetPlaylist only sets the saved playlist's song
                // as the next one. The current song is empty, so the following Update calls
                // NextSong, which starts it.
                SetPlaylist(saved, false, false);
                return;
            }
            m_playing = false;
            return;
        }
        song->SetVolume(m_volumeMultiplier * m_volume);
        const bool started = song->Play(false, m_fadeInTime, GetNextSongDelay(), GetNextSongStartPosition());
        TARVO_LOG_INFO(0, "Next Song %s", song->GetName().c_str());
        NoteSongStart(song, started, playlist);
        return;
    }
}

// Counts failed starts in a row; any real start sets the count back to 0. With a playlist of 3
// entries the first two failures leave m_playing as it is, and the third stops the music.
void CMusicManager::NoteSongStart(const std::shared_ptr<CProject_Song>& song, bool started,
                                  const std::shared_ptr<CProject_MusicPlaylist>& playlist)
{
    // A song without music object that waits for a delay reports success but
    // has nothing to play: it counts as failed too.
    if (started && song && song->GetSound())
    {
        m_failedStarts = 0;
        return;
    }
    // A playlist none of whose songs can start would be retried every frame
    // (or every delay): after a whole round of failures, say so once and stop.
    ++m_failedStarts;
    // An empty or missing playlist counts as one entry, so a single failure is enough to stop.
    const size_t entries = playlist ? std::max<size_t>(1, playlist->GetEntryCount()) : 1;
    if (m_failedStarts < entries)
        return;
    // Without a sound output no song can start: that was said once at start-up.
    if (GetGlobalAudioDevice())
        TARVO_LOG_ERROR(0, "No song of playlist '%s' can be played; music stops",
                        playlist ? playlist->GetName().c_str() : "<none>");
    else
        TARVO_LOG_INFO(0, "There is no sound output: playlist '%s' stays silent",
                       playlist ? playlist->GetName().c_str() : "<none>");
    m_failedStarts = 0;
    // A song that reported success may still be waiting for its delay, so it is stopped as well.
    if (song)
        song->Stop(0.0f);
    m_playing = false;
}

// Call it regularly with the seconds passed since the last call.
void CMusicManager::Update(float seconds)
{
    // A negative or non-finite step would lengthen the fade or turn it into a value that never
    // runs out, so it counts as no time.
    if (!std::isfinite(seconds) || seconds < 0.0f)
        seconds = 0.0f;
    // Counted before the m_playing check, because a stopped song may still be fading. The value
    // can end slightly below 0, which the maxima in the delay functions absorb.
    if (m_fadeOutRemaining >= 0.0f)
        m_fadeOutRemaining -= seconds;
    if (!m_playing)
        return;
    const std::shared_ptr<CProject_MusicPlaylist> playlist = m_currentPlaylist.lock();
    std::shared_ptr<CProject_Song> song = m_currentSong.lock();
    // While the application is inactive the song was paused by SetActive, and without the last
    // condition this step would resume it.
    if (playlist && playlist->IsSyncWithCutscene() && song && m_applicationActive)
    {
        const bool menuOpen = m_inGameMenuProbe && m_inGameMenuProbe(*playlist);
        if (menuOpen && song->IsPlaying())
        {
            TARVO_LOG_INFO(4, "SyncWithCutscene: pause music");
            song->PauseSound();
        }
        else if (!menuOpen && !song->IsPlaying())
        {
            song->ResumeSound();
            TARVO_LOG_INFO(4, "SyncWithCutscene: resume music");
        }
    }
    // With a fade-out of 2 s the change begins when 2 s are left, so the old song fades over its
    // last seconds. A song already fading out does not trigger it again.
    if (!song || (m_fadeOutTime >= song->GetTimeLeft() && !song->IsFadingOut()))
        NextSong();
}

// The song about to fade belongs to the old playlist, so that playlist's fade-out time is used for
// the change. SetPlaylist and ForcePlaylist put the new one's time in place when the change is
// done.
void CMusicManager::TakeTimesFrom(const std::shared_ptr<CProject_MusicPlaylist>& oldPlaylist,
                                  const std::shared_ptr<CProject_MusicPlaylist>& newPlaylist)
{
    m_fadeInTime = newPlaylist->GetFadeInTime();
    m_fadeOutTime = oldPlaylist ? oldPlaylist->GetFadeOutTime() : newPlaylist->GetFadeOutTime();
    m_delay = newPlaylist->GetDelayTime();
}

// Silences every registered song that is playing, not just the current one. With the current song
// emptied and the remaining fade at 0, the following Stop has nothing to fade and the new song is
// not held back on mobile.
void CMusicManager::StopPlayingSongsAtOnce(bool logEach)
{
    m_fadeOutTime = 0.0f;
    for (const auto& entry : m_registeredSongs)
    {
        const std::shared_ptr<CProject_Song> song = entry.lock();
        if (!song || !song->IsPlaying())
            continue;
        if (logEach)
            LogInfo(kMusicManagerSource, __LINE__, "Tarvo::CMusicManager::ForcePlaylist", 1, "Forced STOPPING: %s",
                    song->GetName().c_str());
        song->Stop(0.0f);
    }
    m_currentSong.reset();
    m_fadeOutRemaining = 0.0f;
}

// Both callers come here with m_playing set. Stop clears it along with m_paused, and both matter:
// Play returns at once while music plays, and would skip the fade-in and delay after a pause. The
// false keeps a saved playlist from being restored.
void CMusicManager::SwitchToCurrentPlaylist()
{
    const std::shared_ptr<CProject_MusicPlaylist> playlist = m_currentPlaylist.lock();
    TARVO_LOG_INFO(0, "Switching song ...");
    Stop(false);
    const std::shared_ptr<CProject_Song> song = playlist ? playlist->GetCurrentSong() : nullptr;
    m_currentSong = song;
    m_nextSong = playlist ? playlist->AdvanceSong() : nullptr;
    TARVO_LOG_INFO(0, "Cur song set to %s", song ? song->GetFullName().c_str() : "<none>");
    Play();
}

void CMusicManager::SetPlaylist(const std::shared_ptr<CProject_MusicPlaylist>& playlist, bool replaceImmediately,
                                bool forceNewTrack)
{
    if (!playlist)
        return;
    TARVO_LOG_INFO(0, "SetPlaylist to ... %s (cur:%s)", playlist->GetName().c_str(),
                   m_playing ? "playing" : "stopped");
    // A forced playlist keeps playing. The requested one only takes the saved place and is used
    // when the override ends.
    if (m_overrideActive)
    {
        TARVO_LOG_INFO(0, "Override in progress ... skipping switch");
        m_savedPlaylist = playlist;
        return;
    }
    m_savedPlaylist.reset();
    m_stopOnLocationLeave = false;
    m_failedStarts = 0;
    const std::shared_ptr<CProject_MusicPlaylist> oldPlaylist = m_currentPlaylist.lock();
    m_currentPlaylist = playlist;
    TakeTimesFrom(oldPlaylist, playlist);
    if (m_playing)
    {
        if (playlist->IsSyncWithCutscene() && IsMobilePlatform())
            StopPlayingSongsAtOnce(false);
        bool doSwitch = forceNewTrack;
        // The same playlist without forceNewTrack leaves the songs as they are. Another playlist
        // interrupts the current song only if replaceImmediately is set and the song is not on it.
        if (!doSwitch && oldPlaylist != playlist)
        {
            if (replaceImmediately && playlist->IndexOfSong(m_currentSong.lock()) == -1)
            {
                doSwitch = true;
            }
            else
            {
                TARVO_LOG_INFO(0, "Song is on new playlist");
                // Also reached when replaceImmediately is false, whatever the current song is.
                // That song plays out and the new playlist follows it.
                m_nextSong = playlist->GetCurrentSong();
            }
        }
        if (doSwitch)
            SwitchToCurrentPlaylist();
    }
    else
    {
        m_currentSong = playlist->GetCurrentSong();
        m_nextSong = playlist->AdvanceSong();
    }
    m_fadeOutTime = playlist->GetFadeOutTime();
}

// Unlike SetPlaylist it starts the music even if none was playing, unless the manager is disabled,
// and takes the forced playlist from its beginning.
void CMusicManager::ForcePlaylist(const std::shared_ptr<CProject_MusicPlaylist>& playlist, bool stopOnLocationLeave)
{
    if (!playlist)
        return;
    TARVO_LOG_INFO(0, "ForcePlaylist to ... %s (cur:%s)", playlist->GetName().c_str(),
                   m_playing ? "playing" : "stopped");
    const std::shared_ptr<CProject_MusicPlaylist> oldPlaylist = m_currentPlaylist.lock();
    // Saved only when no override runs yet. If B is forced over A and then C over B, the saved
    // playlist is still A.
    if (oldPlaylist && !m_overrideActive)
        m_savedPlaylist = oldPlaylist;
    m_overrideActive = true;
    m_stopOnLocationLeave = stopOnLocationLeave;
    m_currentPlaylist = playlist;
    m_failedStarts = 0;
    playlist->ResetPosition();
    TakeTimesFrom(oldPlaylist, playlist);
    if (m_playing)
    {
        if (playlist->IsSyncWithCutscene() && IsMobilePlatform())
            StopPlayingSongsAtOnce(true);
        SwitchToCurrentPlaylist();
        const std::shared_ptr<CProject_MusicPlaylist> saved = m_savedPlaylist.lock();
        // The forced playlist could not start, so the override is given up for the saved one.
        // Music is stopped at this point, so SetPlaylist only selects the songs and the Play at
        // the end starts them.
        if (!m_playing && m_overrideActive && saved)
        {
            m_overrideActive = false;
            SetPlaylist(saved, false, true);
        }
    }
    else
    {
        const std::shared_ptr<CProject_Song> song = playlist->GetCurrentSong();
        m_currentSong = song;
        TARVO_LOG_INFO(0, "Cur song set to %s", song ? song->GetFullName().c_str() : "<none>");
        m_nextSong = playlist->AdvanceSong();
    }
    m_fadeOutTime = playlist->GetFadeOutTime();
    if (!m_playing)
    {
        TARVO_LOG_INFO(0, "Calling Play");
        Play();
    }
}

// Ends an override that was forced with stopOnLocationLeave; other music plays on across the
// change of location.
void CMusicManager::OnLocationLeave()
{
    if (!m_playing || !m_stopOnLocationLeave || !m_overrideActive)
        return;
    if (const std::shared_ptr<CProject_MusicPlaylist> saved = m_savedPlaylist.lock())
    {
        // Cleared before the call, because SetPlaylist only saves its playlist while an override
        // is active. The current song goes on if the saved playlist holds it too.
        m_overrideActive = false;
        SetPlaylist(saved, true, false);
    }
    else
    {
        // Nothing to go back to: the music stops and the override ends with
        // its location, so that the next location's playlist is taken
        // instead of being kept for a forced playlist that no longer plays.
        m_overrideActive = false;
        StopAll();
    }
}

// Pauses or resumes the song's sound but leaves m_playing set, unlike Pause. m_applicationActive
// keeps the cutscene step of Update from undoing the pause.
void CMusicManager::SetActive(bool active)
{
    if (!m_playing)
        return;
    const std::shared_ptr<CProject_Song> song = m_currentSong.lock();
    if (!song || !song->GetSound())
        return;
    if (active)
        song->ResumeSound();
    else
        song->PauseSound();
    m_applicationActive = active;
}

void CMusicManager::RegisterPlaylist(const std::shared_ptr<CProject_MusicPlaylist>& playlist)
{
    m_registeredPlaylists.push_back(playlist);
}

void CMusicManager::SetVolume(float volume)
{
    m_volume = Clamp01(volume);
    // Only the current song is told; later ones get the product when Play or NextSong starts them.
    // A volume of 0.8 with a multiplier of 0.5 gives 0.4.
    if (const std::shared_ptr<CProject_Song> song = m_currentSong.lock())
        song->SetVolume(m_volumeMultiplier * m_volume);
}

void CMusicManager::SetVolumeMultiplier(float multiplier)
{
    m_volumeMultiplier = Clamp01(multiplier);
    if (const std::shared_ptr<CProject_Song> song = m_currentSong.lock())
        song->SetVolume(m_volumeMultiplier * m_volume);
}

float CMusicManager::GetSongPosition() const
{
    const std::shared_ptr<CProject_Song> song = m_currentSong.lock();
    return song ? song->GetPosition() : 0.0f;
}

// Pausing sets m_paused only if music was playing, and this is how LoadData knows whether to
// continue it.
void CMusicManager::UnloadData()
{
    for (const auto& entry : m_registeredSongs)
    {
        if (const std::shared_ptr<CProject_Song> song = entry.lock())
            song->UnloadAudioData();
    }
    if (m_playing)
        Pause();
}

void CMusicManager::LoadData()
{
    for (const auto& entry : m_registeredSongs)
    {
        if (const std::shared_ptr<CProject_Song> song = entry.lock())
            song->LoadAudioData();
    }
    // The audio data is loaded again before Play continues the song.
    if (m_paused)
        Play();
}

// Only the first word counts and further words are ignored. An empty command does nothing, and an
// unknown one is logged.
void CMusicManager::ExecuteCommand(const std::string& command)
{
    const std::vector<std::string> words = ConsoleWords(command);
    if (words.empty())
        return;
    const std::string& word = words.front();
    if (word == "unloaddata")
    {
        TARVO_LOG_WARNING(0, "Music Manager - Unload Samples");
        UnloadData();
    }
    else if (word == "loaddata")
    {
        TARVO_LOG_WARNING(0, "Music Manager - Load Samples");
        LoadData();
    }
    else if (word == "next")
    {
        NextSong();
    }
    else if (word == "disable")
    {
        Disable();
    }
    else
    {
        TARVO_LOG_WARNING(0, "Unknown music command '%s'", word.c_str());
    }
}

// ---- CAVSyncTimer

float CAVSyncTimer::GetTime()
{
    // The time follows the song's position, shifted by m_offset and held at 0 or above. A position
    // of 0.2 with an offset of -0.5 gives 0, as does a missing manager.
    const std::shared_ptr<CMusicManager> manager = CMusicManager::GetInstance();
    if (!manager)
        return 0.0f;
    const float time = manager->GetSongPosition() + m_offset;
    return time > 0.0f ? time : 0.0f;
}

bool CAVSyncTimer::IsValid()
{
    // Without a real output device the song position is no usable clock, so a null device counts
    // as not valid.
    const std::shared_ptr<IAudioDevice> device = GetEngineAudioDevice();
    return device && !device->IsNullDevice();
}
} // namespace Tarvo
