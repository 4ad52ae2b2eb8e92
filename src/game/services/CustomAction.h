#pragma once
// CCustomAction: a named entry point, not an action: trigger actions run its
// group "OnTrigger". With "Only Once" it runs once outside dry runs ("Was
// executed", saved with the scene, then refuses further runs).
//
// CTriggerAction: runs the entry point its "Custom action" names, in the
// current dry-run mode (a dry run does not use a run-once entry point up). A
// reference that does not resolve logs "Null target for <full name>: Trigger
// Action" and gives false.
#include "reflection/Reference.h"
#include "scene/ActionLogic.h"

namespace Tarvo
{
class CCustomAction : public CHierarchyObject
{
    TARVO_DECLARE_CLASS(CCustomAction, CHierarchyObject)

public:
    static constexpr uint32_t kOnlyOnceFlag = 0x400;    // "Only Once", bit 10
    static constexpr uint32_t kWasExecutedFlag = 0x800; // "Was executed", bit 11

    CCustomAction();
    ~CCustomAction() override;

    // Runs "OnTrigger" (unless a run-once entry point has run); true when a
    // member fired. Outside a dry run a run-once entry point is then marked.
    virtual bool Execute(bool dryRun);

    bool IsOnlyOnce() const { return (m_objectFlags & kOnlyOnceFlag) != 0; }
    bool WasExecuted() const { return (m_objectFlags & kWasExecutedFlag) != 0; }
};

class CTriggerAction : public CActionLogic
{
    TARVO_DECLARE_CLASS(CTriggerAction, CActionLogic)

public:
    CTriggerAction();
    ~CTriggerAction() override;

    bool DoFireAction() override;
    bool DoFakeFireAction() override;

private:
    reference_ptr<CCustomAction> m_customAction;
};
} // namespace Tarvo
