#pragma once
// cRendererCommon: the device-independent base of every device renderer.
//
// What it guarantees:
// - Every state setter and getter of IRenderer, as a cache of pending state
//   (SRenderState). A setter records the wanted value and raises the
//   states-dirty flag (transforms: the transforms-dirty flag) only when the
//   value changes, and always returns the value recorded before.
// - The pending-state flush every device runs before a draw
//   (FlushPendingState): it compares the pending state with the state applied
//   last, in the fixed order of RenderStateId, hands each difference to the
//   device's IStateSink, records it as applied and counts it as one state
//   change of the frame. SyncAppliedState sends everything once (at Init and
//   after a device reset) without counting.
// - The draw and clear preparation every device shares (PrepareDraw,
//   PrepareClear): scene and buffer checks, range checks, frame usage of the
//   stage-0 texture and the bound buffers, draw-call and primitive counters.
// - The books: a registry of weak pointers to every resource in creation
//   order, textures by name (ASCII case ignored), a cache of released named
//   textures (oldest evicted first, up to a byte limit), the statistics block,
//   dynamic names "##DYN##RES##0000", "##DYN##RES##0001", ..., and the
//   orderly Shutdown that leaves every book empty.
// - The texture lookup (GetTexture) and texture creation from pixels
//   (CreateTexture) through the device's MakeDeviceTexture.
//
// Deleters: resources are handed out with WrapResource (buffers, targets,
// definitions) or WrapTexture (textures). On the last release they reach the
// renderer through GetCurrentRenderer (which may be null: then they only
// delete); a texture marked cacheable goes to the texture cache instead of
// being deleted. The deleters sweep expired registry and name entries in
// batches (PurgeExpiredResources sweeps at once); every reader of the books
// skips expired entries, so a sweep changes no answer.
//
// Threads: the books are guarded by an internal recursive mutex, so deleters
// may run on any thread; the state setters and getters belong to the thread
// that draws and take no lock.
#include "render/IRenderer.h"

