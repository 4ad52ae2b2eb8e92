// The locale system: two languages from hand-written dictionaries, lookups,
// reference expansion and its bounds, pseudo-localisation, used characters,
// the editor's forwarding, and lookups from two threads.
#include "io/LocaleSystem.h"

#include "core/DeviceTypes.h"
#include "core/Kelm.h"
#include "core/LoadInfo.h"
#include "core/PortingManager.h"
#include "io/Config.h"
#include "io/Json.h"
#include "io/LocaleEditor.h"
#include "io/LocaleFiles.h"
#include "io/MemoryStream.h"
#include "io/XmlNode.h"

#include "support/LogCapture.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

namespace LocaleSystemTests
{

using namespace Tarvo;

namespace
{
const std::string kLocale = std::string(TARVO_TEST_FIXTURES) + "/locale";

// Parses XML held in memory. A failed parse is reported with the text but does not stop the test,
// so the caller still gets whatever LoadXML returned.
std::shared_ptr<IXMLNode> Document(const std::string& text)
{
    auto reader = std::make_shared<CMemoryStreamReader>(reinterpret_cast<const uint8_t*>(text.data()),
                                                        uint32_t(text.size()), "memory.xml");
    bool ok = false;
    std::shared_ptr<IXMLNode> document = LoadXML(reader, 0, &ok);
    EXPECT_TRUE(ok) << text;
    return document;
}

std::shared_ptr<IConfig> FakeDeSettings()
{
    return std::make_shared<CConfig>(Document("<Config><OPTION NAME=\"FAKE_DE\">1</OPTION></Config>"));
}

// Load information that lists "text.xml" for the device "windows".
std::shared_ptr<ILoadInfo> LoadInfoWithTexts()
{
    auto info = std::make_shared<CLoadInfo>();
    EXPECT_TRUE(info->ParseLoadInfoFile(Document("<loadinfo><languages><lang name=\"en\" packs=\"Game_en\"/>"
                                                 "<lang name=\"de\" packs=\"Game_de\"/></languages>"
                                                 "<device name=\"windows\" texts=\"text.xml\"/></loadinfo>"),
                                        "windows"));
    return info;
}

// Prepares the services over the fixture folders but creates no locale system, so a test can still
// set loadInfo, portingManager or config. These must be set before Create() or CreateWith(), which
// pass the services on.
class LocaleTest : public ::testing::Test
{
protected:
    LocaleTest() : files(std::make_shared<CFolderLocaleFiles>(kLocale + "/Game", "en"))
    {
        json = std::make_shared<CJSONManager>(kLocale + "/game.json");
        // The init capture copies the shared_ptr rather than capturing this, so the callback does
        // not depend on the fixture object.
        json->SetLanguageSource([files = files] { return files->GetLanguage(); });
        services.files = files;
        services.json = json;
    }

    // A system over the fixtures (no default dictionary list unless given).
    std::shared_ptr<CLocaleSystem> Create()
    {
        std::shared_ptr<ILocaleSystem> created = CLocaleSystem::Create(services);
        EXPECT_NE(created, nullptr);
        return std::static_pointer_cast<CLocaleSystem>(created);
    }
    // A system whose dictionary is the map (raw texts).
    std::shared_ptr<CLocaleSystem> CreateWith(const LocaleDictionary& dictionary)
    {
        std::shared_ptr<CLocaleSystem> system = Create();
        system->GetLocaleEditor()->SetDictionary(dictionary);
        return system;
    }

