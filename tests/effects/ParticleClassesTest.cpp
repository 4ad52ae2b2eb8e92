// The particle effect classes' curve parameters and the effect manager.
#include "core/Kelm.h"
#include "effects/ParticleEffectFiles.h"
#include "effects/Curve.h"
#include "effects/EffectInstance.h"
#include "effects/EffectManager.h"
#include "effects/EffectsClasses.h"
#include "effects/ParticleClasses.h"
#include "io/Config.h"
#include "io/FileSystemImpl.h"
#include "io/MemoryStream.h"
#include "reflection/ClassField.h"
#include "reflection/Property.h"
#include "reflection/RttiSystem.h"
#include "scene/Hierarchy.h"
#include "scene/SceneClasses.h"

#include "support/FileSystem.h"
#include "support/LogCapture.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <filesystem>

using namespace Tarvo;
namespace fs = std::filesystem;

namespace
{
// Registers the classes and runs the static type pass once per process: the static local's
// initializer runs on the first call, and later calls only look at the stored result. Both
// fixtures call this before they create the core. As the result is kept, a failed start is
// reported again by each test that comes here.
void StartEffectClasses()
{
    static const bool started = []
    {
        RegisterReflectionClasses();
        RegisterSceneClasses();
        RegisterEffectsClasses();
        return CRTTISystem::Get()._RegisterStaticTypes();
    }();
    ASSERT_TRUE(started);
}

// Fixture with a small unbound tree: a particle system root, one emitter under it and one particle
// object under the emitter. No effect manager is created here, so the objects have no instance and
// no record behind them, which the tests of unbound edits rely on.
class ParticleClassesTest : public testing::Test
{
protected:
    void SetUp() override
    {
        StartEffectClasses();
        ASSERT_NE(CKelm::CreateCore(), nullptr);
        m_hierarchy = CreateHierarchy(false);
        m_root = m_hierarchy->CreateObject("fx", "CParticleSystem", nullptr);
        // CreateObject returns the general object type, so the cast both gives access to the
        // class's own methods and proves that the class name produced the expected type; a wrong
        // type shows up as null in the asserts below.
        m_emitter = std::dynamic_pointer_cast<CEmitter2D>(m_hierarchy->CreateObject("E", "CEmitter2D", m_root));
        m_particle =
            std::dynamic_pointer_cast<CParticle2D>(m_hierarchy->CreateObject("E", "CParticle2D", m_emitter));
        ASSERT_NE(m_emitter, nullptr);
        ASSERT_NE(m_particle, nullptr);
    }
    void TearDown() override
    {
        // The fixture's own references go before the hierarchy is finalized. An object still held
        // by a shared pointer would stay alive and make the live object count at the end differ
        // from zero.
        m_emitter.reset();
        m_particle.reset();
        m_root.reset();
        m_hierarchy->Finalize();
        CKelm::ReleaseServiceSlots();
        CKelm::DestroyCore();
        EXPECT_EQ(CHierarchyObject::GetLiveObjectCount(), 0);
    }

    std::shared_ptr<CHierarchy> m_hierarchy;
    std::shared_ptr<IHierarchyObject> m_root;
    std::shared_ptr<CEmitter2D> m_emitter;
    std::shared_ptr<CParticle2D> m_particle;
};
} // namespace

// Walks the curve parameters by index and checks name, number of curves and the "Use Curve"
// property of each. A parameter has one curve per component, so "Color" has 4 and "Rotation Speed"
// has 1.
TEST_F(ParticleClassesTest, ParticleCurveParametersAndTheirUseCurveFields)
{
    // The order matters: a parameter's index is its position in this list, and the component
    // counts below are matched to it by the same index.
    const std::vector<std::string> expected{"Color", "Size", "Rotation Speed", "Gravity", "Dump Force"};
    const std::vector<uint32_t> components{4, 2, 1, 2, 2};
    ASSERT_EQ(m_particle->GetCurveParameterCount(), expected.size());
    // A second particle separates what belongs to the class from what belongs to the object: the
    // names are the same strings in both, while the "Use Curve" values are independent.
    const auto other =
        std::dynamic_pointer_cast<CParticle2D>(m_hierarchy->CreateObject("F", "CParticle2D", m_emitter));
    for (uint32_t i = 0; i < expected.size(); ++i)
    {
        // Bound as a reference on purpose, because the address is compared below; a copy would
        // have an address of its own.
        const std::string& name = m_particle->GetCurveParameterName(i);
        EXPECT_EQ(name, expected[i]);
        EXPECT_EQ(&other->GetCurveParameterName(i), &name); // one list for the class
        EXPECT_EQ(m_particle->GetCurves(name).size(), components[i]) << name;
        // FindProperty takes the property's name first and its prefix second, while the full name
        // puts the prefix in front, as in "Color.Use Curve".
        const std::shared_ptr<IProperty> useCurve = m_particle->FindProperty("Use Curve", name);
        ASSERT_NE(useCurve, nullptr) << name;
        EXPECT_EQ(useCurve->GetFullName(), name + ".Use Curve");
        EXPECT_FALSE(useCurve->GetValueAsBool());
        EXPECT_TRUE(useCurve->SetValue(true));
        // The property is looked up again, so the value has to come from the particle and not just
        // from the property object that was set.
        EXPECT_TRUE(m_particle->FindProperty("Use Curve", name)->GetValueAsBool());
        EXPECT_FALSE(other->FindProperty("Use Curve", name)->GetValueAsBool());
    }
    // Index 5 is one past the last of the five names and gives an empty name. "Life Time" is a
    // parameter of the particle but has no curves, so asking for them gives an empty list instead
    // of null entries.
    EXPECT_EQ(m_particle->GetCurveParameterName(5), "");
    EXPECT_EQ(m_particle->GetCurves("Life Time"), CurveList());
}

