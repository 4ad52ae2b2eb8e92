// The item rule "Drop Item On Wrong Move": read from the settings object
// created last, false without one, and false again once the current one is
// destroyed (an older one does not take over).
#include "../actions/ActionTestSupport.h"

#include "game/items/ItemLogicSettings.h"

#include <gtest/gtest.h>

namespace ItemLogicSettingsTests
{
using namespace Tarvo;
using namespace Tarvo::Test;

class ItemLogicSettingsTest : public ActionFixture
{
};

TEST_F(ItemLogicSettingsTest, TheLastCreatedInstanceRulesAndDestroyingItLeavesNone)
{
    EXPECT_FALSE(CItemLogicSettings::GetDropItemOnWrongMove()) << "no settings object";
    EXPECT_EQ(CItemLogicSettings::GetCurrent(), nullptr);

    const auto first = Make<CItemLogicSettings>("First", "CItemLogicSettings");
    SetText(*first, "Drop Item On Wrong Move", "1");
    EXPECT_TRUE(CItemLogicSettings::GetDropItemOnWrongMove());

    const auto second = Make<CItemLogicSettings>("Second", "CItemLogicSettings");
    EXPECT_EQ(CItemLogicSettings::GetCurrent(), second);
    EXPECT_FALSE(CItemLogicSettings::GetDropItemOnWrongMove()) << "the second one is current";

    m_scene->DestroyObject(second);
    EXPECT_EQ(CItemLogicSettings::GetCurrent(), nullptr);
    EXPECT_FALSE(CItemLogicSettings::GetDropItemOnWrongMove()) << "the first one does not take over";

    // A third becomes current; destroying the first (not current) changes nothing.
    const auto third = Make<CItemLogicSettings>("Third", "CItemLogicSettings");
    SetText(*third, "Drop Item On Wrong Move", "1");
    m_scene->DestroyObject(first);
    EXPECT_TRUE(CItemLogicSettings::GetDropItemOnWrongMove());
}

TEST_F(ItemLogicSettingsTest, AnInstanceLoadedFromTheSceneFileBecomesCurrentWithItsRule)
{
    const auto settings = Make<CItemLogicSettings>("Rules", "CItemLogicSettings");
    SetText(*settings, "Drop Item On Wrong Move", "1");
    ReloadScene(false);
    const auto loaded = std::dynamic_pointer_cast<CItemLogicSettings>(FindInScene("Rules"));
    ASSERT_NE(loaded, nullptr);
    EXPECT_EQ(CItemLogicSettings::GetCurrent(), loaded);
    EXPECT_TRUE(CItemLogicSettings::GetDropItemOnWrongMove());
}
} // namespace ItemLogicSettingsTests
