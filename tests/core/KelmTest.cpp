#include "core/Kelm.h"

#include "core/DeviceTypes.h"

#include "kernel/HostInterface.h"
#include "support/LogCapture.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

using namespace Tarvo;

namespace
{
// True when the captured line is a log line of that kind letter and level with
// exactly that message.
bool HasLine(const Tarvo::Test::LogCapture& log, const std::string& kindAndLevel, const std::string& message)
{
    const std::string tail = ":" + kindAndLevel + ": " + message;
    for (const std::string& line : log.Lines())
    {
        if (line.size() >= tail.size() && line.compare(line.size() - tail.size(), tail.size(), tail) == 0)
            return true;
    }
    return false;
}

// A service stand-in: a pointer that owns a plain block, used only for its identity.
template <typename T> std::shared_ptr<T> Token()
{
    return std::shared_ptr<T>(std::make_shared<int>(0), nullptr);
}

template <typename A, typename B> bool SameOwner(const std::shared_ptr<A>& a, const std::shared_ptr<B>& b)
{
    return a.use_count() > 0 && !a.owner_before(b) && !b.owner_before(a);
}

class KelmTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        core = CKelm::CreateCore();
        ASSERT_NE(core, nullptr);
    }
    void TearDown() override
    {
        CKelm::DestroyCore();
        CKelm::GetServiceSlots() = SKelmServiceSlots();
    }

    CKelm* core = nullptr;
};

TEST(KelmLifetime, AccessorLogsAndGivesNullWithoutACore)
{
    ASSERT_EQ(CKelm::GetCurrent(), nullptr);
    {
        Tarvo::Test::LogCapture log;
        EXPECT_EQ(CKelm::Kelm(), nullptr);
        EXPECT_TRUE(HasLine(log, "E:1", "Try to get IKelm before initialization"));
    }

    CKelm* const core = CKelm::CreateCore();
    ASSERT_NE(core, nullptr);
    {
        Tarvo::Test::LogCapture log;
        EXPECT_EQ(CKelm::Kelm(), core);
        EXPECT_EQ(CKelm::Kelm(), core);
        EXPECT_FALSE(log.Contains("Try to get IKelm"));

        // A second core is refused; the first stays current.
        EXPECT_EQ(CKelm::CreateCore(), nullptr);
        EXPECT_EQ(CKelm::Kelm(), core);
    }

    CKelm::DestroyCore();
    Tarvo::Test::LogCapture log;
    EXPECT_EQ(CKelm::Kelm(), nullptr);
    EXPECT_TRUE(log.Contains("Try to get IKelm before initialization"));
    // Destroying without a core does nothing.
    CKelm::DestroyCore();
    EXPECT_FALSE(log.Contains("Destroying Tarvo core"));
}

TEST(KelmLifetime, DestructorReportsUnfreedObjects)
{
    ASSERT_NE(CKelm::CreateCore(), nullptr);
    CKelm::ChangeLiveObjectCount("CWidget", 3);
    CKelm::ChangeLiveObjectCount("CWidget", -1);
    CKelm::ChangeLiveObjectCount("CLabel", 1);
    CKelm::ChangeLiveObjectCount("CPanel", 1);
    CKelm::ChangeLiveObjectCount("CPanel", -1);

    Tarvo::Test::LogCapture log;
    CKelm::DestroyCore();
    const int destroying = LineIndex(log, ":W:2: Destroying Tarvo core");
    const int header = LineIndex(log, ":I:2:   List of unfreed objects:");
    const int label = LineIndex(log, ":E:2:     CLabel\t 1 objects was not freed");
    const int widget = LineIndex(log, ":E:2:     CWidget\t 2 objects was not freed");
    const int finished = LineIndex(log, ":I:3: Tarvo core destroying finished");
    ASSERT_GE(destroying, 0);
    EXPECT_LT(destroying, header);
    EXPECT_LT(header, label); // class name order
    EXPECT_LT(label, widget);
    EXPECT_LT(widget, finished);
    // A count that went back to zero is not reported.
    EXPECT_FALSE(log.Contains("CPanel"));
    // The table is emptied.
    EXPECT_EQ(CKelm::GetLiveObjectCount("CWidget"), 0);
    EXPECT_EQ(CKelm::GetLiveObjectCount("CLabel"), 0);
}

