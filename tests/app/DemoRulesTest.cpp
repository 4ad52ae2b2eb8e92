// Every puzzle of the demo has its rules: in the running puzzle the HUD's
// rules button shows them, a second press hides them, a third shows them
// again, a click on the rules closes them (so the next press shows them once
// more), and the skip that finishes the puzzle puts them away. The puzzles
// are played by clicks in headless runs of the game (null renderer, fixed
// 1/64 s frames), walked from five places (DemoWalk.h): the hall (the gate,
// the courtyard and the wings behind them), the path wing (whose door lies
// beyond the courtyard's first screen), the gallery (its plaque and every
// wing behind it), the tower (its clock and the vault wing) and the pantry
// (the slide wing); together the walks play every minigame that an action of
// the demo's files starts, each once. In each, the skip button tells its state
// as its picture does: not ready at the start, ready once H has filled its
// bar, and not ready again after the skip.
//
// Each rules text names only pieces its own puzzle shows: of the pieces of
// every puzzle (demo/tools/rules_nouns.txt, a table kept by reading each
// puzzle), a rules text may speak of its own puzzle's only. Each stand holds
// a mark its puzzle's finish shows.
#include "DemoWalk.h"
#include "GameProcess.h"

#include <gtest/gtest.h>

#include <cctype>
#include <map>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace
{
using namespace Tarvo::Test::Walk;
using Tarvo::Test::GameFolder;
using Tarvo::Test::GameProcess;

struct SWalkStart
{
    const char* cheat;         // -location
    const char* file;          // its scene
    std::set<std::string> out; // places the walk leaves alone (another walk plays them)
};
const SWalkStart kStarts[] = {
    {"hall", "hall.kelmmap", {"gallery.kelmmap", "tower.kelmmap", "pantry.kelmmap", "path_wing.kelmmap"}},
    // The courtyard's far door lies beyond its first screen.
    {"path", "path_wing.kelmmap", {"courtyard.kelmmap"}},
    {"gallery", "gallery.kelmmap", {"hall.kelmmap"}},
    {"tower", "tower.kelmmap", {"hall.kelmmap", "gate.kelmmap"}},
    {"pantry", "pantry.kelmmap", {"hall.kelmmap"}},
};

std::vector<std::string> PlayRules(const SWalkStart& start)
{
    DemoWalk walk;
    std::set<std::string> seen = start.out;
    seen.insert(start.file);
    Planner planner(walk, SOptions{true, false, true});
    planner.Walk(start.file, seen);
    EXPECT_FALSE(planner.played.empty()) << start.file;

    GameFolder folder;
    const auto [clicks, keys] = Inputs(planner.plan);
    GameProcess run(folder, {"-resolution", "1024", "768", "-renderer", "Null", "-location", start.cheat,
                             "-fixed_step", "1/64", "-frame_limit", std::to_string(planner.frame + 10),
                             "-click_frames", clicks, "-key_frames", keys});
    EXPECT_TRUE(run.Started());
    EXPECT_TRUE(Tarvo::Test::EndsCleanly(run));
    const std::string log = run.LogText();
    CheckLog(log, planner.plan);
    EXPECT_EQ(log.find(":E:"), std::string::npos) << log;
    return planner.played;
}

// Every scene file of the project: its locations and its hidden-object
// scenes (whose boards a run hosts).
std::vector<std::string> SceneFiles(const DemoWalk& walk)
{
    std::set<std::string> files;
    for (const auto& [guid, file] : walk.Files())
        files.insert(file);
    const std::string project = Tarvo::Test::ReadFile(GameDir() / "demo.kelmproject");
    static const std::regex node(
        R"re(CLASSNAME="CProject_HOGame" GUID="[^"]+">\s*<SCHEMA>[\s\S]*?<PROPERTY NAME="Filename">([^<]+)<)re");
    for (std::sregex_iterator it(project.begin(), project.end(), node), end; it != end; ++it)
        files.insert((*it)[1]);
    return {files.begin(), files.end()};
}

// The texts of the demo's English sheet by key.
std::map<std::string, std::string> Texts()
{
    const std::string sheet = Tarvo::Test::ReadFile(GameDir().parent_path() / "Game_en" / "text.xml");
    static const std::regex row(
        R"re(<Data ss:Type="String">([^<]*)</Data></Cell>\s*<Cell><Data ss:Type="String">([^<]*)</Data>)re");
    std::map<std::string, std::string> texts;
    for (std::sregex_iterator it(sheet.begin(), sheet.end(), row), end; it != end; ++it)
        texts[(*it)[1]] = (*it)[2];
    return texts;
}

// The table of pieces: rules key to the nouns of its puzzle's pieces.
std::map<std::string, std::set<std::string>> Pieces()
{
    std::istringstream table(Tarvo::Test::ReadFile(GameDir().parent_path() / "tools" / "rules_nouns.txt"));
    std::map<std::string, std::set<std::string>> pieces;
    std::string line;
    while (std::getline(table, line))
    {
        if (line.empty() || line[0] == '#')
            continue;
        const size_t colon = line.find(':');
        if (colon == std::string::npos)
        {
            ADD_FAILURE() << "rules_nouns.txt: no colon in \"" << line << "\"";
            continue;
        }
        std::set<std::string>& nouns = pieces[line.substr(0, colon)];
        std::istringstream list(line.substr(colon + 1));
        for (std::string noun; std::getline(list, noun, ',');)
        {
            noun.erase(0, noun.find_first_not_of(' '));
            noun.erase(noun.find_last_not_of(' ') + 1);
            if (!noun.empty())
                nouns.insert(noun);
        }
    }
    return pieces;
}

// The pieces of `vocabulary` a text speaks of: its words, each as written,
// without a plural "s" or "es", or as the singular of the few irregular ones.
std::set<std::string> Named(const std::string& text, const std::set<std::string>& vocabulary)
{
    static const std::map<std::string, std::string> irregular = {{"dice", "die"}, {"leaves", "leaf"}};
    std::set<std::string> named;
    std::string word;
    for (size_t i = 0; i <= text.size(); ++i)
    {
        if (i < text.size() && std::isalpha(static_cast<unsigned char>(text[i])))
        {
            word += static_cast<char>(std::tolower(static_cast<unsigned char>(text[i])));
            continue;
        }
        if (word.empty())
            continue;
        std::vector<std::string> forms{word};
        if (const auto it = irregular.find(word); it != irregular.end())
            forms = {it->second};
        if (word.size() > 1 && word.back() == 's')
            forms.push_back(word.substr(0, word.size() - 1));
        if (word.size() > 2 && word.compare(word.size() - 2, 2, "es") == 0)
            forms.push_back(word.substr(0, word.size() - 2));
        for (const std::string& form : forms)
            if (vocabulary.count(form))
            {
                named.insert(form);
                break;
            }
        word.clear();
    }
    return named;
}

// Every puzzle's rules text names, of the pieces any puzzle of the demo
// shows, only those of its own puzzle; and each puzzle's rules are in the table.
TEST(DemoRulesTexts, EachNamesOnlyThePiecesOfItsOwnPuzzle)
{
    const std::map<std::string, std::string> texts = Texts();
    const std::map<std::string, std::set<std::string>> pieces = Pieces();
    std::set<std::string> vocabulary;
    for (const auto& [key, nouns] : pieces)
        vocabulary.insert(nouns.begin(), nouns.end());
    ASSERT_GE(vocabulary.size(), 100u);

    // The rules of each puzzle: the caption of its rules panel's text.
    DemoWalk walk;
    std::set<std::string> keys;
    for (const std::string& file : SceneFiles(walk))
    {
        const SPlace& place = walk.Load(file);
        for (const auto& [id, node] : place.all)
        {
            const SNode* popup = place.Find(node->Field("Guidelines popup"));
            if (popup == nullptr)
                continue;
            const SNode* text = popup->Child("Text");
            ASSERT_NE(text, nullptr) << file << ": " << popup->name << " has no text";
            keys.insert(text->Field("Caption"));
        }
    }
    EXPECT_GE(keys.size(), 80u);
    for (const std::string& key : keys)
    {
        SCOPED_TRACE(key);
        const auto text = texts.find(key);
        ASSERT_NE(text, texts.end()) << "no text for the rules";
        const auto own = pieces.find(key);
        ASSERT_NE(own, pieces.end()) << "rules_nouns.txt has no line for the rules";
        for (const std::string& noun : Named(text->second, vocabulary))
            EXPECT_TRUE(own->second.count(noun))
                << "the rules speak of a " << noun << ", which their puzzle does not show: " << text->second;
    }
    // And the table holds no line for rules no puzzle shows.
    for (const auto& [key, nouns] : pieces)
        EXPECT_TRUE(keys.count(key)) << "rules_nouns.txt: " << key << " are no puzzle's rules";
}

// The descendants of a node, depth first.
void Descendants(const SNode& node, std::vector<const SNode*>& out)
{
    for (const auto& child : node.children)
    {
        out.push_back(child.get());
        Descendants(*child, out);
    }
}

bool IsMinigame(const SNode& node)
{
    const std::string& cls = node.className;
    return cls.size() > 8 && cls.compare(cls.size() - 8, 8, "Minigame") == 0;
}

// A board a hidden-object run hosts (a minigame of a scene that no action
// starts and no other minigame holds) leaves the HUD to its scene, so the
// HUD's rules button and instruction line are not its: beside it, shown with
// it (under the object holding it, or under the board itself where the scene
// holds it), stand an instruction line (a label whose
// caption is a text of the sheet) and a button whose click shows and hides
// its rules (calls its "ToggleGuidelines"); its rules panel holds a text of
// the sheet.
TEST(DemoRulesOfTheBoardsARunHosts, EachHasAnInstructionLineAndARulesButton)
{
    const std::map<std::string, std::string> texts = Texts();
    DemoWalk walk;
    size_t boards = 0;
    for (const std::string& file : SceneFiles(walk))
    {
        const SPlace& place = walk.Load(file);
        std::set<std::string> started;
        for (const auto& [id, node] : place.all)
            if (node->className == "CStartMGAction")
                started.insert(node->Field("Minigame"));
        for (const auto& [id, board] : place.all)
        {
            if (!IsMinigame(*board) || started.count(board->guid))
                continue;
            bool held = false;
            for (const SNode* up = board->parent; up != nullptr; up = up->parent)
                held = held || IsMinigame(*up);
            if (held)
                continue;
            SCOPED_TRACE(file + ": " + board->name);
            ++boards;
            const SNode* popup = place.Find(board->Field("Guidelines popup"));
            ASSERT_NE(popup, nullptr) << "the board has no rules";
            const SNode* text = popup->Child("Text");
            ASSERT_NE(text, nullptr);
            EXPECT_TRUE(texts.count(text->Field("Caption"))) << text->Field("Caption");
            std::vector<const SNode*> beside;
            Descendants(board->parent->className == "CBaseScene2D" ? *board : *board->parent, beside);
            bool line = false;
            bool button = false;
            for (const SNode* object : beside)
            {
                line = line || ((object->className == "CLabel" || object->className == "CText") && object != text &&
                                texts.count(object->Field("Caption")) && object->Field("Visible", "1") != "0");
                if (object->className == "CButton")
                    for (const auto& action : object->children)
                        button = button || (action->name.rfind("OnClick", 0) == 0 &&
                                            action->className == "CCallFunctionAction" &&
                                            action->Field("Object") == board->guid &&
                                            action->Field("Function") == "ToggleGuidelines");
            }
            EXPECT_TRUE(line) << "no instruction line beside the board";
            EXPECT_TRUE(button) << "no button beside the board shows its rules";
        }
    }
    EXPECT_GE(boards, 2u);
}

// The tea room's pairs board, brought forward by its play button: its rules
// button shows its rules, a second press hides them, a third shows them, a
// click on them closes them and the button shows them again.
TEST(DemoRulesInTheTeaRoom, ThePairsBoardsRulesButtonShowsAndHidesItsRules)
{
    GameFolder folder;
    GameProcess run(folder, {"-resolution", "1024", "768", "-renderer", "Null", "-location", "mahjong", "-fixed_step",
                             "1/64", "-frame_limit", "400", "-click_frames",
                             "90@512,632;150@400,632;200@400,632;250@400,632;300@512,360;350@400,632"});
    ASSERT_TRUE(run.Started());
    EXPECT_TRUE(Tarvo::Test::EndsCleanly(run));
    const std::string log = run.LogText();
    std::vector<std::string> said;
    static const std::regex line("The rules of minigame Board are (shown|hidden)");
    for (std::sregex_iterator it(log.begin(), log.end(), line), end; it != end; ++it)
        said.push_back((*it)[1]);
    EXPECT_EQ(said, (std::vector<std::string>{"shown", "hidden", "shown", "shown"})) << log;
    EXPECT_EQ(log.find(":E:"), std::string::npos) << log;
}

// Every stand and plaque of the demo tells whether its puzzle is done: it
// holds a mark, hidden at the start, that its puzzle's finish (a solve or a
// skip ends there) shows.
TEST(DemoStands, EachShowsAMarkOnceItsPuzzleIsDone)
{
    DemoWalk walk;
    size_t stands = 0;
    for (const auto& [guid, file] : walk.Files())
    {
        const SPlace& place = walk.Load(file);
        for (const SStand& stand : walk.Stands(file))
        {
            SCOPED_TRACE(file + ": " + stand.name);
            ++stands;
            const SNode* object = nullptr;
            for (const SNode* candidate : place.objects)
                if (candidate->name == stand.name && Centre(*candidate) == std::make_pair(stand.x, stand.y))
                    object = candidate;
            ASSERT_NE(object, nullptr);
            const SNode* mark = object->Child("Done Mark");
            ASSERT_NE(mark, nullptr) << "the stand has no mark for its puzzle's end";
            EXPECT_EQ(mark->Field("Visible"), "0") << "the mark shows before the puzzle is done";
            EXPECT_EQ(mark->Field("Texture Name"), "stand_done.png");
            const SNode* puzzle = place.Find(stand.puzzle);
            ASSERT_NE(puzzle, nullptr);
            const SNode* finished = puzzle->Child("OnFinished");
            ASSERT_NE(finished, nullptr) << puzzle->name << " has no finish actions";
            bool shows = false;
            for (const auto& action : finished->children)
                shows = shows || (action->className == "CShowAction" && action->Field("Target") == mark->guid);
            EXPECT_TRUE(shows) << puzzle->name << "'s finish does not show the stand's mark";
        }
    }
    EXPECT_GE(stands, 80u);
}

// A lamp of a handle puzzle that is not lit still shows: the lamp fades out
// when it goes dark, so a dark lamp of its own lies under it, at its place,
// drawn before it.
TEST(DemoPieces, EveryHandlePuzzlesLampShowsUnlitUnderIt)
{
    DemoWalk walk;
    size_t lamps = 0;
    for (const auto& [guid, file] : walk.Files())
    {
        const SPlace& place = walk.Load(file);
        for (const SNode* puzzle : place.objects)
        {
            if (puzzle->className != "CDoorPuzzleMinigame")
                continue;
            for (const char* corner : {"Top Left panel", "Top Right panel", "Bottom Left panel", "Bottom Right panel"})
            {
                SCOPED_TRACE(file + ": " + puzzle->name + ", " + corner);
                const SNode* lamp = place.Find(puzzle->Field(corner));
                ASSERT_NE(lamp, nullptr);
                ++lamps;
                bool under = false;
                for (const SNode* object : place.objects)
                {
                    if (object == lamp)
                        break;
                    under = under || (object->className == "CPanel" && object->Field("Visible", "1") != "0" &&
                                      !object->Field("Texture Name").empty() && object->x == lamp->x &&
                                      object->y == lamp->y && object->Field("Width") == lamp->Field("Width"));
                }
                EXPECT_TRUE(under) << "nothing shows the lamp while it is dark";
            }
        }
    }
    EXPECT_GE(lamps, 4u);
}

// The walks together play every puzzle of the demo, each once.
TEST(DemoRulesWalks, TogetherPlayEveryPuzzleOfTheDemo)
{
    DemoWalk walk;
    const std::set<std::string> all = AllPuzzles(walk);
    EXPECT_GE(all.size(), 80u);
    std::multiset<std::string> played;
    for (const SWalkStart& start : kStarts)
    {
        DemoWalk own;
        std::set<std::string> seen = start.out;
        seen.insert(start.file);
        Planner planner(own, SOptions{true, false});
        planner.Walk(start.file, seen);
        played.insert(planner.played.begin(), planner.played.end());
    }
    for (const std::string& puzzle : all)
        EXPECT_EQ(played.count(puzzle), 1u) << puzzle;
    EXPECT_EQ(played.size(), all.size());
}

TEST(DemoRulesFromTheHall, EveryPuzzleShowsItsRulesAndHidesThemAgain)
{
    PlayRules(kStarts[0]);
}

TEST(DemoRulesInThePathWing, EveryPuzzleShowsItsRulesAndHidesThemAgain)
{
    PlayRules(kStarts[1]);
}

TEST(DemoRulesBehindTheGallery, EveryPuzzleShowsItsRulesAndHidesThemAgain)
{
    PlayRules(kStarts[2]);
}

TEST(DemoRulesInTheTower, EveryPuzzleShowsItsRulesAndHidesThemAgain)
{
    PlayRules(kStarts[3]);
}

TEST(DemoRulesBehindThePantry, EveryPuzzleShowsItsRulesAndHidesThemAgain)
{
    PlayRules(kStarts[4]);
}
} // namespace
