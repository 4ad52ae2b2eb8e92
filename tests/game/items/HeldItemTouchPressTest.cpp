// The held item with fingers on the real input pipeline: touches (and mouse
// clicks) go through the engine's input facade (on a clock the test drives) to its gesture
// sequences and recognizers and from there to the fixture's widgets input
// manager. A held item given back outside the gesture that picked it up ends
// that gesture, so the next tap reaches what it lands on; and a game saved
// while an item was held leaves no input restriction after its load.
#include "HeldItemTestSupport.h"

#include "input/LowLevelInput.h"
#include "input/GestureEvents.h"
#include "input/InputPositionsTransformer.h"
#include "io/MemoryStream.h"
#include "widgets/WidgetSupport.h"

#include <gtest/gtest.h>

#include <functional>

using namespace Tarvo;
using namespace Tarvo::Test;
using Strings = std::vector<std::string>;

namespace
{
class HeldItemTouchPressTest : public HeldItemTest
{
protected:
    void SetUp() override
    {
        HeldItemTest::SetUp();
        m_touchInput = std::static_pointer_cast<CNewInput>(CNewInput::Create([this] { return m_now; }));
        ASSERT_NE(m_touchInput, nullptr);
        m_touchInput->SetWidgetsInputManager(m_input->manager);
        m_touchInput->SetEmulationMode(EmulationMode::Mobile);
        ASSERT_TRUE(m_touchInput->HasTouch());
        // Window and game coordinates are the same here.
        m_touchInput->GetPositionsTransformer()->SetValidRect(vec2(0.0f, 0.0f), vec2(1024.0f, 768.0f));
        CKelm::GetServiceSlots().input = m_touchInput;
    }

    void TearDown() override
    {
        CKelm::GetServiceSlots().input.reset();
        m_touchInput.reset();
        HeldItemTest::TearDown();
    }

    // The step's input arrives `ms` later; the frame processes it for the scene, which then updates.
    void TouchFrame(uint32_t ms, const std::function<void(ILowLevelInput&)>& step)
    {
        m_now += ms;
        step(*m_touchInput->GetLowLevelInput());
        m_touchInput->ProcessInput(scene);
        Step(1);
    }
    // A finger down and up 50 ms later at the point, then a frame without input.
    void Tap(const vec2& point)
    {
        TouchFrame(20, [&](ILowLevelInput& in) { in.OnTouchDown(1, point, true); });
        TouchFrame(50, [&](ILowLevelInput& in) { in.OnTouchUp(1, point, true); });
        TouchFrame(20, [](ILowLevelInput&) {});
    }

    // The mouse moves to the point, its left button goes down and, a frame later, up.
    void MouseClick(const vec2& point)
    {
        TouchFrame(20, [&](ILowLevelInput& in) { in.OnMouseMove(point, 0); });
        TouchFrame(20, [&](ILowLevelInput& in) { in.OnMouseDown(point, 0, 0); });
        TouchFrame(50, [&](ILowLevelInput& in) { in.OnMouseUp(point, 0, 0); });
        TouchFrame(20, [](ILowLevelInput&) {});
    }

    // A plain widget at (450, 250), 100 x 100, whose "OnClick" writes "event Plain clicked".
    vec2 AddPlainWidget()
    {
        const auto plain = std::dynamic_pointer_cast<CWidget>(
            scene->CreateObject("Plain", "CWidget", Find<CHierarchyObject>("Screen")));
        EXPECT_NE(plain, nullptr);
        if (!plain)
            return vec2();
        SetPropertyValue(*plain, "Transformation.Position", std::string("450:250"));
        SetPropertyValue(*plain, "Width", std::string("100"));
        SetPropertyValue(*plain, "Height", std::string("100"));
        SetPropertyValue(*plain, "No Input", false);
        const auto log = std::dynamic_pointer_cast<CRttiClass>(
            scene->CreateObject("OnClick_log", "CLogDebugInfoAction", plain));
        EXPECT_NE(log, nullptr);
        if (log)
            SetPropertyValue(*log, "Log text", std::string("event Plain clicked"));
        return vec2(500.0f, 300.0f);
    }

    uint32_t m_now = 1000;
    std::shared_ptr<CNewInput> m_touchInput;
};
} // namespace

