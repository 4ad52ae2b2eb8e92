/*
 * Lays out the text of on-screen labels and keeps it in step with their fields. Setters and
 * OnPropertyChange mark the layout or the positions as stale; SettleLayout then wraps the caption
 * into lines, one text drawable per line, and places them, after which OnLinesPlaced lets a
 * derived label add its own pieces. Code that runs during layout reads the size through
 * CHierarchyObject2D, because the label's own GetWidth and GetHeight settle the layout first.
 * Derived labels change the result by overriding LayoutText, ComputeLineX or ComputeLineY. An
 * optional effect rewrites the line texts over time, and removing it puts the full lines back.
 */
#include "widgets/Label.h"

#include "core/DeviceTypes.h"
#include "core/Kelm.h"
#include "core/KelmEnums.h"
#include "gfx/GfxFont.h"
#include "gfx/GfxImage2D.h"
#include "gfx/GfxRenderer.h"
#include "gfx/GfxText2D.h"
#include "io/IHierarchy.h"
#include "io/Json.h"
#include "kernel/Log.h"
#include "kernel/Matrix4.h"
#include "kernel/Profiler.h"
#include "kernel/Utilities.h"
#include "reflection/ClassFieldImpl.h"
#include "reflection/ClassRegistration.h"
#include "reflection/FunctionImpl.h"
#include "reflection/Property.h"
#include "values/IntRange.h"
#include "widgets/TextLayout.h"
#include "widgets/WidgetSupport.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <limits>

