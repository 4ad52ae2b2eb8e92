#pragma once
// The scripted actions that drive the diary: unlock a page content, open or
// close the diary through its button, show a tab, switch or turn a tab's
// pages, and let the diary button take input or not. Each fails (false)
// when its target does not resolve and changes nothing then.
#include "reflection/Reference.h"
#include "scene/ActionLogic.h"

#include <memory>

namespace Tarvo
{
class CDiary;
class CDiaryButton;
class CDiaryTab;

class CUnlockDiaryEntryAction : public CActionLogic
{
    TARVO_DECLARE_CLASS(CUnlockDiaryEntryAction, CActionLogic)

public:
    CUnlockDiaryEntryAction();
    ~CUnlockDiaryEntryAction() override;
    bool DoFireAction() override;

private:
    reference_ptr<IHierarchyObject> m_target;
};

class COpenCloseDiaryAction : public CActionLogic
{
    TARVO_DECLARE_CLASS(COpenCloseDiaryAction, CActionLogic)

public:
    COpenCloseDiaryAction();
    ~COpenCloseDiaryAction() override;
    bool DoFireAction() override;

private:
    reference_ptr<CDiaryButton> m_button;
    bool m_open = false;
};

class CShowDiaryTabAction : public CActionLogic
{
    TARVO_DECLARE_CLASS(CShowDiaryTabAction, CActionLogic)

public:
    CShowDiaryTabAction();
    ~CShowDiaryTabAction() override;
    bool DoFireAction() override;

private:
    reference_ptr<CDiaryTab> m_tab;
};

class CSwitchDiaryPageAction : public CActionLogic
{
    TARVO_DECLARE_CLASS(CSwitchDiaryPageAction, CActionLogic)

public:
    CSwitchDiaryPageAction();
    ~CSwitchDiaryPageAction() override;
    bool DoFireAction() override;

private:
    reference_ptr<CDiaryTab> m_tab;
};

class CChangeDiaryPageAction : public CActionLogic
{
    TARVO_DECLARE_CLASS(CChangeDiaryPageAction, CActionLogic)

public:
    CChangeDiaryPageAction();
    ~CChangeDiaryPageAction() override;
    bool DoFireAction() override;

private:
    reference_ptr<CDiaryTab> m_tab;
    bool m_next = false;
};

class CActivateDiaryButtonAction : public CActionLogic
{
    TARVO_DECLARE_CLASS(CActivateDiaryButtonAction, CActionLogic)

public:
    CActivateDiaryButtonAction();
    ~CActivateDiaryButtonAction() override;
    bool DoFireAction() override;
    // The diary of the action's scene (cached; warned when none or several).
    std::shared_ptr<CDiary> GetDiary();

private:
    std::weak_ptr<CDiary> m_diary;
    bool m_activate = true;
};
} // namespace Tarvo
