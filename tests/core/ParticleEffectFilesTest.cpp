// The editable particle effect form: XML size, hierarchy XML and the curve
// tail, through memory streams and through the engine's file system.
#include "core/Kelm.h"
#include "effects/ParticleEffectFiles.h"
#include "effects/Curve.h"
#include "effects/EffectManager.h"
#include "effects/EffectsClasses.h"
#include "effects/ParticleClasses.h"
#include "io/Config.h"
#include "io/FileSystemImpl.h"
#include "io/MemoryStream.h"
#include "reflection/ClassFieldImpl.h"
#include "reflection/ClassRegistration.h"
#include "reflection/Property.h"
#include "reflection/RttiSystem.h"
#include "scene/Hierarchy.h"
#include "scene/SceneClasses.h"

#include "support/LogCapture.h"
#include "support/TempDir.h"
#include "support/Bytes.h"
#include "support/FileSystem.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>

namespace Tarvo
{
// An emitter class with one curve parameter, "Speed", to show how emitter
// parameters are stored (the engine's own emitter has none).
class CSpeedEmitterForTest : public CEmitter2D
{
    TARVO_DECLARE_CLASS(CSpeedEmitterForTest, CEmitter2D)

public:
    uint32_t GetCurveParameterCount() const override { return 1; }
    const std::string& GetCurveParameterName(uint32_t) const override
    {
        // The caller gets a reference, so the string has to outlive the call; a function static
        // does that.
        static const std::string name = "Speed";
        return name;
    }

private:
    // Backs the property "Use Curve" under the prefix "Speed". The prefix matches the curve
    // parameter name, and the flag decides whether a "Speed" section is written for the emitter.
    bool m_speedUseCurve = false;
};

// Hierarchies create the class by the registered name "CEmitterWithSpeed", not by its C++ name, so
// MakeEffect and the expected class names use that one.
TARVO_IMPLEMENT_CLASS_NAMED(CSpeedEmitterForTest, "CEmitterWithSpeed", 0)

bool CSpeedEmitterForTest::RegisterFields(const std::shared_ptr<CClassTypeInfo>& type)
{
    type->AddField(CreateClassField("Speed", "Use Curve", &CSpeedEmitterForTest::m_speedUseCurve));
    return true;
}
} // namespace Tarvo

using namespace Tarvo;
namespace fs = std::filesystem;

namespace
{
using Tarvo::Test::Bytes;
using Tarvo::Test::PutS32;
using Tarvo::Test::PutString;
using Tarvo::Test::PutFloat;
using Tarvo::Test::GetS32;

// Registers the reflected classes once per process. The static holds the result, so later tests
// skip the work, and a failed registration fails each later test of the fixture as well.
void StartEffectClasses()
{
    static const bool started = []
    {
        RegisterReflectionClasses();
        RegisterSceneClasses();
        RegisterEffectsClasses();
        // The test's own emitter has to be known before the static types are registered below, or
        // CreateObject could not find it by name.
        CSpeedEmitterForTest::GetStaticTypeInfo();
        return CRTTISystem::Get()._RegisterStaticTypes();
    }();
    ASSERT_TRUE(started);
}

// Takes the prefix before the name, the reverse of FindProperty. SetBool(particle, "Size", "Use
// Curve", true) sets "Use Curve" in the group "Size". The asserts leave only this helper, so the
// calling test goes on after a failure.
void SetBool(const std::shared_ptr<IHierarchyObject>& object, const std::string& prefix, const std::string& name,
             bool value)
{
    const std::shared_ptr<IProperty> property = object->FindProperty(name, prefix);
    ASSERT_NE(property, nullptr) << prefix << "." << name;
    ASSERT_TRUE(property->SetValue(value));
}

// Builds a curve directly, with an empty package name and without the curve manager. That keeps
// the manager's count at zero, which lets tests tell which curves loading has made.
std::shared_ptr<ICurve> Spline(const std::string& name, std::initializer_list<vec2> knots)
{
    auto curve = std::make_shared<CCatmulRomSpline>("", name);
    for (const vec2& knot : knots)
        curve->AddKnot(knot);
    return curve;
}

// Gives the knots in index order for comparison with a literal list. A null curve gives an empty
// list, so where the difference matters the test also checks the pointer.
std::vector<vec2> KnotsOf(const std::shared_ptr<ICurve>& curve)
{
    std::vector<vec2> knots;
    for (uint32_t i = 0; curve && i < curve->GetKnotCount(); ++i)
        knots.push_back(curve->GetKnot(i));
    return knots;
}

// Sets up a core with a curve manager and an effect manager for each test, and owns the
// hierarchies the tests make. Since TearDown expects no live hierarchy objects, a test has to pass
// each tree it creates or loads through Keep.
class ParticleEffectFilesTest : public testing::Test
{
protected:
    void SetUp() override
    {
        StartEffectClasses();
        // The core comes first; the curve manager is then placed in its service slot, where
        // loading finds it when it needs a new curve.
        ASSERT_NE(CKelm::CreateCore(), nullptr);
        m_curves = std::make_shared<CCurveManager>();
        CKelm::GetServiceSlots().curveManager = m_curves;
        // Loaded effect trees bind to the manager's instances, as in the engine.
        CEffectManager::CreateInstance();
    }