// The number of curve slots is fixed by the parameter, not by the list passed in. "Gravity" has
// two: {a, b, c} is cut to {a, b}, and {c} is filled up to {c, null}, which also removes the b set
// before.
TEST_F(ParticleClassesTest, SetCurvesTakesOneCurvePerComponent)
{
    const auto a = std::make_shared<CCatmulRomSpline>("", "a");
    const auto b = std::make_shared<CCatmulRomSpline>("", "b");
    const auto c = std::make_shared<CCatmulRomSpline>("", "c");
    // CurveList(4) holds four null pointers: the slots exist before a curve is set, so callers
    // have to expect null entries.
    EXPECT_EQ(m_particle->GetCurves("Color"), CurveList(4));
    m_particle->SetCurves("Gravity", {a, b, c});
    EXPECT_EQ(m_particle->GetCurves("Gravity"), (CurveList{a, b}));
    m_particle->SetCurves("Gravity", {c});
    EXPECT_EQ(m_particle->GetCurves("Gravity"), (CurveList{c, nullptr}));
    // Other names change nothing.
    m_particle->SetCurves("Life Time", {a});
    EXPECT_EQ(m_particle->GetCurves("Life Time"), CurveList());
    EXPECT_EQ(m_particle->GetCurves("Size"), CurveList(2));
}

// An emitter answers the same curve calls as a particle, but with nothing: count zero, an empty
// name, and SetCurves has no effect. The root's mode is read both as a property and through its
// getter, and both give 1.
TEST_F(ParticleClassesTest, EmittersHaveNoCurveParameters)
{
    EXPECT_EQ(m_emitter->GetCurveParameterCount(), 0u);
    EXPECT_EQ(m_emitter->GetCurveParameterName(0), "");
    m_emitter->SetCurves("Color", {std::make_shared<CCatmulRomSpline>("", "a")});
    EXPECT_EQ(m_emitter->GetCurves("Color"), CurveList());
    EXPECT_EQ(m_root->FindProperty("Particle effect mode", "")->GetValueAsInt(), 1);
    EXPECT_EQ(std::dynamic_pointer_cast<CParticleSystem>(m_root)->GetEffectMode(), 1);
}

// ---- The effect manager

namespace
{
// Fixture for tests that need the effect manager. It puts a file system over a "Game" folder in a
// temporary directory, adds a curve manager and then creates the manager, so both services are in
// their slots by then.
class EffectManagerTest : public testing::Test
{
protected:
    void SetUp() override
    {
        StartEffectClasses();
        ASSERT_NE(CKelm::CreateCore(), nullptr);
        fs::create_directories(m_dir.Path() / "Game");
        const auto fileSystem = Tarvo::Test::MakeFileSystem(m_dir / "Game");
        ASSERT_NE(fileSystem, nullptr);
        CKelm::GetServiceSlots().fileSystem = fileSystem;
        CKelm::GetServiceSlots().curveManager = std::make_shared<CCurveManager>();
        CEffectManager::CreateInstance();
    }
    void TearDown() override
    {
        // The manager goes first, while the services and the core still exist. Instances it keeps
        // can own an editor tree, and those objects have to be gone before the live object count
        // is checked.
        CEffectManager::ReleaseInstance();
        CKelm::ReleaseServiceSlots();
        CKelm::DestroyCore();
        EXPECT_EQ(CHierarchyObject::GetLiveObjectCount(), 0);
    }

    // Saves an effect with the emitters of those names (and one object that is not an emitter).
    void SaveEffect(const std::string& fileName, const std::vector<std::string>& emitters)
    {
        // Each name gives an emitter and a particle object of that name below it, and "Marker"
        // comes last under the root. Two names therefore give three root children: 0 and 1 are
        // emitters, 2 is not. The frequency 12.5 differs from the default of 10, so a loaded value
        // can be told from an untouched one.
        const std::shared_ptr<CHierarchy> hierarchy = CreateHierarchy(true);
        const auto root = hierarchy->CreateObject("fx", "CParticleSystem", nullptr);
        for (const std::string& name : emitters)
        {
            const auto emitter = hierarchy->CreateObject(name, "CEmitter2D", root);
            emitter->FindProperty("Texture", "")->SetValue(name + ".png");
            emitter->FindProperty("Particle Frequency", "")->SetValue(12.5f);
            hierarchy->CreateObject(name, "CParticle2D", emitter);
        }
        hierarchy->CreateObject("Marker", "CHierarchyObject", root);
        // Written into the folder the fixture's file system was made for, which lets the tests ask
        // for the effect by its bare file name.
        EXPECT_TRUE(ParticleEffectFiles::Save(hierarchy, (m_dir.Path() / "Game").string(), fileName));
        hierarchy->Finalize();
    }

    // A member of the fixture, so the directory outlives the test body and TearDown.
    Tarvo::Test::TempDir m_dir;
};
} // namespace

// CreateInstance keeps a manager that already exists; only after ReleaseInstance does it make
// another.
TEST_F(EffectManagerTest, OneManagerPerProcess)
{
    // This reference keeps the first manager alive to the end of the test. Without it the new
    // manager could be placed at the same address, and the last comparison would mean nothing.
    const std::shared_ptr<CEffectManager> manager = CEffectManager::GetInstance();
    ASSERT_NE(manager, nullptr);
    CEffectManager::CreateInstance();
    EXPECT_EQ(CEffectManager::GetInstance(), manager);
    CEffectManager::ReleaseInstance();
    EXPECT_EQ(CEffectManager::GetInstance(), nullptr);
    CEffectManager::CreateInstance();
    EXPECT_NE(CEffectManager::GetInstance(), manager);
}

