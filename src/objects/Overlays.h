#pragma once
// Overlays: 2D scene objects that show one thing through one drawable of the
// graphics front end and keep it in step with their fields. Neither takes
// input.
//
// CTextOverlay shows one line of localised text: "Caption" is a dictionary
// key, looked up in the current language (a missing key shows the key, an
// empty one nothing), drawn in "Font Name". The object sizes itself to the
// drawn text every frame (width of the text, height of the font), so a width
// or height set by hand lasts until the next update, and resizing with an
// anchor does nothing. A language refresh sets the text again. "Space Width"
// is the factor on the gap of each space of the text (1, the font's own gap;
// 0 none; below 0 counts as 0): the text is drawn and measured with it.
//
// CTextureOverlay shows "Texture Name" stretched over its width and height,
// cut by the texture coordinates (left, top, right, bottom as given: left
// above right mirrors the picture) and blended by "Alpha Blend Mode"
// (EBlendMode). Without a texture name it shows its plain quad in its colour.
// "Color texture" is kept, loaded and saved, but draws nothing: an edit of it
// only logs "SetColorTexture is deprecated!". "FadeTest" pulses the own colour.
//
// Both make their drawable in Initialize, fill it on creation (new objects)
// or on load (loaded ones), and drop it in Destroy; every operation that
// needs the drawable does nothing without one.
//
// Main thread only.
#include "scene2d/HierarchyObject2D.h"
#include "values/Rect.h"

#include <memory>
#include <string>

namespace Tarvo
{
class IGfxImage2D;
class IGfxText2D;

class CTextOverlay : public CHierarchyObject2D
{
    TARVO_DECLARE_CLASS(CTextOverlay, CHierarchyObject2D)

public:
    CTextOverlay();
    ~CTextOverlay() override;

    // The base update, then the size follows the drawn text.
    void Update(float timeStep) override;
    // The 2D form, then the text drawable; in an editor hierarchy with editor
    // helpers on, a pivot, a gizmo and a bounding rectangle.
    void Initialize(const std::shared_ptr<IHierarchy>& hierarchy) override;
    // The 2D form, then the drawable is dropped.
    void Destroy() override;
    // Registers for language refreshes; a new object applies its text.
    void OnCreate(bool loading) override;
    void OnLoad() override;
    void OnPropertyChange(const std::shared_ptr<CClassField>& field) override;
    // The drawable shows exactly when the object is effectively visible.
    void UpdateVisibility() override;
    // Nothing: the size follows the text.
    void ResizeWithAnchor(vec2 globalDelta, int handle) override;
    void ApplyColorToGfx() override;
    // Sets the text again from "Caption" in the current language.
    void RefreshLocalizedTexts() override;

    // Text, font, size, colour and visibility, in that order.
    void ApplyTextProperties();
    // "Caption" in the current language (the key when missing, empty for none).
    std::string GetLocalizedCaption() const;

    const std::string& GetCaption() const { return m_caption; }
    const std::string& GetFontName() const { return m_fontName; }
    float GetSpaceWidth() const { return m_spaceWidth; }
    const std::shared_ptr<IGfxText2D>& GetTextDrawable() const { return m_text; }

private:
    float m_spaceWidth = 1.0f;
    std::string m_fontName = "Default";
    std::string m_caption;
    std::shared_ptr<IGfxText2D> m_text;
};

class CTextureOverlay : public CHierarchyObject2D
{
    TARVO_DECLARE_CLASS(CTextureOverlay, CHierarchyObject2D)

public:
    CTextureOverlay();
    ~CTextureOverlay() override;

    // The 2D form, then the image drawable; editor helpers as the text overlay.
    void Initialize(const std::shared_ptr<IHierarchy>& hierarchy) override;
    void Destroy() override;
    // A new object applies its texture settings.
    void OnCreate(bool loading) override;
    void OnLoad() override;
    void OnPropertyChange(const std::shared_ptr<CClassField>& field) override;
    // The drawable shows exactly while the object is visible, with or without a texture.
    void UpdateVisibility() override;
    void ApplyColorToGfx() override;

    // Size, texture, visibility, blend mode, coordinates and colour, in that order.
    void ApplyTextureProperties();
    // Adds 0.05 to a phase shared by every texture overlay of the process and
    // sets this object's "Color" property to (v, v, v, v), v = |sin(phase)|.
    void FadeTest();

    const std::string& GetTextureName() const { return m_textureName; }
    const std::string& GetColorTexture() const { return m_colorTexture; }
    int GetAlphaBlendMode() const { return m_alphaBlendMode; }
    // Left, top, right, bottom in texture units.
    rect GetTextureCoords() const { return rect(m_left, m_top, m_right, m_bottom); }
    const std::shared_ptr<IGfxImage2D>& GetImageDrawable() const { return m_image; }
    // The shared phase of FadeTest.
    static float GetFadeTestPhase();

private:
    void ApplyVisibility();

    std::string m_textureName;
    int m_alphaBlendMode = 0;
    std::string m_colorTexture;
    // The texture coordinates in the drawable's order: the whole texture.
    float m_left = 0.0f;
    float m_top = 0.0f;
    float m_right = 1.0f;
    float m_bottom = 1.0f;
    std::shared_ptr<IGfxImage2D> m_image;
};
} // namespace Tarvo
