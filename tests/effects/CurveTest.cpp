// Catmull-Rom curves, their stored records and the curve manager.
#include "core/Kelm.h"
#include "effects/Curve.h"
#include "io/Config.h"
#include "io/FileSystemImpl.h"
#include "io/MemoryStream.h"

#include "support/LogCapture.h"
#include "support/TempDir.h"
#include "support/Bytes.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <filesystem>
#include <fstream>

using namespace Tarvo;
namespace fs = std::filesystem;

namespace
{
using Tarvo::Test::Bytes;
using Tarvo::Test::PutS32;
using Tarvo::Test::PutFloat;
using Tarvo::Test::PutString;

// A kind-1 record written by hand: name, sample count, bounds, knots.
Bytes SplineRecord(const std::string& name, int32_t samples, std::vector<vec2> knots)
{
    Bytes out;
    PutS32(out, 1);
    // The size counts what follows the two leading s32 fields: 28 fixed bytes (name length 4,
    // sample count 4, four bounds 16, knot count 4), the name's characters and 8 bytes per knot.
    // The name "ab" with two knots gives 28 + 2 + 16 = 46, so the whole record takes 54 bytes.
    PutS32(out, int32_t(28 + name.size() + 8 * knots.size()));
    PutString(out, name);
    PutS32(out, samples);
    // The x bounds come from the first and last knot, not from a search for the smallest and
    // largest x. For knots given out of order the record therefore holds bounds that don't enclose
    // them, such as 3 down to 0, and some tests below rely on that.
    const float minX = knots.empty() ? 0 : knots.front().x;
    const float maxX = knots.empty() ? 0 : knots.back().x;
    float minY = 0, maxY = 0;
    // The first knot seeds both y bounds. Starting from 0 instead would give the lone knot {0, 5}
    // a minimum of 0, where both bounds must be 5.
    for (size_t i = 0; i < knots.size(); ++i)
    {
        minY = i == 0 ? knots[i].y : std::min(minY, knots[i].y);
        maxY = i == 0 ? knots[i].y : std::max(maxY, knots[i].y);
    }
    for (float bound : {minX, maxX, minY, maxY})
        PutFloat(out, bound);
    PutS32(out, int32_t(knots.size()));
    for (const vec2& knot : knots)
    {
        PutFloat(out, knot.x);
        PutFloat(out, knot.y);
    }
    return out;
}

// Takes a non-const reference and hands on its address, so a temporary doesn't bind here. Callers
// keep the bytes in a named local that lives at least as long as the reader.
std::shared_ptr<IStreamReader> Reader(Bytes& bytes)
{
    return std::make_shared<CMemoryStreamReader>(&bytes, "curves");
}
} // namespace

// A curve without knots must still answer lookups. Its table is all zeros over x from 0 to 1, and
// x on either side of that range gives 0 as well.
TEST(CurveTest, NewCurveHasFlatTableAndUnitBounds)
{
    CCurveManager manager;
    const std::shared_ptr<ICurve> curve = manager.CreateCurve("pack", "Fade", 1);
    ASSERT_NE(curve, nullptr);
    EXPECT_EQ(curve->GetName(), "Fade");
    EXPECT_EQ(curve->GetPackageName(), "pack");
    EXPECT_EQ(curve->GetType(), kCurveCatmullRom);
    EXPECT_EQ(curve->GetKnotCount(), 0u);
    EXPECT_EQ(curve->GetSampleCount(), 10u);
    EXPECT_EQ((std::vector<float>{curve->GetMinX(), curve->GetMaxX(), curve->GetMinY(), curve->GetMaxY()}),
              (std::vector<float>{0, 1, 0, 1}));
    for (float x : {-1.0f, 0.0f, 0.3f, 1.0f, 2.0f})
        EXPECT_EQ(curve->SampleFast(x), 0.0f) << x;
    // Other kinds make nothing.
    EXPECT_EQ(manager.CreateCurve("pack", "X", 2), nullptr);
    EXPECT_EQ(manager.CreateCurve("pack", "X", 0), nullptr);
    // The two refused kinds leave no entry behind; the count still covers just the "Fade" curve.
    EXPECT_EQ(manager.GetCurveCount(), 1u);
}

TEST(CurveTest, CatmullRomValues)
{
    CCatmulRomSpline curve("", "c");
    // The knots go in with the larger x first, so the check of knot 0 proves that AddKnot sorts.
    curve.AddKnot({1, 1});
    curve.AddKnot({0, 0});
    EXPECT_EQ(curve.GetKnot(0), vec2(0, 0)); // sorted by x
    // Halfway, the curve's symmetry gives exactly 0.5. At a quarter the knot values 0, 0, 1, 1
    // weigh in as (-0.046875 + 0.25 + 0.25) / 2 for the third and (0.015625 - 0.0625) / 2 for the
    // fourth: 0.2265625 - 0.0234375 = 0.203125, not the 0.25 of a straight line.
    EXPECT_EQ(curve.Sample(0.5f), 0.5f);
    // The repeated end knots bend the only segment.
    EXPECT_FLOAT_EQ(curve.Sample(0.25f), 0.203125f);
    // Left of the first knot and right of the last one the curve holds the end knot's y; it
    // doesn't extrapolate.
    EXPECT_EQ(curve.Sample(-3.0f), 0.0f);
    EXPECT_EQ(curve.Sample(1.0f), 1.0f);
    EXPECT_EQ(curve.Sample(7.0f), 1.0f);
    // The table: ten values from 0 to 1; the ends are answered from its ends.
    EXPECT_EQ(curve.GetSampleCount(), 10u);
    EXPECT_EQ(curve.SampleFast(0.0005f), curve.Sample(0.0f));
    EXPECT_EQ(curve.SampleFast(0.9995f), curve.Sample(1.0f));
    // Ten values over a width of 1 lie 1/9 apart, so this x falls on the second table entry and
    // the lookup adds no interpolation error. Between entries the table and the spline may differ.
    EXPECT_FLOAT_EQ(curve.SampleFast(1.0f / 9.0f), curve.Sample(1.0f / 9.0f));

    curve.AddKnot({0.5f, 2});
    EXPECT_EQ(curve.GetKnot(1), vec2(0.5f, 2));
    EXPECT_EQ(curve.GetMaxY(), 2.0f);
    // At a knot's own x the segment ends there and t is 1. The weights of the other three knots
    // then become 0, which is why an exact comparison with the knot's y holds.
    EXPECT_EQ(curve.Sample(0.5f), 2.0f);

    // One knot makes the x range zero wide. Both ways of sampling must return its y for x below,
    // at and above it, without a result spoiled by dividing by that width.
    CCatmulRomSpline single("", "s");
    single.AddKnot({0.3f, 4});
    EXPECT_EQ(single.GetMinX(), single.GetMaxX());
    for (float x : {-1.0f, 0.3f, 5.0f})
    {
        EXPECT_EQ(single.Sample(x), 4.0f);
        EXPECT_EQ(single.SampleFast(x), 4.0f);
    }
}

