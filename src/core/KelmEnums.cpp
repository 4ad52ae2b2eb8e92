/*
 * Converts between the numeric values of engine enumerations and their texts, and supplies the
 * value and text pairs that fill editor drop-down lists. Dense enumerations live in lazily built
 * tables where position equals value and which serve both directions; sparse or specially ordered
 * ones live in constant arrays that are searched by value. The conversions differ in how they
 * treat an unknown value: some log an error and return an empty text, the others quietly return a
 * fallback. GetEnumListItems joins both kinds of storage into one view, which FillEnumList copies
 * into a list created by the engine core.
 */
#include "core/KelmEnums.h"

#include "core/DeviceTypes.h"
#include "core/Kelm.h"
#include "kernel/Log.h"
#include "kernel/Utilities.h"
#include "reflection/DropDownList.h"

#include <vector>

namespace Tarvo
{
namespace
{
// ---- Checked conversions

// The text of the value among the items, or the error and the empty text.
std::string CheckedText(std::span<const SEnumListItem> items, int value, const char* enumeration,
                        const char* function)
{
    // A linear search by value, because the items may be out of numerical order or have gaps; the
    // position in the array never matters here.
    for (const SEnumListItem& item : items)
    {
        if (item.value == value)
            return std::string(item.text);
    }
    // The caller passes its own qualified name, so the log names the conversion that was asked and
    // not this helper. The empty text that follows is the caller's only sign of failure.
    LogError(__FILE__, __LINE__, function, 0, "%d is not proper value of %s. Failed to convert to string.",
             value, enumeration);
    return std::string();
}

// ---- Text tables in value order

struct TextTable
{
    // The position of a text is its enumeration value, so inserting or reordering texts renumbers
    // everything behind them. New texts belong at the end, and below the unmatched value.
    std::vector<std::string> texts;
    // Returned by Text() for a value past the end. It is not one of the items unless the table
    // also lists it, so lists built from most tables never offer "Unknown".
    std::string fallback;
    // Returned by Value() for a text that is not in the table. It has to lead back to the fallback
    // text: in SceneTypes it is 8, the position of "Unspecified" itself; in the other tables it
    // lies beyond the last position, as with 4 for the three image container formats.
    int unmatched;
    // The same texts as value and text pairs for drop-down lists. They refer to the strings in
    // texts, so texts must not change after construction, and a copied table would have items that
    // still refer to the source's strings.
    std::vector<SEnumListItem> items;

    TextTable(std::initializer_list<const char*> list, const char* fallbackText, int unmatchedValue)
        : fallback(fallbackText), unmatched(unmatchedValue)
    {
        // All texts are added before any item is made: a growing vector moves its strings, which
        // would leave items made earlier referring to freed memory.
        for (const char* text : list)
            texts.emplace_back(text);
        for (size_t i = 0; i < texts.size(); ++i)
            items.push_back({int(i), texts[i]});
    }

    // The unsigned parameter lets one comparison cover both ends: a negative number converts to a
    // huge one and gets the fallback. The returned reference stays valid until the process ends,
    // because the tables are never deleted.
    const std::string& Text(unsigned int value) const
    {
        return value < texts.size() ? texts[value] : fallback;
    }

