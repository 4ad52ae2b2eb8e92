// The leaves of the sound tree: samples (a choice among sample files) and the
// sample files that own the device sounds.
#include "audio/SoundComponents.h"

#include "audio/AudioDevice.h"
#include "audio/SoundScriptSupport.h"
#include "core/Kelm.h"
#include "io/FileSystem.h"
#include "kernel/Random.h"

namespace Tarvo
{
using namespace SoundScript;

// ---- CSample

CSample::~CSample() = default;

// Only the first file sounds; the others still load and take levels. A sample without files does
// nothing, and IsPlaying then reports false.
void CSample::Play()
{
    if (!m_files.empty())
        m_files.front()->Play();
}

void CSample::Stop()
{
    if (!m_files.empty())
        m_files.front()->Stop();
}

void CSample::ForceEnd()
{
    for (const auto& file : m_files)
        file->ForceEnd();
}

bool CSample::IsPlaying()
{
    for (const auto& file : m_files)
    {
        if (file->IsPlaying())
            return true;
    }
    return false;
}

// This factor may go up to 100, but each file clamps the product with the parent level to [0, 1]:
// 3.0 under a parent of 0.25 gives 0.75, and under 0.5 it gives 1. A value that is not finite
// keeps the old volume, and the product is still sent down.
void CSample::SetVolume(float volume)
{
    if (std::isfinite(volume))
        m_volume = Clamp(volume, 0.0f, 100.0f);
    for (const auto& file : m_files)
        file->SetParentVolume(m_volume * m_parentVolume);
}

// Kept unclamped here, as the file limits the product to [0.5, 2]. A pitch of 3 under a parent of
// 0.5 arrives as 1.5; clamping it to 2 first would have made it 1.
void CSample::SetPitch(float pitch)
{
    if (std::isfinite(pitch))
        m_pitch = pitch;
    for (const auto& file : m_files)
        file->SetParentPitch(m_pitch * m_parentPitch);
}

void CSample::SetPan(float pan)
{
    if (std::isfinite(pan))
        m_pan = Clamp(pan, -1.0f, 1.0f);
    for (const auto& file : m_files)
        file->SetParentPan(CombinePan(m_pan, m_parentPan));
}

void CSample::GetLowLevelSounds(std::vector<std::shared_ptr<ISoundLow>>& sounds)
{
    for (const auto& file : m_files)
        file->GetLowLevelSounds(sounds);
}

void CSample::GetFileNames(std::vector<std::string>& names)
{
    for (const auto& file : m_files)
        file->GetFileNames(names);
}

void CSample::Update(float seconds)
{
    for (const auto& file : m_files)
        file->Update(seconds);
}

void CSample::LoadSamples()
{
    for (const auto& file : m_files)
        file->Load();
}

void CSample::UnloadSamples()
{
    for (const auto& file : m_files)
        file->Unload();
}

std::shared_ptr<CContainerContent> CSample::Clone(bool shareLoadedSounds) const
{
    auto copy = std::make_shared<CSample>();
    copy->CopyContentFrom(*this);
    copy->m_files.reserve(m_files.size());
    // With sharing, a file tries to clone the loaded device sound of its source. Without it, the
    // file starts with an unloaded one that LoadSamples has to fill.
    for (const auto& file : m_files)
        copy->m_files.push_back(std::make_shared<CSampleFile>(*file, shareLoadedSounds));
    return copy;
}

bool CSample::LoadFromXml(const IXMLNode& node)
{
    ReadCommonAttributes(node);
    // Old files go first, so reading into the same sample twice does not double them.
    m_files.clear();
    for (uint32_t i = 0; i < node.GetChildCount(); ++i)
    {
        const std::shared_ptr<IXMLNode> element = node.GetChild(i);
        if (!element)
            continue;
        auto file = std::make_shared<CSampleFile>();
        // One level below the sample; the file hands this depth to TraceLine with the lines it
        // logs.
        file->SetDepth(int16_t(m_depth + 1));
        file->SetPlayId(m_playId);
        file->LoadFromXml(*element);
        m_files.push_back(file);
        // The times go in after the file has read its own attributes, because only then does it
        // know which ones it was given and must keep. With 1.5 on the sample, a file without
        // FadeOutTime takes 1.5, while one that says 0.5 stays at 0.5.
        file->SetFadeInTime(m_fadeInTime);
        file->SetFadeOutTime(m_fadeOutTime);
        file->SetForcedEndTime(m_forcedEndTime);
    }
    // Calling the setters with the stored values sends them, combined with the parent's, to the
    // files just made.
    SetPan(m_pan);
    SetPitch(m_pitch);
    SetVolume(m_volume);
    return true;
}

bool CSample::SaveToXml(const std::shared_ptr<IXMLNode>& node) const
{
    if (!node)
        return false;
    WriteCommonAttributes(*node);
    for (const auto& file : m_files)
    {
        const std::shared_ptr<IXMLNode> element = node->AddChild();
        if (!element)
            continue;
        element->SetName("CSampleFile");
        file->SaveToXml(element);
    }
    return true;
}

void CSample::StopLooping()
{
    for (const auto& file : m_files)
        file->SetLooped(false);
}

void CSample::Pause(bool pause)
{
    for (const auto& file : m_files)
        file->Pause(pause);
}

void CSample::SetFadeInTime(float seconds)
{
    // A time given on the sample itself beats the parent's. Whichever holds is passed on, and each
    // file applies the same rule once more.
    if (!m_fadeInGiven)
        m_fadeInTime = seconds;
    for (const auto& file : m_files)
        file->SetFadeInTime(m_fadeInTime);
}

void CSample::SetFadeOutTime(float seconds)
{
    if (!m_fadeOutGiven)
        m_fadeOutTime = seconds;
    for (const auto& file : m_files)
        file->SetFadeOutTime(m_fadeOutTime);
}

void CSample::SetForcedEndTime(float seconds)
{
    if (!m_forcedEndGiven)
        m_forcedEndTime = seconds;
    for (const auto& file : m_files)
        file->SetForcedEndTime(m_forcedEndTime);
}

void CSample::SetMasterVolume(float master)
{
    for (const auto& file : m_files)
        file->SetMasterVolume(master);
}

void CSample::SetPlayId(int16_t id)
{
    m_playId = id;
    for (const auto& file : m_files)
        file->SetPlayId(id);
}

// ---- CSampleFile

CSampleFile::CSampleFile()
{
    // Both constructors count up and the destructor counts down, so the total is the number of
    // files alive.
    ++g_sampleFileCount;
    CreateLowLevelSound();
}

// Copies the settings but no progress: the play state, the played time and a running fade do not
// carry over.
CSampleFile::CSampleFile(const CSampleFile& source, bool shareLoadedSounds)
    : m_duration(source.m_duration), m_pitch(source.m_pitch), m_pan(source.m_pan), m_volume(source.m_volume),
      m_parentPitch(source.m_parentPitch), m_parentPan(source.m_parentPan),
      m_parentVolume(source.m_parentVolume), m_masterFactor(source.m_masterFactor), m_looped(source.m_looped),
      m_fadeInTime(source.m_fadeInTime), m_fadeOutTime(source.m_fadeOutTime),
      m_forcedEndTime(source.m_forcedEndTime), m_fadeInGiven(source.m_fadeInGiven),
      m_fadeOutGiven(source.m_fadeOutGiven), m_forcedEndGiven(source.m_forcedEndGiven),
      m_depth(source.m_depth), m_playId(source.m_playId)
{
    ++g_sampleFileCount;
    SetFileName(source.m_fileName);
    // SetFileName has just tried to make a fresh device sound. A clone of the source's sound
    // replaces it; if no clone comes back, the fresh one stays and still needs Load.
    if (shareLoadedSounds && source.m_sound)
    {
        if (std::shared_ptr<ISoundLow> clone = source.m_sound->Clone())
        {
            if (m_sound)
                m_sound->Unload();
            m_sound = std::move(clone);
        }
    }
}

CSampleFile::~CSampleFile()
{
    --g_sampleFileCount;
    if (m_sound)
        m_sound->Unload();
}

int CSampleFile::GetSampleFileCount()
{
    return g_sampleFileCount.load();
}

// Without an engine device an existing m_sound is left alone. The result says whether there is a
// sound, not whether one was made now.
bool CSampleFile::CreateLowLevelSound()
{
    if (const std::shared_ptr<IAudioDevice> device = GetEngineAudioDevice())
        m_sound = device->CreateSound();
    return m_sound != nullptr;
}

// Writes to the device only and leaves m_volume alone, so a fade can send passing levels without
// losing the set volume.
void CSampleFile::SetLowLevelVolume(float volume)
{
    if (m_sound && std::isfinite(volume))
        m_sound->SetVolume(volume);
}

void CSampleFile::Play()
{
    // A paused file counts as playing, so Play does not resume it; Pause(false) does.
    if (IsPlaying())
        return;
    if (!m_sound)
    {
        LogD("Can't play '%s' - there is no sample loaded", m_fileName.c_str());
        return;
    }
    // The target leaves out the master factor, which is multiplied in when a level goes to the
    // device. With parent 0.5, volume 0.8 and master 0.7, a fade-in runs from 0 to 0.4 here while
    // the device ends at 0.28.
    const float target = m_parentVolume * m_volume;
    float start = target;
    if (m_fadeInTime != 0.0f)
    {
        StartFade(0.0f, target, m_fadeInTime);
        start = 0.0f;
    }
    LogD("CSampleFile::Play sample='%s' , vol=%f , pitch=%f , pan=%f", m_fileName.c_str(), double(m_volume),
         double(m_pitch), double(m_pan));
    SetLowLevelVolume(m_masterFactor * start);
    // The device sound may have been replaced by a clone since these were last set, so they are
    // sent again before it starts.
    SetPan(m_pan);
    SetPitch(m_pitch);
    SetLooped(m_looped);
    m_sound->Play();
    // Set without asking the device; Update later replaces it with what the clock in use reports.
    m_playing = true;
    m_paused = false;
    // Both serve the game's clock and must start afresh, or a second play would count as already
    // played out.
    m_playedSeconds = 0.0f;
    m_silenced = false;
}

void CSampleFile::Stop()
{
    if (m_sound)
        m_sound->Stop();
    m_paused = false;
    m_fading = false;
    m_playing = false;
}

bool CSampleFile::IsPlaying()
{
    // Update keeps m_playing current, so a sound the device has just finished still counts until
    // then. A paused file counts too, which keeps it from being taken for a finished one.
    return m_paused || m_playing;
}

bool CSampleFile::Load()
{
    if (!m_sound)
        CreateLowLevelSound();
    bool loaded = false;
    if (m_sound)
    {
        loaded = m_sound->Load(m_fileName);
        if (!loaded)
            LogE("Can't load sample file '%s'", m_fileName.c_str());
    }
    // Sent again because the device sound may have been created just now. This also happens after
    // a failed load; the return value tells the two apart.
    SetVolume(m_volume);
    SetPan(m_pan);
    SetPitch(m_pitch);
    SetLooped(m_looped);
    m_fading = false;
    if (m_sound)
        m_duration = m_sound->GetDuration();
    return loaded;
}

void CSampleFile::Unload()
{
    if (!m_sound)
        return;
    m_paused = false;
    m_fading = false;
    m_playing = false;
    // The device sound object itself is kept, so a later Load can fill it again without asking the
    // device for a new one.
    m_sound->Unload();
}

void CSampleFile::SetVolume(float volume)
{
    if (std::isfinite(volume))
        m_volume = Clamp(volume, 0.0f, 1.0f);
    // Own volume times parent times master, for example 0.8 * 0.5 * 0.7 = 0.28. SetParentVolume
    // calls this method with m_volume unchanged to send the new product.
    SetLowLevelVolume(m_volume * m_parentVolume * m_masterFactor);
}

void CSampleFile::SetPitch(float pitch)
{
    if (std::isfinite(pitch))
        m_pitch = Clamp(pitch, 0.5f, 2.0f);
    // Each factor lies in [0.5, 2], yet the product can leave that range: 1.5 * 1.5 = 2.25 goes
    // out as 2.
    if (m_sound)
        m_sound->SetPitch(Clamp(m_pitch * m_parentPitch, 0.5f, 2.0f));
}

void CSampleFile::SetPan(float pan)
{
    if (std::isfinite(pan))
        m_pan = Clamp(pan, -1.0f, 1.0f);
    if (m_sound)
        m_sound->SetPan(CombinePan(m_parentPan, m_pan));
}

void CSampleFile::SetLooped(bool looped)
{
    m_looped = looped;
    if (m_sound)
        m_sound->SetLooping(looped);
}

void CSampleFile::SetParentVolume(float volume)
{
    if (std::isfinite(volume))
        m_parentVolume = Clamp(volume, 0.0f, 1.0f);
    SetVolume(m_volume);
}

void CSampleFile::SetParentPitch(float pitch)
{
    if (std::isfinite(pitch))
        m_parentPitch = Clamp(pitch, 0.5f, 2.0f);
    SetPitch(m_pitch);
}

void CSampleFile::SetParentPan(float pan)
{
    if (std::isfinite(pan))
        m_parentPan = Clamp(pan, -1.0f, 1.0f);
    SetPan(m_pan);
}

void CSampleFile::SetFadeInTime(float seconds)
{
    if (!m_fadeInGiven)
        m_fadeInTime = seconds;
}

void CSampleFile::SetFadeOutTime(float seconds)
{
    if (!m_fadeOutGiven)
        m_fadeOutTime = seconds;
}

void CSampleFile::SetForcedEndTime(float seconds)
{
    if (!m_forcedEndGiven)
        m_forcedEndTime = seconds;
}

void CSampleFile::SetMasterVolume(float master)
{
    if (std::isfinite(master))
        m_masterFactor = master;
    // During a fade only the factor is stored, because the next Update multiplies it into the fade
    // level; writing the full volume here would make the fade jump. An idle file picks the factor
    // up in Play.
    if (m_sound && IsPlaying() && !m_fading)
        SetLowLevelVolume(m_parentVolume * m_volume * m_masterFactor);
}

bool CSampleFile::LoadFromXml(const IXMLNode& node)
{
    m_pan = Clamp(ReadFloatOf(*this, node, "Pan", 0.0f), -1.0f, 1.0f);
    m_pitch = Clamp(ReadFloatOf(*this, node, "Pitch", 1.0f), 0.5f, 2.0f);
    m_volume = Clamp(ReadFloatOf(*this, node, "Volume", 1.0f), 0.0f, 1.0f);
    const char* fileName = Attribute(node, "FileName");
    m_looped = ReadBool(Attribute(node, "Looped"));
    m_fadeInTime = ReadTimeOf(*this, node, "FadeInTime", 0.0f, &m_fadeInGiven);
    m_fadeOutTime = ReadTimeOf(*this, node, "FadeOutTime", 0.0f, &m_fadeOutGiven);
    // Without the attribute a forced end takes 2 seconds, until the sample hands its own time
    // down.
    m_forcedEndTime = ReadTimeOf(*this, node, "ForcedEndTime", 2.0f, &m_forcedEndGiven);
    SetFileName(fileName ? fileName : "");
    if (!m_sound)
        CreateLowLevelSound();
    // The fields are already set; these calls send them to the device sound, which the lines above
    // have tried to provide.
    SetVolume(m_volume);
    SetPan(m_pan);
    SetPitch(m_pitch);
    SetLooped(m_looped);
    return true;
}

bool CSampleFile::SaveToXml(const std::shared_ptr<IXMLNode>& node) const
{
    if (!node)
        return false;
    node->SetAttribute("Pan", FormatFloat(m_pan));
    node->SetAttribute("Pitch", FormatFloat(m_pitch));
    node->SetAttribute("Volume", FormatFloat(m_volume));
    node->SetAttribute("FileName", m_fileName);
    node->SetAttribute("Looped", m_looped ? "1" : "0");
    return true;
}

// The levels exclude the master factor. The time left counts down from the full length, and a
// length of 0 is allowed: the next Update then lands on the end level.
void CSampleFile::StartFade(float from, float to, float seconds)
{
    m_fadeStart = from;
    m_fadeEnd = to;
    m_fadeLength = seconds;
    m_fadeLeft = seconds;
    m_fading = true;
}

// Callers make sure that m_sound exists.
bool CSampleFile::SoundGoesOn()
{
    if (!GetSoundGameClock())
        return m_sound->IsPlaying();
    // On the game's clock, stopping the device is not enough to end a file. A forced end that
    // reaches silence 5 seconds into a 10 second sound still has played time below the duration,
    // and m_silenced is what ends it.
    return m_sound->IsLoaded() && !m_silenced && (m_looped || m_playedSeconds < m_sound->GetDuration());
}

void CSampleFile::Update(float seconds)
{
    if (!IsPlaying() || !m_sound)
        return;
    const bool gameClock = GetSoundGameClock();
    bool stillPlaying = false;
    if (m_looped)
    {
        // A running fade counts as playing, so it can finish even when the device has already
        // stopped.
        stillPlaying = m_fading || SoundGoesOn();
    }
    else
    {
        if (!m_fading && m_fadeOutTime > 0.0f)
        {
            const float position = gameClock ? m_playedSeconds : m_sound->GetPosition();
            const float length = m_sound->GetDuration();
            // For a 10 second sound with a 2 second fade-out, the fade begins once the position
            // passes 8. A fade-in still running is left to finish first.
            if (length - m_fadeOutTime < position)
                StartFade(m_parentVolume * m_volume, 0.0f, m_fadeOutTime);
        }
        stillPlaying = m_fading || SoundGoesOn();
    }
    // Decided before the fade moves on below, so a file whose fade ends in this call counts as
    // playing at least until the next update.
    m_playing = stillPlaying;
    if (gameClock && !m_paused)
    {
        // Ended on the game's clock: what the device still plays stops too.
        if (!stillPlaying && m_sound->IsPlaying())
            m_sound->Stop();
        // Added after the test above, so this frame's time counts from the next update. A 1 second
        // sound without fades, updated every 0.5 seconds, goes on at 0 and 0.5 and ends in the
        // third update, at 1.0.
        m_playedSeconds += seconds;
    }
    if (!m_fading)
        return;
    m_fadeLeft -= seconds;
    // A fade of no length (or one that has run out) ends at once: no 0/0.
    const float progress = m_fadeLength > 0.0f ? (m_fadeLength - m_fadeLeft) / m_fadeLength : 1.0f;
    float level = 0.0f;
    // The negated test also ends the fade when the progress is not a number.
    if (!(progress < 1.0f))
    {
        m_fading = false;
        level = m_fadeEnd;
    }
    else
    {
        // For a fade from 0 to 0.4 over 2 seconds, 0.5 seconds in, 1.5 are left, the progress is
        // 0.25 and the level is 0.1.
        level = m_fadeStart + (m_fadeEnd - m_fadeStart) * progress;
    }
    SetLowLevelVolume(m_masterFactor * level);
    // Only a fade that lands on silence stops the device; a fade-in that reaches an audible target
    // plays on.
    if (!m_fading && level == 0.0f)
    {
        m_sound->Stop();
        m_silenced = true;
    }
}

void CSampleFile::Pause(bool pause)
{
    // A file that is not playing cannot be paused, and repeating a state does nothing. While
    // m_paused is set, Update adds nothing to m_playedSeconds.
    if (!IsPlaying() || pause == m_paused)
        return;
    m_paused = pause;
    if (!m_sound)
        return;
    if (pause)
        m_sound->Pause();
    else if (!GetSoundGameClock() || m_sound->IsPaused())
        m_sound->Play(); // on the game's clock a sound the device has played out does not start again
}

void CSampleFile::ForceEnd()
{
    // A paused file stops at once: its device sound does not play, whichever
    // clock tells how long it lasts.
    if (IsPlaying() && (!m_sound || (!m_paused && SoundGoesOn())))
    {
        LogD("CSampleFile::ForceEnd()");
        SetLooped(false);
        float level = m_parentVolume * m_volume;
        if (m_fading)
        {
            // A fade to silence that ends no later than the forced one is left to run, so a second
            // ForceEnd does not prolong the first. With a forced time of 2 seconds, a fade-out
            // with 0.5 left goes on, while one with 3 left is replaced, as is a fade towards an
            // audible level.
            if (m_forcedEndTime < m_fadeLeft || m_fadeEnd > 0.0f)
            {
                // The new fade starts at the level reached so far: a fade-in from 0 to 0.4 caught
                // halfway goes down from 0.2 without a jump.
                level = m_fadeLength > 0.0f ? m_fadeStart + (m_fadeEnd - m_fadeStart) *
                                                                ((m_fadeLength - m_fadeLeft) / m_fadeLength)
                                            : m_fadeEnd;
            }
            else
            {
                return;
            }
        }
        StartFade(level, 0.0f, m_forcedEndTime);
        return;
    }
    // Reached by a file that is idle, paused or played out, where there is nothing to fade.
    m_paused = false;
    m_playing = false;
    m_looped = false;
    if (m_sound)
        m_sound->Stop();
}

void CSampleFile::SetFileName(const std::string& name)
{
    m_fileName = name;
    // A ".caf" file beside the named one is preferred: "hit.wav" becomes "hit.caf" if that file
    // exists and otherwise stays. A name without a dot is taken as it is. The chosen name is the
    // one that Load, SaveToXml and GetFileNames use.
    const size_t dot = name.rfind('.');
    if (dot != std::string::npos)
    {
        std::string caf = name;
        caf.replace(dot, std::min<size_t>(4, name.size() - dot), ".caf");
        CKelm* core = CKelm::GetCurrent();
        const std::shared_ptr<IFileSystem> fileSystem = core ? core->GetFileSystem() : nullptr;
        if (fileSystem && fileSystem->FileExists(caf))
            m_fileName = caf;
    }
    if (!m_sound)
        CreateLowLevelSound();
}

void CSampleFile::GetLowLevelSounds(std::vector<std::shared_ptr<ISoundLow>>& sounds)
{
    if (m_fileName.empty())
        return;
    // A file that has no device sound yet is loaded first, so this query can load a sample.
    if (!m_sound)
        Load();
    if (m_sound)
        sounds.push_back(m_sound);
}

void CSampleFile::GetFileNames(std::vector<std::string>& names)
{
    if (!m_fileName.empty())
        names.push_back(m_fileName);
}

void CSampleFile::LogD(const char* format, ...) const
{
    // Nothing is formatted unless the work trace is on or an observer is alive, so the calls cost
    // little in normal play.
    if (!Trace().work && Trace().observer.expired())
        return;
    va_list args;
    va_start(args, format);
    TraceLine(false, m_playId, m_depth, format, args);
    va_end(args);
}

void CSampleFile::LogE(const char* format, ...) const
{
    // Errors pass the same gate as LogD, so a failed load leaves a line here only while tracing is
    // on.
    if (!Trace().work && Trace().observer.expired())
        return;
    va_list args;
    va_start(args, format);
    TraceLine(true, m_playId, m_depth, format, args);
    va_end(args);
}
} // namespace Tarvo
