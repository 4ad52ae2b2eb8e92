/*
 * Lets the player pick one of three difficulty levels, with toggles that act as a radio group and
 * a description label for the chosen one. The choice lives in m_level while the dialog is open and
 * reaches the profile only through OK, and only when no game runs. The flag m_inGame decides where
 * the level comes from at Show and what OK does; every close clears it, so it has to be set again
 * before each in-game opening. Rows 0 to 2 index the toggles, input widgets, labels and function
 * names alike.
 */
#include "game/dialogs/DifficultyLevelDialog.h"

#include "game/dialogs/DialogButtons.h"
#include "kernel/Log.h"
#include "project/Project.h"
#include "project/ProfileManager.h"
#include "reflection/ClassField.h"
#include "reflection/ClassFieldImpl.h"
#include "reflection/ClassRegistration.h"
#include "reflection/FunctionImpl.h"
#include "widgets/Button.h"
#include "widgets/WidgetSupport.h"

namespace Tarvo
{
TARVO_IMPLEMENT_CLASS(CDifficultyLevelDialog, 0)

namespace
{
constexpr const char* kInputDescription =
    " Custom widget used to select given difficulty level instead of checkbox. \n"
    " Checkbox should ignore input if this object is set";
constexpr const char* kLabelDescription =
    "Level description labels. If widget is connected to this field it will be shown/hidden automatically "
    "according to selected difficulty level.";

// The three levels the dialog offers, in row order (2 is never offered).
constexpr int kLevels[3] = {0, 1, 3};
// Both name tables run parallel to kLevels and must match the names registered in RegisterFields,
// since OnLoad connects the widgets by these strings.
constexpr const char* kClickFunctions[3] = {"OnCasualClick", "OnAdvancedClick", "OnExpertClick"};
constexpr const char* kCheckedFunctions[3] = {"OnCasualChecked", "OnAdvancedChecked", "OnExpertChecked"};

// Turns a level into its row, which differ from the third on: level 3 is row 2, while level 2
// gives -1, meaning not offered.
int RowOf(int level)
{
    for (int row = 0; row < 3; ++row)
        if (kLevels[row] == level)
            return row;
    return -1;
}

std::shared_ptr<IProfile> DifficultyLevelDialogCurrentProfile()
{
    const std::shared_ptr<IProfileManager> manager = CProfileManager::GetInstance();
    return manager ? manager->GetCurrentProfile() : nullptr;
}
} // namespace

bool CDifficultyLevelDialog::RegisterFields(const std::shared_ptr<CClassTypeInfo>& type)
{
    using C = CDifficultyLevelDialog;
    type->AddField(CreateClassField("", "OK Widget", &C::m_okWidget));
    type->AddField(CreateClassField("", "Cancel Widget", &C::m_cancelWidget));
    type->AddField(CreateClassField("", " Casual Checkbox", &C::m_casualToggle));
    type->AddField(CreateClassField("", "Advanced Checkbox", &C::m_advancedToggle));
    type->AddField(CreateClassField("", "Expert Checkbox", &C::m_expertToggle));
    const char* const inputs = "Custom Input Widgets";
    // The inputs and the description labels below use the same three field names; only the group
    // string tells them apart.
    SetFieldDescription(type->AddField(CreateClassField(inputs, " Casual ", &C::m_casualInput)), kInputDescription);
    SetFieldDescription(type->AddField(CreateClassField(inputs, "Advanced ", &C::m_advancedInput)), kInputDescription);
    SetFieldDescription(type->AddField(CreateClassField(inputs, "Expert ", &C::m_expertInput)), kInputDescription);
    const char* const labels = "Description Labels";
    SetFieldDescription(type->AddField(CreateClassField(labels, " Casual ", &C::m_casualDescription)),
                        kLabelDescription);
    SetFieldDescription(type->AddField(CreateClassField(labels, "Advanced ", &C::m_advancedDescription)),
                        kLabelDescription);
    SetFieldDescription(type->AddField(CreateClassField(labels, "Expert ", &C::m_expertDescription)),
                        kLabelDescription);
    type->AddFunction(CreateFunctionDef("OnCancelClick", &C::OnCancelClick, 0));
    type->AddFunction(CreateFunctionDef("OnOKClick", &C::OnOKClick, 0));
    type->AddFunction(CreateFunctionDef("OnCasualChecked", &C::OnCasualChecked, 0));
    type->AddFunction(CreateFunctionDef("OnAdvancedChecked", &C::OnAdvancedChecked, 0));
    type->AddFunction(CreateFunctionDef("OnExpertChecked", &C::OnExpertChecked, 0));
    type->AddFunction(CreateFunctionDef("OnCasualClick", &C::OnCasualClick, 0));
    type->AddFunction(CreateFunctionDef("OnAdvancedClick", &C::OnAdvancedClick, 0));
    type->AddFunction(CreateFunctionDef("OnExpertClick", &C::OnExpertClick, 0));
    // OnOKClick fires these two lists by name, so the strings here and there must stay the same.
    AddActionListField(type, "OnAcceptInGame");
    AddActionListField(type, "OnAcceptBeforeGameStart");
    return true;
}

CDifficultyLevelDialog::CDifficultyLevelDialog() = default;
CDifficultyLevelDialog::~CDifficultyLevelDialog() = default;

// Gives null for a row out of range as well as for an unset or lost reference, so callers need
// just one test. Input and Description follow the same rule.
std::shared_ptr<CToggleButton> CDifficultyLevelDialog::Toggle(int row) const
{
    reference_ptr<CToggleButton>* const rows[3] = {&m_casualToggle, &m_advancedToggle, &m_expertToggle};
    return row >= 0 && row < 3 ? rows[row]->lock() : nullptr;
}

std::shared_ptr<CWidget> CDifficultyLevelDialog::Input(int row) const
{
    reference_ptr<CWidget>* const rows[3] = {&m_casualInput, &m_advancedInput, &m_expertInput};
    return row >= 0 && row < 3 ? rows[row]->lock() : nullptr;
}

std::shared_ptr<CWidget> CDifficultyLevelDialog::Description(int row) const
{
    reference_ptr<CWidget>* const rows[3] = {&m_casualDescription, &m_advancedDescription,
                                                   &m_expertDescription};
    return row >= 0 && row < 3 ? rows[row]->lock() : nullptr;
}

// The reported state is ignored in all three handlers: pressing the toggle of the chosen level
// again counts as choosing it again, not as clearing it.
void CDifficultyLevelDialog::OnCasualChecked(bool)
{
    OnCasualClick();
}

void CDifficultyLevelDialog::OnAdvancedChecked(bool)
{
    OnAdvancedClick();
}

void CDifficultyLevelDialog::OnExpertChecked(bool)
{
    OnExpertClick();
}

void CDifficultyLevelDialog::SelectLevel(int level)
{
    PlayClickSound();
    m_level = level;
    // For level 3 this is row 2, so the toggles become off, off, on. For a level not offered it is
    // -1, which matches no row: all toggles go off and no label is shown.
    const int chosen = RowOf(level);
    for (int row = 0; row < 3; ++row)
        if (const std::shared_ptr<CToggleButton> toggle = Toggle(row))
            toggle->SetToggledSilently(row == chosen);
    // All labels are hidden before the chosen one is shown, so a label widget shared by two rows
    // still ends up visible.
    for (int row = 0; row < 3; ++row)
        if (const std::shared_ptr<CWidget> description = Description(row))
            description->Hide();
    if (chosen >= 0)
        if (const std::shared_ptr<CWidget> description = Description(chosen))
            description->Show();
}

void CDifficultyLevelDialog::OnCancelClick()
{
    PlayClickSound();
    m_inGame = false;
    HideDialog(true, kDialogButtonFade);
}

void CDifficultyLevelDialog::OnExitClick()
{
    // The flag is cleared after the base call, so it ends false whatever way the base handles the
    // exit.
    CDialog::OnExitClick();
    m_inGame = false;
}

void CDifficultyLevelDialog::HideDialog(bool cancel, float fadeTime)
{
    // Clearing it here covers closes that come from elsewhere, such as a CHideDialogAction, which
    // pass through none of the button handlers.
    m_inGame = false;
    CDialog::HideDialog(cancel, fadeTime);
}

void CDifficultyLevelDialog::OnOKClick()
{
    PlayClickSound();
    const std::shared_ptr<IHierarchyProject> base = GetProject();
    const auto project = std::dynamic_pointer_cast<CProject>(base);
    // False also when there is no project, which then counts as no game running.
    const bool gameRuns = project && project->GetCurrentGameContent() != nullptr;
    // The opening mode and the running game must agree. If the dialog was opened in game but no
    // game runs, or the other way round, OK fires nothing, leaves the profile alone and just
    // closes.
    if (m_inGame)
    {
        if (gameRuns)
            FireActionsOfProperty("OnAcceptInGame");
    }
    else if (!gameRuns)
    {
        // These actions run while the profile still holds its former level; the new one is stored
        // just after.
        FireActionsOfProperty("OnAcceptBeforeGameStart");
        if (const std::shared_ptr<IProfile> profile = DifficultyLevelDialogCurrentProfile())
        {
            // If the profile had level 2 and the player picked nothing, m_level is still 2 and is
            // written back unchanged.
            profile->SetDifficulty(m_level);
            TARVO_LOG_INFO(1, "Difficulty Level changed to: %i", m_level);
        }
        else
        {
            TARVO_LOG_WARNING(1, "Could not change difficulty level");
        }
    }
    m_inGame = false;
    HideDialog(false, kDialogButtonFade);
}

void CDifficultyLevelDialog::Show()
{
    CDialog::Show();
    // Outside a game the level is read again from the profile, which discards a choice left over
    // from a cancelled opening. In game, m_level is kept as it stands.
    if (!m_inGame)
        if (const std::shared_ptr<IProfile> profile = DifficultyLevelDialogCurrentProfile())
            m_level = profile->GetDifficulty();
    if (RowOf(m_level) >= 0)
    {
        // Goes through the full selection, so opening the dialog also plays the click sound.
        SelectLevel(m_level);
        return;
    }
    // A level the dialog does not offer (the legacy expert level): nothing
    // is chosen until the player picks one.
    for (int row = 0; row < 3; ++row)
    {
        if (const std::shared_ptr<CToggleButton> toggle = Toggle(row))
            toggle->SetToggledSilently(false);
        if (const std::shared_ptr<CWidget> description = Description(row))
            description->Hide();
    }
}

void CDifficultyLevelDialog::OnLoad()
{
    CDialog::OnLoad();
    // Read before the data-only test, so m_level follows the profile in editing documents too,
    // where nothing gets connected.
    if (const std::shared_ptr<IProfile> profile = DifficultyLevelDialogCurrentProfile())
        m_level = profile->GetDifficulty();
    if (IsDataOnlyObject(*this))
        return;
    ConnectDialogButton(*this, m_okWidget, "OnOKClick");
    ConnectDialogButton(*this, m_cancelWidget, "OnCancelClick");
    const std::shared_ptr<IHierarchyObject> self = GetSharedSelf();
    for (int row = 0; row < 3; ++row)
    {
        const std::shared_ptr<CToggleButton> toggle = Toggle(row);
        // A row without a toggle is skipped as a whole, so its custom input widget is not
        // connected either.
        if (!toggle || !self)
            continue;
        if (const std::shared_ptr<CWidget> input = Input(row))
        {
            input->ConnectUniqueTriggerTo("OnClick", self, kClickFunctions[row]);
            // The custom widget takes over the clicks and the toggle only displays the state; if
            // both took input, one row would have two ways of being chosen.
            toggle->SetNoInput(true);
        }
        else
        {
            toggle->ConnectUniqueTriggerTo("OnCheckboxToggled", self, kCheckedFunctions[row]);
        }
        // Pressed without its events: a hidden dialog that loads plays no
        // click; showing it selects the level in full.
        if (m_level == kLevels[row])
            toggle->PressInSilently();
    }
}
} // namespace Tarvo
