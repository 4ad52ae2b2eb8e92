/*
 * Fills a list of labels one after another with profile names and empties them again on hiding.
 * m_nameCount is the index of the next label: AddProfileName advances it and Hide returns it to 0,
 * so names are added before the dialog is shown and are gone after it hides. GatherFontTexts lists
 * sample texts for each label's font in place of the names themselves.
 */
#include "game/dialogs/InfoCorruptedProfilesDialog.h"

#include "kernel/Log.h"
#include "reflection/ClassField.h"
#include "reflection/ClassFieldImpl.h"
#include "reflection/ClassRegistration.h"
#include "scene/Hierarchy.h"
#include "widgets/Label.h"

namespace Tarvo
{
TARVO_IMPLEMENT_CLASS(CInfoCorruptedProfilesDialog, 0)

bool CInfoCorruptedProfilesDialog::RegisterFields(const std::shared_ptr<CClassTypeInfo>& type)
{
    SetFieldDescription(
        type->AddField(CreateClassVectorField("", "Profile Labels", &CInfoCorruptedProfilesDialog::m_profileLabels)),
        "A list of Label objects, which will display profile names.");
    return true;
}

CInfoCorruptedProfilesDialog::CInfoCorruptedProfilesDialog() = default;
CInfoCorruptedProfilesDialog::~CInfoCorruptedProfilesDialog() = default;

void CInfoCorruptedProfilesDialog::AddProfileName(const std::string& text)
{
    // With 3 labels the indexes 0 to 2 can be filled; a fourth call finds m_nameCount at 3, logs
    // and changes nothing.
    if (m_nameCount >= int(m_profileLabels.size()))
    {
        TARVO_LOG_ERROR(1, "Too many labels in CorruptedProfilesDialog!");
        return;
    }
    if (const std::shared_ptr<CLabel> label = m_profileLabels[size_t(m_nameCount)].lock())
        label->SetTranslatedText(text);
    else
        TARVO_LOG_ERROR(1, "Label %d in CorruptedProfilesDialog not set!", m_nameCount);
    // Counts an unset label too, so the next name goes to the label after it instead of meeting
    // the same gap again.
    ++m_nameCount;
}

void CInfoCorruptedProfilesDialog::Hide()
{
    // The hiding may end the last hold on the document (its "OnHide" runs
    // code that moves dialogs): it stays alive for the whole call.
    const std::shared_ptr<IHierarchy> hold = GetHierarchy();
    CInfoDialog::Hide();
    m_nameCount = 0;
    for (reference_ptr<CLabel>& entry : m_profileLabels)
        if (const std::shared_ptr<CLabel> label = entry.lock())
            label->SetTranslatedText(std::string());
}

void CInfoCorruptedProfilesDialog::GatherFontTexts(std::vector<std::pair<std::string, std::string>>& pairs)
{
    CInfoDialog::GatherFontTexts(pairs);
    for (reference_ptr<CLabel>& entry : m_profileLabels)
        if (const std::shared_ptr<CLabel> label = entry.lock())
        {
            pairs.emplace_back(label->GetFontName(), " 0123456789");
            pairs.emplace_back(label->GetFontName(), "CORRUPTED_PROFILE_NAME");
        }
}
} // namespace Tarvo
