// The tooling reports of the resource information manager: the hidden-object
// items table with its pictures, the missing texts and the spreadsheet of the
// used texts in dictionary order.
#include "ResourcesCoreFixture.h"

#include "io/MemoryStream.h"
#include "resources/ResourceInformationManager.h"

#include "support/Files.h"

#include <gtest/gtest.h>

#include <map>

namespace Tarvo::Test
{
namespace
{
// Each test starts with an empty m_texts, an m_manager whose text lookup reads that map, and
// reports that go to a "dumps" folder under m_dir. The helpers only build paths there and read
// back what the manager wrote.
class ResourceReports : public ResourcesCoreFixture
{
protected:
    void SetUp() override
    {
        ResourcesCoreFixture::SetUp();
        // The lambda captures this and searches m_texts at call time, so a test can fill the map
        // after SetUp has run. A missing key returns false and leaves text untouched.
        m_manager.SetTextLookup(
            [this](const std::string& key, std::string& text)
            {
                const auto found = m_texts.find(key);
                if (found == m_texts.end())
                    return false;
                text = found->second;
                return true;
            });
    }
    std::string Dumps() const { return (m_dir.Path() / "dumps").string(); }
    std::string Report(const std::string& name) const { return ReadFile(m_dir.Path() / "dumps" / name); }

