#pragma once
// Reflected functions: the descriptor of a member function a class declares by
// name (CFunctionDef), the interned signature types that decide which functions
// fit which events (CFunctionType), and the callers that hold a target's GUID
// and a descriptor and call the function on the target found by that GUID.
// The typed forms (CreateFunctionDef<F>) are in FunctionImpl.h.
#include "values/Guid.h"
#include "reflection/TypeInfo.h"

#include <cstdint>
#include <memory>
#include <string>
#include <utility>

namespace Tarvo
{
// "%d.%s": the kind word and the registered type name; empty when unresolved.
std::string TypeRefText(const STypeRef& ref);

class CFunctionType
{
public:
    static constexpr int kMaxArguments = 10;

    struct Argument
    {
        uint32_t kind = 0;
        int32_t typeId = 0;
        bool operator==(const Argument&) const = default;
    };

    CFunctionType(int argumentCount, uint32_t returnKind, int32_t returnTypeId, const Argument* arguments);
    virtual ~CFunctionType() = default;

    // True when the other type (a function's) takes a prefix of this type's
    // arguments and has the same return type: the function fits an event of this type.
    virtual bool IsCompatible(const CFunctionType* other) const;
    bool IsCompatible(const std::shared_ptr<CFunctionType>& other) const { return IsCompatible(other.get()); }
    virtual bool IsSame(const CFunctionType* other) const;
    bool IsSame(const std::shared_ptr<CFunctionType>& other) const { return IsSame(other.get()); }

    int GetArgumentCount() const { return m_argumentCount; }
    uint32_t GetReturnKind() const { return m_returnKind; }
    int32_t GetReturnTypeId() const { return m_returnTypeId; }
    const Argument& GetArgument(int index) const { return m_arguments[index]; }

private:
    int m_argumentCount;
    uint32_t m_returnKind;
    int32_t m_returnTypeId;
    Argument m_arguments[kMaxArguments];
};
using CFunctionTypeImpl = CFunctionType;

enum FunctionFlags : int
{
    kFunctionCallableWithStrings = 0x2,
};

class CFunctionDef : public std::enable_shared_from_this<CFunctionDef>
{
public:
    CFunctionDef(std::string name, int flags);
    virtual ~CFunctionDef();
    CFunctionDef(const CFunctionDef&) = delete;
    CFunctionDef& operator=(const CFunctionDef&) = delete;

    // Gives the connection a caller of this function on the target GUID; false
    // when the connection's return type or signature does not fit.
    virtual bool BindCaller(IFunctionBase* connection, const KELM_GUID& target);
    // Calls the function on the object with arguments given as text; only for
    // functions registered with kFunctionCallableWithStrings.
    virtual bool CallWithStrings(const char* const* texts, unsigned count, CRttiClass* object);
    // Resolves the types and builds the signature type and text.
    virtual bool InitDef();

