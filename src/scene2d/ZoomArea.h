#pragma once
// SZoomArea: where a scene's view may go and how the player may move it. A
// scene has its own (CBaseScene2D::GetDefaultZoomArea); a zooming rectangle
// placed in the scene can stand in for it.
#include "values/MathTypes.h"
#include "values/Rect.h"

#include <cstdint>

namespace Tarvo
{
enum EMaxZoomMode : int32_t
{
    // The device's maximum zoom factor for the scene type.
    kMaxZoomDefaultForSceneType = 0,
    // MaxZoomFactor of the zoom area.
    kMaxZoomManual = 1,
};

struct SZoomArea
{
    // The zoomable area in scene coordinates.
    rect Area{0.0f, 0.0f, 1024.0f, 768.0f};
    // The view may take any aspect ratio.
    bool AllowDeformation = true;
    bool AllowUserDragging = true;
    bool AllowUserZooming = true;
    // Relative point of the area that the unzoomed view is aligned to.
    vec2 Anchor{0.5f, 0.5f};
    // An EMaxZoomMode value (stored as its number so that it can be reflected).
    int32_t MaxZoom = kMaxZoomDefaultForSceneType;
    float MaxZoomFactor = 1.0f;
};
} // namespace Tarvo
