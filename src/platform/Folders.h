#pragma once
// Well-known folders of the user and of the running program, found the way
// desktop Linux programs find them (environment, XDG user-dirs, procfs).
// Every result is a UTF-8 path without a trailing "/" (unless it is the root
// itself), or the empty string when the folder cannot be found.
#include <string>
#include <string_view>

namespace Tarvo::Os
{
// $HOME when it is set and absolute, else the home folder of the user's
// password entry; empty when neither is known.
std::string HomeFolder();

// $XDG_DATA_HOME when it is set and absolute, else <home>/.local/share;
// empty when there is no home folder.
std::string DataHomeFolder();

// The desktop and documents folders named in <config>/user-dirs.dirs
// (<config> is $XDG_CONFIG_HOME when absolute, else <home>/.config), falling
// back to <home>/Desktop and <home>/Documents; empty when there is no home folder.
std::string DesktopFolder();
std::string DocumentsFolder();

// What DesktopFolder and DocumentsFolder read from user-dirs.dirs (its text
// given whole): the value of the last well-formed line that sets the entry
// key (for example "XDG_DOCUMENTS_DIR"), "$HOME" at its start replaced by
// home (empty for the root folder). A value is well-formed when it is written
// in double quotes that close (backslash escapes the next byte), begins with
// "$HOME" followed by nothing or "/", or with "/", and holds no NUL byte.
// Lines are cut after 8192 bytes; lines after the 10,000th are not read.
// Empty when no line sets the entry well-formed.
std::string UserDirFromText(std::string_view text, std::string_view key, const std::string& home);

// $TMPDIR when it is set and absolute, else "/tmp".
std::string TempFolder();

// The full path of the running executable, never cut short; empty when it
// cannot be read.
std::string ExecutablePath();

// The whole target text of a symbolic link, however long; empty on failure.
std::string ReadLink(const std::string& linkPath);
} // namespace Tarvo::Os
