// Reading and writing dictionary spreadsheets: the two forms, the row rules,
// decoding (once), the exact written text, round trips and refused saves.
#include "io/DictionaryXml.h"
#include "io/FileStream.h"
#include "io/LocaleEditor.h"
#include "io/LocaleFiles.h"
#include "io/LocaleSystem.h"
#include "io/MemoryStream.h"

#include "support/LogCapture.h"
#include "support/TempDir.h"
#include "support/Files.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

using namespace Tarvo;

namespace
{
// Has no slash at its end; the users of this path add one.
const std::string kLocale = std::string(TARVO_TEST_FIXTURES) + "/locale";

// Gives null when the fixture cannot be opened. The dictionary reader answers false to a null
// stream, so a missing fixture ends in a failed check.
std::shared_ptr<IStreamReader> OpenFixture(const std::string& path)
{
    auto reader = std::make_shared<CStreamReader>(kLocale + "/" + path);
    return reader->Initialize(true) ? reader : nullptr;
}

std::shared_ptr<IStreamReader> FromText(const std::string& text)
{
    // The bytes are handed over by pointer. A temporary text lasts until the end of the full
    // expression, so use the reader within the same statement, as the tests do. "memory.xml" is
    // the name that error lines quote.
    return std::make_shared<CMemoryStreamReader>(reinterpret_cast<const uint8_t*>(text.data()),
                                                 uint32_t(text.size()), "memory.xml");
}

using Tarvo::Test::ReadFile;

// A one-row workbook whose cells hold the given XML texts.
std::string OneRow(const std::string& keyXml, const std::string& textXml)
{
    // Both texts go in unescaped, so a caller can put any reference or stray character into a cell
    // exactly as it would stand in a file.
    return "<Workbook><Worksheet><Table><Row><Cell><Data>" + keyXml + "</Data></Cell><Cell><Data>" + textXml +
           "</Data></Cell></Row></Table></Worksheet></Workbook>";
}

// The editor of a locale system without dictionaries, reading and writing in root.
struct EditorOver
{
    // Builds from the inside out: the system needs the file access, and the editor comes from the
    // system. The members are released in the reverse order of their declaration, so the editor
    // goes first.
    explicit EditorOver(const std::string& root) : files(std::make_shared<CFolderLocaleFiles>(root))
    {
        SLocaleServices services;
        services.files = files;
        system = CLocaleSystem::Create(services);
        editor = system->GetLocaleEditor();
    }
    std::shared_ptr<CFolderLocaleFiles> files;
    std::shared_ptr<ILocaleSystem> system;
    std::shared_ptr<ILocaleEditor> editor;
};
} // namespace

TEST(DictionaryXml, RowRulesOfTheFixture)
{
    Tarvo::Test::LogCapture log;
    LocaleDictionary read;
    ASSERT_TRUE(CDictionaryXml::Read(OpenFixture("Game/rows.xml"), read));
    // The whole dictionary is compared, so a row that should have been skipped fails the test as
    // well. Keys keep their trailing blank, and "Moss  Pebble" has two blanks because the stray
    // "&" between them is dropped.
    const LocaleDictionary expected = {
        {"a", "x"},
        {"b", "y"},
        {"", "empty key"},
        {"blank_text", ""},
        {"padded", "  two sides  "},
        {"indexed", "third column"},
        {"after_stray", "still read"},
        {"Key With Space ", "42"},
        {"stray_amp", "Moss  Pebble"},
        {"&amp;nbsp;key", "keys are not decoded twice"},
        {"after_comment", "read"},
    };
    EXPECT_EQ(read, expected);
    // Rows that are skipped do not make the workbook invalid, so the second form is never tried.
    EXPECT_FALSE(log.Contains("Invalid Excel format"));
}

