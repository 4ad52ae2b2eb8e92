#pragma once
// The audio crash report: when the audio worker's pass fails with an exception,
// the worker writes a plain-text report with the call stack of its thread into
// the output folder and then ends quietly while the game goes on. Sounds that
// are already mixed keep playing; streamed sounds are no longer refilled.
//
// File: the first free "AudioCrash%03d.txt" (000, 001, ...) in the folder;
// existing reports are never overwritten. Content: two empty lines, the stack
// walker's symbol and module lines, "callstack:" and one line per frame ("file
// (line): function" when the source line is known, else "address (module):
// (filename not available): function"). Every line also goes to stderr, so the
// walk is seen even when the file cannot be made. Symbols come only from the
// loaded modules: nothing is fetched.
namespace Tarvo
{
// Answer of WriteAudioCrashReport: the fault was handled and the worker ends.
constexpr int kAudioCrashHandled = 1;

// Writes the report of the calling thread; reason names the fault (logged as an
// error with the report's file name). Always kAudioCrashHandled.
int WriteAudioCrashReport(const char* reason, const char* folder = "./Out/");
} // namespace Tarvo
