#include "io/XmlSax.h"

#include "io/Stream.h"
#include "kernel/Log.h"

#include <algorithm>
#include <cstring>
#include <new>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace Tarvo
{
namespace
{
// Byte classes of the scanner's hot loops.
enum : uint8_t
{
    ClassBlank = 1,    // 0 to 32
    ClassNameEnd = 2,  // ends an element name: blanks, '/', '>'
    ClassParamEnd = 4, // ends an attribute name: blanks, '='
    // Stop a text or quoted value (with the NUL that ends the buffer).
    ClassTextStop = 8,    // '<', '&'
    ClassDoubleStop = 16, // '"', '&'
    ClassSingleStop = 32, // '\'', '&'
};

struct ByteClasses
{
    uint8_t table[256] = {};
    constexpr ByteClasses()
    {
        for (int c = 0; c <= 32; ++c)
            table[c] = ClassBlank | ClassNameEnd | ClassParamEnd;
        table[uint8_t('/')] |= ClassNameEnd;
        table[uint8_t('>')] |= ClassNameEnd;
        table[uint8_t('=')] |= ClassParamEnd;
        table[0] |= ClassTextStop | ClassDoubleStop | ClassSingleStop;
        table[uint8_t('&')] |= ClassTextStop | ClassDoubleStop | ClassSingleStop;
        table[uint8_t('<')] |= ClassTextStop;
        table[uint8_t('"')] |= ClassDoubleStop;
        table[uint8_t('\'')] |= ClassSingleStop;
    }
};
constexpr ByteClasses kClasses;

// NUL bytes after the file's bytes: the first ends the last text, the others
// let the scanning loops read whole 16-byte blocks.
constexpr size_t kPadding = 16;

inline bool Is(char c, uint8_t byteClass)
{
    return (kClasses.table[uint8_t(c)] & byteClass) != 0;
}

// Advances p past blanks, stopping at end.
inline char* SkipBlanks(char* p, const char* end)
{
    while (p < end && uint8_t(*p) <= 32)
        ++p;
    return p;
}

// The first byte c from p on, null when there is none before end.
inline char* SkipUntil(char* p, const char* end, char c)
{
    return p < end ? static_cast<char*>(std::memchr(p, c, size_t(end - p))) : nullptr;
}

// The first byte from p that is stop, '&' or NUL. The buffer ends with a NUL
// and holds kPadding readable bytes after it, so whole blocks may be read.
inline char* FindStop(char* p, char stop, uint8_t byteClass)
{
#if defined(__SSE2__)
    (void)byteClass;
    const __m128i stops = _mm_set1_epi8(stop);
    const __m128i amps = _mm_set1_epi8('&');
    const __m128i zeros = _mm_setzero_si128();
    for (;;)
    {
        const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
        const __m128i hits = _mm_or_si128(_mm_or_si128(_mm_cmpeq_epi8(bytes, stops), _mm_cmpeq_epi8(bytes, amps)),
                                          _mm_cmpeq_epi8(bytes, zeros));
        const int mask = _mm_movemask_epi8(hits);
        if (mask != 0)
            return p + __builtin_ctz(unsigned(mask));
        p += 16;
    }
#else
    (void)stop;
    while (!Is(*p, byteClass))
        ++p;
    return p;
#endif
}

// Finds the byte stop (a '<' or a quote) from p, noting the first '&' on the
// way in amp; null when the buffer ends first. byteClass stops at stop, '&'
// and NUL (the one after the buffer, or one inside the file).
inline char* ScanTo(char* p, const char* end, uint8_t byteClass, char stop, char*& amp)
{
    for (;;)
    {
        p = FindStop(p, stop, byteClass);
        if (*p == stop)
            return p;
        if (*p == '&')
        {
            if (amp == nullptr)
                amp = p;
        }
        else if (p >= end)
        {
            return nullptr;
        }
        ++p;
    }
}

// Appends the code point as UTF-8 (U+FFFD for a value that is no scalar value).
char* PutUtf8(char* out, uint32_t code)
{
    if (code == 0 || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF))
        code = 0xFFFD;
    if (code < 0x80)
    {
        *out++ = char(code);
    }
    else if (code < 0x800)
    {
        *out++ = char(0xC0 | (code >> 6));
        *out++ = char(0x80 | (code & 0x3F));
    }
    else if (code < 0x10000)
    {
        *out++ = char(0xE0 | (code >> 12));
        *out++ = char(0x80 | ((code >> 6) & 0x3F));
        *out++ = char(0x80 | (code & 0x3F));
    }
    else
    {
        *out++ = char(0xF0 | (code >> 18));
        *out++ = char(0x80 | ((code >> 12) & 0x3F));
        *out++ = char(0x80 | ((code >> 6) & 0x3F));
        *out++ = char(0x80 | (code & 0x3F));
    }
    return out;
}

// Decodes the reference that starts at the '&' at p (before end). On success
// writes its bytes at out (never more than the reference's own length) and
// returns the byte after its ';'; returns null when p starts no reference.
const char* DecodeReference(const char* p, const char* end, char*& out)
{
    static const struct
    {
        const char* text;
        size_t length;
        char value;
    } kNamed[] = {{"amp;", 4, '&'}, {"lt;", 3, '<'}, {"gt;", 3, '>'}, {"quot;", 5, '"'}, {"apos;", 5, '\''}};

    const char* q = p + 1;
    const size_t left = size_t(end - q);
    if (left > 0 && *q == '#')
    {
        ++q;
        int base = 10;
        if (q < end && *q == 'x')
        {
            base = 16;
            ++q;
        }
        uint32_t code = 0;
        const char* digits = q;
        for (; q < end; ++q)
        {
            int digit;
            const char c = *q;
            if (c >= '0' && c <= '9')
                digit = c - '0';
            else if (base == 16 && c >= 'a' && c <= 'f')
                digit = c - 'a' + 10;
            else if (base == 16 && c >= 'A' && c <= 'F')
                digit = c - 'A' + 10;
            else
                break;
            // Saturates above the largest code point; such a value becomes U+FFFD.
            code = code > 0x10FFFF ? code : code * uint32_t(base) + uint32_t(digit);
        }
        if (q == digits || q >= end || *q != ';')
            return nullptr;
        out = PutUtf8(out, code);
        return q + 1;
    }
    for (const auto& entity : kNamed)
    {
        if (left >= entity.length && std::memcmp(q, entity.text, entity.length) == 0)
        {
            *out++ = entity.value;
            return q + entity.length;
        }
    }
    return nullptr;
}

// Decodes the references of the text [text, end) in place, starting at the
// first '&' (first), and puts the terminating NUL.
void DecodeInPlace(char* first, char* end)
{
    char* out = first;
    const char* p = first;
    while (p < end)
    {
        if (*p == '&')
        {
            if (const char* next = DecodeReference(p, end, out))
            {
                p = next;
                continue;
            }
        }
        *out++ = *p++;
    }
    *out = '\0';
}

} // namespace

