// The picture-strips puzzle through the rig (tests/fixtures/minigames/
// strips.kelmmap): strips A (30, wants 50), B (10, wants 50) and C (80,
// wants 60, below a plain panel) of "Total height" 100, linked by "0;1;2",
// tolerance 10. Precise drags call the strips' drag handlers with made-up
// events; the row's script drags them with the mouse.
#include "minigames/support/MinigameRig.h"

#include "gfx/GfxImage2D.h"
#include "input/GestureEvents.h"
#include "minigames/match_scrollable/MatchScrollableParts.h"
#include "reflection/ClassField.h"
#include "reflection/ClassTypeInfo.h"
#include "widgets/WidgetSupport.h"

#include <array>
#include <cmath>
#include <limits>

namespace MatchScrollablePartsTests
{
using namespace Tarvo;
using namespace Tarvo::Test;

const std::string kTotem = "Screen.Totem";

void Launch(MinigameRig& rig)
{
    rig.Click("Screen.Plaque");
}

// A mouse drag of the pointer by dy screen pixels, which scrolls the strip
// as far, then the glide's time.
void DragStrip(MinigameRig& rig, const std::string& path, float dy)
{
    rig.Drag(kTotem + "." + path, vec2(0.0f, dy), 20);
    rig.Seconds(0.5f);
}

class StripsTest : public MinigameRig
{
protected:
    void SetUp() override
    {
        Boot("strips.kelmmap", 1);
        ASSERT_FALSE(HasFatalFailure());
    }
    void LaunchTotem()
    {
        Launch(*this);
        ASSERT_EQ(Count("trigger", "Minigame started Totem"), 1) << testing::PrintToString(Journal());
    }
    std::shared_ptr<CScrollablePart> Part(const std::string& name) const
    {
        return Find<CScrollablePart>(kTotem + "." + (name == "C" ? std::string("Frame.C") : name));
    }
    std::shared_ptr<CMatchScrollablePartsMinigame> Totem() const { return Find<CMatchScrollablePartsMinigame>(kTotem); }
    std::vector<int> Offsets() const
    {
        return {Part("A")->GetStartOffset(), Part("B")->GetStartOffset(), Part("C")->GetStartOffset()};
    }
    void SetOffset(const std::string& name, int start)
    {
        ASSERT_TRUE(SetPropertyValue(*Part(name), "Start offset", start));
    }
    void SetOffsets(const std::string& name, int start, int end)
    {
        SetOffset(name, start);
        ASSERT_TRUE(SetPropertyValue(*Part(name), "End offset", end));
    }
    // A drag through the strip's handlers: the start, then one update per
    // vertical movement, no end.
    static void DragUpdates(CScrollablePart& part, const std::vector<float>& moves)
    {
        SDragGestureEventInfo info;
        part.DragStart(&info);
        EXPECT_EQ(info.drawPriority, 7);
        for (float dy : moves)
        {
            info.position.y += dy;
            part.DragUpdate(&info);
        }
    }
    static void Release(CScrollablePart& part)
    {
        SDragGestureEventInfo info;
        part.DragEnd(&info);
    }
    int Finishes() const { return Count("trigger", "Minigame finished Totem"); }
};

TEST_F(StripsTest, DraggingADownScrollsItBackAndItsLinkedStripTwiceAsFar)
{
    LaunchTotem();
    DragUpdates(*Part("A"), {7.0f, 5.0f});
    EXPECT_EQ(Offsets(), (std::vector<int>{18, 86, 80})) << "A -12, B -24 round through 0";
    DragUpdates(*Part("B"), {3.0f, -4.0f});
    EXPECT_EQ(Offsets(), (std::vector<int>{18, 87, 80})) << "B lists nothing: only B moves";
    DragUpdates(*Part("C"), {1.0f, 2.0f});
    EXPECT_EQ(Offsets(), (std::vector<int>{18, 87, 77}));
}

TEST_F(StripsTest, StripsIgnoreDragsUntilTheMinigamePlaysAndWhileTheyGlide)
{
    DragUpdates(*Part("A"), {1.0f, 5.0f, 5.0f});
    EXPECT_EQ(Offsets(), (std::vector<int>{30, 10, 80})) << "not launched yet";
    LaunchTotem();
    SetOffsets("A", 45, 50);
    SetOffsets("B", 50, 50);
    SetOffsets("C", 60, 60);
    Release(*Part("A"));
    ASSERT_TRUE(Part("A")->IsGliding());
    DragUpdates(*Part("A"), {1.0f, 5.0f, 5.0f});
    EXPECT_EQ(Part("A")->GetStartOffset(), 45) << "a gliding strip refuses drags";
}

struct SMouseStripCase
{
    const char* strip;
    vec2 grab; // the press, from the strip's middle
    float dy;  // the pointer's travel
    std::vector<int> offsets;
};

// Mouse drags through the gestures, one after another: the strip scrolls by
// the pointer's whole travel wherever on it the press lands, the way the
// gesture spends before it is recognized included, while the button is
// held and after the release (no strip set stands within the tolerance).
TEST_F(StripsTest, AMouseDraggedStripScrollsByThePointersWholeTravel)
{
    LaunchTotem();
    const SMouseStripCase cases[] = {
        {"A", {0.0f, 0.0f}, -28.0f, {58, 66, 80}},
        {"C", {0.0f, 30.0f}, 20.0f, {58, 66, 60}},
        {"B", {-20.0f, -40.0f}, -26.0f, {58, 92, 60}},
        {"B", {10.0f, 25.0f}, 18.0f, {58, 74, 60}},
    };
    for (const SMouseStripCase& c : cases)
    {
        const std::string path = kTotem + "." + (c.strip == std::string("C") ? "Frame.C" : c.strip);
        HoldAt(ScreenCentre(path) + c.grab, vec2(0.0f, c.dy), 12);
        EXPECT_EQ(Offsets(), c.offsets) << c.strip << " held, by " << c.dy;
        LetGo();
        EXPECT_EQ(Offsets(), c.offsets) << c.strip << " let go, by " << c.dy;
        EXPECT_FALSE(Part(c.strip)->IsGliding()) << c.strip;
    }
}

struct SScrollCase
{
    int start;
    float delta;
    int expected;
};

TEST_F(StripsTest, ScrollingRoundsAwayFromZeroAndWrapsAtTheTotalHeight)
{
    const SScrollCase cases[] = {
        {99, 3.0f, 2},
        {1, -3.0f, 98},
        {50, 0.2f, 51},
        {50, -0.2f, 49},
        {50, 0.0f, 50},
        {0, 250.0f, 50},
        {0, -250.0f, 50},
        {10, 1e12f, 14}, // 999999995904 in float: whole turns plus 4
        {50, std::numeric_limits<float>::quiet_NaN(), 50},
        {50, std::numeric_limits<float>::infinity(), 50},
    };
    for (const SScrollCase& c : cases)
    {
        SetOffset("C", c.start);
        Part("C")->ScrollBy(c.delta);
        EXPECT_EQ(Part("C")->GetStartOffset(), c.expected) << c.start << " by " << c.delta;
    }
    ASSERT_TRUE(SetPropertyValue(*Part("C"), "Total height", 0));
    SetOffset("C", 7);
    Part("C")->ScrollBy(5.0f);
    EXPECT_EQ(Part("C")->GetStartOffset(), 7) << "no height, no scrolling";
    EXPECT_EQ(Part("C")->GetDistanceToEndOffset(), 0);
}

struct SDescriptionCase
{
    const char* text;
    // source, target, factor of each link
    std::vector<std::array<int, 3>> links;
};

TEST_F(StripsTest, TheDescriptionGivesOneLinkPerLineOfThreeValidPieces)
{
    const SDescriptionCase cases[] = {
        {"0;1;2", {{0, 1, 2}}},
        {"0;1;1\\n1;2;-1", {{0, 1, 1}, {1, 2, -1}}},
        {"0;1;1\n\n1;2;-1\r", {{0, 1, 1}, {1, 2, -1}}},
        {"0;1", {}},
        {"0;1;2;", {}},
        {"0;7;1", {}},
        {"-1;0;1", {}},
        {"3;0;1", {}},
        {" 2; 0;x", {{2, 0, 0}}},
        {"", {}},
        {"0;1;2\\\\n1;2;1", {}}, // an escaped backslash: one line of five pieces
    };
    LaunchTotem();
    const std::vector<std::shared_ptr<CScrollablePart>> parts = {Part("A"), Part("B"), Part("C")};
    for (const SDescriptionCase& c : cases)
    {
        ASSERT_TRUE(SetPropertyValue(*Totem(), "Game description", std::string(c.text)));
        Totem()->InitializeGame();
        ASSERT_EQ(Totem()->GetParts().size(), 3u);
        const auto& links = Totem()->GetConnections();
        ASSERT_EQ(links.size(), c.links.size()) << c.text;
        for (size_t i = 0; i < links.size(); ++i)
        {
            EXPECT_EQ(links[i].source.lock(), parts[size_t(c.links[i][0])]) << c.text;
            EXPECT_EQ(links[i].target.lock(), parts[size_t(c.links[i][1])]) << c.text;
            EXPECT_EQ(links[i].factor, c.links[i][2]) << c.text;
        }
    }
}

TEST_F(StripsTest, AScrollFollowsOnlyTheDraggedStripsOwnLinks)
{
    LaunchTotem();
    ASSERT_TRUE(SetPropertyValue(*Totem(), "Game description", std::string("0;1;2\\n1;2;1\\n0;2;-1")));
    Totem()->InitializeGame();
    DragUpdates(*Part("A"), {1.0f, -3.0f});
    EXPECT_EQ(Offsets(), (std::vector<int>{32, 14, 78})) << "B +4 and C -2 from A; B's own link is not followed";
}

// The images show the whole picture within the strip, turned up by the offset.
TEST_F(StripsTest, TheTwoImagesCutThePictureAtTheOffset)
{
    LaunchTotem();
    SetOffset("A", 25);
    const std::shared_ptr<CScrollablePart> a = Part("A");
    const auto upper = std::dynamic_pointer_cast<CGfxImage2D>(a->GetUpperImage());
    const auto lower = std::dynamic_pointer_cast<CGfxImage2D>(a->GetLowerImage());
    ASSERT_TRUE(upper && lower);
    EXPECT_EQ(upper->GetTextureName(), "strip.png");
    EXPECT_FLOAT_EQ(upper->GetHeight(), 150.0f);
    EXPECT_FLOAT_EQ(upper->GetWidth(), 100.0f);
    EXPECT_FLOAT_EQ(upper->GetTextureCoords()[0].y, 0.25f);
    EXPECT_FLOAT_EQ(upper->GetTextureCoords()[3].y, 1.0f);
    EXPECT_FLOAT_EQ(lower->GetHeight(), 50.0f);
    EXPECT_FLOAT_EQ(lower->GetTextureCoords()[0].y, 0.0f);
    EXPECT_FLOAT_EQ(lower->GetTextureCoords()[2].y, 0.25f);
    EXPECT_FLOAT_EQ(lower->GetTransform().m[3][1], 150.0f);
    ASSERT_TRUE(a->GetImage());
    EXPECT_FALSE(a->GetImage()->IsVisible()) << "the panel's own image stays hidden";
    EXPECT_TRUE(upper->IsVisible());
}

// Offsets outside the total height in a save (or a content file) are
// wrapped into it as the strip loads: its two images never get a negative
// height.
TEST_F(StripsTest, OffsetsOutsideTheTotalHeightAreWrappedAtLoad)
{
    const struct
    {
        const char* strip;
        int start, end;
        int keptStart, keptEnd;
        float upperHeight;
    } cases[] = {{"A", 130, -20, 30, 80, 140.0f}, {"B", -250, 1000000, 50, 0, 100.0f}};
    for (const auto& c : cases)
        SetOffsets(c.strip, c.start, c.end);
    SaveAndReload();
    for (const auto& c : cases)
    {
        const std::shared_ptr<CScrollablePart> part = Part(c.strip);
        ASSERT_NE(part, nullptr) << c.strip;
        EXPECT_EQ(part->GetStartOffset(), c.keptStart) << c.strip;
        EXPECT_EQ(part->GetEndOffset(), c.keptEnd) << c.strip;
        const auto upper = std::dynamic_pointer_cast<CGfxImage2D>(part->GetUpperImage());
        const auto lower = std::dynamic_pointer_cast<CGfxImage2D>(part->GetLowerImage());
        ASSERT_TRUE(upper && lower) << c.strip;
        EXPECT_FLOAT_EQ(upper->GetHeight(), c.upperHeight) << c.strip;
        EXPECT_FLOAT_EQ(lower->GetHeight(), 200.0f - c.upperHeight) << c.strip;
    }
}

// 95 wants 5: ten pixels the short way, through 99 and 0.
TEST_F(StripsTest, StripsWithinTheToleranceGlideTheShortWayAndFinishOnTheirEndOffsets)
{
    LaunchTotem();
    SetOffsets("A", 95, 5);
    SetOffsets("B", 50, 50);
    SetOffsets("C", 52, 60);
    Release(*Part("A"));
    ASSERT_TRUE(Part("A")->IsGliding() && Part("B")->IsGliding() && Part("C")->IsGliding());
    int previous = 95;
    int frames = 0;
    while (Part("A")->IsGliding() && frames < 64)
    {
        Frames(1);
        ++frames;
        const int now = Part("A")->GetStartOffset();
        EXPECT_TRUE(now >= 95 || now <= 5) << "frame " << frames << ": " << now;
        EXPECT_EQ((now - previous + 100) % 100 <= 5, true) << "forward only: " << previous << " to " << now;
        previous = now;
        if (frames < 19)
        {
            EXPECT_EQ(Finishes(), 0) << "frame " << frames;
        }
    }
    EXPECT_EQ(frames, 20) << "0.3 s of 1/64 s frames: the twentieth passes it";
    EXPECT_EQ(Offsets(), (std::vector<int>{5, 50, 60}));
    EXPECT_EQ(Finishes(), 1);
    Frames(2);
    EXPECT_EQ(Finishes(), 1);
}

// A glide whose stored time is far before its start (a saved game can hold
// any number) glides from its start and ends on its end offset in its time.
TEST_F(StripsTest, AGlideStoredAtATimeFarBeforeItsStartGlidesFromItsStart)
{
    LaunchTotem();
    SetOffsets("A", 95, 5);
    SetOffsets("B", 50, 50);
    SetOffsets("C", 52, 60);
    Release(*Part("A"));
    ASSERT_TRUE(Part("A")->IsGliding());
    const std::shared_ptr<CClassField> time =
        CScrollablePart::GetStaticTypeInfo()->FindField("h TimeOfScrollToCorrectOffset", "");
    ASSERT_NE(time, nullptr);
    ASSERT_TRUE(time->SetFromString(Part("A").get(), "-1e30", 0));
    int frames = 0;
    while (Part("A")->IsGliding() && frames < 64)
    {
        Frames(1);
        ++frames;
        const int now = Part("A")->GetStartOffset();
        EXPECT_TRUE(now >= 95 || now <= 5) << "frame " << frames << ": " << now;
    }
    EXPECT_EQ(frames, 20);
    EXPECT_EQ(Offsets(), (std::vector<int>{5, 50, 60}));
    EXPECT_EQ(Finishes(), 1);
}

struct SToleranceCase
{
    int start;
    bool glides;
};

TEST_F(StripsTest, OneStripBeyondTheToleranceKeepsEveryStripWhereItIs)
{
    LaunchTotem();
    const SToleranceCase cases[] = {{39, false}, {40, true}, {60, true}, {61, false}, {0, false}};
    for (const SToleranceCase& c : cases)
    {
        SetOffsets("A", c.start, 50);
        SetOffsets("B", 50, 50);
        SetOffsets("C", 60, 60);
        Release(*Part("B"));
        EXPECT_EQ(Part("A")->IsGliding(), c.glides) << c.start;
        EXPECT_EQ(Part("B")->IsGliding(), c.glides) << c.start;
        EXPECT_EQ(Part("A")->GetStartOffset(), c.start);
        if (c.glides)
            Part("A")->SnapToEndOffset(), Part("B")->SnapToEndOffset(), Part("C")->SnapToEndOffset();
    }
    Frames(30);
    EXPECT_EQ(Finishes(), 0);
}

// The sound plays where the moving time starts again from 0.
TEST_F(StripsTest, TheScrollSoundPlaysWhenTheMovingTimeReachesASecond)
{
    LaunchTotem();
    SDragGestureEventInfo info;
    const std::shared_ptr<CScrollablePart> c = Part("C");
    c->DragStart(&info);
    const auto moveFrames = [&](int count)
    {
        for (int i = 0; i < count; ++i)
        {
            info.position.y += 1.0f;
            c->DragUpdate(&info);
            Frames(1);
        }
    };
    moveFrames(63);
    EXPECT_FLOAT_EQ(Totem()->GetScrollTime(), 63.0f / 64.0f);
    Frames(10);
    EXPECT_FLOAT_EQ(Totem()->GetScrollTime(), 63.0f / 64.0f) << "still frames add nothing and reset nothing";
    moveFrames(1);
    EXPECT_FLOAT_EQ(Totem()->GetScrollTime(), 0.0f) << "the sound has played";
    moveFrames(3);
    EXPECT_FLOAT_EQ(Totem()->GetScrollTime(), 3.0f / 64.0f);
}

// The random deal scrolls every strip with its links at the first set-up;
// a saved game keeps it.
TEST_F(StripsTest, ARandomStartIsDealtOnceAndASavedGameKeepsIt)
{
    LaunchTotem();
    ASSERT_TRUE(SetPropertyValue(*Totem(), "Randomize start offset", true));
    Totem()->InitializeGame();
    EXPECT_EQ(Offsets(), (std::vector<int>{30, 10, 80})) << "a set-up after the first deals nothing";
    ASSERT_TRUE(SetPropertyValue(*Totem(), "Loaded from save", false));
    Totem()->InitializeGame();
    const std::vector<int> dealt = Offsets();
    EXPECT_NE(dealt, (std::vector<int>{30, 10, 80}));
    SaveAndReload();
    Launch(*this);
    EXPECT_EQ(Offsets(), dealt);
    EXPECT_TRUE(Totem()->IsLoadedFromSave());
}
} // namespace MatchScrollablePartsTests

