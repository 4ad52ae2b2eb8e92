// The costs of a held item, each set off by a click or a pick and each
// against an absolute budget: 1 % of the 60 Hz frame it lands in, 167 µs
// (BenchTiming.h; processor time of the thread, median of rounds):
//
//  - BM_HeldItemCursorRefresh: one refresh of the held item shown as the
//    cursor (presentation mode 1: the request of cursor layer 12 built from
//    the item and handed to the cursor manager).
//  - BM_EvaluateItemUse: the inventory's judgement of a use on an active
//    element whose item-use event holds 10 actions (dry-run mode on, the
//    target's dry run, dry-run mode off, the achievement report).
#include "BenchTiming.h"
#include "core/Kelm.h"
#include "game/items/Inventory.h"
#include "game/items/Item.h"
#include "game/logic/ActiveElement.h"
#include "input/Cursor.h"
#include "input/CursorPreset.h"
#include "io/FileSystemImpl.h"
#include "platform/win32/CursorDevice.h"
#include "reflection/RttiSystem.h"
#include "scene/ActionLogic.h"
#include "scene/Hierarchy.h"
#include "support/FileSystem.h"
#include "support/TempDir.h"
#include "widgets/WidgetSupport.h"

#include <benchmark/benchmark.h>

#define STB_IMAGE_WRITE_IMPLEMENTATION
#define STB_IMAGE_WRITE_STATIC
#include <stb_image_write.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

using namespace Tarvo;

namespace
{
// The text reported by BM_EvaluateItemUse spells out the number 10, so change both together.
constexpr int kActions = 10;

// System cursors that cost nothing to build or show.
class FreeCursorDevice final : public Os::ICursorDevice
{
public:
    // Increments before returning, so the first handle is 101 and none of them equals 1, the
    // system cursor's handle, or 0, which stands for nothing installed.
    Os::CursorHandle CreateColorCursor(const uint32_t*, int, int, int, int) override { return ++m_next; }
    void FreeCursor(Os::CursorHandle) override {}
    Os::CursorHandle GetSystemCursor(Os::SystemCursor) override { return 1; }
    void InstallCursor(Os::CursorHandle handle) override { installed = handle; }
    // The limits equal the 32 by 32 icon that Scene writes, so the icon is no larger than the
    // device allows.
    int GetMaxCursorWidth() override { return 32; }
    int GetMaxCursorHeight() override { return 32; }

