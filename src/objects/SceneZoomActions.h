#pragma once
// The two scripted actions that drive a scene's zoom from content. Each acts
// on its "Target Scene", or, when that is empty, on the scene that contains
// the action; with neither it fails (false) without a word.
//
// CSetZoomingRectangleAction gives the scene another zooming rectangle (an
// empty or dead one returns the scene to its own zoom area): the view glides
// over "Time of action" seconds to the new area shown whole.
//
// CEnsureSceneZoomAction makes sure the scene is zoomed in (or, with "Zoom
// Should Be Greater" cleared, out) at least to "Zoom Factor": when the
// vertical zoom factor is not above the factor (or, cleared, is above it),
// the view zooms to the factor about the centre of the zoom area over "Time"
// seconds. It succeeds whenever it found a scene. Main thread only.
#include "reflection/Reference.h"
#include "scene/ActionLogic.h"

#include <memory>

namespace Tarvo
{
class CBaseScene2D;
class CZoomingRectangle;

class CSetZoomingRectangleAction : public CActionLogic
{
    TARVO_DECLARE_CLASS(CSetZoomingRectangleAction, CActionLogic)

public:
    CSetZoomingRectangleAction();
    ~CSetZoomingRectangleAction() override;
    bool DoFireAction() override;

private:
    reference_ptr<CZoomingRectangle> m_rectangle;
    reference_ptr<CBaseScene2D> m_targetScene;
    float m_time = 1.0f;
};

class CEnsureSceneZoomAction : public CActionLogic
{
    TARVO_DECLARE_CLASS(CEnsureSceneZoomAction, CActionLogic)

public:
    CEnsureSceneZoomAction();
    ~CEnsureSceneZoomAction() override;
    bool DoFireAction() override;

private:
    reference_ptr<CBaseScene2D> m_targetScene;
    float m_zoomFactor = 1.1f;
    float m_time = 0.25f;
    bool m_zoomShouldBeGreater = true;
};
} // namespace Tarvo