// Launched by the plaque; C dragged down (scrolled back by about 20 pixels),
// then A dragged up, which brings B along twice as far; every strip is then
// within the tolerance and the release glides them home. The wrong last move
// drags A down. Saved and reloaded before A's drag.
Tarvo::Test::SMinigameRow MatchScrollablePartsRow()
{
    using namespace MatchScrollablePartsTests;
    SMinigameRow row;
    row.name = "MatchScrollableParts";
    row.scene = "strips.kelmmap";
    row.solve = {Launch, [](MinigameRig& rig) { DragStrip(rig, "Frame.C", 20.0f); },
                 [](MinigameRig& rig) { DragStrip(rig, "A", -20.0f); }};
    row.wrongMove = [](MinigameRig& rig) { DragStrip(rig, "A", 20.0f); };
    row.saveIndex = 2;
    row.minigame = kTotem;
    row.afterSkip = [](MinigameRig& rig)
    {
        for (const char* path : {"A", "B", "Frame.C"})
        {
            const auto part = rig.Find<CScrollablePart>(kTotem + "." + path);
            ASSERT_NE(part, nullptr);
            EXPECT_TRUE(part->IsAtEndOffset()) << path;
            EXPECT_FALSE(part->IsGliding()) << path << ": a skip does not glide";
        }
    };
    return row;
}
