// The game's languages: the list from the game description, the load
// information or the folders beside a root named "Game"; the pick from the
// setting "CURRENT_LANGUAGE" or by detection; and the file system's language
// with an empty list, a switch to a code it does not list, and which files
// come from the current language's folder.
#include "core/LoadInfo.h"
#include "io/Config.h"
#include "io/FileSystemImpl.h"
#include "io/Json.h"
#include "io/Language.h"
#include "io/MemoryStream.h"
#include "io/XmlNode.h"

#include "support/LogCapture.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

using namespace Tarvo;
namespace fs = std::filesystem;

namespace LanguageSelectionTest
{
// A game description holding one "languages" text (or none).
class CLanguagesDescription final : public IJSONManager
{
public:
    explicit CLanguagesDescription(const char* languages) : m_languages(languages) {}
    bool GetValue(const std::string& key, std::string& out) override
    {
        if (m_languages == nullptr || key != "languages")
            return false;
        out = m_languages;
        return true;
    }
    const std::string& GetString(const std::string&) override { return m_empty; }
    int GetArraySize(const std::string&) override { return 0; }
    const std::string& GetArrayItem(const std::string&, int, const std::string&) override { return m_empty; }

private:
    const char* m_languages;
    std::string m_empty;
};

std::shared_ptr<CLoadInfo> LoadInfoFrom(const std::string& text)
{
    auto reader = std::make_shared<CMemoryStreamReader>(reinterpret_cast<const uint8_t*>(text.data()),
                                                        uint32_t(text.size()), "loadinfo.xml");
    auto info = std::make_shared<CLoadInfo>();
    EXPECT_TRUE(info->ParseLoadInfoFile(LoadXML(reader), "windows"));
    return info;
}

std::vector<std::string> Sorted(std::vector<std::string> codes)
{
    std::sort(codes.begin(), codes.end());
    return codes;
}

class LanguageSelectionTest : public testing::Test
{
protected:
    void MakeFolder(const std::string& relative) { fs::create_directories(m_dir.Path() / relative); }
    void MakeFile(const std::string& relative)
    {
        fs::create_directories((m_dir.Path() / relative).parent_path());
        std::ofstream(m_dir.Path() / relative) << "x";
    }

