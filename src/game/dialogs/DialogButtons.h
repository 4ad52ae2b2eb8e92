#pragma once
// What the game's button dialogs share: wiring a button to one of the
// dialog's functions, the dialog's click sound, finding another dialog by its
// class name and opening it over the scene where the asking dialog is open.
//
// Main thread only.
#include "reflection/Reference.h"

#include <memory>
#include <string>

namespace Tarvo
{
class CDialog;
class CHierarchy;
class CWidget;

// Connects the button's "OnClick" to the dialog's function and its
// "OnMouseEnter" to the dialog's "OnWidgetOver" (when the dialog has that
// function), each at most once. Nothing when the reference does not resolve or
// the dialog belongs to an editing document.
void ConnectDialogButton(CDialog& dialog, reference_ptr<CWidget>& button, const char* function);

// Opens the dialog (CDialog::ShowDialog) over the document where the opener
// is open (its own document when it is not open) with the fade time, so a
// dialog from the project's dialog documents moves into that document's scene.
void ShowDialogOver(const std::shared_ptr<CDialog>& dialog, const CDialog& opener, float fadeTime);

// The fade time of every button-opened or button-closed dialog.
constexpr float kDialogButtonFade = 0.125f;
} // namespace Tarvo
