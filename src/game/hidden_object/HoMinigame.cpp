/*
 * Runs a hidden-object puzzle as a small state machine and drives the panel it plays on.
 * PrepareHoMinigame clones the authored panel, points the puzzle's references at the copies and
 * attaches the puzzle to the hidden copy. StartMinigame then sets the active flag, which pause,
 * resume, cancel, win and move reports all test. The panel steers the running puzzle: the end of
 * its show scenario resumes it, hiding pauses it, and a hide that ends after a win or cancel
 * destroys the panel. Achievement events go out as Enter/Start and Finish/Leave, with m_periodOpen
 * remembering which side is due.
 */
#include "game/hidden_object/HoMinigame.h"

#include "core/KelmEnums.h"
#include "game/hidden_object/HOInstance.h"
#include "game/hidden_object/HOInventory.h"
#include "io/IHierarchy.h"
#include "kernel/Log.h"
#include "objects/Scenario.h"
#include "reflection/ClassField.h"
#include "reflection/ClassFieldImpl.h"
#include "reflection/ClassRegistration.h"
#include "reflection/ClassTypeInfo.h"
#include "reflection/Function.h"
#include "reflection/FunctionImpl.h"
#include "reflection/GuidReplacer.h"
#include "reflection/RttiSystem.h"
#include "reflection/TriggerImpl.h"
#include "scene/Hierarchy.h"
#include "scene/ObjectCollection.h"

