#pragma once
// The registry of every type descriptor. Descriptors are made when their type is
// first asked for (GetStaticTypeInfo, GetValueTypeInfo) and wait on the static
// list until the engine's start-up calls _RegisterStaticTypes, which links each
// class to its base, numbers the inheritance forest and lets every class declare
// its fields, functions and triggers. Nothing here relies on static initialisers:
// each subsystem's registration function (for this folder
// RegisterReflectionClasses) makes its descriptors explicitly.
//
// Registration runs on the start-up thread before any other thread exists;
// lookups afterwards only read. The function-type table and the instance
// counters are the exceptions and are safe from any thread.
#include "reflection/ReflectionFwd.h"
#include "reflection/TypeInfo.h"

#include <cstddef>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace Tarvo
{
class CRTTISystem
{
public:
    CRTTISystem();
    virtual ~CRTTISystem();
    CRTTISystem(const CRTTISystem&) = delete;
    CRTTISystem& operator=(const CRTTISystem&) = delete;

    virtual bool IsAlive() const = 0;

    // The process-wide registry (made on first use, never destroyed).
    static CRTTISystem& Get();

    // Registers every listed descriptor not yet registered, numbers the forest,
    // initializes the classes and logs "%d types registered in RTTI system".
    bool _RegisterStaticTypes();
    // Immediate registration renumbers the forest at once and initializes the type.
    bool RegisterType(const std::shared_ptr<CTypeInfo>& type, bool immediate);
    bool RegisterTypeNow(const std::shared_ptr<CTypeInfo>& type) { return RegisterType(type, true); }
    // Removes the type and its subclasses; they are withdrawn from later registration passes.
    bool UnregisterType(const std::shared_ptr<CTypeInfo>& type);
    void Clear();

    std::shared_ptr<CClassTypeInfo> FindType(const std::string& name) const;
    std::shared_ptr<CTypeInfo> FindAnyType(const std::string& name) const;
    std::shared_ptr<CTypeInfo> GetTypeByIndex(size_t index) const;
    size_t GetTypeCount() const { return m_types.size(); }
    bool AddClassAlias(const std::string& name, const std::string& target);
    void GetClassNames(std::vector<std::string>& names) const;
    // The interned function type of the signature; empty when a type is
    // unresolved or there are more than ten arguments.
    std::shared_ptr<CFunctionType> GetFunctionType(const STypeRef& returnType, const STypeRef* arguments,
                                                   int count);

    void LogCreatedInfo() const;
    void LogInstancesInfo() const;

private:
    void NumberTypeTree(CTypeInfo& type, int& counter);
    std::shared_ptr<CClassTypeInfo> FindClass(const std::string& name) const;

    std::map<std::string, std::shared_ptr<CTypeInfo>> m_names;
    std::vector<std::shared_ptr<CTypeInfo>> m_types;
    std::mutex m_signatureLock;
    std::map<std::vector<int32_t>, std::shared_ptr<CFunctionType>> m_signatures;
    std::map<std::string, std::string> m_aliases;
};

// Free forms of the registry operations.
std::shared_ptr<CClassTypeInfo> FindType(const std::string& name);
std::shared_ptr<CFunctionType> GetFunctionType(const STypeRef& returnType, const STypeRef* arguments,
                                               int count);

// Makes the descriptors of this folder's types (the value types and CRttiClass),
// so that the next _RegisterStaticTypes takes them in.
void RegisterReflectionClasses();
} // namespace Tarvo
