#pragma once
// The minigame test rig: plays a puzzle headless through the game's real
// input path and records what it fires.
//
// Boot: a small project whose one game content holds the rig's HUD (skip
// group, skip button, skip bar) and the test's hand-written location file
// (a fixture under tests/fixtures/minigames/), started as that content's
// start-up location on the null core with an SDL dummy window. The minigames
// library is made and loaded as the application does, before the project
// loads; cheats are on; the process clock is manual and moves 1/64 s before
// each of the 1/64 s frames; SeedRandom(seed) runs before the first frame.
// Saves are on and the player's folder lies below the test's own folder
// (the user's data folder is moved there). After StartNewGame the next Boot
// starts at the project's main menu and enters the puzzle as a new game.
//
// Verbs: SDL mouse and key events at the screen point of an object's global
// centre (CBaseScene2D::SceneToScreen), one frame between the steps.
//
// Observation: one journal in firing order with frame numbers: the four
// minigame triggers of every minigame in the location (through the rig's
// probe), the tags of the rig's action CRigRecordAction ("Tag") that a
// fixture puts in any event group, and the achievement events with their
// attributes. After every frame no object under a minigame may have a
// non-finite position, rotation or scale; a fault fails the test naming the
// object and the frame.
//
// A hidden-object run of the location notes its "OnWin" in the journal too
// ("trigger", "HO instance won <run>"): the finish of a board that the run
// hosts (ERigFinish::HoInstance). Such a row's first step waits for the run's
// own start, which launches the board.
//
// SaveAndReload: the location is written in its binary form (or, with xml,
// as XML) mid-play, ended, read back into the same scene and entered again;
// the verbs go on. QuitAndContinue and CloseAndContinue take the player's
// road instead: the game's own save (its preparation included, which plays
// out what moves), the game unloaded, and the save loaded by a Continue.
//
// The standard table: one SMinigameRow per minigame, and
// RunStandardChecks(row) runs the checks every puzzle owes (see below).
#include "support/ScopedEnv.h"
#include "support/WindowedProject.h"

#include <gtest/gtest.h>

#include "reflection/ClassRegistration.h"
#include "scene/ActionLogic.h"
#include "scene/HierarchyObject.h"
#include "values/MathTypes.h"

#include <SDL.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

namespace Tarvo
{
class CBaseMinigame;
class CHierarchyObject2D;

// Connected by the rig to "Minigame started", "Minigame stopped", "Minigame
// finished" and "Minigame skipped" of each minigame; notes them in the journal.
class CRigProbe : public CHierarchyObject
{
    TARVO_DECLARE_CLASS(CRigProbe, CHierarchyObject)

public:
    void Started(const SEventCallInfo& info);
    void Stopped(const SEventCallInfo& info);
    void Finished(const SEventCallInfo& info);
    void Skipped(const SEventCallInfo& info);
    // "OnWin" of a hidden-object run.
    void InstanceWon(const SEventCallInfo& info);
};

// An action a fixture places in any event group: notes "tag <Tag>" in the
// journal when fired.
class CRigRecordAction : public CActionLogic
{
    TARVO_DECLARE_CLASS(CRigRecordAction, CActionLogic)

public:
    bool DoFireAction() override;
    bool DoFakeFireAction() override { return true; }

private:
    std::string m_tag;
};
} // namespace Tarvo

