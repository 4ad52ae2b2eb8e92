#pragma once
// Small panels of the highlights.
//
// CClipWindow shows, inside its own rectangle, the parts of "Panel 1" and
// "Panel 2" that lie within it: one image of its own per panel, with the
// panel's texture, colour and blend mode, cut every frame to the overlap of
// the two rectangles (placed at the overlap's corner, sized to it, its
// texture rectangle the overlap in the panel's unit square). A panel outside
// the window hides its image; one rotated differently from the window keeps
// the image of the last frame in which the rotations matched; an unset panel
// hides it.
//
// CEyeObject moves its "Eye Panel" to the pointer every frame, but never
// farther than "Move Radius" from its own global position (a pupil in its
// eye); at exactly that distance the panel sits on the pointer.
//
// CHierarchyPointer only keeps a reference to a project's hierarchy node.
//
// Main thread only.
#include "reflection/Reference.h"
#include "widgets/Panel.h"

#include <array>
#include <memory>

namespace Tarvo
{
class CProject_Hierarchy;
class IGfxImage2D;

class CClipWindow : public CPanel
{
    TARVO_DECLARE_CLASS(CClipWindow, CPanel)

public:
    CClipWindow();
    ~CClipWindow() override;

    void Update(float timeStep) override;
    void OnLoad() override;
    void OnPropertyChange(const std::shared_ptr<CClassField>& field) override;
    void UpdateVisibility() override;
    // The window's own drawables take its colour; the panels' images keep
    // their panels' (the base step would paint each cut-out in the window's
    // colour instead of its panel's).
    void ApplyColorToGfx() override;
    void SetWidth(float width) override;
    void SetHeight(float height) override;
    // Creates the slot's image when needed and gives it the panel's look.
    virtual void SetupPanelImage(size_t slot, const std::shared_ptr<CPanel>& panel);

    const std::shared_ptr<IGfxImage2D>& GetPanelImage(size_t slot) const { return m_images[slot]; }

private:
    void ResizeImages();
    void ClipImage(size_t slot);

    std::shared_ptr<CPanel> PanelOf(size_t slot) { return (slot == 0 ? m_panel1 : m_panel2).lock(); }

    reference_ptr<CPanel> m_panel1;
    reference_ptr<CPanel> m_panel2;
    std::array<std::shared_ptr<IGfxImage2D>, 2> m_images;
};

class CEyeObject : public CPanel
{
    TARVO_DECLARE_CLASS(CEyeObject, CPanel)

public:
    CEyeObject();
    ~CEyeObject() override;

    void Update(float timeStep) override;

private:
    reference_ptr<CPanel> m_eyePanel;
    float m_moveRadius = 50.0f;
};

class CHierarchyPointer : public CHierarchyObject
{
    TARVO_DECLARE_CLASS(CHierarchyPointer, CHierarchyObject)

public:
    CHierarchyPointer();
    ~CHierarchyPointer() override;
    // The project node "Target" names, or empty.
    std::shared_ptr<CProject_Hierarchy> GetTargetNode();

private:
    reference_ptr<CProject_Hierarchy> m_target;
};
} // namespace Tarvo
