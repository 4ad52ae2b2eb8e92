// The lip-sync files: the text fixtures read as written, their binary forms
// compared with bytes written by hand, read back equal, and malformed binaries
// (lying counts, bad image indices, wrong magic) refused with a log line, the
// loaders then falling back to the text form on a cleared map.
#include "widgets/LipsyncFiles.h"

#include "core/Kelm.h"
#include "io/Config.h"
#include "io/FileSystemImpl.h"
#include "io/MemoryStream.h"
#include "support/Bytes.h"
#include "support/FileSystem.h"
#include "support/Files.h"
#include "support/LogCapture.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <filesystem>

using namespace Tarvo;
using namespace Tarvo::Test;
namespace fs = std::filesystem;

namespace
{
const fs::path kFixtures = fs::path(TARVO_TEST_FIXTURES) / "widgets" / "lipsync";

// The first letter goes into the low byte and the second into the high byte, so Code('B', 'e') is
// 0x6542 and Code('x') is 0x0078. The casts to uint8_t keep a negative char from spreading its
// sign bits over the high byte.
uint16_t Code(char a, char b = 0)
{
    return uint16_t(uint8_t(a) | (uint8_t(b) << 8));
}

// The reader is handed a pointer into the caller's bytes. Where a test passes a temporary string,
// the parse runs inside the same full expression, so the bytes still exist while they are read;
// keep it that way when adding calls.
std::shared_ptr<IStreamReader> Reader(const std::string& bytes, const char* name = "test")
{
    return std::make_shared<CMemoryStreamReader>(reinterpret_cast<const uint8_t*>(bytes.data()),
                                                 uint32_t(bytes.size()), name);
}
std::shared_ptr<IStreamReader> Reader(const Bytes& bytes)
{
    return std::make_shared<CMemoryStreamReader>(bytes.data(), uint32_t(bytes.size()), "test");
}

// Low byte first: 0x6542 goes out as 0x42, 0x65. The first cast simply drops the high bits.
void PutU16(Bytes& out, uint16_t value)
{
    out.push_back(uint8_t(value));
    out.push_back(uint8_t(value >> 8));
}
// Four bytes go out without a length or a closing zero, so the string passed must hold at least
// four characters.
void PutMagic(Bytes& out, const char* magic)
{
    for (int i = 0; i < 4; ++i)
        out.push_back(uint8_t(magic[i]));
}

// Start times paired with mouth codes. The closing 'x' is the code that the text parser puts at a
// phoneme's end, as the edge cases below show with an end at 50 giving {50, 'x'}.
const LipsyncTrack kLineTrack = {{0, Code('A')}, {120, Code('B', 'e')}, {300, Code('x')}};
// 'A' and 'E' share one picture on purpose: the binary form must then store the name once and
// point to it twice, which gives five entries but four images.
const LipsyncCharacterMap kHeroMap = {
    {Code('A'), "mouth_a.png"}, {Code('B'), "mouth_b.png"}, {Code('D'), "two_blanks.png"},
    {Code('E'), "mouth_a.png"}, {Code('x'), "rest.png"}};

// The hero's binary form by hand: four images in order of first use, five
// entries in ascending code.
Bytes HeroBinary()
{
    // The layout matters to the tests that damage it: bytes 0 to 3 are the magic, 4 to 7 the image
    // count, 8 to 11 the entry count, then come the names and last the entries of four bytes each.
    // A change here moves the offsets patched in the malformed cases.
    Bytes b;
    PutMagic(b, "LC01");
    PutS32(b, 4);
    PutS32(b, 5);
    PutString(b, "mouth_a.png");
    PutString(b, "mouth_b.png");
    PutString(b, "two_blanks.png");
    PutString(b, "rest.png");
    // The index counts images in the order in which the ascending codes first need them. 'E' goes
    // back to 0 because 'A' already brought mouth_a.png, and 'x' gets 3 although its name sorts
    // before two_blanks.png.
    for (auto [code, index] :
         {std::pair{Code('A'), 0}, {Code('B'), 1}, {Code('D'), 2}, {Code('E'), 0}, {Code('x'), 3}})
    {
        PutU16(b, code);
        PutU16(b, uint16_t(index));
    }
    return b;
}

// "AB" gives 0x41 in the low byte and 0x42 in the high one, so 0x4241. A third letter is ignored,
// a missing second letter leaves the high byte zero, and an empty string is code 0 rather than a
// failure.
TEST(LipsyncFiles, MouthCodesPackTheFirstTwoBytes)
{
    EXPECT_EQ(MakeMouthCode("x"), 0x0078);
    EXPECT_EQ(MakeMouthCode("AB"), 0x4241);
    EXPECT_EQ(MakeMouthCode("ABC"), 0x4241);
    EXPECT_EQ(MakeMouthCode(""), 0);
}

TEST(LipsyncFiles, TheTextTrackReadsAsWrittenAndItsBinaryIsTheHandWrittenOne)
{
    LipsyncTrack track;
    ASSERT_TRUE(ParseLipsyncText(Reader(ReadFile(kFixtures / "line.liptext")), track));
    EXPECT_EQ(track, kLineTrack);

    auto writer = std::make_shared<CMemoryStreamWriter>();
    ASSERT_TRUE(WriteLipsyncBinary(writer, track));
    const Bytes& written = writer->GetBytes();
    // Building the string from a pair of iterators keeps zero bytes, so the comparison covers the
    // whole file and not just the part before the first zero.
    EXPECT_EQ(std::string(written.begin(), written.end()), ReadFile(kFixtures / "line.lipbtex.expected"));

    LipsyncTrack back;
    ASSERT_TRUE(ParseLipsyncBinary(Reader(written), back));
    EXPECT_EQ(back, track);
}

TEST(LipsyncFiles, TextTrackEdgeCases)
{
    struct SCase
    {
        const char* what;
        std::string xml;
        bool ok;
        LipsyncTrack track;
    };
    // A start that is not a number counts as 0. In the replacing case both phonemes start at 5, so
    // B takes A's place, and the expected track has no 'x' at 9: the end of the replaced phoneme
    // leaves no entry. A track without phonemes is still valid and holds the resting code at 0.
    const std::vector<SCase> cases = {
        {"no phonemes", "<lipsync/>", true, {{0, Code('x')}}},
        {"non-numeric start", "<lipsync><phn msStart=\"abc\" msSEnd=\"50\">O</phn></lipsync>", true,
         {{0, Code('O')}, {50, Code('x')}}},
        {"later start replaces", "<lipsync><phn msStart=\"5\" msSEnd=\"9\">A</phn><phn msStart=\"5\" msSEnd=\"20\">B</phn></lipsync>",
         true, {{5, Code('B')}, {20, Code('x')}}},
        {"wrong root", "<lips><phn msStart=\"0\" msSEnd=\"9\">A</phn></lips>", false, {}},
        {"not xml", "LS01", false, {}},
    };
    for (const SCase& c : cases)
    {
        LipsyncTrack track;
        EXPECT_EQ(ParseLipsyncText(Reader(c.xml), track), c.ok) << c.what;
        // After a refusal the contents of the track are not checked, so these cases promise
        // nothing about what a failed parse leaves in it.
        if (c.ok)
        {
            EXPECT_EQ(track, c.track) << c.what;
        }
    }
}

TEST(LipsyncFiles, TheCharacterTextReadsAsWrittenAndItsBinaryIsTheHandWrittenOne)
{
    LipsyncCharacterMap map;
    ASSERT_TRUE(ParseCharacterText(Reader(ReadFile(kFixtures / "hero.lipchar")), map));
    EXPECT_EQ(map, kHeroMap) << "a line of three fields is skipped; blanks in a row count as one";

    auto writer = std::make_shared<CMemoryStreamWriter>();
    ASSERT_TRUE(WriteCharacterBinary(writer, map));
    // The map is ordered by code while the names are ordered by first use, so byte equality checks
    // the sharing of names and the numbering as well as the values.
    EXPECT_EQ(writer->GetBytes(), HeroBinary());

    LipsyncCharacterMap back;
    ASSERT_TRUE(ParseCharacterBinary(Reader(writer->GetBytes()), back));
    EXPECT_EQ(back, map);

    LipsyncCharacterMap none;
    // The one entry stands before the "#bitmaps" line and nothing follows that line, so the parse
    // finds no picture and reports failure. The two writers below likewise refuse empty input
    // instead of writing a file with a count of zero.
    EXPECT_FALSE(ParseCharacterText(Reader(std::string("A 0 a.png 0\n#bitmaps\n")), none));
    EXPECT_FALSE(WriteCharacterBinary(std::make_shared<CMemoryStreamWriter>(), LipsyncCharacterMap{}));
    EXPECT_FALSE(WriteLipsyncBinary(std::make_shared<CMemoryStreamWriter>(), LipsyncTrack{}));
}

TEST(LipsyncFiles, MalformedBinariesAreRefusedWithALogLine)
{
    struct SCase
    {
        const char* what;
        Bytes bytes;
        bool track; // a track (else a character file)
        const char* log; // the expected log text; null for a silent refusal
    };
    std::vector<SCase> cases;
    {
        // The count claims 0x7FFFFFFF entries while four bytes follow it, so the parser has to
        // compare the count with the bytes that are left.
        Bytes b;
        PutMagic(b, "LS01");
        PutS32(b, 0x7FFFFFFF); // a count far beyond the file
        PutS32(b, 0);
        cases.push_back({"track count lies", b, true, "entries do not fit"});
    }
    {
        // A track entry takes eight bytes: a 32-bit time, a 16-bit code and 16 bits of zero. Two
        // entries need 16 bytes, but only 12 follow the count.
        Bytes b;
        PutMagic(b, "LS01");
        PutS32(b, 2);
        PutS32(b, 10);
        PutU16(b, Code('A'));
        PutU16(b, 0);
        PutS32(b, 20); // the second entry is cut short
        cases.push_back({"track cut short", b, true, "entries do not fit"});
    }
    // A different magic is refused without an expected log text, so the null here skips the log
    // check at the end of the loop.
    cases.push_back({"track magic", Bytes{'L', 'S', '0', '2', 0, 0, 0, 0}, true, nullptr});
    {
        // The count 4 is stored low byte first, so setting its first and last bytes turns it into
        // 0x7F0000FF, a large positive number rather than a negative one.
        Bytes b = HeroBinary();
        b[4] = 0xFF; // image count 0x000000FF + ...
        b[7] = 0x7F;
        cases.push_back({"image count lies", b, false, "images do not fit"});
    }
    {
        Bytes b = HeroBinary();
        b[8] = 0xFF; // entry count
        b[11] = 0x7F;
        cases.push_back({"entry count lies", b, false, "entries do not fit"});
    }
    {
        Bytes b = HeroBinary();
        // The file ends with the 16-bit index of 'x', so its low byte is the second from the end.
        // It goes from 3 to 4, one past the valid range of 0 to 3.
        b[b.size() - 2] = 4; // the last entry points past the four images
        cases.push_back({"image index out of range", b, false, "image index 4 of 4"});
    }
    {
        // Both counts are plausible here, so the parser gets as far as the name, whose length of
        // 1000 is backed by a single byte.
        Bytes b;
        PutMagic(b, "LC01");
        PutS32(b, 1);
        PutS32(b, 0);
        PutS32(b, 1000); // a name longer than the file
        b.push_back('a');
        cases.push_back({"string length lies", b, false, "bad image name"});
    }
    for (const SCase& c : cases)
    {
        // A capture made for each case keeps a line logged by an earlier case from satisfying a
        // later one.
        LogCapture log;
        if (c.track)
        {
            LipsyncTrack track;
            EXPECT_FALSE(ParseLipsyncBinary(Reader(c.bytes), track)) << c.what;
        }
        else
        {
            LipsyncCharacterMap map;
            EXPECT_FALSE(ParseCharacterBinary(Reader(c.bytes), map)) << c.what;
        }
        if (c.log)
        {
            EXPECT_TRUE(log.Contains(c.log)) << c.what;
        }
    }
}

// The loaders over the core's file system.
class LipsyncLoadTest : public testing::Test
{
protected:
    // The folder must exist before the file system is made over it, and the core before its
    // service slots are filled. The loaders under test take no file system argument, so they
    // depend on the slot set here.
    void SetUp() override
    {
        fs::create_directories(Game());
        ASSERT_NE(CKelm::CreateCore(), nullptr);
        auto config = std::make_shared<CConfig>(std::shared_ptr<IXMLNode>());
        m_fileSystem = MakeFileSystem(Game().string(), config);
        ASSERT_NE(m_fileSystem, nullptr);
        CKelm::GetServiceSlots().fileSystem = m_fileSystem;
    }
    // The core was created first and goes last, after the fixture's own reference and the slots
    // have been released.
    void TearDown() override
    {
        m_fileSystem.reset();
        CKelm::ReleaseServiceSlots();
        CKelm::DestroyCore();
    }
    fs::path Game() const { return m_dir.Path() / "Game"; }
    // The file map is refreshed after the write so that the file system learns of a file added or
    // replaced after it was made.
    void Put(const std::string& name, const std::string& bytes)
    {
        WriteFile(Game() / name, bytes);
        m_fileSystem->RefreshFileMap(nullptr);
    }
    void PutFixture(const std::string& name) { Put(name, ReadFile(kFixtures / name)); }

