/*
 * Keeps the play state, colour and load mark that animated elements share, and picks the element
 * that can show a given texture name. Calls such as Play, Pause and LoadResources first test and
 * change the stored state, then return the answer of a virtual hook. A hook that answers false
 * therefore does not undo the change.
 */
#include "gfx/GfxAnimatedElement.h"

#include "gfx/GfxImageResource.h"
#include "gfx/GfxMoviePanel.h"
#include "gfx/GfxStopMotionPanel.h"
#include "render/GfxFileSystem.h"
#include "render/movie/AVSyncTimer.h"
#include "render/movie/OggDecoder.h"
#include "render/movie/WebmDecoder.h"

namespace Tarvo
{
CGfxAnimatedElement::~CGfxAnimatedElement() = default;

bool CGfxAnimatedElement::SetSyncTimer(const std::shared_ptr<IAVSyncTimer>&)
{
    return false;
}

float CGfxAnimatedElement::GetFrameTime(int)
{
    return 0.0f;
}

int CGfxAnimatedElement::GetFrameAtTime(float)
{
    return 0;
}

std::shared_ptr<CGfxImage> CGfxAnimatedElement::GetFrameImage()
{
    return nullptr;
}

const SGfxTexRect* CGfxAnimatedElement::GetFrameTextureCoords()
{
    // Static, so the returned pointer stays valid after the call; elements that use the base
    // version share it.
    static const SGfxTexRect kWhole;
    return &kWhole;
}

bool CGfxAnimatedElement::SetFrame(int frame)
{
    // Stored as given, without comparing it with m_FrameCount, which is -1 for movies.
    m_CurrentFrame = frame;
    return true;
}

bool CGfxAnimatedElement::Play(bool looped)
{
    // A paused element still counts as playing, so it needs Resume, or Stop before a new Play.
    if (m_Playing)
        return false;
    m_Playing = true;
    m_Paused = false;
    m_Looped = looped;
    // The flags are already set here, so an overriding SetFrame sees the element as playing.
    SetFrame(0);
    return OnPlay();
}

bool CGfxAnimatedElement::Stop()
{
    if (!m_Playing)
        return false;
    // The current frame is kept; the next Play goes back to frame 0.
    m_Playing = false;
    m_Paused = false;
    return OnStop();
}

bool CGfxAnimatedElement::Pause()
{
    if (!m_Playing || m_Paused)
        return false;
    m_Paused = true;
    return OnPause();
}

bool CGfxAnimatedElement::Resume()
{
    if (!m_Playing || !m_Paused)
        return false;
    m_Paused = false;
    return OnResume();
}

bool CGfxAnimatedElement::SetTextureCoords(const SGfxTexRect& rect)
{
    m_TextureCoords = rect;
    return OnTextureCoordsChanged(rect);
}

bool CGfxAnimatedElement::SetColor(const color& value)
{
    m_Color = value;
    return OnColorChanged(value);
}

bool CGfxAnimatedElement::LoadResources()
{
    if (m_ResourcesLoaded)
        return false;
    m_ResourcesLoaded = true;
    return DoLoadResources();
}

bool CGfxAnimatedElement::UnloadResources()
{
    if (!m_ResourcesLoaded)
        return false;
    m_ResourcesLoaded = false;
    return DoUnloadResources();
}

bool CGfxAnimatedElement::Update(float seconds)
{
    // Cleared before DoUpdate so that it can set them afresh for this step.
    m_HasLooped = false;
    m_HasEnded = false;
    m_FrameChanged = false;
    return DoUpdate(seconds);
}

namespace
{
std::shared_ptr<CGfxAnimatedElement> LoadedMovie(std::shared_ptr<CMovieDecoder> decoder,
                                                 const std::string& name)
{
    // The panel takes over the decoder, so a failed Load releases both and the caller gets an
    // empty pointer.
    auto movie = std::make_shared<CGfxMoviePanel>(std::move(decoder));
    return movie->Load(name) ? movie : nullptr;
}
} // namespace

std::shared_ptr<CGfxAnimatedElement> CreateAnimatedElement(const std::string& name)
{
    if (name.find(".kelmimage") != std::string::npos)
    {
        auto sequence = std::make_shared<CGfxStopMotionPanel>();
        // A sequence that fails to load falls through to the movie tests, which look at the same
        // name.
        if (sequence->Load(name))
            return sequence;
    }
    if (name.find(".ogv") != std::string::npos)
    {
        // "clips/intro.ogv" gives "clips/intro.webm".
        const std::string twin = name.substr(0, name.rfind('.')) + ".webm";
        const std::shared_ptr<CGfxFileSystem> files = CGfxFileSystem::GetInstance();
        // The Ogg movie is used when there is no file access, no twin, or a twin that fails to
        // load.
        if (files && files->FileExists(twin))
            if (auto movie = LoadedMovie(std::make_shared<CWebmDecoder>(), twin))
                return movie;
        return LoadedMovie(std::make_shared<COggDecoder>(), name);
    }
    // A failure here is final: the empty result goes straight to the caller.
    if (name.find(".webm") != std::string::npos)
        return LoadedMovie(std::make_shared<CWebmDecoder>(), name);
    return nullptr;
}
} // namespace Tarvo
