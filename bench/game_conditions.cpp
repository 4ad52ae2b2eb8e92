// Conditions, in one run (processor time of the thread; BenchTiming.h).
//
// BM_ElementStateConditions: 1,000 CIsAEInStateCondition evaluations (each
// through CCondition::Evaluate, on its own element; half of them hold). An
// action's firing evaluates a few; a thousand stay within 1 % of a 60 Hz
// frame: the budget is 167 µs (median of rounds).
//
// BM_SaveExistsCondition: one CSaveExistsCondition evaluation of the current
// player's intact main-game save (a package written by the package writer in
// a redirected profiles folder) against IFileSystem::CheckPackage on the same
// file, which is the work it stands for; goal at most 1.1 (median of
// interleaved rounds).
//
// BM_VarCondition: one CVarCondition evaluation of a game.json switch; a
// hundred of them stay within 1 % of a 60 Hz frame: the budget is 1.67 µs.
#include "BenchTiming.h"
#include "core/Kelm.h"
#include "game/logic/ActiveElement.h"
#include "io/FileSystemImpl.h"
#include "io/Json.h"
#include "io/MemoryStream.h"
#include "io/PackageCreator.h"
#include "project/Profile.h"
#include "project/ProfileManager.h"
#include "project/Project.h"
#include "reflection/Property.h"
#include "reflection/Reference.h"
#include "scene/ActionLogic.h"
#include "scene/Hierarchy.h"
#include "support/FileSystem.h"
#include "support/TempDir.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

using namespace Tarvo;

