#pragma once
// The file map: every file the engine can open by its bare name, and where it
// lies (a plain file, or an entry of a package).
//
// Lookups ignore the case of ASCII letters (MENU.PNG finds menu.png); a key
// keeps the spelling of the name that created its entry, so a case-insensitive
// lookup still opens the right file on a case-sensitive disk. The map itself
// takes no lock: the file system guards it.
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace Tarvo
{
class CPackageLoader;

struct SFileMapEntry
{
    // A plain file: its folder, "/" and its name. A package entry: the entry name.
    std::string path;
    // Bytes: the listing's size of a plain file, the entry's size, 0 after a
    // write. The folder walk lists no sizes: a plain file it maps holds
    // kSizeUnknown, and the file system takes the size from the disk when asked.
    uint32_t size = 0;
    static constexpr uint32_t kSizeUnknown = 0xFFFFFFFFu;
    // The package holding the entry; empty for a plain file.
    std::shared_ptr<CPackageLoader> package;
    // The start of the entry's data in the package file.
    uint32_t offset = 0;
};

// Not declared noexcept on purpose: the standard library then keeps each key's
// hash in its node, so a look-up compares stored hashes before it compares
// names, and never hashes the names it passes.
struct SNoCaseHash
{
    using is_transparent = void;
    size_t operator()(std::string_view text) const;
};

struct SNoCaseEqual
{
    using is_transparent = void;
    bool operator()(std::string_view a, std::string_view b) const noexcept;
};

class CFileMap
{
public:
    using Map = std::unordered_map<std::string, SFileMapEntry, SNoCaseHash, SNoCaseEqual>;

    const SFileMapEntry* Find(std::string_view name) const;
    SFileMapEntry* Find(std::string_view name);
    // The stored spelling of the name, or null.
    const std::string* FindKey(std::string_view name) const;
    // The entry of the name, made empty when new; an existing key keeps its spelling.
    SFileMapEntry& Assign(const std::string& name);
    // Removes an existing entry of the name and makes a new one under this spelling.
    SFileMapEntry& Replace(const std::string& name);
    bool Erase(std::string_view name);
    // Removes every entry for which the predicate holds; returns how many.
    size_t EraseIf(const std::function<bool(const std::string&, const SFileMapEntry&)>& predicate);
    size_t Size() const { return m_map.size(); }
    bool Empty() const { return m_map.empty(); }
    void Clear() { m_map.clear(); }
    void Reserve(size_t count) { m_map.reserve(count); }

    // The keys in map order: bytes compared with A-Z folded to a-z, ties by bytes.
    std::vector<const std::string*> SortedKeys() const;
    const Map& Entries() const { return m_map; }

private:
    Map m_map;
};
} // namespace Tarvo
