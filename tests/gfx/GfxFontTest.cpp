// Font instances: glyphs generated through FreeType into pages (compared with
// FreeType's own rendering), page packing, textures made on a null device and
// dropped with their handle, and prepared ".desc" font data with its faults.
#include "gfx/GfxFont.h"
#include "gfx/GfxFontInstance.h"
#include "gfx/GfxFontMeasure.h"
#include "render/IRenderer.h"
#include "support/AllocationWatch.h"
#include "support/LogCapture.h"

#include "GfxFontTestSupport.h"

#include <cstdio>
#include <cstring>
#include <functional>
#include <map>
#include <tuple>

using namespace Tarvo;
using namespace Tarvo::Test;

namespace
{
// The space has no pixels, so it covers the empty cell. The four letters past ASCII cover codes
// above 0x7F.
const std::u32string kSample = U"AaBbgjQWM@#%&0123456789.,;:!?()[]{}'\"-_=+/\\|~ \u00E9\u00C5\u00DF\u00F1";

class GfxFontTest : public FontTestBase
{
protected:
    // The alpha of page pixels in the glyph's cell, row by row.
    static std::vector<uint8_t> CellCoverage(const std::vector<uint32_t>& pixels, int pageWidth, const SGlyph& g)
    {
        // Pages hold 32-bit pixels with the coverage in the top byte, hence the shift by 24. The
        // order is that of SOracleGlyph::coverage, so the two vectors compare directly. A glyph of
        // zero width or height gives an empty vector and reads no pixel, and the caller must have
        // checked that the cell lies inside the page.
        std::vector<uint8_t> out;
        for (int y = 0; y < g.height; ++y)
            for (int x = 0; x < g.width; ++x)
                out.push_back(uint8_t(pixels[size_t(g.y + y) * size_t(pageWidth) + size_t(g.x + x)] >> 24));
        return out;
    }
};

TEST_F(GfxFontTest, GeneratedGlyphsMatchFreeTypesOwnRendering)
{
    // The two sizes lie on either side of 8, where the oracle changes from monochrome to gray
    // rendering, so both ways of drawing are compared.
    for (int genSize : {24, 7})
    {
        SCOPED_TRACE(genSize);
        auto instance = Generate(genSize, Characters(kSample));
        ASSERT_TRUE(instance->IsReady());
        FreeTypeOracle oracle(kDejaVuSansPath, genSize);
        ASSERT_TRUE(oracle.Ok());
        EXPECT_EQ(instance->GetAscender(), oracle.Ascender());
        EXPECT_EQ(instance->GetDescender(), oracle.Descender());

        // Each page is built once per size, and the glyphs below then index into the result by
        // their page number.
        std::vector<std::vector<uint32_t>> pages;
        for (size_t p = 0; p < instance->GetPageCount(); ++p)
            pages.push_back(instance->BuildPagePixels(p));
        for (char32_t c : kSample)
        {
            SCOPED_TRACE(uint32_t(c));
            const SGlyph& g = instance->GetGlyph(c);
            const SOracleGlyph expected = oracle.Render(c);
            // A character that was dropped would come back as the default glyph, whose page number
            // is past the last page. Stopping here keeps the comparisons below about the character
            // itself.
            ASSERT_EQ(g.state, GlyphState::Complete);
            EXPECT_EQ(g.width, expected.width);
            EXPECT_EQ(g.height, expected.height);
            EXPECT_EQ(g.left, expected.left);
            EXPECT_EQ(g.top, expected.top);
            EXPECT_EQ(g.advance, expected.advance);
            // This check and the two bounds below must stop the test when they fail, since
            // CellCoverage indexes the page without a check of its own.
            ASSERT_LT(size_t(g.page), pages.size());
            const SFontPage& page = instance->GetPage(size_t(g.page));
            ASSERT_LE(g.x + g.width, page.width);
            ASSERT_LE(g.y + g.height, page.height);
            // Texture coordinates are fractions of the page: a cell at x 64 on a page 256 wide
            // starts at u0 0.25. The bottom edge v1 counts the height too, so y 10 and height 22
            // on a page 64 high give 0.5.
            EXPECT_FLOAT_EQ(g.u0, float(g.x) / float(page.width));
            EXPECT_FLOAT_EQ(g.v1, float(g.y + g.height) / float(page.height));
            EXPECT_EQ(CellCoverage(pages[size_t(g.page)], page.width, g), expected.coverage);
        }
    }
}

TEST_F(GfxFontTest, GlyphCellsNeverOverlapAndPagesStayWithinBounds)
{
    // The range holds 656 codes, enough to make the packing work through many cells of different
    // sizes.
    std::set<int> characters;
    for (int c = 0x20; c <= 0x2AF; ++c)
        characters.insert(c);
    auto instance = Generate(24, characters);
    ASSERT_TRUE(instance->IsReady());
    std::vector<const SGlyph*> glyphs;
    // Glyphs without area cannot overlap. A Replaced glyph has to stay out, since it names the
    // same cell as its replacement and would be reported as an overlap.
    for (const auto& [code, g] : instance->GetGlyphs())
        if (g.state == GlyphState::Complete && g.width > 0 && g.height > 0)
            glyphs.push_back(&g);
    // Guards against an empty proof: with few glyphs the pair loop below would pass having
    // compared next to nothing.
    ASSERT_GT(glyphs.size(), 500u);
    for (size_t p = 0; p < instance->GetPageCount(); ++p)
    {
        EXPECT_GE(instance->GetPage(p).width, CGfxFontInstance::kMinPageWidth);
        EXPECT_LE(instance->GetPage(p).width, CGfxFontInstance::kMaxPageSize);
        EXPECT_LE(instance->GetPage(p).height, CGfxFontInstance::kMaxPageSize);
    }
    // Starting j at i + 1 visits each pair once and never compares a cell with itself. With 501
    // glyphs that is 125,250 pairs.
    for (size_t i = 0; i < glyphs.size(); ++i)
        for (size_t j = i + 1; j < glyphs.size(); ++j)
        {
            const SGlyph& a = *glyphs[i];
            const SGlyph& b = *glyphs[j];
            // Cells on different pages may have the same coordinates.
            if (a.page != b.page)
                continue;
            // Cells are half open, so touching edges count as apart: a cell at x 0 with width 10
            // and one at x 10 pass, since 0 + 10 <= 10.
            const bool apart = a.x + a.width <= b.x || b.x + b.width <= a.x || a.y + a.height <= b.y ||
                               b.y + b.height <= a.y;
            ASSERT_TRUE(apart) << "cells overlap at (" << a.x << "," << a.y << ") and (" << b.x << "," << b.y << ")";
        }
}

TEST_F(GfxFontTest, SmallSizesAreMonochromeAndLargerOnesGray)
{
    // Gathers the distinct alpha values of page 0. The set drops repeats, so its size is the
    // number of gray levels drawn.
    auto levels = [&](int genSize)
    {
        auto instance = Generate(genSize, Characters(U"AgW@"));
        std::set<uint8_t> seen;
        for (uint32_t pixel : instance->BuildPagePixels(0))
            seen.insert(uint8_t(pixel >> 24));
        return seen;
    };
    // Size 7 is the largest monochrome size and 8 the first gray one, so a threshold moved by one
    // in either direction fails here.
    EXPECT_EQ(levels(7), (std::set<uint8_t>{0, 255}));
    EXPECT_GT(levels(8).size(), 2u);
}

TEST_F(GfxFontTest, PageHeightsAreRoundedOnlyForDevicesThatNeedIt)
{
    // Three characters at a size where the tallest glyph is not a power of two.
    for (bool nonPow2 : {false, true})
    {
        // The device has to be replaced before Generate, which passes m_device on and fixes the
        // page sizes by what that device supports.
        m_device = MakeDevice(nonPow2);
        auto instance = Generate(40, Characters(U"AgQ"));
        // With a single page, the maximum taken over all glyphs below belongs to page 0.
        ASSERT_EQ(instance->GetPageCount(), 1u);
        // This is the lowest cell edge on the page, y plus height, and not the height of the
        // tallest glyph alone, because a cell may start below the top row.
        int tallest = 0;
        for (const auto& [code, g] : instance->GetGlyphs())
            tallest = std::max(tallest, g.y + g.height);
        // A power of two has no bit in common with the number below it: 64 & 63 is 0, while 40 &
        // 39 is 32. At a power of two both devices would give the same height and the test would
        // tell nothing.
        ASSERT_NE(tallest & (tallest - 1), 0) << "the sample must not be a power of two high";
        // Rounding up to 64 fits a lowest edge between 33 and 63, so another sample or size may
        // need another number here.
        const int expected = nonPow2 ? tallest : 64;
        EXPECT_EQ(instance->GetPage(0).height, expected) << nonPow2;
    }
}

// The size is in points at 96 dpi, so 1000 makes an em of about 1333 pixels. The character that
// does not fit must not spoil the rest: generation succeeds and '.' still gets its page.
TEST_F(GfxFontTest, AGlyphLargerThanAPageIsTreatedAsMissing)
{
    // At this size 'W' is wider than 1024 pixels while '.' is small.
    auto instance = Generate(1000, Characters(U"W."));
    ASSERT_TRUE(instance->IsReady());
    EXPECT_EQ(instance->GetGlyphs().count(U'W'), 0u);
    // The default glyph is recognised by its page number, one past the last real page.
    EXPECT_EQ(instance->GetGlyph(U'W').page, int32_t(instance->GetPageCount()));
    EXPECT_EQ(instance->GetGlyph(U'.').state, GlyphState::Complete);
    EXPECT_EQ(instance->GetPageCount(), 1u);
}

// At the largest generation size the letters are tens of thousands of
// pixels tall: they fit no page and are never rendered, so no bitmap of
// hundreds of megabytes is drawn only to be refused.
TEST_F(GfxFontTest, AtTheLargestSizeGlyphsThatFitNoPageAreNotRendered)
{
    // The watch covers Generate alone. It is stopped before the checks, so that their own
    // allocations do not count.
    AllocationWatch watch;
    // INT16_MAX is 32767, which at 96 dpi gives an em of about 43,689 pixels.
    auto instance = Generate(INT16_MAX, Characters(U"W. "));
    watch.Stop();
    ASSERT_TRUE(instance->IsReady());
    EXPECT_EQ(instance->GetGlyphs().count(U'W'), 0u);
    EXPECT_EQ(instance->GetGlyphs().count(U'.'), 0u) << "even the full stop is larger than a page";
    // A space has no pixels and needs no room on a page, so it stays complete at a size where the
    // visible glyphs are dropped.
    EXPECT_EQ(instance->GetGlyph(U' ').state, GlyphState::Complete);
#if TARVO_ALLOCATION_WATCH
    // In builds with the watch the measurement must have taken place. In the others the limit
    // below is checked if a measurement exists and skipped otherwise.
    ASSERT_TRUE(watch.Measured());
#endif
    if (watch.Measured())
    {
        // The limit is 16 MiB, or 16,777,216 bytes.
        EXPECT_LT(watch.Largest(), size_t(16) << 20) << "the largest single allocation";
    }
}

TEST_F(GfxFontTest, MissingCharactersFallBackToTheDefaultGlyphAndNoBreakSpaceIsASpace)
{
    auto instance = Generate(24, Characters(U"A \uE000"));
    EXPECT_EQ(instance->GetGlyphs().count(0xE000), 0u);
    const SGlyph& box = instance->GetGlyph(0xE000);
    // The descender is negative, so subtracting it adds its depth. An ascender of 22 and a
    // descender of -6 give a cell of 28, and with it a box 14 wide and 27 high with an advance of
    // 15.
    const int cell = instance->GetAscender() - instance->GetDescender();
    EXPECT_EQ(box.width, cell / 2);
    EXPECT_EQ(box.height, cell - 1);
    EXPECT_EQ(box.advance, cell / 2 + 1);
    EXPECT_EQ(box.top, instance->GetAscender());
    EXPECT_EQ(box.page, int32_t(instance->GetPageCount()));
    EXPECT_EQ(instance->GetPageTexture(size_t(box.page)), nullptr);
    // U+00A0 is not among the characters given to Generate, yet it must advance like the space and
    // not like the default box.
    EXPECT_EQ(instance->GetGlyph(0xA0).advance, instance->GetGlyph(0x20).advance);
}

// DejaVu Math TeX Gyre has no U+201F, U+201B and U+2011, but has '"', '\''
// and '-': each missing one takes its replacement's glyph, and without the
// replacement in the character set it draws as the default glyph.
TEST_F(GfxFontTest, MissingPunctuationTakesItsReplacementsGlyph)
{
    const char* kMathPath = "/usr/share/fonts/truetype/dejavu/DejaVuMathTeXGyre.ttf";
    if (!std::filesystem::exists(kMathPath))
        GTEST_SKIP() << "fonts-dejavu-extra is not installed";
    std::filesystem::copy_file(kMathPath, m_dir.Path() / "data" / "Math.ttf");
    // The file was copied in behind the file system's back, so its map has to be refreshed before
    // the font can be found by name.
    m_fileSystem->RefreshFileMap(nullptr);
    const FreeTypeOracle oracle(kMathPath, 24);
    ASSERT_TRUE(oracle.Ok());
    const std::pair<uint32_t, uint32_t> pairs[] = {{0x201F, '"'}, {0x201B, '\''}, {0x2011, '-'}};
    for (const auto& [missing, replacement] : pairs)
    {
        // The test rests on what this font lacks and has. If another release of it gained one of
        // these characters, it would stop here and not fail further down for an unclear reason.
        ASSERT_FALSE(oracle.Has(missing)) << std::hex << missing;
        ASSERT_TRUE(oracle.Has(replacement)) << std::hex << replacement;
    }
    // Desc names DejaVu Sans as the source, so the source is set again for this font.
    SFontDesc desc = Desc(24, 24);
    desc.source = "Math.ttf";

    LogCapture log;
    CGfxFontInstance instance;
    // Both the missing characters and their replacements are in the set.
    ASSERT_TRUE(instance.Generate(desc, Characters(U"A\"'-\u201F\u201B\u2011"), m_device));
    for (const auto& [missing, replacement] : pairs)
    {
        SCOPED_TRACE(missing);
        const SGlyph& glyph = instance.GetGlyph(missing);
        const SGlyph& used = instance.GetGlyph(replacement);
        ASSERT_EQ(used.state, GlyphState::Complete);
        // The state sets a borrowed glyph apart from one that was drawn. Equal x, y and page below
        // show that it uses the replacement's own cell and has no second copy on the page.
        EXPECT_EQ(glyph.state, GlyphState::Replaced);
        EXPECT_EQ(std::tie(glyph.width, glyph.height, glyph.top, glyph.left, glyph.advance, glyph.x, glyph.y),
                  std::tie(used.width, used.height, used.top, used.left, used.advance, used.x, used.y));
        EXPECT_EQ(glyph.page, used.page);
        EXPECT_EQ(std::tie(glyph.u0, glyph.v0, glyph.u1, glyph.v1), std::tie(used.u0, used.v0, used.u1, used.v1));
        // The message's own line end closes the logged line.
        char line[128];
        // The codes are printed in hex without a prefix: U+201F replaced by '"' reads "character
        // 201f" and "Replacing with 22 ", with the space at the end.
        std::snprintf(line, sizeof line,
                      "Glyph for character %x doesn't exist in font file Math.ttf! Replacing with %x ",
                      unsigned(missing), unsigned(replacement));
        EXPECT_EQ(log.Count(line), 1u);
    }

    // Without the replacement the character is dropped: the default box glyph.
    CGfxFontInstance alone;
    ASSERT_TRUE(alone.Generate(desc, Characters(U"A\u201F"), m_device));
    EXPECT_EQ(alone.GetGlyphs().count(0x201F), 0u);
    EXPECT_EQ(alone.GetGlyph(0x201F).page, int32_t(alone.GetPageCount()));
    EXPECT_EQ(alone.GetGlyph(0x201F).advance, alone.GetDefaultGlyph().advance);
}

// A bitmap font whose glyphs have two bits a pixel: FreeType hands them over
// in a pixel format the pages do not take, so the cell stays empty and the
// font is named in a warning by the time its page textures exist.
TEST_F(GfxFontTest, AGlyphInAnUnsupportedBitmapFormatIsLoggedAndLeftEmpty)
{
    // The last number of the SIZE line sets two bits a pixel, so a row of 8 pixels takes 16 bits,
    // written as FFFF. With every pixel set, an empty cell on the page cannot come from a blank
    // glyph. ENCODING 65 is 'A', which the log shows as hex 41.
    std::string bdf = "STARTFONT 2.3\nFONT -test-gray-medium-r-normal--16-120-96-96-p-80-iso10646-1\n"
                      "SIZE 12 96 96 2\nFONTBOUNDINGBOX 8 16 0 -4\nSTARTPROPERTIES 5\nPIXEL_SIZE 16\n"
                      "FONT_ASCENT 12\nFONT_DESCENT 4\nCHARSET_REGISTRY \"ISO10646\"\nCHARSET_ENCODING \"1\"\n"
                      "ENDPROPERTIES\nCHARS 1\nSTARTCHAR A\nENCODING 65\nSWIDTH 500 0\nDWIDTH 8 0\n"
                      "BBX 8 16 0 -4\nBITMAP\n";
    for (int row = 0; row < 16; ++row)
        bdf += "FFFF\n";
    bdf += "ENDCHAR\nENDFONT\n";
    AddFile("gray.bdf", std::vector<uint8_t>(bdf.begin(), bdf.end()));
    // 12 points at 96 dpi are 16 pixels, the one pixel size this bitmap font has.
    SFontDesc desc = Desc(12, 12);
    desc.source = "gray.bdf";

    LogCapture log;
    auto instance = std::make_shared<CGfxFontInstance>();
    ASSERT_TRUE(instance->Generate(desc, Characters(U"A"), m_device));
    const SGlyph& glyph = instance->GetGlyph('A');
    // The metrics are good even though the pixels cannot be used, so the character keeps its cell
    // and is not treated as missing.
    ASSERT_EQ(glyph.state, GlyphState::Complete);
    ASSERT_EQ(std::pair(int(glyph.width), int(glyph.height)), std::pair(8, 16));
    auto handle = instance->GetTextureHandle(m_device);
    EXPECT_NE(instance->GetPageTexture(0), nullptr);
    EXPECT_EQ(log.Count("Unsupported glyph bitmap format for char 41 in font gray.bdf"), 1u);
    // With the textures dropped, the next BuildPagePixels draws the glyph through FreeType again,
    // which is why the count below goes from one to two.
    handle.reset();
    for (uint32_t pixel : instance->BuildPagePixels(0))
        ASSERT_EQ(pixel >> 24, 0u);
    EXPECT_EQ(log.Count("Unsupported glyph bitmap format for char 41 in font gray.bdf"), 2u)
        << "drawn again, the page names the glyph again";
}

TEST_F(GfxFontTest, GenerationFailsWithoutCharactersSizeFileOrDevice)
{
    // One instance goes through all the failures, so a refused call must not leave it half set up
    // for the next. Each call spoils one argument of an otherwise good one.
    CGfxFontInstance instance;
    EXPECT_FALSE(instance.Generate(Desc(12, 12), {}, m_device));
    EXPECT_FALSE(instance.Generate(Desc(12, 0), Characters(U"A"), m_device));
    EXPECT_FALSE(instance.Generate(Desc(12, 12), Characters(U"A"), nullptr));
    SFontDesc missing = Desc(12, 12);
    missing.source = "none.ttf";
    EXPECT_FALSE(instance.Generate(missing, Characters(U"A"), m_device));
    // Unlike none.ttf this file is found and read, and it is FreeType that cannot open its eight
    // bytes as a font.
    AddFile("broken.ttf", {1, 2, 3, 4, 5, 6, 7, 8});
    SFontDesc broken = Desc(12, 12);
    broken.source = "broken.ttf";
    EXPECT_FALSE(instance.Generate(broken, Characters(U"A"), m_device));
    EXPECT_FALSE(instance.IsReady());
}

TEST_F(GfxFontTest, TexturesLiveAsLongAsAHandleAndAreDrawnAgainTheSame)
{
    auto instance = Generate(24, Characters(kSample));
    const std::vector<uint32_t> generated = instance->BuildPagePixels(0); // the kept coverage
    auto handle = instance->GetTextureHandle(m_device);
    ASSERT_NE(handle, nullptr);
    // While a handle is alive, asking again gives the same one, so all users share one set of
    // textures.
    EXPECT_EQ(instance->GetTextureHandle(m_device), handle);
    for (size_t p = 0; p < instance->GetPageCount(); ++p)
    {
        auto texture = instance->GetPageTexture(p);
        ASSERT_NE(texture, nullptr);
        EXPECT_EQ(texture->GetWidth(), instance->GetPage(p).width);
        EXPECT_EQ(texture->GetHeight(), instance->GetPage(p).height);
    }
    // The texture pointers above ended with their loop pass and the second handle was a temporary,
    // so this was the last hold on the textures.
    handle.reset();
    EXPECT_EQ(instance->GetPageTexture(0), nullptr);
    EXPECT_EQ(instance->GetPage(0).width > 0, true); // sizes stay

    // Drawn again through FreeType, the page is what generation drew.
    EXPECT_EQ(instance->BuildPagePixels(0), generated);
    // Dropping the textures is not final: a new handle makes them again.
    handle = instance->GetTextureHandle(m_device);
    EXPECT_NE(instance->GetPageTexture(0), nullptr);
}

TEST_F(GfxFontTest, PreparedFontDataIsRead)
{
    // MakeDesc gives glyph i a width of 10 + i, a top of 16 + i and an x of 20 * i, so 'B', with i
    // = 1, has width 11, top 17 and x 20.
    AddFile("ARIAL_TTF_24.desc", MakeDesc(2, 2, "arial_24.png"));
    CGfxFontInstance instance;
    // Without a device the metrics are still read.
    ASSERT_TRUE(instance.LoadFixedData("ARIAL_TTF_24", nullptr));
    EXPECT_TRUE(instance.IsFixed());
    EXPECT_EQ(instance.GetSource(), "arial_24.png");
    EXPECT_EQ(instance.GetGenSize(), 24);
    EXPECT_EQ(instance.GetAscender(), 22);
    EXPECT_EQ(instance.GetDescender(), -6);
    EXPECT_EQ(instance.GetLineHeight(), 28);
    EXPECT_EQ(instance.GetGlyphs().size(), 2u);
    EXPECT_EQ(instance.GetGlyph('B').width, 11);
    EXPECT_EQ(instance.GetGlyph('B').x, 20);
    EXPECT_FLOAT_EQ(instance.GetGlyph('B').u1, 0.5f);
    // The tops are 16 and 17. The bottoms are top minus height, 16 - 16 = 0 for 'A' and 17 - 16 =
    // 1 for 'B', so the lowest is 0.
    EXPECT_EQ(instance.GetMaxTop(), 17);
    EXPECT_EQ(instance.GetMinBottom(), 0);
    EXPECT_EQ(instance.GetPageCount(), 1u);
    EXPECT_EQ(instance.GetGlyph('Z').page, 1); // the default glyph, past the page
}

TEST_F(GfxFontTest, MalformedFontDataIsRefused)
{
    struct Case
    {
        const char* what;
        std::vector<uint8_t> bytes;
        const char* message;
    };
    std::vector<uint8_t> truncated = MakeDesc(0, 0, "t.png");
    // 100 bytes end inside the 284-byte header, in the middle of the texture name.
    truncated.resize(100);
    // 0xFFFFFFFF glyphs of 40 bytes would take about 160 GiB, more than 32 bits can count, so the
    // number has to be refused before it sizes or reads anything.
    const Case cases[] = {
        {"a glyph count that lies", MakeDesc(3, 2, "t.png"), "announces 3 glyphs but holds 2"},
        {"a huge glyph count", MakeDesc(0xFFFFFFFFu, 1, "t.png"), "announces 4294967295 glyphs"},
        {"a texture name without an end", MakeDesc(1, 1, "", false), "texture name without an end"},
        {"a header cut short", truncated, "is too short"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        AddFile("BAD_24.desc", c.bytes);
        // A fresh capture for each case keeps a message of an earlier case from satisfying this
        // one.
        LogCapture log;
        CGfxFontInstance instance;
        EXPECT_FALSE(instance.LoadFixedData("BAD_24", m_device));
        EXPECT_FALSE(instance.IsReady());
        // Refused data must leave no glyphs behind, not even those that could be read.
        EXPECT_EQ(instance.GetGlyphs().size(), 0u);
        EXPECT_TRUE(log.Contains(c.message));
    }
    CGfxFontInstance instance;
    EXPECT_FALSE(instance.LoadFixedData("NONE_24", m_device));
}

// Loading reports success when the metrics are good, even without the texture, so callers have to
// expect a null page texture. The texture is tried during the load itself, before a handle is
// asked for.
TEST_F(GfxFontTest, AFixedTextureThatCannotBeLoadedIsLogged)
{
    AddFile("F_24.desc", MakeDesc(1, 1, "missing_texture.png"));
    LogCapture log;
    CGfxFontInstance instance;
    EXPECT_TRUE(instance.LoadFixedData("F_24", m_device));
    EXPECT_TRUE(log.Contains("Failed to load texture missing_texture.png."));
    EXPECT_EQ(instance.GetPageTexture(0), nullptr);
}
} // namespace

namespace
{
// A font manager over descriptions of the test, prepared data or not.
class GfxFontManagerTest : public FontTestBase
{
protected:
    void SetUp() override
    {
        FontTestBase::SetUp();
        // No renderer here: nothing is being finalised (an earlier renderer's
        // Finalize leaves the process-wide flag set until the next one starts).
        CGfxResource::SetRendererFinalizing(false);
    }
    // The font index gives the printable ASCII characters, or none.
    std::shared_ptr<CGfxFontManager> MakeManager(bool fixedData, bool indexed = true)
    {
        CGfxFontManager::SSources sources;
        // The callbacks that capture this look at the fixture when they are called, so a test can
        // change m_descs or m_device after making the manager. The fixture must outlive the
        // manager for that.
        sources.getDesc = [this](const std::string& name, SFontDesc& out)
        {
            const auto found = m_descs.find(name);
            if (found == m_descs.end())
                return false;
            out = found->second;
            return true;
        };
        // The flag is captured by value because the callback outlives MakeManager. When set, every
        // font gets the 95 characters from 0x20 to 0x7E. Otherwise the set stays empty and the
        // callback returns false.
        sources.getCharacters = [indexed](const std::string&, int, std::set<int>& out)
        {
            for (int c = 0x20; c < 0x7F && indexed; ++c)
                out.insert(c);
            return indexed;
        };
        sources.useFixedData = [fixedData] { return fixedData; };
        sources.getDevice = [this] { return m_device; };
        sources.getNoTexture = [] { return std::shared_ptr<ITexture>(); };
        return std::make_shared<CGfxFontManager>(sources);
    }
    // Descriptions by font name. Changing an entry plays the part of an edited description, which
    // a font notices when it is next asked.
    std::map<std::string, SFontDesc> m_descs;
};

TEST_F(GfxFontManagerTest, FontsOfOneFileAndSizeShareAnInstanceAndScaleIt)
{
    m_descs["small"] = Desc(24, 24);
    m_descs["large"] = Desc(48, 24);
    auto manager = MakeManager(false);
    auto small = manager->Get("small");
    auto large = manager->Get("large");
    ASSERT_TRUE(small && large);
    EXPECT_EQ(small->GetInstance(), large->GetInstance());
    // The key is the file name in capitals with the dot as an underscore, then the generation
    // size. The drawing size is not in it, which is why 24 and 48 can share.
    EXPECT_EQ(small->GetInstance()->GetKey(), "DEJAVUSANS_TTF_24");
    // The scale is size over generation size: 48 / 24 is 2 and 24 / 24 is 1, so the same text
    // measures twice as wide.
    EXPECT_FLOAT_EQ(large->MeasureText("Key", nullptr, nullptr), 2.0f * small->MeasureText("Key", nullptr, nullptr));

    // A user handle holds the page textures; the last one going drops them.
    auto handle = manager->GetHandle("small");
    EXPECT_TRUE(handle->HoldsTextures());
    EXPECT_NE(small->GetInstance()->GetPageTexture(0), nullptr);
    handle.reset();
    EXPECT_EQ(small->GetInstance()->GetPageTexture(0), nullptr);
    EXPECT_EQ(manager->Get("unknown"), nullptr);
}

TEST_F(GfxFontManagerTest, AStaticFontWithoutPreparedDataFailsAndADynamicOneIsGenerated)
{
    m_descs["static"] = Desc(24, 24);
    SFontDesc dynamic = Desc(20, 20);
    dynamic.dynamic = true;
    m_descs["dynamic"] = dynamic;
    // Prepared data is in use, but no ".desc" file was added, so the static font has nothing to
    // load. The dynamic flag makes the other font go to FreeType all the same.
    auto manager = MakeManager(true);
    LogCapture log;
    EXPECT_EQ(manager->Get("static"), nullptr);
    EXPECT_TRUE(log.Contains("Failed to load fixed data for static font DEJAVUSANS_TTF_24."));
    auto font = manager->Get("dynamic");
    ASSERT_NE(font, nullptr);
    EXPECT_FALSE(font->GetInstance()->IsFixed());

    // The failed instance stays in the table: the next font of its key fails at once.
    m_descs["static too"] = Desc(12, 24);
    EXPECT_EQ(manager->Get("static too"), nullptr);
    // A count still at one shows that the second font did not try to load the data again.
    EXPECT_EQ(log.Count("Failed to load fixed data"), 1u);
}

TEST_F(GfxFontManagerTest, AFontThatCannotBeGeneratedIsLoggedByNameAndKey)
{
    const struct
    {
        const char* what;
        SFontDesc desc;
        bool indexed;
        const char* message;
    } cases[] = {
        {"no characters", Desc(24, 24), false, "Failed to load data for font broken (DEJAVUSANS_TTF_24)."},
        {"generation size 0", Desc(12, 0), true, "Failed to load data for font broken (DEJAVUSANS_TTF_0)."},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        m_descs["broken"] = c.desc;
        // Each case needs its own manager, since a failed instance is remembered under its key.
        auto manager = MakeManager(false, c.indexed);
        LogCapture log;
        EXPECT_EQ(manager->Get("broken"), nullptr);
        EXPECT_EQ(log.Count(c.message), 1u);
    }
}

TEST_F(GfxFontManagerTest, ARebuildAfterADescriptionChangeTakesTheNewSize)
{
    m_descs["title"] = Desc(24, 24);
    m_descs["body"] = Desc(24, 24);
    auto manager = MakeManager(false);
    auto title = manager->Get("title");
    auto body = manager->Get("body");
    const auto shared = title->GetInstance();
    EXPECT_FALSE(title->HasDescriptionChanged());

    // Changing the description does not touch the font by itself. The font reports the difference,
    // and takes it over on OnRefresh.
    m_descs["title"] = Desc(30, 30);
    EXPECT_TRUE(title->HasDescriptionChanged());
    title->OnRefresh();
    EXPECT_EQ(title->GetSize(), 30);
    EXPECT_EQ(title->GetInstance()->GetGenSize(), 30);
    EXPECT_NE(title->GetInstance(), shared);
    EXPECT_EQ(body->GetInstance(), shared); // the other font keeps the old instance
    // The old instance has left the manager's table although body still draws with it.
    EXPECT_EQ(manager->FindInstance("DEJAVUSANS_TTF_24"), nullptr);
}

// A prepared font's instance names its texture, not the font file: the
// description is unchanged until its font file, size, generation size or
// shadow changes, and a refresh keeps the instance.
TEST_F(GfxFontManagerTest, APreparedFontIsUnchangedUntilItsDescriptionChanges)
{
    // The file name has to be the instance's key plus ".desc", or the prepared data is not found.
    AddFile("DEJAVUSANS_TTF_24.desc", MakeDesc(2, 2, "dejavu_24.png"));
    m_descs["prepared"] = Desc(24, 24);
    auto manager = MakeManager(true);
    auto font = manager->Get("prepared");
    ASSERT_NE(font, nullptr);
    ASSERT_TRUE(font->GetInstance()->IsFixed());
    const auto instance = font->GetInstance();
    EXPECT_FALSE(font->HasDescriptionChanged());
    font->OnRefresh();
    EXPECT_EQ(font->GetInstance(), instance);
    // Unlike a rebuild after a change, this refresh leaves the instance in the table.
    EXPECT_EQ(manager->FindInstance("DEJAVUSANS_TTF_24"), instance);

    const struct
    {
        const char* what;
        std::function<void(SFontDesc&)> change;
    } changes[] = {
        {"font file", [](SFontDesc& d) { d.source = "Other.ttf"; }},
        {"size", [](SFontDesc& d) { d.size = 30; }},
        {"generation size", [](SFontDesc& d) { d.genSize = 30; }},
        {"shadow offset", [](SFontDesc& d) { d.shadowOffset = vec2(1.0f, 1.0f); }},
    };
    for (const auto& c : changes)
    {
        SCOPED_TRACE(c.what);
        // Each case starts from the original description, so exactly one field differs. The font
        // is not refreshed in between and keeps comparing with what it was built from.
        SFontDesc changed = Desc(24, 24);
        c.change(changed);
        m_descs["prepared"] = changed;
        EXPECT_TRUE(font->HasDescriptionChanged());
    }
}
} // namespace
