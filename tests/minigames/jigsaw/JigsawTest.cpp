// The jigsaw puzzle played through the rig: tests/fixtures/minigames/
// jigsaw.kelmmap (a saved start: A at (50, 600) turned a quarter turn and B
// at (150, 600), their homes at (100, 100) and (300, 100), the decoy C at
// (650, 600), a closed area over (200..300, 300..400)),
// jigsaw_scatter.kelmmap (a first set-up of four pieces on two home strips).
#include "minigames/support/LaunchedPuzzleRig.h"

#include "core/Kelm.h"
#include "io/Config.h"
#include "minigames/MinigamesLibrary.h"
#include "minigames/core/DropPoint.h"
#include "minigames/core/MinigameObject.h"
#include "minigames/jigsaw/Jigsaw.h"
#include "reflection/ClassField.h"
#include "reflection/Property.h"
#include "reflection/Trigger.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace JigsawTests
{
using namespace Tarvo;
using namespace Tarvo::Test;

const std::string kJigsaw = "Screen.Jigsaw";
constexpr float kPi = 3.14159265f;

std::string PiecePath(const std::string& name)
{
    return kJigsaw + ".Pieces." + name;
}

void DragPieceTo(MinigameRig& rig, const std::string& name, const vec2& to)
{
    const auto piece = rig.Find<CMinigameObject>(PiecePath(name));
    ASSERT_NE(piece, nullptr) << name;
    rig.Drag(PiecePath(name), to - piece->GetGlobalPosition(), 8);
}

class JigsawRigTest : public LaunchedPuzzleRig
{
protected:
    void Start(const std::string& scene) { BootAndLaunch(scene, "Jigsaw"); }
    std::shared_ptr<CJigsawMinigame> Game() const { return Find<CJigsawMinigame>(kJigsaw); }
    std::shared_ptr<CMinigameObject> Piece(const std::string& name) const
    {
        return Find<CMinigameObject>(PiecePath(name));
    }
    int Finishes() const { return Count("trigger", "Minigame finished Jigsaw"); }
};

TEST_F(JigsawRigTest, AnUprightPieceSnapsHomeWithinTheToleranceAndTheLastOneFinishes)
{
    Start("jigsaw.kelmmap");
    ASSERT_FALSE(HasFatalFailure());
    size_t mark = Journal().size();
    DragPieceTo(*this, "A", vec2(100.0f, 100.0f));
    EXPECT_EQ(m_log->Count("Position is ok, angle is wrong 1.570796"), 1u)
        << testing::PrintToString(m_log->Lines());
    EXPECT_EQ(TagsFrom(mark), std::vector<std::string>{"wrong"});
    EXPECT_EQ(Game()->GetHeldBlock(), Piece("A")) << "a piece not home stays held";

    mark = Journal().size();
    for (int click = 0; click < 3; ++click)
        Click(PiecePath("A"));
    EXPECT_EQ(TagsFrom(mark), (std::vector<std::string>{"rotated", "rotated", "rotated", "right"}));
    EXPECT_EQ(Piece("A")->GetRotation(), 0.0f) << "a whole turn snaps to upright";
    EXPECT_FALSE(Piece("A")->IsDragEnabled());
    EXPECT_TRUE(Piece("A")->GetNoInput()) << "a real piece laid home is locked";
    EXPECT_EQ(Game()->GetHeldBlock(), nullptr);

    DragPieceTo(*this, "B", vec2(320.0f, 100.0f));
    Frames(2);
    EXPECT_EQ(Piece("B")->GetGlobalPosition(), vec2(320.0f, 100.0f)) << "20 units away is not home";
    EXPECT_EQ(Finishes(), 0);
    // Away first: a move of 10 pixels would count as a click, which turns the piece.
    DragPieceTo(*this, "B", vec2(150.0f, 500.0f));
    DragPieceTo(*this, "B", vec2(310.0f, 100.0f));
    EXPECT_EQ(Piece("B")->GetGlobalPosition(), vec2(300.0f, 100.0f)) << "10 units away snaps home";
    Frames(1);
    EXPECT_EQ(Finishes(), 1);
}

// A piece let go of at its home but turned is logged once, by the drop that
// tested it, not by the solved test of every frame after it.
TEST_F(JigsawRigTest, APieceLyingTurnedAtItsHomeIsLoggedOnceNotEveryFrame)
{
    Start("jigsaw.kelmmap");
    ASSERT_FALSE(HasFatalFailure());
    DragPieceTo(*this, "A", vec2(100.0f, 100.0f));
    ASSERT_EQ(Game()->GetHeldBlock(), Piece("A"));
    // A click on the board away from the pieces lets go of it.
    ClickAt(600.0f, 300.0f);
    ASSERT_EQ(Game()->GetHeldBlock(), nullptr);
    Seconds(1.0f);
    EXPECT_EQ(m_log->Count("Position is ok, angle is wrong"), 1u) << m_log->Lines().size() << " lines";
    EXPECT_EQ(Finishes(), 0);
}

// A dialog opening over the jigsaw (the in-game menu) lets go of the held
// piece; once the game goes on (the menu closed, or its Quit and the main
// menu's Continue) it is held again, and the next click turns it as it would
// have before the menu. The exit save of a window close (and of SIGTERM), no
// dialog open, keeps it the same way.
TEST_F(JigsawRigTest, APieceHeldWhenTheGameIsLeftIsHeldAgainOnceItGoesOn)
{
    for (const SGoOn road : {kMenuClosed, kQuitAndContinue, kCloseAndContinue})
    {
        SCOPED_TRACE(road.name);
        // A new game from the main menu, so that its Quit has a game to save.
        Shutdown();
        StartNewGame();
        Start("jigsaw.kelmmap");
        ASSERT_FALSE(HasFatalFailure());
        DragPieceTo(*this, "A", vec2(100.0f, 100.0f));
        ASSERT_EQ(Game()->GetHeldBlock(), Piece("A")) << "at home, a quarter turn off";

        if (road.dialog)
        {
            Game()->OnOpenDialog();
            EXPECT_EQ(Game()->GetHeldBlock(), nullptr);
        }
        if (road.goOn)
        {
            (this->*road.goOn)();
            ASSERT_FALSE(HasFatalFailure());
        }
        Frames(2);
        EXPECT_EQ(Game()->GetHeldBlock(), Piece("A"));

        const size_t mark = Journal().size();
        for (int click = 0; click < 3; ++click)
            Click(PiecePath("A"));
        EXPECT_EQ(TagsFrom(mark), (std::vector<std::string>{"rotated", "rotated", "rotated", "right"}));
        EXPECT_EQ(Game()->GetHeldBlock(), nullptr);
    }
}

TEST_F(JigsawRigTest, ADroppedPieceRestsOutOfTheClosedAreaAndAboveTheBottomBand)
{
    Start("jigsaw.kelmmap");
    ASSERT_FALSE(HasFatalFailure());
    DragPieceTo(*this, "A", vec2(250.0f, 350.0f));
    EXPECT_EQ(Piece("A")->GetGlobalPosition(), vec2(240.0f, 412.5f));
    DragPieceTo(*this, "B", vec2(150.0f, 720.0f));
    EXPECT_EQ(Piece("B")->GetGlobalPosition(), vec2(150.0f, 693.0f)) << "768 less 100/1024 of it";
}

// A jigsaw outside any project keeps its drops to the configured default
// screen: 1280 wide when the settings say widescreen, else 1024; 768 high.
TEST(JigsawScreenTest, WithoutAProjectTheScreenIsTheConfiguredDefaultSize)
{
    ASSERT_NE(CKelm::CreateCore(), nullptr);
    CKelm::RegisterEngineClasses();
    RegisterMinigameClasses();
    const auto config = std::make_shared<CConfig>(std::shared_ptr<IXMLNode>());
    CKelm::GetServiceSlots().config = config;
    {
        const std::shared_ptr<CHierarchy> scene = CHierarchy::Create(false);
        const auto jigsaw =
            std::dynamic_pointer_cast<CJigsawMinigame>(scene->CreateObject("Jigsaw", "CJigsawMinigame", nullptr));
        ASSERT_NE(jigsaw, nullptr);
        ASSERT_EQ(jigsaw->GetProject(), nullptr);
        for (const int widescreen : {1, 0})
        {
            config->SetInt("WIDESCREEN", widescreen);
            CConfig::ResetCachedFlags();
            EXPECT_EQ(MinigameDisplaySize(*jigsaw), vec2(widescreen ? 1280.0f : 1024.0f, 768.0f)) << widescreen;
        }
        scene->Finalize();
    }
    CConfig::ResetCachedFlags();
    CKelm::DestroyCore();
    CKelm::GetServiceSlots() = SKelmServiceSlots();
}

TEST_F(JigsawRigTest, ARotationGestureSnapsTheHeldPieceToTheNearestQuarterTurn)
{
    Start("jigsaw.kelmmap");
    ASSERT_FALSE(HasFatalFailure());
    const std::shared_ptr<CMinigameObject> b = Piece("B");
    SEventCallInfo info{b};
    Game()->BlockPressed(info);
    ASSERT_EQ(Game()->GetHeldBlock(), b);
    struct SCase
    {
        float ended;
        float snapped;
    };
    for (const SCase& row :
         {SCase{0.78f, 0.0f}, SCase{0.79f, kPi / 2}, SCase{-0.7f, 0.0f}, SCase{-0.8f, -kPi / 2},
          SCase{1.6f * kPi, 1.5f * kPi}, SCase{2.3f * kPi, kPi / 2}, SCase{7.0f, 0.0f}, SCase{-5.0f, -1.5f * kPi},
          // Countless turns and a quarter, and no number at all.
          SCase{4000006400.0f, kPi / 2}, SCase{std::nanf(""), 0.0f}})
    {
        b->SetRotation(row.ended);
        Game()->OnMGRotationEnded(info);
        EXPECT_NEAR(b->GetRotation(), row.snapped, 1e-5f) << row.ended;
    }
    // A piece that is not held keeps its rotation.
    const std::shared_ptr<CMinigameObject> a = Piece("A");
    a->SetRotation(0.79f);
    SEventCallInfo other{a};
    Game()->OnMGRotationEnded(other);
    EXPECT_EQ(a->GetRotation(), 0.79f);
}

TEST_F(JigsawRigTest, TheFirstSetUpSpreadsThePiecesEvenlyAlongTheStrips)
{
    Start("jigsaw_scatter.kelmmap");
    ASSERT_FALSE(HasFatalFailure());
    struct SCase
    {
        const char* name;
        vec2 at;
    };
    for (const SCase& row : {SCase{"A", {200.0f, 650.0f}}, SCase{"B", {400.0f, 650.0f}},
                             SCase{"C", {900.0f, 200.0f}}, SCase{"D", {900.0f, 400.0f}}})
    {
        EXPECT_EQ(Piece(row.name)->GetGlobalPosition(), row.at) << row.name;
        const float quarters = Piece(row.name)->GetRotation() / (kPi / 2);
        EXPECT_NEAR(quarters, std::round(quarters), 1e-4f) << row.name;
    }
    EXPECT_EQ(Piece("C")->GetSavedPosition(), vec2(300.0f, 100.0f)) << "the authored place is the home";
}

// "blockHomeVec", the run-time list of the home strips: every widget under
// "Blocks home parent" in depth-first order, the parent first when it is a
// widget itself. It has no text form, so saves leave it out, and the set-up
// after a load gathers the loaded scene's strips again.
struct SHomesCase
{
    const char* name;
    const char* parent;              // the GUID of "Blocks home parent"
    std::vector<std::string> strips; // paths below the jigsaw
};

class JigsawHomesTest : public JigsawRigTest, public testing::WithParamInterface<SHomesCase>
{
protected:
    // The strips the paths name now, in order.
    std::vector<std::shared_ptr<CWidget>> Expected() const
    {
        std::vector<std::shared_ptr<CWidget>> out;
        for (const std::string& path : GetParam().strips)
            out.push_back(Find<CWidget>(kJigsaw + "." + path));
        return out;
    }
};

TEST_P(JigsawHomesTest, TheHomeListHoldsTheStripsOfTheLastSetUp)
{
    const SHomesCase& row = GetParam();
    const std::string parent = row.parent;
    EditFixture(
        [parent](std::string& text)
        {
            const std::string field = "<PROPERTY NAME=\"Blocks home parent\">";
            const size_t at = text.find(field);
            ASSERT_NE(at, std::string::npos);
            const size_t value = at + field.size();
            text.replace(value, text.find('<', value) - value, parent);
        });
    Start("jigsaw_scatter.kelmmap");
    ASSERT_FALSE(HasFatalFailure());
    EXPECT_EQ(Game()->GetBlockHomes(), Expected());
    const std::shared_ptr<IProperty> homes = Game()->FindProperty("blockHomeVec", "");
    ASSERT_NE(homes, nullptr);
    EXPECT_EQ(homes->GetElementCount(), int(row.strips.size()));
    EXPECT_TRUE(homes->HasFieldFlags(kFieldReadOnly));
    std::string text;
    EXPECT_FALSE(homes->GetField()->ToString(Game().get(), text)) << "no text form: saves leave it out";

    const std::vector<std::shared_ptr<CWidget>> before = Game()->GetBlockHomes();
    SaveAndReload(true);
    EXPECT_EQ(Game()->GetBlockHomes(), Expected()) << "gathered again after the load";
    EXPECT_NE(Game()->GetBlockHomes(), before) << "the loaded scene's strips, not the old ones";
}

INSTANTIATE_TEST_SUITE_P(
    Parents, JigsawHomesTest,
    testing::Values(SHomesCase{"AnObjectAboveTwoStrips", "4960:312:0:0:0:0:0:0:2:4:0", {"Homes.Wide", "Homes.Tall"}},
                    SHomesCase{"AWidgetWithoutChildren", "4960:312:0:0:0:0:0:0:2:5:0", {"Homes.Wide"}},
                    SHomesCase{"AWidgetFirstThenItsChildren",
                               "4960:312:0:0:0:0:0:0:2:2:0",
                               {"Pieces", "Pieces.A", "Pieces.B", "Pieces.C", "Pieces.D"}}),
    [](const testing::TestParamInfo<SHomesCase>& info) { return std::string(info.param.name); });

// The home test: within "Final position tolerance" (15) of the home, or
// within 1 unit for the exact test, and upright within five degrees of a
// whole turn; a piece at its home but turned is logged with its angle.
TEST_F(JigsawRigTest, TheHomeTestTakesTheToleranceAndAnUprightAngle)
{
    Start("jigsaw_scatter.kelmmap");
    ASSERT_FALSE(HasFatalFailure());
    const auto a = Piece("A");
    ASSERT_EQ(Game()->GetHeldBlock(), nullptr);
    struct SCase
    {
        float away;
        float rotation;
        bool exact;
        bool home;
        const char* logged;
    };
    for (const SCase& row : {SCase{15.0f, 0.0f, false, true, nullptr}, SCase{15.5f, 0.0f, false, false, nullptr},
                             SCase{0.9f, 2.0f * kPi - 0.5f, true, true, nullptr},
                             SCase{1.5f, 0.0f, true, false, nullptr},
                             SCase{0.9f, kPi / 2, true, false, "Position is ok, angle is wrong 1.570796"}})
    {
        const size_t lines = m_log->Lines().size();
        a->SetRotation(row.rotation);
        a->SetGlobalPosition(Game()->GetHomePoint(a) + vec2(row.away, 0.0f));
        EXPECT_EQ(Game()->IsBlockHome(a, row.exact), row.home) << row.away << " away at " << row.rotation;
        const std::vector<std::string> all = m_log->Lines();
        const std::vector<std::string> after(all.begin() + std::ptrdiff_t(lines), all.end());
        const bool logged = std::any_of(after.begin(), after.end(), [](const std::string& line)
                                        { return line.find("angle is wrong") != std::string::npos; });
        EXPECT_EQ(logged, row.logged != nullptr) << row.away << " away at " << row.rotation;
        if (row.logged)
        {
            EXPECT_EQ(m_log->Count(row.logged), 1u);
        }
    }
}

// The skip lets go of the held piece, flies every real piece that is not
// home there upright in one second and locks it, moves a decoy lying on a
// home 100 units right and down out of the way and leaves the other decoys
// alone; then the board is finished.
TEST_F(JigsawRigTest, TheSkipFliesTheRealPiecesHomeAndMovesADecoyOffAHome)
{
    Start("jigsaw_scatter.kelmmap");
    ASSERT_FALSE(HasFatalFailure());
    const auto c = Piece("C");
    const auto d = Piece("D");
    c->SetRotation(0.0f);
    c->SetGlobalPosition(Game()->GetHomePoint(c));
    const vec2 cHome = c->GetGlobalPosition();
    const vec2 dAt = d->GetGlobalPosition();
    const float dTurn = d->GetRotation();
    Game()->BlockPressed(SEventCallInfo{Piece("A")});
    ASSERT_EQ(Game()->GetHeldBlock(), Piece("A"));
    Skip();
    EXPECT_EQ(Game()->GetHeldBlock(), nullptr);
    Seconds(1.5f);
    for (const char* name : {"A", "B"})
    {
        const auto piece = Piece(name);
        EXPECT_TRUE(piece->GetGlobalPosition().Equals(Game()->GetHomePoint(piece), 0.01f)) << name;
        EXPECT_EQ(piece->GetRotation(), 0.0f) << name;
        EXPECT_FALSE(piece->IsDragEnabled()) << name;
    }
    EXPECT_TRUE(c->GetGlobalPosition().Equals(cHome + vec2(100.0f, 100.0f), 0.01f));
    EXPECT_EQ(d->GetGlobalPosition(), dAt);
    EXPECT_EQ(d->GetRotation(), dTurn);
    EXPECT_EQ(Finishes(), 1);
}

TEST_F(JigsawRigTest, OnlyTheRealPiecesMustBeHome)
{
    Start("jigsaw_scatter.kelmmap");
    ASSERT_FALSE(HasFatalFailure());
    for (const char* name : {"A", "B"})
    {
        Piece(name)->SetRotation(0.0f);
        DragPieceTo(*this, name, Piece(name)->GetSavedPosition());
    }
    Frames(1);
    EXPECT_EQ(Finishes(), 1) << "C and D are decoys";
    EXPECT_FALSE(Piece("A")->IsDragEnabled()) << "a real piece laid home is locked";
}

// A piece is home where its "Position saved" puts it: below a parent with a
// pivot (and a scale) too, so such a board can still be finished.
TEST_F(JigsawRigTest, APieceAtItsSavedPositionBelowAPivotedParentIsHome)
{
    Start("jigsaw.kelmmap");
    ASSERT_FALSE(HasFatalFailure());
    const auto parent = Find<CWidget>(kJigsaw + ".Pieces");
    ASSERT_NE(parent, nullptr);
    parent->SetPivot(vec2(40.0f, 30.0f));
    parent->SetScale(vec2(1.5f, 1.5f));
    const auto b = Piece("B");
    b->SetPosition(b->GetSavedPosition());
    EXPECT_TRUE(Game()->IsBlockHome(b, true));
    b->SetPosition(b->GetSavedPosition() + vec2(0.0f, 2.0f)); // three units off on the screen
    EXPECT_FALSE(Game()->IsBlockHome(b, true));
    EXPECT_TRUE(Game()->IsBlockHome(b, false)) << "within the tolerance";
}

TEST_F(JigsawRigTest, ADecoyLaidHomeIsNotLocked)
{
    Start("jigsaw_scatter.kelmmap");
    ASSERT_FALSE(HasFatalFailure());
    Piece("C")->SetRotation(0.0f);
    DragPieceTo(*this, "C", Piece("C")->GetSavedPosition());
    EXPECT_EQ(Piece("C")->GetGlobalPosition(), vec2(300.0f, 100.0f)) << "it snaps home all the same";
    EXPECT_TRUE(Piece("C")->IsDragEnabled());
    EXPECT_FALSE(Piece("C")->GetNoInput());
}

// A piece at home turned by countless whole turns lies upright, one turned
// by no finite angle does not: the upright test took a turn a step, and past
// 2^27 radians a step changed nothing, so the test never ended.
TEST_F(JigsawRigTest, APieceTurnedByCountlessTurnsIsUprightByItsPartOfATurn)
{
    Start("jigsaw_scatter.kelmmap");
    ASSERT_FALSE(HasFatalFailure());
    const auto a = Piece("A");
    ASSERT_TRUE(a);
    a->SetPosition(a->GetSavedPosition());
    struct SCase
    {
        float rotation;
        bool home;
    };
    const float turn = 2.0f * kPi;
    for (const SCase& row : {SCase{turn * 33554432.0f, true}, SCase{-turn * 33554432.0f, true},
                             SCase{1e30f, false},
                             SCase{std::numeric_limits<float>::infinity(), false}, SCase{std::nanf(""), false}})
    {
        a->SetRotation(row.rotation);
        EXPECT_EQ(Game()->IsBlockHome(a, false), row.home) << row.rotation;
    }
}

// A piece lies home only while no other piece lies home on the same place:
// B given A's home and laid there keeps A from counting as home, exact or
// not, until B is taken away again.
TEST_F(JigsawRigTest, APieceIsNotHomeWhileAnotherLiesHomeOnItsPlace)
{
    Start("jigsaw_scatter.kelmmap");
    ASSERT_FALSE(HasFatalFailure());
    const auto a = Piece("A");
    const auto b = Piece("B");
    ASSERT_TRUE(a && b);
    a->SetRotation(0.0f);
    b->SetRotation(0.0f);
    a->SetPosition(a->GetSavedPosition());
    EXPECT_TRUE(Game()->IsBlockHome(a, true));
    EXPECT_TRUE(Game()->IsBlockHome(a, false));

    const vec2 bHome = b->GetSavedPosition();
    b->SetSavedPosition(a->GetSavedPosition());
    b->SetPosition(a->GetSavedPosition());
    EXPECT_FALSE(Game()->IsBlockHome(a, true));
    EXPECT_FALSE(Game()->IsBlockHome(a, false));
    EXPECT_TRUE(Game()->IsBlockInFinalPosition(a, true, false)) << "the piece itself lies home";

    b->SetSavedPosition(bHome);
    b->SetPosition(bHome);
    EXPECT_TRUE(Game()->IsBlockHome(a, true));
}

// Pieces laid home go below the loose ones, in their own order whatever
// order they were laid in, so a loose piece is never drawn under a laid one.
TEST_F(JigsawRigTest, LaidPiecesLieBelowTheLooseOnesInTheirOwnOrder)
{
    Start("jigsaw_scatter.kelmmap");
    ASSERT_FALSE(HasFatalFailure());
    const auto parent = Find<CHierarchyObject>(kJigsaw + ".Pieces");
    ASSERT_NE(parent, nullptr);
    for (const char* name : {"B", "A"})
    {
        Piece(name)->SetRotation(0.0f);
        DragPieceTo(*this, name, Piece(name)->GetSavedPosition());
        ASSERT_FALSE(Piece(name)->IsDragEnabled()) << name << " is laid home";
    }
    std::vector<std::string> order;
    for (const std::shared_ptr<CHierarchyObject>& child : parent->GetChildren())
        order.push_back(child->GetName());
    ASSERT_GE(order.size(), 2u);
    EXPECT_EQ(order[0], "A") << testing::PrintToString(order);
    EXPECT_EQ(order[1], "B") << testing::PrintToString(order);
}

} // namespace JigsawTests

