// The match-many board "Puzzle.Lock", played in-process: tiles of 50 x 50
// under "Tiles" laid out from a picture of letters (A, B, C gems of three
// templates, X an explosive item, O an obstacle of two stages, P a pick
// item, S a gem of kind A under a shield, G a gem of kind A on a pick-item
// generation point, H such a point with a pick item at start, '.' a tile without design object, ' ' no tile), the
// templates under "Templates". The hidden-object side is a
// recording stand-in that counts the picks and hands out, as the current
// run, a hidden-object run placed in the scene.
#include "../PuzzleSceneXml.h"
#include "minigames/support/MinigameRig.h"

#include "game/hidden_object/HOInstance.h"
#include "game/hidden_object/HoMinigame.h"
#include "game/services/HiddenObjectService.h"
#include "input/GestureEvents.h"
#include "io/XmlNode.h"
#include "kernel/Random.h"
#include "minigames/match_many/MatchMany.h"
#include "objects/Track.h"
#include "reflection/ClassRegistration.h"
#include "reflection/ClassTypeInfo.h"
#include "reflection/DropDownList.h"
#include "reflection/Property.h"
#include "reflection/RttiSystem.h"
#include "support/LogCapture.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <map>
#include <string>
#include <vector>

namespace MatchManyTests
{
using namespace Tarvo;
using namespace Tarvo::Test;

class CCountedPicks : public IHiddenObjectService
{
public:
    bool HasActiveHoInventory() override { return true; }
    int GetItemsLeftToFind() override { return itemsLeft; }
    bool PickRandomItemToFind(vec2& position) override
    {
        if (itemsLeft == 0)
            return false;
        --itemsLeft;
        ++picks;
        position = vec2(900.0f, 700.0f);
        return true;
    }
    void SkipCurrentHoInstance() override { ++skips; }
    std::shared_ptr<IHoRun> GetCurrentHoRun() override { return run.lock(); }

    std::weak_ptr<IHoRun> run;
    int itemsLeft = 2;
    int picks = 0;
    int skips = 0;
};

constexpr float kSide = 50.0f;

std::string Templates()
{
    return PuzzleObject(
        "Templates", "CWidget", 200, {},
        PuzzleObject("A", "CMMGem", 201, {{"Texture stage 0", "a.png"}}) +
            PuzzleObject("B", "CMMGem", 202, {{"Texture stage 0", "b.png"}}) +
            PuzzleObject("C", "CMMGem", 203, {{"Texture stage 0", "c.png"}}));
}

std::string Specials(int explosionType, int explosionSize)
{
    return PuzzleObject("Specials", "CWidget", 210, {},
                        PuzzleObject("X", "CMMExplosiveItem", 211,
                                     {{"Texture stage 0", "x.png"},
                                      {"Explosion type", std::to_string(explosionType)},
                                      {"Explosion size", std::to_string(explosionSize)}}) +
                            PuzzleObject("O", "CMMObstacle", 212,
                                         {{"Texture stage 0", "o0.png"}, {"Texture stage 1", "o1.png"}}) +
                            PuzzleObject("P", "CMMHOPickItem", 213, {{"Texture stage 0", "p.png"}}) +
                            PuzzleObject("S", "CMMShield", 214, {{"Texture stage 0", "s.png"}}));
}

const std::map<char, int> kDesign = {{'A', 201}, {'B', 202}, {'C', 203}, {'S', 201}, {'G', 201}, {'H', 201},
                                     {'X', 211}, {'O', 212}, {'P', 213}};

class MatchManyTest : public PuzzleSceneTest
{
protected:
    void SetUp() override
    {
        PuzzleSceneTest::SetUp();
        SetHiddenObjectService(m_ho);
    }
    void TearDown() override
    {
        SetHiddenObjectService(nullptr);
        PuzzleSceneTest::TearDown();
    }

    // Rows separated by '|'.
    void LoadBoard(const std::string& picture, int explosionType = 1, int explosionSize = 1,
                   bool dropTargets = false, const std::string& extra = "",
                   const std::string& gemTemplates = MinigameGuid(200))
    {
        std::string tiles;
        int row = 0, column = 0, guid = 1000;
        for (char cell : picture)
        {
            if (cell == '|')
            {
                ++row;
                column = 0;
                continue;
            }
            if (cell != ' ')
            {
                std::string name = "tile_" + std::to_string(row) + "_" + std::to_string(column);
                const auto design = kDesign.find(cell);
                const std::string gem = design == kDesign.end() ? "" : MinigameGuid(design->second);
                tiles += PuzzleObject(name, "CMMTile", guid++,
                                      {{"Transformation.Position", Tarvo::Test::At(column * kSide, row * kSide)},
                                       {"Width", "50"},
                                       {"Height", "50"},
                                       {"Gem", gem},
                                       {"Shield", cell == 'S' ? MinigameGuid(214) : ""},
                                       {"Is HO generation point", cell == 'G' || cell == 'H' ? "1" : "0"},
                                       {"HOPickItem generate at start", cell == 'H' ? "1" : "0"},
                                       {"Is Gem Drop Target", dropTargets ? "1" : "0"}});
            }
            ++column;
        }
        SeedRandom(1);
        // A board loaded before in the same test goes first, so that the
        // GUIDs of this one find its own objects.
        m_board.reset();
        if (m_scene)
            m_scene->Finalize();
        Load(PuzzleScene("CMatchManyMinigame",
                         {{"Gem templates", gemTemplates},
                          {"Garbage", MinigameGuid(300)},
                          {"Obstacles", MinigameGuid(220)},
                          {"HO item template", MinigameGuid(213)}},
                         PuzzleObject("Tiles", "CWidget", 100, {{"Transformation.Position", "100:100"}}, tiles) +
                             Templates() + Specials(explosionType, explosionSize) +
                             PuzzleObject("Garbage", "CWidget", 300) + extra));
        m_board = Find<CMatchManyMinigame>("Puzzle.Lock");
        ASSERT_NE(m_board, nullptr);
        m_board->LaunchGame();
        m_board->SetPaused(false);
    }
    std::shared_ptr<CMMTile> Tile(int column, int row) const
    {
        return Find<CMMTile>("Puzzle.Lock.Tiles.tile_" + std::to_string(row) + "_" + std::to_string(column));
    }
    std::shared_ptr<CMMObject> Obj(int column, int row) const
    {
        const std::shared_ptr<CMMTile> tile = Tile(column, row);
        return tile ? tile->GetCurrentGem() : nullptr;
    }
    // The gems of the first rows and columns that are turning into another kind.
    std::vector<std::shared_ptr<CMMGem>> TransformingGems(int columns, int rows) const
    {
        std::vector<std::shared_ptr<CMMGem>> turning;
        for (int row = 0; row < rows; ++row)
            for (int column = 0; column < columns; ++column)
                if (Obj(column, row)->GetState() == CMMObject::kTransforming)
                    turning.push_back(std::dynamic_pointer_cast<CMMGem>(Obj(column, row)));
        return turning;
    }

