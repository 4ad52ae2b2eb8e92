// The build pass of a scene document (removing, flattening, compacting, the
// statistics line and the HTML counts) and the gathering passes of the
// resource reports (text keys, sound scripts, missing keys, hidden-object
// items). The classes that live above the scene layer are stood in for by
// small classes registered under their names here.
#include "SceneTestClasses.h"

#include "audio/SoundManager.h"
#include "io/LocaleSystem.h"
#include "io/MemoryStream.h"
#include "objects/Group.h"
#include "objects/ObjectsClasses.h"
#include "objects/Track.h"
#include "reflection/ClassFieldImpl.h"
#include "reflection/ClassRegistration.h"
#include "reflection/Property.h"
#include "reflection/RttiSystem.h"
#include "scene/ActionLogic.h"
#include "scene/BuildServices.h"
#include "scene/PropertyGroups.h"
#include "support/FileSystem.h"
#include "support/QuietSoundManager.h"
#include "support/LogCapture.h"
#include "support/TempDir.h"

#include <cstring>
#include <fstream>
#include <iterator>
#include <set>

namespace Tarvo::Test
{
namespace
{
using Names = std::vector<std::string>;

struct GuidLess
{
    bool operator()(const KELM_GUID& a, const KELM_GUID& b) const
    {
        return std::memcmp(&a, &b, sizeof(KELM_GUID)) < 0;
    }
};
using GuidSet = std::set<KELM_GUID, GuidLess>;

// A parent with a group anchor "Group" (an event anchor listing actions, kind 1)
// and a plain string property "Note" (kind 6).
class CBuildHolder : public CHierarchyObject
{
    TARVO_DECLARE_CLASS(CBuildHolder, CHierarchyObject)

public:
    std::string note;
};

// An action that records, when fired, its GUID.
class CRecordAction : public CActionLogic
{
    TARVO_DECLARE_CLASS(CRecordAction, CActionLogic)

public:
    bool DoFireAction() override
    {
        fired.push_back(GetGUID());
        return true;
    }
    static std::vector<KELM_GUID> fired;
};
std::vector<KELM_GUID> CRecordAction::fired;

class CTestDelayAction : public CActionLogic
{
    TARVO_DECLARE_CLASS(CTestDelayAction, CActionLogic)
};
class CTestGroupAction : public CActionLogic
{
    TARVO_DECLARE_CLASS(CTestGroupAction, CActionLogic)
};
// Derived from the delay action: never removed as a delay action.
class CTestLongDelay : public CTestDelayAction
{
    TARVO_DECLARE_CLASS(CTestLongDelay, CTestDelayAction)
};
class CTestDerivedGroup : public CGroup
{
    TARVO_DECLARE_CLASS(CTestDerivedGroup, CGroup)
};

// A key holding a float.
class CTestValueKey : public CKey
{
    TARVO_DECLARE_CLASS(CTestValueKey, CKey)

public:
    bool HasSameValue(const std::shared_ptr<CKey>& other) const override
    {
        const auto* key = dynamic_cast<const CTestValueKey*>(other.get());
        return key != nullptr && key->value == value;
    }
    float value = 0.0f;
};

class CTestPanel : public CHierarchyObject
{
    TARVO_DECLARE_CLASS(CTestPanel, CHierarchyObject)

public:
    std::string texture;
};
class CTestDerivedPanel : public CTestPanel
{
    TARVO_DECLARE_CLASS(CTestDerivedPanel, CTestPanel)
};
class CTestCondition : public CCondition
{
    TARVO_DECLARE_CLASS(CTestCondition, CCondition)
};

// The lip-sync comment actions: each records its preparations.
class CTestComment : public CActionLogic, public IBuildLipsyncPreparer
{
    TARVO_DECLARE_CLASS(CTestComment, CActionLogic)

public:
    void PrepareLipsync() override { prepared.push_back(GetName()); }
    static std::vector<std::string> prepared;
};
std::vector<std::string> CTestComment::prepared;
class CTestMajorComment : public CTestComment
{
    TARVO_DECLARE_CLASS(CTestMajorComment, CTestComment)
};

// A hidden-object item: its name and texture.
class CTestItem : public CHierarchyObject
{
    TARVO_DECLARE_CLASS(CTestItem, CHierarchyObject)

public:
    std::string itemName;
    std::string texture;
};
class CTestDerivedItem : public CTestItem
{
    TARVO_DECLARE_CLASS(CTestDerivedItem, CTestItem)
};

// An object with four file-name properties.
class CTestSounds : public CHierarchyObject
{
    TARVO_DECLARE_CLASS(CTestSounds, CHierarchyObject)

public:
    std::string sound, music, echo, missing;
};

TARVO_IMPLEMENT_CLASS(CBuildHolder, 0)
TARVO_IMPLEMENT_CLASS(CRecordAction, 0)
TARVO_IMPLEMENT_CLASS_NAMED(CTestDelayAction, "CDelayAction", 0)
TARVO_IMPLEMENT_CLASS_NAMED(CTestGroupAction, "CGroupAction", 0)
TARVO_IMPLEMENT_CLASS(CTestLongDelay, 0)
TARVO_IMPLEMENT_CLASS(CTestDerivedGroup, 0)
TARVO_IMPLEMENT_CLASS(CTestValueKey, 0)
TARVO_IMPLEMENT_CLASS_NAMED(CTestPanel, "CPanel", 0)
TARVO_IMPLEMENT_CLASS(CTestDerivedPanel, 0)
TARVO_IMPLEMENT_CLASS(CTestCondition, 0)
TARVO_IMPLEMENT_CLASS_NAMED(CTestComment, "CInvokeLipsyncCommentAction", 0)
TARVO_IMPLEMENT_CLASS_NAMED(CTestMajorComment, "CInvokeLipsyncMajorCommentAction", 0)
TARVO_IMPLEMENT_CLASS_NAMED(CTestItem, "CHOItem", 0)
TARVO_IMPLEMENT_CLASS(CTestDerivedItem, 0)
TARVO_IMPLEMENT_CLASS(CTestSounds, 0)

bool CBuildHolder::RegisterFields(const std::shared_ptr<CClassTypeInfo>& type)
{
    ApplyFieldFlags(type->AddField(CreateTriggerField(kEventsPrefix, "Group")), kFieldDropDown);
    type->AddField(CreateClassField("", "Note", &CBuildHolder::note));
    return true;
}
bool CTestValueKey::RegisterFields(const std::shared_ptr<CClassTypeInfo>& type)
{
    type->AddField(CreateClassField("", "Value", &CTestValueKey::value));
    return true;
}
bool CTestPanel::RegisterFields(const std::shared_ptr<CClassTypeInfo>& type)
{
    ApplyFieldFlags(type->AddField(CreateClassField("", "Texture Name", &CTestPanel::texture)),
                    kFieldFileName);
    return true;
}
bool CTestItem::RegisterFields(const std::shared_ptr<CClassTypeInfo>& type)
{
    type->AddField(CreateClassField("", "HO Item name", &CTestItem::itemName));
    ApplyFieldFlags(type->AddField(CreateClassField("", "Texture Name", &CTestItem::texture)),
                    kFieldFileName);
    return true;
}
bool CTestSounds::RegisterFields(const std::shared_ptr<CClassTypeInfo>& type)
{
    ApplyFieldFlags(type->AddField(CreateClassField("", "Sound", &CTestSounds::sound)), kFieldFileName);
    ApplyFieldFlags(type->AddField(CreateClassField("", "Music", &CTestSounds::music)), kFieldFileName);
    ApplyFieldFlags(type->AddField(CreateClassField("", "Echo", &CTestSounds::echo)), kFieldFileName);
    ApplyFieldFlags(type->AddField(CreateClassField("", "Missing", &CTestSounds::missing)), kFieldFileName);
    return true;
}
#define NO_FIELDS(Class)                                                                                     \
    bool Class::RegisterFields(const std::shared_ptr<CClassTypeInfo>&)                                       \
    {                                                                                                        \
        return true;                                                                                         \
    }
NO_FIELDS(CRecordAction)
NO_FIELDS(CTestDelayAction)
NO_FIELDS(CTestGroupAction)
NO_FIELDS(CTestLongDelay)
NO_FIELDS(CTestDerivedGroup)
NO_FIELDS(CTestDerivedPanel)
NO_FIELDS(CTestCondition)
NO_FIELDS(CTestComment)
NO_FIELDS(CTestMajorComment)
NO_FIELDS(CTestDerivedItem)
#undef NO_FIELDS

// A sound manager whose script loader appends "<script>:sample" for each script.
class ScriptSoundManager final : public Test::QuietSoundManager
{
public:
    bool LoadSoundScript(const std::string& name, std::vector<std::string>& files) override
    {
        files.push_back(name + ":sample");
        return true;
    }
};

void RegisterBuildClasses()
{
    static const bool registered = []
    {
        StartScene();
        RegisterObjectsClasses();
        CBuildHolder::GetStaticTypeInfo();
        CRecordAction::GetStaticTypeInfo();
        CTestDelayAction::GetStaticTypeInfo();
        CTestGroupAction::GetStaticTypeInfo();
        CTestLongDelay::GetStaticTypeInfo();
        CTestDerivedGroup::GetStaticTypeInfo();
        CTestValueKey::GetStaticTypeInfo();
        CTestPanel::GetStaticTypeInfo();
        CTestDerivedPanel::GetStaticTypeInfo();
        CTestCondition::GetStaticTypeInfo();
        CTestComment::GetStaticTypeInfo();
        CTestMajorComment::GetStaticTypeInfo();
        CTestItem::GetStaticTypeInfo();
        CTestDerivedItem::GetStaticTypeInfo();
        CTestSounds::GetStaticTypeInfo();
        return CRTTISystem::Get()._RegisterStaticTypes();
    }();
    ASSERT_TRUE(registered);
}

class HierarchyBuildTest : public SceneTest
{
protected:
    void SetUp() override
    {
        RegisterBuildClasses();
        SceneTest::SetUp();
        CRecordAction::fired.clear();
        CTestComment::prepared.clear();
    }