TEST_F(KelmTest, GettersHandOutTheServiceSlots)
{
    SKelmServiceSlots& slots = CKelm::GetServiceSlots();
    slots.fileSystem = Token<IFileSystem>();
    slots.localeSystem = Token<ILocaleSystem>();
    slots.config = Token<IConfig>();
    slots.input = Token<IInput>();
    slots.cursor = Token<ICursor>();
    slots.curveManager = Token<ICurveManager>();
    slots.ioManager = Token<IIOManager>();
    slots.textureInformationManager = Token<ITextureInformationManager>();
    slots.resourceInformationManager = Token<IResourceInformationManager>();
    slots.soundManager = Token<ISoundManager>();
    slots.atlasManager = Token<IKelmAtlasManager>();
    slots.jsonManager = Token<IJSONManager>();
    slots.renderer = Token<IGfxRenderer>();
    slots.audioDevice = Token<IAudioDevice>();

    IKelm* const kelm = CKelm::Kelm();
    EXPECT_TRUE(SameOwner(kelm->GetFileSystem(), slots.fileSystem));
    EXPECT_TRUE(SameOwner(kelm->GetLocaleSystem(), slots.localeSystem));
    EXPECT_TRUE(SameOwner(kelm->GetConfig(), slots.config));
    EXPECT_TRUE(SameOwner(kelm->GetInput(), slots.input));
    EXPECT_TRUE(SameOwner(kelm->GetCursor(), slots.cursor));
    EXPECT_TRUE(SameOwner(kelm->GetCurveManager(), slots.curveManager));
    EXPECT_TRUE(SameOwner(kelm->GetIOManager(), slots.ioManager));
    EXPECT_TRUE(SameOwner(kelm->GetTextureInformationManager(), slots.textureInformationManager));
    EXPECT_TRUE(SameOwner(kelm->GetResourceInformationManager(), slots.resourceInformationManager));
    EXPECT_TRUE(SameOwner(kelm->GetSoundManager(), slots.soundManager));
    EXPECT_TRUE(SameOwner(kelm->GetAtlasManager(), slots.atlasManager));
    EXPECT_TRUE(SameOwner(kelm->GetJSONManager(), slots.jsonManager));
    EXPECT_TRUE(SameOwner(kelm->GetRenderer(), slots.renderer));
    EXPECT_TRUE(SameOwner(kelm->GetAudioDevice(), slots.audioDevice));
    // Every slot holds a different service.
    EXPECT_FALSE(SameOwner(kelm->GetConfig(), slots.input));

    // Shutdown releases every slot but the JSON manager's.
    const auto json = slots.jsonManager;
    CKelm::ReleaseServiceSlots();
    EXPECT_EQ(kelm->GetFileSystem().use_count(), 0);
    EXPECT_EQ(kelm->GetConfig().use_count(), 0);
    EXPECT_EQ(kelm->GetRenderer().use_count(), 0);
    EXPECT_EQ(kelm->GetAudioDevice().use_count(), 0);
    EXPECT_EQ(kelm->GetAtlasManager().use_count(), 0);
    EXPECT_TRUE(SameOwner(kelm->GetJSONManager(), json));
}

TEST_F(KelmTest, CoreMembersAndHost)
{
    EXPECT_EQ(core->GetDeviceTypeInfo(), nullptr);
    EXPECT_EQ(core->GetPlatformServices(), nullptr);
    EXPECT_EQ(core->GetLoadInfo(), nullptr);

    const auto device = Token<IDeviceTypeInfo>();
    const auto services = Token<IPlatformServices>();
    const auto loadInfo = Token<ILoadInfo>();
    core->SetDeviceTypeInfo(device);
    core->SetPlatformServices(services);
    core->SetLoadInfo(loadInfo);
    EXPECT_TRUE(SameOwner(core->GetDeviceTypeInfo(), device));
    EXPECT_TRUE(SameOwner(core->GetPlatformServices(), services));
    EXPECT_TRUE(SameOwner(core->GetLoadInfo(), loadInfo));

    struct Host : IHost
    {
        void* GetWindowHandle() override { return nullptr; }
        int GetWidth() override { return 800; }
        int GetHeight() override { return 600; }
    } host;
    EXPECT_EQ(core->GetHost(), nullptr);
    CKelm::SetHost(&host);
    EXPECT_EQ(core->GetHost(), &host);
    CKelm::SetHost(nullptr);
    EXPECT_EQ(core->GetHost(), nullptr);

    // Drop-down lists: a new one on every call, none for a type lists cannot hold.
    const auto list = core->CreateDropDownList(7);
    EXPECT_NE(list, nullptr);
    EXPECT_NE(core->CreateDropDownList(7), list);
    {
        Tarvo::Test::LogCapture log;
        EXPECT_EQ(core->CreateDropDownList(3), nullptr);
    }

    // The regular-expression operations reach the service.
    EXPECT_TRUE(core->RegexMatch("a|ab", "ab"));
    EXPECT_EQ(core->RegexFindAll("\\w+", "a bc"), (std::vector<std::string>{"a", "bc"}));
    EXPECT_EQ(core->RegexReplace("(b)", "abc", "[$1]"), "a[b]c");
}

