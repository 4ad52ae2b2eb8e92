#pragma once
// The image resource: a named rectangle of a texture with its drawing size,
// its texture coordinates and, optionally, an alpha-mask texture.
//
// An image is either a whole texture file of its own or a rectangle of an
// atlas texture; both know their sizes after Init without loading pixels
// (atlas entry, or the file's header). Its textures are loaded through the
// device (IRenderer::GetTexture, which serves released textures from the
// device's texture cache) only while a user handle exists (OnCapture), and
// released with the last handle (OnRelease). Images can also be slots: named
// images without a file that a render texture or an image made from memory
// pixels fills later ("pinned": OnCapture and OnRelease leave a supplied
// texture alone).
//
// The alpha mask of "door.png" is "door_alpha.png" ("_alpha" before the last
// '.', appended without one).
//
// The image manager makes one image per name on first lookup (a slot image
// when Init fails) and keeps it; see gfx/GfxResource.h for the handles.
// Main thread only.
#include "gfx/GfxResource.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace Tarvo
{
class CGfxRenderTexture;
class CGfxStream;
class ITexture;
struct vec2;

// An image the renderer knows by name.
class IGfxImage
{
public:
    virtual ~IGfxImage();
    // Drawing size in pixels.
    virtual uint32_t GetWidth() const = 0;
    virtual uint32_t GetHeight() const = 0;
    // Size of the image's rectangle in its texture.
    virtual uint32_t GetSourceWidth() const = 0;
    virtual uint32_t GetSourceHeight() const = 0;
    // Texture coordinates of a point of the image's unit square: unrotated
    // u = left + (right - left) x, v = top + (bottom - top) y; rotated
    // u = left + (1 - y)(right - left), v = top + (bottom - top) x.
    virtual vec2 MapUV(const vec2& point) const = 0;
    virtual bool IsRotated() const = 0;
};

// What an atlas tells about one image (see CGfxImage::SetAtlasLookup).
struct SGfxAtlasEntry
{
    std::string textureFile;
    float left = 0.0f, top = 0.0f, right = 1.0f, bottom = 1.0f;
    bool rotated = false;
    uint32_t sourceWidth = 0, sourceHeight = 0;
    uint32_t width = 0, height = 0;
};

class CGfxImage : public CGfxResource, public IGfxImage
{
public:
    // Asks the atlases for an image name; true and the entry filled on a hit.
    using AtlasLookup = std::function<bool(const std::string& name, SGfxAtlasEntry& entry)>;
    // Probes a header in the stream for a texture container's size: true and
    // the size on success. The stream is rewound before each probe.
    using SizeProbe = std::function<bool(const std::shared_ptr<CGfxStream>& stream, int* width, int* height)>;

    CGfxImage() = default;
    ~CGfxImage() override;

    // Sizes and flags for a name: the atlas entry (no file opened), else the
    // file's header: the engine's texture container, PVR, PKM, then the plain
    // image decoder (whose physical resolution, when it reports one, scales
    // the drawing size to 100 dots per inch units). Logs and fails for an
    // empty name, a missing file ("File '%s' does not exists!") or a header
    // no probe reads ("Error loading image descriptor for %s[ with error: %s]").
    bool Init(const std::string& name);

    // Drops both textures, pinned or not.
    void Release() override;
    // Loads the texture (and the alpha mask when flagged) by the texture file
    // name; nothing when pinned, nameless or without a device. An own file's
    // UV rectangle becomes (0, 0, source w / texture w, source h / texture h).
    void OnCapture() override;
    // Drops both textures unless pinned.
    void OnRelease() override;

    // IGfxImage
    uint32_t GetWidth() const override { return m_width; }
    uint32_t GetHeight() const override { return m_height; }
    uint32_t GetSourceWidth() const override { return m_sourceWidth; }
    uint32_t GetSourceHeight() const override { return m_sourceHeight; }
    vec2 MapUV(const vec2& point) const override;
    bool IsRotated() const override { return m_rotated; }

    // The texture, or the renderer's placeholder when there is none.
    std::shared_ptr<ITexture> GetTexture() const;
    // The alpha-mask texture; may be empty.
    std::shared_ptr<ITexture> GetAlphaTexture() const { return m_alphaTexture; }
    // The texture held, without the placeholder fallback.
    bool HasImageTexture() const { return m_texture != nullptr; }
    std::string GetAlphaMaskName() const;
    const std::string& GetTextureFileName() const { return m_textureFile; }
    bool IsAtlas() const { return m_atlas; }
    bool IsPinned() const { return m_pinned; }
    bool HasAlphaMask() const { return m_alphaMask; }
    void GetUVRect(float& left, float& top, float& right, float& bottom) const;

    // Pins a supplied texture with that drawing and source size. False (only
    // the sizes changed) for an empty texture.
    bool SetTexture(const std::shared_ptr<ITexture>& texture, uint32_t width, uint32_t height);
    // Pins the render texture's device texture at its size; false without one.
    bool BindRenderTexture(CGfxRenderTexture& target);
    // Back to an empty slot: sizes 0, no texture, no content, UV (0, 0, 1, 1); true.
    bool UnbindRenderTexture();
    // Replaces each of count points by its MapUV.
    void MapTexCoords(vec2* points, int count) const;

    // The atlas lookup every Init asks first (none: the renderer's atlas
    // manager, through the engine core).
    static void SetAtlasLookup(AtlasLookup lookup);
    // Starts decoding the texture files of these images ahead on the worker
    // pool (each image's atlas texture, or its own file): a scene about to
    // load them waits for the longest decode instead of all of them in turn.
    // Files of other kinds, and textures loaded already, are passed over.
    static void PrefetchTextures(const std::vector<std::string>& imageNames);
    // Drops what PrefetchTextures decoded and no load took.
    static void ClearPrefetchedTextures();
    // The container probes, in order, before the plain image decoder. Without
    // them set (or with all three empty), the texture-container readers of
    // the device layer are used when the build has them.
    static void SetContainerProbes(SizeProbe ttex, SizeProbe pvr, SizeProbe pkm);

private:
    bool m_pinned = false;
    bool m_atlas = false;
    bool m_rotated = false;
    bool m_alphaMask = false;
    float m_left = 0.0f, m_top = 0.0f, m_right = 1.0f, m_bottom = 1.0f;
    uint32_t m_width = 0, m_height = 0;
    uint32_t m_sourceWidth = 0, m_sourceHeight = 0;
    std::string m_textureFile;
    std::shared_ptr<ITexture> m_texture;
    std::shared_ptr<ITexture> m_alphaTexture;
};

// A new unnamed image pinned to the texture; empty when the texture is empty.
std::shared_ptr<CGfxImage> CreateImageFromTexture(const std::shared_ptr<ITexture>& texture, uint32_t width,
                                                  uint32_t height);
std::shared_ptr<CGfxImage> CreateImageFromRenderTexture(CGfxRenderTexture& target);

class CGfxImageManager final : public CResourceManager<CGfxImage>
{
public:
    ~CGfxImageManager() override;
    // A new image for the name when Init succeeds.
    std::shared_ptr<CGfxImage> Create(const std::string& name) override;
    // A new empty slot image.
    std::shared_ptr<CGfxImage> CreateEmpty() override;

    // The slot image of the render texture's lower-cased name is filled when
    // empty; whether it was. A name not known yet gets a new slot without a
    // log line, unless an image file or atlas entry has that name (that image
    // is made and keeps the name). Names framed by "__" (the renderer's own,
    // such as "__FS_TEX__") are never looked for among the files.
    bool BindRenderTexture(CGfxRenderTexture& target);
    // The filled slot of the lower-cased name is emptied; whether it was.
    // Nothing is made for a name not known.
    bool UnbindRenderTexture(const std::string& name);
    // A name framed by "__" on both sides, kept for the renderer's own images.
    static bool IsReservedName(const std::string& name);
    // An atlas entry or an image file has the name (nothing is logged).
    static bool NamesImage(const std::string& name);
    // The slot of the lower-cased name (made when absent) takes the image's
    // texture and size when empty; an ordinary image stays unchanged.
    bool AssignImage(const std::string& name, const std::shared_ptr<CGfxImage>& image);
};
} // namespace Tarvo
