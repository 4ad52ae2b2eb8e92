// XML documents: the exact text the writer produces, the tree the reader
// builds from a hand-written file, round trips, edits, refusals, bad input and
// trees too deep for recursion.
#include "io/MemoryStream.h"
#include "io/XmlNode.h"
#include "io/XmlSax.h"
#include "support/LogCapture.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

using namespace Tarvo;
using LogCapture = Tarvo::Test::LogCapture;

namespace
{
// Reads in binary mode so that the expected text is compared byte for byte, line endings included.
// A missing fixture is only a non-fatal failure naming the file: the caller then gets an empty
// string and goes on.
std::string ReadFixture(const std::string& name)
{
    std::ifstream in(std::string(TARVO_TEST_FIXTURES) + "/xml/" + name, std::ios::binary);
    EXPECT_TRUE(in.good()) << name;
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

std::shared_ptr<IStreamReader> MemoryReader(const std::string& text, const char* name = "doc.xml")
{
    // The size is passed beside the pointer, so a text with a NUL byte in it reaches the reader
    // whole. Callers may pass a temporary string: it lives until the end of the full expression,
    // which covers a load made in that same expression.
    return std::make_shared<CMemoryStreamReader>(reinterpret_cast<const uint8_t*>(text.data()), uint32_t(text.size()),
                                                 name);
}

std::shared_ptr<IXMLNode> Load(const std::string& text, bool* ok = nullptr)
{
    // The count 0 asks for everything left in the stream. Tests use the returned node even when ok
    // comes back false, so a failed load still has to return a node and not null.
    return LoadXML(MemoryReader(text), 0, ok);
}

// Writes the node; "(refused)" when the save fails.
std::string Save(IXMLNode& node)
{
    auto writer = std::make_shared<CMemoryStreamWriter>();
    // Tells a refusal that came before the first byte from one that left partial output. A test
    // that expects "(refused)" thereby also checks that the tree was examined before writing
    // began.
    if (!node.SaveToStream(writer))
        return writer->GetBytes().empty() ? "(refused)" : "(refused after writing)";
    const auto& bytes = writer->GetBytes();
    return std::string(bytes.begin(), bytes.end());
}

// The tree as indented lines: name, attributes as name=[value], the value as
// ": [value]". Nodes without a name are left out when asked.
void Dump(const IXMLNode& node, int depth, bool skipUnnamed, std::string& out)
{
    // Each level adds two blanks and one call on the stack, so this is for shallow trees only. The
    // tests with very deep chains walk them with loops instead.
    out.append(size_t(depth) * 2, ' ');
    out += node.GetName();
    // Attributes come out in index order, so a comparison of two dumps also checks the order in
    // which the node keeps them.
    for (uint32_t i = 0; i < node.GetAttributeCount(); ++i)
        out += std::string(" ") + node.GetAttributeName(i) + "=[" + node.GetAttributeValue(i) + "]";
    if (!node.IsValueEmpty())
        out += std::string(" : [") + node.GetValue() + "]";
    out += "\n";
    for (uint32_t i = 0; i < node.GetChildCount(); ++i)
    {
        const auto child = node.GetChild(i);
        // An unnamed child is dropped with its whole subtree, because the recursion never enters
        // it. That mirrors what the writer leaves out. The node the dump starts from is printed in
        // any case.
        if (!skipUnnamed || *child->GetName() != '\0')
            Dump(*child, depth + 1, skipUnnamed, out);
    }
}

std::string Dump(const IXMLNode& node, bool skipUnnamed = false)
{
    std::string out;
    Dump(node, 0, skipUnnamed, out);
    return out;
}

std::shared_ptr<IXMLNode> AddNamed(IXMLNode& parent, const std::string& name, const std::string& value = "")
{
    // The handle returned here is the node in the tree, not a detached one: attributes and
    // children that callers add through it later show up below the parent.
    auto child = parent.AddChild();
    child->SetName(name);
    // Also runs with the default empty string, which has to count as no value. Otherwise a plain
    // element would be dumped with ": []" and could not be given children and still be written.
    child->SetValue(value);
    return child;
}

// The document whose text is tests/fixtures/xml/built_expected.xml.
std::shared_ptr<IXMLNode> BuildScene()
{
    auto root = CreateXMLNode();
    root->SetName("scene");
    root->SetAttribute("version", "2");
    root->SetAttribute("name", "Main");
    auto object = AddNamed(*root, "object");
    // The names are set out of order on purpose. Byte order puts capitals first, so these four are
    // kept as Zeta, alpha, class, id.
    object->SetAttribute("id", "1");
    object->SetAttribute("class", "Sprite");
    object->SetAttribute("alpha", "a");
    object->SetAttribute("Zeta", "z");
    AddNamed(*object, "position", "10:20");
    AddNamed(*object, "empty");
    auto flag = AddNamed(*object, "flag");
    flag->SetAttribute("on", "1");
    flag->SetAttribute("off", "");
    // The value is set and emptied again and the attribute is set twice. Only mode "b" may be
    // left, with no trace of "x" or "a".
    auto cleared = AddNamed(*object, "cleared", "x");
    cleared->SetAttribute("mode", "a");
    cleared->SetValue("");
    cleared->SetAttribute("mode", "b");
    // The value and the attribute below hold both kinds of quote and the characters '<', '>' and
    // '&', so escaping is checked in element text and in attribute values alike.
    auto text = AddNamed(*root, "text", "Moss & \"Pebble\" <3 'x'>");
    text->SetAttribute("kind", "q\"'<>&");
    // A node without a name is not written, nor is anything below it.
    auto unnamed = root->AddChild();
    AddNamed(*unnamed, "lost", "value");
    AddNamed(*root, "blank", "  ");
    AddNamed(*root, "padded", "  a b  ");
    // Each pass hangs the new node below the one before: d1 is the last child of the root and d12
    // lies twelve levels down, which checks the indentation well past the depth of the other
    // elements.
    std::shared_ptr<IXMLNode> level = root;
    for (int i = 1; i <= 12; ++i)
        level = AddNamed(*level, "d" + std::to_string(i));
    return root;
}

// A chain of count nodes below root.
std::shared_ptr<IXMLNode> Chain(int count, std::shared_ptr<IXMLNode>* middle = nullptr)
{
    // The root comes on top of the count, so Chain(256) is 257 levels deep. All nodes share the
    // name "n", and the chain is built by a loop, so its length costs no stack.
    auto root = CreateXMLNode();
    root->SetName("n");
    std::shared_ptr<IXMLNode> level = root;
    for (int i = 0; i < count; ++i)
    {
        level = AddNamed(*level, "n");
        // With a count of 100000 this picks the node made at i = 50000, which leaves 49999 nodes
        // below it.
        if (middle != nullptr && i == count / 2)
            *middle = level;
    }
    return root;
}

// A writer that takes only half of every write.
class HalfWriter : public IStreamWriter
{
public:
    // The answer is below the request for every count above zero: 10 gives 5 and 1 gives 0. Even a
    // single write of one byte is therefore seen as short.
    int Write(const void*, uint32_t count) override { return int(count / 2); }
    uint32_t GetPosition() override { return 0; }
    int WriteAt(const void*, uint32_t, uint32_t) override { return 0; }
    bool Close() override { return false; }
};
} // namespace

TEST(XmlNode, WritesTheBuiltDocumentExactly)
{
    auto scene = BuildScene();
    EXPECT_EQ(Save(*scene), ReadFixture("built_expected.xml"));
}

TEST(XmlNode, WrittenDocumentReadsBackAsTheSameTree)
{
    auto scene = BuildScene();
    bool ok = false;
    auto loaded = Load(Save(*scene), &ok);
    ASSERT_TRUE(ok);
    // Only the built tree is dumped without unnamed nodes. The loaded one is dumped in full, so an
    // unnamed node that slipped into the file would make the two differ.
    EXPECT_EQ(Dump(*loaded), Dump(*scene, true));
    // The scanner treats content of raw blanks as no text at all, so this value survives only if
    // the writer puts the blanks down in some escaped form.
    EXPECT_STREQ(loaded->FindChild("blank")->GetValue(), "  ");
    EXPECT_STREQ(loaded->FindChild("text")->GetAttribute("kind"), "q\"'<>&");
}

TEST(XmlNode, LoadsTheDialectFixture)
{
    bool ok = false;
    auto root = Load(ReadFixture("dialect.xml"), &ok);
    ASSERT_TRUE(ok);
    // The unknown reference &bogus; stays as typed. The bytes EF BF BD are U+FFFD in UTF-8, which
    // the scanner puts in place of a numeric reference that names no valid character.
    EXPECT_EQ(Dump(*root), "root a=[1] b=[2] c=[say \"hi\" > there]\n"
                           "  item name=[first] value=[x&y]\n"
                           "  item name=[second] : [  padded text  ]\n"
                           "  empty\n"
                           "  mixed\n"
                           "    child\n"
                           "  deep\n"
                           "    deeper : [z]\n"
                           "  unicode v=[\xC3\xA9\xC3\xA9\xEF\xBF\xBD&bogus; & x] : [caf\xC3\xA9 <b>]\n");
}

TEST(XmlNode, ValuesWithMarkupRoundTrip)
{
    // Each string must come back unchanged, including those that already look escaped: "x&#65;y"
    // may not turn into "xAy", nor "&amp;" into "&". For that the writer has to escape every '&',
    // whatever follows it.
    const char* const values[] = {
        "a \"quoted\" value", "<tag attr='1'>", "a & b", "&amp; stays written as typed", "it's", "]]>",
        "  leading", "trailing  ", " ", "\t\n", "line\r\nbreak", "x&#65;y", "&", "<", ">", "\"'",
        "caf\xC3\xA9 \xE2\x82\xAC \xF0\x9F\x98\x80", "<!-- not a comment -->", "<?pi?>",
    };
    for (const char* value : values)
    {
        auto root = CreateXMLNode();
        root->SetName("r");
        // Each value is tried in three places: an attribute of an element with children, the text
        // of an element, and an attribute of an element that has text.
        root->SetAttribute("v", value);
        auto child = AddNamed(*root, "c", value);
        child->SetAttribute("w", value);
        bool ok = false;
        auto loaded = Load(Save(*root), &ok);
        ASSERT_TRUE(ok) << value;
        EXPECT_STREQ(loaded->GetAttribute("v"), value);
        ASSERT_EQ(loaded->GetChildCount(), 1u) << value;
        EXPECT_STREQ(loaded->GetChild(0)->GetValue(), value);
        EXPECT_STREQ(loaded->GetChild(0)->GetAttribute("w"), value);
    }
}

TEST(XmlNode, TreesOfTheReader)
{
    struct Case
    {
        const char* input;
        const char* tree;
    };
    // For "<a>text<b/></a>" the scanner hands out the start of a, the text and the end of a. The
    // text has already closed a, so b never reaches the tree and the end tag finds nothing to
    // close.
    const Case cases[] = {
        {"<a y=\"2\" x='1'><b>text</b><c/></a>", "a x=[1] y=[2]\n  b : [text]\n  c\n"},
        // A text closes its element: what follows it up to the next tag is lost.
        {"<a>text<b/></a>", "a : [text]\n"},
        // A further top-level element becomes the last child of the first.
        {"<a><x/></a><b k='v'/>", "a\n  x\n  b k=[v]\n"},
        {"<a/>\n<b><c/></b>", "a\n  b\n    c\n"},
        // Stray end tags close nothing.
        {"<a><b>t</b></q></a>", "a\n  b : [t]\n"},
    };
    for (const Case& c : cases)
    {
        bool ok = false;
        auto node = Load(c.input, &ok);
        EXPECT_TRUE(ok) << c.input;
        EXPECT_EQ(Dump(*node), c.tree) << c.input;
    }
}

TEST(XmlNode, UnreadableStreamsLeaveTheNodeEmpty)
{
    // The second string is built with its length, 9. From the bare literal, std::string would stop
    // at the NUL and hold just "<a>", which is a different error.
    const std::string inputs[] = {
        "",                              // empty stream
        std::string("<a>\0x</a>", 9),    // a NUL byte
        "  \n ",                         // no element
        "<?xml version='1.0'?><!-- -->", // no element
        "<!-- never closed",             // an error before the first element
    };
    for (const std::string& input : inputs)
    {
        LogCapture log;
        // The node is filled first, so finding it empty after the failed load shows that the load
        // cleared the old tree instead of leaving it in place.
        auto node = Load("<old k='v'><kept/></old>");
        ASSERT_STREQ(node->GetName(), "old");
        EXPECT_FALSE(node->LoadFromStream(MemoryReader(input))) << input;
        EXPECT_STREQ(node->GetName(), "") << input;
        EXPECT_EQ(node->GetChildCount(), 0u) << input;
        EXPECT_EQ(node->GetAttributeCount(), 0u) << input;
        EXPECT_TRUE(node->IsValueEmpty()) << input;
        EXPECT_FALSE(log.Lines().empty()) << input;
    }
    LogCapture log;
    auto node = CreateXMLNode();
    EXPECT_FALSE(node->LoadFromStream(nullptr));
    EXPECT_TRUE(log.Contains("No stream to load an XML document from"));
}

TEST(XmlNode, ASyntaxErrorKeepsTheTreeReadBeforeIt)
{
    struct Case
    {
        const char* input;
        const char* tree; // what stays after the failed load
    };
    // An element enters the tree once its start tag is complete, so the b cut off inside its tag
    // is missing. A text counts only when a tag follows it, so "tex" is not kept as the value of
    // a.
    const Case cases[] = {
        {"<a><b x='1'", "a\n"},                                    // truncated in a tag
        {"<a><b>t</b>", "a\n  b : [t]\n"},                          // truncated: a not closed
        {"<a>tex", "a\n"},                                          // truncated text
        {"<a k='v'><b/><c x=1/><d/></a>", "a k=[v]\n  b\n"},        // unquoted value
        {"<a><b><c>t</c><!-- </b></a>", "a\n  b\n    c : [t]\n"}, // unterminated comment
        {"<a/><b><c/></b><d", "a\n  b\n    c\n"},                   // later top-level elements stay too
    };
    for (const Case& c : cases)
    {
        LogCapture log;
        auto node = Load("<old k='v'><kept/></old>");
        EXPECT_FALSE(node->LoadFromStream(MemoryReader(c.input))) << c.input;
        EXPECT_EQ(Dump(*node), c.tree) << c.input;
        EXPECT_TRUE(log.Contains("XML file around the")) << c.input;
        // The kept tree is a document like any other: it is written and edited.
        node->SetAttribute("after", "1");
        EXPECT_NE(Save(*node), "(refused)") << c.input;
    }
    // Starts out as true, so the check below proves that a failed load writes false to it and does
    // not just leave it alone.
    bool ok = true;
    auto node = Load("<a><b>t</b>", &ok);
    EXPECT_FALSE(ok);
    EXPECT_EQ(Dump(*node), "a\n  b : [t]\n");
}

TEST(XmlNode, NestingBeyondTheLimitFailsTheLoad)
{
    std::string text;
    for (int i = 0; i < XMLMaxDepth; ++i)
        text += "<e a='" + std::to_string(i) + "'>";
    for (int i = 0; i < XMLMaxDepth; ++i)
        text += "</e>";
    bool ok = false;
    auto node = Load(text, &ok);
    ASSERT_TRUE(ok);
    // The deepest tree the reader takes is also written and read back.
    auto again = Load(Save(*node), &ok);
    ASSERT_TRUE(ok);
    // Starts at 1 because the loop counts steps down while the limit counts levels, the root among
    // them.
    int depth = 1;
    for (auto level = again; level->GetChildCount() == 1; level = level->GetChild(0))
        ++depth;
    EXPECT_EQ(depth, XMLMaxDepth);

    LogCapture log;
    // One more element around a text that just fits makes 257 levels. The outer element was read
    // before the limit was hit, so it stays as the root.
    node = Load("<top>" + text + "</top>", &ok);
    EXPECT_FALSE(ok);
    EXPECT_STREQ(node->GetName(), "top");
    // The number is spelled out here while the input is sized by XMLMaxDepth, so the two have to
    // agree.
    EXPECT_TRUE(log.Contains("Bad XML: elements nested deeper than 256 levels"));
}

TEST(XmlNode, LoadsTheGivenBytesOfAStream)
{
    const std::string bytes = "HEAD<a v='1'><b/></a>TAIL<zzz";
    auto reader = MemoryReader(bytes);
    reader->Seek(4);
    auto node = CreateXMLNode();
    // The element takes 17 bytes: 9 for the start tag, 4 for b and 4 for the end tag. Reading from
    // offset 4 ends at 21, and "TAIL<zzz" would have spoiled the load had it been read.
    ASSERT_TRUE(node->LoadFromStream(reader, 17));
    EXPECT_EQ(Dump(*node), "a v=[1]\n  b\n");
    EXPECT_EQ(reader->GetPosition(), 21u);

    LogCapture log;
    reader->Seek(4);
    // From offset 4 only 25 of the 29 bytes are left. The request is refused, and the tree loaded
    // just before is cleared all the same.
    EXPECT_FALSE(node->LoadFromStream(reader, 4000));
    EXPECT_STREQ(node->GetName(), "");
    EXPECT_TRUE(log.Contains("is larger than the"));
}

TEST(XmlNode, EditingNamesValuesAndAttributes)
{
    auto node = CreateXMLNode();
    EXPECT_STREQ(node->GetName(), "");
    EXPECT_TRUE(node->IsName(""));
    node->SetName("font");
    EXPECT_TRUE(node->IsName("font"));
    EXPECT_TRUE(node->IsName(std::string("font")));
    EXPECT_FALSE(node->IsName("Font"));

    node->SetAttribute("b", "2");
    node->SetAttribute("c", "3");
    node->SetAttribute("a", "1");
    node->SetAttribute("b", "changed");
    node->SetAttribute("e", "");
    // Five calls leave four attributes, because the second "b" replaces the first. They are sorted
    // as a, b, c, e, which puts "b" at index 1 although it was set first.
    ASSERT_EQ(node->GetAttributeCount(), 4u);
    EXPECT_STREQ(node->GetAttributeName(1), "b");
    EXPECT_STREQ(node->GetAttributeValue(1), "changed");
    EXPECT_STREQ(node->GetAttribute("e"), "");
    EXPECT_TRUE(node->HasAttribute("e"));
    EXPECT_TRUE(node->HasAttribute(std::string("e")));
    EXPECT_FALSE(node->HasAttribute("E"));
    // A missing attribute reads as an empty string, just as "e" does, so only HasAttribute can
    // tell the two apart.
    EXPECT_STREQ(node->GetAttribute("missing"), "");
    EXPECT_STREQ(node->GetAttribute(std::string("a")), "1");
    EXPECT_STREQ(node->GetAttributeName(9), "");
    {
        LogCapture log;
        node->SetAttribute("", "x");
        EXPECT_EQ(node->GetAttributeCount(), 4u);
        EXPECT_TRUE(log.Contains("An XML attribute needs a name"));
    }

    node->SetValue("v");
    EXPECT_FALSE(node->IsValueEmpty());
    node->SetValue("");
    EXPECT_TRUE(node->IsValueEmpty());
    EXPECT_EQ(Save(*node), "<font a=\"1\" b=\"changed\" c=\"3\" e=\"\"/>\n");

    AddNamed(*node, "x");
    AddNamed(*node, "Glyph");
    AddNamed(*node, "glyph");
    // Names are matched by case, so the search passes "Glyph" at index 1. Comparing the handles
    // checks that both calls give the same node and not equal copies.
    EXPECT_EQ(node->FindChild("glyph"), node->GetChild(2));
    EXPECT_EQ(node->FindChild("GLYPH"), nullptr);
    EXPECT_EQ(node->GetChild(3), nullptr);
    // An index past the end is ignored, so the three children stay.
    node->RemoveChild(7);
    EXPECT_EQ(node->GetChildCount(), 3u);
    auto removed = node->GetChild(1);
    node->RemoveChild(1);
    ASSERT_EQ(node->GetChildCount(), 2u);
    EXPECT_STREQ(node->GetChild(1)->GetName(), "glyph");
    // A removed child is cleared; the caller's handle stays usable.
    EXPECT_STREQ(removed->GetName(), "");
    EXPECT_EQ(removed->GetChildCount(), 0u);

    node->SetName("");
    LogCapture log;
    // A root without a name is an error, unlike an unnamed child, which is silently left out:
    // without the root there would be no document to write.
    EXPECT_EQ(Save(*node), "(refused)");
    EXPECT_TRUE(log.Contains("An XML element without a name can't be written"));
}

TEST(XmlNode, LoadedTextsLiveAsLongAsANodeOfTheDocument)
{
    // Declared outside the block so that it outlives the root's handle. The names and values read
    // afterwards must still have their memory behind them.
    std::shared_ptr<IXMLNode> child;
    {
        auto root = Load("<root a='1'><child k='v'>text</child><other/></root>");
        child = root->GetChild(0);
        // Replacing loaded texts with copies and back: only the copies are freed.
        root->SetName("renamed");
        root->SetAttribute("a", "2");
        root->SetAttribute("z", "new");
        root->GetChild(1)->SetValue("set");
        EXPECT_EQ(Dump(*root), "renamed a=[2] z=[new]\n  child k=[v] : [text]\n  other : [set]\n");
    }
    EXPECT_STREQ(child->GetName(), "child");
    EXPECT_STREQ(child->GetValue(), "text");
    EXPECT_STREQ(child->GetAttribute("k"), "v");

    // Loading again into a node replaces its tree; the old nodes are cleared,
    // also one that is still held.
    auto node = Load("<a><b k='1'>first<!-- --></b></a>");
    auto held = node->GetChild(0);
    // Gives the node one attribute from the loaded text and one set by hand, so the clearing below
    // has to deal with both kinds.
    held->SetAttribute("own", "copy");
    ASSERT_TRUE(node->LoadFromStream(MemoryReader("<c><d>second</d></c>")));
    EXPECT_EQ(Dump(*node), "c\n  d : [second]\n");
    EXPECT_STREQ(held->GetName(), "");
    EXPECT_TRUE(held->IsValueEmpty());
    EXPECT_EQ(held->GetAttributeCount(), 0u);
    // Loading into a child node: the rest of the document stays.
    ASSERT_TRUE(node->GetChild(0)->LoadFromStream(MemoryReader("<e x='2'><f/></e>")));
    // Loading into d replaces its name, value and children in place, so it shows up as e while its
    // parent c is untouched.
    EXPECT_EQ(Dump(*node), "c\n  e x=[2]\n    f\n");
}

TEST(XmlNode, WriterRefusesTreesItCouldNotReadBack)
{
    struct Case
    {
        const char* what;
        std::shared_ptr<IXMLNode> root;
        const char* message;
    };
    std::vector<Case> cases;
    const auto make = [](const std::string& name) {
        auto root = CreateXMLNode();
        root->SetName(name);
        return root;
    };
    {
        auto root = make("r");
        auto mixed = AddNamed(*root, "mixed", "text");
        AddNamed(*mixed, "child");
        cases.push_back({"value and children", root, "has both a value and child elements"});
    }
    // Written out, these would read as something else: "a b" as an element a with an attribute b,
    // and "!x" or "?x" as the start of a comment or a processing instruction.
    for (const char* name : {"a b", "a/b", "a>b", "a<b", "a&b", "a\"b", "a=b", "!x", "?x", "a\nb"})
        cases.push_back({name, make(name), "can't be written"});
    for (const char* name : {"x y", "x=y", "x/", "x'", "x>", "&x"})
    {
        auto root = make("r");
        AddNamed(*root, "c")->SetAttribute(name, "1");
        cases.push_back({name, root, "XML attribute name"});
    }
    cases.push_back({"too deep", Chain(XMLMaxDepth), "nested deeper than 256 levels"});
    for (const Case& c : cases)
    {
        LogCapture log;
        // Several faults sit below a valid root. The exact "(refused)" means that not even the
        // root's tag was written before the fault was found.
        EXPECT_EQ(Save(*c.root), "(refused)") << c.what;
        EXPECT_TRUE(log.Contains(c.message)) << c.what;
    }

    // A value beside children without names is written: they are not.
    auto root = make("r");
    // The rule against a value beside children counts only children that would be written, so the
    // unnamed one does not get in the way of the text.
    AddNamed(*root, "v", "text")->AddChild();
    EXPECT_EQ(Save(*root), "<r>\n\t<v>text</v>\n</r>\n");
}

TEST(XmlNode, SaveReportsWriterFailures)
{
    auto node = CreateXMLNode();
    node->SetName("a");
    LogCapture log;
    EXPECT_FALSE(node->SaveToStream(nullptr));
    EXPECT_TRUE(log.Contains("Empty write stream pointer!"));
    EXPECT_FALSE(node->SaveToStream(std::make_shared<HalfWriter>()));
    EXPECT_TRUE(log.Contains("XML write came up short"));
}

TEST(XmlNode, DeepTreesNeedNoRecursion)
{
    // Far deeper than one stack frame per node could be expected to bear, so a recursive destroy,
    // clear or save would be likely to crash here.
    constexpr int kDepth = 100000;
    // Destroying.
    {
        // The handle goes out of scope at once, and the whole chain is destroyed with it.
        auto root = Chain(kDepth);
    }
    // Writing (refused for its depth) and clearing by a load.
    {
        auto root = Chain(kDepth);
        LogCapture log;
        EXPECT_EQ(Save(*root), "(refused)");
        // The load first has to clear the old chain, the second operation in this block that must
        // cope with the depth.
        ASSERT_TRUE(root->LoadFromStream(MemoryReader("<small/>")));
        EXPECT_EQ(root->GetChildCount(), 0u);
    }
    // Removing the chain clears it down to the last node, also one held elsewhere.
    {
        std::shared_ptr<IXMLNode> middle;
        auto root = Chain(kDepth, &middle);
        int below = 0;
        for (auto level = middle; level->GetChildCount() == 1; level = level->GetChild(0))
            ++below;
        // The middle node was made at i = kDepth / 2 and the last at kDepth - 1, so 99999 - 50000
        // = 49999 nodes lie below it.
        EXPECT_EQ(below, kDepth - kDepth / 2 - 1);
        root->RemoveChild(0);
        EXPECT_EQ(root->GetChildCount(), 0u);
        EXPECT_STREQ(middle->GetName(), "");
        EXPECT_EQ(middle->GetChildCount(), 0u);
    }
    // A handle to the deepest node outlives the root's handle.
    {
        auto root = Chain(kDepth);
        auto level = root;
        while (level->GetChildCount() == 1)
            level = level->GetChild(0);
        // Only the handle to the deepest node is left now, and its name must still be readable.
        root.reset();
        EXPECT_STREQ(level->GetName(), "n");
    }
}

// A document of several MiB: its text, nodes and arrays lie in blocks taken
// from the system in pages rather than from the heap.
TEST(XmlNode, LargeDocumentsLoadWhole)
{
    constexpr int kItems = 40000;
    std::string text = "<root>";
    for (int i = 0; i < kItems; ++i)
        text += "<item name='n" + std::to_string(i) + "' value='" + std::to_string(i * 7) + "'><sub>text " +
                std::to_string(i) + "</sub></item>";
    text += "</root>";
    // An item takes about 62 bytes, so 40000 of them come to roughly 2.5 million, above the
    // 2097152 asked for here. With fewer or shorter items the test would no longer cover large
    // documents.
    ASSERT_GT(text.size(), size_t(2) << 20);
    std::shared_ptr<IXMLNode> last;
    {
        bool ok = false;
        auto root = Load(text, &ok);
        ASSERT_TRUE(ok);
        ASSERT_EQ(root->GetChildCount(), uint32_t(kItems));
        // Samples the start, the middle and the very end, so a fault that shows only once many
        // items have been read is still noticed.
        for (int i : {0, 1, kItems / 2, kItems - 1})
        {
            auto item = root->GetChild(uint32_t(i));
            EXPECT_STREQ(item->GetAttribute("name"), ("n" + std::to_string(i)).c_str());
            EXPECT_STREQ(item->GetAttribute("value"), std::to_string(i * 7).c_str());
            EXPECT_STREQ(item->GetChild(0)->GetValue(), ("text " + std::to_string(i)).c_str());
        }
        // Edits copy texts next to the loaded ones.
        root->GetChild(3)->SetAttribute("name", "changed");
        EXPECT_STREQ(root->GetChild(3)->GetAttribute("name"), "changed");
        // Keeps a node two levels down from the end of the document, whose text lies near the end
        // of the input, while the root's handle goes away with the block.
        last = root->GetChild(uint32_t(kItems - 1))->GetChild(0);
    }
    // A handle keeps the whole document, text included.
    EXPECT_STREQ(last->GetValue(), ("text " + std::to_string(kItems - 1)).c_str());
    // Loading a small document into the same root frees the large one's blocks.
    auto root = Load(text);
    ASSERT_TRUE(root->LoadFromStream(MemoryReader("<small a='1'/>")));
    EXPECT_EQ(Dump(*root), "small a=[1]\n");
}
