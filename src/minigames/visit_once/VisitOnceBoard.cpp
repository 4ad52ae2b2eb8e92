/*
 * Turns a board's link text into slot pairs and runs the play on that board, where a token steps
 * between linked slots and may enter each slot once per attempt. Clicks and drags only choose a
 * target and set flags on the token; its per-frame update then does the travelling. Every step or
 * return ends in one arrival routine, which marks the slot visited and fires the placement events.
 * The slots hold the visited state and reach the minigame through a weak pointer, and the token
 * finds the minigame through its current slot, so a token without a slot cannot move.
 */
#include "minigames/visit_once/VisitOnceBoard.h"

#include "core/Kelm.h"
#include "gfx/GfxImage2D.h"
#include "gfx/GfxRenderer.h"
#include "kernel/Utilities.h"
#include "minigames/core/MinigameLookup.h"
#include "minigames/core/MinigameObject.h"
#include "minigames/visit_once/VisitOnce.h"
#include "minigames/visit_once/VisitOnceInternal.h"
#include "project/Project.h"
#include "reflection/ClassField.h"
#include "reflection/ClassFieldImpl.h"
#include "reflection/ClassRegistration.h"
#include "widgets/WidgetSupport.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <optional>

namespace Tarvo
{
TARVO_IMPLEMENT_CLASS(CVisitOnceMGSlot, 0)
TARVO_IMPLEMENT_CLASS(CVisitOnceMGToken, 0)

namespace VisitOnceParts
{
std::shared_ptr<IGfxRenderer> Renderer()
{
    IKelm* const kelm = CKelm::Kelm();
    return kelm ? kelm->GetRenderer() : nullptr;
}

bool InEditorHierarchy(const CHierarchyObject& object)
{
    const std::shared_ptr<IHierarchy> hierarchy = object.GetHierarchy();
    return hierarchy && hierarchy->IsEditorHierarchy();
}

std::vector<std::string> TextLines(const std::string& text)
{
    std::vector<std::string> pieces;
    Util::Split(Util::Trim(text), pieces, "\n", true);
    std::vector<std::string> lines;
    for (const std::string& piece : pieces)
    {
        const std::string line = Util::Trim(piece);
        // The test runs on the trimmed line, so a comment may be indented and a line of blanks
        // counts as empty.
        if (!line.empty() && line.front() != ';')
            lines.push_back(line);
    }
    return lines;
}
} // namespace VisitOnceParts

namespace
{
// The element as a number when it is written exactly as "%d" prints it.
std::optional<int> VisitSlotNumber(const std::string& element)
{
    // Printing the number back and comparing rejects whatever strtol tolerates: "07", "+3" and
    // "3a" read as 7, 3 and 3 but print differently, and an empty element reads as 0 and prints as
    // "0".
    const long value = std::strtol(element.c_str(), nullptr, 10);
    // Where long is wider than int32_t, the cast below would change a larger value, so the range
    // is checked first.
    if (value < INT32_MIN || value > INT32_MAX)
        return std::nullopt;
    if (Util::IntToString(int32_t(value)) != element)
        return std::nullopt;
    return int(value);
}

// The elements of a connection line: cut at every comma, empty ones kept.
std::vector<std::string> VisitLineElements(const std::string& line)
{
    std::vector<std::string> elements;
    size_t start = 0;
    for (;;)
    {
        const size_t comma = line.find(',', start);
        // "3,,5" gives "3", "" and "5", and "3," gives "3" and "". Keeping the empty pieces lets
        // the parser report them as incorrect symbols instead of silently closing the gap.
        elements.push_back(Util::Trim(line.substr(start, comma == std::string::npos ? std::string::npos
                                                                                    : comma - start)));
        if (comma == std::string::npos)
            return elements;
        start = comma + 1;
    }
}

vec2 VisitTowards(const vec2& from, const vec2& to)
{
    const float length = GraphMoves::Length(to - from);
    // Two equal points give a zero vector rather than a division by zero; in the direction search
    // such a slot scores 0.
    return length > 0.0f ? (1.0f / length) * (to - from) : vec2(0.0f, 0.0f);
}
} // namespace

SVisitOnceGraph ParseVisitOnceGraph(const std::string& text, size_t slotCount)
{
    SVisitOnceGraph graph;
    std::string unescaped = text;
    // This has to come before the split, because a written backslash and n becomes a real line
    // break only here.
    Util::Unescape(unescaped);
    int lineNumber = 1;
    for (const std::string& line : VisitOnceParts::TextLines(unescaped))
    {
        const std::vector<std::string> elements = VisitLineElements(line);
        const std::string in = " in line " + std::to_string(lineNumber) + "\n";
        if (elements.size() < 2)
        {
            graph.report += "Line " + std::to_string(lineNumber) + " incorrect number of elements \n";
            ++lineNumber;
            continue;
        }
        // Stays empty when the first element is bad. The rest of the line is still checked, so its
        // problems reach the report, but it makes no links. With 4 slots, "1,2,9" gives the pair
        // (1, 2) and a report for 9, while "x,2" gives a report and no pair. Repeated pairs are
        // kept here; AddLink drops the duplicates.
        std::optional<int> hub;
        for (size_t j = 0; j < elements.size(); ++j)
        {
            const std::optional<int> number = VisitSlotNumber(elements[j]);
            if (!number)
            {
                graph.report += "Incorrect symbol " + elements[j] + in;
                continue;
            }
            if (*number < 0 || size_t(*number) >= slotCount)
            {
                graph.report += "Incorrect node id: " + std::to_string(*number) + in;
                continue;
            }
            if (j == 0)
                hub = *number;
            else if (hub)
                graph.links.emplace_back(*hub, *number);
        }
        ++lineNumber;
    }
    return graph;
}

// ---- CVisitOnceMGSlot

bool CVisitOnceMGSlot::RegisterFields(const std::shared_ptr<CClassTypeInfo>& type)
{
    using C = CVisitOnceMGSlot;
    // The overlay image and the owning minigame are not registered as fields: RefreshOverlay makes
    // the first on demand, and SetMinigame has to supply the second.
    ApplyFieldFlags(type->AddField(CreateClassVectorField("", "Links", &C::m_links)), kFieldReadOnly);
    ApplyFieldFlags(type->AddField(CreateClassField("", "Slot has been visited", &C::m_visited)), kFieldReadOnly);
    ApplyFieldFlags(type->AddField(CreateClassField("", "Slot is inactive", &C::m_inactive)), kFieldReadOnly);
    ApplyFieldFlags(type->AddField(CreateClassField("", "Visited Texture", &C::m_visitedTexture)), kFieldReadOnly);
    ApplyFieldFlags(type->AddField(CreateClassField("", "Visited Texture Mode", &C::m_visitedTextureMode)),
                    kFieldReadOnly);
    // FireActionsOfProperty looks the lists up by these same names, so the shared constants must
    // be used on both sides.
    for (const char* name : {VisitOnceParts::kTokenPlaced, VisitOnceParts::kTokenMoved})
        AddActionListField(type, name);
    return true;
}

CVisitOnceMGSlot::CVisitOnceMGSlot() = default;
CVisitOnceMGSlot::~CVisitOnceMGSlot() = default;

std::shared_ptr<CVisitOnceMGSlot> CVisitOnceMGSlot::GetSelf()
{
    return std::dynamic_pointer_cast<CVisitOnceMGSlot>(GetSharedSelf());
}

void CVisitOnceMGSlot::SetVisitedTexture(const std::string& texture, int mode)
{
    // Only stores the values. An overlay already on screen keeps its look until the next
    // RefreshOverlay.
    m_visitedTexture = texture;
    m_visitedTextureMode = mode;
}

bool CVisitOnceMGSlot::HasLink(const std::shared_ptr<CVisitOnceMGSlot>& slot)
{
    // Without this test an empty argument would match any link whose slot is gone, since such a
    // link also locks to null.
    if (!slot)
        return false;
    for (reference_ptr<CVisitOnceMGSlot>& link : m_links)
        if (link.lock() == slot)
            return true;
    return false;
}

void CVisitOnceMGSlot::AddLink(const std::shared_ptr<CVisitOnceMGSlot>& slot)
{
    // Adds one direction only, so a two-way connection needs a call on each slot. The link is kept
    // as a GUID and not as an owning pointer, so slots that link to each other do not keep each
    // other alive.
    if (slot && !HasLink(slot))
        m_links.emplace_back(slot->GetGUID());
}

void CVisitOnceMGSlot::RefreshOverlay()
{
    // The image is made once and reused; size, texture, blend mode and colour are copied again on
    // each call, so changes made to the slot since the last call are picked up.
    if (!m_overlay)
        m_overlay = AddImage2D();
    if (!m_overlay)
        return;
    m_overlay->SetSize(GetWidth(), GetHeight());
    m_overlay->SetTextureName(m_visitedTexture);
    m_overlay->SetBlendMode(AlphaBlendMode(m_visitedTextureMode));
    m_overlay->SetColor(GetGlobalColor());
    m_overlay->SetVisible(true);
    m_overlay->SetTransform(matrix4());
}

bool CVisitOnceMGSlot::IsOverlayShown() const
{
    return m_overlay && m_overlay->IsVisible();
}

void CVisitOnceMGSlot::SetVisited(bool visited)
{
    // A repeated visit stops here, so the minigame's checks run only when the slot turns visited.
    // Clearing is not cut short in this way and always hides the overlay.
    if (visited && m_visited)
        return;
    m_visited = visited;
    if (!visited)
    {
        if (m_overlay)
            m_overlay->SetVisible(false);
        return;
    }
    RefreshOverlay();
    if (const std::shared_ptr<CVisitOnceMinigame> minigame = GetMinigame())
    {
        // m_visited is already set at this point, so both checks see this slot as visited.
        minigame->CheckFinalSlotActivation();
        minigame->CheckSolved();
    }
}

void CVisitOnceMGSlot::HandleTokenLeft()
{
    FireActionsOfProperty(VisitOnceParts::kTokenMoved);
    if (const std::shared_ptr<CVisitOnceMinigame> minigame = GetMinigame())
    {
        minigame->FireActionsOfProperty(VisitOnceParts::kTokenMoved);
        minigame->PlayTokenStartMoveSound();
    }
}

void CVisitOnceMGSlot::HandleTokenPlaced()
{
    FireActionsOfProperty(VisitOnceParts::kTokenPlaced);
    const std::shared_ptr<CVisitOnceMinigame> minigame = GetMinigame();
    if (!minigame)
        return;
    minigame->FireActionsOfProperty(VisitOnceParts::kTokenPlaced);
    minigame->PlayTokenEndMoveSound();
    // One free neighbour is enough to go on. A slot linked to 1 (visited) and 3 (inactive) has
    // none, so the attempt starts over; links to slots that are gone count as not free. The step
    // that visits the last slot of a board finds no free neighbour either, so ResetGame is called
    // then too.
    for (reference_ptr<CVisitOnceMGSlot>& link : m_links)
        if (const std::shared_ptr<CVisitOnceMGSlot> next = link.lock(); next && !next->IsInactive() && !next->IsVisited())
            return;
    minigame->ResetGame();
}

void CVisitOnceMGSlot::UpdateDrawOrder()
{
    CPanel::UpdateDrawOrder();
    if (!VisitOnceParts::InEditorHierarchy(*this))
        return;
    const std::shared_ptr<IGfxRenderer> renderer = VisitOnceParts::Renderer();
    if (!renderer)
        return;
    const vec2 at = GetGlobalPosition();
    const color blue{0.0f, 0.0f, 1.0f, 1.0f};
    renderer->AddDebugLine(at + vec2(-5.0f, 5.0f), at + vec2(5.0f, -5.0f), blue);
    renderer->AddDebugLine(at + vec2(-5.0f, -5.0f), at + vec2(5.0f, 5.0f), blue);
    for (reference_ptr<CVisitOnceMGSlot>& link : m_links)
        if (const std::shared_ptr<CVisitOnceMGSlot> other = link.lock())
            renderer->AddDebugLine(at, other->GetGlobalPosition(), color{0.0f, 1.0f, 0.0f, 1.0f});
}

void CVisitOnceMGSlot::EnterLocation()
{
    CPanel::EnterLocation();
    // A board whose visits were saved shows them again, finished or not: a
    // finished board gets no owner when loaded, so asking for a live,
    // unfinished owner would draw a solved board unvisited after a load.
    if (m_visited)
        RefreshOverlay();
}

void CVisitOnceMGSlot::OnCreate(bool loading)
{
    CPanel::OnCreate(loading);
    // The token is put on a slot by copying the slot's global position, so both need the same
    // pivot for their centres to meet. A loaded slot is left with the pivot it has.
    if (!loading)
        SetCenterPivot(true);
}

void CVisitOnceMGSlot::Click(int kind, const vec2& position)
{
    CPanel::Click(kind, position);
    // Other click kinds end with the panel's own handling. Whether the slot can be stepped to is
    // not judged here; the minigame gets the click.
    if (kind != ClickLeft && kind != ClickTouch)
        return;
    if (const std::shared_ptr<CVisitOnceMinigame> minigame = GetMinigame())
        minigame->OnSlotClicked(GetSelf());
}

// ---- CVisitOnceMGToken

bool CVisitOnceMGToken::RegisterFields(const std::shared_ptr<CClassTypeInfo>& type)
{
    using C = CVisitOnceMGToken;
    ApplyFieldFlags(type->AddField(CreateClassField("", "Current Slot", &C::m_currentSlot)), kFieldReadOnly);
    MarkCursorKindField(type->AddField(CreateClassField("", "Over cursor", &C::m_overCursor)));
    return true;
}

CVisitOnceMGToken::CVisitOnceMGToken() = default;
CVisitOnceMGToken::~CVisitOnceMGToken() = default;

void CVisitOnceMGToken::SetCurrentSlot(const std::shared_ptr<CVisitOnceMGSlot>& slot)
{
    // Setting the same slot again does nothing, not even the visit. A new slot is marked visited,
    // which can run the minigame's solved check from inside this call.
    if (m_currentSlot.lock() == slot)
        return;
    if (!slot)
    {
        m_currentSlot.Reset();
        return;
    }
    m_currentSlot = reference_ptr<CVisitOnceMGSlot>(slot->GetGUID());
    slot->SetVisited(true);
}

void CVisitOnceMGToken::PlaceOn(const std::shared_ptr<CVisitOnceMGSlot>& slot)
{
    // Comes first so that an old target or glide cannot pull the token off the slot in the next
    // Update. With an empty slot this is all that happens. The slot is not marked visited here,
    // unlike in SetCurrentSlot.
    Halt();
    if (!slot)
        return;
    m_currentSlot = reference_ptr<CVisitOnceMGSlot>(slot->GetGUID());
    SetGlobalPosition(slot->GetGlobalPosition());
}

void CVisitOnceMGToken::Halt()
{
    // The current slot, the speed and the bump cooldown are kept. Clearing m_dragging makes later
    // updates and the release of a pointer still held do nothing.
    m_moving = false;
    m_bump = false;
    m_dragging = false;
    m_dragPosition.reset();
    m_target.reset();
}

std::shared_ptr<CVisitOnceMinigame> CVisitOnceMGToken::Minigame()
{
    const std::shared_ptr<CVisitOnceMGSlot> slot = GetCurrentSlot();
    return slot ? slot->GetMinigame() : nullptr;
}

void CVisitOnceMGToken::TakeSpeed()
{
    if (const std::shared_ptr<CVisitOnceMinigame> minigame = Minigame())
        m_speed = minigame->GetTokenSpeed();
}

bool CVisitOnceMGToken::CanMove()
{
    // A bump counts as moving too, so neither a click nor a drag can start another step until the
    // token is back.
    if (m_moving)
        return false;
    const std::shared_ptr<CVisitOnceMinigame> minigame = Minigame();
    return minigame && !minigame->IsFinished();
}

void CVisitOnceMGToken::GetExpectedGestures(std::set<int>& kinds)
{
    if (!CanMove())
        return;
    kinds.insert(kDragGesture);
    kinds.insert(kTapGesture);
}

void CVisitOnceMGToken::Refuse(const std::shared_ptr<CVisitOnceMGSlot>& slot, bool visitedEvent, bool inactiveEvent)
{
    const std::shared_ptr<CVisitOnceMGSlot> current = GetCurrentSlot();
    if (const std::shared_ptr<CVisitOnceMinigame> minigame = Minigame())
    {
        // A slot that is both visited and inactive fires both events here, whereas a click on it
        // through MoveToSlot fires only the visited one.
        if (visitedEvent)
            minigame->FireActionsOfProperty(VisitOnceParts::kMovedToVisited);
        if (inactiveEvent)
            minigame->FireActionsOfProperty(VisitOnceParts::kMovedToInactive);
    }
    if (!current)
        return;
    m_target = slot;
    m_moving = true;
    m_bump = true;
}

bool CVisitOnceMGToken::MoveToSlot(const std::shared_ptr<CVisitOnceMGSlot>& slot)
{
    const std::shared_ptr<CVisitOnceMGSlot> current = GetCurrentSlot();
    // False covers two cases: nothing happened at all, or the slot refused the token and a bump
    // started. IsBumping tells them apart.
    if (!current || !slot || !CanMove() || !current->HasLink(slot))
        return false;
    if (slot->IsVisited() || slot->IsInactive())
    {
        // The bump first, then the event, on the clicked slot's minigame.
        m_target = slot;
        m_moving = true;
        m_bump = true;
        if (const std::shared_ptr<CVisitOnceMinigame> minigame = slot->GetMinigame())
            minigame->FireActionsOfProperty(slot->IsVisited() ? VisitOnceParts::kMovedToVisited
                                                              : VisitOnceParts::kMovedToInactive);
        return false;
    }
    current->HandleTokenLeft();
    m_target = slot;
    m_moving = true;
    return true;
}

std::shared_ptr<CVisitOnceMGSlot> CVisitOnceMGToken::FindSlotInDirection(const vec2& point)
{
    const std::shared_ptr<CVisitOnceMGSlot> current = GetCurrentSlot();
    if (!current)
        return nullptr;
    std::vector<reference_ptr<CVisitOnceMGSlot>> links = current->GetLinks();
    if (links.empty())
        return nullptr;
    // The only place where the minigame's "Token Speed" reaches the token.
    TakeSpeed();
    std::shared_ptr<CVisitOnceMGSlot> best = links.front().lock();
    if (!best)
        return nullptr;
    const vec2 from = current->GetGlobalPosition();
    const vec2 direction = VisitTowards(from, point);
    const auto score = [&](const CVisitOnceMGSlot& slot)
    {
        // The score is the dot product of two unit vectors, the cosine of the angle between them,
        // so distance plays no part. From (0, 0) with the pointer at (30, 10), a slot at (100, 0)
        // scores about 0.95 and one at (0, 100) about 0.32, so the first is taken.
        const vec2 way = VisitTowards(from, slot.GetGlobalPosition());
        return way.x * direction.x + way.y * direction.y;
    };
    float bestScore = score(*best);
    for (size_t i = 1; i < links.size(); ++i)
    {
        // A later entry that yields nothing is passed over.
        const std::shared_ptr<CVisitOnceMGSlot> slot = links[i].lock();
        if (!slot)
            continue;
        if (const float value = score(*slot); value > bestScore)
        {
            best = slot;
            bestScore = value;
        }
    }
    return best;
}

void CVisitOnceMGToken::DragStart(SDragGestureEventInfo* info)
{
    if (!CanMove())
        return;
    if (info)
        info->offset = vec2(0.0f, 0.0f);
    // The leaving events fire as the drag starts, before it is known whether a step will follow. A
    // release without a step still goes through Arrive, which fires the placement events.
    m_dragging = true;
    // A target left by a drag a reset cut short may not be linked to the
    // slot the reset put the token on: the new drag aims afresh.
    m_target.reset();
    if (const std::shared_ptr<CVisitOnceMGSlot> current = GetCurrentSlot())
        current->HandleTokenLeft();
}

void CVisitOnceMGToken::DragUpdate(SDragGestureEventInfo* info)
{
    if (!info || !m_dragging || !CanMove())
        return;
    // Cannot be empty: CanMove has just found the minigame through this slot.
    const std::shared_ptr<CVisitOnceMGSlot> current = GetCurrentSlot();
    const vec2 from = current->GetGlobalPosition();
    const vec2 pointer = info->position;
    // Inside the dead zone the last target and glide point stay as they were.
    if (GraphMoves::Length(pointer - from) < kDeadZone)
        return;
    const std::shared_ptr<CVisitOnceMGSlot> slot = FindSlotInDirection(pointer);
    const std::shared_ptr<CVisitOnceMGSlot> aimed = m_target.lock();
    if (!aimed || aimed != slot)
    {
        // A new direction: back to the centre of the slot first.
        if (GraphMoves::Length(GetGlobalPosition() - from) > 1.0f)
        {
            SetDragPosition(from);
            return;
        }
        m_target = slot;
    }
    if (!slot || slot == current)
        return;
    const vec2 to = slot->GetGlobalPosition();
    const float whole = GraphMoves::Length(to - from);
    if (slot->IsInactive() || slot->IsVisited())
    {
        // Without the pause, a pointer held toward a refused slot would fire the event again as
        // soon as each bump ended.
        if (m_bumpCooldown > 0.0f)
            return;
        Refuse(slot, slot->IsVisited(), slot->IsInactive());
        m_bumpCooldown = kBumpCooldown;
        return;
    }
    // The token follows the pointer only along the segment. From (0, 0) to (100, 0), a pointer at
    // (60, 25) gives the point (60, 0), 0.6 of the way, so the token just glides there; at 0.97
    // the step is taken and Update carries the token to the end by itself.
    const vec2 foot = GraphMoves::ProjectOnSegment(from, to, pointer);
    info->position = foot;
    SetDragPosition(foot);
    // The length test keeps two slots at the same place from dividing by zero. m_dragging stays
    // set, so the same held drag can go on from the next slot after the arrival.
    if (whole > 0.0f && GraphMoves::Length(foot - from) / whole > 0.95f)
        m_moving = true;
}

void CVisitOnceMGToken::DragEnd(SDragGestureEventInfo* /*info*/)
{
    // Only a drag still held: one whose hold a reset ended would otherwise
    // send the token from the start slot toward the old drag's target.
    if (!m_dragging)
        return;
    m_dragging = false;
    m_dragPosition.reset();
    const std::shared_ptr<CVisitOnceMGSlot> current = GetCurrentSlot();
    std::shared_ptr<CVisitOnceMGSlot> target = m_target.lock();
    // A return under way goes on, and so does a bump, which ends by itself (a
    // bump turned here would keep its flag and turn the next step back). A
    // step the drag set off is judged by the half-way rule below.
    if (m_moving && (m_bump || !target || !current || target == current))
        return;
    if (!current)
    {
        Halt();
        return;
    }
    // The token's own position decides, not the pointer's, and the token may trail behind because
    // it glides at limited speed. With slots 100 units apart, a token at 60 completes the step and
    // one at 40 goes back.
    if (!target || target->IsVisited() || target->IsInactive() ||
        !GraphMoves::CompletesMove(current->GetGlobalPosition(), target->GetGlobalPosition(), GetGlobalPosition()))
        target = current;
    m_target = target;
    m_moving = true;
}

void CVisitOnceMGToken::DragCancel(SDragGestureEventInfo* info)
{
    // The hand-back of a dialog or of an exit's save makes no move: the token
    // goes back to its slot, whatever the pointer is over.
    const std::shared_ptr<CProject> project = CProject::GetInstance();
    if (project && project->IsPuttingHeldAside() && m_dragging && !m_moving)
    {
        if (const std::shared_ptr<CVisitOnceMGSlot> current = GetCurrentSlot())
        {
            // Put back at once and without events. m_moving stays false and the glide point is
            // cleared, so the token has no movement left to report as busy.
            m_dragging = false;
            m_target.reset();
            m_dragPosition.reset();
            SetGlobalPosition(current->GetGlobalPosition());
            return;
        }
    }
    DragEnd(info);
}

void CVisitOnceMGToken::Arrive(const std::shared_ptr<CVisitOnceMGSlot>& target)
{
    // Read before m_currentSlot changes, since the path needs both ends. On a return both are the
    // same slot.
    const std::shared_ptr<CVisitOnceMGSlot> previous = GetCurrentSlot();
    if (const std::shared_ptr<CVisitOnceMinigame> minigame = Minigame())
        minigame->AddPathPieces(previous, target);
    SetGlobalPosition(target->GetGlobalPosition());
    m_currentSlot = reference_ptr<CVisitOnceMGSlot>(target->GetGUID());
    m_target.reset();
    m_dragPosition.reset();
    // The token is fully at rest before the two calls below, because they can solve the board or
    // start it over; state written after them could undo what a reset has set. The visit comes
    // before the placement, so the search for a free neighbour already counts this slot as used.
    m_moving = false;
    target->SetVisited(true);
    target->HandleTokenPlaced();
}

bool CVisitOnceMGToken::IsBusy(float* time) const
{
    // A drag that is held with no glide pending does not make the token busy by itself.
    if (m_moving || m_dragPosition)
    {
        if (time)
            *time = 0.0f;
        return true;
    }
    return CPanel::IsBusy(time);
}

void CVisitOnceMGToken::FastForward()
{
    CPanel::FastForward();
    if (m_dragPosition && !m_moving)
    {
        SetGlobalPosition(*m_dragPosition);
        m_dragPosition.reset();
    }
    if (!m_moving)
        return;
    if (m_bump)
    {
        m_bump = false;
        // A bump is sent home here without the outward leg, then arrives like any other return and
        // fires the placement events.
        m_target = GetCurrentSlot();
    }
    // When the target is gone there is nowhere to arrive, so the flags are cleared and the token
    // stays where it stands.
    if (const std::shared_ptr<CVisitOnceMGSlot> target = m_target.lock())
        Arrive(target);
    else
        Halt();
}

void CVisitOnceMGToken::Update(float timeStep)
{
    CPanel::Update(timeStep);
    m_bumpCooldown = std::max(0.0f, m_bumpCooldown - timeStep);
    // A step or bump takes over from the glide; a glide point left from the drag is ignored until
    // Arrive clears it.
    if (m_dragPosition && !m_moving)
    {
        const GraphMoves::STravelStep glide = GraphMoves::Travel(GetGlobalPosition(), *m_dragPosition, m_speed, timeStep);
        SetGlobalPosition(glide.position);
        if (glide.arrived)
            m_dragPosition.reset();
    }
    if (!m_moving)
        return;
    const std::shared_ptr<CVisitOnceMGSlot> current = GetCurrentSlot();
    std::shared_ptr<CVisitOnceMGSlot> target = m_target.lock();
    if (!target)
        return;
    // A refused step turns back once the token is more than 10 units away
    // from its slot.
    if (m_bump && current && GraphMoves::Length(GetGlobalPosition() - current->GetGlobalPosition()) > kBumpDistance)
    {
        // At 400 units per second and 0.016 s per update the token covers 6.4 units each time: it
        // stands at 6.4, then 12.8, turns here in the third update and is home in the fourth.
        // Clearing m_bump makes the rest an ordinary return that may arrive.
        m_target = current;
        m_bump = false;
        target = current;
    }
    GraphMoves::STravelStep step =
        GraphMoves::Travel(GetGlobalPosition(), target->GetGlobalPosition(), m_speed, timeStep);
    // A refused slot nearer than the turn (or a speed of 0) is never reached:
    // the token turns back in that update instead.
    if (step.arrived && m_bump && current && target != current)
    {
        m_target = current;
        m_bump = false;
        target = current;
        // The first step was measured toward the refused slot; keeping it would put the token on
        // that slot for a frame.
        step = GraphMoves::Travel(GetGlobalPosition(), target->GetGlobalPosition(), m_speed, timeStep);
    }
    SetGlobalPosition(step.position);
    // Runs last, since an arrival can start the board over and place the token elsewhere; nothing
    // here may move it afterwards.
    if (step.arrived)
        Arrive(target);
}

void CVisitOnceMGToken::MouseEnter(const std::shared_ptr<CWidget>& previous, const vec2& position)
{
    CPanel::MouseEnter(previous, position);
    GraphMoves::ShowOverCursor(m_overCursor, true);
}

void CVisitOnceMGToken::MouseLeave(const std::shared_ptr<CWidget>& next, const vec2& position)
{
    CPanel::MouseLeave(next, position);
    GraphMoves::ShowOverCursor(m_overCursor, false);
}

void CVisitOnceMGToken::OnCreate(bool loading)
{
    CPanel::OnCreate(loading);
    if (!loading)
        SetCenterPivot(true);
}
} // namespace Tarvo
