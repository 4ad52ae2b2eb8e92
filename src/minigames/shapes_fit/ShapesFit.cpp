/*
 * Runs a puzzle in which dragged blocks snap onto the cells of a board. Set-up gathers the blocks,
 * records their targets, scatters them and parses the texts; drag and grab events then arrive at
 * the pick-up and drop handlers. A drop is tested against the board and the other placed blocks,
 * and a fit is written to m_blockPositions, which the set events and the solved test both read.
 * Blocks, shapes and positions share one index, so m_blocks keeps a null where a block does not
 * resolve. During play a held block is let go through ResetCursor.
 */
#include "minigames/shapes_fit/ShapesFit.h"

#include "core/DeviceTypes.h"
#include "io/IHierarchy.h"
#include "kernel/Log.h"
#include "minigames/core/DescriptionLimits.h"
#include "minigames/core/MinigameLookup.h"
#include "minigames/core/MinigameObject.h"
#include "objects/Scenario.h"
#include "objects/Track.h"
#include "project/Project.h"
#include "reflection/ClassField.h"
#include "reflection/ClassFieldImpl.h"
#include "reflection/ClassRegistration.h"
#include "reflection/FunctionImpl.h"
#include "values/IntRange.h"
#include "widgets/Widget.h"
#include "widgets/WidgetSupport.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace Tarvo
{
TARVO_IMPLEMENT_CLASS(CShapesFitMinigame, 0)

namespace
{
// These names serve both the registration in RegisterFields and the trigger connections in
// InitializeGame, so the two have to stay the same text.
constexpr const char* kOnBlockPickUp = "OnBlockPickUp";
constexpr const char* kOnBlockDrop = "OnBlockDrop";
constexpr float kSavedPositionTolerance = 4.0f;
constexpr float kSkipFlightSeconds = 1.0f;

// A cell beyond every board, a million cells off.
constexpr int kFarCell = 1 << 20;

bool IsUnplacedEntry(const vec2& entry)
{
    // An exact float compare works here because -2^31 is a power of two, which a float holds
    // without rounding, and unplaced entries are assigned from the same constant.
    return entry.x == CShapesFitMinigame::kUnplaced && entry.y == CShapesFitMinigame::kUnplaced;
}

// The pieces between the separators, kept when empty.
std::vector<std::string> SplitSetText(const std::string& text, const std::string& separators)
{
    // Starting with one empty piece keeps out.back() valid for the first character; an empty text
    // therefore gives one empty piece, not none.
    std::vector<std::string> out(1);
    // Each character of separators splits by itself; the string is not matched as a whole. With
    // the separators backslash and n, the text 1,2\n3 gives "1,2", an empty piece and "3", and the
    // caller has to drop the empty one.
    for (const char c : text)
        if (separators.find(c) != std::string::npos)
            out.emplace_back();
        else
            out.back() += c;
    return out;
}

std::string TrimSetToken(const std::string& text)
{
    const size_t first = text.find_first_not_of(" \t\r\n");
    // Text of blanks only ends here; substr would throw if it were given npos as its start.
    if (first == std::string::npos)
        return std::string();
    return text.substr(first, text.find_last_not_of(" \t\r\n") - first + 1);
}
} // namespace

bool CShapesFitMinigame::RegisterFields(const std::shared_ptr<CClassTypeInfo>& type)
{
    using C = CShapesFitMinigame;
    type->AddField(CreateClassField("", "Blocks", &C::m_blocksRoot));
    type->AddField(CreateClassField("", "Hold block scenario", &C::m_holdScenario));
    type->AddField(CreateClassField("", "Blocks home parent", &C::m_homeParent));
    type->AddField(CreateClassField("", "Bottom border", &C::m_bottomBorder));
    type->AddField(CreateClassField("", "Board Desc", &C::m_boardDesc));
    type->AddField(CreateClassVectorField("", "Blocks Desc", &C::m_blocksDesc));
    type->AddField(CreateClassField("", "Board Rect", &C::m_boardRect));
    type->AddField(CreateClassField("", "Unmatched Pieces Board Rect", &C::m_unmatchedRect));
    type->AddField(CreateClassField("", "Sound on block pick up", &C::m_pickUpSound));
    type->AddField(CreateClassField("", "Sound on block drop", &C::m_dropSound));
    type->AddField(CreateClassField("", "Sets of blocks with events", &C::m_setsText));
    // The counter is raised before use, so the four members become "Closed area 1" to "Closed area
    // 4" in the order of the list.
    int number = 0;
    for (reference_ptr<CWidget> C::*area : {&C::m_closedArea1, &C::m_closedArea2, &C::m_closedArea3, &C::m_closedArea4})
        type->AddField(CreateClassField("", "Closed area " + std::to_string(++number), area));
    ApplyFieldFlags(type->AddField(CreateClassVectorField("", "Block objects", &C::m_blockObjects)), kFieldReadOnly);
    ApplyFieldFlags(type->AddField(CreateClassVectorField("", "Block positions", &C::m_blockPositions)),
                    kFieldReadOnly);
    // The action lists take their names from the same two functions that UpdateSets uses to fire
    // them, so a change of the name format reaches both sides.
    for (size_t i = 0; i < kEventSets; ++i)
        AddActionListField(type, GetValidSetEventName(i).c_str());
    for (size_t i = 0; i < kEventSets; ++i)
        AddActionListField(type, GetInvalidSetEventName(i).c_str());
    type->AddFunction(CreateFunctionDef(kOnBlockPickUp, &C::OnBlockPickUp, 0));
    type->AddFunction(CreateFunctionDef(kOnBlockDrop, &C::OnBlockDrop, 0));
    return true;
}

CShapesFitMinigame::CShapesFitMinigame() = default;
CShapesFitMinigame::~CShapesFitMinigame() = default;

std::string CShapesFitMinigame::GetValidSetEventName(size_t index)
{
    // The index counts from 0 and the name from 1: index 0 gives OnValidSet_1, index 7 gives
    // OnValidSet_8.
    return "OnValidSet_" + std::to_string(index + 1);
}

std::string CShapesFitMinigame::GetInvalidSetEventName(size_t index)
{
    return "OnInvalidSet_" + std::to_string(index + 1);
}

// The minigame's local frame, one conversion both ways: the saved places,
// the pick-up place and the current places compare in the same frame.
vec2 CShapesFitMinigame::ToLocal(const vec2& global) const
{
    vec2 out;
    return GlobalToLocal(out, global, false);
}

vec2 CShapesFitMinigame::ToGlobal(const vec2& local) const
{
    vec2 out;
    return LocalToGlobal(out, local, false);
}

std::vector<std::shared_ptr<CMinigameObject>> CShapesFitMinigame::LiveBlocks() const
{
    // Unresolved blocks are left out, so a position in this list is not a block index; code that
    // needs the index has to walk m_blocks or call IndexOfBlock.
    std::vector<std::shared_ptr<CMinigameObject>> out;
    for (const std::shared_ptr<CMinigameObject>& block : m_blocks)
        if (block)
            out.push_back(block);
    return out;
}

void CShapesFitMinigame::InitializeGame()
{
    CBaseMinigame::InitializeGame();
    // The strip widgets are collected again at every set-up, and before
    // PlaceBlocksAtInitPositions, which reads them.
    m_homeWidgets.clear();
    if (const std::shared_ptr<CHierarchyObject> home = m_homeParent.lock())
        CollectOfClass<CWidget>(*home, m_homeWidgets);
    const bool first = IsFirstTimeInitialized();
    // The gathering order fixes the block numbers: first the blocks under m_blocksRoot, then those
    // under the unmatched rectangle. "Blocks Desc" entries and set numbers refer to this order.
    // Later set-ups reuse the list instead of appending the same blocks again.
    if (first)
        for (const std::shared_ptr<CHierarchyObject>& root :
             {m_blocksRoot.lock(), std::static_pointer_cast<CHierarchyObject>(m_unmatchedRect.lock())})
            if (root)
            {
                std::vector<std::shared_ptr<CMinigameObject>> found;
                CollectOfClass<CMinigameObject>(*root, found);
                for (const std::shared_ptr<CMinigameObject>& block : found)
                    m_blockObjects.push_back(reference_ptr<CMinigameObject>(block->GetGUID()));
            }
    // An entry that fails to lock is stored as null rather than dropped. Dropping it would shift
    // the blocks after it onto the wrong shapes and positions.
    m_blocks.clear();
    for (reference_ptr<CMinigameObject>& entry : m_blockObjects)
        m_blocks.push_back(entry.lock());
    if (m_blockObjects.size() != m_blocksDesc.size())
        TARVO_LOG_ERROR(1,
                        "Shapes-fit minigame '%s' has %zu \"Block objects\" and %zu \"Blocks Desc\" entries; blocks "
                        "without a shape are never placed",
                        GetFullName().c_str(), m_blockObjects.size(), m_blocksDesc.size());
    for (size_t i = 0; i < m_blocks.size(); ++i)
        if (!m_blocks[i])
            TARVO_LOG_ERROR(1, "Shapes-fit minigame '%s': block %zu of \"Block objects\" does not resolve; skipped",
                            GetFullName().c_str(), i + 1);
    const std::shared_ptr<IHierarchyObject> self = GetSharedSelf();
    for (const std::shared_ptr<CMinigameObject>& block : LiveBlocks())
    {
        // Connected at every set-up (once each): a loaded game keeps working
        // whether or not the connections were saved with it.
        block->ConnectUniqueTriggerTo("OnDragStart", self, kOnBlockPickUp);
        block->ConnectUniqueTriggerTo("OnDragEnd", self, kOnBlockDrop);
        block->ConnectUniqueTriggerTo("OnDragCancel", self, kOnBlockDrop);
        if (IsDesktopPlatform())
        {
            block->ConnectUniqueTriggerTo("OnGrabStart", self, kOnBlockPickUp);
            block->ConnectUniqueTriggerTo("OnGrabEnd", self, kOnBlockDrop);
            block->ConnectUniqueTriggerTo("OnGrabCancel", self, kOnBlockDrop);
        }
        // The target has to be read before PlaceBlocksAtInitPositions below moves the blocks, or
        // the home strip would be saved as the solution. Later set-ups skip this because the
        // blocks may by then stand anywhere.
        if (first)
            block->SetSavedPosition(ToLocal(block->GetGlobalPosition()));
    }
    SetBlocksDraggable(true);
    if (first)
        PlaceBlocksAtInitPositions();
    m_blockShapes.clear();
    for (size_t i = 0; i < m_blocksDesc.size(); ++i)
    {
        // The entry is added before parsing, so a refused description still takes its slot as an
        // empty shape and the later shapes keep their index.
        m_blockShapes.emplace_back();
        if (ParseShape(m_blocksDesc[i], m_blockShapes.back()))
            continue;
        // A text too long to be read is refused for its length, before its rows.
        if (m_blocksDesc[i].size() > kMaxDescriptionLength)
            TARVO_LOG_ERROR(1,
                            "Shapes-fit minigame '%s': entry %zu of \"Blocks Desc\" is %zu characters long, more than "
                            "the %zu a description may hold; the block has no cells",
                            GetFullName().c_str(), i + 1, m_blocksDesc[i].size(), kMaxDescriptionLength);
        else
            TARVO_LOG_ERROR(1,
                            "Shapes-fit minigame '%s': entry %zu of \"Blocks Desc\" (%zu characters) is larger than "
                            "a shape may be (%zu rows and columns); the block has no cells",
                            GetFullName().c_str(), i + 1, m_blocksDesc[i].size(), kMaxBoardSide);
    }
    if (!ParseShape(m_boardDesc, m_boardShape))
    {
        if (m_boardDesc.size() > kMaxDescriptionLength)
            CheckDescriptionLength(*this, "Board Desc", m_boardDesc);
        else
            TARVO_LOG_ERROR(1,
                            "Shapes-fit minigame '%s': its \"Board Desc\" (%zu characters) is larger than a board may "
                            "be (%zu rows and columns); the board has no cells",
                            GetFullName().c_str(), m_boardDesc.size(), kMaxBoardSide);
    }
    // Only the first set-up fills the list with unplaced entries; a later one keeps the cells
    // recorded so far.
    if (first)
        m_blockPositions.resize(m_blocksDesc.size(), vec2(kUnplaced, kUnplaced));
    // The sets point into m_blocks, and their validity depends on m_blockPositions, so both have
    // to be ready first. Fresh sets start with wasValid false, so a set that already holds fires
    // its valid event here.
    ParseBlockSets();
    UpdateSets();
}

void CShapesFitMinigame::StartGame()
{
    SetOverCursorForAll(LiveBlocks(), true);
}

vec2 CShapesFitMinigame::GetInitBlockPosition(int index) const
{
    const vec2 centre(512.0f, 384.0f);
    const size_t blocks = m_blocks.size();
    const size_t widgets = m_homeWidgets.size();
    // With no strip or no blocks there is nothing to divide, and every index gets the same point.
    if (blocks == 0 || widgets == 0 || index < 0)
        return centre;
    // The whole part of t picks the strip widget and the fraction the place along it; the half
    // step centres each block in its share. With 4 blocks and 2 widgets, index 1 gives 1.5 / 4 * 2
    // = 0.75, three quarters along the first widget, and index 2 gives 1.25, a quarter along the
    // second.
    const float t = float((double(index) + 0.5) / double(blocks) * double(widgets));
    // The clamp keeps the widget index in range when rounding to float or an index past the block
    // count brings t up to the number of widgets.
    const size_t k = std::min(size_t(t), widgets - 1);
    const float f = t - float(k);
    const std::shared_ptr<CWidget>& home = m_homeWidgets[k];
    const float width = home->GetWidth();
    const float height = home->GetHeight();
    // Blocks are spread along the longer side of the widget; a square one uses its width.
    const vec2 along = width < height ? vec2(0.0f, height * f) : vec2(width * f, 0.0f);
    vec2 out;
    return home->LocalToGlobal(out, along, true);
}

void CShapesFitMinigame::PlaceBlocksAtInitPositions()
{
    for (size_t i = 0; i < m_blocks.size(); ++i)
        if (m_blocks[i])
            m_blocks[i]->SetGlobalPosition(GetInitBlockPosition(int(i)));
}

void CShapesFitMinigame::SetBlocksDraggable(bool on)
{
    const bool desktop = IsDesktopPlatform();
    for (const std::shared_ptr<CMinigameObject>& block : LiveBlocks())
    {
        // Taps are switched off whichever way dragging goes; only the drag settings, and on
        // desktop the grab settings, follow the argument.
        block->SetTapEnabled(false);
        block->SetDragEnabled(on);
        block->SetMoveWithDrag(on);
        if (desktop)
        {
            block->SetGrabEnabled(on);
            block->SetMoveWithGrab(on);
            block->SetChangeCursorOnGrab(on);
        }
    }
}

unsigned CShapesFitMinigame::IndexOfBlock(const std::shared_ptr<CMinigameObject>& block) const
{
    // Null has to be refused before the search, since it would otherwise match the first
    // unresolved entry of m_blocks.
    if (!block)
        return kNoBlock;
    for (size_t i = 0; i < m_blocks.size(); ++i)
        if (m_blocks[i] == block)
            return unsigned(i);
    // kNoBlock is far larger than any real list here, so callers that only test the index against
    // a list size refuse it too.
    return kNoBlock;
}

void CShapesFitMinigame::HideBlockChildren(const std::shared_ptr<CMinigameObject>& block) const
{
    // The loop walks a copy of the child list, so it stays valid even if hiding a widget were to
    // change the list. Only direct children that are widgets are hidden.
    for (const std::shared_ptr<CHierarchyObject>& child : std::vector(block->GetChildren()))
        if (const auto widget = std::dynamic_pointer_cast<CWidget>(child))
            widget->Hide();
}

void CShapesFitMinigame::SetHoldScenarioPlaying(bool on)
{
    // The scenario is aimed at m_held, so this has to be called after m_held is set on pick-up and
    // before it is cleared on release.
    PlayHoldScenarioOn(m_holdScenario.lock(), m_held, on);
}

void CShapesFitMinigame::PlaySoundNamed(const std::string& name, int& counter)
{
    if (name.empty())
        return;
    // The counter counts requests with a sound name, so a minigame without that sound leaves it
    // unchanged.
    ++counter;
    PlaySound(name);
}

void CShapesFitMinigame::OnBlockPickUp(const SEventCallInfo& info)
{
    if (!IsActive() || IsSkipped())
        return;
    const auto block = std::dynamic_pointer_cast<CMinigameObject>(info.sender);
    // A block the minigame did not gather has no shape or position entry.
    if (!block || IndexOfBlock(block) == kNoBlock)
        return;
    // Stored before the test for the held block: a block that did not fit stays held, and picking
    // it up again must make its present place the new return point.
    m_pickUpPosition = ToLocal(block->GetGlobalPosition());
    if (m_held == block)
        return;
    // Another block is still held after a drop that did not fit. ResetCursor stops its scenario
    // and plays the drop sound; it stays where it lies, with its entry unplaced.
    if (m_held)
        ResetCursor();
    m_held = block;
    // Repeats until MoveDown reports that it can go no further; the work is done in the condition.
    while (block->MoveDown())
    {
    }
    SetHoldScenarioPlaying(true);
    // Clearing the entry frees the block's cells for other blocks and makes UpdateSets below see
    // any set containing it as no longer valid. The index test covers a block without a position
    // entry.
    if (const unsigned index = IndexOfBlock(block); index < m_blockPositions.size())
        m_blockPositions[index] = vec2(kUnplaced, kUnplaced);
    HideBlockChildren(block);
    UpdateSets();
    PlaySoundNamed(m_pickUpSound, m_pickUpSounds);
}

vec2 CShapesFitMinigame::DisplaySize() const
{
    return MinigameDisplaySize(*this);
}

bool CShapesFitMinigame::IsPointInArea(const vec2& point, const std::shared_ptr<CWidget>& area) const
{
    return IsPointInWidgetArea(point, area);
}

void CShapesFitMinigame::OnBlockDrop(const SEventCallInfo& info)
{
    const auto block = std::dynamic_pointer_cast<CMinigameObject>(info.sender);
    if (!block || IndexOfBlock(block) == kNoBlock)
        return;
    // The hand-back of an exit's save (or of a dialog) sets nothing down
    // where the pointer is: the block goes back where it was taken from.
    const std::shared_ptr<CProject> project = CProject::GetInstance();
    if (project && project->IsPuttingHeldAside())
    {
        block->SetGlobalPosition(ToGlobal(m_pickUpPosition));
    }
    else
    {
        std::vector<std::shared_ptr<CWidget>> areas;
        for (reference_ptr<CWidget>* area : {&m_closedArea1, &m_closedArea2, &m_closedArea3, &m_closedArea4})
            areas.push_back(area->lock());
        block->SetGlobalPosition(FindDropPointOutside(ToGlobal(m_pickUpPosition), block->GetGlobalPosition(),
                                                      DisplaySize(), m_bottomBorder, areas));
    }
    // On failure the block remains m_held and its scenario goes on, which also keeps IsSolved
    // false.
    if (!TryPlaceBlock(block))
        return;
    HideBlockChildren(block);
    // Releasing the block comes after placement has succeeded; this stops the scenario and plays
    // the drop sound. UpdateSets then reads the entry that TryPlaceBlock wrote.
    ResetCursor();
    UpdateSets();
}

void CShapesFitMinigame::MoveKeepingPlace(const std::shared_ptr<CMinigameObject>& block,
                                          const std::shared_ptr<CWidget>& parent)
{
    // A null parent is ignored, so callers can pass the result of a lock unchecked, as AutoSolve
    // does with the board.
    if (!parent || block->GetParentObject() == parent)
        return;
    if (const std::shared_ptr<IHierarchy> hierarchy = GetHierarchy())
        hierarchy->MoveObject(block, parent, true);
}

bool CShapesFitMinigame::TryPlaceBlock(const std::shared_ptr<CMinigameObject>& block)
{
    const std::shared_ptr<CWidget> board = m_boardRect.lock();
    const unsigned index = IndexOfBlock(block);
    if (!board || index >= m_blockShapes.size() || index >= m_blockPositions.size())
        return false;
    std::shared_ptr<CWidget> unplaced = m_unmatchedRect.lock();
    if (!unplaced)
        unplaced = board;
    // A board without cells would make the divisions below divide by zero, so the block is only
    // handed to the unmatched rectangle.
    if (m_boardShape.width <= 0 || m_boardShape.height <= 0)
    {
        MoveKeepingPlace(block, unplaced);
        return false;
    }
    const float cellW = board->GetWidth() / float(m_boardShape.width);
    const float cellH = board->GetHeight() / float(m_boardShape.height);
    // Subtracting the pivot gives the block's corner, which is what snaps. On a board 400 units
    // wide with 8 columns a cell is 50 wide; a corner at 120 is 2.4 cells, so it goes to column 2
    // and is later set at 100 plus the pivot.
    const vec2 q = block->GetPosition() - block->GetPivot();
    const int gx = SnapToCell(q.x, cellW);
    const int gy = SnapToCell(q.y, cellH);
    const SBlockShape& shape = m_blockShapes[index];
    bool fits = CheckShapeCells(shape, m_boardShape, gx, gy, true);
    // A stored place far off the board (or not a number) stays far off it:
    // converted to an int it did not fit, and the offset overflowed.
    const auto storedCell = [](float at) { return FloatToIntWithin(at, -kFarCell, kFarCell, kFarCell); };
    // The offset turns this block's cells into the other block's own grid. With this block at
    // column 5 and the other at column 3, this block's column 0 is compared with the other's
    // column 2. Unplaced blocks cover nothing and are passed over.
    for (size_t j = 0; fits && j < m_blockShapes.size() && j < m_blockPositions.size(); ++j)
        if (j != index && !IsUnplacedEntry(m_blockPositions[j]))
            fits = CheckShapeCells(shape, m_blockShapes[j], gx - storedCell(m_blockPositions[j].x),
                                   gy - storedCell(m_blockPositions[j].y), false);
    if (!fits)
    {
        MoveKeepingPlace(block, unplaced);
        return false;
    }
    // The entry and the snapped position both have to be set before IsBlockAtSavedPosition is
    // asked, as it refuses an unplaced entry and measures the present place. The move to a new
    // parent comes last because gx and gy were counted in the old parent's frame.
    m_blockPositions[index] = vec2(float(gx), float(gy));
    block->SetPosition(vec2(float(gx) * cellW, float(gy) * cellH) + block->GetPivot());
    MoveKeepingPlace(block, IsBlockAtSavedPosition(block) ? board : unplaced);
    return true;
}

bool CShapesFitMinigame::IsBlockAtSavedPosition(const std::shared_ptr<CMinigameObject>& block) const
{
    if (!block)
        return false;
    const unsigned index = IndexOfBlock(block);
    if (index >= m_blockPositions.size() || IsUnplacedEntry(m_blockPositions[index]))
        return false;
    // Both points are in the minigame's frame, so a change of parent does not affect the result. A
    // difference of (3, 2) is about 3.6 units and passes; (3, 3) is about 4.2 and fails.
    const vec2 d = block->GetSavedPosition() - ToLocal(block->GetGlobalPosition());
    return std::sqrt(d.x * d.x + d.y * d.y) <= kSavedPositionTolerance;
}

void CShapesFitMinigame::ParseBlockSets()
{
    m_sets.clear();
    if (!CheckDescriptionLength(*this, "Sets of blocks with events", m_setsText))
        return;
    for (const std::string& line : SplitSetText(m_setsText, "\\n"))
    {
        std::vector<std::string> tokens;
        for (const std::string& piece : SplitSetText(TrimSetToken(line), ","))
            tokens.push_back(TrimSetToken(piece));
        // A line of blanks or of commas only names nothing: it makes no set,
        // and the lines after it keep counting from the last set made.
        if (std::all_of(tokens.begin(), tokens.end(), [](const std::string& token) { return token.empty(); }))
            continue;
        SBlockSet set;
        for (const std::string& token : tokens)
        {
            // strtol gives 0 for a token that does not start with a number, and the range test
            // then drops it. With 5 blocks, the line "1, 9, x" keeps only block 1.
            const long number = std::strtol(token.c_str(), nullptr, 10);
            if (number >= 1 && size_t(number) <= m_blocks.size())
                set.blocks.push_back(m_blocks[size_t(number) - 1]);
        }
        m_sets.push_back(std::move(set));
    }
}

bool CShapesFitMinigame::IsSetValid(const SBlockSet& set) const
{
    // One block that is unplaced, off its target or no longer alive makes the whole set invalid.
    for (const std::weak_ptr<CMinigameObject>& entry : set.blocks)
        if (!IsBlockAtSavedPosition(entry.lock()))
            return false;
    return true;
}

void CShapesFitMinigame::UpdateSets()
{
    for (size_t j = 0; j < m_sets.size() && j < kEventSets; ++j)
    {
        // Events fire only on a change from the last call, so repeated calls without a move fire
        // nothing.
        const bool valid = IsSetValid(m_sets[j]);
        if (valid && !m_sets[j].wasValid)
            FireActionsOfProperty(GetValidSetEventName(j));
        else if (!valid && m_sets[j].wasValid)
            FireActionsOfProperty(GetInvalidSetEventName(j));
        m_sets[j].wasValid = valid;
    }
}

bool CShapesFitMinigame::IsSolved() const
{
    if (m_held)
        return false;
    // After a skip the entries may still be unplaced, so the end of the running tasks decides
    // instead of the list.
    if (IsSkipped() && HasNoRunningTasks())
        return true;
    for (const vec2& entry : m_blockPositions)
        if (!(entry.x >= 0.0f))
            return false;
    return true;
}

void CShapesFitMinigame::Update(float timeStep)
{
    CBaseMinigame::Update(timeStep);
    if (IsActive() && !IsInEditorHierarchy() && !IsFinished() && IsSolved())
        FinishGame();
}

void CShapesFitMinigame::ResetCursor()
{
    CBaseMinigame::ResetCursor();
    if (!m_held)
        return;
    // The scenario is stopped while m_held still names the block. With nothing held, the return
    // above also keeps the drop sound silent.
    SetHoldScenarioPlaying(false);
    m_held.reset();
    PlaySoundNamed(m_dropSound, m_dropSounds);
}

void CShapesFitMinigame::FinishGame()
{
    if (!IsActive() || IsFinished())
        return;
    CBaseMinigame::FinishGame();
    SetBlocksDraggable(false);
    SetOverCursorForAll(LiveBlocks(), false);
    // The zeros are only marks for "placed", not real cells. After a skip the entries can still be
    // unplaced, and IsBlockAtSavedPosition would refuse those blocks; now only their distance to
    // the target decides in UpdateSets.
    for (vec2& entry : m_blockPositions)
        entry = vec2(0.0f, 0.0f);
    UpdateSets();
}

void CShapesFitMinigame::AutoSolve()
{
    // A block still held would keep IsSolved false even after the flights, so it is released
    // first.
    ResetCursor();
    SetBlocksDraggable(false);
    const std::shared_ptr<CWidget> board = m_boardRect.lock();
    for (const std::shared_ptr<CMinigameObject>& block : LiveBlocks())
    {
        MoveKeepingPlace(block, board);
        HideBlockChildren(block);
        // The saved place is in the minigame's frame and is converted to a global one for the
        // flight. Set events wait for FinishGame, when the blocks have arrived.
        MoveObject(block, ToGlobal(block->GetSavedPosition()), kSkipFlightSeconds);
    }
}

void CShapesFitMinigame::Destroy()
{
    m_blocks.clear();
    // The held block is dropped directly, without the drop sound or scenario stop that ResetCursor
    // would bring.
    m_held.reset();
    m_homeWidgets.clear();
    CBaseMinigame::Destroy();
}

void RegisterShapesFitClasses()
{
    CShapesFitMinigame::GetStaticTypeInfo();
}
} // namespace Tarvo
