#pragma once
// What the renderer's own source files share (the pool of debug texts, a
// translation matrix); nothing else includes it.
#include "gfx/GfxRenderer.h"

#include <cstdint>
#include <memory>
#include <string>

namespace Tarvo
{
// The translation by (x, y) (row vectors).
inline matrix4 Translation(float x, float y)
{
    matrix4 m;
    m.m[3][0] = x;
    m.m[3][1] = y;
    return m;
}

// A debug text without a position of its own: stacked below the others.
constexpr uint16_t kNoPosition = 0xFFFF;

// One debug text of the pool: its position (0xFFFF, 0xFFFF: stacked), text and colour.
struct CGfxRenderer::SDebugText
{
    uint16_t x = kNoPosition;
    uint16_t y = kNoPosition;
    std::string text;
    color tint;
    std::shared_ptr<IGfxText2D> drawable;
};
} // namespace Tarvo
