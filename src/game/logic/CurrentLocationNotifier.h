#pragma once
// CCurrentLocationNotifier: a button that shows itself only while its own
// scene is the scene loaded for the project node "Hierarchy". It decides on
// the rising edge of its parent's visibility only (the parent shown, or the
// first update under a visible parent); while the parent stays visible a
// change of the loaded scenes changes nothing. An unset or dead "Hierarchy",
// a node whose scene is not loaded, no parent or no own scene leave the
// visibility as it is.
//
// Main thread only.
#include "reflection/Reference.h"
#include "widgets/Button.h"

namespace Tarvo
{
class CProject_Hierarchy;

class CCurrentLocationNotifier : public CButton
{
    TARVO_DECLARE_CLASS(CCurrentLocationNotifier, CButton)

public:
    CCurrentLocationNotifier();
    ~CCurrentLocationNotifier() override;

    void Update(float timeStep) override;
    void RefreshVisibility() override;

private:
    reference_ptr<CProject_Hierarchy> m_node;
    bool m_parentWasVisible = false;
};
} // namespace Tarvo
