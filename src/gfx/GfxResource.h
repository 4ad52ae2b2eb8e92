#pragma once
// Named graphic resources (images, fonts) and their managers.
//
// A resource has two lifetimes. The cache lifetime: the manager's map holds
// the owning shared pointer from creation until the entry is erased or the
// manager is destroyed. The use lifetime: users that draw hold a user handle
// (GetHandle), a second shared pointer to the same object with its own count
// and a deleter. The first handle loads the device data (OnCapture); when the
// last copy goes, the deleter releases it (OnRelease) while the resource stays
// cached. A plain lookup (Get) returns the owning pointer and loads nothing.
//
// Names are case-insensitive for the ASCII letters A-Z; the map keeps the
// first spelling given. Once the renderer starts finalising
// (SetRendererFinalizing), dropping a handle neither releases nor deletes
// anything: the managers and the device tear down themselves.
//
// Main thread only; nothing is locked.
#include "render/RenderTypes.h" // TARVO_RENDERER_LOG
#include "values/TextUtils.h"   // StringLess

#include <map>
#include <memory>
#include <string>

namespace Tarvo
{
class IGfxResource
{
public:
    virtual ~IGfxResource();
};

class CGfxResource : public IGfxResource
{
public:
    CGfxResource() = default;
    ~CGfxResource() override;
    CGfxResource(const CGfxResource&) = delete;
    CGfxResource& operator=(const CGfxResource&) = delete;

    // Calls OnRelease (images override it to release unconditionally).
    virtual void Release() { OnRelease(); }
    // Calls OnCapture.
    virtual void Capture() { OnCapture(); }
    // Loads the device data.
    virtual void OnCapture() {}
    // Frees the device data (unless pinned).
    virtual void OnRelease() {}
    // Re-reads a changed description.
    virtual void OnRefresh() {}

    // A live user handle exists.
    bool IsInUse() const { return !m_handle.expired(); }
    // An owner (the manager's map) holds the resource.
    bool IsOwned() const { return !m_self.expired(); }
    bool IsSlot() const { return m_slot; }
    bool HasContent() const { return m_content; }
    void SetSlot(bool slot) { m_slot = slot; }
    void SetContent(bool content) { m_content = content; }
    // Whoever creates the resource sets the owning pointer right after construction.
    void SetSelf(const std::shared_ptr<CGfxResource>& owner) { m_self = owner; }

    // The shared user handle; a new one (OnCapture) when none lives.
    std::shared_ptr<CGfxResource> GetHandle();
    template <class T> std::shared_ptr<T> GetHandleAs()
    {
        return std::static_pointer_cast<T>(GetHandle());
    }
    // The owning pointer; empty when no owner holds the resource.
    std::shared_ptr<CGfxResource> GetOwner() const { return m_self.lock(); }
    template <class T> std::shared_ptr<T> GetOwnerAs() const { return std::static_pointer_cast<T>(GetOwner()); }

    // OnRefresh when in use; true.
    bool RefreshIfInUse();

    // The deleter of every user handle.
    static void ReleaseResourceHandle(CGfxResource* resource);
    static void SetRendererFinalizing(bool finalizing);
    static bool IsRendererFinalizing();

private:
    std::weak_ptr<CGfxResource> m_handle;
    std::weak_ptr<CGfxResource> m_self;
    bool m_slot = false;
    bool m_content = true;
};

template <class T> class CResourceManager
{
public:
    CResourceManager() = default;
    CResourceManager(const CResourceManager&) = delete;
    CResourceManager& operator=(const CResourceManager&) = delete;
    // Logs (error) "Resource %s is still in use!" for every resource with a
    // live handle, then clears the map.
    virtual ~CResourceManager()
    {
        for (const auto& [name, resource] : m_resources)
            if (resource && resource->IsInUse())
                TARVO_RENDERER_LOG(3, "Resource %s is still in use!", name.c_str());
        m_resources.clear();
    }

    // Release / Capture on every resource, in map order.
    virtual void ReleaseAll()
    {
        for (const auto& entry : m_resources)
            entry.second->Release();
    }
    virtual void CaptureAll()
    {
        for (const auto& entry : m_resources)
            entry.second->Capture();
    }
    // A new resource for a name, or empty.
    virtual std::shared_ptr<T> Create(const std::string& name) = 0;
    // The fallback when Create fails; empty in the template.
    virtual std::shared_ptr<T> CreateEmpty() { return nullptr; }
    virtual std::shared_ptr<T> Find(const std::string& name)
    {
        const auto found = m_resources.find(name);
        return found == m_resources.end() ? nullptr : found->second;
    }

    // Find, else Create, else CreateEmpty; what comes back is stored under the
    // name. Empty for an empty name (nothing stored).
    std::shared_ptr<T> Get(const std::string& name)
    {
        if (name.empty())
            return nullptr;
        if (std::shared_ptr<T> found = Find(name))
            return found;
        std::shared_ptr<T> made = Create(name);
        if (!made)
            made = CreateEmpty();
        if (made)
            m_resources.emplace(name, made);
        return made;
    }
    // Get, then the resource's user handle.
    std::shared_ptr<T> GetHandle(const std::string& name)
    {
        const std::shared_ptr<T> resource = Get(name);
        return resource ? resource->template GetHandleAs<T>() : nullptr;
    }
    // RefreshIfInUse on every resource; true.
    bool RefreshInUse()
    {
        for (const auto& entry : m_resources)
            entry.second->RefreshIfInUse();
        return true;
    }
    // Erases every resource without a live handle; true.
    bool ReleaseUnused()
    {
        for (auto it = m_resources.begin(); it != m_resources.end();)
            it = it->second->IsInUse() ? std::next(it) : m_resources.erase(it);
        return true;
    }

    size_t GetCount() const { return m_resources.size(); }

protected:
    // Stores a resource under a name (replacing nothing that exists).
    void Store(const std::string& name, const std::shared_ptr<T>& resource) { m_resources.emplace(name, resource); }

    std::map<std::string, std::shared_ptr<T>, StringLess> m_resources;
};
} // namespace Tarvo
