#pragma once
// CDialog: a panel that opens modally. Showing it over a scene document moves
// it (when it lives in another document, as the project's dialog scenes do)
// under the last 2D scene of that document, keeping its place and size on the
// screen, gives its subtree draw priority 13 and puts it on top of the
// document's dialog stack (scene/Hierarchy.h), where the pointer is confined
// to it; it fades in and runs its "OnOpen" actions. Closing it, accepted or
// cancelled, fades it out and fires "OnAccept" or "OnCancel" (the trigger,
// the dialog's own hook, then the actions listed under the property of that
// name), then "OnDialogHide". When it becomes hidden (at the end of its
// fade-out, or hidden directly) it leaves the stack, returns under the root
// of its home document and takes back its saved screen position and scale.
//
// A dialog may draw a tint over the whole screen behind itself, wherever it
// sits ("Screen Background"; the tint is placed in screen pixels)
// and, as a full-screen dialog, tell the renderer to skip what sorts behind
// it while it is shown and not fading.
//
// Main thread only.
#include "reflection/Reference.h"
#include "scene/SceneDialog.h"
#include "values/MathTypes.h"
#include "widgets/Panel.h"

#include <string>

namespace Tarvo
{
class CHierarchy;
class IGfxImage2D;
class IHierarchy;

class CDialog : public CPanel, public ISceneDialog
{
    TARVO_DECLARE_CLASS(CDialog, CPanel)

public:
    static constexpr int kDialogDrawPriority = 13;
    static constexpr float kDefaultFade = 0.125f;

    CDialog();
    ~CDialog() override;

    // Opens the dialog over the destination document (fading in over the
    // seconds; at once for 0). Nothing for an empty destination.
    virtual void ShowDialog(const std::shared_ptr<IHierarchy>& destination, float fadeTime);
    // Over its own document.
    void ShowDialog(float fadeTime);
    // Closes it with the dialogs above it (scene/Hierarchy.h, HideDialog),
    // then fires "OnDialogHide".
    virtual void HideDialog(bool cancel, float fadeTime);

    // ---- What the project's keys and background handling ask of an open dialog
    // Escape and the device's Back key close it, cancelled.
    virtual bool CanCancelByKey() const { return true; }
    // Enter closes it, accepted (the information, question and options
    // dialogs say yes).
    virtual bool CanAcceptByKey() const { return false; }
    // "Permanent Dialog": shown again when the game returns from the background.
    virtual bool IsPermanent() const { return m_permanent; }
    // While it is open the game world gets no time (as under the in-game menu).
    virtual bool PausesGame() const { return false; }
    // The project's frame pass updates the dialog itself (every dialog of the
    // game answers no: the dialog's own scene updates it).
    virtual bool IsUpdatedByProject() const { return false; }

    // ---- Hooks run by the document between the "OnCancel"/"OnAccept"
    // trigger and the actions of that name; empty here.
    virtual void OnCancelled() {}
    virtual void OnAccepted() {}

    // ---- Registered functions
    // Click sound, then closes the dialog cancelled over 0.125 s.
    virtual void OnExitClick();
    // Plays "Widget Over Sound".
    virtual void OnWidgetOver();
    // Plays "Widget Click Sound"; every button handler of a dialog calls it first.
    void PlayClickSound();

    // The dialog of the class that the project's dialog scenes hold; empty
    // (logged) when there is none or no project.
    std::shared_ptr<CDialog> FindDialogType(const std::string& className) const;
    // The same, through the project of any scene object.
    static std::shared_ptr<CDialog> FindDialogType(const CHierarchyObject& from, const std::string& className);

    // Creates, recolours or removes the screen background after its fields.
    void UpdateScreenBackground();

    // ---- State
    bool IsShownAway() const { return m_sourceHierarchy != nullptr; }
    const vec2& GetSavedScreenPosition() const { return m_savedScreenPosition; }
    const vec2& GetSavedScreenScale() const { return m_savedScreenScale; }
    const std::shared_ptr<IGfxImage2D>& GetBackgroundImage() const { return m_backgroundImage; }
    bool IsScreenBackground() const { return m_screenBackground; }
    void SetScreenBackground(bool on);
    const color& GetScreenBackgroundColor() const { return m_backgroundColor; }
    void SetScreenBackgroundColor(const color& value);
    bool IsFullScreenDialog() const { return m_fullScreen; }
    void SetFullScreenDialog(bool on) { m_fullScreen = on; }
    void SetPermanent(bool on) { m_permanent = on; }
    void SetClickSound(const std::string& sound) { m_clickSound = sound; }
    void SetOverSound(const std::string& sound) { m_overSound = sound; }
    void SetExitWidget(const std::shared_ptr<CWidget>& widget);

    // ---- Overrides
    void OnLoad() override;
    void OnPropertyChange(const std::shared_ptr<CClassField>& field) override;
    // The fade-out, finished at once for a time of at most 0.001.
    void FadeOut(float seconds) override;
    // Both hide the dialog, take it off the dialog stack and send it home.
    using CPanel::Hide;
    void Hide() override;
    void SetVisible(bool visible) override;
    void ApplyDrawOrder(bool changed) override;
    void ApplyColorToGfx() override;

    // ---- ISceneDialog
    void FadeDialogIn(float seconds) override { FadeIn(seconds); }
    void FadeDialogOut(float seconds) override { FadeOut(seconds); }
    bool IsDialogFading() const override { return IsFading(); }
    void SetDialogAlpha(float alpha) override { SetAlpha(alpha); }
    void ShowDialogNow() override { Show(); }
    void HandleAccept() final { OnAccepted(); }
    void HandleCancel() final { OnCancelled(); }
    void SetDialogStack(const std::weak_ptr<CHierarchy>& stack) override { m_stack = stack; }

    // The document whose stack holds the dialog (its own when none does).
    std::shared_ptr<CHierarchy> GetStackScene() const;
    // The document where the last HideDialog closed it (its stack scene at
    // that moment): what an "OnDialogHide" handler asks, since a dialog
    // closed at once is home again before the trigger fires. Empty before
    // the first HideDialog or when that document is gone.
    std::shared_ptr<CHierarchy> GetClosedInScene() const { return m_closedIn.lock(); }

private:
    std::shared_ptr<CHierarchy> GetScene() const;
    // Leaves the stack, goes home, restores the saved place; once per opening.
    void OnHidden();
    vec2 GetProjectScreenSize(const vec2& fallback) const;

    std::string m_overSound;
    std::string m_clickSound;
    // The home document while the dialog is shown in another one.
    std::shared_ptr<IHierarchy> m_sourceHierarchy;
    bool m_screenBackground = false;
    bool m_fullScreen = false;
    bool m_permanent = false;
    color m_backgroundColor{0.0f, 0.0f, 0.0f, 200.0f / 255.0f};
    std::shared_ptr<IGfxImage2D> m_backgroundImage;
    reference_ptr<CWidget> m_exitWidget;
    vec2 m_savedScreenPosition{0.0f, 0.0f};
    vec2 m_savedScreenScale{1.0f, 1.0f};
    // Where it was before it opened: its parent and its own position and scale.
    std::weak_ptr<IHierarchyObject> m_homeParent;
    vec2 m_homePosition{0.0f, 0.0f};
    vec2 m_homeScale{1.0f, 1.0f};
    // Set while the dialog is open: Hide restores the saved place only then.
    bool m_open = false;
    std::weak_ptr<CHierarchy> m_stack;
    std::weak_ptr<CHierarchy> m_closedIn;
};

void RegisterDialogClasses();
} // namespace Tarvo
