/*
 * Each action here finds its page container when it fires and passes one paging request to it. The
 * base class holds the container field and the lookup, and the three derived actions differ only
 * in the container method they call. The container decides whether a page really changes, and
 * these actions keep no paging state of their own.
 */
#include "game/dialogs/PageActions.h"

#include "game/dialogs/PageContainer.h"
#include "reflection/ClassFieldImpl.h"
#include "reflection/ClassRegistration.h"

namespace Tarvo
{
TARVO_IMPLEMENT_CLASS(CPageContainerAction, 0)
TARVO_IMPLEMENT_CLASS(CShowNextPageAction, 0)
TARVO_IMPLEMENT_CLASS(CShowPrevPageAction, 0)
TARVO_IMPLEMENT_CLASS(CShowPageAction, 0)

bool CPageContainerAction::RegisterFields(const std::shared_ptr<CClassTypeInfo>& type)
{
    type->AddField(CreateClassField("", "Page Container", &CPageContainerAction::m_container));
    return true;
}

CPageContainerAction::CPageContainerAction() = default;

CPageContainerAction::~CPageContainerAction() = default;

std::shared_ptr<CPageContainer> CPageContainerAction::GetPageContainer()
{
    // Looked up again at each firing, so a container that appears or goes away between two firings
    // is noticed.
    return FindPageContainer(m_container, *this);
}

bool CShowNextPageAction::RegisterFields(const std::shared_ptr<CClassTypeInfo>&)
{
    return true;
}

bool CShowNextPageAction::DoFireAction()
{
    const std::shared_ptr<CPageContainer> container = GetPageContainer();
    if (!container)
        return false;
    container->ShowNextPage();
    return true;
}

bool CShowPrevPageAction::RegisterFields(const std::shared_ptr<CClassTypeInfo>&)
{
    return true;
}

bool CShowPrevPageAction::DoFireAction()
{
    const std::shared_ptr<CPageContainer> container = GetPageContainer();
    if (!container)
        return false;
    // ShowPrevPage returns nothing, so the action cannot tell a switch from a request that was
    // ignored.
    container->ShowPrevPage();
    return true;
}

bool CShowPageAction::RegisterFields(const std::shared_ptr<CClassTypeInfo>& type)
{
    // The registered name is spelled so; content refers to it by this name.
    type->AddField(CreateClassField("", "Page Numebr", &CShowPageAction::m_page));
    return true;
}

bool CShowPageAction::DoFireAction()
{
    const std::shared_ptr<CPageContainer> container = GetPageContainer();
    if (!container)
        return false;
    // The number goes on unchecked, because ShowPage does the range test.
    container->ShowPage(m_page);
    return true;
}
} // namespace Tarvo
