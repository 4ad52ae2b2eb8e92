#pragma once
// Device states the textured 2D drawables share around their draw: the set
// each saves before it changes anything and puts back afterwards, and the
// texture stage that multiplies the alpha by an image's alpha mask.
#include "render/IRenderer.h"

namespace Tarvo
{
// Z-buffer, alpha test (on, function, reference), blend factors and
// operation, colour argument 0 of stages 0 and 1, alpha arguments 0 and 1 of
// stage 1, colour and alpha operation of stage 1, constant colour of stage 0.
struct SGfxSavedStates
{
    bool zBuffer = false;
    bool alphaTest = false;
    int alphaFunc = 0;
    float alphaRef = 0.0f;
    int srcBlend = 0;
    int dstBlend = 0;
    int blendOp = 0;
    int colorArg0 = 0;
    int colorArg1 = 0;
    int alphaArg10 = 0;
    int alphaArg11 = 0;
    int colorOp1 = 0;
    int alphaOp1 = 0;
    color constColor;

    void Save(IRenderer& device)
    {
        zBuffer = device.IsZBufferEnabled();
        alphaTest = device.IsAlphaTestEnabled();
        alphaFunc = device.GetAlphaCmpFunc();
        alphaRef = device.GetAlphaRefVal();
        srcBlend = device.GetSrcBlend();
        dstBlend = device.GetDstBlend();
        blendOp = device.GetBlendOp();
        colorArg0 = device.GetColorArg(0, 0);
        colorArg1 = device.GetColorArg(1, 0);
        alphaArg10 = device.GetAlphaArg(1, 0);
        alphaArg11 = device.GetAlphaArg(1, 1);
        colorOp1 = device.GetColorOp(1);
        alphaOp1 = device.GetAlphaOp(1);
        constColor = device.GetStageConstColor(0);
    }
    // Puts every saved state back, then switches stage 1 off without a texture.
    void Restore(IRenderer& device) const
    {
        device.EnableZBuffer(zBuffer);
        device.EnableAlphaTest(alphaTest);
        device.SetAlphaCmpFunc(alphaFunc);
        device.SetAlphaRefVal(alphaRef);
        device.SetSrcBlend(srcBlend);
        device.SetDstBlend(dstBlend);
        device.SetBlendOp(blendOp);
        device.SetStageConstColor(0, constColor);
        device.SetColorArg(0, 0, colorArg0);
        device.SetColorArg(1, 0, colorArg1);
        device.SetAlphaArg(1, 0, alphaArg10);
        device.SetAlphaArg(1, 1, alphaArg11);
        device.SetColorOp(1, colorOp1);
        device.SetAlphaOp(1, alphaOp1);
        device.EnableStage(1, false);
        device.SetTexture(1, nullptr);
    }
};

// The stage keeps the colour and multiplies the alpha by the mask's alpha
// (argument 4 reads the stage's texture), with the given alpha operation.
inline void SetAlphaMaskStage(IRenderer& device, uint8_t stage, const std::shared_ptr<ITexture>& mask,
                              int alphaOp = 0)
{
    device.EnableStage(stage, true);
    device.SetTexture(stage, mask);
    device.SetAlphaArg(stage, 0, 4);
    device.SetAlphaArg(stage, 1, 0);
    device.SetAlphaOp(stage, alphaOp);
    device.SetColorArg(stage, 0, 0);
    device.SetColorOp(stage, 3);
}
} // namespace Tarvo
