#pragma once
// The window's picture of a running scene: the 2D scenes directly under the
// scene's root (its CBaseScene2D objects) draw their objects into one
// graphics scene, which is queued for the window once a frame, before the
// scene renders.
#include <memory>

namespace Tarvo
{
class IGfxScene2D;
class IHierarchy;
class IKelm;

class ScreenScene
{
public:
    // Makes the graphics scene through the core's renderer and gives it to
    // the scene's top-level 2D scenes; false (nothing made) without a renderer
    // or scene.
    bool Attach(IKelm& core, const std::shared_ptr<IHierarchy>& scene);
    // Queues the graphics scene for the window; nothing before Attach or
    // without a renderer.
    void QueuePass(IKelm* core) const;
    void Release() { m_scene.reset(); }

private:
    std::shared_ptr<IGfxScene2D> m_scene;
};
} // namespace Tarvo
