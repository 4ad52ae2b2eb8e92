#include "reflection/Trigger.h"

#include "kernel/Log.h"
#include "reflection/TriggerImpl.h"

#include <atomic>

namespace Tarvo
{
namespace
{
constinit std::atomic<int> g_triggerRunningId{0};

constexpr const char* kTriggerSource = "Source/FunctionInfo/Trigger";

const std::string& EmptyName()
{
    static const std::string* const empty = new std::string;
    return *empty;
}

// Firings running on this thread, one inside the other.
constinit thread_local int t_fireDepth = 0;

// What went during those firings and is let go when the outermost returns:
// callers whose last owner went (DisposeCaller), and triggers unlinked from
// their lists (CTriggersList::Remove), which a firing may still be walking.
// Made when the first is parked. Firings refused at the nesting limit are
// counted there too and reported in one line when the outermost returns.
struct SParkedDuringFirings
{
    std::vector<CallerBase*> callers;
    std::vector<std::shared_ptr<CTrigger>> triggers;
    int refused = 0;
    std::string firstRefused; // "<trigger> of <sender>"
};
constinit thread_local SParkedDuringFirings* t_parked = nullptr;

SParkedDuringFirings& Parked()
{
    if (t_parked == nullptr)
        t_parked = new SParkedDuringFirings;
    return *t_parked;
}

__attribute__((noinline)) void ReleaseParked()
{
    // Taken off the thread first: the lists are never walked while they may
    // change. The triggers go first: the callers of their connections are
    // deleted at once (no firing runs now).
    std::unique_ptr<SParkedDuringFirings> parked(t_parked);
    t_parked = nullptr;
    parked->triggers.clear();
    for (CallerBase* caller : parked->callers)
        delete caller;
    if (parked->refused == 1)
        TARVO_LOG_ERROR(0, "Trigger %s not fired: %d firings were already running (an event loop in the content?)",
                        parked->firstRefused.c_str(), kMaxFireDepth);
    else if (parked->refused > 1)
        TARVO_LOG_ERROR(0,
                        "Trigger %s not fired: %d firings were already running (an event loop in the content?); "
                        "%d firings were cut in that loop",
                        parked->firstRefused.c_str(), kMaxFireDepth, parked->refused);
}

struct FireDepthGuard
{
    FireDepthGuard() { ++t_fireDepth; }
    // Takes over a depth its caller raised.
    enum ERaised
    {
        kRaised
    };
    explicit FireDepthGuard(ERaised) {}
    ~FireDepthGuard()
    {
        if (--t_fireDepth == 0 && t_parked != nullptr) [[unlikely]]
            ReleaseParked();
    }
    FireDepthGuard(const FireDepthGuard&) = delete;
    FireDepthGuard& operator=(const FireDepthGuard&) = delete;
};
} // namespace

void DisposeCaller(CallerBase* caller)
{
    if (t_fireDepth == 0)
    {
        delete caller;
        return;
    }
    Parked().callers.push_back(caller);
}

// The firing path looks the trigger up here.
inline CTrigger* CTriggersList::FindRaw(const ITriggerDef* definition) const
{
    for (CTrigger* node = m_first.get(); node; node = node->m_next.get())
    {
        if (static_cast<const ITriggerDef*>(node->m_rawDefinition) == definition)
            return node;
    }
    return nullptr;
}

// ---- Definitions

CTriggerDef::CTriggerDef(std::string name) : m_name(std::move(name)), m_id(++g_triggerRunningId) {}

CTriggerDef::~CTriggerDef() = default;

// ---- Connections

CConnection::CConnection() : m_caller(NullCaller::Get()) {}

CConnection::~CConnection() = default;

bool CConnection::IsValid() const
{
    return m_caller && m_caller->HasFunction() && m_caller->IsValid();
}

const std::string& CConnection::GetFunctionName() const
{
    if (m_caller)
    {
        if (const std::shared_ptr<CFunctionDef> function = m_caller->GetFunctionDef())
            return function->GetName(); // descriptors live as long as their class
    }
    return EmptyName();
}

KELM_GUID CConnection::GetTargetGuid() const
{
    if (m_caller && m_caller->HasFunction())
        return m_caller->GetTargetGuid();
    return KELM_GUID::GetNull();
}

void CConnection::Reset()
{
    m_caller = NullCaller::Get();
}

CallerBase* CConnection::GetCaller(bool evenIfEmpty)
{
    if (!m_caller || (!evenIfEmpty && !m_caller->HasFunction()))
        return nullptr;
    return m_caller.get();
}

const CallerBase* CConnection::GetCallerConst(bool evenIfEmpty) const
{
    if (!m_caller || (!evenIfEmpty && !m_caller->HasFunction()))
        return nullptr;
    return m_caller.get();
}

void CConnection::Invoke(int count, const void** arguments)
{
    // The caller is shared for the call, so the connection may go meanwhile.
    const CallerPtr<void> caller = m_caller;
    if (caller)
        caller->Call(count, arguments);
}

bool CConnection::SetCaller(CallerPtr<void> caller)
{
    if (!caller)
    {
        m_caller = NullCaller::Get();
        return true;
    }
    const std::shared_ptr<CFunctionType> type = caller->GetFunctionType();
    const std::shared_ptr<CFunctionType> signature = GetFunctionType();
    if (!type || !signature || !signature->IsCompatible(type))
        return false;
    m_caller = std::move(caller);
    return true;
}

void CConnection::CallFrom(const std::shared_ptr<CRttiClass>& sender)
{
    SEventCallInfo info{sender};
    const void* arguments[1] = {&info};
    Invoke(1, arguments);
}

void CConnection::ShareCaller(const CallerPtr<void>& caller)
{
    const std::shared_ptr<CFunctionType> signature = GetFunctionType();
    const std::shared_ptr<CFunctionType> type = caller ? caller->GetFunctionType() : nullptr;
    if (signature && type && signature->IsCompatible(type))
        m_caller = caller;
    else
        m_caller = NullCaller::Get();
}

// ---- Triggers

CTrigger::CTrigger(const CTriggerDef& definition, int signatureArguments)
    : m_definition(std::const_pointer_cast<CTriggerDef>(definition.weak_from_this().lock())),
      m_rawDefinition(&definition), m_signatureArguments(signatureArguments)
{
}

CTrigger::~CTrigger() = default;

const std::string& CTrigger::GetName() const
{
    return m_rawDefinition->GetName();
}

std::shared_ptr<CFunctionType> CTrigger::GetSignatureType() const
{
    return m_rawDefinition->GetSignatureType();
}

bool CTrigger::AddConnection(IFunctionBase* other)
{
    auto* connection = dynamic_cast<CConnection*>(other);
    if (!connection)
        return false;
    const std::shared_ptr<CFunctionType> otherType = connection->GetFunctionType();
    const std::shared_ptr<CFunctionType> signature = GetSignatureType();
    if (!otherType || !signature || !otherType->IsCompatible(signature) || !connection->GetCaller(false))
        return false;
    // Copied first: the other may live in this trigger's own list, which grows now.
    const CallerPtr<void> caller = connection->GetSharedCaller();
    AddEmptyConnection()->ShareCaller(caller);
    return true;
}

bool CTrigger::ConnectTo(const std::shared_ptr<IHierarchyObject>& target, const std::string& functionName)
{
    if (!target)
        return false;
    CConnection* connection = AddEmptyConnection();
    if (!target->BindFunction(functionName, connection))
    {
        EraseConnection(GetConnectionCount() - 1);
        return false;
    }
    return true;
}

bool CTrigger::CopyConnectionsFrom(const std::shared_ptr<ITrigger>& other, bool clearFirst)
{
    if (!other)
        return false;
    const std::shared_ptr<CFunctionType> mine = GetSignatureType();
    const std::shared_ptr<CFunctionType> theirs = other->GetSignatureType();
    if (!mine || !theirs || !mine->IsSame(theirs))
        return false;
    CTrigger* source = other->GetImpl();
    std::vector<CallerPtr<void>> copies;
    for (unsigned i = 0; i < source->GetConnectionCount(); ++i)
        copies.push_back(source->GetTypedConnection(i)->GetSharedCaller());
    if (clearFirst)
        Clear();
    for (const CallerPtr<void>& copy : copies)
        AddEmptyConnection()->ShareCaller(copy);
    return !copies.empty();
}

bool CTrigger::IsConnectedTo(const std::shared_ptr<IHierarchyObject>& target,
                             const std::string& functionName) const
{
    return FindConnection(target, functionName) >= 0;
}

int CTrigger::FindConnection(const std::shared_ptr<IProperties>& target,
                             const std::string& functionName) const
{
    const KELM_GUID guid = target ? target->GetGUID() : KELM_GUID::GetNull();
    auto* self = const_cast<CTrigger*>(this);
    for (unsigned i = 0; i < GetConnectionCount(); ++i)
    {
        const CConnection* connection = self->GetTypedConnection(i);
        const CallerBase* caller = connection->GetCallerConst(false);
        if (caller && caller->GetTargetGuid() == guid && connection->GetFunctionName() == functionName)
            return int(i);
    }
    return -1;
}

bool CTrigger::GetCompatibleFunctionNames(const std::shared_ptr<IHierarchyObject>& object,
                                          std::vector<std::string>& names) const
{
    if (!object)
        return false;
    return object->GetFunctionNamesOfType(GetSignatureType(), names);
}

bool CTrigger::RemoveConnection(unsigned index)
{
    if (index >= GetConnectionCount())
        return false;
    EraseConnection(index);
    return true;
}

int CTrigger::Fire(int count, const void** arguments)
{
    if (count < m_signatureArguments + 1)
        return kFireTooFewArguments;
    if (t_fireDepth >= kMaxFireDepth)
        return RefuseNestedFiring(count > 0 && arguments[0] != nullptr
                                      ? static_cast<const SEventCallInfo*>(arguments[0])->sender.get()
                                      : nullptr);
    FireDepthGuard depth;
    const bool called = CallConnections(count, arguments);
    return called ? kFireCalled : kFireNothingCalled;
}

int CTrigger::RefuseNestedFiring(const CRttiClass* sender) const
{
    // Reported when the outermost firing returns (ReleaseParked): a loop is
    // cut many times over, and one line names where it was first cut.
    SParkedDuringFirings& parked = Parked();
    if (parked.refused++ == 0)
    {
        std::string from = sender != nullptr ? sender->GetFullName() : std::string();
        if (from.empty() && sender != nullptr)
            from = sender->GetName();
        parked.firstRefused = GetName() + " of " + (from.empty() ? std::string("an unnamed object") : from);
    }
    return kFireNothingCalled;
}

namespace
{
// The sender's shared pointer for a firing: one reference taken, none copied.
// Empty for an object that no shared pointer owns (any more).
[[gnu::always_inline]] inline std::shared_ptr<CRttiClass> HoldSender(const CRttiClass& sender)
{
    try
    {
        return const_cast<CRttiClass&>(sender).shared_from_this();
    }
    catch (const std::bad_weak_ptr&)
    {
        return nullptr; // during its destruction, or never owned by a shared pointer
    }
}
} // namespace

template <class Sig> int CTriggerImpl<Sig>::FireFromOwner(const CRttiClass& sender)
{
    return FirePlainFromOwner(sender);
}

template <class Sig>
[[gnu::always_inline]] inline int CTriggerImpl<Sig>::FirePlainFromOwner(const CRttiClass& sender)
{
    if constexpr (!std::is_same_v<Sig, void()>)
    {
        (void)sender;
        return kFireTooFewArguments;
    }
    else
    {
        if (t_fireDepth >= kMaxFireDepth) [[unlikely]]
            return RefuseNestedFiring(&sender);
        // Without a connection the answer is known: skip taking the sender.
        if (m_connections.empty())
            return kFireNothingCalled;
        // The sender is held until the very end: it holds its trigger list,
        // and so this trigger unless a called function unlinks it, in which
        // case the trigger is parked (CTriggersList::Remove) until the
        // outermost firing of the thread returns. The depth is raised first:
        // a locked increment (taking the sender) waits for the stores before it.
        ++t_fireDepth;
        SEventCallInfo info{HoldSender(sender)};
        const void* arguments[1] = {&info};
        bool called;
        {
            FireDepthGuard depth(FireDepthGuard::kRaised);
            called = CallEach(1, arguments);
        }
        return called ? kFireCalled : kFireNothingCalled;
    }
}

namespace
{
// The object-level firing of a listed trigger: the trigger of void() is
// called directly, the others through their own firing.
inline int FireListed(CTrigger& trigger, const CRttiClass& sender)
{
    if (trigger.IsPlainSignature()) [[likely]]
        return static_cast<CTriggerImpl<void()>&>(trigger).FirePlainFromOwner(sender);
    return trigger.FireFromOwner(sender);
}
} // namespace

// The firing by definition is the hot one: its whole common path (the look-up,
// the firing, the cached calls and the reference counting) is one function.
[[gnu::flatten]] int CRttiClass::FireTrigger(const std::shared_ptr<CTriggerDef>& definition)
{
    // Every trigger in the list was made for a definition this class accepts
    // (GetOrCreateTrigger and the connect operations check), so the list
    // answers alone. The firing keeps the trigger alive for the whole
    // firing even when a called function removes it.
    CTrigger* trigger = definition ? m_triggers.FindRaw(definition.get()) : nullptr;
    if (!trigger)
        return kFireNoTrigger;
    return FireListed(*trigger, *this);
}

int CRttiClass::FireTrigger(const std::string& name)
{
    const std::shared_ptr<CTriggerDef> definition = GetClassTypeInfo()->FindTriggerDef(name);
    CTrigger* trigger = definition ? m_triggers.FindRaw(definition.get()) : nullptr;
    if (!trigger)
        return kFireNoTrigger;
    return FireListed(*trigger, *this);
}

int CTrigger::FireFrom(std::shared_ptr<CRttiClass> sender)
{
    SEventCallInfo info{std::move(sender)};
    const void* arguments[1] = {&info};
    return Fire(1, arguments);
}

// ---- The trigger list of an object

CTriggersList::~CTriggersList()
{
    // Unlink iteratively: a long list must not release itself recursively.
    while (m_first)
    {
        std::shared_ptr<CTrigger> next = std::move(m_first->m_next);
        m_first = std::move(next);
    }
}

std::shared_ptr<CTrigger> CTriggersList::Find(const ITriggerDef* definition) const
{
    for (const std::shared_ptr<CTrigger>* node = &m_first; *node; node = &(*node)->m_next)
    {
        if (static_cast<const ITriggerDef*>((*node)->m_rawDefinition) == definition)
            return *node;
    }
    return nullptr;
}

std::shared_ptr<CTrigger> CTriggersList::GetOrCreate(const CTriggerDef& definition)
{
    if (std::shared_ptr<CTrigger> trigger = Find(&definition))
        return trigger;
    std::shared_ptr<CTrigger> trigger = definition.CreateTrigger();
    if (!trigger)
        return nullptr;
    trigger->m_next = std::move(m_first);
    m_first = trigger;
    return trigger;
}

int CTriggersList::GetCount() const
{
    int count = 0;
    for (const CTrigger* trigger = m_first.get(); trigger; trigger = trigger->m_next.get())
        ++count;
    return count;
}

std::shared_ptr<CTrigger> CTriggersList::GetAt(int index) const
{
    if (index < 0)
        return nullptr;
    std::shared_ptr<CTrigger> node = m_first;
    for (int i = 0; node && i < index; ++i)
        node = node->m_next;
    return node;
}

bool CTriggersList::Remove(const ITriggerDef* definition)
{
    std::shared_ptr<CTrigger>* link = &m_first;
    while (*link)
    {
        if (static_cast<const ITriggerDef*>((*link)->m_rawDefinition) == definition)
        {
            std::shared_ptr<CTrigger> removed = std::move(*link);
            *link = std::move(removed->m_next);
            // A firing of this thread may be walking it.
            if (t_fireDepth > 0)
                Parked().triggers.push_back(std::move(removed));
            return true;
        }
        link = &(*link)->m_next;
    }
    return false;
}

bool CTriggersList::ConnectTo(const std::shared_ptr<CTriggerDef>& definition,
                              const std::shared_ptr<IHierarchyObject>& target,
                              const std::string& functionName)
{
    return Connect(definition, target, functionName, false);
}

bool CTriggersList::ConnectUniqueTo(const std::shared_ptr<CTriggerDef>& definition,
                                    const std::shared_ptr<IHierarchyObject>& target,
                                    const std::string& functionName)
{
    return Connect(definition, target, functionName, true);
}

bool CTriggersList::Connect(const std::shared_ptr<CTriggerDef>& definition,
                            const std::shared_ptr<IHierarchyObject>& target, const std::string& functionName,
                            bool unique)
{
    if (!definition || !target)
        return false;
    const std::shared_ptr<CFunctionDef> function =
        target->FindFunction(functionName, definition->GetSignatureType());
    if (!function)
    {
        // Filed under the names and lines log readers know these lines by.
        if (unique)
            LogError(kTriggerSource, 320, "Tarvo::CTriggersList::ConnectUniqueTo", 0,
                     "Can't connect unique trigger - no function %s in %s", functionName.c_str(),
                     target->GetName().c_str());
        else
            LogError(kTriggerSource, 264, "Tarvo::CTriggersList::ConnectTo", 0,
                     "Can't connect trigger - no function %s in %s", functionName.c_str(), target->GetName().c_str());
        return false;
    }
    if (const std::shared_ptr<CTrigger> trigger = Find(definition.get()))
    {
        if (unique)
        {
            const KELM_GUID& guid = target->GetGUID();
            for (unsigned i = 0; i < trigger->GetConnectionCount(); ++i)
            {
                const CConnection* connection = trigger->GetTypedConnection(i);
                const CallerBase* caller = connection->GetCallerConst(false);
                if (caller && connection->GetTargetGuid() == guid && caller->GetFunctionDef() == function)
                    return true;
            }
        }
        return trigger->ConnectTo(target, functionName);
    }
    const std::shared_ptr<CTrigger> created = definition->CreateTrigger();
    if (!created || !created->ConnectTo(target, functionName))
        return false;
    created->m_next = std::move(m_first);
    m_first = created;
    return true;
}

bool CTriggersList::DisconnectFrom(const std::shared_ptr<CTriggerDef>& definition,
                                   const std::shared_ptr<IHierarchyObject>& target,
                                   const std::string& functionName)
{
    if (!definition || !target)
        return false;
    const std::shared_ptr<CFunctionDef> function =
        target->FindFunction(functionName, definition->GetSignatureType());
    if (!function)
        return false;
    const std::shared_ptr<CTrigger> trigger = Find(definition.get());
    if (!trigger)
        return false;
    const KELM_GUID& guid = target->GetGUID();
    for (unsigned i = 0; i < trigger->GetConnectionCount(); ++i)
    {
        const CConnection* connection = trigger->GetTypedConnection(i);
        const CallerBase* caller = connection->GetCallerConst(false);
        if (caller && connection->GetTargetGuid() == guid && caller->GetFunctionDef() == function)
        {
            trigger->RemoveConnection(i);
            if (trigger->GetConnectionCount() == 0)
                Remove(definition.get());
            return true;
        }
    }
    return false;
}

#define TARVO_INSTANTIATE_TRIGGER(Sig)                                                                       \
    template class CTriggerImpl<Sig>;                                                                        \
    template class cTriggerDefImpl<Sig>;                                                                     \
    template std::shared_ptr<CFunctionType> GetSignatureFunctionType<Sig>();
TARVO_TRIGGER_SIGNATURES(TARVO_INSTANTIATE_TRIGGER)
#undef TARVO_INSTANTIATE_TRIGGER
int CurrentTriggerRunningId()
{
    return g_triggerRunningId.load();
}
} // namespace Tarvo
