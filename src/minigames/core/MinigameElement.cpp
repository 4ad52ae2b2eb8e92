/*
 * Forwards a board element's position, size and input to the piece it stands for, and finds the
 * element of a given piece on a board. The piece is reached through the virtual GetOwner on each
 * call, so a derived element can supply it differently and a piece that has gone turns setters
 * into no-ops.
 */
#include "minigames/core/MinigameElement.h"

#include "minigames/core/MinigameObject.h"

namespace Tarvo
{
CBaseMinigameElement::CBaseMinigameElement(std::shared_ptr<CMinigameObject> owner) : m_owner(owner) {}

CBaseMinigameElement::~CBaseMinigameElement() = default;

vec2 CBaseMinigameElement::GetPosition() const
{
    const std::shared_ptr<CMinigameObject> owner = GetOwner();
    return owner ? owner->GetGlobalPosition() : vec2();
}

void CBaseMinigameElement::SetPosition(vec2 position)
{
    if (const std::shared_ptr<CMinigameObject> owner = GetOwner())
        owner->SetGlobalPosition(position);
}

float CBaseMinigameElement::GetWidth() const
{
    const std::shared_ptr<CMinigameObject> owner = GetOwner();
    return owner ? owner->GetWidth() : 0.0f;
}

float CBaseMinigameElement::GetHeight() const
{
    const std::shared_ptr<CMinigameObject> owner = GetOwner();
    return owner ? owner->GetHeight() : 0.0f;
}

void CBaseMinigameElement::EnableInput()
{
    SetOwnerOverCursor(true);
    SetOwnerInput(true);
}

void CBaseMinigameElement::DisableInput()
{
    SetOwnerOverCursor(false);
    SetOwnerInput(false);
}

void CBaseMinigameElement::SetOwnerOverCursor(bool on)
{
    const std::shared_ptr<CMinigameObject> owner = GetOwner();
    if (!owner)
        return;
    // GetOverCursor is virtual, so a derived element chooses the kind without overriding
    // EnableInput.
    if (on)
        owner->SetOverCursorState(GetOverCursor());
    else
        owner->HideOverCursor();
}

void CBaseMinigameElement::SetOwnerInput(bool on)
{
    // The piece stores the opposite sense, "no input", hence the negation.
    if (const std::shared_ptr<CMinigameObject> owner = GetOwner())
        owner->SetNoInput(!on);
}

std::shared_ptr<CBaseMinigameElement> FindElementOnBoard(const std::shared_ptr<CMinigameObject>& piece, int& row,
                                                         int& column, const MinigameBoard& board)
{
    for (size_t i = 0; i < board.size(); ++i)
        for (size_t j = 0; j < board[i].size(); ++j)
        {
            std::shared_ptr<CBaseMinigameElement> element = board[i][j].lock();
            // Cells whose element has gone are skipped. A null piece matches the first live
            // element whose own piece is gone, so callers looking for a real piece must pass one.
            if (!element || element->GetOwner() != piece)
                continue;
            row = int(i);
            column = int(j);
            return element;
        }
    return nullptr;
}
} // namespace Tarvo
