#include "app/CommandLine.h"

#include "kernel/Log.h"

#include <cstddef>

namespace Tarvo
{
namespace
{
constexpr const char* kLogFile = "GameApp";
constexpr const char* kLogFunction = "Application::ParseCommandLine";

int HexDigit(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

bool IsHexText(std::string_view text)
{
    if (text.size() <= 2 || text[0] != '0' || (text[1] != 'x' && text[1] != 'X'))
        return false;
    for (size_t i = 2; i < text.size(); ++i)
    {
        if (HexDigit(text[i]) < 0)
            return false;
    }
    return true;
}

bool IsBlank(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

// A 32-bit pattern; more significant bits than 32 fail.
bool ReadHex(std::string_view text, int32_t& out)
{
    size_t i = 2;
    while (i < text.size() && text[i] == '0')
        ++i;
    if (text.size() - i > 8)
        return false;
    uint32_t value = 0;
    for (; i < text.size(); ++i)
        value = value * 16u + uint32_t(HexDigit(text[i]));
    out = int32_t(value);
    return true;
}

bool ReadDecimal(std::string_view text, int32_t& out)
{
    size_t i = 0;
    while (i < text.size() && IsBlank(text[i]))
        ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-'))
    {
        negative = text[i] == '-';
        ++i;
    }
    int64_t value = 0;
    for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i)
    {
        value = value * 10 + (text[i] - '0');
        if (value > int64_t(INT32_MAX) + 1)
            return false;
    }
    if (negative)
        value = -value;
    if (value > INT32_MAX || value < INT32_MIN)
        return false;
    out = int32_t(value);
    return true;
}
} // namespace

bool ParseTextArgument(std::string_view argument, std::string& out)
{
    if (argument.empty())
        return false;
    out.assign(argument);
    return true;
}

std::string ParseTextArgumentOr(std::string_view argument, const std::string& fallback)
{
    std::string text;
    return ParseTextArgument(argument, text) ? text : fallback;
}

bool ParseIntArgument(std::string_view argument, int32_t& out)
{
    if (argument.empty())
        return false;
    int32_t value = 0;
    const bool ok = IsHexText(argument) ? ReadHex(argument, value) : ReadDecimal(argument, value);
    if (ok)
        out = value;
    return ok;
}

int32_t ParseIntArgumentOr(std::string_view argument, int32_t fallback)
{
    int32_t value = 0;
    return ParseIntArgument(argument, value) ? value : fallback;
}

void ParseCommandLine(const std::vector<std::string>& arguments, CommandLineOptions& options)
{
    const size_t count = arguments.size();
    for (size_t i = 0; i < count; ++i)
    {
        const std::string& option = arguments[i];
        // How many arguments follow this one.
        const size_t left = count - i - 1;
        const auto value = [&](size_t n) -> const std::string& { return arguments[i + n]; };

        if (option == "-location" && left >= 1)
        {
            options.forcedLocation = value(1);
            i += 1;
        }
        else if (option == "-language" && left >= 1)
        {
            options.language = ParseTextArgumentOr(value(1), std::string());
            i += 1;
        }
        else if (option == "-resolution" && left >= 2)
        {
            options.requestedWidth = ParseIntArgumentOr(value(1), 0);
            options.requestedHeight = ParseIntArgumentOr(value(2), 0);
            i += 2;
        }
        else if (option == "-lowres")
        {
            options.lowResourceMode = 1;
        }
        else if (option == "-highres")
        {
            options.lowResourceMode = 2;
        }
        else if (option == "-focustest")
        {
            options.focusTest = true;
        }
        else if (option == "-write_used_lists")
        {
            options.writeUsedLists = true;
        }
        else if (option == "-ffauto")
        {
            options.fastForwardStep = -1;
        }
        else if (option == "-ffstep" && left >= 1)
        {
            options.fastForwardStep = ParseIntArgumentOr(value(1), 0);
            i += 1;
        }
        else if (option == "-ffseed" && left >= 1)
        {
            options.fastForwardSeed = ParseIntArgumentOr(value(1), 0);
            i += 1;
        }
        else if (option == "-use_save" && left >= 1)
        {
            options.useSave = ParseIntArgumentOr(value(1), -1);
            i += 1;
        }
        else if (option == "-no_sound" && left >= 1)
        {
            options.noSound = ParseIntArgumentOr(value(1), -1);
            i += 1;
        }
        else if (option == "-no_music" && left >= 1)
        {
            options.noMusic = ParseIntArgumentOr(value(1), -1);
            i += 1;
        }
        else if (option == "-fake_de" && left >= 1)
        {
            options.fakeDe = ParseIntArgumentOr(value(1), -1);
            i += 1;
        }
        else if (option == "-use_atlas" && left >= 1)
        {
            options.useAtlas = ParseIntArgumentOr(value(1), -1);
            i += 1;
        }
        else if (option == "-renderer" && left >= 1)
        {
            options.rendererName = ParseTextArgumentOr(value(1), std::string());
            i += 1;
        }
        else if (option == "-root_paths" && left >= 1)
        {
            options.rootPaths = ParseTextArgumentOr(value(1), std::string());
            i += 1;
        }
        else if (option == "-device" && left >= 1)
        {
            const std::string& name = value(1);
            if (!name.empty())
            {
                LogInfo(kLogFile, __LINE__, kLogFunction, 0, "Device \"%s\" forced by command line.",
                        name.c_str());
                options.deviceName = name;
                options.deviceOrBuildForced = true;
            }
            else
            {
                LogError(kLogFile, __LINE__, kLogFunction, 0,
                         "Failed to override device. \"%s\" is not valid device name.", name.c_str());
            }
            i += 1;
        }

        // The argument now at i (the last value taken above, when there was
        // one) may still be "-build".
        if (arguments[i] == "-build" && i + 1 < count)
        {
            const std::string& id = arguments[i + 1];
            if (!id.empty())
            {
                LogInfo(kLogFile, __LINE__, kLogFunction, 0, "Build \"%s\" forced by command line.",
                        id.c_str());
                options.buildName = id;
                options.deviceOrBuildForced = true;
            }
            else
            {
                LogError(kLogFile, __LINE__, kLogFunction, 0, "Wrong build id passed to command line.");
            }
            i += 1;
        }
    }
}

SStartupParameters MakeStartupParameters(const CommandLineOptions& options, IHost* host)
{
    SStartupParameters parameters;
    parameters.host = host;
    parameters.deviceName =
        options.deviceOrBuildForced && !options.deviceName.empty() ? options.deviceName.c_str() : "windows";
    parameters.buildName = options.buildName.empty() ? nullptr : options.buildName.c_str();
    parameters.lowResourceMode = options.lowResourceMode;
    parameters.language = options.language.empty() ? nullptr : options.language.c_str();
    if (options.requestedWidth > 0 && options.requestedHeight > 0)
    {
        parameters.screenWidth = float(options.requestedWidth);
        parameters.screenHeight = float(options.requestedHeight);
    }
    parameters.useSave = options.useSave;
    parameters.noMusic = options.noMusic;
    parameters.noSound = options.noSound;
    parameters.fakeDe = options.fakeDe;
    parameters.useAtlas = options.useAtlas;
    parameters.deviceForced = options.deviceOrBuildForced ? 1 : 0;
    parameters.rendererName = options.rendererName.empty() ? nullptr : options.rendererName.c_str();
    parameters.rootPaths = options.rootPaths.empty() ? nullptr : options.rootPaths.c_str();
    return parameters;
}
} // namespace Tarvo
