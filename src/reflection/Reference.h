#pragma once
// Reference handles: objects refer to each other by identity (KELM_GUID), not by
// pointer. A reference_ptr<T> keeps the GUID and a cached weak pointer; lock()
// returns the cached object while it is alive and attached to a hierarchy, and
// otherwise looks the GUID up in the object registry (which takes its own lock)
// and caches what it finds. A target destroyed and created again under the same
// GUID is found again without any handle being told. The handle never owns its
// target.
#include "values/Guid.h"
#include "reflection/ReflectionFwd.h"
#include "reflection/Schema.h"

#include <memory>
#include <string>

namespace Tarvo
{
class base_reference_ptr
{
public:
    base_reference_ptr() = default;
    explicit base_reference_ptr(const KELM_GUID& guid) : m_guid(guid) {}
    // The GUID read from its eleven-number text, scope word 0; the null GUID
    // when the text is not in that form (and for a null pointer).
    explicit base_reference_ptr(const char* guidText);
    explicit base_reference_ptr(const std::string& guidText);
    base_reference_ptr(const base_reference_ptr& other) : m_guid(other.m_guid) {}
    base_reference_ptr& operator=(const base_reference_ptr& other)
    {
        m_guid = other.m_guid;
        return *this;
    }
    virtual ~base_reference_ptr() = default;

    // Null GUID and no cached target.
    virtual void Reset() {}
    bool IsNull() const { return m_guid.IsNull(); }
    const KELM_GUID& GetGuid() const { return m_guid; }
    // The GUID itself, changed in place; the cached target is left as it is.
    KELM_GUID& GuidRef() { return m_guid; }
    // The eleven-number GUID text (without the scope word).
    std::string GetGuidText() const;
    // Replaces the GUID by its replacement when the replacer holds one; the cache is not touched.
    void ValueRemapGuid(const CGuidReplacer& replacer);

protected:
    KELM_GUID m_guid;
};

namespace Reflection
{
// The live object registered under the GUID (empty when none).
std::shared_ptr<CRttiClass> FindRegisteredObject(const KELM_GUID& guid);
// Logs that a cached target is no longer attached to a hierarchy.
void ReportInvalidReference(const char* className);
const char* ClassTypeName(const std::shared_ptr<CClassTypeInfo>& type);
template <class T> const char* ReferenceClassName();
} // namespace Reflection

template <class T> class reference_ptr : public base_reference_ptr
{
public:
    reference_ptr() = default;
    explicit reference_ptr(const KELM_GUID& guid) : base_reference_ptr(guid) {}
    explicit reference_ptr(const base_reference_ptr& other) : base_reference_ptr(other) {}
    reference_ptr(const reference_ptr& other) = default;
    reference_ptr& operator=(const reference_ptr& other) = default;
    ~reference_ptr() override = default;

    void Reset() override
    {
        m_guid = KELM_GUID();
        m_cache.reset();
        m_cacheObject = nullptr;
    }
    virtual void SetGuid(const KELM_GUID& guid)
    {
        Reset();
        m_guid = guid;
    }
    // Drops the cached target; the next lock looks the GUID up.
    void DropCache()
    {
        m_cache.reset();
        m_cacheObject = nullptr;
    }
    // What lock() returns first, without taking a count: the cached target
    // while it lives and is attached; null otherwise (a lock would look the
    // GUID up). For a caller that keeps the target alive by other means for
    // as long as it uses the pointer.
    T* PeekAttached() const
    {
        if (m_cache.expired())
            return nullptr;
        T* const cached = m_cacheObject;
        if (cached == nullptr || !cached->IsInitialized())
            return nullptr;
        return cached;
    }

    std::shared_ptr<T> lock()
    {
        std::shared_ptr<T> result = m_cache.lock();
        if (result)
        {
            if (static_cast<const IHierarchyObject&>(*result).IsInitialized())
                return result;
            Reflection::ReportInvalidReference(Reflection::ReferenceClassName<T>());
            result.reset();
            m_cache.reset();
            m_cacheObject = nullptr;
        }
        if (std::shared_ptr<CRttiClass> found = Reflection::FindRegisteredObject(m_guid))
        {
            result = std::dynamic_pointer_cast<T>(found);
            m_cache = result;
            m_cacheObject = result.get();
        }
        return result;
    }

    friend bool operator==(const reference_ptr& a, const reference_ptr& b) { return a.m_guid == b.m_guid; }
    friend bool operator!=(const reference_ptr& a, const reference_ptr& b) { return !(a == b); }

private:
    std::weak_ptr<T> m_cache;
    // The object m_cache names, set with it: read while m_cache has not expired.
    T* m_cacheObject = nullptr;
};

// A reference from the GUID text (null GUID on malformed text, scope word 0).
template <class T> reference_ptr<T> MakeReferenceFromGuid(const std::string& text);
template <class T> bool AssignReferenceFromGuid(reference_ptr<T>& reference, const std::string& text)
{
    reference = MakeReferenceFromGuid<T>(text);
    return true;
}

namespace Reflection
{
template <class T> const char* ReferenceClassName()
{
    if constexpr (requires { T::GetStaticTypeInfo(); })
        return ClassTypeName(T::GetStaticTypeInfo());
    else
        return "IHierarchyObject";
}
} // namespace Reflection

template <class T> reference_ptr<T> MakeReferenceFromGuid(const std::string& text)
{
    return reference_ptr<T>(base_reference_ptr(text));
}
} // namespace Tarvo
