/*
 * Keeps a movie in step with the music and moves a scenario timeline by the same clock. Play
 * attaches the timer to the image before the base class starts it, and Update reads that timer to
 * place the scenario. Loading and visibility changes are passed to shared helpers that handle the
 * drawables.
 */
#include "widgets/MoviePanel.h"

#include "audio/AudioDevice.h"
#include "audio/MusicManager.h"
#include "audio/SoundComponents.h"
#include "gfx/GfxImage2D.h"
#include "reflection/ClassFieldImpl.h"
#include "reflection/ClassRegistration.h"
#include "scene/Hierarchy.h"
#include "scene/ScenarioTimeline.h"
#include "scene2d/VisibilityBoundResources.h"
#include "widgets/WidgetSupport.h"

#include <algorithm>

namespace Tarvo
{
namespace
{
// An audio device exists (none answers IsNullDevice true) and the music
// manager is enabled.
bool MusicClockRuns()
{
    const std::shared_ptr<IAudioDevice> device = GetEngineAudioDevice();
    const std::shared_ptr<CMusicManager> music = CMusicManager::GetInstance();
    return device && !device->IsNullDevice() && music && !music->IsDisabled();
}
} // namespace

TARVO_IMPLEMENT_CLASS(CMoviePanel, 0)

bool CMoviePanel::RegisterFields(const std::shared_ptr<CClassTypeInfo>& type)
{
    SetDefaultFieldGroup("Graphics");
    type->AddField(CreateClassField("", "AV Sync", &CMoviePanel::m_avSync));
    type->AddField(CreateClassField("", "Time Offset", &CMoviePanel::m_timeOffset));
    type->AddField(CreateClassField("", "Fire Track Scenario", &CMoviePanel::m_fireTrackScenario));
    SetDefaultFieldGroup("");
    return true;
}

CMoviePanel::CMoviePanel() = default;
CMoviePanel::~CMoviePanel() = default;

void CMoviePanel::Play()
{
    // A movie that is already playing keeps its timer, just as CPanel::Play leaves it running.
    if (m_image && !m_image->IsPlaying() && m_avSync)
    {
        // Without a music clock to follow the movie keeps its own time and
        // the scenario is left alone.
        if (MusicClockRuns())
        {
            auto timer = std::make_shared<CAVSyncTimer>(m_timeOffset);
            m_image->SetSyncTimer(timer);
            m_SyncTimer = timer;
        }
        const std::shared_ptr<CHierarchyObject> target = m_fireTrackScenario.lock();
        if (auto* scenario = dynamic_cast<IScenarioTimeline*>(target.get()))
            scenario->CalculateDuration();
    }
    CPanel::Play();
}

void CMoviePanel::Update(float timeStep)
{
    // The base update may fire end or loop actions that change the image, so the playing state is
    // tested only afterwards.
    CPanel::Update(timeStep);
    const std::shared_ptr<CAVSyncTimer> timer = m_SyncTimer.lock();
    if (!m_avSync || !timer || !m_image || !m_image->IsPlaying())
        return;
    const std::shared_ptr<CHierarchyObject> target = m_fireTrackScenario.lock();
    auto* const scenario = dynamic_cast<IScenarioTimeline*>(target.get());
    // A scenario at its end is no longer moved. A negative offset can put the timer below zero:
    // music at 0.2 with an offset of -0.5 gives -0.3, which is passed on as 0.
    if (scenario && scenario->GetDuration() > scenario->GetTime())
        scenario->SetTime(std::max(timer->GetTime(), 0.0f));
}

void CMoviePanel::LoadResources()
{
    LoadDrawablesWhileVisible(*this);
}

void CMoviePanel::UpdateVisibility()
{
    CPanel::UpdateVisibility();
    FollowVisibilityWithDrawables(*this);
}

void RegisterMoviePanelClasses()
{
    CMoviePanel::GetStaticTypeInfo();
}
} // namespace Tarvo
