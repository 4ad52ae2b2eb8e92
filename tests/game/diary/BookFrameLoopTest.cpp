// A book in the game's own frame loop: eight pages 300 x 400 (0 and 7 the
// covers), a flip time of 0.25 s (16 frames of 1/64 s), the custom positions
// F (100, 50), N (300, 50) and B (500, 50), a "Next" and a "Previous"
// switcher, and a hint system in the room. Clicks and drags are SDL events
// pushed into the window; nothing sleeps.
#include "game/diary/Book.h"
#include "game/hints/HintSystem.h"
#include "io/MemoryStream.h"
#include "project/Project.h"
#include "reflection/Property.h"
#include "scene/Hierarchy.h"
#include "support/WindowedProject.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

namespace BookFrameLoopTests
{
using namespace Tarvo;
using namespace Tarvo::Test;

namespace
{
const char* const kBookProject = R"(<?xml version="1.0" encoding="utf-8"?>
<HIERARCHY>
  <OBJECT NAME="books" CLASSNAME="CProject" GUID="4853:0:0:0:0:0:0:0:0:1:0">
    <SCHEMA><PROPERTY NAME="StartUp Hierarchy">4853:0:0:0:0:0:0:0:0:11:0</PROPERTY></SCHEMA>
    <OBJECT NAME="Standard" CLASSNAME="CProject_GameContent" GUID="4853:0:0:0:0:0:0:0:0:10:0">
      <OBJECT NAME="study" CLASSNAME="CProject_Location" GUID="4853:0:0:0:0:0:0:0:0:11:0">
        <SCHEMA><PROPERTY NAME="Filename">study.kelmmap</PROPERTY></SCHEMA>
      </OBJECT>
    </OBJECT>
  </OBJECT>
</HIERARCHY>
)";

std::string BookGuid(int n)
{
    return "4853:1:0:0:0:0:0:0:0:" + std::to_string(n) + ":0";
}

std::string Prop(const std::string& name, const std::string& value)
{
    return "<PROPERTY NAME=\"" + name + "\">" + value + "</PROPERTY>";
}

// Page i has the id 10 + i. Right pages (even) lie at (300, 0) in the book,
// left pages at (0, 0); the stacks are ordered so that the open page of
// each side is drawn on top. Page 2 holds a bell to ring when bell is set;
// with covers, the covers 0 and 7 each hold a book cover over the whole page.
std::string Page(int i, const std::string& extra, bool bell, bool covers = false)
{
    std::string text = "<OBJECT NAME=\"Page" + std::to_string(i) + "\" CLASSNAME=\"CBookPage\" GUID=\"" +
                       BookGuid(10 + i) + "\"><SCHEMA>" +
                       Prop("Transformation.Position", i % 2 == 0 ? "300:0" : "0:0") + Prop("Width", "300") +
                       Prop("Height", "400") + extra + "</SCHEMA>";
    if (bell)
        text += "<OBJECT NAME=\"Bell\" CLASSNAME=\"CActiveElement\" GUID=\"" + BookGuid(40) + "\"><SCHEMA>" +
                Prop("Width", "50") + Prop("Height", "50") +
                "</SCHEMA><OBJECT NAME=\"OnUse\" CLASSNAME=\"CHierarchyObject\" GUID=\"" + BookGuid(41) +
                "\"><OBJECT NAME=\"Rung\" CLASSNAME=\"CDeactivateAction\" GUID=\"" + BookGuid(42) +
                "\"/></OBJECT></OBJECT>";
    if (covers && (i == 0 || i == 7))
        text += "<OBJECT NAME=\"Cover\" CLASSNAME=\"CBookCover\" GUID=\"" + BookGuid(50 + i) + "\"><SCHEMA>" +
                Prop("Width", "300") + Prop("Height", "400") + Prop("No Input", "0") + "</SCHEMA></OBJECT>";
    return text + "</OBJECT>";
}

struct SBookOptions
{
    std::string bookExtra;
    bool requiredSix = false;
    bool bell = false;
    bool covers = false;
};

std::string Study(const SBookOptions& options)
{
    std::string pages;
    for (int i : {6, 4, 2, 0, 1, 3, 5, 7})
        pages += Page(i, i == 6 && options.requiredSix ? Prop("Requied", "1") : "", i == 2 && options.bell,
                      options.covers);
    std::string list = "<PROPERTY NAME=\"Pages\">";
    for (int i = 0; i < 8; ++i)
        list += (i ? "|" : "") + BookGuid(10 + i);
    list += "</PROPERTY>" + Prop("Page switchers", BookGuid(30) + "|" + BookGuid(31));
    const auto switcher = [](const char* name, int id, int type, const char* x)
    {
        return "<OBJECT NAME=\"" + std::string(name) + "\" CLASSNAME=\"CBookPageSwitcher\" GUID=\"" + BookGuid(id) +
               "\"><SCHEMA>" + Prop("Transformation.Position", std::string(x) + ":600") + Prop("Width", "80") +
               Prop("Height", "60") + Prop("Switcher type", std::to_string(type)) + "</SCHEMA></OBJECT>";
    };
    return R"(<?xml version="1.0" encoding="utf-8"?>
<HIERARCHY>
  <OBJECT NAME="Study" CLASSNAME="CHierarchyRoot" GUID=")" +
           BookGuid(1) + R"(">
    <OBJECT NAME="Hints" CLASSNAME="CHintSystem" GUID=")" +
           BookGuid(3) + R"("/>
    <OBJECT NAME="Screen" CLASSNAME="CBaseScene2D" GUID=")" +
           BookGuid(2) + R"(">
      <OBJECT NAME="Book" CLASSNAME="CBook" GUID=")" +
           BookGuid(5) + "\"><SCHEMA>" + Prop("Transformation.Position", "100:50") + Prop("Width", "600") +
           Prop("Height", "400") + list + Prop("Page flip time", "0.25") + Prop("Use custom positions", "1") +
           Prop("On front cover", "100:50") + Prop("On normal page", "300:50") + Prop("On back cover", "500:50") +
           options.bookExtra + "</SCHEMA>" + pages + "</OBJECT>" + switcher("Previous", 31, 1, "100") +
           switcher("Next", 30, 0, "900") + R"(
    </OBJECT>
  </OBJECT>
</HIERARCHY>
)";
}

