// The cursor animation with clicks given to the widgets input manager and
// frames of 1/64 s: while the scenario plays the pointer's layer is hidden, a
// button takes no click, the affected objects draw at priority 12 and the
// following widget sits at the pointer; at the scenario's end everything
// comes back, also after a second firing while it played.
#include "ActionTestSupport.h"

#include "game/actions/CursorAnimationAction.h"

#include "input/ActiveWidgetsFilter.h"
#include "input/Cursor.h"
#include "input/Input.h"
#include "input/RecordingCursorDevice.h"
#include "objects/Key.h"
#include "objects/Scenario.h"
#include "objects/Track.h"
#include "reflection/ClassField.h"
#include "reflection/ClassTypeInfo.h"
#include "reflection/Property.h"
#include "reflection/TriggerImpl.h"
#include "scene2d/HierarchyObject2D.h"
#include "support/NullInput.h"
#include "widgets/Widget.h"
#include "widgets/WidgetSupport.h"
#include "widgets/WidgetsInputManager.h"

#include <gmock/gmock.h>

namespace CursorAnimationActionTests
{

using namespace Tarvo;
using namespace Tarvo::Test;

namespace
{
constexpr float kFrame = 1.0f / 64.0f;
constexpr int32_t kLayer = 13;
const vec2 kOnButton(150.0f, 150.0f);

// An input whose pointer the test sets (always inside the window); the
// filter is the manager's.
class PointerInput : public Tarvo::Test::NullInput
{
public:
    // No transformer: the pointer counts as inside the window.
    IInputPositionsTransformer* GetPositionsTransformer() override { return nullptr; }
    vec2 GetPointerPosition() override { return pointer; }
    IActiveWidgetsFilter* GetActiveWidgetsFilter() override
    {
        return manager ? &manager->GetActiveWidgetsFilter() : nullptr;
    }
    std::shared_ptr<IWidgetsInputManager> GetWidgetsInputManager() override { return manager; }

    vec2 pointer;
    std::shared_ptr<IWidgetsInputManager> manager;
};

class CursorAnimationActionTest : public ActionFixture
{
protected:
    void SetUp() override
    {
        ActionFixture::SetUp();
        m_input = std::make_shared<PointerInput>();
        m_input->manager = InstallWidgetsInputManager(m_input);
        m_input->manager->SetRoot(m_scene);
        CKelm::GetServiceSlots().input = m_input;
        m_device = std::make_shared<RecordingCursorDevice>();
        m_cursor = std::make_shared<CCursor>(m_device);
        CKelm::GetServiceSlots().cursor = m_cursor;

        m_button = Make<CWidget>("Button", "CWidget");
        ASSERT_NE(m_button, nullptr);
        m_button->SetPosition(vec2(100.0f, 100.0f));
        ASSERT_TRUE(SetPropertyValue(*m_button, "Width", 100.0f));
        ASSERT_TRUE(SetPropertyValue(*m_button, "Height", 100.0f));
        m_clicks = Recorder("OnClick_1", m_button);
        m_key = Make<CWidget>("Key", "CWidget");
        ASSERT_NE(m_key, nullptr);
        m_key->Hide();
        for (const auto& [name, priority] : {std::pair{"Chest", 3}, {"Lid", 9}})
        {
            auto object = Make<CHierarchyObject2D>(name, "CHierarchyObject2D");
            ASSERT_NE(object, nullptr);
            object->SetDrawPriority(priority);
            m_objects.push_back(object);
        }
        m_turn = MakeTurn();
        ASSERT_NE(m_turn, nullptr);
        m_action = Make<CActionLogic>("TurnKey", "CPlayCursorAnimationAction");
        ASSERT_NE(m_action, nullptr);
        Refer(*m_action, "Target", m_turn);
        Refer(*m_action, "Cursor Following widget", m_key);
        SetText(*m_action, "Follow the cursor", "1");
        AddAffected(m_objects[0]);
        AddAffected(m_objects[1]);
    }
    void TearDown() override
    {
        m_objects.clear();
        ActionFixture::TearDown();
        m_input.reset();
        m_cursor.reset();
    }

