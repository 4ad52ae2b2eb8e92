// The font registry: font scripts with language blocks, the characters each
// font must provide (taken from the loaded texts), the device choice of
// script and factor, edits, and the scaled copy of a script.
#include "core/FontRegistry.h"

#include "core/DeviceTypes.h"
#include "io/Config.h"
#include "io/FileStream.h"
#include "io/LocaleEditor.h"
#include "io/LocaleFiles.h"
#include "io/LocaleSystem.h"
#include "io/MemoryStream.h"
#include "io/XmlNode.h"

#include "support/LogCapture.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <utf8.h>

#include <filesystem>
#include <iterator>
#include <fstream>
#include <limits>

using namespace Tarvo;

namespace
{
// Root of the fixture tree. The helpers below append "/locale/Game" and "/fonts/Game" to it, so
// texts and font scripts come from separate game roots.
const std::string kFixtures = TARVO_TEST_FIXTURES;

// The stream gets the text's length explicitly, so the terminating NUL is not part of it and a
// script cut off in the middle ends exactly where the text ends.
std::shared_ptr<IStreamReader> FromText(const std::string& text)
{
    return std::make_shared<CMemoryStreamReader>(reinterpret_cast<const uint8_t*>(text.data()),
                                                 uint32_t(text.size()), "memory.kelmfont");
}

// The options are wrapped in a Config root because an XML document needs a single root element. A
// parse error marks the calling test as failed but does not stop it, since a helper that returns a
// value cannot use ASSERT.
std::shared_ptr<IConfig> Settings(const std::string& options)
{
    bool ok = false;
    std::shared_ptr<IXMLNode> document = LoadXML(FromText("<Config>" + options + "</Config>"), 0, &ok);
    EXPECT_TRUE(ok);
    return std::make_shared<CConfig>(document);
}

// The locale system over the fixture dictionaries in one language.
std::shared_ptr<ILocaleSystem> LocaleIn(const std::string& language)
{
    SLocaleServices services;
    services.files = std::make_shared<CFolderLocaleFiles>(kFixtures + "/locale/Game", language);
    std::shared_ptr<ILocaleSystem> locale = CLocaleSystem::Create(services);
    // The dictionaries go in before the system is handed out: a registry takes its characters from
    // the texts, so these must be present when a script is read.
    locale->LoadDictionaries("text.xml");
    return locale;
}

// Sets the file service alone. Locale system, config and device stay unset, and a test that needs
// one adds it to the returned structure before giving it to a registry.
SFontServices FontServices(const std::string& language = "en")
{
    SFontServices services;
    services.files = std::make_shared<CFolderLocaleFiles>(kFixtures + "/fonts/Game", language);
    return services;
}

// Both ends are included, so 0x20 to 0x2AF checks 656 codes. The first gap ends the search, and a
// range whose first code lies above the last counts as present.
bool HasRange(const std::set<int>& characters, int first, int last)
{
    for (int code = first; code <= last; ++code)
    {
        if (characters.count(code) == 0)
            return false;
    }
    return true;
}
} // namespace

