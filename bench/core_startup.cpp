// Engine start-up to a loaded empty project, then shutdown, with the null
// renderer over a small game folder (settings file, main and German packages
// built with the package creator, an empty project). No goal yet.
//
//   BM_StartupToEmptyProjectAndShutdown  one start-up, project load and shutdown
//                                        per iteration (wall time)
//   BM_StartupStepShares                 one more start-up and shutdown whose
//                                        counters give each start-up step's
//                                        share of the whole start-up, in percent
//                                        ("<step>_%", "other_%" for the rest),
//                                        and the average start-up time
//                                        ("startup_ms_avg")
//
// The shares come from the profiler sections start-up opens per step. The
// profiler has no API to read its numbers; it reports them to the log at
// shutdown, so the benchmark reads the per-name summary lines of that report.
// The profiler sums over the process, so the shares cover every start-up the
// program ran. The data is generated below /tmp and removed when the program ends.
#include "core/Kelm.h"
#include "core/StartupParams.h"
#include "io/Config.h"
#include "io/MemoryStream.h"
#include "io/PackageCreator.h"
#include "kernel/Log.h"
#include "project/Project.h"
#include "io/IHierarchy.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <mutex>
#include <string>
#include <vector>

using namespace Tarvo;
namespace fs = std::filesystem;

namespace
{
const char* const kProjectXml = R"(<?xml version="1.0" encoding="utf-8"?>
<HIERARCHY>
  <OBJECT NAME="Game" CLASSNAME="CProject" GUID="1:2:3:4:5:6:7:8:9:10:0"/>
</HIERARCHY>
)";

// The start-up steps, as start-up names its profiler sections.
const char* const kSteps[] = {"BuildClasses", "Device",  "Settings", "JSON",     "FileSystem", "Curves",
                              "Locale",       "Atlases", "Fonts",    "Renderer", "Audio"};
const char* const kWhole = "CKelm::Initialize";

std::shared_ptr<IStreamReader> Entry(const std::string& name, const std::string& text)
{
    auto bytes = std::make_shared<std::vector<uint8_t>>(text.begin(), text.end());
    return std::make_shared<CMemoryStreamReader>(bytes->data(), uint32_t(bytes->size()), name.c_str());
}

// The game folder, made once and removed when the program ends.
class GameFolder
{
public:
    GameFolder()
    {
        std::string pattern = (fs::temp_directory_path() / "tarvo-bench-startup-XXXXXX").string();
        if (mkdtemp(pattern.data()) == nullptr)
            std::abort();
        m_base = pattern;
        m_root = (m_base / "Game").string();
        fs::create_directories(m_root);
        m_settings = (m_base / "settings").string();
        std::ofstream(m_settings + ".kelm", std::ios::binary) << "<?xml version=\"1.0\"?>\n<Config/>\n";

        const std::string folder = m_base.string() + "/";
        CPackageCreator main("Game", folder);
        main.AddStream(Entry("project_test.kelmproject", kProjectXml));
        CPackageCreator german("Game_de", folder);
        german.AddStream(Entry("greeting_de.xml", "<greeting>Hallo</greeting>"));
        if (!main.SavePackage() || !german.SavePackage())
        {
            std::fprintf(stderr, "core_startup: the packages could not be written\n");
            std::abort();
        }

        m_record.configurationPath = m_settings.c_str();
        m_record.rootPaths = m_root.c_str();
        m_record.deviceName = "windows";
        m_record.language = "de";
        m_record.rendererName = "Null";
    }
    ~GameFolder()
    {
        std::error_code ignored;
        fs::remove_all(m_base, ignored);
    }
    const SKelmStartupParams& Record() const { return m_record; }

private:
    fs::path m_base;
    std::string m_root;
    std::string m_settings;
    SKelmStartupParams m_record;
};

GameFolder& Folder()
{
    static GameFolder folder;
    return folder;
}

// Start-up, the start-up project loaded and closed, shutdown. False on failure.
bool RunOnce()
{
    IKelm* core = nullptr;
    if (CKelm::Create(core, Folder().Record()) == nullptr)
    {
        CKelm::Finalize();
        return false;
    }
    std::string name;
    core->GetConfig()->GetString("STARTUP_PROJECT", name);
    const std::shared_ptr<CProject> project = core->LoadProject(name, false, false);
    const bool loaded = project != nullptr;
    if (project)
        if (const std::shared_ptr<IHierarchy> hierarchy = project->GetHierarchy())
            hierarchy->Finalize();
    CKelm::Finalize();
    return loaded;
}