// ---- CXMLSaxAttributes

const char* CXMLSaxAttributes::Find(const char* name) const
{
    if (name == nullptr)
        name = "";
    // Sorted by name: binary search for the larger sets, a scan for the small.
    if (m_entries.size() > 8)
    {
        const auto it = std::lower_bound(m_entries.begin(), m_entries.end(), name,
                                         [](const Entry& e, const char* key) { return std::strcmp(e.first, key) < 0; });
        return it != m_entries.end() && std::strcmp(it->first, name) == 0 ? it->second : nullptr;
    }
    for (const Entry& entry : m_entries)
    {
        if (std::strcmp(entry.first, name) == 0)
            return entry.second;
    }
    return nullptr;
}

void CXMLSaxAttributes::Finish()
{
    const size_t count = m_entries.size();
    if (count < 2)
        return;
    // Byte-wise order; most names differ in their first byte.
    const auto compare = [](const char* a, const char* b) {
        const int x = uint8_t(a[0]);
        const int y = uint8_t(b[0]);
        return x != y ? x - y : std::strcmp(a, b);
    };
    // Files the engine writes have their attributes in order already.
    size_t ordered = 1;
    while (ordered < count && compare(m_entries[ordered - 1].first, m_entries[ordered].first) < 0)
        ++ordered;
    if (ordered == count)
        return;
    // Stable, so that of equal names the one met first comes first.
    if (count <= 16)
    {
        for (size_t i = ordered; i < count; ++i)
        {
            const Entry entry = m_entries[i];
            size_t j = i;
            for (; j > 0 && compare(entry.first, m_entries[j - 1].first) < 0; --j)
                m_entries[j] = m_entries[j - 1];
            m_entries[j] = entry;
        }
    }
    else
    {
        std::stable_sort(m_entries.begin(), m_entries.end(),
                         [&](const Entry& a, const Entry& b) { return compare(a.first, b.first) < 0; });
    }
    // The first of equal names wins.
    size_t kept = 1;
    for (size_t i = 1; i < count; ++i)
    {
        if (compare(m_entries[kept - 1].first, m_entries[i].first) != 0)
            m_entries[kept++] = m_entries[i];
    }
    m_entries.resize(kept);
}

