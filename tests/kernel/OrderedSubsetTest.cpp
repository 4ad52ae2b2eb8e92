// COrderedSubset against a plain list of the entries held, in order: after
// each of a run of random takings in and out (and takings of entries already
// in or out, which change nothing) every rank gives the list's entry.
#include "kernel/OrderedSubset.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <vector>

namespace OrderedSubsetTests
{
using Tarvo::COrderedSubset;

void ExpectSame(const COrderedSubset& subset, const std::vector<size_t>& held, size_t size, const char* step)
{
    ASSERT_EQ(subset.Size(), held.size()) << step;
    for (size_t k = 0; k < held.size(); ++k)
        ASSERT_EQ(subset.At(k), held[k]) << step << ", rank " << k;
    for (size_t entry = 0; entry < size; ++entry)
        ASSERT_EQ(subset.Holds(entry), std::binary_search(held.begin(), held.end(), entry)) << step << ", entry " << entry;
}

TEST(OrderedSubsetTest, RanksFollowTheEntriesHeldInTheirOrder)
{
    // Sizes at and beside powers of two, where the tree's top step is.
    for (const size_t size : {size_t(1), size_t(2), size_t(7), size_t(8), size_t(9), size_t(64), size_t(1000)})
    {
        std::mt19937 random{unsigned(size)};
        COrderedSubset subset(size);
        std::vector<size_t> held;
        ExpectSame(subset, held, size, "empty");
        subset.Fill();
        for (size_t entry = 0; entry < size; ++entry)
            held.push_back(entry);
        ExpectSame(subset, held, size, "filled");
        for (int step = 0; step < 3 * int(size); ++step)
        {
            const size_t entry = random() % size;
            if (random() % 2)
                subset.Erase(entry);
            else
                subset.Insert(entry);
            held.erase(std::remove(held.begin(), held.end(), entry), held.end());
            if (subset.Holds(entry))
                held.insert(std::lower_bound(held.begin(), held.end(), entry), entry);
            ASSERT_EQ(subset.Size(), held.size()) << "size " << size << ", step " << step;
        }
        ExpectSame(subset, held, size, "after the run");
        // Taking out at random ranks, as a shuffle does, down to none.
        while (!held.empty())
        {
            const size_t rank = random() % held.size();
            ASSERT_EQ(subset.At(rank), held[rank]) << "size " << size;
            subset.Erase(held[rank]);
            held.erase(held.begin() + std::ptrdiff_t(rank));
        }
        ExpectSame(subset, held, size, "emptied");
    }
}
} // namespace OrderedSubsetTests
