/*
 * Keeps one image drawable per cursor file and places the chosen one under the pointer.
 * SetCursorImage fetches it through LoadImage, hands it to the renderer and stores pivot, scale
 * and rotation; FollowPointer stores the position. Both end in Place, which builds the matrix from
 * these stored values.
 */
#include "input/SoftwareCursor.h"

#include "core/Kelm.h"
#include "gfx/GfxImage2D.h"
#include "gfx/GfxRenderer.h"
#include "io/FileSystem.h"
#include "kernel/Log.h"

namespace Tarvo
{
namespace
{
// Drawn above ordinary scene content.
constexpr uint32_t kCursorDrawPriority = 14;
} // namespace

CSoftwareCursor::CSoftwareCursor(const std::shared_ptr<IGfxRenderer>& renderer) : m_renderer(renderer)
{
    // GetTransform may be asked before the first Place; it then gives the identity.
    m_transform.SetIdentity();
}

CSoftwareCursor::~CSoftwareCursor()
{
    // The renderer may have gone first; then there is nothing to take back.
    if (const std::shared_ptr<IGfxRenderer> renderer = m_renderer.lock())
        renderer->SetCursorImage(nullptr);
}

std::shared_ptr<IGfxImage2D> CSoftwareCursor::LoadImage(const std::string& file)
{
    if (file.empty())
        return nullptr;
    // Only successes are cached: a missing file is looked up and logged again on the next request.
    const auto cached = m_cache.find(file);
    if (cached != m_cache.end())
        return cached->second;
    IKelm* const kelm = CKelm::Kelm();
    const std::shared_ptr<IFileSystem> files = kelm != nullptr ? kelm->GetFileSystem() : nullptr;
    if (!files || !files->FileExists(file))
    {
        TARVO_LOG_ERROR(1, "Failed to load cursor image: %s", file.c_str());
        return nullptr;
    }
    const std::shared_ptr<IGfxRenderer> renderer = m_renderer.lock();
    std::shared_ptr<IGfxImage2D> image = renderer ? renderer->CreateImage2D() : nullptr;
    if (!image)
        return nullptr;
    image->SetTextureName(file);
    image->LoadResources();
    image->SetDrawPriority(kCursorDrawPriority);
    image->SetVisible(false);
    m_cache[file] = image;
    return image;
}

void CSoftwareCursor::SetCursorVisible(bool shown)
{
    // Remembered even without an image, so that the next one set starts with this visibility.
    m_shown = shown;
    if (m_current)
        m_current->SetVisible(shown);
}

bool CSoftwareCursor::SetCursorImage(const std::string& file, const vec2& hotSpot, const vec2& scale,
                                     float rotation, const color& colour)
{
    const std::shared_ptr<IGfxRenderer> renderer = m_renderer.lock();
    if (file.empty())
    {
        if (renderer)
            renderer->SetCursorImage(nullptr);
        return false;
    }
    // The cache keeps the old image alive, so it must be hidden here. Choosing the same file again
    // shows it further down.
    if (m_current)
        m_current->SetVisible(false);
    m_current = LoadImage(file);
    // After a failed load this passes null, which clears the renderer's cursor too.
    if (renderer)
        renderer->SetCursorImage(m_current);
    if (!m_current)
        return false;
    // The unscaled texture size; m_scale enters only through the transform.
    m_width = m_current->GetTextureWidth();
    m_height = m_current->GetTextureHeight();
    m_current->SetSize(m_width, m_height);
    m_current->SetVisible(m_shown);
    m_current->SetColor(colour);
    m_pivot = CursorPivot(hotSpot, m_width, m_height);
    m_scale = scale;
    m_rotation = rotation;
    Place();
    return true;
}

void CSoftwareCursor::FollowPointer(const vec2& position)
{
    m_position = position;
    Place();
}

void CSoftwareCursor::Place()
{
    // Row vectors: the hot spot to the origin, scale, rotate, then to the pointer.
    matrix4 toPivot, scale, rotation, toPointer;
    // With pivot (4, 2), scale 2, no rotation and the pointer at (100, 50), the point (4, 2) lands
    // on (100, 50) and the corner (0, 0) on (92, 46).
    toPivot.SetTranslation(vec3(-m_pivot.x, -m_pivot.y, 0.0f));
    scale.SetScale(vec3(m_scale.x, m_scale.y, 1.0f));
    rotation.SetRotationZ(m_rotation);
    toPointer.SetTranslation(vec3(m_position.x, m_position.y, 0.0f));
    m_transform = toPivot * scale * rotation * toPointer;
    if (m_current)
        m_current->SetAbsoluteTransform(m_transform);
}
} // namespace Tarvo