    std::shared_ptr<CCountedPicks> m_ho = std::make_shared<CCountedPicks>();
    std::shared_ptr<CMatchManyMinigame> m_board;
};

TEST_F(MatchManyTest, TheGridFollowsTheTilePositionsAndFillsOneMissingColumn)
{
    struct Case
    {
        const char* picture;
        size_t rows, columns;
    };
    // Columns at 0, 50, 150: the gap gets one column (100); rows at 0, 50,
    // 150: the row threshold adds twice the tolerance, so no row is added.
    for (const Case& c : {Case{"AB C", 1, 4}, Case{"A|B| |C", 3, 1}, Case{"ABC|ABC", 2, 3}})
    {
        LoadBoard(c.picture);
        ASSERT_FALSE(HasFatalFailure());
        EXPECT_EQ(m_board->GetTileGrid().size(), c.rows) << c.picture;
        ASSERT_FALSE(m_board->GetTileGrid().empty()) << c.picture;
        EXPECT_EQ(m_board->GetTileGrid().front().size(), c.columns) << c.picture;
    }
}

// Tiles on a diagonal of 46 stretch the grid over 46 x 46 cells, more than a
// board may have: the board is logged and left empty, and play goes on.
TEST_F(MatchManyTest, TilesStretchingTheGridPastTheLimitLeaveTheBoardEmpty)
{
    std::string picture;
    for (int row = 0; row < 46; ++row)
        picture += (row ? "|" : "") + std::string(size_t(row), ' ') + "A";
    const LogCapture log;
    LoadBoard(picture);
    ASSERT_FALSE(HasFatalFailure());
    EXPECT_TRUE(m_board->GetTileGrid().empty());
    EXPECT_EQ(log.Count("Match-many board 'Root.Puzzle.Lock': its tiles lie on a grid of 46 columns and 46 rows"),
              1u)
        << testing::PrintToString(log.With("Match-many board"));
    Step(10);
}

// Set up, a tile keeps its place and centres its own rectangle (its pointer
// area) on it, over the gem that sits there: every corner of the gem lies
// just inside its tile.
TEST_F(MatchManyTest, ATileCentresItsRectangleOnItsPlaceOverItsGem)
{
    LoadBoard("AB|CA");
    ASSERT_FALSE(HasFatalFailure());
    for (int row = 0; row < 2; ++row)
        for (int column = 0; column < 2; ++column)
        {
            const std::shared_ptr<CMMTile> tile = Tile(column, row);
            ASSERT_NE(tile, nullptr);
            EXPECT_EQ(tile->GetPosition(), vec2(float(column * kSide), float(row * kSide)));
            EXPECT_EQ(tile->GetPivot(), vec2(25.0f, 25.0f));
            const std::shared_ptr<CMMObject> gem = Obj(column, row);
            ASSERT_NE(gem, nullptr);
            const vec2 centre = gem->GetGlobalPosition();
            EXPECT_EQ(centre, tile->GetGlobalPosition()) << "the gem sits on the tile's place";
            for (const vec2 corner :
                 {vec2(-24.0f, -24.0f), vec2(24.0f, -24.0f), vec2(-24.0f, 24.0f), vec2(24.0f, 24.0f)})
                EXPECT_TRUE(tile->IsPointInside(centre + corner))
                    << "tile " << column << ", " << row << " at " << corner.x << ", " << corner.y;
        }
}

TEST_F(MatchManyTest, CoordinateIndexIsTheFirstEntryStrictlyWithinTheTolerance)
{
    const std::vector<float> list = {0.0f, 25.0f, 50.0f, 75.0f};
    EXPECT_EQ(CMatchManyMinigame::FindCoordinateIndex(list, 58.0f, 10.0f), 2);
    EXPECT_EQ(CMatchManyMinigame::FindCoordinateIndex(list, 35.0f, 10.0f), -1) << "10 away is not within";
    EXPECT_EQ(CMatchManyMinigame::FindCoordinateIndex({}, 1.0f, 10.0f), -1);
}

TEST_F(MatchManyTest, ARowOfThreeGoesInARippleFromTheClickedGem)
{
    LoadBoard("AAAB|BCBC");
    const auto middle = std::dynamic_pointer_cast<CMMGem>(Obj(1, 0));
    ASSERT_NE(middle, nullptr);
    m_board->OnGemClicked(middle);
    const float expected[] = {0.125f, 0.0f, 0.125f};
    for (int column = 0; column < 3; ++column)
    {
        EXPECT_EQ(Obj(column, 0)->GetState(), CMMObject::kDestroyPending) << column;
        EXPECT_NEAR(Obj(column, 0)->GetDestroyDelay(), expected[column], 1e-5f) << column;
    }
    EXPECT_EQ(Obj(3, 0)->GetState(), CMMObject::kIdle);
    EXPECT_EQ(Obj(0, 1)->GetState(), CMMObject::kIdle) << "a gem of another kind stays";
}

TEST_F(MatchManyTest, SpecialObjectsJoinAGroupButCountNoGem)
{
    struct Case
    {
        const char* picture;
        int column, row; // the object looked at after a click on (0, 0)
        int stage;       // its texture stage afterwards (-1: not an obstacle)
        int state;
    };
    for (const Case& c : {Case{"AAX|BCB", 2, 0, -1, CMMObject::kIdle},        // two gems and an explosive item
                          Case{"AAAO|BCBC", 3, 0, 1, CMMObject::kIdle},       // the obstacle's first hit
                          Case{"AAO|BCB", 2, 0, 0, CMMObject::kIdle}})        // two gems hit nothing
    {
        LoadBoard(c.picture);
        ASSERT_FALSE(HasFatalFailure());
        m_board->OnGemClicked(std::dynamic_pointer_cast<CMMGem>(Obj(0, 0)));
        const std::shared_ptr<CMMObject> object = Obj(c.column, c.row);
        ASSERT_NE(object, nullptr) << c.picture;
        EXPECT_EQ(object->GetState(), c.state) << c.picture;
        if (c.stage >= 0)
        {
            EXPECT_EQ(object->GetCurrentTextureStage(), c.stage) << c.picture;
        }
    }
}

TEST_F(MatchManyTest, AnObstacleOfTwoStagesGoesOnTheSecondHit)
{
    LoadBoard("AAAO|BCBC");
    const std::shared_ptr<CMMObject> obstacle = Obj(3, 0);
    obstacle->Destroy(0.0f);
    EXPECT_EQ(obstacle->GetCurrentTextureStage(), 1);
    EXPECT_EQ(obstacle->GetTextureName(), "o1.png");
    EXPECT_EQ(obstacle->GetState(), CMMObject::kIdle);
    obstacle->Destroy(0.0f);
    EXPECT_EQ(obstacle->GetState(), CMMObject::kDestroyPending);
}

// Obstacles taking their stages from texture objects (defined below).
std::string StageObjects();

// A piece hit once before a save shows the picture of its stage after the
// load, and the next hit still breaks it.
TEST_F(MatchManyTest, AHitObstacleShowsItsStagePictureAfterASaveAndLoad)
{
    const struct
    {
        const char* what;
        std::string extra;
        std::string path; // the obstacle ("" for the one on tile (3, 0))
        const char* hitPicture;
    } cases[] = {
        {"stages in its own fields", "", "", "o1.png"},
        {"stages from texture objects", StageObjects(), "Puzzle.Lock.Q", "q1.png"},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        LoadBoard("AAAO|BCBC", 1, 1, false, c.extra);
        ASSERT_FALSE(HasFatalFailure());
        const auto obstacle = [&]() -> std::shared_ptr<CMMObject>
        { return c.path.empty() ? Obj(3, 0) : Find<CMMObject>(c.path); };
        ASSERT_NE(obstacle(), nullptr);
        obstacle()->Destroy(0.0f);
        ASSERT_EQ(obstacle()->GetTextureName(), c.hitPicture);
        m_board->SetPaused(true);
        SaveAndReload();
        m_board = Find<CMatchManyMinigame>("Puzzle.Lock");
        ASSERT_NE(m_board, nullptr);
        ASSERT_NE(obstacle(), nullptr);
        EXPECT_EQ(obstacle()->GetCurrentTextureStage(), 1);
        EXPECT_EQ(obstacle()->GetTextureName(), c.hitPicture);
        m_board->SetPaused(false);
        obstacle()->Destroy(0.0f);
        EXPECT_EQ(obstacle()->GetState(), CMMObject::kDestroyPending) << "the second hit breaks it";
    }
}

TEST_F(MatchManyTest, AShieldedGemIgnoresClicksButGoesWithItsGroupAndItsShield)
{
    LoadBoard("ASA|BCB");
    const std::shared_ptr<CMMTile> shielded = Tile(1, 0);
    const std::shared_ptr<CMMShield> shield = shielded->GetCurrentShield();
    ASSERT_NE(shield, nullptr);
    Obj(1, 0)->Click(ClickLeft, vec2());
    EXPECT_EQ(Obj(1, 0)->GetState(), CMMObject::kIdle) << "the click on the shielded gem is refused";
    Obj(0, 0)->Click(ClickLeft, vec2());
    EXPECT_EQ(Obj(1, 0)->GetState(), CMMObject::kDestroyPending);
    EXPECT_EQ(shield->GetState(), CMMObject::kDestroyPending);
    EXPECT_NEAR(shield->GetDestroyDelay(), Obj(1, 0)->GetDestroyDelay(), 1e-6f);
}

// Only gems take clicks, and only of the left button or a touch: a click on
// a shield, an obstacle or an explosive item changes nothing on the board.
TEST_F(MatchManyTest, OnlyALeftClickOrATouchOnAGemTakesItsGroup)
{
    struct SCase
    {
        const char* what;
        int column, row;
        bool shield;
        int kind;
        bool taken;
    };
    const SCase cases[] = {
        {"gem, right button", 0, 0, false, 1, false}, {"gem, left button", 0, 0, false, ClickLeft, true},
        {"gem, touch", 0, 0, false, ClickTouch, true}, {"obstacle", 3, 0, false, ClickLeft, false},
        {"explosive item", 2, 1, false, ClickLeft, false}, {"shield", 1, 0, true, ClickLeft, false},
    };
    for (const SCase& c : cases)
    {
        LoadBoard("ASAO|BCXC");
        ASSERT_FALSE(HasFatalFailure());
        const std::shared_ptr<CMMObject> target =
            c.shield ? std::shared_ptr<CMMObject>(Tile(c.column, c.row)->GetCurrentShield()) : Obj(c.column, c.row);
        ASSERT_NE(target, nullptr) << c.what;
        target->Click(c.kind, vec2());
        const auto item = std::dynamic_pointer_cast<CMMExplosiveItem>(Obj(2, 1));
        ASSERT_NE(item, nullptr);
        EXPECT_EQ(Obj(0, 0)->GetState() == CMMObject::kDestroyPending, c.taken) << c.what;
        EXPECT_EQ(Obj(3, 0)->GetCurrentTextureStage(), c.taken ? 1 : 0) << c.what;
        EXPECT_EQ(item->HasExploded(), c.taken) << c.what;
    }
}

// An obstacle with only its first stage goes at the first hit.
TEST_F(MatchManyTest, AnObstacleOfOneStageGoesAtTheFirstHit)
{
    LoadBoard("AB", 1, 1, false, PuzzleObject("Rock", "CMMObstacle", 230, {{"Texture stage 0", "r.png"}}));
    const auto rock = Find<CMMObstacle>("Puzzle.Lock.Rock");
    ASSERT_NE(rock, nullptr);
    rock->Destroy(0.0f);
    EXPECT_EQ(rock->GetState(), CMMObject::kDestroyPending);
    EXPECT_EQ(rock->GetCurrentTextureStage(), 0);
}

TEST_F(MatchManyTest, HoverEnlargesAGroupOfThreeOnly)
{
    LoadBoard("AAAB|BBCC");
    const auto gem = std::dynamic_pointer_cast<CMMGem>(Obj(0, 0));
    gem->Highlight();
    for (int column = 0; column < 3; ++column)
        EXPECT_FLOAT_EQ(Obj(column, 0)->GetScale().x, CMMGem::kHighlightScale) << column;
    gem->Unhighlight();
    EXPECT_FLOAT_EQ(Obj(2, 0)->GetScale().x, 1.0f);
    const auto pair = std::dynamic_pointer_cast<CMMGem>(Obj(0, 1));
    pair->Highlight();
    EXPECT_FLOAT_EQ(Obj(0, 1)->GetScale().x, 1.0f) << "a group of two is not enlarged";
    EXPECT_TRUE(pair->IsHighlighted());
}

// The enumerations offer their names in value order, and a choice from the
// list is the value the object then holds; a value outside reads "Unknown".
TEST_F(MatchManyTest, TheDestructionAndExplosionTypesOfferTheirNamedLists)
{
    LoadBoard("ABC", 1, 1, false, PuzzleObject("Power", "CMMPowerExplosion", 230));
    ASSERT_FALSE(HasFatalFailure());
    using Names = std::vector<std::string>;
    const Names destruction = {"PHYSICS1", "PHYSICS2", "CUSTOM_SCENARIO", "IMAGE_ANIMATION"};
    const Names explosion = {"RECTANGLE", "CROSS", "HORIZONTAL", "VERTICAL"};
    const struct
    {
        const char* path;
        const char* field;
        const Names& names;
        int initial;
        std::string (*text)(int);
    } rows[] = {{"Puzzle.Lock.Templates.A", "Destruction type", destruction, 0, &GetMMDestructionTypeText},
                {"Puzzle.Lock.Specials.X", "Destruction type", destruction, 0, &GetMMDestructionTypeText},
                {"Puzzle.Lock.Specials.X", "Explosion type", explosion, 1, &GetMMExplosionTypeText},
                {"Puzzle.Lock.Power", "Explosion type", explosion, 0, &GetMMExplosionTypeText}};
    for (const auto& row : rows)
    {
        SCOPED_TRACE(std::string(row.path) + " " + row.field);
        const auto object = Find<CRttiClass>(row.path);
        ASSERT_NE(object, nullptr);
        const std::shared_ptr<IProperty> property = object->FindProperty(row.field, "");
        ASSERT_NE(property, nullptr);
        const std::shared_ptr<IDropDownList> list = property->GetDropDownList();
        ASSERT_NE(list, nullptr);
        ASSERT_EQ(list->GetItemCount(), int(row.names.size()));
        for (int i = 0; i < list->GetItemCount(); ++i)
        {
            EXPECT_EQ(list->GetItemName(i), row.names[size_t(i)]);
            EXPECT_EQ(list->GetItemIntValue(i), i);
            EXPECT_EQ(row.text(i), row.names[size_t(i)]);
        }
        EXPECT_EQ(list->GetItemIndex(property), row.initial);
        property->SelectDropDownItem(3);
        EXPECT_EQ(property->GetValueAsString(), "3");
        EXPECT_EQ(list->GetItemIndex(property), 3);
        ASSERT_TRUE(property->SetFromString("4"));
        EXPECT_EQ(row.text(property->GetValueAsInt()), "Unknown");
        EXPECT_EQ(row.text(-1), "Unknown");
    }
}

TEST_F(MatchManyTest, ExplosionsHitTheirPattern)
{
    struct Case
    {
        int type, size;
        int column, row; // where the explosive item lies on the 3 x 3 board
        std::vector<std::pair<int, int>> hit;
    };
    const Case cases[] = {
        {1, 1, 1, 1, {{0, 1}, {2, 1}, {1, 0}, {1, 2}}},         // CROSS: the whole row and column
        {2, 1, 1, 1, {{1, 0}, {1, 2}}},                          // HORIZONTAL: the item's column
        {3, 1, 1, 1, {{0, 1}, {2, 1}}},                          // VERTICAL: the item's row
        {0, 1, 0, 0, {{1, 0}, {0, 1}, {1, 1}}},                  // RECTANGLE in a corner: three objects
        // A rectangle of the largest size takes the board, no more; one of a
        // size below 0 takes nothing.
        {0, 2147483647, 1, 1, {{0, 0}, {1, 0}, {2, 0}, {0, 1}, {2, 1}, {0, 2}, {1, 2}, {2, 2}}},
        {0, -2147483647, 1, 1, {}},
    };
    for (const Case& c : cases)
    {
        std::string picture = "ABC|BCA|CAB";
        picture[size_t(c.row * 4 + c.column)] = 'X';
        LoadBoard(picture, c.type, c.size);
        ASSERT_FALSE(HasFatalFailure());
        const auto item = std::dynamic_pointer_cast<CMMExplosiveItem>(Obj(c.column, c.row));
        ASSERT_NE(item, nullptr);
        item->Destroy(0.0f);
        item->Destroy(0.0f);
        EXPECT_TRUE(item->HasExploded());
        int pending = 0;
        for (int row = 0; row < 3; ++row)
            for (int column = 0; column < 3; ++column)
            {
                if (column == c.column && row == c.row)
                    continue;
                const bool expected =
                    std::find(c.hit.begin(), c.hit.end(), std::make_pair(column, row)) != c.hit.end();
                const bool destroyed = Obj(column, row)->GetState() == CMMObject::kDestroyPending;
                EXPECT_EQ(destroyed, expected) << "type " << c.type << " cell " << column << "," << row;
                pending += destroyed ? 1 : 0;
            }
        EXPECT_EQ(pending, int(c.hit.size()));
    }
}

TEST_F(MatchManyTest, APickItemHitTwiceWinsTwoItems)
{
    LoadBoard("AAAP|BCBC");
    m_board->OnGemClicked(std::dynamic_pointer_cast<CMMGem>(Obj(0, 0)));
    EXPECT_EQ(m_ho->picks, 1);
    Obj(3, 0)->Destroy(0.0f);
    EXPECT_EQ(m_ho->picks, 2) << "the board refuses the second request, the pick item still wins";
}

// A pick item taken while an item is left to find sets the first key of its
// "PickUp scenario" to where it stood and the last to the item's place in the
// list, plays it and marks the win on the board; with nothing left to find
// it plays nothing, sets no key and the board keeps no win.
TEST_F(MatchManyTest, ADestroyedPickItemFliesItsScenarioOnlyWhenItWinsAnItem)
{
    const std::string fly =
        PuzzleObject("Flown", "CWidget", 240) +
        PuzzleObject("Fly", "CScenario", 241, {},
                     PuzzleObject("Move", "CTrack", 242,
                                  {{"Object", MinigameGuid(240)}, {"Property", "Transformation.Position"}},
                                  PuzzleObject("From", "CKeyVec2", 243, {{"Time Offset", "0"}, {"Position", "0:0"}}) +
                                      PuzzleObject("Mid", "CKeyVec2", 244, {{"Time Offset", "1"}, {"Position", "5:5"}}) +
                                      PuzzleObject("To", "CKeyVec2", 245, {{"Time Offset", "2"}, {"Position", "8:0"}})));
    for (const int left : {1, 0})
    {
        m_ho->itemsLeft = left;
        LoadBoard("AAAP|BCBC", 1, 1, false, fly);
        ASSERT_FALSE(HasFatalFailure());
        const auto scenario = Find<CScenario>("Puzzle.Lock.Fly");
        ASSERT_NE(scenario, nullptr);
        const std::shared_ptr<CMMObject> pick = Obj(3, 0);
        ASSERT_NE(pick, nullptr);
        ASSERT_TRUE(pick->FindProperty("PickUp scenario", "")->SetFromString(MinigameGuid(241)));
        const vec2 at = pick->GetGlobalPosition();
        const int before = m_ho->picks;
        pick->Destroy(0.0f);
        EXPECT_EQ(m_ho->picks - before, left);
        EXPECT_EQ(scenario->IsPlaying(), left == 1) << left << " left";
        EXPECT_EQ(m_board->HasPickedHoItem(), left == 1) << left << " left";
        const std::shared_ptr<CTrack> track = scenario->GetTrack(0);
        ASSERT_NE(track, nullptr);
        vec2 first, middle, last;
        ASSERT_TRUE(track->GetKeyValue(0, first) && track->GetKeyValue(1, middle) && track->GetKeyValue(2, last));
        EXPECT_TRUE(first.Equals(left == 1 ? at : vec2(0.0f, 0.0f), 0.01f)) << left << " left";
        EXPECT_TRUE(middle.Equals(vec2(5.0f, 5.0f), 0.01f)) << "a key between keeps its value";
        EXPECT_TRUE(last.Equals(left == 1 ? vec2(900.0f, 700.0f) : vec2(8.0f, 0.0f), 0.01f)) << left << " left";
    }
}

TEST_F(MatchManyTest, DestroyAllObjectsSpreadsTheDelaysByHeightAndNeverDividesByZero)
{
    // Objects at global y 100, 200, ... 500 (the tiles start at 100).
    LoadBoard("A| |B| |C| |A| |B");
    m_board->DestroyAllObjects(3.0f);
    EXPECT_NEAR(Obj(0, 0)->GetDestroyDelay(), 2.25f, 1e-4f);
    EXPECT_NEAR(Obj(0, 8)->GetDestroyDelay(), -0.75f, 1e-4f);
    LoadBoard("ABC");
    m_board->DestroyAllObjects(3.0f);
    for (int column = 0; column < 3; ++column)
    {
        EXPECT_EQ(Obj(column, 0)->GetDestroyDelay(), 0.0f) << "one height for all: delay 0";
        EXPECT_TRUE(std::isfinite(Obj(column, 0)->GetDestroyDelay()));
    }
}

TEST_F(MatchManyTest, DestroyAllObjectsGivesFiniteDelaysWhenObjectsLieFarOffTheBoard)
{
    LoadBoard("A| |B| |C| |A| |B");
    Obj(0, 0)->SetPosition(vec2(Obj(0, 0)->GetPosition().x, -1e30f));
    Obj(0, 8)->SetPosition(vec2(Obj(0, 8)->GetPosition().x, 1e30f));
    m_board->DestroyAllObjects(3.0f);
    for (const int row : {0, 2, 4, 6, 8})
        EXPECT_TRUE(std::isfinite(Obj(0, row)->GetDestroyDelay())) << row;
}

TEST_F(MatchManyTest, AThrownGemStaysFiniteAndGoesOnceOffTheScreen)
{
    LoadBoard("AAAB|BCBC");
    std::shared_ptr<CMMObject> gem = Obj(0, 0);
    m_board->OnGemClicked(std::dynamic_pointer_cast<CMMGem>(gem));
    const std::weak_ptr<CMMObject> watched = gem;
    gem.reset();
    int frames = 0;
    bool sawBody = false;
    for (; frames < 64 * 10 && !watched.expired(); ++frames)
    {
        Step(1);
        // The flight's body is made on first need, as "body" in a "bodies_dynamic" group.
        if (const std::shared_ptr<CMMObject> alive = watched.lock(); alive && alive->GetBody() && !sawBody)
        {
            sawBody = true;
            const std::shared_ptr<IHierarchyObject> group = alive->FindChildByName("bodies_dynamic");
            ASSERT_NE(group, nullptr);
            EXPECT_EQ(group->GetClassName(), "CGroup");
            EXPECT_EQ(std::dynamic_pointer_cast<CHierarchyObject>(group->FindChildByName("body")),
                      std::dynamic_pointer_cast<CHierarchyObject>(alive->GetBody()));
        }
        if (const std::shared_ptr<CMMObject> alive = watched.lock())
        {
            ASSERT_TRUE(std::isfinite(alive->GetGlobalPosition().x) && std::isfinite(alive->GetGlobalPosition().y))
                << "frame " << frames;
        }
    }
    EXPECT_TRUE(sawBody) << "the gem flew on a body";
    EXPECT_TRUE(watched.expired()) << "the thrown gem is destroyed once it has left the screen";
    EXPECT_EQ(Tile(0, 0)->GetCurrentGem(), nullptr) << "its tile forgot it";
}

TEST_F(MatchManyTest, AnEmptyTileUnderAnObstacleStaysEmptyAndAGemAboveFallsWhenSettled)
{
    LoadBoard("OA|AB");
    Obj(0, 1)->DestroyNow();
    Obj(1, 1)->DestroyNow();
    Step(64);
    EXPECT_EQ(Obj(0, 1), nullptr) << "the obstacle blocks its column";
    const std::shared_ptr<CMMObject> fallen = Obj(1, 1);
    ASSERT_NE(fallen, nullptr) << "the gem above was handed down";
    EXPECT_EQ(fallen->GetState(), CMMObject::kIdle);
    EXPECT_EQ(fallen->GetPosition().y, 0.0f);
}

TEST_F(MatchManyTest, TransformationTurnsAThirdOfTheSettledGemsIntoOneKind)
{
    LoadBoard("AABB|CCAB");
    m_board->PerformTransformation();
    const std::vector<std::shared_ptr<CMMGem>> turning = TransformingGems(4, 2);
    ASSERT_EQ(turning.size(), 2u);
    Step(16);
    EXPECT_NEAR(turning[0]->GetTransformProgress(), 0.25f, 1e-4f);
    EXPECT_NEAR(turning[0]->GetScale().x, 0.5f, 1e-4f);
    EXPECT_NEAR(turning[0]->GetRotation(), 3.14159274f / 2.0f, 1e-4f);
    Step(52);
    EXPECT_EQ(turning[0]->GetState(), CMMObject::kIdle);
    EXPECT_EQ(turning[0]->GetTemplateObject(), turning[1]->GetTemplateObject()) << "both became one kind";
}
} // namespace MatchManyTests

namespace MatchManyTests
{
// A gem fast-forwarded before the middle of its transformation still becomes
// a gem of its target's kind, at full size and upright, as one that turns to
// the end does.
TEST_F(MatchManyTest, AGemFastForwardedEarlyInItsTransformationStillTakesItsTargetsKind)
{
    const auto turn = [this](int steps, bool fastForward)
    {
        LoadBoard("AABB|CCAB");
        std::vector<std::shared_ptr<CMMObject>> kinds;
        if (HasFatalFailure())
            return kinds;
        m_board->PerformTransformation();
        const std::vector<std::shared_ptr<CMMGem>> turning = TransformingGems(4, 2);
        Step(steps);
        for (const std::shared_ptr<CMMGem>& gem : turning)
        {
            EXPECT_LT(gem->GetTransformProgress(), fastForward ? 0.5f : 2.0f);
            if (fastForward)
                gem->FastForward();
            EXPECT_EQ(gem->GetState(), CMMObject::kIdle);
            EXPECT_EQ(gem->GetScale(), vec2(1.0f, 1.0f));
            EXPECT_EQ(gem->GetRotation(), 0.0f);
            kinds.push_back(gem->GetTemplateObject());
        }
        return kinds;
    };
    const std::vector<std::shared_ptr<CMMObject>> turned = turn(68, false);
    ASSERT_EQ(turned.size(), 2u);
    std::vector<std::string> expected;
    for (const std::shared_ptr<CMMObject>& kind : turned)
        expected.push_back(kind ? kind->GetName() : "");
    const std::vector<std::shared_ptr<CMMObject>> early = turn(8, true);
    ASSERT_EQ(early.size(), 2u);
    for (size_t i = 0; i < early.size(); ++i)
    {
        ASSERT_NE(early[i], nullptr);
        EXPECT_EQ(early[i]->GetName(), expected[i]);
    }
}

TEST_F(MatchManyTest, ANewGemDropsInFromOneTileAboveAndLandsInItsThirtyThirdUpdate)
{
    LoadBoard("A|B", 1, 1, true);
    Obj(0, 0)->DestroyNow();
    ASSERT_EQ(Obj(0, 0), nullptr);
    Step(1);
    const std::shared_ptr<CMMObject> fresh = Obj(0, 0);
    ASSERT_NE(fresh, nullptr) << "the drop target at the top made a new gem";
    EXPECT_EQ(fresh->GetTile(), Tile(0, 0));
    ASSERT_EQ(fresh->GetState(), CMMObject::kFalling);
    // One tile height above its tile; the frame that made it has not updated it.
    EXPECT_EQ(fresh->GetPosition().y, -50.0f);
    EXPECT_EQ(fresh->GetPosition().x, 0.0f);
    int updates = 0;
    while (fresh->GetState() == CMMObject::kFalling && updates < 100)
    {
        Step(1);
        ++updates;
    }
    EXPECT_EQ(updates, 33);
    EXPECT_EQ(fresh->GetPosition().y, 0.0f);
    EXPECT_EQ(Obj(0, 1)->GetState(), CMMObject::kIdle) << "the gem below was never moved";
}
} // namespace MatchManyTests

