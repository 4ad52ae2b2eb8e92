#pragma once
// CLipsync: a speaking character's mouth. A character file maps phonemes to
// mouth images; a track (one voice line) lists which phoneme starts at which
// millisecond (widgets/LipsyncFiles.h). Play runs a track: every update
// advances the position (following the voice's own play position while it
// tells one) and shows the mouth of the phoneme of the first track entry at
// or after the position; at the track's last time, or once a given voice has
// gone, the mouth returns to rest ("x") and the widget may hide it.
//
// Main thread only.
#include "widgets/LipsyncFiles.h"
#include "widgets/Widget.h"

#include <map>
#include <memory>
#include <string>

namespace Tarvo
{
class IGfxImage2D;
class ISoundInstance;

class CLipsync : public CWidget
{
    TARVO_DECLARE_CLASS(CLipsync, CWidget)

public:
    CLipsync();
    ~CLipsync() override;

    // Starts the track of the line (name without extension) with the voice
    // that speaks it (may be empty: the frame clock drives the track).
    void Play(const std::string& lineName, const std::weak_ptr<ISoundInstance>& voice);
    // The texture of the code (else of "x", else none); false without an image.
    bool ShowPhoneme(uint16_t code);
    void RefreshImageVisibility();
    bool LoadCharacter();
    void LoadTimeline(const std::string& lineName);
    // Reads the track of the line ahead of its Play (which then takes it
    // instead of reading the file): only for a line that is named, on a
    // widget set up to show mouths (one with a character file).
    void LoadText(const std::string& lineName);
    bool IsPreloaded(const std::string& lineName) const { return m_preloaded.count(lineName) != 0; }
    // Converts the line's track (and the character file when its binary form
    // is missing) to the binary forms beside the text forms.
    bool ConvertToBinary(const std::string& lineName);

    const std::string& GetCharacterFile() const { return m_characterFile; }
    bool IsActive() const { return m_active; }
    // The voice the running track follows (empty when the frame clock drives it).
    std::shared_ptr<ISoundInstance> GetVoice() const { return m_voice.lock(); }
    int GetPositionMs() const { return m_positionMs; }
    const LipsyncTrack& GetTimeline() const { return m_timeline; }
    const LipsyncCharacterMap& GetMouthTextures() const { return m_mouthTextures; }
    const std::shared_ptr<IGfxImage2D>& GetMouthImage() const { return m_mouthImage; }

    void Initialize(const std::shared_ptr<IHierarchy>& hierarchy) override;
    void Update(float timeStep) override;
    void OnLoad() override;
    void OnPropertyChange(const std::shared_ptr<CClassField>& field) override;
    void UpdateVisibility() override;

private:
    void Stop();
    void ApplyImageSettings();

    int m_alphaBlendMode = 1;
    bool m_autoHide = false;
    std::string m_characterFile;
    LipsyncCharacterMap m_mouthTextures;
    LipsyncTrack m_timeline;
    std::map<std::string, LipsyncTrack> m_preloaded;
    std::shared_ptr<IGfxImage2D> m_mouthImage;
    int m_positionMs = 0;
    bool m_active = false;
    bool m_hasVoice = false;
    std::weak_ptr<ISoundInstance> m_voice;
};

void RegisterLipsyncClasses();
} // namespace Tarvo
