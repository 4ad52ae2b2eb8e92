/*
 * Runs a puzzle in which tokens travel between linked slots until each slot's attribute list is
 * met. The slot holds the reference to its token, and the token hands its travel to m_motion. A
 * click fills and empties slots as the move begins, while a drag does so in Commit once it is
 * released onto the target. An arrival goes from token to slot to minigame, which fires the
 * placement actions and tests the board. GatherSlots has to run first, because it gives each slot
 * its minigame, and the slots' lock flag decides whether tokens can leave.
 */
#include "minigames/move_tokens/MoveTokens.h"

#include "minigames/core/MinigameLookup.h"
#include "minigames/core/MinigameObject.h"
#include "minigames/graph_moves/GraphMoves.h"
#include "reflection/ClassField.h"
#include "reflection/ClassFieldImpl.h"
#include "reflection/ClassRegistration.h"
#include "widgets/WidgetSupport.h"

#include <algorithm>
#include <utility>

namespace Tarvo
{
TARVO_IMPLEMENT_CLASS(CMoveTokensMGSlot, 0)
TARVO_IMPLEMENT_CLASS(CMoveTokensMGToken, 0)
TARVO_IMPLEMENT_CLASS(CMoveTokensMinigame, 0)

namespace
{
// The same constants register the action lists and fire them, so a name changed here stays matched
// on both sides.
constexpr const char* kTokenPlaced = "OnTokenPlaced";
constexpr const char* kGoodTokenPlaced = "OnGoodTokenPlaced";
constexpr const char* kBadTokenPlaced = "OnBadTokenPlaced";
constexpr const char* kTokenMoved = "OnTokenMoved";
constexpr const char* kGoodTokenMoved = "OnGoodTokenMoved";
constexpr const char* kBadTokenMoved = "OnBadTokenMoved";
constexpr const char* kTokenSpeedField = "Token Speed";
constexpr const char* kTokenSoundFilter = "Sounds (*.snd *.wav);; Sound script (*.snd);; WAV (*.wav)";

void FireTokenPlacement(CHierarchyObject& object, bool good)
{
    object.FireActionsOfProperty(kTokenPlaced);
    object.FireActionsOfProperty(good ? kGoodTokenPlaced : kBadTokenPlaced);
}
} // namespace

// Order and length both count: {1, 2} does not equal {2, 1}, and two empty lists are equal.
bool AttributeListsEqual(const std::vector<int32_t>& a, const std::vector<int32_t>& b)
{
    return a == b;
}

// ---- CMoveTokensMGSlot

bool CMoveTokensMGSlot::RegisterFields(const std::shared_ptr<CClassTypeInfo>& type)
{
    using C = CMoveTokensMGSlot;
    SetStaticFieldRef(s_linksField, type->AddField(CreateClassVectorField("", "Links", &C::m_links)));
    type->AddField(CreateClassField("", "Starting Token", &C::m_piece));
    SetFieldDescription(type->AddField(CreateClassField("", "Game Skipped Token", &C::m_skipPiece)),
                        "Token placed in this slot when game is skipped");
    SetFieldDescription(type->AddField(CreateClassVectorField("", "Attributes", &C::m_attributes)),
                        "List of attributes used to find matching tokens");
    // The minigame drives this flag: StartGame clears it and LockSlots sets it, so a value stored
    // here lasts no longer than the next start.
    ApplyFieldFlags(type->AddField(CreateClassField("", "Slot is Locked", &C::m_locked)), kFieldReadOnly);
    // The slot has the moved actions as well as the placed ones. The minigame registers just the
    // three placed names, which is why SetToken fires on the slot alone.
    for (const char* name :
         {kTokenPlaced, kGoodTokenPlaced, kBadTokenPlaced, kTokenMoved, kGoodTokenMoved, kBadTokenMoved})
        AddActionListField(type, name);
    return true;
}

CMoveTokensMGSlot::CMoveTokensMGSlot() = default;
CMoveTokensMGSlot::~CMoveTokensMGSlot() = default;

// Links are read one way, from this slot's own list: a link from B to A does not let a token go
// from A to B. A locked slot reports nothing free, and that is what stops CanMove, Click and
// DragStart after a finish. The result keeps the order of "Links", which matters to DragStart
// because it takes the first entry.
std::vector<std::weak_ptr<CMoveTokensMGSlot>> CMoveTokensMGSlot::GetFreeLinkedSlots()
{
    std::vector<std::weak_ptr<CMoveTokensMGSlot>> free;
    if (m_locked)
        return free;
    for (reference_ptr<CMoveTokensMGSlot>& link : m_links)
        if (const std::shared_ptr<CMoveTokensMGSlot> slot = link.lock(); slot && !slot->GetToken())
            free.push_back(slot);
    return free;
}

// A slot without attributes is satisfied whether it is empty or holds any token. This is looser
// than the good/bad choice in OnTokenArrived: a token with {3} arriving on a slot with an empty
// list fires the bad action, yet the slot does not hold up the solution.
bool CMoveTokensMGSlot::IsSatisfied()
{
    if (m_attributes.empty())
        return true;
    const std::shared_ptr<CMoveTokensMGToken> token = GetToken();
    return token && AttributeListsEqual(m_attributes, token->GetAttributes());
}

// Null empties the slot. The moved actions fire before m_piece changes, so a handler still finds
// the leaving token here. Setting the token already held fires nothing. Placed actions are left to
// OnTokenArrived, since a clicked token is assigned while it is still on its way.
void CMoveTokensMGSlot::SetToken(const std::shared_ptr<CMoveTokensMGToken>& token)
{
    const std::shared_ptr<CMoveTokensMGToken> leaving = GetToken();
    if (leaving && leaving != token)
    {
        FireActionsOfProperty(kTokenMoved);
        FireActionsOfProperty(AttributeListsEqual(m_attributes, leaving->GetAttributes()) ? kGoodTokenMoved
                                                                                          : kBadTokenMoved);
    }
    if (token)
        m_piece = reference_ptr<CMoveTokensMGToken>(token->GetGUID());
    else
        m_piece.Reset();
}

// The slot's actions run before the minigame's, and both before the board is tested, so the
// placement actions of the winning move come ahead of the finish. An arrival that finds the slot
// empty counts as bad.
void CMoveTokensMGSlot::OnTokenArrived()
{
    const std::shared_ptr<CMoveTokensMGToken> token = GetToken();
    const bool good = token && AttributeListsEqual(m_attributes, token->GetAttributes());
    FireTokenPlacement(*this, good);
    if (const std::shared_ptr<CMoveTokensMinigame> minigame = GetMinigame())
    {
        FireTokenPlacement(*minigame, good);
        minigame->CheckSolution();
        minigame->PlayTokenEndMoveSound();
    }
}

void CMoveTokensMGSlot::PlayTokenStartMoveSound()
{
    if (const std::shared_ptr<CMoveTokensMinigame> minigame = GetMinigame())
        minigame->PlayTokenStartMoveSound();
}

// Writes m_piece directly instead of through SetToken, so a skip fires no moved actions, and it
// puts the token on the slot at once. A slot with no skip token keeps what it holds.
void CMoveTokensMGSlot::PlaceGameSkippedToken()
{
    const std::shared_ptr<CMoveTokensMGToken> token = GetSkipPiece();
    if (!token)
        return;
    m_piece = reference_ptr<CMoveTokensMGToken>(token->GetGUID());
    token->SetGlobalPosition(GetGlobalPosition());
}

// ---- CMoveTokensMGToken

bool CMoveTokensMGToken::RegisterFields(const std::shared_ptr<CClassTypeInfo>& type)
{
    using C = CMoveTokensMGToken;
    ApplyFieldFlags(type->AddField(CreateClassField("", "Current Slot", &C::m_currentPlace)), kFieldReadOnly);
    SetFieldDescription(type->AddField(CreateClassVectorField("", "Attributes", &C::m_attributes)),
                        "List of attributes used to find matching slots");
    MarkCursorKindField(type->AddField(CreateClassField("", "Over cursor", &C::m_overCursor)));
    return true;
}

CMoveTokensMGToken::CMoveTokensMGToken() = default;
CMoveTokensMGToken::~CMoveTokensMGToken() = default;

std::shared_ptr<CMoveTokensMGToken> CMoveTokensMGToken::SelfToken()
{
    return std::dynamic_pointer_cast<CMoveTokensMGToken>(GetSharedSelf());
}

// Also false once the slots are locked, because a locked slot lists no free links.
bool CMoveTokensMGToken::CanMove()
{
    if (m_motion.IsMoving())
        return false;
    const std::shared_ptr<CMoveTokensMGSlot> slot = GetCurrentSlot();
    return slot && !slot->GetFreeLinkedSlots().empty();
}

// Read anew for each move, so a changed "Token Speed" applies from the next one. Without a slot or
// minigame the motion keeps the speed it had.
void CMoveTokensMGToken::TakeSpeed(const std::shared_ptr<CMoveTokensMGSlot>& slot)
{
    if (const std::shared_ptr<CMoveTokensMinigame> minigame = slot ? slot->GetMinigame() : nullptr)
        m_motion.SetSpeed(minigame->GetTokenSpeed());
}

// The old slot is emptied before the new one is filled, so its moved actions run while the target
// does not yet hold the token. When both are the same slot nothing is emptied and no moved action
// fires.
void CMoveTokensMGToken::Commit()
{
    const std::shared_ptr<CMoveTokensMGSlot> from = GetCurrentSlot();
    const std::shared_ptr<CMoveTokensMGSlot> to = GetTargetPlace();
    if (from && from != to)
        from->SetToken(nullptr);
    if (to)
        to->SetToken(SelfToken());
}

void CMoveTokensMGToken::GetExpectedGestures(std::set<int>& kinds)
{
    if (!CanMove())
        return;
    const std::shared_ptr<CMoveTokensMGSlot> slot = GetCurrentSlot();
    const std::shared_ptr<CMoveTokensMinigame> minigame = slot ? slot->GetMinigame() : nullptr;
    if (!minigame || minigame->IsFinished())
        return;
    kinds.insert(kDragGesture);
    kinds.insert(kTapGesture);
}

// A click moves the token just when there is a single place to go. With links to A, B and C, and A
// and C taken, it goes to B; with A alone taken, B and C are both possible and the click does
// nothing, leaving the choice to a drag.
void CMoveTokensMGToken::Click(int kind, const vec2& /*position*/)
{
    if (m_motion.IsMoving() || kind != ClickLeft)
        return;
    const std::shared_ptr<CMoveTokensMGSlot> slot = GetCurrentSlot();
    if (!slot)
        return;
    const std::vector<std::weak_ptr<CMoveTokensMGSlot>> free = slot->GetFreeLinkedSlots();
    if (free.size() != 1)
        return;
    m_motion.Send(free.front().lock());
    TakeSpeed(slot);
    // The slots change at the start of the travel, not at its end: the old slot becomes free and
    // the target counts as taken, so another token clicked meanwhile cannot pick the same target.
    slot->SetToken(nullptr);
    slot->PlayTokenStartMoveSound();
    if (const std::shared_ptr<CMoveTokensMGSlot> target = GetTargetPlace())
        target->SetToken(SelfToken());
}

// Several free slots are fine here, unlike in Click; the first one is just the initial aim. No
// slot is changed yet, so the token still belongs to its own slot during the drag.
void CMoveTokensMGToken::DragStart(SDragGestureEventInfo* info)
{
    const std::shared_ptr<CMoveTokensMGSlot> slot = GetCurrentSlot();
    if (m_motion.IsMoving() || !slot)
        return;
    const std::vector<std::weak_ptr<CMoveTokensMGSlot>> free = slot->GetFreeLinkedSlots();
    if (free.empty())
        return;
    TakeSpeed(slot);
    m_motion.Aim(free.front().lock(), info);
    slot->PlayTokenStartMoveSound();
}

void CMoveTokensMGToken::DragEnd(SDragGestureEventInfo* /*info*/)
{
    // Back: its own slot still holds the token and stays its "Current Slot"
    // on the way home; the slot it was dragged toward is not touched (it may
    // have taken another token meanwhile, which emptying it would lose).
    if (m_motion.Release(*this, GetCurrentSlot()) == GraphMoves::ERelease::On)
        Commit();
}

// The slot is used without a test, so the caller must pass a valid one.
void CMoveTokensMGToken::OnArrived(const std::shared_ptr<CMoveTokensMGSlot>& slot)
{
    slot->OnTokenArrived();
}

// ---- CMoveTokensMinigame

bool CMoveTokensMinigame::RegisterFields(const std::shared_ptr<CClassTypeInfo>& type)
{
    using C = CMoveTokensMinigame;
    SetFieldFileFilter(ApplyFieldFlags(type->AddField(CreateClassField("", "Token Start Move Sound", &C::m_startSound)),
                                       kFieldFileName),
                       kTokenSoundFilter);
    SetFieldFileFilter(
        ApplyFieldFlags(type->AddField(CreateClassField("", "Token End Move Sound", &C::m_endSound)), kFieldFileName),
        kTokenSoundFilter);
    type->AddField(CreateClassField("", kTokenSpeedField, &C::m_tokenSpeed));
    for (const char* name : {kTokenPlaced, kGoodTokenPlaced, kBadTokenPlaced})
        AddActionListField(type, name);
    return true;
}

CMoveTokensMinigame::CMoveTokensMinigame() = default;
CMoveTokensMinigame::~CMoveTokensMinigame() = default;

float CMoveTokensMinigame::GetTokenSpeed()
{
    GraphMoves::ReportSpeed(*this, kTokenSpeedField, m_tokenSpeed, m_speedReported);
    return m_tokenSpeed;
}

void CMoveTokensMinigame::CollectSlots(const std::shared_ptr<IHierarchyObject>& node,
                                       std::vector<std::weak_ptr<CMoveTokensMGSlot>>& slots)
{
    const auto object = std::dynamic_pointer_cast<CHierarchyObject>(node);
    if (!object)
        return;
    CollectOfClass<CMoveTokensMGSlot>(*object, slots);
}

// Returns a separate list of shared pointers, so a caller's loop stays valid and its slots stay
// alive even if an action run meanwhile removes a slot or gathers them again.
std::vector<std::shared_ptr<CMoveTokensMGSlot>> CMoveTokensMinigame::GetSlots() const
{
    return GraphMoves::Living(m_slots);
}

// Runs on load and again at the start, so slots added in between are found; clearing first keeps
// them from being listed twice. A slot without its minigame could not report an arrival or play
// sounds.
void CMoveTokensMinigame::GatherSlots()
{
    m_slots.clear();
    CollectSlots(GetSharedSelf(), m_slots);
    const auto self = std::dynamic_pointer_cast<CMoveTokensMinigame>(GetSharedSelf());
    for (const std::shared_ptr<CMoveTokensMGSlot>& slot : GetSlots())
        slot->SetMinigame(self);
}

void CMoveTokensMinigame::LockSlots()
{
    for (const std::shared_ptr<CMoveTokensMGSlot>& slot : GetSlots())
        slot->SetLocked(true);
}

// Does not ask whether the game is active. On a board solved before its start the slots are locked
// and FinishGame returns early; StartGame then unlocks them and tests again.
void CMoveTokensMinigame::CheckSolution()
{
    const std::vector<std::shared_ptr<CMoveTokensMGSlot>> slots = GetSlots();
    if (!std::all_of(slots.begin(), slots.end(),
                     [](const std::shared_ptr<CMoveTokensMGSlot>& slot) { return slot->IsSatisfied(); }))
        return;
    LockSlots();
    FinishGame();
}

void CMoveTokensMinigame::PlayTokenStartMoveSound()
{
    if (!m_startSound.empty())
        PlaySound(m_startSound);
}

void CMoveTokensMinigame::PlayTokenEndMoveSound()
{
    if (!m_endSound.empty())
        PlaySound(m_endSound);
}

void CMoveTokensMinigame::OnLoad()
{
    GatherSlots();
    CBaseMinigame::OnLoad();
    // Puts the first test off to the next Update instead of running it inside loading.
    m_checkDue = true;
}

void CMoveTokensMinigame::Update(float timeStep)
{
    CBaseMinigame::Update(timeStep);
    // The flag is cleared before the test runs, so each load leads to one test here.
    if (std::exchange(m_checkDue, false))
        CheckSolution();
}

void CMoveTokensMinigame::StartGame()
{
    GatherSlots();
    // Has to come before CheckSolution, which locks the slots again if the board is already
    // solved. Left locked, no token could move.
    for (const std::shared_ptr<CMoveTokensMGSlot>& slot : GetSlots())
        slot->SetLocked(false);
    CBaseMinigame::StartGame();
    // A board brought in front with every token home (so authored, or saved
    // so) finishes now: no arrival would come to test it.
    CheckSolution();
}

void CMoveTokensMinigame::FinishGame()
{
    if (!IsActive())
        return;
    // Already done when CheckSolution leads here, but needed for AutoSolve, which calls this
    // directly.
    LockSlots();
    CBaseMinigame::FinishGame();
}

void CMoveTokensMinigame::AutoSolve()
{
    if (!IsActive())
        return;
    // Every move under way ends first: no arrival comes after the finish.
    GraphMoves::SkipToSolution<CMoveTokensMGToken>(*this, GetSlots(), &CMoveTokensMGSlot::PlaceGameSkippedToken);
    // Finishes without CheckSolution, so a slot that has no "Game Skipped Token" and is not
    // satisfied does not hold up the skip.
    FinishGame();
}

void CMoveTokensMinigame::ResetGame()
{
    if (IsActive())
        CBaseMinigame::ResetGame();
}

void CMoveTokensMinigame::Destroy()
{
    // The pointers are weak, so clearing them destroys no slot; it leaves the base class's
    // teardown with an empty list.
    m_slots.clear();
    CBaseMinigame::Destroy();
}

// A further class of this puzzle needs its own call here.
void RegisterMoveTokensClasses()
{
    CMoveTokensMGSlot::GetStaticTypeInfo();
    CMoveTokensMGToken::GetStaticTypeInfo();
    CMoveTokensMinigame::GetStaticTypeInfo();
}
} // namespace Tarvo
