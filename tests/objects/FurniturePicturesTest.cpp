// Texture and text overlays as the Direct3D 9 back end draws them on an X
// server of the test program's own, against a picture the test composes
// itself from the source pixels it wrote into the PNG files and the stated
// rules: each texture overlay shows its texture rectangle at one texel per
// pixel (a mirrored rectangle reversed), blended by its mode over what lies
// below (None replaces, Transparent mixes by alpha, Additive adds colour times
// alpha, Subtract takes colour times alpha away, ReplaceColor paints the
// overlay's colour in the shape of the alpha); the text overlay shows its
// dictionary key's text as FreeType renders DejaVu Sans at 24 pixels, each
// glyph at the pen position FreeType's advances give, its space's advance
// times the overlay's space width (3). Overlays with an empty
// texture name or an empty key draw nothing. Runs in a process of its own
// (it switches SDL to X11). With TARVO_TEST_PICTURE_DIR set, the drawn and
// the composed pictures are kept there.
#include "FurnitureTestSupport.h"
#include "gfx/GfxPictureSupport.h"

#include "gfx/GfxRenderTarget.h"
#include "objects/Overlays.h"
#include "objects/RenderWindow.h"
#include "render/IRenderer.h"
#include "support/LogCapture.h"
#include "widgets/WidgetSupport.h"

#include <SDL.h>

#include <cmath>

using namespace Tarvo;
using namespace Tarvo::Test;

// The system's X, message-bus and OpenGL libraries keep allocations until the
// process ends; the leak check leaves them out of this program's report.
extern "C" const char* __lsan_default_suppressions()
{
    return "leak:libdbus-1.so\nleak:libX11.so\nleak:libGLX_mesa.so\nleak:swrast_dri.so\nleak:libLLVM\n";
}

namespace
{
constexpr int kSide = 64; // the atlas picture
constexpr int kGlowSide = 16;

// The atlas: a colour ramp in each quadrant, so that a shifted, flipped or
// wrongly cut rectangle cannot pass; opaque.
Rgba8 AtlasTexel(int x, int y)
{
    const uint8_t ramp = uint8_t(x * 4 + 2);
    const uint8_t down = uint8_t(y * 4 + 1);
    if (x < 32 && y < 32)
        return Rgba8{ramp, down, 40, 255};
    if (y < 32)
        return Rgba8{200, ramp, down, 255};
    if (x < 32)
        return Rgba8{down, 30, ramp, 255};
    return Rgba8{ramp, 220, down, 255};
}

// The glow: colours and an alpha that change across it.
Rgba8 GlowTexel(int x, int y)
{
    return Rgba8{uint8_t(60 + x * 12), uint8_t(200 - y * 8), uint8_t(90 + (x + y) * 3), uint8_t(x * 16 + 15)};
}

SPicture MakePicture(int width, int height, Rgba8 (*texel)(int, int))
{
    SPicture picture(width, height, Rgba8{});
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            picture.At(x, y) = texel(x, y);
    return picture;
}

float Unit(uint8_t v)
{
    return float(v) / 255.0f;
}
uint8_t Byte(float v)
{
    return uint8_t(std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f));
}

// One source pixel over one destination pixel by the overlay's blend mode.
Rgba8 Blend(int mode, Rgba8 src, Rgba8 dst, const color& tint)
{
    const float a = Unit(src.a);
    const float s[3] = {Unit(src.r), Unit(src.g), Unit(src.b)};
    const float d[3] = {Unit(dst.r), Unit(dst.g), Unit(dst.b)};
    const float flat[3] = {tint.r, tint.g, tint.b};
    float out[3];
    for (int c = 0; c < 3; ++c)
        switch (mode)
        {
        case 0: out[c] = s[c]; break;                          // None
        case 1: out[c] = s[c] * a + d[c] * (1.0f - a); break;  // Transparent
        case 2: out[c] = d[c] + s[c] * a; break;               // Additive
        case 3: out[c] = d[c] - s[c] * a; break;               // Subtract
        default: out[c] = flat[c] * a + d[c] * (1.0f - a); break; // ReplaceColor
        }
    return Rgba8{Byte(out[0]), Byte(out[1]), Byte(out[2]), 255};
}

