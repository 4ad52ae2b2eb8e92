/*
 * Builds a small game on disk, starts a real core on it and gives the tests short calls to drive
 * it. Start writes the settings, project and scenes into the temporary folder, creates the core,
 * loads the project and runs one frame; the other helpers rely on the members it fills. Frame
 * moves a file-wide counter that the game content's clock reads, so played time depends on frames
 * run and not on real time. TearDown undoes this in reverse and also copes with a Start that
 * stopped halfway. RecordingPlatform stands apart as a fake set of platform services that notes
 * what it is asked.
 */
#include "AchievementTestSupport.h"

#include "kernel/Platform.h"
#include "objects/DebugConsole.h"
#include "objects/Scenario.h"
#include "project/GameContent.h"
#include "reflection/ClassField.h"
#include "reflection/ClassTypeInfo.h"
#include "reflection/Property.h"
#include "reflection/Reference.h"
#include "reflection/RttiSystem.h"
#include "support/ProjectTree.h"
#include "scene/ActionLogic.h"
#include "widgets/Label.h"

#include <algorithm>
#include <filesystem>
#include <fstream>

namespace Tarvo::Test
{
namespace
{
// Kept outside the fixture because the clock is installed as a plain function pointer, which
// cannot carry a fixture instance.
uint32_t g_frames = 0;

uint32_t FrameClock()
{
    // Widened to 64 bits because the product passes 32 bits after about 4.29 million frames. The
    // division rounds down: 64 frames give 1000 ms, 100 frames give 1562 ms.
    return uint32_t(uint64_t(g_frames) * 1000u / 64u);
}

void Write(const std::filesystem::path& path, const std::string& text)
{
    std::filesystem::create_directories(path.parent_path());
    // Binary mode keeps the line ends as written, and the temporary stream closes at the end of
    // the statement, so the content is on disk before the core reads it.
    std::ofstream(path, std::ios::binary) << text;
}

const std::string kProject = Tarvo::Test::ThreeContentsProject("achGame", 4400, true);

// The id becomes the second number of the root's GUID, so Plain(3, "Bonus") yields 4400:3:0 and so
// on. It must differ from the 2 of the room and the 5 of the achievements scene.
std::string Plain(int id, const std::string& root)
{
    return R"(<?xml version="1.0" encoding="utf-8"?>
<HIERARCHY>
  <OBJECT NAME=")" + root + R"(" CLASSNAME="CHierarchyRoot" GUID="4400:)" + std::to_string(id) + R"(:0:0:0:0:0:0:0:1:0"/>
</HIERARCHY>
)";
}

const char* const kRoom = R"(<?xml version="1.0" encoding="utf-8"?>
<HIERARCHY>
  <OBJECT NAME="Room" CLASSNAME="CHierarchyRoot" GUID="4400:2:0:0:0:0:0:0:0:1:0">
    <OBJECT NAME="Hud" CLASSNAME="CWidget" GUID="4400:2:0:0:0:0:0:0:0:2:0"/>
    <OBJECT NAME="Box" CLASSNAME="CHierarchyObject" GUID="4400:2:0:0:0:0:0:0:0:3:0"/>
    <OBJECT NAME="Key" CLASSNAME="CHierarchyObject" GUID="4400:2:0:0:0:0:0:0:0:4:0"/>
    <OBJECT NAME="Gem" CLASSNAME="CHierarchyObject" GUID="4400:2:0:0:0:0:0:0:0:5:0"/>
    <OBJECT NAME="Map" CLASSNAME="CHierarchyObject" GUID="4400:2:0:0:0:0:0:0:0:6:0"/>
    <OBJECT NAME="Banner" CLASSNAME="CScenario" GUID="4400:2:0:0:0:0:0:0:0:7:0">
      <SCHEMA>
        <PROPERTY NAME="Forced scenario time">1</PROPERTY>
        <PROPERTY NAME="Force scenario time">1</PROPERTY>
      </SCHEMA>
      <OBJECT NAME="Title" CLASSNAME="CLabel" GUID="4400:2:0:0:0:0:0:0:0:8:0"/>
      <OBJECT NAME="Icon" CLASSNAME="CPanel" GUID="4400:2:0:0:0:0:0:0:0:9:0"/>
    </OBJECT>
  </OBJECT>
</HIERARCHY>
)";

