#include "scene2d/VisibilityBoundResources.h"

#include "gfx/GfxObject.h"
#include "kernel/Profiler.h"
#include "scene/Hierarchy.h"
#include "scene2d/HierarchyObject2D.h"

#include <memory>

namespace Tarvo
{
void LoadDrawablesWhileVisible(CHierarchyObject2D& object)
{
    Profiler::Scope scope("PopUpContent::LoadResources");
    if (object.IsVisible())
        for (size_t i = 0; i < object.GetGfxCount(); ++i)
            if (const std::shared_ptr<IGfxObject2D> gfx = object.GetGfx(i))
                gfx->LoadResources();
    object.InitializeHelpers();
}

void FollowVisibilityWithDrawables(CHierarchyObject2D& object)
{
    const auto hierarchy = std::dynamic_pointer_cast<CHierarchy>(object.GetHierarchy());
    if (!hierarchy || !hierarchy->AreResourcesLoaded())
        return;
    const bool visible = object.IsVisible();
    for (size_t i = 0; i < object.GetGfxCount(); ++i)
        if (const std::shared_ptr<IGfxObject2D> gfx = object.GetGfx(i))
        {
            if (visible)
                gfx->LoadResources();
            else
                gfx->UnloadResources();
        }
}
} // namespace Tarvo
