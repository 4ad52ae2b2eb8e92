#pragma once
// The drawable base: what every 2D drawable of the renderer shares.
//
// A drawable (IGfxObject, 2D ones IGfxObject2D) has a visibility, a loaded
// state, a local transform composed with its owning scene object, and a draw
// key: draw priority in bits 28-31 (default 7) and draw order in bits 0-27.
// The renderer draws in ascending unsigned key order, so the priority
// dominates and the order breaks ties. 2D drawables add a colour (default
// opaque white) and a blend mode (default "Transparent").
//
// Every public interface operation forwards to a protected virtual Do...
// operation of CGfxObject / CGfxObject2D, which subclasses override. The
// per-frame hooks are PreRender (rebuild dirty vertex data into pooled
// ranges; never during Render) and Render (save device states, set the world
// matrix and blend mode, draw, restore). Around device loss and rebuild the
// renderer calls ReleaseDeviceResources / RestoreDeviceResources on every
// loaded drawable, and ForceReloadVB makes every loaded drawable rewrite its
// vertex data (ReloadBuffers).
//
// Every live CGfxObject sits in a process-wide registry (ordered by address)
// that the constructor fills and the destructor empties. Nothing here is
// locked: drawables live on the thread that drives the renderer.
#include "kernel/Matrix4.h"
#include "values/IntRange.h"
#include "values/MathTypes.h"

#include <cstdint>
#include <memory>
#include <set>

namespace Tarvo
{
class IAVSyncTimer;
class IHierarchyObject;
class IRenderer;

// The blend mode of a 2D drawable. The device states each sets in Render,
// right after the world matrix and before binding textures (ApplyBlendMode):
// None: SrcBlend One, DstBlend Zero (replaces what lies below).
// Transparent: nothing (the standing blend states apply).
// Additive: SrcBlend SrcAlpha, DstBlend One, alpha test on, GreaterEqual 0.
// Subtract: as Additive with BlendOp RevSubtract (destination minus source).
// ReplaceColor: stage 0 constant colour = the drawable's colour, stage 0
//   colour argument 0 = Constant: the flat colour in the shape of the alpha.
// Any other value sets nothing, like Transparent.
using AlphaBlendMode = int32_t;
namespace AlphaBlend
{
enum Value : AlphaBlendMode
{
    None = 0,
    Transparent = 1,
    Additive = 2,
    Subtract = 3,
    ReplaceColor = 4,
};
} // namespace AlphaBlend

// Packs a colour into A8R8G8B8: each channel times 255, truncated toward zero;
// alpha in bits 24-31, red 16-23, green 8-15, blue 0-7. A channel is held
// within 0..255 (not a number is 0): a colour set by content may hold any
// float, and one past a byte spilled into its neighbour (or had no unsigned
// value at all).
inline uint32_t ToARGB(const color& c)
{
    const auto channel = [](float v) { return uint32_t(FloatToIntWithin(double(v * 255.0f), 0, 255, 0)); };
    return (channel(c.a) << 24) | (channel(c.r) << 16) | (channel(c.g) << 8) | channel(c.b);
}

// Draw key helpers: priority in bits 28-31, order in bits 0-27.
constexpr uint32_t kDefaultDrawKey = 0x70000000u;
constexpr uint32_t MakeDrawKey(uint32_t priority, uint32_t order)
{
    return (priority << 28) | (order & 0x0FFFFFFFu);
}

class IGfxObject
{
public:
    virtual ~IGfxObject();
    virtual bool IsVisible() = 0;
    // Always true.
    virtual bool SetVisible(bool visible) = 0;
    // Not loaded: sets loaded, then answers OnLoadResources(). Loaded: false.
    virtual bool LoadResources() = 0;
    // Loaded: clears loaded, then answers OnUnloadResources(). Not loaded: false.
    virtual bool UnloadResources() = 0;
    virtual bool IsLoaded() = 0;
    // The owning scene object; empty when none or gone.
    virtual std::shared_ptr<IHierarchyObject> GetParent() = 0;
    // Keeps a weak reference; true.
    virtual bool SetParent(const std::shared_ptr<IHierarchyObject>& parent) = 0;
    // The local transform.
    virtual const matrix4& GetTransform() = 0;
    // Relative to the parent from now on; true.
    virtual bool SetTransform(const matrix4& transform) = 0;
    // Absolute: the parent no longer moves the drawable; true.
    virtual bool SetAbsoluteTransform(const matrix4& transform) = 0;
    // Bits 0-27 of the key.
    virtual uint32_t GetDrawOrder() = 0;
    // Takes order modulo 2^28, keeps the priority; true.
    virtual bool SetDrawOrder(uint32_t order) = 0;
    // Bits 28-31 of the key.
    virtual uint32_t GetDrawPriority() = 0;
    // Takes priority modulo 16, keeps the order; true.
    virtual bool SetDrawPriority(uint32_t priority) = 0;
    // Hands the timer to an attached animation; false without one.
    virtual bool SetSyncTimer(const std::shared_ptr<IAVSyncTimer>& timer) = 0;
};

class IGfxObject2D : public virtual IGfxObject
{
public:
    ~IGfxObject2D() override;
    virtual const color& GetColor() = 0;
    virtual bool SetColor(const color& value) = 0;
    virtual AlphaBlendMode GetBlendMode() = 0;
    virtual bool SetBlendMode(AlphaBlendMode mode) = 0;
    // The owner's time step, once per update.
    virtual void Update(float step) = 0;
};

class CGfxObject : public virtual IGfxObject
{
public:
    CGfxObject();
    ~CGfxObject() override;
    CGfxObject(const CGfxObject&) = delete;
    CGfxObject& operator=(const CGfxObject&) = delete;

