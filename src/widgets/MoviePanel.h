#pragma once
// The movie panel: a panel (widgets/Panel.h) whose texture is a movie.
//
// - "AV Sync" (default on): Play hands the panel image an audio/video sync
//   timer (audio/MusicManager.h: the music position plus "Time Offset"), so
//   the movie follows the music, when a real audio device and an enabled
//   music manager exist; the timer made at the last synchronised start is
//   kept (Stop does not drop it). A synchronised start also has the "Fire
//   Track Scenario" recompute its length; while the movie then plays, each
//   update moves that scenario to the timer's time until it reaches its end
//   (the scenario is reached through scene/ScenarioTimeline.h).
// - The drawables hold their resources only while the panel is visible: a
//   hidden panel loads nothing with its scene, and while the scene's
//   resources are loaded, showing the panel loads them and hiding it unloads
//   them, so hidden movies keep no decoder open.
//
// Main thread only.
#include "reflection/Reference.h"
#include "widgets/Panel.h"

#include <memory>

namespace Tarvo
{
class CAVSyncTimer;

class CMoviePanel : public CPanel
{
    TARVO_DECLARE_CLASS(CMoviePanel, CPanel)

public:
    CMoviePanel();
    ~CMoviePanel() override;

    void Play() override;
    // The panel's update; then, while the movie plays synchronised, the
    // scenario follows the timer.
    void Update(float timeStep) override;
    // Loads every drawable only when the panel is visible; then the helpers.
    void LoadResources() override;
    // The 2D form, then (inside a scene whose resources are loaded) the
    // drawables load or unload with the visibility.
    void UpdateVisibility() override;

    bool IsAVSync() const { return m_avSync; }
    float GetTimeOffset() const { return m_timeOffset; }
    // The clock of the synchronised movie; the image owns it, the panel only
    // watches it (empty when the movie runs on its own clock).
    std::shared_ptr<CAVSyncTimer> GetSyncTimer() const { return m_SyncTimer.lock(); }

private:
    bool m_avSync = true;
    float m_timeOffset = 0.0f;
    reference_ptr<CHierarchyObject> m_fireTrackScenario;
    std::weak_ptr<CAVSyncTimer> m_SyncTimer;
};

void RegisterMoviePanelClasses();
} // namespace Tarvo
