#pragma once
// What a test needs to lay text out as the game does: DejaVu Sans (Debian
// package fonts-dejavu-core) copied into the data folder "Game" below the
// test's folder, that folder as the engine's file system, the font added to
// the engine under a name, and a null renderer as the engine's renderer.
#include "core/FontRegistry.h"
#include "core/Kelm.h"
#include "gfx/GfxRenderer.h"
#include "io/Config.h"
#include "io/FileSystemImpl.h"
#include "support/FileSystem.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>

namespace Tarvo::Test
{
inline const char* const kDejaVuSansFile = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";

// A fatal failure when a step fails (the caller returns on HasFatalFailure);
// whether the font is installed is the caller's to ask first.
inline void StartTextServices(const std::filesystem::path& folder, const std::string& fontName, int size,
                              std::shared_ptr<CFileSystem>& fileSystem, std::shared_ptr<IGfxRenderer>& renderer)
{
    namespace fs = std::filesystem;
    fs::create_directories(folder / "Game");
    fs::copy_file(kDejaVuSansFile, folder / "Game" / "DejaVuSans.ttf");
    fileSystem = MakeFileSystem((folder / "Game").string(), std::make_shared<CConfig>(std::shared_ptr<IXMLNode>()));
    ASSERT_NE(fileSystem, nullptr);
    CKelm::GetServiceSlots().fileSystem = fileSystem;
    SFontDesc font;
    font.source = "DejaVuSans.ttf";
    font.size = size;
    font.dynamic = true;
    ASSERT_TRUE(CKelm::GetCurrent()->AddFont(fontName, font));
    renderer = CreateGfxRenderer(nullptr, CKelm::GetCurrent(), RendererType::Null);
    ASSERT_NE(renderer, nullptr);
    CKelm::GetServiceSlots().renderer = renderer;
}

// Ends what StartTextServices made.
inline void StopTextServices(std::shared_ptr<CFileSystem>& fileSystem, std::shared_ptr<IGfxRenderer>& renderer)
{
    if (auto real = std::dynamic_pointer_cast<CGfxRenderer>(renderer))
        real->Finalize();
    renderer.reset();
    fileSystem.reset();
}
} // namespace Tarvo::Test
