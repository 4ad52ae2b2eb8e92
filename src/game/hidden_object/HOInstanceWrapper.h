#pragma once
// The runs an HO switcher leads to, seen through one small interface:
// whether a run is active (the switcher takes input and sparkles while one
// is), whether it has ended, and its start.
//
// cIHOSInstanceWrapper: an interactive hidden-object search (a row of slots
// filled with found items), reached through the searches' service. Active
// while it lives and has not ended; a search that is gone is neither active
// nor finished and starts nothing.
//
// Main thread only.
#include <memory>
#include <vector>

namespace Tarvo
{
class CHierarchyObject;
class IHierarchy;

class cHoInstanceWrapper
{
public:
    virtual ~cHoInstanceWrapper() = default;
    virtual bool IsActive() const = 0;
    virtual bool IsFinished() const = 0;
    virtual void Start() = 0;
};

class cIHOSInstanceWrapper final : public cHoInstanceWrapper
{
public:
    explicit cIHOSInstanceWrapper(std::weak_ptr<CHierarchyObject> search) : m_search(std::move(search)) {}
    bool IsActive() const override;
    bool IsFinished() const override;
    void Start() override;

private:
    std::weak_ptr<CHierarchyObject> m_search;
};

// Appends a wrapper for each live interactive search of the hierarchy.
void AddInteractiveSearchWrappers(const std::shared_ptr<IHierarchy>& hierarchy,
                                  std::vector<std::shared_ptr<cHoInstanceWrapper>>& wrappers);
} // namespace Tarvo
