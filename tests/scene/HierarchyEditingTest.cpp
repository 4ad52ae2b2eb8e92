// Editing a scene document: objects made from the project's templates, copies
// of subtrees (XML and in-memory record), the copy's name and identity, moves
// and class changes.
#include "SceneTestClasses.h"

#include "io/MemoryStream.h"
#include "reflection/ClassField.h"
#include "reflection/ClassFieldImpl.h"
#include "reflection/ClassRegistration.h"
#include "reflection/GuidReplacer.h"
#include "reflection/ObjectRegistry.h"
#include "reflection/RttiSystem.h"
#include "reflection/Trigger.h"
#include "support/LogCapture.h"

#include <fstream>
#include <sstream>

namespace Tarvo::Test
{
// A lantern shares "Count" with CTestLink, has "Text.Label" of another kind
// (a number), a field prefix "Glow" and an event anchor "OnLit".
class CTestLantern : public CVisibleObject
{
    // The macro has to supply the declaration of RegisterFields: the class body names none, yet
    // the definition stands further down, and C++ accepts such a definition just for a declared
    // member. The same holds for the two classes that follow.
    TARVO_DECLARE_CLASS(CTestLantern, CVisibleObject)

public:
    // Registered as "Count" with an empty prefix, as the class-change test needs: a CTestLink
    // whose count is 9 becomes a lantern whose count is 9.
    int count = 0;
    // A float where CTestLink holds text under the same registered name. After a class change from
    // a link labelled "old text" it must still be 0.0f, so keep the two types different.
    float label = 0.0f;
    // No test reads the value. The field is there for its registered prefix "Glow", which lets a
    // marked child of that name survive a change to this class.
    float glow = 0.0f;
};

// Records EnterLocation into the shared journal.
class CTestPlace : public CHierarchyObject
{
    TARVO_DECLARE_CLASS(CTestPlace, CHierarchyObject)

public:
    // The entry starts with "enter ", which the location tests use to pick these entries out of a
    // journal that other calls write to as well. Changing the prefix here means changing it there.
    void EnterLocation() override { CTestNode::journal.push_back("enter " + GetName()); }
};

// Its OnLoad puts a new sibling beside it: a load under a parent adds two
// children there.
class CTestSpawner : public CHierarchyObject
{
    TARVO_DECLARE_CLASS(CTestSpawner, CHierarchyObject)

public:
    // Runs while the object is being loaded, so a clone that is still under way already sees a
    // second child appear under its target parent.
    void OnLoad() override
    {
        CHierarchyObject::OnLoad();
        // An object outside a hierarchy adds nothing. Passing GetParent() rather than this object
        // makes "Spawned" a sibling, which is what forces a clone to tell its own top object from
        // other new children of the parent.
        if (const std::shared_ptr<IHierarchy> hierarchy = GetHierarchy())
            hierarchy->CreateObject("Spawned", "CTestNode", GetParent());
    }
};

TARVO_IMPLEMENT_CLASS(CTestLantern, 0)
TARVO_IMPLEMENT_CLASS(CTestPlace, 0)
TARVO_IMPLEMENT_CLASS(CTestSpawner, 0)

bool CTestLantern::RegisterFields(const std::shared_ptr<CClassTypeInfo>& type)
{
    // The first argument is the prefix, the second the field's name. Prefixes matter beyond the
    // path: "Text", "Glow" and the event name "OnLit" are the child names that a class change to
    // CTestLantern accepts for marked children.
    type->AddField(CreateClassField("", "Count", &CTestLantern::count));
    type->AddField(CreateClassField("Text", "Label", &CTestLantern::label));
    type->AddField(CreateClassField("Glow", "Level", &CTestLantern::glow));
    type->AddField(CreateTriggerField("Events", "OnLit"));
    return true;
}
bool CTestPlace::RegisterFields(const std::shared_ptr<CClassTypeInfo>&)
{
    return true;
}
bool CTestSpawner::RegisterFields(const std::shared_ptr<CClassTypeInfo>&)
{
    return true;
}

namespace
{
using Names = std::vector<std::string>;

// Returns the whole fixture as bytes. A file that cannot be opened inserts nothing into the
// stream, so the result is then an empty vector and the failure shows at the caller's load.
std::vector<uint8_t> ReadFixture(const std::string& name)
{
    std::ifstream file(std::string(TARVO_TEST_FIXTURES) + "/scenes/" + name, std::ios::binary);
    std::stringstream text;
    text << file.rdbuf();
    const std::string bytes = text.str();
    return std::vector<uint8_t>(bytes.begin(), bytes.end());
}

// The project side: templates are the objects of its templates document,
// searched by the content kind (bonus content prefers the "_CE" form, then
// "_SE", then the plain name). Records what it was asked.
class TemplateProject : public IHierarchyProject
{
public:
    void AddObjectToDestroy(const std::shared_ptr<IHierarchyObject>&) override {}
    // Tries the extra map first, then the candidates in order, and returns the first hit or null.
    // With "Lamp" and kind 1 the order is Lamp_CE, Lamp_SE, Lamp; with kind 0 it is Lamp alone.
    // The templates document must be set whenever the map has no entry, because the search starts
    // at its root.
    std::shared_ptr<IHierarchyObject> FindTemplate(const std::string& name, int contentKind) override
    {
        // Noted before any lookup, so a request that finds nothing is recorded too. The text is
        // name, space, kind, for example "Lamp 1".
        asked.push_back(name + " " + std::to_string(contentKind));
        // Lets a test hand out an object that is no longer in the templates document, which the
        // search below could not find.
        if (const auto found = extra.find(name); found != extra.end())
            return found->second;
        std::vector<std::string> candidates;
        if (contentKind == 1)
            candidates = {name + "_CE", name + "_SE"};
        candidates.push_back(name);
        for (const std::string& candidate : candidates)
            if (auto object = templates->GetRoot()->FindChildByName(candidate))
                return object;
        return nullptr;
    }
    // The kind that takes effect when CreateFromTemplate is called without one. The recorded
    // request then carries this value, as in "Lamp 0".
    int GetCurrentContentType() const override { return currentKind; }

