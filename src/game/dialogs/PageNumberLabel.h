#pragma once
// CPageNumberLabel: a label that shows the current page of a page container
// ("2"), or with "Display Page Count" the page, the divider and the page count
// ("2 / 5" with the default divider). It follows the container named by "Page
// Container", or, when that holds no reference at all, its nearest enclosing
// container; a reference that is set but does not resolve follows nothing.
// It rewrites its text when the container announces a new page
// ("OnShowNewPage") and when the location is entered; without a container the
// text stays as it is. Main thread only.
#include "reflection/Reference.h"
#include "widgets/Label.h"

#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace Tarvo
{
class CPageContainer;

class CPageNumberLabel : public CLabel
{
    TARVO_DECLARE_CLASS(CPageNumberLabel, CLabel)

public:
    CPageNumberLabel();
    ~CPageNumberLabel() override;

    std::shared_ptr<CPageContainer> GetPageContainer();
    // Registered "UpdatePageNumber".
    void UpdatePageNumber();

    // The label's texts, then the digits, blank and slash and the divider in
    // the label's font.
    void GatherFontTexts(std::vector<std::pair<std::string, std::string>>& pairs) override;
    void EnterLocation() override;
    // Outside an editing hierarchy: connects to the container, then updates.
    void OnLoad() override;

private:
    reference_ptr<CPageContainer> m_container;
    bool m_showCount = false;
    std::string m_divider = " / ";
};
} // namespace Tarvo
