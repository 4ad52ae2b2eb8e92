// The font build's text gathering over a location that holds a hidden-object
// game (two inventories, an item in the open and one in a close-up, the run)
// and the toggle puzzle "Lock" (MinigameTestScene.h), with the HUD's help
// line and a minor comment: every object hands its texts with the font they
// are drawn in, and says which font it could not find.
#include "MinigameTestScene.h"

#include "game/hidden_object/HOInstance.h"
#include "game/hidden_object/HOInventory.h"
#include "game/hidden_object/HOItem.h"
#include "game/logic/Comment.h"
#include "reflection/Property.h"
#include "support/LogCapture.h"
#include "widgets/Label.h"

#include <algorithm>
#include <utility>

namespace FontTextsTests
{
using namespace Tarvo;
using namespace Tarvo::Test;

using FontTexts = std::vector<std::pair<std::string, std::string>>;

constexpr const char* kCounterCharacters = "0123456789/- ";

// The toggle puzzle's location with a minor comment (its line in
// "CommentFont"), the list inventory ("ListFont"), the mini inventory
// ("MiniFont"), the study with the item "Vase" and, in the close-up "Drawer",
// the item "Key", and the run "Run" over the study.
std::string LocationWithHiddenObjects()
{
    const auto object = [](const char* name, const char* className, int guid, const std::string& properties,
                           const std::string& inner = "")
    {
        return "    <OBJECT NAME=\"" + std::string(name) + "\" CLASSNAME=\"" + className + "\" GUID=\"" +
               MinigameGuid(guid) + "\">\n      <SCHEMA>" + properties + "</SCHEMA>\n" + inner + "    </OBJECT>\n";
    };
    const auto property = [](const char* name, const std::string& value)
    { return "<PROPERTY NAME=\"" + std::string(name) + "\">" + value + "</PROPERTY>"; };
    const std::string objects =
        object("Comment", "CComment", 200, property("Comment Text Label", MinigameGuid(201)),
               object("CommentText", "CLabel", 201, property("Font Name", "CommentFont"))) +
        object("Inventory", "CHOInventory", 210, property("Font", "ListFont")) +
        object("MiniInventory", "CHOInventory", 211, property("Mini Inventory", "1") + property("Font", "MiniFont")) +
        object("Study", "CWidget", 220, "",
               object("Vase", "CHOItem", 221, property("HO Item name", "HO_VASE")) +
                   object("Drawer", "CZoomContent", 222, "",
                          object("Key", "CHOItem", 223, property("HO Item name", "HO_KEY")))) +
        object("Run", "CHOInstance", 230,
               property("HO Scene Root", MinigameGuid(220)) + property("Hint text on switcher", "HO_RUN_HINT"));
    std::string xml = MinigameScene();
    const std::string end = "  </OBJECT>\n</HIERARCHY>\n";
    EXPECT_EQ(xml.rfind(end), xml.size() - end.size());
    xml.insert(xml.size() - end.size(), objects);
    return xml;
}

class FontTextsTest : public MinigameSceneTest
{
protected:
    void SetUp() override
    {
        MinigameSceneTest::SetUp();
        Load(LocationWithHiddenObjects());
        Find<CBaseLabel>("HUD.HelpLine")->SetFontName("HelpFont");
    }
    static void SetText(CRttiClass& object, const std::string& field, const std::string& text)
    {
        const std::shared_ptr<IProperty> property = object.FindProperty(field, "");
        ASSERT_NE(property, nullptr) << field;
        ASSERT_TRUE(property->SetFromString(text)) << field;
    }
    // The location's texts as the font build gathers them.
    FontTexts Gather() const
    {
        FontTexts pairs;
        EXPECT_TRUE(m_scene->CollectObjects(pairs));
        return pairs;
    }
    static size_t Count(const FontTexts& pairs, const std::string& font, const std::string& text)
    {
        return size_t(std::count(pairs.begin(), pairs.end(), std::make_pair(font, text)));
    }
    std::string FullName(const std::string& path) const { return Find<CHierarchyObject>(path)->GetFullName(); }
};

// Each text is found once with the font it is drawn in: the counters with
// each inventory's font, an item's name with the font of the inventory of its
// kind (the close-up's item with the mini inventory's), the run's hint with
// the minor comment's font and the puzzle's help with the HUD's help line's.
TEST_F(FontTextsTest, AFontBuildFindsEachTextWithItsFont)
{
    struct SRow
    {
        const char* font;
        const char* text;
        size_t count;
    };
    const SRow rows[] = {
        {"ListFont", kCounterCharacters, 1},  {"MiniFont", kCounterCharacters, 1},
        {"ListFont", "HO_VASE", 1},           {"MiniFont", "HO_VASE", 0},
        {"MiniFont", "HO_KEY", 1},            {"ListFont", "HO_KEY", 0},
        {"CommentFont", "HO_RUN_HINT", 1},    {"HelpFont", "MG_LOCK_HELP", 1},
    };
    const LogCapture log;
    const FontTexts pairs = Gather();
    for (const SRow& row : rows)
        EXPECT_EQ(Count(pairs, row.font, row.text), row.count) << row.font << " / " << row.text;
    EXPECT_EQ(log.Count("[GatherFontTexts]"), 0u) << testing::PrintToString(log.Lines());
}

// Without the fonts: a run without a minor comment and a puzzle whose HUD has
// no help line each name themselves in an error and hand no hint; an item
// without an inventory of its kind hands nothing. Without a HUD the puzzle
// has nothing to say.
TEST_F(FontTextsTest, TextsWhoseFontIsMissingAreLeftOutAndNamed)
{
    SetText(*Find<CComment>("Comment"), "Comment Type", "Major");
    ASSERT_TRUE(Find<CHUD>("HUD")->FindProperty("Help Label", "")->SetValue(KELM_GUID::GetNull()));
    SetText(*Find<CHOInventory>("MiniInventory"), "Mini Inventory", "0");
    {
        const LogCapture log;
        const FontTexts pairs = Gather();
        for (const char* text : {"HO_RUN_HINT", "MG_LOCK_HELP", "HO_KEY"})
            EXPECT_EQ(std::count_if(pairs.begin(), pairs.end(), [&](const auto& pair) { return pair.second == text; }),
                      0)
                << text;
        EXPECT_EQ(log.Count("[GatherFontTexts] Unable to get font name for HOInstanceHint from CComment in " +
                            FullName("Run") + "!"),
                  1u);
        EXPECT_EQ(log.Count("[GatherFontTexts] Unable to get font name for MiniGameHelp from HUD in " +
                            FullName("Puzzle.Lock") + "!"),
                  1u);
        EXPECT_EQ(log.Count("[GatherFontTexts]"), 2u) << testing::PrintToString(log.Lines());
    }
    m_hudScene->Finalize();
    ASSERT_EQ(CHUD::GetInstance(), nullptr);
    const LogCapture log;
    Gather();
    EXPECT_EQ(log.Count("MiniGameHelp"), 0u);
}

// The item's name and the run's hint are drawn in fonts of the content
// variant (the name's font also draws the digits and slash of its count);
// their other fields, like every field of an object without a "Font Name",
// have none.
TEST_F(FontTextsTest, TheNameAndTheHintAreDrawnInTheFontsOfTheContentVariant)
{
    struct SRow
    {
        const char* path;
        const char* field;
        int contentType;
        bool answer;
        std::vector<std::string> fonts;
        const char* characters;
    };
    const SRow rows[] = {
        {"Study.Vase", "HO Item name", 0, true, {"HOItemList_SE"}, "0123456789/"},
        {"Study.Vase", "HO Item name", 7, true, {"HOItemList"}, "0123456789/"},
        {"Study.Vase", "Hint image", 1, false, {}, ""},
        {"Run", "Hint text on switcher", 1, true, {"BlackBar_CE"}, ""},
        {"Run", "Hint text on switcher", 2, true, {"BlackBar_Extras"}, ""},
        {"Run", "Order Number", 0, false, {}, ""},
    };
    for (const SRow& row : rows)
    {
        std::vector<std::string> fonts;
        std::string characters;
        EXPECT_EQ(Find<CHierarchyObject>(row.path)->GetTextFontName(row.field, row.contentType, fonts, characters),
                  row.answer)
            << row.path << " " << row.field;
        EXPECT_EQ(fonts, row.fonts) << row.path << " " << row.field << " " << row.contentType;
        EXPECT_EQ(characters, row.characters) << row.path << " " << row.field;
    }
}
} // namespace FontTextsTests
