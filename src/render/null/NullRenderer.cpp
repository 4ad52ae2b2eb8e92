/*
 * Carries out resource creation, drawing and target handling with no device behind them, so that
 * only sizes, byte counts and statistics result. Init makes the renderer current; from then on
 * textures, buffers and targets find it through GetNullRenderer and refuse creation without it.
 * Textures keep a description and no texels, while buffers own real memory that callers can lock
 * and write. Each create step fills in the object's sizes before reporting it to the statistics,
 * and Release takes it out again before the sizes are cleared. Draw calls end in the shared
 * PrepareDraw, whose filled-in call is dropped.
 */
#include "render/null/NullRenderer.h"

#include "render/GfxFileSystem.h"
#include "render/PlainImage.h"
#include "render/textures/TextureFiles.h"

#include <algorithm>
#include <cstring>
#include <new>

namespace Tarvo
{
namespace
{
constexpr double kPiDouble = 3.14159265358979323846;

// Builds the value byte by byte, low byte first, so it works at any alignment and on a host of
// either byte order.
uint32_t ReadU32(const uint8_t* bytes)
{
    return uint32_t(bytes[0]) | (uint32_t(bytes[1]) << 8) | (uint32_t(bytes[2]) << 16) | (uint32_t(bytes[3]) << 24);
}

bool SideFits(int side, int maxSide)
{
    // The upper bound also protects the later narrowing to uint16_t: with the 16384 set in Init,
    // an accepted side fits in 16 bits.
    return side >= 1 && side <= maxSide;
}

// A buffer's memory block; null above 2 GiB or when memory runs out.
std::unique_ptr<uint8_t[]> AllocateBlock(uint64_t bytes)
{
    // The size arrives as 64 bits so that a large count times stride reaches this test unwrapped.
    // Anything that passes also fits the uint32_t the vertex buffer stores.
    if (bytes == 0 || bytes > 0x7FFFFFFFu)
        return nullptr;
    return std::unique_ptr<uint8_t[]>(new (std::nothrow) uint8_t[size_t(bytes)]);
}

// Blocks of 4x4 texels covering a side.
uint64_t Blocks(uint32_t side)
{
    // Rounds up, so a side of 5 needs 2 blocks and a side of 1 still needs one. Widening first
    // keeps the + 3 from wrapping.
    return (uint64_t(side) + 3) / 4;
}
} // namespace

cNullRenderer* GetNullRenderer()
{
    cRendererCommon* renderer = GetCurrentRenderer();
    // Type -1 is what this back end's GetRendererType answers, and the downcast below relies on
    // it.
    if (!renderer || renderer->GetRendererType() != -1)
        return nullptr;
    return static_cast<cNullRenderer*>(renderer);
}

// ---- textures --------------------------------------------------------------------------------------------

cNullTexture::~cNullTexture()
{
    cNullTexture::Release();
}

void cNullTexture::Release()
{
    // The order matters: the texture leaves the statistics while its description still holds the
    // values it was counted with.
    Unaccount();
    ResetDescription();
}

void* cNullTexture::Lock(uint16_t& /*pitch*/)
{
    return nullptr;
}

bool cNullTexture::Unlock()
{
    return false;
}

bool cNullTexture::GetSurface(void** surface)
{
    // The caller's pointer is cleared as well, so code that ignores the result does not go on with
    // a stale surface.
    if (surface)
        *surface = nullptr;
    return false;
}

bool cNullTexture::CreateFromPixels(int width, int height, const void* /*pixels*/, int format)
{
    cNullRenderer* renderer = GetNullRenderer();
    if (!renderer || !SideFits(width, renderer->GetMaxTextureSize()) || !SideFits(height, renderer->GetMaxTextureSize()))
        return false;
    // All refusals come before Release, so a rejected call leaves the texture's present
    // description and accounting as they were.
    if (format != TextureFormat::A8R8G8B8 && format != TextureFormat::A8)
        return false;
    Release();
    const int bytesPerPixel = format == TextureFormat::A8 ? 1 : 4;
    int deviceWidth = width;
    int deviceHeight = height;
    // Where sizes must be powers of two, a 100 x 60 image is created as 128 x 64. The byte count
    // then mixes the two: 100 * 4 * 64 = 25600 for four-byte pixels.
    DeviceTextureSize(renderer->SupportsNonPow2Textures(), width, height, deviceWidth, deviceHeight);
    m_width = uint16_t(deviceWidth);
    m_height = uint16_t(deviceHeight);
    m_levelCount = 1;
    m_format = format;
    // The rows' own bytes times the created height, as on a device.
    m_memorySize = width * bytesPerPixel * deviceHeight;
    m_managed = true;
    m_loaded = true;
    // Comes last, once the size, format and byte count are final.
    Account();
    return true;
}

bool cNullTexture::CreateRenderTarget(int width, int height)
{
    cNullRenderer* renderer = GetNullRenderer();
    if (!renderer || !SideFits(width, renderer->GetMaxTextureSize()) || !SideFits(height, renderer->GetMaxTextureSize()))
        return false;
    // Unlike CreateFromPixels, the sides are taken as asked, without rounding to powers of two.
    Release();
    m_width = uint16_t(width);
    m_height = uint16_t(height);
    m_levelCount = 1;
    m_managed = false;
    m_renderTarget = true;
    m_format = TextureFormat::A8R8G8B8;
    // At the largest side this is 16384 * 16384 * 4 = 1073741824, which still fits a 32-bit int.
    m_memorySize = width * height * 4;
    m_loaded = true;
    Account();
    return true;
}

bool cNullTexture::Load(const std::string& name)
{
    cNullRenderer* renderer = GetNullRenderer();
    if (!renderer)
        return false;
    // Happens before the file is even opened, so a failed load leaves an empty texture and not the
    // previous one.
    Release();
    // One open; the same readers, in the same mipmap modes, as the device back
    // ends use, so that sizes and byte counts agree with theirs.
    const std::shared_ptr<CGfxStream> stream = OpenGfxStream(name, true);
    if (!stream)
        return false;
    const ETextureFile kind = SniffTextureFile(*stream);
    if (kind != ETextureFile::Plain)
    {
        // Mipmap levels are asked for only with these two kinds; the PVR and PKM readers do not
        // support them.
        const bool mipmaps = kind == ETextureFile::Ttex || kind == ETextureFile::Dds;
        // Passing the stream on keeps this to a single open of the file.
        if (!LoadTextureFile(int(kind), name, mipmaps, stream))
            return false;
        if (kind == ETextureFile::Ttex)
            m_auxFlag = true;
        return true;
    }

    SPlainImage image;
    // Decoding in full, although the texels are dropped, is what makes a damaged picture fail here
    // too.
    if (!DecodePlainImage(stream->GetData(), stream->GetSize(), renderer->GetMaxTextureSize(), name, image))
        return false;
    const int width = image.width;
    const int height = image.height;
    image = SPlainImage(); // no texels are kept
    int deviceWidth = 0;
    int deviceHeight = 0;
    DeviceTextureSize(renderer->SupportsNonPow2Textures(), width, height, deviceWidth, deviceHeight);
    m_width = uint16_t(deviceWidth);
    m_height = uint16_t(deviceHeight);
    m_levelCount = 1;
    // Uses the image's own sides, not the created ones: 100 x 60 counts 24000 bytes even if the
    // size was rounded to 128 x 64.
    m_memorySize = width * height * 4;
    m_managed = true;
    m_loaded = true;
    Account();
    return true;
}

// Works from the header alone; the byte count is computed, not compared with the length of the
// data. The measure is written only on success, so after a false answer it holds what the caller
// put there.
bool MeasureDds(const uint8_t* data, size_t size, bool mipmaps, bool nonPow2, int maxSide, SDdsMeasure& measure)
{
    // 128 bytes are the 4 of the magic plus the 124 of the header, so the reads below stay inside
    // the data.
    if (!data || size < 128 || std::memcmp(data, "DDS ", 4) != 0)
        return false;
    // Skips the magic, so the offsets below count from the start of the header.
    const uint8_t* h = data + 4;
    const uint32_t headerSize = ReadU32(h + 0);
    const uint32_t flags = ReadU32(h + 4);
    const uint32_t height = ReadU32(h + 8);
    const uint32_t width = ReadU32(h + 12);
    const uint32_t pitchOrLinearSize = ReadU32(h + 16);
    const uint32_t mipMapCount = ReadU32(h + 24);
    const uint8_t* pixelFormat = h + 72;
    const uint32_t pixelFlags = ReadU32(pixelFormat + 4);
    const uint32_t caps = ReadU32(h + 104);
    if (headerSize != 124 || pixelFlags != 4 || (caps & 0x1000) == 0)
        return false;
    // Bytes per block of 4x4 texels.
    uint32_t blockSize = 0;
    if (std::memcmp(pixelFormat + 8, "DXT1", 4) == 0)
        blockSize = 8;
    else if (std::memcmp(pixelFormat + 8, "DXT3", 4) == 0 || std::memcmp(pixelFormat + 8, "DXT5", 4) == 0)
        blockSize = 16;
    else
        return false;
    // maxSide is tested first because a negative value cast to uint32_t would turn into a huge
    // limit.
    if (maxSide < 1 || width < 1 || height < 1 || width > uint32_t(maxSide) || height > uint32_t(maxSide))
        return false;
    if (!nonPow2 && (!IsPowerOfTwo(width) || !IsPowerOfTwo(height)))
        return false;

    // A level count beyond what the sides allow adds nothing real; it is capped.
    uint32_t maxLevels = 1;
    // One level per halving of the longer side down to 1: 256 x 64 gives 8 halvings and so 9
    // levels.
    for (uint32_t side = std::max(width, height); side > 1; side >>= 1)
        ++maxLevels;
    uint32_t levels = 1;
    // A header that announces mipmaps but counts 0 still gets one level, and a count of 1000 on a
    // 256 x 64 picture becomes 9.
    if (mipmaps && (flags & 0x20000) != 0)
        levels = std::min(std::max(mipMapCount, 1u), maxLevels);

    uint64_t dataSize = 0;
    // The pitch is multiplied by the height in texels, not in blocks, and wins if both flags are
    // set. A 256 x 256 DXT1 picture needs 64 * 64 * 8 = 32768 bytes, so a pitch of 128 or a linear
    // size of 32768 passes.
    if (flags & 0x8)
        dataSize = uint64_t(pitchOrLinearSize) * height;
    else if (flags & 0x80000)
        dataSize = pitchOrLinearSize;
    // Zero means no size was given, and the comparison is skipped; noDataSize reports that to the
    // caller.
    if (dataSize != 0 && dataSize != Blocks(width) * Blocks(height) * blockSize)
        return false;

    uint64_t bytes = 0;
    uint32_t levelWidth = width;
    uint32_t levelHeight = height;
    // For 8 x 4 in DXT1 with 4 levels this adds 16 for 8 x 4, then 8 each for 4 x 2, 2 x 1 and 1 x
    // 1, 40 in all. Holding the sides at 1 matters, since a side of 0 would cover no blocks.
    for (uint32_t level = 0; level < levels; ++level)
    {
        bytes += Blocks(levelWidth) * Blocks(levelHeight) * blockSize;
        levelWidth = std::max(levelWidth / 2, 1u);
        levelHeight = std::max(levelHeight / 2, 1u);
    }
    measure.width = width;
    measure.height = height;
    measure.levels = levels;
    measure.bytes = bytes;
    measure.noDataSize = dataSize == 0;
    return true;
}

// ---- buffers and definitions -----------------------------------------------------------------------------

cNullVertexBuffer::~cNullVertexBuffer()
{
    cNullVertexBuffer::Release();
}

bool cNullVertexBuffer::Create(const std::shared_ptr<IVertexDef>& definition, int count)
{
    cNullRenderer* renderer = GetNullRenderer();
    // A buffer that already holds memory is refused; it has to be released before it can be
    // created again.
    if (!definition || !renderer || m_Capacity != 0 || m_Buffer || count < 1 || definition->GetStride() < 1)
        return false;
    // Multiplied in 64 bits: 100000000 vertices of 32 bytes are 3200000000, which AllocateBlock
    // then turns down.
    const uint64_t bytes = uint64_t(count) * uint64_t(definition->GetStride());
    m_Buffer = AllocateBlock(bytes);
    if (!m_Buffer)
        return false;
    m_VertexDef = definition;
    m_Capacity = count;
    m_byteSize = uint32_t(bytes);
    // The renderer is handed the buffer itself, so capacity, definition and byte size are set
    // beforehand.
    renderer->AccountVertexBuffer(this, false);
    m_counted = true;
    return true;
}

// May run more than once, as the destructor calls it too: m_counted lets the buffer leave the
// statistics a single time. The vertex definition is kept, so GetStride still answers afterwards.
void cNullVertexBuffer::Release()
{
    if (m_counted)
    {
        m_counted = false;
        // The buffer may outlive the renderer, hence the test. The size fields are cleared only
        // below, after the renderer has seen them.
        if (cRendererCommon* renderer = GetCurrentRenderer())
            renderer->AccountVertexBuffer(this, true);
    }
    m_Buffer.reset();
    m_Capacity = 0;
    m_byteSize = 0;
}

void* cNullVertexBuffer::Lock(int first, int count)
{
    if (!m_Buffer || !RangeWithin(first, count, m_Capacity))
        return nullptr;
    // Points straight into the buffer's own block, so writes take effect at once and Unlock has
    // nothing to do. The pointer is good until Release. With a stride of 32, first = 10 starts at
    // byte 320.
    return m_Buffer.get() + size_t(first) * size_t(GetStride());
}

bool cNullVertexBuffer::Write(int first, int count, const void* source)
{
    if (!m_Buffer || !source || !RangeWithin(first, count, m_Capacity))
        return false;
    const size_t stride = size_t(GetStride());
    std::memcpy(m_Buffer.get() + size_t(first) * stride, source, size_t(count) * stride);
    return true;
}

cNullIndexBuffer::~cNullIndexBuffer()
{
    cNullIndexBuffer::Release();
}

bool cNullIndexBuffer::Create(int count, bool indices32)
{
    cNullRenderer* renderer = GetNullRenderer();
    if (!renderer || m_Buffer || m_count != 0 || count < 1)
        return false;
    const uint8_t size = indices32 ? 4 : 2;
    // Widened before multiplying, so a large count is refused by AllocateBlock and does not wrap.
    m_Buffer = AllocateBlock(uint64_t(count) * size);
    if (!m_Buffer)
        return false;
    m_indexSize = size;
    m_count = count;
    renderer->AccountIndexBuffer(this, false);
    m_counted = true;
    return true;
}

void cNullIndexBuffer::Release()
{
    // Same scheme as the vertex buffer: counted out once, and before the count is reset.
    if (m_counted)
    {
        m_counted = false;
        if (cRendererCommon* renderer = GetCurrentRenderer())
            renderer->AccountIndexBuffer(this, true);
    }
    m_Buffer.reset();
    m_count = 0;
}

uint16_t* cNullIndexBuffer::Lock16(int first, int count)
{
    if (!m_Buffer || !RangeFits(first, count, 2))
        return nullptr;
    // The offset is added after the cast, so it counts indices: first = 6 lies 12 bytes in. Lock32
    // steps by 4 bytes in the same way.
    return reinterpret_cast<uint16_t*>(m_Buffer.get()) + first;
}

uint32_t* cNullIndexBuffer::Lock32(int first, int count)
{
    if (!m_Buffer || !RangeFits(first, count, 4))
        return nullptr;
    return reinterpret_cast<uint32_t*>(m_Buffer.get()) + first;
}

bool cNullIndexBuffer::Write16(int first, int count, const uint16_t* source)
{
    if (!m_Buffer || !source || !RangeFits(first, count, 2))
        return false;
    // Here the pointer is still a byte pointer, so the index size is multiplied in by hand.
    std::memcpy(m_Buffer.get() + size_t(first) * 2, source, size_t(count) * 2);
    return true;
}

bool cNullIndexBuffer::Write32(int first, int count, const uint32_t* source)
{
    if (!m_Buffer || !source || !RangeFits(first, count, 4))
        return false;
    std::memcpy(m_Buffer.get() + size_t(first) * 4, source, size_t(count) * 4);
    return true;
}

// ---- targets ---------------------------------------------------------------------------------------------

bool cNullRenderTarget::ReadPixels(uint8_t* /*destination*/, uint32_t /*length*/)
{
    return false;
}

bool cNullRenderTarget::EnableBackup(bool /*enable*/)
{
    return true;
}

bool cNullRenderWindow::Recreate()
{
    return GetNullRenderer() != nullptr;
}

bool cNullRenderWindow::Resize(uint16_t width, uint16_t height)
{
    if (!GetNullRenderer() || width < 1 || height < 1)
        return false;
    // An unchanged size succeeds without touching anything.
    if (width == m_width && height == m_height)
        return true;
    Release();
    SetSize(width, height);
    return Recreate();
}

// Empties the texture but keeps the pointer to it, so Recreate can refill the same object and
// whoever holds the texture keeps a valid one.
void cNullRenderTexture::Release()
{
    if (m_texture)
        m_texture->Release();
}

bool cNullRenderTexture::Init(uint16_t width, uint16_t height, const std::shared_ptr<cNullTexture>& texture)
{
    if (!GetNullRenderer() || !texture)
        return false;
    // The size is not checked here; CreateRenderTarget does that inside Recreate, which reads the
    // stored size.
    SetSize(width, height);
    m_texture = texture;
    return Recreate();
}

bool cNullRenderTexture::Recreate()
{
    if (!m_texture)
        return false;
    m_texture->Release();
    if (!m_texture->CreateRenderTarget(m_width, m_height))
    {
        Release();
        return false;
    }
    // Takes the size back from the texture, so that target and texture agree.
    SetSize(m_texture->GetWidth(), m_texture->GetHeight());
    return true;
}

bool cNullRenderTexture::Resize(uint16_t width, uint16_t height)
{
    if (!GetNullRenderer() || !m_texture || width < 1 || height < 1)
        return false;
    if (width == m_width && height == m_height)
        return true;
    Release();
    SetSize(width, height);
    return Recreate();
}

// ---- renderer --------------------------------------------------------------------------------------------

cNullRenderer::~cNullRenderer()
{
    cNullRenderer::Shutdown();
}

cTexture* cNullRenderer::MakeDeviceTexture()
{
    return new cNullTexture();
}

bool cNullRenderer::Init(const OsData* /*window*/, int width, int height)
{
    m_maxTextureSize = 0x4000;
    m_stageCount = 8;
    m_supportsNonPow2 = true;
    m_supportsHardwareTnL = true;
    m_supportsLowResCursor = true;
    m_supportsColorCursor = true;
    m_supportsVSync = true;
    // From here on GetNullRenderer finds this object, without which no texture, buffer or target
    // can be created.
    SetCurrentRenderer(this);

    matrix4 projection;
    // Height 0 would divide by zero, so the aspect falls back to 1. 1280 x 720 gives about 1.78.
    const float aspect = height != 0 ? float(width) / float(height) : 1.0f;
    // When no projection can be made from these values, a default-constructed matrix takes its
    // place.
    if (!MakePerspectiveLH(projection, float(kPiDouble / 4.0), aspect, 0.001f, 1000.0f))
        projection = matrix4();
    SetProjTransform(projection);
    SetDefaultView();
    SetWorldTransform(matrix4());
    ResizeBackBuffer(width, height);
    SetViewport(0, 0, width, height);
    // Nothing is on a device yet: what is recorded counts as applied.
    SyncAppliedState(nullptr);
    TARVO_RENDERER_LOG(1, "Null renderer initialized");
    return true;
}

void cNullRenderer::ResizeBackBuffer(int width, int height)
{
    // Only the first window is made here; while a target is current the new size is ignored.
    if (m_currentTarget)
        return;
    auto window = WrapResource(new cNullRenderWindow());
    // Clamped before narrowing: 70000 becomes 65535, where a bare cast would wrap to 4464, and
    // negative sizes become 0.
    window->SetSize(uint16_t(std::clamp(width, 0, 0xFFFF)), uint16_t(std::clamp(height, 0, 0xFFFF)));
    // Main and current target share one window object.
    m_mainTarget = window;
    m_currentTarget = window;
    RegisterResource(window);
}

bool cNullRenderer::EnumDisplayModes(std::vector<SDisplayMode>& /*modes*/)
{
    // Reports success with the list left as the caller passed it.
    return true;
}
bool cNullRenderer::SetHalfPixelOffset(bool /*enable*/)
{
    return true;
}
bool cNullRenderer::SetFullScreen(bool /*full*/, int /*width*/, int /*height*/)
{
    return true;
}
bool cNullRenderer::SwitchFullScreen(bool /*full*/)
{
    return true;
}
bool cNullRenderer::SetVSync(bool /*enable*/)
{
    return true;
}

void cNullRenderer::Clear(bool color, bool depth)
{
    PrepareClear(color, depth, false, nullptr);
}

bool cNullRenderer::BeginScene()
{
    // The lock taken here is given back in EndScene, so the two calls belong in pairs. Both lock
    // calls are empty in this class.
    Lock();
    // The test keeps a second call inside an open frame from restarting it and zeroing its
    // counters.
    if (!m_sceneOpen)
        StartFrame();
    return true;
}

bool cNullRenderer::EndScene()
{
    FinishFrame();
    Unlock();
    return true;
}

void cNullRenderer::RenderIndexed(int kind, int /*baseVertex*/, int /*vertexCount*/, int startIndex,
                                  int primitiveCount)
{
    // Receives what PrepareDraw works out and is then discarded; the counting done on the way is
    // the purpose. The base vertex and vertex count play no part.
    SDrawCall call;
    PrepareDraw(kind, startIndex, primitiveCount, true, false, nullptr, call);
}

void cNullRenderer::RenderIndexed(int kind, int /*baseVertex*/, int /*vertexCount*/)
{
    SDrawCall call;
    // The overloads without a range pass 0, 0 and set the flag after the indexed one to true, here
    // and in Render(kind).
    PrepareDraw(kind, 0, 0, true, true, nullptr, call);
}

void cNullRenderer::Render(int kind, int startVertex, int primitiveCount)
{
    SDrawCall call;
    PrepareDraw(kind, startVertex, primitiveCount, false, false, nullptr, call);
}

void cNullRenderer::Render(int kind)
{
    SDrawCall call;
    PrepareDraw(kind, 0, 0, false, true, nullptr, call);
}

// Keeps one definition per format: the first request creates and registers it, later ones get the
// same shared object. Buffers of one format therefore share their definition.
std::shared_ptr<IVertexDef> cNullRenderer::CreateVertexDef(int format)
{
    Lock();
    std::shared_ptr<IVertexDef> definition;
    const auto found = m_vertexDefs.find(format);
    if (found != m_vertexDefs.end())
    {
        definition = found->second;
    }
    else
    {
        definition = WrapResource(new cNullVertexDef(format));
        m_vertexDefs.emplace(format, definition);
        RegisterResource(definition);
    }
    Unlock();
    return definition;
}

std::shared_ptr<IVertexBuffer> cNullRenderer::CreateVertexBuffer(int format, int count)
{
    return CreateVertexBuffer(CreateVertexDef(format), count);
}

std::shared_ptr<IVertexBuffer> cNullRenderer::CreateVertexBuffer(const std::shared_ptr<IVertexDef>& definition,
                                                                 int count)
{
    Lock();
    auto buffer = WrapResource(new cNullVertexBuffer());
    // Create also turns down a null definition. On failure the new object is dropped before it is
    // registered, and the caller gets null.
    if (!buffer->Create(definition, count))
        buffer.reset();
    else
        RegisterResource(buffer);
    Unlock();
    return buffer;
}

std::shared_ptr<IIndexBuffer> cNullRenderer::CreateIndexBuffer(int count, bool indices32)
{
    Lock();
    auto buffer = WrapResource(new cNullIndexBuffer());
    if (!buffer->Create(count, indices32))
        buffer.reset();
    else
        RegisterResource(buffer);
    Unlock();
    return buffer;
}

std::shared_ptr<IRenderTarget> cNullRenderer::CreateRenderWindow(const OsData* /*window*/)
{
    Lock();
    auto target = WrapResource(new cNullRenderWindow());
    // The window starts without a size from here, as the window argument is not used; Recreate
    // only confirms that a null renderer is current.
    if (!target->Recreate())
        target.reset();
    else
        RegisterResource(target);
    Unlock();
    return target;
}

std::shared_ptr<IRenderTarget> cNullRenderer::CreateRenderTexture(int width, int height, const char* name)
{
    // Checked on the int values, before the casts to uint16_t below could cut them down to a size
    // that looks valid.
    if (width < 1 || height < 1 || width > m_maxTextureSize || height > m_maxTextureSize)
        return nullptr;
    const std::string given = name ? name : "";
    // A name already in use is refused. A null or empty name skips this test and gets a generated
    // one further down.
    if (!given.empty() && FindNamedResource(given))
        return nullptr;
    Lock();
    std::shared_ptr<cTexture> wrapped = WrapTexture(new cNullTexture());
    // The downcast holds because the object wrapped on the line above was created as a
    // cNullTexture.
    auto texture = std::static_pointer_cast<cNullTexture>(wrapped);
    auto target = WrapResource(new cNullRenderTexture());
    // Naming and registering wait until this has succeeded, so a failed target leaves no entry
    // behind. The early return has to give the lock back itself.
    if (!target->Init(uint16_t(width), uint16_t(height), texture))
    {
        Unlock();
        return nullptr;
    }
    const std::string textureName = given.empty() ? MakeDynamicResourceName() : given;
    texture->SetName(textureName);
    RegisterTextureName(texture, textureName);
    RegisterResource(target);
    // Target and texture are registered as two resources, although the target also holds the
    // texture.
    RegisterResource(texture);
    Unlock();
    return target;
}
} // namespace Tarvo
