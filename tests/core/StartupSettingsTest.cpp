// Engine start-up decisions that depend on the start-up record, the settings
// file and the device: the low-resource decision, the renderer type, the
// switches written over the settings file, the start-up project, the atlas
// setting, build simulation and an unknown device.
#include "audio/MusicManager.h"
#include "audio/SoundManager.h"
#include "core/DeviceTypes.h"
#include "core/Kelm.h"
#include "core/StartupParams.h"
#include "gfx/GfxRenderer.h"
#include "io/Config.h"
#include "io/FileSystem.h"
#include "io/MemoryStream.h"
#include "io/PackageCreator.h"
#include "io/PackageFormat.h"
#include "GameFolderFixture.h"
#include "support/LogCapture.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

using namespace Tarvo;
namespace fs = std::filesystem;

namespace
{
// A settings file with the given options (name, value), in order.
std::string SettingsText(const std::vector<std::pair<std::string, std::string>>& options)
{
    std::string text = "<?xml version=\"1.0\"?>\n<Config>\n";
    for (const auto& [name, value] : options)
        text += "  <OPTION NAME=\"" + name + "\">" + value + "</OPTION>\n";
    return text + "</Config>\n";
}

// The value of a key as text, or nothing when the key is missing.
std::optional<std::string> Setting(IKelm* core, const std::string& key)
{
    std::string value;
    if (!core || !core->GetConfig() || !core->GetConfig()->GetString(key, value))
        return std::nullopt;
    return value;
}

class StartupSettingsTest : public Tarvo::Test::GameFolderFixture
{
protected:
    void WriteSettings(const std::vector<std::pair<std::string, std::string>>& options)
    {
        WriteSettingsFile(SettingsText(options));
    }

    // The main packages, holding a project unless told otherwise.
    void MakePackages(bool withProject = true, bool mobile = false)
    {
        if (withProject)
            MakeMainPackages({{"project_test.kelmproject", Tarvo::Test::kOneProjectXml}}, mobile);
        else
            MakeMainPackages({{"readme.txt", "no project here"}}, mobile);
    }
};

// A catalogue device whose "LowResourcesResolution" is replaced for the test and
// put back afterwards (the catalogue lives for the whole process, and a
// property cannot be removed, so only devices that have one are used).
class DeviceLimit
{
public:
    DeviceLimit(const char* device, const char* limit) : m_info(FindDevice(device))
    {
        const char* old = m_info ? m_info->GetProperty("LowResourcesResolution") : nullptr;
        if (old == nullptr)
        {
            m_info = nullptr;
            return;
        }
        m_old = old;
        m_info->SetProperty("LowResourcesResolution", limit);
    }
    ~DeviceLimit()
    {
        if (m_info != nullptr && m_old)
            m_info->SetProperty("LowResourcesResolution", m_old->c_str());
    }
    DeviceLimit(const DeviceLimit&) = delete;
    DeviceLimit& operator=(const DeviceLimit&) = delete;
    IDeviceTypeInfo* Get() const { return m_info; }

private:
    static IDeviceTypeInfo* FindDevice(const char* name)
    {
        for (const auto& info : GetBuiltInDeviceTypeInfos())
            if (std::string(info->GetName()) == name)
                return info.get();
        return nullptr;
    }
    IDeviceTypeInfo* m_info;
    std::optional<std::string> m_old;
};
} // namespace

// ---- Low resources

