#include "io/Json.h"

#include "support/LogCapture.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <fstream>
#include <string>

namespace JsonTests
{

using namespace Tarvo;

namespace
{
const std::string kFixtures = std::string(TARVO_TEST_FIXTURES) + "/json/";

std::shared_ptr<CJSONNode> Parse(const std::string& text)
{
    CJSONParser parser;
    return parser.ParseDocument(text.data(), text.size());
}

std::shared_ptr<CJSONManager> ManagerFor(const std::string& text, const std::string* language)
{
    auto manager = CJSONManager::CreateEmpty();
    manager->AddDocument(Parse(text));
    manager->SetLanguageSource([language] { return *language; });
    return manager;
}

class JsonGameFileTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        manager = std::make_shared<CJSONManager>(kFixtures + "game.json");
        ASSERT_EQ(manager->GetDocumentCount(), 1u);
        manager->SetLanguageSource([this] { return language; });
    }
    std::string language = "en";
    std::shared_ptr<CJSONManager> manager;
};

struct TextCase
{
    const char* language;
    const char* key;
    bool found;
    const char* expected;
};

TEST_F(JsonGameFileTest, ValuesFollowTheLanguageWithTheFirstLanguageAsFallback)
{
    const TextCase cases[] = {
        {"en", "title", true, "Hello"},
        {"de", "title", true, "Hallo"},
        {"fr", "title", true, "Hallo"}, // "de" is the first language name in key order
        {"EN", "TITLE", true, "Hello"}, // keys and language names ignore ASCII case
        {"en", "greeting", true, "Guten Tag"},
        {"fr", "greeting", true, "Bonjour"},
        {"en", "languages", true, "en, de"},
        {"de", "max_profiles_count", true, "5"},
        {"en", "streaming", true, "1"},
        {"en", "version", true, "x"},      // a number leaves the colon pending: the next string is its value
        {"en", "after_number", false, ""}, // ... so that string never became a key
        {"en", "quote", true, "say \"hi\"\\n now"},
        {"en", "empty", true, ""},
        {"en", "", false, ""},
        {"en", "missing", false, ""},
    };
    for (const TextCase& c : cases)
    {
        SCOPED_TRACE(std::string(c.language) + " / " + c.key);
        language = c.language;
        std::string out = "untouched";
        EXPECT_EQ(manager->GetValue(c.key, out), c.found);
        EXPECT_EQ(out, c.found ? c.expected : "untouched");
        EXPECT_EQ(manager->GetString(c.key), c.expected);
    }
}

struct ArrayCase
{
    const char* language;
    const char* key;
    int size;
    int index;
    const char* field;
    const char* expected;
};

TEST_F(JsonGameFileTest, ArraysArePlainOrPerLanguage)
{
    const ArrayCase cases[] = {
        {"en", "splashscreen", 2, 0, "image", "a.png"},
        {"en", "splashscreen", 2, 0, "HOLD", "2"},
        {"en", "splashscreen", 2, 1, "image", "b.png"}, // the text between the objects is no element
        {"en", "splashscreen", 2, 1, "hold", ""},       // a number stores nothing
        {"en", "splashscreen", 2, 2, "image", ""},
        {"en", "splashscreen", 2, -1, "image", ""},
        {"en", "intro", 2, 1, "movie", "intro2_en.webm"},
        {"de", "intro", 1, 0, "movie", "intro_de.webm"},
        {"fr", "intro", 1, 0, "movie", "intro_de.webm"}, // first language in key order
        {"en", "credits", 1, 0, "name", "Dieter"},
        {"ru", "credits", 1, 0, "name", "Ivan"},
        {"en", "none", 0, 0, "name", ""},
        {"en", "missing", 0, 0, "name", ""},
        {"en", "title", 0, 0, "en", ""}, // an object of texts is no array
    };
    for (const ArrayCase& c : cases)
    {
        SCOPED_TRACE(std::string(c.language) + " / " + c.key + " / " + std::to_string(c.index));
        language = c.language;
        EXPECT_EQ(manager->GetArraySize(c.key), c.size);
        EXPECT_EQ(manager->GetArrayItem(c.key, c.index, c.field), c.expected);
    }
}

