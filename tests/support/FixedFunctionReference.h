#pragma once
// A per-pixel reference of the fixed-function pipeline that tests compare
// drawn pixels with: the texture-stage combiner, lighting in the form with no
// lights, the alpha test and the blend equation, evaluated in floating point
// from 8-bit inputs and rounded once at the end, as the formulas are documented:
//
//   stage:  colour = op(arg1.rgb, arg2.rgb), alpha = op(arg1.a, arg2.a), each
//           clamped to 0..1; MODULATE a*b, ADD a+b, SUBTRACT a-b, SELECTARG1 a,
//           SELECTARG2 b. CURRENT is the diffuse colour at the first stage and
//           the previous stage's result after it; the cascade ends at the first
//           stage whose colour operation is DISABLE (an alpha operation DISABLE
//           keeps CURRENT's alpha). A stage without a texture samples opaque white.
//   light:  with lighting on and no lights, rgb = ambient * material ambient +
//           material emissive (clamped), alpha = the vertex diffuse alpha.
//   test:   the pixel is dropped unless round(alpha * 255) <func> reference.
//   blend:  result = src * srcFactor <op> dst * dstFactor (MIN and MAX ignore
//           the factors), one equation for colour and alpha, clamped to 0..1.
//
// Self-contained (no engine or platform header), so that any test can use it.
// The enumerations are listed in the order 0, 1, 2, ... of their values.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <vector>

namespace Tarvo::Test
{
struct RgbaF
{
    float r = 0.0f;
    float g = 0.0f;
    float b = 0.0f;
    float a = 0.0f;
};

struct Rgba8
{
    uint8_t r = 0;
    uint8_t g = 0;
    uint8_t b = 0;
    uint8_t a = 0;
};

inline RgbaF ToFloat(Rgba8 c)
{
    return {c.r / 255.0f, c.g / 255.0f, c.b / 255.0f, c.a / 255.0f};
}

inline uint8_t ToByte(float v)
{
    return static_cast<uint8_t>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f));
}

inline Rgba8 ToBytes(RgbaF c)
{
    return {ToByte(c.r), ToByte(c.g), ToByte(c.b), ToByte(c.a)};
}

// From a packed 0xAARRGGBB value.
inline Rgba8 FromArgb(uint32_t argb)
{
    return {static_cast<uint8_t>(argb >> 16), static_cast<uint8_t>(argb >> 8), static_cast<uint8_t>(argb),
            static_cast<uint8_t>(argb >> 24)};
}

// Largest difference of the colour channels (and of alpha when withAlpha).
inline int ChannelDistance(Rgba8 x, Rgba8 y, bool withAlpha = false)
{
    int d = std::max({std::abs(x.r - y.r), std::abs(x.g - y.g), std::abs(x.b - y.b)});
    if (withAlpha)
        d = std::max(d, std::abs(x.a - y.a));
    return d;
}

enum class StageOp
{
    Modulate,
    Add,
    Subtract,
    SelectArg1,
    SelectArg2,
    Disable,
};

enum class StageArg
{
    Current,
    Texture,
    Constant,
    Diffuse,
};

struct StageSetup
{
    StageOp colorOp = StageOp::Modulate;
    StageArg colorArg1 = StageArg::Texture;
    StageArg colorArg2 = StageArg::Current;
    StageOp alphaOp = StageOp::Modulate;
    StageArg alphaArg1 = StageArg::Texture;
    StageArg alphaArg2 = StageArg::Current;
    RgbaF constant{};
    RgbaF texel{1.0f, 1.0f, 1.0f, 1.0f}; // what the stage samples (white without a texture)
};

enum class CompareFunc
{
    Never,
    Less,
    Equal,
    LessEqual,
    Greater,
    NotEqual,
    GreaterEqual,
    Always,
};

enum class BlendFactor
{
    Zero,
    One,
    SrcColor,
    InvSrcColor,
    SrcAlpha,
    InvSrcAlpha,
    DestAlpha,
    InvDestAlpha,
    DestColor,
    InvDestColor,
    BlendFactor,
    InvBlendFactor,
};