    // Takes things down in reverse: trees first, while the managers and the core still exist, then
    // the managers, then the core. The last check catches objects that a test or the loader kept
    // alive.
    void TearDown() override
    {
        for (const std::shared_ptr<IHierarchy>& hierarchy : m_hierarchies)
            if (hierarchy)
                hierarchy->Finalize();
        m_hierarchies.clear();
        CEffectManager::ReleaseInstance();
        CKelm::ReleaseServiceSlots();
        CKelm::DestroyCore();
        EXPECT_EQ(CHierarchyObject::GetLiveObjectCount(), 0);
    }

    // Records the hierarchy for TearDown and hands it back, so calls can be wrapped in place. Null
    // is accepted, which lets a failed load go through it too.
    std::shared_ptr<IHierarchy> Keep(const std::shared_ptr<IHierarchy>& hierarchy)
    {
        m_hierarchies.push_back(hierarchy);
        return hierarchy;
    }

    // An effect "spark": a root of the given mode, an emitter of the given
    // class named "Emitter" and, unless empty, a particle object below it.
    struct SEffect
    {
        std::shared_ptr<IHierarchy> hierarchy;
        std::shared_ptr<IHierarchyObject> root, emitter, particle;
    };
    // The mode goes into the root's "Particle effect mode" property: in these tests 0 saves only
    // the XML and 1 adds the curve sections. Without a particle, the particle member stays null
    // and the tail holds the emitter's section alone.
    SEffect MakeEffect(int mode, const std::string& emitterClass = "CEmitter2D", bool withParticle = true)
    {
        SEffect effect;
        effect.hierarchy = Keep(CreateHierarchy(false));
        effect.hierarchy->SetName("spark");
        effect.root = effect.hierarchy->CreateObject("spark", "CParticleSystem", nullptr);
        EXPECT_NE(effect.root, nullptr);
        if (effect.root)
        {
            EXPECT_TRUE(effect.root->FindProperty("Particle effect mode", "")->SetValue(mode));
        }
        effect.emitter = effect.hierarchy->CreateObject("Emitter", emitterClass, effect.root);
        EXPECT_NE(effect.emitter, nullptr);
        // The particle object carries the same name as its emitter; they differ by class and by
        // place in the tree.
        if (withParticle)
            effect.particle = effect.hierarchy->CreateObject("Emitter", "CParticle2D", effect.emitter);
        return effect;
    }

    // Returns the stored form in memory. The check does not stop the test, so after a failed save
    // the caller gets whatever was written until then.
    static Bytes Save(const std::shared_ptr<IHierarchy>& hierarchy)
    {
        Bytes bytes;
        EXPECT_TRUE(ParticleEffectFiles::SaveToStream(hierarchy, std::make_shared<CMemoryStreamWriter>(bytes)));
        return bytes;
    }

    // Reads an effect from the caller's bytes, which the reader uses through a pointer; that is
    // why they are not taken as const. The result is null when the load fails, and it is kept for
    // TearDown either way.
    std::shared_ptr<IHierarchy> LoadBytes(Bytes& bytes, const char* name = "fx/spark.kelm_effect")
    {
        return Keep(ParticleEffectFiles::LoadFromStream(std::make_shared<CMemoryStreamReader>(&bytes, name), false,
                                                        false));
    }

