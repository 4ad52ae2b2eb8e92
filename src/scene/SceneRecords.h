// The parts of a scene's record forms that both of them share: the chunk tags,
// and how the GUIDs a document lists are entered and claimed by its records.
// Only the two record forms include this.
#pragma once

#include "kernel/Log.h"
#include "reflection/GuidReplacer.h"
#include "reflection/ObjectRegistry.h"
#include "scene/GuidIndex.h"
#include "scene/LoadReport.h"

#include <cstdint>
#include <string>
#include <vector>

namespace Tarvo::SceneRecords
{
constexpr uint8_t kHierarchyTag = 7;
constexpr uint8_t kObjectTag = 2;
constexpr uint8_t kClassTag = 3;

inline uint32_t ReadLe32(const uint8_t* bytes)
{
    return uint32_t(bytes[0]) | uint32_t(bytes[1]) << 8 | uint32_t(bytes[2]) << 16 | uint32_t(bytes[3]) << 24;
}

// What became of one GUID of the list (or of a record GUID not listed).
struct SListedGuid
{
    KELM_GUID stored; // as stored, in scope
    KELM_GUID given;
    bool listed = false; // reserved from the list
    bool taken = false;  // a record has claimed it
    bool made = false;   // its object was made
};

// The GUIDs of a document: one entry per place of its list, in the list's
// order (which is the order of the records, so that a record usually finds
// its entry at its own number without a look-up), then one per record GUID
// not listed; indexed by GUID for the records that do not line up.
struct SListedGuids
{
    std::vector<SListedGuid> entries;
    CGuidIndex index;
    // The number of the next record to claim a GUID.
    uint32_t next = 0;

    void Reserve(size_t count)
    {
        entries.reserve(count);
        index.Reserve(count);
    }
};

// Null in its stored 16 bytes, whatever scope the reader gave it.
inline bool IsStoredNull(const KELM_GUID& guid)
{
    KELM_GUID bare = guid;
    bare.scope = 0;
    return bare.IsNull();
}

// Enters one GUID of a stored list (already in scope); the caller holds the
// registry lock. A GUID that names a registered object (or a reservation of
// an earlier load) is mapped to a fresh one; the first entry of a repeat wins.
template <class Fresh>
void ListGuid(SListedGuids& listed, const KELM_GUID& stored, CGuidReplacer& replacer, Fresh&& fresh)
{
    SListedGuid entry;
    entry.stored = stored;
    if (!IsStoredNull(stored) && listed.index.Find(stored) == CGuidIndex::kNone)
    {
        KELM_GUID given = stored;
        if (ObjectRegistry::IsRegistered(stored))
        {
            given = fresh();
            replacer.Add(stored, given);
        }
        ObjectRegistry::Reserve(given);
        entry.given = given;
        entry.listed = true;
        listed.index.Insert(stored, uint32_t(listed.entries.size()));
    }
    listed.entries.push_back(entry);
}

// The GUID a record (GUID in scope) gets: the one its list entry was given; a
// null GUID, a repeat, or one missing from the list gets a fresh one (null and
// repeats with a warning). claimed receives the number of the list entry the
// record claimed, or CGuidIndex::kNone.
template <class Fresh>
KELM_GUID ClaimGuid(SListedGuids& listed, const KELM_GUID& guid, const std::string& name, uint32_t& claimed,
                    Fresh&& fresh)
{
    claimed = CGuidIndex::kNone;
    bool repeated = false;
    const bool missing = IsStoredNull(guid);
    const uint32_t record = listed.next++;
    if (!missing)
    {
        uint32_t number = record;
        if (record >= listed.entries.size() || !listed.entries[record].listed ||
            listed.entries[record].stored != guid)
        {
            number = listed.index.Find(guid);
            if (number == CGuidIndex::kNone)
            {
                number = uint32_t(listed.entries.size());
                SListedGuid entry;
                entry.stored = guid;
                listed.entries.push_back(entry);
                listed.index.Insert(guid, number);
            }
            else if (listed.entries[number].listed)
                listed.next = number + 1; // the records line up with the list again
        }
        SListedGuid& entry = listed.entries[number];
        repeated = entry.taken;
        if (!repeated && entry.listed)
            claimed = number;
        entry.taken = true;
    }
    if (missing || repeated)
        CLoadReport::Note(missing ? ELoadProblem::MissingGuid : ELoadProblem::RepeatedGuid, name);
    return claimed != CGuidIndex::kNone ? listed.entries[claimed].given : fresh();
}

// Lets the reservations of list entries that made no object go again.
void ReleaseUnmade(const SListedGuids& listed);
} // namespace Tarvo::SceneRecords