// ---- HelperFileBuffer

int HelperFileBuffer::CurrentLine() const
{
    if (begin == nullptr)
        return 1;
    return 1 + int(std::count(static_cast<const char*>(begin), static_cast<const char*>(cursor), '\n'));
}

// ---- CXMLSaxParser

CXMLSaxParser::CXMLSaxParser()
{
    m_openNames.reserve(32);
}

CXMLSaxParser::~CXMLSaxParser() = default;

namespace
{
// Takes the storage holding count bytes of a file (and room for the padding
// after them); false (logged) for a file holding a NUL byte.
bool TakeStorage(HelperFileBuffer& buffer, Os::CPageBlock storage, size_t count)
{
    // Texts are handed out NUL-terminated, so a NUL inside the file would cut
    // them short (and no XML text holds one).
    if (const void* nul = std::memchr(storage.Data(), 0, count))
    {
        TARVO_LOG_ERROR(1, "Bad XML: '%s' holds a NUL byte at offset %zu", buffer.fileName.c_str(),
                        size_t(static_cast<const char*>(nul) - storage.Data()));
        return false;
    }
    std::memset(storage.Data() + count, 0, kPadding);
    buffer.storage = std::move(storage);
    buffer.begin = buffer.cursor = buffer.storage.Data();
    buffer.end = buffer.begin + count;
    return true;
}
} // namespace

void HelperFileBuffer::Release()
{
    storage = Os::CPageBlock();
    begin = end = cursor = nullptr;
}

bool HelperFileBuffer::OpenFile(const std::shared_ptr<IStreamReader>& reader, uint32_t size)
{
    Release();
    fileName.clear();
    if (!reader)
        return false;
    fileName = reader->GetName();
    const uint32_t left = reader->GetRemaining();
    uint32_t count = size;
    if (count == 0)
    {
        if (left == 0)
            return false;
        count = left;
    }
    else if (count > left)
    {
        TARVO_LOG_ERROR(1, "XML size %u of '%s' is larger than the %u bytes left in the stream", count,
                        fileName.c_str(), left);
        return false;
    }
    if (count > XMLMaxFileSize)
    {
        TARVO_LOG_ERROR(1, "XML file '%s' is too large (%u bytes, at most %u)", fileName.c_str(), count,
                        XMLMaxFileSize);
        return false;
    }
    Os::CPageBlock bytes(size_t(count) + kPadding);
    if (!bytes)
    {
        TARVO_LOG_ERROR(1, "Can't allocate %i bytes, fail", int(count));
        return false;
    }
    uint32_t read = 0;
    while (read < count)
    {
        const int got = reader->Read(bytes.Data() + read, count - read);
        if (got <= 0 || uint32_t(got) > count - read)
            break;
        read += uint32_t(got);
    }
    if (read != count)
    {
        TARVO_LOG_ERROR(1, "Size of read buffer not match. Stream read %i bytes, should be %i", int(read), int(count));
        return false;
    }
    return TakeStorage(*this, std::move(bytes), count);
}

