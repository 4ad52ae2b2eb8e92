// Played time and the save package of a game content.
#include "core/Kelm.h"
#include "io/AsyncTask.h"
#include "io/DurableWrite.h"
#include "io/FileSystem.h"
#include "io/IHierarchy.h"
#include "io/IOManager.h"
#include "io/MemoryStream.h"
#include "io/PackageCreator.h"
#include "kernel/Log.h"
#include "kernel/Platform.h"
#include "kernel/Profiler.h"
#include "kernel/Threads.h"
#include "kernel/WorkerPool.h"
#include "project/GameContent.h"
#include "project/Profile.h"
#include "project/ProfileManager.h"
#include "project/Project.h"
#include "scene/Hierarchy.h"

#include <algorithm>
#include <atomic>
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
    if (m_keepPlayerSave)
        return;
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

// A save made ready on the main thread: the package's entries as bytes and
// where they go. Writing it touches files only.
struct CProject_GameContent::SSaveJob
{
    struct SEntry
    {
        std::string name;
        std::vector<uint8_t> bytes;
    };
    std::string contentName;
    std::string folder;
    std::string saveName;
    std::string backupPath;
    bool backups = false;
    IDurableFileOps* ops = nullptr;
    SPackageFormat format;
    std::vector<SEntry> entries;
    // Set by the writer when it has ended (the task's thread, or the caller).
    std::atomic<bool> done{false};
    bool written = false;
    bool reported = false;

    // The package while it is written, and whether every step so far
    // succeeded. A synchronous save writes each entry into it on a lane of
    // the worker pool while the next scene is serialized; step is the last
    // entry handed to the lane.
    std::unique_ptr<CPackageCreator> package;
    bool opened = false;  // the package has its file (read by the opening thread only)
    bool writing = false; // read and set by the steps, read by others after Settle
    WorkerPool::LaneId lane = WorkerPool::kNoLane;
    std::shared_ptr<PoolJob> step;

    SSaveJob() = default;
    SSaveJob(const SSaveJob&) = delete;
    SSaveJob& operator=(const SSaveJob&) = delete;
    // A job given up with entries still on the lane waits for them; its
    // package, not saved, is then discarded.
    ~SSaveJob() { Settle(); }

    void OpenPackage()
    {
        SDurableWriteOptions options;
        options.keepBackup = backups;
        options.backupPath = backupPath;
        options.ops = ops;
        options.overlapSync = true;
        package = std::make_unique<CPackageCreator>(saveName, folder, format, options);
        opened = package->HasOutput();
        writing = opened;
    }
    // Adds entry index to the open package: along=true hands it to the lane
    // (or adds it here, after the lane's steps, when the pool takes no job
    // or this is one of its threads). syncAfter: more entries follow, so the
    // device may take what the package holds while they are made.
    void AddEntry(size_t index, bool along, bool syncAfter = false)
    {
        // Read in place: the job keeps the bytes while the package is written.
        auto source = std::make_shared<CMemoryStreamReader>(
            const_cast<std::vector<uint8_t>*>(&entries[index].bytes), entries[index].name.c_str());
        // Unset while the entry goes in: a step that ends by an exception (on
        // the pool, which only logs it) leaves the package unsaved.
        auto add = [this, source, syncAfter]
        {
            const bool before = writing;
            writing = false;
            writing = before && package->AddStream(source);
            if (writing && syncAfter)
                package->StartSync();
        };
        if (along)
        {
            const std::shared_ptr<WorkerPool> pool = WorkerPool::Shared();
            if (!pool->IsPoolThread())
                if (std::shared_ptr<PoolJob> next = pool->Submit(add, lane))
                {
                    step = std::move(next);
                    return;
                }
        }
        Settle();
        add();
    }
    // Returns once every entry handed to the lane is in the package.
    void Settle()
    {
        if (step)
            step->Wait();
        step.reset();
    }
};

void CProject_GameContent::FinishJob(const char* poll)
{
    FireTrigger("JobCompleted");
    if (const std::shared_ptr<CProject> project = FindProjectAbove(*this))
        project->DisconnectTriggerFrom("UpdateWorkingThread", std::dynamic_pointer_cast<IHierarchyObject>(GetSelf()),
                                       poll);
}

bool CProject_GameContent::IsSaveJobRunning() const
{
    return m_saveJob && !m_saveJob->done.load();
}

void CProject_GameContent::PollAsyncSaving()
{
    if (!m_saveJob)
    {
        bool failed = false;
        std::shared_ptr<SSaveJob> job = PrepareSave(failed);
        if (job)
        {
            m_saveJob = job;
            CKelm* const core = CKelm::GetCurrent();
            const std::shared_ptr<IIOManager> io = core != nullptr ? core->GetIOManager() : nullptr;
            m_savingTask = io ? io->CreateAsyncTask() : nullptr;
            if (m_savingTask)
            {
                // The task holds the job, never the content or a scene.
                m_savingTask->SetTask([job](const std::shared_ptr<IAsyncTask>&)
                                      {
                                          Profiler::Scope section("SaveGame");
                                          job->written = WriteSave(*job);
                                          job->done.store(true);
                                      },
                                      false);
                if (!m_savingTask->RunAsync(0))
                    m_savingTask.reset();
            }
            if (!m_savingTask)
            {
                job->written = WriteSave(*job);
                job->done.store(true);
            }
        }
        else if (failed)
            TARVO_LOG_ERROR(1, "Game content %s: the background save could not start; the previous save is kept",
                            GetContentTypeName(m_contentType));
    }
    if (m_saveJob && !m_saveJob->done.load())
        return;
    FinishSaveJob();
}

