/*
 * Exercises the platform layer against the real file system, environment, processes and dynamic
 * loader, using temporary folders and changed environment variables to control what it sees. The
 * path tests check how names are resolved and refused, and the file tests check that links are
 * treated as links. The shell tests start "touch" and look for the files it leaves, because the
 * arguments a program received can be seen that way. The dispatch tests mostly set the clock by
 * hand, so that due times come out exactly. The host, the opener program and one task queue are
 * process-wide, so tests that use them put them back or leave them empty.
 */
#include "kernel/Platform.h"
#include "PlatformTestSupport.h"
#include "kernel/DispatchQueue.h"
#include "kernel/File.h"
#include "kernel/HostInterface.h"
#include "platform/Folders.h"
#include "platform/Process.h"
#include "support/LogCapture.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <filesystem>
#include <set>
#include <string>
#include <thread>
#include <vector>

namespace fs = std::filesystem;
using namespace Tarvo;
namespace tt = Tarvo::Test;
using Tarvo::Test::EnvGuard;
using Tarvo::Test::LogCapture;
using Tarvo::Test::ManualClock;
using Tarvo::Test::TempDir;

namespace
{
// Looks at the link itself and not at its target, so a dangling link counts as existing. Plain
// fs::exists would report it as gone and hide a link that was not deleted.
bool Exists(const std::string& path)
{
    std::error_code ignored;
    return fs::exists(fs::symlink_status(path, ignored));
}

// A text shorter than the prefix simply compares unequal; compare limits the count to what is
// there.
bool StartsWith(const std::string& text, const std::string& prefix)
{
    return text.compare(0, prefix.size(), prefix) == 0;
}

// Counts the requests for the window handle, which is how a test notices that the code under test
// went for the window. The handle is null unless one is given.
class FakeHost : public IHost
{
public:
    explicit FakeHost(void* window = nullptr) : m_window(window) {}
    void* GetWindowHandle() override
    {
        ++windowRequests;
        return m_window;
    }
    int GetWidth() override { return 800; }
    int GetHeight() override { return 600; }
    int windowRequests = 0;

private:
    void* m_window;
};
} // namespace

// ---------------------------------------------------------------- Paths

// The user's data folder comes from HOME when XDG_DATA_HOME is unset; a file
// written on a "program_data:" path lands below it, and no path of the table
// leaves its base folder or turns into the root.
TEST(PlatformPaths, ProgramDataBelowHomeAndPathTable)
{
    TempDir home;
    EnvGuard env;
    env.Set("HOME", home.Path().string());
    env.Unset("XDG_DATA_HOME");

    const std::string data = home.Path().string() + "/.local/share/";
    ASSERT_EQ(Platform::GetProgramDataPath(), data);

    // CreateDirectory gets the resolved path, while File below takes the "program_data:" form as
    // it is.
    ASSERT_TRUE(Platform::CreateDirectory(Platform::ResolvePath("program_data:x")));
    {
        File file("program_data:x/y.bin", FileOpenMode::Write, FileOpenPolicy::Default);
        ASSERT_TRUE(file.IsOpen());
        EXPECT_EQ(file.Write("\x01\x02\x03", 3), 3);
    }
    EXPECT_EQ(tt::ReadWholeFile(data + "x/y.bin"), "\x01\x02\x03");

    const std::string exe = Platform::GetExecutableFolder();
    ASSERT_FALSE(exe.empty());

    struct Case
    {
        const char* path;
        std::string expected; // empty: refused
    };
    // What decides is whether a path climbs above its base at any point: "a/../b" stays inside and
    // gives "b", "a/../../b" goes one level too far and is refused. An absolute path instead stops
    // at the root, so "/a/../../b/" gives "/b/". A slash after "program_data:" does not restart at
    // the root, and "program_dat" without the colon is an ordinary file name. A trailing slash is
    // kept.
    const Case cases[] = {
        {"program_data:../../etc/passwd", ""},
        {"program_data:a/../../b", ""},
        {"program_data:..", ""},
        {"..\\..\\x", ""},
        {"a/../../x", ""},
        {"..", ""},
        {"program_data:", data},
        {"program_data:a\\b", data + "a/b"},
        {"program_data:a/../b", data + "b"},
        {"program_data:x/./y//z/", data + "x/y/z/"},
        {"program_data:/etc/passwd", data + "etc/passwd"},
        {"", exe},
        {"a/..", exe},
        {"profile/", exe + "profile/"},
        {"program_dat", exe + "program_dat"},
        {"a\\b/./c/../d", exe + "a/b/d"},
        {"/abs/path", "/abs/path"},
        {"/a/../../b/", "/b/"},
        {"\\abs\\p", "/abs/p"},
        {"C:\\dir\\f", "C:\\dir\\f"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.path);
        LogCapture log;
        const std::string resolved = Platform::ResolvePath(c.path);
        EXPECT_EQ(resolved, c.expected);
        EXPECT_NE(resolved, "/");
        if (c.expected.empty())
        {
            EXPECT_TRUE(log.Contains("Refusing the path"));
        }
        const std::string path = c.path;
        // Paths with the "program_data:" prefix count as relative here too, as their second
        // character is no colon. Only the absolute forms and the drive letter are left out of the
        // base folder check.
        const bool relative = !path.empty() && path[0] != '/' && path[0] != '\\' && path[1] != ':';
        if (relative && !resolved.empty())
        {
            EXPECT_TRUE(StartsWith(resolved, data) || StartsWith(resolved, exe)) << resolved;
        }
    }
}

