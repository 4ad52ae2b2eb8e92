// The nodes of the project tree: the scene nodes and their kind queries, the
// settings nodes (platform groups, tap settings, the settings container), a
// hand-written project file read and written back unchanged, the resource
// walk over its scenes, and the version label that shows the project's
// "Version".
#include "resources/ResourcesCoreFixture.h"

#include "core/DeviceTypes.h"
#include "core/LoadInfo.h"
#include "core/PortingManager.h"
#include "io/MemoryStream.h"
#include "project/Achievements.h"
#include "project/GameContent.h"
#include "project/Project.h"
#include "project/ProjectNodes.h"
#include "project/ProjectSettings.h"
#include "reflection/ClassFieldImpl.h"
#include "reflection/ClassRegistration.h"
#include "reflection/DropDownList.h"
#include "reflection/Property.h"
#include "resources/resourceinfo/NewResourceInformationManager.h"
#include "resources/resourceinfo/ProjectScan.h"
#include "resources/resourceinfo/ResourceSettingsClasses.h"
#include "scene/Hierarchy.h"
#include "scene/ObjectCollection.h"
#include "widgets/Label.h"
#include "widgets/WidgetClasses.h"

#include "support/LogCapture.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace Tarvo::Test
{
// A project class under a longer name: its objects are projects in C++, but
// the nodes do not take such a root for their project.
class CProjectVariant : public CProject
{
    // Registers the class under its own name, "CProjectVariant". A C++ cast to CProject succeeds
    // for its objects, a comparison of class names does not.
    TARVO_DECLARE_CLASS(CProjectVariant, CProject)
};

TARVO_IMPLEMENT_CLASS(CProjectVariant, 0)

bool CProjectVariant::RegisterFields(const std::shared_ptr<CClassTypeInfo>& /*type*/)
{
    return true;
}

// A picture of the scenes that the resource walk reads ("Image", a file name).
class CNodeTestPicture : public CHierarchyObject
{
    TARVO_DECLARE_CLASS(CNodeTestPicture, CHierarchyObject)

public:
    // The file name that stands in the scene files as the property "Image".
    std::string image;
};

TARVO_IMPLEMENT_CLASS(CNodeTestPicture, 0)

bool CNodeTestPicture::RegisterFields(const std::shared_ptr<CClassTypeInfo>& type)
{
    // The flag marks the text as a file name. The property name is part of the files that
    // WriteScene() makes and that the project loads again, so both sides go through this one
    // registration.
    ApplyFieldFlags(type->AddField(CreateClassField("", "Image", &CNodeTestPicture::image)), kFieldFileName);
    return true;
}

namespace
{
// Load information that a packaged game has read.
class CReadLoadInfo final : public CLoadInfo
{
public:
    // Answers that the load information has been read. A test hands this object to the core to see
    // that the platform groups are then not touched.
    bool IsLoaded() override { return true; }
};

// A project file as the scene writer writes it (tabs, attributes in name
// order, a settings node always hidden): a node of every class of the tree,
// the settings nodes and a texture resource with its atlas options, each with
// fields away from their defaults.
const char* const kProjectXml = R"(<HIERARCHY>
	<OBJECT CLASSNAME="CProject" GUID="4300:0:0:0:0:0:0:0:0:1:0" NAME="nodes">
		<SCHEMA>
			<PROPERTY NAME="StartUp Hierarchy">4300:0:0:0:0:0:0:0:0:2:0</PROPERTY>
			<PROPERTY NAME="Native Resolution">2</PROPERTY>
			<PROPERTY NAME="Game name">Node Test</PROPERTY>
			<PROPERTY NAME="Version">1.2.3</PROPERTY>
		</SCHEMA>
		<OBJECT CLASSNAME="CProject_StartupMap" GUID="4300:0:0:0:0:0:0:0:0:2:0" NAME="Intro">
			<SCHEMA>
				<PROPERTY NAME="Filename">intro.kelmmap</PROPERTY>
				<PROPERTY NAME="Cheat">intro</PROPERTY>
			</SCHEMA>
		</OBJECT>
		<OBJECT CLASSNAME="CProject_Hierarchy" GUID="4300:0:0:0:0:0:0:0:0:3:0" NAME="MainMenu">
			<SCHEMA>
				<PROPERTY NAME="Target">4300:0:0:0:0:0:0:0:0:5:0</PROPERTY>
				<PROPERTY NAME="Is Main Menu">1</PROPERTY>
			</SCHEMA>
		</OBJECT>
		<OBJECT CLASSNAME="CProject_GameContent" GUID="4300:0:0:0:0:0:0:0:0:4:0" NAME="Standard">
			<OBJECT CLASSNAME="CProject_Location" GUID="4300:0:0:0:0:0:0:0:0:5:0" NAME="Hall">
				<SCHEMA>
					<PROPERTY NAME="Filename">hall.kelmmap</PROPERTY>
					<PROPERTY NAME="Cheat">hall</PROPERTY>
					<PROPERTY NAME="Force No Back">1</PROPERTY>
					<PROPERTY NAME="Zoom Root">4300:0:0:0:0:0:0:0:0:6:0</PROPERTY>
					<PROPERTY NAME="Disable InGameMenu">1</PROPERTY>
				</SCHEMA>
				<OBJECT CLASSNAME="CProject_Zoom" GUID="4300:0:0:0:0:0:0:0:0:6:0" NAME="Closet">
					<SCHEMA>
						<PROPERTY NAME="Filename">closet.kelmmap</PROPERTY>
						<PROPERTY NAME="Use Own Res Group">1</PROPERTY>
					</SCHEMA>
				</OBJECT>
			</OBJECT>
			<OBJECT CLASSNAME="CProject_HUD" GUID="4300:0:0:0:0:0:0:0:0:7:0" NAME="HUD">
				<SCHEMA>
					<PROPERTY NAME="Filename">hud.kelmmap</PROPERTY>
				</SCHEMA>
			</OBJECT>
			<OBJECT CLASSNAME="CProject_InGameMenu" GUID="4300:0:0:0:0:0:0:0:0:8:0" NAME="Menu">
				<SCHEMA>
					<PROPERTY NAME="Filename">menu.kelmmap</PROPERTY>
				</SCHEMA>
			</OBJECT>
			<OBJECT CLASSNAME="CProject_CutScene" GUID="4300:0:0:0:0:0:0:0:0:9:0" NAME="Outro">
				<SCHEMA>
					<PROPERTY NAME="Filename">outro.kelmmap</PROPERTY>
				</SCHEMA>
			</OBJECT>
			<OBJECT CLASSNAME="CProject_HOGame" GUID="4300:0:0:0:0:0:0:0:0:10:0" NAME="Attic">
				<SCHEMA>
					<PROPERTY NAME="Custom ZoomScene">4300:0:0:0:0:0:0:0:0:6:0</PROPERTY>
					<PROPERTY NAME="No Res Group">1</PROPERTY>
				</SCHEMA>
			</OBJECT>
			<OBJECT CLASSNAME="CProject_Items" GUID="4300:0:0:0:0:0:0:0:0:11:0" NAME="Items"/>
			<OBJECT CLASSNAME="CProject_MiniGame" GUID="4300:0:0:0:0:0:0:0:0:12:0" NAME="Puzzle"/>
			<OBJECT CLASSNAME="CProject_Diary" GUID="4300:0:0:0:0:0:0:0:0:13:0" NAME="Diary"/>
			<OBJECT CLASSNAME="CProject_Dialogs" GUID="4300:0:0:0:0:0:0:0:0:14:0" NAME="Dialogs">
				<SCHEMA>
					<PROPERTY NAME="Content Type">1</PROPERTY>
				</SCHEMA>
			</OBJECT>
			<OBJECT CLASSNAME="CProject_StrategyGuide" GUID="4300:0:0:0:0:0:0:0:0:15:0" NAME="Guide"/>
			<OBJECT CLASSNAME="CProject_CustomMap" GUID="4300:0:0:0:0:0:0:0:0:16:0" NAME="Map"/>
			<OBJECT CLASSNAME="CProject_Dashboard" GUID="4300:0:0:0:0:0:0:0:0:17:0" NAME="Dashboard"/>
		</OBJECT>
		<OBJECT CLASSNAME="CProject_Templates" GUID="4300:0:0:0:0:0:0:0:0:18:0" NAME="Templates"/>
		<OBJECT CLASSNAME="CProject_Achievements" GUID="4300:0:0:0:0:0:0:0:0:19:0" NAME="Achievements">
			<SCHEMA>
				<PROPERTY NAME="Primary Type">3</PROPERTY>
			</SCHEMA>
		</OBJECT>
		<OBJECT CLASSNAME="CProject_Group" GUID="4300:0:0:0:0:0:0:0:0:20:0" NAME="Settings">
			<OBJECT CLASSNAME="CProject_PortingSettings" GUID="4300:0:0:0:0:0:0:0:0:21:0" NAME="Porting">
				<OBJECT CLASSNAME="CProject_Group" GUID="4300:0:0:0:0:0:0:0:0:22:0" NAME="Platform Groups Map">
					<OBJECT CLASSNAME="CPlatformGroupBinding" GUID="4300:0:0:0:0:0:0:0:0:23:0" NAME="Desktop">
						<SCHEMA>
							<PROPERTY NAME="Platform">windows</PROPERTY>
							<PROPERTY NAME="Groups">desktop,hd</PROPERTY>
						</SCHEMA>
					</OBJECT>
					<OBJECT CLASSNAME="CPlatformGroupBinding" GUID="4300:0:0:0:0:0:0:0:0:24:0" NAME="Desktop again">
						<SCHEMA>
							<PROPERTY NAME="Platform">windows</PROPERTY>
							<PROPERTY NAME="Groups">desktop,wide</PROPERTY>
						</SCHEMA>
					</OBJECT>
					<OBJECT CLASSNAME="CPlatformGroupBinding" GUID="4300:0:0:0:0:0:0:0:0:25:0" NAME="Nowhere">
						<SCHEMA>
							<PROPERTY NAME="Platform">toaster</PROPERTY>
							<PROPERTY NAME="Groups">crumbs</PROPERTY>
						</SCHEMA>
					</OBJECT>
				</OBJECT>
				<OBJECT CLASSNAME="CPlatformGroupBinding" GUID="4300:0:0:0:0:0:0:0:0:26:0" NAME="Platform Groups Map_1">
					<SCHEMA>
						<PROPERTY NAME="Platform">macosx</PROPERTY>
						<PROPERTY NAME="Groups">desktop,retina</PROPERTY>
					</SCHEMA>
				</OBJECT>
				<OBJECT CLASSNAME="CPlatformGroupBinding" GUID="4300:0:0:0:0:0:0:0:0:27:0" NAME="Loose">
					<SCHEMA>
						<PROPERTY NAME="Platform">ipad</PROPERTY>
						<PROPERTY NAME="Groups">tablet</PROPERTY>
					</SCHEMA>
				</OBJECT>
			</OBJECT>
			<OBJECT CLASSNAME="CProject_TapSettings" GUID="4300:0:0:0:0:0:0:0:0:28:0" NAME="Taps">
				<SCHEMA>
					<PROPERTY NAME="Tap In Menu">1</PROPERTY>
					<PROPERTY NAME="Miss Tap In HO">0</PROPERTY>
					<PROPERTY NAME="Miss Tap Count In Game">4</PROPERTY>
					<PROPERTY NAME="Minimal HOItem size in cm">0.5</PROPERTY>
				</SCHEMA>
			</OBJECT>
			<OBJECT CLASSNAME="CProject_Settings" GUID="4300:0:0:0:0:0:0:0:0:29:0" HIDDEN="1" NAME="Options"/>
			<OBJECT CLASSNAME="CProject_TextureResource" GUID="4300:0:0:0:0:0:0:0:0:30:0" NAME="door.png">
				<SCHEMA>
					<PROPERTY NAME="Exclude from atlas">1</PROPERTY>
					<PROPERTY NAME="Force common group">1</PROPERTY>
					<PROPERTY NAME="Atlas downscale factor">2</PROPERTY>
					<PROPERTY NAME="Sharpen if scaled">0</PROPERTY>
					<PROPERTY NAME="Atlas category">2</PROPERTY>
				</SCHEMA>
			</OBJECT>
		</OBJECT>
	</OBJECT>
</HIERARCHY>
)";

// Every class of the tree's scene nodes.
const char* const kNodeClasses[] = {
    "CProject_Hierarchy", "CProject_HOGame",     "CProject_Location",     "CProject_Items",
    "CProject_MiniGame",  "CProject_Diary",      "CProject_Zoom",         "CProject_InGameMenu",
    "CProject_HUD",       "CProject_Dialogs",    "CProject_Templates",    "CProject_StartupMap",
    "CProject_CutScene",  "CProject_CustomMap",  "CProject_Dashboard",    "CProject_Achievements",
    "CProject_StrategyGuide"};

// Adds the widget classes and the two test classes to the resource fixture, keeps track of the
// hierarchies a test makes, and offers helpers that go from XML text to objects and back.
class ProjectNodes : public ResourcesCoreFixture
{
protected:
    void SetUp() override
    {
        ResourcesCoreFixture::SetUp();
        // The type registry is shared by the process, so this runs once, for the first test. The
        // result is kept: if it failed, the check below stops every later test as well.
        static const bool registered = []
        {
            RegisterWidgetClasses();
            CProjectVariant::GetStaticTypeInfo();
            CNodeTestPicture::GetStaticTypeInfo();
            return CRTTISystem::Get()._RegisterStaticTypes();
        }();
        ASSERT_TRUE(registered);
    }
    void TearDown() override
    {
        // A test may have finalized a hierarchy itself, so those no longer alive are left out.
        // This comes before the base class takes down the core that the hierarchies were made
        // with.
        for (const std::shared_ptr<CHierarchy>& hierarchy : m_hierarchies)
            if (hierarchy->IsAlive())
                hierarchy->Finalize();
        m_hierarchies.clear();
        ResourcesCoreFixture::TearDown();
    }

    // The hierarchy is remembered and finalized in TearDown(), so a test need not clean up, even
    // when a failed check ends it early.
    std::shared_ptr<CHierarchy> NewHierarchy()
    {
        m_hierarchies.push_back(CreateHierarchy(false));
        return m_hierarchies.back();
    }
    // A hierarchy read from XML text; empty when the text does not load.
    std::shared_ptr<CHierarchy> LoadXml(const std::string& text)
    {
        std::vector<uint8_t> bytes(text.begin(), text.end());
        std::shared_ptr<CHierarchy> hierarchy = NewHierarchy();
        // The reader works on the local byte vector through a pointer, so the whole text has to be
        // read before this method returns. On failure the half-made hierarchy stays in the list
        // and is still finalized later.
        if (!hierarchy->LoadFromXml(std::make_shared<CMemoryStreamReader>(&bytes, "project"), true))
            return nullptr;
        return hierarchy;
    }
    static std::string SaveXml(CHierarchy& hierarchy)
    {
        std::vector<uint8_t> bytes;
        // EXPECT and not ASSERT, because an ASSERT returns without a value and cannot stand in a
        // function that returns a string.
        EXPECT_TRUE(hierarchy.SaveToStream(std::make_shared<CMemoryStreamWriter>(bytes)));
        return std::string(bytes.begin(), bytes.end());
    }
    // Takes the first object of that name and then casts it. Null therefore means either no such
    // name or an object of another class; a later object of the same name is not tried.
    template <class T> static std::shared_ptr<T> Find(CHierarchy& hierarchy, const std::string& name)
    {
        std::vector<std::shared_ptr<IHierarchyObject>> all;
        hierarchy.GetAllObjects(all);
        for (const auto& object : all)
            if (object && object->GetName() == name)
                return std::dynamic_pointer_cast<T>(object);
        return nullptr;
    }
    // The platform groups that the porting manager holds for the device.
    static std::vector<std::string> GroupsOf(const char* device)
    {
        const std::shared_ptr<IPortingManager> porting = CKelm::GetCurrent()->GetPortingManager();
        // Makes the device the current one and leaves it so. The groups are those of the current
        // device, so each call first switches to the one asked for.
        porting->SetCurrentDevice(porting->FindDeviceTypeInfo(device));
        return porting->GetCurrentPlatformGroups();
    }
    // A scene file of pictures (name, image).
    void WriteScene(const std::string& file, const std::vector<std::pair<std::string, std::string>>& pictures)
    {
        // Made without NewHierarchy(), so it is finalized below and not by TearDown().
        auto scene = CreateHierarchy(false);
        scene->EnsureRoot();
        for (const auto& [name, image] : pictures)
        {
            auto picture =
                std::dynamic_pointer_cast<CNodeTestPicture>(scene->CreateObject(name, "CNodeTestPicture", nullptr));
            ASSERT_NE(picture, nullptr);
            picture->image = image;
        }
        // The text is taken while the scene is alive; finalizing comes after. Tests call this
        // before Mount().
        const std::string text = SaveXml(*scene);
        scene->Finalize();
        Write(file, text);
    }

    std::vector<std::shared_ptr<CHierarchy>> m_hierarchies;
};

// Lets a list of literals be compared inside a check macro. The preprocessor splits a bare braced
// list at its commas, while commas inside the parentheses of a call are left alone.
std::vector<std::string> Strings(std::initializer_list<const char*> texts)
{
    return std::vector<std::string>(texts.begin(), texts.end());
}
} // namespace

