#include "io/XmlNode.h"

#include "io/Stream.h"
#include "io/XMLNodeEx.h"
#include "io/XmlSax.h"
#include "kernel/Log.h"
#include "kernel/Profiler.h"
#include "platform/PageBlock.h"

#include <algorithm>
#include <cstring>
#include <limits>
#include <new>

namespace Tarvo
{
namespace
{
const char* const kEmpty = "";

inline const char* OrEmpty(const char* text)
{
    return text != nullptr ? text : kEmpty;
}

// A name the writer can write and the scanner reads back as it is.
bool IsPlainName(const char* name)
{
    if (name == nullptr || *name == '\0' || *name == '!' || *name == '?')
        return false;
    for (const char* p = name; *p != '\0'; ++p)
    {
        const unsigned char c = static_cast<unsigned char>(*p);
        if (c <= 32 || c == '<' || c == '>' || c == '/' || c == '=' || c == '&' || c == '"' || c == '\'')
            return false;
    }
    return true;
}

// The markup characters as entities. Quotes need it only inside an attribute
// value (its delimiter); in element text they stand as they are, which the
// reader gives back byte for byte.
void AppendEscaped(std::string& out, const char* text, bool quotes)
{
    const char* run = text;
    for (const char* p = text;; ++p)
    {
        const char* entity;
        switch (*p)
        {
        case '\0':
            out.append(run, size_t(p - run));
            return;
        case '&':
            entity = "&amp;";
            break;
        case '<':
            entity = "&lt;";
            break;
        case '>':
            entity = "&gt;";
            break;
        case '"':
            if (!quotes)
                continue;
            entity = "&quot;";
            break;
        case '\'':
            if (!quotes)
                continue;
            entity = "&apos;";
            break;
        default:
            continue;
        }
        out.append(run, size_t(p - run));
        out.append(entity);
        run = p + 1;
    }
}

// A value (element text): escaped, its quotes left as they are, and when it
// is made of blanks only (which the reader
// would not see as a text) its first blank as a character reference.
void AppendValue(std::string& out, const char* value)
{
    const char* p = value;
    while (*p != '\0' && static_cast<unsigned char>(*p) <= 32)
        ++p;
    if (*p == '\0' && p != value)
    {
        out.append("&#");
        out.append(std::to_string(static_cast<unsigned char>(*value)));
        out.push_back(';');
        ++value;
    }
    AppendEscaped(out, value, false);
}

void AppendIndent(std::string& out, int depth)
{
    if (depth >= 1 && depth <= 10)
        out.append(size_t(depth), '\t');
}
} // namespace


// ---- The document: owner of its nodes, their arrays and the loaded buffers

class CXMLDocument : public std::enable_shared_from_this<CXMLDocument>
{
public:
    CXMLDocument() : m_root(this) {}
    ~CXMLDocument()
    {
        m_root.Reset();
        DestroyNodes();
    }
    CXMLDocument(const CXMLDocument&) = delete;
    CXMLDocument& operator=(const CXMLDocument&) = delete;

    CXMLNodeEx& Root() { return m_root; }

    CXMLNodeEx* NewNode()
    {
        if (m_nodeBlocks.empty() || m_nodesInBlock == m_nodeBlocks.back().capacity)
        {
            // Blocks grow with the document, so a large one takes its nodes
            // from a few large blocks. Left uninitialised: each node is
            // constructed in place.
            const size_t wanted = m_nodeBlocks.empty()
                                      ? kFirstNodes
                                      : std::min(m_nodeBlocks.back().capacity * 2, kLargestNodes);
            Os::CPageBlock block(wanted * sizeof(CXMLNodeEx));
            if (!block)
                throw std::bad_alloc();
            const size_t capacity = block.Size() / sizeof(CXMLNodeEx);
            m_nodeBlocks.push_back({std::move(block), capacity});
            m_nodesInBlock = 0;
        }
        void* place = m_nodeBlocks.back().block.Data() + m_nodesInBlock * sizeof(CXMLNodeEx);
        ++m_nodesInBlock;
        return new (place) CXMLNodeEx(this);
    }

    // Memory for node arrays, aligned for pointers; it lives as long as the
    // document.
    template <typename T> T* AllocateArray(uint32_t count)
    {
        static_assert(alignof(T) <= kAlign);
        size_t bytes = (size_t(count) * sizeof(T) + kAlign - 1) & ~(kAlign - 1);
        if (size_t(m_limit - m_next) < bytes)
        {
            Os::CPageBlock block(std::max(bytes, m_blockSize));
            if (!block)
                throw std::bad_alloc();
            m_next = block.Data();
            m_limit = m_next + block.Size();
            m_blocks.push_back(std::move(block));
            m_blockSize = std::min(m_blockSize * 2, kLargestBlock);
        }
        T* result = reinterpret_cast<T*>(m_next);
        m_next += bytes;
        return result;
    }

