// Loading the same 2048x2048 picture from the texture files the devices read,
// up to the copy into a level of device memory (a plain buffer here: the
// device copy itself is the same for every format).
// - The engine's container with LZ4 against LZ4_decompress_safe into an
//   uninitialised buffer plus memcpy of the same bytes: counter "ratio" of
//   BM_TtexLz4, goal <= 1.3.
// - The container without compression, opened through the renderer's file
//   access, against reading the file whole plus memcpy: counter "ratio" of
//   BM_TtexRawFile, goal <= 1.2.
// - Alongside, in milliseconds: the container with LZ4 and raw, the PNG of the
//   picture decoded by stb_image, and a DDS of DXT5 blocks.
// Ratios are the medians of interleaved rounds in wall time (BenchTiming.h).
#include "BenchTiming.h"
#include "render/GfxFileSystem.h"
#include "render/textures/DdsHeader.h"
#include "render/textures/TextureFiles.h"
#include "render/textures/TextureSource.h"
#include "render/textures/Ttex.h"
#include "support/FileSystem.h"
#include "support/TempDir.h"

#include <benchmark/benchmark.h>
#include <lz4.h>

#define STB_IMAGE_STATIC
#define STB_IMAGE_IMPLEMENTATION
#include <stb_image.h>
#define STB_IMAGE_WRITE_STATIC
#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <stb_image_write.h>

#include <algorithm>
#include <cstring>
#include <fstream>
#include <iterator>
#include <memory>
#include <vector>

using namespace Tarvo;

namespace
{
constexpr int kSide = 2048;
using Bytes = std::vector<uint8_t>;

// A picture with smooth areas and detail, as content pictures have: gradients,
// a few hard-edged shapes and a little noise.
Bytes Picture()
{
    Bytes bgra(size_t(kSide) * kSide * 4);
    uint32_t seed = 1;
    for (int y = 0; y < kSide; ++y)
        for (int x = 0; x < kSide; ++x)
        {
            seed = seed * 1103515245u + 12345u;
            const int noise = int((seed >> 16) & 7);
            uint8_t* p = &bgra[(size_t(y) * kSide + x) * 4];
            const bool shape = ((x / 128) + (y / 96)) % 5 == 0;
            p[0] = uint8_t(shape ? 40 : (x / 8 + noise));
            p[1] = uint8_t(shape ? 200 : (y / 8 + noise));
            p[2] = uint8_t((x + y) / 16);
            p[3] = 255;
        }
    return bgra;
}

struct SFiles
{
    Test::TempDir dir;
    std::shared_ptr<CFileSystem> fileSystem;
    std::shared_ptr<CGfxFileSystem> files;
    Bytes pixels;
    Bytes ttexLz4;
    Bytes ttexRaw;
    Bytes png;
    Bytes dds;
    Bytes lz4Block; // the level's LZ4 block, for the reference
};

SFiles& Files()
{
    static SFiles* files = []
    {
        auto* f = new SFiles;
        f->pixels = Picture();
        BuildTtex(1, 0, kSide, kSide, f->pixels.data(), f->pixels.size(), true, f->ttexLz4, "bench");
        BuildTtex(1, 0, kSide, kSide, f->pixels.data(), f->pixels.size(), false, f->ttexRaw, "bench");
        f->lz4Block.assign(f->ttexLz4.begin() + 36, f->ttexLz4.end());
        Bytes rgba = f->pixels;
        for (size_t i = 0; i < rgba.size(); i += 4)
            std::swap(rgba[i], rgba[i + 2]);
        int length = 0;
        unsigned char* png = stbi_write_png_to_mem(rgba.data(), kSide * 4, kSide, kSide, 4, &length);
        f->png.assign(png, png + length);
        STBIW_FREE(png);
        // DXT5 blocks of the same size (their content does not change the load).
        Bytes blocks(size_t(kSide / 4) * (kSide / 4) * 16);
        for (size_t i = 0; i < blocks.size(); ++i)
            blocks[i] = uint8_t(i * 2654435761u >> 24);
        Bytes header(128, 0);
        std::memcpy(header.data(), "DDS ", 4);
        WriteLE32(&header[4], 124);
        WriteLE32(&header[8], 0x81007);
        WriteLE32(&header[12], kSide);
        WriteLE32(&header[16], kSide);
        WriteLE32(&header[20], uint32_t(blocks.size()));
        WriteLE32(&header[80], 4);
        std::memcpy(&header[84], "DXT5", 4);
        WriteLE32(&header[108], 0x1000);
        f->dds = header;
        f->dds.insert(f->dds.end(), blocks.begin(), blocks.end());
        const auto write = [&](const char* name, const Bytes& bytes)
        { std::ofstream(f->dir / name, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()), long(bytes.size())); };
        write("lz4.ttex", f->ttexLz4);
        write("raw.ttex", f->ttexRaw);
        write("picture.dds", f->dds);
        f->fileSystem = Test::MakeFileSystem(f->dir.Path().string());
        auto fileSystem = f->fileSystem;
        f->files = std::make_shared<CGfxFileSystem>([fileSystem] { return std::shared_ptr<IFileSystem>(fileSystem); });
        CGfxFileSystem::SetInstance(f->files);
        return f;
    }();
    return *files;
}

Bytes& DeviceLevel()
{
    static Bytes level(size_t(kSide) * kSide * 4);
    return level;
}

