/*
 * Turns script names into playing sounds: a name is looked up in m_definitions or its script is
 * read and parsed, the definition is cloned, and the clone gets its levels, is started and joins
 * m_playing. Finished copies leave that list in Update, while the stop calls take theirs out
 * directly. The level setters store a value for later plays and also push it to the copies already
 * listed. While paused, Update returns at once, so neither the ambient ramp nor the removal of
 * finished copies moves on. The list and the registry have no lock of their own.
 */
#include "audio/SoundManager.h"

#include "audio/AudioInternal.h"
#include "audio/SoundComponents.h"
#include "core/DeviceTypes.h"
#include "core/Kelm.h"
#include "io/FileSystem.h"
#include "io/MemoryStream.h"
#include "io/Stream.h"
#include "io/XmlNode.h"
#include "kernel/Log.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>

namespace Tarvo
{
namespace
{
// Returning a reference lets CreateInstance fill and ReleaseInstance empty the one pointer. As a
// function-local static it is constructed on first use, so it does not depend on the
// initialisation order of other globals.
std::shared_ptr<CSoundManager>& SoundManagerInstance()
{
    static std::shared_ptr<CSoundManager> instance;
    return instance;
}

// PlaySound compares this with a count that includes the definition and the new copy. With the
// definition alive nine copies fit; a tenth makes the count 11 and is refused.
constexpr int kMaxLiveObjects = 10;

using AudioInternal::Clamp01;

// Empty while no core is current, so callers test the result before they use it.
std::shared_ptr<IFileSystem> FileSystem()
{
    CKelm* core = CKelm::GetCurrent();
    return core ? core->GetFileSystem() : nullptr;
}

// Sample files are shipped as ".caf" on iOS and on these two devices.
bool UsesCafSamples()
{
    if (IsPlatform(2))
        return true;
    CKelm* core = CKelm::GetCurrent();
    const std::shared_ptr<IDeviceTypeInfo> device = core ? core->GetDeviceTypeInfo() : nullptr;
    const char* name = device ? device->GetName() : nullptr;
    return name != nullptr && (std::strcmp(name, "kindle_fire") == 0 || std::strcmp(name, "metro") == 0);
}

// The size test refuses a bare ".wav" without a stem. "a.WAV" has five characters, so the loop
// starts at index 1 and folds W, A and V to lower case; the folding covers plain ASCII letters
// whatever the locale.
bool EndsWithWavNoCase(const std::string& name)
{
    if (name.size() <= 4)
        return false;
    static const char kWav[] = ".wav";
    for (size_t i = 0; i < 4; ++i)
    {
        char c = name[name.size() - 4 + i];
        if (c >= 'A' && c <= 'Z')
            c = char(c - 'A' + 'a');
        if (c != kWav[i])
            return false;
    }
    return true;
}
} // namespace

ISoundManager::~ISoundManager() = default;

void UpdateSoundManager(float seconds)
{
    // The local pointer keeps the manager alive for the whole update, even if the singleton is
    // released meanwhile.
    if (const std::shared_ptr<CSoundManager> manager = CSoundManager::GetInstance())
        manager->Update(seconds);
}

void CSoundManager::CreateInstance()
{
    if (!SoundManagerInstance())
        SoundManagerInstance() = std::make_shared<CSoundManager>();
}

std::shared_ptr<CSoundManager> CSoundManager::GetInstance()
{
    return SoundManagerInstance();
}

void CSoundManager::ReleaseInstance()
{
    SoundManagerInstance().reset();
}

CSoundManager::CSoundManager()
{
    // These settings live outside the manager, so a new one switches them off whatever was set
    // before it.
    SetSoundGameClock(false);
    SetSoundTraceWork(false);
    SetSoundTraceObserver({});
}

CSoundManager::~CSoundManager()
{
    // Copies and definitions go while the trace is still connected. The observer is then detached
    // before the owned stream is closed, so no trace line goes to a stream that is already
    // complete.
    m_playing.clear();
    m_definitions.clear();
    SetSoundGameClock(false);
    SetSoundTraceWork(false);
    SetSoundTraceObserver({});
    CloseOwnedObserver();
}

// ---- Loading

std::shared_ptr<CSoundInstance> CSoundManager::DoLoadSound(const std::shared_ptr<IStreamReader>& reader,
                                                           const std::string& name)
{
    if (!reader)
        return nullptr;
    // Starts as false, so a load counts as good only when LoadXML sets the flag and also returns a
    // node.
    bool parsed = false;
    const std::shared_ptr<IXMLNode> node = LoadXML(reader, 0, &parsed);
    if (!node || !parsed)
    {
        TARVO_LOG_ERROR(0, "Failed to create xml for file %s", name.c_str());
        SoundObserverPrint("E:Failed to create xml for file %s", name.c_str());
        return nullptr;
    }
    auto definition = std::make_shared<CSoundInstance>();
    if (!definition->LoadFromXml(*node))
    {
        TARVO_LOG_ERROR(0, "Failed to load sound %s", name.c_str());
        SoundObserverPrint("E:Failed to load sound %s", name.c_str());
        return nullptr;
    }
    // StopSound compares this name. Registering is left to GetOrLoadSound, so a sound made from a
    // caller's text stays out of m_definitions.
    definition->SetName(name);
    if (m_logPlayingSounds)
        TARVO_LOG_INFO(0, "Sound %s loaded", name.c_str());
    return definition;
}

std::shared_ptr<CSoundInstance> CSoundManager::DoLoadSound(const std::string& name, bool reportMissingFile)
{
    if (name.empty())
        return nullptr;
    const std::shared_ptr<IFileSystem> fileSystem = FileSystem();
    // A file that exists but cannot be opened falls through to the same error as a missing one. A
    // script that opens but does not parse returns from the inner call, which has already reported
    // it.
    if (fileSystem && fileSystem->FileExists(name))
    {
        if (const std::shared_ptr<IStreamReader> reader = fileSystem->ReadStreamEx(name, false))
            return DoLoadSound(reader, name);
    }
    if (reportMissingFile)
        TARVO_LOG_ERROR(0, "Failed to open file %s", name.c_str());
    return nullptr;
}

// Null means either that the name was never registered or that ForgetSound emptied its entry;
// callers treat both as not loaded.
std::shared_ptr<CSoundInstance> CSoundManager::FindSound(const std::string& name) const
{
    const auto found = m_definitions.find(name);
    return found == m_definitions.end() ? nullptr : found->second;
}

bool CSoundManager::ForgetSound(const std::string& name)
{
    const auto found = m_definitions.find(name);
    if (found == m_definitions.end())
        return false;
    // Only the pointer is dropped and the key stays, so a later GetOrLoadSound reads the script
    // afresh and LoadAllSounds still visits the name. Code that walks m_definitions must therefore
    // accept null values.
    found->second.reset();
    return true;
}

std::shared_ptr<CSoundInstance> CSoundManager::GetOrLoadSound(const std::string& name, bool reportMissingFile)
{
    if (name.empty())
        return nullptr;
    if (std::shared_ptr<CSoundInstance> found = FindSound(name))
        return found;
    std::shared_ptr<CSoundInstance> definition = DoLoadSound(name, reportMissingFile);
    // A failed load leaves no entry, so the next request tries the file again instead of
    // remembering the failure.
    if (definition)
        m_definitions[name] = definition;
    return definition;
}

std::shared_ptr<CSoundInstance> CSoundManager::ReloadSound(const std::string& name)
{
    const std::shared_ptr<CSoundInstance> definition = FindSound(name);
    if (!definition)
        return GetOrLoadSound(name, true);
    const std::shared_ptr<IFileSystem> fileSystem = FileSystem();
    const std::shared_ptr<IStreamReader> reader = fileSystem ? fileSystem->ReadStreamEx(name, false) : nullptr;
    bool parsed = false;
    const std::shared_ptr<IXMLNode> node = reader ? LoadXML(reader, 0, &parsed) : nullptr;
    if (!node || !parsed)
        return nullptr;
    // Reading and parsing come first: a missing file or broken XML has returned before this point
    // and left the definition and its samples as they were. From here the same object is refilled,
    // so holders of a pointer to it see the new content.
    definition->UnloadSamples();
    if (!definition->LoadFromXml(*node))
        return nullptr;
    definition->LoadSamples();
    return definition;
}

bool CSoundManager::PreloadSound(const std::string& name)
{
    return DoLoadSound(name, true) != nullptr;
}

void CSoundManager::LoadAllSounds()
{
    // The names are copied out first because ReloadSound writes to m_definitions when it meets an
    // entry that ForgetSound emptied.
    std::vector<std::string> names;
    for (const auto& entry : m_definitions)
        names.push_back(entry.first);
    for (const std::string& name : names)
        ReloadSound(name);
}

bool CSoundManager::LoadSoundScript(const std::string& name, std::vector<std::string>& files)
{
    std::shared_ptr<CSoundInstance> definition = FindSound(name);
    // A definition read here only to list its files is not registered and goes when the method
    // returns.
    if (!definition)
        definition = DoLoadSound(name, false);
    if (!definition)
        return true;
    // Names the caller already had in the vector lie before this index and stay as they are. With
    // two names passed in and "hit.WAV" appended, only index 2 is looked at and becomes "hit.caf".
    const size_t first = files.size();
    definition->GetFileNames(files);
    if (UsesCafSamples())
    {
        for (size_t i = first; i < files.size(); ++i)
        {
            if (EndsWithWavNoCase(files[i]))
                files[i].replace(files[i].size() - 4, 4, ".caf");
        }
    }
    return true;
}

void CSoundManager::UnloadSound(const std::shared_ptr<CSoundInstance>& instance)
{
    if (instance)
        instance->UnloadSamples();
}

void CSoundManager::UnloadAllSamples()
{
    for (const auto& copy : m_playing)
        copy->UnloadSamples();
    for (const auto& entry : m_definitions)
    {
        // Entries emptied by ForgetSound are null.
        if (entry.second)
            entry.second->UnloadSamples();
    }
}

void CSoundManager::LoadPlayingSamples()
{
    // Definitions are left out, because PlayByName and PlayAsVoiceover load the samples of each
    // copy they start.
    for (const auto& copy : m_playing)
        copy->LoadSamples();
}

// ---- Playing

std::weak_ptr<ISoundInstance> CSoundManager::PlaySound(const std::shared_ptr<CSoundInstance>& copy,
                                                       bool loadSamples)
{
    // CreateCustomSound passes null when its script does not load.
    if (!copy)
        return {};
    if (copy->GetInstanceCount() > kMaxLiveObjects)
    {
        TARVO_LOG_ERROR(0, "More than 10 instances of sound '%s' are playing already - skipping play!",
                        copy->GetName().c_str());
        return {};
    }
    // The low 16 bits become a signed id: counter value 32767 gives 32767, 32768 gives -32768 and
    // 65536 starts again at 0. It is set before the samples load, so trace lines from a failed
    // load carry it.
    copy->SetPlayId(int16_t(m_playCounter & 0xFFFFu));
    ++m_playCounter;
    if (loadSamples)
        copy->LoadSamples();
    // The levels go in before Play, because a sample file works out its first device volume from
    // the stored master factor. In the other order it would start at the factor the clone brought
    // along.
    copy->SetMasterVolume(copy->IsVoiceover() ? m_voiceoverVolume : m_masterVolume);
    copy->SetAmbientVolume(m_ambientVolume);
    copy->Play();
    m_playing.push_back(copy);
    if (m_logPlayingSounds)
        TARVO_LOG_INFO(0, "Playing sound '%s' (%f,%f)", copy->GetName().c_str(), double(m_masterVolume),
                       double(m_ambientVolume));
    return copy;
}

std::shared_ptr<CSoundInstance> CSoundManager::PlayableDefinition(const std::string& name, bool reportMissingFile)
{
    if (name.empty())
        return nullptr;
    std::shared_ptr<CSoundInstance> definition = FindSound(name);
    // Disabling blocks only the loading of new scripts; a name that is already registered is still
    // found and can play.
    if (!definition && !m_soundsDisabled)
        definition = GetOrLoadSound(name, reportMissingFile);
    return definition;
}

std::weak_ptr<ISoundInstance> CSoundManager::PlayByName(const std::string& name, bool reportMissingFile)
{
    const std::shared_ptr<CSoundInstance> definition = PlayableDefinition(name, reportMissingFile);
    if (!definition)
        return {};
    // This clone does not share loaded sounds, so PlaySound is told to load them.
    // PlaySoundResource does the reverse: it clones with sharing and skips the load.
    return PlaySound(std::static_pointer_cast<CSoundInstance>(definition->Clone(false)), true);
}

std::weak_ptr<ISoundInstance> CSoundManager::PlayAsVoiceover(const std::string& name, bool reportMissingFile)
{
    const std::shared_ptr<CSoundInstance> definition = PlayableDefinition(name, reportMissingFile);
    if (!definition)
        return {};
    const auto copy = std::static_pointer_cast<CSoundInstance>(definition->Clone(false));
    // Must come before PlaySound, which picks the voice-over or the master level by this flag.
    copy->SetVoiceover(true);
    return PlaySound(copy, true);
}

std::weak_ptr<ISoundInstance> CSoundManager::Play(const std::string& name)
{
    return PlayByName(name, true);
}

std::weak_ptr<ISoundInstance> CSoundManager::PlaySoundResource(const std::shared_ptr<ISoundInstance>& instance)
{
    const auto source = std::dynamic_pointer_cast<CSoundInstance>(instance);
    if (!source)
        return {};
    return PlaySound(std::static_pointer_cast<CSoundInstance>(source->Clone(true)), false);
}

std::weak_ptr<ISoundInstance> CSoundManager::CreateCustomSound(const std::string& script)
{
    const auto reader = std::make_shared<CMemoryStreamReader>(reinterpret_cast<const uint8_t*>(script.data()),
                                                              uint32_t(script.size()), "Sound");
    // The new definition is played directly, without a clone, since nothing else keeps or reuses
    // it.
    return PlaySound(DoLoadSound(reader, "CustomGivenSound"), true);
}

void CSoundManager::StopSound(const std::string& name, bool forceEnd)
{
    for (size_t i = 0; i < m_playing.size();)
    {
        // The local pointer keeps the copy alive across the erase below. An erase moves the next
        // copy to index i, so the index advances only when the copy stays.
        const std::shared_ptr<CSoundInstance> copy = m_playing[i];
        if (copy->GetName() != name)
        {
            ++i;
            continue;
        }
        if (forceEnd)
        {
            // The copy stays listed, because Update has to run its fade and removes it once it no
            // longer plays.
            copy->ForceEnd();
            ++i;
        }
        else
        {
            copy->Stop();
            m_playing.erase(m_playing.begin() + std::ptrdiff_t(i));
        }
    }
}

void CSoundManager::StopAllSounds()
{
    // The list is emptied before the first Stop, so the loop walks a vector that nothing else can
    // change.
    const std::vector<std::shared_ptr<CSoundInstance>> playing = std::move(m_playing);
    m_playing.clear();
    for (const auto& copy : playing)
        copy->Stop();
}

void CSoundManager::Disable()
{
    StopAllSounds();
    m_soundsDisabled = true;
}

void CSoundManager::ForceEndAllSounds()
{
    if (m_logPlayingSounds)
    {
        TARVO_LOG_INFO(0, "Force end for all %d sounds", int(m_playing.size()));
        DisplayStats();
    }
    for (const auto& copy : m_playing)
        copy->ForceEnd();
}

void CSoundManager::HoldAllSounds(bool hold)
{
    for (const auto& copy : m_playing)
        copy->Hold(hold);
}

void CSoundManager::SetActive(bool active)
{
    const bool paused = !active;
    // Asking for the current state again does nothing, so the copies get a Pause call only on a
    // real change.
    if (paused == m_paused)
        return;
    m_paused = paused;
    for (const auto& copy : m_playing)
        copy->Pause(paused);
}

void CSoundManager::Update(float seconds)
{
    if (m_paused)
        return;
    // A broken frame time neither poisons the ambient level nor runs a ramp backwards.
    if (!std::isfinite(seconds) || seconds < 0.0f)
        seconds = 0.0f;
    if (m_ambientRate != 0.0f)
    {
        const float step = m_ambientRate * seconds;
        // Snaps when the step would pass the target. From 1.0 to 0.5 in 2 seconds the rate is
        // -0.25, and updates of 0.5 seconds give 0.875, 0.75, 0.625 and 0.5. The last step equals
        // the distance, so it is added; the next update that brings time finds distance 0, snaps
        // and clears the rate.
        if (std::fabs(step) > std::fabs(m_ambientTarget - m_ambientVolume))
        {
            m_ambientVolume = m_ambientTarget;
            m_ambientRate = 0.0f;
        }
        else
        {
            m_ambientVolume += step;
        }
        ApplyAmbientMasterVolume(m_ambientVolume);
    }
    for (size_t i = 0; i < m_playing.size();)
    {
        // A copy's update never calls back into the manager.
        CSoundInstance& copy = *m_playing[i];
        copy.Update(seconds);
        // The reference must not be used after the erase: the list may hold the last owning
        // pointer, and the copy then goes with it.
        if (!copy.IsPlaying())
            m_playing.erase(m_playing.begin() + std::ptrdiff_t(i));
        else
            ++i;
    }
}

void CSoundManager::SetFollowsGameClock(bool on)
{
    SetSoundGameClock(on);
}

bool CSoundManager::FollowsGameClock() const
{
    return GetSoundGameClock();
}

// ---- Levels

void CSoundManager::SetMasterVolume(float volume)
{
    // Kept for copies started later. Voice-overs are passed over below because they follow
    // m_voiceoverVolume.
    m_masterVolume = Clamp01(volume);
    for (const auto& copy : m_playing)
    {
        if (!copy->IsVoiceover())
            copy->SetMasterVolume(m_masterVolume);
    }
}

void CSoundManager::SetVoiceoverMasterVolume(float volume)
{
    m_voiceoverVolume = Clamp01(volume);
    for (const auto& copy : m_playing)
    {
        if (copy->IsVoiceover())
            copy->SetMasterVolume(m_voiceoverVolume);
    }
}

void CSoundManager::SetAmbientMasterVolume(float volume, float seconds)
{
    if (m_logPlayingSounds)
        TARVO_LOG_INFO(0, "SetAmbientMasterVolume( %f , %f )", double(volume), double(seconds));
    volume = Clamp01(volume);
    // A time that gives no ramp applies at once: a negative one would move
    // the level away from the target for ever, and a rate that overflows
    // (a tiny time) turns a zero-time update's step into not a number.
    const float rate = seconds > 0.0f ? (volume - m_ambientVolume) / seconds : 0.0f;
    // A time that is not a number fails the test for being above 0, and a target equal to the
    // current level gives rate 0. Both take the path below, which also cancels a ramp in progress.
    if (rate != 0.0f && std::isfinite(rate))
    {
        m_ambientRate = rate;
        m_ambientTarget = volume;
        return;
    }
    m_ambientRate = 0.0f;
    m_ambientTarget = volume;
    ApplyAmbientMasterVolume(volume);
}

float CSoundManager::GetAmbientMasterVolume() const
{
    return m_ambientRate != 0.0f ? m_ambientTarget : m_ambientVolume;
}

void CSoundManager::ApplyAmbientMasterVolume(float volume)
{
    m_ambientVolume = Clamp01(volume);
    for (const auto& copy : m_playing)
        copy->SetAmbientVolume(m_ambientVolume);
}

// ---- Developer tools

void CSoundManager::SetObserver(const std::weak_ptr<IStreamWriter>& observer)
{
    m_observer = observer;
    SetSoundTraceObserver(observer);
    // Setting the owned stream again keeps it open; any other observer, or none, completes it. The
    // trace has been switched over by now, so it no longer points at the stream being closed.
    if (m_ownedObserver && m_ownedObserver != observer.lock())
        CloseOwnedObserver();
}

void CSoundManager::CloseOwnedObserver()
{
    // The member is emptied before Close runs, so the stream is closed once and goes on return if
    // nobody else holds it.
    const std::shared_ptr<IStreamWriter> stream = std::move(m_ownedObserver);
    m_ownedObserver.reset();
    // A stream given up without Close keeps nothing of what it was told.
    if (stream && !stream->Close())
        TARVO_LOG_ERROR(0, "The sound trace file could not be completed");
}

bool CSoundManager::ToggleLogging()
{
    m_logPlayingSounds = !m_logPlayingSounds;
    return m_logPlayingSounds;
}

void CSoundManager::DisplayStats()
{
    TARVO_LOG_INFO(0, "m_SoundsDisabled = %d", m_soundsDisabled ? 1 : 0);
    TARVO_LOG_INFO(0, "m_Paused = %d", m_paused ? 1 : 0);
    TARVO_LOG_INFO(0, "m_LogPlayingSounds = %d", m_logPlayingSounds ? 1 : 0);
    TARVO_LOG_INFO(0, "m_LogSoundWork = %d", GetSoundTraceWork() ? 1 : 0);
    TARVO_LOG_INFO(0, "MasterVolume = %f", double(m_masterVolume));
    // The level in force now; during a ramp GetAmbientMasterVolume gives the target instead.
    TARVO_LOG_INFO(0, "AmbientMasterVolume = %f", double(m_ambientVolume));
    TARVO_LOG_INFO(0, "VoiceoverMasterVolume = %f", double(m_voiceoverVolume));
    TARVO_LOG_INFO(0, "Number of playing sounds: %d", int(m_playing.size()));
    for (size_t i = 0; i < m_playing.size(); ++i)
        TARVO_LOG_INFO(0, "   [%d] = '%s'", int(i), m_playing[i]->GetName().c_str());
}

void CSoundManager::ExecuteCommand(const std::string& command)
{
    const std::vector<std::string> words = ConsoleWords(command);
    if (words.empty())
        return;
    const std::string& word = words.front();
    if (word == "unloaddata")
    {
        TARVO_LOG_WARNING(0, "Sound Manager - Unload Samples");
        UnloadAllSamples();
    }
    else if (word == "loaddata")
    {
        TARVO_LOG_WARNING(0, "Sound Manager - Load Samples");
        LoadPlayingSamples();
    }
    else if (word == "logwork" && words.size() >= 2)
    {
        // atoi gives 0 for text that is no number, so "logwork on" switches the trace off. Without
        // an argument the command ends in the unknown-command warning.
        const bool on = std::atoi(words[1].c_str()) != 0;
        SetSoundTraceWork(on);
        TARVO_LOG_WARNING(0, "Sound Manager - Log Sound Work %d", on ? 1 : 0);
    }
    else if (word == "teststream")
    {
        // A trace file opened before is completed first, then replaced.
        SetObserver({});
        const std::shared_ptr<IFileSystem> fileSystem = FileSystem();
        std::shared_ptr<IStreamWriter> stream =
            fileSystem ? fileSystem->WriteStream("SoundDebug.txt", "./", 8) : nullptr;
        // With no file system the stream is empty, and the trace is left without an observer.
        SetObserver(stream);
        // The observer is weak: keep the stream this command opened alive.
        m_ownedObserver = std::move(stream);
    }
    else if (word == "disable")
    {
        Disable();
    }
    else
    {
        TARVO_LOG_WARNING(0, "Unknown sound command '%s'", word.c_str());
    }
}
} // namespace Tarvo
