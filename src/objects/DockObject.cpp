/*
 * Computes an aligned point in the scene's zoom area and shifts the object onto it. GetDockPoint
 * does the arithmetic in scene coordinates and changes nothing; Dock converts its result to the
 * screen and applies the difference. The creation, load, property and helper hooks let the base
 * class do its part first and then end in Dock.
 */
#include "objects/DockObject.h"

#include "core/Kelm.h"
#include "core/KelmEnums.h"
#include "io/Config.h"
#include "reflection/ClassFieldImpl.h"
#include "reflection/ClassRegistration.h"
#include "scene2d/BaseScene2D.h"
#include "scene2d/Helpers2D.h"

#include <cmath>

namespace Tarvo
{
namespace
{
// Docking moves the object only when it is further than this from its place
// (on the screen), so that rounding in the conversions does not move it back
// and forth every time its matrix is rebuilt.
constexpr float kPlaceTolerance = 1e-3f;

// The editor option of the two alignment choices.
constexpr uint32_t kAlignEditorOption = 64;

} // namespace

TARVO_IMPLEMENT_CLASS(CDockObject2D, 0)

bool CDockObject2D::RegisterFields(const std::shared_ptr<CClassTypeInfo>& type)
{
    // Both are one of a fixed set of named choices.
    SetFieldListProvider(
        SetFieldIntOption(
            ApplyFieldFlags(type->AddField(CreateClassField("", "Horizontal Align", &CDockObject2D::m_horizontalAlign)),
                            kFieldEnumerated),
            kAlignEditorOption),
        &EnumListProvider<EEnumList::HorizontalAlignment>);
    SetFieldListProvider(SetFieldIntOption(ApplyFieldFlags(type->AddField(CreateClassField(
                                                               "", "Vertical Align", &CDockObject2D::m_verticalAlign)),
                                                           kFieldEnumerated),
                                           kAlignEditorOption),
                         &EnumListProvider<EEnumList::VerticalAlignment>);
    return true;
}

CDockObject2D::CDockObject2D() = default;
CDockObject2D::~CDockObject2D() = default;

// Writes out only on success. With an area 1024 wide starting at 0 and an object 224 wide, 800 is
// free: Right gives x = 800, Center 400, anything else 0. An object wider than the area makes the
// free width negative, so Center lets it stick out equally on both sides.
bool CDockObject2D::GetDockPoint(vec2& out) const
{
    const std::shared_ptr<CBaseScene2D> scene = GetParentScene();
    if (!scene)
        return false;
    const rect& area = scene->GetDefaultZoomArea().Area;
    const float freeWidth = area.GetWidth() - GetWidth();
    const float freeHeight = area.GetHeight() - GetHeight();
    float dx = 0.0f;
    if (m_horizontalAlign == EHorizontalAlignment::Right)
        dx = freeWidth;
    else if (m_horizontalAlign == EHorizontalAlignment::Center)
        dx = freeWidth * 0.5f;
    float dy = 0.0f;
    if (m_verticalAlign == EVerticalAlignment::Center)
        dy = freeHeight * 0.5f;
    else if (m_verticalAlign == EVerticalAlignment::Bottom)
        dy = freeHeight;
    out = vec2(area.left + dx, area.top + dy);
    return true;
}

void CDockObject2D::Dock()
{
    // UpdateHelpers calls Dock, so a move that rebuilds the matrix comes back here while the outer
    // call is still running.
    if (m_docking)
        return;
    const std::shared_ptr<CBaseScene2D> scene = GetParentScene();
    vec2 point;
    if (!scene || !GetDockPoint(point))
        return;
    m_docking = true;
    // Both positions are global here, so their difference can be applied directly. An offset of
    // (0.0005, 0) is ignored; (0.002, 0.0005) is applied whole, including its small part.
    const vec2 offset = scene->SceneToScreen(point) - GetGlobalPosition();
    if (std::fabs(offset.x) > kPlaceTolerance || std::fabs(offset.y) > kPlaceTolerance)
        MoveByGlobalOffset(offset);
    // Code added above must not return before this reset, or every later Dock would do nothing.
    m_docking = false;
}

void CDockObject2D::Initialize(const std::shared_ptr<IHierarchy>& hierarchy)
{
    CHierarchyObject2D::Initialize(hierarchy);
    IKelm* const kelm = CKelm::GetCurrent();
    const std::shared_ptr<IConfig> config = kelm != nullptr ? kelm->GetConfig() : nullptr;
    if (!config || !config->GetCachedFlag(false))
        return;
    if (const std::shared_ptr<IHelper2D> helper = AddHelper(kBoundsHelperKind, kBoundingRectangle))
        helper->SetColor(0.2f, 0.53333336f, 0.93333334f, 1.0f);
}

void CDockObject2D::OnCreate(bool loading)
{
    CHierarchyObject2D::OnCreate(loading);
    // A loading object is left to OnLoad, which docks it.
    if (!loading)
        Dock();
}

void CDockObject2D::OnLoad()
{
    CHierarchyObject2D::OnLoad();
    Dock();
}

void CDockObject2D::OnPropertyChange(const std::shared_ptr<CClassField>& field)
{
    CHierarchyObject2D::OnPropertyChange(field);
    if (!field)
        return;
    const std::string& name = field->GetName();
    // These names must match the ones given in RegisterFields; otherwise a changed alignment would
    // not dock the object at once.
    if (name == "Horizontal Align" || name == "Vertical Align")
        Dock();
}

void CDockObject2D::UpdateHelpers()
{
    CHierarchyObject2D::UpdateHelpers();
    Dock();
}
} // namespace Tarvo