    std::shared_ptr<CHierarchy> templates;
    // Takes precedence over the templates document, whatever content kind is asked for.
    std::map<std::string, std::shared_ptr<IHierarchyObject>> extra;
    int currentKind = 0;
    std::vector<std::string> asked;
};

// Fixture that makes this file's three classes known to the type system and remembers how many
// objects were alive at the start, so that a test can prove at its end that it released
// everything.
class HierarchyEditing : public SceneTest
{
protected:
    void SetUp() override
    {
        SceneTest::SetUp();
        // A static local runs its initializer once per process, so the classes are registered by
        // the first test that gets here. Later tests reuse the stored result, and each of them
        // fails early if that one registration failed.
        static const bool registered = []
        {
            CTestLantern::GetStaticTypeInfo();
            CTestPlace::GetStaticTypeInfo();
            CTestSpawner::GetStaticTypeInfo();
            return CRTTISystem::Get()._RegisterStaticTypes();
        }();
        ASSERT_TRUE(registered);
        // Taken after the base SetUp, so objects made there belong to the baseline and do not look
        // like leaks.
        liveBefore = CHierarchyObject::GetLiveObjectCount();
    }

    // The dynamic cast gives null if the object made is not a CTestLink.
    std::shared_ptr<CTestLink> Link(const std::shared_ptr<CHierarchy>& scene, const std::string& name,
                                    const std::shared_ptr<IHierarchyObject>& parent)
    {
        return std::dynamic_pointer_cast<CTestLink>(Make(scene, name, parent, "CTestLink"));
    }

    // Counted before and after an operation that must fail: an equal number shows that no
    // half-made object stayed in the scene. It covers just the scene passed in.
    static size_t ObjectCount(CHierarchy& scene)
    {
        std::vector<std::shared_ptr<IHierarchyObject>> all;
        scene.GetAllObjects(all);
        return all.size();
    }

