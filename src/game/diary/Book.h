#pragma once
// A book of pages turned by the player.
//
// CBook lists its pages ("Pages") as leaves: page 2k is the front of a leaf
// and lies on the right, page 2k+1 its back and lies on the left once the
// leaf is turned. "Current page number" c alone gives the open spread: the
// left page is c (odd) or c - 1, the right page c (even) or c + 1; c = 0 is
// the book closed on its front cover, c = N - 1 closed on its back cover.
// A click on a right page (or a "Next" switcher) turns forward, on a left
// page (or "Previous") backward; quick repeated requests queue onto the next
// leaves. Pages can also be dragged and flicked. With "Use custom positions"
// the book itself moves between its three positions as it opens and closes.
//
// CBookPage runs the turn of its own side as a horizontal scale: the leaving
// side folds away during the first half of the turn, the arriving side
// unfolds during the second. It fires "OnShow"/"OnHide" when the book shows
// or hides it, and carries "Requied" (the hint points at it until it was
// seen), "Visited" and "Active".
//
// CBookPageSwitcher is the "Next" or "Previous" button; the book fades it in
// and out with the turns that are possible. A faded-out switcher stays
// visible at alpha 0 and still takes clicks. It is the hint's target while
// pages that need attention lie in its direction and none is open now.
//
// CBookCover is what the player clicks on a closed book: a game object that
// content places on the front or the back cover page (as a child of that
// page, so that it shows and turns with it). While the book is closed on its
// cover, a click on it opens the book, and it is the hint's target when pages
// behind the cover need attention; the book's switchers are faded out then.
//
// Main thread only.
#include "objects/LogicObject.h"
#include "reflection/Reference.h"
#include "widgets/Panel.h"

#include <memory>
#include <vector>

namespace Tarvo
{
class CBook;
class CBookPageSwitcher;

class CBookPage : public CPanel
{
    TARVO_DECLARE_CLASS(CBookPage, CPanel)

public:
    CBookPage();
    ~CBookPage() override;

    // ---- Wiring by the book's load
    void SetIndex(int index) { m_index = index; }
    int GetIndex() const { return m_index; }
    void SetFlipTime(float seconds) { m_flipTime = seconds; }
    float GetFlipTime() const { return m_flipTime; }
    void SetBook(const std::shared_ptr<CBook>& book) { m_book = book; }
    std::shared_ptr<CBook> GetBook() const { return m_book.lock(); }

    // ---- Turns, driven by the book
    void FlipToLeft() { StartFlip(true); }
    void FlipToRight() { StartFlip(false); }
    void OnPageShow();
    void OnPageHide();
    // Shows this side as it stands at the drag progress.
    void ShowFlipProgress(float progress, bool towardsLeft);
    // Keeps a running turn at least at the progress.
    void AdvanceFlipTo(float progress);
    // A released drag continues as a turn, or falls back when it did not
    // reach half way and was no flick.
    void StartFlipFromDrag(float progress, bool towardsLeft, bool flick);
    // The page holds a hint, or is required and not yet seen.
    bool NeedsAttention();
    // The scale of this side at the turn progress t (0..1).
    void ApplyFlipProgress(float t, bool towardsLeft);

    // ---- State
    bool IsFlippingLeft() const { return m_flippingLeft; }
    bool IsFlippingRight() const { return m_flippingRight; }
    bool IsFlipping() const { return m_flippingLeft || m_flippingRight; }
    bool IsDragged() const { return m_dragged; }
    bool IsFlippingOrDragged() const { return IsFlipping() || m_dragged; }
    float GetFlipElapsed() const { return m_flipElapsed; }
    bool GetActive() const { return m_active; }
    void SetActive(bool active) { m_active = active; }
    bool IsVisited() const { return m_visited; }
    void MarkVisited() { m_visited = true; }
    bool IsRequired() const { return m_required; }
    // The drag progress (0..1) and whether it counts, for a movement of dx
    // in the parent's frame; 0 for a page without width.
    float DragProgress(float dx) const;

    // ---- Overrides
    bool IsBusy() const override;
    using CPanel::IsBusy;
    void FastForward() override;
    void Update(float timeStep) override;
    void DragStart(SDragGestureEventInfo* info) override;
    void DragUpdate(SDragGestureEventInfo* info) override;
    void DragEnd(SDragGestureEventInfo* info) override;
    // A cancelled drag (the input reset of a fast forward, a lost pointer)
    // lets the leaf fall back instead of finishing the turn.
    void DragCancel(SDragGestureEventInfo* info) override;
    void Click(int kind, const vec2& position) override;
    void GetExpectedGestures(std::set<int>& kinds) override;

private:
    void StartFlip(bool towardsLeft);
    bool IsRightSide() const { return m_index % 2 == 0; }
    vec2 DragPoint(const SDragGestureEventInfo& info) const;
    void StepFlip(float timeStep);
    // Ends a drag in progress: the leaf falls back.
    void DropDrag();

    bool m_required = false;
    bool m_visited = false;
    bool m_active = false;

    bool m_flippingLeft = false;
    bool m_flippingRight = false;
    float m_flipElapsed = 0.0f;
    float m_flipTime = 0.0f;
    int m_index = -1;
    std::weak_ptr<CBook> m_book;
    vec2 m_dragStart{0.0f, 0.0f};
    bool m_dragged = false;
    float m_dragTime = 0.0f;
};

class CBook : public CPanel
{
    TARVO_DECLARE_CLASS(CBook, CPanel)

public:
    CBook();
    ~CBook() override;

