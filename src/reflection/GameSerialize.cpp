#include "reflection/GameSerialize.h"

#include "io/MemoryStream.h"
#include "io/Stream.h"
#include "kernel/Log.h"
#include "reflection/BlockReader.h"
#include "reflection/ClassField.h"
#include "reflection/ClassTypeInfo.h"
#include "reflection/FieldBinaryDecode.h"
#include "reflection/Function.h"
#include "reflection/RttiSystem.h"
#include "reflection/Trigger.h"

#include <algorithm>
#include <cstring>

namespace Tarvo
{
namespace
{
using GameSerializeInternal::kSerializeSource;
} // namespace

// ---- CGameLoader

CGameLoader::CGameLoader() = default;
CGameLoader::~CGameLoader() = default;

IStreamReader* CGameLoader::GetReader() const
{
    return m_block.get();
}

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
    if (!m_block)
        return 0;
    const uint32_t limit = Limit();
    const uint32_t position = m_block->Position();
    return position < limit ? limit - position : 0u;
}

inline const uint8_t* CGameLoader::Consume(uint32_t count)
{
    if (!m_block || m_failed)
        return nullptr;
    if (count > GetRemaining() || count > m_block->Left())
    {
        TARVO_LOG_ERROR(0, "Binary block %s is cut short (%u bytes wanted, %u left)",
                        m_block->GetName().c_str(), count, GetRemaining());
        m_failed = true;
        return nullptr;
    }
    const uint8_t* bytes = m_block->Peek();
    m_block->Advance(count);
    return bytes;
}

bool CGameLoader::ReadRaw(void* buffer, uint32_t count)
{
    const uint8_t* bytes = Consume(count);
    if (!bytes)
        return false;
    if (count > 0)
        std::memcpy(buffer, bytes, count);
    return true;
}

const uint8_t* CGameLoader::ReadBytes(uint32_t count)
{
    return Consume(count);
}

bool CGameLoader::ReadU8(uint8_t& value)
{
    const uint8_t* bytes = Consume(1);
    if (!bytes)
        return false;
    value = bytes[0];
    return true;
}
bool CGameLoader::ReadU16(uint16_t& value)
{
    const uint8_t* bytes = Consume(2);
    if (!bytes)
        return false;
    value = uint16_t(bytes[0] | (bytes[1] << 8));
    return true;
}
bool CGameLoader::ReadU32(uint32_t& value)
{
    const uint8_t* bytes = Consume(4);
    if (!bytes)
        return false;
    value = CBlockReader::U32At(bytes);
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
                        m_block->GetName().c_str());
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
    if (!m_block || m_failed)
        return false;
    const uint32_t limit = Limit();
    // The value is decoded with the chunk's end as the end of the data, so no
    // count or length inside it can reach past the chunk.
    const uint32_t position = m_block->Position();
    const uint32_t left = position < limit ? limit - position : 0u;
    bool read = false;
    const int used = field.ReadBinaryBytes(object, m_block->Peek(), left, m_scope);
    if (used >= 0)
    {
        m_block->Advance(uint32_t(used));
        read = true;
    }
    else if (used == -2)
    {
        m_block->SetEnd(limit);
        read = field.ReadBinary(object, *m_block, m_scope);
        m_block->SetEnd(m_block->Total());
    }
    if (!read || m_block->Position() > limit)
    {
        TARVO_LOG_ERROR(0, "Value of field %s is damaged in %s", field.GetKey().c_str(),
                        m_block->GetName().c_str());
        m_failed = true;
        return false;
    }
    return true;
}

namespace
{
// Stores a value of the kind at the member, as the field's own decoder would
// (FieldBinary::Decode): the bytes used, or -1 when the value does not fit in
// size (the member is unchanged).
[[gnu::always_inline]] inline int StoreValue(uint8_t kind, char* member, const uint8_t* data, uint32_t size)
{
    using EStorage = CClassField::EStorage;
    auto bytes = [&](uint32_t count)
    {
        if (size < count)
            return -1;
        std::memcpy(member, data, count);
        return int(count);
    };
    switch (EStorage(kind))
    {
    case EStorage::Bool:
        if (size < 1)
            return -1;
        *reinterpret_cast<bool*>(member) = data[0] != 0;
        return 1;
    case EStorage::Bytes4:
        return bytes(4);
    case EStorage::Bytes8:
        return bytes(8);
    case EStorage::Bytes12:
        return bytes(12);
    case EStorage::Bytes16:
        return bytes(16);
    case EStorage::String:
        return FieldBinary::Decode(data, size, *reinterpret_cast<std::string*>(member), 0);
    case EStorage::None:
        break;
    }
    return -1;
}
} // namespace

