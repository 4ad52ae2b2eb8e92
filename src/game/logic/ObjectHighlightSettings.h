#pragma once
// CObjectHighlightSettings: the one object content places to set the
// mouse-over highlight of active elements ("ActiveElement"), passive elements
// ("PasiveElement"), zoom and pop-up switchers ("ZoomSwitcher") and minigame
// objects ("MinigameObject"): whether it shows, its intensity and its fade
// times. Each value is a property "<prefix>.<field>" ("ActiveElement.Enabled",
// "PasiveElement.FadeIn Time", ...); the minigame objects have only "Enabled"
// and "Intensity". Hovered objects ask GetInstance every frame.
//
// The registration: an object becomes the instance when it is initialized in
// a hierarchy (a second one logs an error and takes over all the same);
// destroying the registered object empties the registration, destroying
// another one leaves it alone. The registration is weak: it answers empty as
// soon as the object itself is gone.
//
// SHoverHighlight: the highlight an element draws over itself while hovered:
// an additive copy of its image, made on the first hover, fading in while the
// pointer is over the element and out after it left. Its colour is the
// owner's global colour with the alpha times "Intensity" times the level, so
// "FadeIn Time" 0.25 and "Intensity" 0.5 give alpha 0.25 after 1/8 s.
//
// Main thread only.
#include "scene/HierarchyObject.h"

#include <memory>
#include <string>

namespace Tarvo
{
class CHierarchyObject2D;
class IGfxImage2D;

struct SObjectHighlightParams
{
    bool enabled = false;
    float intensity = 0.5f;
    float fadeInTime = 0.25f;
    float fadeOutTime = 0.25f;
};

class CObjectHighlightSettings : public CHierarchyObject
{
    TARVO_DECLARE_CLASS(CObjectHighlightSettings, CHierarchyObject)

public:
    CObjectHighlightSettings();
    ~CObjectHighlightSettings() override;

    // The registered settings, empty when none exist.
    static std::shared_ptr<CObjectHighlightSettings> GetInstance();
    // The same object without taking a reference, for the per-frame reads of
    // hovered objects: null when none is registered; valid until the
    // registered object is destroyed, so a caller keeps it for no longer than
    // its own call.
    static const CObjectHighlightSettings* PeekInstance() { return s_registered; }

    // The base form, then this object becomes the registered instance.
    void Initialize(const std::shared_ptr<IHierarchy>& hierarchy) override;
    // The base form, then the registration empties when it names this object.
    void Destroy() override;

    const SObjectHighlightParams& GetActiveElementParams() const { return m_activeElement; }
    const SObjectHighlightParams& GetPassiveElementParams() const { return m_passiveElement; }
    const SObjectHighlightParams& GetZoomSwitcherParams() const { return m_zoomSwitcher; }
    const SObjectHighlightParams& GetMinigameObjectParams() const { return m_minigameObject; }

private:
    // The registered object without a reference (set and cleared with the
    // weak registration; the destructor clears it too).
    static inline const CObjectHighlightSettings* s_registered = nullptr;

    SObjectHighlightParams m_activeElement;
    SObjectHighlightParams m_passiveElement;
    SObjectHighlightParams m_zoomSwitcher;
    SObjectHighlightParams m_minigameObject{true, 1.0f, 0.25f, 0.25f};
};

struct SHoverHighlight
{
    enum EPhase
    {
        kFadingIn = 0,
        kFadingOut = 1,
        kSteady = 2,
    };

    std::shared_ptr<IGfxImage2D> image;
    float level = 0.0f;
    int phase = kSteady;
    // The intensity the image's colour was last computed with (negative:
    // not coloured yet). A steady highlight whose intensity is unchanged
    // keeps its colour: the owner's colour changes reach the image through
    // the owner's ApplyColorToGfx, which applies the highlight again.
    float colouredIntensity = -1.0f;

    // The pointer entered the owner: with the kind's highlight enabled and a
    // texture on the owner, fades an existing image in or makes it (additive,
    // the texture, the owner's size, black, visible) and fades it in.
    void Start(CHierarchyObject2D& owner, const std::string& texture, const SObjectHighlightParams& params);
    // The pointer left: an existing image fades out from its level.
    void Stop();
    // Advances the fade by the frame time (a fade time of 0.0001 s or less
    // counts as 0.0001 s), then colours the image (a steady image only when
    // the intensity changed). Hovered elements call it every frame: the
    // steady case is answered here, without a call.
    void Update(CHierarchyObject2D& owner, float timeStep, const SObjectHighlightParams& params)
    {
        if (phase == kSteady && colouredIntensity == params.intensity)
            return;
        Advance(owner, timeStep, params);
    }
    // The fade step and colouring of Update for a highlight that is fading or
    // not yet coloured with the intensity.
    void Advance(CHierarchyObject2D& owner, float timeStep, const SObjectHighlightParams& params);
    // The image's colour: the owner's global colour, alpha times intensity and level.
    void ApplyColor(CHierarchyObject2D& owner, const SObjectHighlightParams& params);
    // Takes the renderer's next draw-order number (always) and gives it to the image.
    void ApplyDrawOrder();
    // The owner's size changed.
    void Resize(float width, float height);
};
} // namespace Tarvo
