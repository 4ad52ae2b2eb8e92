#include "reflection/GuidReplacer.h"

namespace Tarvo
{
void CGuidReplacer::Add(const KELM_GUID& original, const KELM_GUID& replacement)
{
    m_replacements[original] = replacement;
}

KELM_GUID CGuidReplacer::Replace(const KELM_GUID& guid) const
{
    if (m_replacements.empty())
        return guid;
    const auto found = m_replacements.find(guid);
    return found != m_replacements.end() ? found->second : guid;
}
} // namespace Tarvo