namespace Tarvo
{
namespace
{
constexpr const char* kCaptionDescription =
    "Select a key from the dictionary to allow this object to display localized text.";

} // namespace

CStaticFieldRef CBaseLabel::s_captionField;
CStaticFieldRef CBaseLabel::s_fontNameField;

// ---- Effects

CLabelEffect::~CLabelEffect() = default;

void CLabelEffect::Update(CBaseLabel&, float) {}

// Only stores the parameters. The full lines are copied later, in Start, once the label has been
// laid out with the same text.
void CLabelTypingEffect::Init(const std::string& text, float typingTime, float hideDelay)
{
    m_text = text;
    m_typingTime = typingTime;
    m_typing = true;
    m_elapsed = 0.0;
    m_hideCountdown = hideDelay;
}

// Keeps a copy of each full line, because Step overwrites the label's lines with shortened ones.
// The closing step of zero time blanks the lines at once when the typing time is positive, so the
// full text does not flash up first.
void CLabelTypingEffect::Start(CBaseLabel& label)
{
    m_lines.clear();
    // GetLineCount lays the text out if that is still pending; GetLineText does not, so the count
    // has to come first.
    const unsigned count = label.GetLineCount();
    for (unsigned i = 0; i < count; ++i)
        m_lines.push_back(label.GetLineText(i));
    Step(label, 0.0f);
}

// Turns the elapsed time into a number of visible characters and spends it line by line. With 20
// characters, a typing time of 2 and 0.5 elapsed, 5 are visible: a first line of 3 shows whole and
// the second shows 2. An empty text or a typing time of zero or less completes on the first call.
void CLabelTypingEffect::Step(CBaseLabel& label, float timeStep)
{
    if (!m_typing)
        return;
    const size_t total = Utf8Length(TranslateText(m_text));
    m_elapsed += timeStep;
    size_t visible = total;
    if (m_typingTime > 0.0f)
    {
        // A typing time far below a frame types past every count.
        const double typed = double(total) * m_elapsed / double(m_typingTime);
        // Compared as doubles before the cast, since converting a double too large for size_t is
        // undefined behaviour.
        visible = typed > 0.0 ? (typed < double(total) ? size_t(typed) : total) : 0;
    }
    if (visible >= total)
    {
        // The last step copies the stored lines instead of spending the budget: the total is
        // counted on the translated text, while the lines went through PrepareText, so the two
        // counts can differ.
        for (unsigned i = 0; i < m_lines.size(); ++i)
            label.SetLineText(i, m_lines[i]);
        m_typing = false;
        return;
    }
    size_t budget = visible;
    for (unsigned i = 0; i < m_lines.size(); ++i)
    {
        const size_t width = Utf8Length(m_lines[i]);
        // An empty line passes this test even with nothing left to spend, so it never uses up
        // budget.
        if (budget >= width)
        {
            label.SetLineText(i, m_lines[i]);
            budget -= width;
        }
        else
        {
            label.SetLineText(i, budget > 0 ? Utf8Prefix(m_lines[i], budget) : std::string());
            budget = 0;
        }
    }
}

// The hide countdown runs from the start of the effect, alongside the typing, not after it. With a
// typing time of 3 and a delay of 2 the label is hidden before the text is complete. A delay of
// zero or less means the label is not hidden.
void CLabelTypingEffect::Update(CBaseLabel& label, float timeStep)
{
    Step(label, timeStep);
    if (m_hideCountdown > 0.0f)
    {
        m_hideCountdown -= timeStep;
        if (m_hideCountdown <= 0.0f)
        {
            m_hideCountdown = 0.0f;
            label.Hide();
            m_typing = false;
        }
    }
}

// Both parts must be over: a text typed in full keeps the effect alive while a hide is still
// pending.
bool CLabelTypingEffect::IsFinished(CBaseLabel&)
{
    return !m_typing && !(m_hideCountdown > 0.0f);
}

// Safe to call at any point of the typing: it restores the full lines, and SetLineText ignores an
// index past the label's current lines. Dropping the countdown also cancels a pending hide.
void CLabelTypingEffect::Finish(CBaseLabel& label)
{
    for (unsigned i = 0; i < m_lines.size(); ++i)
        label.SetLineText(i, m_lines[i]);
    m_hideCountdown = 0.0f;
    m_typing = false;
}

// ---- CBaseLabel

TARVO_IMPLEMENT_CLASS(CBaseLabel, kClassHiddenInLists)

bool CBaseLabel::RegisterFields(const std::shared_ptr<CClassTypeInfo>& type)
{
    // The names given here double as lookup keys: the setters pass them to SetPropertyValue and
    // OnPropertyChange compares against them. Renaming a field means changing the string in each
    // of those places.
    SetFieldDescription(type->AddField(CreateClassField("", "Line Spacing", &CBaseLabel::m_lineSpacing)),
                        "The additional distance between consecutive lines to add when word wrapping is in effect.");
    const std::shared_ptr<CClassField> font =
        type->AddField(CreateClassField("", "Font Name", &CBaseLabel::m_fontName));
    ApplyFieldFlags(font, 16);
    SetFieldDescription(font, "Specifies font name to use for rendering, as defined in the font script.");
    SetStaticFieldRef(s_fontNameField, font);
    // This field and the next are single bits of m_objectFlags, so code that assigns the whole
    // word also changes them.
    SetFieldDescription(
        type->AddField(CreateClassFlagField("", "Disable text alignment", &CBaseLabel::m_objectFlags,
                                            kDisableAlignmentFlag)),
        "Select this field to disable aligning of the text.");
    SetFieldDescription(
        type->AddField(CreateClassFlagField("", "Clamp text", &CBaseLabel::m_objectFlags, kClampTextFlag)),
        "Select this field to clamp text to maximum size.");
    SetFieldListProvider(
        SetFieldDescription(type->AddField(CreateClassField("", "Horizontal Align", &CBaseLabel::m_horizontalAlign)),
                            "Select desired horizontal alignment from the drop-down list."),
        &EnumListProvider<EEnumList::HorizontalAlignment>);
    SetFieldListProvider(
        SetFieldDescription(type->AddField(CreateClassField("", "Vertical Align", &CBaseLabel::m_verticalAlign)),
                            "Select desired vertical alignment from the drop-down list."),
        &EnumListProvider<EEnumList::VerticalAlignment>);
    type->AddFunction(CreateFunctionDef("Clear", &CBaseLabel::Clear, 0));
    return true;
}

// Kept apart from RegisterFields, so a label kind has a Caption field only if its registration
// calls this. CDynamicLabel does not, though it still has m_caption and takes its text from code.
void CBaseLabel::RegisterCaptionFields(const std::shared_ptr<CClassTypeInfo>& type)
{
    const std::shared_ptr<CClassField> caption = type->AddField(CreateClassField("", "Caption", &CBaseLabel::m_caption));
    ApplyFieldFlags(caption, 8);
    SetFieldDescription(caption, kCaptionDescription);
    SetStaticFieldRef(s_captionField, caption);
    ApplyFieldFlags(
        type->AddField(CreateClassFlagField("", "Translate text", &CBaseLabel::m_objectFlags, kTranslateTextFlag)), 1);
}

CBaseLabel::CBaseLabel()
{
    m_objectFlags |= kTranslateTextFlag;
    m_objectFlags &= ~(kClampTextFlag | kDisableAlignmentFlag);
}

CBaseLabel::~CBaseLabel() = default;

// Marks only ever add work: passing false leaves an earlier mark in place. The layout mark is
// cleared at the end of SetLines and the positions mark in UpdateLinePositions.
void CBaseLabel::MarkDirty(bool layout, bool positions)
{
    m_layoutDirty = m_layoutDirty || layout;
    m_positionsDirty = m_positionsDirty || positions;
}

// Writes the caption directly and not through its property, so the marks that OnPropertyChange
// would set are set here.
void CBaseLabel::SetTranslatedText(const std::string& key)
{
    m_objectFlags |= kTranslateTextFlag;
    m_caption = key;
    MarkDirty(true, true);
}

// Switches translation off for the label until SetTranslatedText or Clear switches it on again;
// the text is then shown as given, apart from escaped line breaks and the length limit.
void CBaseLabel::SetText(const std::string& text)
{
    m_objectFlags &= ~kTranslateTextFlag;
    m_caption = text;
    MarkDirty(true, true);
}

// Also turns translation back on, so a label that was showing plain text treats its next caption
// as a key unless SetText is used.
void CBaseLabel::Clear()
{
    SetTranslatedText(std::string());
}

// Like the three setters below, sets no mark itself; what has to be redone is decided in
// OnPropertyChange.
void CBaseLabel::SetFontName(const std::string& name)
{
    SetPropertyValue(*this, "Font Name", name);
}
void CBaseLabel::SetLineSpacing(float spacing)
{
    SetPropertyValue(*this, "Line Spacing", spacing);
}
void CBaseLabel::SetHorizontalAlign(int align)
{
    SetPropertyValue(*this, "Horizontal Align", align);
}
void CBaseLabel::SetVerticalAlign(int align)
{
    SetPropertyValue(*this, "Vertical Align", align);
}

// Null without a renderer as well as without the font. Callers then leave the layout as it is, and
// a layout mark already set stays set, so the next settle tries again.
std::shared_ptr<IGfxFont> CBaseLabel::FindLabelFont() const
{
    const std::shared_ptr<IGfxRenderer> renderer = GetWidgetRenderer();
    return renderer ? renderer->FindFont(m_fontName) : nullptr;
}

// Translates first and replaces escaped line breaks afterwards, so that escapes inside a
// translated text become breaks too. The result is at most kMaxTextLength bytes long.
std::string CBaseLabel::PrepareText() const
{
    std::string text = ReplaceEscapedLineBreaks(IsTranslated() ? TranslateText(m_caption) : m_caption);
    if (text.size() <= kMaxTextLength)
        return text;
    // Remembers the refused caption, since this runs on every layout and would otherwise log the
    // same error each time. BoundLineCount shares the field, so one caption reports either its
    // length or its line count, not both.
    if (m_refusedText != m_caption)
    {
        m_refusedText = m_caption;
        TARVO_LOG_ERROR(1, "%s: its \"Caption\" gives a text of %zu bytes, more than the %zu a label lays out; it "
                           "shows the first %zu",
                        GetFullName().c_str(), text.size(), kMaxTextLength, kMaxTextLength);
    }
    // Cut before a continuation byte, so that the last character stays whole.
    size_t end = kMaxTextLength;
    // text[end] is the first byte to be dropped, and it exists because the text is longer than the
    // limit. If it is the third byte of a three-byte character, end moves back by two and the
    // whole character goes.
    while (end > 0 && (static_cast<unsigned char>(text[end]) & 0xC0) == 0x80)
        --end;
    text.resize(end);
    return text;
}

size_t CBaseLabel::BoundLineCount(size_t count) const
{
    if (count <= kMaxLines)
        return count;
    if (m_refusedText != m_caption)
    {
        m_refusedText = m_caption;
        TARVO_LOG_ERROR(1, "%s: its \"Caption\" makes %zu lines, more than the %zu a label keeps; it shows the first "
                           "%zu",
                        GetFullName().c_str(), count, kMaxLines, kMaxLines);
    }
    return kMaxLines;
}

// Without a font all three metrics become zero. LayoutText and ComputeLineY read a line height of
// zero or less as not yet known and call this again.
void CBaseLabel::UpdateFontMetrics()
{
    const std::shared_ptr<IGfxFont> font = FindLabelFont();
    m_ascender = font ? float(font->GetAscender()) : 0.0f;
    m_descender = font ? float(font->GetDescender()) : 0.0f;
    m_lineHeight = font ? float(font->GetLineHeight()) : 0.0f;
    for (const auto& line : m_lines)
        line->SetFontName(m_fontName);
}

// Lays out on demand. The layout mark stays set until SetLines is done, so code called from
// LayoutText must not come back here, or through ComputeLineX or ComputeLineY, or the two would
// call each other without end.
unsigned CBaseLabel::GetLineCount()
{
    if (m_layoutDirty)
        LayoutText();
    return unsigned(m_lines.size());
}

float CBaseLabel::GetLineY(unsigned line)
{
    if (m_layoutDirty)
        LayoutText();
    return ComputeLineY(line);
}

float CBaseLabel::GetLineBaseline(unsigned line)
{
    return GetLineY(line) + m_ascender;
}

// The descender is subtracted, so it adds depth when the font reports it as a negative number: an
// ascender of 12 and a descender of -4 put the bottom 16 below the top of the line.
float CBaseLabel::GetLineBottom(unsigned line)
{
    return GetLineY(line) + m_ascender - m_descender;
}

// Neither lays out nor checks the index: the caller keeps it below the count returned by
// GetLineCount.
const std::string& CBaseLabel::GetLineText(unsigned line) const
{
    return m_lines[line]->GetText();
}

bool CBaseLabel::SetLineText(unsigned line, const std::string& text)
{
    if (line >= m_lines.size())
        return false;
    m_lines[line]->SetText(text);
    return true;
}

// All or nothing: on a different number of texts no line is touched.
bool CBaseLabel::SetLineTexts(const std::vector<std::string>& texts)
{
    if (texts.size() != m_lines.size())
        return false;
    for (size_t i = 0; i < texts.size(); ++i)
        m_lines[i]->SetText(texts[i]);
    return true;
}

std::shared_ptr<IGfxText2D> CBaseLabel::GetLineDrawable(unsigned line) const
{
    return line < m_lines.size() ? m_lines[line] : nullptr;
}

// Adds or removes drawables at the end, so the lines that stay keep theirs. If one cannot be made,
// it returns false and the lines added so far remain, from which the next attempt carries on.
bool CBaseLabel::SetLineCount(unsigned count)
{
    while (m_lines.size() < count)
    {
        std::shared_ptr<IGfxText2D> line = AddText2D();
        if (!line)
            return false;
        m_lines.push_back(line);
        // A new drawable needs the whole current state here, because later changes of font, colour
        // or pixel snapping are passed on only to lines that exist at that moment.
        line->SetFontName(m_fontName);
        line->SetColor(GetGlobalColor());
        line->SetDrawPriority(uint32_t(GetDrawPriority()));
        line->SetVisible(IsVisible());
        line->SetPixelSnap((m_objectFlags & kDisableAlignmentFlag) == 0);
    }
    while (m_lines.size() > count)
    {
        // Taken out of the widget before the label drops its own pointer, which is what identifies
        // the drawable to remove.
        RemoveImage2D(m_lines.back());
        m_lines.pop_back();
    }
    return true;
}

// Cuts the list to the line limit and then, if asked, to what fits the height. On failure it
// returns before the marks change, so a pending layout stays pending.
void CBaseLabel::SetLines(const std::vector<std::string>& lines, bool clamp)
{
    size_t count = BoundLineCount(lines.size());
    // Without vertical alignment the height is itself derived from the lines, so it cannot serve
    // as their limit; clamping is skipped in that case.
    if (clamp && (m_objectFlags & kClampTextFlag) != 0 && m_verticalAlign != kAlignNone)
        count = CountLinesThatFit(count, m_lineHeight, m_lineSpacing, CHierarchyObject2D::GetHeight());
    if (!SetLineCount(unsigned(count)))
        return;
    if (!SetLineTexts(std::vector<std::string>(lines.begin(), lines.begin() + std::ptrdiff_t(count))))
        return;
    // New lines have no positions yet, so finishing the layout is what asks for the placing.
    m_layoutDirty = false;
    m_positionsDirty = true;
}

// Wraps to the stored width and hands the lines to SetLines; placing them is left to SettleLayout
// or to the caller. The metrics are needed first, because clamping divides the height by lines of
// that size.
void CBaseLabel::LayoutText()
{
    const std::shared_ptr<IGfxFont> font = FindLabelFont();
    if (!font)
        return;
    if (m_lineHeight <= 0.0f)
        UpdateFontMetrics();
    std::vector<std::string> lines;
    WrapTextLines(PrepareText(), CHierarchyObject2D::GetWidth(), font, lines);
    SetLines(lines, true);
}

// The line count is asked for first, so a pending layout is done before m_lines is indexed. A line
// past the end gives 0.
float CBaseLabel::ComputeLineX(unsigned line)
{
    if (line >= GetLineCount() || m_horizontalAlign == kAlignLeft)
        return 0.0f;
    return ComputeAlignedLineX(m_horizontalAlign, CHierarchyObject2D::GetWidth(), m_lines[line]->GetTextWidth());
}

float CBaseLabel::ComputeLineY(unsigned line)
{
    if (line >= GetLineCount())
        return 0.0f;
    if (m_lineHeight <= 0.0f)
        UpdateFontMetrics();
    STextLinesGeometry geometry;
    geometry.lineHeight = m_lineHeight;
    geometry.lineSpacing = m_lineSpacing;
    geometry.labelHeight = CHierarchyObject2D::GetHeight();
    geometry.lineCount = unsigned(m_lines.size());
    geometry.verticalAlign = m_verticalAlign;
    return ComputeAlignedLineY(geometry, line);
}

// Places each line and, without vertical alignment, fits the height to the text. A last line at 40
// with an ascender of 12 and a descender of -4 gives a height of 56; a label with no lines still
// gets the ascender minus the descender.
void CBaseLabel::UpdateLinePositions()
{
    for (unsigned i = 0; i < m_lines.size(); ++i)
        m_lines[i]->SetTransform(TranslationMatrix(ComputeLineX(i), ComputeLineY(i)));
    if (m_verticalAlign == kAlignNone)
    {
        const unsigned count = GetLineCount();
        // While this is set, OnPropertyChange ignores the change of height. Otherwise fitting the
        // height would mark the layout again, and the label would be laid out anew on each settle.
        m_sizeGuard = true;
        SetHeight(GetLineBottom(count > 0 ? count - 1 : 0));
        m_sizeGuard = false;
    }
    // Cleared before the hook, so that a hook which reads GetWidth or GetHeight does not start the
    // placing again.
    m_positionsDirty = false;
    OnLinesPlaced();
}

// Reads the metrics anew even if they are known; LayoutText alone would keep the old ones as long
// as the line height is above zero.
void CBaseLabel::RefreshLayout()
{
    UpdateFontMetrics();
    LayoutText();
}

// Placing waits until the layout has succeeded. With no font the layout mark stays, so both steps
// are tried again on the next call. With no marks set this costs two tests, which is why it can be
// called from the size getters.
void CBaseLabel::SettleLayout()
{
    if (m_layoutDirty)
        LayoutText();
    if (m_positionsDirty && !m_layoutDirty)
        UpdateLinePositions();
}

// Measures each paragraph unwrapped and takes the widest: 80, 120 and 95 give 120. An empty text
// gives 0, and without a font the width is left alone.
void CBaseLabel::FitWidthToText()
{
    const std::shared_ptr<IGfxFont> font = FindLabelFont();
    if (!font)
        return;
    std::vector<std::string> paragraphs;
    SplitTextParagraphs(PrepareText(), paragraphs);
    float width = 0.0f;
    for (const std::string& paragraph : paragraphs)
        width = std::max(width, font->MeasureText(paragraph, nullptr, nullptr));
    SetWidth(width);
}

bool CBaseLabel::ApplyCreationDefaults()
{
    SetPropertyValue(*this, "No Input", true);
    return true;
}

void CBaseLabel::RemoveEffect()
{
    if (!m_effect)
        return;
    // Moved out before Finish, so m_effect is already null while the effect writes its last lines;
    // a nested call returns at once, and the effect is destroyed at the end of this method.
    std::unique_ptr<CLabelEffect> effect = std::move(m_effect);
    effect->Finish(*this);
}

// The order matters: the old effect is finished while its own lines are still in place, then the
// new text is laid out and placed, and only then does the new effect copy the lines. The text is a
// dictionary key, as for SetTranslatedText.
void CBaseLabel::StartTypingEffect(const std::string& text, float typingTime, float hideDelay)
{
    RemoveEffect();
    SetTranslatedText(text);
    LayoutText();
    UpdateLinePositions();
    auto effect = std::make_unique<CLabelTypingEffect>();
    effect->Init(text, typingTime, hideDelay);
    effect->Start(*this);
    m_effect = std::move(effect);
}

bool CBaseLabel::IsBusy() const
{
    return m_effect != nullptr || CWidget::IsBusy();
}

// Skips to the end of the typing: the full text is shown, and a hide still pending is dropped.
void CBaseLabel::FastForward()
{
    CWidget::FastForward();
    RemoveEffect();
}

void CBaseLabel::OnLoadResources()
{
    CWidget::OnLoadResources();
    Profiler::Scope sample("Label::OnLoadResources");
    LayoutText();
}

void CBaseLabel::Update(float timeStep)
{
    CWidget::Update(timeStep);
    if (m_effect)
    {
        m_effect->Update(*this, timeStep);
        if (m_effect && m_effect->IsFinished(*this))
            RemoveEffect();
    }
    // Comes after the effect, so that marks set earlier in this update are dealt with in the same
    // call.
    SettleLayout();
}

// Settles here as well as in Update. CLoadingLabel, whose Update only changes the text, gets its
// new lines laid out through this call.
void CBaseLabel::UpdateDrawOrder()
{
    CWidget::UpdateDrawOrder();
    SettleLayout();
}

// The deprecated names only add a warning; the base still sees the field. Its result is not used:
// false is returned for each name.
bool CBaseLabel::LoadMissingField(const std::string& name, const std::string& prefix, const std::string& value)
{
    if (name == "Background")
        TARVO_LOG_WARNING(1, "Background in Label is deprecated! Use LabelWithBackground instead! Object %s",
                          GetFullName().c_str());
    else if (name == "Adjust Width")
        TARVO_LOG_WARNING(1, "Adjust Width in Label is deprecated! Object %s", GetFullName().c_str());
    CWidget::LoadMissingField(name, prefix, value);
    return false;
}

// The effect goes first, because its Finish still writes to the lines that are released next.
void CBaseLabel::Destroy()
{
    RemoveEffect();
    m_lines.clear();
    CWidget::Destroy();
}

// While loading, the layout is left to OnLoad, so it is not done with fields that have yet to be
// read.
void CBaseLabel::OnCreate(bool loading)
{
    CWidget::OnCreate(loading);
    RegisterForLocaleRefresh();
    if (loading)
        return;
    RefreshLayout();
}

void CBaseLabel::OnLoad()
{
    CWidget::OnLoad();
    RefreshLayout();
}

// Each field asks for the least work that covers it: size, font and caption need new lines,
// alignment and spacing only new positions. "Clamp text" marks the layout alone, since SetLines
// marks the positions when it is done.
void CBaseLabel::OnPropertyChange(const std::shared_ptr<CClassField>& field)
{
    CWidget::OnPropertyChange(field);
    // A move or a scaling touches none of the text's fields below.
    if (IsStaticFieldRef(s_positionField, field.get()) || IsStaticFieldRef(s_scaleField, field.get()))
        return;
    if (IsFieldNamed(field, "Width") || IsFieldNamed(field, "Height"))
    {
        if (!m_sizeGuard)
            MarkDirty(true, true);
    }
    else if (IsFieldNamed(field, "Font Name"))
    {
        MarkDirty(true, true);
        // The lines get the new font name at once, and the new line height is known before the
        // next layout uses it.
        UpdateFontMetrics();
    }
    else if (IsFieldNamed(field, "Caption"))
        MarkDirty(true, true);
    else if (IsFieldNamed(field, "Horizontal Align") || IsFieldNamed(field, "Vertical Align") || IsFieldNamed(field, "Line Spacing"))
        MarkDirty(false, true);
    else if (IsFieldNamed(field, "Disable text alignment"))
    {
        // Applied straight to the drawables, without a new layout. The field is worded the other
        // way round: setting it turns snapping off.
        for (const auto& line : m_lines)
            line->SetPixelSnap((m_objectFlags & kDisableAlignmentFlag) == 0);
    }
    else if (IsFieldNamed(field, "Clamp text"))
        MarkDirty(true, false);
}

// Settles first, so the caller sees a size that matches the current text. The cast is needed
// because this settling changes the lines of a const label.
float CBaseLabel::GetWidth() const
{
    const_cast<CBaseLabel*>(this)->SettleLayout();
    return CWidget::GetWidth();
}

// Without vertical alignment the height comes from the placed lines, so it would be out of date
// until they are settled.
float CBaseLabel::GetHeight() const
{
    const_cast<CBaseLabel*>(this)->SettleLayout();
    return CWidget::GetHeight();
}

// When the text decides the height, the vertical part of a drag is removed. It is done in local
// space because the label's own vertical axis need not match the global one, for example when the
// label is rotated.
void CBaseLabel::ResizeWithAnchor(vec2 globalDelta, int handle)
{
    if (m_verticalAlign == kAlignNone)
    {
        vec2 local;
        GlobalToLocalVector(local, globalDelta);
        local.y = 0.0f;
        LocalToGlobalVector(globalDelta, local);
    }
    CWidget::ResizeWithAnchor(globalDelta, handle);
}

void CBaseLabel::ApplyColorToGfx()
{
    CWidget::ApplyColorToGfx();
    for (const auto& line : m_lines)
        line->SetColor(GetGlobalColor());
}

void CBaseLabel::RefreshLocalizedTexts()
{
    CWidget::RefreshLocalizedTexts();
    MarkDirty(true, false);
}

// ---- Label kinds

TARVO_IMPLEMENT_CLASS(CLabel, 0)
bool CLabel::RegisterFields(const std::shared_ptr<CClassTypeInfo>& type)
{
    RegisterCaptionFields(type);
    return true;
}

TARVO_IMPLEMENT_CLASS(CContextLabel, 0)
bool CContextLabel::RegisterFields(const std::shared_ptr<CClassTypeInfo>& type)
{
    RegisterCaptionFields(type);
    return true;
}

TARVO_IMPLEMENT_CLASS(CDebugLabel, 0)
bool CDebugLabel::RegisterFields(const std::shared_ptr<CClassTypeInfo>& type)
{
    RegisterCaptionFields(type);
    return true;
}

TARVO_IMPLEMENT_CLASS(CDynamicLabel, 0)
bool CDynamicLabel::RegisterFields(const std::shared_ptr<CClassTypeInfo>&)
{
    return true;
}

// The placeholder is set only on data-only objects; on others the caption is left as it is. While
// loading this waits for OnLoad.
void CDynamicLabel::OnCreate(bool loading)
{
    CBaseLabel::OnCreate(loading);
    if (!loading && IsDataOnlyObject(*this))
        SetCaption("dynamic");
}

void CDynamicLabel::OnLoad()
{
    CBaseLabel::OnLoad();
    if (IsDataOnlyObject(*this))
        SetCaption("dynamic");
}

// ---- CText

TARVO_IMPLEMENT_CLASS(CText, 0)
bool CText::RegisterFields(const std::shared_ptr<CClassTypeInfo>& type)
{
    SetFieldDescription(type->AddField(CreateClassField("", "Paragraph Spacing", &CText::m_paragraphSpacing)),
                        "This property specifies the distance between paragraphs.");
    return true;
}

// Wraps paragraph by paragraph and notes for each line which paragraph it came from: paragraphs
// that wrap into 2 lines and 1 line give 0, 0, 1. ComputeLineY uses these numbers to add the
// paragraph spacing.
void CText::LayoutText()
{
    const std::shared_ptr<IGfxFont> font = FindLabelFont();
    if (!font)
        return;
    if (m_lineHeight <= 0.0f)
        UpdateFontMetrics();
    m_lineParagraphs.clear();
    std::vector<std::string> paragraphs;
    SplitTextParagraphs(PrepareText(), paragraphs);
    std::vector<std::string> lines;
    std::vector<std::string> wrapped;
    for (size_t k = 0; k < paragraphs.size(); ++k)
    {
        WrapTextLines(paragraphs[k], CHierarchyObject2D::GetWidth(), font, wrapped);
        lines.insert(lines.end(), wrapped.begin(), wrapped.end());
        m_lineParagraphs.insert(m_lineParagraphs.end(), wrapped.size(), int(k));
    }
    // Passes no clamping, so "Clamp text" does not shorten the lines of this label; only the line
    // limit does.
    SetLines(lines, false);
    // After a cut at the line limit the two lists must end together, because ComputeLineY takes
    // the last entry as the paragraph of the last line.
    if (m_lineParagraphs.size() > m_lines.size())
        m_lineParagraphs.resize(m_lines.size());
}

// Works in whole pixels, rounding each distance once so that the gaps between lines stay equal.
// The examples below use a line height of 20, line spacing 4 (a step of 24), paragraph spacing 10,
// a height of 100 and three lines in paragraphs 0, 0, 1.
float CText::ComputeLineY(unsigned line)
{
    if (line >= GetLineCount())
        return 0.0f;
    if (m_lineHeight <= 0.0f)
        UpdateFontMetrics();
    const int lh = RoundHalfUp(m_lineHeight);
    const int step = lh + RoundHalfUp(m_lineSpacing);
    const int ps = RoundHalfUp(m_paragraphSpacing);
    const int height = RoundHalfUp(CHierarchyObject2D::GetHeight());
    const int n = int(m_lines.size());
    const int last = n >= 2 ? n - 1 : 0;
    const int first = n > 0 ? lh : 0;
    const int i = int(line);
    const int lastParagraph = m_lineParagraphs.empty() ? 0 : m_lineParagraphs.back();
    const int paragraph = m_lineParagraphs.empty()
                              ? 0
                              : m_lineParagraphs[std::min(size_t(line), m_lineParagraphs.size() - 1)];
    switch (m_verticalAlign)
    {
    case kAlignNone:
    case kAlignTop:
        // The example lines lie at 0, 24 and 58.
        return float(i * step + ps * paragraph);
    case kAlignMiddle:
        // The block is 20 + 48 + 10 = 78 high, which leaves 22, so the lines start at 11 and the
        // last lies at 69. A block taller than the label gives a negative start and sticks out on
        // both sides.
        return float(i * step + ps * paragraph + (height - first - last * step - ps * lastParagraph) / 2);
    case kAlignBottom:
        // Counted back from the last line, which lies at 100 - 20 = 80; the first one is then at
        // 80 - 48 - 10 = 22.
        return float(height - first + (i - last) * step - ps * (lastParagraph - paragraph));
    case kAlignFill:
        // Spreads the lines evenly and ignores both spacings: 0, 40 and 80. Treating the first
        // line apart also avoids a division by zero for a single line.
        return i == 0 ? 0.0f : float((height - lh) * i / (n - 1));
    default:
        return 0.0f;
    }
}

void CText::OnPropertyChange(const std::shared_ptr<CClassField>& field)
{
    CLabel::OnPropertyChange(field);
    if (IsFieldNamed(field, "Paragraph Spacing"))
        MarkDirty(false, true);
}

// ---- CCommentLabel

TARVO_IMPLEMENT_CLASS(CCommentLabel, 0)
bool CCommentLabel::RegisterFields(const std::shared_ptr<CClassTypeInfo>& type)
{
    type->AddField(CreateClassField("", "Default Font", &CCommentLabel::m_defaultFont));
    type->AddField(CreateClassField("", "Default Color", &CCommentLabel::m_defaultColor));
    return true;
}

// Takes the defaults after the base has loaded, so they hold the loaded font and colour and
// replace any values loaded for the two default fields.
void CCommentLabel::OnLoad()
{
    CLabel::OnLoad();
    m_defaultFont = GetFontName();
    m_defaultColor = GetColor();
}

// ---- CLabelWithBackground

TARVO_IMPLEMENT_CLASS(CLabelWithBackground, 0)
bool CLabelWithBackground::RegisterFields(const std::shared_ptr<CClassTypeInfo>& type)
{
    AddImageFileField(type, CreateClassField("", "Background Texture", &CLabelWithBackground::m_backgroundTexture));
    type->AddField(CreateClassField("", "Background offset", &CLabelWithBackground::m_backgroundOffset));
    type->AddField(CreateClassField("", "Background alpha multiplier", &CLabelWithBackground::m_alphaMultiplier));
    type->AddField(CreateClassFlagField("", "Adjust background to text size", &CLabelWithBackground::m_objectFlags,
                                        kAdjustToTextFlag));
    type->AddField(
        CreateClassFlagField("", "Background per text line", &CLabelWithBackground::m_objectFlags, kPerLineFlag));
    return true;
}

CLabelWithBackground::CLabelWithBackground()
{
    m_objectFlags |= kAdjustToTextFlag;
}

CLabelWithBackground::~CLabelWithBackground() = default;

void CLabelWithBackground::SetBackgroundTexture(const std::string& name)
{
    SetPropertyValue(*this, "Background Texture", name);
}
void CLabelWithBackground::SetBackgroundOffset(const vec2& offset)
{
    if (const std::shared_ptr<IProperty> property = FindProperty("Background offset", ""))
        property->SetValue(offset);
}
void CLabelWithBackground::SetBackgroundAlphaMultiplier(float multiplier)
{
    SetPropertyValue(*this, "Background alpha multiplier", multiplier);
}
void CLabelWithBackground::SetAdjustToTextSize(bool on)
{
    SetPropertyValue(*this, "Adjust background to text size", on);
}
void CLabelWithBackground::SetBackgroundPerLine(bool on)
{
    SetPropertyValue(*this, "Background per text line", on);
}

std::shared_ptr<IGfxImage2D> CLabelWithBackground::GetBackground(size_t index) const
{
    return index < m_backgrounds.size() ? m_backgrounds[index] : nullptr;
}

// Scales only the alpha: a label alpha of 0.8 with a multiplier of 0.5 gives backgrounds of 0.4,
// while the text keeps 0.8.
color CLabelWithBackground::BackgroundColor() const
{
    color c = GetGlobalColor();
    c.a *= m_alphaMultiplier;
    return c;
}

// Also refreshes colour, texture and visibility of the images that stay, so calling it with an
// unchanged count is how a new texture or multiplier reaches them. If an image cannot be made, it
// returns false before that refresh.
bool CLabelWithBackground::SetBackgroundCount(size_t count)
{
    while (m_backgrounds.size() > count)
    {
        RemoveImage2D(m_backgrounds.back());
        m_backgrounds.pop_back();
    }
    while (m_backgrounds.size() < count)
    {
        std::shared_ptr<IGfxImage2D> image = AddImage2D();
        if (!image)
            return false;
        // Beneath the text lines, which the label made before.
        MoveGfxToFront(image);
        m_backgrounds.push_back(image);
    }
    // The colour with the alpha multiplier at once: the label's plain colour
    // here showed the backgrounds unmultiplied after every layout until the
    // next colour change.
    for (const auto& image : m_backgrounds)
    {
        image->SetColor(BackgroundColor());
        image->SetTextureName(m_backgroundTexture);
        image->SetVisible(IsVisible());
    }
    return true;
}

// Matches the images to the placed lines: none without a texture, one for the whole label, or one
// per line. It runs after each placing and after a change of one of the background fields.
void CLabelWithBackground::UpdateBackgrounds()
{
    if (m_backgroundTexture.empty())
    {
        SetBackgroundCount(0);
        return;
    }
    const bool perLine = GetBackgroundPerLine();
    const unsigned lineCount = GetLineCount();
    if (!SetBackgroundCount(perLine ? lineCount : 1))
        return;
    const vec2 offset = m_backgroundOffset;
    const float labelWidth = CHierarchyObject2D::GetWidth();
    const auto place = [&](const std::shared_ptr<IGfxImage2D>& image, float x, float y, float w, float h)
    {
        // The offset is a margin on all four sides: text of 100 by 20 with an offset of 5 and 3
        // gets an image of 110 by 26, moved 5 left and 3 up.
        image->SetSize(w + 2 * offset.x, h + 2 * offset.y);
        image->SetTransform(TranslationMatrix(x - offset.x, y - offset.y));
    };
    if (!perLine)
    {
        float width = labelWidth;
        if (GetAdjustToTextSize())
        {
            // Starts from zero, so a label without lines gets an image as wide as the two margins
            // only.
            width = 0.0f;
            for (const auto& line : m_lines)
                width = std::max(width, line->GetTextWidth());
        }
        place(m_backgrounds[0], ComputeLineX(0), ComputeLineY(0), width, CHierarchyObject2D::GetHeight());
        return;
    }
    for (unsigned i = 0; i < lineCount; ++i)
        place(m_backgrounds[i], ComputeLineX(i), ComputeLineY(i),
              GetAdjustToTextSize() ? m_lines[i]->GetTextWidth() : labelWidth, GetLineHeight());
}

// Called at the end of UpdateLinePositions, when a height fitted to the text is already set, so
// the images are sized with the final value.
void CLabelWithBackground::OnLinesPlaced()
{
    UpdateBackgrounds();
}

// Changes of text, font or size are not handled here; they reach the images through OnLinesPlaced
// at the next settle.
void CLabelWithBackground::OnPropertyChange(const std::shared_ptr<CClassField>& field)
{
    CLabel::OnPropertyChange(field);
    if (IsFieldNamed(field, "Background Texture") || IsFieldNamed(field, "Background offset") ||
        IsFieldNamed(field, "Background alpha multiplier") || IsFieldNamed(field, "Adjust background to text size") ||
        IsFieldNamed(field, "Background per text line"))
        UpdateBackgrounds();
}

void CLabelWithBackground::ApplyColorToGfx()
{
    CLabel::ApplyColorToGfx();
    for (const auto& image : m_backgrounds)
        image->SetColor(BackgroundColor());
}

void CLabelWithBackground::Destroy()
{
    SetBackgroundCount(0);
    CLabel::Destroy();
}

// ---- CLoadingLabel

TARVO_IMPLEMENT_CLASS(CLoadingLabel, 0)
bool CLoadingLabel::RegisterFields(const std::shared_ptr<CClassTypeInfo>& type)
{
    type->AddField(CreateClassField("", "Time to change", &CLoadingLabel::m_timeToChange));
    ApplyFieldFlags(type->AddField(CreateClassField("", "Prefix text", &CLoadingLabel::m_prefixText)), 8);
    ApplyFieldFlags(type->AddField(CreateClassField("", "Progress text", &CLoadingLabel::m_progressText)), 8);
    return true;
}

CLoadingLabel::CLoadingLabel()
{
    SetTranslatedText(m_prefixText);
}

// Shows the prefix and then adds one character of the progress text per interval. With "..." the
// cycle has four steps: the prefix alone, then one, two and three dots. An empty progress text
// keeps the prefix alone.
void CLoadingLabel::Update(float timeStep)
{
    m_elapsed += timeStep;
    if (!(m_elapsed > m_timeToChange))
        return;
    // Set to zero instead of reduced by the interval, so a long frame advances the text by one
    // step at most.
    m_elapsed = 0.0f;
    // Whole code points: a byte at a time split a character of several bytes
    // and showed broken text between its steps.
    const size_t length = Utf8Length(m_progressText);
    if (m_progress == 0)
        m_shownText = m_prefixText;
    else
        m_shownText += Utf8CodePointAt(m_progressText, m_progress - 1);
    SetTranslatedText(m_shownText);
    m_progress = m_progress >= length ? 0 : m_progress + 1;
}

void CLoadingLabel::OnLoad()
{
    SetTranslatedText(m_prefixText);
}

void CLoadingLabel::OnPropertyChange(const std::shared_ptr<CClassField>& field)
{
    CBaseLabel::OnPropertyChange(field);
    if (IsFieldNamed(field, "Prefix text"))
        SetTranslatedText(m_prefixText);
}

// Aligns by the width of the prefix and not of the growing text, so the label stays still while
// characters are added. With a width of 200 and a prefix of 80, right alignment gives 120 and
// centring gives 60 at each step.
float CLoadingLabel::ComputeLineX(unsigned line)
{
    if (line >= GetLineCount() || m_horizontalAlign == kAlignLeft)
        return 0.0f;
    const std::shared_ptr<IGfxFont> font = m_lines[line]->GetFont();
    const float prefix = font ? font->MeasureText(m_prefixText, nullptr, nullptr) : m_lines[line]->GetTextWidth();
    const float width = CHierarchyObject2D::GetWidth();
    if (m_horizontalAlign == kAlignRight)
        return width - prefix;
    // A width set by content may be any float: held within the int range.
    return float(FloatToIntWithin(double((width - prefix) * 0.5f), std::numeric_limits<int>::min(),
                                  std::numeric_limits<int>::max(), 0));
}

// ---- CVersionLabel

namespace
{
// The device type whose version comes from the game description.
constexpr int kIosDeviceType = 2;
} // namespace

TARVO_IMPLEMENT_CLASS(CVersionLabel, 0)
bool CVersionLabel::RegisterFields(const std::shared_ptr<CClassTypeInfo>& type)
{
    ApplyFieldFlags(type->AddField(CreateClassField("", "Version label prefix", &CVersionLabel::m_prefix)), 8);
    SetFieldDescription(type->AddField(CreateClassField("", "Append build date", &CVersionLabel::m_appendBuildDate)),
                        "When selected, build date will be appended to Version Label");
    return true;
}

// __DATE__ is fixed when this source file is compiled, so a build that does not recompile it keeps
// the earlier date.
std::string CVersionLabel::GetBuildDate()
{
    return FormatBuildDate(__DATE__);
}

// Turns the compiler's month name, day and year into eight digits, year first. Null or text of
// another shape gives an empty string.
std::string CVersionLabel::FormatBuildDate(const char* compilerDate)
{
    static const char kMonths[] = "JanFebMarAprMayJunJulAugSepOctNovDec";
    char month[4] = {};
    int day = 0;
    int year = 0;
    if (!compilerDate || std::sscanf(compilerDate, "%3s %d %d", month, &day, &year) != 3)
        return std::string();
    const char* found = std::strstr(kMonths, month);
    // The offset must be a multiple of three, or a piece across two names such as "anF" would
    // pass; the length test stops shorter pieces such as "Ja". "Mar" is found at 6, and 6 / 3 + 1
    // gives month 3.
    if (std::strlen(month) != 3 || !found || (found - kMonths) % 3 != 0)
        return std::string();
    return Util::Format("%04d%02d%02d", year, int(found - kMonths) / 3 + 1, day);
}

std::shared_ptr<IHierarchyProject> CVersionLabel::GetLabelProject() const
{
    const std::shared_ptr<IHierarchy> hierarchy = GetHierarchy();
    return hierarchy ? hierarchy->GetProject() : nullptr;
}

// The cases are tried in order: the editor gets a fixed placeholder, a missing project an error
// text, and then the device type decides the format. A prefix "v" and version "1.2" without a date
// give "vCE_1.2_" on other devices.
void CVersionLabel::UpdateVersionText()
{
    IKelm* kelm = CKelm::GetCurrent();
    if (kelm && kelm->HasEditor())
    {
        SetCaption("(Runtime generated value)");
        return;
    }
    const std::string date = GetBuildDate();
    const std::shared_ptr<IHierarchyProject> project = GetLabelProject();
    if (!project)
    {
        // Always with the date, whatever "Append build date" says.
        SetCaption(Util::Format("%s (error: no project) %s", m_prefix.c_str(), date.c_str()));
        return;
    }
    const std::string datePart = m_appendBuildDate ? date : std::string();
    if (IsPlatform(kIosDeviceType))
    {
        // The version of the game description; empty without one.
        std::string version;
        if (const std::shared_ptr<IJSONManager> json = kelm ? kelm->GetJSONManager() : nullptr)
            version = json->GetString("version");
        SetCaption(Util::Format("%s %s  %s", m_prefix.c_str(), version.c_str(), datePart.c_str()));
        return;
    }
    // The underscore keeps the date's place: without the date the text ends with it.
    SetCaption(Util::Format("%sCE_%s_%s", m_prefix.c_str(), project->GetVersion().c_str(), datePart.c_str()));
}

// The marks are set because the base has already laid the label out by the time the text is
// updated here. While loading, OnLoad does the same work.
void CVersionLabel::OnCreate(bool loading)
{
    CBaseLabel::OnCreate(loading);
    if (!loading)
    {
        UpdateVersionText();
        MarkDirty(true, true);
    }
}

void CVersionLabel::OnLoad()
{
    CBaseLabel::OnLoad();
    UpdateVersionText();
    MarkDirty(true, true);
}

// The caption is generated before each layout, because the base reads it right afterwards. Text
// given to this label from outside is therefore replaced.
void CVersionLabel::LayoutText()
{
    UpdateVersionText();
    CBaseLabel::LayoutText();
}

void CVersionLabel::RefreshLocalizedTexts()
{
    CBaseLabel::RefreshLocalizedTexts();
    MarkDirty(true, true);
}

// Strings whose characters are reported for the label's font by the two methods below, with the
// project's version added if there is a project. Characters may repeat between strings.
std::vector<std::string> CVersionLabel::GetVersionCharacters()
{
    std::vector<std::string> texts = {"JanFebMarAprMayJunJulAugSepOctNovDec", "(error: no project)", "0123456789",
                                      "+-. /_!:;=@*[]()#%^&vVeErRsion"};
    if (const std::shared_ptr<IHierarchyProject> project = GetLabelProject())
        texts.push_back(project->GetVersion());
    return texts;
}

// Answers for the prefix field only and leaves other properties to the base. It appends to both
// outputs and does not clear what the caller has in them.
bool CVersionLabel::GetTextFontName(const std::string& property, int contentType, std::vector<std::string>& fonts,
                                    std::string& characters)
{
    if (property != "Version label prefix")
        return CBaseLabel::GetTextFontName(property, contentType, fonts, characters);
    fonts.push_back(GetFontName());
    for (const std::string& text : GetVersionCharacters())
        characters += text;
    return true;
}

void CVersionLabel::GatherFontTexts(std::vector<std::pair<std::string, std::string>>& pairs)
{
    CBaseLabel::GatherFontTexts(pairs);
    // The returned list lives until the loop ends, so its strings can be moved out instead of
    // copied.
    for (std::string& text : GetVersionCharacters())
        pairs.emplace_back(GetFontName(), std::move(text));
}

// Asks for the type info of each label class by name; a label kind added to this file needs its
// own line here.
void RegisterLabelClasses()
{
    CBaseLabel::GetStaticTypeInfo();
    CLabel::GetStaticTypeInfo();
    CContextLabel::GetStaticTypeInfo();
    CDebugLabel::GetStaticTypeInfo();
    CDynamicLabel::GetStaticTypeInfo();
    CText::GetStaticTypeInfo();
    CCommentLabel::GetStaticTypeInfo();
    CLabelWithBackground::GetStaticTypeInfo();
    CLoadingLabel::GetStaticTypeInfo();
    CVersionLabel::GetStaticTypeInfo();
}
} // namespace Tarvo