// Without a device description or a file system the core's answers are the
// empty ones; with a description, its device type.
TEST_F(KelmTest, DeviceTypeAndLanguageWithoutTheirSources)
{
    EXPECT_EQ(core->GetDeviceType(), -1);
    EXPECT_EQ(core->GetLanguage(), "");
    core->SetDeviceTypeInfo(CreateDeviceTypeInfo(90, "tablet", "Tablet", {{800, 600, 1.0f}}, 3));
    EXPECT_EQ(core->GetDeviceType(), 3);
    core->SetDeviceTypeInfo(nullptr);
    EXPECT_EQ(core->GetDeviceType(), -1);
}

// ---- Message handlers

struct RecordingHandler : IMessageHandler
{
    RecordingHandler(std::string name, std::vector<std::string>& journal, bool consume)
        : name(std::move(name)), journal(journal), consume(consume)
    {
    }
    void OnMessage(uint32_t message) override
    {
        journal.push_back(name + ".On" + std::to_string(message));
        if (onMessage)
            onMessage();
    }
    bool HandleMessage(uint32_t message) override
    {
        journal.push_back(name + ".Handle" + std::to_string(message));
        return consume;
    }
    std::string name;
    std::vector<std::string>& journal;
    bool consume;
    std::function<void()> onMessage;
};

using Journal = std::vector<std::string>;

TEST_F(KelmTest, DispatchWithoutHandlersIsNotConsumed)
{
    EXPECT_FALSE(core->DispatchMessage(7));
}

TEST_F(KelmTest, EveryHandlerSeesTheMessageAndTheFirstConsumerStopsIt)
{
    Journal journal;
    const auto a = std::make_shared<RecordingHandler>("a", journal, false);
    const auto b = std::make_shared<RecordingHandler>("b", journal, true);
    const auto c = std::make_shared<RecordingHandler>("c", journal, true);
    core->AddMessageHandler(a);
    core->AddMessageHandler(b);
    core->AddMessageHandler(c);
    EXPECT_TRUE(core->DispatchMessage(5));
    EXPECT_EQ(journal, (Journal{"a.On5", "b.On5", "c.On5", "a.Handle5", "b.Handle5"}));

    journal.clear();
    core->RemoveMessageHandler(b);
    core->RemoveMessageHandler(c);
    EXPECT_FALSE(core->DispatchMessage(6));
    EXPECT_EQ(journal, (Journal{"a.On6", "a.Handle6"}));
}

TEST_F(KelmTest, AHandlerAddedTwiceGetsEverythingTwiceUntilRemoved)
{
    Journal journal;
    const auto a = std::make_shared<RecordingHandler>("a", journal, false);
    core->AddMessageHandler(a);
    core->AddMessageHandler(a);
    core->AddMessageHandler(nullptr); // ignored
    EXPECT_FALSE(core->DispatchMessage(1));
    EXPECT_EQ(journal, (Journal{"a.On1", "a.On1", "a.Handle1", "a.Handle1"}));

    journal.clear();
    core->RemoveMessageHandler(a);
    EXPECT_FALSE(core->DispatchMessage(2));
    EXPECT_TRUE(journal.empty());
}

TEST_F(KelmTest, AHandlerThatRemovesItselfStillFinishesTheCurrentMessage)
{
    Journal journal;
    auto a = std::make_shared<RecordingHandler>("a", journal, false);
    const auto b = std::make_shared<RecordingHandler>("b", journal, false);
    const std::weak_ptr<RecordingHandler> self = a;
    // Drops the core's reference to itself while it runs.
    a->onMessage = [this, self] { core->RemoveMessageHandler(self.lock()); };
    core->AddMessageHandler(a);
    core->AddMessageHandler(b);
    a.reset(); // only the core holds it now

    EXPECT_FALSE(core->DispatchMessage(3));
    EXPECT_EQ(journal, (Journal{"a.On3", "b.On3", "a.Handle3", "b.Handle3"}));
    journal.clear();
    EXPECT_FALSE(core->DispatchMessage(4));
    EXPECT_EQ(journal, (Journal{"b.On4", "b.Handle4"}));
}

