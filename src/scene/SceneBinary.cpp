// The binary twin of a scene file: writing and reading the hierarchy chunk.
#include "reflection/GuidReplacer.h"
#include "reflection/ObjectRegistry.h"
#include "io/MemoryStream.h"
#include "io/Stream.h"
#include "kernel/Log.h"
#include "kernel/Threads.h"
#include "reflection/ClassTypeInfo.h"
#include "reflection/GameSerialize.h"
#include "reflection/RttiSystem.h"
#include "scene/GuidIndex.h"
#include "scene/Hierarchy.h"
#include "scene/HierarchyRoot.h"

#include <algorithm>
#include <cstring>
#include <typeinfo>
#include <limits>
#include <string_view>
#include <vector>

namespace Tarvo
{
namespace
{
constexpr uint8_t kHierarchyTag = 7;
constexpr uint8_t kObjectTag = 2;
constexpr uint8_t kClassTag = 3;
// The hierarchy chunk and the class chunk come on top of one chunk per level.
constexpr int kMaxBinaryObjectLevels = kMaxChunkDepth - 2;

// The head of a binary scene: the block's mark, table offset and length
// field, then the hierarchy chunk's tag and version.
constexpr uint32_t kBinaryHeadSize = 12 + 2;

uint32_t ReadLe32(const uint8_t* bytes)
{
    return uint32_t(bytes[0]) | uint32_t(bytes[1]) << 8 | uint32_t(bytes[2]) << 16 | uint32_t(bytes[3]) << 24;
}

// Checks the head of the size bytes at the reader's position, reading only the
// head (the reader is left where it was). False with the reason otherwise.
bool CheckBinaryHead(IStreamReader& reader, uint32_t size, std::string& reason)
{
    if (size > CHierarchy::kMaxBinarySceneSize)
    {
        reason = "the binary data holds " + std::to_string(size) + " bytes, more than the " +
                 std::to_string(CHierarchy::kMaxBinarySceneSize) + " a scene may have";
        return false;
    }
    uint8_t head[kBinaryHeadSize];
    const uint32_t start = reader.GetPosition();
    const bool read = size >= kBinaryHeadSize && reader.Read(head, kBinaryHeadSize) == int(kBinaryHeadSize);
    reader.Seek(start);
    if (!read || ReadLe32(head) != kGameBlockMagic)
    {
        reason = "the data is no binary scene";
        return false;
    }
    // The block's own length field is not relied on (writers of hand-made data leave it 0).
    const uint32_t tableOffset = ReadLe32(head + 4);
    if (tableOffset < kBinaryHeadSize || tableOffset > size)
    {
        reason = "the binary data is damaged (its type table at " + std::to_string(tableOffset) +
                 " lies outside its " + std::to_string(size) + " bytes)";
        return false;
    }
    if (head[12] != kHierarchyTag || head[13] != 1)
    {
        reason = "the binary data holds no scene of a known version";
        return false;
    }
    return true;
}

// What became of one GUID of the list (or of a record GUID not listed).
struct SListedGuid
{
    KELM_GUID stored; // as stored, in scope
    KELM_GUID given;
    bool listed = false; // reserved from the list
    bool taken = false;  // a record has claimed it
    bool made = false;   // its object was made
};

// The GUIDs of a document: one entry per place of its list, in the list's
// order (which is the order of the records, so that a record usually finds
// its entry at its own number without a look-up), then one per record GUID
// not listed; indexed by GUID for the records that do not line up.
struct SListedGuids
{
    std::vector<SListedGuid> entries;
    CGuidIndex index;
    // The number of the next record to claim a GUID.
    uint32_t next = 0;

