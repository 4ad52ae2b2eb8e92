#pragma once
// Actions on active elements.
//
// CSetStateAction: puts "Target" into the state "State" ("Default" names
// the element's own default look), taking the state's size when "Resize
// after change" is set; reports what the element answers (false for a name
// it does not know, the element unchanged) and false when "Target" does not
// resolve. A game-play action whenever "Target" resolves.
// ClearResizeAfterChange clears "Resize after change" through the property
// interface (reported as a property change), on this class only, not on
// classes derived from it.
//
// CChangeAETypeAction: gives "Active Element" the cursor type "Cursor type"
// (the cursor and the click event it selects); false when unresolved.
//
// Main thread only.
#include "reflection/Reference.h"
#include "scene/ActionLogic.h"

#include <string>

namespace Tarvo
{
class CActiveElement;

class CSetStateAction : public CActionLogic
{
    TARVO_DECLARE_CLASS(CSetStateAction, CActionLogic)

public:
    CSetStateAction();
    ~CSetStateAction() override;

    bool IsGamePlayAction() override;
    bool DoFireAction() override;
    virtual void ClearResizeAfterChange();

private:
    reference_ptr<CActiveElement> m_target;
    std::string m_state = "Default";
    bool m_resizeAfterChange = true;
};

class CChangeAETypeAction : public CActionLogic
{
    TARVO_DECLARE_CLASS(CChangeAETypeAction, CActionLogic)

public:
    CChangeAETypeAction();
    ~CChangeAETypeAction() override;

    bool DoFireAction() override;

private:
    reference_ptr<CActiveElement> m_activeElement;
    std::string m_cursorType;
};
} // namespace Tarvo