    std::shared_ptr<CFolderLocaleFiles> files;
    std::shared_ptr<CJSONManager> json;
    SLocaleServices services;
};
} // namespace

TEST_F(LocaleTest, TextsFollowTheLanguageAfterReloading)
{
    services.loadInfo = LoadInfoWithTexts();
    std::shared_ptr<CLocaleSystem> locale = Create();
    EXPECT_EQ(locale->GetText("HELLO"), "Hello, World!");
    EXPECT_EQ(locale->GetText("TITLE"), "Harbour Mystery $(json:version)");
    EXPECT_FALSE(locale->ContainsKey("SIGN"));

    files->SetLanguage("de");
    locale->LoadDictionaries("");
    EXPECT_EQ(locale->GetText("HELLO"), "Hallo, Welt!");
    EXPECT_EQ(locale->GetText("TITLE"), "Hafenr\xC3\xA4tsel");
    EXPECT_EQ(locale->GetText("SIGN"), "GRO\xE1\xBA\x9E"
                                       "E STRA\xE1\xBA\x9E"
                                       "E");
    // English-only keys are gone, not kept from the earlier language.
    EXPECT_FALSE(locale->ContainsKey("ENTITIES"));
    EXPECT_EQ(locale->GetDictionaryPath(), "text.xml");
}

TEST_F(LocaleTest, DefaultListComesFromTheDevice)
{
    auto device = CreateDeviceTypeInfo(1, "windows", "Windows", {}, 0);
    device->SetProperty("Dictionaries", "first.xml, second.xml");
    ASSERT_NE(CKelm::CreateCore(), nullptr);
    CKelm::GetCurrent()->SetDeviceTypeInfo(device);
    services.portingManager = std::make_shared<CPortingManager>();
    std::shared_ptr<CLocaleSystem> locale = Create();
    // The core can go before the lookups, because Create() has already read the device's list and
    // loaded the files.
    CKelm::DestroyCore();
    // Both files define SHARED and the later one wins, while ONLY_FIRST shows that the files are
    // merged.
    EXPECT_EQ(locale->GetText("SHARED"), "from second");
    EXPECT_EQ(locale->GetText("ONLY_FIRST"), "first only");
    EXPECT_EQ(locale->GetDictionaryPath(), "first.xml");
}

TEST_F(LocaleTest, ReloadReportsMissingAndCorruptFiles)
{
    std::shared_ptr<CLocaleSystem> locale = Create();
    {
        Tarvo::Test::LogCapture log;
        // Names are split at semicolons and trimmed. One good file, one missing and two corrupt
        // ones show that a bad file does not end the loading or undo the entries already read.
        locale->LoadDictionaries(" first.xml ;nowhere.xml; corrupt.xml;not_a_workbook.xml ");
        EXPECT_EQ(log.Count("Dictionary file doesn't exists nowhere.xml"), 1u);
        EXPECT_EQ(log.Count("File \"corrupt.xml\" is corrupted..."), 1u);
        EXPECT_EQ(log.Count("File \"not_a_workbook.xml\" is corrupted..."), 1u);
        EXPECT_TRUE(log.Contains("Loading locale files done."));
    }
    EXPECT_EQ(locale->GetText("SHARED"), "from first");
    EXPECT_FALSE(locale->ContainsKey("CUT"));

    Tarvo::Test::LogCapture log;
    // The old entries go even when none of the new files can be read, so SHARED is lost here. The
    // empty list below clears K, set by hand, in the same way.
    locale->Reload({"missing_a.xml", "missing_b.xml"});
    EXPECT_EQ(log.Count("Dictionary file doesn't exists missing_"), 2u);
    EXPECT_FALSE(locale->ContainsKey("SHARED"));
    locale->SetText("K", "v");
    locale->Reload({});
    EXPECT_TRUE(log.Contains("Dictionary list is empty"));
    EXPECT_FALSE(locale->ContainsKey("K"));
}

TEST_F(LocaleTest, LookupsOfEmptyMissingAndShownKeys)
{
    std::shared_ptr<CLocaleSystem> locale = CreateWith({{"KEY", "text"}});
    std::string out = "untouched";
    EXPECT_FALSE(locale->TryGetText("", out));
    // An empty or null key returns false and leaves the output as it was, whereas a missing key
    // returns false and writes the key itself.
    EXPECT_FALSE(locale->TryGetText(nullptr, out));
    EXPECT_EQ(out, "untouched");
    EXPECT_EQ(locale->GetText(""), "");
    EXPECT_FALSE(locale->TryGetText("MISSING", out));
    EXPECT_EQ(out, "MISSING");
    EXPECT_TRUE(locale->TryGetText("KEY", out));
    EXPECT_EQ(out, "text");
    EXPECT_FALSE(locale->ContainsKey(""));

    // With the flag set, the key is shown in place of its text. The return value still tells
    // whether the key exists: true for KEY, false for MISSING.
    locale->SetFlag(true);
    EXPECT_TRUE(locale->GetFlag());
    EXPECT_TRUE(locale->TryGetText("KEY", out));
    EXPECT_EQ(out, "KEY");
    EXPECT_FALSE(locale->TryGetText("MISSING", out));
    EXPECT_EQ(out, "MISSING");
}

TEST_F(LocaleTest, ReferencesExpand)
{
    // The raw string needs the json delimiter because the value contains )" and would end a plain
    // raw literal there.
    const std::string sorted = R"json({"sorted": "$(Z)"})json";
    json->AddDocument(CJSONParser().ParseDocument(sorted.data(), sorted.size()));
    // A token ends at the first closing bracket. In NESTED it is $(a$(b) with the key a$(b, which
    // gives V, and the last bracket stays: V). OPEN has no closing bracket, and $() stays although
    // the dictionary has an empty key.
    std::shared_ptr<CLocaleSystem> locale = CreateWith({
        {"GO", "Go $(X) now"},
        {"a$(b", "V"},
        {"NESTED", "$(a$(b))"},
        {"OPEN", "50$("},
        {"A", "x"},
        {"TWICE", "$(A) and $(A)"},
        {"CHAIN", "$(MIDDLE)!"},
        {"MIDDLE", "$(A)?"},
        {"JSON", "$(json:title) by $(json:studio), $(json:missing)"},
        {"EMPTY", "[$()]"},
        {"", "the empty key"},
        {"Z", "z"},
        {"ORDER", "$(json:sorted) $(Z)"},
    });
    const struct
    {
        const char* key;
        const char* text;
    } cases[] = {
        {"GO", "Go $(X) now"},
        {"NESTED", "V)"},
        {"OPEN", "50$("},
        {"TWICE", "x and x"},
        {"CHAIN", "x?!"},
        {"JSON", "Harbour Mystery by Tarvo Games, $(json:missing)"},
        {"EMPTY", "[$()]"},
        // Tokens go in byte order: "$(Z)" before "$(json:sorted)", so the
        // reference the JSON value brings in stays.
        {"ORDER", "$(Z) z"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(locale->GetText(c.key), c.text) << c.key;
    EXPECT_EQ(locale->ExpandString("<$(A)|$(MIDDLE)>"), "<x|x?>");
    // Source and destination are the same string here, so the result must not be built by
    // overwriting text still to be read.
    std::string inPlace = "$(A)$(A)";
    EXPECT_TRUE(locale->ExpandString(inPlace, inPlace));
    EXPECT_EQ(inPlace, "xx");
    std::string out;
    EXPECT_FALSE(locale->ExpandString("no references $(", out));
    EXPECT_EQ(out, "no references $(");
}

// A cycle is logged by every expansion that meets it: the text that refers to
// itself, each text that refers to it, each outside text that does.
TEST_F(LocaleTest, CyclesAreLoggedWhereverTheyAreMetAndStay)
{
    Tarvo::Test::LogCapture log;
    std::shared_ptr<CLocaleSystem> locale = CreateWith({
        {"SELF", "loop $(SELF)"},
        {"USES", "[$(SELF)]"},
        {"A", "a $(B)"},
        {"B", "b $(A)"},
    });
    EXPECT_EQ(locale->GetText("SELF"), "loop $(SELF)");
    // The value of SELF holds its own token, so a reference to it stays too.
    EXPECT_EQ(locale->GetText("USES"), "[$(SELF)]");
    EXPECT_EQ(locale->ExpandString("$(SELF)"), "$(SELF)");
    EXPECT_EQ(locale->GetText("SELF"), "loop $(SELF)");
    EXPECT_EQ(log.Count("The key \"SELF\" causes a cyclical reference in the dictionary!"), 3u)
        << "SELF, USES and the outside text each meet it; the expanded SELF does not again";

    // A refers to B refers to A: expanding A first gives B the text of A as
    // it stood, and A then finds its own token inside B's text.
    EXPECT_EQ(locale->GetText("A"), "a $(B)");
    EXPECT_EQ(locale->GetText("B"), "b a $(B)");
    EXPECT_EQ(log.Count("The key \"B\" causes a cyclical reference"), 1u);
    // The total is three lines for SELF and one for B. Looking up B adds none, because B was
    // already expanded on the way to A.
    EXPECT_EQ(log.Count("cyclical reference"), 4u);
}

TEST_F(LocaleTest, CycleInTheFixtureDoesNotHang)
{
    services.loadInfo = LoadInfoWithTexts();
    Tarvo::Test::LogCapture log;
    std::shared_ptr<CLocaleSystem> locale = Create();
    EXPECT_EQ(locale->GetText("USES_LOOP"), "[$(LOOP)]");
    std::set<uint32_t> used;
    // Collecting the characters expands all entries, LOOP included, and must end too. It adds no
    // line for the two cyclic texts, since the lookup of USES_LOOP has already expanded both.
    locale->GetUsedCharacters(used);
    EXPECT_EQ(locale->GetText("LOOP"), "loop $(LOOP)");
    EXPECT_EQ(log.Count("The key \"LOOP\" causes a cyclical reference in the dictionary!"), 2u)
        << "LOOP's own text and USES_LOOP's";
}

TEST_F(LocaleTest, EntitiesOfTheFixtureDecode)
{
    services.loadInfo = LoadInfoWithTexts();
    std::shared_ptr<CLocaleSystem> locale = Create();
    // The expected text contains the four characters &lt; as they are, and a backslash followed by
    // n rather than a line break. E2 82 AC is U+20AC.
    EXPECT_EQ(locale->GetText("ENTITIES"), "a &lt; b\\nc d AA \xE2\x82\xAC \"q\"");
    EXPECT_EQ(locale->GetText("NOT_SCALAR"), "\xEF\xBF\xBDx\xEF\xBF\xBD");
}

TEST_F(LocaleTest, DeepReferenceChainsStopAtTheDepthBound)
{
    LocaleDictionary chain;
    const int length = 100;
    // K0 is "<$(K1)>", K1 is "<$(K2)>" and so on up to K100, which is "end". With a bound of 3, K0
    // would read "<<<$(K3)>>>". The chain must stay longer than kMaxReferenceDepth, or the bound
    // is never reached.
    for (int i = 0; i < length; ++i)
        chain["K" + std::to_string(i)] = "<$(K" + std::to_string(i + 1) + ")>";
    chain["K" + std::to_string(length)] = "end";
    Tarvo::Test::LogCapture log;
    std::shared_ptr<CLocaleSystem> locale = CreateWith(chain);
    const std::string text = locale->GetText("K0");
    const std::string stop = "$(K" + std::to_string(kMaxReferenceDepth) + ")";
    EXPECT_EQ(text, std::string(kMaxReferenceDepth, '<') + stop + std::string(kMaxReferenceDepth, '>'));
    EXPECT_TRUE(log.Contains("nested deeper than"));
    // The entry left unexpanded there expands fully when it is asked for itself.
    EXPECT_EQ(locale->GetText("K99"), "<end>");
}

TEST_F(LocaleTest, ExpansionGrowthIsBounded)
{
    // Each key doubles the one before it: K20 would be 100 MiB.
    LocaleDictionary doubling = {{"K0", std::string(100, 'x')}};
    // K3 holds 2 x 2 x 2 copies of 100 bytes, which makes the 800 checked below. Twenty doublings
    // give 104,857,600 bytes.
    for (int i = 1; i <= 20; ++i)
        doubling["K" + std::to_string(i)] =
            "$(K" + std::to_string(i - 1) + ")$(K" + std::to_string(i - 1) + ")";
    Tarvo::Test::LogCapture log;
    std::shared_ptr<CLocaleSystem> locale = CreateWith(doubling);
    EXPECT_EQ(locale->GetText("K3").size(), 800u);
    const std::string big = locale->GetText("K20");
    EXPECT_LE(big.size(), kMaxExpandedTextBytes);
    EXPECT_NE(big.find("$(K"), std::string::npos);
    EXPECT_TRUE(log.Contains("would grow beyond"));
    EXPECT_LE(locale->ExpandString("$(K20)$(K20)").size(), kMaxExpandedTextBytes);

    // Many texts near the per-text bound exhaust the dictionary's budget.
    LocaleDictionary many = doubling;
    // If each copy expands to at least half the per-text bound, this many exceed the whole budget,
    // with 8 to spare. K13 is 819,200 bytes when fully expanded; should kMaxExpandedTextBytes grow
    // past twice that, more copies are needed.
    const size_t copies = kMaxExpansionGrowthBytes / (kMaxExpandedTextBytes / 2) + 8;
    for (size_t i = 0; i < copies; ++i)
        many["COPY" + std::to_string(i)] = "$(K13)";
    locale->GetLocaleEditor()->SetDictionary(many);
    size_t total = 0;
    for (size_t i = 0; i < copies; ++i)
        total += locale->GetText(("COPY" + std::to_string(i)).c_str()).size();
    // The budget counts growth, so the 8 bytes per copy make room for texts left as "$(K13)",
    // which are 6 bytes long.
    EXPECT_LE(total, kMaxExpansionGrowthBytes + copies * 8);
    EXPECT_TRUE(log.Contains("grow by more than"));
}

TEST_F(LocaleTest, TooManyReferencesInOneText)
{
    LocaleDictionary dictionary = {{"R", "r"}};
    std::string text = "$(R)";
    // With "$(R)" in front, the text has kMaxReferencesPerText + 11 distinct references, 11 more
    // than are expanded.
    for (size_t i = 0; i < kMaxReferencesPerText + 10; ++i)
    {
        text += "$(R" + std::to_string(i) + ")";
        dictionary["R" + std::to_string(i)] = "v";
    }
    dictionary["MANY"] = text;
    Tarvo::Test::LogCapture log;
    std::shared_ptr<CLocaleSystem> locale = CreateWith(dictionary);
    // The first distinct references met are expanded, the others stay.
    const std::string expanded = locale->GetText("MANY");
    // "$(R)" and "$(R0)" to "$(R254)" are the first 256.
    const std::string lastExpanded = "$(R" + std::to_string(kMaxReferencesPerText - 2) + ")";
    const std::string firstLeft = "$(R" + std::to_string(kMaxReferencesPerText - 1) + ")";
    EXPECT_EQ(expanded.substr(0, 2), "rv");
    EXPECT_EQ(expanded.find(lastExpanded), std::string::npos);
    EXPECT_NE(expanded.find(firstLeft), std::string::npos);
    EXPECT_TRUE(log.Contains("holds more than"));
}

TEST_F(LocaleTest, PseudoLocalisation)
{
    // In these rows the first and fourth letters stay single and the others are doubled. A space
    // is doubled but not counted as a letter, and the pair \n is copied unchanged: "ab cd" gives
    // a, bb, two spaces, cc, d. The two bytes of \xC3\x9F are doubled as one character.
    const struct
    {
        const char* text;
        const char* faked;
    } cases[] = {
        {"Hello", "Heellloo"},
        {"ab cd", "abb  ccd"},
        {"a\\nbcd", "a\\nbbccd"},
        {"Stra\xC3\x9F"
         "e",
         "Sttrra\xC3\x9F\xC3\x9F"
         "ee"},
        {"", ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(CLocaleSystem::FakeLocalize(c.text), c.faked) << c.text;

    services.config = FakeDeSettings();
    std::shared_ptr<CLocaleSystem> locale = CreateWith({{"HELLO", "Hello"}, {"REF", "$(HELLO)"}});
    EXPECT_EQ(locale->GetText("HELLO"), "Heellloo");
    // The reference is expanded to "Hello" first and the whole is faked once; faking HELLO before
    // inserting it would double letters twice.
    EXPECT_EQ(locale->GetText("REF"), "Heellloo");
    LocaleDictionary copy;
    locale->GetLocaleEditor()->GetDictionary(copy);
    EXPECT_EQ(copy, (LocaleDictionary{{"HELLO", "Hello"}, {"REF", "Hello"}}));
    std::set<uint32_t> used;
    locale->GetUsedCharacters(used);
    EXPECT_EQ(used, (std::set<uint32_t>{'H', 'e', 'l', 'o'}));
}

TEST_F(LocaleTest, DisplayModesDoNotLeakIntoCachedTexts)
{
    std::shared_ptr<CLocaleSystem> locale = CreateWith({{"A", "alpha"}, {"T", "$(A)!"}});
    locale->SetFlag(true);
    EXPECT_EQ(locale->ExpandString("$(A)"), "A");
    std::set<uint32_t> used;
    locale->GetUsedCharacters(used); // expands every entry while keys are shown
    locale->SetFlag(false);
    // T was expanded while keys were shown. It must have been stored as "alpha!" and not "A!", or
    // the display mode would outlive the flag.
    EXPECT_EQ(locale->GetText("T"), "alpha!");
}

TEST_F(LocaleTest, UsedCharactersComeFromExpandedTexts)
{
    std::shared_ptr<CLocaleSystem> locale = CreateWith({
        {"KEYONLY", "ab"},
        {"REF", "$(Q)"},
        {"Q", "q"},
        {"SIGN", "\xE1\xBA\x9E"},
        {"CUT", "c\xC3"},
        {"BAD", "\xFF\xE0\x80\x80"},
    });
    // The stale 999 must be gone afterwards: the set is emptied, not added to.
    std::set<uint32_t> used = {999};
    locale->GetUsedCharacters(used);
    // No K from a key and no $ from REF's raw text appear. E1 BA 9E decodes to U+1E9E, and the
    // malformed bytes in CUT and BAD leave U+FFFD.
    EXPECT_EQ(used, (std::set<uint32_t>{'a', 'b', 'c', 'q', 0x1E9E, 0xFFFD}));
    EXPECT_EQ(locale->GetText("REF"), "q");

    locale->SetText("NEW", "\xE2\x82\xAC");
    locale->GetUsedCharacters(used);
    EXPECT_EQ(used.count(0x20AC), 1u);
    locale->ClearDictionary();
    locale->GetUsedCharacters(used);
    EXPECT_TRUE(used.empty());
}

TEST_F(LocaleTest, LaterFilesWinAndEditorsSeeExpandedTexts)
{
    std::shared_ptr<CLocaleSystem> locale = Create();
    // The order decides twice: first.xml is read last and wins SHARED, while the path reported is
    // the first in the list.
    locale->Reload({"second.xml", "first.xml"});
    EXPECT_EQ(locale->GetText("SHARED"), "from first");
    EXPECT_EQ(locale->GetDictionaryPath(), "second.xml");

    std::shared_ptr<ILocaleEditor> editor = locale->GetLocaleEditor();
    editor->SetText("REF", "<$(SHARED)>");
    EXPECT_TRUE(editor->ContainsKey("REF"));
    EXPECT_EQ(editor->GetText("REF"), "<from first>");
    LocaleDictionary copy;
    editor->GetDictionary(copy);
    EXPECT_EQ(copy.at("REF"), "<from first>");
    editor->ClearDictionary();
    EXPECT_FALSE(editor->ContainsKey("SHARED"));
    EXPECT_EQ(editor->GetDictionaryPath(), "second.xml");
}

TEST_F(LocaleTest, EditorWithoutItsLocaleSystem)
{
    // The editor outlives the system made in the block. It must not keep the system alive, or the
    // lookups after the block would still find "v".
    std::shared_ptr<ILocaleEditor> editor;
    {
        std::shared_ptr<CLocaleSystem> locale = CreateWith({{"K", "v"}});
        editor = locale->GetLocaleEditor();
        EXPECT_EQ(editor->GetText("K"), "v");
    }
    std::string out;
    EXPECT_FALSE(editor->TryGetText("K", out));
    EXPECT_EQ(out, "K");
    EXPECT_EQ(editor->GetText("K"), "K");
    EXPECT_FALSE(editor->ContainsKey("K"));
    EXPECT_EQ(editor->GetDictionaryPath(), "");
    editor->SetText("K", "ignored");
    LocaleDictionary read;
    // Reading a file into the caller's map needs only the editor's file access, so it still works.
    EXPECT_TRUE(editor->LoadDictionaryFromXml("first.xml", read));
    EXPECT_EQ(read.at("SHARED"), "from first");

    Tarvo::Test::LogCapture log;
    EXPECT_EQ(CLocaleEditor::Create(nullptr, files), nullptr);
    EXPECT_TRUE(log.Contains("Failed to initialize locale editor. Locale system was not provided."));
}

// Lookups that expand texts run on two threads while a third replaces the
// dictionary (the lead runs this folder under ThreadSanitizer too).
TEST_F(LocaleTest, LookupsFromSeveralThreads)
{
    const LocaleDictionary dictionary = {{"A", "a"}, {"B", "<$(A)>"}, {"C", "$(B)$(B)"}};
    std::shared_ptr<CLocaleSystem> locale = CreateWith(dictionary);
    std::atomic<bool> stop{false};
    std::atomic<int> wrong{0};
    // Captures by reference, so both threads must be joined before these locals go. The threads
    // only count wrong results, and the test checks the count after joining.
    auto reader = [&]
    {
        while (!stop)
        {
            const std::string text = locale->GetText("C");
            if (text != "<a><a>")
                ++wrong;
        }
    };
    std::thread first(reader);
    std::thread second(reader);
    for (int i = 0; i < 200; ++i)
    {
        // The dictionary is replaced by an equal one, so "<a><a>" is the only right answer at
        // every moment; an empty or half-expanded text means a lookup saw the change in progress.
        locale->GetLocaleEditor()->SetDictionary(dictionary);
        std::set<uint32_t> used;
        locale->GetUsedCharacters(used);
    }
    // Must come before the joins, as the readers loop until it is set.
    stop = true;
    first.join();
    second.join();
    EXPECT_EQ(wrong.load(), 0);
}
} // namespace LocaleSystemTests
