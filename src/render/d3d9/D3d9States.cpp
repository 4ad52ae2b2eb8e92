// The Direct3D 9 back end's render states: the translation of the engine's
// numbers into Direct3D values, the Do setters that send one state each, the
// bindings of textures, buffers and vertex layouts, and the fixed-function
// texture stages of cD3D9Renderer.
#include "render/d3d9/D3d9Internal.h"
#include "render/d3d9/D3d9Resources.h"
#include "render/d3d9/D3d9Renderer.h"

#include <algorithm>

namespace Tarvo
{
using namespace D3d9;

namespace
{
// Engine values without a translation send nothing (0 here).
DWORD TranslateBlend(int factor)
{
    // The position in the table is the engine's factor number, so an entry added in the middle
    // would shift the meaning of every later one: 4 is D3DBLEND_SRCALPHA, 8 is D3DBLEND_DESTCOLOR.
    // Direct3D's own blend values start at 1, which leaves 0 free to mean "no translation"; -1 and
    // 12 both end there.
    static constexpr DWORD kTable[] = {D3DBLEND_ZERO,         D3DBLEND_ONE,          D3DBLEND_SRCCOLOR,
                                       D3DBLEND_INVSRCCOLOR,  D3DBLEND_SRCALPHA,     D3DBLEND_INVSRCALPHA,
                                       D3DBLEND_DESTALPHA,    D3DBLEND_INVDESTALPHA, D3DBLEND_DESTCOLOR,
                                       D3DBLEND_INVDESTCOLOR, D3DBLEND_BLENDFACTOR,  D3DBLEND_INVBLENDFACTOR};
    return factor >= 0 && factor < int(std::size(kTable)) ? kTable[factor] : 0;
}

// Direct3D's address modes start at 1, so 0 can mark a mode without a translation. The two wrap
// setters test for it and leave the sampler as it was.
DWORD TranslateAddress(int mode)
{
    switch (mode)
    {
    case TextureAddress::Wrap:
        return D3DTADDRESS_WRAP;
    case TextureAddress::Clamp:
        return D3DTADDRESS_CLAMP;
    default:
        return 0;
    }
}

// Unlike the blend and address translations this one has no "nothing to send" answer: any number
// other than Linear becomes point sampling, and the filter setters send it untested.
DWORD TranslateFilter(int filter)
{
    return filter == TextureFilter::Linear ? D3DTEXF_LINEAR : D3DTEXF_POINT;
}

DWORD TranslateCull(int mode)
{
    switch (mode)
    {
    case CullMode::Clockwise:
        return D3DCULL_CW;
    case CullMode::CounterClockwise:
        return D3DCULL_CCW;
    // An unknown mode switches culling off, so a wrong number shows both faces instead of hiding
    // geometry.
    default:
        return D3DCULL_NONE;
    }
}

// D3DTOP_DISABLE is 1, so 0 is no operation of Direct3D's and the callers can take it as "do not
// send". Disabling a stage has no engine number here; DoEnableStage sends it directly.
DWORD TranslateStageOp(int operation)
{
    switch (operation)
    {
    case StageOp::Modulate:
        return D3DTOP_MODULATE;
    case StageOp::Add:
        return D3DTOP_ADD;
    case StageOp::Subtract:
        return D3DTOP_SUBTRACT;
    case StageOp::SelectArg1:
        return D3DTOP_SELECTARG1;
    case StageOp::SelectArg2:
        return D3DTOP_SELECTARG2;
    default:
        return 0;
    }
}

// 0 Current, 1 Texture, 2 Constant, 3 Diffuse, 4 to 7 Texture.
bool TranslateStageArg(int argument, DWORD& out)
{
    // Success is a separate result because D3DTA_DIFFUSE is itself 0: a zero value could not tell
    // a valid argument from a refused one.
    switch (argument)
    {
    case StageArg::Current:
        out = D3DTA_CURRENT;
        return true;
    case StageArg::Constant:
        out = D3DTA_CONSTANT;
        return true;
    case StageArg::Diffuse:
        out = D3DTA_DIFFUSE;
        return true;
    default:
        // Written for refused numbers too, so a caller must test the answer before it uses the
        // value: 5 gives D3DTA_TEXTURE and true, 8 gives D3DTA_TEXTURE and false.
        out = D3DTA_TEXTURE;
        return argument >= 0 && argument <= 7;
    }
}

// Gives a view of the same memory, not a copy, so the result may be used only while the matrix it
// came from lives. The setters pass it straight to SetTransform, which copies the matrix.
const D3DMATRIX& AsD3D(const matrix4& value)
{
    static_assert(sizeof(matrix4) == sizeof(D3DMATRIX), "a matrix is sixteen floats, row-major, on both sides");
    return reinterpret_cast<const D3DMATRIX&>(value);
}
} // namespace

// ---- the flush's sink ------------------------------------------------------------------------------------

void cD3D9BaseRenderer::ApplyState(RenderStateId state, uint8_t stage, const SRenderState& pending)
{
    // States that belong to no stage ignore this reference; the fallback to entry 0 keeps it
    // inside the array whatever stage number comes with them.
    const SStageState& s = pending.stages[stage < kMaxTextureStages ? stage : 0];
    switch (state)
    {
    case RenderStateId::StageEnabled:
        DoEnableStage(stage, s.enabled);
        break;
    case RenderStateId::ColorArg0:
        DoSetColorArg(stage, 0, s.colorArg[0]);
        break;
    case RenderStateId::ColorArg1:
        DoSetColorArg(stage, 1, s.colorArg[1]);
        break;
    case RenderStateId::AlphaArg0:
        DoSetAlphaArg(stage, 0, s.alphaArg[0]);
        break;
    case RenderStateId::AlphaArg1:
        DoSetAlphaArg(stage, 1, s.alphaArg[1]);
        break;
    case RenderStateId::StageConstColor:
        DoSetStageConstColor(stage, s.constColor);
        break;
    case RenderStateId::ColorOp:
        // The value passed is not the whole input: DoSetColorOp and DoSetAlphaOp also look at the
        // stage's enabled flag in m_applied, not in pending.
        DoSetColorOp(stage, s.colorOp);
        break;
    case RenderStateId::AlphaOp:
        DoSetAlphaOp(stage, s.alphaOp);
        break;
    case RenderStateId::Texture:
        // The pending state holds its resources weakly. A texture that has died in the meantime
        // locks to null, and DoSetTexture then clears the stage; the temporary pointer keeps a
        // living one alive during the call. The vertex and index buffers below work the same way.
        DoSetTexture(stage, s.texture.lock());
        break;
    case RenderStateId::AddressU:
        DoSetTextureWrapU(stage, s.addressU);
        break;
    case RenderStateId::AddressV:
        DoSetTextureWrapV(stage, s.addressV);
        break;
    case RenderStateId::TexCoordIndex:
        DoSetTexCoordsIndex(stage, s.texCoordIndex);
        break;
    case RenderStateId::MinFilter:
        DoSetMinFilter(stage, s.minFilter);
        break;
    case RenderStateId::MagFilter:
        DoSetMagFilter(stage, s.magFilter);
        break;
    case RenderStateId::DrawMode:
        DoSetDrawMode(pending.drawMode);
        break;
    case RenderStateId::CullMode:
        DoSetCullMode(pending.cullMode);
        break;
    case RenderStateId::AlphaCmpFunc:
        DoSetAlphaCmpFunc(pending.alphaCmpFunc);
        break;
    case RenderStateId::AlphaRef:
        DoSetAlphaRefVal(pending.alphaRef);
        break;
    case RenderStateId::AlphaTest:
        DoEnableAlphaTest(pending.alphaTest);
        break;
    case RenderStateId::ClearColor:
        DoSetClearColor(pending.clearColor);
        break;
    case RenderStateId::BlendColor:
        DoSetBlendColor(pending.blendColor);
        break;
    case RenderStateId::AmbientColor:
        DoSetAmbientColor(pending.ambientColor);
        break;
    case RenderStateId::SrcBlend:
        DoSetSrcBlend(pending.srcBlend);
        break;
    case RenderStateId::DstBlend:
        DoSetDstBlend(pending.dstBlend);
        break;
    case RenderStateId::BlendOp:
        DoSetBlendOp(pending.blendOp);
        break;
    case RenderStateId::Lighting:
        DoEnableLightening(pending.lighting);
        break;
    case RenderStateId::ZEnable:
        DoEnableZBuffer(pending.zEnable);
        break;
    case RenderStateId::ZWrite:
        DoEnableZWrite(pending.zWrite);
        break;
    case RenderStateId::AlphaBlend:
        DoEnableAlphaBlend(pending.alphaBlend);
        break;
    case RenderStateId::VertexBuffer:
        DoSetVertexBuffer(pending.vertexBuffer.lock());
        break;
    case RenderStateId::IndexBuffer:
        DoSetIndexBuffer(pending.indexBuffer.lock());
        break;
    case RenderStateId::Viewport:
        DoSetViewport(pending.viewport[0], pending.viewport[1], pending.viewport[2], pending.viewport[3]);
        break;
    case RenderStateId::ProjTransform:
        DoSetProjTransform(pending.proj);
        break;
    case RenderStateId::ViewTransform:
        DoSetViewTransform(pending.view);
        break;
    case RenderStateId::WorldTransform:
        DoSetWorldTransform(pending.world);
        break;
    }
}

// ---- render states ---------------------------------------------------------------------------------------

void cD3D9BaseRenderer::DoEnableAlphaBlend(bool enable)
{
    if (m_device != nullptr)
        TARVO_DX_CHECK(m_device->SetRenderState(D3DRS_ALPHABLENDENABLE, enable ? TRUE : FALSE));
}

void cD3D9BaseRenderer::DoEnableAlphaTest(bool enable)
{
    if (m_device != nullptr)
        TARVO_DX_CHECK(m_device->SetRenderState(D3DRS_ALPHATESTENABLE, enable ? TRUE : FALSE));
}

void cD3D9BaseRenderer::DoEnableZBuffer(bool enable)
{
    // Recorded only: no depth buffer is made in this system.
    if (m_device != nullptr && m_depthBuffer)
        TARVO_DX_CHECK(m_device->SetRenderState(D3DRS_ZENABLE, enable ? TRUE : FALSE));
}

void cD3D9BaseRenderer::DoEnableZWrite(bool enable)
{
    if (m_device != nullptr)
        TARVO_DX_CHECK(m_device->SetRenderState(D3DRS_ZWRITEENABLE, enable ? TRUE : FALSE));
}

void cD3D9BaseRenderer::DoSetDrawMode(int mode)
{
    // Relies on the engine's modes standing in D3DFILLMODE's order, one lower: 0 becomes 1
    // (D3DFILL_POINT), 2 becomes 3 (D3DFILL_SOLID). The range test keeps other numbers from the
    // device.
    if (m_device != nullptr && mode >= DrawMode::Points && mode <= DrawMode::Solid)
        TARVO_DX_CHECK(m_device->SetRenderState(D3DRS_FILLMODE, DWORD(mode + 1)));
}

void cD3D9BaseRenderer::DoSetCullMode(int mode)
{
    if (m_device != nullptr)
        TARVO_DX_CHECK(m_device->SetRenderState(D3DRS_CULLMODE, TranslateCull(mode)));
}

void cD3D9BaseRenderer::DoSetAlphaCmpFunc(int func)
{
    // The same shift by one as for the draw mode: 0 becomes 1 (D3DCMP_NEVER) and 7 becomes 8
    // (D3DCMP_ALWAYS), so the engine's order of comparisons must stay that of D3DCMPFUNC.
    if (m_device != nullptr && func >= CmpFunc::Never && func <= CmpFunc::Always)
        TARVO_DX_CHECK(m_device->SetRenderState(D3DRS_ALPHAFUNC, DWORD(func + 1)));
}

void cD3D9BaseRenderer::DoSetAlphaRefVal(float value)
{
    if (m_device == nullptr)
        return;
    // value x 255 truncated, held within the device's 0..255: a value past the
    // int range has no int to truncate to, and not a number sends 0.
    const int reference = FloatToIntWithin(double(value * 255.0f), 0, 255, 0);
    // 0.5 gives 127.5 and is sent as 127; 3.0 gives 765 and is held at 255. The lower bound
    // matters for the cast, as a negative int would turn into a huge DWORD.
    TARVO_DX_CHECK(m_device->SetRenderState(D3DRS_ALPHAREF, DWORD(reference)));
}

void cD3D9BaseRenderer::DoSetTextureWrapU(uint8_t stage, int mode)
{
    const DWORD address = TranslateAddress(mode);
    if (m_device != nullptr && address != 0)
        TARVO_DX_CHECK(m_device->SetSamplerState(stage, D3DSAMP_ADDRESSU, address));
}

// U and V are separate sampler states, so a texture can repeat along one side and clamp along the
// other.
void cD3D9BaseRenderer::DoSetTextureWrapV(uint8_t stage, int mode)
{
    const DWORD address = TranslateAddress(mode);
    if (m_device != nullptr && address != 0)
        TARVO_DX_CHECK(m_device->SetSamplerState(stage, D3DSAMP_ADDRESSV, address));
}

// Covers minification within a level; neither this setter nor DoSetMagFilter touches the sampler's
// mip filter.
void cD3D9BaseRenderer::DoSetMinFilter(uint8_t stage, int filter)
{
    if (m_device != nullptr)
        TARVO_DX_CHECK(m_device->SetSamplerState(stage, D3DSAMP_MINFILTER, TranslateFilter(filter)));
}

void cD3D9BaseRenderer::DoSetMagFilter(uint8_t stage, int filter)
{
    if (m_device != nullptr)
        TARVO_DX_CHECK(m_device->SetSamplerState(stage, D3DSAMP_MAGFILTER, TranslateFilter(filter)));
}

void cD3D9BaseRenderer::DoSetViewTransform(const matrix4& value)
{
    if (m_device == nullptr)
        return;
    // Direct3D 9 puts pixel centres on whole coordinates and texel centres on halves. Without the
    // shift, a picture drawn one texel to one pixel would be sampled between texels and blur under
    // linear filtering.
    if (!m_halfPixelOffset)
    {
        TARVO_DX_CHECK(m_device->SetTransform(D3DTS_VIEW, &AsD3D(value)));
        return;
    }
    // The view followed by a shift of half a pixel up and left.
    matrix4 shift;
    // Vectors are rows here, so the translation sits in the fourth row. A point the view places at
    // (10, 20) ends at (9.5, 19.5).
    shift.m[3][0] = -0.5f;
    shift.m[3][1] = -0.5f;
    // The order matters: with the shift on the left it would pass through the view's scale, and at
    // a zoom of 2 the half pixel would become a whole one.
    const matrix4 shifted = value * shift;
    TARVO_DX_CHECK(m_device->SetTransform(D3DTS_VIEW, &AsD3D(shifted)));
}

void cD3D9BaseRenderer::DoSetProjTransform(const matrix4& value)
{
    if (m_device != nullptr)
        TARVO_DX_CHECK(m_device->SetTransform(D3DTS_PROJECTION, &AsD3D(value)));
}

void cD3D9BaseRenderer::DoSetWorldTransform(const matrix4& value)
{
    if (m_device != nullptr)
        TARVO_DX_CHECK(m_device->SetTransform(D3DTS_WORLD, &AsD3D(value)));
}

bool cD3D9BaseRenderer::DoSetViewport(int x, int y, int width, int height)
{
    // Negative values must stop here, because the casts below would turn -1 into 4294967295. A
    // width or height of 0 is passed on for the device to judge.
    if (m_device == nullptr || x < 0 || y < 0 || width < 0 || height < 0)
        return false;
    // The engine's viewport has no depth range, so MinZ and MaxZ are carried over from the last
    // viewport the device accepted.
    const D3DVIEWPORT9 viewport{DWORD(x), DWORD(y), DWORD(width), DWORD(height), m_deviceViewport.MinZ,
                                m_deviceViewport.MaxZ};
    if (FAILED(m_device->SetViewport(&viewport)))
        return false;
    // Stored only after the device took it, so a refused viewport leaves both the record and its
    // depth range as they were.
    m_deviceViewport = viewport;
    return true;
}

void cD3D9BaseRenderer::DoSetSrcBlend(int factor)
{
    const DWORD blend = TranslateBlend(factor);
    if (m_device != nullptr && blend != 0)
        TARVO_DX_CHECK(m_device->SetRenderState(D3DRS_SRCBLEND, blend));
}

void cD3D9BaseRenderer::DoSetDstBlend(int factor)
{
    const DWORD blend = TranslateBlend(factor);
    if (m_device != nullptr && blend != 0)
        TARVO_DX_CHECK(m_device->SetRenderState(D3DRS_DESTBLEND, blend));
}

void cD3D9BaseRenderer::DoSetBlendOp(int operation)
{
    // Shifted by one like the draw mode: 0 becomes 1 (D3DBLENDOP_ADD) and 4 becomes 5
    // (D3DBLENDOP_MAX).
    if (m_device != nullptr && operation >= BlendOp::Add && operation <= BlendOp::Max)
        TARVO_DX_CHECK(m_device->SetRenderState(D3DRS_BLENDOP, DWORD(operation + 1)));
}

void cD3D9BaseRenderer::DoSetClearColor(const color& /*value*/)
{
    // Nothing to send: Clear packs the applied clear colour.
}

// This colour has an effect only while a blend factor reads it, which means the last two entries
// of TranslateBlend's table.
void cD3D9BaseRenderer::DoSetBlendColor(const color& value)
{
    if (m_device != nullptr)
        TARVO_DX_CHECK(m_device->SetRenderState(D3DRS_BLENDFACTOR, PackColor(value)));
}

// The device adds this colour in its lighting calculation, so it does not show while lighting is
// off.
void cD3D9BaseRenderer::DoSetAmbientColor(const color& value)
{
    if (m_device != nullptr)
        TARVO_DX_CHECK(m_device->SetRenderState(D3DRS_AMBIENT, PackColor(value)));
}

// ---- bindings --------------------------------------------------------------------------------------------

void cD3D9BaseRenderer::DoSetTexture(uint8_t stage, const std::shared_ptr<ITexture>& texture)
{
    if (stage >= kMaxTextureStages)
        return;
    // The cast also accepts null. An empty pointer, a texture of another class and one without a
    // device texture thus all take the path below that clears the stage.
    auto* device = dynamic_cast<cD3D9Texture*>(texture.get());
    if (device != nullptr && device->GetD3DTexture() != nullptr && m_deviceReady)
    {
        // The device pointer is used without a null test here, so m_deviceReady must not be true
        // while m_device is null.
        TARVO_DX_CHECK(m_device->SetTexture(stage, device->GetD3DTexture()));
        // A bare pointer without ownership: the texture has to pass through UnbindTexture before
        // it goes away, or this entry would dangle.
        m_boundTextures[stage] = device;
        return;
    }
    if (m_deviceReady)
        TARVO_DX_CHECK(m_device->SetTexture(stage, nullptr));
    // Cleared even when the device is not ready and no call was made, so the record does not keep
    // a texture that was asked to go.
    m_boundTextures[stage] = nullptr;
}

void cD3D9BaseRenderer::UnbindTexture(cD3D9Texture* texture)
{
    // One texture may be bound to several stages, so the search goes on after a hit.
    for (int stage = 0; stage < kMaxTextureStages; ++stage)
    {
        if (texture == nullptr || m_boundTextures[stage] != texture)
            continue;
        // Tests m_device rather than m_deviceReady, so a stage is cleared on a device that is not
        // ready too. The device holds its own reference on a set texture, which would keep it
        // alive after its owner's release.
        if (m_device != nullptr)
            m_device->SetTexture(DWORD(stage), nullptr);
        m_boundTextures[stage] = nullptr;
        // The next flush binds the stage's texture again (its new device texture).
        m_applied.stages[stage].texture.reset();
        // No state setter was called, so the flag has to be raised by hand to show that something
        // waits to be sent.
        m_statesDirty = true;
    }
}

bool cD3D9BaseRenderer::BindVertexDef(IVertexDef* definition)
{
    if (definition == nullptr || m_device == nullptr)
        return false;
    // Compared by address, which saves sending the same layout for each buffer that shares it; an
    // equal layout in another object is applied again.
    if (definition == m_boundVertexDef)
        return true;
    m_boundVertexDef = definition;
    if (definition->Apply(0))
        return true;
    // Kept as bound after a failed apply, the same layout would answer true
    // next time without ever reaching the device.
    m_boundVertexDef = nullptr;
    return false;
}

bool cD3D9BaseRenderer::DoSetVertexBuffer(const std::shared_ptr<IVertexBuffer>& buffer)
{
    if (m_device == nullptr)
        return false;
    auto* device = dynamic_cast<cD3D9VertexBuffer*>(buffer.get());
    if (device != nullptr && device->GetD3DBuffer() != nullptr && m_deviceReady)
    {
        // The local pointer keeps the definition alive until its stride is read below. A buffer
        // without a definition fails in BindVertexDef, so GetStride is not reached on null.
        const std::shared_ptr<IVertexDef> definition = device->GetVertexDef();
        if (!BindVertexDef(definition.get()))
            return false;
        if (TARVO_DX_CHECK(
                m_device->SetStreamSource(0, device->GetD3DBuffer(), 0, UINT(definition->GetStride()))))
        {
            m_boundVertexBuffer = device;
            return true;
        }
        // By now the new layout is already current. Dropping the stream keeps the device from
        // reading the former buffer with a layout and stride that do not belong to it.
        TARVO_DX_CHECK(m_device->SetStreamSource(0, nullptr, 0, 0));
        m_boundVertexBuffer = nullptr;
        return false;
    }
    // No usable buffer is an ordinary unbind and answers true; false is kept for a missing device
    // or a refused binding.
    m_boundVertexBuffer = nullptr;
    if (m_deviceReady)
        TARVO_DX_CHECK(m_device->SetStreamSource(0, nullptr, 0, 0));
    return true;
}

bool cD3D9BaseRenderer::DoSetIndexBuffer(const std::shared_ptr<IIndexBuffer>& buffer)
{
    if (m_device == nullptr)
        return false;
    // Follows DoSetVertexBuffer but needs no layout or element size, since a Direct3D 9 index
    // buffer carries its own 16-bit or 32-bit format.
    auto* device = dynamic_cast<cD3D9IndexBuffer*>(buffer.get());
    if (device != nullptr && device->GetD3DBuffer() != nullptr && m_deviceReady)
    {
        if (TARVO_DX_CHECK(m_device->SetIndices(device->GetD3DBuffer())))
        {
            m_boundIndexBuffer = device;
            return true;
        }
        TARVO_DX_CHECK(m_device->SetIndices(nullptr));
        m_boundIndexBuffer = nullptr;
        return false;
    }
    m_boundIndexBuffer = nullptr;
    if (m_deviceReady)
        TARVO_DX_CHECK(m_device->SetIndices(nullptr));
    return true;
}

// ---- texture stages --------------------------------------------------------------------------------------

void cD3D9Renderer::InitStageStates()
{
    // Every stage: modulate its texture with the current colour.
    for (int index = 0; index < m_stageCount; ++index)
    {
        const uint8_t stage = uint8_t(index);
        DoSetTexCoordsIndex(stage, 0);
        DoSetStageConstColor(stage, color(1.0f, 1.0f, 1.0f, 1.0f));
        // The two operations reach the device only for stages that m_applied marks as enabled; the
        // others get theirs from DoEnableStage. The arguments below are sent to each stage
        // regardless.
        DoSetColorOp(stage, StageOp::Modulate);
        DoSetAlphaOp(stage, StageOp::Modulate);
        DoSetColorArg(stage, 0, StageArg::Texture);
        // On stage 0 Current means the diffuse colour, on later stages the result of the stage
        // before. A texel of 0.5 over a current 0.5 gives 0.25.
        DoSetColorArg(stage, 1, StageArg::Current);
        DoSetAlphaArg(stage, 0, StageArg::Texture);
        DoSetAlphaArg(stage, 1, StageArg::Current);
    }
    DoEnableLightening(true);
}

void cD3D9Renderer::DoEnableLightening(bool enable)
{
    if (m_device != nullptr)
        TARVO_DX_CHECK(m_device->SetRenderState(D3DRS_LIGHTING, enable ? TRUE : FALSE));
}

void cD3D9Renderer::DoSetTexCoordsIndex(uint8_t stage, uint8_t index)
{
    if (m_device != nullptr)
        TARVO_DX_CHECK(m_device->SetTextureStageState(stage, D3DTSS_TEXCOORDINDEX, index));
}

void cD3D9Renderer::DoEnableStage(uint8_t stage, bool enable)
{
    if (m_device == nullptr || stage >= kMaxTextureStages)
        return;
    if (enable)
    {
        // The stage's operations come back.
        const SStageState& applied = m_applied.stages[stage];
        // Both setters test the enabled flag in m_applied, so it must already be true when this
        // runs; otherwise neither operation is sent and the stage stays disabled.
        DoSetColorOp(stage, applied.colorOp);
        DoSetAlphaOp(stage, applied.alphaOp);
        return;
    }
    // Direct3D stops at the first stage whose colour operation is disabled, so the stages above it
    // drop out as well. m_applied keeps the operations, which is what lets them come back.
    TARVO_DX_CHECK(m_device->SetTextureStageState(stage, D3DTSS_COLOROP, D3DTOP_DISABLE));
    TARVO_DX_CHECK(m_device->SetTextureStageState(stage, D3DTSS_ALPHAOP, D3DTOP_DISABLE));
}

void cD3D9Renderer::DoSetColorOp(uint8_t stage, int operation)
{
    // Sent only to an enabled stage; a disabled one keeps DISABLE.
    const DWORD op = TranslateStageOp(operation);
    // The stage is checked before it indexes m_applied, so the order of the conditions matters.
    if (m_device != nullptr && op != 0 && stage < kMaxTextureStages && m_applied.stages[stage].enabled)
        TARVO_DX_CHECK(m_device->SetTextureStageState(stage, D3DTSS_COLOROP, op));
}

void cD3D9Renderer::DoSetAlphaOp(uint8_t stage, int operation)
{
    const DWORD op = TranslateStageOp(operation);
    if (m_device != nullptr && op != 0 && stage < kMaxTextureStages && m_applied.stages[stage].enabled)
        TARVO_DX_CHECK(m_device->SetTextureStageState(stage, D3DTSS_ALPHAOP, op));
}

void cD3D9Renderer::DoSetColorArg(uint8_t stage, uint8_t index, int argument)
{
    DWORD value = 0;
    // The engine counts the two arguments from 0, Direct3D from 1. Which is which matters for
    // Subtract, computed as argument 1 minus argument 2. An index above 1 is ignored.
    if (m_device != nullptr && index <= 1 && TranslateStageArg(argument, value))
        TARVO_DX_CHECK(m_device->SetTextureStageState(
            stage, index == 0 ? D3DTSS_COLORARG1 : D3DTSS_COLORARG2, value));
}

void cD3D9Renderer::DoSetAlphaArg(uint8_t stage, uint8_t index, int argument)
{
    DWORD value = 0;
    if (m_device != nullptr && index <= 1 && TranslateStageArg(argument, value))
        TARVO_DX_CHECK(m_device->SetTextureStageState(
            stage, index == 0 ? D3DTSS_ALPHAARG1 : D3DTSS_ALPHAARG2, value));
}

// Each stage has a constant of its own, read by arguments set to Constant; it is separate from the
// blend colour.
void cD3D9Renderer::DoSetStageConstColor(uint8_t stage, const color& value)
{
    if (m_device != nullptr)
        TARVO_DX_CHECK(m_device->SetTextureStageState(stage, D3DTSS_CONSTANT, PackColor(value)));
}
} // namespace Tarvo
