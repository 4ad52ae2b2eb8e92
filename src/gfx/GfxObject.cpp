/*
 * Holds the state shared by drawables (visibility, loaded flag, transform, draw key, colour, blend
 * mode) and the process-wide registry through which device loss and reloads reach them.
 * Construction and destruction keep the registry current. The static walks go over a copy of it
 * and call the virtual hooks of loaded drawables, so a hook may create or destroy drawables.
 */
#include "gfx/GfxObject.h"

#include "reflection/Schema.h" // IHierarchyObject
#include "render/IRenderer.h"
#include "render/RenderTypes.h"

#include <vector>

namespace Tarvo
{
namespace
{
// Every live drawable, ordered by address; not owned.
std::set<CGfxObject*>& Registry()
{
    // Built on first use, so a drawable constructed during static initialisation in another source
    // file still finds a working set.
    static std::set<CGfxObject*> registry;
    return registry;
}

// Receives the composed global transform of one drawable at a time.
matrix4& ScratchMatrix()
{
    static matrix4 scratch;
    return scratch;
}

// A copy of the registry, so that a drawable may come or go during a walk.
std::vector<CGfxObject*> Snapshot()
{
    return std::vector<CGfxObject*>(Registry().begin(), Registry().end());
}
} // namespace

IGfxObject::~IGfxObject() = default;
IGfxObject2D::~IGfxObject2D() = default;

// A new drawable is registered before its subclass part is built, but the walks pass it over until
// it reports itself loaded.
CGfxObject::CGfxObject()
{
    Registry().insert(this);
}

CGfxObject::~CGfxObject()
{
    // The walks rely on this removal: they look each copied pointer up in the registry before
    // using it, so one destroyed by an earlier hook is never dereferenced.
    Registry().erase(this);
}

bool CGfxObject::PreRender(const std::shared_ptr<IRenderer>&)
{
    return true;
}

bool CGfxObject::Render(const std::shared_ptr<IRenderer>&)
{
    return true;
}

bool CGfxObject::IsRenderable()
{
    return m_loaded && m_visible;
}

const matrix4* CGfxObject::GetGlobalTransform()
{
    if (!m_absolute)
    {
        // Locking keeps the parent alive while the product is formed; a parent that is gone leaves
        // the local transform as the answer.
        if (const std::shared_ptr<IHierarchyObject> parent = m_parent.lock())
        {
            matrix4& scratch = ScratchMatrix();
            scratch = m_transform * parent->GetGlobalTransform();
            return &scratch;
        }
    }
    return &m_transform;
}

bool CGfxObject::ForceReloadVB()
{
    // The number logged counts every registered drawable, including those not loaded, which the
    // loop skips.
    TARVO_RENDERER_LOG(0, "Forcing reload vertex and index data for %d objects", int(Registry().size()));
    for (CGfxObject* object : Snapshot())
        if (Registry().count(object) != 0 && object->IsLoaded())
            object->ReloadBuffers();
    return true;
}

void CGfxObject::ReleaseAllDeviceResources()
{
    for (CGfxObject* object : Snapshot())
        if (Registry().count(object) != 0 && object->IsLoaded())
            object->ReleaseDeviceResources();
}

void CGfxObject::RestoreAllDeviceResources()
{
    for (CGfxObject* object : Snapshot())
        if (Registry().count(object) != 0 && object->IsLoaded())
            object->RestoreDeviceResources();
}

size_t CGfxObject::GetRegistrySize()
{
    return Registry().size();
}

bool CGfxObject::DoSetVisible(bool visible)
{
    m_visible = visible;
    return true;
}

bool CGfxObject::DoLoadResources()
{
    if (m_loaded)
        return false;
    // Set before the hook runs, so a nested load request answers false instead of loading twice.
    // The hook's result is passed on but does not change the flag.
    m_loaded = true;
    return OnLoadResources();
}

bool CGfxObject::DoUnloadResources()
{
    if (!m_loaded)
        return false;
    m_loaded = false;
    return OnUnloadResources();
}

bool CGfxObject::DoSetTransform(const matrix4& transform)
{
    m_transform = transform;
    m_absolute = false;
    return true;
}

bool CGfxObject::DoSetAbsoluteTransform(const matrix4& transform)
{
    m_transform = transform;
    m_absolute = true;
    return true;
}

bool CGfxObject::DoSetDrawOrder(uint32_t order)
{
    // Masking keeps a large order out of the priority bits: on the default key, order 5 gives
    // 0x70000005 and order 0x10000001 gives 0x70000001.
    m_drawKey = (m_drawKey & 0xF0000000u) | (order & 0x0FFFFFFFu);
    return true;
}

bool CGfxObject::DoSetDrawPriority(uint32_t priority)
{
    // Priority 2 on key 0x70000005 gives 0x20000005; priority 0x12 gives the same, as only its low
    // four bits count.
    m_drawKey = (m_drawKey & 0x0FFFFFFFu) | ((priority & 0xFu) << 28);
    return true;
}

bool CGfxObject::DoSetParent(const std::shared_ptr<IHierarchyObject>& parent)
{
    m_parent = parent;
    return true;
}

std::shared_ptr<IHierarchyObject> CGfxObject::DoGetParent()
{
    return m_parent.lock();
}

CGfxObject2D::~CGfxObject2D() = default;

bool CGfxObject2D::IsRenderable()
{
    if (!CGfxObject::IsRenderable())
        return false;
    // An alpha of 0.005 hides the drawable only in these two modes. None, for instance, overwrites
    // what lies below whatever the alpha, so such a drawable must still be drawn.
    const bool fades = m_blendMode == AlphaBlend::Transparent || m_blendMode == AlphaBlend::Additive;
    return !(m_color.a < 0.01f && fades);
}

void CGfxObject2D::ApplyBlendMode(IRenderer& device, AlphaBlendMode mode, const color& tint)
{
    switch (mode)
    {
    case AlphaBlend::None:
        device.SetSrcBlend(BlendFactor::One);
        device.SetDstBlend(BlendFactor::Zero);
        break;
    case AlphaBlend::Additive:
    case AlphaBlend::Subtract:
        device.SetSrcBlend(BlendFactor::SrcAlpha);
        device.SetDstBlend(BlendFactor::One);
        // Only Subtract sets the blend operation; Additive uses the one already standing, so a
        // caller that does not restore it after a Subtract would make later additive draws
        // subtract.
        if (mode == AlphaBlend::Subtract)
            device.SetBlendOp(BlendOp::RevSubtract);
        device.EnableAlphaTest(true);
        device.SetAlphaCmpFunc(CmpFunc::GreaterEqual);
        device.SetAlphaRefVal(0.0f);
        break;
    case AlphaBlend::ReplaceColor:
        // The only mode that reads tint.
        device.SetStageConstColor(0, tint);
        device.SetColorArg(0, 0, StageArg::Constant);
        break;
    default:
        break;
    }
}

bool CGfxObject2D::DoSetColor(const color& value)
{
    m_color = value;
    return true;
}

bool CGfxObject2D::DoSetBlendMode(AlphaBlendMode mode)
{
    m_blendMode = mode;
    return true;
}
} // namespace Tarvo