// ---- The board hosted by a hidden-object run (the standard table's row)

namespace MatchManyTests
{
constexpr const char* kHostedMatchMany = "Screen.Finds.Board";

std::shared_ptr<CMMObject> HostedObject(MinigameRig& rig, int column, int row)
{
    const auto tile = rig.Find<CMMTile>(std::string(kHostedMatchMany) + ".Tiles.tile_" + std::to_string(row) + "_" +
                                        std::to_string(column));
    return tile ? tile->GetCurrentGem() : nullptr;
}

// A click at the centre of what the tile holds.
void ClickHostedTile(MinigameRig& rig, int column, int row)
{
    const std::shared_ptr<CMMObject> object = HostedObject(rig, column, row);
    ASSERT_NE(object, nullptr) << column << "," << row;
    const vec2 at = rig.ScreenCentreOf(object);
    rig.ClickAt(at.x, at.y);
}

// In MatchManyPowerTest.cpp: the full bar "Power" carried onto the object on
// the cell, with the checks of its release.
void ReleasePowerOn(MinigameRig& rig, int column, int row);
} // namespace MatchManyTests

Tarvo::Test::SMinigameRow MahjongHostedRow();

Tarvo::Test::SMinigameRow MatchManyHostedRow()
{
    using namespace Tarvo;
    using namespace Tarvo::Test;
    using MatchManyTests::HostedObject;
    SMinigameRow row;
    row.name = "MatchManyHosted";
    row.scene = "match_many_ho.kelmmap";
    row.finish = ERigFinish::HoInstance;
    row.minigame = MatchManyTests::kHostedMatchMany;
    row.hoInstance = "Run";
    // The board ends the run itself, as skipped, once its win scenario is over.
    row.hoFinishAttribute = EAchievementEventAttribute::Skip;
    row.solve = {
        [](MinigameRig& rig)
        {
            rig.Frames(2);
            const auto board = rig.Find<CMatchManyMinigame>(MatchManyTests::kHostedMatchMany);
            ASSERT_NE(board, nullptr);
            ASSERT_TRUE(board->IsBoardRunning()) << "the run's start launches the board";
            EXPECT_FALSE(board->IsBoardPaused()) << "and unpauses it";
            ASSERT_EQ(board->GetHoGenerationPoints().size(), 2u);
            for (const auto& [column, r] : {std::pair{0, 0}, std::pair{4, 2}})
            {
                const std::shared_ptr<CMMObject> pick = HostedObject(rig, column, r);
                ASSERT_NE(pick, nullptr);
                EXPECT_EQ(pick->GetClassName(), "CMMHOPickItem") << "a pick item at start on " << column << "," << r;
            }
        },
        [](MinigameRig& rig)
        {
            MatchManyTests::ClickHostedTile(rig, 2, 0); // the A row beside the first pick item
            rig.Seconds(3.0f);
            const auto board = rig.Find<CMatchManyMinigame>(MatchManyTests::kHostedMatchMany);
            ASSERT_NE(board, nullptr);
            EXPECT_TRUE(board->IsBoardRunning()) << "one item is still to win";
        },
        // The save comes before this step: the bar filled by the A row comes
        // back full and is carried onto the top left object, blasting the top
        // row and the left column.
        [](MinigameRig& rig)
        {
            const auto power = rig.Find<CMMPowerExplosion>(std::string(MatchManyTests::kHostedMatchMany) + ".Power");
            ASSERT_NE(power, nullptr);
            EXPECT_EQ(power->GetCount(), 3);
            EXPECT_FLOAT_EQ(power->GetValue(), 1.0f);
            EXPECT_EQ(rig.Count("tag", "power full"), 1);
            MatchManyTests::ReleasePowerOn(rig, 0, 0);
            rig.Seconds(2.0f);
        },
        [](MinigameRig& rig)
        {
            MatchManyTests::ClickHostedTile(rig, 4, 1); // the C group above the second pick item
            rig.Frames(8);
            const auto board = rig.Find<CMatchManyMinigame>(MatchManyTests::kHostedMatchMany);
            ASSERT_NE(board, nullptr);
            rig.Seconds(3.0f); // the finds fly; the win clears the board and plays its scenario
            EXPECT_FALSE(board->IsActive()) << "the win stops the board";
            const auto garbage = rig.Find<CHierarchyObject>(std::string(MatchManyTests::kHostedMatchMany) + ".Garbage");
            ASSERT_NE(garbage, nullptr);
            EXPECT_EQ(garbage->GetChildCount(), 0);
            for (int r = 0; r < 4; ++r)
                for (int column = 0; column < 5; ++column)
                    EXPECT_EQ(HostedObject(rig, column, r), nullptr) << column << "," << r;
        },
    };
    // A group of two does nothing.
    row.wrongMove = [](MinigameRig& rig)
    {
        const std::shared_ptr<CMMObject> pair = HostedObject(rig, 2, 3);
        ASSERT_NE(pair, nullptr);
        MatchManyTests::ClickHostedTile(rig, 2, 3);
        rig.Seconds(3.0f);
        EXPECT_EQ(HostedObject(rig, 2, 3), pair);
        EXPECT_EQ(pair->GetState(), CMMObject::kIdle);
    };
    row.saveIndex = 2;
    row.afterSkip = [](MinigameRig& rig)
    {
        const auto board = rig.Find<CMatchManyMinigame>(MatchManyTests::kHostedMatchMany);
        ASSERT_NE(board, nullptr);
        EXPECT_TRUE(board->IsBoardRunning()) << "the skip leaves the board as it is";
        const std::shared_ptr<CMMObject> pick = HostedObject(rig, 0, 0);
        ASSERT_NE(pick, nullptr);
        EXPECT_EQ(pick->GetClassName(), "CMMHOPickItem");
        EXPECT_EQ(pick->GetState(), CMMObject::kIdle);
    };
    return row;
}

namespace MatchManyTests
{
// The hosted board's run has its items in and waits for the board's win to
// end it. Left then (the location left and entered again), the run starts
// again and the board's win ends it, once.
class MatchManyHostedRunTest : public MinigameRig
{
};

TEST_F(MatchManyHostedRunTest, ARunLeftWhileItsBoardWinsIsEndedByTheBoard)
{
    Boot("match_many_ho.kelmmap", 1);
    ASSERT_FALSE(HasFatalFailure());
    const Tarvo::Test::SMinigameRow row = MatchManyHostedRow();
    for (size_t step = 0; step < 3; ++step)
        row.solve[step](*this);
    ASSERT_FALSE(HasFatalFailure());
    ClickHostedTile(*this, 4, 1); // the C group above the second pick item
    const auto run = Find<CHOInstance>("Run");
    ASSERT_NE(run, nullptr);
    int guard = 0;
    while (!run->IsLastStepPending() && guard++ < 64 * 5)
        Frames(1);
    ASSERT_TRUE(run->IsLastStepPending()) << "the last find is in and the board still plays its win";
    ASSERT_TRUE(run->IsRunning());
    ASSERT_EQ(Count("trigger", "HO instance won Run"), 0);
    m_scene->LeaveLocation();
    Frames(1);
    m_scene->EnterLocation();
    Seconds(5.0f);
    EXPECT_EQ(Count("trigger", "HO instance won Run"), 1) << testing::PrintToString(Journal());
    EXPECT_FALSE(run->IsRunning());
    EXPECT_TRUE(run->IsOver(false));
}

// Won with its run, the board ends for good: finished and put away, a resume
// (its launch button, the content's "Resume") leaves it behind the scene, and
// a later entry into the scene starts nothing.
TEST_F(MatchManyHostedRunTest, ABoardWonWithItsRunStartsNoMore)
{
    Boot("match_many_ho.kelmmap", 1);
    ASSERT_FALSE(HasFatalFailure());
    const Tarvo::Test::SMinigameRow row = MatchManyHostedRow();
    for (const auto& step : row.solve)
        step(*this);
    ASSERT_FALSE(HasFatalFailure());
    Seconds(3.0f);
    const auto run = Find<CHOInstance>("Run");
    const auto board = Find<CMatchManyMinigame>(MatchManyTests::kHostedMatchMany);
    ASSERT_NE(run, nullptr);
    ASSERT_NE(board, nullptr);
    ASSERT_TRUE(run->IsOver(false));
    EXPECT_TRUE(board->IsFinished());
    EXPECT_FALSE(board->IsMinigameActive());
    EXPECT_TRUE(board->IsBoardPaused()) << "put away with its run";
    const size_t before = Journal().size();
    board->SetPaused(false);
    EXPECT_TRUE(board->IsBoardPaused()) << "a resume brings it forward no more";
    m_scene->LeaveLocation();
    Frames(1);
    m_scene->EnterLocation();
    Frames(4);
    EXPECT_TRUE(board->IsBoardPaused());
    for (size_t i = before; i < Journal().size(); ++i)
    {
        if (Journal()[i].kind == "achievement")
        {
            EXPECT_NE(Journal()[i].text.rfind("1 ", 0), 0u) << "an entry reported: " << Journal()[i].text;
        }
    }
}

// A save written before a run's win ended its boards: the run won, its board
// left active and unfinished. Read back, the board is ended with its won run
// before the scene is entered: the entry reports no start, a resume brings it
// forward no more, and the run keeps its finds and its win. The old state is
// written by the save itself, with the board's marks set back as the old game
// left them.
class HostedBoardOldSaveTest : public MinigameRig, public testing::WithParamInterface<Tarvo::Test::SMinigameRow (*)()>
{
};

TEST_P(HostedBoardOldSaveTest, ABoardLeftActiveAfterItsRunsWinStartsNoMoreAfterTheLoad)
{
    const Tarvo::Test::SMinigameRow row = GetParam()();
    Boot(row.scene, row.seed);
    ASSERT_FALSE(HasFatalFailure());
    for (const auto& step : row.solve)
        step(*this);
    ASSERT_FALSE(HasFatalFailure());
    Seconds(3.0f);
    const auto run = Find<CHOInstance>(row.hoInstance);
    const auto board = Find<CBaseMinigame>(row.minigame);
    ASSERT_NE(run, nullptr);
    ASSERT_NE(board, nullptr);
    ASSERT_TRUE(run->IsOver(false));
    ASSERT_TRUE(board->IsFinished());
    const int found = run->GetFoundItems();
    for (const auto& [field, value] : {std::pair{"Finished", "0"}, std::pair{"Active", "1"}, std::pair{"is_mg_active", "1"}})
    {
        const std::shared_ptr<IProperty> mark = board->FindProperty(field, "");
        ASSERT_NE(mark, nullptr) << field;
        ASSERT_TRUE(mark->SetFromString(value)) << field;
    }
    const size_t before = Journal().size();
    SaveAndReload();
    ASSERT_FALSE(HasFatalFailure());
    Frames(4);
    const auto loadedRun = Find<CHOInstance>(row.hoInstance);
    const auto loaded = Find<CBaseMinigame>(row.minigame);
    ASSERT_NE(loadedRun, nullptr);
    ASSERT_NE(loaded, nullptr);
    EXPECT_TRUE(loaded->IsFinished()) << "ended with its won run at the load";
    EXPECT_FALSE(loaded->IsMinigameActive());
    loaded->SetPaused(false);
    Frames(2);
    EXPECT_FALSE(loaded->IsMinigameActive()) << "a resume brings it forward no more";
    const std::string entered = std::to_string(EAchievementEvent::Enter) + " ";
    const std::string started = std::to_string(EAchievementEvent::Start) + " ";
    for (size_t i = before; i < Journal().size(); ++i)
        if (Journal()[i].kind == "achievement")
        {
            EXPECT_NE(Journal()[i].text.rfind(entered, 0), 0u) << "an entry reported: " << Journal()[i].text;
            EXPECT_NE(Journal()[i].text.rfind(started, 0), 0u) << "a start reported: " << Journal()[i].text;
        }
    EXPECT_TRUE(loadedRun->IsOver(false)) << "the run keeps its win";
    EXPECT_EQ(loadedRun->GetFoundItems(), found) << "and its finds";
    EXPECT_EQ(Count("trigger", "HO instance won " + row.hoInstance), 1) << testing::PrintToString(Journal());
}

INSTANTIATE_TEST_SUITE_P(Boards, HostedBoardOldSaveTest, testing::Values(&MatchManyHostedRow, &MahjongHostedRow),
                         [](const testing::TestParamInfo<Tarvo::Test::SMinigameRow (*)()>& info)
                         { return info.param().name; });

// Saved while the board plays its win after the last find, the run goes on
// after the load: the board wins again and ends it.
TEST_F(MatchManyHostedRunTest, ARunSavedAfterItsItemsAreInIsEndedByTheBoardAfterTheLoad)
{
    Boot("match_many_ho.kelmmap", 1);
    ASSERT_FALSE(HasFatalFailure());
    const Tarvo::Test::SMinigameRow row = MatchManyHostedRow();
    for (size_t step = 0; step < 3; ++step)
        row.solve[step](*this);
    ASSERT_FALSE(HasFatalFailure());
    ClickHostedTile(*this, 4, 1); // the C group above the second pick item
    {
        const auto run = Find<CHOInstance>("Run");
        ASSERT_NE(run, nullptr);
        int guard = 0;
        while (!run->IsLastStepPending() && guard++ < 64 * 5)
            Frames(1);
        ASSERT_TRUE(run->IsLastStepPending()) << "the last find is in and the board still plays its win";
        ASSERT_EQ(Count("trigger", "HO instance won Run"), 0);
    }
    SaveAndReload();
    ASSERT_FALSE(HasFatalFailure());
    Seconds(8.0f);
    const auto run = Find<CHOInstance>("Run");
    ASSERT_NE(run, nullptr);
    EXPECT_EQ(Count("trigger", "HO instance won Run"), 1) << testing::PrintToString(Journal());
    EXPECT_FALSE(run->IsRunning());
    EXPECT_TRUE(run->IsOver(false));
}

TEST_F(MatchManyTest, GenerateTilesMakesTheNamedGridAndSwitchesItselfOff)
{
    LoadBoard("");
    const auto set = [&](const char* name, const char* value)
    { ASSERT_TRUE(m_board->FindProperty(name, "Tiles generation")->SetFromString(value)) << name; };
    set("Rows count", "2");
    set("Columns count", "3");
    set("Tile size", "25");
    set("Generate tiles", "1");
    const std::string tiles = "Puzzle.Lock.Tiles.";
    const struct
    {
        const char* name;
        float x, y;
    } expected[] = {{"tile_0_0", 0, 0}, {"tile_0_2", 50, 0}, {"tile_1_0", 0, 25}, {"tile_1_2", 50, 25}};
    for (const auto& e : expected)
    {
        const auto tile = Find<CMMTile>(tiles + e.name);
        ASSERT_NE(tile, nullptr) << e.name;
        EXPECT_EQ(tile->GetPosition().x, e.x) << e.name;
        EXPECT_EQ(tile->GetPosition().y, e.y) << e.name;
        EXPECT_EQ(tile->GetWidth(), 25.0f);
        EXPECT_EQ(tile->GetTextureName(), "tile_template.png");
    }
    EXPECT_EQ(Find<CHierarchyObject>("Puzzle.Lock.Tiles")->GetChildCount(), 6);
    bool generate = true;
    ASSERT_TRUE(m_board->FindProperty("Generate tiles", "Tiles generation")->GetValue(generate));
    EXPECT_FALSE(generate) << "the button reads false again";
}

// Counts past a board's limits generate no tile: the board is logged, names
// both properties, and the button reads false again.
TEST_F(MatchManyTest, GenerateTilesPastTheBoardLimitsMakesNone)
{
    const struct
    {
        const char* rows;
        const char* columns;
    } cases[] = {{"1", "5000"}, {"2147483647", "2147483647"}, {"64", "64"}};
    for (const auto& c : cases)
    {
        LoadBoard("");
        const LogCapture log;
        const auto set = [&](const char* name, const char* value)
        { ASSERT_TRUE(m_board->FindProperty(name, "Tiles generation")->SetFromString(value)) << name; };
        set("Rows count", c.rows);
        set("Columns count", c.columns);
        set("Generate tiles", "1");
        const auto tiles = Find<CHierarchyObject>("Puzzle.Lock.Tiles");
        EXPECT_EQ(tiles ? tiles->GetChildCount() : 0, 0) << c.rows << " x " << c.columns;
        EXPECT_EQ(log.Count("Root.Puzzle.Lock: its \"Columns count\" " + std::string(c.columns) + " and \"Rows count\" " +
                            c.rows + " make a board larger than a board may be"),
                  1u)
            << testing::PrintToString(log.With("Puzzle.Lock"));
        bool generate = true;
        ASSERT_TRUE(m_board->FindProperty("Generate tiles", "Tiles generation")->GetValue(generate));
        EXPECT_FALSE(generate) << c.rows << " x " << c.columns;
    }
}

TEST_F(MatchManyTest, TheDestroySoundPlaysAtMostOncePerInterval)
{
    LoadBoard("AAAB|BCBC");
    // The timer grows with every frame; a sound resets it, the interval
    // (0.1 s) must be passed strictly.
    Step(7); // 7/64 s > 0.1 s
    for (int column = 0; column < 2; ++column)
        ASSERT_TRUE(Obj(column, 0)->FindProperty("Destroy sound", "")->SetFromString("pop.wav"));
    m_board->HandleObjectRemoved(Obj(0, 0));
    EXPECT_EQ(m_board->GetDestroySoundTimer(), 0.0f) << "the first sound plays";
    Step(6); // 6/64 s < 0.1 s
    m_board->HandleObjectRemoved(Obj(1, 0));
    EXPECT_GT(m_board->GetDestroySoundTimer(), 0.0f) << "within the interval: no sound";
    Step(1);
    m_board->HandleObjectRemoved(Obj(1, 0));
    EXPECT_EQ(m_board->GetDestroySoundTimer(), 0.0f) << "7/64 s after: the sound plays";
}
} // namespace MatchManyTests

