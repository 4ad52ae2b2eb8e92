/*
 * Runs a board of pipe tiles that turn in quarter steps until a flow links an origin tile to an
 * outflow tile. A tile changes its logical orientation as soon as a turn starts, animates the
 * angle in its own Update, and reports to its minigame when the turn ends. The minigame then
 * clears the flow marks, traces the flow again over its grid, recolours the tiles and tests for
 * the solution. The grid must be built before the flow ends are looked up, and both before a
 * trace. Solving starts a countdown in the minigame, and that countdown, not the trace, finishes
 * the game.
 */
#include "minigames/pipes/Pipes.h"

#include "core/Kelm.h"
#include "input/Cursor.h"
#include "io/IHierarchy.h"
#include "kernel/Log.h"
#include "kernel/Random.h"
#include "minigames/MinigamesLibrary.h"
#include "minigames/core/DescriptionLimits.h"
#include "minigames/core/MinigameLookup.h"
#include "minigames/core/TwinCompilation.h"
#include "reflection/ClassField.h"
#include "reflection/ClassFieldImpl.h"
#include "reflection/ClassRegistration.h"
#include "widgets/WidgetSupport.h"

#include <algorithm>
#include <cmath>

namespace Tarvo
{
TARVO_IMPLEMENT_CLASS(CPipesElement, 0)
TARVO_IMPLEMENT_CLASS(CPipesMinigame, 0)

namespace
{
// Angles are in radians; a tile's angle is its rotation state times the quarter turn, plus its
// initial rotation.
constexpr float kPipeQuarterTurn = 1.5707964f;
constexpr float kPipeFullTurn = 6.2831855f;
constexpr const char* kOnSolved = "OnSolved";
constexpr const char* kOnPipeChanged = "OnPipeChanged";

// The values run clockwise from up, and IsOpen depends on that: it subtracts quarter turns from a
// side number, so another order would open the wrong sides.
enum EPipeSide
{
    kSideUp = 0,
    kSideRight = 1,
    kSideDown = 2,
    kSideLeft = 3,
};

// The distinct coordinates of the list (within the tolerance), sorted, with
// the lines a regular board leaves out inside it added: a gap of n spacings
// gets the n - 1 coordinates between. A coordinate that is no finite number
// makes no line. The lines are made only when there are at most kMaxBoardSide
// of them; either way the answer is how many there would be.
double PipeGridLines(const std::vector<float>& values, float tolerance, std::vector<float>& lines)
{
    lines.clear();
    // The first value of a cluster becomes its line and later ones within the tolerance are
    // dropped. Kept lines therefore lie at least a tolerance apart, which keeps the spacing below
    // above zero when it is used as a divisor.
    for (const float value : values)
        if (std::isfinite(value) && std::none_of(lines.begin(), lines.end(), [&](float line)
                                                 { return std::fabs(line - value) < tolerance; }))
            lines.push_back(value);
    std::sort(lines.begin(), lines.end());
    if (lines.size() < 2)
        return double(lines.size());
    // The smallest gap is taken as the spacing of the board. Lines at 0, 100 and 300 give a
    // spacing of 100 and steps of 1 and 2, so the total is 3 + 0 + 1 = 4 and one line is added at
    // 200.
    double spacing = double(lines[1]) - double(lines[0]);
    for (size_t i = 1; i + 1 < lines.size(); ++i)
        spacing = std::min(spacing, double(lines[i + 1]) - double(lines[i]));
    const size_t count = lines.size();
    std::vector<double> steps(count - 1);
    double total = double(count);
    for (size_t i = 0; i + 1 < count; ++i)
    {
        steps[i] = std::round((double(lines[i + 1]) - double(lines[i])) / spacing);
        total += steps[i] - 1.0;
    }
    // The total is tested while it is still a double, because one tile placed very far off can
    // give more steps than an int can hold, and the loop below converts them to int.
    if (!(total <= double(kMaxBoardSide)))
    {
        lines.clear();
        return total;
    }
    // New lines go to the end of the same vector, so the loop stops at the count taken earlier and
    // lines[i] still means the original sorted line. The sort afterwards puts the additions in
    // their places.
    for (size_t i = 0; i + 1 < count; ++i)
        for (int k = 1; k < int(steps[i]); ++k)
            lines.push_back(float(double(lines[i]) + spacing * k));
    std::sort(lines.begin(), lines.end());
    return total;
}

// The index of the first line within the tolerance of the value, -1 none.
int PipeGridIndex(const std::vector<float>& lines, float value, float tolerance)
{
    // A value that is not finite fails the comparison with each line and so gives -1.
    for (size_t i = 0; i < lines.size(); ++i)
        if (std::fabs(lines[i] - value) < tolerance)
            return int(i);
    return -1;
}
} // namespace

// ---- CPipesElement

bool CPipesElement::RegisterFields(const std::shared_ptr<CClassTypeInfo>& type)
{
    using C = CPipesElement;
    type->AddField(CreateClassField("", "Flow up", &C::m_flowUp));
    type->AddField(CreateClassField("", "Flow down", &C::m_flowDown));
    type->AddField(CreateClassField("", "Flow left", &C::m_flowLeft));
    type->AddField(CreateClassField("", "Flow right", &C::m_flowRight));
    // The flood is an animated picture: only that image kind is offered.
    SetFieldFileFilter(AddImageFileField(type, CreateClassField("", "Flood animation (from up)", &C::m_floodAnimation)),
                       "KELM image (*.kelmimage)");
    type->AddField(CreateClassField("", "Origin", &C::m_origin));
    type->AddField(CreateClassField("", "Outflow", &C::m_outflow));
    // OnLoad reads this flag to decide whether to deal, so a tile that comes back with it set
    // keeps its rotation state and its initial rotation.
    ApplyFieldFlags(type->AddField(CreateClassField("", "loaded_from_save", &C::m_loadedFromSave)), kFieldReadOnly);
    ApplyFieldFlags(type->AddField(CreateClassField("", "initial_rotation", &C::m_initialRotation)),
                    kFieldReadOnly);
    ApplyFieldFlags(type->AddField(CreateClassField("", "rotation_state", &C::m_rotationState)), kFieldReadOnly);
    type->AddField(CreateClassField("", "Part of solution", &C::m_partOfSolution));
    SetFieldDescription(type->AddField(CreateClassField("", "Is fixed", &C::m_fixed)),
                        "If set, orientation of this element will not be randomized.");
    return true;
}

CPipesElement::CPipesElement() = default;
CPipesElement::~CPipesElement() = default;

// Works backwards from the current side to the designed one. A pipe drawn open at the top and
// turned once has state 1; asking for the right side gives (1 - 1 + 4) % 4 = 0, so m_flowUp
// answers. Adding 4 keeps the remainder from going negative, as for up in state 3.
bool CPipesElement::IsOpen(int side) const
{
    if (m_rotationState < 0 || m_rotationState > 3)
        return false;
    // Each quarter turn moves every opening one side clockwise.
    switch ((side - m_rotationState + 4) % 4)
    {
    case kSideUp: return m_flowUp;
    case kSideRight: return m_flowRight;
    case kSideDown: return m_flowDown;
    default: return m_flowLeft;
    }
}

bool CPipesElement::IsOpenUp() const
{
    return IsOpen(kSideUp);
}

bool CPipesElement::IsOpenDown() const
{
    return IsOpen(kSideDown);
}

bool CPipesElement::IsOpenLeft() const
{
    return IsOpen(kSideLeft);
}

bool CPipesElement::IsOpenRight() const
{
    return IsOpen(kSideRight);
}

std::shared_ptr<CPipesMinigame> CPipesElement::GetMinigame()
{
    return FindOwningMinigame(*this, m_owner);
}

// Reads the marks left by the last trace, so it has to run after TraceFlow has finished with the
// whole board: a mark set later would not show.
void CPipesElement::UpdateColor()
{
    const std::shared_ptr<CPipesMinigame> owner = GetMinigame();
    if (!owner)
        return;
    if (m_reached)
        SetColor(m_leaking ? owner->GetBadPipeColor() : owner->GetGoodPipesColor());
    else
        SetColor(color{1.0f, 1.0f, 1.0f, 1.0f});
}

void CPipesElement::PlayFloodAnimation()
{
    if (m_floodAnimation.empty())
        return;
    SetTextureName(m_floodAnimation);
    Play();
}

// The click is ignored while the tile is turning, since StartRotation does not test for that
// itself and would restart the clock from an angle halfway through. With no cursor to ask, the
// click counts.
void CPipesElement::Click(int kind, const vec2& position)
{
    CPanel::Click(kind, position);
    if (kind != ClickLeft && kind != ClickTouch)
        return;
    const std::shared_ptr<CPipesMinigame> owner = GetMinigame();
    if (!owner || !owner->IsMinigameActive() || owner->IsWaitingToFinish() || IsRotating())
        return;
    // A click made while the cursor is hidden (a cutscene, a dialog) turns nothing.
    IKelm* const kelm = TarvoMinigamesObjectsLibrary::GetKelm();
    if (const std::shared_ptr<ICursor> cursor = kelm ? kelm->GetCursor() : nullptr)
        if (!cursor->GetCurrentCursor().visible)
            return;
    StartRotation();
}

// The state moves on at once and only the angle is animated, so a flow check caused by another
// tile already sees where this one will end. Setting the clock to 0 is what makes IsRotating true.
void CPipesElement::StartRotation()
{
    if (m_fixed)
        return;
    m_clock = 0.0f;
    m_startAngle = GetRotation();
    // Past the last quarter it comes back to 0 (a stored largest int had no
    // int after it); below the first it counts on by one.
    m_rotationState = m_rotationState >= 3 ? 0 : m_rotationState + 1;
    m_targetAngle = float(m_rotationState) * kPipeQuarterTurn + m_initialRotation;
    // A turn always goes forward.
    if (m_targetAngle < m_startAngle)
        m_targetAngle += kPipeFullTurn;
}

// No full turn is added here, so the tile may swing backwards. A tile already in place still runs
// a turn of zero angle and reports its end, which AutoSolve counts on.
void CPipesElement::RotateToSolution()
{
    if (!m_partOfSolution)
        return;
    m_clock = 0.0f;
    m_startAngle = GetRotation();
    m_rotationState = 0;
    m_targetAngle = m_initialRotation;
}

void CPipesElement::DrawRandomState()
{
    // The remainder is at most 9999, giving 0.9999 * 4 = 3.9996, which is cut to 3. The state thus
    // never reaches 4, a value for which IsOpen closes every side.
    const float fraction = float(NextRandom() % 10000) / 10000.0f;
    m_rotationState = int(fraction * 4.0f);
}

// Sets the angle without a turn and without telling the minigame; ResetGame makes one report after
// all tiles are done.
void CPipesElement::RandomizeRotation()
{
    if (m_fixed)
        return;
    DrawRandomState();
    SetRotation(float(m_rotationState) * kPipeQuarterTurn + m_initialRotation);
}

// The clock is set to -1 before the minigame is told. OnPipeRotated asks whether any tile is still
// turning, and the last tile of a skip would otherwise count itself and keep the game from
// finishing.
void CPipesElement::EndRotation(float angle)
{
    m_clock = -1.0f;
    SetRotation(angle);
    if (const std::shared_ptr<CPipesMinigame> owner = GetMinigame())
        owner->OnPipeRotated();
}

void CPipesElement::Update(float timeStep)
{
    CPanel::Update(timeStep);
    if (!IsRotating())
        return;
    m_clock += timeStep;
    const std::shared_ptr<CPipesMinigame> owner = GetMinigame();
    // A tile whose minigame is gone ends its turn at once.
    const float duration = owner ? owner->GetRotationTime() : 0.0f;
    // This also catches a duration of 0, so the divisions by duration below are reached only when
    // it is greater than the clock.
    if (duration <= m_clock)
    {
        float target = m_targetAngle;
        // Brings the angle back below a full turn after StartRotation has added one: 6.283 becomes
        // 0, and the next turn starts from there.
        if (target >= kPipeFullTurn)
            target -= kPipeFullTurn;
        EndRotation(target);
        return;
    }
    const float progress = m_clock / duration;
    // The curve passes through its two middle points, 0 and duration, so eased / duration runs
    // from 0 to 1. The outer points lie only 0.02 beyond them, which slows both ends of the turn.
    const float eased = CatmullRomFloat(-0.02f, 0.0f, duration, duration + 0.02f, progress);
    SetRotation(m_startAngle + eased / duration * (m_targetAngle - m_startAngle));
}

// Ends the turn through EndRotation, so the minigame gets the same report as after a turn that ran
// its full time.
void CPipesElement::FastForward()
{
    CPanel::FastForward();
    if (IsRotating())
        EndRotation(m_targetAngle);
}

bool CPipesElement::IsBusy() const
{
    return IsRotating() || CPanel::IsBusy();
}

void CPipesElement::OnLoad()
{
    CPanel::OnLoad();
    const std::shared_ptr<IHierarchy> hierarchy = GetHierarchy();
    // The scene compiler's load deals nothing: the game's load of the twin
    // deals as the load of the XML does.
    if ((hierarchy && hierarchy->IsEditorHierarchy()) || IsCompilingTwin(*this) || m_loadedFromSave)
        return;
    // The designed angle must be stored before the random one is set, because every later target
    // angle is built on it.
    m_initialRotation = GetRotation();
    if (!m_fixed)
    {
        DrawRandomState();
        SetRotation(float(m_rotationState) * kPipeQuarterTurn + m_initialRotation);
    }
    m_loadedFromSave = true;
}

// ---- CPipesMinigame

bool CPipesMinigame::RegisterFields(const std::shared_ptr<CClassTypeInfo>& type)
{
    using C = CPipesMinigame;
    type->AddField(CreateClassField("", "Bad pipe color", &C::m_badColor));
    type->AddField(CreateClassField("", "Good pipes color", &C::m_goodColor));
    SetFieldDescription(type->AddField(CreateClassField("", "Rotation time", &C::m_rotationTime)),
                        "Time of pipe rotation animation");
    type->AddField(CreateClassField("", "Keep colors on finish", &C::m_keepColors));
    AddActionListField(type, kOnSolved);
    AddActionListField(type, kOnPipeChanged);
    return true;
}

CPipesMinigame::CPipesMinigame() = default;
CPipesMinigame::~CPipesMinigame() = default;

// Positions are taken in the minigame's own space, so moving or turning the whole board does not
// change the cells. The places list runs parallel to the tiles and is read by the same index
// below.
void CPipesMinigame::BuildGrid()
{
    std::vector<std::shared_ptr<CPipesElement>> tiles;
    CollectOfClass<CPipesElement>(*this, tiles);
    // Cleared before the size check: a board that is refused leaves an empty grid, over which the
    // other methods simply find no tiles.
    m_grid.clear();
    std::vector<vec2> places;
    std::vector<float> xs;
    std::vector<float> ys;
    for (const std::shared_ptr<CPipesElement>& tile : tiles)
    {
        vec2 local;
        GlobalToLocal(local, tile->GetGlobalPosition(), false);
        places.push_back(local);
        xs.push_back(local.x);
        ys.push_back(local.y);
    }
    std::vector<float> columns;
    std::vector<float> rows;
    const double columnCount = PipeGridLines(xs, kGridTolerance, columns);
    const double rowCount = PipeGridLines(ys, kGridTolerance, rows);
    if (!CheckLaidOutGrid(*this, "Pipes puzzle", "tiles", columnCount, rowCount))
        return;
    m_grid.assign(rows.size(), std::vector<std::shared_ptr<CPipesElement>>(columns.size()));
    for (size_t i = 0; i < tiles.size(); ++i)
    {
        const int row = PipeGridIndex(rows, places[i].y, kGridTolerance);
        const int column = PipeGridIndex(columns, places[i].x, kGridTolerance);
        if (row >= 0 && column >= 0)
            m_grid[size_t(row)][size_t(column)] = tiles[i];
    }
}

// A tile marked as both origin and outflow counts only as the origin. If several tiles carry the
// same mark, the last one in row order is used.
void CPipesMinigame::FindFlowEnds()
{
    m_originTile.reset();
    m_outflowTile.reset();
    for (const auto& row : m_grid)
        for (const std::shared_ptr<CPipesElement>& tile : row)
        {
            if (!tile)
                continue;
            if (tile->IsOrigin())
                m_originTile = tile;
            else if (tile->IsOutflow())
                m_outflowTile = tile;
        }
}

vec2 CPipesMinigame::FindElementCell(const CPipesElement& element) const
{
    for (size_t row = 0; row < m_grid.size(); ++row)
        for (size_t column = 0; column < m_grid[row].size(); ++column)
            if (m_grid[row][column].get() == &element)
                return vec2(float(column), float(row));
    return vec2(-1.0f, -1.0f);
}

// Walks depth first from tile to tile. The visited mark stops the recursion where pipes form a
// loop, and a null element, as when there is no origin, ends it at once.
void CPipesMinigame::TraceFlow(const std::shared_ptr<CPipesElement>& element)
{
    if (!element || element->IsVisited())
        return;
    element->MarkReached();
    element->MarkVisited();
    const vec2 cell = FindElementCell(*element);
    if (cell.x < 0.0f || cell.y < 0.0f)
        return;
    const int column = int(cell.x);
    const int row = int(cell.y);
    const int rows = int(m_grid.size());
    const int columns = int(m_grid[size_t(row)].size());
    struct SStep
    {
        bool open;
        int dc;
        int dr;
        bool (CPipesElement::*facing)() const;
    };
    // Each entry pairs an opening with the step to the neighbour and the opening needed there. A
    // tile at column 2, row 1 that is open to the left needs the tile at column 1, row 1 to be
    // open to the right.
    const SStep steps[] = {{element->IsOpenLeft(), -1, 0, &CPipesElement::IsOpenRight},
                           {element->IsOpenRight(), 1, 0, &CPipesElement::IsOpenLeft},
                           {element->IsOpenUp(), 0, -1, &CPipesElement::IsOpenDown},
                           {element->IsOpenDown(), 0, 1, &CPipesElement::IsOpenUp}};
    // Neighbours are collected first and followed only once every opening has matched, so a leak
    // found on the last side still stops the flow on the others.
    std::vector<std::shared_ptr<CPipesElement>> next;
    for (const SStep& step : steps)
    {
        if (!step.open)
            continue;
        const int c = column + step.dc;
        const int r = row + step.dr;
        const std::shared_ptr<CPipesElement> neighbour =
            (c < 0 || r < 0 || c >= columns || r >= rows) ? nullptr : m_grid[size_t(r)][size_t(c)];
        if (!neighbour || !((*neighbour).*step.facing)())
        {
            // The flow does not pass through a leaking tile.
            element->MarkLeaking();
            return;
        }
        next.push_back(neighbour);
    }
    for (const std::shared_ptr<CPipesElement>& neighbour : next)
        TraceFlow(neighbour);
}

// The old marks must go first, or TraceFlow would stop at the origin as already visited. Any
// reached tile that leaks prevents the solution, even on a branch away from the outflow.
void CPipesMinigame::CheckFlow()
{
    for (const auto& row : m_grid)
        for (const std::shared_ptr<CPipesElement>& tile : row)
            if (tile)
                tile->ClearFlowMarks();
    TraceFlow(m_originTile.lock());
    bool clean = true;
    for (const auto& row : m_grid)
        for (const std::shared_ptr<CPipesElement>& tile : row)
            if (tile)
            {
                if (tile->IsReachedAndLeaking())
                    clean = false;
                tile->UpdateColor();
            }
    const std::shared_ptr<CPipesElement> outflow = m_outflowTile.lock();
    if (!clean || !outflow || !outflow->IsVisited())
        return;
    for (const auto& row : m_grid)
        for (const std::shared_ptr<CPipesElement>& tile : row)
        {
            if (!tile)
                continue;
            // Clearing the marks makes UpdateColor fall back to white, so the flow tint disappears
            // on the solved board.
            if (!m_keepColors)
            {
                tile->ClearFlowMarks();
                tile->UpdateColor();
            }
            if (tile->IsPartOfSolution())
                tile->PlayFloodAnimation();
        }
    // Ends a running skip here, so that OnPipeRotated does not finish the game at once and the
    // countdown does it instead.
    m_solving = false;
    FireActionsOfProperty(kOnSolved);
    m_countdownRunning = true;
    m_countdownTime = 0.0f;
}

bool CPipesMinigame::AnyTileTurning() const
{
    for (const auto& row : m_grid)
        for (const std::shared_ptr<CPipesElement>& tile : row)
            if (tile && tile->IsRotating())
                return true;
    return false;
}

// During a skip all solution tiles take state 0 together, so the first one to stop may already
// solve the board. If it does not, the game waits until the last tile has stopped and then
// finishes.
void CPipesMinigame::OnPipeRotated()
{
    // Once solved the board stays solved (every tile already holds the
    // orientation its running turn ends in): the countdown runs on.
    if (!m_countdownRunning)
        CheckFlow();
    FireActionsOfProperty(kOnPipeChanged);
    // A skip finishes even a board that its content left unsolvable.
    if (m_solving && !m_countdownRunning && !AnyTileTurning())
    {
        m_solving = false;
        FinishGame();
    }
}

void CPipesMinigame::Update(float timeStep)
{
    CBaseMinigame::Update(timeStep);
    if (!m_countdownRunning)
        return;
    m_countdownTime += timeStep;
    if (m_countdownTime > kFinishDelay)
    {
        // Cleared before the finish, so the next update does not finish the game a second time.
        m_countdownRunning = false;
        FinishGame();
    }
}

void CPipesMinigame::FastForward()
{
    CBaseMinigame::FastForward();
    if (!m_countdownRunning)
        return;
    FinishGame();
    m_countdownRunning = false;
}

// The countdown reports a time of 0 to a caller that passes a pointer; null is accepted.
bool CPipesMinigame::IsBusy(float* time) const
{
    if (m_countdownRunning)
    {
        if (time)
            *time = 0.0f;
        return true;
    }
    return CBaseMinigame::IsBusy(time);
}

bool CPipesMinigame::IsMinigameBusy() const
{
    return m_countdownRunning || AnyTileTurning() || CBaseMinigame::IsMinigameBusy();
}

void CPipesMinigame::StartGame()
{
    BuildGrid();
    FindFlowEnds();
    // When both ends are missing, the message names the origin.
    if (!m_originTile.lock() || !m_outflowTile.lock())
        TARVO_LOG_ERROR(1, "Pipes puzzle '%s' has no %s tile: the flow can never be completed",
                        GetFullName().c_str(), m_originTile.lock() ? "outflow" : "origin");
    CheckFlow();
}

void CPipesMinigame::OnLoad()
{
    CBaseMinigame::OnLoad();
    BuildGrid();
    FindFlowEnds();
    if (!IsFirstTimeStarted())
        CheckFlow();
}

// The skip flag is set before any tile moves, since OnPipeRotated reads it, whether called by a
// tile that stops or directly below.
void CPipesMinigame::AutoSolve()
{
    m_solving = true;
    bool turning = false;
    for (const auto& row : m_grid)
        for (const std::shared_ptr<CPipesElement>& tile : row)
            if (tile && tile->IsPartOfSolution())
            {
                tile->RotateToSolution();
                turning = true;
            }
    // Nothing to turn: the check runs now.
    if (!turning)
        OnPipeRotated();
}

// Fixed tiles keep their orientation. The flow is checked once after the loop, not on a half-dealt
// board.
void CPipesMinigame::ResetGame()
{
    for (const auto& row : m_grid)
        for (const std::shared_ptr<CPipesElement>& tile : row)
            if (tile)
                tile->RandomizeRotation();
    OnPipeRotated();
}

// The grid holds its tiles by shared pointers, so they are let go here.
void CPipesMinigame::Destroy()
{
    CBaseMinigame::Destroy();
    m_grid.clear();
}

// The calls are made for their effect; the type information they return is not used.
void RegisterPipesClasses()
{
    CPipesMinigame::GetStaticTypeInfo();
    CPipesElement::GetStaticTypeInfo();
}
} // namespace Tarvo