TEST(JsonManagerTest, MissingFileAnswersNothingAndLogsNothing)
{
    Tarvo::Test::LogCapture log;
    CJSONManager manager(kFixtures + "no-such-game.json");
    EXPECT_EQ(manager.GetDocumentCount(), 0u);
    std::string out = "untouched";
    EXPECT_FALSE(manager.GetValue("languages", out));
    EXPECT_EQ(out, "untouched");
    EXPECT_EQ(manager.GetArraySize("splashscreen"), 0);
    EXPECT_EQ(manager.GetArrayItem("splashscreen", 0, "image"), "");
    EXPECT_TRUE(log.Lines().empty());
}

TEST(JsonManagerTest, LaterDocumentsWinAndLanguageIsAskedAtEveryLookUp)
{
    std::string language = "en";
    auto manager = ManagerFor(R"({"a":"first","b":{"en":"E1"}})", &language);
    manager->AddDocument(Parse(R"({"a":"second","b":{"de":"D2"}})"));
    EXPECT_EQ(manager->GetString("a"), "second");
    // The language rule is tried over all documents before the plain and fallback rules.
    EXPECT_EQ(manager->GetString("b"), "E1");
    language = "de";
    EXPECT_EQ(manager->GetString("b"), "D2");
    language = "fr";
    EXPECT_EQ(manager->GetString("b"), "D2");
}

TEST(JsonManagerTest, PlainTextWinsOverFallbackButNotOverLanguage)
{
    std::string language = "de";
    // The key holds a text and an object at once (they live apart).
    auto manager = ManagerFor(R"({"k":"plain","k":{"de":"Deutsch","aa":"first"}})", &language);
    EXPECT_EQ(manager->GetString("k"), "Deutsch");
    language = "it";
    EXPECT_EQ(manager->GetString("k"), "plain");
}

TEST(JsonParserTest, DuplicateKeysKeepTheLastValueAndEmptyNamesStoreNothing)
{
    const auto root = Parse(R"({"a":"1","A":"2","":"x","o":{"n":"1"},"o":{"m":"2"}})");
    ASSERT_TRUE(root);
    EXPECT_EQ(root->GetValue("a"), "2");
    EXPECT_EQ(root->GetValueCount(), 1u);
    ASSERT_TRUE(root->GetChild("o"));
    EXPECT_FALSE(root->GetChild("o")->HasValue("n"));
    EXPECT_EQ(root->GetChild("o")->GetValue("m"), "2");
}

TEST(JsonParserTest, OnlyBackslashQuoteIsUnescaped)
{
    const auto root = Parse(R"({"s":"a\"b\"c\n\\d"})");
    ASSERT_TRUE(root);
    EXPECT_EQ(root->GetValue("s"), R"(a"b"c\n\\d)");
}

TEST(JsonParserTest, BytesOutsideTheOutermostBracesAreIgnored)
{
    const auto root = Parse("garbage { \"a\" : \"x\" } trailing");
    ASSERT_TRUE(root);
    EXPECT_EQ(root->GetValue("a"), "x");
    EXPECT_FALSE(Parse("no braces at all"));
    EXPECT_FALSE(Parse("} before {"));
    EXPECT_FALSE(Parse(""));
}

TEST(JsonParserTest, UnexpectedClosingBraceEndsTheObjectAndKeepsWhatWasRead)
{
    Tarvo::Test::LogCapture log;
    // The root runs to the last '}', so the first object's own '}' (position 8) is unexpected.
    const auto root = Parse(R"({"a":"x"} ,"b":"y" })");
    ASSERT_TRUE(root);
    EXPECT_EQ(root->GetValue("a"), "x");
    EXPECT_FALSE(root->HasValue("b"));
    EXPECT_TRUE(
        log.Contains("Error in JSON file! Unexpected character '}' in position: 8. Unable to read node."));
}

TEST(JsonParserTest, StrayBracketInsideAnObjectEndsOnlyThatObject)
{
    Tarvo::Test::LogCapture log;
    const auto root = Parse(R"({"o":{"a":"1" ] "b":"2"},"c":"3"})");
    ASSERT_TRUE(root);
    ASSERT_TRUE(root->GetChild("o"));
    EXPECT_EQ(root->GetChild("o")->GetValue("a"), "1");
    EXPECT_FALSE(root->GetChild("o")->HasValue("b"));
    EXPECT_EQ(root->GetValue("c"), "3"); // the enclosing object goes on behind the inner one
    EXPECT_TRUE(log.Contains("Unexpected character ']' in position: 14"));
}

