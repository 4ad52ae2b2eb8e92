// The binary twin of a scene file: writing and reading the hierarchy chunk.
#include "io/MemoryStream.h"
#include "io/Stream.h"
#include "kernel/Log.h"
#include "kernel/Profiler.h"
#include "kernel/Threads.h"
#include "reflection/ClassTypeInfo.h"
#include "reflection/GameSerialize.h"
#include "reflection/GuidReplacer.h"
#include "reflection/ObjectRegistry.h"
#include "reflection/RttiSystem.h"
#include "scene/GuidIndex.h"
#include "scene/Hierarchy.h"
#include "scene/HierarchyRoot.h"
#include "scene/SceneRecords.h"

#include <algorithm>
#include <cstring>
#include <typeinfo>
#include <vector>

namespace Tarvo
{
namespace SceneRecords
{
void ReleaseUnmade(const SListedGuids& listed)
{
    for (const SListedGuid& entry : listed.entries)
        if (entry.listed && !entry.made && !ObjectRegistry::Find(entry.given))
            ObjectRegistry::Unregister(entry.given);
}
} // namespace SceneRecords

namespace
{
using namespace SceneRecords;

// The hierarchy chunk and the class chunk come on top of one chunk per level.
constexpr int kMaxBinaryObjectLevels = kMaxChunkDepth - 2;

// The head of a binary scene: the block's mark, table offset and length
// field, then the hierarchy chunk's tag and version.
constexpr uint32_t kBinaryHeadSize = 12 + 2;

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
// Names of up to this length join the rest of their record's head.
constexpr size_t kShortRecordName = 200;

// One object as an object chunk (tag 2), with its children nested in child order.
bool SaveObjectToChunks(CGameSaver& saver, CHierarchyObject& object)
{
    const CClassTypeInfo& type = *object.GetClassTypeInfo();
    const std::string& name = object.GetName();
    // Into memory, a record head with a short name (class id, name, GUID and
    // flags) is put in place at once.
    uint8_t* head = saver.IsInMemory() && name.size() <= kShortRecordName
                        ? saver.BeginChunkStaged(kObjectTag, 1, uint32_t(24 + name.size()))
                        : nullptr;
    bool ok = true;
    if (head)
    {
        const uint16_t classId = static_cast<uint16_t>(type.GetRunningId());
        const uint32_t length = static_cast<uint32_t>(name.size());
        head[0] = uint8_t(classId);
        head[1] = uint8_t(classId >> 8);
        for (int i = 0; i < 4; ++i)
            head[2 + i] = uint8_t(length >> (8 * i));
        std::memcpy(head + 6, name.data(), length);
        PutStoredGuid(head + 6 + length, object.GetGUID());
        head[22 + length] = object.IsMarked() ? 1 : 0;
        head[23 + length] = 0;
        saver.MarkClassRef(type);
    }
    else
        ok = saver.BeginChunk(kObjectTag, 1) && saver.WriteClassRef(type) && saver.WriteString(name) &&
             saver.WriteGuid(object.GetGUID()) && saver.WriteU16(object.IsMarked() ? 1 : 0);
    // The recursion is bounded: the tree height was checked before writing.
    // The children are read in place: the save's list of every object keeps
    // them alive.
    const std::vector<std::shared_ptr<CHierarchyObject>>& children = object.GetChildren();
    ok = ok && object.SaveToChunks(saver) && saver.WriteU16(static_cast<uint16_t>(children.size()));
    for (size_t i = 0; ok && i < children.size(); ++i)
        ok = SaveObjectToChunks(saver, *children[i]);
    return ok && saver.EndChunk();
}

// Walks one object record without making anything; false for damaged data,
// and for a root record whose class is not known (it would make no root).
// With a measure, the record and its children are counted into it.
bool CheckRecord(CGameLoader& loader, bool root = false, CHierarchy::SSceneMeasure* measure = nullptr,
                 int level = 1)
{
    uint8_t version = 0;
    if (!loader.BeginChunk(kObjectTag, version))
        return loader.IsGood();
    std::string name;
    KELM_GUID guid;
    uint16_t flags = 0;
    uint16_t children = 0;
    const std::shared_ptr<CTypeInfo> type = loader.ReadClass();
    if (root && (!type || !type->IsClass()))
    {
        TARVO_LOG_ERROR(1, "Failed to load hierarchy: its root record names no known class");
        return false;
    }
    if (version == 1 && loader.ReadString(name) && loader.ReadGuid(guid) && loader.ReadU16(flags) &&
        loader.BeginChunk(kClassTag, version) && loader.EndChunk() && loader.ReadU16(children))
    {
        if (measure != nullptr)
        {
            ++measure->objects;
            measure->levels = std::max(measure->levels, level);
            measure->mostChildren = std::max<uint64_t>(measure->mostChildren, children);
            measure->memory += (type && type->IsClass() ? uint64_t(type->GetSize()) : 0) +
                               CHierarchy::kObjectMemoryEstimate;
        }
        for (uint16_t i = 0; i < children && loader.IsGood(); ++i)
            CheckRecord(loader, false, measure, level + 1);
    }
    return loader.EndChunk() && loader.IsGood();
}

// Walks the hierarchy chunk of a scene the source holds from its position:
// the GUID list and the records, nothing made.
bool CheckHierarchyChunk(const std::shared_ptr<IStreamReader>& source, CHierarchy::SSceneMeasure* measure)
{
    CGameLoader check;
    uint8_t version = 0;
    uint32_t count = 0;
    uint32_t rootFlag = 0;
    bool ok = check.InitLoader(source) && check.BeginChunk(kHierarchyTag, version) && version == 1 &&
              check.ReadU32(count);
    KELM_GUID guid;
    for (uint32_t i = 0; ok && i < count; ++i)
        ok = check.ReadGuid(guid);
    return ok && check.ReadU32(rootFlag) && (rootFlag != 1 || CheckRecord(check, true, measure)) &&
           check.EndChunk() && check.IsGood();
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

// The list of a save's objects and the stack of its walk, kept on this thread
// for the next save (up to kSpareSaveObjects entries), so that saves in a row
// do not grow them from nothing. The list holds the objects until the save
// ends.
constexpr size_t kSpareSaveObjects = size_t(1) << 20;
struct SSaveObjects
{
    std::vector<std::shared_ptr<CHierarchyObject>> list;
    std::vector<std::pair<const std::shared_ptr<CHierarchyObject>*, int>> stack;
};
thread_local SSaveObjects t_spareSaveObjects;

struct SSpareSaveObjects : SSaveObjects
{
    SSpareSaveObjects() : SSaveObjects(std::move(t_spareSaveObjects)) {}
    ~SSpareSaveObjects()
    {
        list.clear();
        stack.clear();
        if (list.capacity() <= kSpareSaveObjects && list.capacity() > t_spareSaveObjects.list.capacity())
        {
            t_spareSaveObjects.list = std::move(list);
            t_spareSaveObjects.stack = std::move(stack);
        }
    }
    SSpareSaveObjects(const SSpareSaveObjects&) = delete;
    SSpareSaveObjects& operator=(const SSpareSaveObjects&) = delete;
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
    {
        TARVO_LOG_ERROR(1, "Can't save hierarchy %s: there is no stream to write to", m_name.c_str());
        return false;
    }
    const std::shared_ptr<CHierarchyRoot> root = GetRootObject();
    if (!root)
        return false;
    // Every object in tree order (the order of the walk of CHierarchyIterator),
    // each looked at once; the walk notes the deepest level it reaches.
    SSpareSaveObjects objects;
    std::vector<std::pair<const std::shared_ptr<CHierarchyObject>*, int>>& stack = objects.stack;
    const std::shared_ptr<CHierarchyObject> top = root;
    stack.push_back({&top, 0});
    int deepest = 0;
    while (!stack.empty())
    {
        const auto [held, level] = stack.back();
        stack.pop_back();
        CHierarchyObject* const object = held->get();
        if (!object)
            continue;
        const std::vector<std::shared_ptr<CHierarchyObject>>& children = object->GetChildren();
        if (children.size() > kMaxSavedChildren)
        {
            TARVO_LOG_ERROR(1, "Can't save hierarchy %s: %s has more than 65535 children", m_name.c_str(),
                            object->GetName().c_str());
            return false;
        }
        for (auto child = children.rbegin(); child != children.rend(); ++child)
            stack.push_back({&*child, level + 1});
        deepest = std::max(deepest, level);
        objects.list.push_back(*held);
    }
    if (deepest + 1 > kMaxBinaryObjectLevels)
    {
        TARVO_LOG_ERROR(1, "Can't save hierarchy %s in binary form: it is deeper than %d levels",
                        m_name.c_str(), kMaxBinaryObjectLevels);
        return false;
    }
    // Written to memory first, so that a failure leaves the writer untouched.
    SSpareSaveMemory scratch;
    auto memory = std::make_shared<CMemoryStreamWriter>(scratch.bytes);
    CGameSaver saver;
    Profiler::Scope section("SaveBinary v2");
    const std::vector<std::shared_ptr<CHierarchyObject>>& list = objects.list;
    bool ok = saver.Begin(memory) && saver.BeginChunk(kHierarchyTag, 1) &&
              saver.WriteU32(static_cast<uint32_t>(list.size()));
    // The GUIDs in runs of stored bytes.
    constexpr size_t kGuidRun = 128;
    uint8_t run[kGuidRun * 16];
    for (size_t i = 0; ok && i < list.size();)
    {
        const size_t count = std::min(kGuidRun, list.size() - i);
        for (size_t k = 0; k < count; ++k)
            PutStoredGuid(run + 16 * k, list[i + k]->GetGUID());
        ok = saver.WriteBytes(run, uint32_t(16 * count));
        i += count;
    }
    ok = ok && saver.WriteU32(1) && SaveObjectToChunks(saver, *root) && saver.EndChunk();
    ok = saver.Finish() && ok;
    memory.reset();
    // An empty memory stream (of exactly that class: another may give its
    // writes a meaning of its own) takes the bytes over without a copy.
    const auto& writerObject = *writer;
    auto* target = typeid(writerObject) == typeid(CMemoryStreamWriter)
                       ? static_cast<CMemoryStreamWriter*>(writer.get())
                       : nullptr;
    const std::vector<uint8_t>& bytes = scratch.bytes;
    if (!ok ||
        (!(target && target->Adopt(scratch.bytes)) &&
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
        source->Seek(sourceStart);
        if (!CheckHierarchyChunk(source, nullptr))
        {
            TARVO_LOG_ERROR(1, "Failed to load hierarchy: the binary data is damaged");
            return false;
        }
    }
    if (clear)
        Clear();

    Profiler::Scope section("Load v2");
    CGameLoader loader;
    loader.SetScope(m_guidScope);
    uint8_t version = 0;
    uint32_t count = 0;
    source->Seek(sourceStart);
    if (!loader.InitLoader(source) || !loader.BeginChunk(kHierarchyTag, version) || !loader.ReadU32(count))
        return false;
    auto replacer = std::make_shared<CGuidReplacer>();
    // Every listed GUID (in scope) and what became of it. The count was
    // checked against the data (16 bytes each).
    SListedGuids listed;
    listed.Reserve(std::min<size_t>(count, size / 16));
    Profiler::PushQuery("CreateGuidReplacer from stream");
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
    Profiler::PopQuery();

    // One record at a time with an explicit stack of (parent, children left).
    // Under a parent the stored root stands for the parent: it is not made,
    // and its children are made under the parent itself.
    const bool rootIsParent = topParent && !clear;
    std::vector<std::shared_ptr<CHierarchyObject>> tops;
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
            const bool topLevel = rootIsParent ? stack.size() == 1 : stack.empty();
            if (!loader.BeginChunk(kObjectTag, version))
                return false;
            const std::shared_ptr<CTypeInfo> type = loader.ReadClass();
            std::string name;
            KELM_GUID guid;
            uint16_t flags = 0;
            uint16_t children = 0;
            const bool headRead =
                version == 1 && loader.ReadString(name) && loader.ReadGuid(guid) && loader.ReadU16(flags);
            if (!headRead || !type || !type->IsClass() || ((flags & 2) != 0 && !m_editor))
            {
                // A record of a class this build does not know is left out,
                // named with its class as the type table gives it.
                if (headRead && (!type || !type->IsClass()) && !loader.GetLastClassName().empty())
                    CLoadReport::Note(ELoadProblem::UnknownClass, name, loader.GetLastClassName());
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
                CLoadReport::Note(ELoadProblem::ObjectFailed, name);
                loader.EndChunk();
                return false;
            }
            if (claimed != CGuidIndex::kNone)
                listed.entries[claimed].made = true;
            object->SetMarked((flags & 1) != 0);
            object->Load(loader, replacer.get());
            if (!loader.ReadU16(children))
                children = 0;
            if (topLevel)
                tops.push_back(object);
            stack.push_back({object, children});
            return true;
        };
        // The stored root's head and fields are passed over; its children
        // follow as those of the parent. (Its class was checked above.)
        auto skipRoot = [&]() -> bool
        {
            if (!loader.BeginChunk(kObjectTag, version))
                return false;
            std::string name;
            KELM_GUID guid;
            uint16_t flags = 0;
            uint16_t children = 0;
            uint8_t classVersion = 0;
            const std::shared_ptr<CTypeInfo> type = loader.ReadClass();
            if (version != 1 || !type || !type->IsClass() || !loader.ReadString(name) || !loader.ReadGuid(guid) ||
                !loader.ReadU16(flags) || !loader.BeginChunk(kClassTag, classVersion) || !loader.EndChunk() ||
                !loader.ReadU16(children))
            {
                loader.EndChunk();
                return false;
            }
            stack.push_back({topParent, children});
            return true;
        };
        if (rootIsParent)
            skipRoot();
        else
            readRecord(nullptr);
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
    if (!tops.empty())
    {
        Profiler::Scope onLoad("DoCallOnLoad");
        for (const std::shared_ptr<CHierarchyObject>& top : tops)
            DoCallOnLoad(top, *replacer);
    }
    if (m_resourcesLoaded)
        for (const std::shared_ptr<CHierarchyObject>& top : tops)
            for (CHierarchyIterator walk(top); walk.Current(); walk.Advance())
                walk.Current()->OnLoadResources();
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

bool CHierarchy::MeasureBinaryScene(const std::shared_ptr<IStreamReader>& reader, SSceneMeasure& measure)
{
    if (!reader)
        return false;
    reader->Seek(0);
    std::string reason;
    const bool ok = CheckBinaryHead(*reader, reader->GetRemaining(), reason) && CheckHierarchyChunk(reader, &measure);
    reader->Seek(0);
    return ok;
}

bool CHierarchy::MeasureSceneFile(const SSceneFileData& data, SSceneMeasure& measure)
{
    measure = SSceneMeasure();
    if (data.binary)
        return MeasureBinaryScene(data.binary, measure);
    if (!data.document)
        return false;
    MeasureXmlScene(data.document, measure);
    return true;
}

bool CHierarchy::CheckSavedScene(const SSceneMeasure& measure, uint64_t fileSize, bool binaryForm,
                                 std::string& reason)
{
    constexpr uint64_t kSpareMemory = uint64_t(64) << 20;
    const uint64_t allowed = 3 * fileSize + kSpareMemory;
    if (binaryForm && measure.mostChildren > kMaxSavedChildren)
        reason = "an object has " + std::to_string(measure.mostChildren) +
                 " children, more than the 65535 a save can hold";
    else if (binaryForm && measure.levels > kMaxBinaryObjectLevels)
        reason = "its objects are nested " + std::to_string(measure.levels) + " levels deep, more than the " +
                 std::to_string(kMaxBinaryObjectLevels) + " a save can hold";
    else if (measure.memory > allowed)
        reason = "its " + std::to_string(measure.objects) + " objects would take about " +
                 std::to_string(measure.memory >> 20) + " MiB, more than the " + std::to_string(allowed >> 20) +
                 " MiB allowed for a file of " + std::to_string(fileSize) + " bytes";
    else
        return true;
    return false;
}
} // namespace Tarvo
