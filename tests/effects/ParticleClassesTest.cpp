// The particle effect classes' curve parameters and the effect manager.
#include "core/Kelm.h"
#include "effects/ParticleEffectFiles.h"
#include "effects/Curve.h"
#include "effects/EffectManager.h"
#include "effects/EffectsClasses.h"
#include "effects/ParticleClasses.h"
#include "io/Config.h"
#include "io/FileSystemImpl.h"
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

class ParticleClassesTest : public testing::Test
{
protected:
    void SetUp() override
    {
        StartEffectClasses();
        ASSERT_NE(CKelm::CreateCore(), nullptr);
        m_hierarchy = CreateHierarchy(false);
        m_root = m_hierarchy->CreateObject("fx", "CParticleSystem", nullptr);
        m_emitter = std::dynamic_pointer_cast<CEmitter2D>(m_hierarchy->CreateObject("E", "CEmitter2D", m_root));
        m_particle =
            std::dynamic_pointer_cast<CParticle2D>(m_hierarchy->CreateObject("E", "CParticle2D", m_emitter));
        ASSERT_NE(m_emitter, nullptr);
        ASSERT_NE(m_particle, nullptr);
    }
    void TearDown() override
    {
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

TEST_F(ParticleClassesTest, ParticleCurveParametersAndTheirUseCurveFields)
{
    const std::vector<std::string> expected{"Color", "Size", "Rotation Speed", "Gravity", "Dump Force"};
    const std::vector<uint32_t> components{4, 2, 1, 2, 2};
    ASSERT_EQ(m_particle->GetCurveParameterCount(), expected.size());
    const auto other =
        std::dynamic_pointer_cast<CParticle2D>(m_hierarchy->CreateObject("F", "CParticle2D", m_emitter));
    for (uint32_t i = 0; i < expected.size(); ++i)
    {
        const std::string& name = m_particle->GetCurveParameterName(i);
        EXPECT_EQ(name, expected[i]);
        EXPECT_EQ(&other->GetCurveParameterName(i), &name); // one list for the class
        EXPECT_EQ(m_particle->GetCurves(name).size(), components[i]) << name;
        const std::shared_ptr<IProperty> useCurve = m_particle->FindProperty("Use Curve", name);
        ASSERT_NE(useCurve, nullptr) << name;
        EXPECT_EQ(useCurve->GetFullName(), name + ".Use Curve");
        EXPECT_FALSE(useCurve->GetValueAsBool());
        EXPECT_TRUE(useCurve->SetValue(true));
        EXPECT_TRUE(m_particle->FindProperty("Use Curve", name)->GetValueAsBool());
        EXPECT_FALSE(other->FindProperty("Use Curve", name)->GetValueAsBool());
    }
    EXPECT_EQ(m_particle->GetCurveParameterName(5), "");
    EXPECT_EQ(m_particle->GetCurves("Life Time"), CurveList());
}

TEST_F(ParticleClassesTest, SetCurvesTakesOneCurvePerComponent)
{
    const auto a = std::make_shared<CCatmulRomSpline>("", "a");
    const auto b = std::make_shared<CCatmulRomSpline>("", "b");
    const auto c = std::make_shared<CCatmulRomSpline>("", "c");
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
        CEffectManager::ReleaseInstance();
        CKelm::ReleaseServiceSlots();
        CKelm::DestroyCore();
        EXPECT_EQ(CHierarchyObject::GetLiveObjectCount(), 0);
    }

    // Saves an effect with the emitters of those names (and one object that is not an emitter).
    void SaveEffect(const std::string& fileName, const std::vector<std::string>& emitters)
    {
        const std::shared_ptr<CHierarchy> hierarchy = CreateHierarchy(true);
        const auto root = hierarchy->CreateObject("fx", "CParticleSystem", nullptr);
        for (const std::string& name : emitters)
        {
            const auto emitter = hierarchy->CreateObject(name, "CEmitter2D", root);
            hierarchy->CreateObject(name, "CParticle2D", emitter);
        }
        hierarchy->CreateObject("Marker", "CHierarchyObject", root);
        EXPECT_TRUE(ParticleEffectFiles::Save(hierarchy, (m_dir.Path() / "Game").string(), fileName));
        hierarchy->Finalize();
    }

    Tarvo::Test::TempDir m_dir;
};
} // namespace

TEST_F(EffectManagerTest, OneManagerPerProcess)
{
    const std::shared_ptr<CEffectManager> manager = CEffectManager::GetInstance();
    ASSERT_NE(manager, nullptr);
    CEffectManager::CreateInstance();
    EXPECT_EQ(CEffectManager::GetInstance(), manager);
    CEffectManager::ReleaseInstance();
    EXPECT_EQ(CEffectManager::GetInstance(), nullptr);
    CEffectManager::CreateInstance();
    EXPECT_NE(CEffectManager::GetInstance(), manager);
}

TEST_F(EffectManagerTest, EffectDataListsTheEmittersAndIsCached)
{
    SaveEffect("spark.kelm_effect", {"Smoke", "Sparks"});
    const std::shared_ptr<CEffectManager> manager = CEffectManager::GetInstance();
    const std::shared_ptr<const SEffectData> data = manager->GetEffectData("spark.kelm_effect");
    ASSERT_NE(data, nullptr);
    ASSERT_EQ(data->emitters.size(), 2u);
    EXPECT_EQ(data->emitters[0].heading, "Smoke");
    EXPECT_EQ(data->emitters[1].heading, "Sparks");

    // Cached: the file is not read again.
    fs::remove(m_dir.Path() / "Game" / "spark.kelm_effect");
    EXPECT_EQ(manager->GetEffectData("spark.kelm_effect"), data);
    EXPECT_EQ(manager->GetCachedCount(), 1u);
}

TEST_F(EffectManagerTest, MissingEffectsGiveNothing)
{
    const std::shared_ptr<CEffectManager> manager = CEffectManager::GetInstance();
    EXPECT_EQ(manager->GetEffectData(""), nullptr);
    Tarvo::Test::LogCapture log;
    EXPECT_EQ(manager->GetEffectData("none.kelm_effect"), nullptr);
    EXPECT_TRUE(log.Contains("none.kelm_effect"));
    EXPECT_EQ(manager->GetCachedCount(), 0u);
    // Not cached: once the file exists it is read.
    SaveEffect("none.kelm_effect", {"Late"});
    const std::shared_ptr<const SEffectData> data = manager->GetEffectData("none.kelm_effect");
    ASSERT_NE(data, nullptr);
    EXPECT_EQ(data->emitters.size(), 1u);
}
