#pragma once
// The sound tree: what a sound script (".snd" XML) becomes and how it plays.
//
// A CSoundInstance is the root. The sound manager keeps one per script as the
// definition and plays copies of it (Clone); a definition never plays itself.
// Containers decide what plays and when: CSoundContainer plays all children at
// once, CSequenceContainer one after another, CRandomContainer one chosen by
// weight. Each container runs a timeline of steps (wait before, play, wait
// after); only the front step runs in a frame. CSample is a leaf holding
// CSampleFile objects, each binding one audio file to one low-level sound of
// the audio device; a sample plays its first file only.
//
// Volume, pitch and pan multiply (pans combine with CombinePan) from the root
// down to the sample files, which clamp them to their ranges (volume 0..1,
// pitch 0.5..2, pan -1..1). Fade-in, fade-out and forced-end times are
// inherited from the nearest element that gives them (defaults 0, 0, 2 s).
//
// Script format (element and attribute names are case-sensitive):
//   root element (any name): a container that plays all children; after its
//     children it reads "Looped", "Ambient", "Volume", "Pan", "Pitch" again.
//   "CSoundContainer", "CSequenceContainer", "CRandomContainer", "CSample":
//     "Pan", "Pitch", "Volume", "Weight", "Looped", "FadeInTime",
//     "FadeOutTime", "ForcedEndTime"; containers (not "CSample") also "Delay"
//     (sets "DelayMin" and "DelayMax"), "DelayMin", "DelayMax", "WaitAfter"
//     (sets "WaitAfterMin" and "WaitAfterMax"), "WaitAfterMin",
//     "WaitAfterMax"; a maximum below its minimum is raised to it.
//   any element inside "CSample" is a sample file: "Pan", "Pitch", "Volume",
//     "FileName", "Looped" and the three times.
// Floats read like atof, ints like atoi, bools are true when the text begins
// with '1', 'T' or 't'. Hostile input is refused with an error line in the
// engine log (and the observer), never a crash: an unknown element is skipped; elements nested deeper than
// kMaxSoundScriptDepth are skipped; a value that is not a finite number takes
// the attribute's default; a time below 0 or above kMaxSoundScriptSeconds and
// a negative weight take the attribute's default too.
//
// Trace lines ("[play id,depth]" and two spaces per level) go to the engine log
// while the work trace is on, and always to the observer stream; both are the
// sound manager's settings (SetSoundTrace) and read as off and empty while no
// manager exists.
//
// Random delays and weighted picks draw from the engine's random source
// (kernel/Random.h) with the "mod 10000" and "mod weight sum" arithmetic.
// Main thread only.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace Tarvo
{
class IAudioDevice;
class IXMLNode;
class IStreamWriter;
class ISoundLow;

// The deepest container nesting a script may use (the root is depth 0).
constexpr int kMaxSoundScriptDepth = 32;
// The longest time (delay, pause, fade) a script may give, in seconds.
constexpr float kMaxSoundScriptSeconds = 3600.0f;

// ---- Sound trace settings (owned by the sound manager)
void SetSoundTraceWork(bool on);
bool GetSoundTraceWork();
void SetSoundTraceObserver(const std::weak_ptr<IStreamWriter>& observer);
// Formats the line and writes it and "\r\n" to the observer while it lives.
void SoundObserverPrint(const char* format, ...) __attribute__((format(printf, 1, 2)));

// ---- The clock sample files and songs play on (owned by the sound manager,
// see CSoundManager::SetFollowsGameClock): off, a sample file asks its device
// how far it has played and whether it has ended; on, it counts the game
// seconds its updates are given while it plays unpaused (not those of the
// update in the frame it started) and ends when they reach its length,
// stopping the device sound if that still plays. A song does the same
// (CProject_Song). Off while no manager exists.
void SetSoundGameClock(bool on);
bool GetSoundGameClock();

// The engine core's audio device (the process-wide one when the core names
// none); empty without a core or a device.
std::shared_ptr<IAudioDevice> GetEngineAudioDevice();

// The words of a developer console line (the matches of
// "[.A-Za-z0-9_-]+\b", in order); empty without an engine core.
std::vector<std::string> ConsoleWords(const std::string& line);

// Both clamped to [-1, 1]: (1 + min(0,a))(1 + min(0,b)) - (1 - max(0,a))(1 - max(0,b)).
float CombinePan(float a, float b);
// min + (max - min) * ((r mod 10000) / 10000) with r from the engine's random source.
float RandomInRange(float minimum, float maximum);

class ISoundComponent
{
public:
    virtual ~ISoundComponent();
    virtual int GetChildCount() const = 0;
    // Empty for an index out of range.
    virtual std::shared_ptr<ISoundComponent> GetChild(int index) const = 0;
    virtual const char* GetClassName() const = 0;
};

class ISoundInstance : public ISoundComponent
{
public:
    virtual void Play() = 0;
    virtual void Stop() = 0;
    // Ends gracefully: sample files fade out over their forced-end time.
    virtual void ForceEnd() = 0;
    virtual bool IsPlaying() = 0;
    virtual void SetVolume(float volume) = 0;
    virtual void SetPitch(float pitch) = 0;
    virtual void SetPan(float pan) = 0;
    // Appends the low-level sounds of every sample file below with a file name.
    virtual void GetLowLevelSounds(std::vector<std::shared_ptr<ISoundLow>>& sounds) = 0;
    // Appends the non-empty file names of every sample file below.
    virtual void GetFileNames(std::vector<std::string>& names) = 0;
};

class CContainerContent : public ISoundInstance
{
public:
    int GetWeight() const { return m_weight; }
    virtual void Update(float seconds) = 0;
    virtual void LoadSamples() = 0;
    virtual void UnloadSamples() = 0;
    virtual std::shared_ptr<CContainerContent> Clone(bool shareLoadedSounds) const = 0;
    // Reads the element (and its children); false only for an empty node.
    virtual bool LoadFromXml(const IXMLNode& node) = 0;
    virtual bool SaveToXml(const std::shared_ptr<IXMLNode>& node) const = 0;
    virtual void SetParentVolume(float volume);
    virtual void SetParentPitch(float pitch);
    virtual void SetParentPan(float pan);
    virtual void StopLooping() = 0;
    virtual void Pause(bool pause) = 0;
    virtual void SetFadeInTime(float seconds) = 0;
    virtual void SetFadeOutTime(float seconds) = 0;
    virtual void SetForcedEndTime(float seconds) = 0;
    virtual void SetMasterVolume(float master) = 0;
    virtual void SetAmbientVolume(float ambient) = 0;
    virtual void SetPlayId(int16_t id) = 0;

    void SetDepth(int16_t depth) { m_depth = depth; }
    int16_t GetDepth() const { return m_depth; }
    int16_t GetPlayId() const { return m_playId; }
    float GetOwnVolume() const { return m_volume; }
    float GetOwnPitch() const { return m_pitch; }
    float GetOwnPan() const { return m_pan; }
    float GetFadeInTime() const { return m_fadeInTime; }
    float GetFadeOutTime() const { return m_fadeOutTime; }
    float GetForcedEndTime() const { return m_forcedEndTime; }
    bool IsLooped() const { return m_looped; }

    // Trace lines with this node's play id and depth.
    void LogD(const char* format, ...) const __attribute__((format(printf, 2, 3)));
    void LogE(const char* format, ...) const __attribute__((format(printf, 2, 3)));

protected:
    // Reads the attributes every container and "CSample" share.
    void ReadCommonAttributes(const IXMLNode& node);
    void WriteCommonAttributes(IXMLNode& node) const;
    // A time attribute: default when absent; logged and default when hostile.
    float ReadTime(const IXMLNode& node, const char* name, float fallback, bool* given) const;
    float ReadFloat(const IXMLNode& node, const char* name, float fallback) const;
    void CopyContentFrom(const CContainerContent& source);

    float m_pitch = 1.0f;
    float m_pan = 0.0f;
    float m_volume = 1.0f;
    float m_parentPitch = 1.0f;
    float m_parentPan = 0.0f;
    float m_parentVolume = 1.0f;
    float m_fadeInTime = 0.0f;
    float m_fadeOutTime = 0.0f;
    float m_forcedEndTime = 2.0f;
    bool m_looped = false;
    bool m_playing = false;
    bool m_fadeInGiven = false;
    bool m_fadeOutGiven = false;
    bool m_forcedEndGiven = false;
    int32_t m_weight = 1;
    int16_t m_depth = 0;
    int16_t m_playId = -1;
};

class CSoundContainer;

// One step of a container's timeline.
class CSoundAction
{
public:
    virtual ~CSoundAction();
    // Advances the step; false once it has ended.
    virtual bool Run(float seconds) = 0;
};

class CSoundActionWait final : public CSoundAction
{
public:
    explicit CSoundActionWait(float seconds) : m_remaining(seconds) {}
    bool Run(float seconds) override;

private:
    float m_remaining;
};

class CSoundActionPlay final : public CSoundAction
{
public:
    explicit CSoundActionPlay(CSoundContainer* container) : m_container(container) {}
    bool Run(float seconds) override;
    // The step has started the container's children.
    bool HasStarted() const { return m_started; }

private:
    CSoundContainer* m_container;
    bool m_started = false;
};

class CSoundContainer : public CContainerContent
{
public:
    CSoundContainer() = default;
    ~CSoundContainer() override;

    int GetChildCount() const override { return int(m_children.size()); }
    std::shared_ptr<ISoundComponent> GetChild(int index) const override;
    const char* GetClassName() const override { return "CSoundContainer"; }

    void Play() override;
    void Stop() override;
    void ForceEnd() override;
    bool IsPlaying() override { return m_playing; }
    void SetVolume(float volume) override;
    void SetPitch(float pitch) override;
    void SetPan(float pan) override;
    void GetLowLevelSounds(std::vector<std::shared_ptr<ISoundLow>>& sounds) override;
    void GetFileNames(std::vector<std::string>& names) override;

    void Update(float seconds) override;
    void LoadSamples() override;
    void UnloadSamples() override;
    std::shared_ptr<CContainerContent> Clone(bool shareLoadedSounds) const override;
    bool LoadFromXml(const IXMLNode& node) override;
    bool SaveToXml(const std::shared_ptr<IXMLNode>& node) const override;
    void StopLooping() override;
    void Pause(bool pause) override;
    void SetFadeInTime(float seconds) override;
    void SetFadeOutTime(float seconds) override;
    void SetForcedEndTime(float seconds) override;
    void SetMasterVolume(float master) override;
    void SetAmbientVolume(float) override {}
    void SetPlayId(int16_t id) override;

    virtual void Hold(bool) {}
    virtual void PlayAgainIfLooped();
    virtual void ExecutePlay();
    // Update on every child; true when one still plays afterwards.
    virtual bool UpdateChildren(float seconds);

    float GetDelayMin() const { return m_delayMin; }
    float GetDelayMax() const { return m_delayMax; }
    float GetWaitAfterMin() const { return m_waitAfterMin; }
    float GetWaitAfterMax() const { return m_waitAfterMax; }
    size_t GetTimelineLength() const { return m_timeline.size(); }

protected:
    // Empty timeline, trace, playing; wait before, play step, wait after.
    void StartTimeline();
    void CopyContainerFrom(const CSoundContainer& source, bool shareLoadedSounds);
    bool ReadContainer(const IXMLNode& node);
    void WriteContainer(IXMLNode& node) const;

    float m_delayMin = 0.0f;
    float m_delayMax = 0.0f;
    float m_waitAfterMin = 0.0f;
    float m_waitAfterMax = 0.0f;
    std::vector<std::shared_ptr<CSoundAction>> m_timeline;
    std::vector<std::shared_ptr<CContainerContent>> m_children;
};

class CSequenceContainer final : public CSoundContainer
{
public:
    const char* GetClassName() const override { return "CSequenceContainer"; }
    void Play() override;
    void ExecutePlay() override;
    std::shared_ptr<CContainerContent> Clone(bool shareLoadedSounds) const override;

private:
    size_t m_next = 0;
};

class CRandomContainer final : public CSoundContainer
{
public:
    const char* GetClassName() const override { return "CRandomContainer"; }
    void ExecutePlay() override;
    std::shared_ptr<CContainerContent> Clone(bool shareLoadedSounds) const override;
};

class CSoundInstance final : public CSoundContainer
{
public:
    // A new definition: its live-object count starts at 1.
    CSoundInstance();
    ~CSoundInstance() override;

    const char* GetClassName() const override { return "CSoundInstance"; }
    void Play() override;
    void Update(float seconds) override;
    void Pause(bool pause) override;
    void Hold(bool hold) override;
    void SetMasterVolume(float master) override;
    void SetAmbientVolume(float ambient) override;
    std::shared_ptr<CContainerContent> Clone(bool shareLoadedSounds) const override;
    bool LoadFromXml(const IXMLNode& node) override;
    bool SaveToXml(const std::shared_ptr<IXMLNode>& node) const override;

    const std::string& GetName() const { return m_name; }
    void SetName(const std::string& name) { m_name = name; }
    // The definition and all its copies that exist.
    int GetInstanceCount() const { return *m_liveCount; }
    void SetVoiceover(bool voiceover) { m_voiceover = voiceover; }
    bool IsVoiceover() const { return m_voiceover; }
    bool IsAmbient() const { return m_ambient; }
    bool IsHeld() const { return m_held; }

private:
    std::shared_ptr<int> m_liveCount;
    std::string m_name;
    bool m_held = false;
    bool m_ambient = false;
    bool m_voiceover = false;
    float m_masterFactor = 1.0f;
    float m_ambientFactor = 1.0f;
};

class CSampleFile;

class CSample final : public CContainerContent
{
public:
    CSample() = default;
    ~CSample() override;

    int GetChildCount() const override { return 0; }
    std::shared_ptr<ISoundComponent> GetChild(int) const override { return nullptr; }
    const char* GetClassName() const override { return "CSample"; }

    void Play() override;
    void Stop() override;
    void ForceEnd() override;
    bool IsPlaying() override;
    void SetVolume(float volume) override;
    void SetPitch(float pitch) override;
    void SetPan(float pan) override;
    void GetLowLevelSounds(std::vector<std::shared_ptr<ISoundLow>>& sounds) override;
    void GetFileNames(std::vector<std::string>& names) override;

    void Update(float seconds) override;
    void LoadSamples() override;
    void UnloadSamples() override;
    std::shared_ptr<CContainerContent> Clone(bool shareLoadedSounds) const override;
    bool LoadFromXml(const IXMLNode& node) override;
    bool SaveToXml(const std::shared_ptr<IXMLNode>& node) const override;
    void StopLooping() override;
    void Pause(bool pause) override;
    void SetFadeInTime(float seconds) override;
    void SetFadeOutTime(float seconds) override;
    void SetForcedEndTime(float seconds) override;
    void SetMasterVolume(float master) override;
    void SetAmbientVolume(float) override {}
    void SetPlayId(int16_t id) override;

    const std::vector<std::shared_ptr<CSampleFile>>& GetFiles() const { return m_files; }

private:
    std::vector<std::shared_ptr<CSampleFile>> m_files;
};

// One audio file bound to one low-level sound: starts, stops, fades, pauses.
class CSampleFile
{
public:
    // Makes its low-level sound object at once when an audio device exists.
    CSampleFile();
    // A copy (see CSample::Clone); with shareLoadedSounds the copy's low-level
    // sound is a clone of the source's, which shares the loaded data.
    CSampleFile(const CSampleFile& source, bool shareLoadedSounds);
    virtual ~CSampleFile();
    CSampleFile& operator=(const CSampleFile&) = delete;

    // The live sample files of the process.
    static int GetSampleFileCount();

    virtual void Play();
    virtual void Stop();
    // True while paused, else the playing flag.
    virtual bool IsPlaying();
    virtual bool Load();
    virtual void Unload();
    virtual void SetVolume(float volume);
    virtual void SetPitch(float pitch);
    virtual void SetPan(float pan);
    virtual void SetLooped(bool looped);
    virtual void SetParentVolume(float volume);
    virtual void SetParentPitch(float pitch);
    virtual void SetParentPan(float pan);
    virtual void SetFadeInTime(float seconds);
    virtual void SetFadeOutTime(float seconds);
    virtual void SetForcedEndTime(float seconds);
    virtual void SetMasterVolume(float master);
    virtual bool LoadFromXml(const IXMLNode& node);
    virtual bool SaveToXml(const std::shared_ptr<IXMLNode>& node) const;
    virtual void Update(float seconds);
    virtual void Pause(bool pause);
    virtual void ForceEnd();
    virtual float GetDuration() const { return m_duration; }
    // Tries the name with ".caf" in place of its extension first.
    virtual void SetFileName(const std::string& name);
    virtual void GetLowLevelSounds(std::vector<std::shared_ptr<ISoundLow>>& sounds);
    virtual void GetFileNames(std::vector<std::string>& names);
    virtual bool CreateLowLevelSound();

    const std::string& GetFileName() const { return m_fileName; }
    const std::shared_ptr<ISoundLow>& GetLowLevelSound() const { return m_sound; }
    float GetFadeInTime() const { return m_fadeInTime; }
    float GetFadeOutTime() const { return m_fadeOutTime; }
    float GetForcedEndTime() const { return m_forcedEndTime; }
    bool IsFading() const { return m_fading; }
    void SetDepth(int16_t depth) { m_depth = depth; }
    void SetPlayId(int16_t id) { m_playId = id; }
    int16_t GetDepth() const { return m_depth; }
    int16_t GetPlayId() const { return m_playId; }

    void LogD(const char* format, ...) const __attribute__((format(printf, 2, 3)));
    void LogE(const char* format, ...) const __attribute__((format(printf, 2, 3)));

private:
    void SetLowLevelVolume(float volume);
    void StartFade(float from, float to, float seconds);
    // Whether the sound plays on (the device's answer, or on the game's clock
    // whether the played seconds are short of its length).
    bool SoundGoesOn();

    std::string m_fileName;
    float m_duration = 0.0f;
    float m_pitch = 1.0f;
    float m_pan = 0.0f;
    float m_volume = 1.0f;
    float m_parentPitch = 1.0f;
    float m_parentPan = 0.0f;
    float m_parentVolume = 1.0f;
    float m_masterFactor = 1.0f;
    std::shared_ptr<ISoundLow> m_sound;
    bool m_looped = false;
    bool m_fading = false;
    bool m_playing = false;
    float m_fadeStart = 0.0f;
    float m_fadeEnd = 1.0f;
    float m_fadeLeft = 0.0f;
    float m_fadeLength = 0.0f;
    float m_fadeInTime = 0.0f;
    float m_fadeOutTime = 0.0f;
    float m_forcedEndTime = 2.0f;
    bool m_fadeInGiven = false;
    bool m_fadeOutGiven = false;
    bool m_forcedEndGiven = false;
    bool m_paused = false;
    // On the game's clock: the seconds played since Play, and whether a fade
    // to silence has stopped the sound.
    float m_playedSeconds = 0.0f;
    bool m_silenced = false;
    int16_t m_depth = 0;
    int16_t m_playId = 0;
};
} // namespace Tarvo
