#pragma once

// A piece that lives on the board above it in the tree (a slider block, a
// sokoban object): once created or loaded it sets itself up on the board (a
// data-only object never does), it leaves the board while it is moved or given
// another parent and joins again after, and leaves it for good when destroyed.
// The derived class provides InitializeOnBoard() (which sets m_initialized and
// registers), RegisterOnBoard() and UnregisterFromBoard().

#include "objects/LogicObject.h"
#include "widgets/WidgetSupport.h"

#include <memory>

namespace Tarvo
{
template <class Derived> class TBoardPiece : public CGameObject
{
public:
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
    bool m_initialized = false;

private:
    Derived& Self() { return static_cast<Derived&>(*this); }
};
} // namespace Tarvo
