#pragma once
// Dialog kinds without behaviour of their own: content builds their widgets
// and uses the dialog base; code finds them by class name (the in-game menu
// opens "CHelpDialog").
#include "widgets/Dialog.h"

namespace Tarvo
{
// The game's help, opened by the in-game menu.
class CHelpDialog : public CDialog
{
    TARVO_DECLARE_CLASS(CHelpDialog, CDialog)
};

// Further information, opened by content.
class CMoreInfoDialog : public CDialog
{
    TARVO_DECLARE_CLASS(CMoreInfoDialog, CDialog)
};

// The extras, opened by content.
class CExtrasDialog : public CDialog
{
    TARVO_DECLARE_CLASS(CExtrasDialog, CDialog)
};
} // namespace Tarvo
