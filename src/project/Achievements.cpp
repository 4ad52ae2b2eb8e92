#include "project/Achievements.h"

#include "core/Kelm.h"
#include "core/KelmEnums.h"
#include "io/DurableWrite.h"
#include "io/FileStream.h"
#include "io/IHierarchy.h"
#include "io/XmlNode.h"
#include "kernel/Log.h"
#include "kernel/Platform.h"
#include "project/GameContent.h"
#include "project/Project.h"
#include "reflection/ClassField.h"
#include "reflection/ClassFieldImpl.h"
#include "reflection/ClassRegistration.h"
#include "reflection/ClassTypeInfo.h"
#include "scene/ObjectCollection.h"

#include <cstdio>
#include <filesystem>
#include <set>
#include <vector>

namespace Tarvo
{
namespace
{
// The largest achievements file that is read.
constexpr uint64_t kMaxAchievementsFileSize = 16u * 1024u * 1024u;

std::shared_ptr<CProfileManager> Profiles()
{
    return std::dynamic_pointer_cast<CProfileManager>(CProfileManager::GetInstance());
}

std::string FolderOf(const std::string& path)
{
    const size_t slash = path.rfind('/');
    return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

// The played time of the project's current game content in seconds, as near
// as a float holds them (3500 ms is 3.5 s exactly); signed, the milliseconds
// are read as a signed 32-bit count. False without a project or a current
// content.
bool GetContentSeconds(const std::shared_ptr<CProject>& project, bool asSigned, float& seconds)
{
    const std::shared_ptr<CProject_GameContent> content = project ? project->GetCurrentGameContent() : nullptr;
    if (!content)
        return false;
    seconds = asSigned ? float(double(int32_t(content->GetPlayedTime())) * 0.001) : content->GetPlayedSeconds();
    return true;
}

std::shared_ptr<CClassTypeInfo> FindClass(const std::string& name)
{
    CKelm* const core = CKelm::GetCurrent();
    return core != nullptr && !name.empty() ? core->GetClassTypeInfo(name) : nullptr;
}

bool IsObjectRecord(const IXMLNode& node)
{
    return node.IsName("OBJECT");
}

std::string Attribute(const IXMLNode& node, const char* name)
{
    const char* value = node.GetAttribute(name);
    return value != nullptr ? std::string(value) : std::string();
}

// What a player's achievements file may hold: classes of the node's own
// definitions and the achievement classes.
struct SAchievementClasses
{
    std::set<std::string> defined;
    std::shared_ptr<CClassTypeInfo> achievement = FindClass("CAchievement");
    std::shared_ptr<CClassTypeInfo> container = FindClass("CAchievementContainer");
    std::shared_ptr<CClassTypeInfo> root = FindClass("CHierarchyRoot");
    // The definitions hold an achievement container: so must the file.
    bool needsContainer = false;

    bool IsContainer(const CClassTypeInfo& type) const { return container && type.IsKindOf(*container); }
    bool Belongs(const std::string& name, const CClassTypeInfo& type) const
    {
        return defined.count(name) != 0 || (achievement && type.IsKindOf(*achievement)) || IsContainer(type);
    }
};

// Copies the record (its name, attributes, text and everything below it)
// into the empty node to.
void CopyRecord(const IXMLNode& from, IXMLNode& to)
{
    to.SetName(from.GetName());
    for (uint32_t i = 0; i < from.GetAttributeCount(); ++i)
        to.SetAttribute(from.GetAttributeName(i), from.GetAttributeValue(i));
    if (!from.IsValueEmpty())
        to.SetValue(from.GetValue());
    for (uint32_t i = 0; i < from.GetChildCount(); ++i)
        if (const std::shared_ptr<IXMLNode> child = from.GetChild(i))
            CopyRecord(*child, *to.AddChild());
}

// Checks a player's document before anything of it is made: one root record
// of a root class, below it only records of the classes that belong there,
// and a container when the definitions hold one. Records of classes this
// build does not know are taken out of the document into kept (each with
// the names of the records above it), to be written back as they were. The
// fault, or "".
std::string CheckAchievementsDocument(const std::shared_ptr<IXMLNode>& document, const SAchievementClasses& classes,
                                      std::vector<CProject_Achievements::SKeptEntry>& kept)
{
    std::shared_ptr<IXMLNode> root;
    for (uint32_t i = 0; document && i < document->GetChildCount(); ++i)
    {
        const std::shared_ptr<IXMLNode> child = document->GetChild(i);
        if (!child || !IsObjectRecord(*child))
            continue;
        if (root)
            return "it holds more than one root record";
        root = child;
    }
    if (!root)
        return "it holds no record";
    const std::string rootClass = Attribute(*root, "CLASSNAME");
    const std::shared_ptr<CClassTypeInfo> rootType = FindClass(rootClass);
    if (!rootType || !classes.root || !rootType->IsKindOf(*classes.root))
        return "its root record is of the class \"" + rootClass + "\", not a scene root";
    bool container = false;
    struct SVisit
    {
        std::shared_ptr<IXMLNode> node;
        std::vector<std::string> path; // the names from the root down to node
    };
    std::vector<SVisit> stack{{root, {Attribute(*root, "NAME")}}};
    while (!stack.empty())
    {
        SVisit visit = std::move(stack.back());
        stack.pop_back();
        for (uint32_t i = visit.node->GetChildCount(); i-- > 0;)
        {
            const std::shared_ptr<IXMLNode> child = visit.node->GetChild(i);
            if (!child || !IsObjectRecord(*child))
                continue;
            const std::string name = Attribute(*child, "NAME");
            const std::string className = Attribute(*child, "CLASSNAME");
            const std::shared_ptr<CClassTypeInfo> type = FindClass(className);
            if (!type)
            {
                // Kept whole (a copy: a removed child is not the caller's to
                // keep), in the order of the file.
                const std::shared_ptr<IXMLNode> record = CreateXMLNode();
                CopyRecord(*child, *record);
                kept.insert(kept.begin(), {visit.path, record, className});
                visit.node->RemoveChild(i);
                continue;
            }
            if (!classes.Belongs(className, *type))
                return "its record \"" + name + "\" is of the class " + className +
                       ", which does not belong in an achievements file";
            container = container || classes.IsContainer(*type);
            std::vector<std::string> path = visit.path;
            path.push_back(name);
            stack.push_back({child, std::move(path)});
        }
    }
    if (classes.needsContainer && !container)
        return "it holds no achievement container";
    return std::string();
}

// The record below the document's root that the names lead to (the first
// name is the root's own), or the root record when they lead nowhere.
std::shared_ptr<IXMLNode> FindRecord(const std::shared_ptr<IXMLNode>& document, const std::vector<std::string>& path)
{
    std::shared_ptr<IXMLNode> root;
    for (uint32_t i = 0; document && i < document->GetChildCount() && !root; ++i)
        if (const std::shared_ptr<IXMLNode> child = document->GetChild(i); child && IsObjectRecord(*child))
            root = child;
    std::shared_ptr<IXMLNode> at = root;
    for (size_t depth = 1; at && depth < path.size(); ++depth)
    {
        std::shared_ptr<IXMLNode> next;
        for (uint32_t i = 0; i < at->GetChildCount() && !next; ++i)
            if (const std::shared_ptr<IXMLNode> child = at->GetChild(i);
                child && IsObjectRecord(*child) && Attribute(*child, "NAME") == path[depth])
                next = child;
        if (!next)
            return root;
        at = next;
    }
    return at;
}
} // namespace

// ---- ProfileMonitor

void ProfileMonitor::OnGameStarted(const std::shared_ptr<IProfile>& profile, int32_t content)
{
    m_achievements->OnGameStarted(profile, content);
}

void ProfileMonitor::OnProfilesSaved()
{
    m_achievements->OnProfilesSaved();
}

void ProfileMonitor::OnProfileDeleted(const std::shared_ptr<IProfile>& profile)
{
    m_achievements->OnProfileDeleted(profile);
}

void ProfileMonitor::OnSaveFileDeleted(const std::shared_ptr<IProfile>& /*profile*/, int32_t /*content*/)
{
    // A deleted save file leaves the achievements as they are.
}

void ProfileMonitor::OnDifficultyChanged(const std::shared_ptr<IProfile>& profile, int32_t difficulty)
{
    m_achievements->OnDifficultyChanged(profile, difficulty);
}

// ---- CProject_Achievements

TARVO_IMPLEMENT_CLASS(CProject_Achievements, 0)

bool CProject_Achievements::RegisterFields(const std::shared_ptr<CClassTypeInfo>& type)
{
    SetFieldListProvider(
        ApplyFieldFlags(type->AddField(CreateClassField("", "Primary Type", &CProject_Achievements::m_primaryType)),
                        kFieldEnumerated),
        &EnumListProvider<EEnumList::SocialService>);
    return true;
}

CProject_Achievements::~CProject_Achievements()
{
    if (m_profileMonitor)
        if (const auto profiles = CProfileManager::GetInstance())
            profiles->RemoveProfileMonitor(m_profileMonitor);
}

std::string CProject_Achievements::GetAchievementsFileName(const std::string& key)
{
    static constexpr char kDigits[] = "0123456789ABCDEF";
    // A key whose hexadecimal name would pass a file name's 255 bytes: the
    // hexadecimal of its first bytes, then a 64-bit FNV-1a digest of all of it.
    constexpr size_t kLongestKey = (255 - 4) / 2;
    constexpr size_t kKeptBytes = 100;
    const bool digested = key.size() > kLongestKey;
    const size_t shown = digested ? kKeptBytes : key.size();
    std::string name;
    name.reserve(shown * 2 + 22);
    for (size_t i = 0; i < shown; ++i)
    {
        const auto byte = static_cast<unsigned char>(key[i]);
        name += kDigits[byte >> 4];
        name += kDigits[byte & 0x0F];
    }
    if (digested)
    {
        uint64_t digest = 14695981039346656037ull;
        for (const char c : key)
        {
            digest ^= static_cast<unsigned char>(c);
            digest *= 1099511628211ull;
        }
        name += '-';
        for (int shift = 60; shift >= 0; shift -= 4)
            name += kDigits[(digest >> shift) & 0x0F];
    }
    return name + ".ach";
}

void CProject_Achievements::OnCreate(bool loading)
{
    CProject_Hierarchy::OnCreate(loading);
    if (!loading)
        RegisterProfileMonitor();
}

void CProject_Achievements::OnLoad()
{
    CProject_Hierarchy::OnLoad();
    RegisterProfileMonitor();
}

void CProject_Achievements::Destroy()
{
    CProject_Hierarchy::Destroy();
    if (m_profileMonitor)
    {
        if (const auto profiles = CProfileManager::GetInstance())
            profiles->RemoveProfileMonitor(m_profileMonitor);
        m_profileMonitor.reset();
    }
}

void CProject_Achievements::RegisterProfileMonitor()
{
    const auto profiles = CProfileManager::GetInstance();
    if (m_profileMonitor && profiles)
        profiles->RemoveProfileMonitor(m_profileMonitor);
    m_profileMonitor = std::make_shared<ProfileMonitor>(this);
    if (profiles)
        profiles->AddProfileMonitor(m_profileMonitor);
}

void CProject_Achievements::OnPropertyChange(const std::shared_ptr<CClassField>& field)
{
    if (field && field->GetName() == "Primary Type")
    {
        const int wanted = m_primaryType;
        m_primaryType = m_appliedPrimaryType;
        SaveAchievements();
        ClearAchievements();
        m_primaryType = wanted;
        m_appliedPrimaryType = wanted;
        m_profileKey = GetProfileKey();
        LoadAchievements();
        PushProgress();
    }
    CProject_Hierarchy::OnPropertyChange(field);
}

// ---- Events

void CProject_Achievements::Notify(const SAchievementEvent& event)
{
    const std::shared_ptr<CProject> project = GetProjectRoot();
    const std::shared_ptr<CProject_GameContent> content = project ? project->GetCurrentGameContent() : nullptr;
    if (content && content->GetContentType() == 2)
        return; // the extras count for no achievement
    if (event.timeGiven)
    {
        m_queue.push_back(event);
        return;
    }
    float seconds = 0.0f;
    if (!GetContentSeconds(project, true, seconds))
        TARVO_LOG_WARNING(0, "Failed to get game content. Event time will be set to zero. This is acceptable only "
                             "for Enter Game event.");
    m_queue.emplace_back(event, seconds);
}

std::string CProject_Achievements::FormatEvent(const SAchievementEvent& event)
{
    const int hundredths = int(event.time * 100.0f);
    char time[48];
    std::snprintf(time, sizeof(time), "%3d:%02d:%02d: ", hundredths / 6000, hundredths / 100 % 60,
                  hundredths % 100);
    std::string line = std::string("Game event ") + time;
    if (event.attribute != 0)
        line += EAchievementEventAttribute::ToString(event.attribute) + " ";
    line += EAchievementEvent::ToString(event.event) + " ";
    if (event.object)
        line += "\"" + event.object->GetName() + "\" ";
    line += EAchievementCategory::ToString(event.category);
    return line;
}

void CProject_Achievements::Broadcast()
{
    SyncWithCurrentProfile();
    if (m_queue.empty())
        return;
    // Events reported while these are handed on wait for the next frame.
    std::deque<SAchievementEvent> events;
    events.swap(m_queue);
    if (m_profileKey.empty())
        return;
    bool changed = false;
    for (const SAchievementEvent& event : events)
    {
        TARVO_LOG_DEBUG(1, "%s", FormatEvent(event).c_str());
        if (m_container)
            changed = m_container->NotifyAchievements(event) || changed;
        else
            TARVO_LOG_ERROR(1, "Achievements: Context is set, but container is invalid. Event was missed.");
    }
    if (changed)
        SaveAchievements();
}

// ---- Players

std::string CProject_Achievements::GetProfileKey() const
{
    const auto profiles = CProfileManager::GetInstance();
    const std::shared_ptr<IProfile> profile = profiles ? profiles->GetCurrentProfile() : nullptr;
    const std::string name = profile ? profile->GetName() : std::string();
    return name.empty() ? std::string(kDefaultProfileKey) : name;
}

bool CProject_Achievements::HasAchievementsFile(const std::string& key) const
{
    const auto profiles = Profiles();
    if (!profiles)
        return false;
    const std::string resolved = Platform::ResolvePath(profiles->GetProfilesPath() + GetAchievementsFileName(key));
    std::error_code error;
    return !resolved.empty() && std::filesystem::exists(resolved, error);
}

void CProject_Achievements::SyncWithCurrentProfile()
{
    const std::string key = GetProfileKey();
    if (key == m_profileKey)
        return;
    // What was achieved before there was any player (the game makes its
    // first player only when it first saves) belongs to the first player who
    // has no achievements of their own yet: it goes over instead of being
    // replaced by the defaults, and is written under that player's name.
    if (m_profileKey == kDefaultProfileKey && m_scene && m_scene->HasRoot() && !HasAchievementsFile(key))
    {
        m_profileKey = key;
        SaveAchievements();
        PushProgress();
        return;
    }
    SaveAchievements();
    ClearAchievements();
    m_profileKey = key;
    LoadAchievements();
    PushProgress();
}

void CProject_Achievements::PushProgress()
{
    if (m_container)
        m_container->PushAllProgress();
}

bool CProject_Achievements::SaveAchievements()
{
    const std::shared_ptr<CProject> project = GetProjectRoot();
    if (!project || project->AreSavesDisabled() || m_profileKey.empty() || !m_container || !m_scene ||
        m_profileKey == kDefaultProfileKey)
        return false;
    const auto profiles = Profiles();
    if (!profiles)
        return false;
    const std::string path = profiles->GetProfilesPath() + GetAchievementsFileName(m_profileKey);
    // A file there that the take-up did not read goes aside first: what it
    // holds is never written over.
    if (!m_unreadPath.empty() && m_unreadPath == path)
    {
        if (!profiles->MoveAsideIfThere(path, m_unreadSuffix))
        {
            TARVO_LOG_ERROR(1, "Saving achievements failed: %s was not read and cannot be moved aside; it is kept "
                               "and this player's achievements are not written",
                            path.c_str());
            return false;
        }
        m_unreadPath.clear();
        m_unreadSuffix.clear();
    }

    const std::shared_ptr<IXMLNode> document = CreateXMLNode();
    if (!m_scene->SaveRootToNode(document))
    {
        TARVO_LOG_ERROR(1, "Could not write %s: the achievements could not be written as XML", path.c_str());
        return false;
    }
    // What the file held of classes this build lacks goes back where it was.
    for (const SKeptEntry& entry : m_keptEntries)
        if (const std::shared_ptr<IXMLNode> parent = FindRecord(document, entry.parentPath))
            CopyRecord(*entry.record, *parent->AddChild());
    if (!profiles->WriteDocument(document, path, kMaxAchievementsFileSize, nullptr))
    {
        TARVO_LOG_ERROR(1, "Saving achievements failed: %s could not be written; the previous file is kept",
                        path.c_str());
        return false;
    }
    return true;
}

bool CProject_Achievements::LoadDefaults()
{
    m_scene->Clear();
    if (m_scene->Load(GetFileName(), true))
    {
        LearnDefinitions();
        return true;
    }
    TARVO_LOG_ERROR(1, "Achievements: the defaults %s could not be loaded", GetFileName().c_str());
    return false;
}

void CProject_Achievements::LearnDefinitions()
{
    if (m_definitionsKnown || !m_scene || !m_scene->HasRoot())
        return;
    const SAchievementClasses kinds;
    if (const std::shared_ptr<IHierarchyObjectCollection> objects =
            m_scene->FindObjectsOfType(CHierarchyObject::GetStaticTypeInfo()))
        for (int i = 0; i < objects->GetCount(); ++i)
            if (const std::shared_ptr<IHierarchyObject> object = objects->GetObject(i))
            {
                m_definedClasses.insert(object->GetClassName());
                if (const std::shared_ptr<CClassTypeInfo> type = FindClass(object->GetClassName()))
                    m_definesContainer = m_definesContainer || kinds.IsContainer(*type);
            }
    m_definitionsKnown = true;
}

void CProject_Achievements::LoadAchievements()
{
    m_keptEntries.clear();
    m_unreadPath.clear();
    m_unreadSuffix.clear();
    if (m_profileKey.empty() || !m_scene)
        return;
    const auto profiles = Profiles();
    const std::string path =
        profiles ? profiles->GetProfilesPath() + GetAchievementsFileName(m_profileKey) : std::string();
    const std::string resolved = profiles ? Platform::ResolvePath(path) : std::string();
    auto reader = resolved.empty() ? nullptr : std::make_shared<CStreamReader>(resolved);
    if (!reader || !reader->Initialize(false))
    {
        // A file that is there but cannot be read is kept as it is; the next
        // save moves it aside before it writes (SaveAchievements). Without a
        // profile manager (gone at shutdown) there is no file to look at.
        if (profiles && profiles->IsFileThere(path))
        {
            TARVO_LOG_ERROR(1, "Achievements file %s cannot be read; it is kept and the defaults are loaded",
                            path.c_str());
            m_unreadPath = path;
            m_unreadSuffix = ".unloaded";
        }
        LoadDefaults();
        return;
    }
    // The definitions tell what a player's file may hold: read once.
    if (!m_definitionsKnown)
        LoadDefaults();
    std::string fault;
    std::shared_ptr<IXMLNode> document;
    if (reader->GetSize() > kMaxAchievementsFileSize)
        fault = "it is larger than an achievements file may be";
    else
    {
        bool parsed = false;
        document = LoadXML(reader, 0, &parsed);
        if (!parsed || !document)
            fault = "it is not a whole XML document";
    }
    reader.reset();
    std::vector<SKeptEntry> kept;
    if (fault.empty())
    {
        SAchievementClasses classes;
        classes.defined = m_definedClasses;
        classes.needsContainer = m_definesContainer;
        fault = CheckAchievementsDocument(document, classes, kept);
    }
    if (fault.empty())
    {
        if (m_scene->LoadFromNodeCleared(document, true))
        {
            for (const SKeptEntry& entry : kept)
                TARVO_LOG_WARNING(1, "Achievements file %s: the record \"%s\" is of the class \"%s\", which this "
                                     "game does not know; it is kept as it is",
                                  path.c_str(), Attribute(*entry.record, "NAME").c_str(), entry.className.c_str());
            m_keptEntries = std::move(kept);
            return;
        }
        fault = "its objects do not load";
    }
    // The file stays whole for inspection, and the player starts anew.
    TARVO_LOG_ERROR(1, "Achievements file %s is not read: %s; it is moved aside and the defaults are loaded",
                    path.c_str(), fault.c_str());
    if (!profiles->MoveAside(path, ".corrupt"))
    {
        m_unreadPath = path;
        m_unreadSuffix = ".corrupt";
    }
    LoadDefaults();
}

void CProject_Achievements::ClearAchievements()
{
    // Until the first player is taken up the scene holds the definitions the
    // project loaded.
    LearnDefinitions();
    m_profileKey.clear();
    m_keptEntries.clear();
    m_unreadPath.clear();
    m_unreadSuffix.clear();
    if (m_scene)
        m_scene->Clear();
}

// ---- Profile events

void CProject_Achievements::OnGameStarted(const std::shared_ptr<IProfile>& profile, int32_t /*content*/)
{
    const auto profiles = CProfileManager::GetInstance();
    if (!profiles || !profile || profiles->GetCurrentProfile() != profile)
        return;
    if (m_container)
        m_container->ResetUncompletedProgress();
}

void CProject_Achievements::OnProfilesSaved()
{
    // The player saved may have become current since the last frame (the
    // game makes its first player when it saves on the way out); before the
    // first take-up the next frame takes the player up.
    if (!m_profileKey.empty())
        SyncWithCurrentProfile();
    SaveAchievements();
}

void CProject_Achievements::OnProfileDeleted(const std::shared_ptr<IProfile>& profile)
{
    const auto profiles = Profiles();
    if (!profiles || !profile)
        return;
    const std::string name = profile->GetName();
    const std::string resolved =
        Platform::ResolvePath(profiles->GetProfilesPath() + GetAchievementsFileName(name));
    IDurableFileOps& ops = profiles->GetFileOps();
    if (!resolved.empty() && ops.Exists(resolved))
    {
        if (ops.Remove(resolved))
            ops.SyncFolder(FolderOf(resolved));
        else
            TARVO_LOG_ERROR(1, "Could not delete the achievements file %s: %s", resolved.c_str(),
                            ops.LastError().c_str());
    }
    if (m_profileKey == name)
        ClearAchievements();
    // The manager tells its monitors before the deleted profile leaves the
    // list, so it may still be the current one: taking it up again now would
    // write its file back at the profiles' save that ends the deletion. The
    // next broadcast takes up whoever is current then.
    if (profiles->GetCurrentProfile() == profile)
        return;
    SyncWithCurrentProfile();
}

void CProject_Achievements::OnDifficultyChanged(const std::shared_ptr<IProfile>& /*profile*/, int32_t /*difficulty*/)
{
    float seconds = 0.0f;
    GetContentSeconds(GetProjectRoot(), false, seconds);
    Notify(SAchievementEvent(SAchievementEvent(EAchievementEvent::Change, EAchievementCategory::Difficulty), seconds));
}

// ---- The project's entry for scene objects

std::shared_ptr<IHierarchyObject> CProject::GetAchievementsNode() const
{
    return m_achievements;
}

void CProject::NotifyAchievementEvent(int event, int attribute, int category,
                                      const std::shared_ptr<IHierarchyObject>& object, float time)
{
    if (!m_achievements)
        return;
    const SAchievementEvent record(event, attribute, category, std::dynamic_pointer_cast<CHierarchyObject>(object));
    m_achievements->Notify(time >= 0.0f ? SAchievementEvent(record, time) : record);
}

void RegisterAchievementsClasses()
{
    CProject_Achievements::GetStaticTypeInfo();
}
} // namespace Tarvo
