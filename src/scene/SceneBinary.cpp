// The binary twin of a scene file: writing and reading the hierarchy chunk.
#include "core/GuidReplacer.h"
#include "core/Kelm.h"
#include "core/ObjectRegistry.h"
#include "io/MemoryStream.h"
#include "io/Stream.h"
#include "kernel/Log.h"
#include "kernel/Threads.h"
#include "reflection/ClassTypeInfo.h"
#include "reflection/GameSerialize.h"
#include "scene/Hierarchy.h"
#include "scene/HierarchyRoot.h"

#include <algorithm>
#include <map>
#include <set>

namespace Tarvo
{
namespace
{
constexpr uint8_t kHierarchyTag = 7;
constexpr uint8_t kObjectTag = 2;
constexpr uint8_t kClassTag = 3;
// The hierarchy chunk and the class chunk come on top of one chunk per level.
constexpr int kMaxBinaryObjectLevels = kMaxChunkDepth - 2;

bool WriteRecord(CGameSaver& saver, CHierarchyObject& object)
{
    bool ok = saver.BeginChunk(kObjectTag, 1) && saver.WriteClassRef(*object.GetClassTypeInfo()) &&
              saver.WriteString(object.GetName()) && saver.WriteGuid(object.GetGUID()) &&
              saver.WriteU16(object.IsMarked() ? 1 : 0) && object.SaveToChunks(saver) &&
              saver.WriteU16(static_cast<uint16_t>(object.GetChildCount()));
    // The recursion is bounded: the tree height was checked before writing.
    for (int i = 0; ok && i < object.GetChildCount(); ++i)
        ok = WriteRecord(saver, *object.GetChildObject(i));
    return ok && saver.EndChunk();
}

// Walks one object record without making anything; false for damaged data.
bool CheckRecord(CGameLoader& loader)
{
    uint8_t version = 0;
    if (!loader.BeginChunk(kObjectTag, version))
        return loader.IsGood();
    std::string name;
    KELM_GUID guid;
    uint16_t flags = 0;
    uint16_t children = 0;
    loader.ReadClassRef();
    if (version == 1 && loader.ReadString(name) && loader.ReadGuid(guid) && loader.ReadU16(flags) &&
        loader.BeginChunk(kClassTag, version) && loader.EndChunk() && loader.ReadU16(children))
        for (uint16_t i = 0; i < children && loader.IsGood(); ++i)
            CheckRecord(loader);
    return loader.EndChunk() && loader.IsGood();
}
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
    std::vector<std::shared_ptr<CHierarchyObject>> objects;
    for (CHierarchyIterator walk(root); walk.Current(); walk.Advance())
    {
        objects.push_back(walk.Current());
        if (walk.Current()->GetChildCount() > 0xFFFF)
        {
            TARVO_LOG_ERROR(1, "Can't save hierarchy %s: %s has more than 65535 children", m_name.c_str(),
                            walk.Current()->GetName().c_str());
            return false;
        }
    }
    if (root->GetSubtreeHeight() + 1 > kMaxBinaryObjectLevels)
    {
        TARVO_LOG_ERROR(1, "Can't save hierarchy %s in binary form: it is deeper than %d levels", m_name.c_str(),
                        kMaxBinaryObjectLevels);
        return false;
    }
    // Written to memory first, so that a failure leaves the writer untouched.
    auto memory = std::make_shared<CMemoryStreamWriter>();
    CGameSaver saver;
    bool ok = saver.Begin(memory) && saver.BeginChunk(kHierarchyTag, 1) &&
              saver.WriteU32(static_cast<uint32_t>(objects.size()));
    for (size_t i = 0; ok && i < objects.size(); ++i)
        ok = saver.WriteGuid(objects[i]->GetGUID());
    ok = ok && saver.WriteU32(1) && WriteRecord(saver, *root) && saver.EndChunk();
    ok = saver.Finish() && ok;
    const std::vector<uint8_t>& bytes = memory->GetBytes();
    if (!ok || writer->Write(bytes.data(), static_cast<uint32_t>(bytes.size())) != static_cast<int>(bytes.size()))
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
    std::vector<uint8_t> bytes(size);
    if (size > 0 && reader->Read(bytes.data(), size) != static_cast<int>(size))
    {
        TARVO_LOG_ERROR(1, "Failed to load hierarchy: the binary data is cut short");
        return false;
    }
    // First pass: the whole structure, nothing made.
    {
        CGameLoader check;
        uint8_t version = 0;
        uint32_t count = 0;
        uint32_t rootFlag = 0;
        bool ok = check.InitLoader(std::make_shared<CMemoryStreamReader>(&bytes, "scene")) &&
                  check.BeginChunk(kHierarchyTag, version) && version == 1 && check.ReadU32(count);
        KELM_GUID guid;
        for (uint32_t i = 0; ok && i < count; ++i)
            ok = check.ReadGuid(guid);
        ok = ok && check.ReadU32(rootFlag) && (rootFlag != 1 || CheckRecord(check)) && check.EndChunk() &&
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
    if (!loader.InitLoader(std::make_shared<CMemoryStreamReader>(&bytes, "scene")) ||
        !loader.BeginChunk(kHierarchyTag, version) || !loader.ReadU32(count))
        return false;
    auto replacer = std::make_shared<CGuidReplacer>();
    std::vector<KELM_GUID> reserved;
    std::set<KELM_GUID> listed;
    CKelm::LockObjectRegistry();
    for (uint32_t i = 0; i < count; ++i)
    {
        KELM_GUID stored;
        if (!loader.ReadGuid(stored))
            break;
        // A repeat within the list keeps the first entry's decision.
        if (stored.IsNull() || !listed.insert(stored).second)
            continue;
        KELM_GUID given = stored;
        if (CKelm::IsObjectRegistered(stored))
        {
            given = NewObjectGuid();
            replacer->Add(stored, given);
        }
        CKelm::ReserveObjectId(given);
        reserved.push_back(given);
    }
    CKelm::UnlockObjectRegistry();

    // One record at a time with an explicit stack of (parent, children left).
    std::set<KELM_GUID> used;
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
            if (guid.IsNull() || used.count(guid) != 0)
            {
                TARVO_LOG_WARNING(1, "Object %s has a %s GUID; it gets a new one", name.c_str(),
                                  guid.IsNull() ? "missing" : "repeated");
                used.insert(guid);
                guid = NewObjectGuid();
            }
            else
            {
                used.insert(guid);
                const KELM_GUID replaced = replacer->Replace(guid);
                const bool ours = std::find(reserved.begin(), reserved.end(), replaced) != reserved.end();
                guid = ours ? replaced : NewObjectGuid();
            }
            const std::shared_ptr<CHierarchyObject> object = CreateObjectOfClass(
                guid, name, std::static_pointer_cast<CClassTypeInfo>(type), parent, true);
            if (!object)
            {
                TARVO_LOG_ERROR(1, "Failed to load object: %s", name.c_str());
                loader.EndChunk();
                return false;
            }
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
    for (const KELM_GUID& guid : reserved)
        if (!ObjectRegistry::Find(guid))
            CKelm::UnregisterObject(guid);
    if (!loader.IsGood())
    {
        TARVO_LOG_ERROR(1, "Failed to load hierarchy: the binary data is damaged");
        return false;
    }
    return true;
}
} // namespace Tarvo
