/*
 * Turns released keys and a typed console line into debugging actions. ExecuteCheats is the gate:
 * it tests the cheats switch, handles the keys, then takes the console line if one was requested.
 * The other methods do not test the switch themselves, so they act whenever they are called. A
 * line goes through the fixed commands first, then the cheat words of scenes and game contents,
 * and last to the scene objects; a matching word ends the search and leaves its node in
 * m_cheatTarget.
 */
#include "project/Project.h"

#include "audio/AudioDevice.h"
#include "audio/MusicManager.h"
#include "audio/SoundManager.h"
#include "core/DeviceTypes.h"
#include "core/Kelm.h"
#include "core/PlatformServices.h"
#include "gfx/GfxChart2D.h"
#include "gfx/GfxRenderer.h"
#include "gfx/GfxScene.h"
#include "input/Cursor.h"
#include "input/Input.h"
#include "io/IHierarchy.h"
#include "kernel/Log.h"
#include "objects/DebugConsole.h"
#include "project/Achievements.h"
#include "project/GameContent.h"
#include "reflection/RttiSystem.h"
#include "scene/HierarchyObject.h"
#include "scene/ObjectCollection.h"

#include <cstring>

// The developer's cheats: the console line, cheat keys, commands and words,
// and the lines offered to every scene object. Nothing here acts unless the
// project's cheats switch is on.
namespace Tarvo
{
namespace
{
// One value for the whole program rather than a member of CProject; the F4 cheat key flips it
// through the setter below.
bool g_hoDebugDisplay = false;

// Engine key codes of the cheat keys.
constexpr int kKeyB = 37;
constexpr int kKeyI = 44;
constexpr int kKeyM = 48;
constexpr int kKeyF4 = 85;
constexpr int kKeyF6 = 87;
constexpr int kKeyDeviceHome = 131;

// Touch emulated from the mouse, the converted events replacing the originals.
constexpr uint8_t kTouchEmulation = EmulationMode::Mobile;
// Stops the build if the value of EmulationMode::Mobile ever changes, since the number is what
// reaches SetEmulationMode.
static_assert(kTouchEmulation == 34, "the touch emulation mode of the cheat key");

// The frame-time chart: five series (the frame timings) of 301 samples.
constexpr uint32_t kChartSeries = 5;
constexpr uint32_t kChartSamples = 301;
constexpr uint32_t kChartDrawGroup = 15;
constexpr uint32_t kChartDrawOrder = 168000;
// Indexed by series number in ToggleFrameTimeChart, so a change of kChartSeries needs a matching
// change here.
const color kChartColors[kChartSeries] = {
    color(0.0f, 139.0f / 255.0f, 139.0f / 255.0f, 0.6f),
    color(107.0f / 255.0f, 142.0f / 255.0f, 35.0f / 255.0f, 0.6f),
    color(106.0f / 255.0f, 90.0f / 255.0f, 205.0f / 255.0f, 0.6f),
    color(1.0f, 69.0f / 255.0f, 0.0f, 0.6f),
    color(0.8f, 0.8f, 0.0f, 0.6f),
};

// compare clamps the count to the length of the line, so a line shorter than the prefix is simply
// unequal: "aud" against "audio " gives false, and an empty line is no error.
bool StartsWith(const std::string& line, const char* prefix)
{
    return line.compare(0, std::strlen(prefix), prefix) == 0;
}

// The platform services "clear achievements" resets, in order: 0 the
// platform's own, 2 the social network's, 1 the game centre's.
std::vector<int32_t> SelectAchievementServices(const std::string& argument)
{
    if (argument.empty() || argument == "all")
        return {0, 2, 1};
    // "none" leaves out the two extra services only; service 0 is still reset.
    if (argument == "none")
        return {0};
    if (argument == "facebook")
        return {2};
    if (argument == "gamecenter")
        return {1};
    // An unknown word selects no service, so a mistyped argument resets nothing.
    return {};
}

// Null when there is no engine object or it has no renderer, so each caller tests the result.
std::shared_ptr<IGfxRenderer> Renderer()
{
    IKelm* const kelm = CKelm::Kelm();
    return kelm != nullptr ? kelm->GetRenderer() : nullptr;
}
} // namespace

bool CProject::GetHODebugDisplay()
{
    return g_hoDebugDisplay;
}

void CProject::SetHODebugDisplay(bool on)
{
    g_hoDebugDisplay = on;
}

// Does nothing outside a game content. The wait for the content's task comes before the menu
// switch, so the switch is not requested while that task is still pending.
void CProject::ReturnToMainMenu()
{
    const std::shared_ptr<CProject_GameContent> content = GetCurrentGameContent();
    if (!content)
        return;
    content->WaitForAsyncTask();
    HideLocationDialog();
    GoToMainMenu();
}

void CProject::ExecuteCheats()
{
    if (!m_cheatsEnabled)
    {
        // A request raised while the switch is off is never carried over.
        m_consoleCommandRequested = false;
        return;
    }
    IKelm* const kelm = CKelm::Kelm();
    const std::shared_ptr<IInput> input = kelm != nullptr ? kelm->GetInput() : nullptr;
    // Tested apart from the other keys, so F6 works even when another combination is released in
    // the same frame.
    if (input && input->WasKeyReleased(kKeyF6))
        ToggleFrameTimeChart();
    if (input)
        ExecuteCheatKeys();

    if (!m_consoleCommandRequested)
        return;
    const std::shared_ptr<CConsole> console = CConsole::GetInstance();
    // A copy is needed: the console's input line is emptied below, before the text is tried as a
    // cheat.
    const std::string line = console->GetInputLine();
    // Lowered before the command runs, so a request raised by the command itself survives until
    // the next call.
    m_consoleCommandRequested = false;
    // The console gets the line first, even an empty one; the cheats then see the same text
    // whatever the console did with it.
    console->ExecuteCommand(line);
    console->SetInputLine(std::string());
    if (line.empty())
        return;
    ExecuteCheatLine(line);
}

// m_frameTimeChart doubles as the on/off state: set means shown, so the same key creates the chart
// and drops it.
void CProject::ToggleFrameTimeChart()
{
    const std::shared_ptr<IGfxRenderer> renderer = Renderer();
    const std::shared_ptr<IGfxScene2D> scene = renderer ? renderer->GetDebugScene() : nullptr;
    if (m_frameTimeChart)
    {
        // The chart is released even when the debug scene is gone, otherwise the toggle would stay
        // stuck in the on state.
        if (scene)
            scene->RemoveObject(std::dynamic_pointer_cast<CGfxObject>(m_frameTimeChart));
        m_frameTimeChart.reset();
        return;
    }
    if (!renderer)
        return;
    const std::shared_ptr<IGfxChart2D> chart = renderer->CreateChart2D();
    if (!chart)
        return;
    m_frameTimeChart = chart;
    if (scene)
        scene->AddObject(std::dynamic_pointer_cast<CGfxObject>(chart));
    chart->SetDrawPriority(kChartDrawGroup);
    chart->SetDrawOrder(kChartDrawOrder);
    chart->LoadResources();
    chart->SetTransform(matrix4().SetTranslation(vec3(30.0f, 30.0f, 0.0f)));
    chart->SetWidth(300.0f);
    chart->SetHeight(200.0f);
    chart->SetVisible(true);
    chart->SetBandCount(10);
    chart->SetMinValue(0);
    chart->SetMaxValue(100);
    chart->Setup(kChartSeries, kChartSamples);
    for (uint32_t series = 0; series < kChartSeries; ++series)
        chart->SetSeriesColor(series, kChartColors[series]);
}

void CProject::ExecuteCheatKeys()
{
    IKelm* const kelm = CKelm::Kelm();
    const std::shared_ptr<IInput> input = kelm != nullptr ? kelm->GetInput() : nullptr;
    if (!input)
        return;
    const bool control = input->IsControlDown();
    const bool alt = input->IsAltDown();
    // The first combination whose keys match takes the frame, whether or not
    // it then does anything.
    if (control && input->WasKeyReleased(kKeyM))
    {
        ReturnToMainMenu();
    }
    else if (control && alt && input->WasKeyReleased(kKeyI))
    {
        // Any non-zero mode goes back to 0, and 0 goes to 34, so a mode set elsewhere is switched
        // off first.
        const uint8_t mode = input->GetEmulationMode() != 0 ? 0 : kTouchEmulation;
        input->SetEmulationMode(mode);
        // The cursor is rebuilt after the mode is set because it is given the mode read back from
        // the input. kelm cannot be null here, as the input came from it.
        if (const auto cursor = std::dynamic_pointer_cast<CCursor>(kelm->GetCursor()))
            cursor->CreatePlatformCursor(IsMobilePlatform(), input->GetEmulationMode());
    }
    else if (control && alt && input->WasKeyReleased(kKeyB))
    {
        // Without an active scene the combination is still used up, and the branches below are not
        // tried.
        if (m_activeScene)
        {
            TARVO_LOG_INFO(1, "%s", "Simulate enter background and resume.");
            EnterBackground(true);
            EnterForeground(true);
        }
    }
    else if (input->WasKeyReleased(kKeyDeviceHome))
    {
        TARVO_LOG_INFO(1, "%s", "Simulate enter background and resume.");
        EnterBackground(true);
        EnterForeground(true);
    }
    else if (input->WasKeyReleased(kKeyF4))
    {
        SetHODebugDisplay(!GetHODebugDisplay());
    }
}

// Follows the order of CollectNodes, not that of m_loaded, which is what makes "first in tree
// order" hold for cheat words. Nodes that are not loaded are left out. The table shares ownership
// of its nodes and scenes, so they stay alive while a cheat runs over them.
std::vector<std::pair<std::shared_ptr<CProject_Hierarchy>, std::shared_ptr<IHierarchy>>> CProject::GetLoadedMapTable()
{
    std::vector<std::pair<std::shared_ptr<CProject_Hierarchy>, std::shared_ptr<IHierarchy>>> table;
    for (const std::shared_ptr<CProject_Hierarchy>& node : CollectNodes())
    {
        const auto found = m_loaded.find(node.get());
        if (found != m_loaded.end())
            table.emplace_back(node, found->second.hierarchy);
    }
    return table;
}

void CProject::ClearPlatformAchievements(const std::string& argument)
{
    const std::vector<int32_t> services = SelectAchievementServices(argument);
    IKelm* const kelm = CKelm::Kelm();
    const std::shared_ptr<IPlatformServices> platform = kelm != nullptr ? kelm->GetPlatformServices() : nullptr;
    if (!platform)
    {
        TARVO_LOG_ERROR(0, "%s", "Cannot clear achievements. Feature Pack does not exists.");
        return;
    }
    for (const int32_t service : services)
        platform->ResetAchievements(service);
}

// Returns false only when the line is finished with, which is the case for the sound reload. After
// any other command the result is true, and the same line is also tried as a cheat word.
bool CProject::ExecuteCheatCommands(const std::string& line)
{
    IKelm* const kelm = CKelm::Kelm();
    // Each command is tested in turn: a line may match several.
    if (line == "save")
        RequestAutoSave();
    if (line == "lol")
        CRTTISystem::Get().LogCreatedInfo();
    if (line == "instances")
        CRTTISystem::Get().LogInstancesInfo();
    if (line == "mute" || line == "unmute")
    {
        if (const std::shared_ptr<IAudioDevice> device = kelm != nullptr ? kelm->GetAudioDevice() : nullptr)
        {
            if (line == "mute")
                device->FadeOut(2.0f);
            else
                device->FadeIn(2.0f);
        }
    }
    if (line == "fmenu")
        ReturnToMainMenu();
    // The prefix has no trailing space, so the renderer receives the separator too: "renderer x"
    // passes " x". The audio and music prefixes include it, so "audio x" passes "x".
    if (StartsWith(line, "renderer"))
    {
        if (const std::shared_ptr<IGfxRenderer> renderer = Renderer())
            renderer->ExecuteCommand(line.substr(8));
    }
    if (StartsWith(line, "audio "))
    {
        if (const std::shared_ptr<CSoundManager> sounds = CSoundManager::GetInstance())
            sounds->ExecuteCommand(line.substr(6));
    }
    if (StartsWith(line, "music "))
    {
        if (const std::shared_ptr<CMusicManager> music = CMusicManager::GetInstance())
            music->ExecuteCommand(line.substr(6));
    }
    // The prefix is 18 characters and the separator one more, so the argument starts at 19: "clear
    // achievements facebook" gives "facebook". With nothing after it the argument is empty, which
    // selects all services.
    if (StartsWith(line, "clear achievements"))
        ClearPlatformAchievements(line.size() > 19 ? line.substr(19) : std::string());
    if (StartsWith(line, "gain achievements") || StartsWith(line, "gach"))
    {
        const std::shared_ptr<CProject_Achievements> achievements = GetAchievements();
        if (const std::shared_ptr<IAchievementContainer> container =
                achievements ? achievements->GetContainer() : nullptr)
            container->CompleteAll();
        TARVO_LOG_DEBUG(0, "%s", "Cheat: All achievements collected.");
    }
    if (line == "mem")
        TARVO_LOG_WARNING(2, "Kelm objects: %d", CHierarchyObject::GetLiveObjectCount());
    if (line == "reload_sounds" || line == "rs")
    {
        if (const std::shared_ptr<ISoundManager> sounds = kelm != nullptr ? kelm->GetSoundManager() : nullptr)
            sounds->LoadAllSounds();
        return false;
    }
    return true;
}

void CProject::ExecuteCheatLine(const std::string& line)
{
    if (!ExecuteCheatCommands(line))
        return;
    // Cleared only once the commands let the line through, so a sound reload keeps the earlier
    // target.
    m_cheatTarget.reset();

    if (line == "all_items")
    {
        // Every item of the location is given to the player (items collect
        // themselves when told their own name); subclasses of the item are not.
        const std::shared_ptr<CClassTypeInfo> itemType = FindType("CItem");
        if (m_activeScene && itemType)
        {
            const std::shared_ptr<IHierarchyObjectCollection> items = m_activeScene->FindObjectsOfType(itemType);
            // The null test sits in the loop condition, so a search that returns no collection
            // skips the loop.
            for (int i = 0; items && i < items->GetCount(); ++i)
            {
                const auto item = std::dynamic_pointer_cast<CHierarchyObject>(items->GetObject(i));
                if (item && item->GetClassName() == "CItem")
                    item->OnCheat(item->GetName());
            }
        }
        return;
    }

    // Cheat words of the project's own scenes: the first in tree order wins.
    const auto table = GetLoadedMapTable();
    for (const auto& [node, hierarchy] : table)
    {
        // ExecuteCheats does not pass on empty lines, so a node with an empty cheat word is not
        // matched by accident.
        if (node->GetCheat() == line)
        {
            m_cheatTarget = node;
            TARVO_LOG_INFO(1, "%s", "Cheat!!!");
            return;
        }
    }

    // Cheat words of the game contents: the current one while the player is
    // in it, else the contents in the order standard, bonus, extras.
    std::shared_ptr<CProject_Hierarchy> target;
    // Inside a content only that content is asked; if it does not know the word, the line goes on
    // to the objects, not to the other contents.
    if (m_currentNode && IsInGameContent(m_currentNode))
    {
        if (const std::shared_ptr<CProject_GameContent> content = GetCurrentGameContent())
            target = content->ExecuteCheats(line);
    }
    else
    {
        for (int type = 0; type < kContentTypeCount && !target; ++type)
            if (const std::shared_ptr<CProject_GameContent> content = GetGameContent(type))
                target = content->ExecuteCheats(line);
    }
    if (target)
    {
        m_cheatTarget = target;
        return;
    }

    // No word: every object of the project's scenes, then of its own tree, may answer.
    for (const auto& [node, hierarchy] : table)
        if (hierarchy)
            OfferCheatToObjects(*hierarchy, line);
    // This stage does not stop at the first object that reacts, and m_cheatTarget stays empty
    // after it.
    if (const std::shared_ptr<IHierarchy> own = GetHierarchy())
        OfferCheatToObjects(*own, line);
}

} // namespace Tarvo