class BookFrameLoopTest : public WindowedProjectTest
{
protected:
    void Start(const SBookOptions& options = {})
    {
        Write("Game/books.kelmproject", kBookProject);
        Write("Game/study.kelmmap", Study(options));
        StartWindowedProject("books.kelmproject", "study", 1);
    }
    std::shared_ptr<CBook> Book() const
    {
        return std::dynamic_pointer_cast<CBook>(m_scene->FindObjectByPath("Screen.Book"));
    }
    std::shared_ptr<CBookPage> PageAt(int i) const
    {
        return std::dynamic_pointer_cast<CBookPage>(m_scene->FindObjectByPath("Screen.Book.Page" + std::to_string(i)));
    }
    std::shared_ptr<CBookPageSwitcher> Switcher(const char* name) const
    {
        return std::dynamic_pointer_cast<CBookPageSwitcher>(m_scene->FindObjectByPath(std::string("Screen.") + name));
    }
    std::shared_ptr<CBookCover> Cover(int page) const
    {
        return std::dynamic_pointer_cast<CBookCover>(
            m_scene->FindObjectByPath("Screen.Book.Page" + std::to_string(page) + ".Cover"));
    }
    float Alpha(const char* name) const { return Switcher(name)->GetColor().a; }
    // The button goes down and up at the point, one frame apart; the click
    // lands in the frame of the release, the last frame run here.
    void Press(int x, int y)
    {
        PushMove(x, y);
        Frames(1);
        PushButton(true, SDL_BUTTON_LEFT, x, y);
        Frames(1);
        PushButton(false, SDL_BUTTON_LEFT, x, y);
        Frames(1);
    }
    // A drag from (x, y) by dx, dy in steps, one step a frame; released
    // when release is set, after holdFrames more frames.
    void Drag(int x, int y, int dx, int dy, int steps, bool release, int holdFrames = 0)
    {
        PushMove(x, y);
        Frames(1);
        PushButton(true, SDL_BUTTON_LEFT, x, y);
        Frames(1);
        for (int s = 1; s <= steps; ++s)
        {
            PushMove(x + dx * s / steps, y + dy * s / steps);
            Frames(1);
        }
        Frames(holdFrames);
        if (release)
        {
            PushButton(false, SDL_BUTTON_LEFT, x + dx, y + dy);
            Frames(1);
        }
    }
    void SetProperty(const std::shared_ptr<CHierarchyObject>& object, const char* name, int value)
    {
        const std::shared_ptr<IProperty> property = object->FindProperty(name, "");
        ASSERT_NE(property, nullptr) << name;
        property->SetValue(value);
    }
    // The pages of the log's lines "Book: <event> <page>", once per line, in page order.
    std::vector<std::string> Logged(const std::string& event) const
    {
        std::vector<std::string> pages;
        for (int i = 0; i < 8; ++i)
            for (size_t n = m_log->Count("Book: " + event + " " + std::to_string(i)); n > 0; --n)
                pages.push_back(std::to_string(i));
        return pages;
    }
    std::vector<std::string> Shown() const { return Logged("OnShow"); }
    std::vector<std::string> Hidden() const { return Logged("OnHide"); }
};

