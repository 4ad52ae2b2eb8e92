#pragma once
// Buttons, toggle buttons, radio groups and check boxes.
//
// CButton shows one of three state images (up, over, down) chosen from its
// "Pressed" bit, the hover flag and the press-flash counter, with an optional
// caption on top placed on whole pixels by its alignments and offset; while
// the pointer is over it, it shows its cursor on layer 3. It declares the game
// sounds "Button_Click" and "Button_Over" when it is initialised and, with
// "Plays mechanics sounds" (bit 0x800) set, plays "Button_Over" when the
// pointer enters it and "Button_Click" after the events of a left click.
// CToggleButton stays pressed in or out between presses; a CRadioGroup keeps
// at most one of the toggle buttons below it pressed in and unchecks the
// other check boxes below it when one is checked. CCheckbox is a checked
// state drawn from up to five images.
//
// Every state change made by input goes through the same operations scripts
// call, so the events and action lists fire the same way.
//
// Main thread only.
#include "widgets/Widget.h"

#include <memory>
#include <set>
#include <string>
#include <vector>

namespace Tarvo
{
class CRadioGroup;
class IGfxImage2D;
class IGfxText2D;

class CButton : public CWidget
{
    TARVO_DECLARE_CLASS(CButton, CWidget)

public:
    static constexpr uint32_t kPlaysSoundsFlag = 0x800;
    static constexpr uint32_t kPressedFlag = 0x1000;
    enum EStateImage
    {
        kUpImage = 0,
        kDownImage = 1,
        kOverImage = 2,
    };

    CButton();
    ~CButton() override;

    // Through the reflected "Caption" (a dictionary key).
    virtual void SetCaption(const std::string& key);
    virtual const std::string& GetCaption() const { return m_caption; }
    // Shows the image of the current state and hides the others.
    virtual void UpdateTexture();
    // "Cursor Context Text" (in its colour, on its background) in the HUD's
    // cursor-context label, and withdrawn again; nothing without a text or a HUD.
    void ShowCursorContext();
    void HideCursorContext();

    bool IsPressed() const { return (m_objectFlags & kPressedFlag) != 0; }
    bool IsHovered() const { return m_hover; }
    const std::shared_ptr<IGfxImage2D>& GetStateImage(int slot) const { return m_images[slot]; }
    const std::shared_ptr<IGfxText2D>& GetCaptionDrawable() const { return m_captionText; }
    // The state image shown now (empty when none).
    std::shared_ptr<IGfxImage2D> GetShownImage() const;

    void SetStateImage(int slot, const std::string& texture);
    // Shows the image (the first of up, over, down when empty and fallback is
    // allowed) and hides the other state images.
    void ShowStateImage(std::shared_ptr<IGfxImage2D> image, bool noFallback);
    void LayoutCaption();

    // ---- Overrides
    void Initialize(const std::shared_ptr<IHierarchy>& hierarchy) override;
    void Update(float timeStep) override;
    bool LoadMissingField(const std::string& name, const std::string& prefix, const std::string& value) override;
    void OnCreate(bool loading) override;
    void OnLoad() override;
    void OnPropertyChange(const std::shared_ptr<CClassField>& field) override;
    void UpdateVisibility() override;
    void ApplyDrawOrder(bool changed) override;
    void ApplyColorToGfx() override;
    void RefreshLocalizedTexts() override;
    void MouseEnter(const std::shared_ptr<CWidget>& from, const vec2& position) override;
    void MouseLeave(const std::shared_ptr<CWidget>& to, const vec2& position) override;
    void MouseButtonDown(int key, const vec2& position) override;
    void MouseButtonUp(int key, const vec2& position) override;
    void Click(int kind, const vec2& position) override;
    // A touch Press (device and kind both 8): its start presses and hovers the
    // button and shows the down image for at least two updates; its end
    // releases it and clicks (kind 0) at the payload's position; a cancel
    // releases it without the click. Other payloads are ignored.
    void GestureBegan(const SGestureEventInfo& gesture) override;
    void GestureEnded(const SGestureEventInfo& gesture) override;
    void GestureCancelled(const SGestureEventInfo& gesture) override;
    // The widget's kinds and Press.
    void GetExpectedGestures(std::set<int>& kinds) override;
    // The widget's font texts, then ("Cursor Context Text" in the HUD's
    // cursor-context font) when a HUD reports that font.
    void GatherFontTexts(std::vector<std::pair<std::string, std::string>>& pairs) override;

    static CStaticFieldRef s_pressedField;

protected:
    void SetupGraphics();
    void SetPressedBit(bool on);
    color TintedImageColor() const;
    color TintedTextColor() const;
    // The images of up, over and down after the substitutions of a push button.
    void ResolveImages(std::shared_ptr<IGfxImage2D>& up, std::shared_ptr<IGfxImage2D>& over,
                       std::shared_ptr<IGfxImage2D>& down) const;
    void ShowCaptionByVisibility();
    const std::string& TextureOf(int slot) const;
    // Clears the pressed bit and the hover after a touch press.
    void EndTouchPress();

