// The drawable base: draw keys, the load state, transforms composed with the
// owning scene object, renderability and the device states of blend modes.
#include "GfxTestSupport.h"
#include "reflection/RttiClass.h"
#include "support/LogCapture.h"

#include <algorithm>
#include <limits>

using namespace Tarvo;
using namespace Tarvo::Test;

namespace
{
// A scene object whose world matrix the test sets.
class TestOwner final : public CRttiClass
{
public:
    // Returned by reference, so a test can change world after SetParent and the drawable's next
    // GetGlobalTransform works with the new value.
    const matrix4& GetGlobalTransform() const override { return world; }
    matrix4 world;
};

// Leaves the behaviour to the base class and counts how often it reaches each hook. The load and
// reload hooks report success, so these tests exercise the successful path alone.
class CountingObject final : public CGfxObject2D
{
public:
    bool OnLoadResources() override
    {
        ++loads;
        return true;
    }
    bool ReloadBuffers() override
    {
        ++reloads;
        return true;
    }
    void ReleaseDeviceResources() override { ++releases; }
    void RestoreDeviceResources() override { ++restores; }
    int loads = 0;
    int reloads = 0;
    int releases = 0;
    int restores = 0;
};

// The offset sits in row 3, as for row vectors. The other entries keep what the default
// constructor gives, which the sums below need to be the identity.
matrix4 TranslationMatrix(float x, float y)
{
    matrix4 m;
    m.m[3][0] = x;
    m.m[3][1] = y;
    return m;
}
} // namespace

TEST(GfxObjectTest, ANewDrawableAndItsDrawKey)
{
    CountingObject object;
    EXPECT_TRUE(object.IsVisible());
    EXPECT_FALSE(object.IsLoaded());
    EXPECT_EQ(object.GetDrawOrder(), 0u);
    EXPECT_EQ(object.GetDrawPriority(), 7u);
    EXPECT_EQ(object.GetColor(), color(1, 1, 1, 1));
    EXPECT_EQ(object.GetBlendMode(), AlphaBlend::Transparent);
    EXPECT_TRUE(object.Query(12345));
    EXPECT_FALSE(object.SetSyncTimer(nullptr));

    // The priority keeps four bits: 16 is accepted but wraps to 0, neither refused nor held at 15.
    EXPECT_TRUE(object.SetDrawPriority(16));
    EXPECT_EQ(object.GetDrawPriority(), 0u);
    object.SetDrawPriority(9);
    // The order keeps the low 28 bits, so bit 28 is dropped and 5 remains. It must not leak into
    // the priority, which still reads 9 afterwards.
    EXPECT_TRUE(object.SetDrawOrder((1u << 28) + 5));
    EXPECT_EQ(object.GetDrawOrder(), 5u);
    EXPECT_EQ(object.GetDrawPriority(), 9u);
    // The key is the priority above the order: 9 << 28 gives 0x90000000, plus 5.
    EXPECT_EQ(object.GetDrawKey(), 0x90000005u);

    // Priority dominates the order.
    CountingObject low, high;
    // low keeps the default priority 7, so its key is 0x7FFFFFFF, the largest that priority
    // allows. high has order 0 and key 0x80000000, just one more, so the pair sits exactly on the
    // boundary between two priorities.
    low.SetDrawOrder(0x0FFFFFFF);
    high.SetDrawPriority(8);
    EXPECT_TRUE(CompareDrawKey(&low, &high));
    EXPECT_FALSE(CompareDrawKey(&high, &low));
}

TEST(GfxObjectTest, LoadingTwiceLoadsOnce)
{
    CountingObject object;
    // Unloading something that was never loaded reports false and changes nothing.
    EXPECT_FALSE(object.UnloadResources());
    EXPECT_TRUE(object.LoadResources());
    // False here means there was nothing to do, not that loading failed: the drawable stays loaded
    // and the hook is not run again.
    EXPECT_FALSE(object.LoadResources());
    EXPECT_EQ(object.loads, 1);
    EXPECT_TRUE(object.IsLoaded());
    EXPECT_TRUE(object.UnloadResources());
    EXPECT_FALSE(object.IsLoaded());
}