    std::shared_ptr<CHierarchyObject> Marked(const std::shared_ptr<CHierarchyObject>& object)
    {
        object->SetMarked(true);
        return object;
    }
    std::shared_ptr<CTestValueKey> Key(const std::shared_ptr<CHierarchy>& scene, const std::string& name,
                                       const std::shared_ptr<IHierarchyObject>& track, float time,
                                       float value)
    {
        auto key = std::static_pointer_cast<CTestValueKey>(Make(scene, name, track, "CTestValueKey"));
        key->SetTimeOffset(time);
        key->value = value;
        return key;
    }
    // The GUIDs of every object of the tree.
    static GuidSet Guids(CHierarchy& scene)
    {
        GuidSet guids;
        for (CHierarchyIterator walk(scene.GetRootObject()); walk.Current(); walk.Advance())
            guids.insert(walk.Current()->GetGUID());
        return guids;
    }
    // The actions "Group" of the object fires, by GUID, in firing order.
    static std::vector<KELM_GUID> FireGroup(const std::shared_ptr<IHierarchyObject>& holder)
    {
        CRecordAction::fired.clear();
        auto* object = dynamic_cast<CHierarchyObject*>(holder.get());
        EXPECT_NE(object, nullptr);
        if (object)
        {
            EXPECT_TRUE(object->FireActionsOfProperty("Group"));
        }
        return CRecordAction::fired;
    }
};

} // namespace

TEST_F(HierarchyBuildTest, RemovesExactlyTheListedObjectsAndFlattensTheReferencedGroupAcrossABinaryRoundTrip)
{
    auto scene = MakeHierarchy("Town");
    // Town
    //   Holder (anchor "Group" of kind 1, plain string "Note")
    //     Group (marked CGroup, named after the anchor): A, B (recording actions)
    //     Empty (marked CGroup without children)             -> removed
    //     Stray (marked CGroup, no property names it): X      -> removed with X
    //     Note (marked CGroup, named after a property of kind 6): Y -> removed with Y
    //     Plain (unmarked CGroup): Z                          -> stays
    //     Derived (marked, of a class derived from CGroup)    -> stays
    //   Lane (track without keys)                             -> removed
    //   Fade (track, keys by time 0:1, 1:1, 2:1, 3:0)         -> the key at 1 removed
    //   Wait (childless CDelayAction)                         -> removed
    //   Later (childless class derived from CDelayAction)     -> stays
    //   Sequence (CGroupAction holding Step)                  -> stays
    const auto holder = Make(scene, "Holder", nullptr, "CBuildHolder");
    const auto group = Marked(Make(scene, "Group", holder, "CGroup"));
    const auto a = Make(scene, "A", group, "CRecordAction");
    const auto b = Make(scene, "B", group, "CRecordAction");
    const auto empty = Marked(Make(scene, "Empty", holder, "CGroup"));
    const auto stray = Marked(Make(scene, "Stray", holder, "CGroup"));
    const auto x = Make(scene, "X", stray, "CRecordAction");
    const auto note = Marked(Make(scene, "Note", holder, "CGroup"));
    const auto y = Make(scene, "Y", note);
    const auto plain = Make(scene, "Plain", holder, "CGroup");
    Make(scene, "Z", plain);
    Marked(Make(scene, "Derived", holder, "CTestDerivedGroup"));
    const auto lane = Make(scene, "Lane", nullptr, "CTrack");
    const auto fade = Make(scene, "Fade", nullptr, "CTrack");
    Key(scene, "K2", fade, 2.0f, 1.0f);
    Key(scene, "K0", fade, 0.0f, 1.0f);
    Key(scene, "K3", fade, 3.0f, 0.0f);
    const auto k1 = Key(scene, "K1", fade, 1.0f, 1.0f);
    const auto wait = Make(scene, "Wait", nullptr, "CDelayAction");
    Make(scene, "Later", nullptr, "CTestLongDelay");
    const auto sequence = Make(scene, "Sequence", nullptr, "CGroupAction");
    Make(scene, "Step", sequence, "CRecordAction");

    const std::vector<KELM_GUID> firedBefore = FireGroup(holder);
    ASSERT_EQ(firedBefore, (std::vector<KELM_GUID>{a->GetGUID(), b->GetGUID()}));
    const GuidSet before = Guids(*scene);

    LogCapture log;
    scene->BuildHierarchy(nullptr);

    GuidSet removed;
    const GuidSet after = Guids(*scene);
    std::set_difference(before.begin(), before.end(), after.begin(), after.end(),
                        std::inserter(removed, removed.begin()), GuidLess());
    EXPECT_EQ(removed,
              (GuidSet{group->GetGUID(), empty->GetGUID(), stray->GetGUID(), x->GetGUID(), note->GetGUID(),
                       y->GetGUID(), lane->GetGUID(), k1->GetGUID(), wait->GetGUID()}));
    EXPECT_EQ(after.size() + removed.size(), before.size()) << "nothing is created";
    EXPECT_EQ(ChildNames(*holder), (Names{"Plain", "Derived", "Group_A", "Group_B"}));
    EXPECT_EQ(holder->GetChild(2), a);
    EXPECT_EQ(holder->GetChild(3), b);
    EXPECT_EQ(ChildNames(*fade), (Names{"K2", "K0", "K3"}));
    // An empty report stream: no counting, the statistics line all the same.
    EXPECT_TRUE(log.Contains(" Removed objects: 9 form 14, [TOTAL: "));

    EXPECT_EQ(FireGroup(holder), firedBefore);

    // The compiled form keeps the flattened group: a fresh document of the
    // same scope (the built one gone, so the GUIDs are free) fires the same.
    std::vector<uint8_t> bytes;
    ASSERT_TRUE(scene->SaveBinary(std::make_shared<CMemoryStreamWriter>(bytes)));
    scene->Finalize();
    const auto loaded = MakeHierarchy("Town");
    ASSERT_TRUE(loaded->LoadBinary(std::make_shared<CMemoryStreamReader>(&bytes, "built"), true));
    const auto holderCopy = loaded->FindObjectByPath("Town.Holder");
    ASSERT_NE(holderCopy, nullptr);
    EXPECT_EQ(ChildNames(*holderCopy), (Names{"Plain", "Derived", "Group_A", "Group_B"}));
    EXPECT_EQ(FireGroup(holderCopy), firedBefore);
    EXPECT_EQ(Guids(*loaded), after);
}

TEST_F(HierarchyBuildTest, AMemberThatCannotMoveKeepsItsGroupAndEndsThePass)
{
    auto scene = MakeHierarchy("Town");
    const auto holder = Make(scene, "Holder", nullptr, "CBuildHolder");
    const auto group = Marked(Make(scene, "Group", holder, "CGroup"));
    const auto a = Make(scene, "A", group, "CRecordAction");
    const auto b = Make(scene, "B", group, "CRecordAction");
    const auto c = Make(scene, "C", group, "CRecordAction");
    // The parent holds a child of the name B would take.
    const auto taken = Make(scene, "Group_B", holder, "CRecordAction");

    LogCapture log;
    scene->BuildHierarchy(nullptr);

    EXPECT_EQ(ChildNames(*holder), (Names{"Group", "Group_B", "Group_A"}));
    EXPECT_EQ(holder->GetChild(1), taken);
    EXPECT_EQ(holder->GetChild(2), a);
    EXPECT_EQ(ChildNames(*group), (Names{"B", "C"})) << "the member that could not move keeps its own name";
    EXPECT_EQ(group->GetChild(0), b);
    EXPECT_EQ(group->GetChild(1), c);
    EXPECT_EQ(
        log.Count("Build: group Town.Holder.Group keeps 2 member(s): B cannot move out of it, its parent "
                  "already has a child named Group_B"),
        1u);
    // The refused move says why, as every refused move does.
    EXPECT_EQ(log.Count("Object 'Holder' already have child named 'Group_B'"), 1u);
    EXPECT_TRUE(log.Contains(" Removed objects: 0 form 7, [TOTAL: "));
    // Every member is still fired through the anchor: the rest of the group
    // by the group, the moved one by its prefixed name.
    EXPECT_EQ(FireGroup(holder),
              (std::vector<KELM_GUID>{b->GetGUID(), c->GetGUID(), taken->GetGUID(), a->GetGUID()}));
}

// The statistics line counts the root: a document of its root alone gathers
// one object and keeps it; an empty marked group goes even when its parent's
// anchor names it.
TEST_F(HierarchyBuildTest, TheRootIsGatheredAndAnEmptyNamedGroupGoes)
{
    auto bare = MakeHierarchy("Bare");
    LogCapture log;
    bare->BuildHierarchy(nullptr);
    EXPECT_EQ(log.Count(" Removed objects: 0 form 1, [TOTAL: "), 1u);
    EXPECT_TRUE(bare->HasRoot());

    auto scene = MakeHierarchy("Town");
    const auto holder = Make(scene, "Holder", nullptr, "CBuildHolder");
    Marked(Make(scene, "Group", holder, "CGroup"));
    scene->BuildHierarchy(nullptr);
    EXPECT_EQ(holder->GetChildCount(), 0);
    EXPECT_EQ(log.Count(" Removed objects: 1 form 2, [TOTAL: "), 1u);
}

TEST_F(HierarchyBuildTest, LipsyncCommentActionsPrepareOnceEach)
{
    auto scene = MakeHierarchy("Town");
    Make(scene, "Minor", nullptr, "CInvokeLipsyncCommentAction");
    const auto major = Make(scene, "Major", nullptr, "CInvokeLipsyncMajorCommentAction");
    Make(scene, "Inner", major, "CInvokeLipsyncCommentAction");
    scene->BuildHierarchy(nullptr);
    EXPECT_EQ(CTestComment::prepared, (Names{"Minor", "Major", "Inner"}));
}

TEST_F(HierarchyBuildTest, CompactKeepsTheTrackWithTwoKeysAndATrackWithATweenAction)
{
    auto scene = MakeHierarchy("Town");
    const auto two = std::static_pointer_cast<CTrack>(Make(scene, "Two", nullptr, "CTrack"));
    Key(scene, "K0", two, 0.0f, 1.0f);
    Key(scene, "K1", two, 1.0f, 1.0f);
    const auto actions = std::static_pointer_cast<CTrack>(Make(scene, "Actions", nullptr, "CTrack"));
    Make(scene, "Tween", actions, "CAction");
    // Equal runs shrink to their ends: 0:5 1:5 2:5 3:5 4:7 gives 0:5 3:5 4:7.
    const auto run = std::static_pointer_cast<CTrack>(Make(scene, "Run", nullptr, "CTrack"));
    for (int i = 0; i < 5; ++i)
        Key(scene, "R" + std::to_string(i), run, float(i), i == 4 ? 7.0f : 5.0f);
    EXPECT_FALSE(two->Compact());
    EXPECT_FALSE(actions->Compact());
    EXPECT_FALSE(run->Compact());
    EXPECT_EQ(ChildNames(*two), (Names{"K0", "K1"}));
    EXPECT_EQ(ChildNames(*run), (Names{"R0", "R3", "R4"}));
    EXPECT_TRUE(run->KeysHaveSameValue(0, 1));
    EXPECT_FALSE(run->KeysHaveSameValue(1, 2));
    EXPECT_FALSE(run->KeysHaveSameValue(1, 5));
    const auto bare = std::static_pointer_cast<CTrack>(Make(scene, "Bare", nullptr, "CTrack"));
    EXPECT_TRUE(bare->Compact());
}

// The statistics line and the HTML counts over a hand-counted scene, twice:
// the second call removes the group action the first one emptied. Runs in a
// process of its own so that the process-wide totals start at 0.
using HierarchyBuildIsolated = HierarchyBuildTest;
TEST_F(HierarchyBuildIsolated, StatisticsAndReportOverTwoCalls)
{
    int removedTotal = -1, gatheredTotal = -1;
    CHierarchy::GetBuildTotals(removedTotal, gatheredTotal);
    if (removedTotal != 0 || gatheredTotal != 0)
        GTEST_SKIP() << "runs in a process of its own (the totals are process-wide)";
    auto scene = MakeHierarchy("Town");
    // Town, P1 (panel "a.png"), P2 (panel, no texture), D1 (derived panel),
    // Act (action), Cond (condition), Lane (track) with K1, K2 (different
    // values), Sequence (group action) holding Wait (childless delay action),
    // Gone (marked empty group): 12 objects.
    std::static_pointer_cast<CTestPanel>(Make(scene, "P1", nullptr, "CPanel"))->texture = "a.png";
    Make(scene, "P2", nullptr, "CPanel");
    Make(scene, "D1", nullptr, "CTestDerivedPanel");
    Make(scene, "Act", nullptr, "CRecordAction");
    Make(scene, "Cond", nullptr, "CTestCondition");
    const auto lane = Make(scene, "Lane", nullptr, "CTrack");
    Key(scene, "K1", lane, 0.0f, 1.0f);
    Key(scene, "K2", lane, 1.0f, 2.0f);
    const auto sequence = Make(scene, "Sequence", nullptr, "CGroupAction");
    Make(scene, "Wait", sequence, "CDelayAction");
    Marked(Make(scene, "Gone", nullptr, "CGroup"));

    LogCapture log;
    std::vector<uint8_t> first;
    scene->BuildHierarchy(std::make_shared<CMemoryStreamWriter>(first));
    // Wait and Gone go: 2 of 12, 10 left; 2 * 100 / 12 = 16 (truncated).
    const std::string line1 = " Removed objects: 2 form 10, [TOTAL: 2 from 12, 16%]";
    EXPECT_EQ(log.Count(line1), 1u);
    EXPECT_EQ(std::string(first.begin(), first.end()),
              "<font size=\"4\">Objects: 10" + line1 +
                  "</font><ul><li>Panels: 2( empty: 1)</li><li>Derived from panel: 1</li>"
                  "<li>Actions: 2</li><li>Conditions: 1</li><li>Keys: 2</li></ul></br>");

    std::vector<uint8_t> second;
    scene->BuildHierarchy(std::make_shared<CMemoryStreamWriter>(second));
    // The emptied Sequence goes: 1 of 10; totals 3 of 22, 13%.
    const std::string line2 = " Removed objects: 1 form 9, [TOTAL: 3 from 22, 13%]";
    EXPECT_EQ(log.Count(line2), 1u);
    EXPECT_EQ(std::string(second.begin(), second.end()),
              "<font size=\"4\">Objects: 9" + line2 +
                  "</font><ul><li>Panels: 2( empty: 1)</li><li>Derived from panel: 1</li>"
                  "<li>Actions: 1</li><li>Conditions: 1</li><li>Keys: 2</li></ul></br>");
    CHierarchy::GetBuildTotals(removedTotal, gatheredTotal);
    EXPECT_EQ(removedTotal, 3);
    EXPECT_EQ(gatheredTotal, 22);
}

class HierarchyGatherTest : public HierarchyBuildTest
{
protected:
    void SetUp() override
    {
        HierarchyBuildTest::SetUp();
        for (const char* name : {"SHOP.snd", "bell.snd", "echo.snd.old", "NOTE.snd"})
            std::ofstream(folder / name) << "<SOUND/>";
        fileSystem = MakeFileSystem(folder.Path().string());
        ASSERT_NE(fileSystem, nullptr);
        locale = CLocaleSystem::Create(SLocaleServices());
        ASSERT_NE(locale, nullptr);
        std::static_pointer_cast<CLocaleSystem>(locale)->ReplaceDictionary({{"SHOP", "The shop"}});
        SKelmServiceSlots& slots = CKelm::GetServiceSlots();
        slots.fileSystem = fileSystem;
        slots.localeSystem = locale;
        slots.soundManager = std::make_shared<ScriptSoundManager>();

        // Town
        //   Shop (Caption SHOP: known, has SHOP.snd; Note NOTE: no text key;
        //         Tooltip GONE: unknown, no GONE.snd)
        //     Sign (Caption empty)
        //   Bell (Sound bell.snd, Music theme.ogg, Echo echo.snd.old, Missing missing.snd)
        scene = MakeHierarchy("Town");
        auto shop = std::static_pointer_cast<CTestLabel>(Make(scene, "Shop", nullptr, "CTestLabel"));
        shop->caption = "SHOP";
        shop->note = "NOTE";
        shop->tooltip = "GONE";
        Make(scene, "Sign", shop, "CTestCaption");
        auto bell = std::static_pointer_cast<CTestSounds>(Make(scene, "Bell", nullptr, "CTestSounds"));
        bell->sound = "bell.snd";
        bell->music = "theme.ogg";
        bell->echo = "echo.snd.old";
        bell->missing = "missing.snd";
    }