    // The comparison is exact and case-sensitive: in Qualities "Low" gives 1, while "low" gives
    // the unmatched value 6.
    int Value(const std::string& text) const
    {
        for (size_t i = 0; i < texts.size(); ++i)
        {
            if (texts[i] == text)
                return int(i);
        }
        return unmatched;
    }
};

// Each table is made on first use and lives until the process ends, so a
// conversion called while other files are still being initialised finds its
// table built rather than empty.
#define TARVO_TEXT_TABLE(name, fallback, unmatched, ...)                                                     \
    const TextTable& name()                                                                                  \
    {                                                                                                        \
        static const TextTable* const table = new TextTable({__VA_ARGS__}, fallback, unmatched);             \
        return *table;                                                                                       \
    }

// Arguments are the accessor's name, the fallback text, the unmatched value and then the texts
// from value 0 upwards. In SceneTypes "Location" is 0 and "Unspecified" is 8, so here the fallback
// is also a real entry that lists offer.
TARVO_TEXT_TABLE(SceneTypes, "Unspecified", 8, "Location", "HO", "Cutscene", "Minigame", "Diary", "Zoom",
                 "Mainmenu", "Dialog", "Unspecified")
TARVO_TEXT_TABLE(ImageContainerFormats, "Unknown", 4, "DDS", "PVR", "PKM")
TARVO_TEXT_TABLE(TextureFormats, "Unknown", 7, "DXT5", "A8R8G8B8", "OGLPVRTC4", "OGL4444", "OGL8888", "ETC1")
TARVO_TEXT_TABLE(CompressionPresets, "Unknown", 5, "Compressed", "Optimize For Size",
                 "Optimize For Size (gradients)", "Best Quality")
TARVO_TEXT_TABLE(SoundKinds, "Unknown", 4, "Sound", "VoiceOver", "Music")
TARVO_TEXT_TABLE(SoundContainers, "Unknown", 5, "WAV", "OGG", "CAF", "M4A")
TARVO_TEXT_TABLE(SoundCodecs, "Unknown", 6, "PCM", "Vorbis", "AAC", "IMA4", "ALAC")
TARVO_TEXT_TABLE(SampleRates, "Unknown", 8, "8000", "11025", "16000", "22050", "32000", "44100", "48000")
TARVO_TEXT_TABLE(BitRates, "Unknown", 11, "Irrelevant", "64k", "80k", "96k", "128k", "160k", "192k", "224k",
                 "256k", "320k")
TARVO_TEXT_TABLE(MovieContainers, "Unknown", 3, "OGG", "WEBM")
TARVO_TEXT_TABLE(MovieExtensions, "Unknown", 3, "ogv", "webm")
TARVO_TEXT_TABLE(MovieCodecs, "Unknown", 3, "Theora", "VP8")
TARVO_TEXT_TABLE(Qualities, "Unknown", 6, "VeryLow", "Low", "Default", "High", "VeryHigh")
TARVO_TEXT_TABLE(ResourceKinds, "Unknown", 11, "Texture", "Sound", "Video", "LocalizedText", "Font", "Hitmap",
                 "ImageConatainer")
TARVO_TEXT_TABLE(UsageStates, "Unknown", 4, "used", "unused", "missing")

#undef TARVO_TEXT_TABLE

// ---- Lists in list order

constexpr SEnumListItem kAchievementCategories[] = {
    {0, "Unknown"}, {1, "Achievement"},  {2, "Action"},      {3, "Friend"},
    {4, "Game"},    {5, "HiddenObject"}, {6, "Hint"},        {7, "Item"},
    {8, "Level"},   {9, "Minigame"},     {10, "Difficulty"},
};
// List order, not numerical order: 9 stands between 4 and 5, and 10 to 15 have no entry. Code that
// reads this array must compare values and not use them as an index.
constexpr SEnumListItem kAchievementEvents[] = {
    {0, "None"},    {1, "Enter"}, {2, "Leave"},  {3, "Start"}, {4, "Finish"},  {9, "Retry"},
    {5, "Collect"}, {6, "Use"},   {7, "Invite"}, {8, "Move"},  {16, "Change"},
};
// Sparse values: a number between them, such as 256, has no entry and makes the checked conversion
// log an error.
constexpr SEnumListItem kAchievementEventAttributes[] = {
    {0, "None"}, {512, "Skip"}, {768, "Cancel"}, {1024, "Good"}, {1280, "Wrong"},
};
// Serves only the checked conversion; GetEnumListItems does not offer it.
constexpr SEnumListItem kAchievementStates[] = {
    {0, "Accepted"}, {1, "Possible"}, {2, "Rejected"}, {3, "Pending"}, {4, "Cancelled"}, {5, "Completed"},
};
// These texts without blanks go to the drop-down list only. A change of the values has to be made
// in the conversion's array below as well.
constexpr SEnumListItem kGraphCharacterAnimations[] = {
    {0, "Forward"},     {1, "Backward"},     {2, "Left"},         {3, "Right"},
    {4, "ForwardLeft"}, {5, "ForwardRight"}, {6, "BackwardLeft"}, {7, "BackwardRight"},
    {8, "None"},        {9, "Idle"},         {10, "Auto"},        {11, "Custom"},
};
// The texts of the conversion, which write the diagonal directions with a blank.
constexpr SEnumListItem kGraphCharacterAnimationTexts[] = {
    {0, "Forward"},      {1, "Backward"},      {2, "Left"},          {3, "Right"},
    {4, "Forward Left"}, {5, "Forward Right"}, {6, "Backward Left"}, {7, "Backward Right"},
    {8, "None"},         {9, "Idle"},          {10, "Auto"},         {11, "Custom"},
};
constexpr SEnumListItem kGameContents[] = {{0, "Standard"}, {1, "CE"}, {2, "Extras"}};
constexpr SEnumListItem kDifficulties[] = {
    {0, "Casual"}, {1, "Advanced"}, {2, "Expert (Lagacy mode)"}, {3, "Expert"}};
// 2 stands before 1, so the list shows "Additive" ahead of "Transparent"; each entry carries its
// own value, so the order affects display only.
constexpr SEnumListItem kBlendModes[] = {
    {0, "None"}, {2, "Additive"}, {1, "Transparent"}, {3, "Subtract"}, {4, "ReplaceColor"}};
constexpr SEnumListItem kShapeTypes[] = {{0, "Point"},     {1, "Line"},   {2, "Circle"},
                                         {4, "Rectangle"}, {3, "Elipse"}, {5, "FromHitmap"}};
constexpr SEnumListItem kSocialServices[] = {{0, "None"}, {1, "GameCenter"}, {2, "Facebook"}};
constexpr SEnumListItem kWallpaperResolutions[] = {
    {0, "1920x1080"}, {1, "1400x1050"}, {2, "1366x768"}, {3, "1024x768"}, {4, "1024x600"}};
constexpr SEnumListItem kDesktopResolutions[] = {{0, "1024x768"}, {1, "1280x768"}, {2, "1366x768"}};
// "Center" comes first in the list although its value is 2.
constexpr SEnumListItem kHorizontalAlignments[] = {{2, "Center"}, {0, "Left"}, {1, "Right"}};
constexpr SEnumListItem kVerticalAlignments[] = {
    {0, "None"}, {1, "Top"}, {2, "Center"}, {3, "Bottom"}, {4, "Fill"}};
constexpr SEnumListItem kInterpolationTypes[] = {
    {0, "None"}, {1, "Linear"}, {2, "Jump"}, {3, "Smooth"}, {4, "Step"}};
constexpr SEnumListItem kFadeTypes[] = {{0, "FadeIn"}, {1, "FadeOut"}};
constexpr SEnumListItem kZoomDirections[] = {{0, "Any"}, {1, "ZoomIn"}, {2, "ZoomOut"}};
constexpr SEnumListItem kDirections[] = {{0, "Left"}, {1, "Right"}, {2, "Up"}, {3, "Down"}, {4, "None"}};
constexpr SEnumListItem kLocationKinds[] = {{0, "Location"}, {1, "Cutscene"}, {2, "Mainmenu"}};
constexpr SEnumListItem kInsideOutside[] = {{0, "Outside"}, {1, "Inside"}, {2, "Custom"}};
constexpr SEnumListItem kLoadSaveModes[] = {{0, "LOAD"}, {1, "SAVE"}};
constexpr SEnumListItem kNormalHigh[] = {{0, "Normal"}, {1, "High"}};
// There is no entry for 4, so InputFilterKindToString(4) gives "UNKNOWN".
constexpr SEnumListItem kInputFilterKinds[] = {
    {0, "EVIDENCE"},  {1, "MINIGAME"},  {2, "HO_PUNISH"},        {3, "INV_ITEM"},
    {5, "MATCHMANY"}, {6, "CUTSCENE"},  {7, "CURSOR_ANIMATION"}, {8, "SUDDEN_ZOOM"},
    {9, "MAPSWITCH"}, {10, "TUTORIAL"}, {11, "INGAMEDIALOG"},
};

// Value types by code, starting with code 2.
constexpr const char* kValueTypes[] = {"INT",       "FLOAT", "DOUBLE", "BOOL",       "string",
                                       "REFERENCE", "VEC2",  "VEC3",   "QUATERNION", "COLOR",
                                       "FILENAME",  "FONT",  "NONE",   "TEXT",       ""};
// Subtracted from a code to get the array index: code 2 is index 0, "INT", and code 15 is index
// 13, "TEXT". The texts must therefore stay in code order without gaps.
constexpr int kFirstValueTypeCode = 2;
} // namespace

// ---- Checked conversions

std::string EAchievementCategory::ToString(int value)
{
    return CheckedText(kAchievementCategories, value, "EAchievementCategory",
                       "Tarvo::EAchievementCategory::ToString");
}

std::string EAchievementEvent::ToString(int value)
{
    return CheckedText(kAchievementEvents, value, "EAchievementEvent", "Tarvo::EAchievementEvent::ToString");
}

std::string EAchievementEventAttribute::ToString(int value)
{
    return CheckedText(kAchievementEventAttributes, value, "EAchievementEventAttribute",
                       "Tarvo::EAchievementEventAttribute::ToString");
}

std::string EAchievementState::ToString(int value)
{
    return CheckedText(kAchievementStates, value, "EAchievementState", "Tarvo::EAchievementState::ToString");
}

std::string EGraphCharacterAnimation::ToString(int value)
{
    // Uses the texts with blanks, so value 4 gives "Forward Left" here, while the drop-down list
    // shows "ForwardLeft" for the same value. The two texts are not interchangeable in a
    // comparison.
    return CheckedText(kGraphCharacterAnimationTexts, value, "EGraphCharacterAnimation",
                       "Tarvo::EGraphCharacterAnimation::ToString");
}

// ---- Lenient conversions

std::string GameContentToString(int value)
{
    // Unlike the checked conversions, an unknown value is not logged and yields a visible text
    // instead of an empty one.
    for (const SEnumListItem& item : kGameContents)
    {
        if (item.value == value)
            return std::string(item.text);
    }
    return "Unknown";
}

std::string InputFilterKindToString(int value)
{
    for (const SEnumListItem& item : kInputFilterKinds)
    {
        if (item.value == value)
            return std::string(item.text);
    }
    return "UNKNOWN";
}

// ---- Table conversions

const std::string& SceneTypeToString(unsigned int value)
{
    return SceneTypes().Text(value);
}
// "Zoom" gives 5. An unknown text gives 8, the same result as "Unspecified", so a caller cannot
// tell the two apart.
int StringToSceneType(const std::string& text)
{
    return SceneTypes().Value(text);
}

const std::string& ImageContainerFormatToString(unsigned int value)
{
    return ImageContainerFormats().Text(value);
}
int StringToImageContainerFormat(const std::string& text)
{
    return ImageContainerFormats().Value(text);
}

std::string& ImageContainerFormatToLowerString(std::string& out, unsigned int value)
{
    // The lower-case text goes into the caller's string because the table's own string is shared
    // and constant. A value outside the table is no failure: the fallback text is lower-cased
    // instead.
    out = Util::ToLower(ImageContainerFormatToString(value));
    return out;
}

const std::string& TextureFormatToString(unsigned int value)
{
    return TextureFormats().Text(value);
}
int StringToTextureFormat(const std::string& text)
{
    return TextureFormats().Value(text);
}

const std::string& CompressionPresetToString(unsigned int value)
{
    return CompressionPresets().Text(value);
}
int StringToCompressionPreset(const std::string& text)
{
    return CompressionPresets().Value(text);
}

const std::string& SoundKindToString(unsigned int value)
{
    return SoundKinds().Text(value);
}
int StringToSoundKind(const std::string& text)
{
    return SoundKinds().Value(text);
}

const std::string& SoundContainerToString(unsigned int value)
{
    return SoundContainers().Text(value);
}
int StringToSoundContainer(const std::string& text)
{
    return SoundContainers().Value(text);
}

const std::string& SoundCodecToString(unsigned int value)
{
    return SoundCodecs().Text(value);
}
int StringToSoundCodec(const std::string& text)
{
    return SoundCodecs().Value(text);
}

const std::string& SampleRateToString(unsigned int value)
{
    return SampleRates().Text(value);
}
int StringToSampleRate(const std::string& text)
{
    return SampleRates().Value(text);
}

const std::string& BitRateToString(unsigned int value)
{
    return BitRates().Text(value);
}
int StringToBitRate(const std::string& text)
{
    return BitRates().Value(text);
}

const std::string& MovieContainerToString(unsigned int value)
{
    return MovieContainers().Text(value);
}
int StringToMovieContainer(const std::string& text)
{
    return MovieContainers().Value(text);
}
// Reads a table parallel to MovieContainers: value 0 is "OGG" with extension "ogv", value 1 is
// "WEBM" with "webm". A new container needs an entry at the same position in both tables.
const std::string& MovieContainerExtension(unsigned int value)
{
    return MovieExtensions().Text(value);
}

const std::string& MovieCodecToString(unsigned int value)
{
    return MovieCodecs().Text(value);
}
int StringToMovieCodec(const std::string& text)
{
    return MovieCodecs().Value(text);
}

const std::string& QualityToString(unsigned int value)
{
    return Qualities().Text(value);
}
int StringToQuality(const std::string& text)
{
    return Qualities().Value(text);
}

const std::string& ResourceKindToString(unsigned int value)
{
    return ResourceKinds().Text(value);
}
// The seven kinds take 0 to 6, and an unknown text gives 11, so results are not contiguous; check
// the range before using one as an index.
int StringToResourceKind(const std::string& text)
{
    return ResourceKinds().Value(text);
}

const std::string& UsageStateToString(unsigned int value)
{
    return UsageStates().Text(value);
}
int StringToUsageState(const std::string& text)
{
    return UsageStates().Value(text);
}

// ---- Value types and atlas categories

std::string ValueTypeToString(int code)
{
    constexpr int count = int(sizeof(kValueTypes) / sizeof(kValueTypes[0]));
    // The array is indexed directly below, so the range must be checked first. With 15 entries
    // starting at code 2, codes 2 to 16 pass, while 1 and 17 give "UNKNOWN".
    if (code < kFirstValueTypeCode || code >= kFirstValueTypeCode + count)
        return "UNKNOWN";
    return kValueTypes[code - kFirstValueTypeCode];
}

int AtlasCategorySlotToNumber(int slot)
{
    // Slots 0 to 3 become 1 to 4; any other slot falls back to number 1, so the result is always a
    // valid category number.
    return slot >= 0 && slot <= 3 ? slot + 1 : 1;
}

int AtlasCategoryNumberToSlot(int number)
{
    // The reverse for 1 to 4, but any other number gives 5, which lies outside the slots 0 to 3.
    // The fallbacks do not mirror each other: number 9 gives slot 5, and slot 5 gives number 1.
    return number >= 1 && number <= 4 ? number - 1 : 5;
}

// ---- Lists

std::span<const SEnumListItem> GetEnumListItems(EEnumList list)
{
    // Each case returns a view of storage with static lifetime or of a table that is never
    // deleted, so callers may keep the span without owning anything. A new list needs a case here,
    // or it comes back empty.
    switch (list)
    {
    case EEnumList::AchievementCategory:
        return kAchievementCategories;
    case EEnumList::AchievementEvent:
        return kAchievementEvents;
    case EEnumList::AchievementEventAttribute:
        return kAchievementEventAttributes;
    case EEnumList::GraphCharacterAnimation:
        return kGraphCharacterAnimations;
    case EEnumList::GameContent:
        return kGameContents;
    case EEnumList::Difficulty:
        return kDifficulties;
    case EEnumList::BlendMode:
        return kBlendModes;
    case EEnumList::ShapeType:
        return kShapeTypes;
    case EEnumList::SocialService:
        return kSocialServices;
    case EEnumList::WallpaperResolution:
        return kWallpaperResolutions;
    case EEnumList::DesktopResolution:
        return kDesktopResolutions;
    case EEnumList::HorizontalAlignment:
        return kHorizontalAlignments;
    case EEnumList::VerticalAlignment:
        return kVerticalAlignments;
    case EEnumList::InterpolationType:
        return kInterpolationTypes;
    case EEnumList::FadeType:
        return kFadeTypes;
    case EEnumList::ZoomDirection:
        return kZoomDirections;
    case EEnumList::Direction:
        return kDirections;
    case EEnumList::LocationKind:
        return kLocationKinds;
    case EEnumList::InsideOutside:
        return kInsideOutside;
    case EEnumList::LoadSaveMode:
        return kLoadSaveModes;
    case EEnumList::NormalHigh:
        return kNormalHigh;
    case EEnumList::SceneType:
        // Taking the items of a text table builds that table if no conversion has used it yet.
        return SceneTypes().items;
    case EEnumList::ImageContainerFormat:
        return ImageContainerFormats().items;
    case EEnumList::TextureFormat:
        return TextureFormats().items;
    case EEnumList::CompressionPreset:
        return CompressionPresets().items;
    case EEnumList::SoundKind:
        return SoundKinds().items;
    case EEnumList::SoundContainer:
        return SoundContainers().items;
    case EEnumList::SoundCodec:
        return SoundCodecs().items;
    case EEnumList::SampleRate:
        return SampleRates().items;
    case EEnumList::BitRate:
        return BitRates().items;
    case EEnumList::MovieContainer:
        return MovieContainers().items;
    case EEnumList::MovieCodec:
        return MovieCodecs().items;
    case EEnumList::Quality:
        return Qualities().items;
    case EEnumList::ResourceKind:
        return ResourceKinds().items;
    case EEnumList::DeviceType:
    {
        // Built once, on the first request, by a lambda that is called on the spot; later calls
        // return the same vector. It must be static because the returned span only refers to its
        // elements.
        static const std::vector<SEnumListItem> types = []
        {
            std::vector<SEnumListItem> items;
            // Covers device types 0 to 5; a further type has to be included in this bound to
            // appear in the list.
            for (int type = 0; type <= 5; ++type)
                items.push_back({type, DeviceTypeToString(type)});
            return items;
        }();
        return types;
    }
    }
    // Reached for a list value without a case; the caller gets an empty span and no error is
    // logged.
    return {};
}

void FillDropDownList(std::span<const SEnumListItem> items, std::shared_ptr<CDropDownList>& out)
{
    IKelm* const kelm = CKelm::Kelm();
    // The previous list in out is replaced in every case. It becomes null when there is no core,
    // which Kelm() logs, or when the core returns no list, so callers must test it before use.
    out = kelm != nullptr ? kelm->CreateDropDownList(kIntegerListType) : nullptr;
    if (!out)
        return;
    // Entries are added in the order of the span, which is why the arrays above keep their list
    // order. An empty span leaves a valid list without entries, not a null one.
    for (const SEnumListItem& item : items)
        out->AddItem(item.value, std::string(item.text));
}

void FillEnumList(EEnumList list, std::shared_ptr<CDropDownList>& out)
{
    // While a core exists, an unhandled list value therefore produces an empty drop-down list;
    // null comes only from a failed creation.
    FillDropDownList(GetEnumListItems(list), out);
}
} // namespace Tarvo
