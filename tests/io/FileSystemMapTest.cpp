// The file map's look-up ignores the case of ASCII letters only, over names of
// every length (the key is folded and compared eight bytes at a time).
#include "io/FileSystemMap.h"

#include <gtest/gtest.h>

#include <string>

using namespace Tarvo;

namespace
{
// A name of the given length that walks through letters, digits and the
// characters beside the letter ranges ('@', '[', '`', '{').
std::string NameOfLength(size_t length)
{
    static const char kPool[] = "aZ@[`{0b_Y.zA9-";
    std::string name;
    for (size_t i = 0; i < length; ++i)
        name.push_back(kPool[(i * 7 + length) % (sizeof(kPool) - 1)]);
    return name;
}

std::string Flipped(std::string text)
{
    for (char& c : text)
    {
        if (c >= 'a' && c <= 'z')
            c = char(c - 32);
        else if (c >= 'A' && c <= 'Z')
            c = char(c + 32);
    }
    return text;
}
} // namespace

TEST(FileMapLookUp, FindsEveryLengthInAnyLetterCaseAndNothingElse)
{
    CFileMap map;
    for (size_t length = 1; length <= 40; ++length)
        map.Assign(NameOfLength(length)).size = uint32_t(length);
    for (size_t length = 1; length <= 40; ++length)
    {
        const std::string name = NameOfLength(length);
        const SFileMapEntry* entry = map.Find(Flipped(name));
        ASSERT_NE(entry, nullptr) << name;
        EXPECT_EQ(entry->size, length);
        ASSERT_NE(map.FindKey(Flipped(name)), nullptr);
        EXPECT_EQ(*map.FindKey(Flipped(name)), name) << "the key keeps its first spelling";
        // One character changed anywhere, or a character that only lies beside
        // a letter range in the code table, is another name.
        for (size_t i = 0; i < length; ++i)
        {
            std::string other = name;
            other[i] = other[i] == '@' ? '`' : (other[i] == '[' ? '{' : '#');
            EXPECT_EQ(map.Find(other), nullptr) << other;
        }
        EXPECT_EQ(map.Find(name + "x"), nullptr);
    }
}

TEST(FileMapLookUp, BytesAboveAsciiAreComparedAsTheyAre)
{
    CFileMap map;
    map.Assign("Men\xC3\xBC-Bild.png"); // "ü" in UTF-8
    EXPECT_NE(map.Find("MEN\xC3\xBC-BILD.PNG"), nullptr);
    EXPECT_EQ(map.Find("MEN\xC3\x9C-BILD.PNG"), nullptr) << "no folding beyond A-Z";
    EXPECT_EQ(map.Find("Men\xE3\xBC-Bild.png"), nullptr) << "0xC3 and 0xE3 differ by the case bit only";
}
