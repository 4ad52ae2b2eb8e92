#pragma once
// The device object: state as Direct3D 9 keeps it, drawn through OpenGL 3.3
// core with generated fixed-function programs. Its creation, frame, states,
// targets and resources are in Device.cpp, its drawing in DeviceDraw.cpp.
// Internal to the stand-in.
#include "platform/d3d9/DeviceStates.h"
#include "platform/d3d9/TestControlState.h"

#include <map>
#include <memory>
#include <unordered_set>

namespace Tarvo::D3d9
{
class Device final : public Object<IDirect3DDevice9>
{
public:
    Device(std::shared_ptr<Core> core, DWORD /*flags*/) : m_core(std::move(core))
    {
        ++Control::Get().liveDevices;
    }
    ~Device() override;
    HRESULT Init(void* window, D3DPRESENT_PARAMETERS& pp);

    HRESULT TestCooperativeLevel() override;
    HRESULT Reset(D3DPRESENT_PARAMETERS* pp) override;
    HRESULT Present(const RECT* source, const RECT* dest, HWND window, const RGNDATA* dirty) override;
    HRESULT BeginScene() override;
    HRESULT EndScene() override;
    HRESULT Clear(DWORD count, const D3DRECT* rects, DWORD flags, D3DCOLOR colour, float z,
                  DWORD stencil) override;

    HRESULT SetViewport(const D3DVIEWPORT9* viewport) override;
    HRESULT GetViewport(D3DVIEWPORT9* viewport) override;
    HRESULT SetTransform(D3DTRANSFORMSTATETYPE state, const D3DMATRIX* matrix) override;
    HRESULT GetTransform(D3DTRANSFORMSTATETYPE state, D3DMATRIX* matrix) override;
    HRESULT SetRenderState(D3DRENDERSTATETYPE state, DWORD value) override;
    HRESULT GetRenderState(D3DRENDERSTATETYPE state, DWORD* value) override;
    HRESULT SetSamplerState(DWORD sampler, D3DSAMPLERSTATETYPE type, DWORD value) override;
    HRESULT GetSamplerState(DWORD sampler, D3DSAMPLERSTATETYPE type, DWORD* value) override;
    HRESULT SetTextureStageState(DWORD stage, D3DTEXTURESTAGESTATETYPE type, DWORD value) override;
    HRESULT GetTextureStageState(DWORD stage, D3DTEXTURESTAGESTATETYPE type, DWORD* value) override;
    HRESULT SetTexture(DWORD stage, IDirect3DBaseTexture9* texture) override;
    HRESULT SetMaterial(const D3DMATERIAL9* material) override;
    HRESULT GetMaterial(D3DMATERIAL9* material) override;
    HRESULT SetFVF(DWORD fvf) override;
    HRESULT GetFVF(DWORD* fvf) override;
    HRESULT SetVertexDeclaration(IDirect3DVertexDeclaration9* declaration) override;
    HRESULT GetVertexDeclaration(IDirect3DVertexDeclaration9** declaration) override;

    HRESULT SetStreamSource(UINT stream, IDirect3DVertexBuffer9* buffer, UINT offset, UINT stride) override;
    HRESULT SetIndices(IDirect3DIndexBuffer9* buffer) override;
    HRESULT DrawPrimitive(D3DPRIMITIVETYPE type, UINT startVertex, UINT count) override;
    HRESULT DrawIndexedPrimitive(D3DPRIMITIVETYPE type, INT baseVertex, UINT minIndex, UINT numVertices,
                                 UINT startIndex, UINT count) override;

    HRESULT SetRenderTarget(DWORD index, IDirect3DSurface9* surface) override;
    HRESULT GetRenderTarget(DWORD index, IDirect3DSurface9** surface) override;
    HRESULT GetSwapChain(UINT index, IDirect3DSwapChain9** chain) override;
    HRESULT GetBackBuffer(UINT chain, UINT index, D3DBACKBUFFER_TYPE type,
                          IDirect3DSurface9** surface) override;
    HRESULT CreateAdditionalSwapChain(D3DPRESENT_PARAMETERS* pp, IDirect3DSwapChain9** chain) override;
    HRESULT GetRenderTargetData(IDirect3DSurface9* source, IDirect3DSurface9* destination) override;
    HRESULT CreateOffscreenPlainSurface(UINT width, UINT height, D3DFORMAT format, D3DPOOL pool,
                                        IDirect3DSurface9** surface, HANDLE* shared) override;