    // A scenario of a quarter of a second that turns the key's angle.
    std::shared_ptr<CScenario> MakeTurn()
    {
        auto scenario = Make<CScenario>("Turn", "CScenario");
        auto track = Make<CTrack>("Track", "CTrack", scenario);
        if (!scenario || !track)
            return nullptr;
        track->SetTargetObject(m_key);
        track->SetPropertyName("Transformation.Scale");
        for (const auto& [time, x] : {std::pair{0.0f, 1.0f}, {0.25f, 2.0f}})
        {
            auto key = Make<CKeyVec2>("K" + std::to_string(int(time * 4)), "CKeyVec2", track);
            if (!key)
                return nullptr;
            key->SetTimeOffset(time);
            key->SetBlendMode(kBlendLinear);
            key->SetPosition(vec2(x, x));
        }
        return scenario;
    }
    void AddAffected(const std::shared_ptr<CHierarchyObject2D>& object)
    {
        const std::shared_ptr<IProperty> property = m_action->FindProperty("Affected Objects", "");
        ASSERT_NE(property, nullptr);
        const unsigned count = unsigned(property->GetElementCount());
        ASSERT_TRUE(property->InsertElementFromReference(count, object->GetGUID()));
    }
    void ClickAt(const vec2& point)
    {
        m_input->pointer = point;
        const std::shared_ptr<IWidgetsInputManager>& manager = m_input->manager;
        manager->BeginInputFrame();
        manager->OnPointerMove(point, 0);
        manager->OnPointerDown(point, 0, 0);
        manager->OnPointerUp(point, 0, 0);
        manager->EndInputFrame();
    }
    void Step(int frames)
    {
        for (int i = 0; i < frames; ++i)
            m_scene->Update(kFrame);
    }
    bool Playing() { return Text(*m_action, "Playing") == "1"; }
    std::vector<int> Priorities() const
    {
        std::vector<int> priorities;
        for (const auto& object : m_objects)
            priorities.push_back(object->GetDrawPriority());
        return priorities;
    }
    bool LayerExists() { return m_cursor->GetLayerCursor(kLayer).layer == kLayer; }