// The texture rectangle (in texels) drawn at one texel per pixel at (x, y):
// columns from left to right, or from right to left when left > right.
void ComposeOverlay(SPicture& canvas, const SPicture& texture, int x, int y, int left, int top, int right,
                    int bottom, int mode, const color& tint = color(1, 1, 1, 1))
{
    const int width = std::abs(right - left);
    for (int row = 0; row < bottom - top; ++row)
        for (int column = 0; column < width; ++column)
        {
            const int u = left < right ? left + column : left - 1 - column;
            Rgba8& pixel = canvas.At(x + column, y + row);
            pixel = Blend(mode, texture.At(u, top + row), pixel, tint);
        }
}

float CoverageAt(const SOracleGlyph& g, int x, int y)
{
    if (x < 0 || y < 0 || x >= g.width || y >= g.height)
        return 0.0f;
    return float(g.coverage[size_t(y) * size_t(g.width) + size_t(x)]) / 255.0f;
}

class FurniturePicturesIsolated : public D3d9FrontEndTest
{
protected:
    void SetUp() override
    {
        RegisterFurnitureTestClasses();
        D3d9FrontEndTest::SetUp();
        if (HasFatalFailure())
            return;
        if (!CopyDejaVuSans())
            GTEST_SKIP() << "fonts-dejavu-core is not installed";
        SFontDesc desc;
        desc.source = kFontFile;
        desc.size = 24;
        desc.genSize = 24;
        desc.dynamic = true;
        ASSERT_TRUE(CKelm::GetCurrent()->AddFont("Default", desc));
        m_dictionary = std::make_shared<CTestDictionary>();
        CKelm::GetServiceSlots().localeSystem = m_dictionary;
    }
    void TearDown() override
    {
        for (const std::shared_ptr<CHierarchy>& hierarchy : m_hierarchies)
            if (hierarchy->IsAlive())
                hierarchy->Finalize();
        m_hierarchies.clear();
        D3d9FrontEndTest::TearDown();
    }
    // The renderer on the Direct3D 9 back end, installed as the core's.
    bool StartRenderer()
    {
        if (!StartD3d9())
            return false;
        CKelm::GetServiceSlots().renderer = m_renderer;
        return true;
    }
    // One frame as the game draws it: the draw-order pass numbers the
    // drawables and the scene queues its own render pass; a screenshot of it.
    void RenderScene(CBaseScene2D& screen)
    {
        m_renderer->SetNextId(1);
        screen.UpdateDrawOrder();
        m_renderer->RequestScreenshot();
        m_renderer->Render();
    }
    std::shared_ptr<CHierarchy> MakeHierarchy()
    {
        m_hierarchies.push_back(CreateHierarchy(false));
        return m_hierarchies.back();
    }

    std::shared_ptr<CTestDictionary> m_dictionary;
    std::vector<std::shared_ptr<CHierarchy>> m_hierarchies;
};

struct SOverlay
{
    const char* name;
    const char* texture;
    int x, y;           // where it is put
    int width, height;  // its size (one texel per pixel)
    float left, top, right, bottom;
    int mode;
    color tint;
};
} // namespace

