// Dialogs: opening over the scene (at once or fading in), closing accepted or
// cancelled with their events, handlers and actions, the zero-time fade-out
// that hides at once, and leaving the scene's dialog stack when hidden.
#include "widgets/Dialog.h"

#include "reflection/ClassRegistration.h"
#include "reflection/FunctionImpl.h"
#include "reflection/RttiSystem.h"
#include "scene/ActionLogic.h"
#include "scene2d/BaseScene2D.h"
#include "gfx/GfxImage2D.h"
#include "support/LogCapture.h"
#include "support/WindowInput.h"
#include "RecordingSoundManager.h"

#include "WidgetTestClasses.h"
#include "WidgetsTestSupport.h"

#include <gmock/gmock.h>

using namespace Tarvo;
using namespace Tarvo::Test;
using testing::ElementsAre;

namespace
{
// A dialog whose handlers note themselves.
class CNotedDialog : public CDialog
{
    TARVO_DECLARE_CLASS(CNotedDialog, CDialog)

public:
    // Logs from inside the dialog's own override, so a test can place the handler between the
    // event entry and the action entry, as in "Quit OnAccept", "Quit accept handler", "Quit
    // OnAccept_note".
    void OnAccepted() override { WidgetEventLog().push_back(GetName() + " accept handler"); }
    void OnCancelled() override { WidgetEventLog().push_back(GetName() + " cancel handler"); }
};

// An action that notes "<owner> <own name>" when it fires.
class CDialogNoteAction : public CActionLogic
{
    TARVO_DECLARE_CLASS(CDialogNoteAction, CActionLogic)

public:
    bool DoFireAction() override
    {
        // The owner is read when the action fires, so the entry names whatever parent the action
        // has at that moment, or "?" if it has none. An action "OnOpen_note" under the dialog
        // "Quit" logs "Quit OnOpen_note".
        const std::shared_ptr<IHierarchyObject> owner = GetParent();
        WidgetEventLog().push_back((owner ? owner->GetName() : std::string("?")) + " " + GetName());
        // Called after the entry is logged and still inside the firing, so a test can sample the
        // dialog's state at exactly this point.
        if (onFire)
            onFire();
        return true;
    }

    // One hook shared by every instance of the class: whichever action fires calls it. The fixture
    // clears it around each test, because tests install lambdas that capture their locals by
    // reference.
    static std::function<void()> onFire;
};

std::function<void()> CDialogNoteAction::onFire;

// Receives the "OnCancel" events (the shared recorder knows "OnAccept").
class CCancelNote : public CHierarchyObject
{
    TARVO_DECLARE_CLASS(CCancelNote, CHierarchyObject)

public:
    // Logs the sender's name rather than its own, so one receiver can serve several dialogs and
    // the log still tells them apart.
    void Cancelled(const SEventCallInfo& info)
    {
        WidgetEventLog().push_back((info.sender ? info.sender->GetName() : std::string("?")) + " OnCancel");
    }
    void DialogHidden(const SEventCallInfo& info)
    {
        WidgetEventLog().push_back((info.sender ? info.sender->GetName() : std::string("?")) + " OnDialogHide");
    }
};

// A button whose click the test fires.
class CExitButton : public CPanel
{
    // The using-declaration below makes the inherited FireTrigger callable from the test body, so
    // a click or a pointer entry can be raised without going through any input.
    TARVO_DECLARE_CLASS(CExitButton, CPanel)

public:
    using CPanel::FireTrigger;
};

TARVO_IMPLEMENT_CLASS(CExitButton, 0)
bool CExitButton::RegisterFields(const std::shared_ptr<CClassTypeInfo>&)
{
    return true;
}
TARVO_IMPLEMENT_CLASS(CNotedDialog, 0)
TARVO_IMPLEMENT_CLASS(CDialogNoteAction, 0)
TARVO_IMPLEMENT_CLASS(CCancelNote, 0)

bool CNotedDialog::RegisterFields(const std::shared_ptr<CClassTypeInfo>&)
{
    return true;
}
bool CDialogNoteAction::RegisterFields(const std::shared_ptr<CClassTypeInfo>&)
{
    return true;
}
bool CCancelNote::RegisterFields(const std::shared_ptr<CClassTypeInfo>& type)
{
    // These strings are the names that ConnectTriggerToSilent is given when a test wires a dialog
    // to this receiver. Rename one here and the calls that pass it must change too.
    type->AddFunction(CreateFunctionDef("Cancelled", &CCancelNote::Cancelled, 0));
    type->AddFunction(CreateFunctionDef("DialogHidden", &CCancelNote::DialogHidden, 0));
    return true;
}

// Adds the test classes, a receiver for the cancel and hide events and a dialog factory to the
// recording fixture. What is noted goes to the shared widget event log, which tests empty with
// TakeLog just before the step they check.
class DialogTest : public RecordingFixture
{
protected:
    void SetUp() override
    {
        RecordingFixture::SetUp();
        // A skip or a fatal failure in the base SetUp returns from that function alone, so it has
        // to be checked here before anything relies on what the base prepares.
        if (IsSkipped() || HasFatalFailure())
            return;
        // A function-local static runs its initialiser once per process, so the types are
        // registered by the first test and not again. The result is kept, and if registration
        // failed, every later test stops at the assertion below as well.
        static const bool registered = []
        {
            // Each class's type info is requested before the registration call that ends this
            // lambda. A new test class created by name in this fixture needs its line here too.
            CNotedDialog::GetStaticTypeInfo();
            CDialogNoteAction::GetStaticTypeInfo();
            CCancelNote::GetStaticTypeInfo();
            CExitButton::GetStaticTypeInfo();
            return CRTTISystem::Get()._RegisterStaticTypes();
        }();
        ASSERT_TRUE(registered);
        CDialogNoteAction::onFire = nullptr;
        m_cancelNote = Make<CCancelNote>("CCancelNote", "cancels");
        ASSERT_NE(m_cancelNote, nullptr);
    }
    void TearDown() override
    {
        // The hook may still refer to locals of the finished test body. Clearing it before the
        // base teardown means that an action fired during that teardown cannot reach them.
        CDialogNoteAction::onFire = nullptr;
        RecordingFixture::TearDown();
    }

