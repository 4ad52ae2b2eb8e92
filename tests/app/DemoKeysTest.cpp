// The developer keys of the real game on a copy of the demo, headless, with
// the fixed frame step 1/64 s: keys typed into the window at chosen frames
// ("-key_frames") go through the window's events and the frame loop as a
// player's would. With the settings as shipped ("Cheats.Enabled" off), none of the
// console key, a typed cheat word and Enter, TAB, CONTROL+ALT+D, Shift+F12 and
// Ctrl+M changes anything: the scene the run ends in, written at exit
// ("Debug.DumpSceneAtExit"), and the log's messages are those of the same run
// without the keys (both press F5, whose key trigger logs the scene's name
// whatever the switch). With it on (added by the test, or "-cheats 1"), the cheat word typed
// into the console sends the next switch to its node, and Shift+F12 stops the
// world (time scale 0), so that the fade of a switch never ends. In a window
// (an X server of the test's own), TAB with the switch on draws the input
// overlay over the intro, its first line "Cheat: " with the console's input
// line; with it off the intro is drawn as ever.
#include "support/Files.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <sys/wait.h>
#include <vector>

// Last: they bring the X11 headers, whose macros clash with much.
#include "DemoPictures.h"

namespace
{
using Tarvo::Test::DescribeStatus;
using Tarvo::Test::GameFolder;
using Tarvo::Test::GameProcess;
namespace fs = std::filesystem;

// The tower's door (tower.kelmmap: 120 x 200 at 820:340), whose own target
// is the gate; clicked after this frame.
constexpr const char* kDoorClick = "60@880,440";
constexpr int kFrameLimit = 300;

// The console key, the cheat word "hall" (the hall's cheat in the demo's
// project) and Enter.
constexpr const char* kCheatWord = "20@`;22@h;23@a;24@l;25@l;28@Return";

// The demo's settings as shipped leave the developer switch off (the game a
// player gets); on, the switch is added to them as a test that needs it does.
void SetCheats(GameFolder& folder, bool on)
{
    const std::string text = Tarvo::Test::ReadFile(folder.Path() / "tarvo_game.kelm");
    ASSERT_EQ(text.find("\"Cheats\""), std::string::npos) << "the shipped settings name no developer switch\n" << text;
    if (on)
        folder.AddDeveloperSwitch();
}

struct SRun
{
    std::string log;
    std::string dump; // the scene the run ended in, as XML
};

// A headless run to the frame limit, in the tower with its door clicked
// (or in the intro, untouched), with the cheats switch as given and the keys
// at their frames (none when empty).
SRun RunInTheTower(bool cheats, const std::string& keys, bool tower = true,
                   const std::vector<std::string>& extra = {})
{
    GameFolder folder(GameFolder::Setup::DemoWithPlayer);
    SetCheats(folder, cheats);
    const fs::path dump = folder.Path() / "dump.xml";
    folder.AddSettings("\t<OPTION NAME=\"Debug\">\n\t\t<OPTION NAME=\"DumpSceneAtExit\">" + dump.string() +
                       "</OPTION>\n\t</OPTION>\n");
    std::vector<std::string> arguments = {"-resolution", "1024",        "768",   "-renderer",
                                          "Null",        "-fixed_step", "1/64",  "-frame_limit",
                                          std::to_string(kFrameLimit)};
    if (tower)
        arguments.insert(arguments.end(), {"-location", "tower", "-click_frames", kDoorClick});
    if (!keys.empty())
        arguments.insert(arguments.end(), {"-key_frames", keys});
    arguments.insert(arguments.end(), extra.begin(), extra.end());
    GameProcess game(folder, arguments);
    EXPECT_TRUE(game.Started());
    const std::optional<int> status = game.WaitForExit();
    EXPECT_TRUE(status.has_value()) << "the game did not end at its frame limit\n" << game.LogText();
    if (status)
    {
        EXPECT_TRUE(WIFEXITED(*status) && WEXITSTATUS(*status) == 0) << DescribeStatus(*status) << game.Output();
    }
    // The run's own folder is named alike in every run.
    std::string log = game.LogText();
    const std::string path = folder.Path().string();
    for (size_t at = log.find(path); at != std::string::npos; at = log.find(path, at))
        log.replace(at, path.size(), "{folder}");
    SRun run{log, Tarvo::Test::ReadFile(dump)};
    EXPECT_NE(run.log.find("Frame limit reached: " + std::to_string(kFrameLimit) + " frames"), std::string::npos)
        << run.log;
    EXPECT_EQ(run.log.find("KelmCrash"), std::string::npos) << run.log;
    return run;
}

// The name of the scene's root in a dump ("" without one).
std::string RootName(const std::string& dump)
{
    const size_t object = dump.find("<OBJECT ");
    const size_t name = dump.find(" NAME=\"", object);
    if (object == std::string::npos || name == std::string::npos)
        return "";
    const size_t end = dump.find('"', name + 7);
    return dump.substr(name + 7, end - name - 7);
}

// The log's messages with their sources and levels, counted, leaving out what
// differs between any two runs (the profiler's timings) and the lines that
// name the developer run's own keys.
std::map<std::string, int> Messages(const std::string& log)
{
    std::map<std::string, int> messages;
    size_t start = 0;
    while (start < log.size())
    {
        size_t end = log.find('\n', start);
        if (end == std::string::npos)
            end = log.size();
        const std::string line = log.substr(start, end - start);
        start = end + 1;
        // "[source][line][function][time]:L:n: message"
        const size_t source = line.find(']');
        const size_t time = line.find("]:");
        if (source == std::string::npos || time == std::string::npos)
            continue;
        const std::string from = line.substr(0, source);
        const std::string message = line.substr(time + 1);
        if (from.find("Profiler") != std::string::npos || message.find("Developer run: the key") != std::string::npos)
            continue;
        ++messages[from + message];
    }
    return messages;
}

// What one map has that the other has not, for failure messages.
std::string Difference(const std::map<std::string, int>& a, const std::map<std::string, int>& b)
{
    std::string text;
    for (const auto& [message, count] : a)
    {
        const auto other = b.find(message);
        if (other == b.end() || other->second != count)
            text += "  " + message + " (" + std::to_string(count) + " against " +
                    std::to_string(other == b.end() ? 0 : other->second) + ")\n";
    }
    return text;
}
} // namespace