TEST(PlatformPaths, DataFolderFollowsAbsoluteXdgDataHomeOnly)
{
    TempDir home;
    EnvGuard env;
    env.Set("HOME", home.Path().string());

    // The doubled slash at the end must come out as a single one, since callers append names
    // directly to this folder.
    env.Set("XDG_DATA_HOME", "/srv/data//");
    EXPECT_EQ(Platform::GetProgramDataPath(), "/srv/data/");
    EXPECT_EQ(Platform::ResolvePath("program_data:p/q"), "/srv/data/p/q");

    env.Set("XDG_DATA_HOME", "relative/data"); // not absolute: ignored
    EXPECT_EQ(Platform::GetProgramDataPath(), home.Path().string() + "/.local/share/");
}

TEST(PlatformPaths, NoBaseFolderNeverMeansTheRoot)
{
    LogCapture log;
    // Joining an empty base with a slash would give "/profile/save.dat", a path at the root. The
    // result has to be empty instead, even when the name is empty too.
    EXPECT_EQ(Platform::Detail::ResolveBelow("", "profile/save.dat"), "");
    EXPECT_EQ(Platform::Detail::ResolveBelow("", ""), "");
    EXPECT_EQ(Platform::Detail::ResolveBelow("/base", "a"), "/base/a");
}

TEST(PlatformPaths, NativeSeparators)
{
    std::string path = "a\\b/c\\\\d";
    // Each backslash is replaced one for one and doubled separators stay doubled, unlike in
    // ResolvePath, which merges them.
    Platform::ToNativeSeparators(path);
    EXPECT_EQ(path, "a/b/c//d");
}

TEST(PlatformPaths, ZeroByteInPathIsRefused)
{
    LogCapture log;
    // The length 8 is given because the literal would otherwise end at its zero byte. System calls
    // stop there as well and would act on "/tmp/a" instead of the whole name.
    EXPECT_EQ(Platform::ResolvePath(std::string("/tmp/a\0b", 8)), "");
    EXPECT_TRUE(log.Contains("zero byte"));
}

