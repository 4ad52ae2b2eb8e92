#pragma once
// Triggers (events) and their connections.
//  - CTriggerDef: an event a class declares by name and signature, shared by
//    every object of the class and its subclasses.
//  - ITrigger / CTrigger: the run-time event of one object, a list of connections.
//  - IFunctionBase / CConnection / Function<Sig>: one connection, a shared caller
//    naming a reflected function and the GUID of the object to call it on.
// A connection never points to its target: the target is found by GUID when the
// trigger fires, so a destroyed target is skipped and a recreated one is found.
//
// Firing passes an argument count and an array of pointers: element 0 points to
// the SEventCallInfo of the sender, element i to the i-th event argument. The
// result is one of FireResult. Everything here runs on the main thread.
#include "reflection/Function.h"
#include "reflection/ReflectionFwd.h"
#include "reflection/RttiClass.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace Tarvo
{
// The record element 0 of every firing points to.
struct SEventCallInfo
{
    std::shared_ptr<CRttiClass> sender;
};

enum FireResult : int
{
    kFireCalled = 1,          // at least one connection was called
    kFireNothingCalled = 2,   // no connection, or none valid
    kFireNoTrigger = 3,       // the object has no trigger for the event
    kFireTooFewArguments = 4, // fewer firing arguments than the signature needs
};

// Nesting limit of firings on one thread: content whose events fire each other in
// a loop is stopped (with an error) instead of overflowing the stack.
constexpr int kMaxFireDepth = 64;

class ITriggerDef
{
public:
    virtual const std::string& GetName() const = 0;
    virtual std::shared_ptr<CFunctionType> GetSignatureType() const = 0;

protected:
    ~ITriggerDef() = default;
};

class CTriggerDef : public ITriggerDef, public std::enable_shared_from_this<CTriggerDef>
{
public:
    explicit CTriggerDef(std::string name);
    virtual ~CTriggerDef();
    CTriggerDef(const CTriggerDef&) = delete;
    CTriggerDef& operator=(const CTriggerDef&) = delete;

    const std::string& GetName() const override { return m_name; }
    std::shared_ptr<CFunctionType> GetSignatureType() const override { return m_signatureType; }
    virtual std::shared_ptr<CClassTypeInfo> GetOwnerClass() const { return m_owner.lock(); }
    // A new trigger of this event with no connections.
    virtual std::shared_ptr<CTrigger> CreateTrigger() const { return nullptr; }
    virtual bool InitType() { return false; }

    int GetId() const { return m_id; }
    void SetOwnerClass(const std::shared_ptr<CClassTypeInfo>& owner)
    {
        m_owner = owner;
        m_rawOwner = owner.get();
    }
    // The owner without locking: class descriptors live for the whole process.
    const CClassTypeInfo* GetOwnerClassRaw() const { return m_rawOwner; }

protected:
    std::shared_ptr<CFunctionType> m_signatureType;

private:
    std::weak_ptr<CClassTypeInfo> m_owner;
    const CClassTypeInfo* m_rawOwner = nullptr;
    std::string m_name;
    int m_id;
};

class IFunctionBase
{
public:
    virtual ~IFunctionBase() = default;
    // The connection has a function whose target can be found now.
    virtual bool IsValid() const = 0;
    virtual const std::string& GetFunctionName() const = 0;
    virtual KELM_GUID GetTargetGuid() const = 0;
    // Makes the connection empty.
    virtual void Reset() = 0;
    // The signature type of the connection's event signature.
    virtual std::shared_ptr<CFunctionType> GetFunctionType() const = 0;
};

class FunctionBase : public IFunctionBase
{
public:
    // The caller; without evenIfEmpty null unless it has a function.
    virtual CallerBase* GetCaller(bool evenIfEmpty) = 0;
    virtual const CallerBase* GetCallerConst(bool evenIfEmpty) const = 0;
    virtual void Invoke(int count, const void** arguments) = 0;
};

template <class R> class FunctionLowBase : public FunctionBase
{
public:
    // Installs the caller when the connection's signature accepts its function
    // type (a null caller makes the connection empty); false keeps the old caller.
    virtual bool SetCaller(CallerPtr<R> caller) = 0;
};

// The connection of every event signature; Function<Sig> adds the signature type.
class CConnection : public FunctionLowBase<void>
{
public:
    CConnection();
    CConnection(const CConnection&) = default;
    CConnection& operator=(const CConnection&) = default;
    ~CConnection() override;

    bool IsValid() const override;
    const std::string& GetFunctionName() const override;
    KELM_GUID GetTargetGuid() const override;
    void Reset() override;
    CallerBase* GetCaller(bool evenIfEmpty) override;
    const CallerBase* GetCallerConst(bool evenIfEmpty) const override;
    void Invoke(int count, const void** arguments) override;
    bool SetCaller(CallerPtr<void> caller) override;

    // Calls the function once with the sender as the only argument; checks nothing.
    void CallFrom(const std::shared_ptr<CRttiClass>& sender);
    // Drops the caller; the connection is unusable until a caller is set again.
    void ReleaseCaller() { m_caller.reset(); }
    const CallerPtr<void>& GetSharedCaller() const { return m_caller; }
    // Shares the caller when this signature accepts its function type;
    // otherwise the connection becomes empty.
    void ShareCaller(const CallerPtr<void>& caller);

    // ---- Stored forms (StoredTriggers.h describes them)
    // The function record; the bytes written.
    int SaveToStream(IStreamWriter& writer);
    // Replaces the connection by the function record's; end is the stream
    // position where the enclosing record ends. The bytes consumed; ok
    // becomes false for a damaged record.
    int LoadFromStream(IStreamReader& reader, uint8_t scope, uint32_t end, bool& ok);
    void SaveToNode(IXMLNode& node);
    bool LoadFromNode(const IXMLNode& node, uint8_t scope);
    bool SaveToChunks(CGameSaver& saver);
    bool LoadFromChunks(CGameLoader& loader);

private:
    CallerPtr<void> m_caller;
};

class ITrigger
{
public:
    virtual ~ITrigger() = default;
    virtual unsigned GetConnectionCount() const = 0;
    virtual FunctionBase* GetConnection(unsigned index) = 0;
    // Appends a connection sharing the other's caller.
    virtual bool AddConnection(IFunctionBase* other) = 0;
    // Connects the target's function of that name (bound through the target).
    virtual bool ConnectTo(const std::shared_ptr<IHierarchyObject>& target,
                           const std::string& functionName) = 0;
    virtual bool CopyConnectionsFrom(const std::shared_ptr<ITrigger>& other, bool clearFirst) = 0;
    virtual bool IsConnectedTo(const std::shared_ptr<IHierarchyObject>& target,
                               const std::string& functionName) const = 0;
    // Index of the first connection to that function of that target; -1 when none.
    virtual int FindConnection(const std::shared_ptr<IProperties>& target,
                               const std::string& functionName) const = 0;
    // The names of the object's functions whose type is exactly this event's signature.
    virtual bool GetCompatibleFunctionNames(const std::shared_ptr<IHierarchyObject>& object,
                                            std::vector<std::string>& names) const = 0;
    virtual const std::string& GetName() const = 0;
    virtual std::shared_ptr<CFunctionType> GetSignatureType() const = 0;
    virtual void ClearConnections() = 0;
    virtual bool RemoveConnection(unsigned index) = 0;
    virtual void DisconnectAll() = 0;
    virtual CTrigger* GetImpl() = 0;
    virtual int Fire(int count, const void** arguments) = 0;
};

class CTrigger : public ITrigger
{
public:
    // signatureArguments: the number of event arguments (firing needs one more element).
    CTrigger(const CTriggerDef& definition, int signatureArguments);
    ~CTrigger() override;
    CTrigger(const CTrigger&) = delete;
    CTrigger& operator=(const CTrigger&) = delete;

    bool AddConnection(IFunctionBase* other) override;
    bool ConnectTo(const std::shared_ptr<IHierarchyObject>& target, const std::string& functionName) override;
    bool CopyConnectionsFrom(const std::shared_ptr<ITrigger>& other, bool clearFirst) override;
    bool IsConnectedTo(const std::shared_ptr<IHierarchyObject>& target,
                       const std::string& functionName) const override;
    int FindConnection(const std::shared_ptr<IProperties>& target,
                       const std::string& functionName) const override;
    bool GetCompatibleFunctionNames(const std::shared_ptr<IHierarchyObject>& object,
                                    std::vector<std::string>& names) const override;
    const std::string& GetName() const override;
    std::shared_ptr<CFunctionType> GetSignatureType() const override;
    void ClearConnections() override { Clear(); }
    bool RemoveConnection(unsigned index) override;
    void DisconnectAll() override { Clear(); }
    CTrigger* GetImpl() override { return this; }
    FunctionBase* GetConnection(unsigned index) override { return GetTypedConnection(index); }
    int Fire(int count, const void** arguments) override;

    virtual CConnection* GetTypedConnection(unsigned index) = 0;
    std::shared_ptr<CTriggerDef> GetTriggerDef() const { return m_definition.lock(); }
    const CTriggerDef* GetDefinition() const { return m_rawDefinition; }
    // The trigger is the one of the signature void() (CTriggerImpl<void()>).
    bool IsPlainSignature() const { return m_plainSignature; }
    virtual void Clear() = 0;
    // Appends an empty connection of the trigger's signature and returns it.
    virtual CConnection* AddEmptyConnection() = 0;

    // ---- Stored forms (StoredTriggers.h describes them)
    bool SaveToStream(IStreamWriter& writer, int& bytes);
    // Replaces the connections by those of the record; end is the stream
    // position where the enclosing record ends. False for a record of
    // another kind (logged, skipped by its size) or a damaged one (bytes -1).
    bool Load(IStreamReader& reader, uint8_t scope, uint32_t end, int& bytes);
    void SaveToNode(IXMLNode& node);
    bool LoadFromNode(const IXMLNode& node, uint8_t scope);
    // The "name" of a "TRIGGER" element; false for an element of another name.
    static bool ReadNodeName(const IXMLNode& node, std::string& name);
    bool SaveToChunks(CGameSaver& saver);
    bool LoadFromChunks(CGameLoader& loader);

    // Fires with the sender and no argument / one argument. The sender is taken
    // by value so that it stays alive for the whole firing.
    int FireFrom(std::shared_ptr<CRttiClass> sender);
    // Fires with no argument from the object that owns the trigger; the
    // object's shared pointer (held for the whole firing) is taken only when
    // there is a connection to call. Results as FireFrom.
    virtual int FireFromOwner(const CRttiClass& sender) = 0;
    template <class T> int FireFrom(std::shared_ptr<CRttiClass> sender, const T* argument)
    {
        SEventCallInfo info{std::move(sender)};
        const void* arguments[2] = {&info, argument};
        return Fire(2, arguments);
    }

protected:
    virtual void EraseConnection(unsigned index) = 0;
    // Calls every connection whose target can be found now; true when one was called.
    virtual bool CallConnections(int count, const void** arguments) = 0;
    // Notes that a firing from sender (null when unknown) was refused at the
    // nesting limit, to be logged when the outermost firing returns;
    // kFireNothingCalled.
    int RefuseNestedFiring(const CRttiClass* sender) const;

    // Set by the trigger of the signature void() alone: the object-level
    // firing calls it without a virtual call in front (Trigger.cpp).
    bool m_plainSignature = false;

private:
    friend class CTriggersList;
    std::weak_ptr<CTriggerDef> m_definition;
    const CTriggerDef* m_rawDefinition;
    int m_signatureArguments;
    std::shared_ptr<CTrigger> m_next;
};

template <class T> int CRttiClass::FireTrigger(const std::string& name, const T& argument)
{
    const std::shared_ptr<CTrigger> trigger = FindTrigger(name);
    if (!trigger)
        return kFireNoTrigger;
    return trigger->FireFrom(GetSelf(), &argument);
}
} // namespace Tarvo
