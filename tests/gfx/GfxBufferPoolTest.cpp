// The vertex and index pools on the null device: block sizes, best-fit
// placement, merging of returned ranges, dropping and remaking buffers, and
// range handles that outlive their pool.
#include "GfxTestSupport.h"
#include "support/LogCapture.h"

using namespace Tarvo;
using namespace Tarvo::Test;

namespace
{
using Ranges = std::vector<std::pair<int, int>>;

// Copies the free ranges into (start, count) pairs in list order, so one EXPECT_EQ checks the
// positions, the sizes and the order together.
Ranges FreeList(const CGfxPoolEntry& entry)
{
    Ranges out;
    for (const SGfxFreeRange& range : entry.GetFreeList())
        out.emplace_back(range.start, range.count);
    return out;
}

// Runs on the renderer that Start() brings up and takes both pools from it. A missing pool fails
// the ASSERT in SetUp, and the test body then does not run.
class BufferPoolTest : public FrontEndTest
{
protected:
    void SetUp() override
    {
        FrontEndTest::SetUp();
        Start();
        m_vertices = m_renderer->GetVertexPool();
        m_indices = m_renderer->GetIndexPool();
        ASSERT_TRUE(m_vertices && m_indices);
    }
    // Shared ownership: this reference alone keeps the pool alive after the renderer is gone, so a
    // test that needs the pool gone must reset it too.
    std::shared_ptr<CGfxVertexBufferManager> m_vertices;
    std::shared_ptr<CGfxIndexBufferManager> m_indices;
};
} // namespace

TEST(PoolEntryTest, BestFitTakesTheSmallestRangeAndReturnsMergeWithBothNeighbours)
{
    CGfxPoolEntry entry;
    entry.Reset(200);
    int start = -1;
    // Leave free ranges (10, 5) and (100, 50): take 0..10, 15..100, 150..200.
    ASSERT_TRUE(entry.Reserve(10, start));
    ASSERT_TRUE(entry.Reserve(5, start));
    // The five requests add up to 10 + 5 + 85 + 50 + 50 = 200, the whole entry, so the last one
    // starts at 150 and nothing is free before the two returns.
    ASSERT_TRUE(entry.Reserve(85, start));
    ASSERT_TRUE(entry.Reserve(50, start));
    ASSERT_TRUE(entry.Reserve(50, start));
    EXPECT_EQ(start, 150);
    entry.Give(10, 5);
    entry.Give(100, 50);
    EXPECT_EQ(FreeList(entry), (Ranges{{10, 5}, {100, 50}}));

    // Both free ranges could hold 4; the smaller one is taken and cut from its front, which leaves
    // (14, 1).
    ASSERT_TRUE(entry.Reserve(4, start));
    EXPECT_EQ(start, 10);
    EXPECT_EQ(FreeList(entry), (Ranges{{14, 1}, {100, 50}}));
    // The single element at 14 is too small, so 20 come off the front of (100, 50) and leave (120,
    // 30).
    ASSERT_TRUE(entry.Reserve(20, start));
    EXPECT_EQ(start, 100);
    // The largest free range now holds 30, so 51 cannot be placed.
    EXPECT_FALSE(entry.Reserve(51, start));

    // (0, 10) free beside (14, 1): returning (10, 4) joins all three.
    entry.Give(0, 10);
    entry.Give(10, 4);
    EXPECT_EQ(FreeList(entry), (Ranges{{0, 15}, {120, 30}}));
    // Only a neighbour after, then only one before.
    entry.Give(100, 20);
    // The returned 100..120 ends where (120, 30) begins, while (0, 15) does not touch it and stays
    // separate.
    EXPECT_EQ(FreeList(entry), (Ranges{{0, 15}, {100, 50}}));
    entry.Give(150, 10);
    EXPECT_EQ(FreeList(entry), (Ranges{{0, 15}, {100, 60}}));
    EXPECT_FALSE(entry.IsWhollyFree(200));
}