    // Members are destroyed in reverse order, so the temporary folder outlives the file system
    // pointer declared after it.
    TempDir m_dir;
    std::shared_ptr<CFileSystem> m_fileSystem;
};

TEST_F(LipsyncLoadTest, ABrokenBinaryFallsBackToTheTextOnAClearedMap)
{
    PutFixture("hero.lipchar");
    // The binary's first entries are good (a code the text form lacks), the
    // last points past the images: its partial entries must not survive.
    Bytes b;
    // One image and two entries: 'Z' points to image 0 and is good, 'Y' points to image 9 and
    // makes the parse fail after 'Z' has been read.
    PutMagic(b, "LC01");
    PutS32(b, 1);
    PutS32(b, 2);
    PutString(b, "stale.png");
    PutU16(b, Code('Z'));
    PutU16(b, 0);
    PutU16(b, Code('Y'));
    PutU16(b, 9);
    Put("hero.lipbcha", std::string(b.begin(), b.end()));

    // The entry put in beforehand checks the caller's old contents too: equality with the hero's
    // map below fails if either 'Q' or 'Z' is still there.
    LipsyncCharacterMap map = {{Code('Q'), "left over"}};
    LogCapture log;
    ASSERT_TRUE(LoadCharacterFile("hero.lipchar", map));
    EXPECT_EQ(map, kHeroMap);
    EXPECT_TRUE(log.Contains("image index 9 of 1"));
}

TEST_F(LipsyncLoadTest, TheBinaryFormIsPreferredAndConversionWritesIt)
{
    PutFixture("line.liptext");
    PutFixture("hero.lipchar");
    std::string outPath;
    LogCapture log;
    ASSERT_TRUE(ConvertLipsyncTrack("line.liptext", Game().string(), outPath)) << testing::PrintToString(log.Lines());
    EXPECT_EQ(outPath, (Game() / "line.lipbtex").string());
    EXPECT_EQ(ReadFile(outPath), ReadFile(kFixtures / "line.lipbtex.expected"));
    ASSERT_TRUE(ConvertCharacterFile("hero.lipchar", Game().string(), outPath));
    EXPECT_EQ(outPath, (Game() / "hero.lipbcha").string());
    const Bytes hero = HeroBinary();
    EXPECT_EQ(ReadFile(outPath), std::string(hero.begin(), hero.end()));

    // Now a binary that differs from the text shows that it is read first.
    Bytes b;
    PutMagic(b, "LS01");
    PutS32(b, 1);
    PutS32(b, 77);
    PutU16(b, Code('O'));
    PutU16(b, 0);
    // This replaces the converted file under the same name. The text form still lies beside it
    // with other entries, so a track of {77, 'O'} can only have come from the binary.
    Put("line.lipbtex", std::string(b.begin(), b.end()));
    m_fileSystem->RefreshFileMap(nullptr);
    LipsyncTrack track;
    // The track is asked for by its bare name, without an extension.
    ASSERT_TRUE(LoadLipsyncTrack("line", track));
    EXPECT_EQ(track, (LipsyncTrack{{77, Code('O')}}));

    std::vector<std::string> images{"untouched"};
    ASSERT_TRUE(ListCharacterImages("hero.lipchar", images));
    // The list is sorted by name and has no duplicates: five map entries give four names, and
    // rest.png comes before two_blanks.png, unlike in the binary form. The old contents of the
    // vector are replaced.
    EXPECT_EQ(images, (std::vector<std::string>{"mouth_a.png", "mouth_b.png", "rest.png", "two_blanks.png"}));
    // The two failures leave different results: a missing character file keeps the caller's list
    // of four names, while a missing track empties the track passed in.
    EXPECT_FALSE(ListCharacterImages("nobody.lipchar", images));
    EXPECT_EQ(images.size(), 4u);
    EXPECT_FALSE(LoadLipsyncTrack("missing", track));
    EXPECT_TRUE(track.empty());
}
} // namespace
