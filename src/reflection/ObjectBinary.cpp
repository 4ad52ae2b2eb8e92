// The binary forms of reflectable objects: the stream form (fields named by
// key) and the chunk form (fields, triggers and classes named by running id).
#include "io/MemoryStream.h"
#include "io/Stream.h"
#include "kernel/Log.h"
#include "reflection/BoundedRead.h"
#include "reflection/ClassField.h"
#include "reflection/ClassTypeInfo.h"
#include "reflection/FieldBinaryDecode.h"
#include "reflection/GameSerialize.h"
#include "reflection/RttiClass.h"
#include "reflection/StoredTriggers.h"
#include "reflection/Trigger.h"

#include <cstring>
#include <memory>
#include <typeinfo>
#include <vector>

namespace Tarvo
{
namespace
{
constexpr uint8_t kClassTag = 3;
constexpr uint8_t kFieldTag = 1;
constexpr uint16_t kFlagsFollow = 0x8000;
constexpr unsigned kMaxFieldRecords = 0xFFFF;
constexpr unsigned kMaxTriggerRecords = 0x7FFF;
constexpr const char* kLoad = "Tarvo::CRttiClass::Load";

constexpr size_t kShortKey = 113; // field keys of up to this length are written with their head at once
constexpr size_t kShortText = 96; // planned string values of up to this length join their record head

void PutLe32(uint8_t* to, uint32_t value)
{
    for (int i = 0; i < 4; ++i)
        to[i] = uint8_t(value >> (8 * i));
}

void Patch(IStreamWriter& writer, uint32_t value, int width, uint32_t position)
{
    uint8_t bytes[4];
    for (int i = 0; i < width; ++i)
        bytes[i] = uint8_t(value >> (8 * i));
    writer.WriteAt(bytes, uint32_t(width), position);
}

bool ShouldWrite(const CClassField& field, const CRttiClass* object)
{
    return field.HasFlags(kFieldAlwaysSaved) || !field.IsDefaultValue(object);
}

// ---- The write plan of a class, for saves into memory
//
// Worked out at the class's first in-memory save on a thread: each stored
// field's record head of the stream form (tag, version, size, key hash, key,
// value type) and, for a plain member (CClassField::GetBinaryStorage), its
// kind and offset, so that the member's record is appended in one step: its
// bytes are the member's own bytes (strings: length and text), as
// WriteBinary writes them. The chunk form takes the kind, offset, default
// and the class the field belongs to (its record names the field by id).
struct SWriteStep
{
    CClassField::EStorage kind = CClassField::EStorage::None; // None: written the general way
    std::ptrdiff_t offset = 0;
    const CTypeInfo* owner = nullptr; // the field's class
    // The member's default and comparison (CClassField::GetDefaultCheck), for
    // a member at a known offset; null: asked of the field.
    CClassField::SDefaultCheck isDefault;
    uint8_t headSize = 0;
    uint8_t head[15 + kShortKey];
};

struct SWritePlan
{
    std::weak_ptr<CClassTypeInfo> type;
    size_t stored = 0;
    size_t fields = 0;
    uint64_t defaults = 0;         // the class's defaults generation
    std::vector<SWriteStep> steps; // by stored field
};

// The same class object: the plan's weak pointer shares its owner. A class
// gone and another made at its address has another owner.
bool SameOwner(const std::weak_ptr<CClassTypeInfo>& a, const std::shared_ptr<CClassTypeInfo>& b)
{
    return !a.owner_before(b) && !b.owner_before(a);
}

const SWritePlan& WritePlanFor(const std::shared_ptr<CClassTypeInfo>& type, CRttiClass* object)
{
    constexpr size_t kMostPlans = 256;
    thread_local std::vector<std::unique_ptr<SWritePlan>> plans;
    thread_local size_t last = 0;
    const size_t stored = type->GetStoredFieldCount();
    const size_t fields = type->GetFieldCount();
    const uint64_t defaults = type->GetDefaultsGeneration();
    const auto fits = [&](const SWritePlan& plan)
    {
        return plan.stored == stored && plan.fields == fields && plan.defaults == defaults &&
               SameOwner(plan.type, type);
    };
    if (last < plans.size() && fits(*plans[last]))
        return *plans[last];
    for (size_t i = 0; i < plans.size(); ++i)
        if (fits(*plans[i]))
        {
            last = i;
            return *plans[i];
        }
    // A class whose stored fields changed, or gone: its plan goes.
    std::erase_if(plans, [&](const std::unique_ptr<SWritePlan>& plan)
                  { return plan->type.expired() || SameOwner(plan->type, type); });
    if (plans.size() >= kMostPlans)
        plans.clear();
    auto plan = std::make_unique<SWritePlan>();
    plan->type = type;
    plan->stored = stored;
    plan->fields = fields;
    plan->defaults = defaults;
    plan->steps.resize(stored);
    for (size_t i = 0; i < stored; ++i)
    {
        const CClassField& field = *type->GetStoredField(i);
        SWriteStep& step = plan->steps[i];
        step.owner = field.GetOwner().get();
        const CClassField::SStorage storage = field.GetBinaryStorage(object);
        step.kind = storage.kind;
        step.offset = storage.offset;
        if (storage.kind != CClassField::EStorage::None)
            step.isDefault = field.GetDefaultCheck(object);
        const std::string& key = field.GetKey();
        if (key.size() > kShortKey)
            continue;
        step.head[0] = kFieldTag;
        step.head[1] = 2;
        PutLe32(step.head + 2, 0);
        PutLe32(step.head + 6, field.GetKeyHash());
        PutLe32(step.head + 10, uint32_t(key.size()));
        std::memcpy(step.head + 14, key.data(), key.size());
        step.head[14 + key.size()] = uint8_t(field.GetValueTypeId());
        step.headSize = uint8_t(15 + key.size());
    }
    plans.push_back(std::move(plan));
    last = plans.size() - 1;
    return *plans[last];
}

// Records of planned plain members gathered for one append to the memory
// stream (the stream's room for them is made as each joins, so the stream's
// limits apply as if each were appended at once). Flushed before anything
// else is written to the stream.
struct SRecordBatch
{
    static constexpr size_t kRoom = 1024;
    static constexpr size_t kMostRecord = 15 + kShortKey + 1 + 16 + 4 + kShortText; // head copy + value
    uint8_t bytes[kRoom + kMostRecord];
    size_t size = 0;
    std::vector<uint8_t>* target = nullptr;

