#pragma once
// The software cursor: a drawable over the scene that shows the cursor image
// with its hot spot under the pointer, scaled and rotated around it, tinted.
// The cursor manager uses it for cursors the platform cursor cannot show (a
// scaled or rotated cursor, an image larger than the system cursor). The
// image is handed to the renderer as its cursor drawable, drawn above the
// scene. Images made for earlier files stay cached (hidden), so switching
// back costs no load. Main thread only.
#include "input/Cursor.h"

#include <map>
#include <memory>
#include <string>

namespace Tarvo
{
class IGfxImage2D;
class IGfxRenderer;

class CSoftwareCursor final : public ICursorOwner
{
public:
    // The renderer is kept weakly; without one no image can be shown.
    explicit CSoftwareCursor(const std::shared_ptr<IGfxRenderer>& renderer);
    ~CSoftwareCursor() override;

    bool IsOwnerAlive() override { return true; }
    void SetCursorVisible(bool shown) override;
    bool SetCursorImage(const std::string& file, const vec2& hotSpot, const vec2& scale, float rotation,
                        const color& colour) override;
    float GetImageWidth() override { return m_width; }
    float GetImageHeight() override { return m_height; }
    void FollowPointer(const vec2& position) override;

    // The hot spot in pixels from the image's top-left corner.
    const vec2& GetPivot() const { return m_pivot; }
    // The drawable's placement: hot spot at the position, scaled and rotated around it.
    const matrix4& GetTransform() const { return m_transform; }
    const std::shared_ptr<IGfxImage2D>& GetImage() const { return m_current; }

private:
    std::shared_ptr<IGfxImage2D> LoadImage(const std::string& file);
    void Place();

    std::weak_ptr<IGfxRenderer> m_renderer;
    std::shared_ptr<IGfxImage2D> m_current;
    std::map<std::string, std::shared_ptr<IGfxImage2D>> m_cache;
    bool m_shown = false;
    float m_width = 0.0f;
    float m_height = 0.0f;
    vec2 m_pivot;
    vec2 m_scale{1.0f, 1.0f};
    float m_rotation = 0.0f;
    vec2 m_position;
    matrix4 m_transform;
};
} // namespace Tarvo
