#pragma once
// The node class behind IXMLNode and the document that owns the nodes (see
// io/XmlNode.h for the behaviour).
//
// Every node belongs to one document (CXMLDocument): the node made by
// CreateXMLNode() or LoadXML() is the document's root, and every node added
// or loaded below it is allocated in the document's memory. Handles given out
// (std::shared_ptr<IXMLNode>) share ownership of the whole document, so a
// node lives as long as any handle to its document; the nodes and their
// arrays are freed together when the last handle goes, in one flat pass.
//
// Texts are pointers: those that lie inside the text buffer of the scanner
// that loaded the node belong to the scanner (which the document keeps) and
// are never freed by the node; any other text is a copy the node made itself
// and frees when it is replaced, when the node is cleared and when the
// document is destroyed.
//
// Clearing a node (at the start of a load, and for a removed child) frees its
// owned texts and clears its whole subtree the same way; the cleared nodes
// stay allocated until the document goes. Loading into a document's root
// while nothing else holds the document first frees everything the document
// holds.
#include "io/XmlNode.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace Tarvo
{
class CXMLSaxParser;
class CXMLDocument;

class CXMLNodeEx final : public IXMLNode
{
public:
    CXMLNodeEx(const CXMLNodeEx&) = delete;
    CXMLNodeEx& operator=(const CXMLNodeEx&) = delete;

    bool SaveToStream(const std::shared_ptr<IStreamWriter>& writer) override;
    bool LoadFromStream(const std::shared_ptr<IStreamReader>& reader, uint32_t size = 0) override;
    std::shared_ptr<IXMLNode> AddChild() override;
    uint32_t GetChildCount() const override;
    std::shared_ptr<IXMLNode> GetChild(uint32_t index) const override;
    std::shared_ptr<IXMLNode> FindChild(const char* name) const override;
    void RemoveChild(uint32_t index) override;
    void SetValue(const std::string& text) override;
    void SetAttribute(const std::string& name, const std::string& value) override;
    void SetName(const std::string& text) override;
    const char* GetValue() const override;
    bool IsValueEmpty() const override;
    const char* GetName() const override;
    bool IsName(const std::string& text) const override;
    bool IsName(const char* text) const override;
    const char* GetAttribute(const std::string& name) const override;
    const char* GetAttribute(const char* name) const override;
    bool HasAttribute(const std::string& name) const override;
    bool HasAttribute(const char* name) const override;
    uint32_t GetAttributeCount() const override;
    const char* GetAttributeName(uint32_t index) const override;
    const char* GetAttributeValue(uint32_t index) const override;

    // Appends the node's XML text to out; false (logged, out unchanged) for a
    // tree the writer refuses.
    bool SaveToString(std::string& out) const;
    // Frees the owned texts and drops attributes and children, clearing the
    // whole subtree the same way.
    void Clear();

private:
    friend class CXMLDocument;
    using Attribute = std::pair<const char*, const char*>;

    explicit CXMLNodeEx(CXMLDocument* document);
    ~CXMLNodeEx() override;

    bool Owns(const char* text) const;
    void FreeText(const char* text) const;
    // Frees the owned texts and forgets texts, attributes and children.
    void Reset();
    char* CopyText(const std::string& text);
    // Index of the attribute of that name, or of the place it would go.
    uint32_t LowerBound(const char* name) const;
    const Attribute* FindAttribute(const char* name) const;
    void AppendChildren(CXMLNodeEx* const* children, uint32_t count);
    bool Load(CXMLSaxParser& parser);
    bool HasNamedChild() const;

    CXMLDocument* m_document;
    // The scanner whose buffer holds the loaded texts; null for nodes never loaded.
    const CXMLSaxParser* m_parser = nullptr;
    const char* m_name = nullptr;
    const char* m_value = nullptr;
    // Ordered by byte-wise comparison of the names; a value may be null.
    Attribute* m_attributes = nullptr;
    uint32_t m_attributeCount = 0;
    uint32_t m_attributeCapacity = 0;
    CXMLNodeEx** m_children = nullptr;
    uint32_t m_childCount = 0;
    uint32_t m_childCapacity = 0;
    // Some text is a copy the node made.
    bool m_ownsTexts = false;
};
} // namespace Tarvo
