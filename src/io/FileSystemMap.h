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
#include <vector>

namespace Tarvo
{
class CPackageLoader;

struct SFileMapEntry
{
    // A plain file: its folder, "/" and its name. A package entry: the entry name.
    std::string path;
    // The package holding the entry; empty for a plain file.
    std::shared_ptr<CPackageLoader> package;
    // Bytes: the listing's size of a plain file, the entry's size, 0 after a
    // write. The folder walk lists no sizes: a plain file it maps holds
    // kSizeUnknown, and the file system takes the size from the disk when asked.
    uint32_t size = 0;
    static constexpr uint32_t kSizeUnknown = 0xFFFFFFFFu;
    // The start of the entry's data in the package file.
    uint32_t offset = 0;
};

struct SNoCaseHash
{
    using is_transparent = void;
    size_t operator()(std::string_view text) const noexcept;
};

struct SNoCaseEqual
{
    using is_transparent = void;
    bool operator()(std::string_view a, std::string_view b) const noexcept;
};

// An open-addressed table (linear probing) of small slots, each holding 32
// bits of its name's hash and the place of its item in a dense array of
// items. A look-up compares names only where the stored hash bits match, so it
// usually reads one slot and one item. Pointers to entries and keys stay valid
// until the map next changes.
class CFileMap
{
public:
    struct SItem
    {
        std::string key;
        SFileMapEntry entry;
    };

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
    size_t Size() const { return m_items.size(); }
    bool Empty() const { return m_items.empty(); }
    void Clear();
    void Reserve(size_t count);

    // The keys in map order: bytes compared with A-Z folded to a-z, ties by bytes.
    std::vector<const std::string*> SortedKeys() const;
    // Every item, in no particular order.
    const std::vector<SItem>& Entries() const { return m_items; }

private:
    struct SSlot
    {
        uint32_t hash = 0; // the name's hash bits
        uint32_t item = 0; // the item's place + 1; 0 for a free slot
    };
    static uint32_t HashOf(std::string_view name);
    // The slot holding the name, or the free slot where its probe ends.
    size_t Probe(std::string_view name, uint32_t hash) const;
    // Makes room for count items at most three quarters full.
    void Rehash(size_t count);
    // Frees the slot and moves later slots of its run back into the gap.
    void FreeSlot(size_t slot);
    void RemoveItem(size_t slot);

    std::vector<SSlot> m_slots; // a power of two in size, or empty
    std::vector<SItem> m_items;
};
} // namespace Tarvo