bool HelperFileBuffer::OpenBytes(const void* data, size_t size, const char* name)
{
    Release();
    fileName = name != nullptr ? name : "";
    if (data == nullptr || size == 0)
        return false;
    if (size > XMLMaxFileSize)
    {
        TARVO_LOG_ERROR(1, "XML file '%s' is too large (%zu bytes, at most %u)", fileName.c_str(), size,
                        XMLMaxFileSize);
        return false;
    }
    Os::CPageBlock bytes(size + kPadding);
    if (!bytes)
    {
        TARVO_LOG_ERROR(1, "Can't allocate %i bytes, fail", int(size));
        return false;
    }
    std::memcpy(bytes.Data(), data, size);
    return TakeStorage(*this, std::move(bytes), size);
}

bool CXMLSaxParser::Start(bool opened)
{
    m_pendingEndName = nullptr;
    m_state = StateTag;
    m_openNames.clear();
    m_failed = !opened;
    return opened;
}

bool CXMLSaxParser::Open(const std::shared_ptr<IStreamReader>& reader, uint32_t size)
{
    return Start(m_buffer.OpenFile(reader, size));
}

bool CXMLSaxParser::OpenMemory(const void* data, size_t size, const char* name)
{
    return Start(m_buffer.OpenBytes(data, size, name));
}

bool CXMLSaxParser::NextElement(SXMLSaxElement& element)
{
    element.Reset();
    if (m_failed)
        return Fail(element);
    if (m_buffer.begin == nullptr)
        return false; // never opened: no document, no error
    bool result;
    switch (m_state)
    {
    case StateEndDue:
        result = EndTag(element);
        break;
    case StateContent:
        result = ContentStep(element);
        break;
    default:
        result = TagStep(element);
        break;
    }
    if (m_failed)
        return Fail(element);
    return result;
}

bool CXMLSaxParser::Fail(SXMLSaxElement& element)
{
    m_failed = true;
    const char* around = element.name != nullptr ? element.name : "";
    TARVO_LOG_ERROR(1, "Error in '%s' XML file around the '%s' element at %i line", m_buffer.fileName.c_str(), around,
                    m_buffer.CurrentLine());
    return false;
}

bool CXMLSaxParser::Error(const std::string& message)
{
    TARVO_LOG_ERROR(1, "%s", message.c_str());
    m_failed = true;
    return false;
}

const char* CXMLSaxParser::OpenName() const
{
    return m_openNames.empty() ? "" : m_openNames.back();
}

bool CXMLSaxParser::EnterElement(const char* name)
{
    if (int(m_openNames.size()) >= XMLMaxDepth)
    {
        TARVO_LOG_ERROR(1, "Bad XML: elements nested deeper than %d levels", XMLMaxDepth);
        m_failed = true;
        return false;
    }
    m_openNames.push_back(name);
    return true;
}

void CXMLSaxParser::LeaveElement()
{
    // End tags are not matched with the open elements: a stray one closes nothing.
    if (!m_openNames.empty())
        m_openNames.pop_back();
}

bool CXMLSaxParser::TagStep(SXMLSaxElement& element)
{
    char* const end = m_buffer.end;
    char* p = m_buffer.cursor;
    for (;;)
    {
        // Usually only blanks lie before the next tag.
        while (uint8_t(*p) <= 32 && p < end)
            ++p;
        if (*p != '<')
            p = SkipUntil(p, end, '<');
        if (p == nullptr)
        {
            m_buffer.cursor = end;
            if (!m_openNames.empty())
                return Error(std::string("Bad XML: the file ends inside the '") + m_openNames.back() + "' element");
            return false; // end of the document
        }
        const char kind = p[1]; // the NUL at end when '<' is the last byte
        if (kind == '?')
        {
            char* close = SkipUntil(p + 2, end, '>');
            if (close == nullptr)
            {
                m_buffer.cursor = end;
                return Error("Bad XML: couldn't find end of processing instruction");
            }
            p = close + 1;
            continue;
        }
        if (kind == '!')
        {
            if (p + 2 < end && p[2] == '[')
            {
                char* close = SkipUntil(p + 3, end, '>');
                if (close == nullptr)
                {
                    m_buffer.cursor = end;
                    return Error("Bad XML: couldn't find end of DATA section");
                }
                p = close + 1;
                continue;
            }
            // A comment: "-->" made of bytes after "<!" and the byte after it.
            char* const from = p + 3;
            char* close = from;
            for (;;)
            {
                close = SkipUntil(close, end, '>');
                if (close == nullptr || (close - from >= 2 && close[-1] == '-' && close[-2] == '-'))
                    break;
                ++close;
            }
            if (close == nullptr)
            {
                m_buffer.cursor = end;
                return Error("Bad XML: couldn't find end of comment section");
            }
            p = close + 1;
            continue;
        }
        if (kind == '/')
        {
            m_buffer.cursor = p + 2;
            return EndTag(element);
        }
        return StartTag(element, p + 1);
    }
}

