// Every scene of the demo survives the build pass and its compiled form: each
// ".kelmmap" file is loaded with every class the game registers, built, saved
// in binary form and read back into a fresh document, which must hold the
// same tree as the built one (names, classes, GUIDs, property texts). The
// demo's project is a tree of those scenes.
#include "app/ObjectsLibrary.h"
#include "core/Kelm.h"
#include "io/MemoryStream.h"
#include "minigames/MinigamesLibrary.h"
#include "objects/Track.h"
#include "project/GameContent.h"
#include "project/Project.h"
#include "project/ProjectNodes.h"
#include "reflection/Property.h"
#include "reflection/RttiSystem.h"
#include "scene/GuidText.h"
#include "scene/Hierarchy.h"
#include "scene/HierarchyRoot.h"
#include "scene2d/HierarchyObject2D.h"

#include "EngineClassesTest.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <regex>
#include <sstream>

namespace
{
using namespace Tarvo;
namespace fs = std::filesystem;

// Gives the whole file as raw bytes. A path that cannot be opened gives an empty vector and no
// error, so callers have to notice it in what they check next: a failed load, a count or a
// minimum.
std::vector<uint8_t> ReadBytes(const fs::path& path)
{
    std::ifstream file(path, std::ios::binary);
    // The stream buffer iterators take every byte as it stands; std::istream_iterator would skip
    // whitespace. The default-constructed one marks the end.
    return std::vector<uint8_t>(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
}

// One line per object in walk order: full name, class, GUID, then every
// property as "name=text".
std::vector<std::string> Describe(CHierarchy& scene)
{
    // The caller compares two of these lists with ==, so the order of the walk counts as well as
    // the content of each line.
    std::vector<std::string> lines;
    for (CHierarchyIterator walk(scene.GetRootObject()); walk.Current(); walk.Advance())
    {
        const std::shared_ptr<CHierarchyObject> object = walk.Current();
        const KELM_GUID& guid = object->GetGUID();
        std::ostringstream line;
        // The full name has to open the line and the class has to follow in brackets: the build
        // test drops key objects by the start of a line and looks for pieces such as "hall.Lamp
        // [CMyHierarchyObject] ".
        line << object->GetFullName() << " [" << object->GetClassName() << "] ";
        const auto* bytes = reinterpret_cast<const unsigned char*>(&guid);
        // The GUID is printed byte by byte as it lies in memory, which is enough to compare two
        // objects in one process but is not promised to be the notation of the scene files.
        // Without the cast to int each byte would be streamed as a character.
        for (size_t i = 0; i < sizeof(KELM_GUID); ++i)
            line << int(bytes[i]) << (i + 1 < sizeof(KELM_GUID) ? ":" : "");
        // An index that yields no property is passed over, so it leaves no trace in the line.
        for (int i = 0; i < object->GetPropertyCount(); ++i)
            if (const std::shared_ptr<IProperty> property = object->GetProperty(i))
                line << " | " << property->GetFullName() << "=" << property->GetValueAsString();
        lines.push_back(line.str());
    }
    return lines;
}

// The keys of every track that a binary save turns into track data (the
// tracks of a scenario that asks for it, such as the faders), by the track's
// full name: "time blend value" per key, the value as colour when it is one.
std::map<std::string, std::vector<std::string>> TrackDataKeys(CHierarchy& scene)
{
    std::map<std::string, std::vector<std::string>> tracks;
    for (CHierarchyIterator walk(scene.GetRootObject()); walk.Current(); walk.Advance())
    {
        // Serves both sides of the comparison. In a built scene a track counts when it is going to
        // be saved as track data; in a scene read back it can also count by holding such data
        // already. Objects that are not tracks cast to null and are skipped before anything is
        // asked of them.
        const auto track = std::dynamic_pointer_cast<CTrack>(walk.Current());
        // A track whose key objects another object names (a zoom scene's
        // opening keys) keeps them as objects.
        if (!track || !((track->UsesTrackData() && !track->KeepsKeyObjects()) || track->HasTrackData()))
            continue;
        // The entry is made here, before the first key is read, so a track without keys still
        // appears, with an empty list. The build test relies on that to report such a track.
        std::vector<std::string>& keys = tracks[track->GetFullName()];
        for (unsigned i = 0; i < track->GetKeyCount(); ++i)
        {
            // The three values start at -1 so that a getter which leaves its output untouched
            // shows up in the text as -1, not as a random number.
            float time = -1.0f;
            int blend = -1;
            color value{-1.0f, -1.0f, -1.0f, -1.0f};
            track->GetKeyTimeOffset(i, time);
            track->GetKeyBlendMode(i, blend);
            track->GetKeyValue(i, value);
            std::ostringstream key;
            // Numbers are written with the stream's default of six significant digits, so keys
            // that differ only beyond that compare as equal.
            key << time << " " << blend << " " << value.r << ":" << value.g << ":" << value.b << ":"
                << value.a;
            keys.push_back(key.str());
        }
    }
    return tracks;
}

// Counts occurrences that may overlap, as the search goes on one character after each hit: "aa" is
// found twice in "aaa", at 0 and at 1. The piece must not be empty, or every position would count.
size_t CountText(const std::string& text, const std::string& piece)
{
    size_t count = 0;
    for (size_t at = text.find(piece); at != std::string::npos; at = text.find(piece, at + 1))
        ++count;
    return count;
}

// Adds nothing to its base and only gives the tests that load scenes a suite name. DemoGuids does
// without it, since it reads the files as plain text.
class DemoBuild : public Tarvo::Test::EngineClassesTest
{
};
} // namespace

TEST_F(DemoBuild, EveryDemoSceneReadsBackFromItsCompiledFormAsBuilt)
{
    std::vector<fs::path> files;
    for (const fs::directory_entry& entry : fs::directory_iterator(fs::path(TARVO_DEMO_DIR) / "Game"))
        if (entry.path().extension() == ".kelmmap")
            files.push_back(entry.path());
    // A directory is listed in no particular order; sorting makes the scenes run, and their lines
    // collect, in the same order on each machine.
    std::sort(files.begin(), files.end());
    // Without a minimum the loop below would have nothing to check in an empty folder.
    ASSERT_GE(files.size(), 6u) << "intro, the HUD, hall, gate, tower and the templates";
    // Collects the built lines of all scenes, because the pieces looked for after the loop come
    // from different files.
    std::string described;

    for (const fs::path& file : files)
    {
        SCOPED_TRACE(file.filename().string());
        // The reader is handed the address of this vector, so the vector is kept for the whole
        // round and not passed as a temporary.
        std::vector<uint8_t> xml = ReadBytes(file);
        const std::string text(xml.begin(), xml.end());
        const auto scene = CreateHierarchy(false);
        // The scene's name becomes the first part of every full name: "intro.kelmmap" gives
        // "intro.Screen.Background". The copy below is named the same way, otherwise no line and
        // no track name would match.
        scene->SetName(file.stem().string());
        ASSERT_TRUE(scene->LoadFromXml(std::make_shared<CMemoryStreamReader>(&xml, "scene"), true));
        std::vector<std::shared_ptr<IHierarchyObject>> objects;
        scene->GetAllObjects(objects);
        // The trailing space keeps longer tag names that begin with OBJECT out of the count. An
        // object dropped by the load makes the left number smaller than the right one.
        EXPECT_EQ(objects.size(), CountText(text, "<OBJECT ")) << "every object's class is known";

        std::vector<uint8_t> report;
        scene->BuildHierarchy(std::make_shared<CMemoryStreamWriter>(report));
        // Only the presence of the object count's heading is checked, not the number after it.
        EXPECT_NE(std::string(report.begin(), report.end()).find("<font size=\"4\">Objects: "),
                  std::string::npos);
        // A piece that flies at the build (a wheel's symbol flying in from
        // its store at the load) is written where its flight ends.
        for (const std::shared_ptr<IHierarchyObject>& object : objects)
            if (const auto flying = std::dynamic_pointer_cast<CHierarchyObject2D>(object);
                flying && flying->IsFlying())
                flying->FastForward();
        // Taken after the flights are ended, so it shows the state that gets saved, and before
        // Finalize. It is kept as text because the built scene is finalized before there is a copy
        // to compare it with.
        const std::vector<std::string> built = Describe(*scene);
        // Two empty descriptions would compare as equal further down.
        ASSERT_FALSE(built.empty());
        // Key objects of tracks compiled into track data are not read back as
        // objects: the copy holds the same keys as its tracks' data.
        const std::map<std::string, std::vector<std::string>> trackKeys = TrackDataKeys(*scene);
        // The built lines without the objects below a compiled track. The dot added to the track's
        // name matters: for a track "s.T" the line "s.T.Key [...]" is dropped, while the track's
        // own "s.T [...]" and a neighbour "s.T2 [...]" stay.
        std::vector<std::string> kept;
        for (const std::string& line : built)
            if (std::none_of(trackKeys.begin(), trackKeys.end(),
                             [&](const auto& track) { return line.rfind(track.first + ".", 0) == 0; }))
                kept.push_back(line);

        std::vector<uint8_t> bytes;
        ASSERT_TRUE(scene->SaveBinary(std::make_shared<CMemoryStreamWriter>(bytes)));
        // The built document goes first, so that the copy may take its GUIDs.
        scene->Finalize();
        const auto copy = CreateHierarchy(false);
        copy->SetName(file.stem().string());
        ASSERT_TRUE(copy->LoadBinary(std::make_shared<CMemoryStreamReader>(&bytes, "built"), true));
        EXPECT_EQ(Describe(*copy), kept);
        // Keys are matched by the track's full name, so a track missing from the copy fails here
        // just as a changed key does.
        const std::map<std::string, std::vector<std::string>> copiedKeys = TrackDataKeys(*copy);
        EXPECT_EQ(copiedKeys, trackKeys);
        // The comparison above would also pass if a track had lost its keys on both sides, so each
        // list must hold something.
        for (const auto& [track, keys] : trackKeys)
            EXPECT_FALSE(keys.empty()) << track << ": a fader's track keys its field";
        copy->Finalize();
        // The full built lines go in, key objects included, not the shortened list the copy was
        // compared with.
        for (const std::string& line : built)
            described += line + "\n";
    }
    // The comparison covers the property texts of the content.
    for (const char* expected :
         {"intro.Screen.Background [CPanel] ", "| Texture Name=intro.png", "templates.Lamp_CE.Glow [CPanel] ",
          "| Color=1:1:1:0.25", "hall.Lamp [CMyHierarchyObject] ", "gate.Screen.Door [CLocationSwitcher] ",
          "gate.Screen.Back [CBackSwitcher] ", "tower.Screen.Back [CLocationSwitcher] ", "| Switch sound=knock.snd",
          "hud.HUDScene.Fade.Fade Out [CFaderScenario] ", "intro.Screen.Story [CCutsceneInvoker] ",
          "| Skip Auto Save=1", "intro.Screen.Story.Scenarios_Night [CInvokeCutsceneAction] "})
        EXPECT_NE(described.find(expected), std::string::npos) << expected << "\n" << described;
}

// Every GUID the demo's files write, an object's own or one a property
// refers to, is read as written: no number is too large for its part (a
// byte of 997 would read as 229 and could meet another object's GUID).
TEST(DemoGuids, EveryGuidOfTheDemoIsReadAsWritten)
{
    // Eleven whole numbers joined by colons, the first of which may be negative: one, then ten
    // more. A colour such as 1:1:1:0.25 has only four parts and does not match.
    static const std::regex guid(R"(-?\d+(:\d+){10})");
    size_t guids = 0;
    for (const fs::directory_entry& entry : fs::directory_iterator(fs::path(TARVO_DEMO_DIR) / "Game"))
    {
        if (entry.path().extension() != ".kelmmap" && entry.path().extension() != ".kelmproject")
            continue;
        const std::vector<uint8_t> bytes = ReadBytes(entry.path());
        // The text needs a name of its own, as the regex iterators point into it for as long as
        // the loop runs.
        const std::string text(bytes.begin(), bytes.end());
        for (auto match = std::sregex_iterator(text.begin(), text.end(), guid); match != std::sregex_iterator();
             ++match)
        {
            // Counts matches, not different GUIDs: one that is written by its object and again by
            // a property that refers to it counts twice.
            ++guids;
            EXPECT_TRUE(GuidTextFits(match->str()))
                << entry.path().filename().string() << ": " << match->str() << " does not read as written";
        }
    }
    // Guards against a pass in which no file was found or the pattern matched nothing.
    EXPECT_GE(guids, 1000u) << "the demo's scenes were read";
}

// Loads the scene without building it, so the property texts are those of the load alone. Both
// lamps must have the same class and the same texture.
TEST_F(DemoBuild, TheTemplatesHoldTheLampInBothEditions)
{
    std::vector<uint8_t> xml = ReadBytes(fs::path(TARVO_DEMO_DIR) / "Game" / "templates.kelmmap");
    const auto scene = CreateHierarchy(false);
    ASSERT_TRUE(scene->LoadFromXml(std::make_shared<CMemoryStreamReader>(&xml, "templates"), true));
    for (const char* name : {"Templates.Lamp", "Templates.Lamp_CE"})
    {
        const auto lamp = scene->FindObjectByPath(name);
        // Has to stop the test, since the next lines use the pointer.
        ASSERT_NE(lamp, nullptr) << name;
        EXPECT_EQ(lamp->GetClassName(), "CPanel");
        const auto texture = lamp->FindProperty("Texture Name", "");
        ASSERT_NE(texture, nullptr);
        EXPECT_EQ(texture->GetValueAsString(), "beacon.kelmimage");
    }
    scene->Finalize();
}

// The demo's project tree: the intro as start-up map outside the game
// content; the content "Standard" with its HUD and three locations, each a
// scene with its own background picture; the templates. Every node's file
// loads, and each cheat word names one node.
TEST_F(DemoBuild, TheDemoProjectIsATreeOfItsScenes)
{
    const fs::path game = fs::path(TARVO_DEMO_DIR) / "Game";
    std::vector<uint8_t> xml = ReadBytes(game / "demo.kelmproject");
    const auto tree = CreateHierarchy(false);
    ASSERT_TRUE(tree->LoadFromXml(std::make_shared<CMemoryStreamReader>(&xml, "demo"), true));
    const auto project = std::dynamic_pointer_cast<CProject>(tree->GetRoot());
    ASSERT_NE(project, nullptr);
    // Gives null both when nothing lies at the path and when the object there is not a
    // CProject_Hierarchy, so one check for null covers both.
    const auto node = [&](const std::string& path) {
        return std::dynamic_pointer_cast<CProject_Hierarchy>(tree->FindObjectByPath(path));
    };

    const auto intro = node("demo.Intro");
    ASSERT_NE(intro, nullptr);
    EXPECT_EQ(intro->GetClassName(), "CProject_StartupMap");
    // Compares pointers: the start-up node must be this very object, not merely one of the same
    // name.
    EXPECT_EQ(project->GetStartUpNode(), intro);
    EXPECT_EQ(intro->GetFileName(), "intro.kelmmap");
    EXPECT_EQ(intro->GetParent(), project) << "the intro lies outside the game content";

    const auto content = std::dynamic_pointer_cast<CProject_GameContent>(tree->FindObjectByPath("demo.Standard"));
    ASSERT_NE(content, nullptr);
    EXPECT_EQ(content->FindProperty("Content Type", "")->GetValueAsInt(), 0);
    // One row per node to check. A new node of the demo needs a row here to have its class, file,
    // parent and picture checked.
    const struct
    {
        const char* path;
        // Besides being compared, the class picks the special cases below: CProject_Templates is
        // expected directly under the project, and CProject_HUD must hold its scene object.
        const char* className;
        const char* file;
        const char* cheat;
        const char* picture; // the background of a location
    } nodes[] = {{"demo.Standard.HUD", "CProject_HUD", "hud.kelmmap", "", nullptr},
                 {"demo.Standard.Hall", "CProject_Location", "hall.kelmmap", "hall", "hall.png"},
                 {"demo.Standard.Gate", "CProject_Location", "gate.kelmmap", "gate", "gate.png"},
                 {"demo.Standard.Tower", "CProject_Location", "tower.kelmmap", "tower", "tower.png"},
                 {"demo.Standard.Study", "CProject_HOGame", "study.kelmmap", "study", "study.png"},
                 {"demo.Standard.Gallery", "CProject_Location", "gallery.kelmmap", "gallery", "gallery.png"},
                 {"demo.Standard.Toggle Wing", "CProject_Location", "toggle_wing.kelmmap", "toggles", "tw_wing.png"},
                 {"demo.Standard.Pantry", "CProject_HOGame", "pantry.kelmmap", "pantry", "pantry.png"},
                 {"demo.Standard.Courtyard", "CProject_Location", "courtyard.kelmmap", "courtyard", "courtyard.png"},
                 {"demo.Standard.Memory Wing", "CProject_Location", "memory_wing.kelmmap", "", "memory_wing.png"},
                 {"demo.Standard.Flow Wing", "CProject_Location", "flow_wing.kelmmap", "", "flow_wing.png"},
                 {"demo.Standard.Swap Wing", "CProject_Location", "swap_wing.kelmmap", "", "swp_wall.png"},
                 {"demo.Standard.Gear Wing", "CProject_Location", "gear_wing.kelmmap", "gears", "gw_wall.png"},
                 {"demo.Standard.Grid Wing", "CProject_Location", "grid_wing.kelmmap", "grid", "grid_wing.png"},
                 {"demo.Standard.Cipher Wing", "CProject_Location", "cipher_wing.kelmmap", "", "cipher_wing.png"},
                 {"demo.Standard.Slide Wing", "CProject_Location", "slide_wing.kelmmap", "", "sw_wall.png"},
                 {"demo.Standard.Mosaic Wing", "CProject_Location", "mosaic_wing.kelmmap", "mosaic", "mw_wall.png"},
                 {"demo.Standard.Ball Table", "CProject_Location", "ball_table.kelmmap", "balls", "bt_wall.png"},
                 {"demo.Standard.Path Wing", "CProject_Location", "path_wing.kelmmap", "path", "pw_wall.png"},
                 {"demo.Standard.Slot Wing", "CProject_Location", "slot_wing.kelmmap", "slots", "sl_wall.png"},
                 {"demo.Standard.Place Wing", "CProject_Location", "place_wing.kelmmap", "place", "pl_wall.png"},
                 {"demo.Standard.Vault Wing", "CProject_Location", "vault_wing.kelmmap", "", "vw_wall.png"},
                 {"demo.Standard.Mahjong Wing", "CProject_HOGame", "mahjong_wing.kelmmap", "mahjong", "mj_room.png"},
                 {"demo.Standard.Pick Wing", "CProject_Location", "pick_wing.kelmmap", "pick", "pk_wall.png"},
                 {"demo.Standard.Balcony", "CProject_Location", "balcony.kelmmap", "balcony", "bal_wall.png"},
                 {"demo.Standard.Beam Wing", "CProject_Location", "beam_wing.kelmmap", "beams", "bw_wall.png"},
                 {"demo.Standard.Workshop", "CProject_Location", "workshop.kelmmap", "workshop", "ws_wall.png"},
                 {"demo.Standard.Switchboard", "CProject_Location", "switchboard.kelmmap", "switchboard", "sb_wall.png"},
                 {"demo.Standard.Hand Wing", "CProject_Location", "hand_wing.kelmmap", "hands", "hw_wall.png"},
                 {"demo.Standard.Playground", "CProject_Location", "playground.kelmmap", "playground", "pg_wall.png"},
                 {"demo.Standard.Token Wing", "CProject_Location", "token_wing.kelmmap", "tokens", "tk_wall.png"},
                 {"demo.Standard.Word Wing", "CProject_Location", "word_wing.kelmmap", "", "ww_wall.png"},
                 {"demo.Standard.Strategy Guide", "CProject_StrategyGuide", "guide.kelmmap", "guide", "journal_backdrop.png"},
                 {"demo.Templates", "CProject_Templates", "templates.kelmmap", "", nullptr}};
    for (const auto& n : nodes)
    {
        SCOPED_TRACE(n.path);
        const auto found = node(n.path);
        ASSERT_NE(found, nullptr);
        EXPECT_EQ(found->GetClassName(), n.className);
        EXPECT_EQ(found->GetFileName(), n.file);
        EXPECT_EQ(found->GetCheat(), n.cheat);
        // The class name is wrapped in a std::string because == on two character pointers would
        // compare addresses. The project is cast so that both branches of the choice can meet in
        // one pointer type.
        const std::shared_ptr<IHierarchyObject> parent = std::string(n.className) == "CProject_Templates"
                                                             ? std::static_pointer_cast<IHierarchyObject>(project)
                                                             : content;
        EXPECT_EQ(found->GetParent(), parent);

        // Goes past the node to the scene it names, so a row fails when its file is missing or
        // does not load, even if the project tree itself is right.
        std::vector<uint8_t> sceneXml = ReadBytes(game / n.file);
        const auto scene = CreateHierarchy(false);
        ASSERT_TRUE(scene->LoadFromXml(std::make_shared<CMemoryStreamReader>(&sceneXml, n.file), true));
        if (std::string(n.className) == "CProject_HUD")
        {
            EXPECT_NE(scene->FindObjectByPath("HUD.HUDScene"), nullptr) << "the HUD's scene object";
        }
        // Rows with a null picture, the HUD and the templates, skip this part.
        if (n.picture)
        {
            std::vector<std::shared_ptr<IHierarchyObject>> objects;
            scene->GetAllObjects(objects);
            const bool shown = std::any_of(objects.begin(), objects.end(), [&](const auto& object) {
                // Objects without this property are passed over. A match means that some object in
                // the scene names the picture, not that it is drawn.
                const auto texture = object->FindProperty("Texture Name", "");
                return texture && texture->GetValueAsString() == n.picture;
            });
            EXPECT_TRUE(shown) << n.picture;
            // The scene may name a picture that is not there, so the file is checked separately.
            EXPECT_TRUE(fs::is_regular_file(game / n.picture)) << n.picture;
        }
        scene->Finalize();
    }

    // The cheat words name one node each; "intro" and "hall" stay.
    std::vector<std::shared_ptr<IHierarchyObject>> all;
    // Gathers from the whole tree, not from the table: "ending", "intro", "menu", "trophies" and
    // "wing" belong to nodes that have no row above. A new cheat word must be added to the list
    // below even if its node gets no row.
    tree->GetAllObjects(all);
    std::vector<std::string> cheats;
    for (const auto& object : all)
    {
        if (const auto hierarchy = std::dynamic_pointer_cast<CProject_Hierarchy>(object);
            hierarchy && !hierarchy->GetCheat().empty())
            cheats.push_back(hierarchy->GetCheat());
    }
    // The expected list is alphabetical, so the words are sorted first. Duplicates are kept on
    // purpose of the check: a word used by two nodes would stand twice and fail the comparison.
    std::sort(cheats.begin(), cheats.end());
    EXPECT_EQ(cheats,
              (std::vector<std::string>{"balcony", "balls", "beams", "courtyard", "ending", "gallery", "gate", "gears", "grid", "guide", "hall", "hands", "intro",
                                        "mahjong", "menu", "mosaic", "pantry", "path", "pick", "place", "playground", "slots", "study", "switchboard", "toggles", "tokens", "tower",
                                        "trophies", "wing", "workshop"}));
    // The tree is finalized last, because the loop and the cheat list both read its nodes.
    tree->Finalize();
}
