/*
 * Puts a stateless adapter in front of the hint system, so that other areas reach it through
 * IHintService. Each call looks up the current CHintSystem afresh, so a system loaded or replaced
 * after registration is picked up with no further setup.
 */
#include "game/hints/HintsClasses.h"

#include "game/hints/HintSystem.h"
#include "game/services/HintService.h"

namespace Tarvo
{
namespace
{
// The other areas' questions about the hint system; without a loaded one
// they answer as the defaults.
class CHintAnswers final : public IHintService
{
public:
    void CancelHint() override
    {
        if (const std::shared_ptr<CHintSystem> hints = CHintSystem::GetInstance())
            hints->CancelHint();
    }
    bool HasHintSystem() override { return CHintSystem::GetInstance() != nullptr; }
    bool HasHintIn(const std::shared_ptr<IHierarchy>& scene) override
    {
        // The shared pointer keeps the system alive for the length of the query; with none loaded,
        // the short-circuit below answers false.
        const std::shared_ptr<CHintSystem> hints = CHintSystem::GetInstance();
        return hints && hints->HasHintIn(scene);
    }
    void SetGlimmeringEnabled(bool enabled) override
    {
        if (const std::shared_ptr<CHintSystem> hints = CHintSystem::GetInstance())
            hints->SetGlimmeringEnabled(enabled);
    }
    bool HasHintOnObject(const std::shared_ptr<CHierarchyObject>& object) override
    {
        const std::shared_ptr<CHintSystem> hints = CHintSystem::GetInstance();
        return hints && hints->HasUseOrCollectHintIn(object);
    }
    // A pick ends the hint by the same path as an explicit cancel.
    void OnItemPicked() override { CancelHint(); }
    void ShowHintButton(bool show) override
    {
        if (const std::shared_ptr<CHintSystem> hints = CHintSystem::GetInstance())
            hints->ShowHintButton(show);
    }
};
} // namespace

void RegisterHintsClasses()
{
    RegisterHintSystemClasses();
    SetHintService(std::make_shared<CHintAnswers>());
}
} // namespace Tarvo
