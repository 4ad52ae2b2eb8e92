/*
 * Runs a single-line text field: it takes keys and characters, keeps the text as UTF-8 with a
 * caret counted in code points, and draws both through two text drawables. Input is accepted while
 * HoldsKeyboard says so; an edit changes m_text and m_caret, and Refresh then trims the text to
 * the pixel width, aligns it and places the caret. Property setters go through the reflected
 * fields, and OnPropertyChange applies their effect. A locked list of living boxes lets
 * KeyboardHolders find the ones that take keys in a given hierarchy.
 */
#include "widgets/EditBox.h"

#include "core/Kelm.h"
#include "core/KelmEnums.h"
#include "gfx/GfxFont.h"
#include "gfx/GfxRenderer.h"
#include "gfx/GfxText2D.h"
#include "input/Input.h"
#include "kernel/Matrix4.h"
#include "reflection/ClassFieldImpl.h"
#include "reflection/ClassRegistration.h"
#include "reflection/FunctionImpl.h"
#include "reflection/TriggerImpl.h"
#include "widgets/WidgetSupport.h"

#include <utf8.h>

#include <algorithm>
#include <cstdint>
#include <mutex>

namespace Tarvo
{
namespace
{
// Letters in keyboard order, space, digits and the printable ASCII punctuation
// but the grave accent (the apostrophe twice).
constexpr const char* kDefaultCharset = "zxcvbnmasdfghjklqwertyuiopZXCVBNMASDFGHJKLQWERTYUIOP 1234567890"
                                        "~!@#$%^&*()_+{}:\"|<>?,./;'\\[]=-'";

// The most code points a "Max Width" lets the box hold outside pixel mode:
// the width rounded, none for 0, below or no number, and no limit past the
// int range (such a float has no int, and converting it gave the smallest
// int, so the box held nothing).
size_t CodePointLimit(float maxWidth)
{
    // Written as a negated test so that NaN, which fails every comparison, returns 0 here too.
    if (!(maxWidth > 0.0f))
        return 0;
    const float rounded = maxWidth + 0.5f;
    if (rounded >= 2147483648.0f)
        return SIZE_MAX;
    // The cast cuts off the fraction after 0.5 was added: 10.4 gives 10, 10.5 gives 11 and 0.3
    // gives 0.
    return size_t(rounded);
}

// Seconds between two switches of the caret, so a full blink takes one second.
constexpr float kBlinkPeriod = 0.5f;

TopDialogQuery& TopDialog()
{
    // A function-local static is built at first use, so the query can be set during the start-up
    // of other statics.
    static TopDialogQuery query;
    return query;
}

std::shared_ptr<IInput> Input()
{
    IKelm* kelm = CKelm::GetCurrent();
    return kelm ? kelm->GetInput() : nullptr;
}

// utf8::append throws for a code that is not a valid code point; KeyboardChar filters those out
// before it calls this.
std::string Encode(uint32_t code)
{
    std::string out;
    utf8::append(char32_t(code), std::back_inserter(out));
    return out;
}
} // namespace

// With an empty query, IsInTopDialog accepts a box inside any dialog.
void SetTopDialogQuery(TopDialogQuery query)
{
    TopDialog() = std::move(query);
}

TARVO_IMPLEMENT_CLASS(CEditBox, 0)

bool CEditBox::RegisterFields(const std::shared_ptr<CClassTypeInfo>& type)
{
    // The field names are keys: the setters and OnPropertyChange look them up by the same strings,
    // so a rename has to be made in all these places.
    SetFieldDescription(type->AddField(CreateClassField("", "Max Width", &CEditBox::m_maxWidth)),
                        "Maxiumum width of the object.");
    SetFieldDescription(ApplyFieldFlags(type->AddField(CreateClassField("", "Font Name", &CEditBox::m_fontName)),
                                        kFieldFontName),
                        "Specifies font name to use for rendering, as defined in the font script.");
    SetFieldDescription(
        ApplyFieldFlags(type->AddField(CreateClassField("", "Valid Charset", &CEditBox::m_validCharset)),
                        kFieldDisplayText),
        "Only characters provided in this property can be used as a valid input of this object.");
    SetFieldDescription(type->AddField(CreateClassField("", "Active", &CEditBox::m_active)),
                        "Specifies if the control is active.");
    SetFieldDescription(type->AddField(CreateClassField("", "Pixel Width", &CEditBox::m_pixelWidth)),
                        "When this flag is set, the width is expressed in pixels.");
    SetFieldListProvider(
        SetFieldDescription(type->AddField(CreateClassField("", "Horizontal Align", &CEditBox::m_horizontalAlign)),
                            "Select desired horizontal alignment from the drop-down list."),
        &EnumListProvider<EEnumList::HorizontalAlignment>);
    AddActionListField(type, "OnAccept");
    AddActionListField(type, "OnCancel");
    // "OnAccept" is both an action list and a trigger, and Enter fires both. "OnCancel" is an
    // action list alone.
    type->AddTrigger(CreateTriggerDef<void()>("OnAccept"));
    type->AddFunction(CreateFunctionDef("Clear", &CEditBox::Clear, 0));
    return true;
}

namespace
{
// Every edit box alive, in the order made. Boxes may be made and destroyed on
// a loading thread, so the list is read and changed under its lock (held only
// to copy it or to add and remove one box).
std::recursive_mutex& LiveBoxesLock()
{
    // Recursive, so a thread that already holds the lock can make or destroy a box without
    // blocking itself.
    static std::recursive_mutex lock;
    return lock;
}

std::vector<CEditBox*>& LiveBoxes()
{
    static std::vector<CEditBox*> boxes;
    return boxes;
}
} // namespace

CEditBox::CEditBox() : m_validCharset(kDefaultCharset)
{
    const std::lock_guard<std::recursive_mutex> guard(LiveBoxesLock());
    LiveBoxes().push_back(this);
}

CEditBox::~CEditBox()
{
    // The list holds raw pointers. Taking the box out under the lock makes the destructor wait
    // while KeyboardHolders walks the list, so that walk does not meet a freed box.
    const std::lock_guard<std::recursive_mutex> guard(LiveBoxesLock());
    std::vector<CEditBox*>& boxes = LiveBoxes();
    boxes.erase(std::remove(boxes.begin(), boxes.end(), this), boxes.end());
}

// Returns the active, visible boxes of the hierarchy that sit in its top dialog, in the order they
// were made. A null hierarchy or one without a root gives an empty list.
std::vector<std::shared_ptr<CEditBox>> CEditBox::KeyboardHolders(const std::shared_ptr<IHierarchy>& hierarchy)
{
    std::vector<std::shared_ptr<CEditBox>> holders;
    const std::shared_ptr<IHierarchyObject> root = hierarchy ? hierarchy->GetRoot() : nullptr;
    if (!root)
        return holders;
    // The boxes are taken while the list is locked and asked after: asking
    // may lock the hierarchy, which a loading thread making a box may hold.
    std::vector<std::shared_ptr<CEditBox>> boxes;
    {
        const std::lock_guard<std::recursive_mutex> guard(LiveBoxesLock());
        // The shared pointers keep the boxes alive once the lock is released; a box that yields
        // none is skipped.
        for (CEditBox* box : LiveBoxes())
            if (auto self = std::dynamic_pointer_cast<CEditBox>(box->GetSharedSelf()))
                boxes.push_back(std::move(self));
    }
    for (std::shared_ptr<CEditBox>& box : boxes)
    {
        if (box->GetHierarchy() != hierarchy || !box->HoldsKeyboard())
            continue;
        // In the tree: its topmost ancestor is the hierarchy's root.
        std::shared_ptr<IHierarchyObject> top = box;
        for (std::shared_ptr<IHierarchyObject> up = top->GetParent(); up; up = up->GetParent())
            top = up;
        if (top == root)
            holders.push_back(std::move(box));
    }
    return holders;
}

size_t CEditBox::Length() const
{
    return Utf8Length(m_text);
}

void CEditBox::SetActive(bool active)
{
    SetPropertyValue(*this, "Active", active);
}

// The valid charset is not applied here, as it filters typed characters alone. The caret stays put
// unless the new text is shorter: caret 5 with a text of 3 code points becomes 3.
void CEditBox::SetText(const std::string& text)
{
    m_text = Utf8Prefix(text, Utf8Length(text));
    ClampText();
    Refresh();
}

void CEditBox::SetMaxWidth(float width)
{
    SetPropertyValue(*this, "Max Width", width);
}

void CEditBox::SetPixelWidth(bool on)
{
    SetPropertyValue(*this, "Pixel Width", on);
}

float CEditBox::GetFontSize() const
{
    const std::shared_ptr<IGfxRenderer> renderer = GetWidgetRenderer();
    const std::shared_ptr<IGfxFont> font = renderer ? renderer->FindFont(m_fontName) : nullptr;
    // 10 stands in while there is no renderer or the font is not found.
    return font ? float(font->GetSize()) : 10.0f;
}

void CEditBox::SetFontName(const std::string& name)
{
    SetPropertyValue(*this, "Font Name", name);
}

void CEditBox::SetValidCharset(const std::string& charset)
{
    SetPropertyValue(*this, "Valid Charset", charset);
}

// Translated again at each call, so the result follows the current translation. The reference
// points at a member that the next call overwrites.
const std::string& CEditBox::GetValidCharset()
{
    m_validCharacters = TranslateText(m_validCharset);
    return m_validCharacters;
}

void CEditBox::Clear()
{
    m_text.clear();
    m_caret = 0;
    Refresh();
}

void CEditBox::SetTextAndCaretToEnd(const std::string& text)
{
    SetText(text);
    // Read after SetText, which may have shortened the text; the second Refresh then moves the
    // caret drawable.
    m_caret = int(Length());
    Refresh();
}

// The nearest dialog above the box decides, and dialogs further up are not asked. A box outside
// any dialog gives false, so it takes no keys.
bool CEditBox::IsInTopDialog() const
{
    IKelm* kelm = CKelm::GetCurrent();
    const std::shared_ptr<CClassTypeInfo> dialogClass = kelm ? kelm->GetClassTypeInfo("CDialog") : nullptr;
    if (!dialogClass)
        return false;
    for (std::shared_ptr<IHierarchyObject> parent = GetParent(); parent; parent = parent->GetParent())
        if (parent->IsKindOf(dialogClass))
            return !TopDialog() || TopDialog()(parent);
    return false;
}

void CEditBox::CreateTextDrawables()
{
    // Old drawables are removed first, so a repeated call does not leave a second text on the
    // widget.
    if (m_textDrawable)
        RemoveImage2D(m_textDrawable);
    if (m_caretDrawable)
        RemoveImage2D(m_caretDrawable);
    m_textDrawable = AddText2D();
    m_caretDrawable = AddText2D();
    if (m_textDrawable)
    {
        m_textDrawable->SetFontName(m_fontName);
        m_textDrawable->SetBlendMode(1);
    }
    if (m_caretDrawable)
    {
        // The caret is itself a text, a vertical bar in the box's font. That is why the font
        // queries below add this character to the charset.
        m_caretDrawable->SetText("|");
        m_caretDrawable->SetFontName(m_fontName);
        m_caretDrawable->SetBlendMode(1);
    }
    Refresh();
    ApplyCaretVisibility();
}

void CEditBox::ApplyCaretVisibility()
{
    if (m_textDrawable)
        m_textDrawable->SetVisible(IsVisible());
    if (m_caretDrawable)
        m_caretDrawable->SetVisible(IsVisible() && m_caretVisible);
}

void CEditBox::HideCaret()
{
    m_caretVisible = false;
    ApplyCaretVisibility();
}

void CEditBox::Activate()
{
    // Restarting the timer gives the caret a full half second before its first switch.
    m_blinkTimer = 0.0f;
    m_caret = int(Length());
    m_caretVisible = true;
    Refresh();
    ApplyCaretVisibility();
}

// Applies the code point limit and keeps the caret inside the text. With "Max Width" 4, "abcdef"
// and caret 6 become "abcd" and caret 4. In pixel mode the trimming is left to Refresh, which has
// the drawable to measure with.
void CEditBox::ClampText()
{
    size_t n = Length();
    if (!m_pixelWidth)
    {
        const size_t m = CodePointLimit(m_maxWidth);
        if (n > m)
        {
            m_text = Utf8Prefix(m_text, m);
            n = m;
        }
    }
    m_caret = std::min(m_caret, int(n));
}

// Brings the drawables in line with the text and caret, so edits end with it. Before the drawables
// exist it does nothing; CreateTextDrawables calls it once they are made.
void CEditBox::Refresh()
{
    if (!m_textDrawable)
        return;
    m_textDrawable->SetText(m_text);
    if (m_pixelWidth && m_maxWidth > 0.0f)
    {
        // Drops one code point at a time from the end until the text fits; the test for empty text
        // ends the loop when even one character is too wide. A width of 0 or less trims nothing.
        while (!m_text.empty() && m_textDrawable->GetTextWidth() > m_maxWidth)
        {
            m_text = Utf8Prefix(m_text, Length() - 1);
            m_textDrawable->SetText(m_text);
        }
        m_caret = std::min(m_caret, int(Length()));
    }
    const float tw = m_textDrawable->GetTextWidth();
    const float W = GetWidth();
    // 2 centres, 1 aligns right and other values align left. For a box 200 wide and a text 80
    // wide, x is 60, 120 or 0.
    const float x = m_horizontalAlign == 2 ? (W - tw) * 0.5f : m_horizontalAlign == 1 ? W - tw : 0.0f;
    m_textDrawable->SetTransform(TranslationMatrix(x, 0.0f));
    if (m_caretDrawable)
        m_caretDrawable->SetTransform(TranslationMatrix(GetCaretOffset() + x, 0.0f));
}

// Returns the caret's x from the start of the text, less half the bar's width so that the bar is
// centred on the gap between characters. A prefix 30 wide and a bar 4 wide give 28.
float CEditBox::GetCaretOffset()
{
    if (!m_caretDrawable)
        return 0.0f;
    const float c = -0.5f * m_caretDrawable->GetTextWidth();
    if (m_caret <= 0)
        return c;
    if (size_t(m_caret) >= Length())
        return c + (m_textDrawable ? m_textDrawable->GetTextWidth() : 0.0f);
    // The caret drawable briefly holds the prefix to measure it, which works because it has the
    // same font as the text. The bar must be put back before returning, or the prefix would be
    // drawn as the caret.
    m_caretDrawable->SetText(Utf8Prefix(m_text, size_t(m_caret)));
    const float prefix = m_caretDrawable->GetTextWidth();
    m_caretDrawable->SetText("|");
    return c + prefix;
}

void CEditBox::Update(float timeStep)
{
    CWidget::Update(timeStep);
    if (!m_active)
        return;
    // Data-only objects advance by a fixed 0.05 per update, whatever the time step.
    m_blinkTimer += IsDataOnlyObject(*this) ? 0.05f : timeStep;
    if (m_blinkTimer > kBlinkPeriod)
    {
        // Subtracting keeps the remainder, so the rhythm does not drift: 0.48 plus 0.05 switches
        // the caret and leaves 0.03. One update switches it at most once.
        m_blinkTimer -= kBlinkPeriod;
        m_caretVisible = !m_caretVisible;
        ApplyCaretVisibility();
    }
}

bool CEditBox::GetTextFontName(const std::string& property, int contentType, std::vector<std::string>& fonts,
                               std::string& characters)
{
    if (property != "Valid Charset")
        return CWidget::GetTextFontName(property, contentType, fonts, characters);
    fonts.push_back(m_fontName);
    characters += "|";
    return true;
}

void CEditBox::GatherFontTexts(std::vector<std::pair<std::string, std::string>>& pairs)
{
    CWidget::GatherFontTexts(pairs);
    pairs.emplace_back(m_fontName, GetValidCharset() + "|");
}

void CEditBox::Destroy()
{
    CWidget::Destroy();
    m_textDrawable.reset();
    m_caretDrawable.reset();
}

void CEditBox::OnCreate(bool loading)
{
    CWidget::OnCreate(loading);
    // A box being loaded gets its drawables in OnLoad instead.
    if (!loading)
        CreateTextDrawables();
}

void CEditBox::OnLoad()
{
    CWidget::OnLoad();
    CreateTextDrawables();
}

void CEditBox::OnPropertyChange(const std::shared_ptr<CClassField>& field)
{
    CWidget::OnPropertyChange(field);
    if (IsFieldNamed(field, "Active"))
    {
        if (m_active)
            Activate();
        else
            HideCaret();
    }
    else if (IsFieldNamed(field, "Font Name"))
    {
        // The caret needs the new font as well, since GetCaretOffset measures the text with it.
        for (const auto& drawable : {m_textDrawable, m_caretDrawable})
            if (drawable)
                drawable->SetFontName(m_fontName);
        ClampText();
        Refresh();
    }
    else if (IsFieldNamed(field, "Max Width") || IsFieldNamed(field, "Pixel Width") || IsFieldNamed(field, "Horizontal Align"))
    {
        // The code point limit comes first, then Refresh applies the pixel limit and the
        // alignment.
        ClampText();
        Refresh();
    }
}

void CEditBox::UpdateVisibility()
{
    CWidget::UpdateVisibility();
    ApplyCaretVisibility();
    if (const std::shared_ptr<IInput> input = Input())
    {
        if (IsVisible())
            input->ShowVirtualKeyboard();
        else
            input->HideVirtualKeyboard();
    }
}

void CEditBox::Click(int kind, const vec2& position)
{
    CWidget::Click(kind, position);
    if (kind != ClickTouch)
        return;
    // A touch asks for the on-screen keyboard again, in case it was closed while the box stayed
    // visible.
    if (const std::shared_ptr<IInput> input = Input(); input && input->HasVirtualKeyboard())
        input->ShowVirtualKeyboard();
}

void CEditBox::ApplyDrawOrder(bool changed)
{
    CWidget::ApplyDrawOrder(changed);
    if (m_caretDrawable)
    {
        // The caret takes a number after the base class has handled the widget's own order; a
        // result of 0 falls back to the widget's order.
        const int next = NextDrawOrderNumber();
        m_caretDrawable->SetDrawOrder(uint32_t(next != 0 ? next : GetDrawOrder()));
    }
}

void CEditBox::ApplyColorToGfx()
{
    CWidget::ApplyColorToGfx();
    for (const auto& drawable : {m_textDrawable, m_caretDrawable})
        if (drawable)
            drawable->SetColor(GetGlobalColor());
}

bool CEditBox::HoldsKeyboard() const
{
    return m_active && IsVisible() && IsInTopDialog();
}

// Removes the code point at the index: "abcd" at 1 becomes "acd". An index outside the text
// changes nothing, so Delete at the end has no effect. The caller moves the caret and refreshes.
void CEditBox::EraseAt(int at)
{
    const size_t n = Length();
    if (at < 0 || size_t(at) >= n)
        return;
    std::string erased = Utf8Prefix(m_text, size_t(at));
    for (size_t i = size_t(at) + 1; i < n; ++i)
        erased += Utf8CodePointAt(m_text, i);
    m_text = erased;
}

void CEditBox::KeyboardKeyDown(int key)
{
    if (!HoldsKeyboard())
        return;
    const int length = int(Length());
    switch (key)
    {
    case kKeyRight:
        m_replaceOnType = false;
        m_caret = std::min(m_caret + 1, length);
        break;
    case kKeyLeft:
        m_replaceOnType = false;
        m_caret = std::max(m_caret - 1, 0);
        break;
    case kKeyBackspace:
    case kKeyDelete:
        // While m_replaceOnType is set, either erase key empties the whole text; Clear does its
        // own Refresh.
        if (m_replaceOnType)
        {
            m_replaceOnType = false;
            Clear();
            return;
        }
        // Backspace steps the caret back first and erases there: in "abcd" with caret 3 it removes
        // "c" and leaves caret 2. Delete at caret 3 removes "d" and the caret stays.
        if (key == kKeyBackspace && m_caret > 0)
            EraseAt(--m_caret);
        else if (key == kKeyDelete)
            EraseAt(m_caret);
        break;
    case kKeyEnter:
    {
        const std::shared_ptr<IInput> input = Input();
        // Enter with a modifier key held is ignored.
        if (input && input->GetModifiers() != 0)
            return;
        // Trigger handlers run before the listed actions; the Refresh after the switch then shows
        // what they did to the text.
        FireTrigger("OnAccept");
        FireActionsOfProperty("OnAccept");
        break;
    }
    case kKeyEscape:
        FireActionsOfProperty("OnCancel");
        break;
    default:
        return;
    }
    Refresh();
}

void CEditBox::KeyboardChar(int character)
{
    // Surrogates and values beyond the Unicode range are refused here because Encode cannot take
    // them.
    if (!HoldsKeyboard() || character <= 0 || character > 0x10FFFF || (character >= 0xD800 && character <= 0xDFFF))
        return;
    const std::string typed = Encode(uint32_t(character));
    // A byte search is enough: in valid UTF-8 the encoding of one character cannot match inside
    // another.
    if (GetValidCharset().find(typed) == std::string::npos)
        return;
    // Done after the charset test, so a character outside the charset does not wipe the text.
    if (m_replaceOnType)
    {
        m_replaceOnType = false;
        Clear();
    }
    const size_t n = Length();
    const std::string before = Utf8Prefix(m_text, size_t(m_caret));
    // The prefix is cut by code points but its size is in bytes, so the rest starts on a character
    // boundary. In "éa" with caret 1 the prefix is 2 bytes, and typing "x" gives "éxa".
    const std::string candidate = before + typed + m_text.substr(before.size());
    // This limit counts bytes, unlike the one below, which counts code points.
    if (candidate.size() > kMaxTypedBytes)
        return;
    // With a limit of 3 and three code points held, 4 exceeds 3 and the character is refused.
    if (!m_pixelWidth && n + 1 > CodePointLimit(m_maxWidth))
        return;
    // Pixels are measured on the text drawable: without one nothing is taken.
    if (m_pixelWidth && !m_textDrawable)
        return;
    if (m_pixelWidth)
    {
        // The candidate is set just to measure it. The current text goes back at once, so a
        // refused character leaves the display unchanged.
        m_textDrawable->SetText(candidate);
        const bool fits = m_textDrawable->GetTextWidth() <= m_maxWidth;
        m_textDrawable->SetText(m_text);
        if (!fits)
            return;
    }
    m_text = candidate;
    ++m_caret;
    Refresh();
}

void RegisterEditBoxClasses()
{
    CEditBox::GetStaticTypeInfo();
}
} // namespace Tarvo
