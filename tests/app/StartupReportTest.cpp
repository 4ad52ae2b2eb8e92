#include "app/StartupReport.h"

#include "support/Files.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace fs = std::filesystem;

// Where the log files go: "out/" below the working folder when it exists, else
// a folder of the game's own below the user's data folder, made on the way;
// nothing when neither can be used.
TEST(StartupReport, TableOfLogFolders)
{
    const struct
    {
        const char* name;
        std::function<void(const fs::path& working, const fs::path& data)> prepare;
        bool dataKnown;
        const char* expected; // "{data}" stands for the data folder
    } cases[] = {
        {"out folder present", [](const fs::path& w, const fs::path&) { fs::create_directory(w / "out"); }, true,
         "out/"},
        {"out folder present, no data folder", [](const fs::path& w, const fs::path&)
         { fs::create_directory(w / "out"); }, false, "out/"},
        {"no out folder", [](const fs::path&, const fs::path&) {}, true, "{data}/game/logs/"},
        {"a file named out", [](const fs::path& w, const fs::path&) { Tarvo::Test::WriteFile(w / "out", "x"); },
         true, "{data}/game/logs/"},
        {"logs folder already there", [](const fs::path&, const fs::path& d)
         { fs::create_directories(d / "game" / "logs"); }, true, "{data}/game/logs/"},
        {"data folder unknown", [](const fs::path&, const fs::path&) {}, false, ""},
        {"a file in place of the game's data folder", [](const fs::path&, const fs::path& d)
         { Tarvo::Test::WriteFile(d / "game", "x"); }, true, ""},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        Tarvo::Test::TempDir working;
        Tarvo::Test::TempDir data;
        c.prepare(working.Path(), data.Path());
        std::string expected = c.expected;
        if (const size_t at = expected.find("{data}"); at != std::string::npos)
        {
            expected.replace(at, 6, data.Path().string());
        }
        const std::string chosen =
            Tarvo::ChooseLogFolder(working.Path().string(), c.dataKnown ? data.Path().string() + "/" : "", "game");
        EXPECT_EQ(chosen, expected);
        if (!chosen.empty())
        {
            EXPECT_TRUE(fs::is_directory(chosen[0] == '/' ? fs::path(chosen) : working.Path() / chosen));
        }
        // Nothing is made in the working folder.
        EXPECT_EQ(fs::exists(working.Path() / "out"), std::string(c.name).find("out") == 0 ||
                                                          std::string(c.name) == "a file named out");
    }
}

// An "out" folder in which no file can be made (read-only, full, or not
// ours) is passed over for the user's folder; the answer leaves nothing behind.
TEST(StartupReport, AnOutFolderThatTakesNoFileIsPassedOver)
{
    const struct
    {
        const char* name;
        bool outTakesFiles;
        bool dataKnown;
        const char* expected;
    } cases[] = {
        {"out takes files", true, true, "out/"},
        {"out takes no file", false, true, "{data}/game/logs/"},
        {"out takes no file, data folder unknown", false, false, ""},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        Tarvo::Test::TempDir working;
        Tarvo::Test::TempDir data;
        fs::create_directory(working.Path() / "out");
        std::vector<std::string> asked;
        const auto probe = [&](const std::string& folder)
        {
            asked.push_back(folder);
            return c.outTakesFiles;
        };
        std::string expected = c.expected;
        if (const size_t at = expected.find("{data}"); at != std::string::npos)
            expected.replace(at, 6, data.Path().string());
        EXPECT_EQ(Tarvo::ChooseLogFolder(working.Path().string(), c.dataKnown ? data.Path().string() + "/" : "",
                                         "game", probe),
                  expected);
        EXPECT_EQ(asked, std::vector<std::string>{(working.Path() / "out").string()});
    }
}

TEST(StartupReport, TheFileTestMakesAFileAndRemovesIt)
{
    Tarvo::Test::TempDir folder;
    EXPECT_TRUE(Tarvo::CanMakeFileIn(folder.Path().string()));
    EXPECT_TRUE(fs::is_empty(folder.Path()));
    EXPECT_FALSE(Tarvo::CanMakeFileIn((folder.Path() / "missing").string()));
    EXPECT_FALSE(fs::exists(folder.Path() / "missing"));
    // What the folder held is left as it was.
    fs::create_directory(folder.Path() / "sub");
    Tarvo::Test::WriteFile(folder.Path() / "sub" / "keep", "x");
    EXPECT_TRUE(Tarvo::CanMakeFileIn((folder.Path() / "sub").string()));
    EXPECT_EQ(Tarvo::Test::ReadFile(folder.Path() / "sub" / "keep"), "x");
    // A file under the probe's own name is never opened over or removed.
    const fs::path probe = folder.Path() / "sub" / (".write-test-" + std::to_string(::getpid()));
    Tarvo::Test::WriteFile(probe, "mine");
    EXPECT_FALSE(Tarvo::CanMakeFileIn((folder.Path() / "sub").string()));
    EXPECT_EQ(Tarvo::Test::ReadFile(probe), "mine");
}
