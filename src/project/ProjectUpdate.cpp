#include "project/Project.h"

#include "audio/MusicManager.h"
#include "audio/SoundManager.h"
#include "core/Kelm.h"
#include "gfx/GfxChart2D.h"
#include "input/Cursor.h"
#include "input/Input.h"
#include "io/IHierarchy.h"
#include "kernel/Log.h"
#include "kernel/Profiler.h"
#include "kernel/Threads.h"
#include "objects/HierarchySwitcher.h"
#include "objects/Scenario.h"
#include "project/Achievements.h"
#include "reflection/Trigger.h"
#include "scene/HierarchyObject.h"

#include <algorithm>
#include <atomic>
#include <cstdint>

namespace Tarvo
{
namespace
{
// The memory fault of the crash-report switch: a volatile store through a
// null pointer that the compiler cannot see through, so no optimiser may
// remove it. The sanitizers' own checks are off here, so that the fault is
// the signal in every build.
[[gnu::noinline]] __attribute__((no_sanitize("address", "undefined"))) void WriteThroughNull()
{
    volatile int* volatile target = nullptr;
    *target = 1;
}

// Set at the end of a location switch and when the application regains the
// focus; consumed by the next update. Process-wide: the focus handler of the
// shell may run before a project exists.
std::atomic<bool> g_inputResetRequested{false};

constexpr const char* kSwitchMap = "SwitchMap";
constexpr const char* kUpdateWorkingThread = "UpdateWorkingThread";
} // namespace

void CProject::RequestInputReset()
{
    g_inputResetRequested.store(true);
}

bool CProject::IsInputResetRequested()
{
    return g_inputResetRequested.load();
}

uint64_t CProject::ElapsedMilliseconds(uint64_t start)
{
    const uint64_t frequency = GetPerformanceFrequency();
    return frequency == 0 ? 0 : (GetPerformanceCounter() - start) * 1000u / frequency;
}

void CProject::DestroyQueuedObjects()
{
    // Objects queued while this runs (a destroyed object's own handlers may
    // queue more) are destroyed in the same loop.
    for (;;)
    {
        std::shared_ptr<IHierarchyObject> object;
        {
            std::lock_guard<std::mutex> guard(m_destroyLock);
            if (m_destroyQueue.empty())
                return;
            object = m_destroyQueue.front().lock();
            m_destroyQueue.pop_front();
        }
        if (!object)
            continue;
        if (const std::shared_ptr<IHierarchy> hierarchy = object->GetHierarchy())
            hierarchy->DestroyObject(object);
    }
}

bool CProject::TakeUpSwitch()
{
    // One switch at a time: none is taken up while one is pending, fading
    // out or armed.
    if (IsSwitchPending() || m_fadeOutPending)
        return false;
    if (const std::shared_ptr<CProject_Hierarchy> cheat = m_cheatTarget.lock())
    {
        m_pendingSwitch = SSwitchRequest();
        m_pendingSwitch.target = cheat;
        m_cheatTarget.reset();
        // No switcher of the place was used, so nothing kept the player from
        // holding a piece: it goes back before the place is left.
        if (m_activeScene && m_currentNode && IsInGameContent(m_currentNode))
            PutHeldAside();
        return true;
    }
    m_cheatTarget.reset();
    if (m_mainMenuRequested)
    {
        m_pendingSwitch = SSwitchRequest();
        m_pendingSwitch.target = GetMainMenuNode();
        if (!m_pendingSwitch.target)
        {
            m_mainMenuRequested = false;
            return false;
        }
        return true;
    }
    if (!m_activeScene)
        return false;
    Profiler::Scope section("GetActiveSwitcher");
    return GetActiveSwitcher(m_pendingSwitch, false);
}

void CProject::StartSwitchFade()
{
    if (m_fadeOutPending)
        return;
    // The pictures of the place ahead are decoded while the old one fades out
    // (its load takes them when the switch enters it).
    PrefetchSceneImages(LoadedSceneOf(m_pendingSwitch.target));
    const std::shared_ptr<CHierarchySwitcher> used = m_pendingSwitch.switcher.lock();
    if (used && used->GetNoFade())
        NotifyOnFadeOutEnd(SEventCallInfo());
    else
        PlayFader(1, m_currentNode);
}

void CProject::CheckFadeOut()
{
    // A fader destroyed (or taken out of the scene) while it fades out never
    // ends: the switch goes on without it.
    if (!m_fadeOutPending)
        return;
    const std::shared_ptr<CFaderScenario> fader = m_fadeOutFader.lock();
    if (fader && m_activeScene && fader->GetHierarchy() == m_activeScene)
        return;
    TARVO_LOG_WARNING(1, "The fade-out fader is gone; the switch goes on without it");
    SEventCallInfo info;
    info.sender = fader;
    NotifyOnFadeOutEnd(info);
}

void CProject::BroadcastAchievements()
{
    // The game events of this frame go to the achievement container, in order.
    if (m_achievements)
        m_achievements->Broadcast();
}

void CProject::UpdateProject(double delta)
{
    ++m_updates;
    m_longestStep = std::max(m_longestStep, delta);
    if (m_crashOnUpdate > 0 && m_updates == m_crashOnUpdate)
    {
        WriteThroughNull();
        // Not reached; it also keeps this frame on the stack that the crash report shows.
        TARVO_LOG_ERROR(0, "The crash switch's fault did not happen on update %d", m_updates);
    }

    // 1. The previous frame's timings go to the statistics receiver and to
    // the developer's frame-time chart.
    if (m_frameStatistics != nullptr || m_frameTimeChart)
    {
        // Each part is truncated to whole milliseconds on its own: a part can
        // read more than its whole, which counts as 0, not as a wrapped value.
        const auto minus = [](uint64_t whole, uint64_t part) { return whole > part ? whole - part : uint64_t(0); };
        const uint64_t values[5] = {minus(m_frameTimings[0], m_frameTimings[1]), m_frameTimings[1],
                                    minus(m_frameTimings[2], m_frameTimings[3]),
                                    minus(m_frameTimings[3], m_frameTimings[4]), m_frameTimings[4]};
        if (m_frameStatistics != nullptr)
        {
            for (int i = 0; i < 5; ++i)
                m_frameStatistics->SetValue(i, values[i]);
            m_frameStatistics->Commit(1);
        }
        if (m_frameTimeChart)
        {
            for (uint32_t i = 0; i < 5; ++i)
                m_frameTimeChart->SetValue(i, int32_t(std::min<uint64_t>(values[i], INT32_MAX)));
            m_frameTimeChart->Advance(1);
        }
    }

    // 2. Every part of the frame advances by the scaled step.
    const uint64_t frameStart = GetPerformanceCounter();
    Profiler::PushQuery("CProject::UpdateProject");
    const float step = float(delta * double(m_timeScale));
    const bool fastForward = IsFastForwarding();

    IKelm* const kelm = CKelm::Kelm();
    const std::shared_ptr<IInput> input = kelm != nullptr ? kelm->GetInput() : nullptr;

    // 3. A reset asked for by a switch or a focus gain (not during fast forward).
    if (input && !fastForward && g_inputResetRequested.exchange(false))
        input->Reset(true);

    // 4. The queued clicks, keys and gestures reach the scene before anything moves.
    {
        Profiler::Scope section("Update Input");
        if (m_activeScene && input)
        {
            m_inInputFrame = true;
            input->ProcessInput(m_activeScene);
            m_inInputFrame = false;
            m_puttingHeldAside = false;
        }
    }

    // 5. Cursor visibility, then the commands queued since the last frame.
    UpdateCursorVisibility();
    ExecuteCheats();

    // 6. The render-to-bitmap request two seconds of game time after an entry.
    UpdateRenderToBitmapCountdown(step);

    // 7. The project's own tree (music songs, settings nodes, ...).
    const std::shared_ptr<IHierarchy> projectHierarchy = GetHierarchy();
    {
        Profiler::Scope section("Update Project Hierarchy");
        if (projectHierarchy)
            projectHierarchy->Update(step);
    }

    // 8. The in-game menu; during fast forward it is neither updated nor open.
    if (fastForward)
    {
        m_inGameMenuActive = false;
    }
    else
    {
        Profiler::Scope section("Update InGameMenu");
        m_inGameMenuActive = UpdateInGameMenu(step);
    }

    // 9. The pollers of background jobs: the project's own load is finished
    // here on the main thread once its task has read the files (its scenes
    // are built, the task let go); then what is connected to the event.
    PollLoading();
    FireTrigger(kUpdateWorkingThread);

    // 10. Sounds stand still while the menu is open; the music keeps its time.
    if (!projectHierarchy || !projectHierarchy->IsEditorHierarchy())
    {
        {
            Profiler::Scope section("Update SoundManager");
            if (const std::shared_ptr<ISoundManager> sounds = kelm != nullptr ? kelm->GetSoundManager() : nullptr)
                sounds->Update(m_inGameMenuActive ? 0.0f : step);
        }
        CMusicManager::UpdateInstance(step);
    }

    // 11 to 13. A switch is taken up, zooms close and the fade starts; not
    // while the project itself is still loading.
    CheckFadeOut();
    if (!IsLoading() && TakeUpSwitch())
    {
        CloseZoomsForSwitch();
        StartSwitchFade();
    }

    // 14. The deferred switch runs here, then its hook is dropped.
    Profiler::PopQuery();
    FireTrigger(kSwitchMap);
    RemoveTrigger(kSwitchMap);
    if (const std::shared_ptr<CTrigger> left = FindTrigger(kSwitchMap); left && left->GetConnectionCount() > 0)
        TARVO_LOG_WARNING(2, "Something is connected to SwitchMap");

    // 15. The game world and the cursor: a zero step while the menu is open.
    const std::shared_ptr<IHierarchy> scene = m_activeScene;
    {
        Profiler::Scope section("CProject::UpdateProject 2");
        if (scene)
        {
            const uint64_t sceneStart = GetPerformanceCounter();
            UpdateDebugDisplay(true);
            const float sceneStep = m_inGameMenuActive ? 0.0f : step;
            scene->Update(sceneStep);
            if (const std::shared_ptr<ICursor> cursor = kelm != nullptr ? kelm->GetCursor() : nullptr)
                cursor->Update(sceneStep);
            m_frameTimings[1] = ElapsedMilliseconds(sceneStart);
        }
        else
        {
            m_frameTimings[1] = 0;
        }
    }

    // 16. Automatic play-through.
    if (fastForward)
    {
        Profiler::Scope section("FF");
        if (DoFastForwardStep() && scene)
            scene->FastForward(8);
    }

    // 17. Queued game events of the achievements.
    BroadcastAchievements();

    // 18. Objects whose destruction was deferred to the end of the frame.
    DestroyQueuedObjects();

    // The developer's save loop (Debug.SaveEveryUpdates), at the end of the
    // frame like any save on the main thread.
    if (m_saveEveryUpdates > 0 && m_updates % m_saveEveryUpdates == 0 && !m_savesDisabled && !IsLoading() &&
        m_currentNode && IsInGameContent(m_currentNode))
    {
        const int save = ++m_developerSaves;
        TARVO_LOG_INFO(1, "Developer save %d begins", save);
        const bool saved = SaveGame(true, false);
        TARVO_LOG_INFO(1, "Developer save %d %s", save, saved ? "done" : "failed");
    }

    // 19.
    m_frameTimings[0] = ElapsedMilliseconds(frameStart);
}

} // namespace Tarvo
