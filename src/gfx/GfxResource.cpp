/*
 * Hands out one shared user handle per resource and, through that handle's deleter, decides what
 * happens when the last user lets go.
 */
#include "gfx/GfxResource.h"

namespace Tarvo
{
namespace
{
bool g_rendererFinalizing = false;
} // namespace

IGfxResource::~IGfxResource() = default;
CGfxResource::~CGfxResource() = default;

std::shared_ptr<CGfxResource> CGfxResource::GetHandle()
{
    if (std::shared_ptr<CGfxResource> handle = m_handle.lock())
        return handle;
    std::shared_ptr<CGfxResource> handle(this, &CGfxResource::ReleaseResourceHandle);
    // Stored before OnCapture, so IsInUse already holds there and a nested GetHandle returns this
    // same handle.
    m_handle = handle;
    OnCapture();
    return handle;
}

bool CGfxResource::RefreshIfInUse()
{
    if (IsInUse())
        OnRefresh();
    return true;
}

void CGfxResource::ReleaseResourceHandle(CGfxResource* resource)
{
    if (g_rendererFinalizing || resource == nullptr)
        return;
    // An owned resource outlives its handles; one without an owner is deleted here.
    if (resource->IsOwned() || resource->IsInUse())
        resource->OnRelease();
    else
        delete resource;
}

void CGfxResource::SetRendererFinalizing(bool finalizing)
{
    g_rendererFinalizing = finalizing;
}

bool CGfxResource::IsRendererFinalizing()
{
    return g_rendererFinalizing;
}
} // namespace Tarvo