// Closed on its front cover after load: the even pages form the right stack,
// the odd ones are hidden, and neither switcher shows. A click on the cover
// hides it, folds it during the first half of the turn and unfolds page 1
// during the second, while the book slides from F to N; the new spread (1, 2)
// is shown and only "Next" fades in.
TEST_F(BookFrameLoopTest, AClickOnTheCoverOpensTheBookInTwoHalvesWhileItSlidesToItsOpenPosition)
{
    Start();
    const std::shared_ptr<CBook> book = Book();
    ASSERT_NE(book, nullptr);
    for (int i = 0; i < 8; ++i)
        EXPECT_EQ(PageAt(i)->GetVisibleFlag(), i % 2 == 0) << i;
    Frames(6); // the load's fade-out of 0.1 s
    EXPECT_FLOAT_EQ(Alpha("Next"), 0.0f);
    EXPECT_FLOAT_EQ(Alpha("Previous"), 0.0f);
    EXPECT_EQ(book->GetPosition(), vec2(100.0f, 50.0f));

    Press(550, 250); // the cover at (400, 50) .. (700, 450)
    EXPECT_EQ(Hidden(), std::vector<std::string>{"0"});
    ASSERT_TRUE(PageAt(0)->IsFlippingLeft());
    EXPECT_TRUE(PageAt(1)->GetVisibleFlag());
    // The release's frame is the turn's first.
    Frames(3);
    EXPECT_EQ(PageAt(0)->GetScale(), vec2(0.5f, 1.0f));
    EXPECT_EQ(PageAt(1)->GetScale(), vec2(0.0f, 0.0f));
    Frames(4);
    EXPECT_EQ(book->GetPosition(), vec2(200.0f, 50.0f)) << "half-way from F to N";
    Frames(4);
    EXPECT_EQ(PageAt(1)->GetScale(), vec2(0.5f, 1.0f));
    EXPECT_EQ(PageAt(0)->GetScale(), vec2(0.0f, 0.0f));
    EXPECT_TRUE(Shown().empty());
    Frames(4);
    EXPECT_EQ(Shown(), (std::vector<std::string>{"1", "2"}));
    EXPECT_EQ(book->GetCurrentPageNumber(), 1);
    EXPECT_EQ(PageAt(1)->GetScale(), vec2(1.0f, 1.0f));
    EXPECT_EQ(book->GetPosition(), vec2(300.0f, 50.0f));
    EXPECT_FALSE(book->IsBusy());
    EXPECT_TRUE(PageAt(1)->GetActive() && PageAt(1)->IsVisited());
    EXPECT_FALSE(PageAt(0)->GetActive());
    Frames(3);
    EXPECT_GT(Alpha("Next"), 0.0f);
    EXPECT_LT(Alpha("Next"), 1.0f) << "fading in over 0.1 s";
    EXPECT_FLOAT_EQ(Alpha("Previous"), 0.0f);
    EXPECT_TRUE(Switcher("Previous")->GetVisibleFlag()) << "faded out, yet visible at alpha 0";
    Frames(8);
    EXPECT_FLOAT_EQ(Alpha("Next"), 1.0f);
}

