/*
 * Draws a software cursor as a scene object whose pivot marks the hot spot. SetCursorImage gets
 * its picture from LoadImage, which keeps one drawable per file in m_cache, makes it m_current and
 * works out the pivot from the hot spot and the texture size. Each Update then passes the pivot to
 * the renderer, and each UpdateDrawOrder passes the shown image and moves the object to the input
 * pointer. SetCursorVisible stores m_shown even while there is no image, and the next image takes
 * it over. Engine services are fetched at every use, and a step whose service is null is skipped.
 */
#include "scene2d/CursorObject.h"

#include "core/Kelm.h"
#include "gfx/GfxImage2D.h"
#include "gfx/GfxRenderer.h"
#include "input/Input.h"
#include "io/Config.h"
#include "io/FileSystem.h"
#include "io/IHierarchy.h"
#include "kernel/Log.h"
#include "reflection/ClassRegistration.h"
#include "resources/KelmAtlasManager.h"
#include "scene2d/Helpers2D.h"

namespace Tarvo
{
TARVO_IMPLEMENT_CLASS(CCursorObject, kClassHiddenInLists)

bool CCursorObject::RegisterFields(const std::shared_ptr<CClassTypeInfo>&)
{
    return true;
}

namespace
{
std::shared_ptr<IGfxRenderer> Renderer()
{
    IKelm* const kelm = CKelm::Kelm();
    return kelm != nullptr ? kelm->GetRenderer() : nullptr;
}

std::shared_ptr<IInput> Input()
{
    IKelm* const kelm = CKelm::Kelm();
    return kelm != nullptr ? kelm->GetInput() : nullptr;
}

// True when the file is on disk (or in a package) or in an atlas.
bool ImageExists(const std::string& file)
{
    IKelm* const kelm = CKelm::Kelm();
    if (kelm == nullptr)
        return false;
    if (const std::shared_ptr<IFileSystem> files = kelm->GetFileSystem(); files && files->FileExists(file))
        return true;
    const std::shared_ptr<IKelmAtlasManager> atlases = kelm->GetAtlasManager();
    return atlases && atlases->HasImage(file);
}
} // namespace

CCursorObject::CCursorObject()
{
    SetDrawPriority(kCursorDrawPriority);
}

CCursorObject::~CCursorObject() = default;

bool CCursorObject::IsOwnerAlive()
{
    return IsInitialized();
}

std::shared_ptr<IGfxImage2D> CCursorObject::LoadImage(const std::string& file)
{
    if (file.empty())
        return nullptr;
    if (const auto cached = m_cache.find(file); cached != m_cache.end())
        return cached->second;
    // A failed lookup is not cached: the same name is looked up and logged again on the next call,
    // so an image that turns up later can still be loaded.
    if (!ImageExists(file))
    {
        TARVO_LOG_ERROR(1, "Failed to load cursor image: %s", file.c_str());
        return nullptr;
    }
    std::shared_ptr<IGfxImage2D> image = AddImage2D();
    if (!image)
        return nullptr;
    m_cache[file] = image;
    image->SetTextureName(file);
    image->LoadResources();
    // A new image starts hidden because GetImageSize also loads through here, and measuring a
    // picture must not put it on screen. SetCursorImage shows it later if m_shown allows.
    image->SetVisible(false);
    return image;
}

bool CCursorObject::GetImageSize(const std::string& file, float& width, float& height)
{
    const std::shared_ptr<IGfxImage2D> image = LoadImage(file);
    if (!image)
    {
        // The caller's width and height stay untouched on this path, so they hold a size only when
        // the result is true.
        TARVO_LOG_ERROR(1, "Failed to get cursor image size: %s", file.c_str());
        return false;
    }
    width = image->GetTextureWidth();
    height = image->GetTextureHeight();
    return true;
}

void CCursorObject::SetCursorVisible(bool shown)
{
    m_shown = shown;
    if (m_current)
        m_current->SetVisible(shown);
    if (shown)
        FollowInputPointer();
}

bool CCursorObject::SetCursorImage(const std::string& file, const vec2& hotSpot, const vec2& scale, float rotation,
                                   const color& colour)
{
    const std::shared_ptr<IGfxRenderer> renderer = Renderer();
    if (file.empty())
    {
        if (renderer)
            renderer->SetCursorImage(nullptr);
        return false;
    }
    // The old image lives on in the cache, so it has to be hidden here or two cursors would be
    // drawn. When the same file is asked for again, the cached image comes back and is made
    // visible again below.
    if (m_current)
        m_current->SetVisible(false);
    m_current = LoadImage(file);
    // This runs before the null check on purpose: when loading fails, the renderer gets null and
    // does not keep the previous picture.
    if (renderer)
        renderer->SetCursorImage(m_current);
    if (!m_current)
        return false;
    const float width = m_current->GetTextureWidth();
    const float height = m_current->GetTextureHeight();
    m_imageSize = vec2(width, height);
    m_current->SetSize(width, height);
    m_current->SetVisible(m_shown);
    m_current->SetColor(colour);
    // The pivot depends on the texture size, so it can be set only after the image has loaded.
    // Scale and rotation then act around the hot spot.
    SetPivot(CursorPivot(hotSpot, width, height));
    SetScale(scale);
    SetGlobalRotation(rotation);
    return true;
}

void CCursorObject::FollowInputPointer()
{
    const std::shared_ptr<IInput> input = Input();
    if (!input)
        return;
    // The pointer's scene point: the object is drawn in the scene, and a
    // picture scaled to a screen of another size (letter-boxed or stretched)
    // takes the cursor along with it, so the hot spot shows where the
    // pointer is on the screen.
    SetGlobalPosition(input->GetPointerPosition());
}

void CCursorObject::Initialize(const std::shared_ptr<IHierarchy>& hierarchy)
{
    CHierarchyObject2D::Initialize(hierarchy);
    IKelm* const kelm = CKelm::Kelm();
    if (kelm == nullptr)
        return;
    if (hierarchy && !hierarchy->IsEditorHierarchy())
        if (const std::shared_ptr<ICursor> cursor = kelm->GetCursor())
            cursor->SetLayerCursor(-1, "Default");
    if (const std::shared_ptr<IConfig> config = kelm->GetConfig(); config && config->GetCachedFlag(false))
        AddHelper(3, kCross);
}

void CCursorObject::Update(float timeStep)
{
    CHierarchyObject2D::Update(timeStep);
    if (const std::shared_ptr<IGfxRenderer> renderer = Renderer())
        renderer->SetCursorOffset(GetPivot());
}

void CCursorObject::UpdateDrawOrder()
{
    CHierarchyObject2D::UpdateDrawOrder();
    if (m_shown)
        if (const std::shared_ptr<IGfxRenderer> renderer = Renderer())
            renderer->SetCursorImage(m_current);
    const std::shared_ptr<IInput> input = Input();
    if (!input)
        return;
    FollowInputPointer();
    if (GetHelperCount(3) == 0)
        return;
    // Turns the pointer into an offset from the object and adds the pivot. With the object at the
    // pointer, as FollowInputPointer has just placed it, only the pivot is left: pointer (100,
    // 50), position (100, 50) and pivot (16, 16) give (16, 16).
    if (const auto cross = std::dynamic_pointer_cast<CCross2D>(GetHelper(3, 0)))
        cross->SetPosition(input->GetPointerPosition() + GetPivot() - GetGlobalPosition());
}
} // namespace Tarvo
