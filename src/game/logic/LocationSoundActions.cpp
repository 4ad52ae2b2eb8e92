/*
 * Resolves the references held by each action only when it fires, and passes the call on to the
 * location found. RegisterFields ties the property names to the members, DoFireAction locks the
 * reference into a shared pointer and calls one method of CLocation, which does the real work. The
 * actions keep no state between firings beyond their properties, so each can be fired again.
 */
#include "game/logic/LocationSoundActions.h"

#include "audio/MusicManager.h"
#include "audio/Playlist.h"
#include "game/logic/Location.h"
#include "reflection/ClassField.h"
#include "reflection/ClassFieldImpl.h"
#include "reflection/ClassRegistration.h"
#include "reflection/ClassTypeInfo.h"

namespace Tarvo
{
TARVO_IMPLEMENT_CLASS(CSwapLocationPlaylistAction, 0)
TARVO_IMPLEMENT_CLASS(CStartLocationAmbientsAction, 0)
TARVO_IMPLEMENT_CLASS(CStopLocationAmbientsAction, 0)

bool CSwapLocationPlaylistAction::RegisterFields(const std::shared_ptr<CClassTypeInfo>& type)
{
    using C = CSwapLocationPlaylistAction;
    type->AddField(CreateClassField("", "Playlist", &C::m_playlist));
    type->AddField(CreateClassField("", "Location", &C::m_location));
    type->AddField(CreateClassField("", "Force New Track", &C::m_forceNewTrack));
    type->AddField(CreateClassField("", "Replace Immediately", &C::m_replaceImmediately));
    return true;
}

CSwapLocationPlaylistAction::CSwapLocationPlaylistAction() = default;
CSwapLocationPlaylistAction::~CSwapLocationPlaylistAction() = default;

bool CSwapLocationPlaylistAction::DoFireAction()
{
    // Only the presence of the manager matters here. The test comes before the location is
    // touched, so without a manager the location keeps the playlist it has.
    if (!CMusicManager::GetInstance())
        return false;
    // An unresolved playlist is not filtered out: it goes on as an empty pointer.
    if (const std::shared_ptr<CLocation> location = m_location.lock())
        location->SetLocationPlaylist(m_playlist.lock(), m_forceNewTrack, m_replaceImmediately);
    return true;
}

bool CStartLocationAmbientsAction::RegisterFields(const std::shared_ptr<CClassTypeInfo>& type)
{
    type->AddField(CreateClassField("", "Target", &CStartLocationAmbientsAction::m_target));
    return true;
}

CStartLocationAmbientsAction::CStartLocationAmbientsAction() = default;
CStartLocationAmbientsAction::~CStartLocationAmbientsAction() = default;

bool CStartLocationAmbientsAction::DoFireAction()
{
    // The local shared pointer keeps the location alive until its sounds have been started.
    const std::shared_ptr<CLocation> location = m_target.lock();
    if (!location)
        return false;
    location->StartAmbientSounds();
    return true;
}

bool CStopLocationAmbientsAction::RegisterFields(const std::shared_ptr<CClassTypeInfo>& type)
{
    type->AddField(CreateClassField("", "Target", &CStopLocationAmbientsAction::m_target));
    type->AddField(CreateClassField("", "Destroy Sounds", &CStopLocationAmbientsAction::m_destroySounds));
    return true;
}

CStopLocationAmbientsAction::CStopLocationAmbientsAction() = default;
CStopLocationAmbientsAction::~CStopLocationAmbientsAction() = default;

bool CStopLocationAmbientsAction::DoFireAction()
{
    const std::shared_ptr<CLocation> location = m_target.lock();
    if (!location)
        return false;
    // The flag starts as false, so an action left at its defaults does not ask for destruction.
    location->StopAmbientSounds(m_destroySounds);
    return true;
}
} // namespace Tarvo
