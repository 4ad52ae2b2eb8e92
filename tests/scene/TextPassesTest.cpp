// The document's whole-tree text passes: the font texts of every object, and
// the report of text keys the dictionaries lack.
#include "SceneTestClasses.h"

#include "io/LocaleSystem.h"

#include <gtest/gtest.h>

using namespace Tarvo;
using namespace Tarvo::Test;

namespace
{
using Pairs = std::vector<std::pair<std::string, std::string>>;

class TextPassesTest : public SceneTest
{
protected:
    // Town
    //   Shop (label: Serif, caption SHOP_TITLE, note NOT_A_KEY, no tooltip)
    //     Sign (caption without font: SIGN)
    //   Plain (no texts)
    //   Door (label: Sans, caption DOOR, tooltip DOOR_TIP)
    void SetUp() override
    {
        SceneTest::SetUp();
        scene = MakeHierarchy("Town");
        const auto shop = Label(Make(scene, "Shop", nullptr, "CTestLabel"), "Serif", "SHOP_TITLE", "");
        shop->note = "NOT_A_KEY";
        std::static_pointer_cast<CTestCaption>(Make(scene, "Sign", shop, "CTestCaption"))->caption = "SIGN";
        Make(scene, "Plain");
        Label(Make(scene, "Door", nullptr, "CTestLabel"), "Sans", "DOOR", "DOOR_TIP");
    }

    static std::shared_ptr<CTestLabel> Label(const std::shared_ptr<CHierarchyObject>& object, const char* font,
                                             const char* caption, const char* tooltip)
    {
        auto label = std::static_pointer_cast<CTestLabel>(object);
        label->font = font;
        label->caption = caption;
        label->tooltip = tooltip;
        return label;
    }

    static std::shared_ptr<ILocaleSystem> Dictionary(const LocaleDictionary& entries)
    {
        std::shared_ptr<ILocaleSystem> locale = CLocaleSystem::Create(SLocaleServices());
        if (locale)
            std::static_pointer_cast<CLocaleSystem>(locale)->ReplaceDictionary(entries);
        return locale;
    }

    std::shared_ptr<CHierarchy> scene;
};
} // namespace

TEST_F(TextPassesTest, CollectObjectsGathersEveryFontTextInWalkOrder)
{
    Pairs pairs = {{"Earlier", "kept"}};
    ASSERT_TRUE(scene->CollectObjects(pairs));
    // Sign has a text but no font, Plain has neither: nothing from them. The
    // plain string "Note" is no display text; an empty display text still counts.
    EXPECT_EQ(pairs, (Pairs{{"Earlier", "kept"},
                            {"Serif", "SHOP_TITLE"},
                            {"Serif", ""},
                            {"Sans", "DOOR"},
                            {"Sans", "DOOR_TIP"}}));

    // A document without objects still has a root to ask.
    const auto empty = MakeHierarchy("Empty");
    Pairs none;
    EXPECT_TRUE(empty->CollectObjects(none));
    EXPECT_TRUE(none.empty());
}

TEST_F(TextPassesTest, ListMissingTextKeysReportsOnlyNonEmptyTextKeysTheDictionaryLacks)
{
    const std::shared_ptr<ILocaleSystem> locale =
        Dictionary({{"SHOP_TITLE", "The shop"}, {"DOOR_TIP", "Open it"}, {"NOT_A_KEY", "x"}});
    ASSERT_NE(locale, nullptr);
    std::string report = "before\n";
    scene->ListMissingTextKeys(report, locale);
    EXPECT_EQ(report, "before\n"
                      "Town.Shop.Sign;\tCaption;\tSIGN\n"
                      "Town.Door;\tCaption;\tDOOR\n"
                      "\n\n");

    // The plain form asks the engine core's locale system.
    CKelm::GetServiceSlots().localeSystem = Dictionary({{"SIGN", "Sign"}, {"DOOR", "Door"}});
    std::string fromCore;
    scene->ListMissingTextKeys(fromCore);
    EXPECT_EQ(fromCore, "Town.Shop;\tCaption;\tSHOP_TITLE\n"
                        "Town.Door;\tTooltip;\tDOOR_TIP\n"
                        "\n\n");

    // Without a locale system no key can be checked.
    CKelm::GetServiceSlots().localeSystem.reset();
    std::string unchecked;
    scene->ListMissingTextKeys(unchecked);
    EXPECT_EQ(unchecked, "\n\n");
}