    // A dialog with a noting action under each of its anchors, its events noted.
    std::shared_ptr<CNotedDialog> MakeDialog(const std::string& name)
    {
        auto dialog = Make<CNotedDialog>("CNotedDialog", name);
        EXPECT_NE(dialog, nullptr);
        // ASSERT macros return void and cannot be used in a function with a result, so the failure
        // is recorded by EXPECT and the null is returned by hand. Callers get null on failure.
        if (!dialog)
            return nullptr;
        // Each action is created with the dialog as its parent and the anchor in its name, giving
        // "OnOpen_note", "OnAccept_note" and "OnCancel_note". The expected logs rely on these
        // names.
        for (const char* anchor : {"OnOpen", "OnAccept", "OnCancel"})
            EXPECT_NE(Make<CDialogNoteAction>("CDialogNoteAction", std::string(anchor) + "_note", dialog),
                      nullptr);
        m_recorder->Listen(dialog);
        // The shared recorder handles neither of these two events, so they go to the cancel
        // receiver. Without the connections "OnCancel" and "OnDialogHide" would be missing from
        // the expected logs.
        EXPECT_TRUE(dialog->ConnectTriggerToSilent("OnCancel", m_cancelNote->GetSharedSelf(), "Cancelled"));
        EXPECT_TRUE(dialog->ConnectTriggerToSilent("OnDialogHide", m_cancelNote->GetSharedSelf(), "DialogHidden"));
        return dialog;
    }
    // Reads the widget's own colour, not the global one, so a parent's tint does not enter the
    // fade checks.
    static float Alpha(const CWidget& widget) { return widget.GetColor().a; }

