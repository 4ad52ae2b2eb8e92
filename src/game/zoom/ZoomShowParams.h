#pragma once
// SZoomShowParams: how a zoom content flies in and out. The content fills
// the defaults when it opens (CZoomContent::Show), the widget that opened it
// may add to them (CWidget::PrepareZoomShow, which receives a pointer to this
// record; the pop-up switchers fill it), and the zoom scene's show and hide
// sequences read a copy. Positions are in zoom-scene coordinates once the
// content has handed itself to its scene.
#include "values/MathTypes.h"

#include <memory>

namespace Tarvo
{
class CWidget;

struct SZoomShowParams
{
    // The widget that opened the content; empty when the caller was none.
    std::weak_ptr<CWidget> source;
    bool hasStartPosition = false;
    // Where the opening starts: the source's global position plus the
    // content's offset, or the screen's middle without a source.
    vec2 startPosition{0.0f, 0.0f};
    bool hasTargetPosition = false;
    // Where the closing goes (a pop-up switcher's "Hide Target").
    vec2 targetPosition{0.0f, 0.0f};
    // The pop-up's opening scale comes from the source's size.
    bool scaleFromSource = false;
    bool hasStartSize = false;
    // Width and height the pop-up starts from, instead of the source's.
    vec2 startSize{0.0f, 0.0f};
    // The pop-up's closing scale comes from the source's size.
    bool shrinkToSource = false;
    bool hasStartRotation = false;
    float startRotation = 0.0f;
    // The scene hides the source while the content is shown.
    bool hideSource = false;
    // The scene shows the source again once the content is hidden.
    bool showSourceAfterHide = false;
    // The scene shows its pop-up particle node while the content is shown.
    bool showParticles = false;
    // The content holds a hidden-object instance: the scene frames it with
    // its mini hidden-object frame.
    bool containsHOInstance = false;
};
} // namespace Tarvo
