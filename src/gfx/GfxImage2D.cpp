#include "gfx/GfxImage2D.h"

#include "gfx/GfxAnimatedElement.h"
#include "gfx/GfxDrawableStates.h"
#include "gfx/GfxImageResource.h"
#include "gfx/GfxInternal.h"
#include "gfx/GfxRenderer.h"
#include "render/IRenderer.h"

#include <algorithm>

namespace Tarvo
{
namespace
{
using GfxInternal::SQuadVertex;

using GfxInternal::kFormat21;
} // namespace

IGfxImage2D::~IGfxImage2D() = default;

void IGfxImage2D::SetImageName(const std::string& name)
{
    SetTextureName(name);
    SetSize(GetTextureWidth(), GetTextureHeight());
}

CGfxImage2D::~CGfxImage2D()
{
    m_animation.reset();
    m_vertices.Free();
    m_image.reset();
}

bool CGfxImage2D::SetTextureName(const std::string& name)
{
    m_textureName = name;
    m_animation = CreateAnimatedElement(name);
    if (m_animation)
    {
        m_animation->SetColor(GetColor());
        m_animation->SetTextureCoords(SpannedRect());
    }
    UpdateResources();
    m_vertices.SetDirty();
    return false;
}

bool CGfxImage2D::SetTextureCoords(const vec2& topLeft, const vec2& topRight, const vec2& bottomLeft,
                                   const vec2& bottomRight)
{
    m_coords[0] = topLeft;
    m_coords[1] = topRight;
    m_coords[2] = bottomLeft;
    m_coords[3] = bottomRight;
    if (m_animation)
        m_animation->SetTextureCoords(SpannedRect());
    m_vertices.SetDirty();
    return true;
}

bool CGfxImage2D::SetTextureRect(float left, float top, float right, float bottom)
{
    return SetTextureCoords(vec2(left, top), vec2(right, top), vec2(left, bottom), vec2(right, bottom));
}

SGfxTexRect CGfxImage2D::SpannedRect() const
{
    const vec2& a = m_coords[0];
    const vec2& b = m_coords[3];
    return SGfxTexRect{std::min(a.x, b.x), std::min(a.y, b.y), std::max(a.x, b.x), std::max(a.y, b.y)};
}

bool CGfxImage2D::Play(bool looped)
{
    return m_animation && m_animation->Play(looped);
}

bool CGfxImage2D::Stop()
{
    return m_animation && m_animation->Stop();
}

bool CGfxImage2D::Pause()
{
    return m_animation && m_animation->Pause();
}

bool CGfxImage2D::Resume()
{
    return m_animation && m_animation->Resume();
}

bool CGfxImage2D::IsPlaying()
{
    return m_animation && m_animation->IsPlaying();
}

bool CGfxImage2D::IsPaused()
{
    return m_animation && m_animation->IsPaused();
}

bool CGfxImage2D::HasLooped()
{
    return m_animation && m_animation->HasLooped();
}

bool CGfxImage2D::HasEnded()
{
    return m_animation && m_animation->HasEnded();
}

bool CGfxImage2D::IsLooped()
{
    return m_animation && m_animation->IsLooped();
}

bool CGfxImage2D::SetLooped(bool looped)
{
    return m_animation && m_animation->SetLooped(looped);
}

int CGfxImage2D::GetFrameCount()
{
    return m_animation ? m_animation->GetFrameCount() : 0;
}

int CGfxImage2D::GetFrame()
{
    return m_animation ? m_animation->GetCurrentFrame() : 0;
}

bool CGfxImage2D::SetFrame(int frame)
{
    return m_animation && m_animation->SetFrame(frame);
}

float CGfxImage2D::GetFrameTime(int frame)
{
    return m_animation ? m_animation->GetFrameTime(frame) : 0.0f;
}

int CGfxImage2D::GetFrameAtTime(float seconds)
{
    return m_animation ? m_animation->GetFrameAtTime(seconds) : 0;
}

bool CGfxImage2D::SetNoTextureClamp(bool repeat)
{
    m_noTextureClamp = repeat;
    return true;
}

bool CGfxImage2D::SetSize(float width, float height)
{
    m_width = width;
    m_height = height;
    return true;
}

std::shared_ptr<IGfxImage> CGfxImage2D::GetImage()
{
    if (m_image)
        return m_image->GetOwnerAs<CGfxImage>();
    std::shared_ptr<CGfxRenderer> renderer = CGfxRenderer::GetInstance();
    return renderer ? renderer->FindImage(m_textureName) : nullptr;
}

bool CGfxImage2D::HasVisual()
{
    return m_animation || GetImage() != nullptr;
}

float CGfxImage2D::GetTextureWidth()
{
    if (m_animation)
        return float(m_animation->GetWidth());
    std::shared_ptr<IGfxImage> image = GetImage();
    return image ? float(image->GetWidth()) : 0.0f;
}

float CGfxImage2D::GetTextureHeight()
{
    if (m_animation)
        return float(m_animation->GetHeight());
    std::shared_ptr<IGfxImage> image = GetImage();
    return image ? float(image->GetHeight()) : 0.0f;
}

void CGfxImage2D::UpdateResources()
{
    if (!IsLoaded())
    {
        if (m_animation)
            m_animation->UnloadResources();
        m_vertices.Free();
        m_image.reset();
        return;
    }
    if (m_animation)
    {
        m_vertices.Free();
        m_image.reset();
        m_animation->LoadResources();
        return;
    }
    std::shared_ptr<CGfxRenderer> renderer = CGfxRenderer::GetInstance();
    if (renderer && renderer->GetDeviceRenderer() && !m_vertices.IsAllocated())
    {
        m_vertices.Alloc(kFormat21, 6);
        m_vertices.SetDirty();
    }
    if (renderer)
        m_image = renderer->GetImage(m_textureName);
}

void CGfxImage2D::UpdateVB()
{
    if (!m_vertices.IsAllocated())
        return;
    vec2 uv[4] = {m_coords[0], m_coords[1], m_coords[2], m_coords[3]};
    if (m_image)
        m_image->MapTexCoords(uv, 4);
    const uint32_t packed = ToARGB(GetColor());
    const SQuadVertex vertices[6] = {
        {0, 0, 0, packed, uv[0].x, uv[0].y}, {1, 0, 0, packed, uv[1].x, uv[1].y},
        {0, 1, 0, packed, uv[2].x, uv[2].y}, {1, 0, 0, packed, uv[1].x, uv[1].y},
        {1, 1, 0, packed, uv[3].x, uv[3].y}, {0, 1, 0, packed, uv[2].x, uv[2].y},
    };
    if (!m_vertices.Write(0, 6, vertices))
        TARVO_RENDERER_LOG(3, "Loading vertices to buffer failed!");
    m_vertices.ClearDirty();
}

bool CGfxImage2D::PreRender(const std::shared_ptr<IRenderer>& device)
{
    CGfxObject2D::PreRender(device);
    if (m_animation)
        m_animation->PrepareRender(device);
    else if (m_vertices.IsDirty())
        UpdateVB();
    return true;
}

bool CGfxImage2D::Render(const std::shared_ptr<IRenderer>& device)
{
    if (!device || (!m_vertices.IsAllocated() && !m_animation))
        return false;
    SGfxSavedStates saved;
    saved.Save(*device);
    const int wrapU0 = device->GetTextureWrapU(0), wrapV0 = device->GetTextureWrapV(0);
    const int wrapU1 = device->GetTextureWrapU(1), wrapV1 = device->GetTextureWrapV(1);
    const int alphaArg0 = device->GetAlphaArg(0, 0);
    const int colorOp0 = device->GetColorOp(0);
    const int alphaOp0 = device->GetAlphaOp(0);

    const matrix4 scale(m_width, 0, 0, 0, 0, m_height, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1);
    device->SetWorldTransform(scale * *GetGlobalTransform());
    device->EnableZBuffer(false);
    ApplyBlendMode(*device, GetBlendMode(), GetColor());
    if (m_noTextureClamp)
        for (uint8_t stage : {0, 1})
        {
            device->SetTextureWrapU(stage, TextureAddress::Wrap);
            device->SetTextureWrapV(stage, TextureAddress::Wrap);
        }
    if (m_animation)
        m_animation->Draw(device);
    else
    {
        std::shared_ptr<ITexture> mask = m_image ? m_image->GetAlphaTexture() : nullptr;
        if (mask)
            SetAlphaMaskStage(*device, 1, mask);
        device->SetTexture(0, m_image ? m_image->GetTexture() : nullptr);
        device->SetVertexBuffer(m_vertices.GetBuffer());
        device->Render(PrimitiveType::TriangleList, m_vertices.GetStart(), 2);
    }

    device->SetTextureWrapU(0, wrapU0);
    device->SetTextureWrapV(0, wrapV0);
    device->SetTextureWrapU(1, wrapU1);
    device->SetTextureWrapV(1, wrapV1);
    device->SetAlphaArg(0, 0, alphaArg0);
    device->SetColorOp(0, colorOp0);
    device->SetAlphaOp(0, alphaOp0);
    saved.Restore(*device);
    return true;
}

bool CGfxImage2D::OnLoadResources()
{
    CGfxObject2D::OnLoadResources();
    UpdateResources();
    return true;
}

bool CGfxImage2D::OnUnloadResources()
{
    CGfxObject2D::OnUnloadResources();
    UpdateResources();
    return true;
}

void CGfxImage2D::ReleaseDeviceResources()
{
    if (m_animation)
        m_animation->ReleaseDeviceObjects();
    m_vertices.Free();
}

void CGfxImage2D::RestoreDeviceResources()
{
    if (m_animation)
        m_animation->RecreateDeviceObjects();
    UpdateResources();
}

bool CGfxImage2D::ReloadBuffers()
{
    UpdateVB();
    return CGfxObject2D::ReloadBuffers();
}

bool CGfxImage2D::DoSetColor(const color& value)
{
    if (m_animation)
        m_animation->SetColor(value);
    m_vertices.SetDirty();
    return CGfxObject2D::DoSetColor(value);
}

bool CGfxImage2D::DoSetSyncTimer(const std::shared_ptr<IAVSyncTimer>& timer)
{
    return m_animation && m_animation->SetSyncTimer(timer);
}

void CGfxImage2D::Update(float step)
{
    if (m_animation)
        m_animation->Update(step);
}

void CGfxImage2D::DoUpdate(float step)
{
    CGfxImage2D::Update(step);
}
} // namespace Tarvo