// Follows one effect from file to instance: the first request reads the file and fills the
// records, later requests return the same instance, and the core then lists the effect's resource
// files from it.
TEST_F(EffectManagerTest, EditableEffectFillsTheInstanceAndIsKept)
{
    SaveEffect("spark.kelm_effect", {"Smoke", "Sparks"});
    const std::shared_ptr<CEffectManager> manager = CEffectManager::GetInstance();
    const std::shared_ptr<CEffectInstance2D> instance = manager->GetEffectInstance("spark.kelm_effect", true);
    ASSERT_NE(instance, nullptr);
    // The instance is named after the file without its extension, which is why two different
    // extensions can lead to it further down.
    EXPECT_EQ(instance->GetName(), "spark");
    // One record per child of the root, whatever its class; the emitters filled theirs.
    ASSERT_EQ(instance->GetEmitterCount(), 3u);
    EXPECT_EQ(instance->GetEmitter(0).texture, "Smoke.png");
    EXPECT_EQ(instance->GetEmitter(1).texture, "Sparks.png");
    EXPECT_EQ(instance->GetEmitter(1).particleFrequency, 12.5f);
    // Record 2 belongs to "Marker", which is no emitter, so its texture is still the empty
    // default.
    EXPECT_EQ(instance->GetEmitter(2).texture, "");

    // Kept: the file is not read again; the other extension finds the same key.
    fs::remove(m_dir.Path() / "Game" / "spark.kelm_effect");
    // With the file deleted, getting the same pointer back can only come from what the manager
    // holds. The count of one shows that the second extension added no entry.
    EXPECT_EQ(manager->GetEffectInstance("spark.kelm_effect", true), instance);
    EXPECT_EQ(manager->GetEffectInstance("spark.tarvoeffect", true), instance);
    EXPECT_EQ(manager->GetInstanceCount(), 1u);

    // The resource files of the effect: the emitters' textures.
    std::vector<std::string> files;
    ASSERT_TRUE(CKelm::GetCurrent()->GetResourceFiles("spark.kelm_effect", files));
    // The textures come in the order of the root's children, and the record with no texture adds
    // no entry.
    EXPECT_EQ(files, (std::vector<std::string>{"Smoke.png", "Sparks.png"}));
}

// Two cases that must be kept apart by callers: an empty name gives null, while a name whose file
// is missing gives a valid instance with no emitters and a log message that names the file.
TEST_F(EffectManagerTest, MissingEffectsGiveAnEmptyInstance)
{
    const std::shared_ptr<CEffectManager> manager = CEffectManager::GetInstance();
    EXPECT_EQ(manager->GetEffectInstance("", true), nullptr);
    Tarvo::Test::LogCapture log;
    const std::shared_ptr<CEffectInstance2D> none = manager->GetEffectInstance("none.kelm_effect", true);
    ASSERT_NE(none, nullptr);
    EXPECT_EQ(none->GetEmitterCount(), 0u);
    EXPECT_TRUE(log.Contains("none.kelm_effect"));
    // Not retried once the file exists.
    SaveEffect("none.kelm_effect", {"Late"});
    // The empty instance was kept under its name, so the file saved since is not looked at and the
    // emitter "Late" does not appear.
    EXPECT_EQ(manager->GetEffectInstance("none.kelm_effect", true), none);
    EXPECT_EQ(none->GetEmitterCount(), 0u);
}

// A tree read by an editor binds to the instance of its root's name and
// appends one record per child after those the instance holds: the two
// emitters fill records 0 and 1 (the third child is no emitter and leaves
// record 2 as it was), the appended ones stay at their defaults.
TEST_F(EffectManagerTest, ATreeReadByNameAppendsARecordPerChildAfterThoseHeld)
{
    SaveEffect("held.kelm_effect", {"Smoke", "Sparks"});
    const std::shared_ptr<CEffectManager> manager = CEffectManager::GetInstance();
    // With false as the second argument the instance starts without records, although a file of
    // that name exists. The three records added below therefore get the indices 0 to 2.
    const std::shared_ptr<CEffectInstance2D> instance = manager->GetEffectInstance("held", false);
    ASSERT_NE(instance, nullptr);
    for (int i = 0; i < 3; ++i)
        instance->GetEmitter(instance->AddEmitter()).texture = "old" + std::to_string(i) + ".png";
    const std::shared_ptr<IHierarchy> tree = ParticleEffectFiles::Load("held.kelm_effect", false, false);
    ASSERT_NE(tree, nullptr);
    const auto root = std::dynamic_pointer_cast<CParticleSystem>(tree->GetRoot());
    ASSERT_NE(root, nullptr);
    // SaveEffect named the root "fx", yet the loaded tree is bound to "held": the file's name
    // without its extension decides which instance it meets.
    EXPECT_EQ(root->GetBoundInstance(), instance);
    ASSERT_EQ(instance->GetEmitterCount(), 6u);
    const std::vector<std::string> textures = {"Smoke.png", "Sparks.png", "old2.png", "", "", ""};
    for (uint32_t i = 0; i < 6; ++i)
        EXPECT_EQ(instance->GetEmitter(i).texture, textures[i]) << i;
    tree->Finalize();
    EXPECT_EQ(instance->GetEmitterCount(), 6u) << "releasing the tree keeps the records";
}

// ---- Descriptor objects bound to an instance

namespace
{
// An instance of three emitters told apart by their frequencies 1, 2, 3.
std::shared_ptr<CEffectInstance2D> ThreeEmitters(CEffectManager& manager, const std::string& name)
{
    // No file exists for these names; the instance is filled by hand. Record 1, for example, gets
    // frequency 2, texture "t1.png" and life time 1.0, so a value that lands in the wrong record
    // is noticed.
    const std::shared_ptr<CEffectInstance2D> instance = manager.GetEffectInstance(name, false);
    for (int i = 0; i < 3; ++i)
    {
        SEmitterDescriptor& e = instance->GetEmitter(instance->AddEmitter());
        e.particleFrequency = float(i + 1);
        e.texture = "t" + std::to_string(i) + ".png";
        e.lifeTime.value = 0.5f * float(i + 1);
    }
    instance->GetEffectDescriptor().offsetStartTime = 0.75f;
    return instance;
}

// Gives the frequencies in record order. As each record has its own frequency, one comparison
// shows the order after a move, the gap after a removal and the default value after an addition.
std::vector<float> Frequencies(const CEffectInstance2D& instance)
{
    std::vector<float> list;
    for (uint32_t i = 0; i < instance.GetEmitterCount(); ++i)
        list.push_back(instance.GetEmitter(i).particleFrequency);
    return list;
}
} // namespace

