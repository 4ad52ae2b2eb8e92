// The scene document's locations and dialog stack, over a stand-in dialog
// whose fades run on the document's update, actions that note their firing,
// objects that note their location calls and a recording project.
#include "SceneTestClasses.h"

#include "reflection/ClassFieldImpl.h"
#include "reflection/ClassRegistration.h"
#include "reflection/RttiSystem.h"
#include "reflection/TriggerImpl.h"
#include "scene/ActionLogic.h"
#include "scene/SceneDialog.h"
#include "support/LogCapture.h"

#include <gmock/gmock.h>

#include <cstdio>

namespace Tarvo::Test
{
namespace
{
using Names = std::vector<std::string>;
using testing::ElementsAre;

// The dialogs, actions, location objects and project all write to this one list, so a test can
// check the order of events between them and not just within each.
std::vector<std::string>& Journal()
{
    return CTestNode::journal;
}

// Formats a time for the journal. "%g" keeps six significant digits and drops trailing zeros, so
// 0.3f reads "0.3" although its double value is slightly larger, and 0.0f reads "0". The expected
// lists in the tests depend on this form.
std::string Seconds(float seconds)
{
    char text[32];
    std::snprintf(text, sizeof text, "%g", double(seconds));
    return text;
}

// A dialog of the scene layer: its fades run on the update (a fade-out of at
// most 0.001 ends at once), and it leaves the stack when it hides, as dialogs
// do. Notes its fades, the events it fires and its handlers.
class CTestSceneDialog : public CVisibleObject, public ISceneDialog
{
    TARVO_DECLARE_CLASS(CTestSceneDialog, CVisibleObject)

public:
    // The dialog becomes visible as soon as the fade starts. Its alpha stays as it was until
    // EndFade sets it to 1, since no value in between is computed.
    void FadeDialogIn(float seconds) override
    {
        Journal().push_back(GetName() + " fade in " + Seconds(seconds));
        StartFade(seconds, true);
        Show();
    }
    void FadeDialogOut(float seconds) override
    {
        Journal().push_back(GetName() + " fade out " + Seconds(seconds));
        StartFade(seconds, false);
        // StartFade must come first, because EndFade reads the direction it stored. For a time of
        // 0 the dialog is hidden and off the stack before this call returns. For 0.5 that waits
        // for Update.
        if (seconds <= 0.001f)
            EndFade();
    }
    bool IsDialogFading() const override { return m_fading; }
    void SetDialogAlpha(float value) override { alpha = value; }
    void ShowDialogNow() override { Show(); }
    void HandleAccept() override { Journal().push_back(GetName() + " accept handler"); }
    void HandleCancel() override { Journal().push_back(GetName() + " cancel handler"); }

    using CVisibleObject::FireTrigger;
    // Notes the event before passing it on, so "B OnAccept" stands ahead of the handler and action
    // lines it leads to. The expected lists hold "A OnOpen_note" but no "A OnOpen", as opening
    // does not come through this overload.
    int FireTrigger(const std::string& name) override
    {
        Journal().push_back(GetName() + " " + name);
        return CVisibleObject::FireTrigger(name);
    }
    // Every way of hiding ends here, whether a finished fade-out or a direct call from a test, so
    // a hidden dialog also leaves the stack. A dialog with no hierarchy, or one that is not a
    // CHierarchy, is only hidden.
    void Hide() override
    {
        CVisibleObject::Hide();
        if (const auto scene = std::dynamic_pointer_cast<CHierarchy>(GetHierarchy()))
            scene->RemoveDialog(std::static_pointer_cast<CHierarchyObject>(GetSelf()));
    }
    void Update(float timeStep) override
    {
        if (m_fading)
        {
            // A fade of 0.5 has 0.25 left after an update of 0.25, and an update of 0.3 then takes
            // it to about -0.05, which ends it. Reaching exactly 0 ends it too. A fade-out
            // therefore takes the dialog off the stack in the middle of the scene's update.
            m_left -= timeStep;
            if (m_left <= 0.0f)
                EndFade();
        }
        CVisibleObject::Update(timeStep);
    }

