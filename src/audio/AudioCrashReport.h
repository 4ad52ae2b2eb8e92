#pragma once
// The audio crash report: when the audio worker's pass fails with an exception,
// the worker writes a plain-text report with the call stack of its thread into
// the output folder and then ends quietly while the game goes on. Sounds that
// are already mixed keep playing; streamed sounds are no longer refilled.
//
// File: the first free "AudioCrash%03d.txt" (000 to 999) in the folder
// (relative to the working folder); nothing that has one of these names is
// ever replaced. The report is written whole through the durable write (a
// temporary file, synced, then renamed): a full disk or a kill never leaves a
// truncated report, and a report that could not be written is logged so
// ("crash report '<path>' could not be written", after the durable write's
// line naming the failing step). Content: two empty lines, the stack
// walker's symbol and module lines, "callstack:" and one line per frame ("file
// (line): function" when the source line is known, else "address (module):
// (filename not available): function"). Every line also goes to stderr, so the
// walk is seen even when the file cannot be made. Symbols come only from the
// loaded modules: nothing is fetched.
namespace Tarvo
{
class IDurableFileOps;

// Answer of WriteAudioCrashReport: the fault was handled and the worker ends.
constexpr int kAudioCrashHandled = 1;

// Writes the report of the calling thread; reason names the fault (logged as an
// error with the report's file name). Always kAudioCrashHandled. ops replaces
// the system calls of the write (null: the operating system).
int WriteAudioCrashReport(const char* reason, const char* folder = "./Out/", IDurableFileOps* ops = nullptr);
} // namespace Tarvo
