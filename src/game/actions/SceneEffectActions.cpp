/*
 * Drives scene effects from actions: a push on a physics object, new cloth parameters, a timed
 * zoom and rendering a scene to a texture. Three of them do their work entirely within
 * DoFireAction. The zoom only starts there and is carried on by Update, which moves the scale a
 * little further at each step until the time is up. Random strengths and angles come from the
 * process-wide source, so the order of draws affects what later users of it get.
 */
#include "game/actions/SceneEffectActions.h"

#include "core/KelmEnums.h"
#include "effects/Cloth.h"
#include "game/actions/CursorAnimationAction.h"
#include "effects/Physics2D.h"
#include "io/IHierarchy.h"
#include "kernel/Log.h"
#include "kernel/Random.h"
#include "reflection/ClassField.h"
#include "reflection/ClassFieldImpl.h"
#include "reflection/ClassRegistration.h"
#include "reflection/ClassTypeInfo.h"
#include "reflection/DropDownList.h"
#include "scene/ObjectCollection.h"
#include "scene2d/BaseScene2D.h"
#include "scene2d/HierarchyObject2D.h"

#include <array>
#include <cmath>

namespace Tarvo
{
TARVO_IMPLEMENT_CLASS(CForceImpulseAction, 0)
TARVO_IMPLEMENT_CLASS(CChangeClothParams, 0)
TARVO_IMPLEMENT_CLASS(CSuddenZoomAction, 0)
TARVO_IMPLEMENT_CLASS(CRenderToTextureAction, 0)

namespace
{
// A fraction 0 .. 0.9999 from the process-wide random source.
float RandomFraction()
{
    // A draw of 12345 leaves 2345 and gives 0.2345. The result never reaches 1, so a range built
    // on it stops just short of its upper end.
    return float(NextRandom() % 10000u) / 10000.0f;
}
} // namespace

// ---- CForceImpulseAction

bool CForceImpulseAction::RegisterFields(const std::shared_ptr<CClassTypeInfo>& type)
{
    using C = CForceImpulseAction;
    SetFieldDescription(type->AddField(CreateClassField("", "Target", &C::m_target)),
                        "The force will be applied to target PhysicsObject.");
    SetFieldDescription(type->AddField(CreateClassField("", "Randomize value", &C::m_randomizeValue)),
                        "Toggles randomization of the impulse force vector value.");
    SetFieldDescription(type->AddField(CreateClassField("", "Min value", &C::m_minValue)),
                        "Lower bound of the random force value.");
    SetFieldDescription(type->AddField(CreateClassField("", "Max value", &C::m_maxValue)),
                        "Upper bound of the random force value.");
    SetFieldDescription(type->AddField(CreateClassField("", "Value", &C::m_value)),
                        "Fixed value of the generated impulse.");
    SetFieldDescription(type->AddField(CreateClassField("", "Randomize direction", &C::m_randomizeDirection)),
                        "Toggles randomization of the impulse force vector direction.");
    SetFieldDescription(type->AddField(CreateClassField("", "Direction", &C::m_direction)),
                        "Direction vector of the generated impulse.");
    return true;
}

CForceImpulseAction::CForceImpulseAction() = default;
CForceImpulseAction::~CForceImpulseAction() = default;

// Builds the impulse as a unit direction times a strength. With a minimum of 10, a maximum of 20
// and a fraction of 0.25 the strength is 12.5; the fixed direction (3, 4) becomes (0.6, 0.8), and
// the impulse (7.5, 10). Bounds given in reverse order still work, as the difference is then
// negative.
bool CForceImpulseAction::DoFireAction()
{
    const std::shared_ptr<CPhysicsObject2D> target = m_target.lock();
    if (!target)
        return false;
    // The strength is drawn before the angle.
    const float strength = m_randomizeValue ? m_minValue + (m_maxValue - m_minValue) * RandomFraction() : m_value;
    vec2 direction = m_direction;
    if (m_randomizeDirection)
    {
        // The factor is two pi, so the fraction spans one full turn in radians.
        const float angle = RandomFraction() * 6.2831855f;
        direction = vec2(std::cos(angle), std::sin(angle));
    }
    const float length = std::sqrt(direction.x * direction.x + direction.y * direction.y);
    // A zero direction is left as it is, which avoids dividing by zero; the impulse is then zero,
    // still applied, and the action succeeds. A direction that is not a number also fails this
    // test and is caught by the check below.
    if (length > 0.0f)
        direction = vec2(direction.x / length, direction.y / length);
    const vec2 impulse(direction.x * strength, direction.y * strength);
    // Stops infinite or undefined numbers from fields or from overflow before they reach the
    // physics object, where they could spread into its motion.
    if (!std::isfinite(impulse.x) || !std::isfinite(impulse.y))
    {
        LogError(__FILE__, __LINE__, "Tarvo::CForceImpulseAction::DoFireAction", 1,
                 "%s: the impulse [%f, %f] is not finite - not applied!", GetFullName().c_str(), double(impulse.x),
                 double(impulse.y));
        return false;
    }
    target->AddImpulse(impulse);
    LogInfo(__FILE__, __LINE__, "Tarvo::CForceImpulseAction::DoFireAction", 1, "%s [%f, %f]",
            "ForceImpulseAction FIRED!", double(impulse.x), double(impulse.y));
    return true;
}

// ---- CChangeClothParams

bool CChangeClothParams::RegisterFields(const std::shared_ptr<CClassTypeInfo>& type)
{
    type->AddField(CreateClassField("", "Target", &CChangeClothParams::m_target));
    type->AddField(CreateClassField("", "Points Description Relative", &CChangeClothParams::m_pointsDescription));
    return true;
}

CChangeClothParams::CChangeClothParams() = default;
CChangeClothParams::~CChangeClothParams() = default;

bool CChangeClothParams::DoFireAction()
{
    // Holding the cloth keeps it alive through ChangeParams, whatever scripts run meanwhile.
    const std::shared_ptr<CCloth2D> cloth = m_target.lock();
    if (!cloth)
        return false;
    // A copy: the cloth may fire scripts that change the action.
    const std::string table = m_pointsDescription;
    cloth->ChangeParams(table);
    LogInfo(__FILE__, __LINE__, "Tarvo::CChangeClothParams::DoFireAction", 1, "CChangeClothParams::DoFireAction");
    return true;
}

// ---- CSuddenZoomAction

bool CSuddenZoomAction::RegisterFields(const std::shared_ptr<CClassTypeInfo>& type)
{
    using C = CSuddenZoomAction;
    type->AddField(CreateClassField("", "Zoom target", &C::m_target));
    type->AddField(CreateClassField("", "Start scale", &C::m_startScale));
    type->AddField(CreateClassField("", "End scale", &C::m_endScale));
    type->AddField(CreateClassField("", "Zoom time", &C::m_zoomTime));
    return true;
}

CSuddenZoomAction::CSuddenZoomAction() = default;
CSuddenZoomAction::~CSuddenZoomAction() = default;

// Starts the zoom without touching the scale; the first change comes with the next Update. Firing
// during a zoom starts it over from the start scale. When the target does not resolve, nothing is
// reset and a zoom already under way goes on.
bool CSuddenZoomAction::DoFireAction()
{
    if (!m_target.lock())
        return false;
    // Also a time that is not a number, or an endless one.
    if (!std::isfinite(m_zoomTime) || m_zoomTime < kShortestZoomTime)
        m_zoomTime = kShortestZoomTime;
    // Set only after the time has been brought up to the shortest allowed, because Update divides
    // by it.
    m_running = true;
    m_elapsed = 0.0f;
    return true;
}

void CSuddenZoomAction::Update(float timeStep)
{
    // The base class gets its step even when no zoom is running, so this call stays ahead of the
    // early return.
    CActionLogic::Update(timeStep);
    if (!m_running)
        return;
    m_elapsed += timeStep;
    // The last step is cut back to the full time, so a long frame cannot overshoot the end scale.
    // The flag is cleared first, but the code below still runs once more to set that final scale.
    if (m_zoomTime <= m_elapsed)
    {
        m_running = false;
        m_elapsed = m_zoomTime;
    }
    // Runs from 0 to 1 over the zoom. With a start of 1, an end of 3 and 0.5 of 2 seconds gone, it
    // is 0.25 and the scale is 1.5.
    const float t = m_elapsed / m_zoomTime;
    const vec2 scale(m_startScale.x + (m_endScale.x - m_startScale.x) * t,
                     m_startScale.y + (m_endScale.y - m_startScale.y) * t);
    // The target is looked up at each step; if it has gone, the time still runs out and nothing is
    // scaled.
    if (const std::shared_ptr<CHierarchyObject2D> target = m_target.lock())
        target->SetScale(scale);
}

// ---- CRenderToTextureAction

namespace
{
// The divisors the editor offers for the texture's size: the powers of two
// within the 1..16 that the scene keeps any value to.
constexpr std::array<SEnumListItem, 6> kRenderTextureDownscales = {
    SEnumListItem{1, "1"}, SEnumListItem{2, "2"}, SEnumListItem{3, "3"},
    SEnumListItem{4, "4"}, SEnumListItem{8, "8"}, SEnumListItem{16, "16"},
};

std::shared_ptr<CDropDownList> RenderTextureDownscaleList()
{
    std::shared_ptr<CDropDownList> list;
    FillDropDownList(kRenderTextureDownscales, list);
    return list;
}
} // namespace

bool CRenderToTextureAction::RegisterFields(const std::shared_ptr<CClassTypeInfo>& type)
{
    using C = CRenderToTextureAction;
    SetFieldListProvider(
        ApplyFieldFlags(type->AddField(CreateClassField("", "Render Texture Downscale", &C::m_downscale)),
                        kFieldEnumerated),
        &RenderTextureDownscaleList);
    type->AddField(CreateClassField("", "Texture Name", &C::m_textureName));
    return true;
}

CRenderToTextureAction::CRenderToTextureAction() = default;
CRenderToTextureAction::~CRenderToTextureAction() = default;

// Looks through the hierarchy's 2D scenes for one whose render texture has the wanted name.
// Finding none is no failure: the answer is true either way.
bool CRenderToTextureAction::DoFireAction()
{
    const std::shared_ptr<IHierarchy> hierarchy = GetHierarchy();
    if (!hierarchy)
        return true;
    const std::shared_ptr<IHierarchyObjectCollection> scenes =
        hierarchy->FindObjectsOfType(CBaseScene2D::GetStaticTypeInfo());
    const int count = scenes ? scenes->GetCount() : 0;
    for (int i = 0; i < count; ++i)
    {
        // The cast can give null, so it is tested before the name is read.
        const auto scene = std::dynamic_pointer_cast<CBaseScene2D>(scenes->GetObject(i));
        if (scene && scene->GetRenderTextureName() == m_textureName)
        {
            scene->EnableRenderToTexture(m_downscale);
            // Only the first match is switched on; with two scenes of the same texture name, the
            // order of the collection decides.
            break;
        }
    }
    return true;
}

// The returned type infos are dropped, as the calls are made for their effect alone. A new action
// class in this group needs its own line here.
void RegisterSceneEffectActionClasses()
{
    CPlayCursorAnimationAction::GetStaticTypeInfo();
    CForceImpulseAction::GetStaticTypeInfo();
    CChangeClothParams::GetStaticTypeInfo();
    CSuddenZoomAction::GetStaticTypeInfo();
    CRenderToTextureAction::GetStaticTypeInfo();
}
} // namespace Tarvo