// A tap on Key's slot picks Key up (the grabbed-item icon) and the grab waits
// for the tap that puts it down. Key given back by a call, or used up by an
// action, outside that gesture: the grab is over, so the next tap reaches the
// widget under the finger, and the slot picks Key up again with a tap.
TEST_F(HeldItemTouchPressTest, ADropOutsideTheGestureLetsTheNextTapReachTheWidgetUnderIt)
{
    struct Case
    {
        const char* what;
        bool usedUp;
    };
    // Last: Key is gone then.
    const Case cases[] = {{"given back by a call", false}, {"used up by an action", true}};
    const vec2 plain = AddPlainWidget();
    Collect("Key");
    const std::shared_ptr<CItem> item = Item("Key");
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        ASSERT_EQ(SlotItem(0), "Key");
        Tap(SlotCentre(0));
        ASSERT_EQ(Inventory()->GetPickedItem(), item);
        ASSERT_EQ(Inventory()->GetPresentationMode(), 3);
        ASSERT_TRUE(CGrabbedItemIcon::IsShowing());
        Events();

        if (c.usedUp)
            Inventory()->RemoveItem(item);
        else
            EXPECT_TRUE(Inventory()->DropSelected(false));
        EXPECT_EQ(Inventory()->GetPickedItem(), nullptr);
        Step(100);
        Events();

        Tap(plain);
        EXPECT_TRUE(HasLine(Events(), "Plain clicked"));
        if (!c.usedUp)
        {
            Tap(SlotCentre(0));
            EXPECT_EQ(Inventory()->GetPickedItem(), item) << "picked up afresh";
            EXPECT_TRUE(Inventory()->DropSelected(true));
            Step(1);
        }
    }
}

// A game saved while Key was held, by the mouse or by a finger: after its load
// nothing is held, no input restriction is left, and a plain widget takes a
// mouse click and a tap.
TEST_F(HeldItemTouchPressTest, AfterTheLoadOfAGameSavedWhileHoldingPlainWidgetsTakeClicksAndTaps)
{
    for (const bool touch : {false, true})
    {
        SCOPED_TRACE(touch ? "held by a finger" : "held by the mouse");
        m_touchInput->SetEmulationMode(touch ? EmulationMode::Mobile : 0);
        if (SlotItem(0) != "Key")
            Collect("Key");
        Inventory()->Open();
        Step(80);
        if (touch)
            Tap(SlotCentre(0));
        else
            MouseClick(SlotCentre(0));
        ASSERT_EQ(Inventory()->GetPickedItem(), Item("Key"));
        ASSERT_EQ(Inventory()->GetPresentationMode(), touch ? 3 : 1);
        ASSERT_FALSE(Allowed("Screen.HUD.LeftButton"));

        ASSERT_NO_FATAL_FAILURE(Reload());
        EXPECT_EQ(Inventory()->GetPickedItem(), nullptr);
        EXPECT_EQ(Item("Key")->GetObjectState(), 1);
        EXPECT_TRUE(Allowed("Screen.HUD.LeftButton"));
        const vec2 plain = AddPlainWidget();
        EXPECT_TRUE(Allowed("Screen.Plain"));
        Events();
        MouseClick(plain);
        EXPECT_TRUE(HasLine(Events(), "Plain clicked")) << "a mouse click";
        Tap(plain);
        EXPECT_TRUE(HasLine(Events(), "Plain clicked")) << "a tap";
        scene->DestroyObject(Find<CHierarchyObject>("Screen.Plain"));
        Step(1);
    }
}

// A game saved while a scene item (Ladder, taken from its object) was held:
// after its load Ladder is back at its object, which is usable again, nothing
// is held and no input restriction is left; the object gives Ladder again.
TEST_F(HeldItemTouchPressTest, AfterTheLoadOfAGameSavedWhileHoldingASceneItemItIsBackAtItsObject)
{
    SGrabGestureEventInfo grab;
    grab.device = GestureDeviceMouse;
    grab.button = 0;
    grab.state = 3;
    grab.position = vec2(250.0f, 150.0f);
    LadderObject()->HandleGrabStart(&grab);
    ASSERT_EQ(Inventory()->GetPickedItem(), Ladder());
    ASSERT_EQ(Ladder()->GetObjectState(), 2);
    ASSERT_FALSE(LadderObject()->IsActive());
    ASSERT_FALSE(Allowed("Screen.HUD.LeftButton"));

    ASSERT_NO_FATAL_FAILURE(Reload());
    EXPECT_EQ(Inventory()->GetPickedItem(), nullptr);
    EXPECT_EQ(Ladder()->GetObjectState(), 0);
    EXPECT_TRUE(LadderObject()->IsActive());
    EXPECT_TRUE(Allowed("Screen.HUD.LeftButton"));
    EXPECT_EQ(Find<CHierarchyObject>("Screen.HUD")->FindChildByName("____ITEM__FLIGHT__0__"), nullptr)
        << "no flight back";

    LadderObject()->HandleGrabStart(&grab);
    EXPECT_EQ(Inventory()->GetPickedItem(), Ladder());
    EXPECT_EQ(Ladder()->GetObjectState(), 2);
}
