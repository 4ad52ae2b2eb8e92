// The XML form of reflectable objects: the body of an object's element.
#include "io/XmlNode.h"
#include "kernel/Log.h"
#include "reflection/ClassField.h"
#include "reflection/ClassTypeInfo.h"
#include "reflection/PropertyGroups.h"
#include "reflection/RttiClass.h"
#include "reflection/StoredTriggers.h"
#include "reflection/Trigger.h"
#include "io/IHierarchy.h"

#include <vector>

namespace Tarvo
{
namespace
{
// The function-local static is built on the first call, so a selector can be set during static
// initialisation elsewhere. Returning a reference lets SetPropertyGroupSelector replace the same
// object that ChooseValue reads.
PropertyGroupSelector& GroupSelector()
{
    static PropertyGroupSelector selector;
    return selector;
}

// The value of a multi-valued property for the current device.
std::string ChooseValue(const IXMLNode& property)
{
    // The two lists run in parallel: groups[i] names the group of values[i]. They must be filled
    // together, since the selector sees only the groups and its answer indexes the values.
    std::vector<std::string> groups;
    std::vector<std::string> values;
    std::string fallback;
    for (uint32_t i = 0; i < property.GetChildCount(); ++i)
    {
        const std::shared_ptr<IXMLNode> child = property.GetChild(i);
        if (!child || !child->IsName("VALUE"))
            continue;
        const std::string group = child->GetAttribute("GROUP");
        if (group.empty())
        {
            // A VALUE without a group is the default; if several lack one, the last wins.
            fallback = child->GetValue();
            continue;
        }
        groups.push_back(group);
        values.push_back(child->GetValue());
    }
    const PropertyGroupSelector& select = GroupSelector();
    // The selector runs only when one is set and there is a group to choose from. With two groups,
    // an answer of 1 takes the second value, while -1 or 2 falls back to the ungrouped text.
    const int index = (select && !groups.empty()) ? select(groups) : -1;
    if (index < 0 || size_t(index) >= values.size())
        return fallback;
    return values[size_t(index)];
}
} // namespace

// Setting an empty selector turns the choice off: multi-valued properties then read their
// ungrouped value.
void SetPropertyGroupSelector(PropertyGroupSelector selector)
{
    GroupSelector() = std::move(selector);
}

// An object outside a hierarchy loads with scope 0.
uint8_t CRttiClass::LoadScope() const
{
    const std::shared_ptr<IHierarchy> hierarchy = GetHierarchy();
    return hierarchy ? hierarchy->GetScope() : uint8_t(0);
}

// A null node writes nothing and still returns true, whereas Load returns false for one.
bool CRttiClass::SaveToNode(const std::shared_ptr<IXMLNode>& node)
{
    if (!node)
        return true;
    if (const std::shared_ptr<CClassTypeInfo>& type = GetClassTypeInfo())
        SaveFieldsToNode(node, *type);

    // Every trigger from the first connected one on, written last first.
    std::vector<std::shared_ptr<CTrigger>> taken;
    const int count = m_triggers.GetCount();
    bool started = false;
    for (int i = 0; i < count; ++i)
    {
        const std::shared_ptr<CTrigger> trigger = m_triggers.GetAt(i);
        if (!trigger)
            continue;
        // Only the leading unconnected triggers are dropped. With connection counts 0, 2, 0, 1 the
        // triggers at 1, 2 and 3 are kept, and they are written as 3, 2, 1.
        if (!started && trigger->GetConnectionCount() == 0)
            continue;
        started = true;
        taken.push_back(trigger);
    }
    // Leaving before AddChild keeps an empty TRIGGERS element out of the node.
    if (taken.empty())
        return true;
    const std::shared_ptr<IXMLNode> triggers = node->AddChild();
    triggers->SetName("TRIGGERS");
    for (auto it = taken.rbegin(); it != taken.rend(); ++it)
        (*it)->SaveToNode(*triggers->AddChild());
    return true;
}

void CRttiClass::SaveFieldsToNode(const std::shared_ptr<IXMLNode>& node, const CClassTypeInfo& type)
{
    for (const std::shared_ptr<CClassField>& field : type.GetFields())
    {
        if (field->HasFlags(kFieldNotSaved | kFieldNotSavedXml))
            continue;
        // A field at its default is left out, and Load then never touches it, so the loading
        // object must already hold that same default.
        if (!field->HasFlags(kFieldAlwaysSaved) && field->IsDefaultValue(this))
            continue;
        // A field without a text form (a quaternion) gives an empty text.
        std::string text;
        field->ToString(this, text);
        const std::shared_ptr<IXMLNode> child = node->AddChild();
        child->SetName("PROPERTY");
        child->SetAttribute("NAME", field->GetKey());
        child->SetValue(text);
    }
}

// Only a null node makes this fail; children that are unknown or cannot be read are skipped.
// Children are applied in document order.
bool CRttiClass::Load(const std::shared_ptr<IXMLNode>& node, CGuidReplacer* replacer)
{
    if (!node)
    {
        LogError(__FILE__, __LINE__, "Tarvo::CRttiClass::Load", 1, "Empty node in loading!");
        return false;
    }
    const std::shared_ptr<CClassTypeInfo>& type = GetClassTypeInfo();
    const uint8_t scope = LoadScope();
    for (uint32_t i = 0; i < node->GetChildCount(); ++i)
    {
        const std::shared_ptr<IXMLNode> child = node->GetChild(i);
        if (!child)
            continue;
        if (child->IsName("PROPERTY"))
        {
            // Without type information the properties are passed over, but the triggers still
            // load.
            if (type)
                LoadField(*type, child, replacer);
            continue;
        }
        if (!child->IsName("TRIGGERS"))
            continue;
        for (uint32_t j = 0; j < child->GetChildCount(); ++j)
        {
            const std::shared_ptr<IXMLNode> element = child->GetChild(j);
            std::string name;
            if (!element || !CTrigger::ReadNodeName(*element, name))
                continue;
            if (const std::shared_ptr<CTrigger> trigger = GetOrCreateTrigger(name))
                trigger->LoadFromNode(*element, scope);
        }
    }
    return true;
}

// Tries the type's own fields by full key first, then FindDynamicField, and hands what is left to
// LoadMissingField.
void CRttiClass::LoadField(const CClassTypeInfo& type, const std::shared_ptr<IXMLNode>& property,
                           CGuidReplacer* replacer)
{
    const std::string key = property->GetAttribute("NAME");
    const size_t dot = key.rfind('.');
    // Rejects an empty key and one ending in a dot: "Pos." has its dot at 3, which is 4 - 1. A key
    // without a dot gives npos and passes.
    if (key.empty() || dot == key.size() - 1)
    {
        LogError(__FILE__, __LINE__, "Tarvo::CRttiClass::LoadField", 1, "Read of property without name, object %s",
                 GetFullName().c_str());
        return;
    }
    const char* const multi = property->GetAttribute("MULTIVALUED");
    const std::string text =
        (multi && multi[0] == '1') ? ChooseValue(*property) : std::string(property->GetValue());
    const int scope = LoadScope();
    // The stored name is the field's key (prefix, dot, name) except for a
    // leading dot: an empty prefix makes the key the bare name.
    if (const std::shared_ptr<CClassField> field = type.FindFieldByKey(dot == 0 ? key.substr(1) : key))
    {
        if (!field->HasFlags(kFieldNotLoaded | kFieldNotLoadedXml))
            field->LoadFromString(this, text, scope, replacer);
        // A field that is found but barred from loading ends here too, so its text never reaches
        // LoadMissingField.
        return;
    }
    // Only properties that are no field of the class need the parts apart.
    const std::string prefix = dot == std::string::npos ? std::string() : key.substr(0, dot);
    // The last dot splits the key: "A.B.C" gives prefix "A.B" and name "C".
    const std::string name = dot == std::string::npos ? key : key.substr(dot + 1);
    bool wholeValue = false;
    const std::shared_ptr<CClassField> field = FindDynamicField(name, prefix, wholeValue);
    // A dynamic field counts only when its owner is this very type object; otherwise the text goes
    // to LoadMissingField.
    if (field && field->GetOwner().get() == &type)
    {
        if (field->HasFlags(kFieldNotLoaded | kFieldNotLoadedXml))
            return;
        // Each such PROPERTY adds one element, so repeated ones build the vector in document
        // order, unless FindDynamicField set wholeValue.
        if (field->IsVector() && !wholeValue)
            field->AppendLoadedElement(this, text, scope, replacer);
        else
        {
            field->LoadFromString(this, text, scope, replacer);
        }
        return;
    }
    LoadMissingField(name, prefix, text);
}

std::shared_ptr<CClassField> CRttiClass::FindDynamicField(const std::string&, const std::string&, bool&)
{
    return nullptr;
}

// LoadField ignores the result, so with this body an unmatched property is dropped and loading
// goes on.
bool CRttiClass::LoadMissingField(const std::string&, const std::string&, const std::string&)
{
    return false;
}
} // namespace Tarvo
