#pragma once
// CHighLight: points the player at one place of the screen. Invoked (by
// CInvokeHLAction, or again on entering its location while "HL Active" is
// stored set) it spreads over the whole logical screen under the HUD's
// highlight parent, darkens everything but a square spot around its focus
// point, waits "Delay time", fires "OnShow", fades in over "Fade time" to its
// maximum alpha ("Max alpha" / 255, or 1 with a "Background texture"), types
// the text of its "Label" at "Show Speed" characters a second (after "Text
// enter delay") and speaks it (the voice-over of the text key), stays "Show
// time" seconds after the text is complete, fades out, fires "OnHLFinished"
// and goes back under the parent it had. While it is shown the inventory is
// locked for it and, with "Catch input", it takes every click: a left click
// or a touch completes the typing, the next one closes it (as
// CCloseHLAction does). A highlight whose location is not the one being
// played ends at once when it is closed.
//
// The flashlight form ("Follow the cursor"): the spot follows the pointer,
// takes no input of its own, never times out and locks nothing; it glides at
// "Flashlight follow Speed" to the point a first touch or the hint system
// names (SetFlashlightHintTarget), moves "Flashlight Spot" along (at the
// flashlight's position plus "Offset"), fires "OnFlashlightReachTarget" once
// per invocation when the object there is the "Target", "OnDropFlashlight"
// on a right click and "DoFlashlightDrop" when an item is taken from the bar.
//
// The drawable: one custom mesh of 8 vertices and 5 quads (the four bands
// round the spot, then the spot), textured with "Spot texture" (its border
// band stretched over the dark area, its inner part on the spot) and with
// the "Background texture" laid over in the coordinates of the highlight's
// design rectangle.
//
// Old content kept the message in the highlight itself: "Text", "HL font",
// "Line spacing", "Text position" and "Text width" are read and fill a label
// "HighlightLabel" made under the highlight when no "Label" is set.
//
// Typing never splits a UTF-8 code point, nor shows a backslash before the
// letter it escapes. Destroying an active highlight leaves no inventory lock
// and no input listener behind.
//
// Main thread only.
#include "game/highlights/HighlightSupport.h"
#include "objects/LogicObject.h"
#include "reflection/Reference.h"
#include "values/MathTypes.h"

#include <array>
#include <memory>
#include <string>

namespace Tarvo
{
class CHierarchyObject2D;
class CLabel;
class IGfxCustom2D;

class CHighLight : public CLogicObject
{
    TARVO_DECLARE_CLASS(CHighLight, CLogicObject)

public:
    CHighLight();
    ~CHighLight() override;

    // The point the hint system names for a flashlight to glide to (global);
    // the next step of every active flashlight takes it.
    static void SetFlashlightHintTarget(const vec2& point);
    static bool HasPendingFlashlightHintTarget();
    // Forgets a point no flashlight has taken yet.
    static void DropFlashlightHintTarget();

    virtual void Invoke();
    // A click's and CCloseHLAction's request: completes the typing, else hides.
    virtual void SkipOrClose();
    virtual bool IsFollowingCursor() const { return m_followCursor; }
    // The registered function: an item was taken from the inventory.
    void OnAnyItemSelected();

    bool IsActive() override { return m_active; }
    bool IsCatchingInput() const override { return m_active && m_followCursor; }
    bool IsBusy(float* time) const override;
    bool IsBusy() const override;
    void FastForward() override;
    void Update(float timeStep) override;
    bool LoadMissingField(const std::string& name, const std::string& prefix, const std::string& value) override;
    void EnterLocation() override;
    void LeaveLocation() override;
    void OnCreate(bool loading) override;
    void OnLoad() override;
    void OnPropertyChange(const std::shared_ptr<CClassField>& field) override;
    void Destroy() override;
    void GlobalInputOnMouseMove(const std::shared_ptr<CHierarchyObject>& widget, const vec2& position,
                                int modifiers) override;
    void GlobalInputOnMouseDown(const std::shared_ptr<CHierarchyObject>& widget, const vec2& position, int button,
                                int modifiers) override;
    void GlobalInputOnGestureUpdate(const std::shared_ptr<CHierarchyObject>& widget,
                                    const SGestureInfo& gesture) override;
    void GlobalInputOnGestureEnd(const std::shared_ptr<CHierarchyObject>& widget, const SGestureInfo& gesture) override;
    void GlobalInputOnGestureCancel(const std::shared_ptr<CHierarchyObject>& widget,
                                    const SGestureInfo& gesture) override;
    void GlobalInputOnGesture(const std::shared_ptr<CHierarchyObject>& widget, const SGestureInfo& gesture) override;
    void UpdateVisibility() override;
    void ApplyColorToGfx() override;
    void RefreshLocalizedTexts() override;
    void Click(int kind, const vec2& position) override;
    void KeyboardKeyDown(int key) override;
    // One step of the fade-out by dt seconds, the frame's or any caller's (a
    // hiding action's fade time): the alpha falls by the full alpha times
    // dt / "Fade time" and at 0 the highlight ends ("OnHLFinished"). An idle
    // highlight starts a widget's fade instead.
    void FadeOut(float dt) override;

