/*
 * Turns scripted events into calls on the diary's content, tabs and button. Each action exposes
 * its settings as fields, resolves its target when fired, and makes the matching call. The result
 * reports whether the target was found, not whether anything visibly changed. Most targets are set
 * directly as references, while the button activation action finds the diary in its own hierarchy
 * and goes through it to the button.
 */
#include "game/diary/DiaryActions.h"

#include "game/diary/Diary.h"
#include "game/diary/DiaryButton.h"
#include "game/diary/DiaryPage.h"
#include "game/diary/DiaryTab.h"
#include "reflection/ClassField.h"
#include "reflection/ClassFieldImpl.h"
#include "reflection/ClassRegistration.h"

namespace Tarvo
{
TARVO_IMPLEMENT_CLASS(CUnlockDiaryEntryAction, 0)
TARVO_IMPLEMENT_CLASS(COpenCloseDiaryAction, 0)
TARVO_IMPLEMENT_CLASS(CShowDiaryTabAction, 0)
TARVO_IMPLEMENT_CLASS(CSwitchDiaryPageAction, 0)
TARVO_IMPLEMENT_CLASS(CChangeDiaryPageAction, 0)
TARVO_IMPLEMENT_CLASS(CActivateDiaryButtonAction, 0)

namespace
{
// Shared by the two actions that turn pages, so a change here alters both descriptions.
constexpr const char* kTabDescription = "The tab on which the action should have effect.";
} // namespace

bool CUnlockDiaryEntryAction::RegisterFields(const std::shared_ptr<CClassTypeInfo>& type)
{
    SetFieldDescription(type->AddField(CreateClassField("", "Target", &CUnlockDiaryEntryAction::m_target)),
                        "Target DiaryEntry to be unlocked by this action.");
    return true;
}
CUnlockDiaryEntryAction::CUnlockDiaryEntryAction() = default;
CUnlockDiaryEntryAction::~CUnlockDiaryEntryAction() = default;

bool CUnlockDiaryEntryAction::DoFireAction()
{
    // The reference accepts any hierarchy object, so the cast does the type check: a target that
    // isn't page content ends up null and the action fails.
    const std::shared_ptr<CDiaryPageContent> content = std::dynamic_pointer_cast<CDiaryPageContent>(m_target.lock());
    // A content no longer attached to a live scene (destroyed while something
    // still holds it) counts as gone: unlocking it would mark a dead page.
    if (!content || !content->IsInitialized())
        return false;
    content->Unlock();
    return true;
}

bool COpenCloseDiaryAction::RegisterFields(const std::shared_ptr<CClassTypeInfo>& type)
{
    using C = COpenCloseDiaryAction;
    SetFieldDescription(type->AddField(CreateClassField("", "Diary button", &C::m_button)),
                        "Select a DiaryButton object connected with the Diary which this action should open.");
    // The member starts as false, so an action whose setting is untouched closes the diary.
    SetFieldDescription(type->AddField(CreateClassField("", "Open", &C::m_open)),
                        "When selected, the action will open the diary. When deselected, the diary will be closed.");
    return true;
}
COpenCloseDiaryAction::COpenCloseDiaryAction() = default;
COpenCloseDiaryAction::~COpenCloseDiaryAction() = default;

// Goes through the button rather than the panel, so the button's show or hide actions, sound and
// inventory handling run as they do for a click. The button's closing block isn't consulted,
// because only DoToggleAction tests it.
bool COpenCloseDiaryAction::DoFireAction()
{
    const std::shared_ptr<CDiaryButton> button = m_button.lock();
    if (!button)
        return false;
    if (m_open)
        button->OpenDiary();
    else
        button->CloseDiary();
    return true;
}

bool CShowDiaryTabAction::RegisterFields(const std::shared_ptr<CClassTypeInfo>& type)
{
    SetFieldDescription(type->AddField(CreateClassField("", "Target", &CShowDiaryTabAction::m_tab)),
                        "Select a Diary tab which this action should show.");
    return true;
}
CShowDiaryTabAction::CShowDiaryTabAction() = default;
CShowDiaryTabAction::~CShowDiaryTabAction() = default;

// The tab is asked to show itself, so this action needs no reference to the diary.
bool CShowDiaryTabAction::DoFireAction()
{
    const std::shared_ptr<CDiaryTab> tab = m_tab.lock();
    if (!tab)
        return false;
    tab->ShowInDiary();
    return true;
}

bool CSwitchDiaryPageAction::RegisterFields(const std::shared_ptr<CClassTypeInfo>& type)
{
    SetFieldDescription(type->AddField(CreateClassField("", "Diary tab", &CSwitchDiaryPageAction::m_tab)),
                        kTabDescription);
    return true;
}
CSwitchDiaryPageAction::CSwitchDiaryPageAction() = default;
CSwitchDiaryPageAction::~CSwitchDiaryPageAction() = default;

// Has no direction setting; which page follows is left to the tab.
bool CSwitchDiaryPageAction::DoFireAction()
{
    const std::shared_ptr<CDiaryTab> tab = m_tab.lock();
    if (!tab)
        return false;
    tab->SwitchPages();
    return true;
}

bool CChangeDiaryPageAction::RegisterFields(const std::shared_ptr<CClassTypeInfo>& type)
{
    using C = CChangeDiaryPageAction;
    SetFieldDescription(type->AddField(CreateClassField("", "Diary tab", &C::m_tab)), kTabDescription);
    // Starts as false, so an untouched action turns back a page.
    SetFieldDescription(type->AddField(CreateClassField("", "Show next page", &C::m_next)),
                        "Select to show next page. Deselect to show previous page.");
    return true;
}
CChangeDiaryPageAction::CChangeDiaryPageAction() = default;
CChangeDiaryPageAction::~CChangeDiaryPageAction() = default;

bool CChangeDiaryPageAction::DoFireAction()
{
    const std::shared_ptr<CDiaryTab> tab = m_tab.lock();
    if (!tab)
        return false;
    // The second branch tests the direction again, so a forward turn on the last page does nothing
    // instead of falling through to a backward one. With m_next true and CanShowNextPage false,
    // neither call is made and the action still succeeds.
    if (m_next && tab->CanShowNextPage())
        tab->ShowNextPage();
    else if (!m_next && tab->CanShowPreviousPage())
        tab->ShowPreviousPage();
    return true;
}

bool CActivateDiaryButtonAction::RegisterFields(const std::shared_ptr<CClassTypeInfo>& type)
{
    type->AddField(CreateClassField("", "Activate", &CActivateDiaryButtonAction::m_activate));
    return true;
}
CActivateDiaryButtonAction::CActivateDiaryButtonAction() = default;
CActivateDiaryButtonAction::~CActivateDiaryButtonAction() = default;

// Searches on first use and keeps the result weakly, so a destroyed diary leads to a new search.
std::shared_ptr<CDiary> CActivateDiaryButtonAction::GetDiary()
{
    if (std::shared_ptr<CDiary> diary = m_diary.lock())
        return diary;
    std::shared_ptr<CDiary> diary = FindDiaryInHierarchy(GetHierarchy(), "CActivateDiaryButtonAction");
    // An empty result is stored too but doesn't count as cached, so each later firing searches and
    // warns again until a diary turns up.
    m_diary = diary;
    return diary;
}

bool CActivateDiaryButtonAction::DoFireAction()
{
    const std::shared_ptr<CDiary> diary = GetDiary();
    // A missing diary and a diary without a button end the same way: the action fails and no input
    // setting changes.
    const std::shared_ptr<CDiaryButton> button = diary ? diary->GetDiaryButton() : nullptr;
    if (!button)
        return false;
    // The setting is inverted: Activate true passes false, which lets the button take input.
    button->SetNoInput(!m_activate);
    return true;
}
} // namespace Tarvo
