/*
 * Compares, merges and flattens the format records, and converts property texts to numbers and
 * flags. The atlas and audio records test equality through ToIntList, so that list decides which
 * fields count, while the video record compares chosen fields itself and lists more than it
 * compares. For atlas records, CombineWith asks IsCompatible before it tightens the limits that
 * FitWithFrame later applies. The Or parsers call their Try counterparts and replace a failure
 * with the fallback. Only constant tables are kept between calls.
 */
#include "resources/buildsettings/BuildSettingsFormats.h"

#include "kernel/Log.h"
#include "kernel/Utilities.h"
#include "values/IntRange.h"

#include <algorithm>
#include <cstring>

namespace Tarvo
{
const char* AtlasCategoryToString(int category)
{
    static const char* const kNames[] = {"Compressed", "Optimize For Size", "Optimize For Size (gradients)",
                                         "Best Quality"};
    // Negative and too large categories are caught before indexing; kNames must keep one text per
    // category, in numeric order.
    return category >= 0 && category < kAtlasCategoryCount ? kNames[category] : "Unknown";
}

bool SAtlasFormatInfo::IsCompatible(const SAtlasFormatInfo& other) const
{
    return containerFormat == other.containerFormat && textureFormat == other.textureFormat;
}

void SAtlasFormatInfo::CombineWith(const SAtlasFormatInfo& other)
{
    if (!IsCompatible(other))
    {
        TARVO_LOG_ERROR(1, "%s", "Can't combine SAtlasFormatInfo with incompatible SAtlasFormatInfo");
        return;
    }
    // The result respects both records: max size 2048 with frame 1 and max size 1024 with frame 2
    // give 1024 and 2. Fields not named here keep this record's values.
    maxSize = std::min(maxSize, other.maxSize);
    frameSize = std::max(frameSize, other.frameSize);
    dithering = dithering || other.dithering;
    squareOnly = squareOnly || other.squareOnly;
}

bool SAtlasFormatInfo::FitWithFrame(int32_t width, int32_t height, int32_t& outWidth, int32_t& outHeight,
                                    int32_t& frameX, int32_t& frameY) const
{
    // 64-bit sums: content sizes and frames cannot overflow them.
    // The outputs hold the framed size, also when the texture does not fit.
    int64_t w = width;
    int64_t h = height;
    frameX = frameSize;
    frameY = frameSize;
    // Also keeps the remainders below from dividing by zero.
    if (frameSize > 0)
    {
        w += 2 * int64_t(frameSize);
        h += 2 * int64_t(frameSize);
        if (alignToFrame)
        {
            // The outer remainder avoids a full extra step for sizes already aligned. With frame
            // 4, width 13 becomes 13 + 8 + 3 = 24, and width 16 becomes 16 + 8 + 0 = 24.
            w += (frameSize - width % frameSize) % frameSize;
            h += (frameSize - height % frameSize) % frameSize;
        }
    }
    outWidth = ClampToInt(w);
    outHeight = ClampToInt(h);
    if (w > maxSize)
    {
        // A texture that fits without its border is still accepted: width 1024 with frame 1 and
        // max size 1024 needs 1026, so it gets 1024 and frameX 0.
        if (width > maxSize)
            return false;
        outWidth = maxSize;
        frameX = 0;
    }
    if (h > maxSize)
    {
        if (height > maxSize)
            return false;
        outHeight = maxSize;
        frameY = 0;
    }
    return true;
}

std::vector<int32_t> SAtlasFormatInfo::ToIntList() const
{
    // A new field must be added here too, or operator== ignores it.
    return {containerFormat, textureFormat, furtherValue, maxSize, frameSize, dithering, squareOnly,
            alignToFrame,    furtherFlagA,  furtherFlagB, useOwnTextureFormat};
}

bool SAtlasFormatInfo::operator==(const SAtlasFormatInfo& other) const
{
    return ToIntList() == other.ToIntList();
}

std::vector<int32_t> SAudioFormatInfo::ToIntList() const
{
    return {container, codec, sampleRate, mono ? 1 : 0, bitRate};
}

bool SAudioFormatInfo::operator==(const SAudioFormatInfo& other) const
{
    return ToIntList() == other.ToIntList();
}

const std::vector<SAudioPreset>& GetAudioPresets()
{
    // WAV 0, OGG 1, CAF 2; PCM 0, Vorbis 1, AAC 2, IMA4 3; 44100 is 5; 96k 3, 160k 5.
    static const std::vector<SAudioPreset> presets = {
        {"PC Sound - High Quality", {0, 0, 5, false, 0}},
        {"PC Music - High Quality", {1, 1, 5, false, 5}},
        {"iOS Sound - High Quality", {2, 3, 5, false, 0}},
        {"iOS Music - High Quality", {2, 2, 5, false, 5}},
        {"Metro Sound - wav", {0, 0, 5, false, 0}},
        {"Metro Sound - ima", {2, 3, 5, false, 0}},
        {"Metro Music - High Quality", {1, 1, 5, false, 5}},
        {"Android Sound - Medium Quality", {2, 3, 5, true, 0}},
        {"Android Music - Medium Quality", {1, 1, 5, true, 3}},
    };
    return presets;
}

bool SVideoFormatInfo::operator==(const SVideoFormatInfo& other) const
{
    // If only one record uses the source format, they differ.
    if (sourceFormat || other.sourceFormat)
        return sourceFormat == other.sourceFormat;
    return container == other.container && codec == other.codec && referenceBitrate == other.referenceBitrate &&
           minimalBitrate == other.minimalBitrate && scale == other.scale;
}

std::vector<int32_t> SVideoFormatInfo::ToIntList() const
{
    int32_t scaleBits = 0;
    // Copying the bits keeps the scale exact where a conversion would drop its fraction; 1.0f
    // becomes 1065353216.
    std::memcpy(&scaleBits, &scale, sizeof(scaleBits));
    return {sourceFormat ? 1 : 0, container,   codec,        referenceBitrate, minimalBitrate,
            scaleBits,            targetWidth, targetHeight, targetBitrate,    lastFlag ? 1 : 0};
}

bool TryParseInt(const char* text, int32_t& out)
{
    // The null test must come first, as strlen needs a valid text.
    return text != nullptr && Util::StringToInt(text, std::strlen(text), out);
}

bool TryParseBool(const char* text, bool& out)
{
    return text != nullptr && Util::ParseBool(text, std::strlen(text), out);
}

int32_t ParseIntOr(const char* text, int32_t fallback)
{
    // Conversion goes into a local, so whatever a failed attempt leaves there is not returned.
    int32_t value = 0;
    return TryParseInt(text, value) ? value : fallback;
}

bool ParseBoolOr(const char* text, bool fallback)
{
    bool value = false;
    return TryParseBool(text, value) ? value : fallback;
}
} // namespace Tarvo
