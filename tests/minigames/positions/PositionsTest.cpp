// The positions puzzle, through the rig (tests/fixtures/minigames/
// positions.kelmmap) and on lone elements: "Dial" has E1 on (100, 300),
// (300, 300) from 0 with solution 1, E2 on a chain of three at its solution
// 1, E3 on its one slot, and an entry that resolves to nothing after E3;
// "Glow" has two solved one-slot elements and the check effect "Spark".
#include "minigames/support/MinigameRig.h"

#include "core/Kelm.h"
#include "effects/ParticleEffect2D.h"
#include "gfx/GfxRenderer.h"
#include "io/MemoryStream.h"
#include "minigames/positions/Positions.h"
#include "reflection/Property.h"
#include "scene/Hierarchy.h"
#include "support/LogCapture.h"
#include "widgets/WidgetSupport.h"

#include <cmath>
#include <cstring>
#include <limits>

namespace PositionsTests
{
using namespace Tarvo;
using namespace Tarvo::Test;

const std::string kDial = "Screen.Dial";
const std::string kGlow = "Screen.Glow";

void LaunchDial(MinigameRig& rig)
{
    rig.Click("Screen.Plaque");
}

// E1 dragged from its slot by dx, then one second for its move to end.
void DragE1(MinigameRig& rig, float dx)
{
    rig.Drag(kDial + ".E1", vec2(dx, 0.0f), 10);
    rig.Seconds(1.0f);
}

class PositionsTest : public MinigameRig
{
protected:
    // Dial's entry that resolves to nothing moved between E1 and E2.
    void DanglingEntryBetweenE1AndE2()
    {
        EditFixture(
            [](std::string& text)
            {
                const std::string g = "4930:310:0:0:0:0:0:0:0:";
                const std::string from = g + "11:0|" + g + "12:0|" + g + "13:0|" + g + "99:0";
                const size_t at = text.find(from);
                ASSERT_NE(at, std::string::npos);
                text.replace(at, from.size(), g + "11:0|" + g + "99:0|" + g + "12:0|" + g + "13:0");
            });
    }

