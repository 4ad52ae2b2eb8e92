/*
 * Gives a scene of fixed 4:3 logical size its visible rectangle and zoom options as editable
 * fields. The values live in one zoom area, which is also the scene's default one. Loading and
 * corner edits put the rectangle's corners in order before the base class handles the event. The
 * read-only states of dependent fields are worked out again after initialising, loading and the
 * edits that affect them.
 */
#include "objects/NonWideScene2D.h"

#include "core/KelmEnums.h"
#include "io/IHierarchy.h"
#include "objects/ZoomAreaFields.h"
#include "reflection/ClassRegistration.h"
#include "reflection/Property.h"

#include <array>

namespace Tarvo
{
namespace
{
constexpr std::array<SEnumListItem, 2> kMaxZoomModes = {
    SEnumListItem{kMaxZoomDefaultForSceneType, "Default for scene type"},
    SEnumListItem{kMaxZoomManual, "Manual with factor"},
};

} // namespace

std::shared_ptr<CDropDownList> MaxZoomModeList()
{
    std::shared_ptr<CDropDownList> list;
    FillDropDownList(kMaxZoomModes, list);
    return list;
}

TARVO_IMPLEMENT_CLASS(CNonWideScene2D, 0)

bool CNonWideScene2D::RegisterFields(const std::shared_ptr<CClassTypeInfo>& type)
{
    using C = CNonWideScene2D;
    // The last argument picks the corner: false for the top left, true for the bottom right.
    // OnPropertyChange and UpdatePropertyStates refer to fields by these names, so a renamed field
    // has to be changed there too.
    SetFieldGroup(type->AddField(CreateZoomAreaCornerField("Top left", &C::m_visibleAreaLink, false)),
                  "Visible rect");
    SetFieldGroup(type->AddField(CreateZoomAreaCornerField("Bottom right", &C::m_visibleAreaLink, true)),
                  "Visible rect");
    SetFieldGroup(
        type->AddField(CreateClassField("", "Allow deformation", &C::m_visibleAreaLink, &SZoomArea::AllowDeformation)),
        "Visible rect");
    SetFieldGroup(type->AddField(CreateClassField("", "Start position align", &C::m_visibleAreaLink, &SZoomArea::Anchor)),
                  "Visible rect");
    SetFieldListProvider(
        ApplyFieldFlags(SetFieldGroup(type->AddField(CreateClassField("", "Max zoom", &C::m_visibleAreaLink,
                                                                      &SZoomArea::MaxZoom)),
                                      "Zooming options"),
                        kFieldEnumerated),
        &MaxZoomModeList);
    SetFieldGroup(
        type->AddField(CreateClassField("", "Max zoom factor", &C::m_visibleAreaLink, &SZoomArea::MaxZoomFactor)),
        "Zooming options");
    SetFieldGroup(type->AddField(CreateClassField("", "Allow user dragging", &C::m_visibleAreaLink,
                                                  &SZoomArea::AllowUserDragging)),
                  "Zooming options");
    SetFieldGroup(type->AddField(CreateClassField("", "Allow user zooming", &C::m_visibleAreaLink,
                                                  &SZoomArea::AllowUserZooming)),
                  "Zooming options");
    return true;
}

CNonWideScene2D::CNonWideScene2D() = default;
CNonWideScene2D::~CNonWideScene2D() = default;

vec2 CNonWideScene2D::GetLogicalScreenSize() const
{
    return vec2(1024.0f, 768.0f);
}

const SZoomArea& CNonWideScene2D::GetDefaultZoomArea() const
{
    return m_visibleArea;
}

bool CNonWideScene2D::IsDeformationAllowed() const
{
    // The project's override can only switch deformation on; without a project, or with the
    // override off, the zoom area's own setting decides.
    if (const std::shared_ptr<IHierarchyProject> project = GetProject();
        project && project->GetOverrideSceneDeformation())
        return true;
    return GetZoomArea().AllowDeformation;
}

void CNonWideScene2D::UpdatePropertyStates()
{
    if (!IsEditing())
        return;
    SetPropertyReadOnly("Max zoom", false);
    // The factor is open under kMaxZoomManual alone, and the start alignment only while
    // deformation is off. With manual zoom and deformation allowed, the factor can be edited and
    // the alignment is locked.
    SetPropertyReadOnly("Max zoom factor", m_visibleArea.MaxZoom != kMaxZoomManual);
    SetPropertyReadOnly("Start position align", m_visibleArea.AllowDeformation);
}

void CNonWideScene2D::Initialize(const std::shared_ptr<IHierarchy>& hierarchy)
{
    CBaseScene2D::Initialize(hierarchy);
    UpdatePropertyStates();
}

void CNonWideScene2D::OnLoad()
{
    // The loaded corners may come in any order; a rectangle of negative width
    // or height would turn the view's conversions and zoom limits round.
    const rect& loaded = m_visibleArea.Area;
    // Done ahead of the base call, so CBaseScene2D::OnLoad already works with ordered sides: a
    // loaded left of 900 and right of 100 become 100 and 900.
    m_visibleArea.Area.SetFromCorners(loaded.left, loaded.top, loaded.right, loaded.bottom);
    CBaseScene2D::OnLoad();
    UpdatePropertyStates();
}

void CNonWideScene2D::OnPropertyChange(const std::shared_ptr<CClassField>& field)
{
    // A null field gives an empty name, which matches none of the tests below, and is still passed
    // on to the base.
    const std::string name = field ? field->GetName() : std::string();
    if (name == "Top left" || name == "Bottom right")
    {
        const rect edited = m_visibleArea.Area;
        // Moving one corner past the other swaps the sides: with right at 500, a top left x of 700
        // gives left 500 and right 700.
        m_visibleArea.Area.SetFromCorners(edited.left, edited.top, edited.right, edited.bottom);
    }
    CBaseScene2D::OnPropertyChange(field);
    if (name == "Max zoom" || name == "Allow deformation")
        UpdatePropertyStates();
}
} // namespace Tarvo
