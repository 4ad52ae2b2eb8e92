#pragma once
// The arithmetic of the drawn widgets, free of drawables so that it can be
// checked on its own: the nine pieces of a frame, a frame decorator's point,
// the fader's alpha and the progress bar's rectangles.
//
// Guarantees: sizes that would be negative from margins are kept at 0 where
// the widgets say so (frame background, fitted frame); a progress value that
// is not a number counts as 0, so no NaN reaches a size or texture rectangle.
#include "values/MathTypes.h"

#include <array>
#include <cstdint>

namespace Tarvo
{
// ---- Frames

// Piece order of a frame.
enum EFramePiece : int
{
    kTopEdge = 0,
    kBottomEdge,
    kLeftEdge,
    kRightEdge,
    kTopLeftCorner,
    kTopRightCorner,
    kBottomLeftCorner,
    kBottomRightCorner,
    kFramePieceCount,
};
// The piece names ("Top Edge" ...), the prefix of their " Texture" and " Size" fields.
const char* GetFramePieceName(int piece);

struct SPlacedRect
{
    vec2 position;
    vec2 size;
};
// Edges stretch between the corners and reach 2 pixels under each of them;
// corners keep their size.
std::array<SPlacedRect, kFramePieceCount> LayoutFramePieces(vec2 frameSize,
                                                            const std::array<vec2, kFramePieceCount>& pieceSizes);
// The background, inset by the margin on each side, never negative in size.
SPlacedRect LayoutFrameBackground(vec2 frameSize, vec2 margin);
// The frame size around content of the given size: content + 2 x margin, never negative.
vec2 FitFrameSize(vec2 contentSize, vec2 margin);

// "Positioning" of a frame decorator: bits 0-3 the corner (1 top left, 2 top
// right, 3 bottom left, 4 bottom right), bits 4-7 the axis of "Offset" (0x10
// vertical, 0x20 horizontal, else none), bit 8 "Offset" in percent.
// The point in frame space (before the pivot is taken off).
vec2 ComputeDecoratorPoint(int positioning, float offset, vec2 frameSize);

// ---- Fader

struct SFaderSettings
{
    float minFade = 0.0f;
    float maxFade = 1.0f;
    float randomize = 0.0f;
    float phaseShift = 0.0f;
    float frequency = 1.0f;
    float dampingTime = 0.0f;
    float amplitude = 1.0f; // 1 / (r^2 + r + 1)
    float phaseA = 0.0f;    // radians
    float phaseB = 0.0f;
};
float FaderAmplitude(float randomize);
// A random phase in radians from one draw of the engine's generator.
float FaderRandomPhase();
// One fade step: advances elapsed by dt and gives the alpha, or false (elapsed
// unchanged) when the fader rests (frequency 0, no range, damping over).
bool StepFader(const SFaderSettings& settings, float dt, float& elapsed, float& alpha);

// ---- Progress bar

struct SProgressBarLayout
{
    vec2 barSize;
    vec2 barPosition;
    std::array<float, 4> barTexCoords{}; // left, top, right, bottom
};
struct SProgressBarSettings
{
    vec2 size;
    float topMargin = 2.0f;
    float bottomMargin = 2.0f;
    float leftMargin = 3.0f;
    float rightMargin = 3.0f;
    bool horizontal = true;
    bool wrapUV = false;
};
// The value clamped into 0..1; a value that is not a number gives 0.
float ClampToUnit(float value);
// The bar inside the margins, cut to the value (clamped into 0..1). A widget
// smaller than its margins (or with a side or margin that is not a number)
// has an inner side of 0, so the bar is never of negative size.
SProgressBarLayout LayoutProgressBar(const SProgressBarSettings& settings, float value);
} // namespace Tarvo
