#pragma once
// A scene file of the demo's game folder, read into a fresh scene and entered
// (the engine's classes registered first; the core must exist); for
// in-process tests of the demo's own content. The scene is read as the game
// reads it: its compiled twin in the folder the play command lays out (the
// test build lays it out), else, in a build without that folder, its XML.
#include "core/Kelm.h"
#include "io/MemoryStream.h"
#include "scene/Hierarchy.h"
#include "support/LogCapture.h"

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
#ifdef TARVO_DEMO_LAYOUT
    const std::string path =
        CHierarchy::GetBinaryFileName((std::filesystem::path(TARVO_DEMO_LAYOUT) / "Game" / file).string());
    const bool twin = true;
#else
    const std::string path = (std::filesystem::path(TARVO_DEMO_DIR) / "Game" / file).string();
    const bool twin = false;
#endif
    std::ifstream in(path, std::ios::binary);
    std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_FALSE(bytes.empty()) << path;
    std::shared_ptr<CHierarchy> scene = CHierarchy::Create(false);
    const auto reader = std::make_shared<CMemoryStreamReader>(&bytes, path.c_str());
    if (bytes.empty() || !(twin ? scene->LoadBinary(reader, true) : scene->LoadFromXml(reader, true)))
    {
        ADD_FAILURE() << file << " does not load";
        return nullptr;
    }
    scene->EnterLocation();
    return scene;
}

// A test of one demo scene: the core and a log capture from the start, the
// scene read by Load, all of it ended after the test.
class DemoSceneFixture : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_NE(CKelm::CreateCore(), nullptr);
        m_log = std::make_unique<LogCapture>();
    }
    void TearDown() override
    {
        if (m_scene && m_scene->IsAlive())
            m_scene->Finalize();
        m_scene.reset();
        m_log.reset();
        CKelm::DestroyCore();
        CKelm::GetServiceSlots() = SKelmServiceSlots();
    }
    void Load(const std::string& file)
    {
        m_scene = LoadDemoScene(file);
        ASSERT_NE(m_scene, nullptr);
    }
    // An object of the scene's "Screen".
    template <class T> std::shared_ptr<T> Find(const std::string& path) const
    {
        return std::dynamic_pointer_cast<T>(m_scene->FindObjectByPath("Screen." + path));
    }

    std::unique_ptr<LogCapture> m_log;
    std::shared_ptr<CHierarchy> m_scene;
};
} // namespace Tarvo::Test
#endif
