// The scroll image: the two drawables that show a page position (cut to their
// visible parts, wrapping in both directions), drags and their releases with
// the glide that follows on the Catmull-Rom ease, the page dots, automatic
// paging held by a press, and the strip without pictures or without width.
#include "widgets/ScrollImage.h"

#include "gfx/GfxImage2D.h"
#include "input/GestureEvents.h"
#include "reflection/Property.h"
#include "support/LogCapture.h"
#include "widgets/WidgetSupport.h"

#include "ScrollTestSupport.h"
#include "WidgetsTestSupport.h"

#define STB_IMAGE_WRITE_IMPLEMENTATION
#define STB_IMAGE_WRITE_STATIC
#include <stb_image_write.h>

#include <gmock/gmock.h>

#include <cmath>

using namespace Tarvo;
using namespace Tarvo::Test;

namespace
{
// The strip sits away from the origin on purpose of the checks: input points below are global and
// include this offset, while the expected x of the drawables starts at 0, relative to the strip.
constexpr float kX = 20.0f;
constexpr float kY = 30.0f;

// Callers pass state 3 to the start handler, 4 to update, 5 to end and 6 to cancel. The height
// stays fixed 50 below the strip's top, so only x and the horizontal velocity vary.
SDragGestureEventInfo Drag(int state, float x, float velocityX = 0.0f)
{
    SDragGestureEventInfo info;
    info.state = state;
    info.position = vec2(x, kY + 50.0f);
    info.velocity = vec2(velocityX, 0.0f);
    return info;
}

SGestureEventInfo Press()
{
    SGestureEventInfo gesture(EGestureType::Press);
    gesture.position = vec2(kX + 10.0f, kY + 10.0f);
    return gesture;
}

// Builds strips and drives them directly through their handlers and Update, so time passes only in
// the steps a test chooses. Page positions count in strip widths: 0.25 on a strip 300 wide is a
// drag of 75 to the left.
class ScrollImageTest : public FontFixture
{
protected:
    // A strip at (20, 30) of the size with the pictures ("a.png|b.png|c.png").
    std::shared_ptr<CScrollImage> MakeStrip(const std::string& pictures, float width = 300.0f,
                                            float height = 200.0f)
    {
        // The counter gives each strip of a test its own name, since several tests make one strip
        // per case.
        auto strip = Make<CScrollImage>("CScrollImage", "strip" + std::to_string(m_made++));
        EXPECT_NE(strip, nullptr);
        strip->SetPosition(vec2(kX, kY));
        strip->SetWidth(width);
        strip->SetHeight(height);
        SetImages(*strip, pictures);
        return strip;
    }
    // Replaces the "Images" list through its property, element by element
    // ("a.png|b.png": two pictures), as the editor does.
    static void SetImages(CScrollImage& strip, const std::string& pictures)
    {
        // The loop below removes element 0 until no drawable is left, so it ends only because each
        // removal also shrinks GetPageImages. A failed removal leaves the function through the
        // assertion instead of looping on.
        const std::shared_ptr<IProperty> property = strip.FindProperty("Images", "");
        ASSERT_NE(property, nullptr);
        while (!strip.GetPageImages().empty())
            ASSERT_TRUE(property->RemoveElement(0));
        unsigned index = 0;
        // For "a.png|b.png" the first pass takes characters 0 to 5 and moves start to 6; the
        // second finds no separator, takes the rest up to 11 and sets start to 12, which ends the
        // loop. An empty string inserts nothing.
        for (size_t start = 0; start < pictures.size();)
        {
            size_t end = pictures.find('|', start);
            if (end == std::string::npos)
                end = pictures.size();
            ASSERT_TRUE(property->InsertElementValue(index++, pictures.substr(start, end - start)));
            start = end + 1;
        }
        ASSERT_EQ(strip.GetPageImages().size(), size_t(index)) << "each change rebuilds the drawables";
    }
    // Drags from the strip's middle by pages (positive: to the left, advancing) and holds.
    static void DragBy(CScrollImage& strip, float pages, float velocityX = 0.0f)
    {
        // This is the middle of a strip 300 wide. Other widths may use it too, because only the
        // distance from here to the update matters: 0.25 pages of 300 moves x from 170 to 95.
        const float startX = kX + 150.0f;
        SDragGestureEventInfo start = Drag(3, startX);
        strip.HandleDragStart(&start);
        // The velocity travels with this update alone. Tests then send an end event with no
        // velocity and an x of 0, so a flick has to be recognised from the last update, and the
        // end position must not move the page.
        SDragGestureEventInfo update = Drag(4, startX - pages * strip.GetWidth(), velocityX);
        strip.HandleDragUpdate(&update);
    }
    // Returns the time spent, a whole number of steps, so it can exceed the true duration by up to
    // one step. The cap of 1000 updates keeps a glide that never arrives from hanging the test;
    // IsAnimating then still reports true.
    static float Glide(CScrollImage& strip, float step)
    {
        float time = 0.0f;
        for (int i = 0; i < 1000 && strip.IsAnimating(); ++i)
        {
            strip.Update(step);
            time += step;
        }
        return time;
    }
    // Indices come out in list order, not in screen order: with page 2 on the left and page 0 on
    // the right the result is 0, 2. Tests with two visible pages therefore compare without order.
    static std::vector<int> VisiblePages(const CScrollImage& strip)
    {
        std::vector<int> visible;
        for (size_t i = 0; i < strip.GetPageImages().size(); ++i)
            if (strip.GetPageImages()[i]->IsVisible())
                visible.push_back(int(i));
        return visible;
    }
    void WritePng(const std::string& name, int width, int height)
    {
        // Every byte is 255, which makes an opaque white picture; only its size matters to the
        // tests.
        std::vector<uint8_t> rgba(size_t(width) * size_t(height) * 4, 255);
        ASSERT_NE(stbi_write_png((m_dir.Path() / "Game" / name).string().c_str(), width, height, 4, rgba.data(),
                                 width * 4),
                  0);
        // The file was written behind the file system's back, so its map has to be refreshed
        // before a widget can find the picture by name.
        m_fileSystem->RefreshFileMap(nullptr);
    }

