// The project services that start-up and shutdown use: the profile manager
// singleton and the project class, created by class name through a hierarchy.
#include "core/DeviceTypes.h"
#include "core/Kelm.h"
#include "core/PortingManager.h"
#include "project/ProfileManager.h"
#include "project/Project.h"
#include "project/ProjectClasses.h"
#include "reflection/RttiSystem.h"
#include "scene/Hierarchy.h"
#include "scene/ObjectCollection.h"
#include "scene/SceneClasses.h"

#include <gtest/gtest.h>

using namespace Tarvo;

namespace
{
void RegisterClassesOnce()
{
    static const bool registered = []
    {
        RegisterReflectionClasses();
        RegisterSceneClasses();
        RegisterProjectClasses();
        return CRTTISystem::Get()._RegisterStaticTypes();
    }();
    ASSERT_TRUE(registered);
}
} // namespace

TEST(ProfileManager, CreateReplacesAndReleaseEmpties)
{
    CProfileManager::ReleaseInstance();
    EXPECT_EQ(CProfileManager::GetInstance(), nullptr);

    CProfileManager::CreateInstance();
    std::shared_ptr<IProfileManager> first = CProfileManager::GetInstance();
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(CProfileManager::GetInstance(), first);
    EXPECT_EQ(first->GetCurrentProfile(), nullptr); // no player selected

    auto player = std::make_shared<CProfile>("Ada");
    player->SetLeftHandedMode(true);
    first->SetCurrentProfile(player);
    ASSERT_EQ(CProfileManager::GetInstance()->GetCurrentProfile(), player);
    EXPECT_TRUE(CProfileManager::GetInstance()->GetCurrentProfile()->IsLeftHandedMode());
    EXPECT_EQ(CProfileManager::GetInstance()->GetCurrentProfile()->GetName(), "Ada");

    // A second CreateInstance replaces the manager with a fresh one.
    std::weak_ptr<IProfileManager> firstWatch = first;
    first.reset();
    CProfileManager::CreateInstance();
    EXPECT_TRUE(firstWatch.expired());
    ASSERT_NE(CProfileManager::GetInstance(), nullptr);
    EXPECT_EQ(CProfileManager::GetInstance()->GetCurrentProfile(), nullptr);

    // Release lets the manager go; a holder keeps its own.
    std::shared_ptr<IProfileManager> held = CProfileManager::GetInstance();
    CProfileManager::ReleaseInstance();
    EXPECT_EQ(CProfileManager::GetInstance(), nullptr);
    EXPECT_NE(held, nullptr);
}

TEST(ProfileManager, DragOffsetMirrorsForTheCurrentLeftHandedPlayer)
{
    CKelm* core = CKelm::CreateCore();
    ASSERT_NE(core, nullptr);
    CPortingManager porting;
    core->SetDeviceTypeInfo(porting.FindDeviceTypeInfo("iphone4"));
    CProfileManager::CreateInstance();
    const std::shared_ptr<IProfileManager> profiles = CProfileManager::GetInstance();
    ASSERT_NE(profiles, nullptr);

    EXPECT_EQ(porting.GetDragOffset(), vec2(-70.0f, -70.0f)); // no player yet
    auto player = std::make_shared<CProfile>("Ada");
    player->SetLeftHandedMode(true);
    profiles->SetCurrentProfile(player);
    EXPECT_EQ(porting.GetDragOffset(), vec2(70.0f, -70.0f));
    player->SetLeftHandedMode(false);
    EXPECT_EQ(porting.GetDragOffset(), vec2(-70.0f, -70.0f));
    player->SetLeftHandedMode(true);
    CProfileManager::ReleaseInstance(); // no manager: right-handed
    EXPECT_EQ(porting.GetDragOffset(), vec2(-70.0f, -70.0f));
    CKelm::DestroyCore();
}

TEST(Project, CreatedByClassNameAsTheHierarchyRoot)
{
    RegisterClassesOnce();
    ASSERT_NE(CKelm::CreateCore(), nullptr);
    ASSERT_EQ(CRTTISystem::Get().FindType("CProject"), CProject::GetStaticTypeInfo());

    std::shared_ptr<CHierarchy> hierarchy = CreateHierarchy(false);
    std::shared_ptr<IHierarchyObject> created = hierarchy->CreateObject("quorvane", "CProject", nullptr);
    auto project = std::dynamic_pointer_cast<CProject>(created);
    ASSERT_NE(project, nullptr);
    EXPECT_EQ(project->GetClassName(), "CProject");
    EXPECT_TRUE(project->IsKindOf(CProject::GetStaticTypeInfo()));
    EXPECT_TRUE(project->IsKindOf(CHierarchyObject::GetStaticTypeInfo()));
    EXPECT_EQ(hierarchy->GetRoot(), created);
    // Collected by its type descriptor, as project loading does.
    EXPECT_EQ(hierarchy->FindObjectsOfType(CProject::GetStaticTypeInfo())->GetCount(), 1);

    EXPECT_FALSE(project->GetGuidScope());
    project->SetGuidScope(true);
    EXPECT_TRUE(project->GetGuidScope());
    project->SetGuidScope(false);
    EXPECT_FALSE(project->GetGuidScope());

    std::weak_ptr<CProject> watch = project;
    project.reset();
    created.reset();
    hierarchy->Finalize();
    EXPECT_TRUE(watch.expired());
    EXPECT_EQ(CKelm::GetLiveObjectCount("CProject"), 0);
    hierarchy.reset();
    CKelm::ReleaseServiceSlots();
    CKelm::DestroyCore();
}
