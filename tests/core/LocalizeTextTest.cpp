// Text keys resolved through the running core: game.json values for "json:"
// keys, dictionary texts for the others, and the key itself when either is
// missing.
#include "GameFolderFixture.h"
#include "core/Kelm.h"
#include "core/LocalizeText.h"
#include "io/Json.h"
#include "io/LocaleEditor.h"
#include "io/LocaleSystem.h"
#include "support/LogCapture.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

using namespace Tarvo;

namespace
{
class LocalizeTextTest : public Tarvo::Test::GameFolderFixture
{
};

// One expected lookup. An unresolved key still has text in "out": the key itself, or the caller's
// old string for the empty key.
struct Case
{
    const char* key;
    bool resolved;
    const char* out;
};

void ExpectCases(const Case* begin, const Case* end)
{
    for (const Case* c = begin; c != end; ++c)
    {
        // The output starts with a marker, so a call that writes nothing shows up. The empty key
        // returns false and leaves "unchanged", while "MISSING" returns false but writes
        // "MISSING".
        std::string out = "unchanged";
        EXPECT_EQ(LocalizeText(c->key, out), c->resolved) << c->key;
        EXPECT_EQ(out, c->out) << c->key;
    }
}
} // namespace

TEST_F(LocalizeTextTest, WithoutACoreEveryKeyStaysItself)
{
    Tarvo::Test::LogCapture log;
    const Case cases[] = {
        {"json:game.title", false, "json:game.title"},
        {"HELLO", false, "HELLO"},
    };
    ExpectCases(std::begin(cases), std::end(cases));
}

TEST_F(LocalizeTextTest, JsonKeysReadGameJsonAndOtherKeysTheDictionary)
{
    MakeMainPackages({{"project_test.kelmproject", Tarvo::Test::kOneProjectXml}});
    CKelm* core = Start();
    ASSERT_NE(core, nullptr);
    auto json = std::dynamic_pointer_cast<CJSONManager>(core->GetJSONManager());
    ASSERT_TRUE(json);
    const std::string document = R"({"title":{"en":"Hello","de":"Hallo"},"url":"https://example.org"})";
    json->AddDocument(CJSONParser().ParseDocument(document.data(), document.size()));
    const std::shared_ptr<ILocaleSystem> locale = core->GetLocaleSystem();
    ASSERT_TRUE(locale);
    // The dictionary text holds a json reference, so one lookup passes through both sources:
    // $(json:title) becomes "Hallo" and the result is "Guten Tag, Hallo!".
    locale->GetLocaleEditor()->SetText("GREETING", "Guten Tag, $(json:title)!");

    const Case cases[] = {
        {"json:title", true, "Hallo"}, // the current language's value
        {"json:url", true, "https://example.org"},
        {"json:missing", false, "json:missing"},
        {"json:", false, "json:"},
        {"GREETING", true, "Guten Tag, Hallo!"},
        {"MISSING", false, "MISSING"},
        {"JSON:title", false, "JSON:title"}, // the prefix is exact
        {"", false, "unchanged"},
    };
    // Both tables run through the same check. The streamed key names the row that failed, since
    // the loop goes on after a mismatch.
    ExpectCases(std::begin(cases), std::end(cases));

    // The key given as characters and a length.
    std::string out;
    // Eight characters cover just "GREETING". Reading on to the terminator would look up "GREETING
    // and more" and fail.
    EXPECT_TRUE(LocalizeText("GREETING and more", 8, out));
    EXPECT_EQ(out, "Guten Tag, Hallo!");
    // "json:title" is ten characters, so the semicolon must stay outside the key on the json path
    // too.
    EXPECT_TRUE(LocalizeText("json:title;", 10, out));
    EXPECT_EQ(out, "Hallo");
}
