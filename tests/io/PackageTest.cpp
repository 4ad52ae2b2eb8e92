// Packages: the format against hand-written fixtures, the loader's checks of
// hostile packages, entry readers, the digest, and the creator.
#include "io/DurableWrite.h"
#include "io/FileSystemMap.h"
#include "io/MemoryStream.h"
#include "io/PackageCreator.h"
#include "io/PackageFormat.h"
#include "io/PackageLoader.h"
#include "io/Stream.h"
#include "kernel/ProfilerDetails.h"
#include "kernel/Threads.h"
#include "support/BusyPool.h"
#include "support/LogCapture.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <string>
#include <thread>
#include <vector>

using namespace Tarvo;

namespace
{
// The engine's built-in scramble byte: the format of desktop packages.
constexpr uint8_t kScrambleByte = 0xA7;

// The name may come with or without an extension. ReadBytes needs the full file name, while the
// loader is given the path without ".kls" and appends that itself.
std::string Fixture(const std::string& name)
{
    return std::string(TARVO_TEST_FIXTURES).append("/packages/").append(name);
}

std::vector<uint8_t> ReadBytes(const std::string& path)
{
    // Binary mode keeps the bytes exactly as stored. A file that cannot be opened gives an empty
    // vector, not an error.
    std::ifstream in(path, std::ios::binary);
    return std::vector<uint8_t>((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

void WriteBytes(const std::string& path, const std::vector<uint8_t>& bytes)
{
    // An existing file is truncated first, so a shorter package written over a longer one leaves
    // no old tail that could be taken for the trailer.
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
}

// Parses the hex text of a fixture (comment lines start with '#').
std::vector<uint8_t> ParseHexText(const std::string& path)
{
    std::ifstream in(path);
    std::vector<uint8_t> bytes;
    std::string line;
    while (std::getline(in, line))
    {
        // Only a '#' in the first column makes a comment. On other lines every hex digit counts,
        // including the letters a to f inside a word, so notes cannot stand beside the data.
        if (!line.empty() && line[0] == '#')
            continue;
        std::string digits;
        for (char c : line)
        {
            if (std::isxdigit(static_cast<unsigned char>(c)))
                digits += c;
        }
        // Digits are paired within one line, so a byte cannot be split across two lines, and an
        // odd last digit is dropped. "6b 6c 7" gives the two bytes 0x6b and 0x6c.
        for (size_t i = 0; i + 1 < digits.size(); i += 2)
            bytes.push_back(uint8_t(std::stoi(digits.substr(i, 2), nullptr, 16)));
    }
    return bytes;
}

// The desktop form of a mobile fixture: everything but the trailer XORed,
// independently of the engine's scrambler.
std::vector<uint8_t> ToDesktop(std::vector<uint8_t> bytes)
{
    // The last 8 bytes are the trailer, which is stored unscrambled in both formats. The size test
    // keeps the subtraction from wrapping for inputs shorter than a trailer. Since XOR undoes
    // itself, the same helper also turns a desktop package back into plain bytes.
    const size_t end = bytes.size() >= 8 ? bytes.size() - 8 : 0;
    for (size_t i = 0; i < end; ++i)
        bytes[i] ^= kScrambleByte;
    return bytes;
}

std::string ReadAll(IStreamReader& reader)
{
    // One read is asked for the whole size, so the reader should stand at its start. The text
    // shrinks to what was really delivered, and a negative result becomes an empty string, so a
    // short read shows up as a content mismatch.
    std::string text(reader.GetSize(), '\0');
    const int got = reader.Read(text.data(), uint32_t(text.size()));
    text.resize(size_t(std::max(got, 0)));
    return text;
}

// Failures come back as marker texts, so a comparison with the expected content fails and prints
// which step went wrong: no map entry or package, or no reader from OpenEntry.
std::string ReadEntry(const CFileMap& map, const std::string& name)
{
    const SFileMapEntry* entry = map.Find(name);
    if (entry == nullptr || !entry->package)
        return "<unmapped>";
    auto reader = entry->package->OpenEntry(entry->path, entry->offset, entry->size);
    return reader ? ReadAll(*reader) : "<no reader>";
}

// Bytes that no scrambling or reading fault can reproduce by chance.
std::string RandomBytes(size_t size, uint32_t seed)
{
    // The generator's sequence is fixed by the standard, so a given size and seed produce the same
    // bytes in every run. Each character keeps only the low 8 bits of one 32-bit draw.
    std::string bytes(size, '\0');
    std::mt19937 random(seed);
    for (char& c : bytes)
        c = char(random());
    return bytes;
}

// The loader is held by shared_ptr because map entries keep a share of it in their package field.
// That is why callers can load through a temporary loader and still open entries from the map
// afterwards.
std::shared_ptr<CPackageLoader> MakeLoader(const std::string& pathWithoutExtension, bool mobile)
{
    return std::make_shared<CPackageLoader>(pathWithoutExtension, MakePackageFormat(mobile));
}

// A memory stream with a name, as save parts are handed to the package writer.
std::shared_ptr<IStreamReader> NamedStream(const std::string& name, const std::string& content)
{
    // The reader is built from the string's pointer and length, so zero bytes in the content are
    // kept. Callers pass the result to AddStream within the same expression, while any temporary
    // content string still exists.
    return std::make_shared<CMemoryStreamReader>(reinterpret_cast<const uint8_t*>(content.data()),
                                                 uint32_t(content.size()), name.c_str());
}

// A source that claims more bytes than it delivers.
class ShortStream : public IStreamReader
{
public:
    int Read(void* buffer, uint32_t count) override
    {
        // A single call hands out at most 3 bytes, although GetSize reports 100 and IsEOF never
        // turns true. Only the return value of Read reveals the shortfall, so a consumer has to
        // check it against the size it was promised.
        const uint32_t n = std::min<uint32_t>(count, 3);
        std::memset(buffer, 'x', n);
        m_position += n;
        return int(n);
    }
    void Skip(int32_t) override {}
    void Seek(uint32_t position) override { m_position = position; }
    uint32_t GetPosition() override { return m_position; }
    bool IsEOF() override { return false; }
    uint32_t GetSize() override { return 100; }
    const std::string& GetName() override { return m_name; }

private:
    uint32_t m_position = 0;
    std::string m_name = "short.dat";
};
} // namespace

// ---- Hand-written packages

TEST(PackageFixture, HexTextsMatchTheirBinaries)
{
    // The tests read the .kls binaries, while the .hex texts are the readable description of them.
    // Comparing both keeps an edit of one from going unnoticed; a changed fixture needs both files
    // updated.
    for (const char* name : {"table_mobile", "chained_mobile"})
        EXPECT_EQ(ParseHexText(Fixture(std::string(name) + ".hex")),
                  ReadBytes(Fixture(std::string(name) + ".kls")))
            << name;
}

TEST(PackageLoader, ReadsHandWrittenTableLayout)
{
    CFileMap map;
    auto loader = MakeLoader(Fixture("table_mobile"), true);
    ASSERT_TRUE(loader->TryToLoadPackage(map, true));
    ASSERT_EQ(map.Size(), 2u);
    const SFileMapEntry* a = map.Find("a.txt");
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(a->path, "a.txt");
    // The table layout is a 268-byte header, then one 264-byte record per entry, then the data.
    // With two entries the first data byte is at 268 + 2 * 264 = 796.
    EXPECT_EQ(a->offset, 796u);
    EXPECT_EQ(a->size, 3u);
    EXPECT_EQ(a->package, loader);
    EXPECT_EQ(ReadEntry(map, "a.txt"), "abc");
    EXPECT_EQ(ReadEntry(map, "B.TXT"), "de") << "entry names are found whatever their ASCII case";
}

TEST(PackageLoader, ReadsHandWrittenChainedLayout)
{
    CFileMap map;
    ASSERT_TRUE(MakeLoader(Fixture("chained_mobile"), true)->TryToLoadPackage(map, true));
    ASSERT_EQ(map.Size(), 2u);
    // In the chained layout each record is followed directly by its own data, so the first entry's
    // data starts at 268 + 264 = 532. The 4 bytes of "DATA" end at 536, where the record of
    // two.sav begins.
    EXPECT_EQ(map.Find("one.sav")->offset, 532u);
    EXPECT_EQ(ReadEntry(map, "one.sav"), "DATA");
    EXPECT_EQ(ReadEntry(map, "two.sav"), "xyz");
}

TEST(PackageLoader, ReadsDesktopFormOfHandWrittenPackage)
{
    Tarvo::Test::TempDir dir;
    // The desktop package is derived from the mobile fixture with the XOR helper above and not
    // with the engine's creator, so the loader's unscrambling is checked against an independent
    // source.
    WriteBytes(dir / "desk.kls", ToDesktop(ReadBytes(Fixture("table_mobile.kls"))));
    CFileMap map;
    ASSERT_TRUE(MakeLoader(dir / "desk", false)->TryToLoadPackage(map, false));
    EXPECT_EQ(ReadEntry(map, "a.txt"), "abc");
    EXPECT_EQ(ReadEntry(map, "b.txt"), "de");

    // Its trailer holds marker words, not a digest: verification refuses it.
    Tarvo::Test::LogCapture log;
    // A fresh map is used, so the final check shows that a failed verification adds no entries.
    // The same file loaded just above without verification, so the refusal comes from the digest
    // alone.
    CFileMap verified;
    EXPECT_FALSE(MakeLoader(dir / "desk", false)->TryToLoadPackage(verified, true));
    EXPECT_TRUE(log.Contains("Package is corrupted"));
    EXPECT_TRUE(verified.Empty());
}

TEST(PackageLoader, MobilePackageIsUnreadableAsDesktop)
{
    CFileMap map;
    Tarvo::Test::LogCapture log;
    // Verification is off, so the refusal has to come from the contents: unscrambling plain bytes
    // turns the header into something the loader does not recognise.
    EXPECT_FALSE(MakeLoader(Fixture("table_mobile"), false)->TryToLoadPackage(map, false));
    EXPECT_TRUE(map.Empty());
}

// Hostile packages, made by patching the hand-written one: each is refused as
// a whole, names its file, and leaves the map alone.
TEST(PackageLoader, RefusesMalformedPackages)
{
    const std::vector<uint8_t> good = ReadBytes(Fixture("table_mobile.kls"));
    const std::vector<uint8_t> chained = ReadBytes(Fixture("chained_mobile.kls"));
    auto u32 = [](std::vector<uint8_t>& b, size_t at, uint32_t v)
    {
        // Writes the value with its lowest byte first, as the format stores its numbers. The
        // position is a file offset: 8 is the entry count, and in a record starting at r the data
        // offset is at r + 256 and the size at r + 260.
        for (int i = 0; i < 4; ++i)
            b[at + i] = uint8_t(v >> (8 * i));
    };
    auto name = [](std::vector<uint8_t>& b, size_t record, const std::string& text)
    {
        // The whole 256-byte name field is cleared before the text is copied, so no rest of the
        // old name remains and a shorter text ends in a zero. Offset and size behind the field
        // stay as they were.
        std::fill(b.begin() + long(record), b.begin() + long(record) + 256, 0);
        std::copy(text.begin(), text.end(), b.begin() + long(record));
    };
    struct Case
    {
        const char* what;
        std::vector<uint8_t> bytes;
        const char* reason;
    };
    // Each case changes one thing in a fresh copy of a good package, so the logged reason can be
    // tied to that change. Records start at 268 and, in the table layout, at 532 for the second
    // entry.
    std::vector<Case> cases;
    {
        auto b = good;
        name(b, 268, "../x");
        cases.push_back({"entry named ../x", b, "entry name \"../x\" is refused"});
    }
    {
        auto b = good;
        name(b, 532, "..");
        cases.push_back({"entry named ..", b, "holds \"..\""});
    }
    {
        auto b = good;
        name(b, 268, "sub/a.txt");
        cases.push_back({"entry name with a folder", b, "separator"});
    }
    {
        auto b = good;
        name(b, 268, "c:a.txt");
        cases.push_back({"entry name with a drive", b, "separator"});
    }
    {
        auto b = good;
        name(b, 268, "a\x01.txt");
        cases.push_back({"entry name with a control byte", b, "control byte"});
    }
    {
        auto b = good;
        // All 256 bytes of the name field are filled, leaving no room for a terminating zero.
        // Reading it as a C string would run on into the offset and size fields.
        std::fill(b.begin() + 268, b.begin() + 268 + 256, 'n');
        cases.push_back({"entry name without terminator", b, "terminator"});
    }
    {
        auto b = good;
        name(b, 268, "");
        cases.push_back({"empty entry name", b, "empty"});
    }
    {
        auto b = good;
        // With 264 bytes per record this count needs far more than 4 GiB of table. A product kept
        // in 32 bits would wrap to a small number and could slip past a check of the table size.
        u32(b, 8, 0xFFFFFFFFu);
        cases.push_back({"huge entry count", b, "entry count"});
    }
    {
        auto b = good;
        // Three records would end at 268 + 3 * 264 = 1060, beyond what the two-entry file holds.
        // This is the near miss that goes with the huge count above.
        u32(b, 8, 3);
        cases.push_back({"entry table longer than the file allows", b, "entry count"});
    }
    {
        auto b = good;
        // In 32 bits 0xFFFFFFF0 + 0x20 wraps to 0x10, which looks like an end well inside the
        // file. The bounds check has to add in a wider type or compare by subtraction.
        u32(b, 268 + 256, 0xFFFFFFF0u);
        u32(b, 268 + 260, 0x20);
        cases.push_back({"offset and size wrapping at 4 GiB", b, "outside the data area"});
    }
    {
        auto b = good;
        u32(b, 268 + 260, 100);
        cases.push_back({"entry running into the trailer", b, "outside the data area"});
    }
    {
        auto b = good;
        // Offset 300 lies inside the first record, which spans 268 to 531. Data may begin only
        // behind the whole table, at 796 here, even though the range itself is within the file.
        u32(b, 268 + 256, 300);
        cases.push_back({"entry data inside the table", b, "outside the data area"});
    }
    // Header and trailer alone take 268 + 8 = 276 bytes, so 200 bytes cannot be a package, even
    // one without entries.
    cases.push_back({"file shorter than header and trailer",
                     std::vector<uint8_t>(good.begin(), good.begin() + 200), "too short"});
    {
        auto b = chained;
        u32(b, 268 + 260, 0x7FFFFFFFu);
        cases.push_back({"chained entry larger than the file", b, "does not follow"});
    }
    {
        auto b = chained;
        // The first record ends at 532, and in the chained layout its data must begin exactly
        // there. An offset of 600 would leave a gap, and the loader finds the next record from
        // where the data ends.
        u32(b, 268 + 256, 600);
        cases.push_back({"chained entry whose data is not behind its record", b, "does not follow"});
    }
    {
        auto b = chained;
        // The three bytes go in front of the trailer, so the trailer itself is still whole. What
        // remains behind the last entry is then neither nothing nor a full 264-byte record.
        b.insert(b.end() - 8, {1, 2, 3});
        cases.push_back({"bytes after the last chained entry", b, "no entry record"});
    }

    Tarvo::Test::TempDir dir;
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        WriteBytes(dir / "bad.kls", c.bytes);
        CFileMap map;
        // An entry placed in the map beforehand shows that refusal is all or nothing: it must
        // survive, and no entry read before the bad one may be added. Verification stays off, so
        // the structural checks give the reason rather than the trailer.
        map.Assign("keep.me").path = "folder/keep.me";
        Tarvo::Test::LogCapture log;
        EXPECT_FALSE(MakeLoader(dir / "bad", true)->TryToLoadPackage(map, false));
        EXPECT_EQ(map.Size(), 1u);
        EXPECT_NE(map.Find("keep.me"), nullptr);
        EXPECT_TRUE(log.Contains(dir / "bad.kls")) << "the error names the package file";
        EXPECT_TRUE(log.Contains(c.reason)) << "expected reason: " << c.reason;
    }
}

TEST(PackageLoader, MissingPackageLogsBothErrors)
{
    Tarvo::Test::TempDir dir;
    Tarvo::Test::LogCapture log;
    CFileMap map;
    EXPECT_FALSE(MakeLoader(dir / "absent", true)->TryToLoadPackage(map, false));
    // Two layers report the failure: the file error names the path with its ".kls" extension, the
    // package error names the path as the loader was given it.
    EXPECT_TRUE(log.Contains("Failed to open file: " + (dir / "absent.kls")));
    EXPECT_TRUE(log.Contains("Failed to open package: " + (dir / "absent")));
}

TEST(PackageLoader, EmptyChainedPackageLoadsWithNoEntries)
{
    auto bytes = ReadBytes(Fixture("chained_mobile.kls"));
    // Cutting everything between the 268-byte header and the 8-byte trailer leaves a package of
    // 276 bytes, the smallest one that is accepted. It loads successfully even with verification
    // on, and an empty map is a valid result.
    bytes.erase(bytes.begin() + 268, bytes.end() - 8);
    Tarvo::Test::TempDir dir;
    WriteBytes(dir / "empty.kls", bytes);
    CFileMap map;
    EXPECT_TRUE(MakeLoader(dir / "empty", true)->TryToLoadPackage(map, true));
    EXPECT_TRUE(map.Empty());
}

TEST(PackageLoader, LaterPackageWinsAndTheClashIsLogged)
{
    Tarvo::Test::TempDir dir;
    // A second package with an entry "A.TXT" (other case) holding "xyz".
    CPackageCreator creator("second", dir.Path().string() + "/", MakePackageFormat(true));
    ASSERT_TRUE(creator.AddStream(NamedStream("A.TXT", "xyz")));
    ASSERT_TRUE(creator.SavePackage());

    CFileMap map;
    ASSERT_TRUE(MakeLoader(Fixture("table_mobile"), true)->TryToLoadPackage(map, false));
    // The capture starts after the first package has loaded, so the count below covers only
    // messages of the second load.
    Tarvo::Test::LogCapture log;
    auto second = MakeLoader(dir / "second", true);
    ASSERT_TRUE(second->TryToLoadPackage(map, false));
    // The first package brought a.txt and b.txt. "A.TXT" differs only in case and so replaces the
    // first of them instead of adding a third; the map then leads to the second package's data.
    EXPECT_EQ(map.Size(), 2u);
    EXPECT_EQ(map.Find("a.txt")->package, second);
    EXPECT_EQ(ReadEntry(map, "a.txt"), "xyz");
    EXPECT_EQ(log.Count("File 'A.TXT' already exist in package '" + (dir / "second") + "'"), 1u);
}

// ---- Entry readers

TEST(PackageReader, KeepsItsPositionInsideTheEntry)
{
    CFileMap map;
    ASSERT_TRUE(MakeLoader(Fixture("chained_mobile"), true)->TryToLoadPackage(map, false));
    // The entry is 4 bytes long and is followed in the file by the record of two.sav. That makes
    // it easy to see if a reader's position ever leaves its entry.
    const SFileMapEntry* entry = map.Find("one.sav");
    auto reader = entry->package->OpenEntry(entry->path, entry->offset, entry->size);
    char buffer[16] = {};

    reader->Seek(1);
    Tarvo::Test::LogCapture log;
    EXPECT_EQ(reader->Read(buffer, 10), 3) << "a read is clamped to the entry's end";
    EXPECT_EQ(std::string(buffer, 3), "ATA");
    EXPECT_TRUE(log.Lines().empty()) << "a clamped read logs nothing";
    EXPECT_TRUE(reader->IsEOF());

    reader->Seek(1000);
    // Positions are clamped to the range 0 to size, and the end itself is allowed. Seeking to 1000
    // gives 4, skipping on from there stays at 4, skipping back 3 gives 1, and skipping back 100
    // gives 0.
    EXPECT_EQ(reader->GetPosition(), 4u);
    EXPECT_EQ(reader->Read(buffer, 10), 0) << "no bytes of the next record leak out";
    reader->Skip(100000);
    EXPECT_EQ(reader->Read(buffer, 10), 0);
    reader->Skip(-3);
    EXPECT_EQ(reader->GetPosition(), 1u);
    reader->Skip(-100);
    EXPECT_EQ(reader->GetPosition(), 0u);
    EXPECT_EQ(reader->Read(buffer, 4), 4);
    EXPECT_EQ(std::string(buffer, 4), "DATA");
    EXPECT_EQ(reader->GetName(), "one.sav");
    EXPECT_EQ(reader->GetSize(), 4u);
}

TEST(PackageReader, OutlivesItsLoaderAndMap)
{
    auto map = std::make_unique<CFileMap>();
    auto loader = MakeLoader(Fixture("table_mobile"), true);
    ASSERT_TRUE(loader->TryToLoadPackage(*map, false));
    const SFileMapEntry* entry = map->Find("b.txt");
    // The entry pointer belongs to the map, so the reader has to be opened before the map is
    // destroyed. From then on the reader must keep the package file open by itself, since both
    // other owners are gone when it is read.
    auto reader = loader->OpenEntry(entry->path, entry->offset, entry->size);
    map.reset();
    loader.reset();
    EXPECT_EQ(ReadAll(*reader), "de");
}

TEST(PackageReader, TwoThreadsReadEntriesOfOnePackage)
{
    Tarvo::Test::TempDir dir;
    std::vector<std::string> contents;
    {
        CPackageCreator creator("threads", dir.Path().string() + "/", MakePackageFormat(false));
        for (int i = 0; i < 4; ++i)
        {
            // The four sizes run from 300000 to 303333 and each part has its own seed. Data taken
            // from a wrong offset or from another entry therefore does not match.
            std::string content(300000 + i * 1111, '\0');
            std::mt19937 random(static_cast<uint32_t>(i + 1));
            for (char& c : content)
                c = char(random());
            contents.push_back(content);
            ASSERT_TRUE(creator.AddStream(NamedStream("part" + std::to_string(i), content)));
        }
        ASSERT_TRUE(creator.SavePackage());
    }
    CFileMap map;
    ASSERT_TRUE(MakeLoader(dir / "threads", false)->TryToLoadPackage(map, true));

    // Both threads search the same map, which nobody changes while they run, and open a new reader
    // each round. The seeds 1 and 2 give every thread a repeatable sequence of entries, positions
    // and lengths.
    auto work = [&](int seed, int* mismatches)
    {
        std::mt19937 random(static_cast<uint32_t>(seed));
        for (int round = 0; round < 200; ++round)
        {
            const size_t index = random() % contents.size();
            const SFileMapEntry* entry = map.Find("part" + std::to_string(index));
            auto reader = entry->package->OpenEntry(entry->path, entry->offset, entry->size);
            const uint32_t at = random() % entry->size;
            const uint32_t count = 1 + random() % 70000;
            std::string buffer(count, '\0');
            reader->Seek(at);
            const int got = reader->Read(buffer.data(), count);
            // A read may ask for more than is left, so the expected count is clamped to the end.
            // With size 300000, position 290000 and count 70000 it is 10000.
            const size_t expected = std::min<size_t>(count, entry->size - at);
            if (size_t(got) != expected || buffer.compare(0, expected, contents[index], at, expected) != 0)
                ++*mismatches;
        }
    };
    int first = 0;
    int second = 0;
    std::thread a(work, 1, &first);
    std::thread b(work, 2, &second);
    // Each thread writes only to its own counter, and the counters are read only after both joins.
    // That ordering makes a lock or an atomic unnecessary.
    a.join();
    b.join();
    EXPECT_EQ(first, 0);
    EXPECT_EQ(second, 0);
}

TEST(PackageReader, LongReadsMatchInBothFormats)
{
    // Long enough that one read of it is split between two threads.
    const std::string content = RandomBytes(17 * 1024 * 1024 + 123, 99);
    Tarvo::Test::TempDir dir;
    for (bool mobile : {false, true})
    {
        SCOPED_TRACE(mobile ? "mobile" : "desktop");
        {
            CPackageCreator creator("long", dir.Path().string() + "/", MakePackageFormat(mobile));
            // The 14 bytes of this small entry push the long one to an uneven place: its data
            // starts at 268 + 264 + 14 + 264 = 810, so nothing can rely on page-aligned or
            // block-aligned offsets.
            ASSERT_TRUE(creator.AddStream(NamedStream("head.bin", "odd-sized head")));
            ASSERT_TRUE(creator.AddStream(NamedStream("long.bin", content)));
            ASSERT_TRUE(creator.SavePackage());
        }
        CFileMap map;
        ASSERT_TRUE(MakeLoader(dir / "long", mobile)->TryToLoadPackage(map, true));
        EXPECT_EQ(ReadEntry(map, "long.bin"), content);

        // From an odd position to the end, in one read.
        const SFileMapEntry* entry = map.Find("long.bin");
        auto reader = entry->package->OpenEntry(entry->path, entry->offset, entry->size);
        // The buffer has room for the full entry, but only its size minus 1001 bytes remain, so
        // this also covers clamping on a long read. A wrong split point would show up as shifted
        // or missing bytes in the comparison.
        reader->Seek(1001);
        std::string rest(content.size(), '\0');
        ASSERT_EQ(reader->Read(rest.data(), uint32_t(rest.size())), int(content.size() - 1001));
        EXPECT_EQ(rest.substr(0, content.size() - 1001), content.substr(1001));

        // A package cut short under a reader: the read stops where the file
        // ends, whether that is in the second half of the read or in the first.
        for (const uint32_t end : {12000000u, 2000000u})
        {
            SCOPED_TRACE(end);
            reader->Seek(0);
            // The entry holds 17825915 bytes, so half of it is about 8.9 million: a cut at
            // 12000000 falls in the second half, one at 2000000 in the first. The larger cut has
            // to come first, because growing the file again would fill the gap with zeros instead
            // of the content.
            std::filesystem::resize_file(dir / "long.kls", entry->offset + end);
            Tarvo::Test::LogCapture log;
            std::string cut(content.size(), '\0');
            EXPECT_EQ(reader->Read(cut.data(), uint32_t(cut.size())), int(end));
            EXPECT_EQ(cut.substr(0, end), content.substr(0, end));
            EXPECT_EQ(reader->GetPosition(), end);
            EXPECT_TRUE(log.Contains("Failed to read from file long.bin - read beyond file end"));
        }
    }
}

// A long read whose second half no worker can take (every worker busy, the
// queue open or full) is read wholly on the calling thread, without waiting
// for the pool.
TEST(PackageReader, LongReadOnABusyPoolIsReadHere)
{
    const std::string content = RandomBytes(16 * 1024 * 1024 + 4097, 7);
    Tarvo::Test::TempDir dir;
    {
        CPackageCreator creator("busy", dir.Path().string() + "/", MakePackageFormat(false));
        ASSERT_TRUE(creator.AddStream(NamedStream("long.bin", content)));
        ASSERT_TRUE(creator.SavePackage());
    }
    CFileMap map;
    ASSERT_TRUE(MakeLoader(dir / "busy", false)->TryToLoadPackage(map, true));
    const SFileMapEntry* entry = map.Find("long.bin");
    ASSERT_NE(entry, nullptr);
    for (const bool fillQueue : {false, true})
    {
        SCOPED_TRACE(fillQueue ? "queue full" : "workers busy");
        // The pool stays occupied for the rest of this pass. The reader is declared after it and
        // is therefore destroyed first, and the next pass starts with a new BusyPool in the other
        // state.
        Tarvo::Test::BusyPool busy(fillQueue);
        auto reader = entry->package->OpenEntry(entry->path, entry->offset, entry->size);
        std::string read(content.size(), '\0');
        ASSERT_EQ(reader->Read(read.data(), uint32_t(read.size())), int(content.size()));
        // Comparing inside EXPECT_TRUE keeps a failure message short; EXPECT_EQ would print both
        // strings of more than 16 MiB.
        EXPECT_TRUE(read == content);
    }
}

// ---- Scrambling and the digest

TEST(PackageFormat, ScramblingIsItsOwnInverseOnAnySlice)
{
    std::vector<uint8_t> plain(1000);
    for (size_t i = 0; i < plain.size(); ++i)
        plain[i] = uint8_t(i * 7);
    const SPackageFormat desktop = MakePackageFormat(false);
    std::vector<uint8_t> whole = plain;
    ScramblePackageData(whole.data(), whole.size(), desktop);
    for (size_t i = 0; i < plain.size(); ++i)
        ASSERT_EQ(whole[i], plain[i] ^ kScrambleByte) << i;
    // Unaligned slices unscramble on their own.
    std::vector<uint8_t> sliced = whole;
    // The three slices, 3 to 502, 0 to 2 and 503 to 999, cover every byte exactly once; a byte
    // handled twice would be scrambled again. Their order and odd starts show that the result does
    // not depend on position or on earlier calls.
    ScramblePackageData(sliced.data() + 3, 500, desktop);
    ScramblePackageData(sliced.data(), 3, desktop);
    ScramblePackageData(sliced.data() + 503, sliced.size() - 503, desktop);
    EXPECT_EQ(sliced, plain);

    std::vector<uint8_t> mobile = plain;
    ScramblePackageData(mobile.data(), mobile.size(), MakePackageFormat(true));
    EXPECT_EQ(mobile, plain);
}

TEST(PackageFormat, DigestFeedingRules)
{
    auto keys = GetBuiltInPackageKeys();
    SPackageDigest bytes(keys);
    SPackageDigest word(keys);
    const uint8_t le[4] = {0x78, 0x56, 0x34, 0x12};
    bytes.Update(le, 4);
    // UpdateU32 feeds the number's bytes lowest first: 0x12345678 counts as 78 56 34 12. The
    // digest of a number is thus the same on every machine.
    word.UpdateU32(0x12345678u);
    EXPECT_EQ(word.GetValue(), bytes.GetValue());

    SPackageDigest untouched(keys);
    const uint32_t start = untouched.GetValue();
    // An empty string adds nothing, neither a length nor a terminating zero, and an update of zero
    // bytes leaves both value and key position alone.
    untouched.UpdateString("");
    untouched.Update(le, 0);
    EXPECT_EQ(untouched.GetValue(), start);

    SPackageDigest text(keys);
    SPackageDigest raw(keys);
    text.UpdateString("abc");
    raw.Update(reinterpret_cast<const uint8_t*>("abc"), 3);
    EXPECT_EQ(text.GetValue(), raw.GetValue());

    // One changed byte, or another seed, changes the value.
    SPackageDigest changed(keys);
    const uint8_t other[4] = {0x78, 0x57, 0x34, 0x12};
    changed.Update(other, 4);
    EXPECT_NE(changed.GetValue(), bytes.GetValue());
    SPackageDigest seeded(keys);
    seeded.Init(3);
    seeded.Update(le, 4);
    EXPECT_NE(seeded.GetValue(), bytes.GetValue());
}

// The digest byte by byte as the format defines it: turn left by the byte's
// low five bits, mix in rotl((byte ^ key[index]) + addend, index % 32), turn
// left by bits 3-7 of that mix; the key index wraps at the key's end.
static uint32_t DigestByteByByte(const SPackageKeys& keys, uint32_t seed, const std::vector<uint8_t>& data)
{
    // The seed is not mixed into the value; it picks the key byte to start from. A seed past the
    // end is clamped to the last index, as SPackageDigest::Init does.
    uint32_t index = std::min<uint32_t>(seed, uint32_t(keys.digestKey.size()) - 1);
    uint32_t value = keys.digestInitial;
    for (const uint8_t byte : data)
    {
        // The mask on the right-hand shift matters when the byte's low five bits are 0: the shift
        // would be 32, which is undefined for a 32-bit value. Masked, it becomes 0, and value |
        // value leaves the value as it is. For byte 0x78 the turn is 24 left, 8 right.
        value = (value << (byte & 31u)) | (value >> ((32u - (byte & 31u)) & 31u));
        const uint32_t mixed = uint32_t(byte ^ keys.digestKey[index]);
        // The sum is meant to wrap at 32 bits. With the custom addend below, 0xfe + 0xfffffff0
        // gives 0xee.
        const uint32_t word = mixed + keys.digestAddend;
        const uint32_t turn = index & 31u;
        value ^= (word << turn) | (word >> ((32u - turn) & 31u));
        // The last turn takes its bits from the XOR result before the addend and the rotation are
        // applied. For mixed = 0xfe it is 0xfe >> 3 = 31.
        const uint32_t last = (mixed >> 3) & 31u;
        value = (value << last) | (value >> ((32u - last) & 31u));
        index = index + 1 == keys.digestKey.size() ? 0 : index + 1;
    }
    return value;
}

TEST(PackageFormat, DigestMatchesTheByteByByteDefinitionWhateverTheFeeding)
{
    std::mt19937 random(41);
    const std::shared_ptr<const SPackageKeys> builtIn = GetBuiltInPackageKeys();
    // The built-in keys are copied before being changed, so the shared object stays as it is for
    // everyone else who holds it.
    auto custom = std::make_shared<SPackageKeys>(*builtIn);
    custom->digestKey = {0x0a, 0x0b, 0xfe}; // shorter than a run: wraps often
    custom->digestInitial = 0x9e3779b9u;
    custom->digestAddend = 0xfffffff0u;     // the addition carries
    for (const std::shared_ptr<const SPackageKeys>& keys : {builtIn, std::shared_ptr<const SPackageKeys>(custom)})
    {
        for (const size_t size : {size_t(1), size_t(31), size_t(33), size_t(1000), size_t(70000)})
        {
            std::vector<uint8_t> data(size);
            for (uint8_t& byte : data)
                byte = uint8_t(random());
            // The seed always lies inside the key, 0 to 2 for the custom one, so most runs begin
            // in the middle of the key. With seed 2 the key index goes 2, 0, 1, 2.
            const uint32_t seed = uint32_t(random() % keys->digestKey.size());
            const uint32_t expected = DigestByteByByte(*keys, seed, data);
            SPackageDigest whole(keys);
            whole.Init(seed);
            whole.Update(data.data(), data.size());
            EXPECT_EQ(whole.GetValue(), expected) << size;
            // Fed in pieces of any length, the value is the same.
            SPackageDigest pieces(keys);
            pieces.Init(seed);
            for (size_t at = 0; at < data.size();)
            {
                // Pieces of 1 to 97 bytes stop at arbitrary key positions, so the digest has to
                // carry both its value and its key index from one call to the next. The last piece
                // is cut to what is left.
                const size_t piece = std::min<size_t>(data.size() - at, 1 + random() % 97);
                pieces.Update(data.data() + at, piece);
                at += piece;
            }
            EXPECT_EQ(pieces.GetValue(), expected) << size;
            // And in pieces of up to a few thousand bytes.
            SPackageDigest large(keys);
            large.Init(seed);
            for (size_t at = 0; at < data.size();)
            {
                const size_t piece = std::min<size_t>(data.size() - at, 1 + random() % 9000);
                large.Update(data.data() + at, piece);
                at += piece;
            }
            EXPECT_EQ(large.GetValue(), expected) << size;
        }
    }
}

TEST(PackageFormat, DigestSeedIsClampedToTheKey)
{
    auto keys = GetBuiltInPackageKeys();
    SPackageDigest digest(keys);
    EXPECT_EQ(digest.GetSeed(), keys->digestDefaultSeed);
    // A seed past the key's end is accepted and becomes the last valid index instead of being
    // rejected. GetSeed reports the clamped number, which is the one that was really used.
    digest.Init(100000);
    EXPECT_EQ(digest.GetSeed(), keys->digestKey.size() - 1);
    for (int i = 0; i < 50; ++i)
    {
        digest.InitRandom();
        EXPECT_LT(digest.GetSeed(), keys->digestKey.size());
    }
}

TEST(PackageFormat, KeysFromSettingsReplaceTheBuiltInOnes)
{
    // The scramble byte is read as a decimal number, so "17" is 17 and not 0x17. The digest key is
    // hex text, two digits a byte, in either case.
    auto keys = MakePackageKeys("17", "0a0B");
    EXPECT_EQ(keys->scrambleByte, 17);
    EXPECT_EQ(keys->digestKey, (std::vector<uint8_t>{0x0A, 0x0B}));
    Tarvo::Test::LogCapture log;
    // Neither setting is usable: 300 does not fit in a byte, and "abc" has an odd number of
    // digits. The call still returns usable keys, with the built-in value for each of the two, and
    // logs the name of each refused setting.
    auto fallback = MakePackageKeys("300", "abc");
    EXPECT_EQ(fallback->scrambleByte, GetBuiltInPackageKeys()->scrambleByte);
    EXPECT_EQ(fallback->digestKey, GetBuiltInPackageKeys()->digestKey);
    EXPECT_TRUE(log.Contains("Packages.ScrambleByte"));
    EXPECT_TRUE(log.Contains("Packages.DigestKey"));

    // A package written with other keys cannot be read with the built-in ones.
    Tarvo::Test::TempDir dir;
    const SPackageFormat own{false, keys};
    CPackageCreator creator("own", dir.Path().string() + "/", own);
    ASSERT_TRUE(creator.AddStream(NamedStream("x.bin", "secret-ish")));
    ASSERT_TRUE(creator.SavePackage());
    CFileMap map;
    ASSERT_TRUE(std::make_shared<CPackageLoader>(dir / "own", own)->TryToLoadPackage(map, true));
    EXPECT_EQ(ReadEntry(map, "x.bin"), "secret-ish");
    CFileMap builtIn;
    Tarvo::Test::LogCapture quiet;
    // Verification is off, so the digest plays no part in this refusal. The header was scrambled
    // with 17, and undoing it with the built-in byte does not give a valid one.
    EXPECT_FALSE(MakeLoader(dir / "own", false)->TryToLoadPackage(builtIn, false));
}

// ---- The creator

// Two memory streams saved in the chained layout: the exact layout, a
// verified read-back, and a one-byte change caught by the integrity check.
TEST(PackageCreator, SaveFromTwoStreamsReadsBackVerified)
{
    Tarvo::Test::TempDir dir;
    CPackageCreator creator("slot1", dir.Path().string() + "/", MakePackageFormat(false));
    ASSERT_TRUE(creator.AddStream(NamedStream("saves/first.dat", "first part")));
    // The length is given explicitly because the data starts with a zero byte; built from the
    // literal alone, the string would be empty.
    ASSERT_TRUE(creator.AddStream(NamedStream("second.dat", std::string("\0\1\2two", 6))));
    ASSERT_TRUE(creator.SavePackage());

    // Layout, unscrambled independently: header (N = 0), record, data, record, data, trailer.
    std::vector<uint8_t> bytes = ReadBytes(dir / "slot1.kls");
    // Both records and their data follow the header directly, 820 bytes in all. The size would
    // also reveal any padding or an entry table written in addition.
    ASSERT_EQ(bytes.size(), 268u + 264 + 10 + 264 + 6 + 8);
    std::vector<uint8_t> plain = ToDesktop(bytes);
    EXPECT_EQ(std::string(reinterpret_cast<char*>(plain.data()), 3), "kls");
    // An entry count of 0 in the header goes with the chained layout, whose entries are found by
    // walking from record to record.
    EXPECT_EQ(plain[8] | plain[9] | plain[10] | plain[11], 0);
    auto u32 = [&plain](size_t at)
    {
        return uint32_t(plain[at]) | uint32_t(plain[at + 1]) << 8 | uint32_t(plain[at + 2]) << 16 |
               uint32_t(plain[at + 3]) << 24;
    };
    // The stream was named "saves/first.dat", but only the part after the folder is stored. A
    // separator inside an entry name is something the loader refuses.
    EXPECT_STREQ(reinterpret_cast<char*>(plain.data() + 268), "first.dat");
    EXPECT_EQ(u32(268 + 256), 268u + 264);
    EXPECT_EQ(u32(268 + 260), 10u);
    EXPECT_EQ(std::string(reinterpret_cast<char*>(plain.data() + 532), 10), "first part");
    EXPECT_STREQ(reinterpret_cast<char*>(plain.data() + 542), "second.dat");
    // The second record starts where the first entry's data ends, at 532 + 10 = 542, so its own
    // data is at 542 + 264 = 806. Offsets count from the start of the file, not from the record.
    EXPECT_EQ(u32(542 + 256), 542u + 264);

    CFileMap map;
    ASSERT_TRUE(MakeLoader(dir / "slot1", false)->TryToLoadPackage(map, true));
    EXPECT_EQ(ReadEntry(map, "first.dat"), "first part");
    EXPECT_EQ(ReadEntry(map, "second.dat"), std::string("\0\1\2two", 6));

    auto flipped = bytes;
    // Position 540 is inside the first entry's data, which spans 532 to 541. All records stay
    // valid, so only the digest can notice the change.
    flipped[540] ^= 0x01;
    WriteBytes(dir / "slot1.kls", flipped);
    auto file = CPackageFile::Open(dir / "slot1.kls", true);
    ASSERT_NE(file, nullptr);
    EXPECT_FALSE(CheckPackageIntegrity(std::make_shared<CPackageFileStream>(file), MakePackageFormat(false)));
    Tarvo::Test::LogCapture log;
    CFileMap refused;
    EXPECT_FALSE(MakeLoader(dir / "slot1", false)->TryToLoadPackage(refused, true));
    EXPECT_TRUE(log.Contains("Package is corrupted: " + (dir / "slot1")));
}

// The scrambling is timed as "Encrypt"; inside an entry's data it runs with
// the digest under "Encrypt and Hash".
TEST(PackageCreator, ScramblingAndDigestingAreTimedInTheirOwnSections)
{
    // Counts the hits of a section reached by exactly this path on the calling thread, and gives 0
    // if it has not run there yet. The counts go on growing over the life of the process, so the
    // checks compare them with values taken beforehand.
    const auto hits = [](std::initializer_list<const char*> path)
    {
        const ProfilerDetails::SampleNode* node =
            ProfilerDetails::GetProfiler().FindNode(Thread::GetCurrentId(), path);
        return node ? node->hits : 0u;
    };
    const uint32_t blocks = hits({"Encrypt and Hash"});
    const uint32_t inside = hits({"Encrypt and Hash", "Encrypt"});
    const uint32_t alone = hits({"Encrypt"});
    Tarvo::Test::TempDir dir;
    CPackageCreator creator("timed", dir.Path().string() + "/", MakePackageFormat(false));
    ASSERT_TRUE(creator.AddStream(NamedStream("one.dat", "first part")));
    ASSERT_TRUE(creator.SavePackage());
    EXPECT_EQ(hits({"Encrypt and Hash"}), blocks + 1) << "one block of data";
    EXPECT_EQ(hits({"Encrypt and Hash", "Encrypt"}), inside + 1);
    EXPECT_GT(hits({"Encrypt"}), alone) << "the header and the record";
}

TEST(PackageCreator, MobileIntegrityComparesOnlyTheMarkers)
{
    Tarvo::Test::TempDir dir;
    CPackageCreator creator("m", dir.Path().string() + "/", MakePackageFormat(true));
    ASSERT_TRUE(creator.AddStream(NamedStream("a.bin", "plain bytes")));
    ASSERT_TRUE(creator.SavePackage());
    auto bytes = ReadBytes(dir / "m.kls");
    EXPECT_NE(std::search(bytes.begin(), bytes.end(), std::begin("plain bytes"), std::end("plain bytes") - 1),
              bytes.end())
        << "mobile packages are stored unscrambled";
    // With 11 bytes of data starting at 532, position 540 is entry data. The check still passes,
    // since for mobile packages only the trailer's marker words are compared; changing the last
    // byte of the file hits those and fails.
    bytes[540] ^= 0xFF;
    EXPECT_TRUE(CheckPackageIntegrity(bytes.data(), bytes.size(), MakePackageFormat(true)));
    bytes[bytes.size() - 1] ^= 0xFF;
    EXPECT_FALSE(CheckPackageIntegrity(bytes.data(), bytes.size(), MakePackageFormat(true)));
}

TEST(PackageCreator, FailedSaveKeepsThePreviousSave)
{
    Tarvo::Test::TempDir dir;
    const std::string folder = dir.Path().string() + "/";
    {
        CPackageCreator first("slot", folder, MakePackageFormat(false));
        ASSERT_TRUE(first.AddStream(NamedStream("state.dat", "old game")));
        ASSERT_TRUE(first.SavePackage());
    }
    // The bytes of the finished save are kept as the reference. Every later attempt writes to the
    // same slot name, and the file must stay identical to this copy.
    const auto previous = ReadBytes(dir / "slot.kls");

    Tarvo::Test::LogCapture log;
    {
        // A part that delivers fewer bytes than it claims.
        CPackageCreator second("slot", folder, MakePackageFormat(false));
        ASSERT_TRUE(second.AddStream(NamedStream("state.dat", "new game")));
        // The stream promises 100 bytes and delivers at most 3 per call. The failure sticks to the
        // creator: the next stream is refused and SavePackage fails, although the first part was
        // added correctly.
        EXPECT_FALSE(second.AddStream(std::make_shared<ShortStream>()));
        EXPECT_FALSE(second.AddStream(NamedStream("later.dat", "x"))) << "nothing is added after a failure";
        EXPECT_FALSE(second.SavePackage());
    }
    EXPECT_EQ(ReadBytes(dir / "slot.kls"), previous);
    {
        // A save abandoned without SavePackage.
        CPackageCreator third("slot", folder, MakePackageFormat(false));
        ASSERT_TRUE(third.AddStream(NamedStream("state.dat", "abandoned")));
    }
    // The creator was destroyed without a save, so its destructor has to discard the unfinished
    // output. The directory count below confirms this: slot.kls is the only file left.
    EXPECT_EQ(ReadBytes(dir / "slot.kls"), previous);
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.Path()), {}), 1)
        << "no temporary file is left behind";
}