    // IGfxObject: each forwards to its Do... operation.
    bool IsVisible() final { return DoIsVisible(); }
    bool SetVisible(bool visible) final { return DoSetVisible(visible); }
    bool LoadResources() final { return DoLoadResources(); }
    bool UnloadResources() final { return DoUnloadResources(); }
    bool IsLoaded() final { return DoIsLoaded(); }
    std::shared_ptr<IHierarchyObject> GetParent() final { return DoGetParent(); }
    bool SetParent(const std::shared_ptr<IHierarchyObject>& parent) final { return DoSetParent(parent); }
    const matrix4& GetTransform() final { return DoGetTransform(); }
    bool SetTransform(const matrix4& transform) final { return DoSetTransform(transform); }
    bool SetAbsoluteTransform(const matrix4& transform) final { return DoSetAbsoluteTransform(transform); }
    uint32_t GetDrawOrder() final { return DoGetDrawOrder(); }
    bool SetDrawOrder(uint32_t order) final { return DoSetDrawOrder(order); }
    uint32_t GetDrawPriority() final { return DoGetDrawPriority(); }
    bool SetDrawPriority(uint32_t priority) final { return DoSetDrawPriority(priority); }
    bool SetSyncTimer(const std::shared_ptr<IAVSyncTimer>& timer) final { return DoSetSyncTimer(timer); }

    // Forwards to DoQuery; every drawable answers true.
    virtual bool Query(uint32_t what) { return DoQuery(what); }
    // Per-frame preparation before any drawing: rebuild dirty vertex data.
    // The device may be empty (no device renderer). Base: true.
    virtual bool PreRender(const std::shared_ptr<IRenderer>& device);
    // Draws the drawable. Base: true.
    virtual bool Render(const std::shared_ptr<IRenderer>& device);
    // Loaded and visible (2D drawables add the transparency rule).
    virtual bool IsRenderable();
    // Local transform x the parent's global transform, unless absolute or
    // without a live parent (then the local transform). The product lives in
    // one process-wide scratch matrix: use or copy it before any other
    // drawable's GetGlobalTransform runs.
    virtual const matrix4* GetGlobalTransform();
    // Take / give back what drawing needs (pooled ranges, resources). Base: true.
    virtual bool OnLoadResources() { return true; }
    virtual bool OnUnloadResources() { return true; }
    // Device loss: free device-side data (pooled ranges). Base: nothing.
    virtual void ReleaseDeviceResources() {}
    // After the device is back: take the ranges again and mark the data dirty,
    // so that it is rebuilt before the drawable draws. Base: nothing.
    virtual void RestoreDeviceResources() {}
    // Rewrite the vertex data now, or mark it for the next PreRender. Base: true.
    virtual bool ReloadBuffers() { return true; }

