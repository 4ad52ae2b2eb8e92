#pragma once
// What the person who started the game sees on the terminal: where the log
// goes, and one line on stderr for each thing at start-up they must know
// (a fatal start-up error, an ignored command-line argument, the headless
// fallback, a start-up scene that did not load). Every such line is in the log
// too.
//
// Where the log goes: into "out/" below the working folder when that folder
// exists and a file can be made in it; otherwise into "<user data
// folder>/<executable name>/logs/" (the user data folder is $XDG_DATA_HOME,
// else ~/.local/share), made when missing. When neither can be written the
// log goes to stderr, and the line says so.
#include <functional>
#include <string>

namespace Tarvo
{
// Whether a new file can be made in the folder: one is made there and
// removed again.
bool CanMakeFileIn(const std::string& folder);

// The folder for the log files by the rule above ("out/" or an absolute path
// ending with "/"), made when it is the user's one; empty when neither "out/"
// can take a file nor the user's folder can be made. canMakeFile answers for
// "out" (CanMakeFileIn unless a test gives another). Pure apart from the
// folder it makes and the file the answer makes and removes.
std::string ChooseLogFolder(const std::string& workingFolder, const std::string& userDataFolder,
                            const std::string& executableName,
                            const std::function<bool(const std::string& folder)>& canMakeFile = CanMakeFileIn);

// Points the process's log files at the folder ChooseLogFolder gives for this
// process. Call it before the first log line. When the user's folder was taken
// it prints where the log goes; when no folder could be used the log goes to
// stderr and a line says so.
void SetUpLogLocation();

// The name the game's lines on stderr start with ("tarvo_game").
std::string ProgramName();

// Where the log is, for the person at the terminal: "Log: <absolute path>",
// or the reason there is none.
std::string DescribeLogLocation();

// A fatal start-up error: logged as an error and printed on stderr as one line,
// "<program>: start-up failed: <cause>. Log: <path>".
void ReportStartupFailure(const std::string& cause);

// A non-fatal start-up warning: logged as a warning (unless already logged)
// and printed on stderr as "<program>: <text>".
void ReportStartupWarning(const std::string& text, bool alreadyLogged);
} // namespace Tarvo
