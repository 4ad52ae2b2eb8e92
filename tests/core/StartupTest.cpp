// Engine start-up and shutdown over a small game folder: a settings file and
// the main packages, built with the package creator.
#include "audio/SoundManager.h"
#include "core/Kelm.h"
#include "core/StartupParams.h"
#include "gfx/GfxRenderer.h"
#include "io/Config.h"
#include "io/IOManager.h"
#include "io/MemoryStream.h"
#include "io/PackageCreator.h"
#include "kernel/Profiler.h"
#include "kernel/ProfilerDetails.h"
#include "kernel/Threads.h"
#include "kernel/WorkerPool.h"
#include "project/Project.h"
#include "resources/ResourceInformationManager.h"
#include "resources/resourceinfo/ResourceInfo.h"
#include "reflection/FieldProperty.h"
#include "scene/Hierarchy.h"
#include "GameFolderFixture.h"
#include "support/LogCapture.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <thread>

using namespace Tarvo;
namespace fs = std::filesystem;

namespace
{
// The root is called FromXml while the document is project_test, so a test can tell which of the
// two names a loaded root ends up with. The single child, Intro, shows that the XML content was
// read.
const char* const kProjectXml = R"(<?xml version="1.0" encoding="utf-8"?>
<HIERARCHY>
  <OBJECT NAME="FromXml" CLASSNAME="CProject" GUID="1:2:3:4:5:6:7:8:9:10:0">
    <OBJECT NAME="Intro" CLASSNAME="CHierarchyObject" GUID="1:2:3:4:5:6:7:8:9:11:0"/>
  </OBJECT>
</HIERARCHY>
)";

// The second CProject sits inside the first, not beside it, so the count that refuses this
// document has to look below the root.
const char* const kTwoProjectsXml = R"(<?xml version="1.0" encoding="utf-8"?>
<HIERARCHY>
  <OBJECT NAME="Outer" CLASSNAME="CProject" GUID="1:2:3:4:5:6:7:8:9:20:0">
    <OBJECT NAME="Inner" CLASSNAME="CProject" GUID="1:2:3:4:5:6:7:8:9:21:0"/>
  </OBJECT>
</HIERARCHY>
)";

using Tarvo::Test::Entry;
using Tarvo::Test::WriteFile;

// Each test starts from the settings and start-up record prepared here, adds its own packages and
// then starts the core itself. Packages come first, because start-up fails without the main
// package.
class StartupTest : public Tarvo::Test::GameFolderFixture
{
protected:
    void SetUp() override
    {
        GameFolderFixture::SetUp();
        // The file says sound off and names no project; the record overrides the sound.
        WriteSettingsFile("<?xml version=\"1.0\"?>\n<Config>\n"
                          "  <OPTION NAME=\"NO_SOUND\">0</OPTION>\n"
                          "  <OPTION NAME=\"NO_MUSIC\">2</OPTION>\n"
                          "</Config>\n");
        // The file holds 0 for NO_SOUND and the record holds 1, so a 1 read back from the running
        // core can only have come from the record.
        m_record.noSound = 1;
    }

    void MakePackages(const Entries& entries) { MakeMainPackages(entries); }
};

