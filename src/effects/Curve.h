#pragma once
// Curves: named functions y = f(x) of one float, used by particle parameters
// over a particle's normalised age. CCatmulRomSpline (kind 1) is the only
// concrete kind: a Catmull-Rom spline through knots kept sorted by x, with a
// baked table of evenly spaced samples for the per-frame lookup.
//
// The curve manager (CCurveManager) owns the named curves, grouped in
// packages, reads them from curve package files and turns one curve record
// read from any stream into a curve object (effect files embed such records).
//
// Curve record (little-endian; a string is a 32-bit byte count and the bytes):
//   s32 kind (1), s32 size = number of bytes that follow the size field,
//   string name, s32 sample count (baked table size), f32 min x, max x,
//   min y, max y, s32 knot count, knot count x (f32 x, f32 y) sorted by x.
// Readers of kind 1 parse the body field by field and do not rely on the
// size; readers meeting any other kind skip size bytes.
//
// Curve package file: s32 curve count (no bytes at all for an empty package),
// then that many curve records.
#include "values/MathTypes.h"

#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace Tarvo
{
class IStreamReader;
class IStreamWriter;

// Kinds as GetType returns them and records store them.
enum CurveKind : int32_t
{
    kCurveAbstract = 0,
    kCurveCatmullRom = 1,
};

class ICurve
{
public:
    virtual ~ICurve() = default;

    virtual const std::string& GetName() const = 0;
    virtual std::string GetPackageName() const = 0;
    virtual int32_t GetType() const = 0;
    virtual float GetMinX() const = 0;
    virtual float GetMaxX() const = 0;
    virtual float GetMinY() const = 0;
    virtual float GetMaxY() const = 0;
    // The exact value at x.
    virtual float Sample(float x) const = 0;
    // The value at x interpolated from the baked table (constant time).
    virtual float SampleFast(float x) const = 0;
    // Refills the table with count values from min x to max x; below 2 leaves it empty.
    virtual void BakeSamples(int32_t count) = 0;
    // Reads the curve body (everything after kind and size); false (logged)
    // for a body that is cut short or holds a bad count.
    virtual bool Load(const std::shared_ptr<IStreamReader>& reader) = 0;
    // Writes the whole curve record (kind, size, body). True when every byte was taken.
    virtual bool Save(const std::shared_ptr<IStreamWriter>& writer) = 0;
    // Adds a knot, keeps the knots sorted by x, updates the bounds and rebakes.
    virtual void AddKnot(const vec2& knot) = 0;
    // Stores the knot at index, growing the list with knots (0, 0) up to it.
    // With resort the knots are sorted, the bounds updated and the table
    // rebaked; without, bounds and table stay as they were.
    virtual void SetKnot(uint32_t index, const vec2& knot, bool resort) = 0;
    // Removes the knot at index (the rest keep their order), updates the bounds
    // and rebakes; an index out of range is a warning and changes nothing.
    virtual void DeleteKnot(uint32_t index) = 0;
    // The knot at index; the point (0, 0) (with a warning) for an index out of range.
    // A copy, not a reference: a reference into the knots would dangle once
    // another edit moves them.
    virtual vec2 GetKnot(uint32_t index) const = 0;
    virtual uint32_t GetKnotCount() const = 0;
    virtual uint32_t GetSampleCount() const = 0;
    // Sorts the knots, updates the bounds and rebakes. Without fit, with the
    // current table size; with fit, from kInitialSampleCount up by one until
    // every knot and every chord midpoint lies within kFitTolerance of the
    // spline, or kMaxFitSampleCount is reached.
    virtual void FitSampleCount(bool fit) = 0;
};

// The shared part of every curve: names, bounds and the baked table.
class CCurve : public ICurve
{
public:
    CCurve(const std::string& packageName, const std::string& name);

    const std::string& GetName() const override { return m_name; }
    std::string GetPackageName() const override { return m_packageName; }
    int32_t GetType() const override { return kCurveAbstract; }
    float GetMinX() const override { return m_minX; }
    float GetMaxX() const override { return m_maxX; }
    float GetMinY() const override { return m_minY; }
    float GetMaxY() const override { return m_maxY; }
    // Logs "Attempt to sample abstract curve!" and answers 0.
    float Sample(float x) const override;
    // 0 for an empty table.
    float SampleFast(float x) const override;
    void BakeSamples(int32_t count) override;
    bool Load(const std::shared_ptr<IStreamReader>&) override { return false; }
    bool Save(const std::shared_ptr<IStreamWriter>&) override { return false; }
    void AddKnot(const vec2&) override {}
    void SetKnot(uint32_t, const vec2&, bool) override {}
    void DeleteKnot(uint32_t) override {}
    vec2 GetKnot(uint32_t) const override { return vec2(); }
    uint32_t GetKnotCount() const override { return 0; }
    uint32_t GetSampleCount() const override { return uint32_t(m_samples.size()); }
    void FitSampleCount(bool) override {}

    static constexpr int32_t kInitialSampleCount = 10;
    static constexpr int32_t kMaxFitSampleCount = 150;
    static constexpr float kFitTolerance = 0.05f;
    // The largest table a stored curve may ask for.
    static constexpr int32_t kMaxStoredSampleCount = 4096;

protected:
    std::string m_name;
    std::string m_packageName;
    float m_minX = 0.0f;
    float m_maxX = 1.0f;
    float m_minY = 0.0f;
    float m_maxY = 1.0f;
    std::vector<float> m_samples;
    mutable std::recursive_mutex m_lock;
};

class CCatmulRomSpline final : public CCurve
{
public:
    CCatmulRomSpline(const std::string& packageName, const std::string& name);

    int32_t GetType() const override { return kCurveCatmullRom; }
    // The Catmull-Rom value at x, the end knots repeated at both ends; the
    // first or last knot's y outside the knots; 0 without knots. The segment
    // is the one ending at the first knot whose x is not below x, found by a
    // binary search (the knots of a record are kept in stored order, sorted or
    // not, and the search gives what a scan from the front would).
    float Sample(float x) const override;
    bool Load(const std::shared_ptr<IStreamReader>& reader) override;
    bool Save(const std::shared_ptr<IStreamWriter>& writer) override;
    void AddKnot(const vec2& knot) override;
    void SetKnot(uint32_t index, const vec2& knot, bool resort) override;
    void DeleteKnot(uint32_t index) override;
    vec2 GetKnot(uint32_t index) const override;
    uint32_t GetKnotCount() const override;
    void FitSampleCount(bool fit) override;

    // The most knots SetKnot grows a curve to (a larger index is refused, logged).
    static constexpr uint32_t kMaxKnots = 4096;

private:
    // True when no knot and no chord midpoint lies further than the tolerance
    // from the spline.
    bool FitsKnots() const;
    void SortKnots();
    void UpdateBounds();
    // Rebuilds m_reach after any change of the knots.
    void UpdateReach();

    std::vector<vec2> m_knots;
    // m_reach[i]: the largest x among knots 0..i (a NaN x counts as +inf), so
    // the first knot whose x is not below a value is found by a binary search.
    std::vector<float> m_reach;
};

class ICurveManager
{
public:
    virtual ~ICurveManager() = default;

    // Reads the curve packages: "engine.curves", then every "<name>.curves"
    // listed in the setting "CurvePacks".
    virtual void Load() = 0;
    // Reads one curve record from the reader's position: kind 1 gives a
    // Catmull-Rom spline of the package name; any other kind skips its size
    // and gives empty, as does a record that is cut short or malformed.
    virtual std::shared_ptr<ICurve> CreateCurveFromObject(const std::shared_ptr<IStreamReader>& reader,
                                                        const std::string& packageName) = 0;
    // Kind 1: a new spline (bounds 0, 1, 0, 1; ten zero samples; no knots)
    // registered in the package of exactly that name. Other kinds: empty.
    virtual std::shared_ptr<ICurve> CreateCurve(const std::string& packageName, const std::string& curveName,
                                                int32_t kind) = 0;
    virtual uint32_t GetCurveCount() const = 0;
    // The index-th curve counting through the packages in order; empty (with
    // a warning) for an index not below GetCurveCount.
    virtual std::shared_ptr<ICurve> GetCurve(uint32_t index) const = 0;
    // The first curve of that name (ASCII case ignored); empty (with a warning) when none.
    virtual std::shared_ptr<ICurve> GetCurve(const std::string& name) const = 0;
    // Removes the first curve of that name (ASCII case ignored) from its
    // package; a warning when none matches. Holders of the curve keep it.
    virtual void DeleteCurve(const std::string& name) = 0;
    // Writes the package of that name (made empty when missing) as a curve
    // package file of that name, durably, into the data root the file was
    // read from (the first data root for a new file). A name that is not a
    // plain file name is refused. True when the file was written; a package
    // without curves writes an empty file.
    virtual bool ForceSave(const std::string& packageName) = 0;
    // ForceSave of every package in order; true when each succeeded.
    virtual bool SaveAll() = 0;
};

class CCurveManager final : public ICurveManager
{
public:
    // The live manager, or a new empty one when none is alive (the class keeps
    // only a weak pointer; whoever holds the result keeps it alive).
    static std::shared_ptr<ICurveManager> GetInstance();

    void Load() override;
    std::shared_ptr<ICurve> CreateCurveFromObject(const std::shared_ptr<IStreamReader>& reader,
                                                const std::string& packageName) override;
    std::shared_ptr<ICurve> CreateCurve(const std::string& packageName, const std::string& curveName,
                                        int32_t kind) override;
    uint32_t GetCurveCount() const override;
    std::shared_ptr<ICurve> GetCurve(uint32_t index) const override;
    std::shared_ptr<ICurve> GetCurve(const std::string& name) const override;
    void DeleteCurve(const std::string& name) override;
    bool ForceSave(const std::string& packageName) override;
    bool SaveAll() override;
    // The package's bytes as ForceSave writes them.
    bool SavePack(const std::string& packageName, const std::shared_ptr<IStreamWriter>& writer);

    // Reads one curve package file through the engine's file system; a missing
    // file is a warning. Records that cannot be read end the package (logged).
    // The baked tables of one package may hold kMaxStoredSampleCount samples
    // plus kSamplesPerPackageByte per byte of the file: a record that goes over
    // ends the package (logged), so a small file cannot ask for huge tables.
    void LoadPack(const std::string& fileName);
    // Reads the curve package that the reader holds from its position (the name
    // is the package's file name).
    void LoadPack(const std::string& fileName, const std::shared_ptr<IStreamReader>& reader);
    static constexpr uint64_t kSamplesPerPackageByte = 4;
    uint32_t GetPackageCount() const { return uint32_t(m_packages.size()); }
    const std::string& GetPackageName(uint32_t index) const { return m_packages.at(index).name; }

private:
    struct SCurvePackage
    {
        std::string name;
        std::vector<std::shared_ptr<ICurve>> curves;
    };
    // A package is a file and the file map ignores case, so names that differ
    // only in ASCII case are one package (else a save under another spelling
    // would write an empty package over the file's curves).
    size_t FindOrAddPackage(const std::string& name);

    std::vector<SCurvePackage> m_packages;
};
} // namespace Tarvo
