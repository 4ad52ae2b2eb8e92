#pragma once
// Effects and shaders. An effect bundles named techniques of named passes; a
// pass binds a shader program, saves and sets a few device states and uploads
// the effect's parameters to the program's constants. Four parameter names
// carry the transforms: "WorldTrans", "ViewTrans", "ProjTrans", "WVPTrans".
//
// No device creates effects, shaders or programs today (CreateEffect,
// CreateVertexShader, CreatePixelShader and CreateShaderProgram answer empty
// and both devices draw with fixed-function states), so this layer is
// dormant; it behaves as documented whenever an effect and its shaders exist
// (tests build them by hand).
//
// Effect states: idle -> in a technique -> in a pass of it; end them in reverse
// order. Release returns the effect to an empty, idle state.
#include "render/IRenderer.h"

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace Tarvo
{
class cRendererCommon;
class cShader;

class IEffect : public IRendererRes
{
public:
    // The index of the parameter of that name (exact, first match), created
    // when missing (its capacity the largest constant size a pass reports).
    virtual int GetParameter(const std::string& name) = 0;
    // Setters: false for an index out of range or data larger than the capacity.
    virtual bool SetFloat(int index, float value) = 0;
    virtual bool SetFloatArray(int index, const float* values, uint32_t count) = 0;
    virtual bool SetMatrix(int index, const float* matrix) = 0; // 16 floats
    virtual bool SetMatrixArray(int index, const float* matrices, uint32_t count) = 0;
    virtual uint32_t GetTechniqueCount() = 0;
    // Passes of the active technique; 0 when none is active.
    virtual uint32_t GetPassCount() = 0;
    // False when a technique is active, the index is out of range or there is
    // no current device renderer; sets "ViewTrans", "WorldTrans", "ProjTrans"
    // from the renderer's transforms.
    virtual bool BeginTechnique(uint32_t index) = 0;
    // False without an active technique, with an active pass, without a device
    // renderer or for an index out of range; applies the pass.
    virtual bool BeginPass(uint32_t index) = 0;
    // Restores the states the pass saved; clears the active pass.
    virtual void EndPass() = 0;
    virtual void EndTechnique() = 0;
};

// A vertex or pixel shader (kinds 8 and 9): nothing beyond the resource.
class cVertexShader : public IRendererRes
{
public:
    void Release() override {}
    bool IsManaged() override { return true; }
    int GetType() override { return ResourceType::VertexShader; }
};

class cPixelShader : public IRendererRes
{
public:
    void Release() override {}
    bool IsManaged() override { return true; }
    int GetType() override { return ResourceType::PixelShader; }
};

// The linked program a pass binds (kind 10).
class cShader : public IRendererRes
{
public:
    using Handle = const void*;

    bool IsManaged() override { return true; }
    int GetType() override { return ResourceType::ShaderProgram; }
    // The handle of a constant; null when the program has none of that name.
    virtual Handle GetConstant(const std::string& name) = 0;
    // Binds and unbinds the program on the device.
    virtual bool Bind() = 0;
    virtual void Unbind() = 0;
    virtual void SetFloat(Handle handle, float value) = 0;
    virtual void SetFloatArray(Handle handle, const float* values, uint32_t count) = 0;
    virtual void SetMatrix(Handle handle, const float* matrix) = 0;
    virtual void SetMatrixArray(Handle handle, const float* matrices, uint32_t count) = 0;
    // Bytes of the constant.
    virtual uint32_t GetConstantSize(Handle handle) = 0;
};

// State kinds a pass sets (and restores at EndPass).
namespace EffectState
{
enum Value : int
{
    ZBuffer = 0,
    ZWrite = 1,
    AlphaBlend = 2,
    AlphaTest = 3,
    DrawMode = 4,
    CullMode = 5,
};
} // namespace EffectState

// The texts a shader is made from: its source, its entry point and its profile.
struct SShaderSource
{
    std::string source;
    std::string entry;
    std::string profile;
};

// One pass of a technique.
struct SEffectPass
{
    // Makes the program the pass binds: a vertex and a pixel shader from their
    // texts, then the program of the two, all through the renderer. When
    // either shader or the program cannot be made the pass keeps no program
    // (nothing is bound) and the answer is false.
    bool MakeProgram(cRendererCommon& renderer, const SShaderSource& vertex, const SShaderSource& pixel);

    struct StateEntry
    {
        int kind = 0;
        int value = 0;
        int saved = 0;
    };
    struct ConstantBinding
    {
        int parameter = 0;
        cShader::Handle handle = nullptr;
    };
    std::string name;
    std::shared_ptr<cShader> program;
    // Effect parameter name -> the shader's constant name, per shader.
    std::map<std::string, std::string> vertexConstants;
    std::map<std::string, std::string> pixelConstants;
    std::vector<StateEntry> states;
    std::vector<ConstantBinding> bindings;
};

struct SEffectTechnique
{
    std::string name;
    std::vector<std::shared_ptr<SEffectPass>> passes;
};

class cEffect : public IEffect
{
public:
    // Parameter types.
    enum ParamType : uint16_t
    {
        Float = 0,
        Matrix = 1,
        FloatArray = 2,
        MatrixArray = 3,
    };
    struct SParameter
    {
        std::string name;
        uint16_t type = Float;
        uint16_t capacity = 0; // bytes
        uint32_t count = 0;
        uint32_t offset = 0; // of its storage within the constant storage
    };

    cEffect() = default;
    ~cEffect() override;
    cEffect(const cEffect&) = delete;
    cEffect& operator=(const cEffect&) = delete;

    // IRendererRes
    void Release() override;
    bool IsManaged() override { return true; }
    int GetType() override { return ResourceType::Effect; }
    // IEffect
    int GetParameter(const std::string& name) override;
    bool SetFloat(int index, float value) override;
    bool SetFloatArray(int index, const float* values, uint32_t count) override;
    bool SetMatrix(int index, const float* matrix) override;
    bool SetMatrixArray(int index, const float* matrices, uint32_t count) override;
    uint32_t GetTechniqueCount() override { return uint32_t(m_techniques.size()); }
    uint32_t GetPassCount() override;
    bool BeginTechnique(uint32_t index) override;
    bool BeginPass(uint32_t index) override;
    void EndPass() override;
    void EndTechnique() override;

    // Looks up (creating when missing) "ProjTrans", "WorldTrans", "ViewTrans"
    // and "WVPTrans"; true.
    virtual bool InitTransformParams();

    // Building (by a device, or by hand).
    void AddTechnique(const std::shared_ptr<SEffectTechnique>& technique) { m_techniques.push_back(technique); }
    // Technique by name; null when none.
    SEffectTechnique* FindTechnique(const std::string& name);
    const SParameter* GetParameterInfo(int index) const;
    // The bytes of a parameter's storage (null for an index out of range).
    const uint8_t* GetParameterData(int index) const;
    uint32_t GetStorageCapacity() const { return m_storageCapacity; }
    uint32_t GetStorageUsed() const { return m_storageUsed; }
    // Reserves n bytes: when capacity < used + n the capacity becomes the old
    // capacity + n rounded up to a multiple of 512 (contents kept); answers the
    // offset of the reserved bytes (the old used count).
    uint32_t ReserveStorage(uint32_t bytes);

private:
    bool ValidIndex(int index) const { return index >= 0 && size_t(index) < m_parameters.size(); }
    void ApplyPass(SEffectPass& pass);

    std::vector<std::shared_ptr<SEffectTechnique>> m_techniques;
    std::vector<SParameter> m_parameters;
    SEffectTechnique* m_activeTechnique = nullptr;
    SEffectPass* m_activePass = nullptr;
    int m_worldParam = -1;
    int m_viewParam = -1;
    int m_projParam = -1;
    int m_wvpParam = -1;
    std::unique_ptr<uint8_t[]> m_storage;
    uint32_t m_storageCapacity = 0;
    uint32_t m_storageUsed = 0;
};

// Appends one line for a stage operation: 0 "%s*%s;\n", 1 "%s+%s;\n",
// 2 "%s-%s;\n", 3 "%s;\n" (first), 4 "%s;\n" (second); any other appends
// nothing. A line that would not fit 64 characters is not appended (false).
bool AppendCombineExpression(int operation, std::string& text, const char* first, const char* second);
} // namespace Tarvo
