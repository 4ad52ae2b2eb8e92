#pragma once
// CBaseMinigameElement: a light board element a minigame keeps in its own
// data to stand for one piece on the screen. It holds its piece weakly and
// forwards position, size and input to it; derived elements answer from data
// of their own (whether they stand where they belong, a place of their own
// while the piece is gone). Not a scene object: never loaded or saved.
//
// A board is rows of cells, each cell referring weakly to an element;
// FindElementOnBoard finds the first cell (by row, then column) whose
// element's piece is the given one.
//
// Main thread only.
#include "values/MathTypes.h"

#include <memory>
#include <vector>

namespace Tarvo
{
class CMinigameObject;

class CBaseMinigameElement
{
public:
    explicit CBaseMinigameElement(std::shared_ptr<CMinigameObject> owner);
    virtual ~CBaseMinigameElement();

    // Empty once the piece is gone.
    virtual std::shared_ptr<CMinigameObject> GetOwner() const { return m_owner.lock(); }
    // The piece's global position, width and height; they need the piece
    // (callers ask IsObjectGone first): without it (0, 0) and 0.
    virtual vec2 GetPosition() const;
    virtual void SetPosition(vec2 position);
    virtual float GetWidth() const;
    virtual float GetHeight() const;
    virtual bool IsObjectGone() const { return m_owner.expired(); }
    virtual bool IsSolved() const { return false; }
    // The piece takes input with the element's over-cursor, or neither.
    virtual void EnableInput();
    virtual void DisableInput();
    // The over-cursor kind EnableInput gives the piece; 0 (none) here.
    virtual int GetOverCursor() const { return 0; }

    void SetOwnerOverCursor(bool on);
    void SetOwnerInput(bool on);

private:
    std::weak_ptr<CMinigameObject> m_owner;
};

using MinigameBoard = std::vector<std::vector<std::weak_ptr<CBaseMinigameElement>>>;

// The element of the first cell whose piece is the given one, with its row
// and column; empty (row and column untouched) when no cell has it.
std::shared_ptr<CBaseMinigameElement> FindElementOnBoard(const std::shared_ptr<CMinigameObject>& piece, int& row,
                                                         int& column, const MinigameBoard& board);
} // namespace Tarvo
