// The services a scene object offers game code: its project, game sounds and
// sounds, achievement events, font names and content suffixes.
#include "io/IHierarchy.h"
#include "reflection/Property.h"
#include "scene/GameSoundTable.h"
#include "scene/HierarchyHost.h"
#include "scene/HierarchyObject.h"

namespace Tarvo
{
// Asks the hierarchy anew on each call. The result is null for an object outside a hierarchy or a
// hierarchy without a project, so the services below test it and do nothing without one.
std::shared_ptr<IHierarchyProject> CHierarchyObject::GetProject() const
{
    const std::shared_ptr<IHierarchy> hierarchy = GetHierarchy();
    return hierarchy ? hierarchy->GetProject() : nullptr;
}

std::shared_ptr<IHierarchyObject> CHierarchyObject::GetProjectAchievements() const
{
    const std::shared_ptr<IHierarchyProject> project = GetProject();
    return project ? project->GetAchievementsNode() : nullptr;
}

// By number, the sound goes straight to the project: neither the sound table nor fast-forwarding
// is looked at here, unlike in the overload by name.
void CHierarchyObject::PlayGameSound(unsigned id)
{
    if (const std::shared_ptr<IHierarchyProject> project = GetProject())
        project->PlayGameSound(id);
}

bool CHierarchyObject::PlayGameSound(const std::string& name)
{
    const std::shared_ptr<IHierarchyProject> project = GetProject();
    // While the project fast-forwards, the sound is skipped but reported as played, so callers do
    // not take it for a failure.
    if (project && project->IsFastForwarding())
        return true;
    // A table is used even when the object has no project, and its answer is final: when it gives
    // false, the project is not tried.
    if (const std::shared_ptr<IGameSoundTable> table = GameSoundTable::Get())
        return table->PlaySoundName(name);
    return project ? project->PlayGameSound(name) : false;
}

void CHierarchyObject::RegisterGameSound(const std::string& name)
{
    // Without a table the name is dropped; nothing here keeps it for a table that is set later.
    if (const std::shared_ptr<IGameSoundTable> table = GameSoundTable::Get())
        table->RegisterSoundName(name);
}

std::shared_ptr<ISoundInstance> CHierarchyObject::PlaySound(const std::string& sound)
{
    IHierarchyHost* const host = HierarchyHost::Get();
    return host ? host->PlaySound(sound) : nullptr;
}

void CHierarchyObject::NotifyAchievementEvent(int event, int category, float time)
{
    if (const std::shared_ptr<IHierarchyProject> project = GetProject())
        project->NotifyAchievementEvent(event, 0, category, nullptr, time);
}

// The second argument is the attribute here but the category in the other two overloads, which
// send attribute 0. Both are plain ints, so a mix-up still compiles.
void CHierarchyObject::NotifyAchievementEvent(int event, int attribute, int category, float time)
{
    if (const std::shared_ptr<IHierarchyProject> project = GetProject())
        project->NotifyAchievementEvent(event, attribute, category, nullptr, time);
}

void CHierarchyObject::NotifyAchievementEvent(int event, int category, const std::shared_ptr<CHierarchyObject>& object,
                                              float time)
{
    if (const std::shared_ptr<IHierarchyProject> project = GetProject())
        project->NotifyAchievementEvent(event, 0, category, object, time);
}

bool CHierarchyObject::GetTextFontName(const std::string& /*property*/, int /*contentType*/,
                                       std::vector<std::string>& fonts, std::string& /*characters*/)
{
    // This version ignores which property and content type were asked for. It appends the value of
    // the first property named exactly "Font Name" to the caller's list, keeping what the list
    // already holds, and leaves the characters alone.
    const int count = GetPropertyCount();
    for (int i = 0; i < count; ++i)
    {
        const std::shared_ptr<IProperty> property = GetProperty(i);
        if (property && property->GetName() == "Font Name")
        {
            fonts.push_back(property->GetValueAsString());
            return true;
        }
    }
    return false;
}

const std::string& CHierarchyObject::GetContentSuffix(int contentType)
{
    // Static, because the method returns a reference that must outlive the call. Index 1 gives
    // "_CE"; numbers outside 0 to 2, such as -1 or 3, fall back to the last entry.
    static const std::string suffixes[] = {"_SE", "_CE", "_Extras", ""};
    return contentType >= 0 && contentType < 3 ? suffixes[contentType] : suffixes[3];
}
} // namespace Tarvo
