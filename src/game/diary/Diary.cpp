/*
 * Runs the diary panel and passes its opening and closing on to the button it refers to. Loading
 * records the panel as the game's diary and hands it to that button. A tab's new content comes in
 * through OnTabContentChanged, which brings the page forward, alerts the button and raises the
 * unread flag; the flag falls again once the panel turns visible. Background clicks and the back
 * key both end in the button's CloseDiary. The functions at the end find a diary, either within
 * one hierarchy or through the recorded instance.
 */
#include "game/diary/Diary.h"

#include "game/diary/DiaryButton.h"
#include "game/diary/DiaryPage.h"
#include "game/diary/DiaryPageNumber.h"
#include "game/diary/DiaryTab.h"
#include "game/services/InventoryService.h"
#include "io/IHierarchy.h"
#include "kernel/Log.h"
#include "reflection/ClassField.h"
#include "reflection/ClassFieldImpl.h"
#include "reflection/ClassRegistration.h"
#include "reflection/Property.h"
#include "scene/ObjectCollection.h"
#include "scene/PropertyGroups.h"

namespace Tarvo
{
TARVO_IMPLEMENT_CLASS(CDiary, 0)

namespace
{
// Both the registered field name and the key that OnPropertyChange and SetDiaryButton look for, so
// all three must keep the same text.
constexpr const char* kDiaryButton = "Diary button";
constexpr const char* kContentRead = "OnContentRead";

std::weak_ptr<CDiary>& Registered()
{
    // Held weakly, so the record doesn't keep a destroyed diary alive; GetInstance then returns
    // null.
    static std::weak_ptr<CDiary> diary;
    return diary;
}
} // namespace

bool CDiary::RegisterFields(const std::shared_ptr<CClassTypeInfo>& type)
{
    using C = CDiary;
    SetFieldDescription(type->AddField(CreateClassField("", kDiaryButton, &C::m_button)),
                        "Select a DiaryButton object which will open the Diary.");
    ApplyFieldFlags(type->AddField(CreateClassField("", "unread_content", &C::m_unreadContent)), kFieldReadOnly);
    ApplyFieldFlags(type->AddField(CreateClassField("", "GameInitialized", &C::m_gameInitialized)), kFieldReadOnly);
    AddActionGroupField(type, kEventsPrefix, kContentRead);
    return true;
}

CDiary::CDiary() = default;
CDiary::~CDiary() = default;

std::shared_ptr<CDiary> CDiary::GetInstance()
{
    return Registered().lock();
}

void CDiary::OnCreate(bool loading)
{
    CPanel::OnCreate(loading);
    if (loading)
        return;
    // A new diary starts as a full-screen dimming panel.
    SetAlpha(0.5f);
    SetGlobalPosition(vec2{0.0f, 0.0f});
    SetWidth(1024.0f);
    SetHeight(768.0f);
    SetAlphaBlendMode(1);
    SetTextureName("_blackTex.png");
}

void CDiary::OnLoad()
{
    CPanel::OnLoad();
    // A diary loaded later replaces the earlier one here.
    Registered() = std::dynamic_pointer_cast<CDiary>(GetSelf());
    // The button named here works this diary even where its own search would
    // find another one (or none) in its scene.
    if (const std::shared_ptr<CDiaryButton> button = m_button.lock())
        button->SetDiary(std::dynamic_pointer_cast<CDiary>(GetSelf()));
    // Once the flag is set, a later load leaves visibility as it is. In a data-only hierarchy the
    // panel stays visible and the flag stays false.
    if (!m_gameInitialized && !InDataOnlyHierarchy(*this))
    {
        SetVisible(false);
        m_gameInitialized = true;
    }
}

void CDiary::OnPropertyChange(const std::shared_ptr<CClassField>& field)
{
    CPanel::OnPropertyChange(field);
    if (!field)
        return;
    if (field->GetName() == kDiaryButton)
    {
        if (const std::shared_ptr<CDiaryButton> button = m_button.lock())
            button->SetDiary(std::dynamic_pointer_cast<CDiary>(GetSelf()));
    }
    else if (field->GetName() == "Visible")
    {
        // Showing the panel is what counts as reading. Hiding it releases the inventory lock,
        // which covers the case where CloseDiary skipped the unlock because the panel was no
        // longer fully shown.
        if (IsVisible())
            MarkContentRead();
        else if (const std::shared_ptr<CDiaryButton> button = m_button.lock())
        {
            GetInventoryService().UnlockInventory(button);
            GetInventoryService().RefreshHiddenState();
        }
    }
}

void CDiary::OnTabContentChanged(const std::shared_ptr<CDiaryTab>& tab, const std::shared_ptr<CDiaryPage>& page)
{
    // Without a page the visible tab is left alone, but the button is still told and the content
    // still counts as unread.
    if (tab && page)
    {
        tab->ShowPage(page);
        ShowTab(tab);
    }
    if (const std::shared_ptr<CDiaryButton> button = m_button.lock())
        button->NotifyNewContent(tab);
    // The button copies this flag in AlignWithDiary, so it must be raised along with the notice;
    // otherwise the next alignment would withdraw the notice.
    if (!HasUnreadContent())
        m_unreadContent = true;
}

void CDiary::MarkContentRead()
{
    if (!HasUnreadContent())
        return;
    // Cleared before the actions fire, so an action that asks sees no unread content, and a nested
    // call returns at once.
    m_unreadContent = false;
    FireActionsOfProperty(kContentRead);
    if (const std::shared_ptr<CDiaryButton> button = m_button.lock())
        button->ClearNewContent();
}

void CDiary::SetDiaryButton(const std::shared_ptr<CDiaryButton>& button)
{
    if (!button)
    {
        m_button.Reset();
        return;
    }
    // The GUID goes through the property when one is found, and straight into the reference in
    // either case. Passing null only resets the reference.
    if (const std::shared_ptr<IProperty> property = FindProperty(kDiaryButton, ""))
        property->SetValue(button->GetGUID());
    m_button.SetGuid(button->GetGUID());
}

void CDiary::ShowTab(const std::shared_ptr<CDiaryTab>& tab)
{
    for (const std::shared_ptr<CHierarchyObject>& child : GetChildren())
    {
        const std::shared_ptr<CDiaryTab> childTab = std::dynamic_pointer_cast<CDiaryTab>(child);
        if (!childTab)
            continue;
        // Tabs are matched by GUID. A null tab matches none, so every tab child gets hidden;
        // children of other types are left alone.
        if (tab && childTab->GetGUID() == tab->GetGUID())
        {
            childTab->SetVisible(true);
            childTab->ShowTemplatePage();
            childTab->SetAlpha(1.0f);
        }
        else
            childTab->SetVisible(false);
    }
}

bool CDiary::IsFullyShown() const
{
    // At a global alpha of 0.5 this is false while IsShown is true, so a half-faded diary can take
    // the back key yet isn't fully open.
    return IsVisible() && GetGlobalColor().a >= 1.0f;
}

bool CDiary::IsShown() const
{
    return IsVisible() && GetGlobalColor().a > 0.01f;
}

std::shared_ptr<CDiaryButton> CDiary::GetDiaryButton() const
{
    return m_button.lock();
}

// OpenDiary calls this so that the labels under the diary are current when it appears.
void CDiary::RefreshPageNumbers()
{
    for (const std::shared_ptr<CDiaryPageNumber>& label :
         FindDiaryPageNumbers(std::static_pointer_cast<CHierarchyObject>(GetSelf())))
        label->UpdateText();
}

void CDiary::Click(int kind, const vec2& position)
{
    CPanel::Click(kind, position);
    constexpr int kLeftClick = 0;
    constexpr int kTouchClick = 3;
    // Other click kinds still reach the base panel but don't close the diary.
    if (kind != kLeftClick && kind != kTouchClick)
        return;
    if (const std::shared_ptr<CDiaryButton> button = m_button.lock())
        button->CloseDiary();
}

bool CDiary::HandleBackKey()
{
    if (!IsShown())
        return false;
    const std::shared_ptr<CDiaryButton> button = m_button.lock();
    // Returning false leaves the key to the caller, and a running open or close animation isn't
    // interrupted.
    if (!button || button->IsOpenCloseScenarioPlaying())
        return false;
    button->CloseDiary();
    return true;
}

std::shared_ptr<CDiary> FindDiaryInHierarchy(const std::shared_ptr<IHierarchy>& hierarchy, const char* who)
{
    const std::shared_ptr<IHierarchyObjectCollection> found =
        hierarchy ? hierarchy->FindObjectsOfType(CDiary::GetStaticTypeInfo()) : nullptr;
    // A null hierarchy counts as zero diaries, so it gives the same warning and null result as an
    // empty scene.
    const int count = found ? found->GetCount() : 0;
    if (count == 0)
    {
        TARVO_LOG_WARNING(2, "%s could not find diary!", who);
        return nullptr;
    }
    if (count > 1)
        TARVO_LOG_WARNING(3, "%s found more than one diary! Selecting first found...", who);
    return std::dynamic_pointer_cast<CDiary>(found->GetObject(0));
}

bool CloseShownDiary(bool deviceBack)
{
    // Only the device's Back key closes the diary; Escape opens the in-game
    // menu over it.
    if (!deviceBack)
        return false;
    const std::shared_ptr<CDiary> diary = CDiary::GetInstance();
    return diary && diary->HandleBackKey();
}
} // namespace Tarvo