    // Public so that a test can set a starting value and read the result. It changes through
    // SetDialogAlpha and at the end of a fade.
    float alpha = 1.0f;

private:
    // Overwrites a fade already running, with both its direction and its remaining time. It leaves
    // alpha and visibility alone.
    void StartFade(float seconds, bool in)
    {
        m_fading = true;
        m_in = in;
        m_left = seconds;
    }
    void EndFade()
    {
        // Cleared before Hide, so the dialog no longer counts as fading while it is being hidden
        // and taken off the stack.
        m_fading = false;
        alpha = m_in ? 1.0f : 0.0f;
        if (!m_in)
            Hide();
    }

    bool m_fading = false;
    bool m_in = true;
    // Seconds left in the current fade. The value means something only while m_fading is set.
    float m_left = 0.0f;
};

// Another kind of dialog (the options one, over an information dialog).
class CTestOptionsDialog : public CTestSceneDialog
{
    // Behaves just like its base. Only the class differs, which lets the class search tell the two
    // kinds apart while still finding this one under its base's name.
    TARVO_DECLARE_CLASS(CTestOptionsDialog, CTestSceneDialog)
};

// An action that notes "<owner> <own name>" when it fires.
class CTestNoteAction : public CActionLogic
{
    TARVO_DECLARE_CLASS(CTestNoteAction, CActionLogic)

public:
    // The note is written before the hook runs, so whatever the hook causes is journalled after
    // it. An action without a parent is noted with "?" as its owner.
    bool DoFireAction() override
    {
        const std::shared_ptr<IHierarchyObject> owner = GetParent();
        Journal().push_back((owner ? owner->GetName() : std::string("?")) + " " + GetName());
        if (onFire)
            onFire(*this);
        return true;
    }

    // One hook shared by all the noting actions, so a test that cares about a single dialog has to
    // check the action's parent. The tests store lambdas that capture their locals by reference,
    // so the hook must be cleared before the next test.
    static std::function<void(CTestNoteAction&)> onFire;
};

std::function<void(CTestNoteAction&)> CTestNoteAction::onFire;

// Notes the location calls it receives.
class CTestLocationNode : public CHierarchyObject
{
    TARVO_DECLARE_CLASS(CTestLocationNode, CHierarchyObject)

public:
    void EnterLocation() override { Journal().push_back("enter " + GetName()); }
    void LeaveLocation() override { Journal().push_back("leave " + GetName()); }
};

TARVO_IMPLEMENT_CLASS(CTestSceneDialog, 0)
TARVO_IMPLEMENT_CLASS(CTestOptionsDialog, 0)
TARVO_IMPLEMENT_CLASS(CTestNoteAction, 0)
TARVO_IMPLEMENT_CLASS(CTestLocationNode, 0)

bool CTestSceneDialog::RegisterFields(const std::shared_ptr<CClassTypeInfo>& type)
{
    // All three names become anchor fields, but only accept and cancel are also defined as
    // triggers. Dialog() repeats the same three names to make its actions, so the two lists have
    // to change together.
    for (const char* anchor : {"OnOpen", "OnAccept", "OnCancel"})
        type->AddField(CreateTriggerField("Events", anchor));
    for (const char* trigger : {"OnAccept", "OnCancel"})
        type->AddTrigger(CreateTriggerDef<void()>(trigger));
    return true;
}
bool CTestOptionsDialog::RegisterFields(const std::shared_ptr<CClassTypeInfo>&)
{
    return true;
}
bool CTestNoteAction::RegisterFields(const std::shared_ptr<CClassTypeInfo>&)
{
    return true;
}
bool CTestLocationNode::RegisterFields(const std::shared_ptr<CClassTypeInfo>&)
{
    return true;
}

class RecordingProject final : public IHierarchyProject
{
public:
    void AddObjectToDestroy(const std::shared_ptr<IHierarchyObject>&) override {}
    void OnDialogStackOpened(bool first) override { shown.push_back(first); }
    void OnDialogStackClosed(bool last) override { hidden.push_back(last); }
    // Goes to the journal and not to a list of its own, because the leaving test checks that it
    // comes after the dialogs and objects are done.
    void StopCurrentVoiceover(bool immediately) override
    {
        Journal().push_back(immediately ? "stop voice-over at once" : "stop voice-over");
    }

