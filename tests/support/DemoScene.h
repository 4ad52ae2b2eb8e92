#pragma once
// A scene file of the demo's game folder, read into a fresh scene and entered
// (the engine's classes registered first; the core must exist); for
// in-process tests of the demo's own content.
#include "core/Kelm.h"
#include "io/MemoryStream.h"
#include "scene/Hierarchy.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#ifdef TARVO_DEMO_DIR
namespace Tarvo::Test
{
// Empty (with a test failure) when the file is missing or does not load.
inline std::shared_ptr<CHierarchy> LoadDemoScene(const std::string& file)
{
    CKelm::RegisterEngineClasses();
    std::ifstream in(std::filesystem::path(TARVO_DEMO_DIR) / "Game" / file, std::ios::binary);
    std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_FALSE(bytes.empty()) << file;
    std::shared_ptr<CHierarchy> scene = CHierarchy::Create(false);
    if (bytes.empty() || !scene->LoadFromXml(std::make_shared<CMemoryStreamReader>(&bytes, file.c_str()), true))
    {
        ADD_FAILURE() << file << " does not load";
        return nullptr;
    }
    scene->EnterLocation();
    return scene;
}
} // namespace Tarvo::Test
#endif
