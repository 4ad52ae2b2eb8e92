// The Direct3D 9 stand-in drawing for real: an X server of the test's own,
// Mesa's software rasteriser, pixels read back through GetRenderTargetData and
// compared with hand-computed values or the fixed-function reference.
#include "platform/d3d9/D3d9.h"
#include "platform/d3d9/D3d9TestControl.h"
#include "platform/d3d9/DxtDecode.h"
#include "platform/d3d9/GlCache.h"

#include "support/ScopedEnv.h"
#include "support/FixedFunctionReference.h"
#include "support/VirtualDisplay.h"

#include <SDL.h>
#include <dlfcn.h>
#include <epoxy/gl.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

// The system's D-Bus, X and OpenGL driver libraries keep allocations until the
// process ends; the leak check leaves them out of this executable's report.
// The driver libraries are kept loaded to the end so that their allocations
// can be recognised (PinDriverLibraries).
extern "C" const char* __lsan_default_suppressions()
{
    // The leak checker matches each "leak:" line as a substring against the modules and functions
    // of an allocation's stack. A library that has been unloaded by then can no longer be named in
    // that stack, so a pattern for it would match nothing.
    return "leak:libdbus-1.so\nleak:libX11.so\nleak:libGLX_mesa.so\nleak:swrast_dri.so\nleak:libLLVM\n";
}

namespace Tarvo::D3d9
{
namespace
{
using Tarvo::Test::ScopedEnv;
using Tarvo::Test::BlendFactor;
using Tarvo::Test::BlendOp;
using Tarvo::Test::CompareFunc;
using Tarvo::Test::PixelInputs;
using Tarvo::Test::Rgba8;
using Tarvo::Test::RgbaF;
using Tarvo::Test::StageArg;
using Tarvo::Test::StageOp;
using Tarvo::Test::StageSetup;

// This is the side of the window as well as of the back buffer. Many tests write the number out: a
// viewport of height 128 spans the whole target, one at 100 with width 40 ends at 140 and is too
// large, and sixteen cells of 8 pixels fill a row. Changing the value means going through those
// tests.
constexpr UINT Side = 128; // the back buffer

// Releases an interface when it goes.
template <class T> struct Ref
{
    // Null until a creation call fills it in, so a creation that fails leaves the destructor
    // nothing to release.
    T* p = nullptr;
    Ref() = default;
    // One Ref stands for one COM reference. A copy would release the same reference a second time.
    Ref(const Ref&) = delete;
    Ref& operator=(const Ref&) = delete;
    ~Ref()
    {
        if (p != nullptr)
            p->Release();
    }
    // Gives the address of the bare pointer for the out-parameter of a creation call. It doesn't
    // release a pointer already held, so pass only a Ref that is still empty; the tests declare a
    // new one, often in a scope of its own, for this reason.
    T** operator&() { return &p; }
    T* operator->() const { return p; }
    // Lets a Ref be passed where the device takes a raw interface pointer. No reference is added,
    // so the pointer obtained is good for as long as somebody else, normally the Ref, keeps its
    // own.
    operator T*() const { return p; }
};

// Copied byte for byte into vertex buffers, so the member order is the memory layout: position at
// byte 0, colour at 12, the first coordinate pair at 16, the second at 24, 32 bytes in all. It has
// to agree with VertexFvf below and with the offsets in the vertex declaration test.
struct Vertex
{
    float x, y, z;
    D3DCOLOR colour;
    float u0, v0, u1, v1;
};
// A flexible vertex format fixes the order position, diffuse, coordinate sets, and a set has two
// floats unless size bits say otherwise. A member added to Vertex or moved within it needs a
// matching change here, as sizeof(Vertex) is passed as the stride.
constexpr DWORD VertexFvf = D3DFVF_XYZ | D3DFVF_DIFFUSE | D3DFVF_TEX2;

// An environment variable set for the suite and put back afterwards.
D3DMATRIX Identity()
{
    // The braces zero all sixteen elements, which leaves just the diagonal to fill in.
    D3DMATRIX m{};
    for (int i = 0; i < 4; ++i)
        m.m[i][i] = 1.0f;
    return m;
}

// Pixel coordinates of a width x height target to Direct3D's clip space.
D3DMATRIX PixelProjection(UINT width, UINT height)
{
    // Direct3D multiplies a row vector by the matrix, so the offsets belong in the fourth row. For
    // a width of 128, x = 0 gives -1, x = 64 gives 0 and x = 128 gives 1. The y scale is negative
    // because pixel rows count downwards and clip space upwards: y = 0 gives 1, y = 128 gives -1.
    D3DMATRIX m = Identity();
    m.m[0][0] = 2.0f / static_cast<float>(width);
    m.m[1][1] = -2.0f / static_cast<float>(height);
    m.m[3][0] = -1.0f;
    m.m[3][1] = 1.0f;
    return m;
}

// Packs bytes into Direct3D's 0xAARRGGBB order; (40, 120, 200, 255) becomes 0xFF2878C8. The
// reference calculation and the device setup thus start from the same byte values.
D3DCOLOR Argb(Rgba8 c)
{
    return (static_cast<D3DCOLOR>(c.a) << 24) | (static_cast<D3DCOLOR>(c.r) << 16) |
           (static_cast<D3DCOLOR>(c.g) << 8) | c.b;
}

// RTLD_NODELETE keeps a library mapped even after its last dlclose, so the handles can be dropped
// here. Has to run before SDL loads the driver and closes it again.
void PinDriverLibraries()
{
    // A library that isn't at this name or path makes dlopen return null, which is ignored: the
    // tests still run, but that library isn't kept loaded.
    for (const char* name : {"libGLX_mesa.so.0", "/usr/lib/x86_64-linux-gnu/dri/swrast_dri.so"})
        dlopen(name, RTLD_NOW | RTLD_GLOBAL | RTLD_NODELETE);
}

// One display, window and device serve the whole suite, since creating them is slow, and SetUp
// brings the device back to known states before each test. A test body starts inside an open scene
// and is expected to end inside one: tests that call Reset or Present close it first and call
// BeginScene again afterwards, so that TearDown's EndScene has its partner.
class D3d9Device : public ::testing::Test
{
protected:
    // Nothing is reported from here. A step that fails returns early and leaves the static
    // pointers null, and SetUp then skips or fails each test with the reason.
    static void SetUpTestSuite()
    {
        s_display = std::make_unique<Tarvo::Test::VirtualDisplay>();
        if (s_display->Name().empty())
            return;
        // The variables have to be in place before SDL_InitSubSystem: SDL picks its video driver
        // and opens the display at that point, and Mesa picks its rasteriser when the first
        // context is made. The ScopedEnv objects stay in s_env so that the settings last until the
        // suite is torn down.
        s_env.emplace_back(std::make_unique<ScopedEnv>("SDL_VIDEODRIVER", "x11"));
        s_env.emplace_back(std::make_unique<ScopedEnv>("DISPLAY", s_display->Name()));
        // This variable and the next make Mesa render in software with llvmpipe, so the pixels
        // compared don't depend on the machine's graphics card.
        s_env.emplace_back(std::make_unique<ScopedEnv>("LIBGL_ALWAYS_SOFTWARE", "1"));
        s_env.emplace_back(std::make_unique<ScopedEnv>("GALLIUM_DRIVER", "llvmpipe"));
        PinDriverLibraries();
        if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0)
            return;
        // The OpenGL flag is needed by CreateDevice, which refuses a window made without it, as
        // DeviceCreationFailuresAreReportedAndASecondDeviceLeavesTheFirstIntact shows. The drawing
        // area equals the back buffer, which the presentation tests count on.
        s_window = SDL_CreateWindow("d3d9", 0, 0, Side, Side, SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN);
        s_d3d = Direct3DCreate9(D3D_SDK_VERSION);
        if (s_window == nullptr || s_d3d == nullptr)
            return;
        D3DPRESENT_PARAMETERS pp = Parameters(Side, Side);
        // The result isn't looked at here. On failure s_device is still null and SetUp's assertion
        // says so.
        s_d3d->CreateDevice(0, D3DDEVTYPE_HAL, s_window,
                            D3DCREATE_HARDWARE_VERTEXPROCESSING | D3DCREATE_MULTITHREADED, &pp, &s_device);
    }

    // Takes things down in the reverse order of use: device, Direct3D object, window, SDL's video,
    // the environment and finally the X server. The server goes last because SDL is its client
    // until the video subsystem has quit. The null checks cover a setup that stopped halfway.
    static void TearDownTestSuite()
    {
        if (s_device != nullptr)
            s_device->Release();
        if (s_d3d != nullptr)
            s_d3d->Release();
        if (s_window != nullptr)
            SDL_DestroyWindow(s_window);
        if (SDL_WasInit(SDL_INIT_VIDEO) != 0)
            SDL_QuitSubSystem(SDL_INIT_VIDEO);
        // With the pointers back at null, a repeated run of the suite in the same process begins
        // as the first did, and SetUp can still tell a failed setup from a working one.
        s_device = nullptr;
        s_d3d = nullptr;
        s_window = nullptr;
        s_env.clear();
        s_display.reset();
    }

    // dev is assigned only after the checks have passed. gtest calls TearDown even after a skip or
    // a failed assertion here, and TearDown recognises that case by dev being null.
    void SetUp() override
    {
        if (s_display->Name().empty())
            GTEST_SKIP() << "Xvfb is not available";
        ASSERT_NE(s_window, nullptr) << SDL_GetError();
        ASSERT_NE(s_device, nullptr) << "no device";
        // Clears what an earlier test scripted and counted. Tests that compare a counter with a
        // fixed number, such as the four resetCalls in LossAndResetFollowTheControlScript, need it
        // to start at zero.
        TestControl::Reset();
        dev = s_device;
        // Binding the target also sets the viewport to the whole of it, which undoes a smaller
        // viewport left by the test before.
        BindBackBuffer();
        StandingStates();
        ASSERT_EQ(dev->BeginScene(), D3D_OK);
    }

    void TearDown() override
    {
        if (dev != nullptr)
            dev->EndScene();
        // Tests leave switches on, for example SetPowerOfTwoOnly(true) or SetAdapterCount(0), and
        // count on this call to undo them. It comes before the cooperative level is asked so that
        // a scripted loss or reset failure doesn't get in the way of the Reset below.
        TestControl::Reset();
        // Leave the device as the next test expects it: not lost, default states.
        if (dev != nullptr && dev->TestCooperativeLevel() != D3D_OK)
        {
            D3DPRESENT_PARAMETERS pp = Parameters(Side, Side);
            dev->Reset(&pp);
        }
    }

    // The one description of the device window's back buffer, used for creation and for each
    // Reset. Tests pass half of Side to get a back buffer that differs from the window, and must
    // reset to Side x Side before they end because the next test uses the same device.
    static D3DPRESENT_PARAMETERS Parameters(UINT width, UINT height)
    {
        D3DPRESENT_PARAMETERS pp{};
        pp.BackBufferWidth = width;
        pp.BackBufferHeight = height;
        pp.BackBufferFormat = D3DFMT_X8R8G8B8;
        pp.BackBufferCount = 1;
        pp.SwapEffect = D3DSWAPEFFECT_DISCARD;
        pp.hDeviceWindow = s_window;
        pp.Windowed = TRUE;
        // EnableAutoDepthStencil stays FALSE from the initialiser, so this format asks for
        // nothing. The device refuses parameters that do enable it.
        pp.AutoDepthStencilFormat = D3DFMT_D24S8;
        // Presenting doesn't wait for the display's refresh.
        pp.PresentationInterval = D3DPRESENT_INTERVAL_IMMEDIATE;
        return pp;
    }

    // Brings back the target, the viewport that comes with it, the transforms and the vertex
    // format in one call. Needed after a test has drawn to another target and after a Reset. The
    // Ref ends with the function; a reference to the back buffer held any longer would make Reset
    // fail.
    void BindBackBuffer()
    {
        Ref<IDirect3DSurface9> back;
        ASSERT_EQ(dev->GetBackBuffer(0, 0, D3DBACKBUFFER_TYPE_MONO, &back), D3D_OK);
        ASSERT_EQ(dev->SetRenderTarget(0, back), D3D_OK);
        PixelSpace(Side, Side);
    }

    // World identity, the view shifted by half a pixel as the engine does,
    // pixel coordinates for a target of this size; the usual 2D states.
    void PixelSpace(UINT width, UINT height)
    {
        const D3DMATRIX identity = Identity();
        D3DMATRIX view = Identity();
        // Direct3D 9 puts pixel centres at whole coordinates. With the shift, a vertex at x = 20
        // lands at 19.5, the left edge of pixel 20, and one at 10.5 lands on the centre of pixel
        // 10. That is why tests give whole numbers for quads and halves for points on pixel
        // centres.
        view.m[3][0] = -0.5f;
        view.m[3][1] = -0.5f;
        const D3DMATRIX projection = PixelProjection(width, height);
        ASSERT_EQ(dev->SetTransform(D3DTS_WORLD, &identity), D3D_OK);
        ASSERT_EQ(dev->SetTransform(D3DTS_VIEW, &view), D3D_OK);
        ASSERT_EQ(dev->SetTransform(D3DTS_PROJECTION, &projection), D3D_OK);
        // Without culling the order of a triangle's vertices doesn't matter, so the tests can list
        // quads and mirrored shapes freely.
        ASSERT_EQ(dev->SetRenderState(D3DRS_CULLMODE, D3DCULL_NONE), D3D_OK);
        // With lighting off the vertex's own diffuse colour is used; with it on, the colour would
        // come from material and lights instead.
        ASSERT_EQ(dev->SetRenderState(D3DRS_LIGHTING, FALSE), D3D_OK);
        ASSERT_EQ(dev->SetFVF(VertexFvf), D3D_OK);
    }

    // Stage 0 modulates texture and diffuse, the other stages are off, no
    // blending, no alpha test, no textures: what every test starts from.
    void StandingStates()
    {
        // Eight is the number of stages the device reports in MaxSimultaneousTextures.
        for (DWORD s = 0; s < 8; ++s)
        {
            // Unbinding also drops the device's reference to a texture of an earlier test.
            ASSERT_EQ(dev->SetTexture(s, nullptr), D3D_OK);
            const DWORD op = s == 0 ? D3DTOP_MODULATE : D3DTOP_DISABLE;
            ASSERT_EQ(dev->SetTextureStageState(s, D3DTSS_COLOROP, op), D3D_OK);
            ASSERT_EQ(dev->SetTextureStageState(s, D3DTSS_ALPHAOP, op), D3D_OK);
            for (auto state : {D3DTSS_COLORARG1, D3DTSS_ALPHAARG1})
                ASSERT_EQ(dev->SetTextureStageState(s, state, D3DTA_TEXTURE), D3D_OK);
            // At stage 0 the current colour is the vertex's diffuse colour, so the standing stage
            // gives texture times diffuse. With no texture bound the vertex colour comes through
            // alone, and many tests draw plain coloured quads that way.
            for (auto state : {D3DTSS_COLORARG2, D3DTSS_ALPHAARG2})
                ASSERT_EQ(dev->SetTextureStageState(s, state, D3DTA_CURRENT), D3D_OK);
            ASSERT_EQ(dev->SetTextureStageState(s, D3DTSS_TEXCOORDINDEX, 0), D3D_OK);
            // Linear filtering is the harder start for exact comparisons: a sampling position off
            // by a fraction of a texel changes the pixel. Tests that want a single texel switch to
            // point sampling themselves.
            ASSERT_EQ(dev->SetSamplerState(s, D3DSAMP_MINFILTER, D3DTEXF_LINEAR), D3D_OK);
            ASSERT_EQ(dev->SetSamplerState(s, D3DSAMP_MAGFILTER, D3DTEXF_LINEAR), D3D_OK);
            ASSERT_EQ(dev->SetSamplerState(s, D3DSAMP_ADDRESSU, D3DTADDRESS_WRAP), D3D_OK);
            ASSERT_EQ(dev->SetSamplerState(s, D3DSAMP_ADDRESSV, D3DTADDRESS_WRAP), D3D_OK);
        }
        // Blend factors, blend operation and alpha function are left as they are, because they
        // have no effect while these two switches are off. A test that turns blending on sets its
        // own factors.
        ASSERT_EQ(dev->SetRenderState(D3DRS_ALPHABLENDENABLE, FALSE), D3D_OK);
        ASSERT_EQ(dev->SetRenderState(D3DRS_ALPHATESTENABLE, FALSE), D3D_OK);
    }

    // Draws vertices (a triangle list) from a buffer of their own.
    void DrawTriangles(const std::vector<Vertex>& vertices, D3DPRIMITIVETYPE type = D3DPT_TRIANGLELIST)
    {
        // The buffer lives only for this call. The stream is unbound at the end and the Ref then
        // drops the last reference held here, so the draw must not depend on the caller keeping
        // anything alive.
        Ref<IDirect3DVertexBuffer9> vb;
        const UINT bytes = static_cast<UINT>(vertices.size() * sizeof(Vertex));
        ASSERT_EQ(
            dev->CreateVertexBuffer(bytes, D3DUSAGE_WRITEONLY, VertexFvf, D3DPOOL_MANAGED, &vb, nullptr),
            D3D_OK);
        void* data = nullptr;
        ASSERT_EQ(vb->Lock(0, bytes, &data, 0), D3D_OK);
        std::memcpy(data, vertices.data(), bytes);
        ASSERT_EQ(vb->Unlock(), D3D_OK);
        ASSERT_EQ(dev->SetStreamSource(0, vb, 0, sizeof(Vertex)), D3D_OK);
        // Holds for list types, where primitives share no vertices: two vertices a line, three a
        // triangle. Six vertices make two triangles; the count for a strip or a fan would come out
        // differently.
        const UINT perPrimitive = type == D3DPT_LINELIST ? 2 : 3;
        ASSERT_EQ(dev->DrawPrimitive(type, 0, static_cast<UINT>(vertices.size()) / perPrimitive), D3D_OK);
        // While bound, the buffer would be referenced by the device beyond this function.
        ASSERT_EQ(dev->SetStreamSource(0, nullptr, 0, 0), D3D_OK);
    }

