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
//  - Effects: CHOStdEffects, the label list in columns (below), and the find
//    visuals and image hint of the base CHOEffects.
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
class CBaseLabel;
class CHierarchyObject;
class CHierarchyObject2D;
class CHOInstance;
class CHOInventory;
class CHOItemBase;
class CParticleEffect2D;
class CScenario;
class IHierarchyObject;
class CWidget;

class CHOSizeMechanics
{
public:
    explicit CHOSizeMechanics(const std::weak_ptr<CHOInventory>& owner) : m_owner(owner) {}
    virtual ~CHOSizeMechanics() = default;
    virtual bool IsInventoryActive() = 0;
    virtual void OnHoGameStarted() = 0;
    virtual void OnItemFound() = 0;
    virtual void OnHoGamePaused() = 0;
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
    void OnItemFound() override;
    void OnHoGamePaused() override;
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
    void OnItemFound() override {}
    void OnHoGamePaused() override {}
    void OnHoGameFinished() override;
};

class CHOTypeMechanics
{
public:
    explicit CHOTypeMechanics(const std::weak_ptr<CHOInventory>& owner) : m_owner(owner) {}
    virtual ~CHOTypeMechanics() = default;
    virtual void OnItemFound(const std::shared_ptr<CHOItemBase>& item) = 0;
    virtual void OnHoGameLeft() = 0;

protected:
    std::shared_ptr<CHOInventory> GetInventory() const { return m_owner.lock(); }

private:
    std::weak_ptr<CHOInventory> m_owner;
};

class CHOStandardMechanics final : public CHOTypeMechanics
{
public:
    using CHOTypeMechanics::CHOTypeMechanics;
    void OnItemFound(const std::shared_ptr<CHOItemBase>& item) override;
    void OnHoGameLeft() override {}
};

// One row of the label list: a name, the text its label shows and its counts.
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
    // Lays the list out again for the items to find; found is the item that
    // has just arrived (or none), and the named inventory function runs when
    // its arrival animation ends (none: nobody waits for it). True when an
    // animation was given the function (it will run later).
    virtual bool ActualizeInventoryElementsPositions(const std::vector<std::weak_ptr<CHOItemBase>>& items,
                                                     const std::shared_ptr<CHOItemBase>& found,
                                                     const char* functionName) = 0;
    // Shows the find of an item: "Inv Item found FX" bursts where the item
    // goes in the inventory; unless the run's "Show Ho Item effects on
    // collect" is off, a copy of the item plays "Item found scenario" where
    // the item was (under "FoundItemsParent", flying to its place in the
    // inventory with "Item fly to inventory": along the scenario's first
    // track, or a curved flight with "Use Curved HoItem Flight"), the item
    // hides, "Flying item particle" follows it and "Item to inventory flight
    // scenario" plays. True when the scenario's end will call the listener's
    // function (the find then completes there); false: complete it now.
    virtual bool PlayItemFoundEffects(const std::shared_ptr<CHOItemBase>& item,
                                      const std::shared_ptr<IHierarchyObject>& listener, const char* functionName,
                                      bool particlesOnHitmap);
    // Points every track of the scenario at the object and plays it; with a
    // listener, its end calls the listener's function. False without a track
    // or when the connection fails.
    bool PlayScenarioOnObject(const std::shared_ptr<CScenario>& scenario, const std::shared_ptr<CWidget>& object,
                              const std::shared_ptr<IHierarchyObject>& listener, const char* functionName);
    // A copy of the scenario under the parent, with "Auto delete" set; none
    // without scenario, parent or hierarchy.
    static std::shared_ptr<CScenario> CloneScenario(const std::shared_ptr<CScenario>& scenario,
                                                    const std::shared_ptr<IHierarchyObject>& parent);
    // A copy of the particle effect under the parent, its flags as they are;
    // none without effect, parent or hierarchy.
    static std::shared_ptr<CParticleEffect2D> CloneParticleEffect(const std::shared_ptr<CParticleEffect2D>& effect,
                                                                  const std::shared_ptr<IHierarchyObject>& parent);
    // Writes the point into the first (or last) key of the scenario's first track.
    static void SetTrackEndpoint(const std::shared_ptr<CScenario>& scenario, const vec2& point, bool first);
    // Runs every find animation and label scenario to its end at once.
    void FinishAllEffects();
    virtual void OnHoInstanceFinished(const std::vector<std::weak_ptr<CHOItemBase>>& items) = 0;
    virtual const std::vector<SHOLabelRow>& GetRows() const = 0;

    // The inventory's child of that name, made when missing; none in a
    // hierarchy read for a resource scan.
    std::shared_ptr<CHierarchyObject> GetEffectsParent(const std::string& name);
    std::shared_ptr<CHierarchyObject> GetTempObjectsParent() { return GetEffectsParent("TempObjectsParent"); }
    std::shared_ptr<CHierarchyObject> GetFoundItemsParent() { return GetEffectsParent("FoundItemsParent"); }
    // The 2D object the labels live under: the inventory's "Labels area", or
    // the inventory; none without inventory.
    std::shared_ptr<CHierarchyObject2D> GetLabelContainer() const;
    // Plays a copy of the scenario under "TempObjectsParent" on the target
    // (its first track animates the target; the other tracks' keys take the
    // target's centre); at once to its end with jumpToEnd. The copy stays
    // until the next ClearTempObjects. False when nothing plays.
    bool PlayInventoryScenario(const std::shared_ptr<CScenario>& scenario, const std::shared_ptr<CWidget>& target,
                               bool jumpToEnd, const char* functionName);
    // Runs the copies of the last layout to their ends and deletes them.
    void ClearTempObjects();
    // ---- The image hint: while the pointer rests on the label of an item
    // still to find, "Image Hint Panel" shows the item's picture (in its
    // proportions within "Image Hint Panel Size", in "Image Hint Panel
    // Color") and "Image Hint Label Background" lies under the label; after
    // the pointer leaves, the background goes at once and the picture
    // "Image Hint Show Time" seconds later.
    void OnLabelMouseEnter(const std::shared_ptr<CWidget>& label);
    void OnLabelMouseLeave();
    void UpdateImageHint(float seconds);
    void ShowImageHint(bool show, const std::shared_ptr<CHOItemBase>& item, const std::shared_ptr<CWidget>& label);
    void ShowImageHintLabelBackground(bool show, const std::shared_ptr<CWidget>& label);
    float GetImageHintTimer() const { return m_imageHintTimer; }

    // Fades the widget in (from alpha 0 when hidden) or out over the seconds;
    // with a function name, the fade's end runs that inventory function.
    void FadeWidget(const std::shared_ptr<CWidget>& widget, bool fadeIn, float seconds, const char* functionName);
    // Runs every scenario of the subtree to its end; true when one was playing.
    static bool FinishScenariosUnder(const std::shared_ptr<CHierarchyObject>& object);

