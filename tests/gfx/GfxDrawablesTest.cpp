// The text, chart, particle emitter and custom mesh drawables on the null
// device, made by the renderer front end over a core whose font script has
// DejaVu Sans: what each writes into its pooled ranges and what one frame of
// it costs (draw calls, primitives, textures), against hand counts; and the
// malformed inputs each must survive.
#include "core/FontRegistry.h"
#include "core/Kelm.h"
#include "gfx/GfxChart2D.h"
#include "gfx/GfxCustomMesh2D.h"
#include "gfx/GfxFont.h"
#include "gfx/GfxFontInstance.h"
#include "gfx/GfxImage2D.h"
#include "gfx/GfxParticleEmitter2D.h"
#include "gfx/GfxRenderer.h"
#include "gfx/GfxScene.h"
#include "gfx/GfxText2D.h"
#include "gfx/GfxWideImage2D.h"
#include "io/Config.h"
#include "io/MemoryStream.h"
#include "reflection/ClassTypeInfo.h"
#include "scene/HierarchyObject.h"
#include "render/IRenderer.h"
#include "render/null/NullRenderer.h"
#include "resources/KelmAtlasManager.h"
#include "support/AtlasBytes.h"
#include "support/FileSystem.h"
#include "support/LogCapture.h"
#include "support/TempDir.h"

#include "GfxFontTestSupport.h"

#include <gtest/gtest.h>

#define STB_IMAGE_WRITE_IMPLEMENTATION
#define STB_IMAGE_WRITE_STATIC
#include <stb_image_write.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <map>
#include <tuple>

using namespace Tarvo;
using namespace Tarvo::Test;
namespace fs = std::filesystem;

namespace
{
// What one call of Draw cost. The three counts come from the device and the last field is the
// drawable's own answer, so a test can tell "drew nothing but is fine" (an empty particle list:
// true with 0 calls) from "refused" (a mesh with a bad index: false with 0 calls).
struct SFrame
{
    uint32_t drawCalls = 0;
    uint32_t primitives = 0;
    uint32_t textures = 0;
    bool rendered = false;
};

// Builds a fresh data folder, core, file system and null-device renderer for a test. Tests make
// drawables through m_renderer, draw them on m_device with Draw, and reach the core through
// CKelm's static functions, so what SetUp registers there has to be taken out again in TearDown.
class GfxDrawablesTest : public testing::Test
{
protected:
    void SetUp() override
    {
        // A skip here ends SetUp and keeps the test body from running, but TearDown still runs.
        // That is why TearDown checks m_renderer before it calls Finalize.
        if (!fs::exists(kDejaVuSansPath))
            GTEST_SKIP() << "fonts-dejavu-core is not installed";
        // The folder has to exist before copy_file can write into it, and the font is in place
        // before the file system is made over the folder. Pictures added later go through
        // WritePng, which refreshes the file map.
        fs::create_directories(m_dir.Path() / "Game");
        fs::copy_file(kDejaVuSansPath, m_dir.Path() / "Game" / kFontFile);
        ASSERT_NE(CKelm::CreateCore(), nullptr);
        auto config = std::make_shared<CConfig>(std::shared_ptr<IXMLNode>());
        auto fileSystem = MakeFileSystem((m_dir.Path() / "Game").string(), config);
        ASSERT_NE(fileSystem, nullptr);
        // The slot makes the file system reachable for the core's services; m_fileSystem keeps the
        // same object under its concrete type, because WritePng needs RefreshFileMap.
        CKelm::GetServiceSlots().fileSystem = fileSystem;
        m_fileSystem = fileSystem;
        // Three fonts from one file, all generated at 24: one drawn as generated, one with a
        // second quad per glyph for the shadow, and one of size 48, which is scaled by 48 / 24 =
        // 2.
        AddFont("plain", 24, 24, false);
        AddFont("shadowed", 24, 24, true);
        AddFont("double", 48, 24, false);
        m_renderer = std::static_pointer_cast<CGfxRenderer>(
            CreateGfxRenderer(nullptr, CKelm::GetCurrent(), RendererType::Null));
        ASSERT_NE(m_renderer, nullptr);
        m_device = m_renderer->GetDeviceRenderer();
        ASSERT_NE(m_device, nullptr);
    }
    void TearDown() override
    {
        // Goes backwards through SetUp: the renderer is finalized while the core and its service
        // slots still exist, then the test's own pointers are dropped, and the slots and the core
        // go last.
        if (m_renderer)
            m_renderer->Finalize();
        m_renderer.reset();
        m_device.reset();
        CKelm::ReleaseServiceSlots();
        CKelm::DestroyCore();
    }

    // Registers a font on the current core, so it can be called from a test as well as from SetUp.
    // The ASSERT inside needs a void function and leaves this function alone; its caller carries
    // on to its next line.
    static void AddFont(const std::string& name, int size, int genSize, bool shadow)
    {
        SFontDesc desc;
        desc.source = kFontFile;
        desc.size = size;
        desc.genSize = genSize;
        desc.dynamic = true; // no prepared data: generated
        desc.hasShadow = shadow;
        // Offset and colour are filled in for fonts without a shadow too; hasShadow decides
        // whether they show. Two glyphs of "plain" cost 4 triangles, two of "shadowed" cost 8.
        desc.shadowOffset = vec2(2.0f, 1.0f);
        desc.shadowColor = color{0.0f, 0.0f, 0.0f, 0.5f};
        ASSERT_TRUE(CKelm::GetCurrent()->AddFont(name, desc));
    }

    // One frame of one drawable: PreRender, then Render inside the device scene.
    SFrame Draw(CGfxObject& drawable)
    {
        SFrame frame;
        // PreRender stays outside the BeginScene and EndScene pair, while Render has to be inside
        // it.
        drawable.PreRender(m_device);
        EXPECT_TRUE(m_device->BeginScene());
        frame.rendered = drawable.Render(m_device);
        // The counts are read before EndScene. They belong to this frame alone: a test that draws
        // a long text and then a two-letter one expects 4 primitives from the second Draw, not a
        // running sum.
        frame.drawCalls = m_device->GetFrameCounters().drawCalls;
        frame.primitives = m_device->GetFrameCounters().primitives;
        frame.textures = m_device->GetStats().texturesUsed;
        m_device->EndScene();
        return frame;
    }

    // A PNG of the size in the data folder, found from now on.
    void WritePng(const std::string& name, int width, int height)
    {
        // Four bytes per pixel, each 0xC0, so the picture is one even, partly transparent grey. A
        // 40 x 20 picture takes 3200 bytes with rows of 160.
        std::vector<unsigned char> pixels(size_t(width) * size_t(height) * 4, 0xC0);
        // stbi_write_png answers 0 when it cannot write, and the ASSERT then leaves before the
        // file map is refreshed.
        ASSERT_NE(stbi_write_png((m_dir.Path() / "Game" / name).string().c_str(), width, height, 4,
                                 pixels.data(), width * 4),
                  0);
        // The file system was made in SetUp, before this picture existed, so the map is refreshed
        // after the write; a test has to call WritePng before it loads the drawable that uses the
        // picture.
        m_fileSystem->RefreshFileMap(nullptr);
    }