TEST(GfxObjectTest, TheGlobalTransformFollowsTheOwnerUnlessAbsolute)
{
    CountingObject object;
    auto owner = std::make_shared<TestOwner>();
    owner->world = TranslationMatrix(100, 50);
    EXPECT_TRUE(object.SetParent(owner));
    EXPECT_EQ(object.GetParent(), owner);
    object.SetTransform(TranslationMatrix(3, 4));
    // Local offset plus owner offset: 3 + 100 and 4 + 50.
    EXPECT_EQ(object.GetGlobalTransform()->m[3][0], 103.0f);
    EXPECT_EQ(object.GetGlobalTransform()->m[3][1], 54.0f);

    // An absolute transform ignores the owner, so moving the owner to 500 leaves the result at 3.
    // The parent link itself survives, as the next SetTransform shows.
    object.SetAbsoluteTransform(TranslationMatrix(3, 4));
    owner->world = TranslationMatrix(500, 500);
    EXPECT_EQ(object.GetGlobalTransform()->m[3][0], 3.0f);
    // SetTransform also ends the absolute state; the owner counts again, giving 3 + 500.
    object.SetTransform(TranslationMatrix(3, 4));
    EXPECT_EQ(object.GetGlobalTransform()->m[3][0], 503.0f);

    // The local transform comes first, then the owner's: an owner scaled by 2
    // doubles the local offset.
    owner->world = matrix4();
    owner->world.m[0][0] = 2.0f;
    owner->world.m[1][1] = 2.0f;
    // 3 * 2 and 4 * 2. With the factors the other way round the offset would stay 3 and 4, so
    // these values pin the multiplication order.
    EXPECT_EQ(object.GetGlobalTransform()->m[3][0], 6.0f);
    EXPECT_EQ(object.GetGlobalTransform()->m[3][1], 8.0f);
    EXPECT_EQ(object.GetGlobalTransform()->m[0][0], 2.0f);

    // This drops the last shared pointer. The drawable must therefore hold its owner weakly: the
    // parent reads as null and the local transform stands alone, without a dangling access.
    owner.reset();
    EXPECT_EQ(object.GetParent(), nullptr);
    EXPECT_EQ(object.GetGlobalTransform()->m[3][0], 3.0f);
}

TEST(GfxObjectTest, PracticallyTransparentDrawablesAreSkippedOnlyWhereTheyWouldNotShow)
{
    // The rows bracket the alpha limit for Transparent: 0.005 is skipped and 0.01 is drawn. None,
    // Subtract and ReplaceColor stay renderable at alphas where the other two modes are skipped.
    const struct
    {
        AlphaBlendMode mode;
        float alpha;
        bool renderable;
    } cases[] = {{AlphaBlend::Additive, 0.005f, false}, {AlphaBlend::Transparent, 0.005f, false},
                 {AlphaBlend::None, 0.005f, true},      {AlphaBlend::Subtract, 0.0f, true},
                 {AlphaBlend::ReplaceColor, 0.0f, true}, {AlphaBlend::Transparent, 0.01f, true}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.mode);
        CountingObject object;
        object.SetBlendMode(c.mode);
        object.SetColor(color(1, 1, 1, c.alpha));
        EXPECT_FALSE(object.IsRenderable()); // not loaded
        object.LoadResources();
        EXPECT_EQ(object.IsRenderable(), c.renderable);
        // Hiding overrides everything else, so even a loaded drawable with a renderable alpha is
        // refused.
        object.SetVisible(false);
        EXPECT_FALSE(object.IsRenderable());
    }
}

TEST(GfxObjectTest, ReloadingVisitsLoadedDrawablesOnly)
{
    // The registry is shared by the whole process and may already hold other drawables, so the
    // checks compare with this starting size instead of fixed numbers.
    const size_t before = CGfxObject::GetRegistrySize();
    {
        CountingObject loaded, idle;
        EXPECT_EQ(CGfxObject::GetRegistrySize(), before + 2);
        loaded.LoadResources();
        Tarvo::Test::LogCapture log;
        EXPECT_TRUE(CGfxObject::ForceReloadVB());
        // The message counts every registered drawable, the idle one included, although only
        // loaded ones get the reload call.
        EXPECT_EQ(log.Count("Forcing reload vertex and index data for " + std::to_string(before + 2) + " objects"),
                  1u);
        EXPECT_EQ(loaded.reloads, 1);
        EXPECT_EQ(idle.reloads, 0);

        // Device loss and its return reach the loaded drawables alone.
        CGfxObject::ReleaseAllDeviceResources();
        CGfxObject::RestoreAllDeviceResources();
        EXPECT_EQ(loaded.releases, 1);
        EXPECT_EQ(loaded.restores, 1);
        EXPECT_EQ(idle.releases, 0);
        EXPECT_EQ(idle.restores, 0);
    }
    // Leaving the inner block destroyed both drawables, and each destructor must take its entry
    // out of the registry, or later passes would visit dead objects.
    EXPECT_EQ(CGfxObject::GetRegistrySize(), before);
}