namespace MatchManyTests
{
const std::string kWalls = PuzzleObject("Walls", "CWidget", 220, {{"Visible", "0"}},
                                        PuzzleObject("Wall", "CMMObstacle", 221, {{"Texture stage 0", "w.png"}}));

TEST_F(MatchManyTest, BarricadesWallInThePickItemAndKeepTheObstacles)
{
    LoadBoard("ABC.|BPA.|CAOB|ABCA", 1, 1, false, kWalls);
    const auto pick = std::dynamic_pointer_cast<CMMHOPickItem>(Obj(1, 1));
    ASSERT_NE(pick, nullptr);
    const std::shared_ptr<CMMObject> kept = Obj(2, 2);
    pick->PlaceBarricadesNow();
    EXPECT_GE(pick->GetBarricadeTimer(), 5.0f);
    EXPECT_LE(pick->GetBarricadeTimer(), 6.0f);
    for (int row = 0; row < 3; ++row)
        for (int column = 0; column < 3; ++column)
        {
            if (column == 1 && row == 1)
                continue;
            const std::shared_ptr<CMMObject> object = Obj(column, row);
            ASSERT_NE(object, nullptr) << column << "," << row;
            EXPECT_EQ(object->GetClassName(), "CMMObstacle") << column << "," << row;
            if (column == 2 && row == 2)
            {
                EXPECT_EQ(object, kept) << "an obstacle in the block stays";
            }
            else
            {
                EXPECT_EQ(object->GetTemplateObject(), Find<CMMObject>("Puzzle.Lock.Walls.Wall"))
                    << "a copy of the first obstacle under \"Obstacles\"";
            }
        }
    EXPECT_EQ(Obj(3, 0), nullptr) << "a tile without a design object is left alone";
    EXPECT_EQ(Obj(3, 2)->GetClassName(), "CMMGem") << "outside the block";
}

// On a running board a standing pick item walls itself in on its first
// update that takes time, then again only once its next interval (5 to 6 s
// with the default 5) has run out; the pick item template, copied by no
// one, never does.
TEST_F(MatchManyTest, APickItemWallsItselfInOnItsFirstTimedUpdateAndThenEveryInterval)
{
    LoadBoard("ABC.|BPA.|CAOB|ABCA", 1, 1, false, kWalls);
    ASSERT_TRUE(m_board->IsBoardRunning());
    const auto pick = std::dynamic_pointer_cast<CMMHOPickItem>(Obj(1, 1));
    ASSERT_NE(pick, nullptr);
    ASSERT_EQ(pick->GetBarricadeTimer(), 0.0f);
    pick->Update(0.0f);
    EXPECT_EQ(Obj(0, 0)->GetClassName(), "CMMGem") << "an update without time places nothing";
    pick->Update(0.25f);
    EXPECT_EQ(Obj(0, 0)->GetClassName(), "CMMObstacle");
    const float interval = pick->GetBarricadeTimer();
    EXPECT_GE(interval, 5.0f);
    EXPECT_LE(interval, 6.0f);
    pick->Update(interval - 0.5f);
    EXPECT_NEAR(pick->GetBarricadeTimer(), 0.5f, 1e-4f) << "counting down to the next walls";
    pick->Update(1.0f);
    EXPECT_GE(pick->GetBarricadeTimer(), 5.0f) << "walled in again: a new interval";
    EXPECT_LE(pick->GetBarricadeTimer(), 6.0f);

    const auto source = Find<CMMHOPickItem>("Puzzle.Lock.Specials.P");
    ASSERT_NE(source, nullptr);
    source->Update(1.0f);
    EXPECT_EQ(source->GetBarricadeTimer(), 0.0f) << "the template counts no time";
}

// "Max HO pick items" below 1 sets no limit; otherwise a pick item is added
// only while fewer than that stand on the generation points.
TEST_F(MatchManyTest, TheMostPickItemsLimitOnlyFromOne)
{
    struct Case
    {
        int most;
        bool adds;
    };
    for (const Case& c : {Case{0, true}, Case{-1, true}, Case{1, false}, Case{2, true}})
    {
        LoadBoard("HGG|BCB");
        ASSERT_FALSE(HasFatalFailure());
        ASSERT_EQ(Obj(0, 0)->GetClassName(), "CMMHOPickItem");
        ASSERT_TRUE(m_board->FindProperty("Max HO pick items", "")->SetFromString(std::to_string(c.most)));
        EXPECT_EQ(m_board->CanAddHoPickItem(), c.adds) << c.most;
    }
}

TEST_F(MatchManyTest, TheGeneratorFillsWithBoardTimeAndWaitsFullWithoutRoom)
{
    const std::string generator = PuzzleObject("Generator", "CMMHOItemGenerator", 230);
    struct Case
    {
        int itemsLeft;
        const char* picture;
        bool spawns;
    };
    // Three items left and three free points (empty or holding a pick
    // item): the generator stays full. Two items left and no free point: a
    // pick item is placed on the point.
    for (const Case& c : {Case{3, "HAH|BHB", false}, Case{2, "GAB|BCB", true}})
    {
        m_ho->itemsLeft = c.itemsLeft;
        LoadBoard(c.picture, 1, 1, false, generator);
        ASSERT_FALSE(HasFatalFailure());
        const auto bar = Find<CMMHOItemGenerator>("Puzzle.Lock.Generator");
        ASSERT_NE(bar, nullptr);
        ASSERT_EQ(m_board->GetHoItemGenerator(), bar);
        for (int second = 0; second < 249; ++second)
            bar->Update(1.0f);
        EXPECT_FLOAT_EQ(bar->GetFill(), 498.0f) << c.picture;
        EXPECT_NEAR(bar->GetValue(), 498.0f / 500.0f, 1e-5f);
        bar->Update(1.0f); // 250 s of board time at 2 a second
        // Emptied by the new pick item, then one for the gem it replaced.
        EXPECT_FLOAT_EQ(bar->GetFill(), c.spawns ? 1.0f : 500.0f) << c.picture;
        const std::shared_ptr<CMMObject> first = Obj(0, 0);
        ASSERT_NE(first, nullptr);
        EXPECT_EQ(first->GetClassName(), "CMMHOPickItem") << c.picture;
        if (!c.spawns)
        {
            EXPECT_EQ(Obj(1, 0)->GetClassName(), "CMMGem") << "no pick item beyond the points";
        }
    }
}

// While "Emptying scenario" plays, "Progress scenario" keeps its time though
// the fill rises; once it has stopped the progress follows the fill again.
TEST_F(MatchManyTest, WhileTheGeneratorEmptiesItsProgressScenarioKeepsItsTime)
{
    auto scenario = [](const std::string& name, int guid, const char* length)
    {
        return PuzzleObject(name, "CScenario", guid, {},
                            PuzzleObject("Move", "CTrack", guid + 1,
                                         {{"Object", MinigameGuid(246)}, {"Property", "Transformation.Position"}},
                                         PuzzleObject("From", "CKeyVec2", guid + 2,
                                                      {{"Time Offset", "0"}, {"Position", "0:0"}}) +
                                             PuzzleObject("To", "CKeyVec2", guid + 3,
                                                          {{"Time Offset", length}, {"Position", "8:0"}})));
    };
    const std::string extra = PuzzleObject("Dial", "CWidget", 246) + scenario("Progress", 247, "4") +
                              scenario("Emptying", 251, "10") +
                              PuzzleObject("Generator", "CMMHOItemGenerator", 230,
                                           {{"Number to generate", "2"},
                                            {"Progress scenario", MinigameGuid(247)},
                                            {"Emptying scenario", MinigameGuid(251)}});
    m_ho->itemsLeft = 2;
    LoadBoard("GAB|BCB", 1, 1, false, extra);
    ASSERT_FALSE(HasFatalFailure());
    const auto bar = Find<CMMHOItemGenerator>("Puzzle.Lock.Generator");
    const auto progress = Find<CScenario>("Puzzle.Lock.Progress");
    const auto emptying = Find<CScenario>("Puzzle.Lock.Emptying");
    ASSERT_TRUE(bar && progress && emptying);
    ASSERT_FLOAT_EQ(progress->CalculateDuration(), 4.0f); // kept as its length, as a play would
    bar->CountDestroyedObject(Obj(1, 0));
    EXPECT_FLOAT_EQ(progress->GetTime(), 2.0f) << "half full";
    progress->SetTime(0.5f);
    bar->CountDestroyedObject(Obj(1, 0));
    ASSERT_EQ(Obj(0, 0)->GetClassName(), "CMMHOPickItem") << "full: a pick item is placed";
    ASSERT_TRUE(emptying->IsPlaying());
    EXPECT_FLOAT_EQ(bar->GetFill(), 1.0f) << "emptied, then one for the gem the pick item replaced";
    EXPECT_FLOAT_EQ(progress->GetTime(), 2.0f) << "that gem counted before the emptying began";
    progress->SetTime(0.5f);
    ASSERT_TRUE(bar->FindProperty("Number to generate", "")->SetFromString("4"));
    bar->CountDestroyedObject(Obj(1, 0));
    EXPECT_FLOAT_EQ(bar->GetFill(), 2.0f);
    EXPECT_FLOAT_EQ(progress->GetTime(), 0.5f) << "kept while emptying";

    emptying->Stop();
    bar->CountDestroyedObject(Obj(1, 0));
    EXPECT_FLOAT_EQ(progress->GetTime(), 3.0f) << "three of four once the emptying has stopped";
}

TEST_F(MatchManyTest, TheTransformationEmptiesTheGenerator)
{
    LoadBoard("AB|CA", 1, 1, false, PuzzleObject("Generator", "CMMHOItemGenerator", 230));
    const auto bar = Find<CMMHOItemGenerator>("Puzzle.Lock.Generator");
    ASSERT_NE(bar, nullptr);
    bar->CountDestroyedObject(Obj(0, 0));
    EXPECT_EQ(bar->GetFill(), 1.0f);
    m_board->PerformTransformation(); // four gems: one turns
    EXPECT_EQ(bar->GetFill(), 0.0f);
    EXPECT_EQ(bar->GetValue(), 0.0f);
}
} // namespace MatchManyTests

#ifdef TARVO_DEMO_DIR
namespace MatchManyTests
{
// The tea room's gem table as the game loads it: a board of 10 x 8 tiles
// with two seekers at start, kegs and rocks, played by clicks.
TEST_F(MatchManyTest, TheDemoGemTableIsATenByEightBoardWithSeekersKegsAndRocks)
{
    SeedRandom(7);
    // Read from the compiled twin the game plays: the board comes up as new
    // (waiting, with its start items), not as one restored from a save.
    LoadDemoLocation("mahjong_wing.kelmmap");
    const auto board = Find<CMatchManyMinigame>("Screen.Gem Finds.Gem Table.Gem Board");
    ASSERT_NE(board, nullptr);
    EXPECT_FALSE(board->IsBoardRunning()) << "the board waits for its run";
    board->LaunchGame();
    board->SetPaused(false);
    EXPECT_TRUE(Find<CWidget>("Screen.Gem Finds.Gem Table")->IsVisible());
    const CMatchManyMinigame::TileGrid& grid = board->GetTileGrid();
    ASSERT_EQ(grid.size(), 8u);
    std::map<std::string, int> classes;
    for (const auto& row : grid)
    {
        ASSERT_EQ(row.size(), 10u);
        for (const std::shared_ptr<CMMTile>& tile : row)
        {
            ASSERT_NE(tile, nullptr);
            ASSERT_NE(tile->GetCurrentGem(), nullptr) << tile->GetName();
            ++classes[tile->GetCurrentGem()->GetClassName()];
        }
    }
    EXPECT_EQ(classes["CMMHOPickItem"], 2);
    EXPECT_EQ(classes["CMMExplosiveItem"], 2);
    EXPECT_EQ(classes["CMMObstacle"], 2);
    EXPECT_EQ(board->GetGemTemplateCount(), 4u);
    const std::string bars[] = {"Ruby Power", "Sapphire Power"};
    std::map<std::string, int> mostCharge;
    ASSERT_EQ(board->GetPowerExplosions().size(), 2u) << "a power-up bar for rubies and one for sapphires";
    // The player's way: a group that touches a seeker when there is one,
    // else the lowest group of three or more; the board refills each time.
    int taken = 0;
    for (int turn = 0; turn < 60 && m_ho->picks < 2; ++turn)
    {
        std::shared_ptr<CMMGem> best;
        bool bestTouches = false;
        for (size_t r = 0; r < grid.size(); ++r)
            for (size_t c = 0; c < grid[r].size(); ++c)
            {
                const auto gem = std::dynamic_pointer_cast<CMMGem>(grid[r][c]->GetCurrentGem());
                if (!gem || !gem->IsSettled())
                    continue;
                CMatchManyMinigame::Group group;
                board->FindGroup(gem, group);
                if (std::count_if(group.begin(), group.end(),
                                  [](const auto& e) { return e->GetClassName() == "CMMGem"; }) < 3)
                    continue;
                const bool touches = std::any_of(group.begin(), group.end(),
                                                 [](const auto& e) { return e->GetClassName() == "CMMHOPickItem"; });
                // Rows go down: a later group is lower; a touching one stays.
                if (!bestTouches || touches)
                {
                    best = gem;
                    bestTouches = touches;
                }
            }
        ASSERT_NE(best, nullptr) << "turn " << turn << ": the board always offers a group";
        best->Click(ClickLeft, vec2());
        ++taken;
        Step(64);
        for (const std::string& name : bars)
            if (const auto bar = Find<CMMPowerExplosion>("Screen.Gem Finds.Gem Table.Gem Board." + name))
                mostCharge[name] = std::max(mostCharge[name], bar->GetCount());
    }
    EXPECT_GT(taken, 5);
    for (const std::string& name : bars)
        EXPECT_GT(mostCharge[name], 0) << name << " fills as its gems go";
    EXPECT_EQ(m_ho->picks, 2) << "both seekers were taken on the way";
    for (const auto& row : grid)
        for (const std::shared_ptr<CMMTile>& tile : row)
            if (const std::shared_ptr<CMMObject> object = tile->GetCurrentGem())
            {
                EXPECT_TRUE(std::isfinite(object->GetGlobalPosition().x) &&
                            std::isfinite(object->GetGlobalPosition().y));
            }
}
} // namespace MatchManyTests
#endif

namespace MatchManyTests
{
TEST_F(MatchManyTest, ASavedBoardIsRebuiltFromItsObjectsWithoutANewSetUp)
{
    LoadBoard("HAB|CBA|ABC");
    m_board->SetPaused(true);
    const std::string before = Obj(1, 1)->GetName();
    SaveAndReload();
    m_board = Find<CMatchManyMinigame>("Puzzle.Lock");
    ASSERT_NE(m_board, nullptr);
    EXPECT_TRUE(m_board->IsBoardRunning()) << "rebuilt at the load, without a start";
    ASSERT_EQ(m_board->GetTileGrid().size(), 3u);
    EXPECT_EQ(m_board->GetTileGrid()[0].size(), 3u);
    ASSERT_EQ(m_board->GetHoGenerationPoints().size(), 1u);
    EXPECT_EQ(m_board->GetHoGenerationPoints()[0], Tile(0, 0));
    for (int row = 0; row < 3; ++row)
        for (int column = 0; column < 3; ++column)
            EXPECT_EQ(Tile(column, row)->GetChildCount(), 1) << "one object per tile, no second copy";
    EXPECT_EQ(Obj(0, 0)->GetClassName(), "CMMHOPickItem") << "the pick item placed at the start stays";
    EXPECT_EQ(Obj(1, 1)->GetName(), before);
    m_board->SetPaused(false);
    m_board->OnGemClicked(std::dynamic_pointer_cast<CMMGem>(Obj(0, 2)));
    EXPECT_EQ(Obj(0, 2)->GetState(), CMMObject::kIdle) << "a single A: nothing";
    m_board->OnGemClicked(std::dynamic_pointer_cast<CMMGem>(Obj(1, 1)));
    EXPECT_EQ(Obj(1, 1)->GetState(), CMMObject::kIdle) << "B at (1, 1) has one B beside it: a pair";
    Obj(1, 1)->DestroyNow();
    Step(64);
    EXPECT_NE(Obj(1, 1), nullptr) << "play goes on: the tile is refilled from above";
}
} // namespace MatchManyTests

