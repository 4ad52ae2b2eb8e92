#pragma once
// CStartSuddenZoomAction starts "Target" (a sudden zoom) and answers what it
// answers: false when the sudden zoom cannot be found. It does not act in a
// dry run.
//
// Main thread only.
#include "reflection/Reference.h"
#include "scene/ActionLogic.h"

namespace Tarvo
{
class CSuddenZoom;

class CStartSuddenZoomAction : public CActionLogic
{
    TARVO_DECLARE_CLASS(CStartSuddenZoomAction, CActionLogic)

public:
    CStartSuddenZoomAction();
    ~CStartSuddenZoomAction() override;

    bool DoFireAction() override;

private:
    reference_ptr<CSuddenZoom> m_target;
};
} // namespace Tarvo