TEST(FontRegistry, GermanBlockAndGermanLettersFromTheDictionary)
{
    // This code lies far above 0x2AF, the end of the range that fonts get in any case, so finding
    // it proves that the dictionary's characters were added.
    const int capitalSharpS = 0x1E9E; // only in the German dictionary

    CFontRegistry german(FontServices());
    SFontServices services = FontServices();
    services.localeSystem = LocaleIn("de");
    // Replaces the services given to the constructor, which had no locale system. This has to come
    // before LoadFonts, because the character set is put together while scripts are read.
    german.SetServices(services);
    Tarvo::Test::LogCapture log;
    german.LoadFonts("fonts.kelmfont", "de", 1.0f);

    SFontDesc title;
    ASSERT_TRUE(german.GetFontDesc("Title", title));
    EXPECT_EQ(title.source, "arial_de.ttf");
    EXPECT_EQ(title.size, 22);
    EXPECT_EQ(title.genSize, 20);
    // The general Title has a shadow, as the Italian test below shows. Its absence here means that
    // a later definition replaces the earlier one whole instead of being merged into it.
    EXPECT_FALSE(title.hasShadow);
    // Title came from the engine's script, then the game's, then the German block.
    EXPECT_EQ(log.Count("Font title already exist! Changing to new one!"), 2u);

    std::set<int> characters;
    // The character index is asked by source file and generated size, so the key is 20 (genSize)
    // and not 22 (size).
    ASSERT_TRUE(german.GetFontCharacters("arial_de.ttf", 20, characters));
    EXPECT_EQ(characters.count(capitalSharpS), 1u);
    EXPECT_TRUE(HasRange(characters, 0x20, 0x2AF));
    // 0x1F is the code just before the fixed range, which pins its lower end at the space
    // character.
    EXPECT_EQ(characters.count(0x1F), 0u);

    // The same scripts over the English texts: no German letter.
    CFontRegistry english;
    // Only the locale system changes between the two registries. The file service is the same, so
    // a difference in characters must come from the texts.
    services.localeSystem = LocaleIn("en");
    english.SetServices(services);
    english.LoadFonts("fonts.kelmfont", "en", 1.0f);
    ASSERT_TRUE(english.GetFontDesc("title", title));
    EXPECT_EQ(title.source, "arial.ttf");
    // GetFontCharacters adds to the set it is given. Without this call the German letter from the
    // first registry would still be there and the count of 0 below would fail.
    characters.clear();
    ASSERT_TRUE(english.GetFontCharacters("arial.ttf", 24, characters));
    EXPECT_EQ(characters.count(capitalSharpS), 0u);
    EXPECT_EQ(characters.count(0x20AC), 1u); // the euro sign of the English texts
}

TEST(FontRegistry, AttributesOfTheGameScript)
{
    CFontRegistry registry(FontServices());
    // Reads this one script. LoadFonts would also read the engine's script, and its "console" font
    // would then appear among the names.
    ASSERT_TRUE(registry.LoadFontScript("fonts.kelmfont", "it", 1.0f));
    // Names come back in lower case and sorted. The fonts "nested" and "frenchonly", asked for
    // further down, must not appear for Italian.
    EXPECT_EQ(registry.GetFontNames(), (std::vector<std::string>{"body", "plain", "title"}));

    SFontDesc title;
    ASSERT_TRUE(registry.GetFontDesc("TITLE", title));
    EXPECT_EQ(title.source, "arial.ttf");
    EXPECT_EQ(title.size, 24);
    EXPECT_EQ(title.genSize, 24);
    EXPECT_TRUE(title.hasShadow);
    EXPECT_EQ(title.shadowOffset, vec2(1.0f, 2.0f));
    EXPECT_EQ(title.shadowColor, color(0.1f, 0.2f, 0.3f, 0.5f));
    EXPECT_FALSE(title.hasLineHeight || title.hasAscender || title.hasDescender || title.dynamic);

    SFontDesc body;
    ASSERT_TRUE(registry.GetFontDesc("body", body));
    EXPECT_EQ(body.size, 16);
    EXPECT_EQ(body.genSize, 20);
    EXPECT_TRUE(body.hasLineHeight && body.hasAscender && body.hasDescender && body.dynamic);
    EXPECT_EQ(body.lineHeight, 18);
    EXPECT_EQ(body.ascender, 14);
    EXPECT_EQ(body.descender, -4);
    EXPECT_EQ(body.shadowColor, color(0.0f, 0.0f, 0.0f, 1.0f));

    SFontDesc plain;
    ASSERT_TRUE(registry.GetFontDesc("Plain", plain));
    EXPECT_EQ(plain.size, 12);
    EXPECT_EQ(plain.genSize, 12);
    EXPECT_FALSE(registry.GetFontDesc("nested", plain));
    EXPECT_FALSE(registry.GetFontDesc("frenchonly", plain));

    // Without a German block for Italian, Title keeps the general definition;
    // the French block adds its own font only for French.
    ASSERT_TRUE(registry.LoadFontScript("fonts.kelmfont", "FR", 1.0f));
    EXPECT_TRUE(registry.GetFontDesc("FrenchOnly", plain));
    // The second load went into the same registry, so this also shows a replacement across two
    // calls: the source changes from arial.ttf to arial_fr.ttf.
    ASSERT_TRUE(registry.GetFontDesc("title", title));
    EXPECT_EQ(title.source, "arial_fr.ttf");
}

