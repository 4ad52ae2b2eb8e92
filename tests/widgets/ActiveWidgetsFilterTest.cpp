// The input filter: active widgets, the levels with their blocked and allowed
// classes and objects (the most derived match wins), gestures and the
// disabled switch.
#include "input/ActiveWidgetsFilter.h"

#include "WidgetTestSupport.h"

#include <gtest/gtest.h>

using namespace Tarvo;
using namespace Tarvo::Test;

namespace
{
class ActiveWidgetsFilterTest : public WidgetFixture
{
protected:
    void SetUp() override
    {
        WidgetFixture::SetUp();
        m_plain = MakeWidget("plain", 0, 0, 10, 10);
        m_item = MakeWidget("item", 0, 0, 10, 10, nullptr, "CTestItem");
    }
    std::shared_ptr<IHierarchyObject> Plain() { return m_plain; }
    std::shared_ptr<IHierarchyObject> Item() { return m_item; }

    CActiveWidgetsFilter m_filter;
    std::shared_ptr<CTestWidget> m_plain;
    std::shared_ptr<CTestWidget> m_item;
};

template <typename Filter>
concept NarrowsGestures = requires(Filter& filter, std::set<int>& kinds)
{
    filter.FilterGestures(nullptr, kinds);
};
} // namespace

TEST_F(ActiveWidgetsFilterTest, TheMostDerivedClassMatchOfTheTopLevelDecides)
{
    EXPECT_TRUE(m_filter.IsWidgetAllowed(Plain()));
    EXPECT_FALSE(m_filter.IsWidgetAllowed(nullptr));
    EXPECT_EQ(m_filter.GetDescription(), "NO FILTER");

    m_filter.AddBlockedClass("CWidget", INV_ITEM);
    m_filter.AddAllowedClass("CTestItem", INV_ITEM);
    EXPECT_EQ(m_filter.GetDescription(), "INV_ITEM");
    EXPECT_FALSE(m_filter.IsWidgetAllowed(Plain()));
    EXPECT_TRUE(m_filter.IsWidgetAllowed(Item()));
    // An allowed object passes whatever its class.
    m_filter.AddAllowedObject(Plain(), INV_ITEM);
    EXPECT_TRUE(m_filter.IsWidgetAllowed(Plain()));

    // Allowing the base and blocking the subclass: the subclass is nearer, so it is refused.
    m_filter.AddBlockedClass("CTestItem", TUTORIAL);
    m_filter.AddAllowedClass("CWidget", TUTORIAL);
    EXPECT_FALSE(m_filter.IsWidgetAllowed(Item()));
    EXPECT_TRUE(m_filter.IsWidgetAllowed(Plain()));
}

TEST_F(ActiveWidgetsFilterTest, OnlyTheTopLevelCountsAndEmptiedTopLevelsAreDropped)
{
    m_filter.AddBlockedClass("CWidget", MINIGAME);
    m_filter.AddAllowedClass("CWidget", TUTORIAL);
    m_filter.SetAllowedGestures({0}, TUTORIAL);
    EXPECT_TRUE(m_filter.IsWidgetAllowed(Plain()));
    std::set<int> kinds = {0, 1};
    m_filter.FilterGestures(Plain(), kinds);
    EXPECT_EQ(kinds, (std::set<int>{0}));

    // The emptied record stays on top (no gesture restriction) until the next check drops it.
    m_filter.ClearLevel(TUTORIAL);
    EXPECT_EQ(m_filter.GetDescription(), "TUTORIAL");
    EXPECT_FALSE(m_filter.IsWidgetAllowed(Plain()));
    EXPECT_EQ(m_filter.GetDescription(), "MINIGAME");

    // A top level with only gestures is dropped by the next check.
    m_filter.SetAllowedGestures({0}, INGAMEDIALOG);
    m_filter.IsWidgetAllowed(Plain());
    kinds = {0, 1};
    m_filter.FilterGestures(Plain(), kinds);
    EXPECT_EQ(kinds, (std::set<int>{0, 1}));
    m_filter.ClearAll();
    EXPECT_TRUE(m_filter.IsWidgetAllowed(Plain()));
    m_filter.AddBlockedClass("CWidget", 4);
    EXPECT_EQ(m_filter.GetDescription(), "UNKNOWN");
}

TEST_F(ActiveWidgetsFilterTest, ActiveWidgetsAreNeverHitEvenWhileDisabled)
{
    m_filter.AddBlockedClass("CWidget", CUTSCENE);
    m_filter.SetDisabled(true);
    EXPECT_TRUE(m_filter.IsWidgetAllowed(Plain()));
    m_filter.AddActiveWidget(Plain());
    m_filter.AddActiveWidget(Plain());
    EXPECT_FALSE(m_filter.IsWidgetAllowed(Plain()));
    EXPECT_EQ(m_filter.GetDebugLines(), (std::vector<std::string>{"Input filter: CUTSCENE",
                                                                  "Input filter used widget: plain",
                                                                  "Input filter used widget: plain"}));
    // Removed once, both entries go.
    m_filter.RemoveActiveWidget(Plain());
    EXPECT_TRUE(m_filter.IsWidgetAllowed(Plain()));
}

TEST_F(ActiveWidgetsFilterTest, ExemptObjectsKeepTheirGestures)
{
    m_filter.AddBlockedClass("CWidget", EVIDENCE);
    m_filter.SetAllowedGestures({0}, EVIDENCE);
    m_filter.AddGestureExemptObject(Item(), EVIDENCE);
    std::set<int> kinds = {0, 1};
    m_filter.FilterGestures(Item(), kinds);
    EXPECT_EQ(kinds, (std::set<int>{0, 1}));
    m_filter.FilterGestures(Plain(), kinds);
    EXPECT_EQ(kinds, (std::set<int>{0}));
}

// Game objects install and clear levels through the interface; narrowing a
// sequence's gestures belongs to the manager that owns the filter.
TEST_F(ActiveWidgetsFilterTest, OnlyTheOwnedFilterNarrowsGestures)
{
    EXPECT_FALSE(NarrowsGestures<IActiveWidgetsFilter>);
    EXPECT_TRUE(NarrowsGestures<CActiveWidgetsFilter>);
}
