/*
 * Runs shader effects made of techniques and passes, and keeps their parameter values in one
 * growing byte block. GetParameter ties a name to the shader constants of the passes and reserves
 * its bytes, the setters only write into the block, and BeginPass uploads the values. The expected
 * order is BeginTechnique, BeginPass, EndPass, EndTechnique; BeginPass saves the render states it
 * changes and EndPass writes the saved values back. Pass programs must exist before a name is
 * first looked up, since binding happens only at that first lookup. A value set after BeginPass
 * reaches the shader at the next BeginPass.
 */
#include "render/Effect.h"

#include "render/RendererCommon.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <new>

namespace Tarvo
{
// Compiles both shaders and links them into the pass's program. The old program is dropped first,
// so after any failure the pass has none and the result is false.
bool SEffectPass::MakeProgram(cRendererCommon& renderer, const SShaderSource& vertex, const SShaderSource& pixel)
{
    program.reset();
    const std::shared_ptr<IRendererRes> vertexShader =
        renderer.CreateVertexShader(vertex.source, vertex.entry, vertex.profile);
    const std::shared_ptr<IRendererRes> pixelShader =
        renderer.CreatePixelShader(pixel.source, pixel.entry, pixel.profile);
    if (!vertexShader || !pixelShader)
        return false;
    // The cast yields null both when linking returned nothing and when the resource is not a
    // cShader, so one test covers both cases.
    program = std::dynamic_pointer_cast<cShader>(renderer.CreateShaderProgram(vertexShader, pixelShader));
    return program != nullptr;
}

cEffect::~cEffect()
{
    cEffect::Release();
}

void cEffect::Release()
{
    m_parameters.clear();
    m_techniques.clear();
    m_storage.reset();
    m_storageCapacity = 0;
    m_storageUsed = 0;
    // Both pointers refer to objects owned by m_techniques, which was just cleared, so they would
    // dangle if kept.
    m_activeTechnique = nullptr;
    m_activePass = nullptr;
}

// Hands out the next bytes of the shared block. The result is an offset rather than a pointer
// because growth moves the block; raw pointers into it, such as those from GetParameterData, do
// not survive that.
uint32_t cEffect::ReserveStorage(uint32_t bytes)
{
    // Added in 64 bits so that the sum cannot wrap and pass the capacity test by mistake.
    const uint64_t needed = uint64_t(m_storageUsed) + bytes;
    if (m_storageCapacity < needed)
    {
        // Rounds the old capacity plus the request up to a multiple of 512. A first request of 64
        // gives 575 / 512 = 1 block, or 512 bytes; with capacity 512, 480 used and 64 more wanted,
        // 1087 / 512 = 2 blocks, or 1024 bytes.
        const uint64_t capacity = (uint64_t(m_storageCapacity) + bytes + 511) / 512 * 512;
        // make_unique zero-fills the array, so parameters read as zero bytes until they are set.
        auto block = std::make_unique<uint8_t[]>(size_t(capacity));
        if (m_storage && m_storageUsed > 0)
            std::memcpy(block.get(), m_storage.get(), m_storageUsed);
        m_storage = std::move(block);
        m_storageCapacity = uint32_t(capacity);
    }
    const uint32_t offset = m_storageUsed;
    m_storageUsed += bytes;
    return offset;
}

// Returns the index of a name, adding it on first use. A name that no shader uses still gets an
// index, but with capacity 0, so storing a value in it fails. The search is linear, so callers in
// a hot path should keep the index.
int cEffect::GetParameter(const std::string& name)
{
    for (size_t i = 0; i < m_parameters.size(); ++i)
    {
        if (m_parameters[i].name == name)
            return int(i);
    }
    // Fixed before the loop because the bindings record it, while the parameter itself is appended
    // only at the end.
    const int index = int(m_parameters.size());
    uint32_t capacity = 0;
    for (const auto& technique : m_techniques)
    {
        for (const auto& pass : technique->passes)
        {
            if (!pass || !pass->program)
                continue;
            // A name may occur in both the vertex and the pixel constants; each hit gets its own
            // binding to the same parameter.
            for (const auto* constants : {&pass->vertexConstants, &pass->pixelConstants})
            {
                const auto mapped = constants->find(name);
                if (mapped == constants->end())
                    continue;
                const cShader::Handle handle = pass->program->GetConstant(mapped->second);
                if (!handle)
                    continue;
                pass->bindings.push_back({index, handle});
                // One value serves all bound constants, so the largest of them sets the space:
                // sizes 64 and 128 reserve 128 bytes.
                capacity = std::max(capacity, pass->program->GetConstantSize(handle));
            }
        }
    }
    SParameter parameter;
    parameter.name = name;
    // Clamped before narrowing, since 65536 would otherwise wrap to 0.
    parameter.capacity = uint16_t(std::min<uint32_t>(capacity, 0xFFFF));
    parameter.offset = ReserveStorage(parameter.capacity);
    m_parameters.push_back(parameter);
    return index;
}

const cEffect::SParameter* cEffect::GetParameterInfo(int index) const
{
    // The pointer refers to a vector element, so adding another parameter can invalidate it.
    return ValidIndex(index) ? &m_parameters[size_t(index)] : nullptr;
}

const uint8_t* cEffect::GetParameterData(int index) const
{
    // The block is null until some parameter has reserved at least one byte.
    if (!ValidIndex(index) || !m_storage)
        return nullptr;
    return m_storage.get() + m_parameters[size_t(index)].offset;
}

namespace
{
// Copies bytes into the parameter's storage when they fit its capacity.
bool Store(cEffect::SParameter& parameter, uint8_t* storage, const void* data, uint64_t bytes, uint16_t type,
           uint32_t count)
{
    // A refusal leaves the earlier bytes, type and count in place.
    if (bytes > parameter.capacity || !data)
        return false;
    // An empty array skips the copy, as the block may still be null, yet its type and a count of 0
    // are recorded.
    if (bytes > 0)
        std::memcpy(storage + parameter.offset, data, size_t(bytes));
    // The type of the last successful store decides which upload call ApplyPass makes.
    parameter.type = type;
    parameter.count = count;
    return true;
}
} // namespace

bool cEffect::SetFloat(int index, float value)
{
    return ValidIndex(index) && Store(m_parameters[size_t(index)], m_storage.get(), &value, 4, Float, 1);
}

bool cEffect::SetFloatArray(int index, const float* values, uint32_t count)
{
    // The size is computed in 64 bits: 1073741825 values need 4294967300 bytes, which would wrap
    // to 4 in 32 bits and pass the capacity test.
    return ValidIndex(index) &&
           Store(m_parameters[size_t(index)], m_storage.get(), values, uint64_t(count) * 4, FloatArray, count);
}

bool cEffect::SetMatrix(int index, const float* matrix)
{
    // 64 bytes are sixteen floats.
    return ValidIndex(index) && Store(m_parameters[size_t(index)], m_storage.get(), matrix, 64, Matrix, 1);
}

bool cEffect::SetMatrixArray(int index, const float* matrices, uint32_t count)
{
    // A count below 2 copies one matrix; the capacity is checked for what is copied.
    const uint64_t copied = uint64_t(std::max<uint32_t>(count, 1)) * 64;
    // The count is recorded as given, so a count of 0 reads one matrix from the caller but stores
    // 0.
    return ValidIndex(index) &&
           Store(m_parameters[size_t(index)], m_storage.get(), matrices, copied, MatrixArray, count);
}

uint32_t cEffect::GetPassCount()
{
    // Zero unless a technique is active.
    return m_activeTechnique ? uint32_t(m_activeTechnique->passes.size()) : 0;
}

// Call this once the pass programs exist, so that the four names bind to their constants.
// BeginTechnique relies on the indices kept here.
bool cEffect::InitTransformParams()
{
    m_projParam = GetParameter("ProjTrans");
    m_worldParam = GetParameter("WorldTrans");
    m_viewParam = GetParameter("ViewTrans");
    m_wvpParam = GetParameter("WVPTrans");
    return true;
}

// Returns the first match or null; the effect keeps ownership.
SEffectTechnique* cEffect::FindTechnique(const std::string& name)
{
    for (const auto& technique : m_techniques)
    {
        if (technique && technique->name == name)
            return technique.get();
    }
    return nullptr;
}

bool cEffect::BeginTechnique(uint32_t index)
{
    cRendererCommon* renderer = GetCurrentRenderer();
    // Techniques do not nest: a second begin fails until EndTechnique, and the active one stays
    // unchanged.
    if (m_activeTechnique || index >= m_techniques.size() || !renderer || !m_techniques[index])
        return false;
    m_activeTechnique = m_techniques[index].get();
    // The transforms are sampled once here; changes to the renderer's matrices during the
    // technique are not picked up.
    const matrix4 view = renderer->GetViewTransform();
    const matrix4 world = renderer->GetWorldTransform();
    const matrix4 proj = renderer->GetProjTransform();
    // A negative index skips the matrix. The results of SetMatrix are ignored because a shader
    // need not use all three, and an unused one has no room for the 64 bytes.
    if (m_viewParam >= 0)
        SetMatrix(m_viewParam, &view.m[0][0]);
    if (m_worldParam >= 0)
        SetMatrix(m_worldParam, &world.m[0][0]);
    if (m_projParam >= 0)
        SetMatrix(m_projParam, &proj.m[0][0]);
    return true;
}

bool cEffect::BeginPass(uint32_t index)
{
    // Only one pass can be open at a time, and null passes are refused.
    if (!m_activeTechnique || m_activePass || !GetCurrentRenderer() || index >= m_activeTechnique->passes.size() ||
        !m_activeTechnique->passes[index])
        return false;
    m_activePass = m_activeTechnique->passes[index].get();
    ApplyPass(*m_activePass);
    return true;
}

namespace
{
int ReadState(cRendererCommon& renderer, int kind)
{
    switch (kind)
    {
    case EffectState::ZBuffer:
        return renderer.IsZBufferEnabled() ? 1 : 0;
    case EffectState::ZWrite:
        return renderer.IsZWriteEnabled() ? 1 : 0;
    case EffectState::AlphaBlend:
        return renderer.IsAlphaBlendEnabled() ? 1 : 0;
    case EffectState::AlphaTest:
        return renderer.IsAlphaTestEnabled() ? 1 : 0;
    case EffectState::DrawMode:
        return renderer.GetDrawMode();
    case EffectState::CullMode:
        return renderer.GetCullMode();
    default:
        return 0;
    }
}

void WriteState(cRendererCommon& renderer, int kind, int value)
{
    // The four switches are stored as one byte.
    const bool on = uint8_t(value) != 0;
    // With the one-byte rule 256 switches a state off and -1 switches it on, while draw mode and
    // cull mode receive the full int.
    switch (kind)
    {
    case EffectState::ZBuffer:
        renderer.EnableZBuffer(on);
        break;
    case EffectState::ZWrite:
        renderer.EnableZWrite(on);
        break;
    case EffectState::AlphaBlend:
        renderer.EnableAlphaBlend(on);
        break;
    case EffectState::AlphaTest:
        renderer.EnableAlphaTest(on);
        break;
    case EffectState::DrawMode:
        renderer.SetDrawMode(value);
        break;
    case EffectState::CullMode:
        renderer.SetCullMode(value);
        break;
    default:
        break;
    }
}

bool KnownState(int kind)
{
    // Relies on the order of the enumerators: a state kind outside ZBuffer to CullMode is ignored
    // by both ApplyPass and EndPass.
    return kind >= EffectState::ZBuffer && kind <= EffectState::CullMode;
}
} // namespace

void cEffect::ApplyPass(SEffectPass& pass)
{
    cRendererCommon* renderer = GetCurrentRenderer();
    if (!renderer)
        return;
    renderer->SetShaderProgram(pass.program);
    for (auto& entry : pass.states)
    {
        // EndPass applies the same test, so it never writes back a saved value that was not read
        // here.
        if (!KnownState(entry.kind))
            continue;
        // Has to be read before the write below, or the pass's own value would be saved.
        entry.saved = ReadState(*renderer, entry.kind);
        WriteState(*renderer, entry.kind, entry.value);
    }
    // A pass without a program still applies its render states; only the constants are skipped.
    if (!pass.program)
        return;
    for (const auto& binding : pass.bindings)
    {
        if (!ValidIndex(binding.parameter) || !m_storage)
            continue;
        const SParameter& parameter = m_parameters[size_t(binding.parameter)];
        const uint8_t* data = m_storage.get() + parameter.offset;
        switch (parameter.type)
        {
        case Float:
        {
            float value = 0.0f;
            if (parameter.capacity >= 4)
                std::memcpy(&value, data, 4);
            pass.program->SetFloat(binding.handle, value);
            break;
        }
        case Matrix:
            pass.program->SetMatrix(binding.handle, reinterpret_cast<const float*>(data));
            break;
        case FloatArray:
            // The count is the number of elements from the setter, not a byte size.
            pass.program->SetFloatArray(binding.handle, reinterpret_cast<const float*>(data), parameter.count);
            break;
        case MatrixArray:
            pass.program->SetMatrixArray(binding.handle, reinterpret_cast<const float*>(data), parameter.count);
            break;
        default:
            break;
        }
    }
}

void cEffect::EndPass()
{
    // Without an open pass nothing is restored, so an extra call has no effect.
    if (m_activePass)
    {
        if (cRendererCommon* renderer = GetCurrentRenderer())
        {
            for (const auto& entry : m_activePass->states)
            {
                if (KnownState(entry.kind))
                    WriteState(*renderer, entry.kind, entry.saved);
            }
        }
    }
    // The pass is closed even when there is no renderer left to restore.
    m_activePass = nullptr;
}

void cEffect::EndTechnique()
{
    // Restores no render states, so EndPass has to come first; while a pass is still open,
    // BeginPass keeps refusing.
    m_activeTechnique = nullptr;
}

// Appends one combine step as shader text: operation 0 with a and b adds "a*b;" and a newline.
// Operations 3 and 4 use just one of the operands.
bool AppendCombineExpression(int operation, std::string& text, const char* first, const char* second)
{
    char line[64];
    int written = 0;
    switch (operation)
    {
    case 0:
        written = std::snprintf(line, sizeof(line), "%s*%s;\n", first, second);
        break;
    case 1:
        written = std::snprintf(line, sizeof(line), "%s+%s;\n", first, second);
        break;
    case 2:
        written = std::snprintf(line, sizeof(line), "%s-%s;\n", first, second);
        break;
    case 3:
        written = std::snprintf(line, sizeof(line), "%s;\n", first);
        break;
    case 4:
        written = std::snprintf(line, sizeof(line), "%s;\n", second);
        break;
    default:
        // An unknown operation counts as success and adds nothing.
        return true;
    }
    // snprintf returns the length it needed, so 64 or more means the line was cut off. The text is
    // then left unchanged; for operation 0 the two operands may have 60 characters together.
    if (written < 0 || size_t(written) >= sizeof(line))
        return false;
    text += line;
    return true;
}
} // namespace Tarvo