TEST_F(StartupTest, StartsAndStopsInOrderOverTheMainPackages)
{
    MakePackages({{"project_test.kelmproject", kProjectXml}});
    // The capture has to exist before Create runs, since the start-up lines are checked right
    // after it.
    Tarvo::Test::LogCapture log;
    IKelm* out = nullptr;
    IKelm* core = CKelm::Create(out, m_record);
    ASSERT_NE(core, nullptr);
    EXPECT_EQ(core, out);
    EXPECT_EQ(CKelm::Kelm(), core);
    EXPECT_TRUE(InOrder(log, {"BuildClasses", "BuildClasses Done", "Tarvo initialization",
                              "Configuring for \"windows\" device.", "Tarvo core was created"}));

    // The record wrote over the file; the found project became the start-up project.
    {
        // The inner block drops this shared reference before Finalize, so the test itself does not
        // keep the settings store alive while its destruction is checked below.
        const std::shared_ptr<IConfig> config = core->GetConfig();
        ASSERT_NE(config, nullptr);
        // Starting at 0 matters: the 1 expected below must have been written by GetInt and cannot
        // be a leftover of the variable.
        int noSound = 0;
        EXPECT_TRUE(config->GetInt("NO_SOUND", noSound));
        EXPECT_EQ(noSound, 1);
        std::string project;
        EXPECT_TRUE(config->GetString("STARTUP_PROJECT", project));
        EXPECT_EQ(project, "project_test.kelmproject");
    }
    EXPECT_EQ(core->GetLanguage(), "de");
    EXPECT_EQ(core->GetDeviceType(), 0);
    // The editor's per-device property views see the core's device.
    EXPECT_EQ(GetCurrentDeviceName(), "windows");

    // Every service is in place; the null renderer started; sound is off, music (2) is not.
    // Without a main window the audio device does not start: the game runs without it.
    EXPECT_NE(core->GetFileSystem(), nullptr);
    EXPECT_NE(core->GetLocaleSystem(), nullptr);
    EXPECT_NE(core->GetIOManager(), nullptr);
    EXPECT_NE(core->GetInput(), nullptr);
    EXPECT_NE(core->GetCursor(), nullptr);
    EXPECT_NE(core->GetCurveManager(), nullptr);
    EXPECT_NE(core->GetAtlasManager(), nullptr);
    EXPECT_EQ(core->GetAudioDevice(), nullptr);
    EXPECT_NE(core->GetProfileManager(), nullptr);
    ASSERT_NE(core->GetRenderer(), nullptr);
    EXPECT_EQ(core->GetRenderer()->GetType(), -1);
    ASSERT_NE(core->GetSoundManager(), nullptr);
    EXPECT_TRUE(core->GetSoundManager()->IsDisabled());

    // The project loads from its XML file.
    const std::shared_ptr<CProject> loaded = core->LoadProject("project_test.kelmproject", false, false);
    ASSERT_NE(loaded, nullptr);
    // The root takes the document's name; its child comes from the XML.
    EXPECT_EQ(loaded->GetName(), "project_test");
    ASSERT_EQ(loaded->GetChildCount(), 1);
    EXPECT_EQ(loaded->GetChildObject(0)->GetName(), "Intro");
    // LineIndex gives -1 when no line matches. The package holds no binary twin here, so the XML
    // path must have been taken; TheBinaryTwinOfTheProjectWins covers the other case.
    EXPECT_EQ(LineIndex(log, "Loading binary project file"), -1);
    // Closes the document by hand. One left open would be finalized by the shutdown and reported
    // as still open, as ShutdownFinalizesTheDocumentsLeftOpen shows.
    if (const std::shared_ptr<IHierarchy> hierarchy = loaded->GetHierarchy())
        hierarchy->Finalize();

    // A section of this run: reported at the finalization, which then starts
    // the results anew (a core started again reports its own run only).
    Profiler::PushQuery("StartupTest.ThisRun");
    // The section is closed before Finalize, so the report finds a completed entry. An empty push
    // and pop pair is enough to make its name appear.
    Profiler::PopQuery();
    // Drops the start-up and loading lines, so that the order checks below can match nothing but
    // shutdown output.
    log.Clear();
    CKelm::Finalize();
    // The section name is given twice because it is expected under both headings, once in the
    // first listing and once in the listing per function.
    EXPECT_TRUE(InOrder(log, {"Profiler results:", "StartupTest.ThisRun", "Profiler results (per function):",
                              "StartupTest.ThisRun"}));
    // The lookup uses this thread's id, since the section was pushed here. A null node shows that
    // the results were cleared after they were reported.
    EXPECT_EQ(ProfilerDetails::GetProfiler().FindNode(Thread::GetCurrentId(), {"StartupTest.ThisRun"}), nullptr);
    EXPECT_TRUE(InOrder(log, {"Tarvo finalization", "Finalizing audio...", "Finalizing renderer...",
                              "Finalizing io...", "Finalizing atlases...", "Destroying Tarvo core",
                              "  List of unfreed objects:", "Tarvo core destroying finished"}));
    // The settings store and the file system end with their slots, before the audio.
    for (const char* line : {"Destroying configuration", "Destroying file system"})
    {
        // This check has to come with the next one: a missing line has index -1, which is less
        // than any real index and would pass the order check unnoticed.
        EXPECT_NE(LineIndex(log, line), -1) << line;
        EXPECT_LT(LineIndex(log, line), LineIndex(log, "Finalizing audio...")) << line;
    }
    EXPECT_EQ(CKelm::GetCurrent(), nullptr);
    EXPECT_EQ(CSoundManager::GetInstance(), nullptr);

    log.Clear();
    // With no core left, a repeated Finalize just logs a line, so callers may shut down twice.
    CKelm::Finalize();
    EXPECT_NE(LineIndex(log, "Tarvo core is already finalized"), -1);
}

