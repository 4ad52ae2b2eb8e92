// The cables puzzle: its board arithmetic in-process, and play through the
// rig (tests/fixtures/minigames/cables.kelmmap): a board of 3 columns by 2
// rows of 100 x 100 cells at (200, 100), six symbols dealt at random, links
// L1 (symbols 0, 1) and L2 (symbols 2, 3) noting "ok L<n>" and "wrong L<n>",
// the board noting "pick" and "drop". The deal is random, so the moves are
// worked out from the board as it stands.
#include "minigames/support/LaunchedPuzzleRig.h"

#include "minigames/cables/CableCord.h"
#include "minigames/cables/Cables.h"
#include "core/Kelm.h"
#include "gfx/GfxCustomMesh2D.h"
#include "gfx/GfxRenderer.h"
#include "input/Cursor.h"
#include "input/GestureEvents.h"
#include "io/MemoryStream.h"
#include "reflection/ClassField.h"
#include "reflection/Property.h"
#include "scene/Hierarchy.h"
#include "scene2d/BaseScene2D.h"
#include "support/LogCapture.h"
#include "widgets/WidgetSupport.h"

#include <cmath>
#include <fstream>
#include <iterator>
#include <set>
#include <utility>

namespace CablesTests
{
using namespace Tarvo;
using namespace Tarvo::Test;

const std::string kBoard = "Screen.Board";
const char* const kCheckLine = "]:W:0: Test links ...";

vec2 CellScreen(int column, int row)
{
    return vec2(200.0f + (float(column) + 0.5f) * 100.0f, 100.0f + (float(row) + 0.5f) * 100.0f);
}

// ---- Play

using Plug = std::shared_ptr<CCableConnector>;

// The cell a plug should go to: connector A to the start cell, B to the end cell.
struct SPlugGoal
{
    Plug plug;
    int column;
    int row;
};

std::vector<SPlugGoal> Goals(MinigameRig& rig, const std::string& path = kBoard)
{
    std::vector<SPlugGoal> goals;
    const auto board = rig.Find<CCablesMinigame>(path);
    if (!board)
        return goals;
    for (const std::shared_ptr<CCableLink>& link : board->GetLinks())
    {
        int sx = 0, sy = 0, ex = 0, ey = 0;
        link->GetStart(sx, sy);
        link->GetEnd(ex, ey);
        goals.push_back({link->GetConnectorA(), sx, sy});
        goals.push_back({link->GetConnectorB(), ex, ey});
    }
    return goals;
}

Plug PlugAt(MinigameRig& rig, int column, int row, const std::string& path = kBoard)
{
    const auto board = rig.Find<CCablesMinigame>(path);
    size_t index = size_t(row) * size_t(board ? board->GetColumns() : 3) + size_t(column);
    return board ? board->GetConnectorAt(index) : nullptr;
}

bool IsGoalCell(const std::vector<SPlugGoal>& goals, int column, int row)
{
    for (const SPlugGoal& goal : goals)
        if (goal.column == column && goal.row == row)
            return true;
    return false;
}

void DragPlug(MinigameRig& rig, const Plug& plug, int column, int row)
{
    const vec2 from = rig.ScreenCentreOf(plug);
    rig.DragAt(from, CellScreen(column, row) - from, 6);
    rig.Frames(2);
}

// The next drag that brings the board nearer its solution: a plug whose goal
// is free goes there; otherwise a misplaced plug standing on a goal cell
// moves to a free cell that is no goal. False when every plug is home.
bool NextMove(MinigameRig& rig, Plug& plug, int& column, int& row, const std::string& path = kBoard)
{
    const std::vector<SPlugGoal> goals = Goals(rig, path);
    const auto board = rig.Find<CCablesMinigame>(path);
    const int columns = board ? board->GetColumns() : 3;
    const int cells = board ? columns * board->GetRows() : 6;
    for (const SPlugGoal& goal : goals)
        if (goal.plug && (goal.plug->GetCellX() != goal.column || goal.plug->GetCellY() != goal.row) &&
            !PlugAt(rig, goal.column, goal.row, path))
        {
            plug = goal.plug;
            column = goal.column;
            row = goal.row;
            return true;
        }
    for (const SPlugGoal& goal : goals)
        if (goal.plug && (goal.plug->GetCellX() != goal.column || goal.plug->GetCellY() != goal.row))
            for (int k = 0; k < cells; ++k)
                if (!PlugAt(rig, k % columns, k / columns, path) && !IsGoalCell(goals, k % columns, k / columns))
                {
                    plug = goal.plug;
                    column = k % columns;
                    row = k / columns;
                    return true;
                }
    return false;
}

int MovesLeft(MinigameRig& rig, const std::string& path = kBoard)
{
    int misplaced = 0;
    for (const SPlugGoal& goal : Goals(rig, path))
        misplaced += goal.plug && (goal.plug->GetCellX() != goal.column || goal.plug->GetCellY() != goal.row);
    return misplaced;
}

// Every move but the one that puts the last plug home.
void SolveAllButLast(MinigameRig& rig)
{
    for (int guard = 0; guard < 20 && MovesLeft(rig) > 1; ++guard)
    {
        Plug plug;
        int column = 0, row = 0;
        if (!NextMove(rig, plug, column, row))
            break;
        DragPlug(rig, plug, column, row);
    }
    ASSERT_EQ(MovesLeft(rig), 1) << "one plug is left to put home";
}

void LastMove(MinigameRig& rig)
{
    Plug plug;
    int column = 0, row = 0;
    ASSERT_TRUE(NextMove(rig, plug, column, row));
    DragPlug(rig, plug, column, row);
}

class CablesRigTest : public LaunchedPuzzleRig
{
protected:
    void Start() { BootAndLaunch("cables.kelmmap", "Board", 1); }
    std::shared_ptr<CCablesMinigame> Game() const { return Find<CCablesMinigame>(kBoard); }
    int Finishes() const { return Count("trigger", "Minigame finished Board"); }
    // Two plugs standing on the board, the second of another link's when asked.
    std::vector<Plug> Plugs()
    {
        std::vector<Plug> plugs;
        for (const std::shared_ptr<CCableLink>& link : Game()->GetLinks())
            for (const Plug& plug : {link->GetConnectorA(), link->GetConnectorB()})
                plugs.push_back(plug);
        return plugs;
    }
    // Puts each plug on its cell (the cells distinct), displacing whatever stood there.
    void Arrange(const std::vector<SPlugGoal>& places)
    {
        const auto game = Game();
        for (const SPlugGoal& place : places)
        {
            if (!game->PlaceConnectorDisplacing(place.column, place.row, place.plug))
            {
                ASSERT_TRUE(game->PlaceConnector(place.column, place.row, place.plug));
            }
        }
        for (const SPlugGoal& place : places)
            ASSERT_EQ(PlugAt(*this, place.column, place.row), place.plug);
    }
    // A free cell of the board.
    bool FreeCell(int& column, int& row)
    {
        for (int k = 0; k < 6; ++k)
            if (!PlugAt(*this, k % 3, k / 3))
            {
                column = k % 3;
                row = k / 3;
                return true;
            }
        return false;
    }
};

TEST_F(CablesRigTest, TheSetUpDealsEverySymbolAndPlugsNoCableIn)
{
    Start();
    ASSERT_FALSE(HasFatalFailure());
    const auto game = Game();
    std::vector<std::string> order = game->GetTexturesOrder();
    std::sort(order.begin(), order.end());
    EXPECT_EQ(order, (std::vector<std::string>{"s0.png", "s1.png", "s2.png", "s3.png", "s4.png", "s5.png"}));
    EXPECT_EQ(game->GetSymbolPanels().size(), 6u);
    EXPECT_EQ(game->GetUpperSymbols().size(), 4u) << "a pair per row";
    EXPECT_FALSE(game->NeedsInit());
    const std::vector<Plug> plugs = Plugs();
    ASSERT_EQ(plugs.size(), 4u);
    for (const std::shared_ptr<CCableLink>& link : game->GetLinks())
    {
        int sx = 0, sy = 0, ex = 0, ey = 0;
        link->GetStart(sx, sy);
        link->GetEnd(ex, ey);
        EXPECT_EQ(game->GetSymbolTexture(sx, sy), "s" + std::to_string(link->GetSymbol1()) + ".png");
        EXPECT_EQ(game->GetSymbolTexture(ex, ey), "s" + std::to_string(link->GetSymbol2()) + ".png");
        EXPECT_FALSE(link->GetConnectorA()->IsOnLinkEnd()) << link->GetName();
        EXPECT_FALSE(link->GetConnectorB()->IsOnLinkEnd()) << link->GetName();
        EXPECT_LE(link->GetConnectorA()->GetCellX(), link->GetConnectorB()->GetCellX());
        ASSERT_NE(link->GetCord(), nullptr);
    }
    // Every plug stands on the centre of its own cell, recorded in the matrix.
    for (const Plug& plug : plugs)
    {
        EXPECT_EQ(PlugAt(*this, plug->GetCellX(), plug->GetCellY()), plug);
        EXPECT_EQ(ScreenCentreOf(plug), CellScreen(plug->GetCellX(), plug->GetCellY()));
    }
}

TEST_F(CablesRigTest, ACellIndexIsRowTimesColumnsPlusColumnAndEditedCountsAreKeptWithinLimits)
{
    Start();
    ASSERT_FALSE(HasFatalFailure());
    const auto game = Game();
    const int expected[6][2] = {{0, 0}, {1, 0}, {2, 0}, {0, 1}, {1, 1}, {2, 1}};
    for (int k = 0; k < 6; ++k)
    {
        int column = -1, row = -1;
        game->CellOf(k, column, row);
        EXPECT_EQ(column, expected[k][0]) << k;
        EXPECT_EQ(row, expected[k][1]) << k;
    }
    EXPECT_EQ(game->GetSymbolTexture(1, 1), game->GetTexturesOrder()[4]);
    EXPECT_EQ(game->GetSymbolTexture(3, 0), "") << "past the columns";
    EXPECT_EQ(game->GetSymbolTexture(-1, -1), "") << "off the board";
    const struct
    {
        const char* field;
        int typed;
        int kept;
    } cases[] = {{"Horizontal Count", 25, 20}, {"Horizontal Count", 1, 2}, {"Vertical Count", 21, 20},
                 {"Vertical Count", -4, 2},    {"Vertical Count", 7, 7},    {"Images Width", 5, 10},
                 {"Images Height", 2000, 1024}};
    for (const auto& c : cases)
    {
        ASSERT_TRUE(SetPropertyValue(*game, c.field, c.typed)) << c.field;
        game->OnPropertyChange(CCablesMinigame::GetStaticTypeInfo()->FindField(c.field, ""));
        EXPECT_EQ(game->FindProperty(c.field, "")->GetValueAsString(), std::to_string(c.kept))
            << c.field << " typed " << c.typed;
    }
}

// Counts past the limits in a content file or a save are brought within
// them as the board loads, with one warning naming it
// (tests/fixtures/minigames/cables_counts.kelmmap).
TEST_F(CablesRigTest, CountsPastTheLimitsAreKeptWithinThemAtLoadWithAWarning)
{
    Boot("cables_counts.kelmmap", 1);
    ASSERT_FALSE(HasFatalFailure());
    const struct
    {
        const char* name;
        int rows;
        int columns;
        const char* warning;
    } cases[] = {{"Board", 20, 20, "100000 rows by 100000 columns are outside 2 .. 20; the board has 20 by 20"},
                 {"Low", 2, 2, "0 rows by -3 columns are outside 2 .. 20; the board has 2 by 2"}};
    for (const auto& c : cases)
    {
        const auto game = Find<CCablesMinigame>(std::string("Screen.") + c.name);
        ASSERT_NE(game, nullptr) << c.name;
        EXPECT_EQ(game->GetRows(), c.rows) << c.name;
        EXPECT_EQ(game->GetColumns(), c.columns) << c.name;
        EXPECT_EQ(game->GetMatrix().size(), size_t(c.rows * c.columns)) << c.name;
        EXPECT_EQ(game->GetUpperSymbols().size(), size_t(2 * c.rows)) << c.name;
        EXPECT_EQ(game->FindProperty("Horizontal Count", "")->GetValueAsString(), std::to_string(c.rows));
        EXPECT_EQ(m_loadLog->Count(std::string("Cables 'puzzle.Screen.") + c.name + "': " + c.warning), 1u)
            << testing::PrintToString(m_loadLog->Lines());
    }
}

// What files and saves name of a board: its own fields in registration order
// and a fresh board's values (no counts yet, 10 x 10 symbols, cords 20 thick,
// still to be built; an empty reference reads as the null GUID).
TEST(CablesBoardFieldsTest, TheBoardRegistersItsFieldsInOrderWithTheirDefaults)
{
    StartMinigameClasses();
    const std::shared_ptr<CClassTypeInfo> type = CCablesMinigame::GetStaticTypeInfo();
    ASSERT_NE(type, nullptr);
    const std::vector<std::pair<std::string, std::string>> expected = {
        {"Horizontal Count", "0"},
        {"Vertical Count", "0"},
        {"Images Width", "10"},
        {"Images Height", "10"},
        {"Images Shift", "0:0"},
        {"Symbols Position Markers", ""},
        {"Connectors Shift", "0:0"},
        {"Symbols Textures", ""},
        {"Displayed Symbols", ""},
        {"Reference Connector", "0:0:0:0:0:0:0:0:0:0:0"},
        {"Cord texture", ""},
        {"Cord Width", "20"},
        {"Hide First Cable", "0"},
        {"Links", ""},
        {"Need Init", "1"},
        {"Connected Matrix", ""},
        {"Textures Order", ""},
        {"Symbols", ""},
        {"Upper Symbols", ""},
        {"Events.OnWrongMove", ""},
        {"Events.OnGoodMove", ""},
        {"Events.OnCablePick", ""},
        {"Events.OnCableDrop", ""},
    };
    const auto fresh = std::make_shared<CCablesMinigame>();
    std::vector<std::string> keys;
    for (const std::shared_ptr<CClassField>& field : type->GetOwnFields())
    {
        const std::string key = MakeFieldKey(field->GetPrefix(), field->GetName());
        keys.push_back(key);
        std::string text;
        field->ToString(fresh.get(), text);
        for (const auto& [name, value] : expected)
        {
            if (name == key)
            {
                EXPECT_EQ(text, value) << key;
            }
        }
    }
    std::vector<std::string> names;
    for (const auto& entry : expected)
        names.push_back(entry.first);
    EXPECT_EQ(keys, names);
}

// The cord widget's fields in order, with their defaults, flags and the
// texture's file filter; a fresh widget has no cord and no mesh.
TEST(CablesBoardFieldsTest, TheCordWidgetRegistersItsFieldsInOrderWithTheirDefaultsAndFlags)
{
    StartMinigameClasses();
    const std::shared_ptr<CClassTypeInfo> type = CPhysicsCableObject::GetStaticTypeInfo();
    ASSERT_NE(type, nullptr);
    struct SExpected
    {
        const char* name;
        const char* value;
        uint32_t flags;
    };
    const std::vector<SExpected> expected = {
        {"Texture", "", kFieldFileName},
        {"Segments Count", "50", 0},
        {"Correct Iterations", "5", 0},
        {"Correct Levels", "2", 0},
        {"Used Width", "10", kFieldReadOnly},
        {"Used Length", "100", kFieldReadOnly},
        {"Cord Changes Locked", "0", kFieldReadOnly},
    };
    const auto fresh = std::make_shared<CPhysicsCableObject>();
    EXPECT_EQ(fresh->GetCord(), nullptr);
    EXPECT_EQ(fresh->GetMesh(), nullptr);
    const std::vector<std::shared_ptr<CClassField>> fields = type->GetOwnFields();
    ASSERT_EQ(fields.size(), expected.size());
    for (size_t i = 0; i < fields.size(); ++i)
    {
        EXPECT_EQ(MakeFieldKey(fields[i]->GetPrefix(), fields[i]->GetName()), expected[i].name) << i;
        std::string text;
        fields[i]->ToString(fresh.get(), text);
        EXPECT_EQ(text, expected[i].value) << expected[i].name;
        EXPECT_EQ(fields[i]->GetFlags(), expected[i].flags) << expected[i].name;
        EXPECT_TRUE(fields[i]->GetDescription().empty()) << expected[i].name;
    }
    EXPECT_EQ(fields[0]->GetFileFilter(), "PNG (*.png);; JPG (*.jpg *.jpeg);; DDS (*.dds);; KELM image "
                                          "(*.kelmimage);;All image formats (*.dds *.jpg *.jpeg *.png)");
}

// The rig's board loaded for editing builds nothing and draws its grid over
// its 300 x 200 rectangle at (200, 100) in green, three lines across and four
// down, then the outline of its first row in red. The running board draws
// nothing.
TEST_F(CablesRigTest, AnEditingHierarchyBuildsNothingAndDrawsTheGridAndTheFirstRow)
{
    Start();
    ASSERT_FALSE(HasFatalFailure());
    const auto renderer = std::dynamic_pointer_cast<CGfxRenderer>(CKelm::GetCurrent()->GetRenderer());
    ASSERT_NE(renderer, nullptr);
    renderer->ClearDebugLines();
    Game()->UpdateDrawOrder();
    EXPECT_TRUE(renderer->GetDebugLines().empty());

    std::ifstream in(std::string(TARVO_TEST_FIXTURES) + "/minigames/cables.kelmmap", std::ios::binary);
    std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    ASSERT_FALSE(bytes.empty());
    const std::shared_ptr<CHierarchy> editor = CHierarchy::Create(true);
    ASSERT_TRUE(editor->LoadFromXml(std::make_shared<CMemoryStreamReader>(&bytes, "edited"), true));
    const auto board = std::dynamic_pointer_cast<CCablesMinigame>(editor->FindObjectByPath(kBoard));
    ASSERT_NE(board, nullptr);
    board->EnterLocation();
    EXPECT_TRUE(board->NeedsInit());
    EXPECT_TRUE(board->GetMatrix().empty());
    EXPECT_TRUE(board->GetSymbolPanels().empty());
    EXPECT_TRUE(board->GetLinks().empty());
    EXPECT_EQ(board->FindChildByName("CONNECTORS_ROOT"), nullptr);

    renderer->ClearDebugLines();
    board->UpdateDrawOrder();
    const std::vector<CGfxRenderer::SDebugLine> lines = renderer->GetDebugLines();
    renderer->ClearDebugLines();
    const color green{0.0f, 1.0f, 0.0f, 1.0f};
    const color red{1.0f, 0.0f, 0.0f, 1.0f};
    const struct
    {
        vec2 from;
        vec2 to;
        color tint;
    } expected[] = {
        {{200.0f, 100.0f}, {500.0f, 100.0f}, green}, {{200.0f, 200.0f}, {500.0f, 200.0f}, green},
        {{200.0f, 300.0f}, {500.0f, 300.0f}, green}, {{200.0f, 100.0f}, {200.0f, 300.0f}, green},
        {{300.0f, 100.0f}, {300.0f, 300.0f}, green}, {{400.0f, 100.0f}, {400.0f, 300.0f}, green},
        {{500.0f, 100.0f}, {500.0f, 300.0f}, green}, {{200.0f, 100.0f}, {500.0f, 100.0f}, red},
        {{200.0f, 200.0f}, {500.0f, 200.0f}, red},   {{200.0f, 100.0f}, {200.0f, 200.0f}, red},
        {{500.0f, 100.0f}, {500.0f, 200.0f}, red},
    };
    ASSERT_EQ(lines.size(), std::size(expected));
    for (size_t i = 0; i < lines.size(); ++i)
    {
        EXPECT_TRUE(lines[i].from.Equals(expected[i].from, 1e-3f)) << i;
        EXPECT_TRUE(lines[i].to.Equals(expected[i].to, 1e-3f)) << i;
        EXPECT_TRUE(lines[i].tint.r == expected[i].tint.r && lines[i].tint.g == expected[i].tint.g &&
                    lines[i].tint.b == expected[i].tint.b && lines[i].tint.a == expected[i].tint.a)
            << i;
    }
    editor->Finalize();
}

TEST_F(CablesRigTest, ADragOntoATakenCellOrOffTheBoardGoesBackToItsCell)
{
    Start();
    ASSERT_FALSE(HasFatalFailure());
    const std::vector<Plug> plugs = Plugs();
    const Plug p = plugs[0];
    const Plug q = plugs[2];
    const int px = p->GetCellX(), py = p->GetCellY();
    const int qx = q->GetCellX(), qy = q->GetCellY();
    const LogCapture log{LogCapture::WithPrefix{}};
    const size_t start = Journal().size();
    DragPlug(*this, p, qx, qy);
    EXPECT_EQ(p->GetCellX(), px);
    EXPECT_EQ(p->GetCellY(), py);
    EXPECT_EQ(PlugAt(*this, qx, qy), q);
    EXPECT_EQ(ScreenCentreOf(p), CellScreen(px, py));
    EXPECT_EQ(log.Count(kCheckLine), 2u) << "after the return and after the drop";
    EXPECT_EQ(log.Count("]:W:0:   [0] = 0"), 2u) << "a warning per link, with its state";
    EXPECT_EQ(TagsFrom(start), (std::vector<std::string>{"pick", "drop"}));
    // Below the board, and far to the right.
    for (const vec2 outside : {vec2(350.0f, 380.0f), vec2(700.0f, 150.0f)})
    {
        const vec2 from = ScreenCentreOf(p);
        DragAt(from, outside - from, 6);
        Frames(2);
        EXPECT_EQ(ScreenCentreOf(p), CellScreen(px, py)) << outside.x;
        EXPECT_EQ(PlugAt(*this, px, py), p);
    }
    EXPECT_EQ(Count("tag", "pick"), 3);
    EXPECT_EQ(Count("tag", "drop"), 3);
    EXPECT_EQ(Finishes(), 0);
}

TEST_F(CablesRigTest, ADragOntoAFreeCellMovesThePlugThere)
{
    Start();
    ASSERT_FALSE(HasFatalFailure());
    const Plug p = Plugs()[1];
    const int px = p->GetCellX(), py = p->GetCellY();
    int fx = 0, fy = 0;
    ASSERT_TRUE(FreeCell(fx, fy));
    DragPlug(*this, p, fx, fy);
    EXPECT_EQ(p->GetCellX(), fx);
    EXPECT_EQ(p->GetCellY(), fy);
    EXPECT_EQ(PlugAt(*this, fx, fy), p);
    EXPECT_EQ(PlugAt(*this, px, py), nullptr) << "the old cell is free";
    EXPECT_EQ(ScreenCentreOf(p), CellScreen(fx, fy));
}

// A drop onto the plug's own cell puts it back on the centre of that cell;
// the board stays as it was and the win check runs once.
TEST_F(CablesRigTest, ADropOntoItsOwnCellPutsThePlugBackOnTheCellsCentre)
{
    Start();
    ASSERT_FALSE(HasFatalFailure());
    const Plug p = Plugs()[1];
    const int px = p->GetCellX(), py = p->GetCellY();
    std::vector<Plug> before;
    for (int k = 0; k < 6; ++k)
        before.push_back(PlugAt(*this, k % 3, k / 3));
    const LogCapture log{LogCapture::WithPrefix{}};
    const vec2 from = ScreenCentreOf(p);
    DragAt(from, CellScreen(px, py) + vec2(30.0f, -20.0f) - from, 6);
    Frames(2);
    EXPECT_EQ(p->GetCellX(), px);
    EXPECT_EQ(p->GetCellY(), py);
    EXPECT_EQ(ScreenCentreOf(p), CellScreen(px, py));
    for (int k = 0; k < 6; ++k)
        EXPECT_EQ(PlugAt(*this, k % 3, k / 3), before[size_t(k)]) << "cell " << k;
    EXPECT_EQ(log.Count(kCheckLine), 1u);
}

// A return into a cell another plug has taken meanwhile fails with an error
// naming the plug and its cell; the plug keeps its place on the screen and
// stays in no cell, and no win check runs.
TEST_F(CablesRigTest, AReturnIntoACellTakenMeanwhileLogsAndLeavesThePlugWhereItIs)
{
    Start();
    ASSERT_FALSE(HasFatalFailure());
    const auto game = Game();
    const std::vector<Plug> plugs = Plugs();
    const Plug p = plugs[0];
    const Plug q = plugs[2];
    const int px = p->GetCellX(), py = p->GetCellY();
    ASSERT_EQ(game->PlaceConnectorDisplacing(px, py, q), p);
    EXPECT_EQ(p->GetCellX(), -1);
    EXPECT_EQ(p->GetCellY(), -1);
    const vec2 at = ScreenCentreOf(p);
    const LogCapture log{LogCapture::WithPrefix{}};
    game->ReturnCableToLastPos(p);
    EXPECT_TRUE(log.Contains("can't return connector " + p->GetName() + " to pos " + std::to_string(px) + " , " +
                             std::to_string(py) + " "));
    EXPECT_EQ(ScreenCentreOf(p), at);
    EXPECT_EQ(p->GetCellX(), -1);
    EXPECT_EQ(PlugAt(*this, px, py), q);
    EXPECT_EQ(log.Count(kCheckLine), 0u);
}

// A finish while the player carries a grabbed plug lets the plug go first:
// it goes back onto its cell, and the board finishes once.
TEST_F(CablesRigTest, AFinishWhileAPlugIsCarriedLetsItGoFirst)
{
    Start();
    ASSERT_FALSE(HasFatalFailure());
    const Plug p = Plugs()[0];
    const int px = p->GetCellX(), py = p->GetCellY();
    const vec2 from = ScreenCentreOf(p);
    ClickAt(from.x, from.y);
    Frames(2);
    Hover(vec2(350.0f, 450.0f), 4);
    ASSERT_TRUE(p->IsInHand());
    ASSERT_NE(ScreenCentreOf(p), CellScreen(px, py)) << "carried off its cell";
    Game()->FinishGame();
    Frames(2);
    EXPECT_FALSE(Game()->IsActive());
    EXPECT_FALSE(p->IsInHand());
    EXPECT_EQ(ScreenCentreOf(p), CellScreen(px, py));
    EXPECT_EQ(PlugAt(*this, px, py), p);
    ClickAt(350.0f, 450.0f);
    Frames(2);
    EXPECT_EQ(ScreenCentreOf(p), CellScreen(px, py)) << "a later click carries nothing";
    EXPECT_EQ(Finishes(), 1);
}

// With "Hide First Cable" the first link's plugs and cord are hidden from
// the set-up on and shown by the start of play; the second link is shown
// all along.
TEST_F(CablesRigTest, TheHiddenFirstCableShowsWhenPlayStarts)
{
    EditFixture(
        [](std::string& text)
        {
            const std::string at = "<PROPERTY NAME=\"Vertical Count\">3</PROPERTY>";
            const size_t where = text.find(at);
            ASSERT_NE(where, std::string::npos);
            text.insert(where + at.size(), "<PROPERTY NAME=\"Hide First Cable\">1</PROPERTY>");
        });
    Boot("cables.kelmmap", 1);
    ASSERT_FALSE(HasFatalFailure());
    const std::vector<std::shared_ptr<CCableLink>> links = Game()->GetLinks();
    ASSERT_EQ(links.size(), 2u);
    const auto parts = [](const std::shared_ptr<CCableLink>& link)
    {
        return std::vector<std::shared_ptr<CHierarchyObject2D>>{link->GetConnectorA(), link->GetConnectorB(),
                                                                link->GetCord()};
    };
    for (const auto& part : parts(links[0]))
    {
        ASSERT_NE(part, nullptr);
        EXPECT_FALSE(part->GetVisibleFlag()) << part->GetName() << " before the start";
    }
    for (const auto& part : parts(links[1]))
        EXPECT_TRUE(part->GetVisibleFlag()) << part->GetName();
    Click("Screen.Plaque");
    ASSERT_TRUE(Game()->IsActive());
    for (const auto& link : links)
        for (const auto& part : parts(link))
            EXPECT_TRUE(part->GetVisibleFlag()) << part->GetName() << " in play";
}

// A plug let go after the minigame stopped is not left where the pointer
// was: it goes back onto the cell the board holds it on, and play goes on
// when the minigame starts again.
TEST_F(CablesRigTest, APlugLetGoWhileTheMinigameIsStoppedGoesBackToItsCell)
{
    Start();
    ASSERT_FALSE(HasFatalFailure());
    const auto game = Game();
    const Plug p = Plugs()[0];
    const int px = p->GetCellX(), py = p->GetCellY();
    int fx = 0, fy = 0;
    ASSERT_TRUE(FreeCell(fx, fy));
    for (const bool grab : {false, true})
    {
        game->StopGame();
        ASSERT_FALSE(game->IsActive());
        if (grab)
        {
            SGrabGestureEventInfo info;
            info.position = CellScreen(fx, fy);
            p->GrabEnd(&info);
        }
        else
        {
            SDragGestureEventInfo info;
            info.position = CellScreen(fx, fy);
            p->DragEnd(&info);
        }
        EXPECT_EQ(ScreenCentreOf(p), CellScreen(px, py)) << (grab ? "grab" : "drag");
        EXPECT_EQ(p->GetCellX(), px);
        EXPECT_EQ(p->GetCellY(), py);
        EXPECT_EQ(PlugAt(*this, px, py), p);
        EXPECT_EQ(PlugAt(*this, fx, fy), nullptr);
        Click("Screen.Plaque");
        ASSERT_TRUE(game->IsActive());
    }
    DragPlug(*this, p, fx, fy);
    EXPECT_EQ(PlugAt(*this, fx, fy), p);
    EXPECT_EQ(ScreenCentreOf(p), CellScreen(fx, fy));
    EXPECT_EQ(Finishes(), 0);
}

TEST_F(CablesRigTest, AGrabOntoAnotherPlugTakesItsCellAndHandsThatPlugOver)
{
    Start();
    ASSERT_FALSE(HasFatalFailure());
    const std::vector<Plug> plugs = Plugs();
    const Plug p = plugs[0];
    const Plug q = plugs[3];
    const int px = p->GetCellX(), py = p->GetCellY();
    const int qx = q->GetCellX(), qy = q->GetCellY();
    Grab(kBoard + ".CONNECTORS_ROOT." + p->GetName(), CellScreen(qx, qy));
    Frames(2);
    EXPECT_EQ(p->GetCellX(), qx);
    EXPECT_EQ(p->GetCellY(), qy);
    EXPECT_EQ(PlugAt(*this, qx, qy), p);
    EXPECT_EQ(PlugAt(*this, px, py), nullptr);
    EXPECT_EQ(q->GetCellX(), -1);
    EXPECT_EQ(q->GetCellY(), -1);
    EXPECT_TRUE(q->IsInHand()) << "the displaced plug is in the player's hand";
    // Let go on P's old cell, it completes the swap.
    ClickAt(CellScreen(px, py).x, CellScreen(px, py).y);
    Frames(2);
    EXPECT_FALSE(q->IsInHand());
    EXPECT_EQ(q->GetCellX(), px);
    EXPECT_EQ(q->GetCellY(), py);
    EXPECT_EQ(PlugAt(*this, px, py), q);
}

// Each way of letting a plug go, driven through the plug's own gesture
// entries: a drag or grab let go shows the hover cursor's layer again and
// leaves the plug on the cell; a cancel, and a grab whose report ended
// cancelled, send it back to the cell it came from and remove the layer.
TEST_F(CablesRigTest, LettingAPlugGoShowsTheHandLayerAgainWhileACancelRemovesIt)
{
    Start();
    ASSERT_FALSE(HasFatalFailure());
    const std::shared_ptr<ICursor> cursor = CKelm::GetCurrent() ? CKelm::GetCurrent()->GetCursor() : nullptr;
    ASSERT_NE(cursor, nullptr);
    const int layer = CCableConnector::kCursorLayer;
    const Plug p = Plugs()[0];
    enum EEnd
    {
        kDragEnd,
        kGrabEnd,
        kGrabEndedCancelled,
        kDragCancel,
        kGrabCancel,
    };
    const struct
    {
        EEnd end;
        const char* name;
        bool placed;
    } cases[] = {{kDragEnd, "drag end", true},
                 {kGrabEnd, "grab end", true},
                 {kGrabEndedCancelled, "grab ended cancelled", false},
                 {kDragCancel, "drag cancel", false},
                 {kGrabCancel, "grab cancel", false}};
    for (const auto& c : cases)
    {
        const int px = p->GetCellX(), py = p->GetCellY();
        int fx = 0, fy = 0;
        ASSERT_TRUE(FreeCell(fx, fy));
        p->MouseEnter(nullptr, CellScreen(px, py));
        ASSERT_EQ(cursor->GetLayerCursor(layer).name, "Hand") << c.name;
        const size_t start = Journal().size();
        const bool drag = c.end == kDragEnd || c.end == kDragCancel;
        SDragGestureEventInfo dragInfo;
        SGrabGestureEventInfo grabInfo;
        if (drag)
            p->DragStart(&dragInfo);
        else
            p->GrabStart(&grabInfo);
        EXPECT_TRUE(p->IsInHand()) << c.name;
        EXPECT_FALSE(cursor->IsLayerVisible(layer)) << c.name << ": hidden while carried";
        // Carried over the free cell, as the gesture's updates put it.
        dragInfo.offset = grabInfo.offset = vec2();
        dragInfo.position = grabInfo.position = CellScreen(fx, fy);
        p->SetGlobalPosition(CellScreen(fx, fy));
        switch (c.end)
        {
        case kDragEnd: p->DragEnd(&dragInfo); break;
        case kGrabEnd: p->GrabEnd(&grabInfo); break;
        case kGrabEndedCancelled:
            grabInfo.grabPhase = 1;
            p->GrabEnd(&grabInfo);
            break;
        case kDragCancel: p->DragCancel(&dragInfo); break;
        case kGrabCancel: p->GrabCancel(&grabInfo); break;
        }
        EXPECT_FALSE(p->IsInHand()) << c.name;
        EXPECT_EQ(TagsFrom(start), (std::vector<std::string>{"pick", "drop"})) << c.name;
        const int cx = c.placed ? fx : px, cy = c.placed ? fy : py;
        EXPECT_EQ(p->GetCellX(), cx) << c.name;
        EXPECT_EQ(p->GetCellY(), cy) << c.name;
        EXPECT_EQ(PlugAt(*this, cx, cy), p) << c.name;
        EXPECT_EQ(ScreenCentreOf(p), CellScreen(cx, cy)) << c.name;
        if (c.placed)
        {
            EXPECT_TRUE(cursor->IsLayerVisible(layer)) << c.name << ": shown again";
            EXPECT_EQ(cursor->GetLayerCursor(layer).name, "Hand") << c.name;
        }
        else
            EXPECT_EQ(cursor->GetLayerCursor(layer).layer, -1) << c.name << ": the layer is removed";
        cursor->RemoveLayer(layer);
    }
    EXPECT_EQ(Finishes(), 0);
}

// A second start while the plug is carried (a drag start during a grab)
// lifts nothing again and runs no second "OnCablePick"; a pending last cell
// (held as its complement) is decoded at the pick-up.
TEST_F(CablesRigTest, APickUpDecodesAPendingLastCellAndASecondStartPicksNothingUp)
{
    Start();
    ASSERT_FALSE(HasFatalFailure());
    const Plug p = Plugs()[1];
    const int px = p->GetCellX(), py = p->GetCellY();
    const size_t start = Journal().size();
    p->SetLastCell(-3, -1);
    SGrabGestureEventInfo grab;
    p->GrabStart(&grab);
    EXPECT_EQ(p->GetLastX(), 2);
    EXPECT_EQ(p->GetLastY(), 0);
    EXPECT_EQ(grab.drawPriority, p->GetDrawPriority());
    // Lifted above its neighbours, its cord (beside it) after it.
    const std::shared_ptr<IHierarchyObject> parent = p->GetParent();
    ASSERT_NE(parent, nullptr);
    ASSERT_NE(p->GetLink(), nullptr);
    const std::shared_ptr<CPhysicsCableObject> cord = p->GetLink()->GetCord();
    ASSERT_NE(cord, nullptr);
    ASSERT_EQ(cord->GetParent(), parent);
    const int last = parent->GetChildCount() - 1;
    EXPECT_EQ(parent->GetChild(last), std::shared_ptr<IHierarchyObject>(cord));
    EXPECT_EQ(parent->GetChild(last - 1), std::shared_ptr<IHierarchyObject>(p));
    SDragGestureEventInfo drag;
    drag.drawPriority = -5;
    p->DragStart(&drag);
    EXPECT_EQ(drag.drawPriority, p->GetDrawPriority());
    EXPECT_EQ(p->GetLastX(), px) << "the cell it stands on";
    EXPECT_EQ(p->GetLastY(), py);
    EXPECT_TRUE(p->IsInHand());
    EXPECT_EQ(TagsFrom(start), (std::vector<std::string>{"pick"})) << "one pick-up";
    p->GrabCancel(&grab);
    EXPECT_EQ(PlugAt(*this, px, py), p);
    EXPECT_FALSE(p->IsInHand());
    EXPECT_EQ(TagsFrom(start), (std::vector<std::string>{"pick", "drop"}));
}

// A plug of no board offers no gesture and never sets the "Hand" cursor, yet
// its mouse leave removes the layer; a board's plug is dragged, and grabbed
// with a mouse, only while the board plays. Either end cell of its link
// counts as the plug's link end.
TEST_F(CablesRigTest, APlugOffersGesturesAndTheHandOnlyForAPlayingBoard)
{
    Start();
    ASSERT_FALSE(HasFatalFailure());
    const auto game = Game();
    const std::shared_ptr<ICursor> cursor = CKelm::GetCurrent() ? CKelm::GetCurrent()->GetCursor() : nullptr;
    ASSERT_NE(cursor, nullptr);
    const int layer = CCableConnector::kCursorLayer;
    const auto loose = std::dynamic_pointer_cast<CCableConnector>(
        game->GetHierarchy()->CreateObject("Loose", "CCableConnector", game->GetParent()));
    ASSERT_NE(loose, nullptr);
    EXPECT_TRUE(loose->IsCenterPivot()) << "a new plug is centred";
    EXPECT_EQ(loose->GetTextureName(), "_whitetex.png");
    EXPECT_FALSE(loose->IsOnLinkEnd()) << "no link";
    std::set<int> kinds;
    loose->GetExpectedGestures(kinds);
    EXPECT_TRUE(kinds.empty());
    cursor->SetLayerCursor(layer, "Nav Back");
    loose->MouseEnter(nullptr, vec2());
    EXPECT_EQ(cursor->GetLayerCursor(layer).name, "Nav Back");
    loose->MouseLeave(nullptr, vec2());
    EXPECT_EQ(cursor->GetLayerCursor(layer).layer, -1);

    const std::shared_ptr<CCableLink> link = game->GetLinks()[0];
    const Plug a = link->GetConnectorA();
    kinds.clear();
    a->GetExpectedGestures(kinds);
    EXPECT_EQ(kinds, (std::set<int>{1, 2})) << "a drag and, with a mouse, a grab";
    game->StopGame();
    kinds.clear();
    a->GetExpectedGestures(kinds);
    EXPECT_TRUE(kinds.empty()) << "a stopped board's plug";
    a->MouseEnter(nullptr, vec2());
    EXPECT_EQ(cursor->GetLayerCursor(layer).layer, -1) << "no hand over a stopped board";
    int sx = 0, sy = 0, ex = 0, ey = 0;
    link->GetStart(sx, sy);
    link->GetEnd(ex, ey);
    for (const auto& [column, row] : {std::pair{sx, sy}, std::pair{ex, ey}})
    {
        a->SetCell(column, row);
        EXPECT_TRUE(a->IsOnLinkEnd()) << column << ", " << row;
    }
}

TEST_F(CablesRigTest, ADropLessThanACellLeftOfTheBoardCountsAsColumnZero)
{
    Start();
    ASSERT_FALSE(HasFatalFailure());
    const std::vector<Plug> plugs = Plugs();
    // Column 0 is emptied; the first plug is let go 0.3 cell left of the board in row 1.
    Arrange({{plugs[0], 1, 0}, {plugs[1], 2, 0}, {plugs[2], 1, 1}, {plugs[3], 2, 1}});
    plugs[0]->SetGlobalPosition(vec2(200.0f - 30.0f, 250.0f));
    Game()->DropConnector(plugs[0], false);
    EXPECT_EQ(plugs[0]->GetCellX(), 0);
    EXPECT_EQ(plugs[0]->GetCellY(), 1);
    EXPECT_EQ(PlugAt(*this, 0, 1), plugs[0]);
    EXPECT_EQ(ScreenCentreOf(plugs[0]), CellScreen(0, 1));
    // 1.2 cells left is off the board: back to (0, 1).
    plugs[0]->SetGlobalPosition(vec2(200.0f - 120.0f, 250.0f));
    Game()->DropConnector(plugs[0], false);
    EXPECT_EQ(ScreenCentreOf(plugs[0]), CellScreen(0, 1));
    EXPECT_EQ(PlugAt(*this, 0, 1), plugs[0]);
}

// The cells count from the board's position, its pivot, as the symbol panels
// (children placed from it) do: a plug put on a cell stands over the cell's
// symbol, and a drop there takes that cell.
TEST_F(CablesRigTest, APivotedBoardCountsItsCellsFromItsPivotAsItsSymbolsDo)
{
    Start();
    ASSERT_FALSE(HasFatalFailure());
    const auto game = Game();
    game->SetPivot(vec2(50.0f, 40.0f));
    const vec2 origin = game->GetGlobalPosition();
    const std::vector<Plug> plugs = Plugs();
    Arrange({{plugs[0], 1, 0}, {plugs[1], 2, 0}, {plugs[2], 1, 1}, {plugs[3], 2, 1}});
    EXPECT_EQ(plugs[0]->GetGlobalPosition(), origin + vec2(150.0f, 50.0f));
    reference_ptr<CPanel> cellOne = game->GetSymbolPanels().at(1);
    const std::shared_ptr<CPanel> symbol = cellOne.lock();
    ASSERT_TRUE(symbol);
    vec2 centre;
    symbol->LocalToGlobal(centre, vec2(symbol->GetWidth() * 0.5f, symbol->GetHeight() * 0.5f), true);
    EXPECT_EQ(plugs[0]->GetGlobalPosition(), centre) << "the plug stands over its cell's symbol";
    plugs[0]->SetGlobalPosition(origin + vec2(50.0f, 150.0f));
    game->DropConnector(plugs[0], false);
    EXPECT_EQ(plugs[0]->GetCellX(), 0);
    EXPECT_EQ(plugs[0]->GetCellY(), 1);
    EXPECT_EQ(PlugAt(*this, 0, 1), plugs[0]);
    EXPECT_EQ(plugs[0]->GetGlobalPosition(), origin + vec2(50.0f, 150.0f));
}

// With more links than columns only the first links get plugs
// (tests/fixtures/minigames/cables_more_links.kelmmap: 2 columns, 3 links);
// the board is won when those are connected.
TEST_F(CablesRigTest, ABoardWithMoreLinksThanColumnsIsWonWhenItsPluggedLinksConnect)
{
    BootAndLaunch("cables_more_links.kelmmap", "Board", 1);
    ASSERT_FALSE(HasFatalFailure());
    const auto game = Game();
    ASSERT_EQ(game->GetLinks().size(), 3u);
    EXPECT_EQ(game->PluggedLinkCount(), 2u);
    EXPECT_EQ(game->GetLinks()[2]->GetConnectorA(), nullptr) << "the third link has no plugs";
    EXPECT_EQ(m_loadLog->Count("Cables 'puzzle.Screen.Board': 3 links for 2 columns; only the first 2 get plugs and "
                               "count for the win"),
              1u)
        << testing::PrintToString(m_loadLog->Lines());
    SolveAllButLast(*this);
    ASSERT_FALSE(HasFatalFailure());
    EXPECT_EQ(Finishes(), 0);
    LastMove(*this);
    EXPECT_EQ(Finishes(), 1);
}

// The dressed board (tests/fixtures/minigames/cables_dressed.kelmmap): four
// symbols for six cells, "Displayed Symbols" for the upper symbols, a marker
// for the first pair, shifts for the symbols and the plugs, a reference plug
// and the first cable hidden until the start.
// The panel of a board's list (empty past its end or when gone).
std::shared_ptr<CPanel> PanelAt(const std::vector<reference_ptr<CPanel>>& panels, size_t index)
{
    reference_ptr<CPanel> entry = index < panels.size() ? panels[index] : reference_ptr<CPanel>();
    return entry.lock();
}

TEST_F(CablesRigTest, ADressedBoardBuildsItsSymbolsPlugsAndUpperSymbolsAsItsFieldsSay)
{
    Boot("cables_dressed.kelmmap", 1);
    ASSERT_FALSE(HasFatalFailure());
    const auto game = Game();
    ASSERT_NE(game, nullptr);
    ASSERT_FALSE(game->NeedsInit());
    const auto symbolPanel = [&](size_t k) { return PanelAt(game->GetSymbolPanels(), k); };
    const auto upperPanel = [&](size_t j) { return PanelAt(game->GetUpperSymbols(), j); };

    // Panels for the first four cells only; the matrix has every cell.
    const std::vector<std::string>& order = game->GetTexturesOrder();
    ASSERT_EQ(order.size(), 4u);
    ASSERT_EQ(game->GetSymbolPanels().size(), 4u);
    EXPECT_EQ(game->GetMatrix().size(), 6u);
    for (int k = 0; k < 4; ++k)
    {
        SCOPED_TRACE(k);
        const std::shared_ptr<CPanel> panel = symbolPanel(size_t(k));
        ASSERT_NE(panel, nullptr);
        EXPECT_EQ(panel->GetName().rfind("Symbol", 0), 0u) << panel->GetName();
        EXPECT_EQ(panel->GetParentObject(), game);
        EXPECT_EQ(panel->GetTextureName(), order[size_t(k)]);
        EXPECT_EQ(panel->GetWidth(), 60.0f);
        EXPECT_EQ(panel->GetHeight(), 60.0f);
        EXPECT_TRUE(panel->GetNoInput());
        EXPECT_EQ(panel->GetPosition(),
                  vec2((float(k % 3) + 0.5f) * 100.0f - 30.0f + 5.0f, (float(k / 3) + 0.5f) * 100.0f - 30.0f + 7.0f));
        // Dealt in step with the symbols: the cell of "s<n>.png" shows "d<n>.png" above the board.
        EXPECT_EQ(game->GetSymbolTexture(k % 3, k / 3), "d" + order[size_t(k)].substr(1));
    }
    EXPECT_EQ(game->GetSymbolTexture(1, 1), "") << "a cell without a symbol";
    EXPECT_EQ(game->GetSymbolTexture(2, 1), "") << "a cell without a symbol";

    // A pair of upper symbols per row: the first at the marker, the second a row above the board.
    const auto marker = Find<CHierarchyObject2D>("Screen.Marker");
    ASSERT_NE(marker, nullptr);
    ASSERT_EQ(game->GetUpperSymbols().size(), 4u);
    for (size_t j = 0; j < 4; ++j)
    {
        SCOPED_TRACE(j);
        const std::shared_ptr<CPanel> panel = upperPanel(j);
        ASSERT_NE(panel, nullptr);
        EXPECT_EQ(panel->GetName().rfind("MainSymbol", 0), 0u) << panel->GetName();
        EXPECT_EQ(panel->GetWidth(), 60.0f);
        if (j < 2)
            EXPECT_EQ(panel->GetGlobalPosition(), marker->GetGlobalPosition());
        else
            EXPECT_EQ(panel->GetPosition(), vec2(1.5f * 100.0f - 30.0f, 0.5f * 100.0f - 30.0f - 100.0f));
    }

    // Plugs: shown copies of the hidden reference plug, shifted off their cells' centres.
    const std::vector<std::shared_ptr<CCableLink>> links = game->GetLinks();
    ASSERT_EQ(links.size(), 2u);
    for (const std::shared_ptr<CCableLink>& link : links)
        for (const Plug& plug : {link->GetConnectorA(), link->GetConnectorB()})
        {
            ASSERT_NE(plug, nullptr);
            EXPECT_EQ(plug->GetTextureName(), "plug.png");
            EXPECT_EQ(plug->GetWidth(), 40.0f);
            EXPECT_EQ(plug->GetParentObject()->GetName(), "CONNECTORS_ROOT");
            EXPECT_EQ(ScreenCentreOf(plug), CellScreen(plug->GetCellX(), plug->GetCellY()) + vec2(3.0f, 4.0f));
            EXPECT_FALSE(plug->IsOnLinkEnd());
        }
    // The first cable, plugs and cord, waits hidden for the start, and so do its upper symbols.
    const auto shown = [&](size_t link)
    {
        return links[link]->GetConnectorA()->GetVisibleFlag() && links[link]->GetConnectorB()->GetVisibleFlag() &&
               links[link]->GetCord()->GetVisibleFlag();
    };
    const auto upperShown = [&](size_t link)
    { return upperPanel(2 * link)->GetVisibleFlag() &&
             upperPanel(2 * link + 1)->GetVisibleFlag(); };
    EXPECT_FALSE(shown(0));
    EXPECT_TRUE(shown(1));
    EXPECT_FALSE(upperShown(0));
    EXPECT_TRUE(upperShown(1));
    EXPECT_EQ(upperPanel(2)->GetTextureName(),
              game->GetSymbolTexture(links[1]->GetConnectorA()->GetCellX(), links[1]->GetConnectorA()->GetCellY()));
    Click("Screen.Plaque");
    ASSERT_EQ(Count("trigger", "Minigame started Board"), 1);
    EXPECT_TRUE(shown(0));
    EXPECT_TRUE(upperShown(0));
    EXPECT_EQ(upperPanel(1)->GetTextureName(),
              game->GetSymbolTexture(links[0]->GetConnectorB()->GetCellX(), links[0]->GetConnectorB()->GetCellY()));

    // One displayed symbol too few: neither dealt nor shown; the upper symbols show the board's textures.
    const auto shortBoard = Find<CCablesMinigame>("Screen.Short");
    ASSERT_NE(shortBoard, nullptr);
    EXPECT_EQ(shortBoard->FindProperty("Displayed Symbols", "")->GetValueAsString(), "d0.png|d1.png|d2.png");
    for (int k = 0; k < 4; ++k)
        EXPECT_EQ(shortBoard->GetSymbolTexture(k % 3, k / 3), shortBoard->GetTexturesOrder()[size_t(k)]) << k;
}

TEST_F(CablesRigTest, ALinkPlugsInWithLinkOkAndALiftedPlugFiresLinkWrong)
{
    Start();
    ASSERT_FALSE(HasFatalFailure());
    const auto game = Game();
    const std::shared_ptr<CCableLink> l1 = game->GetLinks()[0];
    const std::shared_ptr<CCableLink> l2 = game->GetLinks()[1];
    // L1's plugs on one symbol cell each and L2's on the two spare symbols, then
    // L1's second plug put home by a drag.
    int sx = 0, sy = 0, ex = 0, ey = 0, s4x = 0, s4y = 0, s5x = 0, s5y = 0;
    l1->GetStart(sx, sy);
    l1->GetEnd(ex, ey);
    ASSERT_TRUE(game->FindSymbolCell(4, s4x, s4y));
    ASSERT_TRUE(game->FindSymbolCell(5, s5x, s5y));
    int l2x = 0, l2y = 0;
    l2->GetStart(l2x, l2y);
    Arrange({{l1->GetConnectorA(), sx, sy}, {l1->GetConnectorB(), l2x, l2y}, {l2->GetConnectorA(), s4x, s4y},
             {l2->GetConnectorB(), s5x, s5y}});
    ASSERT_FALSE(l1->IsConnectionOk());
    const size_t start = Journal().size();
    const LogCapture log{LogCapture::WithPrefix{}};
    DragPlug(*this, l1->GetConnectorB(), ex, ey);
    ASSERT_TRUE(l1->IsLinkOk());
    EXPECT_EQ(log.Count("]:W:0: link L1 , Ok"), 1u) << testing::PrintToString(log.Lines());
    EXPECT_EQ(TagsFrom(start), (std::vector<std::string>{"pick", "ok L1", "drop"}))
        << "a link found wrong at first fires nothing";
    // Lifted and let go off the board: wrong while held, back in on the return.
    const Plug a = l1->GetConnectorA();
    const size_t lifted = Journal().size();
    const vec2 from = ScreenCentreOf(a);
    DragAt(from, vec2(700.0f, 150.0f) - from, 6);
    Frames(2);
    EXPECT_EQ(TagsFrom(lifted), (std::vector<std::string>{"wrong L1", "pick", "ok L1", "drop"}));
    EXPECT_EQ(a->GetCellX(), sx);
    EXPECT_EQ(a->GetCellY(), sy);
    EXPECT_FALSE(l2->IsLinkOk());
    EXPECT_EQ(Finishes(), 0);
}

// Plug A on the link's end cell and plug B on its start cell make it correct;
// a cord between plugs of one row with B to the right spans their distance
// without a turn.
TEST_F(CablesRigTest, ALinkIsCorrectEitherWayRoundAndItsCordLiesAlongARow)
{
    Start();
    ASSERT_FALSE(HasFatalFailure());
    const auto game = Game();
    const std::shared_ptr<CCableLink> l1 = game->GetLinks()[0];
    const std::shared_ptr<CCableLink> l2 = game->GetLinks()[1];
    int sx = 0, sy = 0, ex = 0, ey = 0;
    l1->GetStart(sx, sy);
    l1->GetEnd(ex, ey);
    // Two further cells of one row, the first to the left.
    int row = -1, left = -1, right = -1;
    for (int r = 0; r < 2 && right < 0; ++r)
    {
        left = -1;
        for (int c = 0; c < 3 && right < 0; ++c)
            if (!(c == sx && r == sy) && !(c == ex && r == ey))
            {
                if (left < 0)
                    left = c;
                else
                {
                    right = c;
                    row = r;
                }
            }
    }
    ASSERT_GE(right, 0);
    Arrange({{l1->GetConnectorA(), ex, ey}, {l1->GetConnectorB(), sx, sy}, {l2->GetConnectorA(), left, row},
             {l2->GetConnectorB(), right, row}});
    ASSERT_FALSE(HasFatalFailure());
    EXPECT_TRUE(l1->IsConnectionOk());
    EXPECT_TRUE(l1->IsLinkOk());

    l2->UpdateCord();
    const std::shared_ptr<CPhysicsCableObject> cord = l2->GetCord();
    ASSERT_NE(cord, nullptr);
    EXPECT_NEAR(cord->GetWidth(), 100.0f * float(right - left), 0.01f);
    EXPECT_NEAR(cord->GetRotation(), 0.0f, 1e-6f);
    EXPECT_NEAR(cord->GetPivot().x, 0.0f, 1e-6f);
    EXPECT_NEAR(cord->GetPivot().y, cord->GetHeight() * 0.5f, 1e-6f);
}

// A link whose two symbols are one symbol has one cell for both ends, which
// holds one plug only: it is never correct, whichever plug stands there.
TEST_F(CablesRigTest, ALinkOfOneSymbolTwiceIsNeverCorrect)
{
    Start();
    ASSERT_FALSE(HasFatalFailure());
    const auto game = Game();
    const std::shared_ptr<CCableLink> l1 = game->GetLinks()[0];
    ASSERT_TRUE(l1->FindProperty("Symbol 2", "")->SetFromString("0"));
    ASSERT_TRUE(l1->FindSymbolCells());
    int sx = 0, sy = 0, ex = 0, ey = 0;
    l1->GetStart(sx, sy);
    l1->GetEnd(ex, ey);
    ASSERT_EQ(std::make_pair(ex, ey), std::make_pair(sx, sy));
    const Plug plugs[] = {l1->GetConnectorA(), l1->GetConnectorB()};
    for (int home = 0; home < 2; ++home)
        for (int k = 0; k < 6; ++k)
        {
            const int column = k % 3, row = k / 3;
            if (column == sx && row == sy)
                continue;
            Arrange({{plugs[home], sx, sy}, {plugs[1 - home], column, row}});
            ASSERT_FALSE(HasFatalFailure());
            EXPECT_FALSE(l1->IsConnectionOk()) << "plug " << home << " home, the other on " << column << "," << row;
        }
}

TEST_F(CablesRigTest, EachCordHangsBetweenItsPlugsAndItsMeshIsRewrittenInPlace)
{
    Start();
    ASSERT_FALSE(HasFatalFailure());
    for (const std::shared_ptr<CCableLink>& link : Game()->GetLinks())
    {
        const std::shared_ptr<CPhysicsCableObject> cord = link->GetCord();
        ASSERT_NE(cord, nullptr);
        EXPECT_TRUE(cord->IsCordLocked());
        ASSERT_NE(cord->GetCord(), nullptr);
        EXPECT_EQ(cord->GetCord()->GetPoints().size(), 20u);
        EXPECT_EQ(cord->GetCord()->GetLevels(), 3);
        EXPECT_FLOAT_EQ(cord->GetUsedLength(), 600.0f) << "the rest length of its making";
        const auto mesh = std::dynamic_pointer_cast<CGfxCustom2D>(cord->GetMesh());
        ASSERT_NE(mesh, nullptr);
        EXPECT_TRUE(cord->IsMeshBuilt());
        EXPECT_TRUE(mesh->IsAbsolute()) << "its vertices are screen points; the widget's transform must not move them";
        EXPECT_EQ(mesh->GetMesh().positions.size(), 40u);
        EXPECT_EQ(mesh->GetMesh().indices.size(), 6u * 19u);
        // The ends follow the plugs' centres.
        const std::vector<SCordPoint>& points = cord->GetCord()->GetPoints();
        const vec2 a = link->GetConnectorA()->GetGlobalPosition();
        const vec2 b = link->GetConnectorB()->GetGlobalPosition();
        EXPECT_NEAR(points.front().position.x, a.x, 0.01f);
        EXPECT_NEAR(points.front().position.y, a.y, 0.01f);
        EXPECT_NEAR(points.back().position.x, b.x, 0.01f);
        EXPECT_NEAR(points.back().position.y, b.y, 0.01f);
        // 600 long between plugs at most 224 apart: the middle hangs below both.
        EXPECT_GT(points[10].position.y, std::max(a.y, b.y) + 20.0f);
        Frames(1);
        EXPECT_EQ(mesh->GetMesh().positions.size(), 40u) << "rewritten, not appended";
        EXPECT_EQ(mesh->GetMesh().positions[39], cord->GetCord()->GetPoints()[19].edge1);
    }
}

// A cord's thickness on screen is its height scaled by the view, wherever
// the scene is scrolled to: a cord made in a scrolled or zoomed scene keeps
// its "Cord Width" of 12 (times the zoom) as its "Used Width".
TEST_F(CablesRigTest, ACordsThicknessFollowsTheViewScaleNotItsPosition)
{
    Start();
    ASSERT_FALSE(HasFatalFailure());
    const auto scene = Find<CBaseScene2D>("Screen");
    ASSERT_NE(scene, nullptr);
    ASSERT_EQ(scene->GetViewSize(), vec2(1024.0f, 768.0f));
    const std::shared_ptr<CPhysicsCableObject> made = Game()->GetLinks()[0]->GetCord();
    ASSERT_NE(made, nullptr);
    EXPECT_FLOAT_EQ(made->GetUsedWidth(), 12.0f);
    const struct
    {
        vec2 viewPosition;
        vec2 viewSize;
        float thickness;
    } cases[] = {{vec2(0.0f, 50.0f), vec2(1024.0f, 768.0f), 12.0f}, {vec2(30.0f, 80.0f), vec2(512.0f, 384.0f), 24.0f}};
    for (const auto& c : cases)
    {
        scene->SetViewPosition(c.viewPosition);
        scene->SetViewSize(c.viewSize);
        vec2 start, end;
        float thickness = 0.0f;
        made->GetCordEnds(start, end, thickness);
        EXPECT_FLOAT_EQ(thickness, c.thickness) << c.viewPosition.y;
        const auto cord = std::dynamic_pointer_cast<CPhysicsCableObject>(
            Game()->GetHierarchy()->CreateObject("Cord", "CPhysicsCableObject", made->GetParent()));
        ASSERT_NE(cord, nullptr);
        cord->SetHeight(12.0f);
        EXPECT_FLOAT_EQ(cord->GetUsedWidth(), c.thickness) << c.viewPosition.y;
    }
}

// A cord is made again, straight and at rest, when its counts change, locked
// or not; a size change remakes it only while it is unlocked; setting a count
// to the value it has changes nothing.
TEST_F(CablesRigTest, ACordIsRemadeByItsCountsAlwaysAndByItsSizeOnlyUnlocked)
{
    Start();
    ASSERT_FALSE(HasFatalFailure());
    const std::shared_ptr<CPhysicsCableObject> made = Game()->GetLinks()[0]->GetCord();
    ASSERT_NE(made, nullptr);
    const auto cable = std::dynamic_pointer_cast<CPhysicsCableObject>(
        Game()->GetHierarchy()->CreateObject("Spare Cord", "CPhysicsCableObject", made->GetParent()));
    ASSERT_NE(cable, nullptr);
    cable->SetWidth(300.0f);
    cable->SetHeight(10.0f);
    ASSERT_NE(cable->GetCord(), nullptr);
    EXPECT_EQ(cable->GetCord()->GetPoints().size(), 50u) << "the default count";
    EXPECT_FLOAT_EQ(cable->GetUsedLength(), 300.0f);

    cable->SetSegmentsCount(20);
    const std::shared_ptr<CCableCord> twenty = cable->GetCord();
    ASSERT_NE(twenty, nullptr);
    EXPECT_EQ(twenty->GetPoints().size(), 20u);
    EXPECT_EQ(cable->GetSegmentsCount(), 20);
    cable->SetSegmentsCount(20);
    EXPECT_EQ(cable->GetCord(), twenty) << "the same count remakes nothing";

    cable->LockCordChanges();
    cable->SetWidth(500.0f);
    EXPECT_EQ(cable->GetCord(), twenty) << "a locked cord keeps its making when its widget grows";
    EXPECT_FLOAT_EQ(cable->GetUsedLength(), 300.0f);
    Frames(1);
    ASSERT_TRUE(cable->IsMeshBuilt());

    cable->SetCorrectLevels(3);
    ASSERT_NE(cable->GetCord(), twenty) << "a count remakes a locked cord too";
    EXPECT_EQ(cable->GetCord()->GetLevels(), 3);
    EXPECT_FLOAT_EQ(cable->GetUsedLength(), 500.0f) << "measured again at the remaking";
    EXPECT_FALSE(cable->IsMeshBuilt()) << "the next frame writes the whole strip";
}

TEST_F(CablesRigTest, ASaveMidPlayKeepsThePlugsCordsAndBoardWithoutASecondSet)
{
    Start();
    ASSERT_FALSE(HasFatalFailure());
    Plug plug;
    int column = 0, row = 0;
    ASSERT_TRUE(NextMove(*this, plug, column, row));
    DragPlug(*this, plug, column, row);
    const std::vector<reference_ptr<CCableConnector>> matrix = Game()->GetMatrix();
    const std::vector<std::string> order = Game()->GetTexturesOrder();
    SaveAndReload();
    const auto game = Game();
    ASSERT_NE(game, nullptr);
    EXPECT_EQ(game->GetTexturesOrder(), order);
    ASSERT_EQ(game->GetMatrix().size(), matrix.size());
    for (size_t i = 0; i < matrix.size(); ++i)
        EXPECT_EQ(game->GetMatrix()[i].GetGuid(), matrix[i].GetGuid()) << i;
    const auto root = Find<CHierarchyObject>(kBoard + ".CONNECTORS_ROOT");
    ASSERT_NE(root, nullptr);
    int plugs = 0, cords = 0;
    for (int i = 0; i < root->GetChildCount(); ++i)
    {
        const std::shared_ptr<IHierarchyObject> child = root->GetChild(i);
        plugs += std::dynamic_pointer_cast<CCableConnector>(child) != nullptr;
        cords += std::dynamic_pointer_cast<CPhysicsCableObject>(child) != nullptr;
    }
    EXPECT_EQ(plugs, 4);
    EXPECT_EQ(cords, 2);
    EXPECT_EQ(game->GetSymbolPanels().size(), 6u);
    for (const std::shared_ptr<CCableLink>& link : game->GetLinks())
    {
        ASSERT_NE(link->GetCord(), nullptr);
        EXPECT_FLOAT_EQ(link->GetCord()->GetUsedLength(), 600.0f) << "the saved rest length";
    }
    // Play goes on to the finish.
    SolveAllButLast(*this);
    LastMove(*this);
    EXPECT_EQ(Finishes(), 1);
}
#ifdef TARVO_DEMO_DIR
// The demo's switchboard (demo/Game/switchboard.kelmmap) in the rig, played
// by clicks as a player with a mouse plays it: a plug clicked up and clicked
// down on its cable's symbol, a plug handed over clicked onto a free socket.
class SwitchboardDemoTest : public MinigameRig
{
};

TEST_F(SwitchboardDemoTest, TheThreeCablesArePluggedInByClicks)
{
    const std::string board = "Screen.Cables";
    Boot("../../../demo/Game/switchboard.kelmmap", 1);
    ASSERT_FALSE(HasFatalFailure());
    Click("Screen.Cables Plaque");
    ASSERT_EQ(Count("trigger", "Minigame started Cables"), 1) << testing::PrintToString(Journal());
    const auto game = Find<CCablesMinigame>(board);
    ASSERT_EQ(game->GetLinks().size(), 3u);
    for (const std::shared_ptr<CCableLink>& link : game->GetLinks())
    {
        ASSERT_NE(link->GetConnectorA(), nullptr);
        EXPECT_EQ(link->GetConnectorA()->GetTextureName(), "sb_plug.png") << "a copy of the reference plug";
        EXPECT_TRUE(link->GetConnectorA()->IsVisible());
        ASSERT_NE(link->GetCord(), nullptr);
        // Each plug's picture is centred on its socket.
        for (const Plug& plug : {link->GetConnectorA(), link->GetConnectorB()})
        {
            vec2 corner;
            plug->LocalToGlobal(corner, vec2(), true);
            const vec2 socket = game->CellPoint(plug->GetCellX(), plug->GetCellY());
            EXPECT_NEAR(corner.x, socket.x - 20.0f, 0.01f) << plug->GetName();
            EXPECT_NEAR(corner.y, socket.y - 20.0f, 0.01f) << plug->GetName();
        }
    }
    const auto screenOf = [&](int column, int row) { return game->CellPoint(column, row); };
    for (int guard = 0; guard < 30 && MovesLeft(*this, board) > 0; ++guard)
    {
        Plug plug;
        int column = 0, row = 0;
        ASSERT_TRUE(NextMove(*this, plug, column, row, board));
        const vec2 from = ScreenCentreOf(plug);
        const vec2 to = screenOf(column, row);
        ClickAt(from.x, from.y);
        Frames(2);
        ClickAt(to.x, to.y);
        Frames(2);
        ASSERT_EQ(plug->GetCellX(), column);
        ASSERT_EQ(plug->GetCellY(), row);
    }
    EXPECT_EQ(MovesLeft(*this, board), 0);
    EXPECT_EQ(Count("trigger", "Minigame finished Cables"), 1);
}
#endif
} // namespace CablesTests

