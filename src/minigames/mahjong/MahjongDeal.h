#pragma once
// CMahjongDeal: how a mahjong board (CMahjongMinigame, whose header gives
// the rules) deals and shuffles its pieces. It holds the piece types found
// under the board (ordinary, HO item, the special final one) and the pool a
// deal draws from. The deal and the shuffle both go by a simulated removal:
// pairs of pieces that are free once the pairs before them are gone (their
// shuffle mark set) take, pair after pair, a type from the pool (the deal)
// or the cells of a matching pair (the shuffle), so that the board can be
// cleared. Every random choice is one draw of MahjongNextIndex.
//
// Main thread only.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

namespace Tarvo
{
class CHierarchyObject;
class CMahjongMinigame;
class CMahjongPiece;
class CMahjongPieceType;

class CMahjongDeal
{
public:
    using PiecePtr = std::shared_ptr<CMahjongPiece>;
    using TypeList = std::vector<std::weak_ptr<CMahjongPieceType>>;

    // The piece types of the board's subtree, sorted into the three kinds.
    void CollectPieceTypes(CMahjongMinigame& board);
    const TypeList& GetOrdinaryTypes() const { return m_ordinaryTypes; }
    // The types of the pairs to deal for a board of pieceTotal pieces: as
    // many HO pairs as given (the special final pair counting as one; none
    // without HO item types), the rest ordinary (a type of four textures
    // deals two pairs at a draw; none without ordinary types).
    void BuildTypePool(int hoPairs, int pieceTotal);
    const TypeList& GetTypePool() const { return m_typePool; }
    // Makes the board's pieces under the parent ("piece0", "piece1", ...)
    // on the cells of its parsed level and gives them their types. Without
    // a parent, without an ordinary type where the pool needs one, or when a
    // piece cannot be made, nothing is left built and an error names the board.
    bool Deal(CMahjongMinigame& board, const std::shared_ptr<CHierarchyObject>& parent);
    // Gives every remaining piece a pending cell: the pairs, the locked one
    // last, over cells taken free in turn; the pieces then glide there.
    static void Shuffle(const CMahjongMinigame& board);

    // Free while the pieces with a shuffle mark (and collecting ones) count
    // as gone; locks are ignored.
    static bool IsPieceFreeInSimulation(const CMahjongMinigame& board, const PiecePtr& piece);
    static void CollectFreePieces(const CMahjongMinigame& board, const std::vector<PiecePtr>& pieces,
                                  std::vector<PiecePtr>& out, bool includeLocked);
    // How many times the last deal asked whether a piece is free: a few for
    // each piece (each is asked once at the start and again when a piece
    // beside it or on it goes).
    uint64_t GetFreeChecks() const { return m_freeChecks; }

private:
    // Two different entries of a list of count drawn at random (two draws,
    // the first over all entries, the second over the others); false with
    // fewer than two.
    static bool PickTwo(size_t count, size_t& first, size_t& second);

    TypeList m_ordinaryTypes;
    TypeList m_hoTypes;
    std::weak_ptr<CMahjongPieceType> m_finalType;
    TypeList m_typePool;
    uint64_t m_freeChecks = 0;
};
} // namespace Tarvo
