#pragma once
// What the cloth and physics tests share: the scene, 2D, widget and effects
// classes registered once per process, an engine core with a file system over
// a temporary "Game" folder and a null graphics renderer (so that widgets can
// make drawables), and scenes made or loaded from XML text.
#include "core/Kelm.h"
#include "effects/EffectsClasses.h"
#include "gfx/GfxRenderer.h"
#include "io/Config.h"
#include "io/FileSystemImpl.h"
#include "io/MemoryStream.h"
#include "reflection/RttiSystem.h"
#include "scene/Hierarchy.h"
#include "scene/SceneClasses.h"
#include "scene2d/Scene2DClasses.h"
#include "widgets/Widget.h"
#include "widgets/WidgetClasses.h"

#include "support/FileSystem.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace Tarvo::Test
{
inline void StartSceneEffectClasses()
{
    static const bool started = []
    {
        RegisterReflectionClasses();
        RegisterSceneClasses();
        RegisterScene2DClasses();
        RegisterWidgetBaseClasses();
        RegisterWidgetClasses();
        RegisterEffectsClasses();
        return CRTTISystem::Get()._RegisterStaticTypes();
    }();
    ASSERT_TRUE(started);
}

class SceneFixture : public testing::Test
{
protected:
    void SetUp() override
    {
        StartSceneEffectClasses();
        std::filesystem::create_directories(m_dir.Path() / "Game");
        ASSERT_NE(CKelm::CreateCore(), nullptr);
        auto config = std::make_shared<CConfig>(std::shared_ptr<IXMLNode>());
        m_fileSystem = MakeFileSystem((m_dir.Path() / "Game").string(), config);
        ASSERT_NE(m_fileSystem, nullptr);
        CKelm::GetServiceSlots().fileSystem = m_fileSystem;
        m_renderer = CreateGfxRenderer(nullptr, CKelm::GetCurrent(), RendererType::Null);
        ASSERT_NE(m_renderer, nullptr);
        CKelm::GetServiceSlots().renderer = m_renderer;
    }
    void TearDown() override
    {
        for (const std::shared_ptr<CHierarchy>& hierarchy : m_hierarchies)
            if (hierarchy->IsAlive())
                hierarchy->Finalize();
        m_hierarchies.clear();
        m_scene.reset();
        if (auto renderer = std::dynamic_pointer_cast<CGfxRenderer>(m_renderer))
            renderer->Finalize();
        m_renderer.reset();
        m_fileSystem.reset();
        if (CKelm::GetCurrent())
        {
            CKelm::ReleaseServiceSlots();
            CKelm::DestroyCore();
        }
    }

    // A new hierarchy, finalized at the end of the test.
    std::shared_ptr<CHierarchy> MakeHierarchy(bool editor = false)
    {
        std::shared_ptr<CHierarchy> hierarchy = CreateHierarchy(editor);
        m_hierarchies.push_back(hierarchy);
        return hierarchy;
    }
    // An object of the class under the parent (the root of m_scene when empty).
    template <class T>
    std::shared_ptr<T> Make(const std::string& className, const std::string& name,
                            const std::shared_ptr<IHierarchyObject>& parent = nullptr)
    {
        if (!m_scene)
            m_scene = MakeHierarchy();
        return std::dynamic_pointer_cast<T>(m_scene->CreateObject(name, className, parent));
    }
    // A hierarchy loaded from the XML text of a scene file (empty when it fails).
    std::shared_ptr<CHierarchy> LoadScene(const std::string& xml, bool editor = false)
    {
        std::shared_ptr<CHierarchy> hierarchy = MakeHierarchy(editor);
        std::vector<uint8_t> bytes(xml.begin(), xml.end());
        if (!hierarchy->LoadFromXml(std::make_shared<CMemoryStreamReader>(&bytes, "scene"), true))
            return nullptr;
        return hierarchy;
    }
    template <class T> static std::shared_ptr<T> Find(const std::shared_ptr<CHierarchy>& scene, const std::string& path)
    {
        return std::dynamic_pointer_cast<T>(scene->FindObjectByPath(path));
    }

    TempDir m_dir;
    std::shared_ptr<CHierarchy> m_scene;
    std::vector<std::shared_ptr<CHierarchy>> m_hierarchies;
    std::shared_ptr<CFileSystem> m_fileSystem;
    std::shared_ptr<IGfxRenderer> m_renderer;
};
} // namespace Tarvo::Test
