/*
 * Animates a mouth image in time with a spoken line. A character file supplies a texture for each
 * phoneme code, and a timeline gives the millisecond at which each code starts. Play chooses the
 * timeline and resets the clock, Update advances the clock and shows the matching mouth, and Stop
 * returns to the rest mouth. Timelines can be read ahead with LoadText, and Play prefers those
 * over reading the track again.
 */
#include "widgets/Lipsync.h"

#include "audio/AudioDevice.h"
#include "audio/SoundComponents.h"
#include "core/Kelm.h"
#include "core/KelmEnums.h"
#include "gfx/GfxImage2D.h"
#include "io/FileSystem.h"
#include "reflection/ClassFieldImpl.h"
#include "reflection/ClassRegistration.h"
#include "values/IntRange.h"
#include "widgets/WidgetSupport.h"

#include <iterator>
#include <limits>

namespace Tarvo
{
TARVO_IMPLEMENT_CLASS(CLipsync, 0)

bool CLipsync::RegisterFields(const std::shared_ptr<CClassTypeInfo>& type)
{
    SetFieldDescription(
        SetFieldListProvider(
            SetFieldIntOption(type->AddField(CreateClassField("", "Alpha Blend Mode", &CLipsync::m_alphaBlendMode)),
                              64),
            &EnumListProvider<EEnumList::BlendMode>),
        "The texture will blend with the background using the selected method.");
    type->AddField(CreateClassField("", "Auto Hide If Inactive", &CLipsync::m_autoHide));
    ApplyFieldFlags(type->AddField(CreateClassField("", "Character File", &CLipsync::m_characterFile)),
                    kFieldFileName);
    return true;
}

CLipsync::CLipsync() = default;
CLipsync::~CLipsync() = default;

void CLipsync::ApplyImageSettings()
{
    // The image exists only once Initialize has run, while a property change may ask for these
    // settings earlier.
    if (!m_mouthImage)
        return;
    m_mouthImage->SetSize(GetWidth(), GetHeight());
    m_mouthImage->SetBlendMode(m_alphaBlendMode);
}

void CLipsync::Initialize(const std::shared_ptr<IHierarchy>& hierarchy)
{
    CWidget::Initialize(hierarchy);
    m_mouthImage = AddImage2D();
    ApplyImageSettings();
}

bool CLipsync::LoadCharacter()
{
    return LoadCharacterFile(m_characterFile, m_mouthTextures);
}

void CLipsync::LoadTimeline(const std::string& lineName)
{
    LoadLipsyncTrack(lineName, m_timeline);
}

void CLipsync::LoadText(const std::string& lineName)
{
    // Without a character file there are no mouths to show, so no track is kept for the line.
    if (lineName.empty() || m_characterFile.empty())
        return;
    // A track that cannot be read now is read again at the start.
    LipsyncTrack track;
    if (LoadLipsyncTrack(lineName, track))
        m_preloaded[lineName] = std::move(track);
}

// An unknown code falls back to the rest mouth, and without a rest mouth to an empty texture name.
// False means only that there is no image yet; a missing texture still gives true.
bool CLipsync::ShowPhoneme(uint16_t code)
{
    auto found = m_mouthTextures.find(code);
    if (found == m_mouthTextures.end())
        found = m_mouthTextures.find(kRestPhoneme);
    const std::string texture = found != m_mouthTextures.end() ? found->second : std::string();
    if (!m_mouthImage)
        return false;
    m_mouthImage->SetTextureName(texture);
    return true;
}

void CLipsync::RefreshImageVisibility()
{
    // With auto hide on, a visible widget shows its mouth only while a line is active; data-only
    // objects are exempt.
    if (m_mouthImage)
        m_mouthImage->SetVisible(IsVisible() && (!m_autoHide || m_active || IsDataOnlyObject(*this)));
}

void CLipsync::Play(const std::string& lineName, const std::weak_ptr<ISoundInstance>& voice)
{
    // Set before the visibility refresh, which reads it; otherwise an auto-hidden mouth would stay
    // hidden.
    m_active = true;
    m_positionMs = 0;
    RefreshImageVisibility();
    if (const auto preloaded = m_preloaded.find(lineName); preloaded != m_preloaded.end())
        m_timeline = preloaded->second;
    else
        LoadTimeline(lineName);
    m_voice = voice;
    // Remembered so that Update can tell a voice that has ended from a line started without one,
    // which runs on summed frame time alone.
    m_hasVoice = !voice.expired();
}

void CLipsync::Stop()
{
    m_active = false;
    RefreshImageVisibility();
    ShowPhoneme(kRestPhoneme);
}

void CLipsync::Update(float timeStep)
{
    CWidget::Update(timeStep);
    // The empty check also keeps the read of the last timeline entry below valid.
    if (!m_active || m_timeline.empty())
        return;
    // Milliseconds held within the int range: a step or a voice position far
    // past it (or not a number) had no int to convert to.
    constexpr int kMinMs = std::numeric_limits<int>::min();
    constexpr int kMaxMs = std::numeric_limits<int>::max();
    m_positionMs = AddWithinInt(m_positionMs, FloatToIntWithin(timeStep * 1000.0f, kMinMs, kMaxMs, 0));
    if (const std::shared_ptr<ISoundInstance> voice = m_voice.lock())
    {
        std::vector<std::shared_ptr<ISoundLow>> sounds;
        voice->GetLowLevelSounds(sounds);
        // Exactly one sound gives an unambiguous position, which replaces the summed clock; with
        // none or several the sum stands.
        if (sounds.size() == 1 && sounds[0])
            m_positionMs = FloatToIntWithin(sounds[0]->GetPosition() * 1000.0f, kMinMs, kMaxMs, m_positionMs);
    }
    else if (m_hasVoice)
    {
        Stop();
        return;
    }
    // The last entry marks the end, so its own code is not shown. With entries at 0, 120 and 300
    // ms, a clock of 130 shows the entry of 120, and 300 stops the line.
    if (m_positionMs >= m_timeline.rbegin()->first)
    {
        Stop();
        return;
    }
    // The phoneme that started last at or before the clock; before the first
    // one the mouth rests. (Taking the first entry at or after the clock would
    // show every phoneme during the one before it and end each line on the
    // rest mouth while its last phoneme is spoken.)
    const auto next = m_timeline.upper_bound(m_positionMs);
    ShowPhoneme(next == m_timeline.begin() ? kRestPhoneme : std::prev(next)->second);
}

bool CLipsync::ConvertToBinary(const std::string& lineName)
{
    const std::shared_ptr<IFileSystem> fileSystem = GetWidgetFileSystem();
    if (lineName.empty() || m_characterFile.empty() || !fileSystem)
        return false;
    std::string written;
    const std::string track = lineName + ".liptext";
    bool ok = ConvertLipsyncTrack(track, fileSystem->GetRootOfFile(track), written);
    // The character file is converted only if its binary is absent. The call stands before "&& ok"
    // so that it runs even when the track failed.
    if (!fileSystem->FileExists(StripExtension(m_characterFile) + ".lipbcha"))
        ok = ConvertCharacterFile(m_characterFile, fileSystem->GetRootOfFile(m_characterFile), written) && ok;
    return ok;
}

void CLipsync::OnLoad()
{
    CWidget::OnLoad();
    // The textures must be loaded before the rest mouth is looked up among them.
    LoadCharacter();
    ShowPhoneme(kRestPhoneme);
    ApplyImageSettings();
}

void CLipsync::OnPropertyChange(const std::shared_ptr<CClassField>& field)
{
    CWidget::OnPropertyChange(field);
    if (IsFieldNamed(field, "Character File"))
        LoadCharacter();
    else if (IsFieldNamed(field, "Alpha Blend Mode") || IsFieldNamed(field, "Width") || IsFieldNamed(field, "Height"))
        ApplyImageSettings();
}

void CLipsync::UpdateVisibility()
{
    CWidget::UpdateVisibility();
    // Applied after the base class so that the auto hide rule decides last.
    RefreshImageVisibility();
}

void RegisterLipsyncClasses()
{
    CLipsync::GetStaticTypeInfo();
}
} // namespace Tarvo
