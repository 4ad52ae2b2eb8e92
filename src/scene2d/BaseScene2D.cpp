#include "scene2d/BaseScene2D.h"

#include "reflection/ClassRegistration.h"
#include "scene2d/HierarchyObject2D.h"

namespace Tarvo
{
TARVO_IMPLEMENT_CLASS(CBaseScene2D, kClassHiddenInLists)

bool CBaseScene2D::RegisterFields(const std::shared_ptr<CClassTypeInfo>&)
{
    return true;
}

const matrix4& CBaseScene2D::GetGlobalTransform() const
{
    if (m_staleWorld)
    {
        matrix4 offset;
        offset.SetTranslation(vec3(-m_offset.x, -m_offset.y, 0.0f));
        matrix4 scale;
        scale.SetScale(vec3(m_scale.x, m_scale.y, 1.0f));
        m_world = offset * scale;
        m_staleWorld = false;
    }
    return m_world;
}

void CBaseScene2D::SetSceneTransform(const vec2& offset, const vec2& scale)
{
    if (offset == m_offset && scale == m_scale)
        return;
    m_offset = offset;
    m_scale = scale;
    InvalidateTransform();
}

void CBaseScene2D::InvalidateTransform()
{
    m_staleWorld = true;
    CVisibleObject::InvalidateTransform();
}

void CBaseScene2D::SetGfxScene(const std::shared_ptr<IGfxScene2D>& scene)
{
    m_gfxScene = scene;
    // The objects below move into the new graphics scene (each leaves the one
    // it was registered with).
    CVisibleObject::AttachGfxTo(scene, true);
}

void CBaseScene2D::AttachGfxTo(const std::shared_ptr<IGfxScene2D>&, bool)
{
}
} // namespace Tarvo
