#pragma once
// Labels: widgets that show a text as a column of lines, one text drawable
// per line, in the font named by "Font Name".
//
// "Caption" holds what content or code gave the label: a dictionary key while
// "Translate text" is set (looked up at every layout, so a language change
// needs only a new layout), else the text itself. The layout turns every
// backslash-n into a line break, wraps the text to the label's width at the
// break opportunities of the text (widgets/TextLayout.h) and keeps one
// drawable per line; the placement puts each line at whole-pixel offsets by
// the alignments. A label with "Vertical Align" None is exactly as high as
// its last line's box.
//
// Laziness: setters and property changes only mark the label (layout dirty,
// positions dirty); the next update, draw-order pass, size query or line
// query does the work once. Without a renderer or the named font nothing is
// laid out and the flags stay set, so the label lays out as soon as the font
// exists.
//
// A label hosts at most one effect (the typing effect): it updates it every
// frame, removes it once finished, counts as busy while it runs, and finishes
// it on fast forward and destruction.
//
// Main thread only.
#include "widgets/Widget.h"

#include <memory>
#include <string>
#include <vector>

namespace Tarvo
{
class CBaseLabel;
class IGfxFont;
class IGfxImage2D;
class IGfxText2D;
class IHierarchyProject;

// A text effect hosted by a label.
class CLabelEffect
{
public:
    virtual ~CLabelEffect();
    // Ends the effect at once, leaving the lines complete.
    virtual void Finish(CBaseLabel& label) = 0;
    virtual bool IsFinished(CBaseLabel& label) = 0;
    virtual void Update(CBaseLabel& label, float timeStep);
};

// Reveals the label's text code point by code point over the typing time and
// hides the label once the hide delay (counted from the start) has passed.
class CLabelTypingEffect final : public CLabelEffect
{
public:
    void Init(const std::string& text, float typingTime, float hideDelay);
    // Captures the full line texts and runs the first step (which blanks the
    // lines when the typing time is above 0).
    void Start(CBaseLabel& label);
    void Finish(CBaseLabel& label) override;
    bool IsFinished(CBaseLabel& label) override;
    void Update(CBaseLabel& label, float timeStep) override;

private:
    void Step(CBaseLabel& label, float timeStep);

    std::string m_text;
    float m_typingTime = 1.0f;
    bool m_typing = false;
    float m_hideCountdown = 0.0f;
    // Summed in double: a float sum of frame steps falls a frame behind the
    // typing time (60 steps of 1/60 s add up to less than 1 s) and, for a long
    // typing time, stops growing, so that the text never completes and the
    // label stays busy.
    double m_elapsed = 0.0;
    std::vector<std::string> m_lines;
};

class CBaseLabel : public CWidget
{
    TARVO_DECLARE_CLASS(CBaseLabel, CWidget)

public:
    static constexpr uint32_t kClampTextFlag = 0x200;
    static constexpr uint32_t kTranslateTextFlag = 0x8000;
    static constexpr uint32_t kDisableAlignmentFlag = 0x40000000;
    // A label lays out at most kMaxTextLength bytes of its text (the text is
    // cut at the last whole character before) and keeps at most kMaxLines
    // lines; past either it logs an error naming the label and "Caption"
    // once for the text, and shows what fits.
    static constexpr size_t kMaxTextLength = 64 * 1024;
    static constexpr size_t kMaxLines = 1024;

    CBaseLabel();
    ~CBaseLabel() override;

