// The real game (headless, fixed frame step) on a chain that plays itself
// (tests/fixtures/switching, chain.kelmproject): in the start-up map, room1
// and room2 a timer uses a switcher; room2's ends the game. The run must end
// by itself through the normal shutdown, every switch logs its handshake in
// order, saves are written and read at the content's border (a start at a
// chosen location keeps its saves apart from the player's), and a target
// whose scene file is missing leaves the player where they are.
#include "io/PackageLoader.h"
#include "support/Files.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <sys/wait.h>
#include <vector>

// Last: it brings the X11 headers, whose macros clash with much.
#include "GameProcess.h"

namespace
{
using Tarvo::Test::DescribeStatus;
using Tarvo::Test::GameFolder;
using Tarvo::Test::GameProcess;
namespace fs = std::filesystem;

// The frame limit is a backstop only: the chain ends the game long before.
constexpr int kSwitchChainFrameLimit = 1200;

// The chain's game beside a link to the executable, with its log folder, a
// fixed frame step of 1/64 s and the given project.
void PrepareChain(GameFolder& folder, const std::string& project, const std::string& extraSettings = {})
{
    folder.CopyGame(fs::path(TARVO_TEST_FIXTURES) / "switching");
    // The players' data goes to the run's data folder, where a returning
    // player's global profile keeps the game in its window (and focused).
    const fs::path settings = folder.Path() / "tarvo_game.kelm";
    std::string text = Tarvo::Test::ReadFile(settings);
    const auto replace = [&text](const std::string& from, const std::string& to)
    {
        const size_t at = text.find(from);
        ASSERT_NE(at, std::string::npos) << from;
        text.replace(at, from.size(), to);
    };
    replace("chain.kelmproject", project);
    replace("<OPTION NAME=\"PROFILES_IN_GAME_DIR\">1</OPTION>", "");
    std::ofstream(settings, std::ios::binary | std::ios::trunc) << text;
    Tarvo::Test::WriteWindowedGlobalProfile(folder.DataHome(), "Tarvo Chain");
    folder.AddSettings("\t<OPTION NAME=\"Debug\">\n\t\t<OPTION NAME=\"FixedFrameStep\">1/64</OPTION>\n"
                       "\t\t<OPTION NAME=\"FrameLimit\">" + std::to_string(kSwitchChainFrameLimit) + "</OPTION>\n" +
                       extraSettings + "\t</OPTION>\n");
}

const std::vector<std::string> kArguments = {"-resolution", "800", "600", "-renderer", "Null"};

// A run that must end by itself with exit code 0; its log.
std::string RunToTheEnd(const GameFolder& folder)
{
    GameProcess game(folder, kArguments);
    EXPECT_TRUE(game.Started());
    const std::optional<int> status = game.WaitForExit();
    EXPECT_TRUE(status.has_value()) << "the game did not end by itself\n" << game.LogText();
    if (status)
    {
        EXPECT_TRUE(WIFEXITED(*status) && WEXITSTATUS(*status) == 0) << DescribeStatus(*status) << game.Output();
    }
    const std::string log = game.LogText();
    EXPECT_EQ(log.find("Frame limit reached"), std::string::npos) << "the chain did not end the game\n" << log;
    EXPECT_EQ(log.find("KelmCrash"), std::string::npos) << log;
    return log;
}

using Tarvo::Test::CountInLog;

// The positions of the texts found one after the other from `from`; npos for
// the first text not found in that order (and every text after it).
std::vector<size_t> InOrder(const std::string& log, const std::vector<std::string>& texts, size_t from = 0)
{
    std::vector<size_t> found;
    size_t at = from;
    for (const std::string& text : texts)
    {
        at = at == std::string::npos ? at : log.find(text, at);
        found.push_back(at);
    }
    return found;
}

const std::vector<std::string> kHandshake = {"Play FadeOut fader", "Trigger SwitchMap connected",
                                             "Starting switch map", "Switch done!"};

// The save package of the run's player, wherever the profiles went.
std::optional<fs::path> FindSave(const GameFolder& folder)
{
    for (const fs::path& top : {folder.Path(), folder.DataHome()})
    {
        std::error_code missing;
        for (fs::recursive_directory_iterator it(top, missing), end; !missing && it != end; it.increment(missing))
            if (it->path().filename() == "Save_01.kls")
                return it->path();
    }
    return std::nullopt;
}

std::vector<std::string> EntryNames(const fs::path& package)
{
    Tarvo::CPackageLoader loader(package.parent_path().string() + "/" + package.stem().string());
    std::vector<Tarvo::SPackageEntryRecord> records;
    std::vector<std::string> names;
    if (!loader.ReadEntries(records, true))
        return {"<unreadable>"};
    for (const auto& record : records)
        names.push_back(record.name);
    std::sort(names.begin(), names.end());
    return names;
}
// The scene dump without what tells the runs apart by design: the NAME of
// its root object (a map read from a save is named after its entry in the
// package) and the root's "FirstEnter" (only the first run's visit is the first).
std::string WithoutRunMarks(std::string xml)
{
    const size_t root = xml.find("<OBJECT ");
    const size_t name = xml.find(" NAME=\"", root);
    const size_t end = name == std::string::npos ? name : xml.find('"', name + 7);
    if (root != std::string::npos && end != std::string::npos && end < xml.find('>', root))
        xml.erase(name, end + 1 - name);
    const std::string firstEnter = "<PROPERTY NAME=\"FirstEnter\">0</PROPERTY>";
    const size_t scene = xml.find("NAME=\"Scene\"");
    if (const size_t at = xml.find(firstEnter); at != std::string::npos && at < scene)
    {
        const size_t lineStart = xml.rfind('\n', at);
        xml.erase(lineStart, at + firstEnter.size() - lineStart);
    }
    return xml;
}
} // namespace

