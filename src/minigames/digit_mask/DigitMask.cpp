/*
 * Draws a picture as a grid of image cells and hides them in a diagonal sweep while a timer runs
 * down. RebuildCells makes and fits the cells after a load, a fresh creation or an edit that
 * affects them. StartAnimation merely sets the timer; Update and FastForward lower it and call
 * ApplyWipe, which works out each cell's visibility from the timer alone. UpdateVisibility can
 * therefore repeat that step at any moment and get the same picture.
 */
#include "minigames/digit_mask/DigitMask.h"

#include "core/KelmEnums.h"
#include "gfx/GfxImage2D.h"
#include "kernel/Log.h"
#include "reflection/ClassField.h"
#include "reflection/ClassFieldImpl.h"
#include "reflection/ClassRegistration.h"
#include "reflection/FunctionImpl.h"
#include "widgets/WidgetSupport.h"

#include <algorithm>

namespace Tarvo
{
TARVO_IMPLEMENT_CLASS(CDigitMask, 0)

namespace
{
// These names are shared by the registration, the clamp warnings and the comparison in
// OnPropertyChange, so the three cannot drift apart.
constexpr const char* kMaskRows = "Rows count";
constexpr const char* kMaskColumns = "Columns count";
constexpr const char* kMaskTexture = "Texture Name";
} // namespace

bool CDigitMask::RegisterFields(const std::shared_ptr<CClassTypeInfo>& type)
{
    using C = CDigitMask;
    SetFieldListProvider(
        SetFieldIntOption(SetFieldDescription(type->AddField(CreateClassField("", "Alpha Blend Mode", &C::m_blendMode)),
                                              "The texture will blend with the background using the selected method."),
                          WidgetFields::kBlendModeEditorOption),
        &EnumListProvider<EEnumList::BlendMode>);
    type->AddField(CreateClassField("", "Anim time", &C::m_animTime));
    type->AddField(CreateClassField("", kMaskRows, &C::m_rows));
    type->AddField(CreateClassField("", kMaskColumns, &C::m_columns));
    type->AddField(CreateClassField("", kMaskTexture, &C::m_textureName));
    type->AddFunction(CreateFunctionDef("StartAnimation", &C::StartAnimation, 0));
    return true;
}

CDigitMask::CDigitMask() = default;
CDigitMask::~CDigitMask() = default;

void CDigitMask::StartAnimation()
{
    // A call during a running wipe starts it over, and the next ApplyWipe shows the cells hidden
    // so far again.
    m_timer = m_animTime;
}

std::shared_ptr<IGfxImage2D> CDigitMask::GetCell(uint32_t row, uint32_t column) const
{
    // Cells lie row by row: with 10 columns, row 2 and column 3 give index 23.
    const size_t index = size_t(row) * m_columns + column;
    return index < m_cells.size() ? m_cells[index] : nullptr;
}

size_t CDigitMask::HiddenCellCount() const
{
    return size_t(std::count_if(m_cells.begin(), m_cells.end(),
                                [](const std::shared_ptr<IGfxImage2D>& cell) { return !cell->IsVisible(); }));
}

void CDigitMask::ClampCounts()
{
    const auto clamp = [this](uint32_t& count, const char* name)
    {
        // Read as signed, so that -1, stored as 4294967295, is raised to the minimum of 1 and not
        // cut to the maximum of 20.
        const int64_t value = int32_t(count);
        const uint32_t kept = uint32_t(std::clamp<int64_t>(value, kMinCount, kMaxCount));
        if (kept != count)
            TARVO_LOG_WARNING(1, "%s: \"%s\" %d is kept within %u .. %u: %u", GetFullName().c_str(), name,
                              int32_t(count), kMinCount, kMaxCount, kept);
        count = kept;
    };
    clamp(m_rows, kMaskRows);
    clamp(m_columns, kMaskColumns);
}

void CDigitMask::ClearCells()
{
    for (const std::shared_ptr<IGfxImage2D>& cell : m_cells)
        RemoveImage2D(cell);
    m_cells.clear();
}

void CDigitMask::RebuildCells()
{
    // Has to come first: a count of 0 would make the divisions below divide by zero.
    ClampCounts();
    // A grid of another size starts afresh: no cell is left over.
    if (m_cells.size() != size_t(m_rows) * m_columns)
        ClearCells();
    const float height = GetHeight() / float(m_rows);
    const float width = GetWidth() / float(m_columns);
    // Rows stay in the outer loop, because new cells are appended in the order GetCell computes. A
    // change from 2 x 6 to 3 x 4 keeps the twelve cells and only places them anew.
    for (uint32_t r = 0; r < m_rows; ++r)
        for (uint32_t c = 0; c < m_columns; ++c)
        {
            std::shared_ptr<IGfxImage2D> cell = GetCell(r, c);
            if (!cell)
            {
                cell = AddImage2D();
                if (!cell)
                    continue;
                m_cells.push_back(cell);
            }
            SetupCell(cell, r, c, width, height);
        }
}

void CDigitMask::SetupCell(const std::shared_ptr<IGfxImage2D>& cell, uint32_t row, uint32_t column, float width,
                           float height)
{
    cell->SetBlendMode(m_blendMode);
    cell->SetSize(width, height);
    cell->SetTextureName(m_textureName);
    cell->SetVisible(IsVisible());
    // In a 10 x 10 grid, row 2 and column 3 take the picture from (0.3, 0.2) to (0.4, 0.3).
    cell->SetTextureRect(float(column) / float(m_columns), float(row) / float(m_rows),
                         float(column + 1) / float(m_columns), float(row + 1) / float(m_rows));
    cell->SetTransform(TranslationMatrix(float(column) * width, float(row) * height));
}

void CDigitMask::ApplyWipe()
{
    if (m_animTime == 0.0f)
        return;
    // With 2 s in all and 1.5 s left, progress is 0.25, and a 400 x 300 mask has its front at 200.
    // In a 10 x 10 grid, row 2, column 3 starts at 120 + 60 = 180 and is hidden; column 4 starts
    // at 220 and still shows. At progress 1 the front is 800, past every cell.
    const float progress = (m_animTime - m_timer) / m_animTime;
    const float front = progress * std::max(GetWidth(), GetHeight()) * 2.0f;
    for (uint32_t r = 0; r < m_rows; ++r)
        for (uint32_t c = 0; c < m_columns; ++c)
            if (const std::shared_ptr<IGfxImage2D> cell = GetCell(r, c))
                cell->SetVisible(front <= cell->GetWidth() * float(c) + cell->GetHeight() * float(r));
    if (m_timer <= 0.0f)
        Hide();
}

void CDigitMask::SetCellsVisible(bool visible)
{
    for (const std::shared_ptr<IGfxImage2D>& cell : m_cells)
        cell->SetVisible(visible);
}

void CDigitMask::Update(float timeStep)
{
    CWidget::Update(timeStep);
    if (!IsAnimating())
        return;
    // Stopping at exactly 0 keeps progress at 1 or below, and the test above then keeps Hide from
    // being called again each frame.
    m_timer = std::max(0.0f, m_timer - timeStep);
    ApplyWipe();
}

void CDigitMask::FastForward()
{
    CWidget::FastForward();
    if (!IsAnimating())
        return;
    // Jumping to 0 takes the ordinary end of the wipe, so Hide runs here too.
    m_timer = 0.0f;
    ApplyWipe();
}

bool CDigitMask::IsBusy() const
{
    return IsAnimating() || CWidget::IsBusy();
}

void CDigitMask::OnLoad()
{
    CWidget::OnLoad();
    RebuildCells();
}

void CDigitMask::OnCreate(bool loading)
{
    CWidget::OnCreate(loading);
    // A mask being loaded waits for OnLoad to build its cells.
    if (!loading)
        RebuildCells();
}

void CDigitMask::OnPropertyChange(const std::shared_ptr<CClassField>& field)
{
    CWidget::OnPropertyChange(field);
    for (const char* name : {kMaskTexture, kMaskRows, kMaskColumns, "Width", "Height", "Alpha Blend Mode"})
        if (IsFieldNamed(field, name))
        {
            RebuildCells();
            return;
        }
}

void CDigitMask::UpdateVisibility()
{
    CWidget::UpdateVisibility();
    // Being hidden wins over a wipe. A mask shown again in mid-wipe goes through ApplyWipe, as
    // showing all cells would bring back those already wiped.
    if (!IsVisible())
        SetCellsVisible(false);
    else if (IsAnimating())
        ApplyWipe();
    else
        SetCellsVisible(true);
}

void CDigitMask::Destroy()
{
    // The cells are handed back while the widget is still whole, before the base class tears it
    // down.
    ClearCells();
    CWidget::Destroy();
}

void RegisterDigitMaskClasses()
{
    CDigitMask::GetStaticTypeInfo();
}
} // namespace Tarvo
