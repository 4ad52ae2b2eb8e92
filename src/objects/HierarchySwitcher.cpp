/*
 * Turns a click or tap on a scene object into a switch request, a single bit in the object's
 * flags. Click tests whether switching is allowed and hands over to SwitchToTarget, which reaches
 * DoSwitchTarget either at once or through the end trigger of a scenario, with widget input
 * blocked in between. The base class also drives the hover effects, a zoom towards the object and
 * a looping highlight cloned into the HUD for touch screens. The derived kinds set members in
 * their constructors and override single steps.
 */
#include "objects/HierarchySwitcher.h"

#include "core/Kelm.h"
#include "input/ActiveWidgetsFilter.h"
#include "input/Cursor.h"
#include "input/Input.h"
#include "input/WidgetsInput.h"
#include "io/Config.h"
#include "io/IHierarchy.h"
#include "kernel/Log.h"
#include "objects/GameServices.h"
#include "objects/Scenario.h"
#include "objects/Track.h"
#include "reflection/ClassField.h"
#include "reflection/ClassFieldImpl.h"
#include "reflection/ClassRegistration.h"
#include "reflection/ClassTypeInfo.h"
#include "reflection/FunctionImpl.h"
#include "reflection/Property.h"
#include "reflection/TriggerImpl.h"
#include "scene/ObjectCollection.h"
#include "scene/PropertyGroups.h"
#include "scene2d/BaseScene2D.h"
#include "widgets/HUDLink.h"
#include "widgets/Label.h"
#include "widgets/Panel.h"
#include "widgets/WidgetSupport.h"

#include <cmath>