TEST_F(StartupSettingsTest, TheLowResourceDecisionReachesTheFileSystem)
{
    // android_smartphone: first display mode 800x480, a limit of its own that
    // the test replaces with 1024:768.
    DeviceLimit limit("android_smartphone", "1024:768");
    ASSERT_NE(limit.Get(), nullptr);
    ASSERT_FALSE(limit.Get()->GetDisplayModes().empty());
    ASSERT_EQ(limit.Get()->GetDisplayModes().front().Width, 800);

    struct Case
    {
        const char* label;
        const char* device;
        int mode;
        float width;
        float height;
        bool low;
    };
    const Case cases[] = {
        {"screen exactly at the limit", "android_smartphone", 0, 1024, 768, true},
        {"screen one pixel wider", "android_smartphone", 0, 1025, 768, false},
        {"screen one pixel taller", "android_smartphone", 0, 1024, 769, false},
        {"no screen size: the first display mode (800x480)", "android_smartphone", 0, -1, -1, true},
        {"only the width given: the first display mode, not 5000", "android_smartphone", 0, 5000, -1, true},
        {"mode 1 is on whatever the screen", "android_smartphone", 1, 5000, 5000, true},
        {"mode 2 is off under the limit", "android_smartphone", 2, 100, 100, false},
        {"mode 7 counts as off", "android_smartphone", 7, 100, 100, false},
        {"a device without a limit is never low", "windows", 0, 100, 100, false},
        {"mode 1 on the desktop", "windows", 1, -1, -1, true},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.label);
        MakePackages(true, std::string(c.device) != "windows");
        m_record.deviceName = c.device;
        m_record.lowResourceMode = c.mode;
        m_record.screenWidth = c.width;
        m_record.screenHeight = c.height;
        IKelm* core = Start();
        ASSERT_NE(core, nullptr);
        ASSERT_NE(core->GetFileSystem(), nullptr);
        EXPECT_EQ(core->GetFileSystem()->IsLowResources(), c.low);
        CKelm::Finalize();
    }
}

// ---- Renderer type

TEST_F(StartupSettingsTest, TheRendererTypeFollowsTheSettingIgnoringCase)
{
    MakePackages();
    struct Case
    {
        const char* name; // null: the key is missing
        int type;
    };
    const Case cases[] = {
        {"Direct3D11", 7}, {"direct3d10", 6}, {"DIRECT3D9", 0}, {"Direct3d8", 2}, {"opengl", 1},
        {"OpenGLsl", 5},   {"Direct3D12", 3}, {"", 3},          {nullptr, 3},     {"nUlL", -1},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name ? c.name : "(missing)");
        m_record.rendererName = c.name;
        Tarvo::Test::LogCapture log;
        IKelm* core = Start();
        ASSERT_NE(core, nullptr);
        // Every type runs: the Direct3D ones fall back to the null device here,
        // where there is no window to draw into.
        ASSERT_NE(core->GetRenderer(), nullptr);
        EXPECT_EQ(core->GetRenderer()->GetType(), c.type);
        const bool direct3d = c.type != -1 && c.type != 1 && c.type != 5;
        EXPECT_EQ(log.Count("RenderSystem failed to init!"), direct3d ? 1u : 0u);
        EXPECT_TRUE(log.Contains("Tarvo core was created"));
        // An empty text is not stored.
        EXPECT_EQ(Setting(core, "RendererType"),
                  c.name && *c.name ? std::optional<std::string>(c.name) : std::nullopt);

        // Shutdown completes with or without a renderer.
        log.Clear();
        CKelm::Finalize();
        EXPECT_EQ(CKelm::GetCurrent(), nullptr);
        EXPECT_TRUE(log.Contains("Finalizing renderer..."));
        EXPECT_TRUE(log.Contains("Destroying Renderer internals..."));
        EXPECT_TRUE(log.Contains("Tarvo core destroying finished"));
    }
}

TEST_F(StartupSettingsTest, TheSettingsFilesRendererIsUsedWhenTheRecordNamesNone)
{
    MakePackages();
    WriteSettings({{"RendererType", "Null"}});
    m_record.rendererName = nullptr;
    IKelm* core = Start();
    ASSERT_NE(core, nullptr);
    ASSERT_NE(core->GetRenderer(), nullptr);
    EXPECT_EQ(core->GetRenderer()->GetType(), -1);
}

// ---- Switches and texts over the settings file

