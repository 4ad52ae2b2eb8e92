/*
 * Adds up the values of items placed in boxes and finishes the game once every link shows its
 * required sum. Each CBatteryLink polls its boxes in Update and keeps the sum and the on state.
 * CBatteryMinigame gathers the links below it once and then polls IsOn on each active update, so
 * no call passes from a link to the game. After the finish it turns off input on the boxes below
 * it.
 */
#include "minigames/battery/Battery.h"

#include "game/items/Item.h"
#include "game/items/ItemBox.h"
#include "io/IHierarchy.h"
#include "kernel/Utilities.h"
#include "minigames/core/ArrayFields.h"
#include "objects/Scenario.h"
#include "reflection/ClassField.h"
#include "reflection/ClassFieldImpl.h"
#include "reflection/ClassRegistration.h"
#include "widgets/Label.h"

namespace Tarvo
{
TARVO_IMPLEMENT_CLASS(CBatteryLink, 0)
TARVO_IMPLEMENT_CLASS(CBatteryMinigame, 0)

namespace
{
// A part of a battery tag as an integer; empty or out of range reads 0.
int BatteryTagPart(const std::string& part)
{
    int32_t value = 0;
    if (part.empty() || !Util::StringToInt(part.c_str(), part.size(), value))
        return 0;
    return value;
}
} // namespace

// ---- The link

bool CBatteryLink::RegisterFields(const std::shared_ptr<CClassTypeInfo>& type)
{
    using C = CBatteryLink;
    type->AddField(CreateClassField("", "Required Val", &C::m_requiredValue));
    AddArrayElementFields(type, "", "Item Box", &C::m_boxes);
    type->AddField(CreateClassField("", "Label", &C::m_label));
    type->AddField(CreateClassField("", "On Scenario", &C::m_onScenario));
    type->AddField(CreateClassField("", "Off Scenario", &C::m_offScenario));
    ApplyFieldFlags(type->AddField(CreateClassField("", "On", &C::m_on)), 1);
    ApplyFieldFlags(type->AddField(CreateClassField("", "Sum", &C::m_sum)), 1);
    return true;
}

CBatteryLink::CBatteryLink() = default;
CBatteryLink::~CBatteryLink() = default;

void CBatteryLink::ParseItemTag(const std::string& tag, int& value, color& tint)
{
    // The defaults are set first, so a tag with fewer than four parts gives the value 0 and white.
    value = 0;
    tint = color(1.0f, 1.0f, 1.0f, 1.0f);
    std::vector<std::string> parts;
    size_t start = 0;
    // Empty parts are kept, so positions never move: "5:255::0" splits into "5", "255", "" and
    // "0", which gives the value 5 and pure red.
    for (;;)
    {
        const size_t colon = tag.find(':', start);
        parts.push_back(tag.substr(start, colon == std::string::npos ? std::string::npos : colon - start));
        if (colon == std::string::npos)
            break;
        start = colon + 1;
    }
    if (parts.size() < 4)
        return;
    value = BatteryTagPart(parts[0]);
    tint = color(float(BatteryTagPart(parts[1])) / 255.0f, float(BatteryTagPart(parts[2])) / 255.0f,
                 float(BatteryTagPart(parts[3])) / 255.0f, 1.0f);
}

void CBatteryLink::GetItemValue(const std::shared_ptr<CItem>& item, int& value, color& tint) const
{
    // An empty box is set back to white, so the tint of a removed item does not stay on it.
    if (!item)
    {
        value = 0;
        tint = color(1.0f, 1.0f, 1.0f, 1.0f);
        return;
    }
    ParseItemTag(item->GetTag(), value, tint);
}

void CBatteryLink::Update(float timeStep)
{
    CPanel::Update(timeStep);
    std::array<std::shared_ptr<CItemBox>, kBoxCount> boxes;
    bool changed = false;
    for (size_t i = 0; i < size_t(kBoxCount); ++i)
    {
        // The boxes are locked once and held, so both loops work on the same objects.
        boxes[i] = m_boxes[i].lock();
        if (boxes[i] && boxes[i]->GetItem() != m_seenItems[i].lock())
            changed = true;
    }
    if (!changed)
        return;
    int sum = 0;
    bool anyEmpty = false;
    for (size_t i = 0; i < size_t(kBoxCount); ++i)
    {
        if (!boxes[i])
            continue;
        const std::shared_ptr<CItem> item = boxes[i]->GetItem();
        // Without this note of the item, each later update would see a change and do the whole sum
        // again.
        m_seenItems[i] = item;
        int value = 0;
        color tint;
        GetItemValue(item, value, tint);
        boxes[i]->SetColor(tint);
        // Emptiness is tracked apart from the sum: with 5 required, one box holding 5 and another
        // empty, the sum fits but the link stays off. A box reference that is not set does not
        // count as empty.
        if (!item)
            anyEmpty = true;
        sum += value;
    }
    if (sum != m_sum)
    {
        m_sum = sum;
        if (const std::shared_ptr<CLabel> label = m_label.lock())
            label->SetText(std::to_string(sum));
    }
    const bool on = m_sum == m_requiredValue && !anyEmpty;
    if (on == m_on)
        return;
    // The state is stored even when no scenario is set, and a scenario plays only when the link
    // switches, not on every change of items.
    m_on = on;
    if (const std::shared_ptr<CScenario> scenario = on ? m_onScenario.lock() : m_offScenario.lock())
        scenario->Play();
}

// ---- The minigame

bool CBatteryMinigame::RegisterFields(const std::shared_ptr<CClassTypeInfo>& /*type*/)
{
    return true;
}

CBatteryMinigame::CBatteryMinigame() = default;
CBatteryMinigame::~CBatteryMinigame() = default;

void CBatteryMinigame::FinishBase()
{
    // The qualified call runs the base version even if a derived class replaces FinishGame.
    CBaseMinigame::FinishGame();
}

void CBatteryMinigame::Win()
{
    FinishGame();
}

bool CBatteryMinigame::IsBusy(float* time) const
{
    return CBaseMinigame::IsBusy(time);
}

void CBatteryMinigame::FastForward()
{
    CBaseMinigame::FastForward();
}

void CBatteryMinigame::AutoSolve()
{
    // A skip finishes the game without touching items or links, so the sums stay as they were.
    Win();
}

void CBatteryMinigame::GatherLinks(const std::shared_ptr<IHierarchyObject>& node)
{
    if (!node)
        return;
    // A link's own children are searched too, so nested links are found at any depth.
    if (auto link = std::dynamic_pointer_cast<CBatteryLink>(node))
        m_links.push_back(std::move(link));
    for (int index = 0; index < node->GetChildCount(); ++index)
        GatherLinks(node->GetChild(index));
}

void CBatteryMinigame::LockBoxes(const std::shared_ptr<IHierarchyObject>& node)
{
    if (!node)
        return;
    // This reaches every box below the minigame, whether a link refers to it or not; a box placed
    // elsewhere keeps its input.
    if (const auto box = std::dynamic_pointer_cast<CItemBox>(node))
        box->SetNoInput(true);
    for (int index = 0; index < node->GetChildCount(); ++index)
        LockBoxes(node->GetChild(index));
}

void CBatteryMinigame::GatherLinksOnce()
{
    if (m_linksGathered)
        return;
    // The search is not repeated, even if it found nothing, so links added later do not take part.
    m_linksGathered = true;
    m_links.clear();
    GatherLinks(GetSharedSelf());
}

void CBatteryMinigame::Update(float timeStep)
{
    CBaseMinigame::Update(timeStep);
    const std::shared_ptr<IHierarchy> hierarchy = GetHierarchy();
    if (hierarchy && hierarchy->IsEditorHierarchy())
        return;
    // Tested before IsActive, so the boxes are locked even when the finished game is no longer
    // active; the flag keeps the tree walk to a single run.
    if (IsFinished())
    {
        if (!m_boxesLocked)
        {
            m_boxesLocked = true;
            LockBoxes(GetSharedSelf());
        }
        return;
    }
    if (!IsActive())
        return;
    GatherLinksOnce();
    // With no links the loop below would find none switched off and the game would finish at once.
    if (m_links.empty())
        return;
    for (const std::shared_ptr<CBatteryLink>& link : m_links)
        if (!link->IsOn())
            return;
    CBaseMinigame::FinishGame();
}

void RegisterBatteryClasses()
{
    CBatteryMinigame::GetStaticTypeInfo();
    CBatteryLink::GetStaticTypeInfo();
}
} // namespace Tarvo
