#include "project/Achievements.h"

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

#include <cstdio>
#include <filesystem>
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

// The played time of the project's current game content in seconds; false
// without a project or a current content.
bool GetContentSeconds(const std::shared_ptr<CProject>& project, float& seconds)
{
    const std::shared_ptr<CProject_GameContent> content = project ? project->GetCurrentGameContent() : nullptr;
    if (!content)
        return false;
    seconds = float(int32_t(content->GetPlayedTime())) * 0.001f;
    return true;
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
    type->AddField(CreateClassField("", "Primary Type", &CProject_Achievements::m_primaryType));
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
    std::string name;
    name.reserve(key.size() * 2 + 4);
    for (const char c : key)
    {
        const auto byte = static_cast<unsigned char>(c);
        name += kDigits[byte >> 4];
        name += kDigits[byte & 0x0F];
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
        m_profileKey = GetCurrentProfileKey();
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
    if (!GetContentSeconds(project, seconds))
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

std::string CProject_Achievements::GetCurrentProfileKey() const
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
    const std::string key = GetCurrentProfileKey();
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

    const std::shared_ptr<IXMLNode> document = CreateXMLNode();
    if (!m_scene->SaveRootToNode(document))
    {
        TARVO_LOG_ERROR(1, "Could not write %s: the achievements could not be written as XML", path.c_str());
        return false;
    }
    if (!profiles->WriteDocument(document, path, kMaxAchievementsFileSize, nullptr))
    {
        TARVO_LOG_ERROR(1, "Saving achievements failed: %s could not be written; the previous file is kept",
                        path.c_str());
        return false;
    }
    return true;
}

void CProject_Achievements::LoadAchievements()
{
    if (m_profileKey.empty() || !m_scene)
        return;
    const auto profiles = Profiles();
    if (profiles)
    {
        const std::string path = profiles->GetProfilesPath() + GetAchievementsFileName(m_profileKey);
        const std::string resolved = Platform::ResolvePath(path);
        auto reader = resolved.empty() ? nullptr : std::make_shared<CStreamReader>(resolved);
        if (reader && reader->Initialize(false))
        {
            bool ok = reader->GetSize() <= kMaxAchievementsFileSize;
            std::shared_ptr<IXMLNode> document;
            if (ok)
                document = LoadXML(reader, 0, &ok);
            reader.reset();
            if (ok && document && m_scene->LoadFromNodeCleared(document, true))
                return;
            // A damaged file stays for inspection; the player starts anew.
            TARVO_LOG_ERROR(1, "Achievements file %s cannot be read; the defaults are loaded", path.c_str());
            profiles->MoveAside(path, ".corrupt");
        }
    }
    m_scene->Clear();
    if (!m_scene->Load(GetFileName(), true))
        TARVO_LOG_ERROR(1, "Achievements: the defaults %s could not be loaded", GetFileName().c_str());
}

void CProject_Achievements::ClearAchievements()
{
    m_profileKey.clear();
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
    GetContentSeconds(GetProjectRoot(), seconds);
    Notify(SAchievementEvent(SAchievementEvent(EAchievementEvent::Change, EAchievementCategory::Difficulty), seconds));
}

// ---- The project's entry for scene objects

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