    CResourceInformationManager m_manager;
    std::map<std::string, std::string> m_texts;
};
} // namespace

TEST_F(ResourceReports, HiddenObjectItemsOneRowPerItemAndTheirPictures)
{
    Write("cup.png", "cup-pixels");
    Mount();
    m_texts = {{"ITEM_CUP", "Cup & <saucer>"}};
    // Keys and images pair up by index. The second pair repeats the first and adds no row, while
    // the fourth has the same key with another path and keeps its own, so four pairs give three
    // rows. ITEM_KEY has no text and gets an empty cell.
    const std::vector<std::string> keys{"ITEM_CUP", "ITEM_CUP", "ITEM_KEY", "ITEM_CUP"};
    const std::vector<std::string> images{"cup.png", "cup.png", "key.png", "../cup.png"};
    ASSERT_TRUE(m_manager.WriteHOItemsReport(keys, images, true, Dumps()));

    const std::string head = "<html><head><meta http-equiv=\"Content-Type\" content=\"text/html; charset=utf-8\">"
                             "</head><body><table border=\"1\" CELLPADDING=\"1\" CELLSPACING=\"0\">\n";
    // The text is escaped for HTML, and a picture is named by its last path part with a leading
    // underscore: "../cup.png" becomes "images/_cup.png", the same target as "cup.png".
    EXPECT_EQ(Report("hoItems.html"),
              head + "<tr><td>ITEM_CUP</td><td>Cup &amp; &lt;saucer&gt;</td><td><img src=\"images/_cup.png\" /></td></tr>\n"
                     "<tr><td>ITEM_KEY</td><td></td><td><img src=\"images/_key.png\" /></td></tr>\n"
                     "<tr><td>ITEM_CUP</td><td>Cup &amp; &lt;saucer&gt;</td><td><img src=\"images/_cup.png\" /></td></tr>\n"
                     "</table></body></html>");
    EXPECT_EQ(Report("images/_cup.png"), "cup-pixels");
    // A picture the data lacks is not copied; nothing lands outside "images".
    EXPECT_FALSE(std::filesystem::exists(m_dir.Path() / "dumps" / "images" / "_key.png"));
    // This is where "images/../_cup.png" would resolve if the parent step survived in the target
    // name.
    EXPECT_FALSE(std::filesystem::exists(m_dir.Path() / "dumps" / "_cup.png"));
}

TEST_F(ResourceReports, MissingTextsAndTheUsedTextsSpreadsheetInDictionaryOrder)
{
    const std::string cell = "<Cell><Data ss:Type=\"String\">";
    // KEY_B stands before KEY_A here, so the expected rows can match neither an alphabetical sort
    // nor the order of the used keys passed below.
    Write("text.xml", "<Workbook><Row>" + cell + "CORRUPTED_DATA</Data></Cell></Row><Row>" + cell +
                          "KEY_B</Data></Cell></Row><Row>" + cell + "KEY_A</Data></Cell></Row><Row>" + cell +
                          "GAME_TITLE</Data></Cell></Row></Workbook>");
    Mount();
    // CORRUPTED_DATA is in the file but not in the dictionaries; KEY_C in neither.
    m_texts = {{"KEY_A", "a & \"<b>\""}, {"KEY_B", "b"}, {"GAME_TITLE", "Title"}, {"KEY_C", "c"}};
    const std::vector<std::string> lines{"<h4>File: room1.kelmmap</h4>", "<b>KEY_X</b> (Room1.Sign)</br>"};
    ASSERT_TRUE(m_manager.WriteTextReports({"KEY_A", "KEY_B", "KEY_C"}, lines, Dumps()));

    // The lines follow the heading in the order given, with their tags unescaped and no separator
    // added.
    EXPECT_EQ(Report("missingTexts.html"),
              "<h3>Missing texts</h3><h4>File: room1.kelmmap</h4><b>KEY_X</b> (Room1.Sign)</br>");
    EXPECT_EQ(Report("usedSoundsAndMusic.html"), "<h3>Used sounds and music</h3>");

    const std::string sheet = Report("usedTexts.xml");
    const std::string prolog = "<?xml version=\"1.0\"?>\n<?mso-application progid=\"Excel.Sheet\"?>\n";
    // This has to be a fatal assertion: the reader below skips prolog.size() bytes, and with a
    // shorter sheet the size subtraction would wrap around.
    ASSERT_EQ(sheet.substr(0, prolog.size()), prolog);
    // Escaped once by the writer, never twice.
    EXPECT_EQ(sheet.find("&amp;amp;"), std::string::npos) << sheet;

    // The reader starts after the prolog, at the root element. It is given a pointer into sheet,
    // which stays in scope until the test ends.
    auto reader = std::make_shared<CMemoryStreamReader>(reinterpret_cast<const uint8_t*>(sheet.data()) + prolog.size(),
                                                        uint32_t(sheet.size() - prolog.size()), "usedTexts.xml");
    bool ok = false;
    const auto workbook = LoadXML(reader, 0, &ok);
    ASSERT_TRUE(ok && workbook);
    EXPECT_TRUE(workbook->IsName("Workbook"));
    EXPECT_STREQ(workbook->GetAttribute("xmlns:ss"), "urn:schemas-microsoft-com:office:spreadsheet");
    const auto table = workbook->GetChild(0)->GetChild(0);
    ASSERT_TRUE(table && table->IsName("Table"));
    EXPECT_STREQ(table->GetAttribute("ss:ExpandedColumnCount"), "2");
    std::vector<std::pair<std::string, std::string>> rows;
    std::vector<std::string> widths;
    // Columns and rows are siblings under the table, so one pass sorts them by name. A row without
    // exactly two cells is skipped and then shows up as missing in the comparison.
    for (uint32_t i = 0; i < table->GetChildCount(); ++i)
    {
        const auto child = table->GetChild(i);
        if (child->IsName("Column"))
            widths.emplace_back(child->GetAttribute("ss:Width"));
        else if (child->IsName("Row") && child->GetChildCount() == 2)
            rows.emplace_back(child->GetChild(0)->GetChild(0)->GetValue(), child->GetChild(1)->GetChild(0)->GetValue());
    }
    EXPECT_EQ(widths, (std::vector<std::string>{"200", "500"}));
    // Vector equality checks the order as well. GAME_TITLE gets a row without being in the used
    // keys, KEY_C gets none despite being in them, and the text of KEY_A comes back unchanged
    // after escaping and parsing.
    EXPECT_EQ(rows, (std::vector<std::pair<std::string, std::string>>{
                        {"KEY_B", "b"}, {"KEY_A", "a & \"<b>\""}, {"GAME_TITLE", "Title"}}));
}

TEST_F(ResourceReports, WithoutADictionaryFileNoSpreadsheetIsWritten)
{
    Mount();
    // A false result does not mean that nothing was written: the missing texts page still appears,
    // with just its heading because no lines were passed.
    EXPECT_FALSE(m_manager.WriteTextReports({"KEY_A"}, {}, Dumps()));
    EXPECT_EQ(Report("missingTexts.html"), "<h3>Missing texts</h3>");
    EXPECT_FALSE(std::filesystem::exists(m_dir.Path() / "dumps" / "usedTexts.xml"));
}
} // namespace Tarvo::Test
