#pragma once
// CSuddenZoom: an object that takes the scene view over for a scenario of
// its own. It knows only whether it runs: StartSuddenZoom
// refuses a second start with the error "SuddenZoom %s already started!"
// and answers false; otherwise it starts and answers true. EndSuddenZoom
// ends the run. Taking over the view and playing the scenario are not built
// yet.
//
// Main thread only.
#include "scene/HierarchyObject.h"

namespace Tarvo
{
class CSuddenZoom : public CHierarchyObject
{
    TARVO_DECLARE_CLASS(CSuddenZoom, CHierarchyObject)

public:
    CSuddenZoom();
    ~CSuddenZoom() override;

    virtual bool StartSuddenZoom();
    virtual void EndSuddenZoom();
    bool IsRunning() const { return m_running; }

private:
    bool m_running = false;
};

} // namespace Tarvo
