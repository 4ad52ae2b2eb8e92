#include "io/SettingsKeys.h"

#include "values/TextUtils.h"
#include "values/ValueText.h"
#include "io/Config.h"

#include <iterator>

namespace Tarvo
{
namespace
{
constexpr SSettingKeyInfo kSettingKeys[] = {
    {ESettingKey::CurrentLanguage, "CURRENT_LANGUAGE", ESettingType::Text, "", false},
    {ESettingKey::RendererType, "RendererType", ESettingType::Text, "", false},
    {ESettingKey::RootPaths, "FileSystem.RootPaths", ESettingType::Text, "", false},
    {ESettingKey::UseSave, "USE_SAVE", ESettingType::Int, "0", false},
    {ESettingKey::NoMusic, "NO_MUSIC", ESettingType::Int, "0", false},
    {ESettingKey::NoSound, "NO_SOUND", ESettingType::Int, "0", false},
    {ESettingKey::FakeDe, "FAKE_DE", ESettingType::Int, "0", false},
    {ESettingKey::UseAtlas, "UseAtlas", ESettingType::Bool, "0", true},
    // Start-up only tests whether the key is present; the application loads
    // this project when the key is missing.
    {ESettingKey::StartupProject, "STARTUP_PROJECT", ESettingType::Text, "project_test.kelmproject", false},
    {ESettingKey::ForceGenerateFonts, "FORCE_GENERATE_FONTS", ESettingType::Bool, "0", false},
    {ESettingKey::FontFile, "FONT_FILE", ESettingType::Text, "", false},
    {ESettingKey::Widescreen, "WIDESCREEN", ESettingType::Int, "0", true},
    {ESettingKey::HelpersEnabled, "Helpers.Enabled", ESettingType::Int, "1", true},
    {ESettingKey::AutoRefreshMap, "FileSystem.AutoRefreshMap", ESettingType::Text, "", false},
    {ESettingKey::NoPacks, "FileSystem.NoPacks", ESettingType::Bool, "0", false},
    {ESettingKey::OnlyPacks, "FileSystem.OnlyPacks", ESettingType::Bool, "0", false},
    {ESettingKey::ProfilesInGameDir, "PROFILES_IN_GAME_DIR", ESettingType::Bool, "0", false},
    {ESettingKey::DisableFullscreen, "DISABLE_FULLSCREEN", ESettingType::Bool, "0", false},
    // Package obfuscation values (not protection); empty means the built-in values.
    {ESettingKey::PackageScrambleByte, "Packages.ScrambleByte", ESettingType::Text, "", false},
    {ESettingKey::PackageDigestKey, "Packages.DigestKey", ESettingType::Text, "", false},
    // Developer runs; read as text so that a wrong value can be told from a missing one.
    {ESettingKey::FixedFrameStep, "Debug.FixedFrameStep", ESettingType::Text, "", false},
    {ESettingKey::FrameLimit, "Debug.FrameLimit", ESettingType::Text, "", false},
    {ESettingKey::ScreenshotFrames, "Debug.ScreenshotFrames", ESettingType::Text, "", false},
    // Players of these names (ASCII letters in any case) see cheat-only content.
    {ESettingKey::CheatProfileNames, "Cheats.ProfileNames", ESettingType::Text, "k7wulp;mxnoqsa", false},
    // The developer console, cheats and developer keys; off for players.
    {ESettingKey::CheatsEnabled, "Cheats.Enabled", ESettingType::Bool, "0", false},
};
static_assert(std::size(kSettingKeys) == size_t(ESettingKey::Count), "one table entry per settings key");

constexpr bool TableInKeyOrder()
{
    for (size_t i = 0; i < std::size(kSettingKeys); ++i)
    {
        if (kSettingKeys[i].key != ESettingKey(i))
            return false;
    }
    return true;
}
static_assert(TableInKeyOrder(), "the table follows the order of ESettingKey");

struct SRendererName
{
    const char* name;
    int type;
};
const SRendererName kRendererNames[] = {
    {"Direct3D11", 7}, {"Direct3D10", 6}, {"Direct3D9", 0}, {"Direct3D8", 2},
    {"OpenGL", 1},     {"OpenGLSL", 5},   {"Null", -1},
};
constexpr int kDefaultRendererType = 3;
} // namespace

const SSettingKeyInfo* GetSettingKeys()
{
    return kSettingKeys;
}

size_t GetSettingKeyCount()
{
    return std::size(kSettingKeys);
}

const SSettingKeyInfo& GetSettingKeyInfo(ESettingKey key)
{
    const size_t index = size_t(key);
    return index < std::size(kSettingKeys) ? kSettingKeys[index] : kSettingKeys[0];
}

const SSettingKeyInfo* FindSettingKey(const std::string& name)
{
    for (const SSettingKeyInfo& info : kSettingKeys)
    {
        if (Util::EqualsNoCase(name, info.name))
            return &info;
    }
    return nullptr;
}

const char* SettingName(ESettingKey key)
{
    return GetSettingKeyInfo(key).name;
}

std::string ReadSettingText(IConfig* config, ESettingKey key)
{
    const SSettingKeyInfo& info = GetSettingKeyInfo(key);
    std::string value = info.defaultValue;
    if (config != nullptr)
        config->GetString(info.name, value);
    return value;
}

int32_t ReadSettingInt(IConfig* config, ESettingKey key)
{
    const SSettingKeyInfo& info = GetSettingKeyInfo(key);
    int value = StringToInt(info.defaultValue);
    if (config == nullptr)
        return value;
    if (!config->GetInt(info.name, value) && info.storeWhenMissing)
        config->SetInt(info.name, value);
    return value;
}

bool ReadSettingBool(IConfig* config, ESettingKey key)
{
    const SSettingKeyInfo& info = GetSettingKeyInfo(key);
    bool value = StringToInt(info.defaultValue) != 0;
    if (config == nullptr)
        return value;
    if (!config->GetBool(info.name, value) && info.storeWhenMissing)
        config->SetBool(info.name, value);
    return value;
}

void ApplyStartupSettings(IConfig& config, const char* language, const char* rendererName,
                          const char* rootPaths, int useSave, int noMusic, int noSound, int fakeDe,
                          int useAtlas)
{
    const auto setText = [&config](ESettingKey key, const char* text)
    {
        if (text != nullptr)
            config.SetString(SettingName(key), text);
    };
    const auto setSwitch = [&config](ESettingKey key, int value)
    {
        if (value >= 0)
            config.SetInt(SettingName(key), value);
    };
    setText(ESettingKey::CurrentLanguage, language);
    setText(ESettingKey::RendererType, rendererName);
    setText(ESettingKey::RootPaths, rootPaths);
    setSwitch(ESettingKey::UseSave, useSave);
    setSwitch(ESettingKey::NoMusic, noMusic);
    setSwitch(ESettingKey::NoSound, noSound);
    setSwitch(ESettingKey::FakeDe, fakeDe);
    setSwitch(ESettingKey::UseAtlas, useAtlas);
}

int RendererTypeFromName(const std::string& name)
{
    for (const SRendererName& entry : kRendererNames)
    {
        if (Util::EqualsNoCase(name, entry.name))
            return entry.type;
    }
    return kDefaultRendererType;
}

int ReadRendererType(IConfig* config)
{
    if (config == nullptr)
        return kDefaultRendererType;
    return RendererTypeFromName(ReadSettingText(config, ESettingKey::RendererType));
}
} // namespace Tarvo
