#pragma once
// The typed forms of reflected functions, for the field registrars that declare
// functions:
//     type->AddFunction(CreateFunctionDef("Show", &CMyObject::Show, 0));
// A function may take a leading `const SEventCallInfo&` (the sender of the
// event that calls it; not counted as an argument) and up to ten arguments
// passed by value, by const reference or as pointers.
#include "reflection/ObjectRegistry.h"
#include "kernel/Log.h"
#include "reflection/ClassTypeInfo.h"
#include "reflection/RttiSystem.h"
#include "reflection/Trigger.h"

#include <cstdint>
#include <tuple>
#include <type_traits>
#include <utility>

namespace Tarvo
{
// Type reference of a parameter type: pointers and shared pointers set the
// pointer bit and name their pointee; const and references are dropped.
template <class T> struct TypeRefTraits
{
    using Type = T;
    static constexpr uint32_t kind = 0;
};
template <class T> struct TypeRefTraits<T*>
{
    using Type = std::remove_cv_t<T>;
    static constexpr uint32_t kind = kTypeRefPointer;
};
template <class T> struct TypeRefTraits<std::shared_ptr<T>>
{
    using Type = std::remove_cv_t<T>;
    static constexpr uint32_t kind = kTypeRefPointer;
};

// Fills the reference with the registered type of T; a type that is not
// registered leaves it unresolved.
template <class T> void SetTypeInfoRef(STypeRef& ref)
{
    using Traits = TypeRefTraits<std::remove_cvref_t<T>>;
    ref.kind = Traits::kind;
    std::shared_ptr<CTypeInfo> type = StaticTypeOf<typename Traits::Type>();
    if (type && type->IsRegistered())
        ref.type = type;
    else
        ref.type.reset();
}

// Conversion of a function argument from text; types without a text form refuse.
bool ArgumentFromString(const char* text, bool& out);
bool ArgumentFromString(const char* text, int& out);
bool ArgumentFromString(const char* text, unsigned int& out);
bool ArgumentFromString(const char* text, float& out);
bool ArgumentFromString(const char* text, double& out);
bool ArgumentFromString(const char* text, std::string& out);
bool ArgumentFromString(const char* text, vec2& out);
bool ArgumentFromString(const char* text, vec3& out);
bool ArgumentFromString(const char* text, color& out);
template <class T> bool ArgumentFromString(const char*, T&)
{
    return false;
}

namespace Reflection
{
template <class... P> struct ParameterList
{
    static constexpr bool leadingInfo = false;
    using Arguments = std::tuple<P...>;
};
template <class... P> struct ParameterList<const SEventCallInfo&, P...>
{
    static constexpr bool leadingInfo = true;
    using Arguments = std::tuple<P...>;
};

template <class Tuple> struct DecayedTuple;
template <class... P> struct DecayedTuple<std::tuple<P...>>
{
    using Type = std::tuple<std::remove_cvref_t<P>...>;
};

template <class F> struct MemberFunctionTraits;
template <class R, class C, class... P> struct MemberFunctionTraits<R (C::*)(P...)>
{
    using Return = R;
    using Class = C;
    using Parameters = ParameterList<P...>;
    static constexpr bool isConst = false;
};
template <class R, class C, class... P> struct MemberFunctionTraits<R (C::*)(P...) const>
{
    using Return = R;
    using Class = C;
    using Parameters = ParameterList<P...>;
    static constexpr bool isConst = true;
};

template <class P> const std::remove_cvref_t<P>& ArgumentAt(const void* element)
{
    static_assert(!std::is_lvalue_reference_v<P> || std::is_const_v<std::remove_reference_t<P>>,
                  "reflected functions take their arguments by value, const reference or pointer");
    return *static_cast<const std::remove_cvref_t<P>*>(element);
}
} // namespace Reflection

template <class R> class CFunctionDefImplBase : public CFunctionDef
{
public:
    using CFunctionDef::CFunctionDef;
    // Calls the function on the object with the arguments from the array
    // (element k + 1 points to argument k); nothing for an object of another class.
    virtual R Invoke(int64_t count, const void** arguments, CRttiClass* object) const = 0;
};

template <class F> class cCallerMid;

template <class F>
class CFunctionDefImpl final
    : public CFunctionDefImplBase<typename Reflection::MemberFunctionTraits<F>::Return>
{
    using Traits = Reflection::MemberFunctionTraits<F>;
    using R = typename Traits::Return;
    using C = typename Traits::Class;
    using Arguments = typename Traits::Parameters::Arguments;
    static constexpr int kArgumentCount = int(std::tuple_size_v<Arguments>);
    static constexpr bool kLeadingInfo = Traits::Parameters::leadingInfo;
    static_assert(kArgumentCount <= CFunctionType::kMaxArguments, "at most ten arguments");

public:
    CFunctionDefImpl(const char* name, F member, int flags)
        : CFunctionDefImplBase<R>(name, flags), m_member(member)
    {
    }

    bool InitDef() override
    {
        if (this->m_initialised)
            return true;
        SetTypeInfoRef<R>(this->m_returnType);
        if (!this->m_returnType.IsResolved())
        {
            TARVO_LOG_ERROR(0, "Failed to init function def %s - can't resolve return type",
                            this->m_name.c_str());
            return false;
        }
        this->m_argumentCount = kArgumentCount;
        this->m_free = false;
        this->m_const = false;
        bool resolved = true;
        FillArguments(resolved, std::make_index_sequence<size_t(kArgumentCount)>{});
        if (!resolved)
        {
            TARVO_LOG_ERROR(0, "Failed to init function def %s - can't resolve arg type",
                            this->m_name.c_str());
            return false;
        }
        const std::shared_ptr<CTypeInfo> scope = StaticTypeOf<C>();
        if (!scope || !scope->IsRegistered() || scope->GetKind() != kTypeKindClass)
        {
            TARVO_LOG_ERROR(0, "Failed to init function def %s - can't resolve scope class",
                            this->m_name.c_str());
            return false;
        }
        this->m_scopeClass = scope;
        this->m_arguments = m_argumentRefs;
        this->m_type = GetFunctionType(this->m_returnType, m_argumentRefs, kArgumentCount);
        std::string signature = TypeRefText(this->m_returnType) + " " + this->m_name + "(";
        for (int i = 0; i < kArgumentCount; ++i)
        {
            if (i > 0)
                signature += ",";
            signature += TypeRefText(m_argumentRefs[i]);
        }
        signature += ")";
        this->m_signature = std::move(signature);
        this->m_initialised = true;
        return true;
    }

    bool BindCaller(IFunctionBase* connection, const KELM_GUID& target) override
    {
        auto* low = dynamic_cast<FunctionLowBase<R>*>(connection);
        if (!low)
            return false;
        // A caller the connection refuses is deleted with the temporary owner.
        return low->SetCaller(CallerPtr<R>(new cCallerMid<F>(target, this)));
    }

    bool CallWithStrings(const char* const* texts, unsigned count, CRttiClass* object) override
    {
        if ((this->m_flags & kFunctionCallableWithStrings) == 0 || count < unsigned(kArgumentCount))
            return false;
        C* target = dynamic_cast<C*>(object);
        if (!target || !this->AcceptsObject(object))
            return false;
        if constexpr (kLeadingInfo)
        {
            return false;
        }
        else
        {
            typename Reflection::DecayedTuple<Arguments>::Type values{};
            const void* elements[kArgumentCount + 1] = {};
            if (!ConvertArguments(texts, values, elements,
                                  std::make_index_sequence<size_t(kArgumentCount)>{}))
                return false;
            InvokeTyped(elements, target);
            return true;
        }
    }

    R Invoke(int64_t, const void** arguments, CRttiClass* object) const override
    {
        C* target = dynamic_cast<C*>(object);
        if (!target)
            return R();
        return InvokeTyped(arguments, target);
    }

    R InvokeTyped(const void** arguments, C* target) const { return InvokeMember(m_member, arguments, target); }
    // The same with the member function given.
    static R InvokeMember(F member, const void** arguments, C* target)
    {
        return InvokeWith(member, arguments, target, std::make_index_sequence<size_t(kArgumentCount)>{});
    }
    F GetMember() const { return m_member; }

private:
    template <size_t... I> void FillArguments(bool& resolved, std::index_sequence<I...>)
    {
        (void)resolved;
        ((SetTypeInfoRef<std::tuple_element_t<I, Arguments>>(m_argumentRefs[I]),
          resolved = resolved && m_argumentRefs[I].IsResolved()),
         ...);
    }

    template <size_t... I>
    bool ConvertArguments(const char* const* texts,
                          typename Reflection::DecayedTuple<Arguments>::Type& values, const void** elements,
                          std::index_sequence<I...>) const
    {
        (void)texts;
        (void)values;
        (void)elements;
        bool ok = true;
        ((ok = ok && ArgumentFromString(texts[I], std::get<I>(values)),
          elements[I + 1] = &std::get<I>(values)),
         ...);
        return ok;
    }

    template <size_t... I>
    static R InvokeWith(F member, const void** arguments, C* target, std::index_sequence<I...>)
    {
        (void)arguments;
        if constexpr (kLeadingInfo)
            return (target->*member)(
                *static_cast<const SEventCallInfo*>(arguments[0]),
                Reflection::ArgumentAt<std::tuple_element_t<I, Arguments>>(arguments[I + 1])...);
        else
            return (target->*member)(
                Reflection::ArgumentAt<std::tuple_element_t<I, Arguments>>(arguments[I + 1])...);
    }

    F m_member;
    STypeRef m_argumentRefs[kArgumentCount + 1];
};

template <class R> inline bool CallerTmp<R>::CacheHolds(const std::shared_ptr<CRttiClass>& held) const
{
    return held && held->CRttiClass::IsInitialized() && m_cachedLostEntries == ObjectRegistry::LostEntryCount();
}

// The caller of a member function: finds its target by GUID. A live target that
// is attached to a hierarchy is kept in a weak cache, so that repeated calls do
// not search the registry; a target that goes away, leaves its hierarchy or
// loses its registry entry (when any live object lost its entry since) is
// looked up again, and one recreated under the same GUID is found.
template <class F>
class cCallerMid final : public CallerTmp<typename Reflection::MemberFunctionTraits<F>::Return>
{
    using Traits = Reflection::MemberFunctionTraits<F>;
    using R = typename Traits::Return;
    using C = typename Traits::Class;
    // A member function taking nothing, of a class with CRttiClass as a
    // plain (non-virtual, unambiguous) base: callable on the object itself.
    static constexpr bool kPlainMember =
        std::is_same_v<F, void (C::*)()> &&
        requires(F member) { static_cast<typename CallerTmp<R>::PlainMember>(member); };

public:
    cCallerMid(const KELM_GUID& target, const CFunctionDefImpl<F>* function)
        : m_target(target), m_function(function), m_member(function->GetMember())
    {
        this->m_cachedCall = &CallCached;
        if constexpr (kPlainMember)
            this->m_plainMember = static_cast<typename CallerTmp<R>::PlainMember>(m_member);
    }