    // Declared first and therefore destroyed last, so the folder outlives the file system and the
    // renderer members that work on it.
    TempDir m_dir;
    std::shared_ptr<CFileSystem> m_fileSystem;
    std::shared_ptr<CGfxRenderer> m_renderer;
    std::shared_ptr<IRenderer> m_device;
};

// ---- text ------------------------------------------------------------------------------------------------

TEST_F(GfxDrawablesTest, ATextDrawsItsGlyphsAndShadowsInOneCallPerPage)
{
    // The renderer hands out the interface type. The cast to the concrete class gives the tests
    // the ranges, batches and snap result, and a null here means the factory made something else.
    auto text = std::dynamic_pointer_cast<CGfxText2D>(m_renderer->CreateText2D());
    ASSERT_NE(text, nullptr);
    // A new text names the font "Default", which SetUp does not register, so a test either sets a
    // font name or adds that font itself.
    EXPECT_EQ(text->GetFontName(), "Default");
    EXPECT_TRUE(text->GetPixelSnap());
    text->SetFontName("shadowed");
    text->SetText("Hello");
    ASSERT_TRUE(text->LoadResources());

    const SFrame frame = Draw(*text);
    EXPECT_TRUE(frame.rendered);
    EXPECT_EQ(frame.drawCalls, 1u);
    // 5 glyphs x 2 quads x 2 triangles = 20. Shadows and glyphs lie on the same font page, which
    // is why one texture and one call are enough.
    EXPECT_EQ(frame.primitives, 5u * 4u); // five glyphs, each with its shadow
    EXPECT_EQ(frame.textures, 1u);
    EXPECT_EQ(text->GetVertexRange().GetCount(), 80); // 10 quads round up to 20
    // Follows the same rounded count of 20 quads: 20 x 4 = 80 vertices and 20 x 6 = 120 indices.
    EXPECT_EQ(text->GetIndexRange().GetCount(), 120);
    EXPECT_EQ(text->GetLastSnap(), TextSnap::Snapped);

    // The first glyph's shadow quad comes first, offset and half transparent.
    auto* vertices = static_cast<const STextVertex*>(text->GetVertexRange().Lock(0, 8));
    // Eight vertices are two quads: 0 to 3 the shadow, 4 to 7 its glyph. Vertices 0 and 4 are the
    // same corner of both, so their difference is the font's shadow offset of (2, 1) at scale 1.
    ASSERT_NE(vertices, nullptr);
    EXPECT_FLOAT_EQ(vertices[0].x - vertices[4].x, 2.0f);
    EXPECT_FLOAT_EQ(vertices[0].y - vertices[4].y, 1.0f);
    // Packed as alpha, red, green, blue. An alpha of 0.5 is 127.5 of 255 and is cut to 127, 0x7F,
    // not rounded up to 0x80.
    EXPECT_EQ(vertices[0].color, 0x7F000000u);
    EXPECT_EQ(vertices[4].color, 0xFFFFFFFFu);
    text->GetVertexRange().Unlock();
}

TEST_F(GfxDrawablesTest, MeasuresAreFreeTypesAdvancesAtTheGenerationSizeAndScaled)
{
    // The oracle asks FreeType itself at 24 pixels, so the expected widths do not depend on the
    // font code under test.
    FreeTypeOracle oracle(kDejaVuSansPath, 24);
    ASSERT_TRUE(oracle.Ok());
    const std::u32string codes = U"Magnifying glass";
    int advances = 0;
    for (char32_t c : codes)
        advances += oracle.Render(c).advance;

    auto plain = std::dynamic_pointer_cast<CGfxText2D>(m_renderer->CreateText2D());
    auto doubled = std::dynamic_pointer_cast<CGfxText2D>(m_renderer->CreateText2D());
    plain->SetFontName("plain");
    doubled->SetFontName("double");
    for (auto& text : {plain, doubled})
    {
        text->SetText("Magnifying glass");
        text->LoadResources();
    }
    EXPECT_FLOAT_EQ(plain->GetTextWidth(), float(advances));
    EXPECT_FLOAT_EQ(doubled->GetTextWidth(), 2.0f * float(advances));
    // The doubled font scales the ascender measured at 24 and rounds it to the nearest whole
    // pixel, which is what floor(x + 0.5) does.
    EXPECT_FLOAT_EQ(doubled->GetAscender(), std::floor(2.0f * float(oracle.Ascender()) + 0.5f));

    // Both fonts share one generated instance; the doubled one is never snapped.
    auto font = std::dynamic_pointer_cast<CGfxFont>(plain->GetFont());
    auto font2 = std::dynamic_pointer_cast<CGfxFont>(doubled->GetFont());
    ASSERT_TRUE(font && font2);
    // Equal pointers show that the sizes 24 and 48 use the same glyphs generated at 24; the factor
    // of 2 is applied by the font object on top of the shared instance.
    EXPECT_EQ(font->GetInstance(), font2->GetInstance());
    // The snap result is that of the latest draw, so a frame has to be drawn before it is asked.
    // NotSnapped differs from SnapOff, which a text answers once SetPixelSnap(false) was called.
    Draw(*doubled);
    EXPECT_EQ(doubled->GetLastSnap(), TextSnap::NotSnapped);
}

TEST_F(GfxDrawablesTest, MissingCharactersDrawWithThePlaceholderInABatchOfTheirOwn)
{
    auto text = std::dynamic_pointer_cast<CGfxText2D>(m_renderer->CreateText2D());
    text->SetFontName("plain");
    // The three escapes are U+E000 in UTF-8. The literal is split before the B because a hex
    // escape takes in every hex digit that follows: "\x80B" would be read as one escape and the
    // letter would be lost.
    text->SetText("A\xEE\x80\x80"
                  "B"); // U+E000 is not in the font
    text->LoadResources();
    const SFrame frame = Draw(*text);
    // Three characters make three quads, 6 triangles. A and B share the batch with the font page
    // and the placeholder has a texture of its own, hence two calls and two textures.
    EXPECT_EQ(frame.drawCalls, 2u);
    EXPECT_EQ(frame.primitives, 6u);
    EXPECT_EQ(frame.textures, 2u);
    ASSERT_EQ(text->GetBatches().size(), 2u);
    // The placeholder's batch comes second with its one quad, which leaves 4 triangles for A and B
    // in the first, although the missing character stands between them.
    EXPECT_EQ(text->GetBatches()[1].triangleCount, 2);
}

TEST_F(GfxDrawablesTest, ATenThousandGlyphTextIsCutAndTheFrameGoesOn)
{
    auto text = std::dynamic_pointer_cast<CGfxText2D>(m_renderer->CreateText2D());
    // Made through the type information so that it carries the name "Scroll"; as the text's parent
    // it gives the log line its name. The local pointer keeps it alive until the test ends.
    const auto owner = std::dynamic_pointer_cast<CHierarchyObject>(
        CHierarchyObject::GetStaticTypeInfo()->CreateInstance(KELM_GUID(), "Scroll"));
    ASSERT_NE(owner, nullptr);
    text->SetParent(owner);
    text->SetFontName("plain");
    text->SetText(std::string(10000, 'x'));
    text->LoadResources();
    auto other = std::dynamic_pointer_cast<CGfxText2D>(m_renderer->CreateText2D());
    other->SetFontName("plain");
    other->SetText("ok");
    other->LoadResources();

    LogCapture log;
    const SFrame frame = Draw(*text);
    // An error that names the object whose text it is.
    EXPECT_TRUE(log.Contains("Text of 10000 characters of \"Scroll\" is longer than a text drawable holds; only "
                             "the first 5460 are drawn"));
    EXPECT_TRUE(frame.rendered);
    // The plain font has no shadow, so one character is one quad of two triangles, and the 5460
    // characters named in the log line give 10920 primitives.
    EXPECT_EQ(frame.primitives, kMaxTextQuads * 2);
    // The second text loads from the same font and still draws its 2 glyphs, 4 triangles: the cut
    // touches the long text and leaves the next draw whole.
    EXPECT_EQ(Draw(*other).primitives, 4u);
}

// The debug texts without a place of their own stack from 10:10, each below
// the one before by that text's own height (what its glyphs reach: a line
// with descenders takes more room than one without); the statistics column
// stands at the right, its widest line ending 10 pixels from the edge, its
// lines one line height apart.
TEST_F(GfxDrawablesTest, DebugTextsStackByTheirHeightsAndTheStatisticsFitAtTheRight)
{
    // The debug texts use the font a text has by default, and SetUp does not provide it. Without
    // it their line height and width would be useless for the checks below.
    AddFont("Default", 14, 14, false);
    // The flag is read first so that it can be put back once the frames are rendered. The lines up
    // to there must not leave the test early, or the changed flag would stay on.
    const bool statistics = m_renderer->HasRenderFlags(RenderFlags::Statistics);
    m_renderer->AddRenderFlags(RenderFlags::Statistics);
    const color white(1.0f, 1.0f, 1.0f, 1.0f);
    const std::vector<std::string> stacked = {"Cheat: ", "gypsy jig", "Time: 1s", "FPS: 64"};
    m_renderer->Render(); // the statistics come first among the next frame's texts
    for (const std::string& text : stacked)
        m_renderer->AddDebugTextDefault(text, white);
    m_renderer->Render(); // places this frame's texts and adds the statistics of the next
    m_renderer->SetRenderFlags(RenderFlags::Statistics, statistics);

    struct SPlaced
    {
        float x, y, width, line, height;
    };
    std::map<std::string, SPlaced> placed;
    std::vector<SPlaced> column;
    const auto scene = std::dynamic_pointer_cast<CGfxScene2D>(m_renderer->GetDebugScene());
    ASSERT_NE(scene, nullptr);
    // Collecting into a queue of the test's own shows what the debug scene would draw without
    // drawing it. The queue also holds meshes, which the cast below turns into null, and hidden
    // texts, which are passed over.
    CGfxRenderQueue queue; // what the debug scene draws
    scene->Collect(queue);
    for (const std::shared_ptr<CGfxObject>& object : queue.GetObjects())
    {
        const auto text = std::dynamic_pointer_cast<CGfxText2D>(object);
        if (!text || !text->IsVisible())
            continue;
        // The matrices are used with row vectors, so the translation stands in the fourth row: x
        // in m[3][0], y in m[3][1].
        const matrix4& at = text->GetTransform();
        const SPlaced where{at.m[3][0], at.m[3][1], text->GetTextWidth(), text->GetLineHeight(),
                            text->GetTextHeight()};
        // The two groups are told apart by their text alone. The stacked strings therefore have to
        // differ from each other, since they are keys of the map, and from the lines of the
        // statistics.
        if (std::find(stacked.begin(), stacked.end(), text->GetText()) != stacked.end())
            placed[text->GetText()] = where;
        else
            column.push_back(where);
    }
    ASSERT_EQ(placed.size(), stacked.size());
    const float line = placed["Cheat: "].line;
    ASSERT_GT(line, 10.0f) << "the font's line height";
    // Makes sure the sample can tell the two rules apart: were both texts equally high, stacking
    // by a fixed line height would pass as well.
    ASSERT_GT(placed["gypsy jig"].height, placed["Cheat: "].height) << "descenders reach further";
    // The expected y is a running sum: 10 for the first text, 10 plus the height of "Cheat: " for
    // the second, and so on. Widths and line heights do not enter.
    float y = 10.0f;
    for (size_t i = 0; i < stacked.size(); ++i)
    {
        SCOPED_TRACE(stacked[i]);
        EXPECT_EQ(placed[stacked[i]].x, 10.0f);
        EXPECT_FLOAT_EQ(placed[stacked[i]].y, y);
        ASSERT_GT(placed[stacked[i]].height, 0.0f);
        y += placed[stacked[i]].height;
    }

    ASSERT_EQ(column.size(), 19u) << "the statistics texts";
    const std::shared_ptr<IRenderTarget> target = m_device->GetRenderTarget();
    ASSERT_NE(target, nullptr);
    const float edge = float(target->GetWidth()) - 10.0f;
    float rightmost = 0.0f;
    // Brings the column into screen order first, so the check does not depend on the order in
    // which the scene hands out its objects; line i then has to stand at i line heights, starting
    // from 0.
    std::sort(column.begin(), column.end(), [](const SPlaced& a, const SPlaced& b) { return a.y < b.y; });
    for (size_t i = 0; i < column.size(); ++i)
    {
        EXPECT_LE(column[i].x + column[i].width, edge + 0.5f) << "line " << i << " is cut";
        rightmost = std::max(rightmost, column[i].x + column[i].width);
        EXPECT_FLOAT_EQ(column[i].y, float(i) * line) << i;
    }
    // Together with the bound inside the loop this pins the widest line between 1.5 pixels before
    // the margin and 0.5 past it. The loop alone would also pass for a column far too far to the
    // left.
    EXPECT_GT(rightmost, edge - 1.5f) << "the widest line ends at the margin";
}

TEST_F(GfxDrawablesTest, ATextWithoutAFontDrawsNothing)
{
    auto text = std::dynamic_pointer_cast<CGfxText2D>(m_renderer->CreateText2D());
    text->SetFontName("no such font");
    text->SetText("Hello");
    text->LoadResources();
    const SFrame frame = Draw(*text);
    EXPECT_FALSE(frame.rendered);
    EXPECT_EQ(frame.drawCalls, 0u);
    EXPECT_EQ(text->GetTextWidth(), 0.0f);

    // The font is still the unknown one, so true here shows that an empty text is answered without
    // needing a font.
    text->SetText("");
    EXPECT_TRUE(Draw(*text).rendered); // an empty text draws nothing and answers true
}

// Only a change the glyphs show marks the ranges for rebuilding: the same
// text, the same colour, the same font name or the snapping flag leave them
// as built; a new colour or font rebuilds them, a new font from the renderer
// at once while the text is loaded.
TEST_F(GfxDrawablesTest, OnlyAChangeTheGlyphsShowRebuildsTheText)
{
    auto text = std::dynamic_pointer_cast<CGfxText2D>(m_renderer->CreateText2D());
    text->SetFontName("plain");
    text->SetText("Hi");
    ASSERT_TRUE(text->LoadResources());
    // Draws to bring both ranges up to date and checks that they are. The ASSERTs leave this
    // lambda, not the test, but they still mark the test as failed.
    const auto built = [&]
    {
        Draw(*text);
        ASSERT_FALSE(text->GetVertexRange().IsDirty());
        ASSERT_FALSE(text->GetIndexRange().IsDirty());
    };
    // The two are not opposites: dirty wants both ranges marked and clean wants neither, so a
    // change that marks just one of them fails whichever is asked.
    const auto dirty = [&] { return text->GetVertexRange().IsDirty() && text->GetIndexRange().IsDirty(); };
    const auto clean = [&] { return !text->GetVertexRange().IsDirty() && !text->GetIndexRange().IsDirty(); };

    built();
    text->SetText("Hi");
    text->SetColor(text->GetColor());
    text->SetFontName("plain");
    text->SetPixelSnap(false);
    EXPECT_TRUE(clean());

    text->SetColor(color(1.0f, 1.0f, 1.0f, 0.5f));
    EXPECT_TRUE(dirty());
    built();
    auto* vertices = static_cast<const STextVertex*>(text->GetVertexRange().Lock(0, 4));
    ASSERT_NE(vertices, nullptr);
    // The colour is written into the vertices, which is why a new one has to rebuild them: white
    // at alpha 0.5 becomes 0x7F in the top byte.
    EXPECT_EQ(vertices[0].color, 0x7FFFFFFFu);
    text->GetVertexRange().Unlock();

    text->SetFontName("shadowed");
    EXPECT_TRUE(dirty());
    // Asked straight after SetFontName, with neither a new LoadResources nor a draw between them,
    // so the text must have fetched its new font on the spot.
    const auto font = std::dynamic_pointer_cast<CGfxFont>(text->GetFont());
    ASSERT_NE(font, nullptr);
    EXPECT_TRUE(font->HasShadow());
    built();
    EXPECT_EQ(Draw(*text).primitives, 2u * 4u); // two glyphs, each with its shadow
}

// Text is always alpha blended without an alpha test; what it sets on the
// device for that, and for the snapping tint of the debug view, it puts back.
TEST_F(GfxDrawablesTest, ATextPutsBackTheDeviceStatesItSets)
{
    auto text = std::dynamic_pointer_cast<CGfxText2D>(m_renderer->CreateText2D());
    text->SetFontName("plain");
    text->SetText("Hi");
    text->LoadResources();
    const bool tint = m_renderer->HasRenderFlags(RenderFlags::TintSnapping);
    m_renderer->AddRenderFlags(RenderFlags::TintSnapping);
    // Both settings are drawn because the tint shown by the debug view depends on the snap result,
    // so each pass can set the device states along another path.
    for (const bool snap : {true, false})
    {
        SCOPED_TRACE(snap);
        text->SetPixelSnap(snap);
        const color constant(0.25f, 0.5f, 0.75f, 1.0f);
        // These values are chosen to differ from what a text needs: alpha test on and blending off
        // are the reverse of its own states. States equal to the text's own would hide a missing
        // restore.
        m_device->SetStageConstColor(0, constant);
        m_device->SetColorOp(0, 4);
        m_device->SetColorArg(0, 0, 1);
        m_device->EnableAlphaTest(true);
        m_device->EnableAlphaBlend(false);
        m_device->SetSrcBlend(2);
        m_device->SetDstBlend(1);
        EXPECT_TRUE(Draw(*text).rendered);
        EXPECT_EQ(text->GetLastSnap(), snap ? TextSnap::Snapped : TextSnap::SnapOff);
        EXPECT_EQ(m_device->GetStageConstColor(0), constant);
        EXPECT_EQ(m_device->GetColorOp(0), 4);
        EXPECT_EQ(m_device->GetColorArg(0, 0), 1);
        // The setters answer the state they replace. These four lines therefore check what the
        // draw left behind and write the state for the next use in one step: true means the alpha
        // test was still on.
        EXPECT_TRUE(m_device->EnableAlphaTest(false));
        EXPECT_FALSE(m_device->EnableAlphaBlend(false));
        EXPECT_EQ(m_device->SetSrcBlend(2), 2);
        EXPECT_EQ(m_device->SetDstBlend(1), 1);
    }
    m_renderer->SetRenderFlags(RenderFlags::TintSnapping, tint);
}

// ---- images --------------------------------------------------------------------------------------------

TEST_F(GfxDrawablesTest, AnImageDrawsOneTexturedQuadScaledToItsSize)
{
    // Width and height differ so that swapping them would show in the two size checks after
    // loading.
    WritePng("pic.png", 40, 20);
    auto image = std::dynamic_pointer_cast<CGfxImage2D>(m_renderer->CreateImage2D());
    ASSERT_NE(image, nullptr);
    EXPECT_FALSE(image->SetTextureName("pic.png")); // answers false even when it works
    image->SetTextureRect(0.25f, 0.0f, 0.75f, 1.0f);
    // The rectangle is given as left, top, right, bottom and kept as corners: 1 is the right top
    // and 2 the left bottom.
    const vec2* corners = image->GetTextureCoords();
    EXPECT_EQ(corners[1].x, 0.75f);
    EXPECT_EQ(corners[2].x, 0.25f);
    EXPECT_EQ(corners[2].y, 1.0f);
    ASSERT_TRUE(image->LoadResources());
    EXPECT_EQ(image->GetTextureWidth(), 40.0f);
    EXPECT_EQ(image->GetTextureHeight(), 20.0f);
    image->SetColor(color{1.0f, 0.0f, 0.0f, 1.0f});

    const SFrame frame = Draw(*image);
    EXPECT_TRUE(frame.rendered);
    EXPECT_EQ(frame.drawCalls, 1u);
    EXPECT_EQ(frame.primitives, 2u);
    EXPECT_EQ(frame.textures, 1u);
    // Mirrors the 24 bytes of one vertex: position, packed colour, one pair of texture
    // coordinates. The locked memory is read through it by cast, so it has to change together with
    // the layout the image writes.
    struct SV
    {
        float x, y, z;
        uint32_t color;
        float u, v;
    };
    auto* v = static_cast<const SV*>(image->GetVertexRange().Lock(0, 6));
    ASSERT_NE(v, nullptr);
    // The quad is written with corners from 0 to 1 as six vertices without indices. Vertex 4 is
    // the bottom right corner, and the picture's size comes in through the world matrix.
    EXPECT_EQ(v[4].x, 1.0f);
    EXPECT_EQ(v[4].y, 1.0f);
    EXPECT_FLOAT_EQ(v[0].u, 0.25f);
    EXPECT_FLOAT_EQ(v[4].u, 0.75f);
    EXPECT_EQ(v[0].color, 0xFFFF0000u);
    image->GetVertexRange().Unlock();

    // A new size needs no rewrite: it enters the world matrix.
    image->SetSize(80.0f, 10.0f);
    EXPECT_FALSE(image->GetVertexRange().IsDirty());
    Draw(*image);
    EXPECT_FLOAT_EQ(m_device->GetWorldTransform().m[0][0], 80.0f);
    EXPECT_FLOAT_EQ(m_device->GetWorldTransform().m[1][1], 10.0f);
}

TEST_F(GfxDrawablesTest, RepeatingTexturesLeaveTheWrapStatesAsTheyWere)
{
    WritePng("tile.png", 8, 8);
    auto image = std::dynamic_pointer_cast<CGfxImage2D>(m_renderer->CreateImage2D());
    image->SetTextureName("tile.png");
    image->SetNoTextureClamp(true);
    image->LoadResources();
    // Each stage is checked on one axis: U on stage 0 and V on stage 1. Both start as Clamp, the
    // opposite of what a repeating image needs, so a wrap left behind would show.
    m_device->SetTextureWrapU(0, TextureAddress::Clamp);
    m_device->SetTextureWrapV(1, TextureAddress::Clamp);
    Draw(*image);
    EXPECT_EQ(m_device->GetTextureWrapU(0), TextureAddress::Clamp);
    EXPECT_EQ(m_device->GetTextureWrapV(1), TextureAddress::Clamp);

    // Without a name the quad draws in its colour, without a texture.
    auto plain = std::dynamic_pointer_cast<CGfxImage2D>(m_renderer->CreateImage2D());
    plain->LoadResources();
    const SFrame frame = Draw(*plain);
    EXPECT_EQ(frame.primitives, 2u);
    EXPECT_EQ(frame.textures, 0u);
    EXPECT_EQ(plain->GetTextureWidth(), 0.0f);
}

TEST_F(GfxDrawablesTest, AWideImageJoinsItsThreePiecesWithTwoPixelOverlaps)
{
    // The side pieces are 100 wide and the centre 600. Less two pixels at each side of each seam,
    // counted once per seam, the whole is 100 + 600 + 100 - 4 = 796 wide.
    WritePng("wide_left.png", 100, 80);
    WritePng("wide_center.png", 600, 80);
    WritePng("wide_right.png", 100, 80);
    // The atlases list the three pieces, so the wide image is kept in three
    // pieces, laid out as the atlas gives them; the pieces' pictures are read
    // from their files here.
    auto atlas = std::make_shared<CKelmAtlasManager>();
    // The four numbers of an atlas image are left, right, top, bottom: the centre covers 600 x 80
    // and the sides 100 x 80 each, the same sizes as the three files.
    const Tarvo::Test::Bytes description = AtlasFile({AtlasPack({AtlasTexture(
        "atlas0.png", 1024, 1024,
        {AtlasImage("wide_center.png", 0, 600, 0, 80, false), AtlasImage("wide_left.png", 0, 100, 80, 160, false),
         AtlasImage("wide_right.png", 100, 200, 80, 160, false)})})});
    ASSERT_TRUE(atlas->LoadDescriptorsFromStream(std::make_shared<CMemoryStreamReader>(
        description.data(), uint32_t(description.size()), "atlas.tarvoatlas")));
    CKelm::GetServiceSlots().atlasManager = atlas;
    CGfxImage::SetAtlasLookup([](const std::string&, SGfxAtlasEntry&) { return false; });

    auto wide = std::dynamic_pointer_cast<CGfxWideImage2D>(m_renderer->CreateWideImage2D());
    ASSERT_NE(wide, nullptr);
    // Exactly half of the joined 796 x 80 picture, which gives the scale of 0.5 on both axes
    // expected after the draw.
    wide->SetSize(398.0f, 40.0f);
    EXPECT_FALSE(wide->SetTextureName("wide.png"));
    EXPECT_EQ(wide->GetTextureWidth(), 0.0f); // not loaded
    wide->LoadResources();
    ASSERT_TRUE(wide->HasThreePieces());
    EXPECT_EQ(wide->GetTextureWidth(), 796.0f);
    EXPECT_EQ(wide->GetTextureHeight(), 80.0f);
    // Pieces are numbered left 0, right 1, centre 2, not from left to right. The centre starts at
    // 100 - 2 = 98 and ends at 698; the right piece starts two pixels before that, at 696, and
    // ends at 796.
    EXPECT_EQ(wide->GetPieceRect(0).right, 100.0f);
    EXPECT_EQ(wide->GetPieceRect(2).left, 98.0f); // the centre
    EXPECT_EQ(wide->GetPieceRect(2).right, 698.0f);
    EXPECT_EQ(wide->GetPieceRect(1).left, 696.0f); // the right piece
    EXPECT_EQ(wide->GetPieceRect(1).right, 796.0f);

    const SFrame frame = Draw(*wide);
    // Three pieces of six vertices each. Each piece has its own texture, so there are three calls
    // of two triangles.
    EXPECT_EQ(wide->GetVertexRange().GetCount(), 18);
    EXPECT_EQ(frame.drawCalls, 3u);
    EXPECT_EQ(frame.primitives, 6u);
    EXPECT_EQ(frame.textures, 3u);
    EXPECT_FLOAT_EQ(m_device->GetWorldTransform().m[0][0], 0.5f); // drawn at half size
    EXPECT_FLOAT_EQ(m_device->GetWorldTransform().m[1][1], 0.5f);
    // A new size touches no vertex: it takes effect through the world matrix.
    EXPECT_TRUE(wide->SetSize(796.0f, 20.0f));
    EXPECT_FALSE(wide->GetVertexRange().IsDirty());
    Draw(*wide);
    // The scale is the wanted size over the picture's own: 796 / 796 = 1 across and 20 / 80 = 0.25
    // down.
    EXPECT_FLOAT_EQ(m_device->GetWorldTransform().m[0][0], 1.0f);
    EXPECT_FLOAT_EQ(m_device->GetWorldTransform().m[1][1], 0.25f);

    // An atlas that lists a wide picture's centre but not its sides cannot
    // give its layout: an error, and nothing is taken or allocated.
    {
        const Tarvo::Test::Bytes centreOnly = AtlasFile({AtlasPack(
            {AtlasTexture("atlas1.png", 1024, 1024, {AtlasImage("half_center.png", 0, 600, 0, 80, false)})})});
        auto partial = std::make_shared<CKelmAtlasManager>();
        ASSERT_TRUE(partial->LoadDescriptorsFromStream(std::make_shared<CMemoryStreamReader>(
            centreOnly.data(), uint32_t(centreOnly.size()), "half.tarvoatlas")));
        // All three files exist, so the refusal below comes from the atlas listing the centre
        // alone and not from a picture that cannot be found.
        WritePng("half_left.png", 100, 80);
        WritePng("half_center.png", 600, 80);
        WritePng("half_right.png", 100, 80);
        CKelm::GetServiceSlots().atlasManager = partial;
        auto half = std::dynamic_pointer_cast<CGfxWideImage2D>(m_renderer->CreateWideImage2D());
        half->SetSize(398.0f, 40.0f);
        half->SetTextureName("half.png");
        Tarvo::Test::LogCapture log;
        half->LoadResources();
        EXPECT_TRUE(log.Contains("Something went really wrong in gathering WideTexture info... half.png"));
        EXPECT_FALSE(half->HasThreePieces());
        EXPECT_EQ(half->GetTextureWidth(), 0.0f);
        EXPECT_FALSE(half->GetVertexRange().IsAllocated());
        EXPECT_FALSE(Draw(*half).rendered);
        // Puts the complete atlas back for the rest of the test, which replaced it in the service
        // slot for this one image.
        CKelm::GetServiceSlots().atlasManager = atlas;
    }

    // A name without any image draws nothing (no division by a zero size).
    auto none = std::dynamic_pointer_cast<CGfxWideImage2D>(m_renderer->CreateWideImage2D());
    none->SetTextureName("nothing.png");
    none->LoadResources();
    EXPECT_FALSE(Draw(*none).rendered);
    // The lookup set above belongs to the class, not to this fixture, so it has to be taken back
    // by hand; otherwise images in later tests would still get its answer.
    CKelm::GetServiceSlots().atlasManager.reset();
    CGfxImage::SetAtlasLookup(nullptr);
}

// ---- chart -----------------------------------------------------------------------------------------------

TEST_F(GfxDrawablesTest, AChartStacksItsSeriesOverItsBands)
{
    auto chart = std::dynamic_pointer_cast<CGfxChart2D>(m_renderer->CreateChart2D());
    ASSERT_NE(chart, nullptr);
    chart->Setup(2, 3);
    chart->SetValue(0, 30);
    chart->SetValue(1, 15);
    chart->LoadResources();
    const SFrame frame = Draw(*chart);
    // 6 bands x 4 = 24 vertices, then 2 series x 3 rows x 2 = 12, together 36. Indices: 6 bands x
    // 6 = 36, plus 2 series x 2 gaps between rows x 6 = 24, together 60.
    EXPECT_EQ(chart->GetVertexRange().GetCount(), 36);
    EXPECT_EQ(chart->GetIndexRange().GetCount(), 60);
    EXPECT_EQ(frame.drawCalls, 1u);
    EXPECT_EQ(frame.primitives, 2u * 6u + 2u * 2u * 2u);
    EXPECT_EQ(frame.textures, 0u);

    std::vector<SChartVertex> vertices;
    // The bands fill vertices 0 to 23. From 24 on, each row position has a top and a bottom vertex
    // per series. The height is 200 and the full scale here 60: 30 gives 200 - 100 = 100, and 30 +
    // 15 = 45 gives 50.
    chart->BuildVertices(vertices);
    // Row position 0 shows the current row: series 0 from 200 up to 100, series 1 from 100 up to 50.
    EXPECT_FLOAT_EQ(vertices[24].y, 100.0f);
    EXPECT_FLOAT_EQ(vertices[25].y, 200.0f);
    EXPECT_FLOAT_EQ(vertices[26].y, 50.0f);
    EXPECT_FLOAT_EQ(vertices[27].y, 100.0f);
    chart->SetStacked(false);
    chart->BuildVertices(vertices);
    // Unstacked, the second series starts from the base line at 200 again instead of from the top
    // of the first.
    EXPECT_FLOAT_EQ(vertices[27].y, 200.0f);
}

TEST_F(GfxDrawablesTest, AChartAdvancesItsRingAndGuardsItsDivisions)
{
    auto chart = std::dynamic_pointer_cast<CGfxChart2D>(m_renderer->CreateChart2D());
    chart->Setup(1, 5);
    // Moves to row 1, which gets the 7. The next call goes on to row 4 and fills the rows it
    // passes, so rows 1 to 3 hold 7 while rows 0 and 4 keep their zero.
    chart->Advance(1);
    chart->SetValue(0, 7);
    chart->Advance(3); // copies row 1 into rows 2 and 3
    EXPECT_EQ(chart->GetCurrentRow(), 4u);
    std::vector<SChartVertex> vertices;
    // With minimum and maximum both 0, a zero value would be 0 / 0, which is NaN in floating point
    // and would spread into the vertices.
    chart->SetMinValue(0);
    chart->SetMaxValue(0); // a zero value span
    chart->BuildVertices(vertices);
    for (const SChartVertex& v : vertices)
        EXPECT_FALSE(std::isnan(v.x) || std::isnan(v.y));
    // A span of 70 over a height of 70 makes one unit one pixel, so 7 puts the top at 70 - 7 = 63.
    // Position p shows row (4 + p) modulo 5: position 2 is row 1 and position 4 is row 3.
    chart->SetMaxValue(70);
    chart->SetHeight(70.0f);
    chart->BuildVertices(vertices);
    // Positions 2, 3 and 4 (rows 1, 2, 3) stand 7 high; position 0 (row 4) does not.
    EXPECT_FLOAT_EQ(vertices[24 + 0].y, 70.0f);
    EXPECT_FLOAT_EQ(vertices[24 + 4].y, 63.0f);
    EXPECT_FLOAT_EQ(vertices[24 + 8].y, 63.0f);

    // One row or none: the bands only.
    for (uint32_t rows : {0u, 1u})
    {
        // A series needs two rows to span an area, so 6 bands x 2 = 12 triangles are all there is.
        // The chart is loaded and unloaded within the pass because Setup changes how large its
        // ranges have to be.
        chart->Setup(2, rows);
        chart->LoadResources();
        const SFrame frame = Draw(*chart);
        EXPECT_EQ(frame.primitives, 12u) << rows;
        chart->UnloadResources();
    }
    // The last Setup left two series, 0 and 1. Asking for the colour of number 9 yields an opaque
    // one, and a value for number 5 is turned down, so neither reaches past the series.
    EXPECT_EQ(chart->GetSeriesColor(9).a, 1.0f);
    EXPECT_FALSE(chart->SetValue(5, 1));
}

// ---- particles -------------------------------------------------------------------------------------------

TEST_F(GfxDrawablesTest, ParticlesAreRotatedColouredQuadsInOneCall)
{
    auto emitter = std::dynamic_pointer_cast<CGfxParticleEmitter2D>(m_renderer->CreateParticleEmitter2D());
    ASSERT_NE(emitter, nullptr);
    SGfxParticle2D p;
    // The position is the centre: with a size of 2 x 4 the corners run from 9 to 11 across and
    // from 18 to 22 down.
    p.x = 10.0f;
    p.y = 20.0f;
    p.width = 2.0f;
    p.height = 4.0f;
    p.r = 1.0f;
    p.g = 0.5f;
    p.b = 0.0f;
    p.a = 1.0f;
    emitter->SetParticles({p, p, p});
    emitter->SetColor(color{1.0f, 1.0f, 1.0f, 0.5f});
    emitter->LoadResources();
    const SFrame frame = Draw(*emitter);
    EXPECT_EQ(frame.drawCalls, 1u);
    EXPECT_EQ(frame.primitives, 6u);
    // The ranges hold 30 quads, not the 3 in use: 30 x 4 = 120 vertices and 30 x 6 = 180 indices.
    EXPECT_EQ(emitter->GetVertexRange().GetCount(), 120);
    EXPECT_EQ(emitter->GetIndexRange().GetCount(), 180);
    struct SV
    {
        float x, y, z;
        uint32_t color;
        float u, v;
    };
    auto* v = static_cast<const SV*>(emitter->GetVertexRange().Lock(0, 4));
    ASSERT_NE(v, nullptr);
    EXPECT_FLOAT_EQ(v[0].x, 9.0f);
    EXPECT_FLOAT_EQ(v[0].y, 18.0f);
    EXPECT_FLOAT_EQ(v[1].x, 11.0f);
    EXPECT_FLOAT_EQ(v[2].y, 22.0f);
    EXPECT_FLOAT_EQ(v[3].x, 11.0f);
    // Particle colour times drawable colour, each channel cut to a byte: alpha 1 x 0.5 gives 0x7F,
    // red 0xFF, green 0.5 gives 0x7F, blue 0.
    EXPECT_EQ(v[0].color, 0x7FFF7F00u);
    EXPECT_FLOAT_EQ(v[3].u, 1.0f);
    emitter->GetVertexRange().Unlock();

    // An empty list is not a failure: the emitter answers true and makes no call.
    emitter->SetParticles({});
    const SFrame empty = Draw(*emitter);
    EXPECT_TRUE(empty.rendered);
    EXPECT_EQ(empty.drawCalls, 0u);
}

// The ranges follow the particle count in steps of 30 and are rebuilt in the
// same frame; the drawable colour reaches the vertices without new particles;
// every state the draw changes comes back, and stage 1 ends switched off.
TEST_F(GfxDrawablesTest, ParticleRangesFollowTheCountAndTheDrawLeavesTheStatesAsFound)
{
    auto emitter = std::dynamic_pointer_cast<CGfxParticleEmitter2D>(m_renderer->CreateParticleEmitter2D());
    ASSERT_NE(emitter, nullptr);
    SGfxParticle2D p;
    p.width = p.height = 2.0f;
    p.r = 1.0f;
    p.g = 0.5f;
    p.b = 0.0f;
    emitter->SetTextureName("spark");
    EXPECT_EQ(emitter->GetTextureName(), "spark");
    EXPECT_EQ(emitter->GetImage(), nullptr) << "an unloaded emitter looks its image up at load";
    emitter->SetParticles(std::vector<SGfxParticle2D>(29, p));
    emitter->LoadResources();
    // No file named "spark" was written, so this checks that loading obtains an image object, not
    // that the image has a picture.
    EXPECT_NE(emitter->GetImage(), nullptr);

    // The corners lie as left top, right top, left bottom, right bottom, so the two triangles of a
    // quad are 0, 1, 2 and 1, 3, 2. This differs from the order AddQuad of the custom mesh uses.
    const std::vector<uint16_t> firstQuads = {0, 1, 2, 1, 3, 2, 4, 5, 6, 5, 7, 6};
    // 29 fits into 30 quads, while 30 already takes the next step to 60, since the capacity stays
    // above the count. Going back to 29 shows that the ranges shrink too.
    for (auto [count, vertices, indices] : {std::tuple{29, 120, 180}, {30, 240, 360}, {29, 120, 180}})
    {
        SCOPED_TRACE(count);
        emitter->SetParticles(std::vector<SGfxParticle2D>(size_t(count), p));
        const SFrame frame = Draw(*emitter);
        EXPECT_EQ(frame.primitives, 2u * uint32_t(count));
        EXPECT_FALSE(emitter->GetVertexRange().IsDirty());
        EXPECT_FALSE(emitter->GetIndexRange().IsDirty());
        ASSERT_EQ(emitter->GetVertexRange().GetCount(), vertices);
        ASSERT_EQ(emitter->GetIndexRange().GetCount(), indices);
        const uint16_t* written = emitter->GetIndexRange().Lock16(0, indices);
        ASSERT_NE(written, nullptr);
        EXPECT_EQ(std::vector<uint16_t>(written, written + 12), firstQuads);
        // The last quad of the range is checked, not the last one drawn, so the indices have to be
        // filled to the full capacity. For 120 vertices it starts at 116: 116, 117, 118, 117, 119,
        // 118.
        const uint16_t last = uint16_t(vertices - 4);
        EXPECT_EQ(std::vector<uint16_t>(written + indices - 6, written + indices),
                  (std::vector<uint16_t>{last, uint16_t(last + 1), uint16_t(last + 2), uint16_t(last + 1),
                                         uint16_t(last + 3), uint16_t(last + 2)}));
        emitter->GetIndexRange().Unlock();
    }

    struct SV
    {
        float x, y, z;
        uint32_t color;
        float u, v;
    };
    // Reads the fourth vertex of the first quad. Should the lock fail, it answers 0, which matches
    // neither expected colour, so the test fails without reading through a null pointer.
    auto firstColor = [&]
    {
        auto* v = static_cast<const SV*>(emitter->GetVertexRange().Lock(0, 4));
        const uint32_t value = v ? v[3].color : 0;
        emitter->GetVertexRange().Unlock();
        return value;
    };
    EXPECT_EQ(firstColor(), 0xFFFF7F00u);
    emitter->SetColor(color{1.0f, 1.0f, 1.0f, 0.5f});
    Draw(*emitter);
    EXPECT_EQ(firstColor(), 0x7FFF7F00u);

    for (AlphaBlendMode mode : std::initializer_list<AlphaBlendMode>{AlphaBlend::Subtract, AlphaBlend::Additive,
                                                                     AlphaBlend::None, AlphaBlend::ReplaceColor, 5})
    {
        SCOPED_TRACE(mode);
        emitter->SetBlendMode(mode);
        // The states are set anew for each mode, because the draw before has switched stage 1 off.
        // Stage 1 has to be on here, or finding it off afterwards would say nothing about the
        // draw.
        m_device->SetSrcBlend(BlendFactor::SrcAlpha);
        m_device->SetDstBlend(BlendFactor::InvSrcAlpha);
        m_device->SetBlendOp(BlendOp::Add);
        m_device->EnableAlphaTest(false);
        m_device->SetColorArg(0, 0, StageArg::Texture);
        m_device->EnableZBuffer(true);
        m_device->EnableStage(1, true);
        EXPECT_TRUE(Draw(*emitter).rendered);
        EXPECT_EQ(m_device->GetSrcBlend(), BlendFactor::SrcAlpha);
        EXPECT_EQ(m_device->GetDstBlend(), BlendFactor::InvSrcAlpha);
        EXPECT_EQ(m_device->GetBlendOp(), BlendOp::Add);
        EXPECT_FALSE(m_device->IsAlphaTestEnabled());
        EXPECT_EQ(m_device->GetColorArg(0, 0), StageArg::Texture);
        EXPECT_TRUE(m_device->IsZBufferEnabled());
        EXPECT_FALSE(m_device->IsStageEnabled(1));
    }
    m_device->EnableZBuffer(false);
}

TEST_F(GfxDrawablesTest, ParticlesBeyondSixteenBitIndicesAreNotDrawnNorWrapped)
{
    auto emitter = std::dynamic_pointer_cast<CGfxParticleEmitter2D>(m_renderer->CreateParticleEmitter2D());
    SGfxParticle2D p;
    p.width = p.height = 1.0f;
    emitter->SetParticles(std::vector<SGfxParticle2D>(20000, p));
    emitter->LoadResources();
    LogCapture log;
    const SFrame frame = Draw(*emitter);
    // 16380 quads are 546 steps of 30 and use 65520 vertices, within the 65536 that sixteen-bit
    // indices can address. The 20000 particles given would need 80000.
    EXPECT_EQ(log.Count("Particle emitter draws 16380 of its 20000 particles"), 1u);
    EXPECT_EQ(frame.primitives, 2u * kMaxParticleQuads);
    EXPECT_EQ(emitter->GetVertexRange().GetCount(), int(kMaxParticleQuads * 4));
    auto* indices = emitter->GetIndexRange().Lock16(0, emitter->GetIndexRange().GetCount());
    ASSERT_NE(indices, nullptr);
    // A quad's six indices end in +3, +2, so the one before the last is the highest: 4 x 16379 + 3
    // = 65519. A wrapped index would be a small number here.
    EXPECT_EQ(indices[emitter->GetIndexRange().GetCount() - 2], 4 * (kMaxParticleQuads - 1) + 3);
    emitter->GetIndexRange().Unlock();
    Draw(*emitter);
    EXPECT_EQ(log.Count("Particle emitter draws"), 1u); // once per list

    // The capacity is (count / 30 + 1) x 30 in whole numbers: 0 and 29 give 30, 30 and 59 give 60,
    // and 60 gives 90.
    for (auto [count, capacity] :
         {std::pair<size_t, uint32_t>{0, 30}, {29, 30}, {30, 60}, {59, 60}, {60, 90}})
        EXPECT_EQ(GetParticleCapacity(count), capacity) << count;
}

// ---- custom meshes ---------------------------------------------------------------------------------------

TEST_F(GfxDrawablesTest, ACustomQuadDrawsTwoTriangles)
{
    auto mesh = std::dynamic_pointer_cast<CGfxCustom2D>(m_renderer->CreateCustom2D());
    ASSERT_NE(mesh, nullptr);
    ASSERT_TRUE(mesh->Begin(1));
    for (auto [x, y] : {std::pair{0.0f, 0.0f}, {10.0f, 0.0f}, {10.0f, 10.0f}, {0.0f, 10.0f}})
        mesh->AddVertex(x, y);
    mesh->AddQuad(0, 1, 2, 3);
    ASSERT_TRUE(mesh->End());
    EXPECT_EQ(mesh->GetPrimitiveCount(), 2u);
    // The quad is split along the line from corner 0 to corner 2, so its corners have to be given
    // in order around the edge, as the loop above does.
    EXPECT_EQ(mesh->GetMesh().indices, (std::vector<uint16_t>{0, 1, 2, 0, 2, 3}));
    mesh->LoadResources();
    SFrame frame = Draw(*mesh);
    EXPECT_EQ(frame.drawCalls, 1u);
    EXPECT_EQ(frame.primitives, 2u);
    EXPECT_EQ(mesh->GetVertexRange().GetCount(), 4);

    // A primitive count beyond what the indices hold draws what they hold.
    mesh->SetPrimitiveCount(10);
    frame = Draw(*mesh);
    EXPECT_EQ(frame.primitives, 2u);
    mesh->SetPrimitiveCount(1);
    EXPECT_EQ(Draw(*mesh).primitives, 1u);
}

TEST_F(GfxDrawablesTest, AMeshWithAnIndexPastItsVerticesIsRefused)
{
    auto mesh = std::dynamic_pointer_cast<CGfxCustom2D>(m_renderer->CreateCustom2D());
    mesh->Begin(1);
    for (int i = 0; i < 3; ++i)
        mesh->AddVertex(float(i), 0.0f);
    // Three vertices allow the indices 0 to 2. End still accepts the mesh; the index is found out
    // when the mesh is drawn, and then the whole mesh is refused rather than the one triangle.
    mesh->AddTriangle(0, 1, 3);
    ASSERT_TRUE(mesh->End());
    mesh->LoadResources();
    LogCapture log;
    const SFrame frame = Draw(*mesh);
    EXPECT_TRUE(log.Contains("Custom mesh index 3 is past its 3 vertices"));
    EXPECT_FALSE(frame.rendered);
    EXPECT_EQ(frame.drawCalls, 0u);

    // Mended, it draws.
    mesh->Begin(1);
    for (int i = 0; i < 3; ++i)
        mesh->AddVertex(float(i), 0.0f);
    mesh->AddTriangle(0, 1, 2);
    mesh->End();
    EXPECT_EQ(Draw(*mesh).primitives, 1u);
}

TEST_F(GfxDrawablesTest, BuildingAndUpdatingFollowTheirModes)
{
    auto mesh = std::dynamic_pointer_cast<CGfxCustom2D>(m_renderer->CreateCustom2D());
    // Three vertices and two colours: End refuses and empties the mesh.
    mesh->Begin(1);
    for (int i = 0; i < 3; ++i)
        mesh->AddVertex(float(i), 0.0f);
    // Colours are given either for no vertex or for all of them; 2 colours for 3 vertices fail in
    // End.
    mesh->AddColor(color{1, 0, 0, 1});
    mesh->AddColor(color{1, 0, 0, 1});
    EXPECT_FALSE(mesh->End());
    EXPECT_TRUE(mesh->GetMesh().positions.empty());
    // A failed End leaves the mesh in building mode, so Begin is turned down and vertices can be
    // added straight away. One vertex without colours then passes the next End.
    EXPECT_FALSE(mesh->Begin(1)); // still building
    mesh->AddVertex(1.0f, 1.0f);
    EXPECT_TRUE(mesh->End());

    // Updating overwrites in place and ignores what runs past the end.
    EXPECT_TRUE(mesh->BeginUpdate());
    EXPECT_FALSE(mesh->Begin(1));
    mesh->AddVertex(5.0f, 6.0f);
    mesh->AddVertex(7.0f, 8.0f);
    EXPECT_TRUE(mesh->EndUpdate());
    ASSERT_EQ(mesh->GetMesh().positions.size(), 1u);
    EXPECT_EQ(mesh->GetMesh().positions[0].x, 5.0f);

    // Begin with an unknown kind keeps the kind.
    mesh->Begin(2);
    mesh->AddVertex(0, 0);
    mesh->AddVertex(1, 1);
    mesh->AddIndex(0);
    mesh->AddIndex(1);
    mesh->End();
    EXPECT_EQ(mesh->GetPrimitiveCount(), 1u);
    mesh->Begin(5);
    EXPECT_EQ(mesh->GetMesh().kind, 2);
    mesh->End();
}

// A mesh that records what reaches its vector and triangle operations.
class CRecordingMesh : public CGfxCustom2D
{
public:
    // Notes the call and passes it on, so the mesh is still really built. Overriding this form
    // hides the two-number form of the base class by the language's name rules; the
    // using-declaration below brings it back.
    void AddVertex(const vec2& position) override
    {
        vertices.push_back(position);
        CGfxCustom2D::AddVertex(position);
    }
    void AddTriangle(uint16_t a, uint16_t b, uint16_t c) override
    {
        triangles.push_back({a, b, c});
        CGfxCustom2D::AddTriangle(a, b, c);
    }
    using CGfxCustom2D::AddVertex;
    std::vector<vec2> vertices;
    std::vector<std::vector<uint16_t>> triangles;
};

TEST_F(GfxDrawablesTest, TheInterfaceWritesBothCoordinateSetsAndItsShortFormsGoThroughTheMeshOperations)
{
    auto made = std::make_shared<CRecordingMesh>();
    // The calls go through the interface pointer, so they reach the recording overrides by virtual
    // dispatch, as they would for any other class derived from the mesh.
    const std::shared_ptr<IGfxCustom2D> mesh = made;
    ASSERT_TRUE(mesh->Begin(1));
    mesh->AddVertex(1.0f, 2.0f);
    mesh->AddVertex(3.0f, 4.0f);
    mesh->AddVertex(5.0f, 6.0f);
    mesh->AddVertex(7.0f, 8.0f);
    for (int i = 0; i < 4; ++i)
    {
        mesh->AddTexCoord(float(i), 0.5f);
        mesh->AddTexCoord2(0.25f, float(i));
    }
    mesh->AddQuad(0, 1, 2, 3);
    ASSERT_TRUE(mesh->End());
    // Each coordinate set is one flat list with two floats per vertex: vertex i has its u at 2i
    // and its v at 2i + 1.
    EXPECT_EQ(made->GetMesh().coords[0], (std::vector<float>{0, 0.5f, 1, 0.5f, 2, 0.5f, 3, 0.5f}));
    EXPECT_EQ(made->GetMesh().coords[1], (std::vector<float>{0.25f, 0, 0.25f, 1, 0.25f, 2, 0.25f, 3}));
    // Four calls of the two-number form arrived at the vector override, and the one AddQuad
    // arrived as two AddTriangle calls, so a derived class can catch these by overriding the basic
    // operations.
    ASSERT_EQ(made->vertices.size(), 4u);
    EXPECT_EQ(made->vertices[3].x, 7.0f);
    EXPECT_EQ(made->vertices[3].y, 8.0f);
    EXPECT_EQ(made->triangles, (std::vector<std::vector<uint16_t>>{{0, 1, 2}, {0, 2, 3}}));

    // Updating overwrites the second set in place too.
    ASSERT_TRUE(mesh->BeginUpdate());
    // One pair replaces the coordinates of vertex 0 in the second set; index 2 belongs to vertex 1
    // and keeps its 0.25.
    mesh->AddTexCoord2(9.0f, 9.5f);
    ASSERT_TRUE(mesh->EndUpdate());
    EXPECT_EQ(made->GetMesh().coords[1][0], 9.0f);
    EXPECT_EQ(made->GetMesh().coords[1][1], 9.5f);
    EXPECT_EQ(made->GetMesh().coords[1][2], 0.25f);
}

TEST_F(GfxDrawablesTest, ACustomMeshBakesItsColourIntoTheVerticesAndDrawsWithoutIndices)
{
    auto mesh = std::dynamic_pointer_cast<CGfxCustom2D>(m_renderer->CreateCustom2D());
    ASSERT_TRUE(mesh->Begin(1));
    for (int i = 0; i < 3; ++i)
        mesh->AddVertex(float(i), 0.0f);
    mesh->AddColor(color{1, 0, 0, 1});
    mesh->AddColor(color{1, 1, 1, 1});
    mesh->AddColor(color{0, 0, 1, 1});
    ASSERT_TRUE(mesh->End());
    // The drawable colour is multiplied into each vertex colour when the vertices are written, so
    // red with an alpha of 0.5 comes out as (1, 0, 0, 0.5), whatever the vertex.
    mesh->SetColor(color{1, 1, 1, 0.5f});
    mesh->LoadResources();
    const SFrame frame = Draw(*mesh);
    EXPECT_TRUE(frame.rendered) << "no indices: an empty index range";
    EXPECT_EQ(frame.primitives, 0u);
    ASSERT_EQ(mesh->GetVertexRange().GetCount(), 3);
    // A custom mesh vertex has room for two coordinate pairs, 32 bytes in all. This mesh was given
    // none, and the checks below expect them as zeros, not as leftovers.
    struct SVertex
    {
        float x, y, z;
        uint32_t colour;
        float u1, v1, u2, v2;
    };
    const auto* vertices = static_cast<const SVertex*>(mesh->GetVertexRange().Lock(0, 3));
    ASSERT_NE(vertices, nullptr);
    EXPECT_EQ(vertices[0].colour, ToARGB(color{1, 0, 0, 0.5f}));
    EXPECT_EQ(vertices[1].colour, ToARGB(color{1, 1, 1, 0.5f}));
    EXPECT_EQ(vertices[2].colour, ToARGB(color{0, 0, 1, 0.5f}));
    EXPECT_EQ(vertices[2].x, 2.0f);
    EXPECT_EQ(vertices[2].z, 0.0f);
    EXPECT_EQ(vertices[1].u1, 0.0f);
    EXPECT_EQ(vertices[1].v2, 0.0f);
    mesh->GetVertexRange().Unlock();
}

TEST_F(GfxDrawablesTest, AnAnimatedMeshShowsAStillImageWhenNoAnimationCanBeMade)
{
    auto mesh = std::dynamic_pointer_cast<CGfxAnimatedCustom2D>(m_renderer->CreateAnimatedCustom2D());
    ASSERT_NE(mesh, nullptr);
    // No such file is written, so no animation comes about: Play answers false and there are no
    // frames, yet the quad is drawn with the still image object instead.
    mesh->SetAnimation("missing_picture.png");
    mesh->Begin(1);
    for (auto [x, y] : {std::pair{0.0f, 0.0f}, {10.0f, 0.0f}, {10.0f, 10.0f}, {0.0f, 10.0f}})
        mesh->AddVertex(x, y);
    mesh->AddQuad(0, 1, 2, 3);
    ASSERT_TRUE(mesh->End());
    mesh->LoadResources();
    EXPECT_FALSE(mesh->Play(true));
    EXPECT_EQ(mesh->GetFrameCount(), 0u);
    const SFrame frame = Draw(*mesh);
    EXPECT_EQ(frame.drawCalls, 1u);
    EXPECT_EQ(frame.primitives, 2u);
    EXPECT_NE(mesh->GetStillImage(), nullptr);
}

TEST_F(GfxDrawablesTest, AnAnimatedMeshWithColoursThatDoNotMatchItsVerticesIsEmptied)
{
    auto mesh = std::dynamic_pointer_cast<CGfxAnimatedCustom2D>(m_renderer->CreateAnimatedCustom2D());
    mesh->Begin(1);
    for (int i = 0; i < 3; ++i)
        mesh->AddVertex(float(i), 0.0f);
    mesh->AddColor(color{1, 0, 0, 1});
    mesh->AddColor(color{1, 0, 0, 1});
    mesh->AddTriangle(0, 1, 2);
    // The animated mesh keeps the same rule for colours, and a refusal empties positions, colours
    // and indices together, so no index is left pointing at vertices that are gone.
    EXPECT_FALSE(mesh->End());
    EXPECT_TRUE(mesh->GetMesh().positions.empty());
    EXPECT_TRUE(mesh->GetMesh().colors.empty());
    EXPECT_TRUE(mesh->GetMesh().indices.empty());
    EXPECT_EQ(mesh->GetPrimitiveCount(), 0u);
}

// The device states in force at each indexed draw.
class DrawStateRecorder final : public cNullRenderer
{
public:
    using cNullRenderer::RenderIndexed;
    // Notes the states while the draw is under way, since the mesh puts them back before Render
    // returns. The base class is not called, so these draws do not reach its counters.
    void RenderIndexed(int, int, int, int, int) override
    {
        colorSources.push_back(GetColorArg(0, 0));
        constantColors.push_back(GetStageConstColor(0));
    }
    std::vector<int> colorSources;
    std::vector<color> constantColors;
};

// ReplaceColor paints the animated mesh in the drawable's colour (stage 0
// reads its constant colour); the custom mesh keeps its texture's colour.
TEST_F(GfxDrawablesTest, ReplaceColorPaintsAnAnimatedMeshInItsColourButNotACustomMesh)
{
    const color tint{0.25f, 0.5f, 0.75f, 1.0f};
    // Generic because it serves two mesh classes. The vertices are prepared with the fixture's
    // device; the recorder comes in later, for Render alone.
    const auto build = [&](auto& mesh) {
        mesh.Begin(1);
        for (auto [x, y] : {std::pair{0.0f, 0.0f}, {10.0f, 0.0f}, {10.0f, 10.0f}})
            mesh.AddVertex(x, y);
        mesh.AddTriangle(0, 1, 2);
        ASSERT_TRUE(mesh.End());
        mesh.SetBlendMode(AlphaBlend::ReplaceColor);
        mesh.SetColor(tint);
        mesh.LoadResources();
        mesh.PreRender(m_device);
    };
    auto animated = std::dynamic_pointer_cast<CGfxAnimatedCustom2D>(m_renderer->CreateAnimatedCustom2D());
    auto custom = std::dynamic_pointer_cast<CGfxCustom2D>(m_renderer->CreateCustom2D());
    build(*animated);
    build(*custom);
    const struct
    {
        CGfxObject* mesh;
        bool replaces;
    } cases[] = {{animated.get(), true}, {custom.get(), false}};
    for (const auto& c : cases)
    {
        auto device = std::make_shared<DrawStateRecorder>();
        const int before = device->GetColorArg(0, 0);
        // The test rests on this: if stage 0 read the constant colour from the start, neither the
        // change nor its restoring could be seen.
        ASSERT_NE(before, StageArg::Constant);
        EXPECT_TRUE(c.mesh->Render(device));
        ASSERT_EQ(device->colorSources.size(), 1u);
        if (c.replaces)
        {
            EXPECT_EQ(device->colorSources[0], StageArg::Constant);
            EXPECT_EQ(device->constantColors[0], tint);
        }
        else
            EXPECT_EQ(device->colorSources[0], before);
        EXPECT_EQ(device->GetColorArg(0, 0), before) << "put back after the draw";
    }
}

// The texture stages in force at each indexed draw.
class StageRecorder final : public cNullRenderer
{
public:
    struct SStage
    {
        bool enabled;
        std::shared_ptr<ITexture> texture;
        int coords, colorOp, alphaOp;
    };
    StageRecorder() { m_stageCount = 4; } // as an initialised device has
    using cNullRenderer::RenderIndexed;
    // Keeps its own note of the texture on each of the first four stages for the snapshot, then
    // lets the base class do its part.
    void SetTexture(uint8_t stage, const std::shared_ptr<ITexture>& texture) override
    {
        if (stage < 4)
            textures[stage] = texture;
        cNullRenderer::SetTexture(stage, texture);
    }
    // Stores the state of all four stages as one entry per draw, so a test can look at it after
    // the mesh has put the stages back.
    void RenderIndexed(int, int, int, int, int) override
    {
        draws.emplace_back();
        for (uint8_t s = 0; s < 4; ++s)
            draws.back().push_back(
                {IsStageEnabled(s), textures[s], int(GetTexCoordsIndex(s)), GetColorOp(s), GetAlphaOp(s)});
    }
    std::shared_ptr<ITexture> textures[4];
    std::vector<std::vector<SStage>> draws;
};

// The first image takes stage 0 and the second (without a mask) the next
// stage with the second coordinates and its own operations; a disabled first
// image leaves stage 0 untextured, a disabled second image its stage off. With
// both images on, the mesh stays renderable when fully transparent.
TEST_F(GfxDrawablesTest, ACustomMeshLaysItsImagesOnConsecutiveStages)
{
    WritePng("first.png", 4, 4);
    WritePng("second.png", 4, 4);
    auto mesh = std::dynamic_pointer_cast<CGfxCustom2D>(m_renderer->CreateCustom2D());
    mesh->Begin(1);
    for (auto [x, y] : {std::pair{0.0f, 0.0f}, {10.0f, 0.0f}, {10.0f, 10.0f}})
        mesh->AddVertex(x, y);
    mesh->AddTriangle(0, 1, 2);
    ASSERT_TRUE(mesh->End());
    mesh->SetImage("first.png");
    mesh->SetImage2("second.png");
    mesh->EnableImage2(true);
    // The two operations are different numbers, so mixing up colour and alpha, or ignoring the
    // setters, would show on stage 1.
    mesh->SetImage2ColorOp(2);
    mesh->SetImage2AlphaOp(3);
    mesh->LoadResources();
    mesh->PreRender(m_device);
    const auto textureOf = [this](const char* name)
    { return std::static_pointer_cast<CGfxImage>(m_renderer->FindImage(name))->GetTexture(); };
    // Without these checks a picture that failed to load would make the comparisons below pass as
    // null against null.
    ASSERT_NE(textureOf("first.png"), nullptr);
    ASSERT_NE(textureOf("second.png"), nullptr);

    const auto draw = [&mesh]
    {
        // A new device for each draw, so nothing is carried over from the draw before. If no draw
        // was recorded, four blank stages are returned and the indexing below stays within bounds.
        auto device = std::make_shared<StageRecorder>();
        EXPECT_TRUE(mesh->Render(device));
        EXPECT_FALSE(device->IsStageEnabled(1)) << "put back after the draw";
        EXPECT_EQ(device->draws.size(), 1u);
        return device->draws.empty() ? std::vector<StageRecorder::SStage>(4) : device->draws[0];
    };
    std::vector<StageRecorder::SStage> stages = draw();
    EXPECT_EQ(stages[0].texture, textureOf("first.png"));
    EXPECT_EQ(stages[1].texture, textureOf("second.png"));
    EXPECT_TRUE(stages[1].enabled);
    EXPECT_EQ(stages[1].coords, 1);
    EXPECT_EQ(stages[1].colorOp, 2);
    EXPECT_EQ(stages[1].alphaOp, 3);

    // The second image keeps stage 1 when the first is off; it does not move down to stage 0.
    mesh->EnableImage(false);
    stages = draw();
    EXPECT_EQ(stages[0].texture, nullptr);
    EXPECT_EQ(stages[1].texture, textureOf("second.png"));

    // An alpha of 0 would normally let the mesh be passed over. IsRenderable depends on the second
    // image being on as well: true with both, false once it is off.
    mesh->SetColor(color{1, 1, 1, 0});
    mesh->EnableImage(true);
    EXPECT_TRUE(mesh->IsRenderable());
    mesh->EnableImage2(false);
    EXPECT_FALSE(mesh->IsRenderable());
    // Render is called directly here and still draws, although IsRenderable has just answered
    // false; leaving out such a mesh is up to the caller.
    stages = draw();
    EXPECT_EQ(stages[1].texture, nullptr);
    EXPECT_FALSE(stages[1].enabled);
}
} // namespace