TEST(DictionaryXml, BothFormsRead)
{
    {
        Tarvo::Test::LogCapture log;
        LocaleDictionary english;
        ASSERT_TRUE(CDictionaryXml::Read(OpenFixture("Game_en/text.xml"), english));
        EXPECT_EQ(english.at("HELLO"), "Hello, $(NAME)!");
        EXPECT_EQ(english.size(), 8u);
        EXPECT_EQ(log.Count("Invalid Excel format trying OpenOffice."), 0u);
    }
    {
        Tarvo::Test::LogCapture log;
        LocaleDictionary german;
        ASSERT_TRUE(CDictionaryXml::Read(OpenFixture("Game_de/text.xml"), german));
        EXPECT_EQ(german.at("HELLO"), "Hallo, $(NAME)!");
        // The literal is split because a hex escape takes in all hex digits that follow: unsplit,
        // the "e" would be read as part of "\x9F".
        EXPECT_EQ(german.at("STREET"), "Stra\xC3\x9F"
                                       "e");
        EXPECT_EQ(german.size(), 5u);
        // The Excel form is tried first and its failure is logged even though the file is then
        // read in the other form. One such line with a successful read is therefore normal for
        // this kind of file.
        EXPECT_EQ(log.Count("Invalid Excel format trying OpenOffice."), 1u);
        EXPECT_EQ(log.Count("Invalid OpenOffice format."), 0u);
    }
}

TEST(DictionaryXml, UnreadableFilesFail)
{
    for (const char* name : {"Game/not_a_workbook.xml", "Game/corrupt.xml"})
    {
        Tarvo::Test::LogCapture log;
        LocaleDictionary read;
        EXPECT_FALSE(CDictionaryXml::Read(OpenFixture(name), read)) << name;
        // Both forms are tried in turn, and each reports its failure once.
        EXPECT_EQ(log.Count("Invalid Excel format trying OpenOffice."), 1u) << name;
        EXPECT_EQ(log.Count("Invalid OpenOffice format."), 1u) << name;
    }
    // A workbook whose table never ends is no dictionary either.
    LocaleDictionary read;
    // The row itself is complete, but the closing tags of the table and everything around it are
    // missing.
    EXPECT_FALSE(CDictionaryXml::Read(FromText("<Workbook><Worksheet><Table><Row></Row>"), read));
    EXPECT_FALSE(CDictionaryXml::Read(nullptr, read));
}

TEST(DictionaryXml, OversizedCellsAndFilesAreRefusedAsTooLarge)
{
    const size_t cell = CDictionaryXml::kMaxCellSize;
    struct Case
    {
        std::string key;
        size_t textSize;
        bool kept;          // the row is read
        const char* line;   // the error, or null
    };
    // The limit is inclusive: 1048576 bytes are read, one more is refused. The key has the same
    // limit as the text, and for it the start of the quoted key is enough to recognise the line.
    const Case cases[] = {
        {"AT_LIMIT", cell, true, nullptr},
        {"TOO_LONG", cell + 1, false,
         "Dictionary file \"memory.xml\": the text of the row with key \"TOO_LONG\" is too large: 1048577 bytes, "
         "at most 1048576 are read; the row is left out"},
        {std::string(cell + 1, 'K'), 1, false, "the key of the row with key \"KKKK"},
    };
    for (const Case& c : cases)
    {
        // The row under test stands between two ordinary ones, which shows that an oversized cell
        // costs its own row and not the rest of the file.
        const std::string workbook =
            "<Workbook><Worksheet><Table><Row><Cell><Data>BEFORE</Data></Cell><Cell><Data>b</Data></Cell></Row>"
            "<Row><Cell><Data>" +
            c.key + "</Data></Cell><Cell><Data>" + std::string(c.textSize, 't') +
            "</Data></Cell></Row><Row><Cell><Data>AFTER</Data></Cell><Cell><Data>a</Data></Cell></Row>"
            "</Table></Worksheet></Workbook>";
        Tarvo::Test::LogCapture log;
        LocaleDictionary read;
        // Leaving out a row is no failure of the file, so the answer stays true and the log line
        // is the sign that something is missing.
        ASSERT_TRUE(CDictionaryXml::Read(FromText(workbook), read)) << c.textSize;
        EXPECT_EQ(read.count(c.key), c.kept ? 1u : 0u);
        EXPECT_EQ(read.at("BEFORE"), "b");
        EXPECT_EQ(read.at("AFTER"), "a") << "the rows after it are read";
        EXPECT_EQ(log.Count("too large"), c.line != nullptr ? 1u : 0u);
        if (c.line != nullptr)
        {
            EXPECT_TRUE(log.Contains(c.line)) << c.line;
        }
    }

    // A file beyond the bound is not read at all.
    std::string huge = OneRow("KEY", "text");
    // Blanks behind the closing tag bring the text to 67108865 bytes, one over the limit. The
    // workbook itself is sound, so its size is the reason for the refusal.
    huge.resize(size_t(CDictionaryXml::kMaxFileSize) + 1, ' ');
    Tarvo::Test::LogCapture log;
    LocaleDictionary read;
    EXPECT_FALSE(CDictionaryXml::Read(FromText(huge), read));
    EXPECT_TRUE(read.empty());
    EXPECT_EQ(log.Count("Dictionary file \"memory.xml\" is too large: 67108865 bytes, at most 67108864 are read"),
              1u);
    EXPECT_EQ(log.Count("Invalid"), 0u) << "not reported as a damaged form";
}

