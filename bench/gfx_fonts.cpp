// Fonts and text (DejaVu Sans, Debian package fonts-dejavu-core):
// - generating a font of 500 characters at size 24 (measure, pack, draw the
//   pages and make their textures on the null device) against FreeType
//   rendering the same glyphs alone (open the face, set the size, load and
//   render each character): counter "ratio", goal <= 1.5;
// - laying out 200 texts of 20 characters (measure, glyph quads with a
//   shadow, indices and page batches, as a text rebuilds them): counter
//   "ns_per_glyph";
// - 200 text drawables of 20 glyphs rebuilt through the front end on the null
//   device (a colour change each, then PreRender writing the pooled ranges):
//   counter "ns_per_glyph".
// The ratio is the median of interleaved rounds in processor time (BenchTiming.h).
#include "BenchTiming.h"
#include "core/FontRegistry.h"
#include "core/Kelm.h"
#include "gfx/GfxFontInstance.h"
#include "gfx/GfxFontMeasure.h"
#include "gfx/GfxRenderer.h"
#include "gfx/GfxText2D.h"
#include "gfx/GfxTextGeometry.h"
#include "io/Config.h"
#include "render/GfxFileSystem.h"
#include "render/null/NullRenderer.h"
#include "support/FileSystem.h"
#include "support/TempDir.h"

#include <benchmark/benchmark.h>

#include <ft2build.h>
#include FT_FREETYPE_H

#include <algorithm>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

namespace
{
using namespace Tarvo;

const char* kFontPath = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
constexpr int kGenSize = 24;

// A data folder with the font, the renderer's file access over it and a null device.
struct SFontWorld
{
    Test::TempDir dir;
    std::shared_ptr<CFileSystem> fileSystem;
    std::shared_ptr<CGfxFileSystem> gfxFileSystem;
    std::shared_ptr<cNullRenderer> device;
    std::set<int> characters; // 500 characters the font has
    bool ok = false;