    int m_made = 0;
};

// The left picture stays at x 0 and loses its left part; the next one starts one unit before the
// left one's end. At 0.25 of 300 the first keeps 225, and the second starts at 224 and fills the
// remaining 76.
TEST_F(ScrollImageTest, APagePositionShowsTwoPicturesCutToTheirVisibleParts)
{
    struct Case
    {
        float pages;       // dragged from page 0
        int first;
        float firstWidth;
        int second;        // -1: none
        float secondX;
        float secondWidth;
    };
    const Case cases[] = {
        {0.25f, 0, 225.0f, 1, 224.0f, 76.0f},
        {2.25f, 2, 225.0f, 0, 224.0f, 76.0f},
        {-0.25f, 2, 75.0f, 0, 74.0f, 226.0f}, // lays out like 2.75
        {7.5f, 1, 150.0f, 2, 149.0f, 151.0f}, // like 1.5
        {2.75f, 2, 75.0f, 0, 74.0f, 226.0f},  // nearest to page 3, which is page 0
        {1.0f, 1, 300.0f, -1, 0.0f, 0.0f},
    };
    for (const Case& c : cases)
    {
        auto strip = MakeStrip("a.png|b.png|c.png");
        ASSERT_EQ(strip->GetPageImages().size(), 3u);
        EXPECT_EQ(strip->GetPageImages()[1]->GetTextureName(), "b.png");
        DragBy(*strip, c.pages);
        // A held drag keeps its raw position, such as 7.5 or -0.25; only the choice of pictures
        // wraps.
        EXPECT_FLOAT_EQ(strip->GetPagePosition(), c.pages);
        const auto& first = strip->GetPageImages()[size_t(c.first)];
        EXPECT_FLOAT_EQ(first->GetWidth(), c.firstWidth) << c.pages;
        EXPECT_FLOAT_EQ(first->GetHeight(), 200.0f) << c.pages;
        EXPECT_FLOAT_EQ(first->GetTransform().m[3][0], 0.0f) << c.pages;
        // The texture is cut in step with the width, so the picture is cropped and not squeezed:
        // 225 of 300 leaves the coordinates from 0.25 to 1.
        EXPECT_THAT(TextureRect(first),
                    testing::Pointwise(testing::FloatNear(1e-6f),
                                       std::array<float, 4>{1.0f - c.firstWidth / 300.0f, 0.0f, 1.0f, 1.0f}))
            << c.pages;
        if (c.second < 0)
        {
            EXPECT_THAT(VisiblePages(*strip), testing::ElementsAre(c.first)) << c.pages;
        }
        else
        {
            EXPECT_THAT(VisiblePages(*strip), testing::UnorderedElementsAre(c.first, c.second)) << c.pages;
            const auto& second = strip->GetPageImages()[size_t(c.second)];
            EXPECT_FLOAT_EQ(second->GetTransform().m[3][0], c.secondX) << c.pages;
            EXPECT_FLOAT_EQ(second->GetWidth(), c.secondWidth) << c.pages;
            // The right picture shows its left part, for a width of 76 the coordinates from 0 to
            // 76/300, about 0.253.
            EXPECT_THAT(TextureRect(second),
                        testing::Pointwise(testing::FloatNear(1e-6f),
                                           std::array<float, 4>{0.0f, 0.0f, c.secondWidth / 300.0f, 1.0f}))
                << c.pages;
        }
        // Hiding and showing must bring back just the pictures of the current position, not all
        // three drawables.
        strip->Hide();
        EXPECT_TRUE(VisiblePages(*strip).empty()) << "a hidden strip shows no picture";
        strip->Show();
        if (c.second < 0)
            EXPECT_THAT(VisiblePages(*strip), testing::ElementsAre(c.first)) << c.pages;
        else
            EXPECT_THAT(VisiblePages(*strip), testing::UnorderedElementsAre(c.first, c.second))
                << c.pages << ": shown again, the same two pictures";
    }
}

// Above a speed of 400 the release goes to the next whole page in the direction of the flick,
// however near the other one is; at 400 or below it goes to the nearest. Targets are chosen before
// wrapping, so -0.7 glides to -1 and then reads as 2.
TEST_F(ScrollImageTest, AReleaseGlidesToTheNearestPageOrFlicksOnePage)
{
    struct Case
    {
        float pages;
        float velocity;
        float target;
        float duration;
    };
    // The durations follow from half a second per page: 1.4 back to 1 is 0.4 pages and takes 0.2
    // s, while 0.3 on to 1 is 0.7 pages and takes 0.35 s.
    const Case cases[] = {
        {1.4f, 0.0f, 1.0f, 0.2f},    // slow: nearest, back
        {1.6f, 0.0f, 2.0f, 0.2f},    // slow: nearest, on
        {0.3f, -500.0f, 1.0f, 0.35f}, // flick left: next page
        {0.3f, 500.0f, 0.0f, 0.15f},  // flick right: previous page
        {0.3f, -400.0f, 0.0f, 0.15f}, // 400 counts as slow
        {1.7f, 401.0f, 1.0f, 0.35f},
        {-0.7f, 0.0f, 2.0f, 0.15f},  // slow, back from the first: the nearest is the last
        {-0.3f, 0.0f, 0.0f, 0.15f},
    };
    for (const Case& c : cases)
    {
        auto strip = MakeStrip("a.png|b.png|c.png");
        DragBy(*strip, c.pages, c.velocity);
        SDragGestureEventInfo end = Drag(5, 0.0f);
        strip->HandleDragEnd(&end);
        EXPECT_FALSE(strip->IsDragging());
        ASSERT_TRUE(strip->IsAnimating());
        EXPECT_NEAR(strip->GetAnimationDuration(), c.duration, 1e-5f) << c.pages << " " << c.velocity;
        const float step = 0.01f;
        const float time = Glide(*strip, step);
        EXPECT_NEAR(time, c.duration, step + 1e-4f) << c.pages << " " << c.velocity;
        // The comparison is exact because a finished glide has to land on the page itself, without
        // a rest from the summed steps.
        EXPECT_EQ(strip->GetPagePosition(), c.target) << c.pages << " " << c.velocity;
    }
}

TEST_F(ScrollImageTest, AGlideFollowsTheEaseAndWrapsPastTheLastPicture)
{
    auto strip = MakeStrip("a.png|b.png|c.png");
    ASSERT_TRUE(SetPropertyValue(*strip, "Used Dot Filename", std::string("used.png")));
    ASSERT_TRUE(SetPropertyValue(*strip, "Unused Dot Filename", std::string("unused.png")));
    ASSERT_EQ(strip->GetDotImages().size(), 3u);
    // The strip already rests exactly on page 2, and a flick still has to leave it: the target is
    // the first whole page beyond the position, here 3.
    DragBy(*strip, 2.0f, -1000.0f);
    SDragGestureEventInfo end = Drag(5, 0.0f);
    strip->HandleDragEnd(&end); // 2 -> 3 in 0.5 s
    strip->Update(0.125f);
    // e(t) = 0.5 t + 1.5 t^2 - t^3 at a quarter of the time.
    const float t = 0.25f;
    // The ease gives 0.125 + 0.09375 - 0.015625 = 0.203125, so the position is about 2.203; a
    // linear glide would stand at 2.25.
    EXPECT_NEAR(strip->GetPagePosition(), 2.0f + (0.5f * t + 1.5f * t * t - t * t * t), 1e-5f);
    EXPECT_THAT(VisiblePages(*strip), testing::UnorderedElementsAre(2, 0));
    Glide(*strip, 0.125f);
    EXPECT_EQ(strip->GetPagePosition(), 0.0f) << "page 3 of three is the first";
    EXPECT_EQ(strip->GetDotImages()[0]->GetTextureName(), "used.png");
    EXPECT_EQ(strip->GetDotImages()[2]->GetTextureName(), "unused.png");

    // Backwards from the first picture to the last.
    DragBy(*strip, -0.2f, 700.0f);
    // The flick to the right from -0.2 targets page -1, and -1 wraps to 2 among three pictures.
    SDragGestureEventInfo back = Drag(5, 0.0f);
    strip->HandleDragEnd(&back);
    Glide(*strip, 0.125f);
    EXPECT_EQ(strip->GetPagePosition(), 2.0f);
    EXPECT_EQ(strip->GetDotImages()[2]->GetTextureName(), "used.png");
    EXPECT_EQ(strip->GetDotImages()[0]->GetTextureName(), "unused.png");
}

TEST_F(ScrollImageTest, AStripWithoutPicturesOrWidthStaysSound)
{
    auto empty = MakeStrip("");
    EXPECT_TRUE(empty->GetPageImages().empty());
    // A slow release at -0.7 is nearest to -1, which stays negative here because there is no page
    // count to wrap by.
    DragBy(*empty, -0.7f);
    SDragGestureEventInfo end = Drag(5, 0.0f);
    empty->HandleDragEnd(&end);
    Glide(*empty, 0.1f);
    EXPECT_FALSE(empty->IsAnimating());
    EXPECT_EQ(empty->GetPagePosition(), -1.0f) << "with no pictures to wrap by a glide ends at its target";
    ASSERT_TRUE(SetPropertyValue(*empty, "Auto Scroll", true));
    // Rest 2.25 s, turn 0.5 s, rest 2.25 s, turn 0.5 s: two turns in 7.5 s.
    for (int i = 0; i < 30; ++i)
        empty->Update(0.25f);
    EXPECT_FALSE(empty->IsAnimating());
    // Two turns lead from -1 over 0 to 1.
    EXPECT_EQ(empty->GetPagePosition(), 1.0f);

    auto narrow = MakeStrip("a.png|b.png|c.png", 0.0f);
    // With no width the update falls on the start point, so this only begins the drag; the next
    // update supplies the movement of 250 to the right.
    DragBy(*narrow, 0.0f);
    SDragGestureEventInfo update = Drag(4, kX + 400.0f);
    narrow->HandleDragUpdate(&update);
    EXPECT_EQ(narrow->GetPagePosition(), -1.0f) << "a strip without width moves one page per drag";
    // A texture coordinate divided by a width of 0 would be infinite or not a number. TextureRect
    // also returns not-a-number for a foreign drawable, so that would fail here too.
    for (const auto& image : narrow->GetPageImages())
        for (float value : TextureRect(image))
            EXPECT_TRUE(std::isfinite(value));
    // A cancelled drag settles on a page just as a release does: -1 wraps to 2.
    SDragGestureEventInfo cancel = Drag(6, 0.0f);
    narrow->HandleDragCancel(&cancel);
    Glide(*narrow, 0.1f);
    EXPECT_EQ(narrow->GetPagePosition(), 2.0f);
}

// A strip far narrower than a pixel turns a drag into a page position far
// past the int range (or infinite): the release still glides to a page.
TEST_F(ScrollImageTest, ADragOnAStripFarNarrowerThanAPixelStillEndsOnAPage)
{
    // The drag moves 250 to the right. Divided by 1e-30 that is 2.5e32 pages, still a finite
    // float; divided by 1e-38 it is 2.5e40, past the largest float.
    for (const float width : {1e-30f, 1e-38f})
    {
        SCOPED_TRACE(width);
        auto strip = MakeStrip("a.png|b.png|c.png", width);
        DragBy(*strip, 0.0f);
        SDragGestureEventInfo update = Drag(4, kX + 400.0f);
        strip->HandleDragUpdate(&update);
        SDragGestureEventInfo end = Drag(5, kX + 400.0f);
        strip->HandleDragEnd(&end);
        Glide(*strip, 0.1f);
        // Glide allows at most 100 s here, so a duration growing with the distance at half a
        // second per page would fail this check.
        EXPECT_FALSE(strip->IsAnimating());
        const float page = strip->GetPagePosition();
        // Floats of this size have no fraction left and infinity has no nearest page, so any of
        // the three pages is accepted.
        EXPECT_TRUE(page == 0.0f || page == 1.0f || page == 2.0f) << page;
    }
}

// A list of pictures longer than any strip makes drawables for the first 256
// only (and as many dots), with an error naming the strip and the property.
TEST_F(ScrollImageTest, AListOfPicturesPastTheLimitShowsTheFirstAndSaysSo)
{
    auto strip = MakeStrip("a.png");
    // Both dot names are set before the list grows, so each insertion below has to rebuild the
    // dots along with the pictures.
    ASSERT_TRUE(SetPropertyValue(*strip, "Used Dot Filename", std::string("used.png")));
    ASSERT_TRUE(SetPropertyValue(*strip, "Unused Dot Filename", std::string("unused.png")));
    const std::shared_ptr<IProperty> property = strip->FindProperty("Images", "");
    ASSERT_NE(property, nullptr);
    for (unsigned i = 1; i < 256; ++i)
        ASSERT_TRUE(property->InsertElementValue(i, "p" + std::to_string(i) + ".png"));
    ASSERT_EQ(strip->GetPageImages().size(), 256u);
    // Capturing starts once the list holds exactly 256 pictures, so the single message counted
    // below belongs to the insertion that passes the limit.
    LogCapture log;
    // The property accepts the 257th element; the limit applies to the drawables, not to the list.
    ASSERT_TRUE(property->InsertElementValue(256, std::string("last.png")));
    EXPECT_EQ(strip->GetPageImages().size(), 256u);
    EXPECT_EQ(strip->GetDotImages().size(), 256u);
    EXPECT_EQ(strip->GetPageImages().back()->GetTextureName(), "p255.png");
    EXPECT_EQ(log.Count("\"Images\" lists 257 pictures"), 1u);
    EXPECT_EQ(log.Count(strip->GetName()), 1u);
    // A flick to the right from page 0 targets -1. Wrapped by the 256 drawables it gives 255;
    // wrapped by the 257 listed names it would give 256, a page without a drawable.
    DragBy(*strip, 0.0f, 1000.0f);
    SDragGestureEventInfo end = Drag(5, 0.0f);
    strip->HandleDragEnd(&end);
    Glide(*strip, 0.125f);
    EXPECT_EQ(strip->GetPagePosition(), 255.0f) << "the strip wraps within the pictures it shows";
}

TEST_F(ScrollImageTest, ASinglePictureAtRestShowsWhole)
{
    auto strip = MakeStrip("a.png");
    ASSERT_EQ(strip->GetPageImages().size(), 1u);
    // One drawable has to serve as both the left and the right picture, and the right part wins: x
    // 224 and width 76.
    DragBy(*strip, 0.25f);
    const auto& image = strip->GetPageImages()[0];
    EXPECT_FLOAT_EQ(image->GetTransform().m[3][0], 224.0f) << "between two places the left part of the next one";
    EXPECT_FLOAT_EQ(image->GetWidth(), 76.0f);
    SDragGestureEventInfo end = Drag(5, 0.0f);
    strip->HandleDragEnd(&end);
    Glide(*strip, 0.05f);
    // Back at rest, the same drawable must regain its place, width and full texture, or the strip
    // would stay mostly empty.
    EXPECT_EQ(strip->GetPagePosition(), 0.0f);
    EXPECT_TRUE(image->IsVisible());
    EXPECT_FLOAT_EQ(image->GetTransform().m[3][0], 0.0f);
    EXPECT_FLOAT_EQ(image->GetWidth(), 300.0f);
    EXPECT_THAT(TextureRect(image),
                testing::Pointwise(testing::FloatNear(1e-6f), std::array<float, 4>{0.0f, 0.0f, 1.0f, 1.0f}));
}

TEST_F(ScrollImageTest, AutoScrollTurnsAfterItsRestUnlessPressed)
{
    auto strip = MakeStrip("a.png|b.png|c.png");
    ASSERT_TRUE(SetPropertyValue(*strip, "Auto Scroll", true));
    // A quarter of a second is exact in binary, so sums of steps carry no rounding and the times
    // below can be compared exactly.
    const float step = 0.25f;
    for (int i = 0; i < 8; ++i)
        strip->Update(step);
    EXPECT_FALSE(strip->IsAnimating()) << "2 s of rest";
    // Eight updates used up the 2 s; this ninth one starts the turn without advancing it, which is
    // why the glide still takes its full 0.5 s afterwards.
    strip->Update(step);
    ASSERT_TRUE(strip->IsAnimating());
    EXPECT_EQ(Glide(*strip, step), 0.5f);
    EXPECT_EQ(strip->GetPagePosition(), 1.0f);

    strip->HandleGestureBegan(Press());
    EXPECT_TRUE(strip->IsPressed());
    // Ten seconds pass, enough for several turns if the press did not hold the count.
    for (int i = 0; i < 40; ++i)
        strip->Update(step);
    EXPECT_FALSE(strip->IsAnimating()) << "a held press stops the count";
    EXPECT_EQ(strip->GetPagePosition(), 1.0f);
    strip->Update(step);
    strip->HandleGestureEnded(Press());
    EXPECT_FALSE(strip->IsPressed());
    EXPECT_EQ(strip->GetAutoScrollCountdown(), 2.0f) << "the release starts a full interval";
    SGestureEventInfo tap = Press();
    // Only the kind differs from the press above; the point is the same, so the kind alone
    // decides.
    tap.kind = 0;
    strip->HandleGestureBegan(tap);
    EXPECT_FALSE(strip->IsPressed()) << "other gestures do not hold it";
}

TEST_F(ScrollImageTest, ADragKeepsTheStripsDrawPriorityAndStopsAGlide)
{
    auto strip = MakeStrip("a.png|b.png|c.png");
    strip->SetDrawPriority(4);
    strip->GoToNextPage();
    // This is 0.1 s into a turn of 0.5 s, so the drag starts in the middle of a glide.
    strip->Update(0.1f);
    ASSERT_TRUE(strip->IsAnimating());
    SDragGestureEventInfo start = Drag(3, kX + 100.0f);
    // The value differs from the strip's own 4 to show that the handler writes the strip's
    // priority into the event.
    start.drawPriority = 13;
    strip->HandleDragStart(&start);
    EXPECT_EQ(start.drawPriority, 4);
    EXPECT_FALSE(strip->IsAnimating());
    EXPECT_TRUE(strip->IsDragging());
    std::set<int> kinds;
    strip->GetExpectedGestures(kinds);
    EXPECT_THAT(kinds, testing::ElementsAre(0, 1, 8));
}

TEST_F(ScrollImageTest, DotsSitSideBySideCentredOnTheirPositionAndFollowTheNames)
{
    // The dots take their size from the picture, so this test needs a real file, written before
    // the names are set.
    WritePng("dot.png", 16, 8);
    auto strip = MakeStrip("a.png|b.png|c.png|d.png", 400.0f, 300.0f);
    ASSERT_TRUE(SetPropertyValue(*strip, "Used Dot Filename", std::string("dot.png")));
    EXPECT_TRUE(strip->GetDotImages().empty()) << "dots need both names";
    ASSERT_TRUE(SetPropertyValue(*strip, "Unused Dot Filename", std::string("dot.png")));
    ASSERT_EQ(strip->GetDotImages().size(), 4u);
    std::vector<float> xs;
    for (const auto& dot : strip->GetDotImages())
    {
        xs.push_back(dot->GetTransform().m[3][0]);
        EXPECT_EQ(dot->GetTransform().m[3][1], 255.0f);
        EXPECT_EQ(dot->GetWidth(), 16.0f);
        EXPECT_EQ(dot->GetHeight(), 8.0f);
    }
    // Four dots of 16 make a row of 64, centred on 200, the middle of the 400 wide strip: it
    // starts at 200 - 32 = 168.
    EXPECT_THAT(xs, testing::ElementsAre(168.0f, 184.0f, 200.0f, 216.0f));

    ASSERT_TRUE(SetPropertyValue(*strip, "Dots Position In Percent", std::string("25:10")));
    // 25 percent of 400 is 100, less half the row of 64 gives 68. Vertically the percentage places
    // the top edge without centring: 10 percent of 300 is 30.
    EXPECT_EQ(strip->GetDotImages()[0]->GetTransform().m[3][0], 68.0f);
    EXPECT_EQ(strip->GetDotImages()[0]->GetTransform().m[3][1], 30.0f);
    SetImages(*strip, "a.png");
    EXPECT_EQ(strip->GetDotImages().size(), 1u);
    EXPECT_EQ(strip->GetPageImages().size(), 1u);
}
} // namespace