    std::shared_ptr<CCancelNote> m_cancelNote;
};

TEST_F(DialogTest, IsAPanelWithItsAnchorsAndEvents)
{
    const std::shared_ptr<CClassTypeInfo> type = CRTTISystem::Get().FindType("CDialog");
    ASSERT_NE(type, nullptr);
    EXPECT_EQ(type, CDialog::GetStaticTypeInfo());
    EXPECT_TRUE(type->IsKindOf(*CPanel::GetStaticTypeInfo()));
    for (const char* anchor : {"OnOpen", "OnAccept", "OnCancel"})
    {
        EXPECT_NE(type->FindField(anchor, "Events"), nullptr) << anchor;
        EXPECT_EQ(type->FindField(anchor, ""), nullptr) << anchor << " is an event anchor";
    }
    // Checks the two closing anchors as triggers as well: tests connect receivers to these names.
    // OnOpen is not part of this check.
    for (const char* trigger : {"OnAccept", "OnCancel"})
        EXPECT_NE(type->FindTriggerDef(trigger), nullptr) << trigger;
}

TEST_F(DialogTest, OpeningWithoutFadeShowsItOpaqueBeforeItsOpenActions)
{
    const auto dialog = MakeDialog("Quit");
    // Starts hidden and fully transparent, so the visible and opaque state found later can come
    // from ShowDialog alone. TakeLog then drops whatever this preparation logged.
    dialog->Hide();
    dialog->SetAlpha(0.0f);
    TakeLog();
    // No real alpha is negative, so if the open action never fired, the comparison with 1 below
    // would fail instead of passing on a leftover value.
    float alphaAtOpen = -1.0f;
    bool visibleAtOpen = false;
    // Runs while the OnOpen action fires, inside ShowDialog. Sampling here proves the order:
    // checks made after the call could not tell whether the dialog became opaque before or after
    // its actions.
    CDialogNoteAction::onFire = [&]
    {
        alphaAtOpen = Alpha(*dialog);
        visibleAtOpen = dialog->IsVisible();
    };
    dialog->ShowDialog(0.0f);
    EXPECT_EQ(alphaAtOpen, 1.0f);
    EXPECT_TRUE(visibleAtOpen);
    EXPECT_FALSE(dialog->IsFading());
    EXPECT_EQ(m_scene->GetTopDialog(), dialog);
    EXPECT_THAT(TakeLog(), ElementsAre("Quit OnShow", "Quit OnOpen_note"));
}

TEST_F(DialogTest, OpeningWithAFadeTimeFadesIn)
{
    const auto dialog = MakeDialog("Quit");
    dialog->Hide();
    dialog->SetAlpha(0.0f);
    TakeLog();
    dialog->ShowDialog(0.4f);
    EXPECT_TRUE(dialog->IsFading());
    EXPECT_TRUE(dialog->IsVisible()) << "shown as the fade starts";
    EXPECT_EQ(Alpha(*dialog), 0.0f);
    // Half of the fade: 0.2 of 0.4 seconds gives alpha 0.5. The second equal step ends it, and
    // alpha must then be exactly 1, with no rounding left over.
    m_scene->Update(0.2f);
    EXPECT_NEAR(Alpha(*dialog), 0.5f, 1e-4f);
    m_scene->Update(0.2f);
    EXPECT_EQ(Alpha(*dialog), 1.0f);
    EXPECT_FALSE(dialog->IsFading());
    // The log spans the whole fade. The open action comes before the end of the fade-in, so
    // opening actions do not wait for the dialog to become opaque.
    EXPECT_THAT(TakeLog(), ElementsAre("Quit OnShow", "Quit OnOpen_note", "Quit OnFadeInFinished"));
}

TEST_F(DialogTest, CancellingTheTopDialogFadesItOutOverTheTime)
{
    const auto lower = MakeDialog("Options");
    const auto upper = MakeDialog("Quit");
    lower->ShowDialog(0.0f);
    upper->ShowDialog(0.0f);
    TakeLog();
    // The target is the top dialog, so it alone closes and the fade time is honoured. The cancel
    // event, handler, action and OnDialogHide are all logged as the fade starts; OnHide and
    // OnFadeOutFinished follow when it ends.
    upper->HideDialog(true, 0.5f);
    EXPECT_THAT(TakeLog(),
                ElementsAre("Quit OnCancel", "Quit cancel handler", "Quit OnCancel_note", "Quit OnDialogHide"));
    EXPECT_TRUE(upper->IsFading());
    m_scene->Update(0.25f);
    EXPECT_NEAR(Alpha(*upper), 0.5f, 1e-4f);
    EXPECT_EQ(m_scene->GetTopDialog(), upper) << "on the stack until its fade-out ends";
    m_scene->Update(0.25f);
    EXPECT_FALSE(upper->IsVisible());
    EXPECT_EQ(m_scene->GetTopDialog(), lower);
    EXPECT_TRUE(lower->IsVisible());
    EXPECT_EQ(Alpha(*lower), 1.0f);
    EXPECT_THAT(TakeLog(), ElementsAre("Quit OnHide", "Quit OnFadeOutFinished"));
}

TEST_F(DialogTest, ClosingALowerDialogHidesBothAtOnce)
{
    const auto lower = MakeDialog("Options");
    const auto upper = MakeDialog("Quit");
    lower->ShowDialog(0.0f);
    upper->ShowDialog(0.0f);
    TakeLog();
    // The stack is closed from the top down to the target. The 0.5 seconds are not used, and the
    // dialog above is closed as accepted too. Here each dialog hides before its accept event, the
    // reverse of the fading close, and OnDialogHide comes just from the dialog that was asked to
    // close.
    lower->HideDialog(false, 0.5f);
    EXPECT_THAT(TakeLog(),
                ElementsAre("Quit OnHide", "Quit OnFadeOutFinished", "Quit OnAccept", "Quit accept handler",
                            "Quit OnAccept_note", "Options OnHide", "Options OnFadeOutFinished",
                            "Options OnAccept", "Options accept handler", "Options OnAccept_note",
                            "Options OnDialogHide"));
    EXPECT_EQ(m_scene->GetDialogCount(), 0u) << "without an update";
    EXPECT_EQ(Alpha(*lower), 0.0f);
    EXPECT_EQ(Alpha(*upper), 0.0f);
}

TEST_F(DialogTest, AFadeOutOfAtMostAMillisecondEndsAtOnce)
{
    struct Case
    {
        float seconds;
        bool atOnce;
    };
    // The limit is inclusive: 0.001 still ends at once, while 0.002 starts a real fade. A negative
    // time counts as no time at all.
    for (const Case c : {Case{0.0f, true}, Case{0.001f, true}, Case{-1.0f, true}, Case{0.002f, false}})
    {
        SCOPED_TRACE(c.seconds);
        const auto dialog = MakeDialog("Quit");
        dialog->ShowDialog(0.0f);
        dialog->FadeOut(c.seconds);
        EXPECT_EQ(dialog->IsFading(), !c.atOnce);
        EXPECT_EQ(dialog->IsVisible(), !c.atOnce);
        // A dialog that is still fading out keeps its place on the stack, so the 0.002 case
        // expects a count of 1 where the others expect 0.
        EXPECT_EQ(m_scene->GetDialogCount(), c.atOnce ? 0u : 1u);
        // Destroying the dialog must take it off the stack even in the middle of a fade. It also
        // lets the next case start from an empty stack.
        m_scene->DestroyObject(dialog);
        EXPECT_EQ(m_scene->GetDialogCount(), 0u);
    }
}

TEST_F(DialogTest, HidingItDirectlyTakesItOffTheStack)
{
    const auto lower = MakeDialog("Options");
    const auto upper = MakeDialog("Quit");
    lower->ShowDialog(0.0f);
    upper->ShowDialog(0.0f);
    // Hides the dialog at the bottom of the stack. Its entry alone is removed and the one above
    // stays open, unlike HideDialog on a lower dialog, which closes those above it as well.
    lower->Hide();
    EXPECT_EQ(m_scene->GetDialogCount(), 1u);
    EXPECT_EQ(m_scene->GetTopDialog(), upper);
    upper->SetVisible(false);
    EXPECT_EQ(m_scene->GetDialogCount(), 0u);
    TakeLog();
    upper->ShowDialog(0.0f);
    EXPECT_EQ(m_scene->GetTopDialog(), upper) << "it opens again";
    EXPECT_TRUE(upper->IsVisible());
}
} // namespace

