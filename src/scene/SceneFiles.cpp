// Scene files opened by name through the file system: choosing between the XML
// file and its binary twin, and loading either as the whole document or under
// a parent.
#include "io/EngineHost.h"
#include "values/TextUtils.h"
#include "io/FileSystem.h"
#include "io/MemoryStream.h"
#include "io/PackageLoader.h"
#include "io/Stream.h"
#include "io/XmlNode.h"
#include "kernel/Log.h"
#include "kernel/Profiler.h"
#include "platform/ProcessInfo.h"
#include "scene/Hierarchy.h"
#include "scene/LoadReport.h"

namespace Tarvo
{
namespace
{
using ProfilerSection = Profiler::Scope;

// Asks the host anew on each call and yields null while no host is set, so callers test the result
// before use.
std::shared_ptr<IFileSystem> CurrentFileSystem()
{
    IEngineHost* host = EngineHost::Get();
    return host ? host->GetFileSystem() : nullptr;
}

// A missing file system ends in the same logged error as a file that does not open, so callers
// just return on null without logging again.
std::shared_ptr<IStreamReader> OpenSceneFile(const std::string& fileName)
{
    const std::shared_ptr<IFileSystem> fileSystem = CurrentFileSystem();
    std::shared_ptr<IStreamReader> reader = fileSystem ? fileSystem->ReadStreamEx(fileName, false) : nullptr;
    if (!reader)
        TARVO_LOG_ERROR(1, "Failed to load hierarchy: %s,", fileName.c_str());
    return reader;
}

// The twin to load instead of the named file, or empty.
std::string ChooseTwin(const std::string& fileName, bool editor)
{
    // An editor document always reads the XML, even when a binary twin lies beside it.
    if (editor)
        return {};
    const std::string twin = CHierarchy::GetBinaryFileName(fileName);
    const std::shared_ptr<IFileSystem> fileSystem = CurrentFileSystem();
    // The tests run in this order because FileExists needs both a name and a file system; failing
    // any of them falls back to the XML.
    if (twin.empty() || !fileSystem || !fileSystem->FileExists(twin))
        return {};
    TARVO_LOG_INFO(3, "Force loading from bin: %s", twin.c_str());
    return twin;
}

// Parses the XML scene file the reader reads.
std::shared_ptr<IXMLNode> ParseSceneXml(const std::shared_ptr<IStreamReader>& reader, const std::string& fileName)
{
    ProfilerSection section("parse XML");
    bool parsed = false;
    std::shared_ptr<IXMLNode> document = LoadXML(reader, 0, &parsed);
    // Both results count: a document handed back while the flag is still false is refused as well,
    // so a partly parsed scene does not get loaded.
    if (!document || !parsed)
    {
        TARVO_LOG_ERROR(1, "Failed to load hierarchy: %s, the XML does not parse", fileName.c_str());
        return nullptr;
    }
    return document;
}

// The bytes of a binary scene file into memory (at most kMaxBinarySceneSize).
std::shared_ptr<IStreamReader> ReadSceneBinary(const std::shared_ptr<IStreamReader>& reader,
                                               const std::string& twin)
{
    const uint32_t size = reader->GetRemaining();
    // Checked before the copy below, so an oversized file costs no memory. A file of exactly the
    // limit still passes.
    if (size > CHierarchy::kMaxBinarySceneSize)
    {
        TARVO_LOG_ERROR(1, "Failed to load hierarchy: %s, %u bytes is more than a scene may have", twin.c_str(),
                        size);
        return nullptr;
    }
    auto bytes = std::make_shared<CMemoryStreamReader>(reader, size, twin.c_str());
    // The copy may hold fewer bytes than were announced; comparing the sizes turns a short read
    // into a failure here rather than damaged data in a later load.
    if (bytes->GetSize() != size)
    {
        TARVO_LOG_ERROR(1, "Failed to load hierarchy: %s, the file could not be read whole", twin.c_str());
        return nullptr;
    }
    return bytes;
}

// size receives the file's size.
std::shared_ptr<IXMLNode> ReadSceneXml(const std::string& fileName, uint32_t& size)
{
    // Set first, so that a file that does not open leaves 0 for callers that pass the size on to
    // ReleaseFreeMemoryAfter.
    size = 0;
    const std::shared_ptr<IStreamReader> reader = OpenSceneFile(fileName);
    if (!reader)
        return nullptr;
    // Taken before the parse, because reading moves the stream on and the remaining count would no
    // longer be the file's size.
    size = reader->GetRemaining();
    return ParseSceneXml(reader, fileName);
}
} // namespace

bool CHierarchy::LoadFromNode(const std::shared_ptr<IXMLNode>& node, const std::shared_ptr<IHierarchyObject>& parent)
{
    return LoadFromNode(node, parent, nullptr);
}

// Loads the file as the whole document, from the twin if ChooseTwin names one. A twin that then
// fails to load is not retried as XML: the call returns false.
bool CHierarchy::Load(const std::string& fileName, bool clear)
{
    ProfilerSection section("Load from file");
    const CLoadReport::Scope report(fileName);
    // The document (and so its root) takes the file's name, but only when the
    // load succeeds: a failed load leaves the scene as it was, name included.
    std::string previousName = m_name;
    m_name = Util::GetFileBaseName(fileName);
    bool loaded = false;
    const std::string twin = ChooseTwin(fileName, m_editor);
    if (!twin.empty())
        loaded = LoadFromStream(twin, clear);
    else
    {
        uint32_t size = 0;
        if (std::shared_ptr<IXMLNode> document = ReadSceneXml(fileName, size))
        {
            {
                ProfilerSection load("load from xml");
                loaded = LoadFromNodeCleared(document, clear);
            }
            // The explicit reset puts the freeing of the node tree inside this profiler section;
            // left to the end of the if, it would happen after the section had closed.
            ProfilerSection release("release xml");
            document.reset();
        }
        // The parsed document is gone: a large one's memory goes back.
        Os::ReleaseFreeMemoryAfter(size);
    }
    if (!loaded)
        m_name = std::move(previousName);
    return loaded;
}

// Loads under a parent, so the document keeps its own name, unlike the overload that takes a clear
// flag.
bool CHierarchy::Load(const std::string& fileName, const std::shared_ptr<IHierarchyObject>& parent)
{
    ProfilerSection section("Load");
    const CLoadReport::Scope report(fileName);
    const std::string twin = ChooseTwin(fileName, m_editor);
    if (!twin.empty())
        return LoadFromStream(twin, parent);
    uint32_t size = 0;
    bool loaded = false;
    if (std::shared_ptr<IXMLNode> document = ReadSceneXml(fileName, size))
        loaded = LoadFromNode(document, parent);
    // The parsed document lived only in the if above, so its memory is already free when this
    // runs. After a failed open the size is 0.
    Os::ReleaseFreeMemoryAfter(size);
    return loaded;
}

bool CHierarchy::LoadFromStream(const std::string& fileName, bool clear)
{
    // Not a memory copy: the load checks the head before it reads the rest.
    const std::shared_ptr<IStreamReader> reader = OpenSceneFile(fileName);
    if (!reader)
        return false;
    ProfilerSection section("Load from bin");
    const CLoadReport::Scope report(fileName);
    return LoadBinary(reader, clear, nullptr);
}

// Clear is fixed to false here: the objects join the scene under the parent instead of replacing
// it.
bool CHierarchy::LoadFromStream(const std::string& fileName, const std::shared_ptr<IHierarchyObject>& parent)
{
    const std::shared_ptr<IStreamReader> reader = OpenSceneFile(fileName);
    if (!reader)
        return false;
    ProfilerSection section("Load from bin");
    const CLoadReport::Scope report(fileName);
    return LoadBinary(reader, false, parent);
}

// Does the reading half of a load without touching a document's state, which is why the editor
// flag is an argument. At most one of binary and document is filled; after a failure both stay
// null and LoadSceneFile returns false.
CHierarchy::SSceneFileData CHierarchy::ReadSceneFile(const std::string& fileName, bool editor)
{
    ProfilerSection section("Read scene file");
    SSceneFileData data;
    data.fileName = fileName;
    const std::string twin = ChooseTwin(fileName, editor);
    data.source = twin.empty() ? fileName : twin;
    if (twin.empty())
    {
        // The size goes unused, since the document outlives this call and there is no freed memory
        // to hand back yet.
        uint32_t size = 0;
        data.document = ReadSceneXml(fileName, size);
        return data;
    }
    if (const std::shared_ptr<IStreamReader> reader = OpenSceneFile(twin))
        data.binary = ReadSceneBinary(reader, twin);
    return data;
}

// The package counterpart of ReadSceneFile, with no editor exception: a twin held by the package
// wins over the XML. For a package path "data/town" and the entry "a.xml", source becomes
// "data/town.kls: a.xml", which also names the scene in errors.
CHierarchy::SSceneFileData CHierarchy::ReadSceneEntry(const std::string& fileName, const CDetachedPackage& package)
{
    ProfilerSection section("Read scene entry");
    SSceneFileData data;
    data.fileName = fileName;
    const std::string twin = GetBinaryFileName(fileName);
    const std::string where = package.GetPath() + ".kls";
    if (!twin.empty() && package.Contains(twin))
    {
        data.source = where + ": " + twin;
        if (const std::shared_ptr<IStreamReader> reader = package.OpenEntry(twin))
            data.binary = ReadSceneBinary(reader, data.source);
    }
    else if (const std::shared_ptr<IStreamReader> reader = package.OpenEntry(fileName))
    {
        data.source = where + ": " + fileName;
        data.document = ParseSceneXml(reader, data.source);
    }
    else
        TARVO_LOG_ERROR(1, "Failed to load hierarchy: %s holds no %s", where.c_str(), fileName.c_str());
    return data;
}

bool CHierarchy::LoadSceneFile(const SSceneFileData& data, bool clear)
{
    ProfilerSection section("Load read scene file");
    // Source is empty when ReadSceneEntry found neither entry, so the report falls back to the
    // requested name.
    const CLoadReport::Scope report(data.source.empty() ? data.fileName : data.source);
    // Named as by Load: during the load, and kept only when it succeeds.
    std::string previousName = m_name;
    // Taken from the requested name rather than from source, so the document is named alike
    // whether the XML, a twin or a package entry was read.
    m_name = Util::GetFileBaseName(data.fileName);
    bool loaded = false;
    if (data.binary)
    {
        // An earlier load of the same data leaves the stream moved on; rewinding lets one read
        // serve several loads.
        data.binary->Seek(0);
        loaded = LoadBinary(data.binary, clear, nullptr);
    }
    else if (data.document)
    {
        ProfilerSection load("load from xml");
        loaded = LoadFromNodeCleared(data.document, clear);
    }
    if (!loaded)
        m_name = std::move(previousName);
    return loaded;
}

bool CHierarchy::WriteXmlFile(const std::string& fileName, const std::string& path, uint32_t flags,
                              const std::shared_ptr<IXMLNode>& document)
{
    const std::shared_ptr<IFileSystem> fileSystem = CurrentFileSystem();
    const std::shared_ptr<IStreamWriter> writer =
        fileSystem ? fileSystem->WriteStream(fileName, path, flags) : nullptr;
    if (!writer)
    {
        LogError(__FILE__, __LINE__, "Tarvo::CHierarchy::Save", 1,
                 "Failed to save hierarchy: %s, in path: %s", fileName.c_str(), path.c_str());
        return false;
    }
    // A document that was not written whole never replaces the previous file;
    // the flag is cleared only once the whole file is on the disk.
    const bool written = document->SaveToStream(writer);
    if (!written)
        writer->Discard();
    // Close runs only after a complete write, and its failure fails the save too, since the data
    // may not have reached the file before then.
    if (!written || !writer->Close())
    {
        TARVO_LOG_ERROR(1, "Failed to write hierarchy %s to %s in path: %s", m_name.c_str(), fileName.c_str(),
                        path.c_str());
        return false;
    }
    m_modified = false;
    return true;
}

bool CHierarchy::Save(const std::string& fileName, const std::string& path)
{
    ProfilerSection section("__SAVE__");
    std::shared_ptr<IXMLNode> document;
    {
        ProfilerSection create("Create Node");
        document = CreateXMLNode();
    }
    {
        ProfilerSection save("Save Hierarchy to node");
        // The whole document is built before the file is opened, so a failure here leaves the file
        // on disk untouched.
        if (!SaveToNode(document))
            return false;
    }
    ProfilerSection write("Save to stream");
    return WriteXmlFile(fileName, path, 0, document);
}

bool CHierarchy::Save(const std::string& fileName, const std::string& path,
                      const std::shared_ptr<IHierarchyObject>& object, bool recursive)
{
    const std::shared_ptr<IFileSystem> fileSystem = CurrentFileSystem();
    // Without a file system the flags are simply 0; WriteXmlFile then finds no writer and reports
    // the failure.
    const uint32_t flags =
        fileSystem && !fileSystem->IsInsideRootDirs(path) ? uint32_t(WriteStreamFlags::OutsideRootdirs) : 0u;
    const std::shared_ptr<IXMLNode> document = CreateXMLNode();
    // The order matters: a subtree that cannot be turned into nodes stops the save before a writer
    // is opened.
    return SaveToNode(document, object, recursive) && WriteXmlFile(fileName, path, flags, document);
}
} // namespace Tarvo
