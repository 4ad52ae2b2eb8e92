/*
 * Runs a cutscene as a counter over a list of steps. StartCutscene takes over the screen and input
 * and starts step 0; a finished scenario, a click or a skip leads to StepForward, which ends the
 * current step and starts the next. Past the last step FinishCutscene clears the running flag, and
 * DoStop undoes the take-over, at once or when the HUD calls back. The running flag, the step
 * counter and the pending-stop flag tie these calls together. The looped variant changes only how
 * clicks and skips treat repeating steps.
 */
#include "game/cutscene/CutsceneInvoker.h"

#include "core/Kelm.h"
#include "game/services/HintService.h"
#include "game/services/HUDService.h"
#include "gfx/GfxRenderer.h"
#include "input/ActiveWidgetsFilter.h"
#include "input/Input.h"
#include "io/Config.h"
#include "io/IHierarchy.h"
#include "kernel/Log.h"
#include "objects/Voiceover.h"
#include "project/Project.h"
#include "project/ShellProject.h"
#include "reflection/ClassField.h"
#include "reflection/ClassFieldImpl.h"
#include "reflection/ClassRegistration.h"
#include "reflection/DropDownList.h"
#include "reflection/FunctionImpl.h"
#include "scene/ObjectCollection.h"
#include "scene/PropertyGroups.h"
#include "scene2d/BaseScene2D.h"
#include "scene2d/ZoomingRectangle.h"
#include "widgets/WidgetSupport.h"

#include <algorithm>