    // The whole 32-bit key; scenes gather by it.
    uint32_t GetDrawKey() const { return m_drawKey; }
    bool IsAbsolute() const { return m_absolute; }

    // Registry walks (loaded drawables only, registry order).
    // Logs (debug) "Forcing reload vertex and index data for %d objects" with the
    // registry size, then ReloadBuffers on each loaded drawable; true.
    static bool ForceReloadVB();
    static void ReleaseAllDeviceResources();
    static void RestoreAllDeviceResources();
    // Number of live drawables.
    static size_t GetRegistrySize();

protected:
    virtual bool DoQuery(uint32_t) { return true; }
    virtual bool DoIsVisible() { return m_visible; }
    virtual bool DoSetVisible(bool visible);
    virtual bool DoLoadResources();
    virtual bool DoUnloadResources();
    virtual bool DoIsLoaded() { return m_loaded; }
    virtual bool DoSetTransform(const matrix4& transform);
    virtual bool DoSetAbsoluteTransform(const matrix4& transform);
    virtual const matrix4& DoGetTransform() { return m_transform; }
    virtual bool DoSetDrawOrder(uint32_t order);
    virtual uint32_t DoGetDrawOrder() { return m_drawKey & 0x0FFFFFFFu; }
    virtual bool DoSetDrawPriority(uint32_t priority);
    virtual uint32_t DoGetDrawPriority() { return m_drawKey >> 28; }
    virtual bool DoSetParent(const std::shared_ptr<IHierarchyObject>& parent);
    virtual std::shared_ptr<IHierarchyObject> DoGetParent();
    virtual bool DoSetSyncTimer(const std::shared_ptr<IAVSyncTimer>&) { return false; }

private:
    bool m_visible = true;
    bool m_loaded = false;
    bool m_absolute = false;
    matrix4 m_transform;
    uint32_t m_drawKey = kDefaultDrawKey;
    std::weak_ptr<IHierarchyObject> m_parent;
};

class CGfxObject2D : public CGfxObject, public virtual IGfxObject2D
{
public:
    CGfxObject2D() = default;
    ~CGfxObject2D() override;

    // IGfxObject2D: each forwards to its Do... operation.
    const color& GetColor() final { return DoGetColor(); }
    bool SetColor(const color& value) final { return DoSetColor(value); }
    AlphaBlendMode GetBlendMode() final { return DoGetBlendMode(); }
    bool SetBlendMode(AlphaBlendMode mode) final { return DoSetBlendMode(mode); }
    // Not final: a class may answer the per-frame call itself, without the
    // second dispatch to DoUpdate.
    void Update(float step) override { DoUpdate(step); }

    // Loaded, visible, and not (alpha < 0.01 in Transparent or Additive mode).
    bool IsRenderable() override;

    // Sets the device states of the blend mode (see AlphaBlendMode). The
    // drawable saves and restores them around its draw.
    static void ApplyBlendMode(IRenderer& device, AlphaBlendMode mode, const color& tint);

protected:
    virtual bool DoSetColor(const color& value);
    virtual const color& DoGetColor() { return m_color; }
    virtual bool DoSetBlendMode(AlphaBlendMode mode);
    virtual AlphaBlendMode DoGetBlendMode() { return m_blendMode; }
    virtual void DoUpdate(float) {}

private:
    color m_color{1.0f, 1.0f, 1.0f, 1.0f};
    AlphaBlendMode m_blendMode = AlphaBlend::Transparent;
};

// The renderer's sort order: a's key below b's, unsigned.
inline bool CompareDrawKey(const CGfxObject* a, const CGfxObject* b)
{
    return a->GetDrawKey() < b->GetDrawKey();
}
} // namespace Tarvo
