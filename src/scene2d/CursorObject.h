#pragma once
// CCursorObject: the scene object that draws software cursors. The cursor
// manager hands it the cursors the system cursor cannot show (scaled or
// rotated ones, images the platform cursor cannot turn into a system cursor):
// the object shows the image as its own drawable with the hot spot under the
// pointer, scaled and rotated around it, tinted, and hands the same image to
// the renderer as its cursor drawable, drawn above the scene.
//
// The project makes one of these in its running scene and gives it to the
// cursor manager as owner; the manager holds it weakly. Images made for
// earlier files stay cached (hidden) for the object's life, so switching back
// costs no load. Main thread only.
#include "input/Cursor.h"
#include "scene2d/HierarchyObject2D.h"

#include <map>
#include <memory>
#include <string>

namespace Tarvo
{
class IGfxImage2D;

class CCursorObject : public CHierarchyObject2D, public ICursorOwner
{
    TARVO_DECLARE_CLASS(CCursorObject, CHierarchyObject2D)

public:
    // Drawn above ordinary scene content.
    static constexpr int kCursorDrawPriority = 14;

    CCursorObject();
    ~CCursorObject() override;

    // ---- What the cursor manager asks
    bool IsOwnerAlive() override;
    // Shows or hides the current image; when shown, the object moves to the pointer at once.
    void SetCursorVisible(bool shown) override;
    // Shows the image with its hot spot (an offset from the image centre)
    // under the pointer, scaled and rotated around it, tinted. An empty file
    // clears the renderer's cursor; false when no image can be shown.
    bool SetCursorImage(const std::string& file, const vec2& hotSpot, const vec2& scale, float rotation,
                        const color& colour) override;
    float GetImageWidth() override { return m_imageSize.x; }
    float GetImageHeight() override { return m_imageSize.y; }

    // The image's size in pixels; false (logged) when the file gives no image.
    bool GetImageSize(const std::string& file, float& width, float& height);
    const std::shared_ptr<IGfxImage2D>& GetCurrentImage() const { return m_current; }
    bool IsCursorShown() const { return m_shown; }

    // ---- Scene object
    // Asks for the "Default" cursor under every other request (not in editor
    // hierarchies), and adds a cross marker when helpers are enabled.
    void Initialize(const std::shared_ptr<IHierarchy>& hierarchy) override;
    // Hands the pivot to the renderer as the cursor's offset.
    void Update(float timeStep) override;
    // Hands the shown image to the renderer and follows the pointer.
    void UpdateDrawOrder() override;

private:
    std::shared_ptr<IGfxImage2D> LoadImage(const std::string& file);
    // Moves the object to the input's pointer, in scene coordinates.
    void FollowInputPointer();

    std::shared_ptr<IGfxImage2D> m_current;
    std::map<std::string, std::shared_ptr<IGfxImage2D>> m_cache;
    bool m_shown = false;
    vec2 m_imageSize{0.0f, 0.0f};
};
} // namespace Tarvo
