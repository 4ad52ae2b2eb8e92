/*
 * Keeps the set of resource names that count as used, and gathers the sounds, texts and item
 * pictures a project refers to. Texture names come from a ready list or, when there is none, from
 * the settings' textures/used folder. A project scan walks the scenes and then the project itself
 * into one SSoundScan and merges its sounds into the manager before any report is written, because
 * the sound report is built from m_sounds. A weak global pointer leads to the most recently
 * created manager without keeping it alive.
 */
#include "resources/ResourceInformationManager.h"

#include "io/DurableWrite.h"
#include "io/EngineHost.h"
#include "io/IHierarchy.h"
#include "io/LocaleSystem.h"
#include "io/MemoryStream.h"
#include "io/FileStream.h"
#include "io/FileSystem.h"
#include "io/XmlNode.h"
#include "kernel/Log.h"
#include "kernel/Platform.h"
#include "kernel/Utilities.h"
#include "reflection/Property.h"
#include "reflection/RttiSystem.h"
#include "reflection/Schema.h"
#include "reflection/TypeInfo.h"
#include "resources/resourceinfo/HierarchyScan.h"
#include "resources/resourceinfo/ProjectScan.h"
#include "resources/resourceinfo/ResourceReports.h"
#include "scene/Hierarchy.h"
#include "scene/ObjectCollection.h"

#include <map>
#include <mutex>
#include <set>

