// What the engine looks up by name in the demo is there. Dialogs: every
// dialog the code opens by its class name (a lookup in the dialogs scenes)
// stands in the demo's dialogs scene; the sources are read at test time, so a
// new lookup that the table below does not list fails the test as well as a
// dialog the demo lacks. Texts: every key the code looks up by a literal and
// every key-shaped display text of the demo's scenes (a field the class
// registers as a display text) has an entry in each of the demo's text
// tables; a missing entry shows the player the bare key.
#include "reflection/ClassField.h"
#include "reflection/ClassTypeInfo.h"
#include "reflection/RttiSystem.h"

#include "EngineClassesTest.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#if defined(TARVO_DEMO_DIR)
namespace
{
namespace DemoLookups
{
namespace fs = std::filesystem;

const fs::path kDemo = TARVO_DEMO_DIR;
const fs::path kSources = kDemo.parent_path() / "src";

std::string ReadText(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// The source text with its comments blanked (line breaks kept), so that a
// name in a comment is no lookup. String literals stay as they are.
std::string WithoutComments(const std::string& text)
{
    std::string out = text;
    for (size_t i = 0; i < out.size(); ++i)
    {
        if (out[i] == '"')
        {
            for (++i; i < out.size() && out[i] != '"'; ++i)
                if (out[i] == '\\')
                    ++i;
        }
        else if (out.compare(i, 2, "//") == 0)
        {
            for (; i < out.size() && out[i] != '\n'; ++i)
                out[i] = ' ';
        }
        else if (out.compare(i, 2, "/*") == 0)
        {
            const size_t end = out.find("*/", i + 2);
            const size_t stop = end == std::string::npos ? out.size() : end + 2;
            for (; i < stop; ++i)
                if (out[i] != '\n')
                    out[i] = ' ';
            --i;
        }
    }
    return out;
}

struct SSource
{
    std::string name; // relative to src/
    std::string text; // without comments
};

const std::vector<SSource>& Sources()
{
    static const std::vector<SSource> sources = []
    {
        std::vector<SSource> read;
        for (const auto& entry : fs::recursive_directory_iterator(kSources))
        {
            const std::string extension = entry.path().extension().string();
            if (entry.is_regular_file() && (extension == ".cpp" || extension == ".h"))
                read.push_back({fs::relative(entry.path(), kSources).generic_string(),
                                WithoutComments(ReadText(entry.path()))});
        }
        return read;
    }();
    return sources;
}

size_t LineOf(const std::string& text, size_t at)
{
    return size_t(std::count(text.begin(), text.begin() + std::ptrdiff_t(at), '\n')) + 1;
}

bool IsNamePart(char c)
{
    return std::isalnum(static_cast<unsigned char>(c)) != 0 || c == '_';
}

std::string Trimmed(const std::string& text)
{
    const size_t first = text.find_first_not_of(" \t\r\n");
    const size_t last = text.find_last_not_of(" \t\r\n");
    return first == std::string::npos ? std::string() : text.substr(first, last - first + 1);
}

// A call of a function of that name: where it stands and its arguments as
// written (a declaration or definition reads as a call with its parameters).
struct SCall
{
    size_t at;
    std::vector<std::string> arguments;
};

std::vector<SCall> CallsOf(const std::string& text, const std::string& name)
{
    std::vector<SCall> calls;
    for (size_t at = text.find(name); at != std::string::npos; at = text.find(name, at + 1))
    {
        if ((at > 0 && IsNamePart(text[at - 1])) ||
            (at + name.size() < text.size() && IsNamePart(text[at + name.size()])))
            continue;
        size_t open = text.find_first_not_of(" \t\r\n", at + name.size());
        if (open == std::string::npos || text[open] != '(')
            continue;
        SCall call{at, {std::string()}};
        int depth = 1;
        for (size_t i = open + 1; i < text.size() && depth > 0; ++i)
        {
            const char c = text[i];
            if (c == '"')
            {
                const size_t start = i;
                for (++i; i < text.size() && text[i] != '"'; ++i)
                    if (text[i] == '\\')
                        ++i;
                call.arguments.back() += text.substr(start, i - start + 1);
                continue;
            }
            if (c == '(' || c == '[' || c == '{')
                ++depth;
            else if (c == ')' || c == ']' || c == '}')
                --depth;
            if (depth == 0)
                break;
            if (c == ',' && depth == 1)
                call.arguments.emplace_back();
            else
                call.arguments.back() += c;
        }
        for (std::string& argument : call.arguments)
            argument = Trimmed(argument);
        calls.push_back(call);
    }
    return calls;
}

// The text of a string literal argument, or nothing.
std::optional<std::string> Literal(const std::string& argument)
{
    if (argument.size() >= 2 && argument.front() == '"' && argument.back() == '"' &&
        argument.find('"', 1) == argument.size() - 1)
        return argument.substr(1, argument.size() - 2);
    return std::nullopt;
}

// ---- Dialogs

// Each dialog the code opens by its class name, and the file that asks for it.
struct SOpenedDialog
{
    const char* className;
    const char* caller;
    const char* when;
};

const SOpenedDialog kOpenedDialogs[] = {
    {"CProfileDialog", "game/dialogs/CreateNewProfileDialog.cpp", "a name given from the profile box"},
    {"CCreateNewProfileDialog", "game/dialogs/ProfileDialog.cpp", "New, the first start, the last player deleted"},
    {"CInfoBadProfileNameDialog", "game/dialogs/CreateNewProfileDialog.cpp", "a refused name"},
    {"CInfoCorruptedProfilesDialog", "game/dialogs/ProfileDialog.cpp", "damaged players found by the check"},
    {"CQuestionDeleteProfileDialog", "game/dialogs/ProfileDialog.cpp", "Delete with a player chosen"},
    {"CInfoListFullDialog", "game/dialogs/ProfileDialog.cpp", "New with every line of the box taken"},
    {"CInfoNoProfileSelectedDialog", "game/dialogs/ProfileDialog.cpp", "Delete or Choose with no player chosen"},
    {"CInfoNoSoundCardDialog", "game/dialogs/ProfileDialog.cpp", "the start-up check without a sound device"},
    {"COptionsDialog", "game/dialogs/InGameMenuDialog.cpp", "the in-game menu's Options"},
    {"CHelpDialog", "game/dialogs/InGameMenuDialog.cpp", "the in-game menu's Help"},
    {"CQuestionBackToMenuDialog", "game/dialogs/InGameMenuDialog.cpp", "the in-game menu's Quit"},
    {"CDifficultyLevelDialog", "game/dialogs/OptionsDialog.cpp", "the options' Difficulty"},
    {"CQuestionQuitDialog", "project/ProjectKeys.cpp", "Escape in the main menu"},
    {"CInGameMenuDialog", "project/ProjectLookups.cpp", "Escape in a place (the project's menu class)"},
    {"CInfoBadScreenSizeDialog", "project/ProjectLookups.cpp", "leaving full screen for a window too large"},
};

// The functions that look a dialog up by its class name; the first argument
// is the class name.
const char* const kDialogLookups[] = {"FindDialogType", "FindDialog", "FindDialogObject", "OpenDialog", "OpenChild"};

// A class name's value where the lookup passes a named constant or member:
// its initialiser ("name = \"...\"" or "name{\"...\"}") anywhere in the sources.
std::string ValueOf(const std::string& name)
{
    for (const SSource& source : Sources())
    {
        for (size_t at = source.text.find(name); at != std::string::npos; at = source.text.find(name, at + 1))
        {
            if ((at > 0 && IsNamePart(source.text[at - 1])) || IsNamePart(source.text[at + name.size()]))
                continue;
            size_t next = source.text.find_first_not_of(" \t", at + name.size());
            if (next == std::string::npos || (source.text[next] != '=' && source.text[next] != '{'))
                continue;
            next = source.text.find_first_not_of(" \t", next + 1);
            if (next == std::string::npos || source.text[next] != '"')
                continue;
            const size_t close = source.text.find('"', next + 1);
            return source.text.substr(next + 1, close - next - 1);
        }
    }
    return {};
}

// A wrapper's own declaration or its hand-on of its parameter (each lookup
// function above passes its argument on).
bool IsPassedOn(const std::string& argument)
{
    return argument == "className" || argument == "*this" || argument.rfind("const ", 0) == 0;
}

// Every class a lookup of the sources asks for: class -> the callers ("file:line").
std::map<std::string, std::set<std::string>> DialogLookups(std::vector<std::string>& unread)
{
    std::map<std::string, std::set<std::string>> found;
    for (const SSource& source : Sources())
    {
        for (const char* function : kDialogLookups)
        {
            for (const SCall& call : CallsOf(source.text, function))
            {
                const std::string argument = call.arguments.front();
                const std::string where = source.name + ":" + std::to_string(LineOf(source.text, call.at));
                std::string className;
                if (const std::optional<std::string> literal = Literal(argument))
                    className = *literal;
                else if (argument.rfind("k", 0) == 0 || argument.rfind("m_", 0) == 0)
                    className = ValueOf(argument);
                else if (IsPassedOn(argument) || argument.empty())
                    continue;
                if (className.empty())
                    unread.push_back(where + ": " + function + "(" + argument + ")");
                else
                    found[className].insert(where);
            }
        }
    }
    return found;
}

// The classes of the objects of a scene file.
std::multiset<std::string> ClassesIn(const fs::path& scene)
{
    const std::string text = ReadText(scene);
    const std::regex object(R"re(<OBJECT NAME="[^"]*" CLASSNAME="([^"]*)")re");
    std::multiset<std::string> classes;
    for (auto it = std::sregex_iterator(text.begin(), text.end(), object); it != std::sregex_iterator(); ++it)
        classes.insert((*it)[1].str());
    return classes;
}

TEST(DemoLookups, EveryDialogTheCodeOpensByItsClassStandsInTheDemosDialogsScene)
{
    std::vector<std::string> unread;
    const std::map<std::string, std::set<std::string>> lookups = DialogLookups(unread);
    EXPECT_TRUE(unread.empty()) << "lookups whose class name the check cannot read: " << testing::PrintToString(unread);
    ASSERT_GE(lookups.size(), 10u) << "the sources were not read: " << kSources;

    std::set<std::string> listed;
    for (const SOpenedDialog& row : kOpenedDialogs)
    {
        listed.insert(row.className);
        const auto found = lookups.find(row.className);
        if (found == lookups.end())
        {
            ADD_FAILURE() << row.className << " is listed, but no code looks it up any more";
            continue;
        }
        const bool byCaller = std::any_of(found->second.begin(), found->second.end(), [&](const std::string& where)
                                          { return where.rfind(std::string(row.caller) + ":", 0) == 0; });
        EXPECT_TRUE(byCaller) << row.className << " is looked up at " << testing::PrintToString(found->second)
                              << ", not by " << row.caller;
    }
    for (const auto& [className, callers] : lookups)
        EXPECT_EQ(listed.count(className), 1u) << className << ", looked up at " << testing::PrintToString(callers)
                                               << ", is missing from the table: add it with its caller";

    const std::multiset<std::string> demo = ClassesIn(kDemo / "Game" / "dialogs.kelmmap");
    for (const SOpenedDialog& row : kOpenedDialogs)
        EXPECT_EQ(demo.count(row.className), 1u)
            << "the demo's dialogs scene (demo/Game/dialogs.kelmmap) holds " << demo.count(row.className)
            << " dialogs of class " << row.className << ", which " << row.caller << " opens (" << row.when << ")";
}

// ---- Texts

// The keys of each text table of the demo: table ("folder/file#sheet") -> keys.
std::map<std::string, std::set<std::string>> TextTables()
{
    std::map<std::string, std::set<std::string>> tables;
    const std::regex row(R"re(<Row>\s*<Cell><Data ss:Type="String">([^<]*)</Data>)re");
    for (const auto& folder : fs::directory_iterator(kDemo))
    {
        if (!folder.is_directory() || folder.path().filename().string().rfind("Game_", 0) != 0)
            continue;
        for (const auto& file : fs::directory_iterator(folder.path()))
        {
            if (file.path().extension() != ".xml")
                continue;
            const std::string text = ReadText(file.path());
            const std::string open = "<Worksheet ss:Name=\"";
            for (size_t at = text.find(open); at != std::string::npos; at = text.find(open, at))
            {
                at += open.size();
                const size_t nameEnd = text.find('"', at);
                const size_t end = text.find("</Worksheet>", at);
                if (nameEnd == std::string::npos || end == std::string::npos)
                    break;
                std::set<std::string>& keys = tables[folder.path().filename().string() + "/" +
                                                     file.path().filename().string() + "#" +
                                                     text.substr(at, nameEnd - at)];
                const std::string body = text.substr(nameEnd, end - nameEnd);
                for (auto r = std::sregex_iterator(body.begin(), body.end(), row); r != std::sregex_iterator(); ++r)
                    keys.insert((*r)[1].str());
            }
        }
    }
    return tables;
}

// The keys the code looks up by a literal: key -> the callers.
std::map<std::string, std::set<std::string>> CodeTextKeys()
{
    std::map<std::string, std::set<std::string>> keys;
    for (const SSource& source : Sources())
    {
        for (const char* function : {"TranslateText", "LocalizeText", "LocalText", "TryGetText"})
        {
            for (const SCall& call : CallsOf(source.text, function))
            {
                for (const std::string& argument : call.arguments)
                {
                    const std::optional<std::string> key = Literal(argument);
                    if (!key)
                        continue;
                    if (key->rfind("json:", 0) != 0) // a value of game.json, no text of a table
                        keys[*key].insert(source.name + ":" + std::to_string(LineOf(source.text, call.at)));
                    break;
                }
            }
        }
    }
    return keys;
}

// A text that reads as a key rather than as words: letters and digits in
// parts joined by underscores ("DEMO_WELCOME", "guide_map").
bool IsKeyShaped(const std::string& text)
{
    static const std::regex shape(R"re([A-Za-z][A-Za-z0-9]*(_[A-Za-z0-9]+)+)re");
    return std::regex_match(text, shape);
}

class DemoTextKeys : public Tarvo::Test::EngineClassesTest
{
};

// Every key-shaped value of a display-text field in the demo's scenes: key ->
// where ("file: object.field").
std::map<std::string, std::set<std::string>> ContentTextKeys(std::vector<std::string>& unknownClasses)
{
    using namespace Tarvo;
    const std::regex token(
        R"re(<OBJECT NAME="([^"]*)" CLASSNAME="([^"]*)"[^>]*?(/?)>|</OBJECT>|<PROPERTY NAME="([^"]*)">([^<]*)</PROPERTY>)re");
    std::map<std::string, std::set<std::string>> keys;
    for (const auto& entry : fs::directory_iterator(kDemo / "Game"))
    {
        const std::string extension = entry.path().extension().string();
        if (extension != ".kelmmap" && extension != ".kelmproject")
            continue;
        const std::string text = ReadText(entry.path());
        std::vector<std::pair<std::string, std::shared_ptr<CClassTypeInfo>>> open;
        for (auto it = std::sregex_iterator(text.begin(), text.end(), token); it != std::sregex_iterator(); ++it)
        {
            const std::smatch& match = *it;
            if (match[2].matched)
            {
                std::shared_ptr<CClassTypeInfo> type = CRTTISystem::Get().FindType(match[2].str());
                if (!type)
                    unknownClasses.push_back(entry.path().filename().string() + ": " + match[2].str());
                if (match[3].str() != "/")
                    open.emplace_back(match[1].str(), type);
            }
            else if (match[4].matched)
            {
                if (open.empty() || !open.back().second)
                    continue;
                const std::shared_ptr<CClassField> field = open.back().second->FindFieldByKey(match[4].str());
                if (field && (field->GetFlags() & kFieldDisplayText) != 0 && IsKeyShaped(match[5].str()))
                    keys[match[5].str()].insert(entry.path().filename().string() + ": " + open.back().first + "." +
                                                match[4].str());
            }
            else if (!open.empty())
            {
                open.pop_back();
            }
        }
    }
    return keys;
}

TEST_F(DemoTextKeys, EveryKeyTheCodeOrTheDemoLooksUpHasAnEntryInEachTextTable)
{
    const std::map<std::string, std::set<std::string>> tables = TextTables();
    ASSERT_FALSE(tables.empty()) << "no text table in " << kDemo;

    const std::map<std::string, std::set<std::string>> code = CodeTextKeys();
    // The lookups by a literal the engine makes today; a new one is found by
    // the scan all the same.
    for (const char* key : {"CORRUPTED_PROFILE_NAME", "CORRUPTED_DATA", "GAME_TITLE"})
        EXPECT_EQ(code.count(key), 1u) << key << " is no longer found in the sources";
    std::vector<std::string> unknownClasses;
    const std::map<std::string, std::set<std::string>> content = ContentTextKeys(unknownClasses);
    EXPECT_TRUE(unknownClasses.empty()) << testing::PrintToString(unknownClasses);
    ASSERT_GT(content.size(), 100u) << "the display texts of the demo's scenes were not read";

    for (const auto& [table, entries] : tables)
    {
        for (const auto* keys : {&code, &content})
            for (const auto& [key, where] : *keys)
                EXPECT_EQ(entries.count(key), 1u)
                    << table << " has no entry for " << key << ", looked up by " << testing::PrintToString(where);
    }
}
// Every value of a file-name or font-name field in the demo's scenes, each
// list entry on its own: value -> where ("file: object.field").
struct SContentNames
{
    std::map<std::string, std::set<std::string>> files;
    std::map<std::string, std::set<std::string>> fonts;
};

SContentNames ContentFileAndFontNames()
{
    using namespace Tarvo;
    const std::regex token(
        R"re(<OBJECT NAME="([^"]*)" CLASSNAME="([^"]*)"[^>]*?(/?)>|</OBJECT>|<PROPERTY NAME="([^"]*)">([^<]*)</PROPERTY>)re");
    SContentNames names;
    for (const auto& entry : fs::directory_iterator(kDemo / "Game"))
    {
        const std::string extension = entry.path().extension().string();
        if (extension != ".kelmmap" && extension != ".kelmproject")
            continue;
        const std::string text = ReadText(entry.path());
        std::vector<std::pair<std::string, std::shared_ptr<CClassTypeInfo>>> open;
        for (auto it = std::sregex_iterator(text.begin(), text.end(), token); it != std::sregex_iterator(); ++it)
        {
            const std::smatch& match = *it;
            if (match[2].matched)
            {
                if (match[3].str() != "/")
                    open.emplace_back(match[1].str(), CRTTISystem::Get().FindType(match[2].str()));
                continue;
            }
            if (!match[4].matched)
            {
                if (!open.empty())
                    open.pop_back();
                continue;
            }
            if (open.empty() || !open.back().second)
                continue;
            const std::shared_ptr<CClassField> field = open.back().second->FindFieldByKey(match[4].str());
            const uint32_t flags = field ? field->GetFlags() : 0;
            auto* into = (flags & kFieldFileName) != 0   ? &names.files
                         : (flags & kFieldFontName) != 0 ? &names.fonts
                                                         : nullptr;
            if (!into)
                continue;
            std::stringstream values(match[5].str());
            for (std::string value; std::getline(values, value, '|');)
                if (!value.empty())
                    (*into)[value].insert(entry.path().filename().string() + ": " + open.back().first + "." +
                                          match[4].str());
        }
    }
    return names;
}

// The files of the demo's game folder and its subfolders, by their names as
// a scene names them (the name alone, and the path below the folder).
std::set<std::string> DemoFileNames()
{
    std::set<std::string> names;
    for (const auto& entry : fs::recursive_directory_iterator(kDemo / "Game"))
        if (entry.is_regular_file())
        {
            names.insert(entry.path().filename().string());
            names.insert(fs::relative(entry.path(), kDemo / "Game").generic_string());
        }
    return names;
}

// A sound, picture, movie or effect a scene names that is not there is
// missing to the player (a silent dial, a blank panel, a line "Failed to open
// file" each time): every file a scene names is in the demo, and every font
// it names is in the font script, made from a file that is.
TEST_F(DemoTextKeys, EveryFileAndFontASceneNamesIsInTheDemo)
{
    const SContentNames names = ContentFileAndFontNames();
    ASSERT_GT(names.files.size(), 100u) << "the file names of the demo's scenes were not read";
    ASSERT_FALSE(names.fonts.empty()) << "the font names of the demo's scenes were not read";
    const std::set<std::string> files = DemoFileNames();
    for (const auto& [name, where] : names.files)
        EXPECT_EQ(files.count(name), 1u) << "no file " << name << ", named by " << testing::PrintToString(where);

    const std::string script = ReadText(kDemo / "Game" / "kelm.kelmfont");
    const std::regex font(R"re(<font name="([^"]*)" source="([^"]*)")re");
    std::map<std::string, std::string> sources;
    for (auto it = std::sregex_iterator(script.begin(), script.end(), font); it != std::sregex_iterator(); ++it)
        sources[(*it)[1].str()] = (*it)[2].str();
    ASSERT_FALSE(sources.empty()) << "no font in the demo's font script";
    for (const auto& [name, source] : sources)
        EXPECT_EQ(files.count(source), 1u) << "the font " << name << " is made from " << source << ", not in the demo";
    for (const auto& [name, where] : names.fonts)
        EXPECT_EQ(sources.count(name), 1u)
            << "no font " << name << " in the font script, named by " << testing::PrintToString(where);
}
// A finish achievement without context objects completes on any search or
// puzzle of the game: its banner says what it is for and names none of the
// demo's places (the stems of its scene files, "study", "hall", ...) in any
// text table ("Searched the study" showed after a clean search of any room).
TEST(DemoLookups, AFinishAchievementForAnyRunNamesNoPlaceInItsTitle)
{
    std::set<std::string> places;
    for (const auto& entry : fs::directory_iterator(kDemo / "Game"))
        if (entry.path().extension() == ".kelmmap")
        {
            std::string stem = entry.path().stem().string();
            std::replace(stem.begin(), stem.end(), '_', ' ');
            places.insert(stem);
        }
    ASSERT_TRUE(places.count("study")) << "the demo's places were not read";
    const std::string scene = ReadText(kDemo / "Game" / "achievements.kelmmap");
    const std::regex achievement(
        R"re(<OBJECT NAME="([^"]*)" CLASSNAME="(CFinishHiddenObjectAchievement|CFinishMiniGameAchievement|CFinishHOMiniGameAchievement)"[^>]*>\s*<SCHEMA>([\s\S]*?)</SCHEMA>)re");
    const std::regex title(R"re(<PROPERTY NAME="Title">([^<]*)</PROPERTY>)re");
    std::map<std::string, std::string> titles; // key: the achievement
    for (auto it = std::sregex_iterator(scene.begin(), scene.end(), achievement); it != std::sregex_iterator(); ++it)
    {
        const std::string schema = (*it)[3].str();
        std::smatch key;
        if (schema.find("\"Context.Objects\"") == std::string::npos && std::regex_search(schema, key, title))
            titles[key[1].str()] = (*it)[1].str();
    }
    ASSERT_FALSE(titles.empty()) << "no finish achievement for any run in the demo";
    int read = 0;
    for (const auto& folder : fs::directory_iterator(kDemo))
    {
        if (!folder.is_directory() || folder.path().filename().string().rfind("Game_", 0) != 0)
            continue;
        for (const auto& file : fs::directory_iterator(folder.path()))
        {
            if (file.path().extension() != ".xml")
                continue;
            const std::string text = ReadText(file.path());
            for (const auto& [key, name] : titles)
            {
                const std::regex row("<Cell><Data ss:Type=\"String\">" + key +
                                     "</Data></Cell>\\s*<Cell><Data ss:Type=\"String\">([^<]*)</Data>");
                std::smatch words;
                if (!std::regex_search(text, words, row))
                    continue;
                ++read;
                std::string lower = words[1].str();
                std::transform(lower.begin(), lower.end(), lower.begin(),
                               [](unsigned char c) { return char(std::tolower(c)); });
                for (const std::string& place : places)
                    EXPECT_FALSE(std::regex_search(lower, std::regex("\\b" + place + "\\b")))
                        << file.path().filename().string() << ": \"" << name << "\" reads \"" << words[1].str()
                        << "\", naming the " << place;
            }
        }
    }
    EXPECT_GE(read, int(titles.size()));
}
} // namespace DemoLookups
} // namespace
#endif
