// The file map's look-up ignores the case of ASCII letters only, over names of
// every length (the key is folded and compared eight bytes at a time).
#include "io/FileSystemMap.h"

#include <gtest/gtest.h>

#include <map>
#include <random>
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

// Entries leave the map in any order: every name left is still found (in any
// case) with its own entry, and no name that left is found, while the map
// grows, erases (one by one and by predicate), replaces and reuses its room.
TEST(FileMapChanges, FollowAModelThroughInsertsErasuresAndReplacements)
{
    CFileMap map;
    std::map<std::string, uint32_t> model; // folded name -> size
    auto folded = [](std::string name)
    {
        for (char& c : name)
            c = char(std::tolower(static_cast<unsigned char>(c)));
        return name;
    };
    auto check = [&](const char* step)
    {
        SCOPED_TRACE(step);
        ASSERT_EQ(map.Size(), model.size());
        for (const auto& [name, size] : model)
        {
            const SFileMapEntry* entry = map.Find(Flipped(name));
            ASSERT_NE(entry, nullptr) << name;
            EXPECT_EQ(entry->size, size) << name;
        }
        for (const CFileMap::SItem& item : map.Entries())
            EXPECT_EQ(model.count(folded(item.key)), 1u) << item.key;
    };
    std::mt19937 random(11);
    for (uint32_t i = 0; i < 3000; ++i)
    {
        const std::string name = "File" + std::to_string(random() % 4000) + ".PNG";
        map.Assign(name).size = i;
        model[folded(name)] = i;
    }
    check("filled");
    for (int i = 0; i < 4000; ++i)
    {
        const std::string name = "file" + std::to_string(random() % 4000) + ".png";
        EXPECT_EQ(map.Erase(name), model.erase(folded(name)) == 1) << name;
    }
    check("erased one by one");
    EXPECT_EQ(map.Find("nothing.png"), nullptr);
    const size_t odd = map.EraseIf([](const std::string& key, const SFileMapEntry&)
                                   { return (key[key.size() - 5] - '0') % 2 == 1; });
    size_t oddInModel = 0;
    for (auto it = model.begin(); it != model.end();)
    {
        if ((it->first[it->first.size() - 5] - '0') % 2 == 1)
        {
            it = model.erase(it);
            ++oddInModel;
        }
        else
        {
            ++it;
        }
    }
    EXPECT_EQ(odd, oddInModel);
    check("erased by predicate");
    for (uint32_t i = 0; i < 1000; ++i)
    {
        const std::string name = "FILE" + std::to_string(i) + ".png";
        map.Replace(name).size = 100000 + i;
        model[folded(name)] = 100000 + i;
        ASSERT_NE(map.FindKey(name), nullptr);
        EXPECT_EQ(*map.FindKey(Flipped(name)), name) << "a replaced entry takes the new spelling";
    }
    check("replaced and refilled");
    map.Clear();
    model.clear();
    check("cleared");
    map.Assign("again.png").size = 5;
    model["again.png"] = 5;
    check("used again after clearing");
}
