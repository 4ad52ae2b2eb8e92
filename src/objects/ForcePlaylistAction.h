#pragma once
// CForcePlaylistAction: a script's own music. Firing hands "Playlist" to the
// music manager as a forced playlist (the current one is kept to come back
// to) and plays it; with "Stop On Location Leave" set, leaving the location
// ends the forced playlist and the kept one plays again. Fails (false)
// without a music manager or when "Playlist" names nothing that exists.
//
// Main thread only.
#include "reflection/Reference.h"
#include "scene/ActionLogic.h"

namespace Tarvo
{
class CProject_MusicPlaylist;

class CForcePlaylistAction : public CActionLogic
{
    TARVO_DECLARE_CLASS(CForcePlaylistAction, CActionLogic)

public:
    CForcePlaylistAction();
    ~CForcePlaylistAction() override;

    bool DoFireAction() override;

private:
    reference_ptr<CProject_MusicPlaylist> m_playlist;
    bool m_stopOnLocationLeave = false;
};
} // namespace Tarvo
