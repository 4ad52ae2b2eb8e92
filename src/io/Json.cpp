/*
 * Reads a tolerant subset of JSON into a tree of nodes and answers text and array lookups over the
 * trees loaded so far. The parser cuts the input to the span from the first opening brace to the
 * last closing one, then walks it recursively, finding the end of each object before reading its
 * members. A nesting limit and a scan budget, both kept per document, bound recursion and repeated
 * scanning. Parse errors are logged and leave a partial tree. The manager searches its documents
 * from the newest to the oldest, trying the current language first.
 */
#include "io/Json.h"

#include "kernel/File.h"
#include "kernel/Log.h"

#include <cstring>
#include <utility>

namespace Tarvo
{
namespace
{
// The getters return references, so a miss needs a string that outlives the call; this one lives
// as long as the process.
const std::string& EmptyText()
{
    static const std::string empty;
    return empty;
}

const char* const kGameJson = "game.json";

// Each read object's extent is scanned once for every object around it, so
// the scans of a document may take this many times its size (plus a fixed
// allowance that no small file reaches); a big file nested deep is refused.
constexpr size_t kScanBudgetPerByte = 8;
// A document whose braces span 2 MiB gets 16 + 8 = 24 MiB of scanning, enough to pass over each of
// its bytes about 12 times.
constexpr size_t kScanBudgetAllowance = size_t(8) << 20;
} // namespace

IJSONManager::~IJSONManager() = default;

// ---------------------------------------------------------------- CJSONNode

CJSONNode::~CJSONNode()
{
    // Children are released from an explicit work list: a node that only this
    // list holds gives up its own children first, so no destructor recurses.
    std::vector<std::shared_ptr<CJSONNode>> pending;
    const auto takeChildren = [&pending](CJSONNode& node)
    {
        for (auto& entry : node.m_children)
        {
            // SetChild and AddElement accept null pointers, and the loop below dereferences
            // whatever is in the list, so nulls must not enter it.
            if (entry.second)
                pending.push_back(std::move(entry.second));
        }
        node.m_children.clear();
        for (auto& element : node.m_elements)
        {
            if (element)
                pending.push_back(std::move(element));
        }
        node.m_elements.clear();
    };
    takeChildren(*this);
    while (!pending.empty())
    {
        // The node leaves the list before its children are taken, because takeChildren pushes into
        // the same vector.
        std::shared_ptr<CJSONNode> node = std::move(pending.back());
        pending.pop_back();
        // A count of 1 means this local pointer is the last holder, so the node dies at the end of
        // the pass with no children left. A node that someone else still holds keeps its subtree
        // whole.
        if (node.use_count() == 1)
            takeChildren(*node);
    }
}

void CJSONNode::SetValue(const std::string& key, const std::string& value)
{
    if (key.empty())
        return;
    // A repeated key keeps its last text: after "a":"1" and "a":"2" the value is "2". Texts and
    // children live in separate maps, so one key can have both.
    m_values.insert_or_assign(key, value);
}

void CJSONNode::SetChild(const std::string& key, const std::shared_ptr<CJSONNode>& child)
{
    if (key.empty())
        return;
    m_children.insert_or_assign(key, child);
}

void CJSONNode::AddElement(const std::shared_ptr<CJSONNode>& element)
{
    m_elements.push_back(element);
}

bool CJSONNode::HasValue(const std::string& key) const
{
    return m_values.find(key) != m_values.end();
}

// A missing key and an empty text look the same here; HasValue tells them apart. The reference
// points into the node, so it must not outlive it.
const std::string& CJSONNode::GetValue(const std::string& key) const
{
    const auto found = m_values.find(key);
    return found == m_values.end() ? EmptyText() : found->second;
}

bool CJSONNode::HasChild(const std::string& key) const
{
    return m_children.find(key) != m_children.end();
}

std::shared_ptr<CJSONNode> CJSONNode::GetChild(const std::string& key) const
{
    const auto found = m_children.find(key);
    return found == m_children.end() ? nullptr : found->second;
}

std::shared_ptr<CJSONNode> CJSONNode::GetChildAt(size_t index) const
{
    if (index >= m_children.size())
        return nullptr;
    // The index counts in the map's iteration order, not in the order of the document, and the
    // walk starts from the beginning on each call.
    auto it = m_children.begin();
    std::advance(it, index);
    return it->second;
}

const std::string& CJSONNode::GetValueAt(size_t index) const
{
    if (index >= m_values.size())
        return EmptyText();
    auto it = m_values.begin();
    std::advance(it, index);
    return it->second;
}

std::shared_ptr<CJSONNode> CJSONNode::GetElement(size_t index) const
{
    return index < m_elements.size() ? m_elements[index] : nullptr;
}

// ---------------------------------------------------------------- CJSONParser

std::shared_ptr<CJSONNode> CJSONParser::ParseFile(const std::string& fileName)
{
    File file;
    if (!file.Open(fileName.c_str(), FileOpenMode::Read, FileOpenPolicy::Default))
        return nullptr;
    const int64_t size = file.GetSize();
    if (size < 0 || uint64_t(size) > kMaxJsonFileSize)
    {
        TARVO_LOG_ERROR(0, "Error in JSON file %s: its size of %lld bytes is beyond the limit of %zu bytes.",
                        fileName.c_str(), static_cast<long long>(size), kMaxJsonFileSize);
        return nullptr;
    }
    std::vector<char> buffer(static_cast<size_t>(size));
    // An empty file skips the read, and ParseDocument then returns null for the size of 0.
    const int64_t read = size > 0 ? file.Read(buffer.data(), size) : 0;
    file.Close();
    // A partial read has to be refused here: ParseDocument takes the last closing brace it finds
    // as the end, so a truncated file could pass for a complete one.
    if (read != size)
    {
        TARVO_LOG_ERROR(0, "Error in JSON file %s: only %lld of %lld bytes could be read.", fileName.c_str(),
                        static_cast<long long>(read), static_cast<long long>(size));
        return nullptr;
    }
    // The name serves only the error messages. ParseDocument clears it at its end but not on its
    // early returns, which is why it is cleared again below.
    m_name = fileName;
    std::shared_ptr<CJSONNode> root = ParseDocument(buffer.data(), buffer.size());
    m_name.clear();
    return root;
}

// Returns null only when no opening brace is followed by a closing one. Otherwise a root comes
// back even after a parse error. The nodes copy their texts, so the buffer may be freed
// afterwards.
std::shared_ptr<CJSONNode> CJSONParser::ParseDocument(const char* data, size_t size)
{
    if (data == nullptr || size == 0)
        return nullptr;
    const void* firstBrace = std::memchr(data, '{', size);
    if (firstBrace == nullptr)
        return nullptr;
    const size_t open = size_t(static_cast<const char*>(firstBrace) - data);
    // Bytes outside the outer braces are ignored: in x{"a":"b"}y the object runs from index 1 to
    // index 9. Without a closing brace the loop stops at open, and the check below returns null.
    size_t close = size - 1;
    while (close > open && data[close] != '}')
        --close;
    if (close <= open)
        return nullptr;

    m_data = data;
    m_size = size;
    if (m_name.empty())
        m_name = "in memory";
    // After an error the members read before it stay.
    m_scanBudget = (close - open) * kScanBudgetPerByte + kScanBudgetAllowance;
    auto root = std::make_shared<CJSONNode>();
    ParseNode(*root, open, close, 1);
    m_data = nullptr;
    m_size = 0;
    m_name.clear();
    return root;
}

// Returns open itself when there is no closing quote before limit, which a caller can tell from
// success because a real match lies further on.
size_t CJSONParser::FindClosingQuote(size_t open, size_t limit) const
{
    if (limit > m_size)
        limit = m_size;
    size_t i = open + 1;
    while (i < limit)
    {
        const char c = m_data[i];
        if (c == '\\')
        {
            // The backslash and the byte after it are passed together, so an escaped quote does
            // not end the string. In "a\"b" the scan goes from index 2 to 4 and finds the closing
            // quote at 5.
            i += 2;
            continue;
        }
        if (c == '"')
            return i;
        ++i;
    }
    return open;
}

namespace
{
// As a bound this is the largest size_t, so the depth count can never exceed it.
constexpr size_t kUnbounded = ~size_t(0);
// Result of a bounded scan that met an opening nested deeper than allowed.
constexpr size_t kTooDeep = ~size_t(0);
// Result of a scan that would pass the document's scan budget.
constexpr size_t kTooLong = ~size_t(0) - 1;

// The index of the closing byte that matches the opening at open, counting
// only the two bytes; open itself when there is none before limit. With a
// bound, an opening nested more than maxDepth levels deep (open itself is at
// level 1) ends the scan there with kTooDeep, so a deep nest costs no more
// than the bytes up to its first level past the bound.
size_t FindMatching(const char* data, size_t size, size_t open, size_t limit, char opening, char closing,
                    size_t maxDepth = kUnbounded, size_t* deepAt = nullptr)
{
    if (limit > size)
        limit = size;
    size_t depth = 0;
    for (size_t i = open; i < limit; ++i)
    {
        if (data[i] == opening)
        {
            // For {a{b}c} the depth goes 1, 2, 1, 0 and the match is index 6. With maxDepth 1 the
            // scan stops at the inner brace, index 2, and reports that position.
            if (++depth > maxDepth)
            {
                if (deepAt != nullptr)
                    *deepAt = i;
                return kTooDeep;
            }
        }
        else if (data[i] == closing)
        {
            if (depth == 0)
                return open;
            if (--depth == 0)
                return i;
        }
    }
    return open;
}
} // namespace

// The bounded scan used by ParseNode. It charges the bytes it passes to the document's budget, and
// on a refusal failAt holds the position for the message.
size_t CJSONParser::Match(size_t open, size_t limit, char opening, char closing, size_t maxDepth, size_t& failAt)
{
    failAt = open;
    if (limit > m_size)
        limit = m_size;
    // With open 10, limit 100 and a budget of 50 the scan may reach 60. A match at 40 costs 30 and
    // leaves 20; no match before 60 gives kTooLong.
    const size_t affordable = limit - open <= m_scanBudget ? limit : open + m_scanBudget;
    const size_t end = FindMatching(m_data, m_size, open, affordable, opening, closing, maxDepth, &failAt);
    if (end == kTooDeep)
        return kTooDeep;
    // Finding nothing means a missing closing byte only if the whole range was scanned. If the
    // budget cut the range short, the match may lie beyond it, so the result is a refusal instead.
    if (end == open && affordable < limit)
    {
        failAt = affordable;
        m_scanBudget = 0;
        return kTooLong;
    }
    m_scanBudget -= (end == open ? affordable : end) - open;
    return end;
}

// Returns false so that ParseNode can log and leave in one statement; that false then passes up
// through all the enclosing objects.
bool CJSONParser::Refuse(size_t result, size_t position) const
{
    if (result == kTooDeep)
    {
        TARVO_LOG_ERROR(0,
                        "Error in JSON file %s! Objects or arrays are nested deeper than %d levels at position: %d. "
                        "The rest of the file is not read.",
                        m_name.c_str(), kMaxJsonDepth, int(position));
    }
    else
    {
        TARVO_LOG_ERROR(0,
                        "Error in JSON file %s! Its objects are nested too deep for its size to be read in time "
                        "(at position: %d). The rest of the file is not read.",
                        m_name.c_str(), int(position));
    }
    return false;
}

size_t CJSONParser::FindClosingBrace(size_t open, size_t limit) const
{
    return FindMatching(m_data, m_size, open, limit, '{', '}');
}

size_t CJSONParser::FindClosingBracket(size_t open, size_t limit) const
{
    return FindMatching(m_data, m_size, open, limit, '[', ']');
}

// Works in place, as the write position never passes the read position. Only \" is changed, so say
// \"hi\" becomes say "hi"; a \n stays as two characters.
void CJSONParser::UnescapeQuotes(std::string& text)
{
    size_t out = 0;
    for (size_t i = 0; i < text.size(); ++i)
    {
        if (text[i] == '\\' && i + 1 < text.size() && text[i + 1] == '"')
            ++i;
        text[out++] = text[i];
    }
    text.resize(out);
}

// Reads the members between open and close into node. False stops the whole document, true lets
// the caller go on after close. The root is at depth 1, and a child is entered only if its own
// brace fits childBound. At depth kMaxJsonDepth that bound is 0, so the next object is refused and
// the recursion stays limited.
bool CJSONParser::ParseNode(CJSONNode& node, size_t open, size_t close, int depth)
{
    // An object read here at depth + 1 may hold braces down to kMaxJsonDepth.
    const size_t childBound = size_t(kMaxJsonDepth - depth);
    std::string key;
    bool colon = false;
    size_t i = open + 1;
    while (i < close)
    {
        const char c = m_data[i];
        switch (c)
        {
        case '"':
        {
            // The search ends at this object's closing brace, so an unclosed string cannot run on
            // into the objects around it.
            const size_t end = FindClosingQuote(i, close);
            if (end == i)
            {
                TARVO_LOG_ERROR(0,
                                "Error in JSON file %s! The string in position: %d has no closing quote. "
                                "The rest of the file is not read.",
                                m_name.c_str(), int(i));
                return false;
            }
            std::string text(m_data + i + 1, end - i - 1);
            // The colon flag decides the role of a string: after a colon it is the value of the
            // last key, otherwise it becomes the key.
            if (colon)
            {
                UnescapeQuotes(text);
                node.SetValue(key, text);
                colon = false;
            }
            else
            {
                key = std::move(text);
            }
            i = end + 1;
            break;
        }
        case ':':
            colon = true;
            ++i;
            break;
        case '{':
        {
            size_t failAt = i;
            if (!colon)
            {
                // Skipped, not read: its nesting does not count.
                const size_t end = Match(i, close, '{', '}', kUnbounded, failAt);
                if (end == kTooLong)
                    return Refuse(end, failAt);
                i = end + 1;
                break;
            }
            const size_t end = Match(i, close, '{', '}', childBound, failAt);
            if (end == kTooDeep || end == kTooLong)
                return Refuse(end, failAt);
            // Without its closing brace the object is empty, and its members
            // are read as members of this one.
            auto child = std::make_shared<CJSONNode>();
            const bool read = ParseNode(*child, i, end, depth + 1);
            // The child is attached before the result is checked, so the members it read before an
            // error stay reachable.
            node.SetChild(key, child);
            colon = false;
            if (!read)
                return false;
            i = end + 1;
            break;
        }
        case '[':
        {
            size_t failAt = i;
            const size_t end = Match(i, close, '[', ']', size_t(kMaxJsonDepth), failAt);
            if (end == kTooDeep || end == kTooLong)
                return Refuse(end, failAt);
            auto array = std::make_shared<CJSONNode>();
            node.SetChild(key, array);
            if (colon)
            {
                // The ranges are collected before any element is read, so when the walk is refused
                // at a later object, the earlier ones can still be parsed and added.
                std::vector<std::pair<size_t, size_t>> objects;
                size_t failAt = 0;
                size_t failure = 0; // kTooDeep or kTooLong when the walk stopped
                size_t j = i + 1;
                while (j < end)
                {
                    if (m_data[j] != '{')
                    {
                        ++j;
                        continue;
                    }
                    const size_t objectEnd = Match(j, end, '{', '}', childBound, failAt);
                    if (objectEnd == kTooDeep || objectEnd == kTooLong)
                    {
                        failure = objectEnd;
                        break;
                    }
                    // An object without a closing brace gives objectEnd equal to j: it becomes an
                    // empty element, and the walk goes on just inside it.
                    objects.emplace_back(j, objectEnd);
                    j = objectEnd + 1;
                }
                // The elements before an error are kept.
                for (const auto& range : objects)
                {
                    auto element = std::make_shared<CJSONNode>();
                    const bool read = ParseNode(*element, range.first, range.second, depth + 1);
                    array->AddElement(element);
                    if (!read)
                        return false;
                }
                if (failure != 0)
                    return Refuse(failure, failAt);
                colon = false;
            }
            i = end + 1;
            break;
        }
        case '}':
        case ']':
            TARVO_LOG_ERROR(
                0, "Error in JSON file! Unexpected character '%c' in position: %d. Unable to read node.", c,
                int(i));
            // Unlike the other errors this ends only the current object: what it has read stays,
            // and an enclosing object continues after this one's end.
            return true;
        default:
            ++i;
            break;
        }
    }
    return true;
}

// ---------------------------------------------------------------- CJSONManager

CJSONManager::CJSONManager()
{
    LoadFile(kGameJson);
}

CJSONManager::CJSONManager(const std::string& fileName)
{
    LoadFile(fileName);
}

std::shared_ptr<CJSONManager> CJSONManager::CreateEmpty()
{
    return std::shared_ptr<CJSONManager>(new CJSONManager(NoLoad{}));
}

CJSONManager::~CJSONManager() = default;

void CJSONManager::LoadFile(const std::string& fileName)
{
    CJSONParser parser;
    // A file that yields no root adds no document, so the constructors still complete and lookups
    // simply miss.
    AddDocument(parser.ParseFile(fileName));
}

void CJSONManager::AddDocument(const std::shared_ptr<CJSONNode>& root)
{
    // Nulls are kept out because the lookups dereference each document unchecked. Being last in
    // the list gives a new document precedence over the older ones.
    if (root)
        m_documents.push_back(root);
}

std::string CJSONManager::CurrentLanguage() const
{
    // The source is asked again on each lookup, so a language change takes effect at once. Without
    // a source the language is empty and the per-language step is skipped.
    return m_languageSource ? m_languageSource() : std::string();
}

// Each step goes through all documents before the next begins, so the kind of match outweighs the
// age of the document. If an old document has "title":{"de":"Titel"} and the newest has
// "title":"Title", the language "de" gets "Titel" and "fr" gets "Title". The pointer refers into a
// document held by the manager.
const std::string* CJSONManager::FindText(const std::string& key, const std::string& language) const
{
    // 1. The language's text of an object under the key.
    if (!language.empty())
    {
        for (auto doc = m_documents.rbegin(); doc != m_documents.rend(); ++doc)
        {
            const std::shared_ptr<CJSONNode> child = (*doc)->GetChild(key);
            // Only the presence of the text counts, so an empty translation is a hit and stops the
            // search.
            if (child && child->HasValue(language))
                return &child->GetValue(language);
        }
    }
    // 2. A plain text under the key.
    for (auto doc = m_documents.rbegin(); doc != m_documents.rend(); ++doc)
    {
        if ((*doc)->HasValue(key))
            return &(*doc)->GetValue(key);
    }
    // 3. The first text of an object under the key.
    for (auto doc = m_documents.rbegin(); doc != m_documents.rend(); ++doc)
    {
        const std::shared_ptr<CJSONNode> child = (*doc)->GetChild(key);
        if (child && child->GetValueCount() > 0)
            return &child->GetValueAt(0);
    }
    return nullptr;
}

// Uses the same order of steps as FindText, but a node without elements is passed over and the
// search goes on in older documents.
std::shared_ptr<CJSONNode> CJSONManager::FindArray(const std::string& key, const std::string& language) const
{
    // 1. The language's array inside an object under the key.
    if (!language.empty())
    {
        for (auto doc = m_documents.rbegin(); doc != m_documents.rend(); ++doc)
        {
            const std::shared_ptr<CJSONNode> child = (*doc)->GetChild(key);
            if (!child)
                continue;
            const std::shared_ptr<CJSONNode> perLanguage = child->GetChild(language);
            if (perLanguage && perLanguage->HasElements())
                return perLanguage;
        }
    }
    // 2. A plain array under the key.
    for (auto doc = m_documents.rbegin(); doc != m_documents.rend(); ++doc)
    {
        const std::shared_ptr<CJSONNode> child = (*doc)->GetChild(key);
        if (child && child->HasElements())
            return child;
    }
    // 3. The first array (in key order) of an object under the key.
    for (auto doc = m_documents.rbegin(); doc != m_documents.rend(); ++doc)
    {
        const std::shared_ptr<CJSONNode> child = (*doc)->GetChild(key);
        if (!child)
            continue;
        // Only the first child is tried; if it has no elements, the search moves to the next older
        // document, not to the second child.
        const std::shared_ptr<CJSONNode> first = child->GetChildAt(0);
        if (first && first->HasElements())
            return first;
    }
    return nullptr;
}

bool CJSONManager::GetValue(const std::string& key, std::string& out)
{
    const std::string* text = FindText(key, CurrentLanguage());
    // On a miss out keeps its former content, so a caller can preset a default.
    if (text == nullptr)
        return false;
    out = *text;
    return true;
}

const std::string& CJSONManager::GetString(const std::string& key)
{
    const std::string* text = FindText(key, CurrentLanguage());
    return text == nullptr ? EmptyText() : *text;
}

int CJSONManager::GetArraySize(const std::string& key)
{
    const std::shared_ptr<CJSONNode> array = FindArray(key, CurrentLanguage());
    return array ? int(array->GetElementCount()) : 0;
}

const std::string& CJSONManager::GetArrayItem(const std::string& key, int index, const std::string& field)
{
    const std::shared_ptr<CJSONNode> array = FindArray(key, CurrentLanguage());
    // A missing array, a negative index and one past the end all give the empty text, as does a
    // missing field below. The array is looked up anew on each call, so an index belongs to the
    // language in force at that moment.
    if (!array || index < 0 || size_t(index) >= array->GetElementCount())
        return EmptyText();
    const std::shared_ptr<CJSONNode> element = array->GetElement(size_t(index));
    return element ? element->GetValue(field) : EmptyText();
}
} // namespace Tarvo
