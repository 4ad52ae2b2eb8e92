#pragma once
// Piece-collecting hidden-object scenes: no list of names, but pictures
// (CFrogElement) assembled from pieces (CFrogItem) hidden in the scene.
//
//  - CFrogElement: a widget standing for one picture; the piece images are
//    panels inside it, and "Completed image" shows the whole picture. It
//    loads hidden (its completed image too) and shows when one of its pieces
//    starts; while the game runs it stands in the inventory's labels area,
//    and it goes back under its parent of load time when the game stops.
//  - CFrogItem: a hidden-object item that is a piece; "Frog element image"
//    is its image in the picture. The nearest element above that image is
//    its element, and all pieces of an element share one name, the element's
//    full name (a piece without element keeps its own). A found piece flies
//    to its image.
//  - CHOFrogMechanics: an arrived piece re-lays the pictures, whose
//    animation ends the find; a find no animation carries (no templates)
//    completes at once, so the run can always finish. A stopped game returns
//    the elements to their parents.
//  - CHOFrogEffects: the pictures in one centred row of the labels area (the
//    inventory without one); an arrived piece plays "Inv Item found
//    scenario" on its image, a deactivated one "Item Deactivated label
//    scenario" at its end; a picture's last piece flies the images
//    ("Frog item fly scenario on frog completed", else they fade out over
//    1.5 s) onto the completed image, which plays "Frog element completed
//    scenario" (else fades in). Without a completed image nothing flies.
//
// Main thread only.
#include "game/hidden_object/HOItem.h"
#include "game/hidden_object/HOMechanics.h"
#include "reflection/Reference.h"
#include "widgets/Widget.h"

#include <memory>
#include <string>
#include <vector>

namespace Tarvo
{
class CFrogItem;
class CPanel;

class CFrogElement : public CWidget
{
    TARVO_DECLARE_CLASS(CFrogElement, CWidget)

public:
    CFrogElement();
    ~CFrogElement() override;

    void AddItem(const std::shared_ptr<CFrogItem>& item);
    const std::vector<std::shared_ptr<CFrogItem>>& GetFrogItems() const { return m_items; }
    // Every piece found and in the inventory (true without pieces).
    bool IsCompleted() const;
    void RestoreParent();
    std::shared_ptr<CPanel> GetCompletedImage() { return m_completedImage.lock(); }

    void OnLoad() override;
    void Destroy() override;

private:
    std::weak_ptr<CHierarchyObject> m_rememberedParent;
    std::vector<std::shared_ptr<CFrogItem>> m_items;
    reference_ptr<CPanel> m_completedImage;
};

class CFrogItem : public CHOItemBase
{
    TARVO_DECLARE_CLASS(CFrogItem, CHOItemBase)

public:
    CFrogItem();
    ~CFrogItem() override;

    // The nearest element above the piece's image (searched again while none).
    std::shared_ptr<CFrogElement> GetFrogElement();
    std::shared_ptr<CPanel> GetElementImage() { return m_elementImage.lock(); }

    std::string GetItemName() override;
    vec2 GetPositionInInventory() override;
    std::shared_ptr<CWidget> GetLabel() override;
    void PrepareForHoGame(bool fireStartActions) override;
    bool IsFrogItem() override { return true; }
    void OnLoad() override;

private:
    reference_ptr<CPanel> m_elementImage;
    std::weak_ptr<CFrogElement> m_element;
    std::string m_name;
};

class CHOFrogMechanics final : public CHOTypeMechanics
{
public:
    using CHOTypeMechanics::CHOTypeMechanics;
    void OnItemFound(const std::shared_ptr<CHOItemBase>& item) override;
    void OnHoGameLeft() override;
};

class CHOFrogEffects final : public CHOEffects
{
public:
    static constexpr float kCompleteTime = 1.5f;

    using CHOEffects::CHOEffects;
    bool ActualizeInventoryElementsPositions(const std::vector<std::weak_ptr<CHOItemBase>>& items,
                                             const std::shared_ptr<CHOItemBase>& found,
                                             const char* functionName) override;
    void OnHoInstanceFinished(const std::vector<std::weak_ptr<CHOItemBase>>& items) override;
    const std::vector<SHOLabelRow>& GetRows() const override { return m_rows; }

    // The elements in one row of the labels area, centred, their gaps at
    // least "Item name spacing" of the mean width.
    void PlaceFrogElements(const std::vector<std::shared_ptr<CFrogElement>>& elements);
    // True when the function was handed to an animation.
    bool ShowCompletedElement(const std::shared_ptr<CFrogElement>& element, bool alreadyShown,
                              const char* functionName);
    void HideCompletedImage(const std::shared_ptr<CFrogElement>& element);

private:
    std::vector<SHOLabelRow> m_rows;
};

void RegisterHOFrogClasses();
} // namespace Tarvo