TEST(FontRegistry, SizesAndShadowsFromAttributes)
{
    // A missing, unreadable or zero size becomes 12. A missing, unreadable or zero gensize is
    // worked out as size times factor, while a usable one is kept whatever the factor is: gensize
    // 20 stays 20 at factor 0.5.
    const struct
    {
        const char* font;
        float factor;
        int size;
        // The expected values fit adding 0.5 and cutting off toward zero: 12 x 0.46875 = 5.625
        // gives 6, and -5 x 1 gives -4.5 and so -4. A product too large for an int stops at the
        // largest int, as 2147483647 x 2 does.
        int genSize;
        // A shadow exists when the offset is given and is not zero in both parts: "0:1" makes one,
        // while "0:0" or no attribute at all makes none.
        bool shadow;
    } cases[] = {
        {R"(<font name="f" source="a.ttf"/>)", 0.46875f, 12, 6, false},
        {R"(<font name="f" size="24" gensize="20"/>)", 0.5f, 24, 20, false},
        {R"(<font name="f" size="24" gensize="0"/>)", 0.5f, 24, 12, false},
        {R"(<font name="f" size="abc" gensize="x"/>)", 2.0f, 12, 24, false},
        {R"(<font name="f" size="0" shadowoffset="0:0"/>)", 1.0f, 12, 12, false},
        {R"(<font name="f" size="-5" shadowoffset="0:1"/>)", 1.0f, -5, -4, true},
        {R"(<font name="f" size="2147483647"/>)", 2.0f, std::numeric_limits<int>::max(),
         std::numeric_limits<int>::max(), false},
    };
    for (const auto& c : cases)
    {
        // A new registry for each row, because the rows all define the same font. A description
        // left from the row before could otherwise hide a font that failed to load.
        CFontRegistry registry;
        ASSERT_TRUE(registry.LoadFontScript(FromText(std::string("<fontscript>") + c.font + "</fontscript>"),
                                            "", c.factor))
            << c.font;
        SFontDesc desc;
        // The script calls the font "f". Asking for "F" checks that names are looked up without
        // regard to case.
        ASSERT_TRUE(registry.GetFontDesc("F", desc)) << c.font;
        EXPECT_EQ(desc.size, c.size) << c.font;
        EXPECT_EQ(desc.genSize, c.genSize) << c.font;
        EXPECT_EQ(desc.hasShadow, c.shadow) << c.font;
    }
}

TEST(FontRegistry, ScriptsThatAddNothing)
{
    CFontRegistry registry;
    // The result tells whether the script was accepted, not whether it brought fonts. Here the
    // only font sits in a German block while English is loaded, so the call succeeds and adds
    // nothing.
    EXPECT_TRUE(registry.LoadFontScript(
        FromText(R"(<fontscript><language name="de"><font name="x"/></language></fontscript>)"), "en", 1.0f));
    // The root element must be "fontscript". Another root is refused as a whole, even though it
    // holds a well-formed font element.
    EXPECT_FALSE(registry.LoadFontScript(FromText(R"(<fonts><font name="x"/></fonts>)"), "en", 1.0f));
    // The text ends inside the font's tag. The root was already read, so the script still counts
    // as accepted, but the unfinished font is dropped.
    EXPECT_TRUE(registry.LoadFontScript(FromText(R"(<fontscript><font name="x")"), "en", 1.0f));
    EXPECT_FALSE(registry.LoadFontScript(std::shared_ptr<IStreamReader>(), "en", 1.0f));
    // This registry was made without a file service, so opening a script by name must fail cleanly
    // in that state too.
    EXPECT_FALSE(registry.LoadFontScript("missing.kelmfont", "en", 1.0f));
    EXPECT_TRUE(registry.GetFontNames().empty());
}

