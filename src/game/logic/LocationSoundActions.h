#pragma once
// The actions on a location's music and ambience.
//
//  - CSwapLocationPlaylistAction gives "Location" the new playlist
//    ("Playlist"; a playlist that cannot be found clears it) for its next
//    entry; with "Force New Track", on the location of the active scene, the
//    music manager takes it at once ("Replace Immediately" handed on). False
//    without a music manager; true also when the location cannot be found.
//  - CStopLocationAmbientsAction stops the ambient sounds of "Target", or
//    with "Destroy Sounds" destroys them.
//  - CStartLocationAmbientsAction plays the ambient sounds of "Target".
// The last two answer false when the location cannot be found.
#include "reflection/Reference.h"
#include "scene/ActionLogic.h"

namespace Tarvo
{
class CLocation;
class CProject_MusicPlaylist;

class CSwapLocationPlaylistAction : public CActionLogic
{
    TARVO_DECLARE_CLASS(CSwapLocationPlaylistAction, CActionLogic)

public:
    CSwapLocationPlaylistAction();
    ~CSwapLocationPlaylistAction() override;

    bool DoFireAction() override;

private:
    reference_ptr<CProject_MusicPlaylist> m_playlist;
    reference_ptr<CLocation> m_location;
    bool m_forceNewTrack = false;
    bool m_replaceImmediately = false;
};

class CStartLocationAmbientsAction : public CActionLogic
{
    TARVO_DECLARE_CLASS(CStartLocationAmbientsAction, CActionLogic)

public:
    CStartLocationAmbientsAction();
    ~CStartLocationAmbientsAction() override;

    bool DoFireAction() override;

private:
    reference_ptr<CLocation> m_target;
};

class CStopLocationAmbientsAction : public CActionLogic
{
    TARVO_DECLARE_CLASS(CStopLocationAmbientsAction, CActionLogic)

public:
    CStopLocationAmbientsAction();
    ~CStopLocationAmbientsAction() override;

    bool DoFireAction() override;

private:
    reference_ptr<CLocation> m_target;
    bool m_destroySounds = false;
};
} // namespace Tarvo
