#pragma once
// The strategies of a hidden-object inventory, made by the inventory at load
// from its settings and held by shared pointer; each holds the inventory
// weakly and locks it for every operation.
//
//  - Size: CHOFullscreenMechanics (the run lies in the inventory's own scene;
//    the main inventory bar hides while a run plays, the HUD switches off
//    with the last find, and a won run leaves through the scene's back
//    switcher unless it is built into its location) or CHOMiniMechanics (the
//    run lies in a close-up that is shown; a won run closes the close-up).
//  - Type: CHOStandardMechanics (a listed item that arrives re-lays the
//    labels and the win test runs at once).
//  - Effects: CHOStdEffects, the label list: one label per name, top down,
//    "Name" for a single item and "Name found/count" for several of one name,
//    in the not-found colour, and in the found colour (when "Change found
//    item label color" is set) once every item of the name has arrived. It
//    shows no find visuals: a found item arrives at once.
//
// Main thread only.
#include "reflection/Reference.h"
#include "values/MathTypes.h"

#include <memory>
#include <string>
#include <vector>

namespace Tarvo
{
class CBackSwitcher;
class CHOInstance;
class CHOInventory;
class CHOItemBase;

class CHOSizeMechanics
{
public:
    explicit CHOSizeMechanics(const std::weak_ptr<CHOInventory>& owner) : m_owner(owner) {}
    virtual ~CHOSizeMechanics() = default;
    virtual bool IsInventoryActive() = 0;
    virtual void OnHoGameStarted() = 0;
    virtual void OnHoItemFound() = 0;
    virtual void OnHoGameLeft() = 0;
    virtual void OnHoGameFinished() = 0;

protected:
    std::shared_ptr<CHOInventory> GetInventory() const { return m_owner.lock(); }
    std::shared_ptr<CHOInstance> GetCurrentHoInstance() const;

private:
    std::weak_ptr<CHOInventory> m_owner;
};

class CHOFullscreenMechanics final : public CHOSizeMechanics
{
public:
    using CHOSizeMechanics::CHOSizeMechanics;
    bool IsInventoryActive() override;
    void OnHoGameStarted() override;
    void OnHoItemFound() override;
    void OnHoGameLeft() override;
    void OnHoGameFinished() override;
    std::shared_ptr<CBackSwitcher> FindBackSwitcher();

private:
    std::weak_ptr<CBackSwitcher> m_backSwitcher;
};

class CHOMiniMechanics final : public CHOSizeMechanics
{
public:
    using CHOSizeMechanics::CHOSizeMechanics;
    bool IsInventoryActive() override;
    void OnHoGameStarted() override {}
    void OnHoItemFound() override {}
    void OnHoGameLeft() override {}
    void OnHoGameFinished() override;
};

class CHOTypeMechanics
{
public:
    explicit CHOTypeMechanics(const std::weak_ptr<CHOInventory>& owner) : m_owner(owner) {}
    virtual ~CHOTypeMechanics() = default;
    virtual void OnItemReachedInventory(const std::shared_ptr<CHOItemBase>& item) = 0;
    virtual void OnHoGameStopped() = 0;

protected:
    std::shared_ptr<CHOInventory> GetInventory() const { return m_owner.lock(); }

private:
    std::weak_ptr<CHOInventory> m_owner;
};

class CHOStandardMechanics final : public CHOTypeMechanics
{
public:
    using CHOTypeMechanics::CHOTypeMechanics;
    void OnItemReachedInventory(const std::shared_ptr<CHOItemBase>& item) override;
    void OnHoGameStopped() override {}
};

// One row of the label list.
struct SHOLabelRow
{
    std::string name;
    std::string text;
    int found = 0;
    int count = 0;
    bool done() const { return found >= count; }
};

class CHOEffects
{
public:
    explicit CHOEffects(const std::weak_ptr<CHOInventory>& owner) : m_owner(owner) {}
    virtual ~CHOEffects() = default;
    // Lays the list out again for the items to find.
    virtual void ActualizeInventoryElementsPositions(const std::vector<std::weak_ptr<CHOItemBase>>& items) = 0;
    // Shows the find of an item; true when the effects will call the item's
    // end of flight themselves. The standard effects show nothing: false.
    virtual bool PlayItemFoundEffects(const std::shared_ptr<CHOItemBase>& item) = 0;
    virtual void OnHoInstanceFinished(const std::vector<std::weak_ptr<CHOItemBase>>& items) = 0;
    virtual const std::vector<SHOLabelRow>& GetRows() const = 0;

protected:
    std::shared_ptr<CHOInventory> GetInventory() const { return m_owner.lock(); }

private:
    std::weak_ptr<CHOInventory> m_owner;
};

class CHOStdEffects final : public CHOEffects
{
public:
    using CHOEffects::CHOEffects;
    void ActualizeInventoryElementsPositions(const std::vector<std::weak_ptr<CHOItemBase>>& items) override;
    bool PlayItemFoundEffects(const std::shared_ptr<CHOItemBase>& /*item*/) override { return false; }
    void OnHoInstanceFinished(const std::vector<std::weak_ptr<CHOItemBase>>& items) override;
    const std::vector<SHOLabelRow>& GetRows() const override { return m_rows; }
    // The rows of a list of items: one per name in first-seen order; an item
    // counts as found once it has arrived in the inventory.
    static std::vector<SHOLabelRow> BuildRows(const std::vector<std::weak_ptr<CHOItemBase>>& items);

private:
    std::vector<SHOLabelRow> m_rows;
};
} // namespace Tarvo
