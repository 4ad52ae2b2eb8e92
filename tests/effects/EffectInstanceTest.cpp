// Compiled effect files written byte by byte, the shared instances of the
// effect manager, the particle simulation and the particle effect object.
#include "core/Kelm.h"
#include "effects/Curve.h"
#include "effects/EffectInstance.h"
#include "effects/EffectManager.h"
#include "effects/EffectsClasses.h"
#include "effects/ParticleClasses.h"
#include "effects/ParticleEffect2D.h"
#include "io/Config.h"
#include "io/FileSystemImpl.h"
#include "io/MemoryStream.h"
#include "kernel/Random.h"
#include "reflection/ClassRegistration.h"
#include "reflection/FunctionImpl.h"
#include "reflection/Property.h"
#include "reflection/RttiSystem.h"
#include "scene/Hierarchy.h"
#include "scene/SceneClasses.h"
#include "scene2d/Helpers2D.h"
#include "scene2d/Scene2DClasses.h"

#include "support/Bytes.h"
#include "support/EffectBytes.h"
#include "support/FileSystem.h"
#include "support/LogCapture.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>

namespace EffectInstanceTests
{

using namespace Tarvo;
namespace fs = std::filesystem;
using Tarvo::Test::Bytes;
using Tarvo::Test::CompiledEffect;
using Tarvo::Test::SEmitterBytes;
using Tarvo::Test::PutFloat;
using Tarvo::Test::PutS32;
using Tarvo::Test::PutString;

namespace
{
// A kind-1 curve record: the size field counts the bytes that follow it.
Bytes CurveRecord(const std::string& name, int32_t samples, const std::vector<vec2>& knots)
{
    Bytes out;
    PutS32(out, 1);
    PutS32(out, int32_t(28 + name.size() + 8 * knots.size()));
    PutString(out, name);
    PutS32(out, samples);
    float minY = knots.front().y, maxY = knots.front().y;
    for (const vec2& k : knots)
    {
        minY = std::min(minY, k.y);
        maxY = std::max(maxY, k.y);
    }
    for (float bound : {knots.front().x, knots.back().x, minY, maxY})
        PutFloat(out, bound);
    PutS32(out, int32_t(knots.size()));
    for (const vec2& k : knots)
    {
        PutFloat(out, k.x);
        PutFloat(out, k.y);
    }
    return out;
}

std::shared_ptr<IStreamReader> Reader(Bytes& bytes)
{
    return std::make_shared<CMemoryStreamReader>(&bytes, "fx.tarvoeffect");
}

// ---- A watcher of the effect object's events

class CEffectWatcher : public CHierarchyObject
{
    TARVO_DECLARE_CLASS(CEffectWatcher, CHierarchyObject)

public:
    static std::vector<std::string>& Journal()
    {
        static std::vector<std::string> journal;
        return journal;
    }

private:
    void NotePlay() { Journal().push_back("OnPlay"); }
    void NoteStop() { Journal().push_back("OnStop"); }
    void NoteLoop() { Journal().push_back("OnLoop"); }
};

TARVO_IMPLEMENT_CLASS(CEffectWatcher, 0)

bool CEffectWatcher::RegisterFields(const std::shared_ptr<CClassTypeInfo>& type)
{
    type->AddFunction(CreateFunctionDef("NotePlay", &CEffectWatcher::NotePlay, 0));
    type->AddFunction(CreateFunctionDef("NoteStop", &CEffectWatcher::NoteStop, 0));
    type->AddFunction(CreateFunctionDef("NoteLoop", &CEffectWatcher::NoteLoop, 0));
    return true;
}

void StartClasses()
{
    static const bool started = []
    {
        RegisterReflectionClasses();
        RegisterSceneClasses();
        RegisterScene2DClasses();
        RegisterEffectsClasses();
        CEffectWatcher::GetStaticTypeInfo();
        return CRTTISystem::Get()._RegisterStaticTypes();
    }();
    ASSERT_TRUE(started);
}

class EffectFilesTest : public testing::Test
{
protected:
    void SetUp() override
    {
        StartClasses();
        ASSERT_NE(CKelm::CreateCore(), nullptr);
        fs::create_directories(m_dir.Path() / "Game" / "fx");
        m_fileSystem = Tarvo::Test::MakeFileSystem(m_dir / "Game");
        ASSERT_NE(m_fileSystem, nullptr);
        CKelm::GetServiceSlots().fileSystem = m_fileSystem;
        CKelm::GetServiceSlots().curveManager = std::make_shared<CCurveManager>();
        CEffectManager::CreateInstance();
        CEffectWatcher::Journal().clear();
    }
    void TearDown() override
    {
        CEffectManager::ReleaseInstance();
        CKelm::ReleaseServiceSlots();
        CKelm::DestroyCore();
        EXPECT_EQ(CHierarchyObject::GetLiveObjectCount(), 0);
    }

    void WriteFile(const std::string& name, const Bytes& bytes)
    {
        std::ofstream file(m_dir.Path() / "Game" / name, std::ios::binary);
        file.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
        file.close();
        m_fileSystem->RefreshFileMap(nullptr);
    }

