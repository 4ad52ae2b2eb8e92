#pragma once
// CDiaryPageNumber: a label inside a diary tab that shows where the reader
// is. A diary page counts as a spread of two book pages: the label numbers
// the left page, the right page or the spread, optionally followed by the
// total ("3 / 6"). The tab and the diary call UpdateText; the label does
// nothing by itself.
#include "widgets/Label.h"

#include <memory>
#include <vector>

namespace Tarvo
{
class CDiaryTab;
class CDropDownList;

enum EDiaryPageNumberType : int
{
    kDiaryPageLeft = 0,
    kDiaryPageRight = 1,
    kDiaryPageTwoPages = 2,
};

class CDiaryPageNumber : public CLabel
{
    TARVO_DECLARE_CLASS(CDiaryPageNumber, CLabel)

public:
    CDiaryPageNumber();
    ~CDiaryPageNumber() override;
    // The names of "Page number type": 0 "Left", 1 "Right", 2 "Two pages".
    static std::shared_ptr<CDropDownList> CreateTypeList();

    void GatherFontTexts(std::vector<std::pair<std::string, std::string>>& pairs) override;
    // Recomputes the text from the tab's current page and page count; a
    // label outside any tab keeps its text.
    void UpdateText();

private:
    std::shared_ptr<CDiaryTab> FindTab();

    int m_type = kDiaryPageLeft;
    bool m_displayCount = false;
    std::string m_divider = " / ";
    std::weak_ptr<CDiaryTab> m_tab;
};

// Every page-number label in the subtree of the object, the object included.
std::vector<std::shared_ptr<CDiaryPageNumber>> FindDiaryPageNumbers(const std::shared_ptr<CHierarchyObject>& from);
} // namespace Tarvo