namespace MatchManyTests
{
// The values of the board's "loaded_from_save" as its saved record holds them.
std::vector<std::string> SavedMarks(CMatchManyMinigame& board)
{
    const std::shared_ptr<IXMLNode> node = CreateXMLNode();
    node->SetName("OBJECT");
    EXPECT_TRUE(board.SaveToNode(node));
    std::vector<std::string> marks;
    const auto collect = [&marks](const std::shared_ptr<IXMLNode>& parent)
    {
        for (uint32_t i = 0; parent && i < parent->GetChildCount(); ++i)
        {
            const std::shared_ptr<IXMLNode> child = parent->GetChild(i);
            const char* name = child->GetAttribute("NAME");
            if (child->IsName("PROPERTY") && name && std::string(name) == "loaded_from_save")
                marks.push_back(child->GetValue() ? child->GetValue() : "");
        }
    };
    collect(node);
    collect(node->FindChild("SCHEMA"));
    return marks;
}

// The board's first load marks it once; a save holds that one mark, and the
// board loaded from it, marked still, is rebuilt from its saved objects.
TEST_F(MatchManyTest, ASaveHoldsOneMarkOfTheFirstLoad)
{
    LoadBoard("HAB|CBA|ABC");
    ASSERT_TRUE(m_board->IsLoadedFromSave());
    EXPECT_EQ(SavedMarks(*m_board), std::vector<std::string>{"1"});
    SaveAndReload();
    m_board = Find<CMatchManyMinigame>("Puzzle.Lock");
    ASSERT_NE(m_board, nullptr);
    EXPECT_TRUE(m_board->IsLoadedFromSave());
    EXPECT_TRUE(m_board->IsBoardRunning()) << "rebuilt at the load, without a start";
    EXPECT_EQ(SavedMarks(*m_board), std::vector<std::string>{"1"});
}

TEST_F(MatchManyTest, AGemAboveIsHandedDownOnlyOnceItHasSettled)
{
    LoadBoard("A|B");
    const std::shared_ptr<CMMObject> above = Obj(0, 0);
    above->SetState(CMMObject::kFalling);
    Obj(0, 1)->DestroyNow();
    Step(1);
    ASSERT_EQ(above->GetState(), CMMObject::kFalling) << "still on its way to rest";
    EXPECT_EQ(Obj(0, 1), nullptr) << "a falling gem is not handed down";
    Step(2);
    EXPECT_EQ(above->GetState(), CMMObject::kFalling) << "handed down, it falls again";
    EXPECT_EQ(Obj(0, 1), above);
    EXPECT_EQ(above->GetTile(), Tile(0, 1));
    EXPECT_EQ(Obj(0, 0), nullptr) << "the top tile is no drop target";
    Step(64);
    EXPECT_EQ(above->GetState(), CMMObject::kIdle);
    EXPECT_EQ(above->GetPosition().y, 0.0f);
    EXPECT_EQ(above->GetGlobalPosition().y, 150.0f) << "it rests on the lower tile";
}
} // namespace MatchManyTests

// ---- Texture stages and ghosts

namespace MatchManyTests
{
// Q: an obstacle taking its stages from texture objects, one directly under
// it and one a level deeper; Outer.Inner: a gem under another board object.
std::string StageObjects()
{
    return PuzzleObject("Q", "CMMObstacle", 400, {},
                        PuzzleObject("First", "CMMTexture", 401, {{"Texture", "q0.png"}}) +
                            PuzzleObject("Mid", "CHierarchyObject", 402, {},
                                         PuzzleObject("Second", "CMMTexture", 403, {{"Texture", "q1.png"}}))) +
           PuzzleObject("Outer", "CMMObstacle", 410, {},
                        PuzzleObject("Inner", "CMMGem", 411, {},
                                     PuzzleObject("Stage", "CMMTexture", 412, {{"Texture", "n.png"}})));
}

TEST_F(MatchManyTest, TextureObjectsRegisterOnceWithTheBoardObjectAboveThem)
{
    LoadBoard("AAB", 1, 1, false, StageObjects());
    const auto q = Find<CMMObstacle>("Puzzle.Lock.Q");
    ASSERT_NE(q, nullptr);
    EXPECT_EQ(q->GetTextureStageListSize(), 2u);
    ASSERT_EQ(q->GetTextureStageCount(), 2);
    EXPECT_EQ(q->GetTextureStageName(0), "q0.png");
    EXPECT_EQ(q->GetTextureStageName(1), "q1.png");
    EXPECT_EQ(q->GetTextureStageName(2), "") << "past the list: no image";
    EXPECT_EQ(q->GetTextureName(), "q0.png") << "the load shows the first stage";

    // Moved under the intermediate object it is still one entry.
    const auto first = Find<CMMTexture>("Puzzle.Lock.Q.First");
    ASSERT_NE(first, nullptr);
    ASSERT_TRUE(first->MoveTo(Find<IHierarchyObject>("Puzzle.Lock.Q.Mid"), false));
    EXPECT_EQ(q->GetTextureStageListSize(), 2u);

    // Nested board objects: the outer one owns the stage.
    EXPECT_EQ(Find<CMMObstacle>("Puzzle.Lock.Outer")->GetTextureStageListSize(), 1u);
    EXPECT_EQ(Find<CMMGem>("Puzzle.Lock.Outer.Inner")->GetTextureStageListSize(), 0u);
}

TEST_F(MatchManyTest, ChangingAStageTextureShowsTheFirstStageAgain)
{
    LoadBoard("AAB", 1, 1, false, StageObjects());
    const auto q = Find<CMMObstacle>("Puzzle.Lock.Q");
    const auto second = Find<CMMTexture>("Puzzle.Lock.Q.Mid.Second");
    ASSERT_NE(q, nullptr);
    ASSERT_NE(second, nullptr);
    q->SetTextureName("hit.png");
    second->Rename("Renamed");
    EXPECT_EQ(q->GetTextureName(), "hit.png") << "a new name tells nobody";
    ASSERT_TRUE(second->FindProperty("Texture", "")->SetFromString("q9.png"));
    EXPECT_EQ(q->GetTextureName(), "q0.png");
    EXPECT_EQ(q->GetTextureStageName(1), "q9.png");
}

TEST_F(MatchManyTest, AStageUnderAnObjectWithoutParentNotifiesNobody)
{
    const auto gem = std::dynamic_pointer_cast<CMMGem>(CMMGem::GetStaticTypeInfo()->CreateInstance(KELM_GUID(), "G"));
    const auto stage =
        std::dynamic_pointer_cast<CMMTexture>(CMMTexture::GetStaticTypeInfo()->CreateInstance(KELM_GUID(), "S"));
    ASSERT_NE(gem, nullptr);
    ASSERT_NE(stage, nullptr);
    stage->SetParent(gem);
    EXPECT_EQ(stage->FindOwnerObject(), nullptr);
    EXPECT_EQ(gem->GetTextureStageListSize(), 0u);
    gem->SetTextureName("own.png");
    ASSERT_TRUE(stage->FindProperty("Texture", "")->SetFromString("s.png"));
    EXPECT_EQ(gem->GetTextureName(), "own.png");
}

class MatchManyGhostTest : public MatchManyTest
{
protected:
    // The ghost target T lies outside the board at (700, 400).
    void LoadGhostBoard(const std::string& picture, const std::string& extra = "")
    {
        LoadBoard(picture, 1, 1, false,
                  PuzzleObject("T", "CWidget", 420, {{"Transformation.Position", "700:400"}}) +
                      PuzzleObject("Win", "CScenario", 421, {{"Auto loop", "1"}}) + extra);
    }
    void AimAtTarget(const std::shared_ptr<CMMObject>& object, const std::string& texture)
    {
        ASSERT_NE(object, nullptr);
        ASSERT_TRUE(object->FindProperty("Ghost target", "")->SetFromString(MinigameGuid(420)));
        ASSERT_TRUE(object->FindProperty("Ghost texture", "")->SetFromString(texture));
    }
    std::shared_ptr<CHierarchyObject> Garbage() const { return Find<CHierarchyObject>("Puzzle.Lock.Garbage"); }
    std::shared_ptr<CMMGhost> Ghost(int n) const
    {
        return Find<CMMGhost>("Puzzle.Lock.Garbage.ghost_" + std::to_string(n));
    }
};

TEST_F(MatchManyGhostTest, TheStartMakesOneHiddenAdditiveGhostPerTileHoldingAnObject)
{
    LoadGhostBoard("AAB.|BO C");
    // Six tiles hold objects; the '.' tile holds none, ' ' is no tile.
    EXPECT_EQ(m_board->GetGhostPoolSize(), 6u);
    ASSERT_EQ(Garbage()->GetChildCount(), 6);
    for (int n = 0; n < 6; ++n)
    {
        const std::shared_ptr<CMMGhost> ghost = Ghost(n);
        ASSERT_NE(ghost, nullptr) << n;
        EXPECT_FALSE(ghost->IsVisible()) << n;
        EXPECT_FALSE(ghost->IsFlying()) << n;
        EXPECT_EQ(ghost->GetAlphaBlendMode(), 2) << n;
    }
}

TEST_F(MatchManyGhostTest, ADestroyedObjectsGhostFliesStraightToItsTargetAndComesBack)
{
    LoadGhostBoard("AAB|BCB");
    const std::shared_ptr<CMMObject> gem = Obj(0, 0);
    AimAtTarget(gem, "ghost_a.png");
    const vec2 start = gem->GetGlobalPosition();
    const vec2 target = Find<CWidget>("Puzzle.Lock.T")->GetGlobalPosition();
    const std::shared_ptr<CMMGhost> ghost = Ghost(5);
    ASSERT_NE(ghost, nullptr);
    gem->DestroyNow();
    EXPECT_TRUE(ghost->IsFlying()) << "the last ghost of the pool flies";
    EXPECT_EQ(m_board->GetGhostPoolSize(), 5u);
    EXPECT_TRUE(ghost->IsVisible());
    EXPECT_EQ(ghost->GetTextureName(), "ghost_a.png");
    EXPECT_EQ(ghost->GetParent(), Find<IHierarchyObject>("Puzzle.Lock.T"));

    struct Frame
    {
        int frame;
        float alpha;
    };
    int done = 0;
    for (const Frame& f : {Frame{3, 0.46875f}, Frame{6, 0.9375f}, Frame{7, 1.0f}, Frame{41, 1.0f}})
    {
        Step(f.frame - done);
        done = f.frame;
        const float share = float(f.frame) / 64.0f / CMatchManyMinigame::kGhostFlight;
        EXPECT_NEAR(ghost->GetColor().a, f.alpha, 1e-4f) << "frame " << f.frame;
        EXPECT_NEAR(ghost->GetGlobalPosition().x, start.x + (target.x - start.x) * share, 1e-2f) << f.frame;
        EXPECT_NEAR(ghost->GetGlobalPosition().y, start.y + (target.y - start.y) * share, 1e-2f) << f.frame;
        EXPECT_TRUE(ghost->IsVisible()) << f.frame;
    }
    Step(1); // frame 42: 0.65625 s have passed
    EXPECT_FALSE(ghost->IsVisible());
    EXPECT_FALSE(ghost->IsFlying());
    EXPECT_EQ(ghost->GetParent(), Garbage());
    EXPECT_EQ(m_board->GetGhostPoolSize(), 6u);

    // The pool hands out the ghost returned last first.
    const std::shared_ptr<CMMObject> next = Obj(1, 0);
    AimAtTarget(next, "ghost_b.png");
    next->DestroyNow();
    EXPECT_TRUE(ghost->IsFlying());
    EXPECT_EQ(ghost->GetTextureName(), "ghost_b.png");
}

// An object without a "Ghost texture" still sends a ghost, with no picture,
// for the whole flight; a time step of 0 holds a flying ghost where it is.
TEST_F(MatchManyGhostTest, AGhostWithoutPictureFliesItsWholeWayAndAStepOfZeroHoldsIt)
{
    LoadGhostBoard("AAB|BCB");
    const std::shared_ptr<CMMObject> gem = Obj(0, 0);
    AimAtTarget(gem, "");
    const std::shared_ptr<CMMGhost> ghost = Ghost(5);
    ASSERT_NE(ghost, nullptr);
    ghost->SetTextureName("earlier.png");
    gem->DestroyNow();
    EXPECT_TRUE(ghost->IsFlying());
    EXPECT_EQ(ghost->GetTextureName(), "");
    EXPECT_EQ(m_board->GetGhostPoolSize(), 5u);
    Step(3);
    const vec2 at = ghost->GetGlobalPosition();
    const float alpha = ghost->GetColor().a;
    ASSERT_GT(alpha, 0.0f);
    ASSERT_LT(alpha, 1.0f);
    ghost->Update(0.0f);
    EXPECT_EQ(ghost->GetGlobalPosition().x, at.x);
    EXPECT_EQ(ghost->GetGlobalPosition().y, at.y);
    EXPECT_EQ(ghost->GetColor().a, alpha);
    EXPECT_TRUE(ghost->IsFlying());
    Step(38);
    EXPECT_TRUE(ghost->IsVisible()) << "41 frames: still on its way";
    Step(1);
    EXPECT_FALSE(ghost->IsFlying());
    EXPECT_EQ(m_board->GetGhostPoolSize(), 6u);
}

TEST_F(MatchManyGhostTest, NoGhostWithoutTargetWhileTheWinPlaysOrWithAnEmptyPool)
{
    struct Case
    {
        const char* what;
        bool aim, win, emptyPool;
    };
    for (const Case& c : {Case{"no target", false, false, false}, Case{"win playing", true, true, false},
                          Case{"empty pool", true, false, true}})
    {
        LoadGhostBoard("AAB|BCB");
        ASSERT_FALSE(HasFatalFailure());
        const std::shared_ptr<CMMObject> gem = Obj(0, 0);
        if (c.aim)
            AimAtTarget(gem, "g.png");
        if (c.win)
        {
            ASSERT_TRUE(m_board->FindProperty("Win scenario", "")->SetFromString(MinigameGuid(421)));
            const auto win = Find<CScenario>("Puzzle.Lock.Win");
            ASSERT_NE(win, nullptr);
            win->Play();
            ASSERT_TRUE(win->IsPlaying());
            ASSERT_TRUE(m_board->IsWinScenarioPlaying()) << c.what;
        }
        if (c.emptyPool)
        {
            AimAtTarget(Obj(2, 1), "other.png");
            while (m_board->GetGhostPoolSize() > 0)
            {
                ASSERT_NE(m_board->LaunchGhost(Obj(2, 1)), nullptr) << c.what;
            }
        }
        const size_t before = m_board->GetGhostPoolSize();
        gem->DestroyNow();
        EXPECT_EQ(Tile(0, 0)->GetCurrentGem(), nullptr) << c.what << ": the object leaves regardless";
        EXPECT_EQ(m_board->GetGhostPoolSize(), before) << c.what;
        EXPECT_EQ(Find<IHierarchyObject>("Puzzle.Lock.T")->GetChildCount(), c.emptyPool ? 6 : 0) << c.what;
    }
}

TEST_F(MatchManyGhostTest, AGhostLandingOutsideEveryBoardStaysHiddenWhereItIs)
{
    LoadGhostBoard("AAB|BCB");
    const auto outside = Find<IHierarchyObject>("Puzzle");
    ASSERT_NE(outside, nullptr);
    const std::shared_ptr<CMMObject> gem = Obj(0, 0);
    AimAtTarget(gem, "g.png");
    ASSERT_TRUE(gem->FindProperty("Ghost target", "")->SetFromString(MinigameGuid(60)));
    const std::shared_ptr<CMMGhost> ghost = Ghost(5);
    ASSERT_NE(ghost, nullptr);
    gem->DestroyNow();
    ASSERT_EQ(ghost->GetParent()->GetName(), "Puzzle");
    Step(1);
    Step(41);
    EXPECT_FALSE(ghost->IsVisible());
    EXPECT_FALSE(ghost->IsFlying());
    EXPECT_EQ(ghost->GetParent()->GetName(), "Puzzle");
    EXPECT_EQ(m_board->GetGhostPoolSize(), 5u);
}

TEST_F(MatchManyGhostTest, ASavedBoardRebuildsItsPoolFromTheGhostsUnderGarbage)
{
    LoadGhostBoard("AAB|BCB");
    AimAtTarget(Obj(0, 0), "g.png");
    Obj(0, 0)->DestroyNow();
    Step(42);
    ASSERT_EQ(m_board->GetGhostPoolSize(), 6u);
    SaveAndReload();
    ASSERT_FALSE(HasFatalFailure());
    const auto board = Find<CMatchManyMinigame>("Puzzle.Lock");
    ASSERT_NE(board, nullptr);
    EXPECT_EQ(board->GetGhostPoolSize(), 6u);
    ASSERT_NE(Obj(1, 0), nullptr);
    AimAtTarget(Obj(1, 0), "g.png");
    Obj(1, 0)->DestroyNow();
    EXPECT_EQ(board->GetGhostPoolSize(), 5u);
}
} // namespace MatchManyTests

