#include "io/FileSystemMap.h"

#include "values/TextUtils.h"

#include <algorithm>

namespace Tarvo
{
namespace
{
inline unsigned char FoldAscii(unsigned char c)
{
    return (c >= 'A' && c <= 'Z') ? static_cast<unsigned char>(c + 32) : c;
}
} // namespace

size_t SNoCaseHash::operator()(std::string_view text) const noexcept
{
    // FNV-1a over the folded bytes.
    uint64_t hash = 0xCBF29CE484222325ull;
    for (char c : text)
    {
        hash ^= FoldAscii(static_cast<unsigned char>(c));
        hash *= 0x100000001B3ull;
    }
    return size_t(hash ^ (hash >> 32));
}

bool SNoCaseEqual::operator()(std::string_view a, std::string_view b) const noexcept
{
    if (a.size() != b.size())
        return false;
    for (size_t i = 0; i < a.size(); ++i)
    {
        if (FoldAscii(static_cast<unsigned char>(a[i])) != FoldAscii(static_cast<unsigned char>(b[i])))
            return false;
    }
    return true;
}

const SFileMapEntry* CFileMap::Find(std::string_view name) const
{
    const auto found = m_map.find(name);
    return found == m_map.end() ? nullptr : &found->second;
}

SFileMapEntry* CFileMap::Find(std::string_view name)
{
    const auto found = m_map.find(name);
    return found == m_map.end() ? nullptr : &found->second;
}

const std::string* CFileMap::FindKey(std::string_view name) const
{
    const auto found = m_map.find(name);
    return found == m_map.end() ? nullptr : &found->first;
}

SFileMapEntry& CFileMap::Assign(const std::string& name)
{
    return m_map[name];
}

SFileMapEntry& CFileMap::Replace(const std::string& name)
{
    const auto found = m_map.find(std::string_view(name));
    if (found != m_map.end())
        m_map.erase(found);
    return m_map[name];
}

bool CFileMap::Erase(std::string_view name)
{
    const auto found = m_map.find(name);
    if (found == m_map.end())
        return false;
    m_map.erase(found);
    return true;
}

size_t CFileMap::EraseIf(const std::function<bool(const std::string&, const SFileMapEntry&)>& predicate)
{
    size_t erased = 0;
    for (auto it = m_map.begin(); it != m_map.end();)
    {
        if (predicate(it->first, it->second))
        {
            it = m_map.erase(it);
            ++erased;
        }
        else
        {
            ++it;
        }
    }
    return erased;
}

std::vector<const std::string*> CFileMap::SortedKeys() const
{
    std::vector<const std::string*> keys;
    keys.reserve(m_map.size());
    for (const auto& item : m_map)
        keys.push_back(&item.first);
    std::sort(keys.begin(), keys.end(),
              [](const std::string* a, const std::string* b)
              {
                  const int order = Util::CompareNoCase(std::string_view(*a), std::string_view(*b));
                  return order != 0 ? order < 0 : *a < *b;
              });
    return keys;
}
} // namespace Tarvo