TEST_F(FurniturePicturesIsolated, OverlaysShowTheirTextureRectanglesBlendedAndTheirTextAsComposedFromTheSources)
{
    const SPicture atlas = MakePicture(kSide, kSide, AtlasTexel);
    const SPicture glow = MakePicture(kGlowSide, kGlowSide, GlowTexel);
    ASSERT_TRUE(WritePngPicture(m_dir.Path() / "Game" / "atlas.png", atlas));
    ASSERT_TRUE(WritePngPicture(m_dir.Path() / "Game" / "glow.png", glow));
    ASSERT_TRUE(StartRenderer());
    m_dictionary->texts = {{"IDS_HARBOUR", "Quiet Harbour"}};

    const std::shared_ptr<CHierarchy> hierarchy = MakeHierarchy();
    auto screen = std::dynamic_pointer_cast<CBaseScene2D>(hierarchy->CreateObject("Screen", "CBaseScene2D", nullptr));
    ASSERT_NE(screen, nullptr);
    const std::shared_ptr<IGfxScene2D> gfxScene = m_renderer->CreateScene2D();
    screen->SetGfxScene(gfxScene);

    const color magenta(1.0f, 0.0f, 1.0f, 1.0f);
    // Later overlays draw over earlier ones (tree order).
    const SOverlay overlays[] = {
        // The lower left quarter's right half and the upper right quarter's
        // left half: a 32 x 32 cut from the middle of the atlas, drawn as is.
        {"Cut", "atlas.png", 40, 60, 32, 32, 0.25f, 0.5f, 0.75f, 1.0f, 0, color(1, 1, 1, 1)},
        {"Whole", "atlas.png", 120, 60, 64, 64, 0.0f, 0.0f, 1.0f, 1.0f, 0, color(1, 1, 1, 1)},
        // Mirrored: left beyond right.
        {"Mirror", "atlas.png", 200, 60, 32, 64, 0.75f, 0.0f, 0.25f, 1.0f, 0, color(1, 1, 1, 1)},
        // The glow over the whole atlas in each mode.
        {"Add", "glow.png", 124, 64, 16, 16, 0, 0, 1, 1, 2, color(1, 1, 1, 1)},
        {"Sub", "glow.png", 164, 64, 16, 16, 0, 0, 1, 1, 3, color(1, 1, 1, 1)},
        {"Mix", "glow.png", 124, 104, 16, 16, 0, 0, 1, 1, 1, color(1, 1, 1, 1)},
        {"Paint", "glow.png", 164, 104, 16, 16, 0, 0, 1, 1, 4, magenta},
        // Nothing named: a plain quad in the overlay's colour.
        {"Empty", "", 260, 60, 40, 40, 0, 0, 1, 1, 0, color(0.0f, 0.5f, 1.0f, 1.0f)},
    };
    for (const SOverlay& o : overlays)
    {
        auto overlay = std::dynamic_pointer_cast<CTextureOverlay>(
            hierarchy->CreateObject(o.name, "CTextureOverlay", screen));
        ASSERT_NE(overlay, nullptr);
        overlay->SetPosition(vec2(float(o.x), float(o.y)));
        overlay->SetWidth(float(o.width));
        overlay->SetHeight(float(o.height));
        overlay->SetColor(o.tint);
        SetPropertyValue(*overlay, "Texture Name", std::string(o.texture));
        SetPropertyValue(*overlay, "Alpha Blend Mode", o.mode);
        SetPropertyValue(*overlay, "Coords (Left)", o.left);
        SetPropertyValue(*overlay, "Coords (Top)", o.top);
        SetPropertyValue(*overlay, "Coords (Right)", o.right);
        SetPropertyValue(*overlay, "Coords (Bottom)", o.bottom);
    }
    constexpr int kTextX = 40, kTextY = 160;
    auto title = std::dynamic_pointer_cast<CTextOverlay>(hierarchy->CreateObject("Title", "CTextOverlay", screen));
    auto blank = std::dynamic_pointer_cast<CTextOverlay>(hierarchy->CreateObject("Blank", "CTextOverlay", screen));
    ASSERT_TRUE(title && blank);
    title->SetPosition(vec2(kTextX, kTextY));
    SetPropertyValue(*title, "Caption", std::string("IDS_HARBOUR"));
    // Its space three times as wide as the font's own.
    SetPropertyValue(*title, "Space Width", 3.0f);
    blank->SetPosition(vec2(kTextX, 220));

    hierarchy->LoadResources();
    hierarchy->Update(0.01f);
    RenderScene(*screen);
    const SPicture drawn = Screenshot();
    ASSERT_EQ(drawn.width, 1024);

    SPicture expected(drawn.width, drawn.height, Rgba8{0, 0, 0, 255});
    const auto texel = [](float coord, int side) { return int(std::lround(coord * float(side))); };
    for (const SOverlay& o : overlays)
    {
        if (*o.texture == '\0')
        {
            for (int y = o.y; y < o.y + o.height; ++y)
                for (int x = o.x; x < o.x + o.width; ++x)
                    BlendInto(expected, x, y,
                              AlphaBlended(VertexColour(o.tint), {TextureStage(Rgba8{255, 255, 255, 255})}));
            continue;
        }
        const SPicture& texture = std::string(o.texture) == "atlas.png" ? atlas : glow;
        ComposeOverlay(expected, texture, o.x, o.y, texel(o.left, texture.width), texel(o.top, texture.height),
                       texel(o.right, texture.width), texel(o.bottom, texture.height), o.mode, o.tint);
    }
    FreeTypeOracle oracle(kDejaVuSansPath, 24);
    ASSERT_TRUE(oracle.Ok());
    int pen = 0;
    for (const char32_t code : std::u32string(U"Quiet Harbour"))
    {
        const SOracleGlyph g = oracle.Render(code);
        const int left = kTextX + pen + g.left;
        const int top = kTextY + oracle.Ascender() - g.top;
        for (int y = 0; y < g.height; ++y)
            for (int x = 0; x < g.width; ++x)
                BlendInto(expected, left + x, top + y,
                          AlphaBlended(VertexColour(color(1, 1, 1, 1)),
                                       {TextureStage(ToBytes(RgbaF{1, 1, 1, CoverageAt(g, x, y)}))}));
        pen += code == U' ' ? 3 * g.advance : g.advance;
    }
    KeepPicturesForViewing("furniture", drawn, expected);

    // The texture overlays, the one without texture and a ring around them: exact but
    // for rounding.
    const SPictureDifference images = ComparePictures(drawn, expected, 30, 50, 290, 90, 3);
    EXPECT_EQ(images.beyond, 0) << images.beyond << " of " << images.pixels << " pixels differ, by up to "
                                << images.largest << ", first at (" << images.firstX << ", " << images.firstY
                                << ")";
    // The text: glyph edges may differ by a little.
    const int textHeight = oracle.Ascender() - oracle.Descender() + 4;
    const SPictureDifference text = ComparePictures(drawn, expected, kTextX - 4, kTextY - 2, 300, textHeight, 2);
    EXPECT_LE(text.beyond, text.pixels / 200) << text.beyond << " of " << text.pixels << " pixels differ, by up to "
                                              << text.largest << ", first at (" << text.firstX << ", "
                                              << text.firstY << ")";
    int inked = 0;
    for (int y = kTextY; y < kTextY + textHeight; ++y)
        for (int x = kTextX; x < kTextX + 160; ++x)
            inked += drawn.At(x, y).r > 128 ? 1 : 0;
    EXPECT_GT(inked, 300) << "the text is there at all";
    // The empty key's overlay: nothing below the title.
    const SPictureDifference empty = ComparePictures(drawn, expected, kTextX - 4, 216, 300, 40, 0);
    EXPECT_EQ(empty.beyond, 0);
    EXPECT_EQ(blank->GetWidth(), 0.0f);
    EXPECT_EQ(title->GetWidth(), float(pen));
}

