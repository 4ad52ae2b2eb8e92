#include "game/hints/HintsClasses.h"

#include "game/hints/HintSystem.h"
#include "game/services/HintService.h"

namespace Tarvo
{
namespace
{
// The other areas' questions about the hint system.
class CHintAnswers final : public IHintService
{
public:
    void CancelHint() override
    {
        if (const std::shared_ptr<CHintSystem> hints = CHintSystem::GetInstance())
            hints->CancelHint();
    }
};
} // namespace

void RegisterHintsClasses()
{
    RegisterHintSystemClasses();
    SetHintService(std::make_shared<CHintAnswers>());
}
} // namespace Tarvo