    // A quad covering pixels x..x+w-1, y..y+h-1 (with the half-pixel view),
    // texture coordinates 0..1 in both sets.
    void DrawQuad(float x, float y, float w, float h, D3DCOLOR colour)
    {
        // Corners in reading order: a top left, b top right, c bottom left, d bottom right. The
        // two triangles share the edge from b to c, and the fill rule gives a pixel on that edge
        // to just one of them, so blended quads don't show a doubled diagonal.
        const Vertex a{x, y, 0, colour, 0, 0, 0, 0};
        const Vertex b{x + w, y, 0, colour, 1, 0, 1, 0};
        const Vertex c{x, y + h, 0, colour, 0, 1, 0, 1};
        const Vertex d{x + w, y + h, 0, colour, 1, 1, 1, 1};
        DrawTriangles({a, b, c, b, d, c});
    }

    // The surface's pixels as 0xAARRGGBB, rows top-first.
    std::vector<uint32_t> Read(IDirect3DSurface9* target)
    {
        // GetRenderTargetData copies between surfaces of equal size and format, so the copy takes
        // its size from the target and assumes X8R8G8B8. This function uses EXPECT throughout
        // because gtest's ASSERT macros need a function that returns void.
        D3DSURFACE_DESC desc{};
        EXPECT_EQ(target->GetDesc(&desc), D3D_OK);
        Ref<IDirect3DSurface9> memory;
        EXPECT_EQ(dev->CreateOffscreenPlainSurface(desc.Width, desc.Height, D3DFMT_X8R8G8B8,
                                                   D3DPOOL_SYSTEMMEM, &memory, nullptr),
                  D3D_OK);
        EXPECT_EQ(dev->GetRenderTargetData(target, memory), D3D_OK);
        D3DLOCKED_RECT locked{};
        EXPECT_EQ(memory->LockRect(&locked, nullptr, D3DLOCK_READONLY), D3D_OK);
        std::vector<uint32_t> pixels(static_cast<size_t>(desc.Width) * desc.Height);
        // Rows are copied one at a time because Pitch, the distance between rows in the locked
        // memory, may be larger than the width times four bytes.
        for (UINT y = 0; y < desc.Height; ++y)
            std::memcpy(&pixels[y * desc.Width], static_cast<uint8_t*>(locked.pBits) + y * locked.Pitch,
                        desc.Width * 4);
        EXPECT_EQ(memory->UnlockRect(), D3D_OK);
        // At uses this width to find a pixel, so it fits only the most recent read. Pixels of an 8
        // x 8 target have to be checked before the 128 wide back buffer is read.
        m_readWidth = desc.Width;
        return pixels;
    }

    // Fetches the back buffer itself, whichever target is bound at the moment.
    std::vector<uint32_t> ReadBackBuffer()
    {
        Ref<IDirect3DSurface9> back;
        EXPECT_EQ(dev->GetBackBuffer(0, 0, D3DBACKBUFFER_TYPE_MONO, &back), D3D_OK);
        return Read(back);
    }

    // Rows follow one another without padding, so pixel (4, 20) of the back buffer is element 20 x
    // 128 + 4 = 2564. There is no range check.
    Rgba8 At(const std::vector<uint32_t>& pixels, UINT x, UINT y) const
    {
        return Tarvo::Test::FromArgb(pixels[static_cast<size_t>(y) * m_readWidth + x]);
    }

    // A managed texture of the given texels (0xAARRGGBB, rows top-first).
    void MakeTexture(UINT width, UINT height, const std::vector<uint32_t>& texels,
                     IDirect3DTexture9** texture, D3DFORMAT format = D3DFMT_A8R8G8B8)
    {
        // One level in the managed pool. The single level keeps minification from choosing a
        // smaller copy of the texture, and managed content survives a Reset.
        ASSERT_EQ(dev->CreateTexture(width, height, 1, 0, format, D3DPOOL_MANAGED, texture, nullptr), D3D_OK);
        D3DLOCKED_RECT locked{};
        ASSERT_EQ((*texture)->LockRect(0, &locked, nullptr, 0), D3D_OK);
        for (UINT y = 0; y < height; ++y)
            for (UINT x = 0; x < width; ++x)
            {
                uint8_t* p = static_cast<uint8_t*>(locked.pBits) + y * locked.Pitch;
                // For the alpha-only format a texel is one byte, taken from the top of the
                // 0xAARRGGBB value; its colour bits are dropped.
                if (format == D3DFMT_A8)
                    p[x] = static_cast<uint8_t>(texels[y * width + x] >> 24);
                else
                    std::memcpy(p + x * 4, &texels[y * width + x], 4); // B, G, R, A in memory
            }
        ASSERT_EQ((*texture)->UnlockRect(0), D3D_OK);
    }

    // Shared by all tests of the suite. s_env is declared after s_display, but TearDownTestSuite
    // empties both by hand, so their order of destruction at exit doesn't matter.
    static inline std::unique_ptr<Tarvo::Test::VirtualDisplay> s_display;
    static inline std::vector<std::unique_ptr<ScopedEnv>> s_env;
    static inline SDL_Window* s_window = nullptr;
    static inline IDirect3D9* s_d3d = nullptr;
    static inline IDirect3DDevice9* s_device = nullptr;

    // Same device as s_device, but null until SetUp has succeeded; borrowed, so it is never
    // released.
    IDirect3DDevice9* dev = nullptr;
    UINT m_readWidth = Side;
};

// Tests pass a tolerance of 0 for cleared areas, flat colours and exact texels, and 1 or 2 where
// interpolation or blending rounds. The message lists red, green and blue but not alpha.
void ExpectNear(Rgba8 actual, Rgba8 expected, int tolerance, const std::string& what)
{
    EXPECT_LE(Tarvo::Test::ChannelDistance(actual, expected), tolerance)
        << what << ": got (" << int(actual.r) << ", " << int(actual.g) << ", " << int(actual.b)
        << "), expected (" << int(expected.r) << ", " << int(expected.g) << ", " << int(expected.b) << ")";
}
} // namespace

TEST_F(D3d9Device, ClearFillsOnlyTheViewportOfEachPass)
{
    // The viewport still covers the whole target here, so this black reaches all of it. Each later
    // Clear gets a count of 0 and no rectangles, which means the current viewport.
    ASSERT_EQ(dev->Clear(0, nullptr, D3DCLEAR_TARGET, 0xFF000000, 1.0f, 0), D3D_OK);
    D3DVIEWPORT9 left{0, 0, 40, 128, 0.0f, 1.0f};
    ASSERT_EQ(dev->SetViewport(&left), D3D_OK);
    ASSERT_EQ(dev->Clear(0, nullptr, D3DCLEAR_TARGET, 0xFFFF0000, 1.0f, 0), D3D_OK);
    // Covers x 64 to 111 and y 16 to 47. The checks below look at the last pixel inside and the
    // first one outside the edges, so a shift by one pixel or a swapped y direction shows up.
    D3DVIEWPORT9 corner{64, 16, 48, 32, 0.0f, 1.0f};
    ASSERT_EQ(dev->SetViewport(&corner), D3D_OK);
    ASSERT_EQ(dev->Clear(0, nullptr, D3DCLEAR_TARGET, 0xFF00FF00, 1.0f, 0), D3D_OK);
    // A viewport reaching past the target is refused and changes nothing.
    D3DVIEWPORT9 outside{100, 100, 40, 40, 0.0f, 1.0f};
    EXPECT_EQ(dev->SetViewport(&outside), D3DERR_INVALIDCALL);

    const std::vector<uint32_t> px = ReadBackBuffer();
    const Rgba8 red{255, 0, 0, 255};
    const Rgba8 green{0, 255, 0, 255};
    const Rgba8 black{0, 0, 0, 255};
    ExpectNear(At(px, 0, 0), red, 0, "left viewport, first pixel");
    ExpectNear(At(px, 39, 127), red, 0, "left viewport, last pixel");
    ExpectNear(At(px, 40, 0), black, 0, "right of the left viewport");
    ExpectNear(At(px, 64, 16), green, 0, "corner viewport, top-left");
    ExpectNear(At(px, 111, 47), green, 0, "corner viewport, bottom-right");
    ExpectNear(At(px, 112, 47), black, 0, "right of the corner viewport");
    ExpectNear(At(px, 64, 48), black, 0, "below the corner viewport");
    ExpectNear(At(px, 63, 16), black, 0, "left of the corner viewport");
    ExpectNear(At(px, 64, 15), black, 0, "above the corner viewport");
    // An X8R8G8B8 target has no alpha; the raw value is looked at here because the device fills
    // the spare byte itself.
    EXPECT_EQ(px[0] >> 24, 0xFFu) << "the unused byte reads 0xFF";
}

TEST_F(D3d9Device, ClearRectanglesAreCutToTheViewport)
{
    ASSERT_EQ(dev->Clear(0, nullptr, D3DCLEAR_TARGET, 0xFF000000, 1.0f, 0), D3D_OK);
    D3DVIEWPORT9 viewport{10, 10, 20, 20, 0.0f, 1.0f};
    ASSERT_EQ(dev->SetViewport(&viewport), D3D_OK);
    // The right and bottom edges are exclusive, so the rectangle spans 0 to 14 and the viewport 10
    // to 29. Only the overlap, 10 to 14 in both directions, turns blue.
    const D3DRECT rect{0, 0, 15, 15};
    ASSERT_EQ(dev->Clear(1, &rect, D3DCLEAR_TARGET, 0xFF0000FF, 1.0f, 0), D3D_OK);
    // A count of one without a rectangle contradicts itself, so the call is refused.
    EXPECT_EQ(dev->Clear(1, nullptr, D3DCLEAR_TARGET, 0xFF0000FF, 1.0f, 0), D3DERR_INVALIDCALL);
    const std::vector<uint32_t> px = ReadBackBuffer();
    ExpectNear(At(px, 10, 10), {0, 0, 255, 255}, 0, "inside both");
    ExpectNear(At(px, 14, 14), {0, 0, 255, 255}, 0, "inside both, last");
    ExpectNear(At(px, 9, 9), {0, 0, 0, 255}, 0, "inside the rectangle, outside the viewport");
    ExpectNear(At(px, 15, 15), {0, 0, 0, 255}, 0, "inside the viewport, outside the rectangle");
}

// Draws of consecutive ranges of one buffer may reach OpenGL as one call; what
// changes between them (the buffer's bytes, a transform, a texture's texels,
// the blend) must still apply to the later draw only.
TEST_F(D3d9Device, ConsecutiveDrawsKeepWhatEachWasGiven)
{
    // What happens between the two draws. Each value stands for a change that mustn't reach back
    // to the first draw, even if the device is still holding that draw to join it with the next.
    enum class Between
    {
        Nothing,
        BufferRewritten,
        WorldMoved,
        TextureRewritten,
        BlendChanged,
    };
    const struct
    {
        Between between;
        const char* what;
    } cases[] = {{Between::Nothing, "nothing"},
                 {Between::BufferRewritten, "the first quad's vertices rewritten"},
                 {Between::WorldMoved, "the world transform moved"},
                 {Between::TextureRewritten, "the texture's texels rewritten"},
                 {Between::BlendChanged, "blending that keeps the target switched on"}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        ASSERT_EQ(dev->Clear(0, nullptr, D3DCLEAR_TARGET, 0xFF000000, 1.0f, 0), D3D_OK);
        const D3DMATRIX identity = Identity();
        ASSERT_EQ(dev->SetTransform(D3DTS_WORLD, &identity), D3D_OK);
        Ref<IDirect3DTexture9> texture;
        // White times the vertex colour leaves the vertex colour as it is, so a change in the
        // picture can be traced to the texture being rewritten.
        MakeTexture(1, 1, {0xFFFFFFFF}, &texture);
        ASSERT_EQ(dev->SetTexture(0, texture), D3D_OK);
        // Quad 0 red over x 0..7, quad 1 green over x 16..23, rows 0..7.
        auto quad = [](float x, D3DCOLOR colour)
        {
            const Vertex a{x, 0, 0, colour, 0, 0, 0, 0};
            const Vertex b{x + 8, 0, 0, colour, 1, 0, 1, 0};
            const Vertex cc{x, 8, 0, colour, 0, 1, 0, 1};
            const Vertex d{x + 8, 8, 0, colour, 1, 1, 1, 1};
            return std::vector<Vertex>{a, b, cc, b, d, cc};
        };
        std::vector<Vertex> vertices = quad(0, 0xFFFF0000);
        const std::vector<Vertex> second = quad(16, 0xFF00FF00);
        // The quads take vertices 0 to 5 and 6 to 11 of one buffer, which makes the two draws
        // neighbouring ranges and so candidates for joining.
        vertices.insert(vertices.end(), second.begin(), second.end());
        Ref<IDirect3DVertexBuffer9> vb;
        const UINT bytes = static_cast<UINT>(vertices.size() * sizeof(Vertex));
        ASSERT_EQ(dev->CreateVertexBuffer(bytes, 0, VertexFvf, D3DPOOL_MANAGED, &vb, nullptr), D3D_OK);
        void* data = nullptr;
        ASSERT_EQ(vb->Lock(0, bytes, &data, 0), D3D_OK);
        std::memcpy(data, vertices.data(), bytes);
        ASSERT_EQ(vb->Unlock(), D3D_OK);
        ASSERT_EQ(dev->SetStreamSource(0, vb, 0, sizeof(Vertex)), D3D_OK);
        // Nothing is read back before the change below, so the device is free to keep this draw
        // waiting when the change arrives.
        ASSERT_EQ(dev->DrawPrimitive(D3DPT_TRIANGLELIST, 0, 2), D3D_OK);

        switch (c.between)
        {
        case Between::Nothing:
            break;
        case Between::BufferRewritten:
        {
            // Quad 0 moved to x 40..47 and turned blue: never drawn there.
            const std::vector<Vertex> moved = quad(40, 0xFF0000FF);
            // Locks just the first quad's six vertices. The first draw has to have taken the old
            // bytes already, and the second quad's bytes are untouched.
            ASSERT_EQ(vb->Lock(0, 6 * sizeof(Vertex), &data, 0), D3D_OK);
            std::memcpy(data, moved.data(), 6 * sizeof(Vertex));
            ASSERT_EQ(vb->Unlock(), D3D_OK);
            break;
        }
        case Between::WorldMoved:
        {
            D3DMATRIX world = Identity();
            // The fourth row holds the translation. The first quad was drawn before it and has to
            // stay on rows 0 to 7.
            world.m[3][1] = 16.0f; // the second quad lands on rows 16..23
            ASSERT_EQ(dev->SetTransform(D3DTS_WORLD, &world), D3D_OK);
            break;
        }
        case Between::TextureRewritten:
        {
            // Half-bright texels: the second quad darkens, the first stays.
            D3DLOCKED_RECT locked{};
            // Rewrites the texture while it is still bound. Green then gives 255 x 128 / 255 = 128
            // in the second quad, while the first keeps the full 255 it got from the white texel.
            ASSERT_EQ(texture->LockRect(0, &locked, nullptr, 0), D3D_OK);
            const uint32_t half = 0xFF808080;
            std::memcpy(locked.pBits, &half, 4);
            ASSERT_EQ(texture->UnlockRect(0), D3D_OK);
            break;
        }
        case Between::BlendChanged:
            ASSERT_EQ(dev->SetRenderState(D3DRS_ALPHABLENDENABLE, TRUE), D3D_OK);
            // The second quad leaves its place black.
            ASSERT_EQ(dev->SetRenderState(D3DRS_SRCBLEND, D3DBLEND_ZERO), D3D_OK);
            // Source times zero plus target times one is the target unchanged. Had the switch been
            // applied to the first draw as well, its red quad would be missing too.
            ASSERT_EQ(dev->SetRenderState(D3DRS_DESTBLEND, D3DBLEND_ONE), D3D_OK);
            break;
        }
        // Starts at vertex 6, directly behind the range of the first draw.
        ASSERT_EQ(dev->DrawPrimitive(D3DPT_TRIANGLELIST, 6, 2), D3D_OK);
        // Puts back whatever a case may have changed, so that the next case starts from the same
        // states.
        ASSERT_EQ(dev->SetStreamSource(0, nullptr, 0, 0), D3D_OK);
        ASSERT_EQ(dev->SetTexture(0, nullptr), D3D_OK);
        ASSERT_EQ(dev->SetRenderState(D3DRS_ALPHABLENDENABLE, FALSE), D3D_OK);
        ASSERT_EQ(dev->SetRenderState(D3DRS_SRCBLEND, D3DBLEND_ONE), D3D_OK);
        ASSERT_EQ(dev->SetRenderState(D3DRS_DESTBLEND, D3DBLEND_ZERO), D3D_OK);
        ASSERT_EQ(dev->SetTransform(D3DTS_WORLD, &identity), D3D_OK);

        const std::vector<uint32_t> px = ReadBackBuffer();
        const Rgba8 black{0, 0, 0, 255};
        ExpectNear(At(px, 4, 4), {255, 0, 0, 255}, 0, "the first quad as it was drawn");
        ExpectNear(At(px, 44, 4), black, 0, "where the rewritten first quad was never drawn");
        const bool moved = c.between == Between::WorldMoved;
        // The expected colour of the second quad: half green after the texel rewrite, the cleared
        // black after the blend change, full green in the other three cases.
        const Rgba8 green = c.between == Between::TextureRewritten ? Rgba8{0, 128, 0, 255}
                            : c.between == Between::BlendChanged   ? black
                                                                   : Rgba8{0, 255, 0, 255};
        ExpectNear(At(px, 20, moved ? 20 : 4), green, 1, "the second quad");
        // Looks at the place the second quad would take if the transform had been handled the
        // wrong way: the old rows in the moved case, the shifted rows in the others.
        ExpectNear(At(px, 20, moved ? 4 : 20), black, 0, "where the second quad is not");
        ExpectNear(At(px, 4, 20), black, 0, "below the first quad");
    }
}

