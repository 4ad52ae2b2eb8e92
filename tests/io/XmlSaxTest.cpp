// The XML scanner: the elements it hands out for each construct of the
// dialect, reference decoding, its errors and limits, and the reader cursor.
#include "io/MemoryStream.h"
#include "io/XmlSax.h"
#include "support/LogCapture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace XmlSaxTests
{

using namespace Tarvo;
using LogCapture = Tarvo::Test::LogCapture;

namespace
{
std::shared_ptr<IStreamReader> MemoryReader(const std::string& text, const char* name = "test.xml")
{
    return std::make_shared<CMemoryStreamReader>(reinterpret_cast<const uint8_t*>(text.data()), uint32_t(text.size()),
                                                 name);
}

// The elements of a document as one line each: "S name a=1 b=2", "T [text]",
// "E name"; "!" when the scanner stopped on an error.
std::string Trace(const std::string& text)
{
    CXMLSaxParser parser;
    if (!parser.Open(MemoryReader(text)))
        return "not opened";
    std::string trace;
    SXMLSaxElement element;
    while (parser.NextElement(element))
    {
        switch (element.kind)
        {
        case SXMLSaxElement::KindStart:
            trace += "S " + std::string(element.name);
            for (const auto& attribute : element.attributes)
                trace += " " + std::string(attribute.first) + "=" + attribute.second;
            break;
        case SXMLSaxElement::KindText:
            trace += "T [" + std::string(element.value) + "]";
            break;
        case SXMLSaxElement::KindEnd:
            trace += "E " + std::string(element.name != nullptr ? element.name : "(null)");
            break;
        default:
            trace += "?";
        }
        trace += "\n";
    }
    if (parser.IsFailed())
        trace += "!";
    return trace;
}

std::string Nested(int depth)
{
    std::string text;
    for (int i = 0; i < depth; ++i)
        text += "<e>";
    for (int i = 0; i < depth; ++i)
        text += "</e>";
    return text;
}

// A reader whose size promises more bytes than it delivers.
class ShortReader : public IStreamReader
{
public:
    int Read(void* buffer, uint32_t count) override
    {
        static const char kBytes[] = "<a>";
        const uint32_t from = std::min<uint32_t>(m_position, 3);
        const uint32_t n = std::min<uint32_t>(count, 3 - from);
        std::memcpy(buffer, kBytes + from, n);
        m_position += n;
        return int(n);
    }
    void Skip(int32_t) override {}
    void Seek(uint32_t) override {}
    uint32_t GetPosition() override { return m_position; }
    bool IsEOF() override { return m_position >= 10; }
    uint32_t GetSize() override { return 10; }
    const std::string& GetName() override { return m_name; }

private:
    uint32_t m_position = 0;
    std::string m_name = "short.xml";
};
} // namespace

TEST(XmlSax, ConstructsOfTheDialect)
{
    struct Case
    {
        const char* input;
        const char* trace;
    };
    const Case cases[] = {
        // A newline after the name, single quotes, attributes in byte order.
        {"<a\n y='2' x=\"1\">", "S a x=1 y=2\n!"},
        {"<a\n y='2' x=\"1\"></a>", "S a x=1 y=2\nE a\n"},
        // Empty-element tags give a start and an end of the same name.
        {"<a><b/><c  /><d x='1'/></a>", "S a\nS b\nE b\nS c\nE c\nS d x=1\nE d\nE a\n"},
        // The first of two equal attribute names wins.
        {"<a k='first' k=\"second\" j='j'/>", "S a j=j k=first\nE a\n"},
        // Blanks around '=', and '>' and the other quote inside a value.
        {"<a k = 'say \"hi\" > there'  q=\"it's\"/>", "S a k=say \"hi\" > there q=it's\nE a\n"},
        // A text keeps its blanks and closes its element; its end tag is not handed out.
        {"<a>  some text  </a><b/>", "S a\nT [  some text  ]\nS b\nE b\n"},
        // Content of blanks only is no text.
        {"<a> \n\t </a>", "S a\nE a\n"},
        // Text after a comment, a child or an end tag is dropped.
        {"<a><!-- c -->text</a>", "S a\nE a\n"},
        {"<a><b/>text</a>", "S a\nS b\nE b\nE a\n"},
        // A text followed by a child: the child is skipped with the text's end.
        {"<a>text<b/></a>", "S a\nT [text]\nE a\n"},
        // Declaration, comments (one holding '<'), an empty comment and a
        // CDATA section before and between elements.
        {"\xEF\xBB\xBF<?xml version=\"1.0\"?>\n<!-- <x> --><!----><a><![CDATA[ q ]]><b/></a>",
         "S a\nS b\nE b\nE a\n"},
        // End names are handed out as written and not compared.
        {"<a><b></c ></a>", "S a\nS b\nE c \nE a\n"},
        // An attribute name runs to '=' or a blank, '/' and '>' included.
        {"<a b/c='1' x>y=\"2\"/>", "S a b/c=1 x>y=2\nE a\n"},
        // A second top-level element.
        {"<a/><b/>", "S a\nE a\nS b\nE b\n"},
        // Nothing but a declaration and blanks: no element, no error.
        {"<?xml version='1.0'?>\n  ", ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Trace(c.input), c.trace) << c.input;
}

TEST(XmlSax, DecodesReferencesInTextsAndAttributeValues)
{
    struct Case
    {
        const char* encoded;
        const char* decoded;
    };
    const Case cases[] = {
        {"&amp;&lt;&gt;&quot;&apos;", "&<>\"'"},
        {"&amp;amp;", "&amp;"},
        {"&#65;&#x42;&#x43;", "ABC"},
        {"caf&#233; caf&#xE9; caf&#xe9;", "caf\xC3\xA9 caf\xC3\xA9 caf\xC3\xA9"},
        {"&#x20AC;&#x1F600;", "\xE2\x82\xAC\xF0\x9F\x98\x80"},
        {"&#x10FFFF;", "\xF4\x8F\xBF\xBF"},
        // Values that are no scalar value become U+FFFD.
        {"&#0;|&#xD800;|&#x110000;|&#99999999999999999999;", "\xEF\xBF\xBD|\xEF\xBF\xBD|\xEF\xBF\xBD|\xEF\xBF\xBD"},
        // An '&' that starts no reference stays.
        {"a & b", "a & b"},
        {"&bogus; &amp &#65 &#; &#x; &#X41; &#a;", "&bogus; &amp &#65 &#; &#x; &#X41; &#a;"},
        {"&", "&"},
        {"x&", "x&"},
        {"&#", "&#"},
    };
    for (const Case& c : cases)
    {
        EXPECT_EQ(Trace(std::string("<a>") + c.encoded + "</a>"), std::string("S a\nT [") + c.decoded + "]\n")
            << c.encoded;
        EXPECT_EQ(Trace(std::string("<a v=\"") + c.encoded + "\"/>"), std::string("S a v=") + c.decoded + "\nE a\n")
            << c.encoded;
    }
    // Names are not decoded.
    EXPECT_EQ(Trace("<a&amp;b x&lt;='1'/>"), "S a&amp;b x&lt;=1\nE a&amp;b\n");
}

TEST(XmlSax, MalformedInputEndsWithAnError)
{
    struct Case
    {
        const char* input;
        const char* message;
    };
    const Case cases[] = {
        {"<a><!-- open", "Bad XML: couldn't find end of comment section"},
        {"<a><!-->", "Bad XML: couldn't find end of comment section"},
        {"<!DOCTYPE a><a/>", "Bad XML: couldn't find end of comment section"},
        {"<a><![CDATA[ open", "Bad XML: couldn't find end of DATA section"},
        {"<?xml version='1.0'", "Bad XML: couldn't find end of processing instruction"},
        // An attribute name ends only at a blank or '=': "b>" and "b/>" are names.
        {"<a b>\n</a>", "Bad XML: parameter 'b>' doesn't have '=' after it's name"},
        {"<a b/>\n", "Bad XML: parameter 'b/>' doesn't have '=' after it's name"},
        {"<a b c='1'/>", "Bad XML: parameter 'b' doesn't have '=' after it's name"},
        {"<a b c='1'>", "Bad XML: parameter 'b' doesn't have '=' after it's name"},
        {"<a b=1>", "Bad XML: parameter 'b' doesn't have apostrof in value"},
        {"<a b='1>text</a>", "Bad XML: the value of parameter 'b' has no closing quote"},
        {"<a b", "Bad XML: the file ends inside the attribute 'b'"},
        {"<a b='1'", "Bad XML: the file ends inside the 'a' tag"},
        {"<a", "Bad XML: the file ends inside the 'a' tag"},
        {"<a><b>", "Bad XML: the file ends inside the 'b' element"},
        {"<a><b/>", "Bad XML: the file ends inside the 'a' element"},
        {"<a>text", "Bad XML: the text of the 'a' element runs to the end of the file"},
        {"<a></a", "Bad XML: couldn't find end of the end tag in the 'a' element"},
        {"< a/>", "Bad XML: an element without a name"},
        {"<a =''/>", "Bad XML: an attribute without a name in the 'a' element"},
    };
    for (const Case& c : cases)
    {
        LogCapture log;
        const std::string trace = Trace(c.input);
        EXPECT_EQ(trace.back(), '!') << c.input << " gave " << trace;
        EXPECT_TRUE(log.Contains(c.message)) << c.input;
        EXPECT_TRUE(log.Contains("Error in 'test.xml' XML file around the '")) << c.input;
    }
}

TEST(XmlSax, ErrorNamesTheElementAndTheLine)
{
    LogCapture log;
    CXMLSaxParser parser;
    ASSERT_TRUE(parser.Open(MemoryReader("<root>\n<item a='1'/>\n<item b=1/>\n</root>")));
    SXMLSaxElement element;
    int steps = 0;
    while (parser.NextElement(element))
        ++steps;
    EXPECT_EQ(steps, 3);
    EXPECT_TRUE(log.Contains("Error in 'test.xml' XML file around the 'item' element at 3 line"));

    // A failed scanner stays failed: every further step is refused and logged again.
    log.Clear();
    EXPECT_FALSE(parser.NextElement(element));
    EXPECT_FALSE(parser.NextElement(element));
    EXPECT_EQ(log.Count("Error in 'test.xml' XML file around"), 2u);
    EXPECT_EQ(element.kind, SXMLSaxElement::KindNone);
    // The line names no element when the failing step set none: after a
    // refused step, and for an error in a comment inside an open element.
    EXPECT_EQ(log.Count("Error in 'test.xml' XML file around the '' element at 3 line"), 2u);

    log.Clear();
    ASSERT_TRUE(parser.Open(MemoryReader("<root>\n<!-- open")));
    ASSERT_TRUE(parser.NextElement(element));
    EXPECT_FALSE(parser.NextElement(element));
    EXPECT_TRUE(log.Contains("Error in 'test.xml' XML file around the '' element at 2 line"));
}

TEST(XmlSax, NestingDepthIsLimited)
{
    std::string trace = Trace(Nested(XMLMaxDepth));
    EXPECT_NE(trace.back(), '!');

    LogCapture log;
    trace = Trace(Nested(XMLMaxDepth + 1));
    EXPECT_EQ(trace.back(), '!');
    EXPECT_TRUE(log.Contains("Bad XML: elements nested deeper than 256 levels"));

    // Depth returns to zero between top-level elements; empty elements and
    // texts close what they open.
    std::string flat;
    for (int i = 0; i < 1000; ++i)
        flat += "<a><b/><c>t</c></a>";
    EXPECT_NE(Trace(flat).back(), '!');
}

TEST(XmlSax, OpenReadsTheAskedBytesOfTheStream)
{
    const std::string bytes = "BIN<a><b>x</b></a>TRAILER";
    auto reader = MemoryReader(bytes, "part.bin");
    reader->Seek(3);
    CXMLSaxParser parser;
    ASSERT_TRUE(parser.Open(reader, 15));
    EXPECT_EQ(reader->GetPosition(), 18u);
    EXPECT_EQ(parser.GetFileName(), "part.bin");
    SXMLSaxElement element;
    std::vector<int> kinds;
    while (parser.NextElement(element))
        kinds.push_back(element.kind);
    EXPECT_FALSE(parser.IsFailed());
    EXPECT_EQ(kinds, (std::vector<int>{1, 1, 3, 2}));

    // Without a count the scanner takes the rest of the stream from its position.
    reader->Seek(3);
    ASSERT_TRUE(parser.Open(reader));
    EXPECT_EQ(reader->GetPosition(), uint32_t(bytes.size()));
    kinds.clear();
    while (parser.NextElement(element))
        kinds.push_back(element.kind);
    EXPECT_FALSE(parser.IsFailed());
    EXPECT_EQ(kinds, (std::vector<int>{1, 1, 3, 2}));

    // Texts are handed out in place: they lie in the scanner's buffer.
    auto text = MemoryReader("<a>x</a>");
    ASSERT_TRUE(parser.Open(text));
    ASSERT_TRUE(parser.NextElement(element));
    EXPECT_TRUE(parser.Contains(element.name));
    EXPECT_FALSE(parser.Contains("a"));
}

TEST(XmlSax, OpenFailures)
{
    CXMLSaxParser parser;
    {
        // A scanner never opened has no document and no error.
        LogCapture log;
        SXMLSaxElement element;
        EXPECT_FALSE(parser.NextElement(element));
        EXPECT_FALSE(parser.IsFailed());
        EXPECT_TRUE(log.Lines().empty());
    }
    EXPECT_FALSE(parser.Open(nullptr));
    EXPECT_FALSE(parser.Open(MemoryReader("")));
    EXPECT_TRUE(parser.IsFailed());

    {
        LogCapture log;
        auto reader = MemoryReader("<a/>");
        EXPECT_FALSE(parser.Open(reader, 1000000));
        EXPECT_TRUE(log.Contains("XML size 1000000 of 'test.xml' is larger than the 4 bytes left"));
        EXPECT_EQ(reader->GetPosition(), 0u);
    }
    {
        LogCapture log;
        EXPECT_FALSE(parser.Open(std::make_shared<ShortReader>()));
        EXPECT_TRUE(log.Contains("Size of read buffer not match. Stream read 3 bytes, should be 10"));
        // A step after a failed open answers false and logs the summary line.
        SXMLSaxElement element;
        EXPECT_FALSE(parser.NextElement(element));
        EXPECT_TRUE(log.Contains("Error in 'short.xml' XML file around the '' element at 1 line"));
    }
    {
        LogCapture log;
        EXPECT_FALSE(parser.Open(MemoryReader(std::string("<a>x\0y</a>", 10))));
        EXPECT_TRUE(log.Contains("Bad XML: 'test.xml' holds a NUL byte at offset 4"));
    }
    // A successful open clears the failure.
    EXPECT_TRUE(parser.Open(MemoryReader("<a/>")));
    EXPECT_FALSE(parser.IsFailed());
}

TEST(XmlSax, TheBufferHoldsTheFileFollowedByANul)
{
    HelperFileBuffer buffer;
    const std::string text = "<a>\n<b/>\n</a>";
    ASSERT_TRUE(buffer.OpenFile(MemoryReader(text, "doc.xml"), 0));
    EXPECT_EQ(buffer.fileName, "doc.xml");
    ASSERT_EQ(size_t(buffer.end - buffer.begin), text.size());
    EXPECT_EQ(std::string(buffer.begin, buffer.end), text);
    EXPECT_EQ(*buffer.end, '\0');
    EXPECT_EQ(buffer.cursor, buffer.begin);
    EXPECT_TRUE(buffer.Contains(buffer.begin));
    EXPECT_FALSE(buffer.Contains(buffer.end));
    buffer.cursor = buffer.end;
    EXPECT_EQ(buffer.CurrentLine(), 3);

    // A short read keeps the stream's name and leaves no buffer.
    LogCapture log;
    EXPECT_FALSE(buffer.OpenFile(std::make_shared<ShortReader>(), 0));
    EXPECT_EQ(buffer.fileName, "short.xml");
    EXPECT_EQ(buffer.begin, nullptr);
    EXPECT_FALSE(buffer.Contains(text.data()));
    EXPECT_FALSE(buffer.OpenFile(nullptr, 0));
}

TEST(XmlSax, ReaderWalksAndSkipsElements)
{
    const std::string text = "<Workbook><Styles><Style id='s1'><Font b='1'/></Style><Style>t</Style></Styles>"
                             "<Worksheet name='S'><Table><Row><Cell><Data>key</Data></Cell>"
                             "<Cell><Data>text</Data></Cell></Row><Row/></Table></Worksheet></Workbook>";
    auto parser = std::make_shared<CXMLSaxParser>();
    ASSERT_TRUE(parser->Open(MemoryReader(text)));
    CXMLSaxReader reader;
    EXPECT_FALSE(reader.Attach(nullptr));
    ASSERT_TRUE(reader.Attach(parser));
    EXPECT_FALSE(reader.IsEnded());

    EXPECT_FALSE(reader.Is(SXMLSaxElement::KindStart, "workbook", true)); // exact names
    EXPECT_TRUE(reader.Is(SXMLSaxElement::KindStart, "Workbook", true));
    // Skips the whole Styles element (nested starts, a text closing an element).
    ASSERT_TRUE(reader.SkipTo(SXMLSaxElement::KindStart, "Worksheet", false));
    EXPECT_STREQ(reader.GetElement().attributes.Find("name"), "S");
    ASSERT_TRUE(reader.Is(SXMLSaxElement::KindStart, "Worksheet", true));
    ASSERT_TRUE(reader.Is(SXMLSaxElement::KindStart, "Table", true));
    ASSERT_TRUE(reader.Is(SXMLSaxElement::KindStart, "Row", true));
    ASSERT_TRUE(reader.Is(SXMLSaxElement::KindStart, "Cell", true));
    ASSERT_TRUE(reader.Is(SXMLSaxElement::KindStart, "Data", true));
    ASSERT_EQ(reader.GetElement().kind, SXMLSaxElement::KindText);
    EXPECT_STREQ(reader.GetElement().value, "key");
    // The text closed Data; the next element is the end of the cell.
    ASSERT_TRUE(reader.Next());
    ASSERT_TRUE(reader.Is(SXMLSaxElement::KindEnd, "Cell", true));
    // Skipping the second cell lands on the end of the row.
    ASSERT_TRUE(reader.SkipElement());
    EXPECT_TRUE(reader.Is(SXMLSaxElement::KindEnd, "Row", true));
    // A name that never comes: false at the end of the document.
    EXPECT_FALSE(reader.SkipTo(SXMLSaxElement::KindStart, "Missing", false));
    EXPECT_TRUE(reader.IsEnded());
    EXPECT_FALSE(reader.SkipElement());
}

// Skipping a start element follows the scanner's elements until the end
// element of the same name or a text; starts met on the way are skipped the
// same way, each inside the one before.
TEST(XmlSax, SkippingAStartElementEndsAtItsOwnEndOrAText)
{
    struct Case
    {
        const char* input;
        bool skipped;      // SkipElement's answer on the first element
        const char* next;  // the element then current: "S name", "E name", "T text", "" after the end
    };
    const Case cases[] = {
        {"<r><a><b/><c>t</c></a><d/></r>", true, "S d"},
        // Ends of other names do not end the skip; the same name nested is skipped inside.
        {"<r><a></x><a></a></a><d/></r>", true, "S d"},
        {"<r><a><b></x></b></a><d/></r>", true, "S d"},
        // A text directly after a skipped start ends that element.
        {"<r><a>text</a><d/></r>", true, "S d"},
        {"<r><a><b>t</b>tail</a></r>", true, "E r"},
        // The document ends before the element does.
        {"<r><a><b></x></a>", false, ""},
        // Empty-element tags close themselves.
        {"<r/><d/>", true, "S d"},
    };
    for (const Case& c : cases)
    {
        auto parser = std::make_shared<CXMLSaxParser>();
        ASSERT_TRUE(parser->Open(MemoryReader(c.input))) << c.input;
        CXMLSaxReader reader;
        ASSERT_TRUE(reader.Attach(parser)) << c.input;
        if (std::strncmp(c.input, "<r><a", 5) == 0)
        {
            ASSERT_TRUE(reader.Is(SXMLSaxElement::KindStart, "r", true)) << c.input;
        }
        LogCapture log;
        EXPECT_EQ(reader.SkipElement(), c.skipped) << c.input;
        const SXMLSaxElement& element = reader.GetElement();
        std::string next;
        if (element.kind == SXMLSaxElement::KindStart)
            next = std::string("S ") + element.name;
        else if (element.kind == SXMLSaxElement::KindEnd)
            next = std::string("E ") + element.name;
        else if (element.kind == SXMLSaxElement::KindText)
            next = std::string("T ") + element.value;
        EXPECT_EQ(next, c.next) << c.input;
        EXPECT_EQ(reader.IsEnded(), !c.skipped) << c.input;
    }
}

// End elements of other names keep a skip going without deepening the
// scanner (each closes what the scanner holds open), so the skip's own
// nesting is not bounded by the scanner's depth limit: it must not grow the
// call stack.
TEST(XmlSax, SkippingDeeplyUnmatchedStartsEndsWithTheDocument)
{
    std::string text = "<a>";
    for (int i = 0; i < 400000; ++i)
        text += "<c></x>";
    text += "</a>";
    auto parser = std::make_shared<CXMLSaxParser>();
    ASSERT_TRUE(parser->Open(MemoryReader(text)));
    CXMLSaxReader reader;
    ASSERT_TRUE(reader.Attach(parser));
    EXPECT_FALSE(reader.SkipElement());
    EXPECT_TRUE(reader.IsEnded());
    EXPECT_FALSE(parser->IsFailed());

    // The same starts closed by their own ends, then the skipped element's end.
    std::string closed = "<a>";
    for (int i = 0; i < 400000; ++i)
        closed += "<c></x>";
    for (int i = 0; i < 400000; ++i)
        closed += "</c>";
    closed += "</a><d/>";
    ASSERT_TRUE(parser->Open(MemoryReader(closed)));
    ASSERT_TRUE(reader.Attach(parser));
    EXPECT_TRUE(reader.SkipElement());
    EXPECT_TRUE(reader.Is(SXMLSaxElement::KindStart, "d", false));
}
} // namespace XmlSaxTests
