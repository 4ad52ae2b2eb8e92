/*
 * Deals and reshuffles a mahjong board by playing it through in advance: it keeps taking two
 * pieces that are free at that moment, matches them and counts them as gone. As long as two free
 * pieces are found, the order of removal is also one a player could follow. Being gone is a
 * shuffle mark on the piece, which both the deal and the shuffle clear at the end.
 * CollectPieceTypes must run before Deal, whose type pool is drawn from the lists it fills.
 */
#include "minigames/mahjong/MahjongDeal.h"

#include "game/services/HiddenObjectService.h"
#include "io/IHierarchy.h"
#include "kernel/Log.h"
#include "kernel/OrderedSubset.h"
#include "minigames/mahjong/MahjongMinigame.h"
#include "minigames/mahjong/MahjongPiece.h"
#include "minigames/mahjong/MahjongPieceType.h"

#include <algorithm>
#include <cstdint>
#include <string>
#include <unordered_map>

namespace Tarvo
{
namespace
{
// An empty cell, a marked piece and one already being collected block nothing.
bool IsGoneInSimulation(const std::shared_ptr<CMahjongPiece>& piece)
{
    return !piece || piece->HasShuffleMark() || piece->GetState() == CMahjongPiece::kCollecting;
}

// Each piece asks the type for its own next texture, so the two of a pair may look different. The
// HO flag is only set here, not cleared.
void ApplyDealtType(const std::shared_ptr<CMahjongPiece>& piece, CMahjongPieceType& type, bool texture)
{
    if (texture)
        piece->SetTextureName(type.GetNextTexture());
    piece->SetHitmapFile(type.GetHitmapFile());
    if (type.IsHOItem())
        piece->SetHOPicker(true);
}

// A simulated removal over pieces in their order: those left (no shuffle
// mark) and, among them, those free while the marked ones count as gone.
// A piece once free stays free (marks are only added), and a mark can only
// free the pieces beside it and the one under it, so each removal checks
// those three again instead of every piece left.
class CSimulatedRemoval
{
public:
    using PiecePtr = std::shared_ptr<CMahjongPiece>;

    // The pieces must come without shuffle marks. m_left is filled before the first Check, which
    // passes over pieces not in it.
    CSimulatedRemoval(const CMahjongMinigame& board, std::vector<PiecePtr> order, uint64_t& checks)
        : m_board(board), m_order(std::move(order)), m_left(m_order.size()), m_free(m_order.size()),
          m_checks(checks)
    {
        m_index.reserve(m_order.size());
        for (size_t i = 0; i < m_order.size(); ++i)
            m_index.emplace(m_order[i].get(), i);
        m_left.Fill();
        for (size_t i = 0; i < m_order.size(); ++i)
            Check(i);
    }
    size_t LeftCount() const { return m_left.Size(); }
    // k counts among the pieces left: once the second of three is removed, Left(1) is the third.
    // Both pieces of a pair are therefore picked before either is removed.
    const PiecePtr& Left(size_t k) const { return m_order[m_left.At(k)]; }
    size_t FreeCount() const { return m_free.Size(); }
    const PiecePtr& Free(size_t k) const { return m_order[m_free.At(k)]; }
    // Gives the piece its shuffle mark and takes it out.
    void Remove(const PiecePtr& piece)
    {
        // Marked first, since the checks below read the marks.
        piece->SetShuffleMark();
        const auto found = m_index.find(piece.get());
        if (found == m_index.end())
            return;
        m_left.Erase(found->second);
        m_free.Erase(found->second);
        const int l = piece->GetLayer(), r = piece->GetRow(), c = piece->GetColumn();
        // A neighbour that is null or not in the order, such as a piece being collected, is
        // skipped.
        for (const PiecePtr& near : {m_board.GetPieceAt(l - 1, r, c), m_board.GetPieceAt(l, r, c - 1),
                                     m_board.GetPieceAt(l, r, c + 1)})
            if (near)
                if (const auto at = m_index.find(near.get()); at != m_index.end())
                    Check(at->second);
    }

private:
    void Check(size_t i)
    {
        if (!m_left.Holds(i) || m_free.Holds(i))
            return;
        ++m_checks;
        if (CMahjongDeal::IsPieceFreeInSimulation(m_board, m_order[i]))
            m_free.Insert(i);
    }

