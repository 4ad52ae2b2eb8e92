#pragma once
// The chat fixture (tests/fixtures/chat/chat.kelmmap) loaded into a scene of
// the action fixture: chat C from S1; S1: O1 -> S2, O2 -> S3 (under the test
// condition T, any-of), O3 ends; S2: O4 -> S1, O5 -> S2, O6 ends; S3: O7
// ends; S4 untouched. Objects are found by their number in the fixture's
// GUIDs; every event fires a recording action named after it.
#include "../actions/ActionTestSupport.h"
#include "game/characters/Chat.h"
#include "game/characters/ChatActions.h"
#include "game/characters/ChatPanel.h"
#include "widgets/Label.h"

#include <fstream>
#include <sstream>
#include <string>

namespace Tarvo::Test
{
inline std::string ChatGuidText(int n)
{
    return "4700:0:0:0:0:0:0:0:0:" + std::to_string(n) + ":0";
}

inline std::string ChatFixtureText()
{
    std::ifstream in(std::string(TARVO_TEST_FIXTURES) + "/chat/chat.kelmmap", std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// The fixture's object numbers.
enum EChatObject : int
{
    kPanel = 3,
    kHeader = 4,
    kL1 = 5,
    kL2 = 6,
    kChat = 10,
    kS1 = 11,
    kS2 = 12,
    kS3 = 13,
    kS4 = 14,
    kO1 = 21,
    kO2 = 22,
    kT = 30,
    kInvoke = 50,
};

// The journal's firings ("fire <action>") since the last call; the
// conditions' evaluations are left out.
inline std::vector<std::string> TakeFirings()
{
    std::vector<std::string> firings;
    for (const std::string& line : TakeFlowJournal())
        if (line.rfind("fire ", 0) == 0)
            firings.push_back(line.substr(5));
    return firings;
}
} // namespace Tarvo::Test
