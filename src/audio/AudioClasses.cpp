/*
 * Calls each music class's static descriptor getter for its side effect and discards the result.
 */
#include "audio/AudioClasses.h"

#include "audio/Playlist.h"
#include "audio/Song.h"

namespace Tarvo
{
void RegisterAudioClasses()
{
    CProject_Song::GetStaticTypeInfo();
    CProject_SongLink::GetStaticTypeInfo();
    CProject_MusicPlaylist::GetStaticTypeInfo();
}
} // namespace Tarvo