    // ---- Index rules
    int GetPageCount() const { return static_cast<int>(m_pages.size()); }
    int GetCurrentPageNumber() const { return m_currentPage; }
    int GetLeftPageIndex() const { return m_currentPage % 2 != 0 ? m_currentPage : m_currentPage - 1; }
    int GetRightPageIndex() const { return m_currentPage % 2 == 0 ? m_currentPage : m_currentPage + 1; }
    static int GetOtherSideIndex(int index) { return index % 2 == 0 ? index + 1 : index - 1; }
    bool IsValidPageIndex(int index) const { return index >= 0 && index < GetPageCount(); }
    bool CanFlipNext() const { return IsValidPageIndex(GetRightPageIndex() + 1); }
    bool CanFlipPrevious() const { return IsValidPageIndex(GetLeftPageIndex() - 1); }
    int GetPageIndex(const std::shared_ptr<CBookPage>& page) const;
    std::shared_ptr<CBookPage> GetPage(int index) const;
    float GetPageFlipTime() const { return m_flipTime; }

    // ---- State over all pages
    bool IsAnyPageFlippingLeft() const;
    bool IsAnyPageFlippingRight() const;
    bool IsAnyPageDragged() const;
    bool IsOtherLeafFlipping(int index) const;
    bool IsMoving() const { return m_moving; }

    // ---- Requests of pages and switchers
    void FlipForward();
    void FlipBackward();
    bool CanDragPage(int index) const;
    void BeginPageDrag(int index, bool rightSide);
    void UpdatePageDrag(int index, float progress, bool towardsLeft);
    void EndPageDrag(int index, float progress, bool towardsLeft, bool flick);
    void OnPageFlipAnimationFinished(int index, bool endsOnOwnSide);

    // ---- Hint queries
    bool HasHintForward() const;
    bool HasHintBackward() const;
    bool HasHintOnVisiblePages() const;

    // ---- Overrides
    bool IsBusy() const override;
    using CPanel::IsBusy;
    void FastForward() override;
    void Update(float timeStep) override;
    void UpdateDrawOrder() override;
    void OnLoad() override;
    void OnPropertyChange(const std::shared_ptr<CClassField>& field) override;

private:
    void Flip(bool forward);
    void ApplyCustomPosition();
    void UpdatePagesVisibility();
    void UpdateSwitchers(bool canGoPrevious, bool canGoNext);
    void StartMove(const vec2& from, const vec2& to, float elapsed);
    void StepMove(float timeStep);
    void HidePage(int index);
    void ShowPage(int index);
    bool AnyPage(bool (CBookPage::*state)() const) const;

    mutable std::vector<reference_ptr<CBookPage>> m_pages;
    mutable std::vector<reference_ptr<CBookPageSwitcher>> m_switchers;
    float m_flipTime = 1.0f;
    int m_currentPage = 0;
    bool m_allowCloseFront = true;
    bool m_allowCloseBack = true;
    bool m_useCustomPositions = false;
    vec2 m_frontPosition{0.0f, 0.0f};
    vec2 m_normalPosition{0.0f, 0.0f};
    vec2 m_backPosition{0.0f, 0.0f};

    bool m_moving = false;
    float m_moveElapsed = 0.0f;
    vec2 m_moveFrom{0.0f, 0.0f};
    vec2 m_moveTo{0.0f, 0.0f};
};

enum EBookSwitcherType : int
{
    kBookSwitcherNext = 0,
    kBookSwitcherPrevious = 1,
};

class CBookPageSwitcher : public CGameObject
{
    TARVO_DECLARE_CLASS(CBookPageSwitcher, CGameObject)

public:
    CBookPageSwitcher();
    ~CBookPageSwitcher() override;

    void SetBook(const std::shared_ptr<CBook>& book) { m_book = book; }
    int GetSwitcherType() const { return m_type; }

    // Turns the book in the switcher's direction, also when faded out to
    // alpha 0.
    void Click(int kind, const vec2& position) override;
    void OnFadeOutFinished() override;
    // The hint points here while pages that need attention lie in this
    // direction and no open page holds a hint.
    bool OffersUseHint() override;
    // The automatic play asks the book for the turn whatever the fade.
    void ExecuteFastForwardAction(const std::shared_ptr<CItem>& item) override;

private:
    void Turn();

    int m_type = kBookSwitcherNext;
    std::weak_ptr<CBook> m_book;
};

class CBookCover : public CGameObject
{
    TARVO_DECLARE_CLASS(CBookCover, CGameObject)

public:
    CBookCover();
    ~CBookCover() override;

    // The book, when the cover page this object lies on is the one it is
    // closed on now; empty otherwise. forward tells the way that opens it.
    std::shared_ptr<CBook> GetClosedBook(bool& forward) const;
    // Opens the closed book (the player's left click or touch).
    void Click(int kind, const vec2& position) override;
    // While the book is closed on this cover and pages behind it need
    // attention (asked once at a time: the cover page itself is among them).
    bool OffersUseHint() override;
    void ExecuteFastForwardAction(const std::shared_ptr<CItem>& item) override;
    // A drag on the cover drags its page, as it would without the cover.
    void GetExpectedGestures(std::set<int>& kinds) override;
    void DragStart(SDragGestureEventInfo* info) override;
    void DragUpdate(SDragGestureEventInfo* info) override;
    void DragEnd(SDragGestureEventInfo* info) override;
    void DragCancel(SDragGestureEventInfo* info) override;

private:
    void Open();
    std::shared_ptr<CBookPage> GetCoverPage() const;

    bool m_asking = false;
};

void RegisterBookClasses();
} // namespace Tarvo
