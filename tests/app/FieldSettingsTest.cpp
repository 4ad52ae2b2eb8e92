// The editor settings of fields, read back through the reflection: a field's
// descriptor flags, editor option, precision, step, file filter, group and
// the drop-down list its provider offers. These are what an editing host
// shows a content author; the class tables of the game's families hold what
// content and saves rely on.
#include "EngineClassesTest.h"

#include "reflection/ClassField.h"
#include "reflection/ClassTypeInfo.h"
#include "reflection/DropDownList.h"
#include "reflection/RttiSystem.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

namespace Tarvo::Test
{
namespace
{
// One field's settings. An unset member is not checked.
struct FieldSettingsRow
{
    const char* className;
    const char* field;                      // the field's name (with its prefix: "<prefix>.<name>")
    std::optional<uint32_t> flags = {};     // every descriptor flag
    std::optional<uint32_t> intOption = {}; // the editor option
    std::optional<int> precision = {};
    std::optional<float> step = {};
    const char* fileFilter = nullptr;
    const char* group = nullptr;
    const char* description = nullptr;
    // The names the field's drop-down list offers, in order; empty: not checked.
    std::vector<std::string> listNames = {};
    // Names the list must offer somewhere (for lists of classes that grow).
    std::vector<std::string> listContains = {};
};

std::ostream& operator<<(std::ostream& out, const FieldSettingsRow& row)
{
    return out << row.className << "." << row.field;
}

std::vector<std::string> ListNames(const CClassField& field)
{
    std::vector<std::string> names;
    const DropDownListProvider provider = field.GetListProvider();
    if (!provider)
        return names;
    const std::shared_ptr<CDropDownList> list = provider();
    if (!list)
        return names;
    for (int i = 0; i < list->GetItemCount(); ++i)
        names.push_back(list->GetItemName(i));
    return names;
}

std::shared_ptr<CClassField> FindFieldOf(const CClassTypeInfo& type, const std::string& name)
{
    if (auto field = type.FindFieldByKey(name))
        return field;
    return type.FindField(name, "");
}

// Rows are added by subsystem, lowest layer first; each block is one area's.
const std::vector<FieldSettingsRow>& Rows()
{
    static const std::vector<FieldSettingsRow> rows = {
        // --- engine: reflection, scene, widgets, resources, objects, effects ---

        // --- engine: audio, project, scene objects, 2D scene, effects ---

        // --- the game's areas ---
        {.className = "CRenderToTextureAction",
         .field = "Render Texture Downscale",
         .listNames = {"1", "2", "3", "4", "8", "16"}},
        {.className = "CGameContentFilter", .field = "Content Type", .listNames = {"Standard", "CE", "Extras"}},
        {.className = "CItem", .field = "Type", .listNames = {"Normal", "Partial", "Stack"}},
        {.className = "CInventorySlot", .field = "m_ContentFlight", .flags = 0u},
        {.className = "CInventorySlot", .field = "Item", .flags = 0u},
        {.className = "CGestureTutorialObject",
         .field = "Gesture Names",
         .listNames = {"Tap", "Drag", "Grab", "Pinch", "Rotation", "FirstTouch", "Flick", "LongPress", "Press",
                       "SimpleTouch", "FourTap"}},
        {.className = "CGestureTutorialObject", .field = "Pinch Type", .listNames = {"Any", "ZoomIn", "ZoomOut"}},
        {.className = "CItemAppearancePreset",
         .field = "AppearanceState",
         .listNames = {"Default", "Owner", "Inventory Slot", "IHOS Darken"}},
        {.className = "CHOInventory",
         .field = "Labels area",
         .description = "Select a container for the HO item name labels."},
        {.className = "CHOInventory",
         .field = "Change found item label color",
         .description = "Select this flag to change font color after an item is found."},
        {.className = "CHOInventory",
         .field = "Font",
         .flags = 0u,
         .description = "Font used to display labels in HO inventory."},
        {.className = "CHOInventory",
         .field = "Not found items color",
         .description = "The color used to display names of items which have not been found yet."},
        {.className = "CHOInventory",
         .field = "Found items color",
         .description = "The color used to display names of items which have already been found."},
        {.className = "CHOInventory",
         .field = "Advanced mode.Click count to punish",
         .group = "Advanced mode",
         .description = "Exceeding the number of successive clicks or taps will temporarily disable input (i.e. "
                        "punish the player) and show a visual."},
        {.className = "CHOInventory",
         .field = "Advanced mode.Click time to punish",
         .description = "The interval between punishable clicks or taps."},
        {.className = "CHOInventory",
         .field = "Expert mode.Click count to punish",
         .group = "Expert mode",
         .description = "Exceeding the number of successive clicks or taps will temporarily disable input (i.e. "
                        "punish the player) and show a visual."},
        {.className = "CHOInventory",
         .field = "Expert mode.Click time to punish",
         .description = "The interval between punishable clicks or taps."},
        {.className = "CHOInventory", .field = "Punishment Time", .description = "The duration of the punishment FX."},
        {.className = "CHOInventory", .field = "ShowVisualsOnHoItemFound", .flags = 1u},
        {.className = "CHOSurvey", .field = "HO Image Panel", .description = "Select Panel container for HO images"},
        {.className = "CHOSurvey", .field = "HO Label", .description = "Select Label for HO name"},
        {.className = "CHOSurvey", .field = "HO Dialog", .description = "Select Survey Dialog Panel"},
        {.className = "CDiaryPageGenerator", .field = "Events.OnObjectiveAdded", .group = "Events"},
        {.className = "CDiaryPageGenerator", .field = "Events.OnObjectiveCompleted", .group = "Events"},
        {.className = "CBasicAchievement", .field = "Last State", .flags = 1u, .group = "State"},
        {.className = "CGameMapLocation", .field = "Events.OnLocationClicked", .group = "Events"},
        {.className = "CGameMapLocation", .field = "Events.OnLocationUnzoomed", .group = "Events"},
        {.className = "CDiaryTab", .field = "Events.OnFirstPageReached", .group = "Events"},
        {.className = "CDiaryTab", .field = "Events.OnContentChanged", .group = "Events"},
        {.className = "CDiaryButton", .field = "Events.OnDiaryShow", .group = "Events"},
        {.className = "CDiaryButton", .field = "Events.OnDiaryHide", .group = "Events"},
        {.className = "CDiary", .field = "Events.OnContentRead", .group = "Events"},
        {.className = "CHintSystem", .field = "Events.Hint invoked", .group = "Events"},
        {.className = "CGameMap", .field = "Events.Map Hint Action", .group = "Events"},
        {.className = "CGameMap", .field = "Events.Hide End Action", .group = "Events"},

        // --- the minigames ---
    };
    return rows;
}

class FieldSettingsTest : public EngineClassesTest, public ::testing::WithParamInterface<FieldSettingsRow>
{
};

TEST_P(FieldSettingsTest, ReadsBackAsTheEditorShowsIt)
{
    const FieldSettingsRow& row = GetParam();
    const std::shared_ptr<CClassTypeInfo> type = CRTTISystem::Get().FindType(row.className);
    ASSERT_NE(type, nullptr) << row.className << " is not registered";
    const std::shared_ptr<CClassField> field = FindFieldOf(*type, row.field);
    ASSERT_NE(field, nullptr) << row.className << " has no field " << row.field;
    if (row.flags)
    {
        EXPECT_EQ(field->GetFlags(), *row.flags) << std::hex << "flags of " << row;
    }
    if (row.intOption)
    {
        EXPECT_EQ(field->GetIntOption(), *row.intOption) << "editor option of " << row;
    }
    if (row.precision)
    {
        EXPECT_EQ(int(field->GetPrecision()), *row.precision) << "precision of " << row;
    }
    if (row.step)
    {
        EXPECT_FLOAT_EQ(field->GetStep(), *row.step) << "step of " << row;
    }
    if (row.fileFilter)
    {
        EXPECT_EQ(field->GetFileFilter(), row.fileFilter) << "file filter of " << row;
    }
    if (row.group)
    {
        EXPECT_EQ(field->GetGroup(), row.group) << "group of " << row;
    }
    if (row.description)
    {
        EXPECT_EQ(field->GetDescription(), row.description) << "description of " << row;
    }
    const std::vector<std::string> names = ListNames(*field);
    if (!row.listNames.empty())
    {
        EXPECT_EQ(names, row.listNames) << "drop-down list of " << row;
    }
    for (const std::string& name : row.listContains)
    {
        EXPECT_NE(std::find(names.begin(), names.end(), name), names.end())
            << "the drop-down list of " << row << " does not offer " << name;
    }
}

std::string RowName(const ::testing::TestParamInfo<FieldSettingsRow>& info)
{
    std::string name = std::string(info.param.className) + "_" + info.param.field;
    for (char& c : name)
        if (!std::isalnum(static_cast<unsigned char>(c)))
            c = '_';
    return name + "_" + std::to_string(info.index);
}

INSTANTIATE_TEST_SUITE_P(Fields, FieldSettingsTest, ::testing::ValuesIn(Rows()), RowName);
GTEST_ALLOW_UNINSTANTIATED_PARAMETERIZED_TEST(FieldSettingsTest);
} // namespace
} // namespace Tarvo::Test
