// The dialog actions: showing a dialog of another document over the action's
// own scene, closing one accepted or cancelled, and the in-game menu action,
// each with its answer when there is nothing to act on.
#include "../actions/ActionTestSupport.h"

#include "game/ClassTables.h"
#include "game/dialogs/DialogActions.h"
#include "project/Project.h"
#include "reflection/ClassField.h"
#include "reflection/ClassTypeInfo.h"
#include "reflection/RttiSystem.h"
#include "scene2d/BaseScene2D.h"
#include "support/LogCapture.h"
#include "widgets/Dialog.h"
#include "widgets/WidgetSupport.h"

using namespace Tarvo;
using namespace Tarvo::Test;

namespace
{
class DialogActionsTest : public ActionFixture
{
protected:
    void SetUp() override
    {
        ActionFixture::SetUp();
        if (HasFatalFailure())
            return;
        // The dialogs' own document: a scene holding dialog Q.
        m_dialogs = CreateHierarchy(false);
        ASSERT_NE(m_dialogs, nullptr);
        const auto dialogScene = m_dialogs->CreateObject("DialogScene", "CBaseScene2D", nullptr);
        m_dialog = std::dynamic_pointer_cast<CDialog>(m_dialogs->CreateObject("Q", "CDialog", dialogScene));
        ASSERT_NE(m_dialog, nullptr);
        m_dialog->Hide();
        // The location: a scene with the actions.
        m_location = Make<CBaseScene2D>("Location", "CBaseScene2D");
        ASSERT_NE(m_location, nullptr);
        m_accepts = Make<CFlowValueReceiver>("Accepts", "CFlowValueReceiver");
        m_cancels = Make<CFlowValueReceiver>("Cancels", "CFlowValueReceiver");
        ASSERT_TRUE(m_dialog->ConnectTriggerToSilent("OnAccept", m_accepts->GetSharedSelf(), "Ping"));
        ASSERT_TRUE(m_dialog->ConnectTriggerToSilent("OnCancel", m_cancels->GetSharedSelf(), "Ping"));
    }
    void TearDown() override
    {
        m_dialog.reset();
        if (m_dialogs)
            m_dialogs->Finalize();
        m_dialogs.reset();
        ActionFixture::TearDown();
    }
    std::shared_ptr<CShowDialogAction> ShowAction(const std::shared_ptr<IHierarchyObject>& dialog)
    {
        auto action = Make<CShowDialogAction>("Show", "CShowDialogAction", m_location);
        if (action && dialog)
            Refer(*action, "Dialog", dialog);
        return action;
    }
    std::shared_ptr<CHideDialogAction> HideAction(bool cancel)
    {
        auto action = Make<CHideDialogAction>("Hide", "CHideDialogAction", m_location);
        if (action)
        {
            Refer(*action, "Dialog", m_dialog);
            action->SetCancel(cancel);
        }
        return action;
    }

