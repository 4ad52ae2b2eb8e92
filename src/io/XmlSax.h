#pragma once
// The engine's forward-only XML scanner.
//
// CXMLSaxParser reads a whole stream into one buffer and hands out the
// document's elements one at a time: start tags with their attributes, texts
// and end tags. It works in place: every name, attribute value and text it
// hands out points into the buffer, cut out by overwriting the byte that ended
// it with a NUL, so the texts live as long as the scanner (or until it is
// opened again).
//
// The dialect (what the engine's own files use):
// - Bytes before the first '<' (a byte-order mark among them) are skipped.
//   "<?...?>" is skipped up to its '>', "<!-- ... -->" up to "-->", "<![" up to
//   the first '>'. Any other "<!" construct must be a comment.
// - A start-tag name ends at a byte from 0 to 32, at '/' or at '>'; an
//   attribute name at a byte from 0 to 32 or at '=' (so "b/" in "<a b/>" is
//   a name, which then lacks its '='). Attribute
//   values are quoted with '"' or '\'' and may hold '>' and the other quote.
//   When a tag names an attribute twice, the first value wins. Attributes are
//   handed out ordered by byte-wise comparison of their names.
// - Text is handed out only when it comes directly after a start tag. It runs
//   to the next '<' and keeps its leading and trailing blanks (content made of
//   blanks only is no text). A text closes its element: the end tag that
//   follows it, and anything up to the next '<' after that, is skipped. So an
//   element has a text or child elements, never both; text after a child
//   element, a comment or an end tag is dropped.
// - End-tag names are handed out as written (everything between "</" and '>')
//   and are not compared with the open element. An empty-element tag "<a/>"
//   gives a start element and then an end element named like it.
// - In texts and attribute values the references "&amp;" "&lt;" "&gt;"
//   "&quot;" "&apos;" and "&#N;" / "&#xH;" are decoded (numbers as UTF-8; a
//   value that is no Unicode scalar value - 0, a surrogate, above U+10FFFF -
//   gives U+FFFD). An '&' that starts no such reference stays as it is. Names
//   are not decoded. A reader with its own decoding (the locale dictionaries)
//   turns this off and gets texts and values exactly as written.
//
// A file holding a NUL byte is refused when it is opened (texts are handed out
// NUL-terminated). Malformed input ends the document with a logged error and a
// false step: an unterminated comment, "<![" section, "<?" instruction, tag or
// quoted value, an attribute without a name, '=' or quotes, an element without
// a name, a text or a document that ends while elements are still open, and
// nesting deeper than XMLMaxDepth. A failed scanner stays failed until it is
// opened again; every further step returns false and logs the summary line
// again.
//
// A scanner and its reader are used by one thread at a time.
#include "platform/PageBlock.h"

