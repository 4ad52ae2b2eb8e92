/*
 * Turns sizes, margins and settings into rectangles, points and alpha values, without touching a
 * drawable. The functions keep no state between calls: StepFader works on the elapsed time and
 * alpha its caller owns, and only FaderRandomPhase reaches outside, to the shared random
 * generator. FaderAmplitude and FaderRandomPhase yield values of the kind SFaderSettings holds for
 * StepFader. Comparisons are often written so that NaN falls into the zero or resting branch.
 */
#include "widgets/WidgetGeometry.h"

#include "kernel/Random.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace Tarvo
{
namespace
{
constexpr float kPi = 3.1415927f;
constexpr float kTwoPi = 2.0f * kPi;
// The third wave's speed: the float nearest 0.33333, not one third.
constexpr float kThirdSpeed = 0.33333f;

// Saturated at the ends of the int range: a converted "Offset" beyond it was
// undefined (and landed on the smallest int whichever way it pointed).
int TruncateHalfUp(float value)
{
    const float shifted = value + 0.5f;
    if (std::isnan(shifted))
        return 0;
    if (shifted >= 2147483648.0f)
        return std::numeric_limits<int>::max();
    if (shifted <= -2147483648.0f)
        return std::numeric_limits<int>::min();
    // The cast cuts towards zero after the 0.5 is added, so 2.5 gives 3, while -2.5 and -3 both
    // give -2.
    return int(shifted);
}
} // namespace

const char* GetFramePieceName(int piece)
{
    // The order must follow EFramePiece, because the piece number is the index; a number outside
    // the table gives an empty string.
    static const char* const kNames[kFramePieceCount] = {
        "Top Edge",        "Bottom Edge",      "Left Edge",          "Right Edge",
        "Top Left Corner", "Top Right Corner", "Bottom Left Corner", "Bottom Right Corner"};
    return piece >= 0 && piece < kFramePieceCount ? kNames[piece] : "";
}

std::array<SPlacedRect, kFramePieceCount> LayoutFramePieces(vec2 frame,
                                                            const std::array<vec2, kFramePieceCount>& s)
{
    const float W = frame.x;
    const float H = frame.y;
    std::array<SPlacedRect, kFramePieceCount> r;
    // The 4 is the 2-pixel overlap at both ends. With a frame 100 wide and corners 10 and 12 wide,
    // the top edge starts at 8 and is 82 wide, so it ends at 90, 2 past the right corner's start
    // at 88.
    r[kTopEdge] = {{s[kTopLeftCorner].x - 2, 0}, {W - s[kTopLeftCorner].x - s[kTopRightCorner].x + 4, s[kTopEdge].y}};
    r[kBottomEdge] = {{s[kBottomLeftCorner].x - 2, H - s[kBottomEdge].y},
                      {W - s[kBottomLeftCorner].x - s[kBottomRightCorner].x + 4, s[kBottomEdge].y}};
    r[kLeftEdge] = {{0, s[kTopLeftCorner].y - 2},
                    {s[kLeftEdge].x, H - s[kTopLeftCorner].y - s[kBottomLeftCorner].y + 4}};
    r[kRightEdge] = {{W - s[kRightEdge].x, s[kTopRightCorner].y - 2},
                     {s[kRightEdge].x, H - s[kTopRightCorner].y - s[kBottomRightCorner].y + 4}};
    r[kTopLeftCorner] = {{0, 0}, s[kTopLeftCorner]};
    r[kTopRightCorner] = {{W - s[kTopRightCorner].x, 0}, s[kTopRightCorner]};
    r[kBottomLeftCorner] = {{0, H - s[kBottomLeftCorner].y}, s[kBottomLeftCorner]};
    r[kBottomRightCorner] = {{W - s[kBottomRightCorner].x, H - s[kBottomRightCorner].y}, s[kBottomRightCorner]};
    return r;
}

SPlacedRect LayoutFrameBackground(vec2 frame, vec2 margin)
{
    return {margin, {std::max(frame.x - 2 * margin.x, 0.0f), std::max(frame.y - 2 * margin.y, 0.0f)}};
}

vec2 FitFrameSize(vec2 content, vec2 margin)
{
    // The inverse of LayoutFrameBackground while nothing is clamped: content 80 x 30 with margin 5
    // gives 90 x 40, whose background is 80 x 30 again.
    return {std::max(content.x + 2 * margin.x, 0.0f), std::max(content.y + 2 * margin.y, 0.0f)};
}

vec2 ComputeDecoratorPoint(int positioning, float offset, vec2 frame)
{
    vec2 point(0, 0);
    // Points from the chosen corner into the frame, so a positive offset moves inwards from any
    // corner. Corner values other than 2, 3 and 4 count as top left.
    vec2 direction(1, 1);
    switch (positioning & 0xF)
    {
    case 2:
        point = {frame.x, 0};
        direction = {-1, 1};
        break;
    case 3:
        point = {0, frame.y};
        direction = {1, -1};
        break;
    case 4:
        point = frame;
        direction = {-1, -1};
        break;
    default:
        break;
    }
    // Percent is taken of the frame side along the offset's axis: positioning 0x121 with offset 25
    // in a frame 200 wide gives x = 50.
    const bool percent = (positioning & 0x100) != 0;
    switch (positioning & 0xF0)
    {
    case 0x20:
        point.x += float(TruncateHalfUp(direction.x * (percent ? frame.x * offset / 100.0f : offset)));
        break;
    case 0x10:
        point.y += float(TruncateHalfUp(direction.y * (percent ? frame.y * offset / 100.0f : offset)));
        break;
    default:
        break;
    }
    return point;
}

float FaderAmplitude(float r)
{
    // For r of 0 or more, the three waves in StepFader add up to at most 1 + r + r * r, so this
    // factor keeps their sum within -1..1. The divisor never drops below 0.75, so it cannot be
    // zero.
    return 1.0f / (r * r + (r + 1.0f));
}

float FaderRandomPhase()
{
    return float(NextRandom() % 10000) / 10000.0f * kTwoPi;
}

bool StepFader(const SFaderSettings& s, float dt, float& elapsed, float& alpha)
{
    if (s.frequency == 0.0f)
        return false;
    float span = s.maxFade - s.minFade;
    if (s.dampingTime != 0.0f)
    {
        if (s.dampingTime < elapsed)
            return false;
        // Damping shrinks the range towards minFade, using the time before this step. With fades
        // 0.2 to 1, damping time 4 and elapsed 1, the span is 0.8 * 0.75 = 0.6, and a wave of 0
        // gives alpha 0.5.
        span *= 1.0f - elapsed / s.dampingTime;
    }
    if (!(span > 0.0f))
        return false;
    elapsed += dt;
    // Frequency times time and phaseShift both count in whole turns, so a phaseShift of 0.25 is a
    // quarter turn; phaseA and phaseB are added later, already in radians.
    const float e = kTwoPi * (elapsed * s.frequency + s.phaseShift);
    const float r = s.randomize;
    const float wave = std::sin(e) + r * std::sin(s.phaseA + 0.5f * e) + r * r * std::sin(s.phaseB + kThirdSpeed * e);
    alpha = (wave * s.amplitude + 1.0f) * 0.5f * span + s.minFade;
    return true;
}

float ClampToUnit(float value)
{
    if (!(value > 0.0f))
        return 0.0f;
    return value > 1.0f ? 1.0f : value;
}

namespace
{
// What is left of a side between its two margins; never negative (margins
// wider than the side, or a side or margin that is not a number, leave 0).
float InnerSide(float side, float before, float after)
{
    const float inner = side - before - after;
    return inner > 0.0f ? inner : 0.0f;
}
} // namespace

SProgressBarLayout LayoutProgressBar(const SProgressBarSettings& s, float value)
{
    const float v = ClampToUnit(value);
    const float w = InnerSide(s.size.x, s.leftMargin, s.rightMargin);
    const float h = InnerSide(s.size.y, s.topMargin, s.bottomMargin);
    SProgressBarLayout layout;
    layout.barSize = s.horizontal ? vec2(w * v, h) : vec2(w, h * v);
    // The position does not depend on the value, so the bar grows from the left or from the top.
    // Size 106 x 24 with the default margins and value 0.5 gives a bar of 50 x 20 at (3, 2).
    layout.barPosition = {s.leftMargin, s.topMargin};
    // With wrapUV the whole texture is squeezed into the cut bar; otherwise the texture is cut by
    // the same share as the bar, so its scale stays constant as the value changes.
    if (s.wrapUV)
        layout.barTexCoords = {0, 0, 1, 1};
    else if (s.horizontal)
        layout.barTexCoords = {0, 0, v, 1};
    else
        layout.barTexCoords = {0, 0, 1, v};
    return layout;
}
} // namespace Tarvo
