/*
 * Derives the name of a movie's description and picks a movie file from such a description by
 * device or quality. The choice starts with the root's source, which the first matching override
 * replaces; the output is written only after the document has been accepted.
 */
#include "resources/MovieDescription.h"

#include "io/Stream.h"
#include "io/XmlNode.h"
#include "values/TextUtils.h"

namespace Tarvo
{
namespace
{
const char* QualityText(int level)
{
    static const char* const kTexts[] = {"VeryLow", "Low", "Default", "High", "VeryHigh"};
    return level >= 0 && level < 5 ? kTexts[level] : "Unknown";
}

std::string Attribute(const IXMLNode& node, const char* key)
{
    // A missing attribute and a null value both become an empty string, so callers that must tell
    // absence apart test HasAttribute themselves.
    const char* value = node.HasAttribute(key) ? node.GetAttribute(key) : nullptr;
    return value ? std::string(value) : std::string();
}
} // namespace

std::string GetMovieDescriptionName(const std::string& movieName)
{
    if (movieName.find(".tarvomovie") == std::string::npos && movieName.find(".ogv") == std::string::npos &&
        movieName.find(".webm") == std::string::npos)
        return std::string();
    // The check above guarantees a '.', so rfind finds one. Only the last extension is replaced:
    // "a.b.webm" gives "a.b.tarvomovie".
    return movieName.substr(0, movieName.rfind('.')) + ".tarvomovie";
}

bool ChooseMovieFile(const std::shared_ptr<IStreamReader>& description, const char* deviceName, int selector,
                     std::string& out)
{
    if (!description)
        return false;
    bool parsed = false;
    const std::shared_ptr<IXMLNode> root = LoadXML(description, 0, &parsed);
    if (!root || !parsed || !Util::EqualsNoCase(root->GetName(), "movie"))
        return false;
    std::string chosen = Attribute(*root, "source");
    if (deviceName != nullptr)
    {
        for (uint32_t i = 0; i < root->GetChildCount(); ++i)
        {
            const std::shared_ptr<IXMLNode> child = root->GetChild(i);
            if (!child || !Util::EqualsNoCase(child->GetName(), "override"))
                continue;
            // Without the HasAttribute tests, an empty device name would match an override that
            // has no device attribute.
            const bool matches =
                selector == kMovieSelectDevice
                    ? child->HasAttribute("device") &&
                          Util::EqualsNoCase(Attribute(*child, "device"), deviceName)
                    : child->HasAttribute("quality") &&
                          Util::EqualsNoCase(Attribute(*child, "quality"), QualityText(selector));
            if (matches)
            {
                // A matching override without a source leaves the choice empty; the root's source
                // is not restored.
                chosen = Attribute(*child, "source");
                break;
            }
        }
    }
    out = chosen;
    return true;
}
} // namespace Tarvo
