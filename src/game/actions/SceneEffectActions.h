#pragma once
// The actions on the special-effect objects of a scene. Each answers false
// and changes nothing when its target cannot be found (render to texture has
// no target).
//
//  - CForceImpulseAction pushes "Target" (a physics object) once: a strength
//    of "Value", or with "Randomize value" one between "Min value" and "Max
//    value"; in "Direction" made unit length (a zero direction pushes with
//    nothing), or with "Randomize direction" at a random angle. The strength
//    is drawn before the angle, each as (NextRandom() mod 10000) / 10000. It
//    logs "ForceImpulseAction FIRED! [x, y]" with the impulse. An impulse
//    that is not finite (from settings that are not) is refused with an
//    error and false.
//  - CChangeClothParams gives "Target" (a cloth) the wave-point table
//    "Points Description Relative".
//  - CSuddenZoomAction scales "Zoom target" from "Start scale" to "End scale"
//    over "Zoom time" seconds, in its own updates from the next one on
//    (firing again restarts the zoom). A "Zoom time" below 0.01 s, or one
//    that is not a number, becomes 0.01 s at firing (stored in the field).
//  - CRenderToTextureAction asks the first 2D scene of its own scene
//    document whose "Render Texture Name" equals "Texture Name" (exactly) to
//    render itself once into its texture, at its size divided by "Render
//    Texture Downscale" (kept within 1..16 by the scene); true also when no
//    scene matches. Never a game-play action.
// None of them acts in a dry run.
//
// Main thread only.
#include "reflection/Reference.h"
#include "scene/ActionLogic.h"
#include "values/MathTypes.h"

#include <string>

namespace Tarvo
{
class CCloth2D;
class CHierarchyObject2D;
class CPhysicsObject2D;

class CForceImpulseAction : public CActionLogic
{
    TARVO_DECLARE_CLASS(CForceImpulseAction, CActionLogic)

public:
    CForceImpulseAction();
    ~CForceImpulseAction() override;

    bool DoFireAction() override;

private:
    reference_ptr<CPhysicsObject2D> m_target;
    bool m_randomizeValue = false;
    float m_minValue = 10000.0f;
    float m_maxValue = 100000.0f;
    float m_value = 100000.0f;
    bool m_randomizeDirection = false;
    vec2 m_direction;
};

class CChangeClothParams : public CActionLogic
{
    TARVO_DECLARE_CLASS(CChangeClothParams, CActionLogic)

public:
    CChangeClothParams();
    ~CChangeClothParams() override;

    bool DoFireAction() override;

private:
    std::string m_pointsDescription;
    reference_ptr<CCloth2D> m_target;
};

class CSuddenZoomAction : public CActionLogic
{
    TARVO_DECLARE_CLASS(CSuddenZoomAction, CActionLogic)

public:
    static constexpr float kShortestZoomTime = 0.01f;

    CSuddenZoomAction();
    ~CSuddenZoomAction() override;

    bool DoFireAction() override;
    void Update(float timeStep) override;

    bool IsRunning() const { return m_running; }

private:
    reference_ptr<CHierarchyObject2D> m_target;
    vec2 m_startScale{1.0f, 1.0f};
    vec2 m_endScale{2.0f, 2.0f};
    float m_zoomTime = 0.3f;
    // Run-time only, never saved.
    bool m_running = false;
    float m_elapsed = 0.0f;
};

class CRenderToTextureAction : public CActionLogic
{
    TARVO_DECLARE_CLASS(CRenderToTextureAction, CActionLogic)

public:
    CRenderToTextureAction();
    ~CRenderToTextureAction() override;

    bool DoFireAction() override;
    bool IsGamePlayAction() override { return false; }

private:
    std::string m_textureName;
    int32_t m_downscale = 1;
};

// Registers the cursor animation and the scene-effect actions.
void RegisterSceneEffectActionClasses();
} // namespace Tarvo
