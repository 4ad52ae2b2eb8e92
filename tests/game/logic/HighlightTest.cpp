// The highlight settings: one property per record and value, loaded from
// content; one registered instance that only its own end gives up. The hover
// highlight on a plain 2D object, frame by frame (1/64 s). Widget scale
// effects: progress, replacement, finishing, vanished targets.
#include "core/Kelm.h"
#include "game/items/ItemClasses.h"
#include "game/logic/LogicClasses.h"
#include "game/logic/ObjectHighlightSettings.h"
#include "game/logic/WidgetEffects.h"
#include "gfx/GfxImage2D.h"
#include "gfx/GfxRenderer.h"
#include "io/MemoryStream.h"
#include "objects/ObjectsClasses.h"
#include "reflection/ClassField.h"
#include "reflection/ClassTypeInfo.h"
#include "reflection/RttiSystem.h"
#include "scene/Hierarchy.h"
#include "scene/SceneClasses.h"
#include "scene2d/Scene2DClasses.h"
#include "support/LogCapture.h"
#include "widgets/Panel.h"
#include "widgets/WidgetClasses.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace HighlightTests
{

using namespace Tarvo;

namespace
{
constexpr float kFrame = 1.0f / 64.0f;
using Strings = std::vector<std::string>;

void RegisterClasses()
{
    static const bool registered = []
    {
        // All of the engine's classes: a class registered before the classes
        // its fields refer to goes without those fields (a logged error), and
        // stays so for the tests that follow in this program.
        CKelm::RegisterEngineClasses();
        return CRTTISystem::Get()._RegisterStaticTypes();
    }();
    ASSERT_TRUE(registered);
}

class HighlightTest : public testing::Test
{
protected:
    void SetUp() override
    {
        RegisterClasses();
        ASSERT_NE(CKelm::CreateCore(), nullptr);
        m_renderer = CreateGfxRenderer(nullptr, CKelm::GetCurrent(), RendererType::Null);
        ASSERT_NE(m_renderer, nullptr);
        CKelm::GetServiceSlots().renderer = m_renderer;
    }
    void TearDown() override
    {
        for (const std::shared_ptr<CHierarchy>& scene : m_scenes)
            if (scene->IsAlive())
                scene->Finalize();
        m_scenes.clear();
        if (auto renderer = std::dynamic_pointer_cast<CGfxRenderer>(m_renderer))
            renderer->Finalize();
        m_renderer.reset();
        CKelm::ReleaseServiceSlots();
        CKelm::DestroyCore();
        CKelm::GetServiceSlots() = SKelmServiceSlots();
    }

    std::shared_ptr<CHierarchy> NewScene()
    {
        m_scenes.push_back(CreateHierarchy(false));
        return m_scenes.back();
    }
    std::shared_ptr<CHierarchy> Load(const std::string& xml)
    {
        std::shared_ptr<CHierarchy> scene = CHierarchy::Create(false);
        std::vector<uint8_t> bytes(xml.begin(), xml.end());
        EXPECT_TRUE(scene->LoadFromXml(std::make_shared<CMemoryStreamReader>(&bytes, "settings"), true));
        m_scenes.push_back(scene);
        return scene;
    }
    template <class T>
    static std::shared_ptr<T> Make(const std::shared_ptr<CHierarchy>& scene, const std::string& className,
                                   const std::string& name)
    {
        return std::dynamic_pointer_cast<T>(scene->CreateObject(name, className, nullptr));
    }

    std::shared_ptr<IGfxRenderer> m_renderer;
    std::vector<std::shared_ptr<CHierarchy>> m_scenes;
};

// ---- The settings

TEST_F(HighlightTest, EachRecordIsOnePropertyPerPrefixAndField)
{
    const std::shared_ptr<CClassTypeInfo> type = CObjectHighlightSettings::GetStaticTypeInfo();
    ASSERT_NE(type, nullptr);
    Strings keys;
    for (const std::shared_ptr<CClassField>& field : type->GetOwnFields())
    {
        keys.push_back(field->GetKey());
        EXPECT_EQ(field->GetGroup(), "") << field->GetKey();
        EXPECT_EQ(field->GetDescription(), "") << field->GetKey();
    }
    EXPECT_EQ(keys, (Strings{"ActiveElement.Enabled", "ActiveElement.Intensity", "ActiveElement.FadeIn Time",
                             "ActiveElement.FadeOut Time", "PasiveElement.Enabled", "PasiveElement.Intensity",
                             "PasiveElement.FadeIn Time", "PasiveElement.FadeOut Time", "ZoomSwitcher.Enabled",
                             "ZoomSwitcher.Intensity", "ZoomSwitcher.FadeIn Time", "ZoomSwitcher.FadeOut Time",
                             "MinigameObject.Enabled", "MinigameObject.Intensity"}));
    EXPECT_EQ(type->GetFunctionCount(), CHierarchyObject::GetStaticTypeInfo()->GetFunctionCount());
}

// Content sets any value of the first three records and only "Enabled" and
// "Intensity" of the minigame objects; what it leaves out keeps its default.
TEST_F(HighlightTest, ContentSetsTheRecordsThroughTheirPrefixedProperties)
{
    const std::shared_ptr<CHierarchy> scene = Load(R"(<?xml version="1.0" encoding="utf-8"?>
<HIERARCHY>
  <OBJECT NAME="Root" CLASSNAME="CHierarchyRoot" GUID="4310:1:0:0:0:0:0:0:0:1:0">
    <OBJECT NAME="Highlights" CLASSNAME="CObjectHighlightSettings" GUID="4310:1:0:0:0:0:0:0:0:2:0">
      <SCHEMA>
        <PROPERTY NAME="ActiveElement.Enabled">1</PROPERTY>
        <PROPERTY NAME="ActiveElement.FadeOut Time">0.75</PROPERTY>
        <PROPERTY NAME="PasiveElement.Intensity">0.125</PROPERTY>
        <PROPERTY NAME="ZoomSwitcher.FadeIn Time">2</PROPERTY>
        <PROPERTY NAME="MinigameObject.Enabled">0</PROPERTY>
        <PROPERTY NAME="MinigameObject.FadeIn Time">9</PROPERTY>
      </SCHEMA>
    </OBJECT>
  </OBJECT>
</HIERARCHY>
)");
    const auto settings =
        std::dynamic_pointer_cast<CObjectHighlightSettings>(scene->FindObjectByPath("Highlights"));
    ASSERT_NE(settings, nullptr);
    EXPECT_EQ(CObjectHighlightSettings::GetInstance(), settings);

    struct SRecordCase
    {
        const char* name;
        const SObjectHighlightParams& got;
        SObjectHighlightParams expected;
    };
    for (const SRecordCase& c : {SRecordCase{"active", settings->GetActiveElementParams(), {true, 0.5f, 0.25f, 0.75f}},
                                 SRecordCase{"passive", settings->GetPassiveElementParams(), {false, 0.125f, 0.25f, 0.25f}},
                                 SRecordCase{"zoom", settings->GetZoomSwitcherParams(), {false, 0.5f, 2.0f, 0.25f}},
                                 // No fade properties: the 9 reaches nothing.
                                 SRecordCase{"minigame", settings->GetMinigameObjectParams(), {false, 1.0f, 0.25f, 0.25f}}})
    {
        EXPECT_EQ(c.got.enabled, c.expected.enabled) << c.name;
        EXPECT_EQ(c.got.intensity, c.expected.intensity) << c.name;
        EXPECT_EQ(c.got.fadeInTime, c.expected.fadeInTime) << c.name;
        EXPECT_EQ(c.got.fadeOutTime, c.expected.fadeOutTime) << c.name;
    }
}

TEST_F(HighlightTest, NewSettingsHoldTheDefaults)
{
    const auto settings = std::make_shared<CObjectHighlightSettings>();
    for (const SObjectHighlightParams* params :
         {&settings->GetActiveElementParams(), &settings->GetPassiveElementParams(), &settings->GetZoomSwitcherParams()})
    {
        EXPECT_FALSE(params->enabled);
        EXPECT_EQ(params->intensity, 0.5f);
        EXPECT_EQ(params->fadeInTime, 0.25f);
        EXPECT_EQ(params->fadeOutTime, 0.25f);
    }
    EXPECT_TRUE(settings->GetMinigameObjectParams().enabled);
    EXPECT_EQ(settings->GetMinigameObjectParams().intensity, 1.0f);
}

// The registration follows the objects' lives: a second object takes over
// with an error; destroying the one that is not registered leaves the
// registration alone; destroying the registered one empties it, even while
// something else still holds the object.
TEST_F(HighlightTest, OnlyTheRegisteredSettingsGiveUpTheRegistration)
{
    EXPECT_EQ(CObjectHighlightSettings::GetInstance(), nullptr);
    const std::shared_ptr<CHierarchy> scene = NewScene();
    const auto first = Make<CObjectHighlightSettings>(scene, "CObjectHighlightSettings", "First");
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(CObjectHighlightSettings::GetInstance(), first);

    std::shared_ptr<CObjectHighlightSettings> second;
    {
        Tarvo::Test::LogCapture log;
        second = Make<CObjectHighlightSettings>(scene, "CObjectHighlightSettings", "Second");
        ASSERT_NE(second, nullptr);
        EXPECT_EQ(log.Count("Instance of ObjectHighlightSettings already exist"), 1u);
    }
    EXPECT_EQ(CObjectHighlightSettings::GetInstance(), second);

    scene->DestroyObject(std::static_pointer_cast<IHierarchyObject>(first));
    EXPECT_EQ(CObjectHighlightSettings::GetInstance(), second) << "the older object's end leaves the current one";

    scene->DestroyObject(std::static_pointer_cast<IHierarchyObject>(second));
    EXPECT_EQ(CObjectHighlightSettings::GetInstance(), nullptr) << "held here, but destroyed";

    const auto third = Make<CObjectHighlightSettings>(scene, "CObjectHighlightSettings", "Third");
    ASSERT_NE(third, nullptr);
    EXPECT_EQ(CObjectHighlightSettings::GetInstance(), third);
    scene->Finalize();
    EXPECT_EQ(CObjectHighlightSettings::GetInstance(), nullptr);
}

// ---- The hover highlight on a plain 2D object

class HoverHighlightTest : public HighlightTest
{
protected:
    void SetUp() override
    {
        HighlightTest::SetUp();
        m_scene = NewScene();
        m_owner = Make<CPanel>(m_scene, "CPanel", "Lamp");
        ASSERT_NE(m_owner, nullptr);
        m_owner->SetWidth(40.0f);
        m_owner->SetHeight(60.0f);
    }
    void Frames(int count)
    {
        for (int i = 0; i < count; ++i)
            m_highlight.Update(*m_owner, kFrame, m_params);
    }
    float Alpha() const { return m_highlight.image ? m_highlight.image->GetColor().a : -1.0f; }

    std::shared_ptr<CHierarchy> m_scene;
    std::shared_ptr<CPanel> m_owner;
    SHoverHighlight m_highlight;
    SObjectHighlightParams m_params{true, 0.5f, 0.25f, 0.25f};
};

// The image is an additive copy of the owner's texture at its size, black
// and visible until the first update colours it.
TEST_F(HoverHighlightTest, TheFirstHoverMakesAnAdditiveCopyOfTheOwnersImage)
{
    const size_t drawables = m_owner->GetGfxCount();
    m_highlight.Start(*m_owner, "lamp.png", m_params);
    ASSERT_NE(m_highlight.image, nullptr);
    EXPECT_EQ(m_owner->GetGfxCount(), drawables + 1);
    EXPECT_EQ(m_highlight.image->GetBlendMode(), AlphaBlend::Additive);
    EXPECT_EQ(m_highlight.image->GetTextureName(), "lamp.png");
    EXPECT_EQ(m_highlight.image->GetWidth(), 40.0f);
    EXPECT_EQ(m_highlight.image->GetHeight(), 60.0f);
    EXPECT_EQ(m_highlight.image->GetColor(), color(0.0f, 0.0f, 0.0f, 1.0f));
    EXPECT_TRUE(m_highlight.image->IsVisible());
    EXPECT_EQ(m_highlight.phase, SHoverHighlight::kFadingIn);
    EXPECT_EQ(m_highlight.level, 0.0f);

    // Later hovers reuse it.
    const std::shared_ptr<IGfxImage2D> image = m_highlight.image;
    m_highlight.Stop();
    m_highlight.Start(*m_owner, "lamp.png", m_params);
    EXPECT_EQ(m_highlight.image, image);
    EXPECT_EQ(m_owner->GetGfxCount(), drawables + 1);

    m_owner->SetWidth(80.0f);
    m_highlight.Resize(m_owner->GetWidth(), m_owner->GetHeight());
    EXPECT_EQ(m_highlight.image->GetWidth(), 80.0f);
}

TEST_F(HoverHighlightTest, NoImageWhenTheKindIsOffOrTheOwnerHasNoTexture)
{
    SObjectHighlightParams off = m_params;
    off.enabled = false;
    m_highlight.Start(*m_owner, "lamp.png", off);
    m_highlight.Start(*m_owner, "", m_params);
    EXPECT_EQ(m_highlight.image, nullptr);
    EXPECT_EQ(m_highlight.phase, SHoverHighlight::kSteady);
    // Leaving without an image changes nothing either.
    m_highlight.Stop();
    EXPECT_EQ(m_highlight.phase, SHoverHighlight::kSteady);
}

// "FadeIn Time" 0.25, "Intensity" 0.5: after 8 frames the level is 0.5 and
// the alpha 0.25; leaving then fades out from there at the fade-out rate.
TEST_F(HoverHighlightTest, TheHighlightFadesInWhileHoveredAndOutFromWhereItStood)
{
    m_params.fadeOutTime = 0.5f;
    m_owner->SetColor(color(1.0f, 0.5f, 0.25f, 0.8f));
    m_highlight.Start(*m_owner, "lamp.png", m_params);
    Frames(8);
    EXPECT_FLOAT_EQ(m_highlight.level, 0.5f);
    EXPECT_FLOAT_EQ(Alpha(), 0.8f * 0.5f * 0.5f);
    // The owner's colour itself is kept.
    EXPECT_EQ(m_highlight.image->GetColor().r, 1.0f);
    EXPECT_EQ(m_highlight.image->GetColor().g, 0.5f);

    m_highlight.Stop();
    Frames(4); // 4/64 s of 0.5 s: an eighth down
    EXPECT_FLOAT_EQ(m_highlight.level, 0.375f);
    EXPECT_EQ(m_highlight.phase, SHoverHighlight::kFadingOut);
    Frames(24);
    EXPECT_EQ(m_highlight.level, 0.0f);
    EXPECT_EQ(m_highlight.phase, SHoverHighlight::kSteady);
    EXPECT_EQ(Alpha(), 0.0f);
    EXPECT_NE(m_highlight.image, nullptr) << "the image stays once made";

    // Hovering again runs up to full strength and stops there.
    m_highlight.Start(*m_owner, "lamp.png", m_params);
    Frames(20);
    EXPECT_EQ(m_highlight.level, 1.0f);
    EXPECT_EQ(m_highlight.phase, SHoverHighlight::kSteady);
    EXPECT_FLOAT_EQ(Alpha(), 0.8f * 0.5f);

    // A steady highlight takes a changed intensity in the next frame.
    m_params.intensity = 0.25f;
    Frames(1);
    EXPECT_FLOAT_EQ(Alpha(), 0.8f * 0.25f);
}

struct SFadeTimeCase
{
    float fadeIn;
    float levelAfterOneFrame;
};

class HoverHighlightFadeTime : public HoverHighlightTest, public testing::WithParamInterface<SFadeTimeCase>
{
};

// A fade time of 0.0001 s or less (zero and negative included) counts as
// 0.0001 s: full strength in the first frame.
TEST_P(HoverHighlightFadeTime, ShortFadesCountAsATenThousandthOfASecond)
{
    m_params.fadeInTime = GetParam().fadeIn;
    m_highlight.Start(*m_owner, "lamp.png", m_params);
    Frames(1);
    EXPECT_FLOAT_EQ(m_highlight.level, GetParam().levelAfterOneFrame);
}

INSTANTIATE_TEST_SUITE_P(Times, HoverHighlightFadeTime,
                         testing::Values(SFadeTimeCase{0.0f, 1.0f}, SFadeTimeCase{-1.0f, 1.0f},
                                         SFadeTimeCase{0.0001f, 1.0f}, SFadeTimeCase{0.0625f, 0.25f},
                                         SFadeTimeCase{1.0f, 1.0f / 64.0f}));

// The highlight takes the renderer's next number after the owner's own
// drawables, so it draws over them; the number is taken even without image.
TEST_F(HoverHighlightTest, TheHighlightDrawsOverItsOwner)
{
    m_highlight.ApplyDrawOrder();
    const int afterFirst = m_renderer->NextId();
    m_highlight.ApplyDrawOrder();
    EXPECT_EQ(m_renderer->NextId(), afterFirst + 2) << "one number per call without image";

    m_owner->SetTextureName("lamp.png");
    ASSERT_NE(m_owner->GetImage(), nullptr);
    m_highlight.Start(*m_owner, "lamp.png", m_params);
    ASSERT_NE(m_highlight.image, nullptr);
    m_renderer->SetNextId(10);
    m_owner->ApplyDrawOrder(true);
    m_highlight.ApplyDrawOrder();
    EXPECT_EQ(m_highlight.image->GetDrawOrder(), 12u);
    EXPECT_GT(m_highlight.image->GetDrawOrder(), m_owner->GetImage()->GetDrawOrder());
}

// ---- Widget effects

class WidgetEffectsTest : public HighlightTest
{
protected:
    void SetUp() override
    {
        HighlightTest::SetUp();
        m_scene = NewScene();
        for (const char* name : {"A", "B"})
        {
            m_targets.push_back(Make<CPanel>(m_scene, "CPanel", name));
            ASSERT_NE(m_targets.back(), nullptr);
        }
    }
    std::unique_ptr<CWidgetScaleEffect> Scale(int target, const vec2& end, float speed)
    {
        return std::make_unique<CWidgetScaleEffect>(m_targets[size_t(target)], end, speed);
    }
    void Frames(CWidgetEffects& effects, int count)
    {
        for (int i = 0; i < count; ++i)
            effects.Update(kFrame);
    }
    const vec2& ScaleOf(int target) const { return m_targets[size_t(target)]->GetScale(); }

    std::shared_ptr<CHierarchy> m_scene;
    std::vector<std::shared_ptr<CPanel>> m_targets;
};

// Speed 2 from (1, 1) to (3, 3): halfway, (2, 2), after 16 frames; done and
// gone from the list after 32.
TEST_F(WidgetEffectsTest, AScaleEffectMovesTheScaleInAStraightLine)
{
    m_targets[0]->SetScale(vec2(1.0f, 1.0f));
    CWidgetEffects effects;
    effects.AddEffect(Scale(0, vec2(3.0f, 3.0f), 2.0f));
    Frames(effects, 16);
    EXPECT_EQ(ScaleOf(0), vec2(2.0f, 2.0f));
    EXPECT_TRUE(effects.HasEffects());
    Frames(effects, 15);
    EXPECT_TRUE(effects.HasEffects());
    Frames(effects, 1);
    EXPECT_EQ(ScaleOf(0), vec2(3.0f, 3.0f));
    EXPECT_FALSE(effects.HasEffects());

    // Per component, shrinking as well as growing.
    m_targets[1]->SetScale(vec2(2.0f, 0.5f));
    effects.AddEffect(Scale(1, vec2(1.0f, 1.5f), 4.0f));
    Frames(effects, 4);
    EXPECT_EQ(ScaleOf(1), vec2(1.75f, 0.75f));
}

// A second scale effect takes the first one's place: the first is dropped
// where it stood, not finished; the target keeps the scale it had reached,
// and the new effect starts from there.
TEST_F(WidgetEffectsTest, ASecondScaleEffectReplacesTheFirstInPlace)
{
    CWidgetEffects effects;
    effects.AddEffect(Scale(0, vec2(3.0f, 3.0f), 2.0f));
    Frames(effects, 16);
    effects.AddEffect(Scale(1, vec2(0.0f, 0.0f), 1.0f));
    EXPECT_EQ(effects.GetCount(), 1u);
    EXPECT_EQ(ScaleOf(0), vec2(2.0f, 2.0f));
    Frames(effects, 16);
    EXPECT_EQ(ScaleOf(0), vec2(2.0f, 2.0f)) << "the replaced effect runs no more";
    EXPECT_EQ(ScaleOf(1), vec2(0.75f, 0.75f));
}

// FinishAll sets every live target to its end scale and empties the list;
// a target that is gone is not touched and its effect completes.
TEST_F(WidgetEffectsTest, FinishingAndVanishedTargets)
{
    CWidgetEffects effects;
    effects.AddEffect(Scale(0, vec2(3.0f, 4.0f), 0.0f));
    Frames(effects, 64);
    EXPECT_TRUE(effects.HasEffects()) << "speed 0 never completes by time";
    effects.FinishAll();
    EXPECT_FALSE(effects.HasEffects());
    EXPECT_EQ(ScaleOf(0), vec2(3.0f, 4.0f));

    // A negative speed never runs the scale back past its start.
    m_targets[1]->SetScale(vec2(2.0f, 2.0f));
    effects.AddEffect(Scale(1, vec2(4.0f, 4.0f), -1.0f));
    Frames(effects, 8);
    EXPECT_EQ(ScaleOf(1), vec2(2.0f, 2.0f));
    effects.FinishAll();
    EXPECT_EQ(ScaleOf(1), vec2(4.0f, 4.0f));

    auto effect = Scale(1, vec2(5.0f, 5.0f), 1.0f);
    CWidgetScaleEffect* const raw = effect.get();
    effects.AddEffect(std::move(effect));
    m_scene->DestroyObject(std::static_pointer_cast<IHierarchyObject>(m_targets[1]));
    std::weak_ptr<CPanel> gone = m_targets[1];
    m_targets[1].reset();
    ASSERT_TRUE(gone.expired());
    raw->Update(kFrame);
    EXPECT_FALSE(raw->IsRunning());
    effects.Update(kFrame);
    EXPECT_FALSE(effects.HasEffects());

    // Without a target the effect is complete from the start.
    Tarvo::Test::LogCapture log;
    CWidgetScaleEffect none(nullptr, vec2(2.0f, 2.0f), 1.0f);
    EXPECT_FALSE(none.IsRunning());
    EXPECT_EQ(log.Count("A scale effect needs a target object"), 1u);
}

// A list of many kinds: each completed effect leaves, the others keep their
// order; destroying the list drops what is left.
class CProbeEffect : public CWidgetEffect
{
public:
    CProbeEffect(int type, float speed, Strings& journal, const char* name)
        : CWidgetEffect(nullptr, speed), m_type(type), m_journal(journal), m_name(name)
    {
    }
    ~CProbeEffect() override { m_journal.push_back(std::string("drop ") + m_name); }
    void Update(float timeStep) override
    {
        m_journal.push_back(std::string("update ") + m_name);
        m_progress = std::min(1.0f, m_progress + m_speed * timeStep);
    }
    void Finish() override
    {
        m_journal.push_back(std::string("finish ") + m_name);
        m_progress = 1.0f;
    }
    int GetType() const override { return m_type; }

private:
    int m_type;
    Strings& m_journal;
    const char* m_name;
};

TEST_F(WidgetEffectsTest, TheListUpdatesInOrderAndDropsCompletedEffects)
{
    Strings journal;
    {
        CWidgetEffects effects;
        effects.AddEffect(std::make_unique<CProbeEffect>(1, 0.5f, journal, "slow"));
        effects.AddEffect(std::make_unique<CProbeEffect>(2, 64.0f, journal, "fast"));
        effects.AddEffect(std::make_unique<CProbeEffect>(3, 0.5f, journal, "last"));
        EXPECT_EQ(effects.GetCount(), 3u);
        effects.Update(kFrame);
        // The newest kind is the head.
        EXPECT_EQ(journal, (Strings{"update last", "update fast", "drop fast", "update slow"}));
        journal.clear();
        effects.AddEffect(std::make_unique<CProbeEffect>(1, 0.5f, journal, "again"));
        EXPECT_EQ(journal, Strings{"drop slow"});
        journal.clear();
        effects.FinishAll();
        EXPECT_EQ(journal, (Strings{"finish last", "drop last", "finish again", "drop again"}));
        journal.clear();
        effects.AddEffect(std::make_unique<CProbeEffect>(4, 0.5f, journal, "kept"));
        effects.AddEffect(std::make_unique<CProbeEffect>(5, 0.5f, journal, "kept too"));
    }
    EXPECT_EQ(journal, (Strings{"drop kept too", "drop kept"}));
}
} // namespace
} // namespace HighlightTests