// The value a scan from the front gives: the segment ends at the first knot
// whose x is not below x (written out here as the reference for the search).
float ScannedValue(const std::vector<vec2>& k, float x)
{
    // Needs at least one knot, since the branches below read k[0] or k[n - 1] unconditionally.
    const size_t n = k.size();
    size_t i = 0;
    // A comparison with NaN is false, so a NaN knot stops the scan, and a NaN x stops it at once
    // with i = 0 and yields the first knot's y.
    while (i < n && k[i].x < x)
        ++i;
    if (i == 0)
        return k[0].y;
    if (i == n)
        return k[n - 1].y;
    // From here on i lies between 1 and n - 1, so p1 and p2 exist. At the first or last segment
    // the outer neighbour is missing and the end knot stands in for it.
    const vec2& p0 = i >= 2 ? k[i - 2] : k[0];
    const vec2& p1 = k[i - 1];
    const vec2& p2 = k[i];
    const vec2& p3 = i + 1 < n ? k[i + 1] : k[n - 1];
    // The scan passed p1 and stopped at p2, so p1.x < x, and p2.x is either at least x or NaN.
    // Even with repeated or unsorted x the divisor can't be 0; a NaN p2.x makes t, and with it the
    // result, NaN.
    const float t = (x - p1.x) / (p2.x - p1.x);
    const float t2 = t * t;
    const float t3 = t2 * t;
    // The four weights add up to 1 for each t, so equal knots give a flat curve. At t = 0.5 they
    // are -0.0625, 0.5625, 0.5625 and -0.0625.
    return (((-t3 + 2.0f * t2 - t) * 0.5f * p0.y + (3.0f * t3 - 5.0f * t2 + 2.0f) * 0.5f * p1.y) +
            (-3.0f * t3 + 4.0f * t2 + t) * 0.5f * p2.y) +
           (t3 - t2) * 0.5f * p3.y;
}

// Compares Sample with the front-to-back scan on knots that a plain bisection would get wrong. In
// the second set x = 1.5 belongs to the segment ending at knot 1 (x = 2); a bisection starting at
// the middle knot (x = 1) would go right and miss it.
TEST(CurveTest, SearchFindsTheSegmentAScanWouldInStoredOrder)
{
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    // Records keep their knots in stored order: sorted, unsorted, repeated x, NaN x.
    const std::vector<std::vector<vec2>> knotSets = {
        {{0, 0}, {0.25f, 3}, {0.5f, -1}, {0.75f, 2}, {1, 1}},
        {{0, 0}, {2, 2}, {1, 5}, {3, 3}, {0.5f, 7}},
        {{1, 1}, {1, 4}, {1, 2}, {2, 0}},
        {{0, 1}, {nan, 6}, {0.5f, 2}, {1, 3}},
        {{3, 1}, {2, 2}, {1, 3}, {0, 4}},
    };
    // The values hit knots exactly, fall between them and lie beyond both ends. The infinities and
    // NaN test the comparisons themselves: -inf stops at the first knot of each set.
    const float xs[] = {-inf, -1, 0, 0.1f, 0.25f, 0.4f, 0.5f, 0.6f, 1, 1.5f, 2, 2.5f, 3, 4, inf, nan};
    for (size_t set = 0; set < knotSets.size(); ++set)
    {
        // Goes through a stored record because AddKnot would sort the knots and remove the very
        // order under test. The sample count of 0 doesn't matter here, as the loop calls Sample
        // and not SampleFast.
        Bytes bytes = SplineRecord("k", 0, knotSets[set]);
        CCurveManager manager;
        const std::shared_ptr<ICurve> curve = manager.CreateCurveFromObject(Reader(bytes), "");
        ASSERT_NE(curve, nullptr);
        for (float x : xs)
        {
            const float expected = ScannedValue(knotSets[set], x);
            const float got = curve->Sample(x);
            // Another segment gives another value; rounding alone stays this close.
            const bool close = std::fabs(got - expected) <= 1e-5f * std::max(1.0f, std::fabs(expected));
            // The tolerance grows with the expected value: 1e-5 up to a size of 1, 7e-5 for a
            // value of 7. NaN never equals NaN, so the case where both are NaN needs its own test;
            // it occurs in the fourth set, where x = inf ends the scan at the NaN knot.
            EXPECT_TRUE(got == expected || close || (std::isnan(got) && std::isnan(expected)))
                << "set " << set << " x " << x << ": " << got << " != " << expected;
        }
    }
}

