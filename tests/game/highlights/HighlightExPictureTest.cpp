// The two highlights as the Direct3D 9 back end draws them on an X server of
// the test program's own, against pictures the test composes from the spot
// picture's own pixels and the stated rules. The highlight: its mesh of five
// quads, each two triangles whose corners carry the spot picture's points
// (0.05 and 0.95 at the screen's corners, 0.1 and 0.9 at the spot's), so the
// spot shows the picture's inner part and the bands around it the picture's
// border, drawn white at "Max alpha" / 255. The extended highlight: the spot's square shows the
// picture's part (0.1, 0.1) to (0.9, 0.9), and every cover rectangle around
// it stretches the dark strip, u 0.05 to 0.95 and v 0.05 to 0.1, from its top
// left to its bottom right corner; the texels are filtered bilinearly, tinted
// white at the highlight's largest alpha and blended by alpha over the black
// of the viewport. The spot picture changes from texel to texel, so a cover
// that showed one texture point, or the strip turned or shifted, cannot pass.
// Runs in a process of its own (it switches SDL to X11). With
// TARVO_TEST_PICTURE_DIR set, the drawn and the composed pictures are kept.
#include "gfx/GfxPictureSupport.h"

#include "game/actions/ActionTestSupport.h"
#include "game/highlights/HighLight.h"
#include "game/highlights/HighLightEx.h"
#include "reflection/Property.h"
#include "scene/Hierarchy.h"
#include "scene2d/BaseScene2D.h"
#include "support/FakeScreenProject.h"
#include "widgets/Panel.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

using namespace Tarvo;
using namespace Tarvo::Test;

// The system's X, message-bus and OpenGL libraries keep allocations until the
// process ends; the leak check leaves them out of this program's report.
extern "C" const char* __lsan_default_suppressions()
{
    return "leak:libdbus-1.so\nleak:libX11.so\nleak:libGLX_mesa.so\nleak:swrast_dri.so\nleak:libLLVM\n";
}

namespace
{
constexpr int kSide = 32; // the spot picture
constexpr int kMaxAlpha = 215;

// Red grows to the right, green steeply over the top rows (where the strip
// lies) and then falls, blue falls to the right and down; opaque.
Rgba8 SpotTexel(int x, int y)
{
    const int green = y < 4 ? 30 + 60 * y : 230 - 5 * (y - 4);
    return Rgba8{uint8_t(8 + 7 * x), uint8_t(green), uint8_t(200 - 4 * x - 2 * y), 255};
}

// The picture sampled at (u, v) with bilinear filtering: texel centres at
// half-integer coordinates, the four nearest texels weighted by distance.
Rgba8 Bilinear(const SPicture& picture, float u, float v)
{
    const float x = u * float(picture.width) - 0.5f;
    const float y = v * float(picture.height) - 0.5f;
    const int x0 = int(std::floor(x));
    const int y0 = int(std::floor(y));
    const float fx = x - float(x0);
    const float fy = y - float(y0);
    const auto at = [&](int tx, int ty) -> const Rgba8&
    { return picture.At(std::clamp(tx, 0, picture.width - 1), std::clamp(ty, 0, picture.height - 1)); };
    const auto mix = [&](uint8_t Rgba8::*channel)
    {
        const float top = float(at(x0, y0).*channel) * (1.0f - fx) + float(at(x0 + 1, y0).*channel) * fx;
        const float bottom = float(at(x0, y0 + 1).*channel) * (1.0f - fx) + float(at(x0 + 1, y0 + 1).*channel) * fx;
        return uint8_t(std::lround(top * (1.0f - fy) + bottom * fy));
    };
    return Rgba8{mix(&Rgba8::r), mix(&Rgba8::g), mix(&Rgba8::b), mix(&Rgba8::a)};
}

// Sets a field from its text form.
void SetText(CRttiClass& object, const std::string& field, const std::string& text)
{
    const std::shared_ptr<IProperty> property = object.FindProperty(field, "");
    ASSERT_NE(property, nullptr) << field;
    ASSERT_TRUE(property->SetFromString(text)) << field << " = " << text;
}

struct SQuad
{
    int left, top, right, bottom; // screen pixels
    float u0, v0, u1, v1;         // the picture's part, top left to bottom right
};

// A rectangle showing the picture's part stretched over it, each pixel sampled
// at its centre.
void ComposeQuad(SPicture& canvas, const SPicture& picture, const SQuad& q, const RgbaF& tint)
{
    for (int y = q.top; y < q.bottom; ++y)
        for (int x = q.left; x < q.right; ++x)
        {
            const float u = q.u0 + (q.u1 - q.u0) * (float(x) + 0.5f - float(q.left)) / float(q.right - q.left);
            const float v = q.v0 + (q.v1 - q.v0) * (float(y) + 0.5f - float(q.top)) / float(q.bottom - q.top);
            BlendInto(canvas, x, y, AlphaBlended(tint, {TextureStage(Bilinear(picture, u, v))}));
        }
}

class HighlightExPicturesIsolated : public D3d9FrontEndTest
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(RegisterFlowTestClasses());
        D3d9FrontEndTest::SetUp();
    }
    void TearDown() override
    {
        if (m_hierarchy && m_hierarchy->IsAlive())
            m_hierarchy->Finalize();
        m_hierarchy.reset();
        D3d9FrontEndTest::TearDown();
    }
    std::shared_ptr<CHierarchy> m_hierarchy;
};

