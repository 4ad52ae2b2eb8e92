#include "effects/Cloth.h"

#include "core/Kelm.h"
#include "core/KelmEnums.h"
#include "effects/VertexImage.h"
#include "gfx/GfxCustomMesh2D.h"
#include "io/IHierarchy.h"
#include "kernel/Log.h"
#include "reflection/ClassFieldImpl.h"
#include "reflection/ClassRegistration.h"
#include "reflection/DropDownList.h"
#include "reflection/TypeInfo.h"
#include "widgets/WidgetSupport.h"

#include <algorithm>
#include <charconv>
#include <cmath>

namespace Tarvo
{
namespace
{
constexpr float kPi = 3.1415927f;
constexpr float kTwoPi = 6.2831855f;
constexpr uint32_t kBlendModeEditorOption = 64;
constexpr const char* kBlendDescription = "The texture will blend with the background using the selected method.";

// A count clamped to lo .. hi, read as a signed 32-bit number (so that a
// negative number stored in the unsigned field counts as below the range).
uint32_t ClampSigned(uint32_t value, int32_t lo, int32_t hi)
{
    const int32_t signedValue = int32_t(value);
    return uint32_t(std::clamp(signedValue, lo, hi));
}

// The float of the token's longest numeric prefix: blanks and tabs skipped, an
// optional sign, digits with an optional decimal point, an optional exponent.
// A token without digits, and a number out of float range, read as 0.
float ReadNumberPrefix(const std::string& token)
{
    size_t i = 0;
    while (i < token.size() && (token[i] == ' ' || token[i] == '\t'))
        ++i;
    const size_t start = i;
    if (i < token.size() && (token[i] == '+' || token[i] == '-'))
        ++i;
    const size_t mantissa = i;
    size_t digits = 0;
    while (i < token.size() && token[i] >= '0' && token[i] <= '9')
        ++i, ++digits;
    if (i < token.size() && token[i] == '.')
    {
        ++i;
        while (i < token.size() && token[i] >= '0' && token[i] <= '9')
            ++i, ++digits;
    }
    if (digits == 0)
        return 0.0f;
    if (i < token.size() && (token[i] == 'e' || token[i] == 'E'))
    {
        size_t e = i + 1;
        if (e < token.size() && (token[e] == '+' || token[e] == '-'))
            ++e;
        if (e < token.size() && token[e] >= '0' && token[e] <= '9')
        {
            while (e < token.size() && token[e] >= '0' && token[e] <= '9')
                ++e;
            i = e;
        }
    }
    float value = 0.0f;
    const char* first = token.data() + mantissa;
    const std::from_chars_result read = std::from_chars(first, token.data() + i, value);
    if (read.ec != std::errc() || !std::isfinite(value))
        return 0.0f;
    return token[start] == '-' ? -value : value;
}

// The text with every backslash-n pair turned into a blank and a line break.
std::string ExpandLineBreaks(const std::string& text)
{
    std::string out;
    out.reserve(text.size());
    for (size_t i = 0; i < text.size(); ++i)
        if (text[i] == '\\' && i + 1 < text.size() && text[i + 1] == 'n')
        {
            out += " \n";
            ++i;
        }
        else
            out += text[i];
    return out;
}

std::shared_ptr<CClassField> AddBlendField(const std::shared_ptr<CClassTypeInfo>& type,
                                           const std::shared_ptr<CClassField>& made)
{
    const std::shared_ptr<CClassField> field = type->AddField(made);
    SetFieldListProvider(SetFieldIntOption(field, kBlendModeEditorOption), &EnumListProvider<EEnumList::BlendMode>);
    SetFieldDescription(field, kBlendDescription);
    return field;
}

bool IsHierarchyEditor(const CHierarchyObject& object)
{
    const std::shared_ptr<IHierarchy> hierarchy = object.GetHierarchy();
    return hierarchy && hierarchy->IsEditorHierarchy();
}

float HierarchyTime(const CHierarchyObject& object)
{
    const std::shared_ptr<IHierarchy> hierarchy = object.GetHierarchy();
    return hierarchy ? hierarchy->GetTime() : 0.0f;
}
} // namespace

// ---- SClothPoint

SClothPoint::SWave SClothPoint::GetWave(size_t index) const
{
    const size_t at = 6 * index + 2;
    return SWave{Get(at, 0.0f),     Get(at + 1, 1.0f), Get(at + 2, 0.0f),
                 Get(at + 3, 1.0f), Get(at + 4, 1.0f), Get(at + 5, 0.0f)};
}

void SClothPoint::Set(size_t index, float value)
{
    static const float kDefaults[8] = {0.0f, 0.0f, 1.0f, 1.0f, 0.0f, 1.0f, 1.0f, 0.0f};
    while (values.size() <= index)
        values.push_back(values.size() < 8 ? kDefaults[values.size()] : 0.0f);
    values[index] = value;
}

// ---- CSimpleCloth

TARVO_IMPLEMENT_CLASS(CSimpleCloth, 0)

bool CSimpleCloth::RegisterFields(const std::shared_ptr<CClassTypeInfo>& type)
{
    AddBlendField(type, CreateClassField("", "Alpha Blend Mode", &CSimpleCloth::m_blendMode));
    AddImageFileField(type, CreateClassField("", "Texture Name", &CSimpleCloth::m_textureName));
    type->AddField(CreateClassField("", "Columns Count", &CSimpleCloth::m_columns));
    type->AddField(CreateClassField("", "Rows Count", &CSimpleCloth::m_rows));
    type->AddField(CreateClassField("", "Column Amplitude", &CSimpleCloth::m_columnAmplitude));
    type->AddField(CreateClassField("", "Column Speed", &CSimpleCloth::m_columnSpeed));
    type->AddField(CreateClassField("", "Column Phase shift", &CSimpleCloth::m_columnPhaseShift));
    type->AddField(CreateClassField("", "Column Start Phase", &CSimpleCloth::m_columnStartPhase));
    type->AddField(CreateClassField("", "Row Amplitude", &CSimpleCloth::m_rowAmplitude));
    type->AddField(CreateClassField("", "Row Speed", &CSimpleCloth::m_rowSpeed));
    type->AddField(CreateClassField("", "Row Phase shift", &CSimpleCloth::m_rowPhaseShift));
    type->AddField(CreateClassField("", "Row Start Phase", &CSimpleCloth::m_rowStartPhase));
    return true;
}

CSimpleCloth::CSimpleCloth() = default;
CSimpleCloth::~CSimpleCloth() = default;

void CSimpleCloth::ClampCounts()
{
    m_columns = ClampSigned(m_columns, int32_t(kMinCount), int32_t(kMaxCount));
    m_rows = ClampSigned(m_rows, int32_t(kMinCount), int32_t(kMaxCount));
}

void CSimpleCloth::CreateMesh()
{
    ReleaseMesh();
    m_drawable = AddAnimatedCustom2D();
    if (m_drawable)
        m_image = std::make_shared<CVertexImage>(m_drawable);
    BuildMesh();
}

void CSimpleCloth::ReleaseMesh()
{
    m_image.reset();
    if (m_drawable)
        RemoveImage2D(m_drawable);
    m_drawable.reset();
}

void CSimpleCloth::BuildMesh()
{
    if (!m_image)
        return;
    m_image->SetTexture(m_textureName);
    m_image->SetBlendMode(m_blendMode);
    m_image->SetVisible(IsVisible());
    ClampCounts();
    const float width = GetWidth();
    const float height = GetHeight();
    const float cellWidth = width / float(m_columns);
    const float cellHeight = height / float(m_rows);
    m_restPositions.clear();
    for (uint32_t i = 0; i <= m_rows; ++i)
        for (uint32_t j = 0; j <= m_columns; ++j)
            m_restPositions.emplace_back(j == m_columns ? width : float(j) * cellWidth,
                                         i == m_rows ? height : float(i) * cellHeight);
    if (!m_image->Build(m_restPositions, width, height))
    {
        TARVO_LOG_WARNING(2, "Cloth %s could not build its mesh and shows nothing", GetFullName().c_str());
        ReleaseMesh();
    }
}

void CSimpleCloth::Deform(float t)
{
    if (!m_image)
        return;
    const uint32_t columns = ClampSigned(m_columns, int32_t(kMinCount), int32_t(kMaxCount));
    const uint32_t rows = ClampSigned(m_rows, int32_t(kMinCount), int32_t(kMaxCount));
    const float cellWidth = GetWidth() / float(columns);
    const float cellHeight = GetHeight() / float(rows);
    m_positions = m_restPositions;
    for (size_t i = 0; i < m_positions.size(); ++i)
    {
        const uint32_t c = uint32_t(i % (columns + 1));
        const uint32_t r = uint32_t(i / (columns + 1));
        if (c > 0 && c < columns)
        {
            const float angle = t * m_columnSpeed + m_columnStartPhase + m_columnPhaseShift * float(c) * kPi / 180.0f;
            m_positions[i].x += std::sin(angle) * m_columnAmplitude * cellWidth;
        }
        if (r > 0 && r < rows)
        {
            const float angle = t * m_rowSpeed + m_rowStartPhase + m_rowPhaseShift * float(r) * kPi / 180.0f;
            m_positions[i].y += std::sin(angle) * m_rowAmplitude * cellHeight;
        }
    }
    m_image->SetPositions(m_positions);
}

void CSimpleCloth::Update(float timeStep)
{
    CWidget::Update(timeStep);
    const float t = HierarchyTime(*this);
    if (IsHierarchyEditor(*this))
        return;
    if (m_drawable && !m_drawable->IsPlaying())
        m_drawable->Play(true);
    if (IsVisible())
        Deform(t);
}

void CSimpleCloth::UpdateDrawOrder()
{
    if (m_image)
    {
        m_image->SetVisible(IsVisible());
        m_image->SetColor(GetGlobalColor());
    }
    CWidget::UpdateDrawOrder();
}

void CSimpleCloth::Destroy()
{
    ReleaseMesh();
    CWidget::Destroy();
}

void CSimpleCloth::OnCreate(bool loading)
{
    CWidget::OnCreate(loading);
    if (!loading)
        CreateMesh();
}

void CSimpleCloth::OnLoad()
{
    CWidget::OnLoad();
    ClampCounts();
    CreateMesh();
}

void CSimpleCloth::OnPropertyChange(const std::shared_ptr<CClassField>& field)
{
    CWidget::OnPropertyChange(field);
    if (IsFieldNamed(field, "Columns Count") || IsFieldNamed(field, "Rows Count"))
    {
        ClampCounts();
        BuildMesh();
    }
    else if (IsFieldNamed(field, "Texture Name") || IsFieldNamed(field, "Width") || IsFieldNamed(field, "Height") ||
             IsFieldNamed(field, "Alpha Blend Mode"))
        BuildMesh();
}

// ---- CCloth2D

const char* const CCloth2D::kDefaultPointsDescription = "pos_x, pos_y;\tx_amp; x_speed; x_shift;\ty_amp; y_speed; y_shift";
const char* const CCloth2D::kDefaultRelativePointsDescription =
    "relpos_x, relpos_y;   x_amp; x_speed; x_shift;   y_amp; y_speed; y_shift\\n"
    "0,0; \t20; 1.5; 0; \t0; 0; 0\\n"
    "1,0; \t-20; 1; 60; \t0; 0; 0";

TARVO_IMPLEMENT_CLASS(CCloth2D, 0)

bool CCloth2D::RegisterFields(const std::shared_ptr<CClassTypeInfo>& type)
{
    AddBlendField(type, CreateClassField("", "Alpha Blend Mode", &CCloth2D::m_blendMode));
    SetDefaultFieldGroup("|Graphics");
    AddImageFileField(type, CreateClassField("", "Texture Name", &CCloth2D::m_textureName));
    SetDefaultFieldGroup("");
    // A plain integer; its list names the four types.
    SetFieldListProvider(
        SetFieldDescription(
            SetFieldIntOption(type->AddField(CreateClassField("", "Cloth type", &CCloth2D::m_clothType)),
                              kBlendModeEditorOption),
            "Select the type of the animation effect."),
        &CCloth2D::CreateClothTypeList);
    type->AddField(CreateClassField("", "Points Description", &CCloth2D::m_pointsDescription));
    type->AddField(CreateClassField("", "Points DescriptionRelative", &CCloth2D::m_relativePointsDescription));
    type->AddField(CreateClassField("", "Time multiplier", &CCloth2D::m_timeMultiplier));
    type->AddField(CreateClassField("", "X const amplitude", &CCloth2D::m_xConstAmplitude));
    type->AddField(CreateClassField("", "X incremental amplitude", &CCloth2D::m_xIncrementalAmplitude));
    type->AddField(CreateClassField("", "X speed", &CCloth2D::m_xSpeed));
    type->AddField(CreateClassField("", "X density", &CCloth2D::m_xDensity));
    type->AddField(CreateClassField("", "Y const amplitude", &CCloth2D::m_yConstAmplitude));
    type->AddField(CreateClassField("", "Y incremental amplitude", &CCloth2D::m_yIncrementalAmplitude));
    type->AddField(CreateClassField("", "Y speed", &CCloth2D::m_ySpeed));
    type->AddField(CreateClassField("", "Y density", &CCloth2D::m_yDensity));
    type->AddField(CreateClassField("", "X global phase shift", &CCloth2D::m_xGlobalPhaseShift));
    type->AddField(CreateClassField("", "Y global phase shift", &CCloth2D::m_yGlobalPhaseShift));
    return true;
}

CCloth2D::CCloth2D()
    : m_pointsDescription(kDefaultPointsDescription), m_relativePointsDescription(kDefaultRelativePointsDescription)
{
}

CCloth2D::~CCloth2D() = default;

std::shared_ptr<CDropDownList> CCloth2D::CreateClothTypeList()
{
    CKelm* const core = CKelm::GetCurrent();
    std::shared_ptr<CDropDownList> list =
        core ? core->CreateDropDownList(kTypeIdInt32) : CDropDownList::CreateShared(kTypeIdInt32);
    if (!list)
        return nullptr;
    list->AddItem(int(ClothCustom), "Custom cloth");
    list->AddItem(int(ClothWaveX), "Wave X cloth");
    list->AddItem(int(ClothWaveY), "Wave Y cloth");
    list->AddItem(int(ClothWaveXY), "Wave XY cloth");
    return list;
}

void CCloth2D::ClampDensities()
{
    m_xDensity = ClampSigned(m_xDensity, int32_t(kMinDensity), int32_t(kMaxDensity));
    m_yDensity = ClampSigned(m_yDensity, int32_t(kMinDensity), int32_t(kMaxDensity));
}

bool CCloth2D::ParsePoints(const std::string& table)
{
    const std::string text = ExpandLineBreaks(table);
    size_t lineStart = 0;
    while (lineStart <= text.size())
    {
        size_t lineEnd = text.find('\n', lineStart);
        if (lineEnd == std::string::npos)
            lineEnd = text.size();
        SClothPoint point;
        bool anyValue = false;
        size_t tokenIndex = 0;
        size_t tokenStart = lineStart;
        while (tokenStart < lineEnd)
        {
            size_t tokenEnd = text.find_first_of(";,", tokenStart);
            if (tokenEnd == std::string::npos || tokenEnd > lineEnd)
                tokenEnd = lineEnd;
            if (tokenEnd > tokenStart)
            {
                const float value = ReadNumberPrefix(text.substr(tokenStart, tokenEnd - tokenStart));
                if (tokenIndex < point.values.size())
                    point.values[tokenIndex] = value;
                else
                    point.values.push_back(value);
                anyValue = anyValue || value != 0.0f;
                ++tokenIndex;
            }
            tokenStart = tokenEnd + 1;
        }
        if (anyValue)
            m_controlPoints.push_back(std::move(point));
        lineStart = lineEnd + 1;
    }
    return true;
}

float CCloth2D::WaveAmplitude(float constant, float incremental, float offset, float length)
{
    if (incremental >= 0.0f)
        return constant + incremental * offset / length;
    return constant - incremental * (length - offset) / length;
}

void CCloth2D::BuildControlPoints()
{
    m_controlPoints.clear();
    const float w = GetWidth();
    const float h = GetHeight();
    const auto wavePoint = [](float x, float y, float xa, float xs, float xh, float ya, float ys, float yh)
    {
        SClothPoint point;
        point.values = {x, y, xa, xs, xh, ya, ys, yh};
        return point;
    };
    ClampDensities();
    switch (m_clothType)
    {
    case ClothCustom:
    {
        ParsePoints(m_relativePointsDescription);
        for (SClothPoint& point : m_controlPoints)
        {
            point.SetX(point.GetX() * w);
            point.SetY(point.GetY() * h);
        }
        ParsePoints(m_pointsDescription);
        break;
    }
    case ClothWaveX:
    {
        const uint32_t n = m_xDensity;
        for (uint32_t i = 0; i < n; ++i)
        {
            const float f = float(i) / float(n - 1);
            const float x = w * f;
            const float amplitude = WaveAmplitude(m_xConstAmplitude, m_xIncrementalAmplitude, x, w);
            SClothPoint top = wavePoint(x, 0.0f, 0.0f, 0.0f, 0.0f, amplitude, m_xSpeed, f * kTwoPi);
            SClothPoint bottom = top;
            bottom.SetY(h);
            m_controlPoints.push_back(std::move(top));
            m_controlPoints.push_back(std::move(bottom));
        }
        break;
    }
    case ClothWaveY:
    {
        const uint32_t n = m_yDensity;
        for (uint32_t i = 0; i < n; ++i)
        {
            const float f = float(i) / float(n - 1);
            const float y = h * f;
            const float amplitude = WaveAmplitude(m_yConstAmplitude, m_yIncrementalAmplitude, y, h);
            SClothPoint left = wavePoint(0.0f, y, amplitude, m_ySpeed, f * kTwoPi, 0.0f, 0.0f, 0.0f);
            SClothPoint right = left;
            right.SetX(w);
            m_controlPoints.push_back(std::move(left));
            m_controlPoints.push_back(std::move(right));
        }
        break;
    }
    case ClothWaveXY:
    {
        const uint32_t columns = m_xDensity;
        const uint32_t rows = m_yDensity;
        for (uint32_t i = 0; i < rows; ++i)
            for (uint32_t j = 0; j < columns; ++j)
            {
                const float fx = float(j) / float(columns - 1);
                const float fy = float(i) / float(rows - 1);
                const float x = w * fx;
                const float y = h * fy;
                m_controlPoints.push_back(
                    wavePoint(x, y, WaveAmplitude(m_yConstAmplitude, m_yIncrementalAmplitude, y, h), m_ySpeed,
                              fy * kTwoPi, WaveAmplitude(m_xConstAmplitude, m_xIncrementalAmplitude, x, w), m_xSpeed,
                              fx * kTwoPi));
            }
        break;
    }
    default:
        break;
    }
}

void CCloth2D::CreateMesh()
{
    ReleaseMesh();
    m_drawable = AddAnimatedCustom2D();
    if (m_drawable)
        m_image = std::make_shared<CVertexImage>(m_drawable);
    BuildMesh();
}

void CCloth2D::ReleaseMesh()
{
    m_image.reset();
    if (m_drawable)
        RemoveImage2D(m_drawable);
    m_drawable.reset();
}

void CCloth2D::BuildMesh()
{
    if (!m_image)
        return;
    const float w = GetWidth();
    const float h = GetHeight();
    // Not only a size of 0: one below 0 would squeeze every point into one
    // corner, and one that is not a finite number would tear the mesh down for
    // good (the image refuses it) rather than wait for a good size.
    if (!(w > 0.0f) || !(h > 0.0f) || !std::isfinite(w) || !std::isfinite(h))
        return;
    m_image->SetTexture(m_textureName);
    m_image->SetBlendMode(m_blendMode);
    m_image->SetVisible(IsVisible());
    BuildControlPoints();
    std::vector<vec2> rest;
    rest.reserve(m_controlPoints.size());
    for (SClothPoint& point : m_controlPoints)
    {
        point.SetX(std::max(std::min(point.GetX(), w), 0.0f));
        point.SetY(std::max(std::min(point.GetY(), h), 0.0f));
        rest.emplace_back(point.GetX(), point.GetY());
    }
    if (!m_image->Build(rest, w, h))
    {
        TARVO_LOG_WARNING(2, "Cloth %s could not build its mesh from its points and shows nothing",
                          GetFullName().c_str());
        ReleaseMesh();
    }
}

void CCloth2D::Deform(float t, float previous)
{
    if (!m_image)
        return;
    m_positions.resize(m_controlPoints.size(), vec2(0.0f, 0.0f));
    const float gx = m_xGlobalPhaseShift;
    const float gy = m_yGlobalPhaseShift;
    for (size_t i = 0; i < m_controlPoints.size(); ++i)
    {
        const SClothPoint& point = m_controlPoints[i];
        vec2& position = m_positions[i];
        if (!m_incremental)
            position = vec2(point.GetX(), point.GetY());
        const size_t waves = point.GetWaveCount();
        for (size_t k = 0; k < waves; ++k)
        {
            const SClothPoint::SWave wave = point.GetWave(k);
            const float ax = t * wave.xSpeed + wave.xShift + gx;
            const float ay = t * wave.ySpeed + wave.yShift + gy;
            if (!m_incremental)
            {
                position.x += std::sin(ax) * wave.xAmplitude;
                position.y += std::sin(ay) * wave.yAmplitude;
            }
            else
            {
                const float px = previous * wave.xSpeed + wave.xShift + gx;
                const float py = previous * wave.ySpeed + wave.yShift + gy;
                position.x += (std::sin(ax) - std::sin(px)) * wave.xAmplitude;
                position.y += (std::sin(ay) - std::sin(py)) * wave.yAmplitude;
            }
        }
    }
    m_image->SetPositions(m_positions);
}

void CCloth2D::ChangeParams(const std::string& relativeTable)
{
    m_relativePointsDescription = relativeTable;
    BuildMesh();
    m_incremental = true;
}

void CCloth2D::Update(float timeStep)
{
    CWidget::Update(timeStep);
    const float now = HierarchyTime(*this);
    if (m_startTime == 0.0f)
        m_startTime = now;
    float t = now;
    const float multiplier = m_timeMultiplier;
    if (multiplier != 1.0f)
        t = m_startTime + multiplier * (t - m_startTime);
    if (IsHierarchyEditor(*this))
        return;
    if (m_drawable && !m_drawable->IsPlaying())
        m_drawable->Play(true);
    if (IsVisible())
        Deform(t, t - multiplier * timeStep);
}

void CCloth2D::UpdateDrawOrder()
{
    if (m_image)
    {
        m_image->SetVisible(IsVisible());
        m_image->SetColor(GetGlobalColor());
    }
    CWidget::UpdateDrawOrder();
}

void CCloth2D::EnterLocation()
{
    CWidget::EnterLocation();
    m_incremental = false;
}

void CCloth2D::Destroy()
{
    ReleaseMesh();
    CWidget::Destroy();
}

void CCloth2D::OnCreate(bool loading)
{
    CWidget::OnCreate(loading);
    if (!loading)
        CreateMesh();
}

void CCloth2D::OnLoad()
{
    CWidget::OnLoad();
    ClampDensities();
    CreateMesh();
}

void CCloth2D::OnPropertyChange(const std::shared_ptr<CClassField>& field)
{
    CWidget::OnPropertyChange(field);
    if (IsFieldNamed(field, "X density") || IsFieldNamed(field, "Y density"))
    {
        ClampDensities();
        BuildMesh();
        return;
    }
    static const char* const kRebuilding[] = {"Texture Name", "Points Description", "Points DescriptionRelative",
                                              "Width",        "Height",             "Alpha Blend Mode",
                                              "Cloth type"};
    for (const char* name : kRebuilding)
        if (IsFieldNamed(field, name))
        {
            BuildMesh();
            return;
        }
}
} // namespace Tarvo
