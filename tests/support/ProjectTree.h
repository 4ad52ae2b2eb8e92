#pragma once
// Helpers for tests and benchmarks that load a game project: finding a node of
// the project tree by name, and closing the project and the engine core.
#include "core/Kelm.h"
#include "core/StartupParams.h"
#include "io/IHierarchy.h"
#include "project/Project.h"
#include "reflection/RttiSystem.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace Tarvo::Test
{

// The text of a project file named name with a start-up map "title" and three
// game contents, each with one location: "Standard" ("room"), "Bonus"
// ("bonus1", content type 1) and "Extras" ("gallery", content type 2), and,
// when asked, an achievements node ("ach.kelmmap"). Every GUID starts with
// guidHead, so that projects of different tests keep apart.
inline std::string ThreeContentsProject(const std::string& name, int guidHead, bool achievements)
{
    const std::string head = std::to_string(guidHead);
    const auto guid = [&](int id) { return head + ":0:0:0:0:0:0:0:0:" + std::to_string(id) + ":0"; };
    const auto node = [&](const std::string& indent, const char* object, const char* className, int id,
                          const char* file)
    {
        return indent + "<OBJECT NAME=\"" + object + "\" CLASSNAME=\"" + className + "\" GUID=\"" + guid(id) +
               "\">\n" + indent + "  <SCHEMA><PROPERTY NAME=\"Filename\">" + file + "</PROPERTY></SCHEMA>\n" +
               indent + "</OBJECT>\n";
    };
    const auto content = [&](const char* object, int id, int type, const std::string& location)
    {
        std::string text = std::string("    <OBJECT NAME=\"") + object +
                           "\" CLASSNAME=\"CProject_GameContent\" GUID=\"" + guid(id) + "\">\n";
        if (type != 0)
            text += "      <SCHEMA><PROPERTY NAME=\"Content Type\">" + std::to_string(type) +
                    "</PROPERTY></SCHEMA>\n";
        return text + location + "    </OBJECT>\n";
    };
    std::string text = "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<HIERARCHY>\n  <OBJECT NAME=\"" + name +
                       "\" CLASSNAME=\"CProject\" GUID=\"" + guid(1) +
                       "\">\n    <SCHEMA>\n      <PROPERTY NAME=\"StartUp Hierarchy\">" + guid(2) +
                       "</PROPERTY>\n    </SCHEMA>\n";
    text += node("    ", "title", "CProject_StartupMap", 2, "title.kelmmap");
    text += content("Standard", 3, 0, node("      ", "room", "CProject_Location", 4, "room.kelmmap"));
    text += content("Bonus", 5, 1, node("      ", "bonus1", "CProject_Location", 6, "bonus1.kelmmap"));
    text += content("Extras", 7, 2, node("      ", "gallery", "CProject_Location", 8, "gallery.kelmmap"));
    if (achievements)
        text += node("    ", "Achievements", "CProject_Achievements", 9, "ach.kelmmap");
    return text + "  </OBJECT>\n</HIERARCHY>\n";
}
// The first object below top (depth first, children in order; top itself not
// included) that is a T and has the name; empty when there is none.
template <class T = CProject_Hierarchy>
std::shared_ptr<T> FindNamedBelow(const std::shared_ptr<CHierarchyObject>& top, const std::string& name)
{
    std::vector<std::shared_ptr<CHierarchyObject>> stack;
    for (int i = top ? top->GetChildCount() - 1 : -1; i >= 0; --i)
        stack.push_back(top->GetChildObject(i));
    while (!stack.empty())
    {
        const std::shared_ptr<CHierarchyObject> object = stack.back();
        stack.pop_back();
        if (!object)
            continue;
        if (auto match = std::dynamic_pointer_cast<T>(object); match && object->GetName() == name)
            return match;
        for (int i = object->GetChildCount() - 1; i >= 0; --i)
            stack.push_back(object->GetChildObject(i));
    }
    return nullptr;
}

// Starts the engine core on the null renderer (device "windows") with the
// settings file and the data root, and loads the project file whole (its
// background part waited for). Empty when either step fails. The record keeps
// pointers to settings and root: all three must outlive the core. A given
// beforeProject runs on the started core before the project loads (where the
// application loads its object libraries).
inline std::shared_ptr<CProject> StartNullCoreWithProject(SKelmStartupParams& record, const std::string& settings,
                                                          const std::string& root, const std::string& projectFile,
                                                          const std::function<void(IKelm*)>& beforeProject = {})
{
    record.configurationPath = settings.c_str();
    record.rootPaths = root.c_str();
    record.deviceName = "windows";
    record.rendererName = "Null";
    IKelm* core = nullptr;
    CKelm::Create(core, record);
    if (core == nullptr)
        return nullptr;
    // Classes the test itself declares are known before the scenes load.
    CRTTISystem::Get()._RegisterStaticTypes();
    if (beforeProject)
        beforeProject(core);
    std::shared_ptr<CProject> project = core->LoadProject(projectFile, false, false);
    if (!project)
        return nullptr;
    project->LoadProject();
    project->WaitForLoading();
    return project;
}

// Closes the project as the application does at exit (final save included),
// finalizes its own hierarchy and drops it.
inline void CloseProject(std::shared_ptr<CProject>& project)
{
    if (!project)
        return;
    project->Close(0);
    if (const std::shared_ptr<IHierarchy> hierarchy = project->GetHierarchy())
        hierarchy->Finalize();
    project.reset();
}

// CloseProject, then the engine core ends.
inline void CloseProjectAndCore(std::shared_ptr<CProject>& project)
{
    CloseProject(project);
    if (CKelm::GetCurrent())
        CKelm::Finalize();
}
} // namespace Tarvo::Test
