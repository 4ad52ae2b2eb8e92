#pragma once
// Panels: widgets that show one image.
//
// CPanel draws "Texture Name" through one image drawable (made on demand,
// never more than one) and plays it when the image is animated: start, loop
// and end become the triggers "OnStart", "OnLoop", "OnEnd"/"OnStop" and the
// actions under "OnPlay", "OnLoop", "OnEnd". A save keeps the animation state
// (playing, paused, looped, frame) as one tagged word of custom data, applied
// when the image is set up again. CUVPanel draws a chosen rectangle of its
// texture (optionally tiled); CWidePanel shows a picture through a
// wide-image drawable, without animation.
//
// Main thread only.
#include "widgets/Widget.h"

#include <array>
#include <memory>
#include <string>

namespace Tarvo
{
class IGfxImage2D;
class IGfxWideImage2D;

class CPanel : public CWidget
{
    TARVO_DECLARE_CLASS(CPanel, CWidget)

public:
    static constexpr uint32_t kAutostartOnceFlag = 0x40;
    static constexpr uint32_t kLoopedFlag = 0x80;
    static constexpr uint32_t kAutostartFlag = 0x100;
    // Bits of the saved animation state. The frame takes every bit below the
    // looped bit: a frame taken by its low byte alone came back from a save as
    // another frame once the animation was past frame 255.
    static constexpr uint32_t kStateFrameMask = 0x1FFF;
    static constexpr uint32_t kStateLooped = 0x2000;
    static constexpr uint32_t kStatePaused = 0x4000;
    static constexpr uint32_t kStatePlaying = 0x8000;
    static constexpr uint32_t kStateChunkTag = 1;

    CPanel();
    ~CPanel() override;

    // ---- Operations other classes rely on
    // Stores and reports the change when it differs.
    virtual void SetTextureName(const std::string& name);
    // Frame 0, then play (looped by "Looped") and the start sequence; nothing
    // without an image or while it plays.
    virtual void Play();
    // Stops a playing image; fires nothing.
    virtual void Stop();
    virtual bool IsPlaying() const;
    virtual void SetLooped(bool looped);
    virtual void SetFrame(unsigned frame);
    // Shows the frame of that time; false (nothing changes) past the last frame.
    virtual bool JumpToAnimationTime(float seconds);
    virtual unsigned GetFrameCount() const;
    virtual void FastForwardAnimation() {}
    virtual void FitSizeToTexture();
    virtual void OnAnimationStart() {}
    virtual void OnAnimationEnd() {}
    virtual void OnAnimationLoop() {}
    // Left, top, right, bottom in texture units.
    virtual const std::array<float, 4>& GetTextureCoords() const;
    virtual bool GetNoTextureClamp() const { return false; }
    // A plain "CPanel" made in the editor is transparent to input.
    virtual bool ApplyCreationDefaults();

    void SetAlphaBlendMode(int mode);
    // The "FirstEnter" flag of the root of the panel's scene: true until the
    // scene has been entered once (false outside a scene).
    bool IsFirstEnter() const;
    // The own visible flag (not the effective visibility) of the uppermost
    // object above the panel that can be shown and hidden: the root of its
    // scene, or the panel itself without one.
    bool IsRootVisible() const;
    const std::string& GetTextureName() const { return m_textureName; }
    int GetAlphaBlendMode() const { return m_alphaBlendMode; }
    bool IsLooped() const { return (m_objectFlags & kLoopedFlag) != 0; }
    unsigned GetPreviewFrame() const { return m_previewFrame; }
    const std::shared_ptr<IGfxImage2D>& GetImage() const { return m_image; }
    // The state a save holds for the panel now (0 when none is written).
    uint32_t GetAnimationStateWord() const;

    // Creates and configures the image, then applies the saved state.
    void InitImage();
    void FireAnimationStart();
    void FireAnimationEnd();
    void FireAnimationLoop();
    // A non-looped animation plays. A looped one never ends, so counting it
    // would keep whatever waits for the scene to be idle waiting for good.
    bool IsAnimationBusy() const;

    // ---- Overrides
    bool IsBusy() const override;
    using CWidget::IsBusy;
    void FastForward() override;
    void Update(float timeStep) override;
    bool SaveCustomData(const std::shared_ptr<IStreamWriter>& writer) override;
    bool LoadCustomData(const std::shared_ptr<IStreamReader>& reader, CGuidReplacer* replacer) override;
    void EnterLocation() override;
    void OnCreate(bool loading) override;
    void OnLoad() override;
    void OnPropertyChange(const std::shared_ptr<CClassField>& field) override;

protected:
    // Makes the panel image (the 2D object's image drawable); subclasses may
    // supply another image.
    virtual std::shared_ptr<IGfxImage2D> CreatePanelImage();
    // The name after movie resolution.
    std::string ResolveTextureName() const;
    // Pushes the panel's state to a new image (copying the preview frame back
    // right after the frame when asked).
    void ConfigureImage(const std::string& texture, bool copyPreviewAtOnce);

    std::string m_textureName;
    int m_alphaBlendMode = 0;
    unsigned m_previewFrame = 0;
    uint32_t m_animationState = 0;
    std::shared_ptr<IGfxImage2D> m_image;
};

class CUVPanel : public CPanel
{
    TARVO_DECLARE_CLASS(CUVPanel, CPanel)

public:
    const std::array<float, 4>& GetTextureCoords() const override;
    bool GetNoTextureClamp() const override { return m_noTextureClamp; }
    void OnPropertyChange(const std::shared_ptr<CClassField>& field) override;

private:
    float m_left = 0.0f;
    float m_top = 0.0f;
    float m_right = 1.0f;
    float m_bottom = 1.0f;
    mutable std::array<float, 4> m_coords{};
    bool m_noTextureClamp = false;
};

class CWidePanel : public CWidget
{
    TARVO_DECLARE_CLASS(CWidePanel, CWidget)

public:
    CWidePanel();
    ~CWidePanel() override;
    virtual void SetTextureName(const std::string& name);
    virtual void FitSizeToTexture();
    virtual bool ApplyCreationDefaults();
    void SetAlphaBlendMode(int mode);
    const std::shared_ptr<IGfxWideImage2D>& GetImage() const { return m_image; }
    void InitImage();

    void OnCreate(bool loading) override;
    void OnLoad() override;
    void OnPropertyChange(const std::shared_ptr<CClassField>& field) override;

private:
    void ConfigureImage();

    std::string m_textureName;
    int m_alphaBlendMode = 0;
    std::shared_ptr<IGfxWideImage2D> m_image;
};

// The panel classes' registration.
void RegisterPanelClasses();
} // namespace Tarvo
