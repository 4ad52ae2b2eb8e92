/*
 * Calls the seven registration functions of the chat, graph and scene scroller classes one after
 * another, the chat model before its panel and actions, so a caller needs just this one entry
 * point.
 */
#include "game/characters/CharacterClasses.h"

#include "game/characters/Chat.h"
#include "game/characters/ChatActions.h"
#include "game/characters/ChatPanel.h"
#include "game/characters/Graph.h"
#include "game/characters/GraphActions.h"
#include "game/characters/GraphCharacter.h"
#include "game/characters/SceneScroller.h"

namespace Tarvo
{
void RegisterCharacterClasses()
{
    RegisterChatModelClasses();
    RegisterChatPanelClasses();
    RegisterChatActionClasses();
    RegisterGraphClasses();
    RegisterGraphCharacterClasses();
    RegisterGraphActionClasses();
    RegisterSceneScrollerClasses();
}
} // namespace Tarvo