    // One entry for each opening, true when the stack was empty before it. Showing A and then B
    // gives {true, false}.
    std::vector<bool> shown;
    // One entry for each dialog that leaves the stack, true when nothing is left on it. Closing B
    // and then A gives {false, true}.
    std::vector<bool> hidden;
};

class HierarchyDialogs : public SceneTest
{
protected:
    void SetUp() override
    {
        SceneTest::SetUp();
        // A function-local static runs its initialiser once, so the classes are registered by the
        // first test and later tests reuse the result. The type infos are requested before
        // _RegisterStaticTypes is called.
        static const bool registered = []
        {
            CTestSceneDialog::GetStaticTypeInfo();
            CTestOptionsDialog::GetStaticTypeInfo();
            CTestNoteAction::GetStaticTypeInfo();
            CTestLocationNode::GetStaticTypeInfo();
            return CRTTISystem::Get()._RegisterStaticTypes();
        }();
        ASSERT_TRUE(registered);
        scene = MakeHierarchy("Scene");
        project = std::make_shared<RecordingProject>();
        scene->SetProject(project);
        CTestNoteAction::onFire = nullptr;
    }
    void TearDown() override
    {
        // The hook may still refer to locals of the test that has just ended, so it is dropped
        // before the base class tears down the scene's objects.
        CTestNoteAction::onFire = nullptr;
        SceneTest::TearDown();
    }

    // A dialog with one noting action under each of its anchors.
    std::shared_ptr<CTestSceneDialog> Dialog(const std::string& name,
                                             const std::string& className = "CTestSceneDialog")
    {
        // The cast also accepts classes derived from CTestSceneDialog, such as the options dialog.
        // If creation fails or gives another type, the test is marked as failed and the caller
        // gets null.
        auto dialog = std::dynamic_pointer_cast<CTestSceneDialog>(Make(scene, name, nullptr, className));
        EXPECT_NE(dialog, nullptr);
        if (!dialog)
            return nullptr;
        for (const char* anchor : {"OnOpen", "OnAccept", "OnCancel"})
            EXPECT_NE(Make(scene, std::string(anchor) + "_note", dialog, "CTestNoteAction"), nullptr);
        return dialog;
    }
    // Returns the notes so far and leaves the journal empty. Tests also call it without using the
    // result, to drop the notes of their setup before the step they check.
    static Names Take()
    {
        Names taken;
        taken.swap(Journal());
        return taken;
    }

