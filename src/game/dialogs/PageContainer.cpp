/*
 * Switches between child pages by fading the old one out and the new one in, and lets the end of
 * those fades drive everything that follows. Requests for the next, previous, first or last page
 * all end in ShowPage, which works out the current page from visibility, starts the fades and
 * connects their finish triggers back to the container. OnNewPage then announces the change, while
 * a CPage also runs its own actions. OnLoad must first bring the children to a state with page 1
 * visible.
 */
#include "game/dialogs/PageContainer.h"

#include "reflection/ClassFieldImpl.h"
#include "reflection/ClassRegistration.h"
#include "reflection/FunctionImpl.h"
#include "reflection/Property.h"
#include "reflection/TriggerImpl.h"
#include "scene/Hierarchy.h"
#include "widgets/WidgetSupport.h"

namespace Tarvo
{
TARVO_IMPLEMENT_CLASS(CPageContainer, 0)
TARVO_IMPLEMENT_CLASS(CPage, 0)

namespace
{
// Used both to register the functions and to connect triggers to them by name, so the two uses
// cannot drift apart.
const char* const kOnNewPage = "OnNewPage";
const char* const kOnShowPage = "OnShowPage";
const char* const kVisible = "Visible";

// Goes through the property and not through CWidget, so children that are no widgets can be shown
// and hidden too.
void WriteVisibleProperty(IHierarchyObject& object, bool visible)
{
    if (const std::shared_ptr<IProperty> property = object.FindProperty(kVisible, ""))
        property->SetValue(visible);
}

bool IsButtonVisible(const std::shared_ptr<CWidget>& button)
{
    return ReadVisibleProperty(*button);
}
} // namespace

bool ReadVisibleProperty(IHierarchyObject& object)
{
    bool visible = false;
    const std::shared_ptr<IProperty> property = object.FindProperty(kVisible, "");
    // A failed read counts as hidden, just like a missing property.
    return property && property->GetValue(visible) && visible;
}

std::shared_ptr<CPageContainer> FindPageContainer(reference_ptr<CPageContainer>& reference,
                                                  const IHierarchyObject& from)
{
    if (std::shared_ptr<CPageContainer> container = reference.lock())
        return container;
    // Stops here so that a broken link does not end up paging some unrelated outer container.
    if (!reference.IsNull())
        return nullptr;
    for (std::shared_ptr<IHierarchyObject> up = from.GetParent(); up; up = up->GetParent())
        if (std::shared_ptr<CPageContainer> container = std::dynamic_pointer_cast<CPageContainer>(up))
            return container;
    return nullptr;
}

// ---- CPageContainer

bool CPageContainer::RegisterFields(const std::shared_ptr<CClassTypeInfo>& type)
{
    type->AddField(CreateClassField("", "Next Page Button", &CPageContainer::m_nextButton));
    type->AddField(CreateClassField("", "Prev Page Button", &CPageContainer::m_prevButton));
    type->AddField(CreateClassField("", "Has Common Page", &CPageContainer::m_hasCommonPage));
    type->AddTrigger(CreateTriggerDef<void()>("OnShowNewPage"));
    type->AddFunction(CreateFunctionDef(kOnNewPage, &CPageContainer::OnNewPage, 0));
    return true;
}

CPageContainer::CPageContainer() = default;

CPageContainer::~CPageContainer() = default;

uint32_t CPageContainer::GetPageCount() const
{
    const int children = GetChildCount();
    // Signed arithmetic on purpose: no children with a common page gives -1, which becomes 0
    // below. Four children with a common page give 3 pages.
    const int pages = m_hasCommonPage ? children - 1 : children;
    return pages > 0 ? static_cast<uint32_t>(pages) : 0u;
}

std::shared_ptr<IHierarchyObject> CPageContainer::GetPageObject(uint32_t page) const
{
    if (page < 1 || page > GetPageCount())
        return nullptr;
    return GetChild(static_cast<int>(page - 1));
}

// Scans from page 1 at each call. In a switch from 2 to 3 it answers 2 until page 2 has lost its
// visible flag, and only then 3.
uint32_t CPageContainer::GetCurrentPage() const
{
    const uint32_t count = GetPageCount();
    for (uint32_t page = 1; page <= count; ++page)
        if (const std::shared_ptr<IHierarchyObject> child = GetPageObject(page); child && ReadVisibleProperty(*child))
            return page;
    return 0;
}

void CPageContainer::ShowNextPage()
{
    const uint32_t current = GetCurrentPage();
    if (current < GetPageCount())
        ShowPage(static_cast<int>(current + 1));
}

void CPageContainer::ShowPrevPage()
{
    const uint32_t current = GetCurrentPage();
    // The test also guards the unsigned subtraction: with no visible page, 0 - 1 would wrap round.
    if (current >= 2)
        ShowPage(static_cast<int>(current - 1));
}

void CPageContainer::ShowFirstPage()
{
    ShowPage(1);
}

void CPageContainer::ShowLastPage()
{
    // An empty container passes 0 here, which ShowPage ignores.
    ShowPage(static_cast<int>(GetPageCount()));
}

void CPageContainer::ShowPage(int page)
{
    // A number that names no page is ignored: the switch would otherwise fade
    // the current page out and address a child that does not exist, or fade in
    // the common page in place of a page and leave no page visible.
    if (page < 1 || static_cast<uint32_t>(page) > GetPageCount())
        return;
    const uint32_t target = static_cast<uint32_t>(page);
    const uint32_t current = GetCurrentPage();
    if (target == current)
        return;
    // Empty when the child is no widget; the old page and the buttons still fade in that case.
    const auto next = std::dynamic_pointer_cast<CWidget>(GetPageObject(target));
    // A switch to this page is still under way (a second click before the
    // fade ended): restarting it would cut the fades short and run the page's
    // "OnShow" twice.
    if (next && next == m_incoming.lock() && next->IsFading() && next->GetVisibleFlag())
        return;
    const std::shared_ptr<IHierarchyObject> self = GetSharedSelf();
    if (current != 0)
        if (const auto old = std::dynamic_pointer_cast<CWidget>(GetPageObject(current)))
        {
            old->FadeOut(kPageFadeTime);
            // The end of the old page's fade matters to listeners because GetCurrentPage may
            // change its answer only at that moment.
            old->ConnectUniqueTriggerTo("OnFadeOutFinished", self, kOnNewPage);
        }
    m_incoming = next;
    if (next)
    {
        // Only a hidden page is reset to transparent. One that is still fading out keeps its
        // present alpha, so turning back to it does not make it flash.
        if (!next->GetVisibleFlag())
        {
            color colour = next->GetColor();
            colour.a = 0.0f;
            next->SetColor(colour);
        }
        next->FadeIn(kPageFadeTime);
        next->ConnectUniqueTriggerTo("OnFadeInFinished", self, kOnNewPage);
        // A second connection on the same trigger: the container announces the page and the page
        // runs its own actions.
        if (std::dynamic_pointer_cast<CPage>(next))
            next->ConnectUniqueTriggerTo("OnFadeInFinished", next, kOnShowPage);
    }
    FadeButtons(target);
}

void CPageContainer::FadeButtons(uint32_t page)
{
    const std::shared_ptr<CWidget> next = m_nextButton.lock();
    const std::shared_ptr<CWidget> prev = m_prevButton.lock();
    const auto fadeOut = [](const std::shared_ptr<CWidget>& button)
    {
        if (button)
            button->FadeOut(kPageFadeTime);
    };
    // Skips a button that is already visible, so paging from 2 to 3 of 5 does not restart its
    // fade.
    const auto fadeInHidden = [](const std::shared_ptr<CWidget>& button)
    {
        if (button && !IsButtonVisible(button))
            button->FadeIn(kPageFadeTime);
    };
    // The last-page rule comes first: a single page is also the last.
    if (page == GetPageCount())
    {
        fadeOut(next);
        fadeInHidden(prev);
    }
    else if (page == 1)
    {
        fadeOut(prev);
        fadeInHidden(next);
    }
    else
    {
        fadeInHidden(prev);
        fadeInHidden(next);
    }
}

// Runs once for the old page's fade-out and once for the new page's fade-in, so one switch can
// fire the trigger twice. Listeners should read the current page afresh each time.
void CPageContainer::OnNewPage()
{
    FireTrigger("OnShowNewPage");
}

void CPageContainer::OnLoad()
{
    CPanel::OnLoad();
    // A later load leaves the page the player is on alone, and in an editor the children keep the
    // visibility they were given.
    if (m_setUp || IsInEditorHierarchy())
        return;
    const uint32_t count = GetPageCount();
    if (const auto first = std::dynamic_pointer_cast<CWidget>(GetPageObject(1)))
    {
        // Shown, opaque and enabled at once, not on the next update.
        first->StopFade();
        color colour = first->GetColor();
        colour.a = 1.0f;
        first->SetColor(colour);
        first->Show();
        first->SetEnabled(true);
    }
    for (uint32_t page = 2; page <= count; ++page)
        if (const std::shared_ptr<IHierarchyObject> child = GetPageObject(page))
            WriteVisibleProperty(*child, false);
    if (m_hasCommonPage && GetChildCount() > 0)
        if (const std::shared_ptr<IHierarchyObject> common = GetChild(GetChildCount() - 1))
            WriteVisibleProperty(*common, true);
    if (const std::shared_ptr<CWidget> prev = m_prevButton.lock())
        WriteVisibleProperty(*prev, false);
    if (const std::shared_ptr<CWidget> next = m_nextButton.lock())
        WriteVisibleProperty(*next, true);
    m_setUp = true;
}

// ---- CPage

bool CPage::RegisterFields(const std::shared_ptr<CClassTypeInfo>& type)
{
    AddActionListField(type, "OnShow");
    type->AddFunction(CreateFunctionDef(kOnShowPage, &CPage::OnShowPage, 0));
    return true;
}

CPage::CPage() = default;

CPage::~CPage() = default;

void CPage::OnShowPage()
{
    FireActionsOfProperty("OnShow");
}
} // namespace Tarvo