// The editor tree is built from the records: one emitter per record, each with one particle
// object. Asking again returns the same tree.
TEST_F(EffectManagerTest, BindingATreeFillsTheObjectsFromTheRecords)
{
    const std::shared_ptr<CEffectManager> manager = CEffectManager::GetInstance();
    const std::shared_ptr<CEffectInstance2D> instance = ThreeEmitters(*manager, "fx/three");
    const std::shared_ptr<IHierarchy> tree = instance->GetEditorHierarchy();
    ASSERT_NE(tree, nullptr);
    EXPECT_EQ(instance->GetEditorHierarchy(), tree);
    const std::shared_ptr<IHierarchyObject> root = tree->GetRoot();
    ASSERT_NE(root, nullptr);
    EXPECT_FLOAT_EQ(root->FindProperty("Offset Start Time", "")->GetValueAsFloat(), 0.75f);
    ASSERT_EQ(root->GetChildCount(), 3);
    // Building the tree neither appends records nor overwrites them. Reading a tree from a file
    // differs in this, as there each child of the root appends a record.
    EXPECT_EQ(Frequencies(*instance), (std::vector<float>{1, 2, 3}));
    // Children of one parent get distinct names: the first is plain, the next ones carry _1 and
    // _2.
    const char* names[] = {"Emitter", "Emitter_1", "Emitter_2"};
    for (int i = 0; i < 3; ++i)
    {
        const std::shared_ptr<IHierarchyObject> emitter = root->GetChild(i);
        EXPECT_EQ(emitter->GetName(), names[i]);
        EXPECT_FLOAT_EQ(emitter->FindProperty("Particle Frequency", "")->GetValueAsFloat(), float(i + 1));
        EXPECT_EQ(emitter->FindProperty("Texture", "")->GetValueAsString(), "t" + std::to_string(i) + ".png");
        ASSERT_EQ(emitter->GetChildCount(), 1);
        const std::shared_ptr<IHierarchyObject> particle = emitter->GetChild(0);
        EXPECT_EQ(particle->GetName(), names[i]);
        // An emitter and its particle object show two parts of one record. The frequency is found
        // on the emitter, the life time on the particle object below it.
        EXPECT_FLOAT_EQ(particle->FindProperty("Value", "Life Time")->GetValueAsFloat(), 0.5f * float(i + 1));
    }
    // Renaming an emitter renames its particle object.
    EXPECT_TRUE(root->GetChild(1)->Rename("Glow"));
    EXPECT_EQ(root->GetChild(1)->GetChild(0)->GetName(), "Glow");
    // The tree goes with the instance (the fixture checks that no object is left).
}

// Runs edits, moves, a removal and an addition on one tree in sequence, so each expected list
// starts from the one before. The rule under test is that root child i always stands for record i.
TEST_F(EffectManagerTest, EditsChangeTheRecordAtTheChildIndex)
{
    const std::shared_ptr<CEffectManager> manager = CEffectManager::GetInstance();
    const std::shared_ptr<CEffectInstance2D> instance = ThreeEmitters(*manager, "fx/edit");
    const std::shared_ptr<IHierarchy> tree = instance->GetEditorHierarchy();
    const auto root = std::dynamic_pointer_cast<CParticleSystem>(tree->GetRoot());
    ASSERT_NE(root, nullptr);

    // A property of the second emitter: only record 1, one version step.
    int32_t version = instance->GetVersion();
    EXPECT_TRUE(root->GetChild(1)->FindProperty("Particle Frequency", "")->SetValue(20.0f));
    EXPECT_EQ(Frequencies(*instance), (std::vector<float>{1, 20, 3}));
    EXPECT_EQ(instance->GetVersion(), version + 1);
    // A parameter's property copies the whole parameter.
    EXPECT_TRUE(root->GetChild(0)->FindProperty("Min", "Initial Speed")->SetValue(0.25f));
    EXPECT_EQ(instance->GetEmitter(0).initialSpeed.min, 0.25f);
    // The maximum was not edited; 1.0 is the object's own value, copied along with the new
    // minimum.
    EXPECT_EQ(instance->GetEmitter(0).initialSpeed.max, 1.0f);
    // The particle object's parameters, and the root's.
    EXPECT_TRUE(root->GetChild(2)->GetChild(0)->FindProperty("Per Axis", "Dump Force")->SetValue(false));
    // The property is found under "Dump Force", but in the record the flag is a member of its own
    // beside that parameter.
    EXPECT_FALSE(instance->GetEmitter(2).perAxis);
    EXPECT_TRUE(root->GetChild(2)->GetChild(0)->FindProperty("Value", "Gravity")->SetValue(vec2(0, 98)));
    EXPECT_EQ(instance->GetEmitter(2).gravity.value, vec2(0, 98));
    EXPECT_TRUE(root->FindProperty("Particles GenMap", "")->SetValue("map.png"));
    EXPECT_EQ(instance->GetEffectDescriptor().genMapName, "map.png");

    // Moves keep record index equal to child index.
    version = instance->GetVersion();
    EXPECT_TRUE(root->MoveChildUp(root->GetChild(1)));
    // Child 1 moved up, so {1, 20, 3} became {20, 1, 3}: the record travels with its object and
    // keeps the edited value.
    EXPECT_EQ(Frequencies(*instance), (std::vector<float>{20, 1, 3}));
    EXPECT_GT(instance->GetVersion(), version);
    // The first child cannot go up and the last cannot go down; both calls return false and leave
    // the order alone.
    EXPECT_FALSE(root->MoveChildUp(root->GetChild(0)));
    EXPECT_FALSE(root->MoveChildDown(root->GetChild(2)));
    EXPECT_TRUE(root->GetChild(2)->MoveUp()); // through the object's own move
    // The third child moved up by its own method, not the root's, and the records still followed:
    // {20, 1, 3} became {20, 3, 1}.
    EXPECT_EQ(Frequencies(*instance), (std::vector<float>{20, 3, 1}));
    // Compares every object with the record at its index. The lists above show only the records,
    // so this is what proves that both sides moved together.
    for (int i = 0; i < root->GetChildCount(); ++i)
        EXPECT_FLOAT_EQ(root->GetChild(i)->FindProperty("Particle Frequency", "")->GetValueAsFloat(),
                        instance->GetEmitter(uint32_t(i)).particleFrequency);

    // Removing the middle emitter; adding one appends a default record.
    tree->DestroyObject(root->GetChild(1));
    EXPECT_EQ(Frequencies(*instance), (std::vector<float>{20, 1}));
    const auto added = tree->CreateObject("New", "CEmitter2D", root);
    ASSERT_NE(added, nullptr);
    // The new emitter's record comes last and has the default frequency 10. The edit below reaches
    // index 2, so the added object is bound without a further call.
    EXPECT_EQ(Frequencies(*instance), (std::vector<float>{20, 1, 10}));
    EXPECT_TRUE(added->FindProperty("Particle Frequency", "")->SetValue(7.0f));
    EXPECT_EQ(Frequencies(*instance), (std::vector<float>{20, 1, 7}));
    tree->Finalize();
}

