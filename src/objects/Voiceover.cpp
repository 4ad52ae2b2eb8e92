#include "objects/Voiceover.h"

#include "audio/SoundComponents.h"

namespace Tarvo
{
namespace
{
std::weak_ptr<ISoundInstance> g_currentVoiceover;
bool g_cutsceneGate = true;
bool g_voiceoversOn = true;
} // namespace

void SetCurrentVoiceover(const std::shared_ptr<ISoundInstance>& sound)
{
    g_currentVoiceover = sound;
}

std::shared_ptr<ISoundInstance> GetCurrentVoiceover()
{
    return g_currentVoiceover.lock();
}

void StopCurrentVoiceover(bool force)
{
    const std::shared_ptr<ISoundInstance> sound = g_currentVoiceover.lock();
    if (!sound || !sound->IsPlaying())
        return;
    if (force)
        sound->ForceEnd();
    else
        sound->Stop();
}

void SetVoiceoversSwitchedOn(bool on)
{
    g_voiceoversOn = on;
}

bool AreVoiceoversSwitchedOn()
{
    return g_voiceoversOn;
}

void SetCutsceneVoiceoverGate(bool open)
{
    g_cutsceneGate = open;
    if (open && g_voiceoversOn)
        return;
    StopCurrentVoiceover(false);
    g_currentVoiceover.reset();
}

bool IsCutsceneVoiceoverGateOpen()
{
    return g_cutsceneGate;
}
} // namespace Tarvo
