/*
 * Turns a hint request into a search, a presentation and a recharge of the hint button, and
 * separately picks idle objects to glimmer. A request from the button, the key or content ends in
 * InvokeHint, which searches from GetHintRoot, shows the result through the presenter base and
 * decides whether StartRecharge runs. The recharge state (m_recharging, m_rechargeLeft,
 * m_buttonHidden) is shared by StartRecharge, SetHintButtonEnabled, ShowHintButton and Update, and
 * SetHintButtonEnabled(true) is where a recharge ends. OnLoad publishes the object as the
 * process-wide instance and hint search and hooks up the button, and Destroy takes both handles
 * back. Update drives the key, the recharge and the glimmer timer frame by frame.
 */
#include "game/hints/HintSystem.h"

#include "core/Kelm.h"
#include "core/KelmEnums.h"
#include "game/hints/HintCompass.h"
#include "game/hints/HintLogic.h"
#include "game/hints/LocationGroupIndicator.h"
#include "game/services/HintSources.h"
#include "game/services/ZoomService.h"
#include "input/Input.h"
#include "io/IHierarchy.h"
#include "kernel/Log.h"
#include "kernel/Random.h"
#include "objects/GameServices.h"
#include "objects/LogicObject.h"
#include "objects/Scenario.h"
#include "project/Profile.h"
#include "project/ProfileManager.h"
#include "project/Project.h"
#include "reflection/ClassField.h"
#include "reflection/ClassFieldImpl.h"
#include "reflection/ClassRegistration.h"
#include "reflection/FunctionImpl.h"
#include "reflection/TriggerImpl.h"
#include "scene/ObjectCollection.h"
#include "scene/PropertyGroups.h"
#include "scene2d/Scene2DGameState.h"
#include "widgets/Widget.h"

