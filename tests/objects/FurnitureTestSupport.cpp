/*
 * Builds and dismantles the engine environment around each furniture test. SetUp registers the
 * classes, then fills the core's service slots in turn with settings, files, texts and renderer
 * before it makes the default hierarchy. Hierarchies made through the fixture are kept in a list,
 * which TearDown finalizes while the renderer and core still exist. Class registration and the
 * list of fired actions live in function statics, so they outlast a single test.
 */
#include "FurnitureTestSupport.h"

#include "core/FontRegistry.h"
#include "io/MemoryStream.h"
#include "objects/ObjectsClasses.h"
#include "reflection/ClassRegistration.h"
#include "reflection/RttiSystem.h"
#include "scene/SceneClasses.h"
#include "scene2d/Scene2DClasses.h"
#include "support/FileSystem.h"
#include "widgets/Widget.h"

#include <filesystem>

namespace Tarvo::Test
{
bool CTestDictionary::TryGetText(const char* key, std::string& out)
{
    // A null or empty key leaves out untouched, so GetText returns an empty string for it.
    if (key == nullptr || *key == '\0')
        return false;
    const auto found = texts.find(key);
    if (found == texts.end())
    {
        // The key is handed back even though the result is false; GetText ignores the result and
        // relies on this, so "TXT_A" without an entry reads as "TXT_A".
        out = key;
        return false;
    }
    out = found->second;
    return true;
}

std::string CTestDictionary::GetText(const char* key)
{
    std::string out;
    TryGetText(key, out);
    return out;
}

TARVO_IMPLEMENT_CLASS(CZoomAreaTestScene, 0)

bool CZoomAreaTestScene::RegisterFields(const std::shared_ptr<CClassTypeInfo>&)
{
    return true;
}

TARVO_IMPLEMENT_CLASS(CTapNoteAction, 0)

bool CTapNoteAction::RegisterFields(const std::shared_ptr<CClassTypeInfo>&)
{
    return true;
}

bool CTapNoteAction::DoFireAction()
{
    Fired().push_back(GetName());
    return true;
}

std::vector<std::string>& CTapNoteAction::Fired()
{
    static std::vector<std::string> fired;
    return fired;
}

void RegisterFurnitureTestClasses()
{
    // The initializer runs once per process and its result is kept, so a failed registration fails
    // the assertion below on each later call too.
    static const bool registered = []
    {
        RegisterReflectionClasses();
        RegisterSceneClasses();
        RegisterScene2DClasses();
        RegisterWidgetBaseClasses();
        RegisterObjectsClasses();
        CZoomAreaTestScene::GetStaticTypeInfo();
        CTapNoteAction::GetStaticTypeInfo();
        return CRTTISystem::Get()._RegisterStaticTypes();
    }();
    ASSERT_TRUE(registered);
}

void FurnitureFixture::SetUp()
{
    RegisterFurnitureTestClasses();
    namespace fs = std::filesystem;
    if (!fs::exists(kFurnitureFontPath))
        GTEST_SKIP() << "fonts-dejavu-core is not installed";
    fs::create_directories(m_dir.Path() / "Game");
    fs::copy_file(kFurnitureFontPath, m_dir.Path() / "Game" / "DejaVuSans.ttf");
    ASSERT_NE(CKelm::CreateCore(), nullptr);
    m_config = std::make_shared<CConfig>(std::shared_ptr<IXMLNode>());
    CKelm::GetServiceSlots().config = m_config;
    m_fileSystem = MakeFileSystem((m_dir.Path() / "Game").string(), m_config);
    ASSERT_NE(m_fileSystem, nullptr);
    CKelm::GetServiceSlots().fileSystem = m_fileSystem;
    m_dictionary = std::make_shared<CTestDictionary>();
    CKelm::GetServiceSlots().localeSystem = m_dictionary;
    SFontDesc desc;
    desc.source = "DejaVuSans.ttf";
    desc.size = 24;
    desc.genSize = 24;
    desc.dynamic = true;
    ASSERT_TRUE(CKelm::GetCurrent()->AddFont("Default", desc));
    m_renderer = CreateGfxRenderer(nullptr, CKelm::GetCurrent(), RendererType::Null);
    ASSERT_NE(m_renderer, nullptr);
    CKelm::GetServiceSlots().renderer = m_renderer;
    m_scene = MakeHierarchy();
    // The list is shared by all tests in the process, so names noted by an earlier test are
    // dropped here.
    CTapNoteAction::Fired().clear();
}

void FurnitureFixture::TearDown()
{
    // A test may have finalized a hierarchy itself, hence the IsAlive check.
    for (const std::shared_ptr<CHierarchy>& hierarchy : m_hierarchies)
        if (hierarchy->IsAlive())
            hierarchy->Finalize();
    m_hierarchies.clear();
    m_scene.reset();
    // When SetUp skipped or failed early, GoogleTest still calls TearDown; the cast of a null
    // renderer then gives null and the block is passed over.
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

std::shared_ptr<CHierarchy> FurnitureFixture::MakeHierarchy(bool editor)
{
    std::shared_ptr<CHierarchy> hierarchy = CreateHierarchy(editor);
    // This shared reference keeps the hierarchy until TearDown, even if the test drops its own
    // pointer.
    m_hierarchies.push_back(hierarchy);
    return hierarchy;
}

bool FurnitureFixture::LoadXml(CHierarchy& hierarchy, const std::string& text)
{
    std::vector<uint8_t> bytes(text.begin(), text.end());
    return hierarchy.LoadFromXml(std::make_shared<CMemoryStreamReader>(&bytes, "content"), true);
}
} // namespace Tarvo::Test
