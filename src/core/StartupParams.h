#pragma once
// The start-up record the application hands to the engine core
// (CKelm::Initialize). Texts point at
// zero-terminated UTF-8 strings that the application owns and keeps valid
// during the core's start-up; null means not given. The defaults below are the
// core's own record: host only, no texts, no screen size, no overrides.
#include <cstdint>

namespace Tarvo
{
class IHost;

struct SKelmStartupParams
{
    IHost* host = nullptr;
    const char* configurationPath = nullptr; // null: the core's default configuration file
    const char* deviceName = nullptr;
    const char* buildName = nullptr;
    int32_t lowResourceMode = 0; // 0 automatic, 1 low resources, 2 full resources
    const char* language = nullptr;
    float screenWidth = -1.0f; // -1: chosen by the core
    float screenHeight = -1.0f;
    const char* extraText = nullptr; // copied into the core's stored path text
    // Overrides of configuration switches: -1 not given, else the value (0 or more) to write.
    int32_t useSave = -1;     // "USE_SAVE"
    int32_t noMusic = -1;     // "NO_MUSIC"
    int32_t noSound = -1;     // "NO_SOUND"
    int32_t fakeDe = -1;      // "FAKE_DE"
    int32_t useAtlas = -1;    // "UseAtlas"
    int32_t deviceForced = 0; // 1 when the command line forced a device or a build
    const char* rendererName = nullptr;
    const char* rootPaths = nullptr;
};
} // namespace Tarvo