// A table index computed from such bounds could be negative, too large or NaN. The lookup must
// still land inside the table, whatever x is given.
TEST(CurveTest, TableLookupOfNaNOrReversedBoundsStaysInTheTable)
{
    // A record whose bounds run from 1 down to 0, and one whose bounds are NaN.
    Bytes reversed = SplineRecord("r", 8, {{0, 0}, {1, 1}});
    // The offset 17 skips kind and size (8), the name length (4), the one-letter name (1) and the
    // sample count (4), which leads to minX; the eight bytes cover minX and maxX. The length is
    // passed explicitly because the literal contains zero bytes. A longer name would shift the
    // offset.
    std::memcpy(reversed.data() + 8 + 4 + 1 + 4, "\x00\x00\x80\x3f\x00\x00\x00\x00", 8);
    Bytes unbounded = SplineRecord("n", 8, {{0, 0}, {1, 1}});
    const float nan = std::numeric_limits<float>::quiet_NaN();
    // Two separate writes put NaN into minX at offset 17 and maxX at offset 21; the y bounds stay
    // valid.
    std::memcpy(unbounded.data() + 8 + 4 + 1 + 4, &nan, 4);
    std::memcpy(unbounded.data() + 8 + 4 + 1 + 8, &nan, 4);
    for (Bytes* bytes : {&reversed, &unbounded})
    {
        CCurveManager manager;
        const std::shared_ptr<ICurve> curve = manager.CreateCurveFromObject(Reader(*bytes), "");
        ASSERT_NE(curve, nullptr);
        // The odd bounds don't make the record fail: it loads with its full table, so the lookups
        // below do run against eight values.
        ASSERT_EQ(curve->GetSampleCount(), 8u);
        for (float x : {0.5f, 0.25f, 2.0f, -3.0f, nan, std::numeric_limits<float>::infinity()})
        {
            const float value = curve->SampleFast(x);
            // The knots span y from 0 to 1, so a value outside -1 to 2 would point to memory that
            // isn't the table. The exact value is left open, since bounds like these define no
            // proper position.
            EXPECT_TRUE(std::isnan(value) || (value >= -1.0f && value <= 2.0f)) << curve->GetName() << " " << x;
        }
    }
    CCatmulRomSpline plain("", "p");
    plain.AddKnot({0, 0});
    plain.AddKnot({1, 1});
    // Here the bounds are ordinary and x alone is NaN. Converting NaN to an integer index is
    // undefined in C++, so the lookup has to settle this case before it forms an index.
    EXPECT_EQ(plain.SampleFast(nan), plain.SampleFast(0.0f)) << "no place in the table: the first value";
}

TEST(CurveTest, KnotOutOfRangeIsTheZeroPointWithAWarning)
{
    CCatmulRomSpline curve("", "Edge");
    curve.AddKnot({1, 2});
    Tarvo::Test::LogCapture log;
    // Index 1 equals the knot count, the first invalid one. GetKnot returns a usable zero point
    // rather than failing, so a caller can tell the case from a real knot at the origin just by
    // the count or the log.
    EXPECT_EQ(curve.GetKnot(1), vec2(0, 0));
    EXPECT_TRUE(log.Contains("Attempt to delete not existing node from curve: Edge"));
}

TEST(CurveTest, RecordLayoutAndReadBack)
{
    CCatmulRomSpline curve("", "ab");
    curve.AddKnot({0, 0});
    curve.AddKnot({1, 1});
    Bytes written;
    ASSERT_TRUE(curve.Save(std::make_shared<CMemoryStreamWriter>(written)));
    // Comparing whole buffers pins the order and width of each field. The record holds the sample
    // count but no table values, so a reader has to bake the table itself.
    EXPECT_EQ(written, SplineRecord("ab", 10, {{0, 0}, {1, 1}}));

    CCurveManager manager;
    const std::shared_ptr<ICurve> back = manager.CreateCurveFromObject(Reader(written), "pack");
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(back->GetName(), "ab");
    // The package name isn't part of the record; it comes from the second argument.
    EXPECT_EQ(back->GetPackageName(), "pack");
    EXPECT_EQ(back->GetKnotCount(), 2u);
    EXPECT_EQ(back->GetKnot(1), vec2(1, 1));
    EXPECT_EQ(back->GetSampleCount(), 10u);
    // Both curves baked their tables separately from the same knots, bounds and count, so
    // agreement between knots shows that reading bakes as AddKnot does.
    EXPECT_FLOAT_EQ(back->SampleFast(0.25f), curve.SampleFast(0.25f));
    EXPECT_EQ(manager.GetCurveCount(), 0u); // read records are not registered
}

TEST(CurveTest, OtherKindsAreSkippedBySize)
{
    Bytes bytes;
    // Kind 7 with three bytes of content. After the 8-byte header the size alone tells the reader
    // how far to skip, so the position must be 8 + 3 = 11.
    PutS32(bytes, 7);
    PutS32(bytes, 3);
    bytes.insert(bytes.end(), {9, 9, 9});
    const Bytes spline = SplineRecord("next", 4, {{0, 5}});
    bytes.insert(bytes.end(), spline.begin(), spline.end());

    CCurveManager manager;
    const auto reader = Reader(bytes);
    EXPECT_EQ(manager.CreateCurveFromObject(reader, ""), nullptr);
    EXPECT_EQ(reader->GetPosition(), 11u);
    // Continues on the same reader. A null result thus doesn't mean that the stream is spent: the
    // record after the skipped one loads in full.
    const std::shared_ptr<ICurve> next = manager.CreateCurveFromObject(reader, "");
    ASSERT_NE(next, nullptr);
    EXPECT_EQ(next->GetName(), "next");
    EXPECT_TRUE(reader->IsEOF());
}

