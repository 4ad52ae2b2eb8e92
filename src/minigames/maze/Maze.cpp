/*
 * Reads a maze from a text, draws its walls and walks a character through it along arrows the
 * player has laid. The grid of blocks is the shared state: it ties each cell to its arrow and key
 * objects, and the current block marks where the character stands or is heading. Presses are taken
 * while the run state is idle; GO starts a run, and Update then moves one cell at a time whenever
 * the previous move has ended. A run ends at a finish cell with enough keys, or turns into a
 * return that retraces the recorded steps and restores the keys.
 */
#include "minigames/maze/Maze.h"

#include "io/IHierarchy.h"
#include "effects/ParticleEffect2D.h"
#include "gfx/GfxImage2D.h"
#include "kernel/Log.h"
#include "minigames/core/DescriptionLimits.h"
#include "minigames/core/Tasks.h"
#include "reflection/ClassField.h"
#include "reflection/ClassFieldImpl.h"
#include "reflection/ClassRegistration.h"
#include "reflection/FunctionImpl.h"
#include "values/IntRange.h"
#include "widgets/Widget.h"
#include "widgets/WidgetSupport.h"

#include <algorithm>
#include <limits>

namespace Tarvo
{
TARVO_IMPLEMENT_CLASS(CMazeMinigame, 0)

namespace
{
// These names register the handlers and also connect the click triggers in InitializeGame, so both
// uses have to agree.
constexpr const char* kGoButtonPressed = "GoButtonPressed";
constexpr const char* kBoardPressed = "BoardPressed";
constexpr float kMazeQuarterTurn = 1.5707964f;
constexpr float kMazeKeyFadeSeconds = 0.2f;

// Gives the step of one cell for a direction number, with rows growing downward: 0 is right, 1
// down, 2 left and the rest up. Arrow placement and the walk both rely on this order.
vec2 MazeDirectionVector(int direction)
{
    switch (direction)
    {
    case 0: return vec2(1.0f, 0.0f);
    case 1: return vec2(0.0f, 1.0f);
    case 2: return vec2(-1.0f, 0.0f);
    default: return vec2(0.0f, -1.0f);
    }
}
} // namespace

bool CMazeMinigame::RegisterFields(const std::shared_ptr<CClassTypeInfo>& type)
{
    using C = CMazeMinigame;
    auto sound = [&](const char* name, std::string C::*member)
    { ApplyFieldFlags(type->AddField(CreateClassField("", name, member)), kFieldFileName); };
    type->AddField(CreateClassField("", "Board", &C::m_board));
    type->AddField(CreateClassField("", "Key Pattern Object", &C::m_keyPattern));
    type->AddField(CreateClassField("", "Arrow Pattern Object", &C::m_arrowPattern));
    type->AddField(CreateClassField("", "Character", &C::m_character));
    type->AddField(CreateClassField("", "GO button", &C::m_goButton));
    type->AddField(CreateClassField("", "Character move time", &C::m_moveTime));
    sound("Key collected sound", &C::m_keyCollectedSound);
    type->AddField(CreateClassField("", "Key collected particle", &C::m_keyCollectedParticle));
    type->AddField(CreateClassField("", "Arrow collected particle", &C::m_arrowCollectedParticle));
    type->AddField(CreateClassField("", "Key spawn particle", &C::m_keySpawnParticle));
    ApplyFieldFlags(type->AddField(CreateClassVectorField("", "Texture files", &C::m_textureFiles)), kFieldFileName);
    sound("Arrow collected sound", &C::m_arrowCollectedSound);
    sound("Arrow placed sound", &C::m_arrowPlacedSound);
    sound("Arrow rotated sound", &C::m_arrowRotatedSound);
    sound("Bad move sound", &C::m_badMoveSound);
    sound("Key spawn sound", &C::m_keySpawnSound);
    // The walk fires its events through FireActionsOfProperty with these same names; renaming one
    // means changing both places.
    for (const char* event : {"OnCharacterMoveRight", "OnCharacterMoveDown", "OnCharacterMoveLeft",
                              "OnCharacterMoveUp", "OnCharacterStop", "OnCharacterStartMove", "OnCharacterReturn"})
        AddActionListField(type, event);
    type->AddFunction(CreateFunctionDef(kGoButtonPressed, &C::GoButtonPressed, 0));
    type->AddFunction(CreateFunctionDef(kBoardPressed, &C::BoardPressed, 0));
    return true;
}

CMazeMinigame::CMazeMinigame() = default;
CMazeMinigame::~CMazeMinigame() = default;

bool CMazeMinigame::IsEditing() const
{
    const std::shared_ptr<IHierarchy> hierarchy = GetHierarchy();
    return hierarchy && hierarchy->IsEditorHierarchy();
}

void CMazeMinigame::PlayNamedSound(const std::string& name)
{
    // Non-empty names are also recorded in m_playedSounds, which InitializeGame empties.
    if (!name.empty())
        m_playedSounds.push_back(name);
    PlaySound(name);
}

// ---- The board

void CMazeMinigame::ParseBoard()
{
    m_grid.clear();
    // A text without a start cell leaves no current block: one kept from the
    // previous grid is no cell of this board, and a walk from it would read
    // keys and arrows the board no longer has.
    m_currentBlock.reset();
    // The loop below works on m_grid.back(), so one row has to exist before the first character is
    // read.
    m_grid.emplace_back();
    static const std::string kNoBoard;
    // A board is parsed at every entry and launch: its refusal is logged
    // once for the text.
    const bool refusedBefore = !m_refusedBoard.empty() && m_board == m_refusedBoard;
    const bool fits = m_board.size() <= kMaxDescriptionLength ||
                      (!refusedBefore && CheckDescriptionLength(*this, "Board", m_board));
    bool refused = !fits;
    const std::string& text = fits ? m_board : kNoBoard;
    // The blocks of every row so far (the rows may differ in length).
    size_t blocks = 0;
    for (size_t i = 0; i < text.size(); ++i)
    {
        const char ch = text[i];
        std::vector<std::shared_ptr<CMazeBlock>>& row = m_grid.back();
        const size_t rows = m_grid.size();
        const size_t rowBefore = row.size();
        // A character without a case adds no block, and a real line break is one of these.
        switch (ch)
        {
        case '0':
        case ' ':
        case '.': row.push_back(std::make_shared<CMazeBlock>(false, false)); break;
        case '1':
        case 'x':
        case 'X': row.push_back(std::make_shared<CMazeBlock>(true, false)); break;
        case 'k':
        case 'K': row.push_back(std::make_shared<CMazeBlock>(false, true)); break;
        case 'c':
        case 'C':
            row.push_back(std::make_shared<CMazeBlock>(false, false));
            // With several start cells in the text, the last one read is used.
            m_currentBlock = row.back();
            break;
        case 'f':
        case 'F':
            row.push_back(std::make_shared<CMazeBlock>(false, false));
            row.back()->SetFinish();
            break;
        case 'n':
            // A row ends at a backslash and the letter n written as two characters: c0\nxf makes
            // two rows of two blocks. An n after anything else is ignored.
            if (i > 0 && text[i - 1] == '\\')
                m_grid.emplace_back();
            break;
        default: break;
        }
        // A row break makes a new row (and may move the rows): it adds no block.
        if (m_grid.size() == rows)
            blocks += m_grid.back().size() - rowBefore;
        // Tested after each character, so an oversized text stops filling the grid at the first
        // row or block too many.
        if (!BoardGridFits(m_grid.back().size(), m_grid.size()) || blocks > kMaxBoardCells)
        {
            if (!refusedBefore)
                TARVO_LOG_ERROR(1,
                                "%s: its \"Board\" holds more than %zu rows or columns or %zu blocks in all; it is "
                                "read as empty",
                                GetFullName().c_str(), kMaxBoardSide, kMaxBoardCells);
            refused = true;
            m_grid.assign(1, {});
            m_currentBlock.reset();
            break;
        }
    }
    // Remembering the text keeps the next parse of it silent. An accepted board clears the memory,
    // so a later refusal is logged again.
    if (refused)
        m_refusedBoard = m_board;
    else
        m_refusedBoard.clear();
    size_t width = 1;
    for (const auto& row : m_grid)
        width = std::max(width, row.size());
    // The grid gets an even width, an empty row above and one or two below, because BuildPieces
    // covers it in squares of two by two cells. A text of 5 columns and 3 rows becomes 6 by 6.
    width += width % 2;
    m_grid.insert(m_grid.begin(), std::vector<std::shared_ptr<CMazeBlock>>());
    m_grid.emplace_back();
    if (m_grid.size() % 2 != 0)
        m_grid.emplace_back();
    for (size_t r = 0; r < m_grid.size(); ++r)
    {
        // Short rows are filled up on the right with open blocks, not walls, so the character can
        // walk there; the edge of the grid is what stops it.
        auto& row = m_grid[r];
        while (row.size() < width)
            row.push_back(std::make_shared<CMazeBlock>(false, false));
        for (size_t c = 0; c < row.size(); ++c)
        {
            // Numbered after the top row was inserted, so the first row of the text is row 1.
            row[c]->column = int(c);
            row[c]->row = int(r);
        }
    }
    if (m_currentBlock)
        if (const std::shared_ptr<CWidget> character = m_character.lock())
            character->SetPosition(GetCellAnchor(m_currentBlock->column, m_currentBlock->row));
}

std::shared_ptr<CMazeBlock> CMazeMinigame::GetBlock(int column, int row) const
{
    // Null is the answer for a cell outside the grid, and callers use it as "no way on". The signs
    // are tested before the casts, which would turn a negative index into a huge one.
    if (row < 0 || size_t(row) >= m_grid.size() || column < 0 || size_t(column) >= m_grid[size_t(row)].size())
        return nullptr;
    return m_grid[size_t(row)][size_t(column)];
}

float CMazeMinigame::GetCellWidth() const
{
    return GetColumns() > 0 ? GetWidth() / float(GetColumns()) : 0.0f;
}

float CMazeMinigame::GetCellHeight() const
{
    return GetRows() > 0 ? GetHeight() / float(GetRows()) : 0.0f;
}

vec2 CMazeMinigame::GetCellOrigin(int column, int row) const
{
    return vec2(GetCellWidth() * float(column), GetCellHeight() * float(row));
}

vec2 CMazeMinigame::GetCellAnchor(int column, int row) const
{
    // The point lies three quarters of a cell in from the cell's origin: with cells 40 wide,
    // column 2 starts at 80 and its anchor is at 110. Character, arrows, keys and particles share
    // it, so they line up.
    return GetCellOrigin(column, row) + vec2(GetCellWidth() * 1.5f * 0.5f, GetCellHeight() * 1.5f * 0.5f);
}

std::string CMazeMinigame::GetPieceTexture(int column, int row) const
{
    auto wall = [this](int c, int r)
    {
        const std::shared_ptr<CMazeBlock> block = GetBlock(c, r);
        return block && block->IsWall() ? 1 : 0;
    };
    // Four neighbouring cells form a number from 0 to 15: top left counts 8, top right 4, bottom
    // left 2, bottom right 1. Walls in the left two cells give 10. Cells outside the grid count as
    // open, and an index past the end of the list gives an empty name.
    const size_t index = size_t(8 * wall(column, row) + 4 * wall(column + 1, row) + 2 * wall(column, row + 1) +
                                wall(column + 1, row + 1));
    return index < m_textureFiles.size() ? m_textureFiles[index] : std::string();
}

int CMazeMinigame::CountKeys() const
{
    // Counts the blocks marked as holding a key, not the key objects, so the number stays the same
    // while keys are being collected.
    int keys = 0;
    for (const auto& row : m_grid)
        for (const std::shared_ptr<CMazeBlock>& block : row)
            keys += block->HasKey() ? 1 : 0;
    return keys;
}

void CMazeMinigame::ClearPieces()
{
    for (const std::shared_ptr<IGfxImage2D>& image : m_pieces)
        RemoveImage2D(image);
    m_pieces.clear();
}

void CMazeMinigame::BuildPieces()
{
    ClearPieces();
    const float cellWidth = GetCellWidth();
    const float cellHeight = GetCellHeight();
    // Goes in steps of two cells, which needs the even size ParseBoard gives the grid. Rows are
    // taken from the top and columns from the right; the images overlap, so another order could
    // change which one covers a seam.
    for (int r = 0; r < GetRows(); r += 2)
        for (int c = int(m_grid[size_t(r)].size()) - 2; c >= 0; c -= 2)
        {
            const std::shared_ptr<IGfxImage2D> image = AddImage2D();
            if (!image)
                return;
            const vec2 origin = GetCellOrigin(c, r);
            image->SetTransform(TranslationMatrix(origin.x, origin.y));
            image->SetVisible(true);
            // An image spans two and a half cells but its neighbour starts after two: with cells
            // of 40 it is 100 wide at a spacing of 80, an overlap of 20.
            image->SetSize(cellWidth * 2.5f, cellHeight * 2.5f);
            image->SetBlendMode(AlphaBlendMode(1));
            image->SetTextureName(GetPieceTexture(c, r));
            m_pieces.push_back(image);
        }
}

// ---- Set-up

void CMazeMinigame::RemoveStrayCopies()
{
    const std::shared_ptr<IHierarchy> hierarchy = GetHierarchy();
    if (!hierarchy)
        return;
    // Collected first and destroyed afterwards, since removing a child during the loop could shift
    // the indices still to be visited.
    std::vector<std::shared_ptr<IHierarchyObject>> strays;
    for (int i = 0; i < GetChildCount(); ++i)
        if (const auto child = std::dynamic_pointer_cast<CWidget>(GetChild(i)))
            if (child->GetTag() == kArrowTag || child->GetTag() == kKeyTag)
                strays.push_back(child);
    for (const std::shared_ptr<IHierarchyObject>& stray : strays)
        hierarchy->DestroyObject(stray);
}

void CMazeMinigame::InitializeGame()
{
    // A finished maze keeps what its end showed: the character where it
    // stopped, the arrows and keys as they were; only the walls are drawn anew.
    // So does one whose finish a save cut: it finishes at its first frame.
    if ((IsFinished() || IsFinishDue()) && !IsEditing())
    {
        // ParseBoard puts the character on the start cell, so its position is taken before and set
        // again after.
        const std::shared_ptr<CWidget> character = m_character.lock();
        const vec2 at = character ? character->GetPosition() : vec2();
        m_playedSounds.clear();
        ParseBoard();
        BuildPieces();
        if (character)
            character->SetPosition(at);
        return;
    }
    // Arrows and keys are reached through the present grid, so they are destroyed before
    // ParseBoard replaces it. RemoveStrayCopies then catches tagged children that no block refers
    // to, and must run before SpawnKeys makes new ones.
    ResetGame();
    RemoveStrayCopies();
    m_playedSounds.clear();
    ParseBoard();
    BuildPieces();
    SpawnKeys();
    // An editor hierarchy gets the walls and the character's position, but no click handlers;
    // SpawnKeys leaves the keys out there as well.
    if (IsEditing())
        return;
    const std::shared_ptr<IHierarchyObject> self = GetSharedSelf();
    if (const std::shared_ptr<CWidget> go = m_goButton.lock())
        go->ConnectUniqueTriggerTo("OnClick", self, kGoButtonPressed);
    ConnectUniqueTriggerTo("OnClick", self, kBoardPressed);
}

void CMazeMinigame::ResetGame()
{
    // Leaves the current block and the character alone; ParseBoard puts both back at the start.
    // The count of collected keys is reset by the next GO.
    ClearArrows();
    ClearKeys();
    m_runState = kIdle;
    m_history.clear();
}

void CMazeMinigame::AutoSolve()
{
    // Finishes without a walk, so character, arrows and keys stay as they are.
    FinishGame();
}

void CMazeMinigame::EnterLocation()
{
    InitializeGame();
    CBaseMinigame::EnterLocation();
}

void CMazeMinigame::LeaveLocation()
{
    // A finished maze is left as it is (InitializeGame).
    if (!IsFinished())
        ResetGame();
    CBaseMinigame::LeaveLocation();
}

void CMazeMinigame::OnLoad()
{
    CBaseMinigame::OnLoad();
    // EnterLocation does the set-up as well; in the editor the board is already built at load.
    if (IsEditing())
        InitializeGame();
}

void CMazeMinigame::OnPropertyChange(const std::shared_ptr<CClassField>& field)
{
    CBaseMinigame::OnPropertyChange(field);
    // Cell sizes, wall images and anchors derive from width and height, so a change of size needs
    // the same rebuild as a new text. Arrows already laid are lost in it, unless the maze is
    // finished.
    if (IsFieldNamed(field, "Board") || IsFieldNamed(field, "Width") || IsFieldNamed(field, "Height"))
        InitializeGame();
}

void CMazeMinigame::Destroy()
{
    ClearPieces();
    m_grid.clear();
    m_currentBlock.reset();
    CBaseMinigame::Destroy();
}

// ---- Arrows and keys

void CMazeMinigame::BoardPressed(vec2 position)
{
    // A finished board takes no press or GO: arrows laid on it would change
    // the solved board it keeps, and a walk started on it never steps.
    if (!IsActive() || IsFinished() || m_runState != kIdle)
        return;
    vec2 local;
    GlobalToLocal(local, position, true);
    const float cellWidth = GetCellWidth();
    const float cellHeight = GetCellHeight();
    if (cellWidth <= 0.0f || cellHeight <= 0.0f)
        return;
    // A cell far off (or at no number) is none: it was converted to an int it
    // did not fit.
    const int most = std::numeric_limits<int>::max();
    // With cells 40 wide a local x of 95 falls in column 2. The fallback of -1 is no cell:
    // GetBlock returns null for it and the press does nothing.
    PlaceOrRotateArrow(GetBlock(FloatToIntWithin(local.x / cellWidth, -1, most, -1),
                                FloatToIntWithin(local.y / cellHeight, -1, most, -1)));
}

void CMazeMinigame::PlaceOrRotateArrow(const std::shared_ptr<CMazeBlock>& block)
{
    const std::shared_ptr<CWidget> pattern = m_arrowPattern.lock();
    if (!block || !pattern || block->IsWall() || block->IsFinish())
        return;
    std::shared_ptr<CWidget> arrow = block->GetArrowObject();
    if (arrow)
        PlayNamedSound(m_arrowRotatedSound);
    else
    {
        arrow = SpawnFromPattern(pattern, *block, kArrowTag);
        if (!arrow)
            return;
        block->SetArrowObject(arrow);
        PlayNamedSound(m_arrowPlacedSound);
    }
    // Picture and stored direction turn together, or the character would leave by another way than
    // the arrow shows. At least one quarter turn is made, then more until the arrow points at an
    // open cell. With no open neighbour the loop stops after four turns, which bring the picture
    // round to where it began.
    for (int turn = 0; turn < 4; ++turn)
    {
        arrow->RotateBy(kMazeQuarterTurn);
        block->RotateDirection();
        const vec2 d = MazeDirectionVector(block->GetDirection());
        const std::shared_ptr<CMazeBlock> target = GetBlock(block->column + int(d.x), block->row + int(d.y));
        if (target && !target->IsWall())
            break;
    }
}

std::shared_ptr<CWidget> CMazeMinigame::SpawnFromPattern(const std::shared_ptr<CWidget>& pattern,
                                                         const CMazeBlock& block, const char* tag)
{
    const std::shared_ptr<IHierarchy> hierarchy = GetHierarchy();
    if (!pattern || !hierarchy)
        return nullptr;
    const auto copy = std::dynamic_pointer_cast<CWidget>(hierarchy->CloneObject(pattern, GetSharedSelf()));
    if (!copy)
        return nullptr;
    // MoveUp is repeated until it reports that the copy can go no further among its siblings.
    while (copy->MoveUp())
    {
    }
    // RemoveStrayCopies finds copies by this tag once no block refers to them any more.
    copy->SetTag(tag);
    copy->SetCenterPivot(true);
    copy->SetPosition(GetCellAnchor(block.column, block.row));
    copy->SetVisible(true);
    return copy;
}

void CMazeMinigame::SpawnParticle(reference_ptr<CParticleEffect2D>& pattern, const CMazeBlock& block)
{
    const std::shared_ptr<CParticleEffect2D> source = pattern.lock();
    const std::shared_ptr<IHierarchy> hierarchy = GetHierarchy();
    if (!source || !hierarchy)
        return;
    const auto copy = std::dynamic_pointer_cast<CParticleEffect2D>(hierarchy->CloneObject(source, GetSharedSelf()));
    if (!copy)
        return;
    while (copy->MoveUp())
    {
    }
    copy->SetPosition(GetCellAnchor(block.column, block.row));
    // No reference to the copy is kept here, so it has to end and delete itself; a looped effect
    // would go on playing.
    copy->SetLooped(false);
    copy->SetAutoDelete(true);
    copy->Play();
}

void CMazeMinigame::SpawnKeys()
{
    const std::shared_ptr<CWidget> pattern = m_keyPattern.lock();
    if (IsEditing() || !pattern)
        return;
    for (const auto& row : m_grid)
        for (const std::shared_ptr<CMazeBlock>& block : row)
        {
            if (!block->HasKey())
                continue;
            const std::shared_ptr<CWidget> existing = block->GetKeyObject();
            // A visible key is left alone, without effect or sound. A collected one still hangs on
            // its block and is faded in again, so repeated calls do not pile up copies.
            if (existing && existing->IsVisible())
                continue;
            if (existing)
                existing->FadeIn(kMazeKeyFadeSeconds);
            else if (const std::shared_ptr<CWidget> key = SpawnFromPattern(pattern, *block, kKeyTag))
            {
                block->SetKeyObject(key);
                key->FadeIn(kMazeKeyFadeSeconds);
            }
            SpawnParticle(m_keySpawnParticle, *block);
            PlayNamedSound(m_keySpawnSound);
        }
}

void CMazeMinigame::CollectKey(const CMazeBlock& block)
{
    const std::shared_ptr<CWidget> key = block.GetKeyObject();
    if (!key || !key->IsVisible())
        return;
    // The object is faded out but stays on its block, which lets SpawnKeys bring it back after a
    // failed run. The visibility test above keeps a hidden key from being counted.
    key->FadeOut(kMazeKeyFadeSeconds);
    ++m_collectedKeys;
    SpawnParticle(m_keyCollectedParticle, block);
    PlayNamedSound(m_keyCollectedSound);
}

void CMazeMinigame::RemoveArrow(CMazeBlock& block, bool withSound)
{
    const std::shared_ptr<CWidget> arrow = block.GetArrowObject();
    const std::shared_ptr<IHierarchy> hierarchy = GetHierarchy();
    if (!arrow || !hierarchy)
        return;
    hierarchy->DestroyObject(std::static_pointer_cast<IHierarchyObject>(arrow));
    // The block must let go of the destroyed arrow: StepForward takes the presence of an arrow
    // object as the order to turn.
    block.SetArrowObject(nullptr);
    SpawnParticle(m_arrowCollectedParticle, block);
    if (withSound)
        PlayNamedSound(m_arrowCollectedSound);
}

void CMazeMinigame::RemoveKey(CMazeBlock& block, bool withSound)
{
    const std::shared_ptr<CWidget> key = block.GetKeyObject();
    const std::shared_ptr<IHierarchy> hierarchy = GetHierarchy();
    if (!key || !hierarchy)
        return;
    hierarchy->DestroyObject(std::static_pointer_cast<IHierarchyObject>(key));
    block.SetKeyObject(nullptr);
    SpawnParticle(m_arrowCollectedParticle, block);
    if (withSound)
        PlayNamedSound(m_arrowCollectedSound);
}

void CMazeMinigame::ClearArrows()
{
    for (const auto& row : m_grid)
        for (const std::shared_ptr<CMazeBlock>& block : row)
            RemoveArrow(*block, false);
}

void CMazeMinigame::ClearKeys()
{
    for (const auto& row : m_grid)
        for (const std::shared_ptr<CMazeBlock>& block : row)
            RemoveKey(*block, false);
}

// ---- The walk

void CMazeMinigame::GoButtonPressed()
{
    if (!IsActive() || IsFinished() || m_runState != kIdle)
        return;
    // A walk without a start cell or a character would never move nor end:
    // the board would take no press again until the location is left.
    if (!m_currentBlock || !m_character.lock())
    {
        TARVO_LOG_ERROR(1, "Maze minigame '%s': %s; GO starts no walk", GetFullName().c_str(),
                        m_currentBlock ? "\"Character\" does not resolve" : "the board has no start cell");
        return;
    }
    m_runState = kRunning;
    // The character sets off to the right until an arrow turns it.
    m_runDirection = vec2(1.0f, 0.0f);
    // Starts from zero for each walk, because EndReturn puts collected keys back on the board.
    m_collectedKeys = 0;
    m_history.clear();
    FireActionsOfProperty("OnCharacterStartMove");
}

void CMazeMinigame::Update(float timeStep)
{
    CBaseMinigame::Update(timeStep);
    if (!IsActive() || IsEditing() || IsFinished())
        return;
    // Two separate tests, so a walk that StepForward turns round takes its first step back in the
    // same frame.
    if (m_runState == kRunning)
        StepForward();
    if (m_runState == kReturning)
        StepBack();
}

std::shared_ptr<CMazeBlock> CMazeMinigame::GetNextBlock() const
{
    if (!m_currentBlock)
        return nullptr;
    return GetBlock(m_currentBlock->column + int(m_runDirection.x), m_currentBlock->row + int(m_runDirection.y));
}

void CMazeMinigame::MoveCharacter(const CMazeBlock& block, float time)
{
    const std::shared_ptr<CWidget> character = m_character.lock();
    if (!character)
        return;
    m_currentMove = MoveObjectLocal(character, GetCellAnchor(block.column, block.row), time);
}

void CMazeMinigame::StepForward()
{
    // m_currentBlock is already the target while a move runs. Waiting for the move's end makes
    // arrows, keys and the finish take effect on arrival.
    if (MoveInProgress() || !m_character.lock() || !m_currentBlock)
        return;
    // Tested before the arrow and the next cell, so a finish beside a wall still ends the run and
    // does not count as a bad move.
    if (m_currentBlock->IsFinish())
    {
        EndRun();
        return;
    }
    if (m_currentBlock->GetArrowObject())
        m_runDirection = MazeDirectionVector(m_currentBlock->GetDirection());
    // The direction has been read by now. Using up the arrow means a ring of arrows cannot keep
    // the character circling: a second pass finds them gone and goes straight on.
    RemoveArrow(*m_currentBlock, true);
    CollectKey(*m_currentBlock);
    const std::shared_ptr<CMazeBlock> next = GetNextBlock();
    // The edge of the grid and a wall are treated alike. No step was made, so the history gets no
    // entry and the way back starts from this very cell.
    if (!next || next->IsWall())
    {
        m_runState = kReturning;
        FireActionsOfProperty("OnCharacterReturn");
        PlayNamedSound(m_badMoveSound);
        return;
    }
    MoveCharacter(*next, m_moveTime);
    m_currentBlock = next;
    // Records the steps actually taken, one entry per cell, for StepBack to undo from the end.
    m_history.push_back(m_runDirection);
    FireMoveEvent();
}

void CMazeMinigame::EndRun()
{
    // A board without keys finishes at once, as 0 is enough for 0. With 2 of 3 keys collected the
    // character walks back instead.
    if (m_collectedKeys >= CountKeys())
    {
        m_runState = kIdle;
        FinishGame();
        return;
    }
    m_runState = kReturning;
    FireActionsOfProperty("OnCharacterReturn");
}

void CMazeMinigame::StepBack()
{
    if (MoveInProgress())
        return;
    // Reached after the last move back has ended, so the character stands on the start cell when
    // the board is freed for presses.
    if (m_history.empty())
    {
        EndReturn();
        return;
    }
    if (!m_character.lock())
        return;
    // The last step is reversed, and GetNextBlock then finds the cell it came from: after a step
    // right the direction becomes left and the column drops by one.
    m_runDirection = -1.0f * m_history.back();
    const std::shared_ptr<CMazeBlock> previous = GetNextBlock();
    if (!previous)
    {
        EndReturn();
        return;
    }
    // The way back takes half the time per cell.
    MoveCharacter(*previous, m_moveTime * 0.5f);
    m_currentBlock = previous;
    m_history.pop_back();
    FireMoveEvent();
}

void CMazeMinigame::EndReturn()
{
    // Arrows the walk did not reach are still on the board and go here, so the next attempt begins
    // with none. Collected keys fade in again.
    ClearArrows();
    SpawnKeys();
    m_runState = kIdle;
    FireActionsOfProperty("OnCharacterStop");
}

void CMazeMinigame::FireMoveEvent()
{
    const vec2 d = m_runDirection;
    // Exact comparison works because directions are built from 0, 1 and -1, and the negative zero
    // a reversed step may hold equals zero. On the way back the event names the actual heading, so
    // undoing a step right fires the left event.
    if (d.x == 1.0f && d.y == 0.0f)
        FireActionsOfProperty("OnCharacterMoveRight");
    else if (d.x == -1.0f && d.y == 0.0f)
        FireActionsOfProperty("OnCharacterMoveLeft");
    else if (d.x == 0.0f && d.y == 1.0f)
        FireActionsOfProperty("OnCharacterMoveDown");
    else if (d.x == 0.0f && d.y == -1.0f)
        FireActionsOfProperty("OnCharacterMoveUp");
}

void RegisterMazeClasses()
{
    CMazeMinigame::GetStaticTypeInfo();
}
} // namespace Tarvo
