#pragma once
// CFlickListener: a widget that turns flicks into content events. While it is
// shown it listens to every recognised flick of the widgets input manager
// (not through the normal widget input path); a flick that no widget took,
// whose position hits the listener's area and whose main direction is
// "Direction" (0 towards -x, 1 +x, 2 -y, 3 +y, 4 any flick) fires the actions
// of "OnFlick". Content sets its "No Input" flag so that it takes no clicks;
// with "Input Active" set that flag switches the listener off instead.
// "Blocked By Dialogs" keeps it quiet while its scene shows a dialog.
//
// Registration follows visibility and waits for the next update: showing,
// entering the location visibly or becoming visible asks for it, the update
// makes it (never in a hierarchy being edited); hiding, leaving the location
// and destruction undo it at once.
//
// Main thread only.
#include "widgets/Widget.h"

namespace Tarvo
{
class CFlickListener : public CWidget
{
    TARVO_DECLARE_CLASS(CFlickListener, CWidget)

public:
    static constexpr int kAnyDirection = 4;

    CFlickListener();
    ~CFlickListener() override;

    // Marks the listener as wanting flicks; not deferred, it registers at once
    // (outside a hierarchy being edited).
    void RequestRegistration(bool deferred);
    void Unregister();
    bool IsRegistered() const { return m_registered; }
    bool IsActive() const { return m_active; }

    // ---- Overrides
    void Update(float timeStep) override;
    void EnterLocation() override;
    void LeaveLocation() override;
    void Destroy() override;
    void GlobalInputOnGesture(const std::shared_ptr<CHierarchyObject>& widget, const SGestureInfo& gesture) override;
    void UpdateVisibility() override;
    using CWidget::Show;
    void Show() override;
    void Hide() override;

private:
    int m_direction = kAnyDirection;
    bool m_inputActive = false;
    bool m_registered = false;
    bool m_active = false;
    bool m_blockedByDialogs = false;
};
} // namespace Tarvo