TEST(JsonParserTest, MalformedFilesKeepTheValuesReadBeforeTheError)
{
    struct Case
    {
        const char* text;
        const char* kept;   // the root's texts as key=value, in key order
        const char* absent; // a key that must not be stored
        const char* logged; // empty: nothing is logged
    };
    const Case cases[] = {
        // A string without its closing quote ends the reading.
        {R"({"a":"x","b":"unterminated})", "a=x;", "b", "has no closing quote"},
        {R"({"a":"x","b":"ends in backslash\})", "a=x;", "b", "has no closing quote"},
        // An object without its closing brace is empty; its members belong to the enclosing one.
        {R"({"a":{"b":"c"})", "b=c;", "", ""},
        // An array without its closing bracket is empty; what follows is read.
        {R"({"a":[{"b":"c"})", "b=c;", "", ""},
        // A stray '}' ends the object; the values before it stay.
        {R"({"a":"x"} ,"b":"y" })", "a=x;", "b", "Unexpected character '}'"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.text);
        Tarvo::Test::LogCapture log;
        const auto root = Parse(c.text);
        ASSERT_TRUE(root);
        std::string kept;
        for (const auto& [key, value] : root->GetValues())
            kept += key + "=" + value + ";";
        EXPECT_EQ(kept, c.kept);
        if (*c.absent != '\0')
        {
            EXPECT_FALSE(root->HasValue(c.absent));
        }
        if (*c.logged != '\0')
        {
            EXPECT_TRUE(log.Contains(c.logged));
        }
        else
        {
            EXPECT_TRUE(log.Lines().empty());
        }
    }
    // An element without its closing brace is an empty element.
    const auto root = Parse(R"({"a":[{"b":"c"]})");
    ASSERT_TRUE(root && root->GetChild("a"));
    ASSERT_EQ(root->GetChild("a")->GetElementCount(), 1u);
    EXPECT_EQ(root->GetChild("a")->GetElement(0)->GetValueCount(), 0u);
}

