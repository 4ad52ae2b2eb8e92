// Web addresses opened for the player, with a recording opener in place of
// the desktop's (no browser starts): what reaches the opener, the game.json
// path that names an address, and the texts that are refused with an error
// line and start nothing. The action is done whatever became of the address.
#include "ActionTestSupport.h"

#include "core/Kelm.h"
#include "io/Json.h"
#include "support/Files.h"
#include "support/LogCapture.h"
#include "support/RecordingOpener.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace Tarvo;
using namespace Tarvo::Test;

namespace
{
class OpenURLActionTest : public ActionFixture
{
protected:
    void SetUp() override
    {
        ActionFixture::SetUp();
        // The game's settings name their values by the whole path.
        WriteFile(m_dir.Path() / "game.json", R"json({
  "links.page_1": "https://example.invalid/from/json?x=1&y",
  "links.bad": "javascript:alert(1)",
  "links.empty": ""
})json");
        CKelm::GetServiceSlots().jsonManager =
            std::make_shared<CJSONManager>((m_dir.Path() / "game.json").string());
    }
    bool Open(const std::string& url)
    {
        const auto action = Make("Link" + std::to_string(++m_made), "COpenURLAction");
        SetText(*action, "URL", url);
        return action->AsActionLogic()->FireAction();
    }

    TempDir m_dir;
    RecordingOpener m_opener;
    int m_made = 0;
};

TEST_F(OpenURLActionTest, AnAddressReachesTheOpenerAsOneArgument)
{
    for (const char* address : {"https://example.invalid/a?b=1&c", "HTTP://Example.Invalid:8080/x#top",
                                "http://user@example.invalid/", "http://[::1]/"})
    {
        SCOPED_TRACE(address);
        RecordingOpener opener;
        EXPECT_TRUE(Open(address));
        const auto starts = opener.WaitForStarts(1);
        ASSERT_EQ(starts.size(), 1u);
        EXPECT_EQ(starts[0], (std::vector<std::string>{"1", address}));
    }
}

TEST_F(OpenURLActionTest, AGameJsonPathOpensTheAddressStoredThere)
{
    EXPECT_TRUE(Open("links.page_1"));
    const auto starts = m_opener.WaitForStarts(1);
    ASSERT_EQ(starts.size(), 1u);
    EXPECT_EQ(starts[0], (std::vector<std::string>{"1", "https://example.invalid/from/json?x=1&y"}));

    // What game.json holds is checked like any address; an empty entry leaves the field's own text.
    LogCapture log;
    EXPECT_TRUE(Open("links.bad"));
    EXPECT_TRUE(log.Contains("Refusing to open \"javascript:alert(1)\""));
    EXPECT_TRUE(Open("links.empty"));
    EXPECT_TRUE(log.Contains("Refusing to open \"links.empty\""));
    EXPECT_EQ(m_opener.Starts().size(), 1u);
}

TEST_F(OpenURLActionTest, OtherTextsStartNothingAndLogAnErrorNamingTheAction)
{
    const std::string tooLong = "https://example.invalid/" + std::string(2048, 'a');
    const std::string longest = "https://example.invalid/" + std::string(2048 - 24, 'a');
    ASSERT_EQ(longest.size(), 2048u);
    const std::vector<std::string> refused = {"file://localhost/x",
                                              "javascript:x",
                                              "-h",
                                              "ftp://x",
                                              "http://",
                                              "https://",
                                              "http:///path",
                                              "http://:80/",
                                              "https//example.invalid",
                                              "http://exa mple.invalid/",
                                              "http://example.invalid/\nx",
                                              std::string("http://example.invalid/\0x", 25),
                                              "mailto:a@example.invalid",
                                              tooLong};
    for (const std::string& text : refused)
    {
        SCOPED_TRACE(text.substr(0, 40));
        LogCapture log;
        EXPECT_TRUE(Open(text)) << "the list goes on";
        EXPECT_EQ(log.Count("Refusing to open"), 1u);
        EXPECT_TRUE(log.Contains("Link" + std::to_string(m_made) + ": Refusing to open"));
    }
    EXPECT_TRUE(m_opener.Starts().empty());

    // An empty address (no game.json text either) opens nothing, silently.
    {
        LogCapture log;
        EXPECT_TRUE(Open(""));
        EXPECT_EQ(log.Count("Refusing to open"), 0u);
        EXPECT_TRUE(m_opener.Starts().empty());
    }

    // The longest address allowed still opens.
    EXPECT_TRUE(Open(longest));
    EXPECT_EQ(m_opener.WaitForStarts(1).size(), 1u);
}

TEST_F(OpenURLActionTest, TheActionIsDoneAlsoWhenTheOpenerDoesNotStart)
{
    const std::string previous = Platform::SetShellOpenProgram("tarvo-no-such-opener");
    EXPECT_TRUE(Open("https://example.invalid/"));
    Platform::SetShellOpenProgram(previous);
    EXPECT_TRUE(m_opener.Starts().empty());
}
} // namespace
