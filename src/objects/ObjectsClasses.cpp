/*
 * Creates the type descriptors of the scene object classes in one call, by asking one class after
 * another for its static type info. The returned descriptors are discarded: the calls matter for
 * their side effect alone. The function keeps no state, and because the reflection system takes
 * the descriptors in at its next registration pass, it has to run before that pass. Two groups are
 * handed on to functions of their own, one for logic objects and one for switchers.
 */
#include "objects/ObjectsClasses.h"

#include "objects/ActionKey.h"
#include "objects/DockObject.h"
#include "objects/FlyToAction.h"
#include "objects/ForcePlaylistAction.h"
#include "objects/Group.h"
#include "objects/HierarchySwitcher.h"
#include "objects/LogicObject.h"
#include "objects/Key.h"
#include "objects/NonWideScene2D.h"
#include "objects/Overlays.h"
#include "objects/Scenario.h"
#include "objects/SplashScreen.h"
#include "objects/SceneZoomActions.h"
#include "objects/TapIndicator.h"
#include "objects/Timer.h"
#include "objects/Track.h"
#include "objects/TweenAction.h"
#include "objects/WideScene2D.h"

namespace Tarvo
{
// A class named neither here nor in one of the two helper functions gets no descriptor from this
// call, so a new scene object class needs a line of its own.
void RegisterObjectsClasses()
{
    // Groups first, then what scenarios are made of: keys, tracks and actions, with the scenario
    // classes at the end of the block.
    CGroup::GetStaticTypeInfo();
    CActionKey::GetStaticTypeInfo();
    CKey::GetStaticTypeInfo();
    CKeyFireAction::GetStaticTypeInfo();
    CKeyColor::GetStaticTypeInfo();
    CKeyVec2::GetStaticTypeInfo();
    CKeyVec3::GetStaticTypeInfo();
    CKeyQuaternion::GetStaticTypeInfo();
    CKeyBool::GetStaticTypeInfo();
    CKeyString::GetStaticTypeInfo();
    CKeyBaseFloat::GetStaticTypeInfo();
    CKeyFloat::GetStaticTypeInfo();
    CKeyAngle::GetStaticTypeInfo();
    CTrack::GetStaticTypeInfo();
    CFireActionsTrack::GetStaticTypeInfo();
    CAction::GetStaticTypeInfo();
    CActionColor::GetStaticTypeInfo();
    CActionVec2::GetStaticTypeInfo();
    CActionVec2Sin::GetStaticTypeInfo();
    CActionVec3::GetStaticTypeInfo();
    CActionFloat::GetStaticTypeInfo();
    CActionBool::GetStaticTypeInfo();
    CActionQuaternion::GetStaticTypeInfo();
    CScenario::GetStaticTypeInfo();
    CScenarioEx::GetStaticTypeInfo();
    CFaderScenario::GetStaticTypeInfo();
    // Timers and flights.
    CTimer::GetStaticTypeInfo();
    CStartTimerAction::GetStaticTypeInfo();
    CStopTimerAction::GetStaticTypeInfo();
    CPauseTimerAction::GetStaticTypeInfo();
    CFlyToAction::GetStaticTypeInfo();
    CFlyToSinAction::GetStaticTypeInfo();
    // Splash screens.
    CSplashScreen::GetStaticTypeInfo();
    // The two kinds of 2D scene.
    CWideScene2D::GetStaticTypeInfo();
    CNonWideScene2D::GetStaticTypeInfo();
    // Logic and game objects, and the hierarchy switchers built on them.
    RegisterLogicObjectClasses();
    RegisterSwitcherClasses();
    CForcePlaylistAction::GetStaticTypeInfo();
    // Scene zoom actions.
    CSetZoomingRectangleAction::GetStaticTypeInfo();
    CEnsureSceneZoomAction::GetStaticTypeInfo();
    // Scene furniture: overlays, docking, tap feedback and link nodes.
    CTextureOverlay::GetStaticTypeInfo();
    CTextOverlay::GetStaticTypeInfo();
    CDockObject2D::GetStaticTypeInfo();
    CTapIndicator::GetStaticTypeInfo();
    CLink::GetStaticTypeInfo();
}
} // namespace Tarvo