    // Follows the fixed shape made by MakeEffect: root, first child, first child of that. The
    // hierarchy must have a root. A missing emitter or an object of another class gives null.
    static std::shared_ptr<CParticle2D> ParticleOf(const std::shared_ptr<IHierarchy>& hierarchy)
    {
        const std::shared_ptr<IHierarchyObject> emitter = hierarchy->GetRoot()->GetChild(0);
        return emitter ? std::dynamic_pointer_cast<CParticle2D>(emitter->GetChild(0)) : nullptr;
    }

    // The bytes after the XML part.
    static Bytes Tail(const Bytes& bytes) { return Bytes(bytes.begin() + 4 + GetS32(bytes, 0), bytes.end()); }

    // The same manager that sits in the core's service slot, held here so tests can count the
    // curves it has made.
    std::shared_ptr<CCurveManager> m_curves;
    std::vector<std::shared_ptr<IHierarchy>> m_hierarchies;
};
} // namespace

// A full round trip in mode 1. It covers parameters with four and two curves, curves with one to
// three knots, and a parameter whose curves are left out. The second save can match the first byte
// for byte only if the loaded objects keep their GUIDs.
TEST_F(ParticleEffectFilesTest, SavesAndLoadsBackEqualWithCurveSections)
{
    SEffect effect = MakeEffect(1);
    auto particle = std::dynamic_pointer_cast<CParticle2D>(effect.particle);
    ASSERT_NE(particle, nullptr);
    SetBool(particle, "Color", "Use Curve", true);
    SetBool(particle, "Size", "Use Curve", true);
    particle->SetCurves("Color", {Spline("r", {{0, 0.5f}, {1, 1}}), Spline("g", {{0, 0}}),
                                  Spline("b", {{0, 1}, {0.5f, 0.25f}, {1, 0}}), Spline("a", {{0.2f, 0.7f}})});
    particle->SetCurves("Size", {Spline("w", {{0, 10}, {1, 20}}), Spline("h", {{0, 3}})});
    // A curve of a parameter that does not use curves is not stored.
    particle->SetCurves("Gravity", {Spline("gx", {{0, 9}}), nullptr});

    Bytes first = Save(effect.hierarchy);
    // The stored XML size is the size of the XML part.
    const int32_t xmlSize = GetS32(first, 0);
    // The layout is a 4-byte size, the XML, then the curve tail. With a size of 100, the XML fills
    // bytes 4 to 103 and the tail starts at 104. The second check proves there is a tail, the
    // third that the XML ends with a line break.
    ASSERT_GT(xmlSize, 0);
    ASSERT_LT(size_t(xmlSize) + 4, first.size());
    EXPECT_EQ(first[4 + size_t(xmlSize) - 1], '\n');
    // Loaded while the original lives on, the objects would get fresh GUIDs.
    effect.hierarchy->Finalize();

    const std::shared_ptr<IHierarchy> loaded = LoadBytes(first);
    ASSERT_NE(loaded, nullptr);
    EXPECT_EQ(loaded->GetName(), "spark");
    ASSERT_TRUE(loaded->HasRoot());
    EXPECT_EQ(loaded->GetRoot()->GetClassName(), "CParticleSystem");
    const std::shared_ptr<CParticle2D> back = ParticleOf(loaded);
    ASSERT_NE(back, nullptr);
    EXPECT_TRUE(back->FindProperty("Use Curve", "Color")->GetValueAsBool());
    EXPECT_FALSE(back->FindProperty("Use Curve", "Gravity")->GetValueAsBool());

    const CurveList color = back->GetCurves("Color");
    ASSERT_EQ(color.size(), 4u);
    EXPECT_EQ(KnotsOf(color[0]), (std::vector<vec2>{{0, 0.5f}, {1, 1}}));
    EXPECT_EQ(color[0]->GetName(), "r");
    EXPECT_EQ(color[0]->GetSampleCount(), 10u);
    EXPECT_EQ(KnotsOf(color[2]), (std::vector<vec2>{{0, 1}, {0.5f, 0.25f}, {1, 0}}));
    // Sampling exactly at a knot has to give that knot's value, here 0.25 at 0.5, so the spline
    // passes through its knots after loading.
    EXPECT_EQ(color[2]->Sample(0.5f), 0.25f);
    EXPECT_EQ(KnotsOf(color[3]), (std::vector<vec2>{{0.2f, 0.7f}}));
    const CurveList size = back->GetCurves("Size");
    ASSERT_EQ(size.size(), 2u);
    EXPECT_EQ(KnotsOf(size[0]), (std::vector<vec2>{{0, 10}, {1, 20}}));
    EXPECT_EQ(KnotsOf(size[1]), (std::vector<vec2>{{0, 3}}));
    // "Gravity" keeps its two slots but both are null: its flag was off when saved, so the curve
    // set above never reached the bytes.
    EXPECT_EQ(back->GetCurves("Gravity"), (CurveList{nullptr, nullptr}));
    // Curves read from an effect belong to the effect, not to a package of the manager.
    EXPECT_EQ(m_curves->GetCurveCount(), 0u);

    // Saved again, the loaded effect gives the same bytes.
    EXPECT_EQ(Save(loaded), first);
}