    std::shared_ptr<CHierarchy> m_dialogs;
    std::shared_ptr<CDialog> m_dialog;
    std::shared_ptr<CBaseScene2D> m_location;
    std::shared_ptr<CFlowValueReceiver> m_accepts;
    std::shared_ptr<CFlowValueReceiver> m_cancels;
};

TEST_F(DialogActionsTest, TheActionsAreRegisteredWithTheirFieldsAndAreNoGamePlaySteps)
{
    struct Case
    {
        const char* className;
        std::vector<std::string> fields;
    };
    const Case cases[] = {{"CShowDialogAction", {"Dialog"}},
                          {"CHideDialogAction", {"Dialog", "Is Cancel"}},
                          {"CShowInGameMenuAction", {}}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.className);
        const std::shared_ptr<CClassTypeInfo> type = CRTTISystem::Get().FindType(c.className);
        ASSERT_NE(type, nullptr);
        EXPECT_TRUE(type->IsKindOf(*CActionLogic::GetStaticTypeInfo()));
        for (const std::string& name : c.fields)
        {
            const std::shared_ptr<CClassField> field = type->FindField(name, "");
            ASSERT_NE(field, nullptr) << name;
            EXPECT_EQ(field->GetDescription(), "") << name;
        }
        const auto action = Make<CActionLogic>("A", c.className, m_location);
        ASSERT_NE(action, nullptr);
        EXPECT_FALSE(action->IsGamePlayAction());
        m_scene->DestroyObject(action);
    }
    // Their own fields with type and default, in the default group.
    const std::vector<RegisteredClass> family = {
        {"CShowDialogAction", "CActionLogic", 0, {{"Dialog", "-> CDialog", 0, ""}}},
        {"CHideDialogAction", "CActionLogic", 0, {{"Dialog", "-> CDialog", 0, ""}, {"Is Cancel", "bool", 0, "0"}}},
        {"CShowInGameMenuAction", "CActionLogic", 0, {}},
    };
    ExpectRegistered(family, [&](const std::string& className)
                     { return std::static_pointer_cast<CRttiClass>(Make<CActionLogic>("Fresh", className, m_location)); });
}

// A condition that makes progress makes an action a game-play step only where
// the class keeps the base rule: the start-up profile check does, the three
// dialog actions answer no whatever their conditions. In a dry run the same
// answer decides the hit.
TEST_F(DialogActionsTest, OnlyTheProfileCheckBecomesAGamePlayStepThroughItsConditions)
{
    struct Case
    {
        const char* className;
        bool gamePlayWithProgress;
    };
    const Case cases[] = {{"CShowDialogAction", false},
                          {"CHideDialogAction", false},
                          {"CShowInGameMenuAction", false},
                          {"CCheckProfilesAction", true}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.className);
        const auto action = Make<CActionLogic>(std::string("Probe") + c.className, c.className, m_location);
        ASSERT_NE(action, nullptr);
        const auto plain = Condition("Conditions_Plain", action, true);
        ASSERT_NE(plain, nullptr);
        EXPECT_FALSE(action->IsGamePlayAction()) << "a condition that makes no progress";
        plain->gamePlay = true;
        EXPECT_EQ(action->IsGamePlayAction(), c.gamePlayWithProgress);
        CActionLogic::SetDryRunMode(true);
        CActionLogic::ResetDryRun();
        EXPECT_TRUE(action->FireAction());
        EXPECT_EQ(CActionLogic::WasDryRunHit(), c.gamePlayWithProgress);
        CActionLogic::SetDryRunMode(false);
    }
    EXPECT_EQ(m_scene->GetDialogCount(), 0u) << "a dry run opens nothing";
}

// The dialog moves into the action's scene, opens there with a fade, and a
// second firing is refused by the dialog while the action still answers true.
TEST_F(DialogActionsTest, ShowingMovesTheDialogOverTheActionsSceneAndFadesItIn)
{
    const auto action = ShowAction(m_dialog);
    LogCapture log;
    EXPECT_TRUE(action->FireAction());
    EXPECT_EQ(m_dialog->GetParent(), m_location);
    EXPECT_EQ(m_scene->GetTopDialog(), m_dialog);
    EXPECT_TRUE(m_dialog->IsFading()) << "fading in over 0.125 s";
    m_dialog->Update(0.0625f);
    EXPECT_NEAR(m_dialog->GetColor().a, 0.5f, 1e-4f);
    EXPECT_EQ(log.Count("ShowDialog: Q"), 1u);
    EXPECT_TRUE(action->FireAction());
    EXPECT_TRUE(log.Contains("Dialog already shown: Q"));
    EXPECT_EQ(m_scene->GetDialogCount(), 1u);
}