namespace
{
// The first 8 bytes of a field record's head as one word for a step of the
// id that no record of the id begins with: its seventh byte is not the id's
// lowest.
uint64_t UnmatchableFieldHead(uint32_t id)
{
    uint8_t bytes[8] = {};
    bytes[6] = uint8_t(~id);
    uint64_t head = 0;
    std::memcpy(&head, bytes, sizeof(head));
    return head;
}
} // namespace

CGameLoader::SClassPlan& CGameLoader::PlanFor(const CClassTypeInfo* type)
{
    if (m_lastPlan < m_plans.size() && m_plans[m_lastPlan].type == type)
        return m_plans[m_lastPlan];
    for (size_t i = 0; i < m_plans.size(); ++i)
        if (m_plans[i].type == type)
        {
            m_lastPlan = i;
            return m_plans[i];
        }
    m_plans.push_back(SClassPlan{type, std::vector<SFieldPlan>(m_slotIds.size())});
    m_lastPlan = m_plans.size() - 1;
    SClassPlan& plan = m_plans.back();
    for (size_t slot = 0; slot < plan.fields.size(); ++slot)
        plan.fields[slot].head = UnmatchableFieldHead(m_slotIds[slot]);
    return plan;
}

const CGameLoader::SFieldPlan& CGameLoader::LearnField(SClassPlan& plan, uint32_t slot, CRttiClass* object)
{
    SFieldPlan& step = plan.fields[slot];
    const uint32_t id = m_slotIds[slot];
    CClassField* field = m_fields[id].get();
    const CClassTypeInfo* owner = m_fieldOwners[id];
    // Only fields stored for the class or one of its bases apply.
    if (!field || !owner || !plan.type->IsKindOf(*owner))
    {
        step.plan = EFieldPlan::Skip;
        return step;
    }
    const CClassField::SStorage storage = field->GetBinaryStorage(object);
    if (storage.kind == CClassField::EStorage::None)
    {
        step.plan = EFieldPlan::Decode;
        return step;
    }
    using EStorage = CClassField::EStorage;
    step.plan = EFieldPlan::Store;
    step.kind = uint8_t(storage.kind);
    switch (storage.kind)
    {
    case EStorage::Bool:
        step.need = 1;
        break;
    case EStorage::Bytes4:
    case EStorage::String: // its length
        step.need = 4;
        break;
    case EStorage::Bytes8:
        step.need = 8;
        break;
    case EStorage::Bytes12:
        step.need = 12;
        break;
    case EStorage::Bytes16:
        step.need = 16;
        break;
    case EStorage::None:
        break;
    }
    step.offset = storage.offset;
    return step;
}

