// The in-memory record of objects (copies, clipboard, saved subtrees): a
// hierarchy chunk of the objects' GUIDs and their records, with each record's
// class named by its text.
#include "io/MemoryStream.h"
#include "io/Stream.h"
#include "kernel/Log.h"
#include "kernel/Profiler.h"
#include "kernel/Threads.h"
#include "reflection/ClassTypeInfo.h"
#include "reflection/GuidReplacer.h"
#include "reflection/ObjectRegistry.h"
#include "reflection/RttiSystem.h"
#include "scene/GuidIndex.h"
#include "scene/Hierarchy.h"
#include "scene/HierarchyRoot.h"
#include "scene/SceneRecords.h"

#include <algorithm>
#include <cstring>
#include <limits>
#include <string_view>
#include <typeinfo>
#include <vector>

namespace Tarvo
{
namespace
{
using namespace SceneRecords;

constexpr uint32_t kChunkHeaderSize = 6;
// The longest text a memory stream reads at once.
constexpr uint32_t kMaxStringBytes = uint32_t(std::numeric_limits<int32_t>::max()) - 4;

// Bounded reads over the in-memory record for the check pass: nothing is read
// past the end given, and every count is held against the bytes left.
class CRecordCheck
{
public:
    explicit CRecordCheck(const uint8_t* bytes) : m_bytes(bytes) {}

    uint32_t Position() const { return m_position; }
    void SetPosition(uint32_t position) { m_position = position; }
    bool Skip(uint32_t count, uint32_t end)
    {
        if (count > end - m_position)
            return false;
        m_position += count;
        return true;
    }
    bool U8(uint8_t& value, uint32_t end)
    {
        if (end - m_position < 1)
            return false;
        value = m_bytes[m_position++];
        return true;
    }
    bool U32(uint32_t& value, uint32_t end)
    {
        if (end - m_position < 4)
            return false;
        value = uint32_t(m_bytes[m_position]) | uint32_t(m_bytes[m_position + 1]) << 8 |
                uint32_t(m_bytes[m_position + 2]) << 16 | uint32_t(m_bytes[m_position + 3]) << 24;
        m_position += 4;
        return true;
    }
    // A chunk header whose size lies within [6, end - its start]; chunkEnd
    // receives the chunk's end.
    bool Header(uint8_t& tag, uint8_t& version, uint32_t& chunkEnd, uint32_t end)
    {
        const uint32_t start = m_position;
        uint32_t size = 0;
        if (!U8(tag, end) || !U8(version, end) || !U32(size, end) || size < kChunkHeaderSize ||
            size > end - start)
            return false;
        chunkEnd = start + size;
        return true;
    }
    bool String(uint32_t end)
    {
        uint32_t length = 0;
        return U32(length, end) && Skip(length, end);
    }

    // One object record (or a chunk of another kind, which a load skips) at
    // the given level; false for damaged data or nesting past the limit.
    bool Record(uint32_t end, int level)
    {
        uint8_t tag = 0;
        uint8_t version = 0;
        uint32_t recordEnd = 0;
        if (!Header(tag, version, recordEnd, end))
            return false;
        if (tag == kObjectTag && version == 1)
        {
            uint8_t classTag = 0;
            uint8_t classVersion = 0;
            uint32_t classEnd = 0;
            uint32_t children = 0;
            if (!String(recordEnd) || !String(recordEnd) || !Skip(KELM_GUID::kBinarySize + 1, recordEnd) ||
                !Header(classTag, classVersion, classEnd, recordEnd))
                return false;
            m_position = classEnd;
            if (!U32(children, recordEnd) || children > (recordEnd - m_position) / kChunkHeaderSize)
                return false;
            if (children > 0 && level + 1 > kMaxHierarchyDepth)
            {
                tooDeep = true;
                return false;
            }
            for (uint32_t i = 0; i < children; ++i)
                if (!Record(recordEnd, level + 1))
                    return false;
        }
        m_position = recordEnd;
        return true;
    }

