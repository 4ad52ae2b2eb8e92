// The demo's pick-then-place boards of the swap wing (demo/Game/
// swap_wing.kelmmap: the mosaic of similar tiles, the house picture of
// neighbours, the snow dome's faces), played by clicks through the rig: a
// first tap picks a piece and shows it (the tiles it may swap with sparkle,
// the picture's picked tile too; the dome tints the picked face and its
// neighbours), and a tap on a piece that may not swap with the pick is
// answered on the board: the pick goes to that piece, and its marks with it.
#include "minigames/support/MinigameRig.h"

#include "effects/ParticleEffect2D.h"
#include "minigames/core/MinigameLookup.h"
#include "minigames/swap_tiles/SwapNeighbours.h"
#include "minigames/swap_tiles/SwapSimilar.h"
#include "minigames/snow_dome/Snowdome.h"

#include <algorithm>
#include <functional>
#include <set>
#include <string>
#include <vector>

#ifdef TARVO_DEMO_DIR
namespace SwapWingPickTests
{
using namespace Tarvo;
using namespace Tarvo::Test;

// Whether one of the tile's sparkles plays.
bool Sparkles(const std::shared_ptr<CPanel>& tile)
{
    for (const std::shared_ptr<CHierarchyObject>& child : tile->GetChildren())
        if (const auto effect = std::dynamic_pointer_cast<CParticleEffect2D>(child); effect && effect->IsEmitting())
            return true;
    return false;
}

// A board of the wing seen through what its rows need: its pieces, its pick,
// its rule and its marks.
struct SBoardView
{
    std::vector<std::shared_ptr<CPanel>> tiles;
    std::function<std::shared_ptr<CPanel>()> picked;
    std::function<bool(const std::shared_ptr<CPanel>&, const std::shared_ptr<CPanel>&)> canSwap;
    bool marksThePick = false; // the picked piece shows a mark itself
    std::function<bool(const std::shared_ptr<CPanel>&)> marked = Sparkles;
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
    const char* name; // the minigame's
    const char* test; // the row's
    const char* plaque;
    const char* board;
    std::function<SBoardView(MinigameRig&)> view;
};

SBoardView DomeView(const std::shared_ptr<CSnowdomeMinigame>& dome)
{
    SBoardView view;
    std::vector<std::shared_ptr<CSnowdomeElement>> faces;
    CollectOfClass<CSnowdomeElement>(*dome, faces);
    view.tiles.assign(faces.begin(), faces.end());
    view.picked = [dome] { return std::static_pointer_cast<CPanel>(dome->GetSelectedElement()); };
    view.canSwap = [dome](const std::shared_ptr<CPanel>& a, const std::shared_ptr<CPanel>& b)
    {
        std::vector<std::shared_ptr<CSnowdomeElement>> neighbours;
        dome->GetNeighbours(std::dynamic_pointer_cast<CSnowdomeElement>(b), neighbours);
        return std::find(neighbours.begin(), neighbours.end(), a) != neighbours.end();
    };
    view.marksThePick = true;
    view.marked = [](const std::shared_ptr<CPanel>& face)
    {
        const color& tint = face->GetColor();
        return tint.r != 1.0f || tint.g != 1.0f || tint.b != 1.0f;
    };
    return view;
}

const SPickRow kRows[] = {
    {"Mosaic", "Mosaic", "Screen.Mosaic Plaque", "Screen.Mosaic",
     [](MinigameRig& rig) { return ViewOf(rig.Find<CSwapSimilarMinigame>("Screen.Mosaic"), false); }},
    {"Picture", "Picture", "Screen.Picture Plaque", "Screen.Picture",
     [](MinigameRig& rig) { return ViewOf(rig.Find<CSwapNeighboursMinigame>("Screen.Picture"), true); }},
    {"Snow Dome", "SnowDome", "Screen.Dome Plaque", "Screen.Snow Dome",
     [](MinigameRig& rig) { return DomeView(rig.Find<CSnowdomeMinigame>("Screen.Snow Dome")); }},
};

void PrintTo(const SPickRow& row, std::ostream* out)
{
    *out << row.test;
}

// The pieces that show a mark.
std::set<std::shared_ptr<CPanel>> Marked(const SBoardView& view)
{
    std::set<std::shared_ptr<CPanel>> out;
    for (const std::shared_ptr<CPanel>& tile : view.tiles)
        if (view.marked(tile))
            out.insert(tile);
    return out;
}

// What a pick of the piece shows: its partners, and itself where the board marks it.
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
    ASSERT_GE(view.tiles.size(), 9u);
    EXPECT_EQ(Marked(view), (std::set<std::shared_ptr<CPanel>>{})) << "nothing is marked before a pick";

    const std::shared_ptr<CPanel> first = view.tiles.front();
    Click(std::string(row.board) + "." + first->GetName());
    ASSERT_EQ(view.picked(), first);
    const std::set<std::shared_ptr<CPanel>> shown = PickMarks(view, first);
    ASSERT_FALSE(shown.empty());
    EXPECT_EQ(Names(Marked(view)), Names(shown)) << "the pick shows";

    std::shared_ptr<CPanel> refused;
    for (const std::shared_ptr<CPanel>& tile : view.tiles)
        if (!refused && tile != first && !view.canSwap(tile, first))
            refused = tile;
    ASSERT_NE(refused, nullptr);
    const size_t mark = Journal().size();
    Click(std::string(row.board) + "." + refused->GetName());
    EXPECT_EQ(view.picked(), refused) << "the refused tap picks the tile tapped";
    EXPECT_EQ(Names(Marked(view)), Names(PickMarks(view, refused))) << "and shows it";
    for (size_t i = mark; i < Journal().size(); ++i)
        EXPECT_NE(Journal()[i].kind, "trigger") << Journal()[i];
}

INSTANTIATE_TEST_SUITE_P(Boards, SwapWingPickTest, testing::ValuesIn(kRows),
                         [](const testing::TestParamInfo<SPickRow>& info) { return std::string(info.param.test); });
} // namespace SwapWingPickTests
#endif
