/*
 * Connects a scene's top-level 2D scenes to one graphics scene and queues that for the window,
 * asking the core for its renderer anew on each call.
 */
#include "app/ScreenScene.h"

#include "core/Kelm.h"
#include "gfx/GfxRenderer.h"
#include "gfx/GfxScene.h"
#include "io/IHierarchy.h"
#include "scene2d/BaseScene2D.h"

namespace Tarvo
{
bool ScreenScene::Attach(IKelm& core, const std::shared_ptr<IHierarchy>& scene)
{
    const std::shared_ptr<IGfxRenderer> renderer = core.GetRenderer();
    if (!renderer || !scene)
        return false;
    m_scene = renderer->CreateScene2D();
    const std::shared_ptr<IHierarchyObject> root = scene->GetRoot();
    // Only direct children are looked at, and other types are skipped. A scene without a root
    // still attaches successfully.
    for (int i = 0; root && i < root->GetChildCount(); ++i)
        if (const auto scene2D = std::dynamic_pointer_cast<CBaseScene2D>(root->GetChild(i)))
            scene2D->SetGfxScene(m_scene);
    return true;
}

void ScreenScene::QueuePass(IKelm* core) const
{
    const std::shared_ptr<IGfxRenderer> renderer = core ? core->GetRenderer() : nullptr;
    if (renderer && m_scene)
        renderer->RenderToTarget(nullptr, nullptr, m_scene);
}
} // namespace Tarvo
