/*
 * Runs the in-game HUD panel: it switches between four mode managers, relays the skip and
 * guidelines buttons to the attached minigame, plays the black bars, and keeps a context label
 * beside the pointer or an anchor object. OnLoad publishes the HUD and connects the buttons;
 * Destroy withdraws it. Widgets named in content are looked up at each use, and most methods
 * quietly do nothing when one is absent. Per-frame label placement works from cached raw pointers,
 * each paired with a weak reference that must be checked before the pointer is used.
 */
#include "game/hud/HUD.h"

#include "game/hud/HUDMinigame.h"
#include "game/hud/HUDModes.h"
#include "game/services/HiddenObjectService.h"
#include "game/services/HintService.h"

#include "core/Kelm.h"
#include "input/Cursor.h"
#include "input/Input.h"
#include "io/Config.h"
#include "io/IHierarchy.h"
#include "kernel/Log.h"
#include "objects/Scenario.h"
#include "project/Profile.h"
#include "project/ProfileManager.h"
#include "reflection/ClassFieldImpl.h"
#include "reflection/ClassRegistration.h"
#include "reflection/FunctionImpl.h"
#include "scene2d/HierarchyObject2D.h"
#include "widgets/Label.h"


namespace Tarvo
{
TARVO_IMPLEMENT_CLASS(CHUD, 0)

namespace
{
// A weak reference, so publishing the HUD does not keep it alive: once its owners let go,
// GetInstance returns null.
std::weak_ptr<CHUD>& Instance()
{
    static std::weak_ptr<CHUD> hud;
    return hud;
}

// The gap left between the label and the cursor or anchor when the label is moved to the other
// side at a screen edge.
constexpr float kScreenMargin = 10.0f;
} // namespace

bool CHUD::RegisterFields(const std::shared_ptr<CClassTypeInfo>& type)
{
    using C = CHUD;
    type->AddField(CreateClassField("", "Blackbars widget", &C::m_blackbars));
    SetFieldDescription(type->AddField(CreateClassField("", "Cursor context label", &C::m_contextLabel)),
                        "Select a Label object to display the cursor context text.");
    SetFieldDescription(
        type->AddField(CreateClassField("", "Highlight parent", &C::m_highlightParent)),
        "Select a Highlight parent, to which the Highlight objects will be moved during display.");
    type->AddField(CreateClassField("", "Bad Use Item Action", &C::m_badUseItemAction));
    type->AddField(CreateClassField("", "MG Skip parent", &C::m_mgSkipParent));
    type->AddField(CreateClassField("", "MG Skip button", &C::m_mgSkipButton));
    type->AddField(CreateClassField("", "Menu button", &C::m_menuButton));
    type->AddField(CreateClassField("", "MG Progress Bar Scenario", &C::m_mgProgressBarScenario));
    type->AddField(CreateClassField("", "Restore Skip Time", &C::m_restoreSkipTime));
    type->AddField(CreateClassField("", "Show Skip Scenario", &C::m_showSkipScenario));
    type->AddField(CreateClassField("", "Cutscene Skip button", &C::m_cutsceneSkipButton));
    type->AddField(CreateClassField("", "Show Help Scenario", &C::m_showHelpScenario));
    type->AddField(CreateClassField("", "Help Label", &C::m_helpLabel));
    type->AddField(CreateClassField("", "Note write scenario", &C::m_noteWriteScenario));
    SetFieldDescription(type->AddField(CreateClassField("", "Cutscene parent", &C::m_cutsceneParent)),
                        "Select a Cutscene parent, to which the CutsceneInvoker objects will be moved during "
                        "cutscene playback.");
    type->AddField(CreateClassField("", "MG guidelines button", &C::m_mgGuidelinesButton));
    type->AddField(CreateClassField("", "MG guidelines popup switcher", &C::m_mgGuidelinesPopupSwitcher));
    type->AddField(CreateClassField("", "Touch Device switcher scenario", &C::m_touchSwitcherScenario));
    ApplyFieldFlags(type->AddField(CreateClassField("", "Tutorial skipped", &C::m_tutorialSkipped)),
                    kFieldReadOnly);
    type->AddFunction(CreateFunctionDef("SetActive", &C::SetActive, 0));
    type->AddFunction(CreateFunctionDef("Activate", &C::Activate, 0));
    type->AddFunction(CreateFunctionDef("Deactivate", &C::Deactivate, 0));
    type->AddFunction(CreateFunctionDef("ShowBlackbars", &C::ShowBlackbars, 0));
    // HideBlackbars is overloaded, so the cast picks the form without parameters for the reflected
    // call.
    type->AddFunction(CreateFunctionDef("HideBlackbars", static_cast<void (C::*)()>(&C::HideBlackbars), 0));
    type->AddFunction(CreateFunctionDef("OnBlackbarsHidden", &C::OnBlackbarsHidden, 0));
    type->AddFunction(CreateFunctionDef("HideMgButtons", &C::HideMgButtons, 0));
    type->AddFunction(CreateFunctionDef("EnableSkipMinigameButton", &C::EnableSkipMinigameButton, 0));
    type->AddFunction(CreateFunctionDef("PlayerPushedSkipButton", &C::PlayerPushedSkipButton, 0));
    type->AddFunction(CreateFunctionDef("PlayerPushedMgGuidelines", &C::PlayerPushedMgGuidelines, 0));
    return true;
}

// The array index is the mode number that SetHUDMode takes: 0 inventory, 1 minigame, 2 and 3 the
// two hidden-object managers. The HUD starts with the inventory manager as current, without a call
// to its OnEnterMode.
CHUD::CHUD()
{
    m_modeManagers[3] = std::make_shared<cIHOSHudModeManager>();
    m_modeManagers[2] = std::make_shared<cHOHudModeManager>();
    m_modeManagers[0] = std::make_shared<cInventoryHudModeManager>();
    m_modeManagers[1] = std::make_shared<cMinigameHudModeManager>();
    m_currentMode = m_modeManagers[0];
}
CHUD::~CHUD() = default;

std::shared_ptr<CHUD> CHUD::GetInstance()
{
    return Instance().lock();
}

bool CHUD::IsInEditor() const
{
    const std::shared_ptr<IHierarchy> hierarchy = GetHierarchy();
    return hierarchy && hierarchy->IsEditorHierarchy();
}

void CHUD::OnLoad()
{
    CPanel::OnLoad();
    // The HUD loaded last is the one every other part reaches.
    const auto self = std::dynamic_pointer_cast<CHUD>(GetSelf());
    Instance() = self;
    SetHUDLink(self);
    // In the editor the HUD is still published above, but the label stays as it is and no button
    // is connected.
    if (IsInEditor())
        return;
    if (const std::shared_ptr<CBaseLabel> label = GetCursorContextLabel())
        label->Hide();
    SetInventoryMode(true);
    // A HUD without a skip button (one that plays no minigame) names none,
    // which is no fault; a named one that is gone or cannot be connected is.
    // Either way the HUD works on, with no skip.
    const std::shared_ptr<CWidget> skip = m_mgSkipButton.lock();
    if (skip ? !skip->ConnectUniqueTriggerTo("OnClick", GetSharedSelf(), "PlayerPushedSkipButton")
             : !m_mgSkipButton.IsNull())
        TARVO_LOG_ERROR(1, "Failed to connect trigger 'OnClick' to 'PlayerPushedSkipButton' event");
    if (const std::shared_ptr<CWidget> guidelines = m_mgGuidelinesButton.lock())
        guidelines->ConnectUniqueTriggerTo("OnClick", GetSharedSelf(), "PlayerPushedMgGuidelines");
}

// ---- HUD modes

bool CHUD::SetHUDMode(int type, bool flag)
{
    // Asking for the mode already current counts as success and runs neither OnLeaveMode nor
    // OnEnterMode.
    if (m_currentMode && m_currentMode->GetHUDType() == type)
        return true;
    const std::shared_ptr<cHudModeManager> next = type >= 0 && type < 4 ? m_modeManagers[type] : nullptr;
    if (!next)
    {
        TARVO_LOG_ERROR(1, "Can't select HUD mode manager for %d HUD type", type);
        return false;
    }
    // The copy keeps the old manager alive through its leave call. During OnLeaveMode the HUD
    // still reports the old mode, and during OnEnterMode already the new one, so a manager that
    // calls GetHUDMode sees itself.
    const std::shared_ptr<cHudModeManager> previous = m_currentMode;
    if (previous)
        previous->OnLeaveMode(*this, flag);
    m_currentMode = next;
    next->OnEnterMode(*this, flag);
    return true;
}

std::shared_ptr<CScenario> CHUD::GetMgProgressBarScenario()
{
    return m_mgProgressBarScenario.lock();
}

std::shared_ptr<CScenario> CHUD::GetShowSkipScenario()
{
    return m_showSkipScenario.lock();
}

std::shared_ptr<CHierarchyObject> CHUD::GetBadUseItemAction()
{
    return m_badUseItemAction.lock();
}

std::shared_ptr<CScenario> CHUD::GetNoteWriteScenario()
{
    return m_noteWriteScenario.lock();
}

std::shared_ptr<CHierarchyObject2D> CHUD::GetMgSkipParent()
{
    return m_mgSkipParent.lock();
}

std::shared_ptr<CWidget> CHUD::GetMgSkipButton()
{
    return m_mgSkipButton.lock();
}

int CHUD::GetHUDMode() const
{
    return m_currentMode ? m_currentMode->GetHUDType() : -1;
}

void CHUD::SetInventoryMode(bool flag)
{
    SetHUDMode(0, flag);
}

void CHUD::AttachMinigame(float skipTime, const std::shared_ptr<CHierarchyObject>& minigame, float restoredProgress)
{
    // The minigame's values are stored before the mode switch, so an OnEnterMode run by it finds
    // the new ones. If the minigame mode is already current, no enter call happens, but the skip
    // look is still refreshed below.
    m_attachedMinigame = minigame;
    m_skipTime = skipTime;
    m_restoredSkipProgress = restoredProgress;
    m_skipHeldBack = false;
    SetHUDMode(1, false);
    // Each minigame's start tells the skip's state, changed or not.
    m_skipLookSet = false;
    ApplySkipLook();
}

void CHUD::SetMgButtonsVisible(bool show)
{
    if (const std::shared_ptr<CHierarchyObject2D> parent = m_mgSkipParent.lock())
    {
        if (show)
            parent->Show();
        else
            parent->Hide();
    }
    // The hint button is swapped only when a guidelines button exists; without one it is left
    // alone.
    if (const std::shared_ptr<CWidget> guidelines = m_mgGuidelinesButton.lock())
    {
        if (show)
            guidelines->FadeIn(0.5f);
        else
            guidelines->FadeOut(0.5f);
        // The guidelines take the hint button's place while the minigame
        // buttons show; the button's recharge waits meanwhile.
        GetHintService().ShowHintButton(!show);
    }
}

void CHUD::PlayerPushedSkipButton()
{
    // The HUD only passes the click on; the minigame decides what a skip does. A minigame that is
    // gone, or one that does not implement IHUDMinigame, makes the click a no-op.
    if (const auto minigame = std::dynamic_pointer_cast<IHUDMinigame>(m_attachedMinigame.lock()))
        minigame->RequestSkip();
}

void CHUD::PlayerPushedMgGuidelines()
{
    if (const auto minigame = std::dynamic_pointer_cast<IHUDMinigame>(m_attachedMinigame.lock()))
        minigame->ToggleGuidelines();
}

void CHUD::DisableSkipMinigameButton()
{
    // The button's input flag is the stored state that ApplySkipLook reads back, so it has to
    // change before the look is refreshed.
    if (const std::shared_ptr<CWidget> button = m_mgSkipButton.lock())
        button->SetNoInput(true);
    ApplySkipLook();
}

void CHUD::EnableSkipMinigameButton()
{
    if (const std::shared_ptr<CWidget> button = m_mgSkipButton.lock())
        button->SetNoInput(false);
    ApplySkipLook();
}

void CHUD::SetSkipHeldBack(bool heldBack)
{
    // A second condition beside the button's input flag. Holding back dims the button but does not
    // touch that flag, so releasing the hold does not enable a button that was disabled
    // separately.
    m_skipHeldBack = heldBack;
    ApplySkipLook();
}

void CHUD::ApplySkipLook()
{
    const std::shared_ptr<CWidget> button = m_mgSkipButton.lock();
    if (!button)
        return;
    // Both conditions must allow the skip. An enabled button that is held back is not ready and
    // gets a tint of 0.4; once the hold ends, the tint returns to 1.
    const bool ready = !button->GetNoInput() && !m_skipHeldBack;
    // Unchanged readiness ends here, which avoids repeated colour changes and log lines.
    // AttachMinigame clears m_skipLookSet to force one pass through.
    if (m_skipLookSet && ready == m_skipReady)
        return;
    m_skipLookSet = true;
    m_skipReady = ready;
    // A waiting button keeps its shape and loses most of its light.
    constexpr float kWaiting = 0.4f;
    // Starting from the button's current colour keeps its alpha, so a fade in progress is not
    // overwritten by the tint.
    color tint = button->GetColor();
    tint.r = tint.g = tint.b = ready ? 1.0f : kWaiting;
    button->SetColor(tint);
    TARVO_LOG_INFO(1, "The skip button is %s", ready ? "ready" : "not ready");
}

float CHUD::GetSkipProgress()
{
    // The progress bar scenario's own time serves as the skip progress; the HUD keeps no separate
    // counter. Without a bar the progress reads as 0.
    const std::shared_ptr<CScenario> bar = m_mgProgressBarScenario.lock();
    return bar ? bar->GetTime() : 0.0f;
}

void CHUD::CompleteSkipTimer()
{
    if (const std::shared_ptr<CScenario> bar = m_mgProgressBarScenario.lock())
        bar->SetTime(m_skipTime);
}

bool CHUD::GetHelpFontName(std::string& font)
{
    const std::shared_ptr<CBaseLabel> label = m_helpLabel.lock();
    if (!label)
        return false;
    font = label->GetFontName();
    return true;
}

// One scenario serves both directions: forward shows the help, backward hides it. The result is
// false if the scenario is missing, and also if the label is missing on a show, although the
// scenario has started by then.
bool CHUD::SetMinigameHelp(bool show, const std::string& textKey)
{
    const std::shared_ptr<CScenario> scenario = m_showHelpScenario.lock();
    if (!scenario)
        return false;
    scenario->Stop();
    scenario->SetForwardDirection(show);
    scenario->Play();
    // A hide leaves the label's text in place, so it does not vanish while the scenario plays
    // backward.
    if (!show)
        return true;
    const std::shared_ptr<CBaseLabel> label = m_helpLabel.lock();
    if (!label)
        return false;
    label->SetTranslatedText(textKey);
    return true;
}

void CHUD::Destroy()
{
    // A HUD loaded later stays installed.
    ClearHUDLink(this);
    if (Instance().lock().get() == this)
        Instance().reset();
    m_contextAnchor.reset();
    ForgetHierarchyFacts();
    // The raw label pointer and its weak reference are cleared together, so no later frame can
    // pair one with a stale other.
    m_frameLabel = nullptr;
    m_frameLabelLife.reset();
    CPanel::Destroy();
}

void CHUD::Update(float timeStep)
{
    CPanel::Update(timeStep);
    // The facts are read on the first frame that needs them and then reused, which spares a
    // hierarchy lookup in every update.
    if (!m_hierarchyFactsRead)
        RefreshHierarchyFacts();
    if (m_inEditorHierarchy)
        return;
    // The shown label is placed first; then the hidden-object runs that are
    // due start, once per frame.
    UpdateCursorContextPosition();
    GetHiddenObjectService().CheckAutoStartAll();
}

void CHUD::Initialize(const std::shared_ptr<IHierarchy>& hierarchy)
{
    // The cached facts depend on where the HUD sits, so they are dropped before the base class
    // takes the new hierarchy; SetParent and InvalidateTransform keep the same order.
    ForgetHierarchyFacts();
    CPanel::Initialize(hierarchy);
}

void CHUD::SetParent(const std::shared_ptr<CHierarchyObject>& parent)
{
    ForgetHierarchyFacts();
    CPanel::SetParent(parent);
}

void CHUD::InvalidateTransform()
{
    ForgetHierarchyFacts();
    CPanel::InvalidateTransform();
}

void CHUD::RefreshHierarchyFacts()
{
    const std::shared_ptr<IHierarchy> hierarchy = GetHierarchy();
    const std::shared_ptr<IHierarchyProject> project = hierarchy ? hierarchy->GetProject() : nullptr;
    m_inEditorHierarchy = hierarchy && hierarchy->IsEditorHierarchy();
    // The raw pointer lets the frame use the project without touching its reference count. The
    // weak reference beside it tells whether the project still lives, and has to be checked before
    // the raw pointer is used.
    m_frameProject = project.get();
    m_frameProjectLife = project;
    m_hierarchyFactsRead = true;
}

// ---- Active state

void CHUD::Activate()
{
    TARVO_LOG_INFO(1, "Hud is active.");
    SetNoInput(false);
    SetEnabled(true);
}

void CHUD::Deactivate()
{
    TARVO_LOG_INFO(1, "Hud is NOT active.");
    SetNoInput(true);
    SetEnabled(false);
}

bool CHUD::IsActive()
{
    // Activate and Deactivate set both flags together, but either can also be changed on its own,
    // so being active requires both.
    return AcceptsInput() && IsEnabled();
}

void CHUD::SetActive(bool active)
{
    if (active)
        Activate();
    else
        Deactivate();
}

bool CHUD::IsInteractive()
{
    return IsActive();
}

std::shared_ptr<CHierarchyObject> CHUD::GetHUDObject()
{
    return std::dynamic_pointer_cast<CHierarchyObject>(GetSelf());
}

std::shared_ptr<CHierarchyObject> CHUD::GetTouchDeviceSwitcherScenario()
{
    return m_touchSwitcherScenario.lock();
}

std::shared_ptr<CHierarchyObject> CHUD::GetHighlightParent()
{
    // An absent parent, or one that is not a CHierarchyObject, falls back to the HUD itself, so
    // highlights still have somewhere to go.
    if (const std::shared_ptr<IHierarchyObject> parent = m_highlightParent.lock())
        if (auto object = std::dynamic_pointer_cast<CHierarchyObject>(parent))
            return object;
    return GetHUDObject();
}

// ---- Black bars

namespace
{
const char* const kShowScenario = "ShowScenario";
const char* const kHideScenario = "HideScenario";
const char* const kHudOnEnd = "OnEnd";

std::shared_ptr<CScenario> ChildScenario(const CWidget& widget, const char* name)
{
    return std::dynamic_pointer_cast<CScenario>(widget.FindChildByName(name));
}

// Plays the scenario from its beginning, also when it runs already (a
// restart), with one "OnPlay".
void PlayFromStart(CScenario& scenario)
{
    if (scenario.IsPlaying())
        scenario.Replay();
    else
        scenario.Play();
}
} // namespace

void CHUD::ShowBlackbars()
{
    const std::shared_ptr<CWidget> bars = m_blackbars.lock();
    if (!bars)
        return;
    // The HUD is deactivated after the check for bars: without a bars widget it stays active,
    // since nothing would be shown in its place.
    Deactivate();
    if (const std::shared_ptr<CScenario> show = ChildScenario(*bars, kShowScenario))
        PlayFromStart(*show);
    else
        bars->Show();
}

// Returns true only if the target's function was connected to the end of the hide scenario.
// Without that scenario the bars vanish at once and the function is not called, so a false result
// tells the caller not to wait for it.
bool CHUD::HideBlackbars(const std::shared_ptr<CHierarchyObject>& target, const std::string& functionName)
{
    const std::shared_ptr<CWidget> bars = m_blackbars.lock();
    if (!bars)
        return false;
    Activate();
    bool connected = false;
    if (const std::shared_ptr<CScenario> hide = ChildScenario(*bars, kHideScenario))
    {
        PlayFromStart(*hide);
        if (target && !functionName.empty())
        {
            connected = hide->ConnectUniqueTriggerTo(kHudOnEnd, target, functionName);
            hide->ConnectUniqueTriggerTo(kHudOnEnd, GetSharedSelf(), "OnBlackbarsHidden");
        }
    }
    else
    {
        bars->Hide();
    }
    // The texts below the bars are emptied at once on both paths, even while the hide scenario is
    // still playing, so the next show does not start with old text.
    std::vector<std::shared_ptr<CHierarchyObject>> below;
    bars->CollectSubtree(below);
    for (const std::shared_ptr<CHierarchyObject>& object : below)
        if (const auto label = std::dynamic_pointer_cast<CLabel>(object))
            label->SetText(std::string());
    return connected;
}

void CHUD::OnBlackbarsHidden()
{
    const std::shared_ptr<CWidget> bars = m_blackbars.lock();
    if (!bars)
        return;
    // The end trigger belongs to a single hide. Removing it keeps a later hide that names no
    // target from calling the function of an earlier one.
    if (const std::shared_ptr<CScenario> hide = ChildScenario(*bars, kHideScenario))
        hide->RemoveTrigger(kHudOnEnd);
}

// ---- The cursor-context label

std::shared_ptr<CBaseLabel> CHUD::GetCursorContextLabel()
{
    return m_contextLabel.lock();
}

bool CHUD::GetCursorContextFontName(std::string& font)
{
    const std::shared_ptr<CBaseLabel> label = GetCursorContextLabel();
    // An empty font name counts as a failure, and the caller's string is then left unchanged.
    if (!label || label->GetFontName().empty())
        return false;
    font = label->GetFontName();
    return true;
}

void CHUD::SetCursorContextAnchor(const std::shared_ptr<CHierarchyObject2D>& anchor)
{
    // The anchor takes effect at the next placement. A null anchor, or one that has since been
    // destroyed, makes the label follow the pointer again.
    m_contextAnchor = anchor;
}

void CHUD::ShowCursorContextText(const std::string& textKey, const color& colour,
                                 const std::string& backgroundTexture)
{
    // An empty key is ignored rather than treated as a hide: a label already showing keeps its
    // text. HideCursorContextText is the way to remove it.
    if (textKey.empty())
        return;
    const std::shared_ptr<CBaseLabel> label = GetCursorContextLabel();
    if (!label)
    {
        TARVO_LOG_ERROR(1, "Failed to get CursorContext Label!");
        return;
    }
    // The background the label had before the first show is what the hide
    // gives back (a second show in a row does not overwrite it).
    if (const auto withBackground = std::dynamic_pointer_cast<CLabelWithBackground>(label);
        withBackground && !backgroundTexture.empty())
    {
        if (!m_savedBackground)
        {
            m_savedBackground = true;
            m_previousBackground = withBackground->GetBackgroundTexture();
        }
        withBackground->SetBackgroundTexture(backgroundTexture);
    }
    label->SetTranslatedText(textKey);
    // The label sits close to the pointer, so it must not take input meant for what lies beneath
    // it.
    label->SetNoInput(true);
    label->SetColor(colour);
    m_contextShown = true;
    RefreshHierarchyFacts();
    // The width has to be fitted before placement, because the position is worked out from the
    // label's size; with the old text's width the label would land too near or too far.
    label->FitWidthToText();
    UpdateCursorContextPosition();
    label->Show();
}

void CHUD::HideCursorContextText()
{
    const std::shared_ptr<CBaseLabel> label = GetCursorContextLabel();
    if (!label)
        return;
    // Clearing this flag stops the per-frame placement, which would otherwise show the label again
    // on the next update.
    m_contextShown = false;
    label->Hide();
    label->SetTranslatedText(std::string());
    if (m_savedBackground)
    {
        if (const auto withBackground = std::dynamic_pointer_cast<CLabelWithBackground>(label))
            withBackground->SetBackgroundTexture(m_previousBackground);
        m_savedBackground = false;
        m_previousBackground.clear();
    }
}

// Works out the label's position from the given values alone and touches no widget. The label goes
// to its preferred side first, is moved across if it leaves the screen sideways, and is finally
// raised if it passes the bottom.
vec2 CHUD::PlaceCursorContextLabel(const SContextPlacement& p)
{
    const float lw = p.labelSize.x;
    const float lh = p.labelSize.y;
    float x = 0.0f;
    float y = 0.0f;
    float ew = 0.0f;
    if (p.hasAnchor)
    {
        ew = p.anchorSize.x;
        // The label touches the anchor's side and is centred on its bottom edge. For an anchor at
        // (100, 200) of size 50 by 40 and a label of 80 by 20, x is 20, or 150 in left-handed
        // mode, and y is 230.
        x = p.leftHanded ? p.anchorPosition.x + ew : p.anchorPosition.x - lw;
        y = p.anchorPosition.y + p.anchorSize.y - lh * 0.5f;
    }
    else
    {
        ew = p.cursorSize.x;
        // The label ends half a cursor width left of the cursor image, its bottom level with the
        // image's middle. With the pointer at (500, 300), a 32 by 32 cursor, zero hot spot and
        // offset, and a 100 by 20 label, the result is (384, 296).
        x = p.pointer.x - p.cursorHotSpot.x + p.hintOffset.x - (lw + ew * 0.5f);
        y = p.pointer.y - p.cursorHotSpot.y + p.hintOffset.y + (p.cursorSize.y * 0.5f - lh);
    }
    const float width = p.screenSize.x;
    const float height = p.screenSize.y;
    // Off the left edge, the label moves to the right side. With that cursor and label and the
    // pointer at x 50, x is -66 and becomes -66 + 10 + 32 + 100 = 76.
    if (x < 0.0f && x + lw <= width)
        x = x + kScreenMargin + ew + lw;
    // This tests the x left by the step above. On a 1024 wide screen, a left-handed anchor at x
    // 960, 50 wide, puts an 80 wide label at 1010; it moves to 870 and so ends 10 before the
    // anchor.
    if (x + lw > width)
        x = x - kScreenMargin - (ew + lw);
    // The pivot's height is counted in both the test and the new value, so the two agree: on a 768
    // high screen with pivot 0, a 20 high label at y 760 is raised to 748.
    if (y + lh - p.labelPivotY > height)
        y = height - lh + p.labelPivotY;
    return vec2(x, y);
}

inline CBaseLabel* CHUD::FrameContextLabel()
{
    // The cached label is used only while it is alive, still initialized and still the one the
    // property names; the GUID comparison catches a property pointed at another label. A null
    // result is not treated as cached, so a missing label is looked up again on the next call.
    if (m_frameLabel != nullptr && !m_frameLabelLife.expired() && m_frameLabelGuid == m_contextLabel.GetGuid() &&
        m_frameLabel->CRttiClass::IsInitialized())
        return m_frameLabel;
    return FindFrameContextLabel();
}

[[gnu::noinline]] CBaseLabel* CHUD::FindFrameContextLabel()
{
    const std::shared_ptr<CBaseLabel> label = GetCursorContextLabel();
    m_frameLabel = label.get();
    m_frameLabelLife = label;
    m_frameLabelGuid = m_contextLabel.GetGuid();
    return m_frameLabel;
}

void CHUD::UpdateCursorContextPosition()
{
    if (!m_contextShown)
        return;
    CBaseLabel* const label = FrameContextLabel();
    if (!label)
    {
        TARVO_LOG_ERROR(1, "Failed to get CursorContext Label!");
        return;
    }
    PlaceContextLabel(*label);
}

namespace
{
// The current cursor's size, hot spot (from the image's top-left corner) and
// hint offset.
[[gnu::noinline]] void ReadContextCursor(ICursor& cursor, CHUD::SPointerInputs& inputs)
{
    vec2 hotSpot;
    // The size comes from the same call because the conversion below needs it: a centre-based hot
    // spot of (-16, -16) on a 32 by 32 cursor becomes (0, 0), its top-left corner.
    cursor.GetCurrentCursorPlacement(hotSpot, inputs.hintOffset, inputs.cursorSize);
    // The request's hot spot is measured from the image's centre.
    inputs.cursorHotSpot = vec2(inputs.cursorSize.x * 0.5f + hotSpot.x, inputs.cursorSize.y * 0.5f + hotSpot.y);
}
} // namespace

// Tries the project's screen size, then the configured defaults, then 1024 by 768. If either
// dimension is not positive, both are replaced, so the two values come from one source. The caller
// must have checked that the cached project is alive.
inline vec2 CHUD::ContextScreenSize(const SKelmServiceSlots& services) const
{
    float width = 0.0f;
    float height = 0.0f;
    IHierarchyProject* const project = m_frameProject;
    if (project == nullptr || !project->GetScreenSize(width, height) || width <= 0.0f || height <= 0.0f)
    {
        IConfig* const config = services.config.get();
        width = config ? float(config->GetDefaultWidth()) : 1024.0f;
        height = config ? float(config->GetDefaultHeight()) : 768.0f;
    }
    return vec2(width, height);
}

void CHUD::ReadPointerInputs(IInput& input, const SKelmServiceSlots& services, SPointerInputs& inputs)
{
    inputs.pointer = input.GetPointerPosition();
    // Without a cursor service the cursor fields stay as the caller passed them, and placement
    // goes by the pointer.
    if (ICursor* const cursor = services.cursor.get())
        ReadContextCursor(*cursor, inputs);
    if (!m_hierarchyFactsRead || (m_frameProject != nullptr && m_frameProjectLife.expired()))
        RefreshHierarchyFacts();
    inputs.screenSize = ContextScreenSize(services);
}

void CHUD::PlaceContextLabel(CBaseLabel& label)
{
    // The core's services are read where the core keeps them (what GetInput,
    // GetCursor and GetConfig hand out): the frame moves no reference counts.
    const SKelmServiceSlots& services = CKelm::GetServiceSlots();
    IInput* const input = CKelm::GetCurrent() != nullptr ? services.input.get() : nullptr;
    // Without an input service there is no pointer to follow: the label stays.
    if (input == nullptr)
        return;
    // The label is hidden while m_contextShown stays set, so later frames keep coming here and
    // show it again once the pointer returns. This applies to an anchored label too.
    if (!input->IsCursorOverWindow())
    {
        label.Hide();
        return;
    }
    PlaceContextLabelBeside(label, *input, services);
}

void CHUD::PlaceContextLabelBeside(CBaseLabel& label, IInput& input, const SKelmServiceSlots& services)
{
    SContextPlacement placement;
    // The label's size in global terms, as LocalToGlobalVector gives it,
    // worked out here from the label's world matrix.
    const float labelWidth = label.GetWidth();
    const float labelHeight = label.GetHeight();
    vec3 globalSize;
    TransformVector(globalSize, vec3(labelWidth, labelHeight, 0.0f), label.GetGlobalTransform());
    placement.labelSize = vec2(globalSize.x, globalSize.y);
    placement.labelPivotY = label.GetPivot().y;
    SPointerInputs inputs;
    // The anchor is resolved first because it decides which inputs are needed: with one, only the
    // screen size is read, and the pointer and cursor are left out.
    PlaceBesideAnchor(placement);
    if (placement.hasAnchor)
    {
        if (!m_hierarchyFactsRead || (m_frameProject != nullptr && m_frameProjectLife.expired()))
            RefreshHierarchyFacts();
        inputs.screenSize = ContextScreenSize(services);
    }
    else
    {
        ReadPointerInputs(input, services, inputs);
    }
    placement.pointer = inputs.pointer;
    placement.cursorSize = inputs.cursorSize;
    placement.cursorHotSpot = inputs.cursorHotSpot;
    placement.hintOffset = inputs.hintOffset;
    placement.screenSize = inputs.screenSize;
    // A label already in its place is not moved again (a resting pointer
    // costs no transform refresh of the label).
    const vec2 position = PlaceCursorContextLabel(placement);
    if (!(label.GetGlobalPosition() == position))
        label.SetGlobalPosition(position);
    // Shown after the move, so a label returning from hiding does not appear for a moment at its
    // old position.
    if (!label.GetVisibleFlag())
        label.Show();
}

void CHUD::PlaceBesideAnchor(SContextPlacement& placement)
{
    const std::shared_ptr<CHierarchyObject2D> anchor = m_contextAnchor.lock();
    // hasAnchor is left as it was, so a destroyed anchor sends the caller down the pointer path.
    if (!anchor)
        return;
    placement.hasAnchor = true;
    anchor->LocalToGlobal(placement.anchorPosition, vec2(0.0f, 0.0f), true);
    anchor->LocalToGlobalVector(placement.anchorSize, vec2(anchor->GetWidth(), anchor->GetHeight()));
    const std::shared_ptr<IProfileManager> manager = CProfileManager::GetInstance();
    const std::shared_ptr<IProfile> profile = manager ? manager->GetCurrentProfile() : nullptr;
    // With no manager or profile this is false, which puts the label on the anchor's left.
    placement.leftHanded = profile && profile->IsLeftHandedMode();
}
} // namespace Tarvo