// ---- Scene nodes

TEST_F(ProjectNodes, ANodeTakesTheRootForItsProjectOnlyWhenTheRootsClassIsExactlyCProject)
{
    // The three roots separate the class name from the C++ type: CProjectVariant is a CProject for
    // a cast but is refused by name, and a group is no project in either sense.
    const struct
    {
        const char* rootClass;
        bool isProject;
    } cases[] = {{"CProject", true}, {"CProjectVariant", false}, {"CProject_Group", false}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.rootClass);
        auto hierarchy = NewHierarchy();
        auto root = hierarchy->CreateObject("root", c.rootClass, nullptr);
        ASSERT_NE(root, nullptr);
        // The node sits two levels down, below a group, so the project has to be found at the root
        // and not at the parent.
        auto node = std::dynamic_pointer_cast<CProject_Hierarchy>(
            hierarchy->CreateObject("Hall", "CProject_Location", hierarchy->CreateObject("Chapter", "CProject_Group", root)));
        ASSERT_NE(node, nullptr);
        EXPECT_EQ(node->GetProjectRoot() != nullptr, c.isProject);
        EXPECT_EQ(node->GetProject() != nullptr, c.isProject);
        if (c.isProject)
        {
            // The root found has to be the same object, not merely some project.
            EXPECT_EQ(node->GetProjectRoot(), root);
        }
    }
    // A node that is the root itself has no project either.
    auto alone = NewHierarchy();
    // Without a parent the node becomes the root of its hierarchy. It is not a CProject, so it
    // finds no project in itself.
    auto node = std::dynamic_pointer_cast<CProject_Hierarchy>(alone->CreateObject("Hall", "CProject_Location", nullptr));
    ASSERT_NE(node, nullptr);
    EXPECT_EQ(node->GetProject(), nullptr);
}

