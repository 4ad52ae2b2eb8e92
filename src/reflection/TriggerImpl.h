#pragma once
// The typed forms of triggers, for the field registrars that declare events:
//     s_onShow = type->AddTrigger(CreateTriggerDef<void()>("OnShow"));
// The event signatures in use: void(), void(vec2), void(bool),
// void(SDragGestureEventInfo*) and void(SGrabGestureEventInfo*).
#include "values/MathTypes.h"
#include "kernel/Log.h"
#include "reflection/FunctionImpl.h"
#include "reflection/Trigger.h"

#include <mutex>
#include <tuple>
#include <type_traits>
#include <vector>

namespace Tarvo
{
template <class Sig> struct SignatureTraits;
template <class... A> struct SignatureTraits<void(A...)>
{
    static constexpr int argumentCount = int(sizeof...(A));
    using Arguments = std::tuple<A...>;
};

// The interned function type of an event signature, built on first use (once
// the argument types are registered) and then cached.
template <class Sig> std::shared_ptr<CFunctionType> GetSignatureFunctionType()
{
    static std::mutex lock;
    static std::weak_ptr<CFunctionType> cache;
    std::lock_guard<std::mutex> guard(lock);
    if (std::shared_ptr<CFunctionType> type = cache.lock())
        return type;
    using Traits = SignatureTraits<Sig>;
    STypeRef returnType;
    SetTypeInfoRef<void>(returnType);
    STypeRef arguments[Traits::argumentCount + 1];
    [&]<size_t... I>(std::index_sequence<I...>)
    {
        (SetTypeInfoRef<std::tuple_element_t<I, typename Traits::Arguments>>(arguments[I]), ...);
    }
    (std::make_index_sequence<size_t(Traits::argumentCount)>{});
    std::shared_ptr<CFunctionType> type = GetFunctionType(returnType, arguments, Traits::argumentCount);
    cache = type;
    return type;
}

template <class R> inline bool CallerTmp<R>::CallCachedOrFind(int count, const void** arguments) const
{
    if (m_cachedCall) [[likely]]
    {
        // The cached target, held for the call.
        if (const std::shared_ptr<CRttiClass> held = m_cache.lock(); CacheHolds(held)) [[likely]]
        {
            if constexpr (std::is_void_v<R>)
            {
                if (m_plainMember) [[likely]]
                {
                    (held.get()->*m_plainMember)();
                    return true;
                }
            }
            m_cachedCall(*this, m_cachedTarget, arguments);
            return true;
        }
    }
    return CallIfFound(count, arguments);
}

template <class Sig> class Function final : public CConnection
{
public:
    std::shared_ptr<CFunctionType> GetFunctionType() const override
    {
        return GetSignatureFunctionType<Sig>();
    }
};

template <class Sig> class CTriggerImpl final : public CTrigger
{
public:
    explicit CTriggerImpl(const CTriggerDef& definition)
        : CTrigger(definition, SignatureTraits<Sig>::argumentCount)
    {
        m_plainSignature = std::is_same_v<Sig, void()>;
    }

    unsigned GetConnectionCount() const override { return unsigned(m_connections.size()); }
    Function<Sig>* GetTypedConnection(unsigned index) override
    {
        return index < m_connections.size() ? &m_connections[index] : nullptr;
    }
    void Clear() override { m_connections.clear(); }
    Function<Sig>* AddEmptyConnection() override
    {
        m_connections.emplace_back();
        return &m_connections.back();
    }

protected:
    void EraseConnection(unsigned index) override { m_connections.erase(m_connections.begin() + index); }
    bool CallConnections(int count, const void** arguments) override { return CallEach(count, arguments); }

public:
    int FireFromOwner(const CRttiClass& sender) override; // defined with the firing code
    // The same without the virtual call (the object-level firing of the
    // signature void(); any other answers kFireTooFewArguments).
    int FirePlainFromOwner(const CRttiClass& sender);

private:
    bool CallEach(int count, const void** arguments)
    {
        // The size is read again after every call: called functions may add or
        // remove connections (a connection removed at or before the current
        // place lets the next one move into it, to be called at the next firing).
        // A caller is used without owning it: one whose connection goes
        // meanwhile stays until the firing returns (DisposeCaller).
        bool called = false;
        for (size_t i = 0; i < m_connections.size(); ++i)
        {
            const CallerTmp<void>* caller = m_connections[i].GetSharedCaller().get();
            called = (caller && caller->CallCachedOrFind(count, arguments)) || called;
        }
        return called;
    }

    std::vector<Function<Sig>> m_connections;
};

template <class Sig> class cTriggerDefImpl final : public CTriggerDef
{
public:
    using CTriggerDef::CTriggerDef;

    std::shared_ptr<CTrigger> CreateTrigger() const override
    {
        return std::make_shared<CTriggerImpl<Sig>>(*this);
    }
    bool InitType() override
    {
        m_signatureType = GetSignatureFunctionType<Sig>();
        if (!m_signatureType)
            LogError("RTTI/TriggerDef", __LINE__, __PRETTY_FUNCTION__, 0, "Can't init trigger %s", GetName().c_str());
        return m_signatureType != nullptr;
    }
};

template <class Sig> std::shared_ptr<CTriggerDef> CreateTriggerDef(const std::string& name)
{
    return std::make_shared<cTriggerDefImpl<Sig>>(name);
}

#define TARVO_TRIGGER_SIGNATURES(X)                                                                          \
    X(void())                                                                                                \
    X(void(vec2))                                                                                            \
    X(void(bool))                                                                                            \
    X(void(SDragGestureEventInfo*))                                                                          \
    X(void(SGrabGestureEventInfo*))
#define TARVO_EXTERN_TRIGGER(Sig)                                                                            \
    extern template class CTriggerImpl<Sig>;                                                                 \
    extern template class cTriggerDefImpl<Sig>;                                                              \
    extern template std::shared_ptr<CFunctionType> GetSignatureFunctionType<Sig>();
TARVO_TRIGGER_SIGNATURES(TARVO_EXTERN_TRIGGER)
#undef TARVO_EXTERN_TRIGGER
} // namespace Tarvo