// A byte that reaches the disk differently from what the creator wrote, at
// any place of the file (header, entry data, trailer), fails the save before
// it replaces the previous one.
TEST(PackageCreator, ByteChangedOnTheWayToDiskKeepsThePreviousSave)
{
    Tarvo::Test::TempDir dir;
    const std::string folder = dir.Path().string() + "/";
    {
        CPackageCreator first("slot", folder, MakePackageFormat(false));
        ASSERT_TRUE(first.AddStream(NamedStream("state.dat", "old game")));
        ASSERT_TRUE(first.SavePackage());
    }
    const auto previous = ReadBytes(dir / "slot.kls");
    // header 268, record 264, data 8, trailer 8: one flip in each region.
    for (const int64_t at : {int64_t(3), int64_t(268 + 5), int64_t(532 + 2), int64_t(540 + 7)})
    {
        class FlipOps : public CDurableFileOps
        {
        public:
            explicit FlipOps(int64_t at) : m_at(at) {}
            int64_t Write(int fd, const void* data, int64_t count, int64_t offset) override
            {
                // The change is made in a copy, so the creator's own buffer and its digest stay
                // correct and only the bytes in the file differ. Such damage can be found only by
                // reading the written file back.
                std::vector<uint8_t> copy(static_cast<const uint8_t*>(data),
                                          static_cast<const uint8_t*>(data) + count);
                // The position is a file offset, so the flip hits the same byte however the output
                // is divided into writes. For position 273, a write of 264 bytes at offset 268 has
                // its byte 5 changed.
                if (m_at >= offset && m_at < offset + count)
                    copy[size_t(m_at - offset)] ^= 0x10;
                return CDurableFileOps::Write(fd, copy.data(), count, offset);
            }

        private:
            int64_t m_at;
        } flip(at);
        SDurableWriteOptions options;
        // The options hold a plain pointer to the object. It is declared before the creator and so
        // outlives it, which includes any file work done while the creator is destroyed.
        options.ops = &flip;
        Tarvo::Test::LogCapture log;
        CPackageCreator second("slot", folder, MakePackageFormat(false), options);
        ASSERT_TRUE(second.AddStream(NamedStream("state.dat", "new game")));
        EXPECT_FALSE(second.SavePackage()) << "flip at " << at;
        EXPECT_TRUE(log.Contains("does not pass its integrity check")) << "flip at " << at;
        EXPECT_EQ(ReadBytes(dir / "slot.kls"), previous) << "flip at " << at;
    }
}

