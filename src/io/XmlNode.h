#pragma once
// XML documents: a tree of nodes, each with a name, an optional text value,
// attributes (one per name, ordered by byte-wise comparison of the names) and
// an ordered list of child elements. Content code works only through
// IXMLNode; documents come from CreateXMLNode() and LoadXML().
//
// Reading (LoadFromStream) drives the scanner of io/XmlSax.h over the whole
// stream: the first element becomes the loaded node itself, its content its
// children; a further top-level element after the first one's end becomes the
// loaded node's last child. A text closes its element, so a loaded element has
// a value or children, never both. References in values and attribute texts
// are decoded (see io/XmlSax.h). Loaded texts are not copied: they stay in the
// scanner's buffer, which every node of the document shares.
//
// Writing (SaveToStream) gives one element per line: d tab characters of
// indentation at depth d from 1 to 10 (none at depth 0 and deeper than 10),
// "<name", the attributes in name order as ` name="value"`, then "/>" for an
// element without value and children, otherwise ">" + value [+ newline +
// children + indentation] + "</name>"; every element ends with "\n". No
// declaration is written. In values and attribute texts & < > " ' are written
// as &amp; &lt; &gt; &quot; &apos; (and a value made only of blanks has its
// first blank written as a character reference), so whatever the writer
// produces reads back as the same tree. A node without a name is not written,
// nor is anything below it.
//
// The writer refuses (logs an error, writes nothing, returns false) a tree it
// could not read back the same way:
// - a node that has both a value and child elements;
// - a name that is not a plain XML name: empty, or holding a byte from 0 to 32
//   or one of < > / = & " ', or starting with ! or ?;
// - nesting deeper than XMLMaxDepth (256) levels.
//
// Lifetime: a handle (std::shared_ptr<IXMLNode>) to any node of a document
// keeps the whole document alive. A removed child, and the old tree of a node
// that is loaded again, are cleared (emptied, down to every node below them);
// their memory returns when the document goes, or when the document's root is
// loaded again while nothing else holds the document. Trees are cleared,
// written and destroyed without recursion, so any depth built in code is safe.
//
// Texts: GetName, GetValue and GetAttribute return pointers that stay valid
// until that text is replaced or the node is cleared, and at most as long as
// the document.
//
// Comparisons of names (FindChild, IsName, attribute lookup) are exact
// byte-wise comparisons; a node without a name has the empty name. A null
// text argument counts as the empty text.
//
// A document is used by one thread at a time.
#include <cstdint>
#include <memory>
#include <string>

namespace Tarvo
{
class IStreamReader;
class IStreamWriter;

class IXMLNode
{
public:
    virtual ~IXMLNode();

    // Writes the node and its subtree as XML text. False (logged) with no
    // writer, for a tree the writer refuses (above; nothing is written then)
    // and when the writer took fewer bytes than given.
    virtual bool SaveToStream(const std::shared_ptr<IStreamWriter>& writer) = 0;
    // Clears the node, then loads size bytes of the stream from its current
    // position (0: up to the end of the stream). True when a whole document
    // was read. On a syntax error (logged) the result is false and the tree
    // read before the error stays: every element opened so far with the
    // attributes, values and children read before the error. When the stream
    // can't be read, or holds no element, the node stays empty. Callers that
    // must not act on a part of a document (scene loads, for example) treat
    // false as a failed load.
    virtual bool LoadFromStream(const std::shared_ptr<IStreamReader>& reader, uint32_t size = 0) = 0;

    // Appends a new empty child (no name until SetName) and returns it.
    virtual std::shared_ptr<IXMLNode> AddChild() = 0;
    virtual uint32_t GetChildCount() const = 0;
    // Empty when index is not below the count.
    virtual std::shared_ptr<IXMLNode> GetChild(uint32_t index) const = 0;
    // The first child of that name, or empty.
    virtual std::shared_ptr<IXMLNode> FindChild(const char* name) const = 0;
    // Drops the child at index (later children move down); an index not below
    // the count does nothing.
    virtual void RemoveChild(uint32_t index) = 0;

    // Stores a copy of the text; the empty text removes the value.
    virtual void SetValue(const std::string& text) = 0;
    // Adds the attribute or replaces its value (it keeps its place in name
    // order). An empty value is stored as "present without value"; an empty
    // name is refused (logged).
    virtual void SetAttribute(const std::string& name, const std::string& value) = 0;
    // Stores a copy of the text; the empty text removes the name.
    virtual void SetName(const std::string& text) = 0;

    // The value, or the empty text when the node has none.
    virtual const char* GetValue() const = 0;
    // True when the node has no value.
    virtual bool IsValueEmpty() const = 0;
    // The name, or the empty text when the node has none.
    virtual const char* GetName() const = 0;
    virtual bool IsName(const std::string& text) const = 0;
    virtual bool IsName(const char* text) const = 0;
    // The attribute's value; the empty text when it is absent or has no value.
    virtual const char* GetAttribute(const std::string& name) const = 0;
    virtual const char* GetAttribute(const char* name) const = 0;
    // The attribute is present (also when its value is empty).
    virtual bool HasAttribute(const std::string& name) const = 0;
    virtual bool HasAttribute(const char* name) const = 0;

    // The attributes in name order: count, and name and value by index (the
    // empty text for an index not below the count or a value that is absent).
    virtual uint32_t GetAttributeCount() const = 0;
    virtual const char* GetAttributeName(uint32_t index) const = 0;
    virtual const char* GetAttributeValue(uint32_t index) const = 0;
};

// A new empty node (no name, value, attributes or children).
std::shared_ptr<IXMLNode> CreateXMLNode();
// A new node loaded from the stream (see IXMLNode::LoadFromStream). Always
// returns a node: after a failed load it holds what was read before the error,
// or nothing (its name is then the empty text). ok, when given, receives the
// load's result.
std::shared_ptr<IXMLNode> LoadXML(const std::shared_ptr<IStreamReader>& reader, uint32_t size = 0,
                                  bool* ok = nullptr);
} // namespace Tarvo
