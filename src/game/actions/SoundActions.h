#pragma once
// The sound and music actions. They reach the sound manager through the
// engine core and the music manager through its singleton; an action whose
// manager does not exist does nothing and answers false. None of them takes
// part in a dry run: there they change nothing.
//
//  - CPlaySoundAction plays "Sound" and gives the new instance the action's
//    "Volume", "Pitch" and "Pan" (in place of the script's top-level values;
//    the samples keep their own). It remembers (weakly) the instance it
//    started last; leaving the location or destroying the action ends that
//    instance softly (its forced end) and forgets it. Earlier instances play
//    on. While the project or the scene fast-forwards it plays nothing and
//    answers true; it answers true also when nothing could be played. Edited
//    through the property system, "Pan" is kept within -1..1, "Pitch" within
//    0.5..2 and "Volume" within 0..1; values read from a file are kept.
//  - CPlayUniqueSoundAction cuts off (at once) the sound last started by any
//    unique-sound action of its "Group ID", in any scene, then plays as above
//    and becomes its group's last sound.
//  - CStopSoundAction stops every playing instance of "Sound": at once, or
//    with "Use Fade" through its forced end; true also when none matched.
//  - CStopSongAction stops the music (with the manager's fade-out; a playlist
//    remembered when one was forced becomes current again).
//  - CStopSongForTimeAction fades the current song out and, "Silence time"
//    seconds (plus the song's start delay) after the fade ended, plays it
//    again from its beginning.
//  - CSetAmbientVolumeAction moves the ambient master volume to "Volume"
//    (kept within 0..1) over "Fade Time" seconds (at once for 0).
//  - CSetMusicVolumeMultiplerAction sets the music volume multiplier
//    ("Volume", kept within 0..1).
//  - CForcePlaylistAction forces "Playlist" and plays; with "Stop On Location
//    Leave" the next location left while music plays brings back the
//    playlist that was current before. False when the playlist is gone.
//
// Main thread only.
#include "objects/ForcePlaylistAction.h"
#include "reflection/Reference.h"
#include "scene/ActionLogic.h"

#include <cstdint>
#include <map>
#include <memory>
#include <string>

namespace Tarvo
{
class ISoundInstance;
class CProject_MusicPlaylist;

class CPlaySoundAction : public CActionLogic
{
    TARVO_DECLARE_CLASS(CPlaySoundAction, CActionLogic)

public:
    CPlaySoundAction();
    ~CPlaySoundAction() override;

    bool DoFireAction() override;
    void LeaveLocation() override;
    void Destroy() override;
    void OnPropertyChange(const std::shared_ptr<CClassField>& field) override;

    // The instance the latest firing that played started, while it exists.
    std::shared_ptr<ISoundInstance> GetLastInstance() const { return m_lastInstance.lock(); }

protected:
    // The last started instance, weakly (possibly expired or empty).
    const std::weak_ptr<ISoundInstance>& LastInstance() const { return m_lastInstance; }

private:
    // Ends the last instance softly when it still exists, and forgets it.
    void EndLastInstance();

    std::string m_sound;
    float m_volume = 1.0f;
    float m_pitch = 1.0f;
    float m_pan = 0.0f;
    std::weak_ptr<ISoundInstance> m_lastInstance;
};

class CPlayUniqueSoundAction : public CPlaySoundAction
{
    TARVO_DECLARE_CLASS(CPlayUniqueSoundAction, CPlaySoundAction)

public:
    CPlayUniqueSoundAction();
    ~CPlayUniqueSoundAction() override;

    bool DoFireAction() override;

    // The sound a group's latest firing started (expired once it ended).
    static std::weak_ptr<ISoundInstance> GetGroupSound(int32_t group);

private:
    int32_t m_groupId = 0;
};

class CStopSoundAction : public CActionLogic
{
    TARVO_DECLARE_CLASS(CStopSoundAction, CActionLogic)

public:
    CStopSoundAction();
    ~CStopSoundAction() override;

    bool DoFireAction() override;

private:
    std::string m_sound;
    bool m_useFade = false;
};

class CStopSongAction : public CActionLogic
{
    TARVO_DECLARE_CLASS(CStopSongAction, CActionLogic)

public:
    CStopSongAction();
    ~CStopSongAction() override;

    bool DoFireAction() override;
};

class CStopSongForTimeAction : public CActionLogic
{
    TARVO_DECLARE_CLASS(CStopSongForTimeAction, CActionLogic)

public:
    CStopSongForTimeAction();
    ~CStopSongForTimeAction() override;

    bool DoFireAction() override;

private:
    float m_silenceTime = 1.0f;
};

class CSetAmbientVolumeAction : public CActionLogic
{
    TARVO_DECLARE_CLASS(CSetAmbientVolumeAction, CActionLogic)

public:
    CSetAmbientVolumeAction();
    ~CSetAmbientVolumeAction() override;

    bool DoFireAction() override;

private:
    float m_volume = 1.0f;
    float m_fadeTime = 0.0f;
};

class CSetMusicVolumeMultiplerAction : public CActionLogic
{
    TARVO_DECLARE_CLASS(CSetMusicVolumeMultiplerAction, CActionLogic)

public:
    CSetMusicVolumeMultiplerAction();
    ~CSetMusicVolumeMultiplerAction() override;

    bool DoFireAction() override;

private:
    float m_volume = 1.0f;
};

// Registers the sound and music actions above.
void RegisterSoundActionClasses();
} // namespace Tarvo
