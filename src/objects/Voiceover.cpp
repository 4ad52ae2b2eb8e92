/*
 * Manages one current voice-over through file-level state that all the functions share.
 * PlayVoiceover starts the sound of a text key and replaces the one playing, but only while both
 * switches are on; turning either off stops the current sound.
 */
#include "objects/Voiceover.h"

#include "audio/SoundComponents.h"
#include "audio/SoundManager.h"

namespace Tarvo
{
namespace
{
// Held weakly, so this reference does not keep a sound alive and each use has to lock it.
std::weak_ptr<ISoundInstance> g_currentVoiceover;
bool g_cutsceneGate = true;
bool g_voiceoversOn = true;
std::string g_currentKey;

// Unless both switches are on, the playing voice-over stops and is forgotten.
void ApplySwitches()
{
    if (g_cutsceneGate && g_voiceoversOn)
        return;
    // Must come before the reset, since StopVoiceover finds the sound through this reference.
    StopVoiceover(false);
    g_currentVoiceover.reset();
}
} // namespace

void PlayVoiceover(const std::string& textKey)
{
    if (!g_voiceoversOn || !g_cutsceneGate)
        return;
    const std::shared_ptr<ISoundInstance> current = g_currentVoiceover.lock();
    // Repeating the key of a playing voice-over does not restart it.
    if (current && current->IsPlaying() && g_currentKey == textKey)
        return;
    const std::shared_ptr<CSoundManager> sounds = CSoundManager::GetInstance();
    if (sounds && !textKey.empty())
    {
        if (const std::shared_ptr<ISoundInstance> started = sounds->PlayAsVoiceover(textKey + ".snd", false).lock())
        {
            // The old sound stops only once the new one has started, so a failed start leaves it
            // playing.
            if (current && current->IsPlaying())
                current->Stop();
            g_currentVoiceover = started;
        }
    }
    // Recorded even when no sound started.
    g_currentKey = textKey;
}

const std::string& GetCurrentVoiceoverKey()
{
    return g_currentKey;
}

void SetCurrentVoiceover(const std::shared_ptr<ISoundInstance>& sound)
{
    g_currentVoiceover = sound;
}

std::shared_ptr<ISoundInstance> GetCurrentVoiceover()
{
    return g_currentVoiceover.lock();
}

void StopVoiceover(bool force)
{
    const std::shared_ptr<ISoundInstance> sound = g_currentVoiceover.lock();
    if (!sound || !sound->IsPlaying())
        return;
    if (force)
        sound->ForceEnd();
    else
        sound->Stop();
}

void SetVoiceoversEnabled(bool on)
{
    g_voiceoversOn = on;
    ApplySwitches();
}

bool AreVoiceoversEnabled()
{
    return g_voiceoversOn;
}

void SetVoiceoverCutsceneGate(bool open)
{
    g_cutsceneGate = open;
    ApplySwitches();
}

bool IsCutsceneVoiceoverGateOpen()
{
    return g_cutsceneGate;
}
} // namespace Tarvo