// In mode 0 the curve flag survives, because it is a property in the XML, but the curves do not,
// because they live in the tail. The loaded particle therefore says it uses curves for "Size" and
// has two null ones.
TEST_F(ParticleEffectFilesTest, ModeZeroStoresOnlyTheXml)
{
    SEffect effect = MakeEffect(0);
    auto particle = std::dynamic_pointer_cast<CParticle2D>(effect.particle);
    SetBool(particle, "Size", "Use Curve", true);
    particle->SetCurves("Size", {Spline("w", {{0, 1}}), Spline("h", {{0, 2}})});

    Bytes bytes = Save(effect.hierarchy);
    // Size field plus XML make up the whole output, so not even an empty curve section follows.
    EXPECT_EQ(size_t(GetS32(bytes, 0)) + 4, bytes.size());
    effect.hierarchy->Finalize();

    const std::shared_ptr<IHierarchy> loaded = LoadBytes(bytes);
    ASSERT_NE(loaded, nullptr);
    EXPECT_EQ(loaded->GetRoot()->FindProperty("Particle effect mode", "")->GetValueAsInt(), 0);
    EXPECT_TRUE(ParticleOf(loaded)->FindProperty("Use Curve", "Size")->GetValueAsBool());
    EXPECT_EQ(ParticleOf(loaded)->GetCurves("Size"), (CurveList{nullptr, nullptr}));
}

// An emitter's section names the parameters whose "Use Curve" is on, each with a curve count of 0.
// With the flag off, the section is just a parameter count of 0.
TEST_F(ParticleEffectFilesTest, EmitterParametersAreStoredWithoutCurves)
{
    struct SCase
    {
        bool useCurve;
        Bytes tail;
    };
    Bytes withSpeed;
    // One parameter, its name, then zero curves. There is no particle object in this effect, so
    // nothing comes after.
    PutS32(withSpeed, 1);
    PutString(withSpeed, "Speed");
    PutS32(withSpeed, 0);
    const SCase cases[] = {{true, withSpeed}, {false, Bytes{0, 0, 0, 0}}};
    for (const SCase& c : cases)
    {
        SEffect effect = MakeEffect(1, "CEmitterWithSpeed", false);
        ASSERT_NE(effect.emitter, nullptr);
        EXPECT_EQ(effect.emitter->GetClassName(), "CEmitterWithSpeed");
        SetBool(effect.emitter, "Speed", "Use Curve", c.useCurve);
        EXPECT_EQ(Tail(Save(effect.hierarchy)), c.tail) << "Speed.Use Curve " << c.useCurve;
        effect.hierarchy->Finalize();
    }
}

// A null curve of a parameter that uses curves is stored as a zero flag. Loading does not give the
// null back but fills the slot with a Catmull-Rom curve holding the single knot (0, 0).
TEST_F(ParticleEffectFilesTest, AnAbsentCurveReadsBackAsANewCurveWithOneKnot)
{
    SEffect effect = MakeEffect(1);
    auto particle = std::dynamic_pointer_cast<CParticle2D>(effect.particle);
    SetBool(particle, "Rotation Speed", "Use Curve", true);
    particle->SetCurves("Rotation Speed", {nullptr});

    Bytes bytes = Save(effect.hierarchy);
    // Sections follow the order of the tree, so the emitter's comes before the particle's. The
    // particle's then reads: one parameter, "Rotation Speed", one curve, not present.
    Bytes expected{0, 0, 0, 0}; // the emitter: no curve parameters
    PutS32(expected, 1);
    PutString(expected, "Rotation Speed");
    PutS32(expected, 1);
    PutS32(expected, 0); // absent
    EXPECT_EQ(Tail(bytes), expected);
    effect.hierarchy->Finalize();

    const std::shared_ptr<IHierarchy> loaded = LoadBytes(bytes);
    ASSERT_NE(loaded, nullptr);
    const CurveList curves = ParticleOf(loaded)->GetCurves("Rotation Speed");
    ASSERT_EQ(curves.size(), 1u);
    ASSERT_NE(curves[0], nullptr);
    EXPECT_EQ(curves[0]->GetType(), kCurveCatmullRom);
    EXPECT_EQ(KnotsOf(curves[0]), (std::vector<vec2>{{0, 0}}));
    // The new curve is made by the curve manager.
    EXPECT_EQ(m_curves->GetCurveCount(), 1u);
}

