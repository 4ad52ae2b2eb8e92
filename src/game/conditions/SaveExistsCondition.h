#pragma once
// CSaveExistsCondition: the current player has a usable save of "Content
// Type" (0 main game, 1 bonus content, 2 extras): the save file in the
// profiles folder opens and passes the save check, or, when it does not, its
// backup does. False without a current profile (so the reversed form holds)
// and without a file system; a profile without a save slot has no save, and
// then nothing is opened. Nothing is logged or cached: every evaluation opens
// and checks the files afresh.
//
// Main thread only.
#include "scene/ActionLogic.h"

#include <cstdint>

namespace Tarvo
{
class CSaveExistsCondition : public CCondition
{
    TARVO_DECLARE_CLASS(CSaveExistsCondition, CCondition)

public:
    CSaveExistsCondition();
    ~CSaveExistsCondition() override;

    bool CheckCondition() override;

private:
    int32_t m_contentType = 0;
};
} // namespace Tarvo
