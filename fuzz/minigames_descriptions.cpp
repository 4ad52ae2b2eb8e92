// The minigames' description texts and saved states, read by the boards they
// set up: the input's first line names a row of the table below (a puzzle of
// the minigame tests' fixtures and one of its text properties), the rest of
// the input is the property's text. Every object of the row's class in the
// fixture is given the text, the location is entered, each minigame of it is
// launched and played for a few frames, skipped and played on, and the
// location is left and torn down. A set-up ends in time and in bounded
// memory whatever the text (the boards refuse what is past their limits),
// and tearing down leaves no object of the location alive.
#include "MinigameFuzzSupport.h"

#include "core/Kelm.h"
#include "io/MemoryStream.h"
#include "minigames/MinigamesLibrary.h"
#include "minigames/core/BaseMinigame.h"
#include "project/Project.h"
#include "scene/Hierarchy.h"
#include "scene/HierarchyObject.h"
#include "widgets/WidgetSupport.h"

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

using namespace Tarvo;
using Fuzz::Check;

namespace
{
struct SRow
{
    const char* fixture;
    const char* className;
    const char* property;
};

// Descriptions, then saved states.
const std::map<std::string, SRow> kRows = {
    {"shapes_board", {"shapes_fit.kelmmap", "CShapesFitMinigame", "Board Desc"}},
    {"shapes_blocks", {"shapes_fit.kelmmap", "CShapesFitMinigame", "Blocks Desc"}},
    {"shapes_sets", {"shapes_fit.kelmmap", "CShapesFitMinigame", "Sets of blocks with events"}},
    {"maze", {"maze.kelmmap", "CMazeMinigame", "Board"}},
    {"mahjong", {"mahjong_stack.kelmmap", "CMahjongMinigame", "Level description"}},
    {"sokoban_board", {"sokoban.kelmmap", "CSokobanBoard", "Board Layout"}},
    {"sokoban_object", {"sokoban.kelmmap", "CSokobanBlock", "Object Layout"}},
    {"sokoban_trap", {"sokoban_trap.kelmmap", "CSokobanTrap", "Trap Layout"}},
    {"slider_board", {"slider.kelmmap", "CSliderBoard", "Board Layout"}},
    {"slider_block", {"slider.kelmmap", "CSliderBlock", "Block Layout"}},
    {"magic_square", {"magic_square.kelmmap", "CMagicSquareMinigame", "Board Layout"}},
    {"magic_square_size", {"magic_square.kelmmap", "CMagicSquareMinigame", "Size"}},
    {"visit_once", {"visit_once.kelmmap", "CVisitOnceMinigame", "Graph Connections"}},
    {"rings", {"rings.kelmmap", "CRingsMinigame", "Partners description"}},
    {"ball_drop", {"ball_drop.kelmmap", "CBallDropMinigame", "Board description"}},
    {"rolling_balls", {"rolling_balls.kelmmap", "CRollingBallsMinigame", "Board description"}},
    {"relief_size", {"relief.kelmmap", "CReliefMinigame", "Horizontal Pieces"}},
    {"relief_state", {"relief.kelmmap", "CReliefMinigame", "Save String"}},
    {"cables_matrix", {"cables.kelmmap", "CCablesMinigame", "Connected Matrix"}},
    {"cables_order", {"cables.kelmmap", "CCablesMinigame", "Textures Order"}},
    {"find_path_route", {"find_path.kelmmap", "CFindPathMinigame", "Walked route"}},
    {"find_path_reached", {"find_path.kelmmap", "CFindPathMinigame", "Reached checkpoints"}},
    {"magic_square_state", {"magic_square.kelmmap", "CMagicSquareMinigame", "Current state "}},
};

constexpr float kStep = 1.0f / 64.0f;

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    Fuzz::QuietLog();
    const std::shared_ptr<CProject>& project = Fuzz::MinigameProject();
    const std::string input(reinterpret_cast<const char*>(data), size);
    const size_t lineEnd = input.find('\n');
    const auto row = kRows.find(input.substr(0, lineEnd));
    if (row == kRows.end())
        return 0;
    const std::string text = lineEnd == std::string::npos ? std::string() : input.substr(lineEnd + 1);
    // The project is an object too: what lives before the input lives after it.
    const int alive = CHierarchyObject::GetLiveObjectCount();
    {
        std::vector<uint8_t> bytes = Fuzz::MinigameFixture(row->second.fixture);
        const std::shared_ptr<CHierarchy> scene = CHierarchy::Create(false);
        scene->SetName("Fuzz");
        scene->SetProject(project);
        Check(scene->LoadFromXml(std::make_shared<CMemoryStreamReader>(&bytes, row->second.fixture), true));
        std::vector<std::shared_ptr<IHierarchyObject>> objects;
        scene->GetAllObjects(objects);
        std::vector<std::shared_ptr<CBaseMinigame>> minigames;
        for (const std::shared_ptr<IHierarchyObject>& object : objects)
        {
            const auto rtti = std::dynamic_pointer_cast<CHierarchyObject>(object);
            if (rtti && rtti->GetClassName() == row->second.className)
                SetPropertyValue(*rtti, row->second.property, text);
            if (auto minigame = std::dynamic_pointer_cast<CBaseMinigame>(object))
                minigames.push_back(std::move(minigame));
        }
        scene->EnterLocation();
        for (const std::shared_ptr<CBaseMinigame>& minigame : minigames)
            minigame->LaunchGame();
        Fuzz::PlayFrames(*scene, 8, kStep);
        for (const std::shared_ptr<CBaseMinigame>& minigame : minigames)
            minigame->InvokeSkip();
        Fuzz::PlayFrames(*scene, 8, kStep);
        scene->LeaveLocation();
        minigames.clear();
        objects.clear();
        scene->Finalize();
    }
    Check(CHierarchyObject::GetLiveObjectCount() == alive);
    return 0;
}
