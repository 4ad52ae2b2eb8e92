/*
 * Keeps the settings tree in memory and turns it into and out of XML. Load and LoadFromStream
 * parse a document, pick the older or the scene form by the name of its top element, and copy what
 * they find into plain settings objects; ToXml goes the other way through a temporary scene, and
 * Save writes that text. A parent owns its children by shared pointer, while a child knows its
 * parent weakly and remembers its slot in the parent's vector. Detaching empties that slot, so
 * code that walks m_children directly has to skip empty entries, while GetChildren closes them
 * first.
 */
#include "resources/resourceinfo/ResourcesSettings.h"

#include "io/DurableWrite.h"
#include "io/FileStream.h"
#include "io/MemoryStream.h"
#include "io/XmlNode.h"
#include "kernel/Log.h"
#include "kernel/Utilities.h"
#include "reflection/Property.h"
#include "reflection/RttiSystem.h"
#include "resources/resourceinfo/ResourceInfoInternal.h"
#include "scene/Hierarchy.h"
#include "scene/HierarchyRoot.h"

#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <set>

namespace Tarvo
{
namespace
{
// Both readers demand exactly one object of this class, and the writer renames a nested one, so
// the default tree must use it for its top.
constexpr const char* kRootClass = "CProject_ResourcesRoot";
using ResourceInfoInternal::kTextureFolderClass;
} // namespace

CResourceSettingsObject::CResourceSettingsObject(std::string name, std::string className)
    : m_name(std::move(name)), m_className(std::move(className))
{
}

// Skips holes instead of compacting, so a lookup moves nothing. The match is case-sensitive and
// linear, and of several siblings with the same name the earliest wins.
std::shared_ptr<CResourceSettingsObject> CResourceSettingsObject::FindChildByName(const std::string& name) const
{
    for (const auto& child : m_children)
    {
        if (child && child->m_name == name)
            return child;
    }
    return nullptr;
}

// The parent must already be held by a shared_ptr, as otherwise weak_from_this gives an empty link
// and the child would look like a top object. The slot is taken before the push and counts holes
// too, so it is the true index even in a vector that is not compacted.
void CResourceSettingsObject::Append(const std::shared_ptr<CResourceSettingsObject>& child)
{
    child->m_parent = weak_from_this();
    child->m_slot = m_children.size();
    m_children.push_back(child);
}

// Slides the remaining children down over the holes and renumbers their slots, which DestroyObject
// relies on. For example A, hole, B, hole, C becomes A, B, C with slots 0, 1, 2. It is const
// because GetChildren calls it; the order that readers see does not change, but indexes and
// iterators into the vector do.
void CResourceSettingsObject::Compact() const
{
    if (m_holes == 0)
        return;
    size_t kept = 0;
    for (size_t i = 0; i < m_children.size(); ++i)
    {
        if (!m_children[i])
            continue;
        m_children[i]->m_slot = kept;
        // A child that is already in place is not moved onto itself. A moved-from pointer is left
        // empty, so the tail that the resize cuts off holds no objects.
        if (i != kept)
            m_children[kept] = std::move(m_children[i]);
        ++kept;
    }
    m_children.resize(kept);
    m_holes = 0;
}

// The top object has depth 0. The cost grows with the depth, which the limit on nesting keeps
// small.
int CResourceSettingsObject::GetDepth() const
{
    int depth = 0;
    for (auto parent = GetParent(); parent; parent = parent->GetParent())
        ++depth;
    return depth;
}

std::shared_ptr<CResourceSettingsObject> CResourceSettingsObject::CreateChild(const std::string& name,
                                                                              const std::string& className)
{
    // The new child's depth is tested, not this object's: with a limit of 32 the deepest object
    // allowed has depth 31, so a parent at 31 is refused. Callers must be ready for an empty
    // result.
    if (GetDepth() + 1 >= kMaxResourceSettingsDepth)
    {
        TARVO_LOG_ERROR(1, "Resources settings: %s is too deep for a child", GetPath().c_str());
        return nullptr;
    }
    auto child = std::make_shared<CResourceSettingsObject>(name, className);
    Append(child);
    return child;
}

// Reads a leading decimal number, so "12px" gives 12, while text without digits at the front gives
// the fallback.
int CResourceSettingsObject::GetInt(const std::string& name, int fallback) const
{
    const auto found = m_properties.find(name);
    if (found == m_properties.end())
        return fallback;
    // strtol sets errno on overflow but never clears it, so an old error would otherwise reject a
    // good value. The INT32 bounds matter where long has 64 bits: 3000000000 parses there without
    // an error but does not fit an int.
    errno = 0;
    char* end = nullptr;
    const long value = std::strtol(found->second.c_str(), &end, 10);
    if (end == found->second.c_str() || errno != 0 || value < INT32_MIN || value > INT32_MAX)
        return fallback;
    return int(value);
}

float CResourceSettingsObject::GetFloat(const std::string& name, float fallback) const
{
    const auto found = m_properties.find(name);
    if (found == m_properties.end())
        return fallback;
    char* end = nullptr;
    const float value = std::strtof(found->second.c_str(), &end);
    // An overflowing number parses as infinity, and the texts "inf" and "nan" parse too; the
    // finite test sends them all to the fallback.
    if (end == found->second.c_str() || !std::isfinite(value))
        return fallback;
    return value;
}

// Accepts just these four spellings, case-sensitively: "True" or "yes" reads as the fallback, not
// as false.
bool CResourceSettingsObject::GetBool(const std::string& name, bool fallback) const
{
    const auto found = m_properties.find(name);
    if (found == m_properties.end())
        return fallback;
    if (found->second == "true" || found->second == "1")
        return true;
    if (found->second == "false" || found->second == "0")
        return false;
    return fallback;
}

void CResourceSettingsObject::SetInt(const std::string& name, int value)
{
    m_properties[name] = Util::IntToString(value);
}

void CResourceSettingsObject::SetFloat(const std::string& name, float value)
{
    // Nine significant digits are enough to bring a 32-bit float back unchanged: 0.1f is stored as
    // "0.100000001" and parses to the same float.
    m_properties[name] = Util::Format("%.9g", double(value));
}

void CResourceSettingsObject::SetBool(const std::string& name, bool value)
{
    m_properties[name] = value ? "true" : "false";
}

// Climbs from the object to the top and puts each name in front, giving for example
// "resources/textures/used". Names are not escaped, so a '/' inside a name looks like a separator.
std::string CResourceSettingsObject::GetPath() const
{
    std::string path = m_name;
    for (auto parent = GetParent(); parent; parent = parent->GetParent())
        path = parent->m_name + "/" + path;
    return path;
}

// The old tree is released here unless a caller still holds its objects; it is not merged into the
// new one.
std::shared_ptr<CResourceSettingsObject> CResourcesSettings::CreateRoot(const std::string& name,
                                                                        const std::string& className)
{
    m_root = std::make_shared<CResourceSettingsObject>(name, className);
    return m_root;
}

// Does nothing for an empty pointer or an object without a parent. The object itself lives on
// while the caller holds it, with its own children still attached, which is what lets MoveObject
// attach it again.
void CResourcesSettings::DestroyObject(const std::shared_ptr<CResourceSettingsObject>& object)
{
    if (!object)
        return;
    const auto parent = object->GetParent();
    if (!parent)
        return;
    auto& siblings = parent->m_children;
    // The slot finds the object without a search; the comparison makes sure that no other sibling
    // is removed if the slot does not match.
    if (object->m_slot < siblings.size() && siblings[object->m_slot] == object)
    {
        siblings[object->m_slot].reset();
        // Holes are closed when the children are read, or when they are half
        // of the vector: each close costs no more than the detaching before it.
        if (++parent->m_holes > siblings.size() / 2)
            parent->Compact();
    }
    // Without this the detached object would still report its old parent, and with it a depth and
    // a path in a tree it has left.
    object->m_parent.reset();
}

namespace
{
// Counts the levels below the object: 0 for a leaf, 2 for an object whose deepest descendant is a
// grandchild. The children can be dereferenced unchecked because GetChildren has closed the holes.
int SubtreeHeight(const CResourceSettingsObject& object)
{
    int height = 0;
    for (const auto& child : object.GetChildren())
        height = std::max(height, 1 + SubtreeHeight(*child));
    return height;
}
} // namespace

bool CResourcesSettings::MoveObject(const std::shared_ptr<CResourceSettingsObject>& object,
                                    const std::shared_ptr<CResourceSettingsObject>& parent)
{
    if (!object || !parent || !object->GetParent())
        return false;
    // Starts at the new parent itself, so moving an object under itself is refused as well. Such a
    // move would make a cycle of shared pointers, and the upward walks would never end.
    for (auto ancestor = parent; ancestor; ancestor = ancestor->GetParent())
    {
        if (ancestor == object)
            return false;
    }
    // The deepest descendant must fit, not just the moved object: under a parent at depth 3, an
    // object with two levels below it reaches 3 + 1 + 2 = 6.
    if (parent->GetDepth() + 1 + SubtreeHeight(*object) >= kMaxResourceSettingsDepth)
        return false;
    // All refusals come before this point, so a failed move leaves the tree as it was. Detaching
    // must come before Append, which overwrites the parent and slot that detaching needs. A move
    // under the present parent puts the object last.
    DestroyObject(object);
    parent->Append(object);
    return true;
}

// Walks with its own stack instead of recursion. The list holds shared pointers, so callers can
// detach or move objects while they go through it.
std::vector<std::shared_ptr<CResourceSettingsObject>> CResourcesSettings::GetAllObjects() const
{
    std::vector<std::shared_ptr<CResourceSettingsObject>> objects;
    if (!m_root)
        return objects;
    std::vector<std::shared_ptr<CResourceSettingsObject>> stack{m_root};
    while (!stack.empty())
    {
        auto object = stack.back();
        stack.pop_back();
        objects.push_back(object);
        // Children are pushed last to first so that the first one is popped first. For a root with
        // children a and b, where a has a child a1, the result is root, a, a1, b.
        for (auto it = object->m_children.rbegin(); it != object->m_children.rend(); ++it)
        {
            if (*it)
                stack.push_back(*it);
        }
    }
    return objects;
}

// Replaces any present tree. The new objects have null GUIDs until a document is read, so a save
// makes GUIDs for them.
void CResourcesSettings::BuildDefault()
{
    auto root = CreateRoot("resources", kRootClass);
    auto textures = root->CreateChild("textures", kTextureFolderClass);
    if (!textures)
        return;
    textures->CreateChild("missing", kTextureFolderClass);
    textures->CreateChild("used", kTextureFolderClass);
    textures->CreateChild("unused", kTextureFolderClass);
}

namespace
{
// The classes a settings object of an unknown class is saved as.
constexpr const char* kFolderClass = "CProject_Resources";
// For an unknown class without children; one with children, or at the top of the tree, becomes a
// folder instead.
constexpr const char* kLeafClass = "CProject_Resource";

// ---- The earlier document form ("ResourcesSettings" with OBJECT and
// PROPERTY elements), still read so that files written by it keep their options.

bool ReadLegacyObject(const std::shared_ptr<IXMLNode>& node, const std::shared_ptr<CResourceSettingsObject>& object,
                      int depth)
{
    // Elements of other names are skipped. The depth argument is that of the object being filled,
    // and a refusal passes up through every level, so the caller drops the whole partly read tree.
    for (uint32_t i = 0; i < node->GetChildCount(); ++i)
    {
        const auto child = node->GetChild(i);
        if (!child)
            continue;
        if (child->IsName("PROPERTY"))
        {
            const char* name = child->GetAttribute("NAME");
            const char* value = child->GetAttribute("VALUE");
            // A property without a name is ignored, one without a value is kept as empty text, and
            // of two with the same name the later one wins.
            if (name != nullptr && *name != '\0')
                object->SetPropertyText(name, value != nullptr ? value : "");
        }
        else if (child->IsName("OBJECT"))
        {
            if (depth + 1 >= kMaxResourceSettingsDepth)
                return false;
            const char* name = child->GetAttribute("NAME");
            const char* className = child->GetAttribute("CLASSNAME");
            auto created = object->CreateChild(name != nullptr ? name : "", className != nullptr ? className : "");
            if (!created || !ReadLegacyObject(child, created, depth + 1))
                return false;
        }
    }
    return true;
}

// This form carries no GUIDs, so its objects get new ones when they are saved.
std::shared_ptr<CResourceSettingsObject> ReadLegacyDocument(const std::shared_ptr<IXMLNode>& document,
                                                            const std::string& path)
{
    std::shared_ptr<IXMLNode> top;
    int roots = 0;
    // Looks at direct children only. A root class deeper down is accepted here and renamed later
    // by WriteSceneObject.
    for (uint32_t i = 0; i < document->GetChildCount(); ++i)
    {
        const auto child = document->GetChild(i);
        if (!child || !child->IsName("OBJECT"))
            continue;
        const char* className = child->GetAttribute("CLASSNAME");
        if (className != nullptr && std::string(className) == kRootClass)
        {
            top = child;
            ++roots;
        }
    }
    if (roots != 1)
    {
        TARVO_LOG_ERROR(1, "Resources settings: %s holds %d resources roots, expected one", path.c_str(), roots);
        return nullptr;
    }
    const char* name = top->GetAttribute("NAME");
    auto root = std::make_shared<CResourceSettingsObject>(name != nullptr ? name : "", kRootClass);
    if (!ReadLegacyObject(top, root, 0))
    {
        TARVO_LOG_ERROR(1, "Resources settings: %s is nested too deeply", path.c_str());
        return nullptr;
    }
    return root;
}

// ---- The scene document form

// Copies a scene object's reflected options (a hierarchy root has none that
// belong to the settings) and its subtree.
bool ReadSceneObject(const std::shared_ptr<IHierarchyObject>& source,
                     const std::shared_ptr<CResourceSettingsObject>& target, int depth)
{
    // The GUID is copied for the root too, although its options are not, so that the next save
    // writes the same identity.
    target->SetGuid(source->GetGUID());
    if (!std::dynamic_pointer_cast<CHierarchyRoot>(source))
    {
        for (int i = 0; i < source->GetPropertyCount(); ++i)
        {
            const std::shared_ptr<IProperty> property = source->GetProperty(i);
            // An option is one piece of text here, so list fields are left out.
            if (property && !property->IsListField())
                target->SetPropertyText(property->GetName(), property->GetValueAsString());
        }
    }
    for (int i = 0; i < source->GetChildCount(); ++i)
    {
        const std::shared_ptr<IHierarchyObject> child = source->GetChild(i);
        if (!child)
            continue;
        // Tested before CreateChild, which has the same limit, so that the load is refused instead
        // of losing the deeper objects.
        if (depth + 1 >= kMaxResourceSettingsDepth)
            return false;
        auto created = target->CreateChild(child->GetName(), child->GetClassName());
        if (!created || !ReadSceneObject(child, created, depth + 1))
            return false;
    }
    return true;
}

// Loads the document into a temporary scene and copies names, classes, GUIDs and option texts out
// of it. The result keeps no pointer to scene objects, so the scene can be finalized before
// returning.
std::shared_ptr<CResourceSettingsObject> ReadSceneDocument(const std::shared_ptr<IXMLNode>& document,
                                                           const std::string& path)
{
    const std::shared_ptr<CHierarchy> scene = CHierarchy::Create(true);
    std::shared_ptr<CResourceSettingsObject> root;
    if (scene && scene->LoadFromNodeCleared(document, true))
    {
        std::vector<std::shared_ptr<IHierarchyObject>> objects;
        scene->GetAllObjects(objects);
        int roots = 0;
        // Counts at every depth, unlike the earlier form, so a nested second root makes the file
        // unreadable.
        for (const auto& object : objects)
            roots += object && object->GetClassName() == kRootClass ? 1 : 0;
        const std::shared_ptr<CHierarchyRoot> top = scene->GetRootObject();
        if (roots != 1 || !top || top->GetClassName() != kRootClass)
            TARVO_LOG_ERROR(1, "Resources settings: %s holds %d resources roots, expected one", path.c_str(), roots);
        else
        {
            root = std::make_shared<CResourceSettingsObject>(top->GetName(), kRootClass);
            if (!ReadSceneObject(top, root, 0))
            {
                TARVO_LOG_ERROR(1, "Resources settings: %s is nested too deeply", path.c_str());
                root.reset();
            }
        }
    }
    else
        TARVO_LOG_ERROR(1, "Resources settings: %s is not a readable scene document", path.c_str());
    // Reached after a failed load and after a refused tree too, so each scene that was created is
    // finalized.
    if (scene)
        scene->Finalize();
    return root;
}

// Makes the scene object of a settings object and its subtree. A class the
// registry does not know is saved as a folder or a plain resource (logged);
// options that the class has no field for are dropped (logged).
void WriteSceneObject(CHierarchy& scene, const CResourceSettingsObject& object,
                      const std::shared_ptr<CHierarchyObject>& parent, std::set<KELM_GUID>& usedGuids)
{
    KELM_GUID guid = object.GetGuid();
    // The first object written with a GUID keeps it. Parents are written before their children and
    // siblings in order, so a later duplicate gets a new one, as does an object with a null GUID.
    if (guid.IsNull() || !usedGuids.insert(guid).second)
    {
        guid = KELM_GUID::Create();
        usedGuids.insert(guid);
    }
    std::string className = object.GetClassName();
    // A file holds one resources root: a second one deeper in the tree (an
    // earlier form of the file allowed it) is saved as a folder, or the file
    // would not load again.
    if (parent && className == kRootClass)
    {
        TARVO_LOG_WARNING(1, "Resources settings: %s is a second resources root; saved as %s",
                          object.GetPath().c_str(), kFolderClass);
        className = kFolderClass;
    }
    else if (!CRTTISystem::Get().FindType(className))
    {
        const std::string substitute = object.HasChildren() || !parent ? kFolderClass : kLeafClass;
        TARVO_LOG_WARNING(1, "Resources settings: %s has the unknown class \"%s\"; saved as %s",
                          object.GetPath().c_str(), className.c_str(), substitute.c_str());
        className = substitute;
    }
    const std::shared_ptr<CHierarchyObject> created =
        scene.DoCreateObject(guid, object.GetName(), className, parent, false);
    if (!created)
        return;
    for (const auto& [name, value] : object.GetProperties())
    {
        const std::shared_ptr<IProperty> property = created->FindProperty(name, "");
        // The field converts the stored text itself, so an option is also dropped when the class
        // has the field but refuses the value.
        if (!property || !property->SetFromString(value))
            TARVO_LOG_WARNING(1, "Resources settings: %s has no option \"%s\"; it is not saved",
                              object.GetPath().c_str(), name.c_str());
    }
    for (const auto& child : object.GetChildren())
        WriteSceneObject(scene, *child, created, usedGuids);
}
} // namespace

// Empty text is the sign of failure: it is returned for an empty tree, when no scene can be made
// and when the stream cannot be written.
std::string CResourcesSettings::ToXml() const
{
    std::string text;
    const std::shared_ptr<CHierarchy> scene = CHierarchy::Create(true);
    if (!scene)
        return text;
    if (m_root)
    {
        std::set<KELM_GUID> usedGuids;
        WriteSceneObject(*scene, *m_root, nullptr, usedGuids);
    }
    auto writer = std::make_shared<CMemoryStreamWriter>();
    if (scene->GetRootObject() && scene->SaveToStream(writer))
    {
        const auto& bytes = writer->GetBytes();
        text.assign(bytes.begin(), bytes.end());
    }
    scene->Finalize();
    return text;
}

bool CResourcesSettings::Save(const std::string& path) const
{
    const std::string text = ToXml();
    // Stops before the file is touched, so an empty tree or a failed conversion does not replace
    // an existing document with nothing.
    if (text.empty())
    {
        TARVO_LOG_ERROR(1, "Resources settings: nothing to save as %s", path.c_str());
        return false;
    }
    if (!DurableWriteFile(path, text.data(), text.size()))
    {
        TARVO_LOG_ERROR(1, "Resources settings: could not save %s", path.c_str());
        return false;
    }
    return true;
}

bool CResourcesSettings::Load(const std::string& path)
{
    // Cleared before the file is opened, so a file that cannot be opened also leaves an empty tree
    // and not the previous one.
    m_root.reset();
    auto reader = std::make_shared<CStreamReader>(path);
    if (!reader->Initialize(true))
        return false;
    return LoadFromStream(reader, path);
}

bool CResourcesSettings::LoadFromStream(const std::shared_ptr<IStreamReader>& reader, const std::string& path)
{
    // Repeated for callers that come in with their own stream.
    m_root.reset();
    bool ok = false;
    const auto document = LoadXML(reader, 0, &ok);
    if (!ok || !document)
    {
        TARVO_LOG_ERROR(1, "Resources settings: %s is not a readable XML document", path.c_str());
        return false;
    }
    // The earlier form is known by its top element, and everything else is tried as a scene. Since
    // ToXml writes the scene form, a file in the earlier form changes over at its next save.
    m_root = document->IsName("ResourcesSettings") ? ReadLegacyDocument(document, path)
                                                    : ReadSceneDocument(document, path);
    return m_root != nullptr;
}
} // namespace Tarvo
