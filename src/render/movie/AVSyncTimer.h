#pragma once
// The clock a movie can follow instead of its own: an audio position in
// seconds. The sound side implements it (the music manager's song position
// plus an offset); the movie element only reads it, on the main thread.
namespace Tarvo
{
class IAVSyncTimer
{
public:
    virtual ~IAVSyncTimer() = default;
    // Seconds of audio played.
    virtual float GetTime() = 0;
    // False when no real audio device plays (the clock would never move).
    virtual bool IsValid() = 0;
};
} // namespace Tarvo
