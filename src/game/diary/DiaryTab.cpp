/*
 * Runs the paging of a diary tab in two modes. With a generator child, the index and count live in
 * the generator and the tab only forwards turns to it; otherwise m_currentPage indexes the list
 * given by PagesInUse. Loading finds the generator, collects the pages and picks a first one. A
 * turn changes the index or the request first and then plays the scenario, and SwitchPages later
 * brings the widgets in line with that index. Code that adds an entry point has to test for the
 * generator first, as the page lists stay unused in that mode.
 */
#include "game/diary/DiaryTab.h"

#include "game/diary/Diary.h"
#include "game/diary/DiaryPage.h"
#include "game/diary/DiaryObjective.h"
#include "game/diary/DiaryPageNumber.h"
#include "game/diary/DiaryPageGenerator.h"
#include "game/services/CustomAction.h"
#include "io/IHierarchy.h"
#include "kernel/Log.h"
#include "objects/Scenario.h"
#include "reflection/ClassField.h"
#include "reflection/ClassFieldImpl.h"
#include "reflection/ClassRegistration.h"
#include "reflection/FunctionImpl.h"
#include "scene/PropertyGroups.h"

#include <algorithm>
#include <cstdint>

namespace Tarvo
{
TARVO_IMPLEMENT_CLASS(CDiaryTab, 0)

namespace
{
// Each name serves both as a registered action group and as the key given to
// FireActionsOfProperty, so the two uses must stay the same.
constexpr const char* kFirstPageReached = "OnFirstPageReached";
constexpr const char* kLastPageReached = "OnLastPageReached";
constexpr const char* kFirstPageLeaved = "OnFirstPageLeaved";
constexpr const char* kLastPageLeaved = "OnLastPageLeaved";
constexpr const char* kContentChanged = "OnContentChanged";

// Parents come before children and the starting object itself is left out. The search also goes on
// below a page, so pages nested in other pages are found too.
void CollectOfType(const std::shared_ptr<CHierarchyObject>& from, std::vector<std::shared_ptr<CDiaryPage>>& out)
{
    for (const std::shared_ptr<CHierarchyObject>& child : from->GetChildren())
    {
        if (std::shared_ptr<CDiaryPage> page = std::dynamic_pointer_cast<CDiaryPage>(child))
            out.push_back(page);
        CollectOfType(child, out);
    }
}

// Compares by GUID, not by address. An empty pointer matches nothing, not even another empty one,
// so expired list entries are never taken for a page.
bool SameObject(const std::shared_ptr<CDiaryPage>& a, const std::shared_ptr<CDiaryPage>& b)
{
    return a && b && a->GetGUID() == b->GetGUID();
}
} // namespace

bool CDiaryTab::RegisterFields(const std::shared_ptr<CClassTypeInfo>& type)
{
    using C = CDiaryTab;
    SetFieldDescription(type->AddField(CreateClassField("", "Switch page scenario", &C::m_switchScenario)),
                        "Select a scenario to be played on page flip.");
    SetFieldDescription(type->AddField(CreateClassField("", "Active page widget", &C::m_activePageWidget)),
                        "Select a widget to attach the active page to.");
    SetFieldDescription(type->AddField(CreateClassField("", "All pages widget", &C::m_allPagesWidget)),
                        "Select a widget to attach the all pages to.");
    SetFieldDescription(type->AddField(CreateClassField("", "Content changed scenario", &C::m_contentChangedScenario)),
                        "Select a scenario to be played when new content is available.");
    type->AddField(CreateClassField("", "Template page", &C::m_templatePage));
    ApplyFieldFlags(type->AddField(CreateClassField("", "current_page", &C::m_currentPage)), kFieldReadOnly);
    type->AddField(CreateClassField("", "Quit actions", &C::m_quitActions));
    for (const char* event : {kFirstPageReached, kLastPageReached, kFirstPageLeaved, kLastPageLeaved, kContentChanged})
        AddActionGroupField(type, kEventsPrefix, event);
    type->AddFunction(CreateFunctionDef("SwitchPages", &C::SwitchPages, 0));
    type->AddFunction(CreateFunctionDef("ShowNextPage", &C::ShowNextPage, 0));
    type->AddFunction(CreateFunctionDef("ShowPreviousPage", &C::ShowPreviousPage, 0));
    return true;
}

CDiaryTab::CDiaryTab() = default;
CDiaryTab::~CDiaryTab() = default;

// m_currentPage is an index into the list returned here. A data-only hierarchy pages through every
// page of the subtree, any other only through the unlocked ones.
const std::vector<std::weak_ptr<CDiaryPage>>& CDiaryTab::PagesInUse() const
{
    return InDataOnlyHierarchy(*this) ? m_allPages : m_unlockedPages;
}

// Expired entries are skipped, so a position in this result can be lower than the page's index in
// m_unlockedPages.
std::vector<std::shared_ptr<CDiaryPage>> CDiaryTab::GetReadingOrder() const
{
    std::vector<std::shared_ptr<CDiaryPage>> pages;
    for (const std::weak_ptr<CDiaryPage>& entry : m_unlockedPages)
        if (std::shared_ptr<CDiaryPage> page = entry.lock())
            pages.push_back(page);
    return pages;
}

void CDiaryTab::OnLoad()
{
    CWidget::OnLoad();
    // A tab that has been entered keeps its lists and index when it is loaded again.
    if (m_entered)
        return;
    // The generator must be looked up first, because both calls below do nothing of their own once
    // there is one.
    FindPageGenerator();
    CollectPages();
    EnsureCurrentPage();
}

// Looks at direct children only and takes the first match; a generator deeper in the subtree is
// not found.
void CDiaryTab::FindPageGenerator()
{
    m_generator.reset();
    for (const std::shared_ptr<CHierarchyObject>& child : GetChildren())
        if (std::shared_ptr<CDiaryPageGenerator> generator = std::dynamic_pointer_cast<CDiaryPageGenerator>(child))
        {
            m_generator = generator;
            return;
        }
}

int CDiaryTab::GetCurrentPage() const
{
    const std::shared_ptr<CDiaryPageGenerator> generator = GetPageGenerator();
    return generator ? generator->GetCurrentPage() : m_currentPage;
}

int CDiaryTab::GetPageCount() const
{
    const std::shared_ptr<CDiaryPageGenerator> generator = GetPageGenerator();
    return generator ? generator->GetPageCount() : m_pageCount;
}

void CDiaryTab::CollectPages()
{
    m_allPages.clear();
    m_unlockedPages.clear();
    if (GetPageGenerator())
        return;
    std::vector<std::shared_ptr<CDiaryPage>> found;
    CollectOfType(std::static_pointer_cast<CHierarchyObject>(GetSelf()), found);
    for (const std::shared_ptr<CDiaryPage>& page : found)
        m_allPages.push_back(page);
    if (!InDataOnlyHierarchy(*this))
    {
        std::vector<std::shared_ptr<CDiaryPage>> unlocked;
        for (const std::shared_ptr<CDiaryPage>& page : found)
            if (page->IsUnlocked())
                unlocked.push_back(page);
        // Equal numbers (pages unlocked by the content file itself) keep
        // their tree order.
        std::stable_sort(unlocked.begin(), unlocked.end(),
                         [](const std::shared_ptr<CDiaryPage>& a, const std::shared_ptr<CDiaryPage>& b)
                         { return a->GetPageNumber() < b->GetPageNumber(); });
        // Numbers are rewritten to match the list positions, which closes gaps and splits ties:
        // stored numbers 2, 5, 5 become 0, 1, 2.
        for (size_t i = 0; i < unlocked.size(); ++i)
        {
            m_unlockedPages.push_back(unlocked[i]);
            unlocked[i]->SetPageNumber(static_cast<int>(i));
        }
    }
    m_pageCount = UnlockedCount();
}

// Changes only a negative index, so a page restored from a save stays current.
void CDiaryTab::EnsureCurrentPage()
{
    if (!GetPageGenerator() && m_currentPage < 0 && !PagesInUse().empty())
        m_currentPage = 0;
}

void CDiaryTab::RenumberPages()
{
    if (GetPageGenerator())
        return;
    m_pageCount = UnlockedCount();
    for (size_t i = 0; i < m_unlockedPages.size(); ++i)
        if (const std::shared_ptr<CDiaryPage> page = m_unlockedPages[i].lock())
            page->SetPageNumber(static_cast<int>(i));
}

void CDiaryTab::EnterLocation()
{
    CWidget::EnterLocation();
    if (m_entered)
        return;
    // The page is put in place before the events below, so their actions meet the tab with its
    // page shown.
    SwitchPages();
    if (const std::shared_ptr<CDiaryPageGenerator> generator = GetPageGenerator())
    {
        const int g = generator->GetCurrentPage();
        const int n = generator->GetPageCount();
        // One event is fired for each end, telling whether the tab stands there. With 3 generated
        // pages and index 0 these are first reached and last left; with no pages both count as
        // reached.
        FireActionsOfProperty(g < 1 ? kFirstPageReached : kFirstPageLeaved);
        FireActionsOfProperty(g == n - 1 || n == 0 ? kLastPageReached : kLastPageLeaved);
    }
    else
    {
        FireActionsOfProperty(m_currentPage > 0 ? kFirstPageLeaved : kFirstPageReached);
        // Counted in 64 bits: a stored page of the largest int has no int after it.
        const bool last = m_unlockedPages.empty() || UnlockedCount() == static_cast<int64_t>(m_currentPage) + 1;
        FireActionsOfProperty(last ? kLastPageReached : kLastPageLeaved);
    }
    // Later entries run only the base class part and fire none of these events again.
    m_entered = true;
}

void CDiaryTab::SwitchPages()
{
    if (const std::shared_ptr<CDiaryPageGenerator> generator = GetPageGenerator())
    {
        generator->ApplyRequestedPage();
        RefreshPageNumbers();
        return;
    }
    // Done before the tests below, so the labels are updated even when a widget is unset or there
    // is no current page.
    RefreshPageNumbers();
    const std::shared_ptr<IHierarchyObject> active = m_activePageWidget.lock();
    const std::shared_ptr<IHierarchyObject> all = m_allPagesWidget.lock();
    const std::shared_ptr<IHierarchy> hierarchy = GetHierarchy();
    if (!active || !all || !hierarchy || m_currentPage < 0)
        return;
    if (auto* const activeObject = dynamic_cast<CHierarchyObject*>(active.get()))
    {
        // Held as a separate copy, since each move takes a child out of the widget being emptied.
        const std::vector<std::shared_ptr<CHierarchyObject>> shown = activeObject->GetChildren();
        for (const std::shared_ptr<CHierarchyObject>& child : shown)
            hierarchy->MoveObject(child, all);
    }
    const std::vector<std::weak_ptr<CDiaryPage>>& pages = PagesInUse();
    // The old page has already been moved away here, so an index past the end leaves the active
    // widget empty and logs an error.
    if (m_currentPage < static_cast<int>(pages.size()))
    {
        if (const std::shared_ptr<CDiaryPage> page = pages[static_cast<size_t>(m_currentPage)].lock())
            hierarchy->MoveObject(page, active);
    }
    else
        TARVO_LOG_ERROR(1, "Diary encountered strange error! Actual page %i, page count %i", m_currentPage,
                        static_cast<int>(pages.size()));
    // Both ends are tested on their own: a single unlocked page fires both events, and of 3 pages
    // index 2 fires only the last one.
    if (m_currentPage == 0)
        FireActionsOfProperty(kFirstPageReached);
    if (m_currentPage == UnlockedCount() - 1 || m_unlockedPages.empty())
        FireActionsOfProperty(kLastPageReached);
}

bool CDiaryTab::CanShowNextPage() const
{
    if (const std::shared_ptr<CDiaryPageGenerator> generator = GetPageGenerator())
        return generator->HasNextPage();
    // With no current page the index is -1 and the test becomes 0 < size, true as soon as there is
    // a page. The sum is made in 64 bits because the largest int has no successor.
    return static_cast<int64_t>(m_currentPage) + 1 < static_cast<int64_t>(PagesInUse().size());
}

bool CDiaryTab::CanShowPreviousPage() const
{
    if (const std::shared_ptr<CDiaryPageGenerator> generator = GetPageGenerator())
        return generator->HasPreviousPage();
    return m_currentPage > 0;
}

void CDiaryTab::ShowNextPage()
{
    if (const std::shared_ptr<CDiaryPageGenerator> generator = GetPageGenerator())
    {
        // Only the request moves here, with no range test; the generator takes it up when
        // SwitchPages calls ApplyRequestedPage.
        generator->RequestNextPage();
        PlaySwitchPageScenario();
        return;
    }
    // With nothing current, the turn selects the first page instead of stepping past it.
    if (!HasCurrentPage())
    {
        EnsureCurrentPage();
        PlaySwitchPageScenario();
        return;
    }
    // A turn needs the scenario, as that is what leads to SwitchPages. Refusing while it plays
    // keeps the index from stepping twice before the pages are swapped.
    const std::shared_ptr<CScenario> scenario = m_switchScenario.lock();
    if (!CanShowNextPage() || !scenario || scenario->IsPlaying())
        return;
    // The index must change before the scenario plays, because SwitchPages shows whatever is
    // current when it is called.
    ++m_currentPage;
    if (m_currentPage == 1)
        FireActionsOfProperty(kFirstPageLeaved);
    PlaySwitchPageScenario();
}

void CDiaryTab::ShowPreviousPage()
{
    if (const std::shared_ptr<CDiaryPageGenerator> generator = GetPageGenerator())
    {
        generator->RequestPreviousPage();
        PlaySwitchPageScenario();
        return;
    }
    if (!HasCurrentPage())
    {
        EnsureCurrentPage();
        PlaySwitchPageScenario();
        return;
    }
    const std::shared_ptr<CScenario> scenario = m_switchScenario.lock();
    if (!CanShowPreviousPage() || !scenario || scenario->IsPlaying())
        return;
    --m_currentPage;
    // The index is already lowered, so this asks whether the last page was just left: with 3
    // pages, going from 2 to 1 meets 3 - 2.
    if (m_currentPage >= 0 && m_currentPage == UnlockedCount() - 2)
        FireActionsOfProperty(kLastPageLeaved);
    PlaySwitchPageScenario();
}

// Swaps at once, so the reached events fired by SwitchPages come before the leave events below.
// Asking for the page already shown swaps again and returns true, but fires no leave event.
bool CDiaryTab::ShowPage(const std::shared_ptr<CDiaryPage>& page)
{
    if (GetPageGenerator())
        return false;
    const int old = m_currentPage;
    const std::vector<std::weak_ptr<CDiaryPage>>& pages = PagesInUse();
    bool found = false;
    for (size_t i = 0; i < pages.size() && !found; ++i)
        if (SameObject(pages[i].lock(), page))
        {
            m_currentPage = static_cast<int>(i);
            SwitchPages();
            found = true;
        }
    if (m_currentPage != old)
    {
        // Tested against the old index: of 3 pages, a jump from 2 to 0 fires last left, and a jump
        // from 1 fires neither.
        if (old == UnlockedCount() - 1)
            FireActionsOfProperty(kLastPageLeaved);
        if (old == 0)
            FireActionsOfProperty(kFirstPageLeaved);
    }
    return found;
}

// A generator gets the index as it is and the answer is true. Without one, an index outside the
// list is refused and leaves the current page alone.
bool CDiaryTab::ShowPageAt(int index)
{
    if (const std::shared_ptr<CDiaryPageGenerator> generator = GetPageGenerator())
    {
        generator->ShowPage(index);
        RefreshPageNumbers();
        return true;
    }
    if (index < 0 || index >= static_cast<int>(PagesInUse().size()))
        return false;
    m_currentPage = index;
    PlaySwitchPageScenario();
    return true;
}

void CDiaryTab::PlaySwitchPageScenario()
{
    if (const std::shared_ptr<CScenario> scenario = m_switchScenario.lock())
        scenario->Play();
}

void CDiaryTab::NotifyContentChanged(const std::shared_ptr<CDiaryPage>& page)
{
    // A page is appended once only; a second notice for it changes neither the order nor the
    // numbers.
    const bool known = std::any_of(m_unlockedPages.begin(), m_unlockedPages.end(),
                                   [&](const std::weak_ptr<CDiaryPage>& entry) { return SameObject(entry.lock(), page); });
    if (GetPageGenerator())
        RefreshPageNumbers();
    else if (page && !known)
    {
        // New pages go to the end, so the indices of the earlier ones, m_currentPage included,
        // stay valid. The first page ever unlocked also becomes current, the index going from -1
        // to 0.
        m_unlockedPages.push_back(page);
        EnsureCurrentPage();
        SwitchPages();
        RenumberPages();
        FireActionsOfProperty(kContentChanged);
    }
    // The diary is told in every case, also for a page already known or for news without a page.
    if (const std::shared_ptr<CDiary> diary = GetDiary())
        diary->OnTabContentChanged(GetSelf(), page);
}

std::shared_ptr<CDiary> CDiaryTab::GetDiary()
{
    // The diary is sought among the parents until one is found; from then on
    // the tab answers that diary, and nothing once it is gone (a diary of the
    // same GUID made again is found again).
    if (m_diary.IsNull())
        for (std::shared_ptr<IHierarchyObject> up = GetParent(); up; up = up->GetParent())
            if (const std::shared_ptr<CDiary> diary = std::dynamic_pointer_cast<CDiary>(up))
            {
                m_diary.SetGuid(diary->GetGUID());
                break;
            }
    return m_diary.lock();
}

void CDiaryTab::ShowInDiary()
{
    if (const std::shared_ptr<CDiary> diary = GetDiary())
        diary->ShowTab(GetSelf());
}

void CDiaryTab::ShowTemplatePage()
{
    if (const std::shared_ptr<CWidget> page = m_templatePage.lock())
    {
        // Both are set, since a visible widget with an alpha of zero would still not be seen.
        page->SetVisible(true);
        page->SetAlpha(1.0f);
    }
}

std::shared_ptr<CScenario> CDiaryTab::GetContentChangedScenario() const
{
    return m_contentChangedScenario.lock();
}

// Searches the subtree anew on each call, so labels need no registration and ones added later are
// included.
void CDiaryTab::RefreshPageNumbers()
{
    for (const std::shared_ptr<CDiaryPageNumber>& label :
         FindDiaryPageNumbers(std::static_pointer_cast<CHierarchyObject>(GetSelf())))
        label->UpdateText();
}

// Holds while the quit actions exist, have not been run and the tab is visible; a hidden tab does
// not wait for them.
bool CDiaryTab::HasPendingQuitActions() const
{
    return m_quitActions.lock() && !m_quitActionsFired && IsVisible();
}

// Pending quit actions alone keep the tab busy, until FastForward runs them.
bool CDiaryTab::IsBusy() const
{
    return HasPendingQuitActions() || CWidget::IsBusy();
}

void CDiaryTab::FastForward()
{
    CWidget::FastForward();
    if (!HasPendingQuitActions())
        return;
    if (const std::shared_ptr<CCustomAction> actions = m_quitActions.lock())
        actions->Execute(false);
    // Set once and not cleared in this class, so the quit actions run at most once per tab object
    // and stop counting as pending.
    m_quitActionsFired = true;
}

std::shared_ptr<CDiaryTab> CDiaryTab::GetSelf()
{
    return std::dynamic_pointer_cast<CDiaryTab>(GetSharedSelf());
}
} // namespace Tarvo
