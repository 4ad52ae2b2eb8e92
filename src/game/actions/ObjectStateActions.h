#pragma once
// Thin actions that change one thing of one target; each reports failure
// (changing nothing) when its target does not resolve, except where told.
//
//  - CToggleButtonAction: "Operation type" 0 flips, 1 switches on, 2
//    switches off the "Button": a toggle button's toggled state (with its
//    events), and independently a check box's check (a checked box in a
//    radio group stays checked when flipped). Other values, other widgets
//    and an unresolved button change nothing. True in every case.
//  - CResetRadioGroupAction: presses out every toggle button of "RadioGroup".
//  - CToggleGlimmeringAction: "Enable Glimmering" switches the glimmer cue
//    of "Target Object" on (clearing its "No glimmering" bit) or off.
//  - CMoveObjectAction: moves "Target" "Moves Count" places among its
//    siblings, towards the end of the child list for a positive count and
//    towards the front for a negative one, stopping at the first step that
//    cannot be made; true once the target resolved.
//  - CSwapBackgroundAction: flips the wide scene "Target" to its other background.
//  - CDestroyKelmObjectAction: keeps a "Target" and does nothing with it;
//    always false.
//
// Main thread only.
#include "reflection/Reference.h"
#include "scene/ActionLogic.h"

#include <memory>
#include <string>

namespace Tarvo
{
class CDropDownList;
class CGameObject;
class CRadioGroup;
class CWideScene2D;
class CWidget;

class CToggleButtonAction : public CActionLogic
{
    TARVO_DECLARE_CLASS(CToggleButtonAction, CActionLogic)

public:
    enum EOperation
    {
        kSwitch = 0,
        kTurnOn = 1,
        kTurnOff = 2,
    };

    CToggleButtonAction();
    ~CToggleButtonAction() override;

    bool DoFireAction() override;

    // The values of "Operation type" with their texts, for an editing host
    // (null when no list can be made).
    static std::shared_ptr<CDropDownList> CreateOperationTypeList();
    // "Switch", "Turn on", "Turn off"; "Unknown" for any other value.
    static std::string GetOperationTypeText(int operation);

private:
    reference_ptr<CWidget> m_button;
    int m_operationType = kSwitch;
};

class CResetRadioGroupAction : public CActionLogic
{
    TARVO_DECLARE_CLASS(CResetRadioGroupAction, CActionLogic)

public:
    CResetRadioGroupAction();
    ~CResetRadioGroupAction() override;

    bool DoFireAction() override;

private:
    reference_ptr<CRadioGroup> m_radioGroup;
};

class CToggleGlimmeringAction : public CActionLogic
{
    TARVO_DECLARE_CLASS(CToggleGlimmeringAction, CActionLogic)

public:
    CToggleGlimmeringAction();
    ~CToggleGlimmeringAction() override;

    bool DoFireAction() override;

private:
    bool m_enableGlimmering = false;
    reference_ptr<CGameObject> m_targetObject;
};

class CMoveObjectAction : public CActionLogic
{
    TARVO_DECLARE_CLASS(CMoveObjectAction, CActionLogic)

public:
    CMoveObjectAction();
    ~CMoveObjectAction() override;

    bool DoFireAction() override;

private:
    reference_ptr<IHierarchyObject> m_target;
    int m_movesCount = 1;
};

class CSwapBackgroundAction : public CActionLogic
{
    TARVO_DECLARE_CLASS(CSwapBackgroundAction, CActionLogic)

public:
    CSwapBackgroundAction();
    ~CSwapBackgroundAction() override;

    bool DoFireAction() override;

private:
    reference_ptr<CWideScene2D> m_target;
};

class CDestroyKelmObjectAction : public CActionLogic
{
    TARVO_DECLARE_CLASS(CDestroyKelmObjectAction, CActionLogic)

public:
    CDestroyKelmObjectAction();
    ~CDestroyKelmObjectAction() override;

    bool DoFireAction() override { return false; }

private:
    reference_ptr<CHierarchyObject> m_target;
};
} // namespace Tarvo
