#pragma once
// Gathering what one scene hierarchy refers to, for a refresh of the resource
// records (NewResourceInformationManager.h) and the texture lists: every
// object of the hierarchy, in tree order, gives
//   - one reference per non-empty value of its file-name and display-text
//     properties (each element of a list property), with the object and the
//     property's field flags as the use;
//   - one font text per pair of font name and text that it gathers, an empty
//     text included (a text set while the game runs still needs the font).
// An object whose "Lipsync" refers to an object of the hierarchy gives that
// object's "Character File" as the lip character of its uses.
// Each use also names the scene that holds the object (its scene type and
// atlas downscale factor, through the scene queries of ProjectScan.h).
// The node describes the project node that holds the scene (its full name,
// class, content); it is copied into every use. A property for which skip
// answers true gives no reference.
#include <functional>
#include <string>
#include <vector>

namespace Tarvo
{
class IHierarchy;
class IHierarchyObject;
class IProperty;
struct SResourceScan;
struct SResourceUsage;

using ResourcePropertyFilter = std::function<bool(IHierarchyObject& object, IProperty& property)>;

void CollectHierarchyReferences(IHierarchy& hierarchy, const SResourceUsage& node, SResourceScan& scan,
                                const ResourcePropertyFilter& skip = {});

// The non-empty values of a property: its value, or each element of a list.
std::vector<std::string> GetPropertyStrings(IProperty& property);
} // namespace Tarvo
