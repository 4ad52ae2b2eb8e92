// The mahjong board "Puzzle.Lock" under its piece parent "Board", with piece
// types below the minigame, played in-process. The hidden-object side is a
// recording stand-in of the hidden-object answers: an active inventory, a count of items left to find that each
// pick lowers, the skips of the run, and whether the list of names shows.
#include "../PuzzleSceneXml.h"
#include "minigames/support/MinigameRig.h"

#include "effects/ParticleEffect2D.h"
#include "game/services/HiddenObjectService.h"
#include "gfx/GfxImage2D.h"
#include "gfx/GfxRenderer.h"
#include "kernel/Random.h"
#include "minigames/ho_minigame/HOMinigame.h"
#include "minigames/mahjong/MahjongMinigame.h"
#include "minigames/mahjong/MahjongPiece.h"
#include "minigames/mahjong/MahjongPieceType.h"
#include "minigames/mahjong/MahjongShuffleButton.h"
#include "objects/HitmapImage.h"
#include "objects/Track.h"
#include "reflection/Property.h"
#include "resources/ImageDecoders.h"
#include "scene2d/BaseScene2D.h"
#include "support/FileSystem.h"
#include "support/LogCapture.h"
#include "support/TempDir.h"
#include "widgets/Button.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <map>
#include <set>
#include <tuple>

namespace MahjongTests
{
using namespace Tarvo;
using namespace Tarvo::Test;
using Piece = std::shared_ptr<CMahjongPiece>;

class CRecordedHiddenObjects : public IHiddenObjectService
{
public:
    bool HasActiveHoInventory() override { return active; }
    void OpenHoInventory(bool on) override { shown = on; }
    int GetItemsLeftToFind() override { return active ? itemsLeft : 0; }
    bool PickRandomItemToFind(vec2& position) override
    {
        if (!active || itemsLeft == 0)
            return false;
        --itemsLeft;
        ++picks;
        position = vec2(10.0f, 700.0f);
        return true;
    }
    void SkipCurrentHoInstance() override { ++skips; }
    void SetShowVisualsOnHoItemFound(bool show) override { visuals = show; }

    bool shown = true;
    bool active = true;
    int itemsLeft = 0;
    int picks = 0;
    int skips = 0;
    bool visuals = true;
};

const std::vector<std::string> kBoardD = {"XXXX\\nX..X\\nXXXX", "....\\n.XX.\\n...."};
// 24 + 8 + 4 pieces; the top layer's last line is empty.
const std::vector<std::string> kBoard36 = {"XXXXXX\\nXXXXXX\\nXXXXXX\\nXXXXXX", ".XXXX.\\n.XXXX.\\n......\\n......",
                                           "......\\n..XX..\\n..XX..\\n"};

std::string Types(int ordinary, bool hoType, int finalTextures = 0)
{
    std::string xml;
    for (int i = 0; i < ordinary; ++i)
        xml += PuzzleObject("T" + std::to_string(i), "CMahjongPieceType", 400 + i,
                            {{"Textures", "Tiles/T" + std::to_string(i) + ".png"}});
    if (hoType)
        xml += PuzzleObject("Ho", "CMahjongPieceType", 420, {{"Textures", "Tiles/Ho.png"}, {"HO item", "1"}});
    if (finalTextures == 1)
        xml += PuzzleObject("Final", "CMahjongPieceType", 421,
                            {{"Textures", "Tiles/Final.png"}, {"Special final item", "1"}});
    if (finalTextures == 2)
        xml += PuzzleObject("Final", "CMahjongPieceType", 421,
                            {{"Textures", "Tiles/Final.png|Tiles/Lock.png"}, {"Special final item", "1"}});
    return xml;
}

class MahjongTest : public PuzzleSceneTest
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

    // The board with the level's layers; every layer text is given as typed
    // in the editor (a "\n" pair per line break).
    void LoadBoard(const std::vector<std::string>& layers, const std::string& types, uint32_t seed = 1,
                   const std::string& extra = "", const std::string& outside = "")
    {
        std::string description;
        for (const std::string& layer : layers)
            description += (description.empty() ? "" : "|") + layer;
        SeedRandom(seed);
        Load(PuzzleScene("CMahjongMinigame",
                         {{"Level description", description}, {"Piece parent", MinigameGuid(300)}},
                         PuzzleObject("Board", "CWidget", 300) + types + extra, outside));
        m_board = Find<CMahjongMinigame>("Puzzle.Lock");
        ASSERT_NE(m_board, nullptr);
        EXPECT_TRUE(m_board->GridPieces().empty()) << "a load only reads the scene";
        m_board->EnterLocation();
    }
    // A board of one item pair (both pieces find the one item left) whose
    // pieces fly along the scene's "Flight" (guid 800) when collected, with
    // a copy of the "Sparkle" effect (guid 810) each when asked.
    void LoadFlyingItemPair(const std::string& flight, bool sparkle, Piece& a, Piece& b)
    {
        LoadBoard({"XX"}, Types(1, true), 1, sparkle ? PuzzleObject("Sparkle", "CParticleEffect2D", 810) : "", flight);
        ASSERT_FALSE(HasFatalFailure());
        m_ho->itemsLeft = 1;
        a = m_board->GetPieceAt(0, 0, 0);
        b = m_board->GetPieceAt(0, 0, 1);
        a->SetHOPicker(true);
        b->SetHOPicker(true);
        ASSERT_TRUE(m_board->FindProperty("Collection scenario", "")->SetValue(MinigameGuid(800)));
        if (sparkle)
        {
            ASSERT_TRUE(m_board->FindProperty("Collection effect", "")->SetValue(MinigameGuid(810)));
        }
    }
    // The particle effects right under the piece.
    static std::vector<std::shared_ptr<CParticleEffect2D>> EffectsOn(const Piece& piece)
    {
        std::vector<std::shared_ptr<CParticleEffect2D>> out;
        for (const std::shared_ptr<CHierarchyObject>& child : piece->GetChildren())
            if (auto effect = std::dynamic_pointer_cast<CParticleEffect2D>(child))
                out.push_back(effect);
        return out;
    }
    std::vector<Piece> Pieces() const
    {
        std::vector<Piece> out;
        for (const std::shared_ptr<CHierarchyObject>& child : Find<CHierarchyObject>("Puzzle.Lock.Board")->GetChildren())
            if (auto piece = std::dynamic_pointer_cast<CMahjongPiece>(child))
                out.push_back(piece);
        return out;
    }
    int FreeCount() const
    {
        int count = 0;
        for (const Piece& piece : Pieces())
            count += m_board->IsPieceFree(piece) ? 1 : 0;
        return count;
    }
    // Resumes the board so that it takes clicks.
    void Resume()
    {
        m_board->SetPaused(false);
        Step(1);
    }

    std::shared_ptr<CRecordedHiddenObjects> m_ho = std::make_shared<CRecordedHiddenObjects>();
    std::shared_ptr<CMahjongMinigame> m_board;
};

// A board restored from a save: one row of pieces with these textures, one
// type per distinct texture.
std::string RowScene(const std::vector<std::string>& textures, const std::string& extra = "")
{
    std::string pieces, types, description;
    std::set<std::string> seen;
    for (size_t c = 0; c < textures.size(); ++c)
    {
        pieces += PuzzleObject("p" + std::to_string(c), "CMahjongPiece", 500 + int(c),
                               {{"Texture Name", textures[c]},
                                {"Width", "60"},
                                {"Height", "80"},
                                {"mahjong_layer", "0"},
                                {"mahjong_row", "0"},
                                {"mahjong_column", std::to_string(c)}});
        if (seen.insert(textures[c]).second)
            types += PuzzleObject("T" + textures[c], "CMahjongPieceType", 400 + int(seen.size()),
                                  {{"Textures", textures[c]}});
        description += "X";
    }
    return PuzzleScene("CMahjongMinigame",
                       {{"Level description", description}, {"Piece parent", MinigameGuid(300)}, {"loaded_from_save", "1"}},
                       PuzzleObject("Board", "CWidget", 300, {}, pieces) + types + extra);
}

// ---- A solver of the test's own over a snapshot of the board: a piece is
// free when the cell straight above is empty and a side cell is empty (or it
// is at a row end); it clears the board by depth-first search over pairs.
struct SCell
{
    int layer, row, column;
    Piece piece;
};

class BoardSolver
{
public:
    BoardSolver(const CMahjongMinigame& board, const std::vector<Piece>& pieces) : m_board(board)
    {
        for (const Piece& piece : pieces)
            if (piece->GetState() != CMahjongPiece::kCollecting && piece->GetVisibleFlag())
                m_cells.push_back({piece->GetLayer(), piece->GetRow(), piece->GetColumn(), piece});
        m_columns = board.GetColumnCount();
        EXPECT_LE(m_cells.size(), 64u) << "the solver keys its states by 64 bits";
    }
    // The pairs in a clearing order; empty when none exists.
    bool Solve(std::vector<std::pair<Piece, Piece>>& out)
    {
        std::set<size_t> gone;
        return Search(gone, out);
    }

private:
    bool Occupied(const std::set<size_t>& gone, int layer, int row, int column) const
    {
        for (size_t i = 0; i < m_cells.size(); ++i)
            if (!gone.count(i) && m_cells[i].layer == layer && m_cells[i].row == row && m_cells[i].column == column)
                return true;
        return false;
    }
    bool Free(const std::set<size_t>& gone, size_t i, size_t remaining) const
    {
        const SCell& cell = m_cells[i];
        // A locked piece opens when it is one of the last two.
        if (cell.piece->IsLocked() && remaining > 2)
            return false;
        if (Occupied(gone, cell.layer + 1, cell.row, cell.column))
            return false;
        return cell.column == 0 || cell.column == m_columns - 1 ||
               !Occupied(gone, cell.layer, cell.row, cell.column - 1) ||
               !Occupied(gone, cell.layer, cell.row, cell.column + 1);
    }
    bool Search(std::set<size_t>& gone, std::vector<std::pair<Piece, Piece>>& out)
    {
        const size_t remaining = m_cells.size() - gone.size();
        if (remaining == 0)
            return true;
        // A set of taken pieces that led nowhere once leads nowhere again.
        uint64_t key = 0;
        for (const size_t i : gone)
            key |= uint64_t(1) << i;
        if (m_deadEnds.count(key) || ++m_visits > 200000)
            return false;
        std::vector<size_t> free;
        for (size_t i = 0; i < m_cells.size(); ++i)
            if (!gone.count(i) && Free(gone, i, remaining))
                free.push_back(i);
        for (size_t a = 0; a < free.size(); ++a)
            for (size_t b = a + 1; b < free.size(); ++b)
                if (m_board.IsMatch(m_cells[free[a]].piece, m_cells[free[b]].piece))
                {
                    gone.insert(free[a]);
                    gone.insert(free[b]);
                    out.emplace_back(m_cells[free[a]].piece, m_cells[free[b]].piece);
                    if (Search(gone, out))
                        return true;
                    out.pop_back();
                    gone.erase(free[a]);
                    gone.erase(free[b]);
                }
        m_deadEnds.insert(key);
        return false;
    }

    const CMahjongMinigame& m_board;
    std::vector<SCell> m_cells;
    int m_columns = 0;
    int m_visits = 0;
    std::set<uint64_t> m_deadEnds;
};

// ---- The random index

TEST(MahjongRandomIndex, TakesTheFractionAsAFloatAndTruncatesTheProduct)
{
    struct SCase
    {
        uint32_t draw;
        int n;
        int index;
    };
    for (const SCase& c : {SCase{5300, 100, 52}, SCase{7000, 10, 6}, SCase{0, 7, 0}, SCase{19999, 3, 2},
                           SCase{5000, 2, 1}, SCase{4999, 2, 0}})
        EXPECT_EQ(MahjongRandomIndex(c.draw, c.n), c.index) << c.draw << " over " << c.n;
}

// ---- The level description

TEST_F(MahjongTest, TheLevelDescriptionGivesTheBoardsMeasuresOrNoBoard)
{
    struct SCase
    {
        const char* name;
        std::vector<std::string> layers;
        bool valid;
        int columns, rows, total;
        // What the error of a refused level says, after the board's name.
        const char* error;
    };
    const std::vector<SCase> cases = {
        {"the two-layer board", kBoardD, true, 4, 3, 12, nullptr},
        {"an odd count of X", {"XXX\\nX.X"}, false, 3, 2, 0, "holds 5 pieces, an odd number"},
        {"lower-case x is empty", {"XxX\\nX.X"}, true, 3, 2, 4, nullptr},
        {"carriage returns are empty cells", {"XX&#13;\\nXX&#13;"}, true, 3, 2, 4, nullptr},
        {"rows of unequal length", {"XX\\nXXXX\\nXX"}, false, 2, 3, 0,
         "has a row of 4 characters in layer 0 where the first row has 2"},
        {"layers of different row counts", {"XX\\nXX", "XX"}, false, 2, 2, 0,
         "has 1 rows in layer 1 where the first layer has 2"},
        {"a short last line reads as empty cells", {"XXXX\\nXX"}, true, 4, 2, 6, nullptr},
        {"a longer last line is cut at the column count", {"XX\\nXXXX"}, true, 2, 2, 4, nullptr},
        {"no X at all", {"..\\n.."}, true, 2, 2, 0, nullptr},
        {"a backslash before the typed pair stays", {"X\\\\nX."}, true, 2, 2, 2, nullptr},
    };
    for (const SCase& c : cases)
    {
        const LogCapture log;
        LoadBoard(c.layers, Types(2, false));
        EXPECT_EQ(m_board->GetColumnCount(), c.columns) << c.name;
        EXPECT_EQ(m_board->GetRowCount(), c.rows) << c.name;
        EXPECT_EQ(int(Pieces().size()), c.valid ? c.total : 0) << c.name;
        // Measured at the load and again at the deal, a refused level is
        // reported once, naming the board and its scene.
        const std::vector<std::string> errors = log.With("no board is built");
        if (c.error)
        {
            ASSERT_EQ(errors.size(), 1u) << c.name;
            EXPECT_NE(errors[0].find(m_board->GetFullName() + ": no board is built: its \"Level description\" " +
                                     c.error),
                      std::string::npos)
                << errors[0];
        }
        else
            EXPECT_TRUE(errors.empty()) << c.name;
        m_scene->Finalize();
        m_hudScene->Finalize();
    }
    // A scene with a name (the game names each by its file) is named too.
    const LogCapture log;
    const std::shared_ptr<CHierarchy> scene = CHierarchy::Create(false);
    scene->SetName("tea_room.kelmmap");
    const std::string xml = PuzzleScene("CMahjongMinigame", {{"Level description", "XXX"}}, "");
    std::vector<uint8_t> bytes(xml.begin(), xml.end());
    ASSERT_TRUE(scene->LoadFromXml(std::make_shared<CMemoryStreamReader>(&bytes, "tea_room.kelmmap"), true));
    EXPECT_EQ(log.Count("Puzzle.Lock (in tea_room.kelmmap): no board is built: its \"Level description\" holds 3 "
                        "pieces, an odd number"),
              1u)
        << testing::PrintToString(log.Lines());
    scene->Finalize();
}

