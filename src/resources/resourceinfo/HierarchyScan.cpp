/*
 * Walks the objects of one hierarchy and turns their names, texts and properties into entries of a
 * resource scan. Each object starts from a copy of the node's use, which is enriched with object,
 * lip character and scene data and then copied again for each property that counts. All entries
 * draw their number from the one counter in the scan, so the order of the walk can be restored
 * across its separate lists.
 */
#include "resources/resourceinfo/HierarchyScan.h"

#include "io/IHierarchy.h"
#include "reflection/Property.h"
#include "reflection/RttiSystem.h"
#include "reflection/Schema.h"
#include "reflection/TypeInfo.h"
#include "resources/resourceinfo/NewResourceInformationManager.h"
#include "resources/resourceinfo/ProjectScan.h"
#include "scene/HierarchyObject.h"

namespace Tarvo
{
// Elements that cannot be read or are empty are dropped, so the result can be shorter than the
// list and its positions do not match element indices.
std::vector<std::string> GetPropertyStrings(IProperty& property)
{
    std::vector<std::string> values;
    if (property.IsListField())
    {
        for (int k = 0; k < property.GetElementCount(); ++k)
        {
            std::string value;
            if (property.GetElementAsString(unsigned(k), value) && !value.empty())
                values.push_back(std::move(value));
        }
    }
    else if (std::string value = property.GetValueAsString(); !value.empty())
        values.push_back(std::move(value));
    return values;
}

void CollectHierarchyReferences(IHierarchy& hierarchy, const SResourceUsage& node, SResourceScan& scan,
                                const ResourcePropertyFilter& skip)
{
    const std::shared_ptr<IResourceSceneQuery> query = GetResourceSceneQuery();
    const std::shared_ptr<CClassTypeInfo> cursorPreset = CRTTISystem::Get().FindType("CCursorPreset");
    const std::shared_ptr<CClassTypeInfo> item = CRTTISystem::Get().FindType("CItem");
    std::vector<std::shared_ptr<IHierarchyObject>> objects;
    hierarchy.GetAllObjects(objects);
    for (const auto& object : objects)
    {
        if (!object)
            continue;
        // A fresh copy per object keeps the lip character and scene data of one object from
        // leaking into the next.
        SResourceUsage usage = node;
        usage.hasObject = true;
        usage.objectFullName = object->GetFullName();
        usage.objectClass = object->GetClassName();
        // When the type is not registered, the class name is compared instead, which matches the
        // exact class and no derived ones. Items have no such fallback: without the type the flag
        // is false.
        usage.objectIsCursorPreset = cursorPreset ? object->IsKindOf(cursorPreset) : usage.objectClass == "CCursorPreset";
        usage.objectIsItem = item && object->IsKindOf(item);
        if (const std::shared_ptr<IProperty> lipsync = object->FindProperty("Lipsync", ""))
        {
            // The id is looked up in this hierarchy alone; an id that leads nowhere leaves the use
            // without a lip character.
            const std::shared_ptr<IHierarchyObject> widget = hierarchy.FindObjectById(lipsync->GetValueAsGUID());
            if (widget)
            {
                usage.hasLipCharacter = true;
                usage.lipCharacter = GetPropertyText(*widget, "Character File");
            }
        }
        if (const std::shared_ptr<IHierarchyObject> scene = query->FindEnclosingScene(object))
        {
            usage.sceneType = query->GetSceneType(*scene);
            usage.sceneAtlasDownscale = query->GetAtlasDownscaleFactor(*scene);
        }
        // The strings and font texts gathered next belong to the object itself, so whatever
        // property mark the node carried is cleared first.
        usage.hasProperty = false;
        usage.propertyFieldFlags = 0;

        // Objects that are not a CHierarchyObject skip this block and contribute through their
        // properties only.
        if (auto* sceneObject = dynamic_cast<CHierarchyObject*>(object.get()))
        {
            // The names the object uses outside its properties.
            std::vector<std::string> strings;
            sceneObject->CollectStrings(strings);
            // The value may be moved since the local list is not read again, while usage is copied
            // because later entries need it.
            for (std::string& value : strings)
                if (!value.empty())
                    scan.namedStrings.push_back({std::move(value), usage, ++scan.steps});
            std::vector<std::pair<std::string, std::string>> pairs;
            sceneObject->GatherFontTexts(pairs);
            // Every pair, an empty text included: a label whose text is set
            // while the game runs still needs its font.
            for (auto& [font, text] : pairs)
                scan.fontTexts.push_back({std::move(font), std::move(text), usage, ++scan.steps});
        }

        const int count = object->GetPropertyCount();
        for (int i = 0; i < count; ++i)
        {
            const std::shared_ptr<IProperty> property = object->GetProperty(i);
            if (!property)
                continue;
            // File names and text keys are references; the other strings and
            // font names (and lists of them) are named strings, which become
            // records only where a resource kind takes the name.
            const int kind = property->GetEditorKind() & ~int(kEditorListBit);
            // The list bit was masked out above, so a list of strings is judged like a single
            // string. A property that meets both conditions counts as a reference, so its values
            // go into one list and never both.
            const bool reference = property->IsFileNameProperty() || property->IsStringTextProperty();
            const bool named = kind == kEditorString || kind == kEditorFileName || kind == kEditorFontName ||
                               kind == kEditorText;
            if (!reference && !named)
                continue;
            // The filter is asked only about properties that would give an entry, and it holds
            // back named strings as well as references. An empty filter lets everything through.
            if (skip && skip(*object, *property))
                continue;
            // Copied per property so that the name and flags of one property do not stay on the
            // shared use. All elements of a list property share this one use, each with its own
            // step number.
            SResourceUsage use = usage;
            use.hasProperty = true;
            use.propertyFieldFlags = property->GetFieldFlags();
            use.propertyName = property->GetName();
            std::vector<SResourceReference>& list = reference ? scan.references : scan.namedStrings;
            for (std::string& value : GetPropertyStrings(*property))
                list.push_back({std::move(value), use, ++scan.steps});
        }
    }
}
} // namespace Tarvo
