/*
 * Keeps one table, m_entries, from image name to an immutable record of where that image lies in
 * an atlas texture. Loading fills it from binary chunk trees or from XML; both routes end in
 * AddEntry, which checks the values and turns pixel edges into normalised ones. The binary route
 * passes one SChunkReader down through pack, atlas and image, so a failure at the bottom stops the
 * levels above. Queries go through Find, directly or after lower-casing the name, and give
 * defaults when there is no entry. LoadAtlases empties the table first, and within a load a later
 * description replaces entries of the same name.
 */
#include "resources/KelmAtlasManager.h"

#include "core/Kelm.h"
#include "io/Config.h"
#include "io/FileSystem.h"
#include "io/FileSystemNames.h"
#include "io/ILoadInfo.h"
#include "io/Stream.h"
#include "io/XmlSax.h"
#include "kernel/Log.h"
#include "values/TextUtils.h"
#include "values/ValueText.h"

#include <cmath>
#include <cstdlib>
#include <cstring>

namespace Tarvo
{
namespace
{
// These tags identify the four nesting levels; the reader of a level accepts one tag and passes
// over a chunk with another.
constexpr uint8_t kAtlasDataChunk = 1;
constexpr uint8_t kAtlasPackChunk = 2;
constexpr uint8_t kAtlasTextureChunk = 3;
constexpr uint8_t kTextureChunk = 4;
// One byte of tag, one of version and four of size. A chunk's size field includes them, so a
// smaller size is malformed.
constexpr uint32_t kChunkHeaderSize = 6;

std::string Lower(const std::string& name)
{
    std::string lower = name;
    Util::ToLowerAscii(lower);
    return lower;
}

int32_t RoundedDistance(float a, float b)
{
    // The order of the edges does not matter. Adding a half before truncation rounds to the
    // nearest: 10.0 and 73.6 give 64. AddEntry has bounded both edges by then, so the difference
    // fits an int32_t.
    return int32_t(std::fabs(a - b) + 0.5f);
}

bool IsEdge(float value)
{
    // NaN and infinities fail. The limit is on the magnitude, so zero and negative edges pass;
    // AddEntry separately demands atlas sizes above zero.
    return std::isfinite(value) && std::fabs(value) <= kMaxAtlasSide;
}

// The attribute as text; a missing attribute reads as empty text.
const char* Attribute(const SXMLSaxElement& element, const char* name)
{
    const char* value = element.attributes.Find(name);
    return value != nullptr ? value : "";
}

bool ReadXmlFlag(const char* text)
{
    // Any other text, including the empty text of a missing attribute, means false.
    return std::strcmp(text, "1") == 0 || Util::EqualsNoCase(text, "true");
}
} // namespace

// Reads the chunks of one binary description; every read is bounded by the
// chunk that holds it. Once a chunk proves malformed the reader stops.
struct CKelmAtlasManager::SChunkReader
{
    // Borrowed: whoever makes the chunk reader must keep the stream alive while it is in use.
    IStreamReader& reader;
    std::string name;
    // Once set it stays set. The nested loaders share this object by reference, so Children at
    // every level sees the flag and stops.
    bool failed = false;