TEST_F(StartupTest, ASecondStartReturnsTheFirstCore)
{
    MakePackages({{"project_test.kelmproject", kProjectXml}});
    IKelm* first = CKelm::Initialize(m_record);
    ASSERT_NE(first, nullptr);
    // Capturing starts after the first Initialize. Otherwise its "Tarvo initialization" line would
    // be found below and the check that the second call starts nothing would fail.
    Tarvo::Test::LogCapture log;
    EXPECT_EQ(CKelm::Initialize(m_record), first);
    EXPECT_NE(LineIndex(log, "Tarvo core is already initialized"), -1);
    EXPECT_EQ(LineIndex(log, "Tarvo initialization"), -1);
}

// Runs the core twice: the first run produces the binary document, the second finds it packed next
// to the XML. The child's name tells which one was loaded, Intro for the XML and FromBinary for
// the twin.
TEST_F(StartupTest, TheBinaryTwinOfTheProjectWins)
{
    // The twin is the XML project saved in binary form with its child renamed.
    std::vector<uint8_t> twin;
    {
        MakePackages({{"project_test.kelmproject", kProjectXml}});
        ASSERT_NE(CKelm::Initialize(m_record), nullptr);
        const std::shared_ptr<CProject> project =
            CKelm::GetCurrent()->LoadProject("project_test.kelmproject", false, false);
        ASSERT_NE(project, nullptr);
        ASSERT_EQ(project->GetChildCount(), 1);
        project->GetChildObject(0)->SetName("FromBinary");
        const std::shared_ptr<IHierarchy> hierarchy = project->GetHierarchy();
        ASSERT_NE(hierarchy, nullptr);
        ASSERT_TRUE(hierarchy->SaveBinary(std::make_shared<CMemoryStreamWriter>(twin)));
        hierarchy->Finalize();
        // The first core must be gone before the next Initialize, which would otherwise hand back
        // the running core, still working with the old packages.
        CKelm::Finalize();
    }
    // The string is built from an iterator pair, so zero bytes in the binary data are kept;
    // building it from a bare char pointer would stop at the first one.
    MakePackages({{"project_test.kelmproject", kProjectXml},
                  {"project_test.kelmbinproj", std::string(twin.begin(), twin.end())}});
    ASSERT_NE(CKelm::Initialize(m_record), nullptr);
    Tarvo::Test::LogCapture log;
    // The request still names the .kelmproject document. The loader itself turns to the
    // .kelmbinproj with the same base name.
    const std::shared_ptr<CProject> project =
        CKelm::GetCurrent()->LoadProject("project_test.kelmproject", false, false);
    ASSERT_NE(project, nullptr);
    ASSERT_EQ(project->GetChildCount(), 1);
    EXPECT_EQ(project->GetChildObject(0)->GetName(), "FromBinary");
    EXPECT_NE(LineIndex(log, "Loading binary project file"), -1);
    project->GetHierarchy()->Finalize();
}

// Three ways to get a null project: two CProject objects, none at all, and a document that does
// not exist. The "More than one" message belongs to the first case alone.
TEST_F(StartupTest, ProjectFilesThatHoldNoSingleProjectAreRefused)
{
    MakePackages({{"project_test.kelmproject", kProjectXml},
                  {"two.kelmproject", kTwoProjectsXml},
                  {"plain.kelmproject", R"(<HIERARCHY><OBJECT NAME="P" CLASSNAME="CHierarchyObject"/></HIERARCHY>)"}});
    ASSERT_NE(CKelm::Initialize(m_record), nullptr);
    IKelm* core = CKelm::Kelm();
    Tarvo::Test::LogCapture log;
    EXPECT_EQ(core->LoadProject("two.kelmproject", false, false), nullptr);
    EXPECT_NE(LineIndex(log, "Project loading error. More than one CProject object in project hierarchy."), -1);
    // Without this the message from two.kelmproject would still be in the capture and the last
    // check would fail.
    log.Clear();
    EXPECT_EQ(core->LoadProject("plain.kelmproject", false, false), nullptr);
    EXPECT_EQ(core->LoadProject("missing.kelmproject", false, false), nullptr);
    EXPECT_EQ(LineIndex(log, "Project loading error. More than one CProject object in project hierarchy."), -1);
}