TEST_F(StartupSettingsTest, RecordSwitchesReplaceTheFilesValuesOnlyWhenGiven)
{
    MakePackages();
    struct Case
    {
        const char* label;
        std::vector<std::pair<std::string, std::string>> file;
        int32_t useSave, noMusic, noSound, fakeDe, useAtlas;
        const char* language;
        // Expected settings afterwards (nullopt: missing) and the effects.
        std::optional<std::string> useSaveAfter, noMusicAfter, noSoundAfter, fakeDeAfter, languageAfter;
        bool soundDisabled, musicDisabled;
    };
    // clang-format off
    const std::vector<std::pair<std::string, std::string>> fileOn = {
        {"USE_SAVE", "5"}, {"NO_MUSIC", "1"}, {"NO_SOUND", "1"}, {"FAKE_DE", "1"}, {"CURRENT_LANGUAGE", "de"}};
    const Case cases[] = {
        {"unset fields leave the file", fileOn, -1, -1, -1, -1, -1, nullptr, "5", "1", "1", "1", "de", true, true},
        {"0 overrides a stored 1", fileOn, 0, 0, 0, 0, 0, "de", "0", "0", "0", "0", "de", false, false},
        {"2 is written and disables nothing", {}, 2, 2, 2, 2, -1, "de", "2", "2", "2", "2", "de", false, false},
        {"a stored 2 disables nothing", {{"NO_MUSIC", "2"}, {"NO_SOUND", "2"}}, -1, -1, -1, -1, -1, "de",
         std::nullopt, "2", "2", std::nullopt, "de", false, false},
        {"nothing anywhere: keys stay missing", {}, -1, -1, -1, -1, -1, nullptr, std::nullopt, std::nullopt,
         std::nullopt, std::nullopt, std::nullopt, false, false},
        {"1 from the record disables both", {}, -1, 1, 1, -1, -1, "de", std::nullopt, "1", "1", std::nullopt, "de",
         true, true},
    };
    // clang-format on
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.label);
        WriteSettings(c.file);
        m_record.useSave = c.useSave;
        m_record.noMusic = c.noMusic;
        m_record.noSound = c.noSound;
        m_record.fakeDe = c.fakeDe;
        m_record.useAtlas = c.useAtlas;
        m_record.language = c.language;
        IKelm* core = Start();
        ASSERT_NE(core, nullptr);
        EXPECT_EQ(Setting(core, "USE_SAVE"), c.useSaveAfter);
        EXPECT_EQ(Setting(core, "NO_MUSIC"), c.noMusicAfter);
        EXPECT_EQ(Setting(core, "NO_SOUND"), c.noSoundAfter);
        EXPECT_EQ(Setting(core, "FAKE_DE"), c.fakeDeAfter);
        EXPECT_EQ(Setting(core, "CURRENT_LANGUAGE"), c.languageAfter);
        ASSERT_NE(core->GetSoundManager(), nullptr);
        EXPECT_EQ(core->GetSoundManager()->IsDisabled(), c.soundDisabled);
        ASSERT_NE(CMusicManager::GetInstance(), nullptr);
        EXPECT_EQ(CMusicManager::GetInstance()->IsDisabled(), c.musicDisabled);
        CKelm::Finalize();
    }
}

TEST_F(StartupSettingsTest, TheRootPathsOfTheRecordReplaceTheFiles)
{
    MakePackages();
    WriteSettings({{"FileSystem.RootPaths", (m_dir.Path() / "Elsewhere").string()}});
    IKelm* core = Start();
    ASSERT_NE(core, nullptr);
    EXPECT_EQ(Setting(core, "FileSystem.RootPaths"), m_root);
    EXPECT_TRUE(core->GetFileSystem()->FileExists("project_test.kelmproject"));
}

// ---- Start-up project

TEST_F(StartupSettingsTest, AMissingOrEmptyStartupProjectBecomesTheFoundProject)
{
    struct Case
    {
        const char* label;
        std::optional<std::string> stored; // in the settings file
        bool projectInPackage;
        std::optional<std::string> expected;
    };
    const Case cases[] = {
        {"missing", std::nullopt, true, "project_test.kelmproject"},
        {"present but empty", std::string(), true, "project_test.kelmproject"},
        {"named by the file: kept", std::string("mine.kelmproject"), true, "mine.kelmproject"},
        // The settings store keeps no empty texts.
        {"missing and none found: stays missing", std::nullopt, false, std::nullopt},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.label);
        MakePackages(c.projectInPackage);
        if (c.stored)
            WriteSettings({{"STARTUP_PROJECT", *c.stored}});
        else
            WriteSettings({});
        IKelm* core = Start();
        ASSERT_NE(core, nullptr);
        EXPECT_EQ(Setting(core, "STARTUP_PROJECT"), c.expected);
        CKelm::Finalize();
    }
}

// ---- Atlases