    std::shared_ptr<PointerInput> m_input;
    std::shared_ptr<RecordingCursorDevice> m_device;
    std::shared_ptr<CCursor> m_cursor;
    std::shared_ptr<CWidget> m_button;
    std::shared_ptr<CFlowRecordingAction> m_clicks;
    std::shared_ptr<CWidget> m_key;
    std::vector<std::shared_ptr<CHierarchyObject2D>> m_objects;
    std::shared_ptr<CScenario> m_turn;
    std::shared_ptr<CActionLogic> m_action;
};

TEST_F(CursorAnimationActionTest, WhilePlayingThePointerHidesInputIsBlockedAndObjectsRise)
{
    ClickAt(kOnButton);
    ASSERT_EQ(m_clicks->firings, 1) << "the button takes clicks before";
    m_input->pointer = vec2(300.0f, 200.0f);

    EXPECT_TRUE(m_action->FireAction());
    EXPECT_TRUE(Playing());
    EXPECT_TRUE(m_turn->IsPlaying());
    EXPECT_TRUE(LayerExists());
    EXPECT_FALSE(m_cursor->IsLayerVisible(kLayer));
    EXPECT_TRUE(m_key->IsVisible());
    EXPECT_EQ(m_key->GetGlobalPosition(), vec2(300.0f, 200.0f));
    EXPECT_EQ(Priorities(), (std::vector<int>{12, 12}));

    // A second firing while it plays: the priorities from before stay saved.
    EXPECT_TRUE(m_action->FireAction());
    ClickAt(kOnButton);
    EXPECT_EQ(m_clicks->firings, 1) << "no widget takes input";
    m_input->pointer = vec2(320.0f, 240.0f);
    Step(4);
    EXPECT_EQ(m_key->GetGlobalPosition(), vec2(320.0f, 240.0f)) << "the follower keeps to the pointer";

    // The end ("OnEnd" calls "ShowCursor"): all back.
    Step(16);
    EXPECT_FALSE(m_turn->IsPlaying());
    EXPECT_FALSE(Playing());
    EXPECT_FALSE(LayerExists());
    EXPECT_TRUE(m_cursor->IsLayerVisible(kLayer));
    EXPECT_FALSE(m_key->IsVisible());
    EXPECT_EQ(Priorities(), (std::vector<int>{3, 9}));
    ClickAt(kOnButton);
    EXPECT_EQ(m_clicks->firings, 2);

    // And again from the start: one connection, the same way back.
    EXPECT_TRUE(m_action->FireAction());
    EXPECT_EQ(Priorities(), (std::vector<int>{12, 12}));
    ClickAt(kOnButton);
    EXPECT_EQ(m_clicks->firings, 2);
    Step(20);
    EXPECT_FALSE(Playing());
    EXPECT_EQ(Priorities(), (std::vector<int>{3, 9}));
    ClickAt(kOnButton);
    EXPECT_EQ(m_clicks->firings, 3);
}

// Without "Block screen" clicks pass; with "Reverse Animation" the scenario
// plays backward; without "Follow the cursor" the widget is placed once.
TEST_F(CursorAnimationActionTest, TheSwitches)
{
    SetText(*m_action, "Block screen", "0");
    SetText(*m_action, "Reverse Animation", "1");
    SetText(*m_action, "Follow the cursor", "0");
    m_input->pointer = vec2(410.0f, 420.0f);
    EXPECT_TRUE(m_action->FireAction());
    EXPECT_FALSE(m_turn->IsForwardDirection());
    ClickAt(kOnButton);
    EXPECT_EQ(m_clicks->firings, 1);
    Step(2);
    EXPECT_EQ(m_key->GetGlobalPosition(), vec2(410.0f, 420.0f)) << "placed at firing only";
    Step(20);
    EXPECT_FALSE(Playing());
}

// "ShowCursor" restores only what the animation raised: called without a
// firing it changes no priority; an object found only at the end keeps its
// own; an object lowered meanwhile gets its old priority back.
TEST_F(CursorAnimationActionTest, ShowCursorRestoresOnlyWhatItRaised)
{
    Function<void()> show;
    ASSERT_TRUE(m_action->BindFunction("ShowCursor", &show)) << "content may call it";
    m_cursor->SetLayerVisible(kLayer, false);
    std::static_pointer_cast<CPlayCursorAnimationAction>(m_action)->ShowCursor();
    EXPECT_FALSE(LayerExists()) << "the layer goes";
    EXPECT_EQ(Priorities(), (std::vector<int>{3, 9}));

    // The lid is missing at the firing and back at the end.
    const KELM_GUID lid = m_objects[1]->GetGUID();
    Refer(*m_action, "Target", m_turn);
    const auto property = m_action->FindProperty("Affected Objects", "");
    ASSERT_TRUE(property->SetElementFromReference(1, KELM_GUID::GetNull()));
    EXPECT_TRUE(m_action->FireAction());
    EXPECT_EQ(Priorities(), (std::vector<int>{12, 9}));
    ASSERT_TRUE(property->SetElementFromReference(1, lid));
    m_objects[1]->SetDrawPriority(10);
    Step(20);
    EXPECT_FALSE(Playing());
    EXPECT_EQ(Priorities(), (std::vector<int>{3, 10}));
}

// A looping scenario never ends: the animation holds the pointer, the input
// and the priorities until "ShowCursor" is called some other way.
TEST_F(CursorAnimationActionTest, ALoopingScenarioHoldsEverythingUntilShowCursorIsCalled)
{
    SetText(*m_turn, "Auto loop", "1");
    EXPECT_TRUE(m_action->FireAction());
    Step(64);
    EXPECT_TRUE(m_turn->IsPlaying());
    EXPECT_TRUE(Playing());
    EXPECT_FALSE(m_cursor->IsLayerVisible(kLayer));
    EXPECT_TRUE(m_key->IsVisible());
    EXPECT_EQ(Priorities(), (std::vector<int>{12, 12}));
    ClickAt(kOnButton);
    EXPECT_EQ(m_clicks->firings, 0);

    std::static_pointer_cast<CPlayCursorAnimationAction>(m_action)->ShowCursor();
    EXPECT_FALSE(Playing());
    EXPECT_FALSE(LayerExists());
    EXPECT_FALSE(m_key->IsVisible());
    EXPECT_EQ(Priorities(), (std::vector<int>{3, 9}));
    ClickAt(kOnButton);
    EXPECT_EQ(m_clicks->firings, 1);
}

// In a dry run: the scenario's play and end actions fire; nothing else changes.
TEST_F(CursorAnimationActionTest, ADryRunOnlyPassesOnToTheScenariosActions)
{
    Recorder("OnPlay_1", m_turn);
    Recorder("OnEnd_1", m_turn);
    TakeFlowJournal();
    CActionLogic::SetDryRunMode(true);
    EXPECT_TRUE(m_action->FireAction());
    CActionLogic::SetDryRunMode(false);
    EXPECT_THAT(TakeFlowJournal(), testing::ElementsAre("fake OnPlay_1", "fake OnEnd_1"));
    EXPECT_FALSE(Playing());
    EXPECT_FALSE(m_turn->IsPlaying());
    EXPECT_FALSE(LayerExists());
    EXPECT_FALSE(m_key->IsVisible());
    EXPECT_EQ(Priorities(), (std::vector<int>{3, 9}));

    Refer(*m_action, "Target", nullptr);
    EXPECT_FALSE(m_action->FireAction());
    EXPECT_FALSE(LayerExists());
}

// A dry run fires the play event of the direction the firing would play
// ("OnPlayBackward" with "Reverse Animation"), whichever way the scenario
// last played, and leaves the scenario's direction as it was.
TEST_F(CursorAnimationActionTest, ADryRunFiresThePlayEventOfTheDirectionTheFiringWouldPlay)
{
    Recorder("OnPlay_1", m_turn);
    Recorder("OnPlayBackward_1", m_turn);
    Recorder("OnEnd_1", m_turn);
    struct Case
    {
        bool reverse;
        bool scenarioForward;
        const char* playEvent;
    };
    for (const Case& c : {Case{true, true, "fake OnPlayBackward_1"}, Case{false, false, "fake OnPlay_1"},
                          Case{true, false, "fake OnPlayBackward_1"}, Case{false, true, "fake OnPlay_1"}})
    {
        SCOPED_TRACE(std::string(c.reverse ? "reverse" : "forward") + ", scenario " +
                     (c.scenarioForward ? "forward" : "backward"));
        SetText(*m_action, "Reverse Animation", c.reverse ? "1" : "0");
        m_turn->SetForwardDirection(c.scenarioForward);
        TakeFlowJournal();
        CActionLogic::SetDryRunMode(true);
        EXPECT_TRUE(m_action->FireAction());
        CActionLogic::SetDryRunMode(false);
        EXPECT_THAT(TakeFlowJournal(), testing::ElementsAre(c.playEvent, "fake OnEnd_1"));
        EXPECT_EQ(m_turn->IsForwardDirection(), c.scenarioForward);
        EXPECT_FALSE(m_turn->IsPlaying());
    }
}
} // namespace
} // namespace CursorAnimationActionTests