TEST_F(D3d9Device, VertexColoursAreInterpolatedOverTheTriangle)
{
    ASSERT_EQ(dev->Clear(0, nullptr, D3DCLEAR_TARGET, 0xFF000000, 1.0f, 0), D3D_OK);
    ASSERT_EQ(dev->SetTexture(0, nullptr), D3D_OK);
    // Vertices at pixel centres (the view adds -0.5, so +0.5 here).
    const float o = 0.5f;
    DrawTriangles({{4 + o, 4 + o, 0, 0xFFFF0000, 0, 0, 0, 0},
                   {100 + o, 4 + o, 0, 0xFF00FF00, 0, 0, 0, 0},
                   {4 + o, 100 + o, 0, 0xFF0000FF, 0, 0, 0, 0}});
    const std::vector<uint32_t> px = ReadBackBuffer();
    // Barycentric weights of pixel (x, y): green (x-4)/96, blue (y-4)/96, red the rest.
    const struct
    {
        UINT x, y;
    } points[] = {{36, 36}, {5, 5}, {90, 8}, {8, 90}, {20, 60}, {50, 40}};
    for (const auto& p : points)
    {
        // The triangle's legs are 96 pixels long and start at pixel 4. For pixel (36, 36) green
        // and blue are 32 / 96 each, which leaves a third for red, or 85 in each channel. For (20,
        // 60) the shares are 16 / 96 green, 56 / 96 blue and a quarter red.
        const float g = (static_cast<float>(p.x) - 4.0f) / 96.0f;
        const float b = (static_cast<float>(p.y) - 4.0f) / 96.0f;
        const Rgba8 expected = Tarvo::Test::ToBytes({1.0f - g - b, g, b, 1.0f});
        ExpectNear(At(px, p.x, p.y), expected, 2, "pixel " + std::to_string(p.x) + "," + std::to_string(p.y));
    }
    // The offsets 56 and 56 add up to 112, more than the 96 at which red's share reaches zero, so
    // the pixel lies beyond the slanted edge.
    ExpectNear(At(px, 60, 60), {0, 0, 0, 255}, 0, "outside the hypotenuse");
    ExpectNear(At(px, 3, 50), {0, 0, 0, 255}, 0, "left of the triangle");
}

TEST_F(D3d9Device, TextureDrawnAtIntegerCoordinatesWithTheHalfPixelOffsetIsTexelExact)
{
    ASSERT_EQ(dev->Clear(0, nullptr, D3DCLEAR_TARGET, 0xFF000000, 1.0f, 0), D3D_OK);
    // A 4x4 checker whose every texel also differs from all the others.
    std::vector<uint32_t> texels(16);
    for (UINT y = 0; y < 4; ++y)
        for (UINT x = 0; x < 4; ++x)
        {
            // Red alternates strongly between neighbours, green tells the column and blue the row.
            // Texel (1, 0) is 0xFF10460A. A mix of neighbours, a mirrored axis or a shift by whole
            // texels each gives a different colour.
            const bool light = (x + y) % 2 == 0;
            texels[y * 4 + x] =
                0xFF000000u | ((light ? 0xF0u : 0x10u) << 16) | ((x * 60 + 10) << 8) | (y * 60 + 10);
        }
    Ref<IDirect3DTexture9> texture;
    MakeTexture(4, 4, texels, &texture);
    ASSERT_EQ(dev->SetTexture(0, texture), D3D_OK);
    // Linear filtering: any offset from the texel centres would mix neighbours.
    ASSERT_EQ(dev->SetSamplerState(0, D3DSAMP_MINFILTER, D3DTEXF_LINEAR), D3D_OK);
    ASSERT_EQ(dev->SetSamplerState(0, D3DSAMP_MAGFILTER, D3DTEXF_LINEAR), D3D_OK);
    // Clamping keeps the border texels from being mixed with those of the opposite edge, which
    // wrapping would allow.
    ASSERT_EQ(dev->SetSamplerState(0, D3DSAMP_ADDRESSU, D3DTADDRESS_CLAMP), D3D_OK);
    ASSERT_EQ(dev->SetSamplerState(0, D3DSAMP_ADDRESSV, D3DTADDRESS_CLAMP), D3D_OK);
    // Four pixels for four texels. The centre of pixel 20 lies half a pixel into the quad, so u =
    // 0.125, which is 0.5 texels, the centre of the first texel.
    DrawQuad(20, 30, 4, 4, 0xFFFFFFFF);
    ASSERT_EQ(dev->SetTexture(0, nullptr), D3D_OK);

    const std::vector<uint32_t> px = ReadBackBuffer();
    for (UINT y = 0; y < 4; ++y)
        for (UINT x = 0; x < 4; ++x)
            ExpectNear(At(px, 20 + x, 30 + y), Tarvo::Test::FromArgb(texels[y * 4 + x]), 0,
                       "texel " + std::to_string(x) + "," + std::to_string(y));
    ExpectNear(At(px, 19, 30), {0, 0, 0, 255}, 0, "left of the quad");
    ExpectNear(At(px, 24, 33), {0, 0, 0, 255}, 0, "right of the quad");
    ExpectNear(At(px, 20, 29), {0, 0, 0, 255}, 0, "above the quad");
    ExpectNear(At(px, 23, 34), {0, 0, 0, 255}, 0, "below the quad");
}

