#pragma once

// A piece that lives on the board above it in the tree (a slider block, a
// sokoban object): once created or loaded it sets itself up on the board (a
// data-only object never does: the board's reset would rewrite the places of
// a scene loaded only to read its data), it leaves the board while it is
// moved or given another parent and joins again after, and leaves it for good
// when destroyed.
// Its board is the nearest Board above it. The derived class provides
// RegisterOnBoard() and UnregisterFromBoard(), which hand the piece to its
// board's own join and leave (nothing happens off a board), and
// InitializeOnBoard(), which sets m_initialized and joins the board.
//
// The piece's cell on the board's grid and its point on the board are kept
// here; the board sets the cell, the derived class the point (with what else
// a new point moves). The cell is game state a save keeps (never the scene's
// XML form), so that a game saved in the middle of a puzzle does not lose the
// player's moves: a piece loaded from a save stands on the cell it stood on,
// one the board has not placed yet (IsPlaced false) goes to its start.

#include "minigames/core/BoardGrid.h"
#include "objects/LogicObject.h"
#include "reflection/ClassField.h"
#include "reflection/ClassFieldImpl.h"
#include "widgets/WidgetSupport.h"

#include <memory>

namespace Tarvo
{
template <class Derived, class Board> class TBoardPiece : public CGameObject
{
public:
    BoardGridPoint GetGridPosition() const { return {m_cellX, m_cellY}; }
    void SetGridPosition(BoardGridPoint position)
    {
        m_cellX = position.first;
        m_cellY = position.second;
        m_placed = true;
    }
    bool IsPlaced() const { return m_placed; }

    // The field flags of the state a save keeps and the scene's XML form never
    // holds.
    static constexpr uint32_t kSavedStateFlags = kFieldReadOnly | kFieldNotLoadedXml | kFieldNotSavedXml;

    // Registers the cell fields; the derived class calls it from its
    // RegisterFields.
    static void AddCellFields(const std::shared_ptr<CClassTypeInfo>& type)
    {
        ApplyFieldFlags(type->AddField(CreateClassField<Derived, int>("", "Board cell (X)", &Derived::m_cellX)),
                        kSavedStateFlags);
        ApplyFieldFlags(type->AddField(CreateClassField<Derived, int>("", "Board cell (Y)", &Derived::m_cellY)),
                        kSavedStateFlags);
        ApplyFieldFlags(type->AddField(CreateClassField<Derived, bool>("", "Placed on board", &Derived::m_placed)),
                        kSavedStateFlags);
    }
    const vec2& GetBoardPosition() const { return m_boardPosition; }

    // The nearest Board above the piece; none off a board.
    std::shared_ptr<Board> GetBoard() const
    {
        for (std::shared_ptr<CHierarchyObject> node = GetParentObject(); node; node = node->GetParentObject())
            if (auto board = std::dynamic_pointer_cast<Board>(node))
                return board;
        return nullptr;
    }

    void OnParentMoved() override
    {
        Self().UnregisterFromBoard();
        CGameObject::OnParentMoved();
        Self().RegisterOnBoard();
    }

    void Destroy() override
    {
        Self().UnregisterFromBoard();
        CGameObject::Destroy();
    }

    void OnCreate(bool loading) override
    {
        CGameObject::OnCreate(loading);
        if (!loading && !IsDataOnlyObject(*this))
            Self().InitializeOnBoard();
    }

    void OnLoad() override
    {
        CGameObject::OnLoad();
        if (!IsDataOnlyObject(*this))
            Self().InitializeOnBoard();
    }

    void SetParent(const std::shared_ptr<CHierarchyObject>& parent) override
    {
        if (m_initialized)
            Self().UnregisterFromBoard();
        CGameObject::SetParent(parent);
        if (m_initialized)
            Self().RegisterOnBoard();
    }

protected:
    // This piece as the shared object the board keeps.
    std::shared_ptr<Derived> SelfPiece() { return std::dynamic_pointer_cast<Derived>(GetSharedSelf()); }

    bool m_initialized = false;
    int m_cellX = 0;
    int m_cellY = 0;
    bool m_placed = false;
    vec2 m_boardPosition{0.0f, 0.0f};

private:
    Derived& Self() { return static_cast<Derived&>(*this); }
};
} // namespace Tarvo
