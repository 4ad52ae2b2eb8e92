#pragma once
// The class descriptor of a reflectable class: how to create instances, which
// class it derives from, and the fields, callable functions and triggers (events)
// it offers, its own and inherited ones. Built once at start-up by the registry
// (RttiSystem.h) and read-only afterwards, apart from the instance counters.
#include "reflection/TypeInfo.h"

#include <atomic>
#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace Tarvo
{
// Class flags.
enum ClassFlags : uint32_t
{
    kClassAbstract = 0x1,       // CreateInstance gives nothing
    kClassSettingsRecord = 0x2, // every field added gets descriptor flag 0x20
    kClassHiddenInLists = 0x4,  // not offered in the editor's class lists (subclasses are)
};

// Size of the scratch buffer in which class prototypes are built at start-up.
// Every reflectable class must fit (checked when the class is declared).
constexpr size_t kPrototypeBufferSize = 64 * 1024;

using ClassCreator = std::shared_ptr<CRttiClass> (*)(const KELM_GUID& guid, const std::string& name);
using InPlaceConstructor = CRttiClass* (*)(void* memory);
using ClassRoutine = bool (*)(const std::shared_ptr<CClassTypeInfo>& type);

// The per-class routines: [0] links the base class, [1] declares fields,
// functions and triggers.
struct ClassRoutines
{
    ClassRoutine linkBase;
    ClassRoutine registerFields;
};

class CClassTypeInfo : public CTypeInfo
{
public:
    CClassTypeInfo(std::string name, size_t instanceSize, ClassCreator creator,
                   InPlaceConstructor constructor, const ClassRoutines* routines, uint32_t classFlags);
    ~CClassTypeInfo() override;

    bool LinkBaseType() override;
    bool Initialize(void* buffer, size_t bufferSize) override;
    // A new instance with the GUID and name; empty for an abstract class or one without creator.
    virtual std::shared_ptr<CRttiClass> CreateInstance(const KELM_GUID& guid, const std::string& name);
    // Builds a fresh prototype and checks that it holds this class's default of
    // every field (list fields and fields with descriptor flag 0x2000 excepted).
    // Logs the first mismatch and returns false.
    virtual bool CheckDefaults(void* buffer, size_t bufferSize);

    std::shared_ptr<CClassTypeInfo> GetSelfClass() const
    {
        return std::static_pointer_cast<CClassTypeInfo>(GetSelf());
    }
    void SetBaseClass(const std::shared_ptr<CClassTypeInfo>& base);
    std::shared_ptr<CClassTypeInfo> GetBaseClass() const;
    std::shared_ptr<CClassTypeInfo> GetAncestor(int levels) const;

    // Declaration, used by the class's field registrar.
    std::shared_ptr<CClassField> AddField(const std::shared_ptr<CClassField>& field);
    bool AddFunction(const std::shared_ptr<CFunctionDef>& definition);
    std::shared_ptr<CTriggerDef> AddTrigger(const std::shared_ptr<CTriggerDef>& definition);

    // Lookups.
    std::shared_ptr<CClassField> FindField(const std::string& name, const std::string& prefix) const;
    std::shared_ptr<CClassField> FindFieldByKey(const std::string& key) const;
    // The field FindFieldByKey(key) gives, without a map look-up when key is
    // that of a stored field from number hint on (records of a class are
    // written in the order of its stored fields); hint then moves past it.
    // Null when no field has that key.
    CClassField* FindFieldByStoredKey(std::string_view key, size_t& hint) const;
    // The same, with the key's hash as records store it: a stored field whose
    // hash differs is passed over without comparing keys (a hash that is not
    // the field's own only costs the map look-up).
    CClassField* FindFieldByStoredKey(std::string_view key, uint32_t keyHash, size_t& hint) const;
    std::shared_ptr<CTriggerDef> FindTriggerDef(const std::string& name) const;
    // The function of that name: without a type the newest; with a type the one of
    // exactly that type, else the newest whose type the given type accepts.
    std::shared_ptr<CFunctionDef> FindFunction(const std::string& name,
                                               const std::shared_ptr<CFunctionType>& type = nullptr) const;
    std::shared_ptr<CFunctionDef> FindFunctionBySignature(const std::string& signature) const;

    size_t GetFieldCount() const { return m_allFields.size(); }
    const std::shared_ptr<CClassField>& GetField(size_t index) const { return m_allFields[index]; }
    const std::vector<std::shared_ptr<CClassField>>& GetFields() const { return m_allFields; }
    const std::vector<std::shared_ptr<CClassField>>& GetOwnFields() const { return m_ownFields; }
    size_t GetStoredFieldCount() const { return m_storedFields.size(); }
    const std::shared_ptr<CClassField>& GetStoredField(size_t index) const { return m_storedFields[index]; }
    size_t GetFunctionCount() const { return m_allFunctions.size(); }
    std::shared_ptr<CFunctionDef> GetFunction(size_t index) const;
    size_t GetTriggerCount() const { return m_allTriggers.size(); }
    std::shared_ptr<CTriggerDef> GetTrigger(size_t index) const;

    // This class's default of the field at that position of the all-fields list
    // (taken from this class's own prototype); null when none was stored.
    const IValue* GetFieldDefault(size_t fieldIndex) const;
    // Changes each time the defaults are stored (the earlier ones are gone).
    uint64_t GetDefaultsGeneration() const { return m_defaultsGeneration; }

    // Instance statistics.
    void OnInstanceCreated();
    void OnInstanceDeleted();
    uint32_t GetCreatedCount() const { return m_createdCount.load(std::memory_order_relaxed); }
    uint32_t GetLiveCount() const { return m_liveCount.load(std::memory_order_relaxed); }

    uint32_t GetClassFlags() const { return m_classFlags; }
    bool IsAbstract() const { return (m_classFlags & kClassAbstract) != 0; }
    bool IsHiddenInLists() const { return (m_classFlags & kClassHiddenInLists) != 0; }
    bool CanCreate() const { return m_creator != nullptr && !IsAbstract(); }

private:
    // Builds a prototype in the buffer (or in a buffer of its own when the given
    // one is too small); null when the class has no in-place constructor.
    CRttiClass* BuildPrototype(void* buffer, size_t bufferSize, void*& ownBuffer) const;
    void DestroyPrototype(CRttiClass* prototype, void* ownBuffer) const;
    bool InitializeClass(void* buffer, size_t bufferSize);
    void StoreDefaults(const CRttiClass& prototype);
    // Refills m_storedKeyed after a change of the fields.
    void IndexStoredKeys();

    const ClassRoutines* m_routines;
    ClassCreator m_creator;
    InPlaceConstructor m_constructor;
    uint32_t m_classFlags;
    std::vector<std::shared_ptr<CClassField>> m_allFields;
    std::vector<std::shared_ptr<CClassField>> m_ownFields;
    std::vector<std::shared_ptr<CClassField>> m_storedFields;
    // For each stored field, the field its key finds in m_allFieldMap.
    std::vector<CClassField*> m_storedKeyed;
    uint64_t m_defaultsGeneration = 0;
    std::map<std::string, std::shared_ptr<CClassField>> m_allFieldMap;
    std::map<std::string, std::shared_ptr<CClassField>> m_ownFieldMap;
    std::vector<std::shared_ptr<CFunctionDef>> m_allFunctions;
    std::vector<std::shared_ptr<CFunctionDef>> m_ownFunctions;
    std::map<std::string, std::shared_ptr<CFunctionDef>> m_allFunctionMap;
    std::map<std::string, std::shared_ptr<CFunctionDef>> m_ownFunctionMap;
    std::map<std::string, std::shared_ptr<CFunctionDef>> m_signatureMap;
    std::vector<std::shared_ptr<CTriggerDef>> m_allTriggers;
    std::vector<std::shared_ptr<CTriggerDef>> m_ownTriggers;
    std::map<std::string, std::shared_ptr<CTriggerDef>> m_allTriggerMap;
    std::map<std::string, std::shared_ptr<CTriggerDef>> m_ownTriggerMap;
    std::vector<std::shared_ptr<IValue>> m_fieldDefaults;
    bool m_initializeAttempted = false;
    std::atomic<uint32_t> m_createdCount{0};
    std::atomic<uint32_t> m_liveCount{0};
};

// Makes a class descriptor held by a shared pointer (kind 3, value type id 0).
std::shared_ptr<CClassTypeInfo> CreateClassTypeInfo(const char* name, size_t instanceSize,
                                                    ClassCreator creator, InPlaceConstructor constructor,
                                                    const ClassRoutines* routines, uint32_t classFlags);
} // namespace Tarvo