// The order of this list matters because the tail is read back by position, and a section does not
// name its object. "Other" is a plain object and is left out, but the search still goes below it
// and finds "B".
TEST_F(ParticleEffectFilesTest, CurveObjectsAreCollectedInPreOrder)
{
    const std::shared_ptr<IHierarchy> hierarchy = Keep(CreateHierarchy(false));
    const auto root = hierarchy->CreateObject("fx", "CParticleSystem", nullptr);
    const auto first = hierarchy->CreateObject("A", "CEmitter2D", root);
    const auto firstParticle = hierarchy->CreateObject("A", "CParticle2D", first);
    const auto other = hierarchy->CreateObject("Other", "CHierarchyObject", root);
    const auto nested = hierarchy->CreateObject("B", "CEmitterWithSpeed", other);
    const auto second = hierarchy->CreateObject("C", "CEmitter2D", root);

    std::vector<std::shared_ptr<IHierarchyObject>> list;
    // The calls share one list and append to it, so the children's results line up in tree order.
    for (int i = 0; i < root->GetChildCount(); ++i)
        ParticleEffectFiles::CollectParticleObjects(list, root->GetChild(i));
    EXPECT_EQ(list, (std::vector<std::shared_ptr<IHierarchyObject>>{first, firstParticle, nested, second}));

    // The root itself is never a curve object.
    list.clear();
    // Starting at the root gives the same four objects, so callers may pass either the root or its
    // children.
    ParticleEffectFiles::CollectParticleObjects(list, root);
    EXPECT_EQ(list.size(), 4u);
    EXPECT_NE(list.front(), root);
}