TEST_F(DialogActionsTest, WithoutALiveDialogTheShowAndHideActionsAnswerFalse)
{
    const auto unset = ShowAction(nullptr);
    EXPECT_FALSE(unset->FireAction());
    // Set, but to a dialog that is gone.
    const auto show = ShowAction(m_dialog);
    const auto hide = HideAction(false);
    m_dialogs->DestroyObject(m_dialog);
    m_dialog.reset();
    EXPECT_FALSE(show->FireAction());
    EXPECT_FALSE(hide->FireAction());
    EXPECT_EQ(m_scene->GetDialogCount(), 0u);
}

// "Is Cancel" picks the events: accepted fires "OnAccept" only, cancelled
// "OnCancel" only; the dialog fades out over 0.125 s and goes home.
TEST_F(DialogActionsTest, HidingClosesAcceptedOrCancelledAsTold)
{
    for (const bool cancel : {false, true})
    {
        SCOPED_TRACE(cancel);
        m_accepts->pings = 0;
        m_cancels->pings = 0;
        ASSERT_TRUE(ShowAction(m_dialog)->FireAction());
        m_dialog->Update(0.125f);
        ASSERT_FALSE(m_dialog->IsFading());
        EXPECT_TRUE(HideAction(cancel)->FireAction());
        EXPECT_EQ(m_accepts->pings, cancel ? 0 : 1);
        EXPECT_EQ(m_cancels->pings, cancel ? 1 : 0);
        EXPECT_EQ(m_scene->GetTopDialog(), m_dialog) << "fading out";
        m_dialog->Update(0.125f);
        EXPECT_EQ(m_scene->GetDialogCount(), 0u);
        EXPECT_EQ(m_dialog->GetHierarchy(), m_dialogs);
    }
}

// A dialog never shown belongs to no location's stack: hiding it closes
// nothing of the location's; the call goes to the dialog's own document,
// whose empty stack only logs, the dialog still tells that it hid, and the
// action still answers true.
TEST_F(DialogActionsTest, HidingADialogThatIsNotOpenLeavesTheOpenOneAlone)
{
    const auto other = Make<CDialog>("Other", "CDialog", m_location);
    other->ShowDialog(0.0f);
    ASSERT_EQ(m_scene->GetTopDialog(), other);
    const auto hidden = Make<CFlowValueReceiver>("Hidden", "CFlowValueReceiver");
    ASSERT_TRUE(m_dialog->ConnectTriggerToSilent("OnDialogHide", hidden->GetSharedSelf(), "Ping"));
    LogCapture log;
    EXPECT_TRUE(HideAction(false)->FireAction());
    EXPECT_EQ(m_scene->GetTopDialog(), other);
    EXPECT_TRUE(other->IsVisible());
    EXPECT_EQ(m_accepts->pings, 0);
    EXPECT_EQ(log.Count("No dialog to close"), 1u);
    EXPECT_EQ(hidden->pings, 1);
}

TEST_F(DialogActionsTest, TheInGameMenuActionWithoutAProjectAnswersFalse)
{
    const auto action = Make<CShowInGameMenuAction>("Menu", "CShowInGameMenuAction", m_location);
    ASSERT_EQ(m_scene->GetProject(), nullptr);
    EXPECT_FALSE(action->FireAction());
    EXPECT_EQ(m_scene->GetDialogCount(), 0u);
}

// A project whose menu class names no dialog of its dialog documents: false,
// and nothing is logged.
TEST_F(DialogActionsTest, TheInGameMenuActionFindingNoMenuAnswersFalseQuietly)
{
    const auto project = std::make_shared<CProject>();
    ASSERT_TRUE(SetPropertyValue(*project, "In Game Menu Class Name", std::string("CDialog")));
    m_scene->SetProject(project);
    const auto action = Make<CShowInGameMenuAction>("Menu", "CShowInGameMenuAction", m_location);
    LogCapture log;
    EXPECT_FALSE(action->FireAction());
    EXPECT_EQ(log.Lines(), std::vector<std::string>{});
    EXPECT_EQ(m_scene->GetDialogCount(), 0u);
    EXPECT_FALSE(m_dialog->IsVisible());
    m_scene->SetProject(nullptr);
}
} // namespace