// The typed "\n" pairs of the level become line feeds in the stored text
// itself when the level is measured, whichever road the text came by: the
// scene read from its XML text, the scene's compiled form (written where
// nothing plays, so that it still holds the pairs), or a value set through
// the property by name before the first deal. A scene read only to inspect
// it keeps the text as typed.
TEST_F(MahjongTest, TheTypedLineBreaksBecomeLineFeedsInTheStoredTextByEveryRoad)
{
    const std::vector<std::string> converted = {"XXXX\nX..X\nXXXX", "....\n.XX.\n...."};
    const std::string typed = kBoardD[0] + "|" + kBoardD[1];
    auto scene = [](const std::string& description)
    {
        return PuzzleScene("CMahjongMinigame",
                           {{"Level description", description}, {"Piece parent", MinigameGuid(300)}},
                           PuzzleObject("Board", "CWidget", 300) + Types(4, false));
    };
    struct SRoad
    {
        const char* name;
        std::function<void()> load;
    };
    const std::vector<SRoad> roads = {
        {"the XML text", [&] { Load(scene(typed)); }},
        {"the compiled form",
         [&]
         {
             const std::string xml = scene(typed);
             std::vector<uint8_t> text(xml.begin(), xml.end());
             std::vector<uint8_t> bytes;
             const std::shared_ptr<CHierarchy> editor = CHierarchy::Create(true);
             ASSERT_TRUE(editor->LoadFromXml(std::make_shared<CMemoryStreamReader>(&text, "edited"), true));
             const auto inspected =
                 std::dynamic_pointer_cast<CMahjongMinigame>(editor->FindObjectByPath("Puzzle.Lock"));
             ASSERT_NE(inspected, nullptr);
             EXPECT_EQ(inspected->GetLevelDescription(), kBoardD) << "inspected only: kept as typed";
             ASSERT_TRUE(editor->SaveBinary(std::make_shared<CMemoryStreamWriter>(bytes)));
             editor->Finalize();
             Load(scene(typed));
             m_scene->Finalize();
             m_scene = CHierarchy::Create(false);
             m_scene->SetProject(m_project);
             ASSERT_TRUE(m_scene->LoadBinary(std::make_shared<CMemoryStreamReader>(&bytes, "compiled"), true));
         }},
        {"the property by name",
         [&]
         {
             Load(scene("XX"));
             const auto board = Find<CMahjongMinigame>("Puzzle.Lock");
             ASSERT_NE(board, nullptr);
             const std::shared_ptr<IProperty> property = board->FindProperty("Level description", "");
             ASSERT_NE(property, nullptr);
             ASSERT_TRUE(property->ResizeElements(2));
             for (unsigned i = 0; i < 2; ++i)
                 ASSERT_TRUE(property->SetElementValue(i, kBoardD[i]));
             EXPECT_EQ(board->GetLevelDescription(), kBoardD) << "set, not yet measured";
             board->EnterLocation();
         }},
    };
    std::set<std::string> texts;
    for (const SRoad& road : roads)
    {
        SCOPED_TRACE(road.name);
        road.load();
        ASSERT_FALSE(HasFatalFailure());
        m_board = Find<CMahjongMinigame>("Puzzle.Lock");
        ASSERT_NE(m_board, nullptr);
        EXPECT_EQ(m_board->GetLevelDescription(), converted);
        texts.insert(m_board->FindProperty("Level description", "")->GetValueAsString());
        m_board->EnterLocation();
        EXPECT_EQ(m_board->GetColumnCount(), 4);
        EXPECT_EQ(m_board->GetRowCount(), 3);
        EXPECT_EQ(Pieces().size(), 12u);
        m_board.reset();
        m_scene->Finalize();
        m_hudScene->Finalize();
    }
    EXPECT_EQ(texts.size(), 1u) << "every road stores the same text";
}

// Without a project (no scene around it) the board lies around (640, 384);
// its middle lies half a step left of and above that point.
TEST(MahjongLayout, WithoutAProjectTheBoardLiesAroundTheMiddleOfTheScreen)
{
    const auto board = std::make_shared<CMahjongMinigame>();
    board->SetLevelDescription({"XXXX\\nXXXX", "....\\n.XX."});
    ASSERT_TRUE(board->ParseLevelDescription());
    ASSERT_EQ(board->GetProject(), nullptr);
    struct SCase
    {
        int column, row, layer;
        float x, y;
    };
    // Steps of 60 - 5 and 80 - 5; each layer above shifts by 0 - 5.
    for (const SCase& c : {SCase{0, 0, 0, 530.0f, 309.0f}, SCase{3, 1, 0, 695.0f, 384.0f},
                           SCase{1, 1, 1, 580.0f, 379.0f}})
    {
        const vec2 at = board->CellPosition(c.column, c.row, c.layer, 60.0f, 80.0f);
        EXPECT_FLOAT_EQ(at.x, c.x) << c.column << " " << c.row << " " << c.layer;
        EXPECT_FLOAT_EQ(at.y, c.y) << c.column << " " << c.row << " " << c.layer;
    }
}

// A refused level leaves the layer count and the piece total of the last
// level measured; the column and row counts are measured before any check,
// and a level without texts changes nothing.
TEST(MahjongLevel, ARefusedLevelKeepsTheLayersAndPiecesItHad)
{
    const auto board = std::make_shared<CMahjongMinigame>();
    board->SetLevelDescription({"XX\\nXX", "XX\\nXX"});
    ASSERT_TRUE(board->ParseLevelDescription());
    struct SCase
    {
        const char* name;
        std::vector<std::string> layers;
        int columns, rows;
    };
    for (const SCase& c : {SCase{"an odd count", {"XXX"}, 3, 1}, SCase{"unequal rows", {"X\\nXXX\\nX"}, 1, 3},
                           SCase{"no texts", {}, 1, 3}})
    {
        board->SetLevelDescription(c.layers);
        EXPECT_FALSE(board->ParseLevelDescription()) << c.name;
        EXPECT_EQ(board->GetLayerCount(), 2) << c.name;
        EXPECT_EQ(board->GetPieceTotal(), 8) << c.name;
        EXPECT_EQ(board->GetColumnCount(), c.columns) << c.name;
        EXPECT_EQ(board->GetRowCount(), c.rows) << c.name;
    }
}

TEST_F(MahjongTest, PiecesLieByTheLayoutAndEightAreFreeOnTheTwoLayerBoard)
{
    LoadBoard(kBoardD, Types(4, true));
    ASSERT_EQ(Pieces().size(), 12u);
    EXPECT_EQ(m_board->GetLevelDescription(), (std::vector<std::string>{"XXXX\nX..X\nXXXX", "....\n.XX.\n...."}))
        << "the typed pairs become line feeds in the stored text";
    const Piece corner = m_board->GetPieceAt(0, 0, 0);
    const Piece top = m_board->GetPieceAt(1, 1, 1);
    ASSERT_TRUE(corner && top);
    EXPECT_FLOAT_EQ(corner->GetPosition().x, -110.0f);
    EXPECT_FLOAT_EQ(corner->GetPosition().y, -112.5f);
    EXPECT_FLOAT_EQ(top->GetPosition().x, -60.0f);
    EXPECT_FLOAT_EQ(top->GetPosition().y, -42.5f);
    EXPECT_FLOAT_EQ(corner->GetWidth(), 60.0f);
    EXPECT_FLOAT_EQ(corner->GetHeight(), 80.0f);
    EXPECT_EQ(FreeCount(), 8);
    EXPECT_FALSE(m_board->IsPieceFree(m_board->GetPieceAt(0, 0, 1)));
}

// ---- The deal

TEST_F(MahjongTest, EveryDealCanBeClearedAndItsHoPairsAreTheItemsLeft)
{
    // With many kinds few pairs are interchangeable: a deal that ignored
    // which pieces are free would leave boards that cannot be cleared.
    struct SCase
    {
        const std::vector<std::string>* layers;
        int kinds;
        uint32_t seeds;
    };
    for (const SCase& c : {SCase{&kBoardD, 4, 20}, SCase{&kBoard36, 4, 20}, SCase{&kBoard36, 14, 8}})
        for (uint32_t seed = 1; seed <= c.seeds; ++seed)
        {
            m_ho->itemsLeft = 2;
            LoadBoard(*c.layers, Types(c.kinds, true), seed);
            const std::vector<Piece> pieces = Pieces();
            ASSERT_FALSE(pieces.empty());
            int pickers = 0;
            for (const Piece& piece : pieces)
            {
                pickers += piece->IsHOPicker() ? 1 : 0;
                EXPECT_FALSE(piece->GetTextureName().empty()) << piece->GetName();
            }
            EXPECT_EQ(pickers, 4) << "seed " << seed;
            std::vector<std::pair<Piece, Piece>> script;
            EXPECT_TRUE(BoardSolver(*m_board, pieces).Solve(script)) << "seed " << seed << ", " << pieces.size();
            m_scene->Finalize();
            m_hudScene->Finalize();
        }
}

// A deal takes its pairs one after another among the pieces free once the
// pairs before them are gone; asking every piece left again for each pair
// made a board of 128 x 128 pieces take seconds to deal. Each piece is
// asked once at the start and again only when a piece beside it or on it
// goes.
TEST_F(MahjongTest, TheDealAsksEachPieceWhetherItIsFreeOnlyAFewTimes)
{
    std::string layer = std::string(32, 'X');
    for (int row = 1; row < 32; ++row)
        layer += "\\n" + std::string(32, 'X');
    m_ho->itemsLeft = 2;
    LoadBoard({layer, layer}, Types(4, true));
    const std::vector<Piece> pieces = Pieces();
    ASSERT_EQ(pieces.size(), 2u * 32u * 32u);
    for (const Piece& piece : pieces)
        ASSERT_FALSE(piece->GetTextureName().empty()) << piece->GetName() << " was dealt no type";
    const uint64_t checks = m_board->GetDeal().GetFreeChecks();
    EXPECT_GE(checks, pieces.size()) << "every piece is asked at the start";
    EXPECT_LE(checks, 4 * pieces.size());
}

TEST_F(MahjongTest, TheSpecialFinalPairIsLockedUntilItIsAllThatIsLeft)
{
    m_ho->itemsLeft = 1;
    LoadBoard(kBoardD, Types(4, false, 2), 3, PuzzleObject("Opening", "CParticleEffect2D", 810));
    ASSERT_TRUE(m_board->FindProperty("Unlock piece particle effect", "")->SetValue(MinigameGuid(810)));
    const auto opening = Find<CParticleEffect2D>("Puzzle.Lock.Opening");
    ASSERT_NE(opening, nullptr);
    Resume();
    std::vector<Piece> locked;
    for (const Piece& piece : Pieces())
        if (piece->IsLocked())
            locked.push_back(piece);
    ASSERT_EQ(locked.size(), 2u);
    for (const Piece& piece : locked)
    {
        EXPECT_EQ(piece->GetTextureName(), "Tiles/Final.png");
        EXPECT_TRUE(piece->IsHOPicker());
        const auto lock = std::dynamic_pointer_cast<CPanel>(m_scene->FindObjectByPath("Puzzle.Lock.Board." + piece->GetName() + ".lock"));
        ASSERT_NE(lock, nullptr);
        EXPECT_EQ(lock->GetTextureName(), "Tiles/Lock.png");
    }
    std::vector<std::pair<Piece, Piece>> script;
    ASSERT_TRUE(BoardSolver(*m_board, Pieces()).Solve(script));
    for (const auto& [a, b] : script)
    {
        const bool lockedLeft = std::any_of(locked.begin(), locked.end(), [](const Piece& p) { return p->IsLocked(); });
        EXPECT_EQ(lockedLeft, m_board->CountRemainingPieces() > 2);
        m_board->OnPieceClicked(a);
        m_board->OnPieceClicked(b);
        EXPECT_EQ(a->GetState(), CMahjongPiece::kCollecting) << a->GetName() << " " << b->GetName();
        EXPECT_EQ(b->GetState(), CMahjongPiece::kCollecting);
        if (lockedLeft && std::none_of(locked.begin(), locked.end(), [](const Piece& p) { return p->IsLocked(); }))
        {
            // Each piece opens with a copy of the unlock effect of its own.
            for (const Piece& piece : locked)
            {
                const auto copies = EffectsOn(piece);
                ASSERT_EQ(copies.size(), 1u) << piece->GetName();
                EXPECT_NE(copies[0], opening);
                EXPECT_TRUE(copies[0]->IsPlaying()) << piece->GetName();
            }
            EXPECT_FALSE(opening->IsPlaying()) << "the scene's own effect stays idle";
        }
        Step(24);
    }
    EXPECT_EQ(m_board->CountRemainingPieces(), 0);
    EXPECT_EQ(m_ho->picks, 1);
    for (const Piece& piece : locked)
        EXPECT_FALSE(piece->IsLocked());
}

// An unlocked piece starts the effect it is given and leaves it to remove
// itself once it stops, whoever made it.
TEST_F(MahjongTest, TheEffectOfAnUnlockedPieceRemovesItselfOnceStopped)
{
    LoadBoard({"XX"}, Types(1, false), 1, PuzzleObject("Opening", "CParticleEffect2D", 810));
    ASSERT_FALSE(HasFatalFailure());
    const auto opening = Find<CParticleEffect2D>("Puzzle.Lock.Opening");
    ASSERT_NE(opening, nullptr);
    ASSERT_EQ(opening->GetObjectFlags() & CParticleEffect2D::kAutoDeleteFlag, 0u);
    const Piece piece = m_board->GetPieceAt(0, 0, 0);
    ASSERT_NE(piece, nullptr);
    piece->SetLocked(true, "Tiles/Lock.png", nullptr);
    piece->SetLocked(false, std::string(), opening);
    EXPECT_FALSE(piece->IsLocked());
    EXPECT_TRUE(opening->IsPlaying());
    EXPECT_NE(opening->GetObjectFlags() & CParticleEffect2D::kAutoDeleteFlag, 0u);
    opening->Stop();
    EXPECT_TRUE(Find<CParticleEffect2D>("Puzzle.Lock.Opening") == nullptr) << "stopped, it is gone";
}