namespace Tarvo::Test
{
// One line of the journal. kind: "trigger" (text: "<trigger> <minigame>"),
// "tag" (text: the tag) or "achievement" (text: "<event> <attribute>
// <category> <object>", the numbers of core/KelmEnums.h).
struct SRigEntry
{
    int frame = 0;
    std::string kind;
    std::string text;
    bool operator==(const SRigEntry& other) const
    {
        return frame == other.frame && kind == other.kind && text == other.text;
    }
};
std::ostream& operator<<(std::ostream& out, const SRigEntry& entry);

class MinigameRig;
using RigStep = std::function<void(MinigameRig&)>;

// How a row's puzzle ends when solved.
enum class ERigFinish
{
    Framework,    // the minigame's own FinishGame ("Minigame finished")
    ContentWired, // a CFinishMinigameAction of the content, which also ends in "Minigame finished"
    SolvedEvent,  // a piece that is no framework minigame: its solved event, noted by a Tag
    HoInstance,   // a board hosted by a hidden-object run: the run is won ("OnWin" of the row's hoInstance)
};

// What the player sees of one piece: its place, turn, scale, whether it is
// drawn, its alpha and its picture.
struct SPieceLook
{
    std::string path; // names from the minigame down, with the index among same-named siblings
    vec2 position;
    float rotation = 0.0f;
    vec2 scale;
    bool visible = false;
    float alpha = 1.0f;
    std::string picture;
    // The object itself (for the verbs), not compared.
    std::weak_ptr<CHierarchyObject2D> object;
    // Drawn at all (visible with some alpha).
    bool Shown() const { return visible && alpha > 0.0f; }
};
std::ostream& operator<<(std::ostream& out, const SPieceLook& look);
// The differences between two sets of looks, one line each, over the pieces
// shown in either set; pieces named in `ignore` are left out.
std::vector<std::string> LookDifferences(const std::vector<SPieceLook>& before, const std::vector<SPieceLook>& after,
                                         const std::vector<std::string>& ignore = {});

// A row of the standard table.
struct SMinigameRow
{
    const char* name;
    // The fixture file under tests/fixtures/minigames/.
    std::string scene;
    uint32_t seed = 1;
    // Played in order after the boot; the whole script solves the puzzle. Its
    // first step launches the minigame (the skip check plays only that one).
    std::vector<RigStep> solve;
    // Played instead of the script's last step: a move that must not solve.
    // Empty: the script without its last step is played.
    RigStep wrongMove;
    // The tag the fixture notes on a failure ("" when the puzzle has none).
    std::string failureTag;
    // Paths of the pieces that answer IsSolved: solved after a skip.
    std::vector<std::string> solvedPieces;
    // A SaveAndReload runs after this many steps of the script (-1: none).
    int saveIndex = -1;
    ERigFinish finish = ERigFinish::Framework;
    // The minigame's path in the location (the skip's target).
    std::string minigame;
    // For ERigFinish::SolvedEvent: the tag its solved event notes.
    std::string solvedTag;
    // Frames played after a skip before its finish is looked for (a skip
    // that ends in animations takes their time).
    int skipFrames = 4;
    // How long a skip may animate before its finish is checked.
    float skipSeconds = 0.0f;
    // Checks of the pieces after the skip (faces, switches, places) where
    // they answer no IsSolved.
    RigStep afterSkip;
    // For ERigFinish::HoInstance: the hosting run's path, and the attribute
    // of its hidden-object Finish event (EAchievementEventAttribute: Skip
    // when the board ends the run itself, None when the run ends by its finds).
    std::string hoInstance;
    int hoFinishAttribute = 0;
    // The board sets its play up from its start on every load (the slider
    // puts each block back on its first cell): the Continue check saves
    // only where the row's own save is.
    bool restartsAtLoad = false;
    // Pieces that a load puts back to their start by the board's rules (the
    // sokoban's figure): left out of the Continue check's comparison.
    std::vector<std::string> resetAtLoad;
    // The Continue check cuts the script's last step by a save once a move
    // runs after a release. Off only for a last step of many moves that
    // holds its pieces across them (the cut would reload them under it).
    bool cutFinishingMove = true;
    // Pieces the board plays that stand beside it in its scene, not below it
    // (the gears and reels of the gears and story): looked at, pressed and
    // dragged with the board's own by the Continue check.
    std::vector<std::string> besides;
};

// The engine's and the minigames library's classes, registered once, for a
// test that makes minigame objects without booting the rig (a test run on its
// own registers what it uses).
void StartMinigameClasses();

// A row prints as its name in a failure's parameter line.
inline void PrintTo(const SMinigameRow& row, std::ostream* out)
{
    *out << row.name;
}

class MinigameRig : public WindowedProjectTest
{
public:
    static constexpr uint64_t kFrameNanoseconds = 15625000;
    // The longest a skip's animation may take in the standard checks (30 s).
    static constexpr int kSkipAnimationFrames = 64 * 30;

