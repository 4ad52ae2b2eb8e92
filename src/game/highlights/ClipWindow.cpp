/*
 * Shows the parts of two other panels that lie inside a window, moves a panel towards the pointer
 * within a radius, and holds a reference to a hierarchy node. The window has one image per slot:
 * SetupPanelImage gives it the look of the referenced panel, and Update then rewrites its
 * placement, size and texture rectangle from the geometry of that frame. Slot 0 belongs to the
 * first panel reference and slot 1 to the second throughout. References are locked at each use, so
 * the code tests for an empty panel wherever it needs one.
 */
#include "game/highlights/ClipWindow.h"

#include "core/Kelm.h"
#include "gfx/GfxImage2D.h"
#include "input/Input.h"
#include "project/ProjectNodes.h"
#include "reflection/ClassField.h"
#include "reflection/ClassFieldImpl.h"
#include "reflection/ClassRegistration.h"
#include "reflection/ClassTypeInfo.h"
#include "widgets/WidgetSupport.h"

#include <algorithm>
#include <cmath>

namespace Tarvo
{
// ---- CClipWindow

TARVO_IMPLEMENT_CLASS(CClipWindow, 0)

bool CClipWindow::RegisterFields(const std::shared_ptr<CClassTypeInfo>& type)
{
    // OnPropertyChange compares field names with these two strings, so a rename has to be made in
    // both places.
    type->AddField(CreateClassField("", "Panel 1", &CClipWindow::m_panel1));
    type->AddField(CreateClassField("", "Panel 2", &CClipWindow::m_panel2));
    return true;
}

CClipWindow::CClipWindow() = default;
CClipWindow::~CClipWindow() = default;

void CClipWindow::SetupPanelImage(size_t slot, const std::shared_ptr<CPanel>& panel)
{
    // A reference into m_images, so the assignment below stores the new image in the slot and
    // later calls reuse it.
    std::shared_ptr<IGfxImage2D>& image = m_images[slot];
    if (!image)
        image = AddImage2D();
    if (!image)
        return;
    // Tested after the image was made, so a slot without a panel still has an image: Update passes
    // over slots that have none.
    if (!panel)
    {
        image->SetVisible(false);
        return;
    }
    image->SetBlendMode(panel->GetAlphaBlendMode());
    image->SetColor(panel->GetGlobalColor());
    // The full window size and the window's own texture coordinates are only a starting state;
    // ClipImage replaces both once it finds an overlap.
    image->SetSize(GetWidth(), GetHeight());
    image->SetTextureName(panel->GetTextureName());
    const std::array<float, 4>& coords = GetTextureCoords();
    image->SetTextureRect(coords[0], coords[1], coords[2], coords[3]);
    image->SetVisible(GetVisibleFlag());
    image->SetFrame(0);
    // A negative draw order becomes 0 before the cast, since -1 would turn into 4294967295.
    image->SetDrawOrder(uint32_t(std::max(GetDrawOrder(), 0)));
}

void CClipWindow::OnLoad()
{
    CPanel::OnLoad();
    for (size_t slot = 0; slot < m_images.size(); ++slot)
        SetupPanelImage(slot, PanelOf(slot));
}

void CClipWindow::ResizeImages()
{
    // Stretches the images to the whole window until the next Update cuts them to the overlap
    // again.
    for (const std::shared_ptr<IGfxImage2D>& image : m_images)
        if (image)
            image->SetSize(GetWidth(), GetHeight());
}

void CClipWindow::OnPropertyChange(const std::shared_ptr<CClassField>& field)
{
    CPanel::OnPropertyChange(field);
    if (!field)
        return;
    const std::string& name = field->GetName();
    // A reference that was just cleared is passed over here; ClipImage hides its image at the next
    // Update.
    for (size_t slot = 0; slot < m_images.size(); ++slot)
        if (name == (slot == 0 ? "Panel 1" : "Panel 2"))
            if (const std::shared_ptr<CPanel> panel = PanelOf(slot))
                SetupPanelImage(slot, panel);
    if (name == "Width" || name == "Height")
        ResizeImages();
}

void CClipWindow::SetWidth(float width)
{
    CPanel::SetWidth(width);
    ResizeImages();
}

void CClipWindow::SetHeight(float height)
{
    CPanel::SetHeight(height);
    ResizeImages();
}

void CClipWindow::ApplyColorToGfx()
{
    CPanel::ApplyColorToGfx();
    // The panels' colours are written after the base step so that they are the ones that remain.
    for (size_t slot = 0; slot < m_images.size(); ++slot)
        if (m_images[slot])
            if (const std::shared_ptr<CPanel> panel = PanelOf(slot))
                m_images[slot]->SetColor(panel->GetGlobalColor());
}

void CClipWindow::UpdateVisibility()
{
    CPanel::UpdateVisibility();
    // This may show an image whose panel lies outside the window; the next ClipImage hides it
    // again.
    for (size_t slot = 0; slot < m_images.size(); ++slot)
        if (m_images[slot])
            m_images[slot]->SetVisible(PanelOf(slot) != nullptr && IsVisible());
}

// Works in the window's local space: the panel's corners are brought there and limited to the
// window, and the overlap is then carried through global space into the panel to find its texture
// part. The slot's image must exist, which Update checks before the call.
void CClipWindow::ClipImage(size_t slot)
{
    const std::shared_ptr<IGfxImage2D>& image = m_images[slot];
    const std::shared_ptr<CPanel> panel = PanelOf(slot);
    if (!panel)
    {
        image->SetVisible(false);
        return;
    }
    // A panel turned against the window cannot be cut by a rectangle: its image stays as it was.
    if (panel->GetGlobalRotation() != GetGlobalRotation())
        return;
    image->SetVisible(IsVisible());
    // Corners 0, 1 and 2 are read as top left, top right and bottom left. With equal rotations
    // these three give all four edges.
    vec2 corners[4];
    panel->GetGlobalCorners(corners);
    vec2 topLeft, topRight, bottomLeft;
    GlobalToLocal(topLeft, corners[0], true);
    GlobalToLocal(topRight, corners[1], true);
    GlobalToLocal(bottomLeft, corners[2], true);
    const float width = GetWidth();
    const float height = GetHeight();
    // With a window 200 wide and an unscaled panel 100 wide spanning 150 to 250, l is 150 and r is
    // 200: the image is 50 wide and shows 0 to 0.5 of the panel's texture width.
    const float l = std::max(topLeft.x, 0.0f);
    const float t = std::max(topLeft.y, 0.0f);
    const float r = std::min(topRight.x, width);
    const float b = std::min(bottomLeft.y, height);
    const float panelWidth = panel->GetWidth();
    const float panelHeight = panel->GetHeight();
    // A panel of no width or height has no texture to map into: dividing by
    // its size would give the image a texture rectangle of NaN.
    if (!(r > l) || !(b > t) || !(panelWidth > 0.0f) || !(panelHeight > 0.0f))
    {
        // The comparisons are negated so that a NaN edge or size ends here too.
        image->SetVisible(false);
        return;
    }
    image->SetTransform(TranslationMatrix(l, t));
    image->SetSize(r - l, b - t);
    vec2 first, second, inPanelFirst, inPanelSecond;
    LocalToGlobal(first, vec2(l, t), true);
    LocalToGlobal(second, vec2(r, b), true);
    panel->GlobalToLocal(inPanelFirst, first, true);
    panel->GlobalToLocal(inPanelSecond, second, true);
    // Min and max keep the first texture edge the smaller one, whichever order the two mapped
    // corners have.
    image->SetTextureRect(std::min(inPanelFirst.x, inPanelSecond.x) / panelWidth,
                          std::min(inPanelFirst.y, inPanelSecond.y) / panelHeight,
                          std::max(inPanelFirst.x, inPanelSecond.x) / panelWidth,
                          std::max(inPanelFirst.y, inPanelSecond.y) / panelHeight);
}

void CClipWindow::Update(float timeStep)
{
    CPanel::Update(timeStep);
    for (size_t slot = 0; slot < m_images.size(); ++slot)
        if (m_images[slot])
            ClipImage(slot);
}

// ---- CEyeObject

TARVO_IMPLEMENT_CLASS(CEyeObject, 0)

bool CEyeObject::RegisterFields(const std::shared_ptr<CClassTypeInfo>& type)
{
    type->AddField(CreateClassField("", "Eye Panel", &CEyeObject::m_eyePanel));
    type->AddField(CreateClassField("", "Move Radius", &CEyeObject::m_moveRadius));
    return true;
}

CEyeObject::CEyeObject() = default;
CEyeObject::~CEyeObject() = default;

void CEyeObject::Update(float timeStep)
{
    CPanel::Update(timeStep);
    const std::shared_ptr<CPanel> eye = m_eyePanel.lock();
    IKelm* const kelm = CKelm::GetCurrent();
    const std::shared_ptr<IInput> input = kelm ? kelm->GetInput() : nullptr;
    if (!eye || !input)
        return;
    vec2 goal = input->GetPointerPosition();
    const vec2& centre = GetGlobalPosition();
    const float dx = goal.x - centre.x;
    const float dy = goal.y - centre.y;
    const float distance = std::sqrt(dx * dx + dy * dy);
    // A negative radius counts as 0: taken as it is, it would throw the pupil
    // to the far side of the eye, and with the pointer on the eye's centre
    // divide by a zero distance and place it at NaN.
    const float radius = std::max(m_moveRadius, 0.0f);
    // With a radius of 50 and the pointer 60 right and 80 below, the distance is 100 and the goal
    // lies 30 right and 40 below the centre. The radius is at least 0, so the distance divided by
    // here is above 0.
    if (radius < distance)
    {
        goal = vec2(centre.x + dx / distance * radius, centre.y + dy / distance * radius);
    }
    eye->SetGlobalPosition(goal);
}

// ---- CHierarchyPointer

TARVO_IMPLEMENT_CLASS(CHierarchyPointer, 0)

bool CHierarchyPointer::RegisterFields(const std::shared_ptr<CClassTypeInfo>& type)
{
    type->AddField(CreateClassField("", "Target", &CHierarchyPointer::m_target));
    return true;
}

CHierarchyPointer::CHierarchyPointer() = default;
CHierarchyPointer::~CHierarchyPointer() = default;

std::shared_ptr<CProject_Hierarchy> CHierarchyPointer::GetTargetNode()
{
    return m_target.lock();
}
} // namespace Tarvo