// The lock image of an unlocked piece goes once its animation has played and
// it is shown; while the board is hidden it is left as it is.
TEST_F(MahjongTest, AnUnlockedPiecesLockImageGoesOnceShownAndPlayed)
{
    LoadBoard({"XX"}, Types(1, false));
    ASSERT_FALSE(HasFatalFailure());
    const Piece piece = m_board->GetPieceAt(0, 0, 0);
    ASSERT_NE(piece, nullptr);
    piece->SetLocked(true, "Tiles/Lock.png", nullptr);
    const auto lock =
        std::dynamic_pointer_cast<CPanel>(m_scene->FindObjectByPath("Puzzle.Lock.Board." + piece->GetName() + ".lock"));
    ASSERT_NE(lock, nullptr);
    EXPECT_TRUE(lock->GetNoInput());
    Step(2);
    EXPECT_TRUE(lock->GetVisibleFlag()) << "a locked piece keeps its lock image";
    const auto parent = Find<CWidget>("Puzzle.Lock.Board");
    ASSERT_NE(parent, nullptr);
    parent->SetVisible(false);
    piece->SetLocked(false, std::string(), nullptr);
    Step(2);
    EXPECT_TRUE(lock->GetVisibleFlag()) << "not shown, the lock image is left as it is";
    parent->SetVisible(true);
    Step(1);
    EXPECT_FALSE(lock->GetVisibleFlag());
}

// The pool holds one pair per HO item left (the special final pair counting
// as one) and ordinary pairs for the rest of the board; with the special
// final type and no item left that is one ordinary pair more than the board
// deals, and with more items than pairs only HO pairs, more than it deals.
// What the draws leave of the pool shows how many entries it held.
TEST_F(MahjongTest, ThePoolHoldsAPairPerItemLeftAndOrdinaryPairsForTheRest)
{
    struct SCase
    {
        int itemsLeft;
        int finalTextures;
        // Entries of the pool left after the draws of the pairs (without the
        // special final type the last pair takes the first of them).
        size_t rest;
        int pickers;    // pieces that find an item
    };
    for (const SCase& c : {SCase{0, 1, 1, 2}, SCase{1, 1, 0, 2}, SCase{3, 1, 0, 6}, SCase{0, 0, 1, 0},
                           SCase{2, 0, 1, 4}, SCase{9, 0, 4, 12}})
    {
        m_ho->itemsLeft = c.itemsLeft;
        LoadBoard(kBoardD, Types(4, true, c.finalTextures));
        ASSERT_EQ(Pieces().size(), 12u);
        EXPECT_EQ(m_board->GetDeal().GetTypePool().size(), c.rest)
            << c.itemsLeft << " items left, final " << c.finalTextures;
        int pickers = 0;
        for (const Piece& piece : Pieces())
            pickers += piece->IsHOPicker() ? 1 : 0;
        EXPECT_EQ(pickers, c.pickers) << c.itemsLeft << " items left, final " << c.finalTextures;
        m_scene->Finalize();
        m_hudScene->Finalize();
    }
}

// A board whose pairs all come from the HO item and special final types
// needs no ordinary type: with two pieces both take the special final type
// (unlocked with one texture), and with the items left covering every pair
// they are all HO pairs. Only a board that must deal an ordinary pair
// without one is refused.
TEST_F(MahjongTest, ABoardWhosePairsNeedNoOrdinaryTypeIsBuiltWithoutOne)
{
    struct SCase
    {
        std::vector<std::string> layers;
        bool hoType;
        int finalTextures;
        int itemsLeft;
        size_t pieces;
        const char* texture; // of every piece
    };
    const SCase cases[] = {
        {{"XX"}, false, 1, 1, 2, "Tiles/Final.png"},
        {{"XX"}, false, 1, 0, 2, "Tiles/Final.png"},
        {{"XXXX"}, true, 0, 2, 4, "Tiles/Ho.png"},
        {{"XXXX"}, true, 1, 2, 4, ""},
        {{"XXXX"}, true, 0, 1, 0, ""},
    };
    for (const SCase& c : cases)
    {
        m_ho->itemsLeft = c.itemsLeft;
        const LogCapture log;
        LoadBoard(c.layers, Types(0, c.hoType, c.finalTextures));
        const std::vector<Piece> pieces = Pieces();
        ASSERT_EQ(pieces.size(), c.pieces) << c.layers[0] << ", " << c.itemsLeft << " items left";
        EXPECT_EQ(log.Count("no board is built"), c.pieces == 0 ? 1u : 0u) << testing::PrintToString(log.Lines());
        for (const Piece& piece : pieces)
        {
            EXPECT_TRUE(piece->IsHOPicker()) << piece->GetName();
            EXPECT_FALSE(piece->IsLocked()) << piece->GetName();
            EXPECT_FALSE(piece->GetTextureName().empty()) << piece->GetName();
            if (*c.texture)
            {
                EXPECT_EQ(piece->GetTextureName(), c.texture) << piece->GetName();
            }
        }
        m_scene->Finalize();
        m_hudScene->Finalize();
    }
}

TEST_F(MahjongTest, WithoutOrdinaryTypesOrPieceParentNoBoardIsBuilt)
{
    {
        const LogCapture log;
        LoadBoard(kBoardD, Types(0, true));
        EXPECT_TRUE(Pieces().empty());
        EXPECT_EQ(log.Count("no board is built"), 1u) << testing::PrintToString(log.Lines());
    }
    m_scene->Finalize();
    m_hudScene->Finalize();
    // Without HO item types the HO pairs are ordinary ones.
    m_ho->itemsLeft = 2;
    LoadBoard(kBoardD, Types(3, false));
    EXPECT_EQ(Pieces().size(), 12u);
    for (const Piece& piece : Pieces())
        EXPECT_FALSE(piece->IsHOPicker());
}

// ---- Clicks

TEST_F(MahjongTest, ClicksSelectDeselectAndCollectWithTheFade)
{
    m_ho->itemsLeft = 0;
    LoadBoard({"XXXX"}, Types(1, false));
    Resume();
    const Piece a = m_board->GetPieceAt(0, 0, 0);
    const Piece covered = m_board->GetPieceAt(0, 0, 1);
    const Piece d = m_board->GetPieceAt(0, 0, 3);
    // One type: every piece matches every other.
    m_board->OnPieceClicked(covered);
    EXPECT_EQ(m_board->GetSelectedPiece(), nullptr);
    m_board->OnPieceClicked(a);
    EXPECT_EQ(m_board->GetSelectedPiece(), a);
    EXPECT_TRUE(a->IsSelected());
    EXPECT_EQ(m_project->sounds, std::vector<std::string>{"Mahjong_Piece_Selection"});
    m_board->OnPieceClicked(a);
    EXPECT_EQ(m_board->GetSelectedPiece(), nullptr);
    EXPECT_FALSE(a->IsSelected());
    m_board->OnPieceClicked(a);
    m_board->OnPieceClicked(d);
    EXPECT_EQ(a->GetState(), CMahjongPiece::kCollecting);
    EXPECT_EQ(d->GetState(), CMahjongPiece::kCollecting);
    EXPECT_TRUE(a->GetNoInput());
    Step(10);
    EXPECT_NEAR(a->GetColor().a, 0.479f, 0.001f);
    EXPECT_NEAR(a->GetScale().x, 0.792f, 0.001f);
    Step(10);
    EXPECT_FALSE(a->IsVisible());
    EXPECT_EQ(a->GetColor().a, 0.0f);
    EXPECT_FLOAT_EQ(a->GetScale().x, 0.6f);
    // The collected pieces are gone: the middle ones are free now.
    EXPECT_TRUE(m_board->IsPieceFree(covered));
}

// ---- The rules: freedom, matching, pairing and the sweep

// A board restored from a save with pieces on the given cells (texture,
// layer, row, column) and the given piece types below the minigame.
struct SCellPiece
{
    std::string texture;
    int layer, row, column;
};

std::string GridScene(const std::string& description, const std::vector<SCellPiece>& cells, const std::string& types)
{
    std::string pieces;
    for (size_t i = 0; i < cells.size(); ++i)
        pieces += PuzzleObject("p" + std::to_string(i), "CMahjongPiece", 500 + int(i),
                               {{"Texture Name", cells[i].texture},
                                {"Width", "60"},
                                {"Height", "80"},
                                {"mahjong_layer", std::to_string(cells[i].layer)},
                                {"mahjong_row", std::to_string(cells[i].row)},
                                {"mahjong_column", std::to_string(cells[i].column)}});
    return PuzzleScene(
        "CMahjongMinigame",
        {{"Level description", description}, {"Piece parent", MinigameGuid(300)}, {"loaded_from_save", "1"}},
        PuzzleObject("Board", "CWidget", 300, {}, pieces) + types);
}