TEST(CurveTest, DamagedRecordsGiveNoCurve)
{
    const Bytes valid = SplineRecord("name", 10, {{0, 0}, {1, 1}});
    CCurveManager manager;
    Tarvo::Test::LogCapture log;
    // Every truncation of a valid record.
    for (size_t length = 0; length < valid.size(); ++length)
    {
        // The cuts run from an empty stream to one missing a single byte, 56 lengths for this
        // record. They stop inside each field in turn, header included.
        Bytes cut(valid.begin(), valid.begin() + length);
        EXPECT_EQ(manager.CreateCurveFromObject(Reader(cut), ""), nullptr) << length;
    }
    struct SCase
    {
        const char* what;
        size_t offset; // of the s32 to overwrite
        int32_t value;
    };
    // Offset 36: kind and size (8), name length and the four letters of "name" (8), sample count
    // (4) and bounds (16). The sample count sits at 16 and the name length at 8; all of these
    // depend on the four-letter name.
    const size_t knotCountAt = 8 + 8 + 4 + 16;
    const SCase cases[] = {
        {"negative knot count", knotCountAt, -1},
        {"huge knot count", knotCountAt, 0x7FFFFFFF},
        {"knot count beyond the data", knotCountAt, 3},
        {"negative sample count", 8 + 8, -2},
        {"huge sample count", 8 + 8, 0x7FFFFFFF},
        {"name longer than the data", 8, 1000},
    };
    for (const SCase& c : cases)
    {
        Bytes bytes = valid;
        // Writes the value with its lowest byte first, as the record stores it. The cast to
        // unsigned makes shifting a negative value well defined: -2 becomes FE FF FF FF.
        for (int i = 0; i < 4; ++i)
            bytes[c.offset + size_t(i)] = uint8_t(uint32_t(c.value) >> (8 * i));
        // Cleared for each case, so a message from an earlier one can't satisfy the check that
        // this damage was logged.
        log.Clear();
        EXPECT_EQ(manager.CreateCurveFromObject(Reader(bytes), ""), nullptr) << c.what;
        EXPECT_FALSE(log.Lines().empty()) << c.what;
    }
    // An unknown kind with a bad size skips to the end, no further.
    Bytes badSize;
    // Taken literally, a size of -8 would move back over the 8-byte header to the start, and a
    // loop over records would read the same one forever. The four bytes behind the header must be
    // skipped instead, up to the end.
    PutS32(badSize, 3);
    PutS32(badSize, -8);
    PutS32(badSize, 0);
    const auto reader = Reader(badSize);
    EXPECT_EQ(manager.CreateCurveFromObject(reader, ""), nullptr);
    EXPECT_TRUE(reader->IsEOF());
}

TEST(CurveTest, GetInstanceKeepsOnlyAWeakReference)
{
    std::shared_ptr<ICurveManager> first = CCurveManager::GetInstance();
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(CCurveManager::GetInstance(), first);
    first->CreateCurve("", "kept", 1);
    first.reset();
    // With the last owner gone the manager is destroyed and the next call builds another. The test
    // looks at the curve count rather than the address, because a new object may reuse the old
    // one's memory. It needs a process where nobody else holds the manager.
    const std::shared_ptr<ICurveManager> second = CCurveManager::GetInstance();
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(second->GetCurveCount(), 0u); // a new, empty manager
}

TEST(CurveTest, LookupIgnoresAsciiCase)
{
    CCurveManager manager;
    const std::shared_ptr<ICurve> smoke = manager.CreateCurve("a", "Smoke", 1);
    manager.CreateCurve("b", "smoke", 1);
    // Two packages hold a curve of this name in different case. The lookup returns the one in the
    // first package, so the other is reachable by index but not by name.
    EXPECT_EQ(manager.GetCurve("SMOKE"), smoke);
    Tarvo::Test::LogCapture log;
    EXPECT_EQ(manager.GetCurve("fog"), nullptr);
    EXPECT_TRUE(log.Contains("Attempt to get curve with invalid name: fog"));
}

// ---- Loading the curve packages through the engine's file system

namespace
{
// Gives each test an engine core, a temporary data root "Game" and a configuration pointing to it.
// Tests write their packages first, then call StartFileSystem, then Load; the file system isn't
// started in SetUp for that reason.
class CurvePackagesTest : public testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_NE(CKelm::CreateCore(), nullptr);
        fs::create_directories(m_dir.Path() / "Game");
        // A null XML node gives a configuration without settings, so CurvePacks is unset until a
        // test sets it.
        m_config = std::make_shared<CConfig>(std::shared_ptr<IXMLNode>());
        m_config->SetString("FileSystem.RootPaths", m_dir / "Game");
        CKelm::GetServiceSlots().config = m_config;
    }
    void TearDown() override
    {
        // The slots give up their services while the core still exists; the core goes last, in
        // reverse order of SetUp.
        CKelm::ReleaseServiceSlots();
        CKelm::DestroyCore();
    }

    void WritePackage(const std::string& name, const Bytes& bytes)
    {
        // Opening truncates an existing file, so a test can replace a package under the same name.
        // Binary mode keeps newline bytes unchanged, and the file is closed on return, before a
        // file system is started on it.
        std::ofstream file(m_dir.Path() / "Game" / name, std::ios::binary);
        file.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
    }

    // A package is an s32 count followed directly by that many records. Each curve here has the
    // single knot {0, 1} and is therefore 1 everywhere.
    static Bytes Package(std::initializer_list<std::string> names)
    {
        Bytes bytes;
        PutS32(bytes, int32_t(names.size()));
        for (const std::string& name : names)
        {
            const Bytes record = SplineRecord(name, 10, {{0, 1}});
            bytes.insert(bytes.end(), record.begin(), record.end());
        }
        return bytes;
    }

    void StartFileSystem()
    {
        auto fileSystem = std::make_shared<CFileSystem>();
        fileSystem->SetServices({m_config, nullptr, nullptr});
        // A failed ASSERT leaves just this helper, not the calling test. The slot is filled after
        // initialization succeeded, and a second call replaces the file system in it.
        ASSERT_TRUE(fileSystem->Initialize(false, false));
        CKelm::GetServiceSlots().fileSystem = fileSystem;
    }

    Tarvo::Test::TempDir m_dir;
    std::shared_ptr<CConfig> m_config;
};
} // namespace

