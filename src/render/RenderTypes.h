#pragma once
// The small values that cross the device interface (render/IRenderer.h): the
// engine numbers of primitive kinds, blend factors and operations, comparison
// functions, cull and fill modes, texture addressing, filters, stage
// operations and arguments, resource kinds, texture formats and vertex format
// flags; the window description, the display mode record, the statistics block
// and the per-frame draw counters; the renderer's log call and the two matrix
// builders every device uses at start-up.
//
// The numbers are part of the contract: each device translates them into its
// own constants. Nothing here depends on a device.
#include "kernel/Utilities.h" // TARVO_PRINTF

#include <cstdint>

namespace Tarvo
{
struct matrix4;
struct vec3;

// Primitive kinds of IRenderer::Render and IRenderer::RenderIndexed; any other
// value draws nothing.
namespace PrimitiveType
{
enum Value : int
{
    TriangleList = 1, // n elements make n / 3 primitives
    LineList = 2,     // n elements make n / 2 primitives
};
} // namespace PrimitiveType

// Blend factors (IRenderer::SetSrcBlend, IRenderer::SetDstBlend).
namespace BlendFactor
{
enum Value : int
{
    Zero = 0,
    One = 1,
    SrcColor = 2,
    InvSrcColor = 3,
    SrcAlpha = 4,
    InvSrcAlpha = 5,
    DestAlpha = 6,
    InvDestAlpha = 7,
    DestColor = 8,
    InvDestColor = 9,
    BlendFactor = 10,    // the colour of IRenderer::SetBlendColor
    InvBlendFactor = 11, // one minus that colour
};
} // namespace BlendFactor

// Blend operations (IRenderer::SetBlendOp).
namespace BlendOp
{
enum Value : int
{
    Add = 0,
    Subtract = 1,    // source minus destination
    RevSubtract = 2, // destination minus source
    Min = 3,
    Max = 4,
};
} // namespace BlendOp

// Comparison functions (IRenderer::SetAlphaCmpFunc).
namespace CmpFunc
{
enum Value : int
{
    Never = 0,
    Less = 1,
    Equal = 2,
    LessEqual = 3,
    Greater = 4,
    NotEqual = 5,
    GreaterEqual = 6,
    Always = 7,
};
} // namespace CmpFunc

// Cull modes (IRenderer::SetCullMode).
namespace CullMode
{
enum Value : int
{
    Clockwise = 0,
    CounterClockwise = 1,
    None = 2,
};
} // namespace CullMode

// Draw (fill) modes (IRenderer::SetDrawMode).
namespace DrawMode
{
enum Value : int
{
    Points = 0,
    Wireframe = 1,
    Solid = 2,
};
} // namespace DrawMode

// Texture address modes (IRenderer::SetTextureWrapU, IRenderer::SetTextureWrapV).
namespace TextureAddress
{
enum Value : int
{
    Wrap = 0,
    Clamp = 1,
};
} // namespace TextureAddress

// Texture filters (IRenderer::SetMinFilter, IRenderer::SetMagFilter); a
// device samples with point filtering for None.
namespace TextureFilter
{
enum Value : int
{
    None = 0,
    Point = 1,
    Linear = 2,
};
} // namespace TextureFilter

// Texture stage operations (IRenderer::SetColorOp, IRenderer::SetAlphaOp); any
// other value leaves the device stage unchanged.
namespace StageOp
{
enum Value : int
{
    Modulate = 0,
    Add = 1,
    Subtract = 2,
    SelectArg1 = 3,
    SelectArg2 = 4,
};
} // namespace StageOp

// Texture stage arguments (IRenderer::SetColorArg, IRenderer::SetAlphaArg);
// values 4 to 7 read as Texture. Argument index 0 is the first operand.
namespace StageArg
{
enum Value : int
{
    Current = 0, // the previous stage's result; the vertex colour at stage 0
    Texture = 1,
    Constant = 2, // the stage's constant colour (IRenderer::SetStageConstColor)
    Diffuse = 3,  // the vertex colour
};
} // namespace StageArg

// Resource kinds (IRendererRes::GetType).
namespace ResourceType
{
enum Value : int
{
    IndexBuffer = 1,
    VertexBuffer = 2,
    Texture = 3,
    RenderWindow = 4,
    RenderTexture = 5,
    VertexDef = 6,
    Effect = 7,
    VertexShader = 8,
    PixelShader = 9,
    ShaderProgram = 10,
};
} // namespace ResourceType

// Texture format codes (ITexture::GetFormat).
namespace TextureFormat
{
enum Value : int
{
    A8R8G8B8 = 0, // 32-bit pixels, bytes blue, green, red, alpha in memory; the only lockable kind
    A8 = 2,       // 8-bit alpha only
    DXT1 = 5,
    DXT3 = 6, // also DXT2
    DXT5 = 7,
    YCbCrA = 11, // 32-bit packed Y'CbCr with alpha (bytes Y', Cb, Cr, A); not made by every device
};
} // namespace TextureFormat

// Vertex format flags (IRenderer::CreateVertexDef); the components present are
// laid out in this order, each right after the previous one.
namespace VertexFormat
{
enum Value : int
{
    Position = 0x01,  // three floats, 12 bytes
    Normal = 0x02,    // three floats, 12 bytes
    Diffuse = 0x04,   // A8R8G8B8, 4 bytes
    Specular = 0x08,  // A8R8G8B8, 4 bytes
    Tex1 = 0x10,      // bits 0xF0 = 0x10: one set u, v (8 bytes)
    Tex2 = 0x20,      // bits 0xF0 = 0x20: two sets (16 bytes)
    TexMask = 0xF0,   // any other value of these bits adds no coordinates
    PosColor = 5,     // 16 bytes
    PosColorTex = 21, // 24 bytes
    PosColorTex2 = 37 // 32 bytes
};
} // namespace VertexFormat

// Component selectors of IVertexDef::GetElementOffset.
namespace VertexElement
{
enum Value : int
{
    Position = 0x01,
    Normal = 0x02,
    Diffuse = 0x04,
    Specular = 0x08,
    TexCoords = 0x10,
};
} // namespace VertexElement

// The window a device renderer draws into (IRenderer::Init,
// IRenderer::CreateRenderWindow): an empty polymorphic base ...
struct OsData
{
    virtual ~OsData() = default;
};

// ... and its one kind: the native window handle (the host's GetWindowHandle).
struct OsWinData : OsData
{
    explicit OsWinData(void* window = nullptr) : hwnd(window) {}
    void* hwnd = nullptr;
};

// One display mode (IRenderer::EnumDisplayModes).
struct SDisplayMode
{
    uint16_t adapter = 0;
    uint16_t refreshRate = 0; // hertz
    uint32_t width = 0;
    uint32_t height = 0;
};

// A device's resource-manager figures for one resource kind (eleven 32-bit
// fields, as the Direct3D 9 resource query reports them).
struct SResourceManagerStats
{
    uint32_t thrashing = 0;
    uint32_t approxBytesDownloaded = 0;
    uint32_t numEvicts = 0;
    uint32_t numVidCreates = 0;
    uint32_t lastPri = 0;
    uint32_t numUsed = 0;
    uint32_t numUsedInVidMem = 0;
    uint32_t workingSet = 0;
    uint32_t workingSetBytes = 0;
    uint32_t totalManaged = 0;
    uint32_t totalBytes = 0;
};

// The statistics block (IRenderer::GetStats): 49 fields of 32 bits, all zero at
// construction but the cache limit. The "used" fields count each resource once
// per frame and are zeroed by every successful IRenderer::BeginScene; the
// "live" fields follow creation and release (cRendererCommon::AccountTexture,
// AccountVertexBuffer, AccountIndexBuffer).
struct SRendererStats
{
    uint32_t valid = 0; // the resource-manager figures below were read at the last EndScene
    uint32_t texturesUsed = 0;
    uint32_t textureBytesUsed = 0;
    uint32_t liveTextures = 0;
    uint32_t liveTextureBytes = 0;
    uint32_t vertexBuffersUsed = 0;
    uint32_t vertexBufferBytesUsed = 0;
    uint32_t liveVertexBuffers = 0;
    uint32_t liveVertexBufferBytes = 0;
    uint32_t indexBuffersUsed = 0;
    uint32_t indexBufferBytesUsed = 0;
    uint32_t liveIndexBuffers = 0;
    uint32_t liveIndexBufferBytes = 0;
    SResourceManagerStats textureManager;
    SResourceManagerStats vertexBufferManager;
    SResourceManagerStats indexBufferManager;
    uint32_t cacheLimit = 33554432; // bytes (32 MiB)
    uint32_t cacheBytes = 0;        // bytes held in the texture cache
    uint32_t cacheCount = 0;        // textures held in the texture cache
};
static_assert(sizeof(SRendererStats) == 49 * 4, "the statistics block is 49 fields of 32 bits");

// What one frame cost (IRenderer::GetFrameCounters). Counted by the common
// base, identically on every device:
// - drawCalls: Render and RenderIndexed calls that drew (inside an open scene,
//   with the buffers bound, a known primitive kind and a range that fits);
// - primitives: the primitives those calls drew;
// - stateChanges: the individual states the pending-state flush sent to the
//   device (cRendererCommon::FlushPendingState): one per stage state, render
//   state, buffer binding, viewport or transform whose pending value differed
//   from the one applied last;
// - clears: Clear calls that cleared something.
struct SFrameCounters
{
    uint32_t drawCalls = 0;
    uint32_t primitives = 0;
    uint32_t stateChanges = 0;
    uint32_t clears = 0;
};

// The renderer's log call: formats the message into 2048 bytes and logs it as
// "Renderer: %s", severity 0 as debug, 1 as information, 2 as warning, 3 and 4
// as error; a severity above 4 logs nothing.
void RendererLog(int severity, const char* file, int line, const char* function, int level, const char* format,
                 ...) TARVO_PRINTF(6, 7);

// Left-handed perspective: with s = sin(fov / 2) and h = cos(fov / 2) / s, every
// element 0 but (0,0) = h / aspect, (1,1) = h, (2,2) = far / (far - near),
// (2,3) = 1, (3,2) = -near * far / (far - near). False, matrix untouched, when
// |s| < 0.001 or far == near. The field of view is in radians.
bool MakePerspectiveLH(matrix4& out, float fov, float aspect, float nearPlane, float farPlane);

// Left-handed look-at: z = normalise(target - eye), x = normalise(cross(up, z)),
// y = cross(z, x) (a zero vector stays zero); rows (x, 0), (y, 0), (z, 0) as
// columns, last row (-x.eye, -y.eye, -z.eye, 1).
matrix4 MakeLookAtLH(const vec3& eye, const vec3& target, const vec3& up);
} // namespace Tarvo

#define TARVO_RENDERER_LOG(severity, ...) \
    ::Tarvo::RendererLog(severity, __FILE__, __LINE__, __PRETTY_FUNCTION__, 0, __VA_ARGS__)