// Setting off: every developer key and the cheat word change nothing.
TEST(DemoKeys, WithTheCheatsSwitchOffNoDeveloperKeyOrCheatWordChangesTheRun)
{
    // The letter h of the cheat word is the player's hint key, which gives a
    // hint at once with the switch on or off: the plain run presses it too.
    // So it does F5, the demo's key trigger that logs the scene's name, which
    // fires whatever its "Debug mode only" holds.
    const SRun plain = RunInTheTower(false, "22@h;40@F5");
    EXPECT_NE(plain.log.find("Scene: Tower"), std::string::npos) << plain.log;
    // The console key, the cheat word and Enter; TAB, CONTROL+ALT+D,
    // CONTROL+ALT+C; then, around the click, Shift+F12 and Ctrl+M.
    const SRun keyed = RunInTheTower(
        false, std::string(kCheatWord) + ";30@Tab;31@Ctrl+Alt+D;32@Ctrl+Alt+C;40@F5;58@Shift+F12;70@Ctrl+M");
    EXPECT_NE(keyed.log.find("Developer run: the key Shift+F12 after frame 58."), std::string::npos) << keyed.log;
    // The settings as shipped: the switch is off, and the log says nothing of it.
    EXPECT_EQ(keyed.log.find("Developer switch"), std::string::npos) << keyed.log;
    // The door's own way: the gate, in both runs, written alike.
    EXPECT_EQ(RootName(plain.dump), "gate") << plain.dump.substr(0, 400);
    EXPECT_EQ(keyed.dump, plain.dump);
    for (const char* cheat : {"Cheat!!!", "Cheat ok", "Cheat in game content"})
        EXPECT_EQ(keyed.log.find(cheat), std::string::npos) << cheat << "\n" << keyed.log;
    const std::map<std::string, int> plainMessages = Messages(plain.log);
    const std::map<std::string, int> keyedMessages = Messages(keyed.log);
    EXPECT_EQ(Difference(keyedMessages, plainMessages), "") << "only with the keys";
    EXPECT_EQ(Difference(plainMessages, keyedMessages), "") << "only without the keys";
    EXPECT_GT(plainMessages.size(), 50u) << "the log was read";
}

