// The compact key form of tracks in binary scene files: a track that can keep
// its keys as track data turns its key objects into it when saved, and reads
// it back from its custom-data chunk.
#include "io/IHierarchy.h"
#include "io/MemoryStream.h"
#include "io/Stream.h"
#include "io/XmlNode.h"
#include "kernel/Log.h"
#include "objects/Track.h"
#include "objects/TrackData.h"
#include "reflection/CustomData.h"

#include <algorithm>

namespace Tarvo
{
namespace
{
// The XML property that carries a track's compact keys.
constexpr const char* kTrackDataProperty = "Track Data";

std::string ToHex(const std::vector<uint8_t>& bytes)
{
    static const char digits[] = "0123456789abcdef";
    std::string text;
    text.reserve(bytes.size() * 2);
    for (const uint8_t byte : bytes)
    {
        text.push_back(digits[byte >> 4]);
        text.push_back(digits[byte & 15]);
    }
    return text;
}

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

// False for an odd length or a character that is no hex digit.
bool FromHex(const std::string& text, std::vector<uint8_t>& bytes)
{
    if (text.size() % 2 != 0)
        return false;
    bytes.clear();
    bytes.reserve(text.size() / 2);
    for (size_t i = 0; i < text.size(); i += 2)
    {
        const int high = HexDigit(text[i]);
        const int low = HexDigit(text[i + 1]);
        if (high < 0 || low < 0)
            return false;
        bytes.push_back(uint8_t(high * 16 + low));
    }
    return true;
}
} // namespace

void CTrack::ConvertKeysToTrackData()
{
    SortItems();
    const int type = DetectKeyType();
    std::shared_ptr<CTrackData> data = CreateTrackDataFromKeys(type, m_keys);
    if (!data)
    {
        TARVO_LOG_ERROR(1, "Failed to create Track binary data for property %s (type: %s) in %s", m_property.c_str(),
                        TrackDataTypeName(type).c_str(), GetFullName().c_str());
        return;
    }
    m_trackData = std::move(data);
    m_spanKey = -1;
    // The key objects leave the scene; the track plays from the data.
    const std::vector<std::shared_ptr<CKey>> keys = m_keys;
    const std::shared_ptr<IHierarchy> hierarchy = GetHierarchy();
    for (const std::shared_ptr<CKey>& key : keys)
    {
        if (hierarchy)
            hierarchy->DestroyObject(key->GetGUID());
        const int index = GetChildIndex(key);
        if (index >= 0)
            RemChild(index);
    }
    m_keys.clear();
    m_keyKind = -1;
    m_flatValid = false;
    m_spanKey = -1;
    m_currentKey = std::min(m_currentKey, int(GetKeyCount()) - 1);
}

bool CTrack::SaveCustomData(const std::shared_ptr<IStreamWriter>& writer)
{
    CHierarchyObject::SaveCustomData(writer);
    if (!UsesKeyStore())
        return true;
    // Key objects another object refers to stay objects.
    if (!m_trackData && m_keepsKeyObjects)
        return true;
    // A track of tween actions alone has nothing to convert.
    if (!m_trackData && !(m_keys.empty() && !m_actions.empty()))
        ConvertKeysToTrackData();
    if (m_trackData && writer)
    {
        const uint32_t start = WriteChunkBegin(kTrackDataChunkTag, writer);
        const uint32_t bytes = m_trackData->WriteTo(writer);
        WriteChunkEnd(start, bytes, writer);
    }
    return true;
}

bool CTrack::SaveToNode(const std::shared_ptr<IXMLNode>& node)
{
    const bool saved = CHierarchyObject::SaveToNode(node);
    // Keys kept as track data have no key objects to write: the data goes
    // along as a property, so that an XML copy (a clone, an XML save) plays
    // the same keys.
    if (!m_trackData || !node)
        return saved;
    std::vector<uint8_t> bytes;
    const auto writer = std::make_shared<CMemoryStreamWriter>(bytes);
    m_trackData->WriteTo(writer);
    const std::shared_ptr<IXMLNode> child = node->AddChild();
    child->SetName("PROPERTY");
    child->SetAttribute("NAME", kTrackDataProperty);
    child->SetValue(ToHex(bytes));
    return saved;
}

bool CTrack::LoadMissingField(const std::string& name, const std::string& prefix, const std::string& value)
{
    if (name != kTrackDataProperty || !prefix.empty())
        return CHierarchyObject::LoadMissingField(name, prefix, value);
    std::vector<uint8_t> bytes;
    if (!FromHex(value, bytes))
    {
        TARVO_LOG_ERROR(1, "The track data of %s is not hex text; the track has no keys from it", GetFullName().c_str());
        return true;
    }
    CMemoryStreamReader reader(&bytes, "track data");
    m_trackData = ReadTrackData(reader, uint32_t(bytes.size()), [this] { return GetFullName(); });
    m_flatValid = false;
    m_spanKey = -1;
    m_currentKey = -1;
    return true;
}

bool CTrack::LoadCustomData(const std::shared_ptr<IStreamReader>& reader, CGuidReplacer* replacer)
{
    CHierarchyObject::LoadCustomData(reader, replacer);
    if (!reader)
        return true;
    const uint32_t before = reader->GetPosition();
    const uint32_t size = ReadChunkBegin(kTrackDataChunkTag, reader);
    if (reader->GetPosition() == before)
        return true;
    m_trackData = ReadTrackData(*reader, size, [this] { return GetFullName(); });
    m_flatValid = false;
    m_spanKey = -1;
    m_currentKey = -1;
    return true;
}
} // namespace Tarvo
