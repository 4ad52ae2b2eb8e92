#include "game/hidden_object/HOMechanics.h"

#include "game/hidden_object/HOInstance.h"
#include "game/hidden_object/HOInventory.h"
#include "game/hidden_object/HOItem.h"
#include "game/services/HUDService.h"
#include "game/services/InventoryService.h"
#include "io/IHierarchy.h"
#include "objects/HierarchySwitcher.h"
#include "scene/ObjectCollection.h"
#include "widgets/Label.h"

#include <algorithm>

namespace Tarvo
{
namespace
{
constexpr const char* kLabelPrefix = "HOLabel_";
} // namespace

std::shared_ptr<CHOInstance> CHOSizeMechanics::GetCurrentHoInstance() const
{
    const std::shared_ptr<CHOInventory> inventory = GetInventory();
    return inventory ? inventory->GetCurrentHoInstance() : nullptr;
}

// ---- Full-screen

bool CHOFullscreenMechanics::IsInventoryActive()
{
    const std::shared_ptr<CHOInventory> inventory = GetInventory();
    const std::shared_ptr<CHOInstance> instance = GetCurrentHoInstance();
    return inventory && instance && instance->IsActive() && instance->GetHierarchy() &&
           instance->GetHierarchy() == inventory->GetHierarchy();
}

void CHOFullscreenMechanics::OnHoGameStarted()
{
    GetInventoryService().FullHide();
}

void CHOFullscreenMechanics::OnHoItemFound()
{
    const std::shared_ptr<CHOInstance> instance = GetCurrentHoInstance();
    if (instance && instance->GetItemsLeftToFind() == 0)
        GetHUDService().SetHUDActive(false);
}

void CHOFullscreenMechanics::OnHoGameLeft()
{
    GetInventoryService().RevertFullHide();
}

void CHOFullscreenMechanics::OnHoGameFinished()
{
    if (const std::shared_ptr<CHOInventory> inventory = GetInventory())
        inventory->Hide();
    GetInventoryService().RevertFullHide();
    const std::shared_ptr<CHOInstance> instance = GetCurrentHoInstance();
    if (!instance || instance->IsBuiltInLocation())
        return;
    if (const std::shared_ptr<CBackSwitcher> back = FindBackSwitcher())
        back->SwitchToTarget();
}

std::shared_ptr<CBackSwitcher> CHOFullscreenMechanics::FindBackSwitcher()
{
    if (std::shared_ptr<CBackSwitcher> cached = m_backSwitcher.lock())
        return cached;
    const std::shared_ptr<CHOInventory> inventory = GetInventory();
    const std::shared_ptr<IHierarchy> hierarchy = inventory ? inventory->GetHierarchy() : nullptr;
    const auto root = hierarchy ? std::dynamic_pointer_cast<CHierarchyObject>(hierarchy->GetRoot()) : nullptr;
    const std::shared_ptr<IHierarchyObjectCollection> found =
        root ? root->FindObjectsOfType(CBackSwitcher::GetStaticTypeInfo()) : nullptr;
    if (!found || found->GetCount() == 0)
        return nullptr;
    std::shared_ptr<CBackSwitcher> back = std::dynamic_pointer_cast<CBackSwitcher>(found->GetObject(0));
    m_backSwitcher = back;
    return back;
}

// ---- Mini

bool CHOMiniMechanics::IsInventoryActive()
{
    const std::shared_ptr<CHOInstance> instance = GetCurrentHoInstance();
    if (!instance || !instance->IsActive())
        return false;
    const std::shared_ptr<CHierarchyObject> zoom = instance->GetZoomContent();
    return zoom && zoom->IsVisible();
}

void CHOMiniMechanics::OnHoGameFinished()
{
    const std::shared_ptr<CHOInstance> instance = GetCurrentHoInstance();
    if (const auto zoom = std::dynamic_pointer_cast<CVisibleObject>(instance ? instance->GetZoomContent() : nullptr))
        zoom->Hide();
}

// ---- Standard type

void CHOStandardMechanics::OnItemReachedInventory(const std::shared_ptr<CHOItemBase>& /*item*/)
{
    const std::shared_ptr<CHOInventory> inventory = GetInventory();
    if (!inventory)
        return;
    inventory->RelayoutLabels();
    inventory->InventoryEffectsOnItemFoundFinished();
}

// ---- Standard effects: the label list

std::vector<SHOLabelRow> CHOStdEffects::BuildRows(const std::vector<std::weak_ptr<CHOItemBase>>& items)
{
    std::vector<SHOLabelRow> rows;
    for (const std::weak_ptr<CHOItemBase>& entry : items)
    {
        const std::shared_ptr<CHOItemBase> item = entry.lock();
        if (!item)
            continue;
        const std::string name = item->GetItemName();
        auto row = std::find_if(rows.begin(), rows.end(), [&](const SHOLabelRow& r) { return r.name == name; });
        if (row == rows.end())
        {
            rows.push_back(SHOLabelRow{name, std::string(), 0, 0});
            row = rows.end() - 1;
        }
        ++row->count;
        if (item->IsInInventory())
            ++row->found;
    }
    for (SHOLabelRow& row : rows)
        row.text = row.count == 1 ? row.name
                                  : row.name + " " + std::to_string(row.found) + "/" + std::to_string(row.count);
    return rows;
}

void CHOStdEffects::ActualizeInventoryElementsPositions(const std::vector<std::weak_ptr<CHOItemBase>>& items)
{
    m_rows = BuildRows(items);
    const std::shared_ptr<CHOInventory> inventory = GetInventory();
    const std::shared_ptr<CWidget> area = inventory ? inventory->GetLabelsArea() : nullptr;
    const std::shared_ptr<IHierarchy> hierarchy = area ? area->GetHierarchy() : nullptr;
    if (!hierarchy)
        return;
    // One label per row, made on first need and kept (named by their row).
    std::vector<std::shared_ptr<CBaseLabel>> labels;
    for (const std::shared_ptr<CHierarchyObject>& child : area->GetChildren())
        if (auto label = std::dynamic_pointer_cast<CBaseLabel>(child);
            label && label->GetName().rfind(kLabelPrefix, 0) == 0)
            labels.push_back(std::move(label));
    const float rowHeight = std::max(1.0f, inventory->GetLabelHeight());
    for (size_t i = 0; i < m_rows.size(); ++i)
    {
        if (i >= labels.size())
        {
            auto label = std::dynamic_pointer_cast<CBaseLabel>(
                hierarchy->CreateObject(kLabelPrefix + std::to_string(i), "CLabel", area));
            if (!label)
                return;
            labels.push_back(label);
        }
        const std::shared_ptr<CBaseLabel>& label = labels[i];
        label->SetFontName(inventory->GetFontName());
        label->SetText(m_rows[i].text);
        label->SetWidth(area->GetWidth());
        label->SetHeight(rowHeight);
        label->SetPosition(vec2(0.0f, rowHeight * static_cast<float>(i)));
        const bool done = m_rows[i].done() && inventory->ChangesFoundLabelColour();
        label->SetColor(done ? inventory->GetFoundColour() : inventory->GetNotFoundColour());
        label->Show();
    }
    for (size_t i = m_rows.size(); i < labels.size(); ++i)
        labels[i]->Hide();
    // Each listed item names its label (for where its find flies to).
    for (const std::weak_ptr<CHOItemBase>& entry : items)
        if (const auto item = std::dynamic_pointer_cast<CHOItem>(entry.lock()))
            for (size_t i = 0; i < m_rows.size(); ++i)
                if (m_rows[i].name == item->GetItemName())
                    item->SetLabel(labels[i]);
}

void CHOStdEffects::OnHoInstanceFinished(const std::vector<std::weak_ptr<CHOItemBase>>& items)
{
    m_rows = BuildRows(items);
}
} // namespace Tarvo
