#include "io/Config.h"

#include "io/SettingsKeys.h"
#include "values/ValueText.h"
#include "io/FileStream.h"
#include "io/XmlNode.h"
#include "kernel/Log.h"
#include "kernel/Platform.h"

#include <charconv>
#include <filesystem>
#include <system_error>
#include <vector>

namespace Tarvo
{
namespace
{
const char* const kSettingsExtension = ".kelm";
const char* const kOptionElement = "OPTION";
const char* const kNameAttribute = "NAME";

// A process-wide cached setting: read on first use, then only on request.
struct SCachedFlag
{
    bool needsReading;
    bool value;
};
SCachedFlag g_helpersFlag{true, true};
SCachedFlag g_widescreenFlag{true, false};

bool ReadCachedFlag(IConfig& config, SCachedFlag& flag, ESettingKey key, bool reread)
{
    if (!flag.needsReading && !reread)
        return flag.value;
    flag.needsReading = false;
    flag.value = ReadSettingInt(&config, key) != 0;
    return flag.value;
}
} // namespace

IConfig::~IConfig() = default;

CConfig::CConfig(const char* basePath)
{
    std::string fileName;
    if (basePath != nullptr)
    {
        fileName = std::string(basePath) + kSettingsExtension;
    }
    else
    {
        const std::string executable = Platform::GetModulePath(true);
        if (executable.empty())
        {
            TARVO_LOG_ERROR(0, "The settings file cannot be named: the executable's path is unknown.");
            return;
        }
        fileName = GetDefaultFileName(executable);
    }
    LoadFile(fileName);
}

CConfig::CConfig(const std::shared_ptr<IXMLNode>& document)
{
    if (document)
        ReadConfigData(document);
}

CConfig::CConfig(SFromFile, const std::string& fileName)
{
    LoadFile(fileName);
}

std::shared_ptr<CConfig> CConfig::LoadFromFile(const std::string& fileName)
{
    return std::shared_ptr<CConfig>(new CConfig(SFromFile{}, fileName));
}

CConfig::~CConfig()
{
    TARVO_LOG_INFO(2, "Destroying configuration");
}

std::string CConfig::GetDefaultFileName(const std::string& executablePath)
{
    return Platform::Detail::StripExeExtension(executablePath) + kSettingsExtension;
}

void CConfig::ResetCachedFlags()
{
    g_helpersFlag = SCachedFlag{true, true};
    g_widescreenFlag = SCachedFlag{true, false};
}

void CConfig::LoadFile(const std::string& fileName)
{
    m_fileName = fileName;
    auto reader = std::make_shared<CStreamReader>(fileName);
    std::shared_ptr<IXMLNode> document;
    if (reader->Initialize(true))
    {
        bool ok = false;
        document = LoadXML(reader, 0, &ok);
        m_fileState = ok ? EFileState::Read : EFileState::Malformed;
    }
    else
    {
        std::error_code error;
        m_fileState = std::filesystem::exists(fileName, error) ? EFileState::Unreadable : EFileState::Missing;
        document = CreateXMLNode();
    }
    ReadConfigData(document);
}

void CConfig::ReadConfigData(const std::shared_ptr<IXMLNode>& root)
{
    struct SPending
    {
        std::shared_ptr<IXMLNode> node;
        std::string prefix;
        int depth;
    };
    // Depth-first in document order, without recursion: children are pushed
    // last first.
    std::vector<SPending> pending;
    pending.push_back({root, std::string(), 1});
    bool depthReported = false;
    while (!pending.empty())
    {
        SPending item = std::move(pending.back());
        pending.pop_back();
        if (!item.node)
            continue;
        if (item.depth > kMaxSettingsDepth)
        {
            if (!depthReported)
            {
                TARVO_LOG_ERROR(
                    0,
                    "Settings are nested deeper than %d levels below \"%s\"; the deeper ones are not "
                    "read.",
                    kMaxSettingsDepth, item.prefix.c_str());
                depthReported = true;
            }
            continue;
        }
        const IXMLNode& node = *item.node;
        std::string childPrefix;
        if (!node.IsName(kOptionElement))
        {
            childPrefix = std::move(item.prefix);
        }
        else
        {
            const std::string name = node.GetAttribute(kNameAttribute);
            // A text that starts with a zero byte reads as no text.
            const char* value = node.GetValue();
            if (!node.IsValueEmpty() && value[0] != '\0' && !name.empty())
            {
                TARVO_LOG_INFO(3, "Loading option: %s = %s", name.c_str(), value);
                std::string key = item.prefix.empty() ? name : item.prefix + "." + name;
                m_options.emplace(std::move(key), value);
                continue;
            }
            if (name.empty())
                continue;
            TARVO_LOG_INFO(3, "Loading option group: %s", name.c_str());
            childPrefix = item.prefix.empty() ? name : item.prefix + "." + name;
        }
        for (uint32_t index = node.GetChildCount(); index > 0; --index)
            pending.push_back({node.GetChild(index - 1), childPrefix, item.depth + 1});
    }
}

const std::string* CConfig::FindValue(const std::string& key) const
{
    const auto found = m_options.find(key);
    if (found == m_options.end() || found->second.empty())
        return nullptr;
    return &found->second;
}

bool CConfig::GetString(const std::string& key, std::string& out)
{
    const std::string* value = FindValue(key);
    if (value == nullptr)
        return false;
    out = *value;
    return true;
}

bool CConfig::GetBool(const std::string& key, bool& out)
{
    const std::string* value = FindValue(key);
    if (value == nullptr)
        return false;
    out = StringToInt(*value) != 0;
    return true;
}

bool CConfig::GetDouble(const std::string& key, double& out)
{
    const std::string* value = FindValue(key);
    if (value == nullptr)
        return false;
    out = StringToDouble(*value);
    return true;
}

bool CConfig::GetFloat(const std::string& key, float& out)
{
    const std::string* value = FindValue(key);
    if (value == nullptr)
        return false;
    out = StringToFloat(*value);
    return true;
}

bool CConfig::GetInt(const std::string& key, int& out)
{
    const std::string* value = FindValue(key);
    if (value == nullptr)
        return false;
    out = StringToInt(*value);
    return true;
}

void CConfig::SetString(const std::string& key, const std::string& value)
{
    if (key.empty() || value.empty())
        return;
    m_options.insert_or_assign(key, value);
}

void CConfig::SetBool(const std::string& key, bool value)
{
    SetInt(key, value ? 1 : 0);
}

void CConfig::SetFloat(const std::string& key, float value)
{
    if (key.empty())
        return;
    char buffer[64];
    const auto result =
        std::to_chars(buffer, buffer + sizeof(buffer), double(value), std::chars_format::fixed, 3);
    if (result.ec != std::errc())
        return;
    SetString(key, std::string(buffer, result.ptr));
}

void CConfig::SetInt(const std::string& key, int value)
{
    if (key.empty())
        return;
    SetString(key, IntToString(value));
}

bool CConfig::GetCachedFlag(bool reread)
{
    return ReadCachedFlag(*this, g_helpersFlag, ESettingKey::HelpersEnabled, reread);
}

bool CConfig::IsWidescreen(bool reread)
{
    return ReadCachedFlag(*this, g_widescreenFlag, ESettingKey::Widescreen, reread);
}

int CConfig::GetDefaultWidth()
{
    return IsWidescreen(false) ? 1280 : 1024;
}

int CConfig::GetDefaultHeight()
{
    return 768;
}
} // namespace Tarvo