    Tarvo::Test::TempDir m_dir;
    std::shared_ptr<CFileSystem> m_fileSystem;
};
} // namespace

// ---- The compiled form

TEST_F(EffectFilesTest, CompiledFileLoadsEveryFieldAndSavesTheSameBytesButPads)
{
    SEmitterBytes spark;
    spark.texture = "spark.png";
    spark.position = vec2(3, -4);
    spark.sizeYCurve = CurveRecord("Shrink", 12, {{0, 1}, {1, 0}});
    SEmitterBytes glow;
    glow.texture = "glow.png";
    glow.shape = 4;
    glow.frequency = 2.5f;
    Bytes padded = CompiledEffect({spark, glow}, 0xAB, false, 0.25f, "mask.png", vec2(64, 32));
    const Bytes clean = CompiledEffect({spark, glow}, 0x00, false, 0.25f, "mask.png", vec2(64, 32));
    ASSERT_NE(padded, clean);

    CEffectInstance2D instance("fx");
    ASSERT_TRUE(instance.LoadFromStream(Reader(padded)));
    EXPECT_EQ(instance.GetEffectDescriptor().offsetStartTime, 0.25f);
    EXPECT_EQ(instance.GetEffectDescriptor().genMapName, "mask.png");
    EXPECT_EQ(instance.GetEffectDescriptor().genMapSize, vec2(64, 32));
    ASSERT_EQ(instance.GetEmitterCount(), 2u);
    const SEmitterDescriptor& first = instance.GetEmitter(0);
    EXPECT_EQ(first.texture, "spark.png");
    EXPECT_EQ(first.position, vec2(3, -4));
    EXPECT_EQ(first.particleFrequency, 10.0f);
    EXPECT_EQ(first.duration, 1.0f);
    EXPECT_EQ(first.lifeTime.value, 0.5f);
    EXPECT_TRUE(first.emitOnEdge);
    EXPECT_TRUE(first.perAxis);
    EXPECT_EQ(first.size.value, vec2(10, 10));
    EXPECT_TRUE(first.size.useCurve);
    EXPECT_EQ(first.size.curves[0], nullptr);
    ASSERT_NE(first.size.curves[1], nullptr);
    EXPECT_EQ(first.size.curves[1]->GetName(), "Shrink");
    EXPECT_EQ(first.size.curves[1]->GetSampleCount(), 12u);
    EXPECT_EQ(first.color.value, color(1, 1, 1, 1));
    EXPECT_EQ(instance.GetEmitter(1).shape, 4);
    EXPECT_EQ(instance.GetEmitter(1).particleFrequency, 2.5f);
    EXPECT_EQ(instance.GetEmitter(1).size.curves[1], nullptr);

    Bytes saved;
    ASSERT_TRUE(instance.SaveToStream(std::make_shared<CMemoryStreamWriter>(saved)));
    EXPECT_EQ(saved, clean);
}

TEST_F(EffectFilesTest, OlderHeaderIsTheOffsetStartTime)
{
    SEmitterBytes e;
    e.texture = "a.png";
    Bytes older = CompiledEffect({e}, 0, true, 1.0f);
    ASSERT_EQ(Tarvo::Test::GetS32(older, 0), 0x3F800000); // 00 00 80 3F
    CEffectInstance2D instance;
    ASSERT_TRUE(instance.LoadFromStream(Reader(older)));
    EXPECT_EQ(instance.GetEffectDescriptor().offsetStartTime, 1.0f);
    EXPECT_EQ(instance.GetEffectDescriptor().genMapName, "");
    EXPECT_EQ(instance.GetEffectDescriptor().genMapSize, vec2());
    ASSERT_EQ(instance.GetEmitterCount(), 1u);
    EXPECT_EQ(instance.GetEmitter(0).texture, "a.png");

    // Saving writes the version-1 header.
    Bytes saved;
    ASSERT_TRUE(instance.SaveToStream(std::make_shared<CMemoryStreamWriter>(saved)));
    EXPECT_EQ(saved, CompiledEffect({e}, 0, false, 1.0f));

    // A marker of another version is not recognised: its bits are the time (a NaN).
    Bytes other = CompiledEffect({e});
    other[0] = 0x02;
    other.erase(other.begin() + 4, other.begin() + 4 + 16); // no descriptor fields in the older form
    CEffectInstance2D second;
    ASSERT_TRUE(second.LoadFromStream(Reader(other)));
    EXPECT_TRUE(std::isnan(second.GetEffectDescriptor().offsetStartTime));
    EXPECT_EQ(second.GetEmitterCount(), 1u);
}

TEST_F(EffectFilesTest, AFileAskingForMoreParticlesThanAnEmitterDrawsIsCappedWithOneLine)
{
    struct Case
    {
        std::vector<int32_t> asked; // "Max Particles" of each emitter
        const char* line;           // the one warning, or null for none
    };
    const Case cases[] = {
        {{100, CEffectInstance2D::kMaxLiveParticles}, nullptr},
        {{1000000000}, "Effect file fx.tarvoeffect: 1 of its 1 emitters ask for up to 1000000000 particles; "
                       "each is capped at 16380"},
        {{20000, 5, 1000000000}, "Effect file fx.tarvoeffect: 2 of its 3 emitters ask for up to 1000000000 "
                                 "particles; each is capped at 16380"},
    };
    for (const Case& c : cases)
    {
        std::vector<SEmitterBytes> emitters(c.asked.size());
        for (size_t i = 0; i < c.asked.size(); ++i)
        {
            emitters[i].texture = "spark.png";
            emitters[i].maxParticles = c.asked[i];
        }
        Bytes bytes = CompiledEffect(emitters);
        Tarvo::Test::LogCapture log;
        CEffectInstance2D instance;
        ASSERT_TRUE(instance.LoadFromStream(Reader(bytes)));
        EXPECT_EQ(log.Count("capped"), c.line != nullptr ? 1u : 0u) << c.asked.size();
        if (c.line != nullptr)
        {
            EXPECT_TRUE(log.Contains(c.line)) << c.line;
        }
        // The file's value is kept (a save writes it back as it was).
        EXPECT_EQ(instance.GetEmitter(0).maxParticles, c.asked[0]);
    }
}

TEST_F(EffectFilesTest, DamagedFilesLeaveTheInstanceEmpty)
{
    SEmitterBytes e;
    e.texture = "spark.png";
    const Bytes good = CompiledEffect({e, e});
    const size_t header = 4 + 4 + 8 + 4 + 4; // marker, time, size, empty name, count

    // A copy of the good file with a little-endian word written at the offset.
    const auto withWord = [&good](size_t offset, uint32_t word)
    {
        Bytes bytes = good;
        for (size_t i = 0; i < 4; ++i)
            bytes.at(offset + i) = static_cast<Bytes::value_type>((word >> (8 * i)) & 0xff);
        return bytes;
    };
    Bytes truncated(good.begin(), good.end() - 70);
    Bytes hugeCount = withWord(header - 4, 0x7fffffffu);
    Bytes longTexture = withWord(header, 0x1000u); // 4096 bytes in a file of 600
    Bytes longGenMap = withWord(16, 0xfffffff0u);
    // The size record of the last emitter says a y curve follows; none does.
    Bytes maskWithoutRecord = CompiledEffect({e});
    const size_t sizeMask = header + 4 + e.texture.size() + 108 + 28;
    std::memcpy(maskWithoutRecord.data() + sizeMask, "\x02\x00\x00\x00", 4);
    maskWithoutRecord.resize(sizeMask + 4);
    // A mask bit for a component the parameter does not have.
    Bytes maskTooWide = CompiledEffect({e});
    maskTooWide[sizeMask] = 0x04;
    // A curve record whose knot count runs past the file.
    SEmitterBytes curved = e;
    curved.sizeYCurve = CurveRecord("c", 10, {{0, 0}, {1, 1}});
    Bytes knotsPastEnd = CompiledEffect({curved});
    std::memcpy(knotsPastEnd.data() + sizeMask + 4 + 8 + 4 + 1 + 4 + 16, "\x00\x00\x00\x10", 4);
    // A curve asking for a huge baked table.
    Bytes greedyCurve = CompiledEffect({curved});
    std::memcpy(greedyCurve.data() + sizeMask + 4 + 8 + 4 + 1, "\x00\x00\x00\x7f", 4);

    const struct
    {
        const char* what;
        Bytes* bytes;
    } cases[] = {
        {"truncated emitter", &truncated},
        {"count 0x7fffffff", &hugeCount},
        {"texture longer than the file", &longTexture},
        {"gen-map name longer than the file", &longGenMap},
        {"curve mask without its record", &maskWithoutRecord},
        {"curve mask naming a fourth component", &maskTooWide},
        {"knot count past the end", &knotsPastEnd},
        {"huge sample count", &greedyCurve},
        {"empty file", nullptr},
    };
    for (const auto& c : cases)
    {
        Bytes empty;
        Bytes& bytes = c.bytes != nullptr ? *c.bytes : empty;
        // An instance that held an effect before: nothing of it or of the file stays.
        CEffectInstance2D instance("fx");
        Bytes before = good;
        ASSERT_TRUE(instance.LoadFromStream(Reader(before)));
        instance.GetEffectDescriptor().genMapName = "old";
        const int32_t version = instance.GetVersion();
        Tarvo::Test::LogCapture log;
        EXPECT_FALSE(instance.LoadFromStream(Reader(bytes))) << c.what;
        EXPECT_EQ(instance.GetEmitterCount(), 0u) << c.what;
        EXPECT_EQ(instance.GetEffectDescriptor().genMapName, "") << c.what;
        EXPECT_NE(instance.GetVersion(), version) << c.what;
        EXPECT_TRUE(log.Contains("Effect file fx.tarvoeffect cannot be loaded")) << c.what;
    }
    // The good file itself loads.
    CEffectInstance2D instance;
    Bytes copy = good;
    EXPECT_TRUE(instance.LoadFromStream(Reader(copy)));
    EXPECT_EQ(instance.GetEmitterCount(), 2u);
}

// ---- The manager

TEST_F(EffectFilesTest, ManagerSharesOneInstancePerKeyAndNeverReloads)
{
    SEmitterBytes e;
    e.texture = "a.png";
    WriteFile("a.tarvoeffect", CompiledEffect({e}));
    const std::shared_ptr<CEffectManager> manager = CEffectManager::GetInstance();
    EXPECT_EQ(CEffectManager::GetEffectKey("fx.old/smoke.kelm_effect"), "fx.old/smoke");
    EXPECT_EQ(CEffectManager::GetEffectKey("noext"), "noext");
    EXPECT_EQ(manager->GetEffectInstance("", true), nullptr);
    EXPECT_EQ(manager->GetEffectInstance(".tarvoeffect", true), nullptr);
    EXPECT_EQ(manager->GetInstanceCount(), 0u);

    // The compiled file wins whichever of the two names is given.
    const std::shared_ptr<CEffectInstance2D> a = manager->GetEffectInstance("a.kelm_effect", true);
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(a->GetName(), "a");
    EXPECT_EQ(a->GetEmitterCount(), 1u);
    EXPECT_EQ(manager->GetEffectInstance("a.tarvoeffect", true), a);

    // A first lookup without load is never filled later.
    WriteFile("b.tarvoeffect", CompiledEffect({e, e}));
    const std::shared_ptr<CEffectInstance2D> b = manager->GetEffectInstance("b.tarvoeffect", false);
    EXPECT_EQ(b->GetEmitterCount(), 0u);
    EXPECT_EQ(manager->GetEffectInstance("b.tarvoeffect", true)->GetEmitterCount(), 0u);

    // A missing effect gives an empty instance, kept.
    Tarvo::Test::LogCapture log;
    const std::shared_ptr<CEffectInstance2D> missing = manager->GetEffectInstance("none.tarvoeffect", true);
    ASSERT_NE(missing, nullptr);
    EXPECT_EQ(missing->GetEmitterCount(), 0u);
    EXPECT_TRUE(log.Contains("none.tarvoeffect"));
    WriteFile("none.tarvoeffect", CompiledEffect({e}));
    EXPECT_EQ(manager->GetEffectInstance("none.tarvoeffect", true)->GetEmitterCount(), 0u);
    EXPECT_EQ(manager->GetInstanceCount(), 3u);
}

TEST_F(EffectFilesTest, ResourceFilesOfAnEffectAreTheTexturesOfItsEmitters)
{
    SEmitterBytes smoke;
    smoke.texture = "fx/smoke.png";
    SEmitterBytes sparks;
    sparks.texture = "fx/sparks.png";
    WriteFile("fx/two.tarvoeffect", CompiledEffect({smoke, sparks}));
    std::vector<std::string> files;
    ASSERT_TRUE(CKelm::GetCurrent()->GetResourceFiles("two.tarvoeffect", files));
    EXPECT_EQ(files, (std::vector<std::string>{"fx/smoke.png", "fx/sparks.png"}));
}

// ---- Playing: the effect object on the simulation

namespace
{
class EffectPlayTest : public EffectFilesTest
{
protected:
    void SetUp() override
    {
        EffectFilesTest::SetUp();
        m_hierarchy = CreateHierarchy(false);
        m_watcher = m_hierarchy->CreateObject("Watcher", "CEffectWatcher", nullptr);
        ASSERT_NE(m_watcher, nullptr);
    }
    void TearDown() override
    {
        m_watcher.reset();
        m_hierarchy->Finalize();
        m_hierarchy.reset();
        EffectFilesTest::TearDown();
    }

