/*
 * Ties an object's lifetime to the end of another one: loading connects to the end source, the
 * source's event only sets a flag, and the object's own update acts on it. Destruction therefore
 * happens outside the source's event. Both a missing source and a failed connection set the same
 * flag.
 */
#include "objects/TapIndicator.h"

#include "core/Kelm.h"
#include "io/Config.h"
#include "io/IHierarchy.h"
#include "reflection/ClassFieldImpl.h"
#include "reflection/ClassRegistration.h"
#include "reflection/FunctionImpl.h"
#include "scene2d/Helpers2D.h"
#include "widgets/WidgetSupport.h"

namespace Tarvo
{
TARVO_IMPLEMENT_CLASS(CTapIndicator, 0)

bool CTapIndicator::RegisterFields(const std::shared_ptr<CClassTypeInfo>& type)
{
    type->AddField(CreateClassField("", "End event source", &CTapIndicator::m_endEventSource));
    AddActionListField(type, "OnPlay");
    // OnLoad connects by this text, so the name registered here and the one used there must stay
    // equal.
    type->AddFunction(CreateFunctionDef("OnTargetEnd", &CTapIndicator::OnTargetEnd, 0));
    return true;
}

CTapIndicator::CTapIndicator() = default;
CTapIndicator::~CTapIndicator() = default;

void CTapIndicator::Play()
{
    FireActionsOfProperty("OnPlay");
}

void CTapIndicator::OnTargetEnd()
{
    m_finished = true;
}

void CTapIndicator::Update(float timeStep)
{
    CHierarchyObject2D::Update(timeStep);
    if (!m_finished)
        return;
    // The local self reference keeps this object alive until DestroyObject has returned; without a
    // hierarchy the flag stays set and the next update tries again.
    const std::shared_ptr<IHierarchy> hierarchy = GetHierarchy();
    const std::shared_ptr<IHierarchyObject> self = GetSharedSelf();
    if (hierarchy && self)
        hierarchy->DestroyObject(self);
}

void CTapIndicator::Initialize(const std::shared_ptr<IHierarchy>& hierarchy)
{
    CHierarchyObject2D::Initialize(hierarchy);
    if (!ShowsEditorHelpers(hierarchy))
        return;
    if (const std::shared_ptr<IHelper2D> helper = AddHelper(kBoundsHelperKind, kBoundingRectangle))
        helper->SetColor(0.0f, 1.0f, 0.0f, 1.0f);
}

void CTapIndicator::OnLoad()
{
    CHierarchyObject2D::OnLoad();
    const std::shared_ptr<IHierarchy> hierarchy = GetHierarchy();
    if (hierarchy && hierarchy->IsEditorHierarchy())
        return;
    const std::shared_ptr<IHierarchyObject> self = GetSharedSelf();
    const std::shared_ptr<CRttiClass> source = std::dynamic_pointer_cast<CRttiClass>(m_endEventSource.lock());
    // The || tries "OnStop" only after "OnEnd" has failed, so the two are not both connected.
    if (source && self &&
        (source->ConnectUniqueTriggerToSilent("OnEnd", self, "OnTargetEnd") ||
         source->ConnectUniqueTriggerToSilent("OnStop", self, "OnTargetEnd")))
        return;
    m_finished = true;
}
} // namespace Tarvo