// Makes one node of each class in a single tree and checks the defaults, then sets the two flags
// that belong to one class each and checks that no other class knows them.
TEST_F(ProjectNodes, EveryKindStartsAtTheDefaultsAndAnswersItsOwnQueries)
{
    auto hierarchy = NewHierarchy();
    auto root = hierarchy->CreateObject("root", "CProject", nullptr);
    for (const char* className : kNodeClasses)
    {
        SCOPED_TRACE(className);
        // Each node is named after its class, so the lookups further down can use the class name
        // as the object name.
        auto node = std::dynamic_pointer_cast<CProject_Hierarchy>(hierarchy->CreateObject(className, className, root));
        ASSERT_NE(node, nullptr);
        EXPECT_EQ(node->GetClassName(), className);
        // The type found by name and the type the object reports have to be one and the same
        // object, not two equal ones.
        EXPECT_EQ(CRTTISystem::Get().FindType(className), node->GetClassTypeInfo());
        EXPECT_EQ(node->GetFileName(), "");
        EXPECT_EQ(node->GetCheat(), "");
        EXPECT_FALSE(node->IsForceNoBack());
        EXPECT_FALSE(node->IsMainMenu());
        EXPECT_FALSE(node->IsNoResGroup());
        EXPECT_FALSE(node->UsesOwnResGroup());
        EXPECT_EQ(node->GetTarget(), nullptr);
        EXPECT_FALSE(node->HasCustomZoomScene());
        EXPECT_TRUE(node->IsInGameMenuAllowed());
        // True for exactly one class of the list; for the others the expected value works out as
        // false.
        EXPECT_EQ(node->IsStrategyGuide(), std::string(className) == "CProject_StrategyGuide");
        // "Filename" names a scene file for the editor.
        const std::shared_ptr<CClassField> file = node->GetClassTypeInfo()->FindField("Filename", "");
        ASSERT_NE(file, nullptr);
        EXPECT_TRUE(file->HasFlags(kFieldFileName));
        EXPECT_EQ(file->GetFileFilter(), "KELM map (*.kelmmap)");
        EXPECT_EQ(file->GetDescription(), "Hierarchy filename.");
        const std::shared_ptr<IProperty> property = node->FindProperty("Filename", "");
        ASSERT_NE(property, nullptr);
        EXPECT_TRUE(property->IsFileNameProperty());
    }
    auto dialogs = std::dynamic_pointer_cast<CProject_Dialogs>(Find<IHierarchyObject>(*hierarchy, "CProject_Dialogs"));
    ASSERT_NE(dialogs, nullptr);
    EXPECT_EQ(dialogs->GetContentType(), 0);

    // Only the location's flag closes the in-game menu, only the zoom's own
    // resource group answers true.
    auto location = Find<CProject_Location>(*hierarchy, "CProject_Location");
    // Set as text, the form in which a project file gives the value.
    ASSERT_TRUE(location->FindProperty("Disable InGameMenu", "")->SetFromString("1"));
    EXPECT_FALSE(location->IsInGameMenuAllowed());
    // The property is kept as a bit among the object's flags. Masking leaves that bit alone, so
    // other flags do not disturb the comparison.
    EXPECT_EQ(location->GetObjectFlags() & CProject_Location::kDisableInGameMenuFlag,
              CProject_Location::kDisableInGameMenuFlag);
    auto zoom = Find<CProject_Zoom>(*hierarchy, "CProject_Zoom");
    ASSERT_TRUE(zoom->FindProperty("Use Own Res Group", "")->SetFromString("1"));
    EXPECT_TRUE(zoom->UsesOwnResGroup());
    for (const char* className : kNodeClasses)
    {
        if (std::string(className) == "CProject_Location" || std::string(className) == "CProject_Zoom")
            continue;
        SCOPED_TRACE(className);
        auto node = Find<CProject_Hierarchy>(*hierarchy, className);
        // A null property shows that the field is not inherited from the common base, where every
        // kind would have it.
        EXPECT_EQ(node->FindProperty("Disable InGameMenu", ""), nullptr);
        EXPECT_EQ(node->FindProperty("Use Own Res Group", ""), nullptr);
    }
}