// ---- Editor listeners

struct RecordingListener : IEditorModeListner
{
    explicit RecordingListener(std::string name, Journal& journal) : name(std::move(name)), journal(journal)
    {
    }
    void Record(const std::string& what)
    {
        journal.push_back(name + "." + what);
        if (onEvent)
            onEvent();
    }
    void OnEditorEvent1(const std::shared_ptr<CRttiClass>&) override { Record("1"); }
    void OnEditorEvent2(const std::shared_ptr<CRttiClass>&) override { Record("2"); }
    void OnEditorEvent3(const std::shared_ptr<CRttiClass>&, const std::shared_ptr<CRttiClass>&) override
    {
        Record("3");
    }
    void OnEditorEvent4(const std::shared_ptr<CRttiClass>&, const std::shared_ptr<CRttiClass>&,
                        const std::shared_ptr<IHierarchy>&) override
    {
        Record("4");
    }
    void OnEditorEvent5(const std::shared_ptr<CRttiClass>&) override { Record("5"); }
    void OnEditorEvent6(const std::shared_ptr<CRttiClass>&) override { Record("6"); }
    void OnEditorEvent7(const std::shared_ptr<CRttiClass>&) override { Record("7"); }
    void OnEditorEvent8(int32_t kind, const std::string& title, const std::string& text) override
    {
        Record("8(" + std::to_string(kind) + "," + title + "," + text + ")");
    }
    std::string name;
    Journal& journal;
    std::function<void()> onEvent;
};

TEST_F(KelmTest, EditorListenersAreKeptOnceAndGoneOnesArePurged)
{
    Journal journal;
    const auto a = std::make_shared<RecordingListener>("a", journal);
    auto b = std::make_shared<RecordingListener>("b", journal);
    EXPECT_FALSE(core->HasEditor());
    core->AddEditorModeListener(a);
    core->AddEditorModeListener(a);
    core->AddEditorModeListener(b);
    EXPECT_TRUE(core->HasEditor());

    IEditorModeListner* const dispatcher = core->GetEditorModeListener();
    ASSERT_NE(dispatcher, nullptr);
    dispatcher->OnEditorEvent2(nullptr);
    EXPECT_EQ(journal, (Journal{"a.2", "b.2"}));

    // A listener destroyed without being removed is skipped, then purged.
    journal.clear();
    b.reset();
    dispatcher->OnEditorEvent7(nullptr);
    EXPECT_EQ(journal, (Journal{"a.7"}));
    auto& concrete = static_cast<CEditorModeDispatcher&>(*dispatcher);
    EXPECT_EQ(concrete.GetListenerCount(), 2u);
    core->RemoveEditorModeListener(nullptr);
    EXPECT_EQ(concrete.GetListenerCount(), 1u);

    // Removing the last listener keeps the has-editor flag.
    core->RemoveEditorModeListener(a);
    EXPECT_EQ(concrete.GetListenerCount(), 0u);
    journal.clear();
    dispatcher->OnEditorEvent1(nullptr);
    EXPECT_TRUE(journal.empty());
    EXPECT_TRUE(core->HasEditor());
}

