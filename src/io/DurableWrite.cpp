#include "io/DurableWrite.h"

#include "io/StreamLimits.h"
#include "kernel/Log.h"
#include "kernel/Platform.h"
#include "kernel/WorkerPool.h"
#include "platform/FileIo.h"
#include "platform/RawFile.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstring>
#include <limits>
#include <map>
#include <mutex>
#include <set>

namespace Tarvo
{
namespace
{
constexpr size_t kBufferSize = 256 * 1024;
using StreamLimits::kMaxStreamSize;
constexpr int kTempAttempts = 64;

// The write buffer of the last writer that ended on this thread, kept for the
// next one: a file is often written again and again (saves, profiles) through
// a fresh writer, and a fresh buffer of this size costs fresh pages each time.
std::vector<uint8_t>& SpareBuffer()
{
    thread_local std::vector<uint8_t> spare;
    return spare;
}

void TakeSpareBuffer(std::vector<uint8_t>& buffer)
{
    std::vector<uint8_t>& spare = SpareBuffer();
    if (buffer.capacity() < kBufferSize && spare.capacity() >= kBufferSize)
        buffer.swap(spare);
    buffer.clear();
    buffer.reserve(kBufferSize);
}

void ReturnSpareBuffer(std::vector<uint8_t>& buffer)
{
    std::vector<uint8_t>& spare = SpareBuffer();
    if (buffer.capacity() > spare.capacity())
        buffer.swap(spare);
    buffer.clear();
    buffer.shrink_to_fit();
}

std::string FolderOf(const std::string& path)
{
    const size_t slash = path.rfind('/');
    return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

uint64_t NextTempNumber()
{
    static std::atomic<uint64_t> counter{
        uint64_t(std::chrono::steady_clock::now().time_since_epoch().count()) & 0xFFFFFFu};
    return counter.fetch_add(1, std::memory_order_relaxed);
}

constexpr int64_t kReadPiece = 1024 * 1024;
// The least a sync started along the write takes: a few pages are not worth
// a flush of the device.
constexpr uint64_t kStartSyncMin = 64 * 1024;

// The temporary names that live writers of this process hold. A name is
// registered before its file is created and released after it is gone or
// renamed, so a sweep for stale temporaries never removes a live one.
struct SLiveTemporaries
{
    std::mutex mutex;
    std::set<std::string> paths;
};

SLiveTemporaries& LiveTemporaries()
{
    static SLiveTemporaries live;
    return live;
}

void HoldName(const std::string& path)
{
    SLiveTemporaries& live = LiveTemporaries();
    std::lock_guard<std::mutex> lock(live.mutex);
    live.paths.insert(path);
}

void ReleaseName(const std::string& path)
{
    SLiveTemporaries& live = LiveTemporaries();
    std::lock_guard<std::mutex> lock(live.mutex);
    live.paths.erase(path);
}

// True when name is prefix followed by ".tmp-" and one or more digits.
bool IsTemporaryOf(const std::string& name, const std::string& prefix)
{
    static const std::string kMark = ".tmp-";
    if (name.size() <= prefix.size() + kMark.size() || name.compare(0, prefix.size(), prefix) != 0 ||
        name.compare(prefix.size(), kMark.size(), kMark) != 0)
        return false;
    return std::all_of(name.begin() + std::ptrdiff_t(prefix.size() + kMark.size()), name.end(),
                       [](char c) { return c >= '0' && c <= '9'; });
}

// Removes the temporaries of target (and of its backup) that no live writer of
// this process holds: they were left by a process that ended mid-write.
void RemoveStaleTemporaries(IDurableFileOps& ops, const std::string& target, const std::string& backup)
{
    const std::string folder = FolderOf(target);
    const std::string base = target.substr(folder.size());
    const std::string backupBase = FolderOf(backup) == folder ? backup.substr(folder.size()) : std::string();
    std::vector<std::string> names;
    if (!ops.ListFolder(folder.empty() ? std::string(".") : folder, names))
        return;
    SLiveTemporaries& live = LiveTemporaries();
    std::lock_guard<std::mutex> lock(live.mutex);
    for (const std::string& name : names)
    {
        if (!IsTemporaryOf(name, base) && (backupBase.empty() || !IsTemporaryOf(name, backupBase)))
            continue;
        const std::string path = folder + name;
        if (live.paths.count(path) != 0)
            continue;
        if (ops.Remove(path))
            TARVO_LOG_WARNING(1, "Removed %s, left over by an interrupted write", path.c_str());
    }
}

// Reads size bytes through readAt in bounded pieces, handing each to sink with
// its offset; false when a piece cannot be read whole or sink refuses it.
bool ReadInPieces(const DurableReadAt& readAt, uint64_t size,
                  const std::function<bool(const uint8_t* bytes, size_t count, uint64_t offset)>& sink)
{
    std::vector<uint8_t> piece(size_t(std::min<uint64_t>(size, uint64_t(kReadPiece))));
    for (uint64_t done = 0; done < size;)
    {
        const int64_t want = int64_t(std::min<uint64_t>(size - done, uint64_t(kReadPiece)));
        if (readAt(piece.data(), want, done) != want || !sink(piece.data(), size_t(want), done))
            return false;
        done += uint64_t(want);
    }
    return true;
}

// Where the file system has no hard links, the backup is a synced copy.
bool CopyForBackup(IDurableFileOps& ops, const std::string& from, const std::string& to)
{
    const int source = ops.OpenRead(from);
    if (source < 0)
        return false;
    const int64_t size = ops.Size(source);
    const int fd = size < 0 ? -1 : ops.CreateExclusive(to);
    if (fd < 0)
    {
        ops.Close(source);
        return false;
    }
    const DurableReadAt readAt = [&ops, source](void* buffer, int64_t count, uint64_t offset)
    { return ops.Read(source, buffer, count, int64_t(offset)); };
    const bool copied = ReadInPieces(readAt, uint64_t(size),
                                     [&ops, fd](const uint8_t* bytes, size_t count, uint64_t offset)
                                     { return ops.Write(fd, bytes, int64_t(count), int64_t(offset)) == int64_t(count); });
    const bool ok = copied && ops.Sync(fd);
    ops.Close(source);
    if (!ops.Close(fd) || !ok)
    {
        ops.Remove(to);
        return false;
    }
    return true;
}
} // namespace

const char* DurableStepName(EDurableStep step)
{
    switch (step)
    {
    case EDurableStep::Create:
        return "create";
    case EDurableStep::Write:
        return "write";
    case EDurableStep::Sync:
        return "sync";
    case EDurableStep::Close:
        return "close";
    case EDurableStep::Verify:
        return "verify";
    case EDurableStep::Backup:
        return "backup";
    case EDurableStep::Replace:
        return "replace";
    }
    return "unknown";
}

// ---- CDurableFileOps

int CDurableFileOps::CreateExclusive(const std::string& path)
{
    return Os::RawCreateExclusive(path.c_str());
}

int64_t CDurableFileOps::Write(int fd, const void* data, int64_t count, int64_t offset)
{
    return Os::RawPwrite(fd, data, count, offset);
}

bool CDurableFileOps::Sync(int fd)
{
    return Os::RawSync(fd);
}

bool CDurableFileOps::Close(int fd)
{
    return Os::RawClose(fd) == 0;
}

int CDurableFileOps::OpenRead(const std::string& path)
{
    return Os::RawOpen(path.c_str(), Os::RawOpenMode::Read);
}

int64_t CDurableFileOps::Read(int fd, void* data, int64_t count, int64_t offset)
{
    return Os::RawPread(fd, data, count, offset);
}

int64_t CDurableFileOps::Size(int fd)
{
    return Os::RawFileSize(fd);
}

bool CDurableFileOps::ListFolder(const std::string& folder, std::vector<std::string>& names)
{
    names.clear();
    std::vector<Os::DirectoryEntryInfo> entries;
    if (!Os::ListDirectoryWithSizes(folder, entries, false))
        return false;
    for (Os::DirectoryEntryInfo& entry : entries)
        names.push_back(std::move(entry.name));
    return true;
}

bool CDurableFileOps::Exists(const std::string& path)
{
    return Os::PathExists(path);
}

bool CDurableFileOps::Link(const std::string& from, const std::string& to)
{
    return Os::HardLink(from, to);
}

bool CDurableFileOps::Rename(const std::string& from, const std::string& to)
{
    return Os::RenamePath(from, to);
}

bool CDurableFileOps::Remove(const std::string& path)
{
    return Os::RemoveFile(path);
}

bool CDurableFileOps::SyncFolder(const std::string& folder)
{
    return Os::SyncDirectory(folder);
}

namespace
{
// The descriptors handed to CloseLater and not closed yet, by the number of
// their hand-over: whoever takes an entry out (the pool's job or
// CloseLateNow) closes it, so a descriptor is closed once whichever comes
// first, and never a later file that reuses its number.
struct SLateCloses
{
    std::mutex mutex;
    uint64_t next = 0;
    std::map<uint64_t, int> pending;
};

SLateCloses& LateCloses()
{
    static SLateCloses* const closes = new SLateCloses; // used by pool jobs until the very end
    return *closes;
}

void CloseLateEntry(uint64_t id)
{
    SLateCloses& closes = LateCloses();
    int fd = -1;
    {
        std::lock_guard<std::mutex> lock(closes.mutex);
        const auto at = closes.pending.find(id);
        if (at == closes.pending.end())
            return;
        fd = at->second;
        closes.pending.erase(at);
    }
    Os::RawClose(fd);
}
} // namespace

void CDurableFileOps::CloseLater(int fd)
{
    if (fd < 0)
        return;
    SLateCloses& closes = LateCloses();
    uint64_t id = 0;
    {
        std::lock_guard<std::mutex> lock(closes.mutex);
        id = ++closes.next;
        closes.pending.emplace(id, fd);
    }
    if (!WorkerPool::Shared()->Submit([id] { CloseLateEntry(id); }))
        CloseLateEntry(id);
}

bool CDurableFileOps::CloseLateNow()
{
    SLateCloses& closes = LateCloses();
    std::map<uint64_t, int> taken;
    {
        std::lock_guard<std::mutex> lock(closes.mutex);
        taken.swap(closes.pending);
    }
    for (const auto& [id, fd] : taken)
        Os::RawClose(fd);
    return !taken.empty();
}

std::string CDurableFileOps::LastError()
{
    return Os::LastErrorText();
}

IDurableFileOps& GetDefaultDurableFileOps()
{
    static CDurableFileOps ops;
    return ops;
}

// ---- CDurableFileWriter

CDurableFileWriter::CDurableFileWriter(const std::string& target, SDurableWriteOptions options)
    : m_requested(target), m_options(std::move(options)),
      m_ops(m_options.ops != nullptr ? m_options.ops : &GetDefaultDurableFileOps())
{
}

CDurableFileWriter::~CDurableFileWriter()
{
    ReturnSpareBuffer(m_buffer);
    if (m_fd < 0 && m_temp.empty())
        return;
    if (!m_closed && !m_discarded)
        TARVO_LOG_WARNING(1, "Writing %s was abandoned without Close; the previous file is kept.",
                          m_target.c_str());
    RemoveTemp();
}

bool CDurableFileWriter::Open()
{
    if (m_fd >= 0)
        return true;
    if (m_closed || m_discarded)
        return false;
    m_target = m_requested.empty() ? std::string() : Platform::ResolvePath(m_requested);
    if (m_target.empty() || m_target.back() == '/')
    {
        m_failed = true;
        TARVO_LOG_ERROR(1, "Failed to open file for writing: %s", m_requested.c_str());
        return false;
    }
    m_backup = m_options.backupPath.empty() ? m_target + m_options.backupSuffix
                                            : Platform::ResolvePath(m_options.backupPath);
    if (m_options.keepBackup && (m_backup.empty() || FolderOf(m_backup) != FolderOf(m_target)))
    {
        m_failed = true;
        TARVO_LOG_ERROR(1, "Writing %s: the backup %s is not in the same folder", m_target.c_str(),
                        m_options.backupPath.c_str());
        return false;
    }
    // The files earlier writes replaced and a worker has not let go of yet
    // give their room back now, before this write needs it.
    m_ops->CloseLateNow();
    RemoveStaleTemporaries(*m_ops, m_target, m_backup);
    std::string reason;
    for (int attempt = 0; attempt < kTempAttempts && m_fd < 0; ++attempt)
    {
        m_temp = m_target + ".tmp-" + std::to_string(NextTempNumber());
        HoldName(m_temp);
        m_fd = m_ops->CreateExclusive(m_temp);
        if (m_fd >= 0)
            break;
        // The reason is taken before any other call can replace it.
        reason = m_ops->LastError();
        ReleaseName(m_temp);
        if (!m_ops->Exists(m_temp))
            break; // not a name in use (those take the next number): a real failure
    }
    if (m_fd < 0)
    {
        m_temp.clear();
        m_failed = true;
        TARVO_LOG_ERROR(1, "Failed to open file for writing: %s (%s)", m_requested.c_str(), reason.c_str());
        return false;
    }
    TakeSpareBuffer(m_buffer);
    return true;
}

bool CDurableFileWriter::Fail(EDurableStep step, const std::string& reason)
{
    if (!m_failed || step != EDurableStep::Write)
        TARVO_LOG_ERROR(1, "Writing %s failed at the %s step: %s; the previous file is kept.",
                        m_target.empty() ? m_requested.c_str() : m_target.c_str(), DurableStepName(step),
                        reason.c_str());
    m_failed = true;
    return false;
}

bool CDurableFileWriter::FlushBuffer()
{
    if (m_buffer.empty())
        return true;
    const int64_t count = int64_t(m_buffer.size());
    const int64_t written = m_ops->Write(m_fd, m_buffer.data(), count, int64_t(m_bufferStart));
    if (written != count)
    {
        const std::string reason = written < 0 ? m_ops->LastError() : "the device is full";
        return Fail(EDurableStep::Write, reason);
    }
    m_bufferStart += uint64_t(count);
    m_buffer.clear();
    return true;
}

int CDurableFileWriter::Write(const void* data, uint32_t count)
{
    if (m_fd < 0 || m_closed || m_discarded)
        return -1;
    if (m_failed)
        return 0;
    if (count == 0)
        return 0;
    if (data == nullptr)
        return 0;
    if (m_size + count > kMaxStreamSize || count > uint32_t(std::numeric_limits<int32_t>::max()))
    {
        Fail(EDurableStep::Write, "the file would grow beyond 4 GiB");
        return 0;
    }
    // Every write to the file starts at a multiple of the buffer size and,
    // but for the last, fills whole buffers: the file's pages stay large.
    const auto* bytes = static_cast<const uint8_t*>(data);
    uint32_t left = count;
    while (left > 0)
    {
        if (m_buffer.empty() && left >= kBufferSize)
        {
            const uint32_t direct = left - left % uint32_t(kBufferSize);
            const int64_t written = m_ops->Write(m_fd, bytes, direct, int64_t(m_size));
            if (written != int64_t(direct))
            {
                Fail(EDurableStep::Write, written < 0 ? m_ops->LastError() : "the device is full");
                return 0;
            }
            m_size += direct;
            m_bufferStart = m_size;
            bytes += direct;
            left -= direct;
            continue;
        }
        const uint32_t take = std::min<uint32_t>(left, uint32_t(kBufferSize - m_buffer.size()));
        m_buffer.insert(m_buffer.end(), bytes, bytes + take);
        m_size += take;
        bytes += take;
        left -= take;
        if (m_buffer.size() == kBufferSize && !FlushBuffer())
            return 0;
    }
    return int(count);
}

uint32_t CDurableFileWriter::GetPosition()
{
    return uint32_t(m_size);
}

int CDurableFileWriter::WriteAt(const void* data, uint32_t count, uint32_t position)
{
    if (m_fd < 0 || m_closed || m_discarded || m_failed || data == nullptr)
        return 0;
    if (uint64_t(position) + count > m_size)
    {
        TARVO_LOG_ERROR(1, "Refusing to write %u bytes at %u beyond the %llu bytes written to %s", count,
                        position, static_cast<unsigned long long>(m_size), m_requested.c_str());
        return 0;
    }
    const auto* bytes = static_cast<const uint8_t*>(data);
    // The part that lies in the file goes there; the part still in the buffer is patched.
    const uint64_t end = uint64_t(position) + count;
    if (position < m_bufferStart)
    {
        const uint64_t fileEnd = std::min(end, m_bufferStart);
        const int64_t fileCount = int64_t(fileEnd - position);
        if (m_ops->Write(m_fd, bytes, fileCount, position) != fileCount)
        {
            Fail(EDurableStep::Write, m_ops->LastError());
            return 0;
        }
    }
    if (end > m_bufferStart)
    {
        const uint64_t from = std::max<uint64_t>(position, m_bufferStart);
        std::memcpy(m_buffer.data() + (from - m_bufferStart), bytes + (from - position), size_t(end - from));
    }
    return int(count);
}

void CDurableFileWriter::StartSync()
{
    if (!m_options.overlapSync || m_fd < 0 || m_closed || m_discarded || m_failed ||
        m_size - m_syncedUpTo < kStartSyncMin)
        return;
    if (m_startedSync && !m_startedSync->IsDone())
    {
        // Still syncing: it takes the new bytes too once it is through.
        if (FlushBuffer())
        {
            m_startedSyncState->again.store(true);
            m_syncedUpTo = m_size;
        }
        return;
    }
    // The one before has ended: its failure counts now.
    if (!EndStartedSync(true) || !FlushBuffer())
        return;
    auto state = std::make_shared<SStartedSync>();
    IDurableFileOps* const ops = m_ops;
    const int fd = m_fd;
    std::shared_ptr<PoolJob> job = WorkerPool::Shared()->Submit(
        [ops, fd, state]
        {
            do
            {
                state->again.store(false);
                // The reason is taken on the thread that failed.
                if (!ops->Sync(fd))
                {
                    state->reason = ops->LastError();
                    return;
                }
            } while (state->again.load() && !state->stop.load());
            state->ok = true;
        });
    // Refused (a full queue, a pool shutting down): Close syncs all the same.
    if (!job)
        return;
    m_startedSync = std::move(job);
    m_startedSyncState = std::move(state);
    m_syncedUpTo = m_size;
}

bool CDurableFileWriter::EndStartedSync(bool report)
{
    if (!m_startedSync)
        return true;
    m_startedSyncState->stop.store(true);
    // Not started yet: taken back, the sync still to come covers its bytes.
    const bool takenBack = m_startedSync->Withdraw();
    if (!takenBack)
        m_startedSync->Wait();
    const std::shared_ptr<SStartedSync> state = std::move(m_startedSyncState);
    m_startedSync.reset();
    if (takenBack || state->ok || !report)
        return true;
    return Fail(EDurableStep::Sync, state->reason.empty() ? "the sync did not end" : state->reason);
}

bool CDurableFileWriter::SyncCloseAndVerify()
{
    // With overlapSync the file is read back on the pool while it is synced
    // here (reading it needs no more than what the system holds already),
    // and a sync begun along the write may still run: it ends first.
    bool verified = false;
    std::shared_ptr<PoolJob> reading;
    if (m_options.verify && m_options.overlapSync)
        reading = WorkerPool::Shared()->Submit([this, &verified] { verified = Verify(); });
    if (m_startedSyncState)
        m_startedSyncState->stop.store(true);
    const bool synced = m_ops->Sync(m_fd);
    const std::string syncReason = synced ? std::string() : m_ops->LastError();
    if (reading && reading->Withdraw())
        reading.reset(); // not started: read back below
    if (reading)
        reading->Wait();
    if (!synced)
        return Fail(EDurableStep::Sync, syncReason);
    if (!EndStartedSync(true))
        return false;
    const int fd = m_fd;
    m_fd = -1;
    if (!m_ops->Close(fd))
        return Fail(EDurableStep::Close, m_ops->LastError());
    if (!m_options.verify)
        return true;
    if (!reading)
        verified = Verify();
    if (!verified && !m_failed)
        return Fail(EDurableStep::Verify, "the reading back did not end");
    return verified;
}

void CDurableFileWriter::RemoveTemp()
{
    // A sync begun along the write ends before its descriptor goes.
    EndStartedSync(false);
    if (m_fd >= 0)
    {
        m_ops->Close(m_fd);
        m_fd = -1;
    }
    if (!m_temp.empty())
    {
        m_ops->Remove(m_temp);
        ReleaseName(m_temp);
        m_temp.clear();
    }
}

void CDurableFileWriter::Discard()
{
    if (m_closed)
        return;
    m_discarded = true;
    RemoveTemp();
    ReturnSpareBuffer(m_buffer);
}

bool CDurableFileWriter::Verify()
{
    const int fd = m_ops->OpenRead(m_temp);
    if (fd < 0)
        return Fail(EDurableStep::Verify, "the file cannot be read back: " + m_ops->LastError());
    const int64_t size = m_ops->Size(fd);
    bool ok = false;
    if (size < 0)
        Fail(EDurableStep::Verify, "the file cannot be read back: " + m_ops->LastError());
    else if (uint64_t(size) != m_size)
        Fail(EDurableStep::Verify, "the file read back has " + std::to_string(size) + " bytes instead of " +
                                       std::to_string(m_size));
    else if (m_options.verifier)
    {
        const DurableReadAt readAt = [this, fd](void* buffer, int64_t count, uint64_t offset)
        { return m_ops->Read(fd, buffer, count, int64_t(offset)); };
        ok = m_options.verifier(readAt, uint64_t(size));
        if (!ok)
            Fail(EDurableStep::Verify, "the file read back does not pass its check");
    }
    else
        ok = true;
    m_ops->Close(fd);
    return ok;
}

bool CDurableFileWriter::Commit()
{
    if (m_fd < 0)
        return Fail(EDurableStep::Create, "the file was not opened");
    if (m_failed)
        return false;
    if (!FlushBuffer() || !SyncCloseAndVerify())
        return false;

    // The current target gets a second name beside the backup first; the old
    // backup is replaced only once the target holds the new bytes, so a failed
    // replacement leaves both generations as they were.
    std::string pending;
    bool linked = false;
    const std::string& backup = m_backup;
    if (m_options.keepBackup && m_ops->Exists(m_target))
    {
        pending = backup + ".tmp-" + std::to_string(NextTempNumber());
        HoldName(pending);
        linked = m_ops->Link(m_target, pending);
        if (!linked && !CopyForBackup(*m_ops, m_target, pending))
        {
            const std::string reason = m_ops->LastError();
            ReleaseName(pending);
            return Fail(EDurableStep::Backup, reason);
        }
    }
    auto dropPending = [this, &pending]()
    {
        if (pending.empty())
            return;
        m_ops->Remove(pending);
        ReleaseName(pending);
        pending.clear();
    };

    // The old target goes with the replacement unless the backup's second
    // name holds it: it is held open across the rename (see the header).
    const int oldTarget = linked ? -1 : m_ops->OpenRead(m_target);
    if (!m_ops->Rename(m_temp, m_target))
    {
        const std::string reason = m_ops->LastError();
        if (oldTarget >= 0)
            m_ops->Close(oldTarget);
        dropPending();
        return Fail(EDurableStep::Replace, reason);
    }
    ReleaseName(m_temp);
    m_temp.clear();

    bool ok = true;
    int oldBackup = -1;
    if (!pending.empty())
    {
        // The old backup goes with this rename; held open across it likewise.
        oldBackup = m_ops->OpenRead(backup);
        if (!m_ops->Rename(pending, backup))
        {
            ok = false;
            TARVO_LOG_ERROR(1, "Writing %s: the backup %s could not be renewed (%s); it keeps its older content.",
                            m_target.c_str(), backup.c_str(), m_ops->LastError().c_str());
        }
        // Renaming one name of a file over another name of the same file
        // changes nothing and keeps both: the second name goes here.
        if (m_ops->Exists(pending))
            m_ops->Remove(pending);
        ReleaseName(pending);
        pending.clear();
    }
    if (!m_ops->SyncFolder(FolderOf(m_target)))
    {
        ok = false;
        TARVO_LOG_ERROR(1, "Writing %s: its folder could not be synced (%s); the new file may not survive a "
                           "power cut.",
                        m_target.c_str(), m_ops->LastError().c_str());
    }
    // Let go only now: giving their storage back keeps the device busy, and
    // the folder's sync above would wait for that.
    m_ops->CloseLater(oldTarget);
    m_ops->CloseLater(oldBackup);
    return ok;
}

bool CDurableFileWriter::Close()
{
    if (m_closed)
        return m_closeResult;
    if (m_discarded)
        return false;
    m_closed = true;
    m_closeResult = Commit();
    if (!m_closeResult)
        RemoveTemp();
    ReturnSpareBuffer(m_buffer);
    return m_closeResult;
}

bool DurableWriteFile(const std::string& target, const void* data, size_t size,
                      const SDurableWriteOptions& options)
{
    if (size > kMaxStreamSize || (data == nullptr && size > 0))
    {
        TARVO_LOG_ERROR(1, "Refusing to write %zu bytes to %s", size, target.c_str());
        return false;
    }
    SDurableWriteOptions withCheck = options;
    if (options.verify)
    {
        const auto* expected = static_cast<const uint8_t*>(data);
        withCheck.verifier = [expected, size, &options](const DurableReadAt& readAt, uint64_t fileSize)
        {
            const bool same = fileSize == size &&
                              ReadInPieces(readAt, fileSize,
                                           [expected](const uint8_t* bytes, size_t count, uint64_t offset)
                                           { return std::memcmp(bytes, expected + offset, count) == 0; });
            return same && (!options.verifier || options.verifier(readAt, fileSize));
        };
    }
    CDurableFileWriter writer(target, std::move(withCheck));
    if (!writer.Open())
        return false;
    const auto* bytes = static_cast<const uint8_t*>(data);
    size_t done = 0;
    while (done < size)
    {
        const uint32_t chunk = uint32_t(std::min<size_t>(size - done, 64u * 1024 * 1024));
        if (writer.Write(bytes + done, chunk) != int(chunk))
        {
            writer.Discard();
            return false;
        }
        done += chunk;
    }
    return writer.Close();
}
} // namespace Tarvo