TEST(FontRegistry, AScriptWithAnXmlErrorKeepsTheFontsBeforeIt)
{
    Tarvo::Test::LogCapture log;
    CFontRegistry registry;
    EXPECT_TRUE(registry.LoadFontScript(
        FromText(R"(<fontscript><font name="A" size="10"/><language name="en"><font name="b"/></language>)"
                 R"(<font name="c" size=9/><font name="d"/></fontscript>)"),
        "en", 1.0f));
    // The value of size in font "c" has no quotes, which ends the reading there. "a" and the font
    // of the matching language block were complete by then and stay. "c" is not taken over, and
    // "d" is never reached.
    EXPECT_EQ(registry.GetFontNames(), (std::vector<std::string>{"a", "b"}));
    SFontDesc a;
    ASSERT_TRUE(registry.GetFontDesc("a", a));
    EXPECT_EQ(a.size, 10);
    EXPECT_TRUE(log.Contains("doesn't have apostrof in value"));

    // A scaled copy of such a script would lose the fonts after the error: none is written.
    Tarvo::Test::TempDir temp;
    std::filesystem::create_directories(temp / "Game");
    std::filesystem::create_directories(temp / "out");
    {
        // The inner block closes the file at its end, so the whole text is on disk before the
        // scaler opens it.
        std::ofstream script(temp / "Game/broken.kelmfont");
        script << R"(<fontscript><font name="a" size="20"/><font name="b" size=20/></fontscript>)";
    }
    SFontServices services;
    services.files = std::make_shared<CFolderLocaleFiles>(temp / "Game");
    CFontRegistry scaler(services);
    // Loading accepts the fonts read before an error, but scaling refuses the same kind of script,
    // although "a" could be read. The check after this one shows that no partial file is left
    // either.
    EXPECT_FALSE(scaler.ScaleFontScript("broken.kelmfont", temp / "out", 1.5f));
    EXPECT_FALSE(std::filesystem::exists(temp / "out/broken.kelmfont"));
}