    std::shared_ptr<CFunctionDef> GetFunctionDef() const override { return m_function->GetSharedSelf(); }
    const KELM_GUID& GetTargetGuid() const override { return m_target; }
    void SetTargetGuid(const KELM_GUID& guid) override
    {
        m_target = guid;
        this->m_cache.reset();
        this->m_cachedTarget = nullptr;
    }
    bool IsValid() const override
    {
        std::shared_ptr<CRttiClass> holder;
        return ResolveTarget(holder) != nullptr;
    }
    bool HasFunction() const override { return true; }

    void* ResolveTarget(std::shared_ptr<CRttiClass>& holder) const override
    {
        holder = this->m_cache.lock();
        if (this->CacheHolds(holder))
            return this->m_cachedTarget;
        const uint32_t lostEntries = ObjectRegistry::LostEntryCount();
        holder = ObjectRegistry::Find(m_target);
        C* target = dynamic_cast<C*>(holder.get());
        if (!target)
        {
            holder.reset();
            this->m_cache.reset();
            this->m_cachedTarget = nullptr;
            return nullptr;
        }
        if (holder->IsInitialized())
        {
            this->m_cache = holder;
            this->m_cachedTarget = target;
            this->m_cachedLostEntries = lostEntries;
        }
        return target;
    }