class HighlightPicturesIsolated : public HighlightExPicturesIsolated
{
};

// A corner of the highlight's mesh: its screen point and its spot picture point.
struct SCorner
{
    float x, y, u, v;
};

// The triangle's picture point at the screen point (px, py), when the
// triangle holds it (edges included).
bool PointInTriangle(const SCorner& a, const SCorner& b, const SCorner& c, float px, float py, float& u, float& v)
{
    const float d = (b.y - c.y) * (a.x - c.x) + (c.x - b.x) * (a.y - c.y);
    if (d == 0.0f)
        return false;
    const float wa = ((b.y - c.y) * (px - c.x) + (c.x - b.x) * (py - c.y)) / d;
    const float wb = ((c.y - a.y) * (px - c.x) + (a.x - c.x) * (py - c.y)) / d;
    const float wc = 1.0f - wa - wb;
    const float eps = -1e-5f;
    if (wa < eps || wb < eps || wc < eps)
        return false;
    u = wa * a.u + wb * b.u + wc * c.u;
    v = wa * a.v + wb * b.v + wc * c.v;
    return true;
}
} // namespace

// One spot of radius 60 on (400, 300) of a 1024 x 768 screen: its square is
// (340, 240) to (460, 360), and the cover is the band above it, the two
// pieces beside it and the band below it.
TEST_F(HighlightExPicturesIsolated, TheCoverStretchesTheSpotPicturesDarkStripAroundTheHole)
{
    SPicture picture(kSide, kSide, Rgba8{});
    for (int y = 0; y < kSide; ++y)
        for (int x = 0; x < kSide; ++x)
            picture.At(x, y) = SpotTexel(x, y);
    ASSERT_TRUE(WritePngPicture(m_dir.Path() / "Game" / "spot.png", picture));
    ASSERT_TRUE(StartD3d9());
    CKelm::GetServiceSlots().renderer = m_renderer;

    m_hierarchy = CreateHierarchy(false);
    m_hierarchy->SetProject(std::make_shared<FakeScreenProject>());
    auto screen = std::dynamic_pointer_cast<CBaseScene2D>(m_hierarchy->CreateObject("Screen", "CBaseScene2D", nullptr));
    ASSERT_NE(screen, nullptr);
    screen->SetGfxScene(m_renderer->CreateScene2D());
    auto target = std::dynamic_pointer_cast<CPanel>(m_hierarchy->CreateObject("Target", "CPanel", screen));
    auto highlight = std::dynamic_pointer_cast<CHighLightEx>(m_hierarchy->CreateObject("Ex", "CHighLightEx", screen));
    ASSERT_TRUE(target && highlight);
    auto spot = std::dynamic_pointer_cast<CHighLightSpot>(m_hierarchy->CreateObject("Spot", "CHighLightSpot", highlight));
    ASSERT_NE(spot, nullptr);
    target->SetGlobalPosition(vec2(400, 300));
    const std::shared_ptr<IProperty> spotTarget = spot->FindProperty("Target", "");
    ASSERT_TRUE(spotTarget && spotTarget->SetValue(target->GetGUID()));
    SetText(*spot, "Radius", "60");
    SetText(*highlight, "Spot texture", "spot.png");
    SetText(*highlight, "Alpha Blend Mode", "1");
    SetText(*highlight, "Max alpha", std::to_string(kMaxAlpha));
    SetText(*highlight, "Fade time", "0");
    highlight->OnLoad();
    m_hierarchy->LoadResources();
    highlight->InvokeHighlight();
    m_hierarchy->GetRoot()->Update(1.0f / 64.0f); // no fade: fully shown at once

    m_renderer->SetNextId(1);
    screen->UpdateDrawOrder();
    m_renderer->RequestScreenshot();
    m_renderer->Render();
    const SPicture drawn = Screenshot();
    ASSERT_EQ(drawn.width, 1024);
    ASSERT_EQ(drawn.height, 768);

    const float s0 = 0.05f, s1 = 0.95f, t0 = 0.05f, t1 = 0.1f; // the dark strip
    const SQuad quads[] = {
        {340, 240, 460, 360, 0.1f, 0.1f, 0.9f, 0.9f}, // the hole
        {0, 0, 1024, 240, s0, t0, s1, t1},
        {0, 240, 340, 360, s0, t0, s1, t1},
        {460, 240, 1024, 360, s0, t0, s1, t1},
        {0, 360, 1024, 768, s0, t0, s1, t1},
    };
    SPicture expected(drawn.width, drawn.height, Rgba8{0, 0, 0, 255});
    const RgbaF tint = VertexColour(color(1.0f, 1.0f, 1.0f, float(kMaxAlpha) / 255.0f));
    for (const SQuad& q : quads)
        ComposeQuad(expected, picture, q, tint);
    KeepPicturesForViewing("highlight_ex_cover", drawn, expected);

    for (const SQuad& q : quads)
    {
        SCOPED_TRACE("quad " + std::to_string(q.left) + "," + std::to_string(q.top) + " to " +
                     std::to_string(q.right) + "," + std::to_string(q.bottom));
        const SPictureDifference d = ComparePictures(drawn, expected, q.left, q.top, q.right - q.left,
                                                     q.bottom - q.top, 3);
        EXPECT_EQ(d.beyond, 0) << d.beyond << " of " << d.pixels << " pixels differ, by up to " << d.largest
                               << ", first at (" << d.firstX << ", " << d.firstY << ")";
    }
}

