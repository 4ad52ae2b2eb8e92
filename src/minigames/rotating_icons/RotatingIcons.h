#pragma once
// The rotating-icons puzzle.
//
// CRotationStopPoint: a path point that holds one icon ("Rotating Icon", the
// start arrangement and the state of play) and names the icon it must hold
// ("Correct Icon"; two empty references count as the same). At load it puts
// its icon onto its own position.
//
// CRotatingIcon: a panel showing "Good Texture" while it stands on its
// correct stop point and "Bad Texture" otherwise and during every flight.
//
// CRotateButton: a button bound to four stop points ("Stop Point 0" .. "3");
// its click (which replaces the button's own) passes the icon of each stop
// point on to the next, the last one's to the first; the icons fly to their
// new places in 1 s. Nothing moves while any icon of its minigame flies, nor
// when one of the four stop points is missing, nor while its minigame is not
// in play (before its launch, after its finish). It holds its minigame weakly.
//
// CRotatingIconsMinigame: collects the stop points, icons and buttons of its
// subtree (of its whole scene when it holds none of them) when set up and
// finishes once no icon flies and every stop point holds its correct icon
// (a board that stands solved before its launch takes its buttons' input at
// once and finishes at the launch); entries whose object is gone are skipped. A skip lands the flights, puts
// every correct icon on its stop point and finishes.
//
// Main thread only.
#include "minigames/core/BaseMinigame.h"
#include "minigames/pathpoints/Pathpoint.h"
#include "reflection/Reference.h"
#include "widgets/Button.h"
#include "widgets/Panel.h"

#include <memory>
#include <string>
#include <vector>

namespace Tarvo
{
class CRotatingIconsMinigame;
class CRotationStopPoint;

class CRotatingIcon : public CPanel
{
    TARVO_DECLARE_CLASS(CRotatingIcon, CPanel)

public:
    static constexpr float kFlightSeconds = 1.0f;

    CRotatingIcon();
    ~CRotatingIcon() override;

    // The image follows at the next update after the icon has landed.
    void SetCorrect(bool correct);
    bool IsCorrect() const { return m_correct; }
    void RefreshTexture();

    void Update(float timeStep) override;
    void OnPropertyChange(const std::shared_ptr<CClassField>& field) override;

private:
    std::string m_goodTexture;
    std::string m_badTexture;
    bool m_texturePending = false;
    bool m_correct = false;
};

class CRotateButton : public CButton
{
    TARVO_DECLARE_CLASS(CRotateButton, CButton)

public:
    CRotateButton();
    ~CRotateButton() override;

    // Held weakly: the minigame's lists hold its buttons, and a strong
    // pointer back would keep the two alive past the scene.
    void SetMinigame(const std::shared_ptr<CRotatingIconsMinigame>& minigame) { m_minigame = minigame; }

    void Click(int kind, const vec2& position) override;

private:
    reference_ptr<CRotationStopPoint> m_stop0;
    reference_ptr<CRotationStopPoint> m_stop1;
    reference_ptr<CRotationStopPoint> m_stop2;
    reference_ptr<CRotationStopPoint> m_stop3;
    std::weak_ptr<CRotatingIconsMinigame> m_minigame;
};

class CRotationStopPoint : public CPathpoint
{
    TARVO_DECLARE_CLASS(CRotationStopPoint, CPathpoint)

public:
    CRotationStopPoint();
    ~CRotationStopPoint() override;

    std::shared_ptr<CRotatingIcon> GetIcon() { return m_icon.lock(); }
    // Takes the icon, which flies here (an empty icon changes nothing).
    void SetIcon(const std::shared_ptr<CRotatingIcon>& icon);
    bool IsCorrect();
    void PlaceCorrectIcon();

    void OnLoad() override;

private:
    reference_ptr<CRotatingIcon> m_icon;
    reference_ptr<CRotatingIcon> m_correctIcon;
};

class CRotatingIconsMinigame : public CBaseMinigame
{
    TARVO_DECLARE_CLASS(CRotatingIconsMinigame, CBaseMinigame)

public:
    CRotatingIconsMinigame();
    ~CRotatingIconsMinigame() override;

    bool IsAnyIconFlying() const;

    bool IsMinigameBusy() const override;
    void Update(float timeStep) override;
    void Destroy() override;
    void FinishGame() override;
    void InitializeGame() override;
    void AutoSolve() override;

private:
    std::vector<std::weak_ptr<CRotationStopPoint>> m_stopPoints;
    std::vector<std::weak_ptr<CRotatingIcon>> m_icons;
    std::vector<std::weak_ptr<CRotateButton>> m_buttons;
};

void RegisterRotatingIconsClasses();
} // namespace Tarvo
