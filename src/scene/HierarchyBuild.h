#pragma once
// The build pass of a scene document (CHierarchy::BuildHierarchy) for the
// scene compiler: a compiled twin is the same game as its XML, so the pass
// keeps every track and every key. The game reads and rewrites keys at run
// time by their index and time (a hint's flight is a clone of a template
// whose keys it moves and whose second key's time is the arrival), and a key
// equal to both neighbours still holds a time, an index and the neighbour a
// smooth blend reads.
#include <memory>

namespace Tarvo
{
class CHierarchy;
class IStreamWriter;

// BuildHierarchy without step 5 (no track or key is removed).
void BuildHierarchyKeepingTracks(CHierarchy& document, const std::shared_ptr<IStreamWriter>& report);
} // namespace Tarvo