// A highlight of radius 60 on (400, 300) of a 1024 x 768 screen, "Max alpha"
// 200 and no background: the spot's square (340, 240) to (460, 360) and the
// four bands around it, each pixel the spot picture sampled where its
// triangle puts it, tinted white at 200 / 255 over the viewport's black.
TEST_F(HighlightPicturesIsolated, AHighlightDrawsItsBandsAndSpotAtItsMaximumAlpha)
{
    SPicture picture(kSide, kSide, Rgba8{});
    for (int y = 0; y < kSide; ++y)
        for (int x = 0; x < kSide; ++x)
            picture.At(x, y) = SpotTexel(x, y);
    ASSERT_TRUE(WritePngPicture(m_dir.Path() / "Game" / "spot.png", picture));
    ASSERT_TRUE(StartD3d9());
    CKelm::GetServiceSlots().renderer = m_renderer;

    m_hierarchy = CreateHierarchy(false);
    m_hierarchy->SetProject(std::make_shared<FakeScreenProject>());
    auto screen = std::dynamic_pointer_cast<CBaseScene2D>(m_hierarchy->CreateObject("Screen", "CBaseScene2D", nullptr));
    ASSERT_NE(screen, nullptr);
    screen->SetGfxScene(m_renderer->CreateScene2D());
    auto target = std::dynamic_pointer_cast<CPanel>(m_hierarchy->CreateObject("Target", "CPanel", screen));
    auto highlight = std::dynamic_pointer_cast<CHighLight>(m_hierarchy->CreateObject("HL", "CHighLight", screen));
    ASSERT_TRUE(target && highlight);
    target->SetGlobalPosition(vec2(400, 300));
    const std::shared_ptr<IProperty> reference = highlight->FindProperty("Target", "");
    ASSERT_TRUE(reference && reference->SetValue(target->GetGUID()));
    SetText(*highlight, "Radius", "60");
    SetText(*highlight, "Max alpha", "200");
    SetText(*highlight, "Fade time", "0");
    SetText(*highlight, "Move HL to HUD", "0");
    highlight->OnLoad();
    m_hierarchy->LoadResources();
    highlight->Invoke();
    m_hierarchy->GetRoot()->Update(1.0f / 64.0f); // no fade: fully shown at once
    ASSERT_TRUE(highlight->IsActive());

    m_renderer->SetNextId(1);
    screen->UpdateDrawOrder();
    m_renderer->RequestScreenshot();
    m_renderer->Render();
    const SPicture drawn = Screenshot();
    ASSERT_EQ(drawn.width, 1024);
    ASSERT_EQ(drawn.height, 768);

    const SCorner corners[8] = {
        {0, 0, 0.05f, 0.05f},     {1024, 0, 0.95f, 0.05f}, {340, 240, 0.1f, 0.1f},  {460, 240, 0.9f, 0.1f},
        {340, 360, 0.1f, 0.9f},   {460, 360, 0.9f, 0.9f},  {0, 768, 0.05f, 0.95f}, {1024, 768, 0.95f, 0.95f},
    };
    // Above, right, below, left, the spot; each quad a, b, c, d drawn as a, b, c and a, c, d.
    const int quads[5][4] = {{0, 1, 3, 2}, {3, 1, 7, 5}, {4, 5, 7, 6}, {0, 2, 4, 6}, {2, 3, 5, 4}};
    SPicture expected(drawn.width, drawn.height, Rgba8{0, 0, 0, 255});
    const RgbaF tint = VertexColour(color(1.0f, 1.0f, 1.0f, 200.0f / 255.0f));
    for (int y = 0; y < drawn.height; ++y)
        for (int x = 0; x < drawn.width; ++x)
        {
            const float px = float(x) + 0.5f, py = float(y) + 0.5f;
            float u = 0.0f, v = 0.0f;
            bool inside = false;
            for (const auto& q : quads)
            {
                inside = PointInTriangle(corners[q[0]], corners[q[1]], corners[q[2]], px, py, u, v) ||
                         PointInTriangle(corners[q[0]], corners[q[2]], corners[q[3]], px, py, u, v);
                if (inside)
                    break;
            }
            ASSERT_TRUE(inside) << "the mesh covers the screen: " << x << ", " << y;
            BlendInto(expected, x, y, AlphaBlended(tint, {TextureStage(Bilinear(picture, u, v))}));
        }
    KeepPicturesForViewing("highlight_cover", drawn, expected);

    const struct
    {
        const char* name;
        int left, top, right, bottom;
    } parts[] = {
        {"the spot", 340, 240, 460, 360},
        {"above", 0, 0, 1024, 240},
        {"left", 0, 240, 340, 360},
        {"right", 460, 240, 1024, 360},
        {"below", 0, 360, 1024, 768},
    };
    for (const auto& part : parts)
    {
        SCOPED_TRACE(part.name);
        const SPictureDifference d = ComparePictures(drawn, expected, part.left, part.top, part.right - part.left,
                                                     part.bottom - part.top, 3);
        EXPECT_EQ(d.beyond, 0) << d.beyond << " of " << d.pixels << " pixels differ, by up to " << d.largest
                               << ", first at (" << d.firstX << ", " << d.firstY << ")";
    }
}