    void Flush()
    {
        if (size != 0 && target)
            target->insert(target->end(), bytes, bytes + size);
        size = 0;
    }
};

// The size of a planned plain member's value in its record (a text with its
// length before it) and, for a text, the text; false for a kind the plan
// leaves to the general way or a text longer than the limit.
bool PlannedValueSize(CClassField::EStorage kind, const uint8_t* member, size_t textLimit,
                      uint32_t& valueSize, const std::string*& text)
{
    using EStorage = CClassField::EStorage;
    switch (kind)
    {
    case EStorage::Bool:
        valueSize = 1;
        return true;
    case EStorage::Bytes4:
        valueSize = 4;
        return true;
    case EStorage::Bytes8:
        valueSize = 8;
        return true;
    case EStorage::Bytes12:
        valueSize = 12;
        return true;
    case EStorage::Bytes16:
        valueSize = 16;
        return true;
    case EStorage::String:
        text = reinterpret_cast<const std::string*>(member);
        if (text->size() > textLimit)
            return false;
        valueSize = 4 + uint32_t(text->size());
        return true;
    default:
        return false;
    }
}

// Gathers the record of a planned plain member; false (nothing written) for
// a field the plan leaves to the general way, or a stream that cannot take it.
bool AppendPlanned(CMemoryStreamWriter& memory, const SWriteStep& step, const CRttiClass* object,
                   SRecordBatch& batch)
{
    using EStorage = CClassField::EStorage;
    if (step.kind == EStorage::None || step.headSize == 0)
        return false;
    const uint8_t* member = reinterpret_cast<const uint8_t*>(object) + step.offset;
    const std::string* text = nullptr;
    uint32_t valueSize = 0;
    if (!PlannedValueSize(step.kind, member, size_t(1) << 30, valueSize, text))
        return false;
    std::vector<uint8_t>* bytes = memory.AppendTarget(uint64_t(batch.size) + step.headSize + valueSize);
    if (!bytes)
        return false;
    batch.target = bytes;
    if (batch.size > SRecordBatch::kRoom)
        batch.Flush();
    // The whole head buffer is copied (a copy of fixed size, cheaper than one
    // of the head's own size); the next record starts after the head's size.
    uint8_t* record = batch.bytes + batch.size;
    std::memcpy(record, step.head, sizeof(step.head));
    PutLe32(record + 2, step.headSize + valueSize);
    size_t size = step.headSize;
    switch (step.kind)
    {
    case EStorage::Bool:
    {
        bool value;
        std::memcpy(&value, member, 1);
        record[size++] = value ? 1 : 0;
        break;
    }
    case EStorage::Bytes4:
        std::memcpy(record + size, member, 4);
        size += 4;
        break;
    case EStorage::Bytes8:
        std::memcpy(record + size, member, 8);
        size += 8;
        break;
    case EStorage::Bytes12:
        std::memcpy(record + size, member, 12);
        size += 12;
        break;
    case EStorage::Bytes16:
        std::memcpy(record + size, member, 16);
        size += 16;
        break;
    default: // String
        PutLe32(record + size, uint32_t(text->size()));
        size += 4;
        if (text->size() <= kShortText)
        {
            std::memcpy(record + size, text->data(), text->size());
            size += text->size();
            text = nullptr;
        }
        break;
    }
    batch.size += size;
    if (text)
    {
        batch.Flush();
        bytes->insert(bytes->end(), text->begin(), text->end());
    }
    return true;
}

// Field records of the chunk form for planned plain members, gathered for
// one write to an in-memory saver: tag, version, size, the field's running
// id and the member's bytes. Flushed before anything else is written.
struct SChunkRecordBatch
{
    static constexpr size_t kRoom = 1024;
    static constexpr size_t kMostRecord = 6 + 4 + 4 + kShortText; // header, id, longest value
    uint8_t bytes[kRoom + kMostRecord];
    uint32_t size = 0;
    uint32_t records = 0;

