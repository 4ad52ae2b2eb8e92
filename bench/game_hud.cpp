// The HUD's frame: CHUD::Update while its context text ("Lamp") is shown,
// with the pointer resting on the object (the label placed beside it each
// frame), and "moving": the same with the pointer moving every frame, so
// that the label moves every frame too (the engine's move of a widget
// included). One HUD updates per frame; each case has a budget of 20 µs,
// 0.12 % of a 60 Hz frame (processor time of the thread, median of rounds;
// BenchTiming.h).
#include "BenchTiming.h"
#include "core/FontRegistry.h"
#include "core/Kelm.h"
#include "game/hud/HUD.h"
#include "gfx/GfxFont.h"
#include "gfx/GfxRenderer.h"
#include "io/Config.h"
#include "io/FileSystemImpl.h"
#include "input/Input.h"
#include "input/InputPositionsTransformer.h"
#include "io/MemoryStream.h"
#include "reflection/RttiSystem.h"
#include "scene/Hierarchy.h"
#include "support/FileSystem.h"
#include "support/NullInput.h"
#include "support/TempDir.h"
#include "widgets/Label.h"

#include <benchmark/benchmark.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

using namespace Tarvo;
namespace fs = std::filesystem;

namespace
{
constexpr float kStep = 1.0f / 64.0f;
// Both labels write with it (Debian package fonts-dejavu-core), so that their
// text is laid out once and stays laid out, as in the game.
const char* const kFontPath = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";

// An input whose pointer the benchmark moves.
class PointerInput : public Tarvo::Test::NullInput
{
public:
    IInputPositionsTransformer* GetPositionsTransformer() override { return &transformer; }
    vec2 GetPointerPosition() override { return pointer; }
    bool IsCursorOverWindow() override { return true; }

    CInputPositionsTransformer transformer;
    vec2 pointer{500.0f, 400.0f};
};

// The HUD with its context label.
const char* const kScene = R"(<?xml version="1.0" encoding="utf-8"?>
<HIERARCHY>
  <OBJECT NAME="Root" CLASSNAME="CHierarchyRoot" GUID="4860:1:0:0:0:0:0:0:0:1:0">
    <OBJECT NAME="HUD" CLASSNAME="CHUD" GUID="4860:1:0:0:0:0:0:0:0:2:0">
      <SCHEMA><PROPERTY NAME="Cursor context label">4860:1:0:0:0:0:0:0:0:3:0</PROPERTY></SCHEMA>
      <OBJECT NAME="Context" CLASSNAME="CLabel" GUID="4860:1:0:0:0:0:0:0:0:3:0">
        <SCHEMA><PROPERTY NAME="Caption">Resting text</PROPERTY><PROPERTY NAME="Font Name">Small</PROPERTY></SCHEMA>
      </OBJECT>
    </OBJECT>
  </OBJECT>
</HIERARCHY>
)";

struct SScene
{
    Test::TempDir dir;
    std::shared_ptr<CFileSystem> fileSystem;
    std::shared_ptr<IGfxRenderer> renderer;
    std::shared_ptr<PointerInput> input;
    std::shared_ptr<CHierarchy> hierarchy;
    std::shared_ptr<CHUD> hud;
    int frame = 0;
};

// The world stays up for the whole run (the process ends with it).
void Build(SScene& made)
{
    if (!fs::exists(kFontPath) || !CKelm::CreateCore())
        return;
    CKelm::RegisterEngineClasses();
    CRTTISystem::Get()._RegisterStaticTypes();
    fs::create_directories(made.dir.Path() / "Game");
    fs::copy_file(kFontPath, made.dir.Path() / "Game" / "DejaVuSans.ttf");
    made.fileSystem = Test::MakeFileSystem((made.dir.Path() / "Game").string(),
                                           std::make_shared<CConfig>(std::shared_ptr<IXMLNode>()));
    CKelm::GetServiceSlots().fileSystem = made.fileSystem;
    SFontDesc font;
    font.source = "DejaVuSans.ttf";
    font.size = 16;
    font.dynamic = true;
    CKelm::GetCurrent()->AddFont("Small", font);
    made.renderer = CreateGfxRenderer(nullptr, CKelm::GetCurrent(), RendererType::Null);
    if (!made.renderer || !made.renderer->FindFont("Small"))
        return;
    CKelm::GetServiceSlots().renderer = made.renderer;
    made.input = std::make_shared<PointerInput>();
    CKelm::GetServiceSlots().input = made.input;
    made.hierarchy = CHierarchy::Create(false);
    std::vector<uint8_t> bytes(kScene, kScene + std::char_traits<char>::length(kScene));
    made.hierarchy->LoadFromXml(std::make_shared<CMemoryStreamReader>(&bytes, "hud"), true);
    made.hud = std::dynamic_pointer_cast<CHUD>(made.hierarchy->FindObjectByPath("HUD"));
    if (made.hud)
        made.hud->ShowCursorContextText("Lamp", color{1.0f, 1.0f, 1.0f, 1.0f}, "");
}

SScene& Scene()
{
    static SScene* const scene = []
    {
        auto* made = new SScene();
        Build(*made);
        return made;
    }();
    return *scene;
}

// The pointer rests, or wanders over a few places so every frame moves the label.
void MovePointer(bool moving)
{
    SScene& scene = Scene();
    const int step = moving ? scene.frame++ & 7 : 0;
    scene.input->pointer = vec2(300.0f + 40.0f * float(step), 200.0f + 25.0f * float(step));
}

void HUDFrame()
{
    MovePointer(false);
    Scene().hud->Update(kStep);
}

void MovingHUDFrame()
{
    MovePointer(true);
    Scene().hud->Update(kStep);
}

void BM_HUDUpdate(benchmark::State& state)
{
    SScene& scene = Scene();
    if (!scene.hud || !scene.hud->IsCursorContextShown())
    {
        state.SkipWithError("no font, or the HUD scene did not load or shows no context text: the measure is void");
        return;
    }
    Bench::SCompareOptions options;
    options.timer = Bench::Timer::ThreadCpu;
    const Bench::SBudget result = Bench::MeasureBudget(state, HUDFrame, options);
    const Bench::SBudget moving = Bench::MeasureBudget(state, MovingHUDFrame, options);
    for (auto _ : state)
        HUDFrame();
    result.Report(state, "budget", "one HUD frame, the pointer resting (0.12 % of a 60 Hz frame)", 20.0);
    moving.Report(state, "moving", "one HUD frame, the pointer and the label moving", 20.0);
}
} // namespace

BENCHMARK(BM_HUDUpdate)->Unit(benchmark::kNanosecond);