TEST(PackageCreator, RefusesBadNamesAndSavesWithoutOutput)
{
    Tarvo::Test::TempDir dir;
    Tarvo::Test::LogCapture log;
    CPackageCreator creator("n", dir.Path().string() + "/", MakePackageFormat(false));
    // The name field has 256 bytes including the terminating zero, so 255 characters is the
    // longest name that fits. After this refusal the creator cannot save either, and no file
    // appears.
    EXPECT_FALSE(creator.AddStream(NamedStream(std::string(256, 'a'), "x")));
    EXPECT_FALSE(creator.SavePackage());
    EXPECT_FALSE(std::filesystem::exists(dir / "n.kls"));

    // The target folder does not exist and is not created. The constructor cannot return an error,
    // so HasOutput tells whether an output was opened.
    CPackageCreator noOutput("n", dir.Path().string() + "/missing/folder/", MakePackageFormat(false));
    EXPECT_FALSE(noOutput.HasOutput());
    EXPECT_FALSE(noOutput.AddStream(NamedStream("a.dat", "x")));
    // Messages from the constructor and AddStream are dropped here, so the one expected below must
    // come from SavePackage itself.
    log.Clear();
    EXPECT_FALSE(noOutput.SavePackage());
    EXPECT_TRUE(log.Contains("Null package stream!"));
}

