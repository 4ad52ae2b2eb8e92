// Effects are dormant on both devices (nothing creates them), but behave as
// documented when built by hand: parameters and their storage, techniques and
// passes, the states a pass saves and restores, constant uploads.
#include "RenderTestSupport.h"
#include "render/Effect.h"

#include <gtest/gtest.h>

#include <cstring>
#include <map>

using namespace Tarvo;
using namespace Tarvo::Test;

namespace
{
using EffectTest = RendererTest;

// A program with named constants of given sizes; records what it is given.
class FakeProgram : public cShader
{
public:
    // Handles are addresses of the sizes inside this map, so the map must stay unchanged while any
    // handle is in use.
    explicit FakeProgram(std::map<std::string, uint32_t> sizes) : m_sizes(std::move(sizes)) {}
    void Release() override {}
    Handle GetConstant(const std::string& name) override
    {
        // The answer is the address of the mapped size, or null for an unknown name. Two constants
        // of equal size still get different handles, because each has its own map node.
        const auto found = m_sizes.find(name);
        return found == m_sizes.end() ? nullptr : &found->second;
    }
    bool Bind() override { return true; }
    void Unbind() override {}
    void SetFloat(Handle handle, float value) override { floats[Name(handle)] = value; }
    void SetFloatArray(Handle handle, const float* values, uint32_t count) override
    {
        // The values are copied, so the record stays readable after the caller's buffer is gone. A
        // later upload to the same constant replaces it.
        arrays[Name(handle)].assign(values, values + count);
    }
    void SetMatrix(Handle handle, const float* matrix) override { arrays[Name(handle)].assign(matrix, matrix + 16); }
    void SetMatrixArray(Handle handle, const float* matrices, uint32_t count) override
    {
        // The count is in matrices, not floats: 3 matrices record 48 values.
        arrays[Name(handle)].assign(matrices, matrices + 16 * count);
    }
    // Reads the size straight through the handle, so it must be a non-null one that GetConstant of
    // this program returned.
    uint32_t GetConstantSize(Handle handle) override { return *static_cast<const uint32_t*>(handle); }

    std::map<std::string, float> floats;
    std::map<std::string, std::vector<float>> arrays;

private:
    std::string Name(Handle handle) const
    {
        // Looks the handle up by address rather than by value, as sizes may repeat. A handle from
        // elsewhere is recorded under "?".
        for (const auto& [name, size] : m_sizes)
            if (&size == handle)
                return name;
        return "?";
    }
    std::map<std::string, uint32_t> m_sizes;
};

// Builds a pass whose vertex and pixel constants all resolve in the one program given. Each pair
// names the effect's parameter first and the program's constant second, so parameter "Bones" takes
// its size from "c_bones".
std::shared_ptr<SEffectPass> MakePass(const std::shared_ptr<FakeProgram>& program)
{
    auto pass = std::make_shared<SEffectPass>();
    pass->name = "P0";
    pass->program = program;
    pass->vertexConstants = {{"WorldTrans", "c_world"}, {"Scale", "c_scale"}, {"Bones", "c_bones"}};
    pass->pixelConstants = {{"Tint", "c_tint"}};
    // Both values differ from what the renderer holds outside the pass (blending on, no culling),
    // so a state that was not applied or not restored shows up.
    pass->states = {{EffectState::AlphaBlend, 0, 0}, {EffectState::CullMode, CullMode::Clockwise, 0}};
    return pass;
}
} // namespace

TEST_F(EffectTest, DevicesCreateNoEffectsOrShaders)
{
    EXPECT_EQ(m_renderer->CreateEffect("any"), nullptr);
    EXPECT_EQ(m_renderer->CreateVertexShader("a", "b", "c"), nullptr);
    EXPECT_EQ(m_renderer->CreatePixelShader("a", "b", "c"), nullptr);
    EXPECT_EQ(m_renderer->CreateShaderProgram(nullptr, nullptr), nullptr);
}

TEST_F(EffectTest, StorageGrowsInBlocksOf512AndKeepsItsContents)
{
    cEffect effect;
    // The result is the offset where the reserved block starts: 0 for the first, 100 for the
    // second. The second ends at 600, past 512, so the capacity moves to 1024.
    EXPECT_EQ(effect.ReserveStorage(100), 0u);
    EXPECT_EQ(effect.GetStorageCapacity(), 512u);
    EXPECT_EQ(effect.ReserveStorage(500), 100u);
    EXPECT_EQ(effect.GetStorageCapacity(), 1024u);
    EXPECT_EQ(effect.GetStorageUsed(), 600u);

    // A parameter on an effect without techniques has no room: every setter fails.
    const int index = effect.GetParameter("Nothing");
    // The name is still registered and gets a valid index; only its capacity is 0.
    EXPECT_EQ(effect.GetParameterInfo(index)->capacity, 0);
    EXPECT_FALSE(effect.SetFloat(index, 1.0f));
    const float m[16] = {};
    EXPECT_FALSE(effect.SetMatrix(index, m));
    // Even a count of 0, which needs no bytes, is refused here.
    EXPECT_FALSE(effect.SetMatrixArray(index, m, 0));
    // Only one parameter exists, so -1 and 7 lie outside the valid indices on either side.
    EXPECT_FALSE(effect.SetFloat(-1, 1.0f));
    EXPECT_FALSE(effect.SetFloat(7, 1.0f));
    // Asking for a known name again gives the existing index and adds no second parameter.
    EXPECT_EQ(effect.GetParameter("Nothing"), index);
}