[[gnu::always_inline]] inline unsigned CGameLoader::ReadPlannedRecords(unsigned count, uint8_t tag,
                                                                       CRttiClass* object, SClassPlan& plan,
                                                                       const uint8_t*& atRef,
                                                                       uint32_t& leftRef)
{
    using EStorage = CClassField::EStorage;
    constexpr uint32_t kHead = 6 + 4;
    // The tag and version 2 as one little-endian word.
    const uint32_t tagWord = uint32_t(tag) | (2u << 8);
    const std::shared_ptr<CClassField>* const fields = m_fields.data();
    const size_t fieldRange = m_fields.size();
    const uint32_t* const slots = m_fieldSlots.data();
    // Its steps by slot (the table keeps its size: learning fills a step).
    SFieldPlan* const steps = plan.fields.data();
    // The heads the steps took are good for one tag.
    if (plan.headTag != tag)
    {
        for (size_t slot = 0; slot < plan.fields.size(); ++slot)
            plan.fields[slot].head = UnmatchableFieldHead(m_slotIds[slot]);
        plan.headTag = tag;
    }
    char* const base = reinterpret_cast<char*>(object);
    const uint8_t* at = atRef;
    uint32_t left = leftRef;
    // The records still to read.
    unsigned rest = count;
    while (rest != 0)
    {
        // Records of plain members of fixed size, stored without a call; the
        // first record of another kind goes on below.
        const SFieldPlan* step = nullptr;
        uint32_t size = 0;
        uint32_t body = 0;
        uint32_t id = 0;
        for (;; at += size, left -= size, --rest)
        {
            if (rest == 0 || left < kHead)
                goto done;
            id = CBlockReader::U32At(at + 6);
            if (id >= fieldRange)
                goto done;
            size = CBlockReader::U32At(at + 2);
            const uint32_t slot = slots[id];
            if (slot == kNoSlot)
            {
                // A field this system does not have: skipped, its head checked.
                if ((uint32_t(at[0]) | (uint32_t(at[1]) << 8)) != tagWord || size < kHead || size > left)
                    goto done;
                continue;
            }
            step = &steps[slot];
            uint64_t head = 0;
            std::memcpy(&head, at, sizeof(head));
            const uint8_t* value = at + kHead;
            char* const member = base + step->offset;
            const EStorage kind = EStorage(step->kind);
            if (head != step->head)
            {
                // Wraps for a size below the head's, which then does not fit either.
                body = size - kHead;
                if ((uint32_t(at[0]) | (uint32_t(at[1]) << 8)) != tagWord || body > left - kHead)
                    goto done;
                // A store's value cut short: the member is unchanged.
                if (body < step->need)
                    goto done;
                if (kind != EStorage::Bool && kind != EStorage::Bytes4 && kind != EStorage::Bytes8 &&
                    kind != EStorage::Bytes12 && kind != EStorage::Bytes16)
                    break;
                steps[slot].head = head;
            }
            else if (size > left)
                goto done;
            // The head is sound and the value fits.
            if (kind == EStorage::Bytes4)
            {
                std::memcpy(member, value, 4);
                continue;
            }
            switch (kind)
            {
            case EStorage::Bool:
                *reinterpret_cast<bool*>(member) = value[0] != 0;
                break;
            case EStorage::Bytes8:
                std::memcpy(member, value, 8);
                break;
            case EStorage::Bytes12:
                std::memcpy(member, value, 12);
                break;
            default: // Bytes16
                std::memcpy(member, value, 16);
                break;
            }
        }
        // A string, a field decoded by its own code, one to skip or one not
        // learnt yet.
        const uint8_t* value = at + kHead;
        if (EStorage(step->kind) == EStorage::String)
        {
            if (FieldBinary::Decode(value, body, *reinterpret_cast<std::string*>(base + step->offset), 0) < 0)
                break;
        }
        else if (step->plan == EFieldPlan::Unknown)
        {
            // Learnt now; the same record again by its step.
            LearnField(plan, uint32_t(step - steps), object);
            continue;
        }
        // A value that does not decode from memory is read again by the caller.
        else if (step->plan == EFieldPlan::Decode &&
                 fields[id]->ReadBinaryBytes(object, value, body, m_scope) < 0)
            break;
        at += size;
        left -= size;
        --rest;
    }
done:
    atRef = at;
    leftRef = left;
    return count - rest;
}

bool CGameLoader::ReadFieldRecords(unsigned count, uint8_t tag, CRttiClass* object,
                                   const CClassTypeInfo* type)
{
    // Records are leaves: the common case (header and field id inside the
    // enclosing chunk, the value decoded from memory) is handled without
    // opening a chunk; everything else takes the general calls of
    // ReadOtherFieldRecords, with their checks and messages. What a field id
    // does to objects of the class is learned once per loader (the class's
    // plan): a plain member's value is stored at its offset without a call
    // per value.
    if (!m_block)
        return false;
    CBlockReader& block = *m_block;
    // The type is the object's class (member offsets are the class's). The
    // loop loads no other objects, so the plan stays where it is.
    SClassPlan* plan = nullptr;
    if (object && type)
        plan = m_lastPlan < m_plans.size() && m_plans[m_lastPlan].type == type ? &m_plans[m_lastPlan]
                                                                               : &PlanFor(type);
    // The position and its bytes, moved together; the block follows at the
    // end.
    uint32_t position = block.Position();
    const uint8_t* at = block.Peek();
    unsigned i = 0;
    // First the records a planned object takes as they come: plain members
    // stored, other fields decoded from memory. The first record that needs
    // more (a header out of the ordinary, an id outside the table, a value
    // that does not decode from memory) goes to the general loop, which
    // starts over with it. Records open one level below the enclosing chunk.
    if (plan && m_stack.size() < size_t(kMaxChunkDepth))
    {
        const uint32_t limit = Limit();
        uint32_t left = position <= limit ? limit - position : 0u;
        const uint32_t before = left;
        i = ReadPlannedRecords(count, tag, object, *plan, at, left);
        position += before - left;
    }
    if (i < count)
        return ReadOtherFieldRecords(i, count, tag, object, type, plan, position, at);
    block.SetPosition(position);
    return !m_failed;
}

