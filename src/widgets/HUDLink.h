#pragma once
// IHUDLink: what widgets and scene objects below the HUD ask of it. The HUD
// (a scene object of the game layer) installs itself here when it is loaded
// and withdraws when it is destroyed; without a HUD GetHUDLink() is empty and
// callers skip their HUD steps.
//
// Main thread only.
#include "values/MathTypes.h"

#include <memory>
#include <string>

namespace Tarvo
{
class CHierarchyObject;

class IHUDLink
{
public:
    virtual ~IHUDLink() = default;
    // Shows the text key, translated, in the HUD's cursor-context label near
    // the cursor; a label with a background takes the background image when
    // one is named, until the hide.
    virtual void ShowCursorContextText(const std::string& textKey, const color& colour,
                                       const std::string& backgroundTexture) = 0;
    // Hides the label and empties its text.
    virtual void HideCursorContextText() = 0;
    // The font of the cursor-context label; false when the HUD has no such
    // label or the label names no font.
    virtual bool GetCursorContextFontName(std::string& font) = 0;
    // The HUD's "Touch Device switcher scenario" (a scenario), or empty.
    virtual std::shared_ptr<CHierarchyObject> GetTouchDeviceSwitcherScenario() = 0;
    // Whether the HUD takes the player's input now.
    virtual bool IsInteractive() = 0;
    // The HUD as a scene object (its hierarchy is where clones go).
    virtual std::shared_ptr<CHierarchyObject> GetHUDObject() = 0;
};

// The live HUD (held weakly), or empty.
std::shared_ptr<IHUDLink> GetHUDLink();
// Installs the HUD; a later HUD replaces an earlier one.
void SetHUDLink(const std::shared_ptr<IHUDLink>& hud);
// Withdraws the HUD when it is the installed one (another stays).
void ClearHUDLink(const IHUDLink* hud);
} // namespace Tarvo
