// Minigame pieces under the toggle puzzle "Lock": the gestures they ask for,
// drags as the input system reports them (start, updates, drop), the drop
// target, the draw priority while dragged, moving on top at the drop, a
// piece taken as the cursor and given back, the over-cursor and the pulsing
// highlight.
#include "MinigameTestScene.h"

#include "gfx/GfxImage2D.h"
#include "gfx/GfxRenderer.h"
#include "input/ActiveWidgetsFilter.h"
#include "input/Cursor.h"
#include "input/GestureEvents.h"
#include "input/Input.h"
#include "input/RecordingCursorDevice.h"
#include "minigames/core/MinigameObject.h"
#include "reflection/Trigger.h"
#include "widgets/WidgetsInputManager.h"

#include <functional>

namespace MinigameObjectTests
{
using namespace Tarvo;
using namespace Tarvo::Test;

// Exercises minigame pieces by calling their event handlers directly and reading the result back
// from the piece, the cursor's layers and the widget filter. The fixture fills the engine's
// service slots with an input, a cursor on a recording device and a null renderer, then loads the
// standard scene and adds three textured pieces under the puzzle. Tests reach the minigame through
// m_base and the pieces through m_pieces, and both act on the same cursor and filter found through
// the core. Services have to be in their slots before the scene loads, and teardown releases
// things in the reverse direction: pieces, scenes, renderer, core.
class MinigameObjectTest : public MinigameSceneTest
{
protected:
    void SetUp() override
    {
        MinigameSceneTest::SetUp();
        // The engine's input with its widgets' manager and filter, and a cursor.
        m_input = CNewInput::Create([] { return uint32_t(0); });
        // The widgets' manager goes onto the input before the slot publishes it, so whoever
        // fetches the input from the core finds it complete.
        InstallWidgetsInputManager(m_input);
        CKelm::GetServiceSlots().input = m_input;
        CKelm::GetServiceSlots().cursor = std::make_shared<CCursor>(std::make_shared<RecordingCursorDevice>());
        // The null device makes the pieces' drawables.
        m_renderer = CreateGfxRenderer(nullptr, CKelm::Kelm(), RendererType::Null);
        // A fatal failure here leaves SetUp at once and the test body is skipped, but TearDown
        // still runs; that is why TearDown checks the renderer for null.
        ASSERT_NE(m_renderer, nullptr);
        CKelm::GetServiceSlots().renderer = m_renderer;
        Load();
        // The scene's XML holds toggle buttons but no pieces, so these are created at run time.
        // Their order matters later: P1 comes before P2 and P3 under the same parent.
        for (const char* name : {"P1", "P2", "P3"})
        {
            auto piece = std::dynamic_pointer_cast<CMinigameObject>(
                m_scene->CreateObject(name, "CMinigameObject", Find<IHierarchyObject>("Puzzle.Lock")));
            ASSERT_NE(piece, nullptr);
            // The texture is more than decoration: the highlight and the over-cursor are refused
            // to a piece without one, and a piece taken as the cursor lends its texture's name to
            // the cursor.
            piece->SetTextureName("toggle_up.png");
            piece->SetWidth(40.0f);
            piece->SetHeight(40.0f);
            m_pieces.push_back(piece);
        }
    }
    void TearDown() override
    {
        // The fixture's own references go first, so the pieces are not held from here while the
        // scenes are finalized.
        m_pieces.clear();
        // The scenes end while the renderer still works, since their objects hold drawables made
        // by it. The base TearDown calls this again, which does nothing once both pointers are
        // empty.
        ReleaseScenes();
        if (m_renderer)
            m_renderer->Finalize();
        m_renderer.reset();
        MinigameSceneTest::TearDown();
    }
    // Returns a plain pointer that outlives the local shared pointer because m_input and the
    // service slot keep the input alive. Null when the core has no input, so tests assert on it
    // before the first use.
    static IActiveWidgetsFilter* Filter()
    {
        const std::shared_ptr<IInput> input = CKelm::Kelm()->GetInput();
        return input ? input->GetActiveWidgetsFilter() : nullptr;
    }
    std::shared_ptr<IInput> m_input;
    std::shared_ptr<IGfxRenderer> m_renderer;
    std::vector<std::shared_ptr<CMinigameObject>> m_pieces;
};

TEST_F(MinigameObjectTest, APieceAsksOnlyForTheGesturesItsSwitchesAllow)
{
    const auto& piece = m_pieces[0];
    const auto gestures = [&]
    {
        // A fresh set for each call, so a kind left from an earlier query cannot hide a switch
        // that failed to turn off.
        std::set<int> kinds;
        piece->GetExpectedGestures(kinds);
        return kinds;
    };
    // A new piece asks for kind 0 alone, the tap: once tap is off and drag is on, the answer
    // becomes kind 1 alone.
    EXPECT_EQ(gestures(), std::set<int>({0}));
    piece->SetDragEnabled(true);
    piece->SetTapEnabled(false);
    EXPECT_EQ(gestures(), std::set<int>({1}));
    piece->SetGrabEnabled(true);
    piece->SetRotationEnabled(true);
    piece->SetFirstTouchEnabled(true);
    EXPECT_EQ(gestures(), std::set<int>({1, 2, 4, 5}));
    piece->SetDragEnabled(false);
    piece->SetGrabEnabled(false);
    piece->SetRotationEnabled(false);
    piece->SetFirstTouchEnabled(false);
    // Tap was already switched off further up, so with these four off as well nothing is left to
    // ask for.
    EXPECT_TRUE(gestures().empty());
}

// One row of the drag test: how the piece is set up and which draw priority DragStart must leave
// in the gesture's info.
struct SDragCase
{
    // Becomes the suffix of the test's name, so it must be unique and made of letters, digits or
    // underscores.
    const char* name;
    bool defaultRenderGroup;
    int priorityWhileDragged;
};

class PieceDrags : public MinigameObjectTest, public testing::WithParamInterface<SDragCase>
{
};

// Walks one piece through start, update, drop and cancel with a single info object, as both sides
// use it: the test writes the pointer and the target, and DragStart may write the draw priority
// back.
TEST_P(PieceDrags, ADragMovesThePieceLandsAtTheDropPointAndNamesTheTarget)
{
    const SDragCase& c = GetParam();
    const auto& piece = m_pieces[0];
    piece->SetDragDefaultRenderGroup(c.defaultRenderGroup);
    piece->SetGlobalPosition(vec2(100.0f, 100.0f));
    piece->SetDragOffset(vec2(3.0f, 4.0f));
    SDragGestureEventInfo drag;
    // As the input system starts a drag picked 10, 10 into the piece.
    drag.position = vec2(110.0f, 110.0f);
    // The piece's position minus the pick point: 100 - 110 = -10 on both axes. Adding it to the
    // pointer gives where the piece's origin belongs.
    drag.offset = vec2(-10.0f, -10.0f);
    drag.drawPriority = 13;
    piece->DragStart(&drag);
    // The info went in with 13. The first row expects it untouched, the second expects DragStart
    // to have replaced it with 7.
    EXPECT_EQ(drag.drawPriority, c.priorityWhileDragged);
    drag.position = vec2(200.0f, 150.0f);
    piece->DragUpdate(&drag);
    // Pointer plus pick offset plus drag offset: 200 - 10 + 3 = 193 and 150 - 10 + 4 = 144.
    EXPECT_EQ(piece->GetGlobalPosition(), vec2(193.0f, 144.0f)) << "the pick point follows, with the drag offset";
    drag.position = vec2(300.0f, 250.0f);
    // The target travels in the info, so it has to be set before DragEnd reads it.
    drag.dropTarget = m_pieces[2];
    piece->DragEnd(&drag);
    // The drag offset counts only while dragging: 300 - 10 = 290 and 250 - 10 = 240.
    EXPECT_EQ(piece->GetGlobalPosition(), vec2(290.0f, 240.0f)) << "the drop point, without the drag offset";
    EXPECT_EQ(piece->GetDropTarget(), m_pieces[2]);
    EXPECT_EQ(piece->GetLastPointerPosition(), vec2(300.0f, 250.0f));
    // The info still names the third piece as its target, so the null below shows that a cancel
    // forgets the target instead of taking it over again.
    piece->DragCancel(&drag);
    EXPECT_EQ(piece->GetDropTarget(), nullptr);
}

INSTANTIATE_TEST_SUITE_P(Pieces, PieceDrags,
                         testing::Values(SDragCase{"DragPriority", false, 13},
                                         SDragCase{"DefaultRenderGroup", true, 7}),
                         [](const testing::TestParamInfo<SDragCase>& info) { return std::string(info.param.name); });

TEST_F(MinigameObjectTest, WithoutMoveWithDragThePieceStaysAndAutoMoveOnTopMakesItTheLastChild)
{
    const auto& piece = m_pieces[0];
    piece->SetMoveWithDrag(false);
    piece->SetGlobalPosition(vec2(50.0f, 50.0f));
    // Set through the reflected property, by its registered name and as text. If this failed, the
    // check on the last child would say nothing about the switch, hence the assert.
    ASSERT_TRUE(piece->FindProperty("Auto MOve On Top", "")->SetFromString("1"));
    SDragGestureEventInfo drag;
    drag.position = vec2(400.0f, 400.0f);
    piece->DragStart(&drag);
    piece->DragUpdate(&drag);
    piece->DragEnd(&drag);
    EXPECT_EQ(piece->GetGlobalPosition(), vec2(50.0f, 50.0f));
    const auto lock = Find<CHierarchyObject>("Puzzle.Lock");
    // P2 and P3 were created after this piece, so it can be the last child only if the drag moved
    // it there.
    EXPECT_EQ(lock->GetChildObject(lock->GetChildCount() - 1), piece);
}

TEST_F(MinigameObjectTest, APieceTakenAsTheCursorBlocksButtonsAndARightClickGivesItBack)
{
    // Launched first, so that the skip refused further down is asked of a running game.
    m_base->LaunchGame();
    const auto& piece = m_pieces[1];
    // The image leaves the piece and shows up on the minigame's cursor layer under the same
    // texture name, while the piece still remembers that name for the way back.
    m_base->PickObject(piece, true);
    EXPECT_TRUE(piece->HasNoImage());
    EXPECT_EQ(piece->GetTextureName(), "toggle_up.png") << "kept as the copy";
    EXPECT_TRUE(m_base->HasCustomCursor());
    EXPECT_EQ(CKelm::Kelm()->GetCursor()->GetLayerCursor(CBaseMinigame::kCursorLayer).name, "toggle_up.png");
    ASSERT_NE(Filter(), nullptr);
    EXPECT_FALSE(Filter()->IsWidgetAllowed(Button(1))) << "a button takes no click";
    EXPECT_TRUE(Filter()->IsWidgetAllowed(m_pieces[0])) << "pieces do";
    m_base->RequestSkip();
    EXPECT_FALSE(m_base->IsFinished()) << "no skip while a piece is the cursor";

    // Called directly, with no mouse event sent. It has to undo all of the pick: the piece's
    // image, the cursor, the held object and the filter's rule against buttons.
    m_base->ResetCursor();
    EXPECT_FALSE(piece->HasNoImage());
    EXPECT_FALSE(m_base->HasCustomCursor());
    EXPECT_EQ(m_base->GetHeldObject(), nullptr);
    EXPECT_TRUE(Filter()->IsWidgetAllowed(Button(1))) << "the filter is off again";
}

TEST_F(MinigameObjectTest, TheOverCursorShowsTheHandOnLayerSixWhileThePointerIsOver)
{
    const auto& piece = m_pieces[0];
    const std::shared_ptr<ICursor> cursor = CKelm::Kelm()->GetCursor();
    ASSERT_NE(cursor, nullptr);
    // Only chooses the cursor's kind. The layer is filled by MouseEnter and emptied by MouseLeave,
    // and an empty layer reads back as a descriptor whose layer is -1.
    piece->ShowOverCursor();
    EXPECT_EQ(piece->GetOverCursor(), CMinigameObject::kHandCursor);
    EXPECT_EQ(cursor->GetLayerCursor(CMinigameObject::kOverCursorLayer).layer, -1) << "not over it yet";
    piece->MouseEnter(nullptr, vec2());
    EXPECT_EQ(cursor->GetLayerCursor(CMinigameObject::kOverCursorLayer).layer, CMinigameObject::kOverCursorLayer);
    piece->MouseLeave(nullptr, vec2());
    EXPECT_EQ(cursor->GetLayerCursor(CMinigameObject::kOverCursorLayer).layer, -1);
    // The layer is already empty here, so the next check shows that entering a piece without a
    // texture leaves it that way.
    piece->ClearTexture();
    piece->MouseEnter(nullptr, vec2());
    EXPECT_EQ(cursor->GetLayerCursor(CMinigameObject::kOverCursorLayer).layer, -1) << "no image, no over-cursor";
}

TEST_F(MinigameObjectTest, TheHighlightPulsesHalfFullHalfOverASecond)
{
    const auto& piece = m_pieces[0];
    // A fourth piece that gets no texture, unlike those made in SetUp.
    auto bare = std::dynamic_pointer_cast<CMinigameObject>(
        m_scene->CreateObject("Bare", "CMinigameObject", Find<IHierarchyObject>("Puzzle.Lock")));
    ASSERT_NE(bare, nullptr);
    bare->SetHighlight(true);
    EXPECT_FALSE(bare->IsHighlighted()) << "no texture, no highlight";

    piece->SetHighlight(true);
    ASSERT_TRUE(piece->IsHighlighted());
    // Fetched once and kept: each Update changes the alpha of this same overlay, so the pointer
    // need not be fetched again.
    const std::shared_ptr<IGfxImage2D> overlay = piece->GetHighlightOverlay();
    ASSERT_NE(overlay, nullptr);
    const float expected[] = {0.5f, 1.0f, 0.5f};
    // A step of zero applies the starting phase without advancing it. The steps add up to 0, 0.5
    // and 1 second, giving alpha 0.5, 1 and back to 0.5.
    piece->Update(0.0f);
    EXPECT_NEAR(overlay->GetColor().a, expected[0], 1e-4f);
    piece->Update(0.5f);
    EXPECT_NEAR(overlay->GetColor().a, expected[1], 1e-4f);
    piece->Update(0.5f);
    EXPECT_NEAR(overlay->GetColor().a, expected[2], 1e-4f);
    piece->SetHighlight(false);
    EXPECT_FALSE(piece->IsHighlighted());
}

// A cursor of the minigame's own (layer 8) blocks switchers and buttons and no
// other widget; the input filter replaces those rules with its own (only
// pieces and minigames), and switching it off leaves no rule at all, even
// while the cursor is still shown. Each step runs after the ones above it.
TEST_F(MinigameObjectTest, TheOwnCursorAndTheInputFilterShareOneSetOfRules)
{
    ASSERT_NE(Filter(), nullptr);
    const std::shared_ptr<ICursor> cursor = CKelm::Kelm()->GetCursor();
    // A widget that is neither button, piece nor minigame. It tells the cursor's rules, which let
    // it through, from the input filter's, which do not.
    const auto plain = Find<IHierarchyObject>("Guidelines");
    ASSERT_NE(plain, nullptr);
    // An action and the complete state expected after it, so each row also checks that the action
    // left the other parts alone.
    struct Step
    {
        const char* what;
        std::function<void()> act;
        bool custom;
        const char* layerCursor; // on layer 8; null: no cursor there
        bool button, widget, piece, minigame; // allowed by the filter
    };
    // State carries over from row to row, so moving or inserting one changes what the later rows
    // must expect. For example, "the filter off" allows buttons although "grab.png" is still
    // shown, because the filter had replaced the cursor's rules.
    const std::vector<Step> steps = {
        {"a named cursor", [&] { m_base->SetCursor("hand.png"); }, true, "hand.png", false, true, true, true},
        {"an empty name withdraws it", [&] { m_base->SetCursor(""); }, false, nullptr, true, true, true, true},
        {"a cursor by its kind", [&] { m_base->SetCursorById(2); }, true, "", false, true, true, true},
        {"another named cursor", [&] { m_base->SetCursor("grab.png"); }, true, "grab.png", false, true, true, true},
        {"the filter on", [&] { m_base->SetInputFilter(true); }, true, "grab.png", false, false, true, true},
        {"the filter off", [&] { m_base->SetInputFilter(false); }, true, "grab.png", true, true, true, true},
        {"the cursor withdrawn", [&] { m_base->SetCursor(""); }, false, nullptr, true, true, true, true},
        {"the filter on without a cursor", [&] { m_base->SetInputFilter(true); }, false, nullptr, false, false, true,
         true},
        {"a cursor over the filter", [&] { m_base->SetCursor("hand.png"); }, true, "hand.png", false, false, true,
         true},
        {"the cursor withdrawn clears the filter too", [&] { m_base->SetCursor(""); }, false, nullptr, true, true,
         true, true},
    };
    for (const Step& step : steps)
    {
        // The checks below are shared by all rows, so this names the row in a failure message.
        SCOPED_TRACE(step.what);
        step.act();
        EXPECT_EQ(m_base->HasCustomCursor(), step.custom);
        const SCursorDescriptor layer = cursor->GetLayerCursor(CBaseMinigame::kCursorLayer);
        if (step.layerCursor == nullptr)
        {
            EXPECT_EQ(layer.layer, -1);
        }
        else
        {
            EXPECT_EQ(layer.layer, CBaseMinigame::kCursorLayer);
            // Three expectations share one field: null means an empty layer, a name must match,
            // and an empty text asks only that the layer is taken, as for the cursor set by its
            // kind.
            if (*step.layerCursor != '\0')
            {
                EXPECT_EQ(layer.name, step.layerCursor);
            }
        }
        EXPECT_EQ(Filter()->IsWidgetAllowed(Button(1)), step.button);
        EXPECT_EQ(Filter()->IsWidgetAllowed(plain), step.widget);
        EXPECT_EQ(Filter()->IsWidgetAllowed(m_pieces[0]), step.piece);
        EXPECT_EQ(Filter()->IsWidgetAllowed(m_base), step.minigame);
    }
}

// The over-cursor switches set every piece of the list: the hand, the "Use"
// cursor (kind 9), and off (0) from either.
TEST_F(MinigameObjectTest, TheOverCursorSwitchesSetEveryPieceOfTheList)
{
    // Each row starts from the state the one before left. The third row uses the hand's switch to
    // clear the "Use" cursor, so either switch turns off whatever is set.
    const std::pair<std::function<void()>, int> steps[] = {
        {[&] { CBaseMinigame::SetOverCursorForAll(m_pieces, true); }, CMinigameObject::kHandCursor},
        {[&] { CBaseMinigame::SetUseOverCursorForAll(m_pieces, true); }, 9},
        {[&] { CBaseMinigame::SetOverCursorForAll(m_pieces, false); }, 0},
        {[&] { CBaseMinigame::SetUseOverCursorForAll(m_pieces, true); }, 9},
        {[&] { CBaseMinigame::SetUseOverCursorForAll(m_pieces, false); }, 0},
    };
    // Without this, an empty list would let the loop below pass with nothing checked.
    ASSERT_EQ(m_pieces.size(), 3u);
    for (size_t i = 0; i < std::size(steps); ++i)
    {
        steps[i].first();
        for (const auto& piece : m_pieces)
            EXPECT_EQ(piece->GetOverCursor(), steps[i].second) << "step " << i << ", " << piece->GetName();
    }
}

// Gathering takes the node itself when it is a piece; with a target and a
// function every piece's left button down calls the function, connected once
// however often the pieces are gathered.
TEST_F(MinigameObjectTest, GatheringTakesTheNodeAndConnectsEachPieceOnce)
{
    std::vector<std::shared_ptr<CMinigameObject>> pieces;
    m_base->GatherMinigameObjects(pieces, m_pieces[1]);
    ASSERT_EQ(pieces.size(), 1u);
    EXPECT_EQ(pieces[0], m_pieces[1]);
    m_base->GatherMinigameObjects(pieces, nullptr);
    EXPECT_EQ(pieces.size(), 1u) << "an empty node gathers nothing";

    pieces.clear();
    // The second round appends the same three pieces again, giving six entries, but must not
    // connect their triggers a second time. The puzzle's toggle buttons are not counted.
    for (int round = 0; round < 2; ++round)
        m_base->DoGatherMinigameObjects(pieces, Find<IHierarchyObject>("Puzzle"), m_base, "ToggleGuidelines");
    EXPECT_EQ(pieces.size(), 6u);
    const std::shared_ptr<CTrigger> trigger = m_pieces[0]->FindTrigger("OnMouseLeftButtonDown");
    ASSERT_NE(trigger, nullptr);
    EXPECT_EQ(trigger->GetConnectionCount(), 1u);
    const auto guidelines = Find<CWidget>("Guidelines");
    ASSERT_NE(guidelines, nullptr);
    // The starting state has to be known: with two connections, one press would toggle twice and
    // could end hidden again.
    ASSERT_FALSE(guidelines->GetVisibleFlag());
    m_pieces[0]->MouseButtonDown(1, vec2(5.0f, 5.0f));
    EXPECT_TRUE(guidelines->GetVisibleFlag()) << "one press, one call";
    EXPECT_EQ(m_pieces[1]->FindTrigger("OnMouseLeftButtonDown")->GetConnectionCount(), 1u);
}

TEST_F(MinigameObjectTest, TheMinigameGathersItsPiecesAndSwitchesTheirInput)
{
    std::vector<std::shared_ptr<CMinigameObject>> pieces;
    m_base->GatherMinigameObjects(pieces, Find<IHierarchyObject>("Puzzle"));
    EXPECT_EQ(pieces.size(), 3u);
    m_base->GatherMinigameObjects(pieces, Find<IHierarchyObject>("Puzzle"));
    EXPECT_EQ(pieces.size(), 6u) << "appended, not replaced";
    CBaseMinigame::SetInputOnAll(m_pieces, false);
    for (const auto& piece : m_pieces)
        EXPECT_FALSE(piece->AcceptsInput());
    CBaseMinigame::SetInputOnAll(m_pieces, true);
    EXPECT_TRUE(m_pieces[2]->IsActive());
    // Input was switched on again just above, so hiding alone accounts for the piece no longer
    // being active.
    m_pieces[2]->Hide();
    EXPECT_FALSE(m_pieces[2]->IsActive()) << "a hidden piece is not active";
}
} // namespace MinigameObjectTests