TEST_F(CurvePackagesTest, EnginePackageThenTheListedOnes)
{
    WritePackage("engine.curves", Package({"Base"}));
    WritePackage("Fire.curves", Package({"Flame", "Ember"}));
    // The file lies directly in the root, yet the entry names a directory: the list is also cut at
    // "/", and "dir" is dropped because it doesn't end in ".curves".
    m_config->SetString("CurvePacks", "dir/Fire.curves|smoke.curves");
    StartFileSystem();

    CCurveManager manager;
    Tarvo::Test::LogCapture log;
    manager.Load();
    EXPECT_TRUE(log.Contains("Curves loading started"));
    EXPECT_TRUE(log.Contains("Curves package not found: smoke.curves"));
    EXPECT_TRUE(log.Contains("Curves loading ended"));
    // The missing smoke.curves is logged but not counted as a package, and it doesn't stop the
    // load. The engine package comes first without being listed.
    ASSERT_EQ(manager.GetPackageCount(), 2u);
    EXPECT_EQ(manager.GetPackageName(0), "engine.curves");
    EXPECT_EQ(manager.GetPackageName(1), "fire.curves"); // lower-cased
    EXPECT_EQ(manager.GetCurveCount(), 3u);
    ASSERT_NE(manager.GetCurve("ember"), nullptr);
    // The curve keeps the spelling from the list, while the manager's own package name above is in
    // lower case.
    EXPECT_EQ(manager.GetCurve("ember")->GetPackageName(), "Fire.curves");
}

// "CurvePacks" is cut into names by what a file name may hold: blanks and ";"
// belong to a name, "|" and "/" do not, and ".curves" is matched in lower
// case only. A package listed again is read again.
TEST_F(CurvePackagesTest, TheListIsCutIntoFileNamesThatEndInCurves)
{
    WritePackage("engine.curves", Package({"Base"}));
    WritePackage("fire.curves", Package({"Flame"}));
    WritePackage("smoke.curves", Package({"Puff"}));
    // Started once for all cases, since the files stay the same and only the setting changes; each
    // case reads it with a new manager.
    StartFileSystem();
    struct SCase
    {
        const char* list;
        std::vector<std::string> packages;
        uint32_t curves;
        const char* missing;
    };
    // In the fourth case "Smoke.CURVES" never becomes a name, so it causes no message, unlike a
    // well-formed name without a file. In the last one the engine package is read twice: still one
    // package, but two curves called "Base".
    const std::vector<SCase> cases = {
        {"fire.curves|smoke.curves", {"engine.curves", "fire.curves", "smoke.curves"}, 3, nullptr},
        {"fire.curves;smoke.curves", {"engine.curves"}, 1, "Curves package not found: fire.curves;smoke.curves"},
        {"fire.curves smoke.curves", {"engine.curves"}, 1, "Curves package not found: fire.curves smoke.curves"},
        {"fire.curves|Smoke.CURVES", {"engine.curves", "fire.curves"}, 2, nullptr},
        {"engine.curves", {"engine.curves"}, 2, nullptr},
    };
    for (const SCase& c : cases)
    {
        SCOPED_TRACE(c.list);
        m_config->SetString("CurvePacks", c.list);
        CCurveManager manager;
        Tarvo::Test::LogCapture log;
        manager.Load();
        std::vector<std::string> packages;
        for (uint32_t i = 0; i < manager.GetPackageCount(); ++i)
            packages.push_back(manager.GetPackageName(i));
        EXPECT_EQ(packages, c.packages);
        EXPECT_EQ(manager.GetCurveCount(), c.curves);
        EXPECT_EQ(log.Contains("Curves package not found"), c.missing != nullptr);
        if (c.missing)
        {
            EXPECT_TRUE(log.Contains(c.missing));
        }
        EXPECT_TRUE(log.Contains("Curves loading ended"));
    }
}

TEST_F(CurvePackagesTest, WithoutTheSettingOnlyTheEnginePackage)
{
    // The file has zero bytes, not even a count. fire.curves exists beside it but stays unread, as
    // no setting names it.
    WritePackage("engine.curves", Bytes{}); // an empty package adds nothing
    WritePackage("fire.curves", Package({"Flame"}));
    StartFileSystem();
    CCurveManager manager;
    Tarvo::Test::LogCapture log;
    manager.Load();
    EXPECT_FALSE(log.Contains("Curves loading ended"));
    EXPECT_EQ(manager.GetPackageCount(), 0u);
}

