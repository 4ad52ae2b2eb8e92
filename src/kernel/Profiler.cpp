/*
 * Times nested named sections on each thread and logs the results as one tree per thread and as
 * tables summed by name. A push finds or adds a child of the thread's current node and makes it
 * current; a pop adds the elapsed ticks and steps back to the parent. Nodes come from a pool
 * shared by the threads, and a map holds one stack per thread id; one lock guards both. Once a
 * thread has cached its stack and a section has its node, entering and leaving take no lock, so
 * reports and restarts need the other threads to be quiet.
 */
#include "kernel/Profiler.h"

#include "kernel/Log.h"
#include "kernel/ProfilerDetails.h"
#include "kernel/Threads.h"

#include <algorithm>
#include <atomic>
#include <cstring>

namespace Tarvo
{
namespace ProfilerDetails
{
namespace
{
// Each profiler gets its own serial number, so a thread's cached stack pointer
// never outlives or crosses the profiler it belongs to.
std::atomic<uint64_t> g_nextSerial{1};

struct CachedStack
{
    uint64_t serial;
    SampleStack* stack;
};
// Serial 0 is never handed out, because the counter starts at 1, so a thread's first call misses
// the cache. There is room for one profiler: a thread that alternates between two goes back to the
// map at each switch.
thread_local CachedStack t_cachedStack{0, nullptr};

// Starting capacities, not limits: the vectors grow past them.
constexpr size_t kReservedParents = 32;
constexpr size_t kReservedChildren = 64;
constexpr size_t kLabelWidth = 45;
} // namespace

// Null and the empty string both give the start value 2166136261 and length 0.
uint32_t HashName(const char* name, size_t* length)
{
    uint32_t hash = 2166136261u;
    size_t used = 0;
    if (name != nullptr)
    {
        for (; used < kMaxNameLength && name[used] != '\0'; ++used)
        {
            hash *= 16777619u;
            // The sign extension matters for bytes from 0x80 up: 0xE9 becomes 0xFFFFFFE9 and so
            // flips the upper bits of the hash as well.
            hash ^= uint32_t(int32_t(static_cast<signed char>(name[used])));
        }
    }
    if (length != nullptr)
        *length = used;
    return hash;
}

// ---------------------------------------------------------------- SampleNode

void SampleNode::Init(const char* text, size_t length, uint32_t nameHash)
{
    // Leaves the last of the 128 bytes for the terminator, whatever length is passed.
    length = std::min(length, kMaxNameLength);
    std::memcpy(name, text, length);
    name[length] = '\0';
    hash = nameHash;
    children.clear();
    total = 0;
    hits = 0;
    start = 0;
}

// One start value per node is enough even for recursion: a push searches only below the current
// node, so a section that enters itself gets a child node and never restarts one that is still
// open.
void SampleNode::Start(uint64_t now)
{
    ++hits;
    start = now;
}

uint64_t SampleNode::Stop(uint64_t now)
{
    // A reading before the start counts as 0; the unsigned difference would otherwise wrap to a
    // huge total.
    const uint64_t elapsed = now >= start ? now - start : 0;
    total += elapsed;
    return elapsed;
}

SampleNode* SampleNode::FindChild(const char* text, size_t length, uint32_t nameHash) const
{
    for (SampleNode* child : children)
    {
        // The terminator check is needed because memcmp sees only length characters: a search for
        // "Draw" would accept "DrawAll" if their hashes collided. length must be at most 127, as
        // HashName ensures, to stay inside the name.
        if (child->hash == nameHash && std::memcmp(child->name, text, length) == 0 &&
            child->name[length] == '\0')
            return child;
    }
    return nullptr;
}

void SampleNode::AddChild(SampleNode* child)
{
    // Nodes without children allocate nothing here.
    if (children.empty())
        children.reserve(kReservedChildren);
    children.push_back(child);
}

void SampleNode::CollectSubtree(std::vector<const SampleNode*>& out) const
{
    // Iterative, so that deep recursion in the profiled code cannot exhaust the
    // stack of the report.
    std::vector<const SampleNode*> pending{this};
    while (!pending.empty())
    {
        const SampleNode* node = pending.back();
        pending.pop_back();
        out.push_back(node);
        // Pushed in reverse so that the first child is popped first: with children A and B, all of
        // A's descendants come out before B.
        for (auto it = node->children.rbegin(); it != node->children.rend(); ++it)
            pending.push_back(*it);
    }
}

uint64_t SampleNode::GetExclusiveTime() const
{
    // Direct children of 30 and 50 ticks under a total of 100 leave 20. Deeper nodes are already
    // inside their parents' totals and must not be taken off again.
    uint64_t inChildren = 0;
    for (const SampleNode* child : children)
        inChildren += child->total;
    return total > inChildren ? total - inChildren : 0;
}

void SampleNode::Report(int depth, uint64_t parentTicks, uint64_t applicationTicks, uint64_t frequency) const
{
    struct Pending
    {
        const SampleNode* node;
        int depth;
        uint64_t parentTicks;
    };
    std::vector<Pending> pending{{this, depth, parentTicks}};
    while (!pending.empty())
    {
        const Pending item = pending.back();
        pending.pop_back();
        const SampleNode& node = *item.node;
        int childDepth = item.depth;
        uint64_t childParentTicks = item.parentTicks;
        // A node with an empty name, the root or a section pushed as null or "", logs no line and
        // hands on its own depth and parent ticks, so its children print at its level.
        if (node.name[0] != '\0' && node.hits != 0)
        {
            // At 10,000,000 ticks a second, 25,000 ticks in 5 hits give 2.5 ms and an average of
            // 0.5 ms; below a parent of 50,000 ticks that is 50%. Parent ticks of 0, as for
            // top-level sections, show as 100%.
            const double ticks = double(int64_t(node.total));
            const double ms = frequency != 0 ? ticks / double(frequency) * 1000.0 : 0.0;
            const double average = ms / double(node.hits);
            const double parentPercent =
                item.parentTicks == 0 ? 100.0 : ticks / double(int64_t(item.parentTicks)) * 100.0;
            const double globalPercent =
                applicationTicks == 0 ? 100.0 : ticks / double(int64_t(applicationTicks)) * 100.0;

            // Two spaces per level, then the name; cut to 127 characters, padded to 45.
            char label[kMaxNameLength + 1];
            // The cap keeps the subtraction below from wrapping: from depth 64 on, the indent
            // fills all 127 characters and no name is left.
            const size_t indent = std::min(size_t(item.depth > 0 ? item.depth : 0) * 2, kMaxNameLength);
            std::memset(label, ' ', indent);
            const size_t nameLength = std::min(std::strlen(node.name), kMaxNameLength - indent);
            std::memcpy(label + indent, node.name, nameLength);
            size_t length = indent + nameLength;
            while (length < kLabelWidth)
                label[length++] = ' ';
            label[length] = '\0';

            LogInfo(__FILE__, __LINE__, "ProfilerDetails::SampleNode::Report", 5,
                    "%s: %6.2f%% # %10.2fms # %10.2fms # %8d hits # %6.2f%% global", label, parentPercent, ms,
                    average, int(node.hits), globalPercent);
            childDepth = item.depth + 1;
            childParentTicks = node.total;
        }
        for (auto it = node.children.rbegin(); it != node.children.rend(); ++it)
            pending.push_back({*it, childDepth, childParentTicks});
    }
}

// ---------------------------------------------------------------- SampleNodePool

SampleNode* SampleNodePool::Allocate(const char* name, size_t length, uint32_t hash)
{
    // A used-up block is retired only when the next node is asked for, here the 257th. Moving the
    // unique_ptr leaves the block where it is, so node pointers held by the trees stay valid. The
    // caller must hold the profiler's lock.
    if (!m_current || m_current->freeCount == 0)
    {
        if (m_current)
            m_fullBlocks.push_back(std::move(m_current));
        m_current = std::make_unique<SampleNodeBlock>();
    }
    SampleNode* node = m_current->nextFree++;
    --m_current->freeCount;
    node->Init(name, length, hash);
    return node;
}

// ---------------------------------------------------------------- ProfilerImpl

ProfilerImpl::ProfilerImpl()
    : m_mainThreadId(Thread::GetCurrentId()), m_start(GetPerformanceCounter()),
      m_serial(g_nextSerial.fetch_add(1, std::memory_order_relaxed))
{
}

ProfilerImpl::~ProfilerImpl() = default;

// The fast path of each push and pop. A restart changes the serial, so a pointer into the cleared
// map no longer matches and is replaced.
SampleStack* ProfilerImpl::GetThreadStack()
{
    CachedStack& cached = t_cachedStack;
    const uint64_t serial = m_serial.load(std::memory_order_relaxed);
    if (cached.serial == serial)
        return cached.stack;
    SampleStack* stack = FindOrCreateStack();
    cached.serial = serial;
    cached.stack = stack;
    return stack;
}

// The returned pointer outlives the lock because std::map does not move its elements when other
// threads insert theirs. Stacks are keyed by id alone, so a thread that receives the id of an
// ended one continues that one's tree.
SampleStack* ProfilerImpl::FindOrCreateStack()
{
    const int32_t threadId = int32_t(Thread::GetCurrentId());
    ScopedLock lock(m_lock);
    auto found = m_stacks.find(threadId);
    if (found != m_stacks.end())
        return &found->second;
    SampleStack& stack = m_stacks[threadId];
    stack.parents.reserve(kReservedParents);
    stack.root = m_pool.Allocate("", 0, HashName(""));
    stack.current = stack.root;
    return &stack;
}

// Locks for the pool alone; the caller links the node into its own thread's tree afterwards.
SampleNode* ProfilerImpl::AllocateNode(const char* name, size_t length, uint32_t hash)
{
    ScopedLock lock(m_lock);
    return m_pool.Allocate(name, length, hash);
}

void ProfilerImpl::PushQuery(const char* name)
{
    // Read before the lookup, so the cost of finding or creating the node falls inside the section
    // itself.
    const uint64_t now = GetPerformanceCounter();
    if (name == nullptr)
        name = "";
    size_t length = 0;
    const uint32_t hash = HashName(name, &length);
    SampleStack& stack = *GetThreadStack();
    SampleNode* parent = stack.current;
    SampleNode* child = parent->FindChild(name, length, hash);
    // Only the first entry at this place in the tree comes here; pushing "B" again under the same
    // parent reuses the node and raises its hits to 2.
    if (child == nullptr)
    {
        child = AllocateNode(name, length, hash);
        parent->AddChild(child);
    }
    child->Start(now);
    stack.parents.push_back(parent);
    ++stack.pushCount;
    stack.current = child;
}

void ProfilerImpl::PopQuery()
{
    // Read first, so the work of the pop counts towards the parent.
    const uint64_t now = GetPerformanceCounter();
    SampleStack& stack = *GetThreadStack();
    // Counted even when nothing is open, so that the report can show the mismatch.
    ++stack.popCount;
    if (stack.parents.empty())
        return; // more pops than pushes: nothing is open
    SampleNode* parent = stack.parents.back();
    stack.parents.pop_back();
    stack.current->Stop(now);
    stack.current = parent;
}

void ProfilerImpl::Report()
{
    ReportImpl();
}

// Frees every node, so pointers obtained from FindStack or FindNode end here. A section still open
// loses its entry: its later pop finds a new, empty stack and counts as a pop without a push. The
// main thread id stays as it was.
void ProfilerImpl::Restart()
{
    ScopedLock lock(m_lock);
    m_serial.store(g_nextSerial.fetch_add(1, std::memory_order_relaxed), std::memory_order_relaxed);
    m_stacks.clear();
    m_pool = SampleNodePool();
    m_start = GetPerformanceCounter();
}

// The lock covers the lookup only; the caller reads the stack without it.
const SampleStack* ProfilerImpl::FindStack(uint32_t threadId) const
{
    ScopedLock lock(m_lock);
    auto found = m_stacks.find(int32_t(threadId));
    return found != m_stacks.end() ? &found->second : nullptr;
}

// An empty path gives the root. The walk holds no lock, so the thread's tree must not be changing.
const SampleNode* ProfilerImpl::FindNode(uint32_t threadId, std::initializer_list<const char*> path) const
{
    const SampleStack* stack = FindStack(threadId);
    if (stack == nullptr)
        return nullptr;
    const SampleNode* node = stack->root;
    for (const char* name : path)
    {
        size_t length = 0;
        const uint32_t hash = HashName(name, &length);
        node = node->FindChild(name != nullptr ? name : "", length, hash);
        if (node == nullptr)
            return nullptr;
    }
    return node;
}

void ProfilerImpl::ReportImpl()
{
    // The lock keeps threads that start profiling now from changing the map under
    // the walk; their trees must be quiet, as at shutdown.
    ScopedLock lock(m_lock);
    const uint64_t now = GetPerformanceCounter();
    const uint64_t applicationTicks = now >= m_start ? now - m_start : 0;
    const uint64_t frequency = GetPerformanceFrequency();
    const int32_t mainId = int32_t(m_mainThreadId);

    LogInfo(__FILE__, __LINE__, "ProfilerDetails::ProfilerImpl::ReportImpl", 5, "Profiler results:");
    // The main thread is listed first, if it has a stack at all; the others follow in ascending id
    // order.
    auto main = m_stacks.find(mainId);
    if (main != m_stacks.end())
        ReportStack(mainId, main->second, applicationTicks, frequency);
    for (const auto& [threadId, stack] : m_stacks)
    {
        if (threadId != mainId)
            ReportStack(threadId, stack, applicationTicks, frequency);
    }

    LogInfo(__FILE__, __LINE__, "ProfilerDetails::ProfilerImpl::ReportImpl", 5,
            "Profiler results (per function):");
    if (main != m_stacks.end())
        ReportFlat(mainId, main->second, applicationTicks, frequency);
    for (const auto& [threadId, stack] : m_stacks)
    {
        if (threadId != mainId)
            ReportFlat(threadId, stack, applicationTicks, frequency);
    }
}

void ProfilerImpl::ReportStack(int32_t threadId, const SampleStack& stack, uint64_t applicationTicks,
                               uint64_t frequency) const
{
    static const char* const kFunction = "ProfilerDetails::ProfilerImpl::ReportStack";
    LogInfo(__FILE__, __LINE__, kFunction, 5, "Thread: %d%s", threadId,
            threadId == int32_t(m_mainThreadId) ? " (main)" : "");
    // Sections still open also make the counts differ, and their totals lack the entry in progress
    // although its hit is counted.
    if (stack.pushCount != stack.popCount)
        LogInfo(__FILE__, __LINE__, kFunction, 5, "PushQuery invoke count: %d, PopQuery: %d - stack error",
                int(stack.pushCount), int(stack.popCount));
    LogInfo(__FILE__, __LINE__, kFunction, 5,
            "Columns: Node name # %% parent time # ms total execution time # ms average one execution time # "
            "hit count # %% app time");
    stack.root->Report(0, 0, applicationTicks, frequency);
}

// Merges nodes of the same name from all places in one thread's tree. If a section of 100 ticks
// contains itself with 60, the total is 160, while the exclusive ticks are 40 + 60 = 100.
void ProfilerImpl::ReportFlat(int32_t threadId, const SampleStack& stack, uint64_t applicationTicks,
                              uint64_t frequency) const
{
    static const char* const kFunction = "ProfilerDetails::ProfilerImpl::ReportFlat";
    LogInfo(__FILE__, __LINE__, kFunction, 5, "Thread: %d%s", threadId,
            threadId == int32_t(m_mainThreadId) ? " (main)" : "");

    std::vector<const SampleNode*> nodes;
    stack.root->CollectSubtree(nodes);
    // The root falls under the empty name with 0 hits. The map's name order is what the stable
    // sort below keeps for equal totals.
    std::map<std::string, std::vector<const SampleNode*>> byName;
    for (const SampleNode* node : nodes)
        byName[node->name].push_back(node);

    std::vector<FlatEntry> entries;
    entries.reserve(byName.size());
    for (const auto& [name, group] : byName)
    {
        FlatEntry entry;
        entry.name = name;
        for (const SampleNode* node : group)
        {
            entry.totalTicks += node->total;
            entry.exclusiveTicks += node->GetExclusiveTime();
            entry.hits += node->hits;
        }
        if (entry.hits != 0)
        {
            const double total = double(entry.totalTicks);
            const double exclusive = double(entry.exclusiveTicks);
            const double perSecond = frequency != 0 ? double(frequency) : 1.0;
            entry.totalMs = frequency != 0 ? total * 1000.0 / perSecond : 0.0;
            entry.exclusiveMs = frequency != 0 ? exclusive * 1000.0 / perSecond : 0.0;
            // Inclusive here means the time spent in child sections: a total of 100 ms with 20 ms
            // exclusive gives 80 ms.
            entry.inclusiveMs = entry.totalMs - entry.exclusiveMs;
            if (applicationTicks != 0)
            {
                entry.totalPercent = total * 100.0 / double(applicationTicks);
                entry.exclusivePercent = exclusive * 100.0 / double(applicationTicks);
            }
            else
            {
                entry.totalPercent = 100.0;
                entry.exclusivePercent = 0.0;
            }
            entry.inclusivePercent = entry.totalPercent - entry.exclusivePercent;
            entry.averageTotalMs = entry.totalMs / double(entry.hits);
            entry.averageExclusiveMs = entry.exclusiveMs / double(entry.hits);
            entry.averageInclusiveMs = entry.averageTotalMs - entry.averageExclusiveMs;
        }
        entries.push_back(std::move(entry));
    }
    // Largest total first; equal totals keep the order of their names.
    std::stable_sort(entries.begin(), entries.end(),
                     [](const FlatEntry& a, const FlatEntry& b) { return a.totalTicks > b.totalTicks; });

    LogInfo(
        __FILE__, __LINE__, kFunction, 5,
        "Columns: Node name # ms total execution time # ms exclusive execution time # ms inclusive execution "
        "time # %% total execution time # %% exclusive execution time # %% inclusive execution time # ms "
        "average execution time # hit count");
    for (const FlatEntry& entry : entries)
    {
        // Skips the root's row, unless sections with an empty name added hits to it.
        if (entry.hits == 0)
            continue;
        LogInfo(__FILE__, __LINE__, kFunction, 5,
                "%-45s: %6.2f%% # %6.2f%% # %6.2f%% # %10.2fms # %10.2fms # %10.2fms # %10.2fms # %8d hits",
                entry.name.c_str(), entry.totalPercent, entry.exclusivePercent, entry.inclusivePercent,
                entry.totalMs, entry.exclusiveMs, entry.inclusiveMs, entry.averageTotalMs, int(entry.hits));
    }
}

// ---------------------------------------------------------------- The process-wide profiler

ProfilerImpl& GetProfiler()
{
    // Created once, by the first caller, and never destroyed.
    static ProfilerImpl* const instance = new ProfilerImpl();
    // The language runs the initialisation of a local static once, even when several threads make
    // the first call together.
    return *instance;
}
} // namespace ProfilerDetails

namespace Profiler
{
// Application time runs from the creation of the profiler, so the first call to any of these
// functions starts it.
void PushQuery(const char* name)
{
    ProfilerDetails::GetProfiler().PushQuery(name);
}

void PopQuery()
{
    ProfilerDetails::GetProfiler().PopQuery();
}

void Report()
{
    ProfilerDetails::GetProfiler().Report();
}

// Resets the one instance in place, so references to it remain valid.
void Restart()
{
    ProfilerDetails::GetProfiler().Restart();
}
} // namespace Profiler
} // namespace Tarvo