    // ---- Text and looks
    // The string becomes a dictionary key ("Translate text" set) / a literal text.
    virtual void SetTranslatedText(const std::string& key);
    virtual void SetText(const std::string& text);
    virtual const std::string& GetText() const { return m_caption; }
    // The text becomes the empty key ("Clear" for content).
    void Clear();
    bool IsTranslated() const { return (m_objectFlags & kTranslateTextFlag) != 0; }
    // Setters through the reflected property of the same name.
    virtual void SetFontName(const std::string& name);
    virtual const std::string& GetFontName() const { return m_fontName; }
    virtual void SetLineSpacing(float spacing);
    virtual float GetLineSpacing() const { return m_lineSpacing; }
    virtual void SetHorizontalAlign(int align);
    virtual int GetHorizontalAlign() const { return m_horizontalAlign; }
    virtual void SetVerticalAlign(int align);
    virtual int GetVerticalAlign() const { return m_verticalAlign; }

    // ---- Lines (a pending layout runs first)
    virtual unsigned GetLineCount();
    virtual float GetAscender() const { return m_ascender; }
    virtual float GetDescender() const { return m_descender; }
    virtual float GetLineHeight() const { return m_lineHeight; }
    virtual float GetLineY(unsigned line);
    // Line y + ascender.
    virtual float GetLineBaseline(unsigned line);
    // Line y + ascender - descender.
    virtual float GetLineBottom(unsigned line);
    // The text of a line's drawable; the index must be below the line count.
    const std::string& GetLineText(unsigned line) const;
    // Changes what a line shows without touching "Caption" (false past the lines).
    bool SetLineText(unsigned line, const std::string& text);
    // Exactly one entry per line, else nothing changes and false.
    bool SetLineTexts(const std::vector<std::string>& texts);
    // The drawable of a line (empty past the lines).
    std::shared_ptr<IGfxText2D> GetLineDrawable(unsigned line) const;
    bool IsLayoutDirty() const { return m_layoutDirty; }
    bool ArePositionsDirty() const { return m_positionsDirty; }

    // ---- Layout steps
    // Rebuilds the lines from the text, font and width; nothing without a font.
    virtual void LayoutText();
    virtual void UpdateLinePositions();
    virtual float ComputeLineY(unsigned line);
    virtual float ComputeLineX(unsigned line);
    // Every label made in the editor is transparent to input.
    virtual bool ApplyCreationDefaults();
    // Hook run at the end of every placement.
    virtual void OnLinesPlaced() {}
    // Refreshes ascender, descender and line height from the font and gives
    // every line drawable the font name.
    void UpdateFontMetrics();
    // The font metrics refreshed, then the text laid out at once.
    void RefreshLayout();
    // Exactly count line drawables (existing ones are kept); false when one
    // could not be made.
    bool SetLineCount(unsigned count);
    // The width of the longest paragraph of the text in the font.
    void FitWidthToText();

    // ---- Effects
    bool HasEffect() const { return m_effect != nullptr; }
    void RemoveEffect();
    void StartTypingEffect(const std::string& text, float typingTime, float hideDelay);

    // ---- Overrides
    bool IsBusy() const override;
    using CWidget::IsBusy;
    void FastForward() override;
    void OnLoadResources() override;
    void Update(float timeStep) override;
    void UpdateDrawOrder() override;
    bool LoadMissingField(const std::string& name, const std::string& prefix, const std::string& value) override;
    void Destroy() override;
    void OnCreate(bool loading) override;
    void OnLoad() override;
    void OnPropertyChange(const std::shared_ptr<CClassField>& field) override;
    float GetWidth() const override;
    float GetHeight() const override;
    void ResizeWithAnchor(vec2 globalDelta, int handle) override;
    void ApplyColorToGfx() override;
    void RefreshLocalizedTexts() override;

    static CStaticFieldRef s_captionField;
    static CStaticFieldRef s_fontNameField;

protected:
    // The text the layout shows: the dictionary text of the key (or the text),
    // with backslash-n as line breaks, cut at kMaxTextLength.
    std::string PrepareText() const;
    // At most kMaxLines of the count; past it an error (once for the text).
    size_t BoundLineCount(size_t count) const;
    std::shared_ptr<IGfxFont> FindLabelFont() const;
    // Pending layout, then pending placement.
    void SettleLayout();
    // Registers "Caption" and "Translate text" (the label kinds that let
    // content set a text).
    static void RegisterCaptionFields(const std::shared_ptr<CClassTypeInfo>& type);
    void MarkDirty(bool layout, bool positions);
    void SetCaption(const std::string& caption) { m_caption = caption; }
    void SetLines(const std::vector<std::string>& lines, bool clamp);