// Two quick clicks on the right side turn the leaves (2, 3) and (4, 5) one
// behind the other; only the open spread is hidden, and only the last one
// shown. A click on the left side meanwhile is ignored.
TEST_F(BookFrameLoopTest, QuickClicksQueueTurnsAndAClickAgainstTheTurnIsIgnored)
{
    Start({Prop("Current page number", "1"), false, false});
    const std::shared_ptr<CBook> book = Book();
    ASSERT_EQ(book->GetCurrentPageNumber(), 1);
    EXPECT_EQ(book->GetPosition(), vec2(300.0f, 50.0f));
    Press(700, 250); // page 2 at (600, 50) .. (900, 450)
    ASSERT_TRUE(PageAt(2)->IsFlippingLeft());
    Press(700, 250);
    EXPECT_TRUE(PageAt(4)->IsFlippingLeft() && PageAt(5)->IsFlippingLeft());
    Press(450, 250); // page 1, against the turns
    EXPECT_FALSE(PageAt(1)->IsFlipping());
    EXPECT_FALSE(PageAt(0)->IsFlipping());
    Frames(32);
    EXPECT_FALSE(book->IsBusy());
    EXPECT_EQ(book->GetCurrentPageNumber(), 5);
    EXPECT_EQ(Hidden(), (std::vector<std::string>{"1", "2"}));
    EXPECT_EQ(Shown(), (std::vector<std::string>{"5", "6"}));
    Frames(8);
    EXPECT_FLOAT_EQ(Alpha("Next"), 0.0f) << "the next turn would close the book";
    EXPECT_FLOAT_EQ(Alpha("Previous"), 1.0f);
}

// Drags of the right page 2 (width 300) of the spread (1, 2): the progress
// is the distance over twice the width, on the side the page turns to; a
// release under half way without a flick falls back and shows the same
// spread again, a quick short horizontal drag completes the turn; a page
// of no width gives no progress.
TEST_F(BookFrameLoopTest, DragsFollowTheProgressFallBackUnderHalfWayAndFlicksComplete)
{
    Start({Prop("Current page number", "1"), false, false});
    const std::shared_ptr<CBook> book = Book();
    const std::shared_ptr<CBookPage> page = PageAt(2);
    EXPECT_FLOAT_EQ(page->DragProgress(-150.0f), 0.25f);
    EXPECT_FLOAT_EQ(page->DragProgress(-900.0f), 1.0f);
    EXPECT_FLOAT_EQ(page->DragProgress(150.0f), 0.0f);
    EXPECT_FLOAT_EQ(PageAt(1)->DragProgress(150.0f), 0.25f);
    EXPECT_FLOAT_EQ(PageAt(1)->DragProgress(-150.0f), 0.0f);
    // A page without width gives no progress, never a number that is none.
    const std::shared_ptr<CBookPage> flat = PageAt(5);
    flat->SetWidth(0.0f);
    for (const float dx : {150.0f, -150.0f, 0.0f})
        EXPECT_EQ(flat->DragProgress(dx), 0.0f) << dx;

    // 150 to the left, held: the page at (0.5, 1), its back at nothing.
    Drag(850, 250, -150, 0, 10, false);
    ASSERT_TRUE(page->IsDragged());
    EXPECT_EQ(Hidden(), (std::vector<std::string>{"1", "2"}));
    EXPECT_FLOAT_EQ(page->GetScale().x, 0.5f);
    EXPECT_EQ(PageAt(3)->GetScale(), vec2(0.0f, 0.0f));
    // On to 240 (progress 0.4), slowly released: the leaf falls back.
    for (int s = 1; s <= 9; ++s)
    {
        PushMove(700 - 10 * s, 250);
        Frames(1);
    }
    Frames(32);
    PushButton(false, SDL_BUTTON_LEFT, 610, 250);
    Frames(1);
    EXPECT_FALSE(page->IsDragged());
    EXPECT_TRUE(page->IsFlippingRight());
    Frames(16);
    EXPECT_FALSE(book->IsBusy());
    EXPECT_EQ(book->GetCurrentPageNumber(), 2) << "the same spread, numbered by the page that fell back";
    EXPECT_EQ(Shown(), (std::vector<std::string>{"1", "2"}));
    EXPECT_EQ(page->GetScale(), vec2(1.0f, 1.0f));

    // A quick horizontal drag of 30 completes the turn.
    Drag(850, 250, -30, 0, 3, true);
    EXPECT_TRUE(m_log->Contains("Flick page"));
    Frames(16);
    EXPECT_FALSE(book->IsBusy());
    EXPECT_EQ(book->GetCurrentPageNumber(), 3);
}

