#pragma once
// Cloth widgets: one texture drawn over a deformable mesh (CVertexImage,
// effects/VertexImage.h) whose vertices sine waves move every frame, driven
// by the scene's clock (the hierarchy's accumulated update time), so that the
// picture sways like a curtain or a flag.
//
// CSimpleCloth: a regular grid of "Columns Count" x "Rows Count" cells (1 to
// 8 each). Every inner column of grid points sways sideways by
// sin(t x "Column Speed" + "Column Start Phase" + "Column Phase shift" x c x
// pi / 180) x "Column Amplitude" x cell width; every inner row likewise up
// and down; the outer columns and rows never move along their axis.
//
// CCloth2D: control points, each with a sum of sine waves in x and y
// (SClothPoint). "Cloth type" 0 "Custom cloth" reads the points from two text
// tables: "Points DescriptionRelative" (positions as fractions of the size)
// and "Points Description" (positions in pixels). Rows are "x, y; x
// amplitude; x speed; x shift; y amplitude; y speed; y shift", optionally
// followed by further groups of six for more waves; "," and ";" both
// separate, the two characters backslash and n break a line like a line
// break, every token reads as its longest numeric prefix (0 without one), and
// a row whose values are all 0 (a header of words) adds nothing. Types 1 to 3
// ("Wave X cloth", "Wave Y cloth", "Wave XY cloth") generate a row, column or
// grid of points ("X density", "Y density": 2 to 20) whose amplitude grows or
// shrinks across the widget. "Time multiplier" speeds the waves up from the
// first update on. ChangeParams replaces the relative table at run time and
// makes the waves continue from the current shape (incremental mode, until
// the location is entered again).
//
// Bad content: counts and densities outside those ranges are clamped when the
// widget loads and when they are edited; points outside the widget are moved
// onto its border; a table whose points cannot form one grid, or that would
// need more than the drawable's 65,535 vertices, tears the mesh down (logged)
// and the widget shows nothing until it is created or loaded again. A
// CCloth2D builds nothing while its width or height is not a positive number.
//
// Nothing moves in an editor hierarchy. Main thread only.
#include "widgets/Widget.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace Tarvo
{
class CDropDownList;
class CVertexImage;
class IGfxAnimatedCustom2D;

// The "Cloth type" values of CCloth2D.
enum EClothType : int32_t
{
    ClothCustom = 0,
    ClothWaveX = 1,
    ClothWaveY = 2,
    ClothWaveXY = 3,
};

// A control point of CCloth2D: values 0 and 1 are x and y; then come waves of
// six values each (x amplitude, x speed, x shift, y amplitude, y speed, y
// shift; pixels, radians per second, radians). Wave k exists while value
// 6k + 2 does; a missing value past the end reads as 1 for the speeds and the
// y amplitude and 0 for the shifts.
struct SClothPoint
{
    // x, y, then one wave of amplitude 1 and speed 1 in both axes.
    std::vector<float> values{0.0f, 0.0f, 1.0f, 1.0f, 0.0f, 1.0f, 1.0f, 0.0f};

    struct SWave
    {
        float xAmplitude, xSpeed, xShift, yAmplitude, ySpeed, yShift;
    };
    size_t GetWaveCount() const { return values.size() > 2 ? (values.size() - 3) / 6 + 1 : 0; }
    SWave GetWave(size_t index) const;

    float GetX() const { return Get(0, 0.0f); }
    float GetY() const { return Get(1, 0.0f); }
    float GetXAmplitude() const { return Get(2, 1.0f); }
    float GetXSpeed() const { return Get(3, 1.0f); }
    float GetXShift() const { return Get(4, 0.0f); }
    float GetYAmplitude() const { return Get(5, 1.0f); }
    float GetYSpeed() const { return Get(6, 1.0f); }
    float GetYShift() const { return Get(7, 0.0f); }
    void SetX(float value) { Set(0, value); }
    void SetY(float value) { Set(1, value); }
    void SetXAmplitude(float value) { Set(2, value); }
    void SetXSpeed(float value) { Set(3, value); }
    void SetXShift(float value) { Set(4, value); }
    void SetYAmplitude(float value) { Set(5, value); }
    void SetYSpeed(float value) { Set(6, value); }
    void SetYShift(float value) { Set(7, value); }

private:
    float Get(size_t index, float missing) const { return index < values.size() ? values[index] : missing; }
    void Set(size_t index, float value);
};

class CSimpleCloth : public CWidget
{
    TARVO_DECLARE_CLASS(CSimpleCloth, CWidget)

public:
    static constexpr uint32_t kMinCount = 1;
    static constexpr uint32_t kMaxCount = 8;

    CSimpleCloth();
    ~CSimpleCloth() override;

    void CreateMesh();
    void BuildMesh();
    void ReleaseMesh();
    // Moves the grid to its shape at hierarchy time t.
    void Deform(float t);

    uint32_t GetColumns() const { return m_columns; }
    uint32_t GetRows() const { return m_rows; }
    const std::vector<vec2>& GetRestPositions() const { return m_restPositions; }
    const std::shared_ptr<IGfxAnimatedCustom2D>& GetDrawable() const { return m_drawable; }
    const std::shared_ptr<CVertexImage>& GetImage() const { return m_image; }

    void Update(float timeStep) override;
    void UpdateDrawOrder() override;
    void Destroy() override;
    void OnCreate(bool loading) override;
    void OnLoad() override;
    void OnPropertyChange(const std::shared_ptr<CClassField>& field) override;

private:
    void ClampCounts();

    std::string m_textureName;
    uint32_t m_columns = 3;
    uint32_t m_rows = 1;
    float m_columnAmplitude = 0.1f;
    float m_rowAmplitude = 0.1f;
    float m_columnPhaseShift = 137.0f;
    float m_rowPhaseShift = 137.0f;
    float m_columnStartPhase = 0.0f;
    float m_rowStartPhase = 0.0f;
    float m_columnSpeed = 1.0f;
    float m_rowSpeed = 1.0f;
    int32_t m_blendMode = 0;
    std::vector<vec2> m_restPositions;
    std::vector<vec2> m_positions; // this frame's, reused
    std::shared_ptr<IGfxAnimatedCustom2D> m_drawable;
    std::shared_ptr<CVertexImage> m_image;
};

class CCloth2D : public CWidget
{
    TARVO_DECLARE_CLASS(CCloth2D, CWidget)

public:
    static constexpr uint32_t kMinDensity = 2;
    static constexpr uint32_t kMaxDensity = 20;
    static const char* const kDefaultPointsDescription;
    static const char* const kDefaultRelativePointsDescription;

    CCloth2D();
    ~CCloth2D() override;

    void CreateMesh();
    void BuildMesh();
    void ReleaseMesh();
    // Moves the points to their shape at time t; previous is the last frame's
    // time (used in incremental mode).
    void Deform(float t, float previous);
    void BuildControlPoints();
    // Appends the table's points to the control points; true.
    bool ParsePoints(const std::string& table);
    // Replaces the relative table, rebuilds and switches to incremental mode.
    void ChangeParams(const std::string& relativeTable);
    // The editor's list of the "Cloth type" names (value type 7).
    static std::shared_ptr<CDropDownList> CreateClothTypeList();

    const std::vector<SClothPoint>& GetControlPoints() const { return m_controlPoints; }
    const std::vector<vec2>& GetCurrentPositions() const { return m_positions; }
    bool IsIncremental() const { return m_incremental; }
    uint32_t GetXDensity() const { return m_xDensity; }
    uint32_t GetYDensity() const { return m_yDensity; }
    const std::shared_ptr<IGfxAnimatedCustom2D>& GetDrawable() const { return m_drawable; }
    const std::shared_ptr<CVertexImage>& GetImage() const { return m_image; }

    void Update(float timeStep) override;
    void UpdateDrawOrder() override;
    void EnterLocation() override;
    void Destroy() override;
    void OnCreate(bool loading) override;
    void OnLoad() override;
    void OnPropertyChange(const std::shared_ptr<CClassField>& field) override;

private:
    void ClampDensities();
    // The amplitude of a generated wave at offset along a side of the given length.
    static float WaveAmplitude(float constant, float incremental, float offset, float length);

    std::string m_textureName;
    int32_t m_blendMode = 0;
    int32_t m_clothType = ClothCustom;
    std::string m_pointsDescription;
    std::string m_relativePointsDescription;
    float m_timeMultiplier = 1.0f;
    float m_startTime = 0.0f;
    float m_xConstAmplitude = 0.0f;
    float m_xIncrementalAmplitude = -20.0f;
    float m_xSpeed = 10.0f;
    uint32_t m_xDensity = 10;
    float m_yConstAmplitude = 5.0f;
    float m_yIncrementalAmplitude = 0.0f;
    float m_ySpeed = 10.0f;
    uint32_t m_yDensity = 10;
    float m_xGlobalPhaseShift = 0.0f;
    float m_yGlobalPhaseShift = 0.0f;
    std::vector<SClothPoint> m_controlPoints;
    std::shared_ptr<IGfxAnimatedCustom2D> m_drawable;
    std::shared_ptr<CVertexImage> m_image;
    std::vector<vec2> m_positions;
    bool m_incremental = false;
};
} // namespace Tarvo