namespace MatchManyTests
{
// A power-up bar "Power" at (600, 100) under the board, charged by A
// (template 201), its "OnFull scenario" set and "OnPowerUpFull" noting "full";
// a generator "Gen" that needs 100 objects.
class MatchManyPowerTest : public MatchManyTest
{
protected:
    void LoadPower(const std::string& picture, const std::string& activation, const std::string& extra = "")
    {
        LoadBoard(picture, 1, 1, false,
                  PuzzleObject("Power", "CMMPowerExplosion", 460,
                               {{"Transformation.Position", "600:100"},
                                {"Width", "100"},
                                {"Height", "30"},
                                {"Activation object count", activation},
                                {"Object template", MinigameGuid(201)},
                                {"OnFull scenario", MinigameGuid(462)},
                                {"Explosion type", "1"},
                                {"Explosion size", "1"}},
                               NoteEvent("OnPowerUpFull", 463, "full")) +
                      PuzzleObject("Full", "CScenario", 462) +
                      PuzzleObject("Gen", "CMMHOItemGenerator", 465, {{"Number to generate", "100"}}) + extra);
        m_power = Find<CMMPowerExplosion>("Puzzle.Lock.Power");
        ASSERT_NE(m_power, nullptr);
    }
    // The notes written while the object goes.
    std::vector<std::string> DestroyNotes(int column, int row)
    {
        const LogCapture log;
        const std::shared_ptr<CMMObject> object = Obj(column, row);
        if (object)
            object->DestroyNow();
        std::vector<std::string> notes;
        for (const std::string& line : log.Lines())
            if (const size_t at = line.find("note: "); at != std::string::npos)
                notes.push_back(line.substr(at + 6));
        return notes;
    }
    void PickUp()
    {
        SGrabGestureEventInfo info;
        info.position = m_power->GetGlobalPosition();
        m_power->GrabStart(&info);
    }
    // A bar of one A, filled, picked up and carried to (300, 320).
    void LoadFullAndCarry()
    {
        LoadPower("AB|BA", "1");
        Step(1); // the first update hooks the bar to the project's dialogs
        DestroyNotes(0, 0);
        ASSERT_TRUE(m_power->IsFull());
        PickUp();
        SGrabGestureEventInfo move;
        move.position = vec2(300.0f, 320.0f);
        m_power->GrabUpdate(&move);
        ASSERT_TRUE(m_power->IsHeld());
        ASSERT_EQ(m_power->GetGlobalPosition(), vec2(300.0f, 320.0f));
    }
    // True when the release was taken (the grab was not kept).
    bool ReleaseAt(const vec2& point)
    {
        SGrabGestureEventInfo info;
        info.position = point;
        m_power->GrabEnd(&info);
        return !info.keepGrabbed;
    }
    std::shared_ptr<CMMPowerExplosion> m_power;
};

TEST_F(MatchManyPowerTest, ObjectsOfItsTemplateFillTheBarAndTheFullOneFiresOnce)
{
    LoadPower("AAAAB|BCCCC", "3");
    const std::shared_ptr<CMMHOItemGenerator> generator = m_board->GetHoItemGenerator();
    ASSERT_NE(generator, nullptr);
    struct Case
    {
        int column, row;
        int count;
        float fill;
        std::vector<std::string> notes;
    };
    const Case cases[] = {
        {0, 0, 1, 0.0f, {}},       {4, 0, 1, 1.0f, {}}, // a B feeds the generator instead
        {1, 0, 2, 1.0f, {}},       {2, 0, 3, 1.0f, {"full"}},
        {3, 0, 3, 1.0f, {}}, // a fourth keeps the count and fires nothing
    };
    for (const Case& c : cases)
    {
        EXPECT_EQ(DestroyNotes(c.column, c.row), c.notes) << c.column << "," << c.row;
        EXPECT_EQ(m_power->GetCount(), c.count) << c.column << "," << c.row;
        EXPECT_FLOAT_EQ(m_power->GetValue(), float(c.count) / 3.0f) << c.column << "," << c.row;
        EXPECT_FLOAT_EQ(generator->GetFill(), c.fill) << c.column << "," << c.row;
    }
    m_board->FinishGame();
    EXPECT_EQ(m_power->GetCount(), 0) << "the cleared board empties the bar";
    EXPECT_EQ(m_power->GetValue(), 0.0f);
}

// Without "OnFull scenario" the bar fills silently; "Progress scenario" is
// set from the count at every destroyed object, one of another template too.
TEST_F(MatchManyPowerTest, WithoutTheFullScenarioTheBarFillsSilentlyAndTheProgressFollowsEveryObject)
{
    const std::string progress =
        PuzzleObject("Dial", "CWidget", 190) +
        PuzzleObject("Progress", "CScenario", 186, {},
                     PuzzleObject("Turn", "CTrack", 187,
                                  {{"Object", MinigameGuid(190)}, {"Property", "Transformation.Position"}},
                                  PuzzleObject("From", "CKeyVec2", 188, {{"Time Offset", "0"}, {"Position", "0:0"}}) +
                                      PuzzleObject("To", "CKeyVec2", 189, {{"Time Offset", "4"}, {"Position", "8:0"}})));
    LoadPower("AAB|BCC", "2", progress);
    ASSERT_TRUE(m_power->FindProperty("OnFull scenario", "")->SetFromString(""));
    ASSERT_TRUE(m_power->FindProperty("Progress scenario", "")->SetFromString(MinigameGuid(186)));
    const auto dial = Find<CScenario>("Puzzle.Lock.Progress");
    ASSERT_NE(dial, nullptr);
    ASSERT_FLOAT_EQ(dial->CalculateDuration(), 4.0f); // kept as its length, as a play would
    const struct
    {
        int column, row;
        int count;
        float time;
    } cases[] = {{0, 0, 1, 2.0f}, {2, 0, 1, 2.0f}, {1, 0, 2, 4.0f}};
    for (const auto& c : cases)
    {
        dial->SetTime(0.5f); // set again from the count, changed or not
        EXPECT_TRUE(DestroyNotes(c.column, c.row).empty()) << c.column << "," << c.row;
        EXPECT_EQ(m_power->GetCount(), c.count) << c.column << "," << c.row;
        EXPECT_FLOAT_EQ(dial->GetTime(), c.time) << c.column << "," << c.row;
    }
    EXPECT_TRUE(m_power->IsFull()) << "full, and nothing fired";
}

TEST_F(MatchManyPowerTest, AnActivationCountBelowOneIsTakenAsOneAtLoadAndAtEdit)
{
    for (const char* count : {"0", "-4"})
    {
        LoadPower("AB|BA", count);
        EXPECT_EQ(m_power->GetActivationCount(), 1) << count;
        ASSERT_TRUE(m_power->FindProperty("Activation object count", "")->SetFromString(count));
        EXPECT_EQ(m_power->GetActivationCount(), 1) << "edited to " << count;
        EXPECT_EQ(DestroyNotes(0, 0), std::vector<std::string>{"full"}) << count;
        EXPECT_FLOAT_EQ(m_power->GetValue(), 1.0f) << count;
    }
}

TEST_F(MatchManyPowerTest, AReleaseOverABoardWithoutObjectsIsRefusedAndTheBarStaysHeld)
{
    LoadPower("A", "1");
    const vec2 at = Obj(0, 0)->GetGlobalPosition();
    DestroyNotes(0, 0);
    ASSERT_EQ(Obj(0, 0), nullptr);
    ASSERT_TRUE(m_power->IsFull());
    PickUp();
    EXPECT_FALSE(ReleaseAt(at)) << "nothing to blast";
    EXPECT_TRUE(m_power->IsHeld());
    EXPECT_EQ(m_power->GetCount(), 1);
    EXPECT_FALSE(m_power->IsExplosionPending());
}

TEST_F(MatchManyPowerTest, ADialogAPausedFrameOrAPausedBoardSendsTheHeldBarHomeWithItsCharge)
{
    struct Case
    {
        const char* what;
        std::function<void()> act;
    };
    const Case cases[] = {
        {"dialog", [this] { m_project->FireTrigger("OnOpenDialog"); }},
        {"paused frame", [this] { m_power->Update(0.0f); }},
        {"board paused", [this] {
             m_board->SetPaused(true);
             Step(1);
         }},
    };
    for (const Case& c : cases)
    {
        ASSERT_NO_FATAL_FAILURE(LoadFullAndCarry()) << c.what;
        c.act();
        EXPECT_FALSE(m_power->IsHeld()) << c.what;
        EXPECT_EQ(m_power->GetGlobalPosition(), vec2(600.0f, 100.0f)) << c.what;
        EXPECT_EQ(m_power->GetCount(), 1) << c.what;
    }
}

TEST_F(MatchManyPowerTest, ABarSavedWhileCarriedComesBackFullAtHome)
{
    ASSERT_NO_FATAL_FAILURE(LoadFullAndCarry());
    SaveAndReload();
    const auto loaded = Find<CMMPowerExplosion>("Puzzle.Lock.Power");
    ASSERT_NE(loaded, nullptr);
    EXPECT_EQ(loaded->GetGlobalPosition(), vec2(600.0f, 100.0f));
    EXPECT_EQ(loaded->GetHomePosition(), vec2(600.0f, 100.0f));
    EXPECT_FALSE(loaded->IsHeld());
    EXPECT_EQ(loaded->GetCount(), 1);
    EXPECT_FLOAT_EQ(loaded->GetValue(), 1.0f);
}

// "Set powerup to mouse height" and "Set powerup to mouse X" line the object
// that "OnUse scenario" animates and every 2D key of it up with the board
// object nearest to the release: its y, its x, both or neither.
TEST_F(MatchManyPowerTest, TheUseScenarioIsLinedUpWithTheNearestObjectAsItsSwitchesSay)
{
    const std::string use =
        PuzzleObject("Mark", "CWidget", 183, {{"Transformation.Position", "10:20"}}) +
        PuzzleObject("Use", "CScenario", 180, {},
                     PuzzleObject("Move", "CTrack", 181,
                                  {{"Object", MinigameGuid(183)}, {"Property", "Transformation.Position"}},
                                  PuzzleObject("K0", "CKeyVec2", 184, {{"Time Offset", "0"}, {"Position", "5:6"}}) +
                                      PuzzleObject("K1", "CKeyVec2", 185, {{"Time Offset", "1"}, {"Position", "7:8"}})));
    struct Case
    {
        bool height, x;
    };
    for (const Case c : {Case{true, false}, Case{false, true}, Case{true, true}, Case{false, false}})
    {
        const std::string what = std::string(c.height ? "height" : "-") + (c.x ? " x" : " -");
        LoadPower("AAB|BCC|CBA", "1", use);
        ASSERT_TRUE(m_power->FindProperty("OnUse scenario", "")->SetFromString(MinigameGuid(180))) << what;
        ASSERT_TRUE(m_power->FindProperty("Set powerup to mouse height", "")->SetFromString(c.height ? "1" : "0"));
        ASSERT_TRUE(m_power->FindProperty("Set powerup to mouse X", "")->SetFromString(c.x ? "1" : "0"));
        DestroyNotes(0, 0);
        ASSERT_TRUE(m_power->IsFull()) << what;
        const std::shared_ptr<CMMObject> corner = Obj(2, 2);
        ASSERT_NE(corner, nullptr) << what;
        const vec2 target = corner->GetGlobalPosition();
        ASSERT_TRUE(target.x != 5.0f && target.x != 7.0f && target.y != 6.0f && target.y != 8.0f) << what;
        PickUp();
        ASSERT_TRUE(ReleaseAt(target + vec2(10.0f, 10.0f))) << what;
        const auto track = Find<CTrack>("Puzzle.Lock.Use.Move");
        ASSERT_NE(track, nullptr) << what;
        vec2 first;
        vec2 second;
        ASSERT_TRUE(track->GetKeyValue(0, first) && track->GetKeyValue(1, second)) << what;
        EXPECT_EQ(first, vec2(c.x ? target.x : 5.0f, c.height ? target.y : 6.0f)) << what;
        EXPECT_EQ(second, vec2(c.x ? target.x : 7.0f, c.height ? target.y : 8.0f)) << what;
        const auto mark = Find<CHierarchyObject2D>("Puzzle.Lock.Mark");
        ASSERT_NE(mark, nullptr) << what;
        if (c.height)
        {
            EXPECT_EQ(mark->GetGlobalPosition().y, target.y) << what;
        }
        if (c.x)
        {
            EXPECT_EQ(mark->GetGlobalPosition().x, target.x) << what;
        }
    }
}

TEST_F(MatchManyPowerTest, ADelayedBlastComesInTheFirstUpdatePastTheDelay)
{
    LoadPower("AAB|BCC|CBA", "1");
    ASSERT_TRUE(m_power->FindProperty("Delay to explosion", "")->SetFromString("0.5"));
    DestroyNotes(0, 0);
    ASSERT_TRUE(m_power->IsFull());
    const std::shared_ptr<CMMObject> corner = Obj(2, 2);
    const std::shared_ptr<CMMObject> row = Obj(0, 2);
    const std::shared_ptr<CMMObject> aside = Obj(1, 1);
    PickUp();
    ASSERT_TRUE(ReleaseAt(corner->GetGlobalPosition() + vec2(10.0f, 10.0f)));
    EXPECT_FALSE(m_power->IsHeld());
    EXPECT_EQ(m_power->GetCount(), 0);
    EXPECT_EQ(m_power->GetValue(), 0.0f);
    int updates = 0;
    while (corner->GetState() == CMMObject::kIdle && updates < 100)
    {
        EXPECT_EQ(row->GetState(), CMMObject::kIdle) << "update " << updates;
        Step(1);
        ++updates;
    }
    EXPECT_EQ(updates, 33) << "32 frames of 1/64 s make 0.5 s, not more";
    EXPECT_NE(row->GetState(), CMMObject::kIdle) << "the row goes with it";
    EXPECT_EQ(aside->GetState(), CMMObject::kIdle);
}
} // namespace MatchManyTests

namespace MatchManyTests
{
TEST_F(MatchManyTest, TheTileInGroupConditionCountsOnlyGemsOfTheTilesGroup)
{
    struct Case
    {
        const char* picture; // four columns, two rows: tile (c, r) has GUID 1000 + 4r + c
        int column, row;
        bool holds;
    };
    for (const Case& c : {Case{"AAAB|BCBC", 1, 0, true},  // three A around the tile
                          Case{"AAOB|BCBC", 0, 0, false}, // two A and an obstacle
                          Case{"AAOB|BCBC", 2, 0, false}, // an obstacle on the tile
                          Case{"ABCB|AACB", 0, 1, true},  // a column and a row: an L of three
                          Case{"A.AB|BCBC", 1, 0, false}}) // an empty tile
    {
        LoadBoard(c.picture, 1, 1, false,
                  PuzzleObject("Cond", "CMMIsTileInGroupCondition", 430,
                               {{"Target tile", MinigameGuid(1000 + 4 * c.row + c.column)}}));
        ASSERT_FALSE(HasFatalFailure());
        const auto condition = Find<CMMIsTileInGroupCondition>("Puzzle.Lock.Cond");
        ASSERT_NE(condition, nullptr);
        EXPECT_EQ(condition->Evaluate(), c.holds) << c.picture << " at " << c.column << "," << c.row;
        condition->SetReversed(true);
        EXPECT_EQ(condition->Evaluate(), !c.holds) << c.picture << " reversed";
    }
}

// Without a tile the condition answers a plain no: reversed, it holds. So
// it does when "Target tile" names no object or an object that is no tile.
TEST_F(MatchManyTest, TheTileInGroupConditionWithoutATileDoesNotHoldButItsReverseDoes)
{
    for (const std::string& target : {std::string(), MinigameGuid(999), MinigameGuid(430)})
    {
        LoadBoard("AAAB|BCBC", 1, 1, false,
                  PuzzleObject("Cond", "CMMIsTileInGroupCondition", 430, {{"Target tile", target}}));
        const auto condition = Find<CMMIsTileInGroupCondition>("Puzzle.Lock.Cond");
        ASSERT_NE(condition, nullptr);
        EXPECT_FALSE(condition->Evaluate()) << target;
        condition->SetReversed(true);
        EXPECT_TRUE(condition->Evaluate()) << target;
    }
}
} // namespace MatchManyTests

namespace MatchManyTests
{
int CountTransforming(const std::vector<std::shared_ptr<CMMObject>>& objects)
{
    return int(std::count_if(objects.begin(), objects.end(), [](const std::shared_ptr<CMMObject>& object)
                             { return object && object->GetState() == CMMObject::kTransforming; }));
}

// A hidden-object run "Run" under the board, its "HO Scene Root" the object
// of the given GUID; the stand-in hands it out as the current run.
std::string RunObject(int root)
{
    return PuzzleObject("Run", "CHOInstance", 460, {{"HO Scene Root", MinigameGuid(root)}});
}

class MatchManyShuffleTest : public MatchManyTest
{
protected:
    void LoadWithButton(const std::string& extra = "")
    {
        LoadBoard("AABB|CCAB", 1, 1, false,
                  PuzzleObject("Shuffle", "CMMShuffleButton", 440, {{"Visible", "0"}}) + extra);
        m_button = Find<CMMShuffleButton>("Puzzle.Lock.Shuffle");
        ASSERT_NE(m_button, nullptr);
        m_run = Find<CHOInstance>("Puzzle.Lock.Run");
        m_ho->run = m_run;
    }
    std::vector<std::shared_ptr<CMMObject>> Objects() const
    {
        std::vector<std::shared_ptr<CMMObject>> out;
        for (int row = 0; row < 2; ++row)
            for (int column = 0; column < 4; ++column)
                out.push_back(Obj(column, row));
        return out;
    }
    std::shared_ptr<CMMShuffleButton> m_button;
    std::shared_ptr<CHOInstance> m_run;
};

TEST_F(MatchManyShuffleTest, ALeftClickOrATouchTransformsAThirdOfTheGems)
{
    struct Case
    {
        int kind;
        int transforming;
    };
    for (const Case& c : {Case{0, 2}, Case{3, 2}, Case{1, 0}})
    {
        LoadWithButton();
        ASSERT_FALSE(HasFatalFailure());
        m_button->Click(c.kind, vec2(5.0f, 5.0f));
        EXPECT_EQ(CountTransforming(Objects()), c.transforming) << "button " << c.kind;
    }
}

TEST_F(MatchManyShuffleTest, WithTwoBoardsInTheSceneAClickDoesNothing)
{
    LoadWithButton(PuzzleObject("Other", "CMatchManyMinigame", 441));
    EXPECT_EQ(m_button->FindBoard(), nullptr);
    m_button->Click(0, vec2(5.0f, 5.0f));
    EXPECT_EQ(CountTransforming(Objects()), 0);
}

TEST_F(MatchManyShuffleTest, ItShowsExactlyWhileTheRunsMinigameIsNotBusyInAHiddenObjectScene)
{
    LoadWithButton(RunObject(70));
    ASSERT_NE(m_run, nullptr);
    m_button->EnterLocation();
    ASSERT_TRUE(m_button->IsShuffleEnabled());
    Step(1);
    EXPECT_TRUE(m_button->IsVisible()) << "the board plays";
    m_board->SetPaused(true);
    Step(1);
    EXPECT_FALSE(m_button->IsVisible()) << "a paused board is busy";
    m_board->SetPaused(false);
    Step(1);
    EXPECT_TRUE(m_button->IsVisible());
    m_button->LeaveLocation();
    EXPECT_FALSE(m_button->IsVisible());
    Step(1);
    EXPECT_FALSE(m_button->IsVisible()) << "left: it no longer follows the board";

    // Without a hidden-object scene it never shows.
    SetHiddenObjectService(nullptr);
    m_button->EnterLocation();
    EXPECT_FALSE(m_button->IsShuffleEnabled());
    Step(1);
    EXPECT_FALSE(m_button->IsVisible());
}

// The button follows the run's minigame, not a board it finds in its scene:
// a run hosting a second board that waits paused keeps it hidden while the
// scene's own board plays; without a run or without a hosted minigame its
// visibility stays as it is.
TEST_F(MatchManyShuffleTest, ItReadsBusyFromTheRunsMinigameAndStaysAsItIsWithoutOne)
{
    struct Case
    {
        const char* what;
        std::string extra;
        bool visibleBefore;
        bool visible;
    };
    const std::string other = PuzzleObject("Other", "CMatchManyMinigame", 441);
    for (const Case& c : {Case{"the run hosts the waiting board", RunObject(441) + other, true, false},
                          Case{"no run, shown", "", true, true},
                          Case{"no run, hidden", "", false, false},
                          Case{"a run without minigame, shown", RunObject(300), true, true}})
    {
        LoadWithButton(c.extra);
        ASSERT_FALSE(HasFatalFailure());
        m_button->SetVisible(c.visibleBefore);
        m_button->EnterLocation();
        ASSERT_TRUE(m_button->IsShuffleEnabled()) << c.what;
        Step(1);
        EXPECT_EQ(m_button->IsVisible(), c.visible) << c.what;
    }
    // The waiting board resumes: the button shows.
    LoadWithButton(RunObject(441) + other);
    m_button->EnterLocation();
    Step(1);
    ASSERT_FALSE(m_button->IsVisible());
    const auto waiting = Find<CMatchManyMinigame>("Puzzle.Lock.Other");
    ASSERT_NE(waiting, nullptr);
    waiting->SetPaused(false);
    Step(1);
    EXPECT_TRUE(m_button->IsVisible());
}
} // namespace MatchManyTests

