#include "core/LoadInfo.h"

#include "core/DeviceTypes.h"
#include "core/Kelm.h"
#include "core/KelmEnums.h"
#include "values/ValueText.h"
#include "io/Stream.h"
#include "io/XmlNode.h"
#include "kernel/Log.h"
#include "kernel/Utilities.h"

#include <algorithm>
#include <cstdarg>
#include <cstring>

namespace Tarvo
{
namespace
{
const char* const kNoDeviceFound = "(none found)";
// Bytes of the zoom factors that are read (nine floats).
constexpr uint32_t kZoomFactorBytes = kLoadInfoZoomFactorCount * 4;

void LogDeviceFallback(const char* deviceName, const char* taken)
{
    TARVO_LOG_ERROR(0, "Load info for device %s not found. Applying load info %s", deviceName, taken);
}

// The engine core's device description, or empty without one.
std::shared_ptr<IDeviceTypeInfo> CoreDevice()
{
    CKelm* core = CKelm::GetCurrent();
    return core != nullptr ? core->GetDeviceTypeInfo() : nullptr;
}

// Cuts a list text at any of the delimiters, trims the pieces and drops the empty ones.
std::vector<std::string> SplitList(const char* text, const char* delimiters)
{
    std::vector<std::string> pieces;
    Util::Split(text != nullptr ? text : "", pieces, delimiters, true);
    pieces.erase(std::remove(pieces.begin(), pieces.end(), std::string()), pieces.end());
    return pieces;
}

// Reads the binary form with every count and size checked against the bytes
// that remain before a limit (the end of the stream or of a block).
class CBoundedReader
{
public:
    CBoundedReader(IStreamReader& reader, uint32_t end, const std::string& name)
        : m_reader(reader), m_end(end), m_name(name)
    {
    }

    uint32_t Remaining()
    {
        const uint32_t position = m_reader.GetPosition();
        return position < m_end ? m_end - position : 0;
    }
    uint32_t GetPosition() { return m_reader.GetPosition(); }

