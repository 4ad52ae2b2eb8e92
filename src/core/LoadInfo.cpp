#include "core/LoadInfo.h"

#include "core/CoreInternal.h"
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
    TARVO_LOG_ERROR(1, "Load info for device %s not found. Applying load info %s", deviceName, taken);
}

// The names of the scene types and the atlas formats as the XML form writes them.
const char* SceneTypeName(unsigned int index)
{
    static const char* const kNames[] = {"Location", "HO",       "Cutscene", "Minigame",   "Diary",
                                         "Zoom",     "Mainmenu", "Dialog",   "Unspecified"};
    return index < kLoadInfoZoomFactorCount ? kNames[index] : "Unknown";
}

const char* AtlasFormatName(int format)
{
    static const char* const kNames[] = {"DXT5", "A8R8G8B8", "OGLPVRTC4", "OGL4444", "OGL8888", "ETC1"};
    return format >= 0 && format <= 5 ? kNames[format] : "Unknown";
}

int AtlasFormatFromName(const char* name)
{
    for (int format = 0; format <= 5; ++format)
    {
        if (std::strcmp(name, AtlasFormatName(format)) == 0)
            return format;
    }
    return kUnknownAtlasFormat;
}

unsigned int SceneTypeFromName(const char* name)
{
    for (unsigned int index = 0; index < kLoadInfoZoomFactorCount; ++index)
    {
        if (std::strcmp(name, SceneTypeName(index)) == 0)
            return index;
    }
    return kLoadInfoZoomFactorCount - 1;
}

// The engine core's device description, or empty without one.
using CoreInternal::CoreDevice;

// Trims the list text, cuts it at any of the delimiters and trims the pieces;
// an empty text gives an empty list.
std::vector<std::string> SplitList(const char* text, const char* delimiters)
{
    std::vector<std::string> pieces;
    Util::Split(text != nullptr ? text : "", pieces, delimiters, true);
    return pieces;
}