    const std::string& GetName() const { return m_name; }
    // "<return type text> <name>(<argument texts joined by ','>)".
    const std::string& GetSignature() const { return m_signature; }
    const STypeRef* GetReturnType() const { return &m_returnType; }
    int GetArgumentCount() const { return m_argumentCount; }
    const STypeRef* GetArgument(int index) const;
    bool IsConst() const { return m_const; }
    bool IsInitialised() const { return m_initialised; }
    int GetId() const { return m_id; }
    int GetFlags() const { return m_flags; }
    const std::shared_ptr<CFunctionType>& GetFunctionType() const { return m_type; }
    std::shared_ptr<CTypeInfo> GetScopeClass() const { return m_scopeClass.lock(); }
    std::shared_ptr<CFunctionDef> GetPrevious() const { return m_previous.lock(); }
    void SetPrevious(const std::shared_ptr<CFunctionDef>& previous) { m_previous = previous; }
    std::shared_ptr<CFunctionDef> GetSharedSelf() const
    {
        return std::const_pointer_cast<CFunctionDef>(weak_from_this().lock());
    }
    // True for a null object or one of the scope class (or derived from it).
    bool AcceptsObject(const CRttiClass* object) const;

protected:
    int m_flags;
    const STypeRef* m_arguments = nullptr;
    STypeRef m_returnType;
    std::weak_ptr<CTypeInfo> m_scopeClass;
    std::shared_ptr<CFunctionType> m_type;
    std::weak_ptr<CFunctionDef> m_previous;
    std::string m_signature;
    std::string m_name;
    int m_argumentCount = 0;
    bool m_free = false;
    bool m_const = false;
    bool m_initialised = false;
    int m_id;
};

template <class R> class CallerPtr;

// A caller: a target GUID and a function descriptor. Callers are shared by the
// connections that copy them, counted by a plain (not atomic) count: like the
// connections, they belong to one thread at a time.
//
// A caller whose last owner goes while a firing runs on its thread is deleted
// only when the outermost firing returns, so a firing may call a connection's
// caller without owning it: the functions it calls may remove the connection.
class CallerBase;
// Deletes the caller now, or parks it until the firings of this thread end.
void DisposeCaller(CallerBase* caller);

class CallerBase
{
public:
    CallerBase() = default;
    CallerBase(const CallerBase&) = delete;
    CallerBase& operator=(const CallerBase&) = delete;
    virtual ~CallerBase() = default;
    virtual std::shared_ptr<CFunctionDef> GetFunctionDef() const = 0;
    virtual std::shared_ptr<CFunctionType> GetFunctionType() const;
    virtual const KELM_GUID& GetTargetGuid() const = 0;
    virtual void SetTargetGuid(const KELM_GUID&) {}
    // A function is set and its target can be found now.
    virtual bool IsValid() const = 0;
    virtual bool HasFunction() const = 0;

protected:
    // For a caller that lives for the whole process and is never counted.
    void MakeImmortal() { m_counted = false; }

private:
    template <class R> friend class CallerPtr;
    mutable int m_references = 0;
    bool m_counted = true;
};

template <class R> class CallerTmp : public CallerBase
{
public:
    // Finds the target; the strong reference keeps it alive for a call. The
    // result is the target as the function's class, null when there is none.
    virtual void* ResolveTarget(std::shared_ptr<CRttiClass>& holder) const = 0;
    // Calls the function on a target that ResolveTarget gave.
    virtual R CallResolved(void* target, int count, const void** arguments) const = 0;
    // Resolves the target, holds it strongly for the call and calls the
    // function; false (nothing called) when no target can be found now.
    virtual bool CallIfFound(int count, const void** arguments) const
    {
        std::shared_ptr<CRttiClass> holder;
        void* target = ResolveTarget(holder);
        if (!target)
            return false;
        CallResolved(target, count, arguments);
        return true;
    }
    // Resolves the target and calls the function (nothing without a target).
    R Call(int count, const void** arguments) const
    {
        std::shared_ptr<CRttiClass> holder;
        void* target = ResolveTarget(holder);
        if (!target)
            return R();
        return CallResolved(target, count, arguments);
    }
    // As CallIfFound, through the cached target when the caller keeps one:
    // the firing's path, without a virtual call in front (TriggerImpl.h).
    bool CallCachedOrFind(int count, const void** arguments) const;

protected:
    // Calls the function on the cached target.
    using CachedCall = R (*)(const CallerTmp& caller, void* target, const void** arguments);
    // A member function taking nothing, seen as a member of CRttiClass:
    // called on the cached object itself.
    using PlainMember = void (CRttiClass::*)();

    // The cached target answers while it is attached and no live object lost
    // its registry entry since it was looked up (else the GUID may name
    // another object now, or none).
    bool CacheHolds(const std::shared_ptr<CRttiClass>& held) const;

    // A caller that keeps its live target cached sets the three: the target
    // (weakly), the target as the function's class, and the call; and with
    // the target, the registry's count of lost entries taken before its look-up.
    mutable std::weak_ptr<CRttiClass> m_cache;
    mutable void* m_cachedTarget = nullptr;
    mutable uint32_t m_cachedLostEntries = 0;
    CachedCall m_cachedCall = nullptr;
    // Set besides the call when the function is a plain member function of
    // the signature void() (no sender, no arguments): the cached call is then
    // made through it, without a call in front.
    PlainMember m_plainMember = nullptr;
};

// Shared ownership of a caller through its own count; the last owner deletes it.
template <class R> class CallerPtr
{
public:
    CallerPtr() = default;
    explicit CallerPtr(CallerTmp<R>* caller) : m_caller(caller) { Acquire(); }
    CallerPtr(const CallerPtr& other) : m_caller(other.m_caller) { Acquire(); }
    CallerPtr(CallerPtr&& other) noexcept : m_caller(other.m_caller) { other.m_caller = nullptr; }
    CallerPtr& operator=(CallerPtr other) noexcept
    {
        std::swap(m_caller, other.m_caller);
        return *this;
    }
    ~CallerPtr() { Release(); }

    CallerTmp<R>* get() const { return m_caller; }
    CallerTmp<R>* operator->() const { return m_caller; }
    explicit operator bool() const { return m_caller != nullptr; }
    void reset() { Release(); }
    friend bool operator==(const CallerPtr& a, const CallerPtr& b) { return a.m_caller == b.m_caller; }

private:
    void Acquire()
    {
        if (m_caller && m_caller->m_counted)
            ++m_caller->m_references;
    }
    void Release()
    {
        if (m_caller && m_caller->m_counted && --m_caller->m_references == 0)
            DisposeCaller(m_caller);
        m_caller = nullptr;
    }

    CallerTmp<R>* m_caller = nullptr;
};

// The caller of an empty connection: no function, no target, never valid.
class NullCaller final : public CallerTmp<void>
{
public:
    NullCaller() { MakeImmortal(); }
    std::shared_ptr<CFunctionDef> GetFunctionDef() const override { return nullptr; }
    const KELM_GUID& GetTargetGuid() const override { return KELM_GUID::GetNull(); }
    bool IsValid() const override { return false; }
    bool HasFunction() const override { return false; }
    void* ResolveTarget(std::shared_ptr<CRttiClass>& holder) const override
    {
        holder.reset();
        return nullptr;
    }
    void CallResolved(void*, int, const void**) const override {}

    // The one shared instance.
    static const CallerPtr<void>& Get();
};
} // namespace Tarvo