namespace
{
// Measures three kinds of condition through CCondition::Evaluate, two against a time budget and
// one against the file check it stands for. ElementScene sets up the classes, the core and the
// element conditions; PlayerData calls it first and then adds a profile, a save, a file system and
// a settings file. Both are built once, on first use, and keep their objects for later calls. Each
// benchmark confirms that its conditions answer as set up, because a condition that gives up early
// would be timed doing less work.
constexpr int kConditions = 1000;

struct SElementScene
{
    // Keeps the objects alive: conditions holds plain pointers to them, and the shared pointers
    // used while building are gone once the scene is made.
    std::shared_ptr<CHierarchy> hierarchy;
    std::vector<CCondition*> conditions;
    int holding = 0;
};

// Sets a field, found by its name, from text. An unknown name is passed over silently, so a
// mistyped one shows only when a benchmark checks the condition's answer.
void SetText(CRttiClass& object, const std::string& field, const std::string& text)
{
    if (const std::shared_ptr<IProperty> property = object.FindProperty(field, ""))
        property->SetFromString(text);
}

SElementScene& ElementScene()
{
    static SElementScene scene = []
    {
        // Classes and core come before the first CreateObject, which asks for its classes by name.
        CKelm::RegisterEngineClasses();
        CKelm::CreateCore();
        SElementScene made;
        made.hierarchy = CreateHierarchy(false);
        // The elements first, then the conditions, as a scene lists its
        // objects and then the actions with their conditions.
        std::vector<std::shared_ptr<CActiveElement>> elements;
        for (int i = 0; i < kConditions; ++i)
            elements.push_back(std::dynamic_pointer_cast<CActiveElement>(
                made.hierarchy->CreateObject("Element" + std::to_string(i), "CActiveElement", nullptr)));
        for (int i = 0; i < kConditions; ++i)
        {
            const std::shared_ptr<CActiveElement>& element = elements[size_t(i)];
            const auto condition = std::dynamic_pointer_cast<CCondition>(made.hierarchy->CreateObject(
                "InState" + std::to_string(i), "CIsAEInStateCondition", nullptr));
            // A failed creation leaves conditions shorter than 1,000, which the benchmark tests
            // before it measures anything.
            if (!element || !condition)
                continue;
            // Every other condition asks for a state the element is not in.
            const std::string name = i % 2 == 0 ? "Default" : "Open";
            // The condition is tied to its element by GUID and not by pointer, so the local
            // elements vector can go when the scene is built.
            if (const std::shared_ptr<IProperty> property = condition->FindProperty("Active Element", ""))
                property->SetValue(element->GetGUID());
            SetText(*condition, "State name", name);
            made.conditions.push_back(condition.get());
        }
        // The even indices 0 to 998 ask for "Default", the state a new element is expected to be
        // in, which makes 500. An odd kConditions would need rounding up here.
        made.holding = kConditions / 2;
        return made;
    }();
    return scene;
}

// Goes through the whole list without an early exit, so each pass makes the same number of calls
// whatever they answer. The returned count lets the benchmark check the answers.
int EvaluateConditions()
{
    int holding = 0;
    for (CCondition* condition : ElementScene().conditions)
        holding += condition->Evaluate() ? 1 : 0;
    benchmark::DoNotOptimize(holding);
    return holding;
}

void BM_ElementStateConditions(benchmark::State& state)
{
    SElementScene& scene = ElementScene();
    if (scene.conditions.size() != size_t(kConditions))
    {
        state.SkipWithError("the conditions were not made");
        return;
    }
    Bench::SCompareOptions options;
    options.timer = Bench::Timer::ThreadCpu;
    const Bench::SBudget result = Bench::MeasureBudget(state, EvaluateConditions, options);
    for (auto _ : state)
        EvaluateConditions();
    // An extra pass outside the timed ones. It would also reveal a field that SetText or the GUID
    // step failed to set, since the count would then differ from 500.
    if (EvaluateConditions() != scene.holding)
        state.SkipWithError("the conditions did not answer as set up: the measure is void");
    result.Report(state, "budget", "1,000 element state conditions (1 % of a 60 Hz frame)", 167.0);
    state.counters["conditions"] = kConditions;
}

// ---- Player data: a save and a game.json switch

struct SPlayerData
{
    // Declared first and so destroyed last, after the members below that work with files in it.
    Test::TempDir dir;
    std::shared_ptr<CProject> project;
    std::shared_ptr<CFileSystem> fileSystem;
    std::shared_ptr<CJSONManager> json;
    std::shared_ptr<CHierarchy> hierarchy;
    CCondition* save = nullptr;
    CCondition* var = nullptr;
    std::string savePath; // the save's engine path without extension
    bool ready = false;
};

SPlayerData& PlayerData()
{
    static SPlayerData data;
    // The set-up runs once and a failure is final: ready stays false and the benchmarks that need
    // the data are skipped. The lambda uses data directly, because calling PlayerData() in here
    // would re-enter the initialisation of this same static.
    static const bool made = []
    {
        ElementScene(); // classes and core
        // Set before the profile manager exists so that the profiles go to the temporary
        // directory; the last argument replaces a value already in the environment.
        setenv("XDG_DATA_HOME", data.dir.Path().string().c_str(), 1);
        data.project = std::make_shared<CProject>();
        CProfileManager::CreateInstance();
        const std::shared_ptr<CProfileManager> manager = CProfileManager::GetManager();
        if (!manager)
            return false;
        manager->SetCompanyFolder("Co");
        manager->SetGameFolder("Game");
        manager->SetProject(data.project);
        manager->LoadProfiles();
        const std::shared_ptr<IProfile> player = manager->CreateNewProfile("Bench");
        if (!player)
            return false;
        manager->SetCurrentProfile(player);
        // Spelled out from the two folder names given to the manager above, so a change to either
        // has to be repeated here.
        const std::string folder = (data.dir.Path() / "Co" / "Game" / "profile").string() + "/";
        const std::string name = player->GetSaveFileName(0);
        CPackageCreator package(name, folder);
        // A save of a few scenes' size.
        std::vector<uint8_t> bytes(256 * 1024, uint8_t('x'));
        // The reader is built on the memory of bytes, which stays in scope until SavePackage has
        // returned.
        if (!package.AddStream(std::make_shared<CMemoryStreamReader>(bytes.data(), uint32_t(bytes.size()),
                                                                     (name + "_map.kelmmap").c_str())) ||
            !package.SavePackage())
            return false;
        data.savePath = manager->GetProfilesPath() + name;

        data.fileSystem = Test::MakeFileSystem(data.dir.Path().string());
        if (!data.fileSystem)
            return false;
        // The service slot and data share one file system, so CheckSaveFile calls the same object
        // that the engine's services offer.
        CKelm::GetServiceSlots().fileSystem = data.fileSystem;

        const std::string jsonFile = (data.dir.Path() / "game.json").string();
        std::ofstream out(jsonFile, std::ios::binary);
        out << "{\n";
        // Forty filler entries, each ending in a comma, precede the switch. The switch is written
        // last and without a comma, which keeps the JSON valid.
        for (int i = 0; i < 40; ++i)
            out << "    \"setting_" << i << "\": \"" << i << "\",\n";
        out << "    \"demo_links\": \"true\"\n}\n";
        // Closed before LoadFile so that no text is still waiting in the stream's buffer when the
        // file is read.
        out.close();
        data.json = CJSONManager::CreateEmpty();
        data.json->LoadFile(jsonFile);
        CKelm::GetServiceSlots().jsonManager = data.json;

        data.hierarchy = CreateHierarchy(false);
        const auto save = std::dynamic_pointer_cast<CCondition>(
            data.hierarchy->CreateObject("Saved", "CSaveExistsCondition", nullptr));
        const auto var = std::dynamic_pointer_cast<CCondition>(
            data.hierarchy->CreateObject("Links", "CVarCondition", nullptr));
        if (!save || !var)
            return false;
        // The file spells the name demo_links and the value true, so the condition holds only if
        // the look-up ignores case and "1" matches "true". BM_VarCondition checks this before it
        // measures.
        SetText(*var, "Var name", "Demo_Links");
        SetText(*var, "Value", "1");
        data.save = save.get();
        data.var = var.get();
        return true;
    }();
    data.ready = made;
    return data;
}

bool EvaluateSave()
{
    // Both sides of the comparison reach their data through PlayerData(), so the cost of that call
    // does not favour either.
    const bool holds = PlayerData().save->Evaluate();
    benchmark::DoNotOptimize(holds);
    return holds;
}

bool CheckSaveFile()
{
    SPlayerData& data = PlayerData();
    bool opened = false;
    // The call fills opened before the second operand is read; the save counts as intact only if
    // it was opened and also passed the check.
    const bool intact = data.fileSystem->CheckPackage(data.savePath, opened) && opened;
    benchmark::DoNotOptimize(intact);
    return intact;
}

void BM_SaveExistsCondition(benchmark::State& state)
{
    if (!PlayerData().ready)
    {
        state.SkipWithError("the player data were not made");
        return;
    }
    // Checked on both sides before timing: with a save that cannot be found, the ratio would
    // compare two failures and not two full checks.
    if (!EvaluateSave() || !CheckSaveFile())
    {
        state.SkipWithError("the save is not found intact: the measure is void");
        return;
    }
    Bench::SCompareOptions options;
    options.timer = Bench::Timer::ThreadCpu;
    const Bench::SComparison result = Bench::Compare(state, EvaluateSave, CheckSaveFile, options);
    for (auto _ : state)
        EvaluateSave();
    result.Report(state, "ratio", "IFileSystem::CheckPackage on the same save", 1.1);
}

bool EvaluateVar()
{
    const bool holds = PlayerData().var->Evaluate();
    benchmark::DoNotOptimize(holds);
    return holds;
}

void BM_VarCondition(benchmark::State& state)
{
    if (!PlayerData().ready)
    {
        state.SkipWithError("the player data were not made");
        return;
    }
    if (!EvaluateVar())
    {
        state.SkipWithError("the switch does not read as set: the measure is void");
        return;
    }
    Bench::SCompareOptions options;
    options.timer = Bench::Timer::ThreadCpu;
    const Bench::SBudget result = Bench::MeasureBudget(state, EvaluateVar, options);
    for (auto _ : state)
        EvaluateVar();
    result.Report(state, "budget", "one game.json switch condition (a hundred in 1 % of a 60 Hz frame)", 1.67);
}
} // namespace

BENCHMARK(BM_ElementStateConditions)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_SaveExistsCondition)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_VarCondition)->Unit(benchmark::kMicrosecond);