    void Reserve(size_t count)
    {
        entries.reserve(count);
        index.Reserve(count);
    }
};

// Null in its stored 16 bytes, whatever scope the reader gave it.
bool IsStoredNull(const KELM_GUID& guid)
{
    KELM_GUID bare = guid;
    bare.scope = 0;
    return bare.IsNull();
}

// Enters one GUID of a stored list (already in scope); the caller holds the
// registry lock. A GUID that names a registered object (or a reservation of
// an earlier load) is mapped to a fresh one; the first entry of a repeat wins.
template <class Fresh>
void ListGuid(SListedGuids& listed, const KELM_GUID& stored, CGuidReplacer& replacer, Fresh&& fresh)
{
    SListedGuid entry;
    entry.stored = stored;
    if (!IsStoredNull(stored) && listed.index.Find(stored) == CGuidIndex::kNone)
    {
        KELM_GUID given = stored;
        if (ObjectRegistry::IsRegistered(stored))
        {
            given = fresh();
            replacer.Add(stored, given);
        }
        ObjectRegistry::Reserve(given);
        entry.given = given;
        entry.listed = true;
        listed.index.Insert(stored, uint32_t(listed.entries.size()));
    }
    listed.entries.push_back(entry);
}

// The GUID a record (GUID in scope) gets: the one its list entry was given; a
// null GUID, a repeat, or one missing from the list gets a fresh one (null and
// repeats with a warning). claimed receives the number of the list entry the
// record claimed, or CGuidIndex::kNone.
template <class Fresh>
KELM_GUID ClaimGuid(SListedGuids& listed, const KELM_GUID& guid, const std::string& name, uint32_t& claimed,
                    Fresh&& fresh)
{
    claimed = CGuidIndex::kNone;
    bool repeated = false;
    const bool missing = IsStoredNull(guid);
    const uint32_t record = listed.next++;
    if (!missing)
    {
        uint32_t number = record;
        if (record >= listed.entries.size() || !listed.entries[record].listed ||
            listed.entries[record].stored != guid)
        {
            number = listed.index.Find(guid);
            if (number == CGuidIndex::kNone)
            {
                number = uint32_t(listed.entries.size());
                SListedGuid entry;
                entry.stored = guid;
                listed.entries.push_back(entry);
                listed.index.Insert(guid, number);
            }
            else if (listed.entries[number].listed)
                listed.next = number + 1; // the records line up with the list again
        }
        SListedGuid& entry = listed.entries[number];
        repeated = entry.taken;
        if (!repeated && entry.listed)
            claimed = number;
        entry.taken = true;
    }
    if (missing || repeated)
        TARVO_LOG_WARNING(1, "Object %s has a %s GUID; it gets a new one", name.c_str(),
                          missing ? "missing" : "repeated");
    return claimed != CGuidIndex::kNone ? listed.entries[claimed].given : fresh();
}

// Lets the reservations of list entries that made no object go again.
void ReleaseUnmade(const SListedGuids& listed)
{
    for (const SListedGuid& entry : listed.entries)
        if (entry.listed && !entry.made && !ObjectRegistry::Find(entry.given))
            ObjectRegistry::Unregister(entry.given);
}

// Names of up to this length join the rest of their record's head.
constexpr size_t kShortRecordName = 200;

bool WriteRecord(CGameSaver& saver, CHierarchyObject& object)
{
    const CClassTypeInfo& type = *object.GetClassTypeInfo();
    const std::string& name = object.GetName();
    bool ok = saver.BeginChunk(kObjectTag, 1);
    if (ok && saver.IsInMemory() && name.size() <= kShortRecordName)
    {
        // Class id, name, GUID and flags in one write.
        uint8_t head[2 + 4 + kShortRecordName + KELM_GUID::kBinarySize + 2];
        const uint16_t classId = static_cast<uint16_t>(type.GetRunningId());
        const uint32_t length = static_cast<uint32_t>(name.size());
        head[0] = uint8_t(classId);
        head[1] = uint8_t(classId >> 8);
        for (int i = 0; i < 4; ++i)
            head[2 + i] = uint8_t(length >> (8 * i));
        std::memcpy(head + 6, name.data(), length);
        uint8_t guid[KELM_GUID::kBinarySize];
        object.GetGUID().ToBytes(guid);
        std::memcpy(head + 6 + length, guid, 16);
        head[22 + length] = object.IsMarked() ? 1 : 0;
        head[23 + length] = 0;
        saver.MarkClassRef(type);
        ok = saver.WriteBytes(head, 24 + length);
    }
    else
        ok = ok && saver.WriteClassRef(type) && saver.WriteString(name) && saver.WriteGuid(object.GetGUID()) &&
             saver.WriteU16(object.IsMarked() ? 1 : 0);
    ok = ok && object.SaveToChunks(saver) && saver.WriteU16(static_cast<uint16_t>(object.GetChildCount()));
    // The recursion is bounded: the tree height was checked before writing.
    // The children are read in place: the save's list of every object keeps
    // them alive.
    const std::vector<std::shared_ptr<CHierarchyObject>>& children = object.GetChildren();
    for (size_t i = 0; ok && i < children.size(); ++i)
        ok = WriteRecord(saver, *children[i]);
    return ok && saver.EndChunk();
}

// Walks one object record without making anything; false for damaged data,
// and for a root record whose class is not known (it would make no root).
bool CheckRecord(CGameLoader& loader, bool root = false)
{
    uint8_t version = 0;
    if (!loader.BeginChunk(kObjectTag, version))
        return loader.IsGood();
    std::string name;
    KELM_GUID guid;
    uint16_t flags = 0;
    uint16_t children = 0;
    const std::shared_ptr<CTypeInfo> type = loader.ReadClassRef();
    if (root && (!type || !type->IsClass()))
    {
        TARVO_LOG_ERROR(1, "Failed to load hierarchy: its root record names no known class");
        return false;
    }
    if (version == 1 && loader.ReadString(name) && loader.ReadGuid(guid) && loader.ReadU16(flags) &&
        loader.BeginChunk(kClassTag, version) && loader.EndChunk() && loader.ReadU16(children))
        for (uint16_t i = 0; i < children && loader.IsGood(); ++i)
            CheckRecord(loader);
    return loader.EndChunk() && loader.IsGood();
}

// ---- The in-memory record.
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

// The memory a binary save is written into before it goes to its writer: the
// memory of the last save on this thread (up to kSpareSaveBytes) is kept for
// the next one, so that saves in a row neither grow a vector from nothing nor
// map fresh memory each time.
constexpr size_t kSpareSaveBytes = size_t(16) << 20;
thread_local std::vector<uint8_t> t_spareSaveMemory;

struct SSpareSaveMemory
{
    std::vector<uint8_t> bytes;