// Fast forward during a turn ends it at once; during a drag the leaf falls
// back and the rest of that gesture does nothing.
TEST_F(BookFrameLoopTest, FastForwardEndsATurnAndLetsADraggedLeafFallBack)
{
    Start({Prop("Current page number", "1"), false, false});
    const std::shared_ptr<CBook> book = Book();
    Press(700, 250);
    ASSERT_TRUE(PageAt(2)->IsFlipping());
    m_scene->FastForward(8);
    EXPECT_FALSE(book->IsBusy());
    EXPECT_EQ(book->GetCurrentPageNumber(), 3);
    EXPECT_EQ(PageAt(3)->GetScale(), vec2(1.0f, 1.0f));

    Drag(850, 250, -300, 0, 10, false); // page 4, progress 0.5
    ASSERT_TRUE(PageAt(4)->IsDragged());
    m_scene->FastForward(8);
    EXPECT_FALSE(PageAt(4)->IsDragged());
    EXPECT_FALSE(book->IsBusy());
    EXPECT_EQ(book->GetCurrentPageNumber(), 4) << "fell back";
    PushMove(400, 250);
    Frames(1);
    PushButton(false, SDL_BUTTON_LEFT, 400, 250);
    Frames(17);
    EXPECT_EQ(book->GetCurrentPageNumber(), 4) << "the rest of the gesture is ignored";
    EXPECT_EQ(PageAt(4)->GetScale(), vec2(1.0f, 1.0f));
}

// With "Allow closing on front cover" off the first spread cannot be turned
// back, neither by a click on page 1 nor by dragging it.
TEST_F(BookFrameLoopTest, AFrontCoverThatMayNotCloseKeepsTheFirstSpreadOpen)
{
    Start({Prop("Current page number", "1") + Prop("Allow closing on front cover", "0"), false, false});
    const std::shared_ptr<CBook> book = Book();
    Press(450, 250);
    EXPECT_FALSE(PageAt(1)->IsFlipping());
    Drag(350, 250, 200, 0, 5, true);
    EXPECT_FALSE(PageAt(1)->IsDragged());
    Frames(20);
    EXPECT_EQ(book->GetCurrentPageNumber(), 1);
    EXPECT_TRUE(Hidden().empty());
    EXPECT_FLOAT_EQ(Alpha("Previous"), 0.0f);
}

// The required page 6 that was not seen makes "Next" the hint's target, as
// the hint search finds it, unless an open page holds a hint (the bell on
// page 2); "Previous" never is. Read, the page no longer draws the hint.
TEST_F(BookFrameLoopTest, AnUnseenRequiredPageAheadMakesNextTheHintTarget)
{
    Start({Prop("Current page number", "3"), true, false});
    const std::shared_ptr<CHintSystem> hints = CHintSystem::GetInstance();
    ASSERT_NE(hints, nullptr);
    const std::shared_ptr<CBookPageSwitcher> next = Switcher("Next");
    EXPECT_TRUE(next->OffersUseHint());
    EXPECT_FALSE(Switcher("Previous")->OffersUseHint());
    HintList found;
    ASSERT_TRUE(hints->SearchHintForFastForward(found));
    ASSERT_FALSE(found.empty());
    EXPECT_EQ(found.back()->Object, next);

    Press(900 + 40, 630); // Next: the turn to (5, 6)
    Frames(20);
    EXPECT_EQ(Book()->GetCurrentPageNumber(), 5);
    EXPECT_TRUE(PageAt(6)->IsVisited());
    EXPECT_FALSE(next->OffersUseHint());
}

TEST_F(BookFrameLoopTest, AHintOnAnOpenPageComesBeforeTheSwitcher)
{
    Start({Prop("Current page number", "1"), true, true});
    EXPECT_TRUE(Book()->HasHintOnVisiblePages());
    EXPECT_FALSE(Switcher("Next")->OffersUseHint());
    HintList found;
    ASSERT_TRUE(CHintSystem::GetInstance()->SearchHintForFastForward(found));
    EXPECT_EQ(found.back()->Object->GetName(), "Bell");
}

