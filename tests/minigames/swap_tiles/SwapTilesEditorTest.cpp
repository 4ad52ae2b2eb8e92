// The tile boards in the editor: the overlays their tiles draw in an editing
// hierarchy (feature numbers, the distance ellipse, the neighbourhood
// outline) and nowhere else, and the editor-mode flag around a rebuild. The
// running game is the rig's swap-similar fixture; the editing hierarchy is
// made from the text below.
#include "support/LogCapture.h"
#include "minigames/support/MinigameRig.h"

#include "core/Kelm.h"
#include "gfx/GfxRenderer.h"
#include "io/MemoryStream.h"
#include "minigames/swap_tiles/SwapNeighbours.h"
#include "minigames/swap_tiles/SwapSimilar.h"
#include "reflection/Property.h"
#include "scene/Hierarchy.h"
#include "support/QuietEditorListener.h"
#include "widgets/WidgetSupport.h"

#include <cmath>
#include <cstring>

namespace SwapTilesEditorTests
{
using namespace Tarvo;
using namespace Tarvo::Test;

// A swap-similar board at (100, 0) with five features a tile: S (50 x 30,
// centred pivot, at (125, 75) in the board, the distance ellipse on) and S2
// (two features set, the ellipse off); a swap-neighbours board at (400, 0)
// whose "Element Size" is 60 x 40: N (50 x 50, centred, at (25, 25), its
// outline on) and N2 (outline off).
const char* const kEditedBoards = R"(<?xml version="1.0" encoding="utf-8"?>
<HIERARCHY><OBJECT NAME="Screen" CLASSNAME="CBaseScene2D" GUID="4930:305:0:0:0:0:0:0:7:1:0">
<OBJECT NAME="Similar" CLASSNAME="CSwapSimilarMinigame" GUID="4930:305:0:0:0:0:0:0:7:2:0"><SCHEMA>
<PROPERTY NAME="Transformation.Position">100:0</PROPERTY><PROPERTY NAME="Element features">5</PROPERTY>
<PROPERTY NAME="Board Columns">2</PROPERTY><PROPERTY NAME="Board Rows">1</PROPERTY></SCHEMA>
<OBJECT NAME="S" CLASSNAME="CSwapSimilarMGElement" GUID="4930:305:0:0:0:0:0:0:7:3:0"><SCHEMA>
<PROPERTY NAME="Transformation.Position">125:75</PROPERTY><PROPERTY NAME="Transformation.Pivot">25:15</PROPERTY>
<PROPERTY NAME="Width">50</PROPERTY><PROPERTY NAME="Height">30</PROPERTY>
<PROPERTY NAME="Features">1|2|3|4|5</PROPERTY><PROPERTY NAME="Show Neighbour Distance">1</PROPERTY></SCHEMA></OBJECT>
<OBJECT NAME="S2" CLASSNAME="CSwapSimilarMGElement" GUID="4930:305:0:0:0:0:0:0:7:4:0"><SCHEMA>
<PROPERTY NAME="Transformation.Position">175:75</PROPERTY><PROPERTY NAME="Transformation.Pivot">25:15</PROPERTY>
<PROPERTY NAME="Width">50</PROPERTY><PROPERTY NAME="Height">30</PROPERTY>
<PROPERTY NAME="Features">7|8</PROPERTY></SCHEMA></OBJECT>
</OBJECT>
<OBJECT NAME="Neighbours" CLASSNAME="CSwapNeighboursMinigame" GUID="4930:305:0:0:0:0:0:0:7:5:0"><SCHEMA>
<PROPERTY NAME="Transformation.Position">400:0</PROPERTY><PROPERTY NAME="Element Size">60:40</PROPERTY>
<PROPERTY NAME="Board Columns">2</PROPERTY><PROPERTY NAME="Board Rows">1</PROPERTY></SCHEMA>
<OBJECT NAME="N" CLASSNAME="CSwapNeighboursMGElement" GUID="4930:305:0:0:0:0:0:0:7:6:0"><SCHEMA>
<PROPERTY NAME="Transformation.Position">25:25</PROPERTY><PROPERTY NAME="Transformation.Pivot">25:25</PROPERTY>
<PROPERTY NAME="Width">50</PROPERTY><PROPERTY NAME="Height">50</PROPERTY>
<PROPERTY NAME="Show Neighbourhood Area">1</PROPERTY></SCHEMA></OBJECT>
<OBJECT NAME="N2" CLASSNAME="CSwapNeighboursMGElement" GUID="4930:305:0:0:0:0:0:0:7:7:0"><SCHEMA>
<PROPERTY NAME="Transformation.Position">75:25</PROPERTY><PROPERTY NAME="Transformation.Pivot">25:25</PROPERTY>
<PROPERTY NAME="Width">50</PROPERTY><PROPERTY NAME="Height">50</PROPERTY></SCHEMA></OBJECT>
</OBJECT></OBJECT></HIERARCHY>)";

// An editor that counts the tiles it is told were made.
class CreationCounter : public QuietEditorListener
{
public:
    void OnEditorEvent2(const std::shared_ptr<CRttiClass>&) override { ++created; }
    int created = 0;
};

