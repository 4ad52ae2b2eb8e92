#pragma once
// The reader of the game's own settings file "game.json" and the manager that
// answers look-ups by top-level key.
//
// The file is a small dialect, not general JSON:
// - everything between the first '{' and the last '}' of the file is read;
// - a member is "key": "string", "key": { ... } or "key": [ {...}, {...} ];
// - only string values are stored. A number, true, false or null stores
//   nothing and leaves its colon pending, so the next string of the same
//   object becomes that key's value;
// - arrays keep only the objects found between their brackets (also inside
//   nested brackets), in order;
// - keys compare without regard to the case of ASCII letters; a key given
//   twice keeps its last value; an empty key stores nothing;
// - in a string value only backslash-quote is unescaped; every other
//   backslash sequence stays as written;
// - brace and bracket matching counts braces or brackets only (strings are not
//   recognised), so texts must not hold them unbalanced.
// A '}' or ']' where a member is expected is logged and ends the reading of
// that object (what it read stays). An object or array without its closing
// brace or bracket is stored empty, and its members are read as members of the
// enclosing object. An unterminated string, an object that is read and holds
// braces nested deeper than kMaxJsonDepth levels in all, and brackets nested
// deeper than kMaxJsonDepth levels are logged errors that end the reading of
// the file: every value read before the error stays. The scan that meets such
// a nest stops at its first level past the limit. The scans that find where
// objects end read each byte once for every read object around it; all of
// them together may read at most 8 times the document's size plus 8 MiB, and a
// file that needs more (a big one nested deep) is refused in the same way.
// No scan ever reads outside the file's bytes.
//
// Look-ups prefer the current language: a member's value may be a string, or
// an object whose members are language names with their strings (the first
// language name in key order serves as the fallback). Arrays may be given in
// the same two ways.
#include <cstddef>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "values/TextUtils.h" // StringLess

namespace Tarvo
{
// The deepest nesting of objects and arrays the parser reads.
constexpr int kMaxJsonDepth = 256;
// The largest file the manager reads.
constexpr size_t kMaxJsonFileSize = 64u * 1024u * 1024u;

class IJSONManager
{
public:
    virtual ~IJSONManager();
    // The text of the key (see the look-up rules); on success written to out
    // and true, otherwise out is left as it was.
    virtual bool GetValue(const std::string& key, std::string& out) = 0;
    // The text of the key, or the empty string.
    virtual const std::string& GetString(const std::string& key) = 0;
    // The number of objects in the array of the key; 0 when there is none.
    virtual int GetArraySize(const std::string& key) = 0;
    // The text of the member field in the index-th object of the array of the
    // key; the empty string when the array, the object or the member is missing.
    virtual const std::string& GetArrayItem(const std::string& key, int index, const std::string& field) = 0;
};

// One object of a loaded document (or an array: then only its elements are used).
// Destroying a node never recurses, however deep the tree.
class CJSONNode
{
public:
    using ChildMap = std::map<std::string, std::shared_ptr<CJSONNode>, StringLess>;
    using ValueMap = std::map<std::string, std::string, StringLess>;

    CJSONNode() = default;
    ~CJSONNode();
    CJSONNode(const CJSONNode&) = delete;
    CJSONNode& operator=(const CJSONNode&) = delete;

    // Both setters ignore an empty key and replace an earlier entry of the key.
    void SetValue(const std::string& key, const std::string& value);
    void SetChild(const std::string& key, const std::shared_ptr<CJSONNode>& child);
    void AddElement(const std::shared_ptr<CJSONNode>& element);

    bool HasValue(const std::string& key) const;
    // The empty string when the key has no text.
    const std::string& GetValue(const std::string& key) const;
    bool HasChild(const std::string& key) const;
    // Empty when the key has no child.
    std::shared_ptr<CJSONNode> GetChild(const std::string& key) const;
    // The index-th child or text in key order; empty out of range.
    std::shared_ptr<CJSONNode> GetChildAt(size_t index) const;
    const std::string& GetValueAt(size_t index) const;
    // The index-th array element; empty out of range.
    std::shared_ptr<CJSONNode> GetElement(size_t index) const;
    size_t GetElementCount() const { return m_elements.size(); }
    size_t GetValueCount() const { return m_values.size(); }
    size_t GetChildCount() const { return m_children.size(); }
    bool HasElements() const { return !m_elements.empty(); }

