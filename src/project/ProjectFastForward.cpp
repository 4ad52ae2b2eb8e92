// The automatic play-through of the project: the run state, starting,
// stopping and single-stepping a run, the per-frame step and the performer of
// one hint.
#include "io/IHierarchy.h"
#include "kernel/Log.h"
#include "kernel/Profiler.h"
#include "objects/GameServices.h"
#include "objects/HierarchySwitcher.h"
#include "objects/HintSearch.h"
#include "objects/LogicObject.h"
#include "project/FastForwardStop.h"
#include "project/Profile.h"
#include "project/ProfileManager.h"
#include "project/Project.h"
#include "scene/Hierarchy.h"
#include "scene/VisibleObject.h"
#include "widgets/HUDLink.h"

#include <cinttypes>
#include <cstdio>
#include <string>

namespace Tarvo
{
namespace
{
// Consecutive steps without an action after which a run gives up.
constexpr int32_t kMaxStepsWithoutAction = 10;
// The reason code with which the scene is brought to rest after a step.
constexpr int kFastForwardStepReason = 8;

const char* HintKindName(int32_t kind)
{
    switch (EHintType(kind))
    {
    case EHintType::CollectObject:
        return "pick up";
    case EHintType::UseObject:
        return "use object";
    case EHintType::UseItemOnObject:
        return "use item on object";
    case EHintType::Minigame:
        return "minigame";
    case EHintType::HoInstance:
        return "hidden-object scene";
    case EHintType::LocationSwitcher:
        return "location switcher";
    case EHintType::ZoomSwitcher:
        return "zoom switcher";
    case EHintType::MinigameSwitcher:
        return "minigame switcher";
    case EHintType::CloseZoom:
        return "close zoom";
    case EHintType::GameMap:
        return "game map";
    case EHintType::UseItemV2OnObject:
        return "use item instance on object";
    case EHintType::CollectItemV2:
        return "pick up item instance";
    }
    return "unknown";
}
} // namespace

bool CProject::FastForward(const std::weak_ptr<CHierarchyObject>& action, bool withResources)
{
    TARVO_LOG_INFO(1, "FastForward!!");
    m_fastForwardAction = action;
    m_fastForwardRunning = true;
    m_fastForwardWithResources = withResources;
    return true;
}

bool CProject::StartAutomaticFastForward(int stepLimit)
{
    // The run plays in a profile of its own, made afresh for its seed.
    char name[32];
    std::snprintf(name, sizeof(name), "seed%ld", long(GetHintSeed()));
    if (const std::shared_ptr<IProfileManager> profiles = CProfileManager::GetInstance())
    {
        if (const std::shared_ptr<IProfile> old = profiles->FindProfile(name))
            profiles->DeleteProfile(old);
        if (const std::shared_ptr<IProfile> profile = profiles->CreateNewProfile(name))
            profiles->SetCurrentProfile(profile);
        else
            TARVO_LOG_ERROR(1, "Fast forward: the profile %s could not be made; the run plays without it", name);
    }
    else
    {
        TARVO_LOG_ERROR(1, "Fast forward: no profile manager; the run plays without the profile %s", name);
    }
    m_fastForwardStepLimit = stepLimit;
    m_fastForwardRunning = true;
    m_fastForwardWithResources = false;
    m_fastForwardAutomatic = true;
    TARVO_LOG_INFO(1, "Automatic fast forward in the profile %s, step limit %d", name, int(stepLimit));
    return true;
}

bool CProject::SetFastForwardSeed(int seed)
{
    SetHintSeed(seed);
    return true;
}

void CProject::InvokeNextFastForwardStep()
{
    TARVO_LOG_INFO(1, "Next fast forward step");
    m_fastForwardRunning = true;
    m_fastForwardNextStep = true;
}

void CProject::ResumeFastForward()
{
    TARVO_LOG_INFO(1, "Try to restore last fast forward");
    m_fastForwardRunning = true;
    m_fastForwardNextStep = false;
}

void CProject::StopFastForward()
{
    TARVO_LOG_INFO(1, "Stop fast forward");
    m_fastForwardNextStep = false;
    EndFastForward();
}

void CProject::EndFastForward()
{
    m_fastForwardRunning = false;
    // The location entered while nothing was loaded gets its resources now;
    // one whose resources are in (entered before the run, or during a run
    // with resources) is left as it is.
    const auto scene = std::dynamic_pointer_cast<CHierarchy>(m_activeScene);
    if (m_activeScene && !(scene && scene->AreResourcesLoaded()))
        m_activeScene->LoadResources();
}

bool CProject::DoFastForwardStep()
{
    // 1. Outside a game, or before its HUD exists, the run waits uncounted.
    if (!GetHUDLink() || !m_gameStarted)
        return false;
    Profiler::Scope scope("DoFastForwardStep");

    // 2. The content action that started the run ends it once its stop
    // conditions hold; an action that no longer exists stops nothing.
    if (const std::shared_ptr<CHierarchyObject> action = m_fastForwardAction.lock())
    {
        auto* stopTest = dynamic_cast<IFastForwardStopTest*>(action.get());
        if (stopTest != nullptr && stopTest->CheckStopConditions())
        {
            TARVO_LOG_INFO(1, "Fast forward: the stop conditions of %s hold. Stop FastForward!",
                           action->GetFullName().c_str());
            m_fastForwardAction.reset();
            EndFastForward();
            return false;
        }
    }

    // 3. The step limit of an automatic run.
    if (m_fastForwardAutomatic && m_fastForwardStepLimit != -1 && m_fastForwardStepCount >= m_fastForwardStepLimit)
    {
        m_fastForwardAutomatic = false;
        m_fastForwardAction.reset();
        EndFastForward();
        return false;
    }

    // 4. The step is counted; the numbering never restarts.
    ++m_fastForwardStepCount;
    TARVO_LOG_INFO(1, "FastForward Step #%d", m_fastForwardStepCount);

    // 5. The hint search names the next action (nothing while the HUD takes no input).
    HintList hints;
    bool found = false;
    if (const std::shared_ptr<IHUDLink> hud = GetHUDLink(); hud && hud->IsInteractive())
    {
        const std::shared_ptr<IHintSearch> search = GetHintSearch();
        if (!search)
        {
            TARVO_LOG_ERROR(1, "Fast forward: there is no hint system to ask for the next action. Stop FastForward!");
            EndFastForward();
            return false;
        }
        found = m_fastForwardAutomatic ? search->SearchHintWithCustomSeed(hints)
                                       : search->SearchHintForFastForward(hints);
    }

    // 6. Without an action the scene is brought to rest (animations that
    // hold the search back finish) and the run tries again next frame.
    if (!found || hints.empty())
    {
        TARVO_LOG_WARNING(1, "FastForward Rewind");
        if (m_activeScene)
            m_activeScene->FastForward(kFastForwardStepReason);
        ++m_fastForwardNoActionCount;
        if (m_fastForwardNoActionCount > kMaxStepsWithoutAction)
        {
            TARVO_LOG_ERROR(1, "HintSystem found no action to take! Stop FastForward!");
            EndFastForward();
            return false;
        }
        return true;
    }

    // 7. The last hint found is performed; a single step ends here.
    const int32_t withoutActionBefore = m_fastForwardNoActionCount;
    m_fastForwardNoActionCount = 0;
    m_fastForwardStepIdle = false;
    ExecuteFastForwardStep(hints.back());
    // A step that found nothing to do (a game map that neither shows itself
    // nor travels) counts as a step without an action.
    if (m_fastForwardStepIdle)
    {
        m_fastForwardNoActionCount = withoutActionBefore + 1;
        if (m_fastForwardNoActionCount > kMaxStepsWithoutAction)
        {
            TARVO_LOG_ERROR(1, "HintSystem found no action to take! Stop FastForward!");
            EndFastForward();
            return false;
        }
    }
    if (m_fastForwardNextStep)
    {
        m_fastForwardNextStep = false;
        EndFastForward();
    }
    return true;
}

void CProject::ExecuteFastForwardStep(const std::shared_ptr<SHintData>& hint)
{
    Profiler::Scope scope("ExecuteFastForwardStep");
    const int32_t kind = hint ? hint->Type : -1;
    // A hint that lacks what its kind needs, or that this game cannot play,
    // ends the run instead of being performed.
    const auto fail = [this, kind](const char* what)
    {
        TARVO_LOG_ERROR(1, "Fast forward: the hint (kind %d, %s) %s. Stop FastForward!", int(kind), HintKindName(kind),
                        what);
        EndFastForward();
    };
    if (!hint)
    {
        fail("is empty");
        return;
    }
    // The object a kind acts through, as a game object.
    const auto perform = [&](const std::shared_ptr<CGameObject>& object, const char* role)
    {
        if (!object)
        {
            fail((std::string("names no ") + role).c_str());
            return;
        }
        object->ExecuteFastForwardAction(hint->Item);
    };

    switch (EHintType(kind))
    {
    case EHintType::CollectObject:
        perform(hint->Pickable, "object to pick up");
        return;
    case EHintType::UseObject:
    case EHintType::UseItemOnObject:
        perform(hint->Object, "object");
        return;
    case EHintType::Minigame:
        // A minigame that is a game object plays its own fast-forward action.
        if (!hint->Minigame)
            fail("names no minigame");
        else if (const auto game = std::dynamic_pointer_cast<CGameObject>(hint->Minigame))
            game->ExecuteFastForwardAction(hint->Item);
        else
            fail("names a minigame this game cannot skip");
        return;
    case EHintType::HoInstance:
        if (const HoHintPlayer play = GetHoHintPlayer(); !play)
            fail("needs hidden-object scenes, which this game does not have");
        else if (!play(*hint))
            fail("names no hidden-object item left to find");
        return;
    case EHintType::LocationSwitcher:
    case EHintType::MinigameSwitcher:
        perform(hint->Switcher, "switcher");
        return;
    case EHintType::ZoomSwitcher:
        if (!hint->ZoomSwitcher)
            fail("names no zoom switcher");
        else
            perform(std::dynamic_pointer_cast<CGameObject>(hint->ZoomSwitcher), "usable zoom switcher");
        return;
    case EHintType::CloseZoom:
        // The close-up shown in front closes; nothing when none is shown.
        if (const auto shown =
                std::dynamic_pointer_cast<CVisibleObject>(GetGameObjectServices().GetShownZoomContent()))
            shown->Hide();
        return;
    case EHintType::GameMap:
        if (const MapHintPlayer play = GetMapHintPlayer(); !play)
            fail("needs a game map, which this game does not have");
        else if (const EMapHintResult result = play(*hint); result == kMapHintNoMap)
            fail("names no game map");
        else if (result == kMapHintIdle)
            m_fastForwardStepIdle = true;
        return;
    case EHintType::UseItemV2OnObject:
        if (!hint->Object)
            fail("names no object");
        else if (!hint->ItemV2)
            fail("names no item instance");
        else
            hint->Object->ExecuteFastForwardUseItem(hint->ItemV2);
        return;
    case EHintType::CollectItemV2:
        if (!hint->ItemV2)
            fail("names no item instance");
        else if (!GetGameObjectServices().FastForwardPickItem(hint->ItemV2))
            fail("names an item instance that no owner holds");
        return;
    }
    TARVO_LOG_ERROR(1, "HintSystem returned unknown action! Stop FastForward!");
    EndFastForward();
}
} // namespace Tarvo
