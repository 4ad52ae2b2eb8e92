/*
 * Runs the engine's font code on real files without a screen and gives its results something
 * independent to be compared with. FontTestBase::SetUp has to come first: it copies the font into
 * a temporary folder and installs the file access process-wide, where the engine looks for it.
 * MakeDesc only builds bytes, which AddFile then writes and makes visible to the file system. The
 * oracle opens the font by its system path and so bypasses the engine's file access, sharing just
 * the FreeType library with it.
 */
#pragma once
// What the font and text tests share: a data folder holding DejaVu Sans
// (Debian package fonts-dejavu-core) reached through the renderer's file
// access, a null device, and FreeType called directly as the oracle.
#include "core/FontRegistry.h"
#include "gfx/GfxFontInstance.h"
#include "render/GfxFileSystem.h"
#include "render/null/NullRenderer.h"
#include "support/FileSystem.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <ft2build.h>
#include FT_FREETYPE_H

#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace Tarvo::Test
{
inline const char* kDejaVuSansPath = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
// The name of the copy in the data folder, by which descriptions refer to it. Instance keys are
// made from it, so the tests that spell out DEJAVUSANS_TTF depend on it.
inline const char* kFontFile = "DejaVuSans.ttf";

// A null device that answers whether textures may have any size as told.
class SizedNullRenderer : public cNullRenderer
{
public:
    explicit SizedNullRenderer(bool nonPow2) : m_nonPow2(nonPow2) {}
    bool SupportsNonPow2Textures() override { return m_nonPow2; }

private:
    bool m_nonPow2;
};

// One glyph as FreeType itself renders it at a generation size, loaded as
// the engine loads glyphs (character size gensize x 64 at 96 dpi).
struct SOracleGlyph
{
    // Sizes are whole pixels. The zeros are also the result for a character that fails to load.
    int width = 0, height = 0, left = 0, top = 0, advance = 0;
    std::vector<uint8_t> coverage; // width x height, 0..255
};

class FreeTypeOracle
{
public:
    FreeTypeOracle(const std::string& path, int genSize)
    {
        // If either call fails, m_ok stays false and the destructor releases whatever was opened.
        // Callers must check Ok before using the other methods, which read the face.
        if (FT_Init_FreeType(&m_library) != 0 || FT_New_Face(m_library, path.c_str(), 0, &m_face) != 0)
            return;
        // A width of 0 means the same as the height, which is in 64ths of a point: size 24 at 96
        // dpi gives 32 pixels an em.
        m_ok = FT_Set_Char_Size(m_face, 0, genSize * 64, 96, 96) == 0;
        m_flags = genSize >= 8 ? FT_LOAD_RENDER : (FT_LOAD_RENDER | FT_LOAD_TARGET_MONO);
    }
    ~FreeTypeOracle()
    {
        // The face goes first, since closing the library also frees the faces opened from it.
        if (m_face)
            FT_Done_Face(m_face);
        if (m_library)
            FT_Done_FreeType(m_library);
    }
    bool Ok() const { return m_ok; }
    // FreeType gives index 0 for a character the font does not have.
    bool Has(uint32_t code) const { return FT_Get_Char_Index(m_face, code) != 0; }
    SOracleGlyph Render(uint32_t code) const
    {
        SOracleGlyph g;
        if (FT_Load_Char(m_face, code, m_flags) != 0)
            return g;
        // The face has a single glyph slot that the next load overwrites, so the pixels are copied
        // out.
        const FT_GlyphSlot slot = m_face->glyph;
        const FT_Bitmap& b = slot->bitmap;
        g.left = slot->bitmap_left;
        g.top = slot->bitmap_top;
        g.advance = int(slot->advance.x >> 6);
        // A space has no bitmap. The advance is already set by now, and the size stays zero.
        if (!b.buffer)
            return g;
        g.width = int(b.width);
        g.height = int(b.rows);
        g.coverage.resize(size_t(g.width) * size_t(g.height));
        for (int y = 0; y < g.height; ++y)
            for (int x = 0; x < g.width; ++x)
            {
                // Rows are pitch bytes apart, which can differ from the width because of padding
                // or packed bits.
                const uint8_t* row = b.buffer + ptrdiff_t(y) * b.pitch;
                // Monochrome rows hold eight pixels a byte, highest bit first: x 10 is in byte 1
                // under the mask 0x20. Set bits become 255, to match the page's alpha.
                g.coverage[size_t(y) * size_t(g.width) + size_t(x)] =
                    b.pixel_mode == FT_PIXEL_MODE_MONO ? ((row[x >> 3] & (0x80 >> (x & 7))) ? 255 : 0) : row[x];
            }
        return g;
    }
    // Metrics are in 64ths of a pixel, so 1408 becomes 22.
    int Ascender() const { return int(m_face->size->metrics.ascender >> 6); }
    int Descender() const { return int(m_face->size->metrics.descender >> 6); }

private:
    FT_Library m_library = nullptr;
    FT_Face m_face = nullptr;
    FT_Int32 m_flags = FT_LOAD_RENDER;
    bool m_ok = false;
};

// A data folder with the font, the renderer's file access over it and a null
// device, for the duration of a test.
class FontTestBase : public testing::Test
{
protected:
    void SetUp() override
    {
        // Skipping in SetUp also keeps the test body from running.
        if (!std::filesystem::exists(kDejaVuSansPath))
            GTEST_SKIP() << "fonts-dejavu-core is not installed";
        std::filesystem::create_directories(m_dir.Path() / "data");
        std::filesystem::copy_file(kDejaVuSansPath, m_dir.Path() / "data" / kFontFile);
        m_fileSystem = MakeFileSystem(m_dir.Path().string());
        ASSERT_NE(m_fileSystem, nullptr);
        std::shared_ptr<IFileSystem> fileSystem = m_fileSystem;
        m_gfxFileSystem = std::make_shared<CGfxFileSystem>([fileSystem] { return fileSystem; });
        CGfxFileSystem::SetInstance(m_gfxFileSystem);
        // By default any texture size is allowed, so pages keep their exact heights.
        m_device = MakeDevice(true);
    }
    void TearDown() override
    {
        m_device.reset();
        CGfxFileSystem::SetInstance(nullptr);
    }

    static std::shared_ptr<IRenderer> MakeDevice(bool nonPow2)
    {
        auto device = std::make_shared<SizedNullRenderer>(nonPow2);
        // EXPECT is used because ASSERT needs a function returning void.
        EXPECT_TRUE(device->Init(nullptr, 64, 64));
        return device;
    }
    void AddFile(const std::string& name, const std::vector<uint8_t>& bytes)
    {
        std::ofstream out(m_dir.Path() / "data" / name, std::ios::binary);
        out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
        // The bytes must be on disk before the map is refreshed.
        out.close();
        m_fileSystem->RefreshFileMap(nullptr);
    }
    static SFontDesc Desc(int size, int genSize)
    {
        SFontDesc desc;
        desc.source = kFontFile;
        desc.size = size;
        desc.genSize = genSize;
        return desc;
    }
    static std::set<int> Characters(const std::u32string& text)
    {
        std::set<int> out;
        for (char32_t c : text)
            out.insert(int(c));
        return out;
    }
    std::shared_ptr<CGfxFontInstance> Generate(int genSize, const std::set<int>& characters)
    {
        auto instance = std::make_shared<CGfxFontInstance>();
        // A failure marks the test but still returns the instance, so callers that depend on it
        // check IsReady.
        EXPECT_TRUE(instance->Generate(Desc(genSize, genSize), characters, m_device));
        return instance;
    }

    // Declared first and so destroyed last, which keeps the folder in place while the members
    // below still exist.
    TempDir m_dir;
    std::shared_ptr<CFileSystem> m_fileSystem;
    std::shared_ptr<CGfxFileSystem> m_gfxFileSystem;
    std::shared_ptr<IRenderer> m_device;
};
// ".desc" data: a header of 284 bytes and 40 bytes per glyph.
// Glyph i is character 'A' + i, on page pages[i] when given (else 0).
inline std::vector<uint8_t> MakeDesc(uint32_t announced, uint32_t written, const std::string& texture,
                                     bool terminate = true, const std::vector<int32_t>& pages = {})
{
    // The buffer is sized by written, while announced just goes into the header, so the two can
    // disagree on purpose. The zeros also end the texture name.
    std::vector<uint8_t> out(CGfxFontInstance::kDescHeaderSize + written * CGfxFontInstance::kDescGlyphSize, 0);
    auto put16 = [&](size_t at, int16_t v) { std::memcpy(&out[at], &v, 2); };
    auto put32 = [&](size_t at, uint32_t v) { std::memcpy(&out[at], &v, 4); };
    put32(0, announced);
    // At most 255 of the 256 name bytes are filled, which leaves a zero at the end.
    if (terminate)
        std::memcpy(&out[4], texture.c_str(), std::min<size_t>(texture.size(), 255));
    else
        std::memset(&out[4], 'x', 256);
    // Generation size, ascender, descender and line height, as PreparedFontDataIsRead expects
    // them.
    put16(260, 24);
    put16(264, 22);
    put16(266, -6);
    put16(268, 28);
    for (uint32_t i = 0; i < written; ++i)
    {
        const size_t at = CGfxFontInstance::kDescHeaderSize + i * CGfxFontInstance::kDescGlyphSize;
        put32(at, 0x41 + i);
        SGlyph g;
        g.state = GlyphState::Complete;
        g.width = int16_t(10 + i);
        g.height = 16;
        g.top = int16_t(16 + i);
        g.advance = int16_t(12 + i);
        g.x = int16_t(20 * i);
        g.u1 = 0.5f;
        g.page = i < pages.size() ? pages[i] : 0;
        // The struct is copied as it lies in memory after the 4-byte code, so SGlyph's layout is
        // the file format and must fit the remaining 36 bytes.
        std::memcpy(&out[at + 4], &g, sizeof g);
    }
    return out;
}

} // namespace Tarvo::Test
