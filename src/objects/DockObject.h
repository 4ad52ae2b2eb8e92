#pragma once
// CDockObject2D: a 2D object that keeps itself at an edge, a corner or the
// centre of its scene's own zoom area (CBaseScene2D::GetDefaultZoomArea, never
// an external zooming rectangle), whatever the scene's size and zoom; content
// puts HUD-like pieces under it.
//
// Placement: with free = area size - own size (the own width and height, not
// scaled by the view), the object's point (area.left + dx, area.top + dy) in
// scene coordinates, where dx = free width for "Right" (1), half of it for
// "Center" (2), 0 otherwise, and dy = free height for "Bottom" (3), half of it
// for "Center" (2), 0 otherwise ("None", "Top", "Fill" and unknown values).
// Its global position becomes that point converted to the screen
// (CBaseScene2D::SceneToScreen). It docks after loading, after creation, after
// a change of either alignment, and whenever its world matrix is rebuilt (a
// move of the view or of an ancestor). Outside any scene it keeps its place.
//
// Main thread only.
#include "scene2d/HierarchyObject2D.h"

namespace Tarvo
{
class CDockObject2D : public CHierarchyObject2D
{
    TARVO_DECLARE_CLASS(CDockObject2D, CHierarchyObject2D)

public:
    CDockObject2D();
    ~CDockObject2D() override;

    // Places the object as described above.
    void Dock();
    // Where Dock puts the object, in scene coordinates; false outside a scene.
    bool GetDockPoint(vec2& out) const;

    int GetHorizontalAlign() const { return m_horizontalAlign; }
    int GetVerticalAlign() const { return m_verticalAlign; }

    // The 2D form; with editor helpers on (in any hierarchy), a blue bounding
    // rectangle.
    void Initialize(const std::shared_ptr<IHierarchy>& hierarchy) override;
    void OnCreate(bool loading) override;
    void OnLoad() override;
    void OnPropertyChange(const std::shared_ptr<CClassField>& field) override;
    // The helpers follow, then the object docks again.
    void UpdateHelpers() override;

private:
    int m_horizontalAlign = 0;
    int m_verticalAlign = 1;
    // Docking moves the object, which may rebuild its matrix: no second dock
    // starts inside one.
    bool m_docking = false;
};
} // namespace Tarvo