Tarvo::Test::SMinigameRow CablesRow()
{
    using namespace CablesTests;
    SMinigameRow row;
    row.name = "Cables";
    row.scene = "cables.kelmmap";
    row.solve = {[](MinigameRig& rig) { rig.Click("Screen.Plaque"); }, SolveAllButLast, LastMove};
    // The last plug let go off the board goes back where it was.
    row.wrongMove = [](MinigameRig& rig)
    {
        Plug plug;
        int column = 0, row = 0;
        ASSERT_TRUE(NextMove(rig, plug, column, row));
        const vec2 from = rig.ScreenCentreOf(plug);
        rig.DragAt(from, vec2(700.0f, 150.0f) - from, 6);
        rig.Frames(2);
    };
    row.saveIndex = 2;
    row.minigame = kBoard;
    row.afterSkip = [](MinigameRig& rig)
    {
        for (const SPlugGoal& goal : Goals(rig))
        {
            ASSERT_NE(goal.plug, nullptr);
            EXPECT_EQ(goal.plug->GetCellX(), goal.column);
            EXPECT_EQ(goal.plug->GetCellY(), goal.row);
            EXPECT_EQ(rig.ScreenCentreOf(goal.plug), CellScreen(goal.column, goal.row));
        }
        const auto board = rig.Find<CCablesMinigame>(kBoard);
        for (const std::shared_ptr<CCableLink>& link : board->GetLinks())
            EXPECT_TRUE(link->IsLinkOk()) << link->GetName();
    };
    return row;
}
