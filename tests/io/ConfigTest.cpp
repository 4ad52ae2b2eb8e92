/*
 * Drives the settings store from three sources, a file, a document built in code and a null
 * document that leaves it empty, and compares the flattened, dotted keys with literal maps. The
 * later tests go through the key table and the read helpers, which supply a default for an absent
 * key, and through ApplyStartupSettings, which writes command line values over stored ones. The
 * widescreen and helpers flags are cached for the whole process, so the tests of those caches hold
 * a guard that clears them before and after. A log capture has to exist before the call whose line
 * it should catch.
 */
#include "io/Config.h"

#include "io/SettingsKeys.h"
#include "io/XmlNode.h"
#include "kernel/Platform.h"
#include "support/Files.h"
#include "support/LogCapture.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <string>

using namespace Tarvo;
using Tarvo::Test::LogCapture;

namespace
{
// Ends in a slash, so a bare fixture name can be appended.
const std::string kFixtures = std::string(TARVO_TEST_FIXTURES) + "/settings/";

// The copy compares keys by their exact spelling, which the store's own lookup ignores. A test on
// the whole map therefore also fails when a key keeps the wrong case or an unexpected option turns
// up.
std::map<std::string, std::string> Options(const CConfig& config)
{
    return {config.GetOptions().begin(), config.GetOptions().end()};
}

// Adds an element child with a name and, when given, a NAME attribute and a value.
std::shared_ptr<IXMLNode> AddElement(IXMLNode& parent, const char* element, const char* name = nullptr,
                                     const char* value = nullptr)
{
    // The child hangs in the tree before it is filled, and it is returned so that a caller can
    // nest further elements under it.
    std::shared_ptr<IXMLNode> child = parent.AddChild();
    child->SetName(element);
    if (name != nullptr)
        child->SetAttribute("NAME", name);
    // Without a value the element stays a plain group: it stores nothing itself and just adds its
    // name to the keys below it.
    if (value != nullptr)
        child->SetValue(value);
    return child;
}

// Restores the process-wide cached flags around a test.
class CachedFlagsGuard
{
public:
    // Clearing on entry matters as well, because an earlier test in the same process may have left
    // a value in the cache.
    CachedFlagsGuard() { CConfig::ResetCachedFlags(); }
    // Runs even when a failed ASSERT leaves the test early, so the next test does not inherit the
    // flags.
    ~CachedFlagsGuard() { CConfig::ResetCachedFlags(); }
};

TEST(ConfigFileTest, SettingsFileGivesExactlyTheExpectedKeys)
{
    // This constructor takes the name without its extension and adds ".kelm" itself.
    CConfig config((kFixtures + "game").c_str());
    const std::map<std::string, std::string> expected = {
        {"A.B.C", "deep"},
        {"Count", "12abc"},
        {"FileSystem.AutoRefreshMap", "1"}, // "Option" is a plain container, not a group
        {"FileSystem.NoPacks", "1"},
        {"FileSystem.RootPaths", "Game"},
        {"Flag", "true"},
        {"Helpers.Enabled", "0"},
        {"NO_SOUND", " 1 "}, // padded value kept; the later "no_sound" is the same key and loses
        {"RendererType", "direct3d9"},
        {"Scale", "  2.5e1xyz"},
        {"Title", "Moss & Pebble"},
        {"Word", "abc"},
    };
    EXPECT_EQ(Options(config), expected);

    // A start-up value given on the command line overrides the file's; unset ones leave it.
    ApplyStartupSettings(config, "de", nullptr, "Game;Extra", -1, -1, 0, -1, -1);
    // Null and -1 mean "not given", while 0 is a real value. So the padded " 1 " of NO_SOUND
    // becomes "0", and RendererType, passed as null, keeps "direct3d9".
    std::map<std::string, std::string> overridden = expected;
    overridden["NO_SOUND"] = "0";
    overridden["CURRENT_LANGUAGE"] = "de";
    overridden["FileSystem.RootPaths"] = "Game;Extra";
    EXPECT_EQ(Options(config), overridden);
    EXPECT_EQ(ReadSettingInt(&config, ESettingKey::NoSound), 0);
}

TEST(ConfigFileTest, DefaultFileSitsBesideTheExecutable)
{
    struct Case
    {
        const char* executable;
        const char* settings;
    };
    // An ending of ".exe" in either case is replaced, any other ending is kept and ".kelm" follows
    // it. In "/opt/a.exe/game" the ".exe" belongs to a folder, so the path stays whole.
    const Case cases[] = {
        {"/opt/game/Game.exe", "/opt/game/Game.kelm"},       {"/opt/game/Game.EXE", "/opt/game/Game.kelm"},
        {"/usr/bin/tarvo_game", "/usr/bin/tarvo_game.kelm"}, // no ".exe": nothing is cut off
        {"/opt/game/game.bin", "/opt/game/game.bin.kelm"},   {"/opt/a.exe/game", "/opt/a.exe/game.kelm"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(CConfig::GetDefaultFileName(c.executable), c.settings) << c.executable;

    // A made-up executable in the fixture folder finds the fixture's settings.
    const auto config = CConfig::LoadFromFile(CConfig::GetDefaultFileName(kFixtures + "game.exe"));
    // LoadFromFile wants the complete file name, unlike the constructor that adds the extension.
    // Here "game.exe" turns into "game.kelm", the same file the constructor reaches from "game".
    std::string roots;
    EXPECT_TRUE(config->GetString("FileSystem.RootPaths", roots));
    EXPECT_EQ(roots, "Game");

    // Without a path the store looks beside the test program, where there is no file.
    LogCapture log;
    // The file is looked for inside the constructor, so the capture above must already be
    // listening.
    CConfig beside;
    EXPECT_TRUE(beside.GetOptions().empty());
    EXPECT_TRUE(
        log.Contains("Failed to open file: " + CConfig::GetDefaultFileName(Platform::GetModulePath(true))));
}

TEST(ConfigFileTest, MissingFileLeavesAnEmptyStoreAndAMalformedOneKeepsTheOptionsBeforeTheError)
{
    {
        LogCapture log;
        CConfig config((kFixtures + "no-such-settings").c_str());
        EXPECT_TRUE(config.GetOptions().empty());
        EXPECT_TRUE(log.Contains("Failed to open file: " + kFixtures + "no-such-settings.kelm"));
    }
    {
        LogCapture log;
        CConfig config((kFixtures + "malformed").c_str());
        std::string value;
        EXPECT_TRUE(config.GetString("Kept", value));
        EXPECT_EQ(value, "1");
        // The option in front of the error is kept and nothing behind it is taken over.
        EXPECT_EQ(config.GetOptions().size(), 1u);
        // Matches the middle of the line, so the position reported after it is not pinned down.
        EXPECT_TRUE(log.Contains("malformed.kelm' XML file around the"));
    }
}

TEST(ConfigFileTest, OptionWithTextIgnoresItsChildren)
{
    // A loaded element never has both; a document built in code can.
    auto root = CreateXMLNode();
    root->SetName("Config");
    auto option = AddElement(*root, "OPTION", "Parent", "value");
    AddElement(*option, "OPTION", "Child", "child value");
    CConfig config(root);
    // Had the walk gone on below an option with text, "Parent.Child" would appear here too.
    const std::map<std::string, std::string> expected = {{"Parent", "value"}};
    EXPECT_EQ(Options(config), expected);
}

TEST(ConfigFileTest, GroupsDeeperThanTheLimitAreNotRead)
{
    auto root = CreateXMLNode();
    root->SetName("Config");
    // Walks down the chain as it is built, while root keeps the whole tree alive.
    std::shared_ptr<IXMLNode> node = root;
    // Collects the dotted path of the groups, which the second half needs to look up its option.
    std::string key;
    // The root is level 1; groups fill the levels up to the limit, the option sits one deeper.
    for (int level = 2; level <= kMaxSettingsDepth; ++level)
    {
        // Levels 2 to 256 make 255 nested groups, all named "g", so the option added after the
        // loop lands on level 257.
        node = AddElement(*node, "OPTION", "g");
        key += key.empty() ? "g" : ".g";
    }
    AddElement(*node, "OPTION", "tooDeep", "x");
    // A sibling behind the deep chain shows that giving up on one branch does not end the reading
    // of the rest.
    auto shallow = AddElement(*root, "OPTION", "shallow", "y");
    {
        LogCapture log;
        CConfig config(root);
        const std::map<std::string, std::string> expected = {{"shallow", "y"}};
        EXPECT_EQ(Options(config), expected);
        EXPECT_TRUE(log.Contains("nested deeper than 256 levels"));
    }
    // One level less and the option is read.
    root->RemoveChild(0);
    // Child 0 was the deep chain, so "shallow" is what remains. The loop now stops one level
    // earlier, making 254 groups and putting the option on level 256, the last one read.
    node = root;
    for (int level = 2; level < kMaxSettingsDepth; ++level)
        node = AddElement(*node, "OPTION", "g");
    AddElement(*node, "OPTION", "deepest", "z");
    CConfig config(root);
    EXPECT_EQ(config.GetOptions().size(), 2u);
    std::string value;
    // The key still names 255 groups; cutting its last two characters, ".g", leaves the 254 that
    // exist now.
    EXPECT_TRUE(config.GetString(key.substr(0, key.size() - 2) + ".deepest", value));
    EXPECT_EQ(value, "z");
}

TEST(ConfigStoreTest, GettersConvertPresentValuesAndLeaveMissingOnesAlone)
{
    CConfig config((kFixtures + "game").c_str());
    struct IntCase
    {
        const char* key;
        bool found;
        int expected;
    };
    // The return value tells whether the key is present, not whether its text is a number. Digits
    // are read up to the first character that does not fit, so "12abc" gives 12, and text without
    // a leading number gives 0 with true.
    const IntCase ints[] = {
        {"NO_SOUND", true, 1},     // " 1 "
        {"Count", true, 12},       // "12abc"
        {"Word", true, 0},         // "abc": no digit, still present
        {"Flag", true, 0},         // "true" is no number
        {"missing", false, -5},    // untouched
        {"EmptyGroup", false, -5}, // groups store nothing
        {"filesystem.rootpaths", true, 0},
    };
    for (const IntCase& c : ints)
    {
        // Starts at -5, which no row parses to, so a getter that writes to its target for a
        // missing key is noticed.
        int value = -5;
        EXPECT_EQ(config.GetInt(c.key, value), c.found) << c.key;
        EXPECT_EQ(value, c.expected) << c.key;
    }

    bool flag = true;
    EXPECT_TRUE(config.GetBool("Flag", flag)); // "true" reads as 0
    EXPECT_FALSE(flag);
    EXPECT_TRUE(config.GetBool("NO_SOUND", flag));
    EXPECT_TRUE(flag);
    flag = true;
    EXPECT_FALSE(config.GetBool("missing", flag));
    EXPECT_TRUE(flag);

    float scale = -1.0f;
    EXPECT_TRUE(config.GetFloat("Scale", scale));
    // Leading blanks are skipped and the exponent counts: "2.5e1" is 25, and reading stops at the
    // "x".
    EXPECT_FLOAT_EQ(scale, 25.0f);
    double word = -1.0;
    EXPECT_TRUE(config.GetDouble("Word", word));
    EXPECT_EQ(word, 0.0);

    std::string text = "untouched";
    // The key is found whatever its case, and the text comes back with its padding, which the
    // number getters skip.
    EXPECT_TRUE(config.GetString("no_sound", text));
    EXPECT_EQ(text, " 1 ");
    text = "untouched";
    EXPECT_FALSE(config.GetString("Lost", text));
    EXPECT_EQ(text, "untouched");
}

TEST(ConfigStoreTest, SettersStoreTheTextFormsAndIgnoreEmptyKeysAndValues)
{
    // The typed null pointer selects the constructor that takes a document. A store made without
    // arguments would look for a file beside the test program instead.
    CConfig config(std::shared_ptr<IXMLNode>{});
    config.SetString("Name", "first");
    // "NAME" is the same setting as "Name", so storing the empty text would wipe out "first".
    config.SetString("NAME", "");    // an empty value is not stored
    config.SetString("", "nothing"); // an empty key is ignored
    config.SetInt("", 5);
    config.SetFloat("", 1.0f);
    config.SetInt("Number", -42);
    config.SetFloat("Half", 0.5f);
    config.SetFloat("One", 1.0f);
    // Floats are stored with three decimals, so a third becomes "0.333" and loses precision when
    // read back, while 0.5 returns exactly.
    config.SetFloat("Third", 1.0f / 3.0f);
    config.SetBool("Yes", true);
    config.SetBool("No", false);
    const std::map<std::string, std::string> expected = {
        {"Half", "0.500"}, {"Name", "first"},  {"No", "0"},  {"Number", "-42"},
        {"One", "1.000"},  {"Third", "0.333"}, {"Yes", "1"},
    };
    EXPECT_EQ(Options(config), expected);

    float half = 0.0f;
    EXPECT_TRUE(config.GetFloat("half", half));
    EXPECT_EQ(half, 0.5f);
    config.SetString("name", "second"); // one setting whatever the case
    std::string name;
    EXPECT_TRUE(config.GetString("Name", name));
    EXPECT_EQ(name, "second");
    // Still seven options: the lower-case "name" replaced the value instead of adding an eighth.
    EXPECT_EQ(config.GetOptions().size(), expected.size());
}

TEST(ConfigStoreTest, WidescreenIsReadOnceAndStoredWhenMissing)
{
    CachedFlagsGuard guard;
    CConfig config(std::shared_ptr<IXMLNode>{});
    // False asks for the cached value, but the guard has just cleared the cache, so the option is
    // looked up. It is missing, and its default "0" is written into the store.
    EXPECT_FALSE(config.IsWidescreen(false));
    std::string stored;
    EXPECT_TRUE(config.GetString("WIDESCREEN", stored));
    EXPECT_EQ(stored, "0");
    EXPECT_EQ(config.GetDefaultWidth(), 1024);
    EXPECT_EQ(config.GetDefaultHeight(), 768);

    // Setting the option does not touch the cache. The flag and the width derived from it stay as
    // they were until a call passes true.
    config.SetInt("WIDESCREEN", 1);
    EXPECT_FALSE(config.IsWidescreen(false)); // cached until a re-read
    EXPECT_EQ(config.GetDefaultWidth(), 1024);
    EXPECT_TRUE(config.IsWidescreen(true));
    EXPECT_EQ(config.GetDefaultWidth(), 1280);

    // The cache is process-wide: another store sees the cached value.
    CConfig other(std::shared_ptr<IXMLNode>{});
    EXPECT_TRUE(other.IsWidescreen(false));
    // A value answered from the cache does not look into this store, so no default is written to
    // it either.
    EXPECT_TRUE(other.GetOptions().empty());
}

TEST(ConfigStoreTest, HelpersFlagDefaultsToOnAndFollowsTheFile)
{
    CachedFlagsGuard guard;
    CConfig empty(std::shared_ptr<IXMLNode>{});
    EXPECT_TRUE(empty.GetCachedFlag(false));
    std::string stored;
    EXPECT_TRUE(empty.GetString("Helpers.Enabled", stored));
    EXPECT_EQ(stored, "1");

    CConfig fromFile((kFixtures + "game").c_str());
    // Loading a file does not refresh the cache, which still holds the 1 taken from the empty
    // store.
    EXPECT_TRUE(fromFile.GetCachedFlag(false)); // still the cached value
    EXPECT_FALSE(fromFile.GetCachedFlag(true)); // "Helpers.Enabled" is 0 in the file
    // This store still has "1" among its own options, yet it answers false, because the re-read
    // through the other store changed the shared cache.
    EXPECT_FALSE(empty.GetCachedFlag(false));
}

TEST(ConfigStoreTest, DestructionIsLogged)
{
    // Declared outside the inner block, because the line is written when the store is destroyed at
    // its closing brace.
    LogCapture log;
    {
        CConfig config(std::shared_ptr<IXMLNode>{});
    }
    EXPECT_TRUE(log.Contains("Destroying configuration"));
}
TEST(SettingsKeysTest, MissingKeysReadAsTheirDefaults)
{
    CConfig config(std::shared_ptr<IXMLNode>{});
    EXPECT_EQ(ReadRendererType(&config), 3);
    // A null store is allowed and gives the same default, so callers need no check of their own.
    EXPECT_EQ(ReadRendererType(nullptr), 3);
    EXPECT_EQ(ReadSettingInt(&config, ESettingKey::NoSound), 0);
    EXPECT_EQ(ReadSettingInt(&config, ESettingKey::NoMusic), 0);
    EXPECT_EQ(ReadSettingInt(&config, ESettingKey::UseSave), 0);
    EXPECT_FALSE(ReadSettingBool(&config, ESettingKey::ForceGenerateFonts));
    EXPECT_EQ(ReadSettingText(&config, ESettingKey::RootPaths), "");
    EXPECT_EQ(ReadSettingText(&config, ESettingKey::StartupProject), "project_test.kelmproject");
    // Plain readers store nothing ...
    EXPECT_TRUE(config.GetOptions().empty());
    // ... but the first read of "UseAtlas" stores its default.
    EXPECT_FALSE(ReadSettingBool(&config, ESettingKey::UseAtlas));
    const std::map<std::string, std::string> expected = {{"UseAtlas", "0"}};
    EXPECT_EQ(Options(config), expected);
    EXPECT_EQ(ReadSettingInt(&config, ESettingKey::HelpersEnabled), 1);
    // Reading the helpers setting stored its default as well, in addition to "UseAtlas".
    EXPECT_EQ(config.GetOptions().size(), 2u);
}

TEST(SettingsKeysTest, PresentValuesWinOverTheDefaults)
{
    CConfig config((kFixtures + "game").c_str());
    // The default is 3, so 0 proves that the stored name was found and translated.
    EXPECT_EQ(ReadRendererType(&config), 0); // "direct3d9", any case
    EXPECT_EQ(ReadSettingInt(&config, ESettingKey::NoSound), 1);
    EXPECT_TRUE(ReadSettingBool(&config, ESettingKey::NoPacks));
    EXPECT_EQ(ReadSettingInt(&config, ESettingKey::HelpersEnabled), 0);
    EXPECT_EQ(ReadSettingText(&config, ESettingKey::AutoRefreshMap), "1");
}

TEST(SettingsKeysTest, TableAndRendererNames)
{
    // Every key of the enumeration needs its row in the table; a key added without one fails here
    // first.
    ASSERT_EQ(GetSettingKeyCount(), size_t(ESettingKey::Count));
    const SSettingKeyInfo* atlas = FindSettingKey("useatlas");
    ASSERT_NE(atlas, nullptr);
    EXPECT_EQ(atlas->key, ESettingKey::UseAtlas);
    EXPECT_EQ(FindSettingKey("max_profiles_count"), nullptr); // a key of game.json, not of the settings
    EXPECT_STREQ(SettingName(ESettingKey::RootPaths), "FileSystem.RootPaths");

    // Names match in any case. An unknown or empty name falls back to 3, whereas "null" is a real
    // choice with the value -1.
    const std::pair<const char*, int> renderers[] = {
        {"Direct3D11", 7}, {"direct3d10", 6}, {"DIRECT3D9", 0},  {"Direct3D8", 2}, {"OpenGL", 1},
        {"OpenGLSL", 5},   {"null", -1},      {"Direct3D12", 3}, {"", 3},
    };
    for (const auto& [name, type] : renderers)
        EXPECT_EQ(RendererTypeFromName(name), type) << name;
}

TEST(SettingsKeysTest, StartupSettingsWriteOnlyWhatWasGiven)
{
    CConfig config(std::shared_ptr<IXMLNode>{});
    config.SetInt("NO_MUSIC", 1);
    config.SetString("RendererType", "OpenGL");
    // With nothing given, the two options set above are neither changed nor joined by others.
    ApplyStartupSettings(config, nullptr, nullptr, nullptr, -1, -1, -1, -1, -1);
    EXPECT_EQ(config.GetOptions().size(), 2u);
    // Zero counts as given, so NO_MUSIC goes from "1" to "0". The 2 for NO_SOUND is stored as it
    // is and not reduced to a flag.
    ApplyStartupSettings(config, "fr", "Null", "Game", 1, 0, 2, 0, 1);
    const std::map<std::string, std::string> expected = {
        {"CURRENT_LANGUAGE", "fr"}, {"FAKE_DE", "0"},  {"FileSystem.RootPaths", "Game"},
        {"NO_MUSIC", "0"},          {"NO_SOUND", "2"}, {"RendererType", "Null"},
        {"USE_SAVE", "1"},          {"UseAtlas", "1"},
    };
    EXPECT_EQ(Options(config), expected);
    EXPECT_EQ(ReadRendererType(&config), -1);
}
} // namespace

// The store tells how its file was read, so that a start-up that fails can
// name what was wrong with it.
TEST(ConfigFileTest, FileStateTellsWhetherTheFileWasReadAndWhyNot)
{
    Tarvo::Test::TempDir dir;
    const struct
    {
        const char* name;
        const char* content; // null: no file; "/": a folder in its place
        // An existing file with no bytes counts as malformed, not as missing, and so does one that
        // lacks its closing tag even though its option is complete.
        CConfig::EFileState state;
    } cases[] = {
        {"whole", "<Config><OPTION NAME=\"A\">1</OPTION></Config>", CConfig::EFileState::Read},
        {"missing", nullptr, CConfig::EFileState::Missing},
        // A folder cannot be read as a file, whoever runs the test.
        {"folder", "/", CConfig::EFileState::Unreadable},
        {"empty", "", CConfig::EFileState::Malformed},
        {"cut short", "<Config><OPTION NAME=\"A\">1</OPTION>", CConfig::EFileState::Malformed},
        {"garbage", "\x01\x02 not xml <<", CConfig::EFileState::Malformed},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        const std::string path = dir / (std::string(c.name) + ".kelm");
        // The marker is tested before anything is written, since "/" would otherwise end up as the
        // content of an ordinary file.
        if (c.content != nullptr && std::string(c.content) == "/")
            std::filesystem::create_directory(path);
        else if (c.content != nullptr)
            Tarvo::Test::WriteFile(path, c.content);
        const auto config = CConfig::LoadFromFile(path);
        EXPECT_EQ(config->GetFileState(), c.state);
        // The name is kept in the failing cases too, so a message can say which file was meant.
        EXPECT_EQ(config->GetFileName(), path);
    }
    const auto document = CreateXMLNode();
    // A store built from a document has no file, which is a state apart from a file that was not
    // found.
    EXPECT_EQ(CConfig(document).GetFileState(), CConfig::EFileState::None);
}
