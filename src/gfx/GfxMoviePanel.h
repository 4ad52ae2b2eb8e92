#pragma once
// The movie element: plays a WebM (VP8) or Ogg (Theora) movie through a movie
// decoder (render/movie/MovieDecoder.h) into one frame texture, drawn as a
// quad over the drawable's unit square.
//
// Time: a movie counts frames of 1/100 second (the decoder time x 100,
// truncated); its frame count is 0 until its resources load, then the
// decoder's (-1, unknown). Each Update advances the decoder by the time
// step, or, with an audio clock (SetSyncTimer), to a time
// that follows the clock 0.1 s behind: within 0.1 s of that target the movie
// keeps its own pace, up to 0.5 s ahead it holds its frame, otherwise it
// jumps to the target. A clock that reports no real audio is dropped for good.
// At the end a looped movie rewinds (HasLooped for that update), otherwise it
// stops (HasEnded), keeping its last frame.
//
// Drawing: the texture is made at the decoder's texture size when the
// resources load (format 11 asked first, then 32-bit colour; the null device
// makes none, and then nothing is drawn). PrepareRender decodes the first
// frame once after each resource load and uploads a new frame at most once
// per rendered frame; a paused or stopped movie keeps the frame it shows.
// The quad's texture coordinates cover only the picture's part of the texture.
//
// GetFrameImage answers an image pinned to the frame texture (picture size,
// coordinates over the picture), so that meshes that texture themselves from
// the element's image (the animated custom mesh) show the movie too.
//
// Main thread only.
#include "gfx/GfxAnimatedElement.h"
#include "gfx/GfxBufferPool.h"

#include <memory>
#include <string>

namespace Tarvo
{
class CMovieDecoder;
class ITexture;

class CGfxMoviePanel : public CGfxAnimatedElement
{
public:
    explicit CGfxMoviePanel(std::shared_ptr<CMovieDecoder> decoder);
    ~CGfxMoviePanel() override;

    // With a decoder and a name: the decoder's DoCreate; nothing decoded yet.
    bool Load(const std::string& name) override;
    // Keeps the timer (replacing the previous one); true.
    bool SetSyncTimer(const std::shared_ptr<IAVSyncTimer>& timer) override;
    float GetFrameTime(int frame) override { return float(frame) * 0.01f; }
    // The time in hundredths, held within the int range; -1 for a time that
    // is not a number.
    int GetFrameAtTime(float seconds) override;
    std::shared_ptr<CGfxImage> GetFrameImage() override;
    // Rewinds the decoder.
    bool OnStop() override;
    // Moves the decoder to the frame's time and uploads it when a texture exists.
    bool SetFrame(int frame) override;
    bool OnColorChanged(const color&) override;
    bool DoLoadResources() override;
    bool DoUnloadResources() override;
    void ReleaseDeviceObjects() override;
    void RecreateDeviceObjects() override;
    bool DoUpdate(float seconds) override;
    bool PrepareRender(const std::shared_ptr<IRenderer>& renderer) override;
    bool Draw(const std::shared_ptr<IRenderer>& renderer) override;

    // The movie time an audio clock at clock seconds gives, with previous the
    // last synchronised time and step the time since the last update.
    static float FollowClock(float clock, float previous, float step);

    const std::shared_ptr<CMovieDecoder>& GetDecoder() const { return m_Decoder; }
    const std::shared_ptr<ITexture>& GetTexture() const { return m_Texture; }
    const SGfxVertexRange& GetVertexRange() const { return m_VertexRange; }
    const std::shared_ptr<IAVSyncTimer>& GetSyncTimer() const { return m_SyncTimer; }
    float GetSyncTime() const { return m_SyncTime; }

protected:
    void UpdateVB();

private:
    void MakeTexture();
    int FrameOfDecoder() const;

    std::shared_ptr<CMovieDecoder> m_Decoder;
    bool m_VerticesDirty = true;
    bool m_FrameDirty = true;
    SGfxVertexRange m_VertexRange;
    std::shared_ptr<ITexture> m_Texture;
    std::shared_ptr<IAVSyncTimer> m_SyncTimer;
    float m_SyncTime = 0.0f;
    int m_TextureHeight = 0;
    int m_TextureWidth = 0;
    bool m_Started = false;
    bool m_FrameShown = false;
    std::shared_ptr<CGfxImage> m_FrameImage; // pinned to m_Texture, made on demand
};
} // namespace Tarvo
