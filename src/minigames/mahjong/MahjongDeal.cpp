#include "minigames/mahjong/MahjongDeal.h"

#include "game/services/HiddenObjectService.h"
#include "io/IHierarchy.h"
#include "kernel/Log.h"
#include "minigames/mahjong/MahjongMinigame.h"
#include "minigames/mahjong/MahjongPiece.h"
#include "minigames/mahjong/MahjongPieceType.h"

#include <algorithm>
#include <string>

namespace Tarvo
{
namespace
{
bool IsGoneInSimulation(const std::shared_ptr<CMahjongPiece>& piece)
{
    return !piece || piece->HasShuffleMark() || piece->GetState() == CMahjongPiece::kCollecting;
}

template <class T> void EraseFirst(std::vector<T>& list, const T& value)
{
    const auto at = std::find(list.begin(), list.end(), value);
    if (at != list.end())
        list.erase(at);
}

void ApplyDealtType(const std::shared_ptr<CMahjongPiece>& piece, CMahjongPieceType& type, bool texture)
{
    if (texture)
        piece->SetTextureName(type.GetNextTexture());
    piece->SetHitmapFile(type.GetHitmapFile());
    if (type.IsHOItem())
        piece->SetHOPicker(true);
}
} // namespace

bool CMahjongDeal::PickTwo(const std::vector<PiecePtr>& from, PiecePtr& first, PiecePtr& second)
{
    if (from.size() < 2)
        return false;
    const int n = int(from.size());
    const int i1 = MahjongNextIndex(n);
    int i2 = MahjongNextIndex(n - 1);
    if (i2 >= i1)
        ++i2;
    first = from[size_t(i1)];
    second = from[size_t(i2)];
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
        if (type->IsSpecialFinalItem())
            m_finalType = type;
        else if (type->IsHOItem())
            m_hoTypes.push_back(type);
        else
            m_ordinaryTypes.push_back(type);
    }
}

void CMahjongDeal::BuildTypePool(int hoPairs, int pieceTotal)
{
    m_typePool.clear();
    const bool hasFinal = m_finalType.lock() != nullptr;
    // Without HO item types the HO pairs are dealt as ordinary pairs.
    const int h = m_hoTypes.empty() ? 0 : (hasFinal ? hoPairs - 1 : hoPairs);
    for (int i = 0; i < h; ++i)
        m_typePool.push_back(m_hoTypes[size_t(MahjongNextIndex(int(m_hoTypes.size())))]);
    int p = (hasFinal ? pieceTotal - 2 : pieceTotal) / 2 - std::max(h, 0);
    if (m_ordinaryTypes.empty())
        return;
    while (p > 0)
    {
        const std::weak_ptr<CMahjongPieceType>& type =
            m_ordinaryTypes[size_t(MahjongNextIndex(int(m_ordinaryTypes.size())))];
        m_typePool.push_back(type);
        --p;
        const std::shared_ptr<CMahjongPieceType> locked = type.lock();
        if (locked && locked->GetTextureCount() == 4 && p > 0)
        {
            m_typePool.push_back(type);
            --p;
        }
    }
}