// The editor's view of the scene nodes: each class's own fields in their
// order, with their descriptions, groups and descriptor flags; the kinds
// without fields of their own add none.
TEST_F(ProjectNodes, TheNodesRegisterTheirFieldsInOrderWithTheEditorsTexts)
{
    // One expected field. An empty group stands for the default group, and flags of 0 mean that no
    // flag is checked, not that none may be set.
    struct SField
    {
        const char* name;
        const char* description;
        const char* group;
        uint32_t flags;
    };
    // The group of a field registered without one is read from "Target" instead of being written
    // down here, so the table does not depend on how that group is called.
    const std::string defaultGroup =
        CProject_Hierarchy::GetStaticTypeInfo()->FindField("Target", "")->GetGroup();
    const struct
    {
        const char* className;
        std::vector<SField> fields;
    } cases[] = {
        {"CProject_Hierarchy",
         {{"Filename", "Hierarchy filename.", "", kFieldFileName},
          {"Target", "Unused.", "", 0},
          {"Custom ZoomScene", "Select a ZoomScene object to use as a custom Zoom template.", "", 0},
          {"Cheat", "Provide an optional Cheat to forcefully switch to this location during the game.", "", 0},
          {"Force No Back", "Select this flag if the player can switch back to this location using the BackSwitcher.",
           "", 0},
          {"Is Main Menu",
           "Select this flag if this location should be identified as the Main Menu. Only one Main Menu location in "
           "the project is currently supported.",
           "", 0},
          {"No Res Group",
           "Select this flag to skip resurce generation for this location. This is recommended for copies of "
           "locations, e.g. HO Scenes or Minigames in Extras.",
           "", 0}}},
        {"CProject_Location",
         {{"Zoom Root", "Select a node to attach zooms to.", "", 0},
          {"Disable InGameMenu", "Select this flag to disable opening In Game Menu in this location.", "Customize",
           0}}},
        {"CProject_Zoom", {{"Use Own Res Group", "", "", 0}}},
        {"CProject_Dialogs", {{"Content Type", "", "", kFieldEnumerated}}},
        {"CProject_Group", {}},
        {"CProject_HOGame", {}},
        {"CProject_Items", {}},
        {"CProject_MiniGame", {}},
        {"CProject_Diary", {}},
        {"CProject_InGameMenu", {}},
        {"CProject_HUD", {}},
        {"CProject_Templates", {}},
        {"CProject_StartupMap", {}},
        {"CProject_CutScene", {}},
        {"CProject_Dashboard", {}},
        {"CProject_StrategyGuide", {}},
        {"CPlatformGroupBinding", {{"Platform", "", "", kFieldEnumerated}, {"Groups", "", "", 0}}},
        {"CProject_PortingSettings", {{"Platform Groups Map", "", "", kFieldDropDown}}},
        {"CProject_TapSettings",
         {{"Tap In Menu", "", "", 0},
          {"Tap In Game", "", "", 0},
          {"Miss Tap In Menu", "", "", 0},
          {"Miss Tap In Game", "", "", 0},
          {"Miss Tap In HO", "", "", 0},
          {"Enable Touch Effects On Switchers", "", "", 0},
          {"Miss Tap Count In Game", "", "", 0},
          {"Minimal HOItem size in cm", "", "", 0}}},
        {"CProject_Settings", {}},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.className);
        const std::shared_ptr<CClassTypeInfo> type = CRTTISystem::Get().FindType(c.className);
        ASSERT_NE(type, nullptr);
        // Own fields leave out the inherited ones. CProject_HOGame is therefore listed with none
        // although it has a "Filename", and CProject_Location with two.
        const std::vector<std::shared_ptr<CClassField>>& own = type->GetOwnFields();
        // Has to stop the test when it fails: the loop below uses the index of the registered
        // fields for the table row as well.
        ASSERT_EQ(own.size(), c.fields.size());
        for (size_t i = 0; i < own.size(); ++i)
        {
            const SField& expected = c.fields[i];
            SCOPED_TRACE(expected.name);
            EXPECT_EQ(own[i]->GetName(), expected.name);
            EXPECT_EQ(own[i]->GetDescription(), expected.description);
            // Falls back to the default group when the table's text is empty, that is when its
            // first character is the closing zero.
            EXPECT_EQ(own[i]->GetGroup(), *expected.group ? std::string(expected.group) : defaultGroup);
            if (expected.flags != 0)
            {
                EXPECT_TRUE(own[i]->HasFlags(expected.flags));
            }
        }
    }

    // New members of "Platform Groups Map" are chosen among the binding classes.
    const auto map = CProject_PortingSettings::GetStaticTypeInfo()->FindField("Platform Groups Map", "");
    ASSERT_NE(map, nullptr);
    // The provider is a callable. The first pair of parentheses below fetches it, the second calls
    // it to make the list.
    ASSERT_TRUE(map->GetListProvider());
    const std::shared_ptr<CDropDownList> classes = map->GetListProvider()();
    ASSERT_NE(classes, nullptr);
    EXPECT_EQ(classes->GetType(), kTypeIdString);
    std::vector<std::string> names;
    for (int i = 0; i < classes->GetItemCount(); ++i)
        names.push_back(classes->GetItemName(i));
    EXPECT_NE(std::find(names.begin(), names.end(), "CPlatformGroupBinding"), names.end())
        << ::testing::PrintToString(names);
    // The counterpart to the check above: a settings class that is no binding must not be offered,
    // so a list of all classes would fail.
    EXPECT_EQ(std::find(names.begin(), names.end(), "CProject_TapSettings"), names.end());
}

