// Gears and story in process. Gears A, B, C: A drives B, B drives A (a loop)
// and C; A rolls reel P, C rolls reel Q. Gear Z (angle 0) and Y (angle 0)
// list each other; Z rolls reel R. Buttons BA, BB and BC lock A, B and C.
// Reels P and Q start at pictures 1 and 2 and are right at 1 and 3; R is
// right at its start. A notes its "OnClick" actions.
#include "../PuzzleSceneXml.h"

#include "core/Kelm.h"
#include "gfx/GfxImage2D.h"
#include "gfx/GfxRenderer.h"
#include "input/Cursor.h"
#include "input/CursorPreset.h"
#include "input/RecordingCursorDevice.h"
#include "minigames/gears_and_story/GearsAndStory.h"
#include "support/LogCapture.h"
#include "reflection/Property.h"
#include "scene/Hierarchy.h"
#include "values/ValueText.h"
#include "widgets/WidgetSupport.h"

#include <cmath>

namespace GearsAndStoryTests
{
using namespace Tarvo;
using namespace Tarvo::Test;

// Builds the XML of one gear. The angle is text in degrees, and story 0 stands for no reel, so
// real reels need a nonzero number. The three textures are named after the gear, which lets the
// tests tell its state from the texture alone: "A_on.png", "A_off.png", "A_over.png".
std::string Gear(const char* name, int guid, std::initializer_list<int> next, int story, const char* angle = "120",
                 const std::string& children = "")
{
    return PuzzleObject(name, "CGearGAS", guid,
                        {{"Width", "40"},
                         {"Height", "40"},
                         {"Active Texture", std::string(name) + "_on.png"},
                         {"Not Active Texture", std::string(name) + "_off.png"},
                         {"Active and Cursor Over Texture", std::string(name) + "_over.png"},
                         {"Rotation angle", angle},
                         {"Connected Gears", GuidList(next)},
                         {"Connected Story Part", story ? MinigameGuid(story) : std::string()}},
                        children);
}

// Builds the XML of one reel with pictures 0 to 3. Start and correct numbers are written out
// unchecked, so a test can pass numbers outside that range; only the last picture's texture can be
// swapped.
std::string Reel(const char* name, int guid, int start, int correct, const char* texture3 = "s3.png")
{
    return PuzzleObject(name, "CStoryPartGAS", guid,
                        {{"Width", "80"},
                         {"Height", "60"},
                         {"Start texture number", std::to_string(start)},
                         {"Correct texture number", std::to_string(correct)},
                         {"Texture 0", "s0.png"},
                         {"Texture 1", "s1.png"},
                         {"Texture 2", "s2.png"},
                         {"Texture 3", texture3}});
}

// Builds the whole puzzle. The parameters change just reel R and the last picture of Q, so P and Q
// keep the same start and goal in every test that uses this board.
std::string Board(int rStart = 0, int rCorrect = 0, const char* qTexture3 = "s3.png")
{
    // Pieces refer to each other by number: 101 to 105 are gears, 201 to 203 reels, 301 to 304
    // buttons. A lists only B, and C is reached through B's list. BN is given no gear.
    const std::string pieces =
        Gear("A", 101, {102}, 201, "120", NoteEvent("OnClick", 150, "A clicked")) + Gear("B", 102, {101, 103}, 0) +
        Gear("C", 103, {}, 202) + Gear("Z", 104, {105}, 203, "0") + Gear("Y", 105, {104}, 0, "0") +
        Reel("P", 201, 1, 1) + Reel("Q", 202, 2, 3, qTexture3) + Reel("R", 203, rStart, rCorrect) +
        PuzzleObject("BA", "CGearButtonGAS", 301, {{"Connected Gear", MinigameGuid(101)}}) +
        PuzzleObject("BB", "CGearButtonGAS", 302, {{"Connected Gear", MinigameGuid(102)}}) +
        PuzzleObject("BC", "CGearButtonGAS", 303, {{"Connected Gear", MinigameGuid(103)}}) +
        PuzzleObject("BN", "CGearButtonGAS", 304, {});
    return PuzzleScene("CGearsAndStoryMinigame", {}, pieces);
}

// 120 degrees in radians, about 2.0944: one full turn of a gear built with the default angle.
constexpr float kTwoThirdsPi = 2.0f * 3.1415927f / 3.0f;

// Runs the puzzle without a window or a real pointer: clicks are handed straight to the pieces and
// time moves only by Step or Update. One Step frame is 1/64 of a second, so 64 of them make one
// whole turn or roll.
class GearsAndStoryTest : public PuzzleSceneTest
{
protected:
    // A cursor for the gears' hover cursor, and the null device for the reels' pictures.
    void SetUp() override
    {
        // The base set-up comes first and the slots are filled after it; TearDown goes the other
        // way and calls the base last.
        PuzzleSceneTest::SetUp();
        CKelm::GetServiceSlots().cursor = std::make_shared<CCursor>(std::make_shared<RecordingCursorDevice>());
        m_renderer = CreateGfxRenderer(nullptr, CKelm::Kelm(), RendererType::Null);
        ASSERT_NE(m_renderer, nullptr);
        CKelm::GetServiceSlots().renderer = m_renderer;
    }
    void TearDown() override
    {
        // The scenes go first, while the renderer still works, since the reels in them hold
        // pictures made with it.
        ReleaseScenes();
        // TearDown also runs when the assertion in SetUp has failed, and then there is no renderer
        // to finalize.
        if (m_renderer)
            m_renderer->Finalize();
        m_renderer.reset();
        PuzzleSceneTest::TearDown();
    }
    // Loads a board and starts play. A test may call it repeatedly to get a fresh board; pieces
    // must then be looked up again, because pointers taken earlier belong to the previous scene.
    void Start(const std::string& xml = Board())
    {
        Load(xml);
        m_base->LaunchGame();
    }
    std::shared_ptr<CGearGAS> G(const std::string& name) const { return Find<CGearGAS>("Puzzle.Lock." + name); }
    std::shared_ptr<CStoryPartGAS> S(const std::string& name) const
    {
        return Find<CStoryPartGAS>("Puzzle.Lock." + name);
    }
    // Sends a left click to the button itself. The kind matters: a touch click on a button leaves
    // the gears as they are.
    void Press(const std::string& button) const
    {
        Find<CGearButtonGAS>("Puzzle.Lock." + button)->Click(ClickLeft, vec2(1.0f, 1.0f));
    }
    // One digit each for A, B and C in that order, 1 for active and 0 for locked: "101" means that
    // B alone is locked. Z and Y are not covered.
    std::string ActiveStates() const
    {
        std::string states;
        for (const char* name : {"A", "B", "C"})
            states += G(name)->GetActiveState() ? '1' : '0';
        return states;
    }
    // Collects the notes written by A's click events. The count grows through the whole test
    // unless it is cleared.
    LogCapture m_log;
    std::shared_ptr<IGfxRenderer> m_renderer;
};

// Follows one click through all 64 frames of the turn, checking just before and just after the
// end, then for another second.
TEST_F(GearsAndStoryTest, AClickTurnsTheTrainOnceEachForOneSecondAndRollsTheReelsAtItsEnd)
{
    Start();
    G("A")->Click(ClickLeft, vec2(5.0f, 5.0f));
    // No frame has run yet, so the click itself must have reached all three gears. B lists A
    // again; a second helping would leave A with 240 degrees instead of 120.
    for (const char* name : {"A", "B", "C"})
        EXPECT_FLOAT_EQ(G(name)->GetRemainingTurn(), kTwoThirdsPi) << name << ": the loop A-B does not bounce back";
    EXPECT_EQ(m_log.Count("note: A clicked"), 1u);
    // 16 of 64 frames are a quarter of the turn, 30 of 120 degrees.
    Step(16);
    EXPECT_NEAR(G("A")->GetRotation(), kTwoThirdsPi / 4.0f, 1e-5f);
    // A click during the turn fires its events but queues nothing.
    G("A")->Click(ClickLeft, vec2(5.0f, 5.0f));
    EXPECT_EQ(m_log.Count("note: A clicked"), 2u);
    // 16 + 47 = 63 frames, one short of the end; the single step further down is the 64th, on
    // which turn and roll end together.
    Step(47);
    EXPECT_EQ(S("P")->GetCurrentPicture(), 1) << "the picture changes at the end of the roll";
    EXPECT_EQ(S("Q")->GetCurrentPicture(), 2);
    Step(1);
    EXPECT_EQ(S("P")->GetCurrentPicture(), 2);
    EXPECT_EQ(S("Q")->GetCurrentPicture(), 3);
    for (const char* name : {"A", "B", "C"})
    {
        EXPECT_FALSE(G(name)->IsTurning()) << name;
        EXPECT_NEAR(G(name)->GetRotation(), kTwoThirdsPi, 1e-5f) << name;
    }
    // Had the click in mid-turn been queued, A would now stand at 240 degrees and P would be
    // rolled past 2.
    Step(64);
    EXPECT_NEAR(G("A")->GetRotation(), kTwoThirdsPi, 1e-5f) << "no second turn was queued";
    EXPECT_EQ(S("P")->GetCurrentPicture(), 2);
}

// Frames of a quarter second turn a 120-degree gear by a quarter of its turn
// each; a frame longer than what is left turns it by the rest only.
TEST_F(GearsAndStoryTest, EachFrameTurnsTheGearByItsShareAndTheLastByTheRestOnly)
{
    Start();
    const std::shared_ptr<CGearGAS> gear = G("A");
    gear->Click(ClickLeft, vec2(5.0f, 5.0f));
    for (int frame = 1; frame <= 4; ++frame)
    {
        // Updates this gear alone. B and C got their turn from the click but stand still here,
        // which does not stop A from taking a second one below.
        gear->Update(0.25f);
        EXPECT_NEAR(gear->GetRotation(), float(frame) * kTwoThirdsPi / 4.0f, 1e-5f) << frame;
    }
    EXPECT_FALSE(gear->IsTurning());
    gear->Update(0.25f);
    EXPECT_NEAR(gear->GetRotation(), kTwoThirdsPi, 1e-5f) << "standing still";

    gear->Click(ClickLeft, vec2(5.0f, 5.0f));
    gear->Update(0.5f);
    // Half a second has used 60 degrees. At full speed 2.5 seconds would add 300 more, but only
    // the 60 left are applied, so two turns end at 240.
    gear->Update(2.5f);
    EXPECT_NEAR(gear->GetRotation(), 2.0f * kTwoThirdsPi, 1e-5f);
    // Compared exactly: the last step must leave zero and not a rounding remainder, or the gear
    // would still count as turning.
    EXPECT_EQ(gear->GetRemainingTurn(), 0.0f);
}

// Each case gets its own board. Turn and click note go together: a refused click gives neither,
// and B, though not locked itself, stays still when A refuses.
TEST_F(GearsAndStoryTest, OnlyLeftAndTouchClicksTurnAndALockedGearIgnoresClicks)
{
    struct SCase
    {
        int kind;
        bool locked;
        bool turns;
        size_t notes;
    };
    const SCase cases[] = {{ClickLeft, false, true, 1u},   {ClickTouch, false, true, 1u},
                           {ClickRight, false, false, 0u}, {ClickMiddle, false, false, 0u},
                           {ClickLeft, true, false, 0u},   {ClickTouch, true, false, 0u}};
    for (const SCase& c : cases)
    {
        Start();
        // The log outlives the board, so without this the second case would count the note of the
        // first as well.
        m_log.Clear();
        if (c.locked)
            Press("BA");
        G("A")->Click(c.kind, vec2(5.0f, 5.0f));
        EXPECT_EQ(G("A")->IsTurning(), c.turns) << c.kind << " locked " << c.locked;
        EXPECT_EQ(G("B")->IsTurning(), c.turns) << c.kind << " locked " << c.locked;
        EXPECT_EQ(m_log.Count("note: A clicked"), c.notes) << c.kind << " locked " << c.locked;
    }
}

// Starting from "111", BA locks A; BB locks B and frees A; BB again frees B; BC locks C. BN has no
// gear and changes nothing, not even freeing C, so "110" stays.
TEST_F(GearsAndStoryTest, ButtonsLockOneGearAtATimeAndALockedGearCutsTheChain)
{
    Start();
    // Each press: its gear's state flips, every other gear is released.
    const std::pair<const char*, const char*> presses[] = {{"BA", "011"}, {"BB", "101"}, {"BB", "111"},
                                                           {"BC", "110"}, {"BN", "110"}};
    for (const auto& [button, states] : presses)
    {
        Press(button);
        EXPECT_EQ(ActiveStates(), states) << button;
    }
    // The texture must follow the state at once, without a frame in between: C is locked and A was
    // freed two presses after its lock.
    EXPECT_EQ(G("C")->GetTextureName(), "C_off.png");
    EXPECT_EQ(G("A")->GetTextureName(), "A_on.png");
    // A touch press changes no gear.
    Find<CGearButtonGAS>("Puzzle.Lock.BB")->Click(ClickTouch, vec2(1.0f, 1.0f));
    EXPECT_EQ(ActiveStates(), "110");
    // C is still locked here. BC frees it, giving "111", and BB then locks B alone.
    Press("BC");
    Press("BB");
    ASSERT_EQ(ActiveStates(), "101");
    G("A")->Click(ClickLeft, vec2(5.0f, 5.0f));
    EXPECT_TRUE(G("A")->IsTurning());
    EXPECT_FALSE(G("B")->IsTurning());
    EXPECT_FALSE(G("C")->IsTurning()) << "reachable only through the locked B";
    // Only A turned, so P rolls from 1 to 2 while Q stays at its start, 2.
    Step(64);
    EXPECT_EQ(S("P")->GetCurrentPicture(), 2);
    EXPECT_EQ(S("Q")->GetCurrentPicture(), 2);
}

// Z and Y list each other and turn by 0 degrees, so neither ever counts as turning. The walk
// therefore can't rely on a running turn to know that it has been at a gear before.
TEST_F(GearsAndStoryTest, ALoopOfGearsThatDoNotMoveEndsAndStillRollsTheReel)
{
    Start(Board(3, 3));
    G("Z")->Click(ClickLeft, vec2(5.0f, 5.0f));
    EXPECT_FALSE(G("Z")->IsTurning());
    // The change left counts down from 1 to 0 over a roll. It is already 1 right after the click,
    // so the reel does not wait for a gear to move.
    EXPECT_FLOAT_EQ(S("R")->GetChangeLeft(), 1.0f);
    Step(64);
    EXPECT_EQ(S("R")->GetCurrentPicture(), 0) << "3 wraps to 0";
    EXPECT_EQ(G("Z")->GetRotation(), 0.0f);
}

// Q starts at 2, so C's turn asks for picture 3, the one this board withholds.
TEST_F(GearsAndStoryTest, ARollWithoutTheNextPictureStaysPending)
{
    Start(Board(0, 0, ""));
    G("C")->Click(ClickLeft, vec2(5.0f, 5.0f));
    // Two seconds, twice the length of a roll, yet the change left is still a whole 1: the roll
    // has not moved on at all. P and R are right from the start, so Q alone keeps the game open.
    Step(128);
    EXPECT_EQ(S("Q")->GetCurrentPicture(), 2);
    EXPECT_FLOAT_EQ(S("Q")->GetChangeLeft(), 1.0f);
    EXPECT_FALSE(m_base->IsFinished());
}

// The two ways in treat a bad number differently: on load 7 becomes 0, while an edit to 7 gives
// the nearest valid number, 3. A negative number ends at 0 either way.
TEST_F(GearsAndStoryTest, PictureNumbersOutOfRangeAreResetOnLoadAndClampedWhenEdited)
{
    Start(Board(7, -2));
    EXPECT_EQ(S("R")->GetCurrentPicture(), 0);
    EXPECT_EQ(S("R")->GetCorrectPicture(), 0);
    const std::pair<int, int> edits[] = {{7, 3}, {-1, 0}, {2, 2}};
    for (const auto& [value, expected] : edits)
    {
        ASSERT_TRUE(SetPropertyValue(*S("R"), "Start texture number", value));
        EXPECT_EQ(S("R")->GetCurrentPicture(), expected) << value;
        // A reel draws with two layers, for the outgoing and the incoming picture. After an edit
        // both must show the new one, or the old picture could still appear.
        for (int index = 0; index < 2; ++index)
        {
            ASSERT_NE(S("R")->GetLayer(index), nullptr) << value;
            EXPECT_EQ(S("R")->GetLayer(index)->GetTextureName(), "s" + std::to_string(expected) + ".png")
                << value << ", layer " << index;
        }
        ASSERT_TRUE(SetPropertyValue(*S("R"), "Correct texture number", value));
        EXPECT_EQ(S("R")->GetCorrectPicture(), expected) << value;
    }
}

// P and R are right from the start and Q needs one roll from 2 to 3. C is clicked because it
// drives no other gear; A would also roll P away from its right picture.
TEST_F(GearsAndStoryTest, TheGameFinishesWhenTheLastNeededRollHasEnded)
{
    Start();
    G("C")->Click(ClickLeft, vec2(5.0f, 5.0f));
    Step(63);
    EXPECT_FALSE(m_base->IsFinished());
    Step(1);
    EXPECT_TRUE(S("Q")->IsCorrect());
    EXPECT_TRUE(m_base->IsFinished());
}

// The skip comes 10 frames into a roll of P from 1 to 2 and of Q from 2 to 3. P must fall back to
// 1, its right picture, although the roll was taking it away from there.
TEST_F(GearsAndStoryTest, TheSkipShowsTheCorrectPicturesAndDropsARunningRoll)
{
    Start();
    G("A")->Click(ClickLeft, vec2(5.0f, 5.0f));
    Step(10);
    m_base->AutoSolve();
    EXPECT_TRUE(m_base->IsFinished());
    for (const char* name : {"P", "Q", "R"})
    {
        EXPECT_TRUE(S(name)->IsCorrect()) << name;
        EXPECT_EQ(S(name)->GetChangeLeft(), 0.0f) << name;
    }
    // The dropped roll had 54 frames left, so 64 would be enough for it to end and put P on 2.
    Step(64);
    EXPECT_EQ(S("P")->GetCurrentPicture(), 1) << "the dropped roll does not end later";
}

// B is locked and C, clicked directly, rolls Q from 2 to 3, so both the reel and the lock differ
// from the board's start values. Values that merely came from the scene again would fail here.
TEST_F(GearsAndStoryTest, ASavedGameKeepsTheReelsAndTheLockedGear)
{
    Start();
    Press("BB");
    G("C")->Click(ClickLeft, vec2(5.0f, 5.0f));
    Step(64);
    SaveAndReload();
    EXPECT_EQ(S("Q")->GetCurrentPicture(), 3);
    EXPECT_EQ(ActiveStates(), "101");
    // The texture is checked besides the state, since loading must also bring the gear's look in
    // line with its lock.
    EXPECT_EQ(G("B")->GetTextureName(), "B_off.png");
}
// Entering changes texture and cursor layer only if the gear is active and has a cursor. Leaving
// clears the layer whenever the gear has a cursor, even if it is locked and never set it; a gear
// with cursor 0 leaves the layer alone both times.
TEST_F(GearsAndStoryTest, TheHoverTextureShowsOnlyOnAnActiveGearWithACursor)
{
    struct SCase
    {
        int cursor;
        bool locked;
        const char* over;
        const char* left;
        // Layer 8 under the pointer and after it left, "marker" for what
        // another piece had put there, "" for a cleared layer.
        const char* layerOver;
        const char* layerLeft;
    };
    // A cursor type other than the gear's 2, so that a layer left untouched can be told from one
    // the gear has set.
    const std::string marker = CursorTypeToString(1);
    const std::string gears = CursorTypeToString(2);
    const SCase cases[] = {{2, false, "A_over.png", "A_on.png", "gears", ""},
                           {0, false, "A_on.png", "A_on.png", "marker", "marker"},
                           {2, true, "A_off.png", "A_off.png", "marker", ""}};
    // Turns the words used in the table into real cursor names; anything else, as the table's
    // empty entries, means a cleared layer.
    const auto layer = [&](const char* expected) { return std::string(expected) == "marker" ? marker
                                                          : std::string(expected) == "gears" ? gears
                                                                                              : std::string(); };
    for (const SCase& c : cases)
    {
        Start();
        const std::shared_ptr<ICursor> cursor = CKelm::Kelm()->GetCursor();
        ASSERT_NE(cursor, nullptr);
        // Set anew for each case: the cursor belongs to the fixture, not to the board, and the
        // case before may have cleared the layer.
        cursor->SetLayerCursor(CGearGAS::kHoverCursorLayer, marker);
        ASSERT_TRUE(SetPropertyValue(*G("A"), "Cursor", c.cursor));
        if (c.locked)
            Press("BA");
        G("A")->MouseEnter(nullptr, vec2(5.0f, 5.0f));
        EXPECT_EQ(G("A")->GetTextureName(), c.over) << c.cursor << " locked " << c.locked;
        EXPECT_EQ(cursor->GetLayerCursor(CGearGAS::kHoverCursorLayer).name, layer(c.layerOver))
            << c.cursor << " locked " << c.locked;
        G("A")->MouseLeave(nullptr, vec2(50.0f, 50.0f));
        EXPECT_EQ(G("A")->GetTextureName(), c.left) << c.cursor << " locked " << c.locked;
        EXPECT_EQ(cursor->GetLayerCursor(CGearGAS::kHoverCursorLayer).name, layer(c.layerLeft))
            << c.cursor << " locked " << c.locked;
    }
}
// Gear X (120 degrees) lists Y (90 degrees); X rolls R1 (1, right at 2), Y
// rolls R2 (0, right at 1). With both angles 0 the two list each other.
std::string PairBoard(bool still)
{
    const char* x = still ? "0" : "120";
    const char* y = still ? "0" : "90";
    // The list type is spelled out on both sides because a bare braced list can't be an operand of
    // the conditional operator.
    const std::string pieces = Gear("X", 401, {402}, 501, x) + Gear("Y", 402, still ? std::initializer_list<int>{401}
                                                                                       : std::initializer_list<int>{},
                                                                      502, y) +
                               Reel("R1", 501, 1, 2) + Reel("R2", 502, 0, 1);
    return PuzzleScene("CGearsAndStoryMinigame", {}, pieces);
}

// X turns by 120 degrees and Y by 90 in the same 64 frames, so each gear has its own speed and
// both end together with their rolls.
TEST_F(GearsAndStoryTest, APairTurnsFrameByFrameToItsAnglesAndFinishesWithTheRolls)
{
    Start(PairBoard(false));
    G("X")->Click(ClickLeft, vec2(5.0f, 5.0f));
    // The share of one frame: 120 degrees in radians over 64 frames, about 0.0327.
    const float step = 120.0f * 3.1415927f / 180.0f / 64.0f;
    for (int frame = 1; frame <= 63; ++frame)
    {
        Step(1);
        ASSERT_NEAR(G("X")->GetRotation(), step * float(frame), 1e-5f) << frame;
        ASSERT_FALSE(m_base->IsFinished()) << frame;
        ASSERT_EQ(S("R1")->GetCurrentPicture(), 1) << frame;
    }
    Step(1);
    // Frame sums of one turn: the last step takes just the remainder.
    EXPECT_NEAR(G("X")->GetRotation(), kTwoThirdsPi, 1e-5f);
    EXPECT_NEAR(G("Y")->GetRotation(), 3.1415927f / 2.0f, 1e-5f);
    EXPECT_EQ(G("X")->GetRemainingTurn(), 0.0f);
    EXPECT_EQ(G("Y")->GetRemainingTurn(), 0.0f);
    EXPECT_EQ(S("R1")->GetCurrentPicture(), 2);
    EXPECT_EQ(S("R2")->GetCurrentPicture(), 1);
    EXPECT_TRUE(m_base->IsFinished());
}

// Both gears have angle 0 and list each other, so a walk that came back to X would start R1 again.
// The second 64 frames would show that as picture 3.
TEST_F(GearsAndStoryTest, ALoopOfTwoStillGearsStartsEachReelOnce)
{
    Start(PairBoard(true));
    G("X")->Click(ClickLeft, vec2(5.0f, 5.0f));
    Step(64);
    EXPECT_EQ(S("R1")->GetCurrentPicture(), 2);
    EXPECT_EQ(S("R2")->GetCurrentPicture(), 1);
    Step(64);
    EXPECT_EQ(S("R1")->GetCurrentPicture(), 2) << "one pass, one roll";
    EXPECT_EQ(G("X")->GetRotation(), 0.0f);
}

// A train of many gears in a line turns to its last gear: the walk keeps its
// own list and runs no deeper on the stack for a longer train. Every gear
// also lists the first one, a loop back that the walk passes over.
TEST_F(GearsAndStoryTest, ALongTrainTurnsToItsLastGear)
{
    constexpr size_t kGears = 100000;
    Start();
    // The new gears are put beside A, under the same parent as the pieces of the loaded board.
    const std::shared_ptr<IHierarchyObject> lock = G("A")->GetParent();
    const std::shared_ptr<IHierarchy> hierarchy = G("A")->GetHierarchy();
    ASSERT_TRUE(lock && hierarchy);
    std::vector<std::shared_ptr<CGearGAS>> train(kGears);
    for (size_t i = 0; i < kGears; ++i)
    {
        train[i] = std::dynamic_pointer_cast<CGearGAS>(hierarchy->CreateObject("T" + std::to_string(i), "CGearGAS", lock));
        ASSERT_NE(train[i], nullptr) << i;
    }
    // The lists are filled in a second pass because each names the gear after it, which must exist
    // before its number can be read.
    const std::string first = GuidToString(train[0]->GetGUID());
    for (size_t i = 0; i < kGears; ++i)
    {
        // Gear 5 gets "gear 6|gear 0"; the last gear has no next one and gets gear 0 alone.
        const std::string next = i + 1 < kGears ? GuidToString(train[i + 1]->GetGUID()) + "|" : std::string();
        const auto field = train[i]->FindProperty("Connected Gears", "");
        ASSERT_TRUE(field && field->SetFromString(next + first)) << i;
    }
    // No frame is stepped, so the whole train must be reached within this one call.
    train[0]->Turn();
    // These gears were never given an angle, so the check also rests on 120 degrees being a new
    // gear's own default.
    for (const size_t i : {size_t(0), size_t(1), kGears / 2, kGears - 1})
        EXPECT_FLOAT_EQ(train[i]->GetRemainingTurn(), kTwoThirdsPi) << "gear " << i;
    EXPECT_FALSE(G("A")->IsTurning()) << "A is in no train of these";
}
} // namespace GearsAndStoryTests