    SSpareSaveMemory() : bytes(std::move(t_spareSaveMemory)) { bytes.clear(); }
    ~SSpareSaveMemory()
    {
        bytes.clear();
        if (bytes.capacity() <= kSpareSaveBytes && bytes.capacity() > t_spareSaveMemory.capacity())
            t_spareSaveMemory = std::move(bytes);
    }
    SSpareSaveMemory(const SSpareSaveMemory&) = delete;
    SSpareSaveMemory& operator=(const SSpareSaveMemory&) = delete;
};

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

std::string CHierarchy::GetBinaryFileName(const std::string& fileName)
{
    if (fileName.find(".kelmmap") == std::string::npos)
        return std::string();
    return fileName.substr(0, fileName.size() - 3) + "bin";
}

bool CHierarchy::SaveBinary(const std::shared_ptr<IStreamWriter>& writer)
{
    if (!writer)
        return false;
    const std::shared_ptr<CHierarchyRoot> root = GetRootObject();
    if (!root)
        return false;
    // Every object in tree order (the order of the walk of CHierarchyIterator),
    // each looked at once.
    std::vector<std::shared_ptr<CHierarchyObject>> objects;
    std::vector<std::shared_ptr<CHierarchyObject>> stack{root};
    while (!stack.empty())
    {
        std::shared_ptr<CHierarchyObject> object = std::move(stack.back());
        stack.pop_back();
        if (!object)
            continue;
        const std::vector<std::shared_ptr<CHierarchyObject>>& children = object->GetChildren();
        if (children.size() > 0xFFFF)
        {
            TARVO_LOG_ERROR(1, "Can't save hierarchy %s: %s has more than 65535 children", m_name.c_str(),
                            object->GetName().c_str());
            return false;
        }
        stack.insert(stack.end(), children.rbegin(), children.rend());
        objects.push_back(std::move(object));
    }
    if (root->GetSubtreeHeight() + 1 > kMaxBinaryObjectLevels)
    {
        TARVO_LOG_ERROR(1, "Can't save hierarchy %s in binary form: it is deeper than %d levels", m_name.c_str(),
                        kMaxBinaryObjectLevels);
        return false;
    }
    // Written to memory first, so that a failure leaves the writer untouched.
    SSpareSaveMemory scratch;
    auto memory = std::make_shared<CMemoryStreamWriter>(scratch.bytes);
    CGameSaver saver;
    bool ok = saver.Begin(memory) && saver.BeginChunk(kHierarchyTag, 1) &&
              saver.WriteU32(static_cast<uint32_t>(objects.size()));
    for (size_t i = 0; ok && i < objects.size(); ++i)
        ok = saver.WriteGuid(objects[i]->GetGUID());
    ok = ok && saver.WriteU32(1) && WriteRecord(saver, *root) && saver.EndChunk();
    ok = saver.Finish() && ok;
    memory.reset();
    // An empty memory stream (of exactly that class: another may give its
    // writes a meaning of its own) takes the bytes over without a copy.
    auto* target = typeid(*writer) == typeid(CMemoryStreamWriter) ? static_cast<CMemoryStreamWriter*>(writer.get())
                                                                   : nullptr;
    const std::vector<uint8_t>& bytes = scratch.bytes;
    if (!ok || (!(target && target->Adopt(scratch.bytes)) &&
                writer->Write(bytes.data(), static_cast<uint32_t>(bytes.size())) != static_cast<int>(bytes.size())))
    {
        TARVO_LOG_ERROR(1, "Failed to write hierarchy %s", m_name.c_str());
        return false;
    }
    m_modified = false;
    return true;
}

bool CHierarchy::LoadBinary(const std::shared_ptr<IStreamReader>& reader, bool clear)
{
    return LoadBinary(reader, clear, nullptr);
}

bool CHierarchy::LoadBinary(const std::shared_ptr<IStreamReader>& reader, bool clear,
                            const std::shared_ptr<IHierarchyObject>& under)
{
    ScopedLock lock(GetGlobalLock());
    if (!reader)
        return false;
    std::shared_ptr<CHierarchyObject> topParent;
    if (under)
    {
        topParent = ResolveParent(under);
        if (!topParent)
        {
            TARVO_LOG_ERROR(1, "Failed to load hierarchy: the parent belongs to another hierarchy");
            return false;
        }
    }
    const uint32_t size = reader->GetRemaining();
    std::string reason;
    if (!CheckBinaryHead(*reader, size, reason))
    {
        TARVO_LOG_ERROR(1, "Failed to load hierarchy %s: %s", reader->GetName().c_str(), reason.c_str());
        return false;
    }
    // The block's offsets count from the scene's first byte: the loaders read
    // a memory stream that starts with the scene in place (its bytes must not
    // change meanwhile); anything else is read once into memory of the load's
    // own. Either way the data is consumed.
    std::vector<uint8_t> bytes;
    std::shared_ptr<IStreamReader> source;
    const uint32_t start = reader->GetPosition();
    if (start == 0 && std::dynamic_pointer_cast<CMemoryStreamReader>(reader))
        source = reader;
    else
    {
        bytes.resize(size);
        if (size > 0 && reader->Read(bytes.data(), size) != static_cast<int>(size))
        {
            TARVO_LOG_ERROR(1, "Failed to load hierarchy: the binary data is cut short");
            return false;
        }
        source = std::make_shared<CMemoryStreamReader>(&bytes, "scene");
    }
    const uint32_t sourceStart = source->GetPosition();
    struct SConsumed
    {
        IStreamReader& reader;
        uint32_t end;
        ~SConsumed() { reader.Seek(end); }
    } consumed{*reader, start + size};
    // First pass: the whole structure, nothing made.
    {
        CGameLoader check;
        uint8_t version = 0;
        uint32_t count = 0;
        uint32_t rootFlag = 0;
        source->Seek(sourceStart);
        bool ok = check.InitLoader(source) &&
                  check.BeginChunk(kHierarchyTag, version) && version == 1 && check.ReadU32(count);
        KELM_GUID guid;
        for (uint32_t i = 0; ok && i < count; ++i)
            ok = check.ReadGuid(guid);
        ok = ok && check.ReadU32(rootFlag) && (rootFlag != 1 || CheckRecord(check, true)) && check.EndChunk() &&
             check.IsGood();
        if (!ok)
        {
            TARVO_LOG_ERROR(1, "Failed to load hierarchy: the binary data is damaged");
            return false;
        }
    }
    if (clear)
        Clear();

    CGameLoader loader;
    loader.SetScope(m_guidScope);
    uint8_t version = 0;
    uint32_t count = 0;
    source->Seek(sourceStart);
    if (!loader.InitLoader(source) ||
        !loader.BeginChunk(kHierarchyTag, version) || !loader.ReadU32(count))
        return false;
    auto replacer = std::make_shared<CGuidReplacer>();
    // Every listed GUID (in scope) and what became of it. The count was
    // checked against the data (16 bytes each).
    SListedGuids listed;
    listed.Reserve(std::min<size_t>(count, size / 16));
    ObjectRegistry::Lock();
    ObjectRegistry::PrepareFor(std::min<size_t>(count, size / 16));
    const auto fresh = [this] { return NewObjectGuid(); };
    // In batches: the places of a batch's GUIDs in the tables are asked for
    // together, so that their cache misses overlap in a large load.
    constexpr uint32_t kBatch = 16;
    KELM_GUID batch[kBatch];
    for (uint32_t i = 0; i < count;)
    {
        uint32_t read = 0;
        while (read < kBatch && i + read < count && loader.ReadGuid(batch[read]))
        {
            ObjectRegistry::Prefetch(batch[read]);
            listed.index.Prefetch(batch[read]);
            ++read;
        }
        for (uint32_t k = 0; k < read; ++k)
            ListGuid(listed, batch[k], *replacer, fresh);
        i += read;
        if (read < kBatch && i < count)
            break; // a GUID could not be read
    }
    ObjectRegistry::Unlock();

    // One record at a time with an explicit stack of (parent, children left).
    std::shared_ptr<CHierarchyObject> top;
    uint32_t rootFlag = 0;
    if (loader.ReadU32(rootFlag) && rootFlag == 1)
    {
        struct Level
        {
            std::shared_ptr<CHierarchyObject> object;
            uint16_t left;
        };
        std::vector<Level> stack;
        // Reads one record's head and fields; the children follow.
        auto readRecord = [&](const std::shared_ptr<CHierarchyObject>& parent) -> bool
        {
            if (!loader.BeginChunk(kObjectTag, version))
                return false;
            const std::shared_ptr<CTypeInfo> type = loader.ReadClassRef();
            std::string name;
            KELM_GUID guid;
            uint16_t flags = 0;
            uint16_t children = 0;
            if (version != 1 || !loader.ReadString(name) || !loader.ReadGuid(guid) || !loader.ReadU16(flags) ||
                !type || !type->IsClass() || ((flags & 2) != 0 && !m_editor))
            {
                loader.EndChunk();
                return false;
            }
            uint32_t claimed = CGuidIndex::kNone;
            guid = ClaimGuid(listed, guid, name, claimed, fresh);
            // The next record most likely takes the next listed GUID: its
            // entry in the registry is wanted soon.
            if (listed.next < listed.entries.size() && listed.entries[listed.next].listed)
                ObjectRegistry::Prefetch(listed.entries[listed.next].given);
            const std::shared_ptr<CHierarchyObject> object =
                CreateObjectOfClass(guid, name, std::static_pointer_cast<CClassTypeInfo>(type), parent, true);
            if (!object)
            {
                TARVO_LOG_ERROR(1, "Failed to load object: %s", name.c_str());
                loader.EndChunk();
                return false;
            }
            if (claimed != CGuidIndex::kNone)
                listed.entries[claimed].made = true;
            object->SetMarked((flags & 1) != 0);
            object->Load(loader, replacer.get());
            if (!loader.ReadU16(children))
                children = 0;
            if (!top)
                top = object;
            stack.push_back({object, children});
            return true;
        };
        readRecord(clear ? nullptr : topParent);
        while (!stack.empty() && loader.IsGood())
        {
            Level& level = stack.back();
            if (level.left == 0)
            {
                stack.pop_back();
                loader.EndChunk();
                continue;
            }
            --level.left;
            const std::shared_ptr<CHierarchyObject> parent = level.object;
            readRecord(parent);
        }
    }
    loader.EndChunk();
    if (top)
        DoCallOnLoad(top, *replacer);
    if (m_resourcesLoaded && top)
        for (CHierarchyIterator walk(top); walk.Current(); walk.Advance())
            walk.Current()->OnLoadResources();
    // Under a parent, the stored root stands for the parent: its children
    // join the parent and the root record itself goes.
    if (topParent && !clear && top && top->GetParentObject() == topParent)
    {
        while (top->GetChildCount() > 0)
            if (!MoveObject(top->GetChildObject(0), topParent))
                break;
        DestroyObject(std::static_pointer_cast<IHierarchyObject>(top));
    }
    // Reservations of records that made no object (skipped, failed) go again.
    ReleaseUnmade(listed);
    if (!loader.IsGood())
    {
        TARVO_LOG_ERROR(1, "Failed to load hierarchy: the binary data is damaged");
        return false;
    }
    return true;
}

// ---- In-memory record: writing.

uint32_t CHierarchy::SaveObjectToStream(const std::shared_ptr<IStreamWriter>& writer,
                                        CHierarchyObject& object, bool recursive)
{
    if (!writer)
        return 0;
    const uint32_t start = writer->GetPosition();
    SCountedWrite out{*writer};
    out.U8(kObjectTag);
    out.U8(1);
    out.U32(2); // the size, patched below
    out.String(object.GetName());
    out.String(object.GetClassName());
    out.Guid(object.GetGUID());
    out.U8(object.IsMarked() ? 1 : 0);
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
        TARVO_LOG_ERROR(1, "Can't save object %s: it is not an object of hierarchy %s",
                        object ? object->GetName().c_str() : "(none)", m_name.c_str());
        return false;
    }
    // Built in memory first, so that a failure leaves the writer untouched.
    std::vector<uint8_t> bytes;
    if (!SaveGuidTable(bytes, object))
        return false;
    if (writer->Write(bytes.data(), uint32_t(bytes.size())) != int(bytes.size()))
    {
        TARVO_LOG_ERROR(1, "Failed to save object %s of hierarchy %s", object->GetName().c_str(), m_name.c_str());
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
uint32_t Le32At(const uint8_t* bytes)
{
    return uint32_t(bytes[0]) | uint32_t(bytes[1]) << 8 | uint32_t(bytes[2]) << 16 | uint32_t(bytes[3]) << 24;
}

// A length-prefixed text of a checked record at the position, which moves past it.
std::string_view TextAt(const uint8_t* data, uint32_t& position)
{
    const uint32_t length = std::min(Le32At(data + position), kMaxStringBytes);
    position += 4;
    const std::string_view text(reinterpret_cast<const char*>(data + position), length);
    position += length;
    return text;
}
} // namespace

bool CHierarchy::LoadObjectsFromMemory(const std::shared_ptr<IStreamReader>& reader,
                                       const std::shared_ptr<IHierarchyObject>& parent)
{
    return LoadObjectsFromMemory(reader, parent, nullptr, parent != nullptr);
}

bool CHierarchy::LoadObjectsFromMemory(const std::shared_ptr<IStreamReader>& reader,
                                       const std::shared_ptr<IHierarchyObject>& parent, SLoadOptions* options)
{
    return LoadObjectsFromMemory(reader, parent, options, false);
}

bool CHierarchy::LoadObjectsFromMemory(const std::shared_ptr<IStreamReader>& reader,
                                       const std::shared_ptr<IHierarchyObject>& parent, SLoadOptions* options,
                                       bool dropTopRecord)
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
        if (ok && dropTopRecord && records != 1)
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
    for (const std::shared_ptr<CHierarchyObject>& object : loaded)
        DoCallOnLoad(object, *load.replacer);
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
    const uint32_t end = start + Le32At(data + start + 2);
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
    const uint32_t classEnd = classStart + Le32At(data + classStart + 2);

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
    const uint32_t children = Le32At(data + classEnd);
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
