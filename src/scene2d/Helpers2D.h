#pragma once
// Editor helpers: small drawable markers that a 2D object shows over itself
// while it is edited (a bounding rectangle, a move and resize gizmo with eight
// handles, an icon, the pivot marker, a cross and a free polyline). Each
// follows its owner's global transform and answers hit tests with a code
// telling an editing host which handle lies under a point:
//     0..7 gizmo handle, 8 pivot inner circle, 9 pivot outer ring, 12 nothing
// (10, inside the object's own rectangle, comes from the object).
//
// A helper holds its owner and its graphics scene weakly and its drawables
// strongly. It has graphics only when the engine core had a renderer when it
// was made; without graphics it draws nothing and every hit test answers 12.
// Every helper starts hidden; state 1 shows the icon, pivot and gizmo, any
// state other than 0 shows the rectangle, cross and polyline. Main thread only.
#include "values/MathTypes.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace Tarvo
{
class CHierarchyObject;
class CHierarchyObject2D;
class IGfxCustom2D;
class IGfxImage2D;
class IGfxObject2D;
class IGfxScene2D;

class IHelper
{
public:
    virtual ~IHelper();
};

class IHelper2D : public IHelper
{
public:
    // Only equality with 0 and 1 is ever tested.
    virtual void SetState(uint8_t state) = 0;
    virtual void SetPosition(const vec2& position) = 0;
    // Reserved; no helper reacts to it.
    virtual void SetParameter(int value) = 0;
    virtual void SetColor(float r, float g, float b, float a) = 0;
    // A hit code for the global point (12: nothing).
    virtual int HitTest(float x, float y) = 0;
    // Kept weakly.
    virtual void SetOwner(const std::shared_ptr<CHierarchyObject>& owner) = 0;
    // Take the owner's pivot, global rotation, global transform (nothing when
    // the owner has gone).
    virtual void UpdatePivot() = 0;
    virtual void UpdateRotation() = 0;
    virtual void UpdateTransform() = 0;
    // Each drawable takes base plus the helper's own offset as draw order.
    virtual void SetDrawOrder(int base) = 0;
    // Moves the drawables from the previous graphics scene into this one
    // (empty: out of any); the scene is kept weakly.
    virtual void AttachGfxTo(const std::shared_ptr<IGfxScene2D>& scene) = 0;
};

// Common state and default answers.
class CHelper2D : public virtual IHelper2D
{
public:
    CHelper2D();
    ~CHelper2D() override;

    void SetState(uint8_t) override {}
    void SetPosition(const vec2&) override {}
    void SetParameter(int) override {}
    void SetColor(float, float, float, float) override {}
    int HitTest(float, float) override { return 12; }
    void SetOwner(const std::shared_ptr<CHierarchyObject>& owner) override;
    void UpdatePivot() override {}
    void UpdateRotation() override {}
    void UpdateTransform() override {}
    void SetDrawOrder(int base) override;
    void AttachGfxTo(const std::shared_ptr<IGfxScene2D>& scene) override;

    bool HasGraphics() const { return m_hasGraphics; }
    std::shared_ptr<CHierarchyObject> GetOwner() const { return m_owner.lock(); }
    std::shared_ptr<IGfxScene2D> GetGfxScene() const { return m_scene.lock(); }
    // The helper's drawables with their draw-order offsets.
    const std::vector<std::shared_ptr<IGfxObject2D>>& GetDrawables() const { return m_drawables; }

    // Live helpers in the process.
    static int GetLiveCount();

protected:
    // The owner as a 2D object (empty when gone or not 2D).
    std::shared_ptr<CHierarchyObject2D> GetOwner2D() const;
    // Registers a drawable with its draw-order offset; the first call with a
    // renderer turns graphics on.
    void AddDrawable(const std::shared_ptr<IGfxObject2D>& drawable, int orderOffset);
    // Every drawable takes the owner as transform parent.
    void ParentDrawablesToOwner();
    // A new image or custom drawable from the core's renderer (empty without one).
    static std::shared_ptr<IGfxImage2D> MakeImage();
    static std::shared_ptr<IGfxCustom2D> MakeCustom();

    std::weak_ptr<IGfxScene2D> m_scene;
    std::weak_ptr<CHierarchyObject> m_owner;
    bool m_hasGraphics = false;

private:
    int m_drawOrderBase = 0;
    std::vector<std::shared_ptr<IGfxObject2D>> m_drawables;
    std::vector<int> m_orderOffsets;
};

class IBoundingRectangle2D : public virtual IHelper2D
{
public:
    virtual void SetSize(float width, float height) = 0;
    virtual void SetFillVisible(bool visible) = 0;
    virtual void AttachToObject(const std::shared_ptr<CHierarchyObject>& object) = 0;
};

class IGizmo2D : public virtual IHelper2D
{
public:
    virtual void SetSize(float width, float height) = 0;
    // Squared distance at most (1.41 x 5.5)^2; false without graphics.
    virtual bool IsNearHandle(const vec2& point, const vec2& handle) = 0;
};

class IIcon2D : public virtual IHelper2D
{
public:
    // The image takes the texture and its size.
    virtual void SetTexture(const std::string& name) = 0;
    virtual float GetWidth() = 0;
    virtual float GetHeight() = 0;
};

class IPivot2D : public virtual IHelper2D
{
};

// An outline one pixel outside the rectangle on the left and top and a fill
// of a quarter of the colour's alpha (outline order 32490, fill 32489).
class CBoundingRectangle2D final : public CHelper2D, public IBoundingRectangle2D
{
public:
    static std::shared_ptr<CBoundingRectangle2D> Create();
    CBoundingRectangle2D();

    void SetState(uint8_t state) override;
    void SetPosition(const vec2& position) override;
    void SetColor(float r, float g, float b, float a) override;
    void SetOwner(const std::shared_ptr<CHierarchyObject>& owner) override;
    void SetSize(float width, float height) override;
    void SetFillVisible(bool visible) override;
    void AttachToObject(const std::shared_ptr<CHierarchyObject>& object) override;

    float GetWidth() const { return m_width; }
    float GetHeight() const { return m_height; }
    const vec2& GetPosition() const { return m_position; }
    bool IsShown() const { return m_shown; }
    // The drawables, made when the rectangle is first shown (empty before).
    std::shared_ptr<IGfxCustom2D> GetOutline() const { return m_outline; }
    std::shared_ptr<IGfxCustom2D> GetFill() const { return m_fill; }

private:
    // Makes the outline and the fill where the rectangle's place, size, draw
    // order, scene and parent say (every widget of a game has a rectangle
    // that is shown only with the input's debug overlay); false without a
    // renderer.
    bool MakeGraphics();
    void Rebuild();
    void ApplyVisibility();

    float m_width = 0.0f;
    float m_height = 0.0f;
    color m_color{1.0f, 0.33f, 0.0f, 1.0f};
    vec2 m_position;
    std::shared_ptr<IGfxCustom2D> m_outline;
    std::shared_ptr<IGfxCustom2D> m_fill;
    std::weak_ptr<CHierarchyObject> m_attachedTo;
    bool m_built = false;
    bool m_fillEnabled = true;
    bool m_shown = false;
};

// Eight 11 x 11 handles on the owner's corners and edge midpoints (order 65000).
class CGizmo2D final : public CHelper2D, public IGizmo2D
{
public:
    static std::shared_ptr<CGizmo2D> Create();
    CGizmo2D();

    void SetState(uint8_t state) override;
    int HitTest(float x, float y) override;
    void UpdateRotation() override;
    void UpdateTransform() override;
    void SetSize(float width, float height) override;
    bool IsNearHandle(const vec2& point, const vec2& handle) override;

    float GetWidth() const { return m_width; }
    float GetHeight() const { return m_height; }

private:
    void Recompute();

    float m_width = 0.0f;
    float m_height = 0.0f;
    float m_rotation = 0.0f;
    matrix4 m_transform;
    std::shared_ptr<IGfxImage2D> m_handles[8];
    vec2 m_corners[4]; // global centres of handles 0, 6, 2, 4
};

// One textured image at the icon's position (order 65100).
class CIcon2D final : public CHelper2D, public IIcon2D
{
public:
    static std::shared_ptr<CIcon2D> Create();
    CIcon2D();

    void SetState(uint8_t state) override;
    void SetPosition(const vec2& position) override;
    void SetOwner(const std::shared_ptr<CHierarchyObject>& owner) override;
    void UpdateTransform() override;
    void SetTexture(const std::string& name) override;
    float GetWidth() override;
    float GetHeight() override;

private:
    void Place();

    std::shared_ptr<IGfxImage2D> m_image;
    vec2 m_position;
};

// The 43 x 43 pivot marker centred on the owner's pivot (order 65100).
class CPivot2D final : public CHelper2D, public IPivot2D
{
public:
    static std::shared_ptr<CPivot2D> Create();
    CPivot2D();

    void SetState(uint8_t state) override;
    int HitTest(float x, float y) override;
    void UpdatePivot() override;
    void UpdateTransform() override;

    const vec2& GetGlobalPivot() const { return m_globalPivot; }

private:
    void Recompute();

    vec2 m_pivot;
    matrix4 m_transform;
    std::shared_ptr<IGfxImage2D> m_image;
    vec2 m_globalPivot;
};

// What the cross and the polyline share: one line-list drawable in draw
// layer 15, coloured, shown for any state other than 0, following the owner.
class CLineHelper2D : public CHelper2D
{
public:
    void SetState(uint8_t state) override;
    void SetColor(float r, float g, float b, float a) override;
    // The default, then the lines take the owner as transform parent and are rebuilt.
    void SetOwner(const std::shared_ptr<CHierarchyObject>& owner) override;
    void AttachToObject(const std::shared_ptr<CHierarchyObject>& object);
    bool IsShown() const { return m_shown; }

protected:
    CLineHelper2D(int orderOffset, const color& initial);
    virtual void Rebuild() = 0;
    // Replaces the geometry: the points in order, each in the colour, indices
    // 0..n-1 (consecutive pairs are segments).
    void BuildLines(const vec2* points, size_t count);

    color m_color;

private:
    std::shared_ptr<IGfxCustom2D> m_lines;
    bool m_built = false;
    bool m_shown = false;
};

// A cross of two lines centred on its position (order 32512).
class CCross2D final : public CLineHelper2D
{
public:
    static std::shared_ptr<CCross2D> Create();
    CCross2D();

    void SetPosition(const vec2& position) override;
    void SetSize(float width, float height);

private:
    void Rebuild() override;

    float m_width = 32.0f;
    float m_height = 32.0f;
    vec2 m_position;
};

// A polyline: consecutive pairs of points form segments (order 32612).
class CCustomLineHelper2D final : public CLineHelper2D
{
public:
    static std::shared_ptr<CCustomLineHelper2D> Create();
    CCustomLineHelper2D();

    // An odd number of points empties the list.
    void SetPoints(const std::vector<vec2>& points);
    const std::vector<vec2>& GetPoints() const { return m_points; }

private:
    void Rebuild() override;

    std::vector<vec2> m_points;
};
} // namespace Tarvo
