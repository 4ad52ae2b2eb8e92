#pragma once
// CDebugShapes: outlines of lines, rectangles (plain, chamfered, bevelled),
// ellipses and circles, and text labels, given in an owner's local space and
// handed to the renderer's debug lists for the next frame. Made only while an
// editor is attached to the engine core (Create gives an empty pointer
// otherwise). A local transform of its own (with a push / pop stack) applies
// before the owner's world transform; every point is snapped to the centre
// of its pixel. With the outline on (the default) each shape is first drawn
// four times in black or white, whichever contrasts with its colour, moved
// one local unit left, right, up and down.
//
// Main thread only.
#include "kernel/Matrix4.h"
#include "values/MathTypes.h"

#include <memory>
#include <string>
#include <vector>

namespace Tarvo
{
class IGfxRenderer;
class IHierarchyObject;

class CDebugShapes
{
public:
    static std::shared_ptr<CDebugShapes> Create(std::shared_ptr<IHierarchyObject> owner);

    CDebugShapes();
    ~CDebugShapes();
    bool Init(std::shared_ptr<CDebugShapes> self, std::shared_ptr<IHierarchyObject> owner);

    void SetFlag(bool flag) { m_flag = flag; }
    bool GetFlag() const { return m_flag; }
    void SetOutline(bool outline) { m_outline = outline; }
    bool HasOutline() const { return m_outline; }
    const matrix4& GetTransform() const { return m_transform; }
    // The matrix from local shape points to the renderer's coordinates.
    const matrix4& GetWorldTransform();
    static color GetContrastColor(const color& tint);

    // ---- The local transform
    void SetTransform(const matrix4& transform);
    void ResetTransform();
    void MultiplyTransform(const matrix4& transform);
    void Rotate(float radians);
    void RotateDegrees(float degrees);
    void Translate(float x, float y);
    void Scale(float sx, float sy);
    void PushTransform();
    void PopTransform();

    // ---- Drawing
    void DrawLine(const vec2& from, const vec2& to, const color& tint);
    void DrawRect(const vec2& corner1, const vec2& corner2, const color& tint);
    void DrawChamferedRect(const vec2& corner1, const vec2& corner2, const float& chamfer, const color& tint);
    void DrawBevelRect(const vec2& corner1, const vec2& corner2, const float& chamfer, const float& inset,
                       const color& tint);
    void DrawEllipse(const vec2& centre, const vec2& radii, const color& tint);
    void DrawCircle(const vec2& centre, const float& radius, const color& tint);
    void DrawText(const vec2& position, const std::string& text, const color& tint);

private:
    using Renderer = std::shared_ptr<IGfxRenderer>;
    static Renderer GetRenderer();
    void UpdateIdentity();
    // Runs the step four times moved by the outline offsets in the contrast
    // colour (with the outline on), then once as given.
    template <class Step> void Submit(const color& tint, Step step);

    static void _DrawLine(const Renderer& renderer, const matrix4& world, vec2 from, vec2 to, const color& tint);
    static void _DrawRect(const Renderer& renderer, const matrix4& world, vec2 corner1, vec2 corner2,
                          const color& tint);
    static void _DrawChamferedRect(const Renderer& renderer, const matrix4& world, vec2 corner1, vec2 corner2,
                                   float chamfer, const color& tint);
    static void _DrawBevelRect(const Renderer& renderer, const matrix4& world, vec2 corner1, vec2 corner2,
                               float chamfer, float inset, const color& tint);
    static void _DrawEllipse(const Renderer& renderer, const matrix4& world, vec2 centre, vec2 radii,
                             const color& tint);
    static void _DrawCircle(const Renderer& renderer, const matrix4& world, vec2 centre, float radius,
                            const color& tint);
    static void _DrawText(const Renderer& renderer, const matrix4& world, vec2 position, const std::string& text,
                          const color& tint);

    std::weak_ptr<CDebugShapes> m_self;
    std::weak_ptr<IHierarchyObject> m_owner;
    bool m_flag = true;
    bool m_outline = true;
    bool m_isIdentity = true;
    matrix4 m_transform;
    matrix4 m_worldTransform;
    std::vector<matrix4> m_transformStack;
    std::vector<vec2> m_outlineOffsets{vec2(-1.0f, 0.0f), vec2(1.0f, 0.0f), vec2(0.0f, -1.0f), vec2(0.0f, 1.0f)};
};
} // namespace Tarvo