TEST(FontRegistry, FontsShareOneCharacterSetHoweverManyTheTextsUse)
{
    // Texts that use a hundred thousand code points and many fonts of distinct
    // files: one set serves every font and every index entry.
    std::string text;
    size_t used = 0;
    for (uint32_t code = 0x4E00; code < 0x4E00 + 100000; ++code)
    {
        // Surrogates are not valid code points and utf8::append throws on them. Leaving out these
        // 2048 codes makes used 100000 - 2048 = 97952.
        if (code >= 0xD800 && code <= 0xDFFF)
            continue;
        utf8::append(char32_t(code), std::back_inserter(text));
        ++used;
    }
    SLocaleServices localeServices;
    const std::shared_ptr<ILocaleSystem> locale = CLocaleSystem::Create(localeServices);
    ASSERT_TRUE(locale);
    // No dictionary is loaded here. The one text set through the editor is the only source of
    // characters beyond the fixed range.
    locale->GetLocaleEditor()->SetText("ALL", text);
    SFontServices services;
    services.localeSystem = locale;
    CFontRegistry registry(services);
    std::string script = "<fontscript>";
    // Each font has its own source file, so the index gets 300 separate entries. A copy of the set
    // for each of them would mean almost 30 million elements.
    const int fonts = 300;
    for (int i = 0; i < fonts; ++i)
        script += "<font name=\"f" + std::to_string(i) + "\" source=\"s" + std::to_string(i) + ".ttf\"/>";
    script += "</fontscript>";
    ASSERT_TRUE(registry.LoadFontScript(FromText(script), "", 1.0f));
    // A second script read with the same texts keeps the same set.
    ASSERT_TRUE(registry.LoadFontScript(FromText(R"(<fontscript><font name="late" source="s0.ttf"/></fontscript>)"),
                                        "", 1.0f));

    SFontDesc first;
    ASSERT_TRUE(registry.GetFontDesc("f0", first));
    ASSERT_TRUE(first.characters);
    // The two parts can simply be added, because the texts start at 0x4E00, above the fixed range,
    // so no code is counted twice: 97952 + 656 = 98608.
    EXPECT_EQ(first.characters->size(), used + (0x2AF - 0x20 + 1));
    EXPECT_EQ(first.characters->count(0x4E00), 1u);
    EXPECT_TRUE(HasRange(*first.characters, 0x20, 0x2AF));
    for (const std::string& name : registry.GetFontNames())
    {
        SFontDesc desc;
        ASSERT_TRUE(registry.GetFontDesc(name, desc));
        // Compares the pointers and not the contents: equal copies would pass a comparison by
        // value but would not be shared. "late" from the second script is among the names too.
        EXPECT_EQ(desc.characters.get(), first.characters.get()) << name;
    }
    // Every index entry answers with the whole set.
    std::set<int> characters;
    // The fonts have no size attribute, so at factor 1 their generated size is the default 12,
    // which is the size to ask the index for.
    ASSERT_TRUE(registry.GetFontCharacters("s" + std::to_string(fonts - 1) + ".ttf", 12, characters));
    EXPECT_EQ(characters, *first.characters);
}

TEST(FontRegistry, DeviceChoosesScriptAndFactor)
{
    const struct
    {
        const char* device;
        const char* titleSource;
        int titleGenSize;
        // The iphone4 row has its own script in place of FONT_FILE, so Plain is missing. Its Title
        // shows the rounding: 24 x 0.9375 = 22.5 gives 23. In the other rows Title's generated
        // size stays 20 whatever the factor, and Plain shows the factor.
        int plainGenSize; // -1: Plain not loaded
    } cases[] = {
        {"iphone4", "phone.ttf", 23, -1}, // the device's own script, 24 x 0.9375
        {"iphone", "arial.ttf", 20, 6},   // FONT_FILE; Plain 12 x 0.46875
        {"windows", "arial.ttf", 20, 12},
        {nullptr, "arial.ttf", 20, 12},
    };
    for (const auto& c : cases)
    {
        SFontServices services = FontServices("de");
        services.config = Settings(R"(<OPTION NAME="FONT_FILE">fonts.kelmfont</OPTION>)");
        if (c.device != nullptr)
            services.device = CreateDeviceTypeInfo(1, c.device, c.device, {}, 2);
        CFontRegistry registry(services);
        // With an empty script name the config and the device decide. The language and factor
        // passed here must have no effect: a factor of 5 would turn Plain's 12 into 60.
        registry.LoadFonts("", "ignored", 5.0f);
        SFontDesc desc;
        ASSERT_TRUE(registry.GetFontDesc("console", desc)) << "kelm.kelmfont is always read";
        ASSERT_TRUE(registry.GetFontDesc("title", desc));
        // German is the file system's language, so its block applies to fonts.kelmfont.
        const std::string source = std::string(c.titleSource) == "arial.ttf" ? "arial_de.ttf" : c.titleSource;
        EXPECT_EQ(desc.source, source) << (c.device ? c.device : "no device");
        EXPECT_EQ(desc.genSize, c.titleGenSize);
        EXPECT_EQ(registry.GetFontDesc("plain", desc), c.plainGenSize >= 0);
        // When Plain is missing, desc still holds Title from the lookup before, so its size may be
        // compared only if Plain was expected.
        if (c.plainGenSize >= 0)
        {
            EXPECT_EQ(desc.genSize, c.plainGenSize) << (c.device ? c.device : "no device");
        }
    }

    // Without FONT_FILE only the engine's script is read.
    SFontServices services = FontServices();
    CFontRegistry registry(services);
    registry.LoadFonts("", "", 1.0f);
    EXPECT_EQ(registry.GetFontNames(), (std::vector<std::string>{"console", "title"}));
}

