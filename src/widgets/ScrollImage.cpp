#include "widgets/ScrollImage.h"

#include "core/Gestures.h"
#include "gfx/GfxImage2D.h"
#include "input/GestureEvents.h"
#include "kernel/Log.h"
#include "reflection/ClassFieldImpl.h"
#include "reflection/ClassRegistration.h"
#include "values/IntRange.h"
#include "widgets/WidgetHelpers.h"
#include "widgets/WidgetSupport.h"

#include <cmath>
#include <limits>

namespace Tarvo
{
namespace
{
constexpr int kDotBlendMode = 1;
} // namespace

float WrapPageIndex(float target, int count)
{
    // A position past every float (a drag over a strip far narrower than a
    // pixel) has no page: it is the first.
    if (count <= 0 || !std::isfinite(target))
        return 0.0f;
    const double page = std::floor(double(target) + 0.5);
    double wrapped = std::fmod(page, double(count));
    if (wrapped < 0.0)
        wrapped += double(count);
    return float(wrapped);
}

TARVO_IMPLEMENT_CLASS(CScrollImage, 0)

bool CScrollImage::RegisterFields(const std::shared_ptr<CClassTypeInfo>& type)
{
    type->AddField(CreateClassFlagField("", "Auto Scroll", &CScrollImage::m_objectFlags, kAutoScrollFlag));
    type->AddField(CreateClassField("", "Auto Scroll Time", &CScrollImage::m_autoScrollTime));
    type->AddField(CreateClassField("", "Dots Position In Percent", &CScrollImage::m_dotsPosition));
    AddImageFileField(type, CreateClassField("", "Used Dot Filename", &CScrollImage::m_usedDotFileName));
    AddImageFileField(type, CreateClassField("", "Unused Dot Filename", &CScrollImage::m_unusedDotFileName));
    AddImageFileField(type, CreateClassVectorField("", "Images", &CScrollImage::m_images));
    return true;
}

CScrollImage::CScrollImage() = default;
CScrollImage::~CScrollImage() = default;

// ---- Drawables

void CScrollImage::RebuildImages()
{
    const bool visible = IsVisible();
    const bool dotsWanted = !m_usedDotFileName.empty() && !m_unusedDotFileName.empty();
    size_t count = m_images.size();
    // Every picture makes a drawable and a dot: a list far longer than any
    // strip would exhaust memory, so the strip shows the first ones only.
    if (count > kMaxPictures)
    {
        TARVO_LOG_ERROR(1, "%s: \"Images\" lists %zu pictures; the strip shows the first %zu",
                        GetFullName().c_str(), count, kMaxPictures);
        count = kMaxPictures;
    }
    while (m_imageDrawables.size() > count)
    {
        RemoveGfx(m_imageDrawables.back());
        m_imageDrawables.pop_back();
    }
    while (m_imageDrawables.size() < count)
        m_imageDrawables.push_back(AddImage2D());
    for (const std::shared_ptr<IGfxImage2D>& dot : m_dotDrawables)
        RemoveGfx(dot);
    m_dotDrawables.clear();
    if (dotsWanted)
        for (size_t i = 0; i < count; ++i)
            m_dotDrawables.push_back(AddImage2D());

    const float dotsX = GetWidth() * m_dotsPosition.x * 0.01f;
    const float dotsY = GetHeight() * m_dotsPosition.y * 0.01f;
    for (size_t i = 0; i < count; ++i)
    {
        if (const std::shared_ptr<IGfxImage2D>& image = m_imageDrawables[i])
        {
            image->SetTextureName(m_images[i]);
            image->SetSize(GetWidth(), GetHeight());
            image->SetVisible(false);
        }
        if (i >= m_dotDrawables.size() || !m_dotDrawables[i])
            continue;
        const std::shared_ptr<IGfxImage2D>& dot = m_dotDrawables[i];
        dot->SetTextureName(m_unusedDotFileName);
        dot->SetBlendMode(kDotBlendMode);
        const float w = dot->GetTextureWidth();
        const float h = dot->GetTextureHeight();
        dot->SetSize(w, h);
        const float x = std::trunc(dotsX + float(i) * w - float(count) * w * 0.5f + 0.5f);
        dot->SetTransform(TranslationMatrix(x, std::trunc(dotsY + 0.5f)));
        dot->SetVisible(visible);
    }
}

void CScrollImage::ApplyPagePosition()
{
    const int count = PageCount();
    if (count == 0)
        return;
    // Reduced into [0, count): the same pictures and the same fraction.
    double position = std::fmod(double(m_pagePosition), double(count));
    if (!std::isfinite(position)) // a position past every float shows the first page
        position = 0.0;
    if (position < 0.0)
        position += double(count);
    const double whole = std::floor(position);
    const float fraction = float(position - whole);
    const int first = int(whole) % count;
    const int second = (first + 1) % count;
    const bool visible = IsVisible();
    for (int j = 0; j < count; ++j)
        if (const std::shared_ptr<IGfxImage2D>& image = m_imageDrawables[size_t(j)])
            image->SetVisible(visible && (j == first || (j == second && fraction != 0.0f)));

    const float width = GetWidth();
    const float height = GetHeight();
    const float shown = std::trunc(width * (1.0f - fraction) + 0.5f);
    // The share of the texture a drawn width covers (none of an empty widget).
    const auto share = [width](float drawn) { return width > 0.0f ? drawn / width : 0.0f; };
    if (const std::shared_ptr<IGfxImage2D>& image = m_imageDrawables[size_t(first)])
    {
        image->SetSize(shown, height);
        image->SetTransform(matrix4());
        image->SetTextureRect(1.0f - share(shown), 0.0f, 1.0f, 1.0f);
    }
    // At rest the next picture is hidden and keeps its layout: laid out as the
    // neighbour, a single picture (its own neighbour) would shrink to a strip
    // one pixel wide at the right edge.
    if (fraction == 0.0f)
        return;
    if (const std::shared_ptr<IGfxImage2D>& image = m_imageDrawables[size_t(second)])
    {
        const float rest = width - (shown - 1.0f);
        image->SetTransform(TranslationMatrix(shown - 1.0f, 0.0f));
        image->SetSize(rest, height);
        image->SetTextureRect(0.0f, 0.0f, share(rest), 1.0f);
    }
}

void CScrollImage::UpdateDots()
{
    const int count = int(m_dotDrawables.size());
    if (count == 0)
        return;
    // Rounded down and wrapped: a position before the first picture (a drag
    // back) marks the picture mostly in view, and some dot is always marked.
    const int current = int(WrapPageIndex(m_pagePosition, count));
    for (int j = 0; j < count; ++j)
        if (const std::shared_ptr<IGfxImage2D>& dot = m_dotDrawables[size_t(j)])
            dot->SetTextureName(j == current ? m_usedDotFileName : m_unusedDotFileName);
}

// ---- Paging

void CScrollImage::RestartAutoScrollTimer()
{
    m_autoScrollCountdown = m_autoScrollTime;
}

int CScrollImage::StartGlide(float target)
{
    RestartAutoScrollTimer();
    m_animationElapsed = 0.0f;
    m_animating = true;
    m_animationStartPage = m_pagePosition;
    m_animationTargetPage = target;
    m_animationDuration = std::fabs(m_animationStartPage - m_animationTargetPage) * kSecondsPerPage;
    // From a position past every float the glide arrives at once.
    if (!std::isfinite(m_animationDuration))
        m_animationDuration = 0.0f;
    return FloatToIntWithin(target, std::numeric_limits<int>::min(), std::numeric_limits<int>::max(), 0);
}

int CScrollImage::GoToNextPage()
{
    return StartGlide(std::floor(m_pagePosition) + 1.0f);
}

int CScrollImage::GoToPreviousPage()
{
    return StartGlide(std::ceil(m_pagePosition) - 1.0f);
}

int CScrollImage::GoToNearestPage()
{
    // Rounded down, not truncated: a strip dragged back past its first picture
    // (a negative position) would otherwise turn to the far picture.
    return StartGlide(std::floor(m_pagePosition + 0.5f));
}

void CScrollImage::Update(float timeStep)
{
    CWidget::Update(timeStep);
    if (m_animating)
    {
        m_animationElapsed += timeStep;
        if (m_animationDuration <= m_animationElapsed)
        {
            // With no pictures there is no count to wrap by: the target stays.
            m_pagePosition =
                PageCount() > 0 ? WrapPageIndex(m_animationTargetPage, PageCount()) : m_animationTargetPage;
            m_animating = false;
            m_animationDuration = 0.0f;
            m_animationElapsed = 0.0f;
            m_animationStartPage = 0.0f;
            m_animationTargetPage = 0.0f;
            UpdateDots();
            ApplyPagePosition();
            return;
        }
        const float ease = CatmullRom(0.0f, 0.0f, 1.0f, 1.0f, m_animationElapsed / m_animationDuration);
        m_pagePosition = m_animationStartPage + ease * (m_animationTargetPage - m_animationStartPage);
        ApplyPagePosition();
        return;
    }
    if (m_dragging || m_pressed || (m_objectFlags & kAutoScrollFlag) == 0)
        return;
    m_autoScrollCountdown -= timeStep;
    if (m_autoScrollCountdown < 0.0f)
    {
        m_autoScrollCountdown = 0.0f;
        GoToNextPage();
    }
}

// ---- Lifecycle

void CScrollImage::OnLoad()
{
    CWidget::OnLoad();
    RestartAutoScrollTimer();
    RebuildImages();
    ApplyPagePosition();
    UpdateDots();
}

void CScrollImage::OnPropertyChange(const std::shared_ptr<CClassField>& field)
{
    CWidget::OnPropertyChange(field);
    if (IsFieldNamed(field, "Images") || IsFieldNamed(field, "Dots Position In Percent") ||
        IsFieldNamed(field, "Used Dot Filename") || IsFieldNamed(field, "Unused Dot Filename"))
        RebuildImages();
    else if (!IsFieldNamed(field, "Width") && !IsFieldNamed(field, "Height"))
        return;
    ApplyPagePosition();
    UpdateDots();
}

void CScrollImage::UpdateVisibility()
{
    CWidget::UpdateVisibility();
    // The pictures the page position lays out, wrapped into the strip: the
    // nearest page taken unwrapped (past the last picture, or before the
    // first after a long drag back) would hide a picture that is in view.
    ApplyPagePosition();
}

// ---- Input

void CScrollImage::DragStart(SDragGestureEventInfo* info)
{
    if (!info)
        return;
    info->drawPriority = GetDrawPriority();
    GlobalToLocal(m_dragStartPoint, info->position, true);
    m_animating = false;
    m_dragging = true;
    m_dragStartPage = m_pagePosition;
    m_animationDuration = 0.0f;
    m_animationElapsed = 0.0f;
    m_animationStartPage = 0.0f;
    m_animationTargetPage = 0.0f;
}

void CScrollImage::DragUpdate(SDragGestureEventInfo* info)
{
    // An update after the drag's end or cancel would move the strip from the
    // cleared start page.
    if (!info || !m_dragging)
        return;
    vec2 point;
    GlobalToLocal(point, info->position, true);
    vec2 velocity;
    GlobalToLocalVector(velocity, info->velocity);
    m_dragVelocity = velocity.x;
    const float width = GetWidth();
    const float delta = width > 0.0f ? (point.x - m_dragStartPoint.x) / width : 1.0f;
    m_pagePosition = m_dragStartPage - delta;
    ApplyPagePosition();
}

void CScrollImage::EndDrag()
{
    m_dragging = false;
    m_dragStartPage = 0.0f;
    m_dragVelocity = 0.0f;
}

void CScrollImage::DragEnd(SDragGestureEventInfo* /*info*/)
{
    if (m_dragVelocity < -kFlickSpeed)
        GoToNextPage();
    else if (m_dragVelocity > kFlickSpeed)
        GoToPreviousPage();
    else
        GoToNearestPage();
    EndDrag();
}

void CScrollImage::DragCancel(SDragGestureEventInfo* /*info*/)
{
    GoToNearestPage();
    EndDrag();
}

void CScrollImage::GestureBegan(const SGestureEventInfo& gesture)
{
    if (gesture.kind == EGestureType::Press)
        m_pressed = true;
}

void CScrollImage::GestureEnded(const SGestureEventInfo& gesture)
{
    if (gesture.kind != EGestureType::Press)
        return;
    RestartAutoScrollTimer();
    m_pressed = false;
}

void CScrollImage::GestureCancelled(const SGestureEventInfo& gesture)
{
    GestureEnded(gesture);
}

void CScrollImage::GetExpectedGestures(std::set<int>& kinds)
{
    CWidget::GetExpectedGestures(kinds);
    kinds.insert(EGestureType::Drag);
    kinds.insert(EGestureType::Press);
}

void RegisterScrollImageClasses()
{
    CScrollImage::GetStaticTypeInfo();
}
} // namespace Tarvo
