#include "app/StartupReport.h"

#include "support/Files.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>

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