TEST(FontRegistry, EditsKeepTheCharacterIndex)
{
    CFontRegistry registry;
    ASSERT_TRUE(registry.LoadFontScript(FromText(R"(<fontscript><font name="A" source="a.ttf" size="10"/>)"
                                                 R"(</fontscript>)"),
                                        "", 1.0f));
    // The characters are left unset. AddFont fills them in itself, with 0x20 to 0x7E, since this
    // registry has no texts to draw on.
    SFontDesc added;
    added.source = "b.ttf";
    added.genSize = 8;
    EXPECT_TRUE(registry.AddFont("Custom", added));
    // The same name in other letters is a duplicate and is refused. AddFont does not replace a
    // font as a script's second definition does.
    EXPECT_FALSE(registry.AddFont("CUSTOM", added));
    SFontDesc custom;
    ASSERT_TRUE(registry.GetFontDesc("custom", custom));
    EXPECT_TRUE(HasRange(*custom.characters, 0x20, 0x7E));
    EXPECT_EQ(custom.characters->count(0x7F), 0u);
    // A script's font name is stored in lower case ("A" became "a"), while AddFont keeps the
    // spelling. The order ignores case: by plain character codes "Custom" would come before "a".
    EXPECT_EQ(registry.GetFontNames(), (std::vector<std::string>{"a", "Custom"}));
    // AddFont does not index; fonts read afterwards start from the rebuilt,
    // smaller set.
    std::set<int> characters;
    EXPECT_FALSE(registry.GetFontCharacters("b.ttf", 8, characters));
    ASSERT_TRUE(registry.LoadFontScript(
        FromText(R"(<fontscript><font name="Late" source="c.ttf"/></fontscript>)"), "", 1.0f));
    SFontDesc late;
    ASSERT_TRUE(registry.GetFontDesc("late", late));
    EXPECT_EQ(late.characters->count(0x7E), 1u);
    EXPECT_EQ(late.characters->count(0xC4), 0u);

    // Updating keeps the font's own characters and indexes them under the new file.
    SFontDesc updated;
    updated.source = "d.ttf";
    updated.genSize = 30;
    // These characters must not reach the font. They are given so that the checks below can tell
    // the font's own set from the one passed in.
    updated.characters = std::make_shared<const std::set<int>>(std::set<int>{1, 2, 3});
    EXPECT_TRUE(registry.UpdateFont("A", updated));
    EXPECT_FALSE(registry.UpdateFont("missing", updated));
    SFontDesc a;
    ASSERT_TRUE(registry.GetFontDesc("a", a));
    EXPECT_EQ(a.source, "d.ttf");
    EXPECT_EQ(a.characters->count(1), 0u);
    EXPECT_EQ(a.characters->count(0xC4), 1u);
    characters = {-1};
    ASSERT_TRUE(registry.GetFontCharacters("d.ttf", 30, characters));
    EXPECT_EQ(characters.count(-1), 1u); // added to, not replaced
    EXPECT_EQ(characters.count(0xC4), 1u);

    // A removed font's characters stay indexed; the file name's case counts there.
    EXPECT_TRUE(registry.RemoveFont("A"));
    EXPECT_FALSE(registry.RemoveFont("a"));
    // The index entry made when the script was read outlives both the move to d.ttf and the
    // removal, so characters can be found for a file that no font uses any more.
    EXPECT_TRUE(registry.GetFontCharacters("a.ttf", 10, characters));
    EXPECT_FALSE(registry.GetFontCharacters("A.TTF", 10, characters));
}

