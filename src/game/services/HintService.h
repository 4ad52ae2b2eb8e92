#pragma once
// IHintService: what the other areas of the game ask of the hints, installed
// by the hints' area at start-up (RegisterHintsClasses). The default answers
// as a game without a hint system: there is no hint to end.
//
// Main thread only.
#include <memory>

namespace Tarvo
{
class IHintService
{
public:
    virtual ~IHintService() = default;
    // Ends the hint shown now, if any. Default: nothing.
    virtual void CancelHint() {}
};

// Installs the hints' answers (empty: the default again).
void SetHintService(std::shared_ptr<IHintService> service);
IHintService& GetHintService();
} // namespace Tarvo
