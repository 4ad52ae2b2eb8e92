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
// Named states: SetState switches the element's texture (and, when asked,
// its size) to a state grouped under "States" (CActiveElementState) or to
// the built-in "Default" ("Default Texture", "Def Tex Width" x "Def Tex
// Height"). The current state, texture and size are ordinary saved fields.
// A size edit (and, in an editing document, a texture edit) made while the
// element shows "Default" becomes the default look; edits made while it
// shows another state, including the state switch's own, never do, so a
// visit to a state does not overwrite the default look.
//
// Item use: the item the inventory holds picked fires "OnUseItem" when it is
// collectable, else "OnUseStaticItem". When that event has actions but none
// fired, the item was the wrong one: the HUD's "Bad Use Item Action" is
// triggered and the game sound "Item_Wrong_Use" plays. An event without
// actions leaves the reaction to the caller. A dry run only asks the event
// (in dry-run mode) and never gives the wrong-item feedback.
//
// Hover highlight: while the highlight settings enable it for active
// elements, an additive copy of the element's image fades in under the
// pointer and out after it left (SHoverHighlight).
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
class CActionLogic;
class CActiveElementState;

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
    // In an editing document the element declares the game sounds it plays.
    void OnCreate(bool loading) override;
    void Click(int kind, const vec2& position) override;
    // Hides the comments and performs the click without item.
    void UseObject(bool fromScript) override;
    // The click without item, as a dry run: only its first event, in dry-run mode.
    void DryRunUseObject() override;
    // Hides the comments and uses the picked inventory item on the element
    // (the argument is not consulted: the picked item is the one in use).
    void UseOnObject(const std::shared_ptr<CItem>& item) override;
    // The item use as a dry run: only the event, in dry-run mode.
    void DryRunUseOnObject() override;
    void Update(float timeStep) override;
    void OnPropertyChange(const std::shared_ptr<CClassField>& field) override;
    void ApplyColorToGfx() override;
    void ApplyDrawOrder(bool changed) override;
    void MouseEnter(const std::shared_ptr<CWidget>& previous, const vec2& position) override;
    void MouseLeave(const std::shared_ptr<CWidget>& next, const vec2& position) override;
    // The hint texts are drawn in "BlackBar" fonts, the context text in the
    // "CursorContext" fonts (with the content's suffix).
    bool GetTextFontName(const std::string& property, int contentType, std::vector<std::string>& fonts,
                         std::string& characters) override;
    // Adds the two hint texts in the minor comment's font (an error line when
    // no comment names one), then the context text in the font of the HUD's
    // cursor-context label (an error line when the HUD has none; nothing
    // without a HUD).
    void GatherFontTexts(std::vector<std::pair<std::string, std::string>>& pairs) override;
    const std::string& GetGPActionHint() override { return m_gpActionHint; }
    const std::string& GetHintTextOnSwitcher() override { return m_hintTextOnSwitcher; }

    // The body of the click without item (see the file comment).
    void DoUseObject(bool dryRun);
    // The body of the item use (see the file comment).
    void DoUseOnObject(bool dryRun);
    // The actions grouped under the event, in group order (objects that are
    // not actions are skipped); false when the class has no such event.
    bool CollectEventActions(const std::string& event, std::vector<std::shared_ptr<CActionLogic>>& actions);

    // Switches to the state of the name ("Default" or a state's "State
    // Name", exact match): stores the name, shows the state's texture and,
    // with resize, takes its size (the default size for "Default" and for a
    // state whose size is not known; a 0 x 0 size is never applied). False
    // and nothing changed for an unknown name.
    virtual bool SetState(const std::string& name, bool resize);
    // Appends "Default", then every state's name in group order.
    virtual void GetStateNames(std::vector<std::string>& names);
    // The first state of the name in group order; empty when none.
    std::shared_ptr<CActiveElementState> FindState(const std::string& name);
    // Loads the texture on the element for a moment and reads its size; the
    // previous texture is put back. False (outputs untouched) when it does not load.
    bool MeasureTexture(const std::string& texture, float& width, float& height);
    // Sets "Cursor type"; refreshes the cursor at once while the element is active.
    void SetCursorType(const std::string& type);
    // The cursor shown over the element: "Custom Use Cursor" for a "Use"
    // element that names one, else "Cursor type".
    std::string GetCursorName() const;
    const std::string& GetCursorType() const { return m_cursorType; }
    const std::string& GetCurrentState() const { return m_currentState; }
    bool IsMouseOver() const { return m_mouseOver; }
    const std::string& GetDefaultTexture() const { return m_defaultTexture; }
    const SHoverHighlight& GetHighlight() const { return m_highlight; }

private:
    void UpdateCursor();
    // The active-element highlight parameters, when highlight settings exist.
    static bool GetHighlightParams(SObjectHighlightParams& params);
    // A size or texture edit describes the "Default" state only while the
    // element shows it, and never while a texture is being measured.
    bool EditsDefaultState() const;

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
    SHoverHighlight m_highlight;
    bool m_measuring = false;
};
} // namespace Tarvo