    // ---- Boot
    // Starts the project around the fixture (tests/fixtures/minigames/<scene>).
    void Boot(const std::string& scene, uint32_t seed);
    // An edit of the fixture's text that the next Boot applies before it
    // writes the location (one Boot only).
    void EditFixture(std::function<void(std::string&)> edit) { m_fixtureEdit = std::move(edit); }
    // The text of a hidden question dialog "Menu" (200 x 100, its top left at
    // x:y), for a fixture edit that opens a dialog over a board; the GUID is
    // one the fixture does not use.
    static std::string HiddenMenuDialog(const std::string& guid, int x, int y)
    {
        return "<OBJECT NAME=\"Menu\" CLASSNAME=\"CQuestionDialog\" GUID=\"" + guid +
               "\"><SCHEMA><PROPERTY NAME=\"Transformation.Position\">" + std::to_string(x) + ":" + std::to_string(y) +
               "</PROPERTY><PROPERTY NAME=\"Width\">200</PROPERTY><PROPERTY NAME=\"Height\">100</PROPERTY>"
               "<PROPERTY NAME=\"Visible\">0</PROPERTY></SCHEMA></OBJECT>";
    }
    // The text of a button "Menu Button" (96 x 40, its top left at x:y) of the
    // class whose event opens the dialog of the GUID, as the HUD's menu button
    // opens the in-game menu; its GUIDs are the stem followed by first,
    // first + 1 and first + 2 (ones the fixture does not use).
    static std::string MenuButtonOpening(const std::string& dialog, const std::string& stem, int first,
                                         const char* className, const char* event, int x, int y)
    {
        const auto guid = [&](int k) { return stem + std::to_string(first + k) + ":0"; };
        return std::string("<OBJECT NAME=\"Menu Button\" CLASSNAME=\"") + className + "\" GUID=\"" + guid(0) +
               "\"><SCHEMA><PROPERTY NAME=\"Transformation.Position\">" + std::to_string(x) + ":" + std::to_string(y) +
               "</PROPERTY><PROPERTY NAME=\"Width\">96</PROPERTY><PROPERTY NAME=\"Height\">40</PROPERTY></SCHEMA>"
               "<OBJECT NAME=\"" + event + "\" CLASSNAME=\"CHierarchyObject\" GUID=\"" + guid(1) +
               "\"><OBJECT NAME=\"Open\" CLASSNAME=\"CShowDialogAction\" GUID=\"" + guid(2) +
               "\"><SCHEMA><PROPERTY NAME=\"Dialog\">" + dialog + "</PROPERTY></SCHEMA></OBJECT></OBJECT></OBJECT>";
    }
    // The time a launch or a move is given to settle (its animations end).
    static constexpr float kSettleSeconds = 2.0f;
    // Boots the row's fixture and plays the script's first step (the launch),
    // then lets it settle.
    void BootAndLaunchRow(const SMinigameRow& row);
    // The next Boot starts at the main menu and enters the puzzle by a new
    // game (the player's road, whose saves a Continue loads) instead of the
    // developer's start-up at the location.
    void StartNewGame() { m_newGame = true; }
    // Ends the project and the core (TearDown does it too); Boot may follow.
    void Shutdown();
    void TearDown() override;

    // ---- Verbs. A path names an object of the location ("Screen.Smoke.Plate").
    void Click(const std::string& path);
    void RightClick(const std::string& path);
    void ClickAt(float x, float y, Uint8 button = SDL_BUTTON_LEFT);
    // The button held at the centre for the seconds, then released.
    void Press(const std::string& path, float seconds);
    // Pressed at the centre, moved by the offset in steps, released there.
    void Drag(const std::string& path, vec2 by, int steps);
    // The same from a screen point (a piece the minigame draws has no object).
    void DragAt(vec2 from, vec2 by, int steps);
    // Pressed at the screen point and moved by the offset in steps, the
    // button kept down (a drag in the middle); LetGo lets it go where the
    // pointer is.
    void HoldAt(vec2 from, vec2 by, int steps);
    void LetGo();
    // Tapped at the centre, moved to the point (screen), tapped there.
    void Grab(const std::string& path, vec2 to);
    // Pressed at the centre, moved round the pivot (screen) by the degrees
    // (positive: the angle rises, y pointing down) in steps, released.
    void Circle(const std::string& path, vec2 pivot, float degrees, int steps);
    // The same from a screen point (a piece drawn by its ring has no object).
    void CircleAt(vec2 from, vec2 pivot, float degrees, int steps);
    void Key(SDL_Scancode code);
    // The pointer moved to the screen point without a button, then the
    // frames played with it resting there.
    void Hover(vec2 at, int frames);
    // With true the verbs' mouse input reaches the game as one finger's
    // touches (the input's touch emulation, as a touch screen gives them:
    // a press begins a touch, a move with the button down moves it, the
    // release ends it); with false as the mouse again.
    void UseTouch(bool touch);
    // The location's item of that name is collected into the inventory at
    // once (no flight), as the player's find would end.
    void GiveItem(const std::string& name);
    // The item (given first when the inventory lacks it) is taken out of its
    // slot by a click there and released on the object by a click at its
    // centre.
    void UseItem(const std::string& name, const std::string& path);
    // Fills the HUD's skip bar with the developer key H, then clicks the
    // HUD's skip button.
    void Skip();
    void Frames(int count);
    void Seconds(float seconds);
    // Turns about the centre on a circle of the radius, one drag a turn, as
    // the window gives a hand's pace: each turn's pointer starts right of
    // the centre and goes through the turn's angle (degrees, clockwise on
    // the screen) one sample a frame in `frames` frames, the last in the
    // frame the button is let go; the next turn is pressed `between` frames
    // later (0: in the frame of the release). Two frames run at the end.
    void TurnAtAPace(const vec2& centre, float radius, const std::vector<float>& turns, int frames, int between);
    // Content-wired entry points through reflection: "ReceiveCustomValue"
    // with the text, or a function without arguments.
    bool Send(const std::string& path, const std::string& text);
    bool Call(const std::string& path, const std::string& function);

