#pragma once
// The geometry of a run of text in one font instance: one quad per glyph
// (and a drop-shadow quad under each when the font has a shadow), the
// 16-bit indices grouped into one batch per glyph page, and the world matrix
// that snaps text drawn at its generation size onto the pixel grid.
//
// Glyphs are placed in generation pixels: x from 0 at the start of the text,
// y downwards, the baseline at y = the instance's ascender; the pen moves by
// each glyph's advance, a space's (U+0020) advance times the style's space
// width. No line breaks, kerning or alignment.
//
// Limits: quad bases are 16-bit and a batch's first index and triangle count
// signed 16-bit, so a text draws at most kMaxTextQuads quads (kMaxTextQuads
// glyphs, half as many with a shadow). Longer texts are cut there with an
// error naming the owner ("... only the first %u are drawn"), never wrapped. A glyph whose page
// index lies outside the instance's pages (prepared data may say anything)
// is drawn with the placeholder page, like the default glyph.
#include "kernel/Matrix4.h"

#include <cstdint>
#include <string_view>
#include <vector>

namespace Tarvo
{
class CGfxFontInstance;

// Vertex format 21: position, A8R8G8B8 colour, one texture coordinate set.
struct STextVertex
{
    float x, y, z;
    uint32_t color;
    float u, v;
};
static_assert(sizeof(STextVertex) == 24, "a text vertex is 24 bytes");

// One draw call: the glyphs of one page.
struct TextBatch
{
    uint16_t page = 0;
    int16_t firstIndex = 0;    // in the text's index range
    int16_t triangleCount = 0;
};

// Ranges grow and shrink in steps of this many quads.
constexpr uint32_t kTextQuadStep = 20;
// The most quads a text draws (a multiple of the step; 4 x quads - 1 fits a
// 16-bit index and 6 x quads a signed 16-bit first index).
constexpr uint32_t kMaxTextQuads = 5460;

struct STextStyle
{
    uint32_t color = 0xFFFFFFFFu;
    uint32_t shadowColor = 0;
    float shadowX = 0.0f;
    float shadowY = 0.0f;
    bool shadow = false;
    // Factor on the advance of each space: 1 the font's own gap, 0 none.
    float spaceWidth = 1.0f;
};

// The number of glyphs of a text of that many characters that are drawn.
uint32_t GetTextDrawnGlyphs(uint32_t characters, bool shadow);
// Quads the ranges are sized for: the drawn quads (doubled with a shadow)
// rounded up to a multiple of kTextQuadStep.
uint32_t GetTextQuadCapacity(uint32_t characters, bool shadow);

// Replaces out with the quads of the drawn glyphs: per glyph the shadow quad
// (when style.shadow) then the glyph quad, corners top-left, top-right,
// bottom-left, bottom-right. Logs an error when the text is cut, naming the
// object whose text it is when owner is not empty.
void BuildTextVertices(const CGfxFontInstance& instance, std::string_view text, const STextStyle& style,
                       std::vector<STextVertex>& out, std::string_view owner = {});
// Replaces indices and batches: pages in ascending order (the placeholder
// page, one past the last, last), within a page the glyphs in text order;
// per glyph the triangles (b, b+1, b+2), (b+1, b+3, b+2) with b = 4i, or 8i
// with a shadow, the shadow's triangles first.
void BuildTextIndices(const CGfxFontInstance& instance, std::string_view text, bool shadow,
                      std::vector<uint16_t>& indices, std::vector<TextBatch>& batches);

// Whole pixels: x cut toward zero when its fraction lies strictly between 0.4
// and 0.6, else x + 0.5 cut toward zero.
int RoundToPixel(float x);

// What ComputeTextTransform did.
namespace TextSnap
{
enum Value : int
{
    NotSnapped = 0,   // without the debug view
    Snapped = 1,      // at generation size: a quarter-turn matrix, whole-pixel translation
    Magnified = 2,    // debug view: drawn larger than generated
    Minified = 3,     // debug view: drawn smaller
    SameSize = 4,     // debug view: generation size, turned or fractional
    SnapOff = 5,      // pixel snapping is off
    Degenerate = 6,   // debug view: degenerate or non-uniform scale
};
} // namespace TextSnap

// The text's world matrix: scale(size / genSize) x global, snapped to the
// pixel grid when snapping is on and the view draws the text at its
// generation size within half a pixel (turned by quarter turns or flipped at
// most). debugView classifies the other cases (render flag 8). A generation
// size of 0 never snaps and gives no scale.
int ComputeTextTransform(int genSize, int size, const matrix4& global, const matrix4& view, bool pixelSnap,
                         bool debugView, matrix4& out);
} // namespace Tarvo
