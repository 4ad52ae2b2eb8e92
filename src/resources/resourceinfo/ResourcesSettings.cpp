#include "resources/resourceinfo/ResourcesSettings.h"

#include "io/DurableWrite.h"
#include "io/FileStream.h"
#include "io/MemoryStream.h"
#include "io/XmlNode.h"
#include "kernel/Log.h"
#include "kernel/Utilities.h"

#include <cerrno>
#include <cmath>
#include <cstdlib>

namespace Tarvo
{
namespace
{
constexpr const char* kRootClass = "CProject_ResourcesRoot";
constexpr const char* kTextureFolderClass = "CProject_TextureResources";
} // namespace

CResourceSettingsObject::CResourceSettingsObject(std::string name, std::string className)
    : m_name(std::move(name)), m_className(std::move(className))
{
}

std::shared_ptr<CResourceSettingsObject> CResourceSettingsObject::FindChildByName(const std::string& name) const
{
    for (const auto& child : m_children)
    {
        if (child->m_name == name)
            return child;
    }
    return nullptr;
}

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
    if (GetDepth() + 1 >= kMaxResourceSettingsDepth)
    {
        TARVO_LOG_ERROR(1, "Resources settings: %s is too deep for a child", GetPath().c_str());
        return nullptr;
    }
    auto child = std::make_shared<CResourceSettingsObject>(name, className);
    child->m_parent = weak_from_this();
    m_children.push_back(child);
    return child;
}

int CResourceSettingsObject::GetInt(const std::string& name, int fallback) const
{
    const auto found = m_properties.find(name);
    if (found == m_properties.end())
        return fallback;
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
    if (end == found->second.c_str() || !std::isfinite(value))
        return fallback;
    return value;
}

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
    m_properties[name] = Util::Format("%.9g", double(value));
}

void CResourceSettingsObject::SetBool(const std::string& name, bool value)
{
    m_properties[name] = value ? "true" : "false";
}

std::string CResourceSettingsObject::GetPath() const
{
    std::string path = m_name;
    for (auto parent = GetParent(); parent; parent = parent->GetParent())
        path = parent->m_name + "/" + path;
    return path;
}

std::shared_ptr<CResourceSettingsObject> CResourcesSettings::CreateRoot(const std::string& name,
                                                                        const std::string& className)
{
    m_root = std::make_shared<CResourceSettingsObject>(name, className);
    return m_root;
}

void CResourcesSettings::DestroyObject(const std::shared_ptr<CResourceSettingsObject>& object)
{
    if (!object)
        return;
    const auto parent = object->GetParent();
    if (!parent)
        return;
    auto& siblings = parent->m_children;
    for (auto it = siblings.begin(); it != siblings.end(); ++it)
    {
        if (*it == object)
        {
            siblings.erase(it);
            break;
        }
    }
    object->m_parent.reset();
}

namespace
{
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
    for (auto ancestor = parent; ancestor; ancestor = ancestor->GetParent())
    {
        if (ancestor == object)
            return false;
    }
    if (parent->GetDepth() + 1 + SubtreeHeight(*object) >= kMaxResourceSettingsDepth)
        return false;
    DestroyObject(object);
    object->m_parent = parent;
    parent->m_children.push_back(object);
    return true;
}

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
        for (auto it = object->m_children.rbegin(); it != object->m_children.rend(); ++it)
            stack.push_back(*it);
    }
    return objects;
}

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
void WriteObject(const CResourceSettingsObject& object, const std::shared_ptr<IXMLNode>& node)
{
    node->SetName("OBJECT");
    node->SetAttribute("NAME", object.GetName());
    node->SetAttribute("CLASSNAME", object.GetClassName());
    for (const auto& [name, value] : object.GetProperties())
    {
        auto property = node->AddChild();
        property->SetName("PROPERTY");
        property->SetAttribute("NAME", name);
        property->SetAttribute("VALUE", value);
    }
    for (const auto& child : object.GetChildren())
        WriteObject(*child, node->AddChild());
}

bool ReadObject(const std::shared_ptr<IXMLNode>& node, const std::shared_ptr<CResourceSettingsObject>& object,
                int depth)
{
    for (uint32_t i = 0; i < node->GetChildCount(); ++i)
    {
        const auto child = node->GetChild(i);
        if (!child)
            continue;
        if (child->IsName("PROPERTY"))
        {
            const char* name = child->GetAttribute("NAME");
            const char* value = child->GetAttribute("VALUE");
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
            if (!created || !ReadObject(child, created, depth + 1))
                return false;
        }
    }
    return true;
}
} // namespace

std::string CResourcesSettings::ToXml() const
{
    auto document = CreateXMLNode();
    document->SetName("ResourcesSettings");
    if (m_root)
        WriteObject(*m_root, document->AddChild());
    auto writer = std::make_shared<CMemoryStreamWriter>();
    document->SaveToStream(writer);
    const auto& bytes = writer->GetBytes();
    return std::string(bytes.begin(), bytes.end());
}

bool CResourcesSettings::Save(const std::string& path) const
{
    const std::string text = ToXml();
    if (!DurableWriteFile(path, text.data(), text.size()))
    {
        TARVO_LOG_ERROR(1, "Resources settings: could not save %s", path.c_str());
        return false;
    }
    return true;
}

bool CResourcesSettings::Load(const std::string& path)
{
    m_root.reset();
    auto reader = std::make_shared<CStreamReader>(path);
    if (!reader->Initialize(true))
        return false;
    return LoadFromStream(reader, path);
}

bool CResourcesSettings::LoadFromStream(const std::shared_ptr<IStreamReader>& reader, const std::string& path)
{
    m_root.reset();
    bool ok = false;
    const auto document = LoadXML(reader, 0, &ok);
    if (!ok || !document)
    {
        TARVO_LOG_ERROR(1, "Resources settings: %s is not a readable XML document", path.c_str());
        return false;
    }
    std::shared_ptr<IXMLNode> top;
    int roots = 0;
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
        return false;
    }
    const char* name = top->GetAttribute("NAME");
    auto root = std::make_shared<CResourceSettingsObject>(name != nullptr ? name : "", kRootClass);
    if (!ReadObject(top, root, 0))
    {
        TARVO_LOG_ERROR(1, "Resources settings: %s is nested too deeply", path.c_str());
        return false;
    }
    m_root = root;
    return true;
}
} // namespace Tarvo