bool CXMLSaxParser::EndTag(SXMLSaxElement& element)
{
    char* name = m_buffer.cursor;
    element.kind = SXMLSaxElement::KindEnd;
    char* close = SkipUntil(name, m_buffer.end, '>');
    if (close == nullptr)
    {
        m_buffer.cursor = m_buffer.end;
        return Error(std::string("Bad XML: couldn't find end of the end tag in the '") + OpenName() + "' element");
    }
    *close = '\0';
    m_buffer.cursor = close + 1;
    m_state = StateTag;
    element.name = *name != '\0' ? name : m_pendingEndName;
    LeaveElement();
    return true;
}

bool CXMLSaxParser::StartTag(SXMLSaxElement& element, char* name)
{
    char* const end = m_buffer.end;
    element.kind = SXMLSaxElement::KindStart;
    char* p = name;
    while (!Is(*p, ClassNameEnd))
        ++p;
    element.name = name;
    if (p >= end)
    {
        m_buffer.cursor = end;
        return Error(std::string("Bad XML: the file ends inside the '") + name + "' tag");
    }
    if (p == name)
    {
        m_buffer.cursor = p;
        return Error("Bad XML: an element without a name");
    }
    const char ended = *p;
    *p++ = '\0';
    m_buffer.cursor = p;
    if (!EnterElement(name))
        return false;
    if (ended == '>')
    {
        m_state = StateContent;
        return true;
    }
    if (ended == '/')
    {
        m_pendingEndName = name;
        m_state = StateEndDue;
        return true;
    }
    for (;;)
    {
        p = SkipBlanks(m_buffer.cursor, end);
        m_buffer.cursor = p;
        if (p >= end)
            return Error(std::string("Bad XML: the file ends inside the '") + name + "' tag");
        if (*p == '>')
        {
            m_buffer.cursor = p + 1;
            m_state = StateContent;
            break;
        }
        if (*p == '/')
        {
            m_buffer.cursor = p + 1;
            m_pendingEndName = name;
            m_state = StateEndDue;
            break;
        }
        if (!ParseParameter(element))
            return false;
    }
    element.attributes.Finish();
    return true;
}

bool CXMLSaxParser::ParseParameter(SXMLSaxElement& element)
{
    char* const end = m_buffer.end;
    char* const name = m_buffer.cursor;
    char* p = name;
    while (!Is(*p, ClassParamEnd))
        ++p;
    if (p >= end)
    {
        m_buffer.cursor = end;
        return Error(std::string("Bad XML: the file ends inside the attribute '") + name + "'");
    }
    if (p == name)
    {
        m_buffer.cursor = p;
        return Error(std::string("Bad XML: an attribute without a name in the '") + element.name + "' element");
    }
    const char ended = *p;
    *p++ = '\0';
    if (ended != '=')
    {
        p = SkipBlanks(p, end);
        if (p >= end || *p != '=')
        {
            m_buffer.cursor = p;
            return Error(std::string("Bad XML: parameter '") + name + "' doesn't have '=' after it's name");
        }
        ++p;
    }
    if (*p != '"' && *p != '\'')
        p = SkipBlanks(p, end);
    if (p >= end || (*p != '"' && *p != '\''))
    {
        m_buffer.cursor = p;
        return Error(std::string("Bad XML: parameter '") + name + "' doesn't have apostrof in value");
    }
    char* const value = p + 1;
    char* amp = nullptr;
    char* close = *p == '"' ? ScanTo(value, end, ClassDoubleStop, '"', amp) : ScanTo(value, end, ClassSingleStop, '\'', amp);
    if (close == nullptr)
    {
        m_buffer.cursor = end;
        return Error(std::string("Bad XML: the value of parameter '") + name + "' has no closing quote");
    }
    *close = '\0';
    if (amp != nullptr && m_decodeReferences)
        DecodeInPlace(amp, close);
    m_buffer.cursor = close + 1;
    element.attributes.Append(name, value);
    return true;
}

