#pragma once
// CPassiveElement: the simple clickable spot of a location, typically the one
// that opens a close-up. A left or touch click hides the comments, fires
// "OnCloseUp" and plays the game sound "Close_up" (silent while the project
// fast-forwards, heard even when no action fired); every click then runs the
// widget's own click events. Items used on it change nothing; the hint
// system's glimmer never picks it and its dry runs find nothing.
//
// While the pointer is over it: with "Close up cursor" set, cursor layer 4
// shows "Cursor type" (a cursor kind number, 7 "Close Up" by default); a
// "Cursor Context" text shows in the HUD beside the pointer; with the
// passive-element highlight of the highlight settings enabled, an additive
// copy of its texture fades in (and out after the pointer left).
//
// Main thread only.
#include "game/logic/ObjectHighlightSettings.h"
#include "objects/LogicObject.h"

#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace Tarvo
{
class CPassiveElement : public CGameObject
{
    TARVO_DECLARE_CLASS(CPassiveElement, CGameObject)

public:
    // The cursor layer the element's cursor is put on while the pointer is over it.
    static constexpr int kCursorLayer = 4;
    // "Close up cursor": the element shows its cursor while hovered.
    static constexpr uint32_t kCloseUpCursorFlag = 0x8000000;
    // "Close Up" in the cursor service's table of cursor kinds.
    static constexpr int kCloseUpCursorKind = 7;

    CPassiveElement();
    ~CPassiveElement() override;

    // In an editing document the element declares the game sounds it plays.
    void OnCreate(bool loading) override;
    void Click(int kind, const vec2& position) override;
    // Hides the comments, fires "OnCloseUp", plays "Close_up" (the argument is not read).
    void UseObject(bool fromScript) override;
    // Hides the comments; nothing else.
    void UseOnObject(const std::shared_ptr<CItem>& item) override;
    bool CanGlimmer() override { return false; }
    void MouseEnter(const std::shared_ptr<CWidget>& previous, const vec2& position) override;
    void MouseLeave(const std::shared_ptr<CWidget>& next, const vec2& position) override;
    // The panel's update, then the highlight's fade while highlight settings exist.
    void Update(float timeStep) override;
    void ApplyColorToGfx() override;
    void ApplyDrawOrder(bool changed) override;
    void OnPropertyChange(const std::shared_ptr<CClassField>& field) override;
    // The context text is drawn in the "CursorContext" fonts (with the content's suffix).
    bool GetTextFontName(const std::string& property, int contentType, std::vector<std::string>& fonts,
                         std::string& characters) override;
    // Adds the context text in the font of the HUD's cursor-context label.
    void GatherFontTexts(std::vector<std::pair<std::string, std::string>>& pairs) override;

    // Shows (hovered) or clears the element's cursor and context text.
    void UpdateCursor(bool hovered);

    bool HasCloseUpCursor() const { return (m_objectFlags & kCloseUpCursorFlag) != 0; }
    int GetCursorType() const { return m_cursorType; }
    const SHoverHighlight& GetHighlight() const { return m_highlight; }

private:
    // The reflected "UseOnObject": the virtual use with the item (a function
    // of this class, so that stored connections name it).
    void UseOnObjectFunction(std::shared_ptr<CItem> item);

    int m_cursorType = kCloseUpCursorKind;
    std::string m_cursorContext;
    SHoverHighlight m_highlight;
};
} // namespace Tarvo
