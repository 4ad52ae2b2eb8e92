// PNG decoding of a generated 2048 x 2048 RGBA picture (smooth gradients with
// noise, written by libpng with its default adaptive filters and compression)
// against libpng reading the same bytes into 8-bit RGBA rows:
// - the stream loader on a memory stream (decode, alpha-first pixels):
//   counter "ratio", goal <= 1.3;
// - the decoder alone (red, green, blue, alpha pixels): "decode_vs_libpng".
// libpng checks neither CRCs nor the Adler-32 sum, as ours does not. libpng
// is a reference for this program only. Ratios are the medians of
// interleaved rounds in processor time of the thread (BenchTiming.h).
#include "BenchTiming.h"
#include "core/ImageData.h"
#include "io/MemoryStream.h"
#include "resources/ImageDecoders.h"
#include "resources/LibpngReference.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <csetjmp>
#include <cstdint>
#include <vector>

namespace
{
using Bytes = std::vector<uint8_t>;
constexpr uint32_t kSide = 2048;

const Bytes& PictureFile()
{
    static const Bytes file = []
    {
        Bytes pixels(size_t(kSide) * kSide * 4);
        uint32_t noise = 12345;
        for (uint32_t y = 0; y < kSide; ++y)
            for (uint32_t x = 0; x < kSide; ++x)
            {
                noise = noise * 1664525u + 1013904223u;
                uint8_t* p = &pixels[(size_t(y) * kSide + x) * 4];
                p[0] = uint8_t(x / 8 + (noise >> 29));
                p[1] = uint8_t(y / 8 + ((noise >> 26) & 3));
                p[2] = uint8_t((x + y) / 16);
                p[3] = uint8_t(x < 1024 ? 255 : 255 - y / 16);
            }
        std::vector<png_bytep> rows(kSide);
        for (uint32_t y = 0; y < kSide; ++y)
            rows[y] = &pixels[size_t(y) * kSide * 4];
        Bytes out;
        png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
        png_infop info = png_create_info_struct(png);
        if (setjmp(png_jmpbuf(png)))
        {
            png_destroy_write_struct(&png, &info);
            std::abort();
        }
        png_set_write_fn(png, &out, Tarvo::Test::LibpngWriteToMemory, Tarvo::Test::LibpngFlush);
        png_set_IHDR(png, info, kSide, kSide, 8, PNG_COLOR_TYPE_RGB_ALPHA, PNG_INTERLACE_NONE,
                     PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
        png_write_info(png, info);
        png_write_image(png, rows.data());
        png_write_end(png, info);
        png_destroy_write_struct(&png, &info);
        return out;
    }();
    return file;
}

size_t LibpngRun(const Bytes& file)
{
    Bytes pixels;
    std::vector<png_bytep> rows;
    uint32_t width = 0;
    uint32_t height = 0;
    return Tarvo::Test::LibpngDecode(file, pixels, rows, width, height, true) ? pixels.size() : 0;
}

// The file as the engine holds it once read: a memory stream over its bytes.
size_t LoadRun(const Bytes& file)
{
    const auto image =
        Tarvo::PNG::Load(std::make_shared<Tarvo::CMemoryStreamReader>(const_cast<Bytes*>(&file), "b.png"));
    return image ? image->data.size() : 0;
}

size_t DecodeRun(const Bytes& file)
{
    Bytes rgba;
    uint32_t width = 0;
    uint32_t height = 0;
    return Tarvo::DecodePng(file.data(), file.size(), rgba, width, height) == 0 ? rgba.size() : 0;
}

void BM_PngLoad(benchmark::State& state)
{
    const Bytes& file = PictureFile();
    if (LoadRun(file) != size_t(kSide) * kSide * 4 || LibpngRun(file) != size_t(kSide) * kSide * 4)
    {
        state.SkipWithError("the picture does not decode");
        return;
    }
    for (auto _ : state)
        benchmark::DoNotOptimize(LoadRun(file));
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(kSide) * kSide * 4);
    state.counters["file_MB"] = double(file.size()) / (1024.0 * 1024.0);
    using namespace Tarvo::Bench;
    const SCompareOptions options{Timer::ThreadCpu};
    Compare(
        state, [&] { benchmark::DoNotOptimize(LoadRun(file)); },
        [&] { benchmark::DoNotOptimize(LibpngRun(file)); }, options)
        .Report(state, "ratio", "libpng to RGBA rows, CRC and Adler-32 checks off", 1.3);
    Compare(
        state, [&] { benchmark::DoNotOptimize(DecodeRun(file)); },
        [&] { benchmark::DoNotOptimize(LibpngRun(file)); }, options)
        .Report(state, "decode_vs_libpng", "libpng to RGBA rows, CRC and Adler-32 checks off", 0.0);
}
BENCHMARK(BM_PngLoad)->Unit(benchmark::kMillisecond)->MinTime(1.0);

void BM_LibpngRead(benchmark::State& state)
{
    const Bytes& file = PictureFile();
    for (auto _ : state)
        benchmark::DoNotOptimize(LibpngRun(file));
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(kSide) * kSide * 4);
}
BENCHMARK(BM_LibpngRead)->Unit(benchmark::kMillisecond)->MinTime(1.0);
} // namespace
