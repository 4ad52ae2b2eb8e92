#pragma once
// The open behaviours of the inventory panels (the item bar of
// game/items and the hidden-object list of names): small scene objects that a
// panel lists under its "Open Behavior" group and that turn the panel's open
// progress (0 closed, 1 open) into an effect. They hold no time of their own:
// each is a mapping from progress to effect plus the duration a full open or
// close takes.
//
// CInvOpenBehavior is their base: duration 1, applying does nothing, and
// "Active" (an inactive behaviour is not listed). Its kinds live with the item
// bar (items/InvOpenBehavior.h).
//
// COpenBehaviorList is what a panel keeps of them: at load the active
// behaviours of its group in group order, and the open speed, one over the
// longest duration among them (one per second when that is not a positive
// number). Applying hands the progress to each behaviour in list order with
// the panel as its target.
//
// Nothing is logged. Main thread only.
#include "reflection/Reference.h"
#include "scene/HierarchyObject.h"

#include <memory>
#include <vector>

namespace Tarvo
{
class CClassField;
class CClassTypeInfo;
class CHierarchyObject2D;

class CInvOpenBehavior : public CHierarchyObject
{
    TARVO_DECLARE_CLASS(CInvOpenBehavior, CHierarchyObject)

public:
    CInvOpenBehavior();
    ~CInvOpenBehavior() override;

    // Seconds a full open or close takes.
    virtual float GetDuration() { return 1.0f; }
    virtual void ApplyProgress(float progress, const std::shared_ptr<CHierarchyObject2D>& target);

    bool IsActive() const { return m_active; }
    void SetActive(bool active) { m_active = active; }

private:
    bool m_active = true;
};

class COpenBehaviorList
{
public:
    // Registers the link field "Open Behavior", whose editor list offers
    // CInvOpenBehavior and the classes derived from it; the field.
    static std::shared_ptr<CClassField> AddField(const std::shared_ptr<CClassTypeInfo>& type);

    // Lists the active behaviours grouped under the field of the owner and
    // takes the open speed from them; false (list empty, speed unchanged)
    // when there are none.
    bool Collect(const std::shared_ptr<IHierarchyObject>& owner, const std::shared_ptr<CClassField>& field);
    // Every listed behaviour's ApplyProgress, in list order.
    void Apply(float progress, const std::shared_ptr<CHierarchyObject2D>& target) const;
    void Clear() { m_behaviors.clear(); }

    bool IsEmpty() const { return m_behaviors.empty(); }
    float GetOpenSpeed() const { return m_openSpeed; }
    const std::vector<std::shared_ptr<CInvOpenBehavior>>& GetBehaviors() const { return m_behaviors; }

private:
    std::vector<std::shared_ptr<CInvOpenBehavior>> m_behaviors;
    float m_openSpeed = 1.0f;
};

// Registers the behaviour base class.
void RegisterOpenBehaviorBaseClass();
} // namespace Tarvo
