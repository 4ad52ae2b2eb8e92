#pragma once
// CItemLogicSettings: the content object that carries the game's item rule
// "Drop Item On Wrong Move": after a use of the held item on a scene object
// that did not succeed, the item goes back into the inventory at once
// instead of staying held.
//
// The instance created last is the current one; destroying the current one
// leaves none (the rule then reads false, even when older instances still
// exist), destroying another one changes nothing. The current instance is
// held weakly, so an instance freed without being destroyed is never read.
//
// Main thread only.
#include "scene/HierarchyObject.h"

namespace Tarvo
{
class CItemLogicSettings : public CHierarchyObject
{
    TARVO_DECLARE_CLASS(CItemLogicSettings, CHierarchyObject)

public:
    CItemLogicSettings();
    ~CItemLogicSettings() override;

    // The current instance's rule; false without a current instance.
    static bool GetDropItemOnWrongMove();
    // The current instance, empty when none.
    static std::shared_ptr<CItemLogicSettings> GetCurrent();

    bool GetDropOnWrongMove() const { return m_dropItemOnWrongMove; }
    void SetDropOnWrongMove(bool drop) { m_dropItemOnWrongMove = drop; }

    void OnCreate(bool loading) override;
    void Destroy() override;

private:
    bool m_dropItemOnWrongMove = false;
};
} // namespace Tarvo