namespace MatchManyTests
{
// A hidden-object puzzle that starts.
class CLaunchedPuzzle : public CHoMinigameBase
{
    TARVO_DECLARE_CLASS(CLaunchedPuzzle, CHoMinigameBase)

public:
    bool DoStartMinigame() override { return true; }
};

TARVO_IMPLEMENT_CLASS(CLaunchedPuzzle, 0)

bool CLaunchedPuzzle::RegisterFields(const std::shared_ptr<CClassTypeInfo>& /*type*/)
{
    return true;
}

class MatchManyLaunchTest : public MatchManyTest
{
protected:
    void SetUp() override
    {
        MatchManyTest::SetUp();
        static const bool registered = []
        {
            CLaunchedPuzzle::GetStaticTypeInfo();
            return CRTTISystem::Get()._RegisterStaticTypes();
        }();
        ASSERT_TRUE(registered);
    }
    // The button beside the board, and a run made of extra.
    void LoadWithLaunch(const std::string& extra)
    {
        LoadBoard("AABB|CCAB", 1, 1, false,
                  PuzzleObject("Launch", "CMMLaunchButton", 450, {{"Visible", "0"}},
                               NoteEvent("OnMinigameActivated", 451, "activated") +
                                   NoteEvent("OnMinigameDeactivated", 453, "deactivated")) +
                      extra);
        m_button = Find<CMMLaunchButton>("Puzzle.Lock.Launch");
        ASSERT_NE(m_button, nullptr);
        m_run = Find<CHOInstance>("Puzzle.Lock.Run");
        m_ho->run = m_run;
    }
    // A run whose scene root holds no minigame, linked to a puzzle on a
    // hidden background.
    void LoadWithLinkedPuzzle()
    {
        LoadWithLaunch(RunObject(300) +
                       PuzzleObject("Panel", "CHoMinigameBackground", 471, {},
                                    PuzzleObject("Puzzle", "CLaunchedPuzzle", 470, {{"Background Object", MinigameGuid(471)}})));
        m_puzzle = Find<CLaunchedPuzzle>("Puzzle.Lock.Panel.Puzzle");
        const auto panel = Find<CHoMinigameBackground>("Puzzle.Lock.Panel");
        ASSERT_NE(m_puzzle, nullptr);
        ASSERT_NE(panel, nullptr);
        ASSERT_TRUE(panel->AttachMinigame(m_puzzle));
        ASSERT_NE(m_run, nullptr);
        // "Ho Minigame" is the run's own record (content does not set it).
        const std::shared_ptr<IProperty> linked = m_run->FindProperty("Ho Minigame", "");
        ASSERT_NE(linked, nullptr);
        ASSERT_TRUE(linked->SetValue(m_puzzle->GetGUID()));
        ASSERT_EQ(m_run->GetLinkedMinigame(), m_puzzle);
    }
    // The notes the click wrote.
    std::vector<std::string> ClickNotes(int kind)
    {
        const LogCapture log;
        m_button->Click(kind, vec2(5.0f, 5.0f));
        std::vector<std::string> notes;
        for (const std::string& line : log.Lines())
            if (const size_t at = line.find("note: "); at != std::string::npos)
                notes.push_back(line.substr(at + 6));
        return notes;
    }
    bool ShownAfterAFrame()
    {
        Step(1);
        return m_button->IsVisible();
    }
    std::shared_ptr<CMMLaunchButton> m_button;
    std::shared_ptr<CHOInstance> m_run;
    std::shared_ptr<CLaunchedPuzzle> m_puzzle;
};

using Notes = std::vector<std::string>;

TEST_F(MatchManyLaunchTest, ALeftClickPausesTheRunsBoardAndTheNextResumesIt)
{
    LoadWithLaunch(RunObject(70));
    ASSERT_NE(m_run, nullptr);
    ASSERT_FALSE(m_board->IsBoardPaused());
    EXPECT_TRUE(m_run->IsMinigameActive());
    EXPECT_EQ(ClickNotes(0), Notes{"deactivated"});
    EXPECT_TRUE(m_board->IsBoardPaused());
    EXPECT_FALSE(m_run->IsMinigameActive());
    EXPECT_EQ(ClickNotes(0), Notes{"activated"});
    EXPECT_FALSE(m_board->IsBoardPaused());
    for (int kind : {1, 3})
    {
        EXPECT_TRUE(ClickNotes(kind).empty()) << "button " << kind;
        EXPECT_FALSE(m_board->IsBoardPaused()) << "button " << kind;
    }
    // Without a current run (no active inventory) a click does nothing.
    m_ho->run.reset();
    EXPECT_TRUE(ClickNotes(0).empty());
    EXPECT_FALSE(m_board->IsBoardPaused());
    SetHiddenObjectService(nullptr);
    EXPECT_TRUE(ClickNotes(0).empty());
    EXPECT_FALSE(m_board->IsBoardPaused());
}

// The run's minigame need not be the button's board nor run yet: the first
// click launches and resumes it.
TEST_F(MatchManyLaunchTest, TheFirstClickLaunchesAHostedMinigameThatDoesNotRunYet)
{
    LoadWithLaunch(RunObject(441) + PuzzleObject("Other", "CMatchManyMinigame", 441));
    const auto other = Find<CMatchManyMinigame>("Puzzle.Lock.Other");
    ASSERT_NE(other, nullptr);
    ASSERT_FALSE(other->IsMinigameActive());
    EXPECT_TRUE(ShownAfterAFrame()) << "the run has a minigame to offer";
    EXPECT_EQ(ClickNotes(0), Notes{"activated"});
    EXPECT_TRUE(other->IsMinigameActive());
    EXPECT_FALSE(other->IsBoardPaused());
    EXPECT_FALSE(m_board->IsBoardPaused()) << "the scene's own board is not the run's";
    EXPECT_EQ(ClickNotes(0), Notes{"deactivated"});
    EXPECT_TRUE(other->IsBoardPaused());
    EXPECT_FALSE(m_board->IsBoardPaused());
}

TEST_F(MatchManyLaunchTest, ItShowsOnlyWhileTheRunHasAMinigame)
{
    struct Case
    {
        const char* what;
        std::string run;
        bool shown;
        Notes click;
    };
    for (const Case& c : {Case{"the run hosts the board", RunObject(70), true, {"deactivated"}},
                          Case{"the run has no minigame", RunObject(300), false, {}},
                          Case{"no current run", "", false, {}}})
    {
        LoadWithLaunch(c.run);
        ASSERT_FALSE(HasFatalFailure());
        m_button->SetVisible(!c.shown);
        EXPECT_EQ(ShownAfterAFrame(), c.shown) << c.what;
        EXPECT_EQ(ClickNotes(0), c.click) << c.what;
        EXPECT_EQ(m_board->IsBoardPaused(), !c.click.empty()) << c.what;
    }
    LoadWithLaunch(RunObject(70));
    m_button->SetVisible(true);
    SetHiddenObjectService(nullptr);
    EXPECT_FALSE(ShownAfterAFrame()) << "no hidden-object inventory";
}

// A linked hidden-object minigame goes first: not started, a click starts
// it; shown, pauses it (its background hides); started and hidden, resumes
// it rather than starting anew. The button stays while it can be resumed.
TEST_F(MatchManyLaunchTest, ALinkedPuzzleIsStartedPausedAndResumedInTurn)
{
    LoadWithLinkedPuzzle();
    ASSERT_FALSE(HasFatalFailure());
    EXPECT_FALSE(ShownAfterAFrame()) << "neither started nor shown";
    struct Turn
    {
        const char* note;
        bool active;
        bool paused;
        bool shown;
    };
    for (const Turn& step : {Turn{"activated", true, false, true}, Turn{"deactivated", true, true, false},
                             Turn{"activated", true, false, true}, Turn{"deactivated", true, true, false}})
    {
        EXPECT_EQ(ClickNotes(0), Notes{step.note});
        EXPECT_EQ(m_puzzle->IsMinigameActive(), step.active) << step.note;
        EXPECT_EQ(m_puzzle->IsMinigamePaused(), step.paused) << step.note;
        EXPECT_EQ(m_puzzle->IsMinigameShown(), step.shown) << step.note;
        EXPECT_TRUE(ShownAfterAFrame()) << step.note;
    }
    EXPECT_FALSE(m_board->IsBoardPaused()) << "the scene's board is left alone";
    EXPECT_TRUE(ClickNotes(3).empty()) << "a touch does nothing";
    EXPECT_TRUE(m_puzzle->IsMinigamePaused());
}
} // namespace MatchManyTests

namespace MatchManyTests
{
// An empty tile under a tile without an object takes a gem from a diagonal,
// but not when the tile beside it below that diagonal is empty too: that
// one is in line for it.
TEST_F(MatchManyTest, AnEmptyTileTakesTheDiagonalGemOnlyWhenTheTileBesideItIsFull)
{
    struct SDiagonalCase
    {
        const char* what;
        const char* picture;
        std::vector<int> emptied; // columns of row 1 emptied
        int sourceColumn;         // the row-0 gem that moves
        int takerColumn;          // the row-1 tile it ends on
    };
    for (const SDiagonalCase& row : {
             SDiagonalCase{"from above-left", "A.|AA", {1}, 0, 1},
             SDiagonalCase{"from above-right", ".A|AA", {0}, 1, 0},
             SDiagonalCase{"above-right left to the tile beneath it", ".A|AA", {0, 1}, 1, 1},
         })
    {
        LoadBoard(row.picture);
        ASSERT_FALSE(HasFatalFailure());
        const std::shared_ptr<CMMObject> moving = Obj(row.sourceColumn, 0);
        ASSERT_NE(moving, nullptr) << row.what;
        for (int column : row.emptied)
            Obj(column, 1)->DestroyNow();
        Step(64);
        EXPECT_EQ(Obj(row.takerColumn, 1), moving) << row.what;
        EXPECT_EQ(Obj(row.sourceColumn, 0), nullptr) << row.what;
        for (int column : row.emptied)
        {
            if (column != row.takerColumn)
            {
                EXPECT_EQ(Obj(column, 1), nullptr) << row.what;
            }
        }
    }
}

// Three generation points holding pick items at the start. A new pick item
// goes to a free point other than the tiles of the last created and the last
// collected pick item; without one, to the last created one's tile; then to
// the last collected one's.
TEST_F(MatchManyTest, ANewPickItemTakesTheLastCreatedOrCollectedTileOnlyWhenNoOtherIsFree)
{
    LoadBoard("HHH|AAA");
    ASSERT_FALSE(HasFatalFailure());
    const auto holdsPickItem = [this](int column)
    {
        const std::shared_ptr<CMMObject> object = Obj(column, 0);
        return object && object->GetClassName() == "CMMHOPickItem";
    };
    for (int column = 0; column < 3; ++column)
        ASSERT_TRUE(holdsPickItem(column)) << column;

    Tile(2, 0)->ClearTile();
    m_board->SetLastPickedHoTile(Tile(2, 0));
    m_board->SpawnHoPickItem();
    EXPECT_TRUE(holdsPickItem(2)) << "the only free point is the last collected one";

    Tile(2, 0)->ClearTile(); // now the last created one
    Tile(1, 0)->ClearTile();
    m_board->SetLastPickedHoTile(Tile(1, 0));
    m_board->SpawnHoPickItem();
    EXPECT_TRUE(holdsPickItem(2)) << "the last created one before the last collected one";
    EXPECT_EQ(Obj(1, 0), nullptr);

    Tile(0, 0)->ClearTile();
    m_board->SpawnHoPickItem();
    EXPECT_TRUE(holdsPickItem(0)) << "any other free point first";
    EXPECT_EQ(Obj(1, 0), nullptr);
}
} // namespace MatchManyTests

namespace MatchManyTests
{
// A destroy request is taken while the object rests, dies or falls, and
// refused while it waits, detaches or turns: a waiting object keeps its delay.
TEST_F(MatchManyTest, ADestroyRequestIsTakenOnlyWhileTheObjectRestsDiesOrFalls)
{
    const struct
    {
        int state;
        bool taken;
    } rows[] = {
        {CMMObject::kIdle, true},  {CMMObject::kDestroyPending, false}, {CMMObject::kDetaching, false},
        {CMMObject::kDying, true}, {CMMObject::kFalling, true},         {CMMObject::kTransforming, false},
    };
    for (const auto& row : rows)
    {
        SCOPED_TRACE(row.state);
        LoadBoard("ABC");
        ASSERT_FALSE(HasFatalFailure());
        const std::shared_ptr<CMMObject> gem = Obj(0, 0);
        if (row.state == CMMObject::kDestroyPending)
            gem->Destroy(0.5f);
        else
            gem->SetState(row.state);
        gem->Destroy(2.0f);
        EXPECT_EQ(gem->GetState(), row.taken ? int(CMMObject::kDestroyPending) : row.state);
        EXPECT_EQ(gem->GetDestroyDelay(), row.taken ? 2.0f : row.state == CMMObject::kDestroyPending ? 0.5f : 0.0f);
        EXPECT_EQ(gem->GetNoInput(), row.taken || row.state == CMMObject::kDestroyPending);
    }
}

// A template takes the request, and nothing follows: it stays where it is.
TEST_F(MatchManyTest, ATemplateTakesADestroyRequestAndNothingFollows)
{
    LoadBoard("ABC");
    ASSERT_FALSE(HasFatalFailure());
    const auto prototype = Find<CMMObject>("Puzzle.Lock.Templates.A");
    ASSERT_NE(prototype, nullptr);
    prototype->Destroy(0.0f);
    Step(120);
    EXPECT_EQ(prototype->GetState(), CMMObject::kDestroyPending);
    EXPECT_EQ(Find<CMMObject>("Puzzle.Lock.Templates.A"), prototype);
}

// A falling object fast-forwarded lands at once; one that rests keeps its place.
TEST_F(MatchManyTest, AFallingObjectFastForwardedRestsAtItsTilesMiddle)
{
    LoadBoard("ABC");
    ASSERT_FALSE(HasFatalFailure());
    const std::shared_ptr<CMMObject> gem = Obj(1, 0);
    gem->SetPosition(vec2(-20.0f, -30.0f));
    gem->SetState(CMMObject::kFalling);
    gem->FastForward();
    EXPECT_EQ(gem->GetState(), CMMObject::kIdle);
    EXPECT_EQ(gem->GetPosition(), vec2(0.0f, 0.0f));
    const std::shared_ptr<CMMObject> resting = Obj(2, 0);
    resting->SetPosition(vec2(5.0f, 5.0f));
    resting->FastForward();
    EXPECT_EQ(resting->GetPosition(), vec2(5.0f, 5.0f));
}

// Stages count up to the first empty one. Along a chain of templates the
// count is the object's own, but the names come from its template.
TEST_F(MatchManyTest, StageCountsStopAtTheFirstGapAndAChainNamesFromItsTemplate)
{
    LoadBoard(
        "ABC", 1, 1, false,
        PuzzleObject("Gap", "CMMObstacle", 450, {{"Texture stage 0", "g0.png"}, {"Texture stage 2", "g2.png"}}) +
            PuzzleObject("Root", "CMMObstacle", 451,
                         {{"Texture stage 0", "r0.png"},
                          {"Texture stage 1", "r1.png"},
                          {"Texture stage 2", "r2.png"},
                          {"Texture stage 3", "r3.png"}}) +
            PuzzleObject("Middle", "CMMObstacle", 452, {{"Texture stage 0", "m0.png"}, {"Texture stage 1", "m1.png"}}) +
            PuzzleObject(
                "Leaf", "CMMObstacle", 453,
                {{"Texture stage 0", "l0.png"}, {"Texture stage 1", "l1.png"}, {"Texture stage 2", "l2.png"}}));
    ASSERT_FALSE(HasFatalFailure());
    const auto gap = Find<CMMObject>("Puzzle.Lock.Gap");
    const auto root = Find<CMMObject>("Puzzle.Lock.Root");
    const auto middle = Find<CMMObject>("Puzzle.Lock.Middle");
    const auto leaf = Find<CMMObject>("Puzzle.Lock.Leaf");
    ASSERT_TRUE(gap && root && middle && leaf);
    EXPECT_EQ(gap->GetTextureStageCount(), 1);
    EXPECT_EQ(gap->GetTextureStageName(2), "g2.png");
    EXPECT_EQ(gap->GetTextureStageName(7), "g0.png") << "any other index names the first";

    middle->SetTemplateObject(root);
    leaf->SetTemplateObject(middle);
    EXPECT_EQ(middle->GetTextureStageCount(), 4) << "its template is a template: the template counts";
    EXPECT_EQ(leaf->GetTextureStageCount(), 3) << "its template has a template: its own count";
    EXPECT_EQ(leaf->GetTextureStageName(1), "r1.png") << "names go along the chain";
    EXPECT_EQ(leaf->GetTemplateObject(), middle);
}

// An object restored from a save starts its idle scenario within a second,
// as one the board has just made does.
TEST_F(MatchManyTest, AnObjectRestoredFromASavePlaysItsIdleScenario)
{
    LoadBoard("ABC", 1, 1, false, PuzzleObject("Idle", "CScenario", 447, {{"Auto loop", "1"}}));
    ASSERT_FALSE(HasFatalFailure());
    ASSERT_TRUE(Obj(0, 0)->FindProperty("Idle scenario", "")->SetFromString(MinigameGuid(447)));
    m_board->SetPaused(true);
    SaveAndReload();
    m_board = Find<CMatchManyMinigame>("Puzzle.Lock");
    ASSERT_NE(m_board, nullptr);
    const auto idle = Find<CScenario>("Puzzle.Lock.Idle");
    ASSERT_NE(idle, nullptr);
    ASSERT_FALSE(idle->IsPlaying());
    m_board->SetPaused(false);
    Step(61);
    EXPECT_TRUE(idle->IsPlaying());
}
} // namespace MatchManyTests