    // The full-strength alpha: 1 with a background texture, else "Max alpha" / 255.
    float GetMaxAlpha() const;
    float GetCurrentAlpha() const { return m_alpha; }
    // The spot's centre (global): see the file comment.
    vec2 GetFocusPoint();
    const vec2& GetFlashlightPosition() const { return m_flashlightPos; }
    bool IsGliding() const { return m_glide; }
    bool IsFadingIn() const { return m_fadingIn; }
    bool IsFadingOut() const { return m_fadingOut; }
    bool IsWaiting() const { return m_waiting; }
    const std::array<float, 4>& GetTextureRect() const { return m_texRect; }
    const std::shared_ptr<IGfxCustom2D>& GetSpotDrawable() const { return m_spot; }

    // One step of the state machine and the flashlight (the update's and fast-forward's).
    void UpdateHighlight(float dt);
    // Advances the typing; true while something is still to wait for or to type.
    bool TypeText(float dt);
    void RebuildSpotMesh(bool newMesh);

private:
    void ShowHighlight();
    void DelayedInvoke();
    void FadeInStep(float dt);
    void BeginHide();
    void DoHideHighlight();
    void ApplyAlpha();
    void UpdateSpotColor();
    void CreateSpotDrawable();
    void SetupSpotDrawable();
    void CreateLegacyLabel();
    void PlaceAtScreenOrigin();
    void MoveFlashlight(const vec2& position);
    void SetCursorTarget(const vec2& global);
    vec2 GetCursorTargetGlobal() const;
    void StartListening();
    void StopListening();
    void ReleaseInventory();
    bool InCreationHierarchy() const;
    bool IsHomeInLocation() const;
    void TestTargetAt(const vec2& point);

    // Registered fields.
    reference_ptr<CWidget> m_target;
    vec2 m_offset{0.0f, 0.0f};
    float m_radius = 100.0f;
    float m_showSpeed = 50.0f;
    float m_textEnterDelay = 0.0f;
    float m_showTime = 7.0f;
    int m_maxAlpha = 200;
    float m_delayTime = 0.0f;
    reference_ptr<CLabel> m_label;
    std::string m_backgroundTexture;
    std::string m_spotTexture = "spot.png";
    float m_fadeTime = 0.3f;
    bool m_followCursor = false;
    bool m_moveToHUD = true;
    reference_ptr<CHierarchyObject2D> m_flashlightSpot;
    bool m_catchInput = true;
    float m_followSpeed = 1100.0f;
    bool m_active = false;
    reference_ptr<IHierarchyObject> m_parentObject;

    // Run-time state.
    std::string m_textKey;
    float m_alpha = 0.0f;
    float m_delay = 0.0f;
    bool m_waiting = false;
    bool m_fadingIn = false;
    bool m_fadingOut = false;
    float m_showCountdown = 0.0f;
    float m_typingClock = 0.0f;
    float m_typingDelay = 0.0f;
    bool m_targetReached = false;
    bool m_following = false;
    bool m_pointerMoved = false;
    bool m_glide = false;
    vec2 m_cursorTarget{0.0f, 0.0f}; // local, pivot frame
    vec2 m_flashlightPos{0.0f, 0.0f};
    vec2 m_pointerOffset{0.0f, 0.0f};
    float m_speedReference = 100.0f;
    std::shared_ptr<IGfxCustom2D> m_spot;
    std::array<float, 4> m_texRect{0.0f, 0.0f, 1.0f, 1.0f};
    std::weak_ptr<IHierarchy> m_home; // the location hierarchy it was invoked in
    bool m_listening = false;
    Highlights::CInventoryLock m_inventoryLock;

    // Old content's message settings.
    std::string m_legacyText;
    std::string m_legacyFont;
    float m_legacyWidth = 450.0f;
    float m_legacyLineSpacing = 0.0f;
    vec2 m_legacyPosition{341.0f, 231.0f};
};
} // namespace Tarvo