TEST_F(EffectTest, ParametersTakeTheLargestConstantAndCheckTheirCapacity)
{
    // Sizes are in bytes: 64 is one matrix of 16 floats, 192 three matrices, 4 one float and 16
    // four floats.
    auto program = std::make_shared<FakeProgram>(
        std::map<std::string, uint32_t>{{"c_world", 64}, {"c_scale", 4}, {"c_bones", 192}, {"c_tint", 16}});
    auto technique = std::make_shared<SEffectTechnique>();
    technique->name = "T";
    technique->passes.push_back(MakePass(program));
    cEffect effect;
    effect.AddTechnique(technique);

    const int bones = effect.GetParameter("Bones");
    EXPECT_EQ(effect.GetParameterInfo(bones)->capacity, 192);
    float matrices[48];
    // Each element holds its own index, so the 47 read back later identifies the last float of the
    // third matrix.
    for (int i = 0; i < 48; ++i)
        matrices[i] = float(i);
    // Three matrices of 64 bytes fill the 192 exactly, while the four tried next need 256 and are
    // refused.
    EXPECT_TRUE(effect.SetMatrixArray(bones, matrices, 3));
    float four[64] = {};
    EXPECT_FALSE(effect.SetMatrixArray(bones, four, 4));
    const int scale = effect.GetParameter("Scale");
    EXPECT_TRUE(effect.SetFloat(scale, 2.5f));
    // Two floats need 8 bytes and the constant has 4.
    EXPECT_FALSE(effect.SetFloatArray(scale, four, 2));
    // Growing the storage keeps the first parameter's data.
    const int tint = effect.GetParameter("Tint");
    const float rgba[4] = {1, 0.5f, 0.25f, 1};
    EXPECT_TRUE(effect.SetFloatArray(tint, rgba, 4));
    float read[48];
    // The data is read only after Scale and Tint were written and the four-matrix call was
    // refused, so it shows that none of them disturbed the three matrices.
    std::memcpy(read, effect.GetParameterData(bones), sizeof(read));
    EXPECT_EQ(read[47], 47.0f);
    EXPECT_EQ(effect.GetParameterInfo(bones)->type, cEffect::MatrixArray);
    // The count is still that of the last accepted call, not the refused 4.
    EXPECT_EQ(effect.GetParameterInfo(bones)->count, 3u);
}

TEST_F(EffectTest, PassesSetStatesUploadConstantsAndRestoreOnEnd)
{
    auto program = std::make_shared<FakeProgram>(
        std::map<std::string, uint32_t>{{"c_world", 64}, {"c_scale", 4}, {"c_bones", 192}, {"c_tint", 16}});
    auto technique = std::make_shared<SEffectTechnique>();
    technique->passes.push_back(MakePass(program));
    cEffect effect;
    effect.AddTechnique(technique);
    // After this call the world matrix set on the renderer reaches "c_world" through the
    // WorldTrans parameter, with no setter called for it here.
    ASSERT_TRUE(effect.InitTransformParams());
    const int scale = effect.GetParameter("Scale");
    effect.SetFloat(scale, 3.0f);

    // Passes belong to the technique that has been begun; until then there are none to count or
    // begin.
    EXPECT_FALSE(effect.BeginPass(0)); // no technique
    EXPECT_EQ(effect.GetPassCount(), 0u);
    matrix4 world;
    // Row 3, column 0 is element 3 * 4 + 0 = 12 of the flat array, the one checked after the
    // upload.
    world.m[3][0] = 7.0f;
    m_renderer->SetWorldTransform(world);
    ASSERT_TRUE(effect.BeginTechnique(0));
    // Techniques do not nest: one must be ended before another begin succeeds.
    EXPECT_FALSE(effect.BeginTechnique(0));
    EXPECT_EQ(effect.GetPassCount(), 1u);
    EXPECT_FALSE(effect.BeginPass(1));
    ASSERT_TRUE(effect.BeginPass(0));
    // An open pass cannot be begun a second time.
    EXPECT_FALSE(effect.BeginPass(0));
    EXPECT_FALSE(m_renderer->IsAlphaBlendEnabled());
    EXPECT_EQ(m_renderer->GetCullMode(), CullMode::Clockwise);
    // The value was set before the pass began and has reached the program by the time BeginPass
    // returns, without any draw.
    EXPECT_EQ(program->floats["c_scale"], 3.0f);
    ASSERT_EQ(program->arrays["c_world"].size(), 16u);
    EXPECT_EQ(program->arrays["c_world"][12], 7.0f);
    effect.EndPass();
    EXPECT_TRUE(m_renderer->IsAlphaBlendEnabled());
    EXPECT_EQ(m_renderer->GetCullMode(), CullMode::None);
    effect.EndTechnique();
    EXPECT_TRUE(effect.BeginTechnique(0));

    // The technique is still begun at this point; Release must cope with that and leave no
    // techniques, passes or storage.
    effect.Release();
    EXPECT_EQ(effect.GetTechniqueCount(), 0u);
    EXPECT_EQ(effect.GetPassCount(), 0u);
    EXPECT_EQ(effect.GetStorageCapacity(), 0u);
}