TEST(PackageCreator, PackingRules)
{
    // Everything is left at its default: no mobile platform and no callbacks. A rule whose
    // callback is not set does not exclude a file, which is why menu.png is accepted with this
    // selection but not with the one that lists only intro.ogv.
    SPackageSelection desktop;
    SPackageSelection ios;
    ios.iOS = true;
    SPackageSelection android;
    android.android = true;
    SPackageSelection kindle;
    kindle.kindle = true;
    SPackageSelection unlisted;
    unlisted.isListed = [](const std::string& name) { return name == "intro.ogv"; };
    SPackageSelection atlas;
    atlas.isAtlasImage = [](const std::string& name) { return name == "piece.png"; };
    // These files are the built forms of others. A source is left out when its twin exists:
    // game.kelmproject, fire.kelm_effect and intro.ogv are refused, while smoke.kelm_effect and
    // outro.ogv have no twin and are packed.
    SPackageSelection withTwins;
    withTwins.fileExists = [](const std::string& name)
    { return name == "game.kelmbinproj" || name == "fire.tarvoeffect" || name == "intro.webm"; };
    SPackageSelection scenesCompiled;
    scenesCompiled.fileExists = [](const std::string& name) { return name == "game.kelmbin"; };

    struct Case
    {
        const char* name;
        const SPackageSelection* selection;
        bool accepted;
    };
    // Pairs of rows mark the edges of a rule. Font textures are matched by name prefix in any
    // case, so Font_Title.pvr is refused on desktop while wall.PVR passes. The list does not apply
    // to fonts such as serif.otf, and intro_alpha.webm is accepted because intro.ogv is listed.
    const Case cases[] = {
        {"noextension", &desktop, false},
        {"sprites.desc", &desktop, true},
        {"font_title.dds", &desktop, true},
        {"Font_Title.pvr", &desktop, false},
        {"font_title.dds", &ios, false},
        {"font_title.pvr", &ios, true},
        {"font_title.pvr", &android, true},
        {"font_title.pkm", &android, true},
        {"font_title.pkm", &ios, false},
        {"wall.PVR", &desktop, true},
        {"menu.png", &desktop, true},
        {"menu.png", &unlisted, false},
        {"piece.png", &atlas, false},
        {"other.png", &atlas, true},
        {"click.wav", &desktop, true},
        {"click.wav", &ios, false},
        {"click.caf", &kindle, true},
        {"click.caf", &desktop, false},
        {"music.ogg", &desktop, true},
        {"music.ogg", &ios, false},
        {"level.kelmbin", &desktop, true},
        {"level.kelmmap", &desktop, true},
        {"level.kelmmap", &withTwins, true},
        {"game.kelmmap", &scenesCompiled, false},
        {"Title.TTF", &desktop, true},
        {"serif.otf", &unlisted, true},
        {"engine.curves", &desktop, true},
        {"fire.kelm_effect", &withTwins, false},
        {"smoke.kelm_effect", &withTwins, true},
        {"intro.ogv", &withTwins, false},
        {"outro.ogv", &withTwins, true},
        {"intro.ogv", &unlisted, true},
        {"intro_alpha.webm", &unlisted, true},
        {"outro_alpha.webm", &unlisted, false},
        {"game.kelmproject", &withTwins, false},
        {"other.kelmproject", &withTwins, true},
        {"game.kelmbinproj", &desktop, true},
        {"notes.txt", &desktop, false},
        {"script.lua", &desktop, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(CPackageCreator::CanAddToPackage(c.name, *c.selection), c.accepted) << c.name;
}

TEST(PackageCreator, XmlGroupFilesAreRefused)
{
    Tarvo::Test::TempDir dir;
    // Each temporary stream is closed at the end of its statement, so the text is on disk before
    // the checks read it.
    std::ofstream(dir / "a.xml") << "<GROUP NAME=\"x\"/>";
    std::ofstream(dir / "b.xml") << "<Groups name=\"x\"/>";
    std::ofstream(dir / "c.xml") << "<Gro";
    SPackageSelection rules;
    // The root tag is matched in any case but as a whole word: "<GROUP " is refused, "<Groups" is
    // another tag, and "<Gro" ends too early to match. A file that cannot be opened is accepted as
    // well, with a logged message.
    EXPECT_FALSE(CPackageCreator::CanAddToPackage("a.xml", rules, dir / "a.xml"));
    EXPECT_TRUE(CPackageCreator::CanAddToPackage("b.xml", rules, dir / "b.xml"));
    EXPECT_TRUE(CPackageCreator::CanAddToPackage("c.xml", rules, dir / "c.xml"));
    Tarvo::Test::LogCapture log;
    EXPECT_TRUE(CPackageCreator::CanAddToPackage("gone.xml", rules, dir / "gone.xml"));
    EXPECT_TRUE(log.Contains("PackageCreator: can not open file: gone.xml"));
}

TEST(PackageCreator, TreeWithoutPackableFilesWritesNothing)
{
    Tarvo::Test::TempDir dir;
    std::filesystem::create_directories(dir / "Game/sub");
    std::ofstream(dir / "Game/notes.txt") << "text";
    // The extension is one that gets packed, but the file has no bytes, and empty files are left
    // out. Nothing remains to be packed, which counts as success and creates no package.
    std::ofstream(dir / "Game/sub/empty.kelmbin");
    CPackageCreator creator(MakePackageFormat(false));
    EXPECT_TRUE(creator.Create(dir / "Game", SPackageSelection()));
    EXPECT_FALSE(std::filesystem::exists(dir / "Game.kls"));
}

TEST(PackageCreator, TreeEntriesInWalkOrderRootFirst)
{
    Tarvo::Test::TempDir dir;
    std::filesystem::create_directories(dir / "Game/sub/deeper");
    std::ofstream(dir / "Game/sub/deeper/same.kelmbin") << "deepest";
    std::ofstream(dir / "Game/sub/same.kelmbin") << "deeper";
    std::ofstream(dir / "Game/same.kelmbin") << "root";
    // This link leads back up to the root. Following it would collect the same files again and
    // again, so the entry count below would be wrong or the walk would not end.
    std::filesystem::create_directory_symlink(dir / "Game", dir / "Game/sub/loop");
    CPackageCreator creator(MakePackageFormat(true));
    ASSERT_TRUE(creator.Create(dir / "Game", SPackageSelection()));
    auto loader = MakeLoader(dir / "Game", true);
    std::vector<SPackageEntryRecord> entries;
    // ReadEntries returns all records in file order, including those that share a name. The map
    // could not show this, because it keeps one entry per name.
    ASSERT_TRUE(loader->ReadEntries(entries, true));
    ASSERT_EQ(entries.size(), 3u) << "the link back to the root is not followed";
    for (const auto& entry : entries)
        EXPECT_EQ(entry.name, "same.kelmbin");
    std::vector<std::string> contents;
    for (const auto& entry : entries)
        contents.push_back(ReadAll(*loader->OpenEntry(entry.name, entry.offset, entry.size)));
    // A folder's own files come before those of its subfolders. Together with the rule that the
    // last entry wins, this decides that the deepest file of a name is the one found in the map.
    EXPECT_EQ(contents, (std::vector<std::string>{"root", "deeper", "deepest"}));
    CFileMap map;
    Tarvo::Test::LogCapture log;
    ASSERT_TRUE(MakeLoader(dir / "Game", true)->TryToLoadPackage(map, false));
    EXPECT_EQ(ReadEntry(map, "same.kelmbin"), "deepest") << "the last entry of a name wins";
}

TEST(PackageCreator, ARootThatIsALinkIsFollowedAndThePackageGoesBesideTheLink)
{
    Tarvo::Test::TempDir dir;
    std::filesystem::create_directories(dir / "store/Game/sub");
    std::ofstream(dir / "store/Game/room.kelmbin") << "room";
    std::ofstream(dir / "store/Game/sub/hall.kelmbin") << "hall";
    // A relative link to a link to the folder.
    std::filesystem::create_directory_symlink(dir / "store/Game", dir / "store/Alias");
    // The relative target is resolved from the folder that holds the link, not from the current
    // directory. The path leads from Game to store/Alias and from there to store/Game.
    std::filesystem::create_directory_symlink("store/Alias", dir / "Game");
    CPackageCreator creator(MakePackageFormat(false));
    ASSERT_TRUE(creator.Create(dir / "Game", SPackageSelection()));
    EXPECT_EQ(creator.GetCollected().size(), 2u);
    EXPECT_TRUE(std::filesystem::exists(dir / "Game.kls"));
    EXPECT_FALSE(std::filesystem::exists(dir / "store/Game.kls"));
    auto loader = MakeLoader(dir / "Game", false);
    std::vector<SPackageEntryRecord> entries;
    ASSERT_TRUE(loader->ReadEntries(entries, true));
    ASSERT_EQ(entries.size(), 2u);
    // Files of the root come first, so entry 0 is room.kelmbin and entry 1 is hall.kelmbin from
    // the subfolder.
    EXPECT_EQ(ReadAll(*loader->OpenEntry(entries[1].name, entries[1].offset, entries[1].size)), "hall");

    // Links that never end in a folder are refused.
    std::filesystem::create_directory_symlink(dir / "Loop", dir / "Loop");
    Tarvo::Test::LogCapture log;
    EXPECT_FALSE(creator.Create(dir / "Loop", SPackageSelection()));
    EXPECT_TRUE(log.Contains("its links do not end in a folder"));
}

TEST(PackageFormat, IntegrityOverAReadFunctionReadsInBoundedChunks)
{
    const SPackageFormat format = MakePackageFormat(false);
    std::vector<uint8_t> bytes(3u * 1024 * 1024 + 11);
    for (size_t i = 0; i < bytes.size(); ++i)
        bytes[i] = uint8_t(i * 131 + 7);
    SPackageDigest digest(format.keys);
    digest.Init(5);
    // The digest covers everything but the 8 trailer bytes, taken as they are stored, so nothing
    // is unscrambled for the check. The array needs no valid header or records: the integrity
    // check looks only at the bytes and the trailer.
    digest.Update(bytes.data(), bytes.size() - 8);
    const uint32_t value = digest.GetValue();
    for (int i = 0; i < 4; ++i)
    {
        // The trailer holds the digest value and then the seed, each with its lowest byte first.
        // The seed has to be stored because the check must start from the same key position to
        // arrive at the same value.
        bytes[bytes.size() - 8 + size_t(i)] = uint8_t(value >> (8 * i));
        bytes[bytes.size() - 4 + size_t(i)] = uint8_t(5u >> (8 * i));
    }
    int64_t largest = 0;
    // The data is captured by reference, so the byte changed at the end is seen without building a
    // new function. The largest request is recorded, and a request reaching past the end gets only
    // the bytes that exist.
    const auto readAt = [&](void* buffer, int64_t count, uint64_t offset) -> int64_t
    {
        largest = std::max(largest, count);
        const size_t n = size_t(std::min<uint64_t>(uint64_t(count), bytes.size() - std::min<uint64_t>(offset, bytes.size())));
        std::memcpy(buffer, bytes.data() + offset, n);
        return int64_t(n);
    };
    EXPECT_TRUE(CheckPackageIntegrity(bytes.data(), bytes.size(), format));
    EXPECT_TRUE(CheckPackageIntegrity(readAt, bytes.size(), format));
    // The digested part is 3 MiB + 3 bytes, so a limit of 1 MiB per request forces at least four
    // reads. The digest therefore has to carry on correctly from one chunk to the next.
    EXPECT_LE(largest, 1024 * 1024);
    bytes[bytes.size() / 2] ^= 1;
    EXPECT_FALSE(CheckPackageIntegrity(readAt, bytes.size(), format));
}