TEST(PlatformFolders, ExeExtensionIsStrippedOnlyWhenPresent)
{
    // The match ignores case and needs the dot, so "runexe" and "exe" stay whole, while a path
    // that is nothing but ".exe" becomes empty.
    const std::pair<const char*, const char*> cases[] = {
        {"/opt/game/run.exe", "/opt/game/run"},
        {"/opt/game/run.EXE", "/opt/game/run"},
        {"/opt/game/run", "/opt/game/run"},
        {"/opt/game/runexe", "/opt/game/runexe"},
        {"/opt/game/run.ex", "/opt/game/run.ex"},
        {".exe", ""},
        {"exe", "exe"},
    };
    for (const auto& [path, expected] : cases)
        EXPECT_EQ(Platform::Detail::StripExeExtension(path), expected) << path;
}

TEST(PlatformFolders, ExecutablePathPartsFitTogether)
{
    const std::string module = Platform::GetModulePath(true);
    ASSERT_FALSE(module.empty());
    EXPECT_EQ(module[0], '/');
    EXPECT_TRUE(fs::is_regular_file(module));
    const std::string folder = Platform::GetExecutableFolder();
    ASSERT_FALSE(folder.empty());
    EXPECT_EQ(folder.back(), '/');
    // This is the name of the test program itself, so renaming that binary means changing this
    // text.
    EXPECT_EQ(Platform::GetExecutableName(true), "test_kernel");
    EXPECT_EQ(folder + Platform::GetExecutableName(false), Platform::GetModulePath(false));
    EXPECT_EQ(folder + Platform::GetExecutableName(true), module);
}

// A link target far longer than any fixed buffer comes back whole.
TEST(PlatformFolders, LongLinkTargetIsNotCut)
{
    TempDir dir;
    std::string target = "/";
    // Each folder name stays far below the usual limit of 255 bytes and the whole below the
    // system's path limit, so the link can be created. Its target does not have to exist. The
    // readlink call cuts a long target without an error, so the reader has to notice a full buffer
    // by itself.
    while (target.size() < 700)
        target += "a-rather-long-folder-name-" + std::to_string(target.size()) + "/";
    target += "game";
    const std::string link = dir / "exe-link";
    fs::create_symlink(target, link);
    EXPECT_EQ(Os::ReadLink(link), target);
    EXPECT_EQ(Os::ReadLink(dir / "missing"), "");
}

TEST(PlatformFolders, DesktopAndDocumentsFromUserDirs)
{
    TempDir home;
    EnvGuard env;
    const std::string h = home.Path().string();
    env.Set("HOME", h);
    env.Unset("XDG_CONFIG_HOME");

    // Without user-dirs.dirs: the usual names below home.
    EXPECT_EQ(Platform::GetDesktopPath(), h + "/Desktop/");
    EXPECT_EQ(Platform::GetDocumentsPath(), h + "/Documents/");

    fs::create_directories(h + "/.config");
    // One value has a space and $HOME to expand, the other has escaped quotes and already ends in
    // a slash, which must not be doubled. The results change after each rewrite below, so the file
    // has to be read on each call and not remembered.
    tt::WriteWholeFile(h + "/.config/user-dirs.dirs", "# written by hand\n"
                                                      "XDG_DESKTOP_DIR=\"$HOME/Schreib tisch\"\n"
                                                      "XDG_DOCUMENTS_DIR=\"/data/docs \\\"quoted\\\"/\"\n"
                                                      "XDG_MUSIC_DIR=\"$HOME/Music\"\n");
    EXPECT_EQ(Platform::GetDesktopPath(), h + "/Schreib tisch/");
    EXPECT_EQ(Platform::GetDocumentsPath(), "/data/docs \"quoted\"/");

    // Relative or unterminated values are not used.
    tt::WriteWholeFile(h + "/.config/user-dirs.dirs",
                       "XDG_DESKTOP_DIR=\"Desk\"\nXDG_DOCUMENTS_DIR=\"$HOME/Docs\n");
    // "Desk" is not absolute and the documents value lacks its closing quote, so both fall back to
    // the names below home.
    EXPECT_EQ(Platform::GetDesktopPath(), h + "/Desktop/");
    EXPECT_EQ(Platform::GetDocumentsPath(), h + "/Documents/");

    // XDG_CONFIG_HOME, when absolute, is where the file is looked for.
    TempDir config;
    tt::WriteWholeFile(config / "user-dirs.dirs", "XDG_DESKTOP_DIR=\"$HOME/Elsewhere\"\n");
    env.Set("XDG_CONFIG_HOME", config.Path().string());
    EXPECT_EQ(Platform::GetDesktopPath(), h + "/Elsewhere/");
}

