// Chats without a window: the fixture chat loaded into a scene, stepped in
// frames of 1/64 s; the panel's operations are called as its clicks call them.
#include "ChatTestSupport.h"
#include "io/MemoryStream.h"
#include "reflection/Trigger.h"
#include "scene/GuidText.h"
#include "scene/ActionLogic.h"
#include "scene/Hierarchy.h"
#include "support/LogCapture.h"

#include <gtest/gtest.h>

namespace Tarvo
{
namespace
{
using Strings = std::vector<std::string>;
using namespace Tarvo::Test;
constexpr float kChatStep = 1.0f / 64.0f;
const char* const kTooMany = "To many options! Found 3 to show but only 2 labels specified! Ignoring last ones.";

class ChatTest : public ActionFixture
{
protected:
    void SetUp() override
    {
        ActionFixture::SetUp();
        LoadFixture(m_scene);
    }
    static void LoadFixture(const std::shared_ptr<CHierarchy>& scene)
    {
        std::string text = ChatFixtureText();
        ASSERT_FALSE(text.empty());
        std::vector<uint8_t> bytes(text.begin(), text.end());
        ASSERT_TRUE(scene->LoadFromXml(std::make_shared<CMemoryStreamReader>(&bytes, "chat.kelmmap"), true));
    }
    template <class T> std::shared_ptr<T> Get(int n)
    {
        auto object = std::dynamic_pointer_cast<T>(m_scene->FindObjectById(ParseGuidText(ChatGuidText(n))));
        EXPECT_NE(object, nullptr) << n;
        return object;
    }
    std::shared_ptr<CChatPanel> Panel() { return Get<CChatPanel>(kPanel); }
    // The fixture's object goes out of the scene and is destroyed.
    void Destroy(int n) { m_scene->DestroyObject(Get<IHierarchyObject>(n)); }
    std::shared_ptr<CLabel> Label(int n) { return Get<CLabel>(n); }
    std::shared_ptr<CChatState> State(int n) { return Get<CChatState>(n); }
    void Step(int frames)
    {
        for (int i = 0; i < frames; ++i)
            m_scene->Update(kChatStep);
    }
    void SetT(bool answer) { Get<CFlowTestCondition>(kT)->answer = answer; }
    bool Invoke() { return Get<CActionLogic>(kInvoke)->FireAction(); }
    // Header, L1 and L2 texts.
    Strings Texts() { return {Label(kHeader)->GetText(), Label(kL1)->GetText(), Label(kL2)->GetText()}; }
    std::shared_ptr<CIsChatStateReachedCondition> Reached(int state, bool reverse)
    {
        auto condition = Make<CIsChatStateReachedCondition>("Reached " + std::to_string(state) +
                                                                (reverse ? " reversed" : ""),
                                                            "CIsChatStateReachedCondition");
        if (state != 0)
            SetText(*condition, "Target State", ChatGuidText(state));
        condition->SetReversed(reverse);
        return condition;
    }
};

// Loading hides the panel and its labels at alpha 0, takes the option
// labels' input and makes the panel the instance.
TEST_F(ChatTest, LoadingHidesThePanelAndMakesItTheInstance)
{
    EXPECT_EQ(CChatPanel::GetInstance(), Panel());
    for (int n : {kPanel, kHeader, kL1, kL2})
    {
        const auto widget = Get<CWidget>(n);
        EXPECT_FALSE(widget->IsVisible()) << n;
        EXPECT_EQ(widget->GetColor().a, 0.0f) << n;
    }
    EXPECT_TRUE(Label(kL1)->GetNoInput());
    EXPECT_TRUE(Label(kL2)->GetNoInput());
    EXPECT_FALSE(Label(kHeader)->GetNoInput());
}

// The whole walk through the fixture, driven by the panel's choices.
TEST_F(ChatTest, TheChatWalksItsStatesWithTheFades)
{
    SetT(false);
    LogCapture log;
    ASSERT_TRUE(Invoke());
    EXPECT_EQ(TakeFirings(), (Strings{"OnFirstShow_S1", "OnShow_S1", "OnStartChat_Panel", "OnStart_C"}));
    EXPECT_EQ(Texts(), (Strings{"S1 header", "O1 text", "O3 text"}));
    EXPECT_TRUE(Label(kL1)->IsTranslated());
    EXPECT_TRUE(Panel()->IsVisible());
    EXPECT_TRUE(Label(kL1)->GetNoInput());
    Step(31);
    EXPECT_TRUE(Label(kL1)->GetNoInput());
    Step(1);
    EXPECT_FALSE(Label(kL1)->GetNoInput());
    EXPECT_FALSE(Label(kL2)->GetNoInput());
    EXPECT_EQ(Label(kL1)->GetColor().a, 1.0f);

    // O1 to S2, which offers three options for two labels.
    Panel()->ChooseOption(0);
    EXPECT_EQ(TakeFirings(), (Strings{"OnFirstShow_S2", "OnShow_S2"}));
    EXPECT_TRUE(Label(kL1)->GetNoInput());
    EXPECT_EQ(Panel()->GetPendingStep(), uint32_t(CChatPanel::kStepRefill));
    Step(31);
    EXPECT_EQ(Texts(), (Strings{"S1 header", "O1 text", "O3 text"}));
    Step(1);
    EXPECT_EQ(Texts(), (Strings{"S2 header", "O4 text", "O5 text"}));
    EXPECT_EQ(log.Count(kTooMany), 1u);
    Step(31);
    EXPECT_TRUE(Label(kL1)->GetNoInput());
    Step(1);
    EXPECT_FALSE(Label(kL1)->GetNoInput());

    // T holds now: O4 back to S1, already reached, offers O1 and O2.
    SetT(true);
    Panel()->ChooseOption(0);
    EXPECT_EQ(TakeFirings(), (Strings{"OnShow_S1"}));
    Step(64);
    EXPECT_EQ(Texts(), (Strings{"S1 header", "O1 text", "O2 text"}));
    EXPECT_EQ(log.Count(kTooMany), 2u);

    // O2 to S3, whose one option ends the chat.
    Panel()->ChooseOption(1);
    EXPECT_EQ(TakeFirings(), (Strings{"OnFirstShow_S3", "OnShow_S3"}));
    Step(64);
    EXPECT_EQ(Texts(), (Strings{"S3 header", "O7 text", ""}));
    EXPECT_FALSE(Label(kL2)->IsVisible());
    EXPECT_TRUE(Label(kL2)->GetNoInput());
    Panel()->ChooseOption(0);
    EXPECT_EQ(TakeFirings(), (Strings{"OnEnd_C", "OnEndChat_Panel"}));
    EXPECT_EQ(Panel()->GetCurrentChat(), nullptr);
    EXPECT_TRUE(Label(kL1)->GetNoInput());
    Step(31);
    EXPECT_TRUE(Panel()->IsVisible());
    EXPECT_EQ(Texts(), (Strings{"S3 header", "O7 text", ""}));
    Step(1);
    EXPECT_FALSE(Panel()->IsVisible());
    EXPECT_EQ(Texts(), (Strings{"", "", ""}));
    EXPECT_EQ(Panel()->GetShownOptionCount(), 0u);
    EXPECT_EQ(log.Count("Can't find ChatPanel instance!"), 0u);
}

// The reached condition follows the states shown, also through a binary
// save and reload, after which the panel is hidden again.
TEST_F(ChatTest, TheReachedConditionSurvivesASave)
{
    SetT(true);
    ASSERT_TRUE(Invoke());
    Step(32);
    Panel()->ChooseOption(1); // O2 to S3
    Step(64);
    const auto check = [&](const char* when)
    {
        EXPECT_TRUE(Reached(kS1, false)->Evaluate()) << when;
        EXPECT_TRUE(Reached(kS3, false)->Evaluate()) << when;
        EXPECT_FALSE(Reached(kS2, false)->Evaluate()) << when;
        EXPECT_TRUE(Reached(kS2, true)->Evaluate()) << when;
        EXPECT_FALSE(Reached(kS4, false)->Evaluate()) << when;
        EXPECT_TRUE(Reached(kS4, true)->Evaluate()) << when;
        // No target: false, and "Reverse" makes it true.
        EXPECT_FALSE(Reached(0, false)->Evaluate()) << when;
        EXPECT_TRUE(Reached(0, true)->Evaluate()) << when;
        // A target that is no state (the chat itself) reads as no target.
        EXPECT_FALSE(Reached(kChat, false)->Evaluate()) << when;
        EXPECT_TRUE(Reached(kChat, true)->Evaluate()) << when;
    };
    check("before the save");
    EXPECT_TRUE(Panel()->IsVisible());
    ReloadScene(true);
    check("after the reload");
    EXPECT_EQ(CChatPanel::GetInstance(), Panel());
    EXPECT_FALSE(Panel()->IsVisible());
    EXPECT_EQ(Panel()->GetColor().a, 0.0f);
    for (int n : {kL1, kL2})
    {
        EXPECT_FALSE(Label(n)->IsVisible()) << n;
        EXPECT_EQ(Label(n)->GetColor().a, 0.0f) << n;
        EXPECT_TRUE(Label(n)->GetNoInput()) << n;
    }
}

// The invoke action's outcomes, each from the freshly loaded fixture.
class ChatInvokeTest;
struct SInvokeCase
{
    const char* name;
    std::function<void(ChatInvokeTest&)> arrange;
    bool result;
    Strings firings;
    const char* logLine; // an error expected once, or nullptr for none
};

class ChatInvokeTest : public ChatTest, public testing::WithParamInterface<SInvokeCase>
{
public:
    using ActionFixture::SetText;
    using ChatTest::Destroy;
    using ChatTest::Get;
    using ChatTest::Panel;
    using ChatTest::Step;
};

TEST_P(ChatInvokeTest, TheInvokeActionAnswersAndFires)
{
    const SInvokeCase& c = GetParam();
    LogCapture log;
    c.arrange(*this);
    TakeFlowJournal();
    EXPECT_EQ(Invoke(), c.result);
    EXPECT_EQ(TakeFirings(), c.firings);
    // The one error expected, or no error at all.
    EXPECT_EQ(log.Count(":E:"), c.logLine ? 1u : 0u);
    if (c.logLine)
    {
        EXPECT_EQ(log.Count(c.logLine), 1u);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ChatInvokeTest,
    testing::Values(
        SInvokeCase{"NoPanel",
                    [](ChatInvokeTest& t)
                    {
                        t.Destroy(kPanel);
                        ASSERT_EQ(CChatPanel::GetInstance(), nullptr);
                    },
                    false, {}, "Can't find ChatPanel instance!"},
        SInvokeCase{"EmptyStartingState",
                    [](ChatInvokeTest& t)
                    { t.SetText(*t.Get<CChat>(kChat), "Starting State", "0:0:0:0:0:0:0:0:0:0:0"); },
                    false, {}, nullptr},
        SInvokeCase{"UnresolvedTargetChat",
                    [](ChatInvokeTest& t)
                    { t.SetText(*t.Get<CActionLogic>(kInvoke), "Target Chat", ChatGuidText(999)); },
                    false, {}, nullptr},
        SInvokeCase{"EmptyTargetChat",
                    [](ChatInvokeTest& t) { t.SetText(*t.Get<CActionLogic>(kInvoke), "Target Chat", ""); },
                    false, {}, nullptr},
        SInvokeCase{"TargetChatNamingAState",
                    [](ChatInvokeTest& t)
                    { t.SetText(*t.Get<CActionLogic>(kInvoke), "Target Chat", ChatGuidText(kS1)); },
                    false, {}, nullptr},
        SInvokeCase{"ReinvokingTheShownChat",
                    [](ChatInvokeTest& t)
                    {
                        ASSERT_TRUE(t.Get<CActionLogic>(kInvoke)->FireAction());
                        t.Step(32);
                        t.Panel()->ChooseOption(0); // O1 to S2
                        t.Step(64);
                    },
                    true, {"OnShow_S1", "OnStartChat_Panel", "OnStart_C"}, nullptr}),
    [](const testing::TestParamInfo<SInvokeCase>& info) { return std::string(info.param.name); });

// Re-invoking the shown chat goes back to its start with the state-to-state
// fade; its "OnEnd" does not fire.
TEST_F(ChatTest, ReinvokingTheShownChatStartsOver)
{
    SetT(false);
    ASSERT_TRUE(Invoke());
    Step(32);
    Panel()->ChooseOption(0); // O1 to S2
    Step(64);
    TakeFirings();
    ASSERT_TRUE(Invoke());
    EXPECT_EQ(TakeFirings(), (Strings{"OnShow_S1", "OnStartChat_Panel", "OnStart_C"}));
    EXPECT_EQ(Panel()->GetCurrentState(), State(kS1));
    Step(32);
    EXPECT_EQ(Texts(), (Strings{"S1 header", "O1 text", "O3 text"}));
    Step(32);
    EXPECT_FALSE(Label(kL1)->GetNoInput());
}

// In the hints' dry run the action counts as done and starts nothing.
TEST_F(ChatTest, ADryRunLeavesThePanelUntouched)
{
    CActionLogic::SetDryRunMode(true);
    EXPECT_TRUE(Invoke());
    CActionLogic::SetDryRunMode(false);
    EXPECT_EQ(TakeFirings(), Strings{});
    EXPECT_FALSE(Panel()->IsVisible());
    EXPECT_EQ(Panel()->GetCurrentChat(), nullptr);
    EXPECT_EQ(Texts(), (Strings{"", "", ""}));
    for (int n : {kS1, kS2, kS3})
        EXPECT_FALSE(State(n)->IsReached()) << n;
}

// A click while the panel's chat is gone closes the panel as at an end:
// "OnEndChat", no "OnEnd" (nothing is read through the dead chat).
TEST_F(ChatTest, AClickAfterTheChatIsDestroyedClosesThePanel)
{
    ASSERT_TRUE(Invoke());
    Step(32);
    TakeFirings();
    std::weak_ptr<CChat> gone = Get<CChat>(kChat);
    Destroy(kChat);
    ASSERT_TRUE(gone.expired());
    Panel()->ChooseOption(0);
    EXPECT_EQ(TakeFirings(), Strings{"OnEndChat_Panel"});
    EXPECT_FALSE(State(kS2)->IsReached());
    Step(32);
    EXPECT_FALSE(Panel()->IsVisible());
}

// A click from a label at or past the shown options is no choice.
TEST_F(ChatTest, AClickPastTheShownOptionsIsIgnored)
{
    // S3 shows one option: on L1.
    SetT(true);
    ASSERT_TRUE(Invoke());
    Step(32);
    Panel()->ChooseOption(1); // O2 to S3
    Step(64);
    TakeFirings();
    ASSERT_EQ(Panel()->GetShownOptionCount(), 1u);
    Panel()->ChooseOption(1);
    Panel()->ChooseOption(7);
    SEventCallInfo fromL2{Label(kL2)};
    Panel()->OnOptionLabelClicked(fromL2);
    EXPECT_EQ(TakeFirings(), Strings{});
    EXPECT_EQ(Panel()->GetCurrentState(), State(kS3));
    // L1's click chooses O7, which ends the chat.
    SEventCallInfo fromL1{Label(kL1)};
    Panel()->OnOptionLabelClicked(fromL1);
    EXPECT_EQ(TakeFirings(), (Strings{"OnEnd_C", "OnEndChat_Panel"}));
}

// A start without a chat or without a state answers false and leaves the
// panel as it was: hidden, with no chat, no texts and no event.
TEST_F(ChatTest, AStartWithoutChatOrStateAnswersFalseAndChangesNothing)
{
    const auto chat = Get<CChat>(kChat);
    const auto state = State(kS1);
    ASSERT_NE(chat, nullptr);
    ASSERT_NE(state, nullptr);
    for (const bool withChat : {false, true})
    {
        EXPECT_FALSE(Panel()->StartChat(withChat ? chat : nullptr, withChat ? nullptr : state)) << withChat;
        EXPECT_TRUE(TakeFirings().empty()) << withChat;
        EXPECT_EQ(Panel()->GetCurrentChat(), nullptr) << withChat;
        EXPECT_EQ(Panel()->GetCurrentState(), nullptr) << withChat;
        EXPECT_FALSE(state->IsReached()) << withChat;
        Step(64);
        EXPECT_FALSE(Panel()->IsVisible()) << withChat;
        EXPECT_EQ(Texts(), (Strings{"", "", ""})) << withChat;
    }
}

// A chat started while the panel fades out after an end opens it anew with
// the new chat's texts, instead of vanishing with the fade.
TEST_F(ChatTest, AChatStartedWhileThePanelClosesShows)
{
    SetT(false);
    ASSERT_TRUE(Invoke());
    Step(32);
    Panel()->ChooseOption(1); // O3 ends
    Step(10);
    ASSERT_TRUE(Invoke());
    Step(64);
    EXPECT_TRUE(Panel()->IsVisible());
    EXPECT_EQ(Panel()->GetColor().a, 1.0f);
    EXPECT_EQ(Texts(), (Strings{"S1 header", "O1 text", "O3 text"}));
    EXPECT_TRUE(Label(kL1)->IsVisible());
    EXPECT_FALSE(Label(kL1)->GetNoInput());
}

// A close asked again while the panel closes changes nothing: a chat started
// then still opens the panel.
TEST_F(ChatTest, ClosingAgainWhileThePanelClosesChangesNothing)
{
    SetT(false);
    ASSERT_TRUE(Invoke());
    Step(32);
    Panel()->ChooseOption(1); // O3 ends
    Step(10);
    TakeFirings();
    Panel()->ShowState(nullptr);
    EXPECT_TRUE(Panel()->IsVisible());
    EXPECT_EQ(TakeFirings(), Strings{});
    ASSERT_TRUE(Invoke());
    Step(64);
    EXPECT_TRUE(Panel()->IsVisible());
    EXPECT_EQ(Texts(), (Strings{"S1 header", "O1 text", "O3 text"}));
    EXPECT_FALSE(Label(kL1)->GetNoInput());
}

// An option deleted from the scene still counts among its state's options,
// resolves to nothing, and the panel shows the others on its labels.
TEST_F(ChatTest, ADeletedOptionStillCountsButIsNotShown)
{
    const std::shared_ptr<CChatState> s2 = State(kS2);
    const std::shared_ptr<CChatOption> o4 = Get<CChatOption>(24);
    const std::shared_ptr<CChatOption> o6 = Get<CChatOption>(26);
    Destroy(25);
    ASSERT_EQ(m_scene->FindObjectById(ParseGuidText(ChatGuidText(25))), nullptr);
    EXPECT_EQ(s2->GetOptionCount(), 3u);
    EXPECT_EQ(s2->GetOption(0), o4);
    EXPECT_EQ(s2->GetOption(1), nullptr);
    EXPECT_EQ(s2->GetOption(2), o6);
    EXPECT_EQ(s2->GetOption(3), nullptr);
    LogCapture log;
    Panel()->SetupLabelTexts(s2);
    EXPECT_EQ(Texts(), (Strings{"S2 header", "O4 text", "O6 text"}));
    EXPECT_EQ(Panel()->GetShownOptionCount(), 2u);
    EXPECT_EQ(log.Count("To many options!"), 0u);
}

// A second panel loaded becomes the instance that chats use.
TEST_F(ChatTest, ASecondPanelLoadedBecomesTheInstance)
{
    const std::shared_ptr<CChatPanel> first = Panel();
    auto second = Make<CChatPanel>("Second", "CChatPanel");
    second->OnLoad();
    EXPECT_EQ(CChatPanel::GetInstance(), second);
    ASSERT_TRUE(Invoke());
    EXPECT_TRUE(second->IsVisible());
    EXPECT_EQ(second->GetCurrentState(), State(kS1));
    EXPECT_FALSE(first->IsVisible());
    EXPECT_EQ(first->GetCurrentChat(), nullptr);
}

// Options are offered by their conditions: a table of groups, each in
// all-of and any-of mode.
struct SOfferCase
{
    const char* name;
    std::vector<const char*> members; // "true", "false" or "plain" (an object that is no condition)
    bool allOf;
    bool anyOf;
};

class ChatOfferTest : public ActionFixture, public testing::WithParamInterface<SOfferCase>
{
};

TEST_P(ChatOfferTest, TheConditionsDecideTheOffer)
{
    const SOfferCase& c = GetParam();
    for (bool all : {true, false})
    {
        auto option = Make<CChatOption>(std::string("Option ") + (all ? "all" : "any"), "CChatOption");
        if (!c.members.empty())
        {
            auto group = Make<CHierarchyObject>("Conditions", "CHierarchyObject", option);
            int i = 0;
            for (const char* member : c.members)
            {
                const std::string name = std::string("M") + std::to_string(i++);
                if (std::string(member) == "plain")
                    Make<CHierarchyObject>(name, "CHierarchyObject", group);
                else
                    Condition(name, group, std::string(member) == "true");
            }
        }
        SetText(*option, "All conditions must be true", all ? "1" : "0");
        EXPECT_EQ(option->AreConditionsMet(), all ? c.allOf : c.anyOf) << (all ? "all-of" : "any-of");
    }
}

INSTANTIATE_TEST_SUITE_P(Groups, ChatOfferTest,
                         testing::Values(SOfferCase{"NoConditions", {}, true, true},
                                         SOfferCase{"OnlyObjectsThatAreNoConditions", {"plain"}, true, false},
                                         SOfferCase{"OneFalseOneTrue", {"false", "true"}, false, true},
                                         SOfferCase{"AllTrue", {"true", "true"}, true, true}),
                         [](const testing::TestParamInfo<SOfferCase>& info) { return std::string(info.param.name); });

// A new option has "All conditions must be true" clear, a new action set.
TEST_F(ChatTest, ANewChatOptionIsAnyOfAndANewActionAllOf)
{
    EXPECT_FALSE(Make<CChatOption>("Option", "CChatOption")->GetAllConditionsMustBeTrue());
    EXPECT_TRUE(Make<CActionLogic>("Action", "CInvokeChatAction")->GetAllConditionsMustBeTrue());
    EXPECT_EQ(Text(*Make<CChatOption>("Option 2", "CChatOption"), "All conditions must be true"), "0");
}

// Each chat class hands itself out under its own type.
template <class T> void ExpectSelfOfItsOwnType(const std::shared_ptr<T>& object)
{
    ASSERT_NE(object, nullptr);
    const std::shared_ptr<T> self = object->GetSelf();
    EXPECT_EQ(self, object) << object->GetName();
}

TEST_F(ChatTest, EachChatClassGivesItselfUnderItsOwnType)
{
    ExpectSelfOfItsOwnType(Make<CChat>("Chat", "CChat"));
    ExpectSelfOfItsOwnType(Make<CChatState>("State", "CChatState"));
    ExpectSelfOfItsOwnType(Make<CChatOption>("Option", "CChatOption"));
    ExpectSelfOfItsOwnType(Panel());
    ExpectSelfOfItsOwnType(Make<CInvokeChatAction>("Invoke", "CInvokeChatAction"));
    ExpectSelfOfItsOwnType(Reached(0, false));
}

// The font texts of the cyclic chat, each state once.
TEST_F(ChatTest, GatherFontTextsListsEveryTextOnceWithItsFonts)
{
    using Pairs = std::vector<std::pair<std::string, std::string>>;
    LogCapture log;
    Pairs pairs;
    Get<CChat>(kChat)->GatherFontTexts(pairs);
    const Pairs expected{
        {"F1", "S1 header"}, {"F1", "S2 header"}, {"F1", "S3 header"}, {"F2", "O1 text"}, {"F3", "O1 text"},
        {"F2", "O2 text"},   {"F3", "O2 text"},   {"F2", "O3 text"},   {"F3", "O3 text"}, {"F2", "O4 text"},
        {"F3", "O4 text"},   {"F2", "O5 text"},   {"F3", "O5 text"},   {"F2", "O6 text"}, {"F3", "O6 text"},
        {"F2", "O7 text"},   {"F3", "O7 text"},
    };
    EXPECT_EQ(pairs, expected);
    EXPECT_EQ(log.Count("GatherFontTexts"), 0u);
}

struct SGatherFault
{
    const char* name;
    int removed; // the object taken out of the scene first
    const char* error;
};

class ChatGatherFaultTest : public ChatTest, public testing::WithParamInterface<SGatherFault>
{
};

// Without a panel, a header label or any option label: one error line and
// nothing from the graph.
TEST_P(ChatGatherFaultTest, AMissingPartLogsAndAddsNothing)
{
    const SGatherFault& c = GetParam();
    std::vector<int> removed{c.removed};
    if (c.removed == kL1)
        removed.push_back(kL2);
    for (int n : removed)
        Destroy(n);
    LogCapture log;
    std::vector<std::pair<std::string, std::string>> pairs;
    Get<CChat>(kChat)->GatherFontTexts(pairs);
    EXPECT_TRUE(pairs.empty());
    EXPECT_EQ(log.Count(c.error), 1u);
    EXPECT_EQ(log.Count("[GatherFontTexts]"), 1u);
}

INSTANTIATE_TEST_SUITE_P(
    Faults, ChatGatherFaultTest,
    testing::Values(SGatherFault{"NoPanel", kPanel, "[GatherFontTexts] Can't find ChatPanel instance!"},
                    SGatherFault{"NoHeaderLabel", kHeader, "[GatherFontTexts] Can't GetHeaderLabelFont from ChatPanel!"},
                    SGatherFault{"NoOptionLabel", kL1, "[GatherFontTexts] Can't GetOptionLabelFonts from ChatPanel!"}),
    [](const testing::TestParamInfo<SGatherFault>& info) { return std::string(info.param.name); });
} // namespace
} // namespace Tarvo
