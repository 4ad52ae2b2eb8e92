/*
 * Loads, parses, writes and converts lip-sync tracks and character maps. Both kinds of data go
 * through one loading template that tries the binary form first and then the text form, so a
 * caller gets the same kind of map whichever file was read. Conversion reuses that load and hands
 * the finished map to a binary writer. The parsers add to the map they are given and leave
 * clearing it to the loading template. No state is kept between calls.
 */
#include "widgets/LipsyncFiles.h"

#include "core/Kelm.h"
#include "io/FileSystem.h"
#include "io/Stream.h"
#include "io/XmlNode.h"
#include "kernel/Log.h"
#include "kernel/Utilities.h"
#include "widgets/WidgetSupport.h"

#include <charconv>
#include <cstring>
#include <set>

namespace Tarvo
{
namespace
{
// Four characters without a terminating zero, so that the arrays match the parameter type of
// ReadMagic and are written and compared as exactly four bytes.
constexpr char kTrackMagic[4] = {'L', 'S', '0', '1'};
constexpr char kCharacterMagic[4] = {'L', 'C', '0', '1'};
// The size of one entry in the file: 4 bytes of time, 2 of code, 2 of padding. The count check
// divides by it, so it has to change together with the reads and writes of an entry.
constexpr uint32_t kTrackEntryBytes = 8;
constexpr uint32_t kCharacterEntryBytes = 4;
// Even an empty name takes its four length bytes, so this is the least room an image name can
// need.
constexpr uint32_t kStringLengthBytes = 4;

bool ReadMagic(IStreamReader& stream, const char (&magic)[4])
{
    char bytes[4] = {};
    return stream.Read(bytes, 4) == 4 && std::memcmp(bytes, magic, 4) == 0;
}

// C atoi: leading blanks, an optional sign, the leading decimal digits; 0
// without digits (and for a value out of range).
int32_t ParseMilliseconds(const char* text)
{
    while (*text == ' ' || *text == '\t' || *text == '\n' || *text == '\r' || *text == '\f' || *text == '\v')
        ++text;
    // std::from_chars accepts a minus sign but no plus sign, so a plus is stepped over here.
    if (*text == '+')
        ++text;
    int32_t value = 0;
    const char* end = text + std::strlen(text);
    // Parsing stops at the first character that is not a digit, so "120ms" gives 120.
    if (std::from_chars(text, end, value).ec != std::errc())
        return 0;
    return value;
}

// A string of the binary form: a length that fits what the stream still holds.
bool ReadCheckedString(IStreamReader& stream, std::string& out)
{
    uint32_t length = 0;
    if (stream.ReadU32(length) != 4 || length > stream.GetRemaining())
        return false;
    out.resize(length);
    // A zero length skips the read and counts as success; a read that comes back short fails.
    return length == 0 || stream.Read(out.data(), length) == int(length);
}

// True only when one of the two parsers accepted its file. On every failure the map ends up empty,
// whatever it held before the call.
template <typename Map, typename Parse>
bool LoadPreferringBinary(const std::string& binaryName, const std::string& textName, Map& map,
                          Parse parseBinary, bool (*parseText)(const std::shared_ptr<IStreamReader>&, Map&))
{
    map.clear();
    const std::shared_ptr<IFileSystem> fileSystem = GetWidgetFileSystem();
    if (!fileSystem)
        return false;
    if (std::shared_ptr<IStreamReader> binary = fileSystem->ReadStream(binaryName))
    {
        if (parseBinary(binary, map))
            return true;
        map.clear();
    }
    std::shared_ptr<IStreamReader> text = fileSystem->ReadStreamEx(textName, true);
    if (!text)
        return false;
    if (parseText(text, map))
        return true;
    map.clear();
    return false;
}

// The load name and the stem are separate because a character's text form is opened under its full
// file name, while the output uses the stem. With stem "a/bob", root "out" and ".lipbcha" the path
// becomes "out/a/bob.lipbcha".
template <typename Map>
bool ConvertFile(const std::string& loadName, const std::string& stem, const std::string& rootFolder,
                 const char* binaryExtension, bool (*load)(const std::string&, Map&),
                 bool (*write)(const std::shared_ptr<IStreamWriter>&, const Map&), uint32_t writeFlags,
                 std::string& outPath)
{
    // The map is loaded completely before the writer is opened, so a failed load never touches the
    // output file.
    Map map;
    if (!load(loadName, map))
        return false;
    const std::shared_ptr<IFileSystem> fileSystem = GetWidgetFileSystem();
    if (!fileSystem)
        return false;
    const std::string name = stem + binaryExtension;
    // Set before the writer is opened, so the caller also has the path when the writing fails.
    // When the load fails, outPath keeps its old value.
    outPath = rootFolder + "/" + name;
    std::shared_ptr<IStreamWriter> writer = fileSystem->WriteStream(name, rootFolder, writeFlags);
    TARVO_FAIL_IF(!writer, false, "Cannot write %s", outPath.c_str());
    if (!write(writer, map))
    {
        // An empty map also ends here, because the writers refuse it only after the stream has
        // been opened.
        writer->Discard();
        return false;
    }
    // The result of Close decides the outcome, so a failure while closing counts as a failed
    // conversion.
    return writer->Close();
}
} // namespace

// Bytes after the second do not count: "AB" and "ABC" get the same code.
uint16_t MakeMouthCode(const std::string& name)
{
    // The cast to uint8_t prevents sign extension where char is signed: the byte 0xE9 has to give
    // 0x00E9, not 0xFFE9.
    const uint16_t first = name.size() > 0 ? uint8_t(name[0]) : 0;
    const uint16_t second = name.size() > 1 ? uint8_t(name[1]) : 0;
    return uint16_t(first | (second << 8));
}

// Only the last extension goes: "vo.01.liptext" becomes "vo.01".
std::string StripExtension(const std::string& name)
{
    const size_t dot = name.rfind('.');
    return dot == std::string::npos ? name : name.substr(0, dot);
}

// ---- Tracks

bool ParseLipsyncText(const std::shared_ptr<IStreamReader>& stream, LipsyncTrack& track)
{
    if (!stream)
        return false;
    bool ok = false;
    const std::shared_ptr<IXMLNode> root = LoadXML(stream, 0, &ok);
    TARVO_FAIL_IF(!ok || !root->IsName("lipsync"), false, "Lipsync text %s is not a lipsync document",
                  stream->GetName().c_str());
    int32_t end = 0;
    for (uint32_t i = 0; i < root->GetChildCount(); ++i)
    {
        const std::shared_ptr<IXMLNode> phoneme = root->GetChild(i);
        if (!phoneme || !phoneme->IsName("phn"))
            continue;
        // When two elements share a start time, the later one replaces the earlier.
        track[ParseMilliseconds(phoneme->GetAttribute("msStart"))] = MakeMouthCode(phoneme->GetValue());
        // Overwritten by each element, so the end comes from the last one in document order, not
        // from the largest value.
        end = ParseMilliseconds(phoneme->GetAttribute("msSEnd"));
    }
    // Stored after the loop, so rest wins over a phoneme that starts at this same time. "A" from 0
    // to 120 and "B" from 120 to 300 give the entries 0: A, 120: B, 300: x.
    track[end] = kRestPhoneme;
    return true;
}

// No rest entry is added here as in the text form: the writer stored it as an ordinary entry.
bool ParseLipsyncBinary(const std::shared_ptr<IStreamReader>& stream, LipsyncTrack& track)
{
    if (!stream || !ReadMagic(*stream, kTrackMagic))
        return false;
    uint32_t count = 0;
    // Dividing the remaining bytes avoids the overflow that multiplying the count could cause:
    // 0x20000001 entries of 8 bytes would wrap to 8 in 32 bits and seem to fit.
    TARVO_FAIL_IF(stream->ReadU32(count) != 4 || count > stream->GetRemaining() / kTrackEntryBytes, false,
                  "Lipsync track %s: %u entries do not fit the file", stream->GetName().c_str(), count);
    for (uint32_t i = 0; i < count; ++i)
    {
        int32_t time = 0;
        uint16_t code = 0;
        uint16_t padding = 0;
        if (stream->ReadS32(time) != 4 || stream->ReadU16(code) != 2 || stream->ReadU16(padding) != 2)
            return false;
        track[time] = code;
    }
    return true;
}

// After the first failed write the && chain skips the remaining ones. Entries go out in ascending
// time, the order of the map.
bool WriteLipsyncBinary(const std::shared_ptr<IStreamWriter>& stream, const LipsyncTrack& track)
{
    if (!stream || track.empty())
        return false;
    bool ok = stream->Write(kTrackMagic, 4) == 4 && stream->WriteU32(uint32_t(track.size())) == 4;
    for (const auto& [time, code] : track)
        ok = ok && stream->WriteS32(time) == 4 && stream->WriteU16(code) == 2 && stream->WriteU16(0) == 2;
    return ok;
}

bool LoadLipsyncTrack(const std::string& name, LipsyncTrack& track)
{
    return LoadPreferringBinary(name + ".lipbtex", name + ".liptext", track, ParseLipsyncBinary, ParseLipsyncText);
}

// ---- Characters

bool ParseCharacterText(const std::shared_ptr<IStreamReader>& stream, LipsyncCharacterMap& map)
{
    if (!stream)
        return false;
    std::string text(stream->GetSize(), '\0');
    // An empty file skips the read and is then refused by the "#bitmaps" check.
    TARVO_FAIL_IF(!text.empty() && stream->Read(text.data(), uint32_t(text.size())) != int(text.size()), false,
                  "Lipsync character %s: short read", stream->GetName().c_str());
    std::vector<std::string> lines;
    Util::Split(text, lines, "\n", true);
    TARVO_FAIL_IF(lines.empty() || lines[0].find("#bitmaps") == std::string::npos, false,
                  "Lipsync character %s does not start with #bitmaps", stream->GetName().c_str());
    std::vector<std::string> fields;
    for (size_t i = 1; i < lines.size(); ++i)
    {
        if (lines[i].empty() || lines[i][0] == '#')
            continue;
        Util::Split(lines[i], fields, " ", true);
        // A line "AB 1 open.png 0" maps 0x4241 to "open.png". Lines with another number of fields
        // are passed over without failing the file, and a repeated phoneme takes the image of its
        // last line.
        if (fields.size() == 4)
            map[MakeMouthCode(fields[0])] = fields[2];
    }
    return true;
}

// The image names come first and the entries refer to them by index, so the whole list has to be
// read before the first entry can be resolved.
bool ParseCharacterBinary(const std::shared_ptr<IStreamReader>& stream, LipsyncCharacterMap& map)
{
    if (!stream || !ReadMagic(*stream, kCharacterMagic))
        return false;
    const std::string& name = stream->GetName();
    uint32_t imageCount = 0;
    uint32_t entryCount = 0;
    TARVO_FAIL_IF(stream->ReadU32(imageCount) != 4 || stream->ReadU32(entryCount) != 4, false,
                  "Lipsync character %s: truncated header", name.c_str());
    // This limits the size of the vector created next, since each image needs at least its length
    // field.
    TARVO_FAIL_IF(imageCount > stream->GetRemaining() / kStringLengthBytes, false,
                  "Lipsync character %s: %u images do not fit the file", name.c_str(), imageCount);
    std::vector<std::string> images(imageCount);
    for (std::string& image : images)
        TARVO_FAIL_IF(!ReadCheckedString(*stream, image), false, "Lipsync character %s: bad image name",
                      name.c_str());
    // This check has to wait until the names are consumed; before that, the remaining bytes would
    // include them.
    TARVO_FAIL_IF(entryCount > stream->GetRemaining() / kCharacterEntryBytes, false,
                  "Lipsync character %s: %u entries do not fit the file", name.c_str(), entryCount);
    for (uint32_t i = 0; i < entryCount; ++i)
    {
        uint16_t code = 0;
        uint16_t index = 0;
        if (stream->ReadU16(code) != 2 || stream->ReadU16(index) != 2)
            return false;
        TARVO_FAIL_IF(index >= images.size(), false, "Lipsync character %s: image index %u of %u", name.c_str(),
                      unsigned(index), imageCount);
        map[code] = images[index];
    }
    return true;
}

// Each distinct image name is stored once, in order of first use. A: "m1", B: "m2", x: "m1" gives
// the images "m1", "m2" and the indices 0, 1, 0.
bool WriteCharacterBinary(const std::shared_ptr<IStreamWriter>& stream, const LipsyncCharacterMap& map)
{
    if (!stream || map.empty())
        return false;
    std::vector<std::string> images;
    std::vector<uint16_t> indices;
    for (const auto& entry : map)
    {
        size_t index = 0;
        while (index < images.size() && images[index] != entry.second)
            ++index;
        if (index == images.size())
            images.push_back(entry.second);
        indices.push_back(uint16_t(index));
    }
    // 65,536 images are still allowed, because the highest index is then 65,535 and fits 16 bits.
    TARVO_FAIL_IF(images.size() > UINT16_MAX + 1u, false, "Too many lipsync images: %zu", images.size());
    bool ok = stream->Write(kCharacterMagic, 4) == 4 && stream->WriteU32(uint32_t(images.size())) == 4 &&
              stream->WriteU32(uint32_t(map.size())) == 4;
    // The expected result includes the four length bytes that ReadCheckedString reads back.
    for (const std::string& image : images)
        ok = ok && stream->WriteString(image) == int(4 + image.size());
    size_t i = 0;
    // The unchanged map is walked in the same order as when the indices were collected, so the
    // running position pairs each code with its own index.
    for (const auto& entry : map)
        ok = ok && stream->WriteU16(entry.first) == 2 && stream->WriteU16(indices[i++]) == 2;
    return ok;
}

bool LoadCharacterFile(const std::string& name, LipsyncCharacterMap& map)
{
    return LoadPreferringBinary(StripExtension(name) + ".lipbcha", name, map, ParseCharacterBinary,
                                ParseCharacterText);
}

bool ListCharacterImages(const std::string& name, std::vector<std::string>& images)
{
    LipsyncCharacterMap map;
    if (!LoadCharacterFile(name, map))
        return false;
    std::set<std::string> distinct;
    for (const auto& entry : map)
        distinct.insert(entry.second);
    images.assign(distinct.begin(), distinct.end());
    return true;
}

bool ConvertLipsyncTrack(const std::string& textFile, const std::string& rootFolder, std::string& outPath,
                         uint32_t writeFlags)
{
    // The stem serves as load name and output name alike, since LoadLipsyncTrack appends both
    // extensions itself.
    const std::string stem = StripExtension(textFile);
    return ConvertFile<LipsyncTrack>(stem, stem, rootFolder, ".lipbtex", LoadLipsyncTrack, WriteLipsyncBinary,
                                     writeFlags, outPath);
}

bool ConvertCharacterFile(const std::string& characterFile, const std::string& rootFolder, std::string& outPath,
                          uint32_t writeFlags)
{
    // The load gets the full name because the text form of a character has no fixed extension that
    // could be added back.
    return ConvertFile<LipsyncCharacterMap>(characterFile, StripExtension(characterFile), rootFolder, ".lipbcha",
                                            LoadCharacterFile, WriteCharacterBinary, writeFlags, outPath);
}
} // namespace Tarvo
