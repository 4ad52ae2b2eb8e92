#pragma once
// CActionLogic: the base of the scripted actions, scene objects that content
// lists under an event and that game logic fires. DoFireAction performs the
// action and tells whether it succeeded; the base performs nothing and fails.
// It lives here, below the game's own actions, because widgets define actions
// of their own (the tool box's show and hide actions).
//
// Main thread only.
#include "scene/HierarchyObject.h"

namespace Tarvo
{
class CActionLogic : public CHierarchyObject
{
    TARVO_DECLARE_CLASS(CActionLogic, CHierarchyObject)

public:
    CActionLogic();
    ~CActionLogic() override;

    // Performs the action; true when it succeeded. Base: false.
    virtual bool DoFireAction() { return false; }
};
} // namespace Tarvo
