// Laying out a 2,000-character paragraph for a label (DejaVu Sans 24, Debian
// package fonts-dejavu-core, through the engine's font): the label's line
// breaking (libunibreak's break actions, the font's advances of every code
// point, the wrap to a 300-pixel width and the cut lines) against the raw
// work it cannot avoid: the FreeType advance of every character of the
// paragraph (measured once with FT_Get_Advance on a face at the same size and
// kept in a hash table, as a font keeps its glyphs, so each run decodes and
// looks up every character) plus libunibreak's break actions alone. Counter
// "ratio" is ours / the reference, the median of interleaved rounds
// (BenchTiming.h); the goal is 2 or less.
#include "BenchFontWorld.h"
#include "BenchTiming.h"
#include "core/FontRegistry.h"
#include "core/Kelm.h"
#include "gfx/GfxFont.h"
#include "gfx/GfxRenderer.h"
#include "io/Config.h"
#include "io/FileSystemImpl.h"
#include "support/FileSystem.h"
#include "support/TempDir.h"
#include "widgets/TextLayout.h"

#include <benchmark/benchmark.h>

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_ADVANCES_H
#include <linebreak.h>
#include <utf8.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <unordered_map>
#include <vector>

namespace
{
using namespace Tarvo;
namespace fs = std::filesystem;

constexpr float kWidth = 300.0f;

std::string Paragraph()
{
    static const char* const kWords[] = {"the", "lighthouse", "keeper", "climbed", "\xc3\xa9tage", "stairs",
                                         "toward", "lamp", "while", "storm", "gathered", "over", "harbour"};
    std::string text;
    for (size_t i = 0; utf8::distance(text.begin(), text.end()) < 2000; ++i)
        text += std::string(kWords[(i * 7) % std::size(kWords)]) + (i % 11 == 10 ? ". " : " ");
    return text;
}

struct SWorld
{
    Test::TempDir dir;
    std::shared_ptr<CFileSystem> fileSystem;
    std::shared_ptr<IGfxRenderer> renderer;
    std::shared_ptr<IGfxFont> font;
    FT_Library library = nullptr;
    FT_Face face = nullptr;
    std::unordered_map<uint32_t, FT_Fixed> advances;
    bool ok = false;

    SWorld()
    {
        if (!Bench::MakeFontWorld(dir, fileSystem, renderer))
            return;
        font = renderer ? renderer->FindFont("Text24") : nullptr;
        init_linebreak();
        ok = font && FT_Init_FreeType(&library) == 0 && FT_New_Face(library, Bench::kDejaVuSansPath, 0, &face) == 0 &&
             FT_Set_Char_Size(face, 0, 24 * 64, 96, 96) == 0;
    }
    ~SWorld()
    {
        if (face)
            FT_Done_Face(face);
        if (library)
            FT_Done_FreeType(library);
        font.reset();
        if (auto gfx = std::dynamic_pointer_cast<CGfxRenderer>(renderer))
            gfx->Finalize();
        renderer.reset();
        fileSystem.reset();
        CKelm::ReleaseServiceSlots();
        CKelm::DestroyCore();
    }
};

// FreeType's advance of every character of the text, once.
void MeasureAdvances(SWorld& world, const std::string& text)
{
    for (auto it = text.begin(); it != text.end();)
    {
        const uint32_t code = utf8::next(it, text.end());
        FT_Fixed advance = 0;
        FT_Get_Advance(world.face, FT_Get_Char_Index(world.face, code), FT_LOAD_DEFAULT, &advance);
        world.advances[code] = advance;
    }
}

// The raw work: every character's advance and the break actions.
long long RawMeasure(SWorld& world, const std::string& text, std::vector<char>& breaks)
{
    long long total = 0;
    for (auto it = text.begin(); it != text.end();)
        total += world.advances[utf8::next(it, text.end())];
    set_linebreaks_utf8(reinterpret_cast<const utf8_t*>(text.data()), text.size(), nullptr, breaks.data());
    return total + breaks[text.size() / 2];
}

void LabelLayout(benchmark::State& state)
{
    SWorld world;
    if (!world.ok)
    {
        state.SkipWithError("the font or the engine could not be set up");
        return;
    }
    const std::string text = Paragraph();
    MeasureAdvances(world, text);
    std::vector<std::string> lines;
    std::vector<char> breaks(text.size());
    auto layout = [&]
    {
        WrapTextLines(text, kWidth, world.font.get(), std::string(), lines);
        benchmark::DoNotOptimize(lines.data());
    };
    const Tarvo::Bench::SComparison result = Tarvo::Bench::Compare(
        state, layout, [&] { benchmark::DoNotOptimize(RawMeasure(world, text, breaks)); },
        {Tarvo::Bench::Timer::ThreadCpu});
    for (auto _ : state)
        layout();
    state.counters["lines"] = double(lines.size());
    state.counters["us_label_layout"] = result.oursSeconds * 1e6;
    result.Report(state, "ratio", "FreeType advances from a hash table plus libunibreak's break actions",
                  2.0);
}
BENCHMARK(LabelLayout)->Unit(benchmark::kMillisecond);
} // namespace