TEST(PlatformFolders, TempFolder)
{
    EnvGuard env;
    env.Set("TMPDIR", "/var/tmp/game");
    EXPECT_EQ(Platform::GetTempPath(), "/var/tmp/game/");
    // A relative value would depend on the current folder, so it is ignored in favour of /tmp/.
    env.Set("TMPDIR", "not/absolute");
    EXPECT_EQ(Platform::GetTempPath(), "/tmp/");
}

// ---------------------------------------------------------------- Files and folders

TEST(PlatformFiles, CreateDirectoryMakesMissingParents)
{
    TempDir dir;
    const std::string deep = dir / "one/two/three";
    EXPECT_TRUE(Platform::CreateDirectory(deep));
    EXPECT_TRUE(fs::is_directory(deep));
    // An existing folder counts as success, with or without the slash at the end. A file of that
    // name, or a file in the place of a parent, is a failure.
    EXPECT_TRUE(Platform::CreateDirectory(deep + "/")); // already there
    tt::WriteWholeFile(dir / "file", "x");
    EXPECT_FALSE(Platform::CreateDirectory(dir / "file"));
    EXPECT_FALSE(Platform::CreateDirectory(dir / "file/below"));
}

// Links in the tree are removed as links; what they point to stays. Hidden
// folders (names starting with ".") are left with their contents.
TEST(PlatformFiles, DeleteDirectoryContentsNeverFollowsLinks)
{
    TempDir dir;
    const std::string outside = dir / "outside";
    const std::string tree = dir / "tree";
    fs::create_directories(outside + "/sub");
    tt::WriteWholeFile(outside + "/keep.txt", "keep");
    tt::WriteWholeFile(outside + "/sub/keep2.txt", "keep");
    fs::create_directories(tree + "/sub/deeper");
    fs::create_directories(tree + "/.git");
    tt::WriteWholeFile(tree + "/a.txt", "a");
    tt::WriteWholeFile(tree + "/.hidden", "h");
    tt::WriteWholeFile(tree + "/sub/b.txt", "b");
    tt::WriteWholeFile(tree + "/sub/deeper/c.txt", "c");
    tt::WriteWholeFile(tree + "/.git/config", "g");
    fs::create_directory_symlink(outside, tree + "/sub/link_dir");
    // The name starts with a dot and the link leads to a folder, yet it must go: the exception for
    // hidden folders covers real folders only. In the same way the plain file ".hidden" is
    // deleted.
    fs::create_directory_symlink(outside + "/sub", tree + "/.link_dot_dir");
    fs::create_symlink(outside + "/keep.txt", tree + "/link_file");
    fs::create_symlink(dir / "nowhere", tree + "/dangling");

    // Asking for the folder itself to be removed has no effect here, because ".git" stays inside
    // and a folder that is not empty cannot be removed.
    Platform::DeleteDirectoryContents(tree, true);

    EXPECT_EQ(tt::ReadWholeFile(outside + "/keep.txt"), "keep");
    EXPECT_EQ(tt::ReadWholeFile(outside + "/sub/keep2.txt"), "keep");
    for (const char* gone : {"/a.txt", "/.hidden", "/sub", "/link_file", "/.link_dot_dir", "/dangling"})
        EXPECT_FALSE(Exists(tree + gone)) << gone;
    EXPECT_TRUE(Exists(tree + "/.git/config"));
    EXPECT_TRUE(fs::is_directory(tree)); // kept: .git is still in it
}

