// One book page on its own, without a book: its fields, the requests that
// start a turn, the scale of each side through a turn, a released drag that
// continues or falls back, the drag gestures and the flick, and a fast
// forward. Pages of a scene over no renderer, their frames driven by hand.
#include "game/ClassTables.h"
#include "game/actions/ActionTestSupport.h"
#include "game/diary/Book.h"
#include "game/diary/DiaryClasses.h"
#include "input/GestureEvents.h"
#include "reflection/ClassField.h"
#include "reflection/ClassTypeInfo.h"
#include "support/LogCapture.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace BookPageTests
{
using namespace Tarvo;
using namespace Tarvo::Test;

namespace
{
constexpr uint32_t kList = 0xA0; // member lists: 0x80, with the 0x20 the reflection layer adds

class BookPageTest : public ActionFixture
{
protected:
    void SetUp() override
    {
        ActionFixture::SetUp();
        RegisterDiaryClasses();
    }
    // A page of the index, 200 wide, connected as a book's load connects it
    // (but to no book) when the index is not negative.
    std::shared_ptr<CBookPage> Page(int index, float flipTime = 0.25f)
    {
        const auto page = Make<CBookPage>("Page" + std::to_string(m_made++), "CBookPage");
        if (!page)
            return nullptr;
        page->SetWidth(200.0f);
        page->SetHeight(300.0f);
        page->SetIndex(index);
        page->SetFlipTime(flipTime);
        return page;
    }
    static SDragGestureEventInfo At(float x, float y)
    {
        SDragGestureEventInfo info;
        info.position = vec2(x, y);
        return info;
    }

    int m_made = 0;
};

TEST_F(BookPageTest, RegistersItsStateAndEventsInOrder)
{
    ExpectRegistered({{"CBookPage",
                       "CPanel",
                       0,
                       {{"Requied", "bool", 0, "0"},
                        {"Visited", "bool", kFieldReadOnly, "0"},
                        {"Active", "bool", kFieldReadOnly, "0"},
                        {"OnShow", "", kList, "", "Events", "Events"},
                        {"OnHide", "", kList, "", "Events", "Events"}}}},
                     [this](const std::string& name) { return Make<CRttiClass>("Fresh" + name, name); });
    const std::shared_ptr<CClassField> required = CBookPage::GetStaticTypeInfo()->FindField("Requied", "");
    ASSERT_NE(required, nullptr);
    EXPECT_EQ(required->GetDescription(), "If page is requied then hint will indicate that you must show it");
}

// A turn starts only on a connected page that is not turning yet; a refused
// request warns and leaves the running turn as it was.
TEST_F(BookPageTest, ATurnStartsOnlyOnAConnectedPageThatIsNotTurning)
{
    LogCapture log;
    const std::shared_ptr<CBookPage> loose = Page(-1);
    ASSERT_NE(loose, nullptr);
    loose->SetVisible(false);
    loose->FlipToLeft();
    EXPECT_FALSE(loose->IsFlipping());
    EXPECT_FALSE(loose->GetVisibleFlag());
    EXPECT_EQ(log.Count("Page is not connected to any book"), 1u);

    const std::shared_ptr<CBookPage> page = Page(2);
    page->SetVisible(false);
    page->FlipToLeft();
    ASSERT_TRUE(page->IsFlippingLeft());
    EXPECT_TRUE(page->GetVisibleFlag()) << "a turning side is shown";
    page->Update(0.1f);
    page->FlipToRight();
    page->FlipToLeft();
    EXPECT_EQ(log.Count("Page is already flipping."), 2u);
    EXPECT_TRUE(page->IsFlippingLeft());
    EXPECT_FALSE(page->IsFlippingRight());
    EXPECT_FLOAT_EQ(page->GetFlipElapsed(), 0.1f) << "the running turn goes on unchanged";
}

// The leaving side folds during the first half of the turn, the arriving one
// unfolds during the second; a side out of view is scaled to nothing, and the
// progress is held within 0 and 1.
TEST_F(BookPageTest, EachSideShowsItsHalfOfTheTurn)
{
    const struct
    {
        int index;
        bool towardsLeft;
        float t;
        vec2 scale;
    } cases[] = {
        {2, true, 0.25f, {0.5f, 1.0f}},  {2, true, 0.5f, {0.0f, 0.0f}},   {2, true, -1.0f, {1.0f, 1.0f}},
        {2, false, 0.25f, {0.0f, 0.0f}}, {2, false, 0.75f, {0.5f, 1.0f}}, {2, false, 3.0f, {1.0f, 1.0f}},
        {3, true, 0.25f, {0.0f, 0.0f}},  {3, true, 0.75f, {0.5f, 1.0f}},  {3, false, 0.25f, {0.5f, 1.0f}},
        {3, false, 0.5f, {0.0f, 0.0f}},
    };
    for (const auto& c : cases)
    {
        const std::shared_ptr<CBookPage> page = Page(c.index);
        page->ApplyFlipProgress(c.t, c.towardsLeft);
        EXPECT_EQ(page->GetScale(), c.scale) << "page " << c.index << (c.towardsLeft ? " left " : " right ") << c.t;
    }
}

// A turn runs in the page's updates and ends at its flip time, on the side
// the page arrives at at full width; a page with no flip time turns at once.
TEST_F(BookPageTest, ATurnRunsForTheFlipTimeAndEndsOnTheSideItArrivesAt)
{
    const std::shared_ptr<CBookPage> arriving = Page(3);
    arriving->FlipToLeft();
    arriving->Update(0.0625f);
    EXPECT_TRUE(arriving->IsBusy());
    EXPECT_EQ(arriving->GetScale(), vec2(0.0f, 0.0f));
    arriving->Update(0.125f);
    EXPECT_EQ(arriving->GetScale(), vec2(0.5f, 1.0f));
    arriving->Update(0.0625f);
    EXPECT_FALSE(arriving->IsFlipping());
    EXPECT_FALSE(arriving->IsBusy());
    EXPECT_EQ(arriving->GetScale(), vec2(1.0f, 1.0f));

    const std::shared_ptr<CBookPage> instant = Page(2, 0.0f);
    instant->FlipToLeft();
    instant->Update(0.0f);
    EXPECT_FALSE(instant->IsFlipping());
    EXPECT_EQ(instant->GetScale(), vec2(0.0f, 0.0f));
}

// A released drag under half way without a flick falls back from the same
// point (the other way, at 1 - progress); past half way or flicked it goes on.
TEST_F(BookPageTest, AReleasedDragContinuesOrFallsBackFromTheSamePoint)
{
    const struct
    {
        float progress;
        bool towardsLeft;
        bool flick;
        bool left;
        float elapsed;
    } cases[] = {
        {0.6f, true, false, true, 0.15f}, {0.2f, true, false, false, 0.2f},    {0.2f, true, true, true, 0.05f},
        {0.2f, false, false, true, 0.2f}, {0.5f, false, false, false, 0.125f},
    };
    for (const auto& c : cases)
    {
        const std::shared_ptr<CBookPage> page = Page(2);
        page->StartFlipFromDrag(c.progress, c.towardsLeft, c.flick);
        SCOPED_TRACE(testing::Message() << c.progress << (c.towardsLeft ? " left" : " right")
                                        << (c.flick ? " flick" : ""));
        EXPECT_EQ(page->IsFlippingLeft(), c.left);
        EXPECT_EQ(page->IsFlippingRight(), !c.left);
        EXPECT_FLOAT_EQ(page->GetFlipElapsed(), c.elapsed);
        page->AdvanceFlipTo(0.0f);
        EXPECT_FLOAT_EQ(page->GetFlipElapsed(), c.elapsed) << "a turn is never set back";
        page->AdvanceFlipTo(0.9f);
        EXPECT_FLOAT_EQ(page->GetFlipElapsed(), 0.225f);
    }
    const std::shared_ptr<CBookPage> idle = Page(2);
    idle->AdvanceFlipTo(0.9f);
    EXPECT_FLOAT_EQ(idle->GetFlipElapsed(), 0.0f) << "only a running turn is advanced";
}

// Without a book a drag still counts as one; it draws at the default draw
// priority, and a turning page takes no drag. A flick is quick (under
// 0.5 s), moves the page its way and runs across rather than along y.
TEST_F(BookPageTest, DragsWithoutABookAndTheFlick)
{
    const struct
    {
        float dx;
        float dy;
        float seconds;
        bool flick;
    } cases[] = {
        {-20.0f, 0.0f, 0.0f, true},  {-20.0f, -5.0f, 0.4f, true}, {-20.0f, 40.0f, 0.0f, false},
        {-20.0f, 0.0f, 0.6f, false}, {20.0f, 0.0f, 0.0f, false},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.dx << ", " << c.dy << " in " << c.seconds << " s");
        LogCapture log;
        const std::shared_ptr<CBookPage> page = Page(2);
        SDragGestureEventInfo start = At(100.0f, 100.0f);
        start.drawPriority = 13;
        page->DragStart(&start);
        EXPECT_EQ(start.drawPriority, 7);
        ASSERT_TRUE(page->IsDragged());
        EXPECT_TRUE(page->IsBusy());
        page->Update(c.seconds);
        SDragGestureEventInfo end = At(100.0f + c.dx, 100.0f + c.dy);
        page->DragEnd(&end);
        EXPECT_FALSE(page->IsDragged());
        EXPECT_EQ(log.Count("Flick page"), c.flick ? 1u : 0u);
        EXPECT_FALSE(page->IsFlipping()) << "no book, no turn";
    }

    const std::shared_ptr<CBookPage> turning = Page(2);
    turning->FlipToLeft();
    SDragGestureEventInfo start = At(100.0f, 100.0f);
    turning->DragStart(&start);
    EXPECT_FALSE(turning->IsDragged());
}

// A fast forward ends a running turn and a drag at once: the page is not
// busy afterwards, and the rest of the gesture does nothing.
TEST_F(BookPageTest, AFastForwardLeavesThePageIdle)
{
    const std::shared_ptr<CBookPage> page = Page(1);
    page->FlipToRight();
    page->Update(0.05f);
    page->FastForward();
    EXPECT_FALSE(page->IsFlipping());
    EXPECT_FALSE(page->IsBusy());
    EXPECT_EQ(page->GetScale(), vec2(0.0f, 0.0f)) << "page 1 leaves towards the right";

    SDragGestureEventInfo start = At(100.0f, 100.0f);
    page->DragStart(&start);
    ASSERT_TRUE(page->IsDragged());
    page->FastForward();
    EXPECT_FALSE(page->IsDragged());
    EXPECT_FALSE(page->IsBusy());
    LogCapture log;
    SDragGestureEventInfo end = At(150.0f, 100.0f);
    page->DragEnd(&end);
    EXPECT_EQ(log.Count("Flick page"), 0u);
}
} // namespace
} // namespace BookPageTests
