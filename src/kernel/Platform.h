#pragma once
// The kernel's services over the operating system: well-known folders, the
// resolution of engine paths, file and folder operations, opening documents and
// web addresses, the host's main window, GUIDs, the performance counter,
// dynamic libraries, the language code of the build and a process-wide queue
// of delayed calls.
//
// Paths: engine paths are UTF-8 with "/" or "\" as separators. POSIX takes
// narrow paths, so resolved paths are UTF-8 std::strings too, with "/" only.
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace Tarvo
{
class IHost;

namespace Platform
{
// ---- Folders (each ends with "/"; empty when it cannot be found, never "/")
// The user's data folder: $XDG_DATA_HOME/ when that is absolute, else
// <home>/.local/share/. "program_data:" paths live below it.
std::string GetProgramDataPath();
std::string GetDesktopPath();
std::string GetDocumentsPath();
std::string GetTempPath();
// The executable's full path; without extension a trailing ".exe" (any case)
// is dropped, other names are kept whole. Empty (and logged) when unknown.
std::string GetModulePath(bool withExtension);
// The part of the module path after its last "/" or "\".
std::string GetExecutableName(bool withExtension);
// The module path up to and including its last "/"; empty when unknown.
std::string GetExecutableFolder();

// ---- Paths
// Engine path to absolute path:
// - "X:..." (a drive letter) is returned unchanged;
// - every "\" becomes "/";
// - "/..." is absolute: returned with "." and ".." resolved lexically;
// - "program_data:<rest>" is <rest> below GetProgramDataPath();
// - any other path is below GetExecutableFolder().
// Relative parts are normalised lexically ("." dropped, ".." taken back, "//"
// merged; a trailing "/" kept). The empty rest gives the base folder itself.
// A relative part that climbs above its base folder is refused: logged, and
// the empty string is returned. Empty also when the base folder is unknown.
std::string ResolvePath(const std::string& path);
// Turns every "\" into "/", the native separator.
void ToNativeSeparators(std::string& path);
std::wstring ToWideString(const std::string& utf8);
std::string ToUtf8String(const std::wstring& wide);

// ---- Files and folders (resolved paths unless stated)
// Creates the folder and any missing folders above it. True when the folder
// exists afterwards.
bool CreateDirectory(const std::string& path);
// Resolves the engine path and deletes that file (a link is removed, never its
// target). True when it was deleted.
bool DeleteFile(const std::string& enginePath);
// Deletes everything in the folder: files, links (never what they point to)
// and sub-folders with their contents; folders whose names begin with "." are
// left alone, with what they hold. Then, when asked, removes the folder itself,
// which fails quietly when something was left in it. Links are never followed,
// not even when path itself is one.
void DeleteDirectoryContents(const std::string& path, bool removeFolder);
// Renames a file or folder; an existing file at newPath is replaced in one step.
bool RenameFile(const std::string& oldPath, const std::string& newPath);

// ---- Shell and host window
// Opens a document or web address with the desktop's opener program, passing
// text as one argument, never through a shell. Texts that are empty or begin
// with "-" (they would read as options) are refused. On success the host's
// main window is minimised (skipped without a host).
bool ShellOpen(const std::string& text);
// The opener program ShellOpen starts ("xdg-open"); returns the previous one.
std::string SetShellOpenProgram(const std::string& program);
// A modal error box with no owner. Returns 1 when a box was shown; 0 when there
// is no display, in which case the text went to stderr and the log.
int ShowErrorMessage(const char* message, const char* caption);
// Asks the host's main window to close (the application then quits).
void CloseHostWindow(IHost* host);
// The size of the screen that shows the host's window, and the largest client
// area a window with the host window's decoration can have on its usable part.
// All four are 0 when there is no display.
void GetDesktopMetrics(IHost* host, int& screenWidth, int& screenHeight, int& maxClientWidth,
                       int& maxClientHeight);

// ---- System
// A new random GUID from the process's GUID generator (CGuidGenerator, seeded
// once from the system's random source): 16 bytes laid out as a GUID record (a
// 32-bit and two 16-bit fields in little-endian order, then 8 bytes) with the
// version-4 and variant bits set. False (logged, guid zeroed) when no
// randomness was available. Any thread.
bool CreateGuid(uint8_t (&guid)[16]);
uint64_t GetPerformanceCounter();
uint64_t GetPerformanceFrequency();
// Null (logged as a warning) when the library cannot be loaded.
void* LoadLibrary(const std::string& name);
bool FreeLibrary(void* library);
void* GetProcAddress(void* library, const char* name);
// Replaces the list with the one language code stamped into the executable.
void GetPreferredLanguages(std::vector<std::string>& languages);

// ---- The process-wide queue of delayed calls (usable from any thread)
// False when task is empty or the queue is gone (process exit).
bool PostTask(std::function<void()> task, uint32_t delayMs);
void PauseTasks();
void ResumeTasks();
// Runs every due task on the calling thread.
void DispatchTasks();

namespace Detail
{
// <rest> (separators "/" already) below base, normalised as ResolvePath does;
// empty when base is empty or rest climbs above it.
std::string ResolveBelow(const std::string& base, const std::string& rest);
// path without a trailing ".exe" in any case; other paths unchanged.
std::string StripExeExtension(const std::string& path);
} // namespace Detail
} // namespace Platform
} // namespace Tarvo
