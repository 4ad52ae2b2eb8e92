/*
 * Turns a door handle on demand and fades the corner panels around it to match. Both entry points,
 * StartGame and HandleClicked, first resolve the five pieces and do nothing to them if one is
 * missing. The handle's current rotation is the only state that HandleClicked consults, so there
 * is no separate count of turns to keep in step.
 */
#include "minigames/door_puzzle/DoorPuzzle.h"

#include "kernel/Log.h"
#include "reflection/ClassField.h"
#include "reflection/ClassFieldImpl.h"
#include "reflection/ClassRegistration.h"
#include "reflection/FunctionImpl.h"

#include <cmath>
#include <string>

namespace Tarvo
{
TARVO_IMPLEMENT_CLASS(CDoorPuzzleMinigame, 0)

namespace
{
constexpr float kQuarterTurn = 1.5707964f;
constexpr float kSpin = 9.424778f; // one and a half turns
// The sine of 45 degrees: it splits the circle into four quadrants centred on the axes.
constexpr float kDiagonal = 0.70710677f;

// A fade still running on the corner is dropped where it stands, not
// finished: the new one starts from the opacity the corner shows.
void FadeCorner(CPanel& corner, bool in, float seconds)
{
    corner.DropFade();
    if (in)
        corner.FadeIn(seconds);
    else
        corner.FadeOut(seconds);
}
} // namespace

bool CDoorPuzzleMinigame::RegisterFields(const std::shared_ptr<CClassTypeInfo>& type)
{
    using C = CDoorPuzzleMinigame;
    type->AddField(CreateClassField("", "Handle image", &C::m_handle));
    type->AddField(CreateClassField("", "Top Left panel", &C::m_topLeft));
    type->AddField(CreateClassField("", "Top Right panel", &C::m_topRight));
    type->AddField(CreateClassField("", "Bottom Left panel", &C::m_bottomLeft));
    type->AddField(CreateClassField("", "Bottom Right panel", &C::m_bottomRight));
    type->AddFunction(CreateFunctionDef("HandleClicked", &C::HandleClicked, 0));
    return true;
}

CDoorPuzzleMinigame::CDoorPuzzleMinigame() = default;
CDoorPuzzleMinigame::~CDoorPuzzleMinigame() = default;

bool CDoorPuzzleMinigame::ResolvePieces(SPieces& pieces)
{
    // The order has to match the members of SPieces. The shared pointers keep the pieces alive
    // while the caller works, and they are filled in even when the answer is false.
    pieces = {m_handle.lock(), m_topLeft.lock(), m_topRight.lock(), m_bottomLeft.lock(), m_bottomRight.lock()};
    return pieces.handle && pieces.topLeft && pieces.topRight && pieces.bottomLeft && pieces.bottomRight;
}

void CDoorPuzzleMinigame::HandleClicked()
{
    SPieces pieces;
    if (!ResolvePieces(pieces))
        return;
    // Read before the rotation is started. A click during a running turn uses the angle the handle
    // has at that moment.
    const float angle = pieces.handle->GetGlobalRotation();
    const float s = std::sin(angle);
    const float c = std::cos(angle);
    RotateObject(pieces.handle, kQuarterTurn, kQuarterTurnSeconds, 0.0f);
    // These two stand for the half turn, where none of the tests below match. Angle 0 has cosine 1
    // and brings in the top right; a quarter turn has sine 1 and brings in the bottom right; a
    // quarter turn back brings in the top left. Sine and cosine repeat with each full turn, so the
    // angle needs no reducing.
    CPanel* in = pieces.bottomLeft.get();
    CPanel* out = pieces.topRight.get();
    if (s > kDiagonal)
        in = pieces.bottomRight.get(), out = pieces.topLeft.get();
    else if (s <= -kDiagonal)
        in = pieces.topLeft.get(), out = pieces.bottomRight.get();
    else if (c > 0.0f)
        in = pieces.topRight.get(), out = pieces.bottomLeft.get();
    FadeCorner(*in, true, kQuarterTurnSeconds);
    FadeCorner(*out, false, kQuarterTurnSeconds);
}

void CDoorPuzzleMinigame::StartGame()
{
    SPieces pieces;
    if (!ResolvePieces(pieces))
    {
        std::string missing;
        // Built from the partly filled pieces. With the handle and the top left absent, the
        // warning lists "Handle image", "Top Left panel".
        const std::pair<const char*, bool> names[] = {
            {"Handle image", !pieces.handle},          {"Top Left panel", !pieces.topLeft},
            {"Top Right panel", !pieces.topRight},     {"Bottom Left panel", !pieces.bottomLeft},
            {"Bottom Right panel", !pieces.bottomRight}};
        for (const auto& [name, absent] : names)
            if (absent)
                missing += std::string(missing.empty() ? "\"" : ", \"") + name + "\"";
        TARVO_LOG_WARNING(1, "Door puzzle '%s' has no %s: its handle does not turn", GetFullName().c_str(),
                          missing.c_str());
        return;
    }
    RotateObject(pieces.handle, kSpin, kSpinSeconds, 0.0f);
    // The panels flash in turn; the last fade started on a panel is the one
    // that runs, from the opacity the panel had.
    FadeCorner(*pieces.topRight, true, 0.25f);
    FadeCorner(*pieces.bottomRight, true, 0.5f);
    FadeCorner(*pieces.bottomLeft, true, 0.75f);
    FadeCorner(*pieces.topRight, false, 0.75f);
    FadeCorner(*pieces.topLeft, true, 1.0f);
    FadeCorner(*pieces.bottomRight, false, 1.0f);
    FadeCorner(*pieces.topRight, true, 1.25f);
    FadeCorner(*pieces.bottomLeft, false, 1.25f);
    FadeCorner(*pieces.bottomRight, true, 1.5f);
    FadeCorner(*pieces.topLeft, false, 1.5f);
}

void RegisterDoorPuzzleClasses()
{
    CDoorPuzzleMinigame::GetStaticTypeInfo();
}
} // namespace Tarvo