#include "minigames/core/MinigameElement.h"

namespace MinigameObjectTests
{
TEST_F(MinigameObjectTest, BoardElementsForwardToTheirPiecesAndTheBoardSearchFindsTheFirstCell)
{
    // A 3 x 4 board of elements for twelve pieces; the piece of row 2,
    // column 1 is the one looked for.
    std::vector<std::shared_ptr<CMinigameObject>> pieces;
    std::vector<std::shared_ptr<CBaseMinigameElement>> elements;
    MinigameBoard board(3);
    for (int i = 0; i < 12; ++i)
    {
        auto piece = std::dynamic_pointer_cast<CMinigameObject>(m_scene->CreateObject(
            "Tile" + std::to_string(i), "CMinigameObject", Find<IHierarchyObject>("Puzzle.Lock")));
        ASSERT_NE(piece, nullptr);
        pieces.push_back(piece);
        elements.push_back(std::make_shared<CBaseMinigameElement>(piece));
        // Integer division picks the row and the order of pushing gives the column: number 9 goes
        // to row 9 / 4 = 2 as its second entry, column 1.
        board[size_t(i / 4)].push_back(elements.back());
    }
    // A value the search would not produce, so that a failed search can be seen to leave both
    // outputs untouched.
    int row = -5;
    int column = -5;
    EXPECT_EQ(FindElementOnBoard(pieces[2 * 4 + 1], row, column, board), elements[2 * 4 + 1]);
    EXPECT_EQ(row, 2);
    EXPECT_EQ(column, 1);
    row = column = -5;
    // This piece belongs to the fixture and has no element on the board.
    EXPECT_EQ(FindElementOnBoard(m_pieces[0], row, column, board), nullptr);
    EXPECT_EQ(row, -5);
    EXPECT_EQ(column, -5);

    const auto& element = elements[0];
    element->SetPosition(vec2(321.0f, 123.0f));
    EXPECT_NEAR(element->GetPosition().x, 321.0f, 1e-3f);
    EXPECT_NEAR(element->GetPosition().y, 123.0f, 1e-3f);
    pieces[0]->ShowOverCursor();
    // Disabling does two things, input off and over-cursor cleared, while enabling brings back
    // only the input.
    element->DisableInput();
    EXPECT_FALSE(pieces[0]->AcceptsInput());
    EXPECT_EQ(pieces[0]->GetOverCursor(), 0);
    element->EnableInput();
    EXPECT_TRUE(pieces[0]->AcceptsInput());
    EXPECT_EQ(pieces[0]->GetOverCursor(), 0) << "the base element gives no over-cursor";

    // The scene's object and the test's own reference both have to go. The element must not keep
    // the piece alive, and must then report it gone.
    m_scene->DestroyObject(pieces[0]);
    pieces[0].reset();
    EXPECT_TRUE(element->IsObjectGone());
    EXPECT_EQ(element->GetOwner(), nullptr);
    // Nothing to compare here: the call must simply return when the piece no longer exists.
    element->EnableInput();
}
} // namespace MinigameObjectTests

namespace MinigameObjectTests
{
TEST_F(MinigameObjectTest, APieceRenderedAfterItsChildrenTakesANumberAfterTheirs)
{
    const auto& piece = m_pieces[0];
    auto child = std::dynamic_pointer_cast<CHierarchyObject2D>(
        m_scene->CreateObject("Child", "CPanel", piece));
    ASSERT_NE(child, nullptr);
    // Numbering restarts before each pass, so both begin alike and the two orders compared come
    // from the same pass.
    m_renderer->SetNextId(1);
    piece->UpdateDrawOrder();
    EXPECT_LT(piece->GetDrawOrder(), child->GetDrawOrder()) << "drawn before its child by default";
    // Moves only the piece's own turn: it now takes its number once its children have theirs, so
    // it is drawn over them.
    piece->SetRenderAfterChildren(true);
    m_renderer->SetNextId(1);
    piece->UpdateDrawOrder();
    EXPECT_GT(piece->GetDrawOrder(), child->GetDrawOrder());
}
} // namespace MinigameObjectTests
