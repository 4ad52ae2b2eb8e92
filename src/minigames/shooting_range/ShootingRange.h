#pragma once
// The shooting range: rows of cowboy figures slide past a shooting area and
// the player shoots them with four bullets.
//
// CCowboy: one target. A click on it is a shot while its minigame is in
// play, it has a row and bullets are left: one bullet is spent, the cowboy
// and those of its "Left cowboy" and "Right cowboy" that take input die
// (each once; "OnCowboyKilled" fires for each, clicked, left, right), and the
// clicked cowboy's row locks. A kill changes nothing visible by itself.
//
// CCowboyRow: carries its cowboys. Scroll moves it one step left over 0.3 s;
// after six steps the next one brings it back over 0.7 s ("Current Shift"
// 0 .. 6 counts the completed steps). A request while it moves or while it is
// "Scroll locked" is dropped. ResetShift completes a running move and brings
// it back to shift 0.
//
// CShootingArea: the place where cowboys can be hit. A click on it (no
// cowboy taking input above) is a miss and spends a bullet, ignored while a
// row moves.
//
// CShootingRangeMinigame: references its three rows, the area, the bullet
// panels and the counter panel. Only cowboys that overlap the area take
// input, none while a row moves. Each attempt starts with 4 bullets and 9
// cowboys; the shot that leaves 0 bullets while cowboys are left fires
// "OnNoBulletsLeft"; the kill that leaves 0 cowboys finishes. A skip
// finishes at once: rows, cowboys and counts stay as they are.
// "ResetShootingArea" starts a new attempt; ResetGame does nothing. A range without its counter
// panel (its kills are not counted) or its shooting area is logged at its
// first start.
//
// Both pieces find their row and minigame up the parent chain. Main thread
// only.
#include "minigames/core/BaseMinigame.h"
#include "reflection/Reference.h"
#include "widgets/Panel.h"

#include <memory>
#include <string>
#include <vector>

namespace Tarvo
{
class CCowboyRow;
class CShootingArea;
class CShootingRangeMinigame;

class CCowboy : public CPanel
{
    TARVO_DECLARE_CLASS(CCowboy, CPanel)

public:
    CCowboy();
    ~CCowboy() override;

    std::string GetCursorName() const;
    std::shared_ptr<CShootingRangeMinigame> GetMinigame();
    std::shared_ptr<CCowboyRow> GetRow();
    void Kill();
    void Reset();
    bool IsKilled() const { return m_killed; }

    // ---- Overrides
    void MouseEnter(const std::shared_ptr<CWidget>& previous, const vec2& position) override;
    void MouseLeave(const std::shared_ptr<CWidget>& next, const vec2& position) override;
    void Click(int kind, const vec2& position) override;

private:
    int32_t m_cursor = 0;
    std::string m_customCursor;
    bool m_killed = false;
    std::weak_ptr<CShootingRangeMinigame> m_minigame;
    std::weak_ptr<CCowboyRow> m_row;
    reference_ptr<CCowboy> m_left;
    reference_ptr<CCowboy> m_right;
};

class CCowboyRow : public CWidget
{
    TARVO_DECLARE_CLASS(CCowboyRow, CWidget)

public:
    static constexpr int32_t kLastShift = 6;
    static constexpr float kStepSeconds = 0.3f;
    static constexpr float kReturnSeconds = 0.7f;

    CCowboyRow();
    ~CCowboyRow() override;

    virtual void ResetShift(float step);
    std::shared_ptr<CShootingRangeMinigame> GetMinigame();
    void Scroll(float step);
    int32_t GetShift() const { return m_shift; }
    bool IsScrollLocked() const { return m_locked; }
    void SetScrollLocked(bool locked) { m_locked = locked; }

    // ---- Overrides
    void OnFlightFinished() override;

private:
    int32_t m_shift = 0;
    bool m_locked = false;
    std::weak_ptr<CShootingRangeMinigame> m_minigame;
};

class CShootingArea : public CPanel
{
    TARVO_DECLARE_CLASS(CShootingArea, CPanel)

public:
    CShootingArea();
    ~CShootingArea() override;

    std::shared_ptr<CShootingRangeMinigame> GetMinigame();
    std::string GetCursorName() const;

    // ---- Overrides
    void MouseEnter(const std::shared_ptr<CWidget>& previous, const vec2& position) override;
    void MouseLeave(const std::shared_ptr<CWidget>& next, const vec2& position) override;
    void Click(int kind, const vec2& position) override;

private:
    int32_t m_cursor = 0;
    std::string m_customCursor;
    std::weak_ptr<CShootingRangeMinigame> m_minigame;
};

class CShootingRangeMinigame : public CBaseMinigame
{
    TARVO_DECLARE_CLASS(CShootingRangeMinigame, CBaseMinigame)

public:
    static constexpr int32_t kBulletsPerAttempt = 4;
    static constexpr int32_t kCowboysPerAttempt = 9;

    CShootingRangeMinigame();
    ~CShootingRangeMinigame() override;

    void ScrollFirstRow();
    void ScrollSecondRow();
    void ScrollThirdRow();
    void ResetShootingArea();
    void UseBullet();
    void OnCowboyKilled();
    bool IsAnyRowFlying();
    void DisableAllCowboys();
    void UpdateCowboysInput();
    static void CollectCowboys(const std::shared_ptr<IHierarchyObject>& object,
                               std::vector<std::weak_ptr<CCowboy>>& cowboys);
    int32_t GetBulletsLeft() const { return m_bulletsLeft; }
    int32_t GetCowboysLeft() const { return m_cowboysLeft; }
    float GetScrollDistance() const { return m_scrollDistance; }
    size_t GetCowboyCount() const { return m_cowboys.size(); }

    // ---- Overrides
    void Destroy() override;
    void FinishGame() override;
    void InitializeGame() override;
    void StartGame() override;
    void AutoSolve() override;
    void ResetGame() override;

private:
    void ScrollRow(reference_ptr<CCowboyRow>& row);
    void ShowBullets();

    reference_ptr<CCowboyRow> m_firstRow;
    reference_ptr<CCowboyRow> m_secondRow;
    reference_ptr<CCowboyRow> m_thirdRow;
    reference_ptr<CShootingArea> m_area;
    std::vector<reference_ptr<CPanel>> m_bulletPanels;
    reference_ptr<CPanel> m_counterPanel;
    std::vector<std::string> m_counterTextures;
    float m_scrollDistance = 400.0f;
    int32_t m_bulletsLeft = kBulletsPerAttempt;
    int32_t m_cowboysLeft = kCowboysPerAttempt;
    std::vector<std::weak_ptr<CCowboy>> m_cowboys;
    bool m_faultsReported = false;
};

void RegisterShootingRangeClasses();
} // namespace Tarvo
