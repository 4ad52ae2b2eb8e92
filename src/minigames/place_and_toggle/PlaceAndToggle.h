#pragma once
// The place-and-toggle puzzle: elements dragged from trays onto a board of
// fields, each placement flipping the fields of its row and column.
//
// CPlaceAndToggleMinigame: a board of "Board Size" columns by rows of
// "Field Size" fields, drawn as 2D images of its own at (x × width, y ×
// height). A field is absent (0: excluded, or off the board), inactive (1),
// active (2) or occupied (3); states are kept column by column (index x ×
// rows + y) and mirrored in "GameState", which is saved. At the start every
// field is inactive, "Excluded Fields" absent and "Start Fields" active. An
// element dropped on an active field occupies it and every field from there
// to the left, right, up and down, up to the first absent field or the edge,
// flips between inactive and active (occupied ones are passed over); lifting
// it again frees the field and flips the same lines back. The puzzle is
// solved when no field is inactive or active. Only the first start builds the
// board and has the trays make their elements: a launch after a stop keeps
// the fields and the elements. A "Field Size" component below 1 is raised to
// 1 when loaded or edited.
//
// CPlaceAndToggleMinigameElement: a piece the player drags while its owner
// plays; dropped where it cannot be placed it goes back at once to its
// "Starting position" (where it lay before its first drag).
//
// CPlaceAndToggleMinigameElContainer: a tray under the minigame that, at the
// first start, makes "Rows" × "Columns" elements named "Minigame_Element_<n>"
// (row by row) beside itself under its parent, one field in size each with a
// centred pivot, each centred on its cell of the tray over the placeholder
// picture the tray shows there. In an editing hierarchy it shows only the
// placeholders, sized by the minigame above it or, when it stands beside
// its minigame, by the first place-and-toggle minigame of its scene.
//
// Main thread only.
#include "minigames/core/BaseMinigame.h"
#include "values/MathTypes.h"
#include "widgets/Panel.h"

#include <memory>
#include <string>
#include <vector>

namespace Tarvo
{
class IGfxImage2D;
class CPlaceAndToggleMinigame;

class CPlaceAndToggleMinigameElement : public CPanel
{
    TARVO_DECLARE_CLASS(CPlaceAndToggleMinigameElement, CPanel)

public:
    CPlaceAndToggleMinigameElement();
    ~CPlaceAndToggleMinigameElement() override;

    void SetOwner(const std::shared_ptr<CPlaceAndToggleMinigame>& owner) { m_owner = owner; }
    std::shared_ptr<CPlaceAndToggleMinigame> GetOwner() const { return m_owner.lock(); }
    // Recorded from the position the first time it is asked for.
    vec2 GetStartingPosition();

    void DragStart(SDragGestureEventInfo* info) override;
    void DragUpdate(SDragGestureEventInfo* info) override;
    void DragEnd(SDragGestureEventInfo* info) override;
    // The drag's end; the cancel of the hand-back of an exit's save (or of a
    // dialog) puts the element back where the drag took it from.
    void DragCancel(SDragGestureEventInfo* info) override;
    void GetExpectedGestures(std::set<int>& kinds) override;

private:
    std::shared_ptr<CPlaceAndToggleMinigame> PlayingOwner() const;

    vec2 m_startingPosition;
    bool m_positionInitialized = false;
    // Where the drag under way took the element from.
    vec2 m_dragFrom;
    std::weak_ptr<CPlaceAndToggleMinigame> m_owner;
};

class CPlaceAndToggleMinigameElContainer : public CPanel
{
    TARVO_DECLARE_CLASS(CPlaceAndToggleMinigameElContainer, CPanel)

public:
    CPlaceAndToggleMinigameElContainer();
    ~CPlaceAndToggleMinigameElContainer() override;

    // Forgets the elements it made before (they stay in the scene), finds its
    // owner (the given one, else the hierarchy's first minigame of this kind)
    // and lays out its grid: new elements in play, placeholder pictures always.
    void CreateElements(const std::shared_ptr<CPlaceAndToggleMinigame>& owner);
    size_t GetElementCount() const { return m_elements.size(); }
    size_t GetPlaceholderCount() const { return m_images.size(); }

    void OnLoad() override;
    void OnPropertyChange(const std::shared_ptr<CClassField>& field) override;

private:
    void RemovePlaceholders();

    int m_rows = 2;
    int m_columns = 2;
    std::vector<std::weak_ptr<CPlaceAndToggleMinigameElement>> m_elements;
    std::vector<std::shared_ptr<IGfxImage2D>> m_images;
};

class CPlaceAndToggleMinigame : public CBaseMinigame
{
    TARVO_DECLARE_CLASS(CPlaceAndToggleMinigame, CBaseMinigame)

public:
    static constexpr int kAbsent = 0;
    static constexpr int kInactive = 1;
    static constexpr int kActive = 2;
    static constexpr int kOccupied = 3;

    CPlaceAndToggleMinigame();
    ~CPlaceAndToggleMinigame() override;

    // The four lines from the field (its row, then its column).
    void ToggleCross(int row, int column);
    // States and "GameState" sized to the board (all 0), one image per field.
    void CreateFieldImages();
    void InitBoardStates();
    const std::string& GetElementTexture() const { return m_elementTexture; }
    const vec2& GetFieldSize() const { return m_fieldSize; }
    // Every element back to its start, then every present field occupied,
    // the elements put on field centres while they last.
    void ShowSolution();
    bool IsSolved() const;
    bool StandsSolved() const override { return !m_states.empty() && IsSolved(); }
    int GetFieldState(int x, int y) const;
    void SetFieldState(int x, int y, int state);
    // Points in the elements' frame (the minigame's children).
    bool CanPlaceAt(const vec2& point) const;
    // The field's centre when it was active and is now occupied, else (0, 0).
    vec2 PlaceElementAt(const vec2& point);
    void RemoveElementAt(const vec2& point);
    int Columns() const;
    int Rows() const;
    const std::vector<int>& GetGameState() const { return m_gameState; }
    const std::vector<std::shared_ptr<IGfxImage2D>>& GetFieldImages() const { return m_images; }

    void OnLoad() override;
    void OnPropertyChange(const std::shared_ptr<CClassField>& field) override;
    void Destroy() override;
    void FinishGame() override;
    void StartGame() override;
    void AutoSolve() override;
    void ResetGame() override;

private:
    bool FieldUnder(const vec2& point, int& x, int& y) const;
    bool OnBoard(int x, int y) const;
    void RaiseFieldSize();
    // A "Board Size" of more columns or rows than a board may have is
    // refused with an error and read as 0:0 (no field).
    void BoundBoard();
    void OwnElements();
    void ToggleWalk(int x, int y, int dx, int dy);

    vec2 m_boardSize{5.0f, 5.0f};
    vec2 m_fieldSize{50.0f, 50.0f};
    std::vector<vec2> m_excludedFields;
    std::vector<vec2> m_startFields;
    std::string m_activeTexture;
    std::string m_inactiveTexture;
    std::string m_elementTexture;
    std::vector<int> m_gameState;
    std::vector<int> m_states;
    std::vector<std::shared_ptr<IGfxImage2D>> m_images;
};

void RegisterPlaceAndToggleClasses();
} // namespace Tarvo