    // Keeps the last handle installed; BM_HeldItemCursorRefresh reads it afterwards to see that a
    // cursor really reached the device.
    Os::CursorHandle installed = 0;

private:
    Os::CursorHandle m_next = 100;
};

// Members are destroyed in reverse order, so the folder, declared first, goes after the file
// system, cursor and hierarchy members.
struct SItemUseScene
{
    Tarvo::Test::TempDir folder;
    std::shared_ptr<CFileSystem> files;
    std::shared_ptr<CCursor> cursor;
    std::shared_ptr<FreeCursorDevice> device;
    std::shared_ptr<CHierarchy> hierarchy;
    std::shared_ptr<CInventory> inventory;
    std::shared_ptr<CItem> key;
    std::shared_ptr<CItem> ladder;
    std::shared_ptr<CActiveElement> door;
};

// The class is named twice, as T and as a string, and the two must agree: the cast gives null if
// the created object is not a T.
template <class T>
std::shared_ptr<T> Make(SItemUseScene& scene, const std::string& name, const std::string& className,
                        const std::shared_ptr<IHierarchyObject>& parent)
{
    return std::dynamic_pointer_cast<T>(scene.hierarchy->CreateObject(name, className, parent));
}

// Both benchmarks share this scene, and whichever runs first builds it. It is filled in place
// because Make takes the scene by reference while it is still being built.
SItemUseScene& Scene()
{
    static SItemUseScene scene;
    // This static exists to run the lambda exactly once; its value carries no information.
    static const bool made = []
    {
        CKelm::RegisterEngineClasses();
        CRTTISystem::Get()._RegisterStaticTypes();
        CKelm::CreateCore();
        const std::filesystem::path game = scene.folder.Path() / "Game";
        std::filesystem::create_directories(game);
        // 32 * 32 * 4 = 4096 bytes, each 200, alpha included, so the icon is a plain, partly
        // transparent square. The last argument of the write below is the row stride, 32 * 4 = 128
        // bytes.
        std::vector<uint8_t> rgba(32 * 32 * 4, 200);
        stbi_write_png((game / "key.png").string().c_str(), 32, 32, 4, rgba.data(), 32 * 4);
        scene.files = Tarvo::Test::MakeFileSystem(game.string());
        CKelm::GetServiceSlots().fileSystem = scene.files;
        scene.device = std::make_shared<FreeCursorDevice>();
        scene.cursor = std::make_shared<CCursor>(scene.device);
        // The file system and cursor services are in their slots before any object is created, so
        // the key's icon and the held item's cursor use these and not other ones.
        CKelm::GetServiceSlots().cursor = scene.cursor;

        scene.hierarchy = CHierarchy::Create(false);
        const auto root = Make<CHierarchyObject>(scene, "Root", "CHierarchyRoot", nullptr);
        scene.inventory = Make<CInventory>(scene, "Inventory", "CInventory", root);
        scene.key = Make<CItem>(scene, "Key", "CItem", root);
        SetPropertyValue(*scene.key, "Icon Image", std::string("key.png"));
        SetPropertyValue(*scene.key, "Hotspot Offset", std::string("-16:-16"));
        scene.key->SetCollectable(false);
        scene.door = Make<CActiveElement>(scene, "Door", "CActiveElement", root);
        // The door gets children named OnUseStaticItem_0 to OnUseStaticItem_9, the actions that
        // EvaluateUse has judged. The index keeps their names distinct.
        for (int i = 0; i < kActions; ++i)
        {
            const auto action = Make<CRttiClass>(scene, "OnUseStaticItem_" + std::to_string(i),
                                                 "CLogDebugInfoAction", scene.door);
            SetPropertyValue(*action, "Log text", std::string("never written"));
        }
        // Cursor presentation is chosen before the key is taken in hand, so the key is held in
        // that mode from the start. Both benchmarks rely on the key staying held.
        scene.inventory->SetPresentationMode(1);
        scene.inventory->HoldSceneItem(scene.key);
        return true;
    }();
    (void)made;
    return scene;
}

// Nothing changes between calls, so this times a repeated refresh of the same item, not a switch
// from one item to another.
void RefreshHeldItem()
{
    Scene().inventory->UpdateHeldItemVisual();
}

// Flips on each true answer, so it tells only whether their number was odd: three leave it true, a
// fourth makes it false. Do not read it as the result of the last judgement.
bool g_right = false;

void EvaluateUse()
{
    SItemUseScene& scene = Scene();
    g_right ^= scene.inventory->EvaluateItemUse(scene.door, scene.key);
}

void BM_HeldItemCursorRefresh(benchmark::State& state)
{
    // Builds the scene outside the timed rounds, which matters when this benchmark runs first or
    // alone.
    Scene();
    Bench::SCompareOptions options;
    options.timer = Bench::Timer::ThreadCpu;
    const Bench::SBudget result = Bench::MeasureBudget(state, RefreshHeldItem, options);
    for (auto _ : state)
        RefreshHeldItem();
    // Checked after the runs, when the refreshes have had their effect: the layer must carry the
    // key's icon name and the device a nonzero handle. Renaming the icon file in Scene means
    // changing the name here.
    if (Scene().cursor->GetLayerCursor(CInventory::kHeldItemCursorLayer).name != "key.png" ||
        Scene().device->installed == 0)
        state.SkipWithError("the held item is not the cursor: the measure is void");
    result.Report(state, "budget", "one refresh of the held item's cursor (1 % of a 60 Hz frame)", 167.0);
}

void BM_EvaluateItemUse(benchmark::State& state)
{
    Scene();
    Bench::SCompareOptions options;
    options.timer = Bench::Timer::ThreadCpu;
    const Bench::SBudget result = Bench::MeasureBudget(state, EvaluateUse, options);
    for (auto _ : state)
        EvaluateUse();
    // The key must still be held after all the calls, or some of them judged something else, and
    // dry-run mode must be off again, or the judgement did not run to its end.
    if (Scene().inventory->GetPickedItem() != Scene().key || CActionLogic::IsDryRunMode())
        state.SkipWithError("the use was not judged with the key held: the measure is void");
    result.Report(state, "budget", "judging a use on a 10-action element (1 % of a 60 Hz frame)", 167.0);
    state.counters["actions"] = kActions;
}
} // namespace

// The unit affects only the printed times; the budgets passed to Report are in microseconds
// regardless.
BENCHMARK(BM_HeldItemCursorRefresh)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_EvaluateItemUse)->Unit(benchmark::kMicrosecond);
