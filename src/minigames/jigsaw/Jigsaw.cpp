/*
 * Runs a jigsaw board: pieces are scattered with random quarter turns, then dragged and rotated by
 * the player, and a real piece is locked once it lies upright near its home. InitializeGame fills
 * m_blocks and wires the pieces' events by name to the functions registered in RegisterFields. The
 * press, click and drag-end handlers share m_held, the piece in hand, and m_pickUp, the point it
 * was taken from. HomeTest judges a single piece, and Update polls the whole board to finish the
 * game. The order of m_blocks carries meaning: its first m_realCount entries are the real pieces,
 * later ones are decoys.
 */
#include "minigames/jigsaw/Jigsaw.h"

#include "io/IHierarchy.h"
#include "kernel/Log.h"
#include "kernel/Random.h"
#include "minigames/core/DescriptionLimits.h"
#include "minigames/core/DropPoint.h"
#include "minigames/core/MinigameLookup.h"
#include "minigames/core/MinigameObject.h"
#include "objects/Scenario.h"
#include "project/Project.h"
#include "reflection/ClassField.h"
#include "reflection/ClassFieldImpl.h"
#include "reflection/ClassRegistration.h"
#include "reflection/FunctionImpl.h"
#include "widgets/Widget.h"
#include "widgets/WidgetSupport.h"

#include <cmath>