// ---- The hand-written project

TEST_F(ProjectNodes, AProjectWithEveryNodeClassIsWrittenBackByteForByte)
{
    auto project = LoadXml(kProjectXml);
    ASSERT_NE(project, nullptr);
    // The strictest check of reading and writing together: a lost property, a changed order of
    // attributes or another indent makes the texts differ. New classes or fields in the text must
    // follow the writer's own form.
    EXPECT_EQ(SaveXml(*project), kProjectXml);

    // What the fields read as.
    auto root = std::dynamic_pointer_cast<CProject>(project->GetRoot());
    ASSERT_NE(root, nullptr);
    EXPECT_EQ(root->GetVersion(), "1.2.3");
    // The file names the node by its GUID, ending in 2:0, which is the one of "Intro".
    EXPECT_EQ(root->GetStartUpNode(), Find<CProject_Hierarchy>(*project, "Intro"));
    auto hall = Find<CProject_Location>(*project, "Hall");
    ASSERT_NE(hall, nullptr);
    EXPECT_FALSE(hall->IsInGameMenuAllowed());
    EXPECT_TRUE(hall->IsForceNoBack());
    // The reference ends in 6:0 and points to "Closet", a child that comes after "Hall" in the
    // file. It can be filled in only after the later object exists.
    EXPECT_EQ(hall->GetZoomRoot(), Find<IHierarchyObject>(*project, "Closet"));
    EXPECT_TRUE(Find<CProject_Zoom>(*project, "Closet")->UsesOwnResGroup());
    EXPECT_TRUE(Find<CProject_Hierarchy>(*project, "MainMenu")->IsMainMenu());
    // Another reference forward: "MainMenu" points to 5:0, a node inside the content that follows
    // it.
    EXPECT_EQ(Find<CProject_Hierarchy>(*project, "MainMenu")->GetTarget(), hall);
    EXPECT_TRUE(Find<CProject_Hierarchy>(*project, "Attic")->IsNoResGroup());
    EXPECT_EQ(Find<CProject_Dialogs>(*project, "Dialogs")->GetContentType(), 1);
    EXPECT_EQ(Find<CProject_Achievements>(*project, "Achievements")->GetPrimaryType(), 3);
    EXPECT_TRUE(Find<CProject_Hierarchy>(*project, "Guide")->IsStrategyGuide());
    auto texture = Find<CProject_TextureResource>(*project, "door.png");
    ASSERT_NE(texture, nullptr);
    EXPECT_TRUE(texture->IsExcludedFromAtlas());
    EXPECT_TRUE(texture->IsForcedToCommonGroup());
    EXPECT_FALSE(texture->GetSharpenIfScaled());
    // These two options are read as plain numbers through their properties, and both stand as 2 in
    // the file.
    EXPECT_EQ(texture->FindProperty("Atlas category", "")->GetValueAsInt(), 2);
    EXPECT_EQ(texture->FindProperty("Atlas downscale factor", "")->GetValueAsInt(), 2);
}

TEST_F(ProjectNodes, ANewTextureResourceSharpensAndKeepsItsOtherAtlasOptionsOff)
{
    auto hierarchy = NewHierarchy();
    auto texture = std::dynamic_pointer_cast<CProject_TextureResource>(
        hierarchy->CreateObject("door.png", "CProject_TextureResource", nullptr));
    ASSERT_NE(texture, nullptr);
    // Sharpening is the one option that starts switched on. This is why the text above holds a 0
    // for it: that is the value away from the default.
    EXPECT_TRUE(texture->GetSharpenIfScaled());
    EXPECT_FALSE(texture->IsExcludedFromAtlas());
    EXPECT_FALSE(texture->IsForcedToCommonGroup());
    for (const char* name : {"Atlas downscale factor", "Atlas category"})
    {
        EXPECT_EQ(texture->FindProperty(name, "")->GetValueAsInt(), 0) << name;
        EXPECT_TRUE(texture->GetClassTypeInfo()->FindField(name, "")->HasFlags(kFieldEnumerated)) << name;
    }
    // The category takes any int, also one past the offered choices.
    for (const int category : {2, 9, -1})
    {
        ASSERT_TRUE(texture->FindProperty("Atlas category", "")->SetValue(category));
        EXPECT_EQ(texture->FindProperty("Atlas category", "")->GetValueAsInt(), category);
    }
}

TEST_F(ProjectNodes, AnUnknownClassFailsItsPartOfTheLoadWithAnError)
{
    // One capture serves both loads. The two messages name different classes, so they cannot be
    // mixed up.
    LogCapture log;
    // A root of an unknown class: nothing loads.
    std::string text = kProjectXml;
    const std::string rootClass = "CLASSNAME=\"CProject\"";
    // The search text includes the closing quote. It therefore fits the root alone and not classes
    // such as CProject_StartupMap, which begin with the same letters.
    text.replace(text.find(rootClass), rootClass.size(), "CLASSNAME=\"CProjectOfOldTimes\"");
    // Without a root there is nowhere to put the rest, so the load as a whole fails.
    EXPECT_EQ(LoadXml(text), nullptr);
    EXPECT_TRUE(log.Contains("names an unknown class CProjectOfOldTimes"));

    // A node of an unknown class is not made, logged; the rest of the tree is.
    text = kProjectXml;
    const std::string hudClass = "CLASSNAME=\"CProject_HUD\"";
    // Changes one child only. The nodes beside it, such as "Menu" right after it, have to load as
    // before.
    text.replace(text.find(hudClass), hudClass.size(), "CLASSNAME=\"CProject_HeadsUp\"");
    auto project = LoadXml(text);
    ASSERT_NE(project, nullptr);
    EXPECT_TRUE(log.Contains("Failed to find class: CProject_HeadsUp; the object HUD is left out"));
    EXPECT_EQ(Find<IHierarchyObject>(*project, "HUD"), nullptr);
    EXPECT_NE(Find<IHierarchyObject>(*project, "Menu"), nullptr);
    // The node left out is also missing when the project is written, so loading and saving with an
    // unknown class does not give the same file back.
    EXPECT_NE(SaveXml(*project), kProjectXml);
}