// The container read from memory and copied into the level.
bool LoadTtexFromMemory(const Bytes& file)
{
    STextureImage image;
    if (!ReadTtexTexture("bench", file.data(), file.size(), STextureCaps(), true, true, image))
        return false;
    CopyLevelRows(image.levels[0], DeviceLevel().data(), size_t(kSide) * 4, kSide);
    return true;
}

// The container opened through the renderer's file access and copied into the level.
bool LoadTtexFile(const char* name)
{
    const std::shared_ptr<CGfxStream> stream = OpenTextureStream(name, true);
    STextureImage image;
    if (!stream || !ReadTtexTexture(name, stream->GetData(), stream->GetSize(), STextureCaps(), true, true, image))
        return false;
    CopyLevelRows(image.levels[0], DeviceLevel().data(), size_t(kSide) * 4, kSide);
    return true;
}

// Decompression into a fresh scratch buffer left uninitialised (as the
// container's level buffer is), then the copy into the level.
bool Lz4Reference()
{
    const SFiles& f = Files();
    const size_t size = f.pixels.size();
    std::unique_ptr<uint8_t[]> scratch(new uint8_t[size]);
    const int n =
        LZ4_decompress_safe(reinterpret_cast<const char*>(f.lz4Block.data()),
                            reinterpret_cast<char*>(scratch.get()), int(f.lz4Block.size()), int(size));
    std::memcpy(DeviceLevel().data(), scratch.get(), size);
    return n == int(size);
}

bool ReadFileReference()
{
    std::ifstream in(Files().dir / "raw.ttex", std::ios::binary | std::ios::ate);
    const size_t size = size_t(in.tellg());
    in.seekg(0);
    std::unique_ptr<uint8_t[]> bytes(new uint8_t[size]);
    in.read(reinterpret_cast<char*>(bytes.get()), long(size));
    std::memcpy(DeviceLevel().data(), bytes.get() + 36, DeviceLevel().size());
    return bool(in);
}

bool LoadPng()
{
    const SFiles& f = Files();
    int w = 0, h = 0, n = 0;
    stbi_uc* pixels = stbi_load_from_memory(f.png.data(), int(f.png.size()), &w, &h, &n, 4);
    if (pixels)
        std::memcpy(DeviceLevel().data(), pixels, DeviceLevel().size());
    stbi_image_free(pixels);
    return pixels != nullptr;
}

bool LoadDds()
{
    const std::shared_ptr<CGfxStream> stream = OpenTextureStream("picture.dds", false);
    if (!stream)
        return false;
    CTextureStreamSource source(stream);
    STextureImage image;
    if (!ReadDdsTexture("picture.dds", source, STextureCaps(), false, true, image))
        return false;
    CopyLevelRows(image.levels[0], DeviceLevel().data(), image.levels[0].rowBytes, image.levels[0].rows);
    return true;
}

void BM_TtexLz4(benchmark::State& state)
{
    const SFiles& f = Files();
    for (auto _ : state)
        benchmark::DoNotOptimize(LoadTtexFromMemory(f.ttexLz4));
    Bench::Compare(
        state, [&] { benchmark::DoNotOptimize(LoadTtexFromMemory(f.ttexLz4)); },
        [] { benchmark::DoNotOptimize(Lz4Reference()); })
        .Report(state, "ratio", "LZ4_decompress_safe into an uninitialised buffer, then memcpy", 1.3);
    state.counters["stored_MB"] = double(f.ttexLz4.size()) / (1024.0 * 1024.0);
}
BENCHMARK(BM_TtexLz4)->Unit(benchmark::kMillisecond);

void BM_Lz4Reference(benchmark::State& state)
{
    for (auto _ : state)
        benchmark::DoNotOptimize(Lz4Reference());
}
BENCHMARK(BM_Lz4Reference)->Unit(benchmark::kMillisecond);

void BM_TtexRawFile(benchmark::State& state)
{
    Files();
    for (auto _ : state)
        benchmark::DoNotOptimize(LoadTtexFile("raw.ttex"));
    Bench::Compare(
        state, [] { benchmark::DoNotOptimize(LoadTtexFile("raw.ttex")); },
        [] { benchmark::DoNotOptimize(ReadFileReference()); })
        .Report(state, "ratio", "reading the file whole, then memcpy", 1.2);
}
BENCHMARK(BM_TtexRawFile)->Unit(benchmark::kMillisecond);

void BM_ReadFileReference(benchmark::State& state)
{
    Files();
    for (auto _ : state)
        benchmark::DoNotOptimize(ReadFileReference());
}
BENCHMARK(BM_ReadFileReference)->Unit(benchmark::kMillisecond);

void BM_TtexLz4File(benchmark::State& state)
{
    Files();
    for (auto _ : state)
        benchmark::DoNotOptimize(LoadTtexFile("lz4.ttex"));
}
BENCHMARK(BM_TtexLz4File)->Unit(benchmark::kMillisecond);

void BM_PngStbImage(benchmark::State& state)
{
    Files();
    for (auto _ : state)
        benchmark::DoNotOptimize(LoadPng());
    state.counters["png_MB"] = double(Files().png.size()) / (1024.0 * 1024.0);
}
BENCHMARK(BM_PngStbImage)->Unit(benchmark::kMillisecond);

void BM_DdsDxt5File(benchmark::State& state)
{
    Files();
    for (auto _ : state)
        benchmark::DoNotOptimize(LoadDds());
}
BENCHMARK(BM_DdsDxt5File)->Unit(benchmark::kMillisecond);
} // namespace
