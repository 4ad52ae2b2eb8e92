#pragma once
// CScrollBar: a vertical (or, with "Horizontal Scrollbar", horizontal) scroll
// bar holding a float "Value" between "Min Value" and "Max Value", drawn from
// eight images of its own: background, fill bar, first and second arrow with
// their hover images, the slider (thumb) and a foreground. "Top" and "Bottom"
// name the start and the end of the axis (left and right when horizontal).
//
// Geometry along the axis, with L the bar's length (height, or width when
// horizontal), T, B, S the first arrow, second arrow and slider lengths:
//   track = L - B - S - T, fraction f = (Value - Min) / (Max - Min),
//   slider start = T + f * track.
// A range of zero width (or one that is not a number) counts as fraction 0;
// a track of zero or negative length maps every pointer position to "Min Value".
// Values outside the range are kept as they are (the slider leaves the track).
//
// Input: a left or touch click on an arrow steps the value by "Step" (clamped
// to the range) and plays "Sound on drag end"; a click on the track centres
// the slider on the pointer. A drag that starts on the slider (widened by the
// axis component of "Active Area Offset") moves it; its end plays the sound,
// a cancel does not. Every change of "Value" goes through the reflected
// property, so "On change value" fires exactly as when content sets it.
//
// Layout is lazy: changes mark it dirty and the next Update places the images.
// Main thread only.
#include "widgets/Widget.h"

#include <array>
#include <memory>
#include <string>

namespace Tarvo
{
class IGfxImage2D;

class CScrollBar : public CWidget
{
    TARVO_DECLARE_CLASS(CScrollBar, CWidget)

public:
    // The images, in the order Initialize makes them.
    enum EPart : int
    {
        PartBackground = 0,
        PartBar,
        PartTopArrow,
        PartBottomArrow,
        PartTopArrowOver,
        PartBottomArrowOver,
        PartSlider,
        PartForeground,
        PartCount
    };

    static constexpr float kDefaultWidth = 17.0f;
    static constexpr float kDefaultHeight = 100.0f;

    CScrollBar();
    ~CScrollBar() override;

    // Centres the slider on the global point (clamped to the track) and sets
    // "Value" = Min + (Max - Min) * fraction of the track through the property.
    virtual void SetValueFromPoint(float x, float y);

    float GetValue() const { return m_value; }
    float GetMinValue() const { return m_minValue; }
    float GetMaxValue() const { return m_maxValue; }
    float GetStep() const { return m_step; }
    // Each writes its property by name, so the change is reported ("Value"
    // fires "On change value"); no clamping.
    void SetValue(float value);
    void SetStep(float step);
    // "Min Value", then "Max Value".
    void SetRange(float minValue, float maxValue);
    // A drag that took the slider is in progress.
    bool IsDraggingSlider() const { return m_dragging; }

    // The track length (may be zero or negative) and the value's fraction of
    // the range (0 for an empty range).
    float GetTrackLength() const;
    float GetFraction() const;
    bool IsHorizontal() const { return m_horizontal; }
    bool IsLayoutDirty() const { return m_layoutDirty; }
    bool IsTopArrowHovered() const { return m_topArrowHovered; }
    bool IsBottomArrowHovered() const { return m_bottomArrowHovered; }
    // Empty before Initialize.
    const std::shared_ptr<IGfxImage2D>& GetPartImage(EPart part) const { return m_images[size_t(part)]; }

    // Places the images from the current value and sizes; marks the layout
    // clean (also when an image is missing, in which case nothing is placed).
    void UpdateLayout();
    // Textures and blend modes from the fields, then the visibility rules.
    void RefreshImages();

    void Initialize(const std::shared_ptr<IHierarchy>& hierarchy) override;
    void OnCreate(bool loading) override;
    void OnLoad() override;
    void OnPropertyChange(const std::shared_ptr<CClassField>& field) override;
    void Update(float timeStep) override;
    void UpdateVisibility() override;
    void ApplyDrawOrder(bool changed) override;
    void ApplyColorToGfx() override;
    void DragStart(SDragGestureEventInfo* info) override;
    void DragUpdate(SDragGestureEventInfo* info) override;
    void DragEnd(SDragGestureEventInfo* info) override;
    void DragCancel(SDragGestureEventInfo* info) override;
    void MouseLeave(const std::shared_ptr<CWidget>& next, const vec2& position) override;
    void MouseMoveOver(const vec2& position) override;
    void Click(int kind, const vec2& position) override;
    // Drag and Tap.
    void GetExpectedGestures(std::set<int>& kinds) override;

private:
    // The bar's length along its axis and its extent across it.
    float Length() const;
    float Extent() const;
    // The coordinate along the axis of a global point in local (corner) space.
    float AxisCoordinate(const vec2& global) const;
    float AxisActiveOffset() const;
    void UpdateImageVisibility();
    void UpdateArrowHighlights();
    const std::string& SourceOf(EPart part) const;
    // "Sound on drag end", after an arrow click and a slider drag.
    void PlayDragEndSound();

    float m_maxValue = 1.0f;
    float m_minValue = 0.0f;
    float m_value = 0.0f;
    float m_step = 0.1f;
    float m_topArrowHeight = 17.0f;
    float m_bottomArrowHeight = 17.0f;
    float m_sliderHeight = 17.0f;
    bool m_flipBottomArrow = true;
    bool m_sliderOverForeground = false;
    std::string m_topArrowSource = "scroll_arrow.png";
    std::string m_topArrowOverSource;
    std::string m_bottomArrowSource = "scroll_arrow.png";
    std::string m_bottomArrowOverSource;
    std::string m_sliderSource = "scroll_slider.png";
    std::string m_backgroundSource = "scroll_background.png";
    std::string m_foregroundSource;
    std::string m_barSource;
    int m_arrowOverBlendMode = 1;
    bool m_horizontal = false;
    bool m_wrapBarUV = false;
    bool m_layoutDirty = true;
    std::array<std::shared_ptr<IGfxImage2D>, PartCount> m_images;
    bool m_topArrowHovered = false;
    bool m_bottomArrowHovered = false;
    bool m_dragging = false;
    std::string m_dragEndSound;
};

void RegisterScrollBarClasses();
} // namespace Tarvo
