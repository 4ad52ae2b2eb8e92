// Hostile content files through the real game: a copy of the demo whose hall
// holds objects of an unknown class and a thousand objects sharing one GUID,
// whose sparkles ask for a billion particles and whose dictionary holds a
// text cell of 2 MiB, and whose panels name two PNM textures that once made
// the image library misbehave. One run at the hall: each problem is one line of the
// log naming its file (and its first objects, with a count where it
// repeats), and the game goes on to its normal end.
#include "support/EffectBytes.h"
#include "support/Files.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <string>
#include <sys/wait.h>
#include <utility>
#include <vector>

// Last: it brings the X11 headers, whose macros clash with much.
#include "DemoNewGame.h"

namespace
{
using Tarvo::Test::DescribeStatus;
using Tarvo::Test::GameFolder;
using Tarvo::Test::GameProcess;
using Tarvo::Test::LinesWith;
namespace fs = std::filesystem;

// Inserts what after the first line of the file that holds the mark.
void InsertAfterLine(const fs::path& file, const std::string& mark, const std::string& what)
{
    std::string text = Tarvo::Test::ReadFile(file);
    const size_t at = text.find(mark);
    ASSERT_NE(at, std::string::npos) << mark;
    const size_t end = text.find('\n', at);
    ASSERT_NE(end, std::string::npos);
    text.insert(end + 1, what);
    Tarvo::Test::WriteFile(file, text);
}

// The scene's text with its first caption `from` set to `to`.
std::string WithCaption(const fs::path& scene, const std::string& from, const std::string& to)
{
    std::string text = Tarvo::Test::ReadFile(scene);
    const std::string property = "<PROPERTY NAME=\"Caption\">";
    const size_t at = text.find(property + from + "</PROPERTY>");
    EXPECT_NE(at, std::string::npos) << scene << ": " << from;
    if (at != std::string::npos)
        text.replace(at + property.size(), from.size(), to);
    return text;
}
} // namespace

TEST(HostileContentRun, EachProblemIsOneLineNamingItsFileAndTheGameGoesOn)
{
    GameFolder folder;
    folder.AddSettings("\t<OPTION NAME=\"Debug\">\n\t\t<OPTION NAME=\"FrameLimit\">20</OPTION>\n\t</OPTION>\n");
    const fs::path game = folder.Path() / "Game";

    std::string objects = "    <OBJECT NAME=\"Ghost\" CLASSNAME=\"CNoSuchThing\" GUID=\"4096:2:0:0:0:0:0:0:9:1:0\"/>\n"
                          "    <OBJECT NAME=\"Spook\" CLASSNAME=\"CNoSuchThing\" GUID=\"4096:2:0:0:0:0:0:0:9:2:0\"/>\n"
                          "    <OBJECT NAME=\"Wraith\" CLASSNAME=\"CNoSuchThing\" GUID=\"4096:2:0:0:0:0:0:0:9:3:0\"/>\n"
                          "    <OBJECT NAME=\"Shade\" CLASSNAME=\"CNoSuchThing\" GUID=\"4096:2:0:0:0:0:0:0:9:4:0\"/>\n";
    for (int i = 0; i < 1000; ++i)
        objects += "    <OBJECT NAME=\"Same" + std::to_string(i) +
                   "\" CLASSNAME=\"CHierarchyObject\" GUID=\"4096:2:0:0:0:0:0:0:9:5:0\"/>\n";
    // Two panels name PNM textures the image library once misread: a 16-bit
    // one it read past its buffer for, and "P5" with 23 digits, whose header
    // number overflowed its int.
    for (const auto& [name, guid] : {std::pair{"sixteen.pnm", "9:6"}, std::pair{"digits.pnm", "9:7"}})
        objects += std::string("    <OBJECT NAME=\"Odd") + guid[2] + "\" CLASSNAME=\"CPanel\" GUID=\"4096:2:0:0:0:0:0:0:" +
                   guid + ":0\">\n      <SCHEMA>\n        <PROPERTY NAME=\"Width\">4</PROPERTY>\n"
                   "        <PROPERTY NAME=\"Height\">4</PROPERTY>\n        <PROPERTY NAME=\"Texture Name\">" +
                   name + "</PROPERTY>\n      </SCHEMA>\n    </OBJECT>\n";
    Tarvo::Test::WriteFile(game / "sixteen.pnm", std::string("P5 1 1 65535\n\x01\x02\x03", 16));
    Tarvo::Test::WriteFile(game / "digits.pnm", "P512345678901234567890123");
    InsertAfterLine(game / "hall.kelmmap", "<OBJECT NAME=\"Lamp\"", objects);
    // The hall's twin goes, so that the game reads the hostile XML.
    folder.WriteScene("hall.kelmmap", Tarvo::Test::ReadFile(game / "hall.kelmmap"));

    Tarvo::Test::SEmitterBytes greedy;
    greedy.texture = "gem_part.png";
    greedy.maxParticles = 1000000000;
    const Tarvo::Test::Bytes effect = Tarvo::Test::CompiledEffect({greedy});
    Tarvo::Test::WriteFile(game / "sparkles.tarvoeffect", std::string(effect.begin(), effect.end()));

    InsertAfterLine(folder.Path() / "Game_en" / "text.xml", "<Table",
                    "   <Row>\n    <Cell><Data ss:Type=\"String\">HUGE_TEXT</Data></Cell>\n"
                    "    <Cell><Data ss:Type=\"String\">" +
                        std::string(size_t(2) << 20, 'x') + "</Data></Cell>\n   </Row>\n");

    GameProcess run(folder, {"-resolution", "800", "600", "-location", "hall", "-renderer", "Null"});
    ASSERT_TRUE(run.Started());
    const std::optional<int> status = run.WaitForExit();
    ASSERT_TRUE(status.has_value()) << run.LogText();
    EXPECT_TRUE(WIFEXITED(*status) && WEXITSTATUS(*status) == 0) << DescribeStatus(*status) << run.LogText();
    const std::string log = run.LogText();

    const struct
    {
        const char* about; // a part of every line about the problem
        std::string line;  // the one line
    } problems[] = {
        {"CNoSuchThing",
         "Failed to find class: CNoSuchThing; 4 objects in hall.kelmmap are left out (Ghost, Spook, Wraith, ...)"},
        {"repeated GUID", " objects in hall.kelmmap have a repeated GUID; each gets a new one (Same1, Same2, "
                          "Same3, ...)"},
        {"capped at", "sparkles.tarvoeffect: 1 of its 1 emitters ask for up to 1000000000 particles; each is capped "
                      "at 16380"},
        {"HUGE_TEXT", "text.xml\": the text of the row with key \"HUGE_TEXT\" is too large: 2097152 bytes, at most "
                      "1048576 are read; the row is left out"},
    };
    for (const auto& p : problems)
    {
        const std::vector<std::string> lines = LinesWith(log, p.about);
        ASSERT_EQ(lines.size(), 1u) << p.about << "\n" << log.substr(0, 20000);
        EXPECT_NE(lines[0].find(p.line), std::string::npos) << lines[0];
    }
    // Each PNM texture is refused with a line naming it (the image resource
    // adds its own line after the decoder's); the game goes on.
    const struct
    {
        const char* file;
        const char* line;
    } textures[] = {
        {"sixteen.pnm", "Failed to decode texture sixteen.pnm: 16-bit PNM samples are not read"},
        {"digits.pnm", "Error loading image descriptor for digits.pnm with error: unknown image format"},
    };
    for (const auto& t : textures)
    {
        const std::vector<std::string> lines = LinesWith(log, t.file);
        EXPECT_FALSE(lines.empty()) << t.file;
        EXPECT_EQ(LinesWith(log, t.line).size(), 1u) << t.file << "\n" << log.substr(0, 20000);
        EXPECT_LE(lines.size(), 2u) << t.file;
    }
    // Every object after the first of the thousand is counted in that line.
    const std::vector<std::string> repeated = LinesWith(log, "repeated GUID");
    ASSERT_EQ(repeated.size(), 1u);
    const size_t count = repeated[0].rfind(" objects in hall.kelmmap");
    const size_t start = repeated[0].rfind(' ', count - 1) + 1;
    EXPECT_GE(std::stoul(repeated[0].substr(start, count - start)), 999u) << repeated[0];
    EXPECT_TRUE(LinesWith(log, "is corrupted").empty()) << "the dictionary is read, its huge row left out";
    EXPECT_TRUE(LinesWith(log, "Failed to load object").empty());
    EXPECT_FALSE(LinesWith(log, "Project closed").empty()) << "the game ran to its normal end";
}