TEST(DictionaryXml, TextsAreDecodedOnceFromTheCellAsWritten)
{
    // U+FFFD, the replacement character, in UTF-8.
    const std::string replacement = "\xEF\xBF\xBD";
    // Decoding moves on behind each result and does not look at it again: "&amp;lt;" gives "&",
    // then the plain "lt;". A name takes its fixed length whatever stands in the place of the ";",
    // so "&crXb" loses the "X" and keeps the "b".
    const struct
    {
        const char* xml;
        // "&cr;" becomes a backslash and an "n", two characters, while "&#xA;" becomes a real line
        // feed.
        std::string text;
        // After such an error the "&" alone is dropped and copying continues with the next
        // character, so "&#65" leaves "#65".
        const char* logged; // the error line, when one is due
    } cases[] = {
        // Names: one pass only; each takes its fixed length, ';' or not.
        {"&amp;lt;", "&lt;", nullptr},
        {"&amp;amp;", "&amp;", nullptr},
        {"&quot;&apos;&gt;&lt;", "\"'><", nullptr},
        {"a&cr;b", "a\\nb", nullptr},
        {"a&crXb", "a\\nb", nullptr},
        {"x&nbsp;y", "x y", nullptr},
        {"&ampX&ltY", "&<", nullptr},
        {"tail&amp", "tail&", nullptr},
        // Numeric references in every form.
        {"&#65;&#x41;&#X41;&#0x41;&#0X41;", "AAAAA", nullptr},
        {"&#xA;", "\n", nullptr},
        {"&#x20AC;", "\xE2\x82\xAC", nullptr},
        {"&#x1F600;", "\xF0\x9F\x98\x80", nullptr},
        {"&# 66;&#+67;&#68abc;", "BCD", nullptr},
        {"&#65 and on;!", "A!", nullptr}, // the number runs to the first ';'
        // Values that are no character give U+FFFD.
        {"&#xD800;", replacement, nullptr},
        {"&#1114112;", replacement, nullptr},
        {"&#0;&#;", replacement + replacement, nullptr},
        {"&#-5;", replacement, nullptr},
        {"&#-2147483648;", replacement, nullptr},
        // Numbers beyond 32 bits and a missing ';': the '&' goes, the rest stays.
        {"&#2147483648;", "#2147483648;", "Failed to parse \"2147483648\" as a number."},
        {"&#99999999999;", "#99999999999;", "Failed to parse \"99999999999\" as a number."},
        {"&#x100000000;", "#x100000000;", "Failed to parse \"x100000000\" as a number."},
        {"&#65", "#65", "Failed to find closing ';' after encoded value in \"&#65\"."},
        // A stray '&' is dropped.
        {"Moss & Pebble", "Moss  Pebble", nullptr},
        {"&unknown;", "unknown;", nullptr},
        {"end&", "end", nullptr},
    };
    for (const auto& c : cases)
    {
        Tarvo::Test::LogCapture log;
        LocaleDictionary read;
        ASSERT_TRUE(CDictionaryXml::Read(FromText(OneRow("K", c.xml)), read)) << c.xml;
        // The index operator adds an empty text for a missing key. No row expects an empty text,
        // so a lost row still fails here.
        EXPECT_EQ(read["K"], c.text) << c.xml;
        if (c.logged != nullptr)
        {
            EXPECT_EQ(log.Count(c.logged), 1u) << c.xml;
        }
        else
        {
            // Compared with an empty list, rather than by its size, so that a failure prints the
            // unexpected lines.
            EXPECT_EQ(log.Lines(), std::vector<std::string>()) << c.xml;
        }
    }
    // Keys are not decoded at all.
    LocaleDictionary read;
    // The key keeps its reference as written. This is why the writer has to refuse keys that would
    // need escaping.
    ASSERT_TRUE(CDictionaryXml::Read(FromText(OneRow("K&amp;1", "v")), read));
    EXPECT_EQ(read.begin()->first, "K&amp;1");
    ASSERT_TRUE(CDictionaryXml::Read(FromText(OneRow("a&#65;&cr;", "v")), read));
    EXPECT_EQ(read.begin()->first, "a&#65;&cr;");
}