// Setting on: the cheat word of a location typed into the console leads the
// next switch there (the game content knows the word); the intro's word,
// typed in the intro (a map of the project's own), is the project's; Shift+F12
// before the door's click stops the world, so the run ends in the tower, its
// fade never done; Ctrl+Alt+B sends the game to the background and back.
TEST(DemoKeys, WithTheCheatsSwitchOnTheCheatWordAndTheTimeScaleKeysAct)
{
    const struct
    {
        bool tower; // else the intro, without a click
        const char* keys;
        const char* endsIn;
        const char* logged; // "" for no cheat at all
    } cases[] = {
        {true, "", "gate", ""},
        {true, kCheatWord, "hall", "Cheat in game content!!!"},
        {true, "58@Shift+F12", "tower", ""},
        {false, "20@`;22@i;23@n;24@t;25@r;26@o;28@Return", "intro", "Cheat!!!"},
        // A combination the game checks once a frame: the modifiers are still
        // held in the frame that sees the key go up. Back from the background
        // the in-game menu is open, so the door's click reaches no door.
        {true, "40@Ctrl+Alt+B", "tower", "Simulate enter background and resume."},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.keys);
        const SRun run = RunInTheTower(true, c.keys, c.tower);
        EXPECT_EQ(RootName(run.dump), c.endsIn) << run.dump.substr(0, 400) << "\n" << run.log;
        if (*c.logged != '\0')
            EXPECT_NE(run.log.find(c.logged), std::string::npos) << run.log;
        else
            for (const char* cheat : {"Cheat!!!", "Cheat in game content"})
                EXPECT_EQ(run.log.find(cheat), std::string::npos) << cheat << "\n" << run.log;
        if (!c.tower)
            continue;
        // The door was used in each run; only the stopped world never got through.
        EXPECT_NE(run.log.find("Developer run: a left click at 880,440 after frame 60."), std::string::npos);
        EXPECT_EQ(run.log.find("Switch done!") != std::string::npos, std::string(c.endsIn) != "tower")
            << run.log;
    }
}

// The developer option "-cheats 1" turns the switch on for one run over the
// shipped settings: the cheat word typed into the console leads the door's
// switch to the hall; "-cheats 0" keeps it off.
TEST(DemoKeys, TheCommandLineTurnsTheDeveloperSwitchOnForOneRun)
{
    for (const bool on : {true, false})
    {
        SCOPED_TRACE(on ? "-cheats 1" : "-cheats 0");
        const SRun run = RunInTheTower(false, kCheatWord, true, {"-cheats", on ? "1" : "0"});
        EXPECT_EQ(RootName(run.dump), on ? "hall" : "gate") << run.dump.substr(0, 400) << "\n" << run.log;
        EXPECT_EQ(run.log.find("Developer switch Cheats.Enabled: the console, cheats and developer keys are on") !=
                      std::string::npos,
                  on)
            << run.log;
    }
}

