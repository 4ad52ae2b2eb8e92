#pragma once
// The sound manager: the engine's one entry point for sound effects, ambient
// loops and voice-overs, read from sound scripts (".snd" XML files). It is a
// process-wide singleton that the engine core makes at start-up, right after
// the audio device, and releases at shutdown.
//
// This version knows the active and disabled states, lists the sound files a
// script names, and plays a script by starting every sound file it names at
// once through the audio device at the master volume (0.7); containers,
// timelines and fades come later behind the same interface.
// Main thread only.
//
// Sound script, as far as this version reads it: an XML document whose root
// element (any name) holds container elements "CSoundContainer",
// "CRandomContainer" and "CSequenceContainer" (which hold further container
// elements) and "CSample"; every element inside a "CSample", whatever its
// name, is one sound file named by its "FileName" attribute. Elements of any
// other name inside the root or a container are skipped.
#include <memory>
#include <string>
#include <vector>

namespace Tarvo
{
class ISfxBase;

class ISoundManager
{
public:
    virtual ~ISoundManager();
    // Plays the sound script of that name; false (logged) when it names no
    // sound file that could be loaded, or the manager is disabled.
    virtual bool Play(const std::string& name) = 0;
    // False pauses every sound and suspends updates (the application lost the
    // focus); true resumes them.
    virtual void SetActive(bool active) = 0;
    virtual bool IsActive() = 0;
    // True once the manager was disabled (it then plays nothing new).
    virtual bool IsDisabled() = 0;
    // Reads the sound script of that name through the engine core's file
    // system and appends the sound files it names to files, in document order.
    // A file name's extension is replaced by ".caf" when the file system has a
    // file of that name. On iOS and on the devices "kindle_fire" and "metro" a
    // name appended here that ends in ".wav" (any case) ends in ".caf" instead.
    // A missing script appends nothing and is not reported; an unreadable one
    // is logged. Always true.
    virtual bool LoadSoundScript(const std::string& name, std::vector<std::string>& files) = 0;
};

class CSoundManager final : public ISoundManager
{
public:
    // Makes the singleton when none exists (a second call does nothing).
    static void CreateInstance();
    // The singleton; empty before CreateInstance and after ReleaseInstance.
    static std::shared_ptr<CSoundManager> GetInstance();
    // Releases the singleton (it goes once no caller holds it any more).
    static void ReleaseInstance();

    CSoundManager();
    ~CSoundManager() override;
    CSoundManager(const CSoundManager&) = delete;
    CSoundManager& operator=(const CSoundManager&) = delete;

    // Stops all sounds and disables the manager for the rest of its life.
    void Disable();

    // ISoundManager
    bool Play(const std::string& name) override;
    void SetActive(bool active) override;
    bool IsActive() override { return !m_paused; }
    bool IsDisabled() override { return m_disabled; }
    bool LoadSoundScript(const std::string& name, std::vector<std::string>& files) override;

    // The sounds started by Play that still play (finished ones are dropped
    // at the next Play).
    size_t GetPlayingCount();

private:
    std::vector<std::shared_ptr<ISfxBase>> m_playing;
    bool m_disabled = false;
    bool m_paused = false;
};
} // namespace Tarvo