    void KeepParser(std::shared_ptr<CXMLSaxParser> parser) { m_parsers.push_back(std::move(parser)); }

    // Frees everything but the (emptied) root when no handle but the caller's
    // holds the document.
    void FreeAllIfUnshared()
    {
        if (weak_from_this().use_count() > 1)
            return;
        m_root.Reset();
        DestroyNodes();
        m_blocks.clear();
        m_next = m_limit = nullptr;
        m_blockSize = kFirstBlock;
        m_parsers.clear();
    }

    std::shared_ptr<IXMLNode> Handle(const CXMLNodeEx* node)
    {
        return std::shared_ptr<IXMLNode>(shared_from_this(), const_cast<CXMLNodeEx*>(node));
    }

private:
    static constexpr size_t kAlign = alignof(std::max_align_t);
    static constexpr size_t kFirstNodes = 256;
    static constexpr size_t kLargestNodes = 32 * 1024;
    static constexpr size_t kFirstBlock = 1024;
    static constexpr size_t kLargestBlock = 4 * 1024 * 1024;
    struct NodeBlock
    {
        Os::CPageBlock block;
        size_t capacity;
    };

    void DestroyNodes()
    {
        for (size_t b = 0; b < m_nodeBlocks.size(); ++b)
        {
            const size_t count = b + 1 == m_nodeBlocks.size() ? m_nodesInBlock : m_nodeBlocks[b].capacity;
            auto* nodes = reinterpret_cast<CXMLNodeEx*>(m_nodeBlocks[b].block.Data());
            for (size_t i = 0; i < count; ++i)
                nodes[i].~CXMLNodeEx();
        }
        m_nodeBlocks.clear();
        m_nodesInBlock = 0;
    }