    R CallResolved(void* target, int, const void** arguments) const override
    {
        return CFunctionDefImpl<F>::InvokeMember(m_member, arguments, static_cast<C*>(target));
    }

    // One lock of the cached target (held for the call), the registry only
    // when the cache does not answer. A firing comes here when its own cached
    // call (CallCachedOrFind) finds no attached target.
    [[gnu::flatten]] bool CallIfFound(int, const void** arguments) const override
    {
        const std::shared_ptr<CRttiClass> cached = this->m_cache.lock();
        if (this->CacheHolds(cached)) [[likely]]
        {
            CFunctionDefImpl<F>::InvokeMember(m_member, arguments, static_cast<C*>(this->m_cachedTarget));
            return true;
        }
        return CallAfterLookUp(arguments);
    }

private:
    static R CallCached(const CallerTmp<R>& caller, void* target, const void** arguments)
    {
        return CFunctionDefImpl<F>::InvokeMember(static_cast<const cCallerMid&>(caller).m_member, arguments,
                                                 static_cast<C*>(target));
    }

    __attribute__((noinline)) bool CallAfterLookUp(const void** arguments) const
    {
        std::shared_ptr<CRttiClass> holder;
        C* target = static_cast<C*>(ResolveTarget(holder));
        if (!target)
            return false;
        CFunctionDefImpl<F>::InvokeMember(m_member, arguments, target);
        return true;
    }

    KELM_GUID m_target;
    const CFunctionDefImpl<F>* m_function;
    F m_member; // the function's, copied: a call need not read the descriptor
};

// A new, uninitialised function descriptor (AddFunction initialises it).
template <class F> std::shared_ptr<CFunctionDef> CreateFunctionDef(const char* name, F member, int flags)
{
    return std::make_shared<CFunctionDefImpl<F>>(name, member, flags);
}
} // namespace Tarvo