    bool ReadU32(uint32_t& value, const char* what)
    {
        if (Remaining() < 4 || m_reader.ReadU32(value) != 4)
            return Fail("the %s is cut short", what);
        return true;
    }
    bool ReadString(std::string& value, const char* what)
    {
        uint32_t length = 0;
        if (!ReadU32(length, what))
            return false;
        if (length > Remaining())
            return Fail("the %s claims %u bytes but only %u remain", what, length, Remaining());
        value.resize(length);
        if (length > 0 && m_reader.Read(value.data(), length) != int(length))
            return Fail("the %s could not be read", what);
        return true;
    }
    bool ReadStringList(std::vector<std::string>& list, const char* what)
    {
        uint32_t count = 0;
        if (!ReadU32(count, what))
            return false;
        // Every string takes at least its 4-byte length.
        if (count > Remaining() / 4)
            return Fail("the %s claims %u entries but only %u bytes remain", what, count, Remaining());
        list.clear();
        list.reserve(count);
        for (uint32_t i = 0; i < count; ++i)
        {
            std::string entry;
            if (!ReadString(entry, what))
                return false;
            list.push_back(std::move(entry));
        }
        return true;
    }
    bool SkipTo(uint32_t position, const char* what)
    {
        if (position > m_end)
            return Fail("the %s reaches beyond the end", what);
        m_reader.Seek(position);
        return m_reader.GetPosition() == position || Fail("the %s cannot be skipped", what);
    }
    bool Fail(const char* format, ...) TARVO_PRINTF(2, 3)
    {
        va_list arguments;
        va_start(arguments, format);
        const std::string reason = Util::FormatV(format, arguments);
        va_end(arguments);
        TARVO_LOG_ERROR(0, "Malformed load information %s: %s. Nothing is loaded from it.", m_name.c_str(),
                        reason.c_str());
        return false;
    }

private:
    IStreamReader& m_reader;
    uint32_t m_end;
    const std::string& m_name;
};

bool ReadDeviceBlock(CBoundedReader& in, CLoadInfo::SDeviceData& data)
{
    if (!in.ReadStringList(data.packages, "package list") ||
        !in.ReadStringList(data.localizedPackages, "localized package list") ||
        !in.ReadStringList(data.texts, "text list") || !in.ReadString(data.fontScript, "font script") ||
        !in.ReadString(data.videoExtension, "video extension"))
        return false;
    uint32_t atlasFormat = 0;
    uint32_t zoomBytes = 0;
    if (!in.ReadU32(atlasFormat, "atlas format") || !in.ReadU32(zoomBytes, "zoom factor size"))
        return false;
    if (zoomBytes > in.Remaining())
        return in.Fail("the zoom factors claim %u bytes but only %u remain", zoomBytes, in.Remaining());
    data.atlasFormat = int32_t(atlasFormat);
    const uint32_t end = in.GetPosition() + zoomBytes;
    // Only whole factors are taken; the factors beyond keep their value.
    const uint32_t factorCount = std::min(zoomBytes, kZoomFactorBytes) / 4;
    for (uint32_t i = 0; i < factorCount; ++i)
    {
        uint32_t bits = 0;
        if (!in.ReadU32(bits, "zoom factor"))
            return false;
        std::memcpy(&data.maxZoomFactors[i], &bits, sizeof(float));
    }
    return in.SkipTo(end, "zoom factor data");
}
} // namespace


CLoadInfo::CLoadInfo() = default;
CLoadInfo::~CLoadInfo() = default;

void CLoadInfo::ApplyDevice(SDeviceData&& device)
{
    m_device = std::move(device);
}

bool CLoadInfo::Load(const std::shared_ptr<IStreamReader>& reader)
{
    const std::shared_ptr<IDeviceTypeInfo> device = CoreDevice();
    return Load(reader, device ? device->GetName() : nullptr);
}

bool CLoadInfo::ParseLoadInfoFile(const std::shared_ptr<IXMLNode>& document)
{
    const std::shared_ptr<IDeviceTypeInfo> device = CoreDevice();
    return ParseLoadInfoFile(document, device ? device->GetName() : nullptr);
}

bool CLoadInfo::Load(const std::shared_ptr<IStreamReader>& reader, const char* deviceName)
{
    if (deviceName == nullptr || !reader)
        return false;
    const std::string name = reader->GetName();
    CBoundedReader in(*reader, reader->GetSize(), name);

    uint32_t unused = 0;
    uint32_t languageCount = 0;
    if (!in.ReadU32(unused, "header") || !in.ReadU32(languageCount, "language count"))
        return false;
    // Every language takes at least its name length and its pack count.
    if (languageCount > in.Remaining() / 8)
        return in.Fail("%u languages claimed but only %u bytes remain", languageCount, in.Remaining());
    LanguagePacks languages;
    for (uint32_t i = 0; i < languageCount; ++i)
    {
        std::string language;
        std::vector<std::string> packs;
        if (!in.ReadString(language, "language name") || !in.ReadStringList(packs, "language pack list"))
            return false;
        languages[language] = std::move(packs);
    }

    uint32_t blockCount = 0;
    if (!in.ReadU32(blockCount, "device block count"))
        return false;
    // Every block takes at least its name length and its size.
    if (blockCount > in.Remaining() / 8)
        return in.Fail("%u device blocks claimed but only %u bytes remain", blockCount, in.Remaining());

    SDeviceData data;
    std::copy(std::begin(m_device.maxZoomFactors), std::end(m_device.maxZoomFactors), data.maxZoomFactors);
    data.atlases = m_device.atlases;
    bool blockRead = false;
    for (uint32_t block = 0; block < blockCount; ++block)
    {
        std::string blockDevice;
        uint32_t blockSize = 0;
        if (!in.ReadString(blockDevice, "device name") || !in.ReadU32(blockSize, "device block size"))
            return false;
        if (blockSize > in.Remaining())
            return in.Fail("the block of device %s claims %u bytes but only %u remain", blockDevice.c_str(),
                           blockSize, in.Remaining());
        const uint32_t blockEnd = in.GetPosition() + blockSize;
        const bool matches = blockDevice == deviceName;
        if (!matches && block + 1 < blockCount)
        {
            if (!in.SkipTo(blockEnd, "device block"))
                return false;
            continue;
        }
        if (!matches)
            LogDeviceFallback(deviceName, blockDevice.c_str());
        CBoundedReader blockIn(*reader, blockEnd, name);
        if (!ReadDeviceBlock(blockIn, data))
            return false;
        blockRead = true;
        break;
    }
    if (blockCount == 0)
        LogDeviceFallback(deviceName, kNoDeviceFound);

    m_languagePacks = std::move(languages);
    if (blockRead)
        ApplyDevice(std::move(data));
    return blockRead;
}

bool CLoadInfo::ParseLoadInfoFile(const std::shared_ptr<IXMLNode>& document, const char* deviceName)
{
    if (deviceName == nullptr || !document)
        return false;
    std::fill(std::begin(m_device.maxZoomFactors), std::end(m_device.maxZoomFactors), 1.0f);

    // The document's root and its children are searched for the two kinds of element.
    std::vector<std::shared_ptr<IXMLNode>> elements;
    elements.push_back(document);
    for (uint32_t i = 0; i < document->GetChildCount(); ++i)
        elements.push_back(document->GetChild(i));

    bool languagesRead = false;
    LanguagePacks languages;
    std::shared_ptr<IXMLNode> deviceElement;
    std::shared_ptr<IXMLNode> lastDevice;
    for (const std::shared_ptr<IXMLNode>& element : elements)
    {
        if (!element)
            continue;
        if (element->IsName("languages"))
        {
            languagesRead = true;
            for (uint32_t i = 0; i < element->GetChildCount(); ++i)
            {
                const std::shared_ptr<IXMLNode> lang = element->GetChild(i);
                if (!lang || !lang->IsName("lang"))
                    continue;
                const std::string language = lang->GetAttribute("name");
                if (language.empty())
                    continue;
                languages[language] = SplitList(lang->GetAttribute("packs"), ", \t\r\n");
            }
        }
        else if (element->IsName("device"))
        {
            lastDevice = element;
            if (!deviceElement && std::strcmp(element->GetAttribute("name"), deviceName) == 0)
                deviceElement = element;
        }
    }
    if (!deviceElement)
    {
        LogDeviceFallback(deviceName, lastDevice ? lastDevice->GetAttribute("name") : kNoDeviceFound);
        deviceElement = lastDevice;
    }
    if (languagesRead)
        m_languagePacks = std::move(languages);
    if (!deviceElement)
        return false;

    SDeviceData data;
    data.packages = SplitList(deviceElement->GetAttribute("packages"), ",");
    data.localizedPackages = SplitList(deviceElement->GetAttribute("loc_packages"), ",");
    data.atlases = SplitList(deviceElement->GetAttribute("atlases"), ",");
    data.texts = SplitList(deviceElement->GetAttribute("texts"), ",");
    data.fontScript = deviceElement->GetAttribute("fontdesc");
    data.videoExtension = deviceElement->GetAttribute("video_ext");
    data.atlasFormat = StringToTextureFormat(deviceElement->GetAttribute("atlas_fmt"));
    for (uint32_t i = 0; i < deviceElement->GetChildCount(); ++i)
    {
        const std::shared_ptr<IXMLNode> zoom = deviceElement->GetChild(i);
        if (!zoom || !zoom->IsName("zoom"))
            continue;
        const int scene = StringToSceneType(zoom->GetAttribute("scene"));
        const unsigned int index =
            scene >= 0 && unsigned(scene) < kLoadInfoZoomFactorCount ? unsigned(scene) : 8u;
        data.maxZoomFactors[index] = StringToFloat(zoom->GetAttribute("factor"));
    }
    ApplyDevice(std::move(data));
    return languagesRead;
}

bool CLoadInfo::Apply(const std::shared_ptr<SBuildDescription>& build, const char* platform,
                      const char* language)
{
    if (!build)
        return false;
    const std::string platformName = platform != nullptr ? platform : "windows";
    const std::string languageName = language != nullptr ? language : "en";
    const SBuildResourceSet* set = nullptr;
    for (const SBuildResourceSet& candidate : build->resourceSets)
    {
        if (std::find(candidate.platforms.begin(), candidate.platforms.end(), platformName) !=
            candidate.platforms.end())
        {
            set = &candidate;
            break;
        }
    }
    if (set == nullptr)
        return false;
    m_languagePacks[languageName].clear();
    m_device.packages.push_back("Game");
    m_device.localizedPackages.push_back("Game_" + languageName);
    m_device.texts = set->texts;
    m_device.fontScript = set->fontScript;
    m_device.videoExtension = MovieContainerExtension(unsigned(set->movieContainer));
    std::copy(std::begin(set->zoomFactors), std::end(set->zoomFactors), m_device.maxZoomFactors);
    m_buildItems = set->buildItems.empty() ? build->buildItems : set->buildItems;
    m_device.atlasFormat = kUnknownAtlasFormat;
    return true;
}

bool CLoadInfo::IsLoaded()
{
    return !m_languagePacks.empty();
}

const ILoadInfo::LanguagePacks& CLoadInfo::GetLanguagePacks()
{
    return m_languagePacks;
}

const std::vector<std::string>& CLoadInfo::GetPackages()
{
    return m_device.packages;
}

const std::vector<std::string>& CLoadInfo::GetLocalizedPackages()
{
    return m_device.localizedPackages;
}

const std::vector<std::string>& CLoadInfo::GetAtlases()
{
    return m_device.atlases;
}

const std::vector<std::string>& CLoadInfo::GetTexts()
{
    return m_device.texts;
}

const std::vector<std::string>& CLoadInfo::GetBuildItems()
{
    return m_buildItems;
}

const std::string& CLoadInfo::GetFontScript()
{
    return m_device.fontScript;
}

float CLoadInfo::GetMaxZoomFactor(unsigned int sceneType)
{
    return sceneType < kLoadInfoZoomFactorCount ? m_device.maxZoomFactors[sceneType] : 1.0f;
}

const std::string& CLoadInfo::GetVideoExtension()
{
    return m_device.videoExtension;
}

int CLoadInfo::GetAtlasFormat()
{
    return m_device.atlasFormat;
}
} // namespace Tarvo