enum class BlendOp
{
    Add,
    Subtract,
    RevSubtract,
    Min,
    Max,
};

namespace FixedFunctionDetail
{
inline float Pick(StageArg arg, const StageSetup& stage, const RgbaF& current, const RgbaF& diffuse,
                  int channel)
{
    const RgbaF* c = &current;
    switch (arg)
    {
    case StageArg::Texture:
        c = &stage.texel;
        break;
    case StageArg::Constant:
        c = &stage.constant;
        break;
    case StageArg::Diffuse:
        c = &diffuse;
        break;
    case StageArg::Current:
        break;
    }
    const float v[4] = {c->r, c->g, c->b, c->a};
    return v[channel];
}

inline float Apply(StageOp op, float a1, float a2, float current)
{
    float r = current;
    switch (op)
    {
    case StageOp::Modulate:
        r = a1 * a2;
        break;
    case StageOp::Add:
        r = a1 + a2;
        break;
    case StageOp::Subtract:
        r = a1 - a2;
        break;
    case StageOp::SelectArg1:
        r = a1;
        break;
    case StageOp::SelectArg2:
        r = a2;
        break;
    case StageOp::Disable:
        break;
    }
    return std::clamp(r, 0.0f, 1.0f);
}

inline float Factor(BlendFactor f, const RgbaF& src, const RgbaF& dst, const RgbaF& blendFactor, int channel)
{
    const float s[4] = {src.r, src.g, src.b, src.a};
    const float d[4] = {dst.r, dst.g, dst.b, dst.a};
    const float k[4] = {blendFactor.r, blendFactor.g, blendFactor.b, blendFactor.a};
    switch (f)
    {
    case BlendFactor::Zero:
        return 0.0f;
    case BlendFactor::One:
        return 1.0f;
    case BlendFactor::SrcColor:
        return s[channel];
    case BlendFactor::InvSrcColor:
        return 1.0f - s[channel];
    case BlendFactor::SrcAlpha:
        return src.a;
    case BlendFactor::InvSrcAlpha:
        return 1.0f - src.a;
    case BlendFactor::DestAlpha:
        return dst.a;
    case BlendFactor::InvDestAlpha:
        return 1.0f - dst.a;
    case BlendFactor::DestColor:
        return d[channel];
    case BlendFactor::InvDestColor:
        return 1.0f - d[channel];
    case BlendFactor::BlendFactor:
        return k[channel];
    case BlendFactor::InvBlendFactor:
        return 1.0f - k[channel];
    }
    return 0.0f;
}
} // namespace FixedFunctionDetail

// The colour leaving the stage cascade.
inline RgbaF CombineStages(const RgbaF& diffuse, const std::vector<StageSetup>& stages)
{
    using namespace FixedFunctionDetail;
    RgbaF current = diffuse;
    for (const StageSetup& stage : stages)
    {
        if (stage.colorOp == StageOp::Disable)
            break;
        float out[4];
        for (int ch = 0; ch < 4; ++ch)
        {
            const bool alpha = ch == 3;
            const StageOp op = alpha ? stage.alphaOp : stage.colorOp;
            const float a1 = Pick(alpha ? stage.alphaArg1 : stage.colorArg1, stage, current, diffuse, ch);
            const float a2 = Pick(alpha ? stage.alphaArg2 : stage.colorArg2, stage, current, diffuse, ch);
            const float cur[4] = {current.r, current.g, current.b, current.a};
            out[ch] = Apply(op, a1, a2, cur[ch]);
        }
        current = {out[0], out[1], out[2], out[3]};
    }
    return current;
}

// The diffuse colour under lighting with no lights.
inline RgbaF LitDiffuse(const RgbaF& vertexDiffuse, const RgbaF& ambient, const RgbaF& materialAmbient,
                        const RgbaF& materialEmissive = {})
{
    auto channel = [](float a, float m, float e) { return std::clamp(a * m + e, 0.0f, 1.0f); };
    return {channel(ambient.r, materialAmbient.r, materialEmissive.r),
            channel(ambient.g, materialAmbient.g, materialEmissive.g),
            channel(ambient.b, materialAmbient.b, materialEmissive.b), vertexDiffuse.a};
}