namespace
{
// A dialog kept in one scene document and shown over another (as the game's
// dialog scenes are shown over the location) closes on that other document's
// stack and leaves it when hidden, at once or at the end of its fade-out;
// its own document's stack is never touched. Shown through itself afterwards
// it opens on its own document again.
TEST_F(DialogTest, ADialogShownOverAnotherDocumentClosesThereAndLeavesThatStack)
{
    const auto dialog = MakeDialog("Quit");
    // Created directly rather than by the fixture's helper, and finalized by hand at the end of
    // the test. No object is created in it, so the dialog is put on its stack without any scene
    // there to hold it.
    const std::shared_ptr<CHierarchy> location = CHierarchy::Create(false);
    ASSERT_NE(location, nullptr);
    for (const float fade : {0.0f, 0.5f})
    {
        SCOPED_TRACE(fade);
        location->ShowDialog(dialog, 0.0f);
        ASSERT_EQ(location->GetTopDialog(), dialog);
        TakeLog();
        dialog->HideDialog(true, fade);
        // With no fade the dialog is already hidden by now, while with 0.5 seconds it has merely
        // begun to fade, so the rest of the log differs between the rounds. Just the entries
        // common to both are required.
        EXPECT_THAT(TakeLog(), testing::IsSupersetOf({"Quit OnCancel", "Quit cancel handler"}));
        if (fade > 0.0f)
        {
            EXPECT_EQ(location->GetTopDialog(), dialog) << "fading out";
            // The dialog is stepped directly, by the whole fade time in one update, which is
            // enough to end the fade and take it off the other document's stack.
            dialog->Update(fade);
        }
        EXPECT_FALSE(dialog->IsVisible());
        EXPECT_EQ(location->GetDialogCount(), 0u);
        EXPECT_EQ(m_scene->GetDialogCount(), 0u);
    }
    dialog->ShowDialog(0.0f);
    EXPECT_EQ(m_scene->GetTopDialog(), dialog);
    EXPECT_EQ(location->GetDialogCount(), 0u);
    dialog->Hide();
    EXPECT_EQ(m_scene->GetDialogCount(), 0u);
    location->Finalize();
}
} // namespace

namespace
{
// A power of two is exact in binary floating point, so frames add up without rounding: 8 frames
// are exactly 0.125 seconds. The frame counts in the tests below rely on this.
constexpr float kFrame = 1.0f / 64.0f;

// Dialogs kept in a scene of their own document (screen scale 2) and shown
// over the scenes of another document.
class DialogAwayTest : public DialogTest
{
protected:
    void SetUp() override
    {
        DialogTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        // Without a project a scene's screen is 1024 x 768.
        m_origin = Make<CBaseScene2D>("CBaseScene2D", "DialogScene");
        ASSERT_NE(m_origin, nullptr);
        // A view of 512 x 384 on a screen of 1024 x 768 gives scale 2 on both axes. The view
        // position is not zero, so a conversion that forgot to subtract it would show up in the
        // results.
        m_origin->SetViewPosition(vec2(5.0f, 10.0f));
        m_origin->SetViewSize(vec2(512.0f, 384.0f));
        m_location = MakeHierarchy();
        ASSERT_NE(m_location, nullptr);
    }

