/*
 * Lets scripts unlock or complete a diary objective and test its state. Both actions resolve their
 * target, find the page generator responsible through ResolveObjectiveGenerator and hand the
 * objective over; they do not set its state themselves. A generator once found is remembered in
 * the action's own reference, so later firings can skip the walk up the tree. GatherFontTexts
 * looks for the same generator but remembers nothing.
 */
#include "game/diary/DiaryObjectiveActions.h"

#include "game/diary/DiaryObjective.h"
#include "game/diary/DiaryPageGenerator.h"
#include "reflection/ClassField.h"
#include "reflection/ClassFieldImpl.h"
#include "reflection/ClassRegistration.h"

namespace Tarvo
{
TARVO_IMPLEMENT_CLASS(CUnlockDiaryObjectiveAction, 0)
TARVO_IMPLEMENT_CLASS(CCompleteDiaryObjectiveAction, 0)
TARVO_IMPLEMENT_CLASS(CObjectiveStateCondition, 0)

namespace
{
// The nearest page generator above the objective (empty when none).
std::shared_ptr<CDiaryPageGenerator> GeneratorAbove(const std::shared_ptr<CDiaryObjective>& objective)
{
    // Accepts an unresolved objective, so callers may look for the generator first and test both
    // results afterwards.
    if (!objective)
        return nullptr;
    // The walk starts at the parent and stops at the first match: with generator B nested inside
    // A, an objective under B gets B.
    for (std::shared_ptr<IHierarchyObject> up = objective->GetParent(); up; up = up->GetParent())
        if (std::shared_ptr<CDiaryPageGenerator> generator = std::dynamic_pointer_cast<CDiaryPageGenerator>(up))
            return generator;
    return nullptr;
}

// The stored generator, else the one above the objective (then stored).
std::shared_ptr<CDiaryPageGenerator> ResolveObjectiveGenerator(reference_ptr<CDiaryPageGenerator>& stored,
                                                               const std::shared_ptr<CDiaryObjective>& objective)
{
    // A stored generator that still resolves wins without a look at the objective's present
    // parents. Once it no longer resolves, the search runs again and its result replaces the
    // reference.
    if (std::shared_ptr<CDiaryPageGenerator> generator = stored.lock())
        return generator;
    std::shared_ptr<CDiaryPageGenerator> generator = GeneratorAbove(objective);
    // Stored only on success, so a failed search leaves the reference as it was and the next
    // firing tries again.
    if (generator)
        stored.SetGuid(generator->GetGUID());
    return generator;
}
} // namespace

bool CUnlockDiaryObjectiveAction::RegisterFields(const std::shared_ptr<CClassTypeInfo>& type)
{
    SetFieldDescription(type->AddField(CreateClassField("", "Target", &CUnlockDiaryObjectiveAction::m_target)),
                        "The DiaryObjective to be unlocked by this action.");
    return true;
}
CUnlockDiaryObjectiveAction::CUnlockDiaryObjectiveAction() = default;
CUnlockDiaryObjectiveAction::~CUnlockDiaryObjectiveAction() = default;

bool CUnlockDiaryObjectiveAction::DoFireAction()
{
    const std::shared_ptr<CDiaryObjective> objective = m_target.lock();
    const std::shared_ptr<CDiaryPageGenerator> generator = ResolveObjectiveGenerator(m_generator, objective);
    // Both tests are needed: a remembered generator can resolve while the target does not, and a
    // target can resolve with no generator above it.
    if (!objective || !generator)
        return false;
    generator->OnObjectiveAdded(objective);
    return true;
}

void CUnlockDiaryObjectiveAction::GatherFontTexts(std::vector<std::pair<std::string, std::string>>& pairs)
{
    CActionLogic::GatherFontTexts(pairs);
    const std::shared_ptr<CDiaryObjective> objective = m_target.lock();
    if (!objective)
        return;
    // Works on a local pointer instead of calling ResolveObjectiveGenerator, so gathering fonts
    // does not change the action's stored reference.
    std::shared_ptr<CDiaryPageGenerator> generator = m_generator.lock();
    if (!generator)
        generator = GeneratorAbove(objective);
    // The font names come from the generator's styles, so without one only the pairs of the base
    // class remain.
    if (!generator)
        return;
    std::string font;
    // One string serves all five queries, and its content is used only after a query has returned
    // true, so a missing style adds no pair and cannot pass on the font of the query before. With
    // all five fonts present the title is added three times and the description twice; with only
    // the two active fonts, once each.
    if (generator->GetActiveTitleFontName(font))
        pairs.emplace_back(font, objective->GetTitle());
    if (generator->GetInactiveTitleFontName(font))
        pairs.emplace_back(font, objective->GetTitle());
    if (generator->GetAddedObjectiveLabelFontName(font))
        pairs.emplace_back(font, objective->GetTitle());
    if (generator->GetActiveDescFontName(font))
        pairs.emplace_back(font, objective->GetDescriptionKey());
    if (generator->GetInactiveDescFontName(font))
        pairs.emplace_back(font, objective->GetDescriptionKey());
}

bool CCompleteDiaryObjectiveAction::RegisterFields(const std::shared_ptr<CClassTypeInfo>& type)
{
    SetFieldDescription(type->AddField(CreateClassField("", "Target", &CCompleteDiaryObjectiveAction::m_target)),
                        "The DiaryObjective to be completed by this action.");
    return true;
}
CCompleteDiaryObjectiveAction::CCompleteDiaryObjectiveAction() = default;
CCompleteDiaryObjectiveAction::~CCompleteDiaryObjectiveAction() = default;

bool CCompleteDiaryObjectiveAction::DoFireAction()
{
    const std::shared_ptr<CDiaryObjective> objective = m_target.lock();
    // This action keeps a generator reference of its own, so it does its own search even if an
    // unlock action for the same objective has already found the generator.
    const std::shared_ptr<CDiaryPageGenerator> generator = ResolveObjectiveGenerator(m_generator, objective);
    if (!objective || !generator)
        return false;
    generator->OnObjectiveCompleted(objective);
    return true;
}

bool CObjectiveStateCondition::RegisterFields(const std::shared_ptr<CClassTypeInfo>& type)
{
    using C = CObjectiveStateCondition;
    SetFieldDescription(type->AddField(CreateClassField("", "Target", &C::m_target)),
                        "A DiaryObjective object to be checked by this condition.");
    const std::shared_ptr<CClassField> state = type->AddField(CreateClassField("", "Objective state", &C::m_objectiveState));
    SetFieldDescription(state, "Objective state");
    SetFieldIntOption(ApplyFieldFlags(state, kFieldEnumerated), 0);
    return true;
}
CObjectiveStateCondition::CObjectiveStateCondition() = default;
CObjectiveStateCondition::~CObjectiveStateCondition() = default;

bool CObjectiveStateCondition::CheckCondition()
{
    const std::shared_ptr<CDiaryObjective> objective = m_target.lock();
    // The result is meant to be false after the reversal as well: a reversed condition returns
    // true here, which the reversal turns into false, and a plain one returns false directly.
    if (!objective)
        return IsReversed();
    // An exact match, not a minimum: a condition that asks for 1 (active) stops holding once the
    // objective reaches 2 (completed).
    return objective->GetState() == m_objectiveState;
}
} // namespace Tarvo
