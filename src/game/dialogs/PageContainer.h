#pragma once
// Paged panels.
//
// CPageContainer shows one of its children at a time as the current page and
// switches between them with cross-fades of 0.125 s. Page k (from 1) is child
// k - 1; with "Has Common Page" the last child is shown with every page and is
// not counted. No page index is stored: the current page is the first page
// whose "Visible" property reads true (0 when none does), so during a switch
// to a higher page the old page counts until its fade-out has ended.
// Optional next and previous buttons fade out at the last and first page.
// "OnShowNewPage" fires when a switched page's fade ends (old page faded out,
// new page faded in).
//
// Page numbers outside 1 .. page count are ignored, so nothing reads past the
// children. A child that is no widget is neither faded nor connected; a child
// without a "Visible" property counts as a hidden page and is never written.
// A hidden page starts its fade-in from transparent, so every switch is a real
// cross-fade of the same length. A request for the page a running switch is
// fading in is ignored, so a double click neither cuts the fades short nor
// runs the page's "OnShow" twice.
//
// CPage is the panel class for pages: its "OnShow" actions run when it has
// finished fading in.
//
// FindPageContainer is the one search the page-number label and the page
// actions share. Main thread only.
#include "reflection/Reference.h"
#include "widgets/Panel.h"

#include <cstdint>
#include <memory>

namespace Tarvo
{
class CPageContainer : public CPanel
{
    TARVO_DECLARE_CLASS(CPageContainer, CPanel)

public:
    static constexpr float kPageFadeTime = 0.125f;

    CPageContainer();
    ~CPageContainer() override;

    // The child count, less the common page; 0 for a container with a common
    // page and no child.
    uint32_t GetPageCount() const;
    // The first page whose "Visible" reads true; 0 when none does.
    uint32_t GetCurrentPage() const;

    // The page after the current one (page 1 when none is visible); nothing
    // on the last page. No wrap-around.
    virtual void ShowNextPage();
    // The page before the current one; nothing from page 1 or none.
    virtual void ShowPrevPage();
    virtual void ShowFirstPage();
    virtual void ShowLastPage();
    // Cross-fades from the current page to page n and fades the buttons;
    // nothing when n is the current page or outside 1 .. page count.
    virtual void ShowPage(int page);

    // Registered "OnNewPage": fires "OnShowNewPage".
    void OnNewPage();

    // Once per container, outside an editing hierarchy: page 1 shown at once,
    // opaque and enabled, the other pages hidden, the common page shown, the
    // previous button hidden and the next button shown.
    void OnLoad() override;

    bool HasCommonPage() const { return m_hasCommonPage; }
    bool IsSetUp() const { return m_setUp; }

private:
    // The page's object (page counted from 1), empty outside 1 .. page count.
    std::shared_ptr<IHierarchyObject> GetPageObject(uint32_t page) const;
    void FadeButtons(uint32_t page);

    bool m_hasCommonPage = false;
    reference_ptr<CWidget> m_nextButton;
    reference_ptr<CWidget> m_prevButton;
    bool m_setUp = false;
    // The page the last switch faded in.
    std::weak_ptr<CWidget> m_incoming;
};

class CPage : public CPanel
{
    TARVO_DECLARE_CLASS(CPage, CPanel)

public:
    CPage();
    ~CPage() override;

    // Registered "OnShowPage": fires the actions of "OnShow".
    void OnShowPage();
};

// The container a reference names when it resolves; when the reference holds
// no GUID at all, the nearest ancestor of from (parent upward) that is a page
// container; when it is set but does not resolve, none (no search).
std::shared_ptr<CPageContainer> FindPageContainer(reference_ptr<CPageContainer>& reference,
                                                  const IHierarchyObject& from);

// Reads the object's "Visible" property; false when it has none.
bool ReadVisibleProperty(IHierarchyObject& object);
} // namespace Tarvo