    HRESULT CreateTexture(UINT width, UINT height, UINT levels, DWORD usage, D3DFORMAT format, D3DPOOL pool,
                          IDirect3DTexture9** texture, HANDLE* shared) override;
    HRESULT CreateVertexBuffer(UINT length, DWORD usage, DWORD fvf, D3DPOOL pool,
                               IDirect3DVertexBuffer9** buffer, HANDLE* shared) override;
    HRESULT CreateIndexBuffer(UINT length, DWORD usage, D3DFORMAT format, D3DPOOL pool,
                              IDirect3DIndexBuffer9** buffer, HANDLE* shared) override;
    HRESULT CreateVertexDeclaration(const D3DVERTEXELEMENT9* elements,
                                    IDirect3DVertexDeclaration9** declaration) override;
    HRESULT CreateQuery(D3DQUERYTYPE type, IDirect3DQuery9** query) override;
    HRESULT GetDeviceCaps(D3DCAPS9* caps) override;

private:
    void SetDefaultStates();
    void FullViewport();
    void DeletePrograms();
    Program* GetProgram(const ProgramKey& key);
    // Render thread: binds the current target and its viewport; false when it
    // cannot be made.
    bool BindTarget();
    void ApplySamplers(int stage);
    // Whether stage's texture is filtered linearly and every triangle of the
    // draw (elements vertices, the i-th at vertexAt(i)) puts its pixel centres
    // on its texel centres one to one, where nearest sampling reads the same
    // and costs the rasteriser less.
    template <typename VertexAt>
    bool TexelCentresOnly(int stage, const VertexLayout& layout, int texCoord, size_t elements, VertexAt vertexAt);
    // The draw's combination of program, blend and each stage's texture
    // class, sampler states and filter sent (nearest per stage).
    uint64_t SamplingKey(GLuint program, const bool nearest[], int stages) const;
    HRESULT Draw(D3DPRIMITIVETYPE type, UINT count, bool indexed, INT baseVertex, UINT first);

    std::shared_ptr<Core> m_core;
    Held<SwapChain> m_chain;
    Held<Surface> m_backBuffer;
    Held<Surface> m_target;
    Held<Texture> m_textures[MaxStages];
    Held<VertexBuffer> m_stream;
    UINT m_streamOffset = 0;
    UINT m_streamStride = 0;
    Held<IndexBuffer> m_indices;

    DWORD m_renderStates[RenderStateCount] = {};
    DWORD m_samplerStates[MaxStages][SamplerStateCount] = {};
    DWORD m_stageStates[MaxStages][StageStateCount] = {};
    D3DMATRIX m_world = Identity();
    D3DMATRIX m_view = Identity();
    D3DMATRIX m_projection = Identity();
    D3DMATRIX m_wvp = Identity(); // world x view x projection, rebuilt when stale
    bool m_wvpStale = true;
    D3DMATERIAL9 m_material{};
    D3DVIEWPORT9 m_viewport{};
    DWORD m_fvf = 0;
    Held<VertexDeclaration> m_declaration; // null while an FVF was set
    bool m_inScene = false;

    GLuint m_vao = 0;
    GLuint m_samplers[MaxStages] = {};
    bool m_samplerDirty[MaxStages] = {};
    // The stage's linear filter is sent as nearest: the draws read texel
    // centres only (see TexelCentresOnly).
    bool m_samplerNearest[MaxStages] = {};
    // The combinations of program, blend and sampling that draws were made
    // with (SamplingKey): a draw that may sample either way takes one of them.
    std::unordered_set<uint64_t> m_drawnSamplings;
    GLuint m_white = 0;
    GLuint m_batchBuffers[3] = {}; // the batch's stream, matrix indices, matrices
    GLuint m_batchMatrices = 0;    // the buffer texture over the matrices
    GLuint m_vertexShader = 0;
    std::map<ProgramKey, Program> m_programs;
};

} // namespace Tarvo::D3d9