// A book closed on a cover with the unseen required page 6 behind it: the
// cover on the shown page holds the hint, which comes before the faded arrow,
// so the hint points at the cover the player clicks (front: page 0, back:
// page 7), and the other cover, out of view, is no target. The cover opens
// the book by a click, by a drag (it still turns its page) and by the
// automatic play's action. Open on the front, the arrow has faded in and is
// the target; open from the back, page 6 is in view and read, and nothing is
// left to hint.
struct SClosedBookCase
{
    int closedOn;    // the page the book is closed on
    const char* how; // "click", "drag" or "play"
};

class ClosedBookTest : public BookFrameLoopTest
{
protected:
    void Check(const SClosedBookCase& c)
    {
        Start({Prop("Current page number", std::to_string(c.closedOn)), true, false, true});
        const std::shared_ptr<CHintSystem> hints = CHintSystem::GetInstance();
        ASSERT_NE(hints, nullptr);
        const bool front = c.closedOn == 0;
        const char* const arrow = front ? "Next" : "Previous";
        const std::shared_ptr<CBookCover> cover = Cover(c.closedOn);
        const std::shared_ptr<CBookCover> other = Cover(front ? 7 : 0);
        ASSERT_TRUE(cover && other);
        Frames(6);
        EXPECT_FLOAT_EQ(Alpha("Next"), 0.0f);
        EXPECT_FLOAT_EQ(Alpha("Previous"), 0.0f);
        EXPECT_TRUE(Book()->HasHintOnVisiblePages()) << "the cover on the shown page";
        EXPECT_FALSE(Switcher(arrow)->OffersUseHint()) << "the shown page's hint comes first";
        EXPECT_TRUE(cover->OffersUseHint());
        EXPECT_FALSE(other->OffersUseHint());
        HintList found;
        ASSERT_TRUE(hints->SearchHintForFastForward(found));
        ASSERT_FALSE(found.empty());
        EXPECT_EQ(found.back()->Type, int32_t(EHintType::UseObject));
        EXPECT_EQ(found.back()->Object, cover);

        const int x = front ? 550 : 250; // on the cover: front (400..700), back (100..400)
        if (std::string(c.how) == "click")
            Press(x, 250);
        else if (std::string(c.how) == "drag")
            Drag(x + 100, 250, -400, 0, 8, true);
        else
            cover->ExecuteFastForwardAction(nullptr);
        Frames(40);
        EXPECT_NE(Book()->GetCurrentPageNumber(), c.closedOn) << "the book is open";
        bool forward = false;
        EXPECT_EQ(cover->GetClosedBook(forward), nullptr) << "the book is no longer closed on the cover";
        EXPECT_FALSE(cover->OffersUseHint());
        found.clear();
        const bool more = hints->SearchHintForFastForward(found);
        if (front)
        {
            EXPECT_FLOAT_EQ(Alpha(arrow), 1.0f);
            ASSERT_TRUE(more);
            ASSERT_FALSE(found.empty());
            EXPECT_EQ(found.back()->Object, Switcher(arrow));
        }
        else
        {
            EXPECT_TRUE(PageAt(6)->IsVisited());
            EXPECT_FALSE(more);
        }
    }
};

TEST_F(ClosedBookTest, TheHintOfABookClosedOnItsFrontCoverIsTheCoverAClickOpens)
{
    Check({0, "click"});
}

TEST_F(ClosedBookTest, ADragOnTheCoverStillTurnsItsPage)
{
    Check({0, "drag"});
}

TEST_F(ClosedBookTest, TheAutomaticPlayOpensABookClosedOnItsBackCoverThroughTheCover)
{
    Check({7, "play"});
}

// Without a cover object, a book closed on its front cover with page 6 unseen:
// "Next", faded out, stays visible at alpha 0 and takes clicks, and it still
// answers that it is the hint's target; the hint search, which offers only
// what is drawn, passes over it.
TEST_F(BookFrameLoopTest, AFadedOutSwitcherStillAnswersAsTheHintTarget)
{
    Start({"", true, false});
    Frames(6);
    ASSERT_FLOAT_EQ(Alpha("Next"), 0.0f);
    ASSERT_TRUE(Book()->HasHintForward());
    ASSERT_FALSE(Book()->HasHintOnVisiblePages());
    EXPECT_TRUE(Switcher("Next")->OffersUseHint());
    EXPECT_FALSE(Switcher("Previous")->OffersUseHint()) << "nothing lies before the front cover";
    HintList found;
    EXPECT_FALSE(CHintSystem::GetInstance()->SearchHintForFastForward(found));
}

