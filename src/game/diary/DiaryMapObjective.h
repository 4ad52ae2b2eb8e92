#pragma once
// CDiaryMapObjective: a marker of the diary's map, tied to scenes of the
// project ("Hierarchies"). Each time its parent becomes visible it asks the
// hints whether a loaded scene of its list still holds something to do and
// shows itself only then (the last loaded scene of the list decides; none
// loaded: it keeps its visibility). In the expert difficulties (2 and 3) it
// stays hidden. Content that stored the list as "Hierarchy" loads into
// "Hierarchies".
//
// Main thread only.
#include "reflection/Reference.h"
#include "widgets/Panel.h"

#include <vector>

namespace Tarvo
{
class CProject_Hierarchy;

class CDiaryMapObjective : public CPanel
{
    TARVO_DECLARE_CLASS(CDiaryMapObjective, CPanel)

public:
    CDiaryMapObjective();
    ~CDiaryMapObjective() override;

    void Update(float timeStep) override;
    void RefreshVisibility() override;
    std::shared_ptr<CClassField> FindDynamicField(const std::string& name, const std::string& prefix,
                                                  bool& wholeValue) override;

    size_t GetHierarchyCount() const { return m_hierarchies.size(); }

private:
    std::vector<reference_ptr<CProject_Hierarchy>> m_hierarchies;
    bool m_parentShown = false;
};
} // namespace Tarvo
