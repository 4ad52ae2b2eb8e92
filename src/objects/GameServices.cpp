/*
 * Keeps the installed game services and the comment hider for the whole process, and falls back to
 * plain default answers when nothing is installed.
 */
#include "objects/GameServices.h"

#include "kernel/Log.h"
#include "scene/HierarchyObject.h"

namespace Tarvo
{
namespace
{
// The static inside the function is built on first use, so services can be installed even during
// static initialization.
std::shared_ptr<IGameObjectServices>& Installed()
{
    static std::shared_ptr<IGameObjectServices> services;
    return services;
}

void (*g_commentHider)() = nullptr;
} // namespace

void IGameObjectServices::HideAllComments()
{
    if (g_commentHider)
        g_commentHider();
}

void SetCommentHider(void (*hider)())
{
    g_commentHider = hider;
}

void IGameObjectServices::FastForwardUseItem(const std::shared_ptr<CItem>& /*item*/,
                                             const std::shared_ptr<CHierarchyObject>& object)
{
    TARVO_LOG_ERROR(0, "FastForward: there is no inventory to use an item on %s",
                    object ? object->GetFullName().c_str() : "nothing");
}

// A link at the end of the chain answers from the defaults, so callers need no null check.
IGameObjectServices& CGameObjectServicesLink::Next()
{
    static IGameObjectServices defaults;
    return m_next ? *m_next : defaults;
}

void SetGameObjectServices(std::shared_ptr<IGameObjectServices> services)
{
    Installed() = std::move(services);
}

std::shared_ptr<IGameObjectServices> GetInstalledGameObjectServices()
{
    return Installed();
}

// The reference owns nothing: fetch it again for each use, since SetGameObjectServices may release
// the object behind it.
IGameObjectServices& GetGameObjectServices()
{
    static IGameObjectServices defaults;
    IGameObjectServices* const installed = Installed().get();
    return installed != nullptr ? *installed : defaults;
}
} // namespace Tarvo
