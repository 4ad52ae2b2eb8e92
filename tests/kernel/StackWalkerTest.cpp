#include "kernel/StackWalker.h"
#include "kernel/Threads.h"
#include "platform/stackwalk/CallStack.h"
#include "support/Gate.h"
#include "support/LogCapture.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

namespace Tarvo::Testing
{
// Callers with distinctive names whose frames the captures must find. They are
// kept out of line and end with work after the call, so that each keeps a frame
// of its own on the stack.
volatile int g_probeSink = 0;
int g_probeLine = 0;

__attribute__((noinline)) bool TarvoWalkerProbeFrameQ7(Internal::StackWalker& walker)
{
    g_probeLine = __LINE__ + 1; // the line of the call below
    const bool result = walker.ShowCallstack();
    g_probeSink = g_probeSink + 1;
    return result;
}

__attribute__((noinline)) bool TarvoWalkerOuterFrameQ8(Internal::StackWalker& walker)
{
    const bool result = TarvoWalkerProbeFrameQ7(walker);
    g_probeSink = g_probeSink + 1;
    return result;
}

__attribute__((noinline)) void TarvoFdWriterProbeFrameK3(int fd)
{
    Os::WriteCallStackToFd(fd);
    g_probeSink = g_probeSink + 1;
}
__attribute__((noinline)) size_t TarvoCaptureProbeFrameM5(void** frames, size_t count)
{
    const size_t got = Os::CaptureCallStack(frames, count);
    g_probeSink = g_probeSink + 1;
    return got;
}
// Two functions split as the optimiser splits one: each moves its rare code
// into a part of its own in the section of unlikely code, named after the
// function with ".cold" (g++) or ".cold.<number>" (older compilers, clang),
// and returns where that part starts. Written out, so that every build has
// the split.
#define TARVO_SPLIT_PROBE(function, part)                                                                    \
    ".pushsection .text\n"                                                                                   \
    ".globl " function "\n"                                                                                  \
    ".type " function ", @function\n" function ":\n"                                                         \
    "leaq " function part "(%rip), %rax\n"                                                                   \
    "ret\n"                                                                                                  \
    ".size " function ", .-" function "\n"                                                                    \
    ".popsection\n"                                                                                          \
    ".pushsection .text.unlikely\n"                                                                          \
    ".type " function part ", @function\n" function part ":\n"                                               \
    "ud2\n"                                                                                                  \
    "ud2\n"                                                                                                  \
    ".size " function part ", .-" function part "\n"                                                          \
    ".popsection\n"
asm(TARVO_SPLIT_PROBE("_ZN5Tarvo7Testing22TarvoSplitProbeFrameW6Ev", ".cold"));
asm(TARVO_SPLIT_PROBE("_ZN5Tarvo7Testing22TarvoSplitProbeFrameW7Ev", ".cold.12"));
#undef TARVO_SPLIT_PROBE
const void* TarvoSplitProbeFrameW6();
const void* TarvoSplitProbeFrameW7();

// Runs on a thread of its own: says it is inside, then waits there.
__attribute__((noinline)) void TarvoOtherThreadProbeFrameR2(uint32_t& id, Test::Gate& inside, Test::Gate& release)
{
    id = Thread::GetCurrentId();
    inside.Open();
    release.Wait();
    g_probeSink = g_probeSink + 1;
}
} // namespace Tarvo::Testing