// A linear filter reads each texel alone only where every pixel centre falls on
// a texel centre; there the device may sample the nearest texel instead (the
// cheaper path, counted), anywhere else it must keep blending neighbours.
TEST_F(D3d9Device, LinearFilteringIsReplacedOnlyWherePixelCentresAreTexelCentres)
{
    // The same pattern as in the texel test above: strong contrast between neighbours, so that
    // nearest and blended sampling differ clearly wherever a pixel centre is off a texel centre.
    std::vector<uint32_t> texels(16);
    for (UINT y = 0; y < 4; ++y)
        for (UINT x = 0; x < 4; ++x)
        {
            const bool light = (x + y) % 2 == 0;
            texels[y * 4 + x] =
                0xFF000000u | ((light ? 0xF0u : 0x10u) << 16) | ((x * 60 + 10) << 8) | (y * 60 + 10);
        }
    // The bilinear reference with clamped edges, at texel coordinates (u x 4, v x 4).
    auto texel = [&](int x, int y)
    {
        // Clamps the index the way D3DTADDRESS_CLAMP does, so positions beyond the texture read
        // the border texel.
        const Rgba8 c = Tarvo::Test::FromArgb(texels[std::clamp(y, 0, 3) * 4 + std::clamp(x, 0, 3)]);
        return std::array<double, 3>{double(c.r), double(c.g), double(c.b)};
    };
    auto bilinear = [&](double tu, double tv)
    {
        // Texel centres lie at halves, so subtracting 0.5 makes whole numbers fall on centres. A
        // position of 2.0 gives 1.5: texels 1 and 2, half of each. At 2.5 the fraction is 0 and
        // texel 2 stands alone.
        const double fu = tu - 0.5;
        const double fv = tv - 0.5;
        const int x = int(std::floor(fu));
        const int y = int(std::floor(fv));
        const double a = fu - x;
        const double b = fv - y;
        Rgba8 out{0, 0, 0, 255};
        uint8_t* channel[3] = {&out.r, &out.g, &out.b};
        for (int c = 0; c < 3; ++c)
        {
            const double top = texel(x, y)[c] * (1 - a) + texel(x + 1, y)[c] * a;
            const double bottom = texel(x, y + 1)[c] * (1 - a) + texel(x + 1, y + 1)[c] * a;
            *channel[c] = static_cast<uint8_t>(std::lround(top * (1 - b) + bottom * b));
        }
        return out;
    };
    // One quad to draw. With nearest set, the device is expected to swap the filter and the pixels
    // have to be exact; without it, the counter must stay as it is.
    struct Case
    {
        const char* name;
        float x, y, w, h;       // the quad in pixels (with the half-pixel view)
        float u0, v0, u1, v1;   // texture coordinates at its corners
        bool nearest;           // pixel centres on texel centres one to one
    };
    // In the first three cases a step of one pixel is a step of one texel, in either direction,
    // and starts on a centre: the third spreads 1.5 x 4 = 6 texels over 6 pixels. The next two
    // keep that step but start off centre, and the last two change it to half a texel and to two.
    const Case cases[] = {
        {"unit scale at whole pixels", 20, 30, 4, 4, 0, 0, 1, 1, true},
        {"mirrored in both axes", 20, 30, 4, 4, 1, 1, 0, 0, true},
        {"whole texels past the edge (clamped)", 20, 30, 6, 4, -0.25f, 0, 1.25f, 1, true},
        {"half a pixel right", 20.5f, 30, 4, 4, 0, 0, 1, 1, false},
        {"a quarter texel down", 20, 30, 4, 4, 0, 0.0625f, 1, 1.0625f, false},
        {"twice the size", 20, 30, 8, 8, 0, 0, 1, 1, false},
        {"half the size", 20, 30, 2, 2, 0, 0, 1, 1, false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        ASSERT_EQ(dev->Clear(0, nullptr, D3DCLEAR_TARGET, 0xFF000000, 1.0f, 0), D3D_OK);
        Ref<IDirect3DTexture9> texture;
        MakeTexture(4, 4, texels, &texture);
        ASSERT_EQ(dev->SetTexture(0, texture), D3D_OK);
        ASSERT_EQ(dev->SetSamplerState(0, D3DSAMP_ADDRESSU, D3DTADDRESS_CLAMP), D3D_OK);
        ASSERT_EQ(dev->SetSamplerState(0, D3DSAMP_ADDRESSV, D3DTADDRESS_CLAMP), D3D_OK);
        const Vertex a{c.x, c.y, 0, 0xFFFFFFFF, c.u0, c.v0, c.u0, c.v0};
        const Vertex b{c.x + c.w, c.y, 0, 0xFFFFFFFF, c.u1, c.v0, c.u1, c.v0};
        const Vertex d{c.x, c.y + c.h, 0, 0xFFFFFFFF, c.u0, c.v1, c.u0, c.v1};
        const Vertex e{c.x + c.w, c.y + c.h, 0, 0xFFFFFFFF, c.u1, c.v1, c.u1, c.v1};
        // The counter is compared around this one draw, so earlier cases don't disturb the result.
        const uint64_t before = TestControl::GetCounters().nearestSampledDraws;
        DrawTriangles({a, b, d, b, e, d});
        EXPECT_EQ(TestControl::GetCounters().nearestSampledDraws - before, c.nearest ? 1u : 0u);
        ASSERT_EQ(dev->SetTexture(0, nullptr), D3D_OK);

        const std::vector<uint32_t> px = ReadBackBuffer();
        // Every pixel whose centre lies inside the quad, away from its edges.
        for (UINT y = 0; y < Side; ++y)
            for (UINT x = 0; x < Side; ++x)
            {
                const double cx = x + 0.5;
                const double cy = y + 0.5;
                // Pixels with their centre on an edge depend on the fill rule and are left out. In
                // the case shifted by half a pixel, pixel 20 has its centre at 20.5, exactly on
                // the left edge.
                if (cx <= c.x + 0.01 || cx >= c.x + c.w - 0.01 || cy <= c.y + 0.01 || cy >= c.y + c.h - 0.01)
                    continue;
                // Position in texels at this pixel's centre. In the clamped case, pixel 20 gives u
                // = -0.25 + 0.5 / 6 x 1.5 = -0.125, so -0.5 texels, and the reference reads the
                // border texel.
                const double tu = (c.u0 + (cx - c.x) / c.w * (c.u1 - c.u0)) * 4.0;
                const double tv = (c.v0 + (cy - c.y) / c.h * (c.v1 - c.v0)) * 4.0;
                // The rasteriser's weights have 8 bits: a level or two off a blend.
                ExpectNear(At(px, x, y), bilinear(tu, tv), c.nearest ? 0 : 2,
                           "pixel " + std::to_string(x) + "," + std::to_string(y));
            }
    }
}

// A draw at texel centres reads the same through either filter, and a
// software rasteriser builds its code anew for each new combination of
// states (a stall of tens of milliseconds): such a draw takes the filter its
// states were drawn with before, and the nearest one when they are new.
TEST_F(D3d9Device, ADrawAtTexelCentresTakesTheFilterItsStatesWereDrawnWith)
{
    std::vector<uint32_t> texels(16);
    // Red rises by 16 from texel to texel, so all sixteen differ, and blue jumps between
    // neighbours to make blending visible.
    for (UINT i = 0; i < 16; ++i)
        texels[i] = 0xFF000000u | ((i * 16) << 16) | ((255 - i * 16) << 8) | ((i % 2) * 200);
    Ref<IDirect3DTexture9> texture;
    MakeTexture(4, 4, texels, &texture);
    ASSERT_EQ(dev->SetTexture(0, texture), D3D_OK);
    ASSERT_EQ(dev->SetSamplerState(0, D3DSAMP_ADDRESSU, D3DTADDRESS_CLAMP), D3D_OK);
    ASSERT_EQ(dev->SetSamplerState(0, D3DSAMP_ADDRESSV, D3DTADDRESS_CLAMP), D3D_OK);
    // Only position and size vary. A side of 4 matches the texture one to one, a side of 8
    // magnifies it so that linear filtering is needed.
    auto quad = [&](float x, float y, float side)
    {
        const Vertex a{x, y, 0, 0xFFFFFFFF, 0, 0, 0, 0};
        const Vertex b{x + side, y, 0, 0xFFFFFFFF, 1, 0, 1, 0};
        const Vertex d{x, y + side, 0, 0xFFFFFFFF, 0, 1, 0, 1};
        const Vertex e{x + side, y + side, 0, 0xFFFFFFFF, 1, 1, 1, 1};
        DrawTriangles({a, b, d, b, e, d});
    };
    struct Step
    {
        const char* name;
        bool blend;
        float side;          // 4: one texel a pixel; 8: scaled, filtered linearly
        uint64_t nearest;    // draws sent as nearest
        uint64_t linearTwin; // draws at texel centres sent linearly as drawn before
    };
    // The order matters, as a step depends on what was drawn with its states before. The opaque
    // states are first used linearly, so the exact draw follows as linear and counts as a twin.
    // The blended states are first used by an exact draw, which becomes nearest; the scaled one
    // after it is linear and counts as neither, and the last exact draw stays with nearest.
    const Step steps[] = {
        {"opaque, scaled first", false, 8, 0, 0},
        {"opaque at texel centres: as drawn", false, 4, 0, 1},
        {"blended at texel centres, new states: nearest", true, 4, 1, 0},
        {"blended, scaled", true, 8, 0, 0},
        {"blended at texel centres: nearest, as drawn first", true, 4, 1, 0},
    };
    for (const Step& step : steps)
    {
        SCOPED_TRACE(step.name);
        ASSERT_EQ(dev->Clear(0, nullptr, D3DCLEAR_TARGET, 0xFF000000, 1.0f, 0), D3D_OK);
        ASSERT_EQ(dev->SetRenderState(D3DRS_ALPHABLENDENABLE, step.blend ? TRUE : FALSE), D3D_OK);
        // The factors are set in opaque steps too, so the steps differ in the blend switch alone.
        // Texels and vertices have full alpha, so source-alpha blending also writes the plain
        // texel and both kinds of step share one expected picture.
        ASSERT_EQ(dev->SetRenderState(D3DRS_SRCBLEND, D3DBLEND_SRCALPHA), D3D_OK);
        ASSERT_EQ(dev->SetRenderState(D3DRS_DESTBLEND, D3DBLEND_INVSRCALPHA), D3D_OK);
        const TestControl::Counters before = TestControl::GetCounters();
        quad(20, 30, step.side);
        const TestControl::Counters after = TestControl::GetCounters();
        EXPECT_EQ(after.nearestSampledDraws - before.nearestSampledDraws, step.nearest);
        EXPECT_EQ(after.linearTwinDraws - before.linearTwinDraws, step.linearTwin);
        // At twice the size the pixels are blends of neighbours; for that step the counters are
        // the whole check.
        if (step.side != 4)
            continue;
        // Either way each pixel is its texel, exactly.
        const std::vector<uint32_t> px = ReadBackBuffer();
        for (UINT y = 0; y < 4; ++y)
            for (UINT x = 0; x < 4; ++x)
                ExpectNear(At(px, 20 + x, 30 + y), Tarvo::Test::FromArgb(texels[y * 4 + x]), 0,
                           "texel " + std::to_string(x) + "," + std::to_string(y));
    }
    ASSERT_EQ(dev->SetRenderState(D3DRS_ALPHABLENDENABLE, FALSE), D3D_OK);
    ASSERT_EQ(dev->SetTexture(0, nullptr), D3D_OK);
}

TEST_F(D3d9Device, LineListsLightTheRowOfTheirPixelCentres)
{
    ASSERT_EQ(dev->Clear(0, nullptr, D3DCLEAR_TARGET, 0xFF000000, 1.0f, 0), D3D_OK);
    // From the centre of pixel (10, 20) to the centre of pixel (30, 20).
    DrawTriangles({{10.5f, 20.5f, 0, 0xFFFFFFFF, 0, 0, 0, 0}, {30.5f, 20.5f, 0, 0xFFFFFFFF, 0, 0, 0, 0}},
                  D3DPT_LINELIST);
    const std::vector<uint32_t> px = ReadBackBuffer();
    // Pixels 10, 29 and 30 are left out: whether a line lights its end pixels is decided by the
    // rasteriser's end rule, which this test doesn't settle.
    for (UINT x = 11; x < 29; ++x)
        ExpectNear(At(px, x, 20), {255, 255, 255, 255}, 0, "on the line at " + std::to_string(x));
    ExpectNear(At(px, 20, 19), {0, 0, 0, 255}, 0, "above the line");
    ExpectNear(At(px, 20, 21), {0, 0, 0, 255}, 0, "below the line");
}

TEST_F(D3d9Device, CoordinateSetsAndAddressModesChooseTheTexel)
{
    // Two texels: red on the left, green on the right; point sampling.
    Ref<IDirect3DTexture9> texture;
    // With one row of texels v has no influence, so what is seen depends on u alone.
    MakeTexture(2, 1, {0xFFFF0000u, 0xFF00FF00u}, &texture);
    ASSERT_EQ(dev->SetTexture(0, texture), D3D_OK);
    ASSERT_EQ(dev->SetSamplerState(0, D3DSAMP_MINFILTER, D3DTEXF_POINT), D3D_OK);
    ASSERT_EQ(dev->SetSamplerState(0, D3DSAMP_MAGFILTER, D3DTEXF_POINT), D3D_OK);
    // The two coordinate sets carry different u values where the set is being tested. In the wrap
    // and clamp rows, 1.25 either loses its whole part and becomes 0.25, the left texel, or is
    // held at the right edge.
    const struct
    {
        const char* what;
        DWORD coordinateSet;
        DWORD address;
        float u0, u1; // set 0, set 1 at the sampled pixel
        Rgba8 expected;
    } cases[] = {
        {"set 0 reads the left texel", 0, D3DTADDRESS_CLAMP, 0.25f, 0.75f, {255, 0, 0, 255}},
        {"set 1 reads the right texel", 1, D3DTADDRESS_CLAMP, 0.25f, 0.75f, {0, 255, 0, 255}},
        {"wrap repeats: 1.25 is the left texel", 0, D3DTADDRESS_WRAP, 1.25f, 0.0f, {255, 0, 0, 255}},
        {"clamp holds the edge: 1.25 is the right texel",
         0,
         D3DTADDRESS_CLAMP,
         1.25f,
         0.0f,
         {0, 255, 0, 255}},
    };
    ASSERT_EQ(dev->Clear(0, nullptr, D3DCLEAR_TARGET, 0xFF000000, 1.0f, 0), D3D_OK);
    for (size_t i = 0; i < std::size(cases); ++i)
    {
        const auto& c = cases[i];
        // Both the set and the address mode are changed between draws that follow each other, so
        // the device must apply them to the coming draw and not to the ones before.
        ASSERT_EQ(dev->SetTextureStageState(0, D3DTSS_TEXCOORDINDEX, c.coordinateSet), D3D_OK);
        ASSERT_EQ(dev->SetSamplerState(0, D3DSAMP_ADDRESSU, c.address), D3D_OK);
        ASSERT_EQ(dev->SetSamplerState(0, D3DSAMP_ADDRESSV, c.address), D3D_OK);
        // Every vertex carries the same coordinates: the whole quad samples one place.
        const float x = static_cast<float>(i * 8);
        // The other three corners are copies of this vertex that are moved by 8 pixels, so u and v
        // have no slope across the quad.
        const Vertex a{x, 0, 0, 0xFFFFFFFF, c.u0, 0.5f, c.u1, 0.5f};
        Vertex b = a;
        b.x += 8;
        Vertex d = a;
        d.y += 8;
        Vertex e = b;
        e.y += 8;
        DrawTriangles({a, b, d, b, e, d});
    }
    ASSERT_EQ(dev->SetTexture(0, nullptr), D3D_OK);
    const std::vector<uint32_t> px = ReadBackBuffer();
    for (size_t i = 0; i < std::size(cases); ++i)
        ExpectNear(At(px, static_cast<UINT>(i * 8 + 4), 4), cases[i].expected, 0, cases[i].what);
}

namespace
{
// One quad of the combiner and blend grid: what the reference computes, and
// how the device is set up for it.
struct CombinerCase
{
    // Shown when the comparison fails; it is the only way to tell which cell of the grid was
    // wrong.
    const char* name;
    // Drives both sides of the test: the device is set up from it and the reference computes the
    // expected pixel from it.
    PixelInputs in;
    D3DFORMAT formats[2] = {D3DFMT_A8R8G8B8, D3DFMT_A8R8G8B8}; // of the stage textures
    // False leaves the stage without a texture on the device. The reference has no such notion, so
    // the case has to give it a white texel instead.
    bool bound[2] = {true, true};                              // stage has a texture
    UINT texCoord1 = 1;                                        // coordinate set of stage 1
};

// Looked up by the enum's numeric value, so the table has to follow the order in which StageOp
// declares its values. A value added there needs an entry at the same position here. The same goes
// for the tables of StageArg and BlendFactor below.
DWORD ToD3d(StageOp op)
{
    const DWORD table[] = {D3DTOP_MODULATE,   D3DTOP_ADD,        D3DTOP_SUBTRACT,
                           D3DTOP_SELECTARG1, D3DTOP_SELECTARG2, D3DTOP_DISABLE};
    return table[static_cast<int>(op)];
}

DWORD ToD3d(StageArg arg)
{
    const DWORD table[] = {D3DTA_CURRENT, D3DTA_TEXTURE, D3DTA_CONSTANT, D3DTA_DIFFUSE};
    return table[static_cast<int>(arg)];
}

DWORD ToD3d(BlendFactor f)
{
    const DWORD table[] = {D3DBLEND_ZERO,         D3DBLEND_ONE,          D3DBLEND_SRCCOLOR,
                           D3DBLEND_INVSRCCOLOR,  D3DBLEND_SRCALPHA,     D3DBLEND_INVSRCALPHA,
                           D3DBLEND_DESTALPHA,    D3DBLEND_INVDESTALPHA, D3DBLEND_DESTCOLOR,
                           D3DBLEND_INVDESTCOLOR, D3DBLEND_BLENDFACTOR,  D3DBLEND_INVBLENDFACTOR};
    return table[static_cast<int>(f)];
}

// Direct3D numbers its blend operations without gaps from D3DBLENDOP_ADD: add, subtract, reverse
// subtract, min, max. Adding the base is enough as long as BlendOp starts at zero and keeps that
// order.
DWORD ToD3d(BlendOp op)
{
    return static_cast<DWORD>(op) + D3DBLENDOP_ADD;
}

// The same for comparisons, which Direct3D numbers from D3DCMP_NEVER to D3DCMP_ALWAYS.
DWORD ToD3d(CompareFunc f)
{
    return static_cast<DWORD>(f) + D3DCMP_NEVER;
}

// Lets the cases state colours as bytes, although the reference calculates in floats. The casts
// keep the low eight bits, so arguments belong in 0 to 255.
RgbaF F(int r, int g, int b, int a)
{
    return Tarvo::Test::ToFloat(
        {static_cast<uint8_t>(r), static_cast<uint8_t>(g), static_cast<uint8_t>(b), static_cast<uint8_t>(a)});
}

// A stage with the default operations and arguments of StageSetup, just with its texel filled in.
// The test sends these defaults to the device explicitly, so both sides use the same ones.
StageSetup Standing(RgbaF texel)
{
    StageSetup s;
    s.texel = texel;
    return s;
}

// Arguments come as the colour operation with its two inputs, the alpha operation with its two
// inputs, and the texel. The constant colour keeps its default; a case that uses it sets it
// afterwards.
StageSetup Stage(StageOp colour, StageArg c1, StageArg c2, StageOp alpha, StageArg a1, StageArg a2,
                 RgbaF texel)
{
    StageSetup s;
    s.colorOp = colour;
    s.colorArg1 = c1;
    s.colorArg2 = c2;
    s.alphaOp = alpha;
    s.alphaArg1 = a1;
    s.alphaArg2 = a2;
    s.texel = texel;
    return s;
}

// Alpha test, lighting, ambient and blend factor keep their defaults for the caller to change. The
// destination isn't known here either; the test fills it in before it asks the reference.
PixelInputs Blended(RgbaF diffuse, std::vector<StageSetup> stages, BlendFactor src, BlendFactor dst,
                    BlendOp op = BlendOp::Add)
{
    PixelInputs in;
    in.diffuse = diffuse;
    in.stages = std::move(stages);
    in.blending = true;
    in.srcBlend = src;
    in.dstBlend = dst;
    in.blendOp = op;
    return in;
}

std::vector<CombinerCase> CombinerCases()
{
    // The colours differ in each channel so that swapped channels show. Over the background of the
    // test, the standing case multiplies image and diffuse to about (200, 50, 13) with alpha 100,
    // and blending that at 100 / 255 gives about (103, 93, 126).
    const RgbaF diffuse = F(255, 128, 64, 200);
    const RgbaF image = F(200, 100, 50, 128);
    const RgbaF first = F(100, 150, 200, 255);
    const RgbaF second = F(120, 60, 30, 180);
    std::vector<CombinerCase> cases;
    // For cases that need nothing but pixel inputs: both stages have A8R8G8B8 textures and stage 1
    // reads coordinate set 1. Cases that differ build a CombinerCase of their own.
    auto add = [&cases](const char* name, PixelInputs in) { cases.push_back({name, std::move(in)}); };

    add("standing stage, alpha blend",
        Blended(diffuse, {Standing(image)}, BlendFactor::SrcAlpha, BlendFactor::InvSrcAlpha));
    {
        CombinerCase c{"no texture shows the vertex colour",
                       Blended(diffuse, {Standing({1, 1, 1, 1})}, BlendFactor::One, BlendFactor::Zero)};
        c.bound[0] = false;
        cases.push_back(c);
    }
    {
        // Mask on stage 1 from an 8-bit alpha texture: it samples (0, 0, 0, a).
        CombinerCase c{
            "alpha mask on stage 1",
            Blended(diffuse,
                    {Standing(first),
                     Stage(StageOp::SelectArg1, StageArg::Current, StageArg::Texture, StageOp::Modulate,
                           StageArg::Texture, StageArg::Current, F(0, 0, 0, 100))},
                    BlendFactor::SrcAlpha, BlendFactor::InvSrcAlpha)};
        // Colour is passed on from stage 0, while alpha is the mask times the alpha so far: 100 x
        // 200 / 255, about 78. The format makes MakeTexture store just the alpha byte.
        c.formats[1] = D3DFMT_A8;
        c.texCoord1 = 0;
        cases.push_back(c);
    }
    const StageOp ops[] = {StageOp::Modulate, StageOp::Add, StageOp::Subtract, StageOp::SelectArg1,
                           StageOp::SelectArg2};
    const char* opNames[] = {"second image, modulate", "second image, add", "second image, subtract",
                             "second image, select 1", "second image, select 2"};
    // ops and opNames run in parallel and need the same length and order. The operation serves
    // colour and alpha alike, with the second image as the first argument, so subtract means
    // second image minus the result of stage 0.
    for (int i = 0; i < 5; ++i)
        add(opNames[i], Blended(diffuse,
                                {Standing(first), Stage(ops[i], StageArg::Texture, StageArg::Current, ops[i],
                                                        StageArg::Texture, StageArg::Current, second)},
                                BlendFactor::SrcAlpha, BlendFactor::InvSrcAlpha));
    {
        // Only the first colour argument is replaced. Alpha is still texture times diffuse, which
        // shows that the two halves of a stage are set independently.
        StageSetup s = Standing(image);
        s.colorArg1 = StageArg::Constant;
        s.constant = F(50, 100, 150, 255);
        add("constant colour times diffuse",
            Blended(diffuse, {s}, BlendFactor::SrcAlpha, BlendFactor::InvSrcAlpha));
    }
    {
        // The texture is bound but read by neither half of the stage. With factors one and zero
        // the constant colour itself arrives in the target.
        StageSetup s = Stage(StageOp::SelectArg1, StageArg::Constant, StageArg::Current, StageOp::SelectArg1,
                             StageArg::Constant, StageArg::Current, image);
        s.constant = F(30, 220, 90, 255);
        add("constant tint", Blended(diffuse, {s}, BlendFactor::One, BlendFactor::Zero));
    }
    {
        PixelInputs in = Blended(diffuse, {Standing(image)}, BlendFactor::SrcAlpha, BlendFactor::One);
        in.alphaTest = true;
        in.alphaFunc = CompareFunc::GreaterEqual;
        add("additive", in);
    }
    // Target minus source times its alpha: about (200, 50, 13) at 100 / 255 is taken from (40,
    // 120, 200), which leaves (0, 100, 195), with red held at zero.
    add("subtract mode",
        Blended(diffuse, {Standing(image)}, BlendFactor::SrcAlpha, BlendFactor::One, BlendOp::RevSubtract));
    {
        // Layer darkening: lighting with black ambient, the blend factor keeps 221/255.
        PixelInputs in =
            Blended(diffuse, {Standing(image)}, BlendFactor::InvBlendFactor, BlendFactor::BlendFactor);
        // The material has only an ambient colour and the ambient light is black, so the source
        // colour is black whatever the vertices carry. What remains is the target times 221 / 255,
        // about (35, 104, 173).
        in.lighting = true;
        in.ambient = F(0, 0, 0, 255);
        in.blendFactor = F(221, 221, 221, 221);
        add("layer darkening", in);
    }
    // Min and max compare source and target directly and use no factors. Min keeps about (40, 50,
    // 13), max about (200, 120, 200).
    add("blend min", Blended(diffuse, {Standing(image)}, BlendFactor::One, BlendFactor::One, BlendOp::Min));
    add("blend max", Blended(diffuse, {Standing(image)}, BlendFactor::One, BlendFactor::One, BlendOp::Max));
    add("blend subtract",
        Blended(diffuse, {Standing(image)}, BlendFactor::One, BlendFactor::SrcAlpha, BlendOp::Subtract));
    add("dest colour", Blended(diffuse, {Standing(image)}, BlendFactor::DestColor, BlendFactor::Zero));
    add("inverse dest colour and source colour",
        Blended(diffuse, {Standing(image)}, BlendFactor::InvDestColor, BlendFactor::SrcColor));
    // The target format stores no alpha, so the target's alpha counts as 1 and the source simply
    // replaces the background.
    add("dest alpha", Blended(diffuse, {Standing(image)}, BlendFactor::DestAlpha, BlendFactor::InvDestAlpha));
    add("inverse source colour",
        Blended(diffuse, {Standing(image)}, BlendFactor::InvSrcColor, BlendFactor::InvSrcAlpha));
    {
        PixelInputs in = Blended(diffuse, {Standing(image)}, BlendFactor::One, BlendFactor::Zero);
        in.alphaTest = true;
        in.alphaFunc = CompareFunc::Less;
        in.alphaReference = 90; // alpha 200 x 128 / 255 = 100: dropped
        add("alpha test drops", in);
    }
    {
        PixelInputs in = Blended(diffuse, {Standing(image)}, BlendFactor::One, BlendFactor::Zero);
        in.alphaTest = true;
        in.alphaFunc = CompareFunc::Greater;
        // The same alpha of 100 as in the case before, now asked to be greater than 90, so the
        // quad is drawn.
        in.alphaReference = 90;
        add("alpha test keeps", in);
    }
    {
        // An X8R8G8B8 texture samples alpha 1 whatever its unused byte holds.
        CombinerCase c{"x8 texture is opaque", Blended(diffuse, {Standing(F(200, 100, 50, 255))},
                                                       BlendFactor::SrcAlpha, BlendFactor::InvSrcAlpha)};
        c.formats[0] = D3DFMT_X8R8G8B8;
        cases.push_back(c);
    }
    // Diffuse minus texel is 0, below 0 and 64 - 10 = 54. The green of 128 - 255 has to stop at
    // zero and not wrap round.
    add("subtract saturates at zero",
        Blended(diffuse,
                {Standing(first),
                 Stage(StageOp::Subtract, StageArg::Diffuse, StageArg::Texture, StageOp::SelectArg1,
                       StageArg::Current, StageArg::Texture, F(255, 255, 10, 99))},
                BlendFactor::One, BlendFactor::Zero));
    // Sums of 455, 138 and 314: red and blue stop at 255, green is the plain sum. Stage 1 reads
    // diffuse directly here, so the result of stage 0 isn't used.
    add("add saturates at one",
        Blended(diffuse,
                {Standing(first), Stage(StageOp::Add, StageArg::Diffuse, StageArg::Texture, StageOp::Add,
                                        StageArg::Diffuse, StageArg::Texture, F(200, 10, 250, 99))},
                BlendFactor::One, BlendFactor::Zero));
    return cases;
}
} // namespace

TEST_F(D3d9Device, StagesAndBlendingMatchTheReference)
{
    // The destination for all cases. It is handed to the reference later on, so both sides have to
    // use this one value.
    const Rgba8 background{40, 120, 200, 255};
    ASSERT_EQ(dev->Clear(0, nullptr, D3DCLEAR_TARGET, Argb(background), 1.0f, 0), D3D_OK);
    const std::vector<CombinerCase> cases = CombinerCases();
    // Two slots for each case, stage s of case i in i x 2 + s. They outlive the loop, so a texture
    // is still there if its draw hasn't been carried out yet. An unbound stage leaves its slot
    // empty.
    std::vector<Ref<IDirect3DTexture9>> textures(cases.size() * 2);
    D3DMATERIAL9 material{};
    // A white ambient material makes the lit colour equal to the D3DRS_AMBIENT state, which the
    // darkening case sets to black.
    material.Ambient = {1, 1, 1, 1};
    ASSERT_EQ(dev->SetMaterial(&material), D3D_OK);
    for (size_t i = 0; i < cases.size(); ++i)
    {
        const CombinerCase& c = cases[i];
        const PixelInputs& in = c.in;
        // One stage more than the largest case uses. The first stage past the end must be switched
        // off, or the chain would go on with what the previous case left there.
        for (DWORD s = 0; s < 3; ++s)
        {
            if (s >= in.stages.size())
            {
                ASSERT_EQ(dev->SetTextureStageState(s, D3DTSS_COLOROP, D3DTOP_DISABLE), D3D_OK);
                ASSERT_EQ(dev->SetTextureStageState(s, D3DTSS_ALPHAOP, D3DTOP_DISABLE), D3D_OK);
                ASSERT_EQ(dev->SetTexture(s, nullptr), D3D_OK);
                continue;
            }
            const StageSetup& st = in.stages[s];
            ASSERT_EQ(dev->SetTextureStageState(s, D3DTSS_COLOROP, ToD3d(st.colorOp)), D3D_OK);
            ASSERT_EQ(dev->SetTextureStageState(s, D3DTSS_COLORARG1, ToD3d(st.colorArg1)), D3D_OK);
            ASSERT_EQ(dev->SetTextureStageState(s, D3DTSS_COLORARG2, ToD3d(st.colorArg2)), D3D_OK);
            ASSERT_EQ(dev->SetTextureStageState(s, D3DTSS_ALPHAOP, ToD3d(st.alphaOp)), D3D_OK);
            ASSERT_EQ(dev->SetTextureStageState(s, D3DTSS_ALPHAARG1, ToD3d(st.alphaArg1)), D3D_OK);
            ASSERT_EQ(dev->SetTextureStageState(s, D3DTSS_ALPHAARG2, ToD3d(st.alphaArg2)), D3D_OK);
            ASSERT_EQ(dev->SetTextureStageState(s, D3DTSS_CONSTANT, Argb(Tarvo::Test::ToBytes(st.constant))),
                      D3D_OK);
            ASSERT_EQ(dev->SetTextureStageState(s, D3DTSS_TEXCOORDINDEX, s == 1 ? c.texCoord1 : 0), D3D_OK);
            if (c.bound[s])
            {
                MakeTexture(1, 1, {Argb(Tarvo::Test::ToBytes(st.texel))}, &textures[i * 2 + s], c.formats[s]);
                ASSERT_EQ(dev->SetTexture(s, textures[i * 2 + s]), D3D_OK);
            }
            else
            {
                ASSERT_EQ(dev->SetTexture(s, nullptr), D3D_OK);
            }
        }
        // All states are set for each case, including those that are off or at their defaults,
        // because the device keeps what the case before has set.
        ASSERT_EQ(dev->SetRenderState(D3DRS_ALPHABLENDENABLE, in.blending ? TRUE : FALSE), D3D_OK);
        ASSERT_EQ(dev->SetRenderState(D3DRS_SRCBLEND, ToD3d(in.srcBlend)), D3D_OK);
        ASSERT_EQ(dev->SetRenderState(D3DRS_DESTBLEND, ToD3d(in.dstBlend)), D3D_OK);
        ASSERT_EQ(dev->SetRenderState(D3DRS_BLENDOP, ToD3d(in.blendOp)), D3D_OK);
        ASSERT_EQ(dev->SetRenderState(D3DRS_BLENDFACTOR, Argb(Tarvo::Test::ToBytes(in.blendFactor))), D3D_OK);
        ASSERT_EQ(dev->SetRenderState(D3DRS_ALPHATESTENABLE, in.alphaTest ? TRUE : FALSE), D3D_OK);
        ASSERT_EQ(dev->SetRenderState(D3DRS_ALPHAFUNC, ToD3d(in.alphaFunc)), D3D_OK);
        ASSERT_EQ(dev->SetRenderState(D3DRS_ALPHAREF, static_cast<DWORD>(in.alphaReference)), D3D_OK);
        ASSERT_EQ(dev->SetRenderState(D3DRS_LIGHTING, in.lighting ? TRUE : FALSE), D3D_OK);
        ASSERT_EQ(dev->SetRenderState(D3DRS_AMBIENT, Argb(Tarvo::Test::ToBytes(in.ambient))), D3D_OK);
        // Sixteen cells of 8 pixels fill a row of the target. Case 16 starts the second row at (0,
        // 8).
        const float x = static_cast<float>((i % 16) * 8);
        const float y = static_cast<float>((i / 16) * 8);
        DrawQuad(x, y, 8, 8, Argb(Tarvo::Test::ToBytes(in.diffuse)));
    }
    for (DWORD s = 0; s < 3; ++s)
        ASSERT_EQ(dev->SetTexture(s, nullptr), D3D_OK);

    const std::vector<uint32_t> px = ReadBackBuffer();
    for (size_t i = 0; i < cases.size(); ++i)
    {
        PixelInputs in = cases[i].in;
        in.destination = background;
        // The middle of the cell, four pixels from its neighbours. This repeats the layout from
        // the drawing loop, and the two must be changed together.
        const UINT x = static_cast<UINT>((i % 16) * 8 + 4);
        const UINT y = static_cast<UINT>((i / 16) * 8 + 4);
        ExpectNear(At(px, x, y), Tarvo::Test::EvaluatePixel(in), 2, cases[i].name);
    }
}

TEST_F(D3d9Device, RenderTextureIsSampledWithoutAFlip)
{
    Ref<IDirect3DTexture9> target;
    ASSERT_EQ(dev->CreateTexture(8, 8, 1, D3DUSAGE_RENDERTARGET, D3DFMT_X8R8G8B8, D3DPOOL_DEFAULT, &target,
                                 nullptr),
              D3D_OK);
    {
        // In a scope of its own so that the surface's reference is gone before the texture is
        // sampled.
        Ref<IDirect3DSurface9> surface;
        ASSERT_EQ(target->GetSurfaceLevel(0, &surface), D3D_OK);
        ASSERT_EQ(dev->SetRenderTarget(0, surface), D3D_OK);
        D3DVIEWPORT9 viewport{};
        ASSERT_EQ(dev->GetViewport(&viewport), D3D_OK);
        EXPECT_EQ(viewport.Width, 8u) << "binding a target sets the viewport to it";
        // The projection depends on the target's size; with the one for 128 pixels the quads would
        // shrink into a corner of this 8 pixel target.
        PixelSpace(8, 8);
        ASSERT_EQ(dev->Clear(0, nullptr, D3DCLEAR_TARGET, 0xFF00FF00, 1.0f, 0), D3D_OK);
        ASSERT_EQ(dev->SetTexture(0, nullptr), D3D_OK);
        // Three rows out of eight are not symmetrical, so a picture turned upside down would
        // differ both in the read-back here and in the sampling below. OpenGL counts rows from the
        // bottom, which is where such a flip could come from.
        DrawQuad(0, 0, 8, 3, 0xFFFF0000); // the top three rows red
        const std::vector<uint32_t> direct = Read(surface);
        ExpectNear(At(direct, 0, 0), {255, 0, 0, 255}, 0, "read back: top row");
        ExpectNear(At(direct, 7, 2), {255, 0, 0, 255}, 0, "read back: third row");
        ExpectNear(At(direct, 0, 3), {0, 255, 0, 255}, 0, "read back: fourth row");
    }
    // The texture has to stop being the render target before it is sampled. The call also brings
    // back the viewport and projection of the back buffer.
    BindBackBuffer();
    ASSERT_EQ(dev->Clear(0, nullptr, D3DCLEAR_TARGET, 0xFF000000, 1.0f, 0), D3D_OK);
    ASSERT_EQ(dev->SetTexture(0, target), D3D_OK);
    ASSERT_EQ(dev->SetSamplerState(0, D3DSAMP_MINFILTER, D3DTEXF_POINT), D3D_OK);
    ASSERT_EQ(dev->SetSamplerState(0, D3DSAMP_MAGFILTER, D3DTEXF_POINT), D3D_OK);
    DrawQuad(50, 60, 8, 8, 0xFFFFFFFF);
    ASSERT_EQ(dev->SetTexture(0, nullptr), D3D_OK);
    const std::vector<uint32_t> px = ReadBackBuffer();
    for (UINT y = 0; y < 8; ++y)
        ExpectNear(At(px, 53, 60 + y), y < 3 ? Rgba8{255, 0, 0, 255} : Rgba8{0, 255, 0, 255}, 0,
                   "sampled row " + std::to_string(y));
}

TEST_F(D3d9Device, ARenderTextureNeverDrawnIsMagentaWhereverItIsSampled)
{
    ASSERT_EQ(dev->Clear(0, nullptr, D3DCLEAR_TARGET, 0xFF000000, 1.0f, 0), D3D_OK);
    Ref<IDirect3DTexture9> target;
    // Direct3D leaves the contents of a new render target undefined. The device settles on one
    // striking colour, so that a forgotten draw is noticed, and this test fixes that behaviour.
    ASSERT_EQ(dev->CreateTexture(4, 4, 1, D3DUSAGE_RENDERTARGET, D3DFMT_X8R8G8B8, D3DPOOL_DEFAULT, &target,
                                 nullptr),
              D3D_OK);
    ASSERT_EQ(dev->SetTexture(0, target), D3D_OK);
    DrawQuad(10, 10, 4, 4, 0xFFFFFFFF);
    ASSERT_EQ(dev->SetTexture(0, nullptr), D3D_OK);
    const std::vector<uint32_t> px = ReadBackBuffer();
    ExpectNear(At(px, 11, 11), {255, 0, 255, 255}, 0, "the quad on the back buffer");
    ExpectNear(At(px, 20, 20), {0, 0, 0, 255}, 0, "the rest of the back buffer");
}

TEST_F(D3d9Device, IndexedDrawsReadFromTheBaseVertex)
{
    ASSERT_EQ(dev->Clear(0, nullptr, D3DCLEAR_TARGET, 0xFF000000, 1.0f, 0), D3D_OK);
    ASSERT_EQ(dev->SetTexture(0, nullptr), D3D_OK);
    // Two quads in one buffer; the indices of one quad, drawn at base vertex 4.
    const Vertex v[] = {{0, 0, 0, 0xFFFF0000, 0, 0, 0, 0},   {8, 0, 0, 0xFFFF0000, 0, 0, 0, 0},
                        {0, 8, 0, 0xFFFF0000, 0, 0, 0, 0},   {8, 8, 0, 0xFFFF0000, 0, 0, 0, 0},
                        {20, 20, 0, 0xFF0000FF, 0, 0, 0, 0}, {28, 20, 0, 0xFF0000FF, 0, 0, 0, 0},
                        {20, 28, 0, 0xFF0000FF, 0, 0, 0, 0}, {28, 28, 0, 0xFF0000FF, 0, 0, 0, 0}};
    // The draws that should work start at index 2. The two leading nines point past the vertices,
    // so a draw that forgot the start index is refused and can't pass by chance.
    const uint16_t indices[] = {9, 9, 0, 1, 2, 1, 3, 2};
    Ref<IDirect3DVertexBuffer9> vb;
    Ref<IDirect3DIndexBuffer9> ib;
    ASSERT_EQ(dev->CreateVertexBuffer(sizeof v, D3DUSAGE_WRITEONLY, VertexFvf, D3DPOOL_MANAGED, &vb, nullptr),
              D3D_OK);
    ASSERT_EQ(dev->CreateIndexBuffer(sizeof indices, D3DUSAGE_WRITEONLY, D3DFMT_INDEX16, D3DPOOL_MANAGED, &ib,
                                     nullptr),
              D3D_OK);
    void* data = nullptr;
    // An offset and size of zero lock the whole buffer.
    ASSERT_EQ(vb->Lock(0, 0, &data, 0), D3D_OK);
    std::memcpy(data, v, sizeof v);
    ASSERT_EQ(vb->Unlock(), D3D_OK);
    ASSERT_EQ(ib->Lock(0, sizeof indices, &data, 0), D3D_OK);
    std::memcpy(data, indices, sizeof indices);
    ASSERT_EQ(ib->Unlock(), D3D_OK);
    ASSERT_EQ(dev->SetStreamSource(0, vb, 0, sizeof(Vertex)), D3D_OK);
    ASSERT_EQ(dev->SetIndices(ib), D3D_OK);
    // The arguments after the type are base vertex 4, lowest index 0, four vertices, start index 2
    // and two triangles. Indices 2 to 7 are read, exactly up to the end of the buffer, and with
    // the base added they name vertices 4 to 7.
    ASSERT_EQ(dev->DrawIndexedPrimitive(D3DPT_TRIANGLELIST, 4, 0, 4, 2, 2), D3D_OK);
    // Index 9 at base 4 would read vertex 13 of 8: refused, nothing drawn.
    EXPECT_EQ(dev->DrawIndexedPrimitive(D3DPT_TRIANGLELIST, 4, 0, 4, 0, 2), D3DERR_INVALIDCALL);
    // More indices than the buffer holds.
    EXPECT_EQ(dev->DrawIndexedPrimitive(D3DPT_TRIANGLELIST, 0, 0, 4, 2, 3), D3DERR_INVALIDCALL);
    // Vertices past the end of the stream.
    EXPECT_EQ(dev->DrawPrimitive(D3DPT_TRIANGLELIST, 4, 2), D3DERR_INVALIDCALL);
    // The buffers are large enough here; it is the primitive type that is refused.
    EXPECT_EQ(dev->DrawPrimitive(D3DPT_LINESTRIP, 0, 1), D3DERR_INVALIDCALL);
    // Rewriting part of the buffer reaches the next draw.
    ASSERT_EQ(vb->Lock(4 * sizeof(Vertex), 4 * sizeof(Vertex), &data, 0), D3D_OK);
    // Copies of the second quad, moved 40 pixels to the right and made green, so x 60 to 67. They
    // are built aside because the locked memory is only written to.
    Vertex moved[4];
    std::memcpy(moved, v + 4, sizeof moved);
    for (Vertex& m : moved)
    {
        m.x += 40;
        m.colour = 0xFF00FF00;
    }
    std::memcpy(data, moved, sizeof moved);
    ASSERT_EQ(vb->Unlock(), D3D_OK);
    ASSERT_EQ(dev->DrawIndexedPrimitive(D3DPT_TRIANGLELIST, 4, 0, 4, 2, 2), D3D_OK);
    ASSERT_EQ(dev->SetStreamSource(0, nullptr, 0, 0), D3D_OK);
    ASSERT_EQ(dev->SetIndices(nullptr), D3D_OK);

    const std::vector<uint32_t> px = ReadBackBuffer();
    // Still blue at its old place, so the first draw used the vertices as they were before the
    // rewrite.
    ExpectNear(At(px, 24, 24), {0, 0, 255, 255}, 0, "first indexed quad");
    ExpectNear(At(px, 64, 24), {0, 255, 0, 255}, 0, "quad after the partial rewrite");
    ExpectNear(At(px, 4, 4), {0, 0, 0, 255}, 0, "vertices before the base are not drawn");
}

TEST_F(D3d9Device, ResourcesMadeAndReleasedOnAnotherThreadDrawOnTheRenderThread)
{
    // Plain pointers instead of Ref, because the last release has to happen on another thread and
    // not at the end of this scope.
    IDirect3DTexture9* texture = nullptr;
    IDirect3DVertexBuffer9* vb = nullptr;
    // This thread has no OpenGL context of its own, so creating, locking and filling must work
    // without one. The device was created with D3DCREATE_MULTITHREADED, which Direct3D requires
    // for calls from several threads.
    std::thread loader(
        [&]
        {
            // Failures aren't asserted on the loader thread; the pointers stay null and the checks
            // after the join report them.
            if (dev->CreateTexture(2, 2, 1, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED, &texture, nullptr) != D3D_OK)
                return;
            D3DLOCKED_RECT locked{};
            if (texture->LockRect(0, &locked, nullptr, 0) == D3D_OK)
            {
                for (int row = 0; row < 2; ++row)
                {
                    const uint32_t yellow[2] = {0xFFFFFF00u, 0xFFFFFF00u};
                    std::memcpy(static_cast<uint8_t*>(locked.pBits) + row * locked.Pitch, yellow, 8);
                }
                texture->UnlockRect(0);
            }
            const Vertex quad[6] = {{30, 30, 0, 0xFFFFFFFF, 0, 0, 0, 0}, {40, 30, 0, 0xFFFFFFFF, 1, 0, 0, 0},
                                    {30, 40, 0, 0xFFFFFFFF, 0, 1, 0, 0}, {40, 30, 0, 0xFFFFFFFF, 1, 0, 0, 0},
                                    {40, 40, 0, 0xFFFFFFFF, 1, 1, 0, 0}, {30, 40, 0, 0xFFFFFFFF, 0, 1, 0, 0}};
            if (dev->CreateVertexBuffer(sizeof quad, D3DUSAGE_WRITEONLY, VertexFvf, D3DPOOL_MANAGED, &vb,
                                        nullptr) == D3D_OK)
            {
                void* data = nullptr;
                if (vb->Lock(0, sizeof quad, &data, 0) == D3D_OK)
                {
                    std::memcpy(data, quad, sizeof quad);
                    vb->Unlock();
                }
            }
        });
    // Everything the loader wrote is visible after the join, so the pointers need no lock.
    loader.join();
    ASSERT_NE(texture, nullptr);
    ASSERT_NE(vb, nullptr);
    ASSERT_EQ(dev->Clear(0, nullptr, D3DCLEAR_TARGET, 0xFF000000, 1.0f, 0), D3D_OK);
    ASSERT_EQ(dev->SetTexture(0, texture), D3D_OK);
    ASSERT_EQ(dev->SetStreamSource(0, vb, 0, sizeof(Vertex)), D3D_OK);
    ASSERT_EQ(dev->DrawPrimitive(D3DPT_TRIANGLELIST, 0, 2), D3D_OK);
    // Unbinding drops the device's own references. The releases on the other thread are then the
    // last ones.
    ASSERT_EQ(dev->SetTexture(0, nullptr), D3D_OK);
    ASSERT_EQ(dev->SetStreamSource(0, nullptr, 0, 0), D3D_OK);
    // The last references go on another thread; their OpenGL objects are
    // deleted by the render thread later.
    std::thread releaser(
        [&]
        {
            texture->Release();
            vb->Release();
        });
    releaser.join();
    // Counts the Direct3D objects, which are gone at once, even though their OpenGL counterparts
    // may still be waiting for the render thread.
    EXPECT_EQ(TestControl::GetCounters().liveTextures, 0);
    const std::vector<uint32_t> px = ReadBackBuffer();
    ExpectNear(At(px, 35, 35), {255, 255, 0, 255}, 0, "drawn from the loader's resources");
    ASSERT_EQ(dev->Clear(0, nullptr, D3DCLEAR_TARGET, 0xFF000000, 1.0f, 0), D3D_OK);
}

TEST_F(D3d9Device, CompressedTexturesDrawTheSameThroughOpenGlAndTheCpuDecoder)
{
    // One block per format, with colour and alpha varying over the block:
    // colour 0 red, colour 1 blue, indices 0..3 across each row.
    const uint8_t colours[8] = {0x00, 0xF8, 0x1F, 0x00, 0xE4, 0xE4, 0xE4, 0xE4};
    uint8_t dxt3[16] = {0xF0, 0x18, 0x7F, 0xA5, 0x33, 0xCC, 0x0F, 0xF0};
    uint8_t dxt5[16] = {250, 20, 0x88, 0xC6, 0xFA, 0x05, 0x39, 0x77};
    // In these formats a block of 16 bytes holds alpha in its first half and colour in its second,
    // so all formats share the same colours and differ in alpha.
    std::copy(colours, colours + 8, dxt3 + 8);
    std::copy(colours, colours + 8, dxt5 + 8);
    // DXT2 is listed with the DXT3 decoder because the two store their blocks alike; they differ
    // in whether the colour counts as already multiplied by alpha.
    const struct
    {
        D3DFORMAT format;
        DxtKind kind;
        const uint8_t* block;
    } formats[] = {{D3DFMT_DXT1, DxtKind::Dxt1, colours},
                   {D3DFMT_DXT3, DxtKind::Dxt3, dxt3},
                   {D3DFMT_DXT2, DxtKind::Dxt3, dxt3},
                   {D3DFMT_DXT5, DxtKind::Dxt5, dxt5}};
    ASSERT_EQ(dev->Clear(0, nullptr, D3DCLEAR_TARGET, 0xFF000000, 1.0f, 0), D3D_OK);
    // The back buffer keeps no alpha, so decoded alpha is made visible by blending over black.
    ASSERT_EQ(dev->SetRenderState(D3DRS_ALPHABLENDENABLE, TRUE), D3D_OK);
    ASSERT_EQ(dev->SetRenderState(D3DRS_SRCBLEND, D3DBLEND_SRCALPHA), D3D_OK);
    ASSERT_EQ(dev->SetRenderState(D3DRS_DESTBLEND, D3DBLEND_INVSRCALPHA), D3D_OK);
    ASSERT_EQ(dev->SetSamplerState(0, D3DSAMP_MINFILTER, D3DTEXF_POINT), D3D_OK);
    ASSERT_EQ(dev->SetSamplerState(0, D3DSAMP_MAGFILTER, D3DTEXF_POINT), D3D_OK);
    for (size_t f = 0; f < std::size(formats); ++f)
    {
        for (int cpu = 0; cpu < 2; ++cpu)
        {
            // A fresh texture per path: the switch applies at upload.
            TestControl::SetForceCpuDxtDecode(cpu == 1);
            Ref<IDirect3DTexture9> texture;
            // Two blocks side by side, so that the distance between blocks is tested along with
            // the decoding.
            ASSERT_EQ(dev->CreateTexture(8, 4, 1, 0, formats[f].format, D3DPOOL_MANAGED, &texture, nullptr),
                      D3D_OK);
            D3DLOCKED_RECT locked{};
            ASSERT_EQ(texture->LockRect(0, &locked, nullptr, 0), D3D_OK);
            const size_t blockBytes = DxtBlockBytes(formats[f].kind);
            EXPECT_EQ(locked.Pitch, static_cast<INT>(2 * blockBytes)) << "a row of two blocks";
            for (int b = 0; b < 2; ++b)
                std::memcpy(static_cast<uint8_t*>(locked.pBits) + b * blockBytes, formats[f].block,
                            blockBytes);
            ASSERT_EQ(texture->UnlockRect(0), D3D_OK);
            ASSERT_EQ(dev->SetTexture(0, texture), D3D_OK);
            // A column of 16 pixels for each format, a row of 8 pixels for each path. The checks
            // below find their pixels by the same rule.
            DrawQuad(static_cast<float>(f * 16), static_cast<float>(cpu * 8), 8, 4, 0xFFFFFFFF);
        }
    }
    ASSERT_EQ(dev->SetTexture(0, nullptr), D3D_OK);
    // Shows that the first path really handed compressed data to OpenGL. Without this, both paths
    // could have used the decoder and agreed for that reason.
    EXPECT_GT(TestControl::GetCounters().compressedUploads, 0u) << "Mesa offers S3TC";

    const std::vector<uint32_t> px = ReadBackBuffer();
    for (size_t f = 0; f < std::size(formats); ++f)
    {
        uint8_t texels[64];
        // The expected texels come straight from the decoder, so one table serves both paths and
        // the pixels are held against it separately.
        DecodeDxtBlock(formats[f].kind, formats[f].block, texels);
        for (int cpu = 0; cpu < 2; ++cpu)
            for (UINT t = 0; t < 16; ++t)
            {
                // The decoder writes blue, green, red, alpha, the byte order of A8R8G8B8 in
                // memory.
                const uint8_t* bgra = texels + t * 4;
                const Rgba8 source{bgra[2], bgra[1], bgra[0], bgra[3]};
                const RgbaF over =
                    Tarvo::Test::BlendPixel(Tarvo::Test::ToFloat(source), {0, 0, 0, 1}, BlendFactor::SrcAlpha,
                                            BlendFactor::InvSrcAlpha, BlendOp::Add);
                const UINT x = static_cast<UINT>(f * 16) + 4 + t % 4; // the second block
                const UINT y = static_cast<UINT>(cpu * 8) + t / 4;
                ExpectNear(At(px, x, y), Tarvo::Test::ToBytes(over), 2,
                           std::string(cpu ? "decoded " : "OpenGL ") + "format " + std::to_string(f) +
                               " texel " + std::to_string(t));
            }
    }
}

TEST_F(D3d9Device, PowerOfTwoOnlySwitchesTheCapsAndTheSizesAccepted)
{
    D3DCAPS9 caps{};
    ASSERT_EQ(dev->GetDeviceCaps(&caps), D3D_OK);
    // With both bits clear, textures of any size are allowed without conditions.
    EXPECT_EQ(caps.TextureCaps & (D3DPTEXTURECAPS_POW2 | D3DPTEXTURECAPS_NONPOW2CONDITIONAL), 0u);
    EXPECT_EQ(caps.MaxSimultaneousTextures, 8u);
    EXPECT_EQ(caps.NumSimultaneousRTs, 1u);
    EXPECT_LE(caps.MaxTextureWidth, 8192u);
    EXPECT_NE(caps.DevCaps & D3DDEVCAPS_HWTRANSFORMANDLIGHT, 0u);
    EXPECT_EQ(caps.PresentationIntervals, D3DPRESENT_INTERVAL_ONE | D3DPRESENT_INTERVAL_IMMEDIATE);
    EXPECT_NE(caps.PrimitiveMiscCaps & D3DPMISCCAPS_PERSTAGECONSTANT, 0u);
    {
        Ref<IDirect3DTexture9> npot;
        EXPECT_EQ(dev->CreateTexture(100, 60, 1, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED, &npot, nullptr),
                  D3D_OK);
    }

    // Not switched back in this test; TearDown's TestControl::Reset does it.
    TestControl::SetPowerOfTwoOnly(true);
    ASSERT_EQ(dev->GetDeviceCaps(&caps), D3D_OK);
    EXPECT_NE(caps.TextureCaps & D3DPTEXTURECAPS_POW2, 0u);
    D3DCAPS9 adapterCaps{};
    // The Direct3D object and the device answer separately, and a program may ask either, so the
    // switch has to reach both.
    ASSERT_EQ(s_d3d->GetDeviceCaps(0, D3DDEVTYPE_HAL, &adapterCaps), D3D_OK);
    EXPECT_NE(adapterCaps.TextureCaps & D3DPTEXTURECAPS_POW2, 0u);
    Ref<IDirect3DTexture9> refused;
    EXPECT_EQ(dev->CreateTexture(100, 60, 1, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED, &refused, nullptr),
              D3DERR_INVALIDCALL);
    EXPECT_EQ(refused.p, nullptr);
    Ref<IDirect3DTexture9> padded;
    // 128 x 64 is what 100 x 60 becomes when each side is raised to the next power of two.
    EXPECT_EQ(dev->CreateTexture(128, 64, 1, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED, &padded, nullptr), D3D_OK);
}

TEST_F(D3d9Device, CreationFailuresAreReportedAsFailures)
{
    // Each row has one thing wrong and is valid otherwise. For the levels row, a 4 x 4 texture has
    // the levels 4, 2 and 1, so four levels are one too many.
    const struct
    {
        const char* what;
        UINT width, height, levels;
        DWORD usage;
        D3DFORMAT format;
        D3DPOOL pool;
    } textures[] = {
        {"zero width", 0, 4, 1, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED},
        {"zero height", 4, 0, 1, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED},
        {"wider than the maximum", 8193, 4, 1, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED},
        {"huge", 0xFFFFFFFFu, 0xFFFFFFFFu, 1, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED},
        {"DXT1 side not a multiple of 4", 6, 8, 1, 0, D3DFMT_DXT1, D3DPOOL_MANAGED},
        {"DXT5 side not a multiple of 4", 8, 2, 1, 0, D3DFMT_DXT5, D3DPOOL_MANAGED},
        {"more levels than the chain", 4, 4, 4, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED},
        {"unknown format", 4, 4, 1, 0, D3DFMT_D24S8, D3DPOOL_MANAGED},
        {"render target in the managed pool", 4, 4, 1, D3DUSAGE_RENDERTARGET, D3DFMT_X8R8G8B8,
         D3DPOOL_MANAGED},
        {"plain texture in the default pool", 4, 4, 1, 0, D3DFMT_A8R8G8B8, D3DPOOL_DEFAULT},
    };
    for (const auto& t : textures)
    {
        // Any address that isn't null will do. It is never followed; it only shows whether a
        // failing call resets the caller's pointer.
        IDirect3DTexture9* texture = reinterpret_cast<IDirect3DTexture9*>(&dev); // must be cleared
        EXPECT_TRUE(FAILED(
            dev->CreateTexture(t.width, t.height, t.levels, t.usage, t.format, t.pool, &texture, nullptr)))
            << t.what;
        EXPECT_EQ(texture, nullptr) << t.what;
    }
    IDirect3DVertexBuffer9* vb = nullptr;
    EXPECT_EQ(dev->CreateVertexBuffer(0, 0, VertexFvf, D3DPOOL_MANAGED, &vb, nullptr), D3DERR_INVALIDCALL);
    // A vertex of this format takes 32 bytes, so 8 bytes can't hold one.
    EXPECT_EQ(dev->CreateVertexBuffer(8, 0, VertexFvf, D3DPOOL_MANAGED, &vb, nullptr), D3DERR_INVALIDCALL)
        << "shorter than one vertex";
    EXPECT_EQ(dev->CreateVertexBuffer(64, 0, 0x4000, D3DPOOL_MANAGED, &vb, nullptr), D3DERR_INVALIDCALL);
    EXPECT_EQ(vb, nullptr);
    IDirect3DIndexBuffer9* ib = nullptr;
    EXPECT_EQ(dev->CreateIndexBuffer(64, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED, &ib, nullptr),
              D3DERR_INVALIDCALL);
    EXPECT_EQ(dev->CreateIndexBuffer(0, 0, D3DFMT_INDEX16, D3DPOOL_MANAGED, &ib, nullptr),
              D3DERR_INVALIDCALL);
    EXPECT_EQ(ib, nullptr);
    IDirect3DSurface9* surface = nullptr;
    EXPECT_EQ(dev->CreateOffscreenPlainSurface(0, 4, D3DFMT_X8R8G8B8, D3DPOOL_SYSTEMMEM, &surface, nullptr),
              D3DERR_INVALIDCALL);
    EXPECT_EQ(surface, nullptr);
    IDirect3DQuery9* query = nullptr;
    EXPECT_EQ(dev->CreateQuery(D3DQUERYTYPE_RESOURCEMANAGER, &query), D3DERR_NOTAVAILABLE);
    EXPECT_EQ(query, nullptr);
}

TEST_F(D3d9Device, LocksNeverReachPastTheirResource)
{
    Ref<IDirect3DVertexBuffer9> vb;
    ASSERT_EQ(dev->CreateVertexBuffer(10 * sizeof(Vertex), 0, VertexFvf, D3DPOOL_MANAGED, &vb, nullptr),
              D3D_OK);
    void* data = nullptr;
    // Starts exactly at the end of the buffer, the first offset that is too large. A refused lock
    // also leaves the pointer null.
    EXPECT_EQ(vb->Lock(10 * sizeof(Vertex), sizeof(Vertex), &data, 0), D3DERR_INVALIDCALL);
    EXPECT_EQ(data, nullptr);
    EXPECT_EQ(vb->Lock(9 * sizeof(Vertex), 2 * sizeof(Vertex), &data, 0), D3DERR_INVALIDCALL);
    // In 32 bits 0xFFFFFFF0 + 0x20 wraps round to 0x10, which would look like a small range within
    // the buffer. The check has to work without that sum overflowing.
    EXPECT_EQ(vb->Lock(0xFFFFFFF0u, 0x20, &data, 0), D3DERR_INVALIDCALL) << "offset plus size wraps";
    // The last whole vertex, which shows that the limit itself isn't drawn too tightly.
    ASSERT_EQ(vb->Lock(9 * sizeof(Vertex), sizeof(Vertex), &data, 0), D3D_OK);
    EXPECT_EQ(vb->Unlock(), D3D_OK);
    EXPECT_EQ(vb->Unlock(), D3DERR_INVALIDCALL) << "no lock left";

    // Texture levels: a 12x8 DXT5 chain has levels 12x8, 6x4, 3x2, 1x1.
    Ref<IDirect3DTexture9> texture;
    // Zero levels ask for the full chain down to 1 x 1.
    ASSERT_EQ(dev->CreateTexture(12, 8, 0, 0, D3DFMT_DXT5, D3DPOOL_MANAGED, &texture, nullptr), D3D_OK);
    EXPECT_EQ(texture->GetLevelCount(), 4u);
    // Bytes in a row of blocks, 16 bytes for a block of 4 x 4 texels. Widths 12, 6, 3 and 1 round
    // up to 3, 2, 1 and 1 blocks.
    const INT pitches[] = {48, 32, 16, 16};
    for (UINT level = 0; level < 4; ++level)
    {
        D3DLOCKED_RECT locked{};
        ASSERT_EQ(texture->LockRect(level, &locked, nullptr, 0), D3D_OK);
        EXPECT_EQ(locked.Pitch, pitches[level]) << "level " << level;
        EXPECT_EQ(texture->LockRect(level, &locked, nullptr, 0), D3DERR_INVALIDCALL) << "locked twice";
        ASSERT_EQ(texture->UnlockRect(level), D3D_OK);
    }
    D3DLOCKED_RECT locked{};
    EXPECT_EQ(texture->LockRect(4, &locked, nullptr, 0), D3DERR_INVALIDCALL);
    // The right edge of 16 is beyond the width of 12, although the corner and the alignment are
    // fine.
    const RECT outside{8, 4, 16, 8};
    EXPECT_EQ(texture->LockRect(0, &locked, &outside, 0), D3DERR_INVALIDCALL);
    // Lies inside the texture, but its left edge at 2 would cut through a block.
    const RECT unaligned{2, 0, 8, 4};
    EXPECT_EQ(texture->LockRect(0, &locked, &unaligned, 0), D3DERR_INVALIDCALL);

    // Render targets are read with GetRenderTargetData, never locked.
    Ref<IDirect3DTexture9> target;
    ASSERT_EQ(dev->CreateTexture(4, 4, 1, D3DUSAGE_RENDERTARGET, D3DFMT_X8R8G8B8, D3DPOOL_DEFAULT, &target,
                                 nullptr),
              D3D_OK);
    EXPECT_EQ(target->LockRect(0, &locked, nullptr, 0), D3DERR_INVALIDCALL);
    Ref<IDirect3DSurface9> back;
    ASSERT_EQ(dev->GetBackBuffer(0, 0, D3DBACKBUFFER_TYPE_MONO, &back), D3D_OK);
    EXPECT_EQ(back->LockRect(&locked, nullptr, 0), D3DERR_INVALIDCALL);
    // A read-back surface of another size is refused.
    Ref<IDirect3DSurface9> small;
    ASSERT_EQ(dev->CreateOffscreenPlainSurface(4, 4, D3DFMT_X8R8G8B8, D3DPOOL_SYSTEMMEM, &small, nullptr),
              D3D_OK);
    EXPECT_EQ(dev->GetRenderTargetData(back, small), D3DERR_INVALIDCALL);
}

TEST_F(D3d9Device, ResetIsRefusedWhileDefaultPoolObjectsLiveAndKeepsManagedContent)
{
    Ref<IDirect3DTexture9> managed;
    MakeTexture(1, 1, {0xFF2040C0u}, &managed);
    // The device is reset below, which is done outside a scene; a new one is opened once the Reset
    // has worked.
    ASSERT_EQ(dev->EndScene(), D3D_OK);
    D3DPRESENT_PARAMETERS pp = Parameters(Side, Side);
    {
        IDirect3DTexture9* target = nullptr;
        ASSERT_EQ(dev->CreateTexture(8, 8, 1, D3DUSAGE_RENDERTARGET, D3DFMT_X8R8G8B8, D3DPOOL_DEFAULT,
                                     &target, nullptr),
                  D3D_OK);
        EXPECT_EQ(dev->Reset(&pp), D3DERR_INVALIDCALL) << "a render-target texture is alive";
        // A refused Reset isn't without effect: the device now waits for a successful one. The
        // later attempts in this test start from that state.
        EXPECT_EQ(dev->TestCooperativeLevel(), D3DERR_DEVICENOTRESET);
        target->Release();
    }
    {
        Ref<IDirect3DSurface9> back;
        ASSERT_EQ(dev->GetBackBuffer(0, 0, D3DBACKBUFFER_TYPE_MONO, &back), D3D_OK);
        EXPECT_EQ(dev->Reset(&pp), D3DERR_INVALIDCALL) << "the back buffer is referenced";
    }
    {
        Ref<IDirect3DSwapChain9> chain;
        ASSERT_EQ(dev->GetSwapChain(0, &chain), D3D_OK);
        EXPECT_EQ(dev->Reset(&pp), D3DERR_INVALIDCALL) << "the swap chain is referenced";
    }
    // Nothing from the default pool is referenced by the test any more. The managed texture is
    // still alive and doesn't stand in the way.
    ASSERT_EQ(dev->Reset(&pp), D3D_OK);
    EXPECT_EQ(dev->TestCooperativeLevel(), D3D_OK);

    ASSERT_EQ(dev->BeginScene(), D3D_OK);
    // Transforms, vertex format and target have to be set again after a Reset.
    BindBackBuffer();
    std::vector<uint32_t> px = ReadBackBuffer();
    ExpectNear(At(px, 64, 64), {255, 0, 255, 255}, 0, "a back buffer not yet drawn is magenta");
    DWORD value = 0;
    // StandingStates hasn't run since the Reset, so this is the value the device itself starts
    // with.
    ASSERT_EQ(dev->GetSamplerState(3, D3DSAMP_MINFILTER, &value), D3D_OK);
    EXPECT_EQ(value, static_cast<DWORD>(D3DTEXF_LINEAR)) << "every stage starts linear after a reset too";
    ASSERT_EQ(dev->SetTexture(0, managed), D3D_OK);
    DrawQuad(0, 0, 4, 4, 0xFFFFFFFF);
    ASSERT_EQ(dev->SetTexture(0, nullptr), D3D_OK);
    px = ReadBackBuffer();
    ExpectNear(At(px, 1, 1), {0x20, 0x40, 0xC0, 255}, 0, "the managed texture survived the reset");
}

TEST_F(D3d9Device, LossAndResetFollowTheControlScript)
{
    ASSERT_EQ(dev->EndScene(), D3D_OK);
    // The two is a number of TestCooperativeLevel calls: the first and second answer lost, the
    // third says the device can be reset. Present and Reset fail in between without using up the
    // count.
    TestControl::SimulateDeviceLost(2);
    EXPECT_EQ(dev->TestCooperativeLevel(), D3DERR_DEVICELOST);
    D3DPRESENT_PARAMETERS pp = Parameters(Side, Side);
    EXPECT_EQ(dev->Present(nullptr, nullptr, nullptr, nullptr), D3DERR_DEVICELOST);
    EXPECT_EQ(dev->Reset(&pp), D3DERR_DEVICELOST) << "still lost";
    EXPECT_EQ(dev->TestCooperativeLevel(), D3DERR_DEVICELOST);
    EXPECT_EQ(dev->TestCooperativeLevel(), D3DERR_DEVICENOTRESET);
    EXPECT_EQ(dev->TestCooperativeLevel(), D3DERR_DEVICENOTRESET);

    // Two attempts fail and the third goes through. After a failure the device still reports that
    // it can be reset.
    TestControl::FailNextResets(2);
    EXPECT_TRUE(FAILED(dev->Reset(&pp)));
    EXPECT_TRUE(FAILED(dev->Reset(&pp)));
    EXPECT_EQ(dev->TestCooperativeLevel(), D3DERR_DEVICENOTRESET);
    const TestControl::Counters before = TestControl::GetCounters();
    ASSERT_EQ(dev->Reset(&pp), D3D_OK);
    EXPECT_EQ(dev->TestCooperativeLevel(), D3D_OK);
    const TestControl::Counters after = TestControl::GetCounters();
    // One attempt while the device was lost, two scripted failures and the one that worked. The
    // count starts at the TestControl::Reset in SetUp.
    EXPECT_EQ(after.resetCalls, 4u);
    EXPECT_EQ(after.resetsSucceeded, before.resetsSucceeded + 1);
    EXPECT_EQ(dev->Present(nullptr, nullptr, nullptr, nullptr), D3D_OK);
    ASSERT_EQ(dev->BeginScene(), D3D_OK);

    D3DADAPTER_IDENTIFIER9 first{};
    D3DADAPTER_IDENTIFIER9 second{};
    ASSERT_EQ(s_d3d->GetAdapterIdentifier(0, 0, &first), D3D_OK);
    const HMONITOR monitor = s_d3d->GetAdapterMonitor(0);
    // The adapter's name and its monitor change separately, so a program that watches one of them
    // can be tested without touching the other.
    TestControl::ChangeAdapter();
    ASSERT_EQ(s_d3d->GetAdapterIdentifier(0, 0, &second), D3D_OK);
    EXPECT_STRNE(first.DeviceName, second.DeviceName);
    EXPECT_EQ(s_d3d->GetAdapterMonitor(0), monitor);
    TestControl::ChangeAdapterMonitor();
    EXPECT_NE(s_d3d->GetAdapterMonitor(0), monitor);
}

TEST_F(D3d9Device, AdaptersReportTheFakeModesWhenGiven)
{
    TestControl::SetFakeDisplayModes({{800, 600, 75, D3DFMT_X8R8G8B8}, {1024, 768, 60, D3DFMT_X8R8G8B8}});
    ASSERT_EQ(s_d3d->GetAdapterModeCount(0, D3DFMT_X8R8G8B8), 2u);
    // Modes are counted by format, and both fake ones are X8R8G8B8.
    EXPECT_EQ(s_d3d->GetAdapterModeCount(0, D3DFMT_A8R8G8B8), 0u);
    D3DDISPLAYMODE mode{};
    // Mode numbers start at zero, so 1 is the second mode and 2 is already past the end.
    ASSERT_EQ(s_d3d->EnumAdapterModes(0, D3DFMT_X8R8G8B8, 1, &mode), D3D_OK);
    EXPECT_EQ(mode.Width, 1024u);
    EXPECT_EQ(mode.RefreshRate, 60u);
    EXPECT_EQ(s_d3d->EnumAdapterModes(0, D3DFMT_X8R8G8B8, 2, &mode), D3DERR_INVALIDCALL);
    // The first mode in the list also serves as the current display mode.
    ASSERT_EQ(s_d3d->GetAdapterDisplayMode(0, &mode), D3D_OK);
    EXPECT_EQ(mode.Width, 800u);
    TestControl::SetFakeDisplayModes({});
    EXPECT_GE(s_d3d->GetAdapterModeCount(0, D3DFMT_X8R8G8B8), 1u) << "the X server's own mode";
    TestControl::SetAdapterCount(0);
    EXPECT_EQ(s_d3d->GetAdapterCount(), 0u);
}

TEST_F(D3d9Device, AdditionalSwapChainPresentsToItsOwnWindowAndBlocksReset)
{
    SDL_Window* second = SDL_CreateWindow("second", 0, 0, 40, 30, SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN);
    ASSERT_NE(second, nullptr) << SDL_GetError();
    // Width and height stay zero, which asks the device to take them from the window and write
    // them back into the structure.
    D3DPRESENT_PARAMETERS pp{};
    pp.BackBufferFormat = D3DFMT_X8R8G8B8;
    pp.BackBufferCount = 1;
    pp.SwapEffect = D3DSWAPEFFECT_DISCARD;
    pp.hDeviceWindow = second;
    pp.Windowed = TRUE;
    {
        Ref<IDirect3DSwapChain9> chain;
        ASSERT_EQ(dev->CreateAdditionalSwapChain(&pp, &chain), D3D_OK);
        EXPECT_EQ(pp.BackBufferWidth, 40u) << "the size of the window's drawing area";
        EXPECT_EQ(pp.BackBufferHeight, 30u);
        EXPECT_EQ(TestControl::GetCounters().liveSwapChains, 1);
        {
            Ref<IDirect3DSurface9> surface;
            ASSERT_EQ(chain->GetBackBuffer(0, D3DBACKBUFFER_TYPE_MONO, &surface), D3D_OK);
            ASSERT_EQ(dev->SetRenderTarget(0, surface), D3D_OK);
            ASSERT_EQ(dev->Clear(0, nullptr, D3DCLEAR_TARGET, 0xFF336699, 1.0f, 0), D3D_OK);
            const std::vector<uint32_t> px = Read(surface);
            ExpectNear(At(px, 39, 29), {0x33, 0x66, 0x99, 255}, 0, "second chain cleared");
        }
        // Moves the device off the chain's surface before the chain goes, and restores the
        // viewport and the projection for 128 pixels.
        BindBackBuffer();
        ASSERT_EQ(dev->EndScene(), D3D_OK);
        EXPECT_EQ(chain->Present(nullptr, nullptr, nullptr, nullptr, 0), D3D_OK);
        D3DPRESENT_PARAMETERS reset = Parameters(Side, Side);
        // The refused Reset leaves the device waiting for another one. TearDown sees this in the
        // cooperative level and does it.
        EXPECT_EQ(dev->Reset(&reset), D3DERR_INVALIDCALL) << "an additional swap chain is alive";
    }
    EXPECT_EQ(TestControl::GetCounters().liveSwapChains, 0);
    // After the scope above, since the swap chain presents to this window and has to be released
    // first.
    SDL_DestroyWindow(second);
    ASSERT_EQ(dev->BeginScene(), D3D_OK);
}

TEST_F(D3d9Device, PresentShowsTheBackBufferUprightStretchedOverTheWindow)
{
    // A back buffer of half the window's size: red above, blue below.
    ASSERT_EQ(dev->EndScene(), D3D_OK);
    D3DPRESENT_PARAMETERS pp = Parameters(Side / 2, Side / 2);
    ASSERT_EQ(dev->Reset(&pp), D3D_OK);
    BindBackBuffer();
    // The half-size back buffer is 64 x 64, so each viewport covers 32 of its rows. Clearing uses
    // no transform, and no projection for the smaller size is needed.
    D3DVIEWPORT9 top{0, 0, Side / 2, Side / 4, 0.0f, 1.0f};
    D3DVIEWPORT9 bottom{0, Side / 4, Side / 2, Side / 4, 0.0f, 1.0f};
    ASSERT_EQ(dev->SetViewport(&top), D3D_OK);
    ASSERT_EQ(dev->Clear(0, nullptr, D3DCLEAR_TARGET, 0xFFFF0000, 1.0f, 0), D3D_OK);
    ASSERT_EQ(dev->SetViewport(&bottom), D3D_OK);
    ASSERT_EQ(dev->Clear(0, nullptr, D3DCLEAR_TARGET, 0xFF0000FF, 1.0f, 0), D3D_OK);
    ASSERT_EQ(dev->Present(nullptr, nullptr, nullptr, nullptr), D3D_OK);
    // What was presented to the window, read from its OpenGL framebuffer
    // (rows bottom-first); the software rasteriser keeps it after the swap.
    std::vector<uint8_t> shown(static_cast<size_t>(Side) * Side * 4);
    // Framebuffer 0 belongs to the window of the current OpenGL context, which is the device
    // window after Present.
    glBindFramebuffer(GL_READ_FRAMEBUFFER, 0);
    glReadBuffer(GL_BACK);
    glReadPixels(0, 0, Side, Side, GL_RGBA, GL_UNSIGNED_BYTE, shown.data());
    auto at = [&shown](UINT x, UINT yFromTop)
    {
        // Turns a row counted from the top into OpenGL's count from the bottom: the top row 0 is
        // row 127 in memory.
        const uint8_t* p = &shown[((Side - 1 - yFromTop) * Side + x) * 4];
        return Rgba8{p[0], p[1], p[2], 255};
    };
    ExpectNear(at(0, 0), {255, 0, 0, 255}, 0, "window top-left");
    // Rows 63 and 64 are skipped, because stretching 64 rows to 128 may blend the two colours
    // where they meet.
    ExpectNear(at(Side - 1, Side / 2 - 2), {255, 0, 0, 255}, 0, "window, just above the middle");
    ExpectNear(at(0, Side / 2 + 1), {0, 0, 255, 255}, 0, "window, just below the middle");
    ExpectNear(at(Side - 1, Side - 1), {0, 0, 255, 255}, 0, "window bottom-right");
    // The device is shared, so the normal size has to be back before the next test.
    pp = Parameters(Side, Side);
    ASSERT_EQ(dev->Reset(&pp), D3D_OK);
    ASSERT_EQ(dev->BeginScene(), D3D_OK);
}

TEST_F(D3d9Device, ABackBufferOfTheWindowsSizeIsPresentedUprightWithoutACopy)
{
    // The fixture's back buffer has the window's size: red above, blue below,
    // a green square cleared at the top left.
    BindBackBuffer();
    D3DVIEWPORT9 top{0, 0, Side, Side / 2, 0.0f, 1.0f};
    D3DVIEWPORT9 bottom{0, Side / 2, Side, Side / 2, 0.0f, 1.0f};
    ASSERT_EQ(dev->SetViewport(&top), D3D_OK);
    ASSERT_EQ(dev->Clear(0, nullptr, D3DCLEAR_TARGET, 0xFFFF0000, 1.0f, 0), D3D_OK);
    // Four pixels in the top left corner break the left-right symmetry as well, so a picture
    // mirrored in either direction is noticed.
    const D3DRECT square{0, 0, 4, 4};
    ASSERT_EQ(dev->Clear(1, &square, D3DCLEAR_TARGET, 0xFF00FF00, 1.0f, 0), D3D_OK);
    ASSERT_EQ(dev->SetViewport(&bottom), D3D_OK);
    ASSERT_EQ(dev->Clear(0, nullptr, D3DCLEAR_TARGET, 0xFF0000FF, 1.0f, 0), D3D_OK);
    {
        Ref<IDirect3DSurface9> back;
        ASSERT_EQ(dev->GetBackBuffer(0, 0, D3DBACKBUFFER_TYPE_MONO, &back), D3D_OK);
        const std::vector<uint32_t> px = Read(back);
        ExpectNear(At(px, 0, 0), {0, 255, 0, 255}, 0, "back buffer, the square at the top left");
        ExpectNear(At(px, 4, 0), {255, 0, 0, 255}, 0, "back buffer, right of the square");
        ExpectNear(At(px, Side - 1, Side / 2 - 1), {255, 0, 0, 255}, 0, "back buffer, just above the middle");
        ExpectNear(At(px, 0, Side / 2), {0, 0, 255, 255}, 0, "back buffer, just below the middle");
    }
    ASSERT_EQ(dev->EndScene(), D3D_OK);
    // Taken just before the call so that the difference belongs to this Present alone.
    const uint64_t copies = TestControl::GetCounters().presentCopies;
    ASSERT_EQ(dev->Present(nullptr, nullptr, nullptr, nullptr), D3D_OK);
    EXPECT_EQ(TestControl::GetCounters().presentCopies, copies) << "the window's back buffer held the frame";
    // The window (rows bottom-first; the software rasteriser keeps them after the swap).
    std::vector<uint8_t> shown(static_cast<size_t>(Side) * Side * 4);
    glBindFramebuffer(GL_READ_FRAMEBUFFER, 0);
    glReadBuffer(GL_BACK);
    glReadPixels(0, 0, Side, Side, GL_RGBA, GL_UNSIGNED_BYTE, shown.data());
    auto at = [&shown](UINT x, UINT yFromTop)
    {
        const uint8_t* p = &shown[((Side - 1 - yFromTop) * Side + x) * 4];
        return Rgba8{p[0], p[1], p[2], 255};
    };
    ExpectNear(at(0, 0), {0, 255, 0, 255}, 0, "window, the square at the top left");
    // Checked right up to the middle, rows 63 and 64, since nothing is scaled here that could
    // blend the colours.
    ExpectNear(at(Side - 1, Side / 2 - 1), {255, 0, 0, 255}, 0, "window, just above the middle");
    ExpectNear(at(0, Side / 2), {0, 0, 255, 255}, 0, "window, just below the middle");
    // A back buffer of another size than the window's is copied onto it.
    D3DPRESENT_PARAMETERS pp = Parameters(Side / 2, Side / 2);
    // Same device and window with a 64 x 64 back buffer: now the sizes differ and the counter has
    // to rise by one.
    ASSERT_EQ(dev->Reset(&pp), D3D_OK);
    ASSERT_EQ(dev->Present(nullptr, nullptr, nullptr, nullptr), D3D_OK);
    EXPECT_EQ(TestControl::GetCounters().presentCopies, copies + 1);
    pp = Parameters(Side, Side);
    ASSERT_EQ(dev->Reset(&pp), D3D_OK);
    ASSERT_EQ(dev->BeginScene(), D3D_OK);
}

TEST_F(D3d9Device, ABackBufferInTheWindowPresentedToAnotherWindowKeepsItsPicture)
{
    // Drawn in the device window's back buffer: red above, blue below.
    BindBackBuffer();
    D3DVIEWPORT9 top{0, 0, Side, Side / 2, 0.0f, 1.0f};
    D3DVIEWPORT9 bottom{0, Side / 2, Side, Side / 2, 0.0f, 1.0f};
    ASSERT_EQ(dev->SetViewport(&top), D3D_OK);
    ASSERT_EQ(dev->Clear(0, nullptr, D3DCLEAR_TARGET, 0xFFFF0000, 1.0f, 0), D3D_OK);
    ASSERT_EQ(dev->SetViewport(&bottom), D3D_OK);
    ASSERT_EQ(dev->Clear(0, nullptr, D3DCLEAR_TARGET, 0xFF0000FF, 1.0f, 0), D3D_OK);
    ASSERT_EQ(dev->EndScene(), D3D_OK);
    SDL_Window* second = SDL_CreateWindow("second", 0, 0, Side, Side, SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN);
    ASSERT_NE(second, nullptr) << SDL_GetError();
    const uint64_t copies = TestControl::GetCounters().presentCopies;
    // The third argument names a window to use in place of the device's own for this one call.
    // Both have the same size, so the copy isn't caused by scaling.
    ASSERT_EQ(dev->Present(nullptr, nullptr, second, nullptr), D3D_OK);
    EXPECT_EQ(TestControl::GetCounters().presentCopies, copies + 1) << "copied onto the other window";
    // Presenting elsewhere makes another window current for a time. Later draws go to the wrong
    // place unless it is switched back.
    EXPECT_EQ(SDL_GL_GetCurrentWindow(), s_window) << "the context is back on the device window";
    // The back buffer moved to a texture of its own with its picture, upright.
    ASSERT_EQ(dev->BeginScene(), D3D_OK);
    {
        Ref<IDirect3DSurface9> back;
        ASSERT_EQ(dev->GetBackBuffer(0, 0, D3DBACKBUFFER_TYPE_MONO, &back), D3D_OK);
        const std::vector<uint32_t> px = Read(back);
        ExpectNear(At(px, 0, 0), {255, 0, 0, 255}, 0, "back buffer, top");
        ExpectNear(At(px, Side - 1, Side - 1), {0, 0, 255, 255}, 0, "back buffer, bottom");
    }
    SDL_DestroyWindow(second);
    // A Reset gives the device window its back buffer again.
    ASSERT_EQ(dev->EndScene(), D3D_OK);
    D3DPRESENT_PARAMETERS pp = Parameters(Side, Side);
    ASSERT_EQ(dev->Reset(&pp), D3D_OK);
    ASSERT_EQ(dev->Present(nullptr, nullptr, nullptr, nullptr), D3D_OK);
    // Still the earlier count plus one, so this Present went without a copy again.
    EXPECT_EQ(TestControl::GetCounters().presentCopies, copies + 1);
    ASSERT_EQ(dev->BeginScene(), D3D_OK);
}

TEST_F(D3d9Device, DeviceCreationFailuresAreReportedAndASecondDeviceLeavesTheFirstIntact)
{
    D3DPRESENT_PARAMETERS pp = Parameters(32, 32);
    IDirect3DDevice9* device = nullptr;
    // The device window is normally taken from here and otherwise from the focus window; the call
    // below gives neither.
    pp.hDeviceWindow = nullptr;
    EXPECT_EQ(s_d3d->CreateDevice(0, D3DDEVTYPE_HAL, nullptr, 0, &pp, &device), D3DERR_INVALIDCALL);
    SDL_Window* plain = SDL_CreateWindow("plain", 0, 0, 32, 32, SDL_WINDOW_HIDDEN);
    ASSERT_NE(plain, nullptr);
    EXPECT_EQ(s_d3d->CreateDevice(0, D3DDEVTYPE_HAL, plain, 0, &pp, &device), D3DERR_NOTAVAILABLE)
        << "a window made without OpenGL";
    SDL_DestroyWindow(plain);
    SDL_Window* second = SDL_CreateWindow("second", 0, 0, 32, 32, SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN);
    ASSERT_NE(second, nullptr);
    pp.EnableAutoDepthStencil = TRUE;
    EXPECT_EQ(s_d3d->CreateDevice(0, D3DDEVTYPE_HAL, second, 0, &pp, &device), D3DERR_INVALIDCALL)
        << "no depth buffers";
    // Withdrawn again so that the later refusals have one cause each. The remaining calls leave
    // the device window null and pass the second window as the focus window.
    pp.EnableAutoDepthStencil = FALSE;
    EXPECT_EQ(s_d3d->CreateDevice(7, D3DDEVTYPE_HAL, second, 0, &pp, &device), D3DERR_INVALIDCALL)
        << "no such adapter";
    // Applies to one creation; the attempt after the next has to succeed with the same parameters.
    TestControl::FailNextDeviceCreations(1);
    EXPECT_EQ(s_d3d->CreateDevice(0, D3DDEVTYPE_HAL, second, 0, &pp, &device), D3DERR_NOTAVAILABLE);
    EXPECT_EQ(device, nullptr);
    // The reference device type and software vertex processing are accepted as well.
    ASSERT_EQ(
        s_d3d->CreateDevice(0, D3DDEVTYPE_REF, second, D3DCREATE_SOFTWARE_VERTEXPROCESSING, &pp, &device),
        D3D_OK);
    EXPECT_EQ(TestControl::GetCounters().liveDevices, 2);
    ASSERT_EQ(device->BeginScene(), D3D_OK);
    ASSERT_EQ(device->Clear(0, nullptr, D3DCLEAR_TARGET, 0xFF00FF00, 1.0f, 0), D3D_OK);
    ASSERT_EQ(device->EndScene(), D3D_OK);
    // Zero means that no reference was left over, neither from the scene nor from the bound back
    // buffer. The window may go only after this.
    EXPECT_EQ(device->Release(), 0u);
    SDL_DestroyWindow(second);
    EXPECT_EQ(TestControl::GetCounters().liveDevices, 1);

    // The first device draws on as before.
    ASSERT_EQ(dev->Clear(0, nullptr, D3DCLEAR_TARGET, 0xFF123456, 1.0f, 0), D3D_OK);
    DrawQuad(0, 0, 4, 4, 0xFFFF0000);
    const std::vector<uint32_t> px = ReadBackBuffer();
    ExpectNear(At(px, 1, 1), {255, 0, 0, 255}, 0, "drawn after the second device went");
    ExpectNear(At(px, 10, 10), {0x12, 0x34, 0x56, 255}, 0, "cleared after the second device went");
}

// The batch's matrices' buffer comes in powers of two of at least 64 KiB
// (the rasteriser then builds one vertex program for it, not one per kind of
// size), always holds the batch, and stays within the buffer texture's limit.
TEST(D3d9MatrixBuffer, ABatchsMatricesTakeThePowerOfTwoThatHoldsThemWithinTheLimit)
{
    // Bytes of one matrix, sixteen floats of four bytes. 1024 of them make the smallest buffer, 64
    // KiB.
    constexpr GLsizeiptr kMatrix = 64;
    // A batch, the limit in matrices and the size expected. 1024 matrices just fit the smallest
    // buffer and 1025 need the next power of two. With a limit of 1000, 600 matrices would get
    // 1024 but are held at 1000, while 1500 get exactly their own size.
    struct Case
    {
        GLsizeiptr matrices;
        size_t maxMatrices;
        GLsizeiptr bytes;
    };
    const Case cases[] = {
        {1, 65536, 1024 * kMatrix},
        {2, 65536, 1024 * kMatrix},
        {3, 65536, 1024 * kMatrix},
        {200, 65536, 1024 * kMatrix},
        {1024, 65536, 1024 * kMatrix},
        {1025, 65536, 2048 * kMatrix},
        {600, 1000, 1000 * kMatrix},   // the limit, not a power of two, caps it
        {1000, 1000, 1000 * kMatrix},
        {1500, 1000, 1500 * kMatrix},  // never less than the matrices (a batch stays within the limit)
    };
    for (const Case& c : cases)
        EXPECT_EQ(MatrixBufferBytes(c.matrices * kMatrix, c.maxMatrices), c.bytes)
            << c.matrices << " matrices, at most " << c.maxMatrices;
}

// Every batch up to the limit gets a buffer of one kind of size as the
// software rasteriser tells sizes apart (a power of two whose second byte is
// zero): a batch of a few matrices after batches of one or two built a second
// vertex program, some 25 ms in the frame of the first place switch.
TEST(D3d9MatrixBuffer, EveryBatchUpToTheLimitTakesOneKindOfSize)
{
    constexpr GLsizeiptr kMatrix = 64;
    constexpr size_t kMaxMatrices = 65536;
    GLsizeiptr previous = 0;
    for (size_t matrices = 1; matrices <= kMaxMatrices; ++matrices)
    {
        const GLsizeiptr bytes = MatrixBufferBytes(static_cast<GLsizeiptr>(matrices) * kMatrix, kMaxMatrices);
        // Thousands of batch sizes share a buffer size, so the checks run once for each new size,
        // at the smallest batch that asks for it. That is also where the size changes from too
        // small to large enough.
        if (bytes == previous)
            continue;
        previous = bytes;
        // A power of two has a single bit set, and subtracting one clears that bit and sets those
        // below it, so the two have no bit in common.
        ASSERT_EQ(bytes & (bytes - 1), 0) << matrices << " matrices: " << bytes << " bytes";
        // 64 KiB is 0x10000, and the larger powers of two also have zeros in bits 8 to 15. Powers
        // from 256 to 32768 have a bit there and would count as another kind of size.
        ASSERT_EQ(bytes & 0xFF00, 0) << matrices << " matrices: " << bytes << " bytes";
        ASSERT_GE(bytes, static_cast<GLsizeiptr>(matrices) * kMatrix) << matrices << " matrices";
    }
}

TEST(D3d9Modules, OnlyTheDirect3DModuleIsBuiltIn)
{
    // Written in capitals because module names on Windows ignore case.
    HMODULE module = LoadLibraryA("D3D9.DLL");
    ASSERT_NE(module, nullptr);
    auto create = reinterpret_cast<PFN_Direct3DCreate9>(GetProcAddress(module, "Direct3DCreate9"));
    // The address looked up has to be the very function the program is linked with, so both ways
    // of reaching it give the same device code.
    EXPECT_EQ(create, &Direct3DCreate9);
    EXPECT_EQ(GetProcAddress(module, "Direct3DCreate9Ex"), nullptr);
    // Other modules are reported as absent, so a program that looks for optional ones takes its
    // path without them.
    EXPECT_EQ(LoadLibraryA("Dwmapi.dll"), nullptr);
    EXPECT_EQ(FreeLibrary(module), TRUE);
    EXPECT_EQ(FreeLibrary(module), FALSE) << "loaded once, freed once";
    // The function compares the version it is given with D3D_SDK_VERSION, which is 32 for Direct3D
    // 9.
    EXPECT_EQ(Direct3DCreate9(31), nullptr) << "another SDK version";
}
// A declaration is taken when it lays its elements out as a flexible vertex
// format would; setting it makes that format current, and a draw with it
// reads the vertices as that format does.
TEST_F(D3d9Device, VertexDeclarationsLaidOutAsAFlexibleFormatDrawAsThatFormat)
{
    using E = D3DVERTEXELEMENT9;
    // Stream, byte offset, type, method, usage and usage index. The offsets 0, 12, 16 and 24 are
    // those of the Vertex structure.
    const E position{0, 0, D3DDECLTYPE_FLOAT3, D3DDECLMETHOD_DEFAULT, D3DDECLUSAGE_POSITION, 0};
    const E colour{0, 12, D3DDECLTYPE_D3DCOLOR, D3DDECLMETHOD_DEFAULT, D3DDECLUSAGE_COLOR, 0};
    const E tex0{0, 16, D3DDECLTYPE_FLOAT2, D3DDECLMETHOD_DEFAULT, D3DDECLUSAGE_TEXCOORD, 0};
    const E tex1{0, 24, D3DDECLTYPE_FLOAT2, D3DDECLMETHOD_DEFAULT, D3DDECLUSAGE_TEXCOORD, 1};
    // From here on, copies with one field changed, each breaking one rule of the flexible layout:
    // no gaps, one stream, the fixed colour type, coordinate sets counted from 0.
    E shifted = colour;
    shifted.Offset = 16;
    E otherStream = colour;
    otherStream.Stream = 1;
    E wideColour = colour;
    wideColour.Type = D3DDECLTYPE_FLOAT3;
    E skippedSet = tex1;
    skippedSet.Offset = 16;
    const struct
    {
        std::vector<E> elements;
        HRESULT created;
        DWORD fvf;
        const char* what;
    } cases[] = {
        {{position, colour, tex0, tex1, D3DDECL_END}, D3D_OK, VertexFvf, "the tests' own vertex"},
        {{position, D3DDECL_END}, D3D_OK, D3DFVF_XYZ, "a position alone"},
        {{position, colour, tex0, D3DDECL_END}, D3D_OK, D3DFVF_XYZ | D3DFVF_DIFFUSE | D3DFVF_TEX1,
         "the movie panels' vertex"},
        {{position, shifted, D3DDECL_END}, D3DERR_INVALIDCALL, 0, "a gap before the colour"},
        {{position, otherStream, D3DDECL_END}, D3DERR_INVALIDCALL, 0, "a second stream"},
        {{position, wideColour, D3DDECL_END}, D3DERR_INVALIDCALL, 0, "a colour of three floats"},
        {{position, colour, skippedSet, D3DDECL_END}, D3DERR_INVALIDCALL, 0, "coordinates from set 1"},
        {{colour, D3DDECL_END}, D3DERR_INVALIDCALL, 0, "no position"},
        {{position}, D3DERR_INVALIDCALL, 0, "no end marker (the rest of the array reads as garbage)"},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        std::vector<E> elements = c.elements;
        // The end marker has stream 0xFF. For the case without one, the array is filled up to 65
        // valid elements so that the device, looking for the end, stays within memory that belongs
        // to the test.
        if (elements.back().Stream != 0xFF)
            elements.resize(64 + 1, position); // no end within what a vertex can hold
        Ref<IDirect3DVertexDeclaration9> declaration;
        ASSERT_EQ(dev->CreateVertexDeclaration(elements.data(), &declaration), c.created);
        if (c.created != D3D_OK)
        {
            EXPECT_EQ(declaration.p, nullptr);
            continue;
        }
        // With a null array the call returns just the number of elements, and the end marker is
        // counted too.
        UINT count = 0;
        ASSERT_EQ(declaration->GetDeclaration(nullptr, &count), D3D_OK);
        EXPECT_EQ(count, c.elements.size());
        ASSERT_EQ(dev->SetVertexDeclaration(declaration), D3D_OK);
        DWORD fvf = 0;
        // A declaration and a flexible format are two views of the same setting: setting the first
        // has to change what GetFVF returns.
        ASSERT_EQ(dev->GetFVF(&fvf), D3D_OK);
        EXPECT_EQ(fvf, c.fvf);
        Ref<IDirect3DVertexDeclaration9> current;
        ASSERT_EQ(dev->GetVertexDeclaration(&current), D3D_OK);
        EXPECT_EQ(current.p, declaration.p);
    }
    EXPECT_EQ(dev->SetVertexDeclaration(nullptr), D3DERR_INVALIDCALL);

    // Drawn through the declaration of the tests' own vertex: a red quad.
    const std::vector<E> own{position, colour, tex0, tex1, D3DDECL_END};
    Ref<IDirect3DVertexDeclaration9> declaration;
    ASSERT_EQ(dev->CreateVertexDeclaration(own.data(), &declaration), D3D_OK);
    // Setting a format, even an empty one, takes the declaration's place. The draw below therefore
    // depends on the declaration being set again.
    ASSERT_EQ(dev->SetFVF(0), D3D_OK);
    Ref<IDirect3DVertexDeclaration9> none;
    ASSERT_EQ(dev->GetVertexDeclaration(&none), D3D_OK);
    EXPECT_EQ(none.p, nullptr) << "an FVF replaces the declaration";
    ASSERT_EQ(dev->SetVertexDeclaration(declaration), D3D_OK);
    ASSERT_EQ(dev->Clear(0, nullptr, D3DCLEAR_TARGET, 0xFF000000, 1.0f, 0), D3D_OK);
    ASSERT_EQ(dev->SetTexture(0, nullptr), D3D_OK);
    // The second argument is the current colour, at stage 0 the vertex's diffuse colour. The
    // picture shows directly whether the colour was read from byte 12 of the vertex.
    ASSERT_EQ(dev->SetTextureStageState(0, D3DTSS_COLOROP, D3DTOP_SELECTARG2), D3D_OK);
    ASSERT_EQ(dev->SetTextureStageState(0, D3DTSS_ALPHAOP, D3DTOP_SELECTARG2), D3D_OK);
    const D3DCOLOR red = 0xFFFF0000;
    const std::vector<Vertex> quad{{0, 0, 0, red, 0, 0, 0, 0}, {8, 0, 0, red, 1, 0, 1, 0}, {0, 8, 0, red, 0, 1, 0, 1},
                                   {8, 0, 0, red, 1, 0, 1, 0}, {8, 8, 0, red, 1, 1, 1, 1}, {0, 8, 0, red, 0, 1, 0, 1}};
    Ref<IDirect3DVertexBuffer9> vb;
    const UINT bytes = static_cast<UINT>(quad.size() * sizeof(Vertex));
    ASSERT_EQ(dev->CreateVertexBuffer(bytes, 0, VertexFvf, D3DPOOL_MANAGED, &vb, nullptr), D3D_OK);
    void* data = nullptr;
    ASSERT_EQ(vb->Lock(0, bytes, &data, 0), D3D_OK);
    std::memcpy(data, quad.data(), bytes);
    ASSERT_EQ(vb->Unlock(), D3D_OK);
    // The stride comes from here and not from the declaration, so it has to be the full 32 bytes
    // of a Vertex.
    ASSERT_EQ(dev->SetStreamSource(0, vb, 0, sizeof(Vertex)), D3D_OK);
    ASSERT_EQ(dev->DrawPrimitive(D3DPT_TRIANGLELIST, 0, 2), D3D_OK);
    ASSERT_EQ(dev->SetStreamSource(0, nullptr, 0, 0), D3D_OK);
    const std::vector<uint32_t> px = ReadBackBuffer();
    ExpectNear(At(px, 4, 4), {255, 0, 0, 255}, 0, "inside the quad");
    ExpectNear(At(px, 12, 4), {0, 0, 0, 255}, 0, "beside the quad");
}

} // namespace Tarvo::D3d9