    std::shared_ptr<CPositionsMinigameElement> Element(const std::string& name)
    {
        return Find<CPositionsMinigameElement>(kDial + "." + name);
    }
};

struct SRelease
{
    const char* name;
    float dx;
    int slot;
    float x;
};

class PositionsReleaseTest : public PositionsTest, public testing::WithParamInterface<SRelease>
{
};

// Released past 0.55 of the step the element goes on, else it goes back; the
// rest of the step (0.4 of it) takes 0.8 s at half a step a second.
TEST_P(PositionsReleaseTest, SettlesOnTheNearerSlotInTheRestOfTheStep)
{
    const SRelease& test = GetParam();
    Boot("positions.kelmmap", 1);
    LaunchDial(*this);
    const std::shared_ptr<CPositionsMinigameElement> e1 = Element("E1");
    ASSERT_TRUE(e1);
    Drag(kDial + ".E1", vec2(test.dx, 0.0f), 10);
    ASSERT_TRUE(e1->IsMoving()) << "the release starts a move";
    int frames = 0;
    while (e1->IsMoving() && frames < 200)
    {
        Frames(1);
        ++frames;
    }
    EXPECT_NEAR(float(frames), 0.8f * 64.0f, 1.5f);
    EXPECT_EQ(e1->GetCurrentSlot(), test.slot);
    EXPECT_FLOAT_EQ(e1->GetPosition().x, test.x);
    EXPECT_FLOAT_EQ(e1->GetPosition().y, 300.0f);
}

INSTANTIATE_TEST_SUITE_P(Releases, PositionsReleaseTest,
                         testing::Values(SRelease{"PastTheMiddle", 120.0f, 1, 300.0f},
                                         SRelease{"BeforeTheMiddle", 80.0f, 0, 100.0f}),
                         [](const testing::TestParamInfo<SRelease>& info) { return std::string(info.param.name); });

struct SJumpRelease
{
    const char* name;
    bool animate;
    float dx;
    int slot;
    float x;
};

class PositionsJumpTest : public PositionsTest, public testing::WithParamInterface<SJumpRelease>
{
};

// Releases that need no frames: without "Animate move" the element stands on
// a slot at every moment of the drag and its release is a jump; a drag whose
// pointer ends behind the first slot leaves the element where it was.
TEST_P(PositionsJumpTest, EndsOnASlotWithoutAMove)
{
    const SJumpRelease& test = GetParam();
    Boot("positions.kelmmap", 1);
    LaunchDial(*this);
    const std::shared_ptr<CPositionsMinigameElement> e1 = Element("E1");
    ASSERT_TRUE(e1);
    ASSERT_TRUE(SetPropertyValue(*e1, "Animate move", test.animate));
    Drag(kDial + ".E1", vec2(test.dx, 0.0f), 10);
    EXPECT_FALSE(e1->IsMoving());
    EXPECT_EQ(e1->GetCurrentSlot(), test.slot);
    EXPECT_FLOAT_EQ(e1->GetPosition().x, test.x);
    EXPECT_FLOAT_EQ(e1->GetPosition().y, 300.0f);
}

INSTANTIATE_TEST_SUITE_P(Releases, PositionsJumpTest,
                         testing::Values(SJumpRelease{"JumpPastTheMiddle", false, 120.0f, 1, 300.0f},
                                         SJumpRelease{"JumpShortOfTheMiddle", false, 80.0f, 0, 100.0f},
                                         SJumpRelease{"BehindTheFirstSlot", true, -50.0f, 0, 100.0f}),
                         [](const testing::TestParamInfo<SJumpRelease>& info) { return std::string(info.param.name); });

// A failed check shows each element's state and keeps it until the next drag,
// passes over the entry that resolves to nothing and leaves drags free.
TEST_F(PositionsTest, FailedCheckKeepsStatesAndLeavesDragsFree)
{
    DanglingEntryBetweenE1AndE2();
    Boot("positions.kelmmap", 1);
    ASSERT_FALSE(HasFatalFailure());
    LaunchDial(*this);
    Click("Screen.Lever");
    Frames(2);
    EXPECT_EQ(Count("trigger", "Minigame finished Dial"), 0);
    EXPECT_EQ(TagsFrom(0), std::vector<std::string>{"E1 checked"});
    const auto minigame = Find<CPositionsMinigame>(kDial);
    EXPECT_FALSE(minigame->IsChecking()) << "the check ended past the empty entry";
    EXPECT_EQ(Element("E1")->GetTextureName(), "pos_near.png");
    EXPECT_EQ(Element("E2")->GetTextureName(), "pos_correct.png");
    EXPECT_EQ(Element("E3")->GetTextureName(), "pos_correct.png");
    Frames(30);
    EXPECT_EQ(Element("E1")->GetTextureName(), "pos_near.png");
    DragE1(*this, 120.0f);
    EXPECT_EQ(Element("E1")->GetCurrentSlot(), 1);
    EXPECT_EQ(Element("E1")->GetTextureName(), "pos_default.png");
    Click("Screen.Lever");
    Frames(2);
    EXPECT_EQ(Count("trigger", "Minigame finished Dial"), 1);
}

// A skip puts the elements on their solutions up to the first entry that
// resolves to nothing: E2 and E3 behind it keep their slots and the default
// picture.
TEST_F(PositionsTest, SkipPlacesTheElementsUpToTheFirstDanglingEntry)
{
    DanglingEntryBetweenE1AndE2();
    Boot("positions.kelmmap", 1);
    ASSERT_FALSE(HasFatalFailure());
    LaunchDial(*this);
    Element("E2")->SetSlotIndices(0, 1);
    Skip();
    EXPECT_EQ(Count("trigger", "Minigame finished Dial"), 1);
    EXPECT_EQ(Element("E1")->GetCurrentSlot(), 1);
    EXPECT_FLOAT_EQ(Element("E1")->GetPosition().x, 300.0f);
    EXPECT_EQ(Element("E1")->GetTextureName(), "pos_correct.png");
    EXPECT_EQ(Element("E2")->GetCurrentSlot(), 0) << "behind the dangling entry";
    for (const char* name : {"E2", "E3"})
        EXPECT_EQ(Element(name)->GetTextureName(), "pos_default.png") << name;
}

// "PerformCheck" called by content with no check running judges the element
// at the check index all the same: E1 shows Near and fires "OnCheckState";
// nothing blocks the drags and the board does not finish.
TEST_F(PositionsTest, PerformCheckOutsideACheckJudgesTheNextElement)
{
    Boot("positions.kelmmap", 1);
    LaunchDial(*this);
    const auto minigame = Find<CPositionsMinigame>(kDial);
    ASSERT_TRUE(minigame);
    ASSERT_FALSE(minigame->IsChecking());
    minigame->PerformCheck();
    EXPECT_EQ(TagsFrom(0), std::vector<std::string>{"E1 checked"});
    EXPECT_EQ(Element("E1")->GetTextureName(), "pos_near.png");
    EXPECT_EQ(Element("E2")->GetTextureName(), "pos_correct.png");
    EXPECT_FALSE(minigame->IsChecking());
    EXPECT_EQ(Count("trigger", "Minigame finished Dial"), 0);
}

// Edited state pictures show at once: every element takes the default one.
TEST_F(PositionsTest, EditedStatePicturesShowTheDefaultOnEveryElement)
{
    Boot("positions.kelmmap", 1);
    LaunchDial(*this);
    Click("Screen.Lever");
    Frames(2);
    ASSERT_EQ(Element("E2")->GetTextureName(), "pos_correct.png");
    ASSERT_TRUE(
        Find<CPositionsMinigame>(kDial)->FindProperty("Element textures", "")->SetElementValue(0, "pos_plain.png"));
    for (const char* name : {"E1", "E2", "E3"})
        EXPECT_EQ(Element(name)->GetTextureName(), "pos_plain.png") << name;
}

// In an editor hierarchy a moved element takes its track along, and a new
// start slot puts it there.
TEST_F(PositionsTest, InTheEditorAMovedElementTakesItsTrackAlong)
{
    Boot("positions.kelmmap", 1);
    const std::string xml =
        "<HIERARCHY><OBJECT NAME=\"Room\" CLASSNAME=\"CHierarchyRoot\" GUID=\"4930:311:0:0:0:0:0:0:0:1:0\">"
        "<OBJECT NAME=\"E\" CLASSNAME=\"CPositionsMinigameElement\" GUID=\"4930:311:0:0:0:0:0:0:0:2:0\"><SCHEMA>"
        "<PROPERTY NAME=\"Transformation.Position\">100:300</PROPERTY><PROPERTY NAME=\"Width\">40</PROPERTY>"
        "<PROPERTY NAME=\"Height\">40</PROPERTY><PROPERTY NAME=\"Slots\">100:300|300:300</PROPERTY>"
        "</SCHEMA></OBJECT></OBJECT></HIERARCHY>";
    const std::shared_ptr<CHierarchy> editor = CHierarchy::Create(true);
    std::vector<uint8_t> bytes(xml.begin(), xml.end());
    ASSERT_TRUE(editor->LoadFromXml(std::make_shared<CMemoryStreamReader>(&bytes, "edited"), true));
    const auto element = std::dynamic_pointer_cast<CPositionsMinigameElement>(editor->FindObjectByPath("Room.E"));
    ASSERT_NE(element, nullptr);
    ASSERT_TRUE(element->FindProperty("Position", "Transformation")->SetFromString("120:310"));
    EXPECT_EQ(element->GetSlotPosition(0), vec2(120.0f, 310.0f));
    EXPECT_EQ(element->GetSlotPosition(1), vec2(320.0f, 310.0f));
    ASSERT_TRUE(SetPropertyValue(*element, "Starting position", 1));
    EXPECT_EQ(element->GetPosition(), vec2(320.0f, 310.0f));
}

// An editor hierarchy: Board at (50, 40) lists E1 and an entry that does not
// resolve; E1 (straight) has the slots (100, 300), (300, 300), (300, 300);
// E2 (Bezier, not listed) the slots (0, 0), (25, 0); the state textures are
// the default empty ones. Empty holds no element and names its textures.
const char* const kEditedPositions =
    "<HIERARCHY><OBJECT NAME=\"Room\" CLASSNAME=\"CHierarchyRoot\" GUID=\"4930:312:0:0:0:0:0:0:0:1:0\">"
    "<OBJECT NAME=\"Board\" CLASSNAME=\"CPositionsMinigame\" GUID=\"4930:312:0:0:0:0:0:0:0:2:0\"><SCHEMA>"
    "<PROPERTY NAME=\"Transformation.Position\">50:40</PROPERTY><PROPERTY NAME=\"Width\">600</PROPERTY>"
    "<PROPERTY NAME=\"Height\">400</PROPERTY><PROPERTY NAME=\"Elements\">4930:312:0:0:0:0:0:0:0:3:0|"
    "4930:312:0:0:0:0:0:0:0:99:0</PROPERTY></SCHEMA>"
    "<OBJECT NAME=\"E1\" CLASSNAME=\"CPositionsMinigameElement\" GUID=\"4930:312:0:0:0:0:0:0:0:3:0\"><SCHEMA>"
    "<PROPERTY NAME=\"Transformation.Position\">100:300</PROPERTY><PROPERTY NAME=\"Width\">40</PROPERTY>"
    "<PROPERTY NAME=\"Height\">40</PROPERTY><PROPERTY NAME=\"Slots\">100:300|300:300|300:300</PROPERTY>"
    "</SCHEMA></OBJECT>"
    "<OBJECT NAME=\"Holder\" CLASSNAME=\"CWidget\" GUID=\"4930:312:0:0:0:0:0:0:0:4:0\">"
    "<OBJECT NAME=\"E2\" CLASSNAME=\"CPositionsMinigameElement\" GUID=\"4930:312:0:0:0:0:0:0:0:5:0\"><SCHEMA>"
    "<PROPERTY NAME=\"Width\">40</PROPERTY><PROPERTY NAME=\"Height\">40</PROPERTY>"
    "<PROPERTY NAME=\"Bezier path\">1</PROPERTY><PROPERTY NAME=\"Slots\">0:0|25:0</PROPERTY>"
    "</SCHEMA></OBJECT></OBJECT></OBJECT>"
    "<OBJECT NAME=\"Empty\" CLASSNAME=\"CPositionsMinigame\" GUID=\"4930:312:0:0:0:0:0:0:0:6:0\"><SCHEMA>"
    "<PROPERTY NAME=\"Element textures\">a.png|b.png|c.png|d.png</PROPERTY></SCHEMA></OBJECT>"
    "</OBJECT></HIERARCHY>";

bool SameLine(const CGfxRenderer::SDebugLine& line, const vec2& from, const vec2& to, const color& tint)
{
    return line.from.Equals(from, 1e-3f) && line.to.Equals(to, 1e-3f) && line.tint.r == tint.r &&
           line.tint.g == tint.g && line.tint.b == tint.b && line.tint.a == tint.a;
}

// In an editor hierarchy each element draws its chain in screen space: E1 a
// green line and two yellow crosses per step, E2's 25-unit Bezier step three
// green pieces (after its crosses); the board shows its findings as texts. In
// play nothing is drawn or shown.
TEST_F(PositionsTest, InTheEditorTheElementsDrawTheirChainsAndTheBoardItsFindings)
{
    Boot("positions.kelmmap", 1);
    const auto renderer = std::dynamic_pointer_cast<CGfxRenderer>(CKelm::GetCurrent()->GetRenderer());
    ASSERT_NE(renderer, nullptr);
    renderer->ClearDebugLines();
    const size_t shown = renderer->GetDebugTexts().size();
    Find<CPositionsMinigame>(kDial)->UpdateDrawOrder();
    EXPECT_TRUE(renderer->GetDebugLines().empty()) << "a board in play draws no chains";
    EXPECT_EQ(renderer->GetDebugTexts().size(), shown) << "and shows no findings";

    const std::shared_ptr<CHierarchy> editor = CHierarchy::Create(true);
    std::vector<uint8_t> bytes(kEditedPositions, kEditedPositions + std::strlen(kEditedPositions));
    ASSERT_TRUE(editor->LoadFromXml(std::make_shared<CMemoryStreamReader>(&bytes, "edited"), true));
    const auto board = std::dynamic_pointer_cast<CPositionsMinigame>(editor->FindObjectByPath("Room.Board"));
    ASSERT_NE(board, nullptr);
    renderer->ClearDebugLines();
    board->UpdateDrawOrder();
    const std::vector<CGfxRenderer::SDebugLine>& lines = renderer->GetDebugLines();
    ASSERT_EQ(lines.size(), 10u + 7u);
    const color green(0.0f, 1.0f, 0.0f, 1.0f);
    const color yellow(1.0f, 1.0f, 0.0f, 1.0f);
    EXPECT_TRUE(SameLine(lines[0], vec2(150.0f, 340.0f), vec2(350.0f, 340.0f), green));
    EXPECT_TRUE(SameLine(lines[1], vec2(145.0f, 335.0f), vec2(155.0f, 345.0f), yellow));
    EXPECT_TRUE(SameLine(lines[2], vec2(145.0f, 345.0f), vec2(155.0f, 335.0f), yellow));
    EXPECT_TRUE(SameLine(lines[3], vec2(345.0f, 335.0f), vec2(355.0f, 345.0f), yellow));
    EXPECT_TRUE(SameLine(lines[4], vec2(345.0f, 345.0f), vec2(355.0f, 335.0f), yellow));
    EXPECT_TRUE(SameLine(lines[5], vec2(350.0f, 340.0f), vec2(350.0f, 340.0f), green)) << "the second step";
    for (size_t k = 10; k < 14; ++k)
        EXPECT_TRUE(lines[k].tint.r == 1.0f && lines[k].tint.g == 1.0f) << "E2's crosses come first, line " << k;
    vec2 from(50.0f, 40.0f);
    for (size_t k = 14; k < 17; ++k)
    {
        EXPECT_TRUE(lines[k].from.Equals(from, 1e-3f) && lines[k].tint.r == 0.0f && lines[k].tint.g == 1.0f)
            << "piece " << k - 14 << " goes on from " << from.x << ", " << from.y;
        EXPECT_GT(lines[k].to.x, lines[k].from.x);
        from = lines[k].to;
    }
    EXPECT_TRUE(from.Equals(vec2(75.0f, 40.0f), 1e-3f)) << "the last piece reaches the second slot";

    const std::vector<std::string> before = renderer->GetDebugTexts();
    board->ValidateConfiguration();
    std::vector<std::string> texts = renderer->GetDebugTexts();
    ASSERT_GE(texts.size(), before.size());
    texts.erase(texts.begin(), texts.begin() + std::ptrdiff_t(before.size()));
    EXPECT_EQ(texts, (std::vector<std::string>{"Minigame contains empty place for elements",
                                               "E2 not connected to minigame", "E1: slots have identical position",
                                               "One of state textures has not been defined"}));

    const auto empty = std::dynamic_pointer_cast<CPositionsMinigame>(editor->FindObjectByPath("Room.Empty"));
    ASSERT_NE(empty, nullptr);
    const size_t used = renderer->GetDebugTexts().size();
    empty->ValidateConfiguration();
    texts = renderer->GetDebugTexts();
    ASSERT_EQ(texts.size(), used + 1);
    EXPECT_EQ(texts.back(), "No elements have been found in minigame hierarchy");
    editor->Finalize();
}

// A Bezier step between slots far apart is drawn in a bounded number of
// pieces, and the element says once which of its "Slots" are too far apart.
TEST_F(PositionsTest, InTheEditorAFarBezierStepIsDrawnInBoundedPieces)
{
    Boot("positions.kelmmap", 1);
    const auto renderer = std::dynamic_pointer_cast<CGfxRenderer>(CKelm::GetCurrent()->GetRenderer());
    ASSERT_NE(renderer, nullptr);
    const std::string far =
        "<HIERARCHY><OBJECT NAME=\"Room\" CLASSNAME=\"CHierarchyRoot\" GUID=\"4930:313:0:0:0:0:0:0:0:1:0\">"
        "<OBJECT NAME=\"Far\" CLASSNAME=\"CPositionsMinigameElement\" GUID=\"4930:313:0:0:0:0:0:0:0:2:0\">"
        "<SCHEMA><PROPERTY NAME=\"Bezier path\">1</PROPERTY>"
        "<PROPERTY NAME=\"Slots\">0:0|1000000:0|1000000:30</PROPERTY></SCHEMA></OBJECT></OBJECT></HIERARCHY>";
    const std::shared_ptr<CHierarchy> editor = CHierarchy::Create(true);
    std::vector<uint8_t> bytes(far.begin(), far.end());
    ASSERT_TRUE(editor->LoadFromXml(std::make_shared<CMemoryStreamReader>(&bytes, "far"), true));
    const auto element = std::dynamic_pointer_cast<CPositionsMinigameElement>(editor->FindObjectByPath("Room.Far"));
    ASSERT_NE(element, nullptr);
    const LogCapture log;
    for (int frame = 0; frame < 2; ++frame)
    {
        renderer->ClearDebugLines();
        element->UpdateDrawOrder();
        const std::vector<CGfxRenderer::SDebugLine>& lines = renderer->GetDebugLines();
        // Two crosses and at most the bounded pieces for the far step, then
        // two crosses and three pieces for the 30-unit one.
        ASSERT_LE(lines.size(), 4u + 1024u + 4u + 3u);
        ASSERT_GE(lines.size(), 4u + 2u + 4u + 3u);
        EXPECT_TRUE(lines.back().to.Equals(vec2(1000000.0f, 30.0f), 1e-3f)) << "the near step is still drawn";
    }
    EXPECT_EQ(log.Count("Far: \"Slots\" 0 and 1 are too far apart"), 1u);
    editor->Finalize();
}

struct SStateCase
{
    int current;
    int final;
    const char* texture;
    int state;
};

// "Near Distance" 1 on E2's chain of three: counted in slots along the chain.
TEST_F(PositionsTest, StateTextureFollowsTheSlotDistance)
{
    Boot("positions.kelmmap", 1);
    LaunchDial(*this);
    const std::shared_ptr<CPositionsMinigameElement> e2 = Element("E2");
    for (const SStateCase& test : {SStateCase{1, 1, "pos_correct.png", 1}, SStateCase{0, 1, "pos_near.png", 2},
                                   SStateCase{2, 1, "pos_near.png", 2}, SStateCase{0, 2, "pos_wrong.png", 3},
                                   SStateCase{2, 0, "pos_wrong.png", 3}})
    {
        e2->SetSlotIndices(test.current, test.final);
        EXPECT_EQ(e2->CheckState(false), test.current == test.final);
        EXPECT_EQ(e2->GetTextureName(), "pos_default.png") << "an answer without show changes nothing";
        EXPECT_EQ(e2->CheckState(true), test.current == test.final);
        EXPECT_EQ(e2->GetTextureName(), test.texture) << test.current << " for " << test.final;
        EXPECT_EQ(e2->GetCurrentTexture(), test.state);
        e2->ShowTexture(0);
    }
}

// Stored slots at the ends of the int range are as far apart as they stand:
// the element shows the wrong state, and the right one only on its solution.
struct SFarSlotCase
{
    int current, final;
    const char* texture;
};

class PositionsFarSlotTest : public PositionsTest, public testing::WithParamInterface<SFarSlotCase>
{
};

TEST_P(PositionsFarSlotTest, SlotsAtTheEndsOfTheIntRangeShowTheirDistance)
{
    const SFarSlotCase& c = GetParam();
    Boot("positions.kelmmap", 1);
    LaunchDial(*this);
    const std::shared_ptr<CPositionsMinigameElement> e2 = Element("E2");
    ASSERT_NE(e2, nullptr);
    ASSERT_TRUE(SetPropertyValue(*e2, "Starting position", c.current));
    ASSERT_TRUE(SetPropertyValue(*e2, "Final position", c.final));
    EXPECT_EQ(e2->CheckState(true), c.current == c.final);
    EXPECT_EQ(e2->GetTextureName(), c.texture);
}

INSTANTIATE_TEST_SUITE_P(
    Ends, PositionsFarSlotTest,
    testing::Values(SFarSlotCase{std::numeric_limits<int>::max(), -1, "pos_wrong.png"},
                    SFarSlotCase{std::numeric_limits<int>::min(), 1, "pos_wrong.png"},
                    SFarSlotCase{-1, std::numeric_limits<int>::max(), "pos_wrong.png"},
                    SFarSlotCase{std::numeric_limits<int>::min(), std::numeric_limits<int>::max(), "pos_wrong.png"},
                    SFarSlotCase{std::numeric_limits<int>::min(), std::numeric_limits<int>::min(), "pos_correct.png"}));

// Without a check effect a check judges its elements one after another and
// runs no deeper on the stack for a longer list: Dial lists E3 (on its
// solution) a hundred thousand times and E1 (off it) last.
TEST_F(PositionsTest, ACheckOfALongListJudgesItsLastElement)
{
    EditFixture(
        [](std::string& text)
        {
            const std::string g = "4930:310:0:0:0:0:0:0:0:";
            const std::string from = g + "11:0|" + g + "12:0|" + g + "13:0|" + g + "99:0";
            const size_t at = text.find(from);
            ASSERT_NE(at, std::string::npos);
            std::string list;
            for (int i = 0; i < 100000; ++i)
                list += g + "13:0|";
            text.replace(at, from.size(), list + g + "11:0");
        });
    Boot("positions.kelmmap", 1);
    ASSERT_FALSE(HasFatalFailure());
    LaunchDial(*this);
    Click("Screen.Lever");
    Frames(2);
    const auto minigame = Find<CPositionsMinigame>(kDial);
    ASSERT_TRUE(minigame);
    EXPECT_EQ(TagsFrom(0), std::vector<std::string>{"E1 checked"}) << "the last entry was judged";
    EXPECT_EQ(Element("E1")->GetTextureName(), "pos_near.png");
    EXPECT_EQ(Element("E3")->GetTextureName(), "pos_correct.png");
    EXPECT_FALSE(minigame->IsChecking());
    EXPECT_EQ(Count("trigger", "Minigame finished Dial"), 0);
}

// With a check effect each element waits for the effect's stop; the finish
// comes with the stop on the last one.
TEST_F(PositionsTest, CheckWithEffectWaitsForEachStop)
{
    Boot("positions.kelmmap", 1);
    Click("Screen.GlowPlaque");
    Click("Screen.GlowLever");
    Frames(2);
    const auto minigame = Find<CPositionsMinigame>(kGlow);
    const auto spark = Find<CParticleEffect2D>(kGlow + ".Spark");
    ASSERT_TRUE(minigame && spark);
    EXPECT_TRUE(minigame->IsChecking());
    EXPECT_TRUE(spark->IsPlaying());
    EXPECT_FLOAT_EQ(spark->GetPosition().x, 800.0f) << "the effect plays on the first element";
    spark->Stop();
    Frames(1);
    EXPECT_EQ(Count("trigger", "Minigame finished Glow"), 0);
    EXPECT_FLOAT_EQ(spark->GetPosition().x, 900.0f);
    EXPECT_TRUE(minigame->IsChecking());
    spark->Stop();
    Frames(1);
    EXPECT_EQ(Count("trigger", "Minigame finished Glow"), 1);
    EXPECT_FALSE(minigame->IsChecking());
}

// Binding the elements happens once: a second start or editor pass neither
// puts a moved element back on its slot nor wires the effect a second time
// (one stop of the effect still moves the check on by one element).
TEST_F(PositionsTest, TheElementsAreBoundOnce)
{
    Boot("positions.kelmmap", 1);
    Click("Screen.GlowPlaque");
    const auto minigame = Find<CPositionsMinigame>(kGlow);
    const auto spark = Find<CParticleEffect2D>(kGlow + ".Spark");
    const auto g1 = Find<CPositionsMinigameElement>(kGlow + ".G1");
    ASSERT_TRUE(minigame && spark && g1);
    ASSERT_FLOAT_EQ(g1->GetPosition().x, 800.0f);
    g1->SetPosition(vec2(810.0f, 100.0f));
    minigame->StartGame();
    minigame->UpdateDrawOrder();
    EXPECT_FLOAT_EQ(g1->GetPosition().x, 810.0f) << "not put back on its slot";
    Click("Screen.GlowLever");
    Frames(2);
    ASSERT_TRUE(minigame->IsChecking());
    spark->Stop();
    Frames(1);
    EXPECT_TRUE(minigame->IsChecking()) << "one stop, one element";
    EXPECT_EQ(Count("trigger", "Minigame finished Glow"), 0);
    spark->Stop();
    Frames(1);
    EXPECT_EQ(Count("trigger", "Minigame finished Glow"), 1);
}

// With the starting positions kept the elements start on their "Starting
// position"; a drawn solution differs from it wherever the track allows. With
// no draws an element already on its "Final position" is correct at once.
TEST_F(PositionsTest, TheStartIsKeptAndTheDrawnSolutionDiffersFromIt)
{
    for (const bool drawSolution : {false, true})
    {
        SCOPED_TRACE(drawSolution);
        Shutdown();
        if (drawSolution)
            EditFixture(
                [](std::string& text)
                {
                    const std::string off = "<PROPERTY NAME=\"Randomize Solution\">0</PROPERTY>";
                    const size_t at = text.find(off);
                    ASSERT_NE(at, std::string::npos);
                    text.replace(at, off.size(), "<PROPERTY NAME=\"Randomize Solution\">1</PROPERTY>");
                });
        Boot("positions.kelmmap", 1);
        ASSERT_FALSE(HasFatalFailure());
        LaunchDial(*this);
        EXPECT_EQ(Element("E1")->GetCurrentSlot(), 0);
        EXPECT_EQ(Element("E2")->GetCurrentSlot(), 1);
        EXPECT_FLOAT_EQ(Element("E2")->GetPosition().x, 600.0f);
        EXPECT_EQ(Element("E1")->GetFinalPosition(), 1);
        EXPECT_EQ(Element("E3")->GetFinalPosition(), 0) << "a single slot is its own solution";
        if (drawSolution)
            EXPECT_NE(Element("E2")->GetFinalPosition(), 1);
        else
            EXPECT_TRUE(Element("E2")->CheckState(false));
    }
}

// The random draws: no slots give -1, one slot keeps it (the draw ends),
// more never give the start slot as the solution.
TEST(PositionsElementTest, RandomDrawsEndAndAvoidTheStart)
{
    for (size_t count : {0u, 1u, 2u, 5u})
    {
        CPositionsMinigameElement element;
        std::vector<vec2> slots;
        for (size_t i = 0; i < count; ++i)
            slots.push_back(vec2(float(i) * 50.0f, 10.0f));
        element.SetSlots(slots);
        for (int draw = 0; draw < 20; ++draw)
        {
            const int start = element.RandomizeStartingPosition();
            const int final = element.RandomizeFinalPosition();
            if (count == 0)
            {
                EXPECT_EQ(start, -1);
                EXPECT_EQ(final, -1);
                continue;
            }
            ASSERT_GE(start, 0);
            ASSERT_LT(start, int(count));
            EXPECT_FLOAT_EQ(element.GetPosition().x, slots[size_t(start)].x);
            if (count == 1)
                EXPECT_EQ(final, 0) << "one slot is its own solution";
            else
                EXPECT_NE(final, start);
            EXPECT_EQ(element.GetFinalPosition(), final);
        }
    }
}

// Paths: straight halves; a Bezier chain in a row stays on the row, and a
// bent chain leaves the line; an invalid neighbour gives progress -1.
TEST(PositionsElementTest, PathsBetweenSlots)
{
    CPositionsMinigameElement element;
    element.SetSlots({vec2(100, 300), vec2(300, 300), vec2(500, 300)});
    EXPECT_FLOAT_EQ(element.GetPathPosition(0, 1, 0.25f).x, 150.0f);
    EXPECT_FLOAT_EQ(element.GetPathProgress(0, 1, vec2(250, 300)), 0.75f);
    EXPECT_FLOAT_EQ(element.GetPathProgress(1, 0, vec2(250, 300)), 0.25f);
    EXPECT_FLOAT_EQ(element.GetPathProgress(0, -1, vec2(250, 300)), -1.0f);
    EXPECT_FLOAT_EQ(element.GetPathProgress(0, 1, vec2(50, 300)), -1.0f) << "behind the start";
    CPositionsMinigameElement curved;
    curved.SetSlots({vec2(100, 300), vec2(300, 300), vec2(500, 300)});
    curved.SetBezier(true);
    for (float t : {0.25f, 0.5f, 0.75f})
        EXPECT_NEAR(curved.GetPathPosition(0, 1, t).y, 300.0f, 1e-3f) << t;
    EXPECT_NEAR(curved.GetPathPosition(0, 1, 1.0f).x, 300.0f, 1e-3f);
    curved.SetSlots({vec2(100, 300), vec2(300, 300), vec2(300, 500)});
    EXPECT_GT(std::fabs(curved.GetPathPosition(0, 1, 0.5f).y - 300.0f), 1.0f) << "the handle bends towards the turn";
    EXPECT_EQ(curved.BuildPath(0, 1).size(), 4u);
    EXPECT_TRUE(curved.BuildPath(0, 3).empty());
}

// An animated move runs one slot step at a time, two seconds a step (eight
// frames of 0.25 s reach the end of the first), and the steps after it
// complete one a frame. A move begun on a slot index outside the chain is
// dropped: the element stays where it stands.
TEST(PositionsElementTest, AnAnimatedMoveWalksItsStepsToTheTarget)
{
    struct SCase
    {
        const char* name;
        int from;
        int frames; // until the move ends
        int slot;
        vec2 at;
    };
    for (const SCase& c : std::vector<SCase>{{"two steps", 0, 10, 2, vec2(500, 300)},
                                             {"from outside the chain", 4, 1, 4, vec2(100, 300)}})
    {
        SCOPED_TRACE(c.name);
        CPositionsMinigameElement element;
        element.SetSlots({vec2(100, 300), vec2(300, 300), vec2(500, 300)});
        element.SetSlotIndices(c.from, 2);
        element.SetPosition(vec2(100, 300));
        element.MoveToSlot(2, false);
        ASSERT_TRUE(element.IsMoving());
        int frames = 0;
        while (element.IsMoving() && frames < 100)
        {
            element.Update(0.25f);
            ++frames;
            if (c.from == 0 && frames == 4)
            {
                EXPECT_EQ(element.GetPosition(), vec2(200, 300)) << "half way through the first step";
            }
        }
        EXPECT_EQ(frames, c.frames);
        EXPECT_EQ(element.GetCurrentSlot(), c.slot);
        EXPECT_EQ(element.GetPosition(), c.at);
    }
}

// A check action whose minigame does not resolve checks nothing and still
// answers done, so the list it stands in goes on.
TEST(PositionsElementTest, CheckActionWithoutMinigameIsStillDone)
{
    CPositionMGCheckStateAction action;
    EXPECT_TRUE(action.DoFireAction());
}
} // namespace PositionsTests