TEST_F(KelmTest, EditorModeSilencesAllButTheMessageNotification)
{
    Journal journal;
    const auto a = std::make_shared<RecordingListener>("a", journal);
    core->AddEditorModeListener(a);
    IEditorModeListner* const dispatcher = core->GetEditorModeListener();

    EXPECT_FALSE(core->GetEditorMode());
    core->SetEditorMode(true);
    EXPECT_TRUE(core->GetEditorMode());
    dispatcher->OnEditorEvent1(nullptr);
    dispatcher->OnEditorEvent2(nullptr);
    dispatcher->OnEditorEvent3(nullptr, nullptr);
    dispatcher->OnEditorEvent4(nullptr, nullptr, nullptr);
    dispatcher->OnEditorEvent5(nullptr);
    dispatcher->OnEditorEvent6(nullptr);
    dispatcher->OnEditorEvent7(nullptr);
    dispatcher->OnEditorEvent8(1, "Missing class", "Class: X");
    EXPECT_EQ(journal, (Journal{"a.8(1,Missing class,Class: X)"}));

    journal.clear();
    core->SetEditorMode(false);
    dispatcher->OnEditorEvent1(nullptr);
    dispatcher->OnEditorEvent2(nullptr);
    dispatcher->OnEditorEvent3(nullptr, nullptr);
    dispatcher->OnEditorEvent4(nullptr, nullptr, nullptr);
    dispatcher->OnEditorEvent5(nullptr);
    dispatcher->OnEditorEvent6(nullptr);
    dispatcher->OnEditorEvent7(nullptr);
    EXPECT_EQ(journal, (Journal{"a.1", "a.2", "a.3", "a.4", "a.5", "a.6", "a.7"}));
}

TEST_F(KelmTest, AListenerMayRemoveItselfDuringANotification)
{
    Journal journal;
    auto a = std::make_shared<RecordingListener>("a", journal);
    const auto b = std::make_shared<RecordingListener>("b", journal);
    const auto c = std::make_shared<RecordingListener>("c", journal);
    core->AddEditorModeListener(a);
    core->AddEditorModeListener(b);
    core->AddEditorModeListener(c);
    // a drops the last reference to itself while it runs: the dispatcher holds
    // it for the call.
    a->onEvent = [this, &a]
    {
        core->RemoveEditorModeListener(a);
        a.reset();
    };
    core->GetEditorModeListener()->OnEditorEvent5(nullptr);
    // The visit goes on by index, so the entry that moved into a's place is
    // passed over for this one notification.
    EXPECT_EQ(journal, (Journal{"a.5", "c.5"}));
    journal.clear();
    core->GetEditorModeListener()->OnEditorEvent5(nullptr);
    EXPECT_EQ(journal, (Journal{"b.5", "c.5"}));
}

// ---- Process-wide helpers

std::vector<int> g_calls;
void First()
{
    g_calls.push_back(1);
}
void Second()
{
    g_calls.push_back(2);
}
void AddsThird()
{
    g_calls.push_back(3);
    CKelm::AddFinalizeCallback(+[] { g_calls.push_back(4); });
}

TEST(KelmFinalizeCallbacks, RunInOrderOnceAndForgetThemselves)
{
    CKelm::RunFinalizeCallbacks(); // starts from an empty list
    g_calls.clear();
    CKelm::AddFinalizeCallback(&First);
    CKelm::AddFinalizeCallback(&AddsThird);
    CKelm::AddFinalizeCallback(&Second);
    CKelm::AddFinalizeCallback(&First);
    {
        Tarvo::Test::LogCapture log;
        CKelm::AddFinalizeCallback(nullptr);
        EXPECT_TRUE(log.Contains("null finalize callback"));
    }
    CKelm::RunFinalizeCallbacks();
    EXPECT_EQ(g_calls, (std::vector<int>{1, 3, 2, 1, 4}));

    g_calls.clear();
    CKelm::RunFinalizeCallbacks();
    EXPECT_TRUE(g_calls.empty());
}

TEST(KelmNamedValues, EmptyNameOrNullValueChangeNothing)
{
    ASSERT_NE(CKelm::CreateCore(), nullptr);
    CKelm* const core = CKelm::GetCurrent();
    int first = 1;
    int second = 2;
    core->RegisterNamedValue("window", &first);
    EXPECT_EQ(CKelm::FindNamedValue("window"), &first);
    core->RegisterNamedValue("window", nullptr);
    core->RegisterNamedValue("", &second);
    EXPECT_EQ(CKelm::FindNamedValue("window"), &first);
    EXPECT_EQ(CKelm::FindNamedValue(""), nullptr);
    core->RegisterNamedValue("window", &second);
    EXPECT_EQ(CKelm::FindNamedValue("window"), &second);
    EXPECT_EQ(CKelm::FindNamedValue("Window"), nullptr);
    CKelm::DestroyCore();
}

TEST(KelmStartupStatus, SetAndReadWithoutACore)
{
    CKelm::SetStartupStatus("no_packs");
    EXPECT_EQ(CKelm::GetStartupStatus(), "no_packs");
    CKelm::SetStartupStatus("");
    EXPECT_EQ(CKelm::GetStartupStatus(), "");
}
} // namespace
