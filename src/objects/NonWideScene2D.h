#pragma once
// CNonWideScene2D: a 2D scene laid out for 1024x768 that names its visible
// rectangle by two corners (kept normalised), with the alignment of the view
// inside it ("Start position align") and its zoom options.
//
// Fields: "Top left", "Bottom right", "Allow deformation", "Start position
// align" (group "Visible rect"); "Max zoom", "Max zoom factor", "Allow user
// dragging", "Allow user zooming" (group "Zooming options").
#include "scene2d/BaseScene2D.h"
#include "scene2d/ZoomArea.h"

namespace Tarvo
{
class CNonWideScene2D : public CBaseScene2D
{
    TARVO_DECLARE_CLASS(CNonWideScene2D, CBaseScene2D)

public:
    CNonWideScene2D();
    ~CNonWideScene2D() override;
    CNonWideScene2D(const CNonWideScene2D&) = delete;
    CNonWideScene2D& operator=(const CNonWideScene2D&) = delete;

    // Always 1024x768.
    vec2 GetLogicalScreenSize() const override;
    // The visible area.
    const SZoomArea& GetDefaultZoomArea() const override;
    // True when the project overrides scene deformation, else the zoom area's
    // AllowDeformation (an external zooming rectangle's when one is set).
    bool IsDeformationAllowed() const override;
    // Editor only: "Max zoom factor" is read-only unless "Max zoom" is manual,
    // "Start position align" while deformation is allowed.
    void UpdatePropertyStates();

    void Initialize(const std::shared_ptr<IHierarchy>& hierarchy) override;
    void OnLoad() override;
    void OnPropertyChange(const std::shared_ptr<CClassField>& field) override;

private:
    SZoomArea m_visibleArea;
    // The reflected fields edit the visible area through it.
    SZoomArea* m_visibleAreaLink = &m_visibleArea;
};
} // namespace Tarvo