TEST_F(StartupTest, WithoutTheMainPackageStartUpFailsWithNoPacks)
{
    Tarvo::Test::LogCapture log;
    // Any non-null value will do. The pointer is never dereferenced; it shows that a failed Create
    // resets the caller's variable to null and does not leave it untouched.
    IKelm* out = reinterpret_cast<IKelm*>(this);
    EXPECT_EQ(CKelm::Create(out, m_record), nullptr);
    EXPECT_EQ(out, nullptr);
    EXPECT_EQ(CKelm::GetStartupStatus(), "no_packs");
    EXPECT_EQ(LineIndex(log, "Tarvo core was created"), -1);
    // The half-built core stays until shutdown, which releases what exists.
    ASSERT_NE(CKelm::GetCurrent(), nullptr);
    // The file system exists and the renderer does not, so start-up stopped between the two. Code
    // that runs on such a core has to expect null services.
    EXPECT_NE(CKelm::GetCurrent()->GetFileSystem(), nullptr);
    EXPECT_EQ(CKelm::GetCurrent()->GetRenderer(), nullptr);
    CKelm::Finalize();
    EXPECT_EQ(CKelm::GetCurrent(), nullptr);
}

TEST_F(StartupTest, TheResourceRecordsOfTheStartedCoreResolveMoviesAndReadSoundScripts)
{
    MakePackages({{"project_test.kelmproject", kProjectXml},
                  {"intro.tarvomovie", "<movie source=\"intro.webm\"><override device=\"windows\" "
                                       "source=\"intro_pc.webm\"/></movie>"},
                  {"knock.snd", "<Sound><CSample><CSampleFile FileName=\"door.wav\"/></CSample>"
                                "<CSample><CSampleFile FileName=\"bell.ogg\"/></CSample></Sound>"}});
    ASSERT_NE(CKelm::Initialize(m_record), nullptr);
    const std::string dump = (m_dir.Path() / "usedtextures.dump").string();
    WriteFile(dump, "<used_textures><texture name=\"intro.tarvomovie\"/><texture name=\"gone.tarvomovie\"/>"
                    "</used_textures>");
    const std::shared_ptr<IResourceInformationManager> listed = CKelm::Kelm()->GetResourceInformationManager();
    ASSERT_NE(listed, nullptr);
    // The dump lists intro.tarvomovie, whose windows override leads to intro_pc.webm, so both get
    // state 0. The default source intro.webm was replaced by that override and gets 2. No package
    // holds gone.tarvomovie, yet its own name still gets 0.
    listed->LoadUsedTextures(std::string(), dump);
    // The windows device plays its own file; a description that is not there stands for itself.
    for (const auto& [name, state] : std::vector<std::pair<std::string, int>>{
             {"intro.tarvomovie", 0}, {"intro_pc.webm", 0}, {"intro.webm", 2}, {"gone.tarvomovie", 0}})
        EXPECT_EQ(listed->GetResourceState(name), state) << name;

    // The script gets nothing but its name, and the sample names occur only in the packed
    // knock.snd, so the text must be found through the name. Both samples come back in document
    // order.
    CSoundResourceInfo script;
    script.SetName("knock.snd");
    std::vector<std::string> played;
    EXPECT_TRUE(script.GetDependentResources(GetEmptyFileView(), played));
    EXPECT_EQ(played, (std::vector<std::string>{"door.wav", "bell.ogg"}));
}

// A stream whose first write waits until the test opens the gate.
class GatedWriter : public CMemoryStreamWriter
{
public:
    // The bytes land in the caller's vector, which therefore has to outlive the writer.
    explicit GatedWriter(std::vector<uint8_t>& bytes) : CMemoryStreamWriter(bytes) {}
    // Reports that a write has begun, then blocks the saving thread until Open. The gate stays
    // open afterwards, so later writes pass without waiting.
    int Write(const void* data, uint32_t count) override
    {
        {
            std::unique_lock<std::mutex> lock(m_mutex);
            m_entered = true;
            m_changed.notify_all();
            // The predicate covers wake-ups without cause and also an Open that came before this
            // write; in that case the wait returns at once.
            m_changed.wait(lock, [this] { return m_open; });
        }
        // The lock is already released here, so the real write does not hold up a thread in
        // WaitEntered or Open.
        return CMemoryStreamWriter::Write(data, count);
    }
    void WaitEntered()
    {
        std::unique_lock<std::mutex> lock(m_mutex);
        m_changed.wait(lock, [this] { return m_entered; });
    }
    // Must be called once a write has entered, or the saving thread waits forever, and so does a
    // shutdown that waits for it.
    void Open()
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_open = true;
        m_changed.notify_all();
    }

