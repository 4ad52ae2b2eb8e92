// What the resource reports ask of a scene document: the text keys, sound
// scripts and missing dictionary entries of its objects, and the names and
// textures of its hidden-object items. Both passes only append to the
// caller's lists.
#include "scene/Hierarchy.h"

#include "io/EngineHost.h"
#include "io/FileSystem.h"
#include "io/LocaleSystem.h"
#include "reflection/ClassTypeInfo.h"
#include "reflection/Property.h"
#include "reflection/RttiSystem.h"
#include "scene/ObjectCollection.h"

#include <memory>
#include <string>
#include <vector>

namespace Tarvo
{
namespace
{
// The running engine's host, or null when there is no engine core.
IEngineHost* RunningHost()
{
    IEngineHost* const host = EngineHost::Get();
    return host != nullptr && host->IsRunning() ? host : nullptr;
}

// Hands an existing sound script to the core's loader (which appends the
// files it plays), then lists the script itself.
void AddSoundScript(IEngineHost& host, IFileSystem* files, const std::string& script,
                    std::vector<std::string>& sounds)
{
    if (files == nullptr || !files->FileExists(script))
        return;
    // Without a sound manager the loader adds nothing; the script is listed all the same.
    host.LoadSoundScript(script, sounds);
    sounds.push_back(script);
}
} // namespace

void CHierarchy::GatherSoundsAndTexts(std::vector<std::string>& sounds, std::vector<std::string>& textKeys,
                                      std::vector<std::string>& htmlLines)
{
    IEngineHost* const host = RunningHost();
    if (host == nullptr || !m_root)
        return;
    // Without dictionaries no key can be judged: nothing is gathered.
    const std::shared_ptr<ILocaleSystem> locale = host->GetLocaleSystem();
    if (!locale)
        return;
    const std::shared_ptr<IFileSystem> files = host->GetFileSystem();
    for (CHierarchyIterator walk(m_root); walk.Current(); walk.Advance())
    {
        const std::shared_ptr<CHierarchyObject> object = walk.Current();
        const int count = object->GetPropertyCount();
        for (int i = 0; i < count; ++i)
        {
            const std::shared_ptr<IProperty> property = object->GetProperty(i);
            if (!property)
                continue;
            const int kind = property->GetEditorKind();
            if (kind == kEditorText)
            {
                const std::string key = property->GetValueAsString();
                if (!key.empty() && !locale->ContainsKey(key))
                    htmlLines.push_back("<b>" + key + "</b> (" + object->GetFullName() + ")</br>");
                textKeys.push_back(key);
                AddSoundScript(*host, files.get(), key + ".snd", sounds);
            }
            else if (kind == kEditorFileName)
            {
                const std::string name = property->GetValueAsString();
                if (name.rfind(".snd") != std::string::npos)
                    AddSoundScript(*host, files.get(), name, sounds);
            }
        }
    }
}

void CHierarchy::GatherHOItems(std::vector<std::string>& itemNames, std::vector<std::string>& textureNames)
{
    if (RunningHost() == nullptr || !m_root)
        return;
    const std::shared_ptr<CClassTypeInfo> itemClass = FindType("CHOItem");
    if (!itemClass)
        return;
    const std::shared_ptr<IHierarchyObjectCollection> items = FindObjectsOfType(itemClass);
    for (int i = 0; i < items->GetCount(); ++i)
    {
        const std::shared_ptr<IHierarchyObject> item = items->GetObject(i);
        if (!item)
            continue;
        const std::shared_ptr<IProperty> name = item->FindProperty("HO Item name", "");
        const std::shared_ptr<IProperty> texture = item->FindProperty("Texture Name", "");
        const std::string nameText = name ? name->GetValueAsString() : std::string();
        const std::string textureText = texture ? texture->GetValueAsString() : std::string();
        if (nameText.empty() || textureText.empty())
            continue;
        itemNames.push_back(nameText);
        textureNames.push_back(textureText);
    }
}
} // namespace Tarvo