TEST_F(CurvePackagesTest, DamagedPackagesKeepWhatWasRead)
{
    struct SCase
    {
        const char* what;
        Bytes bytes;
        uint32_t curves;
    };
    Bytes negative;
    PutS32(negative, -4);
    Bytes huge;
    PutS32(huge, 0x7FFFFFFF);
    Bytes overstated = Package({"One", "Two"});
    // Changes the lowest byte of the little-endian count from 2 to 3 and leaves the records as
    // they are.
    overstated[0] = 3; // three records announced, two stored
    Bytes cutSecond = Package({"One", "Two"});
    // Three bytes less leave the last knot's y incomplete. "Two" is then lost as a whole, while
    // "One" before it stays.
    cutSecond.erase(cutSecond.end() - 3, cutSecond.end());
    const SCase cases[] = {
        {"negative count", negative, 0},
        {"huge count", huge, 0},
        {"one record missing", overstated, 2},
        {"second record cut short", cutSecond, 1},
    };
    for (const SCase& c : cases)
    {
        WritePackage("engine.curves", c.bytes);
        // Started again in each round because the package on disk was just rewritten with another
        // size.
        StartFileSystem();
        CCurveManager manager;
        Tarvo::Test::LogCapture log;
        manager.Load();
        EXPECT_EQ(manager.GetCurveCount(), c.curves) << c.what;
        EXPECT_TRUE(log.Contains("engine.curves")) << c.what;
    }
}

TEST_F(CurvePackagesTest, BakedTablesAreBoundedByThePackageSize)
{
    // Small records asking for the largest table each: 45 bytes ask for 16 KiB.
    Bytes greedy;
    const int32_t count = 200;
    PutS32(greedy, count);
    for (int32_t i = 0; i < count; ++i)
    {
        // 8 bytes of header, 28 fixed, 1 for the name and 8 for the knot make 45. The package is 4
        // + 200 * 45 = 9004 bytes long, and its size decides how many samples may be baked.
        const Bytes record = SplineRecord("g", CCurve::kMaxStoredSampleCount, {{0, 1}});
        greedy.insert(greedy.end(), record.begin(), record.end());
    }
    // Ordinary content: fitted tables of 150 samples over a few knots.
    Bytes fitted;
    PutS32(fitted, count);
    for (int32_t i = 0; i < count; ++i)
    {
        // These records take 53 bytes each, 10604 for the package, and ask for 200 * 150 = 30000
        // samples, fewer than three per byte. Real content of this density must load without
        // touching the limit.
        const Bytes record = SplineRecord("f", 150, {{0, 0}, {1, 1}});
        fitted.insert(fitted.end(), record.begin(), record.end());
    }

    WritePackage("engine.curves", greedy);
    StartFileSystem();
    {
        CCurveManager manager;
        Tarvo::Test::LogCapture log;
        manager.Load();
        // The fixed part lets even a tiny file bake one table of the largest size; the rest grows
        // with the file. The integer division below counts whole tables, as a curve that would
        // exceed the budget isn't loaded with a smaller one.
        const uint64_t budget =
            CCurve::kMaxStoredSampleCount + CCurveManager::kSamplesPerPackageByte * greedy.size();
        EXPECT_EQ(manager.GetCurveCount(), budget / CCurve::kMaxStoredSampleCount);
        EXPECT_TRUE(log.Contains("more than a file of " + std::to_string(greedy.size()) + " bytes may ask for"));
    }

    WritePackage("engine.curves", fitted);
    StartFileSystem();
    {
        CCurveManager manager;
        Tarvo::Test::LogCapture log;
        manager.Load();
        EXPECT_EQ(manager.GetCurveCount(), uint32_t(count));
        EXPECT_FALSE(log.Contains("may ask for"));
    }
}

// ---- Knot editing, fitting, saving and deleting

TEST(CurveEditTest, SetKnotWithoutResortKeepsBoundsAndTable)
{
    CCatmulRomSpline curve("", "c");
    curve.AddKnot({0, 0});
    curve.AddKnot({1, 1});
    std::vector<float> table;
    // Steps of 0.125 are exact in binary, so the loop does reach 1.0 and takes nine values, both
    // ends included.
    for (float x = 0.0f; x <= 1.0f; x += 0.125f)
        table.push_back(curve.SampleFast(x));
    // Index 5 lies past the two existing knots. The list grows to six, the gap at 2 to 4 is filled
    // with zero points, and without resort the new knot stays last although its x is 0.5.
    curve.SetKnot(5, {0.5f, 3}, false);
    ASSERT_EQ(curve.GetKnotCount(), 6u);
    const std::vector<vec2> expected{{0, 0}, {1, 1}, {0, 0}, {0, 0}, {0, 0}, {0.5f, 3}};
    for (uint32_t i = 0; i < 6; ++i)
        EXPECT_EQ(curve.GetKnot(i), expected[i]) << i;
    // The maximum y stays 1 although a knot with y = 3 is now stored. Bounds and table are stale
    // until a call with resort, which lets a caller set many knots and pay for sorting and baking
    // once.
    EXPECT_EQ((std::vector<float>{curve.GetMinX(), curve.GetMaxX(), curve.GetMinY(), curve.GetMaxY()}),
              (std::vector<float>{0, 1, 0, 1}));
    std::vector<float> after;
    for (float x = 0.0f; x <= 1.0f; x += 0.125f)
        after.push_back(curve.SampleFast(x));
    EXPECT_EQ(after, table);

    // With resort: sorted, bounds updated, table rebaked.
    curve.SetKnot(1, {2, 1}, true);
    // Knot 1 was {1, 1} and becomes {2, 1}. Sorting puts the four zero points first, then {0.5, 3}
    // at index 4 and {2, 1} at index 5, so an index taken before the call may name another knot
    // afterwards.
    EXPECT_EQ(curve.GetKnot(5), vec2(2, 1));
    EXPECT_EQ(curve.GetKnot(4), vec2(0.5f, 3));
    EXPECT_EQ(curve.GetMaxX(), 2.0f);
    EXPECT_EQ(curve.GetMaxY(), 3.0f);
    EXPECT_EQ(curve.SampleFast(2.0f), 1.0f);
}

