#pragma once
// The rig of the tile-board tests: a 3 x 3 board "Screen.<Name>" of tiles
// T0..T8 (tests/fixtures/minigames/swap_*.kelmmap), launched by the plaque.
#include "kernel/Profiler.h"
#include "minigames/support/MinigameRig.h"
#include "support/LogCapture.h"

#include <cstdlib>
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
    // Launches the board and gives how many times the launch wrote an
    // object's record (the profiler's hits of the hierarchy's "SAVE" section,
    // from its per-function report); -1 when the report has no such line.
    int RecordsWrittenByLaunch()
    {
        Profiler::Restart();
        Launch();
        LogCapture capture;
        Profiler::Report();
        const std::string label = "SAVE" + std::string(45 - 4, ' ') + ":";
        for (const std::string& line : capture.Lines())
        {
            const size_t at = line.find(":I:5: " + label);
            const size_t hits = line.rfind(" hits");
            if (at == std::string::npos || hits == std::string::npos || hits + 5 != line.size())
                continue;
            const size_t number = line.rfind('#', hits);
            return number == std::string::npos ? -1 : std::atoi(line.c_str() + number + 1);
        }
        return -1;
    }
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