    const CMahjongMinigame& m_board;
    // Declared ahead of the two subsets because their initialisers read its size, and members are
    // initialised in the order of declaration.
    std::vector<PiecePtr> m_order;
    std::unordered_map<const CMahjongPiece*, size_t> m_index;
    COrderedSubset m_left;
    COrderedSubset m_free;
    // Belongs to the caller and must outlive this object.
    uint64_t& m_checks;
};
} // namespace

// Draws two different indices without a retry. With count 5 and i1 = 2, the second draw is from 0
// to 3; a 2 or 3 moves up to 3 or 4, which skips i1. On false the outputs are left alone.
bool CMahjongDeal::PickTwo(size_t count, size_t& first, size_t& second)
{
    if (count < 2)
        return false;
    const int n = int(count);
    const int i1 = MahjongNextIndex(n);
    int i2 = MahjongNextIndex(n - 1);
    if (i2 >= i1)
        ++i2;
    first = size_t(i1);
    second = size_t(i2);
    return true;
}

void CMahjongDeal::CollectPieceTypes(CMahjongMinigame& board)
{
    m_ordinaryTypes.clear();
    m_hoTypes.clear();
    m_finalType.reset();
    std::vector<std::shared_ptr<CHierarchyObject>> subtree;
    board.CollectSubtree(subtree);
    for (const std::shared_ptr<CHierarchyObject>& object : subtree)
    {
        const auto type = std::dynamic_pointer_cast<CMahjongPieceType>(object);
        if (!type)
            continue;
        // Tested first, so a final type that is also an HO item stays out of the HO list. Of
        // several final types the last one found is used.
        if (type->IsSpecialFinalItem())
            m_finalType = type;
        else if (type->IsHOItem())
            m_hoTypes.push_back(type);
        else
            m_ordinaryTypes.push_back(type);
    }
}

// Lists one type entry per pair. With 20 pieces, 3 HO pairs, HO types and a final type, h is 2 and
// p is 18 / 2 - 2 = 7, so the pool holds 9 entries and the final pair makes 10.
void CMahjongDeal::BuildTypePool(int hoPairs, int pieceTotal)
{
    m_typePool.clear();
    const bool hasFinal = m_finalType.lock() != nullptr;
    // The special final pair counts as one of the HO pairs; with no item
    // left the pool thus holds one ordinary pair more than the board deals.
    const int h = hasFinal ? hoPairs - 1 : hoPairs;
    // Without HO item types the HO pairs are dealt as ordinary pairs.
    const int hoEntries = m_hoTypes.empty() ? 0 : std::max(h, 0);
    for (int i = 0; i < hoEntries; ++i)
        m_typePool.push_back(m_hoTypes[size_t(MahjongNextIndex(int(m_hoTypes.size())))]);
    int p = (hasFinal ? pieceTotal - 2 : pieceTotal) / 2 - (m_hoTypes.empty() ? std::min(h, 0) : h);
    // Without ordinary types nothing more can be drawn: the deal refuses a
    // pool short of the pairs it deals.
    if (m_ordinaryTypes.empty())
        return;
    while (p > 0)
    {
        const std::weak_ptr<CMahjongPieceType>& type =
            m_ordinaryTypes[size_t(MahjongNextIndex(int(m_ordinaryTypes.size())))];
        m_typePool.push_back(type);
        --p;
        const std::shared_ptr<CMahjongPieceType> locked = type.lock();
        // A type with four textures goes in twice while pairs remain, so that four pieces draw on
        // it.
        if (locked && locked->GetTextureCount() == 4 && p > 0)
        {
            m_typePool.push_back(type);
            --p;
        }
    }
}

// Makes all pieces before giving them types, because whether a piece is free depends on its
// neighbours.
bool CMahjongDeal::Deal(CMahjongMinigame& board, const std::shared_ptr<CHierarchyObject>& parent)
{
    if (!parent)
    {
        TARVO_LOG_ERROR(1, "%s: no board is built: \"Piece parent\" is not set", board.GetFullName().c_str());
        return false;
    }
    BuildTypePool(GetHiddenObjectService().GetItemsLeftToFind(), board.GetPieceTotal());
    // The pairs the pool gives: all but the special final one. The pool
    // falls short only when it needs an ordinary type and there is none.
    const int dealt = (m_finalType.lock() ? board.GetPieceTotal() - 2 : board.GetPieceTotal()) / 2;
    if (int(m_typePool.size()) < dealt)
    {
        TARVO_LOG_ERROR(1, "%s: no board is built: it has no ordinary piece type", board.GetFullName().c_str());
        m_typePool.clear();
        return false;
    }
    board.SizeGrid();
    std::vector<PiecePtr> undealt;
    int made = 0;
    for (int l = 0; l < board.GetLayerCount(); ++l)
        for (int c = 0; c < board.GetColumnCount(); ++c)
            for (int r = 0; r < board.GetRowCount(); ++r)
            {
                if (!board.IsPieceCell(l, r, c))
                    continue;
                const auto piece = std::dynamic_pointer_cast<CMahjongPiece>(
                    parent->CreateChild("piece" + std::to_string(made), "CMahjongPiece"));
                if (!piece)
                {
                    TARVO_LOG_ERROR(1, "%s: no board is built: a piece could not be made under %s",
                                    board.GetFullName().c_str(), parent->GetFullName().c_str());
                    // Takes back the half-made board: the pieces made so far are destroyed, then
                    // the grid is sized anew.
                    for (const PiecePtr& done : undealt)
                        if (const std::shared_ptr<IHierarchy> hierarchy = done->GetHierarchy())
                            hierarchy->DestroyObject(done->GetGUID());
                    board.SizeGrid();
                    return false;
                }
                ++made;
                board.PlacePiece(piece, c, r, l);
                board.PutInGrid(piece);
                undealt.push_back(piece);
            }
    m_freeChecks = 0;
    CSimulatedRemoval removal(board, std::move(undealt), m_freeChecks);
    // The pool's entries not yet drawn, in the pool's order.
    COrderedSubset pool(m_typePool.size());
    pool.Fill();
    // Leaves two pieces for the final pair: with 20 pieces and enough entries it runs 9 times,
    // from 20 left down to 4.
    while (removal.LeftCount() >= 3 && pool.Size() > 0)
    {
        PiecePtr a, b;
        size_t first = 0, second = 0;
        if (PickTwo(removal.FreeCount(), first, second))
        {
            a = removal.Free(first);
            b = removal.Free(second);
        }
        else
        {
            // With fewer than two free pieces the first two left are paired anyway. The deal goes
            // on, but this step is not one a player could make.
            a = removal.Left(0);
            b = removal.Left(1);
        }
        const size_t entry = pool.At(size_t(MahjongNextIndex(int(pool.Size()))));
        if (const std::shared_ptr<CMahjongPieceType> type = m_typePool[entry].lock())
        {
            ApplyDealtType(a, *type, true);
            ApplyDealtType(b, *type, true);
        }
        removal.Remove(a);
        removal.Remove(b);
        pool.Erase(entry);
    }
    // The numbers in pool index the old m_typePool, so the unused entries are copied out before it
    // is replaced.
    TypeList rest;
    rest.reserve(pool.Size());
    for (size_t k = 0; k < pool.Size(); ++k)
        rest.push_back(m_typePool[pool.At(k)]);
    m_typePool = std::move(rest);
    // Without a final type, an entry the loop did not use serves the last two pieces: 20 pieces
    // give 10 entries, of which 9 are drawn.
    if (removal.LeftCount() >= 2)
    {
        if (const std::shared_ptr<CMahjongPieceType> final = m_finalType.lock())
            for (size_t i = 0; i < 2; ++i)
            {
                const PiecePtr& piece = removal.Left(i);
                piece->SetTextureName(final->GetTexture(0));
                piece->SetHitmapFile(final->GetHitmapFile());
                piece->SetHOPicker(true);
                if (final->GetTextureCount() > 1)
                    piece->SetLocked(true, final->GetTexture(1), nullptr);
            }
        else if (!m_typePool.empty())
            if (const std::shared_ptr<CMahjongPieceType> type = m_typePool.front().lock())
                for (size_t i = 0; i < 2; ++i)
                    ApplyDealtType(removal.Left(i), *type, true);
    }
    // A mark left behind would make the piece count as gone in the next free check.
    for (const PiecePtr& piece : board.GridPieces())
        piece->ClearShuffleMark();
    return true;
}

bool CMahjongDeal::IsPieceFreeInSimulation(const CMahjongMinigame& board, const PiecePtr& piece)
{
    const int layers = board.GetLayerCount();
    if (!piece || piece->GetLayer() >= layers)
        return false;
    // Free means nothing above and at least one side open in the same row, with the outer columns
    // open by themselves. In a row of 5, column 2 between two pieces is not free until column 1 or
    // 3 is gone.
    const int l = piece->GetLayer(), r = piece->GetRow(), c = piece->GetColumn();
    if (l + 1 < layers && !IsGoneInSimulation(board.GetPieceAt(l + 1, r, c)))
        return false;
    return c == 0 || c == board.GetColumnCount() - 1 || IsGoneInSimulation(board.GetPieceAt(l, r, c - 1)) ||
           IsGoneInSimulation(board.GetPieceAt(l, r, c + 1));
}

void CMahjongDeal::CollectFreePieces(const CMahjongMinigame& board, const std::vector<PiecePtr>& pieces,
                                     std::vector<PiecePtr>& out, bool includeLocked)
{
    // Adds to out without emptying it first.
    for (const PiecePtr& piece : pieces)
        if ((includeLocked || !piece->IsLocked()) && IsPieceFreeInSimulation(board, piece))
            out.push_back(piece);
}

void CMahjongDeal::Shuffle(const CMahjongMinigame& board)
{
    using SPair = CMahjongMinigame::SPair;
    // Here a piece in slots stands for its cell, which a piece of some pair will take. Moves are
    // only noted as pending until the end, since the simulation reads the board by the old cells.
    std::vector<PiecePtr> slots;
    for (const PiecePtr& piece : board.GridPieces())
    {
        if (piece->GetState() == CMahjongPiece::kCollecting)
            continue;
        piece->ClearShuffleMark();
        // Every piece keeps its own cell unless the deal gives it another.
        piece->SetPendingPosition(piece->GetLayer(), piece->GetRow(), piece->GetColumn());
        // Locked pieces go to the front because the fallback below takes slots from the back and
        // so reaches their cells last.
        if (piece->IsLocked())
            slots.insert(slots.begin(), piece);
        else
            slots.push_back(piece);
    }
    std::vector<SPair> pairs;
    board.PairUpMatches(slots, pairs);
    const auto locked =
        std::find_if(pairs.begin(), pairs.end(), [](const SPair& pair) { return pair.first->IsLocked(); });
    if (locked != pairs.end())
    {
        // Copied before erase makes the iterator invalid. At the end of the list, the locked pair
        // gets the cells that the simulated play clears last.
        const SPair moved = *locked;
        pairs.erase(locked);
        pairs.push_back(moved);
    }
    size_t k = 0;
    auto give = [](const PiecePtr& piece, const PiecePtr& slot)
    {
        if (piece && slot)
            piece->SetPendingPosition(slot->GetLayer(), slot->GetRow(), slot->GetColumn());
    };
    uint64_t checks = 0;
    CSimulatedRemoval removal(board, std::move(slots), checks);
    while (removal.LeftCount() >= 2 && k < pairs.size())
    {
        PiecePtr s1, s2;
        size_t first = 0, second = 0;
        if (PickTwo(removal.FreeCount(), first, second))
        {
            s1 = removal.Free(first);
            s2 = removal.Free(second);
        }
        else
        {
            s1 = removal.Left(removal.LeftCount() - 1);
            s2 = removal.Left(removal.LeftCount() - 2);
        }
        give(pairs[k].first, s1);
        give(pairs[k].second, s2);
        removal.Remove(s1);
        removal.Remove(s2);
        ++k;
    }
    // The cells ran out before the pairs did. The error is only logged, and the moves noted so far
    // are still carried out.
    if (k != pairs.size())
        TARVO_LOG_ERROR(1, "Mahjong shuffle error");
    for (const PiecePtr& piece : board.GridPieces())
        if (piece->GetState() != CMahjongPiece::kCollecting)
        {
            piece->ClearShuffleMark();
            piece->MoveToPendingPosition();
        }
}
} // namespace Tarvo