// Describes the puzzle's scene for the shared minigame tests: the steps that solve it, a move that
// must not help, and a check for after the skip.
Tarvo::Test::SMinigameRow GearsAndStoryRow()
{
    using namespace Tarvo;
    using namespace Tarvo::Test;
    SMinigameRow row;
    row.name = "GearsAndStory";
    row.scene = "gears_and_story.kelmmap";
    // Locking G2 keeps R2 on its right picture while G1 rolls R1 on to 1.
    row.solve = {[](MinigameRig& rig) { rig.Click("Screen.Plaque"); },
                 [](MinigameRig& rig) { rig.Click("Screen.L2"); },
                 [](MinigameRig& rig)
                 {
                     rig.Click("Screen.G1");
                     // 80 frames outlast the 64 of a turn and its roll, so the reel has come to
                     // rest when the step ends.
                     rig.Frames(80);
                 }};
    // The locked gear takes no turn.
    row.wrongMove = [](MinigameRig& rig)
    {
        // Does nothing only once the second step of solve has locked G2.
        rig.Click("Screen.G2");
        rig.Frames(80);
    };
    // Counted from 0, step 2 of solve is the turn of G1; the steps before it have started the game
    // and set the lock.
    row.saveIndex = 2;
    row.minigame = "Screen.Board";
    // The gears, the lock and the reels stand beside the board, as the demo's do.
    row.besides = {"Screen.G1", "Screen.G2", "Screen.L2", "Screen.R1", "Screen.R2"};
    row.afterSkip = [](MinigameRig& rig)
    {
        for (const char* reel : {"Screen.R1", "Screen.R2"})
        {
            const auto part = rig.Find<CStoryPartGAS>(reel);
            // Stops at a missing reel, which the next line would otherwise dereference.
            ASSERT_TRUE(part) << reel;
            EXPECT_TRUE(part->IsCorrect()) << reel;
        }
    };
    return row;
}