TEST(PlatformFiles, DeleteDirectoryContentsRemovesTheFolderWhenAsked)
{
    TempDir dir;
    for (bool removeFolder : {false, true})
    {
        const std::string tree = dir / (removeFolder ? "remove" : "keep");
        fs::create_directories(tree + "/x/y");
        tt::WriteWholeFile(tree + "/x/y/z", "z");
        tt::WriteWholeFile(tree + "/top", "t");
        // The closing slash is part of the case; the folder must be found and removed with it as
        // well.
        Platform::DeleteDirectoryContents(tree + "/", removeFolder);
        EXPECT_EQ(Exists(tree), !removeFolder);
        if (!removeFolder)
        {
            EXPECT_TRUE(fs::is_empty(tree));
        }
    }
}

TEST(PlatformFiles, DeleteDirectoryContentsOnALinkLeavesTheTarget)
{
    TempDir dir;
    fs::create_directories(dir / "real");
    tt::WriteWholeFile(dir / "real/keep", "k");
    fs::create_directory_symlink(dir / "real", dir / "link");
    Platform::DeleteDirectoryContents(dir / "link", true);
    // The check covers the target's contents only and leaves open what becomes of the link itself.
    EXPECT_TRUE(Exists(dir / "real/keep"));
}

TEST(PlatformFiles, DeleteFileRemovesLinksNotTargets)
{
    TempDir dir;
    tt::WriteWholeFile(dir / "target", "t");
    fs::create_symlink(dir / "target", dir / "link");
    EXPECT_TRUE(Platform::DeleteFile(dir / "link"));
    EXPECT_FALSE(Exists(dir / "link"));
    EXPECT_TRUE(Exists(dir / "target"));
    EXPECT_TRUE(Platform::DeleteFile(dir / "target"));
    EXPECT_FALSE(Exists(dir / "target"));
    // Deleting what is already gone returns false, and so does a folder, even an empty one, which
    // stays in place.
    EXPECT_FALSE(Platform::DeleteFile(dir / "target"));
    fs::create_directories(dir / "folder");
    EXPECT_FALSE(Platform::DeleteFile(dir / "folder"));
    EXPECT_TRUE(fs::is_directory(dir / "folder"));
}

TEST(PlatformFiles, RenameFile)
{
    TempDir dir;
    tt::WriteWholeFile(dir / "old", "new content");
    tt::WriteWholeFile(dir / "existing", "old content");
    // An existing target is replaced, not refused.
    EXPECT_TRUE(Platform::RenameFile(dir / "old", dir / "existing"));
    EXPECT_FALSE(Exists(dir / "old"));
    EXPECT_EQ(tt::ReadWholeFile(dir / "existing"), "new content");
    EXPECT_FALSE(Platform::RenameFile(dir / "old", dir / "other"));
    EXPECT_FALSE(Platform::RenameFile(dir / "existing", dir / "missing-folder/x"));
}

// ---------------------------------------------------------------- Shell and processes

// Arguments reach the program as they are written: a shell would have run the
// "touch" commands hidden in them.
TEST(PlatformShell, SpawnedArgumentsAreNeverInterpreted)
{
    TempDir dir;
    const std::string injected = dir / "injected";
    // The first two arguments contain slashes and so name files in folders that do not exist;
    // touch complains about them and goes on. The last one, for all its shell characters, is a
    // legal file name, and its file appears only if the text arrived unchanged.
    const std::vector<std::string> arguments = {
        dir / ("x; touch " + injected),
        dir / ("$(touch " + injected + ")"),
        dir / "last;`touch injected`|&>",
    };
    ASSERT_TRUE(Os::SpawnDetached("touch", arguments));
    // touch handles its arguments in order: once the last exists, all are done.
    ASSERT_TRUE(tt::WaitForPath(arguments.back()));
    EXPECT_FALSE(Exists(injected));
    EXPECT_FALSE(Exists(dir / "x"));
    // The failed start of an unknown program has to reach the caller as false, not just end a
    // child process unnoticed.
    EXPECT_FALSE(Os::SpawnDetached("tarvo-no-such-program", {"x"}));
    EXPECT_FALSE(Os::SpawnDetached("", {}));
}