// The tower's cabinet (tower.kelmmap, clicked after frame 40) opens the
// close-up of its shelves. The device's Back key (PageUp under the touch
// emulation that the developer's Ctrl+Alt+I turns on) closes the close-up
// and opens no menu; Escape opens the in-game menu over it and leaves it
// shown. Each answer is the game's whole chain of subsystems as it starts.
TEST(DemoKeys, TheDeviceBackKeyClosesAShownCloseUpAndEscapeOpensTheMenuOverIt)
{
    struct SKeys
    {
        const char* keys;
        bool closes;
        bool menu;
    };
    for (const SKeys& row : {SKeys{"80@Ctrl+Alt+I;100@PageUp", true, false}, SKeys{"100@Escape", false, true}})
    {
        SCOPED_TRACE(row.keys);
        const SRun run = RunInTheTower(true, row.keys, false, {"-location", "tower", "-click_frames", "40@190,390"});
        const size_t shown = run.log.find("Attempt to show zoom tower.Screen.Close-ups.Shelf View.Content Node.Shelves");
        const size_t key = run.log.find(std::string("the key ") + (row.menu ? "Escape" : "PageUp") + " after frame 100.");
        const size_t end = run.log.find("Frame limit reached");
        ASSERT_NE(shown, std::string::npos) << run.log;
        ASSERT_LT(shown, key) << run.log;
        ASSERT_NE(end, std::string::npos) << run.log;
        const size_t closed = run.log.find("Exe HideZoomScene!", key);
        const size_t menu = run.log.find("ShowInGameMenu", key);
        EXPECT_EQ(closed < end, row.closes) << run.log.substr(key, end - key);
        EXPECT_EQ(menu < end, row.menu) << run.log.substr(key, end - key);
    }
}

#if defined(TARVO_HAVE_X11) && defined(TARVO_HAVE_LIBPNG)
// TAB after the console key, "ab" typed into its line and the console key
// again: with the switch on, the input overlay's lines stand at the top left
// in the demo's "Default" font (white, from 10:10), the first of them
// "Cheat: ab", and the renderer's statistics at the top right; the rest of
// the intro is unchanged. With it off nothing is drawn over the intro.
TEST(DemoKeys, TabDrawsTheInputOverlayWithTheConsolesLineOnlyWithTheSwitchOn)
{
    using namespace Tarvo::Test::Demo;
    constexpr int kShot = 320;
    // The overlays' lines (the statistics column, 19 lines of the font's line
    // height, reaches lowest), and the first line's glyphs (14 points: below 27).
    constexpr SRect kOverlay{0, 0, kWidth, 430};
    constexpr SRect kFirstLine{0, 10, 400, 17};
    for (const bool on : {false, true})
    {
        SCOPED_TRACE(on ? "switch on" : "switch off");
        Tarvo::Test::VirtualDisplay server;
        ASSERT_FALSE(server.Name().empty()) << "Xvfb did not start (scripts/install-deps installs it)";
        GameFolder folder(GameFolder::Setup::DemoWithPlayer);
        SetCheats(folder, on);
        const fs::path pictures = folder.Path() / "pictures";
        fs::create_directories(pictures);
        GameProcess game(folder,
                         {"-resolution", "1024", "768", "-fixed_step", "1/64", "-frame_limit",
                          std::to_string(kShot + 1), "-screenshot_frames", std::to_string(kShot), "-key_frames",
                          "300@`;302@a;303@b;305@`;310@Tab"},
                         {"SDL_VIDEODRIVER=x11", "DISPLAY=" + server.Name(), "LIBGL_ALWAYS_SOFTWARE=1",
                          "XDG_PICTURES_DIR=" + pictures.string()});
        ASSERT_TRUE(game.Started());
        ASSERT_TRUE(EndsCleanly(game));
        std::string fault;
        const SPicture shot = ReadBmp(pictures / "Screenshot000.bmp", fault);
        ASSERT_EQ(fault, "") << game.LogText();
        const SPicture intro = ComposeIntro(folder, true, "clear_up.png");
        ASSERT_EQ(intro.width, kWidth);
        SPicture firstLine = intro;
        ASSERT_TRUE(DrawText(firstLine, (folder.Path() / "Game" / "DejaVuSansMono.ttf").string(), "Cheat: ab", 14,
                             10, 10));
        KeepPicture(std::string("overlay_") + (on ? "on" : "off") + "_shot", shot);
        KeepPicture(std::string("overlay_") + (on ? "on" : "off") + "_first_line", firstLine);
        ASSERT_EQ(shot.width, kWidth);
        // Outside the overlay's corner (and the playing movie), the intro.
        EXPECT_LE(CountBeyond(shot, intro, kTolerance, kMovie) - DifferingIn(shot, intro, kOverlay, kTolerance),
                  kAllowed);
        const long overlay = DifferingIn(shot, intro, kOverlay, kTolerance);
        if (!on)
        {
            EXPECT_LE(overlay, kOverlay.width * kOverlay.height / 200) << "something was drawn over the intro";
            continue;
        }
        EXPECT_GT(overlay, 2000) << "no overlay over the intro";
        // The first line is "Cheat: " and the console's line, nothing else.
        EXPECT_LE(DifferingIn(shot, firstLine, kFirstLine, 8), kFirstLine.width * kFirstLine.height / 100)
            << "the first line is not \"Cheat: ab\"";
    }
}

