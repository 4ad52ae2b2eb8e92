/*
 * Registers the action classes by asking each for its static type info, directly or through the
 * sound, animation and scene effect functions, which look after their own groups. Nothing is kept
 * here, and the calls take no arguments and hand nothing from one to the next.
 */
#include "game/actions/ActionClasses.h"

#include "game/actions/ActivationActions.h"
#include "game/actions/AnimationActions.h"
#include "game/actions/CallFunctionAction.h"
#include "game/services/CustomAction.h"
#include "game/actions/DelayAction.h"
#include "game/actions/GameFlowActions.h"
#include "game/actions/GroupAction.h"
#include "game/actions/IfElseAction.h"
#include "game/actions/LogDebugInfoAction.h"
#include "game/actions/ObjectStateActions.h"
#include "game/actions/OpenURLAction.h"
#include "game/actions/PlayerFileActions.h"
#include "game/actions/RandomAction.h"
#include "game/actions/SceneEffectActions.h"
#include "game/actions/SoundActions.h"
#include "game/actions/SwitchActions.h"
#include "game/actions/VisibilityActions.h"

namespace Tarvo
{
void RegisterActionClasses()
{
    // The returned type info is dropped, because the call is made only for its effect. An action
    // class that neither this list nor one of the three group functions names is not registered
    // from here.
    CGroupAction::GetStaticTypeInfo();
    CDelayAction::GetStaticTypeInfo();
    CIfElseAction::GetStaticTypeInfo();
    CRandomAction::GetStaticTypeInfo();
    CTriggerAction::GetStaticTypeInfo();
    CCustomAction::GetStaticTypeInfo();
    CCallFunctionAction::GetStaticTypeInfo();
    CSendValueAction::GetStaticTypeInfo();
    CLogDebugInfoAction::GetStaticTypeInfo();
    // Object state and visibility.
    CActivateAction::GetStaticTypeInfo();
    CDeactivateAction::GetStaticTypeInfo();
    CHideAction::GetStaticTypeInfo();
    CShowAction::GetStaticTypeInfo();
    CSwitchAction::GetStaticTypeInfo();
    CSetSwitchTargetAction::GetStaticTypeInfo();
    CToggleButtonAction::GetStaticTypeInfo();
    CResetRadioGroupAction::GetStaticTypeInfo();
    CToggleGlimmeringAction::GetStaticTypeInfo();
    CMoveObjectAction::GetStaticTypeInfo();
    CSwapBackgroundAction::GetStaticTypeInfo();
    CDestroyKelmObjectAction::GetStaticTypeInfo();
    RegisterSoundActionClasses();
    // Covers the seven particle, scenario, panel and fader actions. A new action of that group
    // belongs in the list at the end of AnimationActions.cpp, not in this one.
    RegisterAnimationActionClasses();
    RegisterSceneEffectActionClasses();
    // Game flow and the player's files.
    CPushGameProgressAction::GetStaticTypeInfo();
    CSetDifficultyAction::GetStaticTypeInfo();
    CFastForwardAction::GetStaticTypeInfo();
    COpenURLAction::GetStaticTypeInfo();
    CSaveWallpaperAction::GetStaticTypeInfo();
    CSaveSoundtrackAction::GetStaticTypeInfo();
}
} // namespace Tarvo
