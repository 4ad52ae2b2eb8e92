/*
 * Hands a referenced playlist to the music manager when the action fires. Both the manager and the
 * playlist are resolved before either is used, so a failed firing leaves the music as it was, and
 * it writes no log line of its own.
 */
#include "objects/ForcePlaylistAction.h"

#include "audio/MusicManager.h"
#include "audio/Playlist.h"
#include "reflection/ClassField.h"
#include "reflection/ClassFieldImpl.h"
#include "reflection/ClassRegistration.h"
#include "reflection/ClassTypeInfo.h"
#include "reflection/RttiSystem.h"

namespace Tarvo
{
TARVO_IMPLEMENT_CLASS(CForcePlaylistAction, 0)

bool CForcePlaylistAction::RegisterFields(const std::shared_ptr<CClassTypeInfo>& type)
{
    // The playlist field needs the playlist class registered; the audio
    // classes may come after this layer's.
    CRTTISystem::Get().RegisterTypeNow(CProject_MusicPlaylist::GetStaticTypeInfo());
    type->AddField(CreateClassField("", "Playlist", &CForcePlaylistAction::m_playlist));
    type->AddField(CreateClassField("", "Stop On Location Leave", &CForcePlaylistAction::m_stopOnLocationLeave));
    return true;
}

CForcePlaylistAction::CForcePlaylistAction() = default;
CForcePlaylistAction::~CForcePlaylistAction() = default;

bool CForcePlaylistAction::DoFireAction()
{
    const std::shared_ptr<CMusicManager> music = CMusicManager::GetInstance();
    if (!music)
        return false;
    const std::shared_ptr<CProject_MusicPlaylist> playlist = m_playlist.lock();
    if (!playlist)
        return false;
    // The playlist is forced first, so that Play acts on it and not on the one that was current
    // before.
    music->ForcePlaylist(playlist, m_stopOnLocationLeave);
    music->Play();
    return true;
}
} // namespace Tarvo
