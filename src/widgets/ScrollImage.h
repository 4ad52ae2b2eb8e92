#pragma once
// CScrollImage: a paged picture strip. It shows one picture of "Images" at a
// time in its own rectangle and slides horizontally to the next or previous
// one when the player drags it; the strip wraps (after the last picture comes
// the first). It draws its pictures itself, one image drawable per picture,
// and an optional row of page dots (one drawable per picture, made only when
// both dot file names are set) centred on "Dots Position In Percent".
//
// The page position is a float in pictures: 0 shows the first picture, 0.5
// the right half of the first and the left half of the second. A drag moves
// it by the dragged distance over the widget's width (one page per drag when
// the width is not positive); the release glides to the next picture after a
// flick left faster than 400 units/s, to the previous one after a flick right,
// and to the nearest otherwise, taking 0.5 s per picture of distance on the
// Catmull-Rom ease 0.5 t + 1.5 t^2 - t^3. A glide ends on a whole picture
// index wrapped into [0, count); without pictures it ends on its target.
//
// "Auto Scroll" turns to the next picture every "Auto Scroll Time" seconds
// while the strip rests; a Press held on the strip holds the count, and its
// end starts a full new interval. Main thread only.
#include "widgets/Widget.h"

#include <memory>
#include <string>
#include <vector>

namespace Tarvo
{
class IGfxImage2D;

class CScrollImage : public CWidget
{
    TARVO_DECLARE_CLASS(CScrollImage, CWidget)

public:
    static constexpr uint32_t kAutoScrollFlag = 0x80;
    static constexpr float kFlickSpeed = 400.0f;
    static constexpr float kSecondsPerPage = 0.5f;
    // Pictures past this many in "Images" get no drawable (an error says so).
    static constexpr size_t kMaxPictures = 256;

    CScrollImage();
    ~CScrollImage() override;

    // Makes one image drawable per picture (and one dot per picture when both
    // dot names are set) and gives them their textures, sizes and places.
    void RebuildImages();
    // Shows the picture at the page position and, while between two, the next
    // one, each cut to its visible part.
    void ApplyPagePosition();
    // The dot of the nearest picture takes "Used Dot Filename", the others
    // "Unused Dot Filename".
    void UpdateDots();
    void RestartAutoScrollTimer();
    // Each starts a glide and returns its target (a whole page that may lie
    // outside 0..count-1; it is wrapped when the glide ends).
    int GoToNextPage();
    int GoToPreviousPage();
    int GoToNearestPage();

    float GetPagePosition() const { return m_pagePosition; }
    bool IsAnimating() const { return m_animating; }
    bool IsDragging() const { return m_dragging; }
    bool IsPressed() const { return m_pressed; }
    float GetAnimationDuration() const { return m_animationDuration; }
    float GetAutoScrollCountdown() const { return m_autoScrollCountdown; }
    const std::vector<std::shared_ptr<IGfxImage2D>>& GetPageImages() const { return m_imageDrawables; }
    const std::vector<std::shared_ptr<IGfxImage2D>>& GetDotImages() const { return m_dotDrawables; }

    void Update(float timeStep) override;
    void OnLoad() override;
    void OnPropertyChange(const std::shared_ptr<CClassField>& field) override;
    void UpdateVisibility() override;
    void DragStart(SDragGestureEventInfo* info) override;
    void DragUpdate(SDragGestureEventInfo* info) override;
    void DragEnd(SDragGestureEventInfo* info) override;
    void DragCancel(SDragGestureEventInfo* info) override;
    void GestureBegan(const SGestureEventInfo& gesture) override;
    void GestureEnded(const SGestureEventInfo& gesture) override;
    void GestureCancelled(const SGestureEventInfo& gesture) override;
    // Tap (the widget's), Drag and Press.
    void GetExpectedGestures(std::set<int>& kinds) override;

private:
    int StartGlide(float target);
    void EndDrag();
    int PageCount() const { return int(m_imageDrawables.size()); }

    std::vector<std::string> m_images;
    std::string m_usedDotFileName;
    std::string m_unusedDotFileName;
    std::vector<std::shared_ptr<IGfxImage2D>> m_imageDrawables;
    std::vector<std::shared_ptr<IGfxImage2D>> m_dotDrawables;
    bool m_animating = false;
    bool m_dragging = false;
    bool m_pressed = false;
    vec2 m_dotsPosition{50.0f, 85.0f};
    vec2 m_dragStartPoint;
    float m_dragStartPage = 0.0f;
    float m_dragVelocity = 0.0f;
    float m_pagePosition = 0.0f;
    float m_autoScrollTime = 2.0f;
    float m_autoScrollCountdown = 2.0f;
    float m_animationDuration = 0.0f;
    float m_animationElapsed = 0.0f;
    float m_animationStartPage = 0.0f;
    float m_animationTargetPage = 0.0f;
};

// The whole page a glide towards target ends on, wrapped into [0, count);
// 0 when count is not positive.
float WrapPageIndex(float target, int count);

void RegisterScrollImageClasses();
} // namespace Tarvo