TEST(CurveEditTest, DeleteKnotOutOfRangeWarnsAndChangesNothing)
{
    CCatmulRomSpline curve("", "Fade");
    curve.AddKnot({0, 1});
    curve.AddKnot({1, 0});
    {
        Tarvo::Test::LogCapture log;
        // With two knots the valid indices are 0 and 1, so 2 is the nearest invalid one.
        curve.DeleteKnot(2);
        EXPECT_TRUE(log.Contains("Attempt to delete not existing node from curve: Fade"));
    }
    EXPECT_EQ(curve.GetKnotCount(), 2u);
    EXPECT_EQ(curve.SampleFast(0.0f), 1.0f);
    curve.AddKnot({0.5f, 2});
    EXPECT_EQ(curve.GetKnotCount(), 3u);
    curve.DeleteKnot(0); // the rest keep their order, bounds and table follow
    EXPECT_EQ(curve.GetKnot(0), vec2(0.5f, 2));
    EXPECT_EQ(curve.GetKnot(1), vec2(1, 0));
    EXPECT_EQ(curve.GetMinX(), 0.5f);
    // The range now starts at 0.5, so its left end must give the new first knot's y. A table left
    // from before the deletion would still begin at x = 0.
    EXPECT_EQ(curve.SampleFast(0.5f), 2.0f);
    // Deleting from the back keeps index 0 valid for the next call. The emptied curve answers 0
    // again, like a new one.
    curve.DeleteKnot(1);
    curve.DeleteKnot(0);
    EXPECT_EQ(curve.GetKnotCount(), 0u);
    EXPECT_EQ(curve.SampleFast(0.3f), 0.0f);
}

TEST(CurveEditTest, FitSampleCountEndsAtTenOrAtTheMost)
{
    CCatmulRomSpline curve("", "c");
    curve.AddKnot({0, 0});
    curve.AddKnot({1, 1});
    curve.BakeSamples(40);
    curve.FitSampleCount(false); // keeps the current size
    EXPECT_EQ(curve.GetSampleCount(), 40u);
    curve.FitSampleCount(true);
    // Two knots are followed closely enough by ten values, so fitting shrinks the table from 40.
    // The third knot adds a peak that takes the count to its upper end of 150.
    EXPECT_EQ(curve.GetSampleCount(), 10u);
    curve.AddKnot({2, 0});
    curve.FitSampleCount(true);
    EXPECT_EQ(curve.GetSampleCount(), 150u);
    // 150 values over 0 to 2 put x = 1 at position 74.5, halfway between two entries and right on
    // the peak, where interpolation cuts off the most.
    EXPECT_NEAR(curve.SampleFast(1.0f), curve.Sample(1.0f), 1e-3f); // a finer table
    // Stored knots out of order are sorted first.
    Bytes bytes = SplineRecord("u", 10, {{1, 1}, {0, 0}});
    CCurveManager manager;
    const std::shared_ptr<ICurve> unsorted = manager.CreateCurveFromObject(Reader(bytes), "");
    ASSERT_NE(unsorted, nullptr);
    // The record stores the bounds 1 and 0, taken from its first and last knot. Fitting must sort
    // the knots and recompute the bounds before it measures, or it would bake over a reversed
    // range.
    unsorted->FitSampleCount(true);
    EXPECT_EQ(unsorted->GetKnot(0), vec2(0, 0));
    EXPECT_EQ(unsorted->GetMinX(), 0.0f);
    EXPECT_EQ(unsorted->GetMaxX(), 1.0f);
}

TEST(CurveEditTest, FitFailsOnlyOnADistanceAboveTheTolerance)
{
    // A knot whose y is NaN is at no distance above the tolerance from the
    // spline, so it does not push the table to the largest count.
    CCatmulRomSpline curve("", "c");
    curve.AddKnot({0, std::numeric_limits<float>::quiet_NaN()});
    curve.AddKnot({1, 1});
    // Each comparison with NaN is false, so "distance > tolerance" lets the count of 10 pass.
    // Turning the test round into "not within the tolerance" would reject it and end at 150.
    curve.FitSampleCount(true);
    EXPECT_EQ(curve.GetSampleCount(), 10u);
}

TEST(CurveEditTest, LookupsAndDeletesOfMissingCurvesWarn)
{
    CCurveManager manager;
    // C is created last but shares package "p" with A, so it gets index 1 and moves B to 2. An
    // index thus follows the packages, not the order of creation, and may change when a curve is
    // added.
    const std::shared_ptr<ICurve> a = manager.CreateCurve("p", "A", 1);
    const std::shared_ptr<ICurve> b = manager.CreateCurve("q", "B", 1);
    const std::shared_ptr<ICurve> c = manager.CreateCurve("p", "C", 1);
    // Through the packages in order: p holds A and C, q holds B.
    EXPECT_EQ(manager.GetCurve(0u), a);
    EXPECT_EQ(manager.GetCurve(1u), c);
    EXPECT_EQ(manager.GetCurve(2u), b);
    {
        Tarvo::Test::LogCapture log;
        EXPECT_EQ(manager.GetCurve(3u), nullptr);
        EXPECT_TRUE(log.Contains("Attempt to get curve with invalid index"));
    }
    {
        Tarvo::Test::LogCapture log;
        manager.DeleteCurve("nothing");
        EXPECT_TRUE(log.Contains("Curve nothing was not found and could not be deleted"));
        EXPECT_EQ(manager.GetCurveCount(), 3u);
    }
    {
        Tarvo::Test::LogCapture log;
        // The name matches "A" without regard to case, and the message repeats the spelling of the
        // request rather than the curve's own.
        manager.DeleteCurve("a");
        EXPECT_TRUE(log.Contains("Curve deleted: a"));
    }
    EXPECT_EQ(manager.GetCurveCount(), 2u);
    // C moves up to index 0, so a loop that deletes by index must allow for the shift.
    EXPECT_EQ(manager.GetCurve(0u), c);
    EXPECT_EQ(a->GetName(), "A"); // holders keep the curve
}

