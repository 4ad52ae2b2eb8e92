// The compact key form of tracks in binary scene files: a track that can keep
// its keys as track data turns its key objects into it when saved, and reads
// it back from its custom-data chunk.
#include "io/IHierarchy.h"
#include "io/Stream.h"
#include "kernel/Log.h"
#include "objects/Track.h"
#include "objects/TrackData.h"
#include "reflection/CustomData.h"

#include <algorithm>

namespace Tarvo
{
void CTrack::ConvertKeysToTrackData()
{
    SortItems();
    const int type = DetectKeyType();
    std::shared_ptr<CTrackData> data = CreateTrackDataFromKeys(type, m_keys);
    if (!data)
    {
        TARVO_LOG_ERROR(1, "Failed to create Track binary data for property %s (type: %s) in %s", m_property.c_str(),
                        TrackDataTypeName(type), GetFullName().c_str());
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
    if (!UsesTrackData())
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

bool CTrack::LoadCustomData(const std::shared_ptr<IStreamReader>& reader, CGuidReplacer* replacer)
{
    CHierarchyObject::LoadCustomData(reader, replacer);
    if (!reader)
        return true;
    const uint32_t before = reader->GetPosition();
    const uint32_t size = ReadChunkBegin(kTrackDataChunkTag, reader);
    if (reader->GetPosition() == before)
        return true;
    m_trackData = ReadTrackData(*reader, size, GetFullName());
    m_flatValid = false;
    m_spanKey = -1;
    m_currentKey = -1;
    return true;
}
} // namespace Tarvo
