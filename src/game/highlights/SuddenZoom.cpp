#include "game/highlights/SuddenZoom.h"

#include "core/Kelm.h"
#include "input/ActiveWidgetsFilter.h"
#include "input/Cursor.h"
#include "input/Input.h"
#include "io/IHierarchy.h"
#include "kernel/Log.h"
#include "objects/Scenario.h"
#include "objects/WideScene2D.h"
#include "reflection/ClassField.h"
#include "reflection/ClassFieldImpl.h"
#include "reflection/ClassRegistration.h"
#include "reflection/ClassTypeInfo.h"
#include "reflection/FunctionImpl.h"
#include "reflection/TriggerImpl.h"
#include "scene/PropertyGroups.h"
#include "scene2d/BaseScene2D.h"

namespace Tarvo
{
TARVO_IMPLEMENT_CLASS(CSuddenZoom, 0)

namespace
{
const char* const kZoomOnEnd = "OnEnd";
const char* const kZoomOnScenarioEnd = "OnScenarioEnd";
constexpr float kZoomNarrowProjectShift = -128.0f;

IActiveWidgetsFilter* ZoomFilter()
{
    IKelm* const kelm = CKelm::GetCurrent();
    const std::shared_ptr<IInput> input = kelm ? kelm->GetInput() : nullptr;
    return input ? input->GetActiveWidgetsFilter() : nullptr;
}

std::shared_ptr<ICursor> ZoomCursor()
{
    IKelm* const kelm = CKelm::GetCurrent();
    return kelm ? kelm->GetCursor() : nullptr;
}
} // namespace

bool CSuddenZoom::RegisterFields(const std::shared_ptr<CClassTypeInfo>& type)
{
    using C = CSuddenZoom;
    type->AddField(CreateClassField("", "Zooming Point", &C::m_zoomingPoint));
    type->AddField(CreateClassField("", "Magnification", &C::m_magnification));
    type->AddField(CreateClassField("", "Sudden Zoom Scenario", &C::m_scenario));
    type->AddFunction(CreateFunctionDef(kZoomOnScenarioEnd, &C::OnScenarioEnd, 0));
    type->AddTrigger(CreateTriggerDef<void()>(kZoomOnEnd));
    AddActionGroupField(type, "", kZoomOnEnd);
    return true;
}

CSuddenZoom::CSuddenZoom() = default;
CSuddenZoom::~CSuddenZoom() = default;

std::shared_ptr<CBaseScene2D> CSuddenZoom::FindScene() const
{
    for (std::shared_ptr<IHierarchyObject> at = GetParent(); at; at = at->GetParent())
        if (auto scene = std::dynamic_pointer_cast<CBaseScene2D>(at))
            return scene;
    return nullptr;
}

bool CSuddenZoom::StartSuddenZoom()
{
    if (m_started)
    {
        TARVO_LOG_ERROR(1, "SuddenZoom %s already started!", GetFullName().c_str());
        return false;
    }
    const std::shared_ptr<CBaseScene2D> scene = FindScene();
    if (!scene)
    {
        TARVO_LOG_ERROR(1, "SuddenZoom %s can not find scene!", GetFullName().c_str());
        return false;
    }
    const std::shared_ptr<CScenario> scenario = m_scenario.lock();
    if (!scenario)
    {
        TARVO_LOG_ERROR(1, "SuddenZoom %s hasn't scenario!", GetFullName().c_str());
        return false;
    }
    scenario->ConnectUniqueTriggerTo(kZoomOnEnd, std::static_pointer_cast<CHierarchyObject>(GetSharedSelf()),
                                     kZoomOnScenarioEnd);
    // Saved and marked before the scenario plays: a scenario that ends at
    // once (an "OnPlay" action that jumps it to its end) ends the effect from
    // here. Marked only after playing, the effect would start after its own
    // end and keep the cursor hidden and every widget blocked for good.
    m_savedViewPosition = scene->GetViewPosition();
    m_savedViewSize = scene->GetViewSize();
    m_started = true;
    m_scene = scene;
    if (const std::shared_ptr<ICursor> cursor = ZoomCursor())
        cursor->SetLayerVisible(kCursorLayer, false);
    if (IActiveWidgetsFilter* const filter = ZoomFilter())
        filter->AddBlockedClass("CWidget", kFilterLevel);
    scenario->Play();
    return true;
}

void CSuddenZoom::Update(float timeStep)
{
    CHierarchyObject::Update(timeStep);
    if (!m_started)
        return;
    // Without its scenario the effect would never end, and input stayed
    // blocked: it ends here. Without its scene it only shows nothing until
    // the scenario ends.
    if (!m_scenario.lock())
    {
        TARVO_LOG_WARNING(1, "SuddenZoom %s lost its scenario: ended", GetFullName().c_str());
        End(true);
        return;
    }
    const std::shared_ptr<CBaseScene2D> scene = m_scene.lock();
    if (!scene)
        return;
    vec2 centre = m_zoomingPoint;
    const std::shared_ptr<IHierarchyProject> project = GetProject();
    if (std::dynamic_pointer_cast<CWideScene2D>(scene) && project && !project->IsWidescreen())
        centre.x += kZoomNarrowProjectShift;
    scene->ZoomToPoint(centre, 0.0f, m_magnification, false);
}

void CSuddenZoom::OnScenarioEnd()
{
    // Idle, there is nothing to end: putting back the view saved at the last
    // start would throw the player's view back to where it stood then, and
    // "OnEnd" would fire for an effect that did not run.
    if (!m_started)
        return;
    End(true);
}

void CSuddenZoom::End(bool fire)
{
    const std::shared_ptr<CHierarchyObject> self = std::static_pointer_cast<CHierarchyObject>(GetSharedSelf());
    if (const std::shared_ptr<CScenario> scenario = m_scenario.lock(); scenario && self)
        scenario->DisconnectTriggerFrom(kZoomOnEnd, self, kZoomOnScenarioEnd);
    if (const std::shared_ptr<CBaseScene2D> scene = m_scene.lock())
    {
        scene->SetViewPosition(m_savedViewPosition);
        scene->SetViewSize(m_savedViewSize);
    }
    if (const std::shared_ptr<ICursor> cursor = ZoomCursor())
        cursor->RemoveLayer(kCursorLayer);
    if (IActiveWidgetsFilter* const filter = ZoomFilter())
        filter->ClearLevel(kFilterLevel);
    m_started = false;
    m_scene.reset();
    if (!fire)
        return;
    FireTrigger(kZoomOnEnd);
    FireActionGroup(*this, kZoomOnEnd);
}

void CSuddenZoom::Destroy()
{
    // A zoom destroyed while it runs never hears its scenario's end: without
    // this the cursor stayed hidden and every widget blocked.
    if (m_started)
        End(false);
    CHierarchyObject::Destroy();
}
} // namespace Tarvo