class SwapTilesEditorTest : public MinigameRig
{
protected:
    void SetUp() override
    {
        Boot("swap_similar.kelmmap", 1);
        if (HasFatalFailure())
            return;
        m_renderer = std::dynamic_pointer_cast<CGfxRenderer>(CKelm::GetCurrent()->GetRenderer());
        ASSERT_NE(m_renderer, nullptr);
        m_editor = CHierarchy::Create(true);
        std::vector<uint8_t> bytes(kEditedBoards, kEditedBoards + std::strlen(kEditedBoards));
        ASSERT_TRUE(m_editor->LoadFromXml(std::make_shared<CMemoryStreamReader>(&bytes, "edited"), true));
    }
    void TearDown() override
    {
        if (m_editor)
            m_editor->Finalize();
        m_editor.reset();
        MinigameRig::TearDown();
    }
    template <class T> std::shared_ptr<T> Edited(const std::string& path) const
    {
        return std::dynamic_pointer_cast<T>(m_editor->FindObjectByPath(path));
    }
    // What one draw-order pass of the tile adds to the renderer's lists.
    struct SDrawn
    {
        std::vector<std::string> texts;
        std::vector<CGfxRenderer::SDebugLine> lines;
    };
    SDrawn Draw(CHierarchyObject2D& tile) const
    {
        m_renderer->ClearDebugLines();
        const size_t textsBefore = m_renderer->GetDebugTexts().size();
        tile.UpdateDrawOrder();
        SDrawn drawn;
        const std::vector<std::string> texts = m_renderer->GetDebugTexts();
        drawn.texts.assign(texts.begin() + std::ptrdiff_t(std::min(textsBefore, texts.size())), texts.end());
        drawn.lines = m_renderer->GetDebugLines();
        return drawn;
    }

    std::shared_ptr<CGfxRenderer> m_renderer;
    std::shared_ptr<CHierarchy> m_editor;
};

// Feature texts sit 5 units inside the tile's corners; the fifth feature has
// no corner.
TEST_F(SwapTilesEditorTest, FeatureTextsStandInsideTheFourCorners)
{
    const auto tile = Edited<CSwapSimilarMGElement>("Screen.Similar.S");
    ASSERT_NE(tile, nullptr);
    ASSERT_EQ(tile->GetFeatures().size(), 5u);
    // The tile's corner: the board at (100, 0), the place (125, 75) less the pivot (25, 15).
    const struct
    {
        float x, y;
        const char* text;
    } expected[] = {{205, 65, "1"}, {245, 65, "2"}, {205, 85, "3"}, {245, 85, "4"}};
    const std::vector<STileLabel> labels = TileFeatureLabels(*tile, tile->GetFeatures());
    ASSERT_EQ(labels.size(), std::size(expected));
    for (size_t i = 0; i < labels.size(); ++i)
    {
        EXPECT_NEAR(labels[i].at.x, expected[i].x, 1e-4) << i;
        EXPECT_NEAR(labels[i].at.y, expected[i].y, 1e-4) << i;
        EXPECT_EQ(labels[i].text, expected[i].text) << i;
    }
}