namespace Tarvo
{
namespace
{
// Moves the object's references through the replacer; the count of those
// that changed.
int RemapReferences(CRttiClass& object, const CGuidReplacer& replacer)
{
    int changed = 0;
    for (const std::shared_ptr<CClassField>& field : object.GetClassTypeInfo()->GetFields())
    {
        if (!field || !field->IsReference())
            continue;
        // No result of RemapGuids is used, so the field is written out as text before and after
        // and the two are compared. A changed field counts once.
        std::string before, after;
        field->ToString(&object, before);
        field->RemapGuids(&object, replacer);
        field->ToString(&object, after);
        if (before != after)
            ++changed;
    }
    return changed;
}

bool IsInside(const std::shared_ptr<IHierarchyObject>& object, const std::shared_ptr<IHierarchyObject>& ancestor)
{
    // Starting at the parent means an object is not inside itself. A null object, or a chain that
    // runs out of parents, gives false.
    for (std::shared_ptr<IHierarchyObject> node = object ? object->GetParent() : nullptr; node; node = node->GetParent())
        if (node == ancestor)
            return true;
    return false;
}
} // namespace

TARVO_IMPLEMENT_CLASS(CHoMinigameConfig, kClassHiddenInLists)
TARVO_IMPLEMENT_CLASS(CHoMinigameBase, kClassHiddenInLists)
TARVO_IMPLEMENT_CLASS(CHoMinigameBackground, 0)

// ---- Configuration

bool CHoMinigameConfig::RegisterFields(const std::shared_ptr<CClassTypeInfo>& /*type*/)
{
    return true;
}

CHoMinigameConfig::CHoMinigameConfig() = default;
CHoMinigameConfig::~CHoMinigameConfig() = default;

// ---- The puzzle

bool CHoMinigameBase::RegisterFields(const std::shared_ptr<CClassTypeInfo>& type)
{
    using C = CHoMinigameBase;
    // m_periodOpen is left out of this table, so a puzzle restored from these fields starts with
    // its period closed, and EnterLocation opens a new one if it was running.
    ApplyFieldFlags(type->AddField(CreateClassField("", "Minigame Active", &C::m_active)), kFieldReadOnly);
    ApplyFieldFlags(type->AddField(CreateClassField("", "Minigame Paused", &C::m_paused)), kFieldReadOnly);
    ApplyFieldFlags(type->AddField(CreateClassField("", "First Enter", &C::m_firstEnter)), kFieldReadOnly);
    ApplyFieldFlags(type->AddField(CreateClassField("", "Finished", &C::m_finished)), kFieldReadOnly);
    type->AddField(CreateClassField("", "Background Object", &C::m_background));
    type->AddField(CreateClassField("", "Config Object", &C::m_config));
    ApplyFieldFlags(type->AddField(CreateClassField("", "HO Instance", &C::m_instance)), kFieldReadOnly);
    // These names must match the strings that WinMinigame and CancelMinigame pass to FireTrigger.
    type->AddTrigger(CreateTriggerDef<void()>("OnWin"));
    type->AddTrigger(CreateTriggerDef<void()>("OnCancel"));
    return true;
}

CHoMinigameBase::CHoMinigameBase() = default;
CHoMinigameBase::~CHoMinigameBase() = default;

void CHoMinigameBase::ShowBackground()
{
    if (const std::shared_ptr<CHoMinigameBackground> background = m_background.lock())
        background->ShowBackground();
}

void CHoMinigameBase::HideBackground()
{
    if (const std::shared_ptr<CHoMinigameBackground> background = m_background.lock())
        background->HideBackgroundAnimated();
}

bool CHoMinigameBase::IsMinigameShown()
{
    if (const std::shared_ptr<CHoMinigameBackground> background = m_background.lock())
        return background->IsShown();
    return IsVisible();
}

// Leaves the puzzle active: EnterLocation reopens the period when the player comes back, and a
// PauseMinigame in between finds m_periodOpen clear and sends no second Finish and Leave.
void CHoMinigameBase::OnHoInstanceLeft()
{
    if (m_active && m_periodOpen)
        ClosePlayPeriod();
}

void CHoMinigameBase::ShowHintEffect()
{
    TARVO_LOG_ERROR(0, "ShowHintEffect not implemented in CHoMinigameBase");
}

// Returning false makes StartMinigame leave before it touches the scene or the state, so a kind
// without its own override stays idle.
bool CHoMinigameBase::DoStartMinigame()
{
    TARVO_LOG_WARNING(0, "DoStartMinigame not implemented in '%s' minigame class !", GetClassName().c_str());
    return false;
}

bool CHoMinigameBase::DoSkipMinigame()
{
    TARVO_LOG_WARNING(0, "DoSkipMinigame not implemented in '%s' minigame class !", GetClassName().c_str());
    return false;
}

bool CHoMinigameBase::PlayFastForwardMoves()
{
    TARVO_LOG_WARNING(0, "'%s' minigame class cannot play itself for the fast forward", GetClassName().c_str());
    return false;
}

std::shared_ptr<CHOInstance> CHoMinigameBase::GetHoInstance()
{
    return m_instance.lock();
}

void CHoMinigameBase::SetHoInstance(const std::shared_ptr<CHOInstance>& instance)
{
    m_instance.SetGuid(instance ? instance->GetGUID() : KELM_GUID());
}

// ResumeMinigame and EnterLocation test m_periodOpen before calling this, so an open period is not
// reported twice. StartMinigame needs no such test, as it goes on only for a puzzle that is not
// active.
void CHoMinigameBase::OpenPlayPeriod()
{
    const auto self = std::dynamic_pointer_cast<CHierarchyObject>(GetSelf());
    NotifyAchievementEvent(EAchievementEvent::Enter, EAchievementCategory::Minigame, self, -1.0f);
    NotifyAchievementEvent(EAchievementEvent::Start, EAchievementCategory::Minigame, self, -1.0f);
    m_periodOpen = true;
}

// Sends the Cancel attribute whatever the cause: a pause, a leave or a real cancel. WinMinigame
// sends its own pair with None instead, which is what tells a win apart.
void CHoMinigameBase::ClosePlayPeriod()
{
    const auto self = std::dynamic_pointer_cast<CHierarchyObject>(GetSelf());
    NotifyAchievementEvent(EAchievementEvent::Finish, EAchievementEventAttribute::Cancel,
                           EAchievementCategory::Minigame, self, -1.0f);
    NotifyAchievementEvent(EAchievementEvent::Leave, EAchievementEventAttribute::None, EAchievementCategory::Minigame,
                           self, -1.0f);
    m_periodOpen = false;
}

// The order matters: clone the panel, move the puzzle's references, clone an outside
// configuration, retarget the copied actions, then attach. No field of the puzzle is written until
// the copy and its replacer are both in hand, so a false return leaves it as it was.
bool CHoMinigameBase::PrepareHoMinigame(const std::shared_ptr<CHOInstance>& instance)
{
    const auto parent = std::dynamic_pointer_cast<CHierarchyObject>(GetParent());
    if (!parent)
        return false;
    // Both references are resolved before the remapping rewrites the fields, because the IsInside
    // test further down needs the authored configuration and the authored background.
    const std::shared_ptr<CHoMinigameBackground> background = m_background.lock();
    const std::shared_ptr<CHoMinigameConfig> config = m_config.lock();
    if (!background)
    {
        TARVO_LOG_ERROR(0, "Minigame background is not specified !");
        return false;
    }
    TARVO_LOG_INFO(0, "HO MG BKG Colning ...");
    const auto hierarchy = std::dynamic_pointer_cast<CHierarchy>(background->GetHierarchy());
    // The clone has to hand back its GUID replacer through these options. The check below treats a
    // copy without one as a failure, since no reference could follow it.
    SLoadOptions options;
    options.wanted = true;
    const auto copy = hierarchy ? std::dynamic_pointer_cast<CHoMinigameBackground>(hierarchy->CloneObject(
                                      background, std::static_pointer_cast<IHierarchyObject>(parent), options))
                                : nullptr;
    if (!copy || !options.replacer)
    {
        // A copy that came without a replacer is destroyed, so a failed call leaves no stray panel
        // beside the puzzle.
        if (copy && hierarchy)
            hierarchy->DestroyObject(std::static_pointer_cast<IHierarchyObject>(copy));
        TARVO_LOG_ERROR(0, "Can't clone HoMinigame background object !");
        return false;
    }
    TARVO_LOG_INFO(0, "HO MG BKG Cloned");
    const CGuidReplacer& replacer = *options.replacer;
    TARVO_LOG_INFO(0, "HO MG %d References updated", RemapReferences(*this, replacer));
    // A configuration inside the background was cloned with it, and the remapping above has
    // already moved m_config. One that lies elsewhere needs a clone of its own; if that fails, the
    // error is logged and the puzzle goes on with the authored one.
    if (config && !IsInside(config, background))
    {
        const auto configHierarchy = config->GetHierarchy();
        const auto configCopy = configHierarchy ? std::dynamic_pointer_cast<CHoMinigameConfig>(configHierarchy->CloneObject(
                                                      config, std::static_pointer_cast<IHierarchyObject>(copy)))
                                                : nullptr;
        if (configCopy)
        {
            // The configuration may itself point into the panel, so after m_config moves to the
            // copy, that copy goes through the background's replacer too.
            m_config.SetGuid(configCopy->GetGUID());
            TARVO_LOG_INFO(0, "HO MG %d Config references updated", RemapReferences(*configCopy, replacer));
        }
        else
            TARVO_LOG_ERROR(0, "Couldn't clone config for '%s' minigame class", GetClassName().c_str());
    }
    // The authored actions can only name the place where the puzzle will sit: the attach node, or
    // the panel itself without one. A replacer with this single pair turns such references into
    // references to the puzzle.
    std::shared_ptr<CHierarchyObject> placeholder = copy->GetAttachNode();
    if (!placeholder)
        placeholder = copy;
    CGuidReplacer toPuzzle;
    toPuzzle.Add(placeholder->GetGUID(), GetGUID());
    int actions = 0;
    // The type is looked up by name; if it is not found, no action is changed. The search runs
    // before AttachMinigame moves the puzzle under the copy, so the puzzle's own actions are not
    // yet below it.
    const std::shared_ptr<CClassTypeInfo> actionType = CRTTISystem::Get().FindType("CActionLogic");
    if (const std::shared_ptr<IHierarchyObjectCollection> found = actionType ? copy->FindObjectsOfType(actionType) : nullptr)
        for (int i = 0; i < found->GetCount(); ++i)
            if (const auto action = std::dynamic_pointer_cast<CRttiClass>(found->GetObject(i)))
                actions += RemapReferences(*action, toPuzzle);
    TARVO_LOG_INFO(0, "HO MG %d Action references updated", actions);
    m_background.SetGuid(copy->GetGUID());
    m_instance.SetGuid(instance ? instance->GetGUID() : KELM_GUID());
    copy->AttachMinigame(std::dynamic_pointer_cast<CHoMinigameBase>(GetSelf()));
    return true;
}

// DoStartMinigame stands last in the test, so it is not called for a puzzle already active or
// finished. m_active is still false while it runs, so a WinMinigame called from inside it has no
// effect.
void CHoMinigameBase::StartMinigame()
{
    if (IsMinigameActive() || IsMinigameFinished() || !DoStartMinigame())
        return;
    HideHoScene();
    OpenPlayPeriod();
    m_active = true;
    TARVO_LOG_WARNING(0, "HO Minigame '%s' activated !", GetClassName().c_str());
}

// A paused puzzle stays active, so cancel and win still work on it. When the kind refuses through
// CanPauseMinigame, the period and the scene stay as they are.
void CHoMinigameBase::PauseMinigame()
{
    if (m_paused || !m_active || !CanPauseMinigame())
        return;
    if (m_periodOpen)
        ClosePlayPeriod();
    ShowHoScene();
    m_paused = true;
}

// True means a real change from paused to running. ShowMinigameEnd calls this each time the panel
// has been shown, so a puzzle that has not been started also passes through here and just gets
// false.
bool CHoMinigameBase::ResumeMinigame()
{
    if (!m_paused || !m_active || !CanResumeMinigame())
        return false;
    if (!m_periodOpen)
        OpenPlayPeriod();
    HideHoScene();
    m_paused = false;
    return true;
}

void CHoMinigameBase::CancelMinigame()
{
    if (!m_active || m_finished)
        return;
    // Resuming reopens the play period, so the Finish and Leave sent below have an Enter and Start
    // before them.
    if (m_paused)
        ResumeMinigame();
    DoCancelMinigame();
    // DoCancelMinigame may end the puzzle itself, for example through WinMinigame. That ending has
    // then sent its events and trigger, and going on would add a second one.
    if (m_finished || !m_active)
    {
        TARVO_LOG_ERROR(0, "Ho Minigame finished during cancel !!");
        return;
    }
    ClosePlayPeriod();
    m_active = false;
    m_finished = true;
    FireTrigger("OnCancel");
    // The scene comes back first because SetHoSceneVisible reads a flag from the background, and
    // hiding the background of a finished puzzle destroys it at once when there is no hide
    // scenario.
    ShowHoScene();
    HideBackground();
}

void CHoMinigameBase::WinMinigame()
{
    // This also stops a second win: both endings clear m_active, and StartMinigame refuses a
    // finished puzzle.
    if (!m_active)
        return;
    if (m_paused)
        ResumeMinigame();
    const auto self = std::dynamic_pointer_cast<CHierarchyObject>(GetSelf());
    NotifyAchievementEvent(EAchievementEvent::Finish, EAchievementEventAttribute::None, EAchievementCategory::Minigame,
                           self, -1.0f);
    NotifyAchievementEvent(EAchievementEvent::Leave, EAchievementEventAttribute::None, EAchievementCategory::Minigame,
                           self, -1.0f);
    m_periodOpen = false;
    // The flags change before HideBackground. With m_active false the pause inside the hide does
    // nothing, and with m_finished true HideMinigameEnd destroys the panel when the hide is over.
    m_active = false;
    m_finished = true;
    HideBackground();
    ShowHoScene();
    FireTrigger("OnWin");
    if (const std::shared_ptr<CHOInstance> instance = m_instance.lock())
        if (const std::shared_ptr<CHOInventory> inventory = instance->GetInventory())
            inventory->SkipHoInstance();
}

// Changes no state itself. The flags are private, so a derived kind can end the puzzle from
// DoSkipMinigame only through WinMinigame or CancelMinigame.
void CHoMinigameBase::SkipMinigame()
{
    if (IsMinigameActive() && !IsMinigameFinished())
        DoSkipMinigame();
}

void CHoMinigameBase::NotifyMinigameMove(int kind)
{
    if (!m_active)
        return;
    const int attribute = kind == 1   ? EAchievementEventAttribute::Good
                          : kind == 2 ? EAchievementEventAttribute::Wrong
                                      : EAchievementEventAttribute::None;
    NotifyAchievementEvent(EAchievementEvent::Move, attribute, EAchievementCategory::Minigame,
                           std::dynamic_pointer_cast<CHierarchyObject>(GetSelf()), -1.0f);
}

void CHoMinigameBase::EnterLocation()
{
    CWidget::EnterLocation();
    // A paused puzzle is passed over, because ResumeMinigame opens its period later.
    if (m_active && !m_paused && !m_periodOpen)
        OpenPlayPeriod();
}

// Needs a background that asks for the hiding and a run that still resolves; otherwise visibility
// is left alone in both directions. The instance and its scene root are switched together.
void CHoMinigameBase::SetHoSceneVisible(bool visible)
{
    const std::shared_ptr<CHoMinigameBackground> background = m_background.lock();
    if (!background || !background->GetHideHoWhenGameShown())
        return;
    const std::shared_ptr<CHOInstance> instance = m_instance.lock();
    if (!instance)
        return;
    instance->SetVisible(visible);
    if (const auto root = std::dynamic_pointer_cast<CWidget>(instance->GetSceneRoot()))
        root->SetVisible(visible);
}

// ---- The background

bool CHoMinigameBackground::RegisterFields(const std::shared_ptr<CClassTypeInfo>& type)
{
    using C = CHoMinigameBackground;
    type->AddField(CreateClassField("", "Minigame Attach Node", &C::m_attachNode));
    type->AddField(CreateClassField("", "Show Scenario", &C::m_showScenario));
    type->AddField(CreateClassField("", "Hide Scenario", &C::m_hideScenario));
    // The stored name ends with a blank.
    type->AddField(CreateClassField("", "Hide HO When Game Shown ", &C::m_hideHoScene));
    ApplyFieldFlags(type->AddField(CreateClassField("", "Minigame", &C::m_minigame)), kFieldReadOnly);
    ApplyFieldFlags(type->AddField(CreateClassField("", "Minigame Hidden", &C::m_hidden)), kFieldReadOnly);
    // The scenarios reach these two by name, so a rename must also change the strings in
    // ShowBackground and HideBackground.
    type->AddFunction(CreateFunctionDef("ShowMinigameEnd", &C::ShowMinigameEnd, 0));
    type->AddFunction(CreateFunctionDef("HideMinigameEnd", &C::HideMinigameEnd, 0));
    return true;
}

CHoMinigameBackground::CHoMinigameBackground() = default;
CHoMinigameBackground::~CHoMinigameBackground() = default;

void CHoMinigameBackground::ShowBackground()
{
    // m_hidden starts false, so a panel that was never hidden ignores this call; the hide in
    // AttachMinigame is what makes the first show work.
    if (!m_hidden)
        return;
    if (const std::shared_ptr<CScenario> hide = m_hideScenario.lock())
        hide->Stop();
    m_hidden = false;
    // The panel stays disabled while the scenario plays. ShowMinigameEnd enables it again, called
    // by the OnEnd trigger or directly when there is no scenario.
    SetEnabled(false);
    if (const std::shared_ptr<CScenario> show = m_showScenario.lock())
    {
        show->ConnectUniqueTriggerTo("OnEnd", std::dynamic_pointer_cast<IHierarchyObject>(GetSelf()),
                                     "ShowMinigameEnd");
        show->Play();
    }
    else
        ShowMinigameEnd();
}

void CHoMinigameBackground::ShowMinigameEnd()
{
    SetEnabled(true);
    if (const std::shared_ptr<CHoMinigameBase> minigame = m_minigame.lock())
        minigame->ResumeMinigame();
}

void CHoMinigameBackground::HideBackground(bool immediate)
{
    if (m_hidden)
        return;
    if (const std::shared_ptr<CScenario> show = m_showScenario.lock())
        show->Stop();
    // The puzzle pauses before the hide scenario starts, whereas a show resumes it only after its
    // scenario has ended, so it does not run during either animation.
    if (const std::shared_ptr<CHoMinigameBase> minigame = m_minigame.lock())
        minigame->PauseMinigame();
    m_hidden = true;
    SetEnabled(false);
    const std::shared_ptr<CScenario> hide = m_hideScenario.lock();
    if (immediate || !hide)
    {
        // Applying the scenario's full duration puts the panel in its final hidden pose without
        // playing. HideMinigameEnd is then called directly instead of through OnEnd.
        if (hide)
            hide->ApplyTime(hide->CalculateDuration());
        HideMinigameEnd();
        return;
    }
    hide->ConnectUniqueTriggerTo("OnEnd", std::dynamic_pointer_cast<IHierarchyObject>(GetSelf()), "HideMinigameEnd");
    hide->Play();
}

// Follows animated and immediate hides alike. Only a finished puzzle lets the panel go; a paused
// one keeps it for the next ShowBackground.
void CHoMinigameBackground::HideMinigameEnd()
{
    SetEnabled(true);
    const std::shared_ptr<CHoMinigameBase> minigame = m_minigame.lock();
    if (!minigame || !minigame->IsMinigameFinished())
        return;
    if (const std::shared_ptr<IHierarchy> hierarchy = GetHierarchy())
        hierarchy->DestroyObject(std::dynamic_pointer_cast<IHierarchyObject>(GetSelf()));
}

bool CHoMinigameBackground::AttachMinigame(const std::shared_ptr<CHoMinigameBase>& minigame)
{
    // Only a puzzle that still resolves blocks the panel; a reference to one that is gone does
    // not.
    if (!minigame || m_minigame.lock())
        return false;
    m_minigame.SetGuid(minigame->GetGUID());
    std::shared_ptr<CWidget> node = m_attachNode.lock();
    if (!node)
        node = std::dynamic_pointer_cast<CWidget>(GetSelf());
    if (const std::shared_ptr<IHierarchy> hierarchy = GetHierarchy())
        hierarchy->MoveObject(minigame, node);
    minigame->SetPosition(vec2(0.0f, 0.0f));
    // For a puzzle not yet started, the PauseMinigame inside this call returns early and
    // HideMinigameEnd keeps the panel, so the result is a panel waiting for ShowBackground.
    HideBackground(true);
    return true;
}

void RegisterHoMinigameClasses()
{
    CHoMinigameConfig::GetStaticTypeInfo();
    CHoMinigameBase::GetStaticTypeInfo();
    CHoMinigameBackground::GetStaticTypeInfo();
}
} // namespace Tarvo
