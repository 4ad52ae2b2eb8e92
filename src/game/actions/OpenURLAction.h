#pragma once
// COpenURLAction: opens a web address in the player's browser. "URL" is
// first looked up as a path in game.json; a non-empty text found there is the
// address, otherwise "URL" itself is. Only an "http" or "https" address (the
// scheme in any case) with a host, of at most kMaxAddressBytes bytes and
// without spaces or control characters, is handed to the desktop's opener, as
// one argument and never through a shell; anything else logs an error naming
// the action and opens nothing (an empty address opens nothing silently).
// Always true: whether a browser came up is not the action's answer, so the
// list it stands in goes on.
// "Internal Browser" is kept for content; the desktop opens every address in
// the player's default browser. Never a game-play action.
#include "scene/ActionLogic.h"

#include <cstddef>
#include <string>

namespace Tarvo
{
class COpenURLAction : public CActionLogic
{
    TARVO_DECLARE_CLASS(COpenURLAction, CActionLogic)

public:
    static constexpr size_t kMaxAddressBytes = 2048;

    COpenURLAction();
    ~COpenURLAction() override;

    bool IsGamePlayAction() override { return false; }
    bool DoFireAction() override;

    // Whether the text is an address the action opens (the rules above).
    static bool IsOpenableAddress(const std::string& text);

private:
    std::string m_url;
    bool m_internalBrowser = false;
};
} // namespace Tarvo
