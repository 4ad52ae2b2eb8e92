// Fuzzes font files through the engine's FreeType path: the input is a font
// file in a data folder reached through the renderer's file access, and a set
// of characters is rasterised from it at two sizes on a null device. A font
// that generates places every glyph inside its page (or past the pages, the
// default glyph's place), every page within the largest page side, and
// builds each page's pixels whole (none for a page without area).
#include "FuzzSupport.h"
#include "core/FontRegistry.h"
#include "gfx/GfxFontInstance.h"
#include "io/Config.h"
#include "io/FileSystemImpl.h"
#include "render/GfxFileSystem.h"
#include "render/null/NullRenderer.h"

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <set>
#include <string>

using namespace Tarvo;
using Fuzz::Check;

namespace
{
struct SFontFolder
{
    std::filesystem::path folder;
    std::shared_ptr<CFileSystem> files;
    std::shared_ptr<CGfxFileSystem> gfxFiles;
    std::shared_ptr<IRenderer> device;
};

SFontFolder& FontFolder()
{
    static SFontFolder* const state = []
    {
        auto* made = new SFontFolder;
        made->folder = Fuzz::ScratchFolder("font");
        const std::string pattern = made->folder.string();
        std::filesystem::create_directories(made->folder / "data");
        std::ofstream(made->folder / "data" / "fuzz.ttf").put('\0');
        auto config = std::make_shared<CConfig>(std::shared_ptr<IXMLNode>());
        config->SetString("FileSystem.RootPaths", pattern);
        made->files = std::make_shared<CFileSystem>();
        made->files->SetServices({config, nullptr, nullptr});
        Check(made->files->Initialize(false, false));
        std::shared_ptr<IFileSystem> files = made->files;
        made->gfxFiles = std::make_shared<CGfxFileSystem>([files] { return files; });
        CGfxFileSystem::SetInstance(made->gfxFiles);
        auto device = std::make_shared<cNullRenderer>();
        Check(device->Init(nullptr, 64, 64));
        made->device = device;
        return made;
    }();
    return *state;
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    Fuzz::QuietLog();
    SFontFolder& folder = FontFolder();
    {
        std::ofstream out(folder.folder / "data" / "fuzz.ttf", std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(data), std::streamsize(size));
    }
    folder.files->RefreshFileMap(nullptr);
    const std::set<int> characters = {' ', '!', 'A', 'g', 'W', '~', 0xA0, 0xE9, 0x416, 0x4E2D, 0x1F600, 0xFFFD};
    for (const int genSize : {3, 24})
    {
        SFontDesc desc;
        desc.source = "fuzz.ttf";
        desc.size = genSize;
        desc.genSize = genSize;
        CGfxFontInstance instance;
        if (!instance.Generate(desc, characters, folder.device))
            continue;
        Check(instance.IsReady());
        const size_t pages = instance.GetPageCount();
        for (size_t p = 0; p < pages; ++p)
        {
            const SFontPage& page = instance.GetPage(p);
            Check(page.width >= 0 && page.width <= CGfxFontInstance::kMaxPageSize);
            Check(page.height >= 0 && page.height <= CGfxFontInstance::kMaxPageSize);
            Check(instance.BuildPagePixels(p).size() == size_t(page.width) * size_t(page.height));
        }
        for (const auto& [code, glyph] : instance.GetGlyphs())
        {
            Check(glyph.width >= 0 && glyph.height >= 0);
            Check(glyph.page >= 0 && size_t(glyph.page) <= pages);
            if (size_t(glyph.page) < pages && glyph.width > 0 && glyph.height > 0)
            {
                const SFontPage& page = instance.GetPage(size_t(glyph.page));
                Check(glyph.x >= 0 && glyph.y >= 0);
                Check(glyph.x + glyph.width <= page.width && glyph.y + glyph.height <= page.height);
            }
        }
    }
    return 0;
}
