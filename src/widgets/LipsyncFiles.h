#pragma once
// The lip-sync files: a track (one voice line: phoneme start times in
// milliseconds) and a character map (phoneme -> mouth image), each in a text
// form and in a binary form converted from it.
//
// Phoneme code: the first two bytes of the name, the first in the low byte
// ("x" = 0x0078, "AB" = 0x4241, "" = 0).
//
// Forms (little-endian):
// - track text ".liptext": <lipsync><phn msStart=".." msSEnd="..">A</phn>...;
//   track[start] = code; after the elements track[end of the last] = "x"
//   (track[0] = "x" without elements);
// - track binary ".lipbtex": "LS01", u32 N, N x (i32 ms, u16 code, u16 0);
// - character text (any name, conventionally ".lipchar"): first line holds
//   "#bitmaps"; later lines that are empty or start with "#" are skipped;
//   others split at single blanks; exactly four fields map field 1 -> field 3;
// - character binary ".lipbcha": "LC01", u32 M images, u32 N entries, M
//   strings (u32 length + bytes), N x (u16 code, u16 image index).
//
// Guarantees: every count of a binary form is checked against the bytes the
// stream still holds before anything is read or reserved, every string length
// likewise, and every image index against the image count; a binary form that
// fails (missing, wrong magic, malformed: logged) leaves the loaders to read
// the text form into a map cleared again first, so a partly read binary never
// leaks entries. Writers refuse empty maps.
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace Tarvo
{
class IStreamReader;
class IStreamWriter;

using LipsyncTrack = std::map<int32_t, uint16_t>;
using LipsyncCharacterMap = std::map<uint16_t, std::string>;

constexpr uint16_t kRestPhoneme = 0x0078; // "x"

uint16_t MakeMouthCode(const std::string& name);

bool ParseLipsyncText(const std::shared_ptr<IStreamReader>& stream, LipsyncTrack& track);
bool ParseLipsyncBinary(const std::shared_ptr<IStreamReader>& stream, LipsyncTrack& track);
bool WriteLipsyncBinary(const std::shared_ptr<IStreamWriter>& stream, const LipsyncTrack& track);
// Clears the track, then reads name + ".lipbtex", else name + ".liptext",
// through the core's file system. True when a form was read.
bool LoadLipsyncTrack(const std::string& name, LipsyncTrack& track);

bool ParseCharacterText(const std::shared_ptr<IStreamReader>& stream, LipsyncCharacterMap& map);
bool ParseCharacterBinary(const std::shared_ptr<IStreamReader>& stream, LipsyncCharacterMap& map);
bool WriteCharacterBinary(const std::shared_ptr<IStreamWriter>& stream, const LipsyncCharacterMap& map);
// Clears the map, then reads the name with its extension replaced by
// ".lipbcha", else the name itself. True when a form was read.
bool LoadCharacterFile(const std::string& name, LipsyncCharacterMap& map);
// The distinct image names of a character file, ascending; the list is left
// unchanged when the file cannot be read.
bool ListCharacterImages(const std::string& name, std::vector<std::string>& images);

// The name up to its last "." (the whole name without one).
std::string StripExtension(const std::string& name);
// Load textFile's track (binary form preferred) and write its binary form
// as rootFolder + "/" + StripExtension(textFile) + ".lipbtex" with the
// IFileSystem::WriteStream flags given (0: a root folder of the file system;
// a build's output folder outside the roots passes OutsideRootdirs |
// AllowDuplicateInRoots); outPath gets that path.
bool ConvertLipsyncTrack(const std::string& textFile, const std::string& rootFolder, std::string& outPath,
                         uint32_t writeFlags = 0);
// The same for a character file and ".lipbcha".
bool ConvertCharacterFile(const std::string& characterFile, const std::string& rootFolder, std::string& outPath,
                          uint32_t writeFlags = 0);
} // namespace Tarvo
