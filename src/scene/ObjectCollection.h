#pragma once
// The result list of object queries: shared pointers to the objects found, in
// the order the query added them. The entries keep their objects alive until
// the collection goes.
#include <memory>
#include <vector>

namespace Tarvo
{
class IHierarchyObject;

class IHierarchyObjectCollection
{
public:
    virtual ~IHierarchyObjectCollection() = default;
    virtual int GetCount() const = 0;
    // Empty for an index out of range.
    virtual std::shared_ptr<IHierarchyObject> GetObject(int index) const = 0;
};

class CHierarchyObjectCollection final : public IHierarchyObjectCollection
{
public:
    int GetCount() const override { return static_cast<int>(m_objects.size()); }
    std::shared_ptr<IHierarchyObject> GetObject(int index) const override
    {
        if (index < 0 || static_cast<size_t>(index) >= m_objects.size())
            return nullptr;
        return m_objects[static_cast<size_t>(index)];
    }
    void Add(const std::shared_ptr<IHierarchyObject>& object) { m_objects.push_back(object); }

private:
    std::vector<std::shared_ptr<IHierarchyObject>> m_objects;
};
} // namespace Tarvo