// An edit copies the one member it changed (a whole parameter for a
// parameter's property): what the record got from elsewhere meanwhile stays.
TEST_F(EffectManagerTest, AnEditCopiesOnlyTheChangedMember)
{
    const std::shared_ptr<CEffectManager> manager = CEffectManager::GetInstance();
    const std::shared_ptr<CEffectInstance2D> instance = ThreeEmitters(*manager, "fx/member");
    const std::shared_ptr<IHierarchy> tree = instance->GetEditorHierarchy();
    const std::shared_ptr<IHierarchyObject> emitter = tree->GetRoot()->GetChild(1);
    // A reference to the live record. Writing through it goes past the objects, so record and
    // emitter now differ on purpose, and any member that an edit copies needlessly would fall back
    // to the emitter's value.
    SEmitterDescriptor& record = instance->GetEmitter(1);
    record.texture = "elsewhere.png";
    record.maxParticles = 7;
    record.initialSpeed.value = 5.0f;

    EXPECT_TRUE(emitter->FindProperty("Particle Frequency", "")->SetValue(20.0f));
    EXPECT_EQ(record.particleFrequency, 20.0f);
    EXPECT_EQ(record.texture, "elsewhere.png");
    EXPECT_EQ(record.maxParticles, 7);
    EXPECT_EQ(record.initialSpeed.value, 5.0f);

    // "Max" belongs to "Initial Speed", so the whole parameter is copied: the record's value goes
    // from 5 back to the emitter's 1, while texture and particle limit, which lie outside the
    // parameter, keep what was written above.
    EXPECT_TRUE(emitter->FindProperty("Max", "Initial Speed")->SetValue(3.0f));
    EXPECT_EQ(record.initialSpeed.value, 1.0f); // the object's whole parameter
    EXPECT_EQ(record.initialSpeed.max, 3.0f);
    EXPECT_EQ(record.texture, "elsewhere.png");
    EXPECT_EQ(record.maxParticles, 7);
    tree->Finalize();
}

// A particle object's edit copies the parameter the property belongs to
// ("Per Axis" goes with "Dump Force"); the record's other parameters stay.
TEST_F(EffectManagerTest, AParticleEditCopiesOnlyItsParameter)
{
    const std::shared_ptr<CEffectManager> manager = CEffectManager::GetInstance();
    const std::shared_ptr<CEffectInstance2D> instance = ThreeEmitters(*manager, "fx/particle-member");
    const std::shared_ptr<IHierarchy> tree = instance->GetEditorHierarchy();
    const std::shared_ptr<IHierarchyObject> particle = tree->GetRoot()->GetChild(1)->GetChild(0);
    SEmitterDescriptor& record = instance->GetEmitter(1);
    // Four parameters of the record are changed behind the particle object's back. Each must
    // survive an edit of another parameter, and only the last is replaced, once "Dump Force"
    // itself is edited.
    record.gravity.value = vec2(0, 50);
    record.lifeTime.value = 9.0f;
    record.color.useRandom = true;
    record.dumpForce.min = vec2(4, 4);

    int32_t version = instance->GetVersion();
    EXPECT_TRUE(particle->FindProperty("Value", "Size")->SetValue(vec2(3, 4)));
    EXPECT_EQ(record.size.value, vec2(3, 4));
    EXPECT_EQ(record.gravity.value, vec2(0, 50));
    EXPECT_EQ(record.lifeTime.value, 9.0f);
    EXPECT_TRUE(record.color.useRandom);
    EXPECT_EQ(record.dumpForce.min, vec2(4, 4));
    // One edit is one version step, even though a whole parameter was copied.
    EXPECT_EQ(instance->GetVersion(), version + 1);

    version = instance->GetVersion();
    // This edit writes two members of the record: the flag itself and the dump force parameter,
    // whose minimum returns from (4, 4) to the object's (0, 0).
    EXPECT_TRUE(particle->FindProperty("Per Axis", "Dump Force")->SetValue(false));
    EXPECT_FALSE(record.perAxis);
    EXPECT_EQ(record.dumpForce.min, vec2(0, 0)); // the object's whole parameter
    EXPECT_EQ(record.gravity.value, vec2(0, 50));
    EXPECT_EQ(record.lifeTime.value, 9.0f);
    EXPECT_EQ(instance->GetVersion(), version + 1);
    tree->Finalize();
}