// The renderer's picture for an image it cannot find (32 x 32): "NO TEX" in
// purple on a fine red and green check, every fifth diagonal transparent.
Rgba8 NoTextureTexel(int x, int y)
{
    static const char* const kRows[7] = {
        "................................", "..#...#..##....#####.###.#...#..",
        "..##..#.#..#.....#...#....#.#...", "..#.#.#.#..#.....#...##....#....",
        "..#..##.#..#.....#...#....#.#...", "..#...#..##......#...###.#...#..",
        "................................"};
    const auto bytes = [](float r, float g, float b, float a)
    { return Rgba8{uint8_t(r * 255.0f), uint8_t(g * 255.0f), uint8_t(b * 255.0f), uint8_t(a * 255.0f)}; };
    if (y >= 2 && y <= 29 && kRows[(y - 2) % 7][x] == '#')
        return bytes(0.5f, 0.0f, 0.8f, 1.0f);
    if ((x + y) % 5 == 0)
        return Rgba8{0, 0, 0, 0};
    return (x + y) % 2 == 0 ? bytes(1.0f, 0.3f, 0.3f, 1.0f) : bytes(0.3f, 1.0f, 0.3f, 1.0f);
}

// A texture overlay naming no file: the image manager reports the missing
// file once, the overlay adds nothing of its own, and the overlay shows the
// renderer's "no texture" picture in its place (blended as the overlay's
// mode says).
TEST_F(FurniturePicturesIsolated, AMissingTextureShowsTheRenderersNoTexturePicture)
{
    ASSERT_TRUE(StartRenderer());
    const std::shared_ptr<CHierarchy> hierarchy = MakeHierarchy();
    auto screen = std::dynamic_pointer_cast<CBaseScene2D>(hierarchy->CreateObject("Screen", "CBaseScene2D", nullptr));
    ASSERT_NE(screen, nullptr);
    const std::shared_ptr<IGfxScene2D> gfxScene = m_renderer->CreateScene2D();
    screen->SetGfxScene(gfxScene);
    LogCapture log;
    const struct
    {
        const char* name;
        int x, mode;
    } lost[] = {{"Replacing", 40, 0}, {"Mixing", 100, 1}};
    for (const auto& l : lost)
    {
        auto overlay =
            std::dynamic_pointer_cast<CTextureOverlay>(hierarchy->CreateObject(l.name, "CTextureOverlay", screen));
        ASSERT_NE(overlay, nullptr);
        overlay->SetPosition(vec2(float(l.x), 60.0f));
        overlay->SetWidth(32);
        overlay->SetHeight(32);
        SetPropertyValue(*overlay, "Alpha Blend Mode", l.mode);
        SetPropertyValue(*overlay, "Texture Name", std::string("missing.png"));
    }
    hierarchy->LoadResources();
    hierarchy->Update(0.01f);
    RenderScene(*screen);
    const SPicture drawn = Screenshot();
    ASSERT_EQ(drawn.width, 1024);
    EXPECT_EQ(log.Count("File 'missing.png' does not exists!"), 1u);
    EXPECT_EQ(log.Count("TextureOverlay"), 0u);

    const SPicture marker = MakePicture(32, 32, NoTextureTexel);
    SPicture expected(drawn.width, drawn.height, Rgba8{0, 0, 0, 255});
    for (const auto& l : lost)
        ComposeOverlay(expected, marker, l.x, 60, 0, 0, 32, 32, l.mode);
    KeepPicturesForViewing("missing_texture", drawn, expected);
    const SPictureDifference d = ComparePictures(drawn, expected, 30, 50, 120, 52, 3);
    EXPECT_EQ(d.beyond, 0) << d.beyond << " of " << d.pixels << " pixels differ, by up to " << d.largest
                           << ", first at (" << d.firstX << ", " << d.firstY << ")";
}