namespace Tarvo
{
namespace
{
// Guards g_instance, which Create, GetInstance and the destructor all touch.
std::mutex g_instanceMutex;
std::weak_ptr<CResourceInformationManager> g_instance;

// The used-texture list the texture scan leaves in the data.
const char* const kUsedTexturesList = "usedtextures.dump";

// Files the reports read whole: the dictionary and the item pictures.
constexpr uint32_t kMaxReportInput = 64u << 20;

// What the scan of the scenes collects.
struct SSoundScan
{
    // Text keys in the order met, repeats included; WriteTextReports merges the repeats later.
    std::vector<std::string> keys;
    // Finished HTML for missingTexts.html: file headings and the keys for which no text was found.
    std::vector<std::string> lines;
    // Runs parallel to itemImages: the same index in both describes one item, so the two must be
    // pushed together.
    std::vector<std::string> itemKeys;
    std::vector<std::string> itemImages;
    std::set<std::string> sounds;
};

// A mapped sound script and the sounds it plays.
void AddSoundScript(const std::string& script, const IResourceFileView& files, SSoundScan& scan)
{
    // The scan tries a script name for each text key, so an absent script is an ordinary case and
    // is passed over without a log.
    if (!files.FileExists(script))
        return;
    scan.sounds.insert(script);
    CSoundResourceInfo record;
    record.SetName(script);
    std::vector<std::string> played;
    record.GetDependentResources(files, played);
    scan.sounds.insert(played.begin(), played.end());
}
} // namespace

// Device type 2 gets the .caf form of an .ogg song; other devices and other names pass through
// unchanged. For "theme.ogg", nine characters, the first six ("theme.") are kept and "caf" is
// added, giving "theme.caf".
std::string GetSongFileName(const std::string& fileName, int deviceType)
{
    if (deviceType != 2 || fileName.find(".ogg") == std::string::npos)
        return fileName;
    return fileName.substr(0, fileName.size() - 3) + "caf";
}

bool ReadUsedTextureList(const std::string& path, std::vector<std::string>& names)
{
    auto reader = std::make_shared<CStreamReader>(path);
    if (!reader->Initialize(true))
        return false;
    return ReadUsedTextureList(reader, path, names);
}

// Appends to names without clearing it, so lists can be accumulated. When the reader is null or
// the XML is unreadable, names stays as it was.
bool ReadUsedTextureList(const std::shared_ptr<IStreamReader>& reader, const std::string& name,
                         std::vector<std::string>& names)
{
    if (!reader)
    {
        TARVO_LOG_ERROR(1, "Used-texture list %s cannot be opened", name.c_str());
        return false;
    }
    bool ok = false;
    const auto document = LoadXML(reader, 0, &ok);
    if (!ok || !document)
    {
        TARVO_LOG_ERROR(1, "Used-texture list %s is not a readable XML document", name.c_str());
        return false;
    }
    for (uint32_t i = 0; i < document->GetChildCount(); ++i)
    {
        const auto child = document->GetChild(i);
        if (!child)
            continue;
        const char* name = child->GetAttribute("name");
        // A child without a name attribute still yields an entry, an empty string. The local name
        // hides the parameter, which the log calls above use.
        names.emplace_back(name != nullptr ? name : "");
    }
    return true;
}

// A second call points GetInstance at the newer manager, while the older one lives on with its
// owners.
std::shared_ptr<IResourceInformationManager> CResourceInformationManager::Create()
{
    auto manager = std::make_shared<CResourceInformationManager>();
    std::lock_guard<std::mutex> lock(g_instanceMutex);
    g_instance = manager;
    return manager;
}

// Returns null once the latest manager is gone. Otherwise the result is an owning pointer, so the
// manager cannot be destroyed while the caller holds it.
std::shared_ptr<IResourceInformationManager> CResourceInformationManager::GetInstance()
{
    std::lock_guard<std::mutex> lock(g_instanceMutex);
    return g_instance.lock();
}

CResourceInformationManager::~CResourceInformationManager()
{
    std::lock_guard<std::mutex> lock(g_instanceMutex);
    // When the registered manager dies, its weak pointer has already expired and is cleared. If a
    // newer manager has been registered and is alive, the pointer is not expired and must stay.
    if (g_instance.expired())
        g_instance.reset();
}

// The match is exact, including case. Names taken from the settings folder are stored in lower
// case, so they are found only when asked for in lower case.
int CResourceInformationManager::GetResourceState(const std::string& name)
{
    return m_resources.count(name) != 0 ? kResourceUsed : kResourceMissing;
}

bool CResourceInformationManager::IsResourceListed(const std::string& name)
{
    return GetResourceState(name) == kResourceUsed;
}

// True means the name is new; an empty name and a name already present both give false.
bool CResourceInformationManager::AddResource(const std::string& name)
{
    if (name.empty())
        return false;
    return m_resources.insert(name).second;
}

std::string CResourceInformationManager::ResolveFilename(const std::string& name) const
{
    if (name.find(".tarvomovie") == std::string::npos)
        return name;
    std::string resolved;
    // Without a resolver, or when it declines, the name stands for itself; the assignment also
    // discards whatever a declining resolver left in resolved.
    if (!m_movieResolver || !m_movieResolver(name, resolved))
        resolved = name;
    TARVO_LOG_INFO(1, "ResolveFilename %s %s", name.c_str(), resolved.c_str());
    return resolved;
}

void CResourceInformationManager::LoadUsedTextures(const std::string& resourcesFileName)
{
    IEngineHost* const host = EngineHost::Get();
    const std::shared_ptr<IFileSystem> fileSystem = host != nullptr ? host->GetFileSystem() : nullptr;
    // The list in the data takes precedence over the settings. Its mere existence decides: if it
    // cannot be read, the function still returns without turning to the settings folder.
    if (fileSystem && fileSystem->FileExists(kUsedTexturesList))
    {
        std::vector<std::string> names;
        if (ReadUsedTextureList(fileSystem->ReadStreamEx(kUsedTexturesList, false), kUsedTexturesList, names))
            AddUsedNames(names);
        return;
    }
    LoadUsedFolder(resourcesFileName);
}

void CResourceInformationManager::LoadUsedTextures(const std::string& resourcesFileName,
                                                   const std::string& dumpPath)
{
    // Same precedence as the other overload, but the list is looked for at a resolved path on disk
    // instead of in the engine's file system.
    if (GetDefaultDurableFileOps().Exists(Platform::ResolvePath(dumpPath)))
    {
        std::vector<std::string> names;
        if (ReadUsedTextureList(dumpPath, names))
            AddUsedNames(names);
        return;
    }
    LoadUsedFolder(resourcesFileName);
}

void CResourceInformationManager::AddUsedNames(const std::vector<std::string>& names)
{
    for (const auto& name : names)
    {
        // A movie description is stored under both its own name and the movie it resolves to, so a
        // query by either succeeds. For other names the two inserts are the same and the set keeps
        // one.
        m_resources.insert(ResolveFilename(name));
        m_resources.insert(name);
    }
}

void CResourceInformationManager::LoadUsedFolder(const std::string& resourcesFileName)
{
    CResourcesSettings settings;
    // Having no settings is accepted: m_resources is left as it is.
    if (resourcesFileName.empty() || !settings.Load(resourcesFileName))
        return;
    const auto textures = settings.GetRoot()->FindChildByName("textures");
    const auto used = textures ? textures->FindChildByName("used") : nullptr;
    if (!used)
    {
        TARVO_LOG_WARNING(1, "Resources settings %s have no folder textures/used: no used textures listed from it",
                          resourcesFileName.c_str());
        return;
    }
    for (const auto& child : used->GetChildren())
    {
        if (!child)
            continue;
        // Lowered before resolving, so the resolver sees the lower-case name as well.
        const std::string name = Util::ToLower(child->GetName());
        m_resources.insert(ResolveFilename(name));
        m_resources.insert(name);
    }
}

bool CResourceInformationManager::GatherSoundsAndVoices(const CNewResourceInformationManager& records,
                                                        const std::string& dumpsFolder)
{
    // Sounds go into both sets: m_sounds feeds the report, m_resources answers the usage queries.
    for (const auto& name : records.GetUsedSoundNames())
    {
        m_sounds.insert(name);
        m_resources.insert(name);
    }
    return WriteSoundsReport(dumpsFolder);
}

// Lists everything gathered in m_sounds so far, in name order, so a second gathering on the same
// manager reports the sounds of both.
bool CResourceInformationManager::WriteSoundsReport(const std::string& dumpsFolder) const
{
    std::string report = "<h3>Used sounds and music</h3>";
    for (const auto& name : m_sounds)
        report += name + "</br>";
    return WriteReportFile(dumpsFolder, "usedSoundsAndMusic.html", report);
}

bool CResourceInformationManager::LookUpText(const std::string& key, std::string& text) const
{
    text.clear();
    // An installed lookup has the final word; when it finds nothing, the engine's locale system is
    // not asked.
    if (m_textLookup)
        return m_textLookup(key, text);
    IEngineHost* host = EngineHost::Get();
    const std::shared_ptr<ILocaleSystem> locale = host != nullptr ? host->GetLocaleSystem() : nullptr;
    if (!locale || !locale->TryGetText(key.c_str(), text))
    {
        // Cleared again so that a failed lookup gives an empty text whatever TryGetText wrote.
        text.clear();
        return false;
    }
    return true;
}

bool CResourceInformationManager::GatherAllSoundsAndVoices(IHierarchy& project, const std::string& dumpsFolder)
{
    return GatherProjectSoundsAndVoices(project, true, true, true, dumpsFolder);
}

// Works in three stages: scan the scenes and the project, merge the sounds into the manager, write
// the chosen reports. The result covers the reports; a scene that fails to load does not make it
// false.
bool CResourceInformationManager::GatherProjectSoundsAndVoices(IHierarchy& project, bool itemsReport,
                                                               bool copyImages, bool textReports,
                                                               const std::string& dumpsFolder)
{
    TARVO_LOG_INFO(1, "Gathering sounds and voices");
    SResourceScan mapped;
    IEngineHost* host = EngineHost::Get();
    CollectFileSystemNames(host != nullptr ? host->GetFileSystem() : nullptr, mapped);
    // The reference may point into mapped, which therefore has to outlive the scan.
    const IResourceFileView& files = mapped.files ? *mapped.files : GetEmptyFileView();

    SSoundScan scan;
    // Shared by the scenes and the project hierarchy, so both are searched by the same rules and
    // add to the same scan.
    const auto scanSounds = [&](IHierarchy& hierarchy)
    {
        std::vector<std::shared_ptr<IHierarchyObject>> objects;
        hierarchy.GetAllObjects(objects);
        for (const auto& object : objects)
        {
            for (int i = 0; object && i < object->GetPropertyCount(); ++i)
            {
                const std::shared_ptr<IProperty> property = object->GetProperty(i);
                if (!property)
                    continue;
                // Each string of a text property is a key with two uses: its text is looked up,
                // and a script of the same name is tried. A key "INTRO_1" leads to "INTRO_1.snd".
                if (property->IsStringTextProperty())
                {
                    for (const std::string& key : GetPropertyStrings(*property))
                    {
                        scan.keys.push_back(key);
                        std::string text;
                        if (!LookUpText(key, text))
                            scan.lines.push_back("<b>" + key + "</b> (" + object->GetFullName() + ")</br>");
                        AddSoundScript(key + ".snd", files, scan);
                    }
                }
                else if (property->IsFileNameProperty() || property->GetTypeId() == kTypeIdString)
                {
                    // A sound script named by a file-name field or by a plain text
                    // field (a switcher's "Switch sound", ...).
                    for (const std::string& value : GetPropertyStrings(*property))
                    {
                        // A cheap filter for names that can be scripts; AddSoundScript then drops
                        // those that are not among the files.
                        if (value.find(".snd") != std::string::npos)
                            AddSoundScript(value, files, scan);
                    }
                }
            }
        }
        for (const auto& item : FindObjectsOfClass(hierarchy, "CHOItem"))
        {
            scan.itemKeys.push_back(GetPropertyText(*item, "HO Item name"));
            scan.itemImages.push_back(GetPropertyText(*item, "Texture Name"));
        }
    };

    for (const auto& node : FindObjectsOfClass(project, "CProject_Hierarchy"))
    {
        const std::string file = GetPropertyText(*node, "Filename");
        if (file.empty())
            continue;
        TARVO_LOG_INFO(1, "Hierarchy: %s", file.c_str());
        // A resource-scan hierarchy: its objects load without their run-time
        // behaviour (and keep what only an editor sees).
        const std::shared_ptr<CHierarchy> scene = CreateHierarchy(true);
        if (!scene)
            continue;
        if (scene->Load(file, true))
        {
            scan.lines.push_back("<h4>File: " + file + "</h4>");
            // Remembers the size just after the heading. If the scan leaves it unchanged, the
            // scene lacks no text and its heading is taken off again, so the report shows only
            // files with gaps.
            const size_t heading = scan.lines.size();
            scanSounds(*scene);
            if (scan.lines.size() == heading)
                scan.lines.pop_back();
        }
        // Runs whether or not the load succeeded, so each scene created here is finalized.
        scene->Finalize();
    }
    // The project comes after the scenes, so its own missing texts follow the last scene's lines,
    // with no heading of their own.
    scanSounds(project);
    // Without a host the type is -1, which leaves the song names unchanged.
    const int deviceType = host != nullptr ? host->GetDeviceType() : -1;
    for (const auto& song : FindObjectsOfClass(project, "CProject_Song"))
    {
        // Songs are added by name alone, without the check for an existing file that scripts go
        // through.
        if (std::string file = GetSongFileName(GetPropertyText(*song, "Filename"), deviceType); !file.empty())
            scan.sounds.insert(std::move(file));
    }
    for (const auto& sound : scan.sounds)
    {
        m_sounds.insert(sound);
        m_resources.insert(sound);
    }
    bool ok = true;
    // In these lines the write stands before "&& ok", so a failure of one report does not keep the
    // next from being written.
    if (itemsReport)
        ok = WriteHOItemsReport(scan.itemKeys, scan.itemImages, copyImages, dumpsFolder) && ok;
    // WriteTextReports writes the sound report itself, so the other branch is there to produce it
    // when the text reports are not wanted.
    if (textReports)
        ok = WriteTextReports(scan.keys, scan.lines, dumpsFolder) && ok;
    else
        ok = WriteSoundsReport(dumpsFolder) && ok;
    return ok;
}

bool CResourceInformationManager::WriteHOItemsReport(const std::vector<std::string>& keys,
                                                     const std::vector<std::string>& images, bool copyImages,
                                                     const std::string& dumpsFolder)
{
    std::string report = "<html><head><meta http-equiv=\"Content-Type\" content=\"text/html; charset=utf-8\">"
                         "</head><body><table border=\"1\" CELLPADDING=\"1\" CELLSPACING=\"0\">\n";
    std::set<std::string> written;
    const std::string imagesFolder = JoinResourcePath(dumpsFolder, "images");
    // Bounds the loop by the shorter list, so both can be indexed with i.
    const size_t count = std::min(keys.size(), images.size());
    for (size_t i = 0; i < count; ++i)
    {
        std::string text;
        // The result is not needed: an item without a text keeps its row with an empty text cell.
        LookUpText(keys[i], text);
        // Key, text and picture together identify a row. The same key with another picture gets
        // its own row; an exact repeat is skipped.
        if (!written.insert(keys[i] + "\t" + text + "\t" + images[i] + "\n").second)
            continue;
        // Pictures go by their bare names, so that a name never reaches
        // outside the images folder.
        const std::string bare = Util::GetFileName(images[i]);
        report += "<tr><td>" + EscapeHtml(keys[i]) + "</td><td>" + EscapeHtml(text) + "</td><td><img src=\"images/_" +
                  EscapeHtml(bare) + "\" /></td></tr>\n";
        std::string bytes;
        // The underscore and bare name match the image source in the row above and must change
        // with it. An unreadable picture leaves the row in place, and the result depends on
        // hoItems.html alone.
        if (copyImages && !bare.empty() && ReadMappedFile(images[i], bytes, kMaxReportInput))
            WriteReportFile(imagesFolder, "_" + bare, bytes);
    }
    report += "</table></body></html>";
    return WriteReportFile(dumpsFolder, "hoItems.html", report);
}

bool CResourceInformationManager::WriteTextReports(const std::vector<std::string>& keys,
                                                   const std::vector<std::string>& lines,
                                                   const std::string& dumpsFolder)
{
    std::string missing = "<h3>Missing texts</h3>";
    for (const auto& line : lines)
        missing += line;
    bool ok = WriteReportFile(dumpsFolder, "missingTexts.html", missing);
    ok = WriteSoundsReport(dumpsFolder) && ok;

    std::string dictionary;
    // By now the missing-text and sound reports have been attempted, so an unreadable dictionary
    // costs only usedTexts.xml.
    if (!ReadMappedFile("text.xml", dictionary, kMaxReportInput))
    {
        TARVO_LOG_ERROR(1, "The dictionary text.xml cannot be read; usedTexts.xml is not written");
        return false;
    }
    std::vector<std::string> all = keys;
    // These keys join the list even if no scene names them; like the others, they need a cell in
    // the dictionary to be reported.
    for (const char* fixed : {"GAME_TITLE", "GAME_TITLE_SE", "GAME_ALREADY_RUN", "CORRUPTED_DATA"})
        all.emplace_back(fixed);
    // Keys in the order of their cells in the dictionary.
    std::map<size_t, std::string> byPosition;
    for (const auto& key : all)
    {
        // The offset of the key's first matching cell becomes the map key. With B at 900 and A at
        // 300, A is listed before B, and a repeated B lands on 900 again and adds no row.
        const size_t at = dictionary.find("<Data ss:Type=\"String\">" + key + "</Data>");
        if (at != std::string::npos)
            byPosition[at] = key;
    }

    const auto workbook = CreateXMLNode();
    workbook->SetName("Workbook");
    workbook->SetAttribute("xmlns", "urn:schemas-microsoft-com:office:spreadsheet");
    workbook->SetAttribute("xmlns:x", "urn:schemas-microsoft-com:office:excel");
    workbook->SetAttribute("xmlns:ss", "urn:schemas-microsoft-com:office:spreadsheet");
    const auto sheet = workbook->AddChild();
    sheet->SetName("Worksheet");
    sheet->SetAttribute("ss:Name", "Sheet1");
    const auto table = sheet->AddChild();
    table->SetName("Table");
    table->SetAttribute("ss:ExpandedColumnCount", "2");
    table->SetAttribute("x:FullColumns", "1");
    table->SetAttribute("x:FullRows", "1");
    // One column for the key and a wider one for the text, in the order in which each row adds its
    // cells.
    for (const char* width : {"200", "500"})
    {
        const auto column = table->AddChild();
        column->SetName("Column");
        column->SetAttribute("ss:AutoFitWidth", "0");
        column->SetAttribute("ss:Width", width);
    }
    for (const auto& [position, key] : byPosition)
    {
        std::string text;
        // A key can have a cell in the dictionary and still no text from the lookup; it then gets
        // no row.
        if (!LookUpText(key, text))
            continue;
        const auto row = table->AddChild();
        row->SetName("Row");
        // The XML writer escapes the texts once.
        for (const std::string* value : std::initializer_list<const std::string*>{&key, &text})
        {
            const auto cell = row->AddChild();
            cell->SetName("Cell");
            const auto data = cell->AddChild();
            data->SetName("Data");
            data->SetAttribute("ss:Type", "String");
            data->SetValue(*value);
        }
    }
    // Serialized to memory first, so that the XML declaration and the Excel processing instruction
    // can be put ahead of the workbook.
    auto writer = std::make_shared<CMemoryStreamWriter>();
    if (!workbook->SaveToStream(writer))
        return false;
    std::string document = "<?xml version=\"1.0\"?>\n<?mso-application progid=\"Excel.Sheet\"?>\n";
    document.append(writer->GetBytes().begin(), writer->GetBytes().end());
    // Brings in the results of the two earlier reports, so success means all three files were
    // written.
    return WriteReportFile(dumpsFolder, "usedTexts.xml", document) && ok;
}
} // namespace Tarvo
