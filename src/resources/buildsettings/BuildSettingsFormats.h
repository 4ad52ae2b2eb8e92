#pragma once
// The format records of the build settings: how the pages of one atlas
// category, the sounds of one sound group and the movies of a resources set
// are stored in a build. Plain copyable records; the settings objects
// (BuildSettings.h) hold them and a build tool compares and merges them.
//
// Also the readers of device-description property texts the platform defaults
// use: the kernel's conversions of the whole text, which fail for an absent text.

#include <cstdint>
#include <string>
#include <vector>

namespace Tarvo
{
// Atlas categories: 0 "Compressed", 1 "Optimize For Size",
// 2 "Optimize For Size (gradients)", 3 "Best Quality".
constexpr int kAtlasCategoryCount = 4;
// Scene types 0 "Location" .. 8 "Unspecified".
constexpr int kBuildSceneTypeCount = 9;
// Sound groups 0 "Sound", 1 "VoiceOver", 2 "Music"; 4 marks a merged-away entry.
constexpr int kSoundGroupCount = 3;
constexpr int kConsumedSoundGroup = 4;

// The text of an atlas category; "Unknown" above 3.
const char* AtlasCategoryToString(int category);

// How the atlas pages of one category are stored.
struct SAtlasFormatInfo
{
    int32_t containerFormat = 0; // ETextureContainer: 0 DDS, 1 PVR, 2 PKM
    int32_t textureFormat = 0;   // ETextureFormat: 0 DXT5 .. 5 ETC1
    int32_t furtherValue = 16;   // carried and compared only
    int32_t maxSize = 1024;      // largest page edge in pixels
    int32_t frameSize = 1;       // border around each texture in pixels
    bool dithering = false;
    bool squareOnly = false;
    bool alignToFrame = true; // pad a texture's size to a multiple of the frame size
    bool furtherFlagA = true; // carried and compared only
    bool furtherFlagB = true; // carried and compared only
    bool useOwnTextureFormat = false;

    // Same container and texture format; nothing else is compared.
    bool IsCompatible(const SAtlasFormatInfo& other) const;
    // Merges another compatible record: the smaller max size, the larger frame,
    // dithering and square-only when either has them. An incompatible record is
    // refused with a logged error and leaves this one unchanged.
    void CombineWith(const SAtlasFormatInfo& other);
    // The size of a w x h texture with its frame (and, with align to frame, padded
    // to a multiple of the frame) and the frame kept per axis. An axis whose
    // padded size exceeds the max size is clamped with no frame; false when the
    // texture itself is larger than the max size (the outputs then hold the
    // framed size of the axes reached).
    bool FitWithFrame(int32_t width, int32_t height, int32_t& outWidth, int32_t& outHeight, int32_t& frameX,
                      int32_t& frameY) const;
    // The five integers in field order, then the six flags as 0 or 1.
    std::vector<int32_t> ToIntList() const;
    bool operator==(const SAtlasFormatInfo& other) const;
};

// The format of one sound group.
struct SAudioFormatInfo
{
    int32_t container = 0;  // 0 WAV, 1 OGG, 2 CAF, 3 M4A
    int32_t codec = 0;      // 0 PCM, 1 Vorbis, 2 AAC, 3 IMA4, 4 ALAC
    int32_t sampleRate = 5; // 0 8000 .. 5 44100, 6 48000
    bool mono = false;
    int32_t bitRate = 0; // 0 Irrelevant, 1 64k .. 9 320k

    std::vector<int32_t> ToIntList() const;
    bool operator==(const SAudioFormatInfo& other) const;
};

struct SAudioPreset
{
    SAudioPreset(std::string presetName, const SAudioFormatInfo& presetFormat)
        : name(std::move(presetName)), format(presetFormat)
    {
    }
    std::string name;
    SAudioFormatInfo format;
};

// The nine named audio presets, filled on first use; the index is the position.
const std::vector<SAudioPreset>& GetAudioPresets();

// The video settings of a resources set; the target values are filled per movie.
struct SVideoFormatInfo
{
    bool sourceFormat = false; // copy the repository files without conversion
    int32_t container = 0;     // 0 OGG ("ogv"), 1 WEBM ("webm")
    int32_t codec = 0;         // 0 Theora, 1 VP8
    int32_t referenceBitrate = 4000;
    int32_t minimalBitrate = 1000;
    float scale = 1.0f;
    int32_t targetWidth = -1;
    int32_t targetHeight = -1;
    int32_t targetBitrate = -1;
    bool lastFlag = true;

    // Two records with the source format set are equal whatever else they hold;
    // otherwise container, codec, both bitrates and the scale decide. The
    // target values and the last flag are never compared.
    bool operator==(const SVideoFormatInfo& other) const;
    // The ten fields in order; the scale as its IEEE-754 bit pattern.
    std::vector<int32_t> ToIntList() const;
};

// ---- Readers of device-description property texts
// Util::StringToInt: hexadecimal after "0x", else the leading decimal digits
// ("12px" is 12, a text without digits 0); false for an absent (null) text or
// a value beyond 32 bits.
bool TryParseInt(const char* text, int32_t& out);
// Util::ParseBool: "true" or "1" is true, "false" or "0" false, compared over
// the text's length (any letter case), so the empty text is true; anything
// else, and an absent text, fails.
bool TryParseBool(const char* text, bool& out);
// The converted value, or the fallback when the text is absent or fails.
int32_t ParseIntOr(const char* text, int32_t fallback);
bool ParseBoolOr(const char* text, bool fallback);
} // namespace Tarvo
