#pragma once
// The rig of the tile-board tests: a 3 x 3 board "Screen.<Name>" of tiles
// T0..T8 (tests/fixtures/minigames/swap_*.kelmmap), launched by the plaque.
#include "minigames/support/MinigameRig.h"

#include <memory>
#include <string>
#include <vector>

namespace Tarvo::Test
{
template <class BoardClass, class TileClass> class SwapBoardRig : public MinigameRig
{
protected:
    SwapBoardRig(std::string scene, std::string name) : m_scene(std::move(scene)), m_name(std::move(name)) {}

    void SetUp() override
    {
        Boot(m_scene, 1);
        ASSERT_FALSE(HasFatalFailure());
    }
    void Launch()
    {
        Click("Screen.Plaque");
        ASSERT_EQ(Count("trigger", "Minigame started " + m_name), 1) << testing::PrintToString(Journal());
    }
    std::string TileAt(int index) const { return "Screen." + m_name + ".T" + std::to_string(index); }
    std::shared_ptr<BoardClass> Board() const { return Find<BoardClass>("Screen." + m_name); }
    std::shared_ptr<TileClass> T(int index) const { return Find<TileClass>(TileAt(index)); }
    int Finishes() const { return Count("trigger", "Minigame finished " + m_name); }
    // The tiles whose place is not their "Correct location".
    std::vector<int> Misplaced() const
    {
        std::vector<int> out;
        for (int i = 0; i < 9; ++i)
            if (T(i)->GetRestPosition().x != T(i)->GetCorrectLocation().x ||
                T(i)->GetRestPosition().y != T(i)->GetCorrectLocation().y)
                out.push_back(i);
        return out;
    }

private:
    std::string m_scene;
    std::string m_name;
};
} // namespace Tarvo::Test
