/*
 * Animates the diary button and carries out requests to open or close the diary. Requests,
 * hovering and new content set "wanted" flags, while "shown" flags record what the button
 * currently displays. At intervals Update records the effect of a finished scenario, then takes
 * one step that brings shown closer to wanted. Scenarios started here run one at a time through
 * m_current, and a state without a scenario usually switches at once. The diary's unread flag is
 * copied back after each scenario, so the notice follows it.
 */
#include "game/diary/DiaryButton.h"

#include "game/diary/Diary.h"
#include "game/diary/DiaryPage.h"
#include "game/diary/DiaryTab.h"
#include "game/services/HintService.h"
#include "game/services/InventoryService.h"
#include "io/IHierarchy.h"
#include "kernel/Log.h"
#include "objects/Scenario.h"
#include "reflection/ClassField.h"
#include "reflection/ClassFieldImpl.h"
#include "reflection/ClassRegistration.h"
#include "reflection/FunctionImpl.h"
#include "scene/ObjectCollection.h"
#include "scene/PropertyGroups.h"

namespace Tarvo
{
TARVO_IMPLEMENT_CLASS(CDiaryButton, 0)

namespace
{
// These names tie the registered action groups to the calls in OpenDiary and CloseDiary; both
// sides must use the same text.
constexpr const char* kDiaryShow = "OnDiaryShow";
constexpr const char* kDiaryHide = "OnDiaryHide";
constexpr const char* kSoundOpen = "Diary open";
constexpr const char* kSoundClose = "Diary close";
} // namespace

bool CDiaryButton::RegisterFields(const std::shared_ptr<CClassTypeInfo>& type)
{
    using C = CDiaryButton;
    SetFieldDescription(type->AddField(CreateClassField("", "Open diary scenario", &C::m_openScenario)),
                        "A Scenario that will be used to animate the opening of the DiaryButton.");
    SetFieldDescription(type->AddField(CreateClassField("", "Close diary scenario", &C::m_closeScenario)),
                        "A Scenario that will be used to animate the closing of the DiaryButton.");
    SetFieldDescription(type->AddField(CreateClassField("", "Highlight enable scenario", &C::m_highlightOnScenario)),
                        "A Scenario that will be used to show the highlight of the DiaryButton.");
    SetFieldDescription(type->AddField(CreateClassField("", "Highlight disable scenario", &C::m_highlightOffScenario)),
                        "A Scenario that will be used to show the highlight of the DiaryButton.");
    SetFieldDescription(type->AddField(CreateClassField("", "New content enable scenario", &C::m_noticeOnScenario)),
                        "A Scenario that will be used to show the notification about new content available.");
    SetFieldDescription(type->AddField(CreateClassField("", "New content disable scenario", &C::m_noticeOffScenario)),
                        "A Scenario that will be used to hide the notification about new content available.");
    type->AddField(CreateClassField("", "Block closing with button", &C::m_blockClosing));
    for (const char* event : {kDiaryShow, kDiaryHide})
        AddActionGroupField(type, kEventsPrefix, event);
    type->AddFunction(CreateFunctionDef("DoToggleAction", &C::DoToggleAction, 0));
    return true;
}

CDiaryButton::CDiaryButton() = default;
CDiaryButton::~CDiaryButton() = default;

std::shared_ptr<CDiary> CDiaryButton::GetDiary()
{
    // The diary is cached weakly; once it dies, or while none has been found, each call searches
    // again.
    if (std::shared_ptr<CDiary> diary = m_diary.lock())
        return diary;
    // A HUD button works for the diary of another scene: the game's diary,
    // when it names this button.
    const std::shared_ptr<IHierarchy> hierarchy = GetHierarchy();
    const std::shared_ptr<IHierarchyObjectCollection> found =
        hierarchy ? hierarchy->FindObjectsOfType(CDiary::GetStaticTypeInfo()) : nullptr;
    std::shared_ptr<CDiary> diary;
    // The registered diary is used only when this scene has none and that diary refers to this
    // very button, so a button can't take over a diary that belongs to another one. In all other
    // cases the scene search decides and logs its warnings.
    if (const std::shared_ptr<CDiary> registered = CDiary::GetInstance();
        (!found || found->GetCount() == 0) && registered && registered->GetDiaryButton().get() == this)
        diary = registered;
    else
        diary = FindDiaryInHierarchy(hierarchy, "Diary button");
    m_diary = diary;
    return diary;
}

void CDiaryButton::PlayScenario(const std::shared_ptr<CScenario>& scenario)
{
    // A request made while another scenario runs is dropped, not queued. AdvanceAnimation
    // therefore checks first and tries again on a later step.
    if (!scenario || IsScenarioPlaying())
        return;
    m_current = scenario;
    scenario->Play();
}

// True means a scenario is in charge and the flag changes only once ApplyFinishedScenario sees it
// end. False means there was no scenario and the flag has already changed, so the caller can go on
// within the same step.
bool CDiaryButton::PlayOrSet(reference_ptr<CScenario>& scenario, bool& shown, bool value)
{
    if (const std::shared_ptr<CScenario> resolved = scenario.lock())
    {
        PlayScenario(resolved);
        return true;
    }
    shown = value;
    return false;
}

bool CDiaryButton::IsScenarioPlaying() const
{
    const std::shared_ptr<CScenario> current = m_current.lock();
    return current && current->IsPlaying();
}

// Looks at the two scenarios themselves, not m_current, so it also notices one that was started
// elsewhere.
bool CDiaryButton::IsOpenCloseScenarioPlaying() const
{
    const std::shared_ptr<CScenario> open = m_openScenario.lock();
    const std::shared_ptr<CScenario> close = m_closeScenario.lock();
    return (open && open->IsPlaying()) || (close && close->IsPlaying());
}

// False during any scenario tracked in m_current, even if the diary is open or the highlight is
// on.
bool CDiaryButton::IsInActiveState() const
{
    if (IsScenarioPlaying())
        return false;
    return m_highlightShown || m_openShown;
}

void CDiaryButton::Update(float timeStep)
{
    CButton::Update(timeStep);
    m_stepTimer += timeStep;
    if (m_stepTimer < kStepInterval)
        return;
    // Restarting from zero drops the excess, so one long frame still gives a single step.
    m_stepTimer = 0.0;
    // Must come before AdvanceAnimation. If the opening scenario has ended but m_openShown is
    // still false, the advance would see an unmet request and play the opening again.
    ApplyFinishedScenario();
    AdvanceAnimation();
}

void CDiaryButton::ApplyFinishedScenario()
{
    const std::shared_ptr<CScenario> finished = m_current.lock();
    if (!finished || finished->IsPlaying())
        return;
    // Maps each scenario to the flag it changes and the value it leaves. The first match wins, so
    // a scenario used in two slots counts for the earlier row. A tab's content-changed scenario
    // that is in no slot changes no flag.
    const std::pair<reference_ptr<CScenario>*, std::pair<bool*, bool>> table[] = {
        {&m_openScenario, {&m_openShown, true}},           {&m_closeScenario, {&m_openShown, false}},
        {&m_highlightOffScenario, {&m_highlightShown, false}}, {&m_highlightOnScenario, {&m_highlightShown, true}},
        {&m_noticeOnScenario, {&m_newContentShown, true}}, {&m_noticeOffScenario, {&m_newContentShown, false}},
    };
    for (const auto& [scenario, state] : table)
        if (scenario->lock() == finished)
        {
            *state.first = state.second;
            break;
        }
    // Forgetting the scenario keeps its result from being applied again on the next step.
    m_current.reset();
    AlignWithDiary();
}

void CDiaryButton::AlignWithDiary()
{
    // Without a diary the wanted flag keeps its last value.
    if (const std::shared_ptr<CDiary> diary = GetDiary(); diary && diary->HasUnreadContent() != m_newContentWanted)
        m_newContentWanted = diary->HasUnreadContent();
}

// Clears the notice first, then the highlight, and returns true while the caller has to wait for a
// scenario. With both shown and both scenarios set, the first step plays the notice's removal, the
// next the highlight's, and the third returns false.
bool CDiaryButton::DropNoticeAndHighlight()
{
    if (m_newContentShown && PlayOrSet(m_noticeOffScenario, m_newContentShown, false))
        return true;
    return m_highlightShown && PlayOrSet(m_highlightOffScenario, m_highlightShown, false);
}

// Takes the most urgent step: closing or opening first, then a queued content scenario, then the
// highlight, and last the notice. While the diary is open and wanted open, everything else waits.
void CDiaryButton::AdvanceAnimation()
{
    if (IsScenarioPlaying())
        return;
    if (m_openShown)
    {
        if (m_openWanted)
            return;
        // Without a closing scenario the open state is cleared directly, but only when a diary can
        // be found.
        if (const std::shared_ptr<CScenario> close = m_closeScenario.lock())
            PlayScenario(close);
        else if (GetDiary())
            m_openShown = false;
        return;
    }
    if (m_openWanted)
    {
        // The opening starts only after the notice and highlight are gone. If neither has a
        // scenario, both are cleared and the opening starts in this same step.
        if (!DropNoticeAndHighlight())
            PlayOrSet(m_openScenario, m_openShown, true);
        return;
    }
    if (!m_queue.empty())
    {
        // A content-changed scenario waits while the notice and the highlight
        // are removed, and plays after them.
        if (DropNoticeAndHighlight())
            return;
        // An entry without a scenario plays nothing but is still removed, so it can't block the
        // queue.
        PlayScenario(m_queue.front().lock());
        m_queue.pop_front();
        return;
    }
    if (m_highlightShown != m_highlightWanted)
    {
        // The notice and the highlight aren't shown together. Hovering over a button with a notice
        // removes the notice, then turns the highlight on; after the pointer leaves, the highlight
        // goes off and the notice returns if content is still unread.
        if (m_newContentShown && PlayOrSet(m_noticeOffScenario, m_newContentShown, false))
            return;
        if (m_highlightWanted)
            PlayOrSet(m_highlightOnScenario, m_highlightShown, true);
        else
            PlayOrSet(m_highlightOffScenario, m_highlightShown, false);
        return;
    }
    if (m_newContentShown != m_newContentWanted && !m_highlightShown)
    {
        if (m_newContentWanted)
            PlayOrSet(m_noticeOnScenario, m_newContentShown, true);
        else
            PlayOrSet(m_noticeOffScenario, m_newContentShown, false);
    }
}

void CDiaryButton::NotifyNewContent(const std::shared_ptr<CDiaryTab>& tab)
{
    // While one entry waits, further notifications are ignored, so a burst of new content plays
    // one tab's scenario. A missing tab still adds an empty entry and requests the notice.
    if (!m_queue.empty())
        return;
    m_queue.emplace_back(tab ? tab->GetContentChangedScenario() : nullptr);
    m_newContentWanted = true;
}

void CDiaryButton::OpenDiary()
{
    // The show actions run before the visibility test below, so anything they change at once
    // already counts when deciding whether to lock the inventory.
    FireActionsOfProperty(kDiaryShow);
    m_openWanted = true;
    const std::shared_ptr<CDiary> diary = GetDiary();
    if (diary && !diary->IsFullyShown())
    {
        GetInventoryService().LockInventory(std::static_pointer_cast<CHierarchyObject>(GetSelf()));
        GetInventoryService().RefreshHiddenState();
    }
    if (diary)
        diary->RefreshPageNumbers();
    PlayGameSound(kSoundOpen);
    GetHintService().CancelHint();
}

void CDiaryButton::CloseDiary()
{
    FireActionsOfProperty(kDiaryHide);
    m_openWanted = false;
    // Unlocks here only if the diary is still fully shown after the hide actions. If they have
    // already hidden it, the diary's own reaction to its Visible change does the unlocking.
    if (const std::shared_ptr<CDiary> diary = GetDiary(); diary && diary->IsFullyShown())
        GetInventoryService().UnlockInventory(std::static_pointer_cast<CHierarchyObject>(GetSelf()));
    PlayGameSound(kSoundClose);
}

void CDiaryButton::DoToggleAction()
{
    const std::shared_ptr<CDiary> diary = GetDiary();
    // The block applies only to this toggle; the back key, a background click and the scripted
    // action call CloseDiary directly.
    if (!diary || (m_blockClosing && diary->IsFullyShown()))
        return;
    // A diary that is only partly faded in counts as not open: at a global alpha of 0.5, a toggle
    // requests opening again.
    if (diary->IsFullyShown())
        CloseDiary();
    else
        OpenDiary();
}

bool CDiaryButton::HasUnreadContent()
{
    const std::shared_ptr<CDiary> diary = GetDiary();
    return diary && diary->HasUnreadContent();
}

void CDiaryButton::Click(int kind, const vec2& position)
{
    CButton::Click(kind, position);
    // With an inventory item picked up, a click still reaches the base button but doesn't toggle
    // the diary.
    if (!GetInventoryService().GetPickedItem())
        DoToggleAction();
}

void CDiaryButton::MouseEnter(const std::shared_ptr<CWidget>& from, const vec2& position)
{
    CButton::MouseEnter(from, position);
    EnableHighlight();
}

void CDiaryButton::MouseLeave(const std::shared_ptr<CWidget>& to, const vec2& position)
{
    CButton::MouseLeave(to, position);
    DisableHighlight();
}

void CDiaryButton::OnCreate(bool loading)
{
    CButton::OnCreate(loading);
    // The sounds are registered only for the data-only copy of the scene.
    if (InDataOnlyHierarchy(*this))
    {
        RegisterGameSound(kSoundOpen);
        RegisterGameSound(kSoundClose);
    }
}

void CDiaryButton::OnLoad()
{
    CButton::OnLoad();
    // Picks up unread content that the diary already holds, so the notice can appear without a new
    // notification.
    AlignWithDiary();
}

bool CDiaryButton::IsBusy() const
{
    return IsInActiveState() || CButton::IsBusy();
}

// Lets the base class act first, then stops if a scenario is still playing or nothing is active.
// Otherwise it withdraws the open and highlight requests and takes a step at once instead of
// waiting for the timer. With the diary open and a closing scenario set, that step starts the
// closing; the hide actions and closing sound of CloseDiary aren't triggered here.
void CDiaryButton::FastForward()
{
    CButton::FastForward();
    if (!IsInActiveState())
        return;
    m_highlightWanted = false;
    m_openWanted = false;
    ApplyFinishedScenario();
    AdvanceAnimation();
}
} // namespace Tarvo