    TempDir folder;
    std::shared_ptr<CFileSystem> fileSystem;
    std::shared_ptr<ILocaleSystem> locale;
    std::shared_ptr<CHierarchy> scene;
};

TEST_F(HierarchyGatherTest, SoundsTextsAndMissingKeysInWalkAndPropertyOrder)
{
    Names sounds{"earlier"}, keys{"earlier"}, lines{"earlier"};
    scene->GatherSoundsAndTexts(sounds, keys, lines);
    EXPECT_EQ(keys, (Names{"earlier", "SHOP", "GONE", ""}));
    EXPECT_EQ(lines, (Names{"earlier", "<b>GONE</b> (Town.Shop)</br>"}));
    // The loader gets each script before it is listed; it takes only names
    // ending in ".snd", but a name holding ".snd" is listed all the same.
    EXPECT_EQ(sounds, (Names{"earlier", "SHOP.snd:sample", "SHOP.snd", "bell.snd:sample", "bell.snd",
                             "echo.snd.old"}));

    // Without a sound manager the scripts are still listed, without their samples.
    CKelm::GetServiceSlots().soundManager.reset();
    Names quietSounds, quietKeys, quietLines;
    scene->GatherSoundsAndTexts(quietSounds, quietKeys, quietLines);
    EXPECT_EQ(quietSounds, (Names{"SHOP.snd", "bell.snd", "echo.snd.old"}));
    EXPECT_EQ(quietKeys, (Names{"SHOP", "GONE", ""}));
}

TEST_F(HierarchyGatherTest, NothingWithoutDictionariesCoreOrRoot)
{
    Names sounds, keys, lines;
    CKelm::GetServiceSlots().localeSystem.reset();
    scene->GatherSoundsAndTexts(sounds, keys, lines);
    EXPECT_TRUE(sounds.empty() && keys.empty() && lines.empty());

    CKelm::GetServiceSlots().localeSystem = locale;
    const auto rootless = CreateHierarchy(false);
    rootless->GatherSoundsAndTexts(sounds, keys, lines);
    EXPECT_TRUE(sounds.empty() && keys.empty() && lines.empty());
    EXPECT_FALSE(rootless->HasRoot()) << "gathering makes no root";
    rootless->Finalize();

    // Without the engine core.
    scene->Finalize();
    CKelm::DestroyCore();
    core = nullptr;
    const auto alone = CreateHierarchy(false);
    auto label = std::dynamic_pointer_cast<CTestLabel>(alone->CreateObject("Shop", "CTestLabel", nullptr));
    ASSERT_NE(label, nullptr);
    label->caption = "GONE";
    auto box = std::dynamic_pointer_cast<CTestItem>(alone->CreateObject("Box", "CHOItem", nullptr));
    ASSERT_NE(box, nullptr);
    box->itemName = "IT_BOX";
    box->texture = "box.png";
    alone->GatherSoundsAndTexts(sounds, keys, lines);
    Names items, textures;
    alone->GatherHOItems(items, textures);
    EXPECT_TRUE(sounds.empty() && keys.empty() && lines.empty() && items.empty() && textures.empty());
    alone->Finalize();
}

TEST_F(HierarchyGatherTest, ItemsWithBothNameAndTextureInTreeOrder)
{
    auto item = [&](const std::string& object, const std::shared_ptr<IHierarchyObject>& parent,
                    const std::string& className, const std::string& name, const std::string& texture)
    {
        auto made = std::static_pointer_cast<CTestItem>(Make(scene, object, parent, className));
        made->itemName = name;
        made->texture = texture;
        return made;
    };
    const auto box = item("Box", nullptr, "CHOItem", "IT_BOX", "box.png");
    item("Lid", box, "CTestDerivedItem", "IT_LID", "lid.png");
    item("Nameless", nullptr, "CHOItem", "", "ghost.png");
    item("Bare", nullptr, "CHOItem", "IT_BARE", "");
    item("Key", nullptr, "CTestDerivedItem", "IT_KEY", "key.png");
    Names items{"earlier"}, textures{"earlier"};
    scene->GatherHOItems(items, textures);
    EXPECT_EQ(items, (Names{"earlier", "IT_BOX", "IT_LID", "IT_KEY"}));
    EXPECT_EQ(textures, (Names{"earlier", "box.png", "lid.png", "key.png"}));
}
} // namespace Tarvo::Test