TEST(DictionaryXml, WriterProducesTheExactText)
{
    std::string written;
    // The entry with the empty key is written too, and the text holds a backslash and an "n", not
    // a line feed.
    ASSERT_TRUE(CDictionaryXml::WriteWorkbook({{"", ""}, {"HELLO", "Hi & <bye>\\n"}}, written));
    EXPECT_EQ(written, ReadFile(kLocale + "/written.xml"));
}

TEST(DictionaryXml, SavedDictionariesReadBackTheSame)
{
    // Each entry has something a careless writer or reader would change: outer blanks, markup,
    // tabs, line ends. "&#65;" in a text must be escaped when written, or the single decoding pass
    // would turn it into "A".
    const LocaleDictionary dictionary = {
        {"", ""},
        {" lead and trail ", "  padded  "},
        {"MARKUP", "x < y & z > \"w\" 'v'"},
        {"REFERENCES", "a&b; &amp; &#65; &nbsp; &cr &#65"},
        {"BLANK", " "},
        {"TAB", "\t"},
        {"ESCAPE", "line\\nbreak"},
        {"EURO", "\xE2\x82\xAC 5"},
        {"MULTILINE", "one\ntwo\r\nthree"},
        {"REFERENCE", "$(EURO) and $(json:title)"},
    };
    Tarvo::Test::TempDir temp;
    EditorOver over(temp.Path().string());
    // The folder saved to is also the root of the editor's files, so the bare name finds the file
    // again when loading.
    ASSERT_TRUE(over.editor->SaveDictionaryToXml("saved.xml", temp.Path().string(), dictionary));
    LocaleDictionary read;
    ASSERT_TRUE(over.editor->LoadDictionaryFromXml("saved.xml", read));
    EXPECT_EQ(read, dictionary);
}