bool CGameLoader::ReadOtherFieldRecords(unsigned i, unsigned count, uint8_t tag, CRttiClass* object,
                                        const CClassTypeInfo* type, SClassPlan* plan, uint32_t position,
                                        const uint8_t* at)
{
    constexpr uint32_t kHead = 6 + 4;
    CBlockReader& block = *m_block;
    const CClassTypeInfo* accepted = nullptr;
    auto applies = [&](const CClassTypeInfo* owner)
    {
        if (!owner || !type)
            return false;
        if (owner != accepted && type->IsKindOf(*owner))
            accepted = owner;
        return owner == accepted;
    };
    // The enclosing chunk stays the same through the loop (the general path
    // below opens and closes its own).
    const bool canOpen = m_stack.size() < size_t(kMaxChunkDepth);
    const uint32_t limit = Limit();
    const std::shared_ptr<CClassField>* fields = m_fields.data();
    const size_t fieldRange = m_fields.size();
    SFieldPlan* const steps = plan ? plan->fields.data() : nullptr;
    char* const base = reinterpret_cast<char*>(object);
    for (; i < count && !m_failed; ++i)
    {
        if (canOpen && position <= limit && limit - position >= kHead)
        {
            const uint8_t* head = at;
            const uint32_t size = CBlockReader::U32At(head + 2);
            if (head[0] == tag && head[1] == 2 && size >= kHead && size <= limit - position)
            {
                const uint32_t id = CBlockReader::U32At(head + 6);
                CClassField* field = nullptr;
                int used = 0;
                const uint32_t slot = id < fieldRange ? m_fieldSlots[id] : kNoSlot;
                if (slot != kNoSlot && steps)
                {
                    const SFieldPlan& step =
                        steps[slot].plan != EFieldPlan::Unknown ? steps[slot] : LearnField(*plan, slot, object);
                    if (step.plan == EFieldPlan::Store)
                    {
                        field = fields[id].get();
                        // Four-byte members are the most common: no dispatch for them.
                        if (step.kind == uint8_t(CClassField::EStorage::Bytes4) && size - kHead >= 4)
                            std::memcpy(base + step.offset, head + kHead, 4);
                        else
                            used = StoreValue(step.kind, base + step.offset, head + kHead, size - kHead);
                    }
                    else if (step.plan == EFieldPlan::Decode)
                    {
                        field = fields[id].get();
                        used = field->ReadBinaryBytes(object, head + kHead, size - kHead, m_scope);
                    }
                }
                else if (id < fieldRange && fields[id] && applies(m_fieldOwners[id]))
                {
                    field = fields[id].get();
                    used = field->ReadBinaryBytes(object, head + kHead, size - kHead, m_scope);
                }
                if (field && used < 0)
                {
                    // No decoder from memory, or a damaged value: the general read.
                    block.SetPosition(position);
                    m_stack.push_back(Entry{tag, 2, size, position});
                    block.Advance(kHead);
                    ReadFieldValue(*field, object);
                    m_stack.pop_back();
                }
                position += size;
                at = head + size;
                continue;
            }
        }
        block.SetPosition(position);
        uint8_t version = 0;
        if (BeginChunk(tag, version))
        {
            if (version == 2)
            {
                const CClassTypeInfo* owner = nullptr;
                const std::shared_ptr<CClassField>& field = ReadFieldRef(owner);
                if (field && applies(owner))
                    ReadFieldValue(*field, object);
            }
            EndChunk();
        }
        position = block.Position();
        at = block.Peek();
    }
    block.SetPosition(position);
    return !m_failed;
}

