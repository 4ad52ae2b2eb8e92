#pragma once
// The HUD's mode managers: one per kind of play (0 inventory, 1 minigame,
// 2 hidden-object scene, 3 interactive hidden-object scene). CHUD::SetHUDMode
// keeps one current; on a change the old one leaves and the new one enters,
// both told the caller's flag (only the minigame's leave reads it: finish at
// once instead of animating).
//
//  - inventory: enter reverts the inventory's full hide, leave hides it fully
//    (through the inventory's service; without an inventory nothing);
//  - minigame: enter shows the minigame buttons, the skip button not yet
//    taking input, and runs the skip timer (the progress-bar scenario over
//    the skip time; with "Restore Skip Time" a restored progress above 0
//    resumes at min(progress, skip time - 0.5)); its end enables the skip
//    button. Leave forgets the minigame, stops the timer and hides the
//    buttons at the end of the show-skip scenario's backward run (at once
//    with the flag, or without that scenario), and hides the help. With a
//    guidelines button, the hint button fades out (its recharge paused)
//    while the minigame buttons show and back in when they hide;
//  - hidden-object scene: nothing yet;
//  - interactive hidden-object scene: enter does nothing; leave hides the
//    first slot inventory of such scenes in the HUD's scene (through their
//    service).
//
// Main thread only.
#include <memory>

namespace Tarvo
{
class CHUD;

class cHudModeManager
{
public:
    explicit cHudModeManager(int type) : m_type(type) {}
    virtual ~cHudModeManager() = default;
    virtual void OnEnterMode(CHUD& hud, bool flag) = 0;
    virtual void OnLeaveMode(CHUD& hud, bool flag) = 0;
    int GetHUDType() const { return m_type; }

private:
    int m_type;
};

class cInventoryHudModeManager final : public cHudModeManager
{
public:
    cInventoryHudModeManager() : cHudModeManager(0) {}
    void OnEnterMode(CHUD& hud, bool flag) override;
    void OnLeaveMode(CHUD& hud, bool flag) override;
};

class cMinigameHudModeManager final : public cHudModeManager
{
public:
    cMinigameHudModeManager() : cHudModeManager(1) {}
    void OnEnterMode(CHUD& hud, bool flag) override;
    void OnLeaveMode(CHUD& hud, bool flag) override;
};

class cHOHudModeManager final : public cHudModeManager
{
public:
    cHOHudModeManager() : cHudModeManager(2) {}
    void OnEnterMode(CHUD&, bool) override {}
    void OnLeaveMode(CHUD&, bool) override {}
};

class cIHOSHudModeManager final : public cHudModeManager
{
public:
    cIHOSHudModeManager() : cHudModeManager(3) {}
    void OnEnterMode(CHUD&, bool) override {}
    void OnLeaveMode(CHUD& hud, bool flag) override;
};
} // namespace Tarvo
