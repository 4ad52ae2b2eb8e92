#pragma once
// CWideScene2D: a 2D scene painted for the project's logical resolution (up
// to 1366x768) with a background image of its own and an alternative one.
// In a widescreen project on a desktop its zoom area is the whole logical
// width (the wide area); otherwise the centred part of it that has the
// playable aspect ratio (the narrow area, at least 4:3). The background is a
// wide image drawn at the scene's origin, the size of the logical screen,
// under every object of the scene; it moves and zooms with the view.
//
// Fields: "Max zoom", "Max zoom factor", "Allow user dragging", "Allow user
// zooming" (group "Zooming options", the wide area's), "Background Texture",
// "Alternative Background", "Current Background" (0 the background texture,
// 1 the alternative one; an edit is clamped into 0..1).
#include "scene2d/BaseScene2D.h"
#include "scene2d/ZoomArea.h"

#include <memory>
#include <string>

namespace Tarvo
{
class IGfxWideImage2D;

class CWideScene2D : public CBaseScene2D
{
    TARVO_DECLARE_CLASS(CWideScene2D, CBaseScene2D)

public:
    CWideScene2D();
    ~CWideScene2D() override;
    CWideScene2D(const CWideScene2D&) = delete;
    CWideScene2D& operator=(const CWideScene2D&) = delete;

    // The wide area when the scene uses it, else the narrow area.
    const SZoomArea& GetDefaultZoomArea() const override;
    // Wide area = (0, 0) to the logical screen size (and the zoom frame on it).
    virtual void UpdateWideArea();
    // The wide area trimmed about its centre to the playable aspect ratio:
    // the smaller of the logical and the screen ratio (the screen is 1024x768
    // on a desktop, else the input's client size), never below 4:3; corners
    // rounded to whole units.
    void UpdateNarrowArea();
    // Shows the selected background (none for an empty name).
    void UpdateBackground();
    // Editor only: "Max zoom factor" is read-only unless "Max zoom" is manual.
    void UpdatePropertyStates();

    int GetCurrentBackground() const { return m_currentBackground; }
    // Sets "Current Background" as an edit does (clamped, the background follows).
    void SetCurrentBackground(int index);
    // 0 becomes 1 and 1 becomes 0.
    void SwapBackground();

    const SZoomArea& GetWideArea() const { return m_wideArea; }
    const SZoomArea& GetNarrowArea() const { return m_narrowArea; }
    bool IsUsingWideArea() const { return m_useWideArea; }
    const std::shared_ptr<IGfxWideImage2D>& GetBackgroundImage() const { return m_background; }
    const std::shared_ptr<CBoundingRectangle2D>& GetNarrowFrame() const { return m_narrowFrame; }

    void LoadResources() override;
    void UnloadResources() override;
    // Four draw-order numbers stay free below the scene's objects.
    void UpdateDrawOrder() override;
    void Initialize(const std::shared_ptr<IHierarchy>& hierarchy) override;
    void Destroy() override;
    void OnCreate(bool loading) override;
    void OnLoad() override;
    void OnPropertyChange(const std::shared_ptr<CClassField>& field) override;
    void CreateSceneHelpers() override;
    void UpdateSceneHelpers() override;

protected:
    void AttachOwnGfx(const std::shared_ptr<IGfxScene2D>& scene) override;

private:
    // Makes the background image (none without a renderer): its resources
    // loaded when the hierarchy's are, drawn under the scene's transform.
    void CreateBackgroundImage();
    void ReleaseBackground();

    std::string m_backgroundTexture;
    std::string m_alternativeBackground;
    int32_t m_currentBackground = 0;
    SZoomArea m_wideArea;
    SZoomArea m_narrowArea;
    // The reflected zoom options edit the wide area through it.
    SZoomArea* m_wideAreaLink = &m_wideArea;
    std::shared_ptr<CBoundingRectangle2D> m_narrowFrame;
    bool m_useWideArea = true;
    std::shared_ptr<IGfxWideImage2D> m_background;
};
} // namespace Tarvo
