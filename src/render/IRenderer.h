#pragma once
// The device layer's single entry point, IRenderer, and the interfaces of the
// device resources it hands out: textures, vertex definitions, vertex and index
// buffers, render targets (the render window and render textures).
//
// What every caller may rely on:
// - State setters record pending state and return the value recorded before
//   the call; nothing reaches the device until the next draw or clear, which
//   sends only the states whose pending value differs from the one applied.
//   So a drawable sets every state it needs and restores what it changed from
//   the returned values.
// - Stage-indexed operations take the stage as an unsigned 8-bit number; a
//   stage not below the number of texture stages is refused with the fallback
//   result documented at the operation and changes nothing.
// - Creation operations hand out shared pointers whose deleter reports back
//   to the renderer; the renderer keeps only weak pointers. They answer an
//   empty pointer on failure; nothing here throws.
// - Drawing happens only between a successful BeginScene and EndScene; draws
//   outside, without bound buffers, with an unknown primitive kind or with a
//   range that does not fit are skipped silently.
// - The renderer lock (Lock/Unlock) is held from a successful BeginScene to
//   EndScene and taken by creation, purging and Shutdown; setters and getters
//   take no lock and belong to the thread that draws.
//
// The engine numbers used here are in render/RenderTypes.h. The common
// implementation of everything marked "common" is cRendererCommon
// (render/RendererCommon.h); "device" operations are each back end's.
#include "render/RenderTypes.h"
#include "values/MathTypes.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace Tarvo
{
class IEffect;

// Base of every device resource.
class IRendererRes
{
public:
    virtual ~IRendererRes() = default;
    // Frees the device object behind the resource; the resource object stays
    // and can be filled again. Releasing twice changes the books once.
    virtual void Release() = 0;
    // True when the resource survives a device reset without being recreated
    // (buffers, vertex definitions, effects, shaders; textures: their managed
    // flag; render targets: false).
    virtual bool IsManaged() = 0;
    // The resource kind (ResourceType).
    virtual int GetType() = 0;

    // Frame usage stamp: true when the resource was not yet marked in that
    // frame (it is marked now), false when it already was. The device counts
    // each resource once per frame by it.
    bool MarkUsedInFrame(int frame)
    {
        if (m_lastUsedFrame == frame)
            return false;
        m_lastUsedFrame = frame;
        return true;
    }
    int GetLastUsedFrame() const { return m_lastUsedFrame; }

private:
    int m_lastUsedFrame = 0;
};

// How a device reports back to the front end. Held as a weak pointer and called
// only while it can be locked.
class IRendererCallback
{
public:
    virtual ~IRendererCallback() = default;
    // Event 1: the device recreated its resources after a reset.
    virtual void OnDeviceEvent(int event) = 0;
    // A render profiling scope of that name opens; an empty name closes the
    // innermost one. Default: nothing.
    virtual void OnRenderProfileScope(const char* /*name*/) {}
};

// A device texture (one image in video memory). Base class of the device
// textures: cTexture (render/Texture.h).
class ITexture : public IRendererRes
{
public:
    // The format code (TextureFormat).
    virtual int GetFormat() = 0;
    // The size of level 0 as created on the device (after any power-of-two rounding).
    virtual uint16_t GetWidth() = 0;
    // Locks level 0 for writing: the pixels and the row pitch in bytes; null
    // (pitch untouched) unless a device object exists, the texture is managed,
    // of format 0 and not already locked. Write at most GetHeight() rows of
    // GetWidth() * 4 bytes, one row per pitch.
    virtual void* Lock(uint16_t& pitch) = 0;
    // Ends a Lock: true; false when nothing was locked.
    virtual bool Unlock() = 0;
    virtual uint16_t GetHeight() = 0;
    // Bytes of pixel data the texture accounts for in the statistics.
    virtual int GetMemorySize() = 0;
    // True once a device object holds the image.
    virtual bool IsLoaded() = 0;
    // The name under which the renderer finds the texture.
    virtual const std::string& GetName() = 0;
    // The auxiliary flag: true for blue-first 32-bit texels (B, G, R, A in
    // memory), false for red-first; movie uploads choose their byte order by it.
    virtual bool GetAuxFlag() = 0;
};

// The layout of one vertex, identified by its vertex format number.
class IVertexDef : public IRendererRes
{
public:
    // Bytes per vertex.
    virtual int GetStride() = 0;
    // The vertex format number (VertexFormat flags).
    virtual int GetFormat() = 0;
    // Byte offset of a component (VertexElement selector); 0 for an absent
    // component, for the reserved selectors 0x100..0x400 and 0x1000..0x4000 and
    // for any other value.
    virtual int GetElementOffset(int selector) = 0;
    // Makes this layout the device's current vertex layout; the argument has no
    // effect on any device. False without a current device renderer (on a device
    // that needs one).
    virtual bool Apply(int argument) = 0;
};

// A buffer of a fixed number of vertices of one vertex definition.
class IVertexBuffer : public IRendererRes
{
public:
    // Writable pointer to vertices first .. first + count - 1; null when the
    // range does not fit the vertex count or the storage cannot be locked.
    virtual void* Lock(int first, int count) = 0;
    // Copies count * stride bytes from source to vertex first; false, nothing
    // copied, when the range does not fit or the storage cannot be locked.
    virtual bool Write(int first, int count, const void* source) = 0;
    // Ends a Lock.
    virtual void Unlock() = 0;
    // Vertex count (0 after Release).
    virtual int GetCount() = 0;
    // The stride of its vertex definition.
    virtual int GetStride() = 0;
    // IVertexDef::GetElementOffset of its vertex definition.
    virtual int GetElementOffset(int selector) = 0;
    virtual std::shared_ptr<IVertexDef> GetVertexDef() = 0;
};

// A buffer of 16-bit or 32-bit indices.
class IIndexBuffer : public IRendererRes
{
public:
    // Index count (0 after Release).
    virtual int GetCount() = 0;
    // 2 or 4.
    virtual uint8_t GetIndexSize() = 0;
    // Pointers to indices first .. first + count - 1: null unless the indices
    // have that width, storage exists and the range fits.
    virtual uint16_t* Lock16(int first, int count) = 0;
    virtual uint32_t* Lock32(int first, int count) = 0;
    // Copy count indices from source: false, nothing copied, unless the indices
    // have that width, storage exists and the range fits.
    virtual bool Write16(int first, int count, const uint16_t* source) = 0;
    virtual bool Write32(int first, int count, const uint32_t* source) = 0;
    virtual void Unlock() = 0;
};

// Something a device draws into: the render window (kind 4) presenting into an
// operating-system window, or a render texture (kind 5) drawing into a texture.
class IRenderTarget : public IRendererRes
{
public:
    // A render texture's texture (its backup copy while backup is on); empty for
    // the render window.
    virtual std::shared_ptr<ITexture> GetTexture() = 0;
    virtual uint16_t GetWidth() = 0;
    virtual uint16_t GetHeight() = 0;
    // False without a current device renderer or with a side below 1; true at
    // once for an unchanged size; otherwise releases the surfaces, stores the
    // size and recreates them.
    virtual bool Resize(uint16_t width, uint16_t height) = 0;
    // Copies the target's pixels as width x height 32-bit texels (bytes blue,
    // green, red and one without meaning), rows top to bottom, tightly packed.
    // False when length < width * height * 4, without device surfaces or when
    // the pixels cannot be read back (always on the null device).
    virtual bool ReadPixels(uint8_t* destination, uint32_t length) = 0;
    // Render textures on a device that keeps backups: keeps a copy of the image
    // in a managed texture registered under the render texture's name. Returns
    // true for an unchanged setting; see the devices for the rest.
    virtual bool EnableBackup(bool enable) = 0;

    // Device hooks the renderer's frame bracket calls on the bound target: open
    // and close a scene on it, and present it (the render window). True on the
    // null device.
    virtual bool BeginRender() = 0;
    virtual bool EndRender() = 0;
    virtual bool FlipBuffer() = 0;
};

// The device renderer. Operations that share a name are overloads.
class IRenderer
{
public:
    // Frees the registries and maps; makes no device calls.
    virtual ~IRenderer() = default;

    // device: creates the device for the window, fills the capabilities, sets
    // the current-renderer pointer (GetCurrentRenderer); false when no device
    // can be made.
    virtual bool Init(const OsData* window, int width, int height) = 0;
    // common: releases every device object and empties the books; true. A
    // second call finds everything empty and answers true.
    virtual bool Shutdown() = 0;
    virtual void SetCallback(const std::weak_ptr<IRendererCallback>& callback) = 0;
    // The device asks the front end to make a new device renderer.
    virtual bool IsResetRequested() = 0;
    // device: appends one record per display mode of every adapter (null: none, true).
    virtual bool EnumDisplayModes(std::vector<SDisplayMode>& modes) = 0;
    // device: shift the view by half a pixel (Direct3D 9); returns the previous setting (null: true).
    virtual bool SetHalfPixelOffset(bool enable) = 0;
    // device: returns the full-screen state before the call.
    virtual bool SetFullScreen(bool full, int width, int height) = 0;
    // device: the same switch at the current back-buffer size; returns the full-screen state before the call.
    virtual bool SwitchFullScreen(bool full) = 0;
    // device: false, nothing changed, when vertical sync is unsupported; else the previous setting.
    virtual bool SetVSync(bool enable) = 0;

    // common state setters: each returns the value recorded before the call.
    virtual bool EnableAlphaBlend(bool enable) = 0;
    virtual bool EnableAlphaTest(bool enable) = 0;
    virtual bool EnableZBuffer(bool enable) = 0;
    virtual bool EnableZWrite(bool enable) = 0;
    virtual bool EnableLightening(bool enable) = 0;
    // While on, every primitive draws black, blended source * (1 - f) + dest * f
    // (f the layer factor), and Clear clears to white. Turning it off restores
    // the normal clear colour, lighting, ambient and blend states at once.
    virtual bool EnableLayerDarkening(bool enable) = 0;
    virtual int SetDrawMode(int mode) = 0;
    virtual int SetCullMode(int mode) = 0;
    virtual int SetAlphaCmpFunc(int func) = 0;
    virtual float SetAlphaRefVal(float value) = 0;
    // Bad stage: 0.
    virtual int SetTextureWrapU(uint8_t stage, int mode) = 0;
    virtual int SetTextureWrapV(uint8_t stage, int mode) = 0;
    // Bad stage: 2.
    virtual int SetMinFilter(uint8_t stage, int filter) = 0;
    virtual int SetMagFilter(uint8_t stage, int filter) = 0;
    // Bad stage or argument index above 1: 2.
    virtual int SetColorArg(uint8_t stage, uint8_t index, int argument) = 0;
    virtual int SetAlphaArg(uint8_t stage, uint8_t index, int argument) = 0;
    // The previous colour as a reference to one process-wide copy, valid until
    // the next call (unchanged: the stored colour); bad stage: opaque white.
    virtual const color& SetStageConstColor(uint8_t stage, const color& value) = 0;
    // Bad stage: false.
    virtual bool EnableStage(uint8_t stage, bool enable) = 0;
    // Bad stage: 1.
    virtual int SetColorOp(uint8_t stage, int operation) = 0;
    virtual int SetAlphaOp(uint8_t stage, int operation) = 0;
    // Bad stage: 0.
    virtual uint8_t SetTexCoordsIndex(uint8_t stage, uint8_t index) = 0;
    // The previous matrix as a reference to one process-wide copy per
    // transform, valid until the next call (unchanged: the stored matrix).
    virtual const matrix4& SetViewTransform(const matrix4& value) = 0;
    virtual const matrix4& SetProjTransform(const matrix4& value) = 0;
    virtual const matrix4& SetWorldTransform(const matrix4& value) = 0;
    // Previous colours as for SetStageConstColor (one copy per operation).
    virtual const color& SetBlendColor(const color& value) = 0;
    virtual const color& SetClearColor(const color& value) = 0;
    // Binds a texture (or none) to a valid stage.
    virtual void SetTexture(uint8_t stage, const std::shared_ptr<ITexture>& texture) = 0;
    // An empty target, and any target while a scene is open, selects the main
    // render target; returns the previously current target. The device switches
    // at the next BeginScene.
    virtual std::shared_ptr<IRenderTarget> SetRenderTarget(const std::shared_ptr<IRenderTarget>& target) = 0;
    // Records the viewport (pixels of the current target); always marks the state dirty.
    virtual void SetViewport(int x, int y, int width, int height) = 0;
    virtual int SetSrcBlend(int factor) = 0;
    virtual int SetDstBlend(int factor) = 0;
    virtual int SetBlendOp(int operation) = 0;
    // A limit not above the old one evicts cached textures until the bytes held fit.
    virtual void SetCacheLimit(uint32_t bytes) = 0;
    virtual const color& SetAmbientColor(const color& value) = 0;
    // The layer darkening factor; raises no dirty flag.
    virtual float SetLayerFactor(float factor) = 0;

    // common getters.
    virtual color GetBlendColor() = 0;
    virtual color GetAmbientColor() = 0;
    virtual matrix4 GetViewTransform() = 0;
    virtual matrix4 GetProjTransform() = 0;
    virtual matrix4 GetWorldTransform() = 0;
    // device: 0 Direct3D 9, -1 null.
    virtual int GetRendererType() = 0;
    virtual int GetDrawMode() = 0;
    virtual int GetCullMode() = 0;
    // The largest texture side.
    virtual int GetMaxTextureSize() = 0;
    virtual float GetAlphaRefVal() = 0;
    virtual void GetViewport(int& x, int& y, int& width, int& height) = 0;
    virtual int GetSrcBlend() = 0;
    virtual int GetDstBlend() = 0;
    virtual int GetBlendOp() = 0;
    // The render window the device made for its own window during Init.
    virtual std::shared_ptr<IRenderTarget> GetDefaultRenderTarget() = 0;
    virtual std::shared_ptr<IRenderTarget> GetRenderTarget() = 0;
    virtual float GetLayerFactor() = 0;
    virtual bool GetVSync() = 0;
    virtual bool IsFullScreen() = 0;
    virtual bool SupportsVertexColor() = 0;
    // When true the vertex pool caps new buffers at 4095 vertices (false).
    virtual bool LimitVertexBlocks() = 0;
    virtual bool QueryReservedB() = 0;
    virtual bool IsAlphaBlendEnabled() = 0;
    virtual bool IsAlphaTestEnabled() = 0;
    virtual bool IsZBufferEnabled() = 0;
    virtual bool IsZWriteEnabled() = 0;
    virtual bool IsLayerDarkeningEnabled() = 0;
    // The stage getters expect a valid stage (an invalid one answers the
    // default of stage 0's kind) and argument index.
    virtual bool IsStageEnabled(uint8_t stage) = 0;
    virtual int GetAlphaCmpFunc() = 0;
    virtual int GetTextureWrapU(uint8_t stage) = 0;
    virtual int GetTextureWrapV(uint8_t stage) = 0;
    virtual int GetColorOp(uint8_t stage) = 0;
    virtual int GetAlphaOp(uint8_t stage) = 0;
    virtual uint8_t GetTexCoordsIndex(uint8_t stage) = 0;
    virtual color GetStageConstColor(uint8_t stage) = 0;
    virtual int GetColorArg(uint8_t stage, uint8_t index) = 0;
    virtual int GetAlphaArg(uint8_t stage, uint8_t index) = 0;
    virtual color GetClearColor() = 0;
    virtual const SRendererStats& GetStats() = 0;
    virtual uint32_t GetCacheLimit() = 0;
    virtual bool SupportsNonPow2Textures() = 0;
    // Empties the texture cache, freeing each cached texture.
    virtual void ClearTextureCache() = 0;

    // device frame operations.
    // Clears the viewport of the current target: colour with the clear colour,
    // depth to 1.0 when the target has a depth buffer.
    virtual void Clear(bool color, bool depth) = 0;
    // Takes the renderer lock and opens a scene on the current target; true
    // with the lock held. On failure releases the lock and answers false.
    virtual bool BeginScene() = 0;
    // Closes the scene, presents the target, releases the lock; false without an open scene.
    virtual bool EndScene() = 0;
    virtual bool SetVertexBuffer(const std::shared_ptr<IVertexBuffer>& buffer) = 0;
    virtual bool SetIndexBuffer(const std::shared_ptr<IIndexBuffer>& buffer) = 0;
    // Indexed primitives: needs start + 3 * count (lines: 2 * count) <= index count.
    virtual void RenderIndexed(int kind, int baseVertex, int vertexCount, int startIndex, int primitiveCount) = 0;
    // The whole bound index buffer from index 0.
    virtual void RenderIndexed(int kind, int baseVertex, int vertexCount) = 0;
    // Primitives from the bound vertex buffer: needs start + 3 * count (lines:
    // 2 * count) <= vertex count.
    virtual void Render(int kind, int startVertex, int primitiveCount) = 0;
    // The whole bound vertex buffer from vertex 0.
    virtual void Render(int kind) = 0;

    // device resource creation.
    // The definition of that vertex format, made on first use and shared.
    virtual std::shared_ptr<IVertexDef> CreateVertexDef(int format) = 0;
    virtual std::shared_ptr<IVertexBuffer> CreateVertexBuffer(int format, int count) = 0;
    virtual std::shared_ptr<IVertexBuffer> CreateVertexBuffer(const std::shared_ptr<IVertexDef>& definition,
                                                              int count) = 0;
    virtual std::shared_ptr<IIndexBuffer> CreateIndexBuffer(int count, bool indices32) = 0;
    virtual std::shared_ptr<IRenderTarget> CreateRenderWindow(const OsData* window) = 0;
    // Empty when a texture is registered under the name already; the texture it
    // renders into is registered under the name, or a new dynamic name when
    // name is null or empty.
    virtual std::shared_ptr<IRenderTarget> CreateRenderTexture(int width, int height, const char* name) = 0;
    // The live texture of that name, else the cached one, else a new texture
    // loaded from the file of that name; empty when it cannot be loaded.
    virtual std::shared_ptr<ITexture> GetTexture(const std::string& name) = 0;
    // A texture of format 0 (4 bytes per pixel, bytes blue, green, red, alpha)
    // or 2 (1 byte per pixel) from tightly packed rows of pixels, registered
    // under a new dynamic name.
    virtual std::shared_ptr<ITexture> CreateTexture(int width, int height, const void* pixels, int format) = 0;
    virtual std::shared_ptr<ITexture> CreateTexture(int width, int height, const void* pixels) = 0;
    // common: empty on every device.
    virtual std::shared_ptr<IEffect> CreateEffect(const std::string& description) = 0;
    // common: false; see the devices.
    virtual bool ReadRenderTarget(int width, int height) = 0;
    virtual bool BlitToWindow() = 0;
    virtual void OnDebugKey() = 0;
    // device: the renderer's recursive lock (nothing on the null device).
    virtual void Lock() = 0;
    virtual void Unlock() = 0;

    // common additions.
    // Draw calls, primitives, state changes and clears of the frame in progress
    // (zeroed by every successful BeginScene); after EndScene, of the frame just
    // finished.
    virtual const SFrameCounters& GetFrameCounters() = 0;
    // Live resources of a kind (ResourceType) in the renderer's registry.
    virtual int CountResources(int type) = 0;
};
} // namespace Tarvo
