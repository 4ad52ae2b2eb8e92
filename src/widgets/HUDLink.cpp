/*
 * Holds the installed HUD weakly, so the link does not keep it alive.
 */
#include "widgets/HUDLink.h"

namespace Tarvo
{
namespace
{
std::weak_ptr<IHUDLink>& InstalledHUD()
{
    static std::weak_ptr<IHUDLink> hud;
    return hud;
}
} // namespace

std::shared_ptr<IHUDLink> GetHUDLink()
{
    return InstalledHUD().lock();
}

void SetHUDLink(const std::shared_ptr<IHUDLink>& hud)
{
    InstalledHUD() = hud;
}

void ClearHUDLink(const IHUDLink* hud)
{
    const std::shared_ptr<IHUDLink> current = InstalledHUD().lock();
    // A HUD withdrawing from its own destructor has already expired here, hence the empty case.
    if (!current || current.get() == hud)
        InstalledHUD().reset();
}
} // namespace Tarvo
