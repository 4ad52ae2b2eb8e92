#pragma once
// Inside the profiler: per-thread trees of sample nodes taken from a pool, and
// the reports. Code that only marks sections includes kernel/Profiler.h.
#include <atomic>
#include "kernel/Threads.h"

#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace Tarvo::ProfilerDetails
{
// Section names are kept and compared by their first kMaxNameLength characters.
constexpr size_t kMaxNameLength = 127;

// 32-bit FNV-1 of the first kMaxNameLength characters of name, each character
// taken as a signed byte. When length is given it receives the characters used.
uint32_t HashName(const char* name, size_t* length = nullptr);

// One named section at one place of one thread's tree.
struct SampleNode
{
    char name[kMaxNameLength + 1] = {};
    uint32_t hash = 0;
    std::vector<SampleNode*> children; // in order of first entry
    uint64_t total = 0;                // counter ticks spent inside
    uint32_t hits = 0;                 // entries
    uint64_t start = 0;                // counter at the latest entry

    // Sets name (its first length characters) and hash of a node from the pool.
    void Init(const char* text, size_t length, uint32_t nameHash);
    void Start(uint64_t now);
    // Adds the time since Start to the total; returns that time.
    uint64_t Stop(uint64_t now);
    // The child with this name (length characters) and hash, or null.
    SampleNode* FindChild(const char* text, size_t length, uint32_t nameHash) const;
    void AddChild(SampleNode* child);
    // Appends this node and all its descendants, in pre-order.
    void CollectSubtree(std::vector<const SampleNode*>& out) const;
    // Total minus the totals of the direct children (0 when they add up to more,
    // as when this section is still open while a child has closed).
    uint64_t GetExclusiveTime() const;
    // Logs this node's tree-report line (unless it is the root) and those of
    // its descendants.
    void Report(int depth, uint64_t parentTicks, uint64_t applicationTicks, uint64_t frequency) const;
};

struct SampleNodeBlock
{
    static constexpr uint32_t kCapacity = 256;
    SampleNode nodes[kCapacity];
    uint32_t capacity = kCapacity;
    uint32_t freeCount = kCapacity;
    SampleNode* nextFree = nodes;
};

// Hands out nodes in blocks of 256; nodes live as long as the pool.
class SampleNodePool
{
public:
    static constexpr uint32_t kBlockSize = SampleNodeBlock::kCapacity;

    SampleNode* Allocate(const char* name, size_t length, uint32_t hash);
    size_t GetBlockCount() const { return m_fullBlocks.size() + (m_current ? 1 : 0); }

private:
    std::vector<std::unique_ptr<SampleNodeBlock>> m_fullBlocks;
    std::unique_ptr<SampleNodeBlock> m_current;
};

// The open sections of one thread.
struct SampleStack
{
    std::vector<SampleNode*> parents; // the nodes to return to, innermost last
    SampleNode* root = nullptr;       // empty name, never entered
    SampleNode* current = nullptr;    // the innermost open section, or the root
    uint32_t pushCount = 0;
    uint32_t popCount = 0;
};

// One row of the per-name report.
struct FlatEntry
{
    std::string name;
    uint64_t totalTicks = 0;
    uint64_t exclusiveTicks = 0;
    uint32_t hits = 0;
    double totalMs = 0;
    double exclusiveMs = 0;
    double inclusiveMs = 0;
    double averageTotalMs = 0;
    double averageExclusiveMs = 0;
    double averageInclusiveMs = 0;
    double totalPercent = 0;
    double exclusivePercent = 0;
    double inclusivePercent = 0;
};

class ProfilerImpl
{
public:
    // The calling thread becomes the main thread of the reports.
    ProfilerImpl();
    ~ProfilerImpl();
    ProfilerImpl(const ProfilerImpl&) = delete;
    ProfilerImpl& operator=(const ProfilerImpl&) = delete;

    void PushQuery(const char* name);
    void PopQuery();
    // Logs the results; reads without changing anything. Call it when no other
    // thread is inside PushQuery or PopQuery.
    void Report();
    // Drops every thread's tree and starts the application time anew; the
    // threads' cached stacks are dropped with them. The same condition as Report.
    void Restart();

    uint32_t GetMainThreadId() const { return m_mainThreadId; }
    // The stack of the thread with this id, or null when it never used this profiler.
    const SampleStack* FindStack(uint32_t threadId) const;
    // The node reached from the thread's root by the section names of path, or null.
    const SampleNode* FindNode(uint32_t threadId, std::initializer_list<const char*> path) const;

private:
    SampleStack* GetThreadStack();
    SampleStack* FindOrCreateStack();
    SampleNode* AllocateNode(const char* name, size_t length, uint32_t hash);

    void ReportImpl();
    void ReportStack(int32_t threadId, const SampleStack& stack, uint64_t applicationTicks,
                     uint64_t frequency) const;
    void ReportFlat(int32_t threadId, const SampleStack& stack, uint64_t applicationTicks,
                    uint64_t frequency) const;

    uint32_t m_mainThreadId;
    SampleNodePool m_pool;
    std::map<int32_t, SampleStack> m_stacks;
    uint64_t m_start;
    // Guards the map of stacks and the pool; a thread's own tree needs no lock.
    mutable Mutex m_lock;
    // Tells this profiler (and each restart of it) apart in the threads'
    // cached stack pointers.
    std::atomic<uint64_t> m_serial;
};

// The process-wide profiler, created by the first call (whose thread becomes
// the main thread). It is never destroyed, so sections marked during process
// exit or by threads still running then stay safe.
ProfilerImpl& GetProfiler();
} // namespace Tarvo::ProfilerDetails
