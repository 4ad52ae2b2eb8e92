#pragma once
// The player character's comments.
//
// CCommentPreset: a named look for comment texts ("Preset Name", "Font Name",
// "Font Color"); an empty font or a colour of (0, 0, 0, 0) leaves the
// comment's own look in force.
//
// CProject_CommentPresets: the project's presets, listed under "Presets". The
// one initialized last is the presets instance; FindPreset looks a name up in
// it (exact comparison, the first in list order wins).
//
// CComment: a game object that shows a short remark in its label for a given
// time, then fades out. The first ShowText captures the label's font and
// colour (and the background's margin over the label's height); every later
// text starts from those, then takes the preset's look. Fires the trigger and
// event "OnShowComment" when it shows, "OnHideComment" when it hides. Outside
// edit hierarchies the time counts down by the frame time; at 0 or below the
// comment hides with a fade.
//
// The comment registry: every comment joins a process-wide list when it is
// loaded, in load order; a comment loaded twice stands in it twice. Callers
// address the first live comment of a type through the static operations.
// Entries of destroyed comments are dropped when a comment joins, so the
// walks stay linear in the live comments; the live order is kept.
//
// Main thread only.
#include "objects/LogicObject.h"
#include "reflection/Reference.h"
#include "values/MathTypes.h"

#include <memory>
#include <string>

namespace Tarvo
{
class CLabel;

class CCommentPreset : public CHierarchyObject
{
    TARVO_DECLARE_CLASS(CCommentPreset, CHierarchyObject)

public:
    CCommentPreset();
    ~CCommentPreset() override;

    const std::string& GetPresetName() const { return m_presetName; }
    const std::string& GetFontName() const { return m_fontName; }
    const color& GetFontColor() const { return m_fontColor; }
    // Writes "Preset Name" through its reflected property.
    void SetPresetName(const std::string& name);

private:
    std::string m_presetName;
    std::string m_fontName;
    color m_fontColor{0.0f, 0.0f, 0.0f, 0.0f};
};

class CProject_CommentPresets : public CHierarchyObject
{
    TARVO_DECLARE_CLASS(CProject_CommentPresets, CHierarchyObject)

public:
    CProject_CommentPresets();
    ~CProject_CommentPresets() override;

    // The presets object initialized last; empty when none or it is gone.
    static std::shared_ptr<CProject_CommentPresets> GetInstance();
    // The first preset of the instance with exactly that name; empty when none.
    static std::shared_ptr<CCommentPreset> FindPreset(const std::string& name);

    void Initialize(const std::shared_ptr<IHierarchy>& hierarchy) override;
    void Destroy() override;
};

class CComment : public CGameObject
{
    TARVO_DECLARE_CLASS(CComment, CGameObject)

public:
    CComment();
    ~CComment() override;

    // ---- The registry walks.
    // Hides every live comment (with a fade), in registry order.
    static void HideAllComments();
    // The first live comment of exactly that type takes the text in the
    // preset's look, shows for the seconds and starts the voice-over of the
    // text key; false when no live comment has the type.
    static bool InvokeComment(const std::string& type, const std::string& presetName, const std::string& textKey,
                              float seconds, const std::shared_ptr<CHierarchyObject>& sender);
    // True at once for an empty key; else InvokeComment("Minor", "Default", ...).
    static bool ShowMinorComment(const std::string& textKey, float seconds,
                                 const std::shared_ptr<CHierarchyObject>& sender);
    // The font the first live comment of the type uses with the preset; false
    // (font unchanged) without such a comment or when it has no label.
    static bool FindFontOfType(const std::string& type, const std::string& presetName, std::string& font);
    // FindFontOfType("Minor", "Default", font).
    static bool GetHintFontName(std::string& font);
    // Entries of the registry, dead ones not yet dropped included.
    static size_t GetRegistrySize();

    // ---- The comment.
    virtual void ShowText(const std::string& textKey, const std::string& presetName);
    // ShowText(textKey, "Default").
    virtual void SetText(const std::string& textKey);
    // Hides a showing comment at once, then shows for the seconds.
    virtual void ShowComment(float seconds);
    // Only while showing: fires the hide trigger and event, then fades out
    // (fade) or becomes invisible at once.
    virtual void DoHideComment(bool fade);
    virtual void HideComment();
    virtual const std::string& GetCommentType() const { return m_commentType; }

    // The preset's font, else the label's; false without a label.
    bool GetPresetFontName(const std::string& presetName, std::string& font);

    bool IsShowing() const { return m_showing; }
    float GetRemainingTime() const { return m_remaining; }

    bool IsBusy() const override;
    bool IsBusy(float* time) const override;
    void FastForward() override;
    void RemChild(int index) override;
    void Update(float timeStep) override;
    void LeaveLocation() override;
    void OnLoad() override;
    void AddChild(const std::shared_ptr<CHierarchyObject>& child) override;
    bool CanGlimmer() override { return false; }

private:
    void HideCommentFunction();
    void SetTextFunction(const std::string& textKey);

    reference_ptr<CLabel> m_label;
    std::string m_commentType = "Minor";
    reference_ptr<CHierarchyObject> m_background;
    color m_defaultFontColor{0.0f, 0.0f, 0.0f, 0.0f};
    std::string m_defaultFont;
    bool m_firstLoad = true;
    float m_backgroundSizeAdd = 0.0f;

    float m_remaining = 0.0f;
    bool m_showing = false;
};

void RegisterCommentClasses();
} // namespace Tarvo