// Curves are handed on as shared pointers, so record and particle object refer to the same curve.
// The comparisons are therefore of pointers, not of knots.
TEST_F(EffectManagerTest, CurvesAreSharedWithTheRecord)
{
    const std::shared_ptr<CEffectManager> manager = CEffectManager::GetInstance();
    const std::shared_ptr<CEffectInstance2D> instance = ThreeEmitters(*manager, "fx/curves");
    const std::shared_ptr<IHierarchy> tree = instance->GetEditorHierarchy();
    const auto particle = std::dynamic_pointer_cast<CParticle2D>(tree->GetRoot()->GetChild(0)->GetChild(0));
    ASSERT_NE(particle, nullptr);
    const auto a = std::make_shared<CCatmulRomSpline>("", "a");
    const auto b = std::make_shared<CCatmulRomSpline>("", "b");
    particle->SetCurves("Gravity", {a, b});
    EXPECT_EQ(instance->GetEmitter(0).gravity.curves[0], a);
    EXPECT_EQ(instance->GetEmitter(0).gravity.curves[1], b);
    EXPECT_EQ(particle->GetCurves("Gravity"), (CurveList{a, b}));
    // A short vector clears the rest.
    particle->SetCurves("Gravity", {b});
    EXPECT_EQ(instance->GetEmitter(0).gravity.curves[1], nullptr);

    // Fills just the null slots. "Gravity" stands at {b, null} here, so b stays in slot 0, while
    // all four slots of "Color" get a new curve with a single knot at (0, 0).
    particle->CreateMissingCurves();
    const CurveList colour = particle->GetCurves("Color");
    ASSERT_EQ(colour.size(), 4u);
    for (const std::shared_ptr<ICurve>& curve : colour)
    {
        ASSERT_NE(curve, nullptr);
        EXPECT_EQ(curve->GetKnotCount(), 1u);
        EXPECT_EQ(curve->GetKnot(0), vec2(0, 0));
    }
    // Each slot needs a curve of its own; with a shared one, editing one colour component would
    // change another.
    EXPECT_NE(colour[0], colour[1]);
    EXPECT_EQ(instance->GetEmitter(0).color.curves[3], colour[3]);
    EXPECT_EQ(instance->GetEmitter(0).gravity.curves[0], b); // present curves stay
    EXPECT_EQ(instance->GetEmitter(1).color.curves[0], nullptr);
    tree->Finalize();
}

// On an unbound emitter an edit still succeeds and changes the object; the missing record is
// reported in the log and not through the return value. The text searched for must match the
// logged message letter for letter.
TEST_F(ParticleClassesTest, EditsOfAnUnboundTreeAreErrors)
{
    Tarvo::Test::LogCapture log;
    EXPECT_TRUE(m_emitter->FindProperty("Duration", "")->SetValue(3.0f));
    EXPECT_TRUE(log.Contains("Failed to get emitter descritptor!"));
    EXPECT_EQ(m_emitter->GetEmitterDescriptor(), nullptr);
    EXPECT_FLOAT_EQ(m_emitter->GetValues().duration, 3.0f); // the object itself changed
}

// An unbound root still changes its children: adding one is silent, a move
// that happens and a removal each log their error, a move that cannot happen
// logs nothing; a change of the root's own property has no record to feed.
TEST_F(ParticleClassesTest, StructuralChangesOfAnUnboundRootAreMadeAndLogged)
{
    const auto root = std::dynamic_pointer_cast<CParticleSystem>(m_root);
    ASSERT_NE(root, nullptr);
    {
        Tarvo::Test::LogCapture log;
        ASSERT_NE(m_hierarchy->CreateObject("F", "CEmitter2D", m_root), nullptr);
        ASSERT_NE(m_hierarchy->CreateObject("G", "CEmitter2D", m_root), nullptr);
        EXPECT_EQ(log.Count("Failed to get effect instance!"), 0u);
    }
    // Joins the one-letter names of the root's children in their present order, so a whole
    // arrangement can be compared as a short string.
    const auto names = [&]
    {
        std::string list;
        for (int i = 0; i < root->GetChildCount(); ++i)
            list += root->GetChild(i)->GetName();
        return list;
    };
    ASSERT_EQ(names(), "EFG");
    // One step of the move sequence: direction, index of the child at that moment, whether the
    // move should happen, and the order afterwards.
    struct SMove
    {
        bool up;
        int child;
        bool moved;
        const char* after;
    };
    // The steps share one tree, so their order matters. Child 1 going up turns "EFG" into "FEG",
    // the next two are refused at the ends, and child 0 going down restores "EFG".
    for (const SMove& move : {SMove{true, 1, true, "FEG"}, SMove{true, 0, false, "FEG"}, SMove{false, 2, false, "FEG"},
                              SMove{false, 0, true, "EFG"}})
    {
        SCOPED_TRACE(std::string(move.up ? "up " : "down ") + std::to_string(move.child));
        Tarvo::Test::LogCapture log;
        const std::shared_ptr<IHierarchyObject> child = root->GetChild(move.child);
        EXPECT_EQ(move.up ? root->MoveChildUp(child) : root->MoveChildDown(child), move.moved);
        EXPECT_EQ(names(), move.after);
        // The error count tells a move that was made without an instance (one message) from a move
        // that was refused (none).
        EXPECT_EQ(log.Count("Failed to get effect instance!"), move.moved ? 1u : 0u);
    }
    {
        Tarvo::Test::LogCapture log;
        m_hierarchy->DestroyObject(root->GetChild(1));
        EXPECT_EQ(names(), "EG");
        EXPECT_EQ(log.Count("Failed to get effect instance!"), 1u);
    }
    {
        Tarvo::Test::LogCapture log;
        EXPECT_TRUE(root->FindProperty("Offset Start Time", "")->SetValue(0.5f));
        // A property change logs a different message from the moves and removals above, so the two
        // kinds of failure can be told apart in the log.
        EXPECT_EQ(log.Count("Failed to get emitter descritptor!"), 1u);
        EXPECT_EQ(root->GetBoundInstance(), nullptr);
        EXPECT_EQ(root->GetEffectDescriptor(), nullptr);
        EXPECT_EQ(root->GetEmitterDescriptor(0), nullptr);
    }
}

