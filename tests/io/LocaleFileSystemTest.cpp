// The locale system on the engine's own file system, over a copy of the
// locale fixtures: texts in two languages from plain folders and from
// packages, and dictionaries saved through the file system.
#include "core/LoadInfo.h"
#include "io/Config.h"
#include "io/FileSystemImpl.h"
#include "io/Json.h"
#include "io/LocaleEditor.h"
#include "io/LocaleFiles.h"
#include "io/LocaleSystem.h"
#include "io/MemoryStream.h"
#include "io/XmlNode.h"

#include "support/LogCapture.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <filesystem>

using namespace Tarvo;
namespace fs = std::filesystem;

namespace
{
// Builds the load information from XML in memory, listing text.xml as the texts of the device
// "windows". MakeLocale hands it to the locale system, which is what lets the tests below reload
// with an empty list.
std::shared_ptr<ILoadInfo> LoadInfoWithTexts()
{
    const std::string text =
        "<loadinfo><languages><lang name=\"en\" packs=\"Game_en\"/><lang name=\"de\" "
        "packs=\"Game_de\"/></languages><device name=\"windows\" texts=\"text.xml\"/></loadinfo>";
    auto reader = std::make_shared<CMemoryStreamReader>(reinterpret_cast<const uint8_t*>(text.data()),
                                                        uint32_t(text.size()), "loadinfo.xml");
    auto info = std::make_shared<CLoadInfo>();
    // A function that returns a value can't use ASSERT_TRUE, so a failed parse is reported here
    // and the caller carries on.
    EXPECT_TRUE(info->ParseLoadInfoFile(LoadXML(reader), "windows"));
    return info;
}

// Gives each test a temporary copy of the data folders, because the tests delete folders, write
// packages and rewrite text.xml. Only game.json is read from the fixtures themselves.
class LocaleFileSystemTest : public testing::Test
{
protected:
    void SetUp() override
    {
        for (const char* folder : {"Game", "Game_en", "Game_de"})
            fs::copy(std::string(TARVO_TEST_FIXTURES).append("/locale/").append(folder), m_dir / folder,
                     fs::copy_options::recursive);
        // The configuration starts without a document. Both settings must be in place before
        // MakeFileSystem runs, since the file system takes its root folder and first language from
        // them.
        m_config = std::make_shared<CConfig>(std::shared_ptr<IXMLNode>());
        m_config->SetString("FileSystem.RootPaths", m_dir / "Game");
        m_config->SetString("CURRENT_LANGUAGE", "en");
    }

    std::shared_ptr<CFileSystem> MakeFileSystem()
    {
        auto system = std::make_shared<CFileSystem>();
        system->SetServices({m_config, nullptr, nullptr});
        EXPECT_TRUE(system->Initialize(false, false));
        return system;
    }

    std::shared_ptr<ILocaleSystem> MakeLocale(const std::shared_ptr<IFileSystem>& fileSystem)
    {
        auto json = std::make_shared<CJSONManager>(std::string(TARVO_TEST_FIXTURES).append("/locale/game.json"));
        // The lambda holds the file system by shared_ptr and asks for the language on each call,
        // so JSON texts can follow a later SetLanguage.
        json->SetLanguageSource([fileSystem] { return fileSystem->GetLanguage(); });
        SLocaleServices services;
        services.files = std::make_shared<CFileSystemLocaleFiles>(fileSystem);
        services.json = json;
        services.loadInfo = LoadInfoWithTexts();
        return CLocaleSystem::Create(services);
    }

    Tarvo::Test::TempDir m_dir;
    std::shared_ptr<CConfig> m_config;
};
} // namespace

TEST_F(LocaleFileSystemTest, LanguageSwitchFromPlainFolders)
{
    std::shared_ptr<CFileSystem> fileSystem = MakeFileSystem();
    std::shared_ptr<ILocaleSystem> locale = MakeLocale(fileSystem);
    EXPECT_EQ(locale->GetText("HELLO"), "Hello, World!");
    EXPECT_EQ(locale->GetText("TITLE"), "Harbour Mystery $(json:version)");

    fileSystem->SetLanguage("de");
    // The empty name selects the default list again, so the same text.xml is now looked up for
    // German.
    locale->LoadDictionaries("");
    EXPECT_EQ(locale->GetText("HELLO"), "Hallo, Welt!");
    EXPECT_EQ(locale->GetText("TITLE"), "Hafenr\xC3\xA4tsel");
    EXPECT_FALSE(locale->ContainsKey("ENTITIES"));
}

TEST_F(LocaleFileSystemTest, DictionariesInsidePackages)
{
    // This file system is a temporary that only writes the packages; the lookups below use a new
    // one, made when just the packages are left.
    MakeFileSystem()->CreatePackages("", true, false, false);
    for (const char* folder : {"Game", "Game_en", "Game_de"})
    {
        // Stops before the source folder is deleted if its package was not written.
        ASSERT_TRUE(fs::exists(m_dir / (std::string(folder) + ".kls"))) << folder;
        fs::remove_all(m_dir / folder);
    }
    m_config->SetString("CURRENT_LANGUAGE", "de");
    std::shared_ptr<CFileSystem> fileSystem = MakeFileSystem();
    std::shared_ptr<ILocaleSystem> locale = MakeLocale(fileSystem);
    EXPECT_EQ(locale->GetText("HELLO"), "Hallo, Welt!");
    // E1 BA 9E is U+1E9E in UTF-8. The literal is split because E is a hex digit and would
    // otherwise be read as part of the \x9E escape.
    EXPECT_EQ(locale->GetText("SIGN"), "GRO\xE1\xBA\x9E"
                                       "E STRA\xE1\xBA\x9E"
                                       "E");

    fileSystem->SetLanguage("en");
    locale->LoadDictionaries("");
    EXPECT_EQ(locale->GetText("HELLO"), "Hello, World!");
    locale->Reload({"second.xml"});
    EXPECT_EQ(locale->GetText("SHARED"), "from second");
}

TEST_F(LocaleFileSystemTest, SavedThroughTheFileSystem)
{
    std::shared_ptr<CFileSystem> fileSystem = MakeFileSystem();
    std::shared_ptr<ILocaleSystem> locale = MakeLocale(fileSystem);
    std::shared_ptr<ILocaleEditor> editor = locale->GetLocaleEditor();

    LocaleDictionary english;
    ASSERT_TRUE(editor->LoadDictionaryFromXml("text.xml", english));
    // The new text has an ampersand, which XML must escape, and a reference, which must reach the
    // file unexpanded.
    english["HELLO"] = "Good morning, $(NAME) & co.";
    // The mapped file is rewritten where it lies: Game_en/text.xml.
    ASSERT_TRUE(editor->SaveDictionaryToXml("text.xml", m_dir / "Game", english));
    LocaleDictionary read;
    ASSERT_TRUE(editor->LoadDictionaryFromXml("text.xml", read));
    EXPECT_EQ(read, english);
    // The reload brings the saved file into the running system, where $(NAME) expands to World.
    locale->LoadDictionaries("");
    EXPECT_EQ(locale->GetText("HELLO"), "Good morning, World & co.");

    // A folder outside the data folders needs the outside flag: refused,
    // answered with false; the editor adds no line of its own.
    Tarvo::Test::LogCapture log;
    EXPECT_FALSE(editor->SaveDictionaryToXml("other.xml", m_dir / "elsewhere", english));
    EXPECT_FALSE(std::filesystem::exists(m_dir.Path() / "elsewhere" / "other.xml"));
    EXPECT_EQ(log.Count("dictionary"), 0u) << testing::PrintToString(log.Lines());
}