// ---- Settings nodes

TEST_F(ProjectNodes, PlatformGroupsReachThePortingManagerInGroupOrder)
{
    // Loading the project is enough to hand the groups over; no call to the porting manager is
    // needed before the groups are read.
    auto project = LoadXml(kProjectXml);
    ASSERT_NE(project, nullptr);
    // Two bindings of one platform: the later one's groups.
    EXPECT_EQ(GroupsOf("windows"), Strings({"desktop", "wide"}));
    // A numbered member directly under the settings counts; another name does not.
    EXPECT_EQ(GroupsOf("macosx"), Strings({"desktop", "retina"}));
    EXPECT_TRUE(GroupsOf("ipad").empty());

    // Editing a binding two levels below re-applies every binding.
    auto desktop = Find<CPlatformGroupBinding>(*project, "Desktop again");
    ASSERT_NE(desktop, nullptr);
    // The new text replaces the old groups instead of adding to them: "wide" is gone afterwards.
    // The first binding for windows, with "hd", still loses to this later one when all are applied
    // again.
    ASSERT_TRUE(desktop->FindProperty("Groups", "")->SetFromString("desktop,tall"));
    EXPECT_EQ(GroupsOf("windows"), Strings({"desktop", "tall"}));

    // The device names, in the porting manager's order.
    auto porting = Find<CProject_PortingSettings>(*project, "Porting");
    const auto devices = CKelm::GetCurrent()->GetPortingManager()->GetDeviceTypeInfos();
    // At least two devices are needed for the first and the last name to be different entries.
    ASSERT_GE(devices.size(), 2u);
    EXPECT_EQ(porting->GetDeviceDisplayName(0), devices[0]->GetDisplayName());
    EXPECT_EQ(porting->GetDeviceDisplayName(int(devices.size()) - 1), devices.back()->GetDisplayName());
    // The index one past the last possible name gives an empty text instead of reading beyond the
    // names.
    EXPECT_EQ(porting->GetDeviceDisplayName(CProject_PortingSettings::kDeviceNameCount), "");

    auto list = MakeDeviceDropDown();
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(list->GetType(), kTypeIdString);
    // Stops the test on a difference, because the loop reads the list with the index of the
    // devices.
    ASSERT_EQ(list->GetItemCount(), int(devices.size()));
    for (size_t i = 0; i < devices.size(); ++i)
    {
        EXPECT_EQ(list->GetItemName(int(i)), devices[i]->GetName());
        // Name and value are the same text, the device's short name. It is also what a binding's
        // "Platform" holds, as "windows" in the project text.
        EXPECT_EQ(list->GetItemStringValue(int(i)), devices[i]->GetName());
    }
}

TEST_F(ProjectNodes, WithLoadInformationThePlatformGroupsAreLeftAlone)
{
    // Set before the load, since the bindings are applied while the project loads.
    CKelm::GetCurrent()->SetLoadInfo(std::make_shared<CReadLoadInfo>());
    auto project = LoadXml(kProjectXml);
    ASSERT_NE(project, nullptr);
    EXPECT_TRUE(GroupsOf("windows").empty());
    auto desktop = Find<CPlatformGroupBinding>(*project, "Desktop again");
    // The same edit that changes the groups in the test above must have no effect here, so the
    // rule holds for later changes as well as for the load.
    ASSERT_TRUE(desktop->FindProperty("Groups", "")->SetFromString("desktop,tall"));
    EXPECT_TRUE(GroupsOf("windows").empty());
    // Taken away again, so that the core does not keep the test's object during the clean-up.
    CKelm::GetCurrent()->SetLoadInfo(nullptr);
}

TEST_F(ProjectNodes, TheFirstTapSettingsRegisterAndASecondIsRefusedOnce)
{
    // A second tap settings node later in the tree.
    std::string text = kProjectXml;
    // The end tag of the root object together with the end of the file, a place that occurs once.
    // Text put in front of it becomes the root's last child, after the group that holds "Taps".
    // The GUID number 40 is not used elsewhere in the text.
    const std::string anchor = "\t</OBJECT>\n</HIERARCHY>";
    ASSERT_NE(text.find(anchor), std::string::npos);
    text.insert(text.find(anchor),
                "\t\t<OBJECT CLASSNAME=\"CProject_TapSettings\" GUID=\"4300:0:0:0:0:0:0:0:0:40:0\" NAME=\"More taps\"/>\n");
    LogCapture log;
    auto project = LoadXml(text);
    ASSERT_NE(project, nullptr);
    auto root = std::dynamic_pointer_cast<CProject>(project->GetRoot());
    auto taps = root->GetTapSettings();
    ASSERT_NE(taps, nullptr);
    EXPECT_EQ(taps->GetName(), "Taps") << "tree order: the first one loaded";
    // Exactly one message: the first node registers silently and the second is refused a single
    // time during the load.
    EXPECT_EQ(log.Count("TapSettings already registered! Skipping!"), 1u);
    // The values of the file, each away from its default, which proves that the registered node is
    // the one that was filled in.
    EXPECT_TRUE(taps->IsTapInMenu());
    EXPECT_FALSE(taps->IsMissTapInHO());
    EXPECT_EQ(taps->GetMissTapCountInGame(), 4);
    EXPECT_FLOAT_EQ(taps->GetMinimalHOItemSize(), 0.5f);

    // A new one has the defaults.
    auto fresh = Find<CProject_TapSettings>(*project, "More taps");
    ASSERT_NE(fresh, nullptr);
    EXPECT_FALSE(fresh->IsTapInMenu());
    EXPECT_TRUE(fresh->IsTapInGame());
    EXPECT_FALSE(fresh->IsMissTapInMenu());
    EXPECT_TRUE(fresh->IsMissTapInGame());
    EXPECT_TRUE(fresh->IsMissTapInHO());
    EXPECT_TRUE(fresh->AreTouchEffectsOnSwitchersEnabled());
    EXPECT_EQ(fresh->GetMissTapCountInGame(), 10);
    EXPECT_FLOAT_EQ(fresh->GetMinimalHOItemSize(), 1.0f);
}