    bool m_layoutPending = true;
    bool m_hover = false;
    std::string m_cursorContextText;
    std::string m_cursor = "Default";
    color m_cursorContextColor{1.0f, 1.0f, 1.0f, 1.0f};
    std::string m_cursorContextBackground;
    std::string m_fontName = "Default";
    std::string m_caption;
    color m_textColor{1.0f, 1.0f, 1.0f, 1.0f};
    int m_alphaBlendMode = 0;
    int m_horizontalAlign = 2;
    int m_verticalAlign = 2;
    std::shared_ptr<IGfxText2D> m_captionText;
    color m_imageColor{1.0f, 1.0f, 1.0f, 1.0f};
    std::string m_textureUp;
    std::string m_textureDown;
    std::string m_textureOver;
    std::shared_ptr<IGfxImage2D> m_images[3];
    vec2 m_captionOffset;
    uint8_t m_pressFlash = 0;
};

class CToggleButton : public CButton
{
    TARVO_DECLARE_CLASS(CToggleButton, CButton)

public:
    virtual void SetRadioGroup(const std::shared_ptr<CRadioGroup>& group);
    // When not toggled: pressed in, then "OnButtonToggled", "OnCheckboxToggled"(true)
    // and the "OnPressedIn" actions.
    virtual void PressIn();
    // The mirror image with "OnPressedOut".
    virtual void PressOut();
    virtual bool IsToggled() const { return m_toggled; }
    virtual void SetToggled(bool on);
    virtual void Toggle();
    virtual void SetToggledSilently(bool on);
    virtual void ToggleSilently();
    virtual void PressInSilently();
    virtual void PressOutSilently();
    std::shared_ptr<CRadioGroup> GetRadioGroup() const { return m_group.lock(); }

    void UpdateTexture() override;
    void OnPropertyChange(const std::shared_ptr<CClassField>& field) override;
    void MouseButtonDown(int key, const vec2& position) override;
    // A touch Press: the push button's release and click, then the same
    // choice as a left button press.
    void GestureEnded(const SGestureEventInfo& gesture) override;

    static CStaticFieldRef s_toggledField;

protected:
    // What a press by the user does: selection in a group, else a toggle.
    void ApplyUserPress();
    // Stores "Toggled" and reports the change when it differs.
    void StoreToggled(bool on);

private:
    bool m_toggled = false;
    std::weak_ptr<CRadioGroup> m_group;
};

class CCheckbox : public CWidget
{
    TARVO_DECLARE_CLASS(CCheckbox, CWidget)

public:
    enum EImage
    {
        kBkgDisabled = 0,
        kBkgEnabled,
        kOverOrPress,
        kMarkDisabled,
        kMarkEnabled,
        kImageCount,
    };

    CCheckbox();
    ~CCheckbox() override;

    bool IsChecked() const { return m_checked; }
    // Stores the state and refreshes the images; no events, no group.
    void SetChecked(bool on);
    void Check();
    void Uncheck();
    // Unchecked: Check; checked and in a group: nothing; else Uncheck.
    void Toggle();
    // Toggle only when the value differs.
    void SetCheckedNotify(bool on);
    void SetRadioGroup(const std::shared_ptr<CRadioGroup>& group);
    const std::shared_ptr<IGfxImage2D>& GetImage(int slot) const { return m_images[slot]; }
    bool IsHovered() const { return m_hover; }
    bool IsPressedDown() const { return m_pressed; }

    void SetStateImage(int slot, const std::string& texture);
    // SetStateImage for each of the five images, in slot order.
    void CreateImages();
    void UpdateImages();

    void Destroy() override;
    void OnCreate(bool loading) override;
    void OnLoad() override;
    void OnPropertyChange(const std::shared_ptr<CClassField>& field) override;
    void UpdateVisibility() override;
    void MouseEnter(const std::shared_ptr<CWidget>& from, const vec2& position) override;
    void MouseLeave(const std::shared_ptr<CWidget>& to, const vec2& position) override;
    void MouseButtonDown(int key, const vec2& position) override;
    void MouseButtonUp(int key, const vec2& position) override;
    void Click(int kind, const vec2& position) override;
    // A touch Press (device and kind both 8): its start presses the box, its
    // end releases and toggles it, a cancel releases it; each refreshes the
    // images. Other payloads are ignored.
    void GestureBegan(const SGestureEventInfo& gesture) override;
    void GestureEnded(const SGestureEventInfo& gesture) override;
    void GestureCancelled(const SGestureEventInfo& gesture) override;
    // Press only: a check box takes no tap.
    void GetExpectedGestures(std::set<int>& kinds) override;

    static CStaticFieldRef s_checkedField;

private:
    // Stores "Checked" and reports the change when it differs.
    void StoreChecked(bool on);

    bool m_checked = false;
    bool m_hover = false;
    bool m_pressed = false;
    const std::string& TextureOf(int slot) const;

    std::string m_bkgDisabled;
    std::string m_bkgEnabled;
    std::string m_overOrPress;
    std::string m_markDisabled;
    std::string m_markEnabled;
    std::shared_ptr<IGfxImage2D> m_images[kImageCount];
    int m_alphaBlendMode = 1;
    std::weak_ptr<CRadioGroup> m_group;
};

class CRadioGroup : public CWidget
{
    TARVO_DECLARE_CLASS(CRadioGroup, CWidget)

public:
    // Presses the given member in and every other toggled member out (list
    // order), then fires the "OnSelectionChanged" actions.
    void Select(const std::shared_ptr<CToggleButton>& button);
    // Unchecks every live member check box but the given one; no actions fire.
    void UncheckOthers(const std::shared_ptr<CCheckbox>& box);
    // Presses out every member toggle button.
    void Reset();
    const std::vector<std::shared_ptr<CToggleButton>>& GetButtons() const { return m_buttons; }
    size_t GetCheckboxCount() const { return m_checkboxes.size(); }
    // Finds the members in the subtree and keeps the first toggled button.
    void CollectMembers();

    void Destroy() override;
    void OnLoad() override;

private:
    std::vector<std::shared_ptr<CToggleButton>> m_buttons;
    std::vector<std::weak_ptr<CCheckbox>> m_checkboxes;
};

// The button classes' registration.
void RegisterButtonClasses();
} // namespace Tarvo