TEST(PlatformShell, ShellOpenPassesTheTextAsOneArgument)
{
    TempDir dir;
    FakeHost host;
    HostInterface::SetHost(&host);
    const std::string previous = Platform::SetShellOpenProgram("touch");

    // There is no space in the text because ${IFS} would become one in a shell, so even text
    // without spaces would turn into a second command there. Here the whole of it must become one
    // file name.
    const std::string text = dir / "opened;touch${IFS}injected&&id";
    EXPECT_TRUE(Platform::ShellOpen(text));
    EXPECT_TRUE(tt::WaitForPath(text));
    EXPECT_FALSE(Exists(dir / "opened"));
    EXPECT_EQ(host.windowRequests, 1); // the window is minimised after a successful open

    {
        LogCapture log;
        // An argument that begins with a dash would be taken as an option by the opener, so it is
        // refused before any program starts.
        EXPECT_FALSE(Platform::ShellOpen("--help"));
        EXPECT_TRUE(log.Contains("Refusing to open"));
    }
    EXPECT_FALSE(Platform::ShellOpen(""));

    Platform::SetShellOpenProgram("tarvo-no-such-opener");
    EXPECT_FALSE(Platform::ShellOpen("https://example.org/"));
    EXPECT_EQ(host.windowRequests, 1); // no minimising after a failure

    // Both settings are process-wide, and the host lives on this test's stack, so its pointer must
    // be withdrawn before the test ends. The checks above are all EXPECT, which go on after a
    // failure, so these lines are still reached.
    Platform::SetShellOpenProgram(previous);
    HostInterface::SetHost(nullptr);
}

TEST(PlatformShell, ErrorMessageWithoutDisplayGoesToStderrAndLog)
{
    LogCapture log;
    testing::internal::CaptureStderr();
    // The arguments are message first, then title, while the output puts the title in front.
    const int result = Platform::ShowErrorMessage("The disk is full.", "Saving failed");
    const std::string err = testing::internal::GetCapturedStderr();
    EXPECT_EQ(result, 0);
    EXPECT_NE(err.find("Saving failed: The disk is full."), std::string::npos) << err;
    EXPECT_TRUE(log.Contains("Saving failed: The disk is full."));
}

// ---------------------------------------------------------------- System

TEST(PlatformSystem, GuidsAreVersion4AndDistinct)
{
    std::set<std::vector<uint8_t>> seen;
    for (int i = 0; i < 64; ++i)
    {
        uint8_t guid[16];
        ASSERT_TRUE(Platform::CreateGuid(guid));
        // The version number sits in the high half of byte 7, not byte 6, because the 16-bit field
        // that holds it is stored with its low byte first. The next line checks that the top two
        // bits of byte 8 are 10, the variant.
        EXPECT_EQ(guid[7] & 0xF0, 0x40);
        EXPECT_EQ(guid[8] & 0xC0, 0x80);
        seen.insert(std::vector<uint8_t>(guid, guid + 16));
    }
    EXPECT_EQ(seen.size(), 64u);
}

TEST(PlatformSystem, DynamicLibraries)
{
    void* library = Platform::LoadLibrary("libm.so.6");
    ASSERT_NE(library, nullptr);
    auto* cosine = reinterpret_cast<double (*)(double)>(Platform::GetProcAddress(library, "cos"));
    ASSERT_NE(cosine, nullptr);
    EXPECT_DOUBLE_EQ(cosine(0.0), 1.0);
    EXPECT_EQ(Platform::GetProcAddress(library, "tarvo_no_such_symbol"), nullptr);
    EXPECT_TRUE(Platform::FreeLibrary(library));
    EXPECT_FALSE(Platform::FreeLibrary(nullptr));

    LogCapture log;
    EXPECT_EQ(Platform::LoadLibrary("libtarvo-no-such-library.so"), nullptr);
    EXPECT_TRUE(log.Contains("libtarvo-no-such-library.so"));
}

