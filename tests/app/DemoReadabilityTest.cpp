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
        {"skip_up.png", "two triangles: skips the story"},
        {"clear_up.png", "a cross: clears the title away"},
        {"menu_open_up.png", "three bars: opens the menu"},
        {"hud_menu_out.png", "three bars: opens the in-game menu"},
        {"close_box.png", "a cross: closes the close-up"},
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

class DemoTextFitTest : public ::testing::Test
{
protected:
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
} // namespace
} // namespace Tarvo::Test
