#include "scene2d/ZoomingRectangle.h"

#include "core/Kelm.h"
#include "io/Config.h"
#include "io/IHierarchy.h"
#include "reflection/ClassField.h"
#include "reflection/ClassFieldImpl.h"
#include "reflection/ClassRegistration.h"
#include "scene2d/BaseScene2D.h"
#include "scene2d/Helpers2D.h"

namespace Tarvo
{
TARVO_IMPLEMENT_CLASS(CZoomingRectangle, 0)

bool CZoomingRectangle::RegisterFields(const std::shared_ptr<CClassTypeInfo>& type)
{
    SetFieldGroup(type->AddField(CreateClassField("", "Allow deformation", &CZoomingRectangle::m_zoomAreaLink,
                                                  &SZoomArea::AllowDeformation)),
                  "Zooming options");
    return true;
}

CZoomingRectangle::CZoomingRectangle()
{
    m_zoomArea.AllowDeformation = false;
    m_zoomArea.AllowUserDragging = false;
    m_zoomArea.AllowUserZooming = false;
}

CZoomingRectangle::~CZoomingRectangle() = default;

const SZoomArea& CZoomingRectangle::GetZoomArea() const
{
    // Rebuilding the transform runs UpdateHelpers, which recomputes the area.
    (void)GetGlobalTransform();
    return m_zoomArea;
}

void CZoomingRectangle::UpdateZoomArea()
{
    const std::shared_ptr<CBaseScene2D> scene = GetParentScene();
    const vec2 global = GetGlobalPosition();
    const vec2 topLeft = scene ? scene->ScreenToScene(global) : global;
    // A negative size from content still gives an ordered area.
    m_zoomArea.Area.SetFromCorners(topLeft.x, topLeft.y, topLeft.x + GetWidth(), topLeft.y + GetHeight());
    const std::shared_ptr<IHierarchyProject> project = GetProject();
    if (scene && project && project->GetOverrideSceneDeformation())
    {
        const rect& own = scene->GetDefaultZoomArea().Area;
        // A flat area (own or the rectangle's) has no ratio: dividing by its
        // height would fill the zoom area with infinities and NaNs.
        if (own.GetWidth() > 0.0f && own.GetHeight() > 0.0f && m_zoomArea.Area.GetHeight() > 0.0f)
            m_zoomArea.Area.SetAspect(own.GetWidth() / own.GetHeight(), false);
    }
}

void CZoomingRectangle::Initialize(const std::shared_ptr<IHierarchy>& hierarchy)
{
    CHierarchyObject2D::Initialize(hierarchy);
    if (!hierarchy || !hierarchy->IsEditorHierarchy())
        return;
    IKelm* const kelm = CKelm::Kelm();
    const std::shared_ptr<IConfig> config = kelm != nullptr ? kelm->GetConfig() : nullptr;
    if (!config || !config->GetCachedFlag(false))
        return;
    if (const std::shared_ptr<IHelper2D> frame = AddHelper(kBoundsHelperKind, kBoundingRectangle))
        frame->SetColor(0.0f, 0.0f, 1.0f, 1.0f);
}

void CZoomingRectangle::OnCreate(bool loading)
{
    CHierarchyObject2D::OnCreate(loading);
    if (!loading)
        UpdateZoomArea();
}

void CZoomingRectangle::OnLoad()
{
    CHierarchyObject2D::OnLoad();
    UpdateZoomArea();
}

void CZoomingRectangle::OnPropertyChange(const std::shared_ptr<CClassField>& field)
{
    CHierarchyObject2D::OnPropertyChange(field);
    if (!field)
        return;
    const std::string& name = field->GetName();
    if (name == "Width" || name == "Height")
        UpdateZoomArea();
    else if (name == "Rotation")
        SetGlobalRotation(0.0f);
}

void CZoomingRectangle::UpdateHelpers()
{
    CHierarchyObject2D::UpdateHelpers();
    UpdateZoomArea();
}
} // namespace Tarvo