TEST(JsonParserTest, ScansNeverReadPastTheBuffer)
{
    // Strings that run into the last '}' (after an opening quote, after a
    // backslash); AddressSanitizer reports any read beyond the exact heap copy.
    for (const std::string& text :
         {std::string(R"({"a":"\})"), std::string(R"({"})"), std::string(R"({"a\})")})
    {
        SCOPED_TRACE(text);
        std::vector<char> exact(text.begin(), text.end());
        CJSONParser parser;
        const auto root = parser.ParseDocument(exact.data(), exact.size());
        ASSERT_TRUE(root);
        EXPECT_EQ(root->GetValueCount(), 0u);
    }
}

TEST(JsonParserTest, NestingIsLimited)
{
    const auto nested = [](int depth)
    {
        std::string text;
        for (int i = 0; i < depth; ++i)
            text += i == 0 ? "{" : "\"k\":{";
        text += "\"leaf\":\"v\"";
        text += std::string(size_t(depth), '}');
        return text;
    };
    const auto deepest = Parse(nested(kMaxJsonDepth));
    ASSERT_TRUE(deepest);
    std::shared_ptr<CJSONNode> node = deepest;
    for (int i = 1; i < kMaxJsonDepth; ++i)
        node = node->GetChild("k");
    ASSERT_TRUE(node);
    EXPECT_EQ(node->GetValue("leaf"), "v");

    Tarvo::Test::LogCapture log;
    const auto tooDeep = Parse(nested(kMaxJsonDepth + 1));
    ASSERT_TRUE(tooDeep);
    EXPECT_FALSE(tooDeep->HasChild("k"));
    EXPECT_TRUE(log.Contains("nested deeper than 256 levels"));
    // Objects without a key are skipped, not read, so they do not count.
    EXPECT_TRUE(Parse(std::string(100000, '{') + std::string(100000, '}'))->GetChildren().empty());
}

TEST(JsonParserTest, ABigFileNestedDeepIsRefusedBeforeItsScansTakeLong)
{
    // Every level of a nest holding a long text would scan that text again;
    // the scans of a document are bounded by its size, so such a file is
    // refused and the values before the nest stay.
    const auto document = [](int levels, size_t textBytes)
    {
        std::string text = R"({"before":"1",)";
        for (int i = 0; i < levels; ++i)
            text += "\"k\":{";
        text += "\"long\":\"" + std::string(textBytes, 'x') + "\"";
        text += std::string(size_t(levels), '}') + R"(,"after":"2"})";
        return text;
    };
    const size_t textBytes = size_t(4) << 20;
    {
        Tarvo::Test::LogCapture log;
        const auto root = Parse(document(200, textBytes));
        ASSERT_TRUE(root);
        EXPECT_EQ(root->GetValue("before"), "1");
        EXPECT_FALSE(root->HasValue("after"));
        EXPECT_TRUE(log.Contains("nested too deep for its size to be read in time"));
    }
    // The same text a few levels deep is read whole.
    Tarvo::Test::LogCapture log;
    const auto root = Parse(document(4, textBytes));
    ASSERT_TRUE(root);
    EXPECT_EQ(root->GetValue("after"), "2");
    auto node = root;
    for (int i = 0; i < 4; ++i)
        node = node->GetChild("k");
    ASSERT_TRUE(node);
    EXPECT_EQ(node->GetValue("long").size(), textBytes);
    EXPECT_TRUE(log.Lines().empty());
}

TEST(JsonParserTest, ADeepNestIsRefusedAtItsFirstLevelPastTheLimitAndTheValuesBeforeItStay)
{
    // Objects and arrays nested a million levels: the scan stops at the first
    // opening past the limit, which the error names; later values are not read.
    const int levels = 1000000;
    for (const char* member : {"\"k\":{", "\"k\":["})
    {
        SCOPED_TRACE(member);
        const std::string head = R"({"before":"1",)";
        std::string text = head;
        for (int i = 0; i < levels; ++i)
            text += member;
        text += std::string(size_t(levels), member[4] == '{' ? '}' : ']') + R"(,"after":"2"})";
        Tarvo::Test::LogCapture log;
        const auto root = Parse(text);
        ASSERT_TRUE(root);
        EXPECT_EQ(root->GetValue("before"), "1");
        EXPECT_FALSE(root->HasValue("after"));
        EXPECT_FALSE(root->HasChild("k"));
        // Root and the first 255 objects (or 256 arrays) inside; the next
        // opening is past the limit.
        const size_t firstPast =
            head.size() + (member[4] == '{' ? size_t(kMaxJsonDepth - 1) : size_t(kMaxJsonDepth)) * 5 + 4;
        EXPECT_TRUE(log.Contains("nested deeper than 256 levels at position: " + std::to_string(firstPast)))
            << log.Lines().front();
    }
}

TEST(JsonNodeTest, DeepTreesAreDestroyedWithoutRecursion)
{
    auto root = std::make_shared<CJSONNode>();
    std::weak_ptr<CJSONNode> deepest;
    {
        std::shared_ptr<CJSONNode> node = root;
        for (int i = 0; i < 200000; ++i)
        {
            auto child = std::make_shared<CJSONNode>();
            if (i % 2 == 0)
                node->SetChild("c", child);
            else
                node->AddElement(child);
            node = child;
        }
        deepest = node;
    }
    root.reset();
    EXPECT_TRUE(deepest.expired());
}

TEST(JsonNodeTest, NodesHeldElsewhereSurviveTheirParent)
{
    auto root = std::make_shared<CJSONNode>();
    auto kept = std::make_shared<CJSONNode>();
    auto grandChild = std::make_shared<CJSONNode>();
    kept->SetChild("g", grandChild);
    root->SetChild("k", kept);
    root.reset();
    EXPECT_EQ(kept->GetChild("g"), grandChild);
}

TEST(JsonNodeTest, AtAccessorsCountInKeyOrder)
{
    const auto root = Parse(R"({"b":"2","A":"1","c":{},"B2":{}})");
    ASSERT_TRUE(root);
    EXPECT_EQ(root->GetValueAt(0), "1");
    EXPECT_EQ(root->GetValueAt(1), "2");
    EXPECT_EQ(root->GetValueAt(2), "");
    EXPECT_EQ(root->GetChildAt(0), root->GetChild("b2"));
    EXPECT_EQ(root->GetChildAt(2), nullptr);
}

TEST(JsonManagerTest, FileLargerThanTheLimitIsRefused)
{
    Tarvo::Test::TempDir dir;
    const std::string path = dir / "game.json";
    {
        std::ofstream out(path, std::ios::binary);
        out << "{\"a\":\"x\"}";
        out.seekp(std::streamoff(kMaxJsonFileSize));
        out << ' ';
    }
    Tarvo::Test::LogCapture log;
    CJSONManager manager(path);
    EXPECT_EQ(manager.GetDocumentCount(), 0u);
    EXPECT_TRUE(log.Contains("beyond the limit"));
}
} // namespace
} // namespace JsonTests