    uint32_t Position() { return reader.GetPosition(); }
    // Returns false in every case, so that a failing read can log and return in one statement.
    // Just the first failure is logged; those that follow from it are not.
    bool Malformed(const char* what)
    {
        if (!failed)
            TARVO_LOG_ERROR(1, "Atlas description %s is malformed: %s. The rest of it is not read.", name.c_str(),
                            what);
        failed = true;
        return false;
    }
    bool Bytes(void* out, uint32_t count, uint32_t end, const char* what)
    {
        // The position is compared with end before the subtraction, because the unsigned
        // difference would wrap if the reader stood past end. With end 100, position 98 and count
        // 4, two bytes remain and the read is refused.
        const uint32_t position = Position();
        if (position > end || end - position < count)
            return Malformed(what);
        // A stream that delivers fewer bytes than asked for counts as malformed, even though the
        // chunk's size promised them.
        return reader.Read(out, count) == int(count) || Malformed(what);
    }
    bool U32(uint32_t& value, uint32_t end, const char* what)
    {
        uint8_t bytes[4];
        if (!Bytes(bytes, 4, end, what))
            return false;
        // Assembling the value by shifts makes it independent of the host's byte order: bytes 00
        // 01 00 00 give 256.
        value = uint32_t(bytes[0]) | uint32_t(bytes[1]) << 8 | uint32_t(bytes[2]) << 16 | uint32_t(bytes[3]) << 24;
        return true;
    }
    bool Float(float& value, uint32_t end, const char* what)
    {
        uint32_t bits = 0;
        if (!U32(bits, end, what))
            return false;
        // The bits are taken as they are, so NaN or infinity can come out; AddEntry refuses those
        // through IsEdge.
        std::memcpy(&value, &bits, sizeof(value));
        return true;
    }
    bool String(std::string& value, uint32_t end, const char* what)
    {
        uint32_t length = 0;
        if (!U32(length, end, what))
            return false;
        // The length is held against the bytes left in the chunk before the string is resized, so
        // a false length cannot ask for gigabytes of memory.
        const uint32_t position = Position();
        if (position > end || length > end - position)
            return Malformed(what);
        value.resize(length);
        // An empty string is a successful read here; whether an empty name is acceptable is left
        // to the name check in AddEntry.
        return length == 0 || Bytes(value.data(), length, end, what);
    }
    // Reads a chunk header at the position; the chunk must lie within limit.
    bool Header(uint8_t& tag, uint8_t& version, uint32_t& chunkEnd, uint32_t limit)
    {
        // Taken before the header is read, because the size counts from the tag byte.
        const uint32_t start = Position();
        uint32_t size = 0;
        if (!Bytes(&tag, 1, limit, "a chunk header is cut short") ||
            !Bytes(&version, 1, limit, "a chunk header is cut short") ||
            !U32(size, limit, "a chunk header is cut short"))
            return false;
        // Comparing size with limit - start proves the fit without adding, so start + size below
        // cannot overflow. With start 20 and limit 100, sizes from 6 to 80 are accepted.
        if (size < kChunkHeaderSize || start > limit || size > limit - start)
            return Malformed("a chunk's size does not fit in the chunk that holds it");
        chunkEnd = start + size;
        return true;
    }
    // Leaves a chunk: skips what its reader did not consume.
    uint32_t Leave(uint32_t start, uint32_t chunkEnd)
    {
        // Seeking to the absolute end puts the reader on the next sibling, whatever amount of this
        // chunk was consumed; extra bytes at the end of a chunk are thus passed over.
        reader.Seek(chunkEnd);
        return chunkEnd - start;
    }