#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace Tarvo
{
class IStreamReader;

// Deepest nesting of elements a document may have (the outermost element is at
// depth 1).
constexpr int XMLMaxDepth = 256;
// Largest file the scanner reads into memory.
constexpr uint32_t XMLMaxFileSize = 1024u * 1024u * 1024u;

// Attributes of a start element: (name, value) pairs pointing into the
// scanner's buffer, one per name, ordered by byte-wise comparison of the names
// (unsigned bytes). Iterates like an ordered map (it->first, it->second).
class CXMLSaxAttributes
{
public:
    using Entry = std::pair<const char*, const char*>;
    using const_iterator = std::vector<Entry>::const_iterator;

    const_iterator begin() const { return m_entries.begin(); }
    const_iterator end() const { return m_entries.end(); }
    size_t size() const { return m_entries.size(); }
    bool empty() const { return m_entries.empty(); }
    const Entry& operator[](size_t index) const { return m_entries[index]; }
    void clear() { m_entries.clear(); }

    // The value of the attribute of that name (exact byte comparison), or null.
    const char* Find(const char* name) const;

    // Adds a pair in the order met; Finish() then sorts and drops later
    // duplicates of a name.
    void Append(const char* name, const char* value) { m_entries.emplace_back(name, value); }
    void Finish();

private:
    std::vector<Entry> m_entries;
};

// The record one step of the scanner fills.
struct SXMLSaxElement
{
    enum EKind : int
    {
        KindNone = 0,
        KindStart = 1, // name and attributes
        KindEnd = 2,   // name
        KindText = 3,  // value
    };

    // Element name (start and end elements); null before a step sets it.
    const char* name = nullptr;
    // The text (text elements); null otherwise.
    const char* value = nullptr;
    CXMLSaxAttributes attributes;
    int kind = KindNone;

    void Reset()
    {
        name = nullptr;
        value = nullptr;
        attributes.clear();
        kind = KindNone;
    }
};

// The scanner's read buffer: the file's bytes followed by NUL bytes (the
// first at end).
struct HelperFileBuffer
{
    std::string fileName;      // the stream's name, for error messages
    char* begin = nullptr;     // start of the buffer; null when no file is open
    char* end = nullptr;       // one past the last byte of the file's text
    char* cursor = nullptr;    // next byte to read
    Os::CPageBlock storage;    // the bytes begin points into

    // Releases the previous buffer, then reads size bytes of the stream from
    // its current position (0: everything up to the end of the stream). False,
    // with the buffer left empty, when there is no stream, nothing to read,
    // more bytes asked than the stream has left, a file beyond XMLMaxFileSize,
    // a NUL byte in the file, or a failed allocation or read (all but the
    // first two are logged). fileName is the stream's name in every case.
    bool OpenFile(const std::shared_ptr<IStreamReader>& reader, uint32_t size);
    // The same for a copy of the given bytes.
    bool OpenBytes(const void* data, size_t size, const char* name);
    void Release();

    bool Contains(const void* pointer) const
    {
        const char* p = static_cast<const char*>(pointer);
        return begin != nullptr && p >= begin && p < end;
    }
    // 1 plus the number of '\n' bytes from begin up to cursor.
    int CurrentLine() const;
};

class CXMLSaxParser
{
public:
    CXMLSaxParser();
    virtual ~CXMLSaxParser();
    CXMLSaxParser(const CXMLSaxParser&) = delete;
    CXMLSaxParser& operator=(const CXMLSaxParser&) = delete;

    // Reads the file into the buffer (HelperFileBuffer::OpenFile). False,
    // with the scanner left failed and empty, when that fails.
    bool Open(const std::shared_ptr<IStreamReader>& reader, uint32_t size = 0);
    // Opens a copy of the given bytes (name is used in error messages).
    bool OpenMemory(const void* data, size_t size, const char* name);
    // Whether texts and attribute values are decoded (the default) or handed
    // out exactly as written. Holds for every later step, across Open.
    void SetDecodeReferences(bool decode) { m_decodeReferences = decode; }

    // Fills element with the next element of the document. False at the end
    // of the document (no error) and on an error (logged, with the summary
    // line "Error in '<file>' XML file around the '<element>' element at <n>
    // line").
    bool NextElement(SXMLSaxElement& element);

    // The pointer lies in the buffer (texts handed out by this scanner).
    bool Contains(const void* pointer) const { return m_buffer.Contains(pointer); }
    // A syntax or open error happened since the last successful Open.
    bool IsFailed() const { return m_failed; }
    // Number of elements open at the current position.
    int GetDepth() const { return int(m_openNames.size()); }
    const std::string& GetFileName() const { return m_buffer.fileName; }

private:
    enum EState : int
    {
        StateTag = 0,      // expecting a tag
        StateEndDue = 1,   // an empty-element tag's end is due
        StateContent = 2,  // after a start tag's '>'
    };

    // Starts the document of a buffer that OpenFile or OpenBytes filled (or
    // left empty: opened false).
    bool Start(bool opened);
    bool Fail(SXMLSaxElement& element);
    bool Error(const std::string& message);
    const char* OpenName() const;
    bool TagStep(SXMLSaxElement& element);
    bool StartTag(SXMLSaxElement& element, char* name);
    bool EndTag(SXMLSaxElement& element);
    bool ContentStep(SXMLSaxElement& element);
    bool ParseParameter(SXMLSaxElement& element);
    bool EnterElement(const char* name);
    void LeaveElement();

    HelperFileBuffer m_buffer;
    bool m_failed = false;
    const char* m_pendingEndName = nullptr;
    int m_state = StateTag;
    bool m_decodeReferences = true;
    // Names of the elements open at the cursor, innermost last.
    std::vector<const char*> m_openNames;
};

// A cursor over a scanner for readers that walk the elements themselves.
class CXMLSaxReader
{
public:
    // False for an empty pointer; otherwise keeps the scanner and reads the
    // first element.
    bool Attach(const std::shared_ptr<CXMLSaxParser>& parser);
    // Reads the next element; ended becomes the opposite of the result.
    bool Next();
    // False when the current element's kind differs, or when a name is given
    // (non-null) and differs (exact byte comparison). Otherwise advances when
    // asked and returns true unless the reader has ended.
    bool Is(int kind, const char* name, bool advance);
    // Skips the current element: a text or end element by one step, a start
    // element up to and including its end (a text ends it too). False for any
    // other kind or when the document ends first.
    bool SkipElement();
    // Skips elements until Is(kind, name, advance) holds; false when the
    // document ends first.
    bool SkipTo(int kind, const char* name, bool advance);

    const SXMLSaxElement& GetElement() const { return m_element; }
    bool IsEnded() const { return m_ended; }
    const std::shared_ptr<CXMLSaxParser>& GetParser() const { return m_parser; }

private:
    std::shared_ptr<CXMLSaxParser> m_parser;
    SXMLSaxElement m_element;
    bool m_ended = true;
};
} // namespace Tarvo
