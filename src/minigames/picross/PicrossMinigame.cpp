/*
 * Runs a picture-logic puzzle: the player fills tiles until each row and column matches a hidden
 * pattern whose run lengths are written as clues. InitBoard builds the tiles from the pieces in
 * the container, reads the stage's text into them, fills the clue labels and settles lines that
 * are already right. A press goes from TilePressed through the hit test to SetTileState and
 * CheckLines, which locks finished lines; Update watches for the solved board and ends the game.
 * Filled and locked flags live in the pieces, while the solution lives in the tile objects and is
 * read again with each build.
 */
#include "minigames/picross/PicrossMinigame.h"

#include "io/IHierarchy.h"
#include "kernel/Log.h"
#include "kernel/Random.h"
#include "minigames/core/MinigameObject.h"
#include "minigames/core/Tasks.h"
#include "minigames/object_grid/ObjectGrid.h"
#include "objects/Scenario.h"
#include "objects/Track.h"
#include "reflection/ClassField.h"
#include "reflection/ClassFieldImpl.h"
#include "reflection/ClassRegistration.h"
#include "reflection/FunctionImpl.h"
#include "values/IntRange.h"
#include "widgets/Label.h"
#include "widgets/Panel.h"
#include "widgets/WidgetSupport.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace Tarvo
{
TARVO_IMPLEMENT_CLASS(CPicrossMinigame, 0)

namespace
{
constexpr const char* kOnTilePressed = "OnTilePressed";

// A missing piece reads as off.
bool PieceState(const std::shared_ptr<CMinigameObject>& piece, unsigned index)
{
    bool on = false;
    if (piece)
        piece->GetState(index, on);
    return on;
}

// Labels of lines whose first labels' Y (in the minigame's frame) lie less
// than the row tolerance apart share a line; lines top to bottom, labels
// left to right.
using LabelLines = std::vector<std::vector<std::weak_ptr<CLabel>>>;

// Compares with the first label of each line only, so a slowly sloping row cannot chain on without
// end: with a tolerance of 10, labels at Y 0, 8 and 16 give one line of 0 and 8 and a second line
// for 16. Lines are created with one label in them, so front() is always valid; a line whose first
// label is gone is passed over.
void AddToLine(LabelLines& lines, const std::shared_ptr<CLabel>& label, const CHierarchyObject2D& frame)
{
    vec2 own;
    frame.GlobalToLocal(own, label->GetGlobalPosition(), false);
    for (auto& line : lines)
    {
        const std::shared_ptr<CLabel> first = line.front().lock();
        vec2 firstAt;
        if (first)
            frame.GlobalToLocal(firstAt, first->GetGlobalPosition(), false);
        if (first && std::fabs(firstAt.y - own.y) < kRowTolerance)
        {
            line.push_back(label);
            return;
        }
    }
    lines.push_back({label});
}

// A label that is gone counts as 0, so the sorts still get a value to compare.
float GlobalOf(const std::weak_ptr<CLabel>& label, bool x)
{
    const std::shared_ptr<CLabel> locked = label.lock();
    if (!locked)
        return 0.0f;
    return x ? locked->GetGlobalPosition().x : locked->GetGlobalPosition().y;
}

void SortLines(LabelLines& lines)
{
    // Lines are ordered before the labels inside them, while front() is still the label that the
    // line was grouped by; the inner sort may put another one first.
    std::sort(lines.begin(), lines.end(),
              [](const auto& a, const auto& b) { return GlobalOf(a.front(), false) < GlobalOf(b.front(), false); });
    for (auto& line : lines)
        std::sort(line.begin(), line.end(),
                  [](const auto& a, const auto& b) { return GlobalOf(a, true) < GlobalOf(b, true); });
}

void SetLabelText(const std::weak_ptr<CLabel>& label, const std::string& text)
{
    if (const std::shared_ptr<CLabel> locked = label.lock())
        locked->SetTranslatedText(text);
}

// Writes the run lengths of a line's solution into its labels, the last run
// into the last label; "0" when the line has none. expected(i) for i from 0
// to count - 1; label(k) for k from 0 to labels - 1.
template <class Expected, class Label> void WriteRuns(int count, int labels, Expected expected, Label label)
{
    // Blanked first, because labels left of the first run are not written again and would keep old
    // digits.
    for (int k = 0; k < labels; ++k)
        SetLabelText(label(k), "");
    if (labels == 0)
        return;
    int k = labels - 1;
    int run = 0;
    // Walks from the end so that the clues sit against the board. For the five tiles X X - X - and
    // three labels: the run at index 3 closes at index 2 and puts "1" in the last label, the run
    // of two closes at index 0 and puts "2" in the middle one, and the first stays blank. The walk
    // also stops when the labels are used up.
    for (int i = count - 1; i >= 0 && k >= 0; --i)
    {
        if (expected(i))
            ++run;
        // An empty tile closes a run, and so does index 0; without that second case a run touching
        // the start of the line would never be written.
        if ((!expected(i) || i == 0) && run > 0)
        {
            SetLabelText(label(k), std::to_string(run));
            run = 0;
            --k;
        }
    }
    // The label index has not moved, so no run was found.
    if (k == labels - 1)
        SetLabelText(label(k), "0");
}
// The whole distance between two stored tile coordinates, each held far past
// any board (they and their difference were converted to ints they did not
// fit); none when either is no number.
int PicrossPitch(float from, float to)
{
    if (std::isnan(from) || std::isnan(to))
        return 0;
    constexpr int kFar = 1 << 30;
    return FloatToIntWithin(to, -kFar, kFar, 0) - FloatToIntWithin(from, -kFar, kFar, 0);
}
} // namespace

// ---- CPicrossTile

CPicrossTile::CPicrossTile(const std::shared_ptr<CMinigameObject>& owner, bool reset) : CBaseMinigameElement(owner)
{
    // Flags are wiped only when the caller asks for it, which BuildBoard does on a first start.
    // Otherwise the new tile takes over whatever the piece already holds, and a board in progress
    // survives a rebuild.
    if (reset && owner)
    {
        owner->SetState(0, false);
        owner->SetState(1, false);
    }
}

// State 0 of the piece is the filled flag and state 1 the locked flag. The tile keeps no copy, so
// both read as filled or locked only while the piece exists.
bool CPicrossTile::IsFilled() const
{
    return PieceState(GetOwner(), 0);
}

void CPicrossTile::SetFilled(bool filled)
{
    if (const std::shared_ptr<CMinigameObject> owner = GetOwner())
        owner->SetState(0, filled);
}

bool CPicrossTile::IsLocked() const
{
    return PieceState(GetOwner(), 1);
}

void CPicrossTile::Unlock()
{
    if (const std::shared_ptr<CMinigameObject> owner = GetOwner())
        owner->SetState(1, false);
}

void CPicrossTile::SetScenario(const std::shared_ptr<CScenario>& scenario)
{
    m_scenario = scenario;
}

// Scenario copies are set to delete themselves, so one that no longer resolves counts as finished,
// as does one that is not initialized.
bool CPicrossTile::IsAnimating() const
{
    const std::shared_ptr<CScenario> scenario = m_scenario.lock();
    return scenario && scenario->IsInitialized();
}

// Final look of a tile in a finished line; empty tiles are shown too, in their own colour. The
// lock makes TilePressed refuse the tile from now on.
void CPicrossTile::ShowSolved(const color& filledColor, const color& emptyColor)
{
    const std::shared_ptr<CMinigameObject> owner = GetOwner();
    if (!owner)
        return;
    owner->SetState(1, true);
    // A show or hide still running is brought to its end first, so that the Show and the tint
    // below have the last word over it.
    if (const std::shared_ptr<CScenario> scenario = m_scenario.lock())
        scenario->FastForward();
    owner->Show();
    SetColor(IsFilled() ? filledColor : emptyColor);
}

void CPicrossTile::SetColor(const color& tint)
{
    if (const std::shared_ptr<CMinigameObject> owner = GetOwner())
        owner->SetColor(tint);
}

// ---- CPicrossMinigame: registration

bool CPicrossMinigame::RegisterFields(const std::shared_ptr<CClassTypeInfo>& type)
{
    using C = CPicrossMinigame;
    SetFieldDescription(type->AddField(CreateClassField("", "Board Width", &C::m_boardWidth)),
                        "The number of tiles horizontally on the board.");
    SetFieldDescription(type->AddField(CreateClassField("", "Board Height", &C::m_boardHeight)),
                        "The number of tiles vertically on the board.");
    SetFieldDescription(type->AddField(CreateClassField("", "Board", &C::m_board)),
                        "Select a container for the game board.");
    SetFieldDescription(type->AddField(CreateClassField("", "Cover button", &C::m_coverButton)), "Cover button");
    SetFieldDescription(type->AddField(CreateClassField("", "Show tile scenario", &C::m_showTileScenario)),
                        "Show tile scenario");
    SetFieldDescription(type->AddField(CreateClassField("", "Hide tile scenario", &C::m_hideTileScenario)),
                        "Hide tile scenario");
    SetFieldDescription(
        type->AddField(CreateClassField("", "Digit deactivate scenario", &C::m_digitDeactivateScenario)),
        "Digit deactivate scenario");
    SetFieldDescription(type->AddField(CreateClassField("", "Digit activate scenario", &C::m_digitActivateScenario)),
                        "Digit activate scenario");
    SetFieldDescription(type->AddField(CreateClassField("", "Cross object", &C::m_crossObject)),
                        "Select a template corss object to be shown in an unclickable field.");
    const char* const definition = "Provide a definition of the stage using the template.";
    const char* const help = "Select an image with a helpful image.";
    SetFieldDescription(type->AddField(CreateClassField("", "Stage definition", &C::m_stageDefinition0)), definition);
    SetFieldDescription(type->AddField(CreateClassField("", "Help Image", &C::m_helpImage0)), help);
    SetFieldDescription(type->AddField(CreateClassField("", "Stage definition 1", &C::m_stageDefinition1)), definition);
    SetFieldDescription(type->AddField(CreateClassField("", "Help Image 1", &C::m_helpImage1)), help);
    SetFieldDescription(type->AddField(CreateClassField("", "Stage definition 2", &C::m_stageDefinition2)), definition);
    SetFieldDescription(type->AddField(CreateClassField("", "Help Image 2", &C::m_helpImage2)), help);
    SetFieldDescription(type->AddField(CreateClassField("", "Init Board On Loc Enter", &C::m_initBoardOnLocEnter)),
                        "Initialize Board On Location Enter");
    type->AddField(CreateClassField("", "Solved tile color", &C::m_solvedTileColor));
    type->AddField(CreateClassField("", "Solved Disabled tile color", &C::m_solvedDisabledTileColor));
    type->AddField(CreateClassField("", "Error sound", &C::m_errorSound));
    ApplyFieldFlags(type->AddField(CreateClassField("", "Active Stage No", &C::m_activeStage)), kFieldReadOnly);
    AddActionListField(type, kOnTilePressed);
    // InitializeGame names this function in the cover button's click trigger, so the two strings
    // have to stay equal.
    type->AddFunction(CreateFunctionDef("TilePressed", &C::TilePressed, 0));
    return true;
}

CPicrossMinigame::CPicrossMinigame() = default;
CPicrossMinigame::~CPicrossMinigame() = default;

// Any stage other than 1 or 2 falls back to the first definition, so an odd stored stage number
// still finds a text. The result is a reference because the shuffle swaps the fields themselves;
// HelpImage follows the same rule.
std::string& CPicrossMinigame::Definition(int stage)
{
    return stage == 1 ? m_stageDefinition1 : stage == 2 ? m_stageDefinition2 : m_stageDefinition0;
}

reference_ptr<CWidget>& CPicrossMinigame::HelpImage(int stage)
{
    return stage == 1 ? m_helpImage1 : stage == 2 ? m_helpImage2 : m_helpImage0;
}

// ---- Set-up

void CPicrossMinigame::InitializeGame()
{
    // Done once, since a new shuffle on a later visit would put another picture under a board
    // already begun.
    if (IsFirstTimeInitialized())
    {
        if (const std::shared_ptr<CPanel> cover = m_coverButton.lock())
            cover->ConnectUniqueTriggerTo("OnClick", SharedFromThis(), "TilePressed");
        // A shuffle in which each stage from the second on swaps with itself or an earlier one:
        // for k = 2 the partner is 0, 1 or 2. Definition and help image use the same pair of
        // indices, so a picture keeps its own hint.
        for (int k = 1; k < kStageCount; ++k)
        {
            const int other = static_cast<int>(NextRandom() % static_cast<uint32_t>(k + 1));
            std::swap(Definition(k), Definition(other));
            std::swap(HelpImage(k), HelpImage(other));
        }
        for (int stage = 0; stage < kStageCount; ++stage)
            if (const std::shared_ptr<CWidget> image = HelpImage(stage).lock())
            {
                if (stage == m_activeStage)
                    image->Show();
                else
                    image->Hide();
            }
    }
    // StartGame sets this flag, so once the game has been started a later initialization builds
    // the board at once. InitBoard ignores a second call on a finished board.
    if (m_initBoardOnLocEnter)
        InitBoard();
}

void CPicrossMinigame::StartGame()
{
    TARVO_LOG_INFO(1, "StartMinigame");
    InitBoard();
    m_initBoardOnLocEnter = true;
}

// Without a chosen board the minigame itself is the container, so pieces and labels are then
// looked for beneath it.
std::shared_ptr<CHierarchyObject> CPicrossMinigame::GetBoardContainer()
{
    if (std::shared_ptr<CHierarchyObject> board = m_board.lock())
        return board;
    return std::dynamic_pointer_cast<CHierarchyObject>(GetSharedSelf());
}

// The order matters: the stage text needs tiles to write to, the labels are sorted by the first
// tile's position, and the clues need both. Clearing comes before the line check, because it shows
// all digits again and would undo what a solved line has hidden. The flag is set last, so a board
// that could not be built is tried again at the next call.
void CPicrossMinigame::InitBoard()
{
    if (m_boardInitialized || !BuildBoard())
        return;
    LoadStageDefinition();
    CollectClueLabels();
    FillClues();
    // Later starts keep the tiles as the player left them, and the check below locks the finished
    // lines again.
    if (IsFirstTimeStarted())
        ClearBoard();
    CheckAllLines();
    m_boardInitialized = true;
}

bool CPicrossMinigame::BuildBoard()
{
    m_tiles.clear();
    const ObjectGrid grid = GatherObjectGrid(GetBoardContainer(), false);
    const int width = static_cast<int>(m_boardWidth);
    const int height = static_cast<int>(m_boardHeight);
    const bool enough = static_cast<int>(grid.size()) >= height &&
                        std::all_of(grid.begin(), grid.begin() + std::min<std::ptrdiff_t>(height, grid.size()),
                                    [&](const auto& row) { return static_cast<int>(row.size()) >= width; });
    // Two tiles each way are the least that works, as the pitch is measured from the first tile to
    // its right and lower neighbours.
    if (width < 2 || height < 2 || !enough)
    {
        TARVO_LOG_ERROR(1,
                        "Picross '%s': a board of %d x %d tiles needs at least 2 x 2 and as many pieces in rows "
                        "(found %d rows); no board is built",
                        GetFullName().c_str(), width, height, static_cast<int>(grid.size()));
        return false;
    }
    // Everything is hidden first and only the used pieces are shown again: a 4 x 4 board over a 5
    // x 6 grid takes the first four of the first four rows and leaves the rest invisible.
    for (const auto& row : grid)
        for (const std::shared_ptr<CMinigameObject>& piece : row)
            piece->SetVisible(false);
    for (int row = 0; row < height; ++row)
    {
        m_tiles.emplace_back();
        for (int column = 0; column < width; ++column)
        {
            const std::shared_ptr<CMinigameObject>& piece = grid[size_t(row)][size_t(column)];
            piece->SetVisible(true);
            m_tiles.back().push_back(std::make_shared<CPicrossTile>(piece, IsFirstTimeStarted()));
        }
    }
    // The hit test divides by the pitch, so it must be above zero. Clearing the tiles matters too:
    // an empty list is how TilePressed and AutoSolve recognise that there is no board.
    if (GetCellWidth() <= 0 || GetCellHeight() <= 0)
    {
        TARVO_LOG_ERROR(1, "Picross '%s': its tiles lie less than a pixel apart (pitch %d x %d); no board is built",
                        GetFullName().c_str(), GetCellWidth(), GetCellHeight());
        m_tiles.clear();
        return false;
    }
    return true;
}

void CPicrossMinigame::LoadStageDefinition()
{
    std::string text = Definition(m_activeStage);
    // A line break may be a real one, a typed backslash followed by n, or a '#'; all become '#'
    // before parsing. The text X-X#-X- then gives X, empty, X in row 0 and a single X in the
    // middle of row 1.
    for (size_t at = text.find("\\n"); at != std::string::npos; at = text.find("\\n", at))
        text.replace(at, 2, 1, '#');
    std::replace(text.begin(), text.end(), '\n', '#');
    int row = 0;
    int column = 0;
    for (const char c : text)
    {
        if (c == '#')
        {
            ++row;
            column = 0;
            continue;
        }
        // Characters beyond the board find no tile and are dropped. X in either case means filled
        // and any other character means empty, and each one takes up a column.
        if (const std::shared_ptr<CPicrossTile> tile = GetTile(row, column))
            tile->SetSolution(c == 'X' || c == 'x');
        ++column;
    }
}

void CPicrossMinigame::ClearBoard()
{
    // The hide scenarios are run to their end at once, so the board does not open with a wave of
    // animations.
    for (const auto& row : m_tiles)
        for (const std::shared_ptr<CPicrossTile>& tile : row)
            SetTileState(tile, false, true);
    ActivateAllDigits();
}

// ---- Clues

void CPicrossMinigame::CollectClueLabels()
{
    m_columnClueLabels.clear();
    m_rowClueLabels.clear();
    const std::shared_ptr<CHierarchyObject> container = GetBoardContainer();
    const std::shared_ptr<CPicrossTile> origin = GetTile(0, 0);
    if (!container || !origin)
        return;
    // The first tile's X divides the labels: with that tile at 200, a label at 150 is a row clue
    // and one at 200 or 260 a column clue. Each label under the container is taken for a clue and
    // blanked, so other texts do not belong there.
    const float edge = origin->GetPosition().x;
    std::vector<std::shared_ptr<CHierarchyObject>> subtree;
    container->CollectSubtree(subtree);
    for (const std::shared_ptr<CHierarchyObject>& object : subtree)
        if (const auto label = std::dynamic_pointer_cast<CLabel>(object))
        {
            label->SetTranslatedText("");
            AddToLine(label->GetGlobalPosition().x < edge ? m_rowClueLabels : m_columnClueLabels, label, *this);
        }
    SortLines(m_rowClueLabels);
    SortLines(m_columnClueLabels);
}

void CPicrossMinigame::FillClues()
{
    FillRowClues();
    FillColumnClues();
}

void CPicrossMinigame::FillRowClues()
{
    const int width = static_cast<int>(m_boardWidth);
    // Stops at the shorter of the two lists, so rows without a line of labels simply get no clue.
    for (int r = 0; r < static_cast<int>(m_tiles.size()) && r < static_cast<int>(m_rowClueLabels.size()); ++r)
    {
        const auto& line = m_rowClueLabels[size_t(r)];
        WriteRuns(
            width, static_cast<int>(line.size()), [&](int c) { return GetTile(r, c)->GetSolution(); },
            [&](int k) { return line[size_t(k)]; });
    }
}

// Column clues lie across the label lines: the clue for column 2 uses the third label of each
// line, and its last run goes into the lowest line.
void CPicrossMinigame::FillColumnClues()
{
    const int height = static_cast<int>(m_tiles.size());
    const int lines = static_cast<int>(m_columnClueLabels.size());
    for (int c = 0; c < static_cast<int>(m_boardWidth); ++c)
        WriteRuns(
            height, lines, [&](int r) { return GetTile(r, c)->GetSolution(); },
            [&](int k) -> std::weak_ptr<CLabel>
            {
                const auto& line = m_columnClueLabels[size_t(k)];
                // A line too short for this column yields an empty pointer, which SetLabelText
                // ignores.
                return size_t(c) < line.size() ? line[size_t(c)] : std::weak_ptr<CLabel>();
            });
}

// Plays a clone, so one template can run on several tiles or digits at the same time. The copy
// removes itself after playing; the pointer returned lets the caller fast-forward it or watch it.
// Null means that nothing is playing.
std::shared_ptr<CScenario> CPicrossMinigame::PlayCopyOn(reference_ptr<CScenario>& scenario,
                                                        const std::shared_ptr<CHierarchyObject>& target)
{
    const std::shared_ptr<CScenario> source = scenario.lock();
    const std::shared_ptr<IHierarchy> hierarchy = GetHierarchy();
    if (!source || !hierarchy || !target)
        return nullptr;
    const auto copy = std::dynamic_pointer_cast<CScenario>(hierarchy->CloneObject(source, SharedFromThis()));
    if (!copy)
        return nullptr;
    copy->SetAutoDelete(true);
    // A copy that never started would not come to the end that removes it, so it is destroyed by
    // hand.
    if (!PlayScenarioOnObject(copy, target))
    {
        hierarchy->DestroyObject(std::static_pointer_cast<IHierarchyObject>(copy));
        return nullptr;
    }
    return copy;
}

// The scenario replaces the plain Show when one is set. A label that is gone is harmless on both
// paths, as PlayCopyOn refuses an empty target. DeactivateDigit mirrors this with Hide.
void CPicrossMinigame::ActivateDigit(const std::shared_ptr<CLabel>& label)
{
    if (m_digitActivateScenario.lock())
        PlayCopyOn(m_digitActivateScenario, label);
    else if (label)
        label->Show();
}

void CPicrossMinigame::DeactivateDigit(const std::shared_ptr<CLabel>& label)
{
    if (m_digitDeactivateScenario.lock())
        PlayCopyOn(m_digitDeactivateScenario, label);
    else if (label)
        label->Hide();
}

void CPicrossMinigame::ActivateAllDigits()
{
    for (const LabelLines* table : {&m_rowClueLabels, &m_columnClueLabels})
        for (const auto& line : *table)
            for (const std::weak_ptr<CLabel>& label : line)
                ActivateDigit(label.lock());
}

// ---- Lines

void CPicrossMinigame::CheckLines(int row, int column)
{
    // An index of -1 leaves that direction out, which CheckAllLines uses to test rows and columns
    // separately.
    if (row >= 0 && row < static_cast<int>(m_tiles.size()))
    {
        const auto& tiles = m_tiles[size_t(row)];
        if (std::all_of(tiles.begin(), tiles.end(), [](const auto& tile) { return tile->IsCorrect(); }))
            SolveRow(row);
    }
    // The test for an empty board is needed because all_of is true for an empty range, and a
    // column without tiles would pass as solved.
    if (column >= 0 && column < static_cast<int>(m_boardWidth) && !m_tiles.empty() &&
        std::all_of(m_tiles.begin(), m_tiles.end(),
                    [&](const auto& tiles) { return tiles[size_t(column)]->IsCorrect(); }))
        SolveColumn(column);
}

void CPicrossMinigame::CheckAllLines()
{
    // Rows and columns each in a loop of their own: a board need not be square.
    for (int row = 0; row < static_cast<int>(m_tiles.size()); ++row)
        CheckLines(row, -1);
    for (int column = 0; column < static_cast<int>(m_boardWidth); ++column)
        CheckLines(-1, column);
}

void CPicrossMinigame::SolveRow(int row)
{
    // Label lines and tile rows can differ in number, so each list is checked against the index on
    // its own.
    if (size_t(row) < m_rowClueLabels.size())
        for (const std::weak_ptr<CLabel>& label : m_rowClueLabels[size_t(row)])
            DeactivateDigit(label.lock());
    if (const auto tiles = size_t(row) < m_tiles.size() ? &m_tiles[size_t(row)] : nullptr)
        for (const std::shared_ptr<CPicrossTile>& tile : *tiles)
            tile->ShowSolved(m_solvedTileColor, m_solvedDisabledTileColor);
}

void CPicrossMinigame::SolveColumn(int column)
{
    // One label per line belongs to the column; lines that do not reach this far are skipped.
    for (const auto& line : m_columnClueLabels)
        if (size_t(column) < line.size())
            DeactivateDigit(line[size_t(column)].lock());
    for (const auto& tiles : m_tiles)
        if (size_t(column) < tiles.size())
            tiles[size_t(column)]->ShowSolved(m_solvedTileColor, m_solvedDisabledTileColor);
}

// ---- Geometry

std::shared_ptr<CPicrossTile> CPicrossMinigame::GetTile(int row, int column) const
{
    // The single bounds check that the stage parser and the hit test lean on: they pass any row
    // and column and take null for "no tile".
    if (row < 0 || column < 0 || size_t(row) >= m_tiles.size() || size_t(column) >= m_tiles[size_t(row)].size())
        return nullptr;
    return m_tiles[size_t(row)][size_t(column)];
}

int CPicrossMinigame::GetCellWidth() const
{
    // The distance between the first two tiles stands for the whole board, so the pieces have to
    // be evenly spaced. CPicrossMinigame::GetCellHeight does the same downwards.
    const std::shared_ptr<CPicrossTile> a = GetTile(0, 0);
    const std::shared_ptr<CPicrossTile> b = GetTile(0, 1);
    return a && b ? PicrossPitch(a->GetPosition().x, b->GetPosition().x) : 0;
}

int CPicrossMinigame::GetCellHeight() const
{
    const std::shared_ptr<CPicrossTile> a = GetTile(0, 0);
    const std::shared_ptr<CPicrossTile> b = GetTile(1, 0);
    return a && b ? PicrossPitch(a->GetPosition().y, b->GetPosition().y) : 0;
}

// Finds the tile by division, not by testing each one. With the first tile at (100, 50) and a
// pitch of 40 x 40, a press at (185, 95) is 85 and 45 away, which gives column 2 and row 1. A
// tile's position counts as its upper left corner. On an early return row and column are left as
// the caller set them.
std::shared_ptr<CPicrossTile> CPicrossMinigame::GetTileAtPosition(const vec2& position, int& row, int& column) const
{
    const std::shared_ptr<CPicrossTile> origin = GetTile(0, 0);
    const int columnPitch = GetCellWidth();
    const int rowPitch = GetCellHeight();
    if (!origin || columnPitch <= 0 || rowPitch <= 0)
        return nullptr;
    const float dx = position.x - origin->GetPosition().x;
    const float dy = position.y - origin->GetPosition().y;
    // Tested before the division, as a point slightly left of the board would give something like
    // -0.5, which a plain conversion to int turns into column 0.
    if (dx < 0.0f || dy < 0.0f)
        return nullptr;
    // A point far off (or at no number) is on no tile: its cell was converted
    // to an int it did not fit.
    const int most = std::numeric_limits<int>::max();
    column = FloatToIntWithin(dx / static_cast<float>(columnPitch), -1, most, -1);
    row = FloatToIntWithin(dy / static_cast<float>(rowPitch), -1, most, -1);
    return GetTile(row, column);
}

bool CPicrossMinigame::IsBoardSolved() const
{
    // A board without rows or columns stands solved; one whose tiles do not
    // fill its "Board Height" x "Board Width" cells (not built) does not. The
    // walk is over the tiles themselves.
    if (m_boardHeight == 0 || m_boardWidth == 0)
        return true;
    if (m_tiles.size() != m_boardHeight)
        return false;
    for (const auto& row : m_tiles)
    {
        if (row.size() != m_boardWidth)
            return false;
        // A tile whose scenario is still running counts as unsolved, so Update asks again in the
        // next frame and the finish waits for the animation.
        for (const std::shared_ptr<CPicrossTile>& tile : row)
            if (!tile->IsCorrect() || tile->IsAnimating())
                return false;
    }
    return true;
}

// ---- Play

bool CPicrossMinigame::SetTileState(const std::shared_ptr<CPicrossTile>& tile, bool filled, bool instant)
{
    if (!tile)
        return false;
    // The flag is written before any scenario is tried, so the logic holds even when no scenario
    // is set; the return value only tells whether one was played.
    tile->SetFilled(filled);
    const std::shared_ptr<CScenario> copy =
        PlayCopyOn(filled ? m_showTileScenario : m_hideTileScenario, tile->GetOwner());
    if (!copy)
        return false;
    // A copy finished on the spot is not handed to the tile, since there is nothing left to wait
    // for; only a running one makes the tile refuse presses.
    if (instant)
        copy->FastForward();
    else
        tile->SetScenario(copy);
    return true;
}

void CPicrossMinigame::ShowCross(const std::shared_ptr<CPicrossTile>& tile, int row, int column)
{
    const std::shared_ptr<CWidget> cross = m_crossObject.lock();
    if (!cross)
        return;
    vec2 at;
    // Without a tile the place is worked out from the first one: origin (100, 50), pitch 40 x 40,
    // row 1 and column 2 give (180, 90).
    if (tile)
        at = tile->GetPosition();
    else if (const std::shared_ptr<CPicrossTile> origin = GetTile(0, 0))
        at = origin->GetPosition() +
             vec2(static_cast<float>(GetCellWidth() * column), static_cast<float>(GetCellHeight() * row));
    cross->SetGlobalPosition(at);
    // Fades of an earlier cross are completed first; the old fade-out would otherwise go on and
    // take away the cross now being shown.
    for (std::shared_ptr<CSimpleFader>* fade : {&m_crossFadeIn, &m_crossFadeOut})
        if (*fade && !(*fade)->IsFinished())
            (*fade)->Finish();
    m_crossFadeIn = FadeObject(cross, true, kCrossFadeTime, 0.0f);
    m_crossFadeOut = FadeObject(cross, false, kCrossFadeTime, kCrossShowTime);
    cross->Show();
    if (!m_errorSound.empty())
        PlaySound(m_errorSound);
}

void CPicrossMinigame::TilePressed(const vec2& position)
{
    if (!IsActive())
        return;
    if (m_tiles.empty())
    {
        TARVO_LOG_ERROR(1, "No tiles but user clicked tile cover button!");
        return;
    }
    int row = 0;
    int column = 0;
    const std::shared_ptr<CPicrossTile> tile = GetTileAtPosition(position, row, column);
    if (!tile)
        return;
    // A tile in a finished line answers with the cross and nothing else: the test below then ends
    // the press.
    if (tile->IsLocked())
        ShowCross(tile, row, column);
    // While a tile animates, presses on it are dropped, which keeps a second scenario from
    // starting on the same piece.
    if (tile->IsObjectGone() || tile->IsLocked() || tile->IsAnimating())
        return;
    SetTileState(tile, !tile->IsFilled(), false);
    // Needs the new state, so it follows the change. The event comes last and only for presses
    // that changed a tile, and its actions find the lines already settled.
    CheckLines(row, column);
    FireActionsOfProperty(kOnTilePressed);
}

void CPicrossMinigame::Update(float timeStep)
{
    CBaseMinigame::Update(timeStep);
    // Checked every frame and not on the press, because the board also has to stop animating. The
    // skip relies on this as well.
    if (IsActive() && !IsFinished() && IsBoardSolved())
        FinishGame();
}

void CPicrossMinigame::FinishGame()
{
    // Keeps a second call from moving the stage on twice.
    if (!IsActive() || IsFinished())
        return;
    // The stage moves on before the finish's events run; a finish that the
    // framework holds back (during the launch, or while the game is saved)
    // comes again later, so the stage moves on only when this one finished.
    const int stage = m_activeStage;
    // In 64 bits: a stored stage of the largest int overflowed the next one.
    m_activeStage = int((int64_t(m_activeStage) + 1) % kStageCount);
    CBaseMinigame::FinishGame();
    if (!IsFinished())
        m_activeStage = stage;
}

void CPicrossMinigame::ResetGame()
{
    if (!IsActive())
        return;
    // Tiles in solved lines are unlocked as well, so they take presses again, and the digits that
    // those lines had put out come back afterwards.
    for (const auto& row : m_tiles)
        for (const std::shared_ptr<CPicrossTile>& tile : row)
        {
            SetTileState(tile, false, false);
            tile->Unlock();
        }
    ActivateAllDigits();
}

void CPicrossMinigame::AutoSolve()
{
    if (m_tiles.empty())
    {
        // A board that could not be built is never solved by play; the skip
        // still ends the game.
        FinishGame();
        return;
    }
    for (int i = 0; i < static_cast<int>(m_tiles.size()); ++i)
    {
        SolveRow(i);
        for (int j = 0; j < static_cast<int>(m_tiles[size_t(i)].size()); ++j)
        {
            // Each column is settled once, during the pass over the first row: a board of 3 rows
            // and 4 columns makes three SolveRow and four SolveColumn calls. No finish is called
            // here; Update ends the game once the last tile has stopped animating.
            if (i == 0)
                SolveColumn(j);
            const std::shared_ptr<CPicrossTile>& tile = m_tiles[size_t(i)][size_t(j)];
            SetTileState(tile, tile->GetSolution(), false);
        }
    }
}

void CPicrossMinigame::Destroy()
{
    m_tiles.clear();
    m_crossFadeIn.reset();
    m_crossFadeOut.reset();
    CBaseMinigame::Destroy();
}

// Points all tracks of the scenario at one object and plays it. The targets are set before Play so
// that it starts on the right object. Without a first track it returns false and plays nothing,
// which tells PlayCopyOn to destroy its clone.
bool PlayScenarioOnObject(const std::shared_ptr<CScenario>& scenario, const std::shared_ptr<CHierarchyObject>& target)
{
    if (!scenario || !target || scenario->GetTrackCount() == 0 || !scenario->GetTrack(0))
        return false;
    for (unsigned i = 0; i < scenario->GetTrackCount(); ++i)
        if (const std::shared_ptr<CTrack> track = scenario->GetTrack(i))
            track->SetTargetObject(target);
    scenario->Play();
    return true;
}

std::shared_ptr<CPicrossMinigame> CPicrossMinigame::SharedFromThis()
{
    return std::dynamic_pointer_cast<CPicrossMinigame>(GetSharedSelf());
}

void CPicrossMinigame::TouchTypeInfo()
{
    GetStaticTypeInfo();
}

void RegisterPicrossClasses()
{
    CPicrossMinigame::TouchTypeInfo();
}
} // namespace Tarvo
