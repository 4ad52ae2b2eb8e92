#pragma once
// IDiaryService: what the other areas of the game ask of the diary, installed
// by the diary's area at start-up (RegisterDiaryClasses). The default answers
// as a game without a diary: no object is a diary objective.
//
// Main thread only.
#include <memory>
#include <optional>

namespace Tarvo
{
class CHierarchyObject;

class IDiaryService
{
public:
    virtual ~IDiaryService() = default;
    // The state of a diary objective (0 not yet in the diary, 1 added,
    // 2 completed); empty when the object is no objective. Default: empty.
    virtual std::optional<int> GetObjectiveState(const CHierarchyObject& /*object*/) { return std::nullopt; }
};

// Installs the diary's answers (empty: the default again).
void SetDiaryService(std::shared_ptr<IDiaryService> service);
IDiaryService& GetDiaryService();
} // namespace Tarvo
