#pragma once
// The walking-graph fixture (tests/fixtures/graph/graph.kelmmap): nodes A
// (100,100), B (300,100), C (300,300), D (100,300); connections AB, BC, CD,
// DA, AC in that order; characters Hero and Second (speed 200); actions
// Invoke1 (to C) and Invoke2 (to D), each with one recording action. Every
// node event fires a recording action named after it ("OnEnter_C" ...).
//
// CMoveEndedProbe notes the character's "OnMoveEnded" in the journal
// ("moveEnded true" / "moveEnded false").
#include "../actions/ActionTestSupport.h"
#include "game/characters/Graph.h"
#include "game/characters/GraphActions.h"
#include "game/characters/GraphCharacter.h"
#include "scene/HierarchyObject.h"

#include <fstream>
#include <sstream>
#include <string>

namespace Tarvo
{
class CMoveEndedProbe : public CHierarchyObject
{
    TARVO_DECLARE_CLASS(CMoveEndedProbe, CHierarchyObject)

public:
    void Note(bool interrupted);
};
} // namespace Tarvo

namespace Tarvo::Test
{
inline std::string GraphGuidText(int n)
{
    return "4800:0:0:0:0:0:0:0:0:" + std::to_string(n) + ":0";
}

inline std::string GraphFixtureText()
{
    std::ifstream in(std::string(TARVO_TEST_FIXTURES) + "/graph/graph.kelmmap", std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

enum EGraphObject : int
{
    kHero = 3,
    kSecond = 4,
    kGraph = 5,
    kA = 11,
    kB = 12,
    kC = 13,
    kD = 14,
    kAB = 21,
    kBC = 22,
    kCD = 23,
    kDA = 24,
    kAC = 25,
    kInvoke1 = 71,
    kInvoke2 = 72,
};
} // namespace Tarvo::Test
