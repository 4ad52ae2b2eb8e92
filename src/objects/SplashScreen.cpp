#include "objects/SplashScreen.h"

#include "core/Kelm.h"
#include "gfx/GfxImage2D.h"
#include "gfx/GfxRenderer.h"
#include "io/Json.h"
#include "kernel/Log.h"
#include "reflection/ClassRegistration.h"
#include "values/ValueText.h"
#include "widgets/WidgetSupport.h"

#include <cmath>
#include <cstdint>

namespace Tarvo
{
namespace
{
constexpr const char* kSplashScreenSource = "Objects/SplashScreen";
constexpr const char* kArray = "splashscreen";
// More pictures than anyone shows before a game are not read (a game.json of
// many megabytes could otherwise ask for millions of entries).
constexpr int kMaxSplashScreens = 256;

bool IsBlank(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\r';
}

bool IsDigit(char c)
{
    return c >= '0' && c <= '9';
}

// The text from at is one decimal number ([sign] digits [. digits]
// [(e|E) [sign] digits], at least one digit before the exponent); at is left
// after it. False, at unspecified, otherwise.
bool ScanNumber(const std::string& text, size_t& at)
{
    if (at < text.size() && (text[at] == '+' || text[at] == '-'))
        ++at;
    size_t digits = 0;
    while (at < text.size() && IsDigit(text[at]))
        ++at, ++digits;
    if (at < text.size() && text[at] == '.')
    {
        ++at;
        while (at < text.size() && IsDigit(text[at]))
            ++at, ++digits;
    }
    if (digits == 0)
        return false;
    if (at < text.size() && (text[at] == 'e' || text[at] == 'E'))
    {
        ++at;
        if (at < text.size() && (text[at] == '+' || text[at] == '-'))
            ++at;
        size_t exponent = 0;
        while (at < text.size() && IsDigit(text[at]))
            ++at, ++exponent;
        if (exponent == 0)
            return false;
    }
    return true;
}

// The whole text, blanks around it aside, is one decimal number.
bool IsWholeNumber(const std::string& text)
{
    size_t at = 0;
    while (at < text.size() && IsBlank(text[at]))
        ++at;
    if (!ScanNumber(text, at))
        return false;
    while (at < text.size() && IsBlank(text[at]))
        ++at;
    return at == text.size();
}

// The number of numbers in a colon list that holds nothing else; 0 when it
// holds anything else.
int CountColonNumbers(const std::string& text)
{
    int count = 0;
    size_t at = 0;
    for (;;)
    {
        while (at < text.size() && IsBlank(text[at]))
            ++at;
        if (!ScanNumber(text, at))
            return 0;
        ++count;
        while (at < text.size() && IsBlank(text[at]))
            ++at;
        if (at == text.size())
            return count;
        if (text[at] != ':')
            return 0;
        ++at;
    }
}

bool WordEqualsNoCase(const std::string& text, const char* word)
{
    size_t i = 0;
    for (; word[i] != '\0'; ++i)
    {
        if (i >= text.size())
            return false;
        char c = text[i];
        if (c >= 'A' && c <= 'Z')
            c = char(c - 'A' + 'a');
        if (c != word[i])
            return false;
    }
    return i == text.size();
}

// A time member: the converter's value (a text with more after its number is
// read up to where the number ends, and logged). A number that is not finite or
// is below 0 counts as 0 (logged): an endless fade or hold would never let the
// game go on.
float ReadSeconds(const std::string& text, int index, const char* member, float fallback)
{
    if (text.empty())
        return fallback;
    const float value = StringToFloat(text);
    if (std::isfinite(value) && value >= 0.0f)
    {
        if (!IsWholeNumber(text))
            LogWarning(kSplashScreenSource, __LINE__, "Tarvo::CSplashScreen::ParseSplashScreens", 1,
                       "game.json: splash screen %d: \"%s\" is \"%s\", not a number of seconds; %g is used.",
                       index, member, text.c_str(), double(value));
        return value;
    }
    LogWarning(
        kSplashScreenSource, __LINE__, "Tarvo::CSplashScreen::ParseSplashScreens", 1,
        "game.json: splash screen %d: \"%s\" is \"%s\", not a number of seconds of at least 0; 0 is used.",
        index, member, text.c_str());
    return 0.0f;
}

color ReadBackground(const std::string& text, int index)
{
    const int numbers = CountColonNumbers(text);
    if (numbers != 3 && numbers != 4)
        LogWarning(kSplashScreenSource, __LINE__, "Tarvo::CSplashScreen::ParseSplashScreens", 1,
                   "game.json: splash screen %d: \"background\" is \"%s\", not red:green:blue[:alpha].",
                   index, text.c_str());
    // Alpha 1 when it is left out (the converter wants all four).
    return StringToColor(numbers == 3 ? text + ":1" : text);
}

bool ReadSkippable(const std::string& text, int index)
{
    if (text != "0" && text != "1" && !WordEqualsNoCase(text, "true") && !WordEqualsNoCase(text, "false"))
        LogWarning(kSplashScreenSource, __LINE__, "Tarvo::CSplashScreen::ParseSplashScreens", 1,
                   "game.json: splash screen %d: \"skippable\" is \"%s\", taken as false (\"1\" or \"true\" "
                   "makes a picture skippable).",
                   index, text.c_str());
    return StringToBool(text);
}

// The renderer is given a 1x1 white picture named like the white texture: the
// first call fills the image slot of that name, later ones find it filled. No
// file of that name is ever asked for, so no content needs one.
void ProvideWhiteTexture()
{
    IKelm* const kelm = CKelm::Kelm();
    const std::shared_ptr<IGfxRenderer> renderer = kelm != nullptr ? kelm->GetRenderer() : nullptr;
    if (!renderer)
        return;
    const uint32_t white = 0xFFFFFFFFu;
    renderer->LoadImage(CSplashScreen::kWhiteTexture, &white, 1, 1);
}
} // namespace

TARVO_IMPLEMENT_CLASS(CSplashScreen, 0)

bool CSplashScreen::RegisterFields(const std::shared_ptr<CClassTypeInfo>& type)
{
    AddActionListField(type, "OnEnd");
    return true;
}

CSplashScreen::CSplashScreen() = default;
CSplashScreen::~CSplashScreen() = default;

// ---- Reading game.json

void CSplashScreen::ParseSplashScreens()
{
    IKelm* const kelm = CKelm::Kelm();
    const std::shared_ptr<IJSONManager> json = kelm != nullptr ? kelm->GetJSONManager() : nullptr;
    ParseSplashScreens(json.get());
}

void CSplashScreen::ParseSplashScreens(IJSONManager* json)
{
    m_entries.clear();
    int count = json != nullptr ? json->GetArraySize(kArray) : 0;
    if (count < 0)
        count = 0;
    LogInfo(kSplashScreenSource, __LINE__, "Tarvo::CSplashScreen::ParseSplashScreens", 1,
            "Found %d splashscreens in game.json configuration file.", count);
    if (count > kMaxSplashScreens)
    {
        LogWarning(kSplashScreenSource, __LINE__, "Tarvo::CSplashScreen::ParseSplashScreens", 1,
                   "game.json: %d splash screens; only the first %d are shown.", count, kMaxSplashScreens);
        count = kMaxSplashScreens;
    }
    m_entries.reserve(size_t(count));
    for (int i = 0; i < count; ++i)
    {
        SplashScreenEntry entry;
        const auto item = [&](const char* member) -> const std::string&
        { return json->GetArrayItem(kArray, i, member); };
        entry.fadeIn = ReadSeconds(item("in"), i, "in", entry.fadeIn);
        entry.fadeOut = ReadSeconds(item("out"), i, "out", entry.fadeOut);
        entry.hold = ReadSeconds(item("hold"), i, "hold", entry.hold);
        if (const std::string& text = item("background"); !text.empty())
            entry.background = ReadBackground(text, i);
        if (const std::string& text = item("skippable"); !text.empty())
            entry.skippable = ReadSkippable(text, i);
        entry.image = item("image");
        m_entries.push_back(std::move(entry));
    }
}

// ---- Drawables

void CSplashScreen::ApplySize()
{
    for (const std::shared_ptr<IGfxImage2D>& gfx : {m_background, m_image})
        if (gfx)
            gfx->SetSize(GetWidth(), GetHeight());
}

void CSplashScreen::SetupDrawables()
{
    ApplySize();
    if (m_image)
        m_image->SetColor(GetGlobalColor());
    if (m_background)
    {
        ProvideWhiteTexture();
        m_background->SetTextureName(kWhiteTexture);
    }
    UpdateVisibility();
}

void CSplashScreen::ReleaseDrawables()
{
    for (std::shared_ptr<IGfxImage2D>* gfx : {&m_image, &m_background})
        if (*gfx)
        {
            RemoveImage2D(*gfx);
            gfx->reset();
        }
}

void CSplashScreen::Initialize(const std::shared_ptr<IHierarchy>& hierarchy)
{
    CWidget::Initialize(hierarchy);
    if (!m_background)
        m_background = AddImage2D();
    if (!m_image)
        m_image = AddImage2D();
}

void CSplashScreen::Destroy()
{
    ReleaseDrawables();
    CWidget::Destroy();
}

void CSplashScreen::OnCreate(bool loading)
{
    CWidget::OnCreate(loading);
    if (!loading)
        SetupDrawables();
}

void CSplashScreen::OnLoad()
{
    CWidget::OnLoad();
    SetupDrawables();
    ParseSplashScreens();
}

void CSplashScreen::OnPropertyChange(const std::shared_ptr<CClassField>& field)
{
    CWidget::OnPropertyChange(field);
    if (IsFieldNamed(field, "Width") || IsFieldNamed(field, "Height"))
        ApplySize();
}

void CSplashScreen::UpdateVisibility()
{
    // Nothing shows before the sequence starts or after it ended; a picture
    // entry without an image shows its background only.
    const bool visible = IsVisible() && m_playing;
    if (m_background)
        m_background->SetVisible(visible);
    if (m_image)
        m_image->SetVisible(visible && !m_image->GetTextureName().empty());
}

void CSplashScreen::ApplyColorToGfx()
{
    if (m_image)
        m_image->SetColor(GetGlobalColor());
}

// ---- The sequence

void CSplashScreen::EnterLocation()
{
    CWidget::EnterLocation();
    // A sequence still running (the location entered again) ends quietly:
    // its fade's end must not move the new sequence on.
    m_playing = false;
    StopFade();
    SetAlpha(0.0f);
    m_current = 0;
    m_holding = false;
    m_fadingIn = false;
    m_elapsed = 0.0f;
    m_playing = true;
    ShowCurrentSplash();
}

void CSplashScreen::ShowCurrentSplash()
{
    m_holding = false;
    if (m_current >= m_entries.size())
    {
        FinishSplashes();
        return;
    }
    const SplashScreenEntry& entry = m_entries[m_current];
    if (m_image)
    {
        m_image->SetTextureName(entry.image);
        // A picture that cannot be read would draw as a plain quad: only its
        // background shows.
        if (!entry.image.empty() && m_image->GetTextureWidth() <= 0.0f)
        {
            LogWarning(
                kSplashScreenSource, __LINE__, "Tarvo::CSplashScreen::ShowCurrentSplash", 1,
                "game.json: splash screen %u: the picture \"%s\" could not be read; its background shows "
                "alone.",
                m_current, entry.image.c_str());
            m_image->SetTextureName("");
        }
    }
    if (m_background)
        m_background->SetColor(entry.background);
    UpdateVisibility();
    m_fadingIn = true;
    FadeIn(entry.fadeIn);
}

void CSplashScreen::FinishSplashes()
{
    if (!m_playing)
        return;
    m_playing = false;
    m_holding = false;
    m_fadingIn = false;
    if (m_image)
        m_image->SetTextureName("");
    UpdateVisibility();
    // A finished splash screen (also one without pictures, which no fade-out
    // hid) no longer covers the scene for the pointer.
    Hide();
    FireActionsOfProperty("OnEnd");
}

void CSplashScreen::OnFadeInFinished()
{
    if (!m_playing)
        return;
    m_holding = true;
    m_fadingIn = false;
    m_elapsed = 0.0f;
}

void CSplashScreen::OnFadeOutFinished()
{
    if (!m_playing)
        return;
    ++m_current;
    ShowCurrentSplash();
}

void CSplashScreen::Update(float timeStep)
{
    // The hold counts from the update whose fade step brought the picture to
    // full opacity: that update's time is the hold's first.
    CWidget::Update(timeStep);
    if (!m_holding || m_current >= m_entries.size())
        return;
    m_elapsed += timeStep;
    if (m_elapsed >= m_entries[m_current].hold)
    {
        m_holding = false;
        m_fadingIn = false;
        FadeOut(m_entries[m_current].fadeOut);
    }
}

void CSplashScreen::Click(int kind, const vec2& position)
{
    CWidget::Click(kind, position);
    SkipCurrentSplash();
}

void CSplashScreen::SkipCurrentSplash()
{
    if (!m_playing || m_current >= m_entries.size() || !m_entries[m_current].skippable)
        return;
    // The hold ends with the skip: a second skip before the next update then
    // completes the fade-out (the next picture starts its fade-in whole),
    // where starting a fade-out again would first complete the running one
    // (the next picture's fade-in starting) and then fade that picture out
    // unseen.
    if (m_holding)
    {
        m_holding = false;
        FadeOut(0.0f);
    }
    else if (IsFading() && m_fadingIn)
    {
        // The fade-in completes (its hook starts the hold), then the picture goes.
        FastForward();
        if (m_playing && m_holding)
        {
            m_holding = false;
            FadeOut(0.0f);
        }
    }
    else
        FastForward();
}
} // namespace Tarvo
