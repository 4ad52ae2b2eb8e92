/*
 * Moves a minigame that is played inside a hidden-object run between the front of the scene and
 * the background, and carries it from the last find to the end of the run. SetPaused is the hub:
 * the script functions Resume and Pause go through it, and it changes visibility, inventory,
 * scenarios and achievement reports together. OnHoItemsFound starts the win scenario and raises
 * m_winning; Update then polls until nothing keeps the board busy and skips the run.
 * IsMinigameBusy gates both that step and the inventory state on entering the location.
 */
#include "minigames/ho_minigame/HOMinigame.h"

#include "core/KelmEnums.h"
#include "game/services/HiddenObjectService.h"
#include "io/IHierarchy.h"
#include "minigames/core/TwinCompilation.h"
#include "objects/Scenario.h"
#include "reflection/ClassField.h"
#include "reflection/ClassFieldImpl.h"
#include "reflection/ClassRegistration.h"
#include "reflection/FunctionImpl.h"
#include "widgets/Widget.h"

namespace Tarvo
{
TARVO_IMPLEMENT_CLASS(CHOMinigame, 4)

bool CHOMinigame::RegisterFields(const std::shared_ptr<CClassTypeInfo>& type)
{
    using C = CHOMinigame;
    type->AddField(CreateClassField("", "Activate scenario", &C::m_activateScenario));
    type->AddField(CreateClassField("", "Deactivate scenario", &C::m_deactivateScenario));
    type->AddField(CreateClassField("", "Win game scenario", &C::m_winScenario));
    type->AddField(CreateClassField("", "Start game scenario", &C::m_startScenario));
    ApplyFieldFlags(type->AddField(CreateClassField("", "loaded_from_save", &C::m_loadedFromSave)), kFieldReadOnly);
    ApplyFieldFlags(type->AddField(CreateClassField("", "is_paused", &C::m_paused)), kFieldReadOnly);
    ApplyFieldFlags(type->AddField(CreateClassField("", "start_scenario_played", &C::m_startScenarioPlayed)),
                    kFieldReadOnly);
    type->AddField(CreateClassField("", "Hint screen", &C::m_hintScreen));
    type->AddField(CreateClassField("", "Show HO visuals", &C::m_showHoVisuals));
    type->AddField(CreateClassField("", "is_mg_active", &C::m_mgActive));
    type->AddFunction(CreateFunctionDef("Resume", &C::ScriptResume, 0));
    type->AddFunction(CreateFunctionDef("Pause", &C::ScriptPause, 0));
    return true;
}

CHOMinigame::CHOMinigame() = default;
CHOMinigame::~CHOMinigame() = default;

void CHOMinigame::SwitchInventory(bool on)
{
    // Without an active hidden-object inventory this does nothing, so callers pass the state they
    // want without testing first.
    if (GetHiddenObjectService().HasActiveHoInventory())
        GetHiddenObjectService().OpenHoInventory(on);
}

bool CHOMinigame::IsScenarioPlaying(reference_ptr<CScenario>& scenario)
{
    const std::shared_ptr<CScenario> resolved = scenario.lock();
    return resolved && resolved->IsPlaying();
}

void CHOMinigame::PlayScenario(reference_ptr<CScenario>& scenario)
{
    if (const std::shared_ptr<CScenario> resolved = scenario.lock())
        resolved->Play();
}

bool CHOMinigame::HasTransitionScenarios() const
{
    // Half a pair counts as none: with only the deactivate scenario set, a pause hides the widget
    // directly and a resume plays no activate scenario.
    return m_activateScenario.lock() && m_deactivateScenario.lock();
}

// ---- The run's view

void CHOMinigame::SetPaused(bool paused)
{
    // A board ended with its run stays behind the scene.
    if (!paused && IsFinished())
        return;
    // A resume of a minigame that is not running starts its run first.
    if (!paused && !IsMinigameActive() && !IsFinished())
        LaunchGame();
    // Sampled after a possible LaunchGame but before SwitchInventory, so the visuals branches
    // below judge the inventory as it was before this call opened or closed it.
    const bool hasInventory = GetHiddenObjectService().HasActiveHoInventory();
    SwitchInventory(paused);
    m_paused = paused;
    const auto self = std::dynamic_pointer_cast<CHierarchyObject>(GetSelf());
    if (paused)
    {
        // The rules go with the board behind the scene.
        ShowGuidelines(false);
        // With the pair present the widget is not hidden here; taking the board out of view is
        // left to the deactivate scenario.
        if (HasTransitionScenarios())
            PlayScenario(m_deactivateScenario);
        else
            SetVisible(false);
        // Gives back the found-item visuals that the resume branch switches off. Both branches
        // test the same pair of conditions, so with "Show HO visuals" set this class leaves the
        // service's setting alone.
        if (!m_showHoVisuals && hasInventory)
            GetHiddenObjectService().SetShowVisualsOnHoItemFound(true);
        ReportEnd(EAchievementEventAttribute::Cancel);
        return;
    }
    SetVisible(true);
    if (!m_startScenarioPlayed)
        PlayScenario(m_startScenario);
    else if (HasTransitionScenarios())
        PlayScenario(m_activateScenario);
    if (!m_showHoVisuals && hasInventory)
        GetHiddenObjectService().SetShowVisualsOnHoItemFound(false);
    ReportStart();
}

bool CHOMinigame::CanFinishHoInstance() const
{
    return m_paused || m_won;
}

void CHOMinigame::OnHoItemsFound()
{
    // Setting m_won at once lets CanFinishHoInstance answer true and also keeps Update from
    // skipping the run; with a win scenario m_won stays false until Update has seen it end.
    if (m_winScenario.lock())
        PlayScenario(m_winScenario);
    else
        m_won = true;
    m_winning = true;
    ReportEnd(EAchievementEventAttribute::None);
}

void CHOMinigame::OnHoInstanceStopped()
{
    SwitchInventory(true);
    ReportEnd(EAchievementEventAttribute::Cancel);
}

bool CHOMinigame::IsMinigameBusy() const
{
    return m_paused || IsScenarioPlaying(m_activateScenario) || IsScenarioPlaying(m_deactivateScenario) ||
           IsScenarioPlaying(m_winScenario) || IsScenarioPlaying(m_startScenario);
}

// ---- The minigame

void CHOMinigame::StartGame()
{
    m_mgActive = true;
    if (!m_startScenario.lock())
        m_startScenarioPlayed = true;
    SwitchInventory(false);
}

void CHOMinigame::FinishGame()
{
    ShowGuidelines(false);
    m_mgActive = false;
    SwitchInventory(true);
}

void CHOMinigame::AutoSolve()
{
    SwitchInventory(true);
}

void CHOMinigame::EndWithHoRun()
{
    m_mgActive = false;
    CBaseMinigame::EndWithHoRun();
}

void CHOMinigame::EnterLocation()
{
    CBaseMinigame::EnterLocation();
    SwitchInventory(IsMinigameBusy());
}

void CHOMinigame::OnLoad()
{
    CBaseMinigame::OnLoad();
    // The scene compiler's load is no run's first load: its twin starts new.
    if (!IsInEditorHierarchy() && !IsCompilingTwin(*this) && !m_loadedFromSave)
    {
        // This flag makes the pause a one-time step: a load that finds it already true leaves
        // m_paused as it was.
        m_loadedFromSave = true;
        m_paused = true;
    }
}

void CHOMinigame::OnCreate(bool loading)
{
    CBaseMinigame::OnCreate(loading);
    if (!loading)
        SetDontTouchHUD(true);
}

void CHOMinigame::Update(float timeStep)
{
    CBaseMinigame::Update(timeStep);
    // A pause during the win scenario also holds the end back, because a paused board counts as
    // busy; the skip then waits for the resume.
    if (!m_winning || IsMinigameBusy() || m_won)
        return;
    if (m_winScenario.lock() && IsScenarioPlaying(m_winScenario))
        return;
    // At the moment of this call m_paused and m_won are both false. Clearing m_winning afterwards
    // keeps the skip from being repeated on the next update.
    GetHiddenObjectService().SkipCurrentHoInstance();
    m_won = true;
    m_winning = false;
}

bool CHOMinigame::IsHintScreenVisible()
{
    const std::shared_ptr<CWidget> screen = m_hintScreen.lock();
    return screen && screen->IsVisible();
}

void CHOMinigame::ShowHint()
{
    const std::shared_ptr<CWidget> screen = m_hintScreen.lock();
    if (!screen)
        return;
    screen->SetVisible(!screen->IsVisible());
}

void RegisterHOMinigameClasses()
{
    CHOMinigame::GetStaticTypeInfo();
}

std::shared_ptr<CHOMinigame> CHOMinigame::GetSelf()
{
    return std::dynamic_pointer_cast<CHOMinigame>(GetSharedSelf());
}
} // namespace Tarvo
