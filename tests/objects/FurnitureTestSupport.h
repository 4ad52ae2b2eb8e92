#pragma once
// What the scene furniture tests share: an engine core with the settings
// store, a game folder holding DejaVu Sans (Debian package fonts-dejavu-core)
// as the font "Default" at 24 pixels, a graphics renderer on the null device,
// and a dictionary of the test's own in the locale slot; a 2D scene whose own
// zoom area the test chooses; and an action that notes when it fires.
#include "core/Kelm.h"
#include "gfx/GfxRenderer.h"
#include "io/Config.h"
#include "io/FileSystemImpl.h"
#include "io/LocaleSystem.h"
#include "scene/ActionLogic.h"
#include "scene/Hierarchy.h"
#include "scene2d/BaseScene2D.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

namespace Tarvo::Test
{
inline const char* kFurnitureFontPath = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";

// A dictionary in memory: a missing key gives the key, an empty key nothing.
class CTestDictionary final : public ILocaleSystem
{
public:
    std::map<std::string, std::string> texts;

    void Reload(const std::vector<std::string>&) override {}
    void LoadDictionaries(const std::string&) override {}
    bool TryGetText(const char* key, std::string& out) override;
    std::string GetText(const char* key) override;
    std::string ExpandString(const std::string& text) override { return text; }
    bool ContainsKey(const std::string& key) override { return texts.count(key) != 0; }
    void GetUsedCharacters(std::set<uint32_t>&) override {}
    std::shared_ptr<ILocaleEditor> GetLocaleEditor() override { return nullptr; }
    void SetFlag(bool) override {}
    bool GetFlag() override { return false; }
};

// A 2D scene whose own zoom area is what the test sets.
class CZoomAreaTestScene : public CBaseScene2D
{
    TARVO_DECLARE_CLASS(CZoomAreaTestScene, CBaseScene2D)

public:
    const SZoomArea& GetDefaultZoomArea() const override { return m_area; }
    // The area, with a manual largest zoom of 4.
    void SetDefaultArea(const rect& area)
    {
        m_area.Area = area;
        m_area.MaxZoom = kMaxZoomManual;
        m_area.MaxZoomFactor = 4.0f;
    }

private:
    SZoomArea m_area;
};

// Notes "<name>" in Fired() when fired; true.
class CTapNoteAction : public CActionLogic
{
    TARVO_DECLARE_CLASS(CTapNoteAction, CActionLogic)

public:
    bool DoFireAction() override;
    static std::vector<std::string>& Fired();
};

// Registers the engine's scene classes and the test classes once.
void RegisterFurnitureTestClasses();

class FurnitureFixture : public testing::Test
{
protected:
    void SetUp() override;
    void TearDown() override;

    // A new hierarchy (an editor hierarchy when asked), finalized at the end.
    std::shared_ptr<CHierarchy> MakeHierarchy(bool editor = false);
    // An object of the class under the parent in the hierarchy (the test's
    // game hierarchy when none is given).
    template <class T>
    std::shared_ptr<T> Make(const std::string& className, const std::string& name,
                            const std::shared_ptr<IHierarchyObject>& parent = nullptr,
                            std::shared_ptr<CHierarchy> hierarchy = nullptr)
    {
        if (!hierarchy)
            hierarchy = m_scene;
        auto object = std::dynamic_pointer_cast<T>(hierarchy->CreateObject(name, className, parent));
        EXPECT_NE(object, nullptr) << className << " " << name;
        return object;
    }
    // Loads the XML text into the hierarchy (clearing it).
    bool LoadXml(CHierarchy& hierarchy, const std::string& text);

    TempDir m_dir;
    std::shared_ptr<CConfig> m_config;
    std::shared_ptr<CFileSystem> m_fileSystem;
    std::shared_ptr<IGfxRenderer> m_renderer;
    std::shared_ptr<CTestDictionary> m_dictionary;
    std::shared_ptr<CHierarchy> m_scene;
    std::vector<std::shared_ptr<CHierarchy>> m_hierarchies;
};
} // namespace Tarvo::Test