Tarvo::Test::SMinigameRow PositionsRow()
{
    using namespace PositionsTests;
    SMinigameRow row;
    row.name = "Positions";
    row.scene = "positions.kelmmap";
    row.solve = {LaunchDial, [](MinigameRig& rig)
                 {
                     DragE1(rig, 120.0f);
                     rig.Click("Screen.Lever");
                 }};
    row.wrongMove = [](MinigameRig& rig)
    {
        DragE1(rig, 80.0f);
        rig.Click("Screen.Lever");
    };
    row.saveIndex = 1;
    row.minigame = kDial;
    row.afterSkip = [](MinigameRig& rig)
    {
        for (const char* name : {"E1", "E2", "E3"})
        {
            const auto element = rig.Find<CPositionsMinigameElement>(kDial + "." + name);
            ASSERT_TRUE(element) << name;
            EXPECT_EQ(element->GetCurrentSlot(), element->GetFinalPosition()) << name;
            EXPECT_EQ(element->GetTextureName(), "pos_correct.png") << name;
            EXPECT_FLOAT_EQ(element->GetPosition().x, element->GetSlotPosition(unsigned(element->GetFinalPosition())).x)
                << name;
        }
    };
    return row;
}
namespace PositionsTests
{
// On a board shown at twice its size a held token stands where the pointer
// is, in the board's units, however few the moves that brought it there:
// 160 screen pixels are 80 board units, 0.4 of E1's way to its next slot.
// Let go there, it goes back to its slot.
TEST_F(PositionsTest, OnABoardAtTwiceItsSizeTheHeldTokenStandsUnderThePointer)
{
    for (int steps : {1, 3, 10})
    {
        SCOPED_TRACE(steps);
        Shutdown();
        EditFixture([](std::string& text)
                    { ASSERT_EQ(SetFixtureProperty(text, "CPositionsMinigame", "Transformation.Scale", "2:2"), 2); });
        Boot("positions.kelmmap", 1);
        ASSERT_FALSE(HasFatalFailure());
        LaunchDial(*this);
        const std::shared_ptr<CPositionsMinigameElement> e1 = Element("E1");
        ASSERT_EQ(e1->GetGlobalPosition(), vec2(200.0f, 600.0f));
        HoldAt(ScreenCentre(kDial + ".E1"), vec2(160.0f, 0.0f), steps);
        Frames(1);
        EXPECT_NEAR(e1->GetPosition().x, 180.0f, 0.01f);
        EXPECT_EQ(e1->GetCurrentSlot(), 0);
        LetGo();
        Seconds(1.0f);
        EXPECT_FALSE(e1->IsMoving());
        EXPECT_EQ(e1->GetCurrentSlot(), 0);
        EXPECT_FLOAT_EQ(e1->GetPosition().x, 100.0f);
    }
}
} // namespace PositionsTests