TEST(SwitchRun, TheChainSwitchesTwiceWithItsHandshakeAndTheExitSwitcherEndsTheGame)
{
    GameFolder folder(GameFolder::Setup::Empty);
    PrepareChain(folder, "chain.kelmproject");
    const std::string log = RunToTheEnd(folder);

    // Two switches, each with its four lines in order, the second after the first.
    EXPECT_EQ(CountInLog(log, "Starting switch map"), 2u) << log;
    const std::vector<size_t> first = InOrder(log, kHandshake, log.find("Start-up scene: start"));
    ASSERT_NE(first.back(), std::string::npos) << log;
    const std::vector<size_t> second = InOrder(log, kHandshake, first.back());
    ASSERT_NE(second.back(), std::string::npos) << log;
    // room2's back switcher names the way back.
    const size_t back = log.find("BackHierarchy: room1", second.front());
    EXPECT_NE(back, std::string::npos) << log;
    EXPECT_LT(back, second.back());
    // Saves are off: nothing is read or written at the border.
    EXPECT_EQ(log.find("Load saves"), std::string::npos);
    // Then the exit switcher: the normal shutdown, with no third switch.
    const size_t closed = log.find("Project closed after", second.back());
    EXPECT_NE(closed, std::string::npos) << log;
}

TEST(SwitchRun, WithSavesOnTheNextRunContinuesInTheLocationOfTheSave)
{
    GameFolder folder(GameFolder::Setup::Empty);
    const std::string dump = (folder.Path() / "dump.xml").string();
    PrepareChain(folder, "chain.kelmproject", "\t\t<OPTION NAME=\"DumpSceneAtExit\">" + dump + "</OPTION>\n");
    folder.AddSettings("\t<OPTION NAME=\"USE_SAVE\">1</OPTION>\n");

    const std::string first = RunToTheEnd(folder);
    EXPECT_NE(first.find("Load saves"), std::string::npos) << first;
    const std::optional<fs::path> save = FindSave(folder);
    ASSERT_TRUE(save.has_value()) << first;
    const std::vector<std::string> entries = EntryNames(*save);
    const auto holds = [&](const std::string& map)
    { return std::any_of(entries.begin(), entries.end(), [&](const std::string& e) { return e.find(map) != std::string::npos; }); };
    EXPECT_TRUE(holds("chain_room1")) << ::testing::PrintToString(entries);
    EXPECT_TRUE(holds("chain_room2")) << ::testing::PrintToString(entries);
    const std::string firstDump = Tarvo::Test::ReadFile(dump);
    ASSERT_NE(firstDump.find("NAME=\"chain_room2\""), std::string::npos) << "the run ends in room2\n" << firstDump.substr(0, 1500);

    // A start at a chosen location loads the maps fresh and plays the chain
    // on: its saves go apart and the player's save stays as it was.
    const std::string saved = Tarvo::Test::ReadFile(*save);
    const fs::path backup = save->parent_path() / "Save_01_bak.kls";
    const std::optional<std::string> backedUp =
        fs::exists(backup) ? std::optional<std::string>(Tarvo::Test::ReadFile(backup)) : std::nullopt;
    {
        std::vector<std::string> arguments = kArguments;
        arguments.insert(arguments.end(), {"-location", "room1"});
        GameProcess forced(folder, arguments);
        ASSERT_TRUE(forced.Started());
        const std::optional<int> status = forced.WaitForExit();
        ASSERT_TRUE(status.has_value()) << forced.LogText();
        EXPECT_TRUE(WIFEXITED(*status) && WEXITSTATUS(*status) == 0) << DescribeStatus(*status) << forced.Output();
        const std::string log = forced.LogText();
        EXPECT_EQ(log.find("Load saves"), std::string::npos) << log;
        EXPECT_NE(log.find("it is saved apart as Save_01_fresh"), std::string::npos) << log;
        EXPECT_EQ(Tarvo::Test::ReadFile(*save), saved) << "the player's save was written over";
        EXPECT_TRUE(fs::exists(save->parent_path() / "Save_01_fresh.kls")) << log;
        EXPECT_EQ(fs::exists(backup) ? std::optional<std::string>(Tarvo::Test::ReadFile(backup)) : std::nullopt,
                  backedUp)
            << "the player's backup was rotated";
    }
    fs::remove(dump);

    // The save continues where the HUD is: once the content's HUD travels
    // with the player, that is room2.
    if (firstDump.find("\"HUDScene\"") == std::string::npos)
        GTEST_SKIP() << "this build does not place the content's HUD in its locations yet";

    fs::remove(dump);
    const std::string second = RunToTheEnd(folder);
    const size_t loaded = second.find("Load saves");
    ASSERT_NE(loaded, std::string::npos) << second;
    // One switch only: from the start-up map straight into room2.
    EXPECT_EQ(CountInLog(second, "Starting switch map"), 1u) << second;
    // The same room2, as each run saved it.
    EXPECT_EQ(WithoutRunMarks(Tarvo::Test::ReadFile(dump)), WithoutRunMarks(firstDump));
}

TEST(SwitchRun, ATargetWhoseSceneIsMissingKeepsThePlayerWhereTheyAreAndALaterSwitchStillSwitches)
{
    GameFolder folder(GameFolder::Setup::Empty);
    PrepareChain(folder, "lostchain.kelmproject");
    const std::string log = RunToTheEnd(folder);

    // start to room1; room1's lost door; room1 to room2; then the exit.
    EXPECT_EQ(CountInLog(log, "Next map not found"), 1u) << log;
    EXPECT_EQ(CountInLog(log, "Starting switch map"), 3u) << log;
    // The lost door's switch did not happen, and is not called done.
    EXPECT_EQ(CountInLog(log, "Switch abandoned: there is no scene to enter"), 1u) << log;
    EXPECT_EQ(CountInLog(log, "Switch done!"), 2u) << log;
    const size_t lost = log.find("Next map not found");
    ASSERT_NE(lost, std::string::npos);
    // The switch after it still runs its whole handshake, from room1.
    const std::vector<size_t> later = InOrder(log, kHandshake, lost);
    ASSERT_NE(later.back(), std::string::npos) << log;
    EXPECT_NE(log.find("BackHierarchy: room1", later.front()), std::string::npos) << log;
}
