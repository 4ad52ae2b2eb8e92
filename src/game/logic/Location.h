#pragma once
// CLocation: the logic object that stands for a playable location inside its
// scene and carries what belongs to the place: its music and the volume
// levels it imposes while it is entered.
//
// Entering (the scene calls EnterLocation on each of its objects): the
// ambient master volume is saved and, unless "Ambient Sounds Volume" is 0,
// faded to it over a second; the music volume is saved and, unless "Music
// Volume" is 0, set to it; then the logic object's location events fire;
// then, when "Music.Location Playlist" names a playlist and the "Playlist
// Condition" group holds (any one condition, or all of them with "All
// conditions must be true"; an empty group holds), the music manager takes
// that playlist (with "Music.Replace Immediately" and "Music.Force New
// Track") and plays.
//
// Leaving: both saved levels come back (1.0 when the location was never
// entered), the location events fire, and the music manager ends a playlist
// that a script forced to stop when its location is left. The location does
// not touch its own playlist on leaving: the next location's music, or the
// playlist already playing, goes on.
//
// A missing sound or music manager skips what needs it. "Ambient Sounds" is
// the group the location's ambient-sound objects are listed in.
//
// Main thread only.
#include "objects/LogicObject.h"
#include "reflection/Reference.h"

namespace Tarvo
{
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

    // The hooks after the location events: the playlist on entry, the forced
    // playlist's end on leaving.
    virtual void OnEnter();
    virtual void OnLeave();

    float GetSavedMusicVolume() const { return m_savedMusicVolume; }
    float GetSavedAmbientVolume() const { return m_savedAmbientVolume; }

private:
    reference_ptr<CProject_MusicPlaylist> m_playlist;
    bool m_forceNewTrack = false;
    bool m_replaceImmediately = false;
    bool m_allConditions = false;
    float m_savedAmbientVolume = 1.0f;
    float m_savedMusicVolume = 1.0f;
    float m_ambientVolume = 0.0f;
    float m_musicVolume = 0.0f;
};
} // namespace Tarvo
