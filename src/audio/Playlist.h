#pragma once
// Playlists of the music manager, as scene objects of the project.
//
// CProject_SongLink names one song ("Song", a reference) with a "Weight".
// CProject_MusicPlaylist gathers the links of its "Songs" group when it is
// loaded (the children of its child named "Songs", then its own children named
// "Songs_..."; the reflected field "Songs" stands for the group and offers an
// editor the song link classes to add to it), and answers the music manager:
// the current song, the next one (in order, wrapping when "Looped", or drawn
// by weight when "Random"), and
// the fade-in, fade-out and delay times used while it is current. A playlist
// loaded while no music manager exists stays empty for its whole life.
// Main thread only.
#include "reflection/Reference.h"
#include "scene/HierarchyObject.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace Tarvo
{
class CProject_Song;

class CProject_SongLink : public CHierarchyObject
{
    TARVO_DECLARE_CLASS(CProject_SongLink, CHierarchyObject)

public:
    CProject_SongLink() = default;
    ~CProject_SongLink() override;

    float GetWeight() const { return m_weight; }
    // The linked song; empty when unset or gone.
    std::shared_ptr<CProject_Song> GetSong();
    void SetSong(const KELM_GUID& guid) { m_song.SetGuid(guid); }
    void SetWeight(float weight) { m_weight = weight; }

private:
    float m_weight = 1.0f;
    reference_ptr<CProject_Song> m_song;
};

class CProject_MusicPlaylist : public CHierarchyObject
{
    TARVO_DECLARE_CLASS(CProject_MusicPlaylist, CHierarchyObject)

public:
    CProject_MusicPlaylist() = default;
    ~CProject_MusicPlaylist() override;

    // Registers with the music manager and gathers the entries (nothing
    // without a manager); a random playlist then starts at a drawn entry.
    void OnLoad() override;
    // "song.next" advances the music while this playlist is current; the
    // base commands work on every playlist.
    void OnCheat(const std::string& cheat) override;

    // Empty past the end of a non-looped playlist or when the song is gone.
    std::shared_ptr<CProject_Song> GetCurrentSong() const;
    std::shared_ptr<CProject_Song> AdvanceSong();
    // The first entry holding the song, or -1.
    virtual int32_t IndexOfSong(const std::shared_ptr<CProject_Song>& song) const;
    void ResetPosition() { m_position = 0; }
    float GetFadeInTime() const { return m_fadeInTime; }
    float GetFadeOutTime() const { return m_fadeOutTime; }
    float GetDelayTime() const { return m_delayTime; }
    bool IsSyncWithCutscene() const { return m_syncWithCutscene; }
    const std::string& GetPlaylistName() const { return m_playlistName; }

    // Appends an entry (OnLoad does this for every link with a song).
    void AppendEntry(const std::shared_ptr<CProject_Song>& song, float weight);
    size_t GetEntryCount() const { return m_entries.size(); }
    int32_t GetPosition() const { return m_position; }
    void SetTimes(float fadeIn, float fadeOut, float delay)
    {
        m_fadeInTime = fadeIn;
        m_fadeOutTime = fadeOut;
        m_delayTime = delay;
    }
    void SetLooped(bool looped) { m_looped = looped; }
    void SetRandom(bool random) { m_random = random; }
    void SetSyncWithCutscene(bool sync) { m_syncWithCutscene = sync; }

private:
    struct SEntry
    {
        std::weak_ptr<CProject_Song> song;
        float weight = 1.0f;
    };

    float m_fadeInTime = 4.0f;
    float m_fadeOutTime = 4.0f;
    float m_delayTime = 4.0f;
    std::string m_playlistName;
    std::vector<SEntry> m_entries;
    int32_t m_position = 0;
    bool m_looped = true;
    bool m_random = false;
    bool m_syncWithCutscene = false;
};
} // namespace Tarvo
