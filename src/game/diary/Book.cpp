/*
 * Turns the leaves of a book on request from pages, switchers and covers, and keeps the open
 * spread, the book's position and its hints in step. A request ends in CBook::Flip, which starts
 * both pages of one leaf; each page advances its turn in Update and reports to
 * OnPageFlipAnimationFinished, where the book takes over the new page number. A drag runs through
 * CanDragPage, BeginPageDrag, UpdatePageDrag and EndPageDrag, and its release becomes an ordinary
 * timed turn. CBook::OnLoad must come first, since it hands pages their index, flip time and book.
 */
#include "game/diary/Book.h"

#include "core/Kelm.h"
#include "game/services/HintService.h"
#include "gfx/GfxRenderer.h"
#include "input/GestureEvents.h"
#include "kernel/Log.h"
#include "reflection/ClassField.h"
#include "reflection/ClassFieldImpl.h"
#include "reflection/ClassRegistration.h"
#include "reflection/ClassTypeInfo.h"
#include "reflection/DropDownList.h"
#include "scene/PropertyGroups.h"

#include <algorithm>
#include <cmath>

namespace Tarvo
{
TARVO_IMPLEMENT_CLASS(CBookPage, 0)
TARVO_IMPLEMENT_CLASS(CBook, 0)
TARVO_IMPLEMENT_CLASS(CBookPageSwitcher, 0)
TARVO_IMPLEMENT_CLASS(CBookCover, 0)

namespace
{
// Lower limit in seconds that OnLoad puts on the flip time, so a turn or a book move started later
// divides by a positive duration.
constexpr float kMinBookFlipTime = 0.1f;
constexpr float kBookSwitcherFade = 0.1f;
// A released drag can count as a flick only if it lasted less than this many seconds.
constexpr float kFlickSeconds = 0.5f;
// Half the extent of an editor cross along each axis, so a cross spans 30 units.
constexpr float kBookCrossHalf = 15.0f;

bool PageHasHint(CBookPage& page)
{
    const std::shared_ptr<IHierarchyObject> self = page.GetSharedSelf();
    return GetHintService().HasHintOnObject(std::dynamic_pointer_cast<CHierarchyObject>(self));
}

std::shared_ptr<CDropDownList> BookSwitcherTypes()
{
    const std::shared_ptr<CDropDownList> list = CDropDownList::CreateShared(7);
    if (list)
    {
        list->AddItem(static_cast<int>(kBookSwitcherNext), "Next");
        list->AddItem(static_cast<int>(kBookSwitcherPrevious), "Previous");
    }
    return list;
}
} // namespace

// ---------------------------------------------------------------- CBookPage

bool CBookPage::RegisterFields(const std::shared_ptr<CClassTypeInfo>& type)
{
    using C = CBookPage;
    SetFieldDescription(type->AddField(CreateClassField("", "Requied", &C::m_required)),
                        "If page is requied then hint will indicate that you must show it");
    ApplyFieldFlags(type->AddField(CreateClassField("", "Visited", &C::m_visited)), kFieldReadOnly);
    ApplyFieldFlags(type->AddField(CreateClassField("", "Active", &C::m_active)), kFieldReadOnly);
    AddActionGroupField(type, kEventsPrefix, "OnShow");
    AddActionGroupField(type, kEventsPrefix, "OnHide");
    return true;
}

CBookPage::CBookPage() = default;
CBookPage::~CBookPage() = default;

// Starts a timed turn from zero. Both pages of a leaf get the same direction, and exactly one of
// the two flags is set, which IsFlipping and the book's queries depend on. A page already turning
// keeps its running turn, and a page no book has numbered (index -1) is refused.
void CBookPage::StartFlip(bool towardsLeft)
{
    if (IsFlipping())
    {
        TARVO_LOG_WARNING(1, "Page is already flipping.");
        return;
    }
    if (m_index < 0)
    {
        TARVO_LOG_WARNING(1, "Page is not connected to any book");
        return;
    }
    m_flipElapsed = 0.0f;
    m_flippingLeft = towardsLeft;
    m_flippingRight = !towardsLeft;
    // The arriving side may have been hidden until now: with page 4 current, UpdatePagesVisibility
    // hides page 5, which is the side that unfolds when leaf 4/5 turns left.
    SetVisible(true);
}

void CBookPage::ApplyFlipProgress(float t, bool towardsLeft)
{
    // The last step of a turn usually overshoots. Without the clamp a t of 1.05 would leave the
    // arriving side at a width of 1.1 instead of 1.
    t = std::clamp(t, 0.0f, 1.0f);
    // The leaving side folds during the first half, the arriving side
    // unfolds during the second; a side out of view is scaled to nothing.
    const bool leaving = IsRightSide() == towardsLeft;
    // Turning left, page 4 leaves and page 5 arrives. At t = 0.25 page 4 has width (0.5 - 0.25) *
    // 2 = 0.5 and page 5 is at zero; at t = 0.75 page 4 is at zero and page 5 has width 0.5. At t
    // = 0.5 both are at zero, so the two sides never show together.
    if (leaving)
        SetScale(t < 0.5f ? vec2((0.5f - t) * 2.0f, 1.0f) : vec2(0.0f, 0.0f));
    else
        SetScale(t < 0.5f ? vec2(0.0f, 0.0f) : vec2((t - 0.5f) * 2.0f, 1.0f));
}

void CBookPage::ShowFlipProgress(float progress, bool towardsLeft)
{
    SetVisible(true);
    ApplyFlipProgress(progress, towardsLeft);
}

// Moves a running turn forward but never back. The book calls it on all pages during a drag, so
// leaves already turning ahead of the dragged one are not overtaken by it; a page that is not
// turning ignores the call.
void CBookPage::AdvanceFlipTo(float progress)
{
    if (IsFlipping() && m_flipTime * progress > m_flipElapsed)
        m_flipElapsed = m_flipTime * progress;
}

void CBookPage::StartFlipFromDrag(float progress, bool towardsLeft, bool flick)
{
    // A drag short of half way runs in reverse, with the progress mirrored so that the picture
    // does not jump. Page 4 dragged left to 0.3 has width (0.5 - 0.3) * 2 = 0.4; reversed it
    // becomes the arriving side at 0.7, with width (0.7 - 0.5) * 2 = 0.4, and needs the remaining
    // 0.3 of the flip time to fall back. A progress of exactly 0.5 completes the turn.
    if (!flick && progress < 0.5f)
    {
        towardsLeft = !towardsLeft;
        progress = 1.0f - progress;
    }
    m_flippingLeft = towardsLeft;
    m_flippingRight = !towardsLeft;
    m_flipElapsed = m_flipTime * progress;
}

void CBookPage::OnPageShow()
{
    TARVO_LOG_INFO(1, "Book: OnShow %d", m_index);
    // The name has to match the action group registered in RegisterFields. The actions are fired
    // before Active and Visited are set.
    FireActionsOfProperty("OnShow");
    m_active = true;
    m_visited = true;
}

void CBookPage::OnPageHide()
{
    TARVO_LOG_INFO(1, "Book: OnHide %d", m_index);
    FireActionsOfProperty("OnHide");
    m_active = false;
}

bool CBookPage::NeedsAttention()
{
    return PageHasHint(*this) || (m_required && !m_visited);
}

bool CBookPage::IsBusy() const
{
    return IsFlippingOrDragged() || CPanel::IsBusy();
}

void CBookPage::StepFlip(float timeStep)
{
    if (!IsFlipping())
        return;
    m_flipElapsed += timeStep;
    // Elapsed time may already be at or past the end here, as after a dropped drag, and then this
    // step completes the turn. A flip time of zero also completes at once instead of dividing by
    // zero.
    const float t = m_flipTime > 0.0f ? m_flipElapsed / m_flipTime : 1.0f;
    ApplyFlipProgress(t, m_flippingLeft);
    if (t < 1.0f)
        return;
    // A leaf has two pages and both report, but only one ends on the side where it is read. After
    // a left turn of leaf 4/5, page 5 passes true and page 4 false, so the book takes 5 as its
    // current page.
    const bool endsOnOwnSide = m_flippingLeft ? !IsRightSide() : IsRightSide();
    // The flags are cleared before the book is told, so that its checks, and a new turn requested
    // from there, no longer find this page turning.
    m_flippingLeft = false;
    m_flippingRight = false;
    if (const std::shared_ptr<CBook> book = m_book.lock())
        book->OnPageFlipAnimationFinished(m_index, endsOnOwnSide);
}

void CBookPage::Update(float timeStep)
{
    // The page's own content (pictures, fades, children) goes on as on any
    // panel; the turn is this page's own step on top.
    CPanel::Update(timeStep);
    if (m_dragged)
        m_dragTime += timeStep;
    StepFlip(timeStep);
}

// Ends a drag as a release with progress 0 and no flick. StartFlipFromDrag reverses that to
// progress 1, so the fallback is already at its full flip time and completes on the next StepFlip,
// which also shows the spread again.
void CBookPage::DropDrag()
{
    if (!m_dragged)
        return;
    // Must precede EndPageDrag and the end of the fallback: while a page counts as dragged,
    // OnPageFlipAnimationFinished does not show the spread and Flip refuses requests.
    m_dragged = false;
    if (const std::shared_ptr<CBook> book = m_book.lock())
        book->EndPageDrag(m_index, 0.0f, IsRightSide(), false);
}

void CBookPage::DragCancel(SDragGestureEventInfo* /*info*/)
{
    DropDrag();
}

// Finishes everything in one call. The drag is dropped first because that starts a fallback turn,
// which the step below then ends together with any turn already running: a whole flip time added
// to the elapsed time reaches the end from any starting point.
void CBookPage::FastForward()
{
    CPanel::FastForward();
    DropDrag();
    if (IsFlipping())
        StepFlip(m_flipTime);
}

void CBookPage::Click(int kind, const vec2& position)
{
    CPanel::Click(kind, position);
    if (kind != ClickLeft && kind != ClickTouch)
        return;
    if (const std::shared_ptr<CBook> book = m_book.lock())
    {
        // The side alone decides the direction; the book then picks the leaf from its current
        // page, not from the page clicked.
        if (IsRightSide())
            book->FlipForward();
        else
            book->FlipBackward();
    }
}

void CBookPage::GetExpectedGestures(std::set<int>& kinds)
{
    CPanel::GetExpectedGestures(kinds);
    kinds.insert(EGestureType::Drag);
}

vec2 CBookPage::DragPoint(const SDragGestureEventInfo& info) const
{
    // Measured in the parent's frame: the page's own fold (its scale) must
    // not change the distance the pointer travelled.
    vec2 point = info.position;
    if (const std::shared_ptr<CHierarchyObject2D> parent = GetParent2D())
        parent->GlobalToLocal(point, info.position, false);
    return point;
}

// Turns a horizontal pointer distance into turn progress. A full turn takes twice the page width,
// the way of the leaf's outer edge from one side of the book to the other: on a right page 200
// wide, dx = -100 gives 100 / 400 = 0.25.
float CBookPage::DragProgress(float dx) const
{
    const float width = GetWidth();
    // Written as a negated comparison so that a NaN width is caught along with zero and negative
    // ones.
    if (!(width > 0.0f) || !std::isfinite(dx))
        return 0.0f;
    // Movement away from the spine does not turn anything: a right page counts only leftward
    // movement and a left page only rightward movement.
    if (IsRightSide() ? dx >= 0.0f : dx < 0.0f)
        return 0.0f;
    return std::clamp(std::fabs(dx) / (2.0f * width), 0.0f, 1.0f);
}

void CBookPage::DragStart(SDragGestureEventInfo* info)
{
    if (!info)
        return;
    info->drawPriority = 7;
    m_dragStart = DragPoint(*info);
    if (IsFlipping())
    {
        m_dragged = false;
        return;
    }
    if (const std::shared_ptr<CBook> book = m_book.lock())
    {
        if (!book->CanDragPage(m_index))
        {
            m_dragged = false;
            return;
        }
        // Has to run before m_dragged is set below, because BeginPageDrag returns early when any
        // page of the book is already dragged, and this page would then block its own start.
        book->BeginPageDrag(m_index, IsRightSide());
    }
    m_dragged = true;
    m_dragTime = 0.0f;
}

void CBookPage::DragUpdate(SDragGestureEventInfo* info)
{
    if (!info || !m_dragged)
        return;
    // Progress is computed from the start point each time, not added up, so moving the pointer
    // back folds the leaf back as well.
    const float progress = DragProgress(DragPoint(*info).x - m_dragStart.x);
    const bool towardsLeft = IsRightSide();
    const std::shared_ptr<CBook> book = m_book.lock();
    if (!book)
        return;
    if (towardsLeft ? book->IsAnyPageFlippingRight() : book->IsAnyPageFlippingLeft())
    {
        m_dragged = false;
        return;
    }
    book->UpdatePageDrag(m_index, progress, towardsLeft);
}

void CBookPage::DragEnd(SDragGestureEventInfo* info)
{
    if (!info || !m_dragged)
        return;
    const vec2 point = DragPoint(*info);
    const float dx = point.x - m_dragStart.x;
    const float dy = point.y - m_dragStart.y;
    const float progress = DragProgress(dx);
    // With dx given first, atan2 measures from the vertical axis, so a purely horizontal stroke
    // gives 90 degrees. The range 60 to 120 accepts strokes within 30 degrees of horizontal: dx =
    // -100, dy = 20 gives about 101 and passes, while dx = -100, dy = 100 gives 45 and does not.
    const float angle = std::fabs(std::atan2(dx, dy)) * (180.0f / 3.1415927f);
    // A flick completes the turn however short the stroke was, but it still needs progress above
    // 0, so a quick stroke in the wrong direction or a mere tap falls back.
    const bool flick = m_dragTime < kFlickSeconds && progress > 0.0f && angle > 60.0f && angle < 120.0f;
    if (flick)
        TARVO_LOG_INFO(1, "Flick page");
    m_dragged = false;
    if (const std::shared_ptr<CBook> book = m_book.lock())
        book->EndPageDrag(m_index, progress, IsRightSide(), flick);
}

// ---------------------------------------------------------------- CBook

bool CBook::RegisterFields(const std::shared_ptr<CClassTypeInfo>& type)
{
    using C = CBook;
    const char* const pages = "Book pages settings";
    const char* const positions = "Custom book positions";
    SetFieldGroup(SetFieldDescription(type->AddField(CreateClassVectorField("", "Pages", &C::m_pages)),
                                      "The number of pages must be even. Page with index 0 must be front cover or "
                                      "empty. First page inside the book must have index 1. Page with last index "
                                      "must be back cover or empty. Every page visible on the left side of the book "
                                      "must have odd index and every page on the right side must have even index."),
                  pages);
    type->AddField(CreateClassVectorField("", "Page switchers", &C::m_switchers));
    SetFieldGroup(type->AddField(CreateClassField("", "Page flip time", &C::m_flipTime)), pages);
    SetFieldGroup(type->AddField(CreateClassField("", "Current page number", &C::m_currentPage)), pages);
    SetFieldGroup(SetFieldDescription(type->AddField(CreateClassField("", "Allow closing on front cover",
                                                                      &C::m_allowCloseFront)),
                                      "If this option is disabled then the book cannot be closed on front cover (but "
                                      "it can be opened if it is closed at start at front cover)"),
                  pages);
    SetFieldGroup(SetFieldDescription(type->AddField(CreateClassField("", "Allow closing on back cover",
                                                                      &C::m_allowCloseBack)),
                                      "If this option is disabled then the book cannot be closed on back cover (but "
                                      "it can be opened if it is closed at start at back cover)"),
                  pages);
    SetFieldGroup(type->AddField(CreateClassField("", "Use custom positions", &C::m_useCustomPositions)), positions);
    SetFieldGroup(SetFieldDescription(type->AddField(CreateClassField("", "On front cover", &C::m_frontPosition)),
                                      "Red cross position"),
                  positions);
    SetFieldGroup(SetFieldDescription(type->AddField(CreateClassField("", "On normal page", &C::m_normalPosition)),
                                      "Green cross position"),
                  positions);
    SetFieldGroup(SetFieldDescription(type->AddField(CreateClassField("", "On back cover", &C::m_backPosition)),
                                      "Blue cross position"),
                  positions);
    return true;
}

CBook::CBook() = default;
CBook::~CBook() = default;

// Gives null both for an index outside the list and for an entry that refers to no page. Callers
// use this freely, for example with left index -1 when the book is closed on its front cover.
std::shared_ptr<CBookPage> CBook::GetPage(int index) const
{
    return IsValidPageIndex(index) ? m_pages[static_cast<size_t>(index)].lock() : nullptr;
}

int CBook::GetPageIndex(const std::shared_ptr<CBookPage>& page) const
{
    // Without this test a null page would match the first entry that refers to nothing and return
    // a real index.
    if (!page)
        return -1;
    for (size_t i = 0; i < m_pages.size(); ++i)
        if (m_pages[i].lock() == page)
            return static_cast<int>(i);
    return -1;
}

// Tests one state getter on each page and stops at the first that answers true. Entries that refer
// to no page are skipped, so an empty book answers false.
bool CBook::AnyPage(bool (CBookPage::*state)() const) const
{
    for (reference_ptr<CBookPage>& entry : m_pages)
        if (const std::shared_ptr<CBookPage> page = entry.lock(); page && ((*page).*state)())
            return true;
    return false;
}

bool CBook::IsAnyPageFlippingLeft() const { return AnyPage(&CBookPage::IsFlippingLeft); }
bool CBook::IsAnyPageFlippingRight() const { return AnyPage(&CBookPage::IsFlippingRight); }
bool CBook::IsAnyPageDragged() const { return AnyPage(&CBookPage::IsDragged); }

// Leaves out both pages of the leaf that index belongs to, since its two sides turn together: for
// index 4 or 5, pages 4 and 5 are ignored and any other turning page counts.
bool CBook::IsOtherLeafFlipping(int index) const
{
    const int other = GetOtherSideIndex(index);
    for (int i = 0; i < GetPageCount(); ++i)
        if (i != index && i != other)
            if (const std::shared_ptr<CBookPage> page = GetPage(i); page && page->IsFlipping())
                return true;
    return false;
}

void CBook::OnLoad()
{
    CPanel::OnLoad();
    // The page number is put in range before the spread is computed below, because activation,
    // position, visibility and switchers all derive from it.
    if (m_currentPage < 0 || m_currentPage >= GetPageCount())
        m_currentPage = 0;
    if (!(m_flipTime > kMinBookFlipTime))
        m_flipTime = kMinBookFlipTime;
    const std::shared_ptr<CBook> self = std::dynamic_pointer_cast<CBook>(GetSharedSelf());
    const int left = GetLeftPageIndex();
    const int right = GetRightPageIndex();
    for (int i = 0; i < GetPageCount(); ++i)
    {
        const std::shared_ptr<CBookPage> page = GetPage(i);
        if (!page)
            continue;
        page->SetIndex(i);
        page->SetFlipTime(m_flipTime);
        page->SetBook(self);
        // The spread that is open at load becomes active and visited directly, without firing
        // OnShow. On a closed cover one of the two indices lies outside the list, -1 or the page
        // count, and matches no page.
        if (i == left || i == right)
        {
            page->SetActive(true);
            page->MarkVisited();
        }
        else
            page->SetActive(false);
    }
    for (reference_ptr<CBookPageSwitcher>& entry : m_switchers)
        if (const std::shared_ptr<CBookPageSwitcher> switcher = entry.lock())
            switcher->SetBook(self);
    ApplyCustomPosition();
    UpdatePagesVisibility();
    UpdateSwitchers(CanFlipPrevious(), CanFlipNext());
}

void CBook::OnPropertyChange(const std::shared_ptr<CClassField>& field)
{
    CPanel::OnPropertyChange(field);
    if (!field)
        return;
    const std::string& name = field->GetName();
    if (name == "Current page number")
    {
        const int count = GetPageCount();
        // In a book of ten pages an entry of 12 becomes 9. The test against 0 keeps an empty book,
        // where 0 is already the corrected value, from being reported as changed.
        if (m_currentPage >= count && m_currentPage != 0)
        {
            m_currentPage = count > 0 ? count - 1 : 0;
            PropertyChanged(field);
        }
        if (m_currentPage < 0)
        {
            m_currentPage = 0;
            PropertyChanged(field);
        }
        ApplyCustomPosition();
        UpdatePagesVisibility();
        UpdateSwitchers(CanFlipPrevious(), CanFlipNext());
    }
    else if (name == "Use custom positions" || name == "On front cover" || name == "On normal page" ||
             name == "On back cover")
        ApplyCustomPosition();
}

void CBook::ApplyCustomPosition()
{
    if (!m_useCustomPositions)
        return;
    if (m_currentPage == 0)
        SetPosition(m_frontPosition);
    else if (m_currentPage == GetPageCount() - 1)
        SetPosition(m_backPosition);
    else
        SetPosition(m_normalPosition);
}

// Shows the whole stack on each side, not just the spread. With page 3 or 4 current, the odd pages
// up to 3 and the even pages from 4 on are visible, so the page beneath a turning leaf is already
// there when the leaf folds away.
void CBook::UpdatePagesVisibility()
{
    for (int i = 0; i < GetPageCount(); ++i)
        if (const std::shared_ptr<CBookPage> page = GetPage(i))
            page->SetVisible(i % 2 == 0 ? i >= m_currentPage : i <= m_currentPage);
}

void CBook::UpdateSwitchers(bool canGoPrevious, bool canGoNext)
{
    const bool dataOnly = IsInEditorHierarchy();
    const int count = GetPageCount();
    const int left = GetLeftPageIndex();
    const int right = GetRightPageIndex();
    for (reference_ptr<CBookPageSwitcher>& entry : m_switchers)
    {
        const std::shared_ptr<CBookPageSwitcher> switcher = entry.lock();
        if (!switcher)
            continue;
        // A switcher is shown for turns between inner spreads, not for opening the book or for
        // closing it. With ten pages, Next shows while the right page is 2, 4 or 6, and Previous
        // while the left page is 3, 5 or 7. The state only affects the fade; clicks are not
        // checked against it.
        bool shown = false;
        if (switcher->GetSwitcherType() == kBookSwitcherNext)
            shown = canGoNext && right != 0 && right != count - 2;
        else if (switcher->GetSwitcherType() == kBookSwitcherPrevious)
            shown = canGoPrevious && left != count - 1 && left != 1;
        else
            continue;
        if (shown)
            switcher->FadeIn(kBookSwitcherFade);
        else
            switcher->FadeOut(kBookSwitcherFade);
        // In the editor the final alpha is set at once instead of being left to the fade.
        if (dataOnly)
            switcher->SetAlpha(shown ? 1.0f : 0.0f);
    }
}

// Starts a linear move of the book that lasts one flip time. A released drag passes the elapsed
// time of its leaf, so book and leaf arrive together; a clicked turn passes 0.
void CBook::StartMove(const vec2& from, const vec2& to, float elapsed)
{
    m_moveFrom = from;
    m_moveTo = to;
    m_moveElapsed = elapsed;
    m_moving = true;
}

void CBook::StepMove(float timeStep)
{
    if (!m_moving)
        return;
    m_moveElapsed += timeStep;
    float t = m_flipTime > 0.0f ? m_moveElapsed / m_flipTime : 1.0f;
    if (t >= 1.0f)
    {
        // Clamping to 1 puts the book exactly on its target whatever the size of the last time
        // step.
        t = 1.0f;
        m_moving = false;
    }
    SetPosition(vec2(m_moveFrom.x + t * (m_moveTo.x - m_moveFrom.x), m_moveFrom.y + t * (m_moveTo.y - m_moveFrom.y)));
}

void CBook::Update(float timeStep)
{
    CPanel::Update(timeStep);
    StepMove(timeStep);
}

void CBook::FastForward()
{
    CPanel::FastForward();
    // Elapsed time is never negative, so one step of a full flip time ends the move.
    if (m_moving)
        Update(m_flipTime);
}

bool CBook::IsBusy() const
{
    return m_moving || CPanel::IsBusy();
}

void CBook::HidePage(int index)
{
    if (const std::shared_ptr<CBookPage> page = GetPage(index))
        page->OnPageHide();
}

void CBook::ShowPage(int index)
{
    if (const std::shared_ptr<CBookPage> page = GetPage(index))
        page->OnPageShow();
}

void CBook::FlipForward()
{
    Flip(true);
}

void CBook::FlipBackward()
{
    Flip(false);
}

void CBook::Flip(bool forward)
{
    // Forward the leaf right of the spread turns to the left (near: its front,
    // far: its back); backward the leaf left of it turns to the right (near:
    // its back, far: its front). A leaf already turning this way passes the
    // request on to the next leaf in that direction.
    if ((forward ? IsAnyPageFlippingRight() : IsAnyPageFlippingLeft()) || IsAnyPageDragged())
        return;
    const int step = forward ? 2 : -2;
    const int last = GetPageCount() - 1;
    const auto sameWay = forward ? &CBookPage::IsFlippingLeft : &CBookPage::IsFlippingRight;
    int nearIndex = forward ? GetRightPageIndex() : GetLeftPageIndex();
    int farIndex = forward ? nearIndex + 1 : nearIndex - 1;
    if (!IsValidPageIndex(nearIndex) || !IsValidPageIndex(farIndex))
        return;
    std::shared_ptr<CBookPage> nearPage = GetPage(nearIndex);
    std::shared_ptr<CBookPage> farPage = GetPage(farIndex);
    // The current page changes only when a leaf lands, so quick clicks all start from the same
    // spread and step past leaves in motion. With page 0 current, three fast forward requests turn
    // leaves 0/1, 2/3 and 4/5. Running past either end, or meeting an entry without a page, drops
    // the request.
    while (nearPage && farPage)
    {
        if (((*nearPage).*sameWay)() || ((*farPage).*sameWay)())
        {
            nearIndex += step;
            farIndex += step;
            if (!IsValidPageIndex(nearIndex) || !IsValidPageIndex(farIndex))
                return;
            nearPage = GetPage(nearIndex);
            farPage = GetPage(farIndex);
            continue;
        }
        if (forward ? farIndex == last && !m_allowCloseBack : farIndex == 0 && !m_allowCloseFront)
            return;
        // The book travels only when a turn opens or closes it; turns between inner spreads leave
        // it where it is.
        if (m_useCustomPositions)
        {
            if (forward && nearIndex == 0)
                StartMove(m_frontPosition, m_normalPosition, 0.0f);
            else if (forward && farIndex == last)
                StartMove(m_normalPosition, m_backPosition, 0.0f);
            else if (!forward && farIndex == 0)
                StartMove(m_normalPosition, m_frontPosition, 0.0f);
            else if (!forward && nearIndex == last)
                StartMove(m_backPosition, m_normalPosition, 0.0f);
        }
        if (forward)
        {
            nearPage->FlipToLeft();
            farPage->FlipToLeft();
        }
        else
        {
            nearPage->FlipToRight();
            farPage->FlipToRight();
        }
        // The first turn of a run has already hidden the spread that was open. The spreads passed
        // on the way were never shown, so they get no OnHide either.
        if (IsOtherLeafFlipping(nearIndex))
            return;
        HidePage(nearIndex);
        // This is the other page of the open spread, not the back of the turning leaf: going
        // forward from 3 and 4, near is 4 and the partner is 3. On a closed cover the partner
        // index is out of range and HidePage does nothing.
        HidePage(forward ? nearIndex - 1 : nearIndex + 1);
        UpdateSwitchers(false, false);
        return;
    }
}

void CBook::OnPageFlipAnimationFinished(int index, bool endsOnOwnSide)
{
    if (!IsValidPageIndex(index))
    {
        TARVO_LOG_ERROR(1, "Invalid page");
        return;
    }
    if (!endsOnOwnSide)
        return;
    // Updated for each leaf that lands, even while others still turn, so that Flip keeps computing
    // from the right spread. OnShow waits for the last leaf, and for the end of any drag, so a run
    // of quick turns shows just the spread it ends on.
    m_currentPage = index;
    if (IsOtherLeafFlipping(index) || IsAnyPageDragged())
        return;
    ShowPage(GetLeftPageIndex());
    ShowPage(GetRightPageIndex());
    UpdateSwitchers(CanFlipPrevious(), CanFlipNext());
}

// Allows one drag at a time. Page 1 and page count - 2 are the ones whose drag would close the
// book, so they also need the matching permission and an existing cover page. Dragging a cover
// itself, which opens the book, is not restricted in books of more than two pages.
bool CBook::CanDragPage(int index) const
{
    if (IsAnyPageDragged())
        return false;
    const int count = GetPageCount();
    if (index == 1 && (!m_allowCloseFront || !GetPage(0)))
        return false;
    if (index == count - 2 && (!m_allowCloseBack || !GetPage(count - 1)))
        return false;
    return true;
}

void CBook::BeginPageDrag(int index, bool rightSide)
{
    // When a leaf is already turning, that turn has hidden the spread and faded the switchers;
    // doing it again would fire OnHide twice.
    if (IsAnyPageDragged() || IsAnyPageFlippingLeft() || IsAnyPageFlippingRight())
        return;
    HidePage(index);
    HidePage(rightSide ? index - 1 : index + 1);
    UpdateSwitchers(false, false);
}

void CBook::UpdatePageDrag(int index, float progress, bool towardsLeft)
{
    const int other = GetOtherSideIndex(index);
    if (const std::shared_ptr<CBookPage> page = GetPage(index))
        page->ShowFlipProgress(progress, towardsLeft);
    if (const std::shared_ptr<CBookPage> page = GetPage(other))
        page->ShowFlipProgress(progress, towardsLeft);
    // The dragged leaf itself is not flipping at this point, so this touches just the leaves that
    // still turn from earlier requests.
    for (reference_ptr<CBookPage>& entry : m_pages)
        if (const std::shared_ptr<CBookPage> page = entry.lock())
            page->AdvanceFlipTo(progress);
    if (!m_useCustomPositions)
        return;
    const auto between = [progress](const vec2& from, const vec2& to)
    { return vec2(from.x + progress * (to.x - from.x), from.y + progress * (to.y - from.y)); };
    const int last = GetPageCount() - 1;
    // Index is the page under the pointer and other is the back of the same leaf. If other is a
    // cover, the drag is closing the book; if index is a cover, the drag is opening it. The book
    // follows the pointer at the same progress as the leaf.
    if (other == 0)
        SetPosition(between(m_normalPosition, m_frontPosition));
    else if (index == 0)
        SetPosition(between(m_frontPosition, m_normalPosition));
    else if (other == last)
        SetPosition(between(m_normalPosition, m_backPosition));
    else if (index == last)
        SetPosition(between(m_backPosition, m_normalPosition));
}

void CBook::EndPageDrag(int index, float progress, bool towardsLeft, bool flick)
{
    const int other = GetOtherSideIndex(index);
    const std::shared_ptr<CBookPage> page = GetPage(index);
    if (page)
        page->StartFlipFromDrag(progress, towardsLeft, flick);
    if (const std::shared_ptr<CBookPage> side = GetPage(other))
        side->StartFlipFromDrag(progress, towardsLeft, flick);
    if (!m_useCustomPositions || !page)
        return;
    // The direction is read from the page because StartFlipFromDrag may have reversed it. Cover 0
    // dragged to 0.3 and let go turns right with 0.7 of the flip time elapsed, and a move from
    // normal to front at 0.7 is the same point as front to normal at 0.3, so the book does not
    // jump.
    const int last = GetPageCount() - 1;
    if (index == 0 || other == 0)
    {
        if (page->IsFlippingRight())
            StartMove(m_normalPosition, m_frontPosition, page->GetFlipElapsed());
        else
            StartMove(m_frontPosition, m_normalPosition, page->GetFlipElapsed());
    }
    if (index == last || other == last)
    {
        if (page->IsFlippingRight())
            StartMove(m_backPosition, m_normalPosition, page->GetFlipElapsed());
        else
            StartMove(m_normalPosition, m_backPosition, page->GetFlipElapsed());
    }
}

// Begins at the current page itself, so it can include open pages; the switcher rules those with a
// hint out beforehand through HasHintOnVisiblePages.
bool CBook::HasHintForward() const
{
    for (int i = std::max(m_currentPage, 0); i < GetPageCount(); ++i)
        if (const std::shared_ptr<CBookPage> page = GetPage(i); page && page->NeedsAttention())
            return true;
    return false;
}

bool CBook::HasHintBackward() const
{
    for (int i = 0; i < m_currentPage && i < GetPageCount(); ++i)
        if (const std::shared_ptr<CBookPage> page = GetPage(i); page && page->NeedsAttention())
            return true;
    return false;
}

bool CBook::HasHintOnVisiblePages() const
{
    // Asks for the active flag and not for visibility, because the pages stacked under the spread
    // are visible too. A required page counts here only if it holds a hint.
    for (reference_ptr<CBookPage>& entry : m_pages)
        if (const std::shared_ptr<CBookPage> page = entry.lock(); page && page->GetActive() && PageHasHint(*page))
            return true;
    return false;
}

void CBook::UpdateDrawOrder()
{
    CPanel::UpdateDrawOrder();
    // Marks of the three positions, for the editor only.
    if (!m_useCustomPositions || !IsInEditorHierarchy())
        return;
    IKelm* const kelm = CKelm::Kelm();
    const std::shared_ptr<IGfxRenderer> renderer = kelm ? kelm->GetRenderer() : nullptr;
    if (!renderer)
        return;
    const std::pair<vec2, color> marks[] = {{m_frontPosition, color(1.0f, 0.0f, 0.0f, 1.0f)},
                                            {m_normalPosition, color(0.0f, 1.0f, 0.0f, 1.0f)},
                                            {m_backPosition, color(0.0f, 0.0f, 1.0f, 1.0f)}};
    const auto line = [&](const vec2& from, const vec2& to, const color& tint)
    {
        vec2 a;
        vec2 b;
        LocalToParent(a, from, false);
        LocalToParent(b, to, false);
        renderer->AddDebugLine(a, b, tint);
    };
    for (const auto& [at, tint] : marks)
    {
        const vec2 d1(kBookCrossHalf, kBookCrossHalf);
        const vec2 d2(kBookCrossHalf, -kBookCrossHalf);
        line(vec2(at.x + d1.x, at.y + d1.y), vec2(at.x - d1.x, at.y - d1.y), tint);
        line(vec2(at.x + d2.x, at.y + d2.y), vec2(at.x - d2.x, at.y - d2.y), tint);
    }
}

// ---------------------------------------------------------------- CBookPageSwitcher

bool CBookPageSwitcher::RegisterFields(const std::shared_ptr<CClassTypeInfo>& type)
{
    const std::shared_ptr<CClassField> field =
        type->AddField(CreateClassField("", "Switcher type", &CBookPageSwitcher::m_type));
    SetFieldIntOption(field, 0);
    ApplyFieldFlags(field, kFieldEnumerated);
    SetFieldListProvider(field, &BookSwitcherTypes);
    return true;
}

CBookPageSwitcher::CBookPageSwitcher() = default;
CBookPageSwitcher::~CBookPageSwitcher() = default;

void CBookPageSwitcher::Turn()
{
    const std::shared_ptr<CBook> book = m_book.lock();
    if (!book)
        return;
    // Any type other than Next turns backward. The book itself decides whether the turn is
    // possible.
    if (m_type != kBookSwitcherNext)
        book->FlipBackward();
    else
        book->FlipForward();
}

void CBookPageSwitcher::Click(int kind, const vec2& position)
{
    CGameObject::Click(kind, position);
    if (kind != ClickLeft && kind != ClickTouch)
        return;
    // Faded out, the switcher stays visible at alpha 0 and still turns the
    // book: "Previous" opens a book closed on its back cover this way.
    Turn();
}

// Without an item the switcher is used directly; with one, the base class handles the action.
void CBookPageSwitcher::ExecuteFastForwardAction(const std::shared_ptr<CItem>& item)
{
    if (item)
    {
        CGameObject::ExecuteFastForwardAction(item);
        return;
    }
    Turn();
}

void CBookPageSwitcher::OnFadeOutFinished()
{
    CGameObject::OnFadeOutFinished();
    // Set after the base call, so that whatever it does to visibility is overridden and the
    // switcher can still be clicked.
    SetAlpha(0.0f);
    SetVisible(true);
}

bool CBookPageSwitcher::OffersUseHint()
{
    const std::shared_ptr<CBook> book = m_book.lock();
    // A hint on the open spread comes first: the player is not sent to other pages while something
    // can be done here.
    if (!book || book->HasHintOnVisiblePages())
        return false;
    if (m_type == kBookSwitcherNext)
        return book->HasHintForward();
    if (m_type == kBookSwitcherPrevious)
        return book->HasHintBackward();
    return false;
}

// ---------------------------------------------------------------- CBookCover

bool CBookCover::RegisterFields(const std::shared_ptr<CClassTypeInfo>& /*type*/)
{
    return true;
}

CBookCover::CBookCover() = default;
CBookCover::~CBookCover() = default;

// Climbs the parents to the nearest page, so the cover may sit at any depth below it. Gives null
// when no ancestor is a page.
std::shared_ptr<CBookPage> CBookCover::GetCoverPage() const
{
    for (auto parent = GetParentObject(); parent; parent = parent->GetParentObject())
        if (auto page = std::dynamic_pointer_cast<CBookPage>(parent))
            return page;
    return nullptr;
}

// Matches the page's place in the book with the current page: first page and page 0 open forward,
// last page and last number open backward. In other cases the result is null and forward keeps the
// caller's value. Clicks and hints on a cover inside an open book thus have no effect.
std::shared_ptr<CBook> CBookCover::GetClosedBook(bool& forward) const
{
    const std::shared_ptr<CBookPage> page = GetCoverPage();
    std::shared_ptr<CBook> book = page ? page->GetBook() : nullptr;
    if (!book)
        return nullptr;
    const int index = book->GetPageIndex(page);
    const int last = book->GetPageCount() - 1;
    const int current = book->GetCurrentPageNumber();
    if (index == 0 && current == 0)
        forward = true;
    else if (index == last && current == last && last > 0)
        forward = false;
    else
        return nullptr;
    return book;
}

void CBookCover::Open()
{
    bool forward = true;
    if (const std::shared_ptr<CBook> book = GetClosedBook(forward))
    {
        if (forward)
            book->FlipForward();
        else
            book->FlipBackward();
    }
}

void CBookCover::Click(int kind, const vec2& position)
{
    CGameObject::Click(kind, position);
    if (kind == ClickLeft || kind == ClickTouch)
        Open();
}

bool CBookCover::OffersUseHint()
{
    bool forward = true;
    const std::shared_ptr<CBook> book = GetClosedBook(forward);
    // The forward search starts at page 0, the cover's own page, and asks for its hints. If that
    // leads back to this object, the nested question gets false, which ends the recursion and
    // leaves the answer to the other pages.
    if (!book || m_asking)
        return false;
    m_asking = true;
    const bool behind = forward ? book->HasHintForward() : book->HasHintBackward();
    m_asking = false;
    return behind;
}

void CBookCover::ExecuteFastForwardAction(const std::shared_ptr<CItem>& item)
{
    if (item)
    {
        CGameObject::ExecuteFastForwardAction(item);
        return;
    }
    Open();
}

void CBookCover::GetExpectedGestures(std::set<int>& kinds)
{
    CGameObject::GetExpectedGestures(kinds);
    kinds.insert(EGestureType::Drag);
}

// The page does the whole drag, and it measures the pointer in its parent's frame, so it makes no
// difference that the gesture began on the cover. All four drag calls must be passed on, or the
// page would keep its dragged state and block further turns.
void CBookCover::DragStart(SDragGestureEventInfo* info)
{
    if (const std::shared_ptr<CBookPage> page = GetCoverPage())
        page->DragStart(info);
}

void CBookCover::DragUpdate(SDragGestureEventInfo* info)
{
    if (const std::shared_ptr<CBookPage> page = GetCoverPage())
        page->DragUpdate(info);
}

void CBookCover::DragEnd(SDragGestureEventInfo* info)
{
    if (const std::shared_ptr<CBookPage> page = GetCoverPage())
        page->DragEnd(info);
}

void CBookCover::DragCancel(SDragGestureEventInfo* info)
{
    if (const std::shared_ptr<CBookPage> page = GetCoverPage())
        page->DragCancel(info);
}

void RegisterBookClasses()
{
    CBookPage::GetStaticTypeInfo();
    CBook::GetStaticTypeInfo();
    CBookPageSwitcher::GetStaticTypeInfo();
    CBookCover::GetStaticTypeInfo();
}
} // namespace Tarvo
