// Recorded mouse and finger traces replayed through the whole input road:
// the queueing receiver stamps each event with the injected clock, every step
// is one frame of the input facade, the input state routes the touches (the
// left button as the mouse's pseudo-touch) to gesture sequences, whose
// recognizers report to the widgets input manager, which drives the widgets.
#include "input/Input.h"
#include "input/LowLevelInput.h"

#include "WidgetsGestureFixture.h"

#include <gtest/gtest.h>

#include <algorithm>

using namespace Tarvo;
using namespace Tarvo::Test;
using Strings = std::vector<std::string>;

namespace
{
enum class Act
{
    Down,
    Move,
    Up,
};

struct Step
{
    uint32_t time;
    Act act;
    vec2 point;
};

class WidgetsGestureTraceTest : public GestureFixture
{
protected:
    // Each step is one frame at its time; the finger is touch 7.
    void Replay(const std::vector<Step>& trace, bool finger)
    {
        for (const Step& step : trace)
        {
            m_now = step.time;
            ILowLevelInput& in = *m_input->GetLowLevelInput();
            switch (step.act)
            {
            case Act::Down:
                finger ? in.OnTouchDown(7, step.point, true) : in.OnMouseDown(step.point, 0, 0);
                break;
            case Act::Move:
                finger ? in.OnTouchMove(7, step.point, true) : in.OnMouseMove(step.point, 0);
                break;
            case Act::Up:
                finger ? in.OnTouchUp(7, step.point, true) : in.OnMouseUp(step.point, 0, 0);
                break;
            }
            m_input->ProcessInput(m_scene);
        }
    }
    // A frame without input at the time.
    void Idle(uint32_t time)
    {
        m_now = time;
        m_input->ProcessInput(m_scene);
    }

    // Entered by A, passed over any number of times, then the last call.
    static void ExpectEnteredPassedAnd(const Strings& entries, const std::string& last, size_t minimumPasses)
    {
        ASSERT_GE(entries.size(), 2u + minimumPasses);
        EXPECT_EQ(entries.front(), "DragEnter from A");
        EXPECT_EQ(entries.back(), last);
        EXPECT_TRUE(std::all_of(entries.begin() + 1, entries.end() - 1,
                                [](const std::string& e) { return e == "DragOver from A"; }))
            << "only passes between the entry and the " << last;
    }
    static Strings Without(const Strings& entries, const std::string& prefix)
    {
        Strings kept;
        std::copy_if(entries.begin(), entries.end(), std::back_inserter(kept),
                     [&](const std::string& e) { return e.rfind(prefix, 0) != 0; });
        return kept;
    }
};

// Grip A 10 pixels inside its corner, pass over B, let go over C.
const std::vector<Step> kDragTrace = {
    {1000, Act::Down, vec2(110, 110)}, {1016, Act::Move, vec2(130, 112)}, {1032, Act::Move, vec2(200, 115)},
    {1048, Act::Move, vec2(320, 120)}, {1064, Act::Move, vec2(325, 122)}, {1080, Act::Move, vec2(330, 125)},
    {1096, Act::Move, vec2(420, 125)}, {1112, Act::Move, vec2(520, 120)}, {1128, Act::Up, vec2(520, 120)},
};

TEST_F(WidgetsGestureTraceTest, AFingerOrMouseDragOfAOverBDropsOnCAndGivesAItsPriorityBack)
{
    for (const bool finger : {true, false})
    {
        SCOPED_TRACE(finger ? "finger" : "mouse");
        auto a = MakeGestureWidget("A", 100, 100, 50, 50, {EGestureType::Drag});
        auto b = MakeGestureWidget("B", 300, 100, 50, 50, {});
        auto c = MakeGestureWidget("C", 500, 100, 50, 50, {});
        ASSERT_TRUE(a && b && c);
        a->SetDrawPriority(5);
        CTestWidget::journal.clear();
        int raised = 0;
        bool lookedThrough = true;
        a->onDragUpdate = [&](SDragGestureEventInfo&) {
            raised = a->GetDrawPriority();
            lookedThrough = lookedThrough && IsActiveWidget(a);
        };

        Replay(kDragTrace, finger);

        ExpectEnteredPassedAnd(Of("B"), "DragLeave from A", 1);
        // The mouse's release comes with a pointer move, which passes over C
        // once more; the mouse also hovers C once the drag is over.
        ExpectEnteredPassedAnd(Without(Without(Of("C"), "enter"), "OnMouse"), "DragDrop from A", 0);
        EXPECT_EQ(raised, 13);
        EXPECT_TRUE(lookedThrough);
        EXPECT_EQ(a->GetDrawPriority(), 5);
        EXPECT_FALSE(IsActiveWidget(a));
        EXPECT_EQ(a->GetGlobalPosition(), vec2(510, 110)) << "the gripped point stayed under the pointer";
        EXPECT_FALSE(m_manager->IsSequenceActive(finger ? CWidgetsInputManager::kTouchSequence
                                                        : CWidgetsInputManager::kMouseSequence));
        m_manager->Reset();
        m_scene->Clear();
        Idle(2000);
    }
}

TEST_F(WidgetsGestureTraceTest, TheMouseClicksAGrabbableWidgetUpCarriesItAndClicksItDownOnTheTarget)
{
    auto g = MakeGestureWidget("G", 100, 100, 50, 50, {EGestureType::Grab});
    auto t = MakeGestureWidget("T", 300, 100, 50, 50, {});
    ASSERT_TRUE(g && t);
    g->SetDrawPriority(5);
    std::shared_ptr<IHierarchyObject> dropTarget;
    g->onGrabEnd = [&](SGrabGestureEventInfo& info) { dropTarget = info.dropTarget; };

    Replay({{1000, Act::Move, vec2(110, 110)}, {1016, Act::Down, vec2(110, 110)}, {1080, Act::Up, vec2(110, 110)}},
           false);
    EXPECT_EQ(g->GetDrawPriority(), 13) << "picked up by the click";
    const Strings ofG = Of("G");
    EXPECT_EQ(std::count(ofG.begin(), ofG.end(), "OnMouseClick"), 0);

    Replay({{1200, Act::Move, vec2(200, 115)}, {1216, Act::Move, vec2(320, 120)}, {1232, Act::Move, vec2(325, 125)}},
           false);
    EXPECT_EQ(g->GetGlobalPosition(), vec2(315, 115));
    EXPECT_EQ(Without(Of("T"), "OnMouse"), (Strings{"GrabEnter from G", "GrabOver from G"}));

    CTestWidget::journal.clear();
    Replay({{1500, Act::Down, vec2(330, 130)}, {1560, Act::Up, vec2(330, 130)}}, false);
    // The press and the release each come with a pointer move: passes, then the drop.
    const Strings ofT = Of("T");
    ASSERT_FALSE(ofT.empty());
    EXPECT_EQ(ofT.back(), "GrabDrop from G");
    EXPECT_TRUE(std::all_of(ofT.begin(), ofT.end() - 1, [](const std::string& e) { return e == "GrabOver from G"; }));
    EXPECT_EQ(dropTarget, std::static_pointer_cast<IHierarchyObject>(t));
    EXPECT_EQ(g->GetGlobalPosition(), vec2(320, 120));
    EXPECT_EQ(g->GetDrawPriority(), 5);
    EXPECT_FALSE(IsActiveWidget(g));

    // Put down: the pointer no longer carries it.
    Replay({{1700, Act::Move, vec2(500, 400)}}, false);
    EXPECT_EQ(g->GetGlobalPosition(), vec2(320, 120));
}
} // namespace