    int liveBefore = 0;
};

// ---- Templates

TEST_F(HierarchyEditing, TemplateOfTheBonusContentIsCopiedWithItsOwnWiring)
{
    const auto templates = MakeHierarchy("Templates");
    // The reader is given the address of this vector, so it is a named local that outlives the
    // load.
    std::vector<uint8_t> bytes = ReadFixture("lamp-templates.kelmmap");
    ASSERT_TRUE(templates->LoadFromXml(std::make_shared<CMemoryStreamReader>(&bytes, "templates"), true));
    const auto scene = MakeHierarchy("Scene");
    const auto project = std::make_shared<TemplateProject>();
    project->templates = templates;
    scene->SetProject(project);
    const auto room = Make(scene, "Room");

    // The first name is the one the copy should get, the second the template to look for. Kind 1
    // makes the project try Lamp_CE first, which is the template with count 2.
    const auto copy = std::dynamic_pointer_cast<CTestLink>(scene->CreateFromTemplate("DeskLamp", "Lamp", room, 1));
    ASSERT_NE(copy, nullptr);
    // One request with the plain name: choosing a suffixed form is left to the project, and the
    // scene does not ask again per candidate.
    EXPECT_EQ(project->asked, Names{"Lamp 1"});
    EXPECT_EQ(copy->GetFullName(), "Scene.Room.DeskLamp");
    EXPECT_EQ(copy->count, 2) << "the bonus-content form";
    EXPECT_EQ(copy->label, "bonus lamp");
    // The order is fixed here because the two children are fetched by index next, Switch at 0 and
    // Bulb at 1.
    ASSERT_EQ(ChildNames(*copy), (Names{"Switch", "Bulb"}));
    const auto copySwitch = std::dynamic_pointer_cast<CTestLink>(copy->GetChildObject(0));
    const auto copyBulb = std::dynamic_pointer_cast<CTestVisible>(copy->GetChildObject(1));
    const auto original = templates->FindObjectByPath("Templates.Lamp_CE");
    const auto templateBulb = std::dynamic_pointer_cast<CTestVisible>(templates->FindObjectByPath("Templates.Lamp_CE.Bulb"));
    ASSERT_NE(copySwitch, nullptr);
    ASSERT_NE(copyBulb, nullptr);
    ASSERT_NE(templateBulb, nullptr);
    EXPECT_EQ(original->GetName(), "Lamp_CE") << "the template keeps its name";

    // Fresh identities of the scene's own; the inner reference names the copy.
    EXPECT_NE(copy->GetGUID(), original->GetGUID());
    EXPECT_NE(copyBulb->GetGUID(), templateBulb->GetGUID());
    // A new GUID alone is not enough. The scene must also find the bulb under it, or references by
    // GUID would lead nowhere.
    EXPECT_EQ(scene->FindObjectById(copyBulb->GetGUID()), copyBulb);
    // Had the reference been copied as it stood, it would still hold the GUID of the template's
    // bulb, which lives in another document.
    EXPECT_EQ(copySwitch->target.GetGuid(), copyBulb->GetGUID());

    // The switch's event turns off the copy's bulb, not the template's.
    ASSERT_FALSE(copySwitch->GetVisibleFlag());
    // Both starting states matter: the switch is hidden, so Show is a real change, and the bulb is
    // visible, so being hidden by the event can be seen.
    ASSERT_TRUE(copyBulb->GetVisibleFlag());
    copySwitch->Show();
    EXPECT_FALSE(copyBulb->GetVisibleFlag());
    // Exactly one entry, so the event arrived once. A connection made twice during the copy would
    // leave a second one.
    EXPECT_EQ(copyBulb->fired, Names{"OnHide"});
    EXPECT_TRUE(templateBulb->GetVisibleFlag());
    EXPECT_TRUE(templateBulb->fired.empty());

    // Content kind 5 asks for the kind being played; a taken name leaves the
    // name the load gave.
    project->currentKind = 0;
    // The kind is left out, so currentKind decides: 0 leaves "Lamp" as the single candidate, with
    // count 1 instead of 2. The first copy already holds the name DeskLamp in this room, so the
    // second stays Lamp.
    const auto plain = std::dynamic_pointer_cast<CTestLink>(scene->CreateFromTemplate("DeskLamp", "Lamp", room));
    ASSERT_NE(plain, nullptr);
    EXPECT_EQ(project->asked.back(), "Lamp 0");
    EXPECT_EQ(plain->count, 1);
    EXPECT_EQ(plain->GetName(), "Lamp");
    EXPECT_EQ(ChildNames(*room), (Names{"DeskLamp", "Lamp"}));
}

TEST_F(HierarchyEditing, TemplateFailuresLogAndMakeNothing)
{
    const auto templates = MakeHierarchy("Templates");
    // This local pointer keeps the object's memory alive after DestroyObject. The lookup therefore
    // succeeds with a non-null template that has left its document, and the failure comes from the
    // cloning step instead of from the search.
    const auto gone = Make(templates, "Gone");
    templates->DestroyObject(gone);
    const auto scene = MakeHierarchy("Scene");
    const auto project = std::make_shared<TemplateProject>();
    project->templates = templates;
    project->extra["Gone"] = gone;
    scene->SetProject(project);
    const auto room = Make(scene, "Room");
    // A document without a project. It needs a room of its own so that the call has a valid parent
    // and the missing project is the one thing wrong.
    const auto loner = MakeHierarchy("Loner");
    const auto lonerRoom = Make(loner, "Room");
    const size_t objects = ObjectCount(*scene);

    struct Case
    {
        const char* what;
        // Stored as a function so that the call runs inside the loop, after the log capture has
        // started. Calling it while the table is built would lose the message.
        std::function<std::shared_ptr<IHierarchyObject>()> run;
        const char* line;
    } cases[] = {
        {"missing template", [&] { return scene->CreateFromTemplate("Chair", "Chair", room, 1); },
         "Unable to find template Chair!"},
        {"no parent", [&] { return scene->CreateFromTemplate("Lamp", "Lamp", nullptr); },
         "No parent in CreateFromTemplate!"},
        {"no project", [&] { return loner->CreateFromTemplate("Lamp", "Lamp", lonerRoom, 0); },
         "No Project in CreateFromTemplate!"},
        {"template that cannot be copied", [&] { return scene->CreateFromTemplate("G", "Gone", room, 0); },
         "Failed to clone template Gone!"},
    };
    for (const Case& c : cases)
    {
        LogCapture log;
        EXPECT_EQ(c.run(), nullptr) << c.what;
        EXPECT_EQ(log.Count(c.line), 1u) << c.what;
        // The number of lines holding "E:" equals the number of all lines, so nothing but errors
        // was logged on the way, such as a success message before the failure.
        EXPECT_EQ(log.Count("E:"), log.Lines().size()) << c.what << ": errors only";
        EXPECT_EQ(ObjectCount(*scene), objects) << c.what;
        // Checked apart because the object count covers the main scene, while the case without a
        // project works on the other document.
        EXPECT_EQ(lonerRoom->GetChildCount(), 0) << c.what;
    }
}

// ---- Copies

using CloneFunction = std::shared_ptr<IHierarchyObject> (CHierarchy::*)(const std::shared_ptr<IHierarchyObject>&,
                                                                        const std::shared_ptr<IHierarchyObject>&,
                                                                        SLoadOptions&);
// Pairs a copying method with a label. The copy tests loop over both pairs, which holds the XML
// copy and the in-memory copy to the same results; the label tells which of them failed.
struct SCloneKind
{
    const char* name;
    // Called as ((*scene).*clone)(...), with the pointer dereferenced first because shared_ptr has
    // no ->* operator. Default arguments do not apply through a member pointer, so the options are
    // passed every time.
    CloneFunction clone;
};
const SCloneKind kCloneKinds[] = {
    {"xml", &CHierarchy::CloneObject},
    {"record", &CHierarchy::CloneObjectDeep},
};

TEST_F(HierarchyEditing, CopyNamesBesideTheSourceAndElsewhere)
{
    for (const SCloneKind& kind : kCloneKinds)
    {
        // A new scene for each kind: names left by the first kind would change the unique names
        // that the second one gets.
        const auto scene = MakeHierarchy("Scene");
        const auto room = Make(scene, "Room");
        const auto hall = Make(scene, "Hall");
        const auto door = Make(scene, "Door", room);
        SLoadOptions options;
        // The room already has a Door, so the copy made beside its source gets the suffix, and the
        // source must have its own name back afterwards.
        const auto first = ((*scene).*kind.clone)(door, room, options);
        ASSERT_NE(first, nullptr) << kind.name;
        EXPECT_EQ(door->GetName(), "Door") << kind.name;
        EXPECT_EQ(first->GetName(), "Door_cloned") << kind.name;
        // The source cannot take "Door_cloned" again: the copy is saved as
        // Door and made unique by its creation.
        const auto second = ((*scene).*kind.clone)(door, room, options);
        ASSERT_NE(second, nullptr) << kind.name;
        EXPECT_EQ(second->GetName(), "Door_1") << kind.name;
        // The same options object is used for a third call. The hall has no Door, so there is no
        // clash and the name needs no suffix.
        const auto elsewhere = ((*scene).*kind.clone)(door, hall, options);
        ASSERT_NE(elsewhere, nullptr) << kind.name;
        EXPECT_EQ(elsewhere->GetName(), "Door") << kind.name;
        // Copies line up behind the source in the order they were made, and the copy in the hall
        // leaves this list alone.
        EXPECT_EQ(ChildNames(*room), (Names{"Door", "Door_cloned", "Door_1"})) << kind.name;
        EXPECT_EQ(options.replacer, nullptr) << kind.name << ": no replacer unless wanted";
        // Empty object or parent: nothing.
        EXPECT_EQ(((*scene).*kind.clone)(nullptr, room, options), nullptr);
        // An empty argument must be refused before anything is made, which the unchanged child
        // list confirms for both calls.
        EXPECT_EQ(((*scene).*kind.clone)(door, nullptr, options), nullptr);
        EXPECT_EQ(ChildNames(*room), (Names{"Door", "Door_cloned", "Door_1"})) << kind.name;
    }
}

TEST_F(HierarchyEditing, CopyFollowsItsInnerLinksAndKeepsOuterOnes)
{
    for (const SCloneKind& kind : kCloneKinds)
    {
        const auto scene = MakeHierarchy("Scene");
        const auto outside = Make(scene, "Outside");
        const auto door = Link(scene, "Door", nullptr);
        const auto handle = Link(scene, "Handle", door);
        door->count = 3;
        // One reference points inside the copied subtree and the next one outside it. The copy has
        // to treat them differently: the first must change to the copied handle, the second must
        // keep its GUID.
        door->target.SetGuid(handle->GetGUID());
        handle->target.SetGuid(outside->GetGUID());
        ASSERT_TRUE(door->ConnectTriggerTo("OnHide", handle, "Hide"));
        const auto hall = Make(scene, "Hall");

        SLoadOptions options;
        // Asks the clone to hand back its table of old and new GUIDs in options.replacer. Without
        // this flag the pointer stays null, as the naming test checks.
        options.wanted = true;
        const auto copy = std::dynamic_pointer_cast<CTestLink>(((*scene).*kind.clone)(door, hall, options));
        ASSERT_NE(copy, nullptr) << kind.name;
        ASSERT_EQ(copy->GetParent(), hall) << kind.name;
        const auto copyHandle = std::dynamic_pointer_cast<CTestLink>(copy->GetChildObject(0));
        ASSERT_NE(copyHandle, nullptr) << kind.name;
        EXPECT_EQ(copy->count, 3) << kind.name;
        EXPECT_NE(copy->GetGUID(), door->GetGUID()) << kind.name;
        EXPECT_NE(copyHandle->GetGUID(), handle->GetGUID()) << kind.name;
        ASSERT_NE(options.replacer, nullptr) << kind.name;
        // The table maps source to copy, so a caller can translate further references to the
        // source that lie outside the copied data.
        EXPECT_EQ(options.replacer->Replace(door->GetGUID()), copy->GetGUID()) << kind.name;
        EXPECT_EQ(copy->target.GetGuid(), copyHandle->GetGUID()) << kind.name << ": inner reference";
        EXPECT_EQ(copyHandle->target.GetGuid(), outside->GetGUID()) << kind.name << ": outer reference";
        EXPECT_EQ(door->target.GetGuid(), handle->GetGUID()) << kind.name << ": source untouched";

        // The copy's event reaches the copy's handle only.
        copy->Hide();
        // A connection that still led to the source would show the opposite picture: the copied
        // handle visible and the original hidden.
        EXPECT_FALSE(copyHandle->GetVisibleFlag()) << kind.name;
        EXPECT_TRUE(handle->GetVisibleFlag()) << kind.name;
    }
}

TEST_F(HierarchyEditing, CopyIsTheLoadsOwnTopObject)
{
    for (const SCloneKind& kind : kCloneKinds)
    {
        // A copy whose load adds a sibling is still found.
        const auto scene = MakeHierarchy("Scene");
        const auto spawner = Make(scene, "Spawner", nullptr, "CTestSpawner");
        const auto hall = Make(scene, "Hall");
        SLoadOptions options;
        // The spawner's OnLoad runs during this call and adds "Spawned" behind the copy. Taking
        // the last child of the hall as the result would return that node, so the class name is
        // checked.
        const auto copy = ((*scene).*kind.clone)(spawner, hall, options);
        ASSERT_NE(copy, nullptr) << kind.name;
        EXPECT_EQ(copy->GetClassName(), "CTestSpawner") << kind.name;
        EXPECT_EQ(ChildNames(*hall), (Names{"Spawner", "Spawned"})) << kind.name;
    }

    // A load that puts several objects at the top (the root's children
    // taken by the parent) is no copy: everything it made goes.
    const auto source = MakeHierarchy("Source");
    // The source root gets two direct children, Desk and Corner, with Chair below Corner. The
    // message must therefore say 2 and not 3, since it counts objects at the top and not
    // everything made.
    Make(source, "Desk");
    Make(source, "Chair", Make(source, "Corner"));
    const auto scene = MakeHierarchy("Scene");
    const auto hall = Make(scene, "Hall");
    const size_t objects = ObjectCount(*scene);
    // Counts live objects of all documents, the source included. Discarded copies that something
    // still held would raise it even after they had left the scene.
    const int live = CHierarchyObject::GetLiveObjectCount();
    LogCapture log;
    EXPECT_EQ(scene->CloneObject(source->GetRoot(), hall), nullptr);
    EXPECT_EQ(log.Count("Failed to clone Source: its copy made 2 objects at the top"), 1u);
    EXPECT_EQ(hall->GetChildCount(), 0);
    EXPECT_EQ(ObjectCount(*scene), objects);
    EXPECT_EQ(CHierarchyObject::GetLiveObjectCount(), live);
    // The failed copy must leave the source as it was, down to the names inside it.
    EXPECT_EQ(source->FindObjectByPath("Source.Corner.Chair")->GetName(), "Chair");
}

TEST_F(HierarchyEditing, CopyOutsideALocationEntersNothing)
{
    const auto scene = MakeHierarchy("Scene");
    const auto place = Make(scene, "Place", nullptr, "CTestPlace");
    Make(scene, "Inner", place, "CTestPlace");
    // Drops the entries written while the two places were made, so the check covers the two copies
    // alone.
    CTestNode::journal.clear();
    ASSERT_NE(scene->CloneObject(place, scene->GetRoot()), nullptr);
    ASSERT_NE(scene->CloneObjectDeep(place, scene->GetRoot()), nullptr);
    // rfind with start position 0 can match at the very beginning only, which makes it a
    // starts-with test that does not scan the whole entry.
    EXPECT_TRUE(std::none_of(CTestNode::journal.begin(), CTestNode::journal.end(),
                             [](const std::string& entry) { return entry.rfind("enter ", 0) == 0; }));
}

// Needs a hierarchy that enters locations (IHierarchy::EnterLocation sets the
// in-location flag); skipped where the build's hierarchy does not yet.
TEST_F(HierarchyEditing, CopyInsideALocationEntersItParentsFirst)
{
    const auto scene = MakeHierarchy("Scene");
    const auto place = Make(scene, "Place", nullptr, "CTestPlace");
    const auto wing = Make(scene, "Wing", place, "CTestPlace");
    Make(scene, "Attic", wing, "CTestPlace");
    // Plain is not a CTestPlace and must add no entry, yet the walk has to go on past it to
    // Cellar.
    Make(scene, "Plain", place);
    Make(scene, "Cellar", place, "CTestPlace");
    const auto hall = Make(scene, "Hall");
    // Must come before the copies, since the in-location flag decides whether a copy is entered.
    // The entries that this call causes are cleared at the start of each round.
    scene->EnterLocation();
    ASSERT_TRUE(scene->IsInLocation());
    for (const SCloneKind& kind : kCloneKinds)
    {
        CTestNode::journal.clear();
        SLoadOptions options;
        // Both kinds copy into the same hall, where the second meets the first copy's name. The
        // expected text therefore reads the name from the copy instead of spelling it out.
        const auto copy = ((*scene).*kind.clone)(place, hall, options);
        ASSERT_NE(copy, nullptr) << kind.name;
        Names entered;
        for (const std::string& entry : CTestNode::journal)
            if (entry.rfind("enter ", 0) == 0)
                entered.push_back(entry);
        // Depth first: the copy itself, then Wing with its child Attic, then Cellar. A
        // level-by-level walk would put Cellar before Attic.
        EXPECT_EQ(entered, (Names{"enter " + copy->GetName(), "enter Wing", "enter Attic", "enter Cellar"}))
            << kind.name;
    }
}

// ---- Moves within one document

TEST_F(HierarchyEditing, MovesWithinADocumentRefuseWhatWouldBreakIt)
{
    const auto scene = MakeHierarchy("Scene");
    const auto other = MakeHierarchy("Other");
    const auto a = Make(scene, "A");
    const auto b = Make(scene, "B", a);
    const auto c = Make(scene, "C", b);
    // The tree is now Scene.A.B.C.D. D is a CTestVisible because that class counts its visibility
    // updates, which later shows whether a move reached a descendant two levels below the new
    // parent.
    const auto d = std::dynamic_pointer_cast<CTestVisible>(Make(scene, "D", c, "CTestVisible"));
    ASSERT_NE(d, nullptr);
    const auto clash = Make(scene, "Clash");
    Make(scene, "B", clash);
    const auto foreign = Make(other, "F");
    std::vector<uint8_t> before;
    // A full save taken before the refused moves. Comparing it byte for byte with a second one
    // covers whatever the format stores, including names and order.
    ASSERT_TRUE(scene->SaveToStream(std::make_shared<CMemoryStreamWriter>(before)));

    struct Case
    {
        const char* what;
        std::shared_ptr<IHierarchyObject> object;
        std::shared_ptr<IHierarchyObject> parent;
        const char* line;
    } cases[] = {
        {"under itself", b, b, "under itself or one of its descendants"},
        {"under a descendant", b, d, "under itself or one of its descendants"},
        {"the root", scene->GetRoot(), a, "Can't move the root object Scene"},
        {"a name taken there", b, clash, "Object 'Clash' already have child named 'B'"},
        {"someone else's object", foreign, a, "Can't move F: it is not an object of hierarchy Scene"},
    };
    // Inside this loop c is the case and hides the object C declared above; after the loop the
    // name means the object again.
    for (const Case& c : cases)
    {
        LogCapture log;
        EXPECT_FALSE(scene->MoveObject(c.object, c.parent, false)) << c.what;
        EXPECT_EQ(log.Count(c.line), 1u) << c.what;
    }
    // Empty arguments are refused too; just the result is checked here, not a log line.
    EXPECT_FALSE(scene->MoveObject(b, nullptr, false));
    EXPECT_FALSE(scene->MoveObject(nullptr, a, false));
    std::vector<uint8_t> after;
    ASSERT_TRUE(scene->SaveToStream(std::make_shared<CMemoryStreamWriter>(after)));
    EXPECT_EQ(std::string(after.begin(), after.end()), std::string(before.begin(), before.end()));

    // Moving to the current parent changes nothing; a move tells the moved
    // object's descendants.
    const int updates = d->visibilityUpdates;
    // B already lies under A, so the call succeeds without doing work: D's counter must not move.
    EXPECT_TRUE(scene->MoveObject(b, a, false));
    EXPECT_EQ(ChildNames(*a), Names{"B"});
    EXPECT_EQ(d->visibilityUpdates, updates);
    // C goes from B to A and takes D along. D is told once, and its path shrinks from
    // Scene.A.B.C.D to Scene.A.C.D while its GUID still finds it.
    EXPECT_TRUE(scene->MoveObject(c, a, false));
    EXPECT_EQ(d->visibilityUpdates, updates + 1) << "OnParentMoved";
    EXPECT_EQ(ChildNames(*a), (Names{"B", "C"}));
    EXPECT_EQ(d->GetFullName(), "Scene.A.C.D");
    EXPECT_EQ(scene->FindObjectById(d->GetGUID()), d);
}

// ---- Class changes

TEST_F(HierarchyEditing, ClassChangeKeepsIdentityPlaceValuesWiringAndGroups)
{
    // Weak pointers declared outside the block, so that expiry can be checked once every strong
    // pointer inside is gone.
    std::weak_ptr<CHierarchyObject> oldObject;
    std::weak_ptr<CHierarchyObject> dropped;
    KELM_GUID droppedGuid;
    KELM_GUID droppedChildGuid;
    {
        const auto scene = MakeHierarchy("Scene");
        const auto square = Make(scene, "Square");
        Make(scene, "First", square);
        const auto caller = Link(scene, "Caller", square);
        const auto target = Link(scene, "Target", square);
        const auto lamp = Make(scene, "Lamp", square, "CTestVisible");
        Make(scene, "Last", square);
        target->count = 9;
        target->label = "old text";
        // Incoming and outgoing connections of the object that changes.
        ASSERT_TRUE(caller->ConnectTriggerTo("OnShow", target, "Hide"));
        ASSERT_TRUE(target->ConnectTriggerTo("OnHide", lamp, "Hide"));
        // Its children: unmarked ones always move; marked ones only as a
        // group of the new class (a field prefix or an event anchor).
        struct Child
        {
            const char* name;
            // Traced for the new class: Loose is marked and matches no group, so it goes; Kept is
            // unmarked and stays; Glow and Text match field prefixes, OnLit matches the event, so
            // these marked ones stay.
            bool marked;
        } children[] = {{"Loose", true}, {"Kept", false}, {"Glow", true}, {"OnLit", true}, {"Text", true}};
        for (const Child& child : children)
            Make(scene, child.name, target)->SetMarked(child.marked);
        const auto loose = scene->FindObjectByPath("Scene.Square.Target.Loose");
        // A grandchild below the dropped child, to show that dropping removes the whole branch and
        // not its top alone.
        const auto deep = Make(scene, "Deep", loose);
        droppedGuid = loose->GetGUID();
        droppedChildGuid = deep->GetGUID();
        dropped = std::dynamic_pointer_cast<CHierarchyObject>(loose);
        const KELM_GUID guid = target->GetGUID();
        oldObject = target;

        EXPECT_EQ(scene->ChangeObjectClass(target, "CTestLink"), target) << "its own class: untouched";
        const auto changed = std::dynamic_pointer_cast<CTestLantern>(scene->ChangeObjectClass(target, "CTestLantern"));
        ASSERT_NE(changed, nullptr);
        // Compared through the common base, since the two static types are unrelated classes. The
        // old object is still held by target, so the new one cannot have been placed at the same
        // address and the comparison is reliable.
        EXPECT_NE(static_cast<CHierarchyObject*>(changed.get()), static_cast<CHierarchyObject*>(target.get()));
        EXPECT_EQ(changed->GetGUID(), guid);
        EXPECT_EQ(changed->GetName(), "Target");
        // Target must stand at index 2 again; a replacement simply added at the end would come
        // after Last.
        EXPECT_EQ(ChildNames(*square), (Names{"First", "Caller", "Target", "Lamp", "Last"}));
        EXPECT_EQ(scene->FindObjectById(guid), changed);
        EXPECT_EQ(changed->count, 9) << "a field both classes have";
        EXPECT_EQ(changed->label, 0.0f) << "the same name with another kind is not carried";
        EXPECT_TRUE(changed->GetVisibleFlag());
        EXPECT_EQ(ChildNames(*changed), (Names{"Kept", "Glow", "OnLit", "Text"}));
        EXPECT_EQ(target->GetHierarchy(), nullptr) << "the old object is destroyed";
        EXPECT_EQ(scene->FindObjectById(droppedGuid), nullptr);
        EXPECT_EQ(scene->FindObjectById(droppedChildGuid), nullptr);
        // Leaving the scene and leaving the registry are separate facts. The pointer loose still
        // holds the object here, so the registry entry must have gone with the removal and not
        // with the destructor.
        EXPECT_FALSE(ObjectRegistry::IsRegistered(droppedGuid)) << "dropped children leave the registry";
        EXPECT_FALSE(ObjectRegistry::IsRegistered(droppedChildGuid));
        EXPECT_EQ(loose->GetHierarchy(), nullptr);

        // The caller's connection reaches the new object, whose own event
        // still reaches the lamp.
        caller->Hide();
        // Caller was hidden just before, so this Show is a change and starts the chain: the new
        // Target is hidden, its own event fires, and Lamp is hidden in turn.
        caller->Show();
        EXPECT_FALSE(changed->GetVisibleFlag());
        EXPECT_FALSE(std::static_pointer_cast<CVisibleObject>(lamp)->GetVisibleFlag());

        // A class that cannot be made leaves the object as it is.
        LogCapture log;
        // On failure the object passed in comes back, not null. Callers that must know whether the
        // class changed have to compare the result with what they passed.
        EXPECT_EQ(scene->ChangeObjectClass(changed, "CNoSuchClass"), changed);
        EXPECT_EQ(log.Count("Failed to find class: CNoSuchClass"), 1u);
        EXPECT_EQ(log.Count("Can't change the class of Target to CNoSuchClass"), 1u);
        EXPECT_EQ(changed->GetHierarchy(), scene);
        EXPECT_EQ(ChildNames(*square), (Names{"First", "Caller", "Target", "Lamp", "Last"}));
        EXPECT_EQ(ChildNames(*changed), (Names{"Kept", "Glow", "OnLit", "Text"}));
        EXPECT_EQ(scene->FindObjectById(guid), changed);

        // The first of five children is moved up four times; the last none.
        const auto first = scene->FindObjectByPath("Scene.Square.First");
        const auto last = scene->FindObjectByPath("Scene.Square.Last");
        listener->events.clear();
        const auto firstChanged = scene->ChangeObjectClass(first, "CTestVisible");
        // Each step moves a child by one place, so four steps lead from index 4 to index 0. Last
        // belongs at index 4 and needs none.
        EXPECT_EQ(listener->Of("up").size(), 4u);
        listener->events.clear();
        const auto lastChanged = scene->ChangeObjectClass(last, "CTestVisible");
        EXPECT_TRUE(listener->Of("up").empty());
        EXPECT_EQ(ChildNames(*square), (Names{"First", "Caller", "Target", "Lamp", "Last"}));
        EXPECT_EQ(square->GetChildObject(0), firstChanged);
        EXPECT_EQ(square->GetChildObject(4), lastChanged);

        // The root takes another root class with its whole tree; a class
        // that is no root is refused.
        const auto root = scene->GetRoot();
        // Replacing the root also has to replace the document's own link to it, otherwise GetRoot
        // would still return the old one.
        const auto newRoot = scene->ChangeObjectClass(root, "CTestRoot");
        ASSERT_NE(newRoot, root);
        EXPECT_EQ(newRoot->GetClassName(), "CTestRoot");
        EXPECT_EQ(scene->GetRoot(), newRoot);
        EXPECT_EQ(newRoot->GetGUID(), root->GetGUID());
        EXPECT_EQ(scene->FindObjectByPath("Scene.Square.Target"), changed);
        EXPECT_EQ(scene->ChangeObjectClass(newRoot, "CTestNode"), newRoot);
        EXPECT_EQ(scene->GetRoot(), newRoot);

        // Empties the document while the locals still hold some objects. The counts are therefore
        // checked after the closing brace, when those pointers have gone as well.
        scene->Finalize();
    }
    EXPECT_TRUE(oldObject.expired());
    EXPECT_TRUE(dropped.expired());
    EXPECT_EQ(CHierarchyObject::GetLiveObjectCount(), liveBefore);
    // An absolute zero per class, not a difference from the start: no object of these types may
    // exist anywhere at this point, in this test or left by an earlier one.
    for (const auto& type : {CTestLink::GetStaticTypeInfo(), CTestLantern::GetStaticTypeInfo(),
                             CTestVisible::GetStaticTypeInfo(), CTestNode::GetStaticTypeInfo(),
                             CTestRoot::GetStaticTypeInfo(), CHierarchyRoot::GetStaticTypeInfo()})
        EXPECT_EQ(type->GetLiveCount(), 0u) << type->GetName();
}
} // namespace
} // namespace Tarvo::Test
