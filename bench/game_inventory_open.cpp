// The inventory bar's open behaviours, against an absolute budget
// (BenchTiming.h; processor time of the thread, median of rounds):
//
//  - BM_OpenBehaviors: the bar's four behaviours (a scenario of one track, a
//    colour, an eased move and an items block) applied to the bar at a new
//    progress, once a frame while the bar opens or closes; budget 20 µs
//    (0.12 % of a 60 Hz frame).
#include "BenchTiming.h"
#include "core/Kelm.h"
#include "game/items/InvOpenBehavior.h"
#include "game/items/Inventory.h"
#include "io/MemoryStream.h"
#include "objects/Scenario.h"
#include "reflection/RttiSystem.h"
#include "scene/Hierarchy.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <vector>

using namespace Tarvo;

namespace
{
// Only the tenth field varies, so a number names an object: Guid(20) gives
// 4990:1:0:0:0:0:0:0:0:20:0. Giving the same number to Object and to a Property's value links the
// two, so each object in Room needs a number of its own.
std::string Guid(int n)
{
    return "4990:1:0:0:0:0:0:0:0:" + std::to_string(n) + ":0";
}

// Nests by taking the finished text of its children, which follows the object's own schema. Names
// and values go in unescaped, so they must not hold quotes, ampersands or angle brackets.
std::string Object(const std::string& name, const std::string& className, int guid, const std::string& schema,
                   const std::string& children = "")
{
    return "<OBJECT NAME=\"" + name + "\" CLASSNAME=\"" + className + "\" GUID=\"" + Guid(guid) +
           "\"><SCHEMA>" + schema + "</SCHEMA>\n" + children + "</OBJECT>\n";
}

std::string Property(const std::string& name, const std::string& value)
{
    return "<PROPERTY NAME=\"" + name + "\">" + value + "</PROPERTY>";
}

std::string Room()
{
    const std::string blend = Property("Blend Mode", "1");
    // One track with two keys: the Position of object 30, the Marker, goes from 0:0 at offset 0 to
    // 20:0 at offset 2. The marker is there so that the scenario has something to write to.
    const std::string scenario =
        Object("Slide", "CScenario", 20, "",
               Object("Track", "CTrack", 21,
                      Property("Object", Guid(30)) + Property("Property", "Transformation.Position"),
                      Object("From", "CKeyVec2", 22,
                             Property("Time Offset", "0") + blend + Property("Position", "0:0")) +
                          Object("To", "CKeyVec2", 23,
                                 Property("Time Offset", "2") + blend + Property("Position", "20:0"))));
    // BM_OpenBehaviors demands exactly the four children listed here, so adding or removing one
    // means changing its check and the budget's text too.
    const std::string behaviors =
        Object("Open Behavior", "CHierarchyObject", 11, "",
               Object("Track", "CInvOpenBehaviorScenario", 12, Property("Scenario", Guid(20))) +
                   Object("Fade", "CInvOpenBehaviorColor", 13, Property("Start", "1:1:1:0")) +
                   Object("Move", "CInvOpenBehaviorMove", 14,
                          Property("Start", "100:768") + Property("End", "100:650")) +
                   Object("Block", "CInvOpenBehaviorItemsBlock", 15, Property("Block Threshold", "0.5")));
    return "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<HIERARCHY>\n" +
           Object("Room", "CHierarchyRoot", 1, "",
                  Object("Inventory", "CInventory", 10, Property("Width", "300") + Property("Height", "64"),
                         behaviors) +
                      Object("Marker", "CHierarchyObject2D", 30, "") + scenario) +
           "</HIERARCHY>\n";
}

struct SBar
{
    std::shared_ptr<CHierarchy> hierarchy;
    std::shared_ptr<CInventory> inventory;
};

// Built on the first call and kept for the rest of the run, so later calls cost only the lookup of
// a static.
SBar& Bar()
{
    static SBar bar = []
    {
        CKelm::RegisterEngineClasses();
        CRTTISystem::Get()._RegisterStaticTypes();
        CKelm::CreateCore();
        SBar made;
        made.hierarchy = CHierarchy::Create(false);
        const std::string xml = Room();
        // The reader is given the vector's address, so the bytes have to outlive the load.
        std::vector<uint8_t> bytes(xml.begin(), xml.end());
        made.hierarchy->LoadFromXml(std::make_shared<CMemoryStreamReader>(&bytes, "bar"), true);
        // Null if the path finds nothing or an object of another class; the benchmark tests for it
        // before any timing.
        made.inventory = std::dynamic_pointer_cast<CInventory>(made.hierarchy->FindObjectByPath("Inventory"));
        return made;
    }();
    return bar;
}

// The progress walks through (0, 1) so that every call writes new values.
float g_progress = 0.0f;
// The remainder is kept at the wrap: 72 steps from 0 reach about 0.9864, the 73rd about 1.0001,
// which becomes 0.0001. The next lap is thus shifted slightly instead of repeating the same
// values. One subtraction is enough because the step is below 1.
float NextProgress()
{
    g_progress += 0.0137f;
    if (g_progress >= 1.0f)
        g_progress -= 1.0f;
    return g_progress;
}

// The timed body. Progress is advanced once per call, so all the behaviours get the same value, as
// they would within one frame.
void ApplyBehaviors()
{
    SBar& bar = Bar();
    const float p = NextProgress();
    for (const std::shared_ptr<CInvOpenBehavior>& behavior : bar.inventory->GetOpenBehaviors())
        behavior->ApplyProgress(p, bar.inventory);
}

void BM_OpenBehaviors(benchmark::State& state)
{
    // Called ahead of the measurement so that building the scene is not timed.
    SBar& bar = Bar();
    // A behaviour that failed to load would make the measure cheaper and let it pass the budget
    // wrongly. The null test must come first, as the second half dereferences the inventory.
    if (!bar.inventory || bar.inventory->GetOpenBehaviors().size() != 4)
    {
        state.SkipWithError("the bar did not load its four behaviours");
        return;
    }
    Bench::SCompareOptions options;
    options.timer = Bench::Timer::ThreadCpu;
    const Bench::SBudget result = Bench::MeasureBudget(state, ApplyBehaviors, options);
    // The budget comes from MeasureBudget's own rounds; this loop gives the benchmark library its
    // iterations for the time it prints.
    for (auto _ : state)
        ApplyBehaviors();
    result.Report(state, "budget", "the bar's four open behaviours at a new progress (0.12 % of a 60 Hz frame)",
                  20.0);
}
} // namespace

BENCHMARK(BM_OpenBehaviors)->Unit(benchmark::kMicrosecond);