namespace MatchManyTests
{
// A cross takes the whole row and the whole column of its item however
// large the board, not a plus of its size; each object waits 0.001 s per
// pixel from the item.
TEST_F(MatchManyTest, ACrossTakesTheWholeRowAndColumnWithARippleOfAMillisecondAPixel)
{
    LoadBoard("ABCAB|BCABC|CAXCA|ABCAB|BCABC", 1, 1);
    ASSERT_FALSE(HasFatalFailure());
    Obj(2, 2)->Destroy(0.0f);
    for (int row = 0; row < 5; ++row)
        for (int column = 0; column < 5; ++column)
        {
            if (column == 2 && row == 2)
                continue;
            const bool hit = column == 2 || row == 2;
            EXPECT_EQ(Obj(column, row)->GetState() == CMMObject::kDestroyPending, hit) << column << "," << row;
            if (hit)
            {
                const float cells = float(std::abs(column - 2) + std::abs(row - 2));
                EXPECT_NEAR(Obj(column, row)->GetDestroyDelay(), 0.001f * kSide * cells, 1e-5f) << column << "," << row;
            }
        }
}

// A blast at a point centres on the object of the nearest tile (the first in
// row order of equally near ones) and hits that object too, at once; a type
// outside the list hits the centre alone; a board without objects takes none.
TEST_F(MatchManyTest, ABlastAtAPointCentresOnTheNearestTilesObjectAndHitsIt)
{
    struct Case
    {
        int type, size;
        vec2 point;
        std::vector<std::pair<int, int>> hit;
    };
    // Tile (c, r) stands at global (100 + 50 c, 100 + 50 r).
    const Case cases[] = {
        {0, 0, vec2(125.0f, 100.0f), {{0, 0}}},                // between (0, 0) and (1, 0): the first
        {0, 0, vec2(126.0f, 100.0f), {{1, 0}}},                // nearer to (1, 0)
        {7, 3, vec2(200.0f, 160.0f), {{2, 1}}},                // an unknown type: the centre alone
        {3, 1, vec2(90.0f, 140.0f), {{0, 1}, {1, 1}, {2, 1}}}, // its row, the centre included
    };
    for (const Case& c : cases)
    {
        LoadBoard("ABC|BCA|CAB");
        ASSERT_FALSE(HasFatalFailure());
        m_board->ExplodeAt(c.type, c.point, c.size);
        for (int row = 0; row < 3; ++row)
            for (int column = 0; column < 3; ++column)
            {
                const bool expected = std::find(c.hit.begin(), c.hit.end(), std::make_pair(column, row)) != c.hit.end();
                EXPECT_EQ(Obj(column, row)->GetState() == CMMObject::kDestroyPending, expected)
                    << "type " << c.type << " cell " << column << "," << row;
            }
        const std::pair<int, int> centre = c.hit.front();
        EXPECT_EQ(Obj(centre.first, centre.second)->GetDestroyDelay(), 0.0f) << "type " << c.type;
    }
    LoadBoard("A");
    ASSERT_FALSE(HasFatalFailure());
    Obj(0, 0)->DestroyNow();
    ASSERT_EQ(Obj(0, 0), nullptr);
    m_board->ExplodeAt(1, vec2(100.0f, 100.0f), 1);
    EXPECT_EQ(Obj(0, 0), nullptr);
}

// Free generation points are those holding nothing or a pick item.
TEST_F(MatchManyTest, FreeGenerationPointsAreTheEmptyOnesAndThoseWithAPickItem)
{
    LoadBoard("HGGG|BCBC");
    ASSERT_FALSE(HasFatalFailure());
    EXPECT_EQ(m_board->CountFreeHoPoints(), 1);
    Tile(2, 0)->ClearTile();
    EXPECT_EQ(m_board->CountFreeHoPoints(), 2);
}

// "HOitem create scenario" first flies to the chosen point: its tracks'
// objects are moved there, and the pick item is made in the first update in
// which the scenario no longer plays; the object it replaces leaves the
// board as any other.
const std::string kCreateScenario =
    PuzzleObject("Herald", "CWidget", 250) +
    PuzzleObject("Announce", "CScenario", 251, {},
                 PuzzleObject("Move", "CTrack", 252,
                              {{"Object", MinigameGuid(250)}, {"Property", "Transformation.Visible"}},
                              PuzzleObject("On", "CKeyBool", 253, {{"Time Offset", "0"}, {"Value", "1"}}) +
                                  PuzzleObject("Off", "CKeyBool", 254, {{"Time Offset", "0.5"}, {"Value", "0"}})));

TEST_F(MatchManyTest, ANewPickItemWaitsForItsCreateScenarioOnTheChosenPoint)
{
    LoadBoard("BGB|CAC", 1, 1, false, kCreateScenario);
    ASSERT_FALSE(HasFatalFailure());
    ASSERT_TRUE(m_board->FindProperty("HOitem create scenario", "")->SetFromString(MinigameGuid(251)));
    const auto scenario = Find<CScenario>("Puzzle.Lock.Announce");
    ASSERT_NE(scenario, nullptr);
    const std::shared_ptr<CMMObject> replaced = Obj(1, 0);
    ASSERT_NE(replaced, nullptr);
    m_board->SpawnHoPickItem();
    EXPECT_TRUE(scenario->IsPlaying());
    const auto herald = Find<CHierarchyObject2D>("Puzzle.Lock.Herald");
    EXPECT_TRUE(herald->GetGlobalPosition().Equals(Tile(1, 0)->GetGlobalPosition(), 0.01f));
    EXPECT_EQ(Obj(1, 0), replaced) << "nothing is made while the scenario plays";
    int guard = 0;
    while (scenario->IsPlaying() && guard++ < 64 * 3)
        Step(1);
    ASSERT_FALSE(scenario->IsPlaying());
    Step(1);
    const std::shared_ptr<CMMObject> made = Obj(1, 0);
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(made->GetClassName(), "CMMHOPickItem");
    EXPECT_EQ(made->GetPosition().y, 0.0f) << "it sits on its tile at once";
}

// The win: with "Win scenario" and a won item the scenario plays over the
// cleared board and the run is ended as skipped in the first free update
// after it; a paused board waits.
const std::string kWinScenario =
    PuzzleObject("Banner", "CWidget", 260) +
    PuzzleObject("Cheer", "CScenario", 261, {},
                 PuzzleObject("Show", "CTrack", 262,
                              {{"Object", MinigameGuid(260)}, {"Property", "Transformation.Visible"}},
                              PuzzleObject("On", "CKeyBool", 263, {{"Time Offset", "0"}, {"Value", "1"}}) +
                                  PuzzleObject("Off", "CKeyBool", 264, {{"Time Offset", "0.5"}, {"Value", "0"}})));

TEST_F(MatchManyTest, AWinWithItsScenarioEndsTheRunOnceTheScenarioIsOverAndTheBoardFree)
{
    LoadBoard("AAX|BCB", 1, 1, false, kWinScenario);
    ASSERT_FALSE(HasFatalFailure());
    ASSERT_TRUE(m_board->FindProperty("Win scenario", "")->SetFromString(MinigameGuid(261)));
    ASSERT_TRUE(m_board->FindProperty("Destroy gems at end", "")->SetFromString("1"));
    const auto scenario = Find<CScenario>("Puzzle.Lock.Cheer");
    ASSERT_NE(scenario, nullptr);
    const auto item = std::dynamic_pointer_cast<CMMExplosiveItem>(Obj(2, 0));
    ASSERT_NE(item, nullptr);
    m_board->SetPickedHoItem(true);
    m_board->WinGame();
    EXPECT_TRUE(scenario->IsPlaying());
    EXPECT_TRUE(item->HasExploded()) << "the objects had their destroy requests before the clearing";
    EXPECT_FALSE(m_board->IsBoardRunning());
    for (int column = 0; column < 3; ++column)
        EXPECT_EQ(Obj(column, 0), nullptr) << column;
    EXPECT_TRUE(m_board->IsWinPending());
    EXPECT_FALSE(m_board->IsWinDone());
    EXPECT_FALSE(m_board->IsPausedOrWon());
    Step(4);
    EXPECT_EQ(m_ho->skips, 0) << "the scenario still plays";
    ASSERT_TRUE(m_board->FindProperty("is_paused", "")->SetFromString("1"));
    int guard = 0;
    while (scenario->IsPlaying() && guard++ < 64 * 3)
        Step(1);
    ASSERT_FALSE(scenario->IsPlaying());
    Step(2);
    EXPECT_EQ(m_ho->skips, 0) << "a paused board hands nothing over";
    EXPECT_TRUE(m_board->IsWinPending());
    ASSERT_TRUE(m_board->FindProperty("is_paused", "")->SetFromString("0"));
    Step(1);
    EXPECT_EQ(m_ho->skips, 1);
    EXPECT_TRUE(m_board->IsWinDone());
    EXPECT_FALSE(m_board->IsWinPending());
    Step(4);
    EXPECT_EQ(m_ho->skips, 1) << "handed over once";
}
} // namespace MatchManyTests

namespace MatchManyTests
{
// Without gem templates the transformation does nothing, the generator
// included; with fewer than three settled gems none turns but the generator
// is emptied; a falling gem is never chosen.
TEST_F(MatchManyTest, TheTransformationNeedsGemTemplatesAndTurnsOnlySettledGems)
{
    const std::string generator = PuzzleObject("Generator", "CMMHOItemGenerator", 230);
    LoadBoard("AB|CA", 1, 1, false, generator, "");
    ASSERT_FALSE(HasFatalFailure());
    ASSERT_EQ(m_board->GetGemTemplateCount(), 0u);
    auto bar = Find<CMMHOItemGenerator>("Puzzle.Lock.Generator");
    ASSERT_NE(bar, nullptr);
    bar->CountDestroyedObject(Obj(0, 0));
    m_board->PerformTransformation();
    EXPECT_TRUE(TransformingGems(2, 2).empty());
    EXPECT_EQ(bar->GetFill(), 1.0f) << "no templates: the generator keeps its fill";

    LoadBoard("AB|CA", 1, 1, false, generator);
    ASSERT_FALSE(HasFatalFailure());
    bar = Find<CMMHOItemGenerator>("Puzzle.Lock.Generator");
    ASSERT_NE(bar, nullptr);
    bar->CountDestroyedObject(Obj(0, 0));
    Obj(0, 0)->SetState(CMMObject::kFalling);
    Obj(1, 0)->SetState(CMMObject::kFalling);
    m_board->PerformTransformation();
    EXPECT_TRUE(TransformingGems(2, 2).empty()) << "two settled gems: none turns";
    EXPECT_EQ(bar->GetFill(), 0.0f);

    LoadBoard("AABB|CCAB");
    ASSERT_FALSE(HasFatalFailure());
    for (int column = 0; column < 4; ++column)
        Obj(column, 0)->SetState(CMMObject::kFalling);
    Obj(0, 1)->SetState(CMMObject::kFalling);
    m_board->PerformTransformation();
    const std::vector<std::shared_ptr<CMMGem>> turning = TransformingGems(4, 2);
    ASSERT_EQ(turning.size(), 1u) << "three settled gems: one turns";
    EXPECT_NE(turning.front(), Obj(0, 1));
}

// A top tile that is a drop target gets nothing without gem templates.
TEST_F(MatchManyTest, WithoutGemTemplatesAnEmptyDropTargetStaysEmpty)
{
    LoadBoard("AB|CA", 1, 1, true, "", "");
    ASSERT_FALSE(HasFatalFailure());
    Obj(0, 0)->DestroyNow();
    ASSERT_EQ(Obj(0, 0), nullptr);
    EXPECT_EQ(m_board->FillTile(Tile(0, 0)), nullptr);
    Step(8);
    EXPECT_EQ(Obj(0, 0), nullptr);
}

// Barricades around a pick item in the corner take the cells of its block
// inside the board; "Obstacles" holding no obstacle clears them and places
// nothing, so they refill.
TEST_F(MatchManyTest, BarricadesInACornerStayInsideTheBoardAndWithoutAnObstacleOnlyClear)
{
    const std::string walls = PuzzleObject("Walls", "CWidget", 220, {{"Visible", "0"}},
                                           PuzzleObject("Wall", "CMMObstacle", 221, {{"Texture stage 0", "w.png"}}));
    LoadBoard("PBC|BAA|CAB", 1, 1, false, walls);
    ASSERT_FALSE(HasFatalFailure());
    m_board->PlaceBarricades(Tile(0, 0));
    for (const auto& [column, row] : std::vector<std::pair<int, int>>{{1, 0}, {0, 1}, {1, 1}})
    {
        ASSERT_NE(Obj(column, row), nullptr) << column << "," << row;
        EXPECT_EQ(Obj(column, row)->GetClassName(), "CMMObstacle") << column << "," << row;
    }
    EXPECT_EQ(Obj(2, 0)->GetClassName(), "CMMGem");
    EXPECT_EQ(Obj(0, 2)->GetClassName(), "CMMGem");
    EXPECT_EQ(Obj(0, 0)->GetClassName(), "CMMHOPickItem");

    LoadBoard("PBC|BAA|CAB", 1, 1, false, PuzzleObject("Walls", "CWidget", 220));
    ASSERT_FALSE(HasFatalFailure());
    m_board->PlaceBarricades(Tile(0, 0));
    EXPECT_EQ(Obj(1, 0), nullptr);
    EXPECT_EQ(Obj(0, 1), nullptr);
    EXPECT_EQ(Obj(1, 1), nullptr);
    EXPECT_EQ(Obj(2, 2)->GetClassName(), "CMMGem");
}
} // namespace MatchManyTests

namespace MatchManyTests
{
// A win with nothing to play, without "Win scenario" or before any pick
// item won an item, is done at once and still ends the run, once, in the
// next update.
TEST_F(MatchManyTest, AWinWithNothingToPlayIsDoneAtOnceAndStillEndsTheRun)
{
    for (const bool picked : {false, true})
    {
        m_ho->skips = 0;
        LoadBoard("AAB|BCB", 1, 1, false, kWinScenario);
        ASSERT_FALSE(HasFatalFailure());
        if (picked)
            m_board->SetPickedHoItem(true); // but no "Win scenario"
        else
            ASSERT_TRUE(m_board->FindProperty("Win scenario", "")->SetFromString(MinigameGuid(261)));
        m_board->WinGame();
        EXPECT_FALSE(Find<CScenario>("Puzzle.Lock.Cheer")->IsPlaying()) << picked;
        EXPECT_TRUE(m_board->IsWinDone()) << picked;
        EXPECT_TRUE(m_board->IsPausedOrWon()) << picked;
        EXPECT_FALSE(m_board->IsBoardRunning()) << picked;
        EXPECT_EQ(m_ho->skips, 0) << picked;
        Step(1);
        EXPECT_EQ(m_ho->skips, 1) << picked;
        EXPECT_FALSE(m_board->IsWinPending()) << picked;
        Step(4);
        EXPECT_EQ(m_ho->skips, 1) << picked;
    }
}
} // namespace MatchManyTests
