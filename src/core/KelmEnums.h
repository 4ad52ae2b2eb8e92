#pragma once
// The engine's small enumerations and their texts. Values are plain ints in
// reflected fields and saved data; each enumeration here names its members
// (EBlendMode::Additive) and, where the engine needs it, converts values to
// texts and texts back to values. Texts are compared exactly (byte-wise,
// case-sensitive, whole text).
//
// Every enumeration that the editor offers also has its members in list order
// (which is not always value order): GetEnumListItems.
#include <cstddef>
#include <memory>
#include <span>
#include <string>
#include <string_view>

namespace Tarvo
{
class CDropDownList;

// ---- Enumerations with a checked conversion to text: a value without a member
// logs "<value> is not proper value of <enumeration>. Failed to convert to
// string." and gives the empty text.

struct EAchievementCategory
{
    enum Value : int
    {
        Unknown = 0,
        Achievement = 1,
        Action = 2,
        Friend = 3,
        Game = 4,
        HiddenObject = 5,
        Hint = 6,
        Item = 7,
        Level = 8,
        Minigame = 9,
        Difficulty = 10,
    };
    static std::string ToString(int value);
};

struct EAchievementEvent
{
    enum Value : int
    {
        None = 0,
        Enter = 1,
        Leave = 2,
        Start = 3,
        Finish = 4,
        Collect = 5,
        Use = 6,
        Invite = 7,
        Move = 8,
        Retry = 9,
        Change = 16,
    };
    static std::string ToString(int value);
};

struct EAchievementEventAttribute
{
    enum Value : int
    {
        None = 0,
        Skip = 512,
        Cancel = 768,
        Good = 1024,
        Wrong = 1280,
    };
    static std::string ToString(int value);
};

struct EAchievementState
{
    enum Value : int
    {
        Accepted = 0,
        Possible = 1,
        Rejected = 2,
        Pending = 3,
        Cancelled = 4,
        Completed = 5,
    };
    static std::string ToString(int value);
};

// The editor shows "ForwardLeft" and the like; the conversion writes them with a
// blank ("Forward Left").
struct EGraphCharacterAnimation
{
    enum Value : int
    {
        Forward = 0,
        Backward = 1,
        Left = 2,
        Right = 3,
        ForwardLeft = 4,
        ForwardRight = 5,
        BackwardLeft = 6,
        BackwardRight = 7,
        None = 8,
        Idle = 9,
        Auto = 10,
        Custom = 11,
    };
    static std::string ToString(int value);
};

// ---- Enumerations with a lenient conversion to text

struct EGameContent
{
    enum Value : int
    {
        Standard = 0,
        CE = 1,
        Extras = 2,
    };
};
// "Standard", "CE", "Extras"; "Unknown" for other values.
std::string GameContentToString(int value);

// The reason that installed an entry of the input's active-widgets filter.
struct EInputFilterKind
{
    enum Value : int
    {
        Evidence = 0,
        Minigame = 1,
        HoPunish = 2,
        InvItem = 3,
        MatchMany = 5,
        Cutscene = 6,
        CursorAnimation = 7,
        SuddenZoom = 8,
        MapSwitch = 9,
        Tutorial = 10,
        InGameDialog = 11,
    };
};
// "EVIDENCE", "MINIGAME", ...; "UNKNOWN" for other values (4 included).
std::string InputFilterKindToString(int value);

// ---- Enumerations the editor offers, without a conversion

struct EDifficulty
{
    enum Value : int
    {
        Casual = 0,
        Advanced = 1,
        ExpertLegacy = 2, // shown as "Expert (Lagacy mode)"
        Expert = 3,
    };
};

struct EBlendMode
{
    enum Value : int
    {
        None = 0,
        Transparent = 1,
        Additive = 2,
        Subtract = 3,
        ReplaceColor = 4,
    };
};

struct EShapeType
{
    enum Value : int
    {
        Point = 0,
        Line = 1,
        Circle = 2,
        Elipse = 3,
        Rectangle = 4,
        FromHitmap = 5,
    };
};

struct ESocialService
{
    enum Value : int
    {
        None = 0,
        GameCenter = 1,
        Facebook = 2,
    };
};

struct EWallpaperResolution
{
    enum Value : int
    {
        R1920x1080 = 0,
        R1400x1050 = 1,
        R1366x768 = 2,
        R1024x768 = 3,
        R1024x600 = 4,
    };
};

struct EDesktopResolution
{
    enum Value : int
    {
        R1024x768 = 0,
        R1280x768 = 1,
        R1366x768 = 2,
    };
};

struct EHorizontalAlignment
{
    enum Value : int
    {
        Left = 0,
        Right = 1,
        Center = 2,
    };
};

struct EVerticalAlignment
{
    enum Value : int
    {
        None = 0,
        Top = 1,
        Center = 2,
        Bottom = 3,
        Fill = 4,
    };
};

struct EInterpolationType
{
    enum Value : int
    {
        None = 0,
        Linear = 1,
        Jump = 2,
        Smooth = 3,
        Step = 4,
    };
};

struct EFadeType
{
    enum Value : int
    {
        FadeIn = 0,
        FadeOut = 1,
    };
};

struct EZoomDirection
{
    enum Value : int
    {
        Any = 0,
        ZoomIn = 1,
        ZoomOut = 2,
    };
};

struct EDirection
{
    enum Value : int
    {
        Left = 0,
        Right = 1,
        Up = 2,
        Down = 3,
        None = 4,
    };
};

struct ELocationKind
{
    enum Value : int
    {
        Location = 0,
        Cutscene = 1,
        Mainmenu = 2,
    };
};

struct EInsideOutside
{
    enum Value : int
    {
        Outside = 0,
        Inside = 1,
        Custom = 2,
    };
};

struct ELoadSaveMode
{
    enum Value : int
    {
        Load = 0, // "LOAD"
        Save = 1, // "SAVE"
    };
};

struct ENormalHigh
{
    enum Value : int
    {
        Normal = 0,
        High = 1,
    };
};

// ---- Enumerations whose texts are a table in value order. Value to text gives
// the table's text, or the fallback text at or above the table's length; text to
// value gives the index of the first equal text, or the stated number when none
// matches (the fallback text matches nothing).

struct ESceneType
{
    enum Value : int
    {
        Location = 0,
        HO = 1,
        Cutscene = 2,
        Minigame = 3,
        Diary = 4,
        Zoom = 5,
        Mainmenu = 6,
        Dialog = 7,
        Unspecified = 8,
    };
};
const std::string& SceneTypeToString(unsigned int value); // fallback "Unspecified"
int StringToSceneType(const std::string& text);           // unmatched: 8 (Unspecified)

struct EImageContainerFormat
{
    enum Value : int
    {
        DDS = 0,
        PVR = 1,
        PKM = 2,
    };
};
const std::string& ImageContainerFormatToString(unsigned int value); // fallback "Unknown"
int StringToImageContainerFormat(const std::string& text);           // unmatched: 4
// Assigns the lower-case text of the value ("dds", "pvr", "pkm", "unknown") to out.
std::string& ImageContainerFormatToLowerString(std::string& out, unsigned int value);

struct ETextureFormat
{
    enum Value : int
    {
        DXT5 = 0,
        A8R8G8B8 = 1,
        OGLPVRTC4 = 2,
        OGL4444 = 3,
        OGL8888 = 4,
        ETC1 = 5,
    };
};
const std::string& TextureFormatToString(unsigned int value); // fallback "Unknown"
int StringToTextureFormat(const std::string& text);           // unmatched: 7

struct ECompressionPreset
{
    enum Value : int
    {
        Compressed = 0,
        OptimizeForSize = 1,
        OptimizeForSizeGradients = 2,
        BestQuality = 3,
    };
};
const std::string& CompressionPresetToString(unsigned int value); // fallback "Unknown"
int StringToCompressionPreset(const std::string& text);           // unmatched: 5

struct ESoundKind
{
    enum Value : int
    {
        Sound = 0,
        VoiceOver = 1,
        Music = 2,
    };
};
const std::string& SoundKindToString(unsigned int value); // fallback "Unknown"
int StringToSoundKind(const std::string& text);           // unmatched: 4

struct ESoundContainer
{
    enum Value : int
    {
        WAV = 0,
        OGG = 1,
        CAF = 2,
        M4A = 3,
    };
};
const std::string& SoundContainerToString(unsigned int value); // fallback "Unknown"
int StringToSoundContainer(const std::string& text);           // unmatched: 5

struct ESoundCodec
{
    enum Value : int
    {
        PCM = 0,
        Vorbis = 1,
        AAC = 2,
        IMA4 = 3,
        ALAC = 4,
    };
};
const std::string& SoundCodecToString(unsigned int value); // fallback "Unknown"
int StringToSoundCodec(const std::string& text);           // unmatched: 6

struct ESampleRate
{
    enum Value : int
    {
        Rate8000 = 0,
        Rate11025 = 1,
        Rate16000 = 2,
        Rate22050 = 3,
        Rate32000 = 4,
        Rate44100 = 5,
        Rate48000 = 6,
    };
};
const std::string& SampleRateToString(unsigned int value); // fallback "Unknown"
int StringToSampleRate(const std::string& text);           // unmatched: 8

struct EBitRate
{
    enum Value : int
    {
        Irrelevant = 0,
        Rate64k = 1,
        Rate80k = 2,
        Rate96k = 3,
        Rate128k = 4,
        Rate160k = 5,
        Rate192k = 6,
        Rate224k = 7,
        Rate256k = 8,
        Rate320k = 9,
    };
};
const std::string& BitRateToString(unsigned int value); // fallback "Unknown"
int StringToBitRate(const std::string& text);           // unmatched: 11

struct EMovieContainer
{
    enum Value : int
    {
        OGG = 0,
        WEBM = 1,
    };
};
const std::string& MovieContainerToString(unsigned int value); // fallback "Unknown"
int StringToMovieContainer(const std::string& text);           // unmatched: 3
// The file extension of the container: "ogv", "webm"; "Unknown" for other values.
const std::string& MovieContainerExtension(unsigned int value);

struct EMovieCodec
{
    enum Value : int
    {
        Theora = 0,
        VP8 = 1,
    };
};
const std::string& MovieCodecToString(unsigned int value); // fallback "Unknown"
int StringToMovieCodec(const std::string& text);           // unmatched: 3

struct EQuality
{
    enum Value : int
    {
        VeryLow = 0,
        Low = 1,
        Default = 2,
        High = 3,
        VeryHigh = 4,
    };
};
const std::string& QualityToString(unsigned int value); // fallback "Unknown"
int StringToQuality(const std::string& text);           // unmatched: 6

struct EResourceKind
{
    enum Value : int
    {
        Texture = 0,
        Sound = 1,
        Video = 2,
        LocalizedText = 3,
        Font = 4,
        Hitmap = 5,
        ImageContainer = 6, // its text is spelled "ImageConatainer"
    };
};
const std::string& ResourceKindToString(unsigned int value); // fallback "Unknown"
int StringToResourceKind(const std::string& text);           // unmatched: 11

struct EUsageState
{
    enum Value : int
    {
        Used = 0,
        Unused = 1,
        Missing = 2,
    };
};
const std::string& UsageStateToString(unsigned int value); // fallback "Unknown"
int StringToUsageState(const std::string& text);           // unmatched: 4

// ---- Value type names, in the numbering of the typed key storage of animation
// tracks (2 "INT" ... 15 "TEXT", 16 the empty text); "UNKNOWN" for any other code.
std::string ValueTypeToString(int code);

// ---- Atlas categories: slots 0 to 3 in the texture build settings, numbers 1
// to 4 in device-property keys ("Atlas.Category.<number>.Configuration.<name>").
// Slot + 1 for slots 0 to 3, else 1.
int AtlasCategorySlotToNumber(int slot);
// Number - 1 for numbers 1 to 4, else 5.
int AtlasCategoryNumberToSlot(int number);

// ---- The members of the enumerations the editor offers, in list order.
struct SEnumListItem
{
    int value;
    std::string_view text;
};

enum class EEnumList
{
    AchievementCategory,
    AchievementEvent,
    AchievementEventAttribute,
    GraphCharacterAnimation,
    GameContent,
    Difficulty,
    BlendMode,
    ShapeType,
    SocialService,
    WallpaperResolution,
    DesktopResolution,
    HorizontalAlignment,
    VerticalAlignment,
    InterpolationType,
    FadeType,
    ZoomDirection,
    Direction,
    LocationKind,
    InsideOutside,
    LoadSaveMode,
    NormalHigh,
    SceneType,
    ImageContainerFormat,
    TextureFormat,
    CompressionPreset,
    SoundKind,
    SoundContainer,
    SoundCodec,
    SampleRate,
    BitRate,
    MovieContainer,
    MovieCodec,
    Quality,
    ResourceKind,
    // The device types 0 to 5 with their platform names (DeviceTypeToString).
    DeviceType,
};

// The items of the list (empty for a value outside EEnumList).
std::span<const SEnumListItem> GetEnumListItems(EEnumList list);

// Value type of the editor's integer-valued drop-down lists.
constexpr int kIntegerListType = 7;

// The editor's list builders: make an integer-valued list through the engine
// core into out and, when one was made, add the items in list order. Without a
// core (or when the core refuses the list) out is empty and nothing is added.
void FillEnumList(EEnumList list, std::shared_ptr<CDropDownList>& out);
// The list of one enumeration as a field's drop-down list provider
// (SetFieldListProvider(field, &EnumListProvider<EEnumList::BlendMode>)).
template <EEnumList kList>
std::shared_ptr<CDropDownList> EnumListProvider()
{
    std::shared_ptr<CDropDownList> list;
    FillEnumList(kList, list);
    return list;
}
// Adds the items to a list made through the core.
void FillDropDownList(std::span<const SEnumListItem> items, std::shared_ptr<CDropDownList>& out);
} // namespace Tarvo