    std::shared_ptr<CNotedDialog> MakeAwayDialog(const std::string& name)
    {
        const auto dialog = MakeDialog(name);
        if (!dialog)
            return nullptr;
        // MakeDialog creates the dialog without a parent, so it is moved under the home scene
        // before its position is set. The place (15, 30) and scale 1 are what tests expect to find
        // again after the dialog comes home.
        EXPECT_TRUE(m_scene->MoveObject(dialog, m_origin));
        dialog->SetPosition(vec2(15.0f, 30.0f));
        dialog->SetScale(vec2(1.0f, 1.0f));
        dialog->Hide();
        TakeLog();
        return dialog;
    }
    // A scene of the location document with screen scale 1 under the parent.
    std::shared_ptr<CBaseScene2D> LocationScene(const std::string& name,
                                                const std::shared_ptr<IHierarchyObject>& parent = nullptr)
    {
        auto scene = std::dynamic_pointer_cast<CBaseScene2D>(m_location->CreateObject(name, "CBaseScene2D", parent));
        EXPECT_NE(scene, nullptr);
        if (scene)
        {
            // The view is as large as the screen, giving scale 1, and starts at (200, 100), so
            // positions here differ clearly from those in the home scene.
            scene->SetViewPosition(vec2(200.0f, 100.0f));
            scene->SetViewSize(vec2(1024.0f, 768.0f));
        }
        return scene;
    }
    // Makes an object that is not a scene, used to fill the tree or to hold scenes, so that the
    // search for a target has something to pass over.
    std::shared_ptr<CHierarchyObject> LocationObject(const std::string& name,
                                                     const std::shared_ptr<IHierarchyObject>& parent = nullptr)
    {
        return std::dynamic_pointer_cast<CHierarchyObject>(
            m_location->CreateObject(name, "CHierarchyObject2D", parent));
    }

