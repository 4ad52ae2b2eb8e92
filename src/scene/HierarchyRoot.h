#pragma once
// CHierarchyRoot: the single root of a scene tree. Its name follows the
// hierarchy's name; it fires the scene's location events and remembers, in two
// reflected flags, whether the scene was entered before.
#include "scene/HierarchyObject.h"

namespace Tarvo
{
class CHierarchyRoot : public CHierarchyObject
{
    TARVO_DECLARE_CLASS(CHierarchyRoot, CHierarchyObject)

public:
    static constexpr uint32_t kFirstEnterFlag = 1;
    static constexpr uint32_t kFirstEnterPassedFlag = 2;

    CHierarchyRoot();

    // The hierarchy's name when it has a non-empty one, else the own name.
    const std::string& GetName() const override;
    // Fires "OnEnterLocation"; on the first entry also "OnFirstEnterLocation";
    // from the second entry on "FirstEnter" is clear.
    void EnterLocation() override;
    void LeaveLocation() override;
    // A root has no parent: a non-empty parent is reported as an error (and
    // stored all the same; the hierarchy never gives one).
    void SetParent(const std::shared_ptr<CHierarchyObject>& parent) override;

    bool IsFirstEnter() const { return (m_objectFlags & kFirstEnterFlag) != 0; }
    bool IsFirstEnterPassed() const { return (m_objectFlags & kFirstEnterPassedFlag) != 0; }

    static std::weak_ptr<CTriggerDef> s_onLeaveLocation;
    static std::weak_ptr<CTriggerDef> s_onEnterLocation;
    static std::weak_ptr<CTriggerDef> s_onFirstEnterLocation;
};
} // namespace Tarvo
