// What a player reads in the demo, checked over every scene file of it: each
// button says what it does, by a caption or by a picture whose meaning is
// known (a table below names each such picture and what it shows), and every
// caption of a label or a button fits its box at the demo's fonts. The widths
// and heights come from the engine's own text layout: the fonts of the
// demo's font script, generated from its font files through the null
// renderer, measure each caption in its (translated) words.
#include "core/FontRegistry.h"
#include "core/Kelm.h"
#include "gfx/GfxRenderer.h"
#include "gfx/GfxText2D.h"
#include "io/Config.h"
#include "support/FileSystem.h"

#include <gtest/gtest.h>

#if defined(TARVO_HAVE_LIBPNG)
#include <ft2build.h>
#include FT_FREETYPE_H
#include <png.h>
#endif

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

namespace Tarvo::Test
{
namespace
{
namespace fs = std::filesystem;

// One object of a scene file: its class, name and own properties.
struct SSceneObject
{
    std::string file;
    std::string path; // the names from the root, joined by "."
    std::string className;
    std::map<std::string, std::string> properties;
    std::vector<size_t> children; // indices into the file's list
};

std::string ReadText(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

std::string Unescape(std::string text)
{
    const std::pair<const char*, const char*> entities[] = {
        {"&apos;", "'"}, {"&quot;", "\""}, {"&lt;", "<"}, {"&gt;", ">"}, {"&amp;", "&"}};
    for (const auto& [entity, plain] : entities)
        for (size_t at = text.find(entity); at != std::string::npos; at = text.find(entity, at + 1))
            text.replace(at, std::string(entity).size(), plain);
    return text;
}

// The objects of one scene file in file order, each with the properties of
// its own schema (nested objects keep theirs).
std::vector<SSceneObject> ReadScene(const fs::path& file)
{
    const std::string text = ReadText(file);
    const std::regex token(R"re(<OBJECT NAME="([^"]*)" CLASSNAME="([^"]*)"[^>]*?(/?)>|</OBJECT>|<PROPERTY NAME="([^"]*)">([^<]*)</PROPERTY>)re");
    std::vector<SSceneObject> objects;
    std::vector<size_t> open;
    for (auto it = std::sregex_iterator(text.begin(), text.end(), token); it != std::sregex_iterator(); ++it)
    {
        const std::smatch& match = *it;
        if (match[2].matched)
        {
            SSceneObject object;
            object.file = file.filename().string();
            object.path = (open.empty() ? "" : objects[open.back()].path + ".") + match[1].str();
            object.className = match[2].str();
            objects.push_back(object);
            if (!open.empty())
                objects[open.back()].children.push_back(objects.size() - 1);
            if (match[3].str() != "/")
                open.push_back(objects.size() - 1);
        }
        else if (match[4].matched)
        {
            if (!open.empty())
                objects[open.back()].properties[match[4].str()] = Unescape(match[5].str());
        }
        else if (!open.empty())
        {
            open.pop_back();
        }
    }
    return objects;
}

// The dictionary of the demo's language: key -> text.
std::map<std::string, std::string> ReadDictionary(const fs::path& file)
{
    const std::string text = ReadText(file);
    const std::regex row(R"re(<Row>\s*<Cell><Data ss:Type="String">([^<]*)</Data></Cell>\s*<Cell><Data ss:Type="String">([^<]*)</Data></Cell>)re");
    std::map<std::string, std::string> words;
    for (auto it = std::sregex_iterator(text.begin(), text.end(), row); it != std::sregex_iterator(); ++it)
        words[(*it)[1].str()] = Unescape((*it)[2].str());
    return words;
}

// The pictures that say by themselves what their button does.
const std::map<std::string, std::string>& MeaningfulPictures()
{
    static const std::map<std::string, std::string> pictures = {
        {"story_up.png", "a play triangle: plays the story"},
        {"diary_up.png", "an open notebook: opens the diary"},
        {"skip_up.png", "two triangles: skips the story"},
        {"clear_up.png", "a cross: clears the title away"},
        {"menu_open_up.png", "three bars: opens the menu"},
        {"hud_menu_out.png", "three bars: opens the in-game menu"},
        {"close_box.png", "a cross: closes the close-up"},
        {"guide_back.png", "an arrow left: shows the guide's previous page"},
        {"guide_next.png", "an arrow right: shows the guide's next page"},
        {"guide_contents.png", "three lines of a list: shows the guide's contents"},
        {"door.png", "a door: leads into the room behind it"},
        {"door_toggle.png", "a door with a lights-out panel on its plate: leads into the toggle wing"},
        {"hw_door.png", "a green door: leads into the hand wing behind it"},
        {"bal_door.png", "a door with a round window on the night sky: leads out onto the balcony"},
        {"mj_door.png", "a jade door with a tile on it: leads into the mahjong wing"},
        {"mj_play.png", "a tile on a round button: brings the mahjong board forward"},
        {"mj_shuffle.png", "two turning arrows: shuffles the mahjong tiles"},
        {"hint_button.png", "a glowing lamp: gives a hint"},
        {"map_button.png", "a folded map: opens the travel map"},
        {"tw_light_off.png", "a dark lamp of the lights-out panel: switches it and its neighbours"},
        {"fish_ring_1.png", "the outmost fish ring: turns it"},
        {"fish_ring_2.png", "the outer fish ring: turns it"},
        {"fish_ring_3.png", "the inner fish ring: turns it"},
        {"fish_ring_4.png", "the inmost fish ring: turns it"},
        {"door_lever.png", "a lever: opens the door"},
        {"safe_turn_2l.png", "the wheel number 2 and an arrow left: turns the safe's wheel 2 that way"},
        {"safe_turn_2r.png", "the wheel number 2 and an arrow right: turns the safe's wheel 2 that way"},
        {"safe_turn_3l.png", "the wheel number 3 and an arrow left: turns the safe's wheel 3 that way"},
        {"safe_turn_3r.png", "the wheel number 3 and an arrow right: turns the safe's wheel 3 that way"},
        {"safe_turn_4l.png", "the wheel number 4 and an arrow left: turns the safe's wheel 4 that way"},
        {"safe_turn_4r.png", "the wheel number 4 and an arrow right: turns the safe's wheel 4 that way"},
        {"safe_turn_7l.png", "the wheel number 7 and an arrow left: turns the safe's wheel 7 that way"},
        {"safe_turn_7r.png", "the wheel number 7 and an arrow right: turns the safe's wheel 7 that way"},
        {"sw_left.png", "an arrow pointing left: moves the shelf or row left"},
        {"sw_right.png", "an arrow pointing right: moves the shelf or row right"},
        {"mw_door.png", "a small tiled door: leads into the mosaic wing"},
        {"sb_door.png", "a wooden door with a brass plug on it: leads into the switchboard workshop"},
        {"bt_door.png", "a door with a red ball on green felt: leads to the ball table"},
        {"gw_door.png", "a copper door with a gear on it: leads into the gear wing"},
        {"ws_door.png", "a small plank door with a saw on it: leads into the workshop"},
        {"mw_lever_right.png", "an arrow pointing right: shifts the portal wall's row that way"},
        {"mw_lever_down.png", "an arrow pointing down: shifts the portal wall's column that way"},
        {"pl_lever.png", "a lever with a red knob: checks the tokens on the dial"},
        {"pl_arrow_left.png", "an arrow pointing left: slides the gauge's slider left"},
        {"pl_arrow_right.png", "an arrow pointing right: slides the gauge's slider right"},
        {"pg_door.png", "a striped fairground awning over a doorway: leads into the playground"},
        {"pg_scroll.png", "an arrow pointing left: moves the row of cowboys beside it one step left"},
        {"pg_reload.png", "a round arrow: reloads the gun and stands the cowboys up again"},
    };
    return pictures;
}

const char* const kButtonClasses[] = {"CButton", "CToggleButton", "CImageButton", "CCheckbox"};

bool IsButton(const SSceneObject& object)
{
    for (const char* name : kButtonClasses)
        if (object.className == name)
            return true;
    return false;
}

std::string Property(const SSceneObject& object, const std::string& name)
{
    const auto it = object.properties.find(name);
    return it == object.properties.end() ? std::string() : it->second;
}

// The pictures a button shows at rest: its own up picture, and for an image
// button the pictures of the panels it is made of.
std::vector<std::string> RestingPictures(const std::vector<SSceneObject>& scene, const SSceneObject& button)
{
    std::vector<std::string> pictures;
    for (const char* field : {"Texture Name (up)", "Texture Name", "Texture Name (unchecked)"})
        if (const std::string picture = Property(button, field); !picture.empty())
            pictures.push_back(picture);
    if (button.className == "CImageButton")
        for (size_t child : button.children)
            if (const std::string picture = Property(scene[child], "Texture Name"); !picture.empty())
                pictures.push_back(picture);
    return pictures;
}

std::map<std::string, std::vector<SSceneObject>> DemoScenes()
{
    std::map<std::string, std::vector<SSceneObject>> scenes;
    for (const fs::directory_entry& entry : fs::directory_iterator(fs::path(TARVO_DEMO_DIR) / "Game"))
        if (entry.path().extension() == ".kelmmap")
            scenes[entry.path().filename().string()] = ReadScene(entry.path());
    return scenes;
}

TEST(DemoReadability, EveryButtonHasACaptionOrAPictureThatSaysWhatItDoes)
{
    const auto scenes = DemoScenes();
    ASSERT_GE(scenes.size(), 9u) << "the demo's scene files were not found in " << TARVO_DEMO_DIR;
    int buttons = 0;
    for (const auto& [file, scene] : scenes)
        for (const SSceneObject& object : scene)
        {
            if (!IsButton(object))
                continue;
            ++buttons;
            if (!Property(object, "Caption").empty())
                continue;
            bool meaningful = false;
            for (const std::string& picture : RestingPictures(scene, object))
                meaningful = meaningful || MeaningfulPictures().count(picture) > 0;
            EXPECT_TRUE(meaningful) << file << ": " << object.path << " (" << object.className
                                    << ") has neither a caption nor a picture that says what it does";
        }
    // The main menu alone has six; the dialogs have many more.
    EXPECT_GE(buttons, 30);
}

// The doors of the hall and of the gallery, the rooms a newcomer picks a way
// from: every switcher with a picture (shown from the start or later) and
// every button whose click switches, at its place on the screen.
struct SDoor
{
    std::string path;
    std::string picture;
    double left = 0.0;
    double top = 0.0;
    double width = 0.0;
    double height = 0.0;
};

std::vector<SDoor> Doors(const std::vector<SSceneObject>& scene)
{
    std::vector<size_t> parent(scene.size(), scene.size());
    for (size_t i = 0; i < scene.size(); ++i)
        for (size_t child : scene[i].children)
            parent[child] = i;
    std::vector<SDoor> doors;
    for (size_t i = 0; i < scene.size(); ++i)
    {
        const SSceneObject& object = scene[i];
        std::string picture;
        if (object.className == "CLocationSwitcher" || object.className == "CHOSwitcher")
            picture = Property(object, "Texture Name");
        else if (object.className == "CButton")
            for (size_t child : object.children)
                if (scene[child].className == "CSwitchAction")
                    picture = Property(object, "Texture Name (up)");
        if (picture.empty())
            continue;
        SDoor door{object.path, picture};
        for (size_t at = i; at < scene.size(); at = parent[at])
        {
            double x = 0.0;
            double y = 0.0;
            if (std::sscanf(Property(scene[at], "Transformation.Position").c_str(), "%lf:%lf", &x, &y) == 2)
            {
                door.left += x;
                door.top += y;
            }
        }
        door.width = std::strtod(Property(object, "Width").c_str(), nullptr);
        door.height = std::strtod(Property(object, "Height").c_str(), nullptr);
        doors.push_back(door);
    }
    return doors;
}

// Each door can be told from the others by its picture (each shows what lies
// behind it), and none is drawn over another.
// Every spot of the map carries its place's name on the map itself: a label
// of its own, drawn after the map's board and under its circle, that names
// the place. A spot's "Context String" would show on the HUD's pointer label,
// which the map's board covers: none has one.
TEST(DemoReadability, EveryMapSpotShowsItsNameBesideItOverTheMap)
{
    const std::vector<SSceneObject> hud = ReadScene(fs::path(TARVO_DEMO_DIR) / "Game" / "hud.kelmmap");
    const std::map<std::string, std::string> words = ReadDictionary(fs::path(TARVO_DEMO_DIR) / "Game_en" / "text.xml");
    const auto number = [](const std::string& text, size_t part)
    {
        const size_t colon = text.find(':');
        return std::stof(part == 0 ? text.substr(0, colon) : text.substr(colon + 1));
    };
    size_t spots = 0;
    for (const SSceneObject& spot : hud)
    {
        if (spot.className != "CGameMapLocation")
            continue;
        SCOPED_TRACE(spot.path);
        ++spots;
        EXPECT_EQ(Property(spot, "Context String"), "") << "the pointer's label is drawn under the map";
        const SSceneObject* name = nullptr;
        for (size_t child : spot.children)
            if (hud[child].className == "CLabel")
                name = &hud[child];
        ASSERT_NE(name, nullptr) << "the spot carries no name";
        const auto text = words.find(Property(*name, "Caption"));
        ASSERT_NE(text, words.end()) << Property(*name, "Caption");
        EXPECT_EQ(text->second.rfind("The ", 0), 0u) << "a name names the place: " << text->second;
        // Beside its circle: under it (within 8 pixels), across its middle.
        const std::string at = Property(*name, "Transformation.Position");
        ASSERT_FALSE(at.empty());
        const float spotWidth = std::stof(Property(spot, "Width"));
        const float spotHeight = std::stof(Property(spot, "Height"));
        const float left = number(at, 0);
        const float top = number(at, 1);
        const float width = std::stof(Property(*name, "Width"));
        EXPECT_GE(top, spotHeight - 8.0f);
        EXPECT_LE(top, spotHeight + 8.0f);
        EXPECT_LE(left, spotWidth / 2.0f);
        EXPECT_GE(left + width, spotWidth / 2.0f);
        EXPECT_EQ(Property(*name, "Horizontal Align"), "2") << "centred under the circle";
    }
    EXPECT_GE(spots, 3u);
}

// The gate's trophy board opens a page of the player's achievements, as the
// main menu's Achievements page does: both hold one panel for each
// achievement the demo has (achievements.kelmmap), none left out.
TEST(DemoReadability, TheGatesTrophyPageAndTheAchievementsPageListEveryAchievement)
{
    const std::string text = ReadText(fs::path(TARVO_DEMO_DIR) / "Game" / "achievements.kelmmap");
    const std::regex achievement(R"re(<OBJECT NAME="([^"]*)" CLASSNAME="C[A-Za-z]*Achievement" GUID="([^"]*)")re");
    std::map<std::string, std::string> achievements; // GUID -> name
    for (auto it = std::sregex_iterator(text.begin(), text.end(), achievement); it != std::sregex_iterator(); ++it)
        achievements[(*it)[2].str()] = (*it)[1].str();
    ASSERT_GE(achievements.size(), 4u);
    for (const char* file : {"gate.kelmmap", "trophies.kelmmap"})
    {
        std::map<std::string, int> listed;
        for (const SSceneObject& panel : ReadScene(fs::path(TARVO_DEMO_DIR) / "Game" / file))
            if (panel.className == "CAchievementItemPanel")
                ++listed[Property(panel, "Achievement")];
        for (const auto& [guid, name] : achievements)
            EXPECT_EQ(listed[guid], 1) << file << " lists the achievement \"" << name << "\" " << listed[guid]
                                       << " times";
        EXPECT_EQ(listed.size(), achievements.size()) << file << " lists an achievement the demo does not have";
    }
}

// The switches of one dialog read alike: its toggle buttons share one font
// (a larger one beside the others runs into its box).
TEST(DemoReadability, TheTogglesOfADialogShareOneFont)
{
    size_t toggles = 0;
    for (const auto& [file, scene] : DemoScenes())
    {
        std::map<std::string, std::pair<std::string, std::string>> fontOf; // parent path: font, first toggle
        for (const SSceneObject& object : scene)
        {
            if (object.className != "CToggleButton" || Property(object, "Caption").empty())
                continue;
            ++toggles;
            const std::string parent = object.path.substr(0, object.path.rfind('.'));
            const std::string font = Property(object, "Font Name");
            const auto [it, first] = fontOf.emplace(parent, std::make_pair(font, object.path));
            EXPECT_TRUE(first || it->second.first == font) << file << ": " << object.path << " in " << font << ", "
                                                           << it->second.second << " in " << it->second.first;
        }
    }
    EXPECT_GE(toggles, 3u);
}

// A dialog's buttons stand inside its panel, clear of its frame: each lies
// at least 16 pixels inside every edge of the dialog's box.
TEST(DemoReadability, EveryDialogsButtonsStandClearOfItsFrame)
{
    constexpr float kClear = 16.0f;
    const std::vector<SSceneObject> dialogs = ReadScene(fs::path(TARVO_DEMO_DIR) / "Game" / "dialogs.kelmmap");
    const auto pair = [](const std::string& text, float& a, float& b)
    {
        const size_t colon = text.find(':');
        if (colon == std::string::npos)
            return false;
        a = std::stof(text.substr(0, colon));
        b = std::stof(text.substr(colon + 1));
        return true;
    };
    size_t buttons = 0;
    for (const SSceneObject& dialog : dialogs)
    {
        const size_t suffix = dialog.className.size() >= 6 ? dialog.className.size() - 6 : 0;
        if (dialog.className.compare(suffix, 6, "Dialog") != 0 || Property(dialog, "Texture Name").empty())
            continue;
        const float width = std::strtof(Property(dialog, "Width").c_str(), nullptr);
        const float height = std::strtof(Property(dialog, "Height").c_str(), nullptr);
        if (width <= 0.0f || height <= 0.0f)
            continue;
        for (size_t child : dialog.children)
        {
            const SSceneObject& button = dialogs[child];
            float x = 0.0f;
            float y = 0.0f;
            if (button.className != "CButton" || Property(button, "Visible") == "0" ||
                !pair(Property(button, "Transformation.Position"), x, y))
                continue;
            ++buttons;
            const float w = std::strtof(Property(button, "Width").c_str(), nullptr);
            const float h = std::strtof(Property(button, "Height").c_str(), nullptr);
            EXPECT_TRUE(x >= kClear && y >= kClear && x + w <= width - kClear && y + h <= height - kClear)
                << button.path << " at " << x << "," << y << " (" << w << " x " << h << ") in a dialog of " << width
                << " x " << height;
        }
    }
    EXPECT_GE(buttons, 5u);
}

TEST(DemoReadability, NoTwoDoorsOfTheHallOrTheGalleryLookAlikeOrOverlap)
{
    for (const char* file : {"hall.kelmmap", "gallery.kelmmap"})
    {
        const std::vector<SDoor> doors = Doors(ReadScene(fs::path(TARVO_DEMO_DIR) / "Game" / file));
        // The hall's tower, study, gallery and gate doors, its arch and the
        // mosaic wing's door; the gallery's five alcoves, the playground's
        // and the workshop's doors.
        EXPECT_GE(doors.size(), 6u) << file;
        for (size_t i = 0; i < doors.size(); ++i)
            for (size_t j = i + 1; j < doors.size(); ++j)
            {
                const SDoor& a = doors[i];
                const SDoor& b = doors[j];
                EXPECT_NE(a.picture, b.picture) << file << ": " << a.path << " and " << b.path << " look alike";
                const bool apart = a.left + a.width <= b.left || b.left + b.width <= a.left ||
                                   a.top + a.height <= b.top || b.top + b.height <= a.top;
                EXPECT_TRUE(apart) << file << ": " << a.path << " (" << a.left << ":" << a.top << ", " << a.width
                                   << " x " << a.height << ") and " << b.path << " (" << b.left << ":" << b.top
                                   << ", " << b.width << " x " << b.height << ") overlap";
            }
    }
}

class DemoTextFitTest : public ::testing::Test
{
public:
    void SetUp() override
    {
        ASSERT_NE(CKelm::CreateCore(), nullptr);
        const std::string game = (fs::path(TARVO_DEMO_DIR) / "Game").string();
        auto config = std::make_shared<CConfig>(std::shared_ptr<IXMLNode>());
        m_fileSystem = MakeFileSystem(game, config);
        ASSERT_NE(m_fileSystem, nullptr);
        CKelm::GetServiceSlots().fileSystem = m_fileSystem;
        // The demo's font script, as the game reads it at start-up.
        ASSERT_TRUE(CKelm::GetCurrent()->GetFontRegistry().LoadFontScript(m_fileSystem->ReadStream("kelm.kelmfont"),
                                                                          "", 1.0f));
        m_renderer = std::static_pointer_cast<CGfxRenderer>(
            CreateGfxRenderer(nullptr, CKelm::GetCurrent(), RendererType::Null));
        ASSERT_NE(m_renderer, nullptr);
        m_words = ReadDictionary(fs::path(TARVO_DEMO_DIR) / "Game_en" / "text.xml");
        ASSERT_FALSE(m_words.empty());
    }
    void TearDown() override
    {
        if (m_renderer)
            m_renderer->Finalize();
        m_renderer.reset();
        m_fileSystem.reset();
        CKelm::ReleaseServiceSlots();
        CKelm::DestroyCore();
    }

    // The caption as the player reads it: a dictionary key gives its text.
    std::string Words(const std::string& caption) const
    {
        const auto it = m_words.find(caption);
        return it == m_words.end() ? caption : it->second;
    }

    // Width and height (from the highest glyph top to the lowest glyph
    // bottom) of the words in the font, from the engine's layout.
    std::pair<float, float> Measure(const std::string& font, const std::string& words)
    {
        auto text = std::dynamic_pointer_cast<CGfxText2D>(m_renderer->CreateText2D());
        if (!text)
            return {-1.0f, -1.0f};
        text->SetFontName(font);
        text->SetText(words);
        text->LoadResources();
        return {text->GetTextWidth(), text->GetTextHeight()};
    }

    std::shared_ptr<CFileSystem> m_fileSystem;
    std::shared_ptr<CGfxRenderer> m_renderer;
    std::map<std::string, std::string> m_words;
};

TEST_F(DemoTextFitTest, TheMeasureTellsAWiderTextFromANarrowerOne)
{
    // The measure is real: more of the same letters are wider, a larger
    // font is wider still, and the proportional font's "i" is narrower than
    // its "W" where the monospaced font's are equal.
    const auto [three, threeHeight] = Measure("Label", "WWW");
    const auto [six, sixHeight] = Measure("Label", "WWWWWW");
    const auto [heading, headingHeight] = Measure("Heading", "WWW");
    EXPECT_GT(three, 0.0f);
    EXPECT_NEAR(six, 2.0f * three, 2.0f);
    EXPECT_GT(heading, three);
    EXPECT_GT(headingHeight, threeHeight);
    EXPECT_LT(Measure("Label", "iiii").first, Measure("Label", "WWWW").first);
    EXPECT_FLOAT_EQ(Measure("Small", "iiii").first, Measure("Small", "WWWW").first);
}

TEST_F(DemoTextFitTest, EveryCaptionFitsItsBox)
{
    int measured = 0;
    for (const auto& [file, scene] : DemoScenes())
        for (const SSceneObject& object : scene)
        {
            const bool label = object.className == "CLabel";
            if (!label && !IsButton(object))
                continue;
            const std::string caption = Property(object, "Caption");
            const std::string font = Property(object, "Font Name");
            const float boxWidth = std::strtof(Property(object, "Width").c_str(), nullptr);
            const float boxHeight = std::strtof(Property(object, "Height").c_str(), nullptr);
            if (caption.empty() || font.empty() || boxWidth <= 0.0f)
                continue;
            const std::string words = Words(caption);
            const auto [width, height] = Measure(font, words);
            ASSERT_GT(width, 0.0f) << file << ": " << object.path << " in " << font;
            ++measured;
            EXPECT_LE(width, boxWidth) << file << ": " << object.path << " \"" << words << "\" in " << font
                                       << " is " << width << " wide, its box " << boxWidth;
            if (boxHeight > 0.0f)
            {
                EXPECT_LE(height, boxHeight) << file << ": " << object.path << " \"" << words << "\" in "
                                             << font << " is " << height << " high, its box " << boxHeight;
            }
        }
    EXPECT_GE(measured, 40);
}

// A minigame's help line shows in the HUD's help label along the top of the
// screen, over the puzzle's picture: each fits in the label's two lines,
// wrapped at its words (a third line runs down over the puzzle's frieze and
// tiles).
TEST_F(DemoTextFitTest, EveryMinigameHelpLineFitsTheHudsHelpLabelInTwoLines)
{
    const std::vector<SSceneObject> hud = ReadScene(fs::path(TARVO_DEMO_DIR) / "Game" / "hud.kelmmap");
    const SSceneObject* help = nullptr;
    for (const SSceneObject& object : hud)
        if (object.path.size() >= 8 && object.path.compare(object.path.size() - 8, 8, ".MG Help") == 0)
            help = &object;
    ASSERT_NE(help, nullptr);
    const std::string font = Property(*help, "Font Name");
    const float boxWidth = std::strtof(Property(*help, "Width").c_str(), nullptr);
    ASSERT_GT(boxWidth, 0.0f);
    int measured = 0;
    for (const auto& [file, scene] : DemoScenes())
        for (const SSceneObject& object : scene)
        {
            const std::string key = Property(object, "Help Text");
            if (key.empty())
                continue;
            const std::string words = Words(key);
            ASSERT_GT(Measure(font, words).first, 0.0f) << file << ": " << object.path;
            ++measured;
            // Greedy wrapping at blanks, as the label's layout does.
            int lines = 1;
            std::string line;
            std::istringstream stream(words);
            for (std::string word; stream >> word;)
            {
                const std::string longer = line.empty() ? word : line + " " + word;
                if (!line.empty() && Measure(font, longer).first > boxWidth)
                {
                    ++lines;
                    line = word;
                }
                else
                    line = longer;
            }
            EXPECT_LE(lines, 2) << file << ": " << object.path << " \"" << words << "\" takes " << lines
                                << " lines of the help label";
        }
    EXPECT_GE(measured, 25);
}

// An achievement's banner: the HUD's banner scenario shows the achievement's
// title in its plate's title label, filled in when the achievement is
// completed (the label's own caption is empty). Every title of the demo's
// achievements, wrapped at its words in the label's width, stands inside the
// label's box, and the box inside the plate, so that no line of it is drawn
// below the plate over the place behind.
TEST_F(DemoTextFitTest, EveryAchievementsTitleStandsInsideTheBannersPlate)
{
    const std::vector<SSceneObject> hud = ReadScene(fs::path(TARVO_DEMO_DIR) / "Game" / "hud.kelmmap");
    const SSceneObject* plate = nullptr;
    const SSceneObject* title = nullptr;
    for (const SSceneObject& object : hud)
    {
        const std::string suffix = ".Achievement Banner.Plate";
        if (object.path.size() >= suffix.size() &&
            object.path.compare(object.path.size() - suffix.size(), suffix.size(), suffix) == 0)
            plate = &object;
        if (plate && object.path == plate->path + ".Title")
            title = &object;
    }
    ASSERT_NE(plate, nullptr);
    ASSERT_NE(title, nullptr);
    const auto number = [](const SSceneObject& object, const char* field)
    { return std::strtof(Property(object, field).c_str(), nullptr); };
    const std::string at = Property(*title, "Transformation.Position");
    const float top = std::strtof(at.substr(at.find(':') + 1).c_str(), nullptr);
    const float boxWidth = number(*title, "Width");
    const float boxHeight = number(*title, "Height");
    ASSERT_GT(boxWidth, 0.0f);
    EXPECT_LE(top + boxHeight, number(*plate, "Height")) << "the title's box reaches below the plate";
    const std::string font = Property(*title, "Font Name");
    auto text = std::dynamic_pointer_cast<CGfxText2D>(m_renderer->CreateText2D());
    ASSERT_NE(text, nullptr);
    text->SetFontName(font);
    text->SetText("Ag");
    text->LoadResources();
    const float lineHeight = text->GetLineHeight();
    ASSERT_GT(lineHeight, 0.0f);
    int measured = 0;
    for (const SSceneObject& object : ReadScene(fs::path(TARVO_DEMO_DIR) / "Game" / "achievements.kelmmap"))
    {
        const std::string key = Property(object, "Title");
        if (key.empty())
            continue;
        const std::string words = Words(key);
        ++measured;
        // Greedy wrapping at blanks, as the label's layout does.
        int lines = 1;
        std::string line;
        std::istringstream stream(words);
        for (std::string word; stream >> word;)
        {
            const std::string longer = line.empty() ? word : line + " " + word;
            if (!line.empty() && Measure(font, longer).first > boxWidth)
            {
                ++lines;
                line = word;
            }
            else
                line = longer;
        }
        EXPECT_LE(float(lines) * lineHeight, boxHeight)
            << object.path << " \"" << words << "\" takes " << lines << " lines of " << lineHeight
            << " pixels in the banner's title box of " << boxHeight;
    }
    EXPECT_EQ(measured, 4);
}

// The wings that give each of their boards an instruction line in the HUD
// (a "Help Text" in the dictionary): every board of such a wing that has
// rules has one, so that no board of a wing leaves the player without it.
TEST_F(DemoTextFitTest, EveryBoardOfAnInstructedWingHasAnInstructionLine)
{
    const char* const wings[] = {"cipher_wing.kelmmap", "flow_wing.kelmmap",  "grid_wing.kelmmap",
                                 "rotation_wing.kelmmap", "slot_wing.kelmmap", "swap_wing.kelmmap",
                                 "toggle_wing.kelmmap"};
    int boards = 0;
    for (const auto& [file, scene] : DemoScenes())
    {
        if (std::find(std::begin(wings), std::end(wings), file) == std::end(wings))
            continue;
        for (const SSceneObject& object : scene)
        {
            if (Property(object, "Guidelines popup").empty())
                continue;
            ++boards;
            const std::string key = Property(object, "Help Text");
            EXPECT_FALSE(key.empty()) << file << ": " << object.path << " has rules but no instruction line";
            if (!key.empty())
            {
                EXPECT_NE(Words(key), key) << file << ": " << object.path << "'s line " << key << " is in no dictionary";
            }
        }
    }
    EXPECT_GE(boards, 25);
}

#if defined(TARVO_HAVE_LIBPNG)
// Relative luminance of an sRGB colour (channels 0..1).
double Luminance(double r, double g, double b)
{
    const auto linear = [](double c) { return c <= 0.03928 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4); };
    return 0.2126 * linear(r) + 0.7152 * linear(g) + 0.0722 * linear(b);
}

double ContrastRatio(double a, double b)
{
    return (std::max(a, b) + 0.05) / (std::min(a, b) + 0.05);
}

std::vector<double> ReadColor(const std::string& text)
{
    std::vector<double> channels;
    std::stringstream in(text);
    for (std::string part; std::getline(in, part, ':');)
        channels.push_back(std::strtod(part.c_str(), nullptr));
    return channels;
}

// A slot's count ("3/3", the widest a demo item shows) is drawn at the bottom
// right of its slot, its offset in from the corner, over the bar's picture:
// every pixel of the bar it covers, in each of the wells under the bar's
// first slots, is dark enough for both count colours (the slot's own white
// and the inventory's colour of a completed item) to stand out by the
// contrast asked of small text; and the font draws a dark shadow under it.
// The well itself is that dark: inside its frame it shades smoothly, with no
// patch of its own that every slot, empty or not, would show.
TEST_F(DemoTextFitTest, TheSlotCountsReadOverTheBarInAShadowedFont)
{
    const std::vector<SSceneObject> hud = ReadScene(fs::path(TARVO_DEMO_DIR) / "Game" / "hud.kelmmap");
    const SSceneObject* inventory = nullptr;
    const SSceneObject* bar = nullptr;
    std::vector<const SSceneObject*> slots;
    for (const SSceneObject& object : hud)
    {
        if (object.className == "CInventory")
            inventory = &object;
        else if (object.className == "CInventorySlot" && Property(object, "Transformation.Position") != "10000:10000")
            slots.push_back(&object);
    }
    ASSERT_NE(inventory, nullptr);
    for (size_t child : inventory->children)
        if (!Property(hud[child], "Texture Name").empty())
            bar = &hud[child];
    ASSERT_NE(bar, nullptr) << "the inventory has a picture of its bar";
    const std::string font = Property(*inventory, "Font");
    ASSERT_FALSE(font.empty());

    // The font script gives the counts' font a shadow.
    const std::string script = ReadText(fs::path(TARVO_DEMO_DIR) / "Game" / "kelm.kelmfont");
    std::smatch fontLine;
    ASSERT_TRUE(std::regex_search(script, fontLine, std::regex("<font name=\"" + font + "\"[^>]*>")))
        << font << " is in the font script";
    std::smatch shadow;
    const std::string line = fontLine.str();
    ASSERT_TRUE(std::regex_search(line, shadow, std::regex("shadowoffset=\"([-0-9.]+):([-0-9.]+)\"")))
        << line;
    EXPECT_TRUE(std::strtod(shadow[1].str().c_str(), nullptr) != 0.0 ||
                std::strtod(shadow[2].str().c_str(), nullptr) != 0.0)
        << line;

    std::vector<std::vector<double>> counts = {{1.0, 1.0, 1.0}};
    const std::vector<double> completed = ReadColor(Property(*inventory, "Completed Color"));
    ASSERT_GE(completed.size(), 3u) << "the inventory names its completed colour";
    counts.push_back(completed);

    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    const std::string picture = (fs::path(TARVO_DEMO_DIR) / "Game" / Property(*bar, "Texture Name")).string();
    ASSERT_TRUE(png_image_begin_read_from_file(&image, picture.c_str())) << picture;
    image.format = PNG_FORMAT_RGB;
    std::vector<uint8_t> rgb(PNG_IMAGE_SIZE(image));
    ASSERT_TRUE(png_image_finish_read(&image, nullptr, rgb.data(), 0, nullptr)) << picture;
    const int width = int(image.width);
    const int height = int(image.height);

    // The slot places its count by the text's width and the font's line
    // height; the line holds the glyphs.
    const float textWidth = Measure(font, "3/3").first;
    ASSERT_GT(textWidth, 0.0f);
    auto text = std::dynamic_pointer_cast<CGfxText2D>(m_renderer->CreateText2D());
    ASSERT_NE(text, nullptr);
    text->SetFontName(font);
    text->SetText("3/3");
    text->LoadResources();
    const float textHeight = text->GetFontHeight();
    ASSERT_GT(textHeight, 0.0f);
    int checked = 0;
    for (const SSceneObject* slot : slots)
    {
        const std::vector<double> place = ReadColor(Property(*slot, "Transformation.Position"));
        const std::vector<double> pivot = ReadColor(Property(*slot, "Transformation.Pivot"));
        const std::vector<double> offset = ReadColor(Property(*slot, "Counter Offset"));
        ASSERT_EQ(offset.size(), 2u) << slot->path << " has a counter offset";
        const double slotWidth = std::strtod(Property(*slot, "Width").c_str(), nullptr);
        const double slotHeight = std::strtod(Property(*slot, "Height").c_str(), nullptr);
        const int right = int(std::lround(place[0] - pivot[0] + slotWidth - offset[0]));
        const int bottom = int(std::lround(place[1] - pivot[1] + slotHeight - offset[1]));
        const int left = right - int(std::ceil(textWidth));
        const int top = bottom - int(std::ceil(textHeight));
        if (left < 0 || right > width)
            continue; // a slot past the bar's end, shown only when the row slides
        ASSERT_GE(top, 0) << slot->path;
        ASSERT_LE(bottom, height) << slot->path;
        // Inside the well's frame (4 pixels in from the slot's edges) no
        // neighbouring pixels differ by a step a player sees as an edge.
        const int wellLeft = int(std::lround(place[0] - pivot[0])) + 4;
        const int wellTop = int(std::lround(place[1] - pivot[1])) + 4;
        const int wellRight = wellLeft + int(slotWidth) - 8;
        const int wellBottom = wellTop + int(slotHeight) - 8;
        const auto gray = [&](int x, int y)
        {
            const uint8_t* p = &rgb[(size_t(y) * size_t(width) + size_t(x)) * 3];
            return 0.2126 * p[0] + 0.7152 * p[1] + 0.0722 * p[2];
        };
        for (int y = wellTop; y < wellBottom; ++y)
            for (int x = wellLeft; x < wellRight; ++x)
                if (std::abs(gray(x + 1, y) - gray(x, y)) > 6.0 || std::abs(gray(x, y + 1) - gray(x, y)) > 6.0)
                {
                    ADD_FAILURE() << slot->path << ": the well has an edge at " << x << ":" << y;
                    return;
                }
        for (int y = top; y < bottom; ++y)
            for (int x = left; x < right; ++x)
            {
                const uint8_t* p = &rgb[(size_t(y) * size_t(width) + size_t(x)) * 3];
                const double under = Luminance(p[0] / 255.0, p[1] / 255.0, p[2] / 255.0);
                for (const std::vector<double>& count : counts)
                {
                    const double ratio = ContrastRatio(Luminance(count[0], count[1], count[2]), under);
                    if (ratio < 4.5)
                    {
                        ADD_FAILURE() << slot->path << ": the bar's pixel " << x << ":" << y << " gives only "
                                      << ratio << " contrast to its count";
                        return;
                    }
                }
            }
        ++checked;
    }
    EXPECT_GE(checked, 7) << "the bar's wells under its first slots";
}

// A button's caption stands clear of the frame along its picture's edges,
// and a toggle's of the box drawn at its left as well: the box and the frame
// are found in the button's own picture (the pixels of its middle row that
// differ from its field), scaled to the button's width as the button draws
// it, the caption placed as a button places it (aligned in its width, then
// moved by its offset) at the width its font lays it out. Counts the
// captions measured.
int CaptionsStandClearOfTheirFrames(DemoTextFitTest& test, const std::string& className)
{
    constexpr int kClear = 4; // pixels between the caption and the box or the frame
    int measured = 0;
    for (const auto& [file, scene] : DemoScenes())
        for (const SSceneObject& object : scene)
        {
            const std::string caption = Property(object, "Caption");
            const std::string picture = Property(object, "Texture Name (up)");
            if (object.className != className || caption.empty() || picture.empty())
                continue;
            const std::string where = file + ": " + object.path;
            png_image image{};
            image.version = PNG_IMAGE_VERSION;
            const std::string path = (fs::path(TARVO_DEMO_DIR) / "Game" / picture).string();
            if (!png_image_begin_read_from_file(&image, path.c_str()))
            {
                ADD_FAILURE() << where << ": " << path;
                continue;
            }
            image.format = PNG_FORMAT_RGB;
            std::vector<uint8_t> rgb(PNG_IMAGE_SIZE(image));
            if (!png_image_finish_read(&image, nullptr, rgb.data(), 0, nullptr))
            {
                ADD_FAILURE() << path;
                continue;
            }
            const int width = int(image.width);
            const float boxWidth = std::strtof(Property(object, "Width").c_str(), nullptr);
            if (className == "CToggleButton")
            {
                EXPECT_EQ(float(width), boxWidth) << where << ": the picture is drawn at its own size";
            }
            const float scale = boxWidth / float(width);
            const uint8_t* row = &rgb[size_t(image.height / 2) * size_t(width) * 3];
            const auto differs = [&](int x, int from)
            { return std::memcmp(row + size_t(x) * 3, row + size_t(from) * 3, 3) != 0; };
            // The field: the middle row's most common colour is the field's.
            std::map<std::array<uint8_t, 3>, int> colours;
            for (int x = 0; x < width; ++x)
                ++colours[{row[x * 3], row[x * 3 + 1], row[x * 3 + 2]}];
            int field = 0;
            for (int x = 0, most = 0; x < width; ++x)
                if (const int n = colours[{row[x * 3], row[x * 3 + 1], row[x * 3 + 2]}]; n > most)
                {
                    most = n;
                    field = x;
                }
            // The box (or the frame) ends at the last pixel of the left half
            // that is not field; the frame begins at the first of the right half.
            int boxRight = -1;
            for (int x = 0; x < width / 2; ++x)
                if (differs(x, field))
                    boxRight = x;
            int frameLeft = width;
            for (int x = width - 1; x >= width / 2; --x)
                if (differs(x, field))
                    frameLeft = x;
            const float boxEnd = float(boxRight + 1) * scale;
            const float frameStart = float(frameLeft) * scale;
            const std::string font = Property(object, "Font Name");
            const float textWidth = test.Measure(font.empty() ? "Default" : font, test.Words(caption)).first;
            EXPECT_GT(textWidth, 0.0f) << where;
            const std::string align = Property(object, "Horizontal Align");
            const float fx = align == "0" ? 0.0f : align == "1" ? 1.0f : 0.5f;
            const std::vector<double> offset = ReadColor(Property(object, "Caption offset"));
            const float left =
                std::floor(fx * (boxWidth - textWidth) + (offset.empty() ? 0.0f : float(offset[0])) + 0.5f);
            ++measured;
            EXPECT_GE(left, boxEnd + float(kClear))
                << where << ": \"" << test.Words(caption) << "\" begins at " << left << ", its box or frame ends at "
                << boxEnd;
            EXPECT_LE(left + textWidth, frameStart - float(kClear))
                << where << ": \"" << test.Words(caption) << "\" ends at " << left + textWidth
                << ", the frame begins at " << frameStart;
        }
    return measured;
}

TEST_F(DemoTextFitTest, EveryToggleCaptionStandsClearOfItsBoxAndFrame)
{
    // The options' three toggles and the difficulty's three choices.
    EXPECT_GE(CaptionsStandClearOfTheirFrames(*this, "CToggleButton"), 6);
}

TEST_F(DemoTextFitTest, EveryButtonCaptionStandsClearOfItsFrame)
{
    // The dialogs', the menus', the HUD's and the wings' buttons.
    EXPECT_GE(CaptionsStandClearOfTheirFrames(*this, "CButton"), 50);
}

// The luminance shape of a picture: which pixels are lighter than the
// picture's mean luminance. Two pictures that differ by colour alone (a field
// and its frame in other hues) have the same shape; a mark drawn in one of
// them changes it.
std::vector<bool> LightShape(const std::string& path, int& width, int& height)
{
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    width = height = 0;
    if (!png_image_begin_read_from_file(&image, path.c_str()))
        return {};
    image.format = PNG_FORMAT_GRAY;
    std::vector<uint8_t> gray(PNG_IMAGE_SIZE(image));
    if (!png_image_finish_read(&image, nullptr, gray.data(), 0, nullptr))
        return {};
    width = int(image.width);
    height = int(image.height);
    double mean = 0.0;
    for (uint8_t value : gray)
        mean += value;
    mean /= double(gray.size());
    std::vector<bool> shape(gray.size());
    for (size_t i = 0; i < gray.size(); ++i)
        shape[i] = gray[i] > mean;
    return shape;
}

// Every toggle of the demo shows whether it is on by a mark, not by its colour
// alone: the shape of its "on" picture differs from the shapes of its "off"
// pictures (at rest and under the pointer) in a mark of some size.
TEST(DemoReadability, EveryToggleShowsItsStateByAMark)
{
    int toggles = 0;
    for (const auto& [file, scene] : DemoScenes())
        for (const SSceneObject& object : scene)
        {
            if (object.className != "CToggleButton")
                continue;
            ++toggles;
            const std::string on = Property(object, "Texture Name (down)");
            ASSERT_FALSE(on.empty()) << file << ": " << object.path << " has an \"on\" picture";
            int onWidth = 0;
            int onHeight = 0;
            const std::vector<bool> onShape =
                LightShape((fs::path(TARVO_DEMO_DIR) / "Game" / on).string(), onWidth, onHeight);
            ASSERT_FALSE(onShape.empty()) << file << ": " << on;
            for (const char* field : {"Texture Name (up)", "Texture Name (over)"})
            {
                const std::string off = Property(object, field);
                ASSERT_FALSE(off.empty()) << file << ": " << object.path << " " << field;
                int width = 0;
                int height = 0;
                const std::vector<bool> offShape =
                    LightShape((fs::path(TARVO_DEMO_DIR) / "Game" / off).string(), width, height);
                ASSERT_EQ(width, onWidth) << off << " and " << on << " are the same size";
                ASSERT_EQ(height, onHeight) << off << " and " << on << " are the same size";
                size_t differing = 0;
                for (size_t i = 0; i < onShape.size(); ++i)
                    differing += onShape[i] != offShape[i] ? 1 : 0;
                // A mark of at least about 6 x 6 pixels.
                EXPECT_GE(differing, 36u) << file << ": " << object.path << " " << on << " against " << off
                                          << " differs by colour alone";
            }
        }
    // The options' three toggles and the difficulty's three choices.
    EXPECT_GE(toggles, 6);
}

// Every sickle of the demo's sickle locks shows the way it turns: the point
// of its blade (the blade's highest pixel in its picture, the blade standing
// up from its hub) lies right of the hub for a sickle that turns clockwise
// (a positive final angle) and left of it for one that turns the other way.
TEST(DemoReadability, EverySicklesBladePointsTheWayItTurns)
{
    int sickles = 0;
    int clockwise = 0;
    for (const auto& [file, scene] : DemoScenes())
        for (const SSceneObject& board : scene)
        {
            if (board.className != "CDoorLockMinigame" && board.className != "CTrapDoorMinigame")
                continue;
            for (int n = 1;; ++n)
            {
                const std::string angle = Property(board, "Sickle Final Angle " + std::to_string(n));
                if (angle.empty())
                    break;
                const float degrees = std::strtof(angle.c_str(), nullptr);
                const std::string bladePath = board.path + ".Blades.Blade " + std::to_string(n);
                const SSceneObject* blade = nullptr;
                for (const SSceneObject& object : scene)
                    if (object.path == bladePath)
                        blade = &object;
                ASSERT_NE(blade, nullptr) << file << ": " << bladePath;
                const std::string picture =
                    (fs::path(TARVO_DEMO_DIR) / "Game" / Property(*blade, "Texture Name")).string();
                png_image image{};
                image.version = PNG_IMAGE_VERSION;
                ASSERT_TRUE(png_image_begin_read_from_file(&image, picture.c_str())) << picture;
                image.format = PNG_FORMAT_RGBA;
                std::vector<uint8_t> rgba(PNG_IMAGE_SIZE(image));
                ASSERT_TRUE(png_image_finish_read(&image, nullptr, rgba.data(), 0, nullptr)) << picture;
                const int width = int(image.width);
                // The highest row holding any drawn pixel, and where along it they lie.
                double sum = 0.0;
                int count = 0;
                for (int y = 0; y < int(image.height) && count == 0; ++y)
                    for (int x = 0; x < width; ++x)
                        if (rgba[(size_t(y) * size_t(width) + size_t(x)) * 4 + 3] > 0)
                        {
                            sum += x + 0.5;
                            ++count;
                        }
                ASSERT_GT(count, 0) << picture;
                const bool pointsRight = sum / count > width / 2.0;
                ++sickles;
                clockwise += degrees > 0.0f ? 1 : 0;
                EXPECT_EQ(pointsRight, degrees > 0.0f)
                    << file << ": " << bladePath << " turns " << (degrees > 0.0f ? "clockwise" : "anticlockwise")
                    << " (" << angle << ") but its blade points " << (pointsRight ? "right" : "left");
            }
        }
    // The trap door's six and the door lock's three, both ways in each.
    EXPECT_GE(sickles, 9);
    EXPECT_GT(clockwise, 0);
    EXPECT_LT(clockwise, sickles);
}

// The code points of a UTF-8 text; a malformed byte gives 0xFFFD.
std::vector<uint32_t> CodePoints(const std::string& text)
{
    std::vector<uint32_t> points;
    for (size_t i = 0; i < text.size();)
    {
        const auto byte = uint8_t(text[i]);
        const int length = byte < 0x80 ? 1 : (byte >> 5) == 6 ? 2 : (byte >> 4) == 14 ? 3 : (byte >> 3) == 30 ? 4 : 0;
        if (length == 0 || i + size_t(length) > text.size())
        {
            points.push_back(0xFFFD);
            ++i;
            continue;
        }
        uint32_t point = length == 1 ? byte : byte & (0x7F >> length);
        for (int k = 1; k < length; ++k)
            point = point << 6 | (uint8_t(text[i + size_t(k)]) & 0x3F);
        points.push_back(point);
        i += size_t(length);
    }
    return points;
}

// Every letter of every caption is in the font file its font is made from, so
// that none is drawn as the font's box for a missing glyph. A caption that
// names no font is drawn in "Default". The check itself finds a missing one:
// the demo's fonts have no Chinese.
TEST_F(DemoTextFitTest, EveryLetterOfEveryCaptionIsInItsFont)
{
    const std::string script = ReadText(fs::path(TARVO_DEMO_DIR) / "Game" / "kelm.kelmfont");
    FT_Library library = nullptr;
    ASSERT_EQ(FT_Init_FreeType(&library), 0);
    std::map<std::string, FT_Face> faces;
    const auto face = [&](const std::string& font) -> FT_Face
    {
        if (const auto known = faces.find(font); known != faces.end())
            return known->second;
        std::smatch source;
        FT_Face loaded = nullptr;
        if (std::regex_search(script, source,
                              std::regex("<font name=\"" + font + "\" source=\"([^\"]+)\"")) &&
            FT_New_Face(library, (fs::path(TARVO_DEMO_DIR) / "Game" / source[1].str()).c_str(), 0, &loaded) != 0)
            loaded = nullptr;
        faces[font] = loaded;
        return loaded;
    };
    const auto missing = [&](const std::string& font, const std::string& words)
    {
        std::string letters;
        for (uint32_t point : CodePoints(words))
            if (point >= 0x20 && FT_Get_Char_Index(face(font), point) == 0)
                letters += " U+" + std::to_string(point);
        return letters;
    };
    ASSERT_NE(face("Label"), nullptr);
    EXPECT_EQ(missing("Label", "Light the lamps again."), "");
    EXPECT_NE(missing("Label", "\xe7\x81\xaf"), "") << "a letter the font lacks";

    int captions = 0;
    for (const auto& [file, scene] : DemoScenes())
        for (const SSceneObject& object : scene)
        {
            const std::string caption = Property(object, "Caption");
            if (caption.empty() || (object.className != "CLabel" && !IsButton(object)))
                continue;
            std::string font = Property(object, "Font Name");
            if (font.empty())
                font = "Default";
            ++captions;
            ASSERT_NE(face(font), nullptr) << file << ": " << object.path << " names the font " << font;
            EXPECT_EQ(missing(font, Words(caption)), "")
                << file << ": " << object.path << " \"" << Words(caption) << "\" in " << font;
        }
    EXPECT_GE(captions, 100);
    for (auto& [font, loaded] : faces)
        if (loaded)
            FT_Done_Face(loaded);
    FT_Done_FreeType(library);
}

// The story's and the end's pictures show the lamp as their words tell it:
// the new game's story says "The lamp has gone dark" over a lamp room without
// warm light and no beam anywhere; the intro's story ("The lamp guides the
// ships home.") and the end ("The lamp shines again") show a lamp room lit
// warm. The lamp rooms' places are those the pictures' scripts draw them
// at (make_story_images.py, make_menu_pictures.py).
TEST(DemoReadability, TheStoryAndTheEndShowTheLampAsTheirWordsSayIt)
{
    struct SLamp
    {
        const char* picture;
        const char* scene;
        const char* words;
        int left, top, width, height;
        bool lit;
    };
    const SLamp lamps[] = {
        {"story_dark.png", "menu.kelmmap", "The lamp has gone dark. Light it again.", 590, 260, 80, 40, false},
        {"story.png", "intro.kelmmap", "The lamp guides the ships home.", 590, 260, 80, 40, true},
        {"ending.png", "ending.kelmmap", "The lamp shines again", 134, 214, 52, 36, true},
    };
    const auto warm = [](const uint8_t* p) { return p[0] >= 200 && p[1] >= 150 && p[2] <= 160; };
    for (const SLamp& lamp : lamps)
    {
        // The words are the scene's own.
        const std::string scene = ReadText(fs::path(TARVO_DEMO_DIR) / "Game" / lamp.scene);
        EXPECT_NE(scene.find(std::string("<PROPERTY NAME=\"Caption\">") + lamp.words + "</PROPERTY>"),
                  std::string::npos)
            << lamp.scene << " says \"" << lamp.words << "\"";
        EXPECT_NE(scene.find(std::string("<PROPERTY NAME=\"Texture Name\">") + lamp.picture + "</PROPERTY>"),
                  std::string::npos)
            << lamp.scene << " shows " << lamp.picture;
        png_image image{};
        image.version = PNG_IMAGE_VERSION;
        const std::string path = (fs::path(TARVO_DEMO_DIR) / "Game" / lamp.picture).string();
        ASSERT_TRUE(png_image_begin_read_from_file(&image, path.c_str())) << path;
        image.format = PNG_FORMAT_RGB;
        std::vector<uint8_t> rgb(PNG_IMAGE_SIZE(image));
        ASSERT_TRUE(png_image_finish_read(&image, nullptr, rgb.data(), 0, nullptr)) << path;
        const int width = int(image.width);
        int inRoom = 0;
        int elsewhere = 0;
        for (int y = 0; y < int(image.height); ++y)
            for (int x = 0; x < width; ++x)
            {
                if (!warm(&rgb[(size_t(y) * size_t(width) + size_t(x)) * 3]))
                    continue;
                const bool room = x >= lamp.left && x < lamp.left + lamp.width && y >= lamp.top &&
                                  y < lamp.top + lamp.height;
                ++(room ? inRoom : elsewhere);
            }
        if (lamp.lit)
        {
            EXPECT_GE(inRoom * 4, lamp.width * lamp.height) << lamp.picture << ": the lamp room is not lit";
        }
        else
        {
            EXPECT_EQ(inRoom, 0) << lamp.picture << ": the lamp room shines";
            EXPECT_EQ(elsewhere, 0) << lamp.picture << ": warm light (a beam) over the night";
        }
    }
}
#endif
} // namespace
} // namespace Tarvo::Test
