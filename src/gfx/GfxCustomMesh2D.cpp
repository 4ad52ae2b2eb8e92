/*
 * Keeps 2D meshes as plain arrays of positions, colours, texture coordinates and 16-bit indices,
 * and turns them into pooled vertex and index ranges for drawing. Closing a build or an update
 * marks the arrays dirty; PreRender then runs UpdateBuffers, which checks the arrays, fits the
 * ranges, bakes tint and image mapping into the vertices and clears the mark. Render works from
 * the finished ranges and puts back the device states it saved. Both drawables share
 * SGfxMeshArrays and the conversion steps, and differ in vertex format and in where their textures
 * come from. Vertices are assembled in a scratch buffer shared by the meshes of one kind, so a
 * conversion must copy them out before another one starts.
 */
#include "gfx/GfxCustomMesh2D.h"

#include "gfx/GfxAnimatedElement.h"
#include "gfx/GfxDrawableStates.h"
#include "gfx/GfxImageResource.h"
#include "gfx/GfxInternal.h"
#include "gfx/GfxRenderer.h"
#include "render/IRenderer.h"

#include <algorithm>
#include <cstring>

namespace Tarvo
{
namespace
{
// Has to describe the same fields as SVertex37, because the converted vertices are written to the
// range as raw bytes.
constexpr int kFormat37 = VertexFormat::Position | VertexFormat::Diffuse | VertexFormat::Tex2;
using GfxInternal::kFormat21;

// The field order is the memory layout handed to the vertex range: position, packed ARGB colour,
// then the coordinate sets of the first and second image. The conversion writes z as 0.
struct SVertex37
{
    float x, y, z;
    uint32_t color;
    float u1, v1, u2, v2;
};
static_assert(sizeof(SVertex37) == 32, "a two-set vertex is 32 bytes");
// Same layout rule as SVertex37, for kFormat21 and its single coordinate set.
struct SVertex21
{
    float x, y, z;
    uint32_t color;
    float u, v;
};
static_assert(sizeof(SVertex21) == 24, "a one-set vertex is 24 bytes");

// The conversion scratch of each kind of mesh: grows on demand, freed with
// the last mesh of its kind.
struct SScratch
{
    // Raised by the drawable's constructor and lowered through Drop by its destructor;
    // GetLiveCount reports it as well.
    size_t live = 0;
    std::vector<uint8_t> bytes;
    // The pointer is good until the next Reserve that grows the buffer or the Drop that frees it.
    // Old contents are not kept on growth, so the caller must fill whatever it reads back.
    void* Reserve(size_t size)
    {
        if (bytes.size() < size)
        {
            // Releasing the old block first means resize has nothing to copy and the two blocks
            // are never held together.
            std::vector<uint8_t>().swap(bytes);
            bytes.resize(size);
        }
        return bytes.data();
    }
    // Needs a matching increment of live beforehand: the counter is unsigned and would wrap below
    // zero.
    void Drop()
    {
        if (--live == 0)
            std::vector<uint8_t>().swap(bytes);
    }
};
SScratch g_customScratch;
SScratch g_animatedScratch;

// Works per channel, so white leaves the other colour as it is; two alphas of 0.5 give 0.25.
color Multiply(const color& a, const color& b)
{
    return color{a.r * b.r, a.g * b.g, a.b * b.b, a.a * b.a};
}

// False both when there is no renderer and when the renderer has no device yet.
bool HasDevice()
{
    std::shared_ptr<CGfxRenderer> renderer = CGfxRenderer::GetInstance();
    return renderer && renderer->GetDeviceRenderer();
}

std::shared_ptr<CGfxImage> ImageOf(const std::string& name)
{
    std::shared_ptr<CGfxRenderer> renderer = CGfxRenderer::GetInstance();
    return renderer ? renderer->GetImage(name) : nullptr;
}

// Keeps or makes the ranges for the mesh; false when the pool has none.
bool FitRanges(SGfxVertexRange& vertices, SGfxIndexRange& indices, int format, const SGfxMeshArrays& mesh)
{
    // Ranges are kept only on an exact fit, since Render passes the range's own vertex count to
    // the draw call. A mesh of 4 vertices and 6 indices that is merely updated keeps both; a fifth
    // vertex makes a new vertex range and leaves the index range alone.
    const int vertexCount = int(mesh.positions.size());
    const std::shared_ptr<IVertexDef> definition = vertices.IsAllocated() ? vertices.GetVertexDef() : nullptr;
    if (!vertices.IsAllocated() || !definition || definition->GetFormat() != format ||
        vertices.GetCount() != vertexCount)
        vertices.Alloc(format, vertexCount);
    const int indexCount = int(mesh.indices.size());
    if (!indices.IsAllocated() || indices.GetCount() != indexCount)
        indices.Alloc(indexCount, false);
    return vertices.IsAllocated() && indices.IsAllocated();
}


// The steps of a conversion before the vertices are built: an empty mesh is
// done (true); arrays that do not match or a missing device fail; a mesh with
// an index past its vertices is refused until it changes; then the ranges are
// fitted. Answers whether the vertices are to be built now; result holds the
// conversion's answer otherwise.
bool PrepareConversion(SGfxMeshArrays& mesh, SGfxVertexRange& vertices, SGfxIndexRange& indices, int format,
                       bool& result)
{
    // Failure is the default answer, so the early exits below only have to return.
    result = false;
    if (mesh.positions.empty())
    {
        mesh.dirty = false;
        result = true;
        return false;
    }
    // Complete runs first because it also fills in missing colours and coordinates, which the
    // vertex loops read without a test. On this exit dirty stays set, so a later PreRender tries
    // again.
    if (!mesh.Complete() || !HasDevice())
        return false;
    // With the ranges freed, Render stops at its allocation test. With dirty cleared, an unchanged
    // mesh is not checked and logged again on that account; a new animation frame still repeats
    // the check.
    if (!mesh.CheckIndices())
    {
        // Refused until the mesh changes: nothing of it is drawn.
        vertices.Free();
        indices.Free();
        mesh.dirty = false;
        return false;
    }
    // When no range can be had, result is still false and dirty still set, so the conversion is
    // retried.
    return FitRanges(vertices, indices, format, mesh);
}

// Writes the converted vertices and the indices; the conversion is done.
void WriteMesh(SGfxMeshArrays& mesh, const SGfxVertexRange& vertices, const SGfxIndexRange& indices,
               const void* converted)
{
    // Indices go in as the owner gave them, counted from the mesh's own first vertex; Render
    // passes the start of the vertex range to the draw call separately.
    vertices.Write(0, int(mesh.positions.size()), converted);
    indices.Write16(0, int(mesh.indices.size()), mesh.indices.data());
    mesh.dirty = false;
}
} // namespace

// ---- the shared arrays --------------------------------------------------------------------------------------

bool SGfxMeshArrays::Begin(int primitiveKind)
{
    // Building and updating exclude each other: a second Begin, or one inside an update, changes
    // nothing.
    if (building || updating)
        return false;
    // Any other kind is ignored and the previous one stays in force, yet the build still starts.
    if (primitiveKind == PrimitiveType::TriangleList || primitiveKind == PrimitiveType::LineList)
        kind = primitiveKind;
    ClearArrays();
    building = true;
    return true;
}

bool SGfxMeshArrays::End()
{
    if (!building || updating)
        return false;
    // No colours at all is allowed, as Complete later makes them white. Three colours for four
    // positions is refused.
    if (!colors.empty() && colors.size() != positions.size())
    {
        // Only the arrays are emptied; building stays true, so the owner can append again and call
        // End once more.
        ClearArrays();
        return false;
    }
    building = false;
    dirty = true;
    return true;
}

bool SGfxMeshArrays::BeginUpdate()
{
    if (building || updating)
        return false;
    // Rewinds every cursor, so the first value added in the update replaces element 0 of its
    // array.
    positionCursor = indexCursor = colorCursor = 0;
    coordCursor[0] = coordCursor[1] = 0;
    updating = true;
    return true;
}

bool SGfxMeshArrays::EndUpdate(bool hasDevice)
{
    if (!updating || building || !hasDevice)
        return false;
    // Nothing requires the cursors to have reached the end: elements that were not overwritten
    // keep their earlier values.
    updating = false;
    dirty = true;
    return true;
}

// Prepares arrays for the update path, since Begin would empty them again. For 4 vertices and 2
// triangles it makes 4 positions at the origin, 4 white colours, 8 floats per coordinate set in
// use and 6 zero indices. Neither dirty nor primitiveCount is changed: EndUpdate sets the first
// and SetPrimitiveCount the second.
void SGfxMeshArrays::Reserve(int primitiveKind, uint32_t vertices, uint32_t primitives)
{
    kind = primitiveKind;
    if (positions.size() < vertices)
        positions.resize(vertices, vec2(0.0f, 0.0f));
    if (colors.size() < vertices)
        colors.resize(vertices, color{1.0f, 1.0f, 1.0f, 1.0f});
    for (int set = 0; set < coordSets; ++set)
        if (coords[set].size() < size_t(vertices) * 2)
            coords[set].resize(size_t(vertices) * 2, 0.0f);
    // Kinds other than a triangle list are sized at two indices per primitive.
    const size_t wanted = size_t(primitives) * (primitiveKind == PrimitiveType::TriangleList ? 3 : 2);
    if (indices.size() < wanted)
        indices.resize(wanted, 0);
}

// Leaves kind, the cursors and the building, updating and dirty flags alone; callers rely on this
// to go on with a build after a refused End.
void SGfxMeshArrays::ClearArrays()
{
    positions.clear();
    colors.clear();
    indices.clear();
    coords[0].clear();
    coords[1].clear();
    primitiveCount = 0;
}

// Outside a build or an update the call does nothing, and an update drops positions past the end,
// so it can never change the vertex count.
void SGfxMeshArrays::AddVertex(const vec2& position)
{
    if (building)
        positions.push_back(position);
    else if (updating && positionCursor < positions.size())
        positions[positionCursor++] = position;
}

// Colours have their own cursor, so an update may rewrite just the colours and leave positions as
// they are.
void SGfxMeshArrays::AddColor(const color& value)
{
    if (building)
        colors.push_back(value);
    else if (updating && colorCursor < colors.size())
        colors[colorCursor++] = value;
}

void SGfxMeshArrays::AddTexCoord(int set, float u, float v)
{
    std::vector<float>& target = coords[set];
    if (building)
    {
        target.push_back(u);
        target.push_back(v);
    }
    else if (updating && 2 * size_t(coordCursor[set]) + 1 < target.size())
    {
        target[2 * size_t(coordCursor[set])] = u;
        target[2 * size_t(coordCursor[set]) + 1] = v;
        ++coordCursor[set];
    }
}

// Rounds down: 7 indices make 2 triangles, or 3 lines, and the leftover index is not counted.
void SGfxMeshArrays::RecountPrimitives()
{
    primitiveCount = uint32_t(indices.size() / (kind == PrimitiveType::TriangleList ? 3 : 2));
}

void SGfxMeshArrays::AddIndex(uint16_t index)
{
    if (building)
    {
        indices.push_back(index);
        // Recounting on each append replaces a count given earlier through SetPrimitiveCount. To
        // draw fewer primitives, set the count after the last index; updates leave it untouched.
        RecountPrimitives();
    }
    else if (updating && indexCursor < indices.size())
        indices[indexCursor++] = index;
}

void SGfxMeshArrays::AddTriangle(uint16_t a, uint16_t b, uint16_t c)
{
    if (building)
    {
        indices.insert(indices.end(), {a, b, c});
        RecountPrimitives();
    }
    else if (updating)
    {
        // The triangle is written whole or not at all. With 6 indices, cursor 3 passes (5 < 6) and
        // cursor 6 does not (8 < 6).
        if (size_t(indexCursor) + 2 < indices.size())
        {
            indices[indexCursor] = a;
            indices[indexCursor + 1] = b;
            indices[indexCursor + 2] = c;
        }
        indexCursor += 3;
    }
}

// The filled-in values stay in the arrays, so a later update can overwrite them like values the
// owner supplied. Only the first coordSets sets are filled and tested; the animated mesh never
// looks at the second.
bool SGfxMeshArrays::Complete()
{
    const size_t n = positions.size();
    if (colors.empty())
        colors.assign(n, color{1.0f, 1.0f, 1.0f, 1.0f});
    for (int set = 0; set < coordSets; ++set)
        if (coords[set].empty())
            coords[set].assign(n * 2, 0.0f);
    if (colors.size() != n)
        return false;
    for (int set = 0; set < coordSets; ++set)
        if (coords[set].size() != n * 2)
            return false;
    return true;
}

// Stricter than RecountPrimitives: a kind that is neither triangles nor lines holds 0 primitives
// here, which makes Render's clamp come out as 0.
uint32_t SGfxMeshArrays::GetHeldPrimitives() const
{
    if (kind == PrimitiveType::TriangleList)
        return uint32_t(indices.size() / 3);
    if (kind == PrimitiveType::LineList)
        return uint32_t(indices.size() / 2);
    return 0;
}

bool SGfxMeshArrays::CheckIndices() const
{
    // Must come before the search below, whose result may not be dereferenced for an empty range.
    if (indices.empty())
        return true;
    const uint16_t largest = *std::max_element(indices.begin(), indices.end());
    // Indices count from 0, so with 4 vertices a largest index of 3 passes and 4 is refused.
    // Testing the largest covers the rest.
    if (largest < positions.size())
        return true;
    TARVO_RENDERER_LOG(3, "Custom mesh index %u is past its %zu vertices", unsigned(largest), positions.size());
    return false;
}

// ---- interfaces ------------------------------------------------------------------------------------------

IGfxCustom2D::~IGfxCustom2D() = default;

bool IGfxCustom2D::Reserve(int kind, uint32_t vertices, uint32_t primitives)
{
    Arrays().Reserve(kind, vertices, primitives);
    return true;
}

void IGfxCustom2D::AddTexCoord(float u, float v)
{
    Arrays().AddTexCoord(0, u, v);
}

uint32_t IGfxCustom2D::GetPrimitiveCount()
{
    return Arrays().primitiveCount;
}

// Meant for drawing only the leading part of the indices: with 2 triangles held, a count of 1
// draws the first. No conversion is needed, because the count is read at draw time.
void IGfxCustom2D::SetPrimitiveCount(uint32_t count)
{
    Arrays().primitiveCount = count;
}

bool IGfxCustom2D::SetImage(const std::string& name)
{
    TakeImage(0, name);
    return true;
}

IGfxAnimatedCustom2D::~IGfxAnimatedCustom2D() = default;

bool IGfxAnimatedCustom2D::Reserve(int kind, uint32_t vertices, uint32_t primitives)
{
    Arrays().Reserve(kind, vertices, primitives);
    return true;
}

void IGfxAnimatedCustom2D::AddTexCoord(float u, float v)
{
    Arrays().AddTexCoord(0, u, v);
}

uint32_t IGfxAnimatedCustom2D::GetPrimitiveCount()
{
    return Arrays().primitiveCount;
}

void IGfxAnimatedCustom2D::SetPrimitiveCount(uint32_t count)
{
    Arrays().primitiveCount = count;
}

// The virtual TakeAnimation does the work; the answer is true even when no element or image is
// found for the name.
bool IGfxAnimatedCustom2D::SetAnimation(const std::string& name)
{
    TakeAnimation(name);
    return true;
}

// ---- CGfxCustom2D ----------------------------------------------------------------------------------------

CGfxCustom2D::CGfxCustom2D()
{
    // Makes Reserve, Complete and the conversion handle both coordinate sets.
    m_mesh.coordSets = 2;
    ++g_customScratch.live;
}

CGfxCustom2D::~CGfxCustom2D()
{
    g_customScratch.Drop();
    m_vertices.Free();
    m_indices.Free();
}

size_t CGfxCustom2D::GetLiveCount()
{
    return g_customScratch.live;
}

// Asks in advance what End would refuse, so that a drawable can run its own Clear, which also
// frees the ranges, instead of only emptying the arrays.
bool SGfxMeshArrays::ColorsMismatch() const
{
    return building && !updating && !colors.empty() && colors.size() != positions.size();
}

bool CGfxCustom2D::End()
{
    if (m_mesh.ColorsMismatch())
    {
        Clear(); // building stays set: the owner may append and End again
        return false;
    }
    return m_mesh.End();
}

bool CGfxCustom2D::EndUpdate()
{
    return m_mesh.EndUpdate(HasDevice());
}

// Frees the ranges along with the arrays so that the old shape cannot be drawn. The image names
// survive, and OnLoadResources looks the images up by them.
void CGfxCustom2D::Clear()
{
    m_vertices.Free();
    m_indices.Free();
    m_mesh.ClearArrays();
    m_image1.reset();
}

// Takes the corners in order around the outline: 0, 1, 2, 3 becomes 0, 1, 2 and 0, 2, 3, sharing
// the diagonal from a to c. Both halves go through the virtual AddTriangle, so an override in a
// derived mesh sees them.
void CGfxCustom2D::AddQuad(uint16_t a, uint16_t b, uint16_t c, uint16_t d)
{
    AddTriangle(a, b, c);
    AddTriangle(a, c, d);
}

void CGfxCustom2D::TakeImage(int which, const std::string& name)
{
    (which == 0 ? m_image1Name : m_image2Name) = name;
    // The vertices hold coordinates already mapped by the old image, so they must be converted
    // again.
    m_mesh.dirty = true;
    // Before loading only the name is kept; OnLoadResources does the lookup then.
    if (IsLoaded())
        (which == 0 ? m_image1 : m_image2) = ImageOf(name);
}

bool CGfxCustom2D::SetImage2(const std::string& name)
{
    TakeImage(1, name);
    return true;
}

bool CGfxCustom2D::EnableImage(bool enable)
{
    // Read at draw time only, so switching an image on or off does not mark the mesh dirty.
    m_image1Enabled = enable;
    return true;
}

bool CGfxCustom2D::EnableImage2(bool enable)
{
    m_image2Enabled = enable;
    return true;
}

bool CGfxCustom2D::SetImage2AlphaOp(int operation)
{
    m_image2AlphaOp = operation;
    return true;
}

bool CGfxCustom2D::SetImage2ColorOp(int operation)
{
    m_image2ColorOp = operation;
    return true;
}

bool CGfxCustom2D::DoSetColor(const color& value)
{
    CGfxObject2D::DoSetColor(value);
    // The tint is multiplied into the vertex colours during conversion, so a new colour shows only
    // after a rewrite.
    m_mesh.dirty = true;
    return true;
}

// With both images enabled the CGfxObject2D test is passed over and the more basic CGfxObject one
// decides.
bool CGfxCustom2D::IsRenderable()
{
    if (m_image1Enabled && m_image2Enabled)
        return CGfxObject::IsRenderable();
    return CGfxObject2D::IsRenderable();
}

bool CGfxCustom2D::OnLoadResources()
{
    std::shared_ptr<CGfxRenderer> renderer = CGfxRenderer::GetInstance();
    if (renderer)
        renderer->BeginProfile("CGfxCustom2D::OnLoadResources");
    CGfxObject2D::OnLoadResources();
    // Images fetched here may map coordinates differently from those used in the last conversion.
    m_mesh.dirty = true;
    if (renderer)
    {
        m_image1 = renderer->GetImage(m_image1Name);
        m_image2 = renderer->GetImage(m_image2Name);
        renderer->EndProfile("");
    }
    return true;
}

// The mesh arrays and image names are kept, which is what lets OnLoadResources and the next
// PreRender rebuild everything released here.
bool CGfxCustom2D::OnUnloadResources()
{
    CGfxObject2D::OnUnloadResources();
    m_image1.reset();
    m_image2.reset();
    m_vertices.Free();
    m_indices.Free();
    return true;
}

bool CGfxCustom2D::ReloadBuffers()
{
    // Forces FitRanges to allocate a fresh vertex range. The conversion runs whether or not the
    // mesh is dirty, and its result does not affect the return value.
    m_vertices.Free();
    UpdateBuffers();
    return CGfxObject2D::ReloadBuffers();
}

bool CGfxCustom2D::UpdateBuffers()
{
    bool result = false;
    if (!PrepareConversion(m_mesh, m_vertices, m_indices, kFormat37, result))
        return result;
    const size_t n = m_mesh.positions.size();
    auto* out = static_cast<SVertex37*>(g_customScratch.Reserve(n * sizeof(SVertex37)));
    const color& tint = GetColor();
    for (size_t i = 0; i < n; ++i)
    {
        // Coordinates lie as u, v pairs, so vertex 3 reads elements 6 and 7. Each set goes through
        // the MapUV of its own image and is used unmapped while that image is absent.
        vec2 uv1(m_mesh.coords[0][2 * i], m_mesh.coords[0][2 * i + 1]);
        vec2 uv2(m_mesh.coords[1][2 * i], m_mesh.coords[1][2 * i + 1]);
        if (m_image1)
            uv1 = m_image1->MapUV(uv1);
        if (m_image2)
            uv2 = m_image2->MapUV(uv2);
        // A vertex colour of (1, 1, 1, 0.5) under a tint of (1, 0, 0, 0.5) is stored as (1, 0, 0,
        // 0.25).
        out[i] = {m_mesh.positions[i].x, m_mesh.positions[i].y, 0.0f,
                  ToARGB(Multiply(m_mesh.colors[i], tint)), uv1.x, uv1.y, uv2.x, uv2.y};
    }
    WriteMesh(m_mesh, m_vertices, m_indices, out);
    return true;
}

bool CGfxCustom2D::PreRender(const std::shared_ptr<IRenderer>& device)
{
    CGfxObject2D::PreRender(device);
    // A failed conversion is not reported here; Render finds out by testing the ranges.
    if (!m_mesh.positions.empty() && m_mesh.dirty)
        UpdateBuffers();
    return true;
}

bool CGfxCustom2D::Render(const std::shared_ptr<IRenderer>& device)
{
    if (m_mesh.positions.empty())
        return true;
    if (!device || !m_vertices.IsAllocated() || !m_indices.IsAllocated())
        return false;
    // Four stages are saved because the fullest case uses stages 0 to 3: two images, each followed
    // by its mask.
    struct SStage
    {
        bool enabled;
        int colorOp, alphaOp, colorArg0, colorArg1, alphaArg0, alphaArg1;
        uint8_t coordIndex;
    } saved[4];
    // The device is shared with other drawables, so the states this method or the blend mode may
    // change are read before the first change.
    const bool zBuffer = device->IsZBufferEnabled();
    const bool alphaTest = device->IsAlphaTestEnabled();
    const int alphaFunc = device->GetAlphaCmpFunc();
    const float alphaRef = device->GetAlphaRefVal();
    const int srcBlend = device->GetSrcBlend();
    const int dstBlend = device->GetDstBlend();
    const int blendOp = device->GetBlendOp();
    for (uint8_t s = 0; s < 4; ++s)
        saved[s] = {device->IsStageEnabled(s), device->GetColorOp(s),    device->GetAlphaOp(s),
                    device->GetColorArg(s, 0), device->GetColorArg(s, 1), device->GetAlphaArg(s, 0),
                    device->GetAlphaArg(s, 1), device->GetTexCoordsIndex(s)};

    device->SetWorldTransform(*GetGlobalTransform());
    device->EnableZBuffer(false);
    const AlphaBlendMode mode = GetBlendMode();
    // For any other blend mode the blend states already on the device stay in use.
    if (mode == AlphaBlend::None || mode == AlphaBlend::Additive || mode == AlphaBlend::Subtract)
        ApplyBlendMode(*device, mode, GetColor());

    // The first stage free for the second image: 1 when the first image has no mask or is
    // disabled, 2 when its mask takes stage 1.
    uint8_t stage = 1;
    if (m_image1Enabled)
    {
        device->SetTexture(0, m_image1 ? m_image1->GetTexture() : nullptr);
        std::shared_ptr<ITexture> mask = m_image1 ? m_image1->GetAlphaTexture() : nullptr;
        if (mask)
        {
            SetAlphaMaskStage(*device, 1, mask, 0);
            // The mask has to be sampled with the same coordinates as the image it belongs to.
            device->SetTexCoordsIndex(1, 0);
            stage = 2;
        }
    }
    else
        device->SetTexture(0, nullptr);
    if (m_image2Enabled && m_image2)
    {
        std::shared_ptr<ITexture> mask = m_image2->GetAlphaTexture();
        device->SetTexture(stage, m_image2->GetTexture());
        if (mask)
        {
            // With a mask, the owner's alpha operation is handed to the mask's stage further down,
            // and this stage applies the owner's colour operation.
            device->SetAlphaOp(stage, 0);
            device->SetColorArg(stage, 0, 1);
            device->SetColorArg(stage, 1, 0);
            device->SetColorOp(stage, m_image2ColorOp);
            // Selects the second coordinate set, the one mapped by the second image.
            device->SetTexCoordsIndex(stage, 1);
            device->EnableStage(stage, true);
            SetAlphaMaskStage(*device, uint8_t(stage + 1), mask, m_image2AlphaOp);
            device->SetTexCoordsIndex(uint8_t(stage + 1), 1);
        }
        else
        {
            device->SetAlphaOp(stage, m_image2AlphaOp);
            device->SetColorOp(stage, m_image2ColorOp);
            device->SetTexCoordsIndex(stage, 1);
            device->EnableStage(stage, true);
        }
    }
    else
    {
        // Switches the next stage off so that a texture left there by an earlier draw does not
        // blend into this mesh.
        device->SetTexture(stage, nullptr);
        device->EnableStage(stage, false);
    }

    device->SetVertexBuffer(m_vertices.GetBuffer());
    device->SetIndexBuffer(m_indices.GetBuffer());
    // Keeps the draw inside the index range: with 6 triangle indices and a requested count of 5, 2
    // are drawn.
    const uint32_t primitives = std::min(m_mesh.primitiveCount, m_mesh.GetHeldPrimitives());
    device->RenderIndexed(m_mesh.kind, m_vertices.GetStart(), m_vertices.GetCount(), m_indices.GetStart(),
                          int(primitives));

    device->EnableZBuffer(zBuffer);
    device->EnableAlphaTest(alphaTest);
    device->SetAlphaCmpFunc(alphaFunc);
    device->SetAlphaRefVal(alphaRef);
    device->SetSrcBlend(srcBlend);
    device->SetDstBlend(dstBlend);
    device->SetBlendOp(blendOp);
    for (uint8_t s = 0; s < 4; ++s)
    {
        device->EnableStage(s, saved[s].enabled);
        // Textures are cleared rather than restored, so later drawing must set its own; the
        // remaining stage states go back to their saved values.
        device->SetTexture(s, nullptr);
        device->SetColorOp(s, saved[s].colorOp);
        device->SetAlphaOp(s, saved[s].alphaOp);
        device->SetColorArg(s, 0, saved[s].colorArg0);
        device->SetColorArg(s, 1, saved[s].colorArg1);
        device->SetAlphaArg(s, 0, saved[s].alphaArg0);
        device->SetAlphaArg(s, 1, saved[s].alphaArg1);
        device->SetTexCoordsIndex(s, saved[s].coordIndex);
    }
    return true;
}

// ---- CGfxAnimatedCustom2D --------------------------------------------------------------------------------

CGfxAnimatedCustom2D::CGfxAnimatedCustom2D()
{
    m_mesh.coordSets = 1;
    ++g_animatedScratch.live;
}

CGfxAnimatedCustom2D::~CGfxAnimatedCustom2D()
{
    g_animatedScratch.Drop();
    m_vertices.Free();
    m_indices.Free();
}

size_t CGfxAnimatedCustom2D::GetLiveCount()
{
    return g_animatedScratch.live;
}

bool CGfxAnimatedCustom2D::End()
{
    // As in CGfxCustom2D, building stays set after the refusal and the owner may start appending
    // again.
    if (m_mesh.ColorsMismatch())
    {
        Clear();
        return false;
    }
    return m_mesh.End();
}

bool CGfxAnimatedCustom2D::EndUpdate()
{
    return m_mesh.EndUpdate(HasDevice());
}

// The still image is dropped but the animation element stays, so its playback is not affected by
// rebuilding the mesh.
void CGfxAnimatedCustom2D::Clear()
{
    m_vertices.Free();
    m_indices.Free();
    m_mesh.ClearArrays();
    m_stillImage.reset();
}

void CGfxAnimatedCustom2D::AddQuad(uint16_t a, uint16_t b, uint16_t c, uint16_t d)
{
    m_mesh.AddTriangle(a, b, c);
    m_mesh.AddTriangle(a, c, d);
}

void CGfxAnimatedCustom2D::TakeAnimation(const std::string& name)
{
    m_animationName = name;
    m_mesh.dirty = true;
    // The element is made even before loading, so playback calls work on it at once; its resources
    // wait for OnLoadResources.
    m_animation = CreateAnimatedElement(name);
    if (!IsLoaded())
        return;
    if (m_animation)
    {
        // A still image belongs only to a name without an element.
        m_stillImage.reset();
        m_animation->LoadResources();
    }
    else
        m_stillImage = ImageOf(name);
}

bool CGfxAnimatedCustom2D::Play(bool looped)
{
    // False can mean either that there is no element or that the element itself refused; the
    // playback calls below work the same way.
    return m_animation && m_animation->Play(looped);
}

bool CGfxAnimatedCustom2D::Stop()
{
    return m_animation && m_animation->Stop();
}

bool CGfxAnimatedCustom2D::Pause()
{
    return m_animation && m_animation->Pause();
}

bool CGfxAnimatedCustom2D::Resume()
{
    return m_animation && m_animation->Resume();
}

bool CGfxAnimatedCustom2D::IsPlaying()
{
    return m_animation && m_animation->IsPlaying();
}

bool CGfxAnimatedCustom2D::IsPaused()
{
    return m_animation && m_animation->IsPaused();
}

bool CGfxAnimatedCustom2D::IsLooped()
{
    return m_animation && m_animation->IsLooped();
}

bool CGfxAnimatedCustom2D::SetLooped(bool looped)
{
    return m_animation && m_animation->SetLooped(looped);
}

uint32_t CGfxAnimatedCustom2D::GetFrameCount()
{
    return m_animation ? uint32_t(m_animation->GetFrameCount()) : 0;
}

uint32_t CGfxAnimatedCustom2D::GetFrame()
{
    return m_animation ? uint32_t(m_animation->GetCurrentFrame()) : 0;
}

bool CGfxAnimatedCustom2D::SetFrame(uint32_t frame)
{
    return m_animation && m_animation->SetFrame(int(frame));
}

bool CGfxAnimatedCustom2D::HasLooped()
{
    return m_animation && m_animation->HasLooped();
}

bool CGfxAnimatedCustom2D::HasFinished()
{
    return m_animation && m_animation->HasEnded();
}

float CGfxAnimatedCustom2D::GetFrameTime(uint32_t frame)
{
    return m_animation ? m_animation->GetFrameTime(int(frame)) : 0.0f;
}

uint32_t CGfxAnimatedCustom2D::GetFrameAtTime(float time)
{
    return m_animation ? uint32_t(m_animation->GetFrameAtTime(time)) : 0;
}

// Only advances the element. The vertices follow in PreRender, once the element reports a changed
// frame.
void CGfxAnimatedCustom2D::DoUpdate(float step)
{
    if (m_animation)
        m_animation->Update(step);
}

// May be null; both callers test for that and then go without coordinate mapping or texture.
std::shared_ptr<CGfxImage> CGfxAnimatedCustom2D::CurrentImage() const
{
    return m_animation ? m_animation->GetFrameImage() : m_stillImage;
}

bool CGfxAnimatedCustom2D::DoSetColor(const color& value)
{
    CGfxObject2D::DoSetColor(value);
    m_mesh.dirty = true;
    return true;
}

bool CGfxAnimatedCustom2D::OnLoadResources()
{
    CGfxObject2D::OnLoadResources();
    m_mesh.dirty = true;
    // With an element the name is no image: nothing is looked up for it.
    if (m_animation)
        m_animation->LoadResources();
    else if (CGfxRenderer::GetInstance())
        m_stillImage = ImageOf(m_animationName);
    return true;
}

// The element is unloaded but kept, so OnLoadResources can load the same one again.
bool CGfxAnimatedCustom2D::OnUnloadResources()
{
    CGfxObject2D::OnUnloadResources();
    if (m_animation)
        m_animation->UnloadResources();
    m_stillImage.reset();
    m_vertices.Free();
    m_indices.Free();
    return true;
}

void CGfxAnimatedCustom2D::ReleaseDeviceResources()
{
    if (m_animation)
        m_animation->ReleaseDeviceObjects();
}

void CGfxAnimatedCustom2D::RestoreDeviceResources()
{
    if (m_animation)
        m_animation->RecreateDeviceObjects();
    // Has the next PreRender rewrite the vertices after the element has remade its device objects.
    m_mesh.dirty = true;
}

bool CGfxAnimatedCustom2D::ReloadBuffers()
{
    m_vertices.Free();
    UpdateBuffers();
    return CGfxObject2D::ReloadBuffers();
}

bool CGfxAnimatedCustom2D::UpdateBuffers()
{
    bool result = false;
    if (!PrepareConversion(m_mesh, m_vertices, m_indices, kFormat21, result))
        return result;
    const size_t n = m_mesh.positions.size();
    auto* out = static_cast<SVertex21*>(g_animatedScratch.Reserve(n * sizeof(SVertex21)));
    const color& tint = GetColor();
    const std::shared_ptr<CGfxImage> image = CurrentImage();
    // The unit square covers the current frame's rectangle of its image.
    const SGfxTexRect frame = m_animation ? *m_animation->GetFrameTextureCoords() : SGfxTexRect();
    for (size_t i = 0; i < n; ++i)
    {
        vec2 uv(m_mesh.coords[0][2 * i], m_mesh.coords[0][2 * i + 1]);
        // Scales the owner's unit square into the frame's rectangle: for a frame from 0.25 to 0.5,
        // u = 0.5 becomes 0.25 + 0.25 * 0.5 = 0.375. This must come before MapUV, as the rectangle
        // is given within the frame's image.
        uv = vec2(frame.left + (frame.right - frame.left) * uv.x, frame.top + (frame.bottom - frame.top) * uv.y);
        if (image)
            uv = image->MapUV(uv);
        out[i] = {m_mesh.positions[i].x, m_mesh.positions[i].y, 0.0f, ToARGB(Multiply(m_mesh.colors[i], tint)),
                  uv.x, uv.y};
    }
    WriteMesh(m_mesh, m_vertices, m_indices, out);
    return true;
}

bool CGfxAnimatedCustom2D::PreRender(const std::shared_ptr<IRenderer>& device)
{
    CGfxObject2D::PreRender(device);
    // Runs ahead of the conversion so that the element has its frame ready when the image and
    // rectangle are read.
    if (m_animation)
        m_animation->PrepareRender(device);
    // A new frame changes the baked coordinates even when the owner has not touched the mesh,
    // hence the second condition.
    if (!m_mesh.positions.empty() && (m_mesh.dirty || (m_animation && m_animation->HasFrameChanged())))
        UpdateBuffers();
    return true;
}

bool CGfxAnimatedCustom2D::Render(const std::shared_ptr<IRenderer>& device)
{
    if (m_mesh.positions.empty())
        return true;
    if (!device || !m_vertices.IsAllocated() || !m_indices.IsAllocated())
        return false;
    // (The stage-0 constant colour is saved too; the blend mode ReplaceColor sets it.)
    SGfxSavedStates saved;
    // Has to precede every state change below; Restore at the end depends on it.
    saved.Save(*device);

    device->SetWorldTransform(*GetGlobalTransform());
    device->EnableZBuffer(false);
    // Applies whichever blend mode is set, unlike CGfxCustom2D, which does so for three modes
    // only.
    ApplyBlendMode(*device, GetBlendMode(), GetColor());
    const std::shared_ptr<CGfxImage> image = CurrentImage();
    std::shared_ptr<ITexture> mask = image ? image->GetAlphaTexture() : nullptr;
    // The mask takes stage 1, next to the frame image on stage 0.
    if (mask)
        SetAlphaMaskStage(*device, 1, mask, 0);
    device->SetTexture(0, image ? image->GetTexture() : nullptr);
    device->SetVertexBuffer(m_vertices.GetBuffer());
    device->SetIndexBuffer(m_indices.GetBuffer());
    // The same clamp as in CGfxCustom2D: a count set too high cannot read past the indices
    // written.
    const uint32_t primitives = std::min(m_mesh.primitiveCount, m_mesh.GetHeldPrimitives());
    device->RenderIndexed(m_mesh.kind, m_vertices.GetStart(), m_vertices.GetCount(), m_indices.GetStart(),
                          int(primitives));

    saved.Restore(*device);
    return true;
}
} // namespace Tarvo
