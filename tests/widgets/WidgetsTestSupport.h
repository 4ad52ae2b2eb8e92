#pragma once
// What the widget tests share: an engine core whose font script has DejaVu
// Sans (Debian package fonts-dejavu-core) at 24 pixels as "Default" and
// "Text24", and a null graphics renderer installed as the core's renderer,
// so labels find their fonts the way the game finds them.
#include "core/FontRegistry.h"
#include "core/Kelm.h"
#include "gfx/GfxFont.h"
#include "gfx/GfxRenderer.h"
#include "io/Config.h"
#include "io/FileSystemImpl.h"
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

namespace Tarvo::Test
{
void RegisterWidgetTestClasses();

inline const char* kWidgetFontPath = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";

// Registers the engine's scene and widget classes once per process.
inline void StartWidgetClasses()
{
    static const bool started = []
    {
        RegisterReflectionClasses();
        RegisterSceneClasses();
        RegisterScene2DClasses();
        RegisterWidgetBaseClasses();
        RegisterWidgetClasses();
        RegisterWidgetTestClasses();
        return CRTTISystem::Get()._RegisterStaticTypes();
    }();
    ASSERT_TRUE(started);
}

class FontFixture : public testing::Test
{
protected:
    void SetUp() override
    {
        StartWidgetClasses();
        namespace fs = std::filesystem;
        if (!fs::exists(kWidgetFontPath))
            GTEST_SKIP() << "fonts-dejavu-core is not installed";
        fs::create_directories(m_dir.Path() / "Game");
        fs::copy_file(kWidgetFontPath, m_dir.Path() / "Game" / "DejaVuSans.ttf");
        ASSERT_NE(CKelm::CreateCore(), nullptr);
        auto config = std::make_shared<CConfig>(std::shared_ptr<IXMLNode>());
        m_fileSystem = MakeFileSystem((m_dir.Path() / "Game").string(), config);
        ASSERT_NE(m_fileSystem, nullptr);
        CKelm::GetServiceSlots().fileSystem = m_fileSystem;
        AddFont("Default", 24);
        AddFont("Text24", 24);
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

    static void AddFont(const std::string& name, int size)
    {
        SFontDesc desc;
        desc.source = "DejaVuSans.ttf";
        desc.size = size;
        desc.genSize = size;
        desc.dynamic = true;
        ASSERT_TRUE(CKelm::GetCurrent()->AddFont(name, desc));
    }

    std::shared_ptr<IGfxFont> Font(const std::string& name = "Text24") { return m_renderer->FindFont(name); }
    // The width of a text in the font, as the layout measures it.
    float Width(const std::string& text, const std::string& font = "Text24")
    {
        return Font(font)->MeasureText(text, nullptr, nullptr);
    }

    // A new hierarchy, finalized at the end of the test.
    std::shared_ptr<CHierarchy> MakeHierarchy(bool editor = false)
    {
        std::shared_ptr<CHierarchy> hierarchy = CreateHierarchy(editor);
        m_hierarchies.push_back(hierarchy);
        return hierarchy;
    }
    // An object of the class under the parent (the root when empty).
    template <class T>
    std::shared_ptr<T> Make(const std::string& className, const std::string& name,
                            const std::shared_ptr<IHierarchyObject>& parent = nullptr)
    {
        if (!m_scene)
            m_scene = MakeHierarchy();
        return std::dynamic_pointer_cast<T>(m_scene->CreateObject(name, className, parent));
    }

    TempDir m_dir;
    std::shared_ptr<CHierarchy> m_scene;
    std::vector<std::shared_ptr<CHierarchy>> m_hierarchies;
    std::shared_ptr<CFileSystem> m_fileSystem;
    std::shared_ptr<IGfxRenderer> m_renderer;
};
} // namespace Tarvo::Test