    std::vector<std::shared_ptr<CXMLSaxParser>> m_parsers;
    std::vector<NodeBlock> m_nodeBlocks;
    size_t m_nodesInBlock = 0;
    std::vector<Os::CPageBlock> m_blocks;
    char* m_next = nullptr;
    char* m_limit = nullptr;
    size_t m_blockSize = kFirstBlock;
    CXMLNodeEx m_root;
};

IXMLNode::~IXMLNode() = default;

std::shared_ptr<IXMLNode> CreateXMLNode()
{
    auto document = std::make_shared<CXMLDocument>();
    return document->Handle(&document->Root());
}

std::shared_ptr<IXMLNode> LoadXML(const std::shared_ptr<IStreamReader>& reader, uint32_t size, bool* ok)
{
    auto node = CreateXMLNode();
    const bool loaded = node->LoadFromStream(reader, size);
    if (ok != nullptr)
        *ok = loaded;
    return node;
}

// ---- CXMLNodeEx: texts and lifetime

CXMLNodeEx::CXMLNodeEx(CXMLDocument* document) : m_document(document) {}

CXMLNodeEx::~CXMLNodeEx()
{
    Reset();
}

bool CXMLNodeEx::Owns(const char* text) const
{
    return text != nullptr && !(m_parser != nullptr && m_parser->Contains(text));
}

void CXMLNodeEx::FreeText(const char* text) const
{
    if (Owns(text))
        delete[] text;
}

char* CXMLNodeEx::CopyText(const std::string& text)
{
    // A text ends at its first NUL, as every reader of it sees it.
    const size_t length = std::strlen(text.c_str());
    if (length == 0)
        return nullptr;
    char* copy = new char[length + 1];
    std::memcpy(copy, text.c_str(), length + 1);
    m_ownsTexts = true;
    return copy;
}

void CXMLNodeEx::Reset()
{
    if (m_ownsTexts)
    {
        FreeText(m_name);
        FreeText(m_value);
        for (uint32_t i = 0; i < m_attributeCount; ++i)
        {
            FreeText(m_attributes[i].first);
            FreeText(m_attributes[i].second);
        }
        m_ownsTexts = false;
    }
    m_name = m_value = nullptr;
    m_attributes = nullptr;
    m_attributeCount = m_attributeCapacity = 0;
    m_children = nullptr;
    m_childCount = m_childCapacity = 0;
    m_parser = nullptr;
}

void CXMLNodeEx::Clear()
{
    std::vector<CXMLNodeEx*> pending(m_children, m_children + m_childCount);
    Reset();
    while (!pending.empty())
    {
        CXMLNodeEx* node = pending.back();
        pending.pop_back();
        pending.insert(pending.end(), node->m_children, node->m_children + node->m_childCount);
        node->Reset();
    }
}

// ---- Children

void CXMLNodeEx::AppendChildren(CXMLNodeEx* const* children, uint32_t count)
{
    if (count == 0)
        return;
    const uint32_t needed = m_childCount + count;
    if (needed > m_childCapacity)
    {
        const uint32_t capacity = m_childCount == 0 ? needed : std::max(needed, m_childCapacity * 2);
        CXMLNodeEx** grown = m_document->AllocateArray<CXMLNodeEx*>(capacity);
        if (m_childCount != 0)
            std::memcpy(grown, m_children, m_childCount * sizeof(CXMLNodeEx*));
        m_children = grown;
        m_childCapacity = capacity;
    }
    std::memcpy(m_children + m_childCount, children, count * sizeof(CXMLNodeEx*));
    m_childCount = needed;
}

std::shared_ptr<IXMLNode> CXMLNodeEx::AddChild()
{
    CXMLNodeEx* child = m_document->NewNode();
    AppendChildren(&child, 1);
    return m_document->Handle(child);
}

uint32_t CXMLNodeEx::GetChildCount() const
{
    return m_childCount;
}

std::shared_ptr<IXMLNode> CXMLNodeEx::GetChild(uint32_t index) const
{
    if (index >= m_childCount)
        return nullptr;
    return m_document->Handle(m_children[index]);
}

std::shared_ptr<IXMLNode> CXMLNodeEx::FindChild(const char* name) const
{
    name = OrEmpty(name);
    for (uint32_t i = 0; i < m_childCount; ++i)
    {
        if (std::strcmp(m_children[i]->GetName(), name) == 0)
            return m_document->Handle(m_children[i]);
    }
    return nullptr;
}

void CXMLNodeEx::RemoveChild(uint32_t index)
{
    if (index >= m_childCount)
        return;
    CXMLNodeEx* removed = m_children[index];
    std::memmove(m_children + index, m_children + index + 1, (m_childCount - index - 1) * sizeof(CXMLNodeEx*));
    --m_childCount;
    removed->Clear();
}

bool CXMLNodeEx::HasNamedChild() const
{
    for (uint32_t i = 0; i < m_childCount; ++i)
    {
        if (m_children[i]->m_name != nullptr)
            return true;
    }
    return false;
}

// ---- Name, value, attributes

void CXMLNodeEx::SetName(const std::string& text)
{
    FreeText(m_name);
    m_name = CopyText(text);
}

void CXMLNodeEx::SetValue(const std::string& text)
{
    FreeText(m_value);
    m_value = CopyText(text);
}

uint32_t CXMLNodeEx::LowerBound(const char* name) const
{
    const Attribute* it = std::lower_bound(m_attributes, m_attributes + m_attributeCount, name,
                                           [](const Attribute& a, const char* key) { return std::strcmp(a.first, key) < 0; });
    return uint32_t(it - m_attributes);
}

const CXMLNodeEx::Attribute* CXMLNodeEx::FindAttribute(const char* name) const
{
    name = OrEmpty(name);
    const uint32_t index = LowerBound(name);
    if (index < m_attributeCount && std::strcmp(m_attributes[index].first, name) == 0)
        return &m_attributes[index];
    return nullptr;
}

void CXMLNodeEx::SetAttribute(const std::string& name, const std::string& value)
{
    if (name.empty() || name[0] == '\0')
    {
        TARVO_LOG_ERROR(1, "An XML attribute needs a name (element '%s')", GetName());
        return;
    }
    const uint32_t index = LowerBound(name.c_str());
    if (index < m_attributeCount && std::strcmp(m_attributes[index].first, name.c_str()) == 0)
    {
        FreeText(m_attributes[index].second);
        m_attributes[index].second = CopyText(value);
        return;
    }
    if (m_attributeCount == m_attributeCapacity)
    {
        const uint32_t capacity = std::max<uint32_t>(4, m_attributeCapacity * 2);
        Attribute* grown = m_document->AllocateArray<Attribute>(capacity);
        std::copy(m_attributes, m_attributes + m_attributeCount, grown);
        m_attributes = grown;
        m_attributeCapacity = capacity;
    }
    std::copy_backward(m_attributes + index, m_attributes + m_attributeCount, m_attributes + m_attributeCount + 1);
    m_attributes[index] = Attribute(CopyText(name), CopyText(value));
    ++m_attributeCount;
}

const char* CXMLNodeEx::GetValue() const
{
    return OrEmpty(m_value);
}

bool CXMLNodeEx::IsValueEmpty() const
{
    return m_value == nullptr;
}

const char* CXMLNodeEx::GetName() const
{
    return OrEmpty(m_name);
}

bool CXMLNodeEx::IsName(const std::string& text) const
{
    return std::strcmp(GetName(), text.c_str()) == 0;
}

bool CXMLNodeEx::IsName(const char* text) const
{
    return std::strcmp(GetName(), OrEmpty(text)) == 0;
}

const char* CXMLNodeEx::GetAttribute(const std::string& name) const
{
    return GetAttribute(name.c_str());
}

const char* CXMLNodeEx::GetAttribute(const char* name) const
{
    const Attribute* attribute = FindAttribute(name);
    return attribute != nullptr ? OrEmpty(attribute->second) : kEmpty;
}

bool CXMLNodeEx::HasAttribute(const std::string& name) const
{
    return FindAttribute(name.c_str()) != nullptr;
}

bool CXMLNodeEx::HasAttribute(const char* name) const
{
    return FindAttribute(name) != nullptr;
}

uint32_t CXMLNodeEx::GetAttributeCount() const
{
    return m_attributeCount;
}

const char* CXMLNodeEx::GetAttributeName(uint32_t index) const
{
    return index < m_attributeCount ? m_attributes[index].first : kEmpty;
}

const char* CXMLNodeEx::GetAttributeValue(uint32_t index) const
{
    return index < m_attributeCount ? OrEmpty(m_attributes[index].second) : kEmpty;
}

// ---- Loading

bool CXMLNodeEx::LoadFromStream(const std::shared_ptr<IStreamReader>& reader, uint32_t size)
{
    if (this == &m_document->Root())
        m_document->FreeAllIfUnshared();
    Clear();
    if (!reader)
    {
        TARVO_LOG_ERROR(1, "No stream to load an XML document from");
        return false;
    }
    if (size == 0 && reader->GetRemaining() == 0)
    {
        TARVO_LOG_ERROR(1, "XML file '%s' is empty", reader->GetName().c_str());
        return false;
    }
    auto parser = std::make_shared<CXMLSaxParser>();
    Profiler::PushQuery("LoadXMlFile");
    const bool opened = parser->Open(reader, size);
    Profiler::PopQuery();
    if (!opened)
        return false;
    m_document->KeepParser(parser);
    Profiler::PushQuery("DoParseNode");
    const bool loaded = Load(*parser);
    Profiler::PopQuery();
    return loaded;
}

bool CXMLNodeEx::Load(CXMLSaxParser& parser)
{
    m_parser = &parser;
    // The open elements, each with the index in pending where its children
    // begin; pending holds the children of every open element in order (and,
    // below them, further top-level elements). The depth is bounded by the
    // scanner.
    struct Frame
    {
        CXMLNodeEx* node;
        size_t begin;
    };
    std::vector<Frame> stack;
    stack.reserve(32);
    std::vector<CXMLNodeEx*> pending;
    pending.reserve(256);
    const auto close = [&] {
        const Frame frame = stack.back();
        stack.pop_back();
        frame.node->AppendChildren(pending.data() + frame.begin, uint32_t(pending.size() - frame.begin));
        pending.resize(frame.begin);
    };
    bool seenStart = false;
    SXMLSaxElement element;
    while (parser.NextElement(element))
    {
        switch (element.kind)
        {
        case SXMLSaxElement::KindStart:
        {
            CXMLNodeEx* node = this;
            if (seenStart)
            {
                node = m_document->NewNode();
                node->m_parser = &parser;
                pending.push_back(node);
            }
            seenStart = true;
            node->m_name = element.name;
            const uint32_t count = uint32_t(element.attributes.size());
            if (count != 0)
            {
                node->m_attributes = m_document->AllocateArray<Attribute>(count);
                std::copy(element.attributes.begin(), element.attributes.end(), node->m_attributes);
                node->m_attributeCount = node->m_attributeCapacity = count;
            }
            stack.push_back({node, pending.size()});
            break;
        }
        case SXMLSaxElement::KindText:
            // A text closes its element.
            if (!stack.empty())
            {
                stack.back().node->m_value = element.value;
                close();
            }
            break;
        case SXMLSaxElement::KindEnd:
            // End tags are not matched; a stray one closes nothing.
            if (!stack.empty())
                close();
            break;
        default:
            break;
        }
    }
    if (!seenStart)
    {
        if (!parser.IsFailed())
            TARVO_LOG_ERROR(1, "XML file '%s' has no element", parser.GetFileName().c_str());
        return false;
    }
    // After an error the elements still open keep what was read of them.
    while (!stack.empty())
        close();
    // Top-level elements after the first one's end.
    AppendChildren(pending.data(), uint32_t(pending.size()));
    return !parser.IsFailed();
}

// ---- Writing

bool CXMLNodeEx::SaveToString(std::string& out) const
{
    if (m_name == nullptr)
    {
        TARVO_LOG_ERROR(1, "An XML element without a name can't be written");
        return false;
    }
    struct Frame
    {
        const CXMLNodeEx* node;
        uint32_t next;
        int depth;
    };
    // Every named node is checked before anything is written.
    const auto check = [](const CXMLNodeEx* node, int depth) {
        if (depth > XMLMaxDepth)
        {
            TARVO_LOG_ERROR(1, "XML element '%s' is nested deeper than %d levels and can't be written", node->m_name,
                            XMLMaxDepth);
            return false;
        }
        if (!IsPlainName(node->m_name))
        {
            TARVO_LOG_ERROR(1, "XML element name '%s' can't be written", node->m_name);
            return false;
        }
        for (uint32_t i = 0; i < node->m_attributeCount; ++i)
        {
            if (!IsPlainName(node->m_attributes[i].first))
            {
                TARVO_LOG_ERROR(1, "XML attribute name '%s' of element '%s' can't be written",
                                node->m_attributes[i].first, node->m_name);
                return false;
            }
        }
        if (node->m_value != nullptr && node->HasNamedChild())
        {
            TARVO_LOG_ERROR(1, "XML element '%s' has both a value and child elements and can't be written",
                            node->m_name);
            return false;
        }
        return true;
    };
    std::vector<Frame> stack;
    if (!check(this, 1))
        return false;
    stack.push_back({this, 0, 1});
    while (!stack.empty())
    {
        Frame& top = stack.back();
        if (top.next >= top.node->m_childCount)
        {
            stack.pop_back();
            continue;
        }
        const CXMLNodeEx* child = top.node->m_children[top.next++];
        if (child->m_name == nullptr)
            continue;
        const int depth = top.depth + 1;
        if (!check(child, depth))
            return false;
        stack.push_back({child, 0, depth});
    }

    // Writes the start of the element; true when its children follow.
    const auto open = [&out](const CXMLNodeEx* node, int depth) {
        AppendIndent(out, depth);
        out.push_back('<');
        out.append(node->m_name);
        for (uint32_t i = 0; i < node->m_attributeCount; ++i)
        {
            out.push_back(' ');
            out.append(node->m_attributes[i].first);
            out.append("=\"");
            if (node->m_attributes[i].second != nullptr)
                AppendEscaped(out, node->m_attributes[i].second, true);
            out.push_back('"');
        }
        const bool children = node->HasNamedChild();
        if (node->m_value == nullptr && !children)
        {
            out.append("/>\n");
            return false;
        }
        out.push_back('>');
        if (node->m_value != nullptr)
            AppendValue(out, node->m_value);
        if (children)
        {
            out.push_back('\n');
            return true;
        }
        out.append("</");
        out.append(node->m_name);
        out.append(">\n");
        return false;
    };
    // Depth as written: the node itself at 0.
    if (open(this, 0))
        stack.push_back({this, 0, 0});
    while (!stack.empty())
    {
        Frame& top = stack.back();
        const CXMLNodeEx* parent = top.node;
        if (top.next < parent->m_childCount)
        {
            const CXMLNodeEx* child = parent->m_children[top.next++];
            if (child->m_name == nullptr)
                continue;
            const int depth = top.depth + 1;
            if (open(child, depth))
                stack.push_back({child, 0, depth});
            continue;
        }
        AppendIndent(out, top.depth);
        out.append("</");
        out.append(parent->m_name);
        out.append(">\n");
        stack.pop_back();
    }
    return true;
}

bool CXMLNodeEx::SaveToStream(const std::shared_ptr<IStreamWriter>& writer)
{
    if (!writer)
    {
        TARVO_LOG_ERROR(1, "Empty write stream pointer!");
        return false;
    }
    std::string text;
    if (!SaveToString(text))
        return false;
    if (text.size() > std::numeric_limits<uint32_t>::max())
    {
        TARVO_LOG_ERROR(1, "XML document of %zu bytes is too large to write", text.size());
        return false;
    }
    const int written = writer->Write(text.data(), uint32_t(text.size()));
    if (written < 0 || size_t(written) != text.size())
    {
        TARVO_LOG_ERROR(1, "XML write came up short: %d of %zu bytes", written, text.size());
        return false;
    }
    return true;
}
} // namespace Tarvo
