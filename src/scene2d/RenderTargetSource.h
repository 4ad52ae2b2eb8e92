#pragma once
// An object that draws the scenes of its hierarchy into a target of its own:
// registered with the hierarchy (IHierarchy::RegisterObject), it makes every
// top-level 2D scene of that hierarchy draw into its target instead of the
// screen (CBaseScene2D::UpdateDrawOrder). A registered object that is not one
// stands for the screen.
#include <memory>

namespace Tarvo
{
class IGfxRenderTarget;

class IRenderTargetSource
{
public:
    virtual ~IRenderTargetSource() = default;
    // The target to draw into; empty for the screen.
    virtual std::shared_ptr<IGfxRenderTarget> GetRenderTarget() const = 0;
};
} // namespace Tarvo
