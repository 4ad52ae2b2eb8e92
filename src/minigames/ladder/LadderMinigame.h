#pragma once
// The ladder of nails.
//
// CLadderMinigame: when the game starts, every panel of its scene (the
// minigame itself too) becomes a nail, numbered in the order the scene lists
// them, and each nail's left button down calls the minigame's "NailPushed",
// which answers only the presses on the ladder's own nails. Panels that come
// and go with the play are no part of the scene: those of the HUD the game
// moves into every place, and those of an effect that deletes itself once
// played (the hint system's glimmer beside the object it marks); counted,
// they would shift the numbering between a start and a load.
// The nails stand in two columns, numbered row by row (0 and 1 form the first
// row); a press flips the pressed nail, the nails two places before and after
// it and its row partner. Every nail starts in; the ladder is solved when
// every nail a player presses (a panel inside the ladder that takes input) is
// out, and a skip pulls those out. A nail inside the ladder whose panel
// carries a tag shows the picture the tag names while it is out and its own
// picture while it is in. Which nails are in ("Nails In", 1 in) and each
// nail's in picture ("Nail In Pictures") are kept with the game: a board
// that plays when the game is loaded, or starts again, counts and shows its
// nails as they were; with none kept (or a list of another length) every
// nail starts in with its panel's own picture.
//
// Main thread only.
#include "minigames/core/BaseMinigame.h"

#include <memory>
#include <string>
#include <vector>

namespace Tarvo
{
class CPanel;
struct SEventCallInfo;

struct NailHolder
{
    std::weak_ptr<CPanel> panel;
    bool on = true;
    // The panel's own picture, shown while the nail is in.
    std::string inTexture;
    std::shared_ptr<CPanel> GetPanel() const { return panel.lock(); }
};

class CLadderMinigame : public CBaseMinigame
{
    TARVO_DECLARE_CLASS(CLadderMinigame, CBaseMinigame)

public:
    CLadderMinigame();
    ~CLadderMinigame() override;

    // This object as its own class; empty when no shared pointer holds it.
    std::shared_ptr<CLadderMinigame> GetSelf();

    // The index of the nail that is this object; -1 when it is none.
    int FindNailIndex(const std::shared_ptr<IHierarchyObject>& object) const;
    // Flips the nail's pattern when the object is a nail.
    void PushNail(const std::shared_ptr<IHierarchyObject>& object);
    // The nail, the nails two places after and before it, its row partner.
    void ToggleNailPattern(int index);
    // Flips one nail; an index outside the list is ignored.
    void ToggleNail(int index);
    void NailPushed(const SEventCallInfo& info);
    // A nail the player presses: a panel inside the ladder that takes input.
    bool IsPressable(const std::shared_ptr<CPanel>& panel);
    // Every nail the player presses is out (false when there is none).
    bool IsSolved();
    // Each tagged nail inside the ladder shows its in or out picture.
    void ShowNails();
    const std::vector<std::shared_ptr<NailHolder>>& GetNails() const { return m_nails; }

    void InitializeGame() override;
    void StartGame() override;
    void AutoSolve() override;

private:
    // The scene's panels as nails, their flags and in pictures as kept.
    void CollectNails();
    // Notes the nails' flags and in pictures in the kept fields.
    void KeepNails();

    std::vector<std::shared_ptr<NailHolder>> m_nails;
    std::vector<int> m_savedIn;
    std::vector<std::string> m_savedInPictures;
};

void RegisterLadderMinigameClasses();
} // namespace Tarvo
