#pragma once
// The GUIDs a loading hierarchy gives fresh identities: a map from a GUID
// that is already in use to the GUID that replaces it. Held by shared pointer.
#include "values/Guid.h"

#include <unordered_map>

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

private:
    std::unordered_map<KELM_GUID, KELM_GUID, KelmGuidHash> m_replacements;
};
} // namespace Tarvo
