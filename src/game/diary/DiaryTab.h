#pragma once
// CDiaryTab: one section of the diary. It owns the pages of its subtree and
// shows one of them at a time: the shown page sits under "Active page
// widget", every other under "All pages widget". A page joins the reading
// order when it is unlocked; the order survives saves through each page's
// "page_number". A turn ("ShowNextPage", "ShowPreviousPage") changes the
// index and plays "Switch page scenario"; the scenario calls "SwitchPages",
// which swaps the pages and fires the first/last-page events.
//
// Main thread only.
#include "reflection/Reference.h"
#include "widgets/Widget.h"

#include <memory>
#include <vector>

namespace Tarvo
{
class CDiary;
class CDiaryPage;
class CDiaryPageGenerator;
class CScenario;
class CCustomAction;

class CDiaryTab : public CWidget
{
    TARVO_DECLARE_CLASS(CDiaryTab, CWidget)

public:
    CDiaryTab();
    ~CDiaryTab() override;

    // This object as its own class; empty when no shared pointer holds it.
    std::shared_ptr<CDiaryTab> GetSelf();

    bool IsBusy() const override;
    using CWidget::IsBusy;
    void FastForward() override;
    void EnterLocation() override;
    void LeaveLocation() override {}
    void OnLoad() override;

    virtual void ShowNextPage();
    virtual void ShowPreviousPage();
    // Makes the page the shown one at once (no scenario); false when it is
    // not in the reading order.
    virtual bool ShowPage(const std::shared_ptr<CDiaryPage>& page);
    // Makes the page at the index current and plays the scenario.
    virtual bool ShowPageAt(int index);
    virtual bool CanShowNextPage() const;
    virtual bool CanShowPreviousPage() const;
    // Moves the current page under the active page widget.
    virtual void SwitchPages();
    virtual void PlaySwitchPageScenario();
    // A page of this tab was unlocked (empty: news without a page).
    virtual void NotifyContentChanged(const std::shared_ptr<CDiaryPage>& page);
    // The first diary among the parents, sought until one is found; once
    // found, that diary while it lives and nothing after it is gone.
    virtual std::shared_ptr<CDiary> GetDiary();

    // A tab with a page generator child pages through the generated pages.
    int GetCurrentPage() const;
    int GetPageCount() const;
    std::shared_ptr<CDiaryPageGenerator> GetPageGenerator() const { return m_generator.lock(); }
    // Asks the diary to show this tab and hide its others.
    void ShowInDiary();
    void ShowTemplatePage();
    std::shared_ptr<CScenario> GetContentChangedScenario() const;
    void RefreshPageNumbers();
    // The unlocked pages in reading order.
    std::vector<std::shared_ptr<CDiaryPage>> GetReadingOrder() const;

private:
    void FindPageGenerator();
    void CollectPages();
    void EnsureCurrentPage();
    void RenumberPages();
    bool HasCurrentPage() const { return GetCurrentPage() >= 0; }
    bool HasPendingQuitActions() const;
    const std::vector<std::weak_ptr<CDiaryPage>>& PagesInUse() const;
    int UnlockedCount() const { return static_cast<int>(m_unlockedPages.size()); }

    mutable reference_ptr<CScenario> m_switchScenario;
    reference_ptr<IHierarchyObject> m_activePageWidget;
    reference_ptr<IHierarchyObject> m_allPagesWidget;
    mutable reference_ptr<CScenario> m_contentChangedScenario;
    reference_ptr<CWidget> m_templatePage;
    int m_currentPage = -1;
    mutable reference_ptr<CCustomAction> m_quitActions;

    bool m_entered = false;
    // The owning diary, set by the first GetDiary that finds one.
    reference_ptr<CDiary> m_diary;
    std::weak_ptr<CDiaryPageGenerator> m_generator;
    std::vector<std::weak_ptr<CDiaryPage>> m_allPages;
    std::vector<std::weak_ptr<CDiaryPage>> m_unlockedPages;
    bool m_quitActionsFired = false;
    int m_pageCount = 0;
};
} // namespace Tarvo
