#pragma once
// CPlayerFinishedGameAction: the scripted action content fires when the player
// has finished the game content being played. It unlocks the bonus content
// ("Enable CE Content") and/or the extras ("Enable Extras") on the current
// profile, marks the current game content finished and deletes the current
// profile's save files (and backups) of that content. The unlocks reach the
// profile file with the next save of the profiles. In a dry run (fast
// forward) it changes nothing. Main thread only.
#include "scene/ActionLogic.h"

namespace Tarvo
{
class CPlayerFinishedGameAction : public CActionLogic
{
    TARVO_DECLARE_CLASS(CPlayerFinishedGameAction, CActionLogic)

public:
    ~CPlayerFinishedGameAction() override;
    // False without a profile manager or a current profile (nothing changes);
    // false after the unlocks without a project or a current game content;
    // otherwise whether a save file or its backup was deleted.
    bool DoFireAction() override;

    bool GetEnableCEContent() const { return m_enableCEContent; }
    bool GetEnableExtras() const { return m_enableExtras; }
    void SetEnableCEContent(bool enable) { m_enableCEContent = enable; }
    void SetEnableExtras(bool enable) { m_enableExtras = enable; }

private:
    bool m_enableCEContent = false;
    bool m_enableExtras = false;
};

void RegisterPlayerFinishedGameActionClasses();
} // namespace Tarvo