void CProject_GameContent::KeepSaveMemory(SSaveJob& job)
{
    // Last entry first: the next save takes them from the back, in its order.
    m_spareSaveMemory.clear();
    for (auto entry = job.entries.rbegin(); entry != job.entries.rend(); ++entry)
    {
        entry->bytes.clear();
        m_spareSaveMemory.push_back(std::move(entry->bytes));
    }
    job.entries.clear();
}

void CProject_GameContent::FinishSaveJob()
{
    ReportSaveJob();
    if (m_savingTask)
        m_savingTask->Wait();
    m_savingTask.reset();
    // The job has ended: its writer no longer reads the entries.
    if (m_saveJob && m_saveJob->done.load())
        KeepSaveMemory(*m_saveJob);
    m_saveJob.reset();
    FinishJob("PollAsyncSaving");
    // The content that was left for a loading screen waited for its save.
    if (const std::shared_ptr<CProject> project = FindProjectAbove(*this))
        if (project->GetCurrentGameContent().get() == this)
            project->UnloadCurrentGame();
}

void CProject_GameContent::ReportSaveJob()
{
    if (!m_saveJob || !m_saveJob->done.load() || m_saveJob->reported)
        return;
    m_saveJob->reported = true;
    if (m_saveJob->written)
        TARVO_LOG_INFO(1, "Game content %s: the background save %s%s.kls was written", m_saveJob->contentName.c_str(),
                       m_saveJob->folder.c_str(), m_saveJob->saveName.c_str());
    else
        TARVO_LOG_ERROR(1, "Game content %s: the background save %s%s.kls failed; the previous save is kept",
                        m_saveJob->contentName.c_str(), m_saveJob->folder.c_str(), m_saveJob->saveName.c_str());
}

void CProject_GameContent::WaitForAsyncTask()
{
    if (IsLoadJobRunning())
    {
        TARVO_LOG_INFO(1, "Waiting for loading");
        if (m_loadingTask)
            m_loadingTask->Wait();
        return;
    }
    if (m_saveJob && !m_saveJob->done.load())
    {
        TARVO_LOG_INFO(1, "Waiting for saving");
        if (m_savingTask)
            m_savingTask->Wait();
    }
    ReportSaveJob();
}