    bool tooDeep = false;

private:
    const uint8_t* m_bytes;
    uint32_t m_position = 0;
};

bool ReadGuid20(IStreamReader& reader, KELM_GUID& guid)
{
    uint8_t bytes[KELM_GUID::kBinarySize];
    if (reader.Read(bytes, sizeof(bytes)) != int(sizeof(bytes)))
        return false;
    guid = KELM_GUID::FromBytes(bytes);
    return true;
}

// The longest object record head (tag to mark) appended to memory at once.
constexpr size_t kShortRecordHead = 256;

// Writes and counts; false when the stream took less than it was given.
struct SCountedWrite
{
    IStreamWriter& writer;
    uint32_t bytes = 0;
    bool ok = true;

    void Add(int written, uint32_t expected)
    {
        ok = ok && written == int(expected);
        if (ok)
            bytes += expected;
    }
    void U8(uint8_t value) { Add(writer.WriteU8(value), 1); }
    void U32(uint32_t value) { Add(writer.WriteU32(value), 4); }
    void String(const std::string& value)
    {
        ok = ok && value.size() < 0xFFFFFFFFu - 4;
        if (ok)
            Add(writer.WriteString(value), uint32_t(4 + value.size()));
    }
    void Guid(const KELM_GUID& guid)
    {
        uint8_t raw[KELM_GUID::kBinarySize];
        guid.ToBytes(raw);
        Add(writer.Write(raw, sizeof(raw)), sizeof(raw));
    }
    bool Patch(uint32_t value, uint32_t position)
    {
        const uint8_t raw[4] = {uint8_t(value), uint8_t(value >> 8), uint8_t(value >> 16),
                                uint8_t(value >> 24)};
        ok = ok && writer.WriteAt(raw, 4, position) == 4;
        return ok;
    }
};
} // namespace

uint32_t CHierarchy::SaveObjectToStream(const std::shared_ptr<IStreamWriter>& writer,
                                        CHierarchyObject& object, bool recursive)
{
    if (!writer)
        return 0;
    const uint32_t start = writer->GetPosition();
    SCountedWrite out{*writer};
    const std::string& name = object.GetName();
    const std::string& className = object.GetClassName();
    // The head: tag, version, size (patched below), name, class, GUID, mark.
    // Into a memory stream with room for it, a short head is appended at once.
    const uint64_t headBytes =
        6 + 4 + uint64_t(name.size()) + 4 + uint64_t(className.size()) + KELM_GUID::kBinarySize + 1;
    std::vector<uint8_t>* target = nullptr;
    const auto& writerObject = *writer;
    if (headBytes <= kShortRecordHead && typeid(writerObject) == typeid(CMemoryStreamWriter))
        target = static_cast<CMemoryStreamWriter&>(*writer).AppendTarget(headBytes);
    if (target)
    {
        uint8_t head[kShortRecordHead];
        uint8_t* at = head;
        const auto putLe32 = [&at](uint32_t value)
        {
            for (int i = 0; i < 4; ++i)
                *at++ = uint8_t(value >> (8 * i));
        };
        *at++ = kObjectTag;
        *at++ = 1;
        putLe32(2);
        for (const std::string* text : {&name, &className})
        {
            putLe32(uint32_t(text->size()));
            std::memcpy(at, text->data(), text->size());
            at += text->size();
        }
        uint8_t raw[KELM_GUID::kBinarySize];
        object.GetGUID().ToBytes(raw);
        std::memcpy(at, raw, sizeof(raw));
        at += sizeof(raw);
        *at++ = object.IsMarked() ? 1 : 0;
        target->insert(target->end(), head, at);
        out.bytes += uint32_t(headBytes);
    }
    else
    {
        out.U8(kObjectTag);
        out.U8(1);
        out.U32(2);
        out.String(name);
        out.String(className);
        out.Guid(object.GetGUID());
        out.U8(object.IsMarked() ? 1 : 0);
    }
    uint32_t fieldBytes = 0;
    out.ok = out.ok && object.SaveToStream(writer, fieldBytes);
    out.bytes += fieldBytes;
    const int children = recursive ? object.GetChildCount() : 0;
    out.U32(uint32_t(children));
    // The recursion is bounded: trees never grow past the depth limit.
    for (int i = 0; out.ok && i < children; ++i)
    {
        const std::shared_ptr<CHierarchyObject> child = object.GetChildObject(i);
        const uint32_t written = child ? SaveObjectToStream(writer, *child, true) : 0;
        out.ok = written != 0;
        out.bytes += written;
    }
    if (!out.ok || !out.Patch(out.bytes, start + 2))
        return 0;
    return out.bytes;
}

bool CHierarchy::SaveGuidTable(const std::shared_ptr<IStreamWriter>& writer,
                               const std::shared_ptr<IHierarchyObject>& object)
{
    if (!writer)
    {
        TARVO_LOG_ERROR(1, "Can't save object %s of hierarchy %s: there is no stream to write to",
                        object ? object->GetName().c_str() : "(none)", m_name.c_str());
        return false;
    }
    // Built in memory first, so that a failure leaves the writer untouched.
    std::vector<uint8_t> bytes;
    if (!SaveGuidTable(bytes, object))
        return false;
    if (writer->Write(bytes.data(), uint32_t(bytes.size())) != int(bytes.size()))
    {
        TARVO_LOG_ERROR(1, "Failed to save object %s of hierarchy %s", object->GetName().c_str(),
                        m_name.c_str());
        return false;
    }
    return true;
}

// The bytes reserved per object of a saved subtree.
constexpr size_t kRecordBytesGuess = 384;
// Beyond this the buffer grows as the records need.
constexpr size_t kRecordBytesGuessLimit = size_t(64) << 20;

bool CHierarchy::SaveGuidTable(std::vector<uint8_t>& bytes, const std::shared_ptr<IHierarchyObject>& object)
{
    bytes.clear();
    const std::shared_ptr<CHierarchyObject> ours = std::dynamic_pointer_cast<CHierarchyObject>(object);
    if (!ours || !Owns(*ours))
    {
        TARVO_LOG_ERROR(1, "Can't save object %s: it is not an object of hierarchy %s",
                        object ? object->GetName().c_str() : "(none)", m_name.c_str());
        return false;
    }
    bytes.reserve(4096);
    auto memory = std::make_shared<CMemoryStreamWriter>(bytes);
    SCountedWrite out{*memory};
    out.U8(kHierarchyTag);
    out.U8(1);
    out.U32(2); // the size, patched below
    out.U32(0); // the GUID count, patched below
    uint32_t count = 0;
    for (CHierarchyIterator walk(ours); out.ok && walk.Current(); walk.Advance())
    {
        out.Guid(walk.Current()->GetGUID());
        ++count;
    }
    out.U32(1);
    // Room for the records of a subtree of plain objects, so that the buffer
    // is not copied while it grows.
    bytes.reserve(bytes.size() + std::min(size_t(count) * kRecordBytesGuess, kRecordBytesGuessLimit));
    const uint32_t record = out.ok ? SaveObjectToStream(memory, *ours, true) : 0;
    out.ok = out.ok && record != 0;
    out.bytes += record;
    if (!out.ok || out.bytes != bytes.size() || !out.Patch(out.bytes, 2) || !out.Patch(count, 6))
    {
        TARVO_LOG_ERROR(1, "Failed to save object %s of hierarchy %s", ours->GetName().c_str(),
                        m_name.c_str());
        bytes.clear();
        return false;
    }
    return true;
}

// ---- In-memory record: reading.

struct CHierarchy::SMemoryLoad
{
    std::shared_ptr<CGuidReplacer> replacer = std::make_shared<CGuidReplacer>();
    SListedGuids listed;
    std::shared_ptr<IStreamReader> reader;
    // The reader's bytes from its start, checked by the first pass: record
    // heads are read from here.
    const uint8_t* data = nullptr;
    // The class of the last record made: records of one class follow each other.
    std::string className;
    std::shared_ptr<CClassTypeInfo> type;
};

namespace
{
// A length-prefixed text of a checked record at the position, which moves past it.
std::string_view TextAt(const uint8_t* data, uint32_t& position)
{
    const uint32_t length = std::min(ReadLe32(data + position), kMaxStringBytes);
    position += 4;
    const std::string_view text(reinterpret_cast<const char*>(data + position), length);
    position += length;
    return text;
}
} // namespace

bool CHierarchy::LoadObjectsFromMemory(const std::shared_ptr<IStreamReader>& reader,
                                       const std::shared_ptr<IHierarchyObject>& parent)
{
    return LoadObjectsFromMemory(reader, parent, nullptr, true);
}

bool CHierarchy::LoadObjectsFromMemory(const std::shared_ptr<IStreamReader>& reader,
                                       const std::shared_ptr<IHierarchyObject>& parent, SLoadOptions* options)
{
    return LoadObjectsFromMemory(reader, parent, options, false);
}

bool CHierarchy::LoadObjectsFromMemory(const std::shared_ptr<IStreamReader>& reader,
                                       const std::shared_ptr<IHierarchyObject>& parent, SLoadOptions* options,
                                       bool oneRecord)
{
    ScopedLock lock(GetGlobalLock());
    if (!reader)
        return false;
    std::shared_ptr<CHierarchyObject> parentObject;
    if (parent)
    {
        parentObject = ResolveParent(parent);
        if (!parentObject)
            return false;
    }
    // The one-record form stands the record for the parent: only its
    // children are made under it. Without a parent the record itself loads.
    const bool dropTopRecord = oneRecord && parentObject;
    const uint32_t size = reader->GetRemaining();
    // A whole memory stream is read in place (the caller keeps its bytes
    // unchanged meanwhile, and the stream ends up at its end as after a
    // copy); anything else is copied first.
    std::shared_ptr<std::vector<uint8_t>> bytes;
    std::shared_ptr<IStreamReader> inPlace;
    const uint8_t* data = nullptr;
    if (auto* memory = dynamic_cast<CMemoryStreamReader*>(reader.get());
        memory && size > 0 && reader->GetPosition() == 0)
    {
        uint32_t count = 0;
        data = memory->PeekRemaining(count);
        if (data && count == size)
            inPlace = reader;
        else
            data = nullptr;
    }
    struct SAtEnd
    {
        IStreamReader* reader;
        ~SAtEnd()
        {
            if (reader)
                reader->Seek(reader->GetSize());
        }
    } atEnd{inPlace.get()};
    if (!inPlace)
    {
        bytes = std::make_shared<std::vector<uint8_t>>(size);
        if (size > 0 && reader->Read(bytes->data(), size) != static_cast<int>(size))
        {
            TARVO_LOG_ERROR(1, "Failed to load objects: the data is cut short");
            return false;
        }
        data = bytes->data();
    }

    // First pass: the whole structure, nothing made.
    {
        CRecordCheck check(data);
        uint8_t tag = 0;
        uint8_t version = 0;
        uint32_t end = 0;
        uint32_t count = 0;
        uint32_t records = 0;
        if (!check.Header(tag, version, end, size))
        {
            TARVO_LOG_ERROR(1, "Failed to load objects: the data is damaged");
            return false;
        }
        if (tag != kHierarchyTag || version != 1)
        {
            TARVO_LOG_ERROR(1,
                            "Failed to load objects: the data holds no object records (chunk %u version %u)",
                            unsigned(tag), unsigned(version));
            return false;
        }
        bool ok = check.U32(count, end) && count <= (end - check.Position()) / KELM_GUID::kBinarySize &&
                  check.Skip(count * KELM_GUID::kBinarySize, end) && check.U32(records, end) &&
                  records <= (end - check.Position()) / kChunkHeaderSize;
        if (ok && oneRecord && records != 1)
        {
            TARVO_LOG_ERROR(1, "Failed to load objects: %u records where one was expected", records);
            return false;
        }
        // The level of the first records: under the parent, or the top.
        const int level = (parentObject ? parentObject->GetDepth() + 1 : 0) - (dropTopRecord ? 1 : 0);
        for (uint32_t i = 0; ok && i < records; ++i)
            ok = check.Record(end, level);
        if (!ok)
        {
            if (check.tooDeep)
                TARVO_LOG_ERROR(1, "Failed to load objects: they are nested deeper than %d levels",
                                kMaxHierarchyDepth);
            else
                TARVO_LOG_ERROR(1, "Failed to load objects: the data is damaged");
            return false;
        }
    }

    SMemoryLoad load;
    load.reader = inPlace ? inPlace : std::make_shared<CMemoryStreamReader>(bytes.get(), "objects");
    load.data = data;
    IStreamReader& in = *load.reader;
    uint32_t count = 0;
    in.Seek(kChunkHeaderSize);
    in.ReadU32(count);
    load.listed.Reserve(count);
    // Copies of objects of this process replace every GUID they list.
    load.replacer->Reserve(count);
    const auto fresh = [this] { return NewObjectGuid(); };
    {
        Profiler::Scope section("CreateGuidReplacer from stream");
        ObjectRegistry::ScopedRegistryLock registryLock;
        ObjectRegistry::PrepareFor(count);
        for (uint32_t i = 0; i < count; ++i)
        {
            KELM_GUID stored;
            ReadGuid20(in, stored);
            stored.scope = m_guidScope;
            ListGuid(load.listed, stored, *load.replacer, fresh);
        }
    }
    uint32_t records = 0;
    in.ReadU32(records);
    std::vector<std::shared_ptr<CHierarchyObject>> loaded;
    for (uint32_t i = 0; i < records; ++i)
        if (std::shared_ptr<CHierarchyObject> object =
                DoLoadFromMemory(in, parentObject, load, dropTopRecord ? &loaded : nullptr))
            loaded.push_back(std::move(object));
    {
        Profiler::Scope section("DoCallOnLoad");
        for (const std::shared_ptr<CHierarchyObject>& object : loaded)
            DoCallOnLoad(object, *load.replacer);
    }
    if (m_resourcesLoaded)
        for (const std::shared_ptr<CHierarchyObject>& object : loaded)
            for (CHierarchyIterator walk(object); walk.Current(); walk.Advance())
                walk.Current()->OnLoadResources();
    ReleaseUnmade(load.listed);
    if (options && options->wanted)
        options->replacer = load.replacer;
    if (options && options->made)
        options->made->insert(options->made->end(), loaded.begin(), loaded.end());
    return true;
}

std::shared_ptr<CHierarchyObject>
CHierarchy::DoLoadFromMemory(IStreamReader& in, const std::shared_ptr<CHierarchyObject>& parent,
                             SMemoryLoad& load, std::vector<std::shared_ptr<CHierarchyObject>>* dropInto)
{
    // The structure was checked: every read below lies within its record.
    const uint8_t* const data = load.data;
    const uint32_t start = in.GetPosition();
    const uint8_t tag = data[start];
    const uint8_t version = data[start + 1];
    const uint32_t end = start + ReadLe32(data + start + 2);
    if (tag != kObjectTag || version != 1)
    {
        in.Seek(end);
        return nullptr;
    }
    uint32_t position = start + kChunkHeaderSize;
    const std::string name(TextAt(data, position));
    const std::string_view className = TextAt(data, position);
    uint8_t guidBytes[KELM_GUID::kBinarySize];
    std::memcpy(guidBytes, data + position, sizeof(guidBytes));
    KELM_GUID guid = KELM_GUID::FromBytes(guidBytes);
    position += KELM_GUID::kBinarySize;
    const uint8_t marked = data[position++];
    const uint32_t classStart = position;
    const uint32_t classEnd = classStart + ReadLe32(data + classStart + 2);

    std::shared_ptr<CHierarchyObject> object;
    if (!dropInto)
    {
        guid.scope = m_guidScope;
        uint32_t claimed = CGuidIndex::kNone;
        guid = ClaimGuid(load.listed, guid, name, claimed, [this] { return NewObjectGuid(); });
        if (!load.type || load.className != className)
        {
            load.className = className;
            load.type = FindType(load.className);
        }
        // A class not found is reported as DoCreateObject reports it.
        object = load.type ? CreateObjectOfClass(guid, name, load.type, parent, true)
                           : DoCreateObject(guid, name, load.className, parent, true);
        if (!object)
        {
            TARVO_LOG_ERROR(1, "Failed to load object: %s", name.c_str());
            in.Seek(end);
            return nullptr;
        }
        if (claimed != CGuidIndex::kNone)
            load.listed.entries[claimed].made = true;
        object->SetMarked(marked != 0);
        in.Seek(classStart);
        uint32_t fieldBytes = 0;
        object->Load(load.reader, load.replacer.get(), fieldBytes);
    }
    const uint32_t children = ReadLe32(data + classEnd);
    in.Seek(classEnd + 4);
    // The recursion is bounded: the nesting was checked against the depth limit.
    for (uint32_t i = 0; i < children; ++i)
    {
        std::shared_ptr<CHierarchyObject> child =
            DoLoadFromMemory(in, object ? object : parent, load, nullptr);
        if (dropInto && child)
            dropInto->push_back(std::move(child));
    }
    in.Seek(end);
    return object;
}
} // namespace Tarvo
