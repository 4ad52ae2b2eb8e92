#pragma once
// CHighLightEx: the extended highlight. It darkens the whole screen but any
// number of square spots, one per CHighLightSpot found below it in the tree
// (its "Target"'s global position plus "Offset", half side "Radius"; a spot
// without target sits at (512, 384); radius 0 or less cuts no hole). Invoked
// (InvokeHighlight) it goes under the HUD's highlight parent,
// covers the screen (the project's screen size, else the logical
// resolution), locks the inventory for itself and fades in over "Fade time"
// to "Max alpha" / 255, firing "OnShow"; it stays "Show time" seconds (0:
// until closed), fades out, fires "OnHLFinished", goes back under
// "ParentObject" and unlocks the inventory. A left click or a touch fires
// "OnStepForward" and, with "Hide on click", closes it (CloseHighlight).
// Fast-forward runs up to 100 passes of a long step and a step
// forward while it stays active.
//
// The dark area is cut into axis-aligned rectangles in horizontal bands
// between the spots' top and bottom edges: within a band the rectangles lie
// between the spots that cross it, a cursor moving only rightwards, so
// overlapping spots give no negative width and no rectangle covers a hole.
// A "Fade time" that is not positive and finite completes a fade in its step.
// Only the first 64 spots open a hole; more are named in an error on load.
//
// Main thread only.
#include "game/highlights/HighlightSupport.h"
#include "objects/LogicObject.h"
#include "reflection/Reference.h"
#include "values/MathTypes.h"
#include "values/Rect.h"

#include <memory>
#include <string>
#include <vector>

namespace Tarvo
{
class IGfxCustom2D;

class CHighLightSpot : public CHierarchyObject
{
    TARVO_DECLARE_CLASS(CHighLightSpot, CHierarchyObject)

public:
    CHighLightSpot();
    ~CHighLightSpot() override;

    vec2 GetCenter();
    float GetLeft() { return GetCenter().x - m_radius; }
    float GetRight() { return GetCenter().x + m_radius; }
    float GetTop() { return GetCenter().y - m_radius; }
    float GetBottom() { return GetCenter().y + m_radius; }
    // (left, top, right, bottom), global.
    rect GetRect();
    float GetRadius() const { return m_radius; }
    static bool CompareByLeft(const std::shared_ptr<CHighLightSpot>& a, const std::shared_ptr<CHighLightSpot>& b);

private:
    reference_ptr<CWidget> m_target;
    vec2 m_offset{0.0f, 0.0f};
    float m_radius = 100.0f;
};

// A rectangle (left, top, right, bottom) of the dark cover.
struct SHighlightRect
{
    float left, top, right, bottom;
};

class CHighLightEx : public CLogicObject
{
    TARVO_DECLARE_CLASS(CHighLightEx, CLogicObject)

public:
    CHighLightEx();
    ~CHighLightEx() override;

    virtual void InvokeHighlight();
    virtual void CloseHighlight();
    // "Hide on click" closes; then "OnStepForward" fires. True when one of its actions ran.
    bool StepForward();
    void Step(float dt);

    // Shown (from the invocation to the end of the fade-out). The logic
    // object's IsActive stays the base answer (false): a running highlight
    // shows through IsBusy.
    bool IsHighlightActive() const { return m_active; }
    bool IsBusy(float* time) const override;
    bool IsBusy() const override { return m_active || CLogicObject::IsBusy(); }
    void FastForward() override;
    void Update(float timeStep) override;
    void UpdateDrawOrder() override;
    void Destroy() override;
    void OnCreate(bool loading) override;
    void OnLoad() override;
    void AddChild(const std::shared_ptr<CHierarchyObject>& child) override;
    bool RemoveChild(const std::shared_ptr<IHierarchyObject>& child) override;
    void OnPropertyChange(const std::shared_ptr<CClassField>& field) override;
    void UpdateVisibility() override;
    void ApplyColorToGfx() override;
    void Click(int kind, const vec2& position) override;

    float GetMaxAlpha() const;
    float GetCurrentAlpha() const { return m_alpha; }
    bool IsFadingIn() const { return m_fadingIn; }
    bool IsFadingOut() const { return m_fadingOut; }
    const std::vector<std::shared_ptr<CHighLightSpot>>& GetSpots() const { return m_spots; }
    const std::shared_ptr<IGfxCustom2D>& GetSpotDrawable() const { return m_spot; }

    void CollectSpots();
    void RebuildSpotMesh();
    // The cover of the screen (width, height) outside the spots' squares (global).
    static std::vector<SHighlightRect> ComputeDarkRects(std::vector<std::shared_ptr<CHighLightSpot>> spots, float width,
                                                        float height);

private:
    void BeginShow();
    void BeginHide();
    void EndHide();
    void UpdateSpotColor();
    void CreateSpotDrawable();
    vec2 ScreenSize() const;
    bool InCreationHierarchy() const;

    std::string m_spotTexture = "spot.png";
    float m_showTime = 0.0f;
    int m_maxAlpha = 200;
    bool m_hideOnClick = false;
    float m_fadeTime = 0.3f;
    reference_ptr<IHierarchyObject> m_parentObject;

    float m_alpha = 0.0f;
    bool m_fadingIn = false;
    bool m_fadingOut = false;
    bool m_active = false;
    Highlights::CInventoryLock m_inventoryLock;
    float m_remaining = 0.0f;
    std::vector<std::shared_ptr<CHighLightSpot>> m_spots;
    size_t m_spotsFound = 0; // before the list was cut to its first spots
    std::shared_ptr<IGfxCustom2D> m_spot;
};
} // namespace Tarvo