namespace Tarvo
{
TARVO_IMPLEMENT_CLASS(CCutsceneInvoker, 0)
TARVO_IMPLEMENT_CLASS(CCutsceneInvokerLooped, 0)

namespace
{
const char* const kScenarios = "Scenarios";
// This name and the two below serve twice: RegisterFields publishes the functions under them, and
// triggers or the HUD are given them to call back. Both uses must keep the same spelling.
const char* const kScenarioFinished = "ScenarioFinished";
const char* const kSkipCutscene = "SkipCutscene";
const char* const kDoStop = "DoStop";
const char* const kOnClick = "OnClick";
// The seconds the scene takes to glide to and from the zoom rectangle.
constexpr float kZoomTime = 1.0f;
// The most steps a cutscene takes (its elements' count when larger).
constexpr uint32_t kMaxCutsceneSteps = 65536;

// Set by RegisterFields and read by Setup, which uses it to find the children that belong to the
// "Scenarios" group.
CStaticFieldRef s_scenariosField;

std::shared_ptr<CDropDownList> ListStepClasses()
{
    std::shared_ptr<CDropDownList> list = CDropDownList::CreateShared(11);
    if (list)
        FillClassDropDownList(list, "CInvokeCutsceneAction");
    return list;
}

std::shared_ptr<CProject> InvokerProjectOf(const CHierarchyObject& object)
{
    return std::dynamic_pointer_cast<CProject>(object.GetProject());
}

IActiveWidgetsFilter* InputFilter()
{
    CKelm* const core = CKelm::GetCurrent();
    const std::shared_ptr<IInput> input = core != nullptr ? core->GetInput() : nullptr;
    return input ? input->GetActiveWidgetsFilter() : nullptr;
}

bool IsLeftOrTouch(int kind)
{
    // Other kinds of click still reach CWidget::Click but do not advance a cutscene.
    return kind == ClickLeft || kind == ClickTouch;
}
} // namespace

bool CCutsceneInvoker::RegisterFields(const std::shared_ptr<CClassTypeInfo>& type)
{
    using C = CCutsceneInvoker;
    SetStaticFieldRef(s_scenariosField,
                      SetFieldListProvider(
                          ApplyFieldFlags(type->AddField(CreateTriggerField("", kScenarios)), kFieldDropDown),
                          &ListStepClasses));
    type->AddField(CreateClassField("", "Steps count", &C::m_stepsCount));
    type->AddField(CreateClassField("", "Step Forward On Scenario End", &C::m_stepForwardOnScenarioEnd));
    type->AddField(CreateClassField("", "Step Forward On Click", &C::m_stepForwardOnClick));
    type->AddField(CreateClassField("", "Show blackbars", &C::m_showBlackbars));
    type->AddField(CreateClassField("", "Show skip", &C::m_showSkip));
    type->AddField(CreateClassField("", "Custom skip button", &C::m_customSkipButton));
    type->AddField(CreateClassField("", "Skip Auto Save", &C::m_skipAutoSave));
    SetFieldDescription(
        type->AddField(CreateClassField("", "Perform Unzoom", &C::m_performUnzoom)),
        "If set to true, any zoom (e.g. pinch) will be reseted before start of cutscene. This zoom "
        "is not restored after end.");
    type->AddField(CreateClassField("", "Cutscene zoom rectangle", &C::m_zoomRectangle));
    ApplyFieldFlags(type->AddField(CreateClassField("", "Original Parent", &C::m_originalParent)),
                    kFieldReadOnly);
    ApplyFieldFlags(type->AddField(CreateClassField("", "Already played", &C::m_alreadyPlayed)),
                    kFieldReadOnly);
    // The names given to FireActionsOfProperty further down must match these.
    for (const char* event :
         {"OnStepForward", "OnSkip", "OnFinished", "OnScenarioPlay", "OnScenarioEnd", "OnCutscenePlay"})
        AddActionListField(type, event);
    type->AddFunction(CreateFunctionDef(kScenarioFinished, &C::ScenarioFinished, 0));
    type->AddFunction(CreateFunctionDef(kSkipCutscene, &C::SkipCutscene, 0));
    type->AddFunction(CreateFunctionDef(kDoStop, &C::DoStop, 0));
    return true;
}

CCutsceneInvoker::CCutsceneInvoker() = default;
CCutsceneInvoker::~CCutsceneInvoker() = default;

// ---- Set-up

void CCutsceneInvoker::OnLoad()
{
    CWidget::OnLoad();
    Setup();
}

void CCutsceneInvoker::OnCreate(bool loading)
{
    CWidget::OnCreate(loading);
    // When loading, Setup is left to OnLoad, so either path runs it once.
    if (!loading)
        Setup();
}

void CCutsceneInvoker::Setup()
{
    if (IsDataOnlyObject(*this))
        return;
    // The size comes from the project if there is one, otherwise from the configuration; 1024 by
    // 768 remains only when neither is available.
    vec2 size(1024.0f, 768.0f);
    if (const std::shared_ptr<CProject> project = InvokerProjectOf(*this))
    {
        size = vec2(float(project->GetBaseWidth()), float(project->GetBaseHeight()));
    }
    else if (CKelm* const core = CKelm::GetCurrent())
    {
        if (const std::shared_ptr<IConfig> config = core->GetConfig())
            size = vec2(float(config->GetDefaultWidth()), float(config->GetDefaultHeight()));
    }
    vec2 position(0.0f, 0.0f);
    // The scene's origin is converted to screen coordinates, so the invoker's top-left pivot lands
    // where that origin appears.
    if (const std::shared_ptr<CBaseScene2D> scene = GetParentScene())
        position = scene->SceneToScreen(vec2(0.0f, 0.0f));
    SetWidth(size.x);
    SetHeight(size.y);
    SetPivot(vec2(0.0f, 0.0f));
    SetGlobalPosition(position);

    // Emptied first, so that a repeated Setup does not list the steps twice.
    m_elements.clear();
    const std::shared_ptr<IHierarchyObjectCollection> steps = CollectGroupChildrenOfType(
        GetSharedSelf(), s_scenariosField.Get(), CInvokeCutsceneAction::GetStaticTypeInfo());
    // Only weak references are stored: the list does not keep an action alive, and GetElement has
    // to allow for one that has gone.
    for (int i = 0; i < steps->GetCount(); ++i)
        if (auto action = std::dynamic_pointer_cast<CInvokeCutsceneAction>(steps->GetObject(i)))
            m_elements.push_back(action);
}

std::shared_ptr<CCutsceneElement> CCutsceneInvoker::GetElement(size_t index) const
{
    // Steps beyond the list are legal, because "Steps count" may exceed the number of actions.
    // Such a step has no element and plays nothing.
    if (index >= m_elements.size())
        return nullptr;
    const std::shared_ptr<CInvokeCutsceneAction> action = m_elements[index].lock();
    if (!action || !action->IsInitialized())
        return nullptr;
    // A new element is built on each call. Connections and loop settings still carry over from one
    // call to the next, because they are made on the panel and scenario themselves.
    return CCutsceneElement::FromAction(*action);
}

// ---- The run

void CCutsceneInvoker::StartCutscene()
{
    IHUDService& hud = GetHUDService();
    // A previous run still waits for the bars to go: it stops now, so that
    // its late stop cannot end this run.
    if (m_stopPending)
    {
        hud.OnBlackbarsHidden();
        // This puts the invoker back under its original parent and resets the noted one, before
        // the code below notes the parent for the new run.
        DoStop();
    }
    const std::shared_ptr<CBaseScene2D> scene = GetParentScene();
    // The unzoom comes before the zoom rectangle is set, so a rectangle has the last word on the
    // view.
    if (m_performUnzoom && scene)
        scene->ZoomToAnchor(0.0f);
    if (!m_zoomRectangle.IsNull() && scene)
        if (const std::shared_ptr<CZoomingRectangle> rectangle = m_zoomRectangle.lock())
            scene->SetZoomingRectangle(rectangle, kZoomTime);

    m_running = true;
    m_currentStep = 0;
    // No glimmer cue over a cutscene; the hint shown ends under the bars
    // (without them it goes on over the cutscene).
    GetHintService().SetGlimmeringEnabled(false);
    if (m_showBlackbars)
        GetHintService().CancelHint();
    const uint32_t elementSteps = uint32_t(m_elements.size());
    if (m_stepsCount > kMaxCutsceneSteps && m_stepsCount > elementSteps)
    {
        // A skip takes every step in one frame: 4294967295 of them held the game.
        const uint32_t bounded = std::max(kMaxCutsceneSteps, elementSteps);
        TARVO_LOG_ERROR(1, "%s: its \"Steps count\" is %u, more than the %u steps a cutscene may take; it takes %u",
                        GetFullName().c_str(), unsigned(m_stepsCount), unsigned(kMaxCutsceneSteps),
                        unsigned(bounded));
        m_stepsCount = bounded;
    }
    // The count is raised to cover the whole list: a count of 1 with 3 actions becomes 3. A count
    // of 5 with 3 actions stays 5, and the last two steps have no end event, so only a click or a
    // skip passes them. The result is written back to the field and is where the next start
    // begins.
    m_stepsCount = std::max(m_stepsCount, elementSteps);

    const std::shared_ptr<IHierarchyObject> self = GetSharedSelf();
    if (const std::shared_ptr<IHierarchyObject> cutsceneParent = hud.GetCutsceneParent())
    {
        const std::shared_ptr<IHierarchyObject> parent = GetParent();
        // A start while it already sits under the cutscene parent (the action
        // fired again) keeps the parent noted first: noting the cutscene
        // parent instead would leave the invoker there after the stop.
        if (parent != cutsceneParent)
        {
            // Noted even if the move below is not made; DoStop then finds the invoker already
            // under this parent and moves nothing.
            m_originalParent.SetGuid(parent ? parent->GetGUID() : KELM_GUID());
            const std::shared_ptr<IHierarchy> hierarchy = GetHierarchy();
            if (hierarchy && cutsceneParent->GetHierarchy() == hierarchy)
                hierarchy->MoveObject(self, cutsceneParent);
        }
        // Applied whether or not the invoker was moved, since a new parent can change where it
        // sits on screen.
        SetGlobalPosition(vec2(0.0f, 0.0f));
    }
    SetNoInput(false);
    Show();
    if (m_showBlackbars)
        hud.ShowBlackbars();
    ShowSkipButton(true);
    // Set before the first step starts, so actions fired by that step already run under the
    // cutscene's filter.
    SetCutsceneInputFilter(true);
    StartCurrentStep();
    // Set at the start, so a cutscene that is later skipped counts as played as well.
    m_alreadyPlayed = true;
    FireActionsOfProperty("OnCutscenePlay");
    if (const std::shared_ptr<CProject> project = InvokerProjectOf(*this))
        if (ITarvoApp* const application = project->GetApplication())
            application->Reserved2();
}

void CCutsceneInvoker::StartCurrentStep()
{
    // Fires for a step without an element too, so actions can fill a step that has neither panel
    // nor scenario.
    FireActionsOfProperty("OnScenarioPlay");
    if (const std::shared_ptr<CCutsceneElement> element = GetCurrentElement())
    {
        element->Play();
        element->ConnectOnEnd(GetSharedSelf(), kScenarioFinished);
    }
}

void CCutsceneInvoker::ScenarioFinished()
{
    // Without this option the finished step stays current until a click or a skip. With it, the
    // next step starts before "OnScenarioEnd" fires, so between two steps the order is
    // "OnStepForward", "OnScenarioPlay", "OnScenarioEnd".
    if (m_stepForwardOnScenarioEnd)
        StepForward();
    FireActionsOfProperty("OnScenarioEnd");
    LeaveZoomRectangle();
}

void CCutsceneInvoker::StepForward()
{
    if (const std::shared_ptr<CCutsceneElement> element = GetCurrentElement())
    {
        // Disconnected before Skip, so that an end event raised by skipping cannot come back
        // through ScenarioFinished and advance a second time.
        element->DisconnectOnEnd(GetSharedSelf(), kScenarioFinished);
        // A step that ended by itself is not skipped again, and the voice-over is left alone.
        if (element->IsPlaying())
        {
            element->Skip();
            StopVoiceover(false);
        }
    }
    // With a count of 3 the steps are 0, 1 and 2; the call that raises the counter to 3 finishes
    // the cutscene.
    ++m_currentStep;
    if (m_currentStep < m_stepsCount)
    {
        FireActionsOfProperty("OnStepForward");
        StartCurrentStep();
    }
    else
    {
        FinishCutscene();
    }
}

void CCutsceneInvoker::Click(int kind, const vec2& position)
{
    CWidget::Click(kind, position);
    if (m_running && IsLeftOrTouch(kind) && m_stepForwardOnClick)
        StepForward();
}

void CCutsceneInvoker::SkipCutscene()
{
    // Closed for the whole run of forced steps and opened again below, so the two calls must stay
    // paired around the loop.
    SetVoiceoverCutsceneGate(false);
    // Each pass ends a step; content that restarts the cutscene from its
    // events cannot keep the loop going for ever.
    for (uint64_t passes = uint64_t(m_stepsCount) + 1; m_running && passes > 0; --passes)
        StepForward();
    SetVoiceoverCutsceneGate(true);
    LeaveZoomRectangle();
    // Comes after "OnFinished" when the stop ran at once, but before it when the stop waits for
    // the black bars.
    FireActionsOfProperty("OnSkip");
}

void CCutsceneInvoker::FinishCutscene()
{
    // Cleared before anything else here: this is what ends the loop in SkipCutscene, and clicks
    // from now on no longer step.
    m_running = false;
    m_currentStep = 0;
    bool stopLater = false;
    // The HUD gets the object and the function name to call when the bars are gone; true means
    // that call will come. Without black bars stopLater stays false and the stop runs below.
    if (m_showBlackbars)
        stopLater = GetHUDService().HideBlackbars(std::static_pointer_cast<CHierarchyObject>(GetSelf()), kDoStop);
    ShowSkipButton(false);
    // The stop follows the bars' hide scenario when the HUD could call it
    // back; otherwise it happens now.
    m_stopPending = stopLater;
    if (!stopLater)
        DoStop();
    if (const std::shared_ptr<CProject> project = InvokerProjectOf(*this))
        if (ITarvoApp* const application = project->GetApplication())
            application->Reserved3();
}

void CCutsceneInvoker::DoStop()
{
    // Cleared first, so that a cutscene started from "OnFinished" does not take this stop for one
    // still waiting.
    m_stopPending = false;
    if (!m_originalParent.IsNull())
    {
        const std::shared_ptr<IHierarchyObject> original = m_originalParent.lock();
        const std::shared_ptr<IHierarchy> hierarchy = GetHierarchy();
        // No move if the original parent has gone or the invoker is already under it.
        if (original && original != GetParent() && hierarchy)
            hierarchy->MoveObject(GetSharedSelf(), original);
        // Forgotten after use, so a further stop without a new start moves nothing.
        m_originalParent.Reset();
    }
    SetNoInput(true);
    Hide();
    GetHintService().SetGlimmeringEnabled(true);
    SetCutsceneInputFilter(false);
    if (!m_skipAutoSave)
        if (const std::shared_ptr<CProject> project = InvokerProjectOf(*this))
            project->RequestAutoSave();
    LeaveZoomRectangle();
    // Last: a cutscene that the event starts (this one again, or the next of
    // a chain) keeps the input filter, the glimmer switch and the zoom it sets.
    FireActionsOfProperty("OnFinished");
}

void CCutsceneInvoker::LeaveZoomRectangle()
{
    // Without a rectangle of its own the cutscene leaves the scene's zoom alone, which something
    // else may have set. A skip can come here more than once; each call makes the same request.
    if (m_zoomRectangle.IsNull() || !m_zoomRectangle.lock())
        return;
    if (const std::shared_ptr<CBaseScene2D> scene = GetParentScene())
        scene->SetZoomingRectangle(nullptr, kZoomTime);
}

// ---- Skip button and input

std::shared_ptr<CWidget> CCutsceneInvoker::GetSkipButton()
{
    // A custom button that no longer resolves falls back to the HUD's button.
    if (!m_customSkipButton.IsNull())
        if (std::shared_ptr<CWidget> custom = m_customSkipButton.lock())
            return custom;
    return GetHUDService().GetCutsceneSkipButton();
}

void CCutsceneInvoker::ShowSkipButton(bool show)
{
    const std::shared_ptr<CWidget> button = GetSkipButton();
    if (!button)
        return;
    // A start with "Show skip" off goes to the other branch, which hides the button and drops its
    // connections.
    if (show && m_showSkip)
    {
        button->ConnectUniqueTriggerTo(kOnClick, GetSharedSelf(), kSkipCutscene);
        button->Show();
    }
    else
    {
        // The HUD's button serves every invoker without a custom one, so a connection left behind
        // would skip this cutscene from a click meant for another.
        button->RemoveTrigger(kOnClick);
        button->Hide();
    }
}

void CCutsceneInvoker::SetCutsceneInputFilter(bool grab)
{
    IActiveWidgetsFilter* const filter = InputFilter();
    if (filter == nullptr)
        return;
    // Cleared for grab and release alike, so repeated starts do not pile up entries and a release
    // needs nothing more.
    filter->ClearLevel(CUTSCENE);
    if (!grab)
        return;
    filter->AddBlockedClass("CWidget", CUTSCENE);
    filter->AddAllowedObject(GetSharedSelf(), CUTSCENE);
    // Uses the same lookup as ShowSkipButton, so the button allowed is the one shown.
    if (const std::shared_ptr<CWidget> button = GetSkipButton())
        filter->AddAllowedObject(button, CUTSCENE);
}

// ---- Overrides

bool CCutsceneInvoker::IsBusy() const
{
    // Waiting for the black bars does not count as running: m_running is already false by then.
    return m_running || CWidget::IsBusy();
}

void CCutsceneInvoker::FastForward()
{
    CWidget::FastForward();
    // SkipCutscene is virtual, so the looped variant releases its loops here as well.
    if (m_running)
        SkipCutscene();
}

void CCutsceneInvoker::ApplyDrawOrder(bool changed)
{
    if (m_running)
        if (const std::shared_ptr<IGfxRenderer> renderer = GetWidgetRenderer())
            if (const std::shared_ptr<CCutsceneElement> element = GetCurrentElement())
            {
                int priority = 0;
                int drawOrder = 0;
                // The renderer is told the panel's key only while a full-screen, opaque step is
                // current; other steps add nothing.
                if (element->GetOpaqueDrawKey(priority, drawOrder))
                    renderer->TrackMaxValue(uint32_t(priority), uint32_t(drawOrder));
            }
    CWidget::ApplyDrawOrder(changed);
}

// ---- CCutsceneInvokerLooped

bool CCutsceneInvokerLooped::RegisterFields(const std::shared_ptr<CClassTypeInfo>& /*type*/)
{
    return true;
}

CCutsceneInvokerLooped::CCutsceneInvokerLooped() = default;
CCutsceneInvokerLooped::~CCutsceneInvokerLooped() = default;

void CCutsceneInvokerLooped::Click(int kind, const vec2& position)
{
    // Calls CWidget directly rather than CCutsceneInvoker::Click, which would step forward itself
    // and make one click count twice.
    CWidget::Click(kind, position);
    if (!m_running || !IsLeftOrTouch(kind))
        return;
    bool wasLooped = false;
    if (const std::shared_ptr<CCutsceneElement> element = GetCurrentElement(); element && element->IsLooped())
    {
        element->SetLooped(false);
        wasLooped = true;
    }
    // With the option off, the click has only released the loop, and the step plays on to its own
    // end.
    if (!m_stepForwardOnClick)
        return;
    StepForward();
    // A click passes at most one looping step. From a looping step 0 it goes to step 1 and stays
    // there even if that loops; from a plain step 0 to a looping step 1 it goes on to step 2. The
    // running test covers a StepForward that finished the cutscene.
    if (wasLooped || !m_running)
        return;
    if (const std::shared_ptr<CCutsceneElement> next = GetCurrentElement(); next && next->IsLooped())
    {
        next->SetLooped(false);
        StepForward();
    }
}

void CCutsceneInvokerLooped::SkipCutscene()
{
    SetVoiceoverCutsceneGate(false);
    // Loops are released on all steps before the first is passed, so none is still set to repeat
    // when its turn comes.
    for (size_t i = 0; i < m_elements.size(); ++i)
        if (const std::shared_ptr<CCutsceneElement> element = GetElement(i))
            element->SetLooped(false);
    for (uint32_t passes = GetStepsCount() + 1; m_running && passes > 0; --passes)
        StepForward();
    SetVoiceoverCutsceneGate(true);
    // The zoom rectangle is left by DoStop, so with black bars that happens once they have gone.
    FireActionsOfProperty("OnSkip");
}

void RegisterCutsceneInvokerClasses()
{
    CInvokeCutsceneAction::GetStaticTypeInfo();
    CCutsceneInvoker::GetStaticTypeInfo();
    CCutsceneInvokerLooped::GetStaticTypeInfo();
}
} // namespace Tarvo
