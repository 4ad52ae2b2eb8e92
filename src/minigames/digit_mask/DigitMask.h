#pragma once
// CDigitMask: a widget that covers its rectangle with one picture ("Texture
// Name") cut into a grid of "Rows count" x "Columns count" cells (each kept
// within 1 .. 20, at load as when edited), and that wipes itself away on
// "StartAnimation": over "Anim time" seconds a front x + y = progress x
// 2 x max(width, height) runs from the top-left corner, hiding every cell
// whose top-left corner it has passed; when the time is over the mask hides
// itself ("OnHide") and what lies under it shows. A fast forward ends a
// running wipe at once. "Anim time" 0 disables the wipe. The wipe's timer
// is not saved.
//
// Main thread only.
#include "widgets/Widget.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace Tarvo
{
class IGfxImage2D;

class CDigitMask : public CWidget
{
    TARVO_DECLARE_CLASS(CDigitMask, CWidget)

public:
    static constexpr uint32_t kMinCount = 1;
    static constexpr uint32_t kMaxCount = 20;

    CDigitMask();
    ~CDigitMask() override;

    void StartAnimation();
    bool IsAnimating() const { return m_timer > 0.0f; }
    float GetTimer() const { return m_timer; }
    uint32_t GetRowsCount() const { return m_rows; }
    uint32_t GetColumnsCount() const { return m_columns; }
    const std::vector<std::shared_ptr<IGfxImage2D>>& GetCells() const { return m_cells; }
    // The cell of the row and column, or empty.
    std::shared_ptr<IGfxImage2D> GetCell(uint32_t row, uint32_t column) const;
    size_t HiddenCellCount() const;

    void Update(float timeStep) override;
    void FastForward() override;
    using CWidget::IsBusy;
    bool IsBusy() const override;
    void OnLoad() override;
    void OnCreate(bool loading) override;
    void OnPropertyChange(const std::shared_ptr<CClassField>& field) override;
    void UpdateVisibility() override;
    void Destroy() override;
    void EnterLocation() override {}

private:
    void ClampCounts();
    void RebuildCells();
    void ClearCells();
    void SetupCell(const std::shared_ptr<IGfxImage2D>& cell, uint32_t row, uint32_t column, float width,
                   float height);
    void ApplyWipe();
    void SetCellsVisible(bool visible);

    float m_animTime = 1.0f;
    float m_timer = 0.0f;
    uint32_t m_rows = 10;
    uint32_t m_columns = 10;
    std::string m_textureName;
    int m_blendMode = 0;
    std::vector<std::shared_ptr<IGfxImage2D>> m_cells;
};

void RegisterDigitMaskClasses();
} // namespace Tarvo