    Tarvo::Test::TempDir m_dir;
};

// The folders and packages beside each root named "Game" (its name up to its
// last "." after trailing separators are dropped) give their two-character
// codes, lower-cased, in listing order, and the list is logged; folders and
// packages of other shapes, and roots of other names, give none.
TEST_F(LanguageSelectionTest, TheDataFoldersBesideAGameRootGiveTheirCodes)
{
    struct SScanCase
    {
        const char* what;
        std::vector<std::string> folders;
        std::vector<std::string> files;
        std::vector<std::string> roots; // below the temporary folder
        std::vector<std::string> expected; // sorted
    };
    const std::vector<SScanCase> cases = {
        {"two language folders", {"data/Game", "data/Game_de", "data/Game_fr"}, {}, {"data/Game"}, {"de", "fr"}},
        {"a folder and a package of one code",
         {"data/Game", "data/Game_en"},
         {"data/Game_en.kls"},
         {"data/Game"},
         {"en", "en"}},
        {"shapes that are no language",
         {"data/Game", "data/game_it", "data/Game_deu", "data/Game_DE", "data/Game-fr", "data/Game_x"},
         {"data/Game_es.KLS", "data/Game_pt.zip", "data/Game_ru", "data/Game_nl.klsx", "data/Game_sv.kls.bak"},
         {"data/Game"},
         {"de"}},
        {"trailing separators", {"data/Game", "data/Game_de"}, {}, {"data/Game//"}, {"de"}},
        {"a root of another name", {"data/Other", "data/Game_de"}, {}, {"data/Other"}, {}},
        {"a root with an extension", {"data/Game.d", "data/Game_it"}, {}, {"data/Game.d"}, {"it"}},
        {"every Game root in order",
         {"data/Game", "data/Game_de", "more/Game", "more/Game_fr"},
         {},
         {"data/Game", "more/Game", "more/Game_fr"},
         {"de", "fr"}},
    };
    for (const SScanCase& c : cases)
    {
        SCOPED_TRACE(c.what);
        Tarvo::Test::TempDir dir;
        for (const std::string& folder : c.folders)
            fs::create_directories(dir.Path() / folder);
        for (const std::string& file : c.files)
            std::ofstream(dir.Path() / file) << "x";
        std::vector<std::string> roots;
        for (const std::string& root : c.roots)
            roots.push_back(dir / root);
        std::vector<std::string> languages;
        Tarvo::Test::LogCapture log;
        FillLanguageList(languages, roots, dir / "data/", nullptr, nullptr);
        EXPECT_EQ(Sorted(languages), c.expected);
        std::string joined;
        for (const std::string& code : languages)
            joined += (joined.empty() ? "" : ", ") + code;
        EXPECT_TRUE(log.Contains("Available languages: " + joined)) << joined;
    }
}

// The game description's "languages" is used alone, split at commas and
// blanks, and nothing is logged; the load information (when the description
// has none) offers a language whose packages all open below the base folder,
// named with or without the package extension, or that names none; a list
// already filled stays as it is.
TEST_F(LanguageSelectionTest, TheGameDescriptionAndThenTheLoadInformationAreUsedAlone)
{
    MakeFolder("Game");
    MakeFolder("Game_it");
    MakeFile("Game_en.kls");
    MakeFile("Game_hires_en");
    MakeFile("Game_de.kls");
    const std::vector<std::string> roots = {m_dir / "Game"};
    const std::string base = m_dir / "";
    const std::shared_ptr<CLoadInfo> loadInfo =
        LoadInfoFrom("<loadinfo><languages><lang name=\"en\" packs=\"Game_en, Game_hires_en\"/>"
                     "<lang name=\"de\" packs=\"Game_de extra_de\"/><lang name=\"fr\" packs=\"\"/></languages>"
                     "<device name=\"windows\" packages=\"Game\"/></loadinfo>");
    ASSERT_TRUE(loadInfo->IsLoaded());

    {
        CLanguagesDescription description(" de,fr  en");
        std::vector<std::string> languages;
        Tarvo::Test::LogCapture log;
        FillLanguageList(languages, roots, base, &description, loadInfo.get());
        EXPECT_EQ(languages, (std::vector<std::string>{"de", "fr", "en"}));
        EXPECT_FALSE(log.Contains("Available languages"));
    }
    {
        CLanguagesDescription description(nullptr);
        std::vector<std::string> languages;
        Tarvo::Test::LogCapture log;
        FillLanguageList(languages, roots, base, &description, loadInfo.get());
        EXPECT_EQ(languages, (std::vector<std::string>{"en", "fr"})) << "de lacks extra_de";
        EXPECT_FALSE(log.Contains("Available languages"));
    }
    {
        CLoadInfo empty;
        ASSERT_FALSE(empty.IsLoaded());
        std::vector<std::string> languages;
        FillLanguageList(languages, roots, base, nullptr, &empty);
        EXPECT_EQ(Sorted(languages), (std::vector<std::string>{"de", "en", "it"}))
            << "without languages the load information is not used: the folders and packages beside Game are";
    }
    std::vector<std::string> filled = {"xx"};
    FillLanguageList(filled, roots, base, nullptr, loadInfo.get());
    EXPECT_EQ(filled, std::vector<std::string>{"xx"});
}

// "CURRENT_LANGUAGE", lower-cased, wins when the list holds it; otherwise
// (with the error when it was set) en with no entry, the only entry, and with
// several en when listed, else the first.
TEST_F(LanguageSelectionTest, TheSettingWinsWhenListedElseDetectionPicks)
{
    struct SPickCase
    {
        std::vector<std::string> languages;
        const char* setting; // nullptr: not set
        std::string expected;
        bool forced;
        bool refused;
    };
    const std::vector<SPickCase> cases = {
        {{}, nullptr, "en", false, false},
        {{"de"}, nullptr, "de", false, false},
        {{"de", "fr"}, nullptr, "de", false, false},
        {{"fr", "de", "en"}, nullptr, "en", false, false},
        {{"en", "fr"}, "FR", "fr", true, false},
        {{"en", "de"}, "xx", "en", true, true},
        {{"de", "fr"}, "En", "de", true, true},
        {{}, "xx", "en", true, true},
        {{"pl"}, "", "pl", false, false},
    };
    for (const SPickCase& c : cases)
    {
        SCOPED_TRACE(testing::Message() << (c.setting ? c.setting : "(no setting)") << " over "
                                        << testing::PrintToString(c.languages));
        auto config = std::make_shared<CConfig>(std::shared_ptr<IXMLNode>());
        if (c.setting != nullptr)
            config->SetString("CURRENT_LANGUAGE", c.setting);
        Tarvo::Test::LogCapture log;
        EXPECT_EQ(PickLanguage(c.languages, config.get()), c.expected);
        EXPECT_EQ(log.Contains("Language forced by configuration file to: "), c.forced);
        if (c.forced)
        {
            std::string lowered = c.setting;
            std::transform(lowered.begin(), lowered.end(), lowered.begin(),
                           [](char ch) { return ch >= 'A' && ch <= 'Z' ? char(ch - 'A' + 'a') : ch; });
            EXPECT_TRUE(log.Contains("Language forced by configuration file to: " + lowered));
        }
        EXPECT_EQ(log.Contains("Forced language is not available. Regular detection method will be applied."),
                  c.refused);
        EXPECT_EQ(log.Count("Selected language: " + c.expected), 1u);
    }
}

// With no language anywhere the file system runs in en and searches Game_en
// and Game_hires_en though they are not there. A switch takes a code it does
// not list as it is (the rebuild fills the still empty list but keeps the
// language), and then only the files of that language's plain folder are its
// game files.
TEST_F(LanguageSelectionTest, TheFileSystemRunsInEnWithoutLanguagesAndTakesAnyCodeLater)
{
    MakeFile("Game/common.txt");
    auto config = std::make_shared<CConfig>(std::shared_ptr<IXMLNode>());
    config->SetString("FileSystem.RootPaths", m_dir / "Game");
    auto system = std::make_shared<CFileSystem>();
    system->SetServices({config, nullptr, nullptr});
    ASSERT_TRUE(system->Initialize(false, false));
    EXPECT_EQ(system->GetLanguage(), "en");
    EXPECT_EQ(system->GetLanguageCount(), 0u);
    EXPECT_EQ(system->GetLanguageAt(0), "");
    EXPECT_EQ(system->GetLanguageAt(5), "");
    std::vector<std::string> searched;
    ASSERT_TRUE(system->GetSearchPaths(searched));
    for (const char* folder : {"Game_en", "Game_hires_en"})
        EXPECT_NE(std::find(searched.begin(), searched.end(), m_dir / folder), searched.end()) << folder;

    MakeFile("Game_pt/spoken.txt");
    MakeFile("Game_hires_pt/sharp.txt");
    system->SetLanguage("pt");
    EXPECT_EQ(system->GetLanguage(), "pt");
    EXPECT_EQ(system->GetLanguageCount(), 1u) << "an empty list is filled at the next build";
    EXPECT_EQ(system->GetLanguageAt(0), "pt");
    ASSERT_TRUE(system->FileExists("spoken.txt"));
    ASSERT_TRUE(system->FileExists("sharp.txt"));
    EXPECT_TRUE(system->IsGameFile("spoken.txt"));
    EXPECT_FALSE(system->IsGameFile("sharp.txt"));
    EXPECT_FALSE(system->IsGameFile("common.txt"));
    EXPECT_FALSE(system->IsGameFile("missing.txt"));
}
} // namespace LanguageSelectionTest