// Damage to the XML part makes the load return null. Damage to the curve tail is logged but still
// gives the tree, only without the stored curves.
TEST_F(ParticleEffectFilesTest, MalformedStreamsFailCleanly)
{
    // A valid effect with an emitter and a particle object, mode 1, whose tail
    // is replaced below: the emitter's section comes first (count 0).
    SEffect effect = MakeEffect(1);
    const Bytes valid = Save(effect.hierarchy);
    effect.hierarchy->Finalize();
    // The size field and the XML without any tail, the common start of most cases below.
    const Bytes head(valid.begin(), valid.begin() + 4 + GetS32(valid, 0));

    // Builds a tail for the particle object. The name, if given, goes after the first word:
    // withTail({1, -5}, "Size") writes 0 for the emitter, then 1, "Size" and -5, which is one
    // parameter with a curve count of -5.
    auto withTail = [&](std::initializer_list<int32_t> words, const std::string& name = std::string())
    {
        Bytes bytes = head;
        PutS32(bytes, 0); // emitter
        bool first = true;
        for (int32_t word : words)
        {
            PutS32(bytes, word);
            if (first && !name.empty())
                PutString(bytes, name);
            first = false;
        }
        return bytes;
    };
    struct SCase
    {
        const char* what;
        Bytes bytes;
        bool loads;
    };
    // A size of -1 in front of XML that is itself intact, so the size alone must cause the
    // failure.
    Bytes negativeXml{0xFF, 0xFF, 0xFF, 0xFF};
    negativeXml.insert(negativeXml.end(), head.begin() + 4, head.end());
    Bytes oversizedXml = head;
    PutS32(oversizedXml, 0);
    oversizedXml[0] = uint8_t(oversizedXml.size()); // one more byte than follow
    oversizedXml[1] = 0;
    oversizedXml[2] = 0;
    oversizedXml[3] = 0;
    // A curve record that is well formed up to its knot count, which announces 0x7FFFFFFF knots
    // with none following. The load has to notice that the data ends instead of reading or
    // reserving that many.
    Bytes hugeKnots = withTail({1}, "Size");
    PutS32(hugeKnots, 1);  // one curve
    PutS32(hugeKnots, 1);  // present
    PutS32(hugeKnots, 1);  // kind
    PutS32(hugeKnots, 40); // size
    PutString(hugeKnots, "c");
    PutS32(hugeKnots, 10);
    for (int i = 0; i < 4; ++i)
        PutFloat(hugeKnots, 0);
    PutS32(hugeKnots, 0x7FFFFFFF); // knots
    // The name claims 200 characters but a single one follows, so reading it has to stop at the
    // end of the data.
    Bytes cutName = withTail({1});
    PutS32(cutName, 200); // a name longer than the rest
    cutName.push_back('S');

    const SCase cases[] = {
        {"empty stream", Bytes{}, false},
        {"cut XML size", Bytes{1, 0}, false},
        {"negative XML size", negativeXml, false},
        {"XML size beyond the end", oversizedXml, false},
        {"negative parameter count", withTail({-1}), true},
        {"huge parameter count", withTail({0x7FFFFFFF}), true},
        {"name cut short", cutName, true},
        {"negative curve count", withTail({1, -5}, "Size"), true},
        {"huge curve count", withTail({1, 0x7FFFFFFF}, "Size"), true},
        {"present flag missing", withTail({1, 2, 1}, "Size"), true},
        {"curve record cut short", withTail({1, 1, 1, 1, 30}, "Size"), true},
        {"huge knot count", hugeKnots, true},
    };
    for (const SCase& c : cases)
    {
        // A new capture for each case, so a message logged by an earlier case cannot satisfy the
        // check.
        Tarvo::Test::LogCapture log;
        // The table is const and LoadBytes wants bytes it can point into, so each case loads from
        // its own copy.
        Bytes bytes = c.bytes;
        const std::shared_ptr<IHierarchy> loaded = LoadBytes(bytes);
        EXPECT_EQ(loaded != nullptr, c.loads) << c.what;
        EXPECT_FALSE(log.Lines().empty()) << c.what << ": the error is logged";
        if (loaded)
        {
            const std::shared_ptr<CParticle2D> particle = ParticleOf(loaded);
            ASSERT_NE(particle, nullptr) << c.what;
            // Nothing usable was stored for "Size": it has no real curves.
            for (const std::shared_ptr<ICurve>& curve : particle->GetCurves("Size"))
                EXPECT_TRUE(curve == nullptr || KnotsOf(curve) == (std::vector<vec2>{{0, 0}})) << c.what;
        }
    }
}

// A size of zero means that the XML runs to the end of the stream, unlike a negative size, which
// is an error. With no tail left, the mode 1 effect loads with null curves and logs nothing.
TEST_F(ParticleEffectFilesTest, XmlSizeZeroReadsTheXmlToTheEnd)
{
    SEffect effect = MakeEffect(1);
    Bytes bytes = Save(effect.hierarchy);
    effect.hierarchy->Finalize();
    // The tail has to be cut while the size field still holds the real XML size; only then is the
    // field cleared.
    bytes.resize(4 + size_t(GetS32(bytes, 0))); // no curve sections
    std::fill(bytes.begin(), bytes.begin() + 4, 0);
    Tarvo::Test::LogCapture log;
    const std::shared_ptr<IHierarchy> loaded = LoadBytes(bytes);
    ASSERT_NE(loaded, nullptr);
    EXPECT_EQ(ParticleOf(loaded)->GetCurves("Color"), (CurveList(4)));
    EXPECT_TRUE(log.Lines().empty());
}

// Saving fails for a null hierarchy, for one without a root and for a null writer; loading fails
// for a null reader. The first two share a writer, so the one check on the bytes shows that
// neither wrote even a size field.
TEST_F(ParticleEffectFilesTest, NothingToSave)
{
    Bytes bytes;
    const auto writer = std::make_shared<CMemoryStreamWriter>(bytes);
    EXPECT_FALSE(ParticleEffectFiles::SaveToStream(nullptr, writer));
    const std::shared_ptr<IHierarchy> empty = Keep(CreateHierarchy(false));
    EXPECT_FALSE(ParticleEffectFiles::SaveToStream(empty, writer));
    EXPECT_FALSE(empty->HasRoot()); // saving made no root
    EXPECT_FALSE(ParticleEffectFiles::SaveToStream(MakeEffect(1).hierarchy, nullptr));
    EXPECT_TRUE(bytes.empty());
    EXPECT_EQ(ParticleEffectFiles::LoadFromStream(nullptr, false, false), nullptr);
}

