/*
 * Writes a container's current page number into the label's text. The text is built afresh from
 * the container at each update, and nothing about the page is cached. Updates come from loading,
 * from entering the location and from the container's trigger, which OnLoad connects by the
 * registered function name.
 */
#include "game/dialogs/PageNumberLabel.h"

#include "game/dialogs/PageContainer.h"
#include "reflection/ClassFieldImpl.h"
#include "reflection/ClassRegistration.h"
#include "reflection/FunctionImpl.h"
#include "scene/Hierarchy.h"

namespace Tarvo
{
TARVO_IMPLEMENT_CLASS(CPageNumberLabel, 0)

bool CPageNumberLabel::RegisterFields(const std::shared_ptr<CClassTypeInfo>& type)
{
    type->AddField(CreateClassField("", "Page Container", &CPageNumberLabel::m_container));
    SetFieldDescription(type->AddField(CreateClassField("", "Display Page Count", &CPageNumberLabel::m_showCount)),
                        "If set to true, label will add page count to displayed information. \n"
                        "Format: PageNumber / PageCount");
    SetFieldDescription(type->AddField(CreateClassField("", "Divider string", &CPageNumberLabel::m_divider)),
                        "Custom divider string used when displaying PageCount.\n"
                        " Default: ' / '  ");
    // OnLoad connects to this function by the same string, so both must change together.
    type->AddFunction(CreateFunctionDef("UpdatePageNumber", &CPageNumberLabel::UpdatePageNumber, 0));
    return true;
}

CPageNumberLabel::CPageNumberLabel() = default;

CPageNumberLabel::~CPageNumberLabel() = default;

std::shared_ptr<CPageContainer> CPageNumberLabel::GetPageContainer()
{
    return FindPageContainer(m_container, *this);
}

void CPageNumberLabel::UpdatePageNumber()
{
    const std::shared_ptr<CPageContainer> container = GetPageContainer();
    if (!container)
        return;
    // Reads 0 while no page is visible.
    std::string text = std::to_string(container->GetCurrentPage());
    // Page 2 of 5 with the divider " of " gives "2 of 5".
    if (m_showCount)
        text += m_divider + std::to_string(container->GetPageCount());
    SetTranslatedText(text);
}

void CPageNumberLabel::GatherFontTexts(std::vector<std::pair<std::string, std::string>>& pairs)
{
    CLabel::GatherFontTexts(pairs);
    pairs.emplace_back(GetFontName(), "0123456789 /");
    // A custom divider may hold characters outside the fixed set above, so it is added separately.
    pairs.emplace_back(GetFontName(), m_divider);
}

void CPageNumberLabel::EnterLocation()
{
    CLabel::EnterLocation();
    // Catches a container that was set up after this label had loaded.
    UpdatePageNumber();
}

void CPageNumberLabel::OnLoad()
{
    CLabel::OnLoad();
    if (IsInEditorHierarchy())
        return;
    if (const std::shared_ptr<CPageContainer> container = GetPageContainer())
        container->ConnectUniqueTriggerTo("OnShowNewPage", GetSharedSelf(), "UpdatePageNumber");
    // The container's own load does not fire the trigger, so the first text has to be written
    // here.
    UpdatePageNumber();
}
} // namespace Tarvo