bool CMahjongDeal::Deal(CMahjongMinigame& board, const std::shared_ptr<CHierarchyObject>& parent)
{
    if (!parent || m_ordinaryTypes.empty())
    {
        TARVO_LOG_ERROR(1, "%s: no board is built: %s", board.GetFullName().c_str(),
                        !parent ? "\"Piece parent\" is not set" : "it has no ordinary piece type");
        return false;
    }
    board.SizeGrid();
    BuildTypePool(GetHiddenObjectService().GetItemsLeftToFind(), board.GetPieceTotal());
    std::vector<PiecePtr> undealt;
    int made = 0;
    for (int l = 0; l < board.GetLayerCount(); ++l)
        for (int c = 0; c < board.GetColumnCount(); ++c)
            for (int r = 0; r < board.GetRowCount(); ++r)
            {
                if (!board.IsPieceCell(l, r, c))
                    continue;
                const auto piece = std::dynamic_pointer_cast<CMahjongPiece>(
                    parent->CreateChild("CMahjongPiece", "piece" + std::to_string(made)));
                if (!piece)
                {
                    TARVO_LOG_ERROR(1, "%s: no board is built: a piece could not be made under %s",
                                    board.GetFullName().c_str(), parent->GetFullName().c_str());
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
    while (undealt.size() >= 3 && !m_typePool.empty())
    {
        std::vector<PiecePtr> free;
        CollectFreePieces(board, undealt, free, true);
        PiecePtr a, b;
        if (!PickTwo(free, a, b))
        {
            a = undealt[0];
            b = undealt[1];
        }
        const size_t entry = size_t(MahjongNextIndex(int(m_typePool.size())));
        if (const std::shared_ptr<CMahjongPieceType> type = m_typePool[entry].lock())
        {
            ApplyDealtType(a, *type, true);
            ApplyDealtType(b, *type, true);
        }
        a->SetShuffleMark();
        b->SetShuffleMark();
        EraseFirst(undealt, a);
        EraseFirst(undealt, b);
        m_typePool.erase(m_typePool.begin() + std::ptrdiff_t(entry));
    }
    if (undealt.size() >= 2)
    {
        if (const std::shared_ptr<CMahjongPieceType> final = m_finalType.lock())
            for (size_t i = 0; i < 2; ++i)
            {
                undealt[i]->SetTextureName(final->GetTexture(0));
                undealt[i]->SetHitmapFile(final->GetHitmapFile());
                undealt[i]->SetHOPicker(true);
                if (final->GetTextureCount() > 1)
                    undealt[i]->SetLocked(true, final->GetTexture(1), nullptr);
            }
        else if (!m_typePool.empty())
            if (const std::shared_ptr<CMahjongPieceType> type = m_typePool.front().lock())
                for (size_t i = 0; i < 2; ++i)
                    ApplyDealtType(undealt[i], *type, true);
    }
    for (const PiecePtr& piece : board.GridPieces())
        piece->ClearShuffleMark();
    return true;
}

bool CMahjongDeal::IsPieceFreeInSimulation(const CMahjongMinigame& board, const PiecePtr& piece)
{
    const int layers = board.GetLayerCount();
    if (!piece || piece->GetLayer() >= layers)
        return false;
    const int l = piece->GetLayer(), r = piece->GetRow(), c = piece->GetColumn();
    if (l + 1 < layers && !IsGoneInSimulation(board.GetPieceAt(l + 1, r, c)))
        return false;
    return c == 0 || c == board.GetColumnCount() - 1 || IsGoneInSimulation(board.GetPieceAt(l, r, c - 1)) ||
           IsGoneInSimulation(board.GetPieceAt(l, r, c + 1));
}

void CMahjongDeal::CollectFreePieces(const CMahjongMinigame& board, const std::vector<PiecePtr>& pieces,
                                     std::vector<PiecePtr>& out, bool includeLocked)
{
    for (const PiecePtr& piece : pieces)
        if ((includeLocked || !piece->IsLocked()) && IsPieceFreeInSimulation(board, piece))
            out.push_back(piece);
}

void CMahjongDeal::Shuffle(const CMahjongMinigame& board)
{
    using SPair = CMahjongMinigame::SPair;
    std::vector<PiecePtr> slots;
    for (const PiecePtr& piece : board.GridPieces())
    {
        if (piece->GetState() == CMahjongPiece::kCollecting)
            continue;
        piece->ClearShuffleMark();
        // Every piece keeps its own cell unless the deal gives it another.
        piece->SetPendingPosition(piece->GetLayer(), piece->GetRow(), piece->GetColumn());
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
    while (slots.size() >= 2 && k < pairs.size())
    {
        std::vector<PiecePtr> free;
        CollectFreePieces(board, slots, free, true);
        PiecePtr s1, s2;
        if (!PickTwo(free, s1, s2))
        {
            s1 = slots[slots.size() - 1];
            s2 = slots[slots.size() - 2];
        }
        give(pairs[k].first, s1);
        give(pairs[k].second, s2);
        s1->SetShuffleMark();
        s2->SetShuffleMark();
        EraseFirst(slots, s1);
        EraseFirst(slots, s2);
        ++k;
    }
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
