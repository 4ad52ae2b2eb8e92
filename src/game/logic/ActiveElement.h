#pragma once
// CActiveElement: the clickable object of a location that the player uses,
// talks to or looks at closely. Its "Cursor type" decides which cursor the
// pointer shows over it and which event a click fires:
//   "Close Up"  fires "OnCloseUp", plays the game sound "Close_up", then
//               fires "OnClickWithNoItem";
//   "Speech"    fires "OnSpeech", then "OnClickWithNoItem";
//   any other   fires "OnUse", then "OnClickWithNoItem" (the names compare
//               exactly, letter case included).
// A dry run (the hint search and the automatic play-through ask with the
// actions' dry-run mode on) fires only the first event of that list, so it
// tells whether the click would make progress without changing anything and
// without a sound.
//
// While the pointer is over the element the cursor layer 5 shows its cursor
// ("Custom Use Cursor" instead of "Use" when set) and the HUD shows its
// "Cursor Context" text beside the pointer.
//
// Data kept for what the game layers add later: the named states ("States",
// "m_CurState", the "Default" texture and size) and the item-use events
// "OnUseItem" and "OnUseStaticItem", which fire through the game object's
// item path.
//
// Main thread only.
#include "objects/LogicObject.h"

#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace Tarvo
{
class CActiveElement : public CGameObject
{
    TARVO_DECLARE_CLASS(CActiveElement, CGameObject)

public:
    // The cursor layer the element's cursor is put on while the pointer is over it.
    static constexpr int kCursorLayer = 5;

    CActiveElement();
    ~CActiveElement() override;

    // A left or touch click hides the comments and uses the element; every
    // click then runs the widget's own click (its click events).
    void Click(int kind, const vec2& position) override;
    // Hides the comments and performs the click without item.
    void UseObject(bool fromScript) override;
    // The click without item, as a dry run: only its first event, in dry-run mode.
    void DryRunUseObject() override;
    void MouseEnter(const std::shared_ptr<CWidget>& previous, const vec2& position) override;
    void MouseLeave(const std::shared_ptr<CWidget>& next, const vec2& position) override;
    // The hint texts are drawn in "BlackBar" fonts, the context text in the
    // "CursorContext" fonts (with the content's suffix).
    bool GetTextFontName(const std::string& property, int contentType, std::vector<std::string>& fonts,
                         const std::string& text) override;
    // Adds the context text in the font of the HUD's cursor-context label
    // (an error line when the HUD has none; nothing without a HUD).
    void GatherFontTexts(std::vector<std::pair<std::string, std::string>>& pairs) override;
    const std::string& GetGPActionHint() override { return m_gpActionHint; }
    const std::string& GetHintTextOnSwitcher() override { return m_hintTextOnSwitcher; }

    // The body of the click without item (see the file comment).
    void DoUseObject(bool dryRun);
    // Sets "Cursor type"; refreshes the cursor at once while the element is active.
    void SetCursorType(const std::string& type);
    // The cursor shown over the element: "Custom Use Cursor" for a "Use"
    // element that names one, else "Cursor type".
    std::string GetCursorName() const;
    const std::string& GetCursorType() const { return m_cursorType; }
    const std::string& GetCurrentState() const { return m_currentState; }
    bool IsMouseOver() const { return m_mouseOver; }

private:
    void UpdateCursor();

    std::string m_cursorType = "Use";
    std::string m_currentState = "Default";
    std::string m_defaultTexture;
    std::string m_customUseCursor;
    float m_defaultWidth = 10.0f;
    float m_defaultHeight = 10.0f;
    std::string m_gpActionHint;
    bool m_mouseOver = false;
    std::string m_hintTextOnSwitcher;
    std::string m_cursorContext;
};
} // namespace Tarvo
