#pragma once
// The rotating-fields puzzle.
//
// CRotatingField: a widget showing one picture of its list ("Textures"). A
// roll ("StartRotation", content-wired) advances it by one picture, wrapping
// from the last to the first: the current picture slides out through the top
// edge while the next one comes in from the bottom, in 1 / "Speed
// multiplier" seconds of frame time. During a roll the field's "Button to
// lock" looks pressed and takes no input, and the field counts as wrong. The
// current index ("Start texture number") is saved; a roll in progress is not.
// A field that cannot animate (index outside its list, an empty list or an
// empty name) refuses a roll with an error naming it.
//
// CLockButton: a push button that a field locks during its roll.
//
// CRotatingFieldsMinigame: collects the fields and lock buttons of its
// subtree at set-up (and releases every button after a load); "CheckSolution"
// (content-wired) finishes when every field rests on its "Correct texture
// number", otherwise fires "OnWrongSolution". A skip puts every field on its
// correct picture and finishes.
//
// Main thread only.
#include "minigames/core/BaseMinigame.h"
#include "reflection/Reference.h"
#include "widgets/Button.h"
#include "widgets/Widget.h"

#include <memory>
#include <string>
#include <vector>

namespace Tarvo
{
class CRotatingFieldsMinigame;
class IGfxImage2D;

class CLockButton : public CButton
{
    TARVO_DECLARE_CLASS(CLockButton, CButton)

public:
    CLockButton();
    ~CLockButton() override;

    // The pressed look whether or not the pointer is over it; no input.
    void Lock();
    // The normal look; input again.
    void Unlock();
};

class CRotatingField : public CWidget
{
    TARVO_DECLARE_CLASS(CRotatingField, CWidget)

public:
    CRotatingField();
    ~CRotatingField() override;

    // Starts one roll when the owner plays and no roll runs.
    void StartRotation();
    bool IsCorrect() const { return m_rollProgress <= 0.0f && m_current == m_correct; }
    bool IsRolling() const { return m_rollProgress > 0.0f; }
    // Onto the correct picture at once (a running roll stops there and its
    // button stays locked).
    void Solve();
    uint32_t GetCurrentIndex() const { return m_current; }
    float GetRollProgress() const { return m_rollProgress; }
    // The index and its successor name pictures, so a roll can end.
    bool CanAnimate() const;
    std::shared_ptr<CRotatingFieldsMinigame> GetMinigame();
    const std::shared_ptr<IGfxImage2D>& GetUpperImage() const { return m_upper; }
    const std::shared_ptr<IGfxImage2D>& GetLowerImage() const { return m_lower; }

    // ---- Overrides
    void Update(float timeStep) override;
    void Destroy() override;
    void OnLoad() override;
    void OnPropertyChange(const std::shared_ptr<CClassField>& field) override;

private:
    void SetImageTexture(std::shared_ptr<IGfxImage2D>& image, const std::string& name);
    void ShowCurrentPicture();
    void LayOutRoll(float progress);

    int m_alphaBlendMode = 0;
    color m_imageColor{1.0f, 1.0f, 1.0f, 1.0f};
    std::vector<std::string> m_textures;
    std::shared_ptr<IGfxImage2D> m_upper;
    std::shared_ptr<IGfxImage2D> m_lower;
    float m_rollProgress = 0.0f;
    uint32_t m_current = 0;
    uint32_t m_correct = 0;
    std::weak_ptr<CRotatingFieldsMinigame> m_owner;
    reference_ptr<CLockButton> m_button;
};

class CRotatingFieldsMinigame : public CBaseMinigame
{
    TARVO_DECLARE_CLASS(CRotatingFieldsMinigame, CBaseMinigame)

public:
    CRotatingFieldsMinigame();
    ~CRotatingFieldsMinigame() override;

    void CheckSolution();
    void DisableAllButtons();
    void EnableAllButtons();
    void FireWrongSolution();
    // The fields (lock buttons) of the subtree, each object before its
    // children, appended to the list.
    void CollectFields(std::vector<std::weak_ptr<CRotatingField>>& fields);
    void CollectLockButtons(std::vector<std::weak_ptr<CLockButton>>& buttons);
    float GetSpeedMultiplier() const { return m_speed; }
    size_t GetFieldCount() const { return m_fields.size(); }

    void Destroy() override;
    void InitializeGame() override;
    void AutoSolve() override;

private:
    void SetButtonsInput(bool input);

    std::vector<std::weak_ptr<CRotatingField>> m_fields;
    std::vector<std::weak_ptr<CLockButton>> m_lockButtons;
    reference_ptr<CWidget> m_checkButton;
    bool m_loadedFromSave = false;
    float m_speed = 1.0f;
};

void RegisterRotatingFieldsClasses();
} // namespace Tarvo