bool CXMLSaxParser::ContentStep(SXMLSaxElement& element)
{
    char* const end = m_buffer.end;
    char* const start = m_buffer.cursor;
    char* p = SkipBlanks(start, end);
    if (p >= end)
    {
        m_buffer.cursor = end;
        return Error(std::string("Bad XML: the file ends inside the '") + OpenName() + "' element");
    }
    if (*p == '<')
    {
        m_buffer.cursor = p;
        m_state = StateTag;
        return TagStep(element);
    }
    // A text: from the end of the start tag (leading blanks included) to the
    // next '<', which is consumed with it.
    char* amp = nullptr;
    char* close = ScanTo(p, end, ClassTextStop, '<', amp);
    if (close == nullptr)
    {
        m_buffer.cursor = end;
        return Error(std::string("Bad XML: the text of the '") + OpenName() + "' element runs to the end of the file");
    }
    *close = '\0';
    if (amp != nullptr && m_decodeReferences)
        DecodeInPlace(amp, close);
    m_buffer.cursor = close + 1;
    m_state = StateTag;
    element.kind = SXMLSaxElement::KindText;
    element.value = start;
    LeaveElement();
    return true;
}

// ---- CXMLSaxReader

bool CXMLSaxReader::Attach(const std::shared_ptr<CXMLSaxParser>& parser)
{
    if (!parser)
        return false;
    m_parser = parser;
    m_ended = true;
    Next();
    return true;
}

bool CXMLSaxReader::Next()
{
    const bool result = m_parser && m_parser->NextElement(m_element);
    if (!result)
        m_element.Reset();
    m_ended = !result;
    return result;
}

bool CXMLSaxReader::Is(int kind, const char* name, bool advance)
{
    if (m_element.kind != kind)
        return false;
    if (name != nullptr && (m_element.name == nullptr || std::strcmp(m_element.name, name) != 0))
        return false;
    if (advance)
        Next();
    return !m_ended;
}

bool CXMLSaxReader::SkipElement()
{
    switch (m_element.kind)
    {
    case SXMLSaxElement::KindText:
    case SXMLSaxElement::KindEnd:
        return Next();
    case SXMLSaxElement::KindStart:
        break;
    default:
        return false;
    }
    // The names of the start elements being skipped, innermost last (they stay
    // valid in the scanner's buffer while the reader steps on). An end element
    // of another name closes nothing here but closes an element for the
    // scanner, so this nesting is not bounded by the scanner's depth: it is
    // kept here rather than on the call stack.
    std::vector<const char*> names{m_element.name};
    if (!Next())
        return false;
    for (;;)
    {
        // A text, or the end element of the innermost name, ends that element.
        if (Is(SXMLSaxElement::KindText, nullptr, true) || Is(SXMLSaxElement::KindEnd, names.back(), true))
        {
            names.pop_back();
            if (names.empty())
                return true;
            continue;
        }
        if (m_ended)
            return false;
        switch (m_element.kind)
        {
        case SXMLSaxElement::KindEnd:
            // An end element of another name is stepped over.
            if (!Next())
                return false;
            break;
        case SXMLSaxElement::KindStart:
            names.push_back(m_element.name);
            if (!Next())
                return false;
            break;
        default:
            return false;
        }
    }
}

bool CXMLSaxReader::SkipTo(int kind, const char* name, bool advance)
{
    while (!Is(kind, name, advance))
    {
        if (m_ended || !SkipElement() || m_ended)
            return false;
    }
    return true;
}
} // namespace Tarvo