// A first start asks for the player's name (the opening pictures end before
// frame 300). With the developer switch on, "OPal" typed with its capitals
// (Shift+O and Shift+P flip render flags wherever a key binding sees them)
// and TAB (the input overlay) go into the focused name box: the picture after
// the typing is the picture before it outside the box, and Enter makes the
// player "OPal".
TEST(DemoKeys, KeysTypedIntoTheNameBoxAreTheBoxsAlone)
{
    using namespace Tarvo::Test::Demo;
    constexpr int kBefore = 300;
    constexpr int kAfter = 316;
    // The name box: the dialog at 292:259 (dialogs.kelmmap), the box at 70:96 in it, 300 x 44;
    // the intro's animated lamp (intro.kelmmap).
    constexpr SRect kNameBox{292 + 70, 259 + 96, 300, 44};
    constexpr SRect kLamp{184, 680, 24, 24};
    Tarvo::Test::VirtualDisplay server;
    ASSERT_FALSE(server.Name().empty()) << "Xvfb did not start (scripts/install-deps installs it)";
    GameFolder folder;
    SetCheats(folder, true);
    const fs::path pictures = folder.Path() / "pictures";
    fs::create_directories(pictures);
    GameProcess game(folder,
                     {"-resolution", "1024", "768", "-fixed_step", "1/64", "-frame_limit", "330",
                      "-screenshot_frames", std::to_string(kBefore) + ";" + std::to_string(kAfter), "-key_frames",
                      "301@Shift+O;303@Shift+P;305@A;307@L;309@Tab;320@Return"},
                     {"SDL_VIDEODRIVER=x11", "DISPLAY=" + server.Name(), "LIBGL_ALWAYS_SOFTWARE=1",
                      "XDG_PICTURES_DIR=" + pictures.string()});
    ASSERT_TRUE(game.Started());
    ASSERT_TRUE(EndsCleanly(game));
    const std::string log = game.LogText();
    ASSERT_NE(log.find("Developer switch Cheats.Enabled"), std::string::npos) << log;
    ASSERT_NE(log.find("ShowDialog: New Player"), std::string::npos) << log;
    EXPECT_NE(log.find("Creating new profile OPal"), std::string::npos) << log;
    const fs::path profiles = folder.DataHome() / "Halcyon Forge" / "Tarvo Demo" / "CE" / "profile";
    const std::string profile = Tarvo::Test::ReadFile(profiles / "Profile_01.prf");
    EXPECT_NE(profile.find("<Player_name>OPal</Player_name>"), std::string::npos) << profile;

    std::string fault;
    const SPicture before = ReadBmp(pictures / "Screenshot000.bmp", fault);
    ASSERT_EQ(fault, "") << log;
    const SPicture after = ReadBmp(pictures / "Screenshot001.bmp", fault);
    ASSERT_EQ(fault, "") << log;
    KeepPicture("name_box_before", before);
    KeepPicture("name_box_after", after);
    ASSERT_EQ(before.width, kWidth);
    ASSERT_EQ(after.width, kWidth);
    // The name shows in the box; nothing else changed (no flat boxes, no
    // overlay), the playing movie aside.
    EXPECT_GT(DifferingIn(after, before, kNameBox, kTolerance), 50) << "the name did not show";
    EXPECT_LE(CountBeyond(after, before, kTolerance, std::vector<SRect>{kMovie, kLamp, kNameBox}), 200)
        << "the typing changed the picture outside the name box";
}
#endif
