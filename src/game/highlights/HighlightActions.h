#pragma once
// The highlight actions. CInvokeHLAction shows its "Highlight" (a CHighLight
// logs "Invoking HL %s" and is invoked, a CHighLightEx logs "Invoking HL: %s"
// and is invoked); CCloseHLAction closes it (a typing highlight completes
// its text first, as a click does). The reference is resolved at every
// firing; a target that cannot be found makes the firing answer false, one
// that is no highlight answers true; neither shows or closes anything.
//
// Main thread only.
#include "reflection/Reference.h"
#include "scene/ActionLogic.h"

namespace Tarvo
{
class CInvokeHLAction : public CActionLogic
{
    TARVO_DECLARE_CLASS(CInvokeHLAction, CActionLogic)

public:
    CInvokeHLAction();
    ~CInvokeHLAction() override;

    bool DoFireAction() override;

private:
    reference_ptr<IHierarchyObject> m_highlight;
};

class CCloseHLAction : public CActionLogic
{
    TARVO_DECLARE_CLASS(CCloseHLAction, CActionLogic)

public:
    CCloseHLAction();
    ~CCloseHLAction() override;

    bool DoFireAction() override;

private:
    reference_ptr<IHierarchyObject> m_highlight;
};
} // namespace Tarvo
