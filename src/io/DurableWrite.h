#pragma once
// Crash-safe writing of whole files. Every file the engine writes for the
// player (saves, profiles, settings, achievements) and every package goes
// through here, so that a crash, a full disk or any failed step never destroys
// the previous file:
//
//   0. stale temporary files of the same target (left by a process that was
//      killed mid-write) are removed, so at most one of each kind is left over;
//   1. the bytes go to a new temporary file in the target's folder
//      ("<target>.tmp-<n>", created exclusively), every write checked whole;
//   2. the temporary file is flushed and synced to the device (fsync);
//   3. it is closed, and the close is checked;
//   4. when asked, it is verified (size read back, and the caller's check),
//      reading the file in bounded pieces whatever its size;
//   5. when asked, the current target gets a second name beside the backup
//      ("<target>.bak.tmp-<n>", a hard link, or a synced copy where links are
//      missing);
//   6. the temporary file is renamed over the target in one step;
//   7. the second name of step 5 is renamed over the backup ("<target>.bak" by
//      default), and the folder is synced.
// With SDurableWriteOptions::overlapSync the syncs overlap other work: step 2
// runs while the file is read back for step 4 on the worker pool (step 3
// follows both), and the writer's StartSync lets the device take what was
// written so far while the caller goes on; the file is still synced whole,
// and verified, before it replaces anything.
//
// The file that a rename of step 6 or 7 replaces (the old backup, or the old
// target when no backup holds it) is opened before that rename and let go of
// through IDurableFileOps::CloseLater once the folder is synced: giving its
// storage back keeps the device busy for about as long as writing it, and
// neither the folder's sync nor the writer's caller waits for that then.
// That room is given back before a later write needs it (a nearly full
// device has none to spare): a write, as it opens, closes at once what
// earlier writes still hold (IDurableFileOps::CloseLateNow). What is held
// then is only files already replaced by a durable new one.
// When any step up to 6 fails, the temporary files are removed, the target and
// its backup keep what they held, the failure is logged with the step and the
// system's reason, and the caller gets false. A failure of step 7 comes after
// the target holds the new bytes: it is logged and reported too (false); the
// backup then still holds its older generation, and a failed folder sync means
// the replacement may not survive a power cut.
//
// A writer that fails, is discarded or is destroyed without Close never
// replaces its target.
//
// Stale temporaries: the temporary names a writer of this process uses are
// registered while it lives; step 0 removes only names that no live writer of
// this process holds. A target is written by one process at a time (the game
// holds its instance lock; the package tool writes packages the game does
// not), so any other temporary of that target is a leftover.
//
// The operating-system calls go through IDurableFileOps, so tests can make any
// step fail or write short (a full disk).
#include "io/Stream.h"

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace Tarvo
{
class PoolJob;

// The steps of a durable write, as logged and as seen by a fault injector.
enum class EDurableStep
{
    Create,  // creating the temporary file
    Write,   // writing bytes to it
    Sync,    // flushing it to the device
    Close,   // closing it
    Verify,  // reading it back
    Backup,  // rotating the backup
    Replace, // renaming it over the target
};
const char* DurableStepName(EDurableStep step);

// The system calls of a durable write. The default implementation calls the
// operating system; tests derive from CDurableFileOps and fail chosen calls.
class IDurableFileOps
{
public:
    virtual ~IDurableFileOps() = default;
    // A new file, created exclusively; the descriptor or -1.
    virtual int CreateExclusive(const std::string& path) = 0;
    // Writes at offset; the bytes written (fewer means the device is full).
    virtual int64_t Write(int fd, const void* data, int64_t count, int64_t offset) = 0;
    virtual bool Sync(int fd) = 0;
    virtual bool Close(int fd) = 0;
    // An existing file opened for reading; the descriptor or -1.
    virtual int OpenRead(const std::string& path) = 0;
    // Reads up to count bytes at offset; the bytes read (fewer at the end), -1 on an error.
    virtual int64_t Read(int fd, void* data, int64_t count, int64_t offset) = 0;
    // The size of an open file, or -1.
    virtual int64_t Size(int fd) = 0;
    // The names in a folder (no "." and ".."); false when it cannot be listed.
    virtual bool ListFolder(const std::string& folder, std::vector<std::string>& names) = 0;
    virtual bool Exists(const std::string& path) = 0;
    // A second name for a file (the backup), failing when the name exists.
    virtual bool Link(const std::string& from, const std::string& to) = 0;
    // Renames, replacing whatever is at to.
    virtual bool Rename(const std::string& from, const std::string& to) = 0;
    virtual bool Remove(const std::string& path) = 0;
    virtual bool SyncFolder(const std::string& folder) = 0;
    // Closes a descriptor (-1: nothing), on another thread where it can: the
    // write lets go here of the files its renames replaced (see above); the
    // system gives a file's storage back when its last descriptor closes.
    virtual void CloseLater(int fd) = 0;
    // Closes at once, on the calling thread, every descriptor given to
    // CloseLater that is not closed yet; true when there was one. Every write
    // calls it as it opens: the files earlier writes replaced give their room
    // back before this write needs it.
    virtual bool CloseLateNow() = 0;
    // The reason of the last failure, for the log.
    virtual std::string LastError() = 0;
};

class CDurableFileOps : public IDurableFileOps
{
public:
    int CreateExclusive(const std::string& path) override;
    int64_t Write(int fd, const void* data, int64_t count, int64_t offset) override;
    bool Sync(int fd) override;
    bool Close(int fd) override;
    int OpenRead(const std::string& path) override;
    int64_t Read(int fd, void* data, int64_t count, int64_t offset) override;
    int64_t Size(int fd) override;
    bool ListFolder(const std::string& folder, std::vector<std::string>& names) override;
    bool Exists(const std::string& path) override;
    bool Link(const std::string& from, const std::string& to) override;
    bool Rename(const std::string& from, const std::string& to) override;
    bool Remove(const std::string& path) override;
    bool SyncFolder(const std::string& folder) override;
    // Hands the descriptor to the worker pool (closed at once when the pool
    // takes no job).
    void CloseLater(int fd) override;
    // The descriptors of every writer of the process that the pool has not
    // closed yet.
    bool CloseLateNow() override;
    std::string LastError() override;
};

// The process-wide operating-system implementation.
IDurableFileOps& GetDefaultDurableFileOps();

// Reads up to count bytes at offset of the file being verified; the bytes
// read (fewer at the end), -1 on an error.
using DurableReadAt = std::function<int64_t(void* buffer, int64_t count, uint64_t offset)>;

struct SDurableWriteOptions
{
    // Rotate the backup before the target is replaced (only when a target exists).
    bool keepBackup = false;
    // Appended to the target's path to name the backup.
    std::string backupSuffix = ".bak";
    // When set, the backup's own engine path instead (it must lie in the
    // target's folder), for names whose mark goes before the extension
    // ("Save_01.kls" and "Save_01_bak.kls").
    std::string backupPath;
    // Read the temporary file back before it replaces the target: its size
    // must be the number of bytes written, and verifier (when set) must accept
    // the file, which it reads through readAt (size bytes) in pieces of its
    // choice. DurableWriteFile also compares the file with the data given.
    bool verify = false;
    std::function<bool(const DurableReadAt& readAt, uint64_t size)> verifier;
    // The system calls; null means the operating system.
    IDurableFileOps* ops = nullptr;
    // Close syncs the file while the worker pool reads it back (with verify),
    // and StartSync syncs on the pool what was written so far. The calls of
    // ops are then made on more than one thread, some at the same time.
    bool overlapSync = false;
};

// A stream writer onto a temporary file that replaces its target only when
// Close succeeds. Writes are buffered; WriteAt patches earlier bytes.
// Close commits only when nothing failed: a failed write is recorded, and a
// caller whose own work failed (serialisation, a short source) calls Discard.
// Destroying a writer that was neither closed nor discarded discards it (with
// a warning): what was not committed explicitly is never committed.
class CDurableFileWriter : public IStreamWriter
{
public:
    // target: an engine path (resolved by the platform layer, see Platform::ResolvePath).
    explicit CDurableFileWriter(const std::string& target, SDurableWriteOptions options = {});
    ~CDurableFileWriter() override;
    CDurableFileWriter(const CDurableFileWriter&) = delete;
    CDurableFileWriter& operator=(const CDurableFileWriter&) = delete;

    // Creates the temporary file. False (logged) when that fails.
    bool Open();
    bool IsOpen() const { return m_fd >= 0; }

    int Write(const void* data, uint32_t count) override;
    uint32_t GetPosition() override;
    int WriteAt(const void* data, uint32_t count, uint32_t position) override;
    // With options.overlapSync: writes out the buffered bytes and starts
    // syncing the file on the worker pool, so that the device takes them
    // while the caller goes on writing; Close's own sync, which still covers
    // the whole file, then has less left to wait for. While an earlier one
    // still runs, the bytes are written out and it syncs once more when it is
    // through. Nothing is done when less than 64 KiB were written since the
    // last call that did something, without the option, or after a failure.
    // A sync that fails here fails Close at the sync step (the system may
    // report a failed sync only once).
    void StartSync();
    // Runs the remaining steps (flush, sync, close, verify, backup, replace).
    // True when the target now holds exactly the bytes written and every step
    // succeeded. After a failed write, a Discard or a failure of any step up
    // to the replacement the target is unchanged and the result is false; a
    // failure after it (renewing the backup, syncing the folder) is false too.
    // Calling it again returns the same answer.
    bool Close() override;
    // Drops everything written: the temporary file is removed and the target
    // stays as it was. Close afterwards returns false.
    void Discard() override;

    // The resolved path of the target ("" when it could not be resolved).
    const std::string& GetTargetPath() const { return m_target; }
    // The temporary file's path while it exists.
    const std::string& GetTempPath() const { return m_temp; }
    // True when a write failed (Close will fail).
    bool HasFailed() const { return m_failed; }

private:
    // A sync begun by StartSync, shared with its job on the pool: the job
    // syncs again while again was set during its sync, unless stop is set.
    // ok and reason are read once the job has ended.
    struct SStartedSync
    {
        std::atomic<bool> again{false};
        std::atomic<bool> stop{false};
        bool ok = false; // unset when the job ended by an exception
        std::string reason;
    };

    bool FlushBuffer();
    // Waits for the sync that StartSync began (taking it back when it has
    // not started); false when it failed (logged at the sync step with report).
    bool EndStartedSync(bool report);
    // Steps 2 to 4: the sync (and the end of one begun along the write), the
    // close, and with verify the reading back, at the same time as the sync
    // with options.overlapSync.
    bool SyncCloseAndVerify();
    bool Fail(EDurableStep step, const std::string& reason);
    void RemoveTemp();
    bool Verify();
    bool Commit();

    std::string m_requested;
    std::string m_target;
    std::string m_backup;
    std::string m_temp;
    SDurableWriteOptions m_options;
    IDurableFileOps* m_ops;
    int m_fd = -1;
    std::vector<uint8_t> m_buffer; // bytes from m_bufferStart up to m_size
    uint64_t m_bufferStart = 0;
    uint64_t m_size = 0;
    bool m_failed = false;
    bool m_closed = false;
    bool m_discarded = false;
    bool m_closeResult = false;
    // The sync StartSync began, and the size of the file it was last given.
    std::shared_ptr<PoolJob> m_startedSync;
    std::shared_ptr<SStartedSync> m_startedSyncState;
    uint64_t m_syncedUpTo = 0;
};

// Writes size bytes of data to the file at target (an engine path) through the
// steps above. With options.verify the bytes read back must equal data.
bool DurableWriteFile(const std::string& target, const void* data, size_t size,
                      const SDurableWriteOptions& options = {});
} // namespace Tarvo
