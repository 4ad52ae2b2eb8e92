#pragma once
// The activation table of the activate and deactivate actions: how each kind
// of widget is put into play or out of it. The actions' area keeps the table;
// areas whose widgets are kinds of their own add rows at registration.
//
// Registration time only, main thread.
namespace Tarvo
{
class CWidget;

// One row of the activation table.
struct SActivationKind
{
    // The row's place: lower first. The rows built in are the game object
    // (100) and the edit box (200); the slot-inventory owner belongs after
    // the edit box and the hidden-object item after that.
    int order = 0;
    // Whether the widget is of this kind.
    bool (*matches)(CWidget& widget) = nullptr;
    // Puts the widget into play (true) or out of it (false).
    void (*apply)(CWidget& widget, bool active) = nullptr;
    // A named target of this kind makes the actions game-play actions.
    bool gamePlay = false;
};

// Adds a row (a row without both functions is refused with an error).
// Registration time only, main thread.
void AddActivationKind(const SActivationKind& kind);
} // namespace Tarvo
