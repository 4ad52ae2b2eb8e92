#pragma once
// The letters minigame: a two-stage placement puzzle over inventory items.
//
// CLetterItem is an inventory item with a letter identity ("Special Name";
// several letters may share one and stand in for each other) and a second
// picture ("Second Texture Name") it shows as its icon in a special box.
// CLetterItemBox is an item box that may be marked special; a box wants the
// letter named by its "Good Item Pattern Name".
//
// Stage one: every ordinary box that wants a letter holds one of that
// identity and every letter of the scene sits in some box of the minigame.
// Then the ordinary boxes are switched off, the special ones on, "First part
// completed" is set and "OnFirstPartCompleted" fires. Stage two: the same for
// the special boxes; then the minigame switches every box off and finishes.
// A launch switches the boxes of the stage that plays on: a game stopped
// after stage one goes on with the special boxes.
//
// A letter or box that no longer exists is left out of the rules: it neither
// blocks nor counts. A skip empties the boxes, fills each with a free letter
// of its pattern, then the rest with any free letter, and finishes.
//
// Main thread only.
#include "game/items/Item.h"
#include "game/items/ItemBox.h"
#include "minigames/core/BaseMinigame.h"

#include <memory>
#include <string>
#include <vector>

namespace Tarvo
{
class CLetterItem : public CItem
{
    TARVO_DECLARE_CLASS(CLetterItem, CItem)

public:
    CLetterItem();
    ~CLetterItem() override;

    // The icon becomes "Second Texture Name" when special, else the item's
    // own "Texture Name".
    void SelectIconImage(bool special);
    const std::string& GetSpecialName() const { return m_specialName; }
    const std::string& GetSecondTextureName() const { return m_secondTextureName; }

private:
    std::string m_secondTextureName;
    std::string m_specialName;
};

class CLetterItemBox : public CItemBox
{
    TARVO_DECLARE_CLASS(CLetterItemBox, CItemBox)

public:
    CLetterItemBox();
    ~CLetterItemBox() override;

    bool IsSpecialBox() const { return m_specialBox; }
    // The box names a letter in its "Good Item Pattern Name".
    bool WantsLetter() const;
    // The held item is a letter whose "Special Name" equals the pattern.
    bool HoldsGoodLetter() const;
    std::shared_ptr<CLetterItem> GetLetter() const;

    void Click(int kind, const vec2& position) override;
    void GetExpectedGestures(std::set<int>& kinds) override;
    void UseOnObject(const std::shared_ptr<CItem>& item) override;
    void ItemReturnedToMap() override;
    bool CanInsertItem(const std::shared_ptr<CItem>& item) override;
    // The letter in hand is the one this box wants (by its "Special Name")
    // and the box holds no good letter yet: a right use of the item.
    bool AcceptsPickedItem() override;

private:
    bool HoldsFlyingItem() const;
    // "OnGoodItemInsertedAndFlightFinished" when the held letter is good,
    // then the event named; nothing without a held letter.
    void FireInsertionEvents(const char* event);

    bool m_specialBox = false;
    reference_ptr<CPanel> m_letterPanel;
};

class CLettersMinigame : public CBaseMinigame
{
    TARVO_DECLARE_CLASS(CLettersMinigame, CBaseMinigame)

public:
    CLettersMinigame();
    ~CLettersMinigame() override;

    bool IsFirstPartCompleted() const { return m_firstPartCompleted; }
    bool IsItemInAnyBox(const std::shared_ptr<CLetterItem>& letter) const;

    void Update(float timeStep) override;
    void Destroy() override;
    void FinishGame() override;
    void InitializeGame() override;
    void StartGame() override;
    void AutoSolve() override;

private:
    // Switches the boxes of the stage that plays on and the others off.
    void SwitchBoxesForStage();
    bool StageSolved() const;

    std::vector<std::weak_ptr<CLetterItemBox>> m_boxes;
    std::vector<std::weak_ptr<CLetterItem>> m_letters;
    bool m_firstPartCompleted = false;
};

void RegisterLettersClasses();
} // namespace Tarvo
