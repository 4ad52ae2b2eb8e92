/*
 * Runs a tutorial as a spell of restricted input: beginning one blocks widgets on its own filter
 * level, lets chosen objects through, hooks targets and skip button, and makes it the current
 * tutorial. Update starts it by its conditions through ShowTutorial. CloseTutorial unhooks it and
 * starts the fade, and OnFadeOutFinished then ends it and fires the closing events. The current
 * tutorial is state shared by all tutorials, and starts by condition wait until it is free. The
 * gesture and location switcher kinds extend begin and end with a global input listener and judge
 * the events it delivers.
 */
#include "game/highlights/TutorialObject.h"

#include "core/Gestures.h"
#include "core/Kelm.h"
#include "core/KelmEnums.h"
#include "core/NamedIntList.h"
#include "game/services/HUDService.h"
#include "game/services/TutorialLabels.h"
#include "input/ActiveWidgetsFilter.h"
#include "input/GestureEvents.h"
#include "input/Input.h"
#include "input/WidgetsInput.h"
#include "io/IHierarchy.h"
#include "kernel/Log.h"
#include "project/BackKeyChain.h"
#include "project/Profile.h"
#include "project/ProfileManager.h"
#include "reflection/ClassField.h"
#include "reflection/ClassFieldImpl.h"
#include "reflection/ClassRegistration.h"
#include "reflection/ClassTypeInfo.h"
#include "reflection/FunctionImpl.h"
#include "reflection/Property.h"
#include "reflection/Trigger.h"
#include "reflection/TriggerImpl.h"
#include "scene/Hierarchy.h"
#include "scene/ObjectCollection.h"
#include "scene/PropertyGroups.h"
#include "scene2d/BaseScene2D.h"
#include "scene2d/ZoomingRectangle.h"
#include "widgets/Button.h"

#include <algorithm>
#include <climits>
#include <cstdlib>

