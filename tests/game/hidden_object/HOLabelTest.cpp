// The name labels of a hidden-object inventory: the grid of columns they
// stand in, their texts, counters and colours, and the label scenarios.
#include "../../support/LogCapture.h"
#include "../../support/NullInput.h"
#include "../actions/ActionTestSupport.h"
#include "game/hidden_object/HOInstance.h"
#include "game/hidden_object/HOInventory.h"
#include "game/hidden_object/HOItem.h"
#include "game/hidden_object/HOLabelLayout.h"
#include "game/zoom/ZoomScene.h"
#include "input/ActiveWidgetsFilter.h"
#include "objects/Scenario.h"
#include "objects/Track.h"
#include "objects/TweenAction.h"
#include "game/hidden_object/HOMechanics.h"
#include "effects/ParticleEffect2D.h"
#include "scene2d/Object2DFlight.h"
#include "reflection/Property.h"
#include "scene/Hierarchy.h"
#include "scene/ObjectCollection.h"
#include "widgets/Label.h"
#include "widgets/Panel.h"

#include <gtest/gtest.h>

#include <limits>

using namespace Tarvo;
using namespace Tarvo::Test;

namespace
{
struct GridRow
{
    const char* name;
    std::vector<float> widths;
    float areaWidth, areaHeight;
    unsigned maxColumns;
    bool oldLogic;
    bool found, placed;
    int columns, rows;
    // Per label, in the order given.
    std::vector<vec2> positions;
};

// Widest first, column by column; the first grid with the fewest empty cells
// that fits; the new logic's spread when none fits.
TEST(HOLabelGridTest, TheLabelsStandInTheFirstGridThatFits)
{
    const GridRow rows[] = {
        {"six labels: three columns of two, widest first",
         {120, 100, 90, 80, 60, 50}, 400, 100, 100, true, true, true, 3, 2,
         {{20, 27}, {20, 53}, {185, 27}, {185, 53}, {320, 27}, {320, 53}}},
        {"given out of order, placed by width",
         {50, 120, 80, 100, 60, 90}, 400, 100, 100, true, true, true, 3, 2,
         {{320, 53}, {20, 27}, {185, 53}, {20, 53}, {320, 27}, {185, 27}}},
        // No divisor of 5 fits; one empty cell is admitted before two.
        {"five labels: three columns, one cell empty",
         {120, 100, 90, 80, 60}, 400, 100, 100, true, true, true, 3, 2,
         {{20, 27}, {20, 53}, {185, 27}, {185, 53}, {320, 27}}},
        {"no column allowed: nothing placed", {120, 100}, 400, 100, 0, true, false, false, 0, 0, {}},
        {"no column allowed, new logic: nothing placed either", {120, 100}, 400, 100, 0, false, false, false, 0, 0, {}},
        {"too low, old logic: nothing moves", {150, 150, 150, 150}, 400, 20, 100, true, false, false, 0, 0, {}},
        // Two columns spread over the width (250 apart: (400 - 150) / 1 - 0.5,
        // rounded), the lines squeezed to fill the height exactly.
        {"too low, new logic: spread", {150, 150, 150, 150}, 400, 20, 100, false, false, true, 2, 2,
         {{0, -4}, {0, 5}, {250, -4}, {250, 5}}},
        // Four columns of two leave the last empty: the spread measures the
        // last label instead ((400 - 60) / 3 - 0.5 apart).
        {"spread with an empty last column", {100, 90, 80, 70, 60}, 400, 10, 4, false, false, true, 4, 2,
         {{0, -7}, {0, -2}, {113, -7}, {113, -2}, {226, -7}}},
    };
    for (const GridRow& row : rows)
    {
        SCOPED_TRACE(row.name);
        SHOLabelGridSettings settings;
        settings.areaWidth = row.areaWidth;
        settings.areaHeight = row.areaHeight;
        settings.maxColumns = row.maxColumns;
        settings.columnSpacing = 0.5f;
        settings.minLineSpacing = 0.2f;
        settings.maxLineSpacing = 0.3f;
        settings.useOldLogic = row.oldLogic;
        const SHOLabelGrid grid = ComputeLabelGrid(row.widths, 20.0f, settings);
        EXPECT_EQ(grid.found, row.found);
        EXPECT_EQ(grid.placed, row.placed);
        if (!row.placed)
            continue;
        EXPECT_EQ(grid.columns, row.columns);
        EXPECT_EQ(grid.rows, row.rows);
        ASSERT_EQ(grid.positions.size(), row.positions.size());
        for (size_t i = 0; i < row.positions.size(); ++i)
        {
            EXPECT_FLOAT_EQ(grid.positions[i].x, row.positions[i].x) << "label " << i;
            EXPECT_FLOAT_EQ(grid.positions[i].y, row.positions[i].y) << "label " << i;
        }
    }
}

// An area width set by content may be any float: one far past the count
// of columns the labels could fill takes them all, side by side.
TEST(HOLabelGridTest, AnAreaFarWiderThanAnyScreenTakesEveryLabelInOneLine)
{
    for (const float width : {1e30f, std::numeric_limits<float>::infinity()})
    {
        SCOPED_TRACE(width);
        SHOLabelGridSettings settings;
        settings.areaWidth = width;
        settings.areaHeight = 100.0f;
        settings.maxColumns = 100;
        const SHOLabelGrid grid = ComputeLabelGrid({120.0f, 100.0f, 90.0f}, 20.0f, settings);
        EXPECT_TRUE(grid.found);
        EXPECT_EQ(grid.columns, 3);
        EXPECT_EQ(grid.rows, 1);
    }
}

// Half a pixel rounds up, anything less than a pixel below zero to zero.
TEST(HOLabelGridTest, PositionsRoundHalfUpToWholePixels)
{
    SHOLabelGridSettings settings;
    settings.areaWidth = 125.0f;
    settings.areaHeight = 20.0f;
    settings.maxLineSpacing = 0.0f;
    settings.minLineSpacing = 0.0f;
    // One label of 100 in 125: x0 = 12.5; the line 20 high fills the area.
    SHOLabelGrid grid = ComputeLabelGrid({100.0f}, 20.0f, settings);
    ASSERT_TRUE(grid.found);
    EXPECT_FLOAT_EQ(grid.positions[0].x, 13.0f);
    EXPECT_FLOAT_EQ(grid.positions[0].y, 0.0f);
    // 21.4 high in 20: y0 = -0.7.
    grid = ComputeLabelGrid({100.0f}, 21.4f, SHOLabelGridSettings{125.0f, 20.0f, 100, 0.5f, -0.1f, 0.0f, true});
    ASSERT_TRUE(grid.found);
    EXPECT_FLOAT_EQ(grid.positions[0].y, 0.0f);
}

class HOLabelTest : public ActionFixture
{
protected:
    std::shared_ptr<CHOItem> Item(const std::string& name)
    {
        auto item = Make<CHOItem>(name, "CHOItem", m_room);
        if (item)
        {
            item->SetNameKey(name);
            item->SetWidth(20.0f);
            item->SetHeight(20.0f);
        }
        return item;
    }
    // A room with three Coins, a Vase and an item of an empty name, all of
    // one run, and the inventory with its labels area of 400 x 100.
    void Build()
    {
        m_scene->EnterLocation();
        m_room = Make<CWidget>("Room", "CWidget");
        m_coins = {Item("Coin"), Item("Coin"), Item("Coin")};
        m_vase = Item("Vase");
        m_nameless = Item("");
        m_inventory = Make<CHOInventory>("Inventory", "CHOInventory");
        m_area = Make<CWidget>("Area", "CWidget", m_inventory);
        m_area->SetWidth(400.0f);
        m_area->SetHeight(100.0f);
        Refer(*m_inventory, "Labels area", m_area);
        SetText(*m_inventory, "Not found items color", "1:1:1:1");
        SetText(*m_inventory, "Found items color", "1:0:0:1");
        m_strike = Make<CScenario>("Strike", "CScenario");
        SetText(*m_strike, "Force scenario time", "1");
        SetText(*m_strike, "Forced scenario time", "1");
        Refer(*m_inventory, "Inv Item found scenario", m_strike);
        m_run = Make<CHOInstance>("Run", "CHOInstance");
        Refer(*m_run, "HO Scene Root", m_room);
        m_run->SetRequiredItemsCount(5);
        Refer(*m_run, "Required item 1", m_coins[0]);
        Refer(*m_run, "Required item 2", m_vase);
        Refer(*m_run, "Required item 3", m_nameless);
        m_run->LinkItems();
    }
    std::vector<std::shared_ptr<CLabel>> Labels() const
    {
        std::vector<std::shared_ptr<CLabel>> labels;
        const auto found = m_area->FindObjectsOfType(CLabel::GetStaticTypeInfo());
        for (int i = 0; found && i < found->GetCount(); ++i)
            labels.push_back(std::dynamic_pointer_cast<CLabel>(found->GetObject(i)));
        return labels;
    }
    std::vector<std::string> Texts() const
    {
        std::vector<std::string> texts;
        for (const auto& label : Labels())
            texts.push_back(label->GetText());
        return texts;
    }
    // The label scenario copies of the last layout: playing, and at their end.
    void Copies(int& playing, int& ended) const
    {
        playing = ended = 0;
        const auto parent = std::dynamic_pointer_cast<CHierarchyObject>(m_inventory->FindChildByName("TempObjectsParent"));
        if (!parent)
            return;
        for (const auto& child : parent->GetChildren())
            if (const auto copy = std::dynamic_pointer_cast<CScenario>(child))
                (copy->IsPlaying() ? playing : ended) += 1;
    }

