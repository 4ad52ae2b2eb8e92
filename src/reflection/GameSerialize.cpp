#include "reflection/GameSerialize.h"

#include "io/Stream.h"
#include "kernel/Log.h"
#include "reflection/ClassField.h"
#include "reflection/ClassTypeInfo.h"
#include "reflection/Function.h"
#include "reflection/RttiSystem.h"
#include "reflection/Trigger.h"

#include <cstring>

namespace Tarvo
{
namespace
{
constexpr const char* kSerializeSource = "RTTI/GameSerialize";

template <class T> void MarkUsed(std::vector<const T*>& table, int id, const T* item)
{
    if (id <= 0)
        return;
    if (size_t(id) >= table.size())
        table.resize(size_t(id) + 1, nullptr);
    table[size_t(id)] = item;
}

uint32_t ClassIdOf(const CTypeInfo* type)
{
    return type ? uint32_t(type->GetRunningId()) : 0u;
}
} // namespace

// ---- CGameSaver

CGameSaver::CGameSaver() = default;
CGameSaver::~CGameSaver() = default;

bool CGameSaver::Count(int written, int expected)
{
    if (written != expected)
    {
        if (!m_failed)
            TARVO_LOG_ERROR(0, "Write of %d bytes came up short (%d)", expected, written);
        m_failed = true;
    }
    const uint32_t bytes = written > 0 ? uint32_t(written) : 0u;
    m_total += bytes;
    if (!m_stack.empty())
        m_stack.back().size += bytes;
    return written == expected;
}

bool CGameSaver::Begin(const std::shared_ptr<IStreamWriter>& writer)
{
    if (!writer || m_writer)
        return false;
    m_writer = writer;
    m_stack.clear();
    m_failed = false;
    m_chunksBegun = 0;
    m_classes.assign(size_t(CurrentTypeRunningId()) + 1, nullptr);
    m_triggers.assign(size_t(CurrentTriggerRunningId()) + 1, nullptr);
    m_fields.assign(size_t(CurrentFieldRunningId()) + 1, nullptr);
    m_functions.assign(size_t(CurrentFunctionRunningId()) + 1, nullptr);
    m_headerPosition = m_writer->GetPosition();
    m_total = 0;
    Count(m_writer->WriteU32(kGameBlockMagic), 4);
    Count(m_writer->WriteU32(0), 4);
    Count(m_writer->WriteU32(0), 4);
    m_total = 12;
    return !m_failed;
}

bool CGameSaver::BeginChunk(uint8_t tag, uint8_t version)
{
    if (!m_writer)
        return false;
    if (m_stack.size() >= size_t(kMaxChunkDepth))
    {
        TARVO_LOG_ERROR(0, "Too many nested chunks (%d) - chunk %d,%d not written", kMaxChunkDepth, tag,
                        version);
        m_failed = true;
        return false;
    }
    Entry entry{tag, version, 0, m_writer->GetPosition()};
    int written = m_writer->WriteU8(tag);
    written += m_writer->WriteU8(version);
    written += m_writer->WriteU32(0);
    if (written != 6)
        m_failed = true;
    entry.size = 6;
    m_total += 6;
    m_stack.push_back(entry);
    ++m_chunksBegun;
    return written == 6;
}

bool CGameSaver::EndChunk()
{
    if (!m_writer || m_stack.empty())
        return false;
    const Entry entry = m_stack.back();
    m_stack.pop_back();
    uint8_t bytes[4];
    for (int i = 0; i < 4; ++i)
        bytes[i] = uint8_t(entry.size >> (8 * i));
    if (m_writer->WriteAt(bytes, 4, entry.start + 2) != 4)
        m_failed = true;
    if (!m_stack.empty())
        m_stack.back().size += entry.size;
    return true;
}

bool CGameSaver::WriteU8(uint8_t value)
{
    return m_writer && Count(m_writer->WriteU8(value), 1);
}
bool CGameSaver::WriteU16(uint16_t value)
{
    return m_writer && Count(m_writer->WriteU16(value), 2);
}
bool CGameSaver::WriteU32(uint32_t value)
{
    return m_writer && Count(m_writer->WriteU32(value), 4);
}
bool CGameSaver::WriteString(const std::string& value)
{
    return m_writer && Count(m_writer->WriteString(value), int(4 + value.size()));
}
bool CGameSaver::WriteGuid(const KELM_GUID& guid)
{
    if (!m_writer)
        return false;
    uint8_t bytes[KELM_GUID::kBinarySize];
    guid.ToBytes(bytes);
    return Count(m_writer->Write(bytes, 16), 16);
}
bool CGameSaver::WriteFieldValue(const CClassField& field, const CRttiClass& object)
{
    if (!m_writer)
        return false;
    const int written = field.WriteBinary(&object, *m_writer);
    return Count(written, written);
}

void CGameSaver::MarkClass(const CTypeInfo* type)
{
    if (type)
        MarkUsed(m_classes, type->GetRunningId(), type);
}

bool CGameSaver::WriteFieldRef(const CClassField& field)
{
    MarkUsed(m_fields, field.GetRunningId(), &field);
    const std::shared_ptr<CClassTypeInfo> owner = field.GetOwner();
    MarkClass(owner.get());
    return WriteU32(uint32_t(field.GetRunningId()));
}
bool CGameSaver::WriteTriggerDefRef(const CTriggerDef& definition)
{
    MarkUsed(m_triggers, definition.GetId(), &definition);
    MarkClass(definition.GetOwnerClassRaw());
    return WriteU16(uint16_t(definition.GetId()));
}
bool CGameSaver::WriteFunctionDefRef(const CFunctionDef& definition)
{
    MarkUsed(m_functions, definition.GetId(), &definition);
    const std::shared_ptr<CTypeInfo> owner = definition.GetScopeClass();
    MarkClass(owner.get());
    return WriteU16(uint16_t(definition.GetId()));
}
bool CGameSaver::WriteClassRef(const CClassTypeInfo& type)
{
    MarkClass(&type);
    return WriteU16(uint16_t(type.GetRunningId()));
}

uint32_t CGameSaver::GetPosition() const
{
    return m_writer ? m_writer->GetPosition() : 0u;
}

bool CGameSaver::PatchU16At(uint16_t value, uint32_t position)
{
    if (!m_writer || m_stack.empty() || position < m_stack.back().start + 6)
        return false;
    const uint8_t bytes[2] = {uint8_t(value), uint8_t(value >> 8)};
    return m_writer->WriteAt(bytes, 2, position) == 2;
}

bool CGameSaver::PatchU32At(uint32_t value, uint32_t position)
{
    if (!m_writer || m_stack.empty() || position < m_stack.back().start + 6)
        return false;
    uint8_t bytes[4];
    for (int i = 0; i < 4; ++i)
        bytes[i] = uint8_t(value >> (8 * i));
    return m_writer->WriteAt(bytes, 4, position) == 4;
}

bool CGameSaver::WriteTable()
{
    IStreamWriter& writer = *m_writer;
    auto patch = [&](uint32_t value, uint32_t position)
    {
        uint8_t bytes[4];
        for (int i = 0; i < 4; ++i)
            bytes[i] = uint8_t(value >> (8 * i));
        if (writer.WriteAt(bytes, 4, position) != 4)
            m_failed = true;
    };
    auto table = [&](auto& entries, auto&& writeEntry)
    {
        const uint32_t countPosition = writer.GetPosition();
        Count(writer.WriteU32(0), 4);
        Count(writer.WriteU32(uint32_t(entries.size())), 4);
        uint32_t count = 0;
        for (size_t id = 0; id < entries.size(); ++id)
        {
            if (!entries[id])
                continue;
            Count(writer.WriteU32(uint32_t(id)), 4);
            writeEntry(*entries[id]);
            ++count;
        }
        patch(count, countPosition);
    };
    auto writeString = [&](const std::string& text) { Count(writer.WriteString(text), int(4 + text.size())); };

    table(m_classes, [&](const CTypeInfo& type) { writeString(type.GetName()); });
    table(m_triggers,
          [&](const CTriggerDef& definition)
          {
              Count(writer.WriteU32(ClassIdOf(definition.GetOwnerClassRaw())), 4);
              writeString(definition.GetName());
          });
    table(m_fields,
          [&](const CClassField& field)
          {
              const std::shared_ptr<CClassTypeInfo> owner = field.GetOwner();
              Count(writer.WriteU32(ClassIdOf(owner.get())), 4);
              writeString(field.GetKey());
              Count(writer.WriteU16(uint16_t(field.GetValueTypeId())), 2);
          });
    table(m_functions,
          [&](const CFunctionDef& definition)
          {
              const std::shared_ptr<CTypeInfo> owner = definition.GetScopeClass();
              Count(writer.WriteU32(ClassIdOf(owner.get())), 4);
              writeString(definition.GetSignature());
          });
    return !m_failed;
}

bool CGameSaver::Finish()
{
    if (!m_writer || !m_stack.empty())
        return false;
    const uint32_t tablePosition = m_writer->GetPosition();
    uint8_t bytes[4];
    for (int i = 0; i < 4; ++i)
        bytes[i] = uint8_t(tablePosition >> (8 * i));
    if (m_writer->WriteAt(bytes, 4, m_headerPosition + 4) != 4)
        m_failed = true;
    WriteTable();
    for (int i = 0; i < 4; ++i)
        bytes[i] = uint8_t(m_total >> (8 * i));
    if (m_writer->WriteAt(bytes, 4, m_headerPosition + 8) != 4)
        m_failed = true;
    m_writer.reset();
    m_classes.clear();
    m_triggers.clear();
    m_fields.clear();
    m_functions.clear();
    return !m_failed;
}

// ---- CGameLoader

CGameLoader::CGameLoader() = default;
CGameLoader::~CGameLoader() = default;

uint32_t CGameLoader::Limit() const
{
    const uint32_t size = m_size;
    // The objects' chunks lie between the header and the type table.
    if (m_stack.empty())
        return m_objectsEnd < size ? m_objectsEnd : size;
    const Entry& entry = m_stack.back();
    const uint32_t end = entry.start + entry.size;
    return end < size ? end : size;
}

uint32_t CGameLoader::GetRemaining() const
{
    if (!m_reader)
        return 0;
    const uint32_t limit = Limit();
    const uint32_t position = m_reader->GetPosition();
    return position < limit ? limit - position : 0u;
}

bool CGameLoader::ReadRaw(void* buffer, uint32_t count)
{
    if (!m_reader || m_failed)
        return false;
    if (count > GetRemaining() || m_reader->Read(buffer, count) != int(count))
    {
        TARVO_LOG_ERROR(0, "Binary block %s is cut short (%u bytes wanted, %u left)",
                        m_reader->GetName().c_str(), count, GetRemaining());
        m_failed = true;
        return false;
    }
    return true;
}

bool CGameLoader::ReadU8(uint8_t& value)
{
    return ReadRaw(&value, 1);
}
bool CGameLoader::ReadU16(uint16_t& value)
{
    uint8_t bytes[2];
    if (!ReadRaw(bytes, 2))
        return false;
    value = uint16_t(bytes[0] | (bytes[1] << 8));
    return true;
}
bool CGameLoader::ReadU32(uint32_t& value)
{
    uint8_t bytes[4];
    if (!ReadRaw(bytes, 4))
        return false;
    value = uint32_t(bytes[0]) | (uint32_t(bytes[1]) << 8) | (uint32_t(bytes[2]) << 16) |
            (uint32_t(bytes[3]) << 24);
    return true;
}
bool CGameLoader::ReadString(std::string& value)
{
    uint32_t length = 0;
    if (!ReadU32(length))
        return false;
    if (length > GetRemaining())
    {
        TARVO_LOG_ERROR(0, "String of %u bytes does not fit in the %u bytes left of %s", length, GetRemaining(),
                        m_reader->GetName().c_str());
        m_failed = true;
        return false;
    }
    std::string text(length, '\0');
    if (length > 0 && !ReadRaw(text.data(), length))
        return false;
    value = std::move(text);
    return true;
}
bool CGameLoader::ReadGuid(KELM_GUID& guid)
{
    uint8_t bytes[KELM_GUID::kBinarySize] = {};
    if (!ReadRaw(bytes, 16))
        return false;
    guid = KELM_GUID::FromBytes(bytes);
    guid.scope = m_scope;
    return true;
}

bool CGameLoader::ReadFieldValue(CClassField& field, CRttiClass* object)
{
    if (!m_reader || m_failed)
        return false;
    const uint32_t limit = Limit();
    if (!field.ReadBinary(object, *m_reader, m_scope) || m_reader->GetPosition() > limit)
    {
        TARVO_LOG_ERROR(0, "Value of field %s is damaged in %s", field.GetKey().c_str(),
                        m_reader->GetName().c_str());
        m_failed = true;
        return false;
    }
    return true;
}

bool CGameLoader::BeginChunk(uint8_t tag, uint8_t& version)
{
    if (!m_reader || m_failed)
        return false;
    if (m_stack.size() >= size_t(kMaxChunkDepth))
    {
        TARVO_LOG_ERROR(0, "Too many nested chunks (%d) in %s", kMaxChunkDepth, m_reader->GetName().c_str());
        m_failed = true;
        return false;
    }
    const uint32_t start = m_reader->GetPosition();
    const uint32_t limit = Limit();
    uint8_t header[6];
    if (!ReadRaw(header, 6))
        return false;
    const uint32_t size = uint32_t(header[2]) | (uint32_t(header[3]) << 8) | (uint32_t(header[4]) << 16) |
                          (uint32_t(header[5]) << 24);
    if (size < 6 || size > limit - start)
    {
        TARVO_LOG_ERROR(0, "Chunk %d,%d of %u bytes does not fit in %s", header[0], header[1], size,
                        m_reader->GetName().c_str());
        m_failed = true;
        return false;
    }
    if (header[0] != tag)
    {
        m_reader->Seek(start + size);
        return false;
    }
    m_stack.push_back(Entry{header[0], header[1], size, start});
    version = header[1];
    return true;
}

bool CGameLoader::EndChunk()
{
    if (!m_reader || m_stack.empty())
        return false;
    const Entry entry = m_stack.back();
    m_stack.pop_back();
    const uint32_t end = entry.start + entry.size;
    if (m_reader->GetPosition() > end)
    {
        TARVO_LOG_ERROR(0, "Chunk %d,%d was read beyond its end in %s", entry.tag, entry.version,
                        m_reader->GetName().c_str());
        m_failed = true;
    }
    m_reader->Seek(end);
    return true;
}

namespace
{
template <class T> const std::shared_ptr<T>& Empty()
{
    static const std::shared_ptr<T> empty;
    return empty;
}
} // namespace

const std::shared_ptr<CClassField>& CGameLoader::ReadFieldRef()
{
    uint32_t id = 0;
    if (!ReadU32(id) || id >= m_fields.size())
        return Empty<CClassField>();
    return m_fields[id];
}
const CClassTypeInfo* CGameLoader::GetFieldOwner(uint32_t id) const
{
    return id < m_fieldOwners.size() ? m_fieldOwners[id] : nullptr;
}
const std::shared_ptr<CClassField>& CGameLoader::ReadFieldRef(const CClassTypeInfo*& owner)
{
    uint32_t id = 0;
    owner = nullptr;
    if (!ReadU32(id) || id >= m_fields.size())
        return Empty<CClassField>();
    owner = m_fieldOwners[id];
    return m_fields[id];
}
const std::shared_ptr<CTriggerDef>& CGameLoader::ReadTriggerDefRef()
{
    uint16_t id = 0;
    if (!ReadU16(id) || id >= m_triggers.size())
        return Empty<CTriggerDef>();
    return m_triggers[id];
}
const std::shared_ptr<CFunctionDef>& CGameLoader::ReadFunctionDefRef()
{
    uint16_t id = 0;
    if (!ReadU16(id) || id >= m_functions.size())
        return Empty<CFunctionDef>();
    return m_functions[id];
}
const std::shared_ptr<CTypeInfo>& CGameLoader::ReadClassRef()
{
    uint16_t id = 0;
    if (!ReadU16(id) || id >= m_classes.size())
        return Empty<CTypeInfo>();
    return m_classes[id];
}

bool CGameLoader::ReadTable()
{
    // count, range and entries of one table; an entry takes at least minEntry bytes.
    auto header = [&](uint32_t minEntry, uint32_t& count, uint32_t& range)
    {
        if (!ReadU32(count) || !ReadU32(range))
            return false;
        if (range > kMaxTypeTableIdRange || count > range || uint64_t(count) * minEntry > GetRemaining())
        {
            TARVO_LOG_ERROR(0, "Damaged type table in %s: %u entries, id range %u", m_reader->GetName().c_str(),
                            count, range);
            m_failed = true;
            return false;
        }
        return true;
    };
    auto classOf = [&](uint32_t classId) -> std::shared_ptr<CClassTypeInfo>
    {
        if (classId >= m_classes.size() || !m_classes[classId] || !m_classes[classId]->IsClass())
            return nullptr;
        return std::static_pointer_cast<CClassTypeInfo>(m_classes[classId]);
    };

    uint32_t count = 0;
    uint32_t range = 0;
    std::string name;
    if (!header(8, count, range))
        return false;
    m_classes.assign(range, nullptr);
    for (uint32_t i = 0; i < count; ++i)
    {
        uint32_t id = 0;
        if (!ReadU32(id) || !ReadString(name))
            return false;
        if (id < range)
            m_classes[id] = CRTTISystem::Get().FindAnyType(name);
    }

    if (!header(12, count, range))
        return false;
    m_triggers.assign(range, nullptr);
    for (uint32_t i = 0; i < count; ++i)
    {
        uint32_t id = 0;
        uint32_t classId = 0;
        if (!ReadU32(id) || !ReadU32(classId) || !ReadString(name))
            return false;
        const std::shared_ptr<CClassTypeInfo> owner = classOf(classId);
        if (id < range && owner)
            m_triggers[id] = owner->FindTriggerDef(name);
    }

    if (!header(14, count, range))
        return false;
    m_fields.assign(range, nullptr);
    m_fieldOwners.assign(range, nullptr);
    for (uint32_t i = 0; i < count; ++i)
    {
        uint32_t id = 0;
        uint32_t classId = 0;
        uint16_t storedType = 0;
        if (!ReadU32(id) || !ReadU32(classId) || !ReadString(name) || !ReadU16(storedType))
            return false;
        const std::shared_ptr<CClassTypeInfo> owner = classOf(classId);
        if (id >= range || !owner)
            continue;
        std::shared_ptr<CClassField> field = owner->FindFieldByKey(name);
        if (field && !field->IsStoredBinary())
            field.reset();
        if (field && int(storedType) != field->GetValueTypeId())
        {
            LogWarning(kSerializeSource, __LINE__, "Tarvo::CGameLoader::InitLoader", 0,
                       "Field %s for class %s can't be loaded - incompatible types %d!=%d",
                       field->GetName().c_str(), owner->GetName().c_str(), int(storedType),
                       field->GetValueTypeId());
            field.reset();
        }
        m_fields[id] = field;
        m_fieldOwners[id] = field ? owner.get() : nullptr;
    }

    if (!header(12, count, range))
        return false;
    m_functions.assign(range, nullptr);
    for (uint32_t i = 0; i < count; ++i)
    {
        uint32_t id = 0;
        uint32_t classId = 0;
        if (!ReadU32(id) || !ReadU32(classId) || !ReadString(name))
            return false;
        const std::shared_ptr<CClassTypeInfo> owner = classOf(classId);
        if (id < range && owner)
            m_functions[id] = owner->FindFunctionBySignature(name);
    }
    return true;
}

bool CGameLoader::InitLoader(const std::shared_ptr<IStreamReader>& reader)
{
    if (!reader || m_reader)
        return false;
    m_reader = reader;
    m_size = reader->GetSize();
    m_stack.clear();
    m_failed = false;
    m_objectsEnd = UINT32_MAX;
    m_classes.clear();
    m_triggers.clear();
    m_fields.clear();
    m_functions.clear();
    uint32_t magic = 0;
    uint32_t tableOffset = 0;
    uint32_t total = 0;
    if (!ReadU32(magic) || !ReadU32(tableOffset) || !ReadU32(total) || magic != kGameBlockMagic)
    {
        TARVO_LOG_ERROR(0, "%s is no binary block of objects", reader->GetName().c_str());
        m_reader.reset();
        return false;
    }
    const uint32_t objects = m_reader->GetPosition();
    if (tableOffset < objects || tableOffset > m_reader->GetSize())
    {
        TARVO_LOG_ERROR(0, "Type table offset %u lies outside %s", tableOffset, reader->GetName().c_str());
        m_reader.reset();
        return false;
    }
    m_reader->Seek(tableOffset);
    if (!ReadTable())
    {
        m_reader.reset();
        m_classes.clear();
        m_triggers.clear();
        m_fields.clear();
        m_fieldOwners.clear();
        m_functions.clear();
        return false;
    }
    m_reader->Seek(objects);
    m_stack.clear();
    m_objectsEnd = tableOffset;
    return true;
}
} // namespace Tarvo