// The four properties name objects of kRoom by GUID text: Hud, Banner, Title and Icon. Renumbering
// one of those there without changing it here breaks the link that the banners depend on.
const char* const kAchievements = R"(<?xml version="1.0" encoding="utf-8"?>
<HIERARCHY>
  <OBJECT NAME="Set" CLASSNAME="CHierarchyRoot" GUID="4400:5:0:0:0:0:0:0:0:1:0">
    <OBJECT NAME="Achievements" CLASSNAME="CAchievementContainer" GUID="4400:5:0:0:0:0:0:0:0:2:0">
      <SCHEMA>
        <PROPERTY NAME="Scenario Target">4400:2:0:0:0:0:0:0:0:2:0</PROPERTY>
        <PROPERTY NAME="Scenario">4400:2:0:0:0:0:0:0:0:7:0</PROPERTY>
        <PROPERTY NAME="Title Label">4400:2:0:0:0:0:0:0:0:8:0</PROPERTY>
        <PROPERTY NAME="Icon">4400:2:0:0:0:0:0:0:0:9:0</PROPERTY>
      </SCHEMA>
    </OBJECT>
  </OBJECT>
</HIERARCHY>
)";
} // namespace

void AchievementGame::SetUp()
{
    // The counter outlives a fixture, so without this a test would begin at the time the previous
    // one in the same process had reached.
    g_frames = 0;
    CProject_GameContent::SetClock(&FrameClock);
}

void AchievementGame::TearDown()
{
    CActionLogic::SetDryRunMode(false);
    CActionLogic::ResetDryRun();
    // GoogleTest calls TearDown after a failed assertion too, so the project, its hierarchy and
    // the core may each be absent here.
    if (m_project)
    {
        m_project->Close(0);
        if (const std::shared_ptr<IHierarchy> hierarchy = m_project->GetHierarchy())
            hierarchy->Finalize();
    }
    // The fixture drops its own references before the core is finalized, so none of them is
    // released after the core has gone.
    m_achievements.reset();
    m_scene.reset();
    m_project.reset();
    if (CKelm::GetCurrent())
        CKelm::Finalize();
    CProject_GameContent::SetClock(nullptr);
}

void AchievementGame::Start(const std::string& player, const std::string& scene)
{
    const std::filesystem::path game = m_dir.Path() / "Game";
    Write(m_dir.Path() / "settings.kelm", R"(<?xml version="1.0" encoding="utf-8"?>
<Config>
  <OPTION NAME="FileSystem"><OPTION NAME="NoPacks">1</OPTION></OPTION>
  <OPTION NAME="STARTUP_PROJECT">ach.kelmproject</OPTION>
  <OPTION NAME="USE_SAVE">1</OPTION>
  <OPTION NAME="Cheats"><OPTION NAME="Enabled">1</OPTION></OPTION>
</Config>
)");
    Write(game / "ach.kelmproject", kProject);
    Write(game / "title.kelmmap", Plain(1, "Title"));
    Write(game / "room.kelmmap", kRoom);
    Write(game / "bonus1.kelmmap", Plain(3, "Bonus"));
    Write(game / "gallery.kelmmap", Plain(4, "Gallery"));
    Write(game / "ach.kelmmap", kAchievements);
    // Both strings are members because the record takes their c_str() pointers, which must stay
    // valid after Start returns.
    m_settings = (m_dir.Path() / "settings").string();
    m_root = game.string();
    m_record.configurationPath = m_settings.c_str();
    m_record.rootPaths = m_root.c_str();
    m_record.deviceName = "windows";
    m_record.rendererName = "Null";
    IKelm* core = nullptr;
    CKelm::Create(core, m_record);
    ASSERT_NE(core, nullptr);
    CRTTISystem::Get()._RegisterStaticTypes();
    m_project = core->LoadProject("ach.kelmproject", false, false);
    ASSERT_NE(m_project, nullptr);
    m_project->LoadProject();
    ASSERT_TRUE(m_project->SetStartUpHierarchy(scene));
    m_scene = m_project->LoadStartUpHierarchy();
    ASSERT_NE(m_scene, nullptr);
    m_project->WaitForLoading();
    m_achievements = m_project->GetAchievements();
    ASSERT_NE(m_achievements, nullptr);
    ASSERT_NE(Profiles(), nullptr);
    // The player is chosen before the first frame, since that frame takes up the player's
    // achievements. An empty name leaves the current profile as it is. The container is checked
    // after the frame.
    if (!player.empty())
        Become(player);
    Frame();
    ASSERT_NE(Container(), nullptr);
}