    float m_lineSpacing = 0.0f;
    std::string m_fontName = "Default";
    std::string m_caption;
    int m_horizontalAlign = 0;
    int m_verticalAlign = 0;
    bool m_layoutDirty = true;
    bool m_positionsDirty = true;
    bool m_sizeGuard = false;
    std::vector<std::shared_ptr<IGfxText2D>> m_lines;
    float m_ascender = 0.0f;
    float m_descender = 0.0f;
    float m_lineHeight = 0.0f;
    std::unique_ptr<CLabelEffect> m_effect;
    // The text last refused as too long or of too many lines (logged once).
    mutable std::string m_refusedText;
};

class CLabel : public CBaseLabel
{
    TARVO_DECLARE_CLASS(CLabel, CBaseLabel)
};

class CContextLabel : public CBaseLabel
{
    TARVO_DECLARE_CLASS(CContextLabel, CBaseLabel)
};

class CDebugLabel : public CBaseLabel
{
    TARVO_DECLARE_CLASS(CDebugLabel, CBaseLabel)
};

// Text set by code; shows "dynamic" in hierarchies loaded for their data.
class CDynamicLabel : public CBaseLabel
{
    TARVO_DECLARE_CLASS(CDynamicLabel, CBaseLabel)

public:
    void OnCreate(bool loading) override;
    void OnLoad() override;
};

// Paragraphs: every paragraph is wrapped separately and "Paragraph Spacing"
// is added before each paragraph after the first. A text keeps every line:
// "Clamp text" does not apply to it.
class CText : public CLabel
{
    TARVO_DECLARE_CLASS(CText, CLabel)

public:
    void LayoutText() override;
    float ComputeLineY(unsigned line) override;
    void OnPropertyChange(const std::shared_ptr<CClassField>& field) override;
    // The paragraph index of each line.
    const std::vector<int>& GetLineParagraphs() const { return m_lineParagraphs; }

private:
    float m_paragraphSpacing = 0.0f;
    std::vector<int> m_lineParagraphs;
};

// Keeps the font and colour it was loaded with, for comments to fall back on.
class CCommentLabel : public CLabel
{
    TARVO_DECLARE_CLASS(CCommentLabel, CLabel)

public:
    void OnLoad() override;
    const std::string& GetDefaultFont() const { return m_defaultFont; }
    const color& GetDefaultColor() const { return m_defaultColor; }

private:
    std::string m_defaultFont;
    color m_defaultColor{0.0f, 0.0f, 0.0f, 0.0f};
};

// An image behind the whole text or behind every line.
class CLabelWithBackground : public CLabel
{
    TARVO_DECLARE_CLASS(CLabelWithBackground, CLabel)

public:
    static constexpr uint32_t kAdjustToTextFlag = 0x100000;
    static constexpr uint32_t kPerLineFlag = 0x200000;

    CLabelWithBackground();
    ~CLabelWithBackground() override;

    void SetBackgroundTexture(const std::string& name);
    void SetBackgroundOffset(const vec2& offset);
    void SetBackgroundAlphaMultiplier(float multiplier);
    void SetAdjustToTextSize(bool on);
    void SetBackgroundPerLine(bool on);
    const std::string& GetBackgroundTexture() const { return m_backgroundTexture; }
    const vec2& GetBackgroundOffset() const { return m_backgroundOffset; }
    float GetBackgroundAlphaMultiplier() const { return m_alphaMultiplier; }
    bool GetAdjustToTextSize() const { return (m_objectFlags & kAdjustToTextFlag) != 0; }
    bool GetBackgroundPerLine() const { return (m_objectFlags & kPerLineFlag) != 0; }
    size_t GetBackgroundCount() const { return m_backgrounds.size(); }
    std::shared_ptr<IGfxImage2D> GetBackground(size_t index) const;