namespace Tarvo
{
TARVO_IMPLEMENT_CLASS(CHintSystem, 0)

namespace
{
// Names both the trigger and the action group: RegisterFields declares them and ForceShowHint
// fires them with this same string, so the two stay in step.
constexpr const char* kHintInvoked = "Hint invoked";
constexpr float kButtonFadeTime = 0.5f;
// Lies below kShortestRecharge on purpose of the comparison in StartRecharge: 0.05 < 0.1, so a
// cheat profile gets no recharge at all.
constexpr float kCheatRechargeTime = 0.05f;
constexpr float kShortestRecharge = 0.1f;

// Weak, so that this global does not keep the hint system alive after its scene has let go of it.
std::weak_ptr<CHintSystem> g_instance;

std::shared_ptr<CHierarchyObject> RootOf(const std::shared_ptr<IHierarchy>& hierarchy)
{
    // Empty for no hierarchy, and also for a root that is not a CHierarchyObject, so callers need
    // a single null test.
    return hierarchy ? std::dynamic_pointer_cast<CHierarchyObject>(hierarchy->GetRoot()) : nullptr;
}

// The current profile's difficulty, -1 without one.
int CurrentDifficulty()
{
    // Every link of the chain may be missing, for instance before a profile is chosen. The
    // resulting -1 matches no case in GetRechargeDuration, which then uses m_hintLoadTime, and
    // lies outside the 1 to 3 range in which InvokeGlimmering stays quiet.
    IKelm* const kelm = CKelm::GetCurrent();
    const std::shared_ptr<IProfileManager> manager = kelm ? kelm->GetProfileManager() : nullptr;
    const std::shared_ptr<IProfile> profile = manager ? manager->GetCurrentProfile() : nullptr;
    return profile ? profile->GetDifficulty() : -1;
}

bool WasHintKeyReleased()
{
    // Reacts to the release and not to the key being down, and answers false while there is no
    // input object.
    IKelm* const kelm = CKelm::GetCurrent();
    const std::shared_ptr<IInput> input = kelm ? kelm->GetInput() : nullptr;
    return input && input->WasKeyReleased(CHintSystem::kHintKey);
}

// The questions a glimmer candidate answers, by the kind of its object: a
// game object answers them itself; an item owner of the second item system
// (a widget of an area the hint system does not include) through that
// area's hint answers.
bool AskCanGlimmer(CGameObject& object)
{
    // The overloads from here on are chosen at compile time by the T of CGlimmerableWrapperImpl,
    // so a new kind of candidate needs both an AskCanGlimmer and an AskIsInActiveZoom for its
    // type.
    return object.CanGlimmer();
}
bool AskIsInActiveZoom(CGameObject& object)
{
    return object.IsInActiveZoom();
}
bool AskCanGlimmer(CWidget& owner)
{
    return GetHintItemsV2().CanGlimmer(owner);
}
bool AskIsInActiveZoom(CWidget& owner)
{
    return GetHintItemsV2().IsInActiveZoom(owner);
}

// One object that may glimmer, held weakly: a gone object answers empty and
// false.
template <class T> class CGlimmerableWrapperImpl final : public CGlimmerableWrapper
{
public:
    explicit CGlimmerableWrapperImpl(const std::shared_ptr<T>& object) : m_object(object) {}
    std::shared_ptr<CHierarchyObject2D> GetObject() const override { return m_object.lock(); }
    bool CanGlimmer() const override
    {
        // The lock keeps the object alive while it is being asked; testing the weak pointer and
        // then using it in two steps would not.
        const std::shared_ptr<T> object = m_object.lock();
        return object && AskCanGlimmer(*object);
    }
    bool IsInActiveZoom() const override
    {
        const std::shared_ptr<T> object = m_object.lock();
        return object && AskIsInActiveZoom(*object);
    }

private:
    // Candidates stay listed across many frames, so an owning pointer here would keep objects of a
    // closed scene alive until their turn came.
    std::weak_ptr<T> m_object;
};
} // namespace

// Publishes the fields, functions and trigger by name. The function names matter beyond the
// editor: OnLoad connects the button to "ShowHint" and StartRecharge connects the scenario to
// "LoadHintScenarioFinished" as strings, so a rename here must be made there too.
bool CHintSystem::RegisterFields(const std::shared_ptr<CClassTypeInfo>& type)
{
    using C = CHintSystem;
    using Ref = reference_ptr<CHierarchyObject> C::*;
    // Shares the add-and-describe step among the effect scenarios. They have different member
    // types or owners, so each is cast to the one Ref type this lambda takes.
    const auto effect = [&](const char* name, Ref member, const char* description)
    { SetFieldDescription(type->AddField(CreateClassField("", name, member)), description); };
    const char* const track = " The first track should animate the Position property of the hint FX or widget.";
    const auto with = [track](const char* text) { return std::string(text) + track; };
    std::string text;
    effect("HO hint scenario", static_cast<Ref>(&C::m_hoHintScenario),
           (text = with("Scenario played on HO objects to indicate a hint.")).c_str());
    effect("Item hint scenario", static_cast<Ref>(&C::m_itemHintScenario),
           (text = with("Scenario played on Item objects in game to indicate a hint.")).c_str());
    effect("Item in Inv hint scenario", static_cast<Ref>(&C::m_itemInInvHintScenario),
           (text = with("Scenario played on Items in inventory to indicate a hint.")).c_str());
    effect("AE hint scenario", static_cast<Ref>(&C::m_aeHintScenario),
           (text = with("Scenario played on Active Elements to indicate a hint.")).c_str());
    effect("HO switcher hint scenario", static_cast<Ref>(&C::m_hoSwitcherHintScenario),
           (text = with("Scenario played on HO switchers to indicate a hint.")).c_str());
    effect("MG switcher hint scenario", static_cast<Ref>(&C::m_mgSwitcherHintScenario),
           (text = with("Scenario played on Minigame switchers to indicate a hint.")).c_str());
    effect("Location switcher hint scenario", static_cast<Ref>(&C::m_locationSwitcherHintScenario),
           (text = with("Scenario played on Location switchers to indicate a hint.")).c_str());
    effect("Fly to Location switcher scenario", static_cast<Ref>(&C::m_flyToLocationSwitcherScenario),
           (text = with("Scenario played on FX flight to Location switcher.")).c_str());
    effect("Zoom switcher hint scenario", static_cast<Ref>(&C::m_zoomSwitcherHintScenario),
           (text = with("Scenario played on Zoom switchers to indicate a hint.")).c_str());
    effect("Glimmering scenario", static_cast<Ref>(&C::m_glimmerScenario),
           "Scenario played on objects in game to periodically show a glimmering visual cue.");
    SetFieldDescription(type->AddField(CreateClassField("", "Hint load time", &C::m_hintLoadTime)),
                        "The duration of hint recharge process.");
    SetFieldDescription(type->AddField(CreateClassField("", "Hint advanced load time", &C::m_hintAdvancedLoadTime)),
                        "The duration of hint recharge process when playing in Advanced mode.");
    SetFieldDescription(type->AddField(CreateClassField("", "Hint expert load time", &C::m_hintExpertLoadTime)),
                        "The duration of hint recharge process when playing in Expert mode.");
    SetFieldDescription(type->AddField(CreateClassField("", "Recharge hint scenario", &C::m_rechargeScenario)),
                        "Scenario played to indicate the recharging of the hint button.");
    SetFieldDescription(type->AddField(CreateClassField("", "Glimmering delta time", &C::m_glimmeringDeltaTime)),
                        "The duration between glimmering effects on objects.");
    SetFieldDescription(type->AddField(CreateClassField("", "Hint button", &C::m_hintButton)),
                        "Select a button which will release a hint.");
    // The member is inherited from the presenter, so &C::m_floating has the base class in its
    // type. The cast makes it a member pointer of CHintSystem, so that the field is created for
    // this class; the inherited float fields below need the same.
    SetFieldDescription(
        type->AddField(CreateClassField("", "Floating Hint Effect", static_cast<bool C::*>(&C::m_floating))),
        "When selected, the hint effects will fly through the screen from hint button to the highlighted object.");
    SetFieldDescription(type->AddField(CreateClassField("", "Floating Hint Effect Speed",
                                                        static_cast<float C::*>(&C::m_floatingSpeed))),
                        "Animation speed of flying hint effect.");
    SetFieldDescription(type->AddField(CreateClassField("", "Floating Hint Effect Min Time",
                                                        static_cast<float C::*>(&C::m_floatingMinTime))),
                        "Lower bound of flight animation time for flying hint effect.");
    SetFieldDescription(
        type->AddField(CreateClassField("", "Comment show time", static_cast<float C::*>(&C::m_commentShowTime))),
        "The amount of time before the comment related to the hint is automatically hidden.");
    SetFieldDescription(type->AddField(CreateClassField("", "Hint compass", &C::m_compass)),
                        "Compass pointing to hint target");
    type->AddField(CreateClassField("", "Hint Start Marker", &C::m_startMarker));
    // The two switches are exposed for reading. The first is changed through the Enable and
    // Disable functions registered below.
    ApplyFieldFlags(type->AddField(CreateClassField("", "HintSystemEnabled", &C::m_hintSystemEnabled)),
                    kFieldReadOnly);
    ApplyFieldFlags(type->AddField(CreateClassField("", "GlimmeringEnabled", &C::m_glimmeringEnabled)),
                    kFieldReadOnly);
    type->AddFunction(CreateFunctionDef("ShowHint", &C::ShowHint, 0));
    type->AddFunction(CreateFunctionDef("ForceShowHint", &C::ForceShowHint, 0));
    type->AddFunction(CreateFunctionDef("Enable", &C::Enable, 0));
    type->AddFunction(CreateFunctionDef("Disable", &C::Disable, 0));
    type->AddFunction(CreateFunctionDef("LoadHintScenarioFinished", &C::LoadHintScenarioFinished, 0));
    AddActionGroupField(type, kEventsPrefix, kHintInvoked);
    type->AddTrigger(CreateTriggerDef<void()>(kHintInvoked));
    return true;
}

// The search logic exists from construction until Destroy, not from OnLoad, so searches can run on
// an object that is not yet the global instance.
CHintSystem::CHintSystem() : m_logic(std::make_shared<CPAHintLogic>()) {}

CHintSystem::~CHintSystem() = default;

std::shared_ptr<CHintSystem> CHintSystem::GetInstance()
{
    return g_instance.lock();
}

// ---- Requests

void CHintSystem::ShowHint()
{
    if (!m_hintSystemEnabled)
        return;
    // Only a playing recharge scenario refuses a request; without one the
    // button's recharge keeps clicks away, and a request from content is served.
    if (const std::shared_ptr<CScenario> recharge = m_rechargeScenario.lock(); recharge && recharge->IsPlaying())
        return;
    ForceShowHint();
}

void CHintSystem::ForceShowHint()
{
    // Achievement, sound, trigger and actions come after a successful InvokeHint, so a request
    // that gives no hint leaves no trace in the achievement count and starts none of the content's
    // reactions.
    if (!InvokeHint())
        return;
    NotifyAchievementEvent(EAchievementEvent::Use, EAchievementCategory::Hint, -1.0f);
    PlayGameSound(std::string("Hint_Invoking"));
    FireTrigger(kHintInvoked);
    FireActionsOfProperty(kHintInvoked);
}

// Tries the cases that end without a presentation first, and only then presents, recharges and
// turns the compass. The order matters: once PresentHint has run the player has seen the hint, so
// the refusals that cost nothing must come before it. Each refusal after a successful search also
// empties m_lastHints, so GetLastHints does not report a hint that was not given.
bool CHintSystem::InvokeHint()
{
    const std::shared_ptr<CHierarchyObject> root = GetHintRoot();
    if (!SearchHint(root, m_lastHints, true, true))
    {
        TARVO_LOG_ERROR(1, "Didn't find any hint!");
        return false;
    }
    // The last entry decides the refusals, the recharge and the compass, while PresentHint
    // receives the whole list.
    const std::shared_ptr<SHintData> hint = m_lastHints.back();
    // Inside a run's puzzle the hint is the puzzle's own, or none: a hint
    // the player would not see is not given, and costs nothing.
    if (hint && EHintType(hint->Type) == EHintType::HoInstance && hint->HoItem &&
        GetHintHiddenObjects().IsPuzzleHintItem(*hint->HoItem))
    {
        if (!GetHintHiddenObjects().ShowPuzzleHint(*hint->HoItem))
        {
            TARVO_LOG_INFO(1, "The puzzle on screen has no hint of its own: no hint is given");
            m_lastHints.clear();
            return false;
        }
        // The puzzle has shown its own hint, so the presenter and the compass are skipped, but the
        // hint still costs a recharge.
        StartRecharge();
        return true;
    }
    // A close-up with no close control to point at: the player would see
    // nothing, so no hint is given and it costs nothing.
    if (hint && EHintType(hint->Type) == EHintType::CloseZoom)
    {
        // The content is asked again here, because the search itself can change what is on screen.
        // Content that is no IZoomContent counts as having no close control.
        const auto content = std::dynamic_pointer_cast<IZoomContent>(GetGameObjectServices().GetShownZoomContent());
        if (!content || !content->GetHintFrameObject())
        {
            TARVO_LOG_INFO(1, "The close-up shown has no close control to point at: no hint is given");
            m_lastHints.clear();
            return false;
        }
    }
    PresentHint(m_lastHints, m_startMarker.lock());
    // Kinds not named below cost a recharge. Being sent to another location or out of a close-up
    // is free; a minigame or a used object costs one only if it exists and allows the hint effect.
    // A minigame that is not a CGameObject is therefore free.
    bool recharge = true;
    switch (EHintType(hint->Type))
    {
    case EHintType::LocationSwitcher:
    case EHintType::CloseZoom:
        recharge = false;
        break;
    case EHintType::Minigame:
    {
        const auto game = std::dynamic_pointer_cast<CGameObject>(hint->Minigame);
        recharge = game && game->AllowsHintEffect();
        break;
    }
    case EHintType::UseObject:
        recharge = hint->Object && hint->Object->AllowsHintEffect();
        break;
    default:
        break;
    }
    if (recharge)
        StartRecharge();
    if (const std::shared_ptr<CHintCompass> compass = m_compass.lock())
        compass->PointAtHint(hint);
    return true;
}

// A cheat profile comes before the difficulty. With the default fields, difficulty 1 gives 2.5,
// difficulties 2 and 3 give 5.0, and any other value gives m_hintLoadTime, whose default 0.0 is
// raised to 0.001. That is positive, as a duration should be, yet still short enough for
// StartRecharge to skip.
float CHintSystem::GetRechargeDuration() const
{
    if (IsCheatProfileActive())
        return kCheatRechargeTime;
    float duration = m_hintLoadTime;
    switch (CurrentDifficulty())
    {
    case 1:
        duration = m_hintAdvancedLoadTime;
        break;
    case 2:
    case 3:
        duration = m_hintExpertLoadTime;
        break;
    default:
        break;
    }
    return duration > 0.0f ? duration : 0.001f;
}

// Starts the recharge and turns the button off, or does neither when the time is below
// kShortestRecharge: a result of 0.001 returns here with the button still enabled, while 2.5 goes
// on. The end comes through the scenario's "OnEnd" or, without a scenario, through the countdown
// in Update.
void CHintSystem::StartRecharge()
{
    const float duration = GetRechargeDuration();
    if (duration < kShortestRecharge)
        return;
    m_recharging = true;
    m_rechargeLeft = duration;
    if (const std::shared_ptr<CScenario> scenario = m_rechargeScenario.lock())
    {
        // Stretches the scenario to the recharge time before it starts, so its animation and the
        // wait end together.
        scenario->SetDuration(duration);
        scenario->Play();
        // A hint can be forced while the HUD hides the button. The recharge then starts paused,
        // and ShowHintButton resumes it.
        if (m_buttonHidden)
            scenario->Pause(true);
        scenario->ConnectUniqueTriggerTo("OnEnd", GetSharedSelf(), "LoadHintScenarioFinished");
    }
    // Comes last and leaves m_recharging alone, because SetHintButtonEnabled clears the recharge
    // state only when enabling.
    SetHintButtonEnabled(false);
}

// Enabling also closes the recharge, which is why the scenario's end, the countdown and the checks
// in Update all come here. Disabling touches nothing but the button's input. Without a button the
// recharge state is still kept up to date.
void CHintSystem::SetHintButtonEnabled(bool enabled)
{
    if (enabled)
    {
        m_recharging = false;
        m_rechargeLeft = 0.0f;
    }
    if (const std::shared_ptr<CWidget> button = m_hintButton.lock())
        button->SetNoInput(!enabled);
}

void CHintSystem::ShowHintButton(bool show)
{
    // Set before the test for a button, since the countdown in Update and StartRecharge read it
    // even when no button is assigned.
    m_buttonHidden = !show;
    const std::shared_ptr<CWidget> button = m_hintButton.lock();
    if (!button)
        return;
    const std::shared_ptr<CScenario> scenario = m_rechargeScenario.lock();
    if (show)
    {
        button->FadeIn(kButtonFadeTime);
        // Resumes just what was paused, so showing the button does not touch a recharge scenario
        // that is idle.
        if (scenario && scenario->IsPaused())
            scenario->Pause(false);
    }
    else
    {
        button->FadeOut(kButtonFadeTime);
        if (scenario && scenario->IsPlaying())
            scenario->Pause(true);
    }
}

// ---- Searches

std::shared_ptr<CHierarchyObject> CHintSystem::GetHintRoot()
{
    // Falls through step by step: a playing scene whose root is missing or is not a
    // CHierarchyObject is passed over just like no scene, and the hint system's own scene is tried
    // last.
    if (std::shared_ptr<CHierarchyObject> content = GetGameObjectServices().GetShownZoomContent())
        return content;
    if (const auto project = std::dynamic_pointer_cast<CProject>(GetProject()))
        if (std::shared_ptr<CHierarchyObject> root = RootOf(project->GetActiveSceneHierarchy()))
            return root;
    return RootOf(GetHierarchy());
}

// Note the order of arguments: here the list comes before allowLocationChange, in the logic's own
// SearchHint after it. After Destroy there is no logic, and the answer is an empty list and false.
bool CHintSystem::SearchHint(const std::shared_ptr<CHierarchyObject>& root, HintList& results,
                             bool allowLocationChange, bool randomise)
{
    if (!m_logic)
    {
        results.clear();
        return false;
    }
    // Held for the call: a rule may destroy this object's scene.
    const std::shared_ptr<CPAHintLogic> logic = m_logic;
    // A nested call must not empty the list first: InvokeHint always passes m_lastHints, so a
    // request made from inside a running search would wipe the list that search is filling.
    if (logic->IsSearching())
        return logic->SearchHint(root, allowLocationChange, results, randomise); // refused with its error line
    results.clear();
    return logic->SearchHint(root, allowLocationChange, results, randomise);
}

bool CHintSystem::HasHintIn(const std::shared_ptr<IHierarchy>& scene)
{
    if (!scene || !m_logic)
        return false;
    const std::shared_ptr<CPAHintLogic> logic = m_logic;
    // Tested before the flags below are touched, so that a probe made during a running search
    // cannot turn that search into a probe or silence its log.
    if (logic->IsSearching())
    {
        HintList ignored;
        return logic->SearchHint(RootOf(scene), false, ignored, false); // refused with its error line
    }
    // Logging off and probe mode on hold for this one search. Both are set back to fixed values,
    // not to earlier ones, so a caller that had changed them finds logging on and probe mode off.
    logic->SetLogFoundHints(false);
    logic->SetProbeOnly(true);
    HintList found;
    // No location change and no shuffle: the question is whether this scene itself holds a hint,
    // and the answer should not use up random numbers for an order that is thrown away.
    const bool result = SearchHint(RootOf(scene), found, false, false);
    logic->SetProbeOnly(false);
    logic->SetLogFoundHints(true);
    return result;
}

bool CHintSystem::HasUseOrCollectHintIn(const std::shared_ptr<CHierarchyObject>& root)
{
    return root && m_logic && m_logic->HasUseOrCollectHintIn(root);
}

bool CHintSystem::SearchHintForFastForward(HintList& results)
{
    // Unshuffled, unlike a player's request, so the fast forward does not depend on a random
    // order.
    return SearchHint(GetHintRoot(), results, true, false);
}

bool CHintSystem::SearchHintWithCustomSeed(HintList& results)
{
    results.clear();
    // Read and logged before the search draws any number, so the logged value is the state this
    // search started from. Passing it to SetSearchSeed sets that state again.
    const int32_t seed = GetHintSeed();
    TARVO_LOG_INFO(1, "Searching for hint with %ld seed", long(seed));
    SetHintCustomSeedMode(true);
    // The cast wraps a negative seed modulo 2^32, so -1 seeds with 4294967295.
    SeedRandom(uint32_t(seed));
    const bool found = SearchHint(GetHintRoot(), results, true, true);
    // Switched off before returning, found or not, so that later draws do not run in custom seed
    // mode.
    SetHintCustomSeedMode(false);
    return found;
}

void CHintSystem::SetSearchSeed(int32_t seed)
{
    SetHintSeed(seed);
}

// ---- Glimmering

namespace
{
// A glimmer follows the hint's rule: only on what is drawn, takes a click
// and is not covered, so that the cue never sparkles on an empty spot (a
// faded-out switcher, an object under the item bar).
bool IsGlimmerThereForThePlayer(const CGlimmerableWrapper& entry)
{
    const std::shared_ptr<CHierarchyObject2D> object = entry.GetObject();
    return object && IsThereForThePlayer(*object, nullptr);
}
} // namespace

// Adds up frame times and tries one glimmer per interval. While either switch is off the timer
// stands still and keeps its value, so turning it on again continues the interval instead of
// starting a new one.
void CHintSystem::UpdateGlimmering(float timeStep)
{
    if (!m_hintSystemEnabled || !m_glimmeringEnabled)
        return;
    m_glimmerTimer += timeStep;
    if (m_glimmeringDeltaTime <= m_glimmerTimer)
    {
        // Restarts from zero and drops the overshoot: with an interval of 5.0, a timer at 4.99 and
        // a step of 0.03 fires at 5.02 and loses the 0.02. A long frame thus gives one glimmer,
        // not several at once.
        m_glimmerTimer = 0.0f;
        InvokeGlimmering();
    }
}

// Takes one candidate out of the list at random and plays its cue. Because a picked entry is
// removed, it cannot come up again until the list has run empty and RefreshGlimmerCandidates has
// built a new one.
void CHintSystem::InvokeGlimmering()
{
    const int difficulty = CurrentDifficulty();
    // Values 1 to 3 get no glimmer. Difficulty 0 does, and so does the -1 that stands for no
    // profile.
    if (difficulty >= 1 && difficulty <= 3)
        return;
    RefreshGlimmerCandidates();
    if (m_glimmerCandidates.empty())
        return;
    // Gives a fraction from 0.0 to 0.9999. With three candidates, a draw of 5000 gives 1.5 and
    // index 1, and 9999 gives 2.9997 and index 2. The clamp below covers a product that float
    // rounding lifts to the size itself, which would index past the end.
    const float r = float(double(NextRandom() % 10000u) / 10000.0);
    size_t index = size_t(float(m_glimmerCandidates.size()) * r);
    index = std::min(index, m_glimmerCandidates.size() - 1);
    // A copy of the pointer, taken before the erase: a reference into the vector would name
    // another entry, or none, afterwards.
    const std::shared_ptr<CGlimmerableWrapper> picked = m_glimmerCandidates[index];
    m_glimmerCandidates.erase(m_glimmerCandidates.begin() + std::ptrdiff_t(index));
    const std::shared_ptr<CHierarchyObject2D> object = picked->GetObject();
    if (!object)
        return;
    TARVO_LOG_INFO(1, "%s is glimmering", object->GetFullName().c_str());
    PlayGlimmer(object);
}

// Works in rounds. As long as a listed candidate is still valid, the list is just trimmed, so an
// object that becomes able to glimmer in the meantime waits for the next round. When trimming
// leaves nothing, the same call goes on to build a fresh list.
void CHintSystem::RefreshGlimmerCandidates()
{
    if (!m_glimmerCandidates.empty())
    {
        // Runs from the back, so erasing entry i shifts only entries that were already checked.
        for (size_t i = m_glimmerCandidates.size(); i-- > 0;)
        {
            const CGlimmerableWrapper& entry = *m_glimmerCandidates[i];
            // The last test drops the location's objects when a close-up has opened since the list
            // was built.
            if (!entry.CanGlimmer() || !IsGlimmerThereForThePlayer(entry) ||
                (GetScene2DGameState().IsZoomShown() && !entry.IsInActiveZoom()))
                m_glimmerCandidates.erase(m_glimmerCandidates.begin() + std::ptrdiff_t(i));
        }
        if (!m_glimmerCandidates.empty())
            return;
    }
    // The scene the player is in and the hint system's own (the HUD's, where
    // the close-ups are shown), each walked from its last widget to its first.
    // The hint system lives in the HUD: its own scene alone holds none of the
    // location's objects, and nothing of the location would ever glimmer.
    std::vector<std::shared_ptr<IHierarchy>> scenes{GetHierarchy()};
    // The playing scene goes in front of the hint system's own. When both are the same scene it is
    // not added twice, which would list its objects twice and give them two turns.
    if (const auto project = std::dynamic_pointer_cast<CProject>(GetProject()))
        if (std::shared_ptr<IHierarchy> playing = project->GetActiveSceneHierarchy(); playing && playing != scenes[0])
            scenes.insert(scenes.begin(), std::move(playing));
    bool zoomOnly = false;
    for (const std::shared_ptr<IHierarchy>& scene : scenes)
    {
        const std::shared_ptr<IHierarchyObjectCollection> found =
            scene ? scene->FindObjectsOfType(CWidget::GetStaticTypeInfo()) : nullptr;
        const int count = found ? found->GetCount() : 0;
        for (int i = count; i-- > 0;)
        {
            const std::shared_ptr<IHierarchyObject> object = found->GetObject(i);
            std::shared_ptr<CGlimmerableWrapper> wrapper;
            // The game object test comes first, so an object that passes both tests answers for
            // itself and is wrapped once.
            if (const auto game = std::dynamic_pointer_cast<CGameObject>(object))
                wrapper = std::make_shared<CGlimmerableWrapperImpl<CGameObject>>(game);
            else if (const auto widget = std::dynamic_pointer_cast<CWidget>(object);
                     widget && GetHintItemsV2().IsItemOwner(*widget))
                wrapper = std::make_shared<CGlimmerableWrapperImpl<CWidget>>(widget);
            else
                continue;
            const bool inZoom = wrapper->IsInActiveZoom();
            // The first object found in the active close-up throws away what was gathered so far
            // and shuts out the rest: after four location objects and then one of the close-up,
            // the list restarts empty. This happens even if that object itself cannot glimmer, so
            // an open close-up may leave no candidates.
            if (inZoom && !zoomOnly)
            {
                zoomOnly = true;
                m_glimmerCandidates.clear();
            }
            if (!inZoom && zoomOnly)
                continue;
            if (wrapper->CanGlimmer() && IsGlimmerThereForThePlayer(*wrapper))
                m_glimmerCandidates.push_back(std::move(wrapper));
        }
    }
}

// ---- Overrides

void CHintSystem::Update(float timeStep)
{
    // The base runs first; the key, the recharge, the presenter and the glimmer follow in that
    // order.
    CHierarchyObject::Update(timeStep);
    if (WasHintKeyReleased())
    {
        const std::shared_ptr<CWidget> button = m_hintButton.lock();
        // A hidden button blocks the key, but a hint system without any button still answers it.
        if (!button || button->IsVisible())
        {
            // The key's hint plays no recharge and leaves the button ready.
            const std::shared_ptr<CScenario> scenario = m_rechargeScenario.lock();
            // The reference is emptied during the request so that StartRecharge finds no scenario
            // to play. The GUID is kept to restore it afterwards; without it later hints would
            // recharge without their scenario.
            const KELM_GUID guid = m_rechargeScenario.GetGuid();
            m_rechargeScenario.Reset();
            ForceShowHint();
            // With the reference empty, StartRecharge may still have begun the plain countdown,
            // which is cancelled here.
            m_recharging = false;
            if (scenario)
            {
                // Exempt outside the scene's own fast forward: lifted for
                // this one, so that the recharge ends at once.
                scenario->SetBusyOnlyInFastForward(false);
                scenario->FastForward();
                scenario->SetBusyOnlyInFastForward(true);
                m_rechargeScenario.SetGuid(guid);
            }
            SetHintButtonEnabled(true);
        }
    }
    // A recharge scenario stopped before its end would leave the button off.
    if (const std::shared_ptr<CScenario> scenario = m_rechargeScenario.lock();
        m_recharging && scenario && !scenario->IsPlaying())
        SetHintButtonEnabled(true);
    // Without a recharge scenario the recharge counts down here.
    if (m_recharging && !m_buttonHidden && !m_rechargeScenario.lock())
    {
        // Ends on the frame that passes the time, as a scenario does.
        m_rechargeLeft -= timeStep;
        // Strictly below zero: with 2.5 left and steps of 0.5, the fifth step reaches exactly 0.0
        // and the sixth ends the recharge.
        if (m_rechargeLeft < 0.0f)
            SetHintButtonEnabled(true);
    }
    // The presenter is a separate base that CHierarchyObject's Update does not reach. Running it
    // after the key check gives a hint requested in this frame its first step at once.
    CHintPresenter::Update(timeStep);
    UpdateGlimmering(timeStep);
}

bool CHintSystem::IsBusy() const
{
    // Unfinished hint effects count as busy, matching FastForward below, which hands them to the
    // presenter to finish.
    return HasPending() || CHierarchyObject::IsBusy();
}

void CHintSystem::FastForward()
{
    CHierarchyObject::FastForward();
    if (HasPending())
        CHintPresenter::FastForward();
}

void CHintSystem::LeaveLocation()
{
    CHierarchyObject::LeaveLocation();
    // The current round belongs to the location being left. Emptying it makes the next glimmer
    // gather candidates from the scene then in play.
    m_glimmerCandidates.clear();
}

void CHintSystem::OnCreate(bool loading)
{
    CHierarchyObject::OnCreate(loading);
    // Registers the sound under the name ForceShowHint plays, so the two strings must stay equal.
    RegisterGameSound("Hint_Invoking");
}

void CHintSystem::OnLoad()
{
    CHierarchyObject::OnLoad();
    const auto self = GetSelf();
    // The object loaded last takes over both handles, and Destroy is written to allow for that.
    g_instance = self;
    SetHintSearch(std::static_pointer_cast<IHintSearch>(self));
    const std::shared_ptr<CWidget> button = m_hintButton.lock();
    if (button)
        button->ConnectUniqueTriggerTo("OnClick", GetSharedSelf(), "ShowHint");
    const std::shared_ptr<CScenario> scenario = m_rechargeScenario.lock();
    // Set before any recharge can start from here, and lifted briefly wherever a recharge has to
    // be ended by force, as below and in Update.
    if (scenario)
        scenario->SetBusyOnlyInFastForward(true);
    // Saved in the middle of a recharge: it is over now.
    if (button && !button->AcceptsInput() && button->IsVisible())
    {
        if (scenario)
        {
            // The recharge is started just to be finished: playing and fast-forwarding the
            // scenario brings its visuals to their end state, which enabling the button alone
            // would not do.
            StartRecharge();
            scenario->SetBusyOnlyInFastForward(false);
            scenario->FastForward();
            scenario->SetBusyOnlyInFastForward(true);
        }
        // Called directly as well, since the button must come back even when there is no scenario
        // or the time is too short for StartRecharge to act.
        SetHintButtonEnabled(true);
    }
}

void CHintSystem::Destroy()
{
    // Hints and logic go before the base is destroyed. A search still on the stack in SearchHint
    // or HasHintIn holds its own pointer to the logic, so resetting the member does not delete it
    // under that call.
    m_lastHints.clear();
    m_logic.reset();
    // Cleared only if it still names this object; another hint system loaded in the meantime keeps
    // its place.
    if (GetInstance().get() == this)
        g_instance.reset();
    const std::shared_ptr<IHintSearch> installed = GetHintSearch();
    // With several bases, the IHintSearch part may lie at another address than the object, so the
    // comparison is made between pointers of that one type.
    if (installed && installed.get() == static_cast<IHintSearch*>(this))
        SetHintSearch({});
    CHierarchyObject::Destroy();
}

void RegisterHintSystemClasses()
{
    // The returned type infos are not used; the calls are made for their effect of bringing up the
    // type information of these classes.
    CHintSystem::GetStaticTypeInfo();
    CHintCompass::GetStaticTypeInfo();
    CLocationGroupResolvedIndicator::GetStaticTypeInfo();
}

std::shared_ptr<CHintSystem> CHintSystem::GetSelf()
{
    return std::dynamic_pointer_cast<CHintSystem>(GetSharedSelf());
}
} // namespace Tarvo
