#pragma once
// The image-sequence element: a ".kelmimage" descriptor (resources/
// KelmImageParser.h) lists source images and frames; each frame shows a
// rectangle of one image at its own place inside the drawable for its own
// duration.
//
// - Time: Update adds the step to the time spent in the current frame and
//   moves on while that reaches the frame's duration (several frames per
//   update when the step is long). Past the last frame a looped sequence
//   starts again (HasLooped); otherwise it stops on its last frame (HasEnded).
//   An update advances at most one pass over the frames beyond the whole
//   passes it skips at once, so durations of 0 cannot hold it forever.
// - Cross-fade (the descriptor's "blendframes"): the current frame is drawn
//   with alpha x (1 - f^2) and the next one over it with alpha x
//   (1 - (1 - f)^2), f being the fraction of the current frame's duration
//   spent (0..1). The last frame of a sequence that does not loop is drawn
//   whole (it does not fade into the first).
// - The element's texture-coordinate window (SetTextureCoords) picks the part
//   of the drawable's unit square shown: every frame quad is mapped into the
//   window and clipped to the unit square, its texture coordinates moving with
//   the clipped edges. An empty or inverted window hides the element.
// - An image with an alpha mask draws with stage 1 multiplying the alpha by
//   the mask. A frame whose image index names no image draws untextured, as
//   do all frames outside the resource span (the images are held only
//   between DoLoadResources and DoUnloadResources).
//
// Main thread only.
#include "gfx/GfxAnimatedElement.h"
#include "gfx/GfxBufferPool.h"
#include "resources/KelmImageParser.h"

#include <memory>
#include <string>
#include <vector>

namespace Tarvo
{
class CGfxStopMotionPanel : public CGfxAnimatedElement
{
public:
    CGfxStopMotionPanel() = default;
    ~CGfxStopMotionPanel() override;

    // Reads the descriptor through the engine core's image-descriptor reader;
    // false when it cannot be read, holds no frame or its first image is
    // unknown. With the random-start flag the frames are rotated to start at
    // a random one.
    bool Load(const std::string& name) override;
    // Sum of the durations before the frame; 0 for a frame past the end.
    float GetFrameTime(int frame) override;
    // The first frame whose end is at or after the time; 0 when none.
    int GetFrameAtTime(float seconds) override;
    std::shared_ptr<CGfxImage> GetFrameImage() override;
    const SGfxTexRect* GetFrameTextureCoords() override;
    // Below the frame count: that frame, true; otherwise frame 0, false.
    bool SetFrame(int frame) override;
    bool OnTextureCoordsChanged(const SGfxTexRect&) override;
    bool OnColorChanged(const color&) override;
    bool DoLoadResources() override;
    bool DoUnloadResources() override;
    bool DoUpdate(float seconds) override;
    bool PrepareRender(const std::shared_ptr<IRenderer>& renderer) override;
    bool Draw(const std::shared_ptr<IRenderer>& renderer) override;

    const std::vector<std::string>& GetImageNames() const { return m_ImageNames; }
    const std::vector<SImageFrame>& GetFrames() const { return m_Frames; }
    bool IsBlending() const { return m_Blend; }
    float GetTimeInFrame() const { return m_FrameTime; }
    float GetBlendFactor() const { return m_BlendFactor; }
    bool IsHidden() const { return m_Hidden; }
    bool DrawsNext() const { return m_DrawNext; }
    const SGfxVertexRange& GetVertexRange() const { return m_VertexRange; }

protected:
    void UpdateVB();

private:
    // The image of a frame; empty for an index outside the images held.
    std::shared_ptr<CGfxImage> ImageOf(const SImageFrame& frame) const;
    int NextFrame() const;

    std::vector<std::string> m_ImageNames;
    std::vector<SImageFrame> m_Frames;
    bool m_Blend = false;
    bool m_VerticesDirty = true;
    bool m_DrawNext = false;
    float m_FrameTime = 0.0f;
    float m_BlendFactor = 0.0f;
    bool m_Hidden = false;
    SGfxVertexRange m_VertexRange;
    std::vector<std::shared_ptr<CGfxImage>> m_Images;
    SGfxTexRect m_FrameRect; // what GetFrameTextureCoords answered last
};
} // namespace Tarvo
