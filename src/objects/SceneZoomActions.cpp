/*
 * Registers the editable fields of two zoom actions and carries the actions out against a scene.
 * Both look the scene up anew at each firing, through one shared helper, so no scene is kept
 * between firings. A false result means that no scene was found; the glide itself is left to the
 * scene, which gets the duration along with the request.
 */
#include "objects/SceneZoomActions.h"

#include "reflection/ClassFieldImpl.h"
#include "reflection/ClassRegistration.h"
#include "scene2d/BaseScene2D.h"
#include "scene2d/HierarchyObject2D.h"
#include "scene2d/ZoomingRectangle.h"

namespace Tarvo
{
namespace
{
// The target scene when it resolves, else the scene that contains the action.
std::shared_ptr<CBaseScene2D> SceneOf(reference_ptr<CBaseScene2D>& target, const CHierarchyObject& action)
{
    // A target that is set but no longer locks falls through to the containing scene, just like
    // one never set.
    if (!target.IsNull())
        if (std::shared_ptr<CBaseScene2D> scene = target.lock())
            return scene;
    return CHierarchyObject2D::FindParentScene(action);
}
} // namespace

// ---- CSetZoomingRectangleAction

TARVO_IMPLEMENT_CLASS(CSetZoomingRectangleAction, 0)

bool CSetZoomingRectangleAction::RegisterFields(const std::shared_ptr<CClassTypeInfo>& type)
{
    type->AddField(CreateClassField("", "Target Scene", &CSetZoomingRectangleAction::m_targetScene));
    type->AddField(CreateClassField("", "ZoomingRectangle to set", &CSetZoomingRectangleAction::m_rectangle));
    type->AddField(CreateClassField("", "Time of action", &CSetZoomingRectangleAction::m_time));
    return true;
}

CSetZoomingRectangleAction::CSetZoomingRectangleAction() = default;
CSetZoomingRectangleAction::~CSetZoomingRectangleAction() = default;

bool CSetZoomingRectangleAction::DoFireAction()
{
    const std::shared_ptr<CBaseScene2D> scene = SceneOf(m_targetScene, *this);
    if (!scene)
        return false;
    // A null rectangle is passed on rather than skipped, because it is itself a request; the
    // action still succeeds.
    scene->SetZoomingRectangle(m_rectangle.IsNull() ? nullptr : m_rectangle.lock(), m_time);
    return true;
}

// ---- CEnsureSceneZoomAction

TARVO_IMPLEMENT_CLASS(CEnsureSceneZoomAction, 0)

bool CEnsureSceneZoomAction::RegisterFields(const std::shared_ptr<CClassTypeInfo>& type)
{
    type->AddField(CreateClassField("", "Target Scene", &CEnsureSceneZoomAction::m_targetScene));
    type->AddField(CreateClassField("", "Zoom Factor", &CEnsureSceneZoomAction::m_zoomFactor));
    type->AddField(CreateClassField("", "Time", &CEnsureSceneZoomAction::m_time));
    SetFieldDescription(type->AddField(CreateClassField("", "Zoom Should Be Greater",
                                                        &CEnsureSceneZoomAction::m_zoomShouldBeGreater)),
                        "If checked zooming will be performed if actual scene have factor less than Zoom Factor "
                        "property, otherwise if greater");
    return true;
}

CEnsureSceneZoomAction::CEnsureSceneZoomAction() = default;
CEnsureSceneZoomAction::~CEnsureSceneZoomAction() = default;

bool CEnsureSceneZoomAction::DoFireAction()
{
    const std::shared_ptr<CBaseScene2D> scene = SceneOf(m_targetScene, *this);
    if (!scene)
        return false;
    const bool above = scene->GetZoomFactor().y > m_zoomFactor;
    // Zooms only when the scene is on the wrong side of the factor. With 1.1 and the flag set, 1.5
    // is left alone while 1.0 zooms in; with it cleared, 1.5 zooms out and 1.0 stays. Exactly 1.1
    // counts as not above, so only the set flag issues a zoom there.
    if (m_zoomShouldBeGreater != above)
        scene->ZoomToPoint(scene->GetZoomArea().Area.GetCenter(), m_time, m_zoomFactor, true);
    return true;
}
} // namespace Tarvo