namespace Tarvo
{
TARVO_IMPLEMENT_CLASS(CTutorialObject, 0)
TARVO_IMPLEMENT_CLASS(CGestureTutorialObject, 0)
TARVO_IMPLEMENT_CLASS(CLocationSwitcherTutorialObject, 0)

namespace
{
// This name and the next register the handlers and also connect and disconnect them, so they have
// to stay the same in all these places.
const char* const kTargetClicked = "TargetClicked";
const char* const kSkipTutorial = "SkipTutorial";
const char* const kActivateConditions = "Activate Conditions";
const char* const kOnGestureRecognized = "OnGestureRecognized";
const char* const kOnMissTap = "On Miss Tap";
constexpr float kZoomingRectangleTime = 1.0f;

// Filled by RegisterFields and read by FindDynamicField, which sends the names "Target1" to
// "Target8" to the "Targets" list.
CStaticFieldRef s_targetsField;
// The current tutorial; the plain pointer tells a dying tutorial that it
// was the current one after its weak reference expired.
std::weak_ptr<CTutorialObject> s_current;
const CTutorialObject* s_currentObject = nullptr;

// The editor names of the gesture kinds a gesture tutorial waits for.
std::shared_ptr<CDropDownList> ListTutorialGestureKinds()
{
    // These numbers end up in m_gestureNames and are compared directly with EGestureType values
    // and with gesture.kind, so renumbering an entry changes what a gesture tutorial reacts to.
    return CreateNamedIntList({{0, "Tap"},
                               {1, "Drag"},
                               {2, "Grab"},
                               {3, "Pinch"},
                               {4, "Rotation"},
                               {5, "FirstTouch"},
                               {6, "Flick"},
                               {7, "LongPress"},
                               {8, "Press"},
                               {9, "SimpleTouch"},
                               {10, "FourTap"}});
}

std::shared_ptr<IInput> TutorialInput()
{
    // Null when there is no current kelm; the callers check for it and then do without filter or
    // listener.
    IKelm* const kelm = CKelm::GetCurrent();
    return kelm ? kelm->GetInput() : nullptr;
}

IActiveWidgetsFilter* TutorialFilter()
{
    const std::shared_ptr<IInput> input = TutorialInput();
    return input ? input->GetActiveWidgetsFilter() : nullptr;
}

std::shared_ptr<IProfile> TutorialProfile()
{
    const std::shared_ptr<IProfileManager> manager = CProfileManager::GetInstance();
    return manager ? manager->GetCurrentProfile() : nullptr;
}

// "Target1" ... "Target8".
bool IsLegacyTargetName(const std::string& name)
{
    // "Target1" passes; "Target9" fails on its digit and "Target10" on its length of 8.
    return name.size() == 7 && name.compare(0, 6, "Target") == 0 && name[6] >= '1' && name[6] <= '8';
}

bool Same(const std::shared_ptr<CHierarchyObject>& object, const CRttiClass* other)
{
    // The cast brings both pointers to the same base before the addresses are compared. Null on
    // either side is no match, so an empty target entry does not match a click without a sender.
    return object && other && static_cast<const CRttiClass*>(object.get()) == other;
}
} // namespace

// ---- CTutorialObject

bool CTutorialObject::RegisterFields(const std::shared_ptr<CClassTypeInfo>& type)
{
    using C = CTutorialObject;
    // One action group for each target position; TargetClicked builds the same names from the
    // index, counted from 1.
    for (size_t n = 1; n <= kTargetEvents; ++n)
        AddActionGroupField(type, kEventsPrefix, "OnClickTarget" + std::to_string(n));
    SetStaticFieldRef(s_targetsField, type->AddField(CreateClassVectorField("", "Targets", &C::m_targets)));
    type->AddField(CreateClassField("", "Compulsory", &C::m_compulsory));
    type->AddField(CreateClassField("", "Skip button", &C::m_skipButton));
    type->AddField(CreateClassField("", "All conditions must be true", &C::m_allConditions));
    type->AddField(CreateClassField("", "Fade Time", &C::m_fadeTime));
    type->AddField(CreateClassField("", "HO labels are targets", &C::m_hoLabelsAreTargets));
    type->AddField(CreateClassField("", "ZoomingRectangle for tutorial", &C::m_zoomingRectangle));
    ApplyFieldFlags(type->AddField(CreateClassField("", "Tutorial finished", &C::m_finished)), kFieldReadOnly);
    for (const char* event : {"OnShow", "OnHide", "OnCommit", "OnRollBack"})
        AddActionGroupField(type, kEventsPrefix, event);
    // The conditions stored here are what Update checks; the list provider offers the condition
    // classes in the editor.
    SetFieldListProvider(
        SetFieldGroup(ApplyFieldFlags(type->AddField(CreateTriggerField("", kActivateConditions)), kFieldDropDown),
                      kEventsPrefix),
        &ListConditionClasses);
    type->AddFunction(CreateFunctionDef(kTargetClicked, &C::TargetClicked, 0));
    type->AddFunction(CreateFunctionDef(kSkipTutorial, &C::SkipTutorial, 0));
    type->AddFunction(CreateFunctionDef("SetTutorialAsNotCompulsory", &C::SetTutorialAsNotCompulsory, 0));
    return true;
}

CTutorialObject::CTutorialObject() = default;

CTutorialObject::~CTutorialObject()
{
    // Gone without leaving its location while current: input is let free.
    if (s_currentObject == this)
    {
        // EndTutorial is no substitute here: a virtual call from a destructor does not reach a
        // derived override, and disconnecting needs a shared pointer to this object. Only the
        // filter level and the two current references are reset.
        if (IActiveWidgetsFilter* const filter = TutorialFilter())
            filter->ClearLevel(kFilterLevel);
        s_current.reset();
        s_currentObject = nullptr;
    }
}

bool CTutorialObject::HasCurrentTutorial()
{
    return !s_current.expired();
}

std::shared_ptr<CTutorialObject> CTutorialObject::GetCurrentTutorial()
{
    return s_current.lock();
}

bool CTutorialObject::InEditor() const
{
    const std::shared_ptr<IHierarchy> hierarchy = GetHierarchy();
    // An object outside any hierarchy counts as not being in the editor.
    return hierarchy && hierarchy->IsEditorHierarchy();
}

// Finds the object whose "OnClick" stands for a target: its click delegate if it has one,
// otherwise the widget itself. Connecting, disconnecting and recognising a click all go through
// here, so that they agree on the object. A delegate that is no CHierarchyObject gives null, and
// the callers skip that target.
std::shared_ptr<CHierarchyObject> CTutorialObject::ClickSource(const std::shared_ptr<CWidget>& target)
{
    if (!target)
        return nullptr;
    if (target->HasClickDelegate())
        return std::dynamic_pointer_cast<CHierarchyObject>(target->GetClickDelegate());
    return target;
}

bool CTutorialObject::IsEnabledInProfile() const
{
    const std::shared_ptr<IProfile> profile = TutorialProfile();
    // Without a profile, tutorials count as switched off.
    return profile && profile->IsTutorialEnabled();
}

// Fast-forwarding is asked first and refuses even a compulsory tutorial. Otherwise "Compulsory"
// overrules the profile: with tutorials off there, a compulsory one still shows.
bool CTutorialObject::CanShowTutorial() const
{
    const std::shared_ptr<IHierarchyProject> project = GetProject();
    if (project && project->IsFastForwarding())
        return false;
    return IsEnabledInProfile() || m_compulsory;
}

// Keeps Update from starting the tutorial again and takes its zooming rectangle off the scene.
void CTutorialObject::MarkFinished()
{
    m_finished = true;
    ApplyZoomingRectangle(false);
}

void CTutorialObject::ApplyZoomingRectangle(bool on)
{
    const std::shared_ptr<CZoomingRectangle> rectangle = m_zoomingRectangle.lock();
    if (!rectangle)
        return;
    // The search climbs from the rectangle's parent, not from the tutorial, and stops at the
    // nearest 2D scene. With no such scene above, nothing happens.
    for (std::shared_ptr<IHierarchyObject> at = rectangle->GetParent(); at; at = at->GetParent())
        if (const auto scene = std::dynamic_pointer_cast<CBaseScene2D>(at))
        {
            scene->SetZoomingRectangle(on ? rectangle : nullptr, kZoomingRectangleTime);
            return;
        }
}

void CTutorialObject::Update(float timeStep)
{
    CWidget::Update(timeStep);
    // The simple checks come before the conditions. A tutorial that is fading out is still
    // current, so no other one starts by condition until its fade is over. One closed without
    // being finished may start again once its conditions hold.
    if (InEditor() || m_finished || IsVisible() || HasCurrentTutorial())
        return;
    if (CheckConditionGroup(*this, kActivateConditions, m_allConditions))
        ShowTutorial();
}

// An action may call this directly. It does not look at m_finished, so a finished tutorial can be
// shown again this way, which Update would not do.
void CTutorialObject::ShowTutorial()
{
    TARVO_LOG_INFO(1, "%s: Show tutorial", GetFullName().c_str());
    // A second request while visible ends here, so the tutorial is not begun twice and "OnShow"
    // does not fire again.
    if (IsVisible())
        return;
    if (!CanShowTutorial())
    {
        // The line above is the request; this one says that nothing shows.
        const std::shared_ptr<IHierarchyProject> project = GetProject();
        TARVO_LOG_INFO(1, "%s: not shown: %s; the tutorial counts as finished", GetFullName().c_str(),
                       project && project->IsFastForwarding() ? "the game fast-forwards" : "tutorials are off");
        // Counting as finished stops Update from asking each frame and lets conditions that wait
        // for the finish go on. None of the show or hide events fire on this path.
        MarkFinished();
        return;
    }
    FadeIn(m_fadeTime);
    BeginTutorial();
    // Fired last, so the actions of "OnShow" run with the filter, the connections and the current
    // tutorial in place.
    FireActionsOfProperty("OnShow");
}

// Clicks are unhooked at once, so that one made during the fade no longer counts. The filter level
// and the current tutorial stay until OnFadeOutFinished. If the tutorial is not visible, no fade
// is started here.
void CTutorialObject::CloseTutorial(bool finished)
{
    TARVO_LOG_INFO(1, "%s: Closing tutorial", GetFullName().c_str());
    DisconnectEventsFromTargets();
    if (IsVisible())
        FadeOut(m_fadeTime);
    if (finished)
        MarkFinished();
}

void CTutorialObject::BeginTutorial()
{
    IActiveWidgetsFilter* const filter = TutorialFilter();
    if (filter)
    {
        // A visible tutorial begins again on entering a location, so the level is emptied before
        // it is filled; entries of an earlier run would otherwise mix with the new ones.
        filter->ClearLevel(kFilterLevel);
        // The block covers the whole widget class; everything allowed below is an exception to it
        // on the same level.
        filter->AddBlockedClass("CWidget", kFilterLevel);
    }
    for (reference_ptr<CWidget>& entry : m_targets)
    {
        const std::shared_ptr<CHierarchyObject> target = ClickSource(entry.lock());
        if (!target)
            continue;
        // The click source is let through rather than the listed widget, because it is the object
        // that reports the click.
        if (filter)
            filter->AddAllowedObject(target, kFilterLevel);
        // Done without a filter too. The gesture tutorial overrides this step to do nothing.
        ConnectEventsToTargets(target);
    }
    if (filter)
    {
        // The tutorial's own widgets are let through as well, so that buttons inside it keep
        // answering under its own block.
        if (const std::shared_ptr<IHierarchyObjectCollection> own = FindObjectsOfType(CWidget::GetStaticTypeInfo()))
            for (int i = 0; i < own->GetCount(); ++i)
                filter->AddAllowedObject(own->GetObject(i), kFilterLevel);
        if (const std::shared_ptr<CWidget> menu = GetHUDService().GetMenuButton())
            filter->AddAllowedObject(menu, kFilterLevel);
        if (m_hoLabelsAreTargets)
        {
            // The labels are collected once, at the beginning; a label that appears later is not
            // let through until the tutorial begins again.
            std::vector<std::shared_ptr<CHierarchyObject>> labels;
            CollectHiddenObjectLabels(labels);
            for (const std::shared_ptr<CHierarchyObject>& label : labels)
                filter->AddAllowedObject(label, kFilterLevel);
        }
    }
    if (const std::shared_ptr<CWidget> skip = m_skipButton.lock())
    {
        if (filter)
        {
            filter->AddAllowedObject(skip, kFilterLevel);
            // The gesture tutorial narrows the allowed gestures on this level. The exemption keeps
            // the skip button usable even when a tap is not among them.
            filter->AddGestureExemptObject(skip, kFilterLevel);
        }
        ConnectSkipButton(skip, std::static_pointer_cast<CTutorialObject>(GetSharedSelf()));
    }
    s_current = std::static_pointer_cast<CTutorialObject>(GetSharedSelf());
    // Set together with the weak reference and reset together with it: the queries ask the weak
    // reference, while Destroy and the destructor compare this pointer.
    s_currentObject = this;
    ApplyZoomingRectangle(true);
}

// Reached after the fade, on leaving the location and from Destroy. The last two do not pass
// through CloseTutorial, so the disconnecting is repeated here.
void CTutorialObject::EndTutorial()
{
    if (IActiveWidgetsFilter* const filter = TutorialFilter())
        filter->ClearLevel(kFilterLevel);
    DisconnectEventsFromTargets();
    s_current.reset();
    s_currentObject = nullptr;
}

void CTutorialObject::ConnectEventsToTargets(const std::shared_ptr<CHierarchyObject>& target)
{
    // A target that fails to connect is logged under its own name, and the tutorial goes on with
    // the others.
    if (!target->ConnectUniqueTriggerTo("OnClick", GetSharedSelf(), kTargetClicked))
        TARVO_LOG_ERROR(1, "%s, target NOT connected!", target->GetFullName().c_str());
}

void CTutorialObject::ConnectSkipButton(const std::shared_ptr<CWidget>& skip,
                                        const std::shared_ptr<CTutorialObject>& tutorial)
{
    if (!skip || !tutorial)
        return;
    // A checkbox is followed by its toggle instead of its click. DisconnectEventsFromTargets has
    // to choose the event in the same way, or the connection would stay.
    const char* const event = skip->IsKindOf(CCheckbox::GetStaticTypeInfo()) ? "OnCheckboxToggled" : "OnClick";
    skip->ConnectUniqueTriggerTo(event, tutorial->GetSharedSelf(), kSkipTutorial);
}

void CTutorialObject::DisconnectEventsFromTargets()
{
    const std::shared_ptr<IHierarchyObject> self = GetSharedSelf();
    for (reference_ptr<CWidget>& entry : m_targets)
        if (const std::shared_ptr<CHierarchyObject> target = ClickSource(entry.lock()))
            target->DisconnectTriggerFrom("OnClick", self, kTargetClicked);
    if (const std::shared_ptr<CWidget> skip = m_skipButton.lock())
    {
        const char* const event = skip->IsKindOf(CCheckbox::GetStaticTypeInfo()) ? "OnCheckboxToggled" : "OnClick";
        skip->DisconnectTriggerFrom(event, self, kSkipTutorial);
    }
}

// Finds the position of the clicked object among the targets and fires the event of that position:
// the third entry has p = 2 and fires "OnClickTarget3". If two entries share a click source, the
// first one wins.
void CTutorialObject::TargetClicked(const SEventCallInfo& info)
{
    const CRttiClass* const sender = info.sender.get();
    for (size_t p = 0; p < m_targets.size(); ++p)
    {
        if (!Same(ClickSource(m_targets[p].lock()), sender))
            continue;
        // Beyond kTargetEvents no event is registered, so a click on such a target is matched but
        // fires nothing.
        if (p < kTargetEvents)
            FireActionsOfProperty("OnClickTarget" + std::to_string(p + 1));
        return;
    }
}

void CTutorialObject::SkipTutorial(const SEventCallInfo& info)
{
    const std::shared_ptr<IProfile> profile = TutorialProfile();
    // A checkbox only sets the profile, checked meaning tutorials off and unchecked on again, and
    // leaves this tutorial open. Any other sender switches tutorials off and closes this one as
    // finished, and the closing happens without a profile too.
    if (const auto box = std::dynamic_pointer_cast<CCheckbox>(info.sender))
    {
        if (profile)
            profile->SetTutorialEnabled(!box->IsChecked());
        return;
    }
    if (profile)
        profile->SetTutorialEnabled(false);
    CloseTutorial(true);
}

void CTutorialObject::OnFadeOutFinished()
{
    CWidget::OnFadeOutFinished();
    TARVO_LOG_INFO(1, "%s: Closed and hidden tutorial", GetFullName().c_str());
    // Ending comes before the events, so that an action of "OnHide" can show the next tutorial. In
    // the other order, EndTutorial would clear the filter level and the current tutorial that the
    // new one had just set.
    EndTutorial();
    FireActionsOfProperty("OnHide");
    FireActionsOfProperty(m_finished ? "OnCommit" : "OnRollBack");
}

std::shared_ptr<CClassField> CTutorialObject::FindDynamicField(const std::string& name, const std::string& prefix,
                                                               bool& wholeValue)
{
    if (prefix.empty() && IsLegacyTargetName(name))
        if (std::shared_ptr<CClassField> field = s_targetsField.Get())
        {
            // The name stands for a single target while the field holds the whole list, hence
            // false.
            wholeValue = false;
            return field;
        }
    return CWidget::FindDynamicField(name, prefix, wholeValue);
}

void CTutorialObject::EnterLocation()
{
    CWidget::EnterLocation();
    // LeaveLocation ended a tutorial that was still visible, so it is set up again here. "OnShow"
    // does not fire a second time.
    if (IsVisible())
        BeginTutorial();
}

void CTutorialObject::LeaveLocation()
{
    CWidget::LeaveLocation();
    // Frees the input for the next location but leaves the tutorial visible, so neither "OnHide"
    // nor "OnCommit" or "OnRollBack" fires.
    if (IsVisible())
        EndTutorial();
}

void CTutorialObject::OnCreate(bool loading)
{
    CWidget::OnCreate(loading);
    // A loaded tutorial gets the same setting in OnLoad, so it holds for new and loaded ones
    // alike.
    if (!loading)
        SetNoInput(true);
}

void CTutorialObject::OnLoad()
{
    CWidget::OnLoad();
    SetNoInput(true);
}

void CTutorialObject::Destroy()
{
    // Another tutorial may be the current one, and its filter level must not be cleared from here.
    if (s_currentObject == this)
        EndTutorial();
    // Covers a tutorial that listens without being current; if EndTutorial has already removed the
    // listener, this call does nothing.
    RemoveListener();
    CWidget::Destroy();
}

void CTutorialObject::AddListener(const std::set<int>& kinds)
{
    const std::shared_ptr<IInput> input = TutorialInput();
    const std::shared_ptr<IWidgetsInputManager> manager = input ? input->GetWidgetsInputManager() : nullptr;
    if (!manager)
        return;
    // Once: entering the location again begins the tutorial again.
    manager->RemoveGlobalInputListener(GetSharedSelf());
    manager->AddGlobalInputListener(GetSharedSelf(), kinds);
    // Lets RemoveListener be called any number of times, as ending and then destroying a tutorial
    // does.
    m_listening = true;
}

void CTutorialObject::RemoveListener()
{
    if (!m_listening)
        return;
    // Dropped before the manager is looked up, so the tutorial counts as not listening even if the
    // input is already gone.
    m_listening = false;
    const std::shared_ptr<IInput> input = TutorialInput();
    const std::shared_ptr<IWidgetsInputManager> manager = input ? input->GetWidgetsInputManager() : nullptr;
    if (const std::shared_ptr<IHierarchyObject> self = GetSharedSelf(); manager && self)
        manager->RemoveGlobalInputListener(self);
}

// ---- CGestureTutorialObject

bool CGestureTutorialObject::RegisterFields(const std::shared_ptr<CClassTypeInfo>& type)
{
    using C = CGestureTutorialObject;
    SetFieldListProvider(
        ApplyFieldFlags(type->AddField(CreateClassVectorField("", "Gesture Names", &C::m_gestureNames)),
                        kFieldEnumerated),
        &ListTutorialGestureKinds);
    SetFieldListProvider(
        ApplyFieldFlags(type->AddField(CreateClassField("", "Pinch Type", &C::m_pinchType)), kFieldEnumerated),
        &EnumListProvider<EEnumList::ZoomDirection>);
    SetFieldDescription(type->AddField(CreateClassVectorField("", "Excluded Objects", &C::m_excluded)),
                        "Objects which should process all gestures during tutorial");
    AddActionGroupField(type, kEventsPrefix, kOnGestureRecognized);
    SetFieldDescription(type->AddField(CreateClassField("", "Block If Dialog Opened", &C::m_blockIfDialog)),
                        "If set to true gesture tutorial will not react on any events when any dialog is opened");
    return true;
}

CGestureTutorialObject::CGestureTutorialObject() = default;
CGestureTutorialObject::~CGestureTutorialObject() = default;

bool CGestureTutorialObject::Names(int kind) const
{
    return std::find(m_gestureNames.begin(), m_gestureNames.end(), kind) != m_gestureNames.end();
}

bool CGestureTutorialObject::LoadMissingField(const std::string& name, const std::string& prefix,
                                              const std::string& value)
{
    if (!prefix.empty() || name != "Gesturename")
        return CTutorialObject::LoadMissingField(name, prefix, value);
    // A decimal number: leading blanks, a sign, the digits up to the first other
    // character; a text without digits reads as 0 (a tap).
    const char* const text = value.c_str();
    char* end = nullptr;
    const long read = std::strtol(text, &end, 10);
    if (end == text)
        TARVO_LOG_WARNING(1, "%s: \"Gesturename\" is no number (\"%s\"): read as 0", GetFullName().c_str(),
                          value.c_str());
    // Replaces the whole list with the one number. The clamp matters where long is wider than int:
    // "9999999999" then becomes INT_MAX instead of being cut to some other kind.
    m_gestureNames = {int(std::clamp<long>(read, INT_MIN, INT_MAX))};
    return true;
}

// Shows "Pinch Type" in the editor only while a pinch is among the gesture names, since it has no
// effect on other kinds. Called after loading and on each change of "Gesture Names".
void CGestureTutorialObject::UpdatePinchTypeVisibility()
{
    if (!InEditor())
        return;
    // This tutorial's own property: the class's field is every tutorial's.
    if (const std::shared_ptr<IProperty> pinchType = FindProperty("Pinch Type", ""))
        pinchType->SetHiddenInEditor(!Names(EGestureType::Pinch));
}

void CGestureTutorialObject::OnLoad()
{
    CTutorialObject::OnLoad();
    UpdatePinchTypeVisibility();
}

void CGestureTutorialObject::OnPropertyChange(const std::shared_ptr<CClassField>& field)
{
    CTutorialObject::OnPropertyChange(field);
    if (field && field->GetName() == "Gesture Names")
        UpdatePinchTypeVisibility();
}

// Listener and filter get different sets. With Drag (1) and Grab (2) named and no targets, the
// listener is given {1} and the filter {1, 2}. With targets, the listener is given an empty set
// and the filter still {1, 2}.
void CGestureTutorialObject::BeginTutorial()
{
    CTutorialObject::BeginTutorial();
    std::set<int> kinds;
    if (Targets().empty())
        for (int kind : m_gestureNames)
            if (kind != EGestureType::Grab)
                kinds.insert(kind);
    AddListener(kinds);
    kinds.insert(m_gestureNames.begin(), m_gestureNames.end());
    IActiveWidgetsFilter* const filter = TutorialFilter();
    if (!filter)
        return;
    // Has to follow the base class's beginning, which empties this level first.
    filter->SetAllowedGestures(kinds, kFilterLevel);
    for (reference_ptr<CWidget>& entry : m_excluded)
        if (const std::shared_ptr<CWidget> excluded = entry.lock())
        {
            // Both entries are needed: one passes the block on widgets, the other the limit on
            // gestures.
            filter->AddAllowedObject(excluded, kFilterLevel);
            filter->AddGestureExemptObject(excluded, kFilterLevel);
        }
}

void CGestureTutorialObject::EndTutorial()
{
    RemoveListener();
    CTutorialObject::EndTutorial();
}

// Targets are not connected to "OnClick", because HandleGesture calls TargetClicked itself; with a
// connection as well, one tap could fire the target's event twice.
void CGestureTutorialObject::ConnectEventsToTargets(const std::shared_ptr<CHierarchyObject>& /*target*/) {}

bool CGestureTutorialObject::IsDialogOpen() const
{
    const auto hierarchy = std::dynamic_pointer_cast<CHierarchy>(GetHierarchy());
    // A hierarchy of another type, or none, counts as having no dialog open.
    return hierarchy && hierarchy->GetTopDialog() != nullptr;
}

// Decides whether a recognised gesture counts. Without targets it has to miss every widget; with
// targets it has to fall on the click source of one of them.
void CGestureTutorialObject::HandleGesture(const std::shared_ptr<CHierarchyObject>& object)
{
    if (m_blockIfDialog && IsDialogOpen())
        return;
    if (Targets().empty())
    {
        // A null object means that the gesture was on no widget.
        if (!object)
            FireActionsOfProperty(kOnGestureRecognized);
        return;
    }
    for (reference_ptr<CWidget>& entry : Targets())
    {
        const std::shared_ptr<CHierarchyObject> target = ClickSource(entry.lock());
        if (!target || target != object)
            continue;
        // Passes the target off as the sender of a click, so that TargetClicked finds its
        // position. "OnClickTarget" with its number thus fires before "OnGestureRecognized".
        SEventCallInfo info;
        info.sender = target;
        TargetClicked(info);
        FireActionsOfProperty(kOnGestureRecognized);
        // Stops at the first match, so a target listed twice does not fire twice.
        return;
    }
}

void CGestureTutorialObject::GlobalInputOnTap(const std::shared_ptr<CHierarchyObject>& widget, const vec2&)
{
    if (Names(EGestureType::Tap))
        HandleGesture(widget);
}

void CGestureTutorialObject::GlobalInputOnGesture(const std::shared_ptr<CHierarchyObject>& widget,
                                                  const SGestureInfo& gesture)
{
    if (Names(gesture.kind))
        HandleGesture(widget);
}

void CGestureTutorialObject::GlobalInputOnGestureEnd(const std::shared_ptr<CHierarchyObject>& widget,
                                                     const SGestureInfo& gesture)
{
    if (!Names(gesture.kind))
        return;
    if (gesture.kind == EGestureType::Pinch)
    {
        // The horizontal scale decides: 1.3 counts as zooming in, 0.8 as zooming out, and exactly
        // 1 counts only when any pinch will do.
        const float scale = gesture.scale.x;
        const bool counts = m_pinchType == kPinchAny || (m_pinchType == kPinchZoomIn && scale > 1.0f) ||
                            (m_pinchType == kPinchZoomOut && scale < 1.0f);
        if (!counts)
            return;
    }
    HandleGesture(widget);
}

void CGestureTutorialObject::GlobalInputOnGestureCancel(const std::shared_ptr<CHierarchyObject>& widget,
                                                        const SGestureInfo& gesture)
{
    // A pinch still counts when its recognition is cancelled.
    if (gesture.kind == EGestureType::Pinch)
        GlobalInputOnGestureEnd(widget, gesture);
}

// ---- CLocationSwitcherTutorialObject

bool CLocationSwitcherTutorialObject::RegisterFields(const std::shared_ptr<CClassTypeInfo>& type)
{
    AddActionGroupField(type, kEventsPrefix, kOnMissTap);
    return true;
}

CLocationSwitcherTutorialObject::CLocationSwitcherTutorialObject() = default;
CLocationSwitcherTutorialObject::~CLocationSwitcherTutorialObject() = default;

void CLocationSwitcherTutorialObject::BeginTutorial()
{
    CTutorialObject::BeginTutorial();
    // Taps and gestures have to reach this object wherever they fall, since a miss is what it
    // looks for.
    AddListener({});
}

void CLocationSwitcherTutorialObject::EndTutorial()
{
    CTutorialObject::EndTutorial();
    RemoveListener();
}

// Compares with the listed widgets themselves, not with their click sources. Null, a touch on no
// widget, is no target and so counts as a miss.
bool CLocationSwitcherTutorialObject::IsTarget(const std::shared_ptr<CHierarchyObject>& object)
{
    if (!object)
        return false;
    for (reference_ptr<CWidget>& entry : Targets())
        if (const std::shared_ptr<CWidget> target = entry.lock(); target && target == object)
            return true;
    return false;
}

void CLocationSwitcherTutorialObject::GlobalInputOnTap(const std::shared_ptr<CHierarchyObject>& widget, const vec2&)
{
    // A hit needs nothing here: the base class has connected the target's "OnClick" to
    // TargetClicked.
    if (!IsTarget(widget))
        FireActionsOfProperty(kOnMissTap);
}

void CLocationSwitcherTutorialObject::GlobalInputOnGestureStart(const std::shared_ptr<CHierarchyObject>& widget,
                                                                const SGestureInfo&)
{
    // Gestures follow the same rule as taps, at their start and at later reports, so one drag
    // beside the targets can fire "On Miss Tap" more than once.
    if (!IsTarget(widget))
        FireActionsOfProperty(kOnMissTap);
}

void CLocationSwitcherTutorialObject::GlobalInputOnGesture(const std::shared_ptr<CHierarchyObject>& widget,
                                                           const SGestureInfo&)
{
    if (!IsTarget(widget))
        FireActionsOfProperty(kOnMissTap);
}
} // namespace Tarvo
