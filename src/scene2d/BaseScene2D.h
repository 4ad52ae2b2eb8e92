#pragma once
// CBaseScene2D: a scene object that stands above 2D objects and maps scene
// coordinates to screen pixels, without being a 2D object itself. Its world
// matrix is T(-offset) x S(screen size / scene size); 2D objects without a 2D
// ancestor take it as their parent transform and its translation as their
// parent global position. Changing the mapping marks every 2D object below
// stale (InvalidateTransform).
//
// The scene keeps a weak handle to its graphics scene: the drawables and
// editor helpers of the 2D objects below it are registered there (the owner of
// the graphics scene, normally the code that queues its render pass, keeps it
// alive). Main thread only.
#include "scene/VisibleObject.h"
#include "values/MathTypes.h"

#include <memory>

namespace Tarvo
{
class IGfxScene2D;

class CBaseScene2D : public CVisibleObject
{
    TARVO_DECLARE_CLASS(CBaseScene2D, CVisibleObject)

public:
    // The scene's world matrix (rebuilt when stale).
    const matrix4& GetGlobalTransform() const override;
    // Scene offset (subtracted first) and scale (screen size / scene size).
    // A change marks every 2D object below stale.
    void SetSceneTransform(const vec2& offset, const vec2& scale);
    const vec2& GetSceneOffset() const { return m_offset; }
    const vec2& GetSceneScale() const { return m_scale; }
    void InvalidateTransform() override;

    // The graphics scene; empty when none was given or it has gone.
    std::shared_ptr<IGfxScene2D> GetGfxScene() const { return m_gfxScene.lock(); }
    // Keeps the graphics scene and moves the drawables and helpers of every
    // 2D object below into it (out of the previous one).
    void SetGfxScene(const std::shared_ptr<IGfxScene2D>& scene);
    // The objects below a scene belong to its own graphics scene: an outer
    // scene's attachment stops here.
    void AttachGfxTo(const std::shared_ptr<IGfxScene2D>& scene, bool recursive) override;

private:
    vec2 m_offset{0.0f, 0.0f};
    vec2 m_scale{1.0f, 1.0f};
    mutable matrix4 m_world;
    mutable bool m_staleWorld = true;
    std::weak_ptr<IGfxScene2D> m_gfxScene;
};
} // namespace Tarvo