TEST_F(CurvePackagesTest, ForceSaveWritesThePackageBackIntoItsDataRoot)
{
    WritePackage("fire.curves", Package({"Flame"}));
    m_config->SetString("CurvePacks", "fire.curves");
    StartFileSystem();
    CCurveManager manager;
    manager.Load();
    ASSERT_EQ(manager.GetCurveCount(), 1u);
    const std::shared_ptr<ICurve> flame = manager.GetCurve("Flame");
    // Changes a loaded curve in place through the shared pointer; the manager holds the same
    // object, so SaveAll writes the new knots and table size.
    flame->AddKnot({1, 0.5f});
    flame->FitSampleCount(true);
    const std::shared_ptr<ICurve> ember = manager.CreateCurve("fire.curves", "Ember", 1);
    ember->AddKnot({0, 0});
    ember->AddKnot({0.5f, 2});
    manager.CreateCurve("new.curves", "Smoke", 1)->AddKnot({0, 1});
    EXPECT_TRUE(manager.SaveAll());
    EXPECT_TRUE(fs::exists(m_dir.Path() / "Game" / "new.curves"));

    // Read back: equal curves.
    CKelm::GetServiceSlots().fileSystem.reset();
    StartFileSystem();
    m_config->SetString("CurvePacks", "fire.curves|new.curves");
    CCurveManager again;
    again.Load();
    ASSERT_EQ(again.GetCurveCount(), 3u);
    for (const char* name : {"Flame", "Ember", "Smoke"})
    {
        const std::shared_ptr<ICurve> before = manager.GetCurve(name);
        const std::shared_ptr<ICurve> after = again.GetCurve(name);
        ASSERT_NE(after, nullptr) << name;
        ASSERT_EQ(after->GetKnotCount(), before->GetKnotCount()) << name;
        for (uint32_t i = 0; i < before->GetKnotCount(); ++i)
            EXPECT_EQ(after->GetKnot(i), before->GetKnot(i)) << name;
        EXPECT_EQ(after->GetSampleCount(), before->GetSampleCount()) << name;
        EXPECT_EQ(after->GetMaxY(), before->GetMaxY()) << name;
        // Exact equality is fair here: knots and bounds are stored as floats without rounding, and
        // both tables are baked from the same numbers.
        EXPECT_EQ(after->SampleFast(0.3f), before->SampleFast(0.3f)) << name;
    }

    // Names reaching above the data roots are refused; nothing is written there.
    for (const char* name : {"../escape.curves", "/tmp/abs.curves", "a/../../up.curves"})
    {
        Tarvo::Test::LogCapture log;
        EXPECT_FALSE(manager.ForceSave(name)) << name;
        // The text is matched letter by letter, "cyrve" included, so changing the manager's
        // message means changing this line too.
        EXPECT_TRUE(log.Contains(std::string("Failed to save cyrve package: ") + name)) << name;
    }
    // Seen from "Game", "../escape.curves" and "a/../../up.curves" both resolve to the directory
    // above it, which is where a stray file would turn up.
    EXPECT_FALSE(fs::exists(m_dir.Path() / "escape.curves"));
    EXPECT_FALSE(fs::exists(m_dir.Path() / "up.curves"));
    // A package without curves writes an empty file.
    EXPECT_TRUE(manager.ForceSave("empty.curves"));
    // Not even a count of 0 is written. Loading accepts such a file as a package that adds
    // nothing.
    EXPECT_EQ(fs::file_size(m_dir.Path() / "Game" / "empty.curves"), 0u);
}

TEST_F(CurvePackagesTest, APackageNameOfOtherCaseIsTheSameFile)
{
    // The file map ignores case, so "FIRE.curves" is the file "fire.curves":
    // its curves are one package, and saving under any spelling keeps them all.
    WritePackage("fire.curves", Package({"Flame", "Spark"}));
    m_config->SetString("CurvePacks", "fire.curves");
    StartFileSystem();
    CCurveManager manager;
    manager.Load();
    ASSERT_EQ(manager.GetCurveCount(), 2u);
    // The curve is filed under "Fire.curves", while the loaded two belong to "fire.curves".
    // Grouping by exact spelling would save some of the three and overwrite the file that held the
    // rest.
    manager.CreateCurve("Fire.curves", "Ember", 1)->AddKnot({0, 2});
    EXPECT_TRUE(manager.ForceSave("FIRE.curves"));

    CKelm::GetServiceSlots().fileSystem.reset();
    StartFileSystem();
    CCurveManager again;
    again.Load();
    // CurvePacks still lists "fire.curves", so finding all three there shows that the save under
    // "FIRE.curves" went to the same file and made no second one.
    ASSERT_EQ(again.GetCurveCount(), 3u);
    for (const char* name : {"Flame", "Spark", "Ember"})
        EXPECT_NE(again.GetCurve(name), nullptr) << name;
}
