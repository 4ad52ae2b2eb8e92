#include "core/Gestures.h"
#include "core/Kelm.h"
#include "core/KelmEnums.h"
#include "reflection/DropDownList.h"

#include "support/LogCapture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

using namespace Tarvo;

namespace
{
using Items = std::vector<std::pair<int, std::string>>;

Items ToItems(std::span<const SEnumListItem> items)
{
    Items result;
    for (const SEnumListItem& item : items)
        result.emplace_back(item.value, std::string(item.text));
    return result;
}

// The text the editor's list shows for the value; empty when it has none.
std::string ListText(EEnumList list, int value)
{
    for (const SEnumListItem& item : GetEnumListItems(list))
        if (item.value == value)
            return std::string(item.text);
    return {};
}

std::string WithoutSpaces(std::string text)
{
    std::erase(text, ' ');
    return text;
}

// ---- Conversions that refuse a value without a member

struct CheckedCase
{
    const char* enumeration;
    std::string (*toString)(int);
    EEnumList list; // the members and their texts
    bool listDropsSpaces;
};

// Every member of the editor's list converts to its text without a word; every
// other value around them is refused with an error and gives empty.
TEST(EnumTexts, CheckedConversionsGiveTheTextOrLogAndGiveEmpty)
{
    const CheckedCase cases[] = {
        {"EAchievementCategory", &EAchievementCategory::ToString, EEnumList::AchievementCategory, false},
        {"EAchievementEvent", &EAchievementEvent::ToString, EEnumList::AchievementEvent, false},
        {"EAchievementEventAttribute", &EAchievementEventAttribute::ToString,
         EEnumList::AchievementEventAttribute, false},
        // The list writes "ForwardLeft" where the conversion gives "Forward Left".
        {"EGraphCharacterAnimation", &EGraphCharacterAnimation::ToString, EEnumList::GraphCharacterAnimation,
         true},
    };
    for (const CheckedCase& c : cases)
    {
        const std::span<const SEnumListItem> members = GetEnumListItems(c.list);
        ASSERT_FALSE(members.empty()) << c.enumeration;
        Tarvo::Test::LogCapture log;
        int lowest = members[0].value;
        int highest = members[0].value;
        for (const SEnumListItem& member : members)
        {
            const std::string text = c.toString(member.value);
            EXPECT_EQ(c.listDropsSpaces ? WithoutSpaces(text) : text, member.text)
                << c.enumeration << " " << member.value;
            lowest = std::min(lowest, member.value);
            highest = std::max(highest, member.value);
        }
        EXPECT_TRUE(log.Lines().empty()) << c.enumeration;
        for (int value = lowest - 1; value <= highest + 1; ++value)
        {
            if (std::any_of(members.begin(), members.end(),
                            [&](const SEnumListItem& m) { return m.value == value; }))
                continue;
            log.Clear();
            EXPECT_EQ(c.toString(value), "") << c.enumeration << " " << value;
            const std::string message = ":E:0: " + std::to_string(value) + " is not proper value of " +
                                        c.enumeration + ". Failed to convert to string.";
            ASSERT_EQ(log.Lines().size(), 1u) << c.enumeration << " " << value;
            const std::string line = log.Lines()[0];
            EXPECT_EQ(line.substr(line.size() - std::min(line.size(), message.size())), message);
        }
    }
    // The diagonal directions are written with a blank (the list above only
    // compares them with the blanks taken out).
    const Items diagonals = {
        {4, "Forward Left"}, {5, "Forward Right"}, {6, "Backward Left"}, {7, "Backward Right"}};
    for (const auto& [value, text] : diagonals)
        EXPECT_EQ(EGraphCharacterAnimation::ToString(value), text) << value;

    // The achievement states have no list of their own.
    const Items states = {{0, "Accepted"},  {1, "Possible"},  {2, "Rejected"}, {3, "Pending"},
                          {4, "Cancelled"}, {5, "Completed"}, {-1, ""},        {6, ""}};
    for (const auto& [value, text] : states)
        EXPECT_EQ(EAchievementState::ToString(value), text) << value;
}

TEST(EnumTexts, LenientConversionsGiveAFallbackQuietly)
{
    Tarvo::Test::LogCapture log;
    const Items gameContents = {{0, "Standard"}, {1, "CE"}, {2, "Extras"}, {3, "Unknown"}, {-1, "Unknown"}};
    for (const auto& [value, text] : gameContents)
        EXPECT_EQ(GameContentToString(value), text) << value;

    const Items inputFilters = {
        {0, "EVIDENCE"},  {1, "MINIGAME"},      {2, "HO_PUNISH"},        {3, "INV_ITEM"},    {4, "UNKNOWN"},
        {5, "MATCHMANY"}, {6, "CUTSCENE"},      {7, "CURSOR_ANIMATION"}, {8, "SUDDEN_ZOOM"}, {9, "MAPSWITCH"},
        {10, "TUTORIAL"}, {11, "INGAMEDIALOG"}, {12, "UNKNOWN"},         {-1, "UNKNOWN"},
    };
    for (const auto& [value, text] : inputFilters)
        EXPECT_EQ(InputFilterKindToString(value), text) << value;
    EXPECT_TRUE(log.Lines().empty());
}

// ---- Text tables in value order

struct TableCase
{
    const char* enumeration;
    const std::string& (*toString)(unsigned int);
    int (*fromString)(const std::string&);
    std::vector<std::string> texts; // in value order
    std::string fallback;
    int unmatched;
    EEnumList list;
};

const TableCase kTables[] = {
    {"ESceneType",
     &SceneTypeToString,
     &StringToSceneType,
     {"Location", "HO", "Cutscene", "Minigame", "Diary", "Zoom", "Mainmenu", "Dialog", "Unspecified"},
     "Unspecified",
     8,
     EEnumList::SceneType},
    {"EImageContainerFormat",
     &ImageContainerFormatToString,
     &StringToImageContainerFormat,
     {"DDS", "PVR", "PKM"},
     "Unknown",
     4,
     EEnumList::ImageContainerFormat},
    {"ETextureFormat",
     &TextureFormatToString,
     &StringToTextureFormat,
     {"DXT5", "A8R8G8B8", "OGLPVRTC4", "OGL4444", "OGL8888", "ETC1"},
     "Unknown",
     7,
     EEnumList::TextureFormat},
    {"ECompressionPreset",
     &CompressionPresetToString,
     &StringToCompressionPreset,
     {"Compressed", "Optimize For Size", "Optimize For Size (gradients)", "Best Quality"},
     "Unknown",
     5,
     EEnumList::CompressionPreset},
    {"ESoundKind",
     &SoundKindToString,
     &StringToSoundKind,
     {"Sound", "VoiceOver", "Music"},
     "Unknown",
     4,
     EEnumList::SoundKind},
    {"ESoundContainer",
     &SoundContainerToString,
     &StringToSoundContainer,
     {"WAV", "OGG", "CAF", "M4A"},
     "Unknown",
     5,
     EEnumList::SoundContainer},
    {"ESoundCodec",
     &SoundCodecToString,
     &StringToSoundCodec,
     {"PCM", "Vorbis", "AAC", "IMA4", "ALAC"},
     "Unknown",
     6,
     EEnumList::SoundCodec},
    {"ESampleRate",
     &SampleRateToString,
     &StringToSampleRate,
     {"8000", "11025", "16000", "22050", "32000", "44100", "48000"},
     "Unknown",
     8,
     EEnumList::SampleRate},
    {"EBitRate",
     &BitRateToString,
     &StringToBitRate,
     {"Irrelevant", "64k", "80k", "96k", "128k", "160k", "192k", "224k", "256k", "320k"},
     "Unknown",
     11,
     EEnumList::BitRate},
    {"EMovieContainer",
     &MovieContainerToString,
     &StringToMovieContainer,
     {"OGG", "WEBM"},
     "Unknown",
     3,
     EEnumList::MovieContainer},
    {"EMovieCodec",
     &MovieCodecToString,
     &StringToMovieCodec,
     {"Theora", "VP8"},
     "Unknown",
     3,
     EEnumList::MovieCodec},
    {"EQuality",
     &QualityToString,
     &StringToQuality,
     {"VeryLow", "Low", "Default", "High", "VeryHigh"},
     "Unknown",
     6,
     EEnumList::Quality},
    {"EResourceKind",
     &ResourceKindToString,
     &StringToResourceKind,
     {"Texture", "Sound", "Video", "LocalizedText", "Font", "Hitmap", "ImageConatainer"},
     "Unknown",
     11,
     EEnumList::ResourceKind},
    {"EUsageState",
     &UsageStateToString,
     &StringToUsageState,
     {"used", "unused", "missing"},
     "Unknown",
     4,
     EEnumList(-1)},
};

TEST(EnumTexts, TablesConvertEveryValueBothWays)
{
    for (const TableCase& c : kTables)
    {
        const unsigned int count = unsigned(c.texts.size());
        for (unsigned int value = 0; value < count; ++value)
        {
            EXPECT_EQ(c.toString(value), c.texts[value]) << c.enumeration << " " << value;
            EXPECT_EQ(c.fromString(c.texts[value]), int(value)) << c.enumeration << " " << c.texts[value];
        }
        // At and above the table's length: the fallback text.
        EXPECT_EQ(c.toString(count), c.fallback) << c.enumeration;
        EXPECT_EQ(c.toString(count + 1), c.fallback) << c.enumeration;
        EXPECT_EQ(c.toString(100), c.fallback) << c.enumeration;
        EXPECT_EQ(c.toString(0xFFFFFFFFu), c.fallback) << c.enumeration;
        // Texts are compared exactly.
        EXPECT_EQ(c.fromString(""), c.unmatched) << c.enumeration;
        EXPECT_EQ(c.fromString(c.texts[0] + " "), c.unmatched) << c.enumeration;
        EXPECT_EQ(c.fromString(" " + c.texts[0]), c.unmatched) << c.enumeration;
        EXPECT_EQ(c.fromString("Bogus"), c.unmatched) << c.enumeration;
        // The fallback text is no entry of the table (the scene types list it as their last member).
        if (c.fallback == "Unknown")
        {
            EXPECT_EQ(c.fromString("Unknown"), c.unmatched) << c.enumeration;
        }
        // The editor lists the table in value order.
        if (c.list != EEnumList(-1))
        {
            Items expected;
            for (unsigned int value = 0; value < count; ++value)
                expected.emplace_back(int(value), c.texts[value]);
            EXPECT_EQ(ToItems(GetEnumListItems(c.list)), expected) << c.enumeration;
        }
    }
}

TEST(EnumTexts, TextToValueIsCaseSensitive)
{
    EXPECT_EQ(StringToSceneType("Location"), 0);
    EXPECT_EQ(StringToSceneType("location"), 8);
    EXPECT_EQ(StringToSceneType("Unspecified"), 8);
    EXPECT_EQ(StringToTextureFormat("ETC1"), 5);
    EXPECT_EQ(StringToTextureFormat("etc1"), 7);
    EXPECT_EQ(StringToSoundKind("voiceover"), 4);
    EXPECT_EQ(StringToBitRate("64K"), 11);
    EXPECT_EQ(StringToSampleRate("44100 "), 8);
    EXPECT_EQ(StringToResourceKind("ImageContainer"), 11);
    EXPECT_EQ(StringToResourceKind("used"), 11);
    EXPECT_EQ(StringToResourceKind("unused"), 11);
    EXPECT_EQ(StringToUsageState("Used"), 4);
    // Each conversion looks only at its own table.
    EXPECT_EQ(StringToSoundContainer("WEBM"), 5);
    EXPECT_EQ(StringToMovieContainer("WAV"), 3);
}

TEST(EnumTexts, LowerCaseContainerTextsAndMovieExtensions)
{
    const std::pair<unsigned int, const char*> lower[] = {
        {0, "dds"}, {1, "pvr"}, {2, "pkm"}, {3, "unknown"}, {7, "unknown"}};
    for (const auto& [value, text] : lower)
    {
        std::string out = "previous";
        EXPECT_EQ(&ImageContainerFormatToLowerString(out, value), &out);
        EXPECT_EQ(out, text) << value;
    }
    EXPECT_EQ(MovieContainerExtension(0), "ogv");
    EXPECT_EQ(MovieContainerExtension(1), "webm");
    EXPECT_EQ(MovieContainerExtension(2), "Unknown");
}

TEST(EnumTexts, ValueTypeNames)
{
    const std::pair<int, const char*> cases[] = {
        {2, "INT"},       {3, "FLOAT"},   {4, "DOUBLE"},   {5, "BOOL"},        {6, "string"},
        {7, "REFERENCE"}, {8, "VEC2"},    {9, "VEC3"},     {10, "QUATERNION"}, {11, "COLOR"},
        {12, "FILENAME"}, {13, "FONT"},   {14, "NONE"},    {15, "TEXT"},       {16, ""},
        {0, "UNKNOWN"},   {1, "UNKNOWN"}, {17, "UNKNOWN"}, {-5, "UNKNOWN"},
    };
    for (const auto& [code, text] : cases)
        EXPECT_EQ(ValueTypeToString(code), text) << code;
}

TEST(EnumTexts, AtlasCategoryNumbering)
{
    const std::pair<int, int> slotToNumber[] = {{0, 1}, {1, 2}, {2, 3}, {3, 4}, {4, 1}, {-1, 1}, {100, 1}};
    for (const auto& [slot, number] : slotToNumber)
        EXPECT_EQ(AtlasCategorySlotToNumber(slot), number) << slot;
    const std::pair<int, int> numberToSlot[] = {{1, 0}, {2, 1}, {3, 2}, {4, 3}, {0, 5}, {5, 5}, {-1, 5}};
    for (const auto& [number, slot] : numberToSlot)
        EXPECT_EQ(AtlasCategoryNumberToSlot(number), slot) << number;
}

// ---- The editor's lists, in list order

TEST(EnumLists, MembersInListOrder)
{
    const std::pair<EEnumList, Items> cases[] = {
        {EEnumList::AchievementCategory,
         {{0, "Unknown"},
          {1, "Achievement"},
          {2, "Action"},
          {3, "Friend"},
          {4, "Game"},
          {5, "HiddenObject"},
          {6, "Hint"},
          {7, "Item"},
          {8, "Level"},
          {9, "Minigame"},
          {10, "Difficulty"}}},
        {EEnumList::AchievementEvent,
         {{0, "None"},
          {1, "Enter"},
          {2, "Leave"},
          {3, "Start"},
          {4, "Finish"},
          {9, "Retry"},
          {5, "Collect"},
          {6, "Use"},
          {7, "Invite"},
          {8, "Move"},
          {16, "Change"}}},
        {EEnumList::AchievementEventAttribute,
         {{0, "None"}, {512, "Skip"}, {768, "Cancel"}, {1024, "Good"}, {1280, "Wrong"}}},
        {EEnumList::GraphCharacterAnimation,
         {{0, "Forward"},
          {1, "Backward"},
          {2, "Left"},
          {3, "Right"},
          {4, "ForwardLeft"},
          {5, "ForwardRight"},
          {6, "BackwardLeft"},
          {7, "BackwardRight"},
          {8, "None"},
          {9, "Idle"},
          {10, "Auto"},
          {11, "Custom"}}},
        {EEnumList::GameContent, {{0, "Standard"}, {1, "CE"}, {2, "Extras"}}},
        {EEnumList::Difficulty, {{0, "Casual"}, {1, "Advanced"}, {2, "Expert (Lagacy mode)"}, {3, "Expert"}}},
        {EEnumList::BlendMode,
         {{0, "None"}, {2, "Additive"}, {1, "Transparent"}, {3, "Subtract"}, {4, "ReplaceColor"}}},
        {EEnumList::ShapeType,
         {{0, "Point"}, {1, "Line"}, {2, "Circle"}, {4, "Rectangle"}, {3, "Elipse"}, {5, "FromHitmap"}}},
        {EEnumList::SocialService, {{0, "None"}, {1, "GameCenter"}, {2, "Facebook"}}},
        {EEnumList::WallpaperResolution,
         {{0, "1920x1080"}, {1, "1400x1050"}, {2, "1366x768"}, {3, "1024x768"}, {4, "1024x600"}}},
        {EEnumList::DesktopResolution, {{0, "1024x768"}, {1, "1280x768"}, {2, "1366x768"}}},
        {EEnumList::HorizontalAlignment, {{2, "Center"}, {0, "Left"}, {1, "Right"}}},
        {EEnumList::VerticalAlignment, {{0, "None"}, {1, "Top"}, {2, "Center"}, {3, "Bottom"}, {4, "Fill"}}},
        {EEnumList::InterpolationType, {{0, "None"}, {1, "Linear"}, {2, "Jump"}, {3, "Smooth"}, {4, "Step"}}},
        {EEnumList::FadeType, {{0, "FadeIn"}, {1, "FadeOut"}}},
        {EEnumList::ZoomDirection, {{0, "Any"}, {1, "ZoomIn"}, {2, "ZoomOut"}}},
        {EEnumList::Direction, {{0, "Left"}, {1, "Right"}, {2, "Up"}, {3, "Down"}, {4, "None"}}},
        {EEnumList::LocationKind, {{0, "Location"}, {1, "Cutscene"}, {2, "Mainmenu"}}},
        {EEnumList::InsideOutside, {{0, "Outside"}, {1, "Inside"}, {2, "Custom"}}},
        {EEnumList::LoadSaveMode, {{0, "LOAD"}, {1, "SAVE"}}},
        {EEnumList::NormalHigh, {{0, "Normal"}, {1, "High"}}},
        {EEnumList::DeviceType,
         {{0, "Windows"}, {1, "Mac OS X"}, {2, "iOS"}, {3, "Android"}, {4, "Metro"}, {5, "Phone8"}}},
    };
    for (const auto& [list, items] : cases)
        EXPECT_EQ(ToItems(GetEnumListItems(list)), items) << int(list);
    EXPECT_TRUE(GetEnumListItems(EEnumList(-1)).empty());
}

TEST(EnumLists, NamedMembersMatchTheirListValues)
{
    // The member names in code and the values the editor stores agree: each
    // named member reads back as its own name.
    const std::pair<std::string, std::string> cases[] = {
        {ListText(EEnumList::BlendMode, EBlendMode::Additive), "Additive"},
        {ListText(EEnumList::BlendMode, EBlendMode::Transparent), "Transparent"},
        {ListText(EEnumList::ShapeType, EShapeType::Rectangle), "Rectangle"},
        {ListText(EEnumList::ShapeType, EShapeType::Elipse), "Elipse"},
        {ListText(EEnumList::HorizontalAlignment, EHorizontalAlignment::Center), "Center"},
        {EAchievementEvent::ToString(EAchievementEvent::Retry), "Retry"},
        {EAchievementEvent::ToString(EAchievementEvent::Change), "Change"},
        {EAchievementEventAttribute::ToString(EAchievementEventAttribute::Wrong), "Wrong"},
        {SceneTypeToString(ESceneType::Unspecified), "Unspecified"},
        {ResourceKindToString(EResourceKind::ImageContainer), "ImageConatainer"},
        {InputFilterKindToString(EInputFilterKind::MatchMany), "MATCHMANY"},
    };
    for (const auto& [text, name] : cases)
        EXPECT_EQ(text, name);
}

// The list as the editor gets it: (value, text) of each item in order.
Items ListItems(const CDropDownList& list)
{
    Items result;
    for (int i = 0; i < list.GetItemCount(); ++i)
        result.emplace_back(list.GetItemIntValue(i), list.GetItemName(i));
    return result;
}

TEST(EnumLists, BuildersFillAnIntegerListThroughTheCore)
{
    ASSERT_NE(CKelm::CreateCore(), nullptr);
    std::shared_ptr<CDropDownList> list;
    FillEnumList(EEnumList::BlendMode, list);
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(list->GetType(), kIntegerListType);
    EXPECT_EQ(
        ListItems(*list),
        (Items{{0, "None"}, {2, "Additive"}, {1, "Transparent"}, {3, "Subtract"}, {4, "ReplaceColor"}}));

    // Every call makes a new list.
    std::shared_ptr<CDropDownList> second;
    FillEnumList(EEnumList::SceneType, second);
    ASSERT_NE(second, nullptr);
    EXPECT_NE(second, list);
    EXPECT_EQ(second->GetItemCount(), 9);
    EXPECT_EQ(second->GetItemName(8), "Unspecified");

    std::shared_ptr<CDropDownList> gestures;
    FillGestureTypeList(gestures);
    ASSERT_NE(gestures, nullptr);
    EXPECT_EQ(ListItems(*gestures), ToItems(GetGestureTypeListItems()));
    CKelm::DestroyCore();

    // Without a core no list is made.
    Tarvo::Test::LogCapture log;
    FillEnumList(EEnumList::BlendMode, list);
    EXPECT_EQ(list, nullptr);
    FillGestureTypeList(gestures);
    EXPECT_EQ(gestures, nullptr);
    EXPECT_TRUE(log.Contains("Try to get IKelm before initialization"));
}

// ---- Gestures

TEST(GestureTexts, KindsAndStates)
{
    const Items kinds = {
        {0, "Tap"},           {1, "Drag"},          {2, "Grab"},          {3, "Pinch"},
        {4, "Rotation"},      {5, "FirstTouch"},    {6, "Flick"},         {7, "LongPress"},
        {8, "Press"},         {9, "SimpleTouch"},   {10, "FourTap"},      {11, "UserGesture0"},
        {12, "UserGesture1"}, {13, "UserGesture2"}, {14, "UserGesture3"}, {15, "UserGesture4"},
        {16, "UserGesture5"}, {17, "UserGesture6"}, {18, "UserGesture7"}, {19, "UserGesture8"},
        {20, "UserGesture9"}, {21, "Unknown"},      {100, "Unknown"},
    };
    for (const auto& [kind, text] : kinds)
        EXPECT_EQ(GestureTypeToString(unsigned(kind)), text) << kind;
    EXPECT_EQ(GestureTypeToString(0xFFFFFFFFu), "Unknown");

    const Items states = {{0, "Possible"}, {1, "Waiting"},   {2, "Recognized"}, {3, "Began"},  {4, "Updated"},
                          {5, "Ended"},    {6, "Cancelled"}, {7, "Failed"},     {8, "Unknown"}};
    for (const auto& [state, text] : states)
        EXPECT_EQ(GestureStateToString(unsigned(state)), text) << state;
}

TEST(GestureTexts, TheEditorListOffersEveryKindButFourTapUnderItsKindValue)
{
    // Every kind in order, each read back as the text it is offered with.
    Items expected;
    for (unsigned int kind = 0; kind <= 20; ++kind)
        if (kind != 10) // FourTap
            expected.emplace_back(int(kind), GestureTypeToString(kind));
    EXPECT_EQ(ToItems(GetGestureTypeListItems()), expected);
}
} // namespace
