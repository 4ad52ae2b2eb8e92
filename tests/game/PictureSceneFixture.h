#pragma once
// A game scene that can hold pictures: the engine's classes, a core with a
// file system over a temporary "Game" folder (pictures written there with
// WritePng before SetUp are found) and a null graphics renderer, so that
// objects make real drawables; one scene made with CreateHierarchy.
//
// The including file compiles stb_image_write's implementation itself (as a
// file of its own, STB_IMAGE_WRITE_STATIC) and includes it before this.
#ifndef INCLUDE_STB_IMAGE_WRITE_H
#error "include <stb_image_write.h> with its implementation before this fixture"
#endif
#include "core/Kelm.h"
#include "gfx/GfxRenderer.h"
#include "scene/Hierarchy.h"

#include "support/FileSystem.h"
#include "support/TempDir.h"

#include "game/actions/ActionTestSupport.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace Tarvo::Test
{
class PictureSceneFixture : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(RegisterFlowTestClasses());
        ASSERT_NE(CKelm::CreateCore(), nullptr);
        std::filesystem::create_directories(GameFolder());
        m_fileSystem = MakeFileSystem(GameFolder().string());
        ASSERT_NE(m_fileSystem, nullptr);
        CKelm::GetServiceSlots().fileSystem = m_fileSystem;
        m_renderer = CreateGfxRenderer(nullptr, CKelm::GetCurrent(), RendererType::Null);
        ASSERT_NE(m_renderer, nullptr);
        CKelm::GetServiceSlots().renderer = m_renderer;
        m_scene = CreateHierarchy(false);
        ASSERT_NE(m_scene, nullptr);
    }
    void TearDown() override
    {
        if (m_scene && m_scene->IsAlive())
            m_scene->Finalize();
        m_scene.reset();
        if (auto renderer = std::dynamic_pointer_cast<CGfxRenderer>(m_renderer))
            renderer->Finalize();
        m_renderer.reset();
        m_fileSystem.reset();
        CKelm::ReleaseServiceSlots();
        CKelm::DestroyCore();
        CKelm::GetServiceSlots() = SKelmServiceSlots();
    }

    std::filesystem::path GameFolder() const { return m_dir.Path() / "Game"; }
    // A grey picture of that pixel size in the game folder.
    void WritePng(const std::string& name, int width, int height)
    {
        std::filesystem::create_directories(GameFolder());
        const std::vector<unsigned char> pixels(size_t(width) * size_t(height) * 4, 0x80);
        const std::string path = (GameFolder() / name).string();
        ASSERT_NE(stbi_write_png(path.c_str(), width, height, 4, pixels.data(), width * 4), 0) << name;
    }
    template <class T = CHierarchyObject>
    std::shared_ptr<T> Make(const std::string& name, const std::string& className,
                            const std::shared_ptr<IHierarchyObject>& parent = nullptr)
    {
        auto object = std::dynamic_pointer_cast<T>(m_scene->CreateObject(name, className, parent));
        EXPECT_NE(object, nullptr) << name;
        return object;
    }

    TempDir m_dir;
    std::shared_ptr<CFileSystem> m_fileSystem;
    std::shared_ptr<IGfxRenderer> m_renderer;
    std::shared_ptr<CHierarchy> m_scene;
};
} // namespace Tarvo::Test
