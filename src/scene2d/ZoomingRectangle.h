#pragma once
// CZoomingRectangle: an invisible 2D object that content places over a part
// of a scene. A scene whose "ExternalZoomingRectangle" names it takes the
// rectangle's zoom area instead of its own: the view then moves and zooms
// only inside that part, and zooming out shows exactly that part.
//
// The area follows the rectangle's geometry: its top-left corner is the
// rectangle's global position converted into the enclosing scene's
// coordinates, its size the rectangle's own width and height (not scaled by
// the view). In a project that overrides scene deformation the area takes the
// aspect ratio of the scene's own zoom area, trimmed about its centre. The
// rectangle never turns: a rotation set in content is undone.
//
// Only "Allow deformation" is reflected; the player may neither drag nor
// pinch a scene that uses a zooming rectangle, its anchor is the centre and
// its maximum zoom is the device's for the scene type. Main thread only.
#include "scene2d/HierarchyObject2D.h"
#include "scene2d/ZoomArea.h"

namespace Tarvo
{
class CZoomingRectangle : public CHierarchyObject2D
{
    TARVO_DECLARE_CLASS(CZoomingRectangle, CHierarchyObject2D)

public:
    CZoomingRectangle();
    ~CZoomingRectangle() override;

    // The area of the rectangle where it is now (a stale transform is rebuilt first).
    const SZoomArea& GetZoomArea() const;
    // Recomputes the area from the global position, width and height.
    void UpdateZoomArea();

    // The 2D form; in an editor hierarchy with editor helpers enabled, a blue frame.
    void Initialize(const std::shared_ptr<IHierarchy>& hierarchy) override;
    void OnCreate(bool loading) override;
    void OnLoad() override;
    // "Width" and "Height" recompute the area; "Rotation" turns the rectangle back to 0.
    void OnPropertyChange(const std::shared_ptr<CClassField>& field) override;
    // Runs whenever the transform is rebuilt (after every move or resize).
    void UpdateHelpers() override;

private:
    SZoomArea m_zoomArea;
    // What the reflected "Allow deformation" reaches through.
    SZoomArea* m_zoomAreaLink = &m_zoomArea;
};
} // namespace Tarvo