    const ChildMap& GetChildren() const { return m_children; }
    const ValueMap& GetValues() const { return m_values; }

private:
    ChildMap m_children;
    ValueMap m_values;
    std::vector<std::shared_ptr<CJSONNode>> m_elements;
};

// Parses one file or buffer at a time. Positions are byte offsets from the
// start of the buffer.
class CJSONParser
{
public:
    // Reads the whole file through the kernel's file access (a relative name
    // lies in the program's folder) and parses it. Empty when the file does not
    // open (nothing logged), cannot be read whole or is larger than
    // kMaxJsonFileSize (logged), or holds no document.
    std::shared_ptr<CJSONNode> ParseFile(const std::string& fileName);
    // Parses the bytes; texts are copied out, nothing refers to the buffer
    // afterwards. Empty when there is no document (no '{', or no '}' after it).
    std::shared_ptr<CJSONNode> ParseDocument(const char* data, size_t size);

    // The parts of the parse, on the buffer of the running ParseDocument.
    // Each scan looks from the opening index up to (not including) limit and
    // returns the matching index, or the opening index itself when there is none.
    size_t FindClosingQuote(size_t open, size_t limit) const;
    size_t FindClosingBrace(size_t open, size_t limit) const;
    size_t FindClosingBracket(size_t open, size_t limit) const;
    // Removes the backslash of every backslash-quote pair.
    static void UnescapeQuotes(std::string& text);

private:
    // Reads the members between the braces at open and close into node. False
    // when reading must stop (unterminated string, too deep); what was read
    // before stays in node.
    bool ParseNode(CJSONNode& node, size_t open, size_t close, int depth);
    // The matching closing byte as FindClosingBrace and FindClosingBracket
    // find it, within the nesting bound maxDepth and the document's scan
    // budget; failing either gives a sentinel, with failAt where the scan
    // stopped.
    size_t Match(size_t open, size_t limit, char opening, char closing, size_t maxDepth, size_t& failAt);
    // Logs why the scan that gave result stopped at position; false.
    bool Refuse(size_t result, size_t position) const;

    const char* m_data = nullptr;
    size_t m_size = 0;
    // Bytes the brace and bracket scans of the running document may still read.
    size_t m_scanBudget = 0;
    std::string m_name;
};

class CJSONManager : public IJSONManager
{
public:
    // Gives the current language name at every look-up.
    using LanguageSource = std::function<std::string()>;

    // Loads "game.json" from the program's folder.
    CJSONManager();
    // Loads the named file instead (an absolute path, or a name in the
    // program's folder).
    explicit CJSONManager(const std::string& fileName);
    // A manager without any document (every look-up fails); fill it with
    // AddDocument.
    static std::shared_ptr<CJSONManager> CreateEmpty();
    ~CJSONManager() override;

    // Parses the file and appends its document, when there is one.
    void LoadFile(const std::string& fileName);
    // Appends a document root (null is ignored). Later documents are searched first.
    void AddDocument(const std::shared_ptr<CJSONNode>& root);
    size_t GetDocumentCount() const { return m_documents.size(); }

    // The current language comes from the source, asked at every look-up.
    // Without a source the language is the empty name, so only the plain and
    // the fallback rules apply.
    void SetLanguageSource(LanguageSource source) { m_languageSource = std::move(source); }

    bool GetValue(const std::string& key, std::string& out) override;
    const std::string& GetString(const std::string& key) override;
    int GetArraySize(const std::string& key) override;
    const std::string& GetArrayItem(const std::string& key, int index, const std::string& field) override;

    // The array node of the key for the language (see the rules above); empty
    // when there is none.
    std::shared_ptr<CJSONNode> FindArray(const std::string& key, const std::string& language) const;
    // The text of the key for the language; null when there is none.
    const std::string* FindText(const std::string& key, const std::string& language) const;

private:
    struct NoLoad
    {
    };
    explicit CJSONManager(NoLoad) {}
    std::string CurrentLanguage() const;

    std::vector<std::shared_ptr<CJSONNode>> m_documents;
    LanguageSource m_languageSource;
};
} // namespace Tarvo