Tarvo::Test::SMinigameRow JigsawRow()
{
    using namespace JigsawTests;
    SMinigameRow row;
    row.name = "Jigsaw";
    row.scene = "jigsaw.kelmmap";
    row.solve = {[](MinigameRig& rig) { rig.Click("Screen.Plaque"); },
                 [](MinigameRig& rig) { DragPieceTo(rig, "A", vec2(100.0f, 100.0f)); },
                 [](MinigameRig& rig)
                 {
                     for (int click = 0; click < 3; ++click)
                         rig.Click(PiecePath("A"));
                 },
                 [](MinigameRig& rig)
                 {
                     DragPieceTo(rig, "B", vec2(310.0f, 100.0f));
                     rig.Frames(1);
                 }};
    // 20 units off: not home.
    row.wrongMove = [](MinigameRig& rig)
    {
        DragPieceTo(rig, "B", vec2(320.0f, 100.0f));
        rig.Frames(1);
    };
    row.saveIndex = 3;
    row.minigame = kJigsaw;
    row.skipSeconds = 1.2f;
    row.afterSkip = [](MinigameRig& rig)
    {
        for (const auto& [name, home] : {std::pair{"A", vec2(100.0f, 100.0f)}, std::pair{"B", vec2(300.0f, 100.0f)}})
        {
            const auto piece = rig.Find<CMinigameObject>(PiecePath(name));
            ASSERT_NE(piece, nullptr) << name;
            EXPECT_EQ(piece->GetGlobalPosition(), home) << name;
            EXPECT_EQ(piece->GetRotation(), 0.0f) << name;
        }
    };
    return row;
}
