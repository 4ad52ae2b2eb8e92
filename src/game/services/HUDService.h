#pragma once
// IHUDService: what the other areas of the game ask of the HUD, installed by
// the HUD's area at start-up (RegisterHUDClasses). Every answer concerns the
// HUD loaded last while it lives; the defaults answer as a game without a
// HUD: no object, no label, no black bars, no skip button.
//
// Main thread only.
#include "values/MathTypes.h"

#include <memory>
#include <string>

namespace Tarvo
{
class CHierarchyObject;
class CHierarchyObject2D;
class CWidget;
class IHierarchyObject;

class IHUDService
{
public:
    virtual ~IHUDService() = default;
    // The HUD as a scene object. Default: empty.
    virtual std::shared_ptr<CHierarchyObject> GetHUD() { return nullptr; }
    // The cursor-context label: shows the text key, translated, in the colour
    // (with the background when one is named); hides it again; places it by
    // the anchor instead of the pointer (empty: the pointer). Default: nothing.
    virtual void ShowCursorContextText(const std::string& /*textKey*/, const color& /*colour*/,
                                       const std::string& /*backgroundTexture*/)
    {
    }
    virtual void HideCursorContextText() {}
    virtual void SetCursorContextAnchor(const std::shared_ptr<CHierarchyObject2D>& /*anchor*/) {}
    // The object that shows the cursor-context text now (held weakly; empty:
    // none). Default: nothing.
    virtual void SetCursorContextOwner(const std::shared_ptr<CHierarchyObject>& /*owner*/) {}
    // The cutscene black bars: shows them; hides them and calls the target's
    // function when they are gone (false: there are no bars to hide, nothing
    // will be called); ends a hiding still waiting. Default: nothing, false.
    virtual void ShowBlackbars() {}
    virtual bool HideBlackbars(const std::shared_ptr<CHierarchyObject>& /*target*/, const std::string& /*function*/)
    {
        return false;
    }
    virtual void OnBlackbarsHidden() {}
    // Where cutscenes are shown, and their skip button. Default: empty.
    virtual std::shared_ptr<IHierarchyObject> GetCutsceneParent() { return nullptr; }
    virtual std::shared_ptr<CWidget> GetCutsceneSkipButton() { return nullptr; }
    // Where shown highlights are put ("Highlight parent", else the HUD itself).
    // Default: empty.
    virtual std::shared_ptr<CHierarchyObject> GetHighlightParent() { return nullptr; }
    // Switches the HUD on or off ("Activate", "Deactivate"). Default: nothing.
    virtual void SetHUDActive(bool /*active*/) {}
    // The HUD's "Menu button", which stays usable while a tutorial restricts
    // input. Default: empty.
    virtual std::shared_ptr<CWidget> GetMenuButton() { return nullptr; }
    // Switches the HUD's mode (0 inventory, 1 minigame, 2 hidden-object scene,
    // 3 interactive hidden-object scene); the mode in force. Default: nothing, 0.
    virtual void SetHUDMode(int /*mode*/, bool /*flag*/) {}
    virtual int GetHUDMode() { return 0; }
};

// Installs the HUD's answers (empty: the defaults again).
void SetHUDService(std::shared_ptr<IHUDService> service);
IHUDService& GetHUDService();
} // namespace Tarvo
