#pragma once
// CSuddenZoom: a short camera effect. StartSuddenZoom takes over the view of
// the 2D scene above the object, plays "Sudden Zoom Scenario" and, while it
// runs, shows every frame the part of the scene around "Zooming Point"
// enlarged by "Magnification" (both read anew each frame, so the scenario
// may key them). In a wide scene of a project that is not widescreen the
// centre moves 128 to the left. Meanwhile cursor layer 14 is hidden and
// input filter level 8 blocks every widget. When the scenario fires "OnEnd"
// the view, the cursor and the input come back, and the trigger "OnEnd"
// fires, then the actions of "OnEnd".
//
// Refused with an error and false: a second start while running ("SuddenZoom
// %s already started!"), no scene above ("... can not find scene!"), no
// scenario ("... hasn't scenario!"). A running effect whose scenario goes
// away ends itself with a warning; one whose scene goes away shows nothing
// and ends with its scenario; one that is destroyed gives the cursor and
// input back. "OnScenarioEnd" while idle does nothing.
//
// Main thread only.
#include "reflection/Reference.h"
#include "scene/HierarchyObject.h"
#include "values/MathTypes.h"

#include <memory>

namespace Tarvo
{
class CBaseScene2D;
class CScenario;

class CSuddenZoom : public CHierarchyObject
{
    TARVO_DECLARE_CLASS(CSuddenZoom, CHierarchyObject)

public:
    static constexpr int kFilterLevel = 8;
    static constexpr int kCursorLayer = 14;

    CSuddenZoom();
    ~CSuddenZoom() override;

    virtual bool StartSuddenZoom();
    // The end of the scenario (registered "OnScenarioEnd").
    void OnScenarioEnd();
    bool IsRunning() const { return m_started; }
    std::shared_ptr<CBaseScene2D> FindScene() const;

    void Update(float timeStep) override;
    void Destroy() override;

private:
    // Puts view, cursor and input back; fire: "OnEnd" too.
    void End(bool fire);

    vec2 m_zoomingPoint;
    float m_magnification = 1.0f;
    reference_ptr<CScenario> m_scenario;
    bool m_started = false;
    std::weak_ptr<CBaseScene2D> m_scene;
    vec2 m_savedViewPosition;
    vec2 m_savedViewSize;
};

} // namespace Tarvo
