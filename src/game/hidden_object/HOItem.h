#pragma once
// Hidden-object items: the objects the player looks for in a hidden-object
// scene. An item is a panel that shows its picture and is hit-tested against
// its hit map at any margin; a left click or a touch tap on an active item
// picks it. The running inventory is asked first: while the player is
// punished for miss-taps, or for an item that does not belong to its running
// instance, the pick is refused and the item stays as it was (it never ends
// up found but uncounted). Otherwise the item is marked found ("On HO Item
// Found" trigger and actions), the inventory counts it, and at the end of its
// flight (at once without find visuals) it hides and is "in inventory".
//
//  - CHOItemBase: the state bits ("Item active", "Item found", "Item in
//    inventory", saved with the object), "Item difficulty" (0 easy, 1 medium,
//    any other value hard), "Hint image" and the owning instance.
//  - CHOItem: the listed item; "HO Item name" is a text key, looked up on load.
//    For the font build the name is drawn in the "HOItemList" font of the
//    content variant, and its key is gathered with the "Font" of the
//    inventory that lists the item.
//
// With the developer's hidden-object debug display on (CProject::
// GetHODebugDisplay, F4), every active item that takes input and is not found
// lays a half-transparent white copy of its hit map over the area its hit
// test uses, so the designer sees where a click finds it.
//
// Main thread only.
#include "reflection/Reference.h"
#include "widgets/Panel.h"

#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace Tarvo
{
class CDropDownList;
class CHOInstance;
class CHOInventory;
class IGfxImage2D;
class IWidgetHitmap;

// The pixels of the debug hit-area overlay, row by row: 0x7FFFFFFF where the
// hit map is set, 0 elsewhere; without a hit map 4 x 4 pixels all set.
std::vector<uint32_t> MakeHitAreaOverlayPixels(const IWidgetHitmap* hitmap, int& width, int& height);

// The names of the HO items' "Item difficulty": 0 "EASY", 1 "MEDIUM", 2 "HARD".
std::shared_ptr<CDropDownList> CreateDifficultyDropDown();

class CHOItemBase : public CPanel
{
    TARVO_DECLARE_CLASS(CHOItemBase, CPanel)

public:
    static constexpr uint32_t kItemActiveFlag = 0x2000;
    static constexpr uint32_t kItemFoundFlag = 0x20000000;
    static constexpr uint32_t kItemInInventoryFlag = 0x40000000;

    CHOItemBase();
    ~CHOItemBase() override;

    virtual std::string GetItemName();
    virtual vec2 GetPositionInInventory();
    virtual std::shared_ptr<CWidget> GetLabel() { return nullptr; }
    // Lets the item take input; with fire, runs its "OnHoSceneStarted" actions.
    virtual void PrepareForHoGame(bool fireStartActions);
    virtual bool IsInZoom();
    virtual bool IsFrogItem() { return false; }
    virtual void OnFound() {}

    // Finds the item through the active inventory (see the file comment).
    void PickItem();
    // The end of the find flight: hides the item, marks it in the inventory
    // and tells the active inventory.
    void PerformOnFinishedFlightToInventory();
    void MarkFound();
    // Shown, no input, found and in-inventory marks and owner cleared.
    void ResetItem();
    // ResetItem, then found and in the inventory again: what a copy of a
    // found item that the find effects animate is made.
    void ResetItemAsCollected();
    void ActivateItem();
    void DeactivateItem();

    bool IsItemActive() const { return (m_objectFlags & kItemActiveFlag) != 0; }
    bool IsFound() const { return (m_objectFlags & kItemFoundFlag) != 0; }
    bool IsInInventory() const { return IsFound() && (m_objectFlags & kItemInInventoryFlag) != 0; }
    int GetDifficulty() const { return m_difficulty; }
    // 0 easy, 1 medium, 2 hard: a stored value outside 0..2 counts as hard.
    int GetDifficultyClass() const { return m_difficulty == 0 || m_difficulty == 1 ? m_difficulty : 2; }
    void SetDifficulty(int difficulty) { m_difficulty = difficulty; }
    std::string GetHintPicture() const;
    std::shared_ptr<CHOInstance> GetInstanceOwner();
    void SetInstanceOwner(const std::shared_ptr<CHOInstance>& owner);

    void OnLoad() override;
    // Hit at any margin against the hit map, enlarged to the minimal tap size.
    bool HitTest(float x, float y) override;
    void Click(int kind, const vec2& position) override;
    // The panel's update, then the debug hit-area overlay (see the file comment).
    void Update(float timeStep) override;
    void UnloadResources() override;
    // The overlay image while there is one, and the name of its texture.
    const std::shared_ptr<IGfxImage2D>& GetHitAreaOverlay() const { return m_hitOverlay; }
    std::string GetHitAreaTextureName() const;

protected:
    // The hit test's margin around the rectangle for the minimal tap size,
    // without the "Active Area Offset".
    vec2 GetMinimalTapMargin() const;
    void UpdateHitAreaOverlay();

    int m_difficulty = 0;
    std::string m_hintImage;
    reference_ptr<CHOInstance> m_owner;
    std::shared_ptr<IGfxImage2D> m_hitOverlay;
    bool m_hitTextureMade = false;
    unsigned m_overlayNumber = 0;
};

class CHOItem : public CHOItemBase
{
    TARVO_DECLARE_CLASS(CHOItem, CHOItemBase)

public:
    CHOItem();
    ~CHOItem() override;

    // The localised name (the key itself when the dictionaries lack it).
    std::string GetItemName() override;
    vec2 GetPositionInInventory() override;
    std::shared_ptr<CWidget> GetLabel() override { return m_label.lock(); }
    void SetLabel(const std::weak_ptr<CWidget>& label) { m_label = label; }
    const std::string& GetNameKey() const { return m_nameKey; }
    void SetNameKey(const std::string& key) { m_nameKey = key; }
    void InitializeLocalizedItemName();
    void OnLoad() override;
    // "HO Item name" is drawn with "HOItemList" and the content suffix.
    bool GetTextFontName(const std::string& property, int contentType, std::vector<std::string>& fonts,
                         std::string& characters) override;
    // Besides the base's pairs, the name key with the "Font" of the inventory
    // of the item's kind (mini when in a close-up, frog), one of the item's
    // own scene first; nothing without such an inventory.
    void GatherFontTexts(std::vector<std::pair<std::string, std::string>>& pairs) override;

private:
    std::string m_nameKey;
    std::string m_localizedName;
    bool m_nameLookedUp = false;
    std::weak_ptr<CWidget> m_label;
};

void RegisterHOItemClasses();
} // namespace Tarvo
