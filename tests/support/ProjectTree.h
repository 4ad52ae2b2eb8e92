#pragma once
// Helpers for tests and benchmarks that load a game project: finding a node of
// the project tree by name, and closing the project and the engine core.
#include "core/Kelm.h"
#include "core/StartupParams.h"
#include "io/IHierarchy.h"
#include "project/Project.h"
#include "reflection/RttiSystem.h"

#include <memory>
#include <string>
#include <vector>

namespace Tarvo::Test
{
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
// pointers to settings and root: all three must outlive the core.
inline std::shared_ptr<CProject> StartNullCoreWithProject(SKelmStartupParams& record, const std::string& settings,
                                                          const std::string& root, const std::string& projectFile)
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