// In the editing hierarchy each tile draws what its switches ask for; the
// running game's tiles draw nothing.
TEST_F(SwapTilesEditorTest, TilesDrawTheirOverlaysOnlyInAnEditingHierarchy)
{
    const color green(0.0f, 1.0f, 0.0f, 1.0f);
    // S: its texts and a 20-line ellipse of half-axes 50 and 30 round (225, 75).
    const auto similar = Edited<CSwapSimilarMGElement>("Screen.Similar.S");
    ASSERT_NE(similar, nullptr);
    SDrawn drawn = Draw(*similar);
    EXPECT_EQ(drawn.texts, (std::vector<std::string>{"1", "2", "3", "4"}));
    ASSERT_EQ(drawn.lines.size(), 20u);
    float widest = 0.0f, tallest = 0.0f;
    for (size_t i = 0; i < drawn.lines.size(); ++i)
    {
        const auto& line = drawn.lines[i];
        EXPECT_EQ(line.tint, green) << i;
        const auto& next = drawn.lines[(i + 1) % drawn.lines.size()];
        EXPECT_NEAR(line.to.x, next.from.x, 1e-3) << "a closed chain at " << i;
        EXPECT_NEAR(line.to.y, next.from.y, 1e-3) << i;
        const float dx = line.from.x - 225.0f, dy = line.from.y - 75.0f;
        EXPECT_NEAR(dx * dx / 2500.0f + dy * dy / 900.0f, 1.0f, 1e-3) << "on the ellipse at " << i;
        widest = std::max(widest, std::fabs(dx));
        tallest = std::max(tallest, std::fabs(dy));
    }
    EXPECT_NEAR(widest, 50.0f, 1e-3);
    EXPECT_NEAR(tallest, 30.0f, 1e-3);

    // S2: two texts, no ellipse.
    drawn = Draw(*Edited<CSwapSimilarMGElement>("Screen.Similar.S2"));
    EXPECT_EQ(drawn.texts, (std::vector<std::string>{"7", "8", "0", "0"})) << "padded to five features";
    EXPECT_TRUE(drawn.lines.empty());

    // N: the 60 x 40 neighbourhood round (425, 25), corner to corner; N2 nothing.
    drawn = Draw(*Edited<CSwapNeighboursMGElement>("Screen.Neighbours.N"));
    EXPECT_TRUE(drawn.texts.empty());
    const float corners[][2] = {{395, 5}, {455, 5}, {455, 45}, {395, 45}};
    ASSERT_EQ(drawn.lines.size(), 4u);
    for (size_t i = 0; i < 4; ++i)
    {
        EXPECT_NEAR(drawn.lines[i].from.x, corners[i][0], 1e-3) << i;
        EXPECT_NEAR(drawn.lines[i].from.y, corners[i][1], 1e-3) << i;
        EXPECT_NEAR(drawn.lines[i].to.x, corners[(i + 1) % 4][0], 1e-3) << i;
        EXPECT_NEAR(drawn.lines[i].to.y, corners[(i + 1) % 4][1], 1e-3) << i;
        EXPECT_EQ(drawn.lines[i].tint, green) << i;
    }
    drawn = Draw(*Edited<CSwapNeighboursMGElement>("Screen.Neighbours.N2"));
    EXPECT_TRUE(drawn.texts.empty());
    EXPECT_TRUE(drawn.lines.empty());

    // The running game's tile, with its distance ellipse switched on.
    const auto running = Find<CSwapSimilarMGElement>("Screen.Similar.T0");
    ASSERT_NE(running, nullptr);
    ASSERT_TRUE(SetPropertyValue(*running, "Show Neighbour Distance", true));
    drawn = Draw(*running);
    EXPECT_TRUE(drawn.texts.empty());
    EXPECT_TRUE(drawn.lines.empty());
}

// The editor hears of every tile a rebuild makes, and the rebuild leaves the
// engine's editor-mode flag as it found it (with the flag set, nothing is told).
TEST_F(SwapTilesEditorTest, ARebuildTellsTheEditorOfNewTilesAndRestoresTheEditorMode)
{
    const struct
    {
        const char* board;
        const char* field;
        bool modeBefore;
        int told;
    } cases[] = {{"Screen.Similar", "Board Rows", false, 2},
                 {"Screen.Neighbours", "Board Columns", false, 1},
                 {"Screen.Similar", "Board Columns", true, 0},
                 {"Screen.Neighbours", "Board Rows", true, 0}};
    const auto counter = std::make_shared<CreationCounter>();
    CKelm::GetCurrent()->AddEditorModeListener(counter);
    for (const auto& c : cases)
    {
        SCOPED_TRACE(std::string(c.board) + " " + c.field);
        const auto board = Edited<CHierarchyObject>(c.board);
        ASSERT_NE(board, nullptr);
        const size_t before = board->GetChildren().size();
        counter->created = 0;
        CKelm::GetCurrent()->SetEditorMode(c.modeBefore);
        const std::shared_ptr<IProperty> property = board->FindProperty(c.field, "");
        ASSERT_NE(property, nullptr);
        int count = 0;
        ASSERT_TRUE(property->GetValue(count));
        ASSERT_TRUE(property->SetValue(count + 1));
        EXPECT_EQ(CKelm::GetCurrent()->GetEditorMode(), c.modeBefore);
        EXPECT_EQ(counter->created, c.told);
        EXPECT_GT(board->GetChildren().size(), before) << "the rebuild made tiles";
    }
    CKelm::GetCurrent()->SetEditorMode(false);
    CKelm::GetCurrent()->RemoveEditorModeListener(counter);
}

// A board of more columns or rows than a board may have (100,000 columns
// made 100,000 tiles at one edit) is refused with an error naming the board
// and its properties, and holds no tile.
TEST_F(SwapTilesEditorTest, AnOversizeBoardIsRefusedAndHoldsNoTile)
{
    for (const char* name : {"Screen.Similar", "Screen.Neighbours"})
    {
        SCOPED_TRACE(name);
        const auto board = Edited<CHierarchyObject>(name);
        ASSERT_NE(board, nullptr);
        Tarvo::Test::LogCapture log;
        const std::shared_ptr<IProperty> property = board->FindProperty("Board Columns", "");
        ASSERT_NE(property, nullptr);
        ASSERT_TRUE(property->SetValue(100000));
        EXPECT_EQ(log.Count(std::string(name) + ": its \"Board Columns\" 100000 and \"Board Rows\" 1 make a board "
                                                "larger than a board may be"),
                  1u)
            << testing::PrintToString(log.Lines());
        size_t tiles = 0;
        for (const std::shared_ptr<CHierarchyObject>& child : board->GetChildren())
            tiles += child->GetClassName().find("Element") != std::string::npos ? 1 : 0;
        EXPECT_EQ(tiles, 0u);
    }
}
} // namespace SwapTilesEditorTests