// Runs three variants of the same text: the flag left out, the flag set to 0, and no tap settings
// node at all. The last must behave like the first.
TEST_F(ProjectNodes, SwitchersTouchEffectsFollowTheTapSettings)
{
    const std::string on = "<PROPERTY NAME=\"Tap In Menu\">1</PROPERTY>";
    // The extra property is put right behind "Tap In Menu", a property that appears once in the
    // text, and so lands in the tap settings.
    const std::string off = on + "<PROPERTY NAME=\"Enable Touch Effects On Switchers\">0</PROPERTY>";
    const size_t tapsStart = std::string(kProjectXml).find("<OBJECT CLASSNAME=\"CProject_TapSettings\"");
    // The tap settings have no child objects, so the next end tag is their own. Its length is
    // added so that the tag is cut out as well.
    const size_t tapsEnd = std::string(kProjectXml).find("</OBJECT>", tapsStart) + std::string("</OBJECT>").size();
    ASSERT_NE(tapsStart, std::string::npos);
    ASSERT_NE(std::string(kProjectXml).find(on), std::string::npos);
    struct SCase
    {
        const char* what;
        std::string xml;
        bool enabled;
    };
    std::string withOff = kProjectXml;
    withOff.replace(withOff.find(on), on.size(), off);
    std::string withoutTaps = kProjectXml;
    withoutTaps.erase(tapsStart, tapsEnd - tapsStart);
    // The flag counts as on unless a node says otherwise: leaving out the property and leaving out
    // the node both give true.
    const SCase cases[] = {
        {"settings with the flag at its default", kProjectXml, true},
        {"settings with the flag off", withOff, false},
        {"no tap settings", withoutTaps, true},
    };
    for (const SCase& c : cases)
    {
        SCOPED_TRACE(c.what);
        auto project = LoadXml(c.xml);
        ASSERT_NE(project, nullptr);
        auto root = std::dynamic_pointer_cast<CProject>(project->GetRoot());
        ASSERT_NE(root, nullptr);
        // The expected value comes from the text itself: the variant with the node cut out is the
        // only one without tap settings.
        EXPECT_EQ(root->GetTapSettings() != nullptr, c.xml != withoutTaps);
        EXPECT_EQ(root->AreSwitcherTouchEffectsEnabled(), c.enabled);
    }
}

TEST_F(ProjectNodes, TheSettingsNodeIsFoundAnywhereOrMadeOnce)
{
    auto project = LoadXml(kProjectXml);
    ASSERT_NE(project, nullptr);
    auto root = std::dynamic_pointer_cast<CProject>(project->GetRoot());
    // The tree also has a group called "Settings", which is of another class. The node wanted is
    // called "Options", so a search by name would end at the wrong object.
    auto options = Find<CProject_Settings>(*project, "Options");
    ASSERT_NE(options, nullptr);
    EXPECT_TRUE(options->IsMarked());
    // Counted before the first GetSettings(), which would add a child to the root if it failed to
    // find the existing node.
    const size_t children = root->GetChildCount();
    EXPECT_EQ(root->GetSettings(), options) << "under another name, two levels down";
    EXPECT_EQ(root->GetChildCount(), children) << "nothing made";

    auto bare = NewHierarchy();
    auto other = std::dynamic_pointer_cast<CProject>(bare->CreateObject("bare", "CProject", nullptr));
    ASSERT_NE(other, nullptr);
    // Unlike the case above, this project has no settings node. The call makes one as a direct
    // child of the project and gives it the standard name.
    auto made = other->GetSettings();
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(made->GetName(), "Settings");
    EXPECT_EQ(made->GetParent(), other);
    EXPECT_TRUE(made->IsMarked());
    // The second call has to return the node made by the first. The single child counted below
    // confirms that no second one was added.
    EXPECT_EQ(other->GetSettings(), made);
    EXPECT_EQ(other->GetChildCount(), 1);
}

// ---- The resource walk over the project

TEST_F(ProjectNodes, TheResourceWalkFindsTheScenesOfLocationHudMenuCutSceneAndZoom)
{
    // Each picture has a file name of its own, so every reference found can be traced to one
    // scene. "Attic", "Items" and the other nodes without a "Filename" add nothing to the result.
    WriteScene("hall.kelmmap", {{"Door", "door.png"}});
    WriteScene("closet.kelmmap", {{"Lamp", "lamp.png"}});
    WriteScene("hud.kelmmap", {{"Inventory", "inventory.png"}});
    WriteScene("menu.kelmmap", {{"Resume", "resume.png"}});
    WriteScene("outro.kelmmap", {{"Sunset", "sunset.png"}});
    WriteScene("intro.kelmmap", {{"Title", "title.png"}});
    // Comes after the scene files are written and before the walk that has to open them.
    Mount();
    auto project = LoadXml(kProjectXml);
    ASSERT_NE(project, nullptr);

    SResourceScan scan;
    CollectProjectReferences(*project, scan, true);
    std::vector<std::string> found;
    // Puts name, full node name and class into one line. The full name begins below the project:
    // "lamp.png" is in "Standard.Hall.Closet", without the project's own name "nodes".
    for (const auto& reference : scan.references)
        found.push_back(reference.name + " in " + reference.usage.nodeFullName + " (" + reference.usage.nodeClass +
                        ")");
    // Sorted, so the test does not depend on the order in which the walk visits the scenes.
    std::sort(found.begin(), found.end());
    // The scene files that the nodes name are their scenes, not resources of
    // the project.
    EXPECT_EQ(found, Strings({"door.png in Standard.Hall (CProject_Location)",
                              "inventory.png in Standard.HUD (CProject_HUD)",
                              "lamp.png in Standard.Hall.Closet (CProject_Zoom)",
                              "resume.png in Standard.Menu (CProject_InGameMenu)",
                              "sunset.png in Standard.Outro (CProject_CutScene)",
                              "title.png in Intro (CProject_StartupMap)"}));
    for (const auto& reference : scan.references)
    {
        SCOPED_TRACE(reference.name);
        // "Intro" lies directly below the project, outside the content, so the content name of its
        // picture is empty.
        EXPECT_EQ(reference.usage.contentName, reference.name == "title.png" ? "" : "Standard");
        if (reference.name == "lamp.png")
        {
            // "Closet" is a child of the scene node "Hall" and has "Use Own Res Group" set in the
            // project text. The walk has to carry both facts along with the reference.
            EXPECT_TRUE(reference.usage.nodeParentIsHierarchy);
            EXPECT_TRUE(reference.usage.nodeUsesOwnResGroup);
        }
    }
}