// Keys with quotes are written as they are (raw in the cell's text) and read
// back byte for byte, beside texts with quotes of their own.
TEST(DictionaryXml, KeysWithQuotesSaveAndReadBackByteForByte)
{
    const std::string keys[] = {
        "it's", "\"QUOTED\"", "'", "\"", "MIXED_'\"_'\"", " ' lead and trail \" ", "\"\"\"''", "EURO_\xE2\x82\xAC'\"",
    };
    for (const std::string& key : keys)
    {
        SCOPED_TRACE(key);
        // The second, plain entry shows that quotes in one key do not disturb the row beside it.
        const LocaleDictionary dictionary = {{key, "text with \"its\" own 'quotes'"}, {"PLAIN", "v"}};
        // A fresh folder for each key, so a save that wrote nothing cannot be hidden by the file
        // of the previous round.
        Tarvo::Test::TempDir temp;
        EditorOver over(temp.Path().string());
        Tarvo::Test::LogCapture log;
        ASSERT_TRUE(over.editor->SaveDictionaryToXml("saved.xml", temp.Path().string(), dictionary));
        EXPECT_FALSE(log.Contains("cannot be saved"));
        // The key stands in its cell as it is.
        EXPECT_NE(ReadFile(temp / "saved.xml").find("<Data ss:Type=\"String\">" + key + "</Data>"), std::string::npos);
        LocaleDictionary read;
        ASSERT_TRUE(over.editor->LoadDictionaryFromXml("saved.xml", read));
        EXPECT_EQ(read, dictionary);
    }
}

TEST(DictionaryXml, UnwritableEntriesAreRefusedAndTheOldFileStays)
{
    Tarvo::Test::TempDir temp;
    EditorOver over(temp.Path().string());
    const std::string folder = temp.Path().string();
    ASSERT_TRUE(over.editor->SaveDictionaryToXml("text.xml", folder, {{"OLD", "old text"}}));
    // The bytes of a good save are the measure for each refused one below.
    const std::string before = ReadFile(temp / "text.xml");

    // The first two need an explicit length, since a literal turned into a string ends at its
    // first NUL. Keys are read back undecoded, so "<", "&" and ">" in them cannot be escaped. A
    // key of blanks is refused although the empty key is allowed.
    const LocaleDictionary refused[] = {
        {{std::string("NUL\0KEY", 7), "text"}},
        {{"K", std::string("nul\0text", 8)}},
        {{"<tag attr=\"1\">", "keys are read as written"}},
        {{"a&b;", "text"}},
        {{"x>y", "text"}},
        {{"  ", "blank key"}},
    };
    for (const LocaleDictionary& dictionary : refused)
    {
        Tarvo::Test::LogCapture log;
        EXPECT_FALSE(over.editor->SaveDictionaryToXml("text.xml", folder, dictionary));
        EXPECT_TRUE(log.Contains("cannot be saved"));
        // The refusal has to come before the old file is touched, as a partly written file would
        // lose the dictionary it held.
        EXPECT_EQ(ReadFile(temp / "text.xml"), before);
    }
    // No stray temporary files either.
    size_t files = 0;
    // Counts after all refusals, so a temporary file left by any one of them would raise the
    // number above the one saved file.
    for (const auto& entry : std::filesystem::directory_iterator(temp.Path()))
        files += entry.is_regular_file() ? 1 : 0;
    EXPECT_EQ(files, 1u);
}

// A file that cannot be written is answered with false; the only line is the
// file system's own (the editor that saves reports it).
TEST(DictionaryXml, FailedWritesAnswerFalseWithoutALineOfTheirOwn)
{
    Tarvo::Test::TempDir temp;
    EditorOver over(temp.Path().string());
    Tarvo::Test::LogCapture log;
    // The folder "missing" was never created, so opening the file for writing fails.
    EXPECT_FALSE(over.editor->SaveDictionaryToXml("text.xml", (temp / "missing") + "/folder", {{"K", "V"}}));
    ASSERT_EQ(log.Lines().size(), 1u) << testing::PrintToString(log.Lines());
    EXPECT_TRUE(log.Contains("Failed to open file for writing")) << testing::PrintToString(log.Lines());
    // Without a folder the name must already exist somewhere.
    EXPECT_FALSE(over.editor->SaveDictionaryToXml("new.xml", "", {{"K", "V"}}));
    LocaleDictionary read;
    // The refused save left no file behind under that name, so loading it fails too.
    EXPECT_FALSE(over.editor->LoadDictionaryFromXml("new.xml", read));
}
