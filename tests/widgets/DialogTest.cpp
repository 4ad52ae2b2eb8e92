// Dialogs: opening over the scene (at once or fading in), closing accepted or
// cancelled with their events, handlers and actions, the zero-time fade-out
// that hides at once, and leaving the scene's dialog stack when hidden.
#include "widgets/Dialog.h"

#include "reflection/ClassRegistration.h"
#include "reflection/FunctionImpl.h"
#include "reflection/RttiSystem.h"
#include "scene/ActionLogic.h"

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
    void OnDialogAccepted() override { WidgetEventLog().push_back(GetName() + " accept handler"); }
    void OnDialogCancelled() override { WidgetEventLog().push_back(GetName() + " cancel handler"); }
};

// An action that notes "<owner> <own name>" when it fires.
class CDialogNoteAction : public CActionLogic
{
    TARVO_DECLARE_CLASS(CDialogNoteAction, CActionLogic)

public:
    bool DoFireAction() override
    {
        const std::shared_ptr<IHierarchyObject> owner = GetParent();
        WidgetEventLog().push_back((owner ? owner->GetName() : std::string("?")) + " " + GetName());
        if (onFire)
            onFire();
        return true;
    }

    static std::function<void()> onFire;
};

std::function<void()> CDialogNoteAction::onFire;

// Receives the "OnCancel" events (the shared recorder knows "OnAccept").
class CCancelNote : public CHierarchyObject
{
    TARVO_DECLARE_CLASS(CCancelNote, CHierarchyObject)

public:
    void Cancelled(const SEventCallInfo& info)
    {
        WidgetEventLog().push_back((info.sender ? info.sender->GetName() : std::string("?")) + " OnCancel");
    }
};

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
    type->AddFunction(CreateFunctionDef("Cancelled", &CCancelNote::Cancelled, 0));
    return true;
}

class DialogTest : public RecordingFixture
{
protected:
    void SetUp() override
    {
        RecordingFixture::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        static const bool registered = []
        {
            CNotedDialog::GetStaticTypeInfo();
            CDialogNoteAction::GetStaticTypeInfo();
            CCancelNote::GetStaticTypeInfo();
            return CRTTISystem::Get()._RegisterStaticTypes();
        }();
        ASSERT_TRUE(registered);
        CDialogNoteAction::onFire = nullptr;
        m_cancelNote = Make<CCancelNote>("CCancelNote", "cancels");
        ASSERT_NE(m_cancelNote, nullptr);
    }
    void TearDown() override
    {
        CDialogNoteAction::onFire = nullptr;
        RecordingFixture::TearDown();
    }

    // A dialog with a noting action under each of its anchors, its events noted.
    std::shared_ptr<CNotedDialog> MakeDialog(const std::string& name)
    {
        auto dialog = Make<CNotedDialog>("CNotedDialog", name);
        EXPECT_NE(dialog, nullptr);
        if (!dialog)
            return nullptr;
        for (const char* anchor : {"OnOpen", "OnAccept", "OnCancel"})
            EXPECT_NE(Make<CDialogNoteAction>("CDialogNoteAction", std::string(anchor) + "_note", dialog),
                      nullptr);
        m_recorder->Listen(dialog);
        EXPECT_TRUE(dialog->ConnectTriggerToSilent("OnCancel", m_cancelNote->GetSharedSelf(), "Cancelled"));
        return dialog;
    }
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
    for (const char* trigger : {"OnAccept", "OnCancel"})
        EXPECT_NE(type->FindTriggerDef(trigger), nullptr) << trigger;
}

TEST_F(DialogTest, OpeningWithoutFadeShowsItOpaqueBeforeItsOpenActions)
{
    const auto dialog = MakeDialog("Quit");
    dialog->Hide();
    dialog->SetAlpha(0.0f);
    TakeLog();
    float alphaAtOpen = -1.0f;
    bool visibleAtOpen = false;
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
    m_scene->Update(0.2f);
    EXPECT_NEAR(Alpha(*dialog), 0.5f, 1e-4f);
    m_scene->Update(0.2f);
    EXPECT_EQ(Alpha(*dialog), 1.0f);
    EXPECT_FALSE(dialog->IsFading());
    EXPECT_THAT(TakeLog(), ElementsAre("Quit OnShow", "Quit OnOpen_note", "Quit OnFadeInFinished"));
}

TEST_F(DialogTest, CancellingTheTopDialogFadesItOutOverTheTime)
{
    const auto lower = MakeDialog("Options");
    const auto upper = MakeDialog("Quit");
    lower->ShowDialog(0.0f);
    upper->ShowDialog(0.0f);
    TakeLog();
    upper->HideDialog(true, 0.5f);
    EXPECT_THAT(TakeLog(), ElementsAre("Quit OnCancel", "Quit cancel handler", "Quit OnCancel_note"));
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
    lower->HideDialog(false, 0.5f);
    EXPECT_THAT(TakeLog(),
                ElementsAre("Quit OnHide", "Quit OnFadeOutFinished", "Quit OnAccept", "Quit accept handler",
                            "Quit OnAccept_note", "Options OnHide", "Options OnFadeOutFinished",
                            "Options OnAccept", "Options accept handler", "Options OnAccept_note"));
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
    for (const Case c : {Case{0.0f, true}, Case{0.001f, true}, Case{-1.0f, true}, Case{0.002f, false}})
    {
        SCOPED_TRACE(c.seconds);
        const auto dialog = MakeDialog("Quit");
        dialog->ShowDialog(0.0f);
        dialog->FadeOut(c.seconds);
        EXPECT_EQ(dialog->IsFading(), !c.atOnce);
        EXPECT_EQ(dialog->IsVisible(), !c.atOnce);
        EXPECT_EQ(m_scene->GetDialogCount(), c.atOnce ? 0u : 1u);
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
    const std::shared_ptr<CHierarchy> location = CHierarchy::Create(false);
    ASSERT_NE(location, nullptr);
    for (const float fade : {0.0f, 0.5f})
    {
        SCOPED_TRACE(fade);
        location->ShowDialog(dialog, 0.0f);
        ASSERT_EQ(location->GetTopDialog(), dialog);
        TakeLog();
        dialog->HideDialog(true, fade);
        EXPECT_THAT(TakeLog(), testing::IsSupersetOf({"Quit OnCancel", "Quit cancel handler"}));
        if (fade > 0.0f)
        {
            EXPECT_EQ(location->GetTopDialog(), dialog) << "fading out";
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