namespace
{
// A renderer whose shader creators make what each case allows, and tell what
// they were given.
class ShaderMakingRenderer : public InspectableNullRenderer
{
public:
    std::shared_ptr<IRendererRes> CreateVertexShader(const std::string& source, const std::string& entry,
                                                     const std::string& profile) override
    {
        // Each creator records the call before deciding its result, so refused requests are listed
        // too.
        asked.push_back("vs " + source + " " + entry + " " + profile);
        return makesVertex ? std::make_shared<cVertexShader>() : nullptr;
    }
    std::shared_ptr<IRendererRes> CreatePixelShader(const std::string& source, const std::string& entry,
                                                    const std::string& profile) override
    {
        asked.push_back("ps " + source + " " + entry + " " + profile);
        return makesPixel ? std::make_shared<cPixelShader>() : nullptr;
    }
    std::shared_ptr<IRendererRes> CreateShaderProgram(const std::shared_ptr<IRendererRes>& vertexShader,
                                                      const std::shared_ptr<IRendererRes>& pixelShader) override
    {
        // Names only the shaders that are not null, so the text shows whether both arrived.
        asked.push_back(std::string("program") + (vertexShader ? " vs" : "") + (pixelShader ? " ps" : ""));
        if (!makesProgram)
            return nullptr;
        // Kept so that the test can check that the pass holds this very object.
        madeProgram = std::make_shared<FakeProgram>(std::map<std::string, uint32_t>{});
        return madeProgram;
    }
    bool makesVertex = true;
    bool makesPixel = true;
    bool makesProgram = true;
    std::vector<std::string> asked;
    std::shared_ptr<FakeProgram> madeProgram;
};
} // namespace

TEST(EffectPassProgram, IsMadeFromBothShadersOrNotAtAll)
{
    struct SCase
    {
        bool vertex, pixel, program;
        std::vector<std::string> asked;
    };
    const std::vector<std::string> all = {"vs vsrc vmain vs_2_0", "ps psrc pmain ps_2_0", "program vs ps"};
    // A failed vertex shader does not stop the request for the pixel shader, but the program is
    // requested only when both exist. In the second case all three are requested and the last
    // fails.
    const SCase cases[] = {
        {true, true, true, all},
        {true, true, false, all},
        {false, true, true, {all[0], all[1]}},
        {true, false, true, {all[0], all[1]}},
    };
    for (const SCase& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.vertex << c.pixel << c.program);
        ShaderMakingRenderer renderer;
        renderer.makesVertex = c.vertex;
        renderer.makesPixel = c.pixel;
        renderer.makesProgram = c.program;
        SEffectPass pass;
        // The pass starts with a program, so a null afterwards shows that a failed attempt drops
        // the earlier one.
        pass.program = std::make_shared<FakeProgram>(std::map<std::string, uint32_t>{});
        const bool made = pass.MakeProgram(renderer, {"vsrc", "vmain", "vs_2_0"}, {"psrc", "pmain", "ps_2_0"});
        const bool expected = c.vertex && c.pixel && c.program;
        EXPECT_EQ(made, expected);
        EXPECT_EQ(renderer.asked, c.asked);
        if (expected)
            EXPECT_EQ(pass.program, renderer.madeProgram);
        else
            EXPECT_EQ(pass.program, nullptr) << "a pass whose program cannot be made binds none";
    }
}

TEST(CombineExpressionTest, OneLinePerOperation)
{
    std::string text;
    const int ops[] = {0, 1, 2, 3, 4, 5};
    // Six calls succeed but the text holds five lines, so a true result does not mean that a line
    // was added.
    for (int op : ops)
        EXPECT_TRUE(AppendCombineExpression(op, text, "a", "b"));
    EXPECT_EQ(text, "a*b;\na+b;\na-b;\na;\nb;\n");
    const std::string longName(70, 'x');
    // An expression with a 70-character name is refused whole: no part of it is left in the text.
    EXPECT_FALSE(AppendCombineExpression(0, text, longName.c_str(), "b"));
    EXPECT_EQ(text, "a*b;\na+b;\na-b;\na;\nb;\n");
}