    void Flush(CGameSaver& saver)
    {
        if (size != 0)
            saver.WriteWholeChunks(bytes, size, records);
        size = 0;
        records = 0;
    }

    // Gathers the record of a planned plain member; false (nothing gathered)
    // for a field the plan leaves to the general way.
    bool Add(const SWriteStep& step, const CClassField& field, const CRttiClass* object, CGameSaver& saver)
    {
        using EStorage = CClassField::EStorage;
        const uint8_t* member = reinterpret_cast<const uint8_t*>(object) + step.offset;
        uint32_t valueSize = 0;
        const std::string* text = nullptr;
        if (!PlannedValueSize(step.kind, member, kShortText, valueSize, text))
            return false;
        if (size > kRoom)
            Flush(saver);
        uint8_t* record = bytes + size;
        record[0] = kFieldTag;
        record[1] = 2;
        PutLe32(record + 2, 10 + valueSize);
        PutLe32(record + 6, uint32_t(field.GetRunningId()));
        uint8_t* value = record + 10;
        if (step.kind == EStorage::Bool)
        {
            bool flag;
            std::memcpy(&flag, member, 1);
            value[0] = flag ? 1 : 0;
        }
        else if (text != nullptr)
        {
            PutLe32(value, uint32_t(text->size()));
            std::memcpy(value + 4, text->data(), text->size());
        }
        else
            std::memcpy(value, member, valueSize);
        size += 10 + valueSize;
        ++records;
        saver.MarkFieldRef(field, step.owner);
        return true;
    }
};

// The stream when it is exactly of the memory class (a class derived from it
// may give its writes or reads a meaning of its own: it goes the general
// way). Cheaper than a dynamic cast, once per object record.
template <class Memory, class Stream> Memory* ExactlyOf(Stream& stream)
{
    return typeid(stream) == typeid(Memory) ? static_cast<Memory*>(&stream) : nullptr;
}

// Legacy kind codes (bits 0-3) to editor kinds; bit 7 (list) is kept.
int MapLegacyKind(uint8_t code)
{
    static constexpr int kKinds[16] = {2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 1, 14, 15, 1};
    return kKinds[code & 0x0F] | (code & 0x80);
}

// What became of a field record of version 1: its value loaded; passed over
// (it says it carries no loadable value); refused (no stored field of that
// name, or one of another kind); or the record is damaged.
enum class ELegacyField
{
    Loaded,
    Passed,
    Refused,
    Damaged,
};

// The body of a version 1 field record, after its header, up to end.
ELegacyField ReadLegacyField(CRttiClass& object, const CClassTypeInfo& type, IStreamReader& reader, uint32_t end,
                             int scope)
{
    SBoundedRead in(reader, end);
    std::string name;
    std::string prefix;
    std::string ignored;
    uint8_t kindCode = 0;
    uint8_t flags = 0;
    if (!(in.String(name) && in.String(prefix) && in.String(ignored) && in.U8(kindCode) && in.U8(flags)))
        return ELegacyField::Damaged;
    if (flags & 4)
        return ELegacyField::Passed;
    const int kind = MapLegacyKind(kindCode);
    const std::shared_ptr<CClassField> field = type.FindField(name, prefix);
    if (!field || !field->IsStoredBinary())
        return ELegacyField::Refused;
    bool read = false;
    if (field->GetEditorKind() == kind)
        read = field->ReadBinary(&object, reader, scope);
    else if (field->IsVector() && (field->GetEditorKind() & ~kEditorListBit) == kind)
        read = field->ReadElementBinary(&object, reader, scope);
    else
    {
        LogError(__FILE__, __LINE__, "Tarvo::CRttiClass::LoadLegacyField", 0,
                 "Incompatible type for %s::%s field - can't load", type.GetName().c_str(), field->GetName().c_str());
        return ELegacyField::Refused;
    }
    return read && reader.GetPosition() <= end ? ELegacyField::Loaded : ELegacyField::Damaged;
}
} // namespace

// ---- Stream form

bool CRttiClass::SaveToStream(const std::shared_ptr<IStreamWriter>& writerPtr, uint32_t& bytes)
{
    bytes = 0;
    if (!writerPtr)
        return false;
    IStreamWriter& writer = *writerPtr;
    const std::shared_ptr<CClassTypeInfo>& type = GetClassTypeInfo();
    const uint32_t start = writer.GetPosition();
    // Tag, version, size, field count, trigger count and flags word (the
    // last three patched below), then the flags when there are any.
    uint8_t head[14] = {kClassTag, 2};
    uint32_t headSize = 10;
    if (m_objectFlags != 0)
    {
        PutLe32(head + 10, m_objectFlags);
        headSize = 14;
    }
    writer.Write(head, headSize);

    unsigned fieldCount = 0;
    const size_t stored = type ? type->GetStoredFieldCount() : 0;
    // Into memory, plain members are appended by the class's write plan.
    CMemoryStreamWriter* memory = stored != 0 ? ExactlyOf<CMemoryStreamWriter>(writer) : nullptr;
    const SWritePlan* plan = memory ? &WritePlanFor(type, this) : nullptr;
    SRecordBatch batch;
    for (size_t i = 0; i < stored && fieldCount < kMaxFieldRecords; ++i)
    {
        const CClassField& field = *type->GetStoredField(i);
        const CClassField::SDefaultCheck* isDefault =
            plan && plan->steps[i].headSize != 0 ? &plan->steps[i].isDefault : nullptr;
        if (isDefault && isDefault->equal)
        {
            // A plain member: compared with its default in place.
            if (!field.HasFlags(kFieldAlwaysSaved) &&
                isDefault->equal(reinterpret_cast<const uint8_t*>(this) + plan->steps[i].offset,
                                 isDefault->value))
                continue;
        }
        else if (!ShouldWrite(field, this))
            continue;
        if (plan && AppendPlanned(*memory, plan->steps[i], this, batch))
        {
            ++fieldCount;
            continue;
        }
        batch.Flush();
        const uint32_t fieldStart = writer.GetPosition();
        const std::string& key = field.GetKey();
        if (key.size() <= kShortKey)
        {
            // The record head in one write: tag, version, size (patched below),
            // key hash, key, value type.
            uint8_t head[15 + kShortKey];
            head[0] = kFieldTag;
            head[1] = 2;
            PutLe32(head + 2, 0);
            PutLe32(head + 6, field.GetKeyHash());
            PutLe32(head + 10, uint32_t(key.size()));
            std::memcpy(head + 14, key.data(), key.size());
            head[14 + key.size()] = uint8_t(field.GetValueTypeId());
            writer.Write(head, uint32_t(15 + key.size()));
        }
        else
        {
            writer.WriteU8(kFieldTag);
            writer.WriteU8(2);
            writer.WriteU32(0);
            writer.WriteU32(field.GetKeyHash());
            writer.WriteString(key);
            writer.WriteU8(uint8_t(field.GetValueTypeId()));
        }
        field.WriteBinary(this, writer);
        Patch(writer, writer.GetPosition() - fieldStart, 4, fieldStart + 2);
        ++fieldCount;
    }
    batch.Flush();

    // The connected triggers in list order (newest first). Loading makes each
    // anew at the front of the list, so a loaded list is the saved one reversed.
    unsigned triggerCount = 0;
    const int triggers = m_triggers.GetCount();
    for (int i = 0; i < triggers && triggerCount < kMaxTriggerRecords; ++i)
    {
        const std::shared_ptr<CTrigger> trigger = m_triggers.GetAt(i);
        if (!trigger || trigger->GetConnectionCount() == 0)
            continue;
        writer.WriteString(trigger->GetName());
        int triggerBytes = 0;
        trigger->SaveToStream(writer, triggerBytes);
        ++triggerCount;
    }

    uint32_t customBytes = 0;
    WriteCustomDataBlock(writerPtr, customBytes);

    bytes = writer.GetPosition() - start;
    const uint32_t word = (m_objectFlags != 0 ? kFlagsFollow : 0u) | (triggerCount & 0x7FFF);
    uint8_t counts[8];
    PutLe32(counts, bytes);
    PutLe32(counts + 4, (fieldCount & 0xFFFF) | (word << 16));
    writer.WriteAt(counts, 8, start + 2);
    return true;
}

bool CRttiClass::Load(const std::shared_ptr<IStreamReader>& readerPtr, CGuidReplacer* replacer,
                      uint32_t& bytes)
{
    bytes = 0;
    if (!readerPtr)
        return false;
    IStreamReader& reader = *readerPtr;
    const std::shared_ptr<CClassTypeInfo>& type = GetClassTypeInfo();
    m_objectFlags = 0;
    uint8_t tag = 0;
    uint8_t version = 0;
    uint32_t size = 0;
    uint32_t start = 0;
    uint16_t fieldCount = 0;
    uint16_t word = 0;
    // A whole version 2 head (tag, version, size, counts, flags) inside the
    // rest of a memory stream and inside its record is taken in place, as the
    // reads below would take it; anything else goes through them.
    bool headTaken = false;
    if (const auto* memory = type ? ExactlyOf<const CMemoryStreamReader>(reader) : nullptr)
    {
        uint32_t available = 0;
        const uint8_t* head = memory->PeekRemaining(available);
        if (head && available >= 10 && head[0] == kClassTag && head[1] == 2)
        {
            word = uint16_t(head[8] | (head[9] << 8));
            const uint32_t headSize = (word & kFlagsFollow) ? 14 : 10;
            size = FieldBinary::Detail::U32At(head + 2);
            if (size >= headSize && size <= available)
            {
                tag = kClassTag;
                version = 2;
                start = reader.GetPosition();
                fieldCount = uint16_t(head[6] | (head[7] << 8));
                m_objectFlags = headSize == 14 ? FieldBinary::Detail::U32At(head + 10) : 0;
                reader.Seek(start + headSize);
                headTaken = true;
            }
        }
    }
    SBoundedRead in(reader, reader.GetSize());
    if (!headTaken && (!in.Head(tag, version, size, start) || !type))
    {
        bytes = reader.GetPosition() - start;
        LogError(__FILE__, __LINE__, kLoad, 0, "Class record of %s is cut short or damaged",
                 GetClassName().c_str());
        return false;
    }
    const uint32_t end = start + size;
    in.end = end;
    bool ok = true;
    if (tag == kClassTag && version == 1)
    {
        uint32_t legacyBytes = 0;
        ok = LoadLegacy(*type, reader, replacer, end, legacyBytes);
    }
    else if (tag == kClassTag && version == 2)
    {
        if (!headTaken)
        {
            uint32_t flags = 0;
            ok = in.U16(fieldCount) && in.U16(word) && (!(word & kFlagsFollow) || in.U32(flags));
            if (ok)
                m_objectFlags = flags;
        }
        uint32_t available = 0;
        const auto* memory = ok ? ExactlyOf<const CMemoryStreamReader>(reader) : nullptr;
        const uint8_t* data = memory ? memory->PeekRemaining(available) : nullptr;
        if (data && available >= end - reader.GetPosition())
            ok = LoadFieldsInPlace(*type, reader, data, end, fieldCount);
        else
            for (unsigned i = 0; ok && i < fieldCount; ++i)
            {
                uint32_t fieldBytes = 0;
                ok = LoadField(*type, reader, end, fieldBytes);
            }
        ok = ok && LoadStreamTriggers(*type, reader, end, word & 0x7FFF, kLoad);
        uint32_t customBytes = 0;
        ok = ok && ReadCustomDataBlock(readerPtr, replacer, end, customBytes);
    }
    else
    {
        // A record of another kind or version is passed over by its size;
        // the object keeps what it had (its flags cleared) and the load goes on.
        LogError(__FILE__, __LINE__, kLoad, 0, "Wrong class chunk %d,%d", tag, version);
    }
    if (!ok && tag == kClassTag && (version == 1 || version == 2))
        LogError(__FILE__, __LINE__, kLoad, 0, "Class record of %s is damaged", type->GetName().c_str());
    // Whatever was read, the next record starts at this one's end.
    reader.Seek(end);
    bytes = size;
    return ok;
}

bool CRttiClass::LoadLegacy(const CClassTypeInfo& type, IStreamReader& reader, CGuidReplacer*, uint32_t end,
                            uint32_t& bytes)
{
    const uint32_t start = reader.GetPosition();
    SBoundedRead in(reader, end);
    uint16_t fieldCount = 0;
    bool ok = in.U16(fieldCount);
    for (unsigned i = 0; ok && i < fieldCount; ++i)
    {
        uint32_t fieldBytes = 0;
        ok = LoadField(type, reader, end, fieldBytes);
    }
    uint16_t triggerCount = 0;
    ok = ok && in.U16(triggerCount);
    ok = ok && LoadStreamTriggers(type, reader, end, triggerCount, "Tarvo::CRttiClass::LoadLegacy");
    bytes = reader.GetPosition() - start;
    return ok;
}

bool CRttiClass::LoadStreamTriggers(const CClassTypeInfo& type, IStreamReader& reader, uint32_t end,
                                    unsigned count, const char* function)
{
    SBoundedRead in(reader, end);
    for (unsigned i = 0; i < count; ++i)
    {
        std::string name;
        if (!in.String(name))
            return false;
        int triggerBytes = 0;
        if (const std::shared_ptr<CTrigger> trigger = GetOrCreateTrigger(name))
        {
            trigger->Load(reader, LoadScope(), end, triggerBytes);
            if (triggerBytes < 0)
                return false;
            continue;
        }
        LogWarning(__FILE__, __LINE__, function, 0, "Trigger %s::%s not found during load",
                   type.GetName().c_str(), name.c_str());
        SkipTriggerRecord(reader, end, triggerBytes);
        if (triggerBytes < 6)
            return false;
    }
    return true;
}

bool CRttiClass::LoadField(const CClassTypeInfo& type, IStreamReader& reader, uint32_t end, uint32_t& bytes)
{
    SBoundedRead in(reader, end);
    uint8_t tag = 0;
    uint8_t version = 0;
    uint32_t size = 0;
    uint32_t start = 0;
    if (!in.Head(tag, version, size, start))
    {
        bytes = reader.GetPosition() - start;
        return false;
    }
    const uint32_t fieldEnd = start + size;
    in.end = fieldEnd;
    bool ok = true;
    if (tag == kFieldTag && version == 2)
    {
        uint32_t hash = 0;
        std::string key;
        uint8_t typeId = 0;
        ok = in.U32(hash) && in.String(key) && in.U8(typeId);
        const std::shared_ptr<CClassField> field = ok ? type.FindFieldByKey(key) : nullptr;
        if (field && field->IsStoredBinary())
        {
            if (int(typeId) == field->GetValueTypeId())
            {
                if (!field->ReadBinary(this, reader, LoadScope()) || reader.GetPosition() > fieldEnd)
                {
                    LogError(__FILE__, __LINE__, "Tarvo::CRttiClass::LoadField", 0,
                             "Value of field %s::%s is damaged", type.GetName().c_str(),
                             field->GetName().c_str());
                    ok = false;
                }
            }
            else
            {
                LogError(__FILE__, __LINE__, "Tarvo::CRttiClass::LoadField", 0,
                         "Incompatible type for %s::%s field - can't load", type.GetName().c_str(),
                         field->GetName().c_str());
            }
        }
    }
    else if (tag == kFieldTag && version == 1)
    {
        // A refused field is passed over like an unknown one of version 2.
        ok = ReadLegacyField(*this, type, reader, fieldEnd, LoadScope()) != ELegacyField::Damaged;
    }
    else
    {
        LogError(__FILE__, __LINE__, "Tarvo::CRttiClass::LoadField", 0, "Wrong file chunk %d,%d", tag,
                 version);
    }
    reader.Seek(fieldEnd);
    bytes = size;
    return ok;
}

bool CRttiClass::LoadFieldsInPlace(const CClassTypeInfo& type, IStreamReader& reader, const uint8_t* data,
                                   uint32_t end, unsigned count)
{
    constexpr const char* kFunction = "Tarvo::CRttiClass::LoadField";
    const uint32_t base = reader.GetPosition();
    uint32_t position = base;
    size_t hint = 0;
    int scope = -1; // the hierarchy's scope, asked for once
    bool ok = true;
    const auto cutShort = [&](uint32_t wanted, uint32_t left)
    {
        TARVO_LOG_ERROR(0, "Record in %s is cut short (%u bytes wanted, %u left)", reader.GetName().c_str(),
                        wanted, left);
        return false;
    };
    for (unsigned i = 0; ok && i < count; ++i)
    {
        const uint8_t* at = data + (position - base);
        const uint32_t left = end - position;
        if (left < 6)
        {
            ok = cutShort(6, left);
            break;
        }
        const uint8_t tag = at[0];
        const uint8_t version = at[1];
        const uint32_t size = FieldBinary::Detail::U32At(at + 2);
        if (size < 6 || size > left)
        {
            TARVO_LOG_ERROR(0, "Record %d,%d of %u bytes does not fit in %s", tag, version, size,
                            reader.GetName().c_str());
            ok = false;
            break;
        }
        const uint32_t fieldEnd = position + size;
        if (tag == kFieldTag && version == 2)
        {
            // Key hash, key, value type.
            uint32_t used = 6 + 4 + 4;
            if (size < used)
            {
                ok = cutShort(used, size - 6);
                break;
            }
            const uint32_t length = FieldBinary::Detail::U32At(at + 10);
            if (length > size - used)
            {
                TARVO_LOG_ERROR(0, "String of %u bytes does not fit in the %u bytes left of %s", length,
                                size - used, reader.GetName().c_str());
                ok = false;
                break;
            }
            const std::string_view key(reinterpret_cast<const char*>(at + used), length);
            used += length;
            if (size - used < 1)
            {
                ok = cutShort(1, 0);
                break;
            }
            const uint8_t typeId = at[used++];
            CClassField* field = type.FindFieldByStoredKey(key, FieldBinary::Detail::U32At(at + 6), hint);
            if (field && field->IsStoredBinary())
            {
                if (int(typeId) == field->GetValueTypeId())
                {
                    if (scope < 0)
                        scope = LoadScope();
                    const int read = field->ReadBinaryBytes(this, at + used, size - used, scope);
                    bool damaged = read == -1;
                    if (read == -2)
                    {
                        reader.Seek(position + used);
                        damaged = !field->ReadBinary(this, reader, scope) || reader.GetPosition() > fieldEnd;
                    }
                    if (damaged)
                    {
                        LogError(__FILE__, __LINE__, kFunction, 0, "Value of field %s::%s is damaged",
                                 type.GetName().c_str(), field->GetName().c_str());
                        ok = false;
                    }
                }
                else
                {
                    LogError(__FILE__, __LINE__, kFunction, 0,
                             "Incompatible type for %s::%s field - can't load", type.GetName().c_str(),
                             field->GetName().c_str());
                }
            }
        }
        else if (tag == kFieldTag && version == 1)
        {
            reader.Seek(position + 6);
            if (scope < 0)
                scope = LoadScope();
            ok = ReadLegacyField(*this, type, reader, fieldEnd, scope) != ELegacyField::Damaged;
        }
        else
        {
            LogError(__FILE__, __LINE__, kFunction, 0, "Wrong file chunk %d,%d", tag, version);
        }
        position = fieldEnd;
    }
    reader.Seek(position);
    return ok;
}

bool CRttiClass::LoadLegacyField(const CClassTypeInfo& type, IStreamReader& reader, uint32_t end,
                                 uint32_t& bytes)
{
    const uint32_t start = reader.GetPosition();
    const ELegacyField result = ReadLegacyField(*this, type, reader, end, LoadScope());
    // A record passed over or refused is skipped to its end.
    if (result == ELegacyField::Passed || result == ELegacyField::Refused)
        reader.Seek(end);
    bytes = reader.GetPosition() - start;
    return result == ELegacyField::Loaded || result == ELegacyField::Passed;
}

// ---- Chunk form

bool CRttiClass::SaveToChunks(CGameSaver& saver)
{
    const std::shared_ptr<CClassTypeInfo>& type = GetClassTypeInfo();
    // The field count and the trigger word (patched below), then the flags
    // when there are any.
    const uint32_t headSize = m_objectFlags != 0 ? 8 : 4;
    uint32_t countPosition = 0;
    if (uint8_t* head = saver.BeginChunkStaged(kClassTag, 2, headSize))
    {
        countPosition = saver.GetPosition() - headSize;
        PutLe32(head, 0);
        if (m_objectFlags != 0)
            PutLe32(head + 4, m_objectFlags);
    }
    else
    {
        saver.BeginChunk(kClassTag, 2);
        countPosition = saver.GetPosition();
        uint8_t bytes[8] = {};
        PutLe32(bytes + 4, m_objectFlags);
        saver.WriteBytes(bytes, headSize);
    }

    unsigned fieldCount = 0;
    const size_t stored = type ? type->GetStoredFieldCount() : 0;
    // Into memory, the records of plain members are gathered by the class's
    // write plan (their chunks open one level below the class record's).
    const SWritePlan* plan = stored != 0 && saver.IsInMemory() && saver.GetDepth() < kMaxChunkDepth
                                 ? &WritePlanFor(type, this)
                                 : nullptr;
    SChunkRecordBatch batch;
    for (size_t i = 0; i < stored && fieldCount < kMaxFieldRecords; ++i)
    {
        const CClassField& field = *type->GetStoredField(i);
        const SWriteStep* step = plan ? &plan->steps[i] : nullptr;
        if (step && step->isDefault.equal)
        {
            // A plain member: compared with its default in place.
            if (!field.HasFlags(kFieldAlwaysSaved) &&
                step->isDefault.equal(reinterpret_cast<const uint8_t*>(this) + step->offset,
                                      step->isDefault.value))
                continue;
        }
        else if (!ShouldWrite(field, this))
            continue;
        if (step && batch.Add(*step, field, this, saver))
        {
            ++fieldCount;
            continue;
        }
        batch.Flush(saver);
        saver.BeginChunk(kFieldTag, 2);
        saver.WriteFieldRef(field);
        saver.WriteFieldValue(field, *this);
        saver.EndChunk();
        ++fieldCount;
    }
    batch.Flush(saver);

    // The connected triggers in list order, as the stream form writes them.
    unsigned triggerCount = 0;
    // Most objects have no triggers: no walk of the list for them.
    const int triggers = m_triggers.IsEmpty() ? 0 : m_triggers.GetCount();
    for (int i = 0; i < triggers && triggerCount < kMaxTriggerRecords; ++i)
    {
        const std::shared_ptr<CTrigger> trigger = m_triggers.GetAt(i);
        if (!trigger || trigger->GetConnectionCount() == 0)
            continue;
        const std::shared_ptr<CTriggerDef> definition = trigger->GetTriggerDef();
        if (!definition)
            continue;
        saver.WriteTriggerDefRef(*definition);
        trigger->SaveToChunks(saver);
        ++triggerCount;
    }

    WriteCustomDataString(saver);
    const uint32_t word = (m_objectFlags != 0 ? kFlagsFollow : 0u) | (triggerCount & 0x7FFF);
    // Nothing to patch for a record of no fields and triggers: its counts
    // were written as zeros.
    if (fieldCount != 0 || word != 0)
        saver.PatchU32At((fieldCount & 0xFFFF) | (word << 16), countPosition);
    saver.EndChunk();
    return saver.IsGood();
}

bool CRttiClass::Load(CGameLoader& loader, CGuidReplacer* replacer)
{
    uint8_t version = 0;
    if (!loader.BeginChunk(kClassTag, version))
    {
        if (loader.IsGood())
            LogError(__FILE__, __LINE__, kLoad, 0, "Wrong class chunk where %s was expected",
                     GetClassName().c_str());
        return false;
    }
    if (version != 2)
    {
        LogError(__FILE__, __LINE__, kLoad, 0, "Wrong class chunk %d,%d", kClassTag, version);
        loader.EndChunk();
        return false;
    }
    const std::shared_ptr<CClassTypeInfo>& type = GetClassTypeInfo();
    m_objectFlags = 0;
    // The field count and the trigger word in one read.
    uint16_t fieldCount = 0;
    uint16_t word = 0;
    uint32_t flags = 0;
    if (const uint8_t* head = loader.ReadBytes(4))
    {
        fieldCount = uint16_t(head[0] | (head[1] << 8));
        word = uint16_t(head[2] | (head[3] << 8));
        if (!(word & kFlagsFollow) || loader.ReadU32(flags))
            m_objectFlags = flags;
    }
    // Only fields stored for this object's class or its bases apply to it.
    loader.ReadFieldRecords(fieldCount, kFieldTag, this, type.get());
    const unsigned triggerCount = word & 0x7FFF;
    for (unsigned i = 0; i < triggerCount && loader.IsGood(); ++i)
    {
        const std::shared_ptr<CTriggerDef>& definition = loader.ReadTriggerDefRef();
        if (!loader.IsGood())
            break;
        std::shared_ptr<CTrigger> trigger;
        if (definition && IsKindOf(definition->GetOwnerClass()))
            trigger = GetOrCreateTrigger(definition);
        if (trigger)
        {
            trigger->LoadFromChunks(loader);
            continue;
        }
        LogWarning(__FILE__, __LINE__, kLoad, 0, "Trigger %s::%s not found during load",
                   type ? type->GetName().c_str() : "", definition ? definition->GetName().c_str() : "");
        uint8_t triggerVersion = 0;
        if (loader.BeginChunk(6, triggerVersion))
            loader.EndChunk();
    }
    if (loader.IsGood())
        ReadCustomDataString(loader, replacer);
    loader.EndChunk();
    if (!loader.IsGood())
    {
        LogError(__FILE__, __LINE__, kLoad, 0, "Class record of %s is damaged", GetClassName().c_str());
        return false;
    }
    return true;
}
} // namespace Tarvo
