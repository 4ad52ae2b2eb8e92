#pragma once
// Animated elements: what an image drawable (gfx/GfxImage2D.h) or an animated
// custom mesh (gfx/GfxCustomMesh2D.h) shows instead of a still texture when
// its texture name names a movie or an image sequence. The drawable hands the
// element everything about the animation: play state, looping, frame choice,
// resources, its own vertices (in the drawable's unit square; the drawable's
// world matrix places them) and its drawing.
//
// CGfxAnimatedElement keeps the play state and the per-update flags; the
// movie element (gfx/GfxMoviePanel.h) and the image-sequence element
// (gfx/GfxStopMotionPanel.h) fill in the virtual operations.
//
// Play state: stopped -> Play -> playing -> Pause -> paused -> Resume ->
// playing; Stop from playing or paused -> stopped. HasLooped, HasEnded and
// HasFrameChanged describe the last Update only.
//
// Main thread only, nothing is locked.
#include "values/MathTypes.h"

#include <memory>
#include <string>

namespace Tarvo
{
class CGfxImage;
class IAVSyncTimer;
class IRenderer;

// A rectangle in texture units: left, top, right, bottom.
struct SGfxTexRect
{
    float left = 0.0f;
    float top = 0.0f;
    float right = 1.0f;
    float bottom = 1.0f;
};

class CGfxAnimatedElement
{
public:
    CGfxAnimatedElement() = default;
    virtual ~CGfxAnimatedElement();
    CGfxAnimatedElement(const CGfxAnimatedElement&) = delete;
    CGfxAnimatedElement& operator=(const CGfxAnimatedElement&) = delete;

    // An audio clock to follow. Base: false, the timer is dropped.
    virtual bool SetSyncTimer(const std::shared_ptr<IAVSyncTimer>& timer);
    // Seconds from the start of frame 0 to the start of the frame. Base: 0.
    virtual float GetFrameTime(int frame);
    // The frame shown at that time. Base: 0.
    virtual int GetFrameAtTime(float seconds);
    // The image of the current frame. Base: empty.
    virtual std::shared_ptr<CGfxImage> GetFrameImage();
    // The current frame's part of its image. Base: (0, 0, 1, 1).
    virtual const SGfxTexRect* GetFrameTextureCoords();
    // Binds the element to its file; nothing is loaded for drawing yet.
    virtual bool Load(const std::string& name) = 0;
    virtual bool OnPlay() { return true; }
    virtual bool OnStop() { return true; }
    virtual bool OnPause() { return true; }
    virtual bool OnResume() { return true; }
    // Stores the frame; true.
    virtual bool SetFrame(int frame);
    virtual bool OnTextureCoordsChanged(const SGfxTexRect&) { return true; }
    virtual bool OnColorChanged(const color&) { return true; }
    virtual bool DoLoadResources() { return true; }
    virtual bool DoUnloadResources() { return true; }
    // Around a renderer switch or device reset.
    virtual void ReleaseDeviceObjects() {}
    virtual void RecreateDeviceObjects() {}
    // Advances by seconds since the last update. Base: true.
    virtual bool DoUpdate(float) { return true; }
    // Before drawing: vertices and frame uploads. Base: true.
    virtual bool PrepareRender(const std::shared_ptr<IRenderer>&) { return true; }
    // Draws with the world matrix the drawable set. Base: true.
    virtual bool Draw(const std::shared_ptr<IRenderer>&) { return true; }

    // False when already playing; otherwise playing from frame 0 (SetFrame)
    // and OnPlay's answer.
    bool Play(bool looped);
    // False when not playing; otherwise stopped and OnStop's answer.
    bool Stop();
    // False when not playing or already paused; otherwise OnPause's answer.
    bool Pause();
    // False when not playing or not paused; otherwise OnResume's answer.
    bool Resume();
    bool IsPlaying() const { return m_Playing; }
    bool IsPaused() const { return m_Paused; }
    bool IsLooped() const { return m_Looped; }
    bool SetLooped(bool looped)
    {
        m_Looped = looped;
        return true;
    }
    bool HasLooped() const { return m_HasLooped; }
    bool HasEnded() const { return m_HasEnded; }
    bool HasFrameChanged() const { return m_FrameChanged; }
    // -1 for a movie (unknown).
    int GetFrameCount() const { return m_FrameCount; }
    int GetCurrentFrame() const { return m_CurrentFrame; }
    int GetWidth() const { return m_Width; }
    int GetHeight() const { return m_Height; }
    const SGfxTexRect& GetTextureCoords() const { return m_TextureCoords; }
    const color& GetColor() const { return m_Color; }
    // Stores, then OnTextureCoordsChanged / OnColorChanged.
    bool SetTextureCoords(const SGfxTexRect& rect);
    bool SetColor(const color& value);
    // Not loaded yet: marks loaded and answers DoLoadResources; else false.
    bool LoadResources();
    // Loaded: clears the mark and answers DoUnloadResources; else false.
    bool UnloadResources();
    bool AreResourcesLoaded() const { return m_ResourcesLoaded; }
    // Clears the per-update flags, then DoUpdate.
    bool Update(float seconds);

protected:
    bool m_Playing = false;
    bool m_Paused = false;
    bool m_Looped = false;
    bool m_HasLooped = false;
    bool m_HasEnded = false;
    bool m_FrameChanged = false;
    bool m_ResourcesLoaded = false;
    int m_FrameCount = 0;
    int m_CurrentFrame = 0;
    int m_Width = 0;
    int m_Height = 0;
    SGfxTexRect m_TextureCoords;
    color m_Color{1.0f, 1.0f, 1.0f, 1.0f};
};

// The element for a texture name, loaded (Load), or empty when the name names
// no animation or no element can load it:
// - a name containing ".kelmimage": an image sequence; when it cannot load,
//   the movie rules below still apply;
// - containing ".ogv": the movie's WebM twin (the name up to its last "."
//   followed by ".webm") when the renderer's file access finds it, else the
//   Ogg movie itself;
// - containing ".webm": that WebM movie.
std::shared_ptr<CGfxAnimatedElement> CreateAnimatedElement(const std::string& name);
} // namespace Tarvo
