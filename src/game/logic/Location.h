#pragma once
// CLocation: the logic object that stands for a playable location inside its
// scene and carries what belongs to the place: its music, its ambient sounds
// and the volume levels it imposes while it is entered.
//
// Entering (the scene calls EnterLocation on each of its objects): the
// ambient master volume is saved and, unless "Ambient Sounds Volume" is 0,
// faded to it over a second; the music manager's volume multiplier is saved
// and, unless "Music Volume" is 0, set to it (the song is heard at the
// player's music volume times that multiplier, and the player's own setting
// is never touched); then the logic object's location events fire;
// then, when "Music.Location Playlist" names a playlist and the "Playlist
// Condition" group holds (any one condition, or all of them with "All
// conditions must be true"; an empty group holds), the music manager takes
// that playlist (with "Music.Replace Immediately" and "Music.Force New
// Track") and plays; then every ambient sound of the "Ambient Sounds" group
// plays (CAmbientSound: its own conditions decide), in group order: the
// children of the child "Ambient Sounds" first, then the direct children
// named "Ambient Sounds_...".
//
// Leaving: the levels this location's entry saved come back (the ambient
// level over a second), and only those: a location never entered, or entered
// while a manager was missing, leaves that level alone; then the location
// events fire, the ambient sounds stop, and the music manager ends a playlist
// that a script forced to stop when its location is left. The location does
// not touch its own playlist on leaving: the next location's music, or the
// playlist already playing, goes on.
//
// Between entering and leaving, another player becoming current (the
// profile manager's change of the current profile) fires the location's
// "OnPlayerChanged" actions.
//
// A missing sound or music manager skips what needs it.
//
// Main thread only.
#include "objects/LogicObject.h"
#include "project/ProfileManager.h"
#include "reflection/Reference.h"

#include <memory>
#include <vector>

namespace Tarvo
{
class CAmbientSound;
class CProject_MusicPlaylist;

class CLocation : public CLogicObject
{
    TARVO_DECLARE_CLASS(CLocation, CLogicObject)

public:
    CLocation();
    ~CLocation() override;

    void EnterLocation() override;
    void LeaveLocation() override;
    // A new location panel takes no pointer input ("No Input" set).
    bool ApplyCreationDefaults() override;

    // The hooks after the location events: the playlist and the ambient
    // sounds on entry; the ambient sounds' stop and the forced playlist's end
    // on leaving.
    virtual void OnEnter();
    virtual void OnLeave();
    // Stops every ambient sound of the group; with destroy set, destroys the
    // ambient-sound objects through the location's hierarchy instead (which
    // silences them; a later start finds nothing).
    virtual void StopAmbientSounds(bool destroy);
    // Plays every ambient sound of the group, in group order.
    virtual void StartAmbientSounds();
    // Stores the playlist (empty clears it) for the next entry; with
    // forceNewTrack set, and while this location's scene is the project's
    // active one, the music manager takes and plays it at once (without
    // consulting the playlist conditions).
    virtual void SetLocationPlaylist(const std::shared_ptr<CProject_MusicPlaylist>& playlist, bool forceNewTrack,
                                     bool replaceImmediately);
    // Appends the group's ambient sounds in group order; true when out holds one.
    virtual bool GetAmbientSounds(std::vector<std::shared_ptr<CAmbientSound>>& out);

    // The levels the last entry saved (1.0 when none was saved): the music
    // manager's volume multiplier and the ambient master volume.
    float GetSavedMusicMultiplier() const { return m_savedMusicMultiplier; }
    float GetSavedAmbientVolume() const { return m_savedAmbientVolume; }

    // While the location is entered, another player becoming current fires
    // its "OnPlayerChanged" actions (a menu offers what that player can do).
    void Destroy() override;
    bool IsWatchingPlayers() const { return m_playerMonitor != nullptr; }

private:
    class PlayerMonitor : public CProfileMonitorBase
    {
    public:
        explicit PlayerMonitor(CLocation* location) : m_location(location) {}
        void OnCurrentProfileChanged(const std::shared_ptr<IProfile>& profile) override;

    private:
        // Not owned: the location owns the monitor and removes it before it goes.
        CLocation* m_location;
    };
    void WatchPlayers(bool watch);

    std::shared_ptr<PlayerMonitor> m_playerMonitor;
    reference_ptr<CProject_MusicPlaylist> m_playlist;
    bool m_forceNewTrack = false;
    bool m_replaceImmediately = false;
    bool m_allConditions = false;
    float m_savedAmbientVolume = 1.0f;
    float m_savedMusicMultiplier = 1.0f;
    // Whether the entry saved each level and the leave has yet to restore it.
    bool m_ambientVolumeSaved = false;
    bool m_musicMultiplierSaved = false;
    float m_ambientVolume = 0.0f;
    float m_musicVolume = 0.0f;
};
} // namespace Tarvo
