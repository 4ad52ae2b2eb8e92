#pragma once
// The battery minigame: a circuit of links, each with up to four item boxes
// into which the player puts battery items from the inventory. A battery
// item's tag is "value:red:green:blue" (each an integer, "0x" for
// hexadecimal, channels 0 to 255; an empty or out-of-range part reads 0; a
// tag of fewer than four parts is worth 0 and white). A link adds up the
// values of the items in its boxes, shows the sum on its label and tints
// each box with its item's colour; it switches on when the sum equals
// "Required Val" and no box stands empty, and off again when that no longer
// holds, playing "On Scenario" or "Off Scenario" once per change. A link is
// evaluated only when the contents of its boxes change. The minigame
// finishes in the first active update in which every link is on; a skip
// finishes it at once without switching the links on. Once finished, the
// item boxes of its subtree take no more input: the finished circuit keeps
// its items (none is taken out or put in).
//
// Main thread only.
#include "minigames/core/BaseMinigame.h"
#include "reflection/Reference.h"
#include "values/MathTypes.h"
#include "widgets/Panel.h"

#include <array>
#include <memory>
#include <string>
#include <vector>

namespace Tarvo
{
class CItem;
class CItemBox;
class CLabel;
class CScenario;

class CBatteryLink : public CPanel
{
    TARVO_DECLARE_CLASS(CBatteryLink, CPanel)

public:
    static constexpr int kBoxCount = 4;

    CBatteryLink();
    ~CBatteryLink() override;

    // Value 0 and white without an item; otherwise read from its tag.
    virtual void GetItemValue(const std::shared_ptr<CItem>& item, int& value, color& tint) const;
    // The value and colour of a tag as the file comment says.
    static void ParseItemTag(const std::string& tag, int& value, color& tint);

    bool IsOn() const { return m_on; }
    int GetSum() const { return m_sum; }
    int GetRequiredValue() const { return m_requiredValue; }

    void Update(float timeStep) override;

private:
    int m_requiredValue = 0;
    std::array<reference_ptr<CItemBox>, kBoxCount> m_boxes;
    reference_ptr<CLabel> m_label;
    reference_ptr<CScenario> m_onScenario;
    reference_ptr<CScenario> m_offScenario;
    bool m_on = false;
    int m_sum = 0;
    std::array<std::weak_ptr<CItem>, kBoxCount> m_seenItems;
};

class CBatteryMinigame : public CBaseMinigame
{
    TARVO_DECLARE_CLASS(CBatteryMinigame, CBaseMinigame)

public:
    CBatteryMinigame();
    ~CBatteryMinigame() override;

    // The base minigame's finish, whatever a derived class does.
    virtual void FinishBase();
    // The minigame's finish through its virtual finishing operation.
    virtual void Win();

    const std::vector<std::shared_ptr<CBatteryLink>>& GetLinks() const { return m_links; }

    using CBaseMinigame::IsBusy;
    bool IsBusy(float* time) const override;
    void FastForward() override;
    void Update(float timeStep) override;
    void StartGame() override {}
    void AutoSolve() override;

private:
    void GatherLinks(const std::shared_ptr<IHierarchyObject>& node);
    void GatherLinksOnce();
    static void LockBoxes(const std::shared_ptr<IHierarchyObject>& node);

    std::vector<std::shared_ptr<CBatteryLink>> m_links;
    bool m_linksGathered = false;
    bool m_boxesLocked = false;
};

void RegisterBatteryClasses();
} // namespace Tarvo
