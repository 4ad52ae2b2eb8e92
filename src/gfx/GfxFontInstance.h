#pragma once
// One font at one generation size: every glyph of its character set with its
// metrics and its place in one or more texture pages (CGfxFontInstance).
//
// Glyphs come either from a font file rasterised through FreeType
// (Generate: measure, pack into pages of at most 1024 x 1024, draw the pages)
// or from prepared data, a "<key>.desc" file and one texture (LoadFixedData).
// Several fonts that share file and generation size share one instance and
// scale it to their display size (gfx/GfxFontMeasure.h).
//
// Guarantees:
// - a ".desc" file is refused (logged, instance not ready) unless it holds its
//   whole header and every glyph record it announces, and its texture name
//   ends within its 256 bytes;
// - a glyph wider or taller than a page (1024 pixels) is treated as missing
//   (drawn as the default box glyph), so packing always ends;
// - every glyph bitmap copied into a page is clipped to its cell and to the
//   page, whatever FreeType hands back;
// - a character missing from the font file takes the glyph of its typographic
//   replacement (curly quotes by straight ones, dashes by '-') when the font
//   has it, decided once at generation so that measuring gives the same
//   answer before and after the page textures exist; otherwise it is dropped
//   and draws as the default glyph.
//
// The pages' coverage drawn during generation is kept until the first
// texture creation uses it; later creations (after the textures were dropped)
// render the glyphs again through FreeType.
//
// Main thread only; nothing is locked.
#include <cstdint>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace Tarvo
{
class IRenderer;
class ITexture;
struct SFontDesc;

namespace GlyphState
{
enum Value : int16_t
{
    Measured = 0,
    Placed = 1,
    Complete = 2,
    Missing = 3,  // not in the font file
    Replaced = 4, // took the glyph of its replacement character
};
} // namespace GlyphState

// One glyph, also the 36-byte record of a ".desc" file (little-endian).
struct SGlyph
{
    int16_t state = GlyphState::Measured;
    int16_t width = 0;   // bitmap width in pixels
    int16_t height = 0;  // bitmap height in pixels
    int16_t top = 0;     // baseline up to the bitmap's top row
    int16_t left = 0;    // pen position to the bitmap's left column
    int16_t advance = 0; // pen advance in whole pixels
    int16_t x = 0;       // place of the bitmap in its page
    int16_t y = 0;
    int32_t page = 0;
    float u0 = 0.0f; // texture rectangle: left, top, right, bottom
    float v0 = 0.0f;
    float u1 = 0.0f;
    float v1 = 0.0f;
};
static_assert(sizeof(SGlyph) == 36, "a glyph record is 36 bytes");

struct SFontPage
{
    int16_t width = 0;
    int16_t height = 0;
    std::shared_ptr<ITexture> texture; // empty while the textures are not made
};

// The FreeType objects, each released with its last reference. A face keeps
// its library and its stream alive.
namespace FontHelpers2
{
struct sLib;
struct sStreamRec;
struct sFace;

// Initialises FreeType; the first success in the process logs "Loaded
// FreeType %d.%d.%d". Empty on failure.
std::shared_ptr<sLib> OpenLib();
// A FreeType stream over the renderer stream of the file: the file read
// whole (up to the renderer's preload limit), else read through a window;
// empty when the file cannot be opened.
std::shared_ptr<sStreamRec> OpenStream(const std::string& name);
// Face 0 of the stream; empty on failure.
std::shared_ptr<sFace> OpenFace(const std::shared_ptr<sLib>& library, const std::shared_ptr<sStreamRec>& stream);
} // namespace FontHelpers2

class CGfxFontInstance : public std::enable_shared_from_this<CGfxFontInstance>
{
public:
    // Largest page side, and so the largest glyph a page holds.
    static constexpr int kMaxPageSize = 1024;
    static constexpr int kMinPageWidth = 64;
    // Size of a ".desc" header and of one glyph entry in it.
    static constexpr uint32_t kDescHeaderSize = 284;
    static constexpr uint32_t kDescGlyphSize = 40;

    CGfxFontInstance();
    ~CGfxFontInstance();
    CGfxFontInstance(const CGfxFontInstance&) = delete;
    CGfxFontInstance& operator=(const CGfxFontInstance&) = delete;

    // Rasterises the characters of the description's font file at its
    // generation size into pages. Fails (false, not ready) for an empty set, a
    // generation size below 1, a missing file, a file FreeType cannot open, or
    // without a device (it decides whether page heights are rounded to powers
    // of two: IRenderer::SupportsNonPow2Textures).
    bool Generate(const SFontDesc& desc, const std::set<int>& characters, const std::shared_ptr<IRenderer>& device);
    // Reads "<key>.desc" (see the guarantees); with a device the page texture
    // is loaded at once and gives the page its size.
    bool LoadFixedData(const std::string& key, const std::shared_ptr<IRenderer>& device);
    // The same from the bytes of a ".desc" file (name for the log lines);
    // no texture is loaded.
    bool ReadFixedData(const uint8_t* data, uint64_t size, const std::string& name);

    // Makes every page's texture (a fixed instance: CreateFixedFontTexture).
    // False without a device or when the font file cannot be opened again.
    bool CreateFontTexture(const std::shared_ptr<IRenderer>& device);
    // Loads the fixed texture by its file name into page 0; "Failed to load
    // texture %s." when it cannot be had.
    bool CreateFixedFontTexture(const std::shared_ptr<IRenderer>& device);
    // The pixels of a generated page, W x H 32-bit ARGB words (coverage in
    // alpha, white colour), as CreateFontTexture uploads them; empty for an
    // index past the pages or a page without area. Renders through FreeType
    // unless the coverage of the generation is still kept.
    std::vector<uint32_t> BuildPagePixels(size_t page);

    // A handle that keeps the page textures alive: the living one, or a new
    // one for which the textures are made (CreateFontTexture with the device).
    // When its last copy goes, the page textures are dropped.
    std::shared_ptr<CGfxFontInstance> GetTextureHandle(const std::shared_ptr<IRenderer>& device);
    void DropPageTextures();

    // The glyph of a character (0xA0 as 0x20); the default glyph when it has none.
    const SGlyph& GetGlyph(uint32_t code) const;
    const SGlyph& GetDefaultGlyph() const { return m_defaultGlyph; }
    // The page's texture; empty for an index past the pages (where the default
    // glyph lies: its drawer substitutes the renderer's placeholder texture).
    std::shared_ptr<ITexture> GetPageTexture(size_t page) const;
    size_t GetPageCount() const { return m_pages.size(); }
    const SFontPage& GetPage(size_t page) const { return m_pages[page]; }
    const std::map<uint32_t, SGlyph>& GetGlyphs() const { return m_glyphs; }

    const std::string& GetSource() const { return m_source; }
    int16_t GetGenSize() const { return m_genSize; }
    int16_t GetAscender() const { return m_ascender; }
    int16_t GetDescender() const { return m_descender; }
    int16_t GetLineHeight() const { return m_lineHeight; }
    int16_t GetMaxTop() const { return m_maxTop; }
    int16_t GetMinBottom() const { return m_minBottom; }
    bool IsFixed() const { return m_fixed; }
    bool IsReady() const { return m_ready; }

    int32_t GetUseCount() const { return m_useCount; }
    // Answers the count after the change.
    int32_t AddUse() { return ++m_useCount; }
    int32_t ReleaseUse() { return --m_useCount; }
    const std::string& GetKey() const { return m_key; }
    void SetKey(const std::string& key) { m_key = key; }

private:
    void SetDefaultGlyph();
    void ApplyReplacements();
    bool DrawPageCoverage(size_t page, std::vector<uint8_t>& coverage);

    std::vector<SFontPage> m_pages;
    std::map<uint32_t, SGlyph> m_glyphs;
    std::string m_source;
    int16_t m_maxTop = 0;
    int16_t m_minBottom = 0;
    int16_t m_genSize = 0;
    int16_t m_ascender = 0;
    int16_t m_descender = 0;
    int16_t m_lineHeight = 0;
    int32_t m_useCount = 0;
    SGlyph m_defaultGlyph;
    bool m_fixed = false;
    bool m_ready = false;
    std::weak_ptr<CGfxFontInstance> m_textureHandle;
    std::string m_key;
    std::vector<std::vector<uint8_t>> m_keptCoverage; // per page, until first use
};
} // namespace Tarvo
