/*
 * Gives other areas access to the current HUD through a service interface instead of the CHUD
 * class. RegisterHUDClasses installs one CHUDAnswers, which holds no state: its calls look up
 * CHUD::GetInstance afresh, so a HUD loaded later takes over at once. Without a HUD, commands do
 * nothing and questions answer null, false or 0.
 */
#include "game/hud/HUDClasses.h"

#include "game/hud/HUD.h"
#include "game/services/HUDService.h"

namespace Tarvo
{
namespace
{
// The other areas' questions about the HUD loaded last.
class CHUDAnswers final : public IHUDService
{
public:
    std::shared_ptr<CHierarchyObject> GetHUD() override { return CHUD::GetInstance(); }
    void ShowCursorContextText(const std::string& textKey, const color& colour,
                               const std::string& backgroundTexture) override
    {
        // The shared pointer keeps the HUD alive until the call returns, even if the call leads to
        // its removal from the scene.
        if (const std::shared_ptr<CHUD> hud = CHUD::GetInstance())
            hud->ShowCursorContextText(textKey, colour, backgroundTexture);
    }
    void HideCursorContextText() override
    {
        if (const std::shared_ptr<CHUD> hud = CHUD::GetInstance())
            hud->HideCursorContextText();
    }
    void SetCursorContextAnchor(const std::shared_ptr<CHierarchyObject2D>& anchor) override
    {
        if (const std::shared_ptr<CHUD> hud = CHUD::GetInstance())
            hud->SetCursorContextAnchor(anchor);
    }
    void SetCursorContextOwner(const std::shared_ptr<CHierarchyObject>& owner) override
    {
        if (const std::shared_ptr<CHUD> hud = CHUD::GetInstance())
            hud->SetCursorContextOwner(owner);
    }
    void ShowBlackbars() override
    {
        if (const std::shared_ptr<CHUD> hud = CHUD::GetInstance())
            hud->ShowBlackbars();
    }
    // False means that no HUD lives or that the HUD made no "OnEnd" connection. In both cases the
    // function will not be called later, so a caller waiting for it has to go on by itself.
    bool HideBlackbars(const std::shared_ptr<CHierarchyObject>& target, const std::string& function) override
    {
        const std::shared_ptr<CHUD> hud = CHUD::GetInstance();
        return hud && hud->HideBlackbars(target, function);
    }
    void OnBlackbarsHidden() override
    {
        if (const std::shared_ptr<CHUD> hud = CHUD::GetInstance())
            hud->OnBlackbarsHidden();
    }
    std::shared_ptr<IHierarchyObject> GetCutsceneParent() override
    {
        const std::shared_ptr<CHUD> hud = CHUD::GetInstance();
        return hud ? hud->GetCutsceneParent() : nullptr;
    }
    std::shared_ptr<CWidget> GetCutsceneSkipButton() override
    {
        const std::shared_ptr<CHUD> hud = CHUD::GetInstance();
        return hud ? hud->GetCutsceneSkipButton() : nullptr;
    }
    std::shared_ptr<CHierarchyObject> GetHighlightParent() override
    {
        const std::shared_ptr<CHUD> hud = CHUD::GetInstance();
        return hud ? hud->GetHighlightParent() : nullptr;
    }
    std::shared_ptr<CWidget> GetMenuButton() override
    {
        const std::shared_ptr<CHUD> hud = CHUD::GetInstance();
        return hud ? hud->GetMenuButton() : nullptr;
    }
    void SetHUDActive(bool active) override
    {
        if (const std::shared_ptr<CHUD> hud = CHUD::GetInstance())
            hud->SetActive(active);
    }
    // The HUD's answer is dropped: after a refused type the caller sees no failure here, only an
    // unchanged GetHUDMode.
    void SetHUDMode(int mode, bool flag) override
    {
        if (const std::shared_ptr<CHUD> hud = CHUD::GetInstance())
            hud->SetHUDMode(mode, flag);
    }
    // 0 is also the inventory mode, so this answer alone does not tell a missing HUD from one in
    // inventory mode.
    int GetHUDMode() override
    {
        const std::shared_ptr<CHUD> hud = CHUD::GetInstance();
        return hud ? hud->GetHUDMode() : 0;
    }
};
} // namespace

void RegisterHUDClasses()
{
    CHUD::GetStaticTypeInfo();
    SetHUDService(std::make_shared<CHUDAnswers>());
}
} // namespace Tarvo
