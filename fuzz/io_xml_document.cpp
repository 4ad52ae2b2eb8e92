// Fuzzes the XML document loader with arbitrary bytes. Property: a loaded
// document that the writer accepts is written, read back to the same tree,
// and written again to the same text; so is the part of a document read before
// an error. A load that read no element leaves the node empty.
#include "FuzzSupport.h"
#include "io/MemoryStream.h"
#include "io/XMLNodeEx.h"
#include "io/XmlNode.h"
#include "kernel/Log.h"

#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

using namespace Tarvo;
using Fuzz::Check;

namespace
{
// The tree as text, without recursion: names, attributes, values, structure.
std::string Dump(const std::shared_ptr<IXMLNode>& root)
{
    std::string out;
    std::vector<std::pair<std::shared_ptr<IXMLNode>, int>> pending{{root, 0}};
    while (!pending.empty())
    {
        auto [node, depth] = pending.back();
        pending.pop_back();
        out += std::to_string(depth) + "<" + node->GetName();
        for (uint32_t i = 0; i < node->GetAttributeCount(); ++i)
            out += std::string(" ") + node->GetAttributeName(i) + "=[" + node->GetAttributeValue(i) + "]";
        out += node->IsValueEmpty() ? std::string(">") : std::string(">[") + node->GetValue() + "]";
        out += "\n";
        for (uint32_t i = node->GetChildCount(); i-- > 0;)
            pending.emplace_back(node->GetChild(i), depth + 1);
    }
    return out;
}

std::shared_ptr<IXMLNode> LoadBytes(const void* data, size_t size, bool& ok)
{
    auto reader = std::make_shared<CMemoryStreamReader>(static_cast<const uint8_t*>(data), uint32_t(size), "fuzz.xml");
    return LoadXML(reader, 0, &ok);
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    Fuzz::QuietLog();
    if (size > (1u << 20))
        return 0;

    bool ok = false;
    auto node = LoadBytes(data, size, ok);
    if (*node->GetName() == '\0')
    {
        // Nothing was read: the node is empty and the load failed.
        Check(!ok && node->GetChildCount() == 0 && node->GetAttributeCount() == 0 && node->IsValueEmpty());
        return 0;
    }
    // A whole document, or the part read before an error: either is a tree
    // that round-trips.
    std::string text;
    if (!static_cast<CXMLNodeEx&>(*node).SaveToString(text))
        return 0;
    bool again = false;
    auto reread = LoadBytes(text.data(), text.size(), again);
    Check(again);
    Check(Dump(reread) == Dump(node));
    std::string second;
    Check(static_cast<CXMLNodeEx&>(*reread).SaveToString(second));
    Check(second == text);

    // Edits on the loaded tree: copies replace buffer texts, removal clears.
    node->SetAttribute("fuzz", "a&b<c>\"'");
    if (node->GetChildCount() > 0)
    {
        node->GetChild(0)->SetName("renamed");
        node->RemoveChild(node->GetChildCount() - 1);
    }
    return 0;
}