std::shared_ptr<CProject_GameContent::SSaveJob> CProject_GameContent::PrepareSave(bool& failed,
                                                                                  bool writeAlong)
{
    failed = false;
    StorePlayedTime();
    if (m_gameCompleted)
    {
        TARVO_LOG_INFO(3, "Game completed, skip save game");
        return nullptr;
    }
    if (m_saveDisabled)
    {
        TARVO_LOG_INFO(3, "Save are disabled for this content, skip save game");
        return nullptr;
    }
    TARVO_LOG_INFO(1, "SAVE GAME");
    failed = true;
    const std::shared_ptr<CProject> project = FindProjectAbove(*this);
    const std::shared_ptr<IProfileManager> manager = CProfileManager::GetInstance();
    auto job = std::make_shared<SSaveJob>();
    job->contentName = GetContentTypeName(m_contentType);
    job->saveName = project ? project->GetSaveFileName(m_contentType, false) : std::string();
    std::string backupName = project ? project->GetSaveFileName(m_contentType, true) : std::string();
    if (!manager || job->saveName.empty() || backupName.empty())
    {
        TARVO_LOG_ERROR(1, "Game content %s: the game was not saved: there is no player to save it for",
                        GetContentTypeName(m_contentType));
        return nullptr;
    }
    // Asking for the names may have made the first player: the time of a
    // first game goes into that player's profile.
    StorePlayedTime();
    if (m_keepPlayerSave)
    {
        const std::string playerSave = job->saveName;
        job->saveName = FreshRunSaveName(playerSave);
        backupName = FreshRunSaveName(playerSave) + "_bak";
        TARVO_LOG_INFO(1, "Game content %s: this run did not load the player's save %s; it is saved apart as %s",
                       GetContentTypeName(m_contentType), playerSave.c_str(), job->saveName.c_str());
    }
    job->folder = manager->GetProfilesPath();
    job->backups = manager->AreProfileBackupsEnabled();
    job->backupPath = job->folder + backupName + ".kls";
    job->ops = &GetSaveFileOps();
    job->format = GetCurrentPackageFormat();
    // Room for every entry up front: entries handed to the lane stay where they are.
    const bool withHud = m_hudHierarchy && !m_hudFile.empty();
    job->entries.reserve((withHud ? 1 : 0) + m_maps.size());
    // The entries this save is to hold: after each but the last the file is
    // synced along while the next scene is serialized.
    const size_t expected =
        (withHud ? 1 : 0) +
        size_t(std::count_if(m_maps.begin(), m_maps.end(),
                             [](const auto& map) { return map.second.contentMap && map.second.hierarchy; }));
    if (writeAlong)
    {
        job->OpenPackage();
        job->lane = WorkerPool::NewLane();
    }
    // An entry joins the job and, written along, goes to the lane; the last
    // one, with no scene left to serialize meanwhile, is written here once
    // the lane is through. Should the entries outgrow their room after all,
    // the lane is done with them before they move.
    auto add = [&job, writeAlong, expected](SSaveJob::SEntry&& entry)
    {
        if (job->entries.size() == job->entries.capacity())
            job->Settle();
        job->entries.push_back(std::move(entry));
        const bool more = job->entries.size() < expected;
        if (writeAlong && job->opened)
            job->AddEntry(job->entries.size() - 1, more, more);
    };

    // Each entry is written into the memory of an entry of the last save.
    auto newEntry = [this](std::string name)
    {
        SSaveJob::SEntry entry{std::move(name), {}};
        if (!m_spareSaveMemory.empty())
        {
            entry.bytes = std::move(m_spareSaveMemory.back());
            entry.bytes.clear();
            m_spareSaveMemory.pop_back();
        }
        return entry;
    };
    // Every scene is serialized here, on the calling thread; a scene that does
    // not serialize leaves the save untouched (a package written along is
    // discarded with the job).
    // The HUD while it still has a scene of its own (it has not moved into a
    // location yet), as XML: the next load from this save reads it back.
    if (withHud)
    {
        SSaveJob::SEntry entry = newEntry(job->saveName + "_" + m_hudFile);
        auto writer = std::make_shared<CMemoryStreamWriter>(entry.bytes);
        const auto hud = std::dynamic_pointer_cast<CHierarchy>(m_hudHierarchy);
        if (!hud || !hud->SaveToStream(writer))
        {
            TARVO_LOG_ERROR(1, "Game content %s: the HUD %s could not be serialized; the save is left as it was",
                            GetContentTypeName(m_contentType), m_hudFile.c_str());
            return nullptr;
        }
        writer.reset();
        add(std::move(entry));
    }
    for (const auto& [node, record] : m_maps)
    {
        if (!record.contentMap || !record.hierarchy)
            continue;
        TARVO_LOG_INFO(1, "Save MAP %s", record.fileName.c_str());
        SSaveJob::SEntry entry = newEntry(GetBinaryFileName(job->saveName + "_" + record.fileName));
        auto writer = std::make_shared<CMemoryStreamWriter>(entry.bytes);
        if (!record.hierarchy->SaveBinary(writer))
        {
            TARVO_LOG_ERROR(1, "Game content %s: the map %s could not be serialized; the save is left as it was",
                            GetContentTypeName(m_contentType), record.fileName.c_str());
            return nullptr;
        }
        writer.reset();
        add(std::move(entry));
    }
    failed = false;
    return job;
}

bool CProject_GameContent::WriteSave(SSaveJob& job)
{
    if (!job.package)
    {
        job.OpenPackage();
        for (size_t i = 0; job.writing && i < job.entries.size(); ++i)
            job.AddEntry(i, false);
    }
    job.Settle();
    const bool written = job.writing && job.package->SavePackage();
    job.package.reset();
    if (!written)
    {
        TARVO_LOG_ERROR(1, "Game content %s: the save %s%s.kls could not be written; the previous save is kept",
                        job.contentName.c_str(), job.folder.c_str(), job.saveName.c_str());
        return false;
    }
    if (!job.backups)
    {
        // Backups are off: an older backup would only mislead a later load.
        const std::string backup = Platform::ResolvePath(job.backupPath);
        if (!backup.empty() && job.ops->Exists(backup))
            job.ops->Remove(backup);
    }
    return true;
}

bool CProject_GameContent::SaveGame(bool async)
{
    if (async)
    {
        // An asynchronous save is written by its job; only the played time
        // enters the profile now.
        StorePlayedTime();
        if (m_gameCompleted)
            TARVO_LOG_INFO(3, "Game completed, skip save game");
        else if (m_saveDisabled)
            TARVO_LOG_INFO(3, "Save are disabled for this content, skip save game");
        return true;
    }
    // A background save of this content ends first: two writers of one save
    // must not race to replace it.
    if (IsAsyncTaskRunning())
        WaitForAsyncTask();
    Profiler::Scope section("SaveGame");
    bool failed = false;
    const std::shared_ptr<SSaveJob> job = PrepareSave(failed, true);
    if (!job)
        return !failed;
    const bool written = WriteSave(*job);
    KeepSaveMemory(*job);
    return written;
}
} // namespace Tarvo