// A faded-out "Previous" on the book closed on its back cover still takes
// clicks: the click asks the book to turn backward, which opens it; the
// automatic play's turn through it does the same.
class FadedSwitcherTurnTest : public BookFrameLoopTest, public testing::WithParamInterface<bool>
{
};

TEST_P(FadedSwitcherTurnTest, AFadedOutSwitcherStillTurnsTheBook)
{
    Start({Prop("Current page number", "7"), false, false});
    const std::shared_ptr<CBook> book = Book();
    EXPECT_EQ(book->GetPosition(), vec2(500.0f, 50.0f));
    for (int i = 0; i < 8; ++i)
        EXPECT_EQ(PageAt(i)->GetVisibleFlag(), i % 2 != 0) << i;
    Frames(6);
    EXPECT_FLOAT_EQ(Alpha("Previous"), 0.0f);
    EXPECT_TRUE(Switcher("Previous")->GetVisibleFlag());
    if (GetParam())
        Press(140, 630);
    else
        Switcher("Previous")->ExecuteFastForwardAction(nullptr);
    Frames(20);
    EXPECT_EQ(book->GetCurrentPageNumber(), 6);
}

INSTANTIATE_TEST_SUITE_P(ByClickAndByTheAutomaticPlay, FadedSwitcherTurnTest, testing::Bool(),
                         [](const testing::TestParamInfo<bool>& info) { return info.param ? "Click" : "Play"; });

// Values out of range at load and as properties; the flip time's floor; a
// binary save of the book and a page.
TEST_F(BookFrameLoopTest, OutOfRangeValuesAreMendedAndASaveKeepsTheState)
{
    Start({Prop("Current page number", "9") + Prop("Page flip time", "0.05"), false, false});
    const std::shared_ptr<CBook> book = Book();
    EXPECT_EQ(book->GetCurrentPageNumber(), 0);
    EXPECT_FLOAT_EQ(book->GetPageFlipTime(), 0.1f);
    EXPECT_FLOAT_EQ(PageAt(3)->GetFlipTime(), 0.1f);
    SetProperty(book, "Current page number", 9);
    EXPECT_EQ(book->GetCurrentPageNumber(), 7);
    EXPECT_EQ(book->GetPosition(), vec2(500.0f, 50.0f));
    for (int i = 0; i < 8; ++i)
        EXPECT_EQ(PageAt(i)->GetVisibleFlag(), i % 2 != 0) << i;
    SetProperty(book, "Current page number", -3);
    EXPECT_EQ(book->GetCurrentPageNumber(), 0);

    // A bad index from a page changes nothing.
    book->OnPageFlipAnimationFinished(8, true);
    EXPECT_TRUE(m_log->Contains("Invalid page"));
    EXPECT_EQ(book->GetCurrentPageNumber(), 0);

    // Open on (3, 4), page 6 seen before: a binary save and a reload keep
    // the number and the pages' state.
    SetProperty(book, "Current page number", 3);
    PageAt(3)->SetActive(true);
    PageAt(6)->MarkVisited();
    std::vector<uint8_t> bytes;
    ASSERT_TRUE(m_scene->SaveBinary(std::make_shared<CMemoryStreamWriter>(bytes)));
    const std::shared_ptr<CHierarchy> reloaded = CreateHierarchy(false);
    ASSERT_TRUE(reloaded->LoadBinary(std::make_shared<CMemoryStreamReader>(&bytes, "reloaded"), true));
    const auto again = std::dynamic_pointer_cast<CBook>(reloaded->FindObjectByPath("Screen.Book"));
    ASSERT_NE(again, nullptr);
    EXPECT_EQ(again->GetCurrentPageNumber(), 3);
    const auto page = [&](int i)
    { return std::dynamic_pointer_cast<CBookPage>(reloaded->FindObjectByPath("Screen.Book.Page" + std::to_string(i))); };
    EXPECT_TRUE(page(3)->GetActive() && page(3)->IsVisited());
    EXPECT_TRUE(page(6)->IsVisited());
    EXPECT_FALSE(page(6)->GetActive());
    EXPECT_FALSE(page(5)->IsVisited());
    EXPECT_EQ(page(5)->GetIndex(), 5) << "wired again by the load";
    reloaded->Finalize();
}
} // namespace
} // namespace BookFrameLoopTests