    std::shared_ptr<CWidget> m_room, m_area;
    std::vector<std::shared_ptr<CHOItem>> m_coins;
    std::shared_ptr<CHOItem> m_vase, m_nameless;
    std::shared_ptr<CHOInventory> m_inventory;
    std::shared_ptr<CScenario> m_strike;
    std::shared_ptr<CHOInstance> m_run;
};

// The run's names get one label each, made when the area has none; a name
// shared by three counts them; the counter turns to the found colour once
// all three are in and the third's arrival plays the strike from its start.
TEST_F(HOLabelTest, ANameOfSeveralItemsCountsThemAndTurnsFoundWithTheLast)
{
    Build();
    m_run->StartHoGame();
    ASSERT_TRUE(m_run->IsRunning());
    ASSERT_EQ(m_inventory->GetInventoryItems().size(), 5u);
    EXPECT_EQ(Texts(), (std::vector<std::string>{"Coin 0/3", "Vase", "HO NO NAME"}));
    for (const auto& label : Labels())
    {
        EXPECT_EQ(label->GetName().rfind("mojLabel", 0), 0u) << label->GetName();
        EXPECT_EQ(label->GetColor(), color(1.0f, 1.0f, 1.0f, 1.0f));
    }
    m_coins[0]->PickItem();
    EXPECT_EQ(Texts()[0], "Coin 1/3");
    EXPECT_EQ(Labels()[0]->GetColor(), color(1.0f, 1.0f, 1.0f, 1.0f)) << "not found items color";
    int playing = 0, ended = 0;
    Copies(playing, ended);
    EXPECT_EQ(playing + ended, 0) << "no name complete yet";
    m_vase->PickItem();
    Copies(playing, ended);
    EXPECT_EQ(playing, 1) << "the vase's label strikes from its start";
    m_coins[1]->PickItem();
    Copies(playing, ended);
    EXPECT_EQ(playing, 0) << "a counter step replays nothing";
    EXPECT_EQ(ended, 1) << "the vase's strike shown at its end";
    m_coins[2]->PickItem();
    EXPECT_EQ(Texts()[0], "Coin 3/3");
    EXPECT_EQ(Labels()[0]->GetColor(), color(1.0f, 0.0f, 0.0f, 1.0f)) << "found items color";
    Copies(playing, ended);
    EXPECT_EQ(playing, 1) << "the coins' strike plays from its start";
    EXPECT_EQ(ended, 1);
    // A second layout of the same items gives the same labels.
    const std::vector<std::shared_ptr<CLabel>> before = Labels();
    m_inventory->RefreshInventoryElements();
    EXPECT_EQ(Labels(), before);
    EXPECT_EQ(Texts(), (std::vector<std::string>{"Coin 3/3", "Vase", "HO NO NAME"}));
}

// An input whose only part is its filter of active widgets.
class FilterInput final : public NullInput
{
public:
    IActiveWidgetsFilter* GetActiveWidgetsFilter() override { return &filter; }
    CActiveWidgetsFilter filter;
};

// A tutorial that blocks every widget at its level still lets the running
// run's item labels through, once the run has added them; nothing else.
TEST_F(HOLabelTest, TheRunsItemLabelsStayUsableUnderATutorialFilter)
{
    Build();
    const auto input = std::make_shared<FilterInput>();
    CKelm::GetServiceSlots().input = input;
    m_run->StartHoGame();
    ASSERT_TRUE(m_run->IsRunning());
    input->filter.AddBlockedClass("CWidget", EInputFilterLevel::TUTORIAL);
    const std::vector<std::shared_ptr<CLabel>> labels = Labels();
    ASSERT_EQ(labels.size(), 3u);
    for (const auto& label : labels)
        EXPECT_FALSE(input->filter.IsWidgetAllowed(label)) << label->GetName();

    m_run->AddItemLabelsToInputFilter();
    for (const auto& label : labels)
        EXPECT_TRUE(input->filter.IsWidgetAllowed(label)) << label->GetName();
    EXPECT_FALSE(input->filter.IsWidgetAllowed(m_room)) << "only the labels";
    CKelm::GetServiceSlots().input = nullptr;
}

// Existing labels of the area are reused in tree order and surplus ones are
// destroyed.
TEST_F(HOLabelTest, TheAreasLabelsAreReusedAndTheSurplusDestroyed)
{
    Build();
    auto first = Make<CLabel>("Mine", "CLabel", m_area);
    const auto box = Make<CWidget>("Box", "CWidget", m_area);
    auto second = Make<CLabel>("Deep", "CLabel", box);
    auto third = Make<CLabel>("Spare", "CLabel", m_area);
    auto fourth = Make<CLabel>("Spare 2", "CLabel", m_area);
    m_run->StartHoGame();
    std::vector<std::shared_ptr<CLabel>> labels = Labels();
    ASSERT_EQ(labels.size(), 3u);
    EXPECT_EQ(labels[0], first);
    EXPECT_EQ(labels[1], second) << "in tree order";
    EXPECT_EQ(labels[2], third);
    EXPECT_FALSE(fourth->GetParent()) << "destroyed";
    EXPECT_EQ(m_coins[2]->GetLabel(), first) << "every Coin points at its label";
}

// "Labels area" takes any 2D object, not only a widget: the labels go under
// a plain 2D group and the layout measures the group.
TEST_F(HOLabelTest, APlainTwoDimensionalObjectHoldsTheLabels)
{
    Build();
    const auto group = Make<CHierarchyObject2D>("Group", "CHierarchyObject2D", m_inventory);
    group->SetWidth(300.0f);
    group->SetHeight(80.0f);
    Refer(*m_inventory, "Labels area", group);
    ASSERT_NE(m_inventory->GetEffects(), nullptr);
    EXPECT_EQ(m_inventory->GetEffects()->GetLabelContainer(), group);
    EXPECT_FLOAT_EQ(m_inventory->GetLabelsAreaWidth(), 300.0f);
    EXPECT_FLOAT_EQ(m_inventory->GetLabelsAreaHeight(), 80.0f);
    m_run->StartHoGame();
    const auto found = group->FindObjectsOfType(CLabel::GetStaticTypeInfo());
    ASSERT_NE(found, nullptr);
    EXPECT_EQ(found->GetCount(), 3);
    EXPECT_TRUE(Labels().empty()) << "none under the old area";
}
// The inventory places labels of set widths in its area's grid; centred,
// each takes its column's width; without a fitting grid it logs the error
// and (old logic) leaves them where they are.
TEST_F(HOLabelTest, TheInventoryPlacesItsLabelsInColumns)
{
    Build();
    SetText(*m_inventory, "Item name spacing", "0.5");
    SetText(*m_inventory, "Min line spacing", "0.2");
    SetText(*m_inventory, "Max line spacing", "0.3");
    std::vector<std::shared_ptr<CBaseLabel>> labels;
    for (const float width : {80.0f, 120.0f, 60.0f, 100.0f, 50.0f, 90.0f})
    {
        auto label = Make<CLabel>("L" + std::to_string(labels.size()), "CLabel", m_area);
        label->SetWidth(width);
        label->SetHeight(20.0f);
        label->SetPosition(vec2(-5.0f, -5.0f));
        labels.push_back(label);
    }
    const auto effects = std::dynamic_pointer_cast<CHOStdEffects>(m_inventory->GetEffects());
    ASSERT_NE(effects, nullptr);
    effects->SetHoItemLabelPositions(labels);
    const vec2 expected[] = {{185, 53}, {20, 27}, {320, 27}, {20, 53}, {320, 53}, {185, 27}};
    for (size_t i = 0; i < labels.size(); ++i)
    {
        EXPECT_EQ(labels[i]->GetPosition(), expected[i]) << "label " << i;
        EXPECT_EQ(labels[i]->GetHorizontalAlign(), 0);
    }
    SetText(*m_inventory, "Center horizontal labels", "1");
    effects->SetHoItemLabelPositions(labels);
    const float columnWidths[] = {90, 120, 60, 120, 60, 90};
    for (size_t i = 0; i < labels.size(); ++i)
    {
        EXPECT_FLOAT_EQ(labels[i]->GetWidth(), columnWidths[i]) << "label " << i;
        EXPECT_EQ(labels[i]->GetHorizontalAlign(), 2);
    }

    SetText(*m_inventory, "Max label columns count", "0");
    for (const auto& label : labels)
        label->SetPosition(vec2(-5.0f, -5.0f));
    {
        LogCapture log;
        effects->SetHoItemLabelPositions(labels);
        EXPECT_EQ(log.Count("couldn't find good enough solution to place labels in inventory, sorry"), 1u);
        EXPECT_FALSE(log.Contains("Trying to put things right"));
    }
    for (const auto& label : labels)
        EXPECT_EQ(label->GetPosition(), vec2(-5.0f, -5.0f)) << "nothing moves";
    SetText(*m_inventory, "Use old logic", "0");
    LogCapture log;
    effects->SetHoItemLabelPositions(labels);
    EXPECT_TRUE(log.Contains("couldn't find good enough solution to place labels in inventory, sorry. Trying to "
                             "put things right"));
    for (const auto& label : labels)
        EXPECT_EQ(label->GetPosition(), vec2(-5.0f, -5.0f)) << "no column to spread over";
}
// The pointer on a name's label shows the item's picture in the hint panel,
// in the item's proportions, and the background under the label; leaving
// takes the background away at once and the picture after the show time,
// unless the pointer comes back first.
TEST_F(HOLabelTest, ThePointerOnANameShowsTheItemsPicture)
{
    Build();
    m_vase->SetWidth(200.0f);
    m_vase->SetHeight(100.0f);
    SetText(*m_vase, "Hint image", "vase_shape.png");
    const auto panel = Make<CPanel>("Sonar", "CPanel");
    const auto background = Make<CPanel>("Glow", "CPanel");
    panel->SetPosition(vec2(30.0f, 40.0f));
    panel->Hide();
    background->Hide();
    Refer(*m_inventory, "Image Hint Panel", panel);
    Refer(*m_inventory, "Image Hint Label Background", background);
    SetText(*m_inventory, "Image Hint Panel Size", "80:80");
    SetText(*m_inventory, "Image Hint Panel Color", "0:0:0:0.5");
    SetText(*m_inventory, "Image Hint Show Time", "1");
    m_run->StartHoGame();
    const std::shared_ptr<CLabel> label = Labels()[1];
    ASSERT_EQ(label->GetText(), "Vase");
    EXPECT_TRUE(label->AcceptsInput()) << "a label with something to find takes the pointer";
    label->SetWidth(60.0f);
    label->SetHeight(20.0f);

    label->MouseEnter(nullptr, vec2());
    EXPECT_TRUE(panel->IsVisible());
    EXPECT_FLOAT_EQ(panel->GetWidth(), 80.0f);
    EXPECT_FLOAT_EQ(panel->GetHeight(), 40.0f);
    EXPECT_EQ(panel->GetTextureName(), "vase_shape.png");
    EXPECT_EQ(panel->GetColor(), color(0.0f, 0.0f, 0.0f, 0.5f));
    EXPECT_EQ(panel->GetPosition(), vec2(30.0f, 40.0f)) << "it keeps its place";
    EXPECT_TRUE(background->IsVisible());
    EXPECT_FLOAT_EQ(background->GetWidth(), 60.0f);
    EXPECT_EQ(background->GetGlobalPosition(), label->GetGlobalPosition() + vec2(30.0f, 10.0f));

    label->MouseLeave(nullptr, vec2());
    EXPECT_FALSE(background->IsVisible());
    for (int frame = 0; frame < 63; ++frame)
        m_inventory->Update(1.0f / 64.0f);
    EXPECT_TRUE(panel->IsVisible()) << "63 frames after leaving";
    m_inventory->Update(1.0f / 64.0f);
    EXPECT_FALSE(panel->IsVisible()) << "64 frames after leaving";

    label->MouseEnter(nullptr, vec2());
    label->MouseLeave(nullptr, vec2());
    for (int frame = 0; frame < 32; ++frame)
        m_inventory->Update(1.0f / 64.0f);
    label->MouseEnter(nullptr, vec2());
    for (int frame = 0; frame < 100; ++frame)
        m_inventory->Update(1.0f / 64.0f);
    EXPECT_TRUE(panel->IsVisible()) << "back on the label before the time ran out";

    m_vase->PickItem();
    EXPECT_TRUE(Labels()[1]->GetNoInput()) << "a found name takes no pointer";
}
// A find with visuals: the item hides at once and a copy of it plays the
// find scenario under "FoundItemsParent", flying to its label; the find
// counts when the scenario ends, 64 frames later. A curved flight from right
// to left bends with a positive amplitude. With the run's effects off only
// the inventory's burst plays and the find counts at once.
TEST_F(HOLabelTest, AFoundItemsCopyFliesToItsLabelAndTheFindCountsAtTheEnd)
{
    Build();
    const auto found = Make<CScenario>("Found", "CScenario");
    SetText(*found, "Force scenario time", "1");
    SetText(*found, "Forced scenario time", "1");
    ASSERT_NE(Make<CHierarchyObject>("Move", "CTrack", found), nullptr);
    const auto burst = Make<CParticleEffect2D>("Burst", "CParticleEffect2D");
    Refer(*m_inventory, "Item found scenario", found);
    Refer(*m_inventory, "Inv Item found FX", burst);
    SetText(*m_inventory, "Item fly to inventory", "1");
    SetText(*m_inventory, "Use Curved HoItem Flight", "1");
    m_vase->SetPosition(vec2(700.0f, 300.0f));
    m_run->StartHoGame();
    ASSERT_TRUE(m_run->IsRunning());

    m_vase->PickItem();
    EXPECT_TRUE(m_vase->IsFound());
    EXPECT_FALSE(m_vase->IsVisible()) << "hidden at once";
    const auto parent = std::dynamic_pointer_cast<CHierarchyObject>(m_inventory->FindChildByName("FoundItemsParent"));
    ASSERT_NE(parent, nullptr);
    ASSERT_EQ(parent->GetChildren().size(), 1u);
    const auto copy = std::dynamic_pointer_cast<CScenario>(parent->GetChildren().front());
    ASSERT_NE(copy, nullptr);
    ASSERT_EQ(copy->GetChildren().size(), 2u) << "its track and the item's copy";
    const auto flying = std::dynamic_pointer_cast<CHOItem>(copy->GetChildren().back());
    ASSERT_NE(flying, nullptr);
    EXPECT_TRUE(flying->IsVisible());
    EXPECT_FALSE(flying->GetInstanceOwner()) << "a decoration";
    const auto curve = std::dynamic_pointer_cast<CObject2DSinFlight>(flying->GetFlight());
    ASSERT_NE(curve, nullptr);
    EXPECT_GT(curve->GetAmplitude(), 0.0f) << "right to left";
    EXPECT_EQ(m_run->GetFoundItems(), 0);
    // A scenario ends just past its time: in the 65th frame of 1/64 s.
    for (int frame = 0; frame < 64; ++frame)
        copy->Update(1.0f / 64.0f);
    EXPECT_EQ(m_run->GetFoundItems(), 0) << "64 frames on";
    copy->Update(1.0f / 64.0f);
    EXPECT_EQ(m_run->GetFoundItems(), 1) << "counted when the scenario ends";
    EXPECT_TRUE(m_vase->IsInInventory());

    SetText(*m_run, "Show Ho Item effects on collect", "0");
    size_t bursts = 0;
    for (const auto& child : m_inventory->GetChildren())
        bursts += std::dynamic_pointer_cast<CParticleEffect2D>(child) ? 1 : 0;
    m_coins[0]->PickItem();
    EXPECT_EQ(m_run->GetFoundItems(), 2) << "no visuals: counted at once";
    size_t after = 0;
    for (const auto& child : m_inventory->GetChildren())
        after += std::dynamic_pointer_cast<CParticleEffect2D>(child) ? 1 : 0;
    EXPECT_EQ(after, bursts + 1) << "the burst still plays";
}
// A find's scenario flies to the end point it is given: the move of its first
// track nearest the chosen end takes the point.
TEST_F(HOLabelTest, ATracksMoveTakesTheEndPointOfTheFlight)
{
    m_scene->EnterLocation();
    const auto flight = Make<CScenario>("Flight", "CScenario");
    const auto track = std::dynamic_pointer_cast<CTrack>(Make<CHierarchyObject>("Move", "CTrack", flight));
    ASSERT_NE(track, nullptr);
    ASSERT_NE(Make<CHierarchyObject>("Fade", "CActionFloat", track), nullptr);
    const auto go = std::dynamic_pointer_cast<CActionVec2>(Make<CHierarchyObject>("Go", "CActionVec2", track));
    const auto back = std::dynamic_pointer_cast<CActionVec2>(Make<CHierarchyObject>("Back", "CActionVec2Sin", track));
    ASSERT_NE(go, nullptr);
    ASSERT_NE(back, nullptr);
    ASSERT_EQ(track->GetActionCount(), 3u);
    go->SetTargetValue(vec2(7.0f, 7.0f));
    back->SetTargetValue(vec2(7.0f, 7.0f));
    CHOEffects::SetTrackEndpoint(flight, vec2(40.0f, 50.0f), true);
    EXPECT_EQ(go->GetTargetValue(), vec2(40.0f, 50.0f));
    EXPECT_EQ(back->GetTargetValue(), vec2(7.0f, 7.0f));
    CHOEffects::SetTrackEndpoint(flight, vec2(-3.0f, 9.0f), false);
    EXPECT_EQ(go->GetTargetValue(), vec2(40.0f, 50.0f));
    EXPECT_EQ(back->GetTargetValue(), vec2(-3.0f, 9.0f));
}
// The find scenario's end point is the label's place in the inventory
// measured from the inventory's upper left corner, wherever its pivot lies.
TEST_F(HOLabelTest, AFindFliesToItsLabelMeasuredFromTheInventorysCorner)
{
    Build();
    const auto found = Make<CScenario>("Found", "CScenario");
    const auto track = std::dynamic_pointer_cast<CTrack>(Make<CHierarchyObject>("Move", "CTrack", found));
    ASSERT_NE(track, nullptr);
    ASSERT_NE(Make<CHierarchyObject>("Go", "CActionVec2", track), nullptr);
    Refer(*m_inventory, "Item found scenario", found);
    SetText(*m_inventory, "Item fly to inventory", "1");
    m_inventory->SetPivot(vec2(10.0f, 5.0f));
    m_vase->SetPosition(vec2(700.0f, 300.0f));
    m_run->StartHoGame();
    ASSERT_TRUE(m_run->IsRunning());
    const vec2 label = m_vase->GetPositionInInventory();
    vec2 corner;
    m_inventory->LocalToGlobal(corner, vec2(0.0f, 0.0f), true);

    m_vase->PickItem();
    const auto parent = std::dynamic_pointer_cast<CHierarchyObject>(m_inventory->FindChildByName("FoundItemsParent"));
    ASSERT_NE(parent, nullptr);
    ASSERT_FALSE(parent->GetChildren().empty());
    const auto copy = std::dynamic_pointer_cast<CScenario>(parent->GetChildren().front());
    ASSERT_NE(copy, nullptr);
    const std::shared_ptr<CTrack> copiedTrack = copy->GetTrack(0);
    ASSERT_NE(copiedTrack, nullptr);
    const auto go = std::dynamic_pointer_cast<CActionVec2>(copiedTrack->GetAction(0));
    ASSERT_NE(go, nullptr);
    EXPECT_FLOAT_EQ(go->GetTargetValue().x, label.x - corner.x);
    EXPECT_FLOAT_EQ(go->GetTargetValue().y, label.y - corner.y);
}
// The particles that follow a found item, made on its hit map, are turned as
// the item is.
TEST_F(HOLabelTest, HitMapParticlesOfAFindAreTurnedAsTheItem)
{
    Build();
    const auto found = Make<CScenario>("Found", "CScenario");
    ASSERT_NE(Make<CHierarchyObject>("Move", "CTrack", found), nullptr);
    const auto trail = Make<CParticleEffect2D>("Trail", "CParticleEffect2D");
    Refer(*m_inventory, "Item found scenario", found);
    Refer(*m_inventory, "Flying item particle", trail);
    SetText(*m_inventory, "Item fly to inventory", "1");
    SetText(*m_inventory, "Particles generated on hitmap", "1");
    m_vase->SetPosition(vec2(700.0f, 300.0f));
    m_vase->SetRotation(30.0f);
    m_run->StartHoGame();
    ASSERT_TRUE(m_run->IsRunning());
    m_vase->PickItem();
    const auto parent = std::dynamic_pointer_cast<CHierarchyObject>(m_inventory->FindChildByName("FoundItemsParent"));
    ASSERT_NE(parent, nullptr);
    std::shared_ptr<CParticleEffect2D> copy;
    for (const auto& child : parent->GetChildren())
        if (auto particle = std::dynamic_pointer_cast<CParticleEffect2D>(child))
            copy = particle;
    ASSERT_NE(copy, nullptr);
    EXPECT_FLOAT_EQ(copy->GetGlobalRotation(), m_vase->GetGlobalRotation());
    EXPECT_FLOAT_EQ(copy->GetGlobalRotation(), 30.0f);
}
// A mini search in a close-up: closing the close-up while a find's copy is
// on its way completes the find at once.
TEST_F(HOLabelTest, ClosingAMiniSearchsCloseUpCompletesItsRunningFind)
{
    m_scene->EnterLocation();
    const auto zooms = Make<CZoomScene>("Zooms", "CZoomScene");
    const auto node = Make<CWidget>("Node", "CWidget", zooms);
    Refer(*zooms, "Content Node", node);
    zooms->OnLoad();
    const auto zoom = Make<CWidget>("Drawer", "CZoomContent", node);
    zoom->SetVisible(false);
    const auto root = Make<CWidget>("Inside", "CWidget", zoom);
    auto key = Make<CHOItem>("Key", "CHOItem", root);
    auto pen = Make<CHOItem>("Pen", "CHOItem", root);
    const auto inventory = Make<CHOInventory>("Tray", "CHOInventory", zoom);
    SetText(*inventory, "Mini Inventory", "1");
    inventory->CreateMechanics();
    const auto found = Make<CScenario>("Found", "CScenario");
    SetText(*found, "Force scenario time", "1");
    SetText(*found, "Forced scenario time", "10");
    ASSERT_NE(Make<CHierarchyObject>("Move", "CTrack", found), nullptr);
    Refer(*inventory, "Item found scenario", found);
    SetText(*inventory, "Item fly to inventory", "1");
    const auto run = Make<CHOInstance>("Mini run", "CHOInstance", zoom);
    Refer(*run, "HO Scene Root", root);
    SetText(*run, "Mini HO Instance", "1");
    Refer(*run, "Required item 1", key);
    Refer(*run, "Required item 2", pen);
    run->SetRequiredItemsCount(2);
    run->LinkItems();
    zoom->Show();
    zooms->AfterShow();
    ASSERT_TRUE(zoom->IsVisible());
    run->StartHoGame();
    ASSERT_TRUE(run->IsRunning()) << "started in the open close-up";
    key->PickItem();
    for (int frame = 0; frame < 8; ++frame)
        m_scene->Update(1.0f / 64.0f);
    EXPECT_EQ(run->GetFoundItems(), 0) << "on its way";
    zoom->Hide();
    EXPECT_EQ(run->GetFoundItems(), 1) << "completed as the close-up closes";
    EXPECT_TRUE(key->IsInInventory());
}
} // namespace