TEST_F(BufferPoolTest, BlockSizesFollowTheFormatAndTheRequest)
{
    Tarvo::Test::LogCapture log;
    SGfxVertexRange a, b, big, mesh;
    ASSERT_TRUE(a.Alloc(VertexFormat::PosColorTex, 6));
    ASSERT_TRUE(b.Alloc(VertexFormat::PosColorTex, 6));
    // One message for two requests: the second range is placed in the first one's block, right
    // behind its 6 vertices.
    EXPECT_EQ(log.Count("Alloc new vertex buffer: count(32767) type( 21)"), 1u);
    EXPECT_EQ(a.GetStart(), 0);
    EXPECT_EQ(b.GetStart(), 6);
    EXPECT_EQ(a.bufferId, 0);
    EXPECT_EQ(b.bufferId, 0);
    EXPECT_TRUE(a.IsDirty());
    EXPECT_EQ(a.GetStride(), 24);

    // A request above the usual 32767 vertices gets a buffer of exactly its own size.
    ASSERT_TRUE(big.Alloc(VertexFormat::PosColorTex, 40000));
    EXPECT_EQ(big.GetBuffer()->GetCount(), 40000);
    ASSERT_TRUE(mesh.Alloc(VertexFormat::PosColorTex2, 100));
    EXPECT_EQ(mesh.GetBuffer()->GetCount(), 4095);
    // One entry shared by a and b, one for the oversized request and one for the other format.
    EXPECT_EQ(m_vertices->GetEntryCount(), 3u);

    SGfxIndexRange indices;
    ASSERT_TRUE(indices.Alloc(12, false));
    EXPECT_EQ(indices.GetBuffer()->GetCount(), 32767);
    EXPECT_EQ(log.Count("Alloc new index buffer: count(32767) 32bit(0)"), 1u);
    const uint16_t values[3] = {0, 1, 2};
    EXPECT_TRUE(indices.Write16(0, 3, values));
}

TEST_F(BufferPoolTest, FreedBuffersAreDroppedAndTheirIdsReused)
{
    Tarvo::Test::LogCapture log;
    SGfxVertexRange a, b;
    ASSERT_TRUE(a.Alloc(VertexFormat::PosColorTex, 6));
    ASSERT_TRUE(b.Alloc(VertexFormat::PosColorTex, 6));
    // Counted while the shared buffer exists, so dropping it must lower the figure by exactly one.
    const uint32_t liveBefore = Device().GetStats().liveVertexBuffers;
    m_vertices->FreeUnreferenced();
    EXPECT_TRUE(m_vertices->IsValid(0)); // still in use
    // Both ranges lie in buffer 0, so both must be returned before the buffer counts as
    // unreferenced.
    a.Free();
    b.Free();
    EXPECT_EQ(a.bufferId, -1);
    m_vertices->FreeUnreferenced();
    EXPECT_FALSE(m_vertices->IsValid(0));
    EXPECT_EQ(log.Count("Free unref vertex buffer: id( 0)"), 1u);
    EXPECT_EQ(Device().GetStats().liveVertexBuffers, liveBefore - 1);

    // Another format takes the free id 0.
    SGfxVertexRange chart;
    ASSERT_TRUE(chart.Alloc(VertexFormat::PosColor, 10));
    EXPECT_EQ(chart.bufferId, 0);
    EXPECT_EQ(chart.GetStride(), 16);
    // The entry count stays at 1 because the emptied slot is filled again instead of a second one
    // being added.
    EXPECT_EQ(m_vertices->GetEntryCount(), 1u);

    // Dropped and remade around a device switch: ranges stay valid.
    m_vertices->ReleaseBuffers();
    // The handle is not freed here: it only reports unallocated while its buffer is missing, and
    // works again after RecreateBuffers without a new Alloc.
    EXPECT_FALSE(chart.IsAllocated());
    EXPECT_FALSE(chart.Write(0, 0, nullptr));
    m_vertices->RecreateBuffers();
    EXPECT_TRUE(chart.IsAllocated());
    EXPECT_EQ(chart.GetBuffer()->GetCount(), 32767);
}

TEST_F(BufferPoolTest, BadIdsAreRefusedAndHandlesOutliveTheirPool)
{
    SGfxVertexRange handle;
    handle.Free(); // holds nothing: nothing happens
    EXPECT_EQ(handle.bufferId, -1);

    SGfxVertexRange real;
    ASSERT_TRUE(real.Alloc(VertexFormat::PosColorTex, 3));
    SGfxVertexRange bogus;
    bogus.start = 0;
    bogus.count = 3;
    // The entry count is one past the last id: with only buffer 0 in the pool this gives 1, the id
    // in the expected message.
    bogus.bufferId = int(m_vertices->GetEntryCount());
    {
        Tarvo::Test::LogCapture log;
        EXPECT_FALSE(m_vertices->Free(bogus));
        EXPECT_EQ(log.Count("Trying free on non existing vertex buffer  1"), 1u);
    }
    // Back to the id of a handle that holds nothing, so bogus no longer names an entry when it
    // goes out of scope.
    bogus.bufferId = -1;

    // A zero-count request succeeds with an empty range.
    SGfxVertexRange empty;
    EXPECT_TRUE(empty.Alloc(VertexFormat::PosColorTex, 0));
    EXPECT_EQ(empty.GetCount(), 0);

    // Without the pool, handles do nothing.
    m_renderer->Finalize();
    m_renderer.reset();
    // The fixture's reference has to go as well, or the pool would still be there for the checks
    // below; real was never freed and still has to answer without it.
    m_vertices.reset();
    EXPECT_FALSE(real.IsAllocated());
    EXPECT_EQ(real.GetBuffer(), nullptr);
    EXPECT_FALSE(real.Alloc(VertexFormat::PosColorTex, 3));
}
