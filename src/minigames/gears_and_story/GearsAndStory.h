#pragma once
// Gears and story: a train of gears drives a row of picture reels.
//
// CGearGAS: a panel. A left or touch click on an active gear turns it by its
// "Rotation angle" (degrees, one turn a second), starts the roll of its
// "Connected Story Part" and passes the turn to its "Connected Gears". A gear
// already turning, or inactive ("Active State" false), takes no turn and
// passes none on; an inactive gear ignores clicks altogether (no events). A
// click visits each gear at most once, so loops of connections end even for
// gears whose angle is 0. Its texture follows its state ("Active Texture",
// "Not Active Texture") and, for a gear with a "Cursor", the hover ("Active
// and Cursor Over Texture", cursor on layer 8).
//
// CGearButtonGAS: a button; a left press releases every gear of the
// hierarchy and then flips the state its "Connected Gear" had before, so at
// most one gear is locked.
//
// CStoryPartGAS: a widget showing picture "Start texture number" (0-3) of
// "Texture 0".."Texture 3". A roll lasts one second: the current picture
// slides up and out while the next slides in from below; at its end the
// number advances (3 wraps to 0). A roll whose current or next picture name
// is empty stays pending. Numbers out of 0-3 are reset to 0 on load and
// clamped when edited.
//
// CGearsAndStoryMinigame: collects every story part of its hierarchy once;
// while active (and not in an editor) it finishes as soon as every part shows
// its "Correct texture number". The skip shows the correct pictures at once.
// The gears and the buttons may stand anywhere in the board's scene: they
// answer a click only while a board of theirs plays (the nearest one above
// them, else those of their scene: one of them started and not finished); a
// gear of a scene with no board plays on its own.
// Main thread only.
#include "minigames/core/BaseMinigame.h"
#include "reflection/Reference.h"
#include "values/MathTypes.h"
#include "widgets/Button.h"
#include "widgets/Panel.h"

#include <array>
#include <memory>
#include <string>
#include <vector>

namespace Tarvo
{
class IGfxImage2D;
class CStoryPartGAS;

class CGearGAS : public CPanel
{
    TARVO_DECLARE_CLASS(CGearGAS, CPanel)

public:
    static constexpr int32_t kHoverCursorLayer = 8;

    CGearGAS();
    ~CGearGAS() override;

    // This object as its own class; empty when no shared pointer holds it.
    std::shared_ptr<CGearGAS> GetSelf();

    // Starts one turn and passes it on through the train.
    void Turn();
    void SetActiveState(bool active);
    bool GetActiveState() const { return m_activeState; }
    float GetRemainingTurn() const { return m_remainingTurn; }
    bool IsTurning() const { return m_remainingTurn > 0.0f; }

    // ---- Overrides
    void Update(float timeStep) override;
    // A turn under way is busy; a fast forward (a save's) ends it where its
    // last frame would.
    bool IsBusy(float* time) const override;
    using CPanel::IsBusy;
    void FastForward() override;
    void OnLoad() override;
    void MouseEnter(const std::shared_ptr<CWidget>& previous, const vec2& position) override;
    void MouseLeave(const std::shared_ptr<CWidget>& next, const vec2& position) override;
    void Click(int kind, const vec2& position) override;

private:
    void ShowStateTexture();

    std::string m_activeTexture;
    std::string m_hoverTexture;
    std::string m_inactiveTexture;
    int32_t m_cursor = 0;
    float m_rotationAngle = 120.0f;
    std::vector<reference_ptr<CGearGAS>> m_connectedGears;
    reference_ptr<CStoryPartGAS> m_storyPart;
    bool m_activeState = true;

    float m_remainingTurn = 0.0f;
};

class CGearButtonGAS : public CButton
{
    TARVO_DECLARE_CLASS(CGearButtonGAS, CButton)

public:
    CGearButtonGAS();
    ~CGearButtonGAS() override;

    // This object as its own class; empty when no shared pointer holds it.
    std::shared_ptr<CGearButtonGAS> GetSelf();

    void Click(int kind, const vec2& position) override;

private:
    reference_ptr<CGearGAS> m_gear;
};

class CStoryPartGAS : public CWidget
{
    TARVO_DECLARE_CLASS(CStoryPartGAS, CWidget)

public:
    static constexpr int32_t kPictureCount = 4;

    CStoryPartGAS();
    ~CStoryPartGAS() override;

    // This object as its own class; empty when no shared pointer holds it.
    std::shared_ptr<CStoryPartGAS> GetSelf();

    void StartTransition();
    bool IsCorrect() const { return m_current == m_correct; }
    void ShowCorrectTexture();
    int32_t GetCurrentPicture() const { return m_current; }
    int32_t GetCorrectPicture() const { return m_correct; }
    float GetChangeLeft() const { return m_changeLeft; }
    // Layer 0 is the outgoing (current) picture, layer 1 the incoming one.
    const std::shared_ptr<IGfxImage2D>& GetLayer(int index) const { return m_layers[size_t(index & 1)]; }

    // ---- Overrides
    void Update(float timeStep) override;
    // A change of picture under way is busy; a fast forward (a save's) shows
    // the next picture, as the change's last frame would: the board sees a
    // last turn cut by the save and finishes.
    bool IsBusy(float* time) const override;
    using CWidget::IsBusy;
    void FastForward() override;
    void OnLoad() override;
    void OnPropertyChange(const std::shared_ptr<CClassField>& field) override;
    void Destroy() override;

private:
    void ShowTexture(int layer, const std::string& name);
    const std::string& PictureName(int32_t picture) const;
    void ShowPicture(int32_t picture);
    bool IsChanging() const;

    int32_t m_blendMode = 0;
    color m_imageColor{1.0f, 1.0f, 1.0f, 1.0f};
    int32_t m_current = 0;
    int32_t m_correct = 0;
    std::string m_texture0;
    std::string m_texture1;
    std::string m_texture2;
    std::string m_texture3;

    std::array<std::shared_ptr<IGfxImage2D>, 2> m_layers;
    float m_changeLeft = 0.0f;
};

class CGearsAndStoryMinigame : public CBaseMinigame
{
    TARVO_DECLARE_CLASS(CGearsAndStoryMinigame, CBaseMinigame)

public:
    CGearsAndStoryMinigame();
    ~CGearsAndStoryMinigame() override;

    // This object as its own class; empty when no shared pointer holds it.
    std::shared_ptr<CGearsAndStoryMinigame> GetSelf();

    size_t GetStoryPartCount() const { return m_storyParts.size(); }

    // ---- Overrides
    void Update(float timeStep) override;
    void Destroy() override;
    void InitializeGame() override;
    void AutoSolve() override;

private:
    std::vector<std::weak_ptr<CStoryPartGAS>> m_storyParts;
};

void RegisterGearsAndStoryClasses();
} // namespace Tarvo
