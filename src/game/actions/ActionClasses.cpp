#include "game/actions/ActionClasses.h"

#include "game/actions/CallFunctionAction.h"
#include "game/actions/CustomAction.h"
#include "game/actions/DelayAction.h"
#include "game/actions/GameFlowActions.h"
#include "game/actions/GroupAction.h"
#include "game/actions/IfElseAction.h"
#include "game/actions/LogDebugInfoAction.h"
#include "game/actions/OpenURLAction.h"
#include "game/actions/PlayerFileActions.h"
#include "game/actions/RandomAction.h"

namespace Tarvo
{
void RegisterActionClasses()
{
    CGroupAction::GetStaticTypeInfo();
    CDelayAction::GetStaticTypeInfo();
    CIfElseAction::GetStaticTypeInfo();
    CRandomAction::GetStaticTypeInfo();
    CTriggerAction::GetStaticTypeInfo();
    CCustomAction::GetStaticTypeInfo();
    CCallFunctionAction::GetStaticTypeInfo();
    CSendValueAction::GetStaticTypeInfo();
    CLogDebugInfoAction::GetStaticTypeInfo();
    CPushGameProgressAction::GetStaticTypeInfo();
    CSetDifficultyAction::GetStaticTypeInfo();
    CFastForwardAction::GetStaticTypeInfo();
    COpenURLAction::GetStaticTypeInfo();
    CSaveWallpaperAction::GetStaticTypeInfo();
    CSaveSoundtrackAction::GetStaticTypeInfo();
    CEnableMapElementsAction::GetStaticTypeInfo();
}
} // namespace Tarvo