    // Each early return leaves ok false, and the font benchmarks test ok before they use the
    // device or the character set. A machine without the font therefore ends up with a world that
    // is built but not usable.
    SFontWorld()
    {
        if (!std::filesystem::exists(kFontPath))
            return;
        std::filesystem::create_directories(dir.Path() / "data");
        std::filesystem::copy_file(kFontPath, dir.Path() / "data" / "DejaVuSans.ttf");
        fileSystem = Test::MakeFileSystem(dir.Path().string());
        if (!fileSystem)
            return;
        std::shared_ptr<IFileSystem> source = fileSystem;
        // The lambda keeps its own shared pointer, so the file system lives at least as long as
        // the accessor that calls it.
        gfxFileSystem = std::make_shared<CGfxFileSystem>([source] { return source; });
        CGfxFileSystem::SetInstance(gfxFileSystem);
        device = std::make_shared<cNullRenderer>();
        device->Init(nullptr, 64, 64);

        FT_Library library = nullptr;
        FT_Face face = nullptr;
        if (FT_Init_FreeType(&library) != 0 || FT_New_Face(library, kFontPath, 0, &face) != 0)
            return;
        // Glyph index 0 means the face has no glyph for the code, so such codes are passed over
        // and the set can reach far beyond 0x20 + 500. The scan stops at the 500th hit or at the
        // end of the 16-bit range; in the second case the count falls short and ok stays false.
        for (int code = 0x20; characters.size() < 500 && code < 0x10000; ++code)
            if (FT_Get_Char_Index(face, FT_ULong(code)) != 0)
                characters.insert(code);
        FT_Done_Face(face);
        FT_Done_FreeType(library);
        ok = characters.size() == 500;
    }
    // Clears the global instance before the members go. They are destroyed in reverse order of
    // declaration, so dir, declared first, outlasts the file system objects that were made over
    // it.
    ~SFontWorld() { CGfxFileSystem::SetInstance(nullptr); }
};

// Built on the first call and then shared. The benchmarks call it ahead of their timed loops,
// which keeps the file copy and the character scan out of the measurement.
SFontWorld& World()
{
    static SFontWorld world;
    return world;
}

// The source is a bare file name, so each set-up that uses this description has to copy the font
// under exactly that name.
SFontDesc Desc()
{
    SFontDesc desc;
    desc.source = "DejaVuSans.ttf";
    desc.size = kGenSize;
    desc.genSize = kGenSize;
    return desc;
}

// Makes a new font instance on each call, so no run can reuse the pages of the one before. Returns
// 0 when generation fails, otherwise the page count plus one if a texture handle came back; the
// caller uses the 0 as its failure test.
size_t GenerateRun()
{
    SFontWorld& world = World();
    auto instance = std::make_shared<CGfxFontInstance>();
    if (!instance->Generate(Desc(), world.characters, world.device))
        return 0;
    auto handle = instance->GetTextureHandle(world.device);
    return instance->GetPageCount() + (handle ? 1 : 0);
}

// Opens the library and the face anew on each call, so the reference also pays for its set-up. The
// sum of bitmap areas gives the caller a result that depends on every rendered glyph.
size_t FreeTypeRun()
{
    SFontWorld& world = World();
    FT_Library library = nullptr;
    FT_Face face = nullptr;
    size_t pixels = 0;
    // FreeType takes sizes in 1/64 point, and a width of 0 means the same as the height: 24 * 64 =
    // 1536 is 24 points, which at 96 dpi gives 32 pixels per em.
    if (FT_Init_FreeType(&library) == 0 && FT_New_Face(library, kFontPath, 0, &face) == 0 &&
        FT_Set_Char_Size(face, 0, kGenSize * 64, 96, 96) == 0)
        for (int code : world.characters)
            if (FT_Load_Char(face, FT_ULong(code), FT_LOAD_RENDER) == 0)
                pixels += size_t(face->glyph->bitmap.width) * face->glyph->bitmap.rows;
    // The chain of conditions above can stop at any step, so each handle is released only if it
    // was obtained, the face before the library that owns it.
    if (face)
        FT_Done_Face(face);
    if (library)
        FT_Done_FreeType(library);
    return pixels;
}

void BM_GenerateFont500(benchmark::State& state)
{
    // The order matters: ok is tested first, so generation is not tried without a device. The
    // trial run also does the first generation outside the timing.
    if (!World().ok || GenerateRun() == 0)
    {
        state.SkipWithError("DejaVu Sans is not installed or does not generate");
        return;
    }
    for (auto _ : state)
        benchmark::DoNotOptimize(GenerateRun());
    // The loop above supplies the benchmark's own time, while the ratio comes from these separate
    // rounds. With 15 ms here against 10 ms for FreeType it would be 1.5, just at the goal.
    Tarvo::Bench::Compare(
        state, [] { benchmark::DoNotOptimize(GenerateRun()); },
        [] { benchmark::DoNotOptimize(FreeTypeRun()); }, {Tarvo::Bench::Timer::ProcessCpu})
        .Report(state, "ratio", "FreeType rendering the same glyphs alone", 1.5);
}
BENCHMARK(BM_GenerateFont500)->Unit(benchmark::kMillisecond)->MinTime(1.0);

void BM_FreeTypeRender500(benchmark::State& state)
{
    if (!World().ok)
    {
        state.SkipWithError("DejaVu Sans is not installed");
        return;
    }
    for (auto _ : state)
        benchmark::DoNotOptimize(FreeTypeRun());
}
BENCHMARK(BM_FreeTypeRender500)->Unit(benchmark::kMillisecond)->MinTime(1.0);

void BM_LayOutTexts200x20(benchmark::State& state)
{
    SFontWorld& world = World();
    auto instance = std::make_shared<CGfxFontInstance>();
    if (!world.ok || !instance->Generate(Desc(), world.characters, world.device))
    {
        state.SkipWithError("DejaVu Sans is not installed or does not generate");
        return;
    }
    std::vector<std::string> texts;
    for (int t = 0; t < 200; ++t)
    {
        std::string text;
        for (int i = 0; i < 20; ++i)
            text += char('a' + (t * 7 + i * 3) % 26);
        // Replaces the sixth letter and keeps the length at 20, so the space counts as a glyph in
        // the divisor below.
        text[5] = ' ';
        texts.push_back(text);
    }
    STextStyle style;
    style.shadow = true;
    style.shadowColor = 0x80000000u;
    style.shadowX = 1.0f;
    style.shadowY = 1.0f;
    std::vector<STextVertex> vertices;
    std::vector<uint16_t> indices;
    std::vector<TextBatch> batches;
    for (auto _ : state)
        for (const std::string& text : texts)
        {
            float top = 0, bottom = 0;
            benchmark::DoNotOptimize(MeasureWholeText(*instance, 1.5f, text, &top, &bottom));
            BuildTextVertices(*instance, text, style, vertices);
            BuildTextIndices(*instance, text, true, indices, batches);
            benchmark::DoNotOptimize(vertices.data());
            benchmark::DoNotOptimize(indices.data());
        }
    // As an inverted rate the counter is time / (glyphs * 1e-9), which is nanoseconds per glyph.
    // One iteration is 4,000 glyphs, so 40 µs per iteration would show as 10.
    const double glyphs = double(state.iterations()) * 200.0 * 20.0;
    state.counters["ns_per_glyph"] =
        benchmark::Counter(glyphs * 1e-9, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    state.SetItemsProcessed(int64_t(glyphs));
}
BENCHMARK(BM_LayOutTexts200x20)->Unit(benchmark::kMicrosecond)->MinTime(1.0);
void BM_TextDrawables200x20(benchmark::State& state)
{
    if (!std::filesystem::exists(kFontPath) || !CKelm::CreateCore())
    {
        state.SkipWithError("DejaVu Sans is not installed or the core does not start");
        return;
    }
    Test::TempDir dir;
    std::filesystem::create_directories(dir.Path() / "Game");
    std::filesystem::copy_file(kFontPath, dir.Path() / "Game" / "DejaVuSans.ttf");
    auto config = std::make_shared<CConfig>(std::shared_ptr<IXMLNode>());
    CKelm::GetServiceSlots().fileSystem = Test::MakeFileSystem((dir.Path() / "Game").string(), config);
    SFontDesc desc = Desc();
    desc.dynamic = true;
    desc.hasShadow = true;
    desc.shadowOffset = vec2(1.0f, 1.0f);
    CKelm::GetCurrent()->AddFont("bench", desc);
    auto renderer = std::static_pointer_cast<CGfxRenderer>(
        CreateGfxRenderer(nullptr, CKelm::GetCurrent(), RendererType::Null));
    std::vector<std::shared_ptr<CGfxText2D>> texts;
    // A missing renderer or a failed cast only leaves the list short; the size check after the
    // loop turns both into one error.
    for (int t = 0; renderer && t < 200; ++t)
    {
        auto text = std::dynamic_pointer_cast<CGfxText2D>(renderer->CreateText2D());
        if (!text)
            break;
        std::string line;
        for (int i = 0; i < 20; ++i)
            line += char('a' + (t * 7 + i * 3) % 26);
        text->SetFontName("bench");
        text->SetText(line);
        text->LoadResources();
        texts.push_back(text);
    }
    const std::shared_ptr<IRenderer> device = renderer ? renderer->GetDeviceRenderer() : nullptr;
    // There is no return here: after the error the timed loop runs zero times, and control still
    // reaches the teardown that destroys the core.
    if (texts.size() != 200 || !device)
        state.SkipWithError("the text drawables cannot be made");
    float shade = 0.5f;
    for (auto _ : state)
    {
        // Climbs by 0.01 until it is past 0.9, then drops to 0.5, so no pass repeats the colour of
        // the one before and the value stays within 0 to 1.
        shade = shade > 0.9f ? 0.5f : shade + 0.01f;
        for (const auto& text : texts)
        {
            text->SetColor(color{shade, shade, shade, 1.0f});
            text->PreRender(device);
        }
    }
    const double glyphs = double(state.iterations()) * 200.0 * 20.0;
    state.counters["ns_per_glyph"] =
        benchmark::Counter(glyphs * 1e-9, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    // Teardown runs against the order of creation: drawables, renderer, service slots, core. Keep
    // this order when adding objects that depend on one of them.
    texts.clear();
    if (renderer)
        renderer->Finalize();
    renderer.reset();
    CKelm::ReleaseServiceSlots();
    CKelm::DestroyCore();
}
BENCHMARK(BM_TextDrawables200x20)->Unit(benchmark::kMicrosecond)->MinTime(1.0);
} // namespace
