// Every puzzle of every place of the demo (the puzzles a player starts, by
// their plaques or their place's content) in the rig: before it is ever
// started, and after it has been started and put aside for another puzzle
// of its place (or stopped, where it is its place's only one), a click, a
// drag and the keys on every piece it shows change nothing of it: its board
// looks as it did, and it neither starts, finishes nor skips. Pieces that
// move by themselves are found by frames played without input after it and
// left out. The boards a hidden-object run hosts, the HUD's own and the
// children of stage and multi minigames are started by their hosts, not by
// the player, and are left out. And a board found solved as it is brought
// in front (a save left it so) finishes at once.
#include "minigames/support/MinigameRig.h"

#include "core/KelmEnums.h"
#include "minigames/core/BaseMinigame.h"
#include "reflection/Property.h"
#include "scene/Hierarchy.h"
#include "scene2d/HierarchyObject2D.h"
#include "support/Files.h"
#include "support/LogCapture.h"
#include "widgets/Widget.h"

#include <algorithm>
#include <filesystem>
#include <iostream>
#include <regex>
#include <set>

#ifdef TARVO_DEMO_DIR
namespace NotInFrontTableTests
{
using namespace Tarvo;
using namespace Tarvo::Test;

// The scene files of the demo project's locations and hidden-object scenes.
std::vector<std::string> PlaceFiles()
{
    const std::string project = ReadFile(std::filesystem::path(TARVO_DEMO_DIR) / "Game" / "demo.kelmproject");
    static const std::regex node(
        R"re(CLASSNAME="(CProject_Location|CProject_HOGame)"[^>]*>\s*<SCHEMA>[\s\S]*?<PROPERTY NAME="Filename">([^<]+)<)re");
    std::vector<std::string> files;
    for (std::sregex_iterator it(project.begin(), project.end(), node), end; it != end; ++it)
        files.push_back((*it)[2]);
    return files;
}

std::string RigPath(std::shared_ptr<IHierarchyObject> object)
{
    std::string path = object->GetName();
    for (std::shared_ptr<IHierarchyObject> up = object->GetParent(); up && up->GetParent(); up = up->GetParent())
        path = up->GetName() + "." + path;
    return path;
}

// Boards whose pieces stand beside them in their scene, not below them, by
// the board's class and the pieces' classes: those pieces are played and
// looked at with the board's own.
const std::pair<const char*, std::vector<std::string>> kPiecesBeside[] = {
    {"CGearsAndStoryMinigame", {"CGearGAS", "CGearButtonGAS", "CStoryPartGAS"}},
};

class NotInFrontTableTest : public MinigameRig, public testing::WithParamInterface<std::string>
{
protected:
    // The board as a row: its path and the paths of its pieces beside it.
    SMinigameRow Board(const std::shared_ptr<CBaseMinigame>& puzzle) const
    {
        SMinigameRow row{};
        row.name = "";
        row.minigame = RigPath(puzzle);
        std::vector<std::shared_ptr<IHierarchyObject>> objects;
        puzzle->GetHierarchy()->GetAllObjects(objects);
        for (const auto& [board, pieces] : kPiecesBeside)
            if (puzzle->GetClassName() == board)
                for (const std::shared_ptr<IHierarchyObject>& object : objects)
                    if (std::find(pieces.begin(), pieces.end(), object->GetClassName()) != pieces.end() &&
                        !object->IsDescendantOf(puzzle))
                        row.besides.push_back(RigPath(object));
        return row;
    }
    // The time a start, a stop or what the input set going is given to end.
    static constexpr float kMoveSeconds = 0.75f;
    // The puzzles of the place a player starts, in the scene's order.
    std::vector<std::shared_ptr<CBaseMinigame>> Puzzles() const
    {
        std::vector<std::shared_ptr<CBaseMinigame>> puzzles;
        const auto screen = Find<CHierarchyObject>("Screen");
        if (!screen)
            return puzzles;
        std::vector<std::shared_ptr<IHierarchyObject>> objects;
        screen->GetHierarchy()->GetAllObjects(objects);
        for (const std::shared_ptr<IHierarchyObject>& object : objects)
            if (const auto minigame = std::dynamic_pointer_cast<CBaseMinigame>(object);
                minigame && minigame->PlaysInFront())
                puzzles.push_back(minigame);
        return puzzles;
    }
    // The screen points of the pieces of the puzzle: the centre of each
    // piece that shows, takes input and has an area, unless the scene's own
    // pick finds an object of another there (one lying over it takes the
    // input; where the pick finds nothing, the input is sent all the same).
    std::vector<vec2> Pieces(const std::shared_ptr<CBaseMinigame>& puzzle) const
    {
        const auto within = [&](std::shared_ptr<IHierarchyObject> object)
        {
            for (; object; object = object->GetParent())
                if (object == puzzle)
                    return true;
            return false;
        };
        std::vector<vec2> points;
        const std::shared_ptr<IHierarchy> scene = puzzle->GetHierarchy();
        std::vector<std::shared_ptr<CHierarchyObject>> stack(puzzle->GetChildren().begin(),
                                                             puzzle->GetChildren().end());
        while (!stack.empty())
        {
            const std::shared_ptr<CHierarchyObject> object = std::move(stack.back());
            stack.pop_back();
            if (!object || !object->IsVisible())
                continue;
            if (const auto widget = std::dynamic_pointer_cast<CWidget>(object);
                widget && widget->AcceptsInput() && widget->GetWidth() > 0.0f && widget->GetHeight() > 0.0f)
            {
                vec2 centre;
                widget->LocalToGlobal(centre, vec2(widget->GetWidth() * 0.5f, widget->GetHeight() * 0.5f), true);
                const std::shared_ptr<IHierarchyObject> picked =
                    scene ? scene->PickObjectAtPoint(centre, false) : nullptr;
                if (!picked || within(picked))
                    points.push_back(ScreenCentreOf(widget));
            }
            stack.insert(stack.end(), object->GetChildren().begin(), object->GetChildren().end());
        }
        for (const std::string& path : Board(puzzle).besides)
            if (const auto widget = Find<CWidget>(path);
                widget && widget->IsVisible() && widget->AcceptsInput() && widget->GetWidth() > 0.0f &&
                widget->GetHeight() > 0.0f)
                points.push_back(ScreenCentreOf(widget));
        return points;
    }
    int Notes(const std::string& name) const
    {
        int notes = 0;
        for (const char* trigger : {"Minigame started ", "Minigame finished ", "Minigame skipped "})
            notes += Count("trigger", trigger + name);
        return notes;
    }
    // A click, a drag to the right and one downwards on each point, then the
    // keys, and what they set going is given time to end.
    void Play(const std::vector<vec2>& points, const std::vector<SDL_Scancode>& keys)
    {
        for (const vec2& point : points)
        {
            ClickAt(point.x, point.y);
            DragAt(point, vec2(48.0f, 0.0f), 2);
            DragAt(point, vec2(0.0f, 48.0f), 2);
        }
        for (const SDL_Scancode key : keys)
            Key(key);
        Seconds(kMoveSeconds);
    }
    // The puzzle's board after the input against the one before, the pieces
    // that changed in as many frames without input left out.
    void ExpectUntouched(const std::shared_ptr<CBaseMinigame>& puzzle, const char* state,
                         const std::vector<SDL_Scancode>& keys, size_t& reached)
    {
        const std::string path = RigPath(puzzle);
        const SMinigameRow board = Board(puzzle);
        const std::vector<vec2> points = Pieces(puzzle);
        reached += points.size();
        const bool active = puzzle->IsActive();
        const int notes = Notes(puzzle->GetName());
        const std::vector<SPieceLook> before = BoardLooks(board);
        const std::vector<std::string> drawnBefore = BoardDrawn(board);
        Play(points, keys);
        const std::vector<SPieceLook> after = BoardLooks(board);
        const std::vector<std::string> drawnAfter = BoardDrawn(board);
        Seconds(kMoveSeconds);
        std::vector<std::string> moving;
        for (const std::string& line : LookDifferences(after, BoardLooks(board)))
            moving.push_back(line.substr(0, line.find(": ")));
        EXPECT_EQ(LookDifferences(before, after, moving), std::vector<std::string>{})
            << path << ", " << state << ": its board changed under " << points.size() << " pieces' input";
        if (moving.empty() && drawnAfter == BoardDrawn(board))
        {
            EXPECT_EQ(drawnBefore, drawnAfter)
                << path << ", " << state << ": its pictures changed under " << points.size() << " pieces' input";
        }
        EXPECT_EQ(Notes(puzzle->GetName()), notes) << path << ", " << state << "\n"
                                                   << testing::PrintToString(Journal());
        EXPECT_EQ(puzzle->IsActive(), active) << path << ", " << state;
        EXPECT_FALSE(puzzle->IsFinished()) << path << ", " << state;
    }
};

TEST_P(NotInFrontTableTest, APuzzleNotInFrontTakesNoClickDragOrKey)
{
    const LogCapture quiet;
    Boot("../../../demo/Game/" + GetParam(), 1);
    ASSERT_FALSE(HasFatalFailure());
    const std::vector<std::shared_ptr<CBaseMinigame>> puzzles = Puzzles();
    size_t reached = 0;
    // The keys: the HUD's H fills the skip bar of the one in front only (the
    // developer's skip keys would skip that one and are left out).
    const std::vector<SDL_Scancode> keys = {SDL_SCANCODE_H,    SDL_SCANCODE_RETURN, SDL_SCANCODE_SPACE,
                                            SDL_SCANCODE_LEFT, SDL_SCANCODE_RIGHT,  SDL_SCANCODE_UP,
                                            SDL_SCANCODE_DOWN};
    // Never started (its place's content starts some as it is entered).
    for (const std::shared_ptr<CBaseMinigame>& puzzle : puzzles)
        if (!puzzle->IsActive() && !puzzle->IsFinished())
            ExpectUntouched(puzzle, "never started", keys, reached);
    // Put aside: started, then another of its place started in front of it.
    for (const std::shared_ptr<CBaseMinigame>& puzzle : puzzles)
    {
        if (puzzle->IsFinished())
            continue;
        puzzle->LaunchGame();
        Seconds(kMoveSeconds);
        ASSERT_TRUE(puzzle->IsActive()) << RigPath(puzzle);
        const auto other = std::find_if(puzzles.begin(), puzzles.end(),
                                        [&](const std::shared_ptr<CBaseMinigame>& mate)
                                        { return mate != puzzle && !mate->IsFinished(); });
        if (other != puzzles.end())
            (*other)->LaunchGame();
        // Its place's only puzzle (or one of another close-up) is stopped instead.
        if (puzzle->IsActive())
            puzzle->StopGame();
        // What the stop sets going (a piece going home, a lamp fading) ends first.
        Seconds(kSettleSeconds);
        ASSERT_FALSE(puzzle->IsActive()) << RigPath(puzzle);
        ExpectUntouched(puzzle, "put aside", keys, reached);
    }
    RecordProperty("puzzles", int(puzzles.size()));
    RecordProperty("pieces", int(reached));
    std::cout << GetParam() << ": " << puzzles.size() << " puzzles, " << reached << " pieces reached\n";
}

// A right click is the player's way to put back what is carried: on a
// puzzle in front it plays no move of any board (a board whose own
// description turns its pieces the other way by the right button is listed
// here and left out).
const std::set<std::string> kRightButtonPlays = {
    // A mirror turns by its angle the other way.
    "CBeamsMinigame",
};

TEST_P(NotInFrontTableTest, APuzzleInFrontPlaysNoMoveOnARightClick)
{
    const LogCapture quiet;
    Boot("../../../demo/Game/" + GetParam(), 1);
    ASSERT_FALSE(HasFatalFailure());
    size_t reached = 0;
    for (const std::shared_ptr<CBaseMinigame>& puzzle : Puzzles())
    {
        if (puzzle->IsFinished() || kRightButtonPlays.count(puzzle->GetClassName()) != 0)
            continue;
        puzzle->LaunchGame();
        Seconds(kSettleSeconds);
        ASSERT_TRUE(puzzle->IsActive()) << RigPath(puzzle);
        const SMinigameRow board = Board(puzzle);
        const std::vector<vec2> points = Pieces(puzzle);
        reached += points.size();
        // Pieces that move by themselves (a drift, a glide) over as long
        // without input, before and after, are left out.
        std::vector<std::string> moving;
        const auto noteMoving = [&](const std::vector<SPieceLook>& from)
        {
            Seconds(kMoveSeconds);
            for (const std::string& line : LookDifferences(from, BoardLooks(board)))
                moving.push_back(line.substr(0, line.find(": ")));
        };
        noteMoving(BoardLooks(board));
        const std::vector<SPieceLook> before = BoardLooks(board);
        for (const vec2& point : points)
            ClickAt(point.x, point.y, SDL_BUTTON_RIGHT);
        Seconds(kMoveSeconds);
        const std::vector<SPieceLook> after = BoardLooks(board);
        noteMoving(after);
        EXPECT_EQ(LookDifferences(before, after, moving), std::vector<std::string>{})
            << RigPath(puzzle) << ": its board changed under " << points.size() << " pieces' right clicks";
        EXPECT_TRUE(puzzle->IsActive()) << RigPath(puzzle);
        EXPECT_FALSE(puzzle->IsFinished()) << RigPath(puzzle);
        puzzle->StopGame();
        Seconds(kSettleSeconds);
    }
    RecordProperty("pieces", int(reached));
}

// The boards the table below finds still unfinished when brought in front
// solved (what it sees is checked, so a mend takes the board off the list),
// by place and path:
//  - a start that deals afresh: the fish rings turn every ring at each start;
//  - a load that lays out afresh: the vending machine's shelves stand on
//    their middle good after every load;
//  - a rule of the board's own: an untangled knot board finishes at the end
//    of a drag, never at its start; the rolling balls' skip moves the balls'
//    pictures and leaves their cells, so this road sets up no solved table;
//  - a finish the player confirms, not the arrangement: the cabinet's check
//    button, the basement safe's handle, and the door and the two safes,
//    whose content decides;
//  - a start that lays out afresh, a skip that leaves the board unsolved,
//    or content that finishes it: each says why on its line below.
const std::set<std::string> kStillUnfinished = {
    "rotation_wing: Screen.Cabinet",     "rotation_wing: Screen.Fish",
    "rotation_wing: Screen.Door",        "cipher_wing: Screen.Basement Safe",
    "vault_wing: Screen.Wall Safe",      "vault_wing: Screen.Vault Safe",
    "slide_wing: Screen.Vending Machine",
    // Its skip moves the frogs' pictures, not their fields: no solved pond.
    "mosaic_wing: Screen.Frog Pond",
    // Its start puts the walker back on the start field.
    "path_wing: Screen.Stepping Map",
    // Its skip counts no symbol traced: no solved cauldron.
    "path_wing: Screen.Grog Cauldron",
    // Its start draws the tokens' slots and goals afresh; its lever checks.
    "place_wing: Screen.Dial",
    // Its start heaps the charms on the attractors afresh.
    "place_wing: Screen.Bowl",
    // Its skip fills no form: no solved bench.
    "hand_wing: Screen.Paint Bench",
    // Its skip leaves the missing head missing: the player sets it in.
    "pick_wing: Screen.Chapel",
    // The prize held over the chute waits for the player's release.
    "balcony: Screen.Claw Machine",
    // Its content finishes it; its skip leaves the view where it was.
    "balcony: Screen.Telescope",
    // Its start begins a new attempt: every cowboy stands again, every bullet back.
    "playground: Screen.Shooting Booth",
    // Its start lays the walk afresh: every star unvisited, the token on the first.
    "token_wing: Screen.Star Map",
    // Its content finishes it as a handle reaches the lamp's point; one standing there reaches nothing.
    "gear_wing: Screen.Labyrinth",
    // Its start puts the ball back on its start point (the gears stay solved).
    "gear_wing: Screen.Gear Path",
    // Its start puts every block back on its start cell (its content finishes it on the board's "OnSolved").
    "grid_wing: Screen.Stone Yard",
    // Its skip finds no pair: all four are still to be found after the read-back.
    "memory_wing: Screen.Pairs Table",
    // Its finish moves it on to the next stage, whose picture the skip's tiles do not show (a solved panel
    // finishes at its next frame, so a save never holds one unfinished).
    "memory_wing: Screen.Nonogram Panel",
    // Its start shows the gems on their sockets anew, for its content to set them free again.
    "memory_wing: Screen.Memory Gate",
    "path_wing: Screen.Knot Board",
    "ball_table: Screen.Rolling Balls",
};

// A board left solved while it waits (a save that holds it so: each puzzle
// solved by its skip, its finish taken back, the place saved and read back)
// finishes at once when it is brought in front: one "Minigame finished"
// within a few frames of its start (or of the finish it shows first, while
// it says it is busy), with the finish the player earns (no
// skip), and nothing skipped.
TEST_P(NotInFrontTableTest, APuzzleFoundSolvedWhenBroughtInFrontFinishesAtOnce)
{
    const LogCapture quiet;
    Boot("../../../demo/Game/" + GetParam(), 1);
    ASSERT_FALSE(HasFatalFailure());
    std::vector<std::string> paths;
    for (const std::shared_ptr<CBaseMinigame>& puzzle : Puzzles())
        paths.push_back(RigPath(puzzle));
    std::vector<std::string> solved;
    for (const std::string& path : paths)
    {
        const auto puzzle = Find<CBaseMinigame>(path);
        ASSERT_NE(puzzle, nullptr) << path;
        if (puzzle->IsFinished())
            continue;
        puzzle->LaunchGame();
        Seconds(kMoveSeconds);
        ASSERT_TRUE(puzzle->IsActive()) << path;
        const std::vector<SPieceLook> before = Looks(path);
        const std::vector<std::string> drawnBefore = Drawn(path);
        puzzle->InvokeSkip();
        for (int frame = 0; frame < kSkipAnimationFrames && (puzzle->IsMinigameBusy() || !puzzle->IsFinished());
             ++frame)
            Frames(1);
        Seconds(kSettleSeconds);
        ASSERT_TRUE(puzzle->IsFinished()) << path << ": its skip finishes it";
        // A skip that leaves its board as it was (its content or the
        // player's last input decides the finish) sets up no solved board.
        if (LookDifferences(before, Looks(path)).empty() && drawnBefore == Drawn(path))
        {
            std::cout << GetParam() << ": " << path << ": its skip arranges nothing\n";
            continue;
        }
        // The finish taken back: the board stays as its skip left it.
        const std::shared_ptr<IProperty> finished = puzzle->FindProperty("Finished", "");
        ASSERT_NE(finished, nullptr);
        ASSERT_TRUE(finished->SetFromString("0"));
        solved.push_back(path);
    }
    SaveAndReload();
    ASSERT_FALSE(HasFatalFailure());
    const std::string earned =
        std::to_string(EAchievementEvent::Finish) + " " + std::to_string(EAchievementEventAttribute::None);
    const auto finishes = [&]
    {
        const std::vector<std::string> events = AchievementEvents();
        return std::count(events.begin(), events.end(), earned);
    };
    size_t open = 0;
    for (const std::string& path : solved)
    {
        const auto puzzle = Find<CBaseMinigame>(path);
        ASSERT_NE(puzzle, nullptr) << path;
        ASSERT_FALSE(puzzle->IsFinished()) << path;
        const std::string name = puzzle->GetName();
        const int before = Count("trigger", "Minigame finished " + name);
        const int skips = Count("trigger", "Minigame skipped " + name);
        const auto ticks = finishes();
        // One its place's content starts at the entry is in front already.
        const bool enteredInFront = puzzle->IsActive();
        if (!enteredInFront)
            puzzle->LaunchGame();
        Frames(4);
        // A finish the board shows first (the water running through the
        // pipes, the lit circuit's wait) is waited for while the board says
        // it is busy, to its pieces or to a fast forward.
        for (int frame = 0;
             frame < 64 * 3 && !puzzle->IsFinished() && (puzzle->IsMinigameBusy() || puzzle->IsBusy(nullptr));
             ++frame)
            Frames(1);
        if (kStillUnfinished.count(GetParam().substr(0, GetParam().find('.')) + ": " + path) != 0)
        {
            EXPECT_FALSE(puzzle->IsFinished()) << path << " finishes now: take it off the list";
            ++open;
            continue;
        }
        EXPECT_TRUE(puzzle->IsFinished()) << path << ": brought in front solved, it finishes at once";
        EXPECT_EQ(Count("trigger", "Minigame finished " + name), before + 1) << path;
        if (!enteredInFront)
        {
            EXPECT_EQ(finishes(), ticks + 1) << path << ": its finish is reported as earned";
        }
        Seconds(kMoveSeconds);
        EXPECT_EQ(Count("trigger", "Minigame finished " + name), before + 1) << path << ": once";
        EXPECT_EQ(Count("trigger", "Minigame skipped " + name), skips) << path;
    }
    std::cout << GetParam() << ": " << paths.size() << " puzzles, " << solved.size()
              << " left solved and brought in front, " << open << " of them still unfinished\n";
}

INSTANTIATE_TEST_SUITE_P(Demo, NotInFrontTableTest, testing::ValuesIn(PlaceFiles()),
                         [](const testing::TestParamInfo<std::string>& info)
                         {
                             std::string name = info.param.substr(0, info.param.find('.'));
                             std::replace(name.begin(), name.end(), '-', '_');
                             return name;
                         });
} // namespace NotInFrontTableTests
#endif