    std::shared_ptr<CBaseScene2D> m_origin;
    std::shared_ptr<CHierarchy> m_location;
};

// The whole round: over the location's last scene at the same place and size
// on the screen, priority 13, half opaque after half its fade, events in
// order, an 8-frame fade-out, and home again under its scene as it was.
TEST_F(DialogAwayTest, ShownOverAnotherDocumentItKeepsItsScreenPlaceAndComesHomeAsItWas)
{
    const auto dialog = MakeAwayDialog("Q");
    const auto child = Make<CPanel>("CPanel", "OK", dialog);
    ASSERT_NE(child, nullptr);
    LocationScene("First");
    LocationObject("Nothing");
    const auto last = LocationScene("Last");
    // Captures messages from here on, so the later counts cover this one show and hide.
    LogCapture log;

    dialog->ShowDialog(m_location, 0.125f);

    EXPECT_EQ(dialog->GetParent(), last);
    EXPECT_EQ(m_location->GetTopDialog(), dialog);
    EXPECT_EQ(m_scene->GetDialogCount(), 0u);
    // Screen place: (15 - 5) * 2, (30 - 10) * 2 = (20, 40); in the location's
    // scene (view at 200, 100, scale 1): (220, 140), size doubled.
    EXPECT_EQ(dialog->GetSavedScreenPosition(), vec2(20.0f, 40.0f));
    EXPECT_EQ(dialog->GetPosition(), vec2(220.0f, 140.0f));
    EXPECT_EQ(dialog->GetScale(), vec2(2.0f, 2.0f));
    EXPECT_EQ(dialog->GetDrawPriority(), 13);
    EXPECT_EQ(child->GetDrawPriority(), 13);
    EXPECT_EQ(log.Count("ShowDialog: Q"), 1u);
    // 4 frames are 0.0625 seconds, half of the 0.125 second fade, hence alpha 0.5. The next 4
    // complete it.
    for (int frame = 0; frame < 4; ++frame)
        dialog->Update(kFrame);
    EXPECT_NEAR(Alpha(*dialog), 0.5f, 1e-4f);
    for (int frame = 0; frame < 4; ++frame)
        dialog->Update(kFrame);
    EXPECT_THAT(TakeLog(), ElementsAre("Q OnShow", "Q OnOpen_note", "Q OnFadeInFinished"));

    dialog->HideDialog(false, 0.125f);
    EXPECT_THAT(TakeLog(), ElementsAre("Q OnAccept", "Q accept handler", "Q OnAccept_note", "Q OnDialogHide"));
    // 7 frames are 0.109375 seconds, just short of 0.125, so the dialog must still be on the
    // location's stack. The eighth frame ends the fade, and in that same update the dialog leaves
    // the stack and returns to its home scene.
    for (int frame = 0; frame < 7; ++frame)
        dialog->Update(kFrame);
    EXPECT_EQ(m_location->GetTopDialog(), dialog) << "fading out for 8 frames";
    EXPECT_FALSE(log.Contains("DialogHiden: Q"));
    dialog->Update(kFrame);
    EXPECT_EQ(log.Count("DialogHiden: Q"), 1u);
    EXPECT_EQ(m_location->GetDialogCount(), 0u);
    EXPECT_EQ(dialog->GetParent(), m_origin);
    EXPECT_EQ(dialog->GetHierarchy(), m_scene);
    // The position and scale are the ones from before the show, not the (220, 140) and 2 used
    // while away.
    EXPECT_EQ(dialog->GetPosition(), vec2(15.0f, 30.0f));
    EXPECT_EQ(dialog->GetScale(), vec2(1.0f, 1.0f));
    EXPECT_FALSE(dialog->IsShownAway());
}

// The target is the first scene found from the last root child backwards,
// searching each child's subtree (the child itself first).
TEST_F(DialogAwayTest, TheTargetIsTheFirstSceneFromTheLastRootChildBackwards)
{
    const auto dialog = MakeAwayDialog("Q");
    LocationScene("A");
    const auto b = LocationObject("B");
    const auto inB = LocationScene("InB", b);
    LocationScene("InBToo", b);
    // The search meets C first, which is no scene and has no children, then B, whose subtree
    // yields InB before InBToo. A, the first root child, is never reached.
    LocationObject("C");
    dialog->ShowDialog(m_location, 0.0f);
    EXPECT_EQ(dialog->GetParent(), inB);
    dialog->HideDialog(true, 0.0f);
    EXPECT_EQ(dialog->GetParent(), m_origin);
}

TEST_F(DialogAwayTest, WithoutASceneThereItOpensAtHomeAndLogs)
{
    const auto dialog = MakeAwayDialog("Q");
    LocationObject("NoScene");
    LogCapture log;
    dialog->ShowDialog(m_location, 0.0f);
    EXPECT_TRUE(log.Contains("Can't find scene in destinaion hierarchy!"));
    EXPECT_EQ(dialog->GetParent(), m_origin);
    EXPECT_EQ(m_scene->GetTopDialog(), dialog);
    // The way back is exact: screen place (20, 40) divided by scale 2 is (10, 20), plus the view
    // position (5, 10) gives (15, 30).
    EXPECT_EQ(dialog->GetPosition(), vec2(15.0f, 30.0f)) << "its own scene maps the screen place back";
    dialog->HideDialog(true, 0.0f);
    EXPECT_EQ(m_scene->GetDialogCount(), 0u);
    EXPECT_EQ(dialog->GetParent(), m_origin);
    EXPECT_FALSE(dialog->IsShownAway());
}

// The screen tint lies in screen pixels: it covers the screen from its top
// left corner while the dialog itself sits elsewhere, at scale 2.
TEST_F(DialogAwayTest, TheScreenBackgroundCoversTheScreenWhereverTheDialogSits)
{
    const auto dialog = MakeAwayDialog("Q");
    dialog->SetScreenBackground(true);
    LocationScene("Last");
    dialog->ShowDialog(m_location, 0.0f);
    // Makes sure the dialog really is away from the origin and scaled. Otherwise an image that
    // simply followed the dialog could pass the checks below.
    ASSERT_EQ(dialog->GetPosition(), vec2(220.0f, 140.0f));
    EXPECT_NE(dialog->GetGlobalTransform().GetTranslation(), vec3(0.0f, 0.0f, 0.0f));
    const std::shared_ptr<IGfxImage2D> image = dialog->GetBackgroundImage();
    ASSERT_NE(image, nullptr);
    EXPECT_TRUE(image->IsVisible());
    EXPECT_EQ(image->GetWidth(), 1280.0f) << "the screen without a project";
    EXPECT_EQ(image->GetHeight(), 768.0f);
    auto* const drawable = dynamic_cast<CGfxObject*>(image.get());
    ASSERT_NE(drawable, nullptr);
    const matrix4 placed = *drawable->GetGlobalTransform();
    EXPECT_EQ(placed.GetTranslation(), vec3(0.0f, 0.0f, 0.0f));
    // Ones on the diagonal show that the image does not take over the dialog's scale of 2, which
    // would make it twice the size of the screen.
    EXPECT_EQ(placed.m[0][0], 1.0f);
    EXPECT_EQ(placed.m[1][1], 1.0f);
}

TEST_F(DialogAwayTest, ASecondShowWhileAwayIsRefused)
{
    const auto dialog = MakeAwayDialog("Q");
    const auto last = LocationScene("Last");
    const std::shared_ptr<CHierarchy> other = MakeHierarchy();
    // The second document gets a scene of its own, so the refusal cannot be put down to a missing
    // target.
    other->CreateObject("Elsewhere", "CBaseScene2D", nullptr);
    dialog->ShowDialog(m_location, 0.0f);
    TakeLog();
    LogCapture log;
    dialog->ShowDialog(other, 0.0f);
    EXPECT_TRUE(log.Contains("Dialog already shown: Q"));
    EXPECT_EQ(dialog->GetParent(), last);
    EXPECT_EQ(other->GetDialogCount(), 0u);
    EXPECT_EQ(m_location->GetDialogCount(), 1u);
    EXPECT_TRUE(TakeLog().empty()) << "no second opening";
}

// Closing a dialog that is not open closes every open dialog, at once and
// accepted (its stack never meets the target), then the closed one reports
// its hide.
TEST_F(DialogTest, HidingADialogThatIsNotOpenClosesEveryOpenDialog)
{
    const auto info = MakeDialog("I");
    const auto question = MakeDialog("Q");
    info->ShowDialog(0.0f);
    TakeLog();
    LogCapture log;
    question->HideDialog(false, 0.0f);
    EXPECT_EQ(m_scene->GetTopDialog(), nullptr);
    EXPECT_FALSE(info->IsVisible());
    EXPECT_THAT(TakeLog(), ElementsAre("I OnHide", "I OnFadeOutFinished", "I OnAccept", "I accept handler",
                                       "I OnAccept_note", "Q OnDialogHide"));
    EXPECT_TRUE(log.Contains("HideDialog: Q"));
}

TEST_F(DialogTest, TheScreenBackgroundIsAWhiteImageTintedByTheDialogsColour)
{
    const auto dialog = MakeDialog("Q");
    dialog->Hide();
    EXPECT_EQ(dialog->GetBackgroundImage(), nullptr);
    // Remembered so that the test can show that switching the background on adds exactly one
    // graphics object and switching it off removes it again.
    const size_t before = dialog->GetGfxCount();
    dialog->SetScreenBackgroundColor(color(0.2f, 0.4f, 0.6f, 200.0f / 255.0f));
    dialog->SetScreenBackground(true);
    const std::shared_ptr<IGfxImage2D> image = dialog->GetBackgroundImage();
    ASSERT_NE(image, nullptr);
    EXPECT_EQ(dialog->GetGfxCount(), before + 1);
    EXPECT_EQ(image->GetTextureName(), "_whiteTex.png");
    EXPECT_FALSE(image->IsVisible());
    dialog->ShowDialog(0.25f);
    dialog->Update(0.125f);
    // Passes the current colours on to the image before its tint is read. Halfway through the fade
    // the alpha is 200/255 * 0.5, about 0.392; red and blue are likewise multiplied by the
    // dialog's global colour.
    dialog->ApplyColorToGfx();
    const color tint = image->GetColor();
    EXPECT_NEAR(tint.a, 0.392f, 1e-3f) << "200/255 at half fade";
    EXPECT_NEAR(tint.r, 0.2f * dialog->GetGlobalColor().r, 1e-5f);
    EXPECT_NEAR(tint.b, 0.6f * dialog->GetGlobalColor().b, 1e-5f);
    EXPECT_TRUE(image->IsVisible());
    dialog->HideDialog(true, 0.0f);
    EXPECT_TRUE(dialog->IsVisible()) << "a close during the fade-in changes nothing";
    // Completes the 0.25 second fade-in. The same close call that was ignored a moment ago now
    // takes effect and hides the image along with the dialog.
    dialog->Update(0.125f);
    dialog->HideDialog(true, 0.0f);
    EXPECT_FALSE(image->IsVisible());
    dialog->SetScreenBackground(false);
    EXPECT_EQ(dialog->GetBackgroundImage(), nullptr);
    EXPECT_EQ(dialog->GetGfxCount(), before);
}

// Until it is shown the tint has the window's size (1024 x 768 without a
// window); showing sizes it to the screen.
TEST_F(DialogTest, TheScreenBackgroundHasTheWindowsSizeUntilShown)
{
    struct SCase
    {
        bool window;
        vec2 expected;
    };
    for (const SCase& c : {SCase{false, vec2(1024.0f, 768.0f)}, SCase{true, vec2(1600.0f, 900.0f)}})
    {
        const auto window =
            std::make_shared<ClientSizeSource>(vec2(1600.0f, 900.0f), ILowLevelInputSource::CapabilityPointer);
        const auto input = std::make_shared<WindowInput>();
        if (c.window)
            input->SetLowLevelInputSource(window);
        // The input service has to be in place before the background is switched on, since the
        // image already has its size when it is read below, without any show. The slot is emptied
        // at the end of each round so that the next starts without this input.
        CKelm::GetServiceSlots().input = input;
        const auto dialog = MakeDialog(c.window ? "Windowed" : "Bare");
        dialog->Hide();
        dialog->SetScreenBackground(true);
        const std::shared_ptr<IGfxImage2D> image = dialog->GetBackgroundImage();
        ASSERT_NE(image, nullptr);
        EXPECT_EQ(image->GetWidth(), c.expected.x) << c.window;
        EXPECT_EQ(image->GetHeight(), c.expected.y) << c.window;
        CKelm::GetServiceSlots().input.reset();
    }
}

// A full-screen dialog gives the renderer its cut-off key only while it is
// shown and not fading; its background sorts with the number taken for it.
TEST_F(DialogTest, AFullScreenDialogCutsOffWhatIsBehindOnlyWhileShownAndSteady)
{
    const auto renderer = std::dynamic_pointer_cast<CGfxRenderer>(m_renderer);
    ASSERT_NE(renderer, nullptr);
    const auto dialog = MakeDialog("Full");
    dialog->SetFullScreenDialog(true);
    dialog->SetScreenBackground(true);
    dialog->Hide();
    const uint32_t start = renderer->GetDrawCutOff();
    // Each step sets a different next number, so the key found at the end shows which
    // ApplyDrawOrder call produced it: 3000 can come from the last one alone.
    renderer->SetNextId(1000);
    dialog->ApplyDrawOrder(true);
    EXPECT_EQ(renderer->GetDrawCutOff(), start) << "hidden";
    dialog->ShowDialog(0.25f);
    renderer->SetNextId(2000);
    dialog->ApplyDrawOrder(true);
    EXPECT_EQ(renderer->GetDrawCutOff(), start) << "fading in";
    dialog->Update(0.25f);
    ASSERT_FALSE(dialog->IsFading());
    renderer->SetNextId(3000);
    dialog->ApplyDrawOrder(true);
    // The key holds the draw priority 13 in its top four bits and the number below them: 13 * 2^28
    // + 3000 = 3489663928. The background has the same number, so it lies right at the cut-off.
    EXPECT_EQ(renderer->GetDrawCutOff(), (13u << 28) | 3000u);
    EXPECT_EQ(dialog->GetBackgroundImage()->GetDrawOrder(), 3000u);
}
} // namespace