TEST(PlatformSystem, PreferredLanguageIsTheStampedCode)
{
    std::vector<std::string> languages = {"de", "fr", "cs"};
    // The list is replaced, not added to: the three languages passed in must be gone afterwards.
    Platform::GetPreferredLanguages(languages);
    EXPECT_EQ(languages, std::vector<std::string>{"en"});
}

TEST(PlatformSystem, PerformanceCounterIsTheKernelClock)
{
    ManualClock clock(5000000000ull);
    // The counter is in nanoseconds, so with a frequency of 1000000000 this value means five
    // seconds.
    EXPECT_EQ(Platform::GetPerformanceCounter(), 5000000000ull);
    EXPECT_EQ(Platform::GetPerformanceFrequency(), 1000000000ull);
}

// ---------------------------------------------------------------- Dispatch queue

TEST(PlatformDispatch, DueTasksRunInPostingOrder)
{
    ManualClock clock(1000000000000ull);
    Platform::DispatchQueue queue;
    std::vector<std::string> ran;
    ASSERT_TRUE(queue.Post([&] { ran.push_back("100"); }, 100));
    ASSERT_TRUE(queue.Post([&] { ran.push_back("50"); }, 50));
    ASSERT_TRUE(queue.Post([&] { ran.push_back("200"); }, 200));

    queue.Dispatch();
    EXPECT_TRUE(ran.empty());
    clock.AdvanceMs(120);
    queue.Dispatch();
    // After 120 ms both tasks are due. The one for 100 ms runs first because it was posted first,
    // although the other fell due earlier.
    EXPECT_EQ(ran, (std::vector<std::string>{"100", "50"}));
    EXPECT_EQ(queue.GetPendingCount(), 1u);
    // This brings the time to exactly 200 ms, and a task is due at its time, not only after it.
    clock.AdvanceMs(80);
    queue.Dispatch();
    EXPECT_EQ(ran, (std::vector<std::string>{"100", "50", "200"}));
    EXPECT_EQ(queue.GetPendingCount(), 0u);
}

TEST(PlatformDispatch, EmptyTaskIsRefusedAndZeroDelayRunsNext)
{
    ManualClock clock(1000000000ull);
    Platform::DispatchQueue queue;
    // Calling an empty std::function throws, so Post turns it away instead of letting it fail
    // later in Dispatch.
    EXPECT_FALSE(queue.Post(std::function<void()>(), 0));
    EXPECT_EQ(queue.GetPendingCount(), 0u);
    int runs = 0;
    ASSERT_TRUE(queue.Post([&] { ++runs; }, 0));
    queue.Dispatch();
    EXPECT_EQ(runs, 1);
    queue.Dispatch();
    EXPECT_EQ(runs, 1);
}

TEST(PlatformDispatch, PauseShiftsDueTimesOnResume)
{
    ManualClock clock(1000000000ull);
    Platform::DispatchQueue queue;
    int runs = 0;
    ASSERT_TRUE(queue.Post([&] { ++runs; }, 100));
    queue.Pause();
    clock.AdvanceMs(300);
    // If this call moved the start to 300 ms, the resume at 500 would shift the task by only 200,
    // to 300 ms, and it would already run at the 550 ms check.
    queue.Pause(); // a second pause keeps the first start
    clock.AdvanceMs(200);
    queue.Resume();      // paused 500 ms: due at 600 ms now
    clock.AdvanceMs(50); // 550 ms
    queue.Dispatch();
    EXPECT_EQ(runs, 0);
    clock.AdvanceMs(50); // 600 ms
    queue.Dispatch();
    EXPECT_EQ(runs, 1);

    // Dispatch ignores the pause itself: what falls due meanwhile runs.
    ASSERT_TRUE(queue.Post([&] { ++runs; }, 100));
    queue.Pause();
    clock.AdvanceMs(150);
    queue.Dispatch();
    EXPECT_EQ(runs, 2);
    queue.Resume();
}