std::string JoinList(const std::vector<std::string>& items)
{
    std::string joined;
    Util::Join(items, ",", joined, false);
    return joined;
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

bool ReadDeviceRecord(CBoundedReader& in, SLoadInfoDevice& data)
{
    if (!in.ReadStringList(data.packages, "package list") ||
        !in.ReadStringList(data.localizedPackages, "localized package list") ||
        !in.ReadStringList(data.texts, "text list") || !in.ReadString(data.fontScript, "font description") ||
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

// The sizes the binary writer adds up, so that a short write is noticed.
class CCountingWriter
{
public:
    explicit CCountingWriter(IStreamWriter& writer) : m_writer(writer) {}
    void U32(uint32_t value) { Count(m_writer.WriteU32(value), 4); }
    void S32(int32_t value) { Count(m_writer.WriteS32(value), 4); }
    void Text(const std::string& text) { Count(m_writer.WriteString(text), 4 + text.size()); }
    void List(const std::vector<std::string>& list)
    {
        U32(uint32_t(list.size()));
        for (const std::string& item : list)
            Text(item);
    }
    void Bytes(const void* data, uint32_t count) { Count(m_writer.Write(data, count), count); }
    uint32_t Written() const { return m_written; }
    bool Ok() const { return m_ok; }

private:
    void Count(int written, size_t expected)
    {
        if (written < 0 || size_t(written) != expected)
            m_ok = false;
        else
            m_written += uint32_t(written);
    }
    IStreamWriter& m_writer;
    uint32_t m_written = 0;
    bool m_ok = true;
};
} // namespace

bool SaveLoadInfoFile(const ILoadInfo::LanguagePacks& languages, const LoadInfoDevices& devices,
                      const std::shared_ptr<IStreamWriter>& writer)
{
    if (!writer)
        return false;
    const std::shared_ptr<IXMLNode> root = CreateXMLNode();
    root->SetName("loadinfo");
    const std::shared_ptr<IXMLNode> languagesNode = root->AddChild();
    languagesNode->SetName("languages");
    for (const auto& [code, packs] : languages)
    {
        const std::shared_ptr<IXMLNode> lang = languagesNode->AddChild();
        lang->SetName("lang");
        lang->SetAttribute("name", code);
        lang->SetAttribute("packs", JoinList(packs));
    }
    for (const auto& [name, device] : devices)
    {
        const std::shared_ptr<IXMLNode> node = root->AddChild();
        node->SetName("device");
        node->SetAttribute("name", name);
        node->SetAttribute("packages", JoinList(device.packages));
        node->SetAttribute("loc_packages", JoinList(device.localizedPackages));
        node->SetAttribute("texts", JoinList(device.texts));
        node->SetAttribute("fontdesc", device.fontScript);
        node->SetAttribute("video_ext", device.videoExtension);
        node->SetAttribute("atlas_fmt", AtlasFormatName(device.atlasFormat));
        for (unsigned int scene = 0; scene < kLoadInfoZoomFactorCount; ++scene)
        {
            if (!(device.maxZoomFactors[scene] > 1.01f))
                continue;
            const std::shared_ptr<IXMLNode> zoom = node->AddChild();
            zoom->SetName("zoom");
            zoom->SetAttribute("scene", SceneTypeName(scene));
            zoom->SetAttribute("factor", FloatToString(device.maxZoomFactors[scene]));
        }
    }
    return root->SaveToStream(writer);
}

bool SaveLoadInfoBinary(const ILoadInfo::LanguagePacks& languages, const LoadInfoDevices& devices,
                        const std::shared_ptr<IStreamWriter>& writer)
{
    if (!writer)
        return false;
    CCountingWriter out(*writer);
    out.S32(1);
    out.U32(uint32_t(languages.size()));
    for (const auto& [code, packs] : languages)
    {
        out.Text(code);
        out.List(packs);
    }
    out.U32(uint32_t(devices.size()));
    for (const auto& [name, device] : devices)
    {
        out.Text(name);
        const uint32_t sizePosition = writer->GetPosition();
        out.U32(0);
        const uint32_t recordStart = out.Written();
        out.List(device.packages);
        out.List(device.localizedPackages);
        out.List(device.texts);
        out.Text(device.fontScript);
        out.Text(device.videoExtension);
        out.S32(device.atlasFormat);
        out.U32(kZoomFactorBytes);
        out.Bytes(device.maxZoomFactors, kZoomFactorBytes);
        uint8_t size[4];
        const uint32_t recordSize = out.Written() - recordStart;
        for (int i = 0; i < 4; ++i)
            size[i] = uint8_t(recordSize >> (8 * i));
        if (writer->WriteAt(size, 4, sizePosition) != 4)
            return false;
    }
    return out.Ok();
}

CLoadInfo::CLoadInfo() = default;
CLoadInfo::~CLoadInfo() = default;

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

    uint32_t version = 0;
    uint32_t languageCount = 0;
    if (!in.ReadU32(version, "version") || !in.ReadU32(languageCount, "language count"))
        return false;
    // Every language takes at least its code length and its pack count.
    if (languageCount > in.Remaining() / 8)
        return in.Fail("%u languages claimed but only %u bytes remain", languageCount, in.Remaining());
    LanguagePacks languages;
    for (uint32_t i = 0; i < languageCount; ++i)
    {
        std::string language;
        std::vector<std::string> packs;
        if (!in.ReadString(language, "language code") || !in.ReadStringList(packs, "language pack list"))
            return false;
        languages[language] = std::move(packs);
    }

    uint32_t deviceCount = 0;
    if (!in.ReadU32(deviceCount, "device count"))
        return false;
    // Every record takes at least its name length and its size.
    if (deviceCount > in.Remaining() / 8)
        return in.Fail("%u device records claimed but only %u bytes remain", deviceCount, in.Remaining());

    SLoadInfoDevice data = m_device;
    bool recordRead = false;
    for (uint32_t record = 0; record < deviceCount; ++record)
    {
        std::string recordDevice;
        uint32_t recordSize = 0;
        if (!in.ReadString(recordDevice, "device name") || !in.ReadU32(recordSize, "device record size"))
            return false;
        if (recordSize > in.Remaining())
            return in.Fail("the record of device %s claims %u bytes but only %u remain", recordDevice.c_str(),
                           recordSize, in.Remaining());
        const uint32_t recordEnd = in.GetPosition() + recordSize;
        if (recordDevice != deviceName && record + 1 < deviceCount)
        {
            if (!in.SkipTo(recordEnd, "device record"))
                return false;
            continue;
        }
        CBoundedReader recordIn(*reader, recordEnd, name);
        if (!ReadDeviceRecord(recordIn, data))
            return false;
        recordRead = true;
        break;
    }

    for (auto& [code, packs] : languages)
        m_languagePacks[code] = std::move(packs);
    if (recordRead)
        m_device = std::move(data);
    return recordRead;
}

bool CLoadInfo::ParseLoadInfoFile(const std::shared_ptr<IXMLNode>& document, const char* deviceName)
{
    std::fill(std::begin(m_device.maxZoomFactors), std::end(m_device.maxZoomFactors), 1.0f);
    if (deviceName == nullptr || !document)
        return false;

    bool languagesSeen = false;
    std::shared_ptr<IXMLNode> matching;
    std::shared_ptr<IXMLNode> fallback;
    for (uint32_t i = 0; i < document->GetChildCount(); ++i)
    {
        const std::shared_ptr<IXMLNode> element = document->GetChild(i);
        if (!element)
            continue;
        if (element->IsName("languages"))
        {
            languagesSeen = true;
            for (uint32_t j = 0; j < element->GetChildCount(); ++j)
            {
                const std::shared_ptr<IXMLNode> lang = element->GetChild(j);
                if (!lang || !lang->IsName("lang"))
                    continue;
                const std::string language = lang->GetAttribute("name");
                // Kept under the empty code, as the binary form keeps it: the
                // load information counts as loaded, and the file system
                // offers no language of no name.
                if (language.empty())
                    TARVO_LOG_WARNING(1, "Load info: a \"lang\" element without a \"name\" (packs \"%s\"); "
                                         "it names no language",
                                      lang->GetAttribute("packs"));
                m_languagePacks[language] = SplitList(lang->GetAttribute("packs"), ", ");
            }
        }
        else if (element->IsName("device"))
        {
            if (std::strcmp(element->GetAttribute("name"), deviceName) == 0)
                matching = element;
            else
                fallback = element;
        }
    }
    if (!matching)
    {
        LogDeviceFallback(deviceName, fallback ? fallback->GetAttribute("name") : kNoDeviceFound);
        matching = fallback;
    }
    if (!matching)
        return false;

    m_device.packages = SplitList(matching->GetAttribute("packages"), ",");
    m_device.localizedPackages = SplitList(matching->GetAttribute("loc_packages"), ",");
    m_device.atlases = SplitList(matching->GetAttribute("atlases"), ",");
    m_device.texts = SplitList(matching->GetAttribute("texts"), ",");
    m_device.fontScript = matching->GetAttribute("fontdesc");
    m_device.videoExtension = matching->GetAttribute("video_ext");
    m_device.atlasFormat = AtlasFormatFromName(matching->GetAttribute("atlas_fmt"));
    for (uint32_t i = 0; i < matching->GetChildCount(); ++i)
    {
        const std::shared_ptr<IXMLNode> zoom = matching->GetChild(i);
        if (!zoom || !zoom->IsName("zoom"))
            continue;
        m_device.maxZoomFactors[SceneTypeFromName(zoom->GetAttribute("scene"))] =
            StringToFloat(zoom->GetAttribute("factor"));
    }
    return languagesSeen;
}

bool CLoadInfo::Apply(const std::shared_ptr<SBuildDescription>& build, const char* device, const char* language)
{
    if (!build || build->resourceSets.empty())
        return false;
    const std::string deviceName = device != nullptr ? device : "windows";
    const std::string languageName = language != nullptr ? language : "en";
    const SBuildResourceSet* set = &build->resourceSets.back();
    for (const SBuildResourceSet& candidate : build->resourceSets)
    {
        if (std::find(candidate.platforms.begin(), candidate.platforms.end(), deviceName) !=
            candidate.platforms.end())
        {
            set = &candidate;
            break;
        }
    }
    m_languagePacks[languageName].clear();
    m_device.packages.push_back("Game");
    m_device.localizedPackages.push_back("Game_" + languageName);
    m_device.texts = set->texts;
    m_buildItems = set->useCustomBuildItems ? set->buildItems : build->buildItems;
    m_device.fontScript = set->fontScript;
    m_device.videoExtension = MovieContainerExtension(unsigned(set->movieContainer));
    std::copy(std::begin(set->zoomFactors), std::end(set->zoomFactors), m_device.maxZoomFactors);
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
