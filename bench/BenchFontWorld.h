#pragma once
// The text benchmarks' world: a core over a temporary game folder that holds
// the system's DejaVu Sans, with the font "Text24" (24 px, dynamic) added and
// the Null renderer made.
#include "core/FontRegistry.h"
#include "core/Kelm.h"
#include "gfx/GfxRenderer.h"
#include "io/Config.h"
#include "io/FileSystemImpl.h"
#include "support/FileSystem.h"
#include "support/TempDir.h"

#include <filesystem>
#include <memory>

namespace Tarvo::Bench
{
inline constexpr const char* kDejaVuSansPath = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";

// False (and nothing made past the failing step) when the font file or the
// core is missing; the renderer may still be empty.
inline bool MakeFontWorld(const Test::TempDir& dir, std::shared_ptr<CFileSystem>& fileSystem,
                          std::shared_ptr<IGfxRenderer>& renderer)
{
    namespace fs = std::filesystem;
    if (!fs::exists(kDejaVuSansPath))
        return false;
    fs::create_directories(dir.Path() / "Game");
    fs::copy_file(kDejaVuSansPath, dir.Path() / "Game" / "DejaVuSans.ttf");
    if (!CKelm::CreateCore())
        return false;
    fileSystem = Test::MakeFileSystem((dir.Path() / "Game").string(),
                                      std::make_shared<CConfig>(std::shared_ptr<IXMLNode>()));
    CKelm::GetServiceSlots().fileSystem = fileSystem;
    SFontDesc desc;
    desc.source = "DejaVuSans.ttf";
    desc.size = 24;
    desc.genSize = 24;
    desc.dynamic = true;
    CKelm::GetCurrent()->AddFont("Text24", desc);
    renderer = CreateGfxRenderer(nullptr, CKelm::GetCurrent(), RendererType::Null);
    return true;
}
} // namespace Tarvo::Bench
