// The scene compiler writes the compiled twin beside every scene file below
// its folders, rewrites a twin only when its scene changed (or when forced),
// and never leaves a twin of a scene that does not load: that one is removed,
// the tool names the file and ends with 1, while the other scenes compile.
// That the twins play as their scenes do is the compiled run of the demo's
// automatic play-through.
#include "support/Files.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <iterator>
#include <sstream>
#include <filesystem>
#include <string>
#include <sys/wait.h>

#if defined(TARVO_SCENE_COMPILER)
namespace
{
using Tarvo::Test::ReadFile;
using Tarvo::Test::TempDir;
using Tarvo::Test::WriteFile;
namespace fs = std::filesystem;

struct SCompileRun
{
    int status = -1;
    std::string errors;
};

SCompileRun Compile(const TempDir& dir, const std::string& arguments)
{
    const fs::path errors = dir.Path() / "errors.txt";
    const std::string command = std::string("'") + TARVO_SCENE_COMPILER + "' " + arguments + " 2> '" +
                                errors.string() + "' > /dev/null";
    SCompileRun run;
    const int status = std::system(command.c_str());
    run.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    run.errors = ReadFile(errors);
    return run;
}

void SetAge(const fs::path& path, int seconds)
{
    fs::last_write_time(path, fs::file_time_type::clock::now() + std::chrono::seconds(seconds));
}
} // namespace

TEST(SceneCompiler, WritesTwinsBesideTheScenesAndRewritesThemWhenTheSceneChanged)
{
    TempDir dir;
    const fs::path game = dir.Path() / "Game";
    fs::create_directories(game / "rooms");
    fs::copy_file(fs::path(TARVO_DEMO_DIR) / "Game" / "ending.kelmmap", game / "rooms" / "end.kelmmap");
    fs::copy_file(fs::path(TARVO_DEMO_DIR) / "Game" / "gate.kelmmap", game / "gate.kelmmap");
    WriteFile(game / "notes.xml", "<notes/>");

    SCompileRun run = Compile(dir, "--quiet '" + game.string() + "'");
    ASSERT_EQ(run.status, 0) << run.errors;
    const fs::path twin = game / "rooms" / "end.kelmbin";
    ASSERT_TRUE(fs::exists(twin));
    ASSERT_TRUE(fs::exists(game / "gate.kelmbin"));
    EXPECT_EQ(std::distance(fs::directory_iterator(game), fs::directory_iterator()), 4)
        << "rooms, the gate's scene and twin, the notes: nothing beside the notes";
    const std::string compiled = ReadFile(twin);
    EXPECT_GT(compiled.size(), 100u);
    EXPECT_NE(compiled.substr(0, 5), "<?xml");
    for (const auto& entry : fs::recursive_directory_iterator(game))
        EXPECT_NE(entry.path().extension(), ".part") << "a half-written twin is left: " << entry.path();

    // A twin newer than its scene is left as it is; --force writes it again.
    WriteFile(twin, "stand-in");
    SetAge(twin, 10);
    run = Compile(dir, "--quiet '" + game.string() + "'");
    EXPECT_EQ(run.status, 0) << run.errors;
    EXPECT_EQ(ReadFile(twin), "stand-in");
    run = Compile(dir, "--quiet --force '" + game.string() + "'");
    EXPECT_EQ(run.status, 0) << run.errors;
    EXPECT_EQ(ReadFile(twin), compiled);

    // A scene changed after its twin was written gets a new one.
    WriteFile(twin, "stand-in");
    SetAge(twin, -20);
    run = Compile(dir, "--quiet '" + game.string() + "'");
    EXPECT_EQ(run.status, 0) << run.errors;
    EXPECT_EQ(ReadFile(twin), compiled);
}

TEST(SceneCompiler, ASceneThatDoesNotLoadLosesItsOldTwinAndTheOthersStillCompile)
{
    TempDir dir;
    const fs::path game = dir.Path() / "Game";
    fs::create_directories(game);
    fs::copy_file(fs::path(TARVO_DEMO_DIR) / "Game" / "ending.kelmmap", game / "ending.kelmmap");
    WriteFile(game / "broken.kelmmap",
              "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<HIERARCHY><OBJECT NAME=\"Root\" CLASSNAME=\"CHierarchyRoot\"");
    WriteFile(game / "broken.kelmbin", "the twin of an older text");
    SetAge(game / "broken.kelmbin", -20);

    const SCompileRun run = Compile(dir, "--quiet '" + game.string() + "'");
    EXPECT_EQ(run.status, 1);
    EXPECT_NE(run.errors.find((game / "broken.kelmmap").string() + ": the scene does not load"), std::string::npos)
        << run.errors;
    EXPECT_FALSE(fs::exists(game / "broken.kelmbin")) << "a stale twin would be played instead of the scene";
    EXPECT_TRUE(fs::exists(game / "ending.kelmbin"));
}

// --quiet keeps the lines logged as errors, whatever their words: a board the
// scene sets past its size limit is read as empty into the twin, and its line
// is all the author hears of it (it holds no "error"); the other lines go.
TEST(SceneCompiler, QuietKeepsEveryErrorLine)
{
    TempDir dir;
    const fs::path game = dir.Path() / "Game";
    fs::create_directories(game);
    std::string scene = ReadFile(fs::path(TARVO_TEST_FIXTURES) / "minigames" / "portal.kelmmap");
    const std::string wall = "CLASSNAME=\"CPortalMinigame\"";
    const size_t schema = scene.find("<SCHEMA>", scene.find(wall));
    ASSERT_NE(scene.find(wall), std::string::npos);
    ASSERT_NE(schema, std::string::npos);
    scene.insert(schema + 8, "<PROPERTY NAME=\"Horizontal Pieces\">2147483647</PROPERTY>");
    WriteFile(game / "portal.kelmmap", scene);

    const SCompileRun run = Compile(dir, "--quiet '" + game.string() + "'");
    EXPECT_EQ(run.status, 0) << run.errors;
    EXPECT_NE(run.errors.find("Screen.Wall: its \"Horizontal Pieces\" 2147483647 and \"Vertical Pieces\" 3 make a "
                              "board larger than a board may be"),
              std::string::npos)
        << run.errors;
    std::istringstream lines(run.errors);
    for (std::string line; std::getline(lines, line);)
        EXPECT_NE(line.find("]:E:"), std::string::npos) << "not an error: " << line;
    EXPECT_TRUE(fs::exists(game / "portal.kelmbin"));
}

TEST(SceneCompiler, WrongArgumentsAreRefusedWithTheUsage)
{
    TempDir dir;
    struct Case
    {
        const char* arguments;
        int status;
        const char* error;
    };
    const Case cases[] = {
        {"", 2, "Usage: tarvo_scene_compiler"},
        {"--fast .", 2, "unknown option --fast"},
        {"'/nowhere/at/all'", 1, "/nowhere/at/all: not a folder"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.arguments);
        const SCompileRun run = Compile(dir, c.arguments);
        EXPECT_EQ(run.status, c.status);
        EXPECT_NE(run.errors.find(c.error), std::string::npos) << run.errors;
    }
}
#endif
