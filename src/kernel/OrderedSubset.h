#pragma once
// COrderedSubset: some of the entries 0 .. size - 1 of a list, in the list's
// order. The entry of rank k among those held is found, and an entry taken
// in or out, in a few steps down a tree of counts (a Fenwick tree), so that
// taking entries one by one out of a long list at random ranks costs no
// shifting of the rest (a vector's erase costs the length of the list each).
#include <cstddef>
#include <vector>

namespace Tarvo
{
class COrderedSubset
{
public:
    // Holds none of the entries; Fill() takes them all in.
    explicit COrderedSubset(size_t size) : m_tree(size + 1, 0), m_in(size, 0)
    {
        while (m_top * 2 <= size)
            m_top *= 2;
    }
    void Fill()
    {
        for (size_t entry = 0; entry < m_in.size(); ++entry)
            Insert(entry);
    }
    size_t Size() const { return m_count; }
    bool Holds(size_t entry) const { return m_in[entry] != 0; }
    // Either leaves a held entry (or one not held) as it is.
    void Insert(size_t entry) { Change(entry, true); }
    void Erase(size_t entry) { Change(entry, false); }
    // The entry of rank k (from 0) among those held; k < Size().
    size_t At(size_t k) const
    {
        size_t at = 0;
        for (size_t step = m_top; step > 0; step /= 2)
            if (at + step < m_tree.size() && m_tree[at + step] <= k)
            {
                at += step;
                k -= m_tree[at];
            }
        return at;
    }

private:
    void Change(size_t entry, bool in)
    {
        if ((m_in[entry] != 0) == in)
            return;
        m_in[entry] = in ? 1 : 0;
        m_count = in ? m_count + 1 : m_count - 1;
        for (size_t i = entry + 1; i < m_tree.size(); i += i & (~i + 1))
            m_tree[i] = in ? m_tree[i] + 1 : m_tree[i] - 1;
    }

    std::vector<size_t> m_tree;
    std::vector<char> m_in;
    size_t m_top = 1;
    size_t m_count = 0;
};
} // namespace Tarvo
