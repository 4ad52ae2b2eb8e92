#pragma once
// The resources settings tree: the document, kept next to the project file,
// in which authors keep one settings object per resource (for a texture its
// atlas options). Its shape is
//   "resources" (CProject_ResourcesRoot)
//     group folder ("textures", "sounds", ...)
//       state folder ("used", "unused", "missing")
//         one settings object per resource, named by the resource.
//
// A settings object is a name, a class name and a list of named options kept
// as text (read and written as integers, floats or bools). Children keep their
// order; names are unique among siblings only by convention.
//
// File form: a scene document of the resources settings classes
// (resourceinfo/ResourceSettingsClasses.h), written as the scene XML form
// with the durable write, so that a failed save never destroys the authors'
// file. Each object's options are the values of its class's reflected fields
// (by field name); an option that the class has no field for is not saved
// (logged), and an object of a class the registry does not know is saved as a
// CProject_Resources folder (with children) or a CProject_Resource (logged).
// Objects keep their GUIDs from load to save. The earlier document form
//   <ResourcesSettings><OBJECT NAME=".." CLASSNAME="..">
//     <PROPERTY NAME=".." VALUE=".."/> ...</OBJECT></ResourcesSettings>
// is still read.
// Loading refuses (false, logged) a file that cannot be read or parsed, or
// that does not hold exactly one object of class CProject_ResourcesRoot, at
// its top; the tree is then left empty. Nesting deeper than
// kMaxResourceSettingsDepth is refused too. The settings classes must be
// registered (the core's start-up does it).
#include "values/Guid.h"

#include <map>
#include <memory>
#include <string>
#include <vector>

namespace Tarvo
{
class IXMLNode;
class IStreamReader;

constexpr int kMaxResourceSettingsDepth = 32;

class CResourceSettingsObject : public std::enable_shared_from_this<CResourceSettingsObject>
{
public:
    CResourceSettingsObject(std::string name, std::string className);

    const std::string& GetName() const { return m_name; }
    void Rename(const std::string& name) { m_name = name; }
    const std::string& GetClassName() const { return m_className; }
    void SetClassName(const std::string& className) { m_className = className; }
    std::shared_ptr<CResourceSettingsObject> GetParent() const { return m_parent.lock(); }
    const std::vector<std::shared_ptr<CResourceSettingsObject>>& GetChildren() const
    {
        Compact();
        return m_children;
    }
    bool HasChildren() const { return m_children.size() > m_holes; }

    // The first child of that exact name, or empty.
    std::shared_ptr<CResourceSettingsObject> FindChildByName(const std::string& name) const;
    // Appends a new child; empty beyond the depth limit.
    std::shared_ptr<CResourceSettingsObject> CreateChild(const std::string& name, const std::string& className);

    // Options. A missing option reads as the fallback.
    bool HasProperty(const std::string& name) const { return m_properties.count(name) != 0; }
    int GetInt(const std::string& name, int fallback) const;
    float GetFloat(const std::string& name, float fallback) const;
    bool GetBool(const std::string& name, bool fallback) const;
    void SetInt(const std::string& name, int value);
    void SetFloat(const std::string& name, float value);
    void SetBool(const std::string& name, bool value);
    // The option's stored text, as read from a file.
    void SetPropertyText(const std::string& name, const std::string& text) { m_properties[name] = text; }
    const std::map<std::string, std::string>& GetProperties() const { return m_properties; }

    // The GUID of the scene object it was read from (null for a new object);
    // a save reuses it unless another object of the tree took it first.
    const KELM_GUID& GetGuid() const { return m_guid; }
    void SetGuid(const KELM_GUID& guid) { m_guid = guid; }

    // The names from the top object down to this one, joined by '/'.
    std::string GetPath() const;
    int GetDepth() const;

private:
    friend class CResourcesSettings;

    std::string m_name;
    std::string m_className;
    // Appends the child and notes its place.
    void Append(const std::shared_ptr<CResourceSettingsObject>& child);
    // Closes the holes that detached children left, keeping the order.
    void Compact() const;

    std::weak_ptr<CResourceSettingsObject> m_parent;
    // A detached child leaves an empty hole (so that detaching costs the
    // same however many siblings there are), closed before the children are
    // next read; m_slot is the object's place in its parent's vector.
    mutable std::vector<std::shared_ptr<CResourceSettingsObject>> m_children;
    mutable size_t m_holes = 0;
    mutable size_t m_slot = 0;
    std::map<std::string, std::string> m_properties;
    KELM_GUID m_guid;
};

class CResourcesSettings
{
public:
    // The top object; empty for an empty tree.
    std::shared_ptr<CResourceSettingsObject> GetRoot() const { return m_root; }
    // Makes the top object (replacing any previous tree).
    std::shared_ptr<CResourceSettingsObject> CreateRoot(const std::string& name, const std::string& className);
    // Detaches the object and its subtree, in a time that does not grow with
    // its siblings. The top object cannot be destroyed this way (use Clear).
    void DestroyObject(const std::shared_ptr<CResourceSettingsObject>& object);
    // Moves the object under the new parent (appended). False for the top
    // object, a parent inside the object's own subtree or beyond the depth limit.
    bool MoveObject(const std::shared_ptr<CResourceSettingsObject>& object,
                    const std::shared_ptr<CResourceSettingsObject>& parent);
    void Clear() { m_root.reset(); }

    // Every object, top-down, each parent before its children.
    std::vector<std::shared_ptr<CResourceSettingsObject>> GetAllObjects() const;

    // See the top of this file. path: an engine path.
    bool Load(const std::string& path);
    // The same from a stream; path names it in the messages.
    bool LoadFromStream(const std::shared_ptr<IStreamReader>& reader, const std::string& path);
    bool Save(const std::string& path) const;
    // The document as XML text (what Save writes).
    std::string ToXml() const;

    // The default tree: resources / textures / missing, used, unused.
    void BuildDefault();

private:
    std::shared_ptr<CResourceSettingsObject> m_root;
};
} // namespace Tarvo
