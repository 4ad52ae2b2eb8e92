/*
 * Keeps diary pages and their contents hidden until they are unlocked and carries an unlock up the
 * scene tree. Unlocking a content sets its flag, shows it and then unlocks the page above, which
 * shows itself, sets its own flag and notifies its tab. The flags are fields, and on loading the
 * visibility is derived from them, except in editor hierarchies. Page and tab are looked up
 * through the parents at each call, so no links between them need to be kept up.
 */
#include "game/diary/DiaryPage.h"

#include "game/diary/DiaryTab.h"
#include "io/IHierarchy.h"
#include "reflection/ClassField.h"
#include "reflection/ClassFieldImpl.h"
#include "reflection/ClassRegistration.h"
#include "reflection/Property.h"
#include "scene/PropertyGroups.h"

namespace Tarvo
{
TARVO_IMPLEMENT_CLASS(CDiaryPage, 0)
TARVO_IMPLEMENT_CLASS(CDiaryPageContent, 0)

namespace
{
constexpr const char* kUnlocked = "unlocked";
constexpr const char* kPageNumber = "page_number";

// Writes through the reflected property instead of the member, so the change does not bypass the
// property system. An object without a property of that name is left unchanged, with no report.
template <class T, class V> void WriteProperty(T& object, const char* name, V value)
{
    if (const std::shared_ptr<IProperty> property = object.FindProperty(name, ""))
        property->SetValue(value);
}

// The search begins above the given object, so it never returns the object itself; the closest
// match wins, and null means that none was found up to the root.
template <class T> std::shared_ptr<T> NearestAncestor(const IHierarchyObject& from)
{
    for (std::shared_ptr<IHierarchyObject> up = from.GetParent(); up; up = up->GetParent())
        if (std::shared_ptr<T> found = std::dynamic_pointer_cast<T>(up))
            return found;
    return nullptr;
}
} // namespace

bool InDataOnlyHierarchy(const CHierarchyObject& object)
{
    // An object without a hierarchy counts as not data-only, so its visibility does follow its
    // flag.
    const std::shared_ptr<IHierarchy> hierarchy = object.GetHierarchy();
    return hierarchy && hierarchy->IsEditorHierarchy();
}

bool CDiaryPage::RegisterFields(const std::shared_ptr<CClassTypeInfo>& type)
{
    using C = CDiaryPage;
    SetFieldDescription(type->AddField(CreateClassField("", kUnlocked, &C::m_unlocked)),
                        "Indicates a page, which is unlocked in the diary.");
    ApplyFieldFlags(type->AddField(CreateClassField("", kPageNumber, &C::m_pageNumber)), kFieldReadOnly);
    SetFieldListProvider(ApplyFieldFlags(type->AddField(CreateTriggerField(kEventsPrefix, "OnHidePage")), kFieldDropDown),
                         &ListActionClasses);
    return true;
}

CDiaryPage::CDiaryPage() = default;
CDiaryPage::~CDiaryPage() = default;

void CDiaryPage::OnLoad()
{
    // The base class loads first, so the flag has the last word: a locked page ends up hidden even
    // if it was stored as visible.
    CWidget::OnLoad();
    if (!InDataOnlyHierarchy(*this))
        SetVisible(m_unlocked);
}

// The content is not looked at: whichever content is unlocked first opens the whole page. Later
// calls still notify the tab, so a new content on a page already visible is reported too.
void CDiaryPage::Unlock(const std::shared_ptr<CDiaryPageContent>& /*content*/)
{
    if (!IsVisible())
        SetVisible(true);
    WriteProperty(*this, kUnlocked, true);
    if (const std::shared_ptr<CDiaryTab> tab = GetTab())
        tab->NotifyContentChanged(std::dynamic_pointer_cast<CDiaryPage>(GetSelf()));
}

void CDiaryPage::SetPageNumber(int number)
{
    WriteProperty(*this, kPageNumber, number);
}

std::shared_ptr<CDiaryTab> CDiaryPage::GetTab() const
{
    return NearestAncestor<CDiaryTab>(*this);
}

void CDiaryPage::ShowInTab()
{
    // A page outside any tab cannot be turned to, and the call then does nothing.
    if (const std::shared_ptr<CDiaryTab> tab = GetTab())
        tab->ShowPage(std::dynamic_pointer_cast<CDiaryPage>(GetSelf()));
}

bool CDiaryPageContent::RegisterFields(const std::shared_ptr<CClassTypeInfo>& type)
{
    SetFieldDescription(type->AddField(CreateClassField("", kUnlocked, &CDiaryPageContent::m_unlocked)),
                        "Indicates content, which is unlocked in the diary.");
    return true;
}

CDiaryPageContent::CDiaryPageContent() = default;
CDiaryPageContent::~CDiaryPageContent() = default;

void CDiaryPageContent::OnLoad()
{
    CWidget::OnLoad();
    if (!InDataOnlyHierarchy(*this))
        SetVisibleProperty(m_unlocked);
}

void CDiaryPageContent::SetVisibleProperty(bool visible)
{
    WriteProperty(*this, "Visible", visible);
}

void CDiaryPageContent::Unlock()
{
    // The content is unlocked and shown before the page is told, because the page notifies the tab
    // within that call and the tab should find the content in its new state. A content with no
    // page above it is still unlocked, but no tab hears of it.
    WriteProperty(*this, kUnlocked, true);
    SetVisibleProperty(true);
    if (const std::shared_ptr<CDiaryPage> page = GetPage())
        page->Unlock(std::dynamic_pointer_cast<CDiaryPageContent>(GetSelf()));
}

std::shared_ptr<CDiaryPage> CDiaryPageContent::GetPage() const
{
    return NearestAncestor<CDiaryPage>(*this);
}
} // namespace Tarvo