namespace Tarvo
{
namespace
{
using Internal::StackWalker;

// The walker's error lines (level 1) from a capture, without the time stamp.
std::vector<std::string> ErrorLines(const ::Tarvo::Test::LogCapture& capture)
{
    std::vector<std::string> out;
    for (const std::string& line : capture.Lines())
    {
        const size_t at = line.find(":E:1: ");
        if (at != std::string::npos)
            out.push_back(line.substr(at + 6));
    }
    return out;
}

// noipa: no inlining, and no folding with the probe frame of the same body.
int g_hiddenLine = 0;
__attribute__((noipa)) static bool HiddenCaller(StackWalker& walker)
{
    g_hiddenLine = __LINE__ + 1; // the line of the call below
    const bool result = walker.ShowCallstack();
    Testing::g_probeSink = Testing::g_probeSink + 1;
    return result;
}

TEST(StackWalkerTest, LogsHeaderThenTheCallerFirst)
{
    ::Tarvo::Test::LogCapture capture;
    StackWalker walker;
    ASSERT_TRUE(Testing::TarvoWalkerOuterFrameQ8(walker));

    const std::vector<std::string> lines = ErrorLines(capture);
    ASSERT_GE(lines.size(), 3u);
    EXPECT_EQ(lines[0], "Tarvo crash, callstack:");
    // The first frame is the function that asked, named, with the source file
    // and the line of its call (the test program has line information).
    EXPECT_THAT(lines[1], testing::EndsWith("tests/kernel/StackWalkerTest.cpp (" +
                                            std::to_string(Testing::g_probeLine) +
                                            "): Tarvo::Testing::TarvoWalkerProbeFrameQ7(Tarvo::Internal::"
                                            "StackWalker&)"));
    // Its caller follows.
    EXPECT_THAT(lines[2], testing::EndsWith(
                              ": Tarvo::Testing::TarvoWalkerOuterFrameQ8(Tarvo::Internal::StackWalker&)"));
}

TEST(StackWalkerTest, FrameWithoutExportedSymbolIsNamedFromTheSymbolTable)
{
    ::Tarvo::Test::LogCapture capture;
    StackWalker walker;
    ASSERT_TRUE(HiddenCaller(walker));
    const std::vector<std::string> lines = ErrorLines(capture);
    ASSERT_GE(lines.size(), 2u);
    EXPECT_EQ(lines[0], "Tarvo crash, callstack:");
    // No exported symbol: the name from the program's whole symbol table,
    // after the source line.
    EXPECT_THAT(lines[1], testing::EndsWith("tests/kernel/StackWalkerTest.cpp (" + std::to_string(g_hiddenLine) +
                                            "): Tarvo::(anonymous namespace)::HiddenCaller(Tarvo::Internal::"
                                            "StackWalker&)"));
}

// Records what the walker hands to its hooks.
class RecordingWalker : public StackWalker
{
public:
    using StackWalker::StackWalker;
    struct Frame
    {
        int kind;
        uint64_t address;
        std::string name;
        std::string readable;
        std::string module;
        std::string image;
        std::string symbolType;
        uint64_t offsetFromSymbol;
    };
    std::vector<Frame> frames;
    std::vector<std::string> modules;
    int symbolsInitialized = 0;
    uint32_t options = 0;
    std::string searchPath;

protected:
    void OnSymbolsInitialized(const char* path, uint32_t symbolOptions) override
    {
        ++symbolsInitialized;
        options = symbolOptions;
        searchPath = path;
    }
    void OnModuleLoaded(const char* imageName, const char*, uint64_t, uint32_t, uint32_t, const char*,
                        const char*, uint64_t) override
    {
        modules.push_back(imageName);
    }
    void OnCallstackFrame(int kind, const CallstackEntry& entry) override
    {
        frames.push_back({kind, entry.offset, entry.name, entry.undFullName, entry.moduleName,
                          entry.loadedImageName, entry.symTypeString, entry.offsetFromSymbol});
    }
};

TEST(StackWalkerTest, HooksSeeFramesModulesAndKinds)
{
    RecordingWalker walker;
    ASSERT_TRUE(Testing::TarvoWalkerProbeFrameQ7(walker));

    ASSERT_GE(walker.frames.size(), 4u);
    EXPECT_EQ(walker.frames.front().kind, StackWalker::FirstFrame);
    for (size_t i = 1; i + 1 < walker.frames.size(); ++i)
        EXPECT_EQ(walker.frames[i].kind, StackWalker::NextFrame) << i;
    EXPECT_EQ(walker.frames.back().kind, StackWalker::LastFrame);

    const RecordingWalker::Frame& first = walker.frames.front();
    EXPECT_NE(first.address, 0u);
    EXPECT_THAT(first.name, testing::HasSubstr("TarvoWalkerProbeFrameQ7")); // the linker's name
    EXPECT_EQ(first.readable, "Tarvo::Testing::TarvoWalkerProbeFrameQ7(Tarvo::Internal::StackWalker&)");
    EXPECT_EQ(first.module, "test_kernel");
    EXPECT_THAT(first.image, testing::EndsWith("/test_kernel"));
    EXPECT_EQ(first.symbolType, "-exported-");
    EXPECT_GT(first.offsetFromSymbol, 0u);

    EXPECT_EQ(walker.symbolsInitialized, 1);
    EXPECT_EQ(walker.options, uint32_t(StackWalker::OptionsAll));
    ASSERT_FALSE(walker.modules.empty());
    EXPECT_THAT(walker.modules.front(), testing::EndsWith("/test_kernel")); // the executable comes first

    // A second walk reuses what the first one loaded.
    const size_t moduleCount = walker.modules.size();
    walker.frames.clear();
    ASSERT_TRUE(Testing::TarvoWalkerProbeFrameQ7(walker));
    EXPECT_EQ(walker.symbolsInitialized, 1);
    EXPECT_EQ(walker.modules.size(), moduleCount);
    EXPECT_FALSE(walker.frames.empty());
}

TEST(StackWalkerTest, SearchPathAddsItsOption)
{
    RecordingWalker withPath(0, "/opt/symbols", 0, nullptr);
    ASSERT_TRUE(Testing::TarvoWalkerProbeFrameQ7(withPath));
    EXPECT_EQ(withPath.options, uint32_t(StackWalker::OptionBuildSearchPath));
    EXPECT_EQ(withPath.searchPath, "/opt/symbols");

    RecordingWalker withoutPath(0x3, nullptr, 0, nullptr);
    ASSERT_TRUE(Testing::TarvoWalkerProbeFrameQ7(withoutPath));
    EXPECT_EQ(withoutPath.options, 0x3u);
    EXPECT_EQ(withoutPath.searchPath, "");
}

TEST(StackWalkerTest, OtherThreadsAndProcessesAreRefusedWithoutHeader)
{
    uint32_t otherId = 0;
    std::thread other([&] { otherId = Thread::GetCurrentId(); });
    other.join();
    ASSERT_NE(otherId, Thread::GetCurrentId());

    ::Tarvo::Test::LogCapture capture;
    RecordingWalker walker;
    EXPECT_FALSE(walker.ShowCallstack(otherId));
    EXPECT_TRUE(walker.frames.empty());

    RecordingWalker foreign(Os::CurrentProcessId() + 1);
    EXPECT_FALSE(foreign.ShowCallstack());
    EXPECT_TRUE(foreign.frames.empty());
    EXPECT_FALSE(capture.Contains("Tarvo crash, callstack:"));

    // The calling thread's own id is walked.
    EXPECT_TRUE(walker.ShowCallstack(Thread::GetCurrentId()));
    EXPECT_FALSE(walker.frames.empty());
}

// Another live thread is interrupted and its own stack shown: its probe
// frame is there, the frames of the thread that asked are not.
TEST(StackWalkerTest, AnotherLiveThreadIsShownFromWhereItRuns)
{
    uint32_t id = 0;
    ::Tarvo::Test::Gate inside;
    ::Tarvo::Test::Gate release;
    std::thread other([&] { Testing::TarvoOtherThreadProbeFrameR2(id, inside, release); });
    inside.Wait();
    ::Tarvo::Test::LogCapture capture;
    RecordingWalker walker;
    const bool shown = walker.ShowCallstack(id);
    release.Open();
    other.join();
    ASSERT_TRUE(shown);
    EXPECT_TRUE(capture.Contains("Tarvo crash, callstack:"));
    bool probe = false;
    for (const RecordingWalker::Frame& frame : walker.frames)
    {
        probe = probe || frame.readable.find("TarvoOtherThreadProbeFrameR2") != std::string::npos;
        // The asking thread stands in the test's body; the other thread runs
        // a lambda of that body, whose frames carry the body's name too.
        const bool askingBody =
            frame.readable.find("AnotherLiveThreadIsShownFromWhereItRuns_Test::TestBody()") != std::string::npos &&
            frame.readable.find("lambda") == std::string::npos;
        EXPECT_FALSE(askingBody) << "a frame of the asking thread: " << frame.readable;
    }
    EXPECT_TRUE(probe) << "the other thread's probe frame is missing";
}

// Exposes the default line formatting and collects its output.
class FormattingWalker : public StackWalker
{
public:
    void Format(int kind, const CallstackEntry& entry) { OnCallstackFrame(kind, entry); }
    std::vector<std::string> output;

protected:
    void OnOutput(const char* text) override { output.push_back(text); }
};

TEST(StackWalkerTest, FrameLineFormats)
{
    struct Case
    {
        int kind;
        uint64_t address;
        const char* file;
        uint32_t line;
        const char* module;
        const char* name;
        const char* undName;
        const char* undFullName;
        const char* expected; // null: no line
    };
    const Case cases[] = {
        {0, 0x1234, "src/game.cpp", 42, "game", "_Z3runv", "", "", "src/game.cpp (42): _Z3runv"},
        {1, 0x1234, "", 0, "game", "_Z3runv", "run", "", "0x1234 (game): (filename not available): run"},
        {1, 0x1234, "", 0, "game", "_Z3runv", "run", "run()",
         "0x1234 (game): (filename not available): run()"},
        {1, 0xABC0, "", 0, "", "", "", "",
         "0xabc0 ((module-name not available)): (filename not available): (function-name not available)"},
        {0, 0, "", 0, "game", "_Z3runv", "", "", nullptr},                           // no address
        {StackWalker::LastFrame, 0x1234, "", 0, "game", "_Z3runv", "", "", nullptr}, // end of the walk
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.expected != nullptr ? c.expected : "(no line)");
        auto entry = std::make_unique<StackWalker::CallstackEntry>();
        std::memset(entry.get(), 0, sizeof(*entry));
        entry->offset = c.address;
        entry->lineNumber = c.line;
        std::snprintf(entry->lineFileName, sizeof(entry->lineFileName), "%s", c.file);
        std::snprintf(entry->moduleName, sizeof(entry->moduleName), "%s", c.module);
        std::snprintf(entry->name, sizeof(entry->name), "%s", c.name);
        std::snprintf(entry->undName, sizeof(entry->undName), "%s", c.undName);
        std::snprintf(entry->undFullName, sizeof(entry->undFullName), "%s", c.undFullName);
        FormattingWalker walker;
        walker.Format(c.kind, *entry);
        if (c.expected == nullptr)
        {
            EXPECT_TRUE(walker.output.empty());
        }
        else
        {
            ASSERT_EQ(walker.output.size(), 1u);
            EXPECT_EQ(walker.output[0], c.expected);
        }
    }
}

TEST(StackWalkerTest, ResolveAddressNamesModuleAndSymbol)
{
    Os::AddressSymbol symbol;
    const void* code = reinterpret_cast<const void*>(&Testing::TarvoFdWriterProbeFrameK3);
    ASSERT_TRUE(Os::ResolveAddress(code, symbol));
    EXPECT_EQ(symbol.demangledName, "Tarvo::Testing::TarvoFdWriterProbeFrameK3(int)");
    EXPECT_EQ(symbol.symbolName, "_ZN5Tarvo7Testing25TarvoFdWriterProbeFrameK3Ei");
    EXPECT_EQ(symbol.symbolAddress, uint64_t(reinterpret_cast<uintptr_t>(code)));
    EXPECT_THAT(symbol.modulePath, testing::EndsWith("/test_kernel"));
    EXPECT_NE(symbol.moduleBase, 0u);

    // Not code of any module.
    int local = 0;
    EXPECT_FALSE(Os::ResolveAddress(&local, symbol));
    EXPECT_TRUE(symbol.symbolName.empty());
    EXPECT_FALSE(Os::ResolveAddress(nullptr, symbol));
}

// The part of a function the optimiser split off, for which the program
// exports no symbol, carries that function's name.
TEST(StackWalkerTest, ResolveAddressNamesASplitOffPartAfterItsFunction)
{
    struct Case
    {
        const char* what;
        const char* start; // of the function or part
        const char* symbolName;
        const char* demangledName;
    };
    const Case cases[] = {
        {"a part split off as .cold", static_cast<const char*>(Testing::TarvoSplitProbeFrameW6()),
         "_ZN5Tarvo7Testing22TarvoSplitProbeFrameW6Ev", "Tarvo::Testing::TarvoSplitProbeFrameW6()"},
        {"a part split off as .cold.12", static_cast<const char*>(Testing::TarvoSplitProbeFrameW7()),
         "_ZN5Tarvo7Testing22TarvoSplitProbeFrameW7Ev", "Tarvo::Testing::TarvoSplitProbeFrameW7()"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        Os::AddressSymbol symbol;
        // An address inside, as a return address minus one is.
        ASSERT_TRUE(Os::ResolveAddress(c.start + 1, symbol));
        EXPECT_EQ(symbol.symbolName, c.symbolName);
        EXPECT_EQ(symbol.demangledName, c.demangledName);
        EXPECT_EQ(symbol.symbolAddress, uint64_t(reinterpret_cast<uintptr_t>(c.start)));
        EXPECT_THAT(symbol.modulePath, testing::EndsWith("/test_kernel"));
    }
}

TEST(StackWalkerTest, CaptureSkipsRequestedFrames)
{
    void* all[64];
    void* skipped[64];
    const size_t count = Os::CaptureCallStack(all, 64);
    const size_t fewer = Os::CaptureCallStack(skipped, 64, 1);
    ASSERT_GE(count, 2u);
    EXPECT_EQ(fewer, count - 1);
    EXPECT_EQ(skipped[0], all[1]); // the frames above this test body agree

    // The first frame returns into the caller of the capture.
    void* inProbe[8];
    ASSERT_GE(Testing::TarvoCaptureProbeFrameM5(inProbe, 8), 2u);
    Os::AddressSymbol symbol;
    ASSERT_TRUE(Os::ResolveAddress(static_cast<char*>(inProbe[0]) - 1, symbol));
    EXPECT_EQ(symbol.demangledName, "Tarvo::Testing::TarvoCaptureProbeFrameM5(void**, unsigned long)");

    EXPECT_EQ(Os::CaptureCallStack(all, 0), 0u);
    EXPECT_EQ(Os::CaptureCallStack(nullptr, 8), 0u);
    void* two[2];
    EXPECT_EQ(Os::CaptureCallStack(two, 2), 2u);
}

TEST(StackWalkerTest, ACapturedWalkEndsAtTheFirstFrameReturningToZero)
{
    // Return addresses inside two probes: the frames after the first null
    // belong to no caller and are not shown.
    void* const outer = reinterpret_cast<char*>(&Testing::TarvoWalkerOuterFrameQ8) + 4;
    void* const probe = reinterpret_cast<char*>(&Testing::TarvoCaptureProbeFrameM5) + 4;
    void* const frames[] = {outer, probe, nullptr, outer, probe};
    RecordingWalker walker;
    ASSERT_TRUE(walker.ShowCapturedCallstack(frames, 5));
    ASSERT_EQ(walker.frames.size(), 3u);
    EXPECT_EQ(walker.frames[0].kind, StackWalker::FirstFrame);
    EXPECT_EQ(walker.frames[0].address, uint64_t(reinterpret_cast<uintptr_t>(outer)));
    EXPECT_EQ(walker.frames[1].kind, StackWalker::NextFrame);
    EXPECT_EQ(walker.frames[1].address, uint64_t(reinterpret_cast<uintptr_t>(probe)));
    EXPECT_EQ(walker.frames[2].kind, StackWalker::LastFrame);

    // A capture that starts at address 0 has nothing to show: no header.
    const ::Tarvo::Test::LogCapture log;
    void* const none[] = {nullptr, outer};
    RecordingWalker empty;
    EXPECT_FALSE(empty.ShowCapturedCallstack(none, 2));
    EXPECT_TRUE(empty.frames.empty());
    EXPECT_FALSE(log.Contains("Tarvo crash, callstack:"));
}

TEST(StackWalkerTest, CrashWriterPutsFramesOnDescriptor)
{
    ASSERT_TRUE(Os::PrepareCallStackCapture());
    std::FILE* file = std::tmpfile();
    ASSERT_NE(file, nullptr);
    Testing::TarvoFdWriterProbeFrameK3(fileno(file));
    std::rewind(file);
    std::string text;
    char buffer[4096];
    size_t got = 0;
    while ((got = std::fread(buffer, 1, sizeof(buffer), file)) > 0)
        text.append(buffer, got);
    std::fclose(file);
    EXPECT_THAT(text, testing::HasSubstr("TarvoFdWriterProbeFrameK3"));
    EXPECT_THAT(text, testing::HasSubstr("test_kernel"));
}

TEST(StackWalkerTest, ModulesAreListedExecutableFirst)
{
    struct Module
    {
        std::string path;
        uint64_t base;
        uint64_t size;
    };
    std::vector<Module> modules;
    const size_t count = Os::EnumerateLoadedModules(
        [](const Os::LoadedModule& module, void* data) {
            static_cast<std::vector<Module>*>(data)->push_back({module.path, module.base, module.size});
        },
        &modules);
    ASSERT_EQ(count, modules.size());
    ASSERT_GE(modules.size(), 2u);
    EXPECT_THAT(modules[0].path, testing::EndsWith("/test_kernel"));
    EXPECT_GT(modules[0].size, 0u);
    // The probe's code lies inside the executable's range.
    const uint64_t code = uint64_t(reinterpret_cast<uintptr_t>(&Testing::TarvoFdWriterProbeFrameK3));
    EXPECT_GE(code, modules[0].base);
    EXPECT_LT(code, modules[0].base + modules[0].size);
}
} // namespace
} // namespace Tarvo