TEST(FontRegistry, FontKeys)
{
    SFontDesc desc;
    desc.source = "fonts/Arial.Bold.ttf";
    desc.genSize = -24;
    // The key is the source in capitals with dots turned into underscores, then an underscore and
    // the generated size with its sign. The slash stays as it is.
    EXPECT_EQ(CFontRegistry::MakeFontKey(desc), "FONTS/ARIAL_BOLD_TTF_-24");
    desc.source = "arial.ttf";
    desc.genSize = 24;
    EXPECT_EQ(CFontRegistry::MakeFontKey(desc), "ARIAL_TTF_24");
}

TEST(FontRegistry, ScaledCopyOfAScript)
{
    Tarvo::Test::TempDir temp;
    std::filesystem::create_directories(temp / "Game");
    std::filesystem::create_directories(temp / "out");
    {
        std::ofstream script(temp / "Game/scale.kelmfont");
        script << R"(<fontscript><font name="a" size="20"/><font name="b" size="20" gensize="7"/>)"
               << R"(<font name="c"/><language name="xx"><font name="d" size="10"/></language>)"
               << R"(<other size="20"/></fontscript>)";
    }
    SFontServices services;
    services.files = std::make_shared<CFolderLocaleFiles>(temp / "Game");
    CFontRegistry registry(services);
    ASSERT_TRUE(registry.ScaleFontScript("scale.kelmfont", temp / "out", 1.5f));

    auto reader = std::make_shared<CStreamReader>(temp / "out/scale.kelmfont");
    ASSERT_TRUE(reader->Initialize(true));
    bool ok = false;
    std::shared_ptr<IXMLNode> document = LoadXML(reader, 0, &ok);
    ASSERT_TRUE(ok);
    // A font with a size and no gensize gets size times factor: 20 x 1.5 = 30.
    EXPECT_STREQ(document->GetChild(0)->GetAttribute("gensize"), "30");
    EXPECT_STREQ(document->GetChild(1)->GetAttribute("gensize"), "7");
    // Without a size there is nothing to scale, so 0 is written. On loading, a gensize of 0 counts
    // as not given, and the size is worked out then.
    EXPECT_STREQ(document->GetChild(2)->GetAttribute("gensize"), "0");
    // Language blocks are scaled whatever their language is: 10 x 1.5 = 15. The "other" element
    // has a size as well but is no font and stays unchanged.
    EXPECT_STREQ(document->GetChild(3)->GetChild(0)->GetAttribute("gensize"), "15");
    EXPECT_FALSE(document->GetChild(4)->HasAttribute("gensize"));

    // The target folder is not created on demand. A missing folder and a missing script both give
    // false.
    EXPECT_FALSE(registry.ScaleFontScript("scale.kelmfont", temp / "no/such/folder", 1.5f));
    EXPECT_FALSE(registry.ScaleFontScript("missing.kelmfont", temp / "out", 1.5f));
}

TEST(FontRegistry, FontCountIsBounded)
{
    std::string script = "<fontscript>";
    for (size_t i = 0; i < kMaxFonts + 5; ++i)
        script += "<font name=\"f" + std::to_string(i) + "\" source=\"s" + std::to_string(i) + ".ttf\"/>";
    script += "<font name=\"f0\" source=\"again.ttf\"/></fontscript>";
    Tarvo::Test::LogCapture log;
    CFontRegistry registry;
    ASSERT_TRUE(registry.LoadFontScript(FromText(script), "", 1.0f));
    EXPECT_EQ(registry.GetFontNames().size(), kMaxFonts);
    // The five fonts beyond the limit are turned down one by one, each with its own message, while
    // the load as a whole succeeds. "f0" at the end is already registered, so it needs no new
    // place and causes no sixth message.
    EXPECT_EQ(log.Count("is not registered"), 5u);
    SFontDesc desc;
    ASSERT_TRUE(registry.GetFontDesc("f0", desc)); // a redefinition still replaces
    EXPECT_EQ(desc.source, "again.ttf");
}