// ---- Through the engine's file system

namespace
{
// Adds a file system rooted in a temporary "Game" folder. The base TearDown is enough, since
// releasing the service slots also drops the file system placed in one.
class ParticleEffectFileSystemTest : public ParticleEffectFilesTest
{
protected:
    void SetUp() override
    {
        // The base makes the core whose service slot is filled below, so it has to run first.
        ParticleEffectFilesTest::SetUp();
        fs::create_directories(m_dir / "Game");
        const auto fileSystem = Tarvo::Test::MakeFileSystem(m_dir / "Game");
        ASSERT_NE(fileSystem, nullptr);
        CKelm::GetServiceSlots().fileSystem = fileSystem;
    }

    std::string Folder() const { return m_dir / "Game"; }

    // The root is a subfolder rather than the temporary folder itself, which leaves room for a
    // sibling such as "Elsewhere" that lies outside the file system's root.
    Tarvo::Test::TempDir m_dir;
};
} // namespace

// The file name without its extension names both the hierarchy and its root: "fire.kelm_effect"
// gives "fire". The new effect is an editor hierarchy and is saved at once; loaded with the
// arguments used here, it is not one and has GUID scope 1.
TEST_F(ParticleEffectFileSystemTest, CreateParticleSystemNamesAndSavesTheEffect)
{
    const std::shared_ptr<IHierarchy> created =
        Keep(ParticleEffectFiles::CreateParticleSystem(Folder(), "fire.kelm_effect", 0));
    ASSERT_NE(created, nullptr);
    EXPECT_EQ(created->GetName(), "fire");
    ASSERT_TRUE(created->HasRoot());
    const std::shared_ptr<IHierarchyObject> root = created->GetRoot();
    EXPECT_EQ(root->GetClassName(), "CParticleSystem");
    EXPECT_EQ(root->GetName(), "fire");
    EXPECT_EQ(root->FindProperty("Particle effect mode", "")->GetValueAsInt(), 0);
    EXPECT_TRUE(created->IsEditorHierarchy());
    ASSERT_TRUE(fs::exists(m_dir.Path() / "Game" / "fire.kelm_effect"));
    // Mode 0: nothing but the XML.
    std::ifstream file(m_dir.Path() / "Game" / "fire.kelm_effect", std::ios::binary);
    const Bytes saved{std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
    ASSERT_GT(saved.size(), 4u);
    EXPECT_EQ(size_t(GetS32(saved, 0)) + 4, saved.size());
    created->Finalize();

    const std::shared_ptr<IHierarchy> loaded = Keep(ParticleEffectFiles::Load("fire.kelm_effect", true, false));
    ASSERT_NE(loaded, nullptr);
    EXPECT_EQ(loaded->GetName(), "fire");
    EXPECT_EQ(loaded->GetGuidScope(), 1);
    EXPECT_FALSE(loaded->IsEditorHierarchy());
    EXPECT_EQ(loaded->GetRoot()->GetName(), "fire");
    EXPECT_EQ(loaded->GetRoot()->FindProperty("Particle effect mode", "")->GetValueAsInt(), 0);
}

// With no folder the call still returns a hierarchy, so a caller cannot take a non-null result as
// proof that there is a root or a file.
TEST_F(ParticleEffectFileSystemTest, EmptyFolderCreatesWithoutRootOrFile)
{
    const std::shared_ptr<IHierarchy> created = Keep(ParticleEffectFiles::CreateParticleSystem("", "fire.kelm_effect", 1));
    ASSERT_NE(created, nullptr);
    EXPECT_FALSE(created->HasRoot());
    EXPECT_TRUE(fs::is_empty(m_dir.Path() / "Game"));
}

// The file holds the same bytes as the memory stream, so both ways of saving share one format. The
// null second curve comes back as the one-knot curve at (0, 0).
TEST_F(ParticleEffectFileSystemTest, SavedFileLoadsBackEqual)
{
    SEffect effect = MakeEffect(1);
    auto particle = std::dynamic_pointer_cast<CParticle2D>(effect.particle);
    SetBool(particle, "Dump Force", "Use Curve", true);
    particle->SetCurves("Dump Force", {Spline("x", {{0, 1}, {1, 0}}), nullptr});
    const Bytes inMemory = Save(effect.hierarchy);
    ASSERT_TRUE(ParticleEffectFiles::Save(effect.hierarchy, Folder(), "spark.kelm_effect"));
    effect.hierarchy->Finalize();

    std::ifstream file(m_dir.Path() / "Game" / "spark.kelm_effect", std::ios::binary);
    const Bytes onDisk{std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
    EXPECT_EQ(onDisk, inMemory);

    const std::shared_ptr<IHierarchy> loaded = Keep(ParticleEffectFiles::Load("spark.kelm_effect", false, false));
    ASSERT_NE(loaded, nullptr);
    const CurveList curves = ParticleOf(loaded)->GetCurves("Dump Force");
    ASSERT_EQ(curves.size(), 2u);
    EXPECT_EQ(KnotsOf(curves[0]), (std::vector<vec2>{{0, 1}, {1, 0}}));
    EXPECT_EQ(KnotsOf(curves[1]), (std::vector<vec2>{{0, 0}}));
}

// An empty name returns null without logging anything, while a missing file goes through the file
// system and gives null as well. The capture has to start before the first load for the empty log
// to mean something.
TEST_F(ParticleEffectFileSystemTest, EmptyOrMissingNamesLoadNothing)
{
    Tarvo::Test::LogCapture log;
    EXPECT_EQ(ParticleEffectFiles::Load("", false, false), nullptr);
    EXPECT_TRUE(log.Lines().empty()); // the file system was not asked
    EXPECT_EQ(ParticleEffectFiles::Load("missing.kelm_effect", false, false), nullptr);
}

TEST_F(ParticleEffectFileSystemTest, SaveOutsideTheRootsFails)
{
    SEffect effect = MakeEffect(1);
    // "Elsewhere" is next to the root folder, not below it, so the save must return false and
    // leave no file there.
    EXPECT_FALSE(ParticleEffectFiles::Save(effect.hierarchy, (m_dir.Path() / "Elsewhere").string(), "x.kelm_effect"));
    EXPECT_FALSE(fs::exists(m_dir.Path() / "Elsewhere" / "x.kelm_effect"));
}

// A good file is saved first, then the tree is made too deep to be written and saved again under
// the same name. The failed save must neither shorten the old file nor leave another one beside
// it.
TEST_F(ParticleEffectFileSystemTest, ASaveWhoseEffectCannotBeWrittenKeepsThePreviousFile)
{
    SEffect effect = MakeEffect(1);
    ASSERT_TRUE(ParticleEffectFiles::Save(effect.hierarchy, Folder(), "spark.kelm_effect"));
    const fs::path file = m_dir.Path() / "Game" / "spark.kelm_effect";
    const auto previousSize = fs::file_size(file);
    ASSERT_GT(previousSize, 0u);
    // Objects nested as deep as a scene may be: their XML nests deeper than a
    // document may be written.
    Tarvo::Test::LogCapture log;
    std::shared_ptr<IHierarchyObject> parent = effect.particle;
    int levels = 0;
    // Builds a chain, each new object below the last one. It ends at the depth limit or earlier
    // when CreateObject returns null, since the root, emitter and particle already use up some
    // levels.
    for (; levels < kMaxHierarchyDepth; ++levels)
    {
        const auto child = effect.hierarchy->CreateObject("Level" + std::to_string(levels), "CHierarchyObject", parent);
        if (!child)
            break; // as deep as a tree may be
        parent = child;
    }
    // Guards the test itself: if the chain stopped early, the tree might still be writable and the
    // failure below would not be tested.
    ASSERT_GT(levels, 200);
    EXPECT_FALSE(ParticleEffectFiles::Save(effect.hierarchy, Folder(), "spark.kelm_effect"));
    EXPECT_EQ(fs::file_size(file), previousSize);
    // Exactly one entry, the old effect file, may be in the folder.
    EXPECT_EQ(std::distance(fs::directory_iterator(m_dir.Path() / "Game"), fs::directory_iterator()), 1)
        << "no temporary is left";
}
