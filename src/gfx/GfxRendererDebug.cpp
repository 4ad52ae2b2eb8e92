// The renderer's console commands and its debug output: debug texts and
// lines, the statistics texts, the frame-rate chart and the grey test strip.
#include "gfx/GfxRenderer.h"

#include "core/Kelm.h"
#include "gfx/GfxCustomMesh2D.h"
#include "gfx/GfxDebugText.h"
#include "gfx/GfxFont.h"
#include "gfx/GfxRenderTarget.h"
#include "gfx/GfxScene.h"
#include "gfx/GfxText2D.h"
#include "kernel/Log.h"
#include "kernel/Threads.h"
#include "render/IRenderer.h"

#include <algorithm>
#include <atomic>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <sstream>

namespace Tarvo
{
// ---- Console commands

bool CGfxRenderer::ExecuteCommand(const std::string& command)
{
    // Leading blanks and tabs are dropped, the rest is lowered to small letters and split at
    // blanks only, so a tab between words stays inside a word. The result is true only when
    // "switch" finds a known name and SwitchRenderer succeeds. The other commands end in false
    // even after they have done their work, so false doesn't mean that the command is unknown.
    size_t first = 0;
    while (first < command.size() && (command[first] == ' ' || command[first] == '\t'))
        ++first;
    std::string text = command.substr(first);
    // The cast to unsigned char is needed because std::tolower is undefined for negative values,
    // which a plain char can hold for non-ASCII text.
    for (char& c : text)
        c = char(std::tolower(static_cast<unsigned char>(c)));
    // Words split at each blank: two blanks in a row make an empty word.
    std::vector<std::string> words;
    if (!text.empty())
    {
        size_t start = 0;
        // For "switch dx9" the first pass cuts "switch" and moves start to 7; the second finds no
        // blank, takes "dx9" to the end and leaves. "switch  dx9" with two blanks gives "switch",
        // "", "dx9", so the name compared below is the empty word and no renderer matches.
        for (;;)
        {
            const size_t blank = text.find(' ', start);
            words.push_back(
                text.substr(start, blank == std::string::npos ? std::string::npos : blank - start));
            if (blank == std::string::npos)
                break;
            start = blank + 1;
        }
    }
    if (words.empty())
        return false;

    if (words[0] == "switch" && words.size() > 1)
    {
        // Direct3D 10 and 11 run on the Direct3D 9 device, GLSL on the null
        // device (the device factory's choice for each type number).
        static const struct
        {
            const char* name;
            int type;
        } kNames[] = {{"gl", 1}, {"dx9", 0}, {"dx10", 6}, {"dx11", 7}, {"null", -1}, {"glsl", 5}};
        // An unknown name falls out of this loop, matches none of the commands below and ends in
        // the final false.
        for (const auto& entry : kNames)
            if (words[1] == entry.name)
                return SwitchRenderer(entry.type);
    }
    if (words[0] == "fpschart")
        ToggleRenderFlags(RenderFlags::FpsChart);
    else if (words[0] == "vsync" && m_device)
    {
        const bool old = m_device->GetVSync();
        TARVO_RENDERER_LOG(1, "Switching vsync from %s to %s", old ? "enabled" : "disabled",
                           old ? "disabled" : "enabled");
        m_device->SetVSync(!old);
        // The state is read back from the device rather than assumed, so the log tells whether the
        // change took effect.
        TARVO_RENDERER_LOG(1, "Switch %s", m_device->GetVSync() != old ? "succesfull" : "failed");
    }
    else if (words[0] == "disable")
        ReleaseDevice();
    else if (words[0] == "enable")
        RestoreDevice();
    return false;
}

// ---- Debug output

namespace
{
// The drawable side of the debug texts.
std::shared_ptr<IGfxText2D> MakeDebugTextDrawable([[maybe_unused]] IGfxRenderer& renderer,
                                                  [[maybe_unused]] IGfxScene2D& scene)
{
    // The text joins the scene before its order is set and its resources are loaded. When the
    // renderer makes none, the null result is kept in the pool entry, which is why the helpers
    // below accept a null drawable.
    std::shared_ptr<IGfxText2D> text = renderer.CreateText2D();
    if (!text)
        return nullptr;
    scene.AddObject(std::dynamic_pointer_cast<CGfxObject>(text));
    text->SetDrawOrder(65100);
    text->SetDrawPriority(15);
    text->LoadResources();
    return text;
}

void ShowDebugText([[maybe_unused]] IGfxText2D* drawable, [[maybe_unused]] const std::string& text,
                   [[maybe_unused]] const color& tint)
{
    if (drawable == nullptr)
        return;
    drawable->SetColor(tint);
    drawable->SetText(text);
    drawable->SetVisible(true);
}

void PlaceDebugText([[maybe_unused]] IGfxText2D* drawable, [[maybe_unused]] float x, [[maybe_unused]] float y)
{
    if (drawable != nullptr)
        drawable->SetTransform(Translation(x, y));
}

void HideDebugText([[maybe_unused]] IGfxText2D* drawable)
{
    if (drawable != nullptr)
        drawable->SetVisible(false);
}

// A mesh of the debug scene: made, set up and added; empty without a renderer's mesh.
std::shared_ptr<IGfxCustom2D> MakeDebugMesh(IGfxRenderer& renderer, IGfxScene2D& scene, uint32_t order,
                                            AlphaBlendMode blend)
{
    std::shared_ptr<IGfxCustom2D> mesh = renderer.CreateCustom2D();
    if (!mesh)
        return nullptr;
    // An order of 0 means that the mesh keeps the draw order it was created with; the grey strip
    // uses this.
    if (order != 0)
        mesh->SetDrawOrder(order);
    mesh->SetBlendMode(blend);
    mesh->LoadResources();
    mesh->EnableImage(false);
    // The scene takes a CGfxObject, so the interface pointer is cast across. The cast pointer
    // shares ownership with the one returned, so the caller must also remove the mesh from the
    // scene to let go of it.
    scene.AddObject(std::dynamic_pointer_cast<CGfxObject>(mesh));
    return mesh;
}

// Vertices a 16-bit index reaches, two per debug line.
constexpr size_t kMaxDebugLines = 0x10000 / 2;

// The text's width and height as its drawable measures it; 0 without one.
vec2 DebugTextSize([[maybe_unused]] IGfxText2D* drawable)
{
    if (drawable != nullptr)
        return vec2(drawable->GetTextWidth(), drawable->GetTextHeight());
    return vec2(0.0f, 0.0f);
}

// The distance from one statistics line to the next: the font's line
// height, the same for every line whatever its glyphs; the text's own height
// without a font's.
float DebugLineAdvance([[maybe_unused]] IGfxText2D* drawable)
{
    if (drawable == nullptr)
        return 0.0f;
    const float line = drawable->GetLineHeight();
    return line > 0.0f ? line : drawable->GetTextHeight();
}
} // namespace

// Entries are a pool that is reused from one count to the next: m_debugTextsUsed is the next free
// entry and never exceeds the pool's size, so adding a single entry is enough when the two meet. A
// text beyond kMaxDebugTexts, or one added without a debug scene, is dropped silently; callers
// notice it by the unchanged count.
void CGfxRenderer::AddDebugText(const std::string& text, const color& tint, uint16_t x, uint16_t y)
{
    if (m_debugTextsUsed >= kMaxDebugTexts || !m_debugScene)
        return;
    if (m_debugTextsUsed >= m_debugTexts.size())
    {
        SDebugText entry;
        entry.drawable = MakeDebugTextDrawable(*this, *m_debugScene);
        m_debugTexts.push_back(std::move(entry));
    }
    // This reference is taken only after the push_back, which may move the whole vector.
    SDebugText& entry = m_debugTexts[m_debugTextsUsed];
    entry.text = text;
    entry.tint = tint;
    entry.x = x;
    entry.y = y;
    ShowDebugText(entry.drawable.get(), text, tint);
    // A text counts as unplaced only when both coordinates are kNoPosition, the same test
    // PrepareDebugOutput uses to pick the texts it stacks. Such a text gets its place there.
    if (x != kNoPosition || y != kNoPosition)
        PlaceDebugText(entry.drawable.get(), float(x), float(y));
    ++m_debugTextsUsed;
}

void CGfxRenderer::AddDebugTextDefault(const std::string& text, const color& tint)
{
    AddDebugText(text, tint, kNoPosition, kNoPosition);
}

void CGfxRenderer::AddDebugTextCentered(const vec2& position, const std::string& text, const color& tint)
{
    // The count tells whether the text was accepted. Without this check a refused text would lead
    // to an entry past the used ones.
    const uint32_t before = m_debugTextsUsed;
    // The text has to be set before it can be measured, so it is first placed at 0, 0 and then
    // moved. Passing 0 rather than kNoPosition also keeps PrepareDebugOutput from stacking it. The
    // final position goes to the drawable only; the entry keeps 0, 0.
    AddDebugText(text, tint, 0, 0);
    if (m_debugTextsUsed == before)
        return;
    SDebugText& entry = m_debugTexts[before];
    const vec2 size = DebugTextSize(entry.drawable.get());
    PlaceDebugText(entry.drawable.get(), position.x - size.x / 2.0f, position.y - size.y / 2.0f);
}

std::vector<std::string> CGfxRenderer::GetDebugTexts(bool wholePool) const
{
    std::vector<std::string> texts;
    // With wholePool the texts left in entries beyond the used count are returned too, even though
    // those may be hidden.
    for (uint32_t i = 0; (wholePool || i < m_debugTextsUsed) && i < m_debugTexts.size(); ++i)
        texts.push_back(m_debugTexts[i].text);
    return texts;
}

void CGfxRenderer::AddDebugLine(const vec2& from, const vec2& to, const color& tint)
{
    // Lines are only collected here; UpdateDebugLines turns them into the mesh and empties the
    // list.
    m_debugLines.push_back(SDebugLine{from, to, tint});
}

bool CGfxRenderer::ClearDebugLines()
{
    m_debugLines.clear();
    return true;
}

void CGfxRenderer::PrepareDebugOutput()
{
    // Texts without a position stack on the left, each below the one before
    // by that text's own height; unused entries are hidden; the next texts
    // count from 0 again.
    float y = 10.0f;
    for (uint32_t i = 0; i < m_debugTexts.size(); ++i)
    {
        SDebugText& entry = m_debugTexts[i];
        if (i >= m_debugTextsUsed)
            HideDebugText(entry.drawable.get());
        else if (entry.x == kNoPosition && entry.y == kNoPosition)
        {
            PlaceDebugText(entry.drawable.get(), 10.0f, y);
            y += DebugTextSize(entry.drawable.get()).y;
        }
    }
    // The count restarts only after the loop has used it to tell used entries from unused ones. It
    // must also come before AddStatisticsTexts, whose lines then take the entries from 0 on; texts
    // added later, up to the next call, follow behind them.
    m_debugTextsUsed = 0;
    UpdateDebugLines();
    if (HasRenderFlags(RenderFlags::Statistics))
        AddStatisticsTexts();
    UpdateGreyStrip();
}

void CGfxRenderer::UpdateDebugLines()
{
    if (m_debugLines.empty())
    {
        // The mesh still holds the lines of an earlier call, so it has to be hidden when there are
        // no new ones.
        if (m_debugLineMesh)
            m_debugLineMesh->SetVisible(false);
        return;
    }
    if (!m_debugLineMesh && m_debugScene)
        m_debugLineMesh = MakeDebugMesh(*this, *m_debugScene, 100, AlphaBlend::Transparent);
    if (m_debugLineMesh)
    {
        if (m_debugLines.size() > kMaxDebugLines)
            TARVO_RENDERER_LOG(2, "%u debug lines added in one frame; the first %u are drawn",
                               unsigned(m_debugLines.size()), unsigned(kMaxDebugLines));
        const size_t count = std::min(m_debugLines.size(), kMaxDebugLines);
        m_debugLineMesh->SetVisible(true);
        m_debugLineMesh->Begin(PrimitiveType::LineList);
        for (size_t k = 0; k < count; ++k)
        {
            const SDebugLine& line = m_debugLines[k];
            m_debugLineMesh->AddVertex(line.from);
            m_debugLineMesh->AddVertex(line.to);
            m_debugLineMesh->AddColor(line.tint);
            m_debugLineMesh->AddColor(line.tint);
            m_debugLineMesh->AddIndex(uint16_t(2 * k));
            m_debugLineMesh->AddIndex(uint16_t(2 * k + 1));
        }
        m_debugLineMesh->End();
    }
    // The list is emptied even when no mesh could be made or lines were cut off, so it can't grow
    // from call to call.
    m_debugLines.clear();
}

void CGfxRenderer::UpdateGreyStrip()
{
    if (!HasRenderFlags(RenderFlags::LayerDarkening))
    {
        if (m_greyStripMesh)
            m_greyStripMesh->SetVisible(false);
        return;
    }
    // The strip never changes, so its geometry is built once, on first use; later calls only
    // switch its visibility.
    if (!m_greyStripMesh && m_debugScene)
    {
        // Fifteen 50 x 15 quads along the top, each 0.87 times as bright as
        // the one on its left: what the darkening view makes of layers 0 to 14.
        m_greyStripMesh = MakeDebugMesh(*this, *m_debugScene, 0, AlphaBlend::None);
        if (!m_greyStripMesh)
            return;
        m_greyStripMesh->SetColor(color(1.0f, 1.0f, 1.0f, 1.0f));
        m_greyStripMesh->Begin(PrimitiveType::TriangleList);
        for (int k = 0; k < 15; ++k)
        {
            const float left = 50.0f * float(k);
            const float grey = std::pow(0.87f, float(k));
            for (const vec2& corner :
                 {vec2(left, 0.0f), vec2(left + 50.0f, 0.0f), vec2(left, 15.0f), vec2(left + 50.0f, 15.0f)})
            {
                m_greyStripMesh->AddVertex(corner);
                m_greyStripMesh->AddColor(color(grey, grey, grey, 1.0f));
            }
            // The corners come in the order top left, top right, bottom left, bottom right, and
            // the two triangles share the diagonal between the second and the third. For k = 2 the
            // quad spans x 100 to 150 with grey 0.7569, and its triangles are 8, 9, 10 and 10, 9,
            // 11.
            const auto first = uint16_t(4 * k);
            m_greyStripMesh->AddTriangle(first, uint16_t(first + 1), uint16_t(first + 2));
            m_greyStripMesh->AddTriangle(uint16_t(first + 2), uint16_t(first + 1), uint16_t(first + 3));
        }
        m_greyStripMesh->End();
    }
    if (m_greyStripMesh)
        m_greyStripMesh->SetVisible(true);
}

// UpdateFpsChart only fills a chart mesh that exists already, so this has to run before a chart
// can appear. Repeated calls keep the existing mesh. The white set here colours the whole chart,
// whose vertices carry no colours of their own.
void CGfxRenderer::MakeFpsChart()
{
    if (m_fpsChartMesh || !m_debugScene)
        return;
    m_fpsChartMesh = MakeDebugMesh(*this, *m_debugScene, 65000, AlphaBlend::Transparent);
    if (m_fpsChartMesh)
        m_fpsChartMesh->SetColor(color(1.0f, 1.0f, 1.0f, 1.0f));
}

void CGfxRenderer::ReleaseDebugMeshes()
{
    // The loop goes over the addresses of the members, so that reset clears the members themselves
    // and not copies. Each mesh leaves the scene first, while there is still a pointer to name it
    // by. The line mesh and the grey strip are made again on their next use; the chart needs
    // MakeFpsChart.
    for (std::shared_ptr<IGfxCustom2D>* mesh : {&m_debugLineMesh, &m_fpsChartMesh, &m_greyStripMesh})
    {
        if (*mesh && m_debugScene)
            m_debugScene->RemoveObject(std::dynamic_pointer_cast<CGfxObject>(*mesh));
        mesh->reset();
    }
}

// This is the mean of each frame's own rate, not the number of frames divided by the total time.
// Frames of 10000 and 40000 microseconds give 100 and 25, so 62.5, where the total time would give
// 40. A time of exactly 0 counts as 20000 microseconds, or 50 frames a second, which avoids a
// division by zero.
float CGfxRenderer::AverageFps(const std::vector<float>& frameTimes)
{
    if (frameTimes.empty())
        return 0.0f;
    double sum = 0.0;
    for (const float microseconds : frameTimes)
        sum += 1.0 / ((microseconds == 0.0f ? 20000.0 : double(microseconds)) * 0.000001);
    return float(sum / double(frameTimes.size()));
}

void CGfxRenderer::UpdateFpsChart()
{
    // The chart needs both flags; the "fpschart" command switches only one of them.
    const bool shown = HasRenderFlags(RenderFlags::Statistics) && HasRenderFlags(RenderFlags::FpsChart);
    if (m_fpsChartMesh)
        m_fpsChartMesh->SetVisible(shown);
    if (!shown || !m_device)
        return;
    const std::shared_ptr<IRenderTarget> target = m_device->GetRenderTarget();
    const float width = float(target ? target->GetWidth() : 0);
    if (IGfxCustom2D* chart = m_fpsChartMesh.get())
    {
        // The frame: left, bottom and right edges of a 400 x 150 box.
        const float x0 = width - 450.0f;
        chart->Begin(PrimitiveType::LineList);
        for (const vec2& corner :
             {vec2(x0, 300.0f), vec2(x0, 450.0f), vec2(x0 + 400.0f, 450.0f), vec2(x0 + 400.0f, 300.0f)})
            chart->AddVertex(corner);
        // Three edges between the four corners: down the left side, along the bottom and up the
        // right. These take the vertices 0 to 3, which is why the samples' vertices start at 4.
        for (const uint16_t index : {0, 1, 1, 2, 3, 2})
            chart->AddIndex(index);
        chart->SetBlendMode(AlphaBlend::None);
        chart->EnableImage(false);
        // The newest frame time first, then the oldest to the second newest;
        // 100 frames a second reach the top of the box.
        const size_t samples = m_frameTimes.size();
        for (size_t k = 0; k < samples; ++k)
        {
            // Taking m_frameTimeIndex as the oldest entry, the one before it is the newest. With 4
            // samples and index 1, k = 0 to 3 read the entries 0, 1, 2, 3. Adding samples before
            // subtracting 1 keeps the unsigned sum from wrapping at index 0.
            const float microseconds = m_frameTimes[(m_frameTimeIndex + samples - 1 + k) % samples];
            const double fps = 1.0 / ((microseconds == 0.0f ? 20000.0 : double(microseconds)) * 0.000001);
            // Samples lie 2 pixels apart, so 200 of them span the box. 50 frames a second give y =
            // 375, halfway up; the value isn't clamped, so 200 give y = 150, above the box.
            chart->AddVertex(x0 + 2.0f * float(k), float(450.0 - fps / 100.0 * 150.0));
            // The first sample has no predecessor to be joined to; each later one adds a segment
            // from the vertex before it.
            if (k > 0)
            {
                chart->AddIndex(uint16_t(4 + k - 1));
                chart->AddIndex(uint16_t(4 + k));
            }
        }
        chart->End();
    }
    char text[32];
    std::snprintf(text, sizeof(text), "Avg Fps %d", int(AverageFps(m_frameTimes)));
    AddDebugTextCentered(vec2(width - 400.0f, 480.0f), text, color(1.0f, 1.0f, 1.0f, 1.0f));
}

void CGfxRenderer::AddStatisticsTexts()
{
    if (!m_device)
        return;
    // The area the debug texts are placed in: the back buffer in full screen
    // (the game is drawn there and scaled), else the target.
    const std::shared_ptr<IRenderTarget> target = m_device->GetRenderTarget();
    const float area = m_fullScreen && m_backWidth > 0 ? float(m_backWidth) : float(target ? target->GetWidth() : 0);
    // Placed once measured: the column's widest line ends 10 pixels from the
    // right edge, the lines one line height apart.
    const uint16_t x0 = 0;
    const uint16_t x1 = uint16_t(x0 + 40);
    const color white(1.0f, 1.0f, 1.0f, 1.0f);
    const SRendererStats& stats = m_device->GetStats();
    // The shift divides by 1024 and rounds down, so 1536 bytes show as 1 KB.
    const auto kb = [](uint32_t bytes) { return std::to_string(bytes >> 10); };
    const auto memory = [&](uint32_t bytes) { return "Memory : " + kb(bytes) + " KB"; };
    const auto count = [](uint32_t value) { return "Count  : " + std::to_string(value); };
    const char* name = "";
    switch (m_device->GetRendererType())
    {
    case 0:
        name = "DirectX 9";
        break;
    case 1:
        name = "Open Gl";
        break;
    case 5:
        name = "Open Gl Shader";
        break;
    case 6:
        name = "DirectX 10";
        break;
    case 7:
        name = "DirectX 11";
        break;
    default:
        break;
    }
    // The cached textures are taken out of the live totals because the lines below show them
    // separately, as the part "on stack".
    const uint32_t liveTextures = stats.liveTextures - stats.cacheCount;
    const uint32_t liveTextureBytes = stats.liveTextureBytes - stats.cacheBytes;
    const std::pair<uint16_t, std::string> lines[] = {
        {x0, std::string("Renderer : ") + name},
        {x0, "Texture usage stats :"},
        {x1, memory(stats.textureBytesUsed)},
        {x1, count(stats.texturesUsed)},
        {x0, "Texture total stats :"},
        {x1, "Memory : " + kb(liveTextureBytes) + " KB (+ " + kb(stats.cacheBytes) + " KB on stack)"},
        {x1, "Count  : " + std::to_string(liveTextures) + " (+ " + std::to_string(stats.cacheCount) +
                 " on stack)"},
        {x0, "Vertex buffer usage stats :"},
        {x1, memory(stats.vertexBufferBytesUsed)},
        {x1, count(stats.vertexBuffersUsed)},
        {x0, "Vertex buffer total stats :"},
        {x1, memory(stats.liveVertexBufferBytes)},
        {x1, count(stats.liveVertexBuffers)},
        {x0, "Index buffer usage stats :"},
        {x1, memory(stats.indexBufferBytesUsed)},
        {x1, count(stats.indexBuffersUsed)},
        {x0, "Index buffer total stats :"},
        {x1, memory(stats.liveIndexBufferBytes)},
        {x1, count(stats.liveIndexBuffers)},
    };
    // Both loops below run from here to the used count rather than over the list of lines, since
    // AddDebugText may refuse some of them when the pool is full.
    const uint32_t first = m_debugTextsUsed;
    for (const auto& [x, text] : lines)
        AddDebugText(text, white, x, 0);
    float widest = 0.0f;
    float advance = 0.0f;
    for (uint32_t i = first; i < m_debugTextsUsed; ++i)
    {
        IGfxText2D* const drawable = m_debugTexts[i].drawable.get();
        // The entry's x is still the indent here, so an indented line counts with its indent when
        // the widest one is sought.
        widest = std::max(widest, float(m_debugTexts[i].x) + DebugTextSize(drawable).x);
        advance = std::max(advance, DebugLineAdvance(drawable));
    }
    if (advance <= 0.0f)
        advance = 15.0f;
    // With an area 1920 wide and a widest line of 299.4, left is 1920 - 10 - 300 = 1610, and the
    // indented lines start at 1650. A column wider than the area starts at 0 and runs over the
    // right edge.
    const float left = std::max(0.0f, area - 10.0f - std::ceil(widest));
    float y = 0.0f;
    for (uint32_t i = first; i < m_debugTextsUsed; ++i)
    {
        SDebugText& entry = m_debugTexts[i];
        // The cap keeps the value within uint16_t before the cast, as converting a float outside
        // that range is undefined.
        entry.x = uint16_t(std::min(left + float(entry.x), 65534.0f));
        entry.y = uint16_t(std::min(y, 65534.0f));
        PlaceDebugText(entry.drawable.get(), float(entry.x), float(entry.y));
        y += advance;
    }
}
} // namespace Tarvo