    // ---- Save and load
    void SaveAndReload(bool xml = false);
    // The in-game menu's Quit (the way to the main menu, which saves the
    // game and unloads it), then the main menu's Continue (the game content
    // entered again, which loads the save); one frame played after it.
    void QuitAndContinue();
    // The exit save of a window close (what the project's final save does:
    // the game's own save, then the game unloaded), then a Continue; one
    // frame played after it.
    void CloseAndContinue();

    // ---- Observation
    // The looks of every 2D object below the object at the path, in tree order.
    std::vector<SPieceLook> Looks(const std::string& path) const;
    // The looks of a row's board: its minigame's, then each of the pieces
    // beside it (the piece and what lies below it, named from its path).
    std::vector<SPieceLook> BoardLooks(const SMinigameRow& row) const;
    // The pictures drawn of the object at the path and of every 2D object
    // below it (its image drawables that show, with an area and some
    // alpha), each as "<object path>: '<picture>' at (x, y) w x h alpha a",
    // sorted, each once; the object's own path is "" and its descendants'
    // paths are those of Looks.
    std::vector<std::string> Drawn(const std::string& path) const;
    // What a row's board draws: its minigame's, then each piece's beside it.
    std::vector<std::string> BoardDrawn(const SMinigameRow& row) const;
    const std::vector<SRigEntry>& Journal() const { return m_journal; }
    // How many entries of the kind have the text.
    int Count(const std::string& kind, const std::string& text) const;
    // The trigger entry's text of the row's minigame finishing by the
    // framework ("Minigame finished" and the minigame's name).
    static std::string FinishedTrigger(const SMinigameRow& row);
    // The texts of the "tag" entries from the journal's entry at the index on, in order.
    std::vector<std::string> TagsFrom(size_t first) const;
    // The achievement entries' texts with the event and attribute only ("4 512").
    std::vector<std::string> AchievementEvents() const;
    int Frame() const { return m_frame; }
    // How many Finish achievement events of a played or skipped game (not
    // the cancelled finish a leave reports) name the object.
    int FinishEvents(const std::string& name) const;
    // Each frame's check fails the test unless these are collected instead.
    void CollectFrameFaults(bool collect) { m_collectFaults = collect; }
    const std::vector<std::string>& FrameFaults() const { return m_faults; }

    std::shared_ptr<IHierarchyObject> Object(const std::string& path) const;
    // A new object of the class under the object at the path (empty when
    // either is missing).
    std::shared_ptr<IHierarchyObject> AddObject(const std::string& parent, const std::string& name,
                                                const std::string& className);
    template <class T> std::shared_ptr<T> Find(const std::string& path) const
    {
        return std::dynamic_pointer_cast<T>(Object(path));
    }
    // The screen point of the object's global centre.
    vec2 ScreenCentre(const std::string& path) const;
    vec2 ScreenCentreOf(const std::shared_ptr<CHierarchyObject2D>& piece) const;