TEST(PlatformDispatch, TasksPostedWhileDispatchingWaitForTheNextDispatch)
{
    ManualClock clock(1000000000ull);
    Platform::DispatchQueue queue;
    int inner = 0;
    // Post is called from inside a running task, so Dispatch must not hold a lock at that moment
    // that Post needs. The inner task is due at once but waits; otherwise a task that posts itself
    // again would keep Dispatch from returning.
    ASSERT_TRUE(queue.Post([&] { queue.Post([&] { ++inner; }, 0); }, 0));
    queue.Dispatch();
    EXPECT_EQ(inner, 0);
    queue.Dispatch();
    EXPECT_EQ(inner, 1);
}

// A nanosecond counter times 1000 overflows 64 bits after about 213 days of
// uptime; the queue's clock must run on smoothly across that point.
TEST(PlatformDispatch, ClockKeepsRunningWhereCounterTimesThousandOverflows)
{
    ManualClock clock(18446744073709551ull - 50000000ull); // 50 ms before the point
    Platform::DispatchQueue queue;
    const uint64_t before = queue.GetTimeMs();
    int runs = 0;
    ASSERT_TRUE(queue.Post([&] { ++runs; }, 100));
    // The clock goes from 50 ms before the point to 100 ms after it. A wrapped product would make
    // the queue's time jump back, and the task would not fall due.
    clock.AdvanceMs(150);
    EXPECT_EQ(queue.GetTimeMs(), before + 150);
    queue.Dispatch();
    EXPECT_EQ(runs, 1);
}

TEST(PlatformDispatch, DestroyedQueueDropsPendingTasksWithOneMessage)
{
    LogCapture log;
    int runs = 0;
    {
        // The inner scope ends the queue while the log is still being captured. Two pending tasks
        // give a single message, and the empty queue further down adds none, so the count stays at
        // 1.
        Platform::DispatchQueue queue;
        ASSERT_TRUE(queue.Post([&] { ++runs; }, 100000));
        ASSERT_TRUE(queue.Post([&] { ++runs; }, 100000));
    }
    EXPECT_EQ(runs, 0);
    EXPECT_EQ(log.Count("Dispatcher: There are non-dispatched events left!"), 1u);
    {
        Platform::DispatchQueue empty;
    }
    EXPECT_EQ(log.Count("Dispatcher: There are non-dispatched events left!"), 1u);
}

TEST(PlatformDispatch, PostingFromSeveralThreads)
{
    Platform::DispatchQueue queue;
    std::atomic<int> runs{0};
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t)
    {
        threads.emplace_back(
            [&]
            {
                for (int i = 0; i < 250; ++i)
                    queue.Post([&] { ++runs; }, 0);
            });
    }
    // These calls overlap with the posting threads and may find any number of tasks, even none.
    // The Dispatch after the joins picks up the rest, which makes the total exactly 4 * 250 =
    // 1000.
    for (int i = 0; i < 20; ++i)
        queue.Dispatch();
    for (std::thread& thread : threads)
        thread.join();
    queue.Dispatch();
    EXPECT_EQ(runs.load(), 1000);
    EXPECT_EQ(queue.GetPendingCount(), 0u);
}

TEST(PlatformDispatch, ProcessWideQueue)
{
    EXPECT_FALSE(Platform::PostTask(std::function<void()>(), 0));
    int runs = 0;
    ASSERT_TRUE(Platform::PostTask([&] { ++runs; }, 0));
    Platform::DispatchTasks();
    EXPECT_EQ(runs, 1);

    // Pause and resume come as a pair, so the shared queue is left running, and the task posted
    // afterwards must run without delay.
    Platform::PauseTasks();
    Platform::ResumeTasks();
    ASSERT_TRUE(Platform::PostTask([&] { ++runs; }, 0));
    Platform::DispatchTasks();
    EXPECT_EQ(runs, 2);
}
