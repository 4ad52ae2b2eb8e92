#include "io/FileSystemMap.h"

#include "values/TextUtils.h"

#include <algorithm>
#include <cstring>

namespace Tarvo
{
namespace
{
constexpr uint64_t kEveryByte = 0x0101010101010101ull;
constexpr uint64_t kHighBits = 0x8080808080808080ull;

// Eight bytes with A-Z folded to a-z; bytes from 0x80 stay as they are.
inline uint64_t FoldWord(uint64_t word)
{
    const uint64_t low = word & ~kHighBits;
    const uint64_t fromA = low + kEveryByte * (0x80 - 'A'); // high bit: byte >= 'A'
    const uint64_t pastZ = low + kEveryByte * (0x80 - 'Z' - 1); // high bit: byte > 'Z'
    const uint64_t upper = fromA & ~pastZ & ~word & kHighBits;
    return word | (upper >> 2);
}

// Up to eight bytes from text, zero-filled, in memory order.
inline uint64_t LoadWord(const char* text, size_t count)
{
    uint64_t word = 0;
    std::memcpy(&word, text, count);
    return word;
}

inline uint64_t Mix(uint64_t hash, uint64_t word)
{
    hash = (hash ^ word) * 0x9E3779B97F4A7C15ull;
    return hash ^ (hash >> 29);
}
} // namespace

size_t SNoCaseHash::operator()(std::string_view text) const
{
    // Eight folded bytes at a time, then the rest and the length.
    uint64_t hash = 0xCBF29CE484222325ull;
    const char* at = text.data();
    size_t left = text.size();
    for (; left >= 8; at += 8, left -= 8)
        hash = Mix(hash, FoldWord(LoadWord(at, 8)));
    if (left > 0)
        hash = Mix(hash, FoldWord(LoadWord(at, left)));
    return size_t(Mix(hash, text.size()));
}

bool SNoCaseEqual::operator()(std::string_view a, std::string_view b) const noexcept
{
    if (a.size() != b.size())
        return false;
    const char* x = a.data();
    const char* y = b.data();
    size_t left = a.size();
    for (; left >= 8; x += 8, y += 8, left -= 8)
    {
        if (FoldWord(LoadWord(x, 8)) != FoldWord(LoadWord(y, 8)))
            return false;
    }
    return left == 0 || FoldWord(LoadWord(x, left)) == FoldWord(LoadWord(y, left));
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
