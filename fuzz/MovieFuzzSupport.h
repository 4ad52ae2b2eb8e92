#pragma once
// The shared body of the movie decoder fuzz targets: the input becomes a movie
// file in a scratch folder read through the renderer's file access; the
// decoder loads it, plays forward, seeks back, renders into textures of both
// upload formats (whose bounds ASan guards), unloads and loads again.
#include "../tests/render/MovieTestSupport.h"
#include "FuzzSupport.h"
#include "io/Config.h"
#include "io/FileSystemImpl.h"
#include "io/XmlNode.h"
#include "render/GfxFileSystem.h"
#include "render/IRenderer.h"
#include "render/movie/MovieDecoder.h"

#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

namespace Tarvo::Fuzz
{
// The scratch folder and the file access over it, made once per process.
struct SMovieFuzzFiles
{
    std::filesystem::path folder;
    std::shared_ptr<CFileSystem> fileSystem;
    std::shared_ptr<CGfxFileSystem> gfxFileSystem;

    SMovieFuzzFiles()
    {
        folder = std::filesystem::temp_directory_path() / ("tarvo_fuzz_movie_" + std::to_string(getpid()));
        std::filesystem::create_directories(folder);
        auto config = std::make_shared<CConfig>(std::shared_ptr<IXMLNode>());
        config->SetString("FileSystem.RootPaths", folder.string());
        fileSystem = std::make_shared<CFileSystem>();
        fileSystem->SetServices({config, nullptr, nullptr});
        Check(fileSystem->Initialize(false, false));
        auto source = fileSystem;
        gfxFileSystem = std::make_shared<CGfxFileSystem>([source] { return std::shared_ptr<IFileSystem>(source); });
        CGfxFileSystem::SetInstance(gfxFileSystem);
    }
    ~SMovieFuzzFiles()
    {
        std::error_code error;
        std::filesystem::remove_all(folder, error);
    }
};

inline int FuzzMovie(const uint8_t* data, size_t size, const char* name)
{
    QuietLog();
    static SMovieFuzzFiles files;
    {
        std::ofstream out(files.folder / name, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(data), std::streamsize(size));
    }
    files.fileSystem->RefreshFileMap(nullptr);

    auto decoder = CreateMovieDecoder(name);
    Check(decoder != nullptr);
    for (int load = 0; load < 2; ++load)
    {
        if (!decoder->DoLoad())
            return 0;
        int width = 0, height = 0;
        std::vector<std::shared_ptr<ITexture>> textures;
        if (decoder->GetTextureSize(width, height))
        {
            // The decoders refuse sides above their stated maximum; keep the
            // fuzzer's memory small.
            Check(width >= 1 && height >= 1 && width <= kMaxMovieSide && height <= kMaxMovieSide);
            width = std::clamp(width, 1, 256);
            height = std::clamp(height, 1, 256);
            textures.push_back(std::make_shared<Test::CRecordingTexture>(width, height, kMovieTextureColour));
            textures.push_back(std::make_shared<Test::CRecordingTexture>(width, height, kMovieTextureYCbCrA));
            // A texture smaller than the picture.
            textures.push_back(std::make_shared<Test::CRecordingTexture>(3, 2, kMovieTextureColour));
        }
        const float times[] = {0.0f, 0.05f, 0.3f, 0.1f, 1.0f, 0.5f};
        for (float time : times)
        {
            if (!decoder->Update(time, true))
                continue;
            for (const auto& texture : textures)
                decoder->Render(texture);
        }
        decoder->Rewind();
        if (decoder->Update(0.0f, false))
            for (const auto& texture : textures)
                decoder->Render(texture);
        decoder->Unload();
    }
    return 0;
}
} // namespace Tarvo::Fuzz
