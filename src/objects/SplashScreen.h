#pragma once
// CSplashScreen: a widget that plays the game's opening pictures (logos, legal
// notes) before the content goes on. The pictures are not scene content: they
// are the "splashscreen" array of the game's "game.json", read on every load.
// Each element is an object with any of the members
//     "in"         fade-in seconds (default 0.5)
//     "out"        fade-out seconds (default 0.5)
//     "hold"       seconds at full opacity (default 1.0)
//     "background" colour "r:g:b[:a]" behind the picture (default opaque black;
//                  alpha 1 when left out)
//     "skippable"  "1" or "true" in any case lets a click cut the picture
//                  short (default true; any other text is false)
//     "image"      the picture's file name (none: only the background shows)
// every value given as a JSON string. A time is read as far as its number
// goes ("2s" is 2 seconds, "soon" is 0; any text beyond the number is logged
// as a warning naming game.json); one that is not finite or is below 0 counts
// as 0 (logged); a fade of 0 lasts the widget fade's minimum (one update).
//
// Entering the location starts the sequence at the first picture: the widget's
// alpha goes to 0, the picture fades in over its background, is held, fades
// out, and the next one follows in the same update. The hold counts from the
// update in which the picture reached full opacity (that update's time is its
// first), so an entry lasts in + hold + out seconds of updates (a fade shorter
// than an update takes one update). After the last picture the widget and both drawables are
// hidden (so it no longer takes the pointer) and the actions under the event
// "OnEnd" fire, exactly once per entering; with no pictures they fire on
// entering.
//
// A click on the widget (any kind, after the widget's own click events) on a
// skippable picture: while it is held, it fades out at once (the next picture
// starts with the next update; a second skip before it completes that
// fade-out, and the next picture fades in whole); while it fades in, the fade-in completes and
// it fades out at once; while it fades out, the fade-out completes. A picture
// that is not skippable ignores clicks. The widgets input does not click a
// widget while a fade keeps it disabled, so by input only held pictures are cut.
//
// Only the picture takes the widget's colour (so fades change the picture's
// alpha and never the background's colour); the background is the white
// texture "_whiteTex.png" tinted with the entry's colour (the renderer is
// given a 1x1 white picture of that name; no file is read for it). Both
// drawables have the widget's size and follow its visibility. A picture that
// cannot be read is logged (naming game.json) and left out: its background
// shows alone.
//
// Main thread only.
#include "widgets/Widget.h"

#include <memory>
#include <string>
#include <vector>

namespace Tarvo
{
class IGfxImage2D;
class IJSONManager;

// One picture of the sequence.
struct SplashScreenEntry
{
    float fadeIn = 0.5f;
    float fadeOut = 0.5f;
    float hold = 1.0f;
    color background = color(0.0f, 0.0f, 0.0f, 1.0f);
    bool skippable = true;
    std::string image;
};

class CSplashScreen : public CWidget
{
    TARVO_DECLARE_CLASS(CSplashScreen, CWidget)

public:
    // The texture of the background quad.
    static constexpr const char* kWhiteTexture = "_whiteTex.png";

    CSplashScreen();
    ~CSplashScreen() override;

    // Rebuilds the entries from the core's game.json reader (none without one).
    void ParseSplashScreens();
    // Rebuilds the entries from the reader given (none for null).
    void ParseSplashScreens(IJSONManager* json);
    // Both drawables take the widget's size and visibility; the picture takes
    // the widget's global colour, the background the white texture.
    void SetupDrawables();
    // The steps of the sequence.
    void ShowCurrentSplash();
    void FinishSplashes();
    void SkipCurrentSplash();

    const std::vector<SplashScreenEntry>& GetEntries() const { return m_entries; }
    unsigned GetCurrentIndex() const { return m_current; }
    bool IsHolding() const { return m_holding; }
    bool IsFadingIn() const { return m_fadingIn; }
    // The sequence runs: entered and not yet finished.
    bool IsPlaying() const { return m_playing; }
    const std::shared_ptr<IGfxImage2D>& GetImageDrawable() const { return m_image; }
    const std::shared_ptr<IGfxImage2D>& GetBackgroundDrawable() const { return m_background; }

    // ---- Overrides
    // The widget's, then the background and the picture drawable (in that
    // order, so the picture draws over the background).
    void Initialize(const std::shared_ptr<IHierarchy>& hierarchy) override;
    // Releases both drawables, then the widget's.
    void Destroy() override;
    // A new object (not a loaded one) sets its drawables up.
    void OnCreate(bool loading) override;
    // The widget's, then SetupDrawables, then ParseSplashScreens.
    void OnLoad() override;
    // "Width" or "Height": both drawables take the new size.
    void OnPropertyChange(const std::shared_ptr<CClassField>& field) override;
    void UpdateVisibility() override;
    // Only the picture takes the global colour.
    void ApplyColorToGfx() override;
    // Restarts the sequence at the first picture.
    void EnterLocation() override;
    // The widget's update (fades), then the hold.
    void Update(float timeStep) override;
    // The widget's click events, then SkipCurrentSplash.
    void Click(int kind, const vec2& position) override;
    void OnFadeInFinished() override;
    void OnFadeOutFinished() override;

private:
    void ApplySize();
    void ReleaseDrawables();

    std::shared_ptr<IGfxImage2D> m_image;
    std::shared_ptr<IGfxImage2D> m_background;
    std::vector<SplashScreenEntry> m_entries;
    unsigned m_current = 0;
    bool m_holding = false;
    bool m_fadingIn = false;
    bool m_playing = false;
    float m_elapsed = 0.0f;
};
} // namespace Tarvo
