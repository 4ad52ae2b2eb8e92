/*
 * Carries out scripted zoom actions as calls on a 2D scene or a close-up. Each class offers its
 * settings as editor fields in RegisterFields; when fired, it resolves its target, makes the call
 * and returns true, or returns false when there is no target. The scene actions share the scene's
 * zoom-blocked flag, so one action's block lasts until something clears it. The counter action
 * alone has a fallback target and its own dry run.
 */
#include "game/zoom/ZoomActions.h"

#include "game/zoom/ZoomContent.h"
#include "kernel/Log.h"
#include "reflection/ClassField.h"
#include "reflection/ClassFieldImpl.h"
#include "reflection/ClassRegistration.h"
#include "reflection/ClassTypeInfo.h"
#include "scene2d/BaseScene2D.h"

namespace Tarvo
{
namespace
{
// Shared by the actions with the same fields, so that their editor descriptions stay alike.
constexpr const char* kSceneTargetText = "The scene to apply the zoom to.";
constexpr const char* kTimeText = "Duration of the zooming effect.";
constexpr const char* kBlockText = "When selected, zooming will be disabled after the animation ends.";
} // namespace

TARVO_IMPLEMENT_CLASS(CBlockZoomingAction, 0)
TARVO_IMPLEMENT_CLASS(CUnblockZoomingAction, 0)
TARVO_IMPLEMENT_CLASS(CUnzoomAction, 0)
TARVO_IMPLEMENT_CLASS(CZoomToPointAction, 0)
TARVO_IMPLEMENT_CLASS(CDecZoomCounterAction, 0)

bool CBlockZoomingAction::RegisterFields(const std::shared_ptr<CClassTypeInfo>& type)
{
    SetFieldDescription(type->AddField(CreateClassField("", "Target", &CBlockZoomingAction::m_target)),
                        kSceneTargetText);
    return true;
}

bool CUnblockZoomingAction::RegisterFields(const std::shared_ptr<CClassTypeInfo>& type)
{
    SetFieldDescription(type->AddField(CreateClassField("", "Target", &CUnblockZoomingAction::m_target)),
                        kSceneTargetText);
    return true;
}

bool CUnzoomAction::RegisterFields(const std::shared_ptr<CClassTypeInfo>& type)
{
    using C = CUnzoomAction;
    SetFieldDescription(type->AddField(CreateClassField("", "Target", &C::m_target)), kSceneTargetText);
    SetFieldDescription(type->AddField(CreateClassField("", "Time", &C::m_time)), kTimeText);
    SetFieldDescription(type->AddField(CreateClassField("", "Block zooming", &C::m_blockZooming)), kBlockText);
    return true;
}

bool CZoomToPointAction::RegisterFields(const std::shared_ptr<CClassTypeInfo>& type)
{
    using C = CZoomToPointAction;
    SetFieldDescription(type->AddField(CreateClassField("", "Target", &C::m_target)), kSceneTargetText);
    SetFieldDescription(type->AddField(CreateClassField("", "Position", &C::m_position)),
                        "Select a position on the screen that should be in the center after zooming.");
    SetFieldDescription(type->AddField(CreateClassField("", "Time", &C::m_time)), kTimeText);
    SetFieldDescription(type->AddField(CreateClassField("", "Block zooming", &C::m_blockZooming)), kBlockText);
    return true;
}

bool CDecZoomCounterAction::RegisterFields(const std::shared_ptr<CClassTypeInfo>& type)
{
    type->AddField(CreateClassField("", "Target", &CDecZoomCounterAction::m_target));
    return true;
}

// Defined here and not in the header, where the target classes are only declared in advance; their
// full definitions are included above.
CBlockZoomingAction::CBlockZoomingAction() = default;
CBlockZoomingAction::~CBlockZoomingAction() = default;
CUnblockZoomingAction::CUnblockZoomingAction() = default;
CUnblockZoomingAction::~CUnblockZoomingAction() = default;
CUnzoomAction::CUnzoomAction() = default;
CUnzoomAction::~CUnzoomAction() = default;
CZoomToPointAction::CZoomToPointAction() = default;
CZoomToPointAction::~CZoomToPointAction() = default;
CDecZoomCounterAction::CDecZoomCounterAction() = default;
CDecZoomCounterAction::~CDecZoomCounterAction() = default;

bool CBlockZoomingAction::DoFireAction()
{
    // The shared pointer keeps the scene alive until the method returns, whatever the call sets
    // off.
    const std::shared_ptr<CBaseScene2D> scene = m_target.lock();
    if (!scene)
        return false;
    // Set without looking at the former value, so blocking a scene that is already blocked
    // succeeds too.
    scene->SetZoomBlocked(true);
    return true;
}

bool CUnblockZoomingAction::DoFireAction()
{
    const std::shared_ptr<CBaseScene2D> scene = m_target.lock();
    if (!scene)
        return false;
    scene->SetZoomBlocked(false);
    return true;
}

bool CUnzoomAction::DoFireAction()
{
    const std::shared_ptr<CBaseScene2D> scene = m_target.lock();
    if (!scene)
        return false;
    // The zoom is requested before the block goes on, so the request itself still meets the flag
    // as it was. The action does not lift the block again; CUnblockZoomingAction can.
    scene->ZoomToAnchor(m_time);
    if (m_blockZooming)
        scene->SetZoomBlocked(true);
    return true;
}

bool CZoomToPointAction::DoFireAction()
{
    const std::shared_ptr<CBaseScene2D> scene = m_target.lock();
    if (!scene)
        return false;
    // Same order as in CUnzoomAction: first the zoom, then the optional block.
    scene->ZoomToPointMax(m_position, m_time);
    if (m_blockZooming)
        scene->SetZoomBlocked(true);
    return true;
}

std::shared_ptr<CZoomContent> CDecZoomCounterAction::FindZoom()
{
    // Only a null reference falls back to the containing close-up. One that is set but does not
    // resolve gives empty, so the action fails instead of counting down a close-up it was not
    // meant for. The cast also gives empty when the action is in no close-up.
    if (m_target.IsNull())
        return std::dynamic_pointer_cast<CZoomContent>(GetZoomContent());
    return m_target.lock();
}

bool CDecZoomCounterAction::DoFireAction()
{
    const std::shared_ptr<CZoomContent> zoom = FindZoom();
    if (!zoom)
        return false;
    // Logged before the countdown, so this line precedes anything the countdown itself logs.
    TARVO_LOG_INFO(1, "Decrementing zoom counter in action CDecZoomCounterAction");
    zoom->DecExpiredCounter();
    return true;
}

// Uses the same FindZoom as the real run, so both concern the same close-up, but calls the fake
// countdown in place of the real one. Unlike DoFireAction it returns true without a close-up as
// well, so a missing target does not show up as a failure in the dry run.
bool CDecZoomCounterAction::DoFakeFireAction()
{
    if (const std::shared_ptr<CZoomContent> zoom = FindZoom())
        zoom->FakeDecExpiredCounter();
    return true;
}

void RegisterZoomActionClasses()
{
    // Asking for each type info is all the registration takes; an action class added to this file
    // needs its own line here.
    CBlockZoomingAction::GetStaticTypeInfo();
    CUnblockZoomingAction::GetStaticTypeInfo();
    CUnzoomAction::GetStaticTypeInfo();
    CZoomToPointAction::GetStaticTypeInfo();
    CDecZoomCounterAction::GetStaticTypeInfo();
}
} // namespace Tarvo