bool CGameLoader::BeginChunk(uint8_t tag, uint8_t& version)
{
    if (!m_block || m_failed)
        return false;
    if (m_stack.size() >= size_t(kMaxChunkDepth))
    {
        TARVO_LOG_ERROR(0, "Too many nested chunks (%d) in %s", kMaxChunkDepth, m_block->GetName().c_str());
        m_failed = true;
        return false;
    }
    const uint32_t start = m_block->Position();
    const uint32_t limit = Limit();
    const uint8_t* header = Consume(6);
    if (!header)
        return false;
    const uint32_t size = CBlockReader::U32At(header + 2);
    if (size < 6 || size > limit - start)
    {
        TARVO_LOG_ERROR(0, "Chunk %d,%d of %u bytes does not fit in %s", header[0], header[1], size,
                        m_block->GetName().c_str());
        m_failed = true;
        return false;
    }
    if (header[0] != tag)
    {
        m_block->SetPosition(start + size);
        return false;
    }
    m_stack.push_back(Entry{header[0], header[1], size, start});
    version = header[1];
    return true;
}

bool CGameLoader::EndChunk()
{
    if (!m_block || m_stack.empty())
        return false;
    const Entry entry = m_stack.back();
    m_stack.pop_back();
    const uint32_t end = entry.start + entry.size;
    if (m_block->Position() > end)
    {
        TARVO_LOG_ERROR(0, "Chunk %d,%d was read beyond its end in %s", entry.tag, entry.version,
                        m_block->GetName().c_str());
        m_failed = true;
    }
    m_block->SetPosition(end);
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
const std::shared_ptr<CTypeInfo>& CGameLoader::ReadClass()
{
    uint16_t id = 0;
    m_lastClassName.clear();
    if (!ReadU16(id) || id >= m_classes.size())
        return Empty<CTypeInfo>();
    if (id < m_classNames.size())
        m_lastClassName = m_classNames[id];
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
            TARVO_LOG_ERROR(0, "Damaged type table in %s: %u entries, id range %u", m_block->GetName().c_str(),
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
    m_classNames.assign(range, std::string());
    for (uint32_t i = 0; i < count; ++i)
    {
        uint32_t id = 0;
        if (!ReadU32(id) || !ReadString(name))
            return false;
        if (id < range)
        {
            m_classes[id] = CRTTISystem::Get().FindAnyType(name);
            m_classNames[id] = name;
        }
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
    m_fieldSlots.assign(range, kNoSlot);
    m_slotIds.clear();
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
        if (field && m_fieldSlots[id] == kNoSlot)
        {
            m_fieldSlots[id] = uint32_t(m_slotIds.size());
            m_slotIds.push_back(id);
        }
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

void CGameLoader::Drop()
{
    m_plans.clear();
    m_reader.reset();
    m_block.reset();
    m_classes.clear();
    m_triggers.clear();
    m_fields.clear();
    m_fieldOwners.clear();
    m_fieldSlots.clear();
    m_slotIds.clear();
    m_functions.clear();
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
    m_fieldOwners.clear();
    m_fieldSlots.clear();
    m_slotIds.clear();
    m_functions.clear();
    m_plans.clear();
    // Every value is decoded from the bytes of the block in memory: a memory
    // stream's own (the stream is kept until the loader is done), or else a
    // copy of the whole rest of the stream, read once. Its size is what the
    // stream really holds.
    if (auto* memory = dynamic_cast<CMemoryStreamReader*>(reader.get()))
        m_block = std::make_unique<CBlockReader>(*memory, reader->GetName());
    else
        m_block = std::make_unique<CBlockReader>(*reader, reader->GetName());
    m_size = m_block->Total();
    uint32_t magic = 0;
    uint32_t tableOffset = 0;
    uint32_t total = 0;
    if (!ReadU32(magic) || !ReadU32(tableOffset) || !ReadU32(total) || magic != kGameBlockMagic)
    {
        TARVO_LOG_ERROR(0, "%s is no binary block of objects", reader->GetName().c_str());
        Drop();
        return false;
    }
    const uint32_t objects = m_block->Position();
    if (tableOffset < objects || tableOffset > m_size)
    {
        TARVO_LOG_ERROR(0, "Type table offset %u lies outside %s", tableOffset, reader->GetName().c_str());
        Drop();
        return false;
    }
    m_block->SetPosition(tableOffset);
    if (!ReadTable())
    {
        Drop();
        return false;
    }
    m_block->SetPosition(objects);
    // The given reader is left where the objects begin, as if it had read the
    // header; the loads read the block's bytes.
    reader->Seek(objects);
    m_stack.clear();
    m_objectsEnd = tableOffset;
    return true;
}
} // namespace Tarvo
