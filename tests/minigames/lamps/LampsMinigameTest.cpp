// The lamps board "Puzzle.Lock": 3 x 3 tiles T<column><row> of 64 pixels
// under "Tiles" (the centre disabled, (0, 0) and (2, 2) the solution), the
// lanterns' parent "Lanterns" at the board's origin, two compartments C0 and
// C1 in the group "Shelf", and the template "Lantern" beside the puzzle,
// whose "Light On" scenario "Glow" slides the panel "Slider".
#include "../PuzzleSceneXml.h"

#include "core/Kelm.h"
#include "core/PortingManager.h"
#include "input/GestureEvents.h"
#include "minigames/lamps/LampsMinigame.h"
#include "objects/Scenario.h"
#include "support/LogCapture.h"

#include <limits>

namespace LampsMinigameTests
{
using namespace Tarvo;
using namespace Tarvo::Test;

// The settings in which the tests' boards differ; the defaults make a board that can be played to
// its finish. The strings go into the scene as they stand, so a test can set a value the minigame
// has to correct or refuse, such as the width "0".
struct SLampsBoard
{
    // False leaves the property "Lantern Compartment" empty; the group "Shelf" is still in the
    // scene.
    bool compartments = true;
    std::string tileWidth = "64";
    std::string templateClass = "CLampsLantern";
    std::string useGrab = "0";
};

// Builds the scene from guids that the properties refer to through MinigameGuid, so a number
// changed here must change in both places. The tiles take 100 + row * 3 + column, 100 to 108
// (column 2 of row 1 is 105), which keeps them clear of the parents from 110 on.
std::string LampsScene(const SLampsBoard& board = SLampsBoard())
{
    std::string tiles;
    for (int row = 0; row < 3; ++row)
        for (int column = 0; column < 3; ++column)
            tiles +=
                PuzzleObject("T" + std::to_string(column) + std::to_string(row), "CLampsTile", 100 + row * 3 + column,
                             {{"Transformation.Position", At(column * 64.0f, row * 64.0f)},
                              {"Width", "64"},
                              {"Height", "64"},
                              {"Is disabled", row == 1 && column == 1 ? "1" : "0"},
                              {"Is solution", row == column && row != 1 ? "1" : "0"}});
    // The compartments stand at x = 300, clear of the board, whose three columns end at 192: a
    // lantern lying in one covers no tile.
    const std::string shelf = PuzzleObject(
        "Shelf", "CHierarchyObject", 120, {},
        PuzzleObject("C0", "CPanel", 121, {{"Transformation.Position", "300:0"}, {"Width", "64"}, {"Height", "64"}}) +
            PuzzleObject("C1", "CPanel", 122,
                         {{"Transformation.Position", "300:100"}, {"Width", "64"}, {"Height", "64"}}));
    const std::string pieces =
        PuzzleObject("Tiles", "CWidget", 110, {}, tiles) + PuzzleObject("Lanterns", "CWidget", 111) + shelf;
    // The template is hidden and outside the minigame, so it is not among the children of
    // "Lanterns" that the tests count. Its "Light On" names guid 140, the scenario "Glow", and
    // playing that shows that a lantern lit up.
    const std::string outside =
        PuzzleObject("Lantern", board.templateClass, 130,
                     {{"Width", "64"}, {"Height", "64"}, {"Visible", "0"}, {"Light On", MinigameGuid(140)}}) +
        PuzzleObject("Slider", "CPanel", 139) + SlidingScenarioXml("Glow", MinigameGuid, 140, 139, 0.25f);
    return PuzzleScene("CLampsMinigame",
                       {{"Tiles Parent", MinigameGuid(110)},
                        {"Lanterns Parent", MinigameGuid(111)},
                        {"Lanterns Template", MinigameGuid(130)},
                        {"Lantern Compartment", board.compartments ? MinigameGuid(120) : ""},
                        {"Tile Width", board.tileWidth},
                        {"Use grab", board.useGrab},
                        {"Tile Height", "64"}},
                       pieces, outside);
}

// The helpers look their objects up by path at each call, so they can be used again after a reload
// or a second load without keeping pointers from the scene before.
class LampsMinigameTest : public PuzzleSceneTest
{
protected:
    std::shared_ptr<CLampsMinigame> Lamps() const { return Find<CLampsMinigame>("Puzzle.Lock"); }
    // The minigame names its copies "LanternA" and a number from 0, and lantern n belongs to
    // compartment n. Before the launch there are no copies to find, so a test calls this after
    // Start.
    std::shared_ptr<CLampsLantern> Lantern(int n) const
    {
        return Find<CLampsLantern>("Puzzle.Lock.Lanterns.LanternA" + std::to_string(n));
    }
    std::shared_ptr<CWidget> Compartment(int n) const
    {
        return Find<CWidget>("Puzzle.Lock.Shelf.C" + std::to_string(n));
    }
    // Column first, then row, as in the tile's name; the guids and Lit() go row by row instead.
    std::shared_ptr<CLampsTile> Tile(int column, int row) const
    {
        return Find<CLampsTile>("Puzzle.Lock.Tiles.T" + std::to_string(column) + std::to_string(row));
    }
    // The lit tiles, row by row, '1' lit ('x' for the disabled centre).
    std::string Lit() const
    {
        // Character row * 3 + column stands for a tile: in "1111x0100" character 6 is (0, 2).
        // Light is read from the tile's visibility, and the disabled test comes first, so the
        // centre is 'x' whether visible or not.
        std::string lit;
        for (int row = 0; row < 3; ++row)
            for (int column = 0; column < 3; ++column)
                lit += Tile(column, row)->IsDisabled() ? 'x' : Tile(column, row)->IsVisible() ? '1' : '0';
        return lit;
    }
    // Calls the lantern's gesture handlers directly, with no pointer input and no update between
    // start and end. One info serves both calls, so an offset written by DragStart is still in it
    // at the release.
    void Drag(const std::shared_ptr<CLampsLantern>& lantern, const vec2& to, bool cancel = false)
    {
        SDragGestureEventInfo info;
        info.position = lantern->GetGlobalPosition();
        lantern->DragStart(&info);
        info.position = to;
        if (cancel)
            lantern->DragCancel(&info);
        else
            lantern->DragEnd(&info);
    }
    void Start(const SLampsBoard& board = SLampsBoard())
    {
        Load(LampsScene(board));
        m_base->LaunchGame();
    }
};

TEST_F(LampsMinigameTest, TheStartMakesOneLanternPerCompartmentAndHidesTheTiles)
{
    Start();
    ASSERT_NE(Lantern(0), nullptr);
    ASSERT_NE(Lantern(1), nullptr);
    EXPECT_EQ(Lamps()->GetLanterns().size(), 2u);
    EXPECT_EQ(Lantern(1)->GetGlobalPosition(), Compartment(1)->GetGlobalPosition());
    EXPECT_FLOAT_EQ(Lantern(0)->GetColor().a, 0.0f) << "transparent in its compartment";
    EXPECT_TRUE(Lantern(0)->IsActive()) << "and still to be taken";
    EXPECT_EQ(Lit(), "0000x0000");
}

// (0, 0) lights row 0 and column 0. (2, 2) adds (2, 1), (1, 2) and itself, which leaves no enabled
// tile dark. The flag for a skip is checked too, because a skip also ends in a finished game.
TEST_F(LampsMinigameTest, TwoLanternsOnTheSolutionLightTheBoardAndFinish)
{
    Start();
    Drag(Lantern(0), vec2(0.0f, 0.0f));
    EXPECT_EQ(Lit(), "1111x0100") << "the cross of (0, 0)";
    EXPECT_TRUE(Lantern(0)->IsOnMap());
    EXPECT_FALSE(Compartment(0)->IsVisible());
    EXPECT_FALSE(m_base->IsFinished());
    Drag(Lantern(1), vec2(128.0f, 128.0f));
    EXPECT_EQ(Lit(), "1111x1111");
    EXPECT_TRUE(m_base->IsFinished());
    EXPECT_FALSE(m_base->IsSkipped());
    EXPECT_TRUE(Lantern(0)->GetNoInput());
}

TEST_F(LampsMinigameTest, TheDisabledTileStopsABeamAndATileLitTwiceStaysLitWhenOneLanternGoes)
{
    Start();
    Drag(Lantern(0), vec2(64.0f, 0.0f));
    EXPECT_EQ(Lit(), "1110x0000") << "the stone stops the beam down column 1";
    Drag(Lantern(1), vec2(64.0f, 128.0f));
    EXPECT_EQ(Lit(), "1110x0111") << "and the beam up column 1";
    // From (0, 1) the beam to the right meets the centre at once, so only column 0 is lit. (0, 2)
    // now has light from this lantern and from the one at (1, 2), and must lose both before it
    // goes dark.
    Drag(Lantern(0), vec2(0.0f, 64.0f));
    EXPECT_EQ(Lit(), "1001x0111") << "moved to (0, 1): its old cross goes dark, (0, 2) is lit twice";
    SDragGestureEventInfo lift;
    Lantern(1)->DragStart(&lift);
    EXPECT_EQ(Lit(), "1001x0100") << "lifted: (0, 2) keeps the other lantern's light";
    // Released off the board, a lantern taken from a tile goes back to it.
    lift.position = vec2(-200.0f, 0.0f);
    Lantern(1)->DragEnd(&lift);
    EXPECT_TRUE(Lantern(1)->IsOnMap());
    EXPECT_EQ(Lit(), "1001x0111");
}

TEST_F(LampsMinigameTest, ARefusedDropGoesBackToTheCompartment)
{
    Start();
    Drag(Lantern(0), vec2(0.0f, 0.0f));
    // The three refusals in turn: the disabled centre, the tile Lantern 0 stands on, and a point
    // left of the board. The same lantern is used throughout, so each pass also shows that a
    // refused lantern can be taken again.
    for (const vec2& to : {vec2(64.0f, 64.0f), vec2(0.0f, 0.0f), vec2(-200.0f, 0.0f)})
    {
        Drag(Lantern(1), to);
        EXPECT_FALSE(Lantern(1)->IsOnMap()) << to.x << ", " << to.y;
        EXPECT_FLOAT_EQ(Lantern(1)->GetColor().a, 0.0f);
        EXPECT_EQ(Lantern(1)->GetGlobalPosition(), Compartment(1)->GetGlobalPosition());
        EXPECT_TRUE(Compartment(1)->IsVisible()) << "the compartment is shown again";
    }
    // Still the cross of Lantern 0 alone: the drop onto its tile neither pushed it off nor added
    // light.
    EXPECT_EQ(Lit(), "1111x0100");
}

// The expected columns fit adding half a tile and cutting the fraction off towards zero: (96 + 32)
// / 64 = 2, (95 + 32) / 64 = 1.98 gives 1, and (-95 + 32) / 64 = -0.98 gives 0. Rounding to the
// nearest would make the last one -1 and refuse the drop, so a change to the rounding shows up
// here.
TEST_F(LampsMinigameTest, TheCellIsTheRoundedPosition)
{
    const struct
    {
        float x;
        int column;
    } cases[] = {{96.0f, 2}, {95.0f, 1}, {31.0f, 0}, {-95.0f, 0}};
    for (const auto& c : cases)
    {
        Start();
        Drag(Lantern(0), vec2(c.x, 0.0f));
        ASSERT_TRUE(Lantern(0)->IsOnMap()) << c.x;
        EXPECT_EQ(Lantern(0)->GetTileCoords().first, c.column) << c.x;
        EXPECT_EQ(Lantern(0)->GetPosition(), vec2(float(c.column) * 64.0f, 0.0f)) << "set on its tile";
        // Start loads a whole scene in each pass, so the pass ends both the puzzle's scene and the
        // HUD's before the next one.
        m_scene->Finalize();
        m_hudScene->Finalize();
    }
}

// A lantern stored at no number stands on no tile: lifting it clears
// nothing, and dropping it lights nothing.
TEST_F(LampsMinigameTest, ALanternAtNoNumberIsOnNoCell)
{
    Start();
    // Comparisons such as < and > with NaN are false, so a check for "below 0 or past the end"
    // lets it through, and converting it to an int is undefined in C++. It has to be caught before
    // a cell is worked out from it.
    Lantern(0)->SetPosition(vec2(std::numeric_limits<float>::quiet_NaN(), 0.0f));
    SDragGestureEventInfo info;
    Lantern(0)->DragStart(&info);
    EXPECT_EQ(Lit(), "0000x0000");
    Lantern(0)->DragEnd(&info);
    EXPECT_FALSE(Lantern(0)->IsOnMap());
    EXPECT_EQ(Lit(), "0000x0000");
}

TEST_F(LampsMinigameTest, ACancelledDragFromATilePutsTheLanternBack)
{
    Start();
    Drag(Lantern(0), vec2(0.0f, 0.0f));
    SDragGestureEventInfo info;
    Lantern(0)->DragStart(&info);
    EXPECT_EQ(Lit(), "0000x0000") << "lifting switches its cross off";
    Lantern(0)->DragCancel(&info);
    EXPECT_TRUE(Lantern(0)->IsOnMap());
    EXPECT_EQ(Lantern(0)->GetTileCoords(), std::make_pair(0, 0));
    EXPECT_EQ(Lit(), "1111x0100");
    // The tile must be taken again as well as lit: an occupied tile is what refuses a second
    // lantern.
    EXPECT_TRUE(Tile(0, 0)->IsOccupied());
}

TEST_F(LampsMinigameTest, ASaveWithOneLanternPlacedReloadsItsLightWithoutAScenario)
{
    Start();
    Drag(Lantern(0), vec2(0.0f, 0.0f));
    EXPECT_TRUE(Find<CScenario>("Glow")->IsPlaying()) << "the lantern lit up";
    // Lets "Glow" end before the save, so that if it plays after the reload, the restoring must
    // have started it.
    Step(30);
    ASSERT_FALSE(Find<CScenario>("Glow")->IsPlaying());
    ASSERT_NO_FATAL_FAILURE(SaveAndReload());
    EXPECT_EQ(Lit(), "1111x0100");
    EXPECT_FALSE(Find<CScenario>("Glow")->IsPlaying()) << "no scenario while restoring";
    // The table has an entry for each lantern, the one still in its compartment included.
    EXPECT_EQ(Lamps()->GetTableSize(), 2u);
    EXPECT_FALSE(Compartment(0)->IsVisible());
    Drag(Lantern(1), vec2(128.0f, 128.0f));
    EXPECT_TRUE(m_base->IsFinished()) << "the reloaded board plays on";
}

TEST_F(LampsMinigameTest, ARelaunchAfterAStopKeepsItsLanterns)
{
    Start();
    Drag(Lantern(0), vec2(0.0f, 0.0f));
    m_base->StopGame();
    m_base->LaunchGame();
    EXPECT_EQ(Lamps()->GetLanterns().size(), 2u);
    EXPECT_EQ(Lamps()->GetTableSize(), 2u);
    // Counted in the tree as well as in the minigame's list, since copies left over from the first
    // launch could stay under the parent without being listed.
    EXPECT_EQ(Find<CHierarchyObject>("Puzzle.Lock.Lanterns")->GetChildCount(), 2) << "no second set of copies";
    EXPECT_EQ(Lit(), "1111x0100");
    Drag(Lantern(1), vec2(128.0f, 128.0f));
    EXPECT_TRUE(m_base->IsFinished());
}

TEST_F(LampsMinigameTest, AZeroTileSizeIsRaisedToOne)
{
    SLampsBoard board;
    board.tileWidth = "0";
    Load(LampsScene(board));
    // Read before the launch: the width is already corrected once the scene is loaded. The height
    // keeps its 64.
    EXPECT_EQ(Lamps()->GetTileWidth(), 1u);
    m_base->LaunchGame();
    Drag(Lantern(0), vec2(1.0f, 0.0f));
    EXPECT_EQ(Lantern(0)->GetTileCoords().first, 1) << "one-pixel columns";
}

TEST_F(LampsMinigameTest, ATemplateThatIsNoLanternIsAnErrorAndMakesNoLantern)
{
    SLampsBoard board;
    board.templateClass = "CPanel";
    Load(LampsScene(board));
    // Made after the load and before the launch, so the error it finds comes from the launch.
    const LogCapture log;
    m_base->LaunchGame();
    EXPECT_TRUE(log.Contains("is not a CLampsLantern")) << testing::PrintToString(log.Lines());
    EXPECT_EQ(Find<CHierarchyObject>("Puzzle.Lock.Lanterns")->GetChildCount(), 0);
    EXPECT_TRUE(Lamps()->GetLanterns().empty());
}

TEST_F(LampsMinigameTest, ASkipGlidesTheLanternsOntoTheSolutionAndFinishes)
{
    Start();
    // One lantern starts on a wrong tile, (2, 0), and the other in its compartment, so the skip
    // has to bring both kinds home. The lanterns then match the solution tiles in row order: 0 to
    // (0, 0), 1 to (2, 2).
    Drag(Lantern(0), vec2(128.0f, 0.0f));
    m_base->InvokeSkip();
    EXPECT_FALSE(m_base->IsFinished()) << "the lanterns glide first";
    Step(64 + 8);
    EXPECT_TRUE(m_base->IsFinished());
    EXPECT_EQ(Lantern(0)->GetTileCoords(), std::make_pair(0, 0));
    EXPECT_EQ(Lantern(1)->GetTileCoords(), std::make_pair(2, 2));
    EXPECT_TRUE(Lantern(0)->IsOnMap() && Lantern(1)->IsOnMap());
    EXPECT_EQ(Lit(), "1111x1111");
}
TEST_F(LampsMinigameTest, WithUseGrabTheLanternsFollowTheGrabAndIgnoreDrags)
{
    SLampsBoard board;
    board.useGrab = "1";
    Start(board);
    EXPECT_TRUE(Lantern(0)->IsGrabEnabled());
    EXPECT_FALSE(Lantern(0)->IsDragEnabled());
    // Drag calls the handlers directly, so the lantern itself has to refuse the drag; that
    // dragging is disabled for input does not help here.
    Drag(Lantern(0), vec2(0.0f, 0.0f));
    EXPECT_FALSE(Lantern(0)->IsOnMap()) << "a drag takes no lantern";
    EXPECT_EQ(Lit(), "0000x0000");
    SGrabGestureEventInfo grab;
    grab.position = Lantern(1)->GetGlobalPosition();
    Lantern(1)->GrabStart(&grab);
    grab.position = vec2(128.0f, 128.0f);
    Lantern(1)->GrabUpdate(&grab);
    Lantern(1)->GrabEnd(&grab);
    EXPECT_TRUE(Lantern(1)->IsOnMap());
    // The cross of (2, 2): column 2 up to (2, 0) and row 2 back to (0, 2).
    EXPECT_EQ(Lit(), "0010x1111");
}
TEST_F(LampsMinigameTest, ABoardWithoutItsCompartmentsSaysSoAndMakesNoLantern)
{
    // "Lantern Compartment" is not set.
    SLampsBoard board;
    board.compartments = false;
    Load(LampsScene(board));
    // Keeps the prefix of each log line, which the check for "]:I:1: " below needs.
    const LogCapture log{LogCapture::WithPrefix{}};
    m_base->LaunchGame();
    // The tabs and spaces inside the literal belong to the message looked for, so tidying them
    // breaks the match.
    const std::vector<std::string> lines =
        log.With("Puzzle.Lock: Parent containers for required fields not set! Set Lanterns Map parent, \t\t\t\t\t   "
                 "Lanterns Compartment and Tiles parent, and define Lanterns Template.");
    ASSERT_EQ(lines.size(), 1u) << testing::PrintToString(log.Lines());
    EXPECT_NE(lines[0].find("]:I:1: "), std::string::npos) << lines[0];
    EXPECT_TRUE(log.Contains("Puzzle.Lock")) << "the line names the minigame";
    EXPECT_EQ(Find<CHierarchyObject>("Puzzle.Lock.Lanterns")->GetChildCount(), 0);
    EXPECT_EQ(Lamps()->GetTableSize(), 0u);
}
// The template lies outside the minigame, so it has an owner only when one is set.
TEST_F(LampsMinigameTest, ALanternPlaysItsScenarioWithoutAnOwnerButNotForAMinigameThatIsNotActive)
{
    Load(LampsScene());
    const auto lantern = Find<CLampsLantern>("Lantern");
    ASSERT_NE(lantern, nullptr);
    ASSERT_FALSE(Lamps()->IsActive()) << "not launched yet";
    lantern->SetMinigame(Lamps());
    EXPECT_EQ(lantern->GetMinigame(), Lamps());
    // The silent case has to come first: once "Glow" plays, a call that starts nothing could not
    // be told apart.
    lantern->SetLight(true);
    EXPECT_FALSE(Find<CScenario>("Glow")->IsPlaying()) << "the owner is not active";
    lantern->SetMinigame(nullptr);
    EXPECT_EQ(lantern->GetMinigame(), nullptr) << "its parent is no lamps minigame";
    // The light was already set to true above, so a repeated SetLight(true) must still play the
    // scenario.
    lantern->SetLight(true);
    EXPECT_TRUE(Find<CScenario>("Glow")->IsPlaying()) << "a lantern without an owner plays";
}

// The count is a plain signed sum: -1 + 1 + 1 = 1. Were it held at zero, the two additions would
// give 2.
TEST_F(LampsMinigameTest, ATileTakingLightFromZeroGoesBelowZero)
{
    const auto tile = std::make_shared<CLampsTile>();
    EXPECT_EQ(tile->RemoveLight(), -1);
    tile->AddLight();
    tile->AddLight();
    EXPECT_EQ(tile->GetLightCount(), 1);
}

// A drag carries the lantern at the device's drag offset from the pointer.
TEST_F(LampsMinigameTest, ADragStartTakesTheDevicesDragOffset)
{
    Start();
    // The device type belongs to the current CKelm, not to this scene, so it is kept here and put
    // back at the end.
    const std::shared_ptr<IDeviceTypeInfo> desktop = CKelm::GetCurrent()->GetDeviceTypeInfo();
    CKelm::GetCurrent()->SetDeviceTypeInfo(CPortingManager().FindDeviceTypeInfo("iphone4"));
    // Read after the device type is changed, because the offset depends on it.
    const vec2 offset = CKelm::GetCurrent()->GetPortingManager()->GetDragOffset();
    EXPECT_FALSE(offset == vec2(0.0f, 0.0f)) << "a touch device has an offset";
    SDragGestureEventInfo info;
    info.position = Lantern(0)->GetGlobalPosition();
    // A value unlike the device's offset, so that the equality below shows that DragStart wrote
    // it.
    info.offset = vec2(-12.0f, -9.0f);
    Lantern(0)->DragStart(&info);
    EXPECT_EQ(info.offset, offset);
    Lantern(0)->DragCancel(&info);
    // The checks after the change are EXPECTs, which do not leave the test when they fail, so the
    // device type is put back even then.
    CKelm::GetCurrent()->SetDeviceTypeInfo(desktop);
}
} // namespace LampsMinigameTests
