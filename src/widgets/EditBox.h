#pragma once
// CEditBox: a one-line text entry. It shows a UTF-8 text and a blinking
// caret, takes characters of its valid set up to "Max Width" (code points,
// or rendered pixels with "Pixel Width") and at most kMaxTypedBytes bytes,
// moves the caret with the arrow keys, erases with Backspace and Del, and
// reports Enter ("OnAccept" event, then the "OnAccept" actions) and Esc (the
// "OnCancel" actions).
//
// Keys and characters count only while the box is active, visible and inside
// the dialog on top of its hierarchy; meanwhile the box holds the keyboard
// (HoldsKeyboard), so that what is typed into it reaches
// no key binding (Escape and the device's Back key stay the dialog's). Text, caret and limits are counted in
// code points with the checked decoder, so a multi-byte character is taken,
// moved over and erased whole and the text is always valid UTF-8.
//
// Main thread only.
#include "widgets/Widget.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace Tarvo
{
class IGfxText2D;

// Answers whether a dialog object is the top dialog of its hierarchy;
// installed by the dialogs. Without one a box inside a dialog counts as on top.
using TopDialogQuery = std::function<bool(const std::shared_ptr<IHierarchyObject>& dialog)>;
void SetTopDialogQuery(TopDialogQuery query);

class CEditBox : public CWidget
{
    TARVO_DECLARE_CLASS(CEditBox, CWidget)

public:
    // Engine key codes the box reacts to.
    static constexpr int kKeyRight = 4;
    static constexpr int kKeyLeft = 5;
    static constexpr int kKeyBackspace = 10;
    static constexpr int kKeyDelete = 11;
    static constexpr int kKeyEnter = 19;
    static constexpr int kKeyEscape = 23;
    // Typing stops at this many bytes whatever "Max Width" allows (each
    // character lays the whole text out again).
    static constexpr size_t kMaxTypedBytes = 256;

    CEditBox();
    ~CEditBox() override;

    virtual bool IsActive() const { return m_active; }
    // Through the reflected property of the same name (hooks run).
    virtual void SetActive(bool active);
    virtual const std::string& GetText() const { return m_text; }
    // Replaces the text (invalid bytes become U+FFFD), clamps it and shows it.
    virtual void SetText(const std::string& text);
    virtual float GetMaxWidth() const { return m_maxWidth; }
    virtual void SetMaxWidth(float width);
    virtual bool IsPixelWidth() const { return m_pixelWidth; }
    virtual void SetPixelWidth(bool on);
    // The font's size; 10 when the font is not loaded.
    virtual float GetFontSize() const;
    virtual const std::string& GetFontName() const { return m_fontName; }
    virtual void SetFontName(const std::string& name);
    virtual void SetValidCharset(const std::string& charset);
    // The translated "Valid Charset".
    virtual const std::string& GetValidCharset();
    virtual void Clear();

    void SetTextAndCaretToEnd(const std::string& text);
    void SetReplaceOnType(bool on) { m_replaceOnType = on; }
    bool IsReplaceOnType() const { return m_replaceOnType; }
    int GetCaretPosition() const { return m_caret; }
    bool IsCaretVisible() const { return m_caretVisible; }
    bool IsInTopDialog() const;
    const std::shared_ptr<IGfxText2D>& GetTextDrawable() const { return m_textDrawable; }
    const std::shared_ptr<IGfxText2D>& GetCaretDrawable() const { return m_caretDrawable; }

    void CreateTextDrawables();
    void ApplyCaretVisibility();
    void HideCaret();
    void Activate();
    void ClampText();
    void Refresh();
    float GetCaretOffset();

    void Update(float timeStep) override;
    // "Valid Charset" is drawn in "Font Name", with the caret "|" besides its characters.
    bool GetTextFontName(const std::string& property, int contentType, std::vector<std::string>& fonts,
                         std::string& characters) override;
    void GatherFontTexts(std::vector<std::pair<std::string, std::string>>& pairs) override;
    void Destroy() override;
    void OnCreate(bool loading) override;
    void OnLoad() override;
    void OnPropertyChange(const std::shared_ptr<CClassField>& field) override;
    // Also asks the input for its virtual keyboard when the box shows, and
    // hides it when the box hides.
    void UpdateVisibility() override;
    // A touch click asks for the virtual keyboard where the input has one.
    void Click(int kind, const vec2& position) override;
    void ApplyDrawOrder(bool changed) override;
    void ApplyColorToGfx() override;
    void KeyboardKeyDown(int key) override;
    void KeyboardChar(int character) override;
    // While it takes keys (active, visible, in the top dialog) the box holds
    // the keyboard: every key typed is its own and reaches no key binding
    // (the widgets input manager sends it to the box only).
    bool HoldsKeyboard() const;
    // The boxes of the hierarchy, in its tree, that hold the keyboard now.
    // Every box is listed from its construction to its destruction, so a key
    // asks the few boxes there are rather than walking the whole tree.
    static std::vector<std::shared_ptr<CEditBox>> KeyboardHolders(const std::shared_ptr<IHierarchy>& hierarchy);

private:
    // The text with code point index `at` erased.
    void EraseAt(int at);
    size_t Length() const;

    bool m_active = false;
    bool m_pixelWidth = false;
    bool m_replaceOnType = false;
    float m_maxWidth = 16.0f;
    std::string m_text;
    std::string m_fontName = "Default";
    std::string m_validCharset;
    std::string m_validCharacters;
    std::shared_ptr<IGfxText2D> m_textDrawable;
    std::shared_ptr<IGfxText2D> m_caretDrawable;
    bool m_caretVisible = false;
    int m_caret = 0;
    float m_blinkTimer = 0.0f;
    int m_horizontalAlign = 0;
};

void RegisterEditBoxClasses();
} // namespace Tarvo