private:
    std::mutex m_mutex;
    // One condition variable serves both flags, so the signals use notify_all: notify_one could
    // wake a waiter whose own flag has not changed. Both flags are read and set under m_mutex.
    std::condition_variable m_changed;
    bool m_entered = false;
    bool m_open = false;
};

TEST_F(StartupTest, ShutdownWaitsForARunningSave)
{
    MakePackages({{"project_test.kelmproject", kProjectXml}});
    ASSERT_NE(CKelm::Initialize(m_record), nullptr);
    // Taken before the shutdown, so that the checks at the end look at the very pool the save ran
    // on.
    const std::shared_ptr<WorkerPool> pool = WorkerPool::Shared();
    const std::shared_ptr<CProject> project =
        CKelm::GetCurrent()->LoadProject("project_test.kelmproject", false, false);
    ASSERT_NE(project, nullptr);
    const std::shared_ptr<IHierarchy> hierarchy = project->GetHierarchy();

    std::vector<uint8_t> expected;
    // A plain save of the same hierarchy gives the reference bytes. Comparing against them later
    // shows that the save held up during shutdown was neither cut short nor changed.
    ASSERT_TRUE(hierarchy->SaveBinary(std::make_shared<CMemoryStreamWriter>(expected)));
    std::vector<uint8_t> saved;
    auto writer = std::make_shared<GatedWriter>(saved);
    ASSERT_TRUE(CKelm::GetCurrent()->GetIOManager()->StartSave(hierarchy, writer));
    // Makes sure the save is really under way. Without this wait, Finalize could begin before the
    // save had reached its first write.
    writer->WaitEntered();

    Tarvo::Test::LogCapture log;
    // Finalize needs a thread of its own: it blocks until the save ends, and the save ends only
    // after this thread opens the gate. Called here directly, it would never return.
    std::thread shutdown([] { CKelm::Finalize(); });
    // Shutdown has begun and is waiting: the core is still there.
    EXPECT_TRUE(log.WaitFor("Tarvo finalization"));
    // From here to the join the checks are EXPECT, not ASSERT. A failed ASSERT would leave the
    // function with the thread still joinable, and its destructor would end the process.
    EXPECT_NE(CKelm::GetCurrent(), nullptr);
    EXPECT_EQ(LineIndex(log, "Finalizing io..."), -1);
    writer->Open();
    shutdown.join();

    EXPECT_EQ(CKelm::GetCurrent(), nullptr);
    EXPECT_EQ(saved, expected);
    // The save ran on the worker pool, which shutdown joined after it.
    EXPECT_EQ(pool->GetWorkerCount(), 0u);
    // A pool that has been joined takes no more work and answers with null, so code that keeps a
    // pool pointer across a shutdown must check the result of Submit.
    EXPECT_EQ(pool->Submit([] {}), nullptr);
    EXPECT_NE(WorkerPool::Shared(), pool) << "later work gets a fresh pool";
    hierarchy->Finalize();
}
TEST_F(StartupTest, ShutdownFinalizesTheDocumentsLeftOpen)
{
    MakePackages({{"project_test.kelmproject", kProjectXml}});
    ASSERT_NE(CKelm::Initialize(m_record), nullptr);
    // Weak pointers observe the documents without keeping them alive, so expired() tells when the
    // last owner let go.
    std::weak_ptr<IHierarchy> rootless;
    std::weak_ptr<IHierarchy> rooted;
    {
        Tarvo::Test::LogCapture log;
        const std::shared_ptr<IHierarchy> failed = CKelm::GetCurrent()->CreateHierarchy(false);
        // A failed load leaves the document without a root but does not remove it. It still has to
        // be finalized like one that loaded.
        EXPECT_FALSE(failed->Load("nowhere.kelmmap", true));
        EXPECT_FALSE(failed->HasRoot());
        rootless = failed;
        const std::shared_ptr<IHierarchy> loaded = CKelm::GetCurrent()->CreateHierarchy(false);
        ASSERT_TRUE(loaded->Load("project_test.kelmproject", true));
        EXPECT_TRUE(loaded->HasRoot());
        rooted = loaded;
    }
    // The test's own references ended with the block above, so the document is being held
    // elsewhere until its finalization.
    EXPECT_FALSE(rootless.expired()) << "a document lives until it is finalized";
    Tarvo::Test::LogCapture log;
    CKelm::Finalize();
    EXPECT_TRUE(rootless.expired());
    EXPECT_TRUE(rooted.expired());
    // One line for each document, so the one without a root is reported as well.
    EXPECT_EQ(log.Count("is still open at shutdown"), 2u);
}

} // namespace
