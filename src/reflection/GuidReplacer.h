#pragma once
// The GUIDs a loading hierarchy gives fresh identities: a map from a GUID
// that is already in use to the GUID that replaces it. Held by shared pointer.
#include "values/Guid.h"

#include <cstddef>
#include <vector>

namespace Tarvo
{
class CGuidReplacer
{
public:
    // Enters the pair; a later Add for the same GUID replaces its replacement.
    void Add(const KELM_GUID& original, const KELM_GUID& replacement);
    // The replacement entered for guid, or guid itself when there is none.
    // Returned by value, so a temporary argument is safe.
    KELM_GUID Replace(const KELM_GUID& guid) const;
    // Room for count pairs without growing (a loader that knows its record count).
    void Reserve(size_t count);

private:
    // Open addressing with linear probing, the pairs stored in place: a load
    // enters one pair per object without an allocation each.
    struct Slot
    {
        KELM_GUID original;
        KELM_GUID replacement;
        bool used = false;
    };
    void Rehash(size_t slots);

    std::vector<Slot> m_slots;
    size_t m_mask = 0;
    size_t m_count = 0;
};
} // namespace Tarvo