namespace Tarvo
{
TARVO_IMPLEMENT_CLASS(CJigsawMinigame, 0)

namespace
{
constexpr const char* kOnBlockRotated = "OnBlockRotated";
constexpr const char* kOnBlockLaidDownRight = "OnBlockLaidDownRight";
constexpr const char* kOnBlockLaidDownWrong = "OnBlockLaidDownWrong";
constexpr float kJigsawTwoPi = 6.2831855f;
constexpr float kJigsawEighthTurn = 0.7853982f;
// Five degrees.
constexpr float kUprightTolerance = 0.0872665f;
} // namespace

// InitializeGame connects events to the functions by these same strings, so a function renamed
// here must be renamed there too. "DropHoldObject" is bound to ResetCursor, which is how a click
// on the minigame itself lets go of the held piece.
bool CJigsawMinigame::RegisterFields(const std::shared_ptr<CClassTypeInfo>& type)
{
    using C = CJigsawMinigame;
    type->AddField(CreateClassField("", "Blocks", &C::m_blocksRoot));
    type->AddField(CreateClassField("", "Final position tolerance", &C::m_tolerance));
    type->AddField(CreateClassField("", "Hold block scenario", &C::m_holdScenario));
    type->AddField(CreateClassField("", "Blocks home parent", &C::m_homeParent));
    type->AddField(CreateClassField("", "Bottom border", &C::m_bottomBorder));
    type->AddField(CreateClassField("", "Not fake blocks count", &C::m_realCount));
    type->AddField(CreateClassField("", "Correct Piece To Bottom", &C::m_correctToBottom));
    int number = 0;
    // The counter is raised before use, so the names run from "Closed area 1" to "Closed area 4"
    // in the order of the members listed.
    for (reference_ptr<CWidget> C::*area : {&C::m_closedArea1, &C::m_closedArea2, &C::m_closedArea3, &C::m_closedArea4})
        type->AddField(CreateClassField("", "Closed area " + std::to_string(++number), area));
    AddActionListField(type, kOnBlockRotated);
    AddActionListField(type, kOnBlockLaidDownRight);
    AddActionListField(type, kOnBlockLaidDownWrong);
    ApplyFieldFlags(type->AddField(CreateClassVectorField("", "blocksVec", &C::m_savedBlocks)), kFieldReadOnly);
    ApplyFieldFlags(type->AddField(CreateClassVectorField("", "blockHomeVec", &C::m_homes)), kFieldReadOnly);
    ApplyFieldFlags(type->AddField(CreateClassField("", "Take Up Again", &C::m_takeUpAgain)), kFieldReadOnly);
    type->AddFunction(CreateFunctionDef("BlockPressed", &C::BlockPressed, 0));
    type->AddFunction(CreateFunctionDef("BlockClicked", &C::BlockClicked, 0));
    type->AddFunction(CreateFunctionDef("OnBlockDragEnd", &C::OnBlockDragEnd, 0));
    type->AddFunction(CreateFunctionDef("DropHoldObject", &C::ResetCursor, 0));
    type->AddFunction(CreateFunctionDef("RotateBlockRight", &C::RotateBlockRight, 0));
    type->AddFunction(CreateFunctionDef("RotateBlockLeft", &C::RotateBlockLeft, 0));
    type->AddFunction(CreateFunctionDef("OnMGRotationEnded", &C::OnMGRotationEnded, 0));
    return true;
}

CJigsawMinigame::CJigsawMinigame() = default;
CJigsawMinigame::~CJigsawMinigame() = default;

void CJigsawMinigame::Destroy()
{
    m_blocks.clear();
    m_savedBlocks.clear();
    // Cleared before the base call, so a ResetCursor made from there on finds nothing held and
    // plays no hold scenario.
    m_held.reset();
    m_homes.clear();
    CBaseMinigame::Destroy();
}

// ---- Set-up

void CJigsawMinigame::InitializeGame()
{
    m_homes.clear();
    if (const std::shared_ptr<CHierarchyObject> home = m_homeParent.lock())
        CollectOfClass<CWidget>(*home, m_homes);
    const bool first = IsFirstTimeInitialized();
    m_blocks.clear();
    m_held.reset();
    if (first)
    {
        // The order found on the first run is kept by GUID, and later initializations rebuild
        // m_blocks from it instead of gathering again. Play changes the order of the siblings,
        // while the index of a piece decides whether it is real.
        m_savedBlocks.clear();
        if (const std::shared_ptr<CHierarchyObject> root = m_blocksRoot.lock())
            GatherMinigameObjects(m_blocks, root);
        for (const Piece& piece : m_blocks)
            m_savedBlocks.push_back(reference_ptr<CMinigameObject>(piece->GetGUID()));
    }
    else
        for (reference_ptr<CMinigameObject>& entry : m_savedBlocks)
            if (const Piece piece = entry.lock())
                m_blocks.push_back(piece);
    if (m_blocks.empty())
    {
        TARVO_LOG_ERROR(0, "Jigsaw minigame '%s' has no pieces (\"Blocks\" unset or empty): it cannot be solved, only "
                           "skipped",
                        GetFullName().c_str());
        return;
    }
    const std::shared_ptr<IHierarchyObject> self = GetSharedSelf();
    ConnectUniqueTriggerTo("OnClick", self, "DropHoldObject");
    for (const Piece& piece : m_blocks)
    {
        // A cancelled drag is handled like a finished one, so the piece is still set down by
        // OnBlockDragEnd.
        for (const auto& [event, function] :
             {std::pair{"OnDragStart", "BlockPressed"}, std::pair{"OnClick", "BlockClicked"},
              std::pair{"OnDragEnd", "OnBlockDragEnd"}, std::pair{"OnDragCancel", "OnBlockDragEnd"},
              std::pair{"OnRotationEnd", "OnMGRotationEnded"}})
            piece->ConnectUniqueTriggerTo(event, self, function);
        // What follows is for the first run only. The piece's starting position becomes its home
        // and must be stored before ScatterBlocks moves it; on a later run the current position is
        // no longer the home, and enabling the drag would free pieces already locked.
        if (!first)
            continue;
        piece->SetDragEnabled(true);
        piece->SetMoveWithDrag(true);
        piece->SetSavedPosition(piece->GetPosition());
    }
    if (first)
        ScatterBlocks();
}

// Spreads the pieces evenly over the strips laid end to end, each piece in the middle of its
// share. With 6 pieces and 2 strips, index 4 gives t = 4.5 / 6 * 2 = 1.5, which is halfway along
// strip 1.
vec2 CJigsawMinigame::GetScatterPoint(int index) const
{
    const size_t n = m_blocks.size();
    const size_t m = m_homes.size();
    if (n == 0 || m == 0 || index < 0)
        return vec2(512.0f, 384.0f);
    const float t = float((double(index) + 0.5) / double(n) * double(m));
    // The clamp covers a t that rounds up to m when narrowed to float, which would index past the
    // last strip.
    const size_t strip = std::min(size_t(t), m - 1);
    const float f = t - float(strip);
    const std::shared_ptr<CWidget>& home = m_homes[strip];
    const float width = home->GetWidth();
    const float height = home->GetHeight();
    // The point runs along the longer side of the strip; a square one counts as horizontal.
    const vec2 along = width < height ? vec2(0.0f, f * height) : vec2(f * width, 0.0f);
    vec2 out;
    return home->LocalToGlobal(out, along, true);
}

void CJigsawMinigame::ScatterBlocks()
{
    for (size_t i = 0; i < m_blocks.size(); ++i)
    {
        // Zero turns is one of the four outcomes, so a piece may start out upright.
        const uint32_t turns = NextRandom() % 4u;
        m_blocks[i]->SetRotation(float(turns) * kQuarterTurn);
        m_blocks[i]->SetGlobalPosition(GetScatterPoint(int(i)));
    }
}

void CJigsawMinigame::StartGame()
{
    for (const Piece& piece : m_blocks)
        piece->SetNoInput(false);
    SetOverCursorForAll(m_blocks, true);
}

// ---- The rules

int CJigsawMinigame::GetBlockIndex(const Piece& piece) const
{
    for (size_t i = 0; i < m_blocks.size(); ++i)
        if (m_blocks[i] == piece)
            return int(i);
    // Handlers take a negative index as a sign that the sender is no piece of this board.
    return -1;
}

// Works out the home in global coordinates from the piece's present place. In a parent without
// scale or rotation, a saved position of (100, 50), a current one of (130, 90) and a global one of
// (230, 190) give an offset of (-30, -40) and a home at (200, 150).
vec2 CJigsawMinigame::GetHomePoint(const Piece& piece) const
{
    const auto parent = std::dynamic_pointer_cast<CHierarchyObject2D>(piece->GetParentObject());
    if (!parent)
        return piece->GetSavedPosition();
    // The home lies where the piece would stand with its position set to it.
    vec2 offset;
    parent->LocalToGlobalVector(offset, piece->GetSavedPosition() - piece->GetPosition());
    return piece->GetGlobalPosition() + offset;
}

// Tells whether the piece lies within the tolerance of its home and stands upright. The exact flag
// swaps the configured tolerance for kExactTolerance.
bool CJigsawMinigame::HomeTest(const Piece& piece, bool exact, bool checkOthers, bool log)
{
    if (!piece)
        return false;
    const float tolerance = exact ? kExactTolerance : m_tolerance;
    const vec2 home = GetHomePoint(piece);
    const auto distance = [](const vec2& a, const vec2& b)
    {
        const vec2 d = a - b;
        return std::sqrt(d.x * d.x + d.y * d.y);
    };
    // A home is refused while another piece that is itself home lies on it, as can happen when two
    // homes nearly coincide. The inner call passes false for checkOthers, otherwise two such
    // pieces would test each other without end.
    if (checkOthers)
        for (const Piece& other : m_blocks)
            if (other != piece && distance(other->GetGlobalPosition(), home) < tolerance &&
                HomeTest(other, false, false, false))
                return false;
    if (distance(home, piece->GetGlobalPosition()) > tolerance)
        return false;
    // A rotation that is no finite number is never upright.
    float angle = std::fabs(piece->GetRotation());
    angle = std::isfinite(angle) ? ReduceTurns(angle, kJigsawTwoPi) : std::nanf("");
    // Brings an angle just short of a full turn down to a small negative one, so that it passes
    // the upright test: 6.2 becomes about -0.083. A NaN fails both this comparison and the next,
    // so the piece is not home.
    while (angle >= kJigsawTwoPi - kJigsawEighthTurn)
        angle -= kJigsawTwoPi;
    if (angle <= kUprightTolerance)
        return true;
    if (log)
        TARVO_LOG_INFO(0, "Position is ok, angle is wrong %f", double(angle));
    return false;
}

// Without snap the piece keeps its position and rotation, which AutoSolve needs because it flies
// the piece home itself.
void CJigsawMinigame::BlockOnFinalPosition(const Piece& piece, bool snap)
{
    if (!piece)
        return;
    TARVO_LOG_INFO(0, "Block is in final position!");
    if (snap)
    {
        piece->SetRotation(0.0f);
        piece->SetPosition(piece->GetSavedPosition());
    }
    // Decoys skip this block and stay movable even when they are laid on their home.
    if (GetBlockIndex(piece) < m_realCount)
    {
        piece->SetDragEnabled(false);
        piece->SetNoInput(true);
        piece->HideOverCursor();
        piece->SetRotationEnabled(false);
    }
    // Walks over a copy of the child list, so a change to the list while a child is being hidden
    // cannot upset the loop.
    for (const std::shared_ptr<CHierarchyObject>& child : std::vector(piece->GetChildren()))
        if (const auto widget = std::dynamic_pointer_cast<CWidget>(child))
            widget->Hide();
    if (m_correctToBottom)
    {
        while (piece->MoveUp())
        {
        }
        return;
    }
    RestorePlacedBlocksOrder();
}

// Gives each locked piece the sibling index it has in m_blocks, undoing the move to the end made
// by HoldBlock. A disabled drag is what marks a piece as placed. MoveUp lowers the index and
// MoveDown raises it; a refused move ends the loop, so an index out of reach does not hang it.
void CJigsawMinigame::RestorePlacedBlocksOrder()
{
    for (size_t c = 0; c < m_blocks.size(); ++c)
    {
        const Piece& piece = m_blocks[c];
        const std::shared_ptr<CHierarchyObject> parent = piece->GetParentObject();
        if (piece->IsDragEnabled() || !parent)
            continue;
        // GetIndexInParent looks among the siblings of the object it is
        // asked of: the piece is asked of itself.
        while (piece->GetIndexInParent(piece) > int(c) && piece->MoveUp())
        {
        }
        while (piece->GetIndexInParent(piece) < int(c) && piece->MoveDown())
        {
        }
    }
}

bool CJigsawMinigame::AreAllBlocksPlaced()
{
    // A piece still in hand keeps the game open, even if it already lies on its home.
    if (m_held)
        return false;
    // Asked every frame: quiet.
    for (size_t i = 0; i < m_blocks.size() && int(i) < m_realCount; ++i)
        if (!HomeTest(m_blocks[i], true, true, false))
            return false;
    return true;
}

bool CJigsawMinigame::IsPointInClosedArea(const vec2& global, const std::shared_ptr<CWidget>& area) const
{
    return IsPointInWidgetArea(global, area);
}

// ---- Play

void CJigsawMinigame::PlayHoldScenario(bool hold)
{
    PlayHoldScenarioOn(m_holdScenario.lock(), m_held, hold);
}

// Takes up the pressed piece unless it is held already or lies exactly home. Another piece in hand
// is let go first, so at most one is held.
void CJigsawMinigame::BlockPressed(const SEventCallInfo& info)
{
    const auto piece = std::dynamic_pointer_cast<CMinigameObject>(info.sender);
    if (!piece || GetBlockIndex(piece) < 0)
        return;
    // Kept in the minigame's own coordinates, and renewed even when the piece is already held,
    // since each drag needs its own starting point to fall back on.
    GlobalToLocal(m_pickUp, piece->GetGlobalPosition(), true);
    if (m_held == piece)
        return;
    if (m_held)
    {
        // Has to come before ResetCursor, which empties m_held.
        m_held->SetRotationEnabled(false);
        ResetCursor();
    }
    if (IsBlockHome(piece, true))
        return;
    HoldBlock(piece);
}

// Moves the piece to the end of its siblings. m_held is set before the scenario is played because
// PlayHoldScenario reads it.
void CJigsawMinigame::HoldBlock(const Piece& piece)
{
    piece->SetRotationEnabled(true);
    m_held = piece;
    while (piece->MoveDown())
    {
    }
    PlayHoldScenario(true);
}

void CJigsawMinigame::OnOpenDialog()
{
    // Noted before the base call, so the piece is remembered whatever happens to m_held during it.
    // Update hands it back through TakeUpAgain once the game goes on.
    if (m_held && IsActive())
        m_takeUpAgain = reference_ptr<CMinigameObject>(m_held->GetGUID());
    CBaseMinigame::OnOpenDialog();
}

void CJigsawMinigame::TakeUpAgain()
{
    const Piece piece = m_takeUpAgain.lock();
    // Forgotten before the checks, so there is a single attempt: a piece that cannot be taken up
    // now is not tried again on later frames.
    m_takeUpAgain.Reset();
    if (!piece || !IsActive() || IsFinished() || m_held || GetBlockIndex(piece) < 0 || IsBlockHome(piece, true))
        return;
    GlobalToLocal(m_pickUp, piece->GetGlobalPosition(), true);
    HoldBlock(piece);
}

// The actions fire last, when the piece is already locked and m_held is empty.
void CJigsawMinigame::LayHome(const Piece& piece)
{
    BlockOnFinalPosition(piece, true);
    ResetCursor();
    FireActionsOfProperty(kOnBlockLaidDownRight);
}

// The first click on a piece takes it up, and a further click on it turns it. The held piece is
// noted beforehand because BlockPressed may change m_held, and without that the first click would
// turn the piece as well.
void CJigsawMinigame::BlockClicked(const SEventCallInfo& info)
{
    const Piece before = m_held;
    BlockPressed(info);
    if (!before || info.sender != before)
        return;
    RotateBlockRight();
    if (IsBlockHome(before, false))
        LayHome(before);
}

// Sets the dragged piece down at a point chosen with regard to the pick-up point, the bottom
// border and the closed areas, then lays it home or reports a wrong drop. After a wrong drop the
// piece remains held, so the next click on it turns it.
void CJigsawMinigame::OnBlockDragEnd(const SEventCallInfo& info)
{
    const auto piece = std::dynamic_pointer_cast<CMinigameObject>(info.sender);
    if (!piece || GetBlockIndex(piece) < 0)
        return;
    std::vector<std::shared_ptr<CWidget>> areas;
    for (reference_ptr<CWidget>* area : {&m_closedArea1, &m_closedArea2, &m_closedArea3, &m_closedArea4})
        areas.push_back(area->lock());
    vec2 pickUp;
    LocalToGlobal(pickUp, m_pickUp, true);
    // The hand-back of an exit's save (or of a dialog) sets nothing down
    // where the pointer is: the piece goes back where it was taken from.
    const std::shared_ptr<CProject> project = CProject::GetInstance();
    if (project && project->IsPuttingHeldAside())
    {
        // Neither the home test nor the laid-down actions run here, so putting the piece back does
        // not count as a move.
        piece->SetGlobalPosition(pickUp);
        return;
    }
    piece->SetGlobalPosition(
        FindDropPointOutside(pickUp, piece->GetGlobalPosition(), MinigameDisplaySize(*this), m_bottomBorder, areas));
    if (IsBlockHome(piece, false))
        LayHome(piece);
    else
        FireActionsOfProperty(kOnBlockLaidDownWrong);
}

void CJigsawMinigame::RotateBlockRight()
{
    if (!m_held)
        return;
    m_held->RotateBy(kQuarterTurn);
    FireActionsOfProperty(kOnBlockRotated);
}

void CJigsawMinigame::RotateBlockLeft()
{
    if (!m_held)
        return;
    m_held->RotateBy(-kQuarterTurn);
    FireActionsOfProperty(kOnBlockRotated);
}

// Snaps the held piece to the nearest quarter turn, so that small errors do not add up over many
// rotations.
void CJigsawMinigame::OnMGRotationEnded(const SEventCallInfo& info)
{
    if (!m_held || info.sender != m_held)
        return;
    // Within a few turns first: a stored rotation of countless turns, or one
    // that is not a number, converted to an int it did not fit.
    const float r = ReduceTurns(m_held->GetRotation(), kJigsawTwoPi);
    // Adding half a quarter turn away from zero makes the truncation round to nearest. 1.5 becomes
    // 2.285, which is 1.45 quarters, so one turn; 6.2 gives 4 quarters, which the remainder brings
    // back to 0.
    const float shifted = r > 0.0f ? r + kJigsawEighthTurn : r - kJigsawEighthTurn;
    const int turns = int(std::trunc(shifted / kQuarterTurn)) % 4;
    m_held->SetRotation(float(turns) * kQuarterTurn);
}

// Lets go of the held piece without moving it. The scenario is played before m_held is emptied, as
// it needs the piece.
void CJigsawMinigame::ResetCursor()
{
    CBaseMinigame::ResetCursor();
    if (!m_held)
        return;
    PlayHoldScenario(false);
    m_held.reset();
}

// ---- The end

void CJigsawMinigame::Update(float timeStep)
{
    CBaseMinigame::Update(timeStep);
    // Not in the zero-length frames of a fast forward: only while the game
    // runs on.
    if (timeStep > 0.0f && !m_takeUpAgain.IsNull() && IsGameGoingOn())
        TakeUpAgain();
    // A jigsaw without pieces is refused at set-up: only its skip ends it.
    if (IsActive() && !IsInEditorHierarchy() && !IsFinished() && !m_blocks.empty() && AreAllBlocksPlaced())
        FinishGame();
}

void CJigsawMinigame::FinishGame()
{
    CBaseMinigame::FinishGame();
    SetOverCursorForAll(m_blocks, false);
    // Decoys included: nothing of a finished board moves by the player's hand.
    for (const Piece& piece : m_blocks)
    {
        piece->SetDragEnabled(false);
        piece->SetNoInput(true);
        piece->SetRotationEnabled(false);
    }
}

// Sends real pieces home and moves decoys off their own homes. Going from the last index down
// deals with the decoys before the real pieces.
void CJigsawMinigame::AutoSolve()
{
    ResetCursor();
    for (size_t k = m_blocks.size(); k-- > 0;)
    {
        const Piece& piece = m_blocks[k];
        const bool home = IsBlockHome(piece, true);
        if (int(k) < m_realCount && !home)
        {
            piece->SetRotation(0.0f);
            // Locks the piece before its flight, so the player cannot catch it on the way; the
            // rotation is set above because this call does not snap.
            BlockOnFinalPosition(piece, false);
            piece->StartFlight(piece->GetPosition(), piece->GetSavedPosition(), kSkipSeconds, false, 0);
        }
        else if (int(k) >= m_realCount && home)
            MoveObject(piece, piece->GetGlobalPosition() + vec2(100.0f, 100.0f), kSkipSeconds);
    }
    CBaseMinigame::AutoSolve();
}

void RegisterJigsawClasses()
{
    CJigsawMinigame::GetStaticTypeInfo();
}

std::shared_ptr<CJigsawMinigame> CJigsawMinigame::GetSelf()
{
    return std::dynamic_pointer_cast<CJigsawMinigame>(GetSharedSelf());
}
} // namespace Tarvo
