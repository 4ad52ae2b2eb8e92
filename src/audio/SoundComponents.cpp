/*
 * Builds sound-script containers from XML and plays them as a tree. Play lays out a timeline of
 * wait and play steps, and each Update runs the front step, which in turn starts and updates the
 * children. Volume, pitch and pan travel down the tree as parent values that every container
 * combines with its own, while the master volume is passed down unchanged by plain containers. The
 * sequence and random containers differ mainly in which child a play step starts. CSoundInstance
 * adds holding, a master and an ambient factor, and a count of live copies.
 */
#include "audio/SoundComponents.h"
#include "audio/SoundScriptSupport.h"

#include "audio/AudioDevice.h"
#include "core/Kelm.h"
#include "io/FileSystem.h"
#include "io/Stream.h"
#include "io/XmlNode.h"
#include "kernel/Log.h"
#include "kernel/Random.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <string>

namespace Tarvo
{
namespace
{
using namespace SoundScript;

// The names must match those in MakeComponent: ReadContainer uses the component made for an
// accepted name without a null check. CSoundInstance is in neither list, so a script cannot nest
// one.
bool IsContainerName(const IXMLNode& node)
{
    return node.IsName("CSoundContainer") || node.IsName("CRandomContainer") ||
           node.IsName("CSequenceContainer") || node.IsName("CSample");
}

std::shared_ptr<CContainerContent> MakeComponent(const IXMLNode& node)
{
    if (node.IsName("CSoundContainer"))
        return std::make_shared<CSoundContainer>();
    if (node.IsName("CRandomContainer"))
        return std::make_shared<CRandomContainer>();
    if (node.IsName("CSequenceContainer"))
        return std::make_shared<CSequenceContainer>();
    if (node.IsName("CSample"))
        return std::make_shared<CSample>();
    return nullptr;
}
} // namespace

// ---- Trace settings and helpers

std::shared_ptr<IAudioDevice> GetEngineAudioDevice()
{
    CKelm* core = CKelm::GetCurrent();
    if (core == nullptr)
        return nullptr;
    std::shared_ptr<IAudioDevice> device = core->GetAudioDevice();
    return device ? device : GetGlobalAudioDevice();
}

namespace
{
bool g_gameClock = false;
} // namespace

void SetSoundGameClock(bool on)
{
    g_gameClock = on;
}

bool GetSoundGameClock()
{
    return g_gameClock;
}

void SetSoundTraceWork(bool on)
{
    Trace().work = on;
}

bool GetSoundTraceWork()
{
    return Trace().work;
}

void SetSoundTraceObserver(const std::weak_ptr<IStreamWriter>& observer)
{
    // The observer is held weakly: tracing does not keep the writer alive, and output to it ends
    // once its owner lets go.
    Trace().observer = observer;
}

void SoundObserverPrint(const char* format, ...)
{
    if (Trace().observer.expired())
        return;
    va_list args;
    va_start(args, format);
    const std::string line = FormatV(format, args);
    va_end(args);
    WriteToObserver(line);
}

std::vector<std::string> ConsoleWords(const std::string& line)
{
    CKelm* core = CKelm::GetCurrent();
    // The closing \b makes a word end on a letter, digit or underscore: "play boom.ogg -1." gives
    // "play", "boom.ogg" and "-1".
    return core ? core->RegexFindAll("[.A-Za-z0-9_-]+\\b", line) : std::vector<std::string>();
}

float CombinePan(float a, float b)
{
    a = Clamp(a, -1.0f, 1.0f);
    b = Clamp(b, -1.0f, 1.0f);
    // The first product is the gain left on the right channel, the second that on the left, and
    // their difference is the pan. Two pans of 0.5 give 1 - 0.25 = 0.75, 0.5 with -0.5 gives 0.5 -
    // 0.5 = 0, and a centred one leaves the other unchanged.
    return (1.0f + std::min(0.0f, a)) * (1.0f + std::min(0.0f, b)) -
           (1.0f - std::max(0.0f, a)) * (1.0f - std::max(0.0f, b));
}

float RandomInRange(float minimum, float maximum)
{
    // Picks one of 10000 even steps, the highest being 0.9999 of the way to the maximum: for 1 to
    // 3, a remainder of 2500 gives 1.5. A number is drawn even when both ends are equal, so the
    // count of draws does not depend on the script's values.
    const uint32_t r = NextRandom();
    return minimum + (maximum - minimum) * (float(r % 10000u) / 10000.0f);
}

ISoundComponent::~ISoundComponent() = default;
CSoundAction::~CSoundAction() = default;

// ---- CContainerContent

void CContainerContent::SetParentVolume(float volume)
{
    if (std::isfinite(volume))
        m_parentVolume = Clamp(volume, 0.0f, 100.0f);
    // Setting the unchanged own volume again makes a container recompute the product and hand it
    // to its children, so a change at the top reaches the whole tree. SetParentPitch and
    // SetParentPan work the same way.
    SetVolume(m_volume);
}

void CContainerContent::SetParentPitch(float pitch)
{
    if (std::isfinite(pitch))
        m_parentPitch = pitch;
    SetPitch(m_pitch);
}

void CContainerContent::SetParentPan(float pan)
{
    if (std::isfinite(pan))
        m_parentPan = Clamp(pan, -1.0f, 1.0f);
    SetPan(m_pan);
}

void CContainerContent::LogD(const char* format, ...) const
{
    if (!Trace().work && Trace().observer.expired())
        return;
    va_list args;
    va_start(args, format);
    TraceLine(false, m_playId, m_depth, format, args);
    va_end(args);
}

void CContainerContent::LogE(const char* format, ...) const
{
    if (!Trace().work && Trace().observer.expired())
        return;
    va_list args;
    va_start(args, format);
    TraceLine(true, m_playId, m_depth, format, args);
    va_end(args);
}

float CContainerContent::ReadTime(const IXMLNode& node, const char* name, float fallback, bool* given) const
{
    return ReadTimeOf(*this, node, name, fallback, given);
}

float CContainerContent::ReadFloat(const IXMLNode& node, const char* name, float fallback) const
{
    return ReadFloatOf(*this, node, name, fallback);
}

void CContainerContent::ReadCommonAttributes(const IXMLNode& node)
{
    m_pan = Clamp(ReadFloat(node, "Pan", 0.0f), -1.0f, 1.0f);
    m_pitch = ReadFloat(node, "Pitch", 1.0f);
    m_volume = Clamp(ReadFloat(node, "Volume", 1.0f), 0.0f, 100.0f);
    m_weight = 1;
    if (const char* weight = Attribute(node, "Weight"))
    {
        const long parsed = std::atol(weight);
        if (parsed < 0 || parsed > 1000000)
        {
            ScriptError(*this, "Invalid weight '%s' in sound script (0 to 1000000)", weight);
            m_weight = parsed < 0 ? 0 : 1000000;
        }
        else
        {
            m_weight = int32_t(parsed);
        }
    }
    m_looped = ReadBool(Attribute(node, "Looped"));
    // The given flags record that the script set a time itself. The setters that pass a parent's
    // times down check them, so an inherited value does not replace an explicit one.
    m_fadeInTime = ReadTime(node, "FadeInTime", 0.0f, &m_fadeInGiven);
    m_fadeOutTime = ReadTime(node, "FadeOutTime", 0.0f, &m_fadeOutGiven);
    m_forcedEndTime = ReadTime(node, "ForcedEndTime", 2.0f, &m_forcedEndGiven);
}

void CContainerContent::WriteCommonAttributes(IXMLNode& node) const
{
    node.SetAttribute("Pan", FormatFloat(m_pan));
    node.SetAttribute("Pitch", FormatFloat(m_pitch));
    node.SetAttribute("Volume", FormatFloat(m_volume));
    node.SetAttribute("Weight", std::to_string(m_weight));
    node.SetAttribute("Looped", m_looped ? "1" : "0");
}

void CContainerContent::CopyContentFrom(const CContainerContent& source)
{
    m_pitch = source.m_pitch;
    m_pan = source.m_pan;
    m_volume = source.m_volume;
    m_parentPitch = source.m_parentPitch;
    m_parentPan = source.m_parentPan;
    m_parentVolume = source.m_parentVolume;
    m_fadeInTime = source.m_fadeInTime;
    m_fadeOutTime = source.m_fadeOutTime;
    m_forcedEndTime = source.m_forcedEndTime;
    m_looped = source.m_looped;
    // A copy starts idle with play id -1, whatever the source is doing; SetPlayId has to give it
    // an id of its own.
    m_playing = false;
    m_fadeInGiven = source.m_fadeInGiven;
    m_fadeOutGiven = source.m_fadeOutGiven;
    m_forcedEndGiven = source.m_forcedEndGiven;
    m_weight = source.m_weight;
    m_depth = source.m_depth;
    m_playId = -1;
}

// ---- Timeline steps

bool CSoundActionWait::Run(float seconds)
{
    // True means the step needs more time. Time beyond the end is not carried over: a wait of 0.05
    // with frames of 0.033 ends in the second update, and the next step first runs in the third.
    m_remaining -= seconds;
    return m_remaining > 0.0f;
}

bool CSoundActionPlay::Run(float seconds)
{
    // The children start on the first run and are updated in the same call, so they lose no frame.
    // The step is finished when UpdateChildren finds none of them playing.
    if (!m_started)
    {
        m_started = true;
        m_container->ExecutePlay();
    }
    return m_container->UpdateChildren(seconds);
}

// ---- CSoundContainer

CSoundContainer::~CSoundContainer() = default;

std::shared_ptr<ISoundComponent> CSoundContainer::GetChild(int index) const
{
    if (index < 0 || size_t(index) >= m_children.size())
        return nullptr;
    return m_children[size_t(index)];
}

// Lays out an optional wait, one play step and an optional wait after it; nothing sounds until
// Update runs them. The container counts as playing from here on, also during the first wait.
// CSequenceContainer appends its further steps to this timeline.
void CSoundContainer::StartTimeline()
{
    m_timeline.clear();
    LogD("%s::Play()", GetClassName());
    m_playing = true;
    const float delay = RandomInRange(m_delayMin, m_delayMax);
    if (delay > 0.0f)
        m_timeline.push_back(std::make_shared<CSoundActionWait>(delay));
    m_timeline.push_back(std::make_shared<CSoundActionPlay>(this));
    const float wait = RandomInRange(m_waitAfterMin, m_waitAfterMax);
    if (wait != 0.0f)
        m_timeline.push_back(std::make_shared<CSoundActionWait>(wait));
    if (delay > 0.0f || wait != 0.0f)
    {
        char text[128] = "";
        if (delay > 0.0f)
            std::snprintf(text, sizeof text, " wait before play = %f", double(delay));
        if (wait != 0.0f)
        {
            const size_t used = std::char_traits<char>::length(text);
            std::snprintf(text + used, sizeof text - used, " wait after play = %f", double(wait));
        }
        LogD("%s", text);
    }
}

void CSoundContainer::Play()
{
    if (m_playing)
        return;
    // A looped container comes through here again for each pass, so its delay and wait are drawn
    // anew every time.
    StartTimeline();
}

void CSoundContainer::Stop()
{
    m_timeline.clear();
    for (const auto& child : m_children)
        child->Stop();
    m_playing = false;
}

void CSoundContainer::ForceEnd()
{
    LogD("CSoundContainer::ForceEnd()");
    for (const auto& child : m_children)
        child->ForceEnd();
    m_looped = false;
    // Only a play step that has started the children is kept, so that the
    // container ends once they have faded out. One that has not run yet would
    // start them after the forced end (a looping file would then play on).
    const auto* front =
        m_timeline.empty() ? nullptr : dynamic_cast<CSoundActionPlay*>(m_timeline.front().get());
    const bool keepFront = front != nullptr && front->HasStarted();
    // Cutting down to one step also drops the wait after it and, in a sequence, the children not
    // yet started. With an empty timeline the next Update marks the container as not playing.
    if (keepFront)
        m_timeline.resize(1);
    else
        m_timeline.clear();
}

void CSoundContainer::SetVolume(float volume)
{
    if (std::isfinite(volume))
        m_volume = Clamp(volume, 0.0f, 100.0f);
    // With parent volume 0.5 and own volume 0.8 the children receive 0.4. Each level clamps what
    // it receives, so 50 x 4 reaches them as 100.
    for (const auto& child : m_children)
        child->SetParentVolume(m_parentVolume * m_volume);
}

void CSoundContainer::SetPitch(float pitch)
{
    if (std::isfinite(pitch))
        m_pitch = pitch;
    for (const auto& child : m_children)
        child->SetParentPitch(m_parentPitch * m_pitch);
}

void CSoundContainer::SetPan(float pan)
{
    if (std::isfinite(pan))
        m_pan = Clamp(pan, -1.0f, 1.0f);
    for (const auto& child : m_children)
        child->SetParentPan(CombinePan(m_pan, m_parentPan));
}

void CSoundContainer::GetLowLevelSounds(std::vector<std::shared_ptr<ISoundLow>>& sounds)
{
    for (const auto& child : m_children)
        child->GetLowLevelSounds(sounds);
}

void CSoundContainer::GetFileNames(std::vector<std::string>& names)
{
    for (const auto& child : m_children)
        child->GetFileNames(names);
}

void CSoundContainer::Update(float seconds)
{
    // An empty timeline, as ForceEnd can leave it, ends the container here without reaching the
    // loop test below.
    m_playing = !m_timeline.empty();
    if (!m_playing)
        return;
    // Running a step touches only the children, never this timeline.
    if (!m_timeline.front()->Run(seconds))
        m_timeline.erase(m_timeline.begin());
    m_playing = !m_timeline.empty();
    // At most one step runs per call. The playing flag is already false at this point, which Play
    // needs, since it ignores a container that still plays; the new timeline starts with the next
    // update.
    if (!m_playing)
        PlayAgainIfLooped();
}

void CSoundContainer::LoadSamples()
{
    for (const auto& child : m_children)
        child->LoadSamples();
}

void CSoundContainer::UnloadSamples()
{
    for (const auto& child : m_children)
        child->UnloadSamples();
}

void CSoundContainer::CopyContainerFrom(const CSoundContainer& source, bool shareLoadedSounds)
{
    CopyContentFrom(source);
    m_delayMin = source.m_delayMin;
    m_delayMax = source.m_delayMax;
    m_waitAfterMin = source.m_waitAfterMin;
    m_waitAfterMax = source.m_waitAfterMax;
    // Expects a copy that has no children yet, as they are appended. The timeline is not copied,
    // so the copy has to be played on its own.
    m_children.reserve(source.m_children.size());
    for (const auto& child : source.m_children)
        m_children.push_back(child->Clone(shareLoadedSounds));
}

std::shared_ptr<CContainerContent> CSoundContainer::Clone(bool shareLoadedSounds) const
{
    auto copy = std::make_shared<CSoundContainer>();
    copy->CopyContainerFrom(*this, shareLoadedSounds);
    return copy;
}

bool CSoundContainer::ReadContainer(const IXMLNode& node)
{
    ReadCommonAttributes(node);
    // "Delay" is the fallback for both ends: Delay 1 with DelayMax 3 gives 1 to 3. Delay 1 with
    // DelayMin 5 would give 5 to 1, so the maximum is raised to 5. The wait after playing is read
    // the same way.
    const float delay = ReadTime(node, "Delay", 0.0f, nullptr);
    m_delayMin = ReadTime(node, "DelayMin", delay, nullptr);
    m_delayMax = std::max(m_delayMin, ReadTime(node, "DelayMax", delay, nullptr));
    const float wait = ReadTime(node, "WaitAfter", 0.0f, nullptr);
    m_waitAfterMin = ReadTime(node, "WaitAfterMin", wait, nullptr);
    m_waitAfterMax = std::max(m_waitAfterMin, ReadTime(node, "WaitAfterMax", wait, nullptr));

    m_children.clear();
    for (uint32_t i = 0; i < node.GetChildCount(); ++i)
    {
        const std::shared_ptr<IXMLNode> element = node.GetChild(i);
        if (!element)
            continue;
        if (!IsContainerName(*element))
        {
            ScriptError(*this, "Unknown container type '%s' found during load of sound script",
                        element->GetName());
            continue;
        }
        if (m_depth + 1 > kMaxSoundScriptDepth)
        {
            ScriptError(*this, "Sound script nests deeper than %d levels; '%s' skipped", kMaxSoundScriptDepth,
                        element->GetName());
            continue;
        }
        const std::shared_ptr<CContainerContent> child = MakeComponent(*element);
        // Depth and play id must be set before the child loads: it checks the nesting limit of its
        // own children against its depth, and both values appear in its trace lines.
        child->SetDepth(int16_t(m_depth + 1));
        child->SetPlayId(m_playId);
        child->LoadFromXml(*element);
        m_children.push_back(child);
        // Comes after the child's load, which would otherwise overwrite the times and has yet to
        // find out which of them the script gives.
        child->SetFadeInTime(m_fadeInTime);
        child->SetFadeOutTime(m_fadeOutTime);
        child->SetForcedEndTime(m_forcedEndTime);
    }
    // Pushed down once all children exist. Nested containers have done this during their own load
    // and now do it again with the values from above.
    SetPan(m_pan);
    SetPitch(m_pitch);
    SetVolume(m_volume);
    return true;
}

bool CSoundContainer::LoadFromXml(const IXMLNode& node)
{
    return ReadContainer(node);
}

void CSoundContainer::WriteContainer(IXMLNode& node) const
{
    WriteCommonAttributes(node);
    node.SetAttribute("DelayMin", FormatFloat(m_delayMin));
    node.SetAttribute("DelayMax", FormatFloat(m_delayMax));
    node.SetAttribute("WaitAfterMin", FormatFloat(m_waitAfterMin));
    node.SetAttribute("WaitAfterMax", FormatFloat(m_waitAfterMax));
    for (const auto& child : m_children)
    {
        const std::shared_ptr<IXMLNode> element = node.AddChild();
        if (!element)
            continue;
        element->SetName(child->GetClassName());
        child->SaveToXml(element);
    }
}

bool CSoundContainer::SaveToXml(const std::shared_ptr<IXMLNode>& node) const
{
    if (!node)
        return false;
    WriteContainer(*node);
    return true;
}

void CSoundContainer::StopLooping()
{
    // Leaves the timeline alone, so the current pass plays to its end, unlike Stop and ForceEnd,
    // which cut it short.
    m_looped = false;
    for (const auto& child : m_children)
        child->StopLooping();
}

void CSoundContainer::Pause(bool pause)
{
    // Only the children are paused. The timeline still advances with each Update, so a wait keeps
    // running; CSoundInstance::Hold stops that as well.
    for (const auto& child : m_children)
        child->Pause(pause);
}

void CSoundContainer::SetFadeInTime(float seconds)
{
    // A container with a time of its own passes that one down in place of its parent's, so each
    // child gets the nearest time given above it.
    if (!m_fadeInGiven)
        m_fadeInTime = seconds;
    for (const auto& child : m_children)
        child->SetFadeInTime(m_fadeInTime);
}

void CSoundContainer::SetFadeOutTime(float seconds)
{
    if (!m_fadeOutGiven)
        m_fadeOutTime = seconds;
    for (const auto& child : m_children)
        child->SetFadeOutTime(m_fadeOutTime);
}

void CSoundContainer::SetForcedEndTime(float seconds)
{
    if (!m_forcedEndGiven)
        m_forcedEndTime = seconds;
    for (const auto& child : m_children)
        child->SetForcedEndTime(m_forcedEndTime);
}

void CSoundContainer::SetMasterVolume(float master)
{
    for (const auto& child : m_children)
        child->SetMasterVolume(master);
}

void CSoundContainer::SetPlayId(int16_t id)
{
    m_playId = id;
    for (const auto& child : m_children)
        child->SetPlayId(id);
}

void CSoundContainer::PlayAgainIfLooped()
{
    if (m_looped)
        Play();
}

void CSoundContainer::ExecutePlay()
{
    LogD("CSoundContainer::ExecutePlay() on %d samples", int(m_children.size()));
    for (const auto& child : m_children)
        child->Play();
}

bool CSoundContainer::UpdateChildren(float seconds)
{
    bool playing = false;
    for (const auto& child : m_children)
    {
        // Every child is updated, even after one is found playing; the result only says whether at
        // least one still plays.
        child->Update(seconds);
        playing = child->IsPlaying() || playing;
    }
    return playing;
}

// ---- CSequenceContainer

void CSequenceContainer::Play()
{
    if (m_playing)
        return;
    // StartTimeline covers the first child and the loop adds the others. Three children with a
    // delay and a wait give: delay, play, wait, play, wait, play, wait. Each wait is drawn
    // separately, and the delay comes once per pass.
    StartTimeline();
    m_next = 0;
    for (size_t i = 1; i < m_children.size(); ++i)
    {
        m_timeline.push_back(std::make_shared<CSoundActionPlay>(this));
        const float wait = RandomInRange(m_waitAfterMin, m_waitAfterMax);
        if (wait != 0.0f)
            m_timeline.push_back(std::make_shared<CSoundActionWait>(wait));
    }
}

void CSequenceContainer::ExecutePlay()
{
    // An empty sequence still has one play step, which ends up here and finishes at once.
    if (m_next >= m_children.size())
        return;
    LogD("CSequenceContainer::ExecutePlay() on sample %d", int(m_next));
    m_children[m_next]->Play();
    ++m_next;
}

std::shared_ptr<CContainerContent> CSequenceContainer::Clone(bool shareLoadedSounds) const
{
    auto copy = std::make_shared<CSequenceContainer>();
    copy->CopyContainerFrom(*this, shareLoadedSounds);
    return copy;
}

// ---- CRandomContainer

void CRandomContainer::ExecutePlay()
{
    if (m_children.empty())
        return;
    // Weights are never negative (the reader refuses them); sum in 64 bits.
    int64_t sum = 0;
    for (const auto& child : m_children)
        sum += std::max(0, child->GetWeight());
    if (sum <= 0)
        return;
    // Walks the children, taking each weight off until the rest falls inside one. Weights 1, 3 and
    // 2 sum to 6; r = 4 becomes 3 after the first child and 0 after the second, so the third
    // plays. Weight 0 is never picked, and the same child can be picked twice in a row.
    int64_t r = int64_t(NextRandom()) % sum;
    for (size_t i = 0; i < m_children.size(); ++i)
    {
        const int64_t weight = std::max(0, m_children[i]->GetWeight());
        if (r < weight)
        {
            LogD("CRandomContainer::ExecutePlay() on random sample %d of %d , total weight = %d , sample "
                 "weight = %d",
                 int(i), int(m_children.size()), int(sum), int(weight));
            m_children[i]->Play();
            return;
        }
        r -= weight;
    }
}

std::shared_ptr<CContainerContent> CRandomContainer::Clone(bool shareLoadedSounds) const
{
    auto copy = std::make_shared<CRandomContainer>();
    copy->CopyContainerFrom(*this, shareLoadedSounds);
    return copy;
}

// ---- CSoundInstance

CSoundInstance::CSoundInstance() : m_liveCount(std::make_shared<int>(1)) {}

CSoundInstance::~CSoundInstance()
{
    --*m_liveCount;
}

void CSoundInstance::Play()
{
    // The indent is two columns per depth level, but never less than the one space that %*c
    // prints.
    SoundObserverPrint("W:[%d,%d]%*c CSoundInstance::Play() file = '%s'", int(m_playId), int(m_depth),
                       int(m_depth) * 2, ' ', m_name.c_str());
    CSoundContainer::Play();
}

void CSoundInstance::Update(float seconds)
{
    // While held, no time reaches the timeline, so waits stand still along with the sounds.
    if (m_held || !m_playing)
        return;
    CSoundContainer::Update(seconds);
    // If the container update has already begun the next pass, the playing flag is true again and
    // nothing happens here.
    if (!m_playing && m_looped)
        Play();
}

void CSoundInstance::Pause(bool pause)
{
    // A held sound can be paused but not resumed; only Hold(false) lets it go on, and that resumes
    // the children even if Pause had stopped them before.
    if (pause || !m_held)
        CSoundContainer::Pause(pause);
}

void CSoundInstance::Hold(bool hold)
{
    m_held = hold;
    CSoundContainer::Pause(hold);
}

void CSoundInstance::SetMasterVolume(float master)
{
    if (std::isfinite(master))
        m_masterFactor = master;
    // Both factors are kept apart so that either can change alone: master 0.5 with ambient 0.4
    // sends 0.2, and raising master to 1 then sends 0.4.
    CSoundContainer::SetMasterVolume(m_masterFactor * m_ambientFactor);
}

void CSoundInstance::SetAmbientVolume(float ambient)
{
    // A sound not marked ambient keeps its factor and merely sends the same product again.
    if (m_ambient && std::isfinite(ambient))
        m_ambientFactor = ambient;
    CSoundContainer::SetMasterVolume(m_ambientFactor * m_masterFactor);
}

std::shared_ptr<CContainerContent> CSoundInstance::Clone(bool shareLoadedSounds) const
{
    auto copy = std::make_shared<CSoundInstance>();
    // The copy gives up the counter its constructor made and joins the source's, so the increment
    // here is matched by the decrement in its destructor.
    copy->m_liveCount = m_liveCount;
    ++*m_liveCount;
    copy->CopyContainerFrom(*this, shareLoadedSounds);
    copy->m_name = m_name;
    copy->m_held = m_held;
    copy->m_ambient = m_ambient;
    copy->m_voiceover = m_voiceover;
    copy->m_masterFactor = m_masterFactor;
    copy->m_ambientFactor = m_ambientFactor;
    return copy;
}

bool CSoundInstance::LoadFromXml(const IXMLNode& node)
{
    ReadContainer(node);
    m_looped = ReadBool(Attribute(node, "Looped"));
    m_ambient = ReadBool(Attribute(node, "Ambient"));
    const float volume = Clamp(ReadFloat(node, "Volume", 1.0f), 0.0f, 100.0f);
    const float pan = Clamp(ReadFloat(node, "Pan", 0.0f), -1.0f, 1.0f);
    const float pitch = ReadFloat(node, "Pitch", 1.0f);
    // The script's values move to the parent side and the instance's own become neutral, so later
    // calls scale the script's level and do not replace it: with Volume 0.8 in the script,
    // SetVolume(0.5) sends 0.4 to the children. This must follow ReadContainer, which stores the
    // script's values as the instance's own.
    m_pan = 0.0f;
    m_pitch = 1.0f;
    m_volume = 1.0f;
    m_parentVolume = volume;
    m_parentPan = pan;
    m_parentPitch = pitch;
    SetPan(0.0f);
    SetPitch(1.0f);
    SetVolume(1.0f);
    return true;
}

bool CSoundInstance::SaveToXml(const std::shared_ptr<IXMLNode>& node) const
{
    if (!node)
        return false;
    WriteContainer(*node);
    node->SetAttribute("Looped", m_looped ? "1" : "0");
    node->SetAttribute("Ambient", m_ambient ? "1" : "0");
    return true;
}
} // namespace Tarvo
