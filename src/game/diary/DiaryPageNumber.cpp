/*
 * Turns the page index and page count of a diary tab into label text, and collects such labels
 * from a subtree. UpdateText gets the tab through FindTab, picks a numbering by the label's type
 * and sets the result as the text. No page state is kept here beyond a weak pointer to the tab, so
 * the text is only as fresh as the last UpdateText call.
 */
#include "game/diary/DiaryPageNumber.h"

#include "core/NamedIntList.h"
#include "game/diary/DiaryTab.h"
#include "reflection/ClassField.h"
#include "reflection/ClassFieldImpl.h"
#include "reflection/ClassRegistration.h"

#include <algorithm>
#include <cstdint>

namespace Tarvo
{
TARVO_IMPLEMENT_CLASS(CDiaryPageNumber, 0)

namespace
{
// Depth first, a parent before its children. The object is dereferenced without a test, so the
// caller must rule out null first.
void Collect(const std::shared_ptr<CHierarchyObject>& from, std::vector<std::shared_ptr<CDiaryPageNumber>>& out)
{
    if (std::shared_ptr<CDiaryPageNumber> label = std::dynamic_pointer_cast<CDiaryPageNumber>(from))
        out.push_back(label);
    for (const std::shared_ptr<CHierarchyObject>& child : from->GetChildren())
        Collect(child, out);
}
} // namespace

std::vector<std::shared_ptr<CDiaryPageNumber>> FindDiaryPageNumbers(const std::shared_ptr<CHierarchyObject>& from)
{
    std::vector<std::shared_ptr<CDiaryPageNumber>> labels;
    if (from)
        Collect(from, labels);
    return labels;
}

std::shared_ptr<CDropDownList> CDiaryPageNumber::CreateTypeList()
{
    // The numbers are what the type field stores and UpdateText switches on, so they must stay
    // equal to the enum values.
    return CreateNamedIntList({{0, "Left"}, {1, "Right"}, {2, "Two pages"}});
}

bool CDiaryPageNumber::RegisterFields(const std::shared_ptr<CClassTypeInfo>& type)
{
    using C = CDiaryPageNumber;
    SetFieldListProvider(
        SetFieldIntOption(ApplyFieldFlags(SetFieldDescription(type->AddField(CreateClassField("", "Page number type",
                                                                                              &C::m_type)),
                                                              "Select a the type of the page number."),
                                          kFieldEnumerated),
                          0),
        &C::CreateTypeList);
    SetFieldDescription(type->AddField(CreateClassField("", "Display Page Count", &C::m_displayCount)),
                        "If set to true, label will add page count to displayed information. \nFormat: PageNumber "
                        "/ PageCount");
    SetFieldDescription(type->AddField(CreateClassField("", "Divider String", &C::m_divider)),
                        "Custom divider string used when displaying PageCount.\n Default: ' / '  ");
    return true;
}

CDiaryPageNumber::CDiaryPageNumber() = default;
CDiaryPageNumber::~CDiaryPageNumber() = default;

// A tab found once is answered for as long as it lives, without another look at the parents. The
// walk runs again only when none was found yet or the tab has expired.
std::shared_ptr<CDiaryTab> CDiaryPageNumber::FindTab()
{
    if (std::shared_ptr<CDiaryTab> tab = m_tab.lock())
        return tab;
    for (std::shared_ptr<IHierarchyObject> up = GetParent(); up; up = up->GetParent())
        if (std::shared_ptr<CDiaryTab> tab = std::dynamic_pointer_cast<CDiaryTab>(up))
        {
            m_tab = tab;
            return tab;
        }
    return nullptr;
}

void CDiaryPageNumber::UpdateText()
{
    const std::shared_ptr<CDiaryTab> tab = FindTab();
    if (!tab)
        return;
    // Numbered in 64 bits: a stored page or count past half the int range
    // overflowed the page numbers of a spread.
    const int64_t current = std::max(tab->GetCurrentPage(), 0);
    // Before any page exists the index is -1 and the count 0. They are raised to 0 and 1, so a
    // right label with a count reads "2 / 2" rather than "0 / 0".
    const int64_t count = std::max(tab->GetPageCount(), 1);
    int64_t number = current;
    int64_t total = count;
    switch (m_type)
    {
    // Index 1 of 3 pages gives left "3 / 6", right "4 / 6" and two pages "2 / 3".
    case kDiaryPageLeft:
        number = 2 * current + 1;
        total = 2 * count;
        break;
    case kDiaryPageRight:
        number = 2 * current + 2;
        total = 2 * count;
        break;
    case kDiaryPageTwoPages:
        number = current + 1;
        break;
    default:
        break;
    }
    std::string text = std::to_string(number);
    if (m_displayCount)
        text += m_divider + std::to_string(total);
    SetTranslatedText(text);
}

void CDiaryPageNumber::GatherFontTexts(std::vector<std::pair<std::string, std::string>>& pairs)
{
    CLabel::GatherFontTexts(pairs);
    // The numbers change while the game runs, so all ten digits are listed up front. The divider
    // is added apart because content may set it to other characters.
    pairs.emplace_back(GetFontName(), "0123456789 /");
    pairs.emplace_back(GetFontName(), m_divider);
}
} // namespace Tarvo