    // No background without a texture; else one behind the whole text, or
    // one behind each line, as wide as the text or the label, grown by the
    // offset on every side.
    void UpdateBackgrounds();
    // Removes backgrounds from the end or adds them until there are count;
    // each shows the texture, the label's visibility and the label's colour
    // with the alpha multiplier (as every colour change gives them, so that
    // one made later does not flash at full alpha).
    bool SetBackgroundCount(size_t count);

    void OnLinesPlaced() override;
    void OnPropertyChange(const std::shared_ptr<CClassField>& field) override;
    void ApplyColorToGfx() override;
    void Destroy() override;

private:
    void SetFlag(uint32_t flag, bool on, const char* field);
    color BackgroundColor() const;

    std::string m_backgroundTexture;
    vec2 m_backgroundOffset{30.0f, 10.0f};
    float m_alphaMultiplier = 0.6f;
    std::vector<std::shared_ptr<IGfxImage2D>> m_backgrounds;
};

// "Loading", then one more progress character every "Time to change" seconds,
// then again from the prefix. Progress characters are taken by code point.
class CLoadingLabel : public CBaseLabel
{
    TARVO_DECLARE_CLASS(CLoadingLabel, CBaseLabel)

public:
    CLoadingLabel();
    void Update(float timeStep) override;
    void OnLoad() override;
    void OnPropertyChange(const std::shared_ptr<CClassField>& field) override;
    float ComputeLineX(unsigned line) override;
    const std::string& GetShownText() const { return m_shownText; }

private:
    std::string m_progressText = "...";
    std::string m_prefixText = "Loading";
    std::string m_shownText;
    uint32_t m_progress = 0;
    float m_timeToChange = 0.5f;
    float m_elapsed = 0.0f;
};

// The version text: prefix, version and the program's build date.
class CVersionLabel : public CBaseLabel
{
    TARVO_DECLARE_CLASS(CVersionLabel, CBaseLabel)

public:
    void OnCreate(bool loading) override;
    void OnLoad() override;
    void LayoutText() override;
    void RefreshLocalizedTexts() override;
    // "Version label prefix" is drawn in the label's font, with every
    // character the version text can hold (the month names, the digits and
    // signs, the fixed words and the project's "Version").
    bool GetTextFontName(const std::string& property, int contentType, std::vector<std::string>& fonts,
                         std::string& characters) override;
    void GatherFontTexts(std::vector<std::pair<std::string, std::string>>& pairs) override;
    // Writes "Caption" from the prefix, the version and the build date
    // ("yyyymmdd"): in an editor "(Runtime generated value)"; without a
    // project "<prefix> (error: no project) <date>"; on iOS "<prefix> <the
    // game description's "version">  <date>"; elsewhere
    // "<prefix>CE_<the project's "Version">_<date>". With a project the date
    // is left out when "Append build date" is cleared.
    void UpdateVersionText();
    // The build date of the program as "%04d%02d%02d" from the compiler's
    // "Mmm dd yyyy" form (empty for a malformed date).
    static std::string FormatBuildDate(const char* compilerDate);
    // The date this label's code was built, in that form.
    static std::string GetBuildDate();

private:
    // The texts whose characters the version text can hold, in order.
    std::vector<std::string> GetVersionCharacters();
    // The project of the label's scene, reached through the scene; empty
    // outside a scene or for a scene without a project.
    std::shared_ptr<IHierarchyProject> GetLabelProject() const;

    std::string m_prefix;
    bool m_appendBuildDate = true;
};

// The label classes' registration.
void RegisterLabelClasses();
} // namespace Tarvo
