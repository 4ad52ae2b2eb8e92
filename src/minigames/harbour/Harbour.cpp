/*
 * Sails ships between linked harbours and ends the minigame once each harbour holds the ship that
 * belongs there. A click or a drag asks the ship's harbour for a free neighbour and hands it to
 * the ship's motion; the harbours' own records of who holds them are switched at the departure,
 * not at the arrival. The arrival comes back through OnArrived to the harbour, which fires the
 * docking events and has the minigame run its win test. TakeHarbors has to run before play,
 * because it gives each harbour its link to the minigame and opens its lock.
 */
#include "minigames/harbour/Harbour.h"

#include "minigames/core/MinigameLookup.h"
#include "minigames/core/MinigameObject.h"
#include "minigames/graph_moves/GraphMoves.h"
#include "reflection/ClassField.h"
#include "reflection/ClassFieldImpl.h"
#include "reflection/ClassRegistration.h"
#include "widgets/WidgetSupport.h"

#include <algorithm>

namespace Tarvo
{
TARVO_IMPLEMENT_CLASS(CHarbor, 0)
TARVO_IMPLEMENT_CLASS(CHarborMGShip, 0)
TARVO_IMPLEMENT_CLASS(CHarborMinigame, 0)

namespace
{
constexpr const char* kShipDocked = "OnShipDocked";
constexpr const char* kGoodShipDocked = "OnGoodShipDocked";
constexpr const char* kBadShipDocked = "OnBadShipDocked";
constexpr const char* kShipLeave = "OnShipLeave";
constexpr const char* kGoodShipLeave = "OnGoodShipLeave";
constexpr const char* kBadShipLeave = "OnBadShipLeave";
constexpr const char* kShipSpeedField = "Ship Speed";
constexpr const char* kShipSoundFilter = "Sounds (*.snd *.wav);; Sound script (*.snd);; WAV (*.wav)";

// The general event fires first, then exactly one of the good and bad variants. The object needs
// action lists under these names, which both the harbour and the minigame register.
void FireDocking(CHierarchyObject& object, bool good)
{
    object.FireActionsOfProperty(kShipDocked);
    object.FireActionsOfProperty(good ? kGoodShipDocked : kBadShipDocked);
}
} // namespace

// ---- CHarbor

bool CHarbor::RegisterFields(const std::shared_ptr<CClassTypeInfo>& type)
{
    using C = CHarbor;
    SetStaticFieldRef(s_linksField, type->AddField(CreateClassVectorField("", "Links", &C::m_links)));
    // The field names differ from the members behind them: "Cur Ship" is m_piece and "Dest Ship"
    // is m_skipPiece, which serves both the win test and the skip.
    type->AddField(CreateClassField("", "Cur Ship", &C::m_piece));
    type->AddField(CreateClassField("", "Dest Ship", &C::m_skipPiece));
    ApplyFieldFlags(type->AddField(CreateClassField("", "HarborLocked", &C::m_locked)), kFieldReadOnly);
    for (const char* name : {kShipDocked, kGoodShipDocked, kBadShipDocked, kShipLeave, kGoodShipLeave, kBadShipLeave})
        AddActionListField(type, name);
    return true;
}

CHarbor::CHarbor() = default;
CHarbor::~CHarbor() = default;

// A harbour that a clicked ship is still sailing toward already has a ship on record, so it is
// passed over here. With links B and C and B held, the result is C.
std::shared_ptr<CHarbor> CHarbor::GetFreeNeighbour()
{
    if (m_locked)
        return nullptr;
    for (reference_ptr<CHarbor>& link : m_links)
        if (std::shared_ptr<CHarbor> harbour = link.lock(); harbour && !harbour->GetCurShip())
            return harbour;
    return nullptr;
}

void CHarbor::SetCurShip(const std::shared_ptr<CHarborMGShip>& ship)
{
    const std::shared_ptr<CHarborMGShip> leaving = GetCurShip();
    if (leaving && leaving != ship)
    {
        // The events fire while m_piece still names the leaving ship, so an action that asks for
        // the current ship gets that one. Setting the ship already held fires nothing.
        FireActionsOfProperty(kShipLeave);
        FireActionsOfProperty(leaving == GetDestShip() ? kGoodShipLeave : kBadShipLeave);
    }
    if (ship)
        m_piece = reference_ptr<CHarborMGShip>(ship->GetGUID());
    else
        m_piece.Reset();
}

bool CHarbor::IsShipCorrect()
{
    return GetCurShip() == GetDestShip();
}

void CHarbor::ShipDocked()
{
    // Judged once before any action runs, so the harbour and the minigame fire the same variant
    // even if an action changes the ship held.
    const bool good = IsShipCorrect();
    FireDocking(*this, good);
    if (const std::shared_ptr<CHarborMinigame> minigame = GetMinigame())
    {
        FireDocking(*minigame, good);
        minigame->CheckWin();
        minigame->PlayShipDockSound();
    }
}

void CHarbor::PlayStartSound()
{
    if (const std::shared_ptr<CHarborMinigame> minigame = GetMinigame())
        minigame->PlayShipStartSound();
}

void CHarbor::AutoSolve()
{
    const std::shared_ptr<CHarborMGShip> ship = GetDestShip();
    if (!ship)
        return;
    // Written directly instead of through SetCurShip, which would fire the leave events for the
    // ship replaced. A harbour without a "Dest Ship" has returned above with its record untouched.
    m_piece = reference_ptr<CHarborMGShip>(ship->GetGUID());
    ship->StandOn(GetSelf());
}

// ---- CHarborMGShip

bool CHarborMGShip::RegisterFields(const std::shared_ptr<CClassTypeInfo>& type)
{
    using C = CHarborMGShip;
    SetStaticFieldRef(s_currentPlaceField,
                      ApplyFieldFlags(type->AddField(CreateClassField("", "Current Harbor", &C::m_currentPlace)),
                                      kFieldReadOnly));
    MarkCursorKindField(type->AddField(CreateClassField("", "Over cursor", &C::m_overCursor)));
    return true;
}

CHarborMGShip::CHarborMGShip() = default;
CHarborMGShip::~CHarborMGShip() = default;

std::shared_ptr<CHarborMGShip> CHarborMGShip::GetSelf()
{
    return std::dynamic_pointer_cast<CHarborMGShip>(GetSharedSelf());
}

bool CHarborMGShip::CanMove()
{
    if (m_motion.IsMoving())
        return false;
    const std::shared_ptr<CHarbor> harbour = GetCurrentHarbor();
    return harbour && harbour->GetFreeNeighbour();
}

void CHarborMGShip::TakeSpeed(const std::shared_ptr<CHarbor>& harbour)
{
    // Without a harbour or a minigame, the motion keeps the speed it had.
    if (const std::shared_ptr<CHarborMinigame> minigame = harbour ? harbour->GetMinigame() : nullptr)
        m_motion.SetSpeed(minigame->GetShipSpeed());
}

void CHarborMGShip::GetExpectedGestures(std::set<int>& kinds)
{
    if (!CanMove())
        return;
    kinds.insert(kDragGesture);
    kinds.insert(kTapGesture);
}

void CHarborMGShip::Click(int kind, const vec2& /*position*/)
{
    if (m_motion.IsUnderWay() || kind != ClickLeft)
        return;
    const std::shared_ptr<CHarbor> harbour = GetCurrentHarbor();
    const std::shared_ptr<CHarbor> next = harbour ? harbour->GetFreeNeighbour() : nullptr;
    if (!next)
        return;
    // The neighbour was chosen before the own harbour is given up. If ship S goes from A to C, A
    // is emptied first and fires its leave events, then C records S while S is still on its way; C
    // was empty, so it fires none.
    m_motion.Send(next);
    TakeSpeed(harbour);
    harbour->SetCurShip(nullptr);
    harbour->PlayStartSound();
    next->SetCurShip(GetSelf());
}

void CHarborMGShip::DragStart(SDragGestureEventInfo* info)
{
    if (m_motion.IsMoving())
        return;
    const std::shared_ptr<CHarbor> harbour = GetCurrentHarbor();
    const std::shared_ptr<CHarbor> next = harbour ? harbour->GetFreeNeighbour() : nullptr;
    if (!next)
        return;
    TakeSpeed(harbour);
    // Neither harbour's record changes here. Until the release, a win test set off by another ship
    // still counts this one in the harbour it is leaving.
    m_motion.Aim(next, info);
    harbour->PlayStartSound();
}

void CHarborMGShip::DragEnd(SDragGestureEventInfo* /*info*/)
{
    const std::shared_ptr<CHarbor> harbour = GetCurrentHarbor();
    // Read before Release, which settles the drag and may change what the motion aims at.
    const std::shared_ptr<CHarbor> target = GetTargetPlace();
    // Turning back, its own harbour still holds the ship.
    if (m_motion.Release(*this, harbour) != GraphMoves::ERelease::On)
        return;
    if (harbour)
        harbour->SetCurShip(nullptr);
    target->SetCurShip(GetSelf());
}

void CHarborMGShip::OnArrived(const std::shared_ptr<CHarbor>& harbour)
{
    harbour->ShipDocked();
}

// ---- CHarborMinigame

bool CHarborMinigame::RegisterFields(const std::shared_ptr<CClassTypeInfo>& type)
{
    using C = CHarborMinigame;
    SetFieldFileFilter(
        ApplyFieldFlags(type->AddField(CreateClassField("", "Ship Start Sound", &C::m_startSound)), kFieldFileName),
        kShipSoundFilter);
    SetFieldFileFilter(
        ApplyFieldFlags(type->AddField(CreateClassField("", "Ship Dock Sound", &C::m_dockSound)), kFieldFileName),
        kShipSoundFilter);
    type->AddField(CreateClassField("", kShipSpeedField, &C::m_shipSpeed));
    // The minigame has no lists for the leave events, since those fire on the harbour alone.
    for (const char* name : {kShipDocked, kGoodShipDocked, kBadShipDocked})
        AddActionListField(type, name);
    return true;
}

CHarborMinigame::CHarborMinigame() = default;
CHarborMinigame::~CHarborMinigame() = default;

float CHarborMinigame::GetShipSpeed()
{
    // Checked each time a ship takes its speed, so a value set during play is examined at the next
    // departure.
    GraphMoves::ReportSpeed(*this, kShipSpeedField, m_shipSpeed, m_speedReported);
    return m_shipSpeed;
}

void CHarborMinigame::CollectHarbors(std::vector<std::weak_ptr<CHarbor>>& harbours)
{
    CollectOfClass<CHarbor>(*this, harbours);
}

// The strong pointers returned keep the harbours alive while a caller loops over them, even if an
// action run meanwhile drops one.
std::vector<std::shared_ptr<CHarbor>> CHarborMinigame::GetHarbors() const
{
    return GraphMoves::Living(m_harbours);
}

void CHarborMinigame::TakeHarbors()
{
    // Rebuilt from nothing, so a start after a load keeps no entries of the earlier list.
    m_harbours.clear();
    CollectHarbors(m_harbours);
    const auto self = std::dynamic_pointer_cast<CHarborMinigame>(GetSharedSelf());
    for (const std::shared_ptr<CHarbor>& harbour : GetHarbors())
    {
        harbour->SetMinigame(self);
        harbour->SetLocked(false);
    }
}

void CHarborMinigame::LockHarbors()
{
    for (const std::shared_ptr<CHarbor>& harbour : GetHarbors())
        harbour->SetLocked(true);
}

// A sailing ship counts for the harbour it was sent to: if A and B are both sailing to their own
// harbours and the rest is right, the docking of A already passes the test. An empty list passes
// too, which is why StartGame first asks for at least one harbour.
void CHarborMinigame::CheckWin()
{
    const std::vector<std::shared_ptr<CHarbor>> harbours = GetHarbors();
    if (!std::all_of(harbours.begin(), harbours.end(),
                     [](const std::shared_ptr<CHarbor>& harbour) { return harbour->IsShipCorrect(); }))
        return;
    LockHarbors();
    FinishGame();
}

void CHarborMinigame::PlayShipStartSound()
{
    if (!m_startSound.empty())
        PlaySound(m_startSound);
}

void CHarborMinigame::PlayShipDockSound()
{
    if (!m_dockSound.empty())
        PlaySound(m_dockSound);
}

void CHarborMinigame::Update(float timeStep)
{
    CBaseMinigame::Update(timeStep);
    if (!m_checkAfterEntry)
        return;
    // Cleared before the test, so it runs once whatever the result; if the minigame is inactive on
    // that frame, the test is dropped, not postponed.
    m_checkAfterEntry = false;
    if (IsActive() && !IsFinished())
        CheckWin();
}

void CHarborMinigame::EnterLocation()
{
    CBaseMinigame::EnterLocation();
    m_checkAfterEntry = true;
}

void CHarborMinigame::OnLoad()
{
    CBaseMinigame::OnLoad();
    // The harbour list is not a registered field, so a game loaded in mid-play has to collect it
    // again. A finished one is left alone, because TakeHarbors would unlock its harbours.
    if (IsActive() && !IsFinished())
        TakeHarbors();
}

void CHarborMinigame::StartGame()
{
    TakeHarbors();
    // A harbour brought in front with every ship docked right finishes at once.
    if (!GetHarbors().empty())
        CheckWin();
}

void CHarborMinigame::FinishGame()
{
    if (!IsActive())
        return;
    LockHarbors();
    CBaseMinigame::FinishGame();
}

void CHarborMinigame::AutoSolve()
{
    if (!IsActive())
        return;
    // Every voyage under way ends first: no docking comes after the finish.
    GraphMoves::SkipToSolution<CHarborMGShip>(*this, GetHarbors(), &CHarbor::AutoSolve);
    // Called directly instead of through CheckWin, so the skip ends the game even if some harbour
    // would fail the test.
    FinishGame();
}

void CHarborMinigame::ResetGame()
{
    if (IsActive())
        CBaseMinigame::ResetGame();
}

void CHarborMinigame::Destroy()
{
    m_harbours.clear();
    CBaseMinigame::Destroy();
}

void RegisterHarborClasses()
{
    CHarborMGShip::GetStaticTypeInfo();
    CHarbor::GetStaticTypeInfo();
    CHarborMinigame::GetStaticTypeInfo();
}

std::shared_ptr<CHarbor> CHarbor::GetSelf()
{
    return std::dynamic_pointer_cast<CHarbor>(GetSharedSelf());
}
} // namespace Tarvo