protected:
    std::shared_ptr<CHOInventory> GetInventory() const { return m_owner.lock(); }

private:
    std::weak_ptr<CHOInventory> m_owner;
    float m_imageHintTimer = 0.0f;
};

// The standard inventory: one label per distinct name under the "Labels
// area" (the inventory without one). Every label of that subtree is reused in
// tree order, missing ones are made ("mojLabel"), surplus ones destroyed. A
// name shared by several items counts them ("Coin 1/3"); an empty name shows
// "HO NO NAME". A name with items still to arrive takes "Not found items
// color"; a complete one "Found items color" (with "Change found item label
// color") and shows "Inv Item found scenario", played from its start when the
// arriving item completes it, at its end otherwise; a name with a
// deactivated item shows "Item Deactivated label scenario" at its end. The
// labels stand in the grid of HOLabelLayout.h.
class CHOStdEffects final : public CHOEffects
{
public:
    using CHOEffects::CHOEffects;
    bool ActualizeInventoryElementsPositions(const std::vector<std::weak_ptr<CHOItemBase>>& items,
                                             const std::shared_ptr<CHOItemBase>& found,
                                             const char* functionName) override;
    void OnHoInstanceFinished(const std::vector<std::weak_ptr<CHOItemBase>>& /*items*/) override {}
    const std::vector<SHOLabelRow>& GetRows() const override { return m_rows; }
    // Places the labels in columns of the labels area (HOLabelLayout.h); logs
    // an error when no grid fits.
    void SetHoItemLabelPositions(const std::vector<std::shared_ptr<CBaseLabel>>& labels);
    // A label of a name with items still to find takes the input and shows
    // the image hint, when the inventory offers one.
    void EnableLabelImageHint(const std::shared_ptr<CBaseLabel>& label);

private:
    std::vector<SHOLabelRow> m_rows;
};
} // namespace Tarvo
