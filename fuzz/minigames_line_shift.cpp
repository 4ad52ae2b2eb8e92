// Fuzzes the line-shift boards' settings: the input's first line names the
// board ("portal" or "mosaic", a puzzle of the minigame tests' fixtures), each
// further line is either "<property>=<value>", given to the board before its
// location is entered, or ">" and a command the board is sent while it plays
// ("h:0:1", "v:2:-1"). The location is entered, the board launched, sent its
// commands and played for a few frames, fast-forwarded, skipped and played
// on, and the location is left and torn down. Whatever the settings, the
// set-up ends in time and in bounded memory (the boards refuse sizes past
// their limits), and tearing down leaves no object of the location alive.
#include "MinigameFuzzSupport.h"

#include "core/Kelm.h"
#include "io/MemoryStream.h"
#include "minigames/MinigamesLibrary.h"
#include "minigames/line_shift/Mosaic.h"
#include "minigames/line_shift/Portal.h"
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
struct SLineShiftBoard
{
    const char* fixture;
    const char* className;
};

const std::map<std::string, SLineShiftBoard> kLineShiftBoards = {
    {"portal", {"portal.kelmmap", "CPortalMinigame"}},
    {"mosaic", {"mosaic.kelmmap", "CSwitchableMosaicMinigame"}},
};

// Settings and commands past these are not read: each one is a line of text.
constexpr size_t kLineShiftMaxLines = 64;
constexpr float kLineShiftStep = 1.0f / 30.0f;

void SendLineShiftCommand(CBaseMinigame& board, const std::string& command)
{
    if (auto* portal = dynamic_cast<CPortalMinigame*>(&board))
        portal->ReceiveCustomValue(command);
    else if (auto* mosaic = dynamic_cast<CSwitchableMosaicMinigame*>(&board))
        mosaic->ReceiveCustomValue(command);
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    Fuzz::QuietLog();
    if (size > (1u << 16))
        return 0;
    const std::shared_ptr<CProject>& project = Fuzz::MinigameProject();
    const std::string input(reinterpret_cast<const char*>(data), size);
    std::vector<std::string> lines;
    for (size_t start = 0; start <= input.size() && lines.size() <= kLineShiftMaxLines;)
    {
        const size_t end = std::min(input.find('\n', start), input.size());
        lines.push_back(input.substr(start, end - start));
        start = end + 1;
    }
    const auto board = kLineShiftBoards.find(lines.front());
    if (board == kLineShiftBoards.end())
        return 0;
    std::vector<std::pair<std::string, std::string>> settings;
    std::vector<std::string> commands;
    for (size_t i = 1; i < lines.size(); ++i)
    {
        if (!lines[i].empty() && lines[i][0] == '>')
            commands.push_back(lines[i].substr(1));
        else if (const size_t equals = lines[i].find('='); equals != std::string::npos)
            settings.emplace_back(lines[i].substr(0, equals), lines[i].substr(equals + 1));
    }
    // The project is an object too: what lives before the input lives after it.
    const int alive = CHierarchyObject::GetLiveObjectCount();
    {
        std::vector<uint8_t> bytes = Fuzz::MinigameFixture(board->second.fixture);
        const std::shared_ptr<CHierarchy> scene = CHierarchy::Create(false);
        scene->SetName("Fuzz");
        scene->SetProject(project);
        Check(scene->LoadFromXml(std::make_shared<CMemoryStreamReader>(&bytes, board->second.fixture), true));
        std::vector<std::shared_ptr<IHierarchyObject>> objects;
        scene->GetAllObjects(objects);
        std::vector<std::shared_ptr<CBaseMinigame>> minigames;
        for (const std::shared_ptr<IHierarchyObject>& object : objects)
        {
            auto minigame = std::dynamic_pointer_cast<CBaseMinigame>(object);
            if (!minigame)
                continue;
            // The board sets up again as a loaded scene does, with the settings.
            if (minigame->GetClassName() == board->second.className)
            {
                for (const auto& [property, value] : settings)
                    SetPropertyValue(*minigame, property, value);
                minigame->OnLoad();
            }
            minigames.push_back(std::move(minigame));
        }
        scene->EnterLocation();
        for (const std::shared_ptr<CBaseMinigame>& minigame : minigames)
            minigame->LaunchGame();
        Fuzz::PlayFrames(*scene, 2, kLineShiftStep);
        for (const std::string& command : commands)
        {
            for (const std::shared_ptr<CBaseMinigame>& minigame : minigames)
                SendLineShiftCommand(*minigame, command);
            Fuzz::PlayFrames(*scene, 2, kLineShiftStep);
        }
        Fuzz::PlayFrames(*scene, 8, kLineShiftStep);
        for (const std::shared_ptr<CBaseMinigame>& minigame : minigames)
            minigame->FastForward();
        Fuzz::PlayFrames(*scene, 2, kLineShiftStep);
        for (const std::shared_ptr<CBaseMinigame>& minigame : minigames)
            minigame->InvokeSkip();
        Fuzz::PlayFrames(*scene, 8, kLineShiftStep);
        scene->LeaveLocation();
        minigames.clear();
        objects.clear();
        scene->Finalize();
    }
    Check(CHierarchyObject::GetLiveObjectCount() == alive);
    return 0;
}
