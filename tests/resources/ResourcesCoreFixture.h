#pragma once
// A core for tests of the resources folder: an empty settings store, the
// build-settings and resources settings classes registered, and on request a
// file system over the temporary folder's "Game" root. The core goes after
// each test.
#include "core/Kelm.h"
#include "effects/EffectsClasses.h"
#include "io/Config.h"
#include "io/FileSystemImpl.h"
#include "io/XmlNode.h"
#include "project/ProjectClasses.h"
#include "reflection/RttiSystem.h"
#include "resources/TextureInformationManager.h"
#include "resources/buildsettings/BuildSettings.h"
#include "resources/resourceinfo/ResourceSettingsClasses.h"
#include "scene/SceneClasses.h"

#include "support/Files.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace Tarvo::Test
{
inline void RegisterBuildSettingsClassesOnce()
{
    static const bool registered = []
    {
        RegisterReflectionClasses();
        RegisterSceneClasses();
        RegisterBuildSettingsClasses();
        RegisterResourceSettingsClasses();
        RegisterProjectClasses();
        RegisterEffectsClasses();
        return CRTTISystem::Get()._RegisterStaticTypes();
    }();
    ASSERT_TRUE(registered);
}

// The names of a texture list, in its order.
inline std::vector<std::string> TextureKeys(const TextureList& list)
{
    std::vector<std::string> names;
    for (const auto& entry : list)
        names.push_back(entry.first);
    return names;
}

class ResourcesCoreFixture : public testing::Test
{
protected:
    void SetUp() override
    {
        RegisterBuildSettingsClassesOnce();
        ASSERT_NE(CKelm::CreateCore(), nullptr);
        m_config = std::make_shared<CConfig>(std::shared_ptr<IXMLNode>());
        CKelm::GetServiceSlots().config = m_config;
        std::filesystem::create_directories(m_dir.Path() / "Game");
    }
    void TearDown() override
    {
        CKelm::ReleaseServiceSlots();
        CKelm::DestroyCore();
    }
    // Starts a file system over the "Game" folder (language "en").
    void Mount()
    {
        m_config->SetString("FileSystem.RootPaths", m_dir / "Game");
        m_config->SetString("CURRENT_LANGUAGE", "en");
        auto fileSystem = std::make_shared<CFileSystem>();
        fileSystem->SetServices({m_config, nullptr, nullptr});
        ASSERT_TRUE(fileSystem->Initialize(false, false));
        CKelm::GetServiceSlots().fileSystem = fileSystem;
    }
    // A file in the "Game" folder.
    void Write(const std::string& name, const std::string& bytes) { WriteFile(m_dir.Path() / "Game" / name, bytes); }

    TempDir m_dir;
    std::shared_ptr<CConfig> m_config;
};
} // namespace Tarvo::Test
