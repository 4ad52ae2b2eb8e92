#pragma once
// The current voice-over: the one spoken line of the comments that may play
// at a time, and the cutscene gate. Voice-overs play only while the gate is
// open and the player's voice-over switch is on; a cutscene closes the gate
// while it skips, which stops the line that plays.
//
// Main thread only.
#include <memory>

namespace Tarvo
{
class ISoundInstance;

// The sound the comments play as the current voice-over (held weakly).
void SetCurrentVoiceover(const std::shared_ptr<ISoundInstance>& sound);
std::shared_ptr<ISoundInstance> GetCurrentVoiceover();
// Stops the current voice-over when one plays (ended at once when force is
// set, else through its ordinary stop) and forgets it.
void StopCurrentVoiceover(bool force);
// The player's voice-over switch (on at start; the current profile sets it).
void SetVoiceoversSwitchedOn(bool on);
bool AreVoiceoversSwitchedOn();
// Stores the gate; unless it is opened while voice-overs are switched on, the
// current voice-over stops and is forgotten.
void SetCutsceneVoiceoverGate(bool open);
bool IsCutsceneVoiceoverGateOpen();
} // namespace Tarvo
