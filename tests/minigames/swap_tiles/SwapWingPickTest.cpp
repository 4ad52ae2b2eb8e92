// The demo's pick-then-place tile boards (demo/Game/swap_wing.kelmmap: the
// mosaic of similar tiles, the house picture of neighbours), played by clicks
// through the rig: a first tap picks a tile and shows it (the tiles it may
// swap with sparkle, the picture's picked tile too), and a tap on a tile that
// may not swap with the pick is answered on the board: the pick goes to that
// tile, and the sparkles with it.
#include "minigames/support/MinigameRig.h"

#include "effects/ParticleEffect2D.h"
#include "minigames/swap_tiles/SwapNeighbours.h"
#include "minigames/swap_tiles/SwapSimilar.h"

#include <functional>
#include <set>
#include <string>
#include <vector>

#ifdef TARVO_DEMO_DIR
namespace SwapWingPickTests
{
using namespace Tarvo;
using namespace Tarvo::Test;

// A tile board of the wing seen through what its rows need: its tiles, its
// pick and its rule.
struct SBoardView
{
    std::vector<std::shared_ptr<CPanel>> tiles;
    std::function<std::shared_ptr<CPanel>()> picked;
    std::function<bool(const std::shared_ptr<CPanel>&, const std::shared_ptr<CPanel>&)> canSwap;
    bool marksThePick = false; // the picked tile sparkles itself
};

template <class Board> SBoardView ViewOf(const std::shared_ptr<Board>& board, bool marksThePick)
{
    using Tile = typename std::decay_t<decltype(board->GetElements())>::value_type::element_type;
    SBoardView view;
    for (const auto& tile : board->GetElements())
        view.tiles.push_back(tile);
    view.picked = [board] { return std::static_pointer_cast<CPanel>(board->GetSelectedElement()); };
    view.canSwap = [board](const std::shared_ptr<CPanel>& a, const std::shared_ptr<CPanel>& b)
    { return board->CanSwap(std::dynamic_pointer_cast<Tile>(a), std::dynamic_pointer_cast<Tile>(b)); };
    view.marksThePick = marksThePick;
    return view;
}

struct SPickRow
{
    const char* name;
    const char* plaque;
    const char* board;
    std::function<SBoardView(MinigameRig&)> view;
};

const SPickRow kRows[] = {
    {"Mosaic", "Screen.Mosaic Plaque", "Screen.Mosaic",
     [](MinigameRig& rig) { return ViewOf(rig.Find<CSwapSimilarMinigame>("Screen.Mosaic"), false); }},
    {"Picture", "Screen.Picture Plaque", "Screen.Picture",
     [](MinigameRig& rig) { return ViewOf(rig.Find<CSwapNeighboursMinigame>("Screen.Picture"), true); }},
};

void PrintTo(const SPickRow& row, std::ostream* out)
{
    *out << row.name;
}

// The tiles whose sparkles play.
std::set<std::shared_ptr<CPanel>> Sparkling(const SBoardView& view)
{
    std::set<std::shared_ptr<CPanel>> out;
    for (const std::shared_ptr<CPanel>& tile : view.tiles)
        for (const std::shared_ptr<CHierarchyObject>& child : tile->GetChildren())
            if (const auto effect = std::dynamic_pointer_cast<CParticleEffect2D>(child); effect && effect->IsEmitting())
                out.insert(tile);
    return out;
}

// What a pick of the tile shows: its partners, and itself where the board marks it.
std::set<std::shared_ptr<CPanel>> PickMarks(const SBoardView& view, const std::shared_ptr<CPanel>& pick)
{
    std::set<std::shared_ptr<CPanel>> out;
    for (const std::shared_ptr<CPanel>& tile : view.tiles)
        if (view.canSwap(tile, pick) || (view.marksThePick && tile == pick))
            out.insert(tile);
    return out;
}

std::string Names(const std::set<std::shared_ptr<CPanel>>& tiles)
{
    std::string out;
    for (const std::shared_ptr<CPanel>& tile : tiles)
        out += (out.empty() ? "" : ", ") + tile->GetName();
    return "{" + out + "}";
}

class SwapWingPickTest : public MinigameRig, public testing::WithParamInterface<SPickRow>
{
};

TEST_P(SwapWingPickTest, APickShowsAndARefusedTapMovesThePickThatShows)
{
    const SPickRow& row = GetParam();
    Boot("../../../demo/Game/swap_wing.kelmmap", 1);
    ASSERT_FALSE(HasFatalFailure());
    Click(row.plaque);
    ASSERT_EQ(Count("trigger", std::string("Minigame started ") + row.name), 1) << testing::PrintToString(Journal());
    const SBoardView view = row.view(*this);
    ASSERT_EQ(view.tiles.size(), 9u);
    EXPECT_EQ(Sparkling(view), (std::set<std::shared_ptr<CPanel>>{})) << "nothing sparkles before a pick";

    const std::shared_ptr<CPanel> first = view.tiles.front();
    Click(std::string(row.board) + "." + first->GetName());
    ASSERT_EQ(view.picked(), first);
    const std::set<std::shared_ptr<CPanel>> shown = PickMarks(view, first);
    ASSERT_FALSE(shown.empty());
    EXPECT_EQ(Names(Sparkling(view)), Names(shown)) << "the pick shows";

    std::shared_ptr<CPanel> refused;
    for (const std::shared_ptr<CPanel>& tile : view.tiles)
        if (!refused && tile != first && !view.canSwap(tile, first))
            refused = tile;
    ASSERT_NE(refused, nullptr);
    const size_t mark = Journal().size();
    Click(std::string(row.board) + "." + refused->GetName());
    EXPECT_EQ(view.picked(), refused) << "the refused tap picks the tile tapped";
    EXPECT_EQ(Names(Sparkling(view)), Names(PickMarks(view, refused))) << "and shows it";
    for (size_t i = mark; i < Journal().size(); ++i)
        EXPECT_NE(Journal()[i].kind, "trigger") << Journal()[i];
}

INSTANTIATE_TEST_SUITE_P(Boards, SwapWingPickTest, testing::ValuesIn(kRows),
                         [](const testing::TestParamInfo<SPickRow>& info) { return std::string(info.param.name); });
} // namespace SwapWingPickTests
#endif
