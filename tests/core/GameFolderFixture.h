#pragma once
// A temporary game folder for tests of engine start-up: the "Game" root
// folder, a settings file, the main packages built with our package creator,
// and a start-up record pointing at them (device "windows", language "de",
// renderer "Null"). The engine is finalised after each test.
#include "core/Kelm.h"
#include "core/StartupParams.h"
#include "io/MemoryStream.h"
#include "io/PackageCreator.h"
#include "io/PackageFormat.h"
#include "support/Files.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace Tarvo::Test
{
// A project file holding one project object.
inline const char* const kOneProjectXml = R"(<?xml version="1.0" encoding="utf-8"?>
<HIERARCHY>
  <OBJECT NAME="Game" CLASSNAME="CProject" GUID="1:2:3:4:5:6:7:8:9:10:0"/>
</HIERARCHY>
)";

// A package entry with the given text.
inline std::shared_ptr<IStreamReader> Entry(const std::string& name, const std::string& text)
{
    return std::make_shared<CMemoryStreamReader>(reinterpret_cast<const uint8_t*>(text.data()),
                                                 uint32_t(text.size()), name.c_str());
}

class GameFolderFixture : public ::testing::Test
{
protected:
    using Entries = std::vector<std::pair<std::string, std::string>>;

    void SetUp() override
    {
        m_root = (m_dir.Path() / "Game").string();
        std::filesystem::create_directories(m_root);
        m_settings = (m_dir.Path() / "settings").string();
        WriteSettingsFile("<?xml version=\"1.0\"?>\n<Config/>\n");
        m_record.configurationPath = m_settings.c_str();
        m_record.rootPaths = m_root.c_str();
        m_record.deviceName = "windows";
        m_record.language = "de";
        m_record.rendererName = "Null";
    }

    void TearDown() override
    {
        if (CKelm::GetCurrent())
            CKelm::Finalize();
        CKelm::SetStartupStatus(std::string());
    }

    void WriteSettingsFile(const std::string& text) { WriteFile(m_settings + ".kelm", text); }

    // The main package "Game" with the given entries and the German package
    // "Game_de", in the desktop form unless mobile (the form mobile devices read).
    void MakeMainPackages(const Entries& entries, bool mobile = false)
    {
        const std::string folder = m_dir.Path().string() + "/";
        CPackageCreator main("Game", folder, MakePackageFormat(mobile));
        for (const auto& [name, text] : entries)
            ASSERT_TRUE(main.AddStream(Entry(name, text)));
        ASSERT_TRUE(main.SavePackage());
        CPackageCreator german("Game_de", folder, MakePackageFormat(mobile));
        ASSERT_TRUE(german.AddStream(Entry("greeting_de.xml", "<greeting>Hallo</greeting>")));
        ASSERT_TRUE(german.SavePackage());
    }

    // A file in the "Game" root folder, outside the packages.
    void WriteLoose(const std::string& name, const std::string& bytes)
    {
        WriteFile(std::filesystem::path(m_root) / name, bytes);
    }

    // Starts the engine on the record and expects a core.
    CKelm* Start()
    {
        IKelm* out = nullptr;
        EXPECT_NE(CKelm::Create(out, m_record), nullptr) << "start-up status: " << CKelm::GetStartupStatus();
        return out ? CKelm::GetCurrent() : nullptr;
    }

    TempDir m_dir;
    std::string m_root;
    std::string m_settings;
    SKelmStartupParams m_record;
};
} // namespace Tarvo::Test