#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace Tarvo
{
class cTexture;
class cRendererCommon;
struct SPlainImage;
struct StringLess;

// The live device renderer: set by a device's Init, cleared by Shutdown.
cRendererCommon* GetCurrentRenderer();
void SetCurrentRenderer(cRendererCommon* renderer);

// A render profiling scope for the life of the object, reported to the
// current renderer's callback (nothing without either).
class RenderProfileScope
{
public:
    explicit RenderProfileScope(const char* name);
    ~RenderProfileScope();
    RenderProfileScope(const RenderProfileScope&) = delete;
    RenderProfileScope& operator=(const RenderProfileScope&) = delete;

private:
    std::shared_ptr<IRendererCallback> m_callback;
};

// The most texture stages any device reports.
constexpr int kMaxTextureStages = 8;

// Pending (and applied) state of one texture stage, with the defaults.
struct SStageState
{
    int minFilter = TextureFilter::Linear;
    int magFilter = TextureFilter::Linear;
    uint8_t texCoordIndex = 0;
    int colorOp = StageOp::Modulate;
    int alphaOp = StageOp::Modulate;
    std::weak_ptr<ITexture> texture;
    int addressU = TextureAddress::Clamp;
    int addressV = TextureAddress::Clamp;
    int colorArg[2] = {StageArg::Texture, StageArg::Current};
    int alphaArg[2] = {StageArg::Texture, StageArg::Current};
    color constColor{1.0f, 1.0f, 1.0f, 1.0f};
    bool enabled = false; // true for stage 0 (set by the constructor)
};

// Everything the flush compares, with the defaults.
struct SRenderState
{
    SStageState stages[kMaxTextureStages];
    int srcBlend = BlendFactor::SrcAlpha;
    int dstBlend = BlendFactor::InvSrcAlpha;
    int drawMode = DrawMode::Solid;
    int cullMode = CullMode::None;
    int blendOp = BlendOp::Add;
    bool alphaBlend = true;
    bool alphaTest = false;
    bool lighting = false;
    bool zEnable = false;
    bool zWrite = true;
    color blendColor{0.0f, 0.0f, 0.0f, 0.0f};
    color clearColor{0.0f, 0.0f, 0.0f, 1.0f};
    color ambientColor{1.0f, 1.0f, 1.0f, 1.0f};
    float alphaRef = 0.0f;
    int alphaCmpFunc = CmpFunc::Always;
    std::weak_ptr<IVertexBuffer> vertexBuffer;
    std::weak_ptr<IIndexBuffer> indexBuffer;
    int viewport[4] = {0, 0, 0, 0}; // x, y, width, height
    matrix4 proj;
    matrix4 view;
    matrix4 world;
};

// The states the flush sends, in its order: per stage (0 to stage count - 1)
// StageEnabled .. MagFilter; then the render states; then bindings, viewport
// and transforms. A disabled stage sends only StageEnabled; enabling a stage
// again re-sends its ColorOp and AlphaOp.
enum class RenderStateId : uint8_t
{
    StageEnabled,
    ColorArg0,
    ColorArg1,
    AlphaArg0,
    AlphaArg1,
    StageConstColor,
    ColorOp,
    AlphaOp,
    Texture,
    AddressU,
    AddressV,
    TexCoordIndex,
    MinFilter,
    MagFilter,
    DrawMode,
    CullMode,
    AlphaCmpFunc,
    AlphaRef,
    AlphaTest,
    ClearColor,
    BlendColor,
    AmbientColor,
    SrcBlend,
    DstBlend,
    BlendOp,
    Lighting,
    ZEnable,
    ZWrite,
    AlphaBlend,
    VertexBuffer,
    IndexBuffer,
    Viewport,
    ProjTransform,
    ViewTransform,
    WorldTransform,
};

// Where the flush sends the states: the device. For stage states, stage is the
// stage; otherwise 0. The value to send is in pending.
class IStateSink
{
public:
    virtual ~IStateSink() = default;
    virtual void ApplyState(RenderStateId state, uint8_t stage, const SRenderState& pending) = 0;
};

// A draw that passed PrepareDraw: what the device hands to its draw call.
struct SDrawCall
{
    int kind = 0;
    int first = 0;          // start vertex (Render) or start index (RenderIndexed)
    int primitiveCount = 0; // already computed for the whole-buffer forms
    std::shared_ptr<IVertexBuffer> vertexBuffer;
    std::shared_ptr<IIndexBuffer> indexBuffer; // indexed draws only
};

class cRendererCommon : public IRenderer
{
public:
    cRendererCommon();
    ~cRendererCommon() override;
    cRendererCommon(const cRendererCommon&) = delete;
    cRendererCommon& operator=(const cRendererCommon&) = delete;

    // IRenderer, common part
    bool Shutdown() override;
    void SetCallback(const std::weak_ptr<IRendererCallback>& callback) override;
    bool IsResetRequested() override { return m_resetRequested; }
    bool EnableAlphaBlend(bool enable) override;
    bool EnableAlphaTest(bool enable) override;
    bool EnableZBuffer(bool enable) override;
    bool EnableZWrite(bool enable) override;
    bool EnableLightening(bool enable) override;
    bool EnableLayerDarkening(bool enable) override;
    int SetDrawMode(int mode) override;
    int SetCullMode(int mode) override;
    int SetAlphaCmpFunc(int func) override;
    float SetAlphaRefVal(float value) override;
    int SetTextureWrapU(uint8_t stage, int mode) override;
    int SetTextureWrapV(uint8_t stage, int mode) override;
    int SetMinFilter(uint8_t stage, int filter) override;
    int SetMagFilter(uint8_t stage, int filter) override;
    int SetColorArg(uint8_t stage, uint8_t index, int argument) override;
    int SetAlphaArg(uint8_t stage, uint8_t index, int argument) override;
    const color& SetStageConstColor(uint8_t stage, const color& value) override;
    bool EnableStage(uint8_t stage, bool enable) override;
    int SetColorOp(uint8_t stage, int operation) override;
    int SetAlphaOp(uint8_t stage, int operation) override;
    uint8_t SetTexCoordsIndex(uint8_t stage, uint8_t index) override;
    const matrix4& SetViewTransform(const matrix4& value) override;
    const matrix4& SetProjTransform(const matrix4& value) override;
    const matrix4& SetWorldTransform(const matrix4& value) override;
    const color& SetBlendColor(const color& value) override;
    const color& SetClearColor(const color& value) override;
    void SetTexture(uint8_t stage, const std::shared_ptr<ITexture>& texture) override;
    std::shared_ptr<IRenderTarget> SetRenderTarget(const std::shared_ptr<IRenderTarget>& target) override;
    void SetViewport(int x, int y, int width, int height) override;
    int SetSrcBlend(int factor) override;
    int SetDstBlend(int factor) override;
    int SetBlendOp(int operation) override;
    void SetCacheLimit(uint32_t bytes) override;
    const color& SetAmbientColor(const color& value) override;
    float SetLayerFactor(float factor) override;
    color GetBlendColor() override { return m_state.blendColor; }
    color GetAmbientColor() override { return m_state.ambientColor; }
    matrix4 GetViewTransform() override { return m_state.view; }
    matrix4 GetProjTransform() override { return m_state.proj; }
    matrix4 GetWorldTransform() override { return m_state.world; }
    int GetDrawMode() override { return m_state.drawMode; }
    int GetCullMode() override { return m_state.cullMode; }
    int GetMaxTextureSize() override { return m_maxTextureSize; }
    float GetAlphaRefVal() override { return m_state.alphaRef; }
    void GetViewport(int& x, int& y, int& width, int& height) override;
    int GetSrcBlend() override { return m_state.srcBlend; }
    int GetDstBlend() override { return m_state.dstBlend; }
    int GetBlendOp() override { return m_state.blendOp; }
    std::shared_ptr<IRenderTarget> GetDefaultRenderTarget() override { return m_mainTarget; }
    std::shared_ptr<IRenderTarget> GetRenderTarget() override { return m_currentTarget; }
    float GetLayerFactor() override { return m_layerFactor; }
    bool GetVSync() override { return m_vsync; }
    bool IsFullScreen() override { return m_fullScreen; }
    bool SupportsVertexColor() override { return m_supportsVertexColor; }
    bool LimitVertexBlocks() override { return false; }
    bool QueryReservedB() override { return false; }
    bool IsAlphaBlendEnabled() override { return m_state.alphaBlend; }
    bool IsAlphaTestEnabled() override { return m_state.alphaTest; }
    bool IsZBufferEnabled() override { return m_state.zEnable; }
    bool IsZWriteEnabled() override { return m_state.zWrite; }
    bool IsLayerDarkeningEnabled() override { return m_layerDarkening; }
    bool IsStageEnabled(uint8_t stage) override;
    int GetAlphaCmpFunc() override { return m_state.alphaCmpFunc; }
    int GetTextureWrapU(uint8_t stage) override;
    int GetTextureWrapV(uint8_t stage) override;
    int GetColorOp(uint8_t stage) override;
    int GetAlphaOp(uint8_t stage) override;
    uint8_t GetTexCoordsIndex(uint8_t stage) override;
    color GetStageConstColor(uint8_t stage) override;
    int GetColorArg(uint8_t stage, uint8_t index) override;
    int GetAlphaArg(uint8_t stage, uint8_t index) override;
    color GetClearColor() override { return m_state.clearColor; }
    const SRendererStats& GetStats() override { return m_stats; }
    uint32_t GetCacheLimit() override { return m_stats.cacheLimit; }
    bool SupportsNonPow2Textures() override { return m_supportsNonPow2; }
    void ClearTextureCache() override;
    bool SetVertexBuffer(const std::shared_ptr<IVertexBuffer>& buffer) override;
    bool SetIndexBuffer(const std::shared_ptr<IIndexBuffer>& buffer) override;
    // The live texture of that name, else the cached one, else a new device
    // texture (MakeDeviceTexture) loaded from the file; marked cacheable,
    // registered under its name and in the registry.
    std::shared_ptr<ITexture> GetTexture(const std::string& name) override;
    // Under the lock: a new device texture, CreateFromPixels, registered under a
    // new dynamic name and in the registry; empty when creation fails.
    std::shared_ptr<ITexture> CreateTexture(int width, int height, const void* pixels, int format) override;
    std::shared_ptr<ITexture> CreateTexture(int width, int height, const void* pixels) override;
    std::shared_ptr<IEffect> CreateEffect(const std::string& description) override;
    bool ReadRenderTarget(int width, int height) override;
    bool BlitToWindow() override;
    void OnDebugKey() override {}
    const SFrameCounters& GetFrameCounters() override { return m_frameCounters; }
    int CountResources(int type) override;

    // cRendererCommon operations.
    // Binds the program (weak); raises states-dirty when it differs. No device applies it.
    virtual void SetShaderProgram(const std::shared_ptr<IRendererRes>& program);
    virtual bool SupportsHardwareTnL() { return m_supportsHardwareTnL; }
    virtual bool SupportsVSync() { return m_supportsVSync; }
    virtual bool SupportsLowResCursor() { return m_supportsLowResCursor; }
    virtual bool SupportsColorCursor() { return m_supportsColorCursor; }
    virtual bool QueryReservedC() { return m_reservedC; }
    // Empty on every device.
    virtual std::shared_ptr<IRendererRes> CreateVertexShader(const std::string& source, const std::string& entry,
                                                             const std::string& profile);
    virtual std::shared_ptr<IRendererRes> CreatePixelShader(const std::string& source, const std::string& entry,
                                                            const std::string& profile);
    virtual std::shared_ptr<IRendererRes> CreateShaderProgram(const std::shared_ptr<IRendererRes>& vertexShader,
                                                              const std::shared_ptr<IRendererRes>& pixelShader);
    // Under the renderer lock: drops the expired entries of the registry (order
    // kept) and of the named textures.
    virtual void PurgeExpiredResources();

    // Books, used by the devices and the deleters.
    // "##DYN##RES##" and the counter with at least four digits; then counts on.
    std::string MakeDynamicResourceName();
    // The live texture registered under the name (ASCII case ignored), or empty.
    std::shared_ptr<ITexture> FindNamedResource(const std::string& name);

    // Plain images decoded ahead (a scene about to load its textures): each
    // file of the list that is no live or cached texture yet and whose header
    // names a plain image the device takes is read here and decoded on the
    // worker pool, so that the scene's load waits for the longest of its
    // pictures instead of decoding them one after another. Other files, and
    // a file the pool has no room for, are left for their load as before.
    // A device whose textures keep no pixels (the null device reads headers
    // only) reads nothing ahead.
    void PrefetchPlainImages(const std::vector<std::string>& textureFiles);
    // Whether the device's texture loads decode plain images (true; the null
    // device reads their headers only).
    virtual bool DecodesPlainImages() const { return true; }
    // The load of a file side: true when the file was prefetched, with decoded
    // true and the pixels when its decode succeeded (its failure was logged
    // by the decode, as a load logs it); waits for a decode still running.
    // The entry is taken: a second load decodes on its own.
    bool TakePrefetchedImage(const std::string& name, size_t fileSize, bool& decoded, SPlainImage& image);
    // Drops the entries no load took (a decode that started ends on its own).
    void ClearPrefetchedImages();
    size_t GetPrefetchedImageCount();
    // Takes a released cacheable texture (no shared owner left): evicts for its
    // size, then keeps it as the newest entry under its name.
    void AddToTextureCache(cTexture* texture);
    // The cached texture of that name (exact name), taken out of the cache and
    // handed out again with the texture deleter; empty when none.
    std::shared_ptr<ITexture> TakeFromTextureCache(const std::string& name);
    // Deletes the oldest cached textures while limit < needed + bytes held.
    void EvictTextureCache(uint32_t needed);
    // Live figures of the statistics block: one resource and its bytes added
    // (removed false) or taken out (removed true). A texture counts
    // GetMemorySize, a vertex buffer count * stride, an index buffer count * size.
    void AccountTexture(ITexture* texture, bool removed);
    void AccountVertexBuffer(IVertexBuffer* buffer, bool removed);
    void AccountIndexBuffer(IIndexBuffer* buffer, bool removed);
    // Appends a created resource to the registry.
    void RegisterResource(const std::shared_ptr<IRendererRes>& resource);
    // Registers the texture under the name (replacing an expired entry).
    void RegisterTextureName(const std::shared_ptr<ITexture>& texture, const std::string& name);
    // Drops the expired entries of the registry (order kept) and answers the
    // live resources, in creation order, held strongly for the caller's walk.
    std::vector<std::shared_ptr<IRendererRes>> TakeLiveResources();
    // Number of live entries in the registry and in the named textures.
    size_t GetRegistrySize();
    size_t GetNamedTextureCount();
    // Sets the default view: MakeLookAtLH(eye (0,0,4), target (0,0,0), up (0,1,0)).
    void SetDefaultView();
    // The frame counter (incremented by every successful BeginScene).
    int GetFrameNumber() const { return m_frameNumber; }
    // Number of texture stages the device reports.
    int GetStageCount() const { return m_stageCount; }
    bool IsSceneOpen() const { return m_sceneOpen; }

    // Hands out a texture with the texture deleter / a resource with the
    // resource deleter (deletes, then purges the current renderer's books).
    static std::shared_ptr<cTexture> WrapTexture(cTexture* texture);
    template <class T> static std::shared_ptr<T> WrapResource(T* resource)
    {
        return std::shared_ptr<T>(resource, [](T* r) { DeleteResource(r); });
    }

protected:
    // A new, empty texture of the device.
    virtual cTexture* MakeDeviceTexture() = 0;

    // Frame bracket helpers for the devices.
    // After the device opened its scene: frame counter + 1, the per-frame
    // "used" statistics and the frame counters zeroed, scene open.
    void StartFrame();
    // After the device closed its scene: scene closed.
    void FinishFrame();
    // The checks of Render / RenderIndexed: false (draw nothing) outside a
    // scene, without the bound buffers, for another primitive kind, a zero or
    // negative count or a range that does not fit. The pending state is flushed
    // first (inside a scene). On success counts the draw and its primitives,
    // marks the frame usage of the stage-0 texture and the bound buffers and
    // fills the call. whole: the whole-buffer form (count is computed).
    bool PrepareDraw(int kind, int first, int primitiveCount, bool indexed, bool whole, IStateSink* sink,
                     SDrawCall& call);
    // The pending part of Clear: with layer darkening on, requests a white
    // clear colour first; then sends a changed clear colour and viewport through
    // the sink (counted). True when something is to be cleared (colour, or depth
    // when hasDepth), which counts one clear.
    bool PrepareClear(bool clearColor, bool clearDepth, bool hasDepth, IStateSink* sink);
    // Sends every pending state that differs from the applied one (in
    // RenderStateId order, after the layer darkening settings when that is on),
    // records it, counts it and lowers both dirty flags. Answers the number sent.
    int FlushPendingState(IStateSink* sink);
    // Sends every state (all stages up to the stage count) and records it as
    // applied, without counting: at Init and after a reset.
    void SyncAppliedState(IStateSink* sink);
    // Adds the device's view of the pending state changes to the counters.
    void CountStateChanges(uint32_t count) { m_frameCounters.stateChanges += count; }

    // Pending state and flags.
    SRenderState m_state;
    SRenderState m_applied;
    bool m_statesDirty = true;
    bool m_transformsDirty = true;
    bool m_vsync = false;
    bool m_layerDarkening = false;
    float m_layerFactor = 0.9f;
    std::weak_ptr<IRendererRes> m_shaderProgram;

    SRendererStats m_stats;
    SFrameCounters m_frameCounters;

    // Capabilities, filled by the device's Init.
    int m_stageCount = 1;
    int m_maxTextureSize = 1024;
    int m_renderTargetCount = 1;
    int m_dynamicNameCounter = 0;
    int m_frameNumber = 0;
    bool m_supportsNonPow2 = false;
    bool m_reservedC = false;
    bool m_sceneOpen = false;
    bool m_fullScreen = false;
    bool m_supportsHardwareTnL = true;
    bool m_supportsLowResCursor = false;
    bool m_supportsColorCursor = false;
    bool m_supportsVSync = true;
    bool m_supportsVertexColor = true;
    bool m_resetRequested = false;

    std::shared_ptr<IRenderTarget> m_mainTarget;
    std::shared_ptr<IRenderTarget> m_currentTarget;
    // Vertex definitions by format, made by the device's CreateVertexDef.
    std::map<int, std::shared_ptr<IVertexDef>> m_vertexDefs;
    std::weak_ptr<IRendererCallback> m_callback;
    friend class RenderProfileScope;

private:
    // A deleter ran: the expired entries are swept once they make up a good
    // part of the books, so that dropping many resources costs linear time.
    void NoteResourceDeleted();
    static void DeleteResource(IRendererRes* resource);
    static void DeleteTexture(cTexture* texture);
    bool ValidStage(uint8_t stage) const { return stage < m_stageCount && stage < kMaxTextureStages; }
    void SendState(IStateSink* sink, RenderStateId id, uint8_t stage, bool count);
    int FlushStates(IStateSink* sink, bool all, bool count, bool states, bool transforms);
    void UnlinkCached(cTexture* texture);

    struct SPrefetch;
    std::mutex m_prefetchMutex;
    std::map<std::string, std::shared_ptr<SPrefetch>> m_prefetched;

    std::recursive_mutex m_booksMutex;
    std::vector<std::weak_ptr<IRendererRes>> m_registry;
    std::unique_ptr<std::map<std::string, std::weak_ptr<ITexture>, StringLess>> m_namedTextures;
    std::map<std::string, cTexture*> m_cacheByName;
    cTexture* m_cacheOldest = nullptr;
    cTexture* m_cacheNewest = nullptr;
    size_t m_deletedSinceSweep = 0;
};
} // namespace Tarvo
