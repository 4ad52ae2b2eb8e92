// Played time and the save package of a game content.
#include "core/Kelm.h"
#include "io/DurableWrite.h"
#include "io/FileSystem.h"
#include "io/IHierarchy.h"
#include "io/MemoryStream.h"
#include "io/PackageCreator.h"
#include "kernel/Log.h"
#include "kernel/Platform.h"
#include "kernel/Profiler.h"
#include "kernel/Threads.h"
#include "project/GameContent.h"
#include "project/Profile.h"
#include "project/ProfileManager.h"
#include "project/Project.h"
#include "scene/Hierarchy.h"

#include <algorithm>
#include <limits>

namespace Tarvo
{
namespace
{
std::shared_ptr<IProfile> CurrentProfile()
{
    const std::shared_ptr<IProfileManager> manager = CProfileManager::GetInstance();
    return manager ? manager->GetCurrentProfile() : nullptr;
}

CProject_GameContent::Clock g_clock = nullptr;

uint32_t Now()
{
    return g_clock != nullptr ? g_clock() : GetElapsedMilliseconds();
}

} // namespace

void CProject_GameContent::SetClock(Clock clock)
{
    g_clock = clock;
}

void CProject_GameContent::Update(float timeStep)
{
    CProject_Group::Update(timeStep);
    const uint32_t now = Now();
    const std::shared_ptr<CProject> project = FindProjectAbove(*this);
    const bool counts = !m_timerPaused && project && project->GetCurrentContentType() == m_contentType &&
                        !project->IsInGameMenuActive();
    if (counts)
    {
        const uint32_t delta = now - m_lastTick;
        m_playedTime += delta;
        if (delta > m_playedTime)
            m_playedTime = std::numeric_limits<uint32_t>::max();
    }
    m_lastTick = now;
}

void CProject_GameContent::SetTimerActive(bool active)
{
    m_timerPaused = !active;
    if (active)
        m_lastTick = Now();
}

void CProject_GameContent::GameStarted()
{
    TARVO_LOG_INFO(2, "GameContent: GameStarted");
    m_playedTime = 0;
    if (const std::shared_ptr<IProfile> profile = CurrentProfile())
        profile->SetPlayedTime(m_contentType, 0);
}

void CProject_GameContent::GameFinished()
{
    m_gameCompleted = true;
    TARVO_LOG_INFO(2, "GameContent: GameFinished");
    // The platform's game service is told of a finished standard game when
    // platform services are installed (this build carries none).
}

void CProject_GameContent::StorePlayedTime()
{
    if (const std::shared_ptr<IProfile> profile = CurrentProfile())
        profile->SetPlayedTime(m_contentType,
                               int32_t(std::min<uint32_t>(m_playedTime, std::numeric_limits<int32_t>::max())));
}

std::string CProject_GameContent::GetBinaryFileName(const std::string& fileName)
{
    static const std::string kScene = ".kelmmap";
    if (fileName.size() < kScene.size() || fileName.compare(fileName.size() - kScene.size(), kScene.size(), kScene) != 0)
        return fileName;
    return fileName.substr(0, fileName.size() - 3) + "bin";
}

namespace
{
void FinishJob(CProject_GameContent& content, const char* poll)
{
    content.FireTrigger("JobCompleted");
    if (const std::shared_ptr<CProject> project = FindProjectAbove(content))
        project->DisconnectTriggerFrom("UpdateWorkingThread",
                                       std::dynamic_pointer_cast<IHierarchyObject>(content.GetSelf()), poll);
    // The project finishes a content unload that waited for the save when
    // location switching comes.
}
} // namespace

void CProject_GameContent::PollAsyncLoading()
{
    LoadGame(true);
    FinishJob(*this, "PollAsyncLoading");
}

void CProject_GameContent::PollAsyncSaving()
{
    SaveGame(false);
    FinishJob(*this, "PollAsyncSaving");
}

bool CProject_GameContent::SaveGame(bool async)
{
    StorePlayedTime();
    if (m_gameCompleted)
    {
        TARVO_LOG_INFO(3, "Game completed, skip save game");
        return true;
    }
    if (m_saveDisabled)
    {
        TARVO_LOG_INFO(3, "Save are disabled for this content, skip save game");
        return true;
    }
    if (async)
        return true;
    TARVO_LOG_INFO(1, "SAVE GAME");
    Profiler::Scope section("SaveGame");

    const std::shared_ptr<CProject> project = FindProjectAbove(*this);
    const std::shared_ptr<IProfileManager> manager = CProfileManager::GetInstance();
    const std::string saveName = project ? project->GetSaveFileName(m_contentType, false) : std::string();
    const std::string backupName = project ? project->GetSaveFileName(m_contentType, true) : std::string();
    if (!manager || saveName.empty() || backupName.empty())
    {
        TARVO_LOG_ERROR(1, "Game content %s: the game was not saved: there is no player to save it for",
                        GetContentTypeName(m_contentType));
        return false;
    }
    const std::string folder = manager->GetProfilesPath();
    const bool backups = manager->AreProfileBackupsEnabled();

    // Every scene is serialized here, on the calling thread, before the file
    // is opened: a scene that does not serialize leaves the save untouched.
    struct SEntry
    {
        std::string name;
        std::vector<uint8_t> bytes;
    };
    std::vector<SEntry> entries;
    // The HUD while it still has a scene of its own (it has not moved into a
    // location yet), as XML: the next load from this save reads it back.
    if (m_hudHierarchy && !m_hudFile.empty())
    {
        SEntry entry{saveName + "_" + m_hudFile, {}};
        auto writer = std::make_shared<CMemoryStreamWriter>(entry.bytes);
        const auto hud = std::dynamic_pointer_cast<CHierarchy>(m_hudHierarchy);
        if (!hud || !hud->SaveToStream(writer))
        {
            TARVO_LOG_ERROR(1, "Game content %s: the HUD %s could not be serialized; the save is left as it was",
                            GetContentTypeName(m_contentType), m_hudFile.c_str());
            return false;
        }
        writer.reset();
        entries.push_back(std::move(entry));
    }
    for (const auto& [node, record] : m_maps)
    {
        if (!record.contentMap || !record.hierarchy)
            continue;
        TARVO_LOG_INFO(1, "Save MAP %s", record.fileName.c_str());
        SEntry entry{GetBinaryFileName(saveName + "_" + record.fileName), {}};
        auto writer = std::make_shared<CMemoryStreamWriter>(entry.bytes);
        if (!record.hierarchy->SaveBinary(writer))
        {
            TARVO_LOG_ERROR(1, "Game content %s: the map %s could not be serialized; the save is left as it was",
                            GetContentTypeName(m_contentType), record.fileName.c_str());
            return false;
        }
        writer.reset();
        entries.push_back(std::move(entry));
    }

    SDurableWriteOptions options;
    options.keepBackup = backups;
    options.backupPath = folder + backupName + ".kls";
    options.ops = &GetSaveFileOps();
    CPackageCreator package(saveName, folder, GetCurrentPackageFormat(), options);
    bool written = package.HasOutput();
    for (const SEntry& entry : entries)
    {
        if (!written)
            break;
        written = package.AddStream(std::make_shared<CMemoryStreamReader>(
            entry.bytes.data(), uint32_t(entry.bytes.size()), entry.name.c_str()));
    }
    written = written && package.SavePackage();
    if (!written)
    {
        TARVO_LOG_ERROR(1, "Game content %s: the save %s%s.kls could not be written; the previous save is kept",
                        GetContentTypeName(m_contentType), folder.c_str(), saveName.c_str());
        return false;
    }
    if (!backups)
    {
        // Backups are off: an older backup would only mislead a later load.
        const std::string backup = Platform::ResolvePath(options.backupPath);
        IDurableFileOps& ops = GetSaveFileOps();
        if (!backup.empty() && ops.Exists(backup))
            ops.Remove(backup);
    }
    return true;
}
} // namespace Tarvo
