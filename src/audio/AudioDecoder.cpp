/*
 * Chooses and opens a decoder for a file, and recycles the work memory that decoders use. Opening
 * goes from a content check on the shared prototypes to a clone, and only the clone is opened, so
 * the prototypes stay reusable. Work blocks carry a header just ahead of their data and move
 * between callers and one singly linked list, which changes only under the pool's mutex. A
 * separate atomic count of live decoders empties that list when it falls to zero; prototypes count
 * too, so while they are held, blocks survive from one file to the next.
 */
#include "audio/AudioDecoder.h"

#include "audio/AudioFileAccess.h"
#include "audio/CafDecoder.h"
#include "audio/VorbisDecoder.h"
#include "audio/WaveDecoder.h"
#include "kernel/Threads.h"

#include <atomic>
#include <cstdlib>
#include <new>

namespace Tarvo
{
namespace
{
// Listed blocks beyond this many bytes are freed instead of kept.
constexpr uint64_t kMaxListedScratch = 0x80000;

// The header ahead of every block's data; 16 bytes, so the data stays aligned
// for any sample type.
struct alignas(16) SScratchHeader
{
    // Fixed at allocation and used to test the fit; a reused block may have a smaller size than
    // this.
    uint32_t capacity; // data bytes the block can hold
    // Part of the pool's byte totals, so it may change only while the block is off the list.
    uint32_t size;     // bytes last requested
    SScratchHeader* next;
};
static_assert(sizeof(SScratchHeader) == 16, "scratch header must keep the data 16-byte aligned");

// The mutex guards every other field. Blocks handed out are not linked anywhere; only handedOut
// and aliveBlocks account for them.
struct SScratchPool
{
    Mutex mutex;
    SScratchHeader* listed = nullptr;
    uint64_t listedBytes = 0;
    uint64_t handedOut = 0;
    uint32_t listedBlocks = 0;
    uint32_t aliveBlocks = 0;
};

SScratchPool& Pool()
{
    // Never destroyed: decoders held by static objects may free blocks late.
    static SScratchPool* pool = new SScratchPool;
    return *pool;
}

std::atomic<uint32_t>& LiveDecoders()
{
    static std::atomic<uint32_t> count{0};
    return count;
}
} // namespace

IDecoder::~IDecoder() = default;

cDecoderBase::cDecoderBase()
{
    ++LiveDecoders();
}

cDecoderBase::~cDecoderBase()
{
    // The decrement and its result are one atomic step, so of several decoders destroyed at once
    // just one sees zero. Blocks still handed out are not touched.
    if (--LiveDecoders() == 0)
        FreeAllScratch();
}

void* cDecoderBase::AllocScratch(uint32_t bytes)
{
    SScratchPool& pool = Pool();
    {
        ScopedLock lock(pool.mutex);
        // link addresses the pointer that leads to the current block, so the head and later blocks
        // are unlinked the same way.
        SScratchHeader** link = &pool.listed;
        while (*link != nullptr)
        {
            SScratchHeader* block = *link;
            // First fit, not best fit: with a 4096-byte block listed ahead of a 1024-byte one, a
            // request for 1000 takes the 4096-byte block and sets its size to 1000.
            if (block->capacity >= bytes)
            {
                *link = block->next;
                // The old size must be subtracted before it is overwritten below, because that is
                // the amount added when the block was listed.
                pool.listedBytes -= block->size;
                --pool.listedBlocks;
                block->next = nullptr;
                block->size = bytes;
                pool.handedOut += bytes;
                return block + 1;
            }
            link = &block->next;
        }
    }
    // The heap call runs outside the lock, so other threads do not wait for it.
    void* memory = std::malloc(sizeof(SScratchHeader) + size_t(bytes));
    if (memory == nullptr)
        throw std::bad_alloc();
    auto* block = static_cast<SScratchHeader*>(memory);
    block->capacity = bytes;
    block->size = bytes;
    block->next = nullptr;
    // The counters change only after the allocation has succeeded, so a bad_alloc leaves them as
    // they were.
    ScopedLock lock(pool.mutex);
    pool.handedOut += bytes;
    ++pool.aliveBlocks;
    return block + 1;
}

void cDecoderBase::FreeScratch(void* data)
{
    if (data == nullptr)
        return;
    // Steps back over the header that AllocScratch skipped, so only a pointer it returned may be
    // passed in.
    SScratchHeader* block = static_cast<SScratchHeader*>(data) - 1;
    SScratchPool& pool = Pool();
    {
        ScopedLock lock(pool.mutex);
        pool.handedOut -= block->size;
        // Reaching the limit exactly is allowed: with 0x7F000 bytes listed, a block of size 0x1000
        // is kept, while one of 0x1001 is freed.
        if (pool.listedBytes + block->size <= kMaxListedScratch)
        {
            block->next = pool.listed;
            pool.listed = block;
            pool.listedBytes += block->size;
            ++pool.listedBlocks;
            return;
        }
        --pool.aliveBlocks;
    }
    std::free(block);
}

void cDecoderBase::FreeAllScratch()
{
    SScratchPool& pool = Pool();
    SScratchHeader* listed = nullptr;
    {
        ScopedLock lock(pool.mutex);
        listed = pool.listed;
        // Listed blocks stop being alive here; handed-out ones stay counted until they are given
        // back.
        pool.aliveBlocks -= pool.listedBlocks;
        pool.listed = nullptr;
        pool.listedBytes = 0;
        pool.listedBlocks = 0;
    }
    // The detached chain belongs to this call alone, so it is freed without the lock. Each next
    // pointer is read before its block goes.
    while (listed != nullptr)
    {
        SScratchHeader* next = listed->next;
        std::free(listed);
        listed = next;
    }
}

cDecoderBase::SScratchStats cDecoderBase::GetScratchStats()
{
    SScratchPool& pool = Pool();
    ScopedLock lock(pool.mutex);
    SScratchStats stats;
    stats.listedBlocks = pool.listedBlocks;
    stats.listedBytes = pool.listedBytes;
    stats.handedOutBytes = pool.handedOut;
    stats.aliveBlocks = pool.aliveBlocks;
    return stats;
}

uint32_t cDecoderBase::GetLiveDecoders()
{
    return LiveDecoders();
}

std::vector<std::shared_ptr<IDecoder>> CreateDecoderPrototypes()
{
    return {std::make_shared<cWaveDecoder>(), std::make_shared<cVorbisDecoder>(), std::make_shared<cCaffDecoder>()};
}

std::shared_ptr<IDecoder> FindDecoderFor(const std::vector<std::shared_ptr<IDecoder>>& prototypes,
                                         const std::shared_ptr<IAudioFile>& file)
{
    if (!file || !file->IsOpen())
        return nullptr;
    for (const auto& prototype : prototypes)
    {
        if (prototype && prototype->CanDecode(file))
            return prototype;
    }
    return nullptr;
}

std::shared_ptr<IDecoder> OpenDecoderFor(const std::vector<std::shared_ptr<IDecoder>>& prototypes,
                                         const std::shared_ptr<IAudioFile>& file)
{
    const std::shared_ptr<IDecoder> prototype = FindDecoderFor(prototypes, file);
    if (!prototype)
        return nullptr;
    std::shared_ptr<IDecoder> decoder = prototype->Clone();
    // A failed Open ends the attempt; later prototypes are not tried.
    if (!decoder || !decoder->Open(file))
        return nullptr;
    return decoder;
}
} // namespace Tarvo
