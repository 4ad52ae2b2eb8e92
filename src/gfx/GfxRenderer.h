#pragma once
// The graphics front end as the rest of the engine sees it: the renderer
// (IGfxRenderer), the images it knows by name (IGfxImage) and the 2D image
// drawable (IGfxImage2D).
//
// The front end chooses its device renderer by the renderer type number
// (render/d3d9/RendererFactory.h): the Direct3D 9 device on the game window
// for the Direct3D types, the null device for "Null" and the types that map
// to it; when the Direct3D 9 device cannot start, the null device takes over.
// Each frame clears the game window to the main viewport's colour and
// presents it. Images are known by their pixel size, read from the image
// file's header through the engine's file system; scenes, the other drawables
// and drawing them join later behind the same interfaces.
//
// Main thread only, except the process-wide render flag mask, which any thread
// may read.
#include <cstdint>
#include <memory>
#include <string>

namespace Tarvo
{
class IHost;
class IKelm;
class IRenderer;

// Renderer type numbers, as the engine core derives them from the setting
// "RendererType" ("Null", "Direct3D9", "OpenGL", ...).
namespace RendererType
{
enum Value : int
{
    Null = -1,
    Direct3D9 = 0,
    OpenGL = 1,
    Direct3D8 = 2,
    Default = 3,
    OpenGLSL = 5,
    Direct3D10 = 6,
    Direct3D11 = 7,
};
} // namespace RendererType

// Render flag bits of the process-wide mask (IGfxRenderer::SetRenderFlags).
namespace RenderFlags
{
enum Value : uint32_t
{
    // The font code generates glyph textures even when prepared ones exist
    // (the engine core sets it from the setting "FORCE_GENERATE_FONTS").
    ForceGenerateFonts = 0x8000,
};
} // namespace RenderFlags

// An image the renderer knows by name. Its size is in whole pixels.
class IGfxImage
{
public:
    virtual ~IGfxImage();
    virtual int GetWidth() const = 0;
    virtual int GetHeight() const = 0;
};

// A drawable that shows one image (a file of the data, by its bare name).
class IGfxImage2D
{
public:
    virtual ~IGfxImage2D();
    // Names the image to show and looks it up: the renderer's loaded image of
    // that name, else the image file read through the file system. An image
    // that cannot be found or read leaves the drawable without an image (size 0).
    virtual void SetImageName(const std::string& name) = 0;
    // Runs the drawable's initialisation; only the first call does anything.
    virtual void Initialize() = 0;
    // The size in pixels of the drawable's image; 0 when it has none.
    virtual float GetWidth() const = 0;
    virtual float GetHeight() const = 0;
};

class IGfxRenderer
{
public:
    virtual ~IGfxRenderer();
    // Frees vertex and index buffers that nothing references; with flushCache
    // the device's texture cache is emptied too.
    virtual void FreeUnreferenced(bool flushCache) = 0;
    // Sets (set true) or clears the bits of mask in the process-wide render flag
    // mask, which every renderer shares and which starts at zero.
    virtual void SetRenderFlags(uint32_t mask, bool set) = 0;
    virtual uint32_t GetRenderFlags() = 0;
    // Destroys the renderer's internals (logs "Destroying Renderer internals..."):
    // every image it knows is forgotten, the device renderer is shut down and
    // dropped. The renderer must not be used afterwards.
    virtual void Finalize() = 0;
    // The loaded image of that name (ASCII case ignored), or empty when none
    // was loaded (images are loaded by the 2D image drawables).
    virtual std::shared_ptr<IGfxImage> FindImage(const std::string& name) = 0;
    // A new 2D image drawable without an image.
    virtual std::shared_ptr<IGfxImage2D> CreateImage2D() = 0;
    // The renderer type number the renderer runs with (RendererType).
    virtual int GetType() = 0;
    // Draws one frame into the game window: the window cleared to the main
    // viewport's colour (opaque black) and presented. Nothing without a device.
    // Always true.
    virtual bool Render() = 0;
};

class CGfxImage;

// The renderer front end.
class CGfxRenderer final : public IGfxRenderer
{
public:
    CGfxRenderer();
    ~CGfxRenderer() override;
    CGfxRenderer(const CGfxRenderer&) = delete;
    CGfxRenderer& operator=(const CGfxRenderer&) = delete;

    // Keeps the self pointer, the host and the core (neither owned) and starts
    // the device renderer of the type on the host's window, at the back-buffer
    // size. No device made: logs "RenderSystem failed to create!" and fails.
    // A device that does not initialise is replaced by the null device (the
    // type is kept); when that fails too, logs "RenderSystem failed to init!"
    // and fails.
    bool Initialize(const std::weak_ptr<CGfxRenderer>& self, IHost* host, IKelm* core, int type);
    // Initialises the current device renderer for the host's window; on
    // failure logs "RenderSystem failed to init!" and drops the device.
    bool InitLowLevelRenderer();
    // The device renderer; empty while there is none.
    std::shared_ptr<IRenderer> GetDeviceRenderer() const { return m_device; }

    // The image of that name: the loaded one, or a new one whose size is read
    // from the file's header through the engine core's file system (then kept).
    // Empty when the name is empty, or the file is missing or not an image.
    std::shared_ptr<CGfxImage> GetOrLoadImage(const std::string& name);
    IHost* GetHost() const { return m_host; }
    IKelm* GetEngineCore() const { return m_core; }

    // IGfxRenderer
    void FreeUnreferenced(bool flushCache) override;
    void SetRenderFlags(uint32_t mask, bool set) override;
    uint32_t GetRenderFlags() override;
    void Finalize() override;
    std::shared_ptr<IGfxImage> FindImage(const std::string& name) override;
    std::shared_ptr<IGfxImage2D> CreateImage2D() override;
    int GetType() override { return m_type; }
    bool Render() override;

    // The size the game renders at, given to the device.
    static constexpr int kBackBufferWidth = 1024;
    static constexpr int kBackBufferHeight = 768;

private:
    struct SImages;

    std::weak_ptr<CGfxRenderer> m_self;
    IHost* m_host = nullptr;
    IKelm* m_core = nullptr;
    int m_type = RendererType::Null;
    std::shared_ptr<IRenderer> m_device;
    bool m_vsync = true;
    std::unique_ptr<SImages> m_images;
};

// Makes the renderer and initialises it with the host, the core and the type;
// empty when that fails (the engine then runs without a renderer).
std::shared_ptr<IGfxRenderer> CreateGfxRenderer(IHost* host, IKelm* core, int type);
} // namespace Tarvo
