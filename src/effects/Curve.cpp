/*
 * Evaluates splines through knots, bakes them into tables of evenly spaced samples, and moves them
 * between memory and package streams. A knot edit feeds a chain: the knots set the running maxima
 * in m_reach and the bounds, Sample searches m_reach, and BakeSamples calls Sample across the
 * bounds to fill the table SampleFast reads. Reach and bounds must therefore be current before a
 * bake. On loading, the manager takes each record's kind and size, hands the body to the spline,
 * and files the result under its package; saving walks the same package list back out to a stream.
 * The knot-edit methods hold the curve's recursive lock, so the nested call to UpdateBounds can
 * take it again.
 */
#include "effects/Curve.h"

#include "core/Kelm.h"
#include "values/TextUtils.h"
#include "io/Config.h"
#include "io/FileSystem.h"
#include "io/Stream.h"
#include "kernel/Log.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace Tarvo
{
namespace
{
// Bytes of a kind-1 body besides the name's bytes and the knots:
// name count, sample count, four bounds, knot count.
constexpr uint32_t kSplineBodyFixedBytes = 4 + 4 + 16 + 4;
// Kind and size fields.
constexpr uint32_t kRecordHeaderBytes = 8;

// The stream calls return the number of bytes handled, so anything but 4 means the float was not
// read whole.
bool ReadFloat(IStreamReader& reader, float& value)
{
    return reader.ReadFloat(value) == 4;
}

} // namespace

// ---- CCurve

CCurve::CCurve(const std::string& packageName, const std::string& name)
    : m_name(name), m_packageName(packageName), m_samples(kInitialSampleCount, 0.0f)
{
}

float CCurve::Sample(float) const
{
    LogError(__FILE__, __LINE__, "Tarvo::CCurve::Sample", 3, "Attempt to sample abstract curve!");
    return 0.0f;
}

// Maps x linearly to a fractional table position and blends the two neighbours. With bounds 0 to 1
// and 10 samples, x = 0.25 gives position 2.25, so the result is 0.75 of entry 2 plus 0.25 of
// entry 3.
float CCurve::SampleFast(float x) const
{
    const size_t n = m_samples.size();
    if (n == 0)
        return 0.0f;
    // The two end margins overlap when the bounds are equal, as with one knot, so an ordinary x
    // never reaches the division by a zero range below.
    if (x <= m_minX + 0.001f)
        return m_samples.front();
    if (x >= m_maxX - 0.001f)
        return m_samples.back();
    const float pos = float(double(n - 1) * (double(x) - m_minX) / (double(m_maxX) - m_minX));
    // A NaN x, or stored bounds the wrong way round, give no place in the table.
    if (!(pos >= 0.0f))
        return m_samples.front();
    // Rounding may put x just below the upper end at the last entry, which has
    // no entry after it to blend with.
    if (pos >= float(n - 1))
        return m_samples.back();
    const size_t j = size_t(pos);
    const float f = pos - float(j);
    return (1.0f - f) * m_samples[j] + f * m_samples[j + 1];
}

// The samples come from the virtual Sample, so the concrete curve supplies the values. Ten samples
// over 0 to 1 stand 1/9 apart. Callers that pass the current table size keep it, and a table once
// emptied stays empty until a bake with a count of 2 or more.
void CCurve::BakeSamples(int32_t count)
{
    m_samples.clear();
    if (count < 2)
        return;
    const float step = (m_maxX - m_minX) / float(count - 1);
    m_samples.reserve(size_t(count));
    for (int32_t j = 0; j + 1 < count; ++j)
        m_samples.push_back(Sample(m_minX + float(j) * step));
    // The last entry is taken at the upper bound itself, so rounding in the step cannot shift the
    // end of the table.
    m_samples.push_back(Sample(m_maxX));
}

// ---- CCatmulRomSpline

CCatmulRomSpline::CCatmulRomSpline(const std::string& packageName, const std::string& name)
    : CCurve(packageName, name)
{
}

// Needs m_reach to match m_knots in length and content. With knots (0,0), (1,1), (2,0) and x =
// 1.5, the search gives i = 2 and t = 0.5; the weights are -0.0625, 0.5625, 0.5625 and -0.0625,
// and the result is 0.5625.
float CCatmulRomSpline::Sample(float x) const
{
    const size_t n = m_knots.size();
    if (n == 0)
        return 0.0f;
    // The first knot whose x is not below x; a NaN x stops at the first knot.
    size_t i = 0;
    if (!std::isnan(x))
        i = size_t(std::partition_point(m_reach.begin(), m_reach.end(), [x](float reach) { return reach < x; }) -
                   m_reach.begin());
    if (i == 0)
        return m_knots[0].y;
    if (i == n)
        return m_knots[n - 1].y;
    const vec2& p0 = i >= 2 ? m_knots[i - 2] : m_knots[0];
    const vec2& p1 = m_knots[i - 1];
    const vec2& p2 = m_knots[i];
    const vec2& p3 = i + 1 < n ? m_knots[i + 1] : m_knots[n - 1];
    // The search guarantees p1.x < x <= p2.x even for unsorted knots, because the reach before i
    // is below x and the reach at i is not. The divisor is thus positive and t lies above 0 and up
    // to 1, except when p2.x is NaN.
    const float t = (x - p1.x) / (p2.x - p1.x);
    const float t2 = t * t;
    const float t3 = t2 * t;
    // The four weights add up to 1. At t = 0 only w1 is left and at t = 1 only w2, so the curve
    // passes through its knots. Only t depends on x, so uneven knot spacing does not change the
    // weights themselves.
    const float w0 = (-t3 + 2.0f * t2 - t) * 0.5f;
    const float w1 = (3.0f * t3 - 5.0f * t2 + 2.0f) * 0.5f;
    const float w2 = (-3.0f * t3 + 4.0f * t2 + t) * 0.5f;
    const float w3 = (t3 - t2) * 0.5f;
    return ((w0 * p0.y + w1 * p1.y) + w2 * p2.y) + w3 * p3.y;
}

// Moves knots, so an index held from before may name another knot afterwards. The sort is not
// stable: knots with equal x may end up in either order.
void CCatmulRomSpline::SortKnots()
{
    std::sort(m_knots.begin(), m_knots.end(), [](const vec2& a, const vec2& b) { return a.x < b.x; });
}

// The running maximum never falls, which is what the binary search in Sample requires. Knots at x
// = 0, 3, 1, 5 give reaches 0, 3, 3, 5; a search for 2 stops at the second knot, just as a scan
// from the front would.
void CCatmulRomSpline::UpdateReach()
{
    m_reach.resize(m_knots.size());
    float reach = -std::numeric_limits<float>::infinity();
    for (size_t i = 0; i < m_knots.size(); ++i)
    {
        // std::max would pass over a NaN and keep the old reach. Infinity makes the search stop at
        // that knot, since a NaN x is not below any value.
        const float x = std::isnan(m_knots[i].x) ? std::numeric_limits<float>::infinity() : m_knots[i].x;
        reach = std::max(reach, x);
        m_reach[i] = reach;
    }
}

// Takes the x bounds from the first and last knot, so the knots must already be sorted. The y
// bounds cover the knots only; the spline between them can rise above or fall below.
void CCatmulRomSpline::UpdateBounds()
{
    std::lock_guard<std::recursive_mutex> lock(m_lock);
    if (m_knots.empty())
    {
        m_minX = m_maxX = m_minY = m_maxY = 0.0f;
        return;
    }
    m_minX = m_knots.front().x;
    m_maxX = m_knots.back().x;
    m_minY = std::numeric_limits<float>::max();
    m_maxY = -std::numeric_limits<float>::max();
    for (const vec2& knot : m_knots)
    {
        m_minY = std::min(m_minY, knot.y);
        m_maxY = std::max(m_maxY, knot.y);
    }
}

// The order matters: the bake reads both the reach and the bounds, and these need the sorted
// knots. The table keeps its size, because the count is taken before BakeSamples clears it.
void CCatmulRomSpline::AddKnot(const vec2& knot)
{
    std::lock_guard<std::recursive_mutex> lock(m_lock);
    m_knots.push_back(knot);
    SortKnots();
    UpdateReach();
    UpdateBounds();
    BakeSamples(int32_t(m_samples.size()));
}

// Setting index 5 on a curve of 3 knots grows it to 6, with knots 3 and 4 at (0, 0). Those filler
// knots are real ones: they shape the curve and are sorted with the rest, so after a resort the
// new knot may no longer be at the given index.
void CCatmulRomSpline::SetKnot(uint32_t index, const vec2& knot, bool resort)
{
    std::lock_guard<std::recursive_mutex> lock(m_lock);
    if (index >= kMaxKnots)
    {
        TARVO_LOG_WARNING(4, "Curve %s: knot index %u is past the most knots a curve holds", m_name.c_str(), index);
        return;
    }
    if (index >= m_knots.size())
        m_knots.resize(size_t(index) + 1, vec2(0.0f, 0.0f));
    m_knots[index] = knot;
    if (resort)
    {
        SortKnots();
        UpdateBounds();
    }
    // The search needs the reach of the knots as they stand, sorted or not.
    UpdateReach();
    // Runs after UpdateReach because the bake calls Sample, which searches the new reach.
    if (resort)
        BakeSamples(int32_t(m_samples.size()));
}

void CCatmulRomSpline::DeleteKnot(uint32_t index)
{
    std::lock_guard<std::recursive_mutex> lock(m_lock);
    if (index >= m_knots.size())
    {
        LogWarning(__FILE__, __LINE__, "Tarvo::CCatmulRomSpline::DeleteKnot", 4,
                   "Attempt to delete not existing node from curve: %s", m_name.c_str());
        return;
    }
    // Erasing keeps the order of the remaining knots, so no sort is needed before the bounds are
    // taken.
    m_knots.erase(m_knots.begin() + index);
    UpdateReach();
    UpdateBounds();
    BakeSamples(int32_t(m_samples.size()));
}

// Compares the spline with each knot and with the middle of each straight line between neighbours.
// For knots (0,0), (1,1), (2,0) the first midpoint is (0.5, 0.5) while the spline gives 0.5625;
// the difference of 0.0625 exceeds 0.05, so the answer is false. Two knots sharing an x but far
// apart in y also fail, since Sample answers with the first of them.
bool CCatmulRomSpline::FitsKnots() const
{
    for (size_t j = 0; j < m_knots.size(); ++j)
    {
        const vec2& k = m_knots[j];
        if (std::fabs(k.y - Sample(k.x)) > kFitTolerance)
            return false;
        if (j + 1 < m_knots.size())
        {
            const vec2& next = m_knots[j + 1];
            const float xm = (k.x + next.x) * 0.5f;
            const float ym = (k.y + next.y) * 0.5f;
            if (std::fabs(ym - Sample(xm)) > kFitTolerance)
                return false;
        }
    }
    return true;
}

// With fit the table ends at 10 samples when FitsKnots agrees and at 150 otherwise. Without fit
// the present size is kept, even if it is 0.
void CCatmulRomSpline::FitSampleCount(bool fit)
{
    SortKnots();
    UpdateReach();
    UpdateBounds();
    int32_t n = fit ? kInitialSampleCount : int32_t(m_samples.size());
    BakeSamples(n);
    if (!fit)
        return;
    // Sample does not read the table: the test answers the same for every
    // count, so the count ends at the initial one or at the largest.
    if (FitsKnots())
        return;
    n = kMaxFitSampleCount;
    BakeSamples(n);
}

vec2 CCatmulRomSpline::GetKnot(uint32_t index) const
{
    std::lock_guard<std::recursive_mutex> lock(m_lock);
    if (index >= m_knots.size())
    {
        LogWarning(__FILE__, __LINE__, "Tarvo::CCatmulRomSpline::GetKnot", 4,
                   "Attempt to delete not existing node from curve: %s", m_name.c_str());
        return vec2();
    }
    return m_knots[index];
}

uint32_t CCatmulRomSpline::GetKnotCount() const
{
    std::lock_guard<std::recursive_mutex> lock(m_lock);
    return uint32_t(m_knots.size());
}

// Expects the reader just past the kind and size fields. Everything is read into locals and
// checked before any member changes, so a failed load leaves the curve as it was, though the
// reader has moved on.
bool CCatmulRomSpline::Load(const std::shared_ptr<IStreamReader>& reader)
{
    if (!reader)
        return false;
    std::lock_guard<std::recursive_mutex> lock(m_lock);
    std::string name;
    int32_t sampleCount = 0;
    float bounds[4] = {};
    int32_t knotCount = 0;
    const uint32_t nameStart = reader->GetPosition();
    // The remaining-bytes test covers a body with an empty name and no knots, 28 bytes. The
    // position test then checks that the name received is as long as the bytes consumed for it.
    if (reader->GetRemaining() < kSplineBodyFixedBytes || reader->ReadString(name) < 4 ||
        reader->GetPosition() - nameStart != 4 + name.size() || reader->ReadS32(sampleCount) != 4 ||
        !ReadFloat(*reader, bounds[0]) || !ReadFloat(*reader, bounds[1]) || !ReadFloat(*reader, bounds[2]) ||
        !ReadFloat(*reader, bounds[3]) || reader->ReadS32(knotCount) != 4)
    {
        TARVO_LOG_ERROR(1, "Curve record in '%s' is cut short", reader->GetName().c_str());
        return false;
    }
    if (sampleCount < 0 || sampleCount > kMaxStoredSampleCount)
    {
        TARVO_LOG_ERROR(1, "Curve '%s' in '%s' has a bad sample count %d", name.c_str(), reader->GetName().c_str(),
                        sampleCount);
        return false;
    }
    // Checked before the vector is allocated, so a false count cannot ask for more knots than the
    // stream can hold. The product is 64-bit: 536870912 knots times 8 would wrap to 0 in 32 bits.
    if (knotCount < 0 || uint64_t(knotCount) * 8 > reader->GetRemaining())
    {
        TARVO_LOG_ERROR(1, "Curve '%s' in '%s' has a bad knot count %d", name.c_str(), reader->GetName().c_str(),
                        knotCount);
        return false;
    }
    std::vector<vec2> knots(static_cast<size_t>(knotCount));
    for (vec2& knot : knots)
        if (!ReadFloat(*reader, knot.x) || !ReadFloat(*reader, knot.y))
            return false; // cannot happen: the bytes were counted above
    m_name = name;
    // The stored bounds are kept rather than worked out from the knots, so the table covers the
    // range the record names even where the knots span another.
    m_minX = bounds[0];
    m_maxX = bounds[1];
    m_minY = bounds[2];
    m_maxY = bounds[3];
    m_knots = std::move(knots);
    UpdateReach();
    // A curve without knots keeps a zero table of the stored size, so that size survives another
    // save. With knots the bake replaces it, and a stored count of 1 ends as an empty table.
    m_samples.assign(size_t(sampleCount), 0.0f);
    if (!m_knots.empty())
        BakeSamples(sampleCount);
    return true;
}

bool CCatmulRomSpline::Save(const std::shared_ptr<IStreamWriter>& writer)
{
    if (!writer)
        return false;
    // The size field leaves out the kind and size fields themselves. A curve named "fade" with 2
    // knots stores 28 + 4 + 16 = 48 and takes 56 bytes in all.
    const uint64_t size = uint64_t(kSplineBodyFixedBytes) + m_name.size() + 8 * uint64_t(m_knots.size());
    if (size > uint64_t(std::numeric_limits<int32_t>::max()))
    {
        TARVO_LOG_ERROR(1, "Curve '%s' is too large to save", m_name.c_str());
        return false;
    }
    // Once a write falls short, the later ones are skipped and the stream is left with part of a
    // record; ForceSave discards the stream in that case.
    bool ok = writer->WriteS32(GetType()) == 4;
    ok = ok && writer->WriteS32(int32_t(size)) == 4;
    ok = ok && writer->WriteString(m_name) == int(4 + m_name.size());
    // Only the table's size is stored. The samples are baked anew from the knots on load.
    ok = ok && writer->WriteS32(int32_t(m_samples.size())) == 4;
    for (float bound : {m_minX, m_maxX, m_minY, m_maxY})
        ok = ok && writer->WriteFloat(bound) == 4;
    ok = ok && writer->WriteS32(int32_t(m_knots.size())) == 4;
    for (const vec2& knot : m_knots)
        ok = ok && writer->WriteFloat(knot.x) == 4 && writer->WriteFloat(knot.y) == 4;
    return ok;
}

// ---- CCurveManager

std::shared_ptr<ICurveManager> CCurveManager::GetInstance()
{
    static std::mutex mutex;
    static std::weak_ptr<ICurveManager> instance;
    // Checking and replacing the weak pointer happen under one lock, so two threads cannot each
    // create a manager. After the last holder lets go, the next call starts with an empty list of
    // packages.
    std::lock_guard<std::mutex> lock(mutex);
    std::shared_ptr<ICurveManager> live = instance.lock();
    if (!live)
    {
        live = std::make_shared<CCurveManager>();
        instance = live;
    }
    return live;
}

// Gives an index rather than a reference because adding a package can move the others in memory.
// The first spelling of a name is the one kept.
size_t CCurveManager::FindOrAddPackage(const std::string& name)
{
    for (size_t i = 0; i < m_packages.size(); ++i)
        if (Util::EqualsNoCase(m_packages[i].name, name))
            return i;
    m_packages.push_back(SCurvePackage{name, {}});
    return m_packages.size() - 1;
}

// Does not look for an existing curve of the same name; lookups by name then find the earlier one.
std::shared_ptr<ICurve> CCurveManager::CreateCurve(const std::string& packageName, const std::string& curveName,
                                                   int32_t kind)
{
    if (kind != kCurveCatmullRom)
        return nullptr;
    auto curve = std::make_shared<CCatmulRomSpline>(packageName, curveName);
    m_packages[FindOrAddPackage(packageName)].curves.push_back(curve);
    return curve;
}

// Does not register the curve in any package: LoadPack does that itself, and other callers simply
// hold the result.
std::shared_ptr<ICurve> CCurveManager::CreateCurveFromObject(const std::shared_ptr<IStreamReader>& reader,
                                                           const std::string& packageName)
{
    if (!reader)
        return nullptr;
    int32_t kind = 0;
    int32_t size = 0;
    if (reader->ReadS32(kind) != 4 || reader->ReadS32(size) != 4)
    {
        TARVO_LOG_ERROR(1, "Curve record in '%s' is cut short", reader->GetName().c_str());
        return nullptr;
    }
    if (kind == kCurveCatmullRom)
    {
        auto curve = std::make_shared<CCatmulRomSpline>(packageName, std::string());
        if (!curve->Load(reader))
            return nullptr;
        return curve;
    }
    if (size < 0 || uint32_t(size) > reader->GetRemaining())
    {
        TARVO_LOG_ERROR(1, "Curve record of kind %d in '%s' has a bad size %d", kind, reader->GetName().c_str(),
                        size);
        // Moves to the end of the stream, as far as one skip can reach, because a bad size gives
        // no place where the next record could start.
        reader->Skip(int32_t(std::min<uint32_t>(reader->GetRemaining(), uint32_t(INT32_MAX))));
        return nullptr;
    }
    reader->Skip(size);
    return nullptr;
}

uint32_t CCurveManager::GetCurveCount() const
{
    uint32_t count = 0;
    for (const SCurvePackage& package : m_packages)
        count += uint32_t(package.curves.size());
    return count;
}

// Counts down through the packages. With packages of 2 and 3 curves, index 3 becomes 1 in the
// second package, its second curve. Deleting a curve shifts the indices after it.
std::shared_ptr<ICurve> CCurveManager::GetCurve(uint32_t index) const
{
    uint32_t left = index;
    for (const SCurvePackage& package : m_packages)
    {
        if (left < package.curves.size())
            return package.curves[left];
        left -= uint32_t(package.curves.size());
    }
    TARVO_LOG_WARNING(3, "%s", "Attempt to get curve with invalid index");
    return nullptr;
}

// A package that loses its last curve stays in the list, so SaveAll still saves it, as an empty
// file. Only one curve goes per call, even when several share the name, and the return right after
// the erase avoids using the invalidated iterator.
void CCurveManager::DeleteCurve(const std::string& name)
{
    for (SCurvePackage& package : m_packages)
        for (auto it = package.curves.begin(); it != package.curves.end(); ++it)
            if (*it && Util::EqualsNoCase((*it)->GetName(), name))
            {
                package.curves.erase(it);
                TARVO_LOG_INFO(5, "Curve deleted: %s", name.c_str());
                return;
            }
    TARVO_LOG_WARNING(4, "Curve %s was not found and could not be deleted", name.c_str());
}

bool CCurveManager::SavePack(const std::string& packageName, const std::shared_ptr<IStreamWriter>& writer)
{
    // The reference stays valid through the loop because nothing adds a package while the curves
    // are written.
    const SCurvePackage& package = m_packages[FindOrAddPackage(packageName)];
    if (!writer)
        return false;
    if (package.curves.empty())
        return true;
    bool ok = writer->WriteS32(int32_t(package.curves.size())) == 4;
    for (const std::shared_ptr<ICurve>& curve : package.curves)
        ok = ok && curve && curve->Save(writer);
    return ok;
}

bool CCurveManager::ForceSave(const std::string& packageName)
{
    FindOrAddPackage(packageName);
    IKelm* kelm = CKelm::GetCurrent();
    const std::shared_ptr<IFileSystem> fileSystem = kelm != nullptr ? kelm->GetFileSystem() : nullptr;
    // The file goes back where it came from, else into the first data root;
    // a name with folders must not climb out of the roots.
    std::string folder;
    std::vector<std::string> roots;
    // "fx/fire.curves" passes, while "../fire.curves", "/fire.curves" and "C:fire.curves" do not.
    // Two dots in a row are refused anywhere, so "a..b.curves" fails too.
    const bool plainName = !packageName.empty() && packageName.find("..") == std::string::npos &&
                           packageName[0] != '/' && packageName[0] != '\\' &&
                           packageName.find(':') == std::string::npos;
    if (fileSystem && plainName)
    {
        folder = fileSystem->GetRootOfFile(packageName);
        if (folder.empty() && fileSystem->GetRootPaths(roots) && !roots.empty())
            folder = roots.front();
    }
    // The folder can be non-empty only when there is a file system, so the pointer is not null
    // where it is used.
    const std::shared_ptr<IStreamWriter> writer =
        !folder.empty() ? fileSystem->WriteStream(packageName, folder, 0) : nullptr;
    if (!writer)
    {
        LogError(__FILE__, __LINE__, "Tarvo::CCurveManager::ForceSave", 3, "Failed to save cyrve package: %s",
                 packageName.c_str());
        return false;
    }
    if (!SavePack(packageName, writer))
    {
        writer->Discard();
        writer->Close();
        LogError(__FILE__, __LINE__, "Tarvo::CCurveManager::ForceSave", 3, "Failed to save cyrve package: %s",
                 packageName.c_str());
        return false;
    }
    // Success is reported only after Close succeeds, since the writer can still fail there.
    if (!writer->Close())
    {
        LogError(__FILE__, __LINE__, "Tarvo::CCurveManager::ForceSave", 3, "Failed to save cyrve package: %s",
                 packageName.c_str());
        return false;
    }
    return true;
}

bool CCurveManager::SaveAll()
{
    bool ok = true;
    // ForceSave may add nothing here (every name exists), so the list stays put.
    for (size_t i = 0; i < m_packages.size(); ++i)
    {
        const std::string name = m_packages[i].name;
        // ForceSave stands before the && so that the remaining packages are still saved after one
        // has failed.
        ok = ForceSave(name) && ok;
    }
    return ok;
}

// Searches packages in the order they were added. When two packages hold the same curve name, the
// earlier one wins; Load reads "engine.curves" first.
std::shared_ptr<ICurve> CCurveManager::GetCurve(const std::string& name) const
{
    for (const SCurvePackage& package : m_packages)
        for (const std::shared_ptr<ICurve>& curve : package.curves)
            if (curve && Util::EqualsNoCase(curve->GetName(), name))
                return curve;
    TARVO_LOG_WARNING(3, "Attempt to get curve with invalid name: %s", name.c_str());
    return nullptr;
}

void CCurveManager::LoadPack(const std::string& fileName)
{
    TARVO_LOG_INFO(4, "Curves loading from package: %s started", fileName.c_str());
    IKelm* kelm = CKelm::GetCurrent();
    const std::shared_ptr<IFileSystem> fileSystem = kelm != nullptr ? kelm->GetFileSystem() : nullptr;
    const std::shared_ptr<IStreamReader> reader = fileSystem ? fileSystem->ReadStreamEx(fileName, true) : nullptr;
    if (!reader)
    {
        TARVO_LOG_WARNING(2, "Curves package not found: %s", fileName.c_str());
        return;
    }
    LoadPack(fileName, reader);
    TARVO_LOG_INFO(4, "Curves loading from package: %s ended", fileName.c_str());
}

// Adds to whatever the package already holds, so loading the same file twice leaves its curves
// there twice. Curves read before a bad record stay registered.
void CCurveManager::LoadPack(const std::string& fileName, const std::shared_ptr<IStreamReader>& reader)
{
    if (!reader)
        return;
    int32_t count = 0;
    reader->ReadS32(count);
    // Every record needs its kind and size at least.
    if (count < 0 || uint64_t(count) * kRecordHeaderBytes > reader->GetRemaining())
    {
        TARVO_LOG_ERROR(1, "Curves package %s has a bad curve count %d", fileName.c_str(), count);
        return;
    }
    std::string packageName = fileName;
    // A package added here gets the lower-case name, while each curve's own package name keeps the
    // spelling of fileName.
    Util::ToLowerAscii(packageName);
    // Each curve's table is bounded on its own; this bounds their sum by the file's size.
    const uint64_t sampleBudget =
        uint64_t(CCurve::kMaxStoredSampleCount) + kSamplesPerPackageByte * uint64_t(reader->GetSize());
    uint64_t samples = 0;
    for (int32_t i = 0; i < count; ++i)
    {
        // The kind is read ahead and the reader put back, because CreateCurveFromObject reads it
        // again itself. After an empty result, the kind and the start position tell a skipped
        // record from one that ends the package.
        const uint32_t start = reader->GetPosition();
        int32_t kind = 0;
        reader->ReadS32(kind);
        reader->Seek(start);
        std::shared_ptr<ICurve> curve = CreateCurveFromObject(reader, fileName);
        if (!curve)
        {
            // A record of another kind was skipped by its size; anything else
            // leaves no place to go on from.
            if (kind != kCurveCatmullRom && reader->GetPosition() > start)
                continue;
            TARVO_LOG_ERROR(1, "Curves package %s: record %d cannot be read, the rest is skipped",
                            fileName.c_str(), i);
            break;
        }
        samples += curve->GetSampleCount();
        if (samples > sampleBudget)
        {
            TARVO_LOG_ERROR(1,
                            "Curves package %s: record %d takes the baked tables past %llu samples, more than a "
                            "file of %u bytes may ask for; the rest is skipped",
                            fileName.c_str(), i, static_cast<unsigned long long>(sampleBudget),
                            reader->GetSize());
            break;
        }
        // The package is looked up only once a curve has been accepted, so a file without any
        // readable curve adds no package.
        m_packages[FindOrAddPackage(packageName)].curves.push_back(std::move(curve));
    }
}

void CCurveManager::Load()
{
    LogInfo(__FILE__, __LINE__, "Tarvo::CCurveManager::Load", 3, "%s", "Curves loading started");
    LoadPack("engine.curves");
    IKelm* kelm = CKelm::GetCurrent();
    const std::shared_ptr<IConfig> config = kelm != nullptr ? kelm->GetConfig() : nullptr;
    std::string packs;
    if (!config || !config->GetString("CurvePacks", packs) || packs.empty())
        return;
    for (const std::string& pack : kelm->RegexFindAll(R"([^\\/:\*\?"<>\|]+[.]curves)", packs))
        LoadPack(pack);
    LogInfo(__FILE__, __LINE__, "Tarvo::CCurveManager::Load", 3, "%s", "Curves loading ended");
}
} // namespace Tarvo
