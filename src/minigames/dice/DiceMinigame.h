#pragma once
// The dice puzzle.
//
// CDiceObject: a die, a panel that shows one of its "Dice Textures"; a left
// click (or a touch) on an unlocked die shows its next side ("Dice value"
// counts sides from 0 and wraps). CDiceLink: names two dice and a sum; it
// shows "Good Texture" while the dice's values add up to "Dice sum", "Bad
// Texture" otherwise. CDiceMinigame: every die and link of its scene belongs
// to it; while it plays it tests every link in every frame and finishes when
// all hold. A skip shows every die's "Dice value to show on skip", updates
// the links and finishes. A die or link destroyed after set-up is passed
// over; an expired link does not hold, so the puzzle is then won only by a
// skip. A puzzle without links never finishes by itself.
//
// Main thread only.
#include "minigames/core/BaseMinigame.h"
#include "reflection/Reference.h"
#include "widgets/Panel.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace Tarvo
{
class CDiceObject : public CPanel
{
    TARVO_DECLARE_CLASS(CDiceObject, CPanel)

public:
    CDiceObject();
    ~CDiceObject() override;

    uint32_t GetValue() const { return m_value; }
    bool IsLocked() const { return m_locked; }
    // "Dice value" := the skip value, and its side shown when it has one.
    void ShowSkipValue();
    // The side's image when the die has that side.
    void ShowFace(uint32_t side);
    // "No Input" set, for good: the finish.
    void CloseToInput();

    void Click(int kind, const vec2& position) override;
    void OnLoad() override;
    void OnPropertyChange(const std::shared_ptr<CClassField>& field) override;

private:
    std::vector<std::string> m_textures;
    uint32_t m_skipValue = 0;
    uint32_t m_value = 0;
    bool m_locked = false;
    // Set while the die itself changes a field (shows a face, closes at the
    // finish): that change is no author's edit, and the values stay as they
    // are, also past the sides.
    bool m_changingItself = false;
};

class CDiceLink : public CPanel
{
    TARVO_DECLARE_CLASS(CDiceLink, CPanel)

public:
    CDiceLink();
    ~CDiceLink() override;

    // Shows good or bad and answers whether the sum holds; false (picture
    // unchanged) when a die does not resolve.
    bool CheckSum();

    void OnLoad() override;

private:
    std::string m_badTexture;
    std::string m_goodTexture;
    reference_ptr<CDiceObject> m_first;
    reference_ptr<CDiceObject> m_second;
    uint32_t m_sum = 0;
};

class CDiceMinigame : public CBaseMinigame
{
    TARVO_DECLARE_CLASS(CDiceMinigame, CBaseMinigame)

public:
    CDiceMinigame();
    ~CDiceMinigame() override;

    size_t GetLinkCount() const { return m_links.size(); }
    size_t GetDiceCount() const { return m_dice.size(); }

    void Update(float timeStep) override;
    void FinishGame() override;
    void InitializeGame() override;
    void AutoSolve() override;
    void Destroy() override;

private:
    std::vector<std::weak_ptr<CDiceLink>> m_links;
    std::vector<std::weak_ptr<CDiceObject>> m_dice;
};

void RegisterDiceMinigameClasses();
} // namespace Tarvo
