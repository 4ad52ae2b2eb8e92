/*
 * Keeps the device-independent half of a renderer: setters write wanted values into m_state, and a
 * flush compares them with m_applied and passes the differences to an IStateSink. Two dirty flags,
 * one for transforms and one for everything else, let a draw skip that comparison. Beside this it
 * keeps weak books of resources, a cache that owns released textures, and images decoded ahead on
 * a worker pool. A texture comes from the live names, then the cache, then a load, and its deleter
 * may put it back in the cache. StartFrame must come before PrepareDraw, which refuses to draw
 * outside a frame.
 */
#include "render/RendererCommon.h"

#include "kernel/WorkerPool.h"
#include "render/Effect.h"
#include "render/GfxFileSystem.h"
#include "render/PlainImage.h"
#include "render/Texture.h"
#include "render/textures/TextureFiles.h"
#include "values/TextUtils.h" // StringLess

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstring>

namespace Tarvo
{
namespace
{
// Not an owner. Deleters and profile scopes have no renderer at hand and reach one through this
// pointer, so a renderer has to withdraw itself before it goes away.
std::atomic<cRendererCommon*> g_currentRenderer{nullptr};

// The value recorded before; records the new one and raises dirty when it differs.
template <class T> T Record(T& field, const T& value, bool& dirty)
{
    const T previous = field;
    if (field != value)
    {
        field = value;
        dirty = true;
    }
    return previous;
}

bool SameMatrix(const matrix4& a, const matrix4& b)
{
    // Compares bits, not numbers: 0.0 and -0.0 count as different and cost one extra send, while a
    // matrix holding NaN still equals its own copy and is not sent again and again.
    return std::memcmp(a.m, b.m, sizeof(a.m)) == 0;
}

// Same object, without touching a reference count: the same control block
// (a block never serves two objects), or both gone.
template <class T> bool SameTarget(const std::weak_ptr<T>& a, const std::weak_ptr<T>& b)
{
    // Ownership order is used instead of addresses because a new object may be allocated where a
    // dead one was. A control block cannot be reused while a weak pointer still refers to it, so
    // equal blocks do mean the same object.
    return (!a.owner_before(b) && !b.owner_before(a)) || (a.expired() && b.expired());
}
// Whether the bound pointer already designates the object (null: nothing alive is bound).
template <class T> bool IsBound(const std::weak_ptr<T>& bound, const std::shared_ptr<T>& object)
{
    // Passing null when the bound object has already died counts as bound, so the caller changes
    // nothing and raises no flag.
    return object ? (!bound.owner_before(object) && !object.owner_before(bound)) : bound.expired();
}

bool SameViewport(const int (&a)[4], const int (&b)[4])
{
    return a[0] == b[0] && a[1] == b[1] && a[2] == b[2] && a[3] == b[3];
}

// Answers the getters for a stage number out of range, so they need no error path. It is a
// default-built stage and does not have the enabled flag that the constructor gives to stage 0.
const SStageState& DefaultStage()
{
    static const SStageState stage;
    return stage;
}

// Adds (or takes out, never below zero) one resource of bytes to a count and a byte total.
void AddLive(uint32_t& count, uint32_t& total, int64_t bytes, bool removed)
{
    // A negative size still counts as one resource but adds no bytes.
    if (bytes < 0)
        bytes = 0;
    if (removed)
    {
        count = count > 0 ? count - 1 : 0;
        // The comparison is made in 64 bits before subtracting, so taking 150 bytes from a total
        // of 100 gives 0 instead of wrapping round to a huge number.
        total = uint64_t(bytes) > total ? 0 : uint32_t(total - uint64_t(bytes));
    }
    else
    {
        count += 1;
        total = uint32_t(uint64_t(total) + uint64_t(bytes));
    }
}
} // namespace

RenderProfileScope::RenderProfileScope(const char* name)
{
    // The weak callback is locked once and held for the whole scope. The closing call therefore
    // reaches the same object as the opening one, even if the renderer gets another callback or
    // shuts down in between.
    if (cRendererCommon* const renderer = GetCurrentRenderer())
        m_callback = renderer->m_callback.lock();
    if (m_callback)
        m_callback->OnRenderProfileScope(name);
}

RenderProfileScope::~RenderProfileScope()
{
    // The empty name marks the end of the scope. An enclosing scope's name is not reported again
    // when an inner one closes.
    if (m_callback)
        m_callback->OnRenderProfileScope("");
}

cRendererCommon* GetCurrentRenderer()
{
    return g_currentRenderer.load();
}

void SetCurrentRenderer(cRendererCommon* renderer)
{
    // Takes no ownership. Setting another renderer does not touch the old one, which later sees
    // that it is no longer current and leaves the pointer alone.
    g_currentRenderer.store(renderer);
}

cRendererCommon::cRendererCommon()
    : m_namedTextures(std::make_unique<std::map<std::string, std::weak_ptr<ITexture>, StringLess>>())
{
    // Must come before the copy below, so that wanted and applied state start out equal and an
    // ordinary flush sends only what setters changed. To send the full state whatever it is,
    // SyncAppliedState is the way.
    m_state.stages[0].enabled = true;
    m_applied = m_state;
}

cRendererCommon::~cRendererCommon()
{
    // The exchange writes the actual value into its first argument when it fails, so it needs a
    // local copy of this. It clears the pointer only if this renderer is still the current one.
    cRendererCommon* self = this;
    g_currentRenderer.compare_exchange_strong(self, nullptr);
    // Cached textures belong to the books; nothing else deletes them.
    std::lock_guard<std::recursive_mutex> lock(m_booksMutex);
    while (cTexture* texture = m_cacheOldest)
    {
        UnlinkCached(texture);
        // Deleted directly and not through DeleteTexture, which could link a cacheable texture
        // into the list again.
        delete texture;
    }
}

// ---- state setters ---------------------------------------------------------------------------------------

bool cRendererCommon::EnableAlphaBlend(bool enable)
{
    // As with the other setters, nothing reaches the device here. The returned previous value lets
    // a caller put the state back later.
    return Record(m_state.alphaBlend, enable, m_statesDirty);
}
bool cRendererCommon::EnableAlphaTest(bool enable)
{
    return Record(m_state.alphaTest, enable, m_statesDirty);
}
bool cRendererCommon::EnableZBuffer(bool enable)
{
    return Record(m_state.zEnable, enable, m_statesDirty);
}
bool cRendererCommon::EnableZWrite(bool enable)
{
    return Record(m_state.zWrite, enable, m_statesDirty);
}
bool cRendererCommon::EnableLightening(bool enable)
{
    return Record(m_state.lighting, enable, m_statesDirty);
}

// Switching on only sets the flag; the darkening values themselves are written by
// FlushPendingState before each draw and by PrepareClear. Switching off writes fixed values, not
// the ones that were there before, so a caller who wants others must set them afterwards.
bool cRendererCommon::EnableLayerDarkening(bool enable)
{
    const bool previous = m_layerDarkening;
    // Without this early return, a repeated switch-off would overwrite colours and blend factors
    // that the caller has set since.
    if (enable == previous)
        return previous;
    m_layerDarkening = enable;
    m_statesDirty = true;
    if (!enable)
    {
        SetClearColor(color(0.0f, 0.0f, 0.0f, 1.0f));
        EnableLightening(false);
        SetAmbientColor(color(1.0f, 1.0f, 1.0f, 1.0f));
        SetBlendColor(color(0.0f, 0.0f, 0.0f, 0.0f));
        SetSrcBlend(BlendFactor::SrcAlpha);
        SetDstBlend(BlendFactor::InvSrcAlpha);
    }
    return previous;
}

int cRendererCommon::SetDrawMode(int mode)
{
    return Record(m_state.drawMode, mode, m_statesDirty);
}
int cRendererCommon::SetCullMode(int mode)
{
    return Record(m_state.cullMode, mode, m_statesDirty);
}
int cRendererCommon::SetAlphaCmpFunc(int func)
{
    return Record(m_state.alphaCmpFunc, func, m_statesDirty);
}
float cRendererCommon::SetAlphaRefVal(float value)
{
    return Record(m_state.alphaRef, value, m_statesDirty);
}

int cRendererCommon::SetTextureWrapU(uint8_t stage, int mode)
{
    // A stage out of range records nothing, raises no flag and returns a fixed value. The other
    // stage setters follow the same rule, each with its own fixed value.
    return ValidStage(stage) ? Record(m_state.stages[stage].addressU, mode, m_statesDirty) : 0;
}
int cRendererCommon::SetTextureWrapV(uint8_t stage, int mode)
{
    return ValidStage(stage) ? Record(m_state.stages[stage].addressV, mode, m_statesDirty) : 0;
}
int cRendererCommon::SetMinFilter(uint8_t stage, int filter)
{
    return ValidStage(stage) ? Record(m_state.stages[stage].minFilter, filter, m_statesDirty) : 2;
}
int cRendererCommon::SetMagFilter(uint8_t stage, int filter)
{
    return ValidStage(stage) ? Record(m_state.stages[stage].magFilter, filter, m_statesDirty) : 2;
}
int cRendererCommon::SetColorArg(uint8_t stage, uint8_t index, int argument)
{
    // Each stage has two argument slots, 0 and 1. A higher index is refused here, while
    // GetColorArg and GetAlphaArg read slot 0 for it.
    if (!ValidStage(stage) || index > 1)
        return 2;
    return Record(m_state.stages[stage].colorArg[index], argument, m_statesDirty);
}
int cRendererCommon::SetAlphaArg(uint8_t stage, uint8_t index, int argument)
{
    if (!ValidStage(stage) || index > 1)
        return 2;
    return Record(m_state.stages[stage].alphaArg[index], argument, m_statesDirty);
}

// The result is a reference, not a copy. After a change it points at one static shared by all
// stages, which the next change on any stage overwrites; copy it to keep it.
const color& cRendererCommon::SetStageConstColor(uint8_t stage, const color& value)
{
    static const color white(1.0f, 1.0f, 1.0f, 1.0f);
    static color previous;
    if (!ValidStage(stage))
        return white;
    color& field = m_state.stages[stage].constColor;
    // With nothing to change, the reference is to the live field and will show later changes.
    if (field == value)
        return field;
    previous = field;
    field = value;
    m_statesDirty = true;
    return previous;
}

bool cRendererCommon::EnableStage(uint8_t stage, bool enable)
{
    return ValidStage(stage) ? Record(m_state.stages[stage].enabled, enable, m_statesDirty) : false;
}
int cRendererCommon::SetColorOp(uint8_t stage, int operation)
{
    return ValidStage(stage) ? Record(m_state.stages[stage].colorOp, operation, m_statesDirty) : 1;
}
int cRendererCommon::SetAlphaOp(uint8_t stage, int operation)
{
    return ValidStage(stage) ? Record(m_state.stages[stage].alphaOp, operation, m_statesDirty) : 1;
}
uint8_t cRendererCommon::SetTexCoordsIndex(uint8_t stage, uint8_t index)
{
    return ValidStage(stage) ? Record(m_state.stages[stage].texCoordIndex, index, m_statesDirty) : uint8_t(0);
}

namespace
{
// One process-wide copy of the previous value per operation.
const matrix4& RecordMatrix(matrix4& field, const matrix4& value, matrix4& previous, bool& dirty)
{
    if (SameMatrix(field, value))
        return field;
    previous = field;
    field = value;
    dirty = true;
    return previous;
}
const color& RecordColor(color& field, const color& value, color& previous, bool& dirty)
{
    if (field == value)
        return field;
    previous = field;
    field = value;
    dirty = true;
    return previous;
}
} // namespace

const matrix4& cRendererCommon::SetViewTransform(const matrix4& value)
{
    static matrix4 previous;
    // The transforms have a flag of their own, so that a draw after which only matrices moved can
    // skip the comparison of all stages and render states.
    return RecordMatrix(m_state.view, value, previous, m_transformsDirty);
}
const matrix4& cRendererCommon::SetProjTransform(const matrix4& value)
{
    static matrix4 previous;
    return RecordMatrix(m_state.proj, value, previous, m_transformsDirty);
}
const matrix4& cRendererCommon::SetWorldTransform(const matrix4& value)
{
    static matrix4 previous;
    return RecordMatrix(m_state.world, value, previous, m_transformsDirty);
}
const color& cRendererCommon::SetBlendColor(const color& value)
{
    static color previous;
    return RecordColor(m_state.blendColor, value, previous, m_statesDirty);
}
const color& cRendererCommon::SetClearColor(const color& value)
{
    static color previous;
    return RecordColor(m_state.clearColor, value, previous, m_statesDirty);
}
const color& cRendererCommon::SetAmbientColor(const color& value)
{
    static color previous;
    return RecordColor(m_state.ambientColor, value, previous, m_statesDirty);
}

void cRendererCommon::SetTexture(uint8_t stage, const std::shared_ptr<ITexture>& texture)
{
    if (!ValidStage(stage))
        return;
    // The binding is weak: it does not keep the texture alive, and a texture that dies while bound
    // simply fails to lock at draw time. Whoever draws with it must hold it.
    std::weak_ptr<ITexture>& bound = m_state.stages[stage].texture;
    if (IsBound(bound, texture))
        return;
    bound = texture;
    m_statesDirty = true;
}

std::shared_ptr<IRenderTarget> cRendererCommon::SetRenderTarget(const std::shared_ptr<IRenderTarget>& target)
{
    std::shared_ptr<IRenderTarget> previous = m_currentTarget;
    // Null selects the main target, and so does any request made between StartFrame and
    // FinishFrame. Another target can be chosen only while no frame is open. The target is not
    // part of m_state, so no flag is raised.
    m_currentTarget = (!target || m_sceneOpen) ? m_mainTarget : target;
    return previous;
}

void cRendererCommon::SetViewport(int x, int y, int width, int height)
{
    m_state.viewport[0] = x;
    m_state.viewport[1] = y;
    m_state.viewport[2] = width;
    m_state.viewport[3] = height;
    // Raised without comparing. FlushStates and PrepareClear compare the four numbers themselves,
    // so an unchanged viewport costs a flush but no send.
    m_statesDirty = true;
}

int cRendererCommon::SetSrcBlend(int factor)
{
    return Record(m_state.srcBlend, factor, m_statesDirty);
}
int cRendererCommon::SetDstBlend(int factor)
{
    return Record(m_state.dstBlend, factor, m_statesDirty);
}
int cRendererCommon::SetBlendOp(int operation)
{
    return Record(m_state.blendOp, operation, m_statesDirty);
}

float cRendererCommon::SetLayerFactor(float factor)
{
    const float previous = m_layerFactor;
    // Needs no dirty flag: while darkening is on, FlushPendingState turns the factor into a blend
    // colour before every draw, and SetBlendColor raises the flag if that colour changed.
    m_layerFactor = factor;
    return previous;
}

bool cRendererCommon::SetVertexBuffer(const std::shared_ptr<IVertexBuffer>& buffer)
{
    // Weak like the texture binding. PrepareDraw locks it and refuses the draw if the buffer is
    // gone.
    if (!IsBound(m_state.vertexBuffer, buffer))
    {
        m_state.vertexBuffer = buffer;
        m_statesDirty = true;
    }
    return true;
}

bool cRendererCommon::SetIndexBuffer(const std::shared_ptr<IIndexBuffer>& buffer)
{
    if (!IsBound(m_state.indexBuffer, buffer))
    {
        m_state.indexBuffer = buffer;
        m_statesDirty = true;
    }
    return true;
}

void cRendererCommon::SetShaderProgram(const std::shared_ptr<IRendererRes>& program)
{
    if (!IsBound(m_shaderProgram, program))
    {
        // Kept outside m_state, so FlushStates neither compares nor sends it; the flag only makes
        // the next flush run.
        m_shaderProgram = program;
        m_statesDirty = true;
    }
}

void cRendererCommon::SetCallback(const std::weak_ptr<IRendererCallback>& callback)
{
    m_callback = callback;
}

// ---- getters ---------------------------------------------------------------------------------------------

void cRendererCommon::GetViewport(int& x, int& y, int& width, int& height)
{
    // Like the other getters, this reports the wanted state, which the device may not have
    // received yet.
    x = m_state.viewport[0];
    y = m_state.viewport[1];
    width = m_state.viewport[2];
    height = m_state.viewport[3];
}

bool cRendererCommon::IsStageEnabled(uint8_t stage)
{
    return ValidStage(stage) ? m_state.stages[stage].enabled : DefaultStage().enabled;
}
int cRendererCommon::GetTextureWrapU(uint8_t stage)
{
    return ValidStage(stage) ? m_state.stages[stage].addressU : DefaultStage().addressU;
}
int cRendererCommon::GetTextureWrapV(uint8_t stage)
{
    return ValidStage(stage) ? m_state.stages[stage].addressV : DefaultStage().addressV;
}
int cRendererCommon::GetColorOp(uint8_t stage)
{
    return ValidStage(stage) ? m_state.stages[stage].colorOp : DefaultStage().colorOp;
}
int cRendererCommon::GetAlphaOp(uint8_t stage)
{
    return ValidStage(stage) ? m_state.stages[stage].alphaOp : DefaultStage().alphaOp;
}
uint8_t cRendererCommon::GetTexCoordsIndex(uint8_t stage)
{
    return ValidStage(stage) ? m_state.stages[stage].texCoordIndex : DefaultStage().texCoordIndex;
}
color cRendererCommon::GetStageConstColor(uint8_t stage)
{
    return ValidStage(stage) ? m_state.stages[stage].constColor : DefaultStage().constColor;
}
int cRendererCommon::GetColorArg(uint8_t stage, uint8_t index)
{
    const SStageState& s = ValidStage(stage) ? m_state.stages[stage] : DefaultStage();
    // Both slots are always readable: an index above 1 falls back to slot 0, so the array is never
    // read past its end.
    return s.colorArg[index > 1 ? 0 : index];
}
int cRendererCommon::GetAlphaArg(uint8_t stage, uint8_t index)
{
    const SStageState& s = ValidStage(stage) ? m_state.stages[stage] : DefaultStage();
    return s.alphaArg[index > 1 ? 0 : index];
}

// ---- dormant effects and shaders ---------------------------------------------------------------------------

std::shared_ptr<IEffect> cRendererCommon::CreateEffect(const std::string& /*description*/)
{
    // This and the creators below make nothing, so callers have to accept null as a normal answer.
    return nullptr;
}
std::shared_ptr<IRendererRes> cRendererCommon::CreateVertexShader(const std::string&, const std::string&,
                                                                  const std::string&)
{
    return nullptr;
}
std::shared_ptr<IRendererRes> cRendererCommon::CreatePixelShader(const std::string&, const std::string&,
                                                                 const std::string&)
{
    return nullptr;
}
std::shared_ptr<IRendererRes> cRendererCommon::CreateShaderProgram(const std::shared_ptr<IRendererRes>&,
                                                                   const std::shared_ptr<IRendererRes>&)
{
    return nullptr;
}

bool cRendererCommon::ReadRenderTarget(int /*width*/, int /*height*/)
{
    return false;
}
bool cRendererCommon::BlitToWindow()
{
    return false;
}

// ---- books -----------------------------------------------------------------------------------------------

std::string cRendererCommon::MakeDynamicResourceName()
{
    char name[64];
    // Reading and raising the counter under one lock keeps two threads from getting the same name.
    std::lock_guard<std::recursive_mutex> lock(m_booksMutex);
    // The number is padded to four digits but not cut: 7 gives ##DYN##RES##0007 and 12345 gives
    // ##DYN##RES##12345. Twelve characters of prefix plus an int fit easily into 64.
    std::snprintf(name, sizeof(name), "%s%04d", "##DYN##RES##", m_dynamicNameCounter);
    ++m_dynamicNameCounter;
    return name;
}

std::shared_ptr<ITexture> cRendererCommon::FindNamedResource(const std::string& name)
{
    std::lock_guard<std::recursive_mutex> lock(m_booksMutex);
    const auto found = m_namedTextures->find(name);
    // An unknown name and a texture that has died both give null. Dead entries stay in the map
    // until a purge, so a found entry alone does not prove that the texture lives.
    return found == m_namedTextures->end() ? nullptr : found->second.lock();
}

void cRendererCommon::RegisterResource(const std::shared_ptr<IRendererRes>& resource)
{
    if (!resource)
        return;
    std::lock_guard<std::recursive_mutex> lock(m_booksMutex);
    // Weak, so being listed does not prolong a resource's life. Duplicates are not looked for; a
    // resource registered twice is counted and released twice.
    m_registry.push_back(resource);
}

// A name already in use is redirected to the new texture. The earlier one lives on for its holders
// but can no longer be found by name.
void cRendererCommon::RegisterTextureName(const std::shared_ptr<ITexture>& texture, const std::string& name)
{
    std::lock_guard<std::recursive_mutex> lock(m_booksMutex);
    (*m_namedTextures)[name] = texture;
}

std::vector<std::shared_ptr<IRendererRes>> cRendererCommon::TakeLiveResources()
{
    std::vector<std::shared_ptr<IRendererRes>> live;
    std::lock_guard<std::recursive_mutex> lock(m_booksMutex);
    // Only the registry is pruned here. The resources stay listed in it; what the caller receives
    // are extra strong references, which it should drop without holding the books' lock because a
    // deleter may run.
    std::erase_if(m_registry, [](const std::weak_ptr<IRendererRes>& entry) { return entry.expired(); });
    live.reserve(m_registry.size());
    for (const auto& entry : m_registry)
        if (auto resource = entry.lock())
            live.push_back(std::move(resource));
    return live;
}

size_t cRendererCommon::GetRegistrySize()
{
    std::lock_guard<std::recursive_mutex> lock(m_booksMutex);
    size_t live = 0;
    // Counts without locking the entries, so no strong reference is made and no deleter can run
    // under the lock.
    for (const auto& entry : m_registry)
        live += entry.expired() ? 0 : 1;
    return live;
}

size_t cRendererCommon::GetNamedTextureCount()
{
    std::lock_guard<std::recursive_mutex> lock(m_booksMutex);
    size_t live = 0;
    for (const auto& entry : *m_namedTextures)
        live += entry.second.expired() ? 0 : 1;
    return live;
}

int cRendererCommon::CountResources(int type)
{
    // The strong references are dropped outside the books' lock: dropping the
    // last one runs a deleter, which purges the books.
    std::vector<std::shared_ptr<IRendererRes>> live;
    {
        // The mutex is recursive, so a purge started by a deleter inside this loop would not
        // block; it would erase from the very vector being walked.
        std::lock_guard<std::recursive_mutex> lock(m_booksMutex);
        live.reserve(m_registry.size());
        for (const auto& entry : m_registry)
        {
            if (auto resource = entry.lock())
                live.push_back(std::move(resource));
        }
    }
    int count = 0;
    for (const auto& resource : live)
        count += resource->GetType() == type ? 1 : 0;
    return count;
}

void cRendererCommon::PurgeExpiredResources()
{
    // Lock() is taken before the books' mutex, in the same order as in CreateTexture and Shutdown.
    // Taking them the other way round elsewhere could leave two threads waiting for each other.
    Lock();
    {
        std::lock_guard<std::recursive_mutex> lock(m_booksMutex);
        std::erase_if(m_registry, [](const std::weak_ptr<IRendererRes>& entry) { return entry.expired(); });
        std::erase_if(*m_namedTextures, [](const auto& entry) { return entry.second.expired(); });
        // Restarts the count that NoteResourceDeleted compares with its threshold.
        m_deletedSinceSweep = 0;
    }
    Unlock();
}

// The size is asked from the texture at the moment of the call, so it has to be the same when it
// is taken out as when it was added, or the total drifts.
void cRendererCommon::AccountTexture(ITexture* texture, bool removed)
{
    if (!texture)
        return;
    std::lock_guard<std::recursive_mutex> lock(m_booksMutex);
    AddLive(m_stats.liveTextures, m_stats.liveTextureBytes, texture->GetMemorySize(), removed);
}

void cRendererCommon::AccountVertexBuffer(IVertexBuffer* buffer, bool removed)
{
    if (!buffer)
        return;
    std::lock_guard<std::recursive_mutex> lock(m_booksMutex);
    AddLive(m_stats.liveVertexBuffers, m_stats.liveVertexBufferBytes,
            int64_t(buffer->GetCount()) * buffer->GetStride(), removed);
}

void cRendererCommon::AccountIndexBuffer(IIndexBuffer* buffer, bool removed)
{
    if (!buffer)
        return;
    std::lock_guard<std::recursive_mutex> lock(m_booksMutex);
    AddLive(m_stats.liveIndexBuffers, m_stats.liveIndexBufferBytes,
            int64_t(buffer->GetCount()) * buffer->GetIndexSize(), removed);
}

// ---- texture cache ---------------------------------------------------------------------------------------

void cRendererCommon::UnlinkCached(cTexture* texture)
{
    if (texture->m_cachePrev)
        texture->m_cachePrev->m_cacheNext = texture->m_cacheNext;
    else
        m_cacheOldest = texture->m_cacheNext;
    if (texture->m_cacheNext)
        texture->m_cacheNext->m_cachePrev = texture->m_cachePrev;
    else
        m_cacheNewest = texture->m_cachePrev;
    texture->m_cacheNext = nullptr;
    texture->m_cachePrev = nullptr;
}

// Takes over ownership of a texture that no shared pointer holds any more. List order is order of
// release, with the newest at the end.
void cRendererCommon::AddToTextureCache(cTexture* texture)
{
    if (!texture)
        return;
    std::lock_guard<std::recursive_mutex> lock(m_booksMutex);
    const uint32_t size = uint32_t(std::max(texture->GetMemorySize(), 0));
    // Room is made before linking, so the new texture cannot be evicted by its own arrival. One
    // larger than the whole limit empties the cache and is kept all the same, until the next
    // arrival pushes it out.
    EvictTextureCache(size);
    texture->m_cachePrev = m_cacheNewest;
    texture->m_cacheNext = nullptr;
    if (m_cacheNewest)
        m_cacheNewest->m_cacheNext = texture;
    else
        m_cacheOldest = texture;
    m_cacheNewest = texture;
    // If a texture of the same name is already cached, the map now finds the new one. The older
    // stays in the list without a name until it is evicted.
    m_cacheByName[texture->GetName()] = texture;
    m_stats.cacheBytes += size;
    m_stats.cacheCount += 1;
}

void cRendererCommon::EvictTextureCache(uint32_t needed)
{
    std::lock_guard<std::recursive_mutex> lock(m_booksMutex);
    // Drops the oldest first until the needed bytes fit. With a limit of 100, cached sizes 60 and
    // 30 and 40 needed, 130 is too much; the 60 goes, and 70 fits. The sum is made in 64 bits so
    // that it cannot wrap.
    while (m_cacheOldest && uint64_t(m_stats.cacheLimit) < uint64_t(needed) + m_stats.cacheBytes)
    {
        cTexture* oldest = m_cacheOldest;
        UnlinkCached(oldest);
        const auto entry = m_cacheByName.find(oldest->GetName());
        // The name may by now belong to a newer texture, whose entry must survive the eviction of
        // this one.
        if (entry != m_cacheByName.end() && entry->second == oldest)
            m_cacheByName.erase(entry);
        const uint32_t size = uint32_t(std::max(oldest->GetMemorySize(), 0));
        m_stats.cacheBytes = size > m_stats.cacheBytes ? 0 : m_stats.cacheBytes - size;
        m_stats.cacheCount = m_stats.cacheCount > 0 ? m_stats.cacheCount - 1 : 0;
        // Comes last, because the name and the size are still read from the texture above.
        delete oldest;
    }
}

// Hands a cached texture back to shared ownership. It has to leave map, list and statistics before
// it is wrapped, or an eviction could delete it while the new holder uses it.
std::shared_ptr<ITexture> cRendererCommon::TakeFromTextureCache(const std::string& name)
{
    cTexture* texture = nullptr;
    {
        std::lock_guard<std::recursive_mutex> lock(m_booksMutex);
        const auto entry = m_cacheByName.find(name);
        if (entry == m_cacheByName.end())
            return nullptr;
        texture = entry->second;
        m_cacheByName.erase(entry);
        UnlinkCached(texture);
        const uint32_t size = uint32_t(std::max(texture->GetMemorySize(), 0));
        m_stats.cacheBytes = size > m_stats.cacheBytes ? 0 : m_stats.cacheBytes - size;
        m_stats.cacheCount = m_stats.cacheCount > 0 ? m_stats.cacheCount - 1 : 0;
    }
    return WrapTexture(texture);
}

void cRendererCommon::SetCacheLimit(uint32_t bytes)
{
    std::lock_guard<std::recursive_mutex> lock(m_booksMutex);
    if (bytes <= m_stats.cacheLimit)
    {
        // When lowering, the new limit must be in place before the eviction, which reads it.
        // Raising the limit needs no eviction.
        m_stats.cacheLimit = bytes;
        EvictTextureCache(0);
    }
    m_stats.cacheLimit = bytes;
}

void cRendererCommon::ClearTextureCache()
{
    std::lock_guard<std::recursive_mutex> lock(m_booksMutex);
    while (cTexture* texture = m_cacheOldest)
    {
        UnlinkCached(texture);
        delete texture;
    }
    m_cacheByName.clear();
    m_stats.cacheBytes = 0;
    m_stats.cacheCount = 0;
}

// ---- deleters --------------------------------------------------------------------------------------------

void cRendererCommon::NoteResourceDeleted()
{
    bool sweep = false;
    {
        std::lock_guard<std::recursive_mutex> lock(m_booksMutex);
        ++m_deletedSinceSweep;
        // At least 16 deletions, or a quarter of the entries if that is more: 40 entries give 10,
        // so 16 applies, while 400 resources and 200 names give 150.
        sweep = m_deletedSinceSweep >= std::max<size_t>(16, (m_registry.size() + m_namedTextures->size()) / 4);
    }
    if (sweep)
        PurgeExpiredResources();
}

void cRendererCommon::DeleteResource(IRendererRes* resource)
{
    delete resource;
    // With no current renderer, as after a shutdown, the resource is deleted and no books are
    // touched.
    if (cRendererCommon* renderer = GetCurrentRenderer())
        renderer->NoteResourceDeleted();
}

void cRendererCommon::DeleteTexture(cTexture* texture)
{
    cRendererCommon* renderer = GetCurrentRenderer();
    if (renderer)
        renderer->NoteResourceDeleted();
    // A cacheable texture is kept for the next request of its name. Without a current renderer
    // there is no cache to take it, and it is deleted.
    if (renderer && texture->IsCacheable())
        renderer->AddToTextureCache(texture);
    else
        delete texture;
}

std::shared_ptr<cTexture> cRendererCommon::WrapTexture(cTexture* texture)
{
    if (!texture)
        return nullptr;
    // Every shared texture pointer has to be made here. One with the ordinary deleter would bypass
    // both the cache and the purge count.
    return std::shared_ptr<cTexture>(texture, [](cTexture* t) { DeleteTexture(t); });
}

// ---- textures --------------------------------------------------------------------------------------------

std::shared_ptr<ITexture> cRendererCommon::GetTexture(const std::string& name)
{
    if (name.empty())
        return nullptr;
    // A texture still in use is shared, so asking twice for a name gives the same object as long
    // as somebody holds it.
    if (auto live = FindNamedResource(name))
        return live;
    std::shared_ptr<ITexture> texture = TakeFromTextureCache(name);
    if (!texture)
    {
        std::shared_ptr<cTexture> fresh = WrapTexture(MakeDeviceTexture());
        if (!fresh)
            return nullptr;
        // The cache files a released texture under its own name, so the name has to be set on the
        // texture as well as in the books.
        fresh->SetName(name);
        if (!fresh->Load(name))
            return nullptr;
        texture = fresh;
    }
    // Marked only after a successful load, so a failed one is not set aside here as a usable copy.
    // The cast holds because both ways to this line go through WrapTexture, which makes cTexture
    // objects.
    static_cast<cTexture*>(texture.get())->SetCacheable(true);
    Lock();
    Unlock();
    RegisterTextureName(texture, name);
    // Needed for a texture from the cache too: wrapping gave it a new control block, and the weak
    // entries from its earlier life stay expired.
    RegisterResource(texture);
    return texture;
}

// ---- plain images decoded ahead -------------------------------------------------------------------------

struct cRendererCommon::SPrefetch
{
    // Held separately through a shared pointer, so that a running decode can still write to it
    // after the entry has been dropped.
    struct Result
    {
        bool decoded = false; // written by the job, read after its Wait
        SPlainImage image;
    };
    std::shared_ptr<PoolJob> job;
    // Size at the time of submission; TakePrefetchedImage compares it with the size the load sees.
    size_t fileSize = 0;
    std::shared_ptr<Result> result = std::make_shared<Result>();
};

// Only a head start: any name skipped here is decoded by its normal load. Names already live,
// cached or queued are passed over, so repeating a name in the list submits it once.
void cRendererCommon::PrefetchPlainImages(const std::vector<std::string>& textureFiles)
{
    const std::shared_ptr<CGfxFileSystem> files = CGfxFileSystem::GetInstance();
    // Without a file system, or for a renderer that does not decode plain images, nothing is
    // queued.
    if (!files || !DecodesPlainImages())
        return;
    const int maxSide = GetMaxTextureSize();
    const std::shared_ptr<WorkerPool> pool = WorkerPool::Shared();
    for (const std::string& name : textureFiles)
    {
        if (name.empty() || FindNamedResource(name))
            continue;
        {
            std::lock_guard<std::recursive_mutex> books(m_booksMutex);
            if (m_cacheByName.count(name) != 0)
                continue;
        }
        {
            std::lock_guard<std::mutex> lock(m_prefetchMutex);
            if (m_prefetched.count(name) != 0)
                continue;
        }
        // A missing file is left for its load, which names it.
        if (!files->FileExists(name))
            continue;
        std::shared_ptr<CGfxStream> stream = files->Open(name, true);
        if (!stream || SniffTextureFile(*stream) != ETextureFile::Plain)
            continue;
        int width = 0;
        int height = 0;
        // What the header refuses is refused by the load, which logs it.
        if (!ReadPlainImageSize(stream->GetData(), stream->GetSize(), width, height) || width > maxSide ||
            height > maxSide)
            continue;
        auto entry = std::make_shared<SPrefetch>();
        entry->fileSize = stream->GetSize();
        entry->job = pool->Submit(
            [result = entry->result, stream, maxSide, name]
            { result->decoded = DecodePlainImage(stream->GetData(), stream->GetSize(), maxSide, name, result->image); });
        if (!entry->job)
            break; // the pool's queue is full: the rest load as before
        std::lock_guard<std::mutex> lock(m_prefetchMutex);
        m_prefetched[name] = std::move(entry);
    }
}

// Hands out a decoded image once. False means there is nothing usable and the caller must decode;
// true with decoded set to false means that the decode was tried and failed.
bool cRendererCommon::TakePrefetchedImage(const std::string& name, size_t fileSize, bool& decoded,
                                          SPlainImage& image)
{
    std::shared_ptr<SPrefetch> entry;
    {
        std::lock_guard<std::mutex> lock(m_prefetchMutex);
        const auto found = m_prefetched.find(name);
        if (found == m_prefetched.end())
            return false;
        // The entry is taken out under the lock, but the wait happens after it is released, so a
        // slow decode does not hold up other threads that look for their images.
        entry = std::move(found->second);
        m_prefetched.erase(found);
    }
    // A withdrawn job never ran: the load decodes on its own.
    if (!entry->job->Wait() || entry->fileSize != fileSize)
        return false;
    decoded = entry->result->decoded;
    image = std::move(entry->result->image);
    return true;
}

void cRendererCommon::ClearPrefetchedImages()
{
    std::map<std::string, std::shared_ptr<SPrefetch>> left;
    {
        std::lock_guard<std::mutex> lock(m_prefetchMutex);
        // Swapping empties the map in one step; the jobs are then withdrawn without holding the
        // mutex.
        left.swap(m_prefetched);
    }
    // A decode that started finishes on its own: it holds its bytes and result.
    for (auto& entry : left)
        entry.second->job->Withdraw();
}

size_t cRendererCommon::GetPrefetchedImageCount()
{
    std::lock_guard<std::mutex> lock(m_prefetchMutex);
    return m_prefetched.size();
}

// Makes a texture from pixels in memory and lists it under a generated name. It is not marked
// cacheable here, unlike one loaded by file name.
std::shared_ptr<ITexture> cRendererCommon::CreateTexture(int width, int height, const void* pixels, int format)
{
    Lock();
    std::shared_ptr<cTexture> texture = WrapTexture(MakeDeviceTexture());
    if (!texture || !texture->CreateFromPixels(width, height, pixels, format))
    {
        // Both ways out have to release the lock by hand, so an early return added between Lock
        // and Unlock needs its own Unlock.
        Unlock();
        return nullptr;
    }
    const std::string name = MakeDynamicResourceName();
    texture->SetName(name);
    RegisterTextureName(texture, name);
    RegisterResource(texture);
    Unlock();
    return texture;
}

std::shared_ptr<ITexture> cRendererCommon::CreateTexture(int width, int height, const void* pixels)
{
    return CreateTexture(width, height, pixels, TextureFormat::A8R8G8B8);
}

// ---- shutdown --------------------------------------------------------------------------------------------

bool cRendererCommon::Shutdown()
{
    // Images and cached textures go first, before Lock() is taken. The cached ones have no shared
    // owner and are not found through the registry below.
    ClearPrefetchedImages();
    ClearTextureCache();
    Lock();
    if (m_mainTarget)
        m_mainTarget->Release();
    m_mainTarget.reset();
    if (m_currentTarget)
        m_currentTarget->Release();
    m_currentTarget.reset();
    std::vector<std::weak_ptr<IRendererRes>> registry;
    {
        std::lock_guard<std::recursive_mutex> lock(m_booksMutex);
        // The loop walks a private copy. Dropping the last reference in it runs a deleter, and a
        // purge started there would otherwise erase from the vector being walked.
        registry.swap(m_registry);
    }
    for (const auto& entry : registry)
    {
        if (auto resource = entry.lock())
            resource->Release();
    }
    registry.clear();
    m_vertexDefs.clear();
    {
        std::lock_guard<std::recursive_mutex> lock(m_booksMutex);
        m_namedTextures->clear();
        // Empties the registry once more, in case something was registered while the loop was
        // releasing.
        m_registry.clear();
    }
    m_callback.reset();
    m_sceneOpen = false;
    cRendererCommon* self = this;
    // From here on, deleters of resources that callers still hold find no renderer and simply
    // delete.
    g_currentRenderer.compare_exchange_strong(self, nullptr);
    Unlock();
    return true;
}

void cRendererCommon::SetDefaultView()
{
    // Eye at z = 4 on the axis, looking at the origin with y up. It goes through the normal
    // setter, so it is sent with the next flush.
    SetViewTransform(MakeLookAtLH(vec3(0.0f, 0.0f, 4.0f), vec3(0.0f, 0.0f, 0.0f), vec3(0.0f, 1.0f, 0.0f)));
}

// ---- frame, draw and flush -------------------------------------------------------------------------------

void cRendererCommon::StartFrame()
{
    // A new number makes MarkUsedInFrame count each resource afresh. Only the usage figures are
    // reset below; live totals and cache figures carry on across frames.
    ++m_frameNumber;
    m_stats.valid = 0;
    m_stats.texturesUsed = 0;
    m_stats.textureBytesUsed = 0;
    m_stats.vertexBuffersUsed = 0;
    m_stats.vertexBufferBytesUsed = 0;
    m_stats.indexBuffersUsed = 0;
    m_stats.indexBufferBytesUsed = 0;
    m_frameCounters = SFrameCounters();
    m_sceneOpen = true;
}

void cRendererCommon::FinishFrame()
{
    m_sceneOpen = false;
}

// Returns true only for a draw that can be issued, and leaves call untouched otherwise. The sink
// may be null; checks and counters work the same.
bool cRendererCommon::PrepareDraw(int kind, int first, int primitiveCount, bool indexed, bool whole,
                                  IStateSink* sink, SDrawCall& call)
{
    if (!m_sceneOpen)
        return false;
    // Comes before the checks, so a draw refused below has still sent the pending state.
    FlushPendingState(sink);
    // Kinds other than triangle and line lists get 0 and are refused.
    const int perPrimitive = kind == PrimitiveType::TriangleList ? 3 : (kind == PrimitiveType::LineList ? 2 : 0);
    std::shared_ptr<IVertexBuffer> vertices = m_state.vertexBuffer.lock();
    std::shared_ptr<IIndexBuffer> indices = indexed ? m_state.indexBuffer.lock() : nullptr;
    if (perPrimitive == 0 || !vertices || (indexed && !indices))
        return false;
    const int elements = indexed ? indices->GetCount() : vertices->GetCount();
    if (whole)
    {
        first = 0;
        // Rounds down: 100 indices give 33 triangles, and the last index is left unused.
        primitiveCount = elements / perPrimitive;
    }
    else if (first < 0 || primitiveCount < 0 ||
             int64_t(first) + int64_t(perPrimitive) * int64_t(primitiveCount) > int64_t(elements))
    {
        return false;
    }
    if (primitiveCount <= 0)
        return false;

    // Frame usage, once per resource per frame.
    if (auto texture = m_state.stages[0].texture.lock(); texture && texture->MarkUsedInFrame(m_frameNumber))
    {
        m_stats.texturesUsed += 1;
        m_stats.textureBytesUsed += uint32_t(std::max(texture->GetMemorySize(), 0));
    }
    if (indices && indices->MarkUsedInFrame(m_frameNumber))
    {
        m_stats.indexBuffersUsed += 1;
        m_stats.indexBufferBytesUsed += uint32_t(indices->GetCount()) * indices->GetIndexSize();
    }
    if (vertices->MarkUsedInFrame(m_frameNumber))
    {
        m_stats.vertexBuffersUsed += 1;
        m_stats.vertexBufferBytesUsed += uint32_t(vertices->GetCount()) * uint32_t(vertices->GetStride());
    }

    m_frameCounters.drawCalls += 1;
    m_frameCounters.primitives += uint32_t(primitiveCount);
    call.kind = kind;
    call.first = first;
    call.primitiveCount = primitiveCount;
    // The call receives strong references, so the buffers live until the device has drawn even if
    // their owners let go. Moving them has to wait until the usage figures above have been read.
    call.vertexBuffer = std::move(vertices);
    call.indexBuffer = std::move(indices);
    return true;
}

// Sends just the clear colour and the viewport ahead of a clear and leaves the rest pending. The
// dirty flags stay as they are; since m_applied is updated, the next flush does not send these two
// again.
bool cRendererCommon::PrepareClear(bool clearColor, bool clearDepth, bool hasDepth, IStateSink* sink)
{
    // Darkening needs a white background, so the caller's clear colour is overwritten while it is
    // on.
    if (m_layerDarkening)
        SetClearColor(color(1.0f, 1.0f, 1.0f, 1.0f));
    if (m_state.clearColor != m_applied.clearColor)
    {
        m_applied.clearColor = m_state.clearColor;
        SendState(sink, RenderStateId::ClearColor, 0, true);
    }
    if (!SameViewport(m_state.viewport, m_applied.viewport))
    {
        std::memcpy(m_applied.viewport, m_state.viewport, sizeof(m_applied.viewport));
        SendState(sink, RenderStateId::Viewport, 0, true);
    }
    // Asking for a depth clear without a depth buffer counts as nothing to do. The colour and
    // viewport may have been sent even when the result is false.
    const bool any = clearColor || (clearDepth && hasDepth);
    if (any)
        m_frameCounters.clears += 1;
    return any;
}

// The sink gets the whole wanted state and picks out the value that id and stage name. Counting
// does not depend on a sink, so the figures are the same without one.
void cRendererCommon::SendState(IStateSink* sink, RenderStateId id, uint8_t stage, bool count)
{
    if (sink)
        sink->ApplyState(id, stage, m_state);
    if (count)
        m_frameCounters.stateChanges += 1;
}

int cRendererCommon::FlushPendingState(IStateSink* sink)
{
    // Overrides whatever the caller set for these values, on every draw while darkening is on. A
    // factor of 0.25 gives a blend colour of 0.25 in all four channels. Using the setters means
    // the flags rise only when something really changes.
    if (m_layerDarkening)
    {
        const float f = m_layerFactor;
        EnableLightening(true);
        SetAmbientColor(color(0.0f, 0.0f, 0.0f, 1.0f));
        SetBlendColor(color(f, f, f, f));
        SetSrcBlend(BlendFactor::InvBlendFactor);
        SetDstBlend(BlendFactor::BlendFactor);
    }
    if (!m_statesDirty && !m_transformsDirty)
        return 0;
    // The flags are passed by value and lowered only after the flush has used them.
    const int sent = FlushStates(sink, false, true, m_statesDirty, m_transformsDirty);
    m_statesDirty = false;
    m_transformsDirty = false;
    return sent;
}

// Sends every value, equal or not, for a sink whose own state may not match m_applied. These sends
// are left out of the frame's state change count.
void cRendererCommon::SyncAppliedState(IStateSink* sink)
{
    FlushStates(sink, true, false, true, true);
    m_statesDirty = false;
    m_transformsDirty = false;
}

// Returns the number of states sent. With all set, comparisons and flags are ignored; otherwise
// states and transforms say which halves are worth comparing.
int cRendererCommon::FlushStates(IStateSink* sink, bool all, bool count, bool states, bool transforms)
{
    int sent = 0;
    auto send = [&](bool differs, RenderStateId id, uint8_t stage, auto&& record)
    {
        if (!all && !differs)
            return;
        // Recorded first, so m_applied already agrees with what the sink is given.
        record();
        SendState(sink, id, stage, count);
        ++sent;
    };

    // Only the transform setters raise the transforms flag, every other setter
    // the states flag: what no setter touched needs no comparison.
    const int stages = (all || states) ? std::min(m_stageCount, kMaxTextureStages) : 0;
    for (int index = 0; index < stages; ++index)
    {
        const uint8_t stage = uint8_t(index);
        const SStageState& p = m_state.stages[index];
        SStageState& a = m_applied.stages[index];
        // Must be worked out before the next line, which overwrites a.enabled.
        const bool reenabled = p.enabled && !a.enabled;
        send(p.enabled != a.enabled, RenderStateId::StageEnabled, stage, [&] { a.enabled = p.enabled; });
        // A disabled stage sends nothing but its switch. Its other changes are not recorded as
        // applied either, so they still differ when the stage is enabled again and are sent then.
        if (!p.enabled && !all)
            continue;
        send(p.colorArg[0] != a.colorArg[0], RenderStateId::ColorArg0, stage, [&] { a.colorArg[0] = p.colorArg[0]; });
        send(p.colorArg[1] != a.colorArg[1], RenderStateId::ColorArg1, stage, [&] { a.colorArg[1] = p.colorArg[1]; });
        send(p.alphaArg[0] != a.alphaArg[0], RenderStateId::AlphaArg0, stage, [&] { a.alphaArg[0] = p.alphaArg[0]; });
        send(p.alphaArg[1] != a.alphaArg[1], RenderStateId::AlphaArg1, stage, [&] { a.alphaArg[1] = p.alphaArg[1]; });
        send(p.constColor != a.constColor, RenderStateId::StageConstColor, stage,
             [&] { a.constColor = p.constColor; });
        // Both operations are sent again after a stage is enabled, even if unchanged, so a sink
        // that turns a stage off by overwriting its operation gets the right one back.
        send(reenabled || p.colorOp != a.colorOp, RenderStateId::ColorOp, stage, [&] { a.colorOp = p.colorOp; });
        send(reenabled || p.alphaOp != a.alphaOp, RenderStateId::AlphaOp, stage, [&] { a.alphaOp = p.alphaOp; });
        send(!SameTarget(p.texture, a.texture), RenderStateId::Texture, stage, [&] { a.texture = p.texture; });
        send(p.addressU != a.addressU, RenderStateId::AddressU, stage, [&] { a.addressU = p.addressU; });
        send(p.addressV != a.addressV, RenderStateId::AddressV, stage, [&] { a.addressV = p.addressV; });
        send(p.texCoordIndex != a.texCoordIndex, RenderStateId::TexCoordIndex, stage,
             [&] { a.texCoordIndex = p.texCoordIndex; });
        send(p.minFilter != a.minFilter, RenderStateId::MinFilter, stage, [&] { a.minFilter = p.minFilter; });
        send(p.magFilter != a.magFilter, RenderStateId::MagFilter, stage, [&] { a.magFilter = p.magFilter; });
    }

    const SRenderState& p = m_state;
    SRenderState& a = m_applied;
    // The short way for draws where only matrices moved: three comparisons at most, with stages
    // already skipped above.
    if (!all && !states)
    {
        send(!SameMatrix(p.proj, a.proj), RenderStateId::ProjTransform, 0, [&] { a.proj = p.proj; });
        send(!SameMatrix(p.view, a.view), RenderStateId::ViewTransform, 0, [&] { a.view = p.view; });
        send(!SameMatrix(p.world, a.world), RenderStateId::WorldTransform, 0, [&] { a.world = p.world; });
        return sent;
    }
    send(p.drawMode != a.drawMode, RenderStateId::DrawMode, 0, [&] { a.drawMode = p.drawMode; });
    send(p.cullMode != a.cullMode, RenderStateId::CullMode, 0, [&] { a.cullMode = p.cullMode; });
    send(p.alphaCmpFunc != a.alphaCmpFunc, RenderStateId::AlphaCmpFunc, 0, [&] { a.alphaCmpFunc = p.alphaCmpFunc; });
    send(p.alphaRef != a.alphaRef, RenderStateId::AlphaRef, 0, [&] { a.alphaRef = p.alphaRef; });
    send(p.alphaTest != a.alphaTest, RenderStateId::AlphaTest, 0, [&] { a.alphaTest = p.alphaTest; });
    send(p.clearColor != a.clearColor, RenderStateId::ClearColor, 0, [&] { a.clearColor = p.clearColor; });
    send(p.blendColor != a.blendColor, RenderStateId::BlendColor, 0, [&] { a.blendColor = p.blendColor; });
    send(p.ambientColor != a.ambientColor, RenderStateId::AmbientColor, 0, [&] { a.ambientColor = p.ambientColor; });
    send(p.srcBlend != a.srcBlend, RenderStateId::SrcBlend, 0, [&] { a.srcBlend = p.srcBlend; });
    send(p.dstBlend != a.dstBlend, RenderStateId::DstBlend, 0, [&] { a.dstBlend = p.dstBlend; });
    send(p.blendOp != a.blendOp, RenderStateId::BlendOp, 0, [&] { a.blendOp = p.blendOp; });
    send(p.lighting != a.lighting, RenderStateId::Lighting, 0, [&] { a.lighting = p.lighting; });
    send(p.zEnable != a.zEnable, RenderStateId::ZEnable, 0, [&] { a.zEnable = p.zEnable; });
    send(p.zWrite != a.zWrite, RenderStateId::ZWrite, 0, [&] { a.zWrite = p.zWrite; });
    send(p.alphaBlend != a.alphaBlend, RenderStateId::AlphaBlend, 0, [&] { a.alphaBlend = p.alphaBlend; });
    send(!SameTarget(p.vertexBuffer, a.vertexBuffer), RenderStateId::VertexBuffer, 0,
         [&] { a.vertexBuffer = p.vertexBuffer; });
    send(!SameTarget(p.indexBuffer, a.indexBuffer), RenderStateId::IndexBuffer, 0,
         [&] { a.indexBuffer = p.indexBuffer; });
    // The viewport is an array, so it is compared and copied by helpers instead of by operators.
    send(!SameViewport(p.viewport, a.viewport), RenderStateId::Viewport, 0,
         [&] { std::memcpy(a.viewport, p.viewport, sizeof(a.viewport)); });
    // Matrices follow the other states here and are skipped when no transform setter reported a
    // change.
    if (all || transforms)
    {
        send(!SameMatrix(p.proj, a.proj), RenderStateId::ProjTransform, 0, [&] { a.proj = p.proj; });
        send(!SameMatrix(p.view, a.view), RenderStateId::ViewTransform, 0, [&] { a.view = p.view; });
        send(!SameMatrix(p.world, a.world), RenderStateId::WorldTransform, 0, [&] { a.world = p.world; });
    }
    return sent;
}
} // namespace Tarvo
