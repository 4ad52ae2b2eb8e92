#pragma once
// CCallFunctionAction: calls the reflected function named "Function" of the
// "Object" (no arguments, no result); false when the object is gone, the name
// unknown or the function of another signature.
//
// CSendValueAction: calls "ReceiveCustomValue" of "Target" with "Value" (one
// text argument) when the target offers it; true in every case. Never a
// game-play action.
#include "reflection/Reference.h"
#include "scene/ActionLogic.h"

#include <string>

namespace Tarvo
{
class CCallFunctionAction : public CActionLogic
{
    TARVO_DECLARE_CLASS(CCallFunctionAction, CActionLogic)

public:
    CCallFunctionAction();
    ~CCallFunctionAction() override;

    bool DoFireAction() override;

private:
    reference_ptr<CHierarchyObject> m_object;
    std::string m_function;
};

class CSendValueAction : public CActionLogic
{
    TARVO_DECLARE_CLASS(CSendValueAction, CActionLogic)

public:
    CSendValueAction();
    ~CSendValueAction() override;

    bool IsGamePlayAction() override { return false; }
    bool DoFireAction() override;

private:
    std::string m_value;
    reference_ptr<CHierarchyObject> m_target;
};
} // namespace Tarvo