namespace
{
// The exit widget, wired on load outside the editor: its click plays the
// click sound, then cancels the dialog; its pointer entry plays the over sound.
TEST_F(DialogTest, TheExitWidgetCancelsWithTheClickSoundFirstOutsideTheEditor)
{
    auto sounds = std::make_shared<RecordingSoundManager>();
    // Sounds go into the same log as the dialog's events, which is what allows the order of click
    // sound and cancel to be checked.
    sounds->onPlay = [](const std::string& name) { WidgetEventLog().push_back("sound " + name); };
    CKelm::GetServiceSlots().soundManager = sounds;
    for (const bool editor : {false, true})
    {
        SCOPED_TRACE(editor);
        const std::shared_ptr<CHierarchy> scene = editor ? MakeHierarchy(true) : m_scene;
        // Created directly rather than through MakeDialog, because the editor round uses a
        // different document. There are no noting actions and the recorder is not attached, so the
        // log holds just sounds, the cancel event and the handler.
        const auto dialog = std::dynamic_pointer_cast<CNotedDialog>(scene->CreateObject("Q", "CNotedDialog", nullptr));
        ASSERT_NE(dialog, nullptr);
        const auto exit = std::dynamic_pointer_cast<CExitButton>(scene->CreateObject("X", "CExitButton", dialog));
        ASSERT_NE(exit, nullptr);
        EXPECT_TRUE(dialog->ConnectTriggerToSilent("OnCancel", m_cancelNote->GetSharedSelf(), "Cancelled"));
        dialog->SetClickSound("click.ogg");
        dialog->SetOverSound("over.ogg");
        dialog->SetExitWidget(exit);
        dialog->OnLoad();
        // Loading a second time must not connect the exit widget again, or each sound would be
        // logged twice.
        dialog->OnLoad();
        dialog->ShowDialog(0.0f);
        TakeLog();
        exit->FireTrigger("OnMouseEnter");
        exit->FireTrigger("OnClick", vec2(1.0f, 1.0f));
        if (editor)
            EXPECT_TRUE(TakeLog().empty());
        else
            EXPECT_THAT(TakeLog(), ElementsAre("sound over.ogg", "sound click.ogg", "Q OnCancel",
                                               "Q cancel handler"))
                << "connected once, though loaded twice";
        // In the editor round the click reaches nothing, so no fade starts. Outside it the cancel
        // has begun a fade-out, and the dialog is destroyed while still fading.
        EXPECT_EQ(dialog->IsFading(), !editor) << "fading out over 0.125 s";
        scene->DestroyObject(dialog);
    }
    // The service slots outlive the test, so the recording manager is taken out again before later
    // tests run.
    CKelm::GetServiceSlots().soundManager.reset();
}
} // namespace