namespace Tarvo
{
namespace
{
const std::string kConditions = "Conditions";
constexpr const char* kProjectClassName = "CProject";
// SwitchToTarget connects the scenario's end to this name and RegisterFields publishes
// DoSwitchTarget under it. The link is made by text, so a mismatch would leave the request
// unraised.
constexpr const char* kSwitchFunction = "DoSwitchTarget";
constexpr const char* kScenarioEnd = "OnEnd";
// Serves both as the registered field name and as the key that GetTextFontName compares with, so
// the two have to change together.
constexpr const char* kCursorContextField = "Cursor Context Text";
// The hover code of the base and of CBackSwitcher writes to this one layer, so the last call wins;
// CBackSwitcher relies on that.
constexpr int kCursorLayer = 3;
// The input filter level and class that hold the widgets while a switch scenario plays.
constexpr int kSwitchFilterLevel = MAPSWITCH;
constexpr const char* kSwitchFilterClass = "CWidget";
constexpr float kZoomTimeWithoutProject = 0.5f;
// The label of the context text keeps this far from the screen's right edge.
constexpr float kContextTextMargin = 10.0f;
const color kContextTextColour{1.0f, 1.0f, 1.0f, 1.0f};

std::shared_ptr<IInput> CoreInput()
{
    IKelm* const kelm = CKelm::GetCurrent();
    return kelm ? kelm->GetInput() : nullptr;
}

std::shared_ptr<ICursor> CoreCursor()
{
    IKelm* const kelm = CKelm::GetCurrent();
    return kelm ? kelm->GetCursor() : nullptr;
}

void SetCursorLayer(const std::string& name)
{
    if (const std::shared_ptr<ICursor> cursor = CoreCursor())
        cursor->SetLayerCursor(kCursorLayer, name);
}

// Hands out a plain pointer while the local shared pointer to the input ends with the call.
// Callers use it at once and do not store it.
IActiveWidgetsFilter* InputFilter()
{
    const std::shared_ptr<IInput> input = CoreInput();
    return input ? input->GetActiveWidgetsFilter() : nullptr;
}

std::shared_ptr<IWidgetsInputManager> WidgetsInput()
{
    const std::shared_ptr<IInput> input = CoreInput();
    return input ? input->GetWidgetsInputManager() : nullptr;
}

float Length(const vec2& v)
{
    return std::sqrt(v.x * v.x + v.y * v.y);
}
} // namespace

TARVO_IMPLEMENT_CLASS(CHierarchySwitcher, 0)
TARVO_IMPLEMENT_CLASS(CLocationSwitcher, 0)
TARVO_IMPLEMENT_CLASS(CBackSwitcher, 0)
TARVO_IMPLEMENT_CLASS(CExitGameSwitcher, 0)
TARVO_IMPLEMENT_CLASS(CForceNewGameSwitcher, 0)
TARVO_IMPLEMENT_CLASS(CFullscreenZoomSwitcher, 0)
TARVO_IMPLEMENT_CLASS(CMinigameSwitcher, 0)

bool CHierarchySwitcher::RegisterFields(const std::shared_ptr<CClassTypeInfo>& type)
{
    using C = CHierarchySwitcher;
    // Fields added from here on fall into this group unless they name their own; the reset further
    // down keeps later registrations out of it.
    SetDefaultFieldGroup("Logic");
    SetFieldDescription(type->AddField(CreateClassField("", "Target", &C::m_target)),
                        "Select the target Project_Hierarchy object to switch to.");
    SetFieldListProvider(type->AddField(CreateClassField("", "Cursor", &C::m_cursor)), &ListCursorNames);
    AddImageFileField(type, CreateClassField("", "Custom Cursor", &C::m_customCursor));
    AddImageFileField(type, CreateClassField("", "Hint Image", &C::m_hintImage));
    ApplyFieldFlags(type->AddField(CreateClassField("", kCursorContextField, &C::m_cursorContextText)),
                    kFieldDisplayText);
    type->AddField(CreateClassField("", "Switch sound", &C::m_switchSound));
    type->AddField(CreateClassField("", "On Switch Target Scenario", &C::m_switchScenario));
    type->AddField(CreateClassField("", "OnHighlightScenario", &C::m_highlightScenario));
    // These three fields share the one word m_objectFlags, each through its own mask. Code that
    // changes a flag must therefore set or clear single bits and not assign the whole word.
    type->AddField(CreateClassFlagField("", "Active", &C::m_objectFlags, kActiveFlag));
    type->AddField(CreateClassFlagField("", "NoFade", &C::m_objectFlags, kNoFadeFlag));
    type->AddField(CreateClassFlagField("", "FixedSwitcher", &C::m_objectFlags, kFixedSwitcherFlag));
    SetFieldGroup(type->AddField(CreateClassField("", "Enable", &C::m_zoomEnable)), "Zooming On Switch");
    SetFieldGroup(type->AddField(CreateClassField("", "Target Scale", &C::m_zoomTargetScale)),
                  "Zooming On Switch");
    SetFieldGroup(type->AddField(CreateClassField("", "Custom Offset Enable", &C::m_customOffsetEnable)),
                  "Zooming On Switch");
    SetFieldStep(SetFieldPrecision(
                     SetFieldGroup(type->AddField(CreateClassField("", "Custom Offset", &C::m_customOffset)),
                                   "Zooming On Switch"),
                     1),
                 0.5f);
    // Conditions are a trigger and not a member: objects connect to it by name, and
    // CheckConditions looks the group up by the same constant.
    SetFieldListProvider(ApplyFieldFlags(type->AddField(CreateTriggerField("", kConditions)), kFieldDropDown),
                         &ListConditionClasses);
    SetDefaultFieldGroup("");
    AddActionListField(type, "OnMove");
    type->AddFunction(CreateFunctionDef("SwitchToTarget", &C::SwitchToTarget, 0));
    type->AddFunction(CreateFunctionDef(kSwitchFunction, &C::DoSwitchTarget, 0));
    type->AddTrigger(CreateTriggerDef<void()>("AfterEnterTarget"));
    return true;
}

bool CLocationSwitcher::RegisterFields(const std::shared_ptr<CClassTypeInfo>& type)
{
    // Despite its label, this field edits the bit that CLocationSwitcher::GetHintExclusionFlag
    // reads. The constructor sets the bit, so it is on unless content turns it off.
    SetFieldGroup(type->AddField(CreateClassFlagField("", "Is On Diary Map",
                                                      &CLocationSwitcher::m_objectFlags, kHintExclusionFlag)),
                  "Logic");
    return true;
}

bool CBackSwitcher::RegisterFields(const std::shared_ptr<CClassTypeInfo>& type)
{
    SetFieldDescription(
        type->AddField(CreateClassField("", "Can back to HO", &CBackSwitcher::m_backToHOAllowed)),
        "Allow back to HO");
    return true;
}

bool CFullscreenZoomSwitcher::RegisterFields(const std::shared_ptr<CClassTypeInfo>& type)
{
    type->AddField(CreateClassFlagField("", "Turn off glimmering after visit", &CFullscreenZoomSwitcher::m_objectFlags,
                                        kGlimmerOffAfterVisitFlag));
    return true;
}

bool CMinigameSwitcher::RegisterFields(const std::shared_ptr<CClassTypeInfo>& type)
{
    type->AddField(CreateClassFlagField("", "Turn off glimmering after visit", &CMinigameSwitcher::m_objectFlags,
                                        kGlimmerOffAfterVisitFlag));
    return true;
}

bool CExitGameSwitcher::RegisterFields(const std::shared_ptr<CClassTypeInfo>& /*type*/)
{
    return true;
}

bool CForceNewGameSwitcher::RegisterFields(const std::shared_ptr<CClassTypeInfo>& /*type*/)
{
    return true;
}

CHierarchySwitcher::CHierarchySwitcher() = default;
CHierarchySwitcher::~CHierarchySwitcher() = default;

// ---- The switch

void CHierarchySwitcher::DoSwitchTarget()
{
    // Dropping the connection keeps a later run of the same scenario, started by something else,
    // from raising another request. Without a scenario there is nothing to disconnect and the step
    // is skipped.
    if (const std::shared_ptr<CScenario> scenario = m_switchScenario.lock())
        scenario->DisconnectTriggerFrom(kScenarioEnd, std::static_pointer_cast<IHierarchyObject>(GetSelf()),
                                        kSwitchFunction);
    LiftInputRestriction();
    m_objectFlags |= kActiveFlag;
}

void CHierarchySwitcher::SwitchToTarget()
{
    // A target that is unset or not loaded gives null here and does not stop the switch. The exit
    // kind depends on this, since it works without a target.
    const std::shared_ptr<IHierarchy> target = GetTargetHierarchy();
    if (target && target == GetHierarchy())
        return;
    if (!CheckConditions())
        return;
    if (const std::shared_ptr<CScenario> scenario = m_switchScenario.lock())
    {
        // Connected and restricted before the scenario starts, so that however
        // soon it ends, its end finds the connection and lifts the restriction.
        scenario->ConnectUniqueTriggerTo(kScenarioEnd, std::static_pointer_cast<IHierarchyObject>(GetSelf()),
                                         kSwitchFunction);
        RestrictInputForScenario();
        scenario->Play();
    }
    else
    {
        DoSwitchTarget();
    }
    // Runs after both branches. Without a scenario the request is already raised when the zoom,
    // the "OnMove" actions and the sound start; with one, they start alongside it.
    ZoomTowardsSwitcher();
    FireActionsOfProperty("OnMove");
    if (!m_switchSound.empty())
        PlaySound(m_switchSound);
}

void CHierarchySwitcher::RestrictInputForScenario()
{
    IActiveWidgetsFilter* const filter = InputFilter();
    if (!filter)
        return;
    // The level is emptied first, so a repeated start leaves one entry for the class and not
    // several. The flag is set only once the block is in place; with no filter it stays false and
    // there is nothing to lift.
    filter->ClearLevel(kSwitchFilterLevel);
    filter->AddBlockedClass(kSwitchFilterClass, kSwitchFilterLevel);
    m_inputRestricted = true;
}

void CHierarchySwitcher::LiftInputRestriction()
{
    // The filter level is shared by all switchers, so one that blocked nothing must not clear it.
    // The guard also makes repeated calls harmless, for example from DoSwitchTarget and later from
    // Destroy.
    if (!m_inputRestricted)
        return;
    m_inputRestricted = false;
    if (IActiveWidgetsFilter* const filter = InputFilter())
        filter->ClearLevel(kSwitchFilterLevel);
}

std::shared_ptr<CBaseScene2D> CHierarchySwitcher::GetParentScene() const
{
    // The walk begins at the parent and stops at the first match, so with nested scenes the
    // innermost one is zoomed.
    for (std::shared_ptr<CHierarchyObject> at = GetParentObject(); at; at = at->GetParentObject())
        if (auto scene = std::dynamic_pointer_cast<CBaseScene2D>(at))
            return scene;
    return nullptr;
}

void CHierarchySwitcher::ZoomTowardsSwitcher()
{
    if (!m_zoomEnable)
        return;
    const std::shared_ptr<CBaseScene2D> scene = GetParentScene();
    if (!scene)
        return;
    // Raised to 1 when not above 1, a scale that is no number included.
    const auto atLeastOne = [](float value) { return value > 1.0f ? value : 1.0f; };
    // The field is a percentage: the default 170 gives 1.7, while 50 gives 0.5 and is raised to 1,
    // so values below 100 count as 100.
    const float factor = atLeastOne(m_zoomTargetScale / 100.0f);
    const rect area = scene->GetZoomArea().Area;
    const float areaDiagonal = Length(vec2(area.right - area.left, area.bottom - area.top));
    const float viewDiagonal = Length(scene->GetViewSize());
    // With both diagonals at 1000 and a factor of 1.7 the divisor is about 588 and the zoom 1.7; a
    // zoom area with a diagonal of 800 gives 1.36. Raising the divisor to at least 1 also prevents
    // a division by zero when the view has no size.
    const float zoom = areaDiagonal / atLeastOne(viewDiagonal / factor);
    const std::shared_ptr<IHierarchyProject> project = GetProject();
    // Taking the time from the project's fader makes the zoom last as long as the fade it reports.
    const float time = project ? project->GetFaderDuration(1, 0) : kZoomTimeWithoutProject;
    vec2 global;
    // The custom offset replaces the pivot as the local point to zoom at; it is not added to it.
    // The point then goes from local to global and from there to scene coordinates, which
    // ZoomAtPoint is given.
    LocalToGlobal(global, m_customOffsetEnable ? m_customOffset : GetPivot(), true);
    scene->ZoomAtPoint(scene->ScreenToScene(global), time, vec2(zoom, zoom), false);
}

void CHierarchySwitcher::SetTarget(const std::shared_ptr<CHierarchyObject>& node)
{
    if (!node)
        return;
    if (const std::shared_ptr<IProperty> property = FindProperty("Target", ""))
        property->SetValue(node->GetGUID());
}

std::shared_ptr<CHierarchyObject> CHierarchySwitcher::GetTarget()
{
    return m_target.lock();
}

std::shared_ptr<IHierarchy> CHierarchySwitcher::GetTargetHierarchy()
{
    const std::shared_ptr<CHierarchyObject> node = GetTarget();
    if (!node)
        return nullptr;
    // The search starts above the node, so a target that is itself the project finds nothing
    // unless another project lies above it. The first ancestor with the exact class name settles
    // the result, even when the cast fails.
    for (std::shared_ptr<IHierarchyObject> at = node->GetParent(); at; at = at->GetParent())
    {
        if (at->GetClassName() != kProjectClassName)
            continue;
        const auto project = std::dynamic_pointer_cast<IHierarchyProject>(at);
        return project ? project->GetNodeHierarchy(node) : nullptr;
    }
    return nullptr;
}

std::string CHierarchySwitcher::GetHintImage()
{
    // An explicit hint image wins; otherwise the picture of the hover cursor stands in for it. The
    // result is empty when there is no cursor object, and ShowHighlightClone then keeps the
    // panel's own texture.
    if (!m_hintImage.empty())
        return m_hintImage;
    const std::shared_ptr<ICursor> cursor = CoreCursor();
    return cursor ? cursor->GetCursorFileName(GetEffectiveCursor()) : std::string();
}

std::string CHierarchySwitcher::GetEffectiveCursor() const
{
    return m_customCursor.empty() ? m_cursor : m_customCursor;
}

bool CHierarchySwitcher::CheckConditions()
{
    return CheckConditionGroup(*this, kConditions, true);
}

bool CHierarchySwitcher::IsSwitchAllowed()
{
    return !GetGameObjectServices().IsItemPicked();
}

void CHierarchySwitcher::AllowSwitchOnSave()
{
    if (IsActiveRequest())
        m_objectFlags |= kSwitchOnSaveFlag;
}

// ---- Context text and the touch highlight

void CHierarchySwitcher::ShowContextTextAt(const std::shared_ptr<CHierarchyObject>& container,
                                           const vec2& position)
{
    if (!container)
        return;
    const std::shared_ptr<IHierarchyObjectCollection> labels =
        container->FindObjectsOfType(CLabel::GetStaticTypeInfo());
    if (!labels)
        return;
    vec2 screen(0.0f, 0.0f);
    // The project's screen size is preferred and the configured default size is the fallback. With
    // neither, both values stay 0 and the edge checks below are switched off.
    const std::shared_ptr<IHierarchyProject> project = GetProject();
    if (!project || !project->GetScreenSize(screen.x, screen.y))
    {
        IKelm* const kelm = CKelm::GetCurrent();
        if (const std::shared_ptr<IConfig> config = kelm ? kelm->GetConfig() : nullptr)
            screen = vec2(float(config->GetDefaultWidth()), float(config->GetDefaultHeight()));
    }
    // Without a known screen the labels stay where they are put.
    const bool screenKnown = screen.x > 0.0f && screen.y > 0.0f;
    for (int i = 0; i < labels->GetCount(); ++i)
    {
        const auto label = std::dynamic_pointer_cast<CLabel>(labels->GetObject(i));
        if (!label)
            continue;
        // Text and width come before the size is read, because the edge checks need the width of
        // the fitted text.
        label->SetTranslatedText(m_cursorContextText);
        label->FitWidthToText();
        label->SetVisible(true);
        label->SetNoInput(true);
        vec2 size;
        vec2 pivot;
        LocalToGlobalVector(size, vec2(label->GetWidth(), label->GetHeight()));
        LocalToGlobalVector(pivot, label->GetPivot());
        vec2 at = position;
        if (screenKnown && at.x + size.x - pivot.x > screen.x - kContextTextMargin)
            at.x = at.x - (size.x - pivot.x) + kContextTextMargin;
        // Moves the label up until its bottom edge meets the screen's. On a screen 768 high, a
        // label 20 high with its pivot at 10 and placed at 760 would reach 770; it is moved to 758
        // and ends at 768.
        if (screenKnown && at.y + size.y - pivot.y > screen.y)
            at.y = pivot.y + screen.y - size.y;
        label->SetGlobalPosition(at);
    }
}

bool CHierarchySwitcher::ShowTouchHighlight()
{
    if (!IsSwitchAllowed())
        return false;
    GetGameObjectServices().HideAllComments();
    // HandleTouchTap works as a toggle. Hiding first clears its state, so this call shows a fresh
    // highlight; otherwise a second call would only remove the one on screen and return false.
    HideTouchHighlight();
    return HandleTouchTap();
}

void CHierarchySwitcher::HideTouchHighlight()
{
    if (!m_touchHighlighted)
        return;
    // The clone is held weakly, since the HUD's hierarchy may drop it first. In that case only the
    // two members below are reset, which lets the next tap show a new highlight.
    if (const std::shared_ptr<CHierarchyObject> instance = m_highlightInstance.lock())
    {
        if (auto scenario = std::dynamic_pointer_cast<CScenario>(instance))
            scenario->Stop();
        // The clone lives in the HUD's document: destroyed through its own.
        if (const std::shared_ptr<IHierarchy> hierarchy = instance->GetHierarchy())
            hierarchy->DestroyObject(std::static_pointer_cast<IHierarchyObject>(instance));
    }
    m_highlightInstance.reset();
    m_touchHighlighted = false;
}

bool CHierarchySwitcher::HandleTouchTap()
{
    const std::shared_ptr<IInput> input = CoreInput();
    if (!input || !input->HasTouch())
        return false;
    // The second tap removes the highlight and returns false, which tells Click to go on and
    // switch. The first tap returns true and ends there.
    if (m_touchHighlighted)
    {
        HideTouchHighlight();
        return false;
    }
    // When no highlight can be shown the tap is not used up: false sends Click straight on to the
    // switch, so a HUD without the scenario does not make the object unreachable by touch.
    if (!ShowHighlightClone())
        return false;
    m_touchHighlighted = true;
    return true;
}

bool CHierarchySwitcher::ShowHighlightClone()
{
    const std::shared_ptr<IHUDLink> hud = GetHUDLink();
    if (!hud)
        return false;
    const auto scenario = std::dynamic_pointer_cast<CScenario>(hud->GetTouchDeviceSwitcherScenario());
    const std::shared_ptr<CHierarchyObject> hudObject = hud->GetHUDObject();
    // The template's first track is checked before cloning, so a HUD with an unusable scenario
    // gets no new object.
    if (!scenario || !scenario->GetTrack(0) || !hudObject)
        return false;
    const std::shared_ptr<IHierarchy> hudHierarchy = hudObject->GetHierarchy();
    if (!hudHierarchy)
        return false;
    const auto clone = std::dynamic_pointer_cast<CScenario>(
        hudHierarchy->CloneObject(std::static_pointer_cast<IHierarchyObject>(scenario),
                                  std::static_pointer_cast<IHierarchyObject>(hudObject)));
    if (!clone)
        return false;
    const std::shared_ptr<CTrack> track = clone->GetTrack(0);
    // This clone must be destroyed here: m_highlightInstance is not set yet, so HideTouchHighlight
    // could not find it later.
    if (!track)
    {
        hudHierarchy->DestroyObject(std::static_pointer_cast<IHierarchyObject>(clone));
        return false;
    }
    // The highlight loops until HideTouchHighlight stops and destroys it, so the scenario must not
    // delete itself.
    clone->SetAutoDelete(false);
    clone->SetAutoLoop(true);
    // A first track that targets something other than a panel is accepted: the clone still plays
    // and counts as shown, but without placement, image or text.
    if (const auto panel = std::dynamic_pointer_cast<CPanel>(track->GetTarget()))
    {
        panel->SetGlobalPosition(GetGlobalPosition());
        const std::string hintImage = GetHintImage();
        if (!hintImage.empty())
            panel->SetTextureName(hintImage);
        if (m_showContextText && !m_cursorContextText.empty() && !GetGameObjectServices().IsItemPicked())
            ShowContextTextAt(clone, panel->GetGlobalPosition());
    }
    clone->Play();
    m_highlightInstance = clone;
    return true;
}

// ---- Scene object

void CHierarchySwitcher::Initialize(const std::shared_ptr<IHierarchy>& hierarchy)
{
    CGameObject::Initialize(hierarchy);
}

void CHierarchySwitcher::Update(float timeStep)
{
    CGameObject::Update(timeStep);
    // Only the block is lifted here. The request is not raised, so a switch whose scenario
    // vanished is dropped and the player has to click again.
    if (m_inputRestricted && !m_switchScenario.lock())
        LiftInputRestriction();
}

void CHierarchySwitcher::Destroy()
{
    // The block and the highlight clone live outside this object, in the core input and in the
    // HUD's hierarchy, so they would remain after it. They are removed before the base class tears
    // the object down.
    LiftInputRestriction();
    HideTouchHighlight();
    if (const std::shared_ptr<IWidgetsInputManager> manager = WidgetsInput())
        if (const std::shared_ptr<CHierarchyObject2D> self = GetSelf())
            manager->RemoveGlobalInputListener(self);
    CGameObject::Destroy();
}

void CHierarchySwitcher::OnCreate(bool loading)
{
    CGameObject::OnCreate(loading);
    // New objects start with the bit set, so CMinigameSwitcher::OnLoad does not take them for old
    // data and replace their cursor.
    if (!loading)
        m_objectFlags |= kFixedSwitcherFlag;
}

void CHierarchySwitcher::OnPropertyChange(const std::shared_ptr<CClassField>& field)
{
    CGameObject::OnPropertyChange(field);
    // Permission to switch on save belongs to one request: AllowSwitchOnSave grants it only while
    // "Active" is set, and a change of that property in either direction takes it back.
    if (field && field->GetName() == "Active")
        m_objectFlags &= ~kSwitchOnSaveFlag;
}

void CHierarchySwitcher::GlobalInputOnObjectClick(const std::shared_ptr<CHierarchyObject>& widget,
                                                  const vec2& position, int button, int modifiers)
{
    CGameObject::GlobalInputOnObjectClick(widget, position, button, modifiers);
    // Clicking another object dismisses the highlight. This switcher's own click is left out
    // because HandleTouchTap must still see the highlight to recognise the second tap.
    if (m_touchHighlighted && widget.get() != this)
        HideTouchHighlight();
}

void CHierarchySwitcher::EnterLocation()
{
    CGameObject::EnterLocation();
    if (const std::shared_ptr<IWidgetsInputManager> manager = WidgetsInput())
        if (const std::shared_ptr<CHierarchyObject2D> self = GetSelf())
        {
            // Once per switcher, however often the location is entered.
            manager->RemoveGlobalInputListener(self);
            manager->AddGlobalInputListener(self, {});
        }
}

void CHierarchySwitcher::LeaveLocation()
{
    CGameObject::LeaveLocation();
    HideTouchHighlight();
    if (const std::shared_ptr<IWidgetsInputManager> manager = WidgetsInput())
        if (const std::shared_ptr<CHierarchyObject2D> self = GetSelf())
            manager->RemoveGlobalInputListener(self);
    // ZoomTowardsSwitcher leaves the scene zoomed in; this brings it back so that the next visit
    // does not begin close up.
    if (const std::shared_ptr<CBaseScene2D> scene = GetParentScene())
        scene->ZoomToAnchor(0.0f);
}

void CHierarchySwitcher::MouseEnter(const std::shared_ptr<CWidget>& previous, const vec2& position)
{
    CGameObject::MouseEnter(previous, position);
    // Conditions decide only about the cursor. The context text and the highlight scenario below
    // run even when a click would be refused.
    if (CheckConditions())
        SetCursorLayer(GetEffectiveCursor());
    if (m_showContextText && !m_cursorContextText.empty() && !GetGameObjectServices().IsItemPicked())
        if (const std::shared_ptr<IHUDLink> hud = GetHUDLink())
        {
            hud->ShowCursorContextText(m_cursorContextText, kContextTextColour, std::string());
            m_contextTextShown = true;
        }
    if (const std::shared_ptr<CScenario> highlight = m_highlightScenario.lock())
    {
        // A scenario still running backward from an earlier leave is turned round where it stands,
        // so a quick leave and return does not make it jump. One already running forward is left
        // alone.
        if (!highlight->IsPlaying())
            highlight->PlayForward();
        else if (!highlight->IsForwardDirection())
            highlight->ChangeDirection();
    }
}

void CHierarchySwitcher::MouseLeave(const std::shared_ptr<CWidget>& next, const vec2& position)
{
    CGameObject::MouseLeave(next, position);
    // Done without checking the conditions, which may have changed since the pointer entered;
    // testing them again could leave the cursor set.
    SetCursorLayer(std::string());
    // Only the text this switcher showed: a leave after a hover that showed
    // none (an item held, no text) would take down a text that another object
    // or a script put in the HUD's label.
    if (m_contextTextShown)
    {
        m_contextTextShown = false;
        if (const std::shared_ptr<IHUDLink> hud = GetHUDLink())
            hud->HideCursorContextText();
    }
    // Mirror of MouseEnter: a finished scenario is played backward, and one still running forward
    // is reversed midway.
    if (const std::shared_ptr<CScenario> highlight = m_highlightScenario.lock())
    {
        if (!highlight->IsPlaying())
            highlight->PlayBackward();
        else if (highlight->IsForwardDirection())
            highlight->ChangeDirection();
    }
}

void CHierarchySwitcher::Click(int kind, const vec2& position)
{
    CGameObject::Click(kind, position);
    if (kind == ClickLeft)
    {
        if (!IsSwitchAllowed())
            return;
        GetGameObjectServices().HideAllComments();
        HideTouchHighlight();
        SwitchToTarget();
    }
    else if (kind == ClickTouch)
    {
        if (!IsSwitchAllowed())
            return;
        const std::shared_ptr<IHierarchyProject> project = GetProject();
        // Touch effects count as enabled when there is no project to ask.
        const bool touchEffects = !project || project->AreSwitcherTouchEffectsEnabled();
        GetGameObjectServices().HideAllComments();
        // The order matters: HandleTouchTap changes the highlight state, so it is called only for
        // kinds that use the first tap and only with touch effects on. Kinds with
        // m_firstTapHighlight at 0 switch on the first tap.
        if (touchEffects && m_firstTapHighlight != 0 && HandleTouchTap())
            return;
        SwitchToTarget();
    }
}

void CHierarchySwitcher::GetExpectedGestures(std::set<int>& kinds)
{
    CGameObject::GetExpectedGestures(kinds);
    kinds.insert(0);
    kinds.insert(5);
}

bool CHierarchySwitcher::GetTextFontName(const std::string& property, int contentType,
                                         std::vector<std::string>& fonts, std::string& characters)
{
    // Other properties go to the base class. For the context text one font name is appended, built
    // from a fixed prefix and a suffix for the content type; characters is left as it came.
    if (property != kCursorContextField)
        return CGameObject::GetTextFontName(property, contentType, fonts, characters);
    fonts.push_back("CursorContext" + GetContentSuffix(contentType));
    return true;
}

void CHierarchySwitcher::GatherFontTexts(std::vector<std::pair<std::string, std::string>>& pairs)
{
    CGameObject::GatherFontTexts(pairs);
    GatherCursorContextFontText(pairs, m_cursorContextText);
}

// ---- The kinds

CLocationSwitcher::CLocationSwitcher()
{
    // These values are set after the base constructor and also hold for the kinds derived from
    // this one, unless they change them in turn.
    m_objectFlags |= kHintExclusionFlag;
    m_showContextText = true;
    m_firstTapHighlight = 1;
}

CLocationSwitcher::~CLocationSwitcher() = default;

CBackSwitcher::CBackSwitcher()
{
    m_back = true;
    m_backToHOAllowed = true;
}

CBackSwitcher::~CBackSwitcher() = default;

void CBackSwitcher::SetTarget(const std::shared_ptr<CHierarchyObject>& node)
{
    // A refused node leaves the previous target in place. An empty node passes this test and is
    // ignored by the base method.
    if (node && node->GetClassName() == "CProject_HOGame" && !m_backToHOAllowed)
        return;
    CLocationSwitcher::SetTarget(node);
}

void CBackSwitcher::MouseEnter(const std::shared_ptr<CWidget>& previous, const vec2& position)
{
    CLocationSwitcher::MouseEnter(previous, position);
    // Has to follow the base call, which may have put the ordinary cursor on the same layer. The
    // test is IsActive and not the conditions, so this cursor can appear where the base set none.
    if (IsActive())
        SetCursorLayer("Nav Back");
}

void CBackSwitcher::MouseLeave(const std::shared_ptr<CWidget>& next, const vec2& position)
{
    CLocationSwitcher::MouseLeave(next, position);
    SetCursorLayer(std::string());
}

namespace
{
constexpr const char* kCloseUpCursor = "Close Up";
} // namespace

CFullscreenZoomSwitcher::CFullscreenZoomSwitcher()
{
    // Makes the option off by default, whatever the base classes put into the flags; loaded field
    // values can turn it on afterwards.
    m_objectFlags &= ~kGlimmerOffAfterVisitFlag;
}

CFullscreenZoomSwitcher::~CFullscreenZoomSwitcher() = default;

void CFullscreenZoomSwitcher::OnCreate(bool loading)
{
    CLocationSwitcher::OnCreate(loading);
    if (loading)
        return;
    // Given only to newly placed objects, so a loaded one keeps the cursor stored with it.
    m_cursor = kCloseUpCursor;
    m_showContextText = false;
}

void CFullscreenZoomSwitcher::DoSwitchTarget()
{
    CLocationSwitcher::DoSwitchTarget();
    // With a switch scenario this runs when the scenario ends and not at the click, so the object
    // can glimmer until then.
    if ((m_objectFlags & kGlimmerOffAfterVisitFlag) != 0)
        SetGlimmering(false);
}

CMinigameSwitcher::CMinigameSwitcher()
{
    m_objectFlags &= ~kGlimmerOffAfterVisitFlag;
}

CMinigameSwitcher::~CMinigameSwitcher() = default;

void CMinigameSwitcher::OnCreate(bool loading)
{
    CHierarchySwitcher::OnCreate(loading);
    if (!loading)
        m_cursor = kCloseUpCursor;
}

void CMinigameSwitcher::OnLoad()
{
    CHierarchySwitcher::OnLoad();
    // Switchers saved before the cursor was fixed get the close-up cursor once.
    if ((m_objectFlags & kFixedSwitcherFlag) == 0)
    {
        m_cursor = kCloseUpCursor;
        // The bit is also the "FixedSwitcher" field. Once it is stored with the object, the next
        // load skips this block and a cursor chosen in the meantime survives.
        m_objectFlags |= kFixedSwitcherFlag;
    }
}

void CMinigameSwitcher::DoSwitchTarget()
{
    CHierarchySwitcher::DoSwitchTarget();
    if ((m_objectFlags & kGlimmerOffAfterVisitFlag) != 0)
        SetGlimmering(false);
}

CExitGameSwitcher::CExitGameSwitcher()
{
    // Read through IsExitGameSwitcher and SwitchesWithoutTarget; the click itself takes the same
    // path as in the base class.
    m_exitGame = true;
}

CExitGameSwitcher::~CExitGameSwitcher() = default;

CForceNewGameSwitcher::CForceNewGameSwitcher()
{
    // A marker for IsForceNewGameSwitcher; it changes nothing in how the request is raised.
    m_forceNewGame = true;
}

CForceNewGameSwitcher::~CForceNewGameSwitcher() = default;

void RegisterSwitcherClasses()
{
    // The returned type infos are dropped, so the calls are made for their effect alone. Base
    // classes come before the kinds derived from them.
    CHierarchySwitcher::GetStaticTypeInfo();
    CLocationSwitcher::GetStaticTypeInfo();
    CBackSwitcher::GetStaticTypeInfo();
    CExitGameSwitcher::GetStaticTypeInfo();
    CForceNewGameSwitcher::GetStaticTypeInfo();
    CFullscreenZoomSwitcher::GetStaticTypeInfo();
    CMinigameSwitcher::GetStaticTypeInfo();
}
} // namespace Tarvo
