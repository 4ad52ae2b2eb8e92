#include "widgets/ScrollBar.h"

#include "core/Gestures.h"
#include "core/KelmEnums.h"
#include "gfx/GfxImage2D.h"
#include "input/GestureEvents.h"
#include "reflection/ClassFieldImpl.h"
#include "reflection/ClassRegistration.h"
#include "reflection/TriggerImpl.h"
#include "widgets/WidgetHelpers.h"
#include "widgets/WidgetSupport.h"

#include <cmath>

namespace Tarvo
{
namespace
{
using WidgetFields::kBlendModeEditorOption;
constexpr int kPlainBlendMode = 1;

bool IsHoverPart(CScrollBar::EPart part)
{
    return part == CScrollBar::PartTopArrowOver || part == CScrollBar::PartBottomArrowOver;
}
} // namespace

TARVO_IMPLEMENT_CLASS(CScrollBar, 0)

bool CScrollBar::RegisterFields(const std::shared_ptr<CClassTypeInfo>& type)
{
    SetFieldDescription(type->AddField(CreateClassField("", "Min Value", &CScrollBar::m_minValue)),
                        "This property specifies the the minimum value of the scrollbar.");
    SetFieldDescription(type->AddField(CreateClassField("", "Max Value", &CScrollBar::m_maxValue)),
                        "This property specifies the the maximum value of the scrollbar.");
    SetFieldDescription(type->AddField(CreateClassField("", "Step", &CScrollBar::m_step)),
                        "Specifies the distance moved when scrolled.");
    SetFieldDescription(type->AddField(CreateClassField("", "Value", &CScrollBar::m_value)),
                        "This property specifies the the current value of the scrollbar.");
    SetFieldDescription(type->AddField(CreateClassField("", "Top Arrow Height", &CScrollBar::m_topArrowHeight)),
                        "This property specifies the height of the top arrow.");
    SetFieldDescription(
        type->AddField(CreateClassField("", "Bottom Arrow Height", &CScrollBar::m_bottomArrowHeight)),
        "This property specifies the height of the bottom arrow.");
    SetFieldDescription(type->AddField(CreateClassField("", "Slider Height", &CScrollBar::m_sliderHeight)),
                        "This property specifies the height of the scrollbar slider.");
    SetFieldDescription(type->AddField(CreateClassField("", "Flip Bottom Arrow", &CScrollBar::m_flipBottomArrow)),
                        "When this flag is set, the bottom arrow will be flipped.");
    type->AddField(CreateClassField("", "Horizontal Scrollbar", &CScrollBar::m_horizontal));
    type->AddField(CreateClassField("", "Slider Over Foreground", &CScrollBar::m_sliderOverForeground));
    type->AddField(CreateClassField("", "Wrap Bar UV", &CScrollBar::m_wrapBarUV));
    AddImageFileField(type, CreateClassField("", "Top Arrow Source", &CScrollBar::m_topArrowSource),
                      "Name of the image file to be used as a texture for the top arrow of the scroll bar.");
    AddImageFileField(
        type, CreateClassField("", "Top Arrow Over Source", &CScrollBar::m_topArrowOverSource),
        "Name of the image file to be used as a texture for the top arrow of the scroll bar when hovered.");
    AddImageFileField(type, CreateClassField("", "Bottom Arrow Source", &CScrollBar::m_bottomArrowSource),
                      "Name of the image file to be used as a texture for the bottom arrow of the scroll bar.");
    AddImageFileField(
        type, CreateClassField("", "Bottom Arrow Over Source", &CScrollBar::m_bottomArrowOverSource),
        "Name of the image file to be used as a texture for the bottom arrow of the scroll bar when hovered.");
    AddImageFileField(type, CreateClassField("", "Slider Source", &CScrollBar::m_sliderSource),
                      "Name of the image file to be used as a texture for the slider.");
    AddImageFileField(type, CreateClassField("", "Background Source", &CScrollBar::m_backgroundSource),
                      "Name of the image file to be used as a texture for the background of the scroll bar.");
    AddImageFileField(type, CreateClassField("", "Foreground Source", &CScrollBar::m_foregroundSource),
                      "Name of the image file to be used as a texture for the foreground of the scroll bar.");
    type->AddField(CreateClassField("", "Sound on drag end", &CScrollBar::m_dragEndSound));
    const std::shared_ptr<CClassField> blend =
        type->AddField(CreateClassField("", "Arrow Over Alpha Blend Mode", &CScrollBar::m_arrowOverBlendMode));
    SetFieldIntOption(blend, kBlendModeEditorOption);
    SetFieldListProvider(blend, &EnumListProvider<EEnumList::BlendMode>);
    SetFieldDescription(blend, "The texture will blend with the background using the selected method.");
    AddImageFileField(type, CreateClassField("", "Bar Source", &CScrollBar::m_barSource),
                      "Name of the image file to be used as a texture for the bar.");
    type->AddTrigger(CreateTriggerDef<void()>("On change value"));
    return true;
}

CScrollBar::CScrollBar() = default;
CScrollBar::~CScrollBar() = default;

// ---- Values

void CScrollBar::SetValue(float value)
{
    SetPropertyValue(*this, "Value", value);
}

void CScrollBar::SetStep(float step)
{
    SetPropertyValue(*this, "Step", step);
}

void CScrollBar::SetRange(float minValue, float maxValue)
{
    SetPropertyValue(*this, "Min Value", minValue);
    SetPropertyValue(*this, "Max Value", maxValue);
}

float CScrollBar::Length() const
{
    return m_horizontal ? GetWidth() : GetHeight();
}

float CScrollBar::Extent() const
{
    return m_horizontal ? GetHeight() : GetWidth();
}

float CScrollBar::GetTrackLength() const
{
    return (Length() - m_bottomArrowHeight - m_sliderHeight) - m_topArrowHeight;
}

float CScrollBar::GetFraction() const
{
    const float range = m_maxValue - m_minValue;
    if (range == 0.0f || !std::isfinite(range))
        return 0.0f;
    const float fraction = (m_value - m_minValue) / range;
    return std::isnan(fraction) ? 0.0f : fraction;
}

float CScrollBar::AxisCoordinate(const vec2& global) const
{
    vec2 local;
    GlobalToLocal(local, global, true);
    return m_horizontal ? local.x : local.y;
}

float CScrollBar::AxisActiveOffset() const
{
    return m_horizontal ? GetActiveAreaOffset().x : GetActiveAreaOffset().y;
}

void CScrollBar::SetValueFromPoint(float x, float y)
{
    const float track = GetTrackLength();
    float along = AxisCoordinate(vec2(x, y)) - m_topArrowHeight - m_sliderHeight * 0.5f;
    if (!(along > 0.0f))
        along = 0.0f;
    if (track < along)
        along = track;
    const float fraction = track > 0.0f ? along / track : 0.0f;
    SetValue(m_minValue + fraction * (m_maxValue - m_minValue));
}

// ---- Images

const std::string& CScrollBar::SourceOf(EPart part) const
{
    switch (part)
    {
    case PartBackground:
        return m_backgroundSource;
    case PartBar:
        return m_barSource;
    case PartTopArrow:
        return m_topArrowSource;
    case PartBottomArrow:
        return m_bottomArrowSource;
    case PartTopArrowOver:
        return m_topArrowOverSource;
    case PartBottomArrowOver:
        return m_bottomArrowOverSource;
    case PartSlider:
        return m_sliderSource;
    case PartForeground:
    default:
        return m_foregroundSource;
    }
}

void CScrollBar::Initialize(const std::shared_ptr<IHierarchy>& hierarchy)
{
    CWidget::Initialize(hierarchy);
    for (int part = 0; part < PartCount; ++part)
    {
        std::shared_ptr<IGfxImage2D>& image = m_images[size_t(part)];
        image = AddImage2D();
        if (!image)
            continue;
        image->SetTextureName(SourceOf(EPart(part)));
        image->SetBlendMode(IsHoverPart(EPart(part)) ? m_arrowOverBlendMode : kPlainBlendMode);
    }
}

void CScrollBar::RefreshImages()
{
    const bool visible = IsVisible();
    for (EPart part : {PartTopArrow, PartTopArrowOver, PartBottomArrow, PartBottomArrowOver, PartSlider,
                       PartBackground, PartBar, PartForeground})
    {
        const std::shared_ptr<IGfxImage2D>& image = m_images[size_t(part)];
        if (!image)
            continue;
        image->SetTextureName(SourceOf(part));
        if (IsHoverPart(part))
            image->SetBlendMode(m_arrowOverBlendMode);
        else
            image->SetVisible(visible);
    }
    UpdateArrowHighlights();
    UpdateImageVisibility();
}

void CScrollBar::UpdateImageVisibility()
{
    const bool visible = IsVisible();
    for (EPart part : {PartBackground, PartForeground, PartBar})
        if (const std::shared_ptr<IGfxImage2D>& image = m_images[size_t(part)])
            image->SetVisible(visible && !SourceOf(part).empty());
}

void CScrollBar::UpdateArrowHighlights()
{
    const bool visible = IsVisible();
    if (const std::shared_ptr<IGfxImage2D>& image = m_images[PartTopArrowOver])
        image->SetVisible(visible && m_topArrowHovered && !m_topArrowOverSource.empty());
    if (const std::shared_ptr<IGfxImage2D>& image = m_images[PartBottomArrowOver])
        image->SetVisible(visible && m_bottomArrowHovered && !m_bottomArrowOverSource.empty());
}

void CScrollBar::UpdateLayout()
{
    m_layoutDirty = false;
    for (const std::shared_ptr<IGfxImage2D>& image : m_images)
        if (!image)
            return;
    const float length = Length();
    const float extent = Extent();
    const float track = GetTrackLength();
    const float fraction = GetFraction();
    const float sliderStart = m_topArrowHeight + fraction * track;
    // A size or a place given along the axis and across it.
    const auto size = [this](const std::shared_ptr<IGfxImage2D>& image, float along, float across)
    {
        if (m_horizontal)
            image->SetSize(along, across);
        else
            image->SetSize(across, along);
    };
    const auto place = [this](float along) { return m_horizontal ? TranslationMatrix(along, 0.0f)
                                                                 : TranslationMatrix(0.0f, along); };

    size(m_images[PartTopArrow], m_topArrowHeight, extent);
    size(m_images[PartTopArrowOver], m_topArrowHeight, extent);
    size(m_images[PartBottomArrow], m_bottomArrowHeight, extent);
    size(m_images[PartBottomArrowOver], m_bottomArrowHeight, extent);
    size(m_images[PartSlider], m_sliderHeight, extent);
    size(m_images[PartBar], m_sliderHeight * 0.5f + fraction * track, extent);
    m_images[PartBackground]->SetSize(GetWidth(), GetHeight());
    m_images[PartForeground]->SetSize(GetWidth(), GetHeight());

    const float barEnd = m_wrapBarUV ? 1.0f : fraction;
    if (m_horizontal)
        m_images[PartBar]->SetTextureRect(0.0f, 0.0f, barEnd, 1.0f);
    else
        m_images[PartBar]->SetTextureRect(0.0f, 0.0f, 1.0f, barEnd);

    m_images[PartSlider]->SetTransform(place(sliderStart));
    m_images[PartBar]->SetTransform(place(m_topArrowHeight));

    matrix4 bottom;
    float extra = 0.0f;
    if (m_flipBottomArrow)
    {
        bottom = m_horizontal ? matrix4::MakeScale(-1.0f, 1.0f, 1.0f) : matrix4::MakeScale(1.0f, -1.0f, 1.0f);
        extra = m_bottomArrowHeight;
    }
    bottom *= place(length - m_bottomArrowHeight + extra);
    m_images[PartBottomArrow]->SetTransform(bottom);
    m_images[PartBottomArrowOver]->SetTransform(bottom);
}

// ---- Lifecycle and property changes

void CScrollBar::OnCreate(bool loading)
{
    CWidget::OnCreate(loading);
    if (loading)
        return;
    SetWidth(kDefaultWidth);
    SetHeight(kDefaultHeight);
    RefreshImages();
}

void CScrollBar::OnLoad()
{
    CWidget::OnLoad();
    RefreshImages();
}

void CScrollBar::OnPropertyChange(const std::shared_ptr<CClassField>& field)
{
    CWidget::OnPropertyChange(field);
    if (!field)
        return;
    if (IsFieldNamed(field, "Value"))
    {
        FireTrigger("On change value");
        m_layoutDirty = true;
        return;
    }
    if (IsFieldNamed(field, "Arrow Over Alpha Blend Mode"))
    {
        RefreshImages();
        return;
    }
    for (int part = 0; part < PartCount; ++part)
    {
        static const char* const kSourceFields[PartCount] = {
            "Background Source",     "Bar Source",               "Top Arrow Source", "Bottom Arrow Source",
            "Top Arrow Over Source", "Bottom Arrow Over Source", "Slider Source",    "Foreground Source"};
        if (!IsFieldNamed(field, kSourceFields[part]))
            continue;
        if (const std::shared_ptr<IGfxImage2D>& image = m_images[size_t(part)])
            image->SetTextureName(SourceOf(EPart(part)));
        if (part == PartForeground || part == PartBar)
            UpdateImageVisibility();
        return;
    }
    m_layoutDirty = true;
}

void CScrollBar::Update(float timeStep)
{
    CWidget::Update(timeStep);
    if (m_layoutDirty)
        UpdateLayout();
}

void CScrollBar::UpdateVisibility()
{
    CWidget::UpdateVisibility();
    UpdateArrowHighlights();
    UpdateImageVisibility();
}

void CScrollBar::ApplyDrawOrder(bool changed)
{
    CWidget::ApplyDrawOrder(changed);
    if (const std::shared_ptr<IGfxImage2D>& background = m_images[PartBackground])
        background->SetDrawOrder(uint32_t(GetDrawOrder()));
    const auto next = [this](EPart part)
    {
        if (const std::shared_ptr<IGfxImage2D>& image = m_images[size_t(part)])
            image->SetDrawOrder(uint32_t(NextDrawOrderNumber()));
    };
    for (EPart part : {PartBar, PartTopArrow, PartTopArrowOver, PartBottomArrow, PartBottomArrowOver})
        next(part);
    if (!m_sliderOverForeground)
        next(PartSlider);
    next(PartForeground);
    if (m_sliderOverForeground)
        next(PartSlider);
}

void CScrollBar::ApplyColorToGfx()
{
    CWidget::ApplyColorToGfx();
    for (const std::shared_ptr<IGfxImage2D>& image : m_images)
        if (image)
            image->SetColor(GetGlobalColor());
}

// ---- Input

void CScrollBar::PlayDragEndSound()
{
    // A bar without a sound plays none (the sound manager would look the
    // empty name up and report it missing).
    if (!m_dragEndSound.empty())
        PlaySound(m_dragEndSound);
}

void CScrollBar::DragStart(SDragGestureEventInfo* info)
{
    if (!info)
        return;
    const float along = AxisCoordinate(info->position);
    const float margin = AxisActiveOffset();
    const float sliderStart = m_topArrowHeight + GetFraction() * GetTrackLength();
    if (sliderStart - margin <= along && along <= sliderStart + m_sliderHeight + margin)
        m_dragging = true;
}

void CScrollBar::DragUpdate(SDragGestureEventInfo* info)
{
    if (m_dragging && info)
        SetValueFromPoint(info->position.x, info->position.y);
}

void CScrollBar::DragEnd(SDragGestureEventInfo* /*info*/)
{
    if (!m_dragging)
        return;
    m_dragging = false;
    PlayDragEndSound();
}

void CScrollBar::DragCancel(SDragGestureEventInfo* /*info*/)
{
    m_dragging = false;
}

void CScrollBar::MouseLeave(const std::shared_ptr<CWidget>& next, const vec2& position)
{
    CWidget::MouseLeave(next, position);
    m_topArrowHovered = false;
    m_bottomArrowHovered = false;
    UpdateArrowHighlights();
}

void CScrollBar::MouseMoveOver(const vec2& position)
{
    CWidget::MouseMoveOver(position);
    vec2 local;
    GlobalToLocal(local, position, true);
    const float w = GetWidth();
    const float h = GetHeight();
    rect top;
    rect bottom;
    if (m_horizontal)
    {
        top.Set(0.0f, 0.0f, m_topArrowHeight, h);
        bottom.Set(w - m_bottomArrowHeight, 0.0f, w, h);
    }
    else
    {
        top.Set(0.0f, 0.0f, w, m_topArrowHeight);
        bottom.Set(0.0f, h - m_bottomArrowHeight, w, h);
    }
    m_topArrowHovered = top.Contains(local);
    m_bottomArrowHovered = bottom.Contains(local);
    UpdateArrowHighlights();
}

void CScrollBar::Click(int kind, const vec2& position)
{
    CWidget::Click(kind, position);
    if (kind != ClickLeft && kind != ClickTouch)
        return;
    const float along = AxisCoordinate(position);
    const float margin = AxisActiveOffset();
    if (along <= m_topArrowHeight + margin)
    {
        float value = m_value - m_step;
        if (!(value > m_minValue))
            value = m_minValue;
        SetValue(value);
        PlayDragEndSound();
    }
    else if (along >= Length() - m_bottomArrowHeight - margin)
    {
        float value = m_value + m_step;
        if (!(value < m_maxValue))
            value = m_maxValue;
        SetValue(value);
        PlayDragEndSound();
    }
    else
        SetValueFromPoint(position.x, position.y);
}

void CScrollBar::GetExpectedGestures(std::set<int>& kinds)
{
    CWidget::GetExpectedGestures(kinds);
    kinds.insert(EGestureType::Drag);
    kinds.insert(EGestureType::Tap);
}

void RegisterScrollBarClasses()
{
    CScrollBar::GetStaticTypeInfo();
}
} // namespace Tarvo