// The resource walk files each scene's pictures under the content that holds
// the node, with that content's "Content Type"; a node outside every content
// gets 4.
TEST_F(ProjectNodes, TheResourceWalkGivesEachNodeItsContentsType)
{
    // Four places are covered: outside the contents, in a content without a "Content Type" (which
    // counts as 0), in a content of type 1 below a group, and in one of type 2.
    WriteScene("title.kelmmap", {{"Logo", "logo.png"}});
    WriteScene("room.kelmmap", {{"Box", "box.png"}});
    WriteScene("bonus.kelmmap", {{"Chest", "chest.png"}});
    WriteScene("gallery.kelmmap", {{"Frame", "frame.png"}});
    Mount();
    // "Vault" sits in the group "Chapter" inside "Bonus". The type has to come from the content
    // further up, not from the direct parent.
    auto project = LoadXml(R"(<HIERARCHY>
	<OBJECT CLASSNAME="CProject" GUID="4300:0:0:0:0:0:0:0:0:1:0" NAME="types">
		<OBJECT CLASSNAME="CProject_StartupMap" GUID="4300:0:0:0:0:0:0:0:0:2:0" NAME="Title">
			<SCHEMA><PROPERTY NAME="Filename">title.kelmmap</PROPERTY></SCHEMA>
		</OBJECT>
		<OBJECT CLASSNAME="CProject_GameContent" GUID="4300:0:0:0:0:0:0:0:0:3:0" NAME="Standard">
			<OBJECT CLASSNAME="CProject_Location" GUID="4300:0:0:0:0:0:0:0:0:4:0" NAME="Room">
				<SCHEMA><PROPERTY NAME="Filename">room.kelmmap</PROPERTY></SCHEMA>
			</OBJECT>
		</OBJECT>
		<OBJECT CLASSNAME="CProject_GameContent" GUID="4300:0:0:0:0:0:0:0:0:5:0" NAME="Bonus">
			<SCHEMA><PROPERTY NAME="Content Type">1</PROPERTY></SCHEMA>
			<OBJECT CLASSNAME="CProject_Group" GUID="4300:0:0:0:0:0:0:0:0:6:0" NAME="Chapter">
				<OBJECT CLASSNAME="CProject_Location" GUID="4300:0:0:0:0:0:0:0:0:7:0" NAME="Vault">
					<SCHEMA><PROPERTY NAME="Filename">bonus.kelmmap</PROPERTY></SCHEMA>
				</OBJECT>
			</OBJECT>
		</OBJECT>
		<OBJECT CLASSNAME="CProject_GameContent" GUID="4300:0:0:0:0:0:0:0:0:8:0" NAME="Extras">
			<SCHEMA><PROPERTY NAME="Content Type">2</PROPERTY></SCHEMA>
			<OBJECT CLASSNAME="CProject_MiniGame" GUID="4300:0:0:0:0:0:0:0:0:9:0" NAME="Gallery">
				<SCHEMA><PROPERTY NAME="Filename">gallery.kelmmap</PROPERTY></SCHEMA>
			</OBJECT>
		</OBJECT>
	</OBJECT>
</HIERARCHY>
)");
    ASSERT_NE(project, nullptr);

    SResourceScan scan;
    CollectProjectReferences(*project, scan, true);
    std::vector<std::string> found;
    // Name, type and content name with spaces between. The title picture has an empty content
    // name, so its line "logo.png 4 " ends with a space.
    for (const auto& reference : scan.references)
        found.push_back(reference.name + " " + std::to_string(reference.usage.contentType) + " " +
                        reference.usage.contentName);
    std::sort(found.begin(), found.end());
    EXPECT_EQ(found, Strings({"box.png 0 Standard", "chest.png 1 Bonus", "frame.png 2 Extras", "logo.png 4 "}));
}

// ---- The version label

TEST_F(ProjectNodes, TheVersionLabelShowsTheVersionOfItsScenesProject)
{
    auto project = LoadXml(kProjectXml);
    ASSERT_NE(project, nullptr);
    auto root = std::dynamic_pointer_cast<CProject>(project->GetRoot());
    ASSERT_NE(root, nullptr);
    // Asked from the label's class instead of written down, so the test holds on whatever day it
    // is built.
    const std::string date = CVersionLabel::GetBuildDate();

    // A scene of the project, loaded as the project loads its scenes: the
    // hierarchy knows its project before its objects load.
    const std::string sceneXml = "<HIERARCHY>\n"
                                 "\t<OBJECT CLASSNAME=\"CHierarchyRoot\" GUID=\"4301:0:0:0:0:0:0:0:0:1:0\" NAME=\"Intro\">\n"
                                 "\t\t<OBJECT CLASSNAME=\"CVersionLabel\" GUID=\"4301:0:0:0:0:0:0:0:0:2:0\" NAME=\"Version\">\n"
                                 "\t\t\t<SCHEMA>\n"
                                 "\t\t\t\t<PROPERTY NAME=\"Version label prefix\">v</PROPERTY>\n"
                                 "\t\t\t</SCHEMA>\n"
                                 "\t\t</OBJECT>\n"
                                 "\t</OBJECT>\n"
                                 "</HIERARCHY>\n";
    std::vector<uint8_t> bytes(sceneXml.begin(), sceneXml.end());
    auto scene = NewHierarchy();
    // Has to come before the load: the label makes its text while loading and needs the project's
    // version at that moment.
    scene->SetProject(root);
    ASSERT_TRUE(scene->LoadFromXml(std::make_shared<CMemoryStreamReader>(&bytes, "intro"), true));
    auto label = Find<CVersionLabel>(*scene, "Version");
    ASSERT_NE(label, nullptr);
    // No update was called, so this is the text made during the load: the prefix "v", then "CE_",
    // the version, an underscore and the date.
    EXPECT_EQ(label->GetText(), "vCE_1.2.3_" + date);
    // A changed "Version" shows when the label makes its text again.
    ASSERT_TRUE(root->FindProperty("Version", "")->SetFromString("1.2.4"));
    // Changing the property does not reach the label by itself in this test; the text is made
    // again by this call.
    label->UpdateVersionText();
    EXPECT_EQ(label->GetText(), "vCE_1.2.4_" + date);
    // Without the build date the text ends with the date's underscore.
    ASSERT_TRUE(label->FindProperty("Append build date", "")->SetFromString("0"));
    label->UpdateVersionText();
    EXPECT_EQ(label->GetText(), "vCE_1.2.4_");

    // Outside a project.
    auto loose = NewHierarchy();
    // This hierarchy gets a plain root and no SetProject(), so the label has nowhere to take a
    // version from.
    loose->EnsureRoot();
    auto orphan = std::dynamic_pointer_cast<CVersionLabel>(loose->CreateObject("Version", "CVersionLabel", nullptr));
    ASSERT_NE(orphan, nullptr);
    ASSERT_TRUE(orphan->FindProperty("Version label prefix", "")->SetFromString("v"));
    orphan->UpdateVersionText();
    // The message takes the place of "CE_" and the version. The prefix in front stays, and so does
    // the date, because "Append build date" is on unless it is changed.
    EXPECT_EQ(orphan->GetText(), "v (error: no project) " + date);
}
} // namespace Tarvo::Test
