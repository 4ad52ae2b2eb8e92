// The desktop and documents folders read from the player's user-dirs.dirs:
// a malformed value, in any way, gives the usual folder below home (where a
// copy into the documents folder then goes), as a missing one does; a
// well-formed line before or after it still counts.
#include "platform/Folders.h"

#include "support/ScopedEnv.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <pwd.h>
#include <string>
#include <unistd.h>

namespace
{
using Tarvo::Test::ScopedEnv;
using Tarvo::Test::TempDir;
using namespace std::string_literals;

class UserDirsFile : public testing::Test
{
protected:
    // The player's own folders are never read: home and config are the test's.
    void Write(const std::string& text) { std::ofstream(m_config.Path() / "user-dirs.dirs", std::ios::binary) << text; }
    std::string Home() const { return m_home.Path().string(); }

    TempDir m_home;
    TempDir m_config;
    ScopedEnv m_homeEnv{"HOME", m_home.Path().string()};
    ScopedEnv m_configEnv{"XDG_CONFIG_HOME", m_config.Path().string()};
};

// Every way a value can be malformed, for both entries.
TEST_F(UserDirsFile, AMalformedValueGivesTheFolderBelowHome)
{
    const struct
    {
        const char* what;
        std::string value; // what follows "XDG_..._DIR=" on its line
    } rows[] = {
        {"a NUL byte inside the quotes", "\"/data/my\0docs\""s},
        {"a NUL byte after $HOME", "\"$HOME/Docs\0\""s},
        {"an escaped NUL byte", "\"/data/docs\\\0\""s},
        {"a NUL byte alone", "\"\0\""s},
        {"no closing quote", "\"/data/docs"},
        {"a closing quote escaped", "\"/data/docs\\\""},
        {"no quotes", "/data/docs"},
        {"a relative path", "\"data/docs\""},
        {"$HOME without a slash after it", "\"$HOMEdocs\""},
        {"an empty value", "\"\""},
        {"a space before the equals sign", " =\"/data/docs\""},
    };
    for (const auto& row : rows)
    {
        SCOPED_TRACE(row.what);
        Write("XDG_DESKTOP_DIR=" + row.value + "\nXDG_DOCUMENTS_DIR=" + row.value + "\n");
        EXPECT_EQ(Tarvo::Os::DocumentsFolder(), Home() + "/Documents");
        EXPECT_EQ(Tarvo::Os::DesktopFolder(), Home() + "/Desktop");

        // A malformed line does not hide a well-formed one after it, nor
        // replace one before it.
        Write("XDG_DOCUMENTS_DIR=" + row.value + "\nXDG_DOCUMENTS_DIR=\"$HOME/Later\"\n");
        EXPECT_EQ(Tarvo::Os::DocumentsFolder(), Home() + "/Later");
        Write("XDG_DOCUMENTS_DIR=\"/data/earlier\"\nXDG_DOCUMENTS_DIR=" + row.value + "\n");
        EXPECT_EQ(Tarvo::Os::DocumentsFolder(), "/data/earlier");
    }
}

// The parser itself: escapes, the home folder at the root, the last line wins.
TEST(UserDirsText, WellFormedValues)
{
    const struct
    {
        std::string text;
        std::string home;
        std::string expected;
    } rows[] = {
        {"XDG_DOCUMENTS_DIR=\"$HOME/Docs/\"\n", "/home/p", "/home/p/Docs"},
        {"  XDG_DOCUMENTS_DIR=\"/a \\\"b\\\"\\\\c\"  # note\r\n", "/home/p", "/a \"b\"\\c"},
        {"XDG_DOCUMENTS_DIR=\"$HOME\"", "/home/p", "/home/p"},
        {"XDG_DOCUMENTS_DIR=\"$HOME\"", "", "/"},
        {"XDG_DOCUMENTS_DIR=\"$HOME/Docs\"", "", "/Docs"},
        {"XDG_DOCUMENTS_DIR=\"///\"", "/home/p", "/"},
        {"# XDG_DOCUMENTS_DIR=\"/commented\"\nXDG_DESKTOP_DIR=\"/desk\"\n", "/home/p", ""},
        {"XDG_DOCUMENTS_DIR=\"/first\"\nXDG_DOCUMENTS_DIR=\"/second\"", "/home/p", "/second"},
        {"XDG_DOCUMENTS_DIRX=\"/other\"\n", "/home/p", ""},
    };
    for (const auto& row : rows)
        EXPECT_EQ(Tarvo::Os::UserDirFromText(row.text, "XDG_DOCUMENTS_DIR", row.home), row.expected) << row.text;

    // A line is read up to 8192 bytes: a value that closes beyond is not closed.
    const std::string longValue(9000, 'x');
    EXPECT_EQ(Tarvo::Os::UserDirFromText("XDG_DOCUMENTS_DIR=\"/" + longValue + "\"", "XDG_DOCUMENTS_DIR", "/h"), "");
    // Lines after the 10,000th are not read.
    std::string many;
    for (int i = 0; i < 10000; ++i)
        many += "#\n";
    EXPECT_EQ(Tarvo::Os::UserDirFromText(many + "XDG_DOCUMENTS_DIR=\"/late\"", "XDG_DOCUMENTS_DIR", "/h"), "");
    EXPECT_EQ(Tarvo::Os::UserDirFromText(many.substr(2) + "XDG_DOCUMENTS_DIR=\"/late\"", "XDG_DOCUMENTS_DIR", "/h"),
              "/late");
}
} // namespace

namespace
{
// However the test program was started (by CTest, or from a shell with a
// filter), the folders the game writes players, saves, settings and pictures
// into are the program's own, never the user's.
TEST(TestProgramFolders, EveryPlayerFolderIsTheProgramsOwn)
{
    const passwd* user = getpwuid(getuid());
    ASSERT_NE(user, nullptr);
    const std::string userHome = user->pw_dir;
    const char* own = std::getenv("TARVO_TEST_OWN_FOLDERS");
    ASSERT_NE(own, nullptr) << "the program was given no folders of its own";
    const std::string root = own;
    ASSERT_NE(root, userHome);
    const auto variable = [](const char* name)
    {
        const char* value = std::getenv(name);
        return std::string(value != nullptr ? value : "");
    };
    const struct
    {
        const char* what;
        std::string folder;
    } folders[] = {
        {"home", Tarvo::Os::HomeFolder()},
        {"data", Tarvo::Os::DataHomeFolder()},
        {"documents", Tarvo::Os::DocumentsFolder()},
        {"desktop", Tarvo::Os::DesktopFolder()},
        {"config", variable("XDG_CONFIG_HOME")},
        {"cache", variable("XDG_CACHE_HOME")},
        {"pictures", variable("XDG_PICTURES_DIR")},
        {"runtime", variable("XDG_RUNTIME_DIR")},
    };
    for (const auto& entry : folders)
    {
        SCOPED_TRACE(entry.what);
        EXPECT_NE(entry.folder, userHome);
        EXPECT_EQ(entry.folder.rfind(root + "/", 0), 0u) << entry.folder << " is not below " << root;
    }
}
} // namespace