    enum class EChunk
    {
        Read,     // the header fits: read the body up to end
        Skipped,  // another tag or version: passed over whole, logged
        Malformed // the header does not fit: the file's read ends
    };
    // Enters the chunk at the position: one of the tag with a version from
    // lowest to highest is read; any other is skipped with "Expected <name> in
    // version <expected>".
    EChunk Enter(uint32_t limit, uint8_t expectedTag, uint8_t lowest, uint8_t highest, const char* chunkName,
                 uint32_t& start, uint32_t& end, uint8_t& version)
    {
        // Set before anything can fail: the loaders compute limit - start even when the header
        // turns out malformed, while end is then left unset.
        start = Position();
        uint8_t tag = 0;
        if (!Header(tag, version, end, limit))
            return EChunk::Malformed;
        // For a chunk that is read, version goes back to the caller, which may need it to know
        // which fields follow.
        if (tag == expectedTag && version >= lowest && version <= highest)
            return EChunk::Read;
        TARVO_LOG_ERROR(3, "Expected %s in version %d", chunkName, int(highest));
        // Skipping relies on the size that Header has just checked. It does not set failed, so the
        // siblings after this chunk are still read.
        Leave(start, end);
        return EChunk::Skipped;
    }
    // Reads count child chunks with read(end); a count larger than the
    // children that fit before end ends the file's read.
    template <class Read> void Children(uint32_t count, uint32_t end, const char* what, Read read)
    {
        // Every child either moves the reader on by at least its six-byte header or sets failed,
        // so a huge count cannot keep the loop running beyond the bytes present.
        for (uint32_t i = 0; i < count && !failed; ++i)
        {
            // With a count of 5 and three chunks present, the fourth round finds the reader at end
            // and reports the count as malformed; the three images, atlases or packs already read
            // are kept.
            if (Position() >= end)
            {
                Malformed(what);
                break;
            }
            read(end);
        }
    }
};

CKelmAtlasManager::CKelmAtlasManager() = default;
CKelmAtlasManager::~CKelmAtlasManager() = default;

void CKelmAtlasManager::Initialize()
{
    IKelm* const kelm = CKelm::Kelm();
    const std::shared_ptr<IConfig> config = kelm != nullptr ? kelm->GetConfig() : nullptr;
    if (!config)
    {
        TARVO_LOG_ERROR(1, "%s", "No settings: texture atlases are not used");
        return;
    }
    bool useAtlas = false;
    if (!config->GetBool("UseAtlas", useAtlas))
    {
        config->SetBool("UseAtlas", false);
        return;
    }
    // The paths that load nothing leave existing entries alone; the table is emptied by
    // LoadAtlases and Clear.
    if (useAtlas)
        LoadAtlases();
}

void CKelmAtlasManager::LoadAtlases()
{
    // Emptied before anything can fail, so that a missing file system leaves no entries of an
    // earlier language behind. Pointers and references handed out from the old entries end here.
    m_entries.clear();
    IKelm* const kelm = CKelm::Kelm();
    const std::shared_ptr<IFileSystem> fileSystem = kelm != nullptr ? kelm->GetFileSystem() : nullptr;
    if (!fileSystem)
        return;
    const std::shared_ptr<ILoadInfo> loadInfo = kelm->GetLoadInfo();
    const std::string language = fileSystem->GetLanguage();
    if (loadInfo && loadInfo->IsLoaded())
    {
        // The existence test keeps a package without an atlas silent, where the loader itself
        // would log a warning.
        for (const std::string& package : loadInfo->GetPackages())
        {
            const std::string file = "atlas_" + package + ".tarvoatlas";
            if (fileSystem->FileExists(file))
                LoadDescriptorsFromStream(file);
        }
        // Localized packages come second, so their entries replace those of the same name from the
        // general packages.
        for (const std::string& package : loadInfo->GetLocalizedPackages())
        {
            const std::string file = "atlas_" + package + "_" + language + ".tarvoatlas";
            if (fileSystem->FileExists(file))
                LoadDescriptorsFromStream(file);
        }
        // With load information there is no fallback to XML, even if no description was found.
        return;
    }
    // For the language "de" the bases are "atlas" and "deatlas"; the second replaces entries of
    // the same name from the first.
    for (const std::string& base : {std::string("atlas"), language + "atlas"})
    {
        // XML is tried when the binary file is missing or does not start with the expected chunk.
        // A binary file that breaks further in counts as loaded and keeps what was read.
        if (!LoadDescriptorsFromStream(base + ".tarvoatlas"))
            ReadAtlasXml(base + ".xml");
    }
}

void CKelmAtlasManager::Clear()
{
    m_entries.clear();
}

// The table keeps ownership: the pointer is good until the entry is replaced or the table is
// emptied.
const atlas_data* CKelmAtlasManager::Find(const std::string& name) const
{
    const auto found = m_entries.find(name);
    return found != m_entries.end() ? found->second.get() : nullptr;
}

// A key that contains ASCII capitals cannot be found this way. The XML route lower-cases its keys,
// while the binary route stores them as the file gives them.
const atlas_data* CKelmAtlasManager::FindLower(const std::string& name) const
{
    return Find(Lower(name));
}

bool CKelmAtlasManager::HasImage(const std::string& name)
{
    return FindLower(name) != nullptr;
}

const std::string& CKelmAtlasManager::GetAtlasFileName(const std::string& name)
{
    const atlas_data* entry = FindLower(name);
    // Both results outlive the call, being held in the entry or in the member default; a temporary
    // here would leave the caller with a dangling reference.
    return entry != nullptr ? entry->atlasFileName : m_defaultName;
}

const SAtlasRect& CKelmAtlasManager::GetAtlasRect(const std::string& name)
{
    const atlas_data* entry = FindLower(name);
    return entry != nullptr ? entry->rect : m_defaultRect;
}

SAtlasRect CKelmAtlasManager::GetImageRect(const std::string& name, const SAtlasRect& sub)
{
    const atlas_data* entry = FindLower(name);
    if (entry == nullptr)
        return SAtlasRect();
    const SAtlasRect& r = entry->rect;
    // The extents scale the sub-rectangle, and the edges shift it. For an entry (0.5, 0, 0.75,
    // 0.5), du is 0.25 and dv is 0.5, so the left half (0, 0, 0.5, 1) of an unflipped image
    // becomes (0.5, 0, 0.625, 0.5).
    const float du = r.right - r.left;
    const float dv = r.bottom - r.top;
    if (!entry->flipped)
        return {r.left + sub.left * du, r.top + sub.top * dv, r.left + sub.right * du, r.top + sub.bottom * dv};
    // The image's y now runs along the atlas's x, so top and bottom scale with du, left and right
    // with dv. The same left half of the same entry becomes (0.5, 0, 0.75, 0.25).
    return {r.left + sub.top * du, r.top + sub.left * dv, r.left + sub.bottom * du, r.top + sub.right * dv};
}

std::shared_ptr<uv_transformer> CKelmAtlasManager::GetUVTransformer(const std::string& name)
{
    const atlas_data* entry = FindLower(name);
    if (entry == nullptr)
        return nullptr;
    // The values are copied, so the caller may keep the transformer after the table has been
    // emptied.
    auto transformer = std::make_shared<uv_transformer>();
    transformer->rect = entry->rect;
    transformer->flipped = entry->flipped;
    return transformer;
}

bool CKelmAtlasManager::IsImageRotated(const std::string& name)
{
    const atlas_data* entry = FindLower(name);
    return entry != nullptr && entry->flipped;
}

bool CKelmAtlasManager::GetEntry(const std::string& name, std::string& atlasFileName, SAtlasRect& rect,
                                 bool& flipped, int32_t& width, int32_t& height, int32_t& uniWidth,
                                 int32_t& uniHeight)
{
    const atlas_data* entry = Find(name);
    if (entry == nullptr)
        return false;
    atlasFileName = entry->atlasFileName;
    rect = entry->rect;
    flipped = entry->flipped;
    width = entry->width;
    height = entry->height;
    uniWidth = entry->uniWidth;
    uniHeight = entry->uniHeight;
    return true;
}

int CKelmAtlasManager::GetTextureCount(const std::string& name)
{
    if (HasImage(name))
        return 1;
    // For "bar.png" this asks for "bar_center.png". The two side pieces are not looked up here;
    // GetWideTextureInfo reports them if they are missing.
    if (HasImage(Util::AddSuffixBeforeExtension(name, "_center")))
        return 3;
    return 0;
}

bool CKelmAtlasManager::GetWideTextureInfo(const std::string& name, int count, std::vector<std::string>& names,
                                           std::vector<SAtlasRect>& rects, int32_t& width, int32_t& height)
{
    if (count == 1)
    {
        names = {name};
    }
    else if (count == 3)
    {
        // The centre piece comes last, at index 2, although it lies in the middle. Names and
        // rectangles share this order, so callers pair them by index.
        names = {Util::AddSuffixBeforeExtension(name, "_left"), Util::AddSuffixBeforeExtension(name, "_right"),
                 Util::AddSuffixBeforeExtension(name, "_center")};
    }
    else
    {
        TARVO_LOG_ERROR(1, "Filed to get WideTexture info. Unsupported count of textures: %d for %s", count,
                        name.c_str());
        return false;
    }
    // The out values are changed from here on even when the call later returns false, so a caller
    // must not use them after a failure.
    rects.assign(names.size(), SAtlasRect());
    for (size_t i = 0; i < names.size(); ++i)
    {
        const atlas_data* entry = Find(names[i]);
        if (entry == nullptr)
        {
            TARVO_LOG_ERROR(1, "Filed to get WideTexture info. Can't find texture: %s for %s", names[i].c_str(),
                            name.c_str());
            return false;
        }
        // For a single image these are the final values. For three pieces they are interim, and
        // the code below replaces them once all the pieces are known.
        width = entry->width;
        height = entry->height;
        rects[i] = {0.0f, 0.0f, float(width), float(height)};
    }
    if (count == 3)
    {
        auto rounded = [](float extent) { return int32_t(extent + 0.5f); };
        const int32_t left = rounded(rects[0].right - rects[0].left);
        const int32_t right = rounded(rects[1].right - rects[1].left);
        const int32_t centre = rounded(rects[2].right - rects[2].left);
        // The centre starts two pixels before the left piece ends, so a left piece under 2 pixels
        // would give it a negative offset.
        if (left < 2 || right < 2)
        {
            TARVO_LOG_ERROR(1, "Filed to get WideTexture info. Error calculating offsets for: %s", name.c_str());
            return false;
        }
        // The centre piece sets the height of the whole image, and the side pieces are given the
        // same height.
        height = rounded(rects[2].bottom - rects[2].top);
        const float h = float(height);
        // With pieces 10, 20 and 10 wide, left covers 0 to 10, centre 8 to 28 and right 26 to 36.
        // The two seams take 2 pixels each, which gives the total width of 36.
        rects[0] = {0.0f, 0.0f, float(left), h};
        rects[2] = {float(left - 2), 0.0f, float(left - 2 + centre), h};
        rects[1] = {float(left + centre - 4), 0.0f, float(left + centre - 4 + right), h};
        width = left + centre + right - 4;
    }
    return true;
}

bool CKelmAtlasManager::AddEntry(const std::string& name, const std::string& atlasName, float atlasWidth,
                                 float atlasHeight, float left, float right, float top, float bottom, bool flipped,
                                 const int32_t* uniSize)
{
    if (!FileSystemNames::IsWritableName(name) || !FileSystemNames::IsWritableName(atlasName))
    {
        TARVO_LOG_ERROR(1, "Atlas image \"%s\" in \"%s\" is left out: not a content file name", name.c_str(),
                        atlasName.c_str());
        return false;
    }
    // The sizes are divisors below, so zero must be refused. The negated comparison also catches
    // NaN, for which every ordered comparison is false.
    if (!(atlasWidth > 0.0f) || !(atlasHeight > 0.0f) || !IsEdge(atlasWidth) || !IsEdge(atlasHeight) ||
        !IsEdge(left) || !IsEdge(right) || !IsEdge(top) || !IsEdge(bottom))
    {
        TARVO_LOG_ERROR(1, "Atlas image \"%s\" in \"%s\" is left out: its atlas size or edges are out of range",
                        name.c_str(), atlasName.c_str());
        return false;
    }
    auto entry = std::make_shared<atlas_data>();
    entry->atlasFileName = atlasName;
    // The parameters come as left, right, top, bottom, but SAtlasRect is ordered left, top, right,
    // bottom. Edges 256 and 320 in an atlas 1024 wide give 0.25 and 0.3125.
    entry->rect = {left / atlasWidth, top / atlasHeight, right / atlasWidth, bottom / atlasHeight};
    entry->flipped = flipped;
    entry->width = RoundedDistance(left, right);
    entry->height = RoundedDistance(top, bottom);
    entry->uniWidth = uniSize != nullptr ? uniSize[0] : entry->width;
    entry->uniHeight = uniSize != nullptr ? uniSize[1] : entry->height;
    // The distances above were measured in the atlas, where a transposed image lies on its side:
    // 64 across and 32 down there means an image 32 wide and 64 high. The rectangle stays in atlas
    // orientation.
    if (flipped)
        std::swap(entry->width, entry->height);
    // An entry of the same name is replaced, which is how later descriptions win over earlier
    // ones.
    m_entries[name] = std::move(entry);
    return true;
}

bool CKelmAtlasManager::LoadDescriptorsFromStream(const std::string& fileName)
{
    IKelm* const kelm = CKelm::Kelm();
    const std::shared_ptr<IFileSystem> fileSystem = kelm != nullptr ? kelm->GetFileSystem() : nullptr;
    const std::shared_ptr<IStreamReader> reader = fileSystem ? fileSystem->ReadStreamEx(fileName, true) : nullptr;
    if (!reader)
    {
        TARVO_LOG_WARNING(2, "%s", "File XXatlas.tarvoatlas not found! Trying to load atlas.xml");
        // False lets LoadAtlases turn to the XML description of the same base name.
        return false;
    }
    return LoadDescriptorsFromStream(reader);
}

bool CKelmAtlasManager::LoadDescriptorsFromStream(const std::shared_ptr<IStreamReader>& reader)
{
    if (!reader)
        return false;
    SChunkReader in{*reader, reader->GetName()};
    uint32_t start = 0;
    uint32_t chunkEnd = 0;
    uint8_t version = 0;
    // The root chunk is bounded by the stream's size, as it has no parent. If it is not accepted,
    // no entry has been added and the caller may try another form.
    if (in.Enter(reader->GetSize(), kAtlasDataChunk, 1, 1, "ATLASDATA_CHUNK", start, chunkEnd, version) !=
        SChunkReader::EChunk::Read)
        return false;
    uint32_t packCount = 0;
    // A recognised root counts as a binary description even when its body is cut short, so the
    // answer stays true and XML is not tried in addition.
    if (!in.U32(packCount, chunkEnd, "the pack count is cut short"))
        return true;
    in.Children(packCount, chunkEnd, "the pack count is larger than the packs present",
                [this, &in](uint32_t end) { LoadPackFromStream(in, end); });
    // The number logged is that of the whole table, including images from descriptions read before
    // this one.
    TARVO_LOG_INFO(1, "Atlas description %s read: %zu images in atlases", in.name.c_str(), m_entries.size());
    return true;
}

uint32_t CKelmAtlasManager::LoadPackFromStream(SChunkReader& in, uint32_t limit)
{
    uint32_t start = 0;
    uint32_t chunkEnd = 0;
    uint8_t version = 0;
    const SChunkReader::EChunk chunk =
        in.Enter(limit, kAtlasPackChunk, 1, 1, "ATLASPACK_CHUNK", start, chunkEnd, version);
    // The result is the number of bytes passed: the size of a skipped chunk, or everything up to
    // limit when the header is malformed. Children does not use it and goes by the reader's
    // position and the failed flag.
    if (chunk != SChunkReader::EChunk::Read)
        return chunk == SChunkReader::EChunk::Skipped ? chunkEnd - start : limit - start;
    uint32_t atlasCount = 0;
    if (!in.U32(atlasCount, chunkEnd, "an atlas count is cut short"))
        return limit - start;
    in.Children(atlasCount, chunkEnd, "an atlas count is larger than the atlases present",
                [this, &in](uint32_t end) { LoadAtlasFromStream(in, end); });
    // This also runs when a child has failed; the seek then has no further effect, because the
    // caller's loop stops on the flag.
    return in.Leave(start, chunkEnd);
}

uint32_t CKelmAtlasManager::LoadAtlasFromStream(SChunkReader& in, uint32_t limit)
{
    uint32_t start = 0;
    uint32_t chunkEnd = 0;
    uint8_t version = 0;
    const SChunkReader::EChunk chunk =
        in.Enter(limit, kAtlasTextureChunk, 1, 1, "ATLASTEXTURE_CHUNK", start, chunkEnd, version);
    if (chunk != SChunkReader::EChunk::Read)
        return chunk == SChunkReader::EChunk::Skipped ? chunkEnd - start : limit - start;
    std::string atlasName;
    float width = 0.0f;
    float height = 0.0f;
    uint32_t imageCount = 0;
    // The operands are evaluated from left to right, which is the order of the fields in the file,
    // and the first failure stops the chain. Reordering them would misread the chunk.
    if (!in.String(atlasName, chunkEnd, "an atlas texture name is cut short") ||
        !in.Float(width, chunkEnd, "an atlas width is cut short") ||
        !in.Float(height, chunkEnd, "an atlas height is cut short") ||
        !in.U32(imageCount, chunkEnd, "an image count is cut short"))
        return limit - start;
    // The atlas name and size are stored once per atlas and handed to every image in it. Capturing
    // by reference works because Children finishes before these locals go away.
    in.Children(imageCount, chunkEnd, "an image count is larger than the images present",
                [&](uint32_t end) { LoadTextureFromStream(in, end, atlasName, width, height); });
    return in.Leave(start, chunkEnd);
}

uint32_t CKelmAtlasManager::LoadTextureFromStream(SChunkReader& in, uint32_t limit, const std::string& atlasName,
                                                  float atlasWidth, float atlasHeight)
{
    uint32_t start = 0;
    uint32_t chunkEnd = 0;
    uint8_t version = 0;
    // Two versions are accepted here; the one found decides below whether the uni size is present.
    const SChunkReader::EChunk chunk = in.Enter(limit, kTextureChunk, 1, 2, "TEXTURE_CHUNK", start, chunkEnd, version);
    if (chunk != SChunkReader::EChunk::Read)
        return chunk == SChunkReader::EChunk::Skipped ? chunkEnd - start : limit - start;
    std::string name;
    float left = 0.0f;
    float right = 0.0f;
    float top = 0.0f;
    float bottom = 0.0f;
    uint8_t flipped = 0;
    const char* const cut = "an image record is cut short";
    // The file stores both horizontal edges before the vertical ones, unlike the member order of
    // SAtlasRect.
    if (!in.String(name, chunkEnd, cut) || !in.Float(left, chunkEnd, cut) || !in.Float(right, chunkEnd, cut) ||
        !in.Float(top, chunkEnd, cut) || !in.Float(bottom, chunkEnd, cut) || !in.Bytes(&flipped, 1, chunkEnd, cut))
        return limit - start;
    int32_t uniSize[2] = {0, 0};
    if (version == 2)
    {
        uint32_t uniWidth = 0;
        uint32_t uniHeight = 0;
        if (!in.U32(uniWidth, chunkEnd, cut) || !in.U32(uniHeight, chunkEnd, cut))
            return limit - start;
        uniSize[0] = int32_t(uniWidth);
        uniSize[1] = int32_t(uniHeight);
    }
    // The result is ignored on purpose of the loop: a refused image is left out and its siblings
    // are still read. For version 1 the null pointer makes AddEntry use the distances between the
    // edges as uni size.
    AddEntry(name, atlasName, atlasWidth, atlasHeight, left, right, top, bottom, flipped != 0,
             version == 2 ? uniSize : nullptr);
    return in.Leave(start, chunkEnd);
}

void CKelmAtlasManager::ReadAtlasXml(const std::string& fileName)
{
    IKelm* const kelm = CKelm::Kelm();
    const std::shared_ptr<IFileSystem> fileSystem = kelm != nullptr ? kelm->GetFileSystem() : nullptr;
    // A missing XML file is passed over without a message, as it is the last form tried.
    if (fileSystem && fileSystem->FileExists(fileName))
        ReadAtlasXml(fileSystem->ReadStreamEx(fileName, false));
}

void CKelmAtlasManager::ReadAtlasXml(const std::shared_ptr<IStreamReader>& stream)
{
    if (!stream)
        return;
    auto parser = std::make_shared<CXMLSaxParser>();
    if (!parser->Open(stream))
        return;
    CXMLSaxReader reader;
    if (!reader.Attach(parser))
        return;
    // Everything before the first AtlasData is passed over.
    if (!reader.SkipTo(SXMLSaxElement::KindStart, "AtlasData", true))
        return;
    // Reading ends at the closing tag or at the end of the input; elements other than AtlasPack
    // are skipped with all they contain.
    while (!reader.IsEnded() && !reader.Is(SXMLSaxElement::KindEnd, "AtlasData", false))
    {
        if (reader.Is(SXMLSaxElement::KindStart, "AtlasPack", true))
        {
            // A pack that cannot be finished ends the whole read, but the entries it added before
            // that remain.
            if (!ReadAtlasXmlPack(reader))
                return;
        }
        else if (!reader.SkipElement())
        {
            return;
        }
    }
}

bool CKelmAtlasManager::ReadAtlasXmlPack(CXMLSaxReader& reader)
{
    while (!reader.IsEnded())
    {
        if (reader.Is(SXMLSaxElement::KindEnd, "AtlasPack", true))
            return true;
        if (reader.Is(SXMLSaxElement::KindStart, "AtlasTexture", false))
        {
            // The name is copied out of the current element before Next moves the reader away from
            // it.
            const std::string atlasName = Lower(Attribute(reader.GetElement(), "filename"));
            if (!reader.Next() || !ReadAtlasXmlTexture(reader, atlasName))
                return false;
        }
        else if (!reader.Next())
        {
            // Unknown content is stepped through piece by piece instead of being skipped whole, so
            // an AtlasTexture inside another element of the pack is found as well.
            return false;
        }
    }
    // The input ended before the pack was closed, which the caller treats like any other broken
    // read.
    return false;
}

bool CKelmAtlasManager::ReadAtlasXmlTexture(CXMLSaxReader& reader, const std::string& atlasName)
{
    while (!reader.IsEnded())
    {
        if (reader.Is(SXMLSaxElement::KindEnd, "AtlasTexture", true))
            return true;
        if (!reader.Is(SXMLSaxElement::KindStart, "Texture", false))
        {
            // Unlike in the pack, an unknown element here is skipped whole, so a Texture nested
            // inside it is not read.
            if (!reader.SkipElement())
                return false;
            continue;
        }
        // This refers to the reader's current element, so all attributes must be read before Next
        // is called below.
        const SXMLSaxElement& element = reader.GetElement();
        auto number = [&element](const char* name) { return StringToFloat(Attribute(element, name)); };
        // These are passed on even when the attributes are missing, so the XML route does not use
        // AddEntry's fallback to the edge distances.
        const int32_t uniSize[2] = {StringToInt(Attribute(element, "uni_width")),
                                    StringToInt(Attribute(element, "uni_height"))};
        // The name is lower-cased to match what FindLower asks for. A refused image does not end
        // the read, since the result is not looked at.
        AddEntry(Lower(Attribute(element, "filename")), atlasName, number("atlas_width"), number("atlas_height"),
                 number("left"), number("right"), number("top"), number("bottom"),
                 ReadXmlFlag(Attribute(element, "flipped")), uniSize);
        // A Texture holds nothing: anything inside it ends the read.
        if (!reader.Next() || !reader.Is(SXMLSaxElement::KindEnd, nullptr, true))
            return false;
    }
    return false;
}
} // namespace Tarvo
