#pragma once
// The music manager: plays the game's background music, song after song of
// the current playlist. It is a process-wide singleton that the engine core
// makes at start-up, after the sound manager, and releases at shutdown before
// the audio device goes.
//
// This version knows the disabled state and the application's focus; songs
// and playlists come later behind the same interface, so no song ever plays
// yet. Main thread only.
#include <memory>

namespace Tarvo
{
class IMusicManager
{
public:
    virtual ~IMusicManager();
    // The application gained (true) or lost (false) the focus: the current song
    // resumes or pauses. Nothing changes while no song plays.
    virtual void SetActive(bool active) = 0;
    // The focus state last applied to a playing song; true until then.
    virtual bool IsActive() = 0;
    virtual bool IsDisabled() = 0;
    // Stops the music (logs "Song Stop").
    virtual void Stop() = 0;
};

class CMusicManager final : public IMusicManager
{
public:
    // Makes the singleton when none exists (a second call does nothing).
    static void CreateInstance();
    // The singleton; empty before CreateInstance and after ReleaseInstance.
    static std::shared_ptr<CMusicManager> GetInstance();
    // Stops the music and releases the singleton.
    static void ReleaseInstance();

    CMusicManager();
    ~CMusicManager() override;
    CMusicManager(const CMusicManager&) = delete;
    CMusicManager& operator=(const CMusicManager&) = delete;

    // Disables the manager for the rest of its life: it starts no song.
    void Disable() { m_disabled = true; }

    // IMusicManager
    void SetActive(bool active) override;
    bool IsActive() override { return m_applicationActive; }
    bool IsDisabled() override { return m_disabled; }
    void Stop() override;

private:
    // A song was started and neither stopped nor paused since.
    bool m_playing = false;
    bool m_disabled = false;
    bool m_applicationActive = true;
};
} // namespace Tarvo
