/*
 * Runs a puzzle of number tiles that turn by quarter turns and connectors that add up the numbers
 * the tiles show. A click changes a tile's state at once and then starts the visible turn as a
 * task of the owning minigame, kept in m_turn. Connectors hold no running sum: each IsSolved call
 * reads the listed tiles afresh and compares the outcome with the stored flag, so actions fire on
 * a change and not on every call. That makes the tile's IsRotating test the link between the two
 * classes, because the state runs ahead of the picture.
 */
#include "minigames/adder/Adder.h"

#include "core/Kelm.h"
#include "input/Cursor.h"
#include "minigames/MinigamesLibrary.h"
#include "minigames/core/BaseMinigame.h"
#include "minigames/core/MinigameLookup.h"
#include "minigames/core/Tasks.h"
#include "reflection/ClassField.h"
#include "reflection/ClassFieldImpl.h"
#include "reflection/ClassRegistration.h"
#include "widgets/WidgetSupport.h"

namespace Tarvo
{
TARVO_IMPLEMENT_CLASS(CAdderElement, 0)
TARVO_IMPLEMENT_CLASS(CAdderConnector, 0)

namespace
{
constexpr float kAdderQuarterTurn = 1.5707964f;
// The same constants name the action lists at registration and when they fire, so the two uses
// cannot drift apart.
constexpr const char* kOnCombinationSet = "OnCorrectCombinationSet";
constexpr const char* kOnCombinationFailed = "OnCorrectCombinationFailed";
} // namespace

// ---- CAdderElement

bool CAdderElement::RegisterFields(const std::shared_ptr<CClassTypeInfo>& type)
{
    using C = CAdderElement;
    type->AddField(CreateClassField("", "Number up", &C::m_numberUp));
    type->AddField(CreateClassField("", "Number down", &C::m_numberDown));
    type->AddField(CreateClassField("", "Number left", &C::m_numberLeft));
    type->AddField(CreateClassField("", "Number right", &C::m_numberRight));
    type->AddField(CreateClassField("", "loaded_from_save", &C::m_loadedFromSave));
    type->AddField(CreateClassField("", "rotation_state", &C::m_rotationState));
    SetFieldIntOption(
        ApplyFieldFlags(type->AddField(CreateClassField("", "Solution", &C::m_solution)), kFieldEnumerated), 0);
    return true;
}

CAdderElement::CAdderElement() = default;
CAdderElement::~CAdderElement() = default;

std::shared_ptr<CBaseMinigame> CAdderElement::GetMinigame()
{
    return FindOwningMinigame(*this, m_owner);
}

// During a turn this already gives the number of the coming state, which is why IsSolved asks
// IsRotating first.
int CAdderElement::GetCurrentNumber() const
{
    switch (m_rotationState)
    {
    case 1: return m_numberRight;
    case 2: return m_numberDown;
    case 3: return m_numberLeft;
    default: return m_numberUp;
    }
}

bool CAdderElement::IsRotating() const
{
    // m_turn stays set after a turn ends, so a null pointer only means that no turn was started
    // yet; the finished test covers the rest.
    return m_turn && !m_turn->IsFinished();
}

void CAdderElement::ApplySolution()
{
    // A running turn would carry the tile past its solution angle.
    if (m_turn)
        m_turn->Finish();
    m_rotationState = m_solution;
    SetGlobalRotation(float(m_solution) * kAdderQuarterTurn);
}

void CAdderElement::Click(int kind, const vec2& position)
{
    CPanel::Click(kind, position);
    const std::shared_ptr<CBaseMinigame> owner = GetMinigame();
    if (!owner || !owner->IsMinigameActive() || owner->IsBusy(nullptr) || IsRotating())
        return;
    if (kind != ClickLeft && kind != ClickTouch)
        return;
    // A click made while the cursor is hidden (a cutscene, a dialog) turns nothing.
    IKelm* const kelm = TarvoMinigamesObjectsLibrary::GetKelm();
    if (const std::shared_ptr<ICursor> cursor = kelm ? kelm->GetCursor() : nullptr)
        if (!cursor->GetCurrentCursor().visible)
            return;
    // Sets the exact angle of the old state before the state advances, so rounding left by earlier
    // turns does not add up. From state 3 the tile is set to three quarters, the state becomes 0
    // and the turn covers the last quarter; the next click then starts from angle 0.
    SetGlobalRotation(float(m_rotationState) * kAdderQuarterTurn);
    // Past the last quarter it comes back to 0 (tested before the addition:
    // a stored largest int has no int after it).
    m_rotationState = m_rotationState >= 3 ? 0 : m_rotationState + 1;
    m_turn = owner->RotateObject(std::dynamic_pointer_cast<CHierarchyObject2D>(GetSelf()), kAdderQuarterTurn,
                                 kTurnTime, 0.0f);
}

// ---- CAdderConnector

bool CAdderConnector::RegisterFields(const std::shared_ptr<CClassTypeInfo>& type)
{
    using C = CAdderConnector;
    type->AddField(CreateClassField("", "Solution number", &C::m_solutionNumber));
    type->AddField(CreateClassVectorField("", "Elements list", &C::m_elements));
    type->AddField(CreateClassField("", "combination_set", &C::m_combinationSet));
    AddActionListField(type, kOnCombinationSet);
    AddActionListField(type, kOnCombinationFailed);
    return true;
}

CAdderConnector::CAdderConnector() = default;
CAdderConnector::~CAdderConnector() = default;

// An empty list, or one whose tiles are all gone, sums to 0 and so counts as solved when the
// solution number is 0.
bool CAdderConnector::IsSolved()
{
    int sum = 0;
    for (reference_ptr<CAdderElement>& entry : m_elements)
    {
        const std::shared_ptr<CAdderElement> tile = entry.lock();
        if (!tile)
            continue;
        // Leaves m_combinationSet alone, so a turn in progress neither wins nor loses the
        // combination.
        if (tile->IsRotating())
            return false;
        sum += tile->GetCurrentNumber();
    }
    if (sum == m_solutionNumber)
    {
        if (!m_combinationSet)
        {
            FireActionsOfProperty(kOnCombinationSet);
            m_combinationSet = true;
        }
        return true;
    }
    if (m_combinationSet)
    {
        FireActionsOfProperty(kOnCombinationFailed);
        m_combinationSet = false;
    }
    return false;
}

// Fires nothing itself: the flag and the actions follow at the next IsSolved call.
void CAdderConnector::Solve()
{
    for (reference_ptr<CAdderElement>& entry : m_elements)
        if (const std::shared_ptr<CAdderElement> tile = entry.lock())
            tile->ApplySolution();
}

void RegisterAdderClasses()
{
    CAdderElement::GetStaticTypeInfo();
    CAdderConnector::GetStaticTypeInfo();
}
} // namespace Tarvo