inline bool AlphaTestPasses(float alpha, CompareFunc func, int reference)
{
    const int a = static_cast<int>(std::lround(std::clamp(alpha, 0.0f, 1.0f) * 255.0f));
    switch (func)
    {
    case CompareFunc::Never:
        return false;
    case CompareFunc::Less:
        return a < reference;
    case CompareFunc::Equal:
        return a == reference;
    case CompareFunc::LessEqual:
        return a <= reference;
    case CompareFunc::Greater:
        return a > reference;
    case CompareFunc::NotEqual:
        return a != reference;
    case CompareFunc::GreaterEqual:
        return a >= reference;
    case CompareFunc::Always:
        return true;
    }
    return true;
}

inline RgbaF BlendPixel(const RgbaF& src, const RgbaF& dst, BlendFactor srcFactor, BlendFactor dstFactor,
                        BlendOp op, const RgbaF& blendFactor = {})
{
    using namespace FixedFunctionDetail;
    const float s[4] = {src.r, src.g, src.b, src.a};
    const float d[4] = {dst.r, dst.g, dst.b, dst.a};
    float out[4];
    for (int ch = 0; ch < 4; ++ch)
    {
        const float sf = Factor(srcFactor, src, dst, blendFactor, ch);
        const float df = Factor(dstFactor, src, dst, blendFactor, ch);
        float r = 0.0f;
        switch (op)
        {
        case BlendOp::Add:
            r = s[ch] * sf + d[ch] * df;
            break;
        case BlendOp::Subtract:
            r = s[ch] * sf - d[ch] * df;
            break;
        case BlendOp::RevSubtract:
            r = d[ch] * df - s[ch] * sf;
            break;
        case BlendOp::Min:
            r = std::min(s[ch], d[ch]);
            break;
        case BlendOp::Max:
            r = std::max(s[ch], d[ch]);
            break;
        }
        out[ch] = std::clamp(r, 0.0f, 1.0f);
    }
    return {out[0], out[1], out[2], out[3]};
}

// Everything that decides one pixel.
struct PixelInputs
{
    RgbaF diffuse{1.0f, 1.0f, 1.0f, 1.0f}; // the vertex colour at the pixel
    bool lighting = false;
    RgbaF ambient{};
    RgbaF materialAmbient{1.0f, 1.0f, 1.0f, 1.0f};
    std::vector<StageSetup> stages; // from stage 0; missing stages are disabled
    bool alphaTest = false;
    CompareFunc alphaFunc = CompareFunc::Always;
    int alphaReference = 0;
    bool blending = false;
    BlendFactor srcBlend = BlendFactor::One;
    BlendFactor dstBlend = BlendFactor::Zero;
    BlendOp blendOp = BlendOp::Add;
    RgbaF blendFactor{};
    Rgba8 destination{};      // what the target held
    bool opaqueTarget = true; // a target without alpha: its alpha reads 1
};

// The pixel the target holds afterwards.
inline Rgba8 EvaluatePixel(const PixelInputs& in)
{
    RgbaF dst = ToFloat(in.destination);
    if (in.opaqueTarget)
        dst.a = 1.0f;
    const RgbaF diffuse = in.lighting ? LitDiffuse(in.diffuse, in.ambient, in.materialAmbient) : in.diffuse;
    const RgbaF src = CombineStages(diffuse, in.stages);
    if (in.alphaTest && !AlphaTestPasses(src.a, in.alphaFunc, in.alphaReference))
        return ToBytes(dst);
    RgbaF out =
        in.blending ? BlendPixel(src, dst, in.srcBlend, in.dstBlend, in.blendOp, in.blendFactor) : src;
    if (in.opaqueTarget)
        out.a = 1.0f;
    return ToBytes(out);
}
} // namespace Tarvo::Test
