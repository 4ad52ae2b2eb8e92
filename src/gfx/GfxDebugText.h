#pragma once
// The front end's pool of debug texts, shared by the renderer's frame and its
// debug output; nothing else includes it.
#include "gfx/GfxRenderer.h"

#include <cstdint>
#include <memory>
#include <string>

namespace Tarvo
{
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
