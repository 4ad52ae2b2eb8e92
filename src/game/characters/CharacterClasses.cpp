#include "game/characters/CharacterClasses.h"

#include "game/characters/Chat.h"
#include "game/characters/ChatActions.h"
#include "game/characters/ChatPanel.h"

namespace Tarvo
{
void RegisterCharacterClasses()
{
    RegisterChatModelClasses();
    RegisterChatPanelClasses();
    RegisterChatActionClasses();
}
} // namespace Tarvo
