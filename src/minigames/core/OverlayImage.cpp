/*
 * Keeps one caller-held image slot in step with a texture name, creating, renaming or removing the
 * image as the name demands.
 */
#include "minigames/core/OverlayImage.h"

#include "gfx/GfxImage2D.h"
#include "scene2d/HierarchyObject2D.h"

namespace Tarvo
{
void SetOverlayImage(CHierarchyObject2D& owner, std::shared_ptr<IGfxImage2D>& image, const std::string& name,
                     int blendMode, const color& tint)
{
    if (name.empty())
    {
        if (image)
            owner.RemoveImage2D(image);
        image.reset();
        return;
    }
    if (image)
    {
        // Only the name changes here; blend mode, tint, size, draw order and visibility are
        // applied at creation alone.
        image->SetTextureName(name);
        return;
    }
    image = owner.AddImage2D();
    if (!image)
        return;
    image->SetTextureName(name);
    image->SetBlendMode(blendMode);
    image->SetColor(tint);
    image->SetSize(owner.GetWidth(), owner.GetHeight());
    image->SetDrawOrder(uint32_t(owner.GetDrawOrder() + 1));
    image->SetVisible(owner.IsVisible());
}
} // namespace Tarvo