TEST_F(FrontEndTest, BlendModesSetTheirDeviceStates)
{
    Start();
    IRenderer& device = Device();
    const color tint(0.25f, 0.5f, 0.75f, 1.0f);
    // The last row is a mode with no named constant; it must end in the same states as
    // Transparent.
    const struct
    {
        AlphaBlendMode mode;
        int src, dst, op;
        bool alphaTest;
        int colorArg;
    } cases[] = {
        {AlphaBlend::None, BlendFactor::One, BlendFactor::Zero, BlendOp::Add, false, StageArg::Texture},
        {AlphaBlend::Additive, BlendFactor::SrcAlpha, BlendFactor::One, BlendOp::Add, true, StageArg::Texture},
        {AlphaBlend::Subtract, BlendFactor::SrcAlpha, BlendFactor::One, BlendOp::RevSubtract, true,
         StageArg::Texture},
        {AlphaBlend::ReplaceColor, BlendFactor::SrcAlpha, BlendFactor::InvSrcAlpha, BlendOp::Add, false,
         StageArg::Constant},
        {AlphaBlend::Transparent, BlendFactor::SrcAlpha, BlendFactor::InvSrcAlpha, BlendOp::Add, false,
         StageArg::Texture},
        {42, BlendFactor::SrcAlpha, BlendFactor::InvSrcAlpha, BlendOp::Add, false, StageArg::Texture},
    };
    for (const auto& c : cases)
    {
        // Each row starts from the same states. Otherwise a state left by the row before, such as
        // the constant colour argument of ReplaceColor, could hide or cause a mismatch.
        SCOPED_TRACE(c.mode);
        // The standing states of a 2D frame.
        device.SetSrcBlend(BlendFactor::SrcAlpha);
        device.SetDstBlend(BlendFactor::InvSrcAlpha);
        device.SetBlendOp(BlendOp::Add);
        device.EnableAlphaTest(false);
        device.SetColorArg(0, 0, StageArg::Texture);
        CGfxObject2D::ApplyBlendMode(device, c.mode, tint);
        EXPECT_EQ(device.GetSrcBlend(), c.src);
        EXPECT_EQ(device.GetDstBlend(), c.dst);
        EXPECT_EQ(device.GetBlendOp(), c.op);
        EXPECT_EQ(device.IsAlphaTestEnabled(), c.alphaTest);
        EXPECT_EQ(device.GetColorArg(0, 0), c.colorArg);
        if (c.alphaTest)
        {
            // With a reference of 0, greater-or-equal lets every alpha from 0 up pass.
            EXPECT_EQ(device.GetAlphaCmpFunc(), CmpFunc::GreaterEqual);
            EXPECT_EQ(device.GetAlphaRefVal(), 0.0f);
        }
        if (c.mode == AlphaBlend::ReplaceColor)
        {
            // The constant colour matters only when the stage reads it, so it is checked for this
            // mode alone.
            EXPECT_EQ(device.GetStageConstColor(0), tint);
        }
    }
}

TEST(GfxObjectTest, ColoursPackAsArgb)
{
    EXPECT_EQ(ToARGB(color(1, 0, 0, 1)), 0xFFFF0000u);
    // Channels are truncated, not rounded: 0.5 * 255 = 127.5 becomes 0x7F and 0.3 * 255 = 76.5
    // becomes 0x4C. Alpha 0 leaves the top byte empty.
    EXPECT_EQ(ToARGB(color(0.5f, 0.3f, 1, 0)), 0x007F4CFFu);
}

// A colour set by content may hold any float: each channel is held within a
// byte (not a number is 0), none spills into its neighbour.
TEST(GfxObjectTest, AChannelPastAByteIsHeldWithinIt)
{
    // Converting a float that is not a number or lies outside the integer's range is undefined in
    // C++, so ToARGB has to bound each channel before the conversion.
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const struct
    {
        color value;
        uint32_t packed;
    } cases[] = {
        {color(1e30f, nan, -1e30f, 0.5f), 0x7FFF0000u},
        {color(2.0f, -1.0f, 0.5f, 1.5f), 0xFFFF007Fu},
        {color(0.0f, 1.0f, nan, -std::numeric_limits<float>::infinity()), 0x0000FF00u},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.value.r << ":" << c.value.g << ":" << c.value.b << ":" << c.value.a);
        // In the first row alpha 0.5 gives 7F, the huge red FF, and the not-a-number green and the
        // negative blue both 00.
        EXPECT_EQ(ToARGB(c.value), c.packed);
    }
}