// A render window binds the core renderer's window to another native window:
// its device target is a swap chain of that window's size.
TEST_F(FurniturePicturesIsolated, ARenderWindowDrawsIntoTheWindowItIsGiven)
{
    ASSERT_TRUE(StartRenderer());
    SDL_Window* other = SDL_CreateWindow("second", SDL_WINDOWPOS_UNDEFINED, SDL_WINDOWPOS_UNDEFINED, 64, 48,
                                         SDL_WINDOW_OPENGL | SDL_WINDOW_SHOWN);
    ASSERT_NE(other, nullptr) << SDL_GetError();
    {
        CRenderWindow window;
        ASSERT_TRUE(window.Initialize(other));
        const auto target = std::dynamic_pointer_cast<CGfxRenderTarget>(window.GetGfxRenderWindow());
        ASSERT_NE(target, nullptr);
        EXPECT_EQ(window.GetGfxRenderWindow()->GetWindowHandle(), other);
        EXPECT_EQ(window.GetGfxRenderWindow()->GetWidth(), 64u);
        EXPECT_EQ(window.GetGfxRenderWindow()->GetHeight(), 48u);
        ASSERT_NE(target->GetDeviceTarget(), nullptr);
        EXPECT_NE(target->GetDeviceTarget(), m_renderer->GetDeviceRenderer()->GetDefaultRenderTarget());

        CRenderWindow own;
        ASSERT_TRUE(own.Initialize(nullptr));
        const auto ownTarget = std::dynamic_pointer_cast<CGfxRenderTarget>(own.GetGfxRenderWindow());
        ASSERT_NE(ownTarget, nullptr);
        EXPECT_EQ(ownTarget->GetDeviceTarget(), m_renderer->GetDeviceRenderer()->GetDefaultRenderTarget());
    }
    SDL_DestroyWindow(other);
}