TEST_F(StartupSettingsTest, IsAtlasUsedStoresFalseForAMissingKey)
{
    MakePackages();
    IKelm* core = Start();
    ASSERT_NE(core, nullptr);
    CKelm* kelm = CKelm::GetCurrent();

    // A settings store without the key (start-up's atlas manager has already
    // read the original one).
    auto fresh = std::make_shared<CConfig>(std::shared_ptr<IXMLNode>());
    const std::shared_ptr<IConfig> original = CKelm::GetServiceSlots().config;
    CKelm::GetServiceSlots().config = fresh;
    bool stored = true;
    EXPECT_FALSE(fresh->GetBool("UseAtlas", stored));
    EXPECT_FALSE(kelm->IsAtlasUsed());
    ASSERT_TRUE(fresh->GetBool("UseAtlas", stored));
    EXPECT_FALSE(stored);

    // A stored value is read, not replaced.
    fresh->SetInt("UseAtlas", 1);
    EXPECT_TRUE(kelm->IsAtlasUsed());
    EXPECT_EQ(Setting(core, "UseAtlas"), "1");
    CKelm::GetServiceSlots().config = original;
}

TEST_F(StartupSettingsTest, TheAtlasSwitchOfTheRecordDecidesIsAtlasUsed)
{
    MakePackages();
    WriteSettings({{"UseAtlas", "1"}});
    for (int32_t value : {0, 1, -1})
    {
        SCOPED_TRACE(value);
        m_record.useAtlas = value;
        ASSERT_NE(Start(), nullptr);
        // -1 leaves the file's 1.
        EXPECT_EQ(CKelm::GetCurrent()->IsAtlasUsed(), value != 0);
        CKelm::Finalize();
    }
}

// ---- Build simulation and devices

TEST_F(StartupSettingsTest, AFailedBuildSimulationIsLoggedAndStartUpGoesOn)
{
    MakePackages();
    m_record.buildName = "Retail";
    Tarvo::Test::LogCapture log;
    IKelm* core = Start();
    ASSERT_NE(core, nullptr);
    EXPECT_EQ(log.Count("Simulation of build Retail failed"), 1u);
    EXPECT_FALSE(log.Contains("Simulation of build Retail enabled"));
    EXPECT_TRUE(log.Contains("Tarvo core was created"));
    EXPECT_NE(core->GetRenderer(), nullptr);

    // Without a build name nothing is simulated.
    CKelm::Finalize();
    m_record.buildName = nullptr;
    log.Clear();
    ASSERT_NE(Start(), nullptr);
    EXPECT_FALSE(log.Contains("Simulation of build"));
}

TEST_F(StartupSettingsTest, AnUnknownDeviceLeavesTheCoreWithoutADevice)
{
    MakePackages();
    // A generous limit on a catalogue entry shows that the unknown name did not
    // fall back to that entry.
    DeviceLimit limit("android_smartphone", "5000:5000");
    ASSERT_NE(limit.Get(), nullptr);
    m_record.deviceName = "Android_Smartphone"; // names compare exactly
    m_record.screenWidth = 100;
    m_record.screenHeight = 100;
    Tarvo::Test::LogCapture log;
    IKelm* core = Start();
    ASSERT_NE(core, nullptr);
    EXPECT_EQ(log.Count("Device does not match to any known configuration."), 1u);
    EXPECT_FALSE(log.Contains("Configuring for"));
    EXPECT_TRUE(log.Contains("Tarvo core was created"));
    EXPECT_EQ(core->GetDeviceTypeInfo(), nullptr);
    EXPECT_EQ(core->GetDeviceType(), -1);
    EXPECT_FALSE(core->GetFileSystem()->IsLowResources());
    EXPECT_NE(core->GetRenderer(), nullptr);
    EXPECT_NE(core->GetSoundManager(), nullptr);

    // The same record with the exact name is low on that limit.
    CKelm::Finalize();
    MakePackages(true, true);
    m_record.deviceName = "android_smartphone";
    core = Start();
    ASSERT_NE(core, nullptr);
    EXPECT_EQ(core->GetDeviceType(), 3);
    EXPECT_TRUE(core->GetFileSystem()->IsLowResources());
}

TEST_F(StartupSettingsTest, WithoutADeviceNameTheCoreConfiguresForWindows)
{
    MakePackages();
    m_record.deviceName = nullptr;
    Tarvo::Test::LogCapture log;
    IKelm* core = Start();
    ASSERT_NE(core, nullptr);
    EXPECT_TRUE(log.Contains("Configuring for \"windows\" device."));
    ASSERT_NE(core->GetDeviceTypeInfo(), nullptr);
    EXPECT_STREQ(core->GetDeviceTypeInfo()->GetName(), "windows");
}
