#pragma once
// The game's languages: which ones the installed data offers and which one is
// current. The file system owns the choice (IFileSystem::GetLanguage,
// SetLanguage); these are the steps it runs.
//
// A language code is spliced into folder and package names (Game_de,
// Game_hires_de), so only codes of 1 to 16 letters, digits, "_" and "-" are
// accepted anywhere: a code from settings, the game description, the load
// information or a caller that does not match is refused with an error.
#include <string>
#include <string_view>
#include <vector>

namespace Tarvo
{
class IConfig;
class IJSONManager;
class ILoadInfo;

// True for [A-Za-z0-9_-]{1,16}.
bool IsValidLanguageCode(std::string_view code);

// True when a package name from the load information may be joined to the
// base folder: not empty, no "/", "\", ":" and no "..".
bool IsSafePackageName(std::string_view name);

// Fills the list of available languages (only while it is empty), from the
// first source that is present:
// 1. the game description's "languages" (codes separated by commas and blanks);
// 2. the load information, when it is loaded: every language whose package
//    files all open below the base folder (a language without packages is
//    available);
// 3. the data folders: for each root folder named exactly "Game", the folders
//    "Game_xx" and package files "Game_xx.kls" beside it (two-character codes,
//    lower-cased), in listing order; then "Available languages: %s" is logged.
// Invalid codes are logged and left out.
void FillLanguageList(std::vector<std::string>& languages, const std::vector<std::string>& rootPaths,
                      const std::string& baseFolder, IJSONManager* json, ILoadInfo* loadInfo);

// The language to start with: the setting "CURRENT_LANGUAGE" (lower-cased)
// when the list holds it; otherwise "en" with an empty list, the only entry of
// a one-entry list, and with several "en" when listed, else the first.
std::string PickLanguage(const std::vector<std::string>& languages, IConfig* config);
} // namespace Tarvo
