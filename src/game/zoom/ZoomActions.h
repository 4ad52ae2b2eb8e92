#pragma once
// The scripted actions about zooming.
//
// On a 2D scene ("Target"; an unresolved one fails with false):
//  - CBlockZoomingAction / CUnblockZoomingAction set and clear the scene's
//    zoom-blocked flag (a plain flag: one unblock undoes any blocks);
//  - CUnzoomAction zooms the view back out over "Time" about the scene's
//    anchor, CZoomToPointAction zooms it over "Time" so that "Position" is
//    in the middle, at the scene's largest zoom; with "Block zooming" either
//    blocks the player's zooming at once, when the zoom starts.
//
// On a close-up: CDecZoomCounterAction counts down the "Expired Counter" of
// its "Target", or without one of the close-up that contains the action; it
// fails (false) without a close-up. In the hint search's dry run it only
// fires the close-up's "OnExpired" when the counter stands at 1, and answers
// true in every case.
//
// Main thread only.
#include "reflection/Reference.h"
#include "scene/ActionLogic.h"
#include "values/MathTypes.h"

namespace Tarvo
{
class CBaseScene2D;
class CZoomContent;

class CBlockZoomingAction : public CActionLogic
{
    TARVO_DECLARE_CLASS(CBlockZoomingAction, CActionLogic)

public:
    CBlockZoomingAction();
    ~CBlockZoomingAction() override;
    bool DoFireAction() override;

private:
    reference_ptr<CBaseScene2D> m_target;
};

class CUnblockZoomingAction : public CActionLogic
{
    TARVO_DECLARE_CLASS(CUnblockZoomingAction, CActionLogic)

public:
    CUnblockZoomingAction();
    ~CUnblockZoomingAction() override;
    bool DoFireAction() override;

private:
    reference_ptr<CBaseScene2D> m_target;
};

class CUnzoomAction : public CActionLogic
{
    TARVO_DECLARE_CLASS(CUnzoomAction, CActionLogic)

public:
    CUnzoomAction();
    ~CUnzoomAction() override;
    bool DoFireAction() override;

private:
    reference_ptr<CBaseScene2D> m_target;
    float m_time = 1.0f;
    bool m_blockZooming = false;
};

class CZoomToPointAction : public CActionLogic
{
    TARVO_DECLARE_CLASS(CZoomToPointAction, CActionLogic)

public:
    CZoomToPointAction();
    ~CZoomToPointAction() override;
    bool DoFireAction() override;

private:
    reference_ptr<CBaseScene2D> m_target;
    vec2 m_position{0.0f, 0.0f};
    float m_time = 1.0f;
    bool m_blockZooming = false;
};

class CDecZoomCounterAction : public CActionLogic
{
    TARVO_DECLARE_CLASS(CDecZoomCounterAction, CActionLogic)

public:
    CDecZoomCounterAction();
    ~CDecZoomCounterAction() override;
    bool DoFireAction() override;
    bool DoFakeFireAction() override;
    // "Target", or without one the close-up that contains the action.
    std::shared_ptr<CZoomContent> FindZoom();

private:
    reference_ptr<CZoomContent> m_target;
};

void RegisterZoomActionClasses();
} // namespace Tarvo