    std::shared_ptr<CParticleEffect2D> MakeEffect(const std::string& file)
    {
        const auto effect = std::dynamic_pointer_cast<CParticleEffect2D>(
            m_hierarchy->CreateObject("Sparkles", "CParticleEffect2D", m_watcher));
        EXPECT_NE(effect, nullptr);
        if (!effect)
            return nullptr;
        effect->SetEffectFile(file);
        EXPECT_TRUE(effect->ConnectTriggerTo("OnPlay", m_watcher, "NotePlay"));
        EXPECT_TRUE(effect->ConnectTriggerTo("OnStop", m_watcher, "NoteStop"));
        EXPECT_TRUE(effect->ConnectTriggerTo("OnLoop", m_watcher, "NoteLoop"));
        return effect;
    }

    std::shared_ptr<CHierarchy> m_hierarchy;
    std::shared_ptr<IHierarchyObject> m_watcher;
};
} // namespace

TEST_F(EffectPlayTest, PointEmitterCountsAtFixedStepsThenStopsAndDeletesItself)
{
    // Rate 10/s for 1 s, life 0.5 s, steps of 1/64 s. The step that opens the
    // window emits one particle; then one each time 10 k / 64 passes a whole
    // number: steps 1, 7, 13, 20, 26, 32, 39, 45, 52, 58 and 64. A particle
    // born in step s ages 1/64 in that step and is removed in step s + 31.
    SEmitterBytes e;
    e.texture = "spark.png";
    WriteFile("spark.tarvoeffect", CompiledEffect({e}));
    SeedRandom(7);
    std::weak_ptr<CParticleEffect2D> weak;
    {
        const std::shared_ptr<CParticleEffect2D> effect = MakeEffect("spark.tarvoeffect");
        ASSERT_NE(effect, nullptr);
        ASSERT_NE(effect->GetEffectInstance(), nullptr);
        effect->SetAutoDelete(true);
        effect->Play();
        EXPECT_TRUE(effect->IsPlaying());
        EXPECT_TRUE(effect->IsBusy());
        weak = effect;
    }
    const std::map<int, size_t> expected = {{1, 1}, {6, 1}, {7, 2}, {16, 3}, {31, 5}, {32, 5}, {37, 5}, {38, 4},
                                            {64, 5}, {80, 3}, {94, 1}, {95, 0}};
    int step = 1;
    for (; step <= 102; ++step) // 1.6 s
    {
        const std::shared_ptr<CParticleEffect2D> effect = weak.lock();
        if (!effect)
            break;
        effect->Update(1.0f / 64.0f);
        const auto found = expected.find(step);
        if (found != expected.end() && step < 95)
        {
            EXPECT_EQ(effect->GetLiveParticleCount(), found->second) << "step " << step;
        }
    }
    // The run ended in step 95 (no particle, window over): "OnStop", then the object went.
    EXPECT_EQ(step, 96);
    EXPECT_EQ(weak.lock(), nullptr);
    EXPECT_EQ(CEffectWatcher::Journal(), (std::vector<std::string>{"OnPlay", "OnStop"}));
    EXPECT_EQ(m_watcher->GetChildCount(), 0);
}

TEST_F(EffectPlayTest, ZeroStepsEmitNothingAndLoopingRestarts)
{
    SEmitterBytes e;
    e.texture = "spark.png";
    e.duration = 0.25f;
    e.life = 0.1f;
    WriteFile("loop.tarvoeffect", CompiledEffect({e}));
    const std::shared_ptr<CParticleEffect2D> effect = MakeEffect("loop.tarvoeffect");
    ASSERT_NE(effect, nullptr);
    effect->SetLooped(true);
    EXPECT_TRUE(effect->IsLooped());
    effect->Play();
    effect->Update(1.0f / 64.0f);
    EXPECT_EQ(effect->GetLiveParticleCount(), 1u);
    // Time multiplier 0: the window stays open at the same time, and nothing is emitted.
    effect->SetTimeMultiplier(0.0f);
    for (int i = 0; i < 1000; ++i)
        effect->Update(1.0f / 64.0f);
    EXPECT_EQ(effect->GetLiveParticleCount(), 1u);
    EXPECT_FLOAT_EQ(effect->GetRunState().time, 1.0f / 64.0f);
    effect->SetTimeMultiplier(1.0f);
    for (int i = 0; i < 40; ++i)
        effect->Update(1.0f / 64.0f);
    EXPECT_TRUE(effect->IsPlaying());
    EXPECT_FALSE(effect->IsBusy()); // looped
    ASSERT_GE(CEffectWatcher::Journal().size(), 2u);
    EXPECT_EQ(CEffectWatcher::Journal()[1], "OnLoop");
    // After StopEmitters the run ends with "OnStop", not another loop.
    CEffectWatcher::Journal().clear();
    effect->StopEmitters();
    EXPECT_FALSE(effect->IsEmitting());
    for (int i = 0; i < 40 && effect->IsPlaying(); ++i)
        effect->Update(1.0f / 64.0f);
    EXPECT_FALSE(effect->IsPlaying());
    EXPECT_EQ(CEffectWatcher::Journal(), (std::vector<std::string>{"OnStop"}));
}

// A restart runs the effect again from its beginning: the particles of the
// run under way go, emission opens again (also after StopEmitters), and the
// effect neither stops on the way ("OnStop") nor, with "Auto Delete", goes.
TEST_F(EffectPlayTest, RestartBeginsTheRunAgainWithoutStopping)
{
    SEmitterBytes e;
    e.texture = "spark.png";
    WriteFile("again.tarvoeffect", CompiledEffect({e}));
    const std::shared_ptr<CParticleEffect2D> effect = MakeEffect("again.tarvoeffect");
    ASSERT_NE(effect, nullptr);
    effect->SetAutoDelete(true);
    effect->Play();
    for (int i = 0; i < 20; ++i)
        effect->Update(1.0f / 64.0f);
    ASSERT_GT(effect->GetLiveParticleCount(), 0u);
    effect->StopEmitters();
    ASSERT_FALSE(effect->IsEmitting());

    effect->Restart();
    EXPECT_TRUE(effect->IsPlaying());
    EXPECT_TRUE(effect->IsEmitting());
    EXPECT_EQ(effect->GetLiveParticleCount(), 0u);
    EXPECT_FLOAT_EQ(effect->GetRunState().time, 0.0f);
    effect->Update(1.0f / 64.0f);
    EXPECT_EQ(effect->GetLiveParticleCount(), 1u) << "the opening step emits one particle, as at the first start";
    EXPECT_EQ(CEffectWatcher::Journal(), (std::vector<std::string>{"OnPlay", "OnPlay"}));
    EXPECT_EQ(m_watcher->GetChildCount(), 1);

    // A stopped effect restarts as it plays.
    effect->SetAutoDelete(false);
    effect->Stop();
    CEffectWatcher::Journal().clear();
    effect->Restart();
    EXPECT_TRUE(effect->IsPlaying());
    EXPECT_EQ(CEffectWatcher::Journal(), (std::vector<std::string>{"OnPlay"}));
}

// A looped run whose emitters were told to stop ends by itself: a fast
// forward (a save's) ends it, so that no save keeps it playing for the load
// to start whole again.
TEST_F(EffectPlayTest, AStoppingLoopedRunIsBusyAndAFastForwardEndsIt)
{
    SEmitterBytes e;
    e.texture = "spark.png";
    e.duration = 0.25f;
    e.life = 0.1f;
    WriteFile("stopping.tarvoeffect", CompiledEffect({e}));
    const std::shared_ptr<CParticleEffect2D> effect = MakeEffect("stopping.tarvoeffect");
    ASSERT_NE(effect, nullptr);
    effect->SetLooped(true);
    effect->Play();
    effect->Update(1.0f / 64.0f);
    effect->FastForward();
    EXPECT_TRUE(effect->IsPlaying()); // looped and emitting: no end to land on
    effect->StopEmitters();
    EXPECT_TRUE(effect->IsBusy());
    CEffectWatcher::Journal().clear();
    effect->FastForward();
    EXPECT_FALSE(effect->IsPlaying());
    EXPECT_FALSE(effect->IsBusy());
    EXPECT_EQ(CEffectWatcher::Journal(), (std::vector<std::string>{"OnStop"}));
}

// Held, an effect that is not playing is advanced quietly by an update (its
// run starts without "OnPlay"; a run that ends neither stops, loops aloud nor
// deletes it); resumed, it plays on from where the advance left it.
TEST_F(EffectPlayTest, AHeldEffectRunsOnQuietlyAndResumesWhereItIs)
{
    // 10 particles a second, each living 0.5 s; a run of a 1 s window ends
    // about 1.5 s after its start.
    const struct
    {
        const char* name;
        float duration; // 0: for ever
        bool looped;
        float minTime, maxTime; // the run's time after the 100 s advance
        size_t minLive, maxLive;
        float step; // one more update after the resume
        std::vector<std::string> afterResume;
        bool playingAfter;
    } cases[] = {
        {"endless", 0.0f, false, 99.9f, 100.1f, 4, 5, 1.0f / 64.0f, {"OnPlay"}, true},
        {"looped", 1.0f, true, 0.0f, 1.6f, 0, 5, 2.0f, {"OnPlay", "OnLoop"}, true},
        {"once", 1.0f, false, 1.0f, 1.6f, 0, 0, 1.0f / 64.0f, {"OnPlay", "OnStop"}, false},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        SEmitterBytes e;
        e.texture = "spark.png";
        e.duration = c.duration;
        const std::string file = std::string(c.name) + ".tarvoeffect";
        WriteFile(file, CompiledEffect({e}));
        CEffectWatcher::Journal().clear();
        const std::shared_ptr<CParticleEffect2D> effect = MakeEffect(file);
        ASSERT_NE(effect, nullptr);
        ASSERT_NE(effect->GetEffectInstance(), nullptr);
        effect->SetLooped(c.looped);
        effect->SetAutoDelete(true);
        effect->Hold();
        EXPECT_TRUE(effect->IsHeld());
        effect->Update(100.0f);
        EXPECT_TRUE(CEffectWatcher::Journal().empty()) << testing::PrintToString(CEffectWatcher::Journal());
        EXPECT_FALSE(effect->IsPlaying());
        EXPECT_GE(effect->GetRunState().time, c.minTime);
        EXPECT_LE(effect->GetRunState().time, c.maxTime);
        const size_t live = effect->GetLiveParticleCount();
        EXPECT_GE(live, c.minLive);
        EXPECT_LE(live, c.maxLive);
        EXPECT_EQ(effect->GetParent(), m_watcher) << "not deleted while held";

        effect->Resume();
        EXPECT_FALSE(effect->IsHeld());
        EXPECT_TRUE(effect->IsPlaying());
        EXPECT_EQ(effect->GetLiveParticleCount(), live) << "the run goes on where it was";
        effect->Update(c.step);
        EXPECT_EQ(CEffectWatcher::Journal(), c.afterResume);
        EXPECT_EQ(effect->IsPlaying(), c.playingAfter);
        if (c.playingAfter)
            m_hierarchy->DestroyObject(effect->GetGUID());
    }
}

// Without a loaded effect the hold mark is never set; Resume still plays.
TEST_F(EffectPlayTest, AnEffectWithoutAFileIsNeverHeld)
{
    const std::shared_ptr<CParticleEffect2D> effect = MakeEffect("");
    ASSERT_NE(effect, nullptr);
    effect->Hold();
    EXPECT_FALSE(effect->IsHeld());
    effect->Resume();
    EXPECT_TRUE(effect->IsPlaying());
    EXPECT_EQ(CEffectWatcher::Journal(), (std::vector<std::string>{"OnPlay"}));
}

TEST(EffectSimulationTest, WindowOpeningEmitsOnceAndTheCapHolds)
{
    // Start offset 1, duration 2, frequency 0: exactly the one particle when the window opens.
    CEffectInstance2D instance;
    instance.AddEmitter();
    SEmitterDescriptor& e = instance.GetEmitter(0);
    e.startOffset = 1.0f;
    e.duration = 2.0f;
    e.particleFrequency = 0.0f;
    e.lifeTime.value = 10.0f;
    e.maxParticles = 0;
    SEffectRunState run;
    instance.StartRunState(run, matrix4());
    size_t firstAt = 0;
    for (int step = 1; step <= 100; ++step)
    {
        instance.Advance(run, matrix4(), 0.05f);
        if (firstAt == 0 && !run.emitters[0].states.empty())
            firstAt = size_t(step);
    }
    EXPECT_EQ(firstAt, 20u); // t1 reaches 1.0 in step 20
    EXPECT_EQ(run.emitters[0].states.size(), 1u);

    // A huge frequency and "Max Particles" stay within what one drawable draws.
    e.startOffset = 0.0f;
    e.duration = 0.0f; // emits for ever
    e.particleFrequency = 1e30f;
    e.maxParticles = 0x7fffffff;
    instance.StartRunState(run, matrix4());
    instance.Advance(run, matrix4(), 0.05f);
    instance.Advance(run, matrix4(), 0.05f);
    EXPECT_EQ(run.emitters[0].states.size(), size_t(CEffectInstance2D::kMaxLiveParticles));
    // A huge dt is simulated in countable steps.
    e.maxParticles = 1;
    e.particleFrequency = 1.0f;
    instance.StartRunState(run, matrix4());
    instance.Advance(run, matrix4(), 1e30f);
    EXPECT_NEAR(run.time, CEffectInstance2D::kMaxAdvance, 1.0f);
}

TEST(EffectSimulationTest, ParticlesOfOneStepSpreadAlongTheLocalMove)
{
    // Five particles in one step (frequency 100, a 0.05 s step), at rest: the
    // k-th lies k / 5 of the step's move, taken in the object's own frame,
    // away from the point emitter (the first at the emitter itself).
    struct SCase
    {
        const char* name;
        matrix4 from;
        matrix4 to;
    };
    // Turned a quarter: the object's +x points along the world's +y.
    const matrix4 turned(0, 1, 0, 0, -1, 0, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1);
    matrix4 turnedMoved = turned;
    turnedMoved.GetTranslation() = vec3(0, 10, 0);
    const SCase cases[] = {
        {"moved along x", matrix4(), matrix4().SetTranslation(vec3(10, 0, 0))},
        {"turned, moved along the world's y", turned, turnedMoved},
    };
    for (const SCase& c : cases)
    {
        CEffectInstance2D instance;
        instance.AddEmitter();
        SEmitterDescriptor& e = instance.GetEmitter(0);
        e.particleFrequency = 100.0f;
        e.initialSpeed.value = 0.0f;
        e.lifeTime.value = 10.0f;
        SEffectRunState run;
        instance.StartRunState(run, c.from);
        instance.Advance(run, c.to, 0.05f);
        const std::vector<SParticleVertex>& v = run.emitters[0].vertices;
        ASSERT_EQ(v.size(), 5u) << c.name;
        for (size_t k = 0; k < v.size(); ++k)
        {
            EXPECT_NEAR(v[k].x, 2.0f * float(k), 1e-4f) << c.name << ", particle " << k;
            EXPECT_NEAR(v[k].y, 0.0f, 1e-4f) << c.name << ", particle " << k;
        }
        // A step without a move spreads nothing: the next particles sit at the emitter.
        instance.Advance(run, c.to, 0.05f);
        ASSERT_EQ(v.size(), 10u) << c.name;
        EXPECT_NEAR(v[9].x, 0.0f, 1e-4f) << c.name;
    }
}

TEST(EffectSimulationTest, HalfAParticlePerStepAndAnEmitterThatNeverStops)
{
    // Frequency 10 in steps of 0.05 s: the step that opens the window emits
    // one, then one follows every second step.
    CEffectInstance2D instance;
    instance.AddEmitter();
    SEmitterDescriptor& e = instance.GetEmitter(0);
    e.particleFrequency = 10.0f;
    e.lifeTime.value = 100.0f;
    e.duration = 0.0f; // never stops by itself
    SEffectRunState run;
    instance.StartRunState(run, matrix4());
    std::vector<size_t> counts;
    for (int step = 0; step < 6; ++step)
    {
        instance.Advance(run, matrix4(), 0.05f);
        counts.push_back(run.emitters[0].states.size());
    }
    EXPECT_EQ(counts, (std::vector<size_t>{1, 2, 2, 3, 3, 4}));

    // Long after, with every particle gone, the run is still active.
    e.lifeTime.value = 0.5f;
    instance.StartRunState(run, matrix4());
    instance.Advance(run, matrix4(), 200.0f);
    EXPECT_TRUE(run.active);
    // Stopped, its live particles run out and the run ends.
    run.stopping = true;
    instance.Advance(run, matrix4(), 0.3f);
    EXPECT_TRUE(run.active);
    instance.Advance(run, matrix4(), 0.3f);
    EXPECT_TRUE(run.emitters[0].states.empty());
    EXPECT_FALSE(run.active);
}

TEST(EffectSimulationTest, ParticlesThatRunOutLeaveTheRestInCreationOrder)
{
    // Life times random between 0.05 and 1 s: particles run out in another
    // order than they were made; the live ones stay oldest first, each with
    // its own vertex beside it.
    CEffectInstance2D instance;
    instance.AddEmitter();
    SEmitterDescriptor& e = instance.GetEmitter(0);
    e.particleFrequency = 200.0f;
    e.duration = 0.0f;
    e.maxParticles = 1000;
    e.initialSpeed.value = 0.0f;
    e.lifeTime = SFloatParam{0.0f, 0.05f, 1.0f, true, false};
    e.size.useRandom = true;
    e.size.proportionalRandom = true;
    e.size.max = vec2(100, 100);
    e.size.min = vec2(0, 0);
    SeedRandom(5);
    SEffectRunState run;
    instance.StartRunState(run, matrix4());
    size_t most = 0;
    for (int step = 0; step < 40; ++step)
    {
        instance.Advance(run, matrix4(), 0.05f);
        const SEmitterRunState& r = run.emitters[0];
        ASSERT_EQ(r.vertices.size(), r.states.size());
        most = std::max(most, r.states.size());
        for (size_t i = 0; i < r.states.size(); ++i)
        {
            EXPECT_LT(r.states[i].age, r.states[i].lifeTime) << "step " << step;
            EXPECT_EQ(r.vertices[i].width, r.states[i].baseWidth) << "step " << step;
            if (i > 0)
            {
                EXPECT_GE(r.states[i - 1].age, r.states[i].age) << "step " << step << ", particle " << i;
            }
        }
    }
    EXPECT_GT(most, 50u);
}

TEST(EffectSimulationTest, RectangleOutlineAndDampingNeverReverses)
{
    CEffectInstance2D instance;
    instance.AddEmitter();
    SEmitterDescriptor& e = instance.GetEmitter(0);
    e.shape = kShapeRectangle;
    e.fieldSize = vec2(20, 10);
    e.emitOnEdge = true;
    e.particleFrequency = 400.0f;
    e.maxParticles = 1000;
    e.lifeTime.value = 10.0f;
    e.initialSpeed.value = 0.0f;
    SEffectRunState run;
    SeedRandom(3);
    instance.StartRunState(run, matrix4());
    instance.Advance(run, matrix4(), 0.05f);
    ASSERT_EQ(run.emitters[0].vertices.size(), 20u);
    for (const SParticleVertex& v : run.emitters[0].vertices)
        EXPECT_TRUE(std::fabs(v.x) == 10.0f || std::fabs(v.y) == 5.0f) << v.x << ", " << v.y;

    // Damping larger than the speed stops a particle without reversing it, in both modes.
    for (bool perAxis : {true, false})
    {
        CEffectInstance2D damped;
        damped.AddEmitter();
        SEmitterDescriptor& d = damped.GetEmitter(0);
        d.perAxis = perAxis;
        d.initialSpeed.value = 3.0f; // along +y for a point emitter with direction 0
        d.dumpForce.value = vec2(1000, 1000);
        d.lifeTime.value = 10.0f;
        d.particleFrequency = 0.0f;
        SEffectRunState r;
        damped.StartRunState(r, matrix4());
        damped.Advance(r, matrix4(), 0.05f);
        ASSERT_EQ(r.emitters[0].states.size(), 1u);
        EXPECT_EQ(r.emitters[0].states[0].vy, 0.0f) << perAxis;
        EXPECT_EQ(r.emitters[0].vertices[0].y, 0.0f) << perAxis;
        damped.Advance(r, matrix4(), 0.05f);
        EXPECT_EQ(r.emitters[0].vertices[0].y, 0.0f) << perAxis;
    }
}

TEST(EffectSimulationTest, SeededRunsRepeatAndCurvesShapeTheParticles)
{
    auto run = [](uint32_t seed)
    {
        CEffectInstance2D instance;
        instance.AddEmitter();
        SEmitterDescriptor& e = instance.GetEmitter(0);
        e.shape = kShapeCircle;
        e.emitOnEdge = false;
        e.particleFrequency = 100.0f;
        e.initialSpeed = SFloatParam{0.0f, 5.0f, 15.0f, true, false};
        e.color.useCurve = true;
        auto fade = std::make_shared<CCatmulRomSpline>("", "fade");
        fade->AddKnot({0, 1});
        fade->AddKnot({1, 0});
        e.color.curves[3] = fade;
        SeedRandom(seed);
        SEffectRunState state;
        instance.StartRunState(state, matrix4());
        for (int i = 0; i < 10; ++i)
            instance.Advance(state, matrix4(), 1.0f / 64.0f);
        return state.emitters[0].vertices;
    };
    const std::vector<SParticleVertex> a = run(11);
    const std::vector<SParticleVertex> b = run(11);
    const std::vector<SParticleVertex> c = run(12);
    ASSERT_EQ(a.size(), b.size());
    ASSERT_FALSE(a.empty());
    EXPECT_EQ(std::memcmp(a.data(), b.data(), a.size() * sizeof(SParticleVertex)), 0);
    EXPECT_NE(std::memcmp(a.data(), c.data(), std::min(a.size(), c.size()) * sizeof(SParticleVertex)), 0);
    // The oldest particle has aged 10/64 of its 1 s: alpha follows the fade
    // curve, 1 - (-2t^3 + 3t^2 + t) / 2 between the repeated end knots.
    const float t = 10.0f / 64.0f;
    EXPECT_NEAR(a[0].a, 1.0f - (-2 * t * t * t + 3 * t * t + t) / 2, 0.01f);
    EXPECT_GT(a[0].a, 1.0f - t); // not a straight fade
    for (const SParticleVertex& v : a)
        EXPECT_TRUE(v.a >= 0.0f && v.a <= 1.0f);
}

TEST(EffectSimulationTest, GenMapSpreadsParticlesOverItsSetPixels)
{
    // A 4 x 2 map with one set pixel at (3, 1), covering 40 x 20 units.
    class CMap : public IParticleGenMap
    {
    public:
        uint32_t GetWidth() const override { return 4; }
        uint32_t GetHeight() const override { return 2; }
        uint32_t GetSetPixelCount() const override { return 1; }
        bool GetSetPixel(uint32_t index, uint32_t& x, uint32_t& y) const override
        {
            if (index != 0)
                return false;
            x = 3;
            y = 1;
            return true;
        }
    };
    int lookUps = 0;
    SetParticleGenMapLoader(
        [&lookUps](const std::string& name) -> std::shared_ptr<const IParticleGenMap>
        {
            ++lookUps;
            return name == "item.png" ? std::make_shared<CMap>() : nullptr;
        });
    CEffectInstance2D instance;
    instance.GetEffectDescriptor().genMapName = "item.png";
    instance.GetEffectDescriptor().genMapSize = vec2(40, 20);
    instance.AddEmitter();
    SEmitterDescriptor& e = instance.GetEmitter(0);
    e.shape = kShapeFromHitmap;
    e.particleFrequency = 800.0f; // x 1/8 of the pixels set: 100 per second
    e.maxParticles = 1000;
    e.lifeTime.value = 10.0f;
    e.initialSpeed.value = 0.0f;
    SEffectRunState run;
    instance.StartRunState(run, matrix4());
    instance.Advance(run, matrix4(), 0.5f);
    const std::vector<SParticleVertex>& v = run.emitters[0].vertices;
    EXPECT_NEAR(double(v.size()), 50.0, 1.0);
    for (const SParticleVertex& p : v)
    {
        // (3 / 4 - 0.5) x 40 = 10, (1 / 2 - 0.5) x 20 = 0; or the centre when i reaches the count.
        EXPECT_TRUE((p.x == 10.0f && p.y == 0.0f) || (p.x == 0.0f && p.y == 0.0f)) << p.x << ", " << p.y;
    }
    // The map is looked up once for the run, not at every step (0.5 s is ten
    // steps); a run state naming another map looks that one up, once, and a
    // missing map is not asked for again either.
    EXPECT_EQ(lookUps, 1);
    run.genMapNameOverride = "missing.png";
    run.genMapSizeOverride = vec2(40, 20);
    instance.Advance(run, matrix4(), 0.5f);
    instance.Advance(run, matrix4(), 0.5f);
    EXPECT_EQ(lookUps, 2);
    SetParticleGenMapLoader(nullptr);
}

TEST_F(EffectPlayTest, TimeMultiplierOffsetStartAndFastForward)
{
    SEmitterBytes e;
    e.texture = "spark.png";
    e.life = 2.0f;
    WriteFile("slow.tarvoeffect", CompiledEffect({e}, 0, false, 0.5f));
    const std::shared_ptr<CParticleEffect2D> effect = MakeEffect("slow.tarvoeffect");
    ASSERT_NE(effect, nullptr);
    // "Offset Start": each start pre-runs the effect to its offset start time.
    ASSERT_TRUE(effect->FindProperty("Offset Start", "")->SetValue(true));
    effect->Play();
    EXPECT_FLOAT_EQ(effect->GetRunState().time, 0.5f);
    // The opening particle, then one every second step of 0.05 s (the last, a
    // hair short of 0.05 after nine float subtractions, adds less than one).
    EXPECT_EQ(effect->GetLiveParticleCount(), 5u);
    // Double speed: a frame of 0.04 s runs 0.08 s.
    effect->SetTimeMultiplier(2.0f);
    effect->Update(0.04f);
    EXPECT_NEAR(effect->GetRunState().time, 0.58f, 1e-5f);
    // A negative frame does nothing.
    effect->Update(-1.0f);
    EXPECT_NEAR(effect->GetRunState().time, 0.58f, 1e-5f);
    // Busy (finite, not looped); the fast-forward stops it.
    EXPECT_TRUE(effect->IsBusy());
    effect->FastForward();
    EXPECT_FALSE(effect->IsPlaying());
    EXPECT_EQ(effect->GetLiveParticleCount(), 0u);
    EXPECT_EQ(CEffectWatcher::Journal(), (std::vector<std::string>{"OnPlay", "OnStop"}));
    // An emitter that never ends keeps a playing effect from being busy.
    effect->GetEffectInstance()->GetEmitter(0).duration = 0.0f;
    effect->Play();
    EXPECT_FALSE(effect->IsBusy());
}

// Entering a location plays an "Autostart" effect; with "Autostart Once"
// (set on every new effect) only the first entry does.
TEST_F(EffectPlayTest, AutostartPlaysOnEnteringAndAutostartOnceOnlyTheFirstTime)
{
    SEmitterBytes e;
    e.texture = "spark.png";
    WriteFile("auto.tarvoeffect", CompiledEffect({e}));
    for (const bool once : {true, false})
    {
        SCOPED_TRACE(once ? "once" : "every time");
        CEffectWatcher::Journal().clear();
        const std::shared_ptr<CParticleEffect2D> effect = MakeEffect("auto.tarvoeffect");
        ASSERT_NE(effect, nullptr);
        EXPECT_TRUE(effect->FindProperty("Autostart Once", "")->GetValueAsBool());
        ASSERT_TRUE(effect->FindProperty("Autostart", "")->SetValue(true));
        if (!once)
        {
            ASSERT_TRUE(effect->FindProperty("Autostart Once", "")->SetValue(false));
        }
        effect->EnterLocation();
        EXPECT_TRUE(effect->IsPlaying());
        EXPECT_EQ(effect->FindProperty("Autostart", "")->GetValueAsBool(), !once);
        effect->Stop();
        effect->EnterLocation();
        EXPECT_EQ(effect->IsPlaying(), !once);
        const std::vector<std::string> expected = once ? std::vector<std::string>{"OnPlay", "OnStop"}
                                                       : std::vector<std::string>{"OnPlay", "OnStop", "OnPlay"};
        EXPECT_EQ(CEffectWatcher::Journal(), expected);
        m_hierarchy->DestroyObject(effect->GetGUID());
    }
}

// "On Top" draws at priority 15, otherwise 7; a playing effect that comes
// back from a save starts its run (pre-run with "Offset Start") without
// "OnPlay".
TEST_F(EffectPlayTest, PlayAndALoadedPlayingEffectSetTheDrawPriorityAndStartTheRun)
{
    SEmitterBytes e;
    e.texture = "spark.png";
    WriteFile("top.tarvoeffect", CompiledEffect({e}, 0, false, 0.5f));
    const std::shared_ptr<CParticleEffect2D> effect = MakeEffect("top.tarvoeffect");
    ASSERT_NE(effect, nullptr);
    ASSERT_TRUE(effect->FindProperty("On Top", "")->SetValue(true));
    effect->Play();
    EXPECT_EQ(effect->GetDrawPriority(), 15);
    effect->Stop();
    ASSERT_TRUE(effect->FindProperty("On Top", "")->SetValue(false));
    effect->Play();
    EXPECT_EQ(effect->GetDrawPriority(), 7);
    effect->Stop();

    CEffectWatcher::Journal().clear();
    ASSERT_TRUE(effect->FindProperty("On Top", "")->SetValue(true));
    ASSERT_TRUE(effect->FindProperty("Offset Start", "")->SetValue(true));
    ASSERT_TRUE(effect->FindProperty("Playing", "")->SetValue(true));
    effect->OnLoad();
    EXPECT_TRUE(effect->IsPlaying());
    EXPECT_TRUE(effect->GetRunState().active);
    EXPECT_FLOAT_EQ(effect->GetRunState().time, 0.5f);
    EXPECT_EQ(effect->GetDrawPriority(), 15);
    EXPECT_TRUE(CEffectWatcher::Journal().empty());
}

// A new effect is 50 by 50. A pivot moves the effect by that much and goes
// back to (0, 0); its width and height change nothing else.
TEST_F(EffectPlayTest, APivotMovesTheEffectAndTheBoxChangesNothingElse)
{
    const std::shared_ptr<CParticleEffect2D> effect = MakeEffect("");
    ASSERT_NE(effect, nullptr);
    EXPECT_EQ(effect->GetWidth(), 50.0f);
    EXPECT_EQ(effect->GetHeight(), 50.0f);
    effect->SetPosition(vec2(10, 20));
    ASSERT_TRUE(effect->FindProperty("Pivot", "Transformation")->SetValue(vec2(5, -3)));
    EXPECT_EQ(effect->GetPivot(), vec2(0, 0));
    EXPECT_EQ(effect->GetPosition(), vec2(15, 17));
    ASSERT_TRUE(effect->FindProperty("Width", "")->SetValue(80.0f));
    ASSERT_TRUE(effect->FindProperty("Height", "")->SetValue(30.0f));
    EXPECT_EQ(effect->GetWidth(), 80.0f);
    EXPECT_EQ(effect->GetHeight(), 30.0f);
    EXPECT_EQ(effect->GetPivot(), vec2(0, 0));
    EXPECT_EQ(effect->GetPosition(), vec2(15, 17));
}

// ---- Editor helpers

TEST_F(EffectPlayTest, TheHelperHitTestUsesTheBoxCentredOnTheOrigin)
{
    const auto effect = MakeEffect("");
    ASSERT_NE(effect, nullptr);
    effect->SetWidth(100);
    effect->SetHeight(50);
    const struct
    {
        vec2 point;
        int code;
    } cases[] = {
        {vec2(-30, -10), CHierarchyObject2D::kHitInside}, {vec2(40, 20), CHierarchyObject2D::kHitInside},
        {vec2(60, 10), CHierarchyObject2D::kHitNothing},  {vec2(-60, 0), CHierarchyObject2D::kHitNothing},
        {vec2(0, 30), CHierarchyObject2D::kHitNothing},   {vec2(50, 0), CHierarchyObject2D::kHitNothing},
    };
    for (const auto& entry : cases)
        EXPECT_EQ(effect->HitTestHelpers(entry.point), entry.code) << entry.point.x << "," << entry.point.y;
}

TEST_F(EffectPlayTest, AnEditedEffectShowsAnIconAndAPlayedOneNone)
{
    const auto config = std::make_shared<CConfig>(std::shared_ptr<IXMLNode>());
    CKelm::GetServiceSlots().config = config;
    config->SetInt("Helpers.Enabled", 1);
    ASSERT_TRUE(config->GetCachedFlag(true));
    const std::shared_ptr<CHierarchy> editor = CreateHierarchy(true);
    const auto edited =
        std::dynamic_pointer_cast<CParticleEffect2D>(editor->CreateObject("Edited", "CParticleEffect2D", nullptr));
    const auto played = MakeEffect("");
    ASSERT_TRUE(edited && played);
    ASSERT_EQ(edited->GetHelperCount(CParticleEffect2D::kEffectIconHelperKind), 1u);
    EXPECT_NE(std::dynamic_pointer_cast<IIcon2D>(edited->GetHelper(CParticleEffect2D::kEffectIconHelperKind, 0)),
              nullptr);
    EXPECT_EQ(played->GetHelperCount(CParticleEffect2D::kEffectIconHelperKind), 0u);
    // The 2D object's box and pivot are hidden for the edited effect only:
    // not for the played one, nor for the class's other 2D objects.
    const auto plain = editor->CreateObject("Plain", "CHierarchyObject2D", nullptr);
    ASSERT_NE(plain, nullptr);
    for (const auto& [name, prefix] : {std::pair{"Pivot", "Transformation"}, std::pair{"Width", ""},
                                       std::pair{"Height", ""}, std::pair{"Pivot In Center", ""}})
    {
        SCOPED_TRACE(name);
        ASSERT_NE(edited->FindProperty(name, prefix), nullptr);
        EXPECT_TRUE(edited->FindProperty(name, prefix)->IsHiddenInEditor());
        EXPECT_FALSE(played->FindProperty(name, prefix)->IsHiddenInEditor());
        EXPECT_FALSE(plain->FindProperty(name, prefix)->IsHiddenInEditor());
    }
    EXPECT_FALSE(edited->FindProperty("Effect File", "")->IsHiddenInEditor());
    // The icon answers no hit: the box does.
    edited->SetWidth(20);
    edited->SetHeight(20);
    EXPECT_EQ(edited->HitTestHelpers(vec2(-5, -5)), CHierarchyObject2D::kHitInside);
    // With the setting off no helper is made.
    config->SetInt("Helpers.Enabled", 0);
    ASSERT_FALSE(config->GetCachedFlag(true));
    const auto quiet =
        std::dynamic_pointer_cast<CParticleEffect2D>(editor->CreateObject("Quiet", "CParticleEffect2D", nullptr));
    ASSERT_NE(quiet, nullptr);
    EXPECT_EQ(quiet->GetHelperCount(CParticleEffect2D::kEffectIconHelperKind), 0u);
    config->SetInt("Helpers.Enabled", 1);
    EXPECT_TRUE(config->GetCachedFlag(true));
    editor->Finalize();
}

} // namespace EffectInstanceTests
