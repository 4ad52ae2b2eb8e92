/*
 * Lets the player drag or grab untagged pieces about and keeps them from coming to rest inside
 * closed areas. InitializeGame gathers the pieces and connects their triggers, by registered
 * function name, to the handlers here. A pick-up raises the piece and stores its position in
 * m_dragStart; the matching end reads that position back to choose where the piece rests. There is
 * one m_dragStart for the whole board, so the code counts on a start and its end belonging to the
 * same piece.
 */
#include "minigames/collect_money/CollectMoney.h"

#include "input/GestureEvents.h"
#include "minigames/core/MinigameObject.h"
#include "project/Project.h"
#include "reflection/ClassField.h"
#include "reflection/ClassFieldImpl.h"
#include "reflection/ClassRegistration.h"
#include "reflection/FunctionImpl.h"
#include "widgets/Widget.h"

namespace Tarvo
{
TARVO_IMPLEMENT_CLASS(CCollectMoneyMinigame, 0)

namespace
{
constexpr const char* kCollectMoneySoundFilter = "Sounds (*.snd *.wav);; Sound script (*.snd);; WAV (*.wav)";
// Registration and FindDynamicField both use this name, so the list is found under whatever it is
// called here.
constexpr const char* kClosedAreaFieldName = "Grab Closed Area";
// The stored form of one closed area: "Grab Closed Area <n>".
constexpr const char* kStoredClosedAreaPrefix = "Grab Closed Area ";
// Counts the trailing space: 4 + 1 + 6 + 1 + 4 + 1 = 17. It has to change together with the
// prefix.
constexpr size_t kStoredClosedAreaPrefixLength = 17;
// A drop in a closed area is set back in this many steps.
constexpr int kCollectMoneyDropSteps = 20;

// Null when the sender is not a minigame piece; the handlers and Raise check for that.
std::shared_ptr<CMinigameObject> JunkPieceOf(const SEventCallInfo& info)
{
    return std::dynamic_pointer_cast<CMinigameObject>(info.sender);
}
} // namespace

bool CCollectMoneyMinigame::RegisterFields(const std::shared_ptr<CClassTypeInfo>& type)
{
    using C = CCollectMoneyMinigame;
    type->AddField(CreateClassField("", "Junk pile parent", &C::m_junkPileParent));
    type->AddField(CreateClassVectorField("", kClosedAreaFieldName, &C::m_closedAreas));
    SetFieldFileFilter(ApplyFieldFlags(type->AddField(CreateClassField("", "GrabSound", &C::m_grabSound)),
                                       kFieldFileName),
                       kCollectMoneySoundFilter);
    SetFieldFileFilter(ApplyFieldFlags(type->AddField(CreateClassField("", "DropSound", &C::m_dropSound)),
                                       kFieldFileName),
                       kCollectMoneySoundFilter);
    // InitializeGame connects to these functions by the same strings, so a name changed here has
    // to change there too.
    type->AddFunction(CreateFunctionDef("JunkClicked", &C::JunkClicked, 0));
    type->AddFunction(CreateFunctionDef("JunkDragStart", &C::JunkDragStart, 0));
    type->AddFunction(CreateFunctionDef("JunkDragEnd", &C::JunkDragEnd, 0));
    type->AddFunction(CreateFunctionDef("JunkGrabStart", &C::JunkGrabStart, 0));
    type->AddFunction(CreateFunctionDef("JunkGrabEnd", &C::JunkGrabEnd, 0));
    return true;
}

CCollectMoneyMinigame::CCollectMoneyMinigame() = default;
CCollectMoneyMinigame::~CCollectMoneyMinigame() = default;

std::shared_ptr<CCollectMoneyMinigame> CCollectMoneyMinigame::GetSelf()
{
    return std::dynamic_pointer_cast<CCollectMoneyMinigame>(GetSharedSelf());
}

std::shared_ptr<CWidget> CCollectMoneyMinigame::GetClosedArea(size_t index)
{
    return index < m_closedAreas.size() ? m_closedAreas[index].lock() : nullptr;
}

void CCollectMoneyMinigame::InitializeGame()
{
    std::vector<std::shared_ptr<CMinigameObject>> pieces;
    // Without a resolved parent the list stays empty and nothing is wired.
    if (const std::shared_ptr<IHierarchyObject> parent = m_junkPileParent.lock())
        GatherMinigameObjects(pieces, parent);
    const std::shared_ptr<IHierarchyObject> self = GetSharedSelf();
    for (const std::shared_ptr<CMinigameObject>& piece : pieces)
    {
        piece->ShowOverCursor();
        piece->SetChangeCursorOnGrab(true);
        // The tag alone decides: junk can be dragged and grabbed, a tagged piece gets the first
        // touch instead.
        const bool junk = piece->GetTag().empty();
        piece->SetDragEnabled(junk);
        piece->SetGrabEnabled(junk);
        piece->SetFirstTouchEnabled(!junk);
        piece->ConnectUniqueTriggerTo("OnClick", self, "JunkClicked");
        piece->ConnectUniqueTriggerTo("OnGrabStart", self, "JunkGrabStart");
        piece->ConnectUniqueTriggerTo("OnGrabEnd", self, "JunkGrabEnd");
        // A cancelled grab ends like a finished one, so the piece still gets a resting place and
        // loses its highlight. Drags do the same below.
        piece->ConnectUniqueTriggerTo("OnGrabCancel", self, "JunkGrabEnd");
        piece->ConnectUniqueTriggerTo("OnDragStart", self, "JunkDragStart");
        piece->ConnectUniqueTriggerTo("OnDragEnd", self, "JunkDragEnd");
        piece->ConnectUniqueTriggerTo("OnDragCancel", self, "JunkDragEnd");
    }
}

void CCollectMoneyMinigame::FinishGame()
{
    CBaseMinigame::FinishGame();
    // The base may only note the finish, during a launch or a fast forward, and return with the
    // game still running. The pieces must stay movable then; they are locked by the later call
    // that really finishes.
    if (!IsFinished())
        return;
    std::vector<std::shared_ptr<CMinigameObject>> pieces;
    if (const std::shared_ptr<IHierarchyObject> parent = m_junkPileParent.lock())
        GatherMinigameObjects(pieces, parent);
    for (const std::shared_ptr<CMinigameObject>& piece : pieces)
    {
        piece->SetDragEnabled(false);
        piece->SetGrabEnabled(false);
        piece->HideOverCursor();
    }
}

// Steps the piece along its siblings until MoveDown reports that it can go no further.
void CCollectMoneyMinigame::Raise(const std::shared_ptr<CMinigameObject>& piece)
{
    if (!piece)
        return;
    while (piece->MoveDown())
    {
    }
}

void CCollectMoneyMinigame::JunkClicked(const SEventCallInfo& info)
{
    Raise(JunkPieceOf(info));
}

void CCollectMoneyMinigame::JunkDragStart(const SEventCallInfo& info)
{
    if (const std::shared_ptr<CMinigameObject> piece = JunkPieceOf(info))
    {
        Raise(piece);
        // JunkDragEnd needs this both as the start of its search and as the place to return to.
        m_dragStart = piece->GetGlobalPosition();
    }
    if (!m_grabSound.empty())
        PlaySound(m_grabSound);
}

void CCollectMoneyMinigame::JunkGrabStart(const SEventCallInfo& info, SGrabGestureEventInfo* grab)
{
    // Only a touch grab lights the piece up; JunkDragEnd puts the highlight out for every device.
    if (const std::shared_ptr<CMinigameObject> piece = JunkPieceOf(info); piece && grab &&
                                                                          grab->device == GestureDeviceTouch)
        piece->SetHighlight(true);
    JunkDragStart(info);
}

void CCollectMoneyMinigame::JunkGrabEnd(const SEventCallInfo& info, SGrabGestureEventInfo* grab)
{
    // Placed before JunkDragEnd runs, because that reads the piece's position as the end of the
    // drag.
    if (const std::shared_ptr<CMinigameObject> piece = JunkPieceOf(info); piece && grab)
        piece->SetGlobalPosition(grab->position + grab->offset);
    JunkDragEnd(info);
}

bool CCollectMoneyMinigame::IsPointInWidget(const vec2& point, const std::shared_ptr<CWidget>& widget)
{
    if (!widget)
        return false;
    const float width = widget->GetWidth();
    const float height = widget->GetHeight();
    // Written as a negated comparison so that a NaN size is refused as well.
    if (!(width > 0.0f) || !(height > 0.0f))
        return false;
    // Measured from the widget's corner: measured from its pivot, a pivoted
    // area would close a rectangle shifted off the one it shows.
    vec2 local;
    widget->GlobalToLocal(local, point, true);
    return local.x >= 0.0f && local.x <= width && local.y >= 0.0f && local.y <= height;
}

// An area that no longer resolves closes nothing, as IsPointInWidget answers false for null.
bool CCollectMoneyMinigame::IsFreePoint(const vec2& point)
{
    for (reference_ptr<CWidget>& area : m_closedAreas)
        if (IsPointInWidget(point, area.lock()))
            return false;
    return true;
}

// Walks back from end to start and returns the first free candidate. For a drag from (0, 0) to
// (100, 50) the shifts are 20 and 10: the first step tries (100, 50), (100, 40) and (80, 50), the
// next (95, 47.5), (95, 37.5) and (75, 47.5).
vec2 CCollectMoneyMinigame::FindDropPoint(const vec2& start, const vec2& end)
{
    const vec2 drag = end - start;
    const float shiftX = 0.2f * drag.x;
    const float shiftY = 0.2f * drag.y;
    // Both ends count, so 21 steps are tried: the first is the drop itself, which leaves a free
    // drop untouched, and the last is the start.
    for (int i = 0; i <= kCollectMoneyDropSteps; ++i)
    {
        const float t = float(kCollectMoneyDropSteps - i) / float(kCollectMoneyDropSteps);
        const vec2 c = start + t * drag;
        for (const vec2& candidate : {c, vec2(c.x, c.y - shiftY), vec2(c.x - shiftX, c.y)})
            if (IsFreePoint(candidate))
                return candidate;
    }
    return start;
}

void CCollectMoneyMinigame::JunkDragEnd(const SEventCallInfo& info)
{
    const std::shared_ptr<CMinigameObject> piece = JunkPieceOf(info);
    if (!piece)
        return;
    piece->SetHighlight(false);
    // The hand-back of an exit's save (or of a dialog) sets nothing down
    // where the pointer is: the piece goes back where it was taken from.
    const std::shared_ptr<CProject> project = CProject::GetInstance();
    if (project && project->IsPuttingHeldAside())
    {
        // Returns before the search and the drop sound.
        piece->SetGlobalPosition(m_dragStart);
        return;
    }
    piece->SetGlobalPosition(FindDropPoint(m_dragStart, piece->GetGlobalPosition()));
    if (!m_dropSound.empty())
        PlaySound(m_dropSound);
}

std::shared_ptr<CClassField> CCollectMoneyMinigame::FindDynamicField(const std::string& name,
                                                                     const std::string& prefix, bool& wholeValue)
{
    // "Grab Closed Area 2" matches and is sent to the list field. The plain "Grab Closed Area" is
    // 16 characters long, too short to match, and goes on to the base. The number after the prefix
    // is not read.
    if (prefix.empty() && name.size() >= kStoredClosedAreaPrefixLength &&
        name.compare(0, kStoredClosedAreaPrefixLength, kStoredClosedAreaPrefix) == 0)
    {
        wholeValue = false;
        return GetStaticTypeInfo()->FindField(kClosedAreaFieldName, "");
    }
    return CBaseMinigame::FindDynamicField(name, prefix, wholeValue);
}

void RegisterCollectMoneyClasses()
{
    CCollectMoneyMinigame::GetStaticTypeInfo();
}
} // namespace Tarvo