void AchievementGame::Frame()
{
    // The counter moves first, so the update already sees the new time. A step of 1/64 has an
    // exact binary form and adds no rounding error.
    ++g_frames;
    m_project->UpdateProject(1.0 / 64.0);
}

void AchievementGame::Frames(int count)
{
    for (int i = 0; i < count; ++i)
        Frame();
}

void AchievementGame::Type(const std::string& line)
{
    CConsole::GetInstance()->SetInputLine(line);
    m_project->RequestConsoleCommand();
    Frame();
}

void AchievementGame::SetFrameCount(uint32_t frames)
{
    // Sets the clock without running an update. The next Frame still adds one: after
    // SetFrameCount(6400) it runs at 6401 frames, or 100015 ms.
    g_frames = frames;
}

uint32_t AchievementGame::PlayedTime() const
{
    const auto content = m_project->GetCurrentGameContent();
    return content ? content->GetPlayedTime() : 0;
}

void AchievementGame::Become(const std::string& name)
{
    std::shared_ptr<IProfile> profile = Profiles()->FindProfile(name);
    if (!profile)
        profile = Profiles()->CreateNewProfile(name);
    Profiles()->SetCurrentProfile(profile);
}

std::shared_ptr<CHierarchyObject> AchievementGame::Room(const std::string& name) const
{
    return std::dynamic_pointer_cast<CHierarchyObject>(m_scene->GetRoot()->FindChildByName(name));
}

std::shared_ptr<IHierarchy> AchievementGame::AchievementsScene() const
{
    return m_achievements->GetLoadedHierarchy();
}

std::shared_ptr<CAchievementContainer> AchievementGame::Container() const
{
    const std::shared_ptr<IHierarchy> scene = AchievementsScene();
    if (!scene || !scene->HasRoot())
        return nullptr;
    return std::dynamic_pointer_cast<CAchievementContainer>(scene->GetRoot()->FindChildByName("Achievements"));
}

bool AchievementGame::OnlyTheContentsScopeIsOpen() const
{
    const auto& scopes = Container()->GetScopeStack();
    const std::shared_ptr<IHierarchyObject> content =
        std::dynamic_pointer_cast<IHierarchyObject>(m_project->GetCurrentGameContent());
    // The test for a null content matters: without it, a missing content and a scope entry with no
    // object would compare equal and pass.
    return scopes.size() == 1 && scopes.front().size() == 1 && scopes.front().front().category == Category::Game &&
           content && scopes.front().front().object == content;
}

void AchievementGame::Refer(CRttiClass& object, const std::string& field,
                            const std::shared_ptr<IHierarchyObject>& target, const std::string& prefix)
{
    const auto property = object.FindProperty(field, prefix);
    ASSERT_NE(property, nullptr) << field;
    // A null target writes the null GUID, which clears the reference.
    ASSERT_TRUE(property->SetValue(target ? target->GetGUID() : KELM_GUID::GetNull())) << field;
}

void AchievementGame::Append(CRttiClass& object, const std::string& prefix, const std::string& field,
                             const std::shared_ptr<IHierarchyObject>& target)
{
    const std::shared_ptr<CClassField> list = object.GetClassTypeInfo()->FindField(field, prefix);
    ASSERT_NE(list, nullptr) << prefix << "." << field;
    // The reference is built just to get the GUID in the text form that the list field parses.
    // Note that Append takes the prefix before the field name, while Refer takes it last.
    const reference_ptr<CHierarchyObject> entry(target ? target->GetGUID() : KELM_GUID::GetNull());
    ASSERT_TRUE(list->PushBackFromString(&object, entry.GetGuidText())) << entry.GetGuidText();
}

