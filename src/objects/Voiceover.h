#pragma once
// The current voice-over: the one spoken line of the comments that may play
// at a time, and the cutscene gate. Voice-overs play only while the gate is
// open and the player's voice-over switch is on; a cutscene closes the gate
// while it skips, which stops the line that plays.
//
// Main thread only.
#include <memory>
#include <string>

namespace Tarvo
{
class ISoundInstance;

// The sound the comments play as the current voice-over (held weakly).
void SetCurrentVoiceover(const std::shared_ptr<ISoundInstance>& sound);
std::shared_ptr<ISoundInstance> GetCurrentVoiceover();
// Stops the current voice-over when one plays (ended at once when force is
// set, else through its ordinary stop); the reference and the key stay, so
// the same key plays again once the sound no longer plays.
void StopVoiceover(bool force);
// Starts the voice-over of a text key: the sound named by the key and ".snd",
// played as a voice-over, while the switch and the gate are both on. The key
// that still plays is not restarted; a playing voice-over gives way only when
// the new sound could be started. The key becomes the current one also when
// no sound started (not while the switch or the gate is off). A key without
// its sound script is no fault (most lines have no spoken voice): nothing is
// logged.
void PlayVoiceover(const std::string& textKey);
// The key of the last request that passed the switch and the gate.
const std::string& GetCurrentVoiceoverKey();
// The player's voice-over switch (on at start; the current profile sets it).
// Unless the switch and the gate are both on afterwards, the current
// voice-over stops and is forgotten.
void SetVoiceoversEnabled(bool on);
bool AreVoiceoversEnabled();
// Stores the gate; unless it is opened while voice-overs are switched on, the
// current voice-over stops and is forgotten.
void SetVoiceoverCutsceneGate(bool open);
bool IsCutsceneVoiceoverGateOpen();
} // namespace Tarvo
