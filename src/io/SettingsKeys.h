#pragma once
// The one table of the settings keys the engine reads, with the value that a
// missing key stands for, and the readers that apply it.
//
// Nothing writes default values into the settings store: a key missing from
// the settings file (or holding the empty text) means the default listed here.
// Three keys are the exception: the first read of "UseAtlas", "WIDESCREEN" or
// "Helpers.Enabled" stores the default when the key is missing.
//
// At start-up the values the command line gave are written over those of the
// settings file (ApplyStartupSettings); a value the command line did not give
// (a null text, a negative switch) leaves the file's value.
#include <cstddef>
#include <cstdint>
#include <string>

namespace Tarvo
{
class IConfig;

// How a key's value is read and written.
enum class ESettingType
{
    Text, // GetString / SetString
    Int,  // GetInt / SetInt
    Bool, // GetBool / SetBool (stored as "1" or "0")
};

enum class ESettingKey : int
{
    CurrentLanguage,    // "CURRENT_LANGUAGE": the chosen language; missing: the language selection decides
    RendererType,       // "RendererType": renderer name; missing or unknown: renderer type 3
    RootPaths,          // "FileSystem.RootPaths": ';'-separated root folders; missing: no root folder
    UseSave,            // "USE_SAVE": missing or 0: saving is disabled
    NoMusic,            // "NO_MUSIC": exactly 1 disables the music; missing: music on
    NoSound,            // "NO_SOUND": exactly 1 disables the sound; missing: sound on
    FakeDe,             // "FAKE_DE": lengthened test texts; missing: off
    UseAtlas,           // "UseAtlas": texture atlases; missing: off (and stored on first read)
    StartupProject,     // "STARTUP_PROJECT": the project the application loads
    ForceGenerateFonts, // "FORCE_GENERATE_FONTS": missing: off
    FontFile,           // "FONT_FILE": the game's font script; missing: none
    Widescreen,         // "WIDESCREEN": missing: off (and stored on first read)
    HelpersEnabled,     // "Helpers.Enabled": editor helpers; missing: on (and stored on first read)
    AutoRefreshMap,     // "FileSystem.AutoRefreshMap": on only when exactly "1"
    NoPacks,            // "FileSystem.NoPacks": missing: off
    OnlyPacks,          // "FileSystem.OnlyPacks": missing: off
    ProfilesInGameDir,  // "PROFILES_IN_GAME_DIR": missing: off
    DisableFullscreen,  // "DISABLE_FULLSCREEN": missing: off
    PackageScrambleByte, // "Packages.ScrambleByte": a decimal number 0-255; missing: the built-in value
    PackageDigestKey,    // "Packages.DigestKey": hex bytes; missing: the built-in key
    // Developer runs (missing: off); a value the game cannot use is reported and ignored.
    FixedFrameStep,   // "Debug.FixedFrameStep": seconds per frame, above 0, at most 0.1 ("0.015625" or "1/64")
    FrameLimit,       // "Debug.FrameLimit": the game ends after this many frames (a whole number above 0)
    ScreenshotFrames, // "Debug.ScreenshotFrames": frames saved as screenshots, e.g. "64;128"
    CheatProfileNames, // "Cheats.ProfileNames": ';'-separated player names that see cheat-only content
    CheatsEnabled,     // "Cheats.Enabled": developer console, cheat keys, commands and words, developer keys (off)
    Count
};

struct SSettingKeyInfo
{
    ESettingKey key;
    const char* name;
    ESettingType type;
    // The value a missing key stands for, in the stored text form.
    const char* defaultValue;
    // The first read of a missing key stores the default.
    bool storeWhenMissing;
};

// The table, in ESettingKey order.
const SSettingKeyInfo* GetSettingKeys();
size_t GetSettingKeyCount();
const SSettingKeyInfo& GetSettingKeyInfo(ESettingKey key);
// The entry of the name (ASCII letters compared without regard to case), or null.
const SSettingKeyInfo* FindSettingKey(const std::string& name);
// Shorthand for GetSettingKeyInfo(key).name.
const char* SettingName(ESettingKey key);

// ---- Readers that apply the table's default. A null store gives the default.
// The value, or the default when the key is missing or empty.
std::string ReadSettingText(IConfig* config, ESettingKey key);
// GetInt starting from the default; stores the default first when the table asks.
int32_t ReadSettingInt(IConfig* config, ESettingKey key);
// GetBool starting from the default; stores the default first when the table asks.
bool ReadSettingBool(IConfig* config, ESettingKey key);

// ---- Start-up
// Writes the command line's values over the settings file's, in this order:
// "CURRENT_LANGUAGE" from language, "RendererType" from rendererName,
// "FileSystem.RootPaths" from rootPaths (each only when not null), then
// "USE_SAVE", "NO_MUSIC", "NO_SOUND", "FAKE_DE" and "UseAtlas" from the five
// switches (each only when 0 or more).
void ApplyStartupSettings(IConfig& config, const char* language, const char* rendererName,
                          const char* rootPaths, int useSave, int noMusic, int noSound, int fakeDe,
                          int useAtlas);

// The renderer type number of a renderer name, compared without regard to
// case: "Direct3D11" 7, "Direct3D10" 6, "Direct3D9" 0, "Direct3D8" 2,
// "OpenGL" 1, "OpenGLSL" 5, "Null" -1, anything else 3.
int RendererTypeFromName(const std::string& name);
// The type number of the "RendererType" setting; 3 without a store or key.
int ReadRendererType(IConfig* config);
} // namespace Tarvo