// ---- Editing rules, visibility and marks

namespace
{
// Note the swapped order: prefix before name here, name before prefix in FindProperty. A property
// that does not exist fails the test and then counts as shown, which avoids using a null pointer.
bool HiddenFromEditor(const std::shared_ptr<IHierarchyObject>& object, const char* prefix, const char* name)
{
    const std::shared_ptr<IProperty> property = object->FindProperty(name, prefix);
    EXPECT_NE(property, nullptr) << prefix << "." << name;
    return property && property->IsHiddenInEditor();
}

// The parameter fields an editor shows, as 'V'alue, 'm'in, 'M'ax, 'R'andom
// ("Use Random") and 'P'roportional random, in that order ('-' hidden).
std::string Shown(const std::shared_ptr<IHierarchyObject>& object, const char* prefix)
{
    // Builds the string by walking names and letters with one index, so the two lists must stay in
    // the same order. A random parameter with one component gives "-mMR-", a fixed one "V--R-".
    std::string shown;
    const char letters[] = "VmMRP";
    int i = 0;
    for (const char* name : {"Value", "Min", "Max", "Use Random", "Proportional Random"})
    {
        shown += HiddenFromEditor(object, prefix, name) ? '-' : letters[i];
        ++i;
    }
    return shown;
}
} // namespace

TEST_F(EffectManagerTest, EditorRulesHideTheParameterFieldsThatMeanNothing)
{
    const std::shared_ptr<CEffectManager> manager = CEffectManager::GetInstance();
    const std::shared_ptr<CEffectInstance2D> instance = ThreeEmitters(*manager, "fx/rules");
    // The first emitter is a point with fixed and random parameters; the
    // others keep a custom direction, and their own states.
    for (uint32_t i = 0; i < instance->GetEmitterCount(); ++i)
    {
        // Set before the tree is first asked for, because binding fills the objects from the
        // records and the rules are then applied to these states.
        SEmitterDescriptor& record = instance->GetEmitter(i);
        record.shape = i == 0 ? kShapePoint : kShapeCircle;
        record.initialDirectionType = i == 0 ? kDirectionOutside : kDirectionCustom;
        record.initialDirection.useRandom = false;
        record.initialSpeed.useRandom = i != 0;
        record.lifeTime.useRandom = true;
        record.size.useRandom = false;
        record.color.useRandom = true;
    }
    // Binding the editable tree refreshes the objects, which apply the rules.
    const std::shared_ptr<IHierarchy> tree = instance->GetEditorHierarchy();
    ASSERT_NE(tree, nullptr);
    const std::shared_ptr<IHierarchyObject> emitter = tree->GetRoot()->GetChild(0);
    const std::shared_ptr<IHierarchyObject> particle = emitter->GetChild(0);
    ASSERT_NE(particle, nullptr);

    // A fixed parameter shows its value and the "Use Random" switch; minimum and maximum would
    // have no effect.
    EXPECT_EQ(Shown(emitter, "Initial Speed"), "V--R-");
    EXPECT_TRUE(HiddenFromEditor(emitter, "", "Initial Direction Type")) << "a point has no direction type";
    // Each emitter keeps its own state; the class's fields are not touched.
    const std::shared_ptr<IHierarchyObject> second = tree->GetRoot()->GetChild(1);
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(Shown(second, "Initial Speed"), "-mMR-");
    EXPECT_FALSE(HiddenFromEditor(second, "", "Initial Direction Type"));
    EXPECT_EQ(Shown(second, "Initial Direction"), "V--R-");
    // Hiding is a state of the single object's property. Setting the flag on the field would hide
    // the property on every emitter, including the second one, which has to show it.
    EXPECT_FALSE(emitter->FindProperty("Initial Direction Type", "")->HasFieldFlags(kFieldHidden));
    EXPECT_EQ(Shown(emitter, "Initial Direction"), "-----") << "only a custom direction has one";
    // Life time is random but has one component, so "Proportional Random" stays hidden, unlike for
    // "Color" below.
    EXPECT_EQ(Shown(particle, "Life Time"), "-mMR-");
    EXPECT_EQ(Shown(particle, "Rotation Speed"), "V--R-");
    EXPECT_EQ(Shown(particle, "Size"), "V--R-");
    EXPECT_EQ(Shown(particle, "Color"), "-mMRP") << "several components keep proportions";
    EXPECT_EQ(Shown(particle, "Gravity"), "V--R-");
    EXPECT_EQ(Shown(particle, "Dump Force"), "V--R-");
    // These switches are not among the five fields the rules work on, so they stay visible whether
    // their parameter is fixed or random.
    for (const auto& [prefix, name] :
         {std::pair{"Color", "Use Curve"}, {"Size", "Use Curve"}, {"Dump Force", "Per Axis"}})
        EXPECT_FALSE(HiddenFromEditor(particle, prefix, name)) << prefix << "." << name;

    // Edits apply the rule they touch and change no other value.
    EXPECT_TRUE(emitter->FindProperty("Shape", "")->SetValue(int(kShapeCircle)));
    // Leaving the point shape brings the direction type back with the value it had while hidden,
    // which is still the outside direction.
    EXPECT_FALSE(HiddenFromEditor(emitter, "", "Initial Direction Type"));
    EXPECT_EQ(instance->GetEmitter(0).initialDirectionType, kDirectionOutside);
    EXPECT_TRUE(emitter->FindProperty("Initial Direction Type", "")->SetValue(int(kDirectionCustom)));
    EXPECT_EQ(Shown(emitter, "Initial Direction"), "V--R-");
    EXPECT_TRUE(emitter->FindProperty("Use Random", "Initial Direction")->SetValue(true));
    EXPECT_EQ(Shown(emitter, "Initial Direction"), "-mMR-");
    EXPECT_TRUE(emitter->FindProperty("Use Random", "Initial Speed")->SetValue(true));
    EXPECT_EQ(Shown(emitter, "Initial Speed"), "-mMR-");
    EXPECT_TRUE(emitter->FindProperty("Initial Direction Type", "")->SetValue(int(kDirectionInside)));
    // Another direction type hides all five fields again, although "Use Random" was just switched
    // on; the direction type outweighs the random switch.
    EXPECT_EQ(Shown(emitter, "Initial Direction"), "-----");
    EXPECT_TRUE(particle->FindProperty("Use Random", "Size")->SetValue(true));
    EXPECT_EQ(Shown(particle, "Size"), "-mMRP");
    EXPECT_TRUE(particle->FindProperty("Use Random", "Life Time")->SetValue(false));
    EXPECT_EQ(Shown(particle, "Life Time"), "V--R-");
    EXPECT_TRUE(instance->GetEmitter(0).initialDirection.useRandom) << "the rules never change a value";
    EXPECT_TRUE(instance->GetEmitter(0).size.useRandom);
    tree->Finalize();
}

