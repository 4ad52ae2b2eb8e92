#pragma once
// The atlas manager: the engine's index of the images that the build packed
// into large atlas textures. For an image file name it answers which atlas
// texture holds the image, where it lies there (normalised to 0..1), whether it
// is stored transposed and how large it is. The graphics front end asks it
// before it loads an image file of its own. The engine core makes one at
// start-up, calls Initialize, hands it out through IKelm::GetAtlasManager and
// calls Clear at shutdown.
//
// Descriptions. With load information, for every package P "atlas_P.tarvoatlas"
// and for every localized package L "atlas_L_<language>.tarvoatlas" are read
// when they exist. Without it "atlas" and "<language>atlas" are tried, each as
// ".tarvoatlas" and, when that cannot be read, as ".xml".
//
// Binary form (".tarvoatlas"), little-endian, a tree of chunks with a 6-byte
// header (u8 tag, u8 version, u32 size of the whole chunk); a string is a u32
// length and the bytes:
//   1 ATLASDATA    v1: u32 pack count, then that many ATLASPACK chunks
//   2 ATLASPACK    v1: u32 atlas count, then that many ATLASTEXTURE chunks
//   3 ATLASTEXTURE v1: string texture file name, float width, float height,
//                      u32 image count, then that many TEXTURE chunks
//   4 TEXTURE      v1/v2: string image name, floats left, right, top, bottom
//                  (atlas pixels), u8 flipped; v2 adds u32 uni_width, uni_height
// A chunk of the wrong tag or version is skipped whole with a logged error.
// XML form: <AtlasData><AtlasPack><AtlasTexture filename="..."><Texture
// filename=".." atlas_width=".." atlas_height=".." left top right bottom
// flipped uni_width uni_height/>...; its names are lower-cased.
//
// Keys are the image names as the description gives them (byte order); most
// lookups lower-case a copy of the asked name first (ASCII letters only), only
// GetEntry and GetWideTextureInfo search with the name as given.
//
// The descriptions are outside data: every size, count and length is bounded
// by the chunk that holds it (a chunk that reaches beyond its parent or the
// file ends the file's read with a logged error; the entries read before it
// stay), image and atlas texture names must be content paths (not empty, no
// "..", not absolute, no control bytes), and an image whose atlas size or
// edges are not finite positive numbers within kMaxAtlasSide is left out,
// logged. Main thread only.
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace Tarvo
{
class IStreamReader;
class CXMLSaxReader;

// Largest atlas side and image edge, in pixels, that a description may give.
constexpr float kMaxAtlasSide = 65536.0f;

// A rectangle: left, top, right, bottom.
struct SAtlasRect
{
    float left = 0.0f;
    float top = 0.0f;
    float right = 1.0f;
    float bottom = 1.0f;
};

// One image held in an atlas; never changed once made.
struct atlas_data
{
    std::string atlasFileName;
    // Normalised edges in the atlas texture.
    SAtlasRect rect;
    // The image is stored transposed: its x axis runs along the atlas's vertical axis.
    bool flipped = false;
    // The image's size in pixels (exchanged when flipped).
    int32_t width = 0;
    int32_t height = 0;
    int32_t uniWidth = 0;
    int32_t uniHeight = 0;
};

// The rectangle and flip of an entry, handed out by GetUVTransformer.
struct uv_transformer
{
    SAtlasRect rect;
    bool flipped = false;
};

class IKelmAtlasManager
{
public:
    virtual ~IKelmAtlasManager() = default;
    // Reads the setting "UseAtlas": missing, it is stored as false and nothing
    // is loaded; true loads the descriptions (LoadAtlases); false loads nothing.
    virtual void Initialize() = 0;
    // Drops every entry.
    virtual void Clear() = 0;
    virtual bool HasImage(const std::string& name) = 0;
    // The atlas texture holding the image; an empty name when there is none.
    // The reference stays valid until the next LoadAtlases or Clear.
    virtual const std::string& GetAtlasFileName(const std::string& name) = 0;
    // The image's normalised rectangle in its atlas; (0, 0, 1, 1) without an entry.
    virtual const SAtlasRect& GetAtlasRect(const std::string& name) = 0;
    // The sub-rectangle (the image's own normalised coordinates) mapped into the
    // atlas texture; x and y exchange for a flipped image. (0, 0, 1, 1) without
    // an entry, whatever sub-rectangle was given.
    virtual SAtlasRect GetImageRect(const std::string& name, const SAtlasRect& sub) = 0;
    // A new record of the entry's rectangle and flip; empty without an entry.
    virtual std::shared_ptr<uv_transformer> GetUVTransformer(const std::string& name) = 0;
    virtual bool IsImageRotated(const std::string& name) = 0;
    // Fills every out value from the entry of exactly that name; false, with
    // nothing written, when there is none.
    virtual bool GetEntry(const std::string& name, std::string& atlasFileName, SAtlasRect& rect, bool& flipped,
                          int32_t& width, int32_t& height, int32_t& uniWidth, int32_t& uniHeight) = 0;
    // Empties the table and reads the descriptions of the current device and language.
    virtual void LoadAtlases() = 0;
    // 1 when the image has an entry; otherwise 3 when its "_center" piece has one
    // (a wide image of a left, a centre and a right piece); otherwise 0.
    virtual int GetTextureCount(const std::string& name) = 0;
    // The pieces of an image of count pieces (1, or 3: "_left", "_right",
    // "_center" inserted before the extension): their names, their pixel
    // rectangles laid side by side with 2 pixels of overlap at each seam, and
    // the total width and height. False, logged, for another count, a missing
    // piece, or a left or right piece narrower than 2 pixels.
    virtual bool GetWideTextureInfo(const std::string& name, int count, std::vector<std::string>& names,
                                    std::vector<SAtlasRect>& rects, int32_t& width, int32_t& height) = 0;
};

class CKelmAtlasManager final : public IKelmAtlasManager
{
public:
    CKelmAtlasManager();
    ~CKelmAtlasManager() override;

    void Initialize() override;
    void Clear() override;
    bool HasImage(const std::string& name) override;
    const std::string& GetAtlasFileName(const std::string& name) override;
    const SAtlasRect& GetAtlasRect(const std::string& name) override;
    SAtlasRect GetImageRect(const std::string& name, const SAtlasRect& sub) override;
    std::shared_ptr<uv_transformer> GetUVTransformer(const std::string& name) override;
    bool IsImageRotated(const std::string& name) override;
    bool GetEntry(const std::string& name, std::string& atlasFileName, SAtlasRect& rect, bool& flipped,
                  int32_t& width, int32_t& height, int32_t& uniWidth, int32_t& uniHeight) override;
    void LoadAtlases() override;
    int GetTextureCount(const std::string& name) override;
    bool GetWideTextureInfo(const std::string& name, int count, std::vector<std::string>& names,
                            std::vector<SAtlasRect>& rects, int32_t& width, int32_t& height) override;

    // Reads a binary description through the file system; true when the file
    // was found and began with an ATLASDATA chunk of version 1.
    bool LoadDescriptorsFromStream(const std::string& fileName);
    // Reads a binary description from the reader (the whole stream).
    bool LoadDescriptorsFromStream(const std::shared_ptr<IStreamReader>& reader);
    // Reads an XML description through the file system.
    void ReadAtlasXml(const std::string& fileName);
    // Reads an XML description from the reader.
    void ReadAtlasXml(const std::shared_ptr<IStreamReader>& reader);

    // The number of entries.
    size_t GetEntryCount() const { return m_entries.size(); }

private:
    struct SChunkReader;
    uint32_t LoadPackFromStream(SChunkReader& in, uint32_t limit);
    uint32_t LoadAtlasFromStream(SChunkReader& in, uint32_t limit);
    uint32_t LoadTextureFromStream(SChunkReader& in, uint32_t limit, const std::string& atlasName, float atlasWidth,
                                   float atlasHeight);
    bool ReadAtlasXmlPack(CXMLSaxReader& reader);
    bool ReadAtlasXmlTexture(CXMLSaxReader& reader, const std::string& atlasName);
    // Checks the values and stores the entry; false (logged) when refused.
    bool AddEntry(const std::string& name, const std::string& atlasName, float atlasWidth, float atlasHeight,
                  float left, float right, float top, float bottom, bool flipped, const int32_t* uniSize);
    const atlas_data* Find(const std::string& name) const;
    const atlas_data* FindLower(const std::string& name) const;

    std::map<std::string, std::shared_ptr<const atlas_data>> m_entries;
    SAtlasRect m_defaultRect;
    std::string m_defaultName;
};
} // namespace Tarvo