void AchievementGame::SetText(CRttiClass& object, const std::string& field, const std::string& text)
{
    const std::shared_ptr<IProperty> property = object.FindProperty(field, "");
    ASSERT_NE(property, nullptr) << field;
    ASSERT_TRUE(property->SetFromString(text)) << field << " = " << text;
}

std::string AchievementGame::Text(const CRttiClass& object, const std::string& field)
{
    const std::shared_ptr<CClassField> found = object.GetClassTypeInfo()->FindField(field, "");
    std::string text;
    // The marker keeps a field that is not found or not readable apart from one whose text is
    // empty.
    if (!found || !found->ToString(&object, text))
        return "<missing>";
    return text;
}

void AchievementGame::Post(int event, int attribute, int category, const std::string& object)
{
    // A name that the room does not hold also ends up as null, so a misspelt object posts an event
    // without one.
    const std::shared_ptr<CHierarchyObject> subject = object.empty() ? nullptr : Room(object);
    m_project->NotifyAchievementEvent(event, attribute, category, subject, -1.0f);
}

SAchievementEvent AchievementGame::At(float time, int event, int attribute, int category,
                                      const std::string& object) const
{
    const std::shared_ptr<CHierarchyObject> subject = object.empty() ? nullptr : Room(object);
    return SAchievementEvent(SAchievementEvent(event, attribute, category, subject), time);
}

std::vector<std::string> AchievementGame::BannerTitles() const
{
    std::vector<std::string> titles;
    const auto hud = Room("Hud");
    if (!hud)
        return titles;
    // Looks at the direct children of the HUD. The Banner template sits under the room's root and
    // is therefore not counted, just its clones are.
    for (const auto& child : hud->GetChildren())
        if (std::dynamic_pointer_cast<CScenario>(child))
        {
            const auto title = std::dynamic_pointer_cast<CBaseLabel>(child->FindChildByName("Title"));
            titles.push_back(title ? title->GetText() : std::string("<no title>"));
        }
    return titles;
}

std::string AchievementGame::AchievementsFile(const std::string& player) const
{
    const std::string folder = Platform::ResolvePath(Profiles()->GetProfilesPath());
    // Folder and name are joined as they are, so the folder must end with its separator. A file
    // that cannot be opened reads as an empty string.
    std::ifstream in(folder + CProject_Achievements::GetAchievementsFileName(player), std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// ---- RecordingPlatform

RecordingPlatform::RecordingPlatform()
{
    for (int type = 0; type < 3; ++type)
    {
        services[type] = std::make_shared<Service>();
        // A plain back pointer, used by GetAchievement to write the log, so a service must not be
        // asked once its RecordingPlatform is destroyed.
        services[type]->owner = this;
        services[type]->type = type;
        // Weak, because a service owning itself would not be freed. Achievements get their link to
        // the service from it.
        services[type]->self = services[type];
    }
}

std::shared_ptr<IPlatform> RecordingPlatform::GetPlatform(int32_t type)
{
    return std::make_shared<Platform>(type);
}

std::shared_ptr<IAchievementService> RecordingPlatform::GetAchievementService(
    const std::shared_ptr<IPlatform>& platform)
{
    // The cast gives null for a null platform as well as for one of another class, so both end in
    // a null service. GetPlatform accepts any type; the range 0 to 2 is enforced here.
    const auto* known = dynamic_cast<const Platform*>(platform.get());
    if (!known || known->type < 0 || known->type > 2)
        return nullptr;
    return services[known->type];
}

std::shared_ptr<IAchievement> RecordingPlatform::Service::GetAchievement(const std::string& identifier)
{
    // Noted before the lookup, so requests for unknown identifiers are recorded too. Type 1 asked
    // for "X" gives "1 X".
    owner->asked.push_back(std::to_string(type) + " " + identifier);
    if (std::find(known.begin(), known.end(), identifier) == known.end())
        return nullptr;
    // A new object per call, starting at progress 0: two requests for the same identifier do not
    // share progress.
    auto achievement = std::make_shared<Achievement>();
    achievement->service = self;
    return achievement;
}
} // namespace Tarvo::Test