// Collects the logged lines while it lives.
class LineCollector : public ILogStream
{
public:
    void Write(const char* text) override
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_current += text;
    }
    void Put(char c) override
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        if (c == '\n')
        {
            m_lines.push_back(std::move(m_current));
            m_current.clear();
        }
        else
        {
            m_current += c;
        }
    }
    std::vector<std::string> Lines()
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_lines;
    }

private:
    std::mutex m_mutex;
    std::vector<std::string> m_lines;
    std::string m_current;
};

std::string Trim(const std::string& text)
{
    const size_t first = text.find_first_not_of(' ');
    const size_t last = text.find_last_not_of(' ');
    return first == std::string::npos ? std::string() : text.substr(first, last - first + 1);
}

struct SSection
{
    double totalMs = 0.0;
    double averageMs = 0.0;
};

// Total and average milliseconds per section name from the per-name summary of
// the main thread ("name: total% # exclusive% # inclusive% # totalms #
// exclusivems # inclusivems # averagems # hits").
std::map<std::string, SSection> ReadFlatReport(const std::vector<std::string>& lines)
{
    std::map<std::string, SSection> totals;
    bool inFlat = false;
    int threads = 0;
    for (const std::string& line : lines)
    {
        if (line.find("Profiler results (per function):") != std::string::npos)
        {
            inFlat = true;
            continue;
        }
        if (!inFlat)
            continue;
        if (line.find("Thread: ") != std::string::npos && ++threads > 1)
            break; // only the main thread's summary
        std::vector<std::string> fields;
        for (size_t at = 0;;)
        {
            const size_t next = line.find(" # ", at);
            fields.push_back(line.substr(at, next == std::string::npos ? std::string::npos : next - at));
            if (next == std::string::npos)
                break;
            at = next + 3;
        }
        if (fields.size() < 8)
            continue;
        // The line starts with the logger's "[time]:kind:level: " prefix.
        std::string first = fields[0];
        const size_t stamp = first.find("]:");
        if (stamp != std::string::npos)
        {
            const size_t text = first.find(": ", stamp + 2);
            if (text == std::string::npos)
                continue;
            first = first.substr(text + 2);
        }
        const size_t colon = first.rfind(": ");
        if (colon == std::string::npos)
            continue;
        const std::string name = Trim(first.substr(0, colon));
        // "12.34ms" reads as 12.34.
        totals[name] = SSection{std::strtod(Trim(fields[3]).c_str(), nullptr),
                                std::strtod(Trim(fields[6]).c_str(), nullptr)};
    }
    return totals;
}

void BM_StartupToEmptyProjectAndShutdown(benchmark::State& state)
{
    const uint32_t sinks = GetLogSinks();
    DisableLogSinks(LogSinkAll);
    Folder();
    for (auto _ : state)
    {
        if (!RunOnce())
        {
            state.SkipWithError("start-up or project loading failed");
            break;
        }
    }
    EnableLogSinks(sinks);
}
BENCHMARK(BM_StartupToEmptyProjectAndShutdown)->Unit(benchmark::kMillisecond);

void BM_StartupStepShares(benchmark::State& state)
{
    const uint32_t sinks = GetLogSinks();
    DisableLogSinks(LogSinkAll);
    auto collector = std::make_shared<LineCollector>();
    for (auto _ : state)
    {
        EnableLogSinks(LogSinkStream);
        AddLogStream(collector);
        const bool ran = RunOnce(); // shutdown writes the profiler report
        RemoveLogStream(collector);
        DisableLogSinks(LogSinkStream);
        if (!ran)
        {
            state.SkipWithError("start-up or project loading failed");
            break;
        }
    }
    EnableLogSinks(sinks);

    const std::map<std::string, SSection> totals = ReadFlatReport(collector->Lines());
    const auto whole = totals.find(kWhole);
    if (whole == totals.end() || whole->second.totalMs <= 0.0)
    {
        state.SkipWithError("the profiler report names no start-up section");
        return;
    }
    state.counters["startup_ms_avg"] = whole->second.averageMs;
    double covered = 0.0;
    for (const char* step : kSteps)
    {
        const auto found = totals.find(step);
        const double share =
            found == totals.end() ? 0.0 : found->second.totalMs * 100.0 / whole->second.totalMs;
        covered += share;
        state.counters[std::string(step) + "_%"] = share;
    }
    state.counters["other_%"] = 100.0 - covered;
}
// Once: the shares are read from one report.
BENCHMARK(BM_StartupStepShares)->Iterations(1)->Unit(benchmark::kMillisecond);
} // namespace