    std::shared_ptr<CHierarchy> scene;
    std::shared_ptr<RecordingProject> project;
};

TEST_F(HierarchyDialogs, ShowingPutsEachDialogOnTopAndTellsTheProjectWhichWasFirst)
{
    const auto a = Dialog("A");
    const auto b = Dialog("B");
    scene->ShowDialog(a, 0.0f);
    scene->ShowDialog(b, 0.3f);
    EXPECT_EQ(scene->GetTopDialog(), b);
    EXPECT_EQ(scene->GetDialogCount(), 2u);
    EXPECT_THAT(Take(), ElementsAre("A OnOpen_note", "B fade in 0.3", "B OnOpen_note"))
        << "a fade time of 0 shows at once, any other fades in";
    EXPECT_EQ(project->shown, (std::vector<bool>{true, false}));
    EXPECT_TRUE(project->hidden.empty());
}

TEST_F(HierarchyDialogs, AZeroFadeTimeMakesTheDialogOpaqueAndVisibleBeforeItsOpenActions)
{
    const auto dialog = Dialog("A");
    // The dialog starts hidden and transparent, so the values checked below can only come from
    // ShowDialog. It is not on the stack yet, so hiding it removes nothing there.
    dialog->Hide();
    dialog->alpha = 0.0f;
    // Both start at values the checks reject, so the test also fails if no open action fires at
    // all.
    float alphaAtOpen = -1.0f;
    bool visibleAtOpen = false;
    CTestNoteAction::onFire = [&](CTestNoteAction&)
    {
        alphaAtOpen = dialog->alpha;
        visibleAtOpen = dialog->IsVisible() && dialog->GetVisibleFlag();
    };
    scene->ShowDialog(dialog, 0.0f);
    EXPECT_EQ(alphaAtOpen, 1.0f);
    EXPECT_TRUE(visibleAtOpen);
    EXPECT_FALSE(dialog->IsDialogFading());
}

TEST_F(HierarchyDialogs, ClosingALowerDialogClosesTheOnesAboveItFirstAllAtOnce)
{
    const auto a = Dialog("A");
    const auto b = Dialog("B");
    scene->ShowDialog(a, 0.0f);
    scene->ShowDialog(b, 0.0f);
    Take();
    // The walk starts at the top and stops after the target. B lies above A and goes first. The
    // 0.5 is not used, since it applies only to a target that is itself on top.
    scene->HideDialog(a, false, 0.5f);
    EXPECT_THAT(Take(), ElementsAre("B fade out 0", "B OnAccept", "B accept handler", "B OnAccept_note",
                                    "A fade out 0", "A OnAccept", "A accept handler", "A OnAccept_note"))
        << "the target below the top goes at once, not over the fade time";
    EXPECT_EQ(scene->GetDialogCount(), 0u) << "both hid at once, without an update";
    EXPECT_FALSE(a->GetVisibleFlag());
    EXPECT_FALSE(b->GetVisibleFlag());
    EXPECT_EQ(project->shown, (std::vector<bool>{true, false})) << "first once";
    EXPECT_EQ(project->hidden, (std::vector<bool>{false, true})) << "last once";
}

TEST_F(HierarchyDialogs, CancellingTheTopDialogFadesOnlyItOverTheTime)
{
    const auto a = Dialog("A");
    const auto b = Dialog("B");
    scene->ShowDialog(a, 0.0f);
    scene->ShowDialog(b, 0.0f);
    Take();
    // B is the top and the target, so it gets the full 0.5 seconds. Its cancel events fire
    // straight away and do not wait for the fade to end.
    scene->HideDialog(b, true, 0.5f);
    EXPECT_THAT(Take(), ElementsAre("B fade out 0.5", "B OnCancel", "B cancel handler", "B OnCancel_note"));
    EXPECT_EQ(scene->GetTopDialog(), b) << "still on top while it fades";

    scene->HideDialog(b, true, 0.5f);
    EXPECT_TRUE(Take().empty()) << "a fading dialog gets no second fade nor events, and ends the walk";

    scene->Update(0.25f);
    EXPECT_EQ(scene->GetDialogCount(), 2u);
    scene->Update(0.3f);
    EXPECT_EQ(scene->GetTopDialog(), a) << "B left the stack when its fade-out hid it";
    EXPECT_TRUE(a->GetVisibleFlag());
    EXPECT_FALSE(b->GetVisibleFlag());
    EXPECT_EQ(project->hidden, std::vector<bool>{false});
    EXPECT_TRUE(Take().empty()) << "A was untouched";
}

// No target closes every dialog (as leaving the location does), and so does a
// target that is not open: the walk never meets it. Each goes at once, with
// its accept events; the dialog that is not open is left alone.
TEST_F(HierarchyDialogs, ATargetThatIsNotOpenAndNoTargetBothCloseEveryDialog)
{
    const auto outsider = Dialog("C");
    for (const bool withTarget : {true, false})
    {
        SCOPED_TRACE(withTarget ? "a dialog that is not open" : "no target");
        const auto a = Dialog("A");
        const auto b = Dialog("B");
        scene->ShowDialog(a, 0.0f);
        scene->ShowDialog(b, 0.0f);
        Take();
        scene->HideDialog(withTarget ? std::shared_ptr<CHierarchyObject>(outsider) : nullptr, false, 0.5f);
        EXPECT_THAT(Take(), ElementsAre("B fade out 0", "B OnAccept", "B accept handler", "B OnAccept_note",
                                        "A fade out 0", "A OnAccept", "A accept handler", "A OnAccept_note"));
        EXPECT_EQ(scene->GetDialogCount(), 0u);
        EXPECT_TRUE(outsider->GetVisibleFlag());
        // The pair is already off the stack. Destroying it lets the second pass start with a new A
        // and B, and the count shows that this adds nothing to the stack.
        scene->DestroyObject(a);
        scene->DestroyObject(b);
        EXPECT_EQ(scene->GetDialogCount(), 0u);
    }
}

TEST_F(HierarchyDialogs, AHandlerThatClosesADialogBelowShortensTheWalk)
{
    const auto a = Dialog("A");
    const auto b = Dialog("B");
    scene->ShowDialog(a, 0.0f);
    scene->ShowDialog(b, 0.0f);
    Take();
    CTestNoteAction::onFire = [&](CTestNoteAction& action)
    {
        // Limits the hook to B's action. Hiding A directly runs no fade or accept event, so A
        // leaves no lines in the journal.
        if (action.GetParent() == b)
            a->Hide();
    };
    scene->HideDialog(nullptr, false, 0.0f);
    EXPECT_THAT(Take(), ElementsAre("B fade out 0", "B OnAccept", "B accept handler", "B OnAccept_note"))
        << "A left the stack during B's events and is not reached";
    EXPECT_EQ(scene->GetDialogCount(), 0u);
}

TEST_F(HierarchyDialogs, MisusesOnlyWarn)
{
    LogCapture log;
    scene->HideDialog(nullptr, false, 0.0f);
    EXPECT_EQ(log.Count("No dialog to close"), 1u);

    const auto a = Dialog("A");
    scene->ShowDialog(a, 0.0f);
    Take();
    scene->ShowDialog(a, 0.0f);
    EXPECT_EQ(log.Count("Dialog is already opened!"), 1u);
    EXPECT_EQ(scene->GetDialogCount(), 1u);
    EXPECT_TRUE(Take().empty()) << "no second open";
    EXPECT_EQ(project->shown, std::vector<bool>{true});

    // Of these two refused calls, one with null and one with a plain object, just one logs "Not a
    // dialog". Neither changes the stack or reaches the project.
    scene->ShowDialog(nullptr, 0.0f);
    const auto plain = Make(scene, "Plain");
    scene->ShowDialog(plain, 0.0f);
    EXPECT_EQ(log.Count("Not a dialog"), 1u) << "only a dialog can be shown";
    EXPECT_EQ(scene->GetTopDialog(), a);
    EXPECT_EQ(project->shown, std::vector<bool>{true});
}

TEST_F(HierarchyDialogs, AnObjectPushedWithoutBeingADialogStillClosesWithTheOthers)
{
    const auto a = Dialog("A");
    const auto plain = Make(scene, "Plain");
    scene->ShowDialog(a, 0.0f);
    // PushDialog takes an object that ShowDialog would refuse, which puts a plain one on top of A.
    // The close then has to remove it itself and go on down to A.
    ASSERT_TRUE(scene->PushDialog(plain));
    Take();
    scene->HideDialog(nullptr, true, 0.0f);
    EXPECT_THAT(Take(), ElementsAre("A fade out 0", "A OnCancel", "A cancel handler", "A OnCancel_note"));
    EXPECT_EQ(scene->GetDialogCount(), 0u) << "the plain object cannot hide itself off the stack";
}

TEST_F(HierarchyDialogs, RemovingTellsTheProjectWhetherTheStackIsNowEmpty)
{
    const auto a = Dialog("A");
    const auto b = Dialog("B");
    scene->ShowDialog(a, 0.0f);
    scene->ShowDialog(b, 0.0f);
    scene->RemoveDialog(a);
    EXPECT_EQ(scene->GetTopDialog(), b);
    // A has already gone, so this second removal tells the project nothing: three calls give two
    // entries.
    scene->RemoveDialog(a);
    scene->RemoveDialog(b);
    EXPECT_EQ(project->hidden, (std::vector<bool>{false, true}));
}

TEST_F(HierarchyDialogs, AnExpiredEntryIsPurgedAndTheProjectToldAsForARemoval)
{
    const auto a = Dialog("A");
    scene->ShowDialog(a, 0.0f);
    {
        // A dialog that goes without hiding leaves an expired entry on top.
        const auto ghost = std::make_shared<CTestSceneDialog>();
        // The stack does not keep its dialogs alive, so the entry expires when the block ends and
        // releases the only owner. The purge reports false, because A is still open below.
        ASSERT_TRUE(scene->PushDialog(ghost));
    }
    EXPECT_EQ(scene->GetTopDialog(), a);
    EXPECT_EQ(scene->GetDialogCount(), 1u);
    EXPECT_EQ(project->hidden, std::vector<bool>{false});

    {
        const auto ghost = std::make_shared<CTestSceneDialog>();
        ASSERT_TRUE(scene->PushDialog(ghost));
    }
    Take();
    scene->HideDialog(nullptr, false, 0.0f);
    EXPECT_THAT(Take(), ElementsAre("A fade out 0", "A OnAccept", "A accept handler", "A OnAccept_note"));
    EXPECT_EQ(scene->GetDialogCount(), 0u) << "no expired entry outlives a close of all";
    // The second false is the expired entry, dropped while A was still open. The true is A itself
    // leaving the stack empty.
    EXPECT_EQ(project->hidden, (std::vector<bool>{false, false, true}));

    {
        const auto ghost = std::make_shared<CTestSceneDialog>();
        ASSERT_TRUE(scene->PushDialog(ghost));
    }
    scene->ShowDialog(a, 0.0f);
    EXPECT_EQ(project->hidden, (std::vector<bool>{false, false, true, true}));
    // The expired entry was alone on the stack, so its purge adds the last true to hidden before A
    // opens as the first. The three pushed dialogs added nothing to shown, since PushDialog does
    // not report an opening.
    EXPECT_EQ(project->shown, (std::vector<bool>{true, true})) << "after the purge A is the first again";
}

TEST_F(HierarchyDialogs, DialogsFromAClassUpward)
{
    const auto info = Dialog("Info");
    const auto options = Dialog("Options", "CTestOptionsDialog");
    scene->ShowDialog(info, 0.0f);
    scene->ShowDialog(options, 0.0f);
    {
        // An expired entry on top is passed over.
        const auto ghost = std::make_shared<CTestSceneDialog>();
        ASSERT_TRUE(scene->PushDialog(ghost));
    }

    struct Case
    {
        const char* className;
        bool exact;
        Names expected;
    };
    // The class picks only the lowest matching dialog, and everything above it follows whatever
    // its class. That is why an exact search for CTestSceneDialog still returns Options. An exact
    // search for CVisibleObject finds no start, as both dialogs are of derived classes.
    const Case cases[] = {
        {"CTestSceneDialog", false, {"Keep", "Info", "Options"}},
        {"CTestSceneDialog", true, {"Keep", "Info", "Options"}},
        {"CTestOptionsDialog", true, {"Keep", "Options"}},
        {"CTestOptionsDialog", false, {"Keep", "Options"}},
        {"CVisibleObject", true, {"Keep"}},
        {"CVisibleObject", false, {"Keep", "Info", "Options"}},
        {"CNoSuchClass", false, {"Keep"}},
    };
    // Already in the output list before each search, so its place at the front shows that results
    // are appended and existing entries kept.
    const auto keep = Make(scene, "Keep");
    for (const Case& c : cases)
    {
        SCOPED_TRACE(std::string(c.className) + (c.exact ? " exact" : ""));
        std::vector<std::shared_ptr<CHierarchyObject>> out{keep};
        scene->GetDialogsFrom(c.className, c.exact, out);
        Names names;
        // A null pointer in the result shows up as "(empty)" and fails the comparison with a
        // readable name, where calling GetName on it would crash.
        for (const auto& dialog : out)
            names.push_back(dialog ? dialog->GetName() : std::string("(empty)"));
        EXPECT_EQ(names, c.expected);
    }
}

TEST_F(HierarchyDialogs, EnteringTwiceWarnsAndEntersEachObjectOnce)
{
    const auto first = Make(scene, "First", nullptr, "CTestLocationNode");
    Make(scene, "Inner", first, "CTestLocationNode");
    Make(scene, "Second", nullptr, "CTestLocationNode");
    LogCapture log;
    Take();
    scene->EnterLocation();
    EXPECT_TRUE(scene->IsInLocation());
    scene->EnterLocation();
    EXPECT_EQ(log.Count("EnterLocation, second call without LeaveLocation"), 1u);
    EXPECT_THAT(Take(), ElementsAre("enter First", "enter Inner", "enter Second")) << "pre-order, once each";
}

TEST_F(HierarchyDialogs, LeavingWithoutEnteringDoesNothing)
{
    Make(scene, "First", nullptr, "CTestLocationNode");
    const auto a = Dialog("A");
    scene->ShowDialog(a, 0.0f);
    LogCapture log;
    Take();
    scene->LeaveLocation();
    EXPECT_TRUE(Take().empty());
    EXPECT_TRUE(log.Lines().empty()) << "not even the dialog warning";
    EXPECT_EQ(scene->GetTopDialog(), a);
}

TEST_F(HierarchyDialogs, LeavingClosesTheDialogsThenTellsTheObjectsThenStopsTheVoiceOver)
{
    Make(scene, "First", nullptr, "CTestLocationNode");
    const auto a = Dialog("A");
    const auto b = Dialog("B");
    scene->EnterLocation();
    scene->ShowDialog(a, 0.0f);
    scene->ShowDialog(b, 0.0f);
    bool inLocationDuringLeave = false;
    // Set after both dialogs were shown, so it runs only for their accept actions during the
    // leave. It shows that the scene still counts as in the location while its dialogs close.
    CTestNoteAction::onFire = [&](CTestNoteAction&) { inLocationDuringLeave = scene->IsInLocation(); };
    Take();
    scene->LeaveLocation();
    EXPECT_THAT(Take(), ElementsAre("B fade out 0", "B OnAccept", "B accept handler", "B OnAccept_note",
                                    "A fade out 0", "A OnAccept", "A accept handler", "A OnAccept_note",
                                    "leave First", "stop voice-over at once"));
    EXPECT_TRUE(inLocationDuringLeave);
    EXPECT_FALSE(scene->IsInLocation());
    EXPECT_EQ(scene->GetDialogCount(), 0u);

    LogCapture log;
    scene->EnterLocation();
    EXPECT_FALSE(log.Contains("second call")) << "entering again after leaving is fine";
    EXPECT_THAT(Take(), ElementsAre("enter First"));
    // Leaving closes all dialogs even when none is open, which gives the same warning as
    // HideDialog without a target on an empty stack.
    scene->LeaveLocation();
    EXPECT_EQ(log.Count("No dialog to close"), 1u) << "leaving with no dialog open says so";
}
} // namespace
} // namespace Tarvo::Test