// For a bound emitter both calls raise the version by one, and the getter answers true after
// either of them. The log must hold no message about a missing record, since this emitter has one.
TEST_F(EffectManagerTest, EmitterVisibilityOnlyStepsTheVersion)
{
    const std::shared_ptr<CEffectManager> manager = CEffectManager::GetInstance();
    const std::shared_ptr<CEffectInstance2D> instance = ThreeEmitters(*manager, "fx/visible");
    const std::shared_ptr<IHierarchy> tree = instance->GetEditorHierarchy();
    const auto emitter = std::dynamic_pointer_cast<CEmitter2D>(tree->GetRoot()->GetChild(1));
    ASSERT_NE(emitter, nullptr);
    const int32_t version = instance->GetVersion();
    Tarvo::Test::LogCapture log;
    emitter->SetEmitterVisible(false);
    EXPECT_EQ(instance->GetVersion(), version + 1);
    EXPECT_TRUE(emitter->GetEmitterVisible());
    emitter->SetEmitterVisible(true);
    EXPECT_EQ(instance->GetVersion(), version + 2);
    EXPECT_TRUE(emitter->GetEmitterVisible());
    EXPECT_FALSE(log.Contains("descritptor"));
    tree->Finalize();
}

TEST_F(ParticleClassesTest, AnUnboundEmitterIsVisibleAndSaysItHasNoRecord)
{
    // Setter and getter run in separate passes, each with its own log capture, so the message of
    // one cannot stand in for the other. Without a record the getter still answers true.
    for (const bool set : {true, false})
    {
        Tarvo::Test::LogCapture log;
        if (set)
            m_emitter->SetEmitterVisible(false);
        else
            EXPECT_TRUE(m_emitter->GetEmitterVisible());
        EXPECT_TRUE(log.Contains("Failed to get emitter descritptor!")) << set;
    }
}

TEST_F(EffectManagerTest, ParticleObjectsAreMarkedAndSavedMarked)
{
    SaveEffect("marks.kelm_effect", {"Spark"});
    const std::shared_ptr<IHierarchy> tree = ParticleEffectFiles::Load("marks.kelm_effect", false, true);
    ASSERT_NE(tree, nullptr);
    ASSERT_NE(tree->GetRoot(), nullptr);
    const std::shared_ptr<IHierarchyObject> emitter = tree->GetRoot()->GetChild(0);
    ASSERT_NE(emitter, nullptr);
    const std::shared_ptr<IHierarchyObject> particle = emitter->GetChild(0);
    ASSERT_NE(particle, nullptr);
    EXPECT_TRUE(particle->IsMarked());
    particle->SetMarked(false);
    EXPECT_TRUE(particle->IsMarked()) << "always, whatever was set";
    EXPECT_FALSE(emitter->IsMarked());
    // The file stores the mark as the objects answer it: the particle object
    // marked, the emitter not.
    std::vector<uint8_t> bytes;
    // The writer fills the byte vector, which is then searched as text to see what was really
    // stored and not what the objects answer.
    ASSERT_TRUE(ParticleEffectFiles::SaveToStream(tree, std::make_shared<CMemoryStreamWriter>(bytes)));
    const std::string text(bytes.begin(), bytes.end());
    const size_t particleAt = text.find("CLASSNAME=\"CParticle2D\"");
    ASSERT_NE(particleAt, std::string::npos) << text;
    // Cuts out the one tag that holds the class name, searching back to its opening and forward to
    // its closing bracket. This ties the mark to the particle object; elsewhere in the file it
    // would not count.
    const size_t start = text.rfind("<OBJECT", particleAt);
    const size_t end = text.find('>', particleAt);
    ASSERT_NE(start, std::string::npos);
    EXPECT_NE(text.substr(start, end - start).find("HIDDEN=\"1\""), std::string::npos) << text;
    // First and last occurrence are the same position, so the attribute occurs once in the whole
    // file and the emitter was written without it.
    EXPECT_EQ(text.find("HIDDEN"), text.rfind("HIDDEN")) << "the particle object alone: " << text;
    tree->Finalize();
}
