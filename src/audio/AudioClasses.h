#pragma once
// The registration function of the audio folder: makes the class descriptors
// of the music content classes (songs, song links, playlists) so that the
// reflection system's next registration pass takes them in.
namespace Tarvo
{
void RegisterAudioClasses();
} // namespace Tarvo
