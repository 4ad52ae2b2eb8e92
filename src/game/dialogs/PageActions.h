#pragma once
// Actions that page a page container from content: the next page, the
// previous page, a given page ("Page Numebr", from 1; default 1). The target
// is "Page Container", or, when that holds no reference at all, the action's
// nearest enclosing container; a reference that is set but does not resolve
// targets nothing. Without a container an action reports false; with one it
// reports true even when the container did nothing (already at that end, the
// page current, or a number that names no page). No page action counts as a
// game-play action, and in a dry run none changes a page. Main thread only.
#include "reflection/Reference.h"
#include "scene/ActionLogic.h"

#include <memory>

namespace Tarvo
{
class CPageContainer;

class CPageContainerAction : public CActionLogic
{
    TARVO_DECLARE_CLASS(CPageContainerAction, CActionLogic)

public:
    CPageContainerAction();
    ~CPageContainerAction() override;

    std::shared_ptr<CPageContainer> GetPageContainer();
    bool IsGamePlayAction() override { return false; }

private:
    reference_ptr<CPageContainer> m_container;
};

class CShowNextPageAction : public CPageContainerAction
{
    TARVO_DECLARE_CLASS(CShowNextPageAction, CPageContainerAction)

public:
    bool DoFireAction() override;
};

class CShowPrevPageAction : public CPageContainerAction
{
    TARVO_DECLARE_CLASS(CShowPrevPageAction, CPageContainerAction)

public:
    bool DoFireAction() override;
};

class CShowPageAction : public CPageContainerAction
{
    TARVO_DECLARE_CLASS(CShowPageAction, CPageContainerAction)

public:
    bool DoFireAction() override;
    int GetPageNumber() const { return m_page; }

private:
    int m_page = 1;
};
} // namespace Tarvo
