#include "reflection/ClassTypeInfo.h"

#include "kernel/Log.h"
#include "reflection/ClassField.h"
#include "reflection/Function.h"
#include "reflection/RttiClass.h"
#include "reflection/Trigger.h"
#include "reflection/Value.h"

#include <cstring>
#include <new>

namespace Tarvo
{
CClassTypeInfo::CClassTypeInfo(std::string name, size_t instanceSize, ClassCreator creator,
                               InPlaceConstructor constructor, const ClassRoutines* routines,
                               uint32_t classFlags)
    : CTypeInfo(std::move(name), instanceSize, kTypeKindClass, 0), m_routines(routines), m_creator(creator),
      m_constructor(constructor), m_classFlags(classFlags)
{
}

CClassTypeInfo::~CClassTypeInfo() = default;

std::shared_ptr<CClassTypeInfo> CreateClassTypeInfo(const char* name, size_t instanceSize,
                                                    ClassCreator creator, InPlaceConstructor constructor,
                                                    const ClassRoutines* routines, uint32_t classFlags)
{
    return std::make_shared<CClassTypeInfo>(name, instanceSize, creator, constructor, routines, classFlags);
}

bool CClassTypeInfo::LinkBaseType()
{
    if (!m_routines || !m_routines->linkBase)
        return true;
    return m_routines->linkBase(GetSelfClass());
}

void CClassTypeInfo::SetBaseClass(const std::shared_ptr<CClassTypeInfo>& base)
{
    SetBase(base);
}

std::shared_ptr<CClassTypeInfo> CClassTypeInfo::GetBaseClass() const
{
    return std::static_pointer_cast<CClassTypeInfo>(GetBaseType());
}

std::shared_ptr<CClassTypeInfo> CClassTypeInfo::GetAncestor(int levels) const
{
    std::shared_ptr<CClassTypeInfo> type = GetSelfClass();
    for (int i = 0; i < levels && type; ++i)
        type = type->GetBaseClass();
    return type;
}

CRttiClass* CClassTypeInfo::BuildPrototype(void* buffer, size_t bufferSize, void*& ownBuffer) const
{
    ownBuffer = nullptr;
    if (!m_constructor)
        return nullptr;
    void* memory = buffer;
    if (!buffer || bufferSize < GetSize())
    {
        ownBuffer = ::operator new(GetSize(), std::align_val_t(alignof(std::max_align_t)));
        memory = ownBuffer;
    }
    // The fill pattern lets IsMemberInitialized find members the constructor left alone.
    std::memset(memory, 0xFE, GetSize());
    return m_constructor(memory);
}

void CClassTypeInfo::DestroyPrototype(CRttiClass* prototype, void* ownBuffer) const
{
    if (prototype)
        prototype->~CRttiClass();
    if (ownBuffer)
        ::operator delete(ownBuffer, std::align_val_t(alignof(std::max_align_t)));
}

bool CClassTypeInfo::Initialize(void* buffer, size_t bufferSize)
{
    if (IsInitialized())
        return true;
    return InitializeClass(buffer, bufferSize);
}

bool CClassTypeInfo::InitializeClass(void* buffer, size_t bufferSize)
{
    if (IsInitialized())
        return true;
    if (m_initializeAttempted)
        return false;
    m_initializeAttempted = true;

    // The base first, with a prototype of its own, so that its defaults are its own.
    if (const std::shared_ptr<CClassTypeInfo> base = GetBaseClass())
    {
        base->Initialize(buffer, bufferSize);
        for (const std::shared_ptr<CClassField>& field : base->m_allFields)
        {
            m_allFields.push_back(field);
            m_allFieldMap[field->GetKey()] = field;
        }
        m_storedFields = base->m_storedFields;
        for (const std::shared_ptr<CFunctionDef>& function : base->m_allFunctions)
        {
            m_allFunctions.push_back(function);
            m_allFunctionMap[function->GetName()] = function;
            m_signatureMap[function->GetSignature()] = function;
        }
        for (const std::shared_ptr<CTriggerDef>& trigger : base->m_allTriggers)
        {
            m_allTriggers.push_back(trigger);
            m_allTriggerMap[trigger->GetName()] = trigger;
        }
    }

    if (m_routines && m_routines->registerFields && !m_routines->registerFields(GetSelfClass()))
        return false;

    void* ownBuffer = nullptr;
    CRttiClass* prototype = BuildPrototype(buffer, bufferSize, ownBuffer);
    if (prototype)
    {
        for (const std::shared_ptr<CClassField>& field : m_ownFields)
            field->StoreDefault(prototype);
        StoreDefaults(*prototype);
        DestroyPrototype(prototype, ownBuffer);
    }
    for (const std::shared_ptr<CClassField>& field : m_ownFields)
    {
        if (field->IsStoredBinary())
            m_storedFields.push_back(field);
    }
    IndexStoredKeys();
    MarkInitialized();
    return true;
}

void CClassTypeInfo::StoreDefaults(const CRttiClass& prototype)
{
    ++m_defaultsGeneration;
    m_fieldDefaults.assign(m_allFields.size(), nullptr);
    for (size_t i = 0; i < m_allFields.size(); ++i)
        m_fieldDefaults[i] = m_allFields[i]->CaptureDefault(&prototype);
}

const IValue* CClassTypeInfo::GetFieldDefault(size_t fieldIndex) const
{
    return fieldIndex < m_fieldDefaults.size() ? m_fieldDefaults[fieldIndex].get() : nullptr;
}

std::shared_ptr<CRttiClass> CClassTypeInfo::CreateInstance(const KELM_GUID& guid, const std::string& name)
{
    if (!CanCreate())
        return nullptr;
    return m_creator(guid, name);
}

bool CClassTypeInfo::CheckDefaults(void* buffer, size_t bufferSize)
{
    if (!IsRegistered() || !IsInitialized())
        return false;
    void* ownBuffer = nullptr;
    CRttiClass* prototype = BuildPrototype(buffer, bufferSize, ownBuffer);
    if (!prototype)
        return true;
    bool matched = true;
    for (const std::shared_ptr<CClassField>& field : m_allFields)
    {
        if (field->IsVector() || field->HasFlags(kFieldAlwaysSaved))
            continue;
        if (!field->IsDefaultValue(prototype))
        {
            TARVO_LOG_ERROR(0, "Default value mismatch for field %s from class %s", field->GetName().c_str(),
                            GetName().c_str());
            matched = false;
            break;
        }
    }
    DestroyPrototype(prototype, ownBuffer);
    return matched;
}

void CClassTypeInfo::OnInstanceCreated()
{
    m_createdCount.fetch_add(1, std::memory_order_relaxed);
    m_liveCount.fetch_add(1, std::memory_order_relaxed);
}

void CClassTypeInfo::OnInstanceDeleted()
{
    m_liveCount.fetch_sub(1, std::memory_order_relaxed);
}

std::shared_ptr<CClassField> CClassTypeInfo::AddField(const std::shared_ptr<CClassField>& field)
{
    if (!field || !field->InitField())
        return nullptr;
    if (m_classFlags & kClassSettingsRecord)
        field->m_flags |= kFieldExtended;
    field->m_owner = GetSelfClass();
    field->m_index = m_allFields.size();
    if (field->m_group.empty() && !GetDefaultFieldGroup().empty())
        field->m_group = GetDefaultFieldGroup();
    m_allFields.push_back(field);
    m_ownFields.push_back(field);
    m_allFieldMap[field->GetKey()] = field;
    m_ownFieldMap[field->GetKey()] = field;
    IndexStoredKeys();
    return field;
}

bool CClassTypeInfo::AddFunction(const std::shared_ptr<CFunctionDef>& definition)
{
    if (!definition || !definition->InitDef())
        return false;
    const auto previous = m_allFunctionMap.find(definition->GetName());
    if (previous != m_allFunctionMap.end())
        definition->SetPrevious(previous->second);
    m_allFunctionMap[definition->GetName()] = definition;
    m_ownFunctionMap[definition->GetName()] = definition;
    m_signatureMap[definition->GetSignature()] = definition;
    m_allFunctions.push_back(definition);
    m_ownFunctions.push_back(definition);
    return true;
}

std::shared_ptr<CTriggerDef> CClassTypeInfo::AddTrigger(const std::shared_ptr<CTriggerDef>& definition)
{
    if (!definition || !definition->InitType())
        return nullptr;
    definition->SetOwnerClass(GetSelfClass());
    m_allTriggerMap[definition->GetName()] = definition;
    m_ownTriggerMap[definition->GetName()] = definition;
    m_allTriggers.push_back(definition);
    m_ownTriggers.push_back(definition);
    return definition;
}

std::shared_ptr<CClassField> CClassTypeInfo::FindField(const std::string& name,
                                                       const std::string& prefix) const
{
    return FindFieldByKey(MakeFieldKey(prefix, name));
}

std::shared_ptr<CClassField> CClassTypeInfo::FindFieldByKey(const std::string& key) const
{
    const auto it = m_allFieldMap.find(key);
    return it == m_allFieldMap.end() ? nullptr : it->second;
}

CClassField* CClassTypeInfo::FindFieldByStoredKey(std::string_view key, size_t& hint) const
{
    // Fields left at their default are not written: look further on too.
    for (size_t i = hint; i < m_storedKeyed.size(); ++i)
        if (m_storedFields[i]->GetKey() == key)
        {
            hint = i + 1;
            return m_storedKeyed[i];
        }
    const auto it = m_allFieldMap.find(std::string(key));
    return it == m_allFieldMap.end() ? nullptr : it->second.get();
}

namespace
{
// Keys are short: compared in place, eight bytes at a time.
bool SameKey(const std::string& a, std::string_view b)
{
    size_t n = a.size();
    if (n != b.size())
        return false;
    const char* p = a.data();
    const char* q = b.data();
    for (; n >= 8; n -= 8, p += 8, q += 8)
    {
        uint64_t x;
        uint64_t y;
        std::memcpy(&x, p, 8);
        std::memcpy(&y, q, 8);
        if (x != y)
            return false;
    }
    for (; n > 0; --n)
        if (*p++ != *q++)
            return false;
    return true;
}
} // namespace

CClassField* CClassTypeInfo::FindFieldByStoredKey(std::string_view key, uint32_t keyHash, size_t& hint) const
{
    for (size_t i = hint; i < m_storedKeyed.size(); ++i)
    {
        const CClassField& field = *m_storedFields[i];
        if (field.GetKeyHash() == keyHash && SameKey(field.GetKey(), key))
        {
            hint = i + 1;
            return m_storedKeyed[i];
        }
    }
    const auto it = m_allFieldMap.find(std::string(key));
    return it == m_allFieldMap.end() ? nullptr : it->second.get();
}

void CClassTypeInfo::IndexStoredKeys()
{
    m_storedKeyed.clear();
    m_storedKeyed.reserve(m_storedFields.size());
    for (const std::shared_ptr<CClassField>& field : m_storedFields)
    {
        const auto it = m_allFieldMap.find(field->GetKey());
        m_storedKeyed.push_back(it == m_allFieldMap.end() ? nullptr : it->second.get());
    }
}

std::shared_ptr<CTriggerDef> CClassTypeInfo::FindTriggerDef(const std::string& name) const
{
    const auto it = m_allTriggerMap.find(name);
    return it == m_allTriggerMap.end() ? nullptr : it->second;
}

std::shared_ptr<CFunctionDef> CClassTypeInfo::FindFunction(const std::string& name,
                                                           const std::shared_ptr<CFunctionType>& type) const
{
    const auto it = m_allFunctionMap.find(name);
    if (it == m_allFunctionMap.end())
        return nullptr;
    if (!type)
        return it->second;
    for (std::shared_ptr<CFunctionDef> function = it->second; function; function = function->GetPrevious())
    {
        if (function->GetFunctionType() == type)
            return function;
    }
    for (std::shared_ptr<CFunctionDef> function = it->second; function; function = function->GetPrevious())
    {
        if (type->IsCompatible(function->GetFunctionType()))
            return function;
    }
    return nullptr;
}

std::shared_ptr<CFunctionDef> CClassTypeInfo::FindFunctionBySignature(const std::string& signature) const
{
    const auto it = m_signatureMap.find(signature);
    return it == m_signatureMap.end() ? nullptr : it->second;
}

std::shared_ptr<CFunctionDef> CClassTypeInfo::GetFunction(size_t index) const
{
    return index < m_allFunctions.size() ? m_allFunctions[index] : nullptr;
}

std::shared_ptr<CTriggerDef> CClassTypeInfo::GetTrigger(size_t index) const
{
    return index < m_allTriggers.size() ? m_allTriggers[index] : nullptr;
}
} // namespace Tarvo
