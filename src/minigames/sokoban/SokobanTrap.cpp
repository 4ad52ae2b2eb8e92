// The sokoban's traps: the cells they watch, their trigger, and their strike
// along a row or column with an optional flying effect.
#include "minigames/sokoban/Sokoban.h"

#include "effects/ParticleEffect2D.h"
#include "kernel/Log.h"
#include "kernel/Utilities.h"
#include "minigames/core/DescriptionLimits.h"
#include "reflection/ClassField.h"
#include "reflection/ClassFieldImpl.h"
#include "reflection/ClassRegistration.h"
#include "reflection/FunctionImpl.h"
#include "reflection/Trigger.h"
#include "reflection/TriggerImpl.h"
#include "scene/Hierarchy.h"
#include "widgets/WidgetSupport.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace Tarvo
{
TARVO_IMPLEMENT_CLASS(CSokobanTrap, 0)

namespace
{
// The same string names the registered field, the length check in ParseShape and the comparison in
// OnPropertyChange, so an edit to the layout reloads the shape.
constexpr const char* kTrapLayoutField = "Trap Layout";
// Attack connects the flying copy to this name and RegisterFields registers the handler under it.
// The spelling has to stay the same in both uses, so they share the constant.
constexpr const char* kTrapFlightEnd = "OnAttactEffectFlightEnd";

// Three rows remain once the comments and blank lines are skipped. The pivot stands in column 3 of
// the middle row, which gives the offsets (0,-1), (-1,0), (0,0), (1,0) and (0,1).
constexpr const char* kDefaultTrapLayout =
    "; Example trap:\\n\\n   X\\n  XOX\\n   X\\n\\n; Legend:\\n;   O - Pivot\\n;   X - Influence field\\n;\\n"
    "; Use ; at the beginning of the line for comments.\\n;\\n; Pivot is used to express position of the trap.\\n"
    ";\\n";

bool IsBlankTrapLine(const std::string& line)
{
    // A semicolon counts as a comment mark in the first column alone. After a leading space it
    // reaches the cell check in ParseShape and fails the layout there.
    return line.empty() || line[0] == ';' || line.find_first_not_of(' ') == std::string::npos;
}

bool OnTrapLine(SokobanGridPoint offset)
{
    // Exactly one part must be zero: (0,3) and (-2,0) pass, (1,1) and (0,0) do not. Attack relies
    // on the refusal of (0,0), since it divides by the length of the offset.
    return (offset.first == 0) != (offset.second == 0);
}
} // namespace

bool CSokobanTrap::RegisterFields(const std::shared_ptr<CClassTypeInfo>& type)
{
    using C = CSokobanTrap;
    SetFieldDescription(type->AddField(CreateClassField("", kTrapLayoutField, &C::m_trapLayout)),
                        "Layout of the trap.");
    SetFieldDescription(type->AddField(CreateClassField("", "Attack Particle Effect", &C::m_attackEffect)),
                        "Particle effect played while attacking.");
    SetFieldDescription(type->AddField(CreateClassField("", "Attack Speed", &C::m_attackSpeed)),
                        "Speed of attack in cells/s.");
    // Each event gets an action list and a trigger under one name. The Notify methods at the end
    // pass the same strings to FireSokobanEvent, so a renamed event must change in both places.
    for (const char* name : {"OnTriggerBegin", "OnTriggerEnd", "OnAttackBegin", "OnAttackEnd", "OnScarePlayer"})
    {
        AddActionListField(type, name);
        type->AddTrigger(CreateTriggerDef<void()>(name));
    }
    type->AddFunction(CreateFunctionDef(kTrapFlightEnd, &C::OnAttactEffectFlightEnd, 0));
    return true;
}

CSokobanTrap::CSokobanTrap() : m_trapLayout(kDefaultTrapLayout) {}
CSokobanTrap::~CSokobanTrap() = default;

// Works in two passes: the first collects the rows and finds the pivot, the second turns the
// symbols into offsets from it. On a bad symbol the output is left partly filled, so the caller
// has to clear it when false comes back.
bool CSokobanTrap::ParseShape(const std::string& text, std::vector<SokobanGridPoint>& influence) const
{
    struct SKeptLine
    {
        std::string cells;
        int firstColumn;
    };
    if (!CheckDescriptionLength(*this, kTrapLayoutField, text))
        return false;
    std::vector<SKeptLine> kept;
    int pivotX = -1;
    int pivotY = -1;
    for (const std::string& line : CSokobanBoard::LayoutLines(text))
    {
        // Skipped lines do not count as rows, so a comment between two rows of the shape does not
        // move them apart.
        if (IsBlankTrapLine(line))
            continue;
        const size_t pivot = line.find('O');
        if (pivot != std::string::npos)
        {
            if (pivotY >= 0)
            {
                TARVO_LOG_ERROR(0, "Failed to parse sokoban trap %s. Two or more pivots are defined.",
                                GetFullName().c_str());
                return false;
            }
            pivotX = int(pivot);
            // This row is not stored yet, so the current size is the index it is about to get.
            pivotY = int(kept.size());
        }
        const size_t first = line.find_first_not_of(' ');
        const size_t last = line.find_last_not_of(' ');
        // The row is trimmed at both ends, and its first column is kept because the offsets below
        // need the cut-off indent.
        kept.push_back({line.substr(first, last - first + 1), int(first)});
    }
    if (pivotY < 0)
    {
        TARVO_LOG_ERROR(0, "Failed to parse sokoban trap %s. Pivot is not defined.", GetFullName().c_str());
        return false;
    }
    influence.clear();
    for (size_t row = 0; row < kept.size(); ++row)
        for (size_t i = 0; i < kept[row].cells.size(); ++i)
        {
            const char symbol = kept[row].cells[i];
            if (symbol != 'X' && symbol != 'O')
            {
                // Inside a trap line only cells may stand: a space, a tab or
                // a carriage return there is a slip of the author's.
                TARVO_LOG_ERROR(0,
                                "Failed to parse sokoban trap %s. Character %d ('%c') in line %d is not a valid "
                                "cell type.",
                                GetFullName().c_str(), int(static_cast<unsigned char>(symbol)),
                                symbol >= ' ' ? symbol : '?', int(row) + 1);
                return false;
            }
            // For the row "  XOX" the first column is 2 and the pivot column 3, so its cells give
            // -1, 0 and 1. The pivot itself enters the field as (0,0).
            influence.emplace_back(kept[row].firstColumn + int(i) - pivotX, int(row) - pivotY);
        }
    return true;
}

// A layout that fails to parse leaves an empty field, so the trap then covers no cell. The board
// reset is requested in both cases.
void CSokobanTrap::ReloadTrapShape()
{
    if (!ParseShape(m_trapLayout, m_influence))
        m_influence.clear();
    RequestBoardReset();
}

void CSokobanTrap::InitializeOnBoard()
{
    CSokobanObject::InitializeOnBoard();
    ReloadTrapShape();
}

void CSokobanTrap::OnPropertyChange(const std::shared_ptr<CClassField>& field)
{
    CSokobanObject::OnPropertyChange(field);
    if (IsFieldNamed(field, kTrapLayoutField))
        ReloadTrapShape();
}

void CSokobanTrap::Destroy()
{
    // The cell and the struck object are released first, so a destroyed trap no longer keeps them
    // alive.
    m_target.reset();
    m_hit.reset();
    CSokobanObject::Destroy();
}

// A cell is covered if it lies in the influence field, is not part of the trap's own shape, and no
// blocker stands between on a straight line. Diagonal and other crooked offsets are not checked
// for shielding.
bool CSokobanTrap::CoversPosition(SokobanGridPoint position) const
{
    const SokobanGridPoint offset{position.first - GetGridPosition().first, position.second - GetGridPosition().second};
    if (std::find(m_shape.begin(), m_shape.end(), offset) != m_shape.end())
        return false;
    if (std::find(m_influence.begin(), m_influence.end(), offset) == m_influence.end())
        return false;
    const std::shared_ptr<CSokobanBoard> board = GetBoard();
    // Without a board there are no occupants to ask, so the field alone decides.
    if (!board)
        return true;
    const int distance = std::max(std::abs(offset.first), std::abs(offset.second));
    if (!OnTrapLine(offset) || distance <= 1)
        return true;
    // For the offset (0,-3) the distance is 3 and the unit (0,-1), so the cells at 1 and 2 are
    // checked. The watched cell itself is left out: whatever stands there does not shield it.
    const SokobanGridPoint unit{offset.first / distance, offset.second / distance};
    for (int k = 1; k < distance; ++k)
        if (const CSokobanBoard::CellPtr cell =
                board->FindCell({GetGridPosition().first + k * unit.first, GetGridPosition().second + k * unit.second}))
            if (const std::shared_ptr<CSokobanObject> occupant = cell->Occupant(); occupant && occupant->IsBlocker())
                return false;
    return true;
}

// One target is held at a time: further calls do nothing until FinishTrigger clears the flag. An
// empty cell can trigger the trap, one with an immovable occupant cannot.
void CSokobanTrap::TryTrigger(const CSokobanBoard::CellPtr& cell)
{
    if (m_triggered || !cell)
        return;
    if (const std::shared_ptr<CSokobanObject> occupant = cell->Occupant(); occupant && !occupant->IsMovable())
        return;
    m_triggered = true;
    m_target = cell;
    NotifyOnTriggerBegin();
}

void CSokobanTrap::FinishTrigger()
{
    if (!m_triggered)
        return;
    // The state is cleared before the event goes out, so a listener that runs during it finds the
    // trap ready to trigger again.
    m_triggered = false;
    m_target.reset();
    NotifyOnTriggerEnd();
}

// Strikes from the trap towards the target and hits the first blocker on that line, which may
// stand before or behind the target cell. The trigger ends here or, when an effect flies, in
// OnAttactEffectFlightEnd.
void CSokobanTrap::Attack()
{
    const std::shared_ptr<CSokobanBoard> board = GetBoard();
    if (!m_triggered || !board || !m_target)
        return;
    const SokobanGridPoint offset{m_target->X() - GetGridPosition().first, m_target->Y() - GetGridPosition().second};
    if (!OnTrapLine(offset))
    {
        FinishTrigger();
        return;
    }
    const int length = std::abs(offset.first) + std::abs(offset.second);
    // With the trap at (2,2) and the target at (2,5) the offset is (0,3), the length 3 and the
    // step (0,1). A blocker at (2,4) would then be hit at distance 2.
    const SokobanGridPoint step{offset.first / length, offset.second / length};
    int distance = 0;
    for (int k = 1;; ++k)
    {
        const CSokobanBoard::CellPtr cell =
            board->FindCell({GetGridPosition().first + k * step.first, GetGridPosition().second + k * step.second});
        // The edge of the board ends the search, which has no other limit when no blocker turns
        // up.
        if (!cell)
            break;
        if (const std::shared_ptr<CSokobanObject> occupant = cell->Occupant(); occupant && occupant->IsBlocker())
        {
            m_hit = occupant;
            distance = k;
            break;
        }
    }
    // The strike is dropped when nothing was hit, when the target cell has emptied since the
    // trigger, or when the line met the trap itself.
    if (!m_hit || !m_target->Occupant() || m_hit.get() == this)
    {
        // A copy still in flight needs the stored hit when it lands, so it is dropped only with
        // none under way.
        if (m_attacksInFlight == 0)
            m_hit.reset();
        FinishTrigger();
        return;
    }
    NotifyOnAttackBegin();
    const std::shared_ptr<CParticleEffect2D> effect = m_attackEffect.lock();
    const std::shared_ptr<IHierarchy> hierarchy = GetHierarchy();
    // Without an effect, or at a speed that would never arrive, the hit lands at once.
    if (effect && hierarchy && m_attackSpeed > 0.0f && distance > 0)
    {
        const vec2 cell = board->GetCellSize();
        // Turns cells per second into board units per second along the strike. Three cells down, a
        // cell height of 50 and a speed of 4 give 3 * 50 * 4 / 3 = 200.
        const float speed =
            (float(std::abs(distance * step.second)) * cell.y + float(std::abs(distance * step.first)) * cell.x) *
            m_attackSpeed / float(distance);
        const auto copy = std::dynamic_pointer_cast<CParticleEffect2D>(hierarchy->CloneObject(effect, GetSharedSelf()));
        if (copy)
        {
            // Balanced by the flight-end handler, or a few lines below when the copy does not fly.
            ++m_attacksInFlight;
            copy->ConnectUniqueTriggerTo("OnFlightFinished", GetSharedSelf(), kTrapFlightEnd);
            copy->Play();
            vec2 direction = m_target->GetBoardPosition() - GetBoardPosition();
            const float norm = std::sqrt(direction.x * direction.x + direction.y * direction.y);
            if (norm > 0.0f)
                direction = (1.0f / norm) * direction;
            // The direction is a unit vector along one axis, so the sum picks the cell size on
            // that axis. In the example above 50 * 3 = 150 units at 200 per second take 0.75 s, as
            // 3 cells at 4 cells per second should.
            const float flight = std::fabs(direction.x * cell.x + direction.y * cell.y) * float(distance);
            copy->StartFlight(vec2(0.0f, 0.0f), flight * direction, speed, false, 1);
            if (copy->IsFlying())
                return;
            // A flight that could not start lands at once.
            --m_attacksInFlight;
            copy->SetAutoDelete(true);
            copy->StopEmitters();
        }
    }
    LandHit();
    NotifyOnAttackEnd();
    FinishTrigger();
}

void CSokobanTrap::LandHit()
{
    // The hit is taken out of the member before anyone is notified, so a listener that starts a
    // new strike does not have its hit wiped here. The local pointer keeps the object alive to the
    // end.
    const std::shared_ptr<CSokobanObject> hit = std::move(m_hit);
    m_hit.reset();
    if (!hit)
        return;
    hit->NotifyAttacked();
    // An immune object is still told of the attack but stays active.
    if (!hit->IsImmune())
        hit->SetActive(false);
}

void CSokobanTrap::OnAttactEffectFlightEnd(const SEventCallInfo& info)
{
    if (m_attacksInFlight > 0)
        --m_attacksInFlight;
    if (const auto copy = std::dynamic_pointer_cast<CParticleEffect2D>(info.sender))
    {
        copy->SetAutoDelete(true);
        copy->StopEmitters();
    }
    // With two copies in flight the first end lowers the count to 1 and stops here; the second one
    // lands the hit and closes the trigger.
    if (m_attacksInFlight > 0)
        return;
    LandHit();
    NotifyOnAttackEnd();
    FinishTrigger();
}

void CSokobanTrap::NotifyOnTriggerBegin()
{
    FireSokobanEvent("OnTriggerBegin");
}
void CSokobanTrap::NotifyOnTriggerEnd()
{
    FireSokobanEvent("OnTriggerEnd");
}
void CSokobanTrap::NotifyOnAttackBegin()
{
    FireSokobanEvent("OnAttackBegin");
}
void CSokobanTrap::NotifyOnAttackEnd()
{
    FireSokobanEvent("OnAttackEnd");
}
// Called by the board's ScarePlayer when the player turns back from a watched cell; the trap fires
// its other events itself.
void CSokobanTrap::NotifyOnScarePlayer()
{
    FireSokobanEvent("OnScarePlayer");
}
} // namespace Tarvo
