// Chats in a running game: the chat fixture as the start-up location of a
// small project on a whole engine core with the null renderer; clicks are
// SDL events pushed into a window whose records go through the real input
// source and the widgets input manager; one UpdateProject of 1/64 s per
// frame. The fixture's events fire recording actions, so the journal tells
// what fired and in which order.
#include "ChatTestSupport.h"
#include "scene/GuidText.h"
#include "support/WindowedProject.h"

#include <gtest/gtest.h>

namespace Tarvo
{
namespace
{
using Strings = std::vector<std::string>;
using namespace Tarvo::Test;
const char* const kChatLoopTooMany = "To many options! Found 3 to show but only 2 labels specified! Ignoring last ones.";

const char* const kChatLoopProject = R"(<?xml version="1.0" encoding="utf-8"?>
<HIERARCHY>
  <OBJECT NAME="chats" CLASSNAME="CProject" GUID="4701:0:0:0:0:0:0:0:0:1:0">
    <SCHEMA>
      <PROPERTY NAME="StartUp Hierarchy">4701:0:0:0:0:0:0:0:0:11:0</PROPERTY>
    </SCHEMA>
    <OBJECT NAME="Standard" CLASSNAME="CProject_GameContent" GUID="4701:0:0:0:0:0:0:0:0:10:0">
      <OBJECT NAME="chat" CLASSNAME="CProject_Location" GUID="4701:0:0:0:0:0:0:0:0:11:0">
        <SCHEMA><PROPERTY NAME="Filename">chat.kelmmap</PROPERTY></SCHEMA>
      </OBJECT>
    </OBJECT>
  </OBJECT>
</HIERARCHY>
)";

// Points on the option labels L1 and L2 (the panel lies at y 500).
constexpr int kL1X = 250;
constexpr int kL2X = 650;
constexpr int kLabelY = 620;

class ChatFrameLoop : public WindowedProjectTest
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(RegisterFlowTestClasses());
        FlowJournal().clear();
        Write("Game/chats.kelmproject", kChatLoopProject);
        Write("Game/chat.kelmmap", ChatFixtureText());
        StartWindowedProject("chats.kelmproject", "", 2);
        TakeFlowJournal();
    }
    template <class T> std::shared_ptr<T> Get(int n)
    {
        auto object = std::dynamic_pointer_cast<T>(m_scene->FindObjectById(ParseGuidText(ChatGuidText(n))));
        EXPECT_NE(object, nullptr) << n;
        return object;
    }
    std::shared_ptr<CLabel> Label(int n) { return Get<CLabel>(n); }
    Strings Texts() { return {Label(kHeader)->GetText(), Label(kL1)->GetText(), Label(kL2)->GetText()}; }
    // The pointer moves there and the button goes down and up, all handled
    // in the one frame that runs.
    void ClickNow(int x)
    {
        PushMove(x, kLabelY);
        PushButton(true, SDL_BUTTON_LEFT, x, kLabelY);
        PushButton(false, SDL_BUTTON_LEFT, x, kLabelY);
        Frames(1);
    }
};

// Start, the first answer's timing, the warning and its fades, the cycle
// back with the condition now holding, and the end.
TEST_F(ChatFrameLoop, ClicksWalkTheChatThroughItsFades)
{
    Get<CFlowTestCondition>(kT)->answer = false;
    ASSERT_TRUE(Get<CActionLogic>(kInvoke)->FireAction());
    EXPECT_EQ(TakeFirings(), (Strings{"OnFirstShow_S1", "OnShow_S1", "OnStartChat_Panel", "OnStart_C"}));
    EXPECT_EQ(Texts(), (Strings{"S1 header", "O1 text", "O3 text"}));

    // Input comes with the end of the fade-in, 32 frames after the start.
    Frames(30);
    ClickNow(kL1X); // frame 31
    EXPECT_EQ(TakeFirings(), Strings{});
    Frames(1);
    ClickNow(kL1X); // frame 33: O1 to S2
    EXPECT_EQ(TakeFirings(), (Strings{"OnFirstShow_S2", "OnShow_S2"}));

    // The labels keep S1's texts while they fade out (the click's own frame
    // is the fade's first), then show S2's first two.
    Frames(30);
    EXPECT_EQ(Texts(), (Strings{"S1 header", "O1 text", "O3 text"}));
    EXPECT_EQ(m_log->Count(kChatLoopTooMany), 0u);
    Frames(1);
    EXPECT_EQ(Texts(), (Strings{"S2 header", "O4 text", "O5 text"}));
    EXPECT_EQ(m_log->Count(kChatLoopTooMany), 1u);
    Frames(31);
    EXPECT_TRUE(Label(kL1)->GetNoInput());
    ClickNow(kL1X); // frame 64 of the change: input is back only after it
    EXPECT_EQ(TakeFirings(), Strings{});
    EXPECT_FALSE(Label(kL1)->GetNoInput());

    // T holds: O4 back to S1, which fires only "OnShow" and now offers O1, O2.
    Get<CFlowTestCondition>(kT)->answer = true;
    ClickNow(kL1X);
    EXPECT_EQ(TakeFirings(), Strings{"OnShow_S1"});
    Frames(64);
    EXPECT_EQ(Texts(), (Strings{"S1 header", "O1 text", "O2 text"}));
    EXPECT_EQ(m_log->Count(kChatLoopTooMany), 2u);

    // O2 to S3, then O7 ends the chat at once; the panel is gone 32 frames later.
    ClickNow(kL2X);
    EXPECT_EQ(TakeFirings(), (Strings{"OnFirstShow_S3", "OnShow_S3"}));
    Frames(64);
    EXPECT_EQ(Texts(), (Strings{"S3 header", "O7 text", ""}));
    ClickNow(kL2X); // nothing is shown on L2
    EXPECT_EQ(TakeFirings(), Strings{});
    ClickNow(kL1X);
    EXPECT_EQ(TakeFirings(), (Strings{"OnEnd_C", "OnEndChat_Panel"}));
    const auto panel = Get<CChatPanel>(kPanel);
    Frames(30);
    EXPECT_TRUE(panel->IsVisible());
    Frames(1);
    EXPECT_FALSE(panel->IsVisible());
    EXPECT_EQ(Texts(), (Strings{"", "", ""}));
}
} // namespace
} // namespace Tarvo