// Equal textures match whatever their types; else the first ordinary type
// holding the first piece's texture must hold the second's too, so the
// answer may differ with the order of the two. A piece never matches itself.
TEST_F(MahjongTest, PiecesMatchByTextureOrByTheFirstOrdinaryTypeOfTheFirstPiece)
{
    const std::string types =
        PuzzleObject("Plain", "CMahjongPieceType", 401, {{"Textures", "A.png"}}) +
        PuzzleObject("Seasons", "CMahjongPieceType", 402, {{"Textures", "A.png|B.png|S1.png|S2.png"}}) +
        PuzzleObject("Final", "CMahjongPieceType", 403, {{"Textures", "F1.png|F2.png"}, {"Special final item", "1"}});
    Load(GridScene("XXXXXXXX",
                   {{"A.png", 0, 0, 0},
                    {"A.png", 0, 0, 1},
                    {"B.png", 0, 0, 2},
                    {"S1.png", 0, 0, 3},
                    {"S2.png", 0, 0, 4},
                    {"F1.png", 0, 0, 5},
                    {"F2.png", 0, 0, 6},
                    {"F1.png", 0, 0, 7}},
                   types));
    m_board = Find<CMahjongMinigame>("Puzzle.Lock");
    ASSERT_NE(m_board, nullptr);
    Resume();
    const auto at = [&](int column) { return m_board->GetPieceAt(0, 0, column); };
    for (int column = 0; column < 8; ++column)
        ASSERT_NE(at(column), nullptr) << column;
    const struct
    {
        int first, second;
        bool match;
    } cases[] = {
        {0, 1, true},                // one texture
        {0, 0, false},               // itself
        {3, 4, true},                // two textures of one ordinary type
        {4, 3, true},                // and the other way round
        {2, 0, true},                // B's first type holds A
        {0, 2, false},               // A's first type holds no B
        {5, 7, true},                // the final type's twins
        {5, 6, false},               // the final type is no ordinary type
        {0, 5, false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(m_board->IsMatch(at(c.first), at(c.second)), c.match) << c.first << " with " << c.second;
    EXPECT_FALSE(m_board->IsMatch(at(0), nullptr));
}

// Only the cell straight above covers a piece, a row end is always open on
// its sides, and a collecting neighbour or cover counts as gone at once. A
// moving piece is not free, but it counts for the available pairs.
TEST_F(MahjongTest, APieceIsFreeUncoveredWithAnOpenSideAndACollectingNeighbourIsGone)
{
    // Layer 0: A B A, layer 1 above the middle: B. Row 1 of layer 0: C C.
    Load(GridScene("XXX\\nXX.|.X.\\n...",
                   {{"A.png", 0, 0, 0},
                    {"B.png", 0, 0, 1},
                    {"A.png", 0, 0, 2},
                    {"B.png", 1, 0, 1},
                    {"C.png", 0, 1, 0},
                    {"C.png", 0, 1, 1}},
                   PuzzleObject("TA", "CMahjongPieceType", 401, {{"Textures", "A.png"}}) +
                       PuzzleObject("TB", "CMahjongPieceType", 402, {{"Textures", "B.png"}}) +
                       PuzzleObject("TC", "CMahjongPieceType", 403, {{"Textures", "C.png"}})));
    m_board = Find<CMahjongMinigame>("Puzzle.Lock");
    ASSERT_NE(m_board, nullptr);
    Resume();
    const Piece left = m_board->GetPieceAt(0, 0, 0);
    const Piece middle = m_board->GetPieceAt(0, 0, 1);
    const Piece right = m_board->GetPieceAt(0, 0, 2);
    const Piece top = m_board->GetPieceAt(1, 0, 1);
    const Piece c0 = m_board->GetPieceAt(0, 1, 0);
    const Piece c1 = m_board->GetPieceAt(0, 1, 1);
    ASSERT_TRUE(left && middle && right && top && c0 && c1);
    EXPECT_TRUE(m_board->IsPieceFree(left)) << "column 0";
    EXPECT_TRUE(m_board->IsPieceFree(right)) << "the last column";
    EXPECT_FALSE(m_board->IsPieceFree(middle)) << "covered, both sides taken";
    EXPECT_TRUE(m_board->IsPieceFree(top));
    EXPECT_TRUE(m_board->IsPieceFree(c1)) << "its right cell is empty";
    // Free: left, right, top, c0, c1: the pairs A-A and C-C; B stands alone.
    EXPECT_EQ(m_board->CountAvailablePairs(), 2);
    EXPECT_EQ(m_board->CountRemainingPieces(), 6);

    top->StartCollect(nullptr, nullptr);
    ASSERT_EQ(top->GetState(), CMahjongPiece::kCollecting);
    EXPECT_FALSE(m_board->IsPieceFree(top)) << "a collecting piece is taken no more";
    EXPECT_FALSE(m_board->IsPieceFree(middle)) << "uncovered, but both sides are taken";
    EXPECT_EQ(m_board->CountRemainingPieces(), 5);
    left->StartCollect(nullptr, nullptr);
    EXPECT_TRUE(m_board->IsPieceFree(middle)) << "its cover and its left neighbour fade out";

    c0->SetPendingPosition(0, 1, 0);
    c0->MoveToPendingPosition();
    ASSERT_EQ(c0->GetState(), CMahjongPiece::kMoving);
    EXPECT_FALSE(m_board->IsPieceFree(c0));
    EXPECT_TRUE(m_board->IsPieceFreeOrMoving(c0));
    // Free or moving: middle (B), right (A), c0, c1 (C): only C-C pairs.
    EXPECT_EQ(m_board->CountAvailablePairs(), 1);
}

// The greedy pairing: each piece joins the first open entry it matches, else
// opens one; three of a kind make one pair and one open entry.
TEST_F(MahjongTest, PairingJoinsEachPieceToTheFirstOpenEntryItMatches)
{
    Load(RowScene({"A.png", "B.png", "A.png", "A.png", "B.png", "C.png"}));
    m_board = Find<CMahjongMinigame>("Puzzle.Lock");
    ASSERT_NE(m_board, nullptr);
    Resume();
    std::vector<Piece> row;
    for (int column = 0; column < 6; ++column)
        row.push_back(m_board->GetPieceAt(0, 0, column));
    std::vector<CMahjongMinigame::SPair> pairs;
    m_board->PairUpMatches({}, pairs);
    EXPECT_TRUE(pairs.empty());
    m_board->PairUpMatches(row, pairs);
    ASSERT_EQ(pairs.size(), 4u);
    const std::vector<std::pair<Piece, Piece>> expected = {
        {row[0], row[2]}, {row[1], row[4]}, {row[3], nullptr}, {row[5], nullptr}};
    for (size_t i = 0; i < expected.size(); ++i)
    {
        EXPECT_EQ(pairs[i].first, expected[i].first) << i;
        EXPECT_EQ(pairs[i].second, expected[i].second) << i;
    }
    // Free on this row: the two ends only (A and C).
    EXPECT_EQ(m_board->CountAvailablePairs(), 0);
}

// The sweep drops from the grid the pieces hidden or faded to nothing; the
// piece objects stay in the scene.
TEST_F(MahjongTest, TheSweepDropsHiddenAndTransparentPiecesFromTheGrid)
{
    Load(RowScene({"A.png", "B.png", "A.png", "B.png"}));
    m_board = Find<CMahjongMinigame>("Puzzle.Lock");
    ASSERT_NE(m_board, nullptr);
    Resume();
    const Piece hidden = m_board->GetPieceAt(0, 0, 0);
    const Piece clear = m_board->GetPieceAt(0, 0, 1);
    const Piece faint = m_board->GetPieceAt(0, 0, 2);
    ASSERT_TRUE(hidden && clear && faint);
    hidden->SetVisible(false);
    clear->SetColor(color(1.0f, 1.0f, 1.0f, 0.0f));
    faint->SetColor(color(1.0f, 1.0f, 1.0f, 0.01f));
    m_board->SweepBoard();
    EXPECT_EQ(m_board->GetPieceAt(0, 0, 0), nullptr);
    EXPECT_EQ(m_board->GetPieceAt(0, 0, 1), nullptr);
    EXPECT_EQ(m_board->GetPieceAt(0, 0, 2), faint);
    EXPECT_NE(m_board->GetPieceAt(0, 0, 3), nullptr);
    EXPECT_EQ(m_board->CountRemainingPieces(), 2);
    EXPECT_EQ(Pieces().size(), 4u);
}

TEST_F(MahjongTest, ANonMatchingFreePieceOnlyDeselects)
{
    Load(RowScene({"A.png", "B.png", "A.png", "C.png"}));
    m_board = Find<CMahjongMinigame>("Puzzle.Lock");
    Resume();
    const Piece a = m_board->GetPieceAt(0, 0, 0);
    const Piece c = m_board->GetPieceAt(0, 0, 3);
    ASSERT_FALSE(m_board->IsMatch(a, c));
    m_board->OnPieceClicked(a);
    m_board->OnPieceClicked(c);
    EXPECT_EQ(m_board->GetSelectedPiece(), nullptr);
    EXPECT_FALSE(a->IsSelected());
    EXPECT_FALSE(c->IsSelected());
    EXPECT_EQ(a->GetState(), CMahjongPiece::kIdle);
    EXPECT_EQ(c->GetState(), CMahjongPiece::kIdle);
    // The next click selects.
    m_board->OnPieceClicked(c);
    EXPECT_EQ(m_board->GetSelectedPiece(), c);
}

TEST_F(MahjongTest, TheSelectedPieceLeavesInThePlainLookAndTheNextClickStartsAfresh)
{
    m_ho->itemsLeft = 0;
    LoadBoard({"XXXX"}, Types(1, false));
    Resume();
    const Piece a = m_board->GetPieceAt(0, 0, 0);
    const Piece covered = m_board->GetPieceAt(0, 0, 1);
    const Piece d = m_board->GetPieceAt(0, 0, 3);
    const color plainLook = a->GetColor();
    m_board->OnPieceClicked(a);
    ASSERT_NE(a->GetColor(), plainLook) << "a selected piece is tinted";
    m_board->OnPieceClicked(d);
    ASSERT_EQ(a->GetState(), CMahjongPiece::kCollecting);
    // Both leave alike, as a load would show them.
    EXPECT_FALSE(a->IsSelected());
    EXPECT_EQ(a->GetColor(), plainLook);
    EXPECT_EQ(d->GetColor(), plainLook);
    // The collecting piece counts as no selection: the click selects.
    m_board->OnPieceClicked(covered);
    EXPECT_EQ(m_board->GetSelectedPiece(), covered);
    EXPECT_TRUE(covered->IsSelected());
}

TEST_F(MahjongTest, AnItemPairFliesToItsItemsPlaceInTheList)
{
    // The flight: a one-second path whose ends the board sets; the item's
    // place in the list is (10, 700).
    std::string flight = SlidingScenarioXml("Flight", MinigameGuid, 800, 300, 1.0f);
    // Restored as an item pair: both pieces find the one item.
    Piece a, b;
    LoadFlyingItemPair(flight, false, a, b);
    ASSERT_FALSE(HasFatalFailure());
    Resume();
    m_board->OnPieceClicked(a);
    m_board->OnPieceClicked(b);
    EXPECT_EQ(m_ho->picks, 1);
    ASSERT_EQ(b->GetState(), CMahjongPiece::kCollecting);
    Step(32);
    EXPECT_TRUE(b->GetVisibleFlag());
    EXPECT_EQ(b->GetColor().a, 1.0f) << "a flying piece does not fade";
    Step(40);
    for (const Piece& piece : {a, b})
    {
        EXPECT_NEAR(piece->GetGlobalPosition().x, 10.0f, 0.01f) << piece->GetName();
        EXPECT_NEAR(piece->GetGlobalPosition().y, 700.0f, 0.01f) << piece->GetName();
        EXPECT_EQ(piece->GetColor().a, 0.0f) << "gone once it has arrived";
        EXPECT_FALSE(piece->GetVisibleFlag()) << piece->GetName() << " is put away as a faded piece is";
    }
    const auto scenarios = [&]
    {
        int count = 0;
        for (const std::shared_ptr<CHierarchyObject>& child : std::dynamic_pointer_cast<CHierarchyObject>(m_scene->GetRoot())->GetChildren())
            count += std::dynamic_pointer_cast<CScenario>(child) && !child->IsMarked() ? 1 : 0;
        return count;
    };
    Step(2);
    EXPECT_EQ(scenarios(), 1) << "the copies destroy themselves after their end";
}

// A collection scenario may fade its piece out before its flight ends: a
// piece at alpha 0 is not yet put away. Once the flight is over the piece is
// hidden as a faded one is, and its copy of the collection effect goes.
TEST_F(MahjongTest, APairFadedOutByItsFlightIsPutAwayWhenTheFlightEnds)
{
    std::string flight = SlidingScenarioXml("Flight", MinigameGuid, 800, 300, 1.0f);
    const std::string fade =
        "        <OBJECT NAME=\"Fade\" CLASSNAME=\"CTrack\" GUID=\"" + MinigameGuid(805) +
        "\">\n"
        "          <SCHEMA><PROPERTY NAME=\"Object\">" +
        MinigameGuid(300) +
        "</PROPERTY><PROPERTY NAME=\"Property\">Color</PROPERTY></SCHEMA>\n"
        "          <OBJECT NAME=\"Lit\" CLASSNAME=\"CKeyColor\" GUID=\"" +
        MinigameGuid(806) +
        "\"><SCHEMA><PROPERTY NAME=\"Time Offset\">0</PROPERTY><PROPERTY NAME=\"Blend Mode\">1</PROPERTY>"
        "<PROPERTY NAME=\"Color\">1:1:1:1</PROPERTY></SCHEMA></OBJECT>\n"
        "          <OBJECT NAME=\"Out\" CLASSNAME=\"CKeyColor\" GUID=\"" +
        MinigameGuid(807) +
        "\"><SCHEMA><PROPERTY NAME=\"Time Offset\">0.25</PROPERTY><PROPERTY NAME=\"Blend Mode\">1</PROPERTY>"
        "<PROPERTY NAME=\"Color\">1:1:1:0</PROPERTY></SCHEMA></OBJECT>\n"
        "        </OBJECT>\n";
    const std::string end = "      </OBJECT>\n";
    ASSERT_GE(flight.size(), end.size());
    flight.insert(flight.size() - end.size(), fade);
    Piece a, b;
    LoadFlyingItemPair(flight, true, a, b);
    ASSERT_FALSE(HasFatalFailure());
    Resume();
    m_board->OnPieceClicked(a);
    m_board->OnPieceClicked(b);
    ASSERT_EQ(b->GetState(), CMahjongPiece::kCollecting);
    Step(32);
    for (const Piece& piece : {a, b})
    {
        EXPECT_EQ(piece->GetColor().a, 0.0f) << piece->GetName() << " faded out by its flight";
        EXPECT_TRUE(piece->GetVisibleFlag()) << piece->GetName() << " still flying";
    }
    Step(640);
    for (const Piece& piece : {a, b})
    {
        EXPECT_NEAR(piece->GetGlobalPosition().x, 10.0f, 0.01f) << piece->GetName();
        EXPECT_FALSE(piece->GetVisibleFlag()) << piece->GetName() << " is put away once its flight is over";
        EXPECT_FLOAT_EQ(piece->GetScale().x, 0.6f) << piece->GetName();
        EXPECT_TRUE(EffectsOn(piece).empty()) << piece->GetName();
    }
}

// With a "Collection effect" each piece of a flying item pair gets a copy of
// its own as a child, which plays and flies with it; the scene's own effect
// stays idle where it is.
TEST_F(MahjongTest, EachPieceOfAFlyingItemPairTakesACopyOfTheCollectionEffectAlong)
{
    std::string flight = SlidingScenarioXml("Flight", MinigameGuid, 800, 300, 1.0f);
    Piece a, b;
    LoadFlyingItemPair(flight, true, a, b);
    ASSERT_FALSE(HasFatalFailure());
    const auto sparkle = Find<CParticleEffect2D>("Puzzle.Lock.Sparkle");
    ASSERT_NE(sparkle, nullptr);
    const vec2 home = sparkle->GetGlobalPosition();
    Resume();
    m_board->OnPieceClicked(a);
    m_board->OnPieceClicked(b);
    for (const Piece& piece : {a, b})
    {
        const auto copies = EffectsOn(piece);
        ASSERT_EQ(copies.size(), 1u) << piece->GetName();
        EXPECT_NE(copies[0], sparkle);
        EXPECT_TRUE(copies[0]->IsPlaying()) << piece->GetName();
    }
    EXPECT_FALSE(sparkle->IsPlaying());
    Step(32);
    for (const Piece& piece : {a, b})
    {
        const auto copies = EffectsOn(piece);
        ASSERT_EQ(copies.size(), 1u) << piece->GetName();
        EXPECT_TRUE(copies[0]->GetGlobalPosition().Equals(piece->GetGlobalPosition(), 1e-3f))
            << piece->GetName() << " carries its copy half way";
    }
    EXPECT_TRUE(sparkle->GetGlobalPosition().Equals(home, 1e-3f));
    // Once the flight is over and the copies have played out, none stays on
    // the pieces put away (a save would write it with them).
    Step(640);
    for (const Piece& piece : {a, b})
        EXPECT_TRUE(EffectsOn(piece).empty()) << piece->GetName();
    EXPECT_NE(Find<CParticleEffect2D>("Puzzle.Lock.Sparkle"), nullptr) << "the scene's own effect stays";
}

// The copy of the collection scenario a flying piece plays: its first track
// has the keys at the given positions; its inner keys are points of the
// reference screen, given at (300, 200).
struct SFlightKeysCase
{
    const char* name;
    bool inScene; // the board lies inside a 2D scene shown at twice the reference size
    int keys;
};

class MahjongFlightKeysTest : public MahjongTest, public testing::WithParamInterface<SFlightKeysCase>
{
};

TEST_P(MahjongFlightKeysTest, TheEndsBecomeThePieceAndTheItemAndInnerKeysFollowTheScreen)
{
    const SFlightKeysCase& c = GetParam();
    std::string keys;
    for (int i = 0; i < c.keys; ++i)
        keys += PuzzleObject("K" + std::to_string(i), "CKeyVec2", 802 + i,
                             {{"Time Offset", std::to_string(c.keys > 1 ? float(i) / float(c.keys - 1) : 0.0f)},
                              {"Blend Mode", "1"},
                              {"Position", "300:200"}});
    const std::string flight = PuzzleObject(
        "Flight", "CScenario", 800, {},
        PuzzleObject("Path", "CTrack", 801, {{"Object", MinigameGuid(300)}, {"Property", "Transformation.Position"}},
                     keys));
    // Off a scene the board lies 100 to the right of and 50 below the origin.
    const std::string puzzle =
        PuzzleObject("Puzzle", c.inScene ? "CBaseScene2D" : "CWidget", 60,
                     c.inScene ? PuzzleProperties{} : PuzzleProperties{{"Transformation.Position", "100:50"}},
                     PuzzleObject("Lock", "CMahjongMinigame", 70,
                                  {{"Level description", "XX"}, {"Piece parent", MinigameGuid(300)}},
                                  PuzzleObject("Board", "CWidget", 300) + Types(1, true)));
    SeedRandom(1);
    Load("<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<HIERARCHY>\n" +
         PuzzleObject("Root", "CHierarchyRoot", 51, {}, puzzle + flight) + "</HIERARCHY>\n");
    m_board = Find<CMahjongMinigame>("Puzzle.Lock");
    ASSERT_NE(m_board, nullptr);
    if (c.inScene)
    {
        m_project->SetScreenSize(vec2(2048.0f, 1536.0f));
        const auto scene = Find<CBaseScene2D>("Puzzle");
        ASSERT_NE(scene, nullptr);
        scene->InvalidateTransform();
    }
    m_board->EnterLocation();
    m_ho->itemsLeft = 1;
    const Piece a = m_board->GetPieceAt(0, 0, 0);
    const Piece b = m_board->GetPieceAt(0, 0, 1);
    ASSERT_NE(a, nullptr);
    ASSERT_NE(b, nullptr);
    a->SetHOPicker(true);
    b->SetHOPicker(true);
    ASSERT_TRUE(m_board->FindProperty("Collection scenario", "")->SetValue(MinigameGuid(800)));
    const auto original = Find<CScenario>("Flight");
    ASSERT_NE(original, nullptr);
    Resume();
    m_board->OnPieceClicked(a);
    m_board->OnPieceClicked(b);
    ASSERT_EQ(m_ho->picks, 1);

    int copies = 0;
    for (const std::shared_ptr<CHierarchyObject>& child :
         std::dynamic_pointer_cast<CHierarchyObject>(m_scene->GetRoot())->GetChildren())
    {
        const auto copy = std::dynamic_pointer_cast<CScenario>(child);
        if (!copy || copy == original)
            continue;
        ++copies;
        const std::shared_ptr<CTrack> path = copy->GetTrack(0);
        ASSERT_NE(path, nullptr);
        const auto piece = std::dynamic_pointer_cast<CMahjongPiece>(path->GetTarget());
        ASSERT_TRUE(piece == a || piece == b) << c.name;
        ASSERT_EQ(path->GetKeyCount(), unsigned(c.keys));
        // The item's place in the list is (10, 700) on the screen.
        vec2 item, inner;
        piece->ParentToLocal(item, vec2(10.0f, 700.0f), true);
        if (c.inScene)
            piece->ParentToLocal(inner, vec2(600.0f, 400.0f), true);
        else
            inner = vec2(300.0f, 200.0f);
        for (int i = 0; i < c.keys; ++i)
        {
            vec2 value;
            ASSERT_TRUE(path->GetKeyValue(unsigned(i), value));
            const vec2 expected = i == 0 ? piece->GetPosition() : i + 1 == c.keys ? item : inner;
            EXPECT_NEAR(value.x, expected.x, 1e-3f) << c.name << " key " << i;
            EXPECT_NEAR(value.y, expected.y, 1e-3f) << c.name << " key " << i;
        }
    }
    EXPECT_EQ(copies, 2) << c.name;
}

INSTANTIATE_TEST_SUITE_P(Keys, MahjongFlightKeysTest,
                         testing::Values(SFlightKeysCase{"OneKey", false, 1}, SFlightKeysCase{"TwoKeys", false, 2},
                                         SFlightKeysCase{"InnerKeyOffAScene", false, 3},
                                         SFlightKeysCase{"InnerKeyInAScene", true, 3}),
                         [](const testing::TestParamInfo<SFlightKeysCase>& info) { return std::string(info.param.name); });

TEST_F(MahjongTest, APiecesClickReachesTheBoardOnlyWhileItPlays)
{
    LoadBoard({"XXXX"}, Types(1, false));
    const Piece a = m_board->GetPieceAt(0, 0, 0);
    // Paused from the first load: the click is ignored.
    a->Click(0, vec2());
    EXPECT_EQ(m_board->GetSelectedPiece(), nullptr);
    Resume();
    a->Click(1, vec2());
    EXPECT_EQ(m_board->GetSelectedPiece(), nullptr);
    a->Click(0, vec2());
    EXPECT_EQ(m_board->GetSelectedPiece(), a);
}

// ---- Shuffle

TEST_F(MahjongTest, ABoardWithoutAPairReshufflesAndThePiecesGlide)
{
    // A B C B C A: once the ends are collected B C B C has no free pair.
    SeedRandom(4);
    Load(RowScene({"A.png", "B.png", "C.png", "B.png", "C.png", "A.png"},
                  PuzzleObject("OnAutomaticReshuffle", "CHierarchyObject", 600, {},
                               Note("Note", 601, "note: reshuffled"))));
    m_board = Find<CMahjongMinigame>("Puzzle.Lock");
    ASSERT_NE(m_board, nullptr);
    EXPECT_EQ(m_board->GridPieces().size(), 6u);
    Resume();
    const LogCapture log;
    m_board->OnPieceClicked(m_board->GetPieceAt(0, 0, 0));
    m_board->OnPieceClicked(m_board->GetPieceAt(0, 0, 5));
    EXPECT_EQ(log.Count("note: reshuffled"), 1u);
    std::vector<Piece> moving;
    for (const Piece& piece : Pieces())
        if (piece->GetState() == CMahjongPiece::kMoving)
            moving.push_back(piece);
    ASSERT_EQ(moving.size(), 4u);
    // A piece that changes its cell.
    Piece glider = moving.front();
    for (const Piece& piece : moving)
        if (std::abs(piece->GetMoveTarget().x - piece->GetPosition().x) > 1.0f)
            glider = piece;
    ASSERT_GT(std::abs(glider->GetMoveTarget().x - glider->GetPosition().x), 1.0f);
    const vec2 start = glider->GetPosition();
    const vec2 target = glider->GetMoveTarget();
    Step(32);
    const float k = 0.55f * 0.5f + 1.85f * 0.25f - 1.4f * 0.125f;
    EXPECT_NEAR(glider->GetPosition().x, start.x + (target.x - start.x) * k, 0.01f);
    Step(33);
    for (const Piece& piece : moving)
        EXPECT_EQ(piece->GetState(), CMahjongPiece::kIdle);
    EXPECT_FLOAT_EQ(glider->GetPosition().x, target.x);
    EXPECT_GT(m_board->CountAvailablePairs(), 0);
}

TEST_F(MahjongTest, TheLastTwoStackedPiecesArePulledApart)
{
    const std::string types = PuzzleObject("TA", "CMahjongPieceType", 400, {{"Textures", "A.png"}});
    std::string pieces;
    for (int l = 0; l < 2; ++l)
        pieces += PuzzleObject("p" + std::to_string(l), "CMahjongPiece", 500 + l,
                               {{"Texture Name", "A.png"},
                                {"mahjong_layer", std::to_string(l)},
                                {"mahjong_row", "0"},
                                {"mahjong_column", "1"}});
    Load(PuzzleScene("CMahjongMinigame",
                     {{"Level description", "XXX|.X."}, {"Piece parent", MinigameGuid(300)}, {"loaded_from_save", "1"}},
                     PuzzleObject("Board", "CWidget", 300, {}, pieces) + types));
    m_board = Find<CMahjongMinigame>("Puzzle.Lock");
    ASSERT_TRUE(m_board->SeparateStackedRemainder());
    const Piece upper = Find<CMahjongPiece>("Puzzle.Lock.Board.p1");
    EXPECT_EQ(upper->GetLayer(), 0);
    EXPECT_EQ(upper->GetColumn(), 0);
    Step(70);
    EXPECT_TRUE(m_board->IsPieceFree(upper));
    EXPECT_TRUE(m_board->IsPieceFree(Find<CMahjongPiece>("Puzzle.Lock.Board.p0")));
}

// The upper of the last two stacked pieces goes to layer 0 beside the stack:
// the column to the left, else the right one; on a board of one column the
// row below from the first row, else the row above; on a board of one cell it
// stays on its cell.
struct SStackCase
{
    const char* name;
    const char* level;
    int row, column;             // the stack
    int toRow, toColumn;         // where the upper piece goes
};

class MahjongStackTest : public MahjongTest, public testing::WithParamInterface<SStackCase>
{
};

TEST_P(MahjongStackTest, TheUpperPieceGoesBesideTheStack)
{
    const SStackCase& c = GetParam();
    std::string pieces;
    for (int l = 0; l < 2; ++l)
        pieces += PuzzleObject("p" + std::to_string(l), "CMahjongPiece", 500 + l,
                               {{"Texture Name", "A.png"},
                                {"mahjong_layer", std::to_string(l)},
                                {"mahjong_row", std::to_string(c.row)},
                                {"mahjong_column", std::to_string(c.column)}});
    Load(PuzzleScene("CMahjongMinigame",
                     {{"Level description", c.level}, {"Piece parent", MinigameGuid(300)}, {"loaded_from_save", "1"}},
                     PuzzleObject("Board", "CWidget", 300, {}, pieces) +
                         PuzzleObject("TA", "CMahjongPieceType", 400, {{"Textures", "A.png"}})));
    m_board = Find<CMahjongMinigame>("Puzzle.Lock");
    ASSERT_NE(m_board, nullptr);
    ASSERT_EQ(m_board->GridPieces().size(), 2u) << c.name;
    ASSERT_TRUE(m_board->SeparateStackedRemainder()) << c.name;
    const Piece upper = Find<CMahjongPiece>("Puzzle.Lock.Board.p1");
    const Piece lower = Find<CMahjongPiece>("Puzzle.Lock.Board.p0");
    EXPECT_EQ(upper->GetLayer(), 0) << c.name;
    EXPECT_EQ(upper->GetRow(), c.toRow) << c.name;
    EXPECT_EQ(upper->GetColumn(), c.toColumn) << c.name;
    EXPECT_EQ(lower->GetLayer(), 0) << c.name;
    EXPECT_EQ(lower->GetRow(), c.row) << c.name;
    EXPECT_EQ(lower->GetColumn(), c.column) << c.name;
}

INSTANTIATE_TEST_SUITE_P(Shapes, MahjongStackTest,
                         testing::Values(SStackCase{"LeftOfTheStack", "XXX|.X.", 0, 1, 0, 0},
                                         SStackCase{"RightOfTheFirstColumn", "XX|XX", 0, 0, 0, 1},
                                         SStackCase{"BelowTheFirstRow", "X\\nX|X\\nX", 0, 0, 1, 0},
                                         SStackCase{"AboveALowerRow", "X\\nX|X\\nX", 1, 0, 0, 0},
                                         SStackCase{"OneCell", "X|X", 0, 0, 0, 0}),
                         [](const testing::TestParamInfo<SStackCase>& info) { return std::string(info.param.name); });

// Two item pieces taken while no hidden-object list is active find nothing
// and leave the board by the fade, not along the collection scenario.
TEST_F(MahjongTest, AnItemPairWithoutAnActiveListFadesOut)
{
    Piece a, b;
    LoadFlyingItemPair(SlidingScenarioXml("Flight", MinigameGuid, 800, 300, 1.0f), false, a, b);
    ASSERT_FALSE(HasFatalFailure());
    m_ho->active = false;
    Resume();
    m_board->OnPieceClicked(a);
    m_board->OnPieceClicked(b);
    EXPECT_EQ(m_ho->picks, 0);
    ASSERT_EQ(a->GetState(), CMahjongPiece::kCollecting);
    ASSERT_EQ(b->GetState(), CMahjongPiece::kCollecting);
    Step(10);
    EXPECT_LT(b->GetColor().a, 1.0f) << "fading";
    Step(10);
    for (const Piece& piece : {a, b})
        EXPECT_FALSE(piece->GetVisibleFlag()) << piece->GetName();
}

// Set up before any hidden-object run is active, the board deals on its
// first launch by any road, not only on the run's resume.
TEST_F(MahjongTest, ABoardSetUpWithoutARunDealsWhenItIsLaunched)
{
    m_ho->active = false;
    LoadBoard(kBoardD, Types(4, false));
    EXPECT_TRUE(Pieces().empty()) << "no run yet: the deal waits";
    m_board->Activate();
    EXPECT_EQ(Pieces().size(), 12u);
}

// Items found in the hidden-object scene while the board waited behind it
// leave it more item pairs than items: a resume turns the surplus, the first
// item pairs in board order, into ordinary pairs.
TEST_F(MahjongTest, AResumeTurnsTheItemPairsBeyondTheItemsLeftIntoOrdinaryPairs)
{
    struct SCase
    {
        int itemsLeftAtResume;
        size_t converted;
    };
    for (const SCase& c : {SCase{3, 0}, SCase{2, 2}, SCase{1, 4}, SCase{0, 0}})
    {
        SCOPED_TRACE(c.itemsLeftAtResume);
        m_ho->itemsLeft = 3;
        LoadBoard(kBoardD, Types(2, true));
        ASSERT_FALSE(HasFatalFailure());
        std::vector<Piece> pickers;
        for (const Piece& piece : m_board->GridPieces())
            if (piece->IsHOPicker())
                pickers.push_back(piece);
        ASSERT_EQ(pickers.size(), 6u) << "one item pair per item left";
        m_ho->itemsLeft = c.itemsLeftAtResume;
        m_board->SetPaused(false);
        for (size_t i = 0; i < pickers.size(); ++i)
        {
            const bool converted = i < c.converted;
            EXPECT_EQ(pickers[i]->IsHOPicker(), !converted) << pickers[i]->GetName();
            EXPECT_EQ(pickers[i]->GetTextureName() == "Tiles/Ho.png", !converted) << pickers[i]->GetName();
        }
        m_scene->Finalize();
        m_hudScene->Finalize();
    }
}

// With both hint effects set, a hint marks a free complete pair with them;
// a board without one shows nothing and leaves the effects where they were.
TEST_F(MahjongTest, AHintPutsTheTwoEffectsOnAFreePairOrShowsNothing)
{
    struct SCase
    {
        std::vector<std::string> textures;
        bool pair;
    };
    for (const SCase& c :
         {SCase{{"A.png", "B.png", "B.png", "A.png"}, true}, SCase{{"A.png", "B.png", "A.png", "B.png"}, false}})
    {
        SCOPED_TRACE(c.pair);
        Load(RowScene(c.textures, PuzzleObject("Glow1", "CParticleEffect2D", 241) +
                                      PuzzleObject("Glow2", "CParticleEffect2D", 242)));
        m_board = Find<CMahjongMinigame>("Puzzle.Lock");
        ASSERT_NE(m_board, nullptr);
        ASSERT_TRUE(m_board->FindProperty("Hint particle effect 1", "")->SetValue(MinigameGuid(241)));
        ASSERT_TRUE(m_board->FindProperty("Hint particle effect 2", "")->SetValue(MinigameGuid(242)));
        const auto glow1 = Find<CParticleEffect2D>("Puzzle.Lock.Glow1");
        const auto glow2 = Find<CParticleEffect2D>("Puzzle.Lock.Glow2");
        ASSERT_TRUE(glow1 && glow2);
        glow1->SetGlobalPosition(vec2(-500.0f, -500.0f));
        glow2->SetGlobalPosition(vec2(-500.0f, -500.0f));
        const vec2 before1 = glow1->GetGlobalPosition();
        const CMahjongMinigame::SPair found = m_board->FindHintPair();
        EXPECT_EQ(found.first && found.second, c.pair);
        const Piece first = m_board->GetPieceAt(0, 0, 0), last = m_board->GetPieceAt(0, 0, 3);
        ASSERT_TRUE(first && last);
        first->SetGlobalPosition(vec2(100.0f, 50.0f));
        last->SetGlobalPosition(vec2(300.0f, 50.0f));
        m_board->ShowHint();
        if (c.pair)
        {
            EXPECT_EQ(found.first, first);
            EXPECT_EQ(found.second, last);
            EXPECT_EQ(glow1->GetGlobalPosition(), first->GetGlobalPosition());
            EXPECT_EQ(glow2->GetGlobalPosition(), last->GetGlobalPosition());
        }
        else
            EXPECT_EQ(glow1->GetGlobalPosition(), before1);
        EXPECT_EQ(glow1->IsPlaying(), c.pair);
        EXPECT_EQ(glow2->IsPlaying(), c.pair);
        m_scene->Finalize();
        m_hudScene->Finalize();
    }
}

// A hidden-object style board made new (in the editor) is set to leave the
// HUD alone; one read from its file keeps the value stored there.
TEST_F(MahjongTest, ANewHiddenObjectBoardLeavesTheHudAloneAndALoadedOneKeepsItsValue)
{
    LoadBoard(kBoardD, Types(4, false));
    EXPECT_FALSE(m_board->IsDontTouchHUD()) << "loaded without the field: its default";
    for (const char* className : {"CMahjongMinigame", "CMatchManyMinigame"})
    {
        const auto made =
            std::dynamic_pointer_cast<CBaseMinigame>(m_scene->CreateObject(std::string("New ") + className, className,
                                                                           Find<IHierarchyObject>("Puzzle")));
        ASSERT_NE(made, nullptr) << className;
        EXPECT_TRUE(made->IsDontTouchHUD()) << className;
    }
}

TEST_F(MahjongTest, ASavedBoardComesBackWithoutANewDeal)
{
    m_ho->itemsLeft = 2;
    LoadBoard(kBoardD, Types(4, true), 7);
    Resume();
    std::map<std::string, std::string> textures;
    for (const Piece& piece : Pieces())
        textures[piece->GetName()] = piece->GetTextureName() + (piece->IsHOPicker() ? " HO" : "");
    std::vector<std::pair<Piece, Piece>> script;
    ASSERT_TRUE(BoardSolver(*m_board, Pieces()).Solve(script));
    m_board->OnPieceClicked(script[0].first);
    m_board->OnPieceClicked(script[0].second);
    Step(30);
    const std::string gone1 = script[0].first->GetName(), gone2 = script[0].second->GetName();
    SaveAndReload();
    m_board = Find<CMahjongMinigame>("Puzzle.Lock");
    ASSERT_NE(m_board, nullptr);
    EXPECT_EQ(Pieces().size(), 12u);
    for (const Piece& piece : Pieces())
        EXPECT_EQ(piece->GetTextureName() + (piece->IsHOPicker() ? " HO" : ""), textures[piece->GetName()]);
    EXPECT_EQ(m_board->GridPieces().size(), 10u);
    for (const Piece& piece : m_board->GridPieces())
        EXPECT_TRUE(piece->GetName() != gone1 && piece->GetName() != gone2);
    // The collected pair stays as its fade left it: hidden at alpha 0.
    for (const Piece& piece : Pieces())
        if (piece->GetName() == gone1 || piece->GetName() == gone2)
        {
            EXPECT_FALSE(piece->GetVisibleFlag()) << piece->GetName();
            EXPECT_EQ(piece->GetColor().a, 0.0f) << piece->GetName();
        }
    std::vector<std::pair<Piece, Piece>> rest;
    EXPECT_TRUE(BoardSolver(*m_board, m_board->GridPieces()).Solve(rest));
}

TEST_F(MahjongTest, ASavedPieceOutsideTheGridIsLeftOutWithAnError)
{
    const std::string pieces =
        PuzzleObject("p0", "CMahjongPiece", 500, {{"mahjong_layer", "0"}, {"mahjong_row", "0"}, {"mahjong_column", "0"}}) +
        PuzzleObject("far", "CMahjongPiece", 501, {{"mahjong_layer", "3"}, {"mahjong_row", "0"}, {"mahjong_column", "9"}});
    const LogCapture log;
    Load(PuzzleScene("CMahjongMinigame",
                     {{"Level description", "XX"}, {"Piece parent", MinigameGuid(300)}, {"loaded_from_save", "1"}},
                     PuzzleObject("Board", "CWidget", 300, {}, pieces) + Types(1, false)));
    m_board = Find<CMahjongMinigame>("Puzzle.Lock");
    EXPECT_EQ(m_board->GridPieces().size(), 1u);
    EXPECT_EQ(log.Count("far lies outside the board"), 1u) << testing::PrintToString(log.Lines());
}

TEST_F(MahjongTest, AShuffledBoardPutsThePiecesUnderTheirParentLayerByLayer)
{
    LoadBoard(kBoardD, Types(4, false));
    // The two pieces of the upper layer go first among the board's children.
    for (const Piece& top : {m_board->GetPieceAt(1, 1, 1), m_board->GetPieceAt(1, 1, 2)})
    {
        ASSERT_NE(top, nullptr);
        while (top->MoveUp())
        {
        }
    }
    ASSERT_EQ(Pieces().front()->GetLayer(), 1);
    m_board->DoShuffle(0, false);
    const std::vector<Piece> order = Pieces();
    ASSERT_EQ(order.size(), 12u);
    // Layer by layer, row by row, column by column.
    for (size_t i = 1; i < order.size(); ++i)
    {
        const auto key = [](const Piece& p) { return std::make_tuple(p->GetLayer(), p->GetRow(), p->GetColumn()); };
        EXPECT_LT(key(order[i - 1]), key(order[i])) << i;
    }
}

TEST_F(MahjongTest, SqueezeGathersThePiecesAtHalfTheClientSize)
{
    LoadBoard({"XXXX"}, Types(1, false));
    m_board->Squeeze();
    for (const Piece& piece : Pieces())
    {
        EXPECT_FLOAT_EQ(piece->GetGlobalPosition().x, 512.0f);
        EXPECT_FLOAT_EQ(piece->GetGlobalPosition().y, 384.0f);
    }
}

TEST_F(MahjongTest, TheShuffleButtonShufflesOnlyTheOneBoardOfItsHierarchy)
{
    const std::string button = PuzzleObject("Shuffle", "CMahjongShuffleButton", 700, {{"Width", "20"}, {"Height", "20"}});
    LoadBoard({"XXXX"}, Types(1, false), 1, "", button);
    const auto shuffle = Find<CMahjongShuffleButton>("Shuffle");
    ASSERT_NE(shuffle, nullptr);
    EXPECT_EQ(shuffle->GetMinigame(), m_board);
    m_scene->Finalize();
    m_hudScene->Finalize();
    const std::string second =
        PuzzleObject("Second", "CMahjongMinigame", 710, {{"Level description", "XX"}, {"Piece parent", MinigameGuid(711)}},
                     PuzzleObject("Board2", "CWidget", 711) + PuzzleObject("T9", "CMahjongPieceType", 712, {{"Textures", "Z.png"}}));
    LoadBoard({"XXXX"}, Types(1, false), 1, "", button + second);
    EXPECT_EQ(Find<CMahjongShuffleButton>("Shuffle")->GetMinigame(), nullptr);
}

TEST_F(MahjongTest, PerformShuffleRightAfterTheStartReportsNoRetry)
{
    LoadBoard(kBoardD, Types(4, false));
    Resume();
    const size_t before = m_project->events.size();
    m_board->PerformShuffle();
    Step(70);
    const auto retries = [&]
    {
        return std::count_if(m_project->events.begin() + std::ptrdiff_t(before), m_project->events.end(),
                             [](const SRecordedEvent& e) { return e.event == EAchievementEvent::Retry; });
    };
    EXPECT_EQ(retries(), 0);
    m_board->PerformShuffle();
    EXPECT_EQ(retries(), 1);
}

// ---- The hidden-object base

TEST_F(MahjongTest, TheHiddenObjectBasePausesResumesAndReportsEachPeriodOnce)
{
    LoadBoard(kBoardD, Types(4, true));
    EXPECT_TRUE(m_board->IsLoadedFromSave());
    EXPECT_TRUE(m_board->IsPaused());
    EXPECT_TRUE(m_board->IsMinigameBusy());
    m_board->SetPaused(false);
    EXPECT_TRUE(m_board->IsVisible());
    EXPECT_FALSE(m_ho->shown);
    EXPECT_FALSE(m_ho->visuals);
    const std::vector<SRecordedEvent> start = {{EAchievementEvent::Enter, 0, EAchievementCategory::Minigame},
                                               {EAchievementEvent::Start, 0, EAchievementCategory::Minigame}};
    EXPECT_EQ(m_project->events, start);
    m_board->SetPaused(false);
    EXPECT_EQ(m_project->events, start);
    m_project->events.clear();
    m_board->SetPaused(true);
    EXPECT_FALSE(m_board->IsVisible());
    EXPECT_TRUE(m_ho->shown);
    EXPECT_TRUE(m_board->CanFinishHoInstance());
    const std::vector<SRecordedEvent> end = {
        {EAchievementEvent::Finish, EAchievementEventAttribute::Cancel, EAchievementCategory::Minigame},
        {EAchievementEvent::Leave, 0, EAchievementCategory::Minigame}};
    EXPECT_EQ(m_project->events, end);
}

// Which transition scenario a resume and a pause play: the transition pair
// only when both are set, the start scenario on every resume while none was
// missing at the start, else the board simply shows and hides.
TEST_F(MahjongTest, ResumesAndPausesPlayTheStartOrTheTransitionScenarios)
{
    struct SCase
    {
        const char* name;
        bool start, activate, deactivate;
        bool startPlayed;               // "start_scenario_played" after the launch
        const char* firstResume;        // the scenario playing after the first resume, or ""
        const char* pause;              // after the pause
        bool visibleWhilePaused;
        const char* secondResume;       // after the next resume
    };
    const SCase cases[] = {
        {"no scenarios", false, false, false, true, "", "", false, ""},
        {"only the activate scenario", false, true, false, true, "", "", false, ""},
        {"only the deactivate scenario", false, false, true, true, "", "", false, ""},
        {"the pair without a start scenario", false, true, true, true, "Activate", "Deactivate", true, "Activate"},
        {"a start scenario and the pair", true, true, true, false, "Start", "Deactivate", true, "Start"},
        {"a start scenario alone", true, false, false, false, "Start", "", false, "Start"},
    };
    for (const SCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        const std::string description = kBoardD[0] + "|" + kBoardD[1];
        // Scenario ids below 256 (the test ids wrap above).
        const std::string scenarios = (c.start ? MinigameScenario("Start", 200, 1.0f) : "") +
                                      (c.activate ? MinigameScenario("Activate", 210, 1.0f) : "") +
                                      (c.deactivate ? MinigameScenario("Deactivate", 220, 1.0f) : "");
        Load(PuzzleScene("CMahjongMinigame",
                         {{"Level description", description},
                          {"Piece parent", MinigameGuid(300)},
                          {"Start game scenario", c.start ? MinigameGuid(200) : ""},
                          {"Activate scenario", c.activate ? MinigameGuid(210) : ""},
                          {"Deactivate scenario", c.deactivate ? MinigameGuid(220) : ""}},
                         PuzzleObject("Board", "CWidget", 300) + Types(2, false) + scenarios));
        m_board = Find<CMahjongMinigame>("Puzzle.Lock");
        ASSERT_NE(m_board, nullptr);
        const auto playing = [&]
        {
            std::string names;
            for (const char* name : {"Start", "Activate", "Deactivate"})
                if (const auto scenario = Find<CScenario>(std::string("Puzzle.Lock.") + name);
                    scenario && scenario->IsPlaying())
                    names += name;
            return names;
        };
        m_board->SetPaused(false);
        EXPECT_EQ(m_board->IsStartScenarioPlayed(), c.startPlayed);
        EXPECT_TRUE(m_board->IsVisible());
        EXPECT_EQ(playing(), c.firstResume);
        Step(70);
        m_board->SetPaused(true);
        EXPECT_EQ(playing(), c.pause);
        EXPECT_EQ(m_board->IsVisible(), c.visibleWhilePaused);
        Step(70);
        m_board->SetPaused(false);
        EXPECT_EQ(playing(), c.secondResume);
        EXPECT_EQ(m_board->IsStartScenarioPlayed(), c.startPlayed) << "playing the start scenario does not set it";
        m_scene->Finalize();
        m_hudScene->Finalize();
    }
}

TEST_F(MahjongTest, TheLastFindEndsTheRunAfterTheWinScenario)
{
    struct SCase
    {
        bool winScenario;
        int skipsAtOnce;
        bool finishesItself;
    };
    for (const SCase& c : {SCase{false, 0, true}, SCase{true, 0, false}})
    {
        m_ho->skips = 0;
        const std::string win = c.winScenario ? MinigameScenario("Win", 800, 1.0f) : "";
        std::string description = kBoardD[0] + "|" + kBoardD[1];
        Load(PuzzleScene("CMahjongMinigame",
                         {{"Level description", description},
                          {"Piece parent", MinigameGuid(300)},
                          {"Win game scenario", c.winScenario ? MinigameGuid(800) : ""}},
                         PuzzleObject("Board", "CWidget", 300) + Types(2, false) + win));
        m_board = Find<CMahjongMinigame>("Puzzle.Lock");
        Resume();
        m_board->OnHoItemsFound();
        EXPECT_EQ(m_board->CanFinishHoInstance(), c.finishesItself);
        Step(1);
        EXPECT_EQ(m_ho->skips, c.skipsAtOnce);
        Step(70);
        EXPECT_EQ(m_ho->skips, c.winScenario ? 1 : 0);
        EXPECT_TRUE(m_board->CanFinishHoInstance());
        m_scene->Finalize();
        m_hudScene->Finalize();
    }
}

// A pause while the win scenario plays holds the run's end back until the
// board is in front again with the scenario over; the pause reports nothing,
// the last find has reported the period's end already.
TEST_F(MahjongTest, APauseDuringTheWinScenarioHoldsTheRunsEndUntilTheResume)
{
    m_ho->skips = 0;
    const std::string description = kBoardD[0] + "|" + kBoardD[1];
    Load(PuzzleScene("CMahjongMinigame",
                     {{"Level description", description},
                      {"Piece parent", MinigameGuid(300)},
                      {"Win game scenario", MinigameGuid(200)}},
                     PuzzleObject("Board", "CWidget", 300) + Types(2, false) + MinigameScenario("Win", 200, 1.0f)));
    m_board = Find<CMahjongMinigame>("Puzzle.Lock");
    ASSERT_NE(m_board, nullptr);
    Resume();
    m_board->OnHoItemsFound();
    EXPECT_TRUE(m_board->IsWinning());
    m_project->events.clear();
    m_board->SetPaused(true);
    EXPECT_TRUE(m_project->events.empty());
    Step(70);
    EXPECT_EQ(m_ho->skips, 0) << "paused, the run is not ended";
    EXPECT_FALSE(m_board->IsWon());
    m_board->SetPaused(false);
    Step(1);
    EXPECT_EQ(m_ho->skips, 1);
    EXPECT_TRUE(m_board->IsWon());
    EXPECT_FALSE(m_board->IsWinning());
}

TEST_F(MahjongTest, TheHintScreenTogglesAndHoldsClicksBack)
{
    const std::string screen = PuzzleObject("HintScreen", "CWidget", 720, {{"Visible", "0"}});
    std::string description = "XXXX";
    Load(PuzzleScene("CMahjongMinigame",
                     {{"Level description", description},
                      {"Piece parent", MinigameGuid(300)},
                      {"Hint screen", MinigameGuid(720)}},
                     PuzzleObject("Board", "CWidget", 300) + Types(1, false), screen));
    m_board = Find<CMahjongMinigame>("Puzzle.Lock");
    Resume();
    m_board->ShowHint();
    EXPECT_TRUE(m_board->IsHintScreenVisible());
    const Piece a = m_board->GetPieceAt(0, 0, 0);
    a->Click(0, vec2());
    EXPECT_EQ(m_board->GetSelectedPiece(), nullptr);
    m_board->ShowHint();
    EXPECT_FALSE(m_board->IsHintScreenVisible());
    a->Click(0, vec2());
    EXPECT_EQ(m_board->GetSelectedPiece(), a);
}

// A board read into an editor starts neither marked as loaded nor paused
// (the game's first load does both); one made new in a scene leaves the HUD
// alone, one read from a file keeps its stored "Dont touch HUD".
TEST_F(MahjongTest, AnEditorsLoadLeavesTheBoardUnpausedAndANewBoardLeavesTheHudAlone)
{
    const std::string xml = PuzzleScene("CMahjongMinigame", {{"Level description", "XX"}}, "");
    struct SCase
    {
        const char* name;
        bool editor;
        bool loadedAndPaused;
    };
    for (const SCase& c : {SCase{"the game", false, true}, SCase{"an editor", true, false}})
    {
        SCOPED_TRACE(c.name);
        const std::shared_ptr<CHierarchy> scene = CHierarchy::Create(c.editor);
        scene->SetProject(m_project);
        std::vector<uint8_t> bytes(xml.begin(), xml.end());
        ASSERT_TRUE(scene->LoadFromXml(std::make_shared<CMemoryStreamReader>(&bytes, "board"), true));
        const auto board = std::dynamic_pointer_cast<CMahjongMinigame>(scene->FindObjectByPath("Puzzle.Lock"));
        ASSERT_NE(board, nullptr);
        EXPECT_EQ(board->IsLoadedFromSave(), c.loadedAndPaused);
        EXPECT_EQ(board->IsPaused(), c.loadedAndPaused);
        EXPECT_FALSE(board->IsDontTouchHUD()) << "read from a file";
        const auto made =
            std::dynamic_pointer_cast<CMahjongMinigame>(scene->CreateObject("Made", "CMahjongMinigame", nullptr));
        ASSERT_NE(made, nullptr);
        EXPECT_TRUE(made->IsDontTouchHUD()) << "made new";
        scene->Finalize();
    }
}

// ---- Hit maps made in the editor

void PutLittleEndian(std::string& out, uint32_t value, int bytes)
{
    for (int i = 0; i < bytes; ++i)
        out += char((value >> (8 * i)) & 0xFF);
}

// The fixture's mask as the engine's converter makes it, with the BMP
// headers written out field by field.
std::string ExpectedDragonHitmap(int divisor, uint32_t width, uint32_t height)
{
    std::vector<uint8_t> png;
    const std::string file = ReadFile(std::string(TARVO_TEST_FIXTURES) + "/mahjong/Dragon.PNG");
    png.assign(file.begin(), file.end());
    const CHitmapImage reference(PNG::Load(std::make_shared<CMemoryStreamReader>(&png, "Dragon.PNG")), divisor);
    EXPECT_TRUE(reference.IsLoaded());
    const uint32_t stride = 4 * ((width + 31) / 32);
    std::string out = "BM";
    PutLittleEndian(out, 62 + stride * height, 4);
    PutLittleEndian(out, 0, 4);
    PutLittleEndian(out, 62, 4);
    PutLittleEndian(out, 40, 4);
    PutLittleEndian(out, width, 4);
    PutLittleEndian(out, uint32_t(-int32_t(height)), 4);
    PutLittleEndian(out, 1, 2);
    PutLittleEndian(out, 1, 2);
    PutLittleEndian(out, 0, 4);
    PutLittleEndian(out, stride * height, 4);
    PutLittleEndian(out, 2835, 4);
    PutLittleEndian(out, 2835, 4);
    PutLittleEndian(out, 0, 8);
    out += std::string("\x00\x00\x00\xFF\xFF\xFF\xFF\xFF", 8);
    out.append(reference.GetMask().begin(), reference.GetMask().end());
    return out;
}

struct SHitmapCase
{
    const char* base;    // "Hitmap generation base"
    const char* texture; // the first of "Textures"
    int quality;
    const char* written; // the hit map's name; null when nothing may be written
    uint32_t width, height;
    size_t bytes;
};

// A hand-made 33 x 2 picture (opaque runs, a faint pair below the alpha
// threshold) in the game's "Tiles" folder. Switching "Generate hitmap" on
// writes the mask beside the picture and names it in "Hitmap file"; a name
// without a capital ".PNG" or ".DDS", or a picture that is not there, is
// refused with a warning and leaves everything as it was. The request reads
// false again either way.
TEST(MahjongPieceTypeHitmap, GeneratingWritesTheMaskBesideThePictureOrWarns)
{
    const SHitmapCase cases[] = {
        {"", "Tiles/Dragon.PNG", 1, "Tiles/Dragon_hitmap.bmp", 33, 2, 78},
        {"Tiles/Dragon.PNG", "Tiles/Other.PNG", 0, "Tiles/Dragon_hitmap.bmp", 16, 1, 66},
        {"dragon.png", "Tiles/Dragon.PNG", 1, nullptr, 0, 0, 0},
        {"Tiles/Missing.PNG", "", 1, nullptr, 0, 0, 0},
        {"", "", 1, nullptr, 0, 0, 0},
    };
    for (const SHitmapCase& c : cases)
    {
        SCOPED_TRACE(std::string(c.base) + " / " + c.texture);
        ASSERT_NE(CKelm::CreateCore(), nullptr);
        CKelm::RegisterEngineClasses();
        RegisterMinigameClasses();
        {
            const TempDir dir;
            std::filesystem::create_directories(dir.Path() / "Tiles");
            std::filesystem::copy_file(std::string(TARVO_TEST_FIXTURES) + "/mahjong/Dragon.PNG",
                                       dir.Path() / "Tiles" / "Dragon.PNG");
            CKelm::GetServiceSlots().fileSystem = MakeFileSystem(dir.Path().string());
            ASSERT_NE(CKelm::GetServiceSlots().fileSystem, nullptr);

            const auto type = std::make_shared<CMahjongPieceType>();
            ASSERT_TRUE(type->FindProperty("Hitmap generation base", "Hitmap Generation")->SetValue(std::string(c.base)));
            ASSERT_TRUE(type->FindProperty("Generation quality", "Hitmap Generation")->SetValue(c.quality));
            if (*c.texture != 0)
                type->SetTextures({c.texture});
            ASSERT_TRUE(type->FindProperty("Hitmap file", "")->SetValue(std::string("old_hitmap.bmp")));
            EXPECT_FALSE(std::filesystem::exists(dir.Path() / "Tiles" / "Dragon_hitmap.bmp"))
                << "no other field makes a hit map";

            const LogCapture log;
            const std::shared_ptr<IProperty> flag = type->FindProperty("Generate hitmap", "Hitmap Generation");
            ASSERT_TRUE(flag->SetValue(true));
            bool raised = true;
            ASSERT_TRUE(flag->GetValue(raised));
            EXPECT_FALSE(raised);
            if (c.written != nullptr)
            {
                std::string logged;
                for (const std::string& line : log.Lines())
                    logged += line + "\n";
                EXPECT_EQ(type->GetHitmapFile(), c.written) << logged;
                const std::string file = ReadFile(dir.Path() / c.written);
                EXPECT_EQ(file.size(), c.bytes);
                EXPECT_EQ(file, ExpectedDragonHitmap(c.quality == 0 ? 2 : 1, c.width, c.height));
            }
            else
            {
                EXPECT_EQ(type->GetHitmapFile(), "old_hitmap.bmp");
                const std::string base = *c.base != 0 ? c.base : c.texture;
                EXPECT_EQ(log.Contains("Hitmap base file not supported: " + base), !base.empty());
                for (const auto& entry : std::filesystem::recursive_directory_iterator(dir.Path()))
                    EXPECT_EQ(entry.path().string().find("_hitmap"), std::string::npos) << entry.path();
            }
        }
        CKelm::DestroyCore();
        CKelm::GetServiceSlots() = SKelmServiceSlots();
    }
}

// ---- Looks drawn by a renderer (the null one): the additive overlay

class MahjongLookTest : public MahjongTest
{
protected:
    void SetUp() override
    {
        MahjongTest::SetUp();
        m_renderer = CreateGfxRenderer(nullptr, CKelm::GetCurrent(), RendererType::Null);
        ASSERT_NE(m_renderer, nullptr);
        CKelm::GetServiceSlots().renderer = m_renderer;
    }
    void TearDown() override
    {
        MahjongTest::TearDown();
        m_renderer.reset();
    }
    std::shared_ptr<IGfxRenderer> m_renderer;
};

void ExpectColor(const color& actual, const color& expected, const char* what)
{
    EXPECT_NEAR(actual.r, expected.r, 1e-5f) << what;
    EXPECT_NEAR(actual.g, expected.g, 1e-5f) << what;
    EXPECT_NEAR(actual.b, expected.b, 1e-5f) << what;
    EXPECT_NEAR(actual.a, expected.a, 1e-5f) << what;
}

// With "Use additive selection" a free piece under the pointer keeps its own
// colour and a copy of its picture is added above it at a third of the
// piece's alpha; selected, the copy takes the selection colour at that
// strength and keeps it while the pointer passes; leaving clears it. A
// colour pass over the piece leaves the copy its own colour, a new size
// reaches it, and it is drawn above the piece's own picture. Without the
// option the piece is tinted and no copy is ever made.
TEST_F(MahjongLookTest, TheAdditiveOverlayBrightensHoveredAndSelectedPiecesInsteadOfTheTint)
{
    const color selection(1.0f, 0.8f, 0.2f, 0.9f);
    const color highlight(0.5f, 0.6f, 1.0f, 1.0f);
    const color white(1.0f, 1.0f, 1.0f, 1.0f);
    const color clear(1.0f, 1.0f, 1.0f, 0.0f);
    for (const bool additive : {true, false})
    {
        SCOPED_TRACE(additive ? "additive" : "tint");
        SeedRandom(3);
        Load(PuzzleScene("CMahjongMinigame",
                         {{"Level description", kBoardD[0] + "|" + kBoardD[1]},
                          {"Piece parent", MinigameGuid(300)},
                          {"Use additive selection", additive ? "1" : "0"},
                          {"Additive layer intensity", "0.333"},
                          {"Selection color", "1:0.8:0.2:0.9"},
                          {"Highlight color", "0.5:0.6:1:1"}},
                         PuzzleObject("Board", "CWidget", 300) + Types(4, true)));
        m_board = Find<CMahjongMinigame>("Puzzle.Lock");
        ASSERT_NE(m_board, nullptr);
        m_board->EnterLocation();
        const Piece piece = m_board->GetPieceAt(0, 0, 0);
        const Piece covered = m_board->GetPieceAt(0, 0, 1);
        ASSERT_TRUE(piece && covered && m_board->IsPieceFree(piece) && !m_board->IsPieceFree(covered));

        piece->MouseEnter(nullptr, vec2());
        if (additive)
        {
            const std::shared_ptr<IGfxImage2D> overlay = piece->GetSelectionOverlay();
            ASSERT_NE(overlay, nullptr);
            EXPECT_EQ(overlay->GetBlendMode(), AlphaBlend::Additive);
            EXPECT_EQ(overlay->GetTextureName(), piece->GetTextureName());
            EXPECT_FLOAT_EQ(overlay->GetWidth(), 60.0f);
            EXPECT_FLOAT_EQ(overlay->GetHeight(), 80.0f);
            ExpectColor(piece->GetColor(), white, "no tint under the pointer");
            ExpectColor(overlay->GetColor(), color(1.0f, 1.0f, 1.0f, 0.333f), "hover overlay");
            piece->Select();
            ExpectColor(overlay->GetColor(), color(1.0f, 0.8f, 0.2f, 0.9f * 0.333f), "selected overlay");
            piece->MouseLeave(nullptr, vec2());
            piece->MouseEnter(nullptr, vec2());
            ExpectColor(overlay->GetColor(), color(1.0f, 0.8f, 0.2f, 0.9f * 0.333f), "kept while selected");
            piece->ApplyColorToGfx();
            ExpectColor(overlay->GetColor(), color(1.0f, 0.8f, 0.2f, 0.9f * 0.333f), "kept by a colour pass");
            piece->Deselect();
            ExpectColor(overlay->GetColor(), color(1.0f, 1.0f, 1.0f, 0.333f), "hover again after deselection");
            piece->MouseLeave(nullptr, vec2());
            ExpectColor(overlay->GetColor(), clear, "cleared on leaving");
            covered->MouseEnter(nullptr, vec2());
            if (const auto other = covered->GetSelectionOverlay())
            {
                EXPECT_EQ(other->GetColor().a, 0.0f) << "a covered piece is not brightened";
            }
            ASSERT_TRUE(piece->FindProperty("Width", "")->SetValue(72.0f));
            EXPECT_FLOAT_EQ(overlay->GetWidth(), 72.0f);
            piece->ApplyDrawOrder(true);
            for (size_t i = 0; i < piece->GetGfxCount(); ++i)
            {
                if (piece->GetGfx(i) != overlay)
                {
                    EXPECT_GT(overlay->GetDrawOrder(), piece->GetGfx(i)->GetDrawOrder());
                }
            }
            piece->RemoveSelectionOverlay();
            EXPECT_EQ(piece->GetSelectionOverlay(), nullptr);
            piece->MouseEnter(nullptr, vec2());
            ASSERT_NE(piece->GetSelectionOverlay(), nullptr) << "made again when needed";
            EXPECT_TRUE(piece->GetSelectionOverlay()->IsVisible());
            piece->RemoveSelectionOverlay();
            piece->SetVisible(false);
            piece->MouseEnter(nullptr, vec2());
            ASSERT_NE(piece->GetSelectionOverlay(), nullptr);
            EXPECT_FALSE(piece->GetSelectionOverlay()->IsVisible()) << "a hidden piece's overlay stays hidden";
        }
        else
        {
            ExpectColor(piece->GetColor(), highlight, "hover tint");
            piece->Select();
            ExpectColor(piece->GetColor(), selection, "selection tint");
            piece->Deselect();
            piece->MouseLeave(nullptr, vec2());
            ExpectColor(piece->GetColor(), white, "untinted after leaving");
            for (const Piece& any : Pieces())
                EXPECT_EQ(any->GetSelectionOverlay(), nullptr) << any->GetName();
        }
        m_scene->Finalize();
        m_hudScene->Finalize();
    }
}

// The count label's font is gathered with every digit it can show; a board
// without a label adds nothing of its own.
TEST_F(MahjongTest, TheCountLabelsFontIsGatheredWithTheDigits)
{
    struct SCase
    {
        const char* name;
        const char* labelClass;
        bool referenced;
        bool gathered;
    };
    for (const SCase& c : {SCase{"label", "CLabel", true, true}, SCase{"no label", "CLabel", false, false},
                           SCase{"a label of another kind is no count label", "CDynamicLabel", true, false}})
    {
        SCOPED_TRACE(c.name);
        Load(PuzzleScene("CMahjongMinigame",
                         {{"Level description", kBoardD[0] + "|" + kBoardD[1]},
                          {"Piece parent", MinigameGuid(300)},
                          {"Pieces to collect count", c.referenced ? MinigameGuid(310) : std::string()}},
                         PuzzleObject("Board", "CWidget", 300) +
                             PuzzleObject("Count", c.labelClass, 310, {{"Font Name", "MahjongDigits"}}) +
                             Types(4, true)));
        const auto board = Find<CMahjongMinigame>("Puzzle.Lock");
        ASSERT_NE(board, nullptr);
        std::vector<std::pair<std::string, std::string>> pairs;
        board->GatherFontTexts(pairs);
        const auto digits = std::find(pairs.begin(), pairs.end(),
                                      std::pair<std::string, std::string>("MahjongDigits", "0123456789"));
        EXPECT_EQ(digits != pairs.end(), c.gathered);
        m_scene->Finalize();
        m_hudScene->Finalize();
    }
}

// "Selection panel 1" names a panel: a load hides it; a widget of another
// kind is not the selection panel and is left alone.
TEST_F(MahjongTest, TheSelectionPanelIsAPanelThatALoadHides)
{
    struct SCase
    {
        const char* panelClass;
        bool visibleAfterLoad;
    };
    for (const SCase& c : {SCase{"CPanel", false}, SCase{"CWidget", true}})
    {
        SCOPED_TRACE(c.panelClass);
        Load(PuzzleScene("CMahjongMinigame",
                         {{"Level description", kBoardD[0] + "|" + kBoardD[1]},
                          {"Piece parent", MinigameGuid(300)},
                          {"Selection panel 1", MinigameGuid(320)}},
                         PuzzleObject("Board", "CWidget", 300) + PuzzleObject("Selection", c.panelClass, 320) +
                             Types(4, true)));
        const auto selection = Find<CWidget>("Puzzle.Lock.Selection");
        ASSERT_NE(selection, nullptr);
        EXPECT_EQ(selection->IsVisible(), c.visibleAfterLoad);
        m_scene->Finalize();
        m_hudScene->Finalize();
    }
}

// ---- The board hosted by a hidden-object run (the standard table's row)

constexpr const char* kHostedBoard = "Screen.Finds.Board";

// Collects the free pairs the solver finds over the live pieces, in its
// order; with stopBeforeLastLens, up to the last pair of lenses, which stays.
// The run's win (its last find in) ends the board: it goes behind the scene
// and takes no more pairs.
void CollectHostedPairs(MinigameRig& rig, bool stopBeforeLastLens)
{
    const auto board = rig.Find<CMahjongMinigame>(kHostedBoard);
    ASSERT_NE(board, nullptr);
    std::vector<std::pair<Piece, Piece>> script;
    ASSERT_TRUE(BoardSolver(*board, board->GridPieces()).Solve(script));
    int lensPairs = int(std::count_if(script.begin(), script.end(),
                                      [](const std::pair<Piece, Piece>& pair) { return pair.first->IsHOPicker(); }));
    for (const auto& [a, b] : script)
    {
        if (a->IsHOPicker() && stopBeforeLastLens && lensPairs == 1)
            return;
        if (board->IsFinished())
        {
            EXPECT_EQ(lensPairs, 0) << "the board ended before its last lenses";
            EXPECT_FALSE(board->IsVisible()) << "ended with its run, the board goes behind the scene";
            break;
        }
        lensPairs -= a->IsHOPicker() ? 1 : 0;
        rig.Click(std::string(kHostedBoard) + ".Pieces." + a->GetName());
        rig.Click(std::string(kHostedBoard) + ".Pieces." + b->GetName());
        ASSERT_EQ(b->GetState(), CMahjongPiece::kCollecting) << a->GetName() << " " << b->GetName();
        rig.Frames(24);
    }
    rig.Seconds(3.0f); // the lenses' flights and the finds' flights end
}
} // namespace MahjongTests

Tarvo::Test::SMinigameRow MahjongHostedRow()
{
    using namespace Tarvo;
    using namespace Tarvo::Test;
    SMinigameRow row;
    row.name = "MahjongHosted";
    row.scene = "mahjong_ho.kelmmap";
    row.seed = 3;
    row.finish = ERigFinish::HoInstance;
    row.minigame = MahjongTests::kHostedBoard;
    row.hoInstance = "Run";
    // Without a win scenario the run ends by its last find.
    row.hoFinishAttribute = EAchievementEventAttribute::None;
    // The last step collects every pair but the last lenses' and checks each
    // pair it holds as it goes: no save is cut into it.
    row.cutFinishingMove = false;
    row.solve = {
        [](MinigameRig& rig)
        {
            rig.Frames(2);
            const auto board = rig.Find<CMahjongMinigame>(MahjongTests::kHostedBoard);
            ASSERT_NE(board, nullptr);
            ASSERT_TRUE(board->IsMinigameActive()) << "the run's start launches the board";
            EXPECT_FALSE(board->IsPaused()) << "and brings it forward";
            EXPECT_TRUE(board->IsVisible());
            const std::vector<MahjongTests::Piece> pieces = board->GridPieces();
            EXPECT_EQ(std::count_if(pieces.begin(), pieces.end(),
                                    [](const MahjongTests::Piece& piece) { return piece->IsHOPicker(); }),
                      4)
                << "one lens pair for each of the run's two items";
        },
        [](MinigameRig& rig) { MahjongTests::CollectHostedPairs(rig, true); },
        [](MinigameRig& rig) { MahjongTests::CollectHostedPairs(rig, false); },
    };
    row.saveIndex = 2;
    row.afterSkip = [](MinigameRig& rig)
    {
        const auto board = rig.Find<CMahjongMinigame>(MahjongTests::kHostedBoard);
        ASSERT_NE(board, nullptr);
        const std::vector<MahjongTests::Piece> pieces = board->GridPieces();
        EXPECT_EQ(pieces.size(), 12u) << "the skip collects no piece";
        for (const MahjongTests::Piece& piece : pieces)
            EXPECT_NE(piece->GetState(), CMahjongPiece::kCollecting) << piece->GetName();
    };
    return row;
}

namespace MahjongTests
{
#ifdef TARVO_DEMO_DIR
// The demo's mahjong wing as the game loads it: the play button brings the
// board forward, the shuffle button deals it anew, and clicks clear it; its
// two lens pairs find the room's two things.
TEST_F(MahjongTest, TheDemoWingsBoardIsBroughtForwardShuffledAndClearedByClicks)
{
    m_ho->itemsLeft = 2;
    LoadDemoLocation("mahjong_wing.kelmmap");
    m_board = Find<CMahjongMinigame>("Screen.Board");
    ASSERT_NE(m_board, nullptr);
    m_board->EnterLocation();
    std::vector<Piece> pieces = m_board->GridPieces();
    ASSERT_EQ(pieces.size(), 24u);
    EXPECT_EQ(std::count_if(pieces.begin(), pieces.end(), [](const Piece& p) { return p->IsHOPicker(); }), 4);
    EXPECT_FALSE(m_board->IsVisible()) << "the board waits behind the room";
    m_board->SweepBoard();
    EXPECT_EQ(m_board->GridPieces().size(), 24u) << "a hidden board keeps its tiles";
    Find<CButton>("Screen.Play Board")->Click(0, vec2());
    EXPECT_TRUE(m_board->IsVisible());
    EXPECT_FALSE(m_board->IsMinigameBusy());
    EXPECT_FALSE(m_ho->shown) << "the list of names is closed while the board is in front";
    const auto shuffle = Find<CMahjongShuffleButton>("Screen.Shuffle");
    shuffle->Click(0, vec2());
    EXPECT_TRUE(std::any_of(pieces.begin(), pieces.end(),
                            [](const Piece& p) { return p->GetState() == CMahjongPiece::kMoving; }));
    EXPECT_TRUE(shuffle->GetNoInput()) << "the button rests after a shuffle";
    Step(70);
    std::vector<std::pair<Piece, Piece>> script;
    ASSERT_TRUE(BoardSolver(*m_board, m_board->GridPieces()).Solve(script));
    for (const auto& [a, b] : script)
    {
        a->Click(0, vec2());
        b->Click(0, vec2());
        ASSERT_EQ(b->GetState(), CMahjongPiece::kCollecting) << a->GetName() << " " << b->GetName();
        Step(24);
    }
    EXPECT_EQ(m_board->CountRemainingPieces(), 0);
    EXPECT_EQ(m_ho->picks, 2);
    Step(64 * 5);
    for (const Piece& piece : pieces)
        EXPECT_EQ(piece->GetColor().a, 0.0f) << piece->GetName() << " has gone, by its fade or its flight";
    const auto picker = std::find_if(pieces.begin(), pieces.end(), [](const Piece& p) { return p->IsHOPicker(); });
    ASSERT_NE(picker, pieces.end());
    EXPECT_NEAR((*picker)->GetGlobalPosition().y, 700.0f, 0.5f) << "a lens tile flew to its name";
    EXPECT_FALSE(shuffle->GetNoInput()) << "the button is back after its five seconds";
}
#endif
} // namespace MahjongTests

namespace MahjongTests
{
class MahjongRigTest : public MinigameRig
{
};

#ifdef TARVO_DEMO_DIR
// The demo's tea room as the game plays it: the play button brings the board
// forward and the plate and the names slide up out of the room with the
// list's open behaviour (they move, they do not vanish); paused, the board
// goes back and they slide down to their places.
TEST_F(MahjongRigTest, TheTeaRoomsListSlidesAwayWhileTheBoardIsInFront)
{
    EditFixture(
        [](std::string& text)
        {
            std::ifstream in(std::filesystem::path(TARVO_DEMO_DIR) / "Game" / "mahjong_wing.kelmmap",
                             std::ios::binary);
            text.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
        });
    Boot("mahjong_stack.kelmmap", 5);
    const auto names = Find<CWidget>("Screen.Names");
    const auto plate = Find<CWidget>("Screen.List Plate");
    ASSERT_TRUE(names && plate);
    EXPECT_EQ(names->GetPosition(), vec2(790.0f, 30.0f));
    Click("Screen.Play Board");
    Seconds(0.3f);
    EXPECT_LT(names->GetPosition().y, 30.0f) << "on its way";
    EXPECT_GT(names->GetPosition().y, -120.0f);
    EXPECT_TRUE(names->IsVisible());
    Seconds(1.0f);
    EXPECT_EQ(names->GetPosition(), vec2(790.0f, -120.0f));
    EXPECT_EQ(plate->GetPosition(), vec2(770.0f, -130.0f));
    ASSERT_TRUE(Call("Screen.Board", "Pause"));
    Seconds(1.0f);
    EXPECT_EQ(names->GetPosition(), vec2(790.0f, 30.0f));
    EXPECT_EQ(plate->GetPosition(), vec2(770.0f, 20.0f));
}

// The tea room's pairs board leaves the HUD to its scene: the rules button
// beside it shows its rules and a second press hides them; shown when the
// board is paused behind the room, they are put away with it, so that they
// do not come back with the board.
TEST_F(MahjongRigTest, TheTeaRoomsRulesButtonShowsTheBoardsRulesAndAPausePutsThemAway)
{
    EditFixture(
        [](std::string& text)
        {
            std::ifstream in(std::filesystem::path(TARVO_DEMO_DIR) / "Game" / "mahjong_wing.kelmmap",
                             std::ios::binary);
            text.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
        });
    Boot("mahjong_stack.kelmmap", 5);
    Click("Screen.Play Board");
    Seconds(1.0f);
    const auto rules = Find<CWidget>("Screen.Board.Rules");
    ASSERT_NE(rules, nullptr);
    EXPECT_FALSE(rules->IsVisible());
    Click("Screen.Board.Rules Button");
    EXPECT_TRUE(rules->IsVisible());
    Click("Screen.Board.Rules Button");
    EXPECT_FALSE(rules->IsVisible());
    Click("Screen.Board.Rules Button");
    ASSERT_TRUE(rules->IsVisible());
    ASSERT_TRUE(Call("Screen.Board", "Pause"));
    Seconds(1.0f);
    EXPECT_FALSE(rules->GetVisibleFlag());
    Click("Screen.Play Board");
    Seconds(1.0f);
    EXPECT_FALSE(rules->IsVisible()) << "the board comes back without its rules";
}
#endif

// After a shuffle the pieces are drawn and hit layer over layer again: every
// free piece takes a click at its centre (an upper piece left below the one
// it covers would hand its click to that one).
TEST_F(MahjongRigTest, AfterAShuffleEveryFreePieceTakesAClickAtItsCentre)
{
    Boot("mahjong_stack.kelmmap", 5);
    const auto board = Find<CMahjongMinigame>(kHostedBoard);
    ASSERT_NE(board, nullptr);
    Frames(2);
    ASSERT_TRUE(board->IsMinigameActive()) << "the run's start launches the board";
    for (int shuffle = 0; shuffle < 3; ++shuffle)
    {
        SCOPED_TRACE("shuffle " + std::to_string(shuffle + 1));
        Click("Screen.Shuffle");
        Seconds(6.0f); // the glide and the button's recharge
        int free = 0;
        for (const Piece& piece : board->GridPieces())
        {
            if (!board->IsPieceFree(piece))
                continue;
            ++free;
            Click(std::string(kHostedBoard) + ".Pieces." + piece->GetName());
            EXPECT_EQ(board->GetSelectedPiece(), piece)
                << piece->GetName() << " on layer " << piece->GetLayer() << " takes its click";
            Click(std::string(kHostedBoard) + ".Pieces." + piece->GetName());
            EXPECT_EQ(board->GetSelectedPiece(), nullptr) << piece->GetName() << " is let go by a second click";
        }
        EXPECT_GE(free, 4) << "the four upper pieces at least are free";
    }
}
} // namespace MahjongTests