    // ---- The standard table
    // For the row: the script fires "Minigame finished" once (or its solved
    // tag) and no "Minigame skipped", with a save and reload where the row
    // asks; the script with its last step replaced by the wrong move (or
    // without it) does not finish, and notes the failure tag where the row
    // has one (with a wrong move, the script without its last step is played
    // too); a skip finishes with the Skip attribute (once the minigame is no
    // longer busy, for a skip that animates), leaves every piece that answers
    // IsSolved solved, and passes the row's afterSkip checks. A board hosted
    // by a hidden-object run (ERigFinish::HoInstance) is finished when its
    // run is won, once, with the row's Finish attribute; its framework skip
    // (InvokeSkip: the HUD's skip button does not serve a board that leaves
    // the HUD to its scene) fires "Minigame skipped" and leaves the run unwon.
    void RunStandardChecks(const SMinigameRow& row);
    // Part of the standard checks, after the script's finish: the finished
    // board takes no more input (a press, a drag and a release on every
    // piece it shows change nothing that does not move by itself), and a save
    // and load keeps it finished and looking the same.
    // The Continue road of the standard checks: the launch and one move (the
    // script's first two steps, never its last), the in-game menu's Quit and
    // a Continue that keep what the player sees of the minigame (for a board
    // that restarts at a load: what it showed at its start, the deal the
    // player was asked to remember), then the finish by the rest of the
    // script (or a skip), after which the finished board takes no more input
    // (a press, a drag and a release on every piece it shows change nothing
    // that does not move by itself) and stays finished and unchanged through
    // the exit save of a window close and a Continue. Both saves are the
    // game's own, whose preparation plays out what moves: a board that
    // deals, restarts or loses its pieces there fails the comparison. The
    // script's last step after the first Continue is cut by an exit save
    // and a Continue while its move runs (see ArmCut): the finish comes by
    // itself, no skip needed, and it, its "OnFinished" actions and its Finish
    // game event each come once.
    void RunContinueChecks(const SMinigameRow& row);

    // Used by the probe and the action.
    void Note(const std::string& kind, const std::string& text);
    // The tag the Continue checks add to each framework minigame's "OnFinished".
    static constexpr const char* kFinishNote = "rig: finish actions";
    // The journal's note ("cut") of the save cut into the finishing move.
    static constexpr const char* kCutNote = "the exit save during the finishing move";

protected:
    void BeforeProjectLoads(IKelm* core) override;

private:
    void ConnectProbe();
    // The Continue of the two roads above: the game content's location
    // entered again from outside it, which loads the save.
    void Continue(const std::shared_ptr<class CProject_Hierarchy>& location);
    // The save cut into a move: armed for one step of a script, it makes the
    // exit save and a Continue at the first frame, two or more after a
    // release of the button (or a key) in that step, at which a move is
    // under way (the minigame or a piece below it is busy), unless the
    // finish (kind, text) is noted by then.
    void ArmCut(const std::string& kind, const std::string& finished);
    bool MoveUnderWay() const;
    void NoteRelease();
    // An action noting kFinishNote in the minigame's "OnFinished" group.
    void AddFinishNote(const std::string& minigame);

    void CheckFrame();
    void StepFrame();
    void MoveTo(vec2 at);
    void Button(bool down, Uint8 button, vec2 at);

    std::function<void(std::string&)> m_fixtureEdit;
    std::vector<SRigEntry> m_journal;
    std::vector<std::string> m_faults;
    bool m_collectFaults = false;
    bool m_booted = false;
    bool m_newGame = false;
    std::unique_ptr<ScopedEnv> m_home;
    bool m_cutArmed = false;
    int m_framesSinceRelease = -1;
    std::string m_cutKind;
    std::string m_cutMinigame;
    std::string m_cutFinished;
    int m_frame = 0;
    vec2 m_pointer;
    std::shared_ptr<class RigAchievementRecorder> m_achievements;
    std::shared_ptr<CHierarchyObject> m_probe;
};

// The ways back to a board the player left: the in-game menu closed again
// (no call), the menu's Quit, a save and the main menu's Continue, and the
// window's close (its exit save, no dialog open) and the Continue.
struct SGoOn
{
    const char* name;
    void (MinigameRig::*goOn)();
    bool dialog = true; // the road opens the in-game menu first
};
inline constexpr SGoOn kMenuClosed{"the menu closed", nullptr};
inline constexpr SGoOn kQuitAndContinue{"quit", &MinigameRig::QuitAndContinue};
inline constexpr SGoOn kCloseAndContinue{"the window closed", &MinigameRig::CloseAndContinue, false};
// Gives the property the value in the SCHEMA of every object of the class in
// a fixture's text (replacing the value it has, or adding it); returns how
// many objects were given it.
int SetFixtureProperty(std::string& text, const std::string& className, const std::string& property,
                       const std::string& value);

// The fixture of a minigame's standard-table test (each test file derives a
// class of its own), and a row's name as its test's name.
class MinigameTableTest : public MinigameRig, public testing::WithParamInterface<SMinigameRow>
{
};
inline std::string RowName(const testing::TestParamInfo<SMinigameRow>& info)
{
    return info.param.name;
}
} // namespace Tarvo::Test