// U+FFFF is the line-breaking library's end of text: a caption holding it once
// stopped every new game on that library's assertion (a game start loads every
// scene). Here it is in the slot wing's rules and in the gate's welcome, made
// visible: a new game loads and lays both out and ends cleanly.
TEST(HostileContentRun, ACaptionHoldingUFFFFIsLaidOutAndTheNewGameGoesOn)
{
    GameFolder folder;
    const fs::path dump = folder.Path() / "dump.xml";
    folder.AddSettings("\t<OPTION NAME=\"Debug\">\n\t\t<OPTION NAME=\"DumpSceneAtExit\">" + dump.string() +
                       "</OPTION>\n\t</OPTION>\n");
    const fs::path game = folder.Path() / "Game";
    const std::string caption = "lantern\xef\xbf\xbfharbour";
    folder.WriteScene("slot_wing.kelmmap", WithCaption(game / "slot_wing.kelmmap", "RULES_SLOT_CHEST_LID", caption));
    std::string gate = WithCaption(game / "gate.kelmmap", "Welcome, keeper of the lighthouse", caption);
    const size_t welcomeAt = gate.find(caption);
    const std::string hidden = "<PROPERTY NAME=\"Visible\">0</PROPERTY>";
    const size_t visible = gate.find(hidden, welcomeAt);
    ASSERT_NE(visible, std::string::npos);
    gate.replace(visible, hidden.size(), "<PROPERTY NAME=\"Visible\">1</PROPERTY>");
    folder.WriteScene("gate.kelmmap", gate);

    Tarvo::Test::NewGame::RunHeadless(folder, 400, {"-click_frames", Tarvo::Test::NewGame::kNewGame});
    // The scene is dumped at the normal end: a run stopped by the library's
    // assertion leaves none.
    ASSERT_TRUE(fs::exists(dump)) << "the new game did not reach its normal end";
    EXPECT_FALSE(Tarvo::Test::ReadFile(dump).empty());
}
